/*
 * Holds what all sounds of one output share: the list of playing sounds, the volume settings, the
 * duck term and the counts of loaded data. The list is threaded through the sounds' own
 * m_pNextPlaying and does not own them. CSound drives it: Play adds a sound, Stop and CheckPlaying
 * take it off, and SetAttenuation asks here for the level the output should hear. A change of
 * ducking is pushed out to the sounds already listed.
 */
#include "SoundDevice.h"

#include "PerformanceMonitor.h"
#include "Sound.h"

#include <math.h>

namespace {

CPerformanceMonitor g_RemoveMonitor("Sound_RemoveFromPlayingList");
CPerformanceMonitor g_AdjustMonitor("Sound_AdjustTempSoundVolumes");
CPerformanceMonitor g_StopAllMonitor("Sound_StopAllSounds");

CSoundDevice*& DevicePlace()
{
    static CSoundDevice* s_pDevice = nullptr;
    return s_pDevice;
}

// A sound's attenuation plus the duck term, kept inside the 32-bit range (the sum is clamped to
// the audible range afterwards anyway).
int32_t AddDuck(int32_t attenuation, int32_t duck)
{
    int64_t sum = (int64_t)attenuation + duck;
    return sum < INT32_MIN ? INT32_MIN : sum > INT32_MAX ? INT32_MAX : (int32_t)sum;
}

} // namespace

// Converting an out-of-range float to an integer is undefined in C++, so NaN and both limits are
// dealt with before the cast. The cast drops the fraction: -1250.7 gives -1250.
int32_t TruncateToInt32(float value, int32_t nanValue)
{
    if (isnan(value))
        return nanValue;
    // 2^31 is exact in float; the largest float below it converts exactly.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return (int32_t)value;
}

// Only the pointer is stored; the previous device is not deleted.
void SetSoundDevice(CSoundDevice* device)
{
    DevicePlace() = device;
}

CSoundDevice* GetSoundDevice()
{
    return DevicePlace();
}

// The frame count starts at 1 because a new sound's last asked frame is 0 and GetAnAvailableCopy
// refuses unless that is smaller. The effects volume of 0 keeps sounds at the silent level until
// it is set.
CSoundDevice::CSoundDevice()
    : m_MixingChannels(16), m_FrameCount(1), m_PeakLoadedSounds(0), m_PeakLoadedBytes(0),
      m_pPlayingList(nullptr), m_LoadedSounds(0), m_SFXVolume(0.0f), m_MasterAttenuation(0),
      m_LoadedBytes(0), m_StereoFlag(0), m_DuckAttenuation(0)
{
}

// Does not run the callbacks; that is Close's work and has to come first.
CSoundDevice::~CSoundDevice()
{
    m_ShutdownCallbacks.FreeMemory();
}

void CSoundDevice::Close()
{
    // A callback may add another; that one runs too, once, after those before it.
    for (uint32_t i = 0; i < m_ShutdownCallbacks.GetCount(); ++i)
        m_ShutdownCallbacks[i]();
    m_ShutdownCallbacks.RemoveAll();
}

void CSoundDevice::AddShutdownCallback(ShutdownCallback callback)
{
    m_ShutdownCallbacks.Add(callback);
}

// Only unlinks: no sound is stopped and the duck term stays as it is.
bool CSoundDevice::ResetPlayingList()
{
    CSound* sound = m_pPlayingList;
    while (sound) {
        CSound* next = sound->m_pNextPlaying;
        sound->m_pNextPlaying = nullptr;
        sound = next;
    }
    m_pPlayingList = nullptr;
    return true;
}

bool CSoundDevice::StopAllSounds()
{
    CMonitorScope timed(g_StopAllMonitor);
    while (CSound* first = m_pPlayingList) {
        first->Stop();
        // A sound whose Stop left it listed would otherwise be met again for ever.
        if (m_pPlayingList == first)
            RemoveFromPlayingList(first);
    }
    return true;
}

// Group -1 counts every group. Finished sounds are dropped on the way: with A, finished B and C, B
// is unlinked after A was counted, and the recount gives 2. CheckPlaying unlinks through
// GetSoundDevice, so this must be the installed device for the list to shrink.
uint32_t CSoundDevice::CountPlaying(int32_t group)
{
    uint32_t count = 0;
    CSound* sound = m_pPlayingList;
    while (sound) {
        CSound* next = sound->m_pNextPlaying;
        if (group == -1 || sound->m_Group == group) {
            if (!sound->CheckPlaying()) {
                // CheckPlaying unlinked it: count again from the head.
                count = 0;
                sound = m_pPlayingList;
                continue;
            }
            ++count;
        }
        sound = next;
    }
    return count;
}

bool CSoundDevice::RemoveFromPlayingList(CSound* sound)
{
    CMonitorScope timed(g_RemoveMonitor);
    // Walking the links rather than the sounds lets the head be removed like any other entry. The
    // sound is unlinked before SetDucked, which then adjusts only those that remain.
    for (CSound** link = &m_pPlayingList; *link; link = &(*link)->m_pNextPlaying) {
        if (*link != sound)
            continue;
        *link = sound->m_pNextPlaying;
        sound->m_pNextPlaying = nullptr;
        if (sound->m_DucksOthers)
            SetDucked(false);
        return true;
    }
    return false;
}

// The sound must not be listed already, or the links would form a loop; CSound::Play removes it
// first.
void CSoundDevice::AddToPlayingList(CSound* sound)
{
    sound->m_pNextPlaying = m_pPlayingList;
    m_pPlayingList = sound;
}

bool CSoundDevice::IsListed(const CSound* sound) const
{
    for (const CSound* s = m_pPlayingList; s; s = s->m_pNextPlaying)
        if (s == sound)
            return true;
    return false;
}

bool CSoundDevice::SetDucked(bool ducked)
{
    // The term is stored as well as applied, so a sound that sets its attenuation later gets it
    // too.
    m_DuckAttenuation = ducked ? kDuckAttenuation : 0;
    AdjustTempSoundVolumes(m_DuckAttenuation);
    return true;
}

void CSoundDevice::AdjustTempSoundVolumes(int32_t duckAttenuation)
{
    CMonitorScope timed(g_AdjustMonitor);
    // SetVolume leaves m_Attenuation alone, so lifting the duck brings back the exact earlier
    // level.
    for (CSound* sound = m_pPlayingList; sound; sound = sound->m_pNextPlaying)
        if (!sound->m_DucksOthers)
            sound->SetVolume(GetEffectiveAttenuation(AddDuck(sound->m_Attenuation, duckAttenuation)));
}

int32_t CSoundDevice::GetEffectiveAttenuation(int32_t attenuation) const
{
    // Summed in 64 bits so that extreme values cannot overflow before the clamp. For example, -500
    // with a master of 800 gives 300, which becomes 0.
    int64_t a = (int64_t)attenuation + m_MasterAttenuation.load();
    if (a < kMutedAttenuation)
        a = kMutedAttenuation;
    if (a > 0)
        a = 0;
    // Scales the distance from the silent level: volume 1 keeps the sum, 0.5 lands halfway to
    // silence, 0 gives kSilentAttenuation.
    float effective = (float)(a - kSilentAttenuation) * m_SFXVolume.load() + (float)kSilentAttenuation;
    // A volume that is not a number is silence rather than an undefined conversion.
    return TruncateToInt32(effective, kSilentAttenuation);
}

int32_t CSoundDevice::GetSoundAttenuation(const CSound* sound, int32_t attenuation) const
{
    return GetEffectiveAttenuation(sound->m_DucksOthers ? attenuation : AddDuck(attenuation, m_DuckAttenuation));
}

bool CSoundDevice::DestroySound(CSound* sound)
{
    if (!sound)
        return false;
    // Release must come before the delete: it takes the sound off the playing list and frees its
    // copy chain, which the CSound destructor does not do.
    bool released = sound->Release();
    delete sound;
    return released;
}

void CSoundDevice::AddLoadedSound(uint32_t bytes)
{
    ++m_LoadedSounds;
    m_LoadedBytes += (int32_t)bytes;
    // Peaks only rise: after loading 1000 and 500 bytes and removing 1000, 500 are loaded and the
    // peak stays 1500.
    if (m_LoadedSounds > m_PeakLoadedSounds)
        m_PeakLoadedSounds = m_LoadedSounds;
    if (m_LoadedBytes > m_PeakLoadedBytes)
        m_PeakLoadedBytes = m_LoadedBytes;
}

// Expects the same byte count that was given to AddLoadedSound, once per load.
void CSoundDevice::RemoveLoadedSound(uint32_t bytes)
{
    --m_LoadedSounds;
    m_LoadedBytes -= (int32_t)bytes;
}
