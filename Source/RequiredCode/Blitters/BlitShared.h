// What the blend modes share: the rectangle set-up of the plain-row loops, the four copy and
// blend loops several types register for the same pairs, the run-length walker that draws a
// plane's runs through a pair of span tables, the five-pass walk of 8-bit run-length frames,
// and the saturation table.
#pragma once

#include "BlitType.h"
#include "FrameInterface.h"
#include "SpanFunctions.h"
#include "TintColor.h"

#include <stdint.h>
#include <string.h>

// Entry i = min(i, 255): the sum of two channel values clamped to a byte by one look-up.
extern const uint32_t g_SaturationTable[512];

// The bands of a 32-bit pixel's alpha byte where a plain picture is drawn as its run-length
// form would be: 251 to 255 opaque, 6 to 250 partly transparent, 0 to 5 transparent.
const uint32_t ALPHA_BAND_OPAQUE_MIN = 251;
const uint32_t ALPHA_BAND_VISIBLE_MIN = 6;

// True (the default) lets a loop that has a vector form use it; tests clear it to check that
// the per-pixel form writes the same pixels.
extern bool g_BlitVectorRows;
// True when the processor runs AVX2, so that a vector row can take 32 bytes per step (the code is
// built for the baseline processor and chooses at run time), and g_BlitAvx2Rows is true (the
// default; tests clear it to prove the baseline vector rows on any processor).
extern bool g_BlitAvx2Rows;
bool    BlitRowsHaveAvx2();
// True when the AVX2 rows are allowed and the processor runs AVX-512 (with the byte and word
// instructions), so that a row can take 64 bytes per step, and g_BlitAvx512Rows is true (the
// default; tests clear it to prove the AVX2 rows on a processor that has both).
extern bool g_BlitAvx512Rows;
bool    BlitRowsHaveAvx512();

// The rows a plain-row loop draws: W x H pixels from the corner of the source rectangle to the
// corner of the destination rectangle, cut on both sides alike wherever the block would reach
// past the source frame. Steps are in bytes.
struct CPlainRows
{
    const uint8_t*  m_pSource;
    uint8_t*        m_pDestination;
    int32_t         m_SourceStep;
    int32_t         m_DestinationStep;
    int32_t         m_Width;
    int32_t         m_Height;
};

// False when nothing is left to draw.
bool    SetUpPlainRows(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                       const CRect& destinationRect, CPlainRows& rows);

// The entry rule of the loops that know a blit alpha: true for an alpha of exactly 1.0;
// otherwise the current alpha row is pointed at the type's alpha byte (and left there).
bool    EnterBlitAlpha(CBlitType* blitType);

// The shared loops.
int     Blit16CopyOrBlend(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                          const CRect& destinationRect, CBlitType* blitType);
int     Blit32Copy(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                   const CRect& destinationRect, CBlitType* blitType);
// d = T[s x 256 + d] with T the type's colour table; a table shorter than 65,536 bytes leaves
// the destination as it was.
int     Blit8TableBlend(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                        const CRect& destinationRect, CBlitType* blitType);
// The five-pass walk over the table-blend spans below.
int     Blit8RunLengthTableBlend(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                                 const CRect& destinationRect, CBlitType* blitType);
// The same walk over a type's own ten span tables (pass k: tables[2k] literal, tables[2k + 1]
// repeat), for the types that keep a copy of the table-blend spans.
int     Blit8RunLengthTableBlendOver(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                                     const CRect& destinationRect, CBlitType* blitType, const SpanTable* tables);

// Row maps of the translucency passes 1 to 4 of the 8-bit table blend: entry s is the offset of
// the row of the blend table that blends source index s. Nothing fills them; all 0.
extern uint32_t g_TableBlendRowMaps[4][256];
// Literal and repeat tables of the 8-bit table blend for passes 0 to 4 (2k literal, 2k + 1
// repeat), reading the current colour table; without one they leave the destination unchanged.
extern const SpanTable g_TableBlendSpanTables[10];

// One run-length plane: its data and row table (byte offsets), and for a plane with alpha bytes
// the alpha plane's data and row table alongside.
struct CRunLengthPlane
{
    const uint8_t*  m_pData = nullptr;
    const uint32_t* m_pRows = nullptr;
    const uint8_t*  m_pAlpha = nullptr;
    const uint32_t* m_pAlphaRows = nullptr;
};

// Draws the rows of one plane from the source rectangle's top to its bottom (only rows the
// source has, and only as many as the destination rectangle holds), each cut to the destination
// rectangle's left and right edges and to the source's width. The full-width walk draws runs
// whole when the source rectangle spans the source's width; otherwise runs are cut at the edges.
// sourceBytes is the stored pixel size (1, 2 or 3), destinationBytes the destination's.
void    WalkRunLengthPlane(const CRunLengthPlane& plane, uint32_t sourceBytes, CFrameInterface* source,
                           const CRect& sourceRect, CFrameInterface* destination, const CRect& destinationRect,
                           const SpanTable& literal, const SpanTable& repeat);

// Plane 0 of a run-length frame; planes 4 and 3 together (empty when either lacks data).
CRunLengthPlane RunLengthPlane0(CFrameInterface* frame);
CRunLengthPlane RunLengthAlphaPlane(CFrameInterface* frame);

// The five passes of an 8-bit run-length source: planes 0, 4, 3, 2, 1 shifted to later passes
// by the type's alpha level; pass k draws with tables[2k] and tables[2k + 1].
void    WalkFivePasses(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                       const CRect& destinationRect, int32_t alphaLevel, const SpanTable* tables);

// The colour entries (768 bytes, blue, green, red) of an 8-bit source drawn onto 24 or 32 bits:
// the type's colour table, else the game palette; null when neither has data. A frame's own
// palette never takes part: no frame reports one to the blitters.
const uint8_t* ChooseColorEntries(CBlitType* blitType);

// Sets the current colour table to the type's colour table for the length of a scope.
class CCurrentColorTableScope
{
public:
    explicit CCurrentColorTableScope(CBlitType* blitType);
    ~CCurrentColorTableScope();
                    CCurrentColorTableScope(const CCurrentColorTableScope&) = delete;
    CCurrentColorTableScope& operator=(const CCurrentColorTableScope&) = delete;
};

// Calls row(source, destination, width) for each row of the set-up.
template <typename Row>
inline void ForEachPlainRow(const CPlainRows& rows, Row row)
{
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
        row(s, d, rows.m_Width);
}

// A span table whose 64 entries all hold one count-taking function.
constexpr SpanTable MakeUniformSpanTable(SpanFunction function)
{
    SpanTable table{};
    for (uint32_t i = 0; i < 64; ++i)
        table.m_Entries[i] = function;
    return table;
}

// Pixel access by bytes, whatever the alignment.
inline uint32_t LoadPixel16(const uint8_t* p)
{
    uint16_t word;
    memcpy(&word, p, 2);
    return word;
}
inline void StorePixel16(uint8_t* p, uint32_t pixel)
{
    const uint16_t word = uint16_t(pixel);
    memcpy(p, &word, 2);
}
