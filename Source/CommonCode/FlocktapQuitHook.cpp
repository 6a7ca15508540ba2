// The quit path releases the multi-mouse input. The event pump lies below this layer, so the
// release is installed as its hook when the program starts, without the game doing anything.
#include "EventPump.h"
#include "Flocktap.h"

namespace {

struct CFlocktapQuitHookRegistrar
{
    CFlocktapQuitHookRegistrar() { SetQuitHook(kQuitHookReleaseMice, ShutdownMiceMacOSX); }
};

const CFlocktapQuitHookRegistrar g_FlocktapQuitHookRegistrar;

} // namespace
