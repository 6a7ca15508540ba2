// Windows without size or drawing that move their parent over time, as children taking part in
// the tree's per-frame update, and close themselves when the movement is over.
#pragma once

#include "JWindow.h"

class CJWindowAnimator : public CJWindow
{
public:
                        CJWindowAnimator();                     // without parent, text "Animator"
                        ~CJWindowAnimator() override;

    // ---- the animator's own virtual operation -------------------------------------------------
    // Closes the animator at once (the plain window's close deletes it): nothing of the
    // animator may be touched after the call.
    virtual void        Finish();

    // Moves the parent, size kept, to the point taken to whole pixels, halves away from zero.
    void                MoveParentTo(float x, float y);
};

// Slides its parent from an offset back to where it was at 400 pixels per second, then clicks.
class CJWindowSlideAnimator : public CJWindowAnimator
{
public:
                        CJWindowSlideAnimator();
    // The parent jumps by (dx, dy) and slides back from there; call once added to the parent.
    void                Start(int dx, int dy);
    void                Update(float seconds) override;

private:
    float               m_TargetX;      // where the parent lands: its top-left before Start
    float               m_TargetY;
    float               m_CurrentX;     // where it is now, unrounded
    float               m_CurrentY;
    float               m_Speed;        // pixels per second along each axis
};
