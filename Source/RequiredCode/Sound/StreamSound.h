// Streamed sounds: a file decoded piece by piece into a ring of ten OpenAL buffers queued on one
// source and refilled by a service thread of the stream's own. A stream can loop, and it can
// cross-fade into a second file whose samples are mixed into its own before they are queued.
// All stream state is guarded by the stream lock (StreamLock.h); no thread waits for a service
// thread while it holds that lock.
#pragma once

#include <stdint.h>

struct COpenALStreamSound;

const uint32_t kStreamBufferCount = 10;
const uint32_t kStreamBufferBytes = 10000;
const uint32_t kStreamTransferBytes = kStreamBufferCount * kStreamBufferBytes;
const uint32_t kStreamRefillBytes = 40000;     // refills wait for at least four buffers
const uint32_t kStreamFileFlags = 0x410;       // own archive handle, opened as an archive file

class CStreamSound
{
public:
                    CStreamSound();
                    ~CStreamSound();
                    CStreamSound(const CStreamSound&) = delete;
    CStreamSound&   operator=(const CStreamSound&) = delete;

    // Starts the file from the byte offset; false for no name, no device or a file that cannot
    // be read (the stream then stays silent and finished).
    bool            Play(const char* fileName, uint32_t startOffset, bool loop);
    // Returns once the source has stopped and the service thread has ended (when it was playing).
    void            Stop();
    // Cleans up a finished stream: its service thread ended, its readers deleted.
    void            Reap();

    // Opens the next file to be mixed in; false when it cannot be read or differs in format or rate.
    bool            QueueCrossFade(float mixRatio, const char* fileName, bool independent);
    bool            SetCrossFadeMix(float mixRatio);
    bool            CommitCrossFade();      // the next file becomes the stream's file
    // The cross-fade as it stands: the weight of the old file, whether a next file waits to be
    // committed, and whether it starts from its beginning rather than in step with the old one.
    float           GetCrossFadeMix();
    bool            HasQueuedCrossFade();
    bool            IsQueuedCrossFadeIndependent();

    // The stream's own attenuation; the master attenuation is added when applied, the effects volume is not.
    void            SetAttenuation(int32_t attenuation);
    int32_t         GetAttenuation();
    void            SetMuted(bool muted);
    void            SetPan(int32_t pan);
    bool            IsSilent();
    uint32_t        GetPlayPosition();      // bytes into the data of what is heard; 0 once finished
    float           GetDuration();          // seconds of the file; 0 without one
    bool            IsPlaying() const;
    bool            HasServiceThread();

    // CPU seconds the stream's service threads have used so far (their own thread clock).
    double          GetServiceThreadCPUSeconds() const;
    // Passes the stream's service threads have run so far.
    uint32_t        GetServicePassCount() const;

    // For tests: every block of bytes handed to the output, in the order queued, is also given to
    // the hook (under the stream lock; null ends it).
    typedef void    (*UploadHook)(void* context, const uint8_t* bytes, uint32_t count);
    void            SetUploadHook(UploadHook hook, void* context);

private:
    COpenALStreamSound* m_pRecord;
};

// Streams that exist now (for tests).
uint32_t GetStreamSoundCount();
// For tests: starting a service thread fails from now on as it does when the system refuses a
// new thread.
void SetStreamThreadStartFails(bool fails);
// For tests: the decode-ahead block of the stream readers opened from now on (0: none).
void SetStreamDecodeAheadBytes(uint32_t bytes);
