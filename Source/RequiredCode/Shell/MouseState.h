// The system mouse as the event pump reports it (position, buttons, double clicks, wheel), the
// platform cursor's visibility and the drawn cursor, a frame of a sequence.
#pragma once

#include "Point.h"
#include "Rect.h"

#include <stdint.h>

class CFrame;
class CFrameInterface;
class CSequence;

enum : uint32_t
{
    kMouseButtonLeft   = 1,
    kMouseButtonRight  = 2,
    kMouseButtonMiddle = 4,
};

class CMouseState
{
public:
    // Hides the platform cursor. The process's state (GetMouseState) is also the system pointer
    // that the joystick steering and the multi-mouse input read and move.
                        CMouseState();

    // Fed by the event pump.
    void                OnMouseMoved(int x, int y);
    // The start of every pass of the pump, before its events: presses that were read before it
    // are over (see ReadButtons). Button events end them too, for callers that feed the state
    // without the pump.
    void                BeginInput();
    void                OnButtonsDown(uint32_t buttons);
    void                OnButtonsUp(uint32_t buttons);
    void                ReleaseAllButtons();              // none held, no press or double click waiting
    void                OnDoubleClicks(uint32_t buttons)  { m_DoubleClicks |= buttons; }
    void                AddWheel(float steps)             { m_Wheel += steps; }

    void                SetPosition(int x, int y);        // also moves the platform pointer there
    void                GetPosition(int& x, int& y) const { x = m_X; y = m_Y; }
    void                GetPositionAsPoint(CPoint& point) const;
    CPoint              GetPositionAsPoint() const;
    uint32_t            GetButtons() const                { return m_Buttons; }   // held at this moment
    // The buttons for readers that look once per update: those held now and those pressed since
    // the input before the last read, even when released again. A press and its release that reach
    // the pump before one update are thus down in that update, for every reader in it, and up in
    // the next, where GetButtons would never show them. A press nobody has read yet waits.
    uint32_t            ReadButtons();
    // Holds the buttons again without counting as input: a double click taken, then handled as a
    // press after all.
    void                RestoreButtons(uint32_t buttons)  { m_Buttons |= buttons; }
    uint32_t            GetDoubleClicks() const           { return m_DoubleClicks; }
    float               GetWheel() const                  { return m_Wheel; }
    // Takes the double clicks of the mask together with those buttons: the button then counts as
    // released until its next press. False when none of the mask's double clicks is waiting.
    bool                TakeDoubleClick(uint32_t mask);
    int                 TakeWheelSteps();                 // whole steps toward zero; the fraction stays

    void                EndRelativeMode();                // releases the input grab

    void                ShowSystemCursor();
    void                HideSystemCursor();
    int                 ShowCursor();                     // the previous cursor-visible flag
    int                 HideCursor();
    int                 SetCursorVisible(bool visible);
    bool                IsSystemCursorWanted() const      { return m_SystemCursor != 0; }
    bool                IsCursorVisible() const           { return m_CursorVisible != 0; }

    // The drawn cursor. The sequence is not owned and must outlive its use as the cursor. With
    // backwards set its animation starts at the last frame; otherwise the cursor keeps its time
    // unless that lies past the new sequence's end. Answers the previous sequence.
    CSequence*          SetCursorSequence(CSequence* sequence, int loop, int backwards);
    CSequence*          GetCursorSequence() const         { return m_CursorSequence; }
    float               GetCursorTime() const             { return m_CursorTime; }
    bool                HasCursorEnded() const            { return m_CursorEnded != 0; }
    CFrame*             GetCursorFrame() const;           // at the whole cursor time; null when none
    // Draws the cursor's frame with its hot spot at the mouse, through the sequence's blit type,
    // while a sequence is set and the cursor is visible. The system-cursor flag does not matter.
    void                DrawCursor(CFrameInterface* frame) const;
    // The screen area DrawCursor covers; false, the rectangle untouched, when it draws nothing.
    bool                GetCursorRect(CRect& rect) const;
    // Moves the cursor time on by the sequence's frame rate; past an end it wraps (looping) or
    // stays on the end frame, and the ended flag is set. The frame loop never calls it.
    void                AdvanceCursor(float seconds);

    // Turns the mouse's offset from the centre into a direction: (0, 0) inside the dead zone, a
    // vector of length up to 1 beyond it, reached at range pixels past the dead zone; a mouse
    // further out is pulled back to that distance. The angle (when asked for) is 0 to 2π.
    void                GetOffsetDirection(CFPoint& vector, float* angle, const CPoint& centre,
                                           int deadZone, int range);

private:
    void                ApplyCursorForShowing();
    void                ApplyCursorForHiding();

    // The drawn cursor; null = none, and the platform cursor then stands in for it.
    CSequence*          m_CursorSequence;
    float               m_CursorTime;           // in frames; its floor selects the frame drawn
    int                 m_SystemCursor;         // the platform cursor is wanted
    int                 m_CursorVisible;        // the drawn cursor is shown
    int                 m_X;                    // screen pixels
    int                 m_Y;
    uint32_t            m_Buttons;              // kMouseButton bits held
    // Buttons that went down since the input before the last ReadButtons, released or not.
    uint32_t            m_RecentPresses;
    int                 m_RecentPressesRead;    // ReadButtons has answered them; the next input ends them
    uint32_t            m_DoubleClicks;         // kMouseButton bits of double clicks not yet taken
    float               m_Wheel;                // accumulated wheel steps not yet taken
    int                 m_CursorLoop;           // the animation wraps at its ends
    int                 m_CursorBackwards;      // the animation runs from the last frame down
    // The animation reached an end, or the sequence has fewer than two frames to animate.
    int                 m_CursorEnded;
};

CMouseState*        GetMouseState();                      // built on first use
