// The back buffer: drawing that records what it changed, the restore from the background, the
// underlay drawing into already changed areas and the copy of the changes to the screen.
#include "DirtyRectFrame.h"

#include "BlitType.h"
#include "TrackedAllocator.h"

#include <assert.h>
#include <math.h>
#include <stdlib.h>

#include <algorithm>

// No stored properties of its own.
IMPLEMENT_CLASS_INFO(CDirtyRectFrame, 0.0f)
{
}

namespace {

const char* const kSourcePlace = "Source/RequiredCode/Frames/DirtyRectFrame";

DirtyRectScreenFrameQuery       g_ScreenFrameQuery = nullptr;
DirtyRectScreenBrightnessQuery  g_ScreenBrightnessQuery = nullptr;

// A float pixel coordinate as an int; values out of range are held to a range no frame
// reaches, and NaN (a line nothing is drawn for) becomes 0.
int ToPixel(float value)
{
    const float limit = 1073741824.0f;
    if (!(value == value))
        return 0;
    return int(value < -limit ? -limit : value > limit ? limit : value);
}

// Visits the runs of the restore set's dirty cells whose cells lie in the cell range of area
// (both ends inclusive), each run no longer than the range's last column, and calls visit with
// each run's rectangle.
template <class TVisit>
void ForEachRunIn(const CDirtyRects& set, const CRect& area, TVisit visit)
{
    // Cells left of or above the grid read as clean: start the walk at the grid.
    const int32_t firstRow = area.top >> 5, lastRow = area.bottom >> 5;
    const int32_t firstColumn = area.left >> 5, lastColumn = area.right >> 5;
    if (!set.MayHaveDirtyCells() || lastRow < 0 || lastColumn < 0 || set.GetRows() == 0 || set.GetColumns() == 0)
        return;
    const uint32_t rowEnd = uint32_t(lastRow) < set.GetRows() ? uint32_t(lastRow) : set.GetRows() - 1;
    const uint32_t columnEnd = uint32_t(lastColumn) < set.GetColumns() ? uint32_t(lastColumn) : set.GetColumns() - 1;
    for (uint32_t row = firstRow > 0 ? uint32_t(firstRow) : 0; row <= rowEnd; ++row) {
        for (uint32_t column = firstColumn > 0 ? uint32_t(firstColumn) : 0; column <= columnEnd; ++column) {
            if (!set.GetCell(column, row))
                continue;
            CRect run;
            set.GetRowRun(column, row, uint32_t(lastColumn), run.left, run.top, run.right, run.bottom);
            visit(run);
        }
    }
}

// Every run of the set, row after row, each run as long as its cells line up.
template <class TVisit>
void ForEachRun(const CDirtyRects& set, TVisit visit)
{
    if (!set.MayHaveDirtyCells())
        return;
    for (uint32_t row = 0; row < set.GetRows(); ++row) {
        for (uint32_t column = 0; column < set.GetColumns(); ++column) {
            if (!set.GetCell(column, row))
                continue;
            CRect run;
            set.GetRowRun(column, row, set.GetColumns(), run.left, run.top, run.right, run.bottom);
            visit(run);
        }
    }
}

} // namespace

void SetDirtyRectScreenQueries(DirtyRectScreenFrameQuery frame, DirtyRectScreenBrightnessQuery brightness)
{
    g_ScreenFrameQuery = frame;
    g_ScreenBrightnessQuery = brightness;
}

DirtyRectScreenFrameQuery GetDirtyRectScreenFrameQuery()
{
    return g_ScreenFrameQuery;
}

DirtyRectScreenBrightnessQuery GetDirtyRectScreenBrightnessQuery()
{
    return g_ScreenBrightnessQuery;
}

// ---------------------------------------------------------------------------------------------
// Lifetime, size and buffers
// ---------------------------------------------------------------------------------------------

CDirtyRectFrame::CDirtyRectFrame()
    : m_ClearColor(0, 0, 0, 255), m_pBackground(nullptr), m_CurrentBuffer(0), m_BufferCount(0),
      m_pDrawnSets(nullptr), m_pPreviousSets(nullptr), m_pLastBrightness(nullptr), m_pBoundsOverride(nullptr),
      m_DirtyMode(DirtyModeNormal), m_pNotedFrame(nullptr), m_RestoreNoted(false), m_AreaKept(false),
      m_KeptThisPicture(false), m_PictureCopied(false), m_pPictureRestoreFrame(nullptr)
{
    SetBackBufferCount(3);
}

CDirtyRectFrame::~CDirtyRectFrame()
{
    DestructOwnProperties();
    FreeBufferSets();
}

void CDirtyRectFrame::FreeBufferSets()
{
    FreeAndClearPointer(m_pDrawnSets);
    FreeAndClearPointer(m_pPreviousSets);
    FreeAndClearPointer(m_pLastBrightness);
}

void CDirtyRectFrame::Create(uint32_t width, uint32_t height, uint32_t depth)
{
    CFrame::Create(width, height, depth);
    for (uint32_t i = 0; i < m_BufferCount; ++i) {
        m_pDrawnSets[i].Resize(GetWidth(), GetHeight());
        m_pPreviousSets[i].Resize(GetWidth(), GetHeight());
    }
    m_CopySet.Resize(GetWidth(), GetHeight());
    m_RestoreSet.Resize(GetWidth(), GetHeight());
    m_NotedSet.Resize(GetWidth(), GetHeight());
    m_RestoreNoted = false;     // new pixels, all of them dirty
    m_AreaKept = false;
    InvalidateAll();
}

void CDirtyRectFrame::SetBackBufferCount(uint32_t count)
{
    // Without a buffer there would be no current set to record into.
    m_BufferCount = count > 0 ? count : 1;
    m_CurrentBuffer = 0;
    FreeBufferSets();
    m_pDrawnSets = new (kSourcePlace, __LINE__) CDirtyRects[m_BufferCount];
    m_pPreviousSets = new (kSourcePlace, __LINE__) CDirtyRects[m_BufferCount];
    m_pLastBrightness = new (kSourcePlace, __LINE__) float[m_BufferCount];
    for (uint32_t i = 0; i < m_BufferCount; ++i) {
        m_pDrawnSets[i].Resize(GetWidth(), GetHeight());
        m_pPreviousSets[i].Resize(GetWidth(), GetHeight());
        m_pLastBrightness[i] = 1.0f;
    }
    m_CopySet.Resize(GetWidth(), GetHeight());
    m_RestoreSet.Resize(GetWidth(), GetHeight());
    m_NotedSet.Resize(GetWidth(), GetHeight());
    FlushNotedRestore();
    ReleaseKeptArea();
}

void CDirtyRectFrame::NextBuffer()
{
    if (++m_CurrentBuffer >= m_BufferCount)
        m_CurrentBuffer = 0;
}

const CDirtyRects& CDirtyRectFrame::GetDrawnSet(uint32_t buffer) const
{
    assert(buffer < m_BufferCount);
    return m_pDrawnSets[buffer];
}

const CDirtyRects& CDirtyRectFrame::GetPreviousSet(uint32_t buffer) const
{
    assert(buffer < m_BufferCount);
    return m_pPreviousSets[buffer];
}

// ---------------------------------------------------------------------------------------------
// Settings and records
// ---------------------------------------------------------------------------------------------

void CDirtyRectFrame::SetBackgroundFrame(CFrameInterface* frame)
{
    m_pBackground = frame;
    InvalidateAll();
}

void CDirtyRectFrame::SetClearColor(int red, int green, int blue, int alpha)
{
    m_ClearColor.SetRGBAValid(red, green, blue, alpha);
}

void CDirtyRectFrame::RecordCurrent(const CRect& rect)
{
    GetCurrentDrawnSet().AddRect(rect);
    m_RestoreSet.AddRect(rect);
}

void CDirtyRectFrame::RecordAll(const CRect& rect)
{
    for (uint32_t i = 0; i < m_BufferCount; ++i)
        m_pDrawnSets[i].AddRect(rect);
}

void CDirtyRectFrame::RecordForMode(const CRect& rect)
{
    switch (m_DirtyMode) {
    case DirtyModeNormal:       RecordCurrent(rect); break;
    case DirtyModePersistent:   RecordAll(rect); break;
    case DirtyModeMarkOnly:     m_RestoreSet.AddRect(rect); break;
    default:                    break;
    }
}

void CDirtyRectFrame::AddDirtyRect(const CRect& rect)
{
    TouchKeptArea(rect, false);
    RecordAll(rect);
    m_RestoreSet.AddRect(rect);
}

void CDirtyRectFrame::InvalidateRect(const CRect& rect)
{
    AddDirtyRect(rect);
}

void CDirtyRectFrame::AddDirtyRectToCurrent(const CRect& rect)
{
    TouchKeptArea(rect, false);
    RecordCurrent(rect);
}

void CDirtyRectFrame::RecordForScreenOnly(const CRect& rect)
{
    GetCurrentDrawnSet().AddRect(rect);
}

void CDirtyRectFrame::InvalidateAll()
{
    ReleaseKeptArea();
    for (uint32_t i = 0; i < m_BufferCount; ++i)
        m_pDrawnSets[i].MarkAll();
    m_RestoreSet.MarkAll();
}

void CDirtyRectFrame::ClearCurrentBufferSets()
{
    GetCurrentDrawnSet().Clear();
    m_pPreviousSets[m_CurrentBuffer].Clear();
}

// ---------------------------------------------------------------------------------------------
// The picture cycle
// ---------------------------------------------------------------------------------------------

void CDirtyRectFrame::RestoreRect(const CRect& rect, CFrameInterface* frame)
{
    TouchKeptArea(rect, true);
    if (!frame) {
        if (m_ClearColor.m_Alpha == 0)
            CFrame::ClearRect(rect);
        else
            CFrame::FillRect(rect, m_ClearColor);
        return;
    }
    CRect bounds;
    GetBounds(bounds);
    // The frame is read at the back buffer's own coordinates, so a smaller one gives only what
    // it has.
    CRect frameBounds;
    frameBounds.Set(0, 0, frame->GetWidth(), frame->GetHeight());
    CBlitType* normal = GetNormalBlitType();
    CRect source = rect, destination = rect;
    if (normal && ClipBlitRects(bounds, source, destination) && ClipBlitRects(frameBounds, source, destination))
        CFrame::BlitUnclipped(frame, source, destination, normal);
}

void CDirtyRectFrame::RestoreRuns(const CDirtyRects& set, CFrameInterface* frame)
{
    ForEachRun(set, [&](const CRect& run) { RestoreRect(run, frame); });
}

void CDirtyRectFrame::RestoreDirtyAreas()
{
    FlushNotedRestore();
    StartPicture(m_pBackground);
    RestoreRuns(m_RestoreSet, m_pBackground);
}

void CDirtyRectFrame::FlushNotedRestore()
{
    if (!m_RestoreNoted)
        return;
    m_RestoreNoted = false;
    RestoreRuns(m_NotedSet, m_pNotedFrame);
}

void CDirtyRectFrame::BeginMarkedRestore(CFrameInterface* frame)
{
    FlushNotedRestore();
    StartPicture(frame);
    m_NotedSet.CopyFrom(m_RestoreSet);
    m_pNotedFrame = frame;
    m_RestoreNoted = true;
    m_RestoreSet.Clear();
    m_DirtyMode = DirtyModeMarkOnly;
}

void CDirtyRectFrame::EndMarkedRestore()
{
    m_DirtyMode = DirtyModeNormal;
    if (m_RestoreNoted && m_NotedSet.MayHaveDirtyCells() && m_RestoreSet.MayHaveDirtyCells()) {
        // A cell marked in both: the background will cover the new box, so only the parts of
        // the noted box outside it (up to four strips) are restored from the frame here.
        const int32_t cellWidth = m_NotedSet.GetCellWidth(), cellHeight = m_NotedSet.GetCellHeight();
        for (uint32_t row = 0; row < m_NotedSet.GetRows(); ++row)
            for (uint32_t column = 0; column < m_NotedSet.GetColumns(); ++column) {
                if (!m_NotedSet.GetCell(column, row) || !m_RestoreSet.GetCell(column, row))
                    continue;
                const CDirtyRects::CCell& noted = m_NotedSet.GetCellRecord(column, row);
                const CDirtyRects::CCell& marked = m_RestoreSet.GetCellRecord(column, row);
                const int32_t x = int32_t(column) * cellWidth, y = int32_t(row) * cellHeight;
                CRect old, cover;
                old.Set(x + noted.m_X0, y + noted.m_Y0, x + noted.m_X1, y + noted.m_Y1);
                cover.Set(x + marked.m_X0, y + marked.m_Y0, x + marked.m_X1, y + marked.m_Y1);
                CRect whole;
                whole.Set(x, y, x + cellWidth, y + cellHeight);
                m_NotedSet.ClearRect(whole);
                // Rows of the old box above and below the new one, then its columns left and
                // right of the new one on the rows they share.
                const int32_t top = std::max(old.top, std::min(cover.top, old.bottom));
                const int32_t bottom = std::min(old.bottom, std::max(cover.bottom, old.top));
                CRect strips[4];
                strips[0].Set(old.left, old.top, old.right, top);
                strips[1].Set(old.left, bottom, old.right, old.bottom);
                strips[2].Set(old.left, top, std::min(old.right, cover.left), bottom);
                strips[3].Set(std::max(old.left, cover.right), top, old.right, bottom);
                for (const CRect& strip : strips)
                    if (strip.left < strip.right && strip.top < strip.bottom)
                        RestoreRect(strip, m_pNotedFrame);
            }
    }
    FlushNotedRestore();
    RestoreRuns(m_RestoreSet, m_pBackground);
}

void CDirtyRectFrame::Clear()
{
    RestoreDirtyAreas();
    m_RestoreSet.Clear();
}

void CDirtyRectFrame::ClearAllAndMarkDirty(CFrameInterface* frame)
{
    CFrameInterface* background = m_pBackground;
    m_pBackground = frame;
    Clear();
    m_pBackground = background;
    m_DirtyMode = DirtyModeMarkOnly;
}

void CDirtyRectFrame::EndFullRedraw()
{
    m_DirtyMode = DirtyModeNormal;
    RestoreDirtyAreas();
}

void CDirtyRectFrame::CopyDirtyToScreen(CFrameInterface* target, CBlitType* blitType)
{
    FlushNotedRestore();
    // Not kept in this picture: what lies under it shows from this picture on.
    if (m_AreaKept && !m_KeptThisPicture)
        ReleaseKeptArea();
    m_KeptThisPicture = false;
    m_PictureCopied = true;
    CDirtyRects& drawn = GetCurrentDrawnSet();
    CDirtyRects& previous = m_pPreviousSets[m_CurrentBuffer];
    if (g_ScreenFrameQuery && g_ScreenBrightnessQuery && target && target == g_ScreenFrameQuery()) {
        // A new brightness or fade level changes every pixel on the screen.
        const float brightness = g_ScreenBrightnessQuery();
        if (brightness != m_pLastBrightness[m_CurrentBuffer]) {
            drawn.MarkAll();
            m_pLastBrightness[m_CurrentBuffer] = brightness;
        }
    }
    m_CopySet.CopyFrom(drawn);
    m_CopySet.Merge(previous);
    if (target) {
        const int32_t width = target->GetWidth(), height = target->GetHeight();
        ForEachRun(m_CopySet, [&](const CRect& run) {
            CRect source = run;
            if (source.right > width)
                source.right = width;
            if (source.bottom > height)
                source.bottom = height;
            if (source.right <= source.left || source.bottom <= source.top)
                return;
            CRect destination = source;
            target->Blit(this, source, destination, blitType);
        });
    }
    previous.CopyFrom(drawn);
    drawn.Clear();
}

// ---------------------------------------------------------------------------------------------
// The kept area
// ---------------------------------------------------------------------------------------------

void CDirtyRectFrame::KeepArea(const CRect& area, const CRect& exempt)
{
    m_KeptArea = area;
    m_KeptExempt = exempt;
    m_AreaKept = area.left < area.right && area.top < area.bottom;
    m_KeptThisPicture = m_AreaKept;
}

bool CDirtyRectFrame::IsAreaKept(const CRect& area, const CRect& exempt) const
{
    return m_AreaKept && m_KeptArea == area && m_KeptExempt == exempt;
}

void CDirtyRectFrame::ReleaseKeptArea()
{
    if (!m_AreaKept)
        return;
    m_AreaKept = false;
    // The owner's pixels of this picture stay and are restored with the next one; older ones
    // give way now to what lies under them.
    if (m_KeptThisPicture)
        m_RestoreSet.AddRect(m_KeptArea);
    else
        RestoreRect(m_KeptArea, m_pPictureRestoreFrame ? m_pPictureRestoreFrame : m_pBackground);
    // Every buffer of the ring last got the area while it was kept.
    RecordAll(m_KeptArea);
}

void CDirtyRectFrame::TouchKeptArea(const CRect& rect, bool restoring)
{
    if (!m_AreaKept || !rect.Intersects(m_KeptArea))
        return;
    const bool exempt = rect.left >= m_KeptExempt.left && rect.top >= m_KeptExempt.top &&
                        rect.right <= m_KeptExempt.right && rect.bottom <= m_KeptExempt.bottom;
    if (exempt && (restoring || m_KeptThisPicture))
        return;
    ReleaseKeptArea();
}

void CDirtyRectFrame::TouchKeptAreaForBlitX(const CBlitXParams& params)
{
    if (!m_AreaKept || !params.m_Source)
        return;
    // No pixel of the picture lies farther from the point its origin lands on than the sum of
    // the distances across and down (at any turn), times the larger scale; the smoothing and the
    // hot spots add a few pixels.
    CFrameInterface* source = params.m_Source;
    const float across = float(source->GetWidth()) + fabsf(float(source->GetXOffset())) + fabsf(params.m_OriginX);
    const float down = float(source->GetHeight()) + fabsf(float(source->GetYOffset())) + fabsf(params.m_OriginY);
    const float scale = fabsf(params.m_ScaleX) > fabsf(params.m_ScaleY) ? fabsf(params.m_ScaleX) : fabsf(params.m_ScaleY);
    const float reach = (across + down) * scale + 4.0f + float(abs(GetXOffset()) + abs(GetYOffset()));
    const float limit = 1073741824.0f;
    if (!(fabsf(params.m_X) < limit && fabsf(params.m_Y) < limit && reach < limit)) {
        TouchKeptArea(m_KeptArea, false);
        return;
    }
    CRect reached;
    reached.Set(ToPixel(floorf(params.m_X - reach)), ToPixel(floorf(params.m_Y - reach)),
                ToPixel(ceilf(params.m_X + reach)) + 1, ToPixel(ceilf(params.m_Y + reach)) + 1);
    TouchKeptArea(reached, false);
}

void CDirtyRectFrame::StartPicture(CFrameInterface* restoreFrame)
{
    m_pPictureRestoreFrame = restoreFrame;
    // The last picture was not copied (the copy answers for a kept area its owner left).
    if (!m_PictureCopied && m_AreaKept && !m_KeptThisPicture)
        ReleaseKeptArea();
    m_KeptThisPicture = false;
    m_PictureCopied = false;
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

int CDirtyRectFrame::UnderlayBlit(CFrameInterface* source, const CRect& sourceRect, const CRect& destinationRect,
                                  CBlitType* blitType)
{
    int result = 0;
    ForEachRunIn(m_RestoreSet, destinationRect, [&](const CRect& run) {
        CRect from = sourceRect, to = destinationRect;
        if (ClipBlitRects(run, from, to)) {
            TouchKeptArea(to, false);
            result = CFrame::BlitUnclipped(source, from, to, blitType);
        }
    });
    return result;
}

void CDirtyRectFrame::UnderlayFill(const CRect& rect, const CPixelColor& color)
{
    // Clipped first: a fill reaching left of or above the frame still fills the dirty cells it
    // overlaps.
    CRect area = rect, bounds;
    GetBounds(bounds);
    if (!ClipRect(bounds, area) || area.right <= area.left || area.bottom <= area.top)
        return;
    ForEachRunIn(m_RestoreSet, area, [&](const CRect& run) {
        CRect from = area, to = area;
        if (ClipBlitRects(run, from, to)) {
            TouchKeptArea(to, false);
            CFrame::FillRect(to, color);
        }
    });
}

int CDirtyRectFrame::BlitUnclipped(CFrameInterface* source, const CRect& sourceRect, const CRect& destinationRect,
                                   CBlitType* blitType)
{
    switch (m_DirtyMode) {
    case DirtyModeUnderlay:
        FlushNotedRestore();
        return UnderlayBlit(source, sourceRect, destinationRect, blitType);
    case DirtyModeMarkOnly:
        TouchKeptArea(destinationRect, false);
        m_RestoreSet.AddRect(destinationRect);
        return 0;
    default: {
        FlushNotedRestore();
        TouchKeptArea(destinationRect, false);
        const int result = CFrame::BlitUnclipped(source, sourceRect, destinationRect, blitType);
        RecordForMode(destinationRect);
        return result;
    }
    }
}

void CDirtyRectFrame::FillRect(const CRect& rect, const CPixelColor& color)
{
    switch (m_DirtyMode) {
    case DirtyModeUnderlay:
        FlushNotedRestore();
        UnderlayFill(rect, color);
        return;
    case DirtyModeMarkOnly:
        TouchKeptArea(rect, false);
        m_RestoreSet.AddRect(rect);
        return;
    default:
        FlushNotedRestore();
        TouchKeptArea(rect, false);
        CFrame::FillRect(rect, color);
        RecordForMode(rect);
        return;
    }
}

int CDirtyRectFrame::BlitX(CBlitXParams& params)
{
    if (m_DirtyMode == DirtyModeUnderlay)
        return 0;
    // The caller's record is left as it was, the covered area included.
    CBlitXParams copy = params;
    if (m_DirtyMode == DirtyModeMarkOnly) {
        copy.m_Draw = 0;
    } else {
        FlushNotedRestore();
        TouchKeptAreaForBlitX(copy);
    }
    const int result = CFrame::BlitX(copy);
    // A mark changes no pixel: the covered box is known only now, in time.
    if (m_DirtyMode == DirtyModeMarkOnly)
        TouchKeptArea(copy.m_DestRect, false);
    RecordForMode(copy.m_DestRect);
    return result;
}

int CDirtyRectFrame::RenderShape2D(CShape2D& shape, CBlitXParams& params)
{
    if (m_DirtyMode == DirtyModeUnderlay)
        return 0;
    FlushNotedRestore();
    // Its reach is known only once drawn.
    ReleaseKeptArea();
    const int result = CFrame::RenderShape2D(shape, params);
    if (result && (m_DirtyMode == DirtyModeNormal || m_DirtyMode == DirtyModePersistent))
        RecordForMode(params.m_DestRect);
    return result;
}

uint8_t* CDirtyRectFrame::GetPixelsForWrite(const CRect& area)
{
    FlushNotedRestore();
    TouchKeptArea(area, false);
    switch (m_DirtyMode) {
    case DirtyModeNormal:       RecordCurrent(area); break;
    case DirtyModePersistent:   RecordAll(area); break;
    case DirtyModeRestoreOnly:  m_RestoreSet.AddRect(area); break;
    default:                    break;
    }
    return GetPixels();
}

void CDirtyRectFrame::GetBounds(CRect& bounds)
{
    if (m_pBoundsOverride)
        bounds = *m_pBoundsOverride;
    else
        CFrame::GetBounds(bounds);
}

void CDirtyRectFrame::Fill(const CPixelColor& color)
{
    FlushNotedRestore();
    ReleaseKeptArea();
    GetCurrentDrawnSet().MarkAll();
    m_RestoreSet.MarkAll();
    CFrame::Fill(color);
}

void CDirtyRectFrame::DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color)
{
    CRect rect;
    rect.Set(x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, (x0 > x1 ? x0 : x1) + 1, (y0 > y1 ? y0 : y1) + 1);
    FlushNotedRestore();
    TouchKeptArea(rect, false);
    RecordCurrent(rect);
    CFrame::DrawLine(x0, y0, x1, y1, color);
}

void CDirtyRectFrame::DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                          float width)
{
    // The two-pixel line reaches a pixel beyond each end; wide lines on 32-bit frames are
    // recorded again by the shape they become.
    CRect rect;
    rect.Set(ToPixel(floorf(x1 < x0 ? x1 : x0)) - 1, ToPixel(floorf(y1 < y0 ? y1 : y0)) - 1,
             ToPixel(ceilf((x1 > x0 ? x1 : x0) + 1.0f)) + 1, ToPixel(ceilf((y1 > y0 ? y1 : y0) + 1.0f)) + 1);
    FlushNotedRestore();
    TouchKeptArea(rect, false);
    RecordCurrent(rect);
    CFrame::DrawAntiAliasedLine(x0, y0, x1, y1, color, width);
}

void CDirtyRectFrame::SetPixel(int x, int y, const CPixelColor& color)
{
    CRect rect;
    rect.Set(x, y, x + 1, y + 1);
    FlushNotedRestore();
    TouchKeptArea(rect, false);
    RecordCurrent(rect);
    CFrame::SetPixel(x, y, color);
}

void CDirtyRectFrame::FillRectBlend(const CRect& rect, const CColorTable& remap)
{
    FlushNotedRestore();
    TouchKeptArea(rect, false);
    RecordCurrent(rect);
    CFrame::FillRectBlend(rect, remap);
}

void CDirtyRectFrame::ClearRectAndRecord(const CRect& rect)
{
    FlushNotedRestore();
    TouchKeptArea(rect, false);
    RecordCurrent(rect);
    CFrame::ClearRect(rect);
}
