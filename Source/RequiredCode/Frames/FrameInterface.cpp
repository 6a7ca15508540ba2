// The drawing interface and its helpers.
#include "FrameInterface.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

// Builds drawing helpers on the virtual operations that a concrete frame supplies, such as Blit,
// FillRect, DrawLine and SetPixel. The blit helpers shift a source rectangle to a target point,
// may clip both rectangles together, and hand them to Blit. Line clipping runs through one
// template for integer and float coordinates. Outlines, bevels and gradients are broken into
// strips or lines, while the frame outline first gathers each row's visible extent from run-length
// planes into a static table and then joins neighbouring rows.
const CPixelColor g_ColorBlack(0, 0, 0, 255);
const CPixelColor g_ColorWhite(255, 255, 255, 255);
const CPixelColor g_ColorClear(0, 0, 0, 0);

CBlitXParams::CBlitXParams()
    : m_Tint(g_ColorWhite), m_Flags(0)
{
}

CBlitXParams::CBlitXParams(CFrameInterface* source, float x, float y, float angle, float scaleX, float scaleY,
                           const CPixelColor& tint, uint32_t flags, float originX, float originY, uint32_t draw)
    : m_Tint(tint), m_Flags(flags), m_Source(source), m_X(x), m_Y(y), m_Angle(angle), m_ScaleX(scaleX),
      m_ScaleY(scaleY), m_OriginX(originX), m_OriginY(originY), m_Draw(draw)
{
}

IMPLEMENT_ABSTRACT_CLASS_INFO(CFrameInterface, 2.0f)
{
}

CFrameInterface::CFrameInterface()
{
}

CFrameInterface::~CFrameInterface()
{
    DestructOwnProperties();
}

// ---------------------------------------------------------------------------------------------
// Clipping
// ---------------------------------------------------------------------------------------------

// Coordinates can be extreme (positions and hot spots from files): every move is worked out in
// 64 bits. A source edge that the move would carry past the 32-bit range (only possible when the
// two rectangles differ in size) draws nothing.
int CFrameInterface::ClipBlitRects(const CRect& clip, CRect& source, CRect& destination) const
{
    const auto move = [](int32_t& edge, int64_t by) {
        const int64_t moved = int64_t(edge) + by;
        if (moved < INT32_MIN || moved > INT32_MAX)
            return false;
        edge = int32_t(moved);
        return true;
    };
    // The source edge moves first because the distance is taken from the destination edge that is
    // overwritten next. With clip.top 0 and a destination top of -5, a source top of 0 becomes 5
    // and the destination top becomes 0. The distance is applied unscaled.
    if (destination.top < clip.top) {
        if (!move(source.top, int64_t(clip.top) - destination.top))
            return 0;
        destination.top = clip.top;
        // Emptiness is tested only after an edge has moved, so a destination that arrives empty
        // but within the clip yields 1. On a return of 0 the rectangles may already be partly
        // changed.
        if (destination.top >= destination.bottom)
            return 0;
    }
    if (destination.bottom > clip.bottom) {
        if (!move(source.bottom, int64_t(clip.bottom) - destination.bottom))
            return 0;
        destination.bottom = clip.bottom;
        if (destination.bottom <= destination.top)
            return 0;
    }
    if (destination.left < clip.left) {
        if (!move(source.left, int64_t(clip.left) - destination.left))
            return 0;
        destination.left = clip.left;
        if (destination.left >= destination.right)
            return 0;
    }
    if (destination.right > clip.right) {
        if (!move(source.right, int64_t(clip.right) - destination.right))
            return 0;
        destination.right = clip.right;
        if (destination.right <= destination.left)
            return 0;
    }
    return 1;
}

int CFrameInterface::ClipRect(const CRect& clip, CRect& rect) const
{
    // A rectangle wholly above or below the clip collapses onto its edge, so that the next two
    // steps find it empty.
    if (rect.top > clip.bottom)
        rect.top = clip.bottom;
    if (rect.bottom < clip.top)
        rect.bottom = clip.top;
    // With clip rows 0 to 100, a rectangle of rows 150 to 180 arrives here as 100 to 180; the
    // bottom step then cuts it to 100 to 100 and returns 0.
    if (rect.top < clip.top) {
        rect.top = clip.top;
        if (rect.bottom <= clip.top)
            return 0;
    }
    if (rect.bottom > clip.bottom) {
        rect.bottom = clip.bottom;
        if (rect.bottom <= rect.top)
            return 0;
    }
    // Left and right need no collapsing first: a rectangle wholly to the left stops here, and one
    // wholly to the right is found empty below, when its right edge drops to clip.right.
    if (rect.left < clip.left) {
        rect.left = clip.left;
        if (rect.right <= clip.left)
            return 0;
    }
    if (rect.right > clip.right) {
        rect.right = clip.right;
        if (rect.right <= rect.left)
            return 0;
    }
    return 1;
}

namespace {

// The two coordinate kinds of the line clipper: integers take the computed crossings truncated
// toward zero, floats keep them. A crossing beyond the integer range (end points far apart at
// extreme coordinates) is held at the range's end, where it lies outside every clip.
template <typename T> struct CLineCoord;
template <> struct CLineCoord<int>
{
    static int      FromFloat(float value)
    {
        // The negated comparison also sends NaN, which fails any ordering test, into this branch;
        // converting NaN or an out-of-range float to int is undefined.
        if (!(value > -2147483648.0f))
            return INT32_MIN;
        return value < 2147483648.0f ? int(value) : INT32_MAX;
    }
    static int      LastInside(int32_t edge)    { return edge - 1; }
};
template <> struct CLineCoord<float>
{
    static float    FromFloat(float value)      { return value; }
    static float    LastInside(int32_t edge)    { return float(edge) - 1.0f; }
};

template <typename T>
inline bool IsInside(const CRect& clip, T x, T y)
{
    return T(clip.left) <= x && x < T(clip.right) && T(clip.top) <= y && y < T(clip.bottom);
}

// One bit for each edge the point lies beyond: 1 top, 2 right, 4 bottom, 8 left. A point above and
// to the left of the clip gives 9.
template <typename T>
inline uint32_t OutCode(const CRect& clip, T x, T y)
{
    uint32_t code = 0;
    if (y < T(clip.top))
        code |= 1;
    if (x >= T(clip.right))
        code |= 2;
    if (y >= T(clip.bottom))
        code |= 4;
    if (x < T(clip.left))
        code |= 8;
    return code;
}

// Moves the end point (x, y) with the outside code onto the first edge crossing, towards the
// other end point (ox, oy), that lies inside; the left edge is taken without a test.
template <typename T>
void MoveToCrossing(const CRect& clip, uint32_t code, T& x, T& y, T ox, T oy)
{
    typedef CLineCoord<T> Coord;
    // The segment is treated as y = m * x + b. Vertical and horizontal segments must not come
    // here, since x - ox and m are both divisors; MoveEndPoint handles them itself.
    const float m = (float(y) - float(oy)) / (float(x) - float(ox));
    const float b = float(y) - m * float(x);
    // With a clip of (0, 0, 100, 100), the point (-50, -20) and the other end at (50, 80), m is 1,
    // b is 30 and the code is 9. The top crossing at x = -30 is outside, so the left branch
    // settles on (0, 30).
    if (code & 1) {
        const T cy = T(clip.top);
        const T cx = Coord::FromFloat((float(cy) - b) / m);
        if (IsInside(clip, cx, cy)) {
            x = cx;
            y = cy;
            return;
        }
    }
    if (code & 2) {
        const T cx = Coord::LastInside(clip.right);
        const T cy = Coord::FromFloat(m * float(cx) + b);
        if (IsInside(clip, cx, cy)) {
            x = cx;
            y = cy;
            return;
        }
    }
    if (code & 4) {
        const T cy = Coord::LastInside(clip.bottom);
        const T cx = Coord::FromFloat((float(cy) - b) / m);
        if (IsInside(clip, cx, cy)) {
            x = cx;
            y = cy;
            return;
        }
    }
    // The result may still be outside, and a point for which no branch fits stays unmoved;
    // ClipLineSegment tests both ends again and rejects such a segment.
    if (code & 8) {
        const T cx = T(clip.left);
        y = Coord::FromFloat(m * float(cx) + b);
        x = cx;
    }
}

// Needs a point that is outside and shares no outside bit with the other end. A vertical segment
// then has its x within the clip, so only top or bottom can be crossed; a horizontal one likewise
// meets only left or right.
template <typename T>
void MoveEndPoint(const CRect& clip, uint32_t code, T& x, T& y, T ox, T oy)
{
    typedef CLineCoord<T> Coord;
    if (x == ox)
        y = y < T(clip.top) ? T(clip.top) : Coord::LastInside(clip.bottom);
    else if (y == oy)
        x = x < T(clip.left) ? T(clip.left) : Coord::LastInside(clip.right);
    else
        MoveToCrossing(clip, code, x, y, ox, oy);
}

template <typename T>
int ClipLineSegment(const CRect& clip, T& x0, T& y0, T& x1, T& y1)
{
    if (IsInside(clip, x0, y0) && IsInside(clip, x1, y1))
        return 1;
    const uint32_t code0 = OutCode(clip, x0, y0);
    const uint32_t code1 = OutCode(clip, x1, y1);
    // A shared bit puts both ends beyond the same edge. This also removes a single outside point
    // given as both ends, which MoveEndPoint would take for a vertical segment.
    if (code0 & code1)
        return 0;
    // Both end points are worked out against the other as the caller gave it.
    T nx0 = x0, ny0 = y0, nx1 = x1, ny1 = y1;
    if (code0)
        MoveEndPoint(clip, code0, nx0, ny0, x1, y1);
    if (code1)
        MoveEndPoint(clip, code1, nx1, ny1, x0, y0);
    // Ends beyond different edges can still pass a corner of the clip by. The caller's coordinates
    // are left untouched in that case.
    if (!IsInside(clip, nx0, ny0) || !IsInside(clip, nx1, ny1))
        return 0;
    x0 = nx0;
    y0 = ny0;
    x1 = nx1;
    y1 = ny1;
    return 1;
}

} // namespace

int CFrameInterface::ClipLine(const CRect& clip, int& x0, int& y0, int& x1, int& y1) const
{
    return ClipLineSegment<int>(clip, x0, y0, x1, y1);
}

int CFrameInterface::ClipLineF(const CRect& clip, float& x0, float& y0, float& x1, float& y1) const
{
    return ClipLineSegment<float>(clip, x0, y0, x1, y1);
}

// ---------------------------------------------------------------------------------------------
// Blitting a frame at a point
// ---------------------------------------------------------------------------------------------

int CFrameInterface::BlitAt(CFrameInterface* source, int x, int y, CBlitType* blitType)
{
    CRect sourceRect;
    // The bounds are relative to the source's hot spot, so shifting them by (x, y) puts the hot
    // spot there. Bounds (-8, -8, 8, 8) at (100, 50) give (92, 42, 108, 58).
    source->GetBounds(sourceRect);
    CRect destinationRect;
    if (!SMoveRect(sourceRect, x, y, destinationRect))
        return 0;
    return Blit(source, sourceRect, destinationRect, blitType);
}

int CFrameInterface::BlitAtClipped(CFrameInterface* source, int x, int y, const CRect& clip, CBlitType* blitType)
{
    CRect sourceRect;
    source->GetBounds(sourceRect);
    CRect destinationRect;
    if (!SMoveRect(sourceRect, x, y, destinationRect) || !ClipBlitRects(clip, sourceRect, destinationRect))
        return 0;
    return Blit(source, sourceRect, destinationRect, blitType);
}

// Blit rewrites sourceRect in place, so the caller's rectangle can come back clipped; pass a copy
// to keep it.
int CFrameInterface::BlitRectAt(CFrameInterface* source, CRect& sourceRect, int x, int y, CBlitType* blitType)
{
    CRect destinationRect;
    if (!SMoveRect(sourceRect, x, y, destinationRect))
        return 0;
    return Blit(source, sourceRect, destinationRect, blitType);
}

// ---------------------------------------------------------------------------------------------
// Rectangles, outlines and bevels
// ---------------------------------------------------------------------------------------------

void CFrameInterface::ClearRectLTRB(int left, int top, int right, int bottom)
{
    CRect rect;
    rect.Set(left, top, right, bottom);
    ClearRect(rect);
}

void CFrameInterface::FillRectLTRB(int left, int top, int right, int bottom, const CPixelColor& color)
{
    CRect rect;
    rect.Set(left, top, right, bottom);
    FillRect(rect, color);
}

// Inverted coordinates are skipped, while left == right or top == bottom still reaches
// FillRectBlend. The result is 0 in either case.
int CFrameInterface::FillRectBlendLTRB(int left, int top, int right, int bottom, const CColorTable& remap)
{
    if (left <= right && top <= bottom) {
        CRect rect;
        rect.Set(left, top, right, bottom);
        FillRectBlend(rect, remap);
    }
    return 0;
}

void CFrameInterface::DrawRectOutline(const CRect& rect, const CPixelColor& color)
{
    DrawRectOutlineLTRB(rect.left, rect.top, rect.right, rect.bottom, color);
}

void CFrameInterface::DrawRectOutlineLTRB(int left, int top, int right, int bottom, const CPixelColor& color)
{
    // One pixel in from each edge, held within the 32-bit range at its ends.
    const auto step = [](int value, int by) {
        const int64_t moved = int64_t(value) + by;
        return moved > INT32_MAX ? INT32_MAX : moved < INT32_MIN ? INT32_MIN : int(moved);
    };
    // Each strip is one pixel thick: for (10, 20, 30, 40) they are row 20, row 39, column 10 and
    // column 29. The saturating step keeps extreme edges from wrapping round.
    FillRectLTRB(left, top, right, step(top, 1), color);
    FillRectLTRB(left, step(bottom, -1), right, bottom, color);
    FillRectLTRB(left, top, step(left, 1), bottom, color);
    FillRectLTRB(step(right, -1), top, right, bottom, color);
}

void CFrameInterface::DrawBevelRect(const CRect& rect, const CPixelColor& light, const CPixelColor& dark)
{
    // DrawLine draws both ends, so the excluded right and bottom edges are pulled in by 1. The
    // order of the calls decides the shared corners: the left line comes after the bottom one at
    // the bottom left, and the right line comes last at both right-hand corners.
    DrawLine(rect.left, rect.top, rect.right - 1, rect.top, light);
    DrawLine(rect.left, rect.bottom - 1, rect.right - 1, rect.bottom - 1, dark);
    DrawLine(rect.left, rect.top, rect.left, rect.bottom - 1, light);
    DrawLine(rect.right - 1, rect.top, rect.right - 1, rect.bottom - 1, dark);
}

void CFrameInterface::DrawLineF(const float first[2], const float second[2], const CPixelColor& color, float width)
{
    DrawAntiAliasedLine(first[0], first[1], second[0], second[1], color, width);
}

// ---------------------------------------------------------------------------------------------
// Gradients
// ---------------------------------------------------------------------------------------------

namespace {

// The colour ramp of n bands: band i is from + i * (to - from) / n, stepped in single precision
// and rounded half away from zero, so the last band stops one step short of the to colour.
class CGradientSteps
{
public:
    // bands is a divisor and must be above 0; both callers return early for an empty rectangle.
    CGradientSteps(const CPixelColor& from, const CPixelColor& to, int bands)
        : m_Red(from.m_Red), m_Green(from.m_Green), m_Blue(from.m_Blue),
          m_StepRed((float(to.m_Red) - float(from.m_Red)) / float(bands)),
          m_StepGreen((float(to.m_Green) - float(from.m_Green)) / float(bands)),
          m_StepBlue((float(to.m_Blue) - float(from.m_Blue)) / float(bands))
    {
    }

    // Returns the current band and then advances, so it is called once for each band, in order.
    // From 0 to 10 over 4 bands the step is 2.5 and the values are 0, 3, 5 and 8. Alpha is 255
    // whatever the two colours hold.
    CPixelColor Next()
    {
        const CPixelColor color(int(roundf(m_Red)), int(roundf(m_Green)), int(roundf(m_Blue)), 255);
        m_Red += m_StepRed;
        m_Green += m_StepGreen;
        m_Blue += m_StepBlue;
        return color;
    }

private:
    float   m_Red, m_Green, m_Blue;
    float   m_StepRed, m_StepGreen, m_StepBlue;
};

} // namespace

// The lines are horizontal, one band for each row, so the colour changes from top to bottom.
void CFrameInterface::DrawHorizontalGradient(const CRect& rect, const CPixelColor& from, const CPixelColor& to)
{
    const int bands = rect.bottom - rect.top;
    if (bands <= 0 || rect.right <= rect.left)
        return;
    CGradientSteps steps(from, to, bands);
    for (int y = rect.top; y < rect.bottom; ++y)
        DrawLine(rect.left, y, rect.right - 1, y, steps.Next());
}

// Here each column is a band, so the colour changes from left to right.
void CFrameInterface::DrawVerticalGradient(const CRect& rect, const CPixelColor& from, const CPixelColor& to)
{
    const int bands = rect.right - rect.left;
    if (bands <= 0 || rect.bottom <= rect.top)
        return;
    CGradientSteps steps(from, to, bands);
    for (int x = rect.left; x < rect.right; ++x)
        DrawLine(x, rect.top, x, rect.bottom - 1, steps.Next());
}

// ---------------------------------------------------------------------------------------------
// Frame outlines
// ---------------------------------------------------------------------------------------------

namespace {

const int kOutlineRows = 512;

struct COutlineRow
{
    int32_t m_First;        // first visible column; 999 while none was seen
    int32_t m_End;          // column after the last visible one; 0: the row is empty
};

COutlineRow* GetOutlineRows()
{
    static COutlineRow s_Rows[kOutlineRows];
    return s_Rows;
}

// Widens each row's entry by the visible runs of one run-length plane. The plane's leading size
// value bounds the walk, so a damaged plane cannot lead it astray.
void ScanOutlinePlane(const uint8_t* plane, const uint32_t* rowOffsets, int rows, int width, int bytesPerValue,
                      COutlineRow* table)
{
    if (!plane || !rowOffsets)
        return;
    // memcpy reads the size without needing the plane to be aligned. Row offsets count from the
    // start of the plane, size value included.
    uint32_t planeSize;
    memcpy(&planeSize, plane, 4);
    for (int row = 0; row < rows; ++row) {
        uint32_t at = rowOffsets[row];
        int column = 0, first = 0, end = 0;
        bool seen = false;
        while (column < width && at < planeSize) {
            // The high bit marks up to 127 skipped columns, with no data after it. Otherwise the
            // code covers up to 63 visible columns: with 0x40 set each has its own value, without
            // it one value serves the whole run. So 0x85 skips 5 columns, 0x43 covers 3 with 3
            // values, and 0x0A covers 10 with 1.
            const uint8_t code = plane[at++];
            const int count = code & (code & 0x80 ? 0x7F : 0x3F);
            if (code & 0x80) {
                // Only skips before the first visible run count. The codes 0x83, 0x44, 0x82, 0x05
                // give first 3 and end 14; the gap at columns 7 and 8 is ignored.
                if (!seen)
                    first += count;
            } else {
                at += (code & 0x40) ? uint32_t(count * bytesPerValue) : uint32_t(bytesPerValue);
                end = column + count;
                seen = true;
            }
            column += count;
        }
        if (seen) {
            if (first < table[row].m_First)
                table[row].m_First = first;
            if (end > table[row].m_End)
                table[row].m_End = end;
        }
    }
}

} // namespace

void CFrameInterface::DrawFrameOutline(CFrameInterface* source, int x, int y, const CPixelColor& color)
{
    // The offsets are minus the hot spot, so x and y now name the frame's top-left corner.
    x += source->GetXOffset();
    y += source->GetYOffset();
    const int width = source->GetWidth();
    const int height = source->GetHeight();
    const int rows = height < kOutlineRows ? height : kOutlineRows;
    COutlineRow* table = GetOutlineRows();
    for (int row = 0; row < rows; ++row)
        table[row] = COutlineRow{ 999, 0 };

    const uint32_t format = source->GetFormat();
    const uint32_t layout = format & 0x6;
    // With neither layout bit set the whole rectangle is framed, its right and bottom lines just
    // past the last column and row, and the row table is not consulted.
    if (layout == 0) {
        DrawLine(x, y, x + width, y, color);
        DrawLine(x + width, y, x + width, y + height, color);
        DrawLine(x + width, y + height, x, y + height, color);
        DrawLine(x, y + height, x, y, color);
        return;
    }
    const int bits = source->GetBitsPerPixel();
    const int bytesPerValue = bits == 16 ? 2 : bits == 24 ? 3 : bits == 32 ? 4 : 1;
    // With any other pairing of layout and depth the table stays empty and nothing is drawn.
    if (layout == 2 && bits == 8) {
        ScanOutlinePlane(source->GetPixels(), source->GetPlane0RowOffsets(), rows, width, bytesPerValue, table);
        ScanOutlinePlane(source->GetPlane4Pixels(), source->GetPlane4RowOffsets(), rows, width, bytesPerValue, table);
        ScanOutlinePlane(source->GetPlane3Pixels(), source->GetPlane3RowOffsets(), rows, width, bytesPerValue, table);
    } else if (layout == 4 && (bits == 16 || bits == 24)) {
        ScanOutlinePlane(source->GetPixels(), source->GetPlane0RowOffsets(), rows, width, bytesPerValue, table);
        ScanOutlinePlane(source->GetPlane4Pixels(), source->GetPlane4RowOffsets(), rows, width, bytesPerValue, table);
    }

    COutlineRow previous{ 999, 0 };
    for (int row = 0; row < rows; ++row) {
        const COutlineRow current = table[row];
        const int Y = y + row;
        if (current.m_End == 0) {
            if (previous.m_End != 0)
                DrawLine(x + previous.m_First, Y, x + previous.m_End, Y, color);
        } else if (previous.m_End == 0) {
            DrawLine(x + current.m_First, Y, x + current.m_End, Y, color);
        } else {
            // Joins the left sides of two neighbouring rows. Where the shape narrows, the line
            // lies on the current row; otherwise it lies on the row above and one pixel marks the
            // current row. Going from columns 3 to 10 to columns 5 to 12, the left side is joined
            // on Y from 3 to 5, and the right side on Y - 1 from 10 to 12, plus a pixel at 12 on
            // Y.
            if (previous.m_First < current.m_First) {
                DrawLine(x + previous.m_First, Y, x + current.m_First, Y, color);
            } else {
                DrawLine(x + previous.m_First, Y - 1, x + current.m_First, Y - 1, color);
                SetPixel(x + current.m_First, Y, color);
            }
            // m_End is already one past the last visible column, so the right side is drawn just
            // outside the shape.
            if (previous.m_End < current.m_End) {
                DrawLine(x + previous.m_End, Y - 1, x + current.m_End, Y - 1, color);
                SetPixel(x + current.m_End, Y, color);
            } else {
                DrawLine(x + previous.m_End, Y, x + current.m_End, Y, color);
            }
        }
        previous = current;
    }
}
