// The loops, walks and tables that several blend modes share.
#include "BlitShared.h"

#include "BlitRowLoops.h"
#include "ColorTables.h"
#include "Processor.h"

#include <string.h>

namespace {

// Draws rectangles of one frame onto another in two ways: plain rows are clipped once and then
// looped over, while run-length planes are decoded control byte by control byte and each run is
// handed to a span function chosen by its length. The 8-bit run-length blend sets the current
// colour table, walks up to five planes in order and reaches table-blend spans that read that
// table through a global pointer. That pointer and the current alpha row are shared state, so they
// have to be set before the pixels are drawn. The processor checks combine what the hardware
// offers with switches that can be turned off.
constexpr uint32_t SaturationEntry(uint32_t i)  { return i < 255 ? i : 255; }

inline int32_t MinInt(int32_t a, int32_t b)     { return a < b ? a : b; }

// The table blend of one unit; pass 0 indexes rows by the source index itself, the later passes
// through their row maps. Without a table the unit stays as it was.
template <int Pass>
inline void TableBlendUnit(uint8_t* destination, uint32_t source)
{
    // The table comes from the global, not from an argument, so a CCurrentColorTableScope has to
    // be alive around the walk that calls these spans.
    const uint8_t* table = g_pCurrentColorTable;
    if (!table)
        return;
    // In pass 0, source 2 over destination 5 reads entry 2 * 256 + 5 = 517. The mask on the next
    // line keeps the index below 65,536, the table size the callers check for. Pass - 1 is
    // evaluated only for passes 1 to 4, which matches the four row maps.
    const uint32_t row = Pass == 0 ? source * 256 : g_TableBlendRowMaps[Pass - 1][source & 0xFF];
    *destination = table[(row + *destination) & 0xFFFF];
}

// The unnamed argument is the alpha span, which a table blend has no use for.
template <int Pass>
void TableBlendLiteral(uint8_t* destination, CSpanArg source, CSpanArg, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        TableBlendUnit<Pass>(destination + i, source.m_pBytes[i]);
}

// The run's one value arrives inside the argument, not through a pointer. Each pixel still needs
// its own look-up, because the result depends on the destination byte beneath it.
template <int Pass>
void TableBlendRepeat(uint8_t* destination, CSpanArg source, CSpanArg, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        TableBlendUnit<Pass>(destination + i, source.m_Value & 0xFF);
}

CRunLengthPlane PlaneOf(CFrameInterface* frame, int plane)
{
    // The alpha pointers keep their null defaults, which tells WalkRunLengthPlane that the plane
    // has no alpha bytes.
    CRunLengthPlane result;
    switch (plane) {
    case 0: result.m_pData = frame->GetPixels(); result.m_pRows = frame->GetPlane0RowOffsets(); break;
    case 1: result.m_pData = frame->GetPlane1Pixels(); result.m_pRows = frame->GetPlane1RowOffsets(); break;
    case 2: result.m_pData = frame->GetPlane2Pixels(); result.m_pRows = frame->GetPlane2RowOffsets(); break;
    case 3: result.m_pData = frame->GetPlane3Pixels(); result.m_pRows = frame->GetPlane3RowOffsets(); break;
    default: result.m_pData = frame->GetPlane4Pixels(); result.m_pRows = frame->GetPlane4RowOffsets(); break;
    }
    return result;
}

} // namespace

// The macros expand to 512 constant entries; MW_SAT64(64), for example, yields entries 64 to 127.
// Two byte values add up to at most 510, so such a sum can index the table directly: 200 + 100
// reads entry 300, which holds 255.
const uint32_t g_SaturationTable[512] = {
#define MW_SAT4(i) SaturationEntry(i), SaturationEntry(i + 1), SaturationEntry(i + 2), SaturationEntry(i + 3)
#define MW_SAT16(i) MW_SAT4(i), MW_SAT4(i + 4), MW_SAT4(i + 8), MW_SAT4(i + 12)
#define MW_SAT64(i) MW_SAT16(i), MW_SAT16(i + 16), MW_SAT16(i + 32), MW_SAT16(i + 48)
    MW_SAT64(0), MW_SAT64(64), MW_SAT64(128), MW_SAT64(192),
    MW_SAT64(256), MW_SAT64(320), MW_SAT64(384), MW_SAT64(448)
#undef MW_SAT64
#undef MW_SAT16
#undef MW_SAT4
};

uint32_t g_TableBlendRowMaps[4][256];

bool g_BlitVectorRows = true;

bool g_BlitAvx2Rows = true;

bool BlitRowsHaveAvx2()
{
    return ProcessorHasAvx2() && g_BlitAvx2Rows;
}

bool g_BlitAvx512Rows = true;

bool BlitRowsHaveAvx512()
{
    // Going through BlitRowsHaveAvx2 means that clearing g_BlitAvx2Rows switches off the 64-byte
    // rows as well.
    return BlitRowsHaveAvx2() && ProcessorHasAvx512() && g_BlitAvx512Rows;
}

// The order has to match WalkFivePasses, which takes tables[2 * pass] for literals and the next
// one for repeats, so pass 3 uses entries 6 and 7. One function can fill a whole table because
// these loops take the run length as an argument.
const SpanTable g_TableBlendSpanTables[10] = {
    MakeUniformSpanTable(&TableBlendLiteral<0>), MakeUniformSpanTable(&TableBlendRepeat<0>),
    MakeUniformSpanTable(&TableBlendLiteral<1>), MakeUniformSpanTable(&TableBlendRepeat<1>),
    MakeUniformSpanTable(&TableBlendLiteral<2>), MakeUniformSpanTable(&TableBlendRepeat<2>),
    MakeUniformSpanTable(&TableBlendLiteral<3>), MakeUniformSpanTable(&TableBlendRepeat<3>),
    MakeUniformSpanTable(&TableBlendLiteral<4>), MakeUniformSpanTable(&TableBlendRepeat<4>),
};

// The size comes from the destination rectangle; the source rectangle gives only its top left
// corner. Clipping is against the source frame alone, so the caller must pass a destination
// rectangle that lies inside the destination frame.
bool SetUpPlainRows(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CPlainRows& rows)
{
    int32_t sourceLeft = sourceRect.left, sourceTop = sourceRect.top;
    int32_t destinationLeft = destinationRect.left, destinationTop = destinationRect.top;
    int32_t width = destinationRect.right - destinationRect.left;
    int32_t height = destinationRect.bottom - destinationRect.top;
    // A negative source corner moves the destination by the same amount, so the remaining pixels
    // keep their place. With source left -3, destination left 10 and width 20, drawing starts at
    // source column 0 and destination column 13 with width 17.
    if (sourceLeft < 0) {
        destinationLeft -= sourceLeft;
        width += sourceLeft;
        sourceLeft = 0;
    }
    if (sourceTop < 0) {
        destinationTop -= sourceTop;
        height += sourceTop;
        sourceTop = 0;
    }
    width = MinInt(width, source->GetWidth() - sourceLeft);
    height = MinInt(height, source->GetHeight() - sourceTop);
    uint8_t* sourcePixels = source->GetPixels();
    uint8_t* destinationPixels = destination->GetPixels();
    const uint32_t* sourceRows = source->GetPlane0RowOffsets();
    const uint32_t* destinationRows = destination->GetPlane0RowOffsets();
    // This comes before the row tables are indexed, since an empty block may have a top row that
    // the source lacks.
    if (width <= 0 || height <= 0 || !sourcePixels || !destinationPixels || !sourceRows || !destinationRows)
        return false;
    const int32_t sourceBytes = source->GetBytesPerPixel(), destinationBytes = destination->GetBytesPerPixel();
    // Row offsets count pixels here, so the column is added before scaling to bytes: offset 640,
    // column 10 and 2 bytes per pixel give byte 1300.
    rows.m_pSource = sourcePixels + (size_t(sourceRows[sourceTop]) + size_t(sourceLeft)) * size_t(sourceBytes);
    rows.m_pDestination = destinationPixels
                        + (size_t(destinationRows[destinationTop]) + size_t(destinationLeft)) * size_t(destinationBytes);
    rows.m_SourceStep = source->GetStride() * sourceBytes;
    rows.m_DestinationStep = destination->GetStride() * destinationBytes;
    rows.m_Width = width;
    rows.m_Height = height;
    return true;
}

bool EnterBlitAlpha(CBlitType* blitType)
{
    // The comparison is exact, so an alpha just below 1.0 takes the blend path.
    if (blitType->GetAlpha() == 1.0f)
        return true;
    SetCurrentAlphaRow(blitType->GetAlphaByte());
    return false;
}

CCurrentColorTableScope::CCurrentColorTableScope(CBlitType* blitType)
{
    // The type must have a colour table object, though its data may still be missing; callers test
    // that afterwards.
    g_pCurrentColorTable = blitType->GetColorTable()->GetData();
}

CCurrentColorTableScope::~CCurrentColorTableScope()
{
    // The pointer returns to null, not to its former value, so scopes should not be nested.
    g_pCurrentColorTable = nullptr;
}

const uint8_t* ChooseColorEntries(CBlitType* blitType)
{
    const CColorTable* own = blitType->GetColorTable();
    // 768 bytes are 256 entries of 3 bytes, so any 8-bit index finds its colour. A shorter table
    // is passed over in favour of the game palette.
    if (own && own->HasData() && own->GetSize() >= 768)
        return own->GetData();
    const CColorTable& game = GetGamePalette();
    if (game.HasData() && game.GetSize() >= 768)
        return game.GetData();
    return nullptr;
}

int Blit16CopyOrBlend(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                      const CRect& destinationRect, CBlitType* blitType)
{
    // This runs before the set-up, so the alpha row may change even when nothing is drawn.
    const bool fullAlpha = EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    if (fullAlpha) {
        CopyRows(rows, 2);
        return 0;
    }
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    // One alpha serves the whole block, so it is read once, outside the loops. At full alpha this
    // is not reached, as the row has not been set for this type.
    const uint32_t alpha = g_pCurrentAlphaRow[255] & 0xFF;
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
        for (int32_t x = 0; x < rows.m_Width; ++x)
            StorePixel16(d + 2 * x, SpanBlend565(LoadPixel16(d + 2 * x), LoadPixel16(s + 2 * x), alpha));
    return 0;
}

int Blit32Copy(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
               const CRect& destinationRect, CBlitType*)
{
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    // The type's alpha plays no part: pixels are copied whole, 4 bytes each.
    CopyRows(rows, 4);
    return 0;
}

int Blit8TableBlend(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    CCurrentColorTableScope scope(blitType);
    const CColorTable* table = blitType->GetColorTable();
    // The largest index the loop can form is 255 * 256 + 255 = 65,535, so this one check covers
    // every pixel.
    if (!table->HasData() || table->GetSize() < 65536)
        return 0;
    const uint8_t* blend = table->GetData();
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
        for (int32_t x = 0; x < rows.m_Width; ++x)
            d[x] = blend[uint32_t(s[x]) * 256 + d[x]];
    return 0;
}

int Blit8RunLengthTableBlend(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                             const CRect& destinationRect, CBlitType* blitType)
{
    return Blit8RunLengthTableBlendOver(source, sourceRect, destination, destinationRect, blitType,
                                        g_TableBlendSpanTables);
}

int Blit8RunLengthTableBlendOver(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                                 const CRect& destinationRect, CBlitType* blitType, const SpanTable* tables)
{
    // The scope must outlast the walk, because the shared table-blend spans look up the current
    // table for each pixel. Its destructor also clears the pointer on the early return.
    CCurrentColorTableScope scope(blitType);
    const CColorTable* table = blitType->GetColorTable();
    if (!table->HasData() || table->GetSize() < 65536)
        return 0;
    WalkFivePasses(source, sourceRect, destination, destinationRect, blitType->GetAlphaLevel(), tables);
    return 0;
}

void WalkRunLengthPlane(const CRunLengthPlane& plane, uint32_t sourceBytes, CFrameInterface* source,
                        const CRect& sourceRect, CFrameInterface* destination, const CRect& destinationRect,
                        const SpanTable& literal, const SpanTable& repeat)
{
    uint8_t* destinationPixels = destination->GetPixels();
    const uint32_t* destinationRows = destination->GetPlane0RowOffsets();
    // A plane without data is skipped quietly, which lets WalkFivePasses go on to the next plane.
    if (!plane.m_pData || !plane.m_pRows || !destinationPixels || !destinationRows)
        return;
    const bool withAlpha = plane.m_pAlpha != nullptr;
    if (withAlpha && !plane.m_pAlphaRows)
        return;
    const int32_t sourceWidth = source->GetWidth();
    const int32_t destinationBytes = destination->GetBytesPerPixel();
    // x is a destination column; the source's column 0 lies at x0.
    const int32_t x0 = destinationRect.left - sourceRect.left;
    // With destination left 100 and source left 10, x0 is 90 and columns 90 to 99 are decoded but
    // not drawn. With source left -5, x0 is 105 and drawing starts there.
    const int32_t left = destinationRect.left > x0 ? destinationRect.left : x0;
    const int32_t right = MinInt(destinationRect.right, x0 + sourceWidth);
    if (left >= right)
        return;
    // When this holds, x starts at the left edge, so no run needs the left cut below.
    const bool fullWidth = sourceRect.left == 0 && sourceRect.right == sourceWidth && left == x0
                        && right == x0 + sourceWidth;
    const int32_t firstRow = sourceRect.top > 0 ? sourceRect.top : 0;
    const int32_t endRow = MinInt(MinInt(sourceRect.bottom, source->GetHeight()),
                                  sourceRect.top + (destinationRect.bottom - destinationRect.top));
    for (int32_t y = firstRow; y < endRow; ++y) {
        // The offset from the source top keeps rows aligned after clipping: with source top -2 and
        // destination top 50, source row 0 lands on row 52.
        uint8_t* destinationRow = destinationPixels
                                + size_t(destinationRows[destinationRect.top + (y - sourceRect.top)]) * destinationBytes;
        // Each row starts from its own table entry, so the walk can stop at the right edge without
        // decoding the rest of the row.
        const uint8_t* s = plane.m_pData + plane.m_pRows[y];
        const uint8_t* a = withAlpha ? plane.m_pAlpha + plane.m_pAlphaRows[y] : nullptr;
        int32_t x = x0;
        while (x < right) {
            // Bit 7 marks a skip of 0 to 127 pixels, which has no data bytes. Otherwise bit 6
            // separates literal from repeat and the low six bits give the length: 0x85 skips 5,
            // 0x43 is 3 literal pixels and 0x03 repeats one value 3 times. A length of at most 63
            // fits the 64-entry span tables.
            const uint32_t control = *s++;
            if (control & 0x80) {
                x += int32_t(control & 0x7F);
                continue;
            }
            int32_t count = int32_t(control & 0x3F);
            const bool isLiteral = (control & 0x40) != 0;
            if (!fullWidth && x < left) {
                // With left 100, x 96 and count 10, 4 pixels are passed and 6 remain. A literal
                // run must step over the data of those 4, while a repeat keeps its single value
                // for the rest.
                const int32_t passed = MinInt(left - x, count);
                x += passed;
                count -= passed;
                if (isLiteral) {
                    s += size_t(passed) * sourceBytes;
                    if (a)
                        a += passed;
                }
                if (count == 0) {
                    // The repeat run ended before the left edge, so its value and alpha byte must
                    // still be stepped over, or the next control byte would be read from the wrong
                    // place.
                    if (!isLiteral) {
                        s += sourceBytes;
                        if (a)
                            ++a;
                    }
                    continue;
                }
            }
            // A run never passes the right edge, even in a damaged row.
            const int32_t visible = MinInt(x + count, right) - x;
            uint8_t* target = destinationRow + size_t(x) * destinationBytes;
            if (isLiteral) {
                literal[uint32_t(visible)](target, CSpanArg(s), CSpanArg(a), uint32_t(visible));
                s += size_t(count) * sourceBytes;
                if (a)
                    a += count;
            } else {
                // A repeat run stores one pixel value and, in a plane with alpha, one alpha byte
                // for its whole length.
                const uint32_t value = sourceBytes == 1 ? SpanRunValue8(s)
                                     : sourceBytes == 2 ? SpanRunValue16(s) : SpanRunValue24(s);
                const uint32_t alpha = a ? *a : 0;
                repeat[uint32_t(visible)](target, CSpanArg(value), CSpanArg(alpha), uint32_t(visible));
                s += sourceBytes;
                if (a)
                    ++a;
            }
            x += visible;
        }
    }
}

void WalkFivePasses(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, int32_t alphaLevel, const SpanTable* tables)
{
    static const int s_PlaneOrder[5] = { 0, 4, 3, 2, 1 };
    // A level outside 0 to 4 draws nothing.
    if (alphaLevel < 0 || alphaLevel > 4)
        return;
    for (int32_t pass = alphaLevel; pass <= 4; ++pass) {
        // At level 2, plane 0 is drawn by pass 2, plane 4 by pass 3 and plane 3 by pass 4; planes
        // 2 and 1 are left out.
        const CRunLengthPlane plane = PlaneOf(source, s_PlaneOrder[pass - alphaLevel]);
        WalkRunLengthPlane(plane, 1, source, sourceRect, destination, destinationRect, tables[2 * pass],
                           tables[2 * pass + 1]);
    }
}

CRunLengthPlane RunLengthPlane0(CFrameInterface* frame)
{
    return PlaneOf(frame, 0);
}

CRunLengthPlane RunLengthAlphaPlane(CFrameInterface* frame)
{
    CRunLengthPlane result = PlaneOf(frame, 4);
    const CRunLengthPlane alpha = PlaneOf(frame, 3);
    // Without its alpha half the pair is returned empty, so the walker draws nothing instead of
    // treating the pixels as having no alpha.
    if (!alpha.m_pData || !alpha.m_pRows)
        return CRunLengthPlane();
    result.m_pAlpha = alpha.m_pData;
    result.m_pAlphaRows = alpha.m_pRows;
    return result;
}
