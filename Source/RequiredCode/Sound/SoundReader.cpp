#include "SoundReader.h"

#include "ByteOrder.h"
#include "File.h"
#include "FileFlags.h"
#include "PerformanceMonitor.h"
#include "StreamLock.h"

#include <vorbis/vorbisfile.h>

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <vector>

#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <emmintrin.h>
#define MARLOWIND_SOUND_SSE2 1
#endif

namespace {

CPerformanceMonitor g_SoundLoadMonitor("SoundLoad");

// Entries of a pool of fixed-size things, the first few made together on first use, reused,
// freed at exit.
template <typename T>
class CReusePool
{
public:
    explicit CReusePool(int made) : m_FirstMade(made) {}
    ~CReusePool()
    {
        for (SEntry& entry : m_Entries)
            delete entry.m_pItem;
    }
    T* Take()
    {
        MakeFirst();
        for (SEntry& entry : m_Entries)
            if (entry.m_Free) {
                entry.m_Free = false;
                return entry.m_pItem;
            }
        m_Entries.push_back(SEntry{new T(), false});
        return m_Entries.back().m_pItem;
    }
    // Makes free entries until the pool holds at least count (and its first few).
    void Reserve(uint32_t count)
    {
        MakeFirst();
        while (m_Entries.size() < count)
            m_Entries.push_back(SEntry{new T(), true});
    }
    void Give(T* item)
    {
        for (SEntry& entry : m_Entries)
            if (entry.m_pItem == item)
                entry.m_Free = true;
    }
    uint32_t Count() const { return (uint32_t)m_Entries.size(); }
    uint32_t Free() const
    {
        uint32_t free = 0;
        for (const SEntry& entry : m_Entries)
            free += entry.m_Free ? 1 : 0;
        return free;
    }

private:
    struct SEntry
    {
        T*      m_pItem;
        bool    m_Free;
    };
    void MakeFirst()
    {
        if (m_Entries.empty())
            for (int i = 0; i < m_FirstMade; ++i)
                m_Entries.push_back(SEntry{new T(), true});
    }
    std::vector<SEntry> m_Entries;
    int                 m_FirstMade;        // entries made by the first Take
};

struct SScratch
{
    uint8_t m_Bytes[kSoundScratchSize];
};

struct SDecodeAheadBlock
{
    SDecodeAheadBlock() {}      // left unfilled: the decoder writes before anything reads
    uint8_t m_Bytes[kSoundDecodeAheadSize];
};

// The pools are shared by the main thread and the stream service threads: used under the stream lock.
CReusePool<SScratch>& ScratchPool()
{
    static CReusePool<SScratch> s_Pool(3);
    return s_Pool;
}

CReusePool<OggVorbis_File>& DecoderPool()
{
    static CReusePool<OggVorbis_File> s_Pool(3);
    return s_Pool;
}

// Decode-ahead blocks, made as streams are made (ReserveStreamReaderBlocks) or first need them,
// and kept, so that starting a stream neither allocates nor fills a large block.
CReusePool<SDecodeAheadBlock>& DecodeAheadPool()
{
    static CReusePool<SDecodeAheadBlock> s_Pool(0);
    return s_Pool;
}

// A format this layer can play: PCM of 8 or 16 bits, some channels, a rate.
bool IsPlayableFormat(const SWaveFormat& format)
{
    return format.m_FormatTag == 1 && format.m_Channels != 0 && format.m_SamplesPerSecond != 0 &&
           (format.m_BitsPerSample == 8 || format.m_BitsPerSample == 16);
}

bool HasOggExtension(const char* name)
{
    const char* part = name;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\')
            part = p + 1;
    const char* dot = strrchr(part, '.');
    return dot && strcasecmp(dot + 1, "ogg") == 0;
}

// ---- libvorbisfile over a CFile -------------------------------------------------------------------

size_t OggRead(void* buffer, size_t size, size_t count, void* source)
{
    CFile* file = static_cast<COggSoundReader*>(source)->GetFile();
    if (!file || size == 0)
        return 0;
    size_t bytes = size * count;
    if (bytes > 0x7FFFFFFF)
        bytes = 0x7FFFFFFF;
    return file->Read(buffer, (uint32_t)bytes) / size;
}

int OggSeek(void* source, ogg_int64_t offset, int origin)
{
    CFile* file = static_cast<COggSoundReader*>(source)->GetFile();
    if (!file)
        return -1;
    switch (origin) {
    case SEEK_SET:
        if (offset < 0 || offset > 0xFFFFFFFF)
            return -1;
        return file->Seek((uint32_t)offset) ? 0 : -1;
    case SEEK_CUR:
        if (offset < INT32_MIN || offset > INT32_MAX)
            return -1;
        return file->SeekRelative((int32_t)offset) ? 0 : -1;
    case SEEK_END:
        // libvorbisfile only asks for the end itself.
        return file->Seek(file->GetSize()) ? 0 : -1;
    default:
        return 0;
    }
}

int OggClose(void* source)
{
    if (CFile* file = static_cast<COggSoundReader*>(source)->GetFile())
        file->Close();
    return 1;
}

long OggTell(void* source)
{
    CFile* file = static_cast<COggSoundReader*>(source)->GetFile();
    return file ? file->Tell() : -1;
}

const ov_callbacks& OggCallbacks()
{
    static const ov_callbacks s_Callbacks = {OggRead, OggSeek, OggClose, OggTell};
    return s_Callbacks;
}

// d + weight * (s - d) for each 16-bit host-order sample d of the target and s of the source, in
// float, toward zero, -32768 kept out. Byte pointers: the callers' buffers need not be aligned.
// A plain loop without branches, which the compiler turns into vector code.
int16_t MixOne(int16_t d, int16_t s, float weight)
{
    int32_t value = (int32_t)((float)d + weight * ((float)s - (float)d));
    value = value < -32767 ? -32767 : value;
    value = value > 32767 ? 32767 : value;
    return (int16_t)value;
}

void MixSamples(uint8_t* target, const uint8_t* source, uint32_t samples, float weight)
{
    for (uint32_t i = 0; i < samples; ++i) {
        int16_t d;
        int16_t s;
        memcpy(&d, target + i * 2, 2);
        memcpy(&s, source + i * 2, 2);
        const int16_t out = MixOne(d, s, weight);
        memcpy(target + i * 2, &out, 2);
    }
}

void MixSilence(uint8_t* target, uint32_t samples, float weight)
{
    for (uint32_t i = 0; i < samples; ++i) {
        int16_t d;
        memcpy(&d, target + i * 2, 2);
        const int16_t out = MixOne(d, 0, weight);
        memcpy(target + i * 2, &out, 2);
    }
}

#if MARLOWIND_SOUND_SSE2
// libvorbisfile on x86-64 turns a float sample s into cvtsd2si(double(s * 32768)) clamped to 16
// bits: the product in float, rounded to the nearest (even) integer. cvtss2si and cvtps2dq
// round the same float the same way, out-of-range values and NaN give the same 0x80000000, and
// the saturating pack clamps as its comparisons do, so these are its bytes.
int16_t Sample16(float sample)
{
    const int32_t value = _mm_cvtss_si32(_mm_set_ss(sample * 32768.0f));
    return (int16_t)(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
}

__m128i Samples16(const float* samples, __m128 scale)
{
    return _mm_packs_epi32(_mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(samples), scale)),
                           _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(samples + 4), scale)));
}

// One or two channels of float samples to interleaved 16-bit little-endian ones.
void ConvertToPcm16(float* const* pcm, int channels, long frames, uint8_t* out)
{
    const __m128 scale = _mm_set1_ps(32768.0f);
    long j = 0;
    if (channels == 2) {
        for (; j + 8 <= frames; j += 8) {
            const __m128i left = Samples16(pcm[0] + j, scale);
            const __m128i right = Samples16(pcm[1] + j, scale);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j * 4), _mm_unpacklo_epi16(left, right));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j * 4 + 16), _mm_unpackhi_epi16(left, right));
        }
        for (; j < frames; ++j) {
            const int16_t pair[2] = {Sample16(pcm[0][j]), Sample16(pcm[1][j])};
            memcpy(out + j * 4, pair, 4);
        }
    } else {
        for (; j + 8 <= frames; j += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j * 2), Samples16(pcm[0] + j, scale));
        for (; j < frames; ++j) {
            const int16_t one = Sample16(pcm[0][j]);
            memcpy(out + j * 2, &one, 2);
        }
    }
}
#endif

// ov_read of 16-bit signed little-endian samples: the same answer and the same bytes. One or two
// channels are converted here from the decoder's floats, eight samples at a time, where ov_read
// converts one at a time; that is a good part of decoding.
long ReadPcm16(OggVorbis_File* decoder, uint8_t* out, int want)
{
#if MARLOWIND_SOUND_SSE2
    const vorbis_info* info = ov_info(decoder, -1);
    const int channels = info ? info->channels : 0;
    if (channels == 1 || channels == 2) {
        const int frames = want / (channels * 2);
        if (frames <= 0)
            return OV_EINVAL;       // as ov_read answers for less than one frame
        float** pcm = nullptr;
        int section = 0;
        const long got = ov_read_float(decoder, &pcm, frames, &section);
        if (got <= 0)
            return got;
        ConvertToPcm16(pcm, channels, got, out);
        return got * channels * 2;
    }
#endif
    int section = 0;
    return ov_read(decoder, reinterpret_cast<char*>(out), want, 0, 2, 1, &section);
}

} // namespace

void LittleEndianToHost16(void* data, uint32_t sampleCount)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    uint8_t* bytes = static_cast<uint8_t*>(data);
    for (uint32_t i = 0; i < sampleCount; ++i) {
        uint8_t first = bytes[i * 2];
        bytes[i * 2] = bytes[i * 2 + 1];
        bytes[i * 2 + 1] = first;
    }
#else
    (void)data;
    (void)sampleCount;
#endif
}

uint32_t GetScratchPoolCount()
{
    CStreamLockGuard lock(GetStreamLock());
    return ScratchPool().Count();
}

uint32_t GetScratchPoolFree()
{
    CStreamLockGuard lock(GetStreamLock());
    return ScratchPool().Free();
}

void ReserveStreamReaderBlocks(uint32_t streams)
{
    CStreamLockGuard lock(GetStreamLock());
    DecodeAheadPool().Reserve(2 * streams);
    ScratchPool().Reserve(streams);
}

uint32_t GetDecodeAheadPoolCount()
{
    CStreamLockGuard lock(GetStreamLock());
    return DecodeAheadPool().Count();
}

uint32_t GetDecodeAheadPoolFree()
{
    CStreamLockGuard lock(GetStreamLock());
    return DecodeAheadPool().Free();
}

// ---- CSoundReader ----------------------------------------------------------------------------------

CSoundReader::CSoundReader()
    : m_pFormat(nullptr), m_pFile(nullptr), m_Length(0), m_DataSize(0), m_DataStart(0), m_pScratch(nullptr)
{
}

CSoundReader::~CSoundReader()
{
    CSoundReader::Close();
}

uint32_t CSoundReader::Read(void* buffer, uint32_t count)
{
    CMonitorScope timed(g_SoundLoadMonitor);
    return m_pFile ? m_pFile->Read(buffer, count) : 0;
}

int32_t CSoundReader::Tell()
{
    if (!m_pFile || !m_pFile->IsOpen())
        return -1;
    return m_pFile->Tell() - (int32_t)m_DataStart;
}

void CSoundReader::Seek(uint32_t position)
{
    if (m_pFile)
        m_pFile->Seek(m_DataStart + position);
}

void CSoundReader::Close()
{
    if (m_pScratch) {
        CStreamLockGuard lock(GetStreamLock());
        ScratchPool().Give(reinterpret_cast<SScratch*>(m_pScratch));
        m_pScratch = nullptr;
    }
    delete m_pFormat;
    m_pFormat = nullptr;
    delete m_pFile;
    m_pFile = nullptr;
}

bool CSoundReader::GetFormat(SWaveFormat* format) const
{
    if (!m_pFormat)
        return false;
    *format = *m_pFormat;
    format->m_FormatTag = 1;
    format->m_ExtraSize = 0;
    return true;
}

float CSoundReader::GetDuration() const
{
    if (!m_pFormat || m_pFormat->m_AverageBytesPerSecond == 0)
        return 0.0f;
    return (float)m_Length / (float)m_pFormat->m_AverageBytesPerSecond;
}

bool CSoundReader::TakeScratch()
{
    if (!m_pScratch) {
        CStreamLockGuard lock(GetStreamLock());
        m_pScratch = ScratchPool().Take()->m_Bytes;
    }
    return m_pScratch != nullptr;
}

uint32_t CSoundReader::ReadSplit(void* first, uint32_t firstCount, void* second, uint32_t secondCount)
{
    if (!second || secondCount == 0)
        return Read(first, firstCount);
    if ((uint64_t)firstCount + secondCount > kSoundScratchSize || !TakeScratch())
        return 0;
    const uint32_t got = Read(m_pScratch, firstCount + secondCount);
    const uint32_t toFirst = got < firstCount ? got : firstCount;
    memcpy(first, m_pScratch, toFirst);
    if (got > firstCount)
        memcpy(second, m_pScratch + firstCount, got - firstCount);
    return got;
}

uint32_t CSoundReader::MixInto(float ratio, void* first, uint32_t firstCount, void* second, uint32_t secondCount)
{
    if (!second)
        secondCount = 0;
    if ((uint64_t)firstCount + secondCount > kSoundScratchSize || !TakeScratch())
        return 0;
    const uint32_t got = Read(m_pScratch, firstCount + secondCount) & ~1u;
    LittleEndianToHost16(m_pScratch, got / 2);
    const float weight = 1.0f - ratio;
    // The first buffer's samples, then the second's, take the scratch samples in turn; what this
    // reader did not deliver is silence.
    const uint32_t firstSamples = firstCount / 2;
    const uint32_t gotSamples = got / 2;
    const uint32_t firstMixed = gotSamples < firstSamples ? gotSamples : firstSamples;
    MixSamples(static_cast<uint8_t*>(first), m_pScratch, firstMixed, weight);
    MixSilence(static_cast<uint8_t*>(first) + firstMixed * 2, firstSamples - firstMixed, weight);
    if (secondCount) {
        const uint32_t secondSamples = secondCount / 2;
        const uint32_t left = gotSamples - firstMixed;
        const uint32_t secondMixed = left < secondSamples ? left : secondSamples;
        MixSamples(static_cast<uint8_t*>(second), m_pScratch + firstMixed * 2, secondMixed, weight);
        MixSilence(static_cast<uint8_t*>(second) + secondMixed * 2, secondSamples - secondMixed, weight);
    }
    return got;
}

// ---- CRawSoundReader ---------------------------------------------------------------------------------

CRawSoundReader::~CRawSoundReader()
{
    CSoundReader::Close();
}

bool CRawSoundReader::Open(CFile* file)
{
    Close();
    m_pFile = file;
    m_Length = m_DataSize = file->GetSize();
    m_DataStart = 0;
    m_pFormat = new SWaveFormat{1, 1, 22050, 44100, 2, 16, 0};
    return true;
}

// ---- CWaveSoundReader ----------------------------------------------------------------------------------

CWaveSoundReader::~CWaveSoundReader()
{
    CSoundReader::Close();
}

bool CWaveSoundReader::Open(CFile* file)
{
    Close();
    m_pFile = file;
    const uint64_t fileSize = file->GetSize();
    uint8_t header[12];
    if (file->Read(header, 12) != 12)
        return false;
    const uint64_t riffSize = ReadLE32(header + 4);
    bool haveData = false;
    // A damaged file must neither loop nor wrap: the scan ends when a whole chunk header cannot
    // be read or when the next chunk would not start after this one inside the file.
    while ((!haveData || !m_pFormat) && file->Tell() >= 0 && (uint64_t)file->Tell() < riffSize) {
        uint8_t chunk[8];
        if (file->Read(chunk, 8) != 8)
            break;
        const uint64_t p = (uint64_t)file->Tell();
        const uint64_t size = ReadLE32(chunk + 4);
        if (memcmp(chunk, "data", 4) == 0) {
            m_DataStart = (uint32_t)p;
            m_DataSize = (uint32_t)size;
            haveData = true;
        } else if (memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t raw[18] = {};
            if (file->Read(raw, 18) < 16)
                break;
            delete m_pFormat;
            m_pFormat = new SWaveFormat{ReadLE16(raw), ReadLE16(raw + 2), ReadLE32(raw + 4),
                                        ReadLE32(raw + 8), ReadLE16(raw + 12), ReadLE16(raw + 14), 0};
        } else if (memcmp(chunk, "fact", 4) == 0) {
            uint8_t samples[4];
            file->Read(samples, 4);
        }
        const uint64_t next = p + size;
        if (next >= riffSize || next > fileSize)
            break;
        file->Seek((uint32_t)next);
    }
    if (!haveData || !m_pFormat || !IsPlayableFormat(*m_pFormat)) {
        CSoundReader::Close();
        return false;
    }
    // A data chunk that claims more than the file holds delivers what is there.
    const uint64_t available = fileSize > m_DataStart ? fileSize - m_DataStart : 0;
    m_Length = m_DataSize < available ? m_DataSize : (uint32_t)available;
    file->Seek(m_DataStart);
    return true;
}

// ---- COggSoundReader -----------------------------------------------------------------------------------

COggSoundReader::COggSoundReader()
    : m_pDecoder(nullptr), m_Open(false), m_Busy(false), m_pAhead(nullptr), m_AheadSize(0), m_AheadFill(0),
      m_AheadUsed(0), m_AheadStart(0)
{
    CStreamLockGuard lock(GetStreamLock());
    m_pDecoder = DecoderPool().Take();
}

COggSoundReader::~COggSoundReader()
{
    Close();
    {
        CStreamLockGuard lock(GetStreamLock());
        DecoderPool().Give(m_pDecoder);
    }
    CSoundReader::Close();
}

bool COggSoundReader::Open(CFile* file)
{
    Close();
    CSoundReader::Close();
    m_pFile = file;
    if (ov_open_callbacks(this, m_pDecoder, nullptr, 0, OggCallbacks()) != 0)
        return false;
    m_Open = true;
    vorbis_info* info = ov_info(m_pDecoder, -1);
    const ogg_int64_t samples = ov_pcm_total(m_pDecoder, -1);
    if (!info || info->channels <= 0 || info->channels > 0xFFFF || info->rate <= 0 || samples < 0)
        return false;
    const uint64_t length = (uint64_t)info->channels * (uint64_t)samples * 2;
    const uint64_t blockAlign = (uint64_t)info->channels * 2;
    const uint64_t average = (uint64_t)info->rate * blockAlign;
    if (length > 0xFFFFFFFF || average > 0xFFFFFFFF || blockAlign > 0xFFFF)
        return false;
    m_Length = (uint32_t)length;
    m_DataSize = file->GetSize();
    m_DataStart = 0;
    m_pFormat = new SWaveFormat{1, (uint16_t)info->channels, (uint32_t)info->rate, (uint32_t)average,
                                (uint16_t)blockAlign, 16, 0};
    return true;
}

void COggSoundReader::SetDecodeAhead(uint32_t bytes)
{
    if (m_Busy)
        return;
    // Bytes decoded but not delivered yet are given up: the decoder goes back to where the
    // caller stands.
    if (m_pAhead && m_AheadUsed < m_AheadFill && m_pFormat && m_pFormat->m_BlockAlign) {
        const int32_t position = Tell();
        m_AheadFill = m_AheadUsed = 0;
        if (position >= 0)
            ov_pcm_seek(m_pDecoder, position / m_pFormat->m_BlockAlign);
    }
    FreeDecodeAhead();
    if (!m_Open || !m_pFormat || m_pFormat->m_BlockAlign == 0)
        return;
    const uint32_t capped = bytes < kSoundDecodeAheadSize ? bytes : kSoundDecodeAheadSize;
    const uint32_t size = capped - capped % m_pFormat->m_BlockAlign;
    if (size == 0)
        return;
    CStreamLockGuard lock(GetStreamLock());
    m_pAhead = DecodeAheadPool().Take()->m_Bytes;
    m_AheadSize = size;
}

void COggSoundReader::FreeDecodeAhead()
{
    if (m_pAhead) {
        CStreamLockGuard lock(GetStreamLock());
        DecodeAheadPool().Give(reinterpret_cast<SDecodeAheadBlock*>(m_pAhead));
    }
    m_pAhead = nullptr;
    m_AheadSize = m_AheadFill = m_AheadUsed = 0;
    m_AheadStart = 0;
}

uint32_t COggSoundReader::Read(void* buffer, uint32_t count)
{
    if (m_Busy || !m_Open)
        return 0;
    CMonitorScope timed(g_SoundLoadMonitor);
    m_Busy = true;
    const uint32_t done = m_pAhead ? ReadAhead(static_cast<uint8_t*>(buffer), count) : Decode(buffer, count);
    m_Busy = false;
    return done;
}

uint32_t COggSoundReader::Decode(void* buffer, uint32_t count)
{
    uint32_t done = 0;
    int holes = 0;
    while (done < count) {
        const uint32_t want = count - done < 0x7FFFFFFF ? count - done : 0x7FFFFFFF;
        const long got = ReadPcm16(m_pDecoder, static_cast<uint8_t*>(buffer) + done, (int)want);
        if (got == 0)
            break;
        if (got == OV_HOLE || got == OV_EBADLINK) {
            // A damaged page is skipped; a file of nothing but damage still ends.
            if (++holes > 1000)
                break;
            continue;
        }
        if (got < 0)
            break;      // any other decoder error (a count below one frame too) ends this read uncounted
        done += (uint32_t)got;
    }
    return done;
}

// Serves the read from the decode-ahead block, decoding the next block whenever this one is used
// up. Only whole frames, as the decoder itself delivers. A block that comes back short (the end of
// the data or a decoder error) still gives what it holds; one that brings nothing ends the read.
uint32_t COggSoundReader::ReadAhead(uint8_t* buffer, uint32_t count)
{
    const uint32_t frame = m_pFormat->m_BlockAlign;
    count -= count % frame;
    uint32_t done = 0;
    while (done < count) {
        if (m_AheadUsed == m_AheadFill) {
            const ogg_int64_t samples = ov_pcm_tell(m_pDecoder);
            m_AheadStart = samples < 0 ? -1 : (int64_t)samples * frame;
            m_AheadUsed = 0;
            m_AheadFill = Decode(m_pAhead, m_AheadSize);
            if (m_AheadFill == 0)
                break;
        }
        const uint32_t left = m_AheadFill - m_AheadUsed;
        const uint32_t bytes = count - done < left ? count - done : left;
        memcpy(buffer + done, m_pAhead + m_AheadUsed, bytes);
        m_AheadUsed += bytes;
        done += bytes;
    }
    return done;
}

int32_t COggSoundReader::Tell()
{
    if (!m_Open || !m_pFormat)
        return -1;
    int64_t bytes;
    if (m_AheadUsed < m_AheadFill && m_AheadStart >= 0) {
        bytes = m_AheadStart + m_AheadUsed;
    } else {
        const ogg_int64_t samples = ov_pcm_tell(m_pDecoder);
        if (samples < 0)
            return -1;
        bytes = (int64_t)samples * m_pFormat->m_BlockAlign;
    }
    return bytes > INT32_MAX ? INT32_MAX : (int32_t)bytes;
}

void COggSoundReader::Seek(uint32_t position)
{
    if (!m_Open || !m_pFormat || m_pFormat->m_BlockAlign == 0)
        return;
    const uint32_t frame = m_pFormat->m_BlockAlign;
    if (m_AheadFill > 0) {
        // Inside the block the decoded bytes are reused: decoding from there again gives the same.
        const int64_t target = (int64_t)(position / frame) * frame;
        if (m_AheadStart >= 0 && target >= m_AheadStart && target < m_AheadStart + m_AheadFill) {
            m_AheadUsed = (uint32_t)(target - m_AheadStart);
            return;
        }
        const int32_t current = Tell();
        const bool behind = m_AheadUsed < m_AheadFill;
        m_AheadFill = m_AheadUsed = 0;
        // The decoder stands after the block: a refused seek must leave the caller where it was.
        if (ov_pcm_seek(m_pDecoder, position / frame) != 0 && behind && current >= 0)
            ov_pcm_seek(m_pDecoder, current / frame);
        return;
    }
    ov_pcm_seek(m_pDecoder, position / frame);
}

void COggSoundReader::Close()
{
    FreeDecodeAhead();
    if (m_Open) {
        ov_clear(m_pDecoder);
        m_Open = false;
    }
}

// ---- choosing the reader --------------------------------------------------------------------------------

CSoundReader* OpenSoundReader(const char* fileName, uint32_t fileFlags)
{
    if (!fileName)
        return nullptr;
    CFile* file = new (__FILE__, __LINE__) CFile;
    if (!file->Open(fileName, fileFlags | FILE_READ)) {
        delete file;
        return nullptr;
    }
    uint8_t words[12] = {};
    file->Read(words, 12);
    file->Seek(0);
    CSoundReader* reader;
    if (memcmp(words, "RIFF", 4) == 0 && memcmp(words + 8, "WAVE", 4) == 0)
        reader = new (__FILE__, __LINE__) CWaveSoundReader;
    else if (HasOggExtension(fileName))
        reader = new (__FILE__, __LINE__) COggSoundReader;
    else
        reader = new (__FILE__, __LINE__) CRawSoundReader;
    if (reader->Open(file))
        return reader;
    delete reader;
    return nullptr;
}
