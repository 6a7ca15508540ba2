#include "SoundSettings.h"

#include "Jukebox.h"
#include "OptionsFile.h"
#include "SoundDevice.h"

#include <limits.h>
#include <stdio.h>

namespace {

int32_t g_MusicAttenuation = -1364;

// A flag or a count: any whole number (what it means is up to the caller).
int ReadInt(const char* key, int defaultValue)
{
    return GetOptionsFile().ReadCheckedInt(key, defaultValue, INT_MIN, INT_MAX);
}

// Attenuations in hundredths of a decibel, brought within what the sliders store.
int ReadAttenuation(const char* key, int defaultValue, int minimum, int maximum)
{
    return GetOptionsFile().ReadCheckedInt(key, defaultValue, minimum, maximum, true);
}

// A correction that cannot be stored is still applied; it is made again at the next start.
void ReportFailedWrite(bool written, const char* key)
{
    if (!written)
        fprintf(stderr, "Could not store the corrected setting \"%s\"\n", key);
}

} // namespace

void LoadSoundSettings()
{
    CSoundDevice* device = GetSoundDevice();

    const bool masterMute = ReadInt("Master Mute", 0) != 0;
    const int masterVolume = ReadAttenuation("Master Volume", 3333, 0, 3333);

    // "Voume": the stored settings have always used this spelling.
    float effectsVolume = GetOptionsFile().ReadFloat("SFx Voume", 1.0f);
    // Not a number counts as too low.
    const float corrected = !(effectsVolume >= 0.5f) ? 0.5f : effectsVolume > 1.0f ? 1.0f : effectsVolume;
    if (!(corrected == effectsVolume)) {
        effectsVolume = corrected;
        ReportFailedWrite(GetOptionsFile().WriteFloat("SFx Voume", effectsVolume), "SFx Voume");
    }
    const bool effectsMute = ReadInt("SFx Mute", 0) != 0;

    int channels = ReadInt("Sounds Mixing Channels", 32);
    if (channels != 32 && channels != 5) {
        channels = 32;
        ReportFailedWrite(GetOptionsFile().WriteInt("Sounds Mixing Channels", channels), "Sounds Mixing Channels");
    }
    const bool stereo = ReadInt("Stereo Sounds", 1) != 0;
    const bool musicMute = ReadInt("Music Mute", 0) != 0;
    const int musicVolume = ReadAttenuation("Music Volume", -1364, -3333, 0);
    g_MusicAttenuation = musicMute ? -3333 : musicVolume;

    if (!device)
        return;
    device->SetMasterAttenuation(masterMute ? kMutedAttenuation : masterVolume - 3333);
    device->SetSFXVolume(effectsMute ? 0.0f : effectsVolume);
    device->SetMixingChannels(channels);
    device->SetStereo(stereo);
    // The channel's callback needs the device, so it is made only when there is one.
    GetJukebox()->SetMusicAttenuation(g_MusicAttenuation);
}

int32_t GetMusicAttenuationSetting()
{
    return g_MusicAttenuation;
}
