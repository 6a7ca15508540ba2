// Sound readers: a sound file turned into plain little-endian PCM samples plus the description
// of their format. OpenSoundReader picks the reader by content and name: RIFF WAVE files,
// Ogg Vorbis files and raw 16-bit mono 22,050 Hz data.
#pragma once

#include "MemoryPool.h"

#include <stdint.h>

class CFile;

// The 18-byte layout of a RIFF WAVE format chunk with its extra-size field, in host order.
struct SWaveFormat
{
    uint16_t    m_FormatTag;            // 1 = PCM, the only one accepted
    uint16_t    m_Channels;
    uint32_t    m_SamplesPerSecond;
    uint32_t    m_AverageBytesPerSecond;
    uint16_t    m_BlockAlign;           // bytes per sample frame
    uint16_t    m_BitsPerSample;
    uint16_t    m_ExtraSize;            // always 0 here
};

const uint32_t kSoundScratchSize = 100000;     // bytes of one scratch buffer
// Bytes of one decode-ahead block, the most a reader decodes in one go: one second of 44,100 Hz
// stereo, about a millisecond of decoding (under the stream lock, for a stream's readers).
const uint32_t kSoundDecodeAheadSize = 176400;

// Converts 16-bit little-endian samples to host order in place (nothing on little-endian hosts).
void LittleEndianToHost16(void* data, uint32_t sampleCount);

class CSoundReader : public CPooledClassBase
{
public:
                        CSoundReader();
                        CSoundReader(const CSoundReader&) = delete;
    CSoundReader&       operator=(const CSoundReader&) = delete;

    // ---- virtual operations, in slot order -------------------------------------------------------
    virtual             ~CSoundReader();
    virtual uint32_t    Read(void* buffer, uint32_t count);     // bytes read
    virtual int32_t     Tell();                                 // bytes from the first sample; -1 closed
    virtual void        Seek(uint32_t position);                // bytes from the first sample
    virtual bool        Open(CFile* file) = 0;                  // takes the file, also on failure
    virtual void        Close();

    uint32_t            GetLength() const                       { return m_Length; }
    // A copy of the format with tag 1 and extra size 0; false (record untouched) without one.
    bool                GetFormat(SWaveFormat* format) const;
    float               GetDuration() const;                    // seconds
    // Reads both counts (together at most kSoundScratchSize) and splits them between the buffers.
    uint32_t            ReadSplit(void* first, uint32_t firstCount, void* second, uint32_t secondCount);
    // Mixes this reader's next samples into 16-bit host-order samples: d + (1 - ratio) * (s - d).
    // Samples beyond what this reader delivered count as silence. Answers the bytes read, even.
    uint32_t            MixInto(float ratio, void* first, uint32_t firstCount, void* second, uint32_t secondCount);

protected:
    bool                TakeScratch();                          // false when none can be had

    SWaveFormat*        m_pFormat;          // owned; filled by Open
    CFile*              m_pFile;            // owned
    uint32_t            m_Length;           // bytes of PCM data delivered in all
    uint32_t            m_DataSize;         // the data chunk for WAV, the file size otherwise
    uint32_t            m_DataStart;        // file position of the first sample byte
    uint8_t*            m_pScratch;         // borrowed from the scratch pool
};

class CRawSoundReader : public CSoundReader
{
public:
    ~CRawSoundReader() override;
    bool                Open(CFile* file) override;
};

class CWaveSoundReader : public CSoundReader
{
public:
    ~CWaveSoundReader() override;
    bool                Open(CFile* file) override;
};

struct OggVorbis_File;

class COggSoundReader : public CSoundReader
{
public:
                        COggSoundReader();
    ~COggSoundReader() override;
    uint32_t            Read(void* buffer, uint32_t count) override;
    // Whole sample frames: the decoder's sample position times the block align.
    int32_t             Tell() override;
    void                Seek(uint32_t position) override;
    bool                Open(CFile* file) override;
    void                Close() override;

    CFile*              GetFile() const     { return m_pFile; }

    // Decodes ahead in blocks of this many bytes (at most kSoundDecodeAheadSize, whole sample
    // frames) once the reader is open, so that a caller reading small pieces after pauses wakes
    // the decoder once per block instead of once per piece; 0 decodes straight into the caller's
    // buffer again. Read, Tell and Seek answer as without it. The block comes from a pool that
    // the stream service threads share; Close gives it back.
    void                SetDecodeAhead(uint32_t bytes);
    uint32_t            GetDecodeAheadSize() const  { return m_AheadSize; }

private:
    uint32_t            Decode(void* buffer, uint32_t count);
    uint32_t            ReadAhead(uint8_t* buffer, uint32_t count);
    void                FreeDecodeAhead();

    OggVorbis_File*     m_pDecoder;         // borrowed from the decoder pool
    bool                m_Open;
    bool                m_Busy;             // a read of this reader is running
    // The decode-ahead block: m_AheadFill bytes decoded from data position m_AheadStart, of which
    // the first m_AheadUsed have been delivered. The decoder itself stands after the block.
    uint8_t*            m_pAhead;           // borrowed from the block pool; null without decode-ahead
    uint32_t            m_AheadSize;
    uint32_t            m_AheadFill;
    uint32_t            m_AheadUsed;
    int64_t             m_AheadStart;
};

// The reader for a file (the read flag is added to the flags), or null when the file is missing
// or not readable as sound.
CSoundReader* OpenSoundReader(const char* fileName, uint32_t fileFlags);

// Makes the blocks that this many streams' readers can hold at once: two decode-ahead blocks a
// stream (a stream has at most two readers) and one scratch buffer (the mixed-in reader's), the
// scratch pool's first few at least. Making a block costs about as much processor time as
// decoding a block into it (fresh pages, each faulted in and filled): streams reserve theirs
// when they are made, so that starting one or cross-fading never allocates.
void ReserveStreamReaderBlocks(uint32_t streams);

// Entries of the pools (for tests): made and free.
uint32_t GetScratchPoolCount();
uint32_t GetScratchPoolFree();
uint32_t GetDecodeAheadPoolCount();
uint32_t GetDecodeAheadPoolFree();
