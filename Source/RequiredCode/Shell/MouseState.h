// The system mouse as the event pump reports it (position, buttons, double clicks, wheel) and the
// platform cursor's visibility.
#pragma once

#include "Point.h"

#include <stdint.h>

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
    void                OnButtonsDown(uint32_t buttons)   { m_Buttons |= buttons; }
    void                OnButtonsUp(uint32_t buttons)     { m_Buttons &= ~buttons; }
    void                OnDoubleClicks(uint32_t buttons)  { m_DoubleClicks |= buttons; }
    void                AddWheel(float steps)             { m_Wheel += steps; }

    void                SetPosition(int x, int y);        // also moves the platform pointer there
    void                GetPosition(int& x, int& y) const { x = m_X; y = m_Y; }
    void                GetPositionAsPoint(CPoint& point) const;
    CPoint              GetPositionAsPoint() const;
    uint32_t            GetButtons() const                { return m_Buttons; }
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

    // Turns the mouse's offset from the centre into a direction: (0, 0) inside the dead zone, a
    // vector of length up to 1 beyond it, reached at range pixels past the dead zone; a mouse
    // further out is pulled back to that distance. The angle (when asked for) is 0 to 2π.
    void                GetOffsetDirection(CFPoint& vector, float* angle, const CPoint& centre,
                                           int deadZone, int range);

private:
    void                ApplyCursorForShowing();
    void                ApplyCursorForHiding();

    // The drawn cursor; null = none, and the platform cursor then stands in for it. Setting and
    // drawing it come with the sequences.
    CSequence*          m_CursorSequence;
    int                 m_SystemCursor;         // the platform cursor is wanted
    int                 m_CursorVisible;        // the drawn cursor is shown
    int                 m_X;                    // screen pixels
    int                 m_Y;
    uint32_t            m_Buttons;              // kMouseButton bits held
    uint32_t            m_DoubleClicks;         // kMouseButton bits of double clicks not yet taken
    float               m_Wheel;                // accumulated wheel steps not yet taken
};

CMouseState*        GetMouseState();                      // built on first use
