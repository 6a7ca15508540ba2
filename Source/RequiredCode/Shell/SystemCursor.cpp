// The system cursor over SDL and the system pointer's hooks.
#include "SystemCursor.h"

#include <SDL.h>

// Thin calls into SDL for the cursor and the input grab, then a replaceable pair of functions for
// the pointer's position. Position reads and moves go through that pair, which starts on SDL's own
// functions.
void PlatformWarpMouse(uint16_t x, uint16_t y)
{
    SDL_WarpMouse(x, y);
}

void PlatformShowCursor()
{
    SDL_ShowCursor(1);
}

void PlatformHideCursor()
{
    SDL_ShowCursor(0);
}

void PlatformGrabInput()
{
    SDL_WM_GrabInput(SDL_GRAB_ON);
}

void PlatformReleaseInput()
{
    SDL_WM_GrabInput(SDL_GRAB_OFF);
}

// ---------------------------------------------------------------------------------------------
// System pointer
// ---------------------------------------------------------------------------------------------

namespace {

void ReadSDLPointer(int& x, int& y)
{
    // This is the position as of SDL's last event pump; the returned button mask is dropped.
    SDL_GetMouseState(&x, &y);
}

void MoveSDLPointer(int x, int y)
{
    // A cast would wrap -1 round to the far right edge.
    uint16_t warpX = uint16_t(x < 0 ? 0 : x > 0xFFFF ? 0xFFFF : x);
    // For example, 70000 stops at 65535, where a cast would give 4464.
    uint16_t warpY = uint16_t(y < 0 ? 0 : y > 0xFFFF ? 0xFFFF : y);
    PlatformWarpMouse(warpX, warpY);
}

// Neither pointer is ever null, so the calls through them need no check.
SystemPointerReader g_PointerReader = ReadSDLPointer;
SystemPointerMover  g_PointerMover = MoveSDLPointer;

} // namespace

void SetSystemPointerHooks(SystemPointerReader reader, SystemPointerMover mover)
{
    // Each null falls back separately, so one hook can be replaced alone.
    g_PointerReader = reader ? reader : ReadSDLPointer;
    g_PointerMover = mover ? mover : MoveSDLPointer;
}

void GetSystemPointerHooks(SystemPointerReader& reader, SystemPointerMover& mover)
{
    reader = g_PointerReader;
    mover = g_PointerMover;
}

void GetSystemPointerPosition(int& x, int& y)
{
    g_PointerReader(x, y);
}

void MoveSystemPointer(int x, int y)
{
    g_PointerMover(x, y);
}
