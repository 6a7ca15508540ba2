#include "StreamSound.h"

#include "FileSystem.h"
#include "List.h"
#include "SoundDevice.h"
#include "SoundOpenAL.h"
#include "SoundReader.h"
#include "StreamLock.h"

#include <AL/al.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <system_error>
#include <thread>

struct COpenALStreamSound
{
    int32_t                 m_Attenuation = 0;
    int32_t                 m_Pan = 0;
    std::atomic<bool>       m_Playing{false};
    std::atomic<bool>       m_StopFlag{false};
    std::thread*            m_pThread = nullptr;
    CSoundReader*           m_pReader = nullptr;
    CSoundReader*           m_pNextReader = nullptr;
    bool                    m_NextIndependent = false;
    bool                    m_NextAligned = false;
    float                   m_MixRatio = 0.0f;
    uint32_t                m_TotalLength = 0;
    int64_t                 m_BytesRemaining = 0;
    uint32_t                m_Source = 0;
    uint32_t                m_Buffers[kStreamBufferCount] = {};
    uint32_t                m_Spare[kStreamBufferCount] = {};
    uint32_t                m_SpareCount = 0;
    // Played buffers still on the queue whose bytes the tail has already been charged with.
    int32_t                 m_ChargedProcessed = 0;
    int64_t                 m_Tail = 0;
    bool                    m_Finished = false;
    bool                    m_EndOfData = false;
    bool                    m_Loop = false;
    bool                    m_16Bit = false;
    int32_t                 m_SampleRate = 0;
    int32_t                 m_ALFormat = 0;
    int32_t                 m_BytesPerSecond = 0;
    // Sizes of the buffers on the source's queue, oldest first (a ring), so that the service
    // knows when the next batch of played buffers can be due.
    uint32_t                m_QueuedBytes[kStreamBufferCount] = {};
    uint32_t                m_QueueHead = 0;
    uint32_t                m_QueueCount = 0;
    std::atomic<int64_t>    m_ThreadCPUNanos{0};
    std::atomic<uint32_t>   m_ServicePasses{0};
    // Periods a new service thread sleeps before its first pass, planned by Play.
    std::atomic<int>        m_FirstWaitPeriods{0};
    // The mix ratio of the last refill that mixed the next reader in (valid when the flag is
    // set), whether the refill before it used the same ratio, and whether the thread sleeps past
    // the point a batch of four is due.
    float                   m_MixedRatio = 0.0f;
    bool                    m_HaveMixedRatio = false;
    bool                    m_MixSteady = false;
    bool                    m_LargerWait = false;
    int                     m_WakeFd = -1;          // eventfd that ends the service thread's pause
    CStreamSound::UploadHook m_UploadHook = nullptr;
    void*                   m_pUploadContext = nullptr;
};

namespace {

const int kPassMilliseconds = 50;     // the service thread's pause between passes
const uint32_t kRefillBuffers = kStreamRefillBytes / kStreamBufferBytes;
// Sound that stays queued when a larger refill batch is due: the room the service thread has to
// be late by before the source runs dry.
const int64_t kRefillMarginMilliseconds = 150;

std::atomic<bool> g_ThreadStartFails{false};
// Refills come in batches of at most the ring's 0.57 s, each after a pause in which the decoder's
// code and tables go cold; a decode-ahead block that serves several of them pays that once.
std::atomic<uint32_t> g_DecodeAheadBytes{kSoundDecodeAheadSize};

CList<COpenALStreamSound*>& StreamList()
{
    static CList<COpenALStreamSound*> s_List;
    return s_List;
}

// One buffer of ten buffers' worth, shared by every stream and used only under the lock.
uint8_t* TransferBuffer()
{
    static uint8_t s_Buffer[kStreamTransferBytes];
    return s_Buffer;
}

int32_t FormatFor(const SWaveFormat& format)
{
    const bool eightBit = format.m_BitsPerSample == 8;
    if (format.m_Channels == 1)
        return eightBit ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    if (format.m_Channels == 2)
        return eightBit ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    return 0;
}

float GainFor(int32_t attenuation)
{
    const CSoundDevice* device = GetSoundDevice();
    int64_t a = (int64_t)attenuation + (device ? device->GetMasterAttenuation() : 0);
    if (a < kMutedAttenuation)
        a = kMutedAttenuation;
    if (a > 0)
        a = 0;
    return a > kSilentAttenuation ? (float)(a - kSilentAttenuation) / (float)-kSilentAttenuation : 0.0f;
}

int64_t ThreadCPUNanos()
{
    timespec now;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

// Makes the source and the ten buffers once the device runs (a stream made before it opened).
void EnsureALObjects(COpenALStreamSound* record)
{
    if (record->m_Source != 0 || !IsOpenALActive())
        return;
    ALuint source = 0;
    alGenSources(1, &source);
    record->m_Source = source;
    alGenBuffers((ALsizei)kStreamBufferCount, record->m_Buffers);
}

// A stream reads its files in pieces after pauses: a decoding reader decodes ahead in large blocks.
void PrepareStreamReader(CSoundReader* reader)
{
    if (COggSoundReader* ogg = dynamic_cast<COggSoundReader*>(reader))
        ogg->SetDecodeAhead(g_DecodeAheadBytes.load());
}

void UploadBuffer(COpenALStreamSound* record, uint32_t buffer, const uint8_t* bytes, uint32_t count)
{
    alBufferData(buffer, record->m_ALFormat, bytes, (ALsizei)count, record->m_SampleRate);
    if (record->m_UploadHook)
        record->m_UploadHook(record->m_pUploadContext, bytes, count);
}

void ForgetQueue(COpenALStreamSound* record)
{
    record->m_QueueHead = 0;
    record->m_QueueCount = 0;
}

void NoteQueued(COpenALStreamSound* record, uint32_t bytes)
{
    if (record->m_QueueCount == kStreamBufferCount)
        return;
    record->m_QueuedBytes[(record->m_QueueHead + record->m_QueueCount) % kStreamBufferCount] = bytes;
    ++record->m_QueueCount;
}

void NoteUnqueued(COpenALStreamSound* record, uint32_t buffers)
{
    if (buffers > record->m_QueueCount)
        buffers = record->m_QueueCount;
    record->m_QueueHead = (record->m_QueueHead + buffers) % kStreamBufferCount;
    record->m_QueueCount -= buffers;
}

// Whole pass periods, rounded up, until the source has played the bytes ahead.
int64_t PeriodsFor(int64_t ahead, int32_t bytesPerSecond)
{
    const int64_t periodBytes = (int64_t)bytesPerSecond * kPassMilliseconds;     // per 1000 periods
    return (ahead * 1000 + periodBytes - 1) / periodBytes;
}

// How many pass periods the service thread may sleep before its next pass. Between passes the
// only thing that changes is how much of the queue has played, so the thread sleeps until the
// first pass of the every-period schedule that would find something to do and skips the passes
// before it, which would have done nothing:
// - while the data goes on, the pass that finds a batch of played buffers to refill: four, or for
//   a stream that mixes in no second file or mixes it at the ratio of its last two refills, as
//   many as can play while at least kRefillMarginMilliseconds of sound stays queued when the pass
//   runs. Each refill decodes after a pause in which the decoder's tables and code have gone
//   cold, so fewer, larger batches cost less; a mix that changes keeps the batches of four so
//   that a fade is heard in small steps (a new cross-fade or mix wakes a thread that sleeps
//   longer).
// - after the end of the data, the pass that finds the last buffer of real sound played, so the
//   end is seen as soon as it is due. Nothing is read any more: taking played buffers off the
//   queue before then would only cost wakes, and the play position does not depend on it.
// A looping stream at its end, or a source that is not playing, waits one period. Play plans the
// first pause for the queue it is about to start, from its beginning.
int PassPeriodsToWait(COpenALStreamSound* record, bool active, ALint knownState, bool planned = false)
{
    record->m_LargerWait = false;
    if (!active || !(planned || record->m_Playing.load()) || record->m_Finished || record->m_BytesPerSecond <= 0)
        return 1;
    // Buffers from the head of the queue that must have played before a pass has work.
    uint32_t needed;
    bool larger = false;
    if (record->m_EndOfData) {
        if (record->m_Loop || record->m_Tail <= 0)
            return 1;
        // The tail is charged a whole buffer for each buffer seen played; the played buffers
        // still queued have been charged already.
        const int64_t tailBuffers = (record->m_Tail + kStreamBufferBytes - 1) / kStreamBufferBytes;
        const uint32_t played = (uint32_t)record->m_ChargedProcessed;
        needed = played + (uint32_t)(tailBuffers < kStreamBufferCount ? tailBuffers : kStreamBufferCount);
    } else {
        if (record->m_SpareCount >= kRefillBuffers)
            return 1;
        needed = kRefillBuffers - record->m_SpareCount;
        larger = !record->m_pNextReader || (record->m_MixSteady && record->m_MixedRatio == record->m_MixRatio);
    }
    if (needed == 0 || needed > record->m_QueueCount)
        return 1;
    ALint state = planned ? AL_PLAYING : knownState;
    if (state == 0)
        alGetSourcei(record->m_Source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        return 1;
    ALint offset = planned ? 0 : -1;
    if (!planned)
        alGetSourcei(record->m_Source, AL_BYTE_OFFSET, &offset);
    if (offset < 0)
        return 1;
    // ends[i]: where the (i + 1)th queued buffer ends, counted like the source's byte offset.
    int64_t ends[kStreamBufferCount];
    int64_t end = 0;
    for (uint32_t i = 0; i < record->m_QueueCount; ++i) {
        end += record->m_QueuedBytes[(record->m_QueueHead + i) % kStreamBufferCount];
        ends[i] = end;
    }
    int64_t periods = PeriodsFor(ends[needed - 1] - offset, record->m_BytesPerSecond);
    if (larger) {
        const int64_t margin = (int64_t)record->m_BytesPerSecond * kRefillMarginMilliseconds / 1000;
        for (uint32_t n = record->m_QueueCount; n > needed; --n) {
            const int64_t later = PeriodsFor(ends[n - 1] - offset, record->m_BytesPerSecond);
            const int64_t heardAtPass = offset + later * record->m_BytesPerSecond * kPassMilliseconds / 1000;
            if (end - heardAtPass >= margin) {
                record->m_LargerWait = later > periods;
                periods = later;
                break;
            }
        }
    }
    return periods < 1 ? 1 : periods > 100 ? 100 : (int)periods;
}

void DeleteReaders(COpenALStreamSound* record)
{
    delete record->m_pReader;
    record->m_pReader = nullptr;
    delete record->m_pNextReader;
    record->m_pNextReader = nullptr;
}

// One pass of the service: charges the tail with what has played, ends a finished stream and
// refills the played buffers in batches of at least four. Answers the pass periods to wait
// before the next pass.
int ServiceStream(COpenALStreamSound* record)
{
    CStreamLockGuard lock(GetStreamLock());
    if (!record->m_Playing.load())
        return 1;
    const bool active = IsOpenALActive() && record->m_Source != 0;
    ALint processedQueued = 0;
    if (active)
        alGetSourcei(record->m_Source, AL_BUFFERS_PROCESSED, &processedQueued);
    const uint32_t processed = (uint32_t)processedQueued + record->m_SpareCount;
    const uint32_t due = processed * kStreamBufferBytes;

    // Each buffer counts against the tail once, when it is first seen played.
    const int32_t newlyPlayed = processedQueued - record->m_ChargedProcessed;
    if (newlyPlayed > 0 && record->m_Tail > 0)
        record->m_Tail -= (int64_t)newlyPlayed * kStreamBufferBytes;
    record->m_ChargedProcessed = processedQueued;

    if (record->m_EndOfData && !record->m_Finished) {
        if (record->m_Loop) {
            record->m_EndOfData = false;
            record->m_BytesRemaining = record->m_TotalLength;
            if (record->m_pReader)
                record->m_pReader->Seek(0);
            if (record->m_pNextReader && !record->m_NextIndependent)
                record->m_pNextReader->Seek(0);
        } else if (record->m_Tail <= 0) {
            record->m_Finished = true;
        }
    }
    if (record->m_Finished) {
        if (active)
            alSourceStop(record->m_Source);
        record->m_Playing.store(false);
        record->m_EndOfData = false;
        return 1;
    }
    if (due < kStreamRefillBytes || !record->m_pReader)
        return PassPeriodsToWait(record, active, 0);

    uint8_t* transfer = TransferBuffer();
    const int32_t position = record->m_pReader->Tell();
    // Never past the data: what follows a WAV file's data chunk is not sound.
    const uint32_t wanted = record->m_BytesRemaining <= 0 ? 0
                          : record->m_BytesRemaining < (int64_t)due ? (uint32_t)record->m_BytesRemaining : due;
    uint32_t count = wanted ? record->m_pReader->Read(transfer, wanted) : 0;
    if (record->m_16Bit) {
        count &= ~1u;
        LittleEndianToHost16(transfer, count / 2);
    }
    if (record->m_pNextReader) {
        if (!record->m_NextIndependent && !record->m_NextAligned) {
            record->m_NextAligned = true;
            record->m_pNextReader->Seek(position < 0 ? 0 : (uint32_t)position);
        }
        record->m_pNextReader->MixInto(record->m_MixRatio, transfer, count, nullptr, 0);
        record->m_MixSteady = record->m_HaveMixedRatio && record->m_MixedRatio == record->m_MixRatio;
        record->m_MixedRatio = record->m_MixRatio;
        record->m_HaveMixedRatio = true;
    }
    record->m_BytesRemaining -= count;

    uint32_t list[kStreamBufferCount];
    uint32_t listCount = 0;
    for (uint32_t i = 0; i < record->m_SpareCount; ++i)
        list[listCount++] = record->m_Spare[i];
    if (active && processedQueued > 0) {
        alSourceUnqueueBuffers(record->m_Source, processedQueued, list + listCount);
        listCount += (uint32_t)processedQueued;
        NoteUnqueued(record, (uint32_t)processedQueued);
    }
    record->m_ChargedProcessed = 0;
    uint32_t filled = 0;
    uint32_t offset = 0;
    while (offset < count && filled < listCount) {
        const uint32_t bytes = count - offset < kStreamBufferBytes ? count - offset : kStreamBufferBytes;
        if (active)
            UploadBuffer(record, list[filled], transfer + offset, bytes);
        NoteQueued(record, bytes);
        offset += bytes;
        ++filled;
    }
    if (active && filled > 0)
        alSourceQueueBuffers(record->m_Source, (ALsizei)filled, list);
    record->m_SpareCount = 0;
    for (uint32_t i = filled; i < listCount; ++i)
        record->m_Spare[record->m_SpareCount++] = list[i];

    // The state read here also serves the schedule below, unless the source had to restart.
    ALint state = 0;
    if (active && count > 0) {
        alGetSourcei(record->m_Source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            alSourcePlay(record->m_Source);
            state = 0;
        }
    }
    if ((record->m_BytesRemaining <= 0 || count == 0) && !record->m_EndOfData) {
        record->m_EndOfData = true;
        record->m_Tail = (int64_t)kStreamTransferBytes - ((int64_t)due - count);
    }
    return PassPeriodsToWait(record, active, state);
}

void StreamThreadMain(COpenALStreamSound* record)
{
    const int64_t base = record->m_ThreadCPUNanos.load();
    const int64_t start = ThreadCPUNanos();
    // A new thread sleeps first, as Play planned: the pass it would run now could do nothing,
    // and it would only wait for the lock Play still holds.
    int periods = record->m_FirstWaitPeriods.exchange(0);
    while (!record->m_StopFlag.load()) {
        if (periods <= 0) {
            periods = ServiceStream(record);
            record->m_ServicePasses.fetch_add(1, std::memory_order_relaxed);
            record->m_ThreadCPUNanos.store(base + ThreadCPUNanos() - start);
        }
        // 50 ms between passes (or whole multiples of it while no pass could do anything);
        // whoever stops the thread wakes it at once, so that it is not kept waiting for the
        // rest of the pause.
        if (record->m_WakeFd >= 0) {
            pollfd wake = {record->m_WakeFd, POLLIN, 0};
            if (poll(&wake, 1, periods * kPassMilliseconds) > 0) {
                uint64_t count;
                if (read(record->m_WakeFd, &count, sizeof count) < 0)
                    count = 0;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(periods * kPassMilliseconds));
        }
        periods = 0;
    }
    record->m_ThreadCPUNanos.store(base + ThreadCPUNanos() - start);
}

// Ends the service thread's pause now, so that its next pass comes at once.
void WakeServiceThread(COpenALStreamSound* record)
{
    if (record->m_pThread && record->m_WakeFd >= 0) {
        const uint64_t one = 1;
        if (write(record->m_WakeFd, &one, sizeof one) < 0) {
            // The counter is full, so the thread is awake anyway.
        }
    }
}

// A thread that sleeps towards a larger batch is woken when the mix is about to change, so that
// the change is mixed in at the next batch of four.
void WakeForMixChange(COpenALStreamSound* record)
{
    if (record->m_LargerWait) {
        record->m_LargerWait = false;
        WakeServiceThread(record);
    }
}

// Tells the service thread to end, wakes it from its pause and waits for it. Never called under
// the stream lock: the thread may be waiting for it.
void EndServiceThread(COpenALStreamSound* record)
{
    if (!record->m_pThread)
        return;
    record->m_StopFlag.store(true);
    WakeServiceThread(record);
    record->m_pThread->join();
    delete record->m_pThread;
    record->m_pThread = nullptr;
}

void ApplyGain(COpenALStreamSound* record, float gain)
{
    if (IsOpenALActive() && record->m_Source != 0)
        alSourcef(record->m_Source, AL_GAIN, gain);
}

} // namespace

void SetStreamThreadStartFails(bool fails)
{
    g_ThreadStartFails.store(fails);
}

void SetStreamDecodeAheadBytes(uint32_t bytes)
{
    g_DecodeAheadBytes.store(bytes);
}

uint32_t GetStreamSoundCount()
{
    CStreamLockGuard lock(GetStreamLock());
    return StreamList().GetCount();
}

CStreamSound::CStreamSound()
{
    m_pRecord = new (std::nothrow) COpenALStreamSound();
    if (!m_pRecord)
        return;
    GetStreamLock();    // the lock exists before any thread can ask for it
    {
        CStreamLockGuard lock(GetStreamLock());
        StreamList().Add(m_pRecord);
        // Play, QueueCrossFade and the first mixed refill then find their blocks made.
        ReserveStreamReaderBlocks(StreamList().GetCount());
    }
    EnsureALObjects(m_pRecord);
}

CStreamSound::~CStreamSound()
{
    if (!m_pRecord)
        return;
    Stop();
    EndServiceThread(m_pRecord);
    if (m_pRecord->m_WakeFd >= 0)
        close(m_pRecord->m_WakeFd);
    {
        CStreamLockGuard lock(GetStreamLock());
        if (IsOpenALActive() && m_pRecord->m_Source != 0) {
            alSourceStop(m_pRecord->m_Source);
            alSourcei(m_pRecord->m_Source, AL_BUFFER, 0);
            alDeleteSources(1, &m_pRecord->m_Source);
            alDeleteBuffers((ALsizei)kStreamBufferCount, m_pRecord->m_Buffers);
        }
        DeleteReaders(m_pRecord);
        CList<COpenALStreamSound*>& list = StreamList();
        int32_t index = list.Find(m_pRecord, 0);
        if (index >= 0)
            list.RemoveAt((uint32_t)index);
    }
    delete m_pRecord;
}

bool CStreamSound::Play(const char* fileName, uint32_t startOffset, bool loop)
{
    if (!m_pRecord || !fileName || !*fileName)
        return false;
    Stop();
    COpenALStreamSound* record = m_pRecord;
    CStreamLockGuard lock(GetStreamLock());
    record->m_Finished = false;
    DeleteReaders(record);
    // Without an output device nothing is opened and no thread starts.
    EnsureALObjects(record);
    if (!IsOpenALActive() || record->m_Source == 0) {
        record->m_Finished = true;
        return false;
    }
    SuspendFileOpenHook("Stream sound");
    record->m_pReader = OpenSoundReader(fileName, kStreamFileFlags);
    ResumeFileOpenHook();
    PrepareStreamReader(record->m_pReader);
    SWaveFormat format;
    if (!record->m_pReader || !record->m_pReader->GetFormat(&format)) {
        DeleteReaders(record);
        record->m_Finished = true;
        return false;
    }
    record->m_16Bit = format.m_BitsPerSample == 16;
    record->m_SampleRate = (int32_t)format.m_SamplesPerSecond;
    record->m_ALFormat = FormatFor(format);
    record->m_BytesPerSecond = (int32_t)(format.m_SamplesPerSecond * format.m_Channels * (format.m_BitsPerSample / 8u));
    record->m_TotalLength = record->m_pReader->GetLength();
    record->m_BytesRemaining = (int64_t)record->m_TotalLength - startOffset;
    record->m_Tail = 0;
    record->m_Loop = loop;
    record->m_EndOfData = false;
    record->m_SpareCount = 0;
    record->m_ChargedProcessed = 0;

    alSourceStop(record->m_Source);
    alSourcei(record->m_Source, AL_BUFFER, 0);

    if (startOffset != 0)
        record->m_pReader->Seek(startOffset);
    uint8_t* transfer = TransferBuffer();
    const uint32_t wanted = record->m_BytesRemaining <= 0 ? 0
                          : record->m_BytesRemaining < (int64_t)kStreamTransferBytes
                          ? (uint32_t)record->m_BytesRemaining : kStreamTransferBytes;
    uint32_t count = wanted ? record->m_pReader->Read(transfer, wanted) : 0;
    record->m_BytesRemaining -= count;
    if (record->m_BytesRemaining <= 0 || count == 0) {
        record->m_EndOfData = true;
        record->m_Tail = count;
        if (count < kStreamTransferBytes)
            memset(transfer + count, format.m_BitsPerSample == 8 ? 0x80 : 0, kStreamTransferBytes - count);
    }
    if (record->m_16Bit)
        LittleEndianToHost16(transfer, (count & ~1u) / 2);
    alGetError();
    for (uint32_t i = 0; i < kStreamBufferCount; ++i)
        UploadBuffer(record, record->m_Buffers[i], transfer + i * kStreamBufferBytes, kStreamBufferBytes);
    if (alGetError() != AL_NO_ERROR) {
        // More than two channels or a rate the output refuses: nothing to play.
        DeleteReaders(record);
        record->m_Finished = true;
        return false;
    }

    // The ten buffers queued below, all of them to be played from their start.
    ForgetQueue(record);
    for (uint32_t i = 0; i < kStreamBufferCount; ++i)
        NoteQueued(record, kStreamBufferBytes);
    if (!record->m_pThread) {
        record->m_StopFlag.store(false);
        record->m_FirstWaitPeriods.store(PassPeriodsToWait(record, true, AL_PLAYING, true));
        if (record->m_WakeFd < 0)
            record->m_WakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        try {
            if (g_ThreadStartFails.load())
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            record->m_pThread = new std::thread(StreamThreadMain, record);
        } catch (const std::exception& error) {
            // Music that cannot be serviced would cut out at the end of its first buffers.
            fprintf(stderr, "Sound: the service thread of a streamed sound could not be started (%s).\n",
                    error.what());
            // The other service threads wait for the lock held here, so none is inside OpenAL.
            CloseOpenALOutputForExit();
            exit(255);
        }
    }

    alSourcef(record->m_Source, AL_GAIN, GainFor(record->m_Attenuation));
    alSourcei(record->m_Source, AL_BUFFER, 0);
    alSourceQueueBuffers(record->m_Source, (ALsizei)kStreamBufferCount, record->m_Buffers);
    alSourcePlay(record->m_Source);
    record->m_Playing.store(true);
    return true;
}

void CStreamSound::Stop()
{
    if (!m_pRecord)
        return;
    {
        CStreamLockGuard lock(GetStreamLock());
        if (m_pRecord->m_Playing.load())
            m_pRecord->m_Finished = true;
    }
    // Reap's pass stops the source and clears the flag; a few rounds at most.
    for (int round = 0; round < 4 && m_pRecord->m_Playing.load(); ++round)
        Reap();
}

void CStreamSound::Reap()
{
    if (!m_pRecord)
        return;
    bool finished;
    {
        CStreamLockGuard lock(GetStreamLock());
        if (m_pRecord->m_Finished && m_pRecord->m_pReader)
            ServiceStream(m_pRecord);
        finished = m_pRecord->m_Finished;
    }
    if (!finished)
        return;
    // Waiting happens outside the lock: the thread may be waiting for it right now.
    EndServiceThread(m_pRecord);
    CStreamLockGuard lock(GetStreamLock());
    DeleteReaders(m_pRecord);
}

bool CStreamSound::QueueCrossFade(float mixRatio, const char* fileName, bool independent)
{
    CommitCrossFade();
    if (!m_pRecord || !fileName || !*fileName)
        return false;
    CStreamLockGuard lock(GetStreamLock());
    m_pRecord->m_MixRatio = mixRatio;
    m_pRecord->m_pNextReader = OpenSoundReader(fileName, kStreamFileFlags);
    SWaveFormat format;
    if (m_pRecord->m_pNextReader && m_pRecord->m_pNextReader->GetFormat(&format)) {
        m_pRecord->m_NextIndependent = independent;
        m_pRecord->m_NextAligned = false;
        if (FormatFor(format) == m_pRecord->m_ALFormat && (int32_t)format.m_SamplesPerSecond == m_pRecord->m_SampleRate) {
            PrepareStreamReader(m_pRecord->m_pNextReader);
            m_pRecord->m_HaveMixedRatio = false;
            m_pRecord->m_MixSteady = false;
            WakeForMixChange(m_pRecord);
            return true;
        }
    }
    delete m_pRecord->m_pNextReader;
    m_pRecord->m_pNextReader = nullptr;
    return false;
}

bool CStreamSound::SetCrossFadeMix(float mixRatio)
{
    if (!m_pRecord)
        return false;
    CStreamLockGuard lock(GetStreamLock());
    if (m_pRecord->m_pNextReader && mixRatio != m_pRecord->m_MixRatio)
        WakeForMixChange(m_pRecord);
    m_pRecord->m_MixRatio = mixRatio;
    return true;
}

bool CStreamSound::CommitCrossFade()
{
    if (!m_pRecord)
        return false;
    CStreamLockGuard lock(GetStreamLock());
    if (m_pRecord->m_pNextReader) {
        delete m_pRecord->m_pReader;
        m_pRecord->m_pReader = m_pRecord->m_pNextReader;
        m_pRecord->m_pNextReader = nullptr;
    }
    return true;
}

void CStreamSound::SetAttenuation(int32_t attenuation)
{
    if (!m_pRecord)
        return;
    CStreamLockGuard lock(GetStreamLock());
    m_pRecord->m_Attenuation = attenuation;
    ApplyGain(m_pRecord, GainFor(attenuation));
}

int32_t CStreamSound::GetAttenuation()
{
    if (!m_pRecord)
        return 0;
    CStreamLockGuard lock(GetStreamLock());
    return m_pRecord->m_Attenuation;
}

void CStreamSound::SetMuted(bool muted)
{
    if (!m_pRecord)
        return;
    CStreamLockGuard lock(GetStreamLock());
    ApplyGain(m_pRecord, muted ? 0.0f : GainFor(m_pRecord->m_Attenuation));
}

void CStreamSound::SetPan(int32_t pan)
{
    if (!m_pRecord)
        return;
    CStreamLockGuard lock(GetStreamLock());
    m_pRecord->m_Pan = pan;
    if (IsOpenALActive() && m_pRecord->m_Source != 0)
        alSource3f(m_pRecord->m_Source, AL_POSITION, (float)pan / 10000.0f, 0.0f, 0.0f);
}

bool CStreamSound::IsSilent()
{
    if (!m_pRecord)
        return false;
    CStreamLockGuard lock(GetStreamLock());
    ALfloat gain = 0.0f;
    if (IsOpenALActive() && m_pRecord->m_Source != 0)
        alGetSourcefv(m_pRecord->m_Source, AL_GAIN, &gain);
    return gain <= 1e-11f;
}

uint32_t CStreamSound::GetPlayPosition()
{
    if (!m_pRecord)
        return 0;
    CStreamLockGuard lock(GetStreamLock());
    if (m_pRecord->m_Finished)
        return 0;
    ALint queued = 0;
    ALint processed = 0;
    if (IsOpenALActive() && m_pRecord->m_Source != 0) {
        alGetSourcei(m_pRecord->m_Source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(m_pRecord->m_Source, AL_BUFFERS_PROCESSED, &processed);
    }
    const int64_t position = ((int64_t)m_pRecord->m_TotalLength - m_pRecord->m_BytesRemaining) -
                             ((int64_t)queued - processed - m_pRecord->m_SpareCount) * kStreamBufferBytes;
    return position < 0 ? 0 : position > 0xFFFFFFFF ? 0xFFFFFFFF : (uint32_t)position;
}

float CStreamSound::GetDuration()
{
    if (!m_pRecord)
        return 0.0f;
    CStreamLockGuard lock(GetStreamLock());
    return m_pRecord->m_pReader ? m_pRecord->m_pReader->GetDuration() : 0.0f;
}

float CStreamSound::GetCrossFadeMix()
{
    if (!m_pRecord)
        return 0.0f;
    CStreamLockGuard lock(GetStreamLock());
    return m_pRecord->m_MixRatio;
}

bool CStreamSound::HasQueuedCrossFade()
{
    if (!m_pRecord)
        return false;
    CStreamLockGuard lock(GetStreamLock());
    return m_pRecord->m_pNextReader != nullptr;
}

bool CStreamSound::IsQueuedCrossFadeIndependent()
{
    if (!m_pRecord)
        return false;
    CStreamLockGuard lock(GetStreamLock());
    return m_pRecord->m_pNextReader != nullptr && m_pRecord->m_NextIndependent;
}

bool CStreamSound::IsPlaying() const
{
    return m_pRecord && m_pRecord->m_Playing.load();
}

bool CStreamSound::HasServiceThread()
{
    return m_pRecord && m_pRecord->m_pThread != nullptr;
}

double CStreamSound::GetServiceThreadCPUSeconds() const
{
    return m_pRecord ? (double)m_pRecord->m_ThreadCPUNanos.load() / 1e9 : 0.0;
}

uint32_t CStreamSound::GetServicePassCount() const
{
    return m_pRecord ? m_pRecord->m_ServicePasses.load(std::memory_order_relaxed) : 0;
}

void CStreamSound::SetUploadHook(UploadHook hook, void* context)
{
    if (!m_pRecord)
        return;
    CStreamLockGuard lock(GetStreamLock());
    m_pRecord->m_UploadHook = hook;
    m_pRecord->m_pUploadContext = context;
}
