// The quit path and the crash handler release the multi-mouse input. Both lie below this layer,
// so the releases are installed as their hooks when the program starts, without the game doing
// anything. The crash handler gets the signal-safe release, which only closes the devices.
#include "CrashHandler.h"
#include "EventPump.h"
#include "Flocktap.h"

namespace {

struct CFlocktapQuitHookRegistrar
{
    CFlocktapQuitHookRegistrar()
    {
        SetQuitHook(kQuitHookReleaseMice, ShutdownMiceMacOSX);
        SetCrashReleaseHook(ShutdownMiceFromSignal);
    }
};

const CFlocktapQuitHookRegistrar g_FlocktapQuitHookRegistrar;

} // namespace
