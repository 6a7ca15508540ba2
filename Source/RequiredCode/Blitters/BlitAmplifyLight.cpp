/*
 * Draws light pictures onto a destination so that they brighten what lies under them. Constructing
 * the single instance fills three product tables and the span tables, then registers a blit
 * function for each supported pair of formats. A registered function enters the blit's alpha, sets
 * up its rows or run-length planes, and amplifies at full alpha or blends toward the light at any
 * other. Lights onto 16 bits go through AmplifyLight565 and the product tables, 32-bit ones onto
 * 32 bits through row loops that reckon without tables. AmplifyLight565 does not build the tables
 * itself, so the instance must exist before its first use.
 */
#include "BlitAmplifyLight.h"

#include "BlitTrans.h"
#include "ColorTables.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// All zero until the constructor runs, so an earlier lookup would give black.
uint16_t s_RedTable[32 * 32];
uint16_t s_GreenTable[32 * 32];
uint16_t s_BlueTable[32 * 32];
// Tables stand in pairs, literal runs at the even index and repeat runs at the odd one, the order
// in which WalkRunLengthPlane is given them.
SpanTable s_SpanTables[14];

const uint32_t WHITE_565 = 0xFFFF;

// Makes no test for pixel 0: a black light adds nothing to the channels, yet still clears the
// lowest green bit of the destination.
void SpanAmplifyLiteral(uint8_t* destination, CSpanArg source, CSpanArg, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        StorePixel16(destination + 2 * i,
                     AmplifyLight565(LoadPixel16(destination + 2 * i), LoadPixel16(source.m_pBytes + 2 * i)));
}

void SpanAmplifyRepeat(uint8_t* destination, CSpanArg source, CSpanArg, uint32_t count)
{
    // AmplifyLight565 does not mask the light's red field, so bits above the sixteenth would push
    // the index out of its row of the table.
    const uint32_t light = source.m_Value & 0xFFFF;
    for (uint32_t i = 0; i < count; ++i)
        StorePixel16(destination + 2 * i, AmplifyLight565(LoadPixel16(destination + 2 * i), light));
}

// Whatever the run's colours and alpha bytes.
void SpanWhite(uint8_t* destination, CSpanArg, CSpanArg, uint32_t count)
{
    // White is 0xFFFF, two equal bytes, so a byte fill serves; the count is widened before it is
    // doubled.
    memset(destination, 0xFF, size_t(count) * 2);
}

// With one function in all 64 entries, a run gets the same treatment whichever entry the walk
// selects.
void FillTable(SpanTable& table, SpanFunction function)
{
    for (uint32_t i = 0; i < 64; ++i)
        table.m_Entries[i] = function;
}

int BlitAmplifyRunLength16To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                               const CRect& destinationRect, CBlitType* blitType)
{
    // At another alpha the opaque pixels blend toward the light by the blit's alpha byte, as the
    // mask's blit-alpha form does; they are not amplified.
    const bool fullAlpha = EnterBlitAlpha(blitType);
    // Only the opaque plane depends on the blit's alpha.
    const SpanTable* opaque = fullAlpha ? &s_SpanTables[0] : &g_SpanTables[16];
    WalkRunLengthPlane(RunLengthPlane0(source), 2, source, sourceRect, destination, destinationRect, opaque[0],
                       opaque[1]);
    // Partly transparent runs turn white at every blit alpha, as they do in the plain 32-bit
    // forms.
    WalkRunLengthPlane(RunLengthAlphaPlane(source), 2, source, sourceRect, destination, destinationRect,
                       s_SpanTables[2], s_SpanTables[3]);
    return 0;
}

int BlitAmplifyRunLength8To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                             const CRect& destinationRect, CBlitType* blitType)
{
    return Blit8RunLengthTableBlendOver(source, sourceRect, destination, destinationRect, blitType, &s_SpanTables[4]);
}

// Plain pictures light the destination as their run-length form would: the game keeps its
// frames plain. A 16-bit pixel 0 is transparent, any other opaque.
int BlitAmplify16To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                      const CRect& destinationRect, CBlitType* blitType)
{
    const bool fullAlpha = EnterBlitAlpha(blitType);
    CPlainRows rows;
    // When no rows can be set up, nothing is drawn and the blit still answers 0.
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    // Entry 255 of the current alpha row is the full weight scaled by the blit's alpha, which is
    // the alpha byte itself.
    const uint32_t alpha = g_pCurrentAlphaRow[255] & 0xFF;
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
        for (int32_t x = 0; x < rows.m_Width; ++x) {
            const uint32_t light = LoadPixel16(s + 2 * x);
            // Skipping also keeps the destination's lowest green bit, which a table lookup would
            // clear.
            if (!light)
                continue;
            const uint32_t pixel = LoadPixel16(d + 2 * x);
            StorePixel16(d + 2 * x, fullAlpha ? AmplifyLight565(pixel, light) : SpanBlend565(pixel, light, alpha));
        }
    return 0;
}

// A 32-bit light taken as its 5-6-5 pixel, as its run-length form onto 16 bits holds it.
int BlitAmplify32To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                      const CRect& destinationRect, CBlitType* blitType)
{
    const bool fullAlpha = EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    const uint32_t alpha = g_pCurrentAlphaRow[255] & 0xFF;
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
        for (int32_t x = 0; x < rows.m_Width; ++x) {
            const uint8_t* S = s + 4 * x;
            if (S[3] < ALPHA_BAND_VISIBLE_MIN)
                continue;
            // Tested before the light is converted, because neither the source colour nor the
            // blit's alpha plays a part in this band.
            if (S[3] < ALPHA_BAND_OPAQUE_MIN) {
                StorePixel16(d + 2 * x, WHITE_565);
                continue;
            }
            const uint32_t light = RGBTo565(S[0], S[1], S[2]);
            const uint32_t pixel = LoadPixel16(d + 2 * x);
            StorePixel16(d + 2 * x, fullAlpha ? AmplifyLight565(pixel, light) : SpanBlend565(pixel, light, alpha));
        }
    return 0;
}

int BlitAmplify32To32(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                      const CRect& destinationRect, CBlitType* blitType)
{
    const bool fullAlpha = EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    // Only full alpha has vector rows; the loop below blends byte by byte.
    if (fullAlpha) {
        for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
            AmplifyLightRow32(d, s, uint32_t(rows.m_Width));
        return 0;
    }
    const uint32_t alpha = g_pCurrentAlphaRow[255] & 0xFF;
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
        for (int32_t x = 0; x < rows.m_Width; ++x) {
            const uint8_t* S = s + 4 * x;
            uint8_t* D = d + 4 * x;
            if (S[3] < ALPHA_BAND_VISIBLE_MIN)
                continue;
            const bool opaque = S[3] >= ALPHA_BAND_OPAQUE_MIN;
            // Three bytes only: the destination's alpha byte stays as it was.
            for (int c = 0; c < 3; ++c)
                D[c] = opaque ? SpanBlend24Byte(D[c], S[c], alpha) : 255;
        }
    return 0;
}

#if defined(__SSE2__)

// Two pixels widened to 16-bit lanes: d + round(d x s / 255) per lane, not yet saturated. With
// t = d x s + 128, (t + (t >> 8)) >> 8 is the high half of t x 257.
inline __m128i Amplify16Lanes(__m128i destination, __m128i source)
{
    // The largest t is 255 x 255 + 128 = 65153, which fits an unsigned 16-bit lane but not a
    // signed one, hence the unsigned high multiply. For d = 200 and s = 100, t is 20128 and the
    // high half of t x 257 is 78, giving 278, which the caller's pack caps at 255.
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(destination, source), _mm_set1_epi16(128));
    return _mm_add_epi16(destination, _mm_mulhi_epu16(t, _mm_set1_epi16(257)));
}

#endif

} // namespace

uint32_t AmplifyLight565(uint32_t destination, uint32_t source)
{
    // Each index is the destination's five bits times 32 plus the source's five bits. Destination
    // 0x8410 has 16 in each channel; under a light of 0xFFFF each becomes 31, and the OR gives
    // 0xFFDF, the lowest green bit being 0. The source must fit in 16 bits.
    return uint32_t(s_RedTable[((destination >> 6) & 0x3E0) | (source >> 11)])
         | s_GreenTable[((destination >> 1) & 0x3E0) | ((source >> 6) & 31)]
         | s_BlueTable[((destination & 31) << 5) | (source & 31)];
}

// Also finishes the rows of the vector forms, so a change to its rule must be made in those as
// well.
void AmplifyLightRow32Portable(uint8_t* destination, const uint8_t* source, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* S = source + 4 * i;
        uint8_t* D = destination + 4 * i;
        if (S[3] < ALPHA_BAND_VISIBLE_MIN)
            continue;
        const bool opaque = S[3] >= ALPHA_BAND_OPAQUE_MIN;
        for (int c = 0; c < 3; ++c)
            D[c] = uint8_t(opaque ? AmplifyLightByte(D[c], S[c]) : 255);
    }
}

#if defined(__SSE2__)

void AmplifyLightRow32Sse2(uint8_t* destination, const uint8_t* source, uint32_t count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i colours = _mm_set1_epi32(0x00FFFFFF);
    const __m128i opaqueFrom = _mm_set1_epi32(int32_t(ALPHA_BAND_OPAQUE_MIN));
    // The comparison offers only "greater than", so the threshold is one less than the first
    // visible alpha.
    const __m128i visibleAbove = _mm_set1_epi32(int32_t(ALPHA_BAND_VISIBLE_MIN) - 1);
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i lights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * i));
        const __m128i alphas = _mm_srli_epi32(lights, 24);
        const __m128i visible = _mm_cmpgt_epi32(alphas, visibleAbove);
        __m128i* at = reinterpret_cast<__m128i*>(destination + 4 * i);
        const __m128i pixels = _mm_loadu_si128(at);
        // The alpha lanes are amplified along with the colours; the mask below discards their
        // result.
        const __m128i low = Amplify16Lanes(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(lights, zero));
        const __m128i high = Amplify16Lanes(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(lights, zero));
        // The saturating pack caps each channel at 255; partly transparent pixels take all ones.
        const __m128i value = _mm_or_si128(_mm_packus_epi16(low, high), _mm_cmpgt_epi32(opaqueFrom, alphas));
        // Only the colour bytes of visible pixels change.
        const __m128i changed = _mm_and_si128(visible, colours);
        // Bytes under the mask come from the new value and the rest from the old pixel. An alpha
        // of 100 makes three bytes 255 and keeps the fourth; an alpha of 3 leaves the mask empty
        // and the pixel as it was.
        _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(changed, pixels), _mm_and_si128(changed, value)));
    }
    // At most three pixels are left here.
    AmplifyLightRow32Portable(destination + 4 * i, source + 4 * i, count - i);
}

// The target attribute allows AVX2 instructions in this function alone, so it may be reached only
// after BlitRowsHaveAvx2 has said yes.
__attribute__((target("avx2"))) inline __m256i Amplify16LanesWide(__m256i destination, __m256i source)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(destination, source), _mm256_set1_epi16(128));
    return _mm256_add_epi16(destination, _mm256_mulhi_epu16(t, _mm256_set1_epi16(257)));
}

// The same steps on eight pixels; unpacking and packing both work within each 128-bit half, so
// the pixels come back in their order.
__attribute__((target("avx2"))) void AmplifyLightRow32Avx2(uint8_t* destination, const uint8_t* source,
                                                           uint32_t count)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colours = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i opaqueFrom = _mm256_set1_epi32(int32_t(ALPHA_BAND_OPAQUE_MIN));
    const __m256i visibleAbove = _mm256_set1_epi32(int32_t(ALPHA_BAND_VISIBLE_MIN) - 1);
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i lights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 4 * i));
        const __m256i alphas = _mm256_srli_epi32(lights, 24);
        const __m256i visible = _mm256_cmpgt_epi32(alphas, visibleAbove);
        __m256i* at = reinterpret_cast<__m256i*>(destination + 4 * i);
        const __m256i pixels = _mm256_loadu_si256(at);
        const __m256i low = Amplify16LanesWide(_mm256_unpacklo_epi8(pixels, zero), _mm256_unpacklo_epi8(lights, zero));
        const __m256i high = Amplify16LanesWide(_mm256_unpackhi_epi8(pixels, zero), _mm256_unpackhi_epi8(lights, zero));
        const __m256i value = _mm256_or_si256(_mm256_packus_epi16(low, high), _mm256_cmpgt_epi32(opaqueFrom, alphas));
        const __m256i changed = _mm256_and_si256(visible, colours);
        _mm256_storeu_si256(at, _mm256_or_si256(_mm256_andnot_si256(changed, pixels), _mm256_and_si256(changed, value)));
    }
    // Up to seven pixels remain: a row of 15 goes as eight here, four in the SSE2 loop and three
    // in the portable one.
    AmplifyLightRow32Sse2(destination + 4 * i, source + 4 * i, count - i);
}

void AmplifyLightRow32(uint8_t* destination, const uint8_t* source, uint32_t count)
{
    if (BlitRowsHaveAvx2())
        AmplifyLightRow32Avx2(destination, source, count);
    else
        AmplifyLightRow32Sse2(destination, source, count);
}

#else

void AmplifyLightRow32(uint8_t* destination, const uint8_t* source, uint32_t count)
{
    AmplifyLightRow32Portable(destination, source, count);
}

#endif

// Writes the tables shared by the whole process, not members, so constructing another object would
// fill the same ones again.
CBlitAmplifyLight::CBlitAmplifyLight()
{
    for (uint32_t d = 0; d < 32; ++d)
        for (uint32_t s = 0; s < 32; ++s) {
            const uint32_t v = SAmplifyValue(d, s);
            s_RedTable[d * 32 + s] = uint16_t(v << 11);
            // Shifted by 6 rather than 5, the five-bit result lands on the top bits of the six-bit
            // green field.
            s_GreenTable[d * 32 + s] = uint16_t(v << 6);
            s_BlueTable[d * 32 + s] = uint16_t(v);
        }
    FillTable(s_SpanTables[0], &SpanAmplifyLiteral);
    FillTable(s_SpanTables[1], &SpanAmplifyRepeat);
    FillTable(s_SpanTables[2], &SpanWhite);
    FillTable(s_SpanTables[3], &SpanWhite);
    // Copied once, so later changes to g_TableBlendSpanTables do not reach this blend mode.
    for (uint32_t t = 0; t < 10; ++t)
        s_SpanTables[4 + t] = g_TableBlendSpanTables[t];
    // The second number is 0 for plain sources and 2 or 4 for the run-length ones.
    AddBlitFunction(8, 0, 8, 0, &Blit8TableBlend);
    AddBlitFunction(16, 0, 16, 0, &BlitAmplify16To16);
    AddBlitFunction(24, 0, 24, 0, &BlitTrans24To24);
    AddBlitFunction(32, 0, 24, 0, &BlitTrans32To24);
    AddBlitFunction(32, 0, 32, 0, &BlitAmplify32To32);
    AddBlitFunction(8, 2, 8, 0, &BlitAmplifyRunLength8To8);
    AddBlitFunction(16, 4, 16, 0, &BlitAmplifyRunLength16To16);
    AddBlitFunction(24, 4, 24, 0, &BlitTransRunLength24To24);
    AddBlitFunction(32, 0, 16, 0, &BlitAmplify32To16);
}

CBlitAmplifyLight::~CBlitAmplifyLight()
{
}

CBlitAmplifyLight& CBlitAmplifyLight::SInstance()
{
    // Built on the first call, so code that runs during static initialisation can ask for it in
    // any order.
    static CBlitAmplifyLight s_Instance;
    return s_Instance;
}

uint32_t CBlitAmplifyLight::SAmplifyValue(uint32_t destination, uint32_t source)
{
    const float product = float(destination * source);
    const float quotient = product / 31.0f;
    const float sum = float(destination) + quotient;
    // Adding a half and truncating rounds to nearest: d = 10 and s = 7 give 12.26, hence 12.
    const uint32_t value = uint32_t(int32_t(sum + 0.5f));
    // The sum can reach 62; uncapped, it would spill out of its five bits into the neighbouring
    // colour field.
    return value < 31 ? value : 31;
}

const uint16_t* CBlitAmplifyLight::SGetRedTable()
{
    // Asking for the instance first ensures that the table is filled before its address is handed
    // out; the other getters do the same.
    SInstance();
    return s_RedTable;
}

const uint16_t* CBlitAmplifyLight::SGetGreenTable()
{
    SInstance();
    return s_GreenTable;
}

const uint16_t* CBlitAmplifyLight::SGetBlueTable()
{
    SInstance();
    return s_BlueTable;
}

const SpanTable* CBlitAmplifyLight::SGetSpanTables()
{
    SInstance();
    return s_SpanTables;
}

namespace {

struct CBindAmplifyLight
{
    // Runs during static initialisation, which both builds the instance with its tables and makes
    // the mode known by name.
    CBindAmplifyLight()     { CBlitTypeList::Get().Bind("Blend Amplify Light", &CBlitAmplifyLight::SInstance()); }
} s_BindAmplifyLight;

} // namespace
