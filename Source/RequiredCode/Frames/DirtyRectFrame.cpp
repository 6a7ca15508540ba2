// The back buffer: drawing that records what it changed, the restore from the background, the
// underlay drawing into already changed areas and the copy of the changes to the screen.
#include "DirtyRectFrame.h"

#include "BlitType.h"
#include "TrackedAllocator.h"

#include <assert.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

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

// The parts of rect outside every one of the rects, disjoint, into pieces: for each rect it
// reaches, the rows above and below it, then the columns left and right of it on the rows they
// share. False when there would be more than capacity pieces at any step (pieces and scratch hold
// as many).
bool CutRect(const CRect& rect, const CRect* rects, uint32_t rectCount, CRect* pieces, CRect* scratch,
             uint32_t capacity, uint32_t& count)
{
    CRect* from = pieces;
    CRect* to = scratch;
    count = 0;
    if (rect.left < rect.right && rect.top < rect.bottom) {
        if (capacity == 0)
            return false;
        from[count++] = rect;
    }
    for (uint32_t i = 0; i < rectCount && count; ++i) {
        const CRect& cut = rects[i];
        if (!cut.Intersects(rect))
            continue;
        uint32_t kept = 0;
        for (uint32_t j = 0; j < count; ++j) {
            const CRect& piece = from[j];
            CRect parts[4];
            uint32_t partCount = 0;
            if (!piece.Intersects(cut)) {
                parts[partCount++] = piece;
            } else {
                const int32_t top = std::max(piece.top, cut.top), bottom = std::min(piece.bottom, cut.bottom);
                parts[0].Set(piece.left, piece.top, piece.right, top);
                parts[1].Set(piece.left, bottom, piece.right, piece.bottom);
                parts[2].Set(piece.left, top, cut.left, bottom);
                parts[3].Set(cut.right, top, piece.right, bottom);
                for (const CRect& part : parts)
                    if (part.left < part.right && part.top < part.bottom)
                        parts[partCount++] = part;
            }
            for (uint32_t k = 0; k < partCount; ++k) {
                if (kept == capacity)
                    return false;
                to[kept++] = parts[k];
            }
        }
        std::swap(from, to);
        count = kept;
    }
    if (from != pieces)
        std::copy(from, from + count, pieces);
    return true;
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
      m_DirtyMode(DirtyModeNormal), m_pNotedFrame(nullptr), m_RestoreNoted(false), m_PictureCopied(false),
      m_pPictureRestoreFrame(nullptr), m_CoverCount(0), m_LastingCount(0), m_pCoverSaved(nullptr), m_CoverSavedSize(0),
      m_KeepingCover(false)
{
    SetBackBufferCount(3);
}

CDirtyRectFrame::~CDirtyRectFrame()
{
    DestructOwnProperties();
    FreeBufferSets();
    FreeAndClearPointer(m_pCoverSaved);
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
    for (SKept& kept : m_Kept) {
        kept.m_Kept = false;
        kept.m_ReleasedCount = 0;
    }
    EndAllCover();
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
    EndAllCover();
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
    // What the lasting cover's pass will paint over needs no background first.
    CRect pieces[kPieceCapacity], scratch[kPieceCapacity];
    uint32_t count;
    if (m_LastingCount == 0 || !rect.Intersects(m_LastingBounds) ||
        !CutRect(rect, m_Cover, m_LastingCount, pieces, scratch, kPieceCapacity, count)) {
        RestorePixels(rect, frame);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        RestorePixels(pieces[i], frame);
}

void CDirtyRectFrame::RestorePixels(const CRect& rect, CFrameInterface* frame)
{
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
                // The old box outside the new one.
                CRect parts[4];
                const int count = old.SplitAround(cover, parts);
                for (int i = 0; i < count; ++i)
                    RestoreRect(parts[i], m_pNotedFrame);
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
    for (uint32_t slot = 0; slot < kKeptSlots; ++slot) {
        if (m_Kept[slot].m_Kept && !m_Kept[slot].m_ThisPicture)
            ReleaseKeptArea(slot);
        m_Kept[slot].m_ThisPicture = false;
    }
    m_PictureCopied = true;
    EndAllCover();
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

void CDirtyRectFrame::KeepArea(const CRect& area, const CRect& exempt, bool inParts, uint32_t slot)
{
    assert(slot < kKeptSlots);
    SKept& kept = m_Kept[slot];
    kept.m_Area = area;
    kept.m_Exempt = exempt;
    kept.m_Kept = area.left < area.right && area.top < area.bottom;
    kept.m_ThisPicture = kept.m_Kept;
    kept.m_InParts = inParts;
    kept.m_ReleasedCount = 0;
}

bool CDirtyRectFrame::IsAreaKept(const CRect& area, const CRect& exempt, uint32_t slot) const
{
    assert(slot < kKeptSlots);
    const SKept& kept = m_Kept[slot];
    return kept.m_Kept && kept.m_Area == area && kept.m_Exempt == exempt;
}

void CDirtyRectFrame::ReleaseKeptArea()
{
    for (uint32_t slot = 0; slot < kKeptSlots; ++slot)
        ReleaseKeptArea(slot);
}

void CDirtyRectFrame::ReleaseKeptArea(uint32_t slot)
{
    assert(slot < kKeptSlots);
    SKept& kept = m_Kept[slot];
    if (!kept.m_Kept)
        return;
    kept.m_Kept = false;
    // The owner's pixels of this picture stay and are restored with the next one; older ones
    // give way now to what lies under them.
    if (kept.m_ThisPicture)
        m_RestoreSet.AddRect(kept.m_Area);
    else
        RestoreKeptRest(kept, GetPictureRestoreFrame());
    // Every buffer of the ring last got the area while it was kept.
    RecordAll(kept.m_Area);
    kept.m_ReleasedCount = 0;
}

void CDirtyRectFrame::RestoreKeptRest(const SKept& kept, CFrameInterface* frame)
{
    const CRect& area = kept.m_Area;
    if (kept.m_ReleasedCount == 0) {
        RestorePixels(area, frame);
        return;
    }
    // Bands between the parts' top and bottom edges; in each, the spans between the parts that
    // cross it.
    int32_t edges[2 * kReleasedCapacity + 2];
    uint32_t edgeCount = 0;
    edges[edgeCount++] = area.top;
    edges[edgeCount++] = area.bottom;
    for (uint32_t i = 0; i < kept.m_ReleasedCount; ++i) {
        edges[edgeCount++] = kept.m_Released[i].top;
        edges[edgeCount++] = kept.m_Released[i].bottom;
    }
    std::sort(edges, edges + edgeCount);
    for (uint32_t e = 0; e + 1 < edgeCount; ++e) {
        const int32_t top = edges[e], bottom = edges[e + 1];
        if (top >= bottom || top < area.top || bottom > area.bottom)
            continue;
        CRect crossing[kReleasedCapacity];
        uint32_t crossingCount = 0;
        for (uint32_t i = 0; i < kept.m_ReleasedCount; ++i)
            if (kept.m_Released[i].top <= top && kept.m_Released[i].bottom >= bottom)
                crossing[crossingCount++] = kept.m_Released[i];
        std::sort(crossing, crossing + crossingCount,
                  [](const CRect& a, const CRect& b) { return a.left < b.left; });
        int32_t x = area.left;
        for (uint32_t i = 0; i <= crossingCount; ++i) {
            const int32_t end = i < crossingCount ? crossing[i].left : area.right;
            if (x < end) {
                CRect span;
                span.Set(x, top, end, bottom);
                RestorePixels(span, frame);
            }
            if (i < crossingCount)
                x = std::max(x, crossing[i].right);
        }
    }
}

void CDirtyRectFrame::TouchKeptArea(const CRect& rect, bool restoring)
{
    for (uint32_t slot = 0; slot < kKeptSlots; ++slot)
        if (m_Kept[slot].m_Kept && rect.Intersects(m_Kept[slot].m_Area))
            TouchKeptSlot(slot, rect, restoring);
}

void CDirtyRectFrame::TouchKeptSlot(uint32_t slot, const CRect& rect, bool restoring)
{
    SKept& kept = m_Kept[slot];
    const bool exempt = rect.left >= kept.m_Exempt.left && rect.top >= kept.m_Exempt.top &&
                        rect.right <= kept.m_Exempt.right && rect.bottom <= kept.m_Exempt.bottom;
    if (exempt && (restoring || kept.m_ThisPicture))
        return;
    if (!kept.m_InParts) {
        ReleaseKeptArea(slot);
        return;
    }
    CRect part = rect;
    part.Intersect(kept.m_Area);
    if (kept.m_ThisPicture) {
        // The owner's pixels of this picture stay; the part is restored with the next one, and
        // released then.
        m_RestoreSet.AddRect(part);
        RecordAll(part);
        return;
    }
    CRect pieces[kReleasedCapacity], scratch[kReleasedCapacity];
    uint32_t count;
    if (!CutRect(part, kept.m_Released, kept.m_ReleasedCount, pieces, scratch, kReleasedCapacity, count) ||
        count > kReleasedCapacity - kept.m_ReleasedCount) {
        ReleaseKeptArea(slot);
        return;
    }
    // What lies under the owner's drawing comes back in the new parts alone, and every buffer of
    // the ring gets them.
    CFrameInterface* frame = GetPictureRestoreFrame();
    for (uint32_t i = 0; i < count; ++i) {
        kept.m_Released[kept.m_ReleasedCount++] = pieces[i];
        RestorePixels(pieces[i], frame);
        RecordAll(pieces[i]);
    }
}

void CDirtyRectFrame::TouchKeptAreaForBlitX(const CBlitXParams& params)
{
    bool anyKept = false;
    for (const SKept& kept : m_Kept)
        anyKept = anyKept || kept.m_Kept;
    if (!anyKept || !params.m_Source)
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
        for (uint32_t slot = 0; slot < kKeptSlots; ++slot)
            if (m_Kept[slot].m_Kept)
                TouchKeptSlot(slot, m_Kept[slot].m_Area, false);
        return;
    }
    CRect reached;
    reached.Set(ToPixel(floorf(params.m_X - reach)), ToPixel(floorf(params.m_Y - reach)),
                ToPixel(ceilf(params.m_X + reach)) + 1, ToPixel(ceilf(params.m_Y + reach)) + 1);
    bool near = false;
    for (const SKept& kept : m_Kept)
        near = near || (kept.m_Kept && reached.Intersects(kept.m_Area));
    if (!near)
        return;
    // Near the area: the box the drawing will cover, found without drawing as a mark finds it,
    // so that a picture beside the area (a fish swimming by its edge) leaves it kept. A picture
    // that draws nothing leaves the box empty.
    CBlitXParams probe = params;
    probe.m_Draw = 0;
    probe.m_DestRect.Set(0, 0, 0, 0);
    CFrame::BlitX(probe);
    TouchKeptArea(probe.m_DestRect, false);
}

void CDirtyRectFrame::StartPicture(CFrameInterface* restoreFrame)
{
    m_pPictureRestoreFrame = restoreFrame;
    // The last picture was not copied (the copy answers for a kept area its owner left).
    for (uint32_t slot = 0; slot < kKeptSlots; ++slot) {
        if (!m_PictureCopied && m_Kept[slot].m_Kept && !m_Kept[slot].m_ThisPicture)
            ReleaseKeptArea(slot);
        m_Kept[slot].m_ThisPicture = false;
    }
    m_PictureCopied = false;
}

// ---------------------------------------------------------------------------------------------
// The cover
// ---------------------------------------------------------------------------------------------

void CDirtyRectFrame::AppendCover(const CRect* rects, uint32_t count)
{
    for (uint32_t i = 0; i < count && m_CoverCount < kCoverCapacity; ++i) {
        const CRect& rect = rects[i];
        if (rect.left >= rect.right || rect.top >= rect.bottom)
            continue;
        if (m_CoverCount == 0)
            m_CoverBounds = rect;
        else
            m_CoverBounds.Union(rect);
        m_Cover[m_CoverCount++] = rect;
    }
}

void CDirtyRectFrame::SetCover(const CRect* rects, uint32_t count)
{
    EndCover();
    AppendCover(rects, count);
}

void CDirtyRectFrame::EndCover()
{
    m_CoverCount = m_LastingCount;
    m_CoverBounds = m_LastingBounds;
}

void CDirtyRectFrame::SetLastingCover(const CRect* rects, uint32_t count)
{
    EndAllCover();
    AppendCover(rects, count);
    m_LastingCount = m_CoverCount;
    m_LastingBounds = m_CoverBounds;
}

void CDirtyRectFrame::EndAllCover()
{
    m_CoverCount = 0;
    m_LastingCount = 0;
    m_CoverBounds.Set(0, 0, 0, 0);
    m_LastingBounds.Set(0, 0, 0, 0);
}

bool CDirtyRectFrame::IsCovered(int32_t x, int32_t y) const
{
    for (uint32_t i = 0; i < m_CoverCount; ++i)
        if (x >= m_Cover[i].left && x < m_Cover[i].right && y >= m_Cover[i].top && y < m_Cover[i].bottom)
            return true;
    return false;
}

bool CDirtyRectFrame::CutByCover(const CRect& rect, CRect* pieces, uint32_t& count) const
{
    CRect scratch[kPieceCapacity];
    return CutRect(rect, m_Cover, m_CoverCount, pieces, scratch, kPieceCapacity, count);
}

void CDirtyRectFrame::RecordOutsideCover(const CRect& rect, bool current)
{
    const auto record = [&](const CRect& part) {
        if (current)
            RecordCurrent(part);
        else
            RecordForMode(part);
    };
    CRect pieces[kPieceCapacity];
    uint32_t count;
    if (!ReachesCover(rect) || !CutByCover(rect, pieces, count)) {
        record(rect);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        record(pieces[i]);
}

template <class TDraw>
void CDirtyRectFrame::DrawKeepingCover(const CRect& reach, TDraw draw)
{
    uint8_t* pixels = GetPixels();
    const uint32_t* rowOffsets = GetPlane0RowOffsets();
    const int bytesPerPixel = GetBytesPerPixel();
    // A call drawn by another (a transformed blit's plain blit, a line's pixels) is kept by the
    // outer one, which owns the saved pixels.
    if (m_KeepingCover || !ReachesCover(reach) || !pixels || !rowOffsets || bytesPerPixel <= 0) {
        draw();
        return;
    }
    // Wholly under the cover: nothing it would draw is kept.
    CRect pieces[kPieceCapacity];
    uint32_t pieceCount;
    if (CutByCover(reach, pieces, pieceCount) && pieceCount == 0)
        return;
    CRect memory;
    memory.Set(GetXOffset(), GetYOffset(), GetXOffset() + GetWidth(), GetYOffset() + GetHeight());
    CRect kept[kCoverCapacity];
    uint32_t keptCount = 0;
    size_t bytes = 0;
    for (uint32_t i = 0; i < m_CoverCount; ++i) {
        CRect part = m_Cover[i];
        if (!ClipRect(reach, part) || !ClipRect(memory, part) || part.left >= part.right || part.top >= part.bottom)
            continue;
        kept[keptCount++] = part;
        bytes += size_t(part.right - part.left) * size_t(part.bottom - part.top) * size_t(bytesPerPixel);
    }
    if (bytes > m_CoverSavedSize) {
        FreeAndClearPointer(m_pCoverSaved);
        m_pCoverSaved = new (kSourcePlace, __LINE__) uint8_t[bytes];
        m_CoverSavedSize = bytes;
    }
    // Each part's rows, one after the other; put back in the same order (parts that overlap
    // saved the same bytes).
    const auto each = [&](bool save) {
        uint8_t* saved = m_pCoverSaved;
        for (uint32_t i = 0; i < keptCount; ++i) {
            const CRect& part = kept[i];
            const size_t rowBytes = size_t(part.right - part.left) * size_t(bytesPerPixel);
            for (int32_t y = part.top; y < part.bottom; ++y, saved += rowBytes) {
                uint8_t* row = pixels + (size_t(rowOffsets[y - memory.top]) + size_t(part.left - memory.left)) *
                                            size_t(bytesPerPixel);
                if (save)
                    memcpy(saved, row, rowBytes);
                else
                    memcpy(row, saved, rowBytes);
            }
        }
    };
    each(true);
    m_KeepingCover = true;
    draw();
    m_KeepingCover = false;
    each(false);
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
        RecordOutsideCover(destinationRect, false);
        return 0;
    default: {
        FlushNotedRestore();
        TouchKeptArea(destinationRect, false);
        if (ReachesCover(destinationRect))
            return CoveredBlit(source, sourceRect, destinationRect, blitType);
        const int result = CFrame::BlitUnclipped(source, sourceRect, destinationRect, blitType);
        RecordForMode(destinationRect);
        return result;
    }
    }
}

int CDirtyRectFrame::CoveredBlit(CFrameInterface* source, const CRect& sourceRect, const CRect& destinationRect,
                                 CBlitType* blitType)
{
    CRect pieces[kPieceCapacity];
    uint32_t count;
    const bool unscaled = sourceRect.right - sourceRect.left == destinationRect.right - destinationRect.left &&
                          sourceRect.bottom - sourceRect.top == destinationRect.bottom - destinationRect.top;
    if (!unscaled || !CutByCover(destinationRect, pieces, count)) {
        int result = blitType->GetBlitFunction(source, this) ? 1 : 0;
        DrawKeepingCover(destinationRect,
                         [&] { result = CFrame::BlitUnclipped(source, sourceRect, destinationRect, blitType); });
        RecordOutsideCover(destinationRect, false);
        return result;
    }
    // The pieces outside the cover, each the same pixels as the whole blit gives there, as the
    // underlay's pieces are.
    int result = blitType->GetBlitFunction(source, this) ? 1 : 0;
    for (uint32_t i = 0; i < count; ++i) {
        CRect from = sourceRect, to = destinationRect;
        if (!ClipBlitRects(pieces[i], from, to))
            continue;
        result = CFrame::BlitUnclipped(source, from, to, blitType);
        RecordForMode(to);
    }
    return result;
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
        RecordOutsideCover(rect, false);
        return;
    default: {
        FlushNotedRestore();
        TouchKeptArea(rect, false);
        CRect pieces[kPieceCapacity];
        uint32_t count;
        if (!ReachesCover(rect)) {
            CFrame::FillRect(rect, color);
            RecordForMode(rect);
        } else if (CutByCover(rect, pieces, count)) {
            for (uint32_t i = 0; i < count; ++i) {
                CFrame::FillRect(pieces[i], color);
                RecordForMode(pieces[i]);
            }
        } else {
            DrawKeepingCover(rect, [&] { CFrame::FillRect(rect, color); });
            RecordForMode(rect);
        }
        return;
    }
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
    int result = 0;
    bool covered = false;
    if (m_CoverCount && copy.m_Draw) {
        // The box it will draw in, found without drawing: the pixels of the cover in it are
        // kept.
        CBlitXParams probe = copy;
        probe.m_Draw = 0;
        const int probed = CFrame::BlitX(probe);
        covered = ReachesCover(probe.m_DestRect);
        if (covered) {
            // What the drawing gives, should the cover hold all of it and nothing be drawn.
            result = probed;
            copy.m_DestRect = probe.m_DestRect;
            DrawKeepingCover(probe.m_DestRect, [&] { result = CFrame::BlitX(copy); });
        }
    }
    if (!covered)
        result = CFrame::BlitX(copy);
    // A mark changes no pixel: the covered box is known only now, in time.
    if (m_DirtyMode == DirtyModeMarkOnly)
        TouchKeptArea(copy.m_DestRect, false);
    RecordOutsideCover(copy.m_DestRect, false);
    return result;
}

int CDirtyRectFrame::RenderShape2D(CShape2D& shape, CBlitXParams& params)
{
    if (m_DirtyMode == DirtyModeUnderlay)
        return 0;
    FlushNotedRestore();
    // Its reach is known only once drawn: it is drawn and recorded whole, cover or not (what
    // the cover's pass paints over is right whatever was drawn there, once recorded).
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
    RecordOutsideCover(rect, true);
    DrawKeepingCover(rect, [&] { CFrame::DrawLine(x0, y0, x1, y1, color); });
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
    RecordOutsideCover(rect, true);
    DrawKeepingCover(rect, [&] { CFrame::DrawAntiAliasedLine(x0, y0, x1, y1, color, width); });
}

void CDirtyRectFrame::SetPixel(int x, int y, const CPixelColor& color)
{
    CRect rect;
    rect.Set(x, y, x + 1, y + 1);
    FlushNotedRestore();
    TouchKeptArea(rect, false);
    RecordOutsideCover(rect, true);
    DrawKeepingCover(rect, [&] { CFrame::SetPixel(x, y, color); });
}

void CDirtyRectFrame::FillRectBlend(const CRect& rect, const CColorTable& remap)
{
    FlushNotedRestore();
    TouchKeptArea(rect, false);
    RecordOutsideCover(rect, true);
    DrawKeepingCover(rect, [&] { CFrame::FillRectBlend(rect, remap); });
}

void CDirtyRectFrame::ClearRectAndRecord(const CRect& rect)
{
    FlushNotedRestore();
    TouchKeptArea(rect, false);
    RecordOutsideCover(rect, true);
    DrawKeepingCover(rect, [&] { CFrame::ClearRect(rect); });
}
