// Frame filters change a frame in place after it was read or built: hot spot, alpha clean-up,
// cropping, run-length encoding, palettes, depth. They run in chains: a head that does nothing,
// then the filters in ascending order of id, so an id is also the filter's place in the work.
#pragma once

#include "MemoryPool.h"
#include "Rect.h"

#include <stdint.h>

class CFrame;
class CFrameInterface;

// The filter ids; the factory makes 2 to 12. 9 and 12 make filters that carry 8 and 11.
enum EFrameFilterId : int32_t
{
    FRAME_FILTER_HEAD                   = 0,
    FRAME_FILTER_SUBTRACT               = 1,
    FRAME_FILTER_CENTER_HOT_SPOT        = 2,
    FRAME_FILTER_REMOVE_DEAD_ALPHA      = 3,
    FRAME_FILTER_BLACK_BIAS             = 4,
    FRAME_FILTER_ZERO_ALPHA_ON_BLACK    = 5,
    FRAME_FILTER_CROP_COLOR0            = 6,
    FRAME_FILTER_REMOVE_BLACK_BLENDING  = 7,
    FRAME_FILTER_RLE                    = 8,
    FRAME_FILTER_RLE_TRANSLUCENT        = 9,    // factory only: a run-length filter in mode 1
    FRAME_FILTER_CREATE_BEST_PALETTE    = 10,
    FRAME_FILTER_CHANGE_BIT_DEPTH       = 11,
    FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER = 12,  // factory only: a dithering depth filter
    FRAME_FILTER_LAST_FACTORY_ID        = 12
};

// A filter, and the chain behind it. Every chain operation works on the filters behind the
// object it is called on; a chain head is a plain CFrameFilter with id 0. A filter owns the
// filters behind it. Main thread only.
class CFrameFilter : public CPooledClassBase
{
public:
    explicit                CFrameFilter(int32_t id = FRAME_FILTER_HEAD);
    virtual                 ~CFrameFilter();                // deletes the filters behind
                            CFrameFilter(const CFrameFilter&) = delete;
    CFrameFilter&           operator=(const CFrameFilter&) = delete;

    virtual CFrameFilter*   Clone();                        // unlinked, same settings; the caller owns it
    // Changes the frame in place; the bounds are (0, 0, width, height) measured before the first
    // filter of the chain ran. The head does nothing and answers true.
    virtual bool            Apply(CFrameInterface* frame, const CRect& unfilteredBounds);

    bool                    AddFilter(int32_t id);          // false: known already, or not a factory id
    bool                    InsertFilter(CFrameFilter* filter);     // on success the chain owns it
    bool                    RemoveFilter(int32_t id);       // deletes only that filter
    bool                    HasFilter(int32_t id)           { return FindFilter(id) != nullptr; }
    CFrameFilter*           FindFilter(int32_t id);
    void                    ClearChain();
    void                    CopyChain(CFrameFilter& destination);   // clones whose id is there already are dropped
    // This object's Apply and then every filter behind it, all of them even after a failure;
    // then a CFrame's planes go to allocations of their exact sizes. The AND of the answers.
    bool                    ApplyAll(CFrameInterface* frame);
    int32_t                 GetTargetDepth();               // of the depth filter behind, else the default
    int32_t                 GetDefaultDepth();              // the default depth above 0, else the frame bit depth
    void                    SetDefaultDepth(int32_t depth)  { m_DefaultDepth = depth; }

    int32_t                 GetId() const                   { return m_Id; }
    CFrameFilter*           GetNext() const                 { return m_pNext; }
    uint32_t                IsChanged() const               { return m_Changed; }
    void                    SetChanged()                    { m_Changed = 1; }

protected:
    CFrameFilter*           m_pNext;            // owned; null at the end of the chain
    int32_t                 m_Id;               // EFrameFilterId; never 9 or 12
    int32_t                 m_DefaultDepth;     // -1 when made; 0 or less: the frame bit depth
    uint32_t                m_Changed;          // set only by SetChanged; cleared by every chain edit
};

// The frame given to a filter as the CFrame every filter works on; null for other surfaces.
CFrame* GetFilterFrame(CFrameInterface* frame);
