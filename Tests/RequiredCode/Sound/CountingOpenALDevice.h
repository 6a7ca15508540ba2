// The OpenAL device seen the way the core's tests see the recording device: real sources and
// buffers on OpenAL Soft's null driver, with every start, volume, frequency and pan a sound is
// given counted as well. A sound loops until the test ends it (its source stopped as when the
// output runs out), so that "still playing" does not depend on how fast the test runs.
#pragma once

#include "SoundFileFixtures.h"

#include "Sound.h"
#include "SoundDevice.h"
#include "SoundOpenAL.h"

#include <AL/al.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace SoundTestSupport {

class CCountingOpenALSound : public CSoundOpenAL
{
public:
    bool Create() override                  { ++m_Creates; return CSoundOpenAL::Create(); }
    bool Play(uint32_t flags) override
    {
        if (GetSource() != 0)
            alSourcei(GetSource(), AL_LOOPING, AL_TRUE);
        if (!CSoundOpenAL::Play(flags))
            return false;
        ++m_Starts;
        return true;
    }
    bool SetVolume(int32_t attenuation) override
    {
        m_Volume = attenuation;
        m_Volumes.push_back(attenuation);
        const bool set = CSoundOpenAL::SetVolume(attenuation);
        m_Gain = -1.0f;
        if (GetSource() != 0)
            alGetSourcef(GetSource(), AL_GAIN, &m_Gain);
        return set;
    }
    bool SetFrequency(int32_t hertz) override
    {
        const bool changed = CSoundOpenAL::SetFrequency(hertz);
        if (changed)
            m_Pitches.push_back(hertz);
        return changed;
    }
    bool SetPan(int32_t pan) override
    {
        const bool changed = CSoundOpenAL::SetPan(pan);
        if (changed)
            m_Pans.push_back(pan);
        return changed;
    }
    bool Release() override                 { ++m_Releases; return CSoundOpenAL::Release(); }
    bool Load(const char* fileName, uint32_t fileFlags) override
    {
        m_LoadedNames.push_back(fileName);
        return CSoundOpenAL::Load(fileName, fileFlags);
    }

    // The output ran out: the source stops by itself.
    void End()
    {
        if (GetSource() != 0)
            alSourceStop(GetSource());
    }

    using CSound::m_Attenuation;
    using CSound::m_Pan;
    using CSound::m_Frequency;

    int                         m_Creates = 0;
    int                         m_Starts = 0;
    int                         m_Releases = 0;
    int32_t                     m_Volume = 1;       // the last volume set; 1 (impossible) until then
    float                       m_Gain = -1.0f;     // the source's gain right after it
    std::vector<int32_t>        m_Volumes;
    std::vector<int32_t>        m_Pitches;
    std::vector<int32_t>        m_Pans;
    std::vector<std::string>    m_LoadedNames;
};

class CCountingOpenALDevice : public CSoundDeviceOpenAL
{
public:
    CSound* CreateSound() override
    {
        if (m_RefuseSounds)
            return nullptr;
        CCountingOpenALSound* sound = new (__FILE__, __LINE__) CCountingOpenALSound;
        sound->Create();
        ++m_SoundsMade;
        return sound;
    }

    int         m_SoundsMade = 0;
    bool        m_RefuseSounds = false;
};

// Opens a counting OpenAL device on the null driver for the length of a test (full effects
// volume) and puts the previous device back afterwards.
class CScopedCountingOpenALDevice
{
public:
    CScopedCountingOpenALDevice() : m_pPrevious(GetSoundDevice())
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        m_Device.SetSFXVolume(1.0f);
        SetSoundDevice(&m_Device);
        m_Opened = m_Device.Open();
    }
    ~CScopedCountingOpenALDevice()
    {
        m_Device.Close();
        SetSoundDevice(m_pPrevious);
    }
    CScopedCountingOpenALDevice(const CScopedCountingOpenALDevice&) = delete;
    CScopedCountingOpenALDevice& operator=(const CScopedCountingOpenALDevice&) = delete;

    bool                    Opened() const  { return m_Opened; }
    CCountingOpenALDevice*  operator->()    { return &m_Device; }

private:
    CSoundDevice*           m_pPrevious;
    CCountingOpenALDevice   m_Device;
    bool                    m_Opened = false;
};

} // namespace SoundTestSupport
