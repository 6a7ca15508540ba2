#include "Sound.h"

#include "File.h"
#include "FileFlags.h"
#include "JString.h"
#include "MemFile.h"
#include "PerformanceMonitor.h"
#include "SoundDevice.h"
#include "StringParse.h"

#include <assert.h>
#include <string.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/Sound";

CPerformanceMonitor g_CopyMonitor("Sound_Copy");
CPerformanceMonitor g_DecodeMonitor("LoadingSoundAndDecompressing");
CPerformanceMonitor g_ReadMonitor("ReadingSoundData");
CPerformanceMonitor g_GetCopyMonitor("Sound_GetAnAvailableCopy");
CPerformanceMonitor g_PlayMonitor("PlaySound");
CPerformanceMonitor g_PlayCopyMonitor("PlaySoundCopy");

// Sounds exist only through a device; one that outlives it (the device replaced in a test, the
// process ending) does without the device's part.
CSoundDevice* Device()
{
    return GetSoundDevice();
}

} // namespace

CSound::CSound()
    : m_Group(0), m_DataSize(0), m_pPendingFileName(nullptr), m_pPendingCopySource(nullptr),
      m_DucksOthers(false), m_Stereo(false), m_16Bit(false), m_NoRestart(false), m_Loaded(false),
      m_Suspended(false), m_Frequency(22050), m_LastAskedFrame(0), m_pNextCopy(nullptr),
      m_pNextPlaying(nullptr), m_BaseFrequency(22050), m_Pan(0), m_ListIndex(-1), m_Attenuation(0)
{
}

CSound::~CSound()
{
    // Release has normally run (DestroySound); what it would have freed must not leak.
    delete[] m_pPendingFileName;
}

bool CSound::Create()
{
    // A sound made anew by a reload still owned a chain and counted data: neither may be lost.
    if (m_pNextCopy) {
        m_pNextCopy->Release();
        delete m_pNextCopy;
    }
    if (m_DataSize != 0)
        if (CSoundDevice* device = Device())
            device->RemoveLoadedSound(m_DataSize);
    m_Frequency = 22050;
    m_BaseFrequency = 22050;
    m_Attenuation = 0;
    m_Pan = 0;
    m_DataSize = 0;
    m_Group = 0;
    m_LastAskedFrame = 0;
    m_pNextCopy = nullptr;
    m_pNextPlaying = nullptr;
    m_NoRestart = false;
    m_Suspended = false;
    m_Loaded = false;
    m_DucksOthers = false;
    return true;
}

void CSound::FreePendingFileName(bool deleteBuffer)
{
    if (!m_pPendingFileName)
        return;
    if (deleteBuffer)
        DeleteFileBufFromName(m_pPendingFileName);
    delete[] m_pPendingFileName;
    m_pPendingFileName = nullptr;
}

bool CSound::LoadFile(const char* fileName, bool noRestart, bool deferred, uint32_t fileFlags)
{
    Stop();
    Create();
    if (deferred) {
        // The name may be our own pending name: copy before freeing.
        char* copy = DuplicateString(fileName, kSourcePlace, __LINE__);
        FreePendingFileName(fileName != m_pPendingFileName);
        m_pPendingFileName = copy;
        m_NoRestart = noRestart;
        return true;
    }
    if (!Load(fileName, fileFlags))
        return false;
    m_Loaded = true;
    m_NoRestart = noRestart;
    if (CSoundDevice* device = Device())
        device->AddLoadedSound(m_DataSize);
    // A memory copy of the file has served its purpose once the data is decoded.
    FreePendingFileName(true);
    m_pPendingCopySource = nullptr;
    SetAttenuation(0);
    SetPan(0);
    SetFrequency(m_BaseFrequency);
    return true;
}

void CSound::EnsureLoaded()
{
    if (!m_pPendingFileName && !m_pPendingCopySource)
        return;
    // Completing the sound runs Create, which would forget that the sound already handed itself
    // out in this device frame; a cue asked for twice in one update would then sound twice.
    const uint32_t lastAskedFrame = m_LastAskedFrame;
    CompletePending();
    m_LastAskedFrame = lastAskedFrame;
}

void CSound::CompletePending()
{
    if (m_pPendingFileName) {
        CMonitorScope timed(g_DecodeMonitor);
        LoadFile(m_pPendingFileName, m_NoRestart, false, 0);
    }
    if (m_pPendingCopySource) {
        CSound* source = m_pPendingCopySource;
        source->EnsureLoaded();
        m_pPendingCopySource = nullptr;
        const bool noRestart = m_NoRestart;
        const bool suspended = m_Suspended;
        const bool ducksOthers = m_DucksOthers;
        const int32_t attenuation = m_Attenuation;
        const int32_t pan = m_Pan;
        if (!CopyFrom(source)) {
            // The source could not be decoded, so the copy stays pending. Going through the
            // setters now would ask for the copy again, and again, without end.
            m_Attenuation = attenuation;
            m_Pan = pan;
            return;
        }
        m_NoRestart = noRestart;
        SetAttenuation(attenuation);
        m_Suspended = suspended;
        m_DucksOthers = ducksOthers;
        SetPan(pan);
    }
}

void CSound::Preload(bool decode)
{
    if (decode) {
        CMonitorScope timed(g_DecodeMonitor);
        EnsureLoaded();
    } else {
        ReadDataIntoMemory();
    }
}

void CSound::ReadDataIntoMemory()
{
    if (!m_pPendingFileName || GetFileBufFromName(m_pPendingFileName))
        return;
    CMonitorScope timed(g_ReadMonitor);
    CMemFileBuf* buffer = LoadFileIntoMemFileBuf(m_pPendingFileName, FILE_READ);
    if (!buffer)
        return;         // the decode will find the file missing and report it
    // The file's own name follows the buffer's, so readers still see its extension.
    CJString name;
    MakeFileBufName(buffer, name, m_pPendingFileName);
    FreePendingFileName(false);
    m_pPendingFileName = DuplicateString(name.GetText(), kSourcePlace, __LINE__);
}

bool CSound::CopyFrom(CSound* source)
{
    CMonitorScope timed(g_CopyMonitor);
    if (source->IsPending()) {
        m_pPendingCopySource = source;
        return false;
    }
    Release();
    Create();
    m_Attenuation = source->m_Attenuation;
    m_Group = source->m_Group;
    m_DucksOthers = source->m_DucksOthers;
    m_Stereo = source->m_Stereo;
    m_16Bit = source->m_16Bit;
    m_NoRestart = source->m_NoRestart;
    m_Loaded = source->m_Loaded;
    m_Suspended = source->m_Suspended;
    m_Frequency = source->m_Frequency;
    m_Pan = source->m_Pan;
    m_ListIndex = source->m_ListIndex;
    m_BaseFrequency = source->m_BaseFrequency;

    m_Suspended = false;
    SetAttenuation(m_Attenuation);
    SetPan(0);
    m_NoRestart = false;
    SetFrequency(m_BaseFrequency);
    return true;
}

CSound* CSound::GetAnAvailableCopy()
{
    CMonitorScope timed(g_GetCopyMonitor);
    CSoundDevice* device = Device();
    if (!device)
        return nullptr;
    const uint32_t frame = device->GetFrameCount();
    if (m_LastAskedFrame >= frame)
        return nullptr;
    m_LastAskedFrame = frame;

    if (device->CountPlaying(m_Group) >= (uint32_t)device->GetMixingChannels())
        return this;
    if (!m_Suspended && !IsPlaying())
        return this;
    if (!m_pNextCopy) {
        CSound* copy = device->CreateSound();
        if (!copy)
            return this;
        if (!copy->CopyFrom(this)) {
            copy->Release();
            delete copy;
            return this;
        }
        m_pNextCopy = copy;
    }
    return m_pNextCopy->GetAnAvailableCopy();
}

bool CSound::Play(uint32_t flags)
{
    CMonitorScope timed(g_PlayMonitor);
    CSoundDevice* device = Device();
    if (!device)
        return false;
    device->RemoveFromPlayingList(this);
    if (m_Suspended)
        return false;
    if (!m_DucksOthers && device->CountPlaying(m_Group) >= (uint32_t)device->GetMixingChannels())
        return false;
    EnsureLoaded();
    if ((flags & kPlayUseCopy) && IsPlaying()) {
        if (CSound* copy = GetAnAvailableCopy()) {
            CMonitorScope timedCopy(g_PlayCopyMonitor);
            copy->Play(flags);
        }
        return false;
    }
    if (m_NoRestart && IsPlaying())
        return false;
    SetAttenuation(m_Attenuation);
    device->AddToPlayingList(this);
    return true;
}

bool CSound::Stop()
{
    if (!CheckPlaying())
        return false;
    if (CSoundDevice* device = Device())
        device->RemoveFromPlayingList(this);
    return true;
}

bool CSound::Release()
{
    Stop();
    if (m_DataSize != 0) {
        if (CSoundDevice* device = Device())
            device->RemoveLoadedSound(m_DataSize);
        // A second Release must not take the size off the statistics again.
        m_DataSize = 0;
    }
    FreePendingFileName(true);
    m_pPendingCopySource = nullptr;
    if (m_pNextCopy) {
        m_pNextCopy->Release();
        delete m_pNextCopy;
        m_pNextCopy = nullptr;
    }
    return true;
}

bool CSound::SetFrequency(int32_t hertz)
{
    EnsureLoaded();
    if (hertz == m_Frequency)
        return false;
    m_Frequency = hertz;
    return true;
}

bool CSound::SetPan(int32_t pan)
{
    EnsureLoaded();
    if (pan == m_Pan)
        return false;
    m_Pan = pan;
    return true;
}

void CSound::SetAttenuation(int32_t attenuation)
{
    m_Attenuation = attenuation;
    EnsureLoaded();
    // A decode on the way resets the sound; the attenuation asked for still holds.
    m_Attenuation = attenuation;
    if (CSoundDevice* device = Device())
        SetVolume(device->GetSoundAttenuation(this, attenuation));
}

bool CSound::CheckPlaying()
{
    if (IsPlaying())
        return true;
    if (CSoundDevice* device = Device())
        device->RemoveFromPlayingList(this);
    return false;
}

int32_t CSound::GetFrequency()
{
    EnsureLoaded();
    return m_Frequency;
}

int32_t CSound::GetBaseFrequency()
{
    EnsureLoaded();
    return m_BaseFrequency;
}

float CSound::GetDuration()
{
    EnsureLoaded();
    const float bytesPerFrame = (float)((m_16Bit ? 2 : 1) * (m_Stereo ? 2 : 1));
    if (m_BaseFrequency <= 0)
        return 0.0f;        // no rate, no time (a damaged file may claim one of 0)
    return (float)m_DataSize / (bytesPerFrame * (float)m_BaseFrequency);
}

void CSound::SetSuspended(bool suspended)
{
    if (suspended == m_Suspended)
        return;
    if (suspended) {
        Stop();
        m_Suspended = true;
    } else {
        m_Suspended = false;
    }
}
