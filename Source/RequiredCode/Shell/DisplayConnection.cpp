// The X connection behind SDL's video. Kept apart because the window-system header brings
// Xlib's names (Window, Display, Status, None…) with it.
#include "DisplayConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <string.h>

int GetDisplayConnectionDescriptor()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    // Asked of the X driver only: on the others SDL_GetWMInfo would set SDL's error text.
    char driver[16];
    if (!SDL_VideoDriverName(driver, sizeof(driver)) || strcmp(driver, "x11") != 0)
        return -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) > 0 && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}
