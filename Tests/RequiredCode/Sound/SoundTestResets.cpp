// What the sound tests change for the whole process, put back around every test: the device, the
// sound list's items, the file system's data folder and archives, the quit and game hooks.
#include "EventPump.h"
#include "FileSystem.h"
#include "GameBase.h"
#include "SoundDevice.h"
#include "SoundList.h"
#include "TestIsolation.h"

namespace {

void ResetSoundState()
{
    SetSoundDevice(nullptr);
    GetSoundList().RemoveAll();
    ResetFileSystem();
    SetGameSoundHooks(SGameSoundHooks());
    SetQuitHook(kQuitHookStopSounds, nullptr);
}

const bool s_Registered = TestIsolation::AddReset(ResetSoundState);

} // namespace
