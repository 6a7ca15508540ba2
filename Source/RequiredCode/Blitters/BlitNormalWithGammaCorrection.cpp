/*
 * Brightens or darkens pixels as they are copied from frame to frame, by an amount that belongs to
 * the class and is clamped to 0..255. Setting an amount prepares two things: the class's own
 * channel steps, which 16-bit sources use, and the shared tint colour, which corrected 24- and
 * 32-bit sources add or multiply by. The amount therefore has to be set before the blit, and those
 * wider sources follow the tint colour as it stands when the blit starts. The functions defined
 * here enter the blit alpha, set up rows and run vector steps where they can, finishing pixel by
 * pixel. Run-length sources go through span functions that correct a pixel first and blend it
 * afterwards.
 */
#include "BlitNormalWithGammaCorrection.h"

#include "BlitNormal.h"
#include "BlitNormalTo555.h"
#include "BlitRowLoops.h"
#include "ColorTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#define MW_AVX2_ROWS 1
#include <immintrin.h>
#endif

namespace {

// The four classes; their steps and saturation tables are kept per class.
enum ECorrection : int
{
    // The values index s_Steps and s_SaturationTables, so their order must match the initialiser
    // of the latter. They are also template arguments, which settles the choices made by
    // IsIncrease and Is555 at compile time inside the pixel loops.
    kIncreased565,
    kDecreased565,
    kIncreased555,
    kDecreased555
};

constexpr bool IsIncrease(int kind)     { return kind == kIncreased565 || kind == kIncreased555; }
constexpr bool Is555(int kind)          { return kind == kIncreased555 || kind == kDecreased555; }

// One amount scaled down to the width of the pixel fields. Amount 40 gives a five-bit step of 5
// and a six-bit step of 10.
struct CSteps
{
    uint32_t    m_Step5;        // amount >> 3: red, blue and 5-5-5 green
    uint32_t    m_Step6;        // amount >> 2: 5-6-5 green
};
// Indexed by ECorrection. Static storage starts at zero, and zero steps leave the channel values
// unchanged until ApplyAmount has run for that class.
CSteps s_Steps[4];

// Values already in their pixel fields. An increasing table is indexed by channel + step, a
// decreasing one by channel - step + 32 (five bits) or + 64 (six bits).
struct CSaturationTables
{
    // Channel and step are both at most 31, so an increasing index runs from 0 to 62 and a
    // decreasing one from 1 to 63.
    uint32_t    m_Red[64];
    // With six-bit green an increasing index runs from 0 to 126 and a decreasing one from 1 to
    // 127.
    uint32_t    m_Green[128];   // 64 used by the 5-5-5 classes
    uint32_t    m_Blue[64];
};

// Clamping happens here, at compile time, so that correcting a pixel needs no comparison. Since
// the entries are already shifted into place, the three look-ups can simply be ORed together.
constexpr CSaturationTables MakeSaturationTables(int kind)
{
    CSaturationTables tables{};
    const int32_t redShift = Is555(kind) ? 10 : 11;
    const int32_t greenMax = Is555(kind) ? 31 : 63;
    for (int32_t i = 0; i < 64; ++i) {
        // With a step of 5, an increasing red of 28 looks up entry 33 and gets 31. A decreasing
        // red of 20 looks up 20 - 5 + 32 = 47 and gets 15, while a red of 3 looks up entry 30 and
        // gets 0.
        const int32_t v = IsIncrease(kind) ? (i < 31 ? i : 31) : (i > 32 ? i - 32 : 0);
        tables.m_Red[i] = uint32_t(v) << redShift;
        tables.m_Blue[i] = uint32_t(v);
    }
    for (int32_t i = 0; i < 2 * (greenMax + 1); ++i) {
        // The same rule with green's own top value: a decreasing six-bit green of 50 with step 10
        // looks up 50 - 10 + 64 = 104 and gets 104 - 64 = 40.
        const int32_t v = IsIncrease(kind) ? (i < greenMax ? i : greenMax) : (i > greenMax + 1 ? i - greenMax - 1 : 0);
        tables.m_Green[i] = uint32_t(v) << 5;
    }
    return tables;
}

// Listed in the order of ECorrection, because Correct16 picks its table by that value.
constexpr CSaturationTables s_SaturationTables[4] = {
    MakeSaturationTables(kIncreased565), MakeSaturationTables(kDecreased565),
    MakeSaturationTables(kIncreased555), MakeSaturationTables(kDecreased555),
};

// Stores the clamped amount in the caller's field and derives both forms the copies use. The steps
// are kept per class, but the tint colour is shared, so a call for one class also replaces the
// colour another class had set.
void ApplyAmount(int kind, int32_t& field, int32_t amount)
{
    // The table look-ups rely on this clamp: it holds the steps to 31 and 63, and larger ones
    // would index past the ends of the saturation tables.
    amount = amount < 0 ? 0 : amount > 255 ? 255 : amount;
    field = amount;
    // The shifts drop the low bits, so small amounts may not show on 16-bit sources: below 4 both
    // steps are 0, and from 4 to 7 only six-bit green moves.
    s_Steps[kind].m_Step5 = uint32_t(amount) >> 3;
    s_Steps[kind].m_Step6 = uint32_t(amount) >> 2;
    // An increase adds this grey to the channels, so the amount serves as it is. A decrease
    // multiplies by it, so a larger amount must give a smaller factor: amount 55 becomes 200.
    const uint32_t grey = IsIncrease(kind) ? uint32_t(amount) : 255 - uint32_t(amount);
    SetCurrentTintColor(grey, grey, grey, 255);
}

// ---- 16-bit sources ---------------------------------------------------------------------------

// One 5-6-5 pixel corrected into the class's layout: one table look-up per channel.
template <int Kind>
inline uint32_t Correct16(uint32_t p, const CSteps& steps)
{
    const CSaturationTables& t = s_SaturationTables[Kind];
    const uint32_t s5 = steps.m_Step5, s6 = steps.m_Step6;
    if (Is555(Kind)) {
        // The pixel is brought to 5-5-5 before it is corrected, so green has five bits here and
        // takes the five-bit step, like red and blue.
        const uint32_t q = SpanTo555(p);
        const uint32_t r = (q >> 10) & 31, g = (q >> 5) & 31, b = q & 31;
        if (IsIncrease(Kind))
            return t.m_Red[r + s5] | t.m_Green[g + s5] | t.m_Blue[b + s5];
        // Adding 32 before subtracting the step keeps the unsigned index from wrapping below zero.
        return t.m_Red[r + 32 - s5] | t.m_Green[g + 32 - s5] | t.m_Blue[b + 32 - s5];
    }
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    if (IsIncrease(Kind))
        return t.m_Red[r + s5] | t.m_Green[g + s6] | t.m_Blue[b + s5];
    return t.m_Red[r + 32 - s5] | t.m_Green[g + 64 - s6] | t.m_Blue[b + 32 - s5];
}

// The vector rows step every field in place. With green masked away, red (the top of the high
// byte) and blue (the bottom of the low byte) both clamp exactly at 0 under one unsigned
// saturating byte subtraction of their steps; green, which spans both bytes, takes a 16-bit one
// with its neighbours masked away. An increase is the decrease of the complement,
// min(c + s, top) = top - max(top - c - s, 0): the complemented fields are masked in and the
// result complemented back. The 5-5-5 classes step green's five upper bits and turn the 5-6-5
// result, green's lowest bit clear, into 5-5-5 as (y + blue + 1) >> 1: red and green move down
// a bit, blue is doubled and halved, and the 1 carried in falls off.
constexpr uint16_t kRedBlue565 = 0xF81F;

// For 5-5-5 the mask leaves out bit 5, green's lowest. Halving would otherwise move that bit into
// bit 4 and add 16 to blue.
constexpr uint16_t GreenField(int kind)     { return Is555(kind) ? 0x07C0 : 0x07E0; }

inline uint16_t RedBlueStep(const CSteps& steps)
{
    // Puts the five-bit step at the lowest bit of red and of blue at once. A step of 5 gives
    // 0x2805.
    return uint16_t((steps.m_Step5 << 11) | steps.m_Step5);
}

template <int Kind>
inline uint16_t GreenStep(const CSteps& steps)
{
    // The 5-5-5 step is shifted by 6 rather than 5 because green's five upper bits start at bit 6.
    // Amount 40 gives 0x0140 either way: 5 << 6 or 10 << 5.
    return uint16_t(Is555(Kind) ? steps.m_Step5 << 6 : steps.m_Step6 << 5);
}

#if defined(__SSE2__)

// Eight pixels at a time.
template <int Kind>
int32_t Correct16Vector(const uint8_t* s, uint8_t* d, int32_t width, const CSteps& steps)
{
    // Returns how many pixels were written, a multiple of 8, and leaves the remainder to the
    // caller. Loads and stores are the unaligned forms, so alignment affects speed only.
    const __m128i redBlue = _mm_set1_epi16(int16_t(kRedBlue565)), green = _mm_set1_epi16(int16_t(GreenField(Kind)));
    const __m128i fields = _mm_or_si128(redBlue, green), blue = _mm_set1_epi16(0x001F);
    const __m128i redBlueStep = _mm_set1_epi16(int16_t(RedBlueStep(steps)));
    const __m128i greenStep = _mm_set1_epi16(int16_t(GreenStep<Kind>(steps)));
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * x));
        // For an increase, andnot yields the complement of the field, its distance from the top.
        // Red 28 becomes 3, less a step of 5 clamps to 0, and the XOR below turns that back into
        // 31.
        const __m128i rb = IsIncrease(Kind) ? _mm_andnot_si128(p, redBlue) : _mm_and_si128(p, redBlue);
        const __m128i g = IsIncrease(Kind) ? _mm_andnot_si128(p, green) : _mm_and_si128(p, green);
        __m128i y = _mm_or_si128(_mm_subs_epu8(rb, redBlueStep), _mm_subs_epu16(g, greenStep));
        // The XOR flips only bits inside the fields. For 5-5-5 that keeps bit 5 clear, which the
        // averaging step below depends on.
        if (IsIncrease(Kind))
            y = _mm_xor_si128(y, fields);
        // Blue 9 becomes (9 + 9 + 1) >> 1 = 9. Even blue 31 sums to 63, which still fits below bit
        // 6, so nothing carries into green.
        if (Is555(Kind))
            y = _mm_avg_epu16(y, _mm_and_si128(y, blue));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * x), y);
    }
    return x;
}

#endif

#if defined(MW_AVX2_ROWS)

// The same steps as Correct16Vector, sixteen pixels to a register.
struct CCorrect16Avx2Constants
{
    // Built once per row call and passed by reference to the step, so the loops don't rebuild the
    // vectors for every register.
    __m256i m_RedBlue, m_Green, m_Fields, m_Blue, m_RedBlueStep, m_GreenStep;
};

template <int Kind>
__attribute__((target("avx2"), always_inline)) inline __m256i Correct16Avx2Step(__m256i p,
                                                                                const CCorrect16Avx2Constants& k)
{
    const __m256i rb = IsIncrease(Kind) ? _mm256_andnot_si256(p, k.m_RedBlue) : _mm256_and_si256(p, k.m_RedBlue);
    const __m256i g = IsIncrease(Kind) ? _mm256_andnot_si256(p, k.m_Green) : _mm256_and_si256(p, k.m_Green);
    __m256i y = _mm256_or_si256(_mm256_subs_epu8(rb, k.m_RedBlueStep), _mm256_subs_epu16(g, k.m_GreenStep));
    if (IsIncrease(Kind))
        y = _mm256_xor_si256(y, k.m_Fields);
    if (Is555(Kind))
        y = _mm256_avg_epu16(y, _mm256_and_si256(y, k.m_Blue));
    return y;
}

// Four registers (two cache lines) to a step while the row lasts: a lone register per step
// leaves about a tenth of the speed of a plain copy behind; the lines ahead are asked for early.
template <int Kind>
__attribute__((target("avx2"))) int32_t Correct16Avx2(const uint8_t* s, uint8_t* d, int32_t width,
                                                      const CSteps& steps)
{
    CCorrect16Avx2Constants k;
    k.m_RedBlue = _mm256_set1_epi16(int16_t(kRedBlue565));
    k.m_Green = _mm256_set1_epi16(int16_t(GreenField(Kind)));
    k.m_Fields = _mm256_or_si256(k.m_RedBlue, k.m_Green);
    k.m_Blue = _mm256_set1_epi16(0x001F);
    k.m_RedBlueStep = _mm256_set1_epi16(int16_t(RedBlueStep(steps)));
    k.m_GreenStep = _mm256_set1_epi16(int16_t(GreenStep<Kind>(steps)));
    const __m256i* from = reinterpret_cast<const __m256i*>(s);
    __m256i* to = reinterpret_cast<__m256i*>(d);
    int32_t x = 0;
    // The sixteen-pixel loop below continues from the same pointers, so at most 15 pixels are left
    // for the caller.
    for (; x + 64 <= width; x += 64, from += 4, to += 4) {
        PrefetchRowsAhead<1024>(from, to);
        const __m256i p0 = _mm256_loadu_si256(from), p1 = _mm256_loadu_si256(from + 1);
        const __m256i p2 = _mm256_loadu_si256(from + 2), p3 = _mm256_loadu_si256(from + 3);
        _mm256_storeu_si256(to, Correct16Avx2Step<Kind>(p0, k));
        _mm256_storeu_si256(to + 1, Correct16Avx2Step<Kind>(p1, k));
        _mm256_storeu_si256(to + 2, Correct16Avx2Step<Kind>(p2, k));
        _mm256_storeu_si256(to + 3, Correct16Avx2Step<Kind>(p3, k));
    }
    for (; x + 16 <= width; x += 16, ++from, ++to)
        _mm256_storeu_si256(to, Correct16Avx2Step<Kind>(_mm256_loadu_si256(from), k));
    return x;
}

#endif

// The pixels one at a time up to a 16-byte boundary of the destination, then the vector steps;
// with AVX2 one SSE2 step first when that boundary is not also a 32-byte one.
template <int Kind>
void Correct16Row(const uint8_t* s, uint8_t* d, int32_t width)
{
    // A local copy, since stores through a byte pointer may alias s_Steps and would otherwise
    // force it to be read again. The scalar and vector paths must give identical pixels: the
    // destination's address decides which pixels take which path, and any difference would show in
    // the picture.
    const CSteps steps = s_Steps[Kind];
    int32_t x = 0;
#if defined(__SSE2__)
    if (g_BlitVectorRows) {
        for (const int32_t head = PixelsBeforeAlignedStores(d, 2, 16, width); x < head; ++x)
            StorePixel16(d + 2 * x, Correct16<Kind>(LoadPixel16(s + 2 * x), steps));
#if defined(MW_AVX2_ROWS)
        if (BlitRowsHaveAvx2()) {
            // A result of 8 means one eight-pixel step reaches the 32-byte boundary, so the AVX2
            // stores that follow are aligned.
            if (PixelsBeforeAlignedStores(d + 2 * x, 2, 32, width - x) == 8)
                x += Correct16Vector<Kind>(s + 2 * x, d + 2 * x, 8, steps);
            x += Correct16Avx2<Kind>(s + 2 * x, d + 2 * x, width - x, steps);
        }
#endif
        // Picks up what AVX2 left, or does the whole row after the head when AVX2 is absent. The
        // last few pixels fall to the scalar loop.
        x += Correct16Vector<Kind>(s + 2 * x, d + 2 * x, width - x, steps);
    }
#endif
    for (; x < width; ++x)
        StorePixel16(d + 2 * x, Correct16<Kind>(LoadPixel16(s + 2 * x), steps));
}

template <int Kind>
int BlitCorrected16To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                        const CRect& destinationRect, CBlitType* blitType)
{
    // The result is ignored because this copy is opaque at every blit alpha. A failed row set-up
    // draws nothing and still returns 0.
    EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        ForEachPlainRow(JoinBackToBackRows(rows, 2, 2), &Correct16Row<Kind>);
    return 0;
}

// ---- 24- and 32-bit sources -----------------------------------------------------------------

enum EDestination : int
{
    // Depth alone would not do as a template argument, since two of the layouts are 16 bits wide.
    kTo565,
    kTo555,
    kTo24,
    kTo32
};

template <bool Increase>
inline uint32_t Correct8(uint32_t c, uint32_t t)
{
    // The sum of two bytes reaches 510, so the table is indexed beyond 255. The decrease divides
    // by 256 and truncates: channel 100 with factor 200 gives 20000 >> 8 = 78.
    return Increase ? g_SaturationTable[c + t] : (c * t) >> 8;
}

// Red, green and blue of a 24-bit (blue, green, red) or 32-bit (red, green, blue, alpha) pixel
// corrected by the tint colour's bytes 0, 1 and 2, written in the destination's layout.
template <bool Increase, int SourceBytes, int Destination>
inline void CorrectPixel(const uint8_t* s, uint8_t* d, const uint8_t* T)
{
    const uint32_t red = Correct8<Increase>(s[SourceBytes == 3 ? 2 : 0], T[0]);
    const uint32_t green = Correct8<Increase>(s[1], T[1]);
    const uint32_t blue = Correct8<Increase>(s[SourceBytes == 3 ? 0 : 2], T[2]);
    if (Destination == kTo565) {
        StorePixel16(d, g_ChannelTables.m_Red565[red] + g_ChannelTables.m_Green565[green]
                        + g_ChannelTables.m_Blue[blue]);
    } else if (Destination == kTo555) {
        StorePixel16(d, g_ChannelTables.m_Red555[red] + g_ChannelTables.m_Green555[green]
                        + g_ChannelTables.m_Blue[blue]);
    } else if (Destination == kTo24) {
        d[0] = uint8_t(blue);
        d[1] = uint8_t(green);
        d[2] = uint8_t(red);
    } else {
        d[0] = uint8_t(red);
        d[1] = uint8_t(green);
        d[2] = uint8_t(blue);
        // The source's alpha is not carried over. The vector versions OR in the same 255, so all
        // paths agree.
        d[3] = 255;
    }
}

#if defined(__SSE2__)

// 32 onto 32 bits, four pixels at a time: the increase is a saturating byte add; the decrease
// takes each channel to the top of a 16-bit lane, where the high half of its product with t is
// (c x t) >> 8. The alpha byte becomes 255.
template <bool Increase>
int32_t Correct32Vector(const uint8_t* s, uint8_t* d, int32_t width, const uint8_t* T)
{
    const __m128i opaque = _mm_set1_epi32(int32_t(0xFF000000));
    // Byte 0 is red, matching the 32-bit pixel in little-endian memory. The alpha byte adds
    // nothing here, as it is overwritten when stored.
    const __m128i add = _mm_set1_epi32(int32_t(uint32_t(T[0]) | (uint32_t(T[1]) << 8) | (uint32_t(T[2]) << 16)));
    // The intrinsic takes its highest lane first, so lane 0 holds red's factor and lane 3,
    // alpha's, holds 0.
    const __m128i factor = _mm_set_epi16(0, T[2], T[1], T[0], 0, T[2], T[1], T[0]);
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
        __m128i q;
        if (Increase) {
            q = _mm_adds_epu8(p, add);
        } else {
            // Interleaving with zero as the first operand puts the channel in the high byte,
            // making it c x 256. For 100 and 200 the product is 5,120,000, whose high 16 bits are
            // 78, as in Correct8.
            const __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, p), factor);
            const __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, p), factor);
            // The lanes hold at most 254, so the saturating pack never changes a value.
            q = _mm_packus_epi16(lo, hi);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), _mm_or_si128(q, opaque));
    }
    return x;
}

#endif

#if defined(MW_AVX2_ROWS)

// The same steps as Correct32Vector, eight pixels at a time; unpacking and packing stay within
// each 16-byte half, so every pixel returns to its place.
template <bool Increase>
__attribute__((target("avx2"))) int32_t Correct32Avx2(const uint8_t* s, uint8_t* d, int32_t width,
                                                      const uint8_t* T)
{
    const __m256i opaque = _mm256_set1_epi32(int32_t(0xFF000000));
    const __m256i add = _mm256_set1_epi32(int32_t(uint32_t(T[0]) | (uint32_t(T[1]) << 8) | (uint32_t(T[2]) << 16)));
    const __m256i factor = _mm256_set_epi16(0, T[2], T[1], T[0], 0, T[2], T[1], T[0],
                                            0, T[2], T[1], T[0], 0, T[2], T[1], T[0]);
    const __m256i zero = _mm256_setzero_si256();
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
        __m256i q;
        if (Increase) {
            q = _mm256_adds_epu8(p, add);
        } else {
            const __m256i lo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, p), factor);
            const __m256i hi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, p), factor);
            q = _mm256_packus_epi16(lo, hi);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * x), _mm256_or_si256(q, opaque));
    }
    return x;
}

#endif

template <bool Increase, int SourceBytes, int Destination>
void CorrectRow(const uint8_t* s, uint8_t* d, int32_t width, const uint8_t* T)
{
    const int32_t destinationBytes = Destination == kTo24 ? 3 : Destination == kTo32 ? 4 : 2;
    int32_t x = 0;
#if defined(MW_AVX2_ROWS)
    // Only 32 onto 32 bits has vector steps; the other pairs go straight to the scalar loop. The
    // stages share x, so each resumes where the last stopped: a row of 15 pixels is done as 8,
    // then 4, then 3.
    if (SourceBytes == 4 && Destination == kTo32 && g_BlitVectorRows && BlitRowsHaveAvx2())
        x = Correct32Avx2<Increase>(s, d, width, T);
#endif
#if defined(__SSE2__)
    if (SourceBytes == 4 && Destination == kTo32 && g_BlitVectorRows)
        x += Correct32Vector<Increase>(s + 4 * x, d + 4 * x, width - x, T);
#endif
    for (; x < width; ++x)
        CorrectPixel<Increase, SourceBytes, Destination>(s + SourceBytes * x, d + destinationBytes * x, T);
}

template <bool Increase, int SourceBytes, int Destination>
int BlitCorrected(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                  const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    uint8_t tint[4];
    // Copied once so that the whole blit uses one colour, and so that stores through the
    // destination pointer cannot alias it. There is no class argument here: the shared tint colour
    // alone carries the amount.
    memcpy(tint, g_CurrentTintColor, 4);
    ForEachPlainRow(rows, [&tint](const uint8_t* s, uint8_t* d, int32_t width) {
        CorrectRow<Increase, SourceBytes, Destination>(s, d, width, tint);
    });
    return 0;
}

// ---- 16-bit run-length sources of the increasing 5-6-5 class ---------------------------------

inline uint32_t Increase565(uint32_t p)
{
    // Span functions have a fixed signature with no room for the steps, so these are read from the
    // class's slot on each call.
    return Correct16<kIncreased565>(p, s_Steps[kIncreased565]);
}

// The alpha row maps an alpha byte to that byte scaled by the blit alpha, so its last entry stands
// for a fully opaque pixel. It is valid only after EnterBlitAlpha has set the row.
inline uint32_t BlitAlphaByte()     { return g_pCurrentAlphaRow[255] & 0xFF; }

// A literal run has one source pixel per destination pixel, reached through m_pBytes. The repeat
// functions instead find a single pixel in m_Value and can correct it once for the whole run.
void OpaqueLiteral(uint8_t* d, CSpanArg s, CSpanArg, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        StorePixel16(d + 2 * i, Increase565(LoadPixel16(s.m_pBytes + 2 * i)));
}
void OpaqueRepeat(uint8_t* d, CSpanArg s, CSpanArg, uint32_t count)
{
    const uint32_t pixel = Increase565(s.m_Value & 0xFFFF);
    for (uint32_t i = 0; i < count; ++i)
        StorePixel16(d + 2 * i, pixel);
}
// Only the source pixel is corrected. The destination goes into the blend as it stands, since
// brightening it too would compound with every blit drawn over the same place.
void AlphaLiteral(uint8_t* d, CSpanArg s, CSpanArg a, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        StorePixel16(d + 2 * i, SpanBlend565(LoadPixel16(d + 2 * i), Increase565(LoadPixel16(s.m_pBytes + 2 * i)),
                                             a.m_pBytes[i]));
}
void AlphaRepeat(uint8_t* d, CSpanArg s, CSpanArg a, uint32_t count)
{
    const uint32_t pixel = Increase565(s.m_Value & 0xFFFF), alpha = a.m_Value & 0xFF;
    for (uint32_t i = 0; i < count; ++i)
        StorePixel16(d + 2 * i, SpanBlend565(LoadPixel16(d + 2 * i), pixel, alpha));
}
// Below alpha 1.0 even opaque runs must read the destination, blending with the same alpha
// throughout the run.
void FadedOpaqueLiteral(uint8_t* d, CSpanArg s, CSpanArg, uint32_t count)
{
    const uint32_t alpha = BlitAlphaByte();
    for (uint32_t i = 0; i < count; ++i)
        StorePixel16(d + 2 * i, SpanBlend565(LoadPixel16(d + 2 * i), Increase565(LoadPixel16(s.m_pBytes + 2 * i)),
                                             alpha));
}
void FadedOpaqueRepeat(uint8_t* d, CSpanArg s, CSpanArg, uint32_t count)
{
    const uint32_t pixel = Increase565(s.m_Value & 0xFFFF), alpha = BlitAlphaByte();
    for (uint32_t i = 0; i < count; ++i)
        StorePixel16(d + 2 * i, SpanBlend565(LoadPixel16(d + 2 * i), pixel, alpha));
}
void FadedAlphaLiteral(uint8_t* d, CSpanArg s, CSpanArg a, uint32_t count)
{
    // Each alpha byte is looked up in the row, which applies the blit alpha without a
    // multiplication per pixel.
    const uint32_t* row = g_pCurrentAlphaRow;
    for (uint32_t i = 0; i < count; ++i)
        StorePixel16(d + 2 * i, SpanBlend565(LoadPixel16(d + 2 * i), Increase565(LoadPixel16(s.m_pBytes + 2 * i)),
                                             row[a.m_pBytes[i]] & 0xFF));
}
void FadedAlphaRepeat(uint8_t* d, CSpanArg s, CSpanArg a, uint32_t count)
{
    // A repeated run has one pixel and one alpha, so both are worked out before the loop. The mask
    // keeps the index within a byte's range.
    const uint32_t pixel = Increase565(s.m_Value & 0xFFFF), alpha = g_pCurrentAlphaRow[a.m_Value & 0xFF] & 0xFF;
    for (uint32_t i = 0; i < count; ++i)
        StorePixel16(d + 2 * i, SpanBlend565(LoadPixel16(d + 2 * i), pixel, alpha));
}

// Plane-0 literal and repeat, plane-4 literal and repeat; at alpha 1.0, then below it.
constexpr SpanTable s_IncreasedSpanTables[8] = {
    MakeUniformSpanTable(&OpaqueLiteral),      MakeUniformSpanTable(&OpaqueRepeat),
    MakeUniformSpanTable(&AlphaLiteral),       MakeUniformSpanTable(&AlphaRepeat),
    MakeUniformSpanTable(&FadedOpaqueLiteral), MakeUniformSpanTable(&FadedOpaqueRepeat),
    MakeUniformSpanTable(&FadedAlphaLiteral),  MakeUniformSpanTable(&FadedAlphaRepeat),
};

int BlitIncreasedRunLength16To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                                 const CRect& destinationRect, CBlitType* blitType)
{
    // EnterBlitAlpha chooses the group of four tables: the first at alpha 1.0, the second below
    // it. It must run before the walks, because the faded spans read the alpha row it sets.
    const SpanTable* tables = &s_IncreasedSpanTables[EnterBlitAlpha(blitType) ? 0 : 4];
    WalkRunLengthPlane(RunLengthPlane0(source), 2, source, sourceRect, destination, destinationRect, tables[0],
                       tables[1]);
    WalkRunLengthPlane(RunLengthAlphaPlane(source), 2, source, sourceRect, destination, destinationRect, tables[2],
                       tables[3]);
    return 0;
}

} // namespace

// ---- the classes ------------------------------------------------------------------------------

void CBlitGammaCorrectionBase::SetAmount(int32_t amount)
{
    // m_Amount is passed by reference and ends up holding the clamped value, so 300 is kept as
    // 255.
    ApplyAmount(m_Kind, m_Amount, amount);
}

CBlitNormalWithIncreasedGammaCorrection::CBlitNormalWithIncreasedGammaCorrection()
    : CBlitGammaCorrectionBase(kIncreased565)
{
    CBlitNormal& normal = CBlitNormal::SInstance();
    // Taken from the plain copy when this object is built, so the pair does whatever Normal's
    // function does and the steps play no part.
    AddBlitFunction(8, 0, 16, 0, normal.FindBlitFunction(8, 0, 16, 0));
    AddBlitFunction(16, 0, 16, 0, &BlitCorrected16To16<kIncreased565>);
    AddBlitFunction(24, 0, 16, 0, normal.FindBlitFunction(24, 0, 16, 0));
    AddBlitFunction(24, 0, 24, 0, &BlitCorrected<true, 3, kTo24>);
    AddBlitFunction(24, 0, 32, 0, &BlitCorrected<true, 3, kTo32>);
    AddBlitFunction(32, 0, 16, 0, &BlitCorrected<true, 4, kTo565>);
    AddBlitFunction(32, 0, 24, 0, &BlitCorrected<true, 4, kTo24>);
    AddBlitFunction(32, 0, 32, 0, &BlitCorrected<true, 4, kTo32>);
    // The span functions behind this pair are written for 5-6-5 and read the kIncreased565 steps,
    // so another class could not register it and get its own amount.
    AddBlitFunction(16, 4, 16, 0, &BlitIncreasedRunLength16To16);
}

CBlitNormalWithIncreasedGammaCorrection& CBlitNormalWithIncreasedGammaCorrection::SInstance()
{
    static CBlitNormalWithIncreasedGammaCorrection s_Instance;
    return s_Instance;
}

CBlitNormalWithDecreasedGammaCorrection::CBlitNormalWithDecreasedGammaCorrection()
    : CBlitGammaCorrectionBase(kDecreased565)
{
    AddBlitFunction(8, 0, 16, 0, CBlitNormal::SInstance().FindBlitFunction(8, 0, 16, 0));
    AddBlitFunction(16, 0, 16, 0, &BlitCorrected16To16<kDecreased565>);
    // The false argument selects multiplication by the tint colour, which ApplyAmount sets to 255
    // minus the amount for this class.
    AddBlitFunction(24, 0, 16, 0, &BlitCorrected<false, 3, kTo565>);
    AddBlitFunction(24, 0, 24, 0, &BlitCorrected<false, 3, kTo24>);
    AddBlitFunction(24, 0, 32, 0, &BlitCorrected<false, 3, kTo32>);
    AddBlitFunction(32, 0, 16, 0, &BlitCorrected<false, 4, kTo565>);
    AddBlitFunction(32, 0, 24, 0, &BlitCorrected<false, 4, kTo24>);
    AddBlitFunction(32, 0, 32, 0, &BlitCorrected<false, 4, kTo32>);
}

CBlitNormalWithDecreasedGammaCorrection& CBlitNormalWithDecreasedGammaCorrection::SInstance()
{
    static CBlitNormalWithDecreasedGammaCorrection s_Instance;
    return s_Instance;
}

CBlitNormalWithIncreasedGammaCorrectionTo555::CBlitNormalWithIncreasedGammaCorrectionTo555()
    : CBlitGammaCorrectionBase(kIncreased555)
{
    // Palette indices are converted through the 5-5-5 table without correction, so the amount has
    // no effect on 8-bit sources here.
    AddBlitFunction(8, 0, 16, 0, &BlitNormalTo555From8);
    AddBlitFunction(16, 0, 16, 0, &BlitCorrected16To16<kIncreased555>);
    AddBlitFunction(24, 0, 16, 0, &BlitCorrected<true, 3, kTo555>);
    AddBlitFunction(32, 0, 16, 0, &BlitCorrected<true, 4, kTo555>);
}

CBlitNormalWithIncreasedGammaCorrectionTo555& CBlitNormalWithIncreasedGammaCorrectionTo555::SInstance()
{
    static CBlitNormalWithIncreasedGammaCorrectionTo555 s_Instance;
    return s_Instance;
}

CBlitNormalWithDecreasedGammaCorrectionTo555::CBlitNormalWithDecreasedGammaCorrectionTo555()
    : CBlitGammaCorrectionBase(kDecreased555)
{
    // As in the increasing 5-5-5 class, only 16-bit destinations are registered, and the 8-bit
    // pair is the uncorrected palette copy.
    AddBlitFunction(8, 0, 16, 0, &BlitNormalTo555From8);
    AddBlitFunction(16, 0, 16, 0, &BlitCorrected16To16<kDecreased555>);
    AddBlitFunction(24, 0, 16, 0, &BlitCorrected<false, 3, kTo555>);
    AddBlitFunction(32, 0, 16, 0, &BlitCorrected<false, 4, kTo555>);
}

CBlitNormalWithDecreasedGammaCorrectionTo555& CBlitNormalWithDecreasedGammaCorrectionTo555::SInstance()
{
    // Built on the first call and kept until the program ends, so callers share one object and one
    // amount.
    static CBlitNormalWithDecreasedGammaCorrectionTo555 s_Instance;
    return s_Instance;
}
