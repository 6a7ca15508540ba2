// The run-length encoder: the row coder, its seven variants, alpha bands and the filter.
#include "FilterRLEColor0.h"

#include "ColorTables.h"
#include "Dither.h"
#include "FilterChangeBitDepth.h"
#include "Frame.h"
#include "TrackedAllocator.h"

#include <assert.h>
#include <string.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/FilterRLEColor0";

const uint32_t kMaxSkip = 127;
const uint32_t kMaxRun = 63;

uint32_t& EnabledFlag()
{
    static uint32_t s_Enabled = 1;
    return s_Enabled;
}

uint32_t& RepeatThreshold()
{
    static uint32_t s_Threshold = 8;
    return s_Threshold;
}

uint32_t SourceValueSize(ERunLengthVariant variant)
{
    switch (variant) {
    case RLE_VARIANT_8BIT:  return 1;
    case RLE_VARIANT_16BIT: return 2;
    default:                return 4;
    }
}

uint32_t LayoutBit(ERunLengthVariant variant)
{
    return variant == RLE_VARIANT_8BIT || variant == RLE_VARIANT_ALPHA_LEVELS ? FRAME_LAYOUT_RLE8
                                                                               : FRAME_LAYOUT_RLE_ALPHA;
}

// A work buffer kept between encodings, so that loading many frames does not allocate and fill
// a worst-case buffer for each; one grown beyond the keep limit is given back after its use.
// The encoder runs on the main thread only.
class CWorkBuffer
{
public:
                ~CWorkBuffer()                  { delete[] m_pBytes; }
    uint8_t*    Reserve(size_t size)
    {
        if (size > m_Size) {
            delete[] m_pBytes;
            m_pBytes = new (kSourcePlace, __LINE__) uint8_t[size];
            m_Size = size;
        }
        return m_pBytes;
    }
    void        Trim()
    {
        if (m_Size > kKeepLimit) {
            FreeAndClearPointer(m_pBytes);
            m_Size = 0;
        }
    }

private:
    static const size_t kKeepLimit = 4u << 20;
    uint8_t*    m_pBytes = nullptr;
    size_t      m_Size = 0;
};

CWorkBuffer& CodeBuffer()
{
    static CWorkBuffer s_Buffer;
    return s_Buffer;
}

CWorkBuffer& ScanBuffer()
{
    static CWorkBuffer s_Buffer;
    return s_Buffer;
}

// One row's pixels as the coder sees them: empty or not, and from each pixel the length of the
// run of equal pixels that starts there (counted to the next empty pixel or the row's end).
struct CRowScan
{
    uint8_t*    m_Empty;
    uint32_t*   m_Key;
    uint32_t*   m_RunFrom;
};

// 4-byte pixels count as empty unless their alpha a lies in the band, low < a <= high: a band
// encoded straight from a frame gives the bytes of that band extracted first.
void ScanRow(const uint8_t* pixels, uint32_t width, ERunLengthVariant variant, uint32_t low, uint32_t high,
             CRowScan& scan)
{
    CColorTable& lookup = ColorLookupTable();
    for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = pixels + size_t(x) * SourceValueSize(variant);
        uint32_t key = 0;
        bool empty;
        switch (variant) {
        case RLE_VARIANT_8BIT:
            key = p[0];
            empty = key == 0;
            break;
        case RLE_VARIANT_16BIT: {
            uint16_t value;
            memcpy(&value, p, 2);
            key = value;
            empty = key == 0;
            break;
        }
        case RLE_VARIANT_ALPHA_LEVELS:
        case RLE_VARIANT_OPAQUE_8:
            empty = p[3] <= low || p[3] > high;
            if (!empty)
                key = lookup.FindNearestColor(p[0], p[1], p[2], 1, 255);
            break;
        case RLE_VARIANT_OPAQUE_16:
            empty = p[3] <= low || p[3] > high;
            key = RGBTo565(p[0], p[1], p[2]);
            break;
        case RLE_VARIANT_TRANSLUCENT_16:
            empty = p[3] <= low || p[3] > high;
            key = RGBTo565(p[0], p[1], p[2]) | (uint32_t(p[3] >> 3) << 16);
            break;
        default:        // the translucent 8-bit planes hold no repeats
            empty = p[3] <= low || p[3] > high;
            break;
        }
        scan.m_Empty[x] = empty ? 1 : 0;
        scan.m_Key[x] = key;
    }
    const bool neverEqual = variant == RLE_VARIANT_TRANSLUCENT_8;
    for (uint32_t x = width; x-- > 0;) {
        if (neverEqual)
            scan.m_RunFrom[x] = 0;
        else if (x + 1 < width && !scan.m_Empty[x + 1] && scan.m_Key[x + 1] == scan.m_Key[x])
            scan.m_RunFrom[x] = scan.m_RunFrom[x + 1] + 1;
        else
            scan.m_RunFrom[x] = 1;
    }
}

// The run at x counted up to limit pixels (0 for variants without repeats).
inline uint32_t RunAt(const CRowScan& scan, uint32_t x, uint32_t limit)
{
    const uint32_t run = scan.m_RunFrom[x];
    return run < limit ? run : limit;
}

// Writes one row's codes at out and answers the position behind them.
uint8_t* EncodeRow(const uint8_t* pixels, uint32_t width, uint32_t valueSize, const CRowScan& scan,
                   uint32_t threshold, uint8_t* out)
{
    uint32_t x = 0;
    while (x < width) {
        uint32_t skip = 0;
        while (x + skip < width && skip < kMaxSkip && scan.m_Empty[x + skip])
            ++skip;
        if (skip) {
            *out++ = uint8_t(0x80 + skip);
            x += skip;
        }
        uint32_t spanEnd = x;
        while (spanEnd < width && !scan.m_Empty[spanEnd])
            ++spanEnd;
        while (x < spanEnd) {
            const uint32_t left = spanEnd - x;
            const uint32_t run = RunAt(scan, x, left < kMaxRun ? left : kMaxRun);
            if (run > threshold) {
                *out++ = uint8_t(run);
                memcpy(out, pixels + size_t(x) * valueSize, valueSize);
                out += valueSize;
                x += run;
                continue;
            }
            // A literal ends at the span's end, at 63 pixels, or where a full run begins; a run
            // cut off by the span's end does not end it.
            uint32_t length = 1;
            while (x + length < spanEnd && length < kMaxRun) {
                const uint32_t rest = spanEnd - (x + length);
                if (RunAt(scan, x + length, rest < threshold ? rest : threshold) >= threshold)
                    break;
                ++length;
            }
            *out++ = uint8_t(0x40 + length);
            memcpy(out, pixels + size_t(x) * valueSize, size_t(length) * valueSize);
            out += size_t(length) * valueSize;
            x += length;
        }
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Process-wide settings
// ---------------------------------------------------------------------------------------------

void CFilterRLEColor0::SSetGlobalOption(uint32_t enabled)
{
    EnabledFlag() = enabled;
}

uint32_t CFilterRLEColor0::SGetGlobalOption()
{
    return EnabledFlag();
}

void CFilterRLEColor0::SSetRepeatThreshold(uint32_t threshold)
{
    RepeatThreshold() = threshold ? threshold : 1;
}

uint32_t CFilterRLEColor0::SGetRepeatThreshold()
{
    return RepeatThreshold();
}

// ---------------------------------------------------------------------------------------------
// Planes
// ---------------------------------------------------------------------------------------------

namespace {

// Encodes the pixels of a plain plane 0 (of the variant's value size) into a new block and row
// table; 4-byte pixels outside the alpha band (low, high] count as empty.
void EncodePlane(CFrame* frame, ERunLengthVariant variant, uint32_t low, uint32_t high, uint8_t*& block,
                 uint32_t*& rowOffsets)
{
    assert(frame->GetPixels() && (frame->GetFormat() & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN);
    const uint32_t width = uint32_t(frame->GetWidth());
    const uint32_t height = uint32_t(frame->GetHeight());
    const uint32_t valueSize = SourceValueSize(variant);
    assert(uint32_t(frame->GetBytesPerPixel()) == valueSize);
    // No row needs more than a code and a value per pixel, so the buffer cannot overflow.
    size_t bufferSize = 4 + size_t(width) * height * (1 + valueSize);
    if (bufferSize < 1024)
        bufferSize = 1024;
    uint8_t* buffer = CodeBuffer().Reserve(bufferSize);
    uint8_t* scratch = ScanBuffer().Reserve(size_t(width) * 9 + 1);
    CRowScan scan;
    scan.m_Key = reinterpret_cast<uint32_t*>(scratch);
    scan.m_RunFrom = scan.m_Key + width;
    scan.m_Empty = reinterpret_cast<uint8_t*>(scan.m_RunFrom + width);

    rowOffsets = CreateRowOffsetTable(0, height);
    const uint32_t* sourceRows = frame->GetPlane0RowOffsets();
    uint8_t* out = buffer + 4;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* pixels = frame->GetPixels() + size_t(sourceRows[y]) * valueSize;
        rowOffsets[y] = uint32_t(out - buffer);
        ScanRow(pixels, width, variant, low, high, scan);
        out = EncodeRow(pixels, width, valueSize, scan, RepeatThreshold(), out);
    }
    const uint32_t size = uint32_t(out - buffer);
    memcpy(buffer, &size, 4);
    block = new (kSourcePlace, __LINE__) uint8_t[size];
    memcpy(block, buffer, size);
    CodeBuffer().Trim();
    ScanBuffer().Trim();
}

// Whether a plain 32-bit frame has a pixel whose alpha a lies in the band low < a <= high.
bool BandHasPixels(CFrame* frame, uint32_t low, uint32_t high)
{
    const uint32_t* rows = frame->GetPlane0RowOffsets();
    for (int y = 0; y < frame->GetHeight(); ++y) {
        const uint8_t* pixel = frame->GetPixels() + size_t(rows[y]) * 4;
        for (int x = 0; x < frame->GetWidth(); ++x, pixel += 4) {
            if (pixel[3] > low && pixel[3] <= high)
                return true;
        }
    }
    return false;
}

uint32_t BandLow(int low)
{
    return uint32_t(low > 0 ? low : 0);
}

uint32_t BandHigh(int high)
{
    return uint32_t(high < 255 ? high : 255);
}

} // namespace

bool CFilterRLEColor0::SEncodeRunLengthPlane(CFrame* frame, ERunLengthVariant variant)
{
    uint8_t* block;
    uint32_t* rowOffsets;
    EncodePlane(frame, variant, 0, 255, block, rowOffsets);
    // A plain 16-bit frame's alpha plane has no place in the run-length layouts, where plane 4
    // means translucent colours.
    frame->SetPlane(4, nullptr, nullptr);
    frame->SetPlane(0, block, rowOffsets);
    frame->SetFormat(frame->GetFormat() | LayoutBit(variant));
    return true;
}

void CFilterRLEColor0::SExtractAlphaBand(CFrame* destination, CFrame* source, int low, int high)
{
    const uint32_t lowBound = uint32_t(low > 0 ? low : 0);
    const uint32_t highBound = uint32_t(high < 255 ? high : 255);
    const uint32_t width = uint32_t(source->GetWidth());
    const uint32_t height = uint32_t(source->GetHeight());
    // Creating the source itself anew keeps its pixels, so a frame can take its own band.
    destination->Create(width, height, uint32_t(source->GetBitsPerPixel()));
    if (!destination->GetPixels() || !source->GetPixels())
        return;
    const uint32_t* sourceRows = source->GetPlane0RowOffsets();
    const uint32_t* destinationRows = destination->GetPlane0RowOffsets();
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* from = source->GetPixels() + size_t(sourceRows[y]) * 4;
        uint8_t* to = destination->GetPixels() + size_t(destinationRows[y]) * 4;
        for (uint32_t x = 0; x < width; ++x, from += 4, to += 4) {
            if (from[3] > lowBound && from[3] <= highBound)
                memmove(to, from, 4);
            else
                memset(to, 0, 4);
        }
    }
}

void CFilterRLEColor0::SDitherToGamePalette(CFrame* frame)
{
    CColorTable& palette = GetGamePalette();
    if (!palette.HasData() || !frame->GetPixels())
        return;
    CDither dither;
    dither.Init(uint32_t(frame->GetWidth()), &palette, &ColorLookupTable(), 0.5f);
    const uint32_t* rows = frame->GetPlane0RowOffsets();
    for (int y = 0; y < frame->GetHeight(); ++y) {
        uint8_t* pixel = frame->GetPixels() + size_t(rows[y]) * 4;
        for (int x = 0; x < frame->GetWidth(); ++x, pixel += 4) {
            const uint8_t index = dither.DitherToPalette(float(pixel[0]) / 255.0f, float(pixel[1]) / 255.0f,
                                                         float(pixel[2]) / 255.0f);
            palette.GetEntry(index, pixel[0], pixel[1], pixel[2]);
        }
    }
    dither.Free();
}

void CFilterRLEColor0::SDitherTo565Grid(CFrame* frame)
{
    if (!frame->GetPixels())
        return;
    CDither dither;
    dither.Init(uint32_t(frame->GetWidth()), nullptr, nullptr, 100.8f);
    const uint32_t* rows = frame->GetPlane0RowOffsets();
    for (int y = 0; y < frame->GetHeight(); ++y) {
        uint8_t* pixel = frame->GetPixels() + size_t(rows[y]) * 4;
        for (int x = 0; x < frame->GetWidth(); ++x, pixel += 4) {
            float c0 = float(pixel[0]) / 255.0f;
            float c1 = float(pixel[1]) / 255.0f;
            float c2 = float(pixel[2]) / 255.0f;
            dither.BeginPixel(c0, c1, c2);
            do {
                c0 = float(int32_t(c0 * 31.0f)) / 31.0f;
                c1 = float(int32_t(c1 * 63.0f)) / 63.0f;
                c2 = float(int32_t(c2 * 31.0f)) / 31.0f;
            } while (dither.FinishPixel(c0, c1, c2));
            pixel[0] = uint8_t(int32_t(c0 * 255.0f + 0.5f));
            pixel[1] = uint8_t(int32_t(c1 * 255.0f + 0.5f));
            pixel[2] = uint8_t(int32_t(c2 * 255.0f + 0.5f));
        }
    }
    dither.Free();
}

// ---------------------------------------------------------------------------------------------
// The filter
// ---------------------------------------------------------------------------------------------

CFilterRLEColor0::CFilterRLEColor0(uint32_t mode)
    : CFrameFilter(FRAME_FILTER_RLE), m_Mode(mode)
{
}

CFrameFilter* CFilterRLEColor0::Clone()
{
    return new (kSourcePlace, __LINE__) CFilterRLEColor0(m_Mode);
}

bool CFilterRLEColor0::IsDitherWanted()
{
    CFilterChangeBitDepth* depth = dynamic_cast<CFilterChangeBitDepth*>(FindFilter(FRAME_FILTER_CHANGE_BIT_DEPTH));
    return depth && depth->GetDither();
}

// The bands are encoded straight from the frame, before the frame keeps only its own band:
// the same bytes as encoding extracted copies, without a full-size copy per band.
bool CFilterRLEColor0::EncodeAlphaLevels(CFrame* frame)
{
    if (frame->GetFormat() & FRAME_LAYOUT_MASK)
        return false;
    uint8_t* blocks[5] = {};
    uint32_t* tables[5] = {};
    for (int band = 1; band < 5; ++band) {
        const uint32_t low = BandLow(RLE_ALPHA_LEVEL_BANDS[band][1]);
        const uint32_t high = BandHigh(RLE_ALPHA_LEVEL_BANDS[band][2]);
        if (BandHasPixels(frame, low, high))
            EncodePlane(frame, RLE_VARIANT_ALPHA_LEVELS, low, high, blocks[band], tables[band]);
    }
    SExtractAlphaBand(frame, frame, RLE_ALPHA_LEVEL_BANDS[0][1], RLE_ALPHA_LEVEL_BANDS[0][2]);
    if (IsDitherWanted())
        SDitherToGamePalette(frame);
    SEncodeRunLengthPlane(frame, RLE_VARIANT_ALPHA_LEVELS);
    for (int band = 1; band < 5; ++band)
        frame->SetPlane(RLE_ALPHA_LEVEL_BANDS[band][0], blocks[band], tables[band]);
    return true;
}

bool CFilterRLEColor0::EncodeOpaqueAndTranslucent(CFrame* frame)
{
    if (frame->GetFormat() & FRAME_LAYOUT_MASK)
        return false;
    // Only 8 and 16 bits have translucent run-length planes; anything else would lose them.
    const int32_t target = GetTargetDepth();
    if (target != 8 && target != 16)
        return false;
    uint8_t* translucent = nullptr;
    uint32_t* translucentRows = nullptr;
    uint8_t* copy = nullptr;
    uint32_t* copyRows = nullptr;
    const uint32_t low = BandLow(RLE_TRANSLUCENT_LOW);
    const uint32_t high = BandHigh(RLE_OPAQUE_LOW);
    if (BandHasPixels(frame, low, high)) {
        EncodePlane(frame, target == 16 ? RLE_VARIANT_TRANSLUCENT_16 : RLE_VARIANT_TRANSLUCENT_8, low, high,
                    translucent, translucentRows);
        // Plane 3 starts as a second copy of the encoding; the depth filter keeps only its alpha.
        uint32_t size;
        memcpy(&size, translucent, 4);
        copy = new (kSourcePlace, __LINE__) uint8_t[size];
        memcpy(copy, translucent, size);
        const uint32_t height = uint32_t(frame->GetHeight());
        copyRows = CreateRowOffsetTable(0, height);
        memcpy(copyRows, translucentRows, sizeof(uint32_t) * (height > 2 ? height : 2));
    }
    SExtractAlphaBand(frame, frame, RLE_OPAQUE_LOW, 255);
    const bool dither = IsDitherWanted();
    if (target == 16) {
        if (dither)
            SDitherTo565Grid(frame);
        SEncodeRunLengthPlane(frame, RLE_VARIANT_OPAQUE_16);
    } else {
        if (dither)
            SDitherToGamePalette(frame);
        SEncodeRunLengthPlane(frame, RLE_VARIANT_OPAQUE_8);
    }
    frame->SetPlane(4, translucent, translucentRows);
    frame->SetPlane(3, copy, copyRows);
    frame->SetPlane(1, nullptr, nullptr);
    frame->SetPlane(2, nullptr, nullptr);
    return true;
}

bool CFilterRLEColor0::Apply(CFrameInterface* frameInterface, const CRect&)
{
    if (!EnabledFlag())
        return true;
    CFrame* frame = GetFilterFrame(frameInterface);
    if (!frame)
        return false;
    if (!frame->GetPixels())
        return true;
    if (frame->GetFormat() & FRAME_LAYOUT_MASK)
        return false;
    const int xOffset = frame->GetXOffset();
    const int yOffset = frame->GetYOffset();
    bool result = false;
    switch (frame->GetBitsPerPixel()) {
    case 8:
        result = SEncodeRunLengthPlane(frame, RLE_VARIANT_8BIT);
        break;
    case 16:
        result = SEncodeRunLengthPlane(frame, RLE_VARIANT_16BIT);
        break;
    case 32:
        result = m_Mode == 0 ? EncodeAlphaLevels(frame) : EncodeOpaqueAndTranslucent(frame);
        break;
    case 24: {
        // The target is tested first: a frame that cannot be encoded stays as it came.
        const int32_t target = GetTargetDepth();
        if (target != 8 && target != 16)
            return false;
        CFrame* wide = new (kSourcePlace, __LINE__) CFrame;
        wide->Create(uint32_t(frame->GetWidth()), uint32_t(frame->GetHeight()), 32);
        CRect source, destination;
        source.Set(0, 0, frame->GetWidth(), frame->GetHeight());
        destination = source;
        if (CBlitType* normal = GetNormalBlitType())
            wide->BlitUnclipped(frame, source, destination, normal);
        wide->SetOffset(xOffset, yOffset);
        frame->CopyFrame(wide);
        delete wide;
        result = target == 8 && m_Mode == 0 ? EncodeAlphaLevels(frame) : EncodeOpaqueAndTranslucent(frame);
        break;
    }
    default:
        return false;
    }
    frame->SetOffset(xOffset, yOffset);
    return result;
}
