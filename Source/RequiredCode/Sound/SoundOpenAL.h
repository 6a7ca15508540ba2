// The sound device and sounds over OpenAL: one context on the default output plays everything;
// each sound owns a source, and the sounds of one copy chain share one buffer through a
// reference-counted record. Without an output device the device stays closed and every sound
// is silent without a single AL call.
#pragma once

#include "Sound.h"
#include "SoundDevice.h"

#include <stdint.h>


const uint32_t kMaxDecodedSoundBytes = 64u * 1024u * 1024u;    // a sound decoding to more is refused

struct SSoundBufferRecord
{
    uint32_t    m_Buffer;           // AL buffer name
    int32_t     m_References;       // sounds whose source uses the buffer
};

class CSoundDeviceOpenAL : public CSoundDevice
{
public:
                            CSoundDeviceOpenAL();
    bool                    Open() override;
    void                    Close() override;
    ~CSoundDeviceOpenAL() override;
    CSound*                 CreateSound() override;
    bool                    SetStereo(bool stereo) override;

    bool                    IsOpen() const      { return m_pContext != nullptr; }
    // Ends the output without the device's shutdown callbacks (the process is about to end).
    void                    CloseOutput();

private:
    void*                   m_pDevice;          // ALCdevice, null until Open succeeds
    void*                   m_pContext;         // ALCcontext
};

class CSoundOpenAL : public CSound
{
public:
                            CSoundOpenAL();
    bool                    Create() override;
    bool                    CopyFrom(CSound* source) override;
    bool                    Play(uint32_t flags) override;
    bool                    SetVolume(int32_t attenuation) override;
    bool                    SetFrequency(int32_t hertz) override;
    bool                    SetPan(int32_t pan) override;
    bool                    Stop() override;
    bool                    Release() override;
    ~CSoundOpenAL() override;
    bool                    IsPlaying() override;
    bool                    Load(const char* fileName, uint32_t fileFlags) override;

    uint32_t                GetSource() const           { return m_Source; }
    SSoundBufferRecord*     GetBufferRecord() const     { return m_pBufferRecord; }

private:
    bool                    HasSource();            // a valid source on an open device
    void                    DropBufferRecord();

    uint32_t                m_Source;               // 0 without one
    SSoundBufferRecord*     m_pBufferRecord;        // shared along the copy chain
};

// The process's OpenAL device, made the global device during static initialisation.
CSoundDeviceOpenAL& GetOpenALSoundDevice();
// Whether OpenAL output is running: no AL call is made while it is not.
bool IsOpenALActive();
// Closes the open device's output before the process ends on a fatal error, so that OpenAL does
// not stop it half-way. Only from the thread that makes the AL calls of sounds.
void CloseOpenALOutputForExit();
