#include "SoundHooks.h"

#include "EventPump.h"
#include "GameBase.h"
#include "SoundDevice.h"
#include "SoundList.h"
#include "SoundSettings.h"

namespace {

void OpenDevice()
{
    CSoundDevice* device = GetSoundDevice();
    if (!device)
        return;
    // A machine without sound runs silent: Open says so once, the settings still apply.
    device->Open();
    LoadSoundSettings();
}

void LoadSoundList()
{
    GetSoundList().Load("Sounds", "Resources", ".wav", ".ogg");
}

void Advance(float)
{
    if (CSoundDevice* device = GetSoundDevice())
        device->NextFrame();
}

void PlaySound(const char* name)
{
    GetSoundList().PlayByName(name);
}

// The base class's Close: only the callbacks, while the archives they may read are still open.
void RunShutdownCallbacks()
{
    if (CSoundDevice* device = GetSoundDevice())
        device->CSoundDevice::Close();
}

void CloseDevice()
{
    if (CSoundDevice* device = GetSoundDevice())
        device->Close();
}

void StopSounds()
{
    if (CSoundDevice* device = GetSoundDevice())
        device->StopAllSounds();
}

} // namespace

void InstallSoundHooks()
{
    SGameSoundHooks hooks = GetGameSoundHooks();
    hooks.m_OpenDevice = OpenDevice;
    hooks.m_LoadSoundList = LoadSoundList;
    hooks.m_Advance = Advance;
    hooks.m_PlaySound = PlaySound;
    hooks.m_RunShutdownCallbacks = RunShutdownCallbacks;
    hooks.m_CloseDevice = CloseDevice;
    SetGameSoundHooks(hooks);
    SetQuitHook(kQuitHookStopSounds, StopSounds);
}
