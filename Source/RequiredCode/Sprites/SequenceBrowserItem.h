// The asset browser's and the sequence editor's picture of a sequence: it plays the sequence at
// its own rate, steps through it frame by frame, and can mark the hot spot and the current
// frame's point of the sequence's coordinates, which clicks on a paused picture set.
#pragma once

#include "FileListList.h"
#include "ImageBrowserItemBridge.h"

#include <stdint.h>

class CDirectoryTree;
class CFrameInterface;
class CSequence;

class CSequenceBrowserItem : public CImageBrowserItemBridge
{
public:
    // Entry index of the list the tree shows (loaded); no sequence for an index past its end or
    // a list that holds no sequences.
                        CSequenceBrowserItem(CVirtualTree* tree, uint32_t index);
    explicit            CSequenceBrowserItem(CSequence* sequence);
                        ~CSequenceBrowserItem() override {}     // the sequence stays in its list

    // The frame of the truncated position with its hot spot at the origin, then the spots.
    void                Draw(CFrameInterface* target, const CPoint& origin) override;
    // While playing, the effective rate times the time step, wrapped into the frame count.
    void                Animate(float seconds) override;
    // Sets the current frame's point; only while paused, for button 0, with the coordinates shown
    // and a coordinates object on the sequence. The point array first grows with (0, 0) to one
    // point per frame.
    bool                HandleClick(int button, const CPoint& point) override;
    CSequence*          GetSequence() override                  { return m_pSequence; }
    void                GetBounds(CRect& bounds) override;      // left as it was without a sequence

    void                Play()                                  { m_Playing = true; }
    void                Pause()                                 { m_Playing = false; }
    void                SetShowHotSpot(bool show)               { m_ShowHotSpot = show; }
    void                SetShowCoordinates(bool show)           { m_ShowCoordinates = show; }
    // To the next whole frame, after the last to 0; to the previous, before 0 to the last.
    void                StepFrame();
    void                StepBack();

    bool                IsPlaying() const                       { return m_Playing; }
    bool                IsShowingHotSpot() const                { return m_ShowHotSpot; }
    bool                IsShowingCoordinates() const            { return m_ShowCoordinates; }
    float               GetPosition() const                     { return m_Position; }
    void                SetPosition(float position)             { m_Position = position; }

private:
    void                Reset();
    uint32_t            GetFrameIndex() const;                  // the position truncated

    bool                m_Playing;
    bool                m_ShowHotSpot;
    bool                m_ShowCoordinates;
    CSequence*          m_pSequence;            // not owned; may be null
    float               m_Position;             // frame index with a fraction
};

// The sequence list's browser-item factory: a new CSequenceBrowserItem, owned by the caller.
CImageBrowserItemBridge*    CreateSequenceBrowserItem(CDirectoryTree* tree, uint32_t index);
