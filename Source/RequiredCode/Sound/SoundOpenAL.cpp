/*
 * Plays sounds through OpenAL: the device owns one output and one context, and each sound owns a
 * source and shares a reference-counted buffer with its copies. A sound gets its source in Create,
 * its data in Load or CopyFrom, and must be released before it is deleted. Open raises a global
 * active flag and CloseOutput lowers it; sounds check it before touching OpenAL, so they can
 * outlive the output.
 */
#include "SoundOpenAL.h"

#include "SoundReader.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

namespace {

std::atomic<bool> g_OpenALActive(false);
CSoundDeviceOpenAL* g_pOpenDevice = nullptr;     // the device whose context is current

ALenum FormatFor(const SWaveFormat& format)
{
    // Every width other than 8 bits is treated as 16. The 0 for other channel counts is no valid
    // format, and Load turns it into a failure.
    const bool eightBit = format.m_BitsPerSample == 8;
    if (format.m_Channels == 1)
        return eightBit ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    if (format.m_Channels == 2)
        return eightBit ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    return 0;
}

// The device lives from static initialisation to process exit; its destructor does not close OpenAL.
bool SetUpDevice()
{
    static bool s_Done = false;
    if (!s_Done) {
        s_Done = true;
        SetSoundDevice(&GetOpenALSoundDevice());
    }
    return true;
}

// The initialiser matters for its side effect, registering the device during static
// initialisation; the value is always true.
const bool s_DeviceSetUp = SetUpDevice();

} // namespace

CSoundDeviceOpenAL& GetOpenALSoundDevice()
{
    // A function-local static exists as soon as it is asked for, which SetUpDevice needs while
    // other statics are still being initialised.
    static CSoundDeviceOpenAL s_Device;
    return s_Device;
}

bool IsOpenALActive()
{
    return g_OpenALActive.load();
}

void CloseOpenALOutputForExit()
{
    // Goes straight to the output and leaves the shutdown callbacks alone; does nothing once the
    // output is closed.
    if (g_pOpenDevice)
        g_pOpenDevice->CloseOutput();
}

// ---- CSoundDeviceOpenAL -----------------------------------------------------------------------------

CSoundDeviceOpenAL::CSoundDeviceOpenAL() : m_pDevice(nullptr), m_pContext(nullptr)
{
    (void)s_DeviceSetUp;
}

CSoundDeviceOpenAL::~CSoundDeviceOpenAL()
{
}

bool CSoundDeviceOpenAL::Open()
{
    ResetPlayingList();
    // A second Open keeps the existing context, but the playing list has been forgotten by then.
    if (m_pContext)
        return true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        fprintf(stderr, "Sound: no audio output device could be opened; the game runs silent.\n");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        // The members are not set yet, so CloseOutput could not close this device later.
        alcCloseDevice(device);
        fprintf(stderr, "Sound: the audio output device refused a context; the game runs silent.\n");
        return false;
    }
    m_pDevice = device;
    m_pContext = context;
    alcMakeContextCurrent(context);
    alcProcessContext(context);
    g_pOpenDevice = this;
    // Raised last, because sounds make OpenAL calls once it is true and those need a current
    // context.
    g_OpenALActive.store(true);
    return true;
}

void CSoundDeviceOpenAL::Close()
{
    // The callbacks run while the context still exists, so they can still release sounds properly.
    CSoundDevice::Close();
    CloseOutput();
}

void CSoundDeviceOpenAL::CloseOutput()
{
    if (!m_pContext)
        return;
    if (g_pOpenDevice == this)
        g_pOpenDevice = nullptr;
    // Lowered before the context goes, so that HasSource answers false from here on.
    g_OpenALActive.store(false);
    ALCcontext* context = static_cast<ALCcontext*>(m_pContext);
    alcSuspendContext(context);
    // The order is required: a context must not be current when destroyed, and a device closes
    // only after its contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(static_cast<ALCdevice*>(m_pDevice));
    m_pContext = nullptr;
    m_pDevice = nullptr;
}

CSound* CSoundDeviceOpenAL::CreateSound()
{
    // Without an open output this still gives a sound, but one with source 0 that stays silent.
    CSoundOpenAL* sound = new (__FILE__, __LINE__) CSoundOpenAL;
    sound->Create();
    return sound;
}

bool CSoundDeviceOpenAL::SetStereo(bool stereo)
{
    SetStereoFlag(stereo ? 1 : 0);
    return true;
}

// ---- CSoundOpenAL -------------------------------------------------------------------------------------

CSoundOpenAL::CSoundOpenAL() : m_Source(0), m_pBufferRecord(nullptr)
{
}

CSoundOpenAL::~CSoundOpenAL()
{
}

bool CSoundOpenAL::HasSource()
{
    // The flag is tested before alIsSource, which needs a current context.
    return m_Source != 0 && IsOpenALActive() && alIsSource(m_Source);
}

void CSoundOpenAL::DropBufferRecord()
{
    if (!m_pBufferRecord)
        return;
    if (--m_pBufferRecord->m_References < 1) {
        // With the output closed the buffer went with its device, so only the record is freed.
        if (IsOpenALActive())
            alDeleteBuffers(1, &m_pBufferRecord->m_Buffer);
        delete m_pBufferRecord;
    }
    m_pBufferRecord = nullptr;
}

bool CSoundOpenAL::Create()
{
    CSound::Create();
    if (m_Source == 0 && IsOpenALActive()) {
        ALuint source = 0;
        alGenSources(1, &source);
        m_Source = source;
    }
    return true;
}

bool CSoundOpenAL::CopyFrom(CSound* source)
{
    if (!CSound::CopyFrom(source))
        return false;
    // The cast requires the source to be an OpenAL sound too.
    CSoundOpenAL* from = static_cast<CSoundOpenAL*>(source);
    DropBufferRecord();
    // No samples are copied: both sounds point at one record, whose count goes from 1 to 2 for a
    // first copy.
    m_pBufferRecord = from->m_pBufferRecord;
    if (m_pBufferRecord)
        ++m_pBufferRecord->m_References;
    if (HasSource()) {
        // Centre position and full gain stand in when the original has no source to ask.
        ALfloat position[3] = {0.0f, 0.0f, 0.0f};
        ALfloat gain = 1.0f;
        if (from->HasSource()) {
            alGetSourcefv(from->m_Source, AL_POSITION, position);
            alGetSourcefv(from->m_Source, AL_GAIN, &gain);
        }
        alSourcei(m_Source, AL_BUFFER, m_pBufferRecord ? (ALint)m_pBufferRecord->m_Buffer : 0);
        alSourcefv(m_Source, AL_POSITION, position);
        alSourcef(m_Source, AL_GAIN, gain);
    }
    return true;
}

bool CSoundOpenAL::Play(uint32_t flags)
{
    if (!CSound::Play(flags))
        return false;
    if (HasSource())
        alSourcePlay(m_Source);
    return true;
}

bool CSoundOpenAL::SetVolume(int32_t attenuation)
{
    if (!HasSource())
        return false;
    // The gain falls linearly with the attenuation: 0 gives 3333/3333 = 1, -400 gives 2933/3333,
    // about 0.88, and -3333 or below gives 0. Positive values count as 0, so the gain never
    // exceeds 1.
    float gain = 0.0f;
    if (attenuation > kSilentAttenuation)
        gain = (float)((attenuation < 0 ? attenuation : 0) - kSilentAttenuation) / (float)-kSilentAttenuation;
    alSourcef(m_Source, AL_GAIN, gain);
    return true;
}

bool CSoundOpenAL::SetFrequency(int32_t hertz)
{
    if (!CSound::SetFrequency(hertz))
        return false;
    // Pitch is a ratio to the file's own rate: 44100 over 22050 plays at 2.0. The test for a
    // positive base rate prevents a division by zero.
    if (m_BaseFrequency > 0 && HasSource())
        alSourcef(m_Source, AL_PITCH, (float)hertz / (float)m_BaseFrequency);
    return true;
}

bool CSoundOpenAL::SetPan(int32_t pan)
{
    if (!CSound::SetPan(pan) || !HasSource())
        return false;
    // Pan becomes a sideways position: -10000 gives x = -1, 5000 gives x = 0.5.
    alSource3f(m_Source, AL_POSITION, (float)pan / 10000.0f, 0.0f, 0.0f);
    return true;
}

bool CSoundOpenAL::Stop()
{
    if (!CSound::Stop())
        return false;
    if (HasSource())
        alSourceStop(m_Source);
    return true;
}

bool CSoundOpenAL::Release()
{
    CSound::Release();
    if (!HasSource()) {
        // The records are plain memory: a device closed under the sound must not leak them.
        DropBufferRecord();
        m_Source = 0;
        return false;
    }
    alSourceStop(m_Source);
    // Detached before the record is dropped, because OpenAL refuses to delete a buffer that is
    // attached to a source.
    alSourcei(m_Source, AL_BUFFER, 0);
    DropBufferRecord();
    ALuint source = m_Source;
    alDeleteSources(1, &source);
    m_Source = 0;
    return true;
}

bool CSoundOpenAL::IsPlaying()
{
    if (!HasSource())
        return false;
    ALint state = 0;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    // Asks OpenAL for the state, so a sound that ran to its end counts as finished without a Stop.
    return state == AL_PLAYING;
}

bool CSoundOpenAL::Load(const char* fileName, uint32_t fileFlags)
{
    if (!HasSource())
        return false;
    CSoundReader* reader = OpenSoundReader(fileName, fileFlags);
    if (!reader)
        return false;
    SWaveFormat format;
    const uint32_t length = reader->GetLength();
    // The frame size follows from the channels and the sample width, whatever the file claims.
    const uint32_t frameBytes = reader->GetFormat(&format) ? format.m_Channels * (format.m_BitsPerSample / 8u) : 0;
    // 16-bit stereo has 2 * 2 = 4 bytes a frame. An unreadable format or a width under 8 bits
    // gives 0, which must be refused before the remainder below divides by it.
    if (frameBytes == 0 || length > kMaxDecodedSoundBytes) {
        delete reader;
        return false;
    }
    uint8_t* data = new (std::nothrow) uint8_t[length ? length : 1];
    if (!data) {
        delete reader;
        return false;
    }
    // Read may deliver less than asked: 1003 bytes with 4-byte frames are cut to 1000.
    uint32_t size = reader->Read(data, length);
    delete reader;
    // Only whole sample frames that were really read reach the output.
    size -= size % frameBytes;

    m_DataSize = size;
    m_BaseFrequency = (int32_t)format.m_SamplesPerSecond;
    m_Stereo = format.m_Channels == 2;
    m_16Bit = format.m_BitsPerSample != 8;
    const ALenum alFormat = FormatFor(format);
    if (m_16Bit) {
        // Makes the size even so that it holds whole 16-bit samples, which OpenAL expects in the
        // machine's own byte order.
        size &= ~1u;
        LittleEndianToHost16(data, size / 2);
    }

    // The source must let go of its buffer first, since OpenAL rejects new data for a buffer in
    // use.
    alSourceStop(m_Source);
    alSourcei(m_Source, AL_BUFFER, 0);

    bool reuse = false;
    if (m_pBufferRecord) {
        // Gives up this sound's reference. From 1 to 0 nobody else uses the buffer and it is
        // refilled; from 2 to 1 a copy still needs it, so a new one is made.
        if (--m_pBufferRecord->m_References < 1)
            reuse = true;
        else
            m_pBufferRecord = nullptr;      // the copies keep the old data
    }
    if (!reuse) {
        // Reading the error also clears it, so the check below sees only what alGenBuffers did.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            delete[] data;
            m_DataSize = 0;
            return false;
        }
        // Starts at 0 like a reused record; the increment at the end counts this sound on both
        // paths.
        m_pBufferRecord = new SSoundBufferRecord{buffer, 0};
    }
    alGetError();
    alBufferData(m_pBufferRecord->m_Buffer, alFormat, data, (ALsizei)size, m_BaseFrequency);
    // alBufferData has taken its own copy, so the samples can go at once.
    delete[] data;
    if (alFormat == 0 || alGetError() != AL_NO_ERROR) {
        alGetError();
        // The record has no references on either path here, so no copy loses its data.
        alDeleteBuffers(1, &m_pBufferRecord->m_Buffer);
        delete m_pBufferRecord;
        m_pBufferRecord = nullptr;
        m_DataSize = 0;
        return false;
    }
    ++m_pBufferRecord->m_References;
    alSourcei(m_Source, AL_BUFFER, (ALint)m_pBufferRecord->m_Buffer);
    return true;
}
