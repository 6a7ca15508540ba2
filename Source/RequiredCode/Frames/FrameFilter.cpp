// The filter chain: linking by id, the factory, applying a chain, and the default chain of
// loaded frames.
#include "FrameFilter.h"

#include "FilterChangeBitDepth.h"
#include "FilterRLEColor0.h"
#include "Frame.h"
#include "FrameFilters.h"

namespace {

// Keeps frame filters in a singly linked chain ordered by id and runs them over a frame in that
// order. The object a caller holds is the head: its own Apply does nothing, and the filters linked
// behind it belong to it and are deleted with it. AddFilter builds a filter from its id and hands
// it to InsertFilter, which finds its place. Some filters are set up from the target depth the
// chain has at that moment, so a depth filter has to be added before those that depend on it.
const char* const kSourcePlace = "Source/RequiredCode/FrameFilter";

} // namespace

// Gives null both for a null frame and for one whose class info is not that of CFrame, so callers
// can test the result alone.
CFrame* GetFilterFrame(CFrameInterface* frame)
{
    if (!frame || !frame->IsKindOf(CFrame::SGetClassInfo()))
        return nullptr;
    return static_cast<CFrame*>(frame);
}

CFrameFilter::CFrameFilter(int32_t id)
    : m_pNext(nullptr), m_Id(id), m_DefaultDepth(-1), m_Changed(0)
{
}

CFrameFilter::~CFrameFilter()
{
    ClearChain();
}

CFrameFilter* CFrameFilter::Clone()
{
    return new (kSourcePlace, __LINE__) CFrameFilter(FRAME_FILTER_HEAD);
}

bool CFrameFilter::Apply(CFrameInterface*, const CRect&)
{
    return true;
}

bool CFrameFilter::AddFilter(int32_t id)
{
    m_Changed = 0;
    // A duplicate id is refused, so adding a filter twice leaves the first one and its settings in
    // place.
    if (HasFilter(id) || id < FRAME_FILTER_CENTER_HOT_SPOT || id > FRAME_FILTER_LAST_FACTORY_ID)
        return false;
    CFrameFilter* filter = nullptr;
    switch (id) {
    case FRAME_FILTER_CENTER_HOT_SPOT:
        filter = new (kSourcePlace, __LINE__) CFilterCenterHotSpot;
        break;
    case FRAME_FILTER_REMOVE_DEAD_ALPHA:
        filter = new (kSourcePlace, __LINE__) CFilterRemoveDeadAlpha(5.0f / 255.0f);
        break;
    case FRAME_FILTER_BLACK_BIAS:
        // Alpha taken from brightness still holds colours blended against black.
        if (GetTargetDepth() != 8)
            AddFilter(FRAME_FILTER_REMOVE_BLACK_BLENDING);
        filter = new (kSourcePlace, __LINE__) CFilterBlackBias;
        break;
    case FRAME_FILTER_ZERO_ALPHA_ON_BLACK:
        filter = new (kSourcePlace, __LINE__) CFilterZeroAlphaOnBlack(15);
        break;
    case FRAME_FILTER_CROP_COLOR0:
        filter = new (kSourcePlace, __LINE__) CFilterCropColor0;
        break;
    case FRAME_FILTER_REMOVE_BLACK_BLENDING:
        filter = new (kSourcePlace, __LINE__) CFilterRemoveBlackBlending;
        break;
    case FRAME_FILTER_RLE:
        // The argument is fixed here from the current target depth; a depth filter added later
        // does not alter it.
        filter = new (kSourcePlace, __LINE__) CFilterRLEColor0(GetTargetDepth() == 8 ? 0 : 1);
        break;
    case FRAME_FILTER_RLE_TRANSLUCENT:
        filter = new (kSourcePlace, __LINE__) CFilterRLEColor0(1);
        break;
    case FRAME_FILTER_CREATE_BEST_PALETTE:
        filter = new (kSourcePlace, __LINE__) CFilterCreateBestPalette;
        break;
    case FRAME_FILTER_CHANGE_BIT_DEPTH:
        filter = new (kSourcePlace, __LINE__) CFilterChangeBitDepth(0, GetFrameBitDepth());
        break;
    case FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER:
        filter = new (kSourcePlace, __LINE__) CFilterChangeBitDepth(1, GetFrameBitDepth());
        break;
    default:
        return false;
    }
    if (!InsertFilter(filter)) {
        delete filter;
        return false;
    }
    return true;
}

// On true the chain owns the filter; on false the caller still does. The filter's own link is
// overwritten, so it must not have others behind it.
bool CFrameFilter::InsertFilter(CFrameFilter* filter)
{
    m_Changed = 0;
    if (!filter || HasFilter(filter->m_Id))
        return false;
    CFrameFilter* at = this;
    // Stops before the first larger id: with 2, 5 and 9 linked, a 7 goes between 5 and 9.
    while (at->m_pNext && at->m_pNext->m_Id <= filter->m_Id)
        at = at->m_pNext;
    filter->m_pNext = at->m_pNext;
    at->m_pNext = filter;
    return true;
}

bool CFrameFilter::RemoveFilter(int32_t id)
{
    m_Changed = 0;
    for (CFrameFilter* at = this; at->m_pNext; at = at->m_pNext) {
        CFrameFilter* filter = at->m_pNext;
        if (filter->m_Id != id)
            continue;
        at->m_pNext = filter->m_pNext;
        // The destructor clears whatever is still linked behind a filter, so without this the
        // delete would take the rest of the chain along.
        filter->m_pNext = nullptr;
        delete filter;
        return true;
    }
    return false;
}

CFrameFilter* CFrameFilter::FindFilter(int32_t id)
{
    for (CFrameFilter* filter = m_pNext; filter; filter = filter->m_pNext) {
        if (filter->m_Id == id)
            return filter;
    }
    return nullptr;
}

void CFrameFilter::ClearChain()
{
    m_Changed = 0;
    // Deleted one by one from the front, so a long chain does not recurse.
    while (CFrameFilter* filter = m_pNext) {
        m_pNext = filter->m_pNext;
        filter->m_pNext = nullptr;
        delete filter;
    }
}

// Adds clones to what the destination already holds; where an id is present there, its filter
// stays and the clone is dropped.
void CFrameFilter::CopyChain(CFrameFilter& destination)
{
    for (CFrameFilter* filter = m_pNext; filter; filter = filter->m_pNext) {
        CFrameFilter* clone = filter->Clone();
        if (!destination.InsertFilter(clone))
            delete clone;
    }
    // Copied last, since each InsertFilter call resets it.
    destination.m_Changed = m_Changed;
}

bool CFrameFilter::ApplyAll(CFrameInterface* frame)
{
    // Taken before any filter runs, so a later filter still receives the original size after an
    // earlier one has cropped the frame.
    CRect unfiltered;
    unfiltered.Set(0, 0, frame->GetWidth(), frame->GetHeight());
    bool result = true;
    // Apply stands left of the &&, so a failing filter does not stop those behind it; the failure
    // only shows in the result.
    for (CFrameFilter* filter = this; filter; filter = filter->m_pNext)
        result = filter->Apply(frame, unfiltered) && result;
    if (CFrame* target = GetFilterFrame(frame))
        target->ReallocatePlanes();
    return result;
}

int32_t CFrameFilter::GetTargetDepth()
{
    for (CFrameFilter* filter = m_pNext; filter; filter = filter->m_pNext) {
        if (filter->m_Id != FRAME_FILTER_CHANGE_BIT_DEPTH && filter->m_Id != FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER)
            continue;
        if (CFilterChangeBitDepth* depth = dynamic_cast<CFilterChangeBitDepth*>(filter))
            return int32_t(depth->GetTargetDepthSetting());
    }
    return GetDefaultDepth();
}

int32_t CFrameFilter::GetDefaultDepth()
{
    return m_DefaultDepth > 0 ? m_DefaultDepth : int32_t(GetFrameBitDepth());
}

// Every call empties and refills the one shared chain for the current frame depth, so changes a
// caller made to it are lost at the next call.
CFrameFilter& CFrame::SGetDefaultFilterChain()
{
    static CFrameFilter s_Chain;
    s_Chain.ClearChain();
    s_Chain.AddFilter(FRAME_FILTER_REMOVE_DEAD_ALPHA);
    s_Chain.AddFilter(FRAME_FILTER_CROP_COLOR0);
    s_Chain.AddFilter(FRAME_FILTER_REMOVE_BLACK_BLENDING);
    s_Chain.AddFilter(GetFrameBitDepth() == 8 ? FRAME_FILTER_CHANGE_BIT_DEPTH : FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER);
    s_Chain.AddFilter(FRAME_FILTER_RLE);
    return s_Chain;
}
