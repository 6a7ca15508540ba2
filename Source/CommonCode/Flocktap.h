// The separate mice of the Flocktap mode, where several players each play one board with a mouse
// of their own: the set of mice and one mouse of it, as the game reads them.
#pragma once

#include <stdint.h>

// One physical mouse: its own cursor position on the 800 x 600 screen, its buttons, the presses
// and the wheel movement since they were last taken.
class CTapling
{
public:
    virtual int         GetX() = 0;
    virtual int         GetY() = 0;
    virtual void        SetX(int x) = 0;
    virtual void        SetY(int y) = 0;
    virtual uint32_t    GetButtons() = 0;                     // bit 0 = button 1 .. bit 4 = button 5
    virtual bool        IsButtonDown(uint32_t n) = 0;         // bit n of GetButtons
    // Press record: bits 0 to 4 = buttons 1 to 5 went down, bit 5 = the wheel turned by a
    // positive amount, bit 6 = by a negative amount. Answers bit n and clears it.
    virtual bool        TakeButtonPress(uint32_t n) = 0;
    virtual int         TakeAccumulated() = 0;                // wheel sum since the last call
    virtual             ~CTapling() {}
};

// The set of mice. The mice are found on the first query, in an order that stays the same between
// detections; a mouse is read (its pending input applied) only when GetMouse asks for it.
class CFlocktap
{
public:
    virtual uint32_t    GetMouseCount() = 0;
    virtual CTapling*   GetMouse(uint32_t index) = 0;         // null at or beyond the count
    virtual void        Redetect() = 0;                       // forget the mice; find them again on the next query
    virtual             ~CFlocktap() {}
};

// The process's set of mice, created on first use and destroyed at exit. The game object creates
// it while it starts, so detection happens then.
CFlocktap*  GetMiceMacOSX();
// Test seam: GetMiceMacOSX answers this set (not owned) in place of the devices' set until it is
// given null again.
void        SetMiceForTests(CFlocktap* mice);

// Releases the mice's devices. The event pump calls it when the program quits; the records stay
// until exit (their counts and positions still answer, they just get no more input). Does nothing
// when the set was never created. Main thread only.
void        ShutdownMiceMacOSX();

// The crash handler's form: only closes the devices' descriptors, which is async-signal-safe, and
// touches nothing else. To be called from the crash signal handler, before SDL is shut down.
void        ShutdownMiceFromSignal();
