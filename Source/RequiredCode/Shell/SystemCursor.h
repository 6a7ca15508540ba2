// The system cursor over SDL (warping the pointer, showing and hiding it, grabbing the input), and
// the one place through which code below the mouse state reads or moves the system pointer.
#pragma once

#include <stdint.h>

// ---------------------------------------------------------------------------------------------
// System-cursor calls. They need a video mode (SDL ignores them before one is set).
// ---------------------------------------------------------------------------------------------

void        PlatformWarpMouse(uint16_t x, uint16_t y);    // moves the pointer; SDL reports a motion
void        PlatformShowCursor();
void        PlatformHideCursor();
void        PlatformGrabInput();                          // keeps the pointer inside the window
void        PlatformReleaseInput();

// ---------------------------------------------------------------------------------------------
// The system pointer's position, as the joystick's pointer steering and the multi-mouse input
// see it. Until the mouse state installs hooks that read and set its own position, SDL's pointer
// is used directly. Tests install their own hooks; a null hook restores SDL's.
// ---------------------------------------------------------------------------------------------

typedef void (*SystemPointerReader)(int& x, int& y);
typedef void (*SystemPointerMover)(int x, int y);

void        SetSystemPointerHooks(SystemPointerReader reader, SystemPointerMover mover);
void        GetSystemPointerHooks(SystemPointerReader& reader, SystemPointerMover& mover);   // to put them back
void        GetSystemPointerPosition(int& x, int& y);
// Outside 0 .. 65535 SDL's own pointer stops at the nearest end: its warp takes 16-bit values.
void        MoveSystemPointer(int x, int y);
