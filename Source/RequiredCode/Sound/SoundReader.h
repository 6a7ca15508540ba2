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

private:
    OggVorbis_File*     m_pDecoder;         // borrowed from the decoder pool
    bool                m_Open;
    bool                m_Busy;             // a read of this reader is running
};

// The reader for a file (the read flag is added to the flags), or null when the file is missing
// or not readable as sound.
CSoundReader* OpenSoundReader(const char* fileName, uint32_t fileFlags);

// Entries of the two pools (for tests): made and free.
uint32_t GetScratchPoolCount();
uint32_t GetScratchPoolFree();
