/*
 * Turns a few numbers and note texts into a stereo loop and packs such a loop as Ogg Vorbis.
 * Render gets its length from GetFrameCount, then fills two double buffers either with filtered
 * noise or with four voices. For each voice AddVoice has ParseNotes read the text and passes the
 * sounding notes to AddNote, which mixes them in and wraps their tails round to the loop's start.
 * Scaling waits until everything is mixed, since it needs the peak of the sum. EncodeOggVorbis
 * stands apart and takes interleaved samples like those Render returns.
 */
#include "MusicPiece.h"
#include "PictureRecipe.h"

#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include <vorbis/vorbisenc.h>

IMPLEMENT_CLASS_INFO(CMusicPiece, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Name", nullptr, m_Name, PROPERTY_SHOWN, "", nullptr);
    CLASS_PROPERTY(CUintProperty, "Serial", nullptr, m_Serial, PROPERTY_SHOWN, 1u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Seed", nullptr, m_Seed, PROPERTY_SHOWN, 1u, nullptr, 0u, 0u);
    // A divisor in GetFrameCount and Render, so the range has to stay above zero.
    CLASS_PROPERTY(CFloatProperty, "Tempo", "Beats per minute", m_Tempo, PROPERTY_SHOWN, 90.0f, nullptr, 20.0f, 300.0f, 1.0f);
    // Zero bars means that "Seconds" gives the length instead.
    CLASS_PROPERTY(CUintProperty, "Bars", nullptr, m_Bars, PROPERTY_SHOWN, 0u, nullptr, 0u, 256u);
    CLASS_PROPERTY(CFloatProperty, "Seconds", nullptr, m_Seconds, PROPERTY_SHOWN, 1.0f, nullptr, 0.01f, 600.0f, 0.01f);
    CLASS_PROPERTY(CFloatProperty, "Root", "Hz", m_Root, PROPERTY_SHOWN, 146.83f, nullptr, 20.0f, 2000.0f, 0.01f);
    CLASS_PROPERTY(CBoolProperty, "Waves", nullptr, m_Waves, PROPERTY_SHOWN, 0u, nullptr);
    // The peak of the finished mix, not a gain on the voices; 0.89 is about 1 dB below full scale.
    CLASS_PROPERTY(CFloatProperty, "Level", nullptr, m_Level, PROPERTY_SHOWN, 0.7f, nullptr, 0.0f, 0.89f, 0.01f);
    CLASS_PROPERTY(CJStringProperty, "Mallets", nullptr, m_Mallets, PROPERTY_SHOWN, "", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Pad", nullptr, m_Pad, PROPERTY_SHOWN, "", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Bass", nullptr, m_Bass, PROPERTY_SHOWN, "", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Bells", nullptr, m_Bells, PROPERTY_SHOWN, "", nullptr);
}

CMusicPiece::CMusicPiece()          { ResetToDefaults(); }
CMusicPiece::~CMusicPiece()         { DestructOwnProperties(); }

namespace {

const double kTwoPi = 6.283185307179586;

// The pitch counts from the voice's own root and means nothing for a rest, which still uses up its
// beats.
struct SNote
{
    bool    m_Rest;
    double  m_Semitones;
    double  m_Beats;
};

// Reads notes such as "0 7/2 r/0.5": the root for one beat, seven semitones up for two, then half
// a beat of rest. The first malformed note ends the reading without an error, and the notes before
// it are kept.
std::vector<SNote> ParseNotes(const char* text)
{
    std::vector<SNote> notes;
    while (*text) {
        while (*text == ' ' || *text == '\t')
            ++text;
        if (!*text)
            break;
        SNote note{ false, 0.0, 1.0 };
        char* end = nullptr;
        if (*text == 'r') {
            note.m_Rest = true;
            // The cast only matches the pointer type strtod wants; nothing is written through it.
            end = const_cast<char*>(text + 1);
        } else {
            note.m_Semitones = strtod(text, &end);
            if (end == text)
                break;
        }
        if (*end == '/') {
            const char* beats = end + 1;
            note.m_Beats = strtod(beats, &end);
            // A length of zero must not get through: AddVoice steps its time by it and would loop
            // forever on a pattern that never advances.
            if (end == beats || note.m_Beats <= 0.0)
                break;
        }
        notes.push_back(note);
        text = end;
    }
    return notes;
}

// One voice's sound for a note of the given length, added into the wrapping buffer.
enum EVoice { VOICE_MALLET, VOICE_PAD, VOICE_BASS, VOICE_BELL };

void AddNote(std::vector<double>& left, std::vector<double>& right, size_t start, double seconds, double frequency,
             EVoice voice)
{
    const double rate = CMusicPiece::kSampleRate;
    const size_t frames = left.size();
    // The tail rings on past the note's end, up to a whole loop at most.
    const double ring = voice == VOICE_PAD ? seconds + 1.2 : voice == VOICE_BELL ? 3.0 : voice == VOICE_BASS ? seconds + 0.3 : 1.4;
    // Capped at one loop so that a note never overlaps itself. Where the ring ends, pad and bass
    // have released to exp(-3.6), under 3 percent, and the decay of mallet and bell is below 1
    // percent, so the cut is faint. Mallet and bell ignore the written length.
    const size_t count = std::min(frames, size_t(ring * rate));
    const double pan = voice == VOICE_MALLET ? -0.3 : voice == VOICE_BELL ? 0.35 : voice == VOICE_BASS ? 0.0 : 0.1;
    // Equal-power panning: the squares of the two gains add up to 1. A pan of -0.3 gives about
    // 0.81 left and 0.59 right.
    const double gainL = sqrt(0.5 * (1.0 - pan)), gainR = sqrt(0.5 * (1.0 + pan));
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        double s;
        switch (voice) {
        case VOICE_MALLET: {
            // A struck bar: FM with a fast-dying bright partial.
            const double index = 2.2 * exp(-t * 14.0);
            s = sin(kTwoPi * frequency * t + index * sin(kTwoPi * frequency * 4.0 * t)) * exp(-t * 3.5) * 0.5;
            break;
        }
        case VOICE_PAD: {
            // Three slightly detuned saws' worth of softness: sines with a slow swell and release.
            const double attack = std::min(1.0, t / 0.6), release = t > seconds ? exp(-(t - seconds) * 3.0) : 1.0;
            // The second sine, 0.4 percent sharp, beats slowly against the first: at 146.83 Hz
            // about once in 1.7 seconds.
            s = (sin(kTwoPi * frequency * t) + 0.6 * sin(kTwoPi * frequency * 1.004 * t + 1.0) +
                 0.3 * sin(kTwoPi * frequency * 2.003 * t)) * attack * release * 0.16;
            break;
        }
        case VOICE_BASS: {
            // A plucked string: a bright start that mellows.
            const double index = 1.6 * exp(-t * 8.0);
            const double release = t > seconds ? exp(-(t - seconds) * 12.0) : 1.0;
            // Modulating at the note's own frequency keeps the partials harmonic; the bell's ratio
            // of 3.5 below does not.
            s = sin(kTwoPi * frequency * t + index * sin(kTwoPi * frequency * t)) * exp(-t * 2.2) * release * 0.55;
            break;
        }
        default: {
            // A small bell: inharmonic FM with a long ring.
            const double index = 1.8 * exp(-t * 3.0);
            s = sin(kTwoPi * frequency * t + index * sin(kTwoPi * frequency * 3.5 * t)) * exp(-t * 1.6) * 0.22;
            break;
        }
        }
        const double attackClick = std::min(1.0, t / 0.003);
        const size_t at = (start + i) % frames;
        left[at] += s * attackClick * gainL;
        right[at] += s * attackClick * gainR;
    }
}

// Repeats the pattern until the loop is full, so a short text can serve many bars. A note that
// starts near the end is not shortened; AddNote carries the rest of it over to the start.
void AddVoice(std::vector<double>& left, std::vector<double>& right, const char* text, double root, double beatSeconds,
              EVoice voice)
{
    const std::vector<SNote> notes = ParseNotes(text);
    if (notes.empty())
        return;
    const double rate = CMusicPiece::kSampleRate;
    const double total = double(left.size()) / rate;
    double time = 0.0;
    for (size_t n = 0; time < total - 1e-9; n = (n + 1) % notes.size()) {
        const SNote& note = notes[n];
        const double seconds = note.m_Beats * beatSeconds;
        // The start is rounded from the running time, not summed from rounded lengths, so rounding
        // errors don't pile up over the loop.
        if (!note.m_Rest)
            AddNote(left, right, size_t(time * rate + 0.5), seconds, root * pow(2.0, note.m_Semitones / 12.0), voice);
        time += seconds;
    }
}

} // namespace

// A bar is four beats: 8 bars at 90 beats per minute last 8 * 4 * 60 / 90 = 21.33 seconds. At
// least one frame is returned, because Render divides by the count and AddNote takes remainders by
// it.
uint32_t CMusicPiece::GetFrameCount() const
{
    const double seconds = m_Bars > 0 ? double(m_Bars) * 4.0 * 60.0 / double(m_Tempo) : double(m_Seconds);
    return uint32_t(std::max(1.0, floor(seconds * kSampleRate + 0.5)));
}

// Returns left and right samples in turn, two floats per frame. With "Waves" set the four note
// texts are ignored.
std::vector<float> CMusicPiece::Render() const
{
    const size_t frames = GetFrameCount();
    std::vector<double> left(frames, 0.0), right(frames, 0.0);
    const double beat = 60.0 / double(m_Tempo);
    if (m_Waves) {
        // Surf: noise low-passed at a cut-off that rises and falls with each swell, the two sides
        // breaking at slightly different times. Whole swells fit the loop, so it wraps cleanly.
        CPaintRandom random(m_Seed);
        const double rate = kSampleRate;
        // One swell for each full 6.5 seconds, at least one: a loop of 30 seconds gets 4 swells of
        // 7.5 seconds.
        const double swells = std::max(1.0, floor(double(frames) / rate / 6.5));
        // Both sides draw from the same generator, the right going on where the left stopped, so
        // their noise differs.
        for (int side = 0; side < 2; ++side) {
            std::vector<double>& out = side == 0 ? left : right;
            double low = 0.0, band = 0.0;
            // Run the filter over the loop twice so that its state at the start is the state at the end.
            for (int pass = 0; pass < 2; ++pass)
                for (size_t i = 0; i < frames; ++i) {
                    const double phase = double(i) / double(frames) * swells + (side ? 0.13 : 0.0);
                    const double swell = pow(0.5 - 0.5 * cos(kTwoPi * phase), 2.0);
                    const double cutoff = 250.0 + 2200.0 * swell;
                    // Coefficient of a state-variable filter, worked out per sample because the
                    // cut-off moves between 250 and 2450 Hz. The low output below uses the band
                    // value just updated, so the order of the two updates matters.
                    const double f = 2.0 * sin(M_PI * cutoff / rate);
                    const double white = double(random.NextFloat()) * 2.0 - 1.0;
                    const double high = white - low - 1.2 * band;
                    band += f * high;
                    low += f * band;
                    if (pass == 1)
                        out[i] = low * (0.25 + 0.75 * swell);
                }
        }
    } else {
        // The voices sit in octaves around the root: for 146.83 Hz the bass is at 73.4, the
        // mallets at 293.7 and the bells at 587.3 Hz.
        AddVoice(left, right, m_Pad.GetText(), double(m_Root), beat, VOICE_PAD);
        AddVoice(left, right, m_Bass.GetText(), double(m_Root) * 0.5, beat, VOICE_BASS);
        AddVoice(left, right, m_Mallets.GetText(), double(m_Root) * 2.0, beat, VOICE_MALLET);
        AddVoice(left, right, m_Bells.GetText(), double(m_Root) * 4.0, beat, VOICE_BELL);
    }
    double peak = 0.0;
    for (size_t i = 0; i < frames; ++i)
        peak = std::max(peak, std::max(fabs(left[i]), fabs(right[i])));
    // One factor for both sides keeps the stereo balance. A silent mix stays silent instead of
    // being divided by zero.
    const double scale = peak > 1e-9 ? double(m_Level) / peak : 0.0;
    std::vector<float> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        out[i * 2] = float(left[i] * scale);
        out[i * 2 + 1] = float(right[i] * scale);
    }
    return out;
}

// Appends to "out" without clearing it. When the encoder refuses the format, it returns false with
// "error" set and "out" untouched.
bool EncodeOggVorbis(const std::vector<float>& interleaved, uint32_t serial, std::vector<uint8_t>& out, std::string& error)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, long(CMusicPiece::kSampleRate), 0.2f) != 0) {
        vorbis_info_clear(&info);
        error = "the Vorbis encoder refuses 44.1 kHz stereo";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, int(serial));
    ogg_page page;
    ogg_packet packet;
    // Copies the page at once, since its memory belongs to the stream and is reused by later
    // calls.
    auto writePage = [&]() {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    {
        ogg_packet header, headerComment, headerCode;
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &headerComment);
        ogg_stream_packetin(&stream, &headerCode);
        // Flushing forces the three header packets out now, so that the audio starts on a fresh
        // page as Vorbis in Ogg requires.
        while (ogg_stream_flush(&stream, &page) != 0)
            writePage();
    }
    const size_t frames = interleaved.size() / 2;
    const size_t chunk = 4096;
    size_t at = 0;
    bool ended = false;
    // The flag is tested only at the top, so the pass that marks the end still drains the last
    // blocks below. Empty input goes straight to that pass.
    while (!ended) {
        const size_t count = std::min(chunk, frames - at);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);         // the end of the stream
            ended = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t i = 0; i < count; ++i) {
                buffer[0][i] = interleaved[(at + i) * 2];
                buffer[1][i] = interleaved[(at + i) * 2 + 1];
            }
            vorbis_analysis_wrote(&dsp, int(count));
            at += count;
        }
        // A chunk may yield no block or several, as the encoder picks its own block sizes.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    writePage();
            }
        }
    }
    // The loop above takes only the pages the stream gives up by itself; this writes whatever is
    // left.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage();
    // The block goes before the state it was made from, and the info last because the state refers
    // to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}
