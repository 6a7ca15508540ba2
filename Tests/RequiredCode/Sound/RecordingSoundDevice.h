// A sound device for tests: no output, but every volume, frequency, pan and start a sound is
// given is recorded, a sound plays until the test ends it, and Load reads the real file (its
// size becomes the data size) so that names, archives and memory buffers are exercised.
#pragma once

#include "File.h"
#include "FileFlags.h"
#include "Sound.h"
#include "SoundDevice.h"

#include <stdint.h>

#include <string>
#include <vector>

namespace SoundTestSupport {

class CRecordingSound : public CSound
{
public:
    bool Create() override                  { ++m_Creates; return CSound::Create(); }
    bool CopyFrom(CSound* source) override  { return CSound::CopyFrom(source); }
    bool Play(uint32_t flags) override
    {
        if (!CSound::Play(flags))
            return false;
        m_Playing = true;
        ++m_Starts;
        return true;
    }
    bool SetVolume(int32_t attenuation) override
    {
        m_Volume = attenuation;
        m_Volumes.push_back(attenuation);
        return true;
    }
    bool SetFrequency(int32_t hertz) override
    {
        bool changed = CSound::SetFrequency(hertz);
        if (changed)
            m_Pitches.push_back(hertz);
        return changed;
    }
    bool SetPan(int32_t pan) override
    {
        bool changed = CSound::SetPan(pan);
        if (changed)
            m_Pans.push_back(pan);
        return changed;
    }
    bool Stop() override
    {
        bool stopped = CSound::Stop();
        m_Playing = false;
        return stopped;
    }
    bool Release() override                 { ++m_Releases; return CSound::Release(); }
    bool IsPlaying() override               { return m_Playing; }
    bool Load(const char* fileName, uint32_t fileFlags) override
    {
        m_LoadedNames.push_back(fileName);
        CFile file;
        if (!file.Open(fileName, fileFlags | FILE_READ))
            return false;
        m_DataSize = file.GetSize();
        m_BaseFrequency = s_BaseFrequency;
        m_16Bit = true;
        return true;
    }

    void End()                              { m_Playing = false; }     // the output ran out

    // Stored values set directly, as earlier setters on a pending sound leave them.
    using CSound::m_Attenuation;
    using CSound::m_Pan;
    using CSound::m_Frequency;

    static int32_t              s_BaseFrequency;    // what Load reports as the data's sample rate
    bool                        m_Playing = false;
    int                         m_Creates = 0;
    int                         m_Starts = 0;
    int                         m_Releases = 0;
    int32_t                     m_Volume = 1;       // the last volume set; 1 (impossible) until then
    std::vector<int32_t>        m_Volumes;
    std::vector<int32_t>        m_Pitches;
    std::vector<int32_t>        m_Pans;
    std::vector<std::string>    m_LoadedNames;
};

inline int32_t CRecordingSound::s_BaseFrequency = 22050;

class CRecordingSoundDevice : public CSoundDevice
{
public:
    bool Open() override                    { ++m_Opens; m_Log += "open "; return true; }
    void Close() override                   { CSoundDevice::Close(); m_Log += "close "; }
    CSound* CreateSound() override
    {
        if (m_RefuseSounds)
            return nullptr;
        CRecordingSound* sound = new (__FILE__, __LINE__) CRecordingSound;
        sound->Create();
        ++m_SoundsMade;
        return sound;
    }
    bool SetStereo(bool stereo) override    { return SetStereoFlag(stereo ? 1 : 0); }

    int         m_Opens = 0;
    int         m_SoundsMade = 0;
    bool        m_RefuseSounds = false;
    std::string m_Log;
};

inline CRecordingSound* Recorded(CSound* sound)
{
    return static_cast<CRecordingSound*>(sound);
}

// Installs a fresh recording device for the length of a test (full effects volume, as the
// settings would give) and puts the previous device back afterwards.
class CScopedRecordingDevice
{
public:
    CScopedRecordingDevice() : m_pPrevious(GetSoundDevice())
    {
        m_Device.SetSFXVolume(1.0f);
        SetSoundDevice(&m_Device);
    }
    ~CScopedRecordingDevice()               { SetSoundDevice(m_pPrevious); }
    CScopedRecordingDevice(const CScopedRecordingDevice&) = delete;
    CScopedRecordingDevice& operator=(const CScopedRecordingDevice&) = delete;

    CRecordingSoundDevice*  operator->()    { return &m_Device; }
    CRecordingSoundDevice&  operator*()     { return m_Device; }

private:
    CSoundDevice*           m_pPrevious;
    CRecordingSoundDevice   m_Device;
};

} // namespace SoundTestSupport
