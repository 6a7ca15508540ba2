// Sound files made by the tests: RIFF WAVE bytes written field by field, Ogg Vorbis encoded with
// libvorbisenc, sine waves, and the OpenAL device opened on the null driver.
#pragma once

#include "SoundOpenAL.h"

#include <vorbis/vorbisenc.h>

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace SoundFileFixtures {

inline void AppendLE16(std::string& s, uint32_t v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

inline void AppendLE32(std::string& s, uint32_t v)
{
    AppendLE16(s, v & 0xFFFF);
    AppendLE16(s, v >> 16);
}

inline std::string Chunk(const char* tag, const std::string& body, uint32_t claimedSize)
{
    std::string s(tag, 4);
    AppendLE32(s, claimedSize);
    return s + body;
}

inline std::string Chunk(const char* tag, const std::string& body)
{
    return Chunk(tag, body, (uint32_t)body.size());
}

// The format chunk's body: 16 bytes, or 18 with the extra-size field.
inline std::string FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool withExtra = false)
{
    std::string s;
    const uint16_t align = uint16_t(channels * bits / 8);
    AppendLE16(s, tag);
    AppendLE16(s, channels);
    AppendLE32(s, rate);
    AppendLE32(s, rate * align);
    AppendLE16(s, align);
    AppendLE16(s, bits);
    if (withExtra)
        AppendLE16(s, 0);
    return s;
}

// "RIFF", the size of what follows, "WAVE" and the chunks.
inline std::string Riff(const std::string& chunks)
{
    std::string s("RIFF");
    AppendLE32(s, uint32_t(chunks.size() + 4));
    return s + "WAVE" + chunks;
}

inline std::string SamplesLE(const std::vector<int16_t>& samples)
{
    std::string s;
    for (int16_t v : samples)
        AppendLE16(s, uint16_t(v));
    return s;
}

inline std::string Wave16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples)
{
    return Riff(Chunk("fmt ", FormatBody(1, channels, rate, 16)) + Chunk("data", SamplesLE(samples)));
}

// frames sample frames of a sine of the frequency and amplitude, the same on every channel.
inline std::vector<int16_t> Sine(uint32_t frames, uint32_t channels, double rate, double hertz, double amplitude)
{
    std::vector<int16_t> samples;
    samples.reserve(frames * channels);
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t v = int16_t(lround(amplitude * sin(2.0 * M_PI * hertz * i / rate)));
        for (uint32_t c = 0; c < channels; ++c)
            samples.push_back(v);
    }
    return samples;
}

// Interleaved 16-bit samples encoded as Ogg Vorbis (quality 0.4).
inline std::string EncodeOgg(uint32_t channels, uint32_t rate, const std::vector<int16_t>& samples)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, (long)channels, (long)rate, 0.4f) != 0)
        abort();
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);
    std::string out;
    ogg_page page;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) {
        out.append((const char*)page.header, page.header_len);
        out.append((const char*)page.body, page.body_len);
    }
    const uint32_t frames = uint32_t(samples.size() / channels);
    const uint32_t kStep = 1024;
    for (uint32_t done = 0;;) {
        const uint32_t n = frames - done < kStep ? frames - done : kStep;
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, (int)n);
            for (uint32_t i = 0; i < n; ++i)
                for (uint32_t c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&dsp, (int)n);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
                ogg_stream_packetin(&stream, &packet);
        }
        // Small pages, so that a test can damage one in the middle.
        while (ogg_stream_flush(&stream, &page) != 0) {
            out.append((const char*)page.header, page.header_len);
            out.append((const char*)page.body, page.body_len);
        }
        if (n == 0)
            break;
        done += n;
    }
    while (ogg_stream_flush(&stream, &page) != 0) {
        out.append((const char*)page.header, page.header_len);
        out.append((const char*)page.body, page.body_len);
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Byte offsets of the Ogg pages ("OggS") of an encoded file.
inline std::vector<size_t> OggPageOffsets(const std::string& ogg)
{
    std::vector<size_t> offsets;
    for (size_t at = ogg.find("OggS"); at != std::string::npos; at = ogg.find("OggS", at + 4))
        offsets.push_back(at);
    return offsets;
}

// The process's OpenAL device made the global device and opened (null driver in the tests), for
// the length of a test; closed again afterwards.
class CScopedOpenALDevice
{
public:
    CScopedOpenALDevice() : m_pPrevious(GetSoundDevice())
    {
        // Tests never reach a real sound card: the null driver unless the caller chose one.
        setenv("ALSOFT_DRIVERS", "null", 0);
        CSoundDeviceOpenAL& device = GetOpenALSoundDevice();
        device.SetSFXVolume(1.0f);
        device.SetMasterAttenuation(0);
        SetSoundDevice(&device);
        m_Opened = device.Open();
    }
    ~CScopedOpenALDevice()
    {
        GetOpenALSoundDevice().Close();
        SetSoundDevice(m_pPrevious);
    }
    CScopedOpenALDevice(const CScopedOpenALDevice&) = delete;
    CScopedOpenALDevice& operator=(const CScopedOpenALDevice&) = delete;

    bool                Opened() const  { return m_Opened; }
    CSoundDeviceOpenAL* operator->()    { return &GetOpenALSoundDevice(); }

private:
    CSoundDevice*       m_pPrevious;
    bool                m_Opened;
};

} // namespace SoundFileFixtures
