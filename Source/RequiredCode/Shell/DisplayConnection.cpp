// The X connection behind SDL's video. Kept apart because the window-system header brings
// Xlib's names (Window, Display, Status, None…) with it.
#include "DisplayConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <string.h>

#if defined(SDL_VIDEO_DRIVER_X11)
// The display structure itself, for the output buffer Xlib has no call to ask about.
#include <X11/Xlibint.h>
#endif

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// SDL's display, or null when its video is not running on X.
Display* GetSDLDisplay()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    // Asked of the X driver only: on the others SDL_GetWMInfo would set SDL's error text.
    char driver[16];
    if (!SDL_VideoDriverName(driver, sizeof(driver)) || strcmp(driver, "x11") != 0)
        return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) > 0 && info.subsystem == SDL_SYSWM_X11)
        return info.info.x11.display;
    return nullptr;
}
#endif

} // namespace

int GetDisplayConnectionDescriptor()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (Display* display = GetSDLDisplay())
        return ConnectionNumber(display);
#endif
    return -1;
}

bool IsDisplayConnectionIdle()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (Display* display = GetSDLDisplay())
        return XQLength(display) == 0 && display->bufptr == display->buffer;
#endif
    return false;
}
