/*
 * Connects the game object and the quit path to the sound layer by filling a table of hooks with
 * small forwarding functions. They look up the device, the sound list or the jukebox on every call
 * and keep no pointer, so the device or jukebox may be absent. Shutdown has two stages: the
 * callbacks can run first by themselves, and the device is closed later.
 */
#include "SoundHooks.h"

#include "EventPump.h"
#include "GameBase.h"
#include "Jukebox.h"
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

bool QueueMusic(const char* name)
{
    if (!HasJukebox() || GetSoundFileList().FindIndex(name, -1) == -1)
        return false;
    GetJukebox()->PlayTrack(name);
    return true;
}

void UpdateJukeboxVolume()
{
    if (HasJukebox())
        GetJukebox()->UpdateVolume();
}

void Advance(float seconds)
{
    if (CSoundDevice* device = GetSoundDevice())
        device->NextFrame();
    if (HasJukebox())
        GetJukebox()->Advance(seconds);
}

void PlaySound(const char* name)
{
    GetSoundList().PlayByName(name);
}

// The base class's Close: only the callbacks, while the archives they may read are still open.
void RunShutdownCallbacks()
{
    // The qualified call bypasses the virtual Close, so the output stays open. It also empties the
    // callback list, so CloseDevice does not run the same callbacks again.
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
    // Starts from the current hooks, so members not assigned below keep their values.
    SGameSoundHooks hooks = GetGameSoundHooks();
    hooks.m_OpenDevice = OpenDevice;
    hooks.m_LoadSoundList = LoadSoundList;
    hooks.m_QueueMusic = QueueMusic;
    hooks.m_UpdateJukeboxVolume = UpdateJukeboxVolume;
    hooks.m_Advance = Advance;
    hooks.m_PlaySound = PlaySound;
    hooks.m_RunShutdownCallbacks = RunShutdownCallbacks;
    hooks.m_CloseDevice = CloseDevice;
    SetGameSoundHooks(hooks);
    SetQuitHook(kQuitHookStopSounds, StopSounds);
}
