// The sound output device as the engine sees it: the one device of the process, its list of
// playing sounds, the mixing-channel limit, the loudness rules that turn a sound's attenuation
// into what the output hears, and the callbacks that run when the device closes.
#pragma once

#include "List.h"

#include <stdint.h>

#include <atomic>

class CSound;

// Loudness is attenuation in hundredths of a decibel: 0 is full loudness, kSilentAttenuation
// and below are silent.
const int32_t kSilentAttenuation = -3333;
const int32_t kMutedAttenuation  = -10000;      // the quietest attenuation the device applies
const int32_t kDuckAttenuation   = -400;        // what ducking takes off the other sounds

// A float truncated toward zero to a 32-bit integer without the undefined cases: values beyond
// the range give its nearest end, NaN gives nanValue.
int32_t TruncateToInt32(float value, int32_t nanValue);

class CSoundDevice
{
public:
    typedef void (*ShutdownCallback)();

                            CSoundDevice();
                            CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice&           operator=(const CSoundDevice&) = delete;

    // ---- virtual operations, in slot order -------------------------------------------------------
    // Called once at start-up, before the sound settings are applied.
    virtual bool            Open() = 0;
    // Runs every shutdown callback once, in the order they were added, and empties the list.
    // Implementations add their own teardown after it.
    virtual void            Close();
    virtual void            AddShutdownCallback(ShutdownCallback callback);
    virtual                 ~CSoundDevice();
    // A new sound of the device's kind on which Create has run; null when none can be made.
    virtual CSound*         CreateSound() = 0;
    virtual bool            SetStereo(bool stereo) = 0;

    // ---- frames and the playing list -----------------------------------------------------------
    void                    NextFrame()                         { ++m_FrameCount; }
    bool                    ResetPlayingList();                 // forgets the sounds, stops none
    bool                    StopAllSounds();                    // Stop on the first until none is left
    // Sounds of the group (-1: every group) still playing. Finished sounds leave the list as
    // they are met, and the count then starts again from the head.
    uint32_t                CountPlaying(int32_t group);
    // Unlinks the sound; false when it was not listed. A sound that ducks others ends ducking.
    bool                    RemoveFromPlayingList(CSound* sound);
    void                    AddToPlayingList(CSound* sound);    // at the head; must not be listed
    bool                    IsListed(const CSound* sound) const;
    CSound*                 GetFirstPlaying() const             { return m_pPlayingList; }

    // ---- loudness ------------------------------------------------------------------------------
    bool                    SetDucked(bool ducked);             // and re-applies the others' loudness
    // Sets the volume of every listed sound that does not duck others from its own attenuation
    // plus the given duck attenuation.
    void                    AdjustTempSoundVolumes(int32_t duckAttenuation);
    // The master attenuation added and the effects volume applied, without the duck term.
    int32_t                 GetEffectiveAttenuation(int32_t attenuation) const;
    // What the output hears for a sound's own attenuation: the duck term unless the sound ducks
    // others, then GetEffectiveAttenuation.
    int32_t                 GetSoundAttenuation(const CSound* sound, int32_t attenuation) const;

    // ---- settings: stored only; sounds pick them up when their attenuation is next applied --------
    bool                    SetStereoFlag(int32_t stereo)       { m_StereoFlag = stereo; return true; }
    bool                    SetMixingChannels(int32_t channels) { m_MixingChannels = channels; return true; }
    bool                    SetSFXVolume(float volume)          { m_SFXVolume.store(volume); return true; }
    void                    SetMasterAttenuation(int32_t value) { m_MasterAttenuation.store(value); }

    // ---- sounds and the loaded-data statistics -------------------------------------------------
    bool                    DestroySound(CSound* sound);        // Release, then delete; Release's answer
    void                    AddLoadedSound(uint32_t bytes);     // raises the peaks when exceeded
    void                    RemoveLoadedSound(uint32_t bytes);

    int32_t                 GetMixingChannels() const           { return m_MixingChannels; }
    uint32_t                GetFrameCount() const               { return m_FrameCount; }
    int32_t                 GetPeakLoadedSounds() const         { return m_PeakLoadedSounds; }
    int32_t                 GetPeakLoadedBytes() const          { return m_PeakLoadedBytes; }
    int32_t                 GetLoadedSounds() const             { return m_LoadedSounds; }
    int32_t                 GetLoadedBytes() const              { return m_LoadedBytes; }
    float                   GetSFXVolume() const                { return m_SFXVolume.load(); }
    int32_t                 GetMasterAttenuation() const        { return m_MasterAttenuation.load(); }
    int32_t                 GetStereoFlag() const               { return m_StereoFlag; }
    int32_t                 GetDuckAttenuation() const          { return m_DuckAttenuation; }
    uint32_t                GetShutdownCallbackCount() const    { return m_ShutdownCallbacks.GetCount(); }

private:
    int32_t                 m_MixingChannels;       // limit on playing sounds of one group; 16 at first
    uint32_t                m_FrameCount;           // starts at 1; one more per engine update
    int32_t                 m_PeakLoadedSounds;     // highest value m_LoadedSounds reached
    int32_t                 m_PeakLoadedBytes;      // highest value m_LoadedBytes reached
    CSound*                 m_pPlayingList;         // started sounds not yet seen stopped; linked through the sounds
    int32_t                 m_LoadedSounds;         // sounds holding decoded data
    std::atomic<float>      m_SFXVolume;            // effects loudness scale; 0 until the settings are applied
    std::atomic<int32_t>    m_MasterAttenuation;    // added to every sound and stream; read by stream threads
    int32_t                 m_LoadedBytes;          // sum of the data sizes of loaded sounds
    int32_t                 m_StereoFlag;           // stored for the settings; nothing here reads it
    int32_t                 m_DuckAttenuation;      // 0, or kDuckAttenuation while ducking is on
    CList<ShutdownCallback> m_ShutdownCallbacks;    // run once by Close, in the order added
};

// The one device of the process; null while there is none, and then every play is silent.
void            SetSoundDevice(CSoundDevice* device);       // not owned
CSoundDevice*   GetSoundDevice();
