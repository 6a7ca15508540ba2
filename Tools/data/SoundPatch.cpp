/*
 * Renders a patch's fields to 16-bit samples and packs samples into the bytes of a WAV file.
 * Render adds the notes into one buffer of doubles, mixes in the reverb, fades the ends and only
 * then measures the peak, since the earlier steps change it. One seeded generator supplies the
 * noise first and the dither after it, so the same fields give the same samples. MakeWAV shares no
 * state with the class.
 */
#include "SoundPatch.h"
#include "PictureRecipe.h"

#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>

IMPLEMENT_CLASS_INFO(CSoundPatch, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Name", nullptr, m_Name, PROPERTY_SHOWN, "", nullptr);
    CLASS_PROPERTY(CUintProperty, "Seed", nullptr, m_Seed, PROPERTY_SHOWN, 1u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CFloatProperty, "Length", "Seconds", m_Length, PROPERTY_SHOWN, 0.3f, nullptr, 0.0f, 30.0f, 0.01f);
    CLASS_PROPERTY(CFloatProperty, "Frequency", "Hz", m_Frequency, PROPERTY_SHOWN, 440.0f, nullptr, 0.0f, 20000.0f, 1.0f);
    CLASS_PROPERTY(CFloatProperty, "End Frequency", "Hz", m_EndFrequency, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 20000.0f, 1.0f);
    CLASS_PROPERTY(CFloatProperty, "Modulator Ratio", nullptr, m_ModulatorRatio, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 32.0f, 0.01f);
    CLASS_PROPERTY(CFloatProperty, "Modulation Index", nullptr, m_ModulationIndex, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 32.0f, 0.01f);
    CLASS_PROPERTY(CFloatProperty, "Index Decay", nullptr, m_IndexDecay, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 200.0f, 0.1f);
    CLASS_PROPERTY(CFloatProperty, "Tone Level", nullptr, m_ToneLevel, PROPERTY_SHOWN, 1.0f, nullptr, 0.0f, 4.0f, 0.01f);
    CLASS_PROPERTY(CFloatProperty, "Noise Level", nullptr, m_NoiseLevel, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 4.0f, 0.01f);
    // The range starts at 20 and not at 0 because Render divides Filter End by Filter Start.
    CLASS_PROPERTY(CFloatProperty, "Filter Start", "Hz", m_FilterStart, PROPERTY_SHOWN, 4000.0f, nullptr, 20.0f, 20000.0f, 1.0f);
    CLASS_PROPERTY(CFloatProperty, "Filter End", "Hz", m_FilterEnd, PROPERTY_SHOWN, 4000.0f, nullptr, 20.0f, 20000.0f, 1.0f);
    // The bound stays below 1 because the filter's damping in Render is (1 - resonance) * 2: 1.6
    // at the default, 0.1 at 0.95, and none left at 1.
    CLASS_PROPERTY(CFloatProperty, "Resonance", nullptr, m_Resonance, PROPERTY_SHOWN, 0.2f, nullptr, 0.0f, 0.95f, 0.01f);
    CLASS_PROPERTY(CBoolProperty, "Band Pass", nullptr, m_BandPass, PROPERTY_SHOWN, 0u, nullptr);
    CLASS_PROPERTY(CFloatProperty, "Attack", "Seconds", m_Attack, PROPERTY_SHOWN, 0.005f, nullptr, 0.0f, 10.0f, 0.001f);
    CLASS_PROPERTY(CFloatProperty, "Decay", "Seconds", m_Decay, PROPERTY_SHOWN, 0.1f, nullptr, 0.001f, 30.0f, 0.001f);
    CLASS_PROPERTY(CFloatProperty, "Wobble Rate", "Hz", m_WobbleRate, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 200.0f, 0.1f);
    CLASS_PROPERTY(CFloatProperty, "Wobble Depth", nullptr, m_WobbleDepth, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 1.0f, 0.01f);
    CLASS_PROPERTY(CJStringProperty, "Notes", nullptr, m_Notes, PROPERTY_SHOWN, "", nullptr);
    CLASS_PROPERTY(CFloatProperty, "Note Step", "Seconds", m_NoteStep, PROPERTY_SHOWN, 0.1f, nullptr, 0.001f, 10.0f, 0.001f);
    CLASS_PROPERTY(CFloatProperty, "Reverb Mix", nullptr, m_ReverbMix, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 1.0f, 0.01f);
    CLASS_PROPERTY(CFloatProperty, "Reverb Time", "Seconds", m_ReverbTime, PROPERTY_SHOWN, 0.8f, nullptr, 0.05f, 10.0f, 0.01f);
}

CSoundPatch::CSoundPatch()          { ResetToDefaults(); }
CSoundPatch::~CSoundPatch()         { DestructOwnProperties(); }

namespace {

const double kTwoPi = 6.283185307179586;
// The loudest sample: 3 dB below full scale, so that the dither and rounding stay clear of the
// required 1 dB of headroom.
const double kPeak = 32767.0 * 0.7079;

// A small reverb: four feedback combs in parallel into two all-passes, tuned by prime delays.
std::vector<double> Reverb(const std::vector<double>& dry, double seconds, double rate)
{
    const int combDelays[4] = { 1117, 1277, 1423, 1559 };
    const int allPassDelays[2] = { 223, 557 };
    std::vector<double> wet(dry.size(), 0.0);
    for (int delay : combDelays) {
        // After seconds * rate / delay trips round the line the gains multiply to 10^-3, a fall of
        // 60 dB. Giving each comb its own gain lets the four die away together: at 0.8 s and 44100
        // Hz a delay of 1117 gets 0.80.
        const double feedback = pow(10.0, -3.0 * double(delay) / (seconds * rate));
        std::vector<double> line(size_t(delay), 0.0);
        double damped = 0.0;
        for (size_t i = 0; i < dry.size(); ++i) {
            // The slot holds what was written one delay earlier, so it must be read before it is
            // overwritten below; the comb is silent for its first delay samples.
            const double out = line[i % size_t(delay)];
            damped = out * 0.7 + damped * 0.3;      // the tail loses its highs
            line[i % size_t(delay)] = dry[i] + damped * feedback;
            wet[i] += out * 0.25;
        }
    }
    for (int delay : allPassDelays) {
        std::vector<double> line(size_t(delay), 0.0);
        for (size_t i = 0; i < wet.size(); ++i) {
            const double buffered = line[i % size_t(delay)];
            const double input = wet[i];
            line[i % size_t(delay)] = input + buffered * 0.5;
            wet[i] = buffered - input * 0.5;
        }
    }
    return wet;
}

} // namespace

std::vector<int16_t> CSoundPatch::Render() const
{
    const double rate = kSampleRate;
    // Rounds to the nearest sample, 0.3 s giving 13230, and keeps at least one so that the first
    // and last elements exist.
    const size_t count = size_t(std::max(1.0, double(m_Length) * rate + 0.5));
    std::vector<double> notes;
    {
        const char* text = m_Notes.GetText();
        char* end = nullptr;
        // strtod leaves end at text when it finds no number, which stops the loop at the end of
        // the text or at the first thing that is not a number: "0 4 x 7" gives 0 and 4.
        for (double value = strtod(text, &end); end != text; value = strtod(text, &end)) {
            notes.push_back(value);
            text = end;
        }
        if (notes.empty())
            notes.push_back(0.0);
    }
    CPaintRandom random(m_Seed);
    std::vector<double> dry(count, 0.0);
    const size_t step = size_t(std::max(1.0, double(m_NoteStep) * rate));
    for (size_t n = 0; n < notes.size(); ++n) {
        // A note that starts past the end has a length of zero and skips the sample loop. The
        // others sound to the end of the buffer, on top of each other, and glide over that whole
        // rest, not over the note step: with 0.3 s and steps of 0.1 s the second note glides over
        // 0.2 s.
        const size_t start = n * step;
        const double base = double(m_Frequency) * pow(2.0, notes[n] / 12.0);
        const double end = m_EndFrequency > 0.0f ? double(m_EndFrequency) * pow(2.0, notes[n] / 12.0) : base;
        const double noteLength = double(count - std::min(count, start)) / rate;
        double carrier = 0.0, modulator = 0.0, low = 0.0, band = 0.0;
        for (size_t i = start; i < count; ++i) {
            const double t = double(i - start) / rate;
            const double glide = noteLength > 0.0 ? std::min(1.0, t / std::max(1e-3, noteLength)) : 0.0;
            double frequency = base * pow(end / base, glide);
            if (m_WobbleDepth > 0.0f)
                frequency *= 1.0 + double(m_WobbleDepth) * sin(kTwoPi * double(m_WobbleRate) * t);
            const double index = double(m_ModulationIndex) * exp(-double(m_IndexDecay) * t);
            // The phases are summed step by step because the frequency changes from sample to
            // sample; frequency times t would give the wrong pitch during a glide.
            modulator += kTwoPi * frequency * double(m_ModulatorRatio) / rate;
            carrier += kTwoPi * frequency / rate;
            double sample = double(m_ToneLevel) * sin(carrier + index * sin(modulator));
            if (m_NoiseLevel > 0.0f) {
                // A state-variable filter over white noise, its cut-off gliding like the tone.
                const double cutoff = double(m_FilterStart) * pow(double(m_FilterEnd) / double(m_FilterStart), glide);
                // The cap at a sixth of the rate, 7350 Hz, holds f at 2 * sin(pi / 6) = 1, since
                // this kind of filter turns unstable at high values.
                const double f = 2.0 * sin(M_PI * std::min(cutoff, rate / 6.0) / rate);
                const double white = double(random.NextFloat()) * 2.0 - 1.0;
                const double high = white - low - (1.0 - double(m_Resonance)) * 2.0 * band;
                band += f * high;
                low += f * band;
                sample += double(m_NoiseLevel) * (m_BandPass ? band : low);
            }
            // The decay runs from the start of the note, under the attack: with the defaults the
            // level has reached 0.95 after 5 ms.
            const double attack = m_Attack > 0.0f ? std::min(1.0, t / double(m_Attack)) : 1.0;
            dry[i] += sample * attack * exp(-t / double(m_Decay));
        }
    }
    // The wet signal is as long as the dry one, so the tail is cut at the patch's length.
    if (m_ReverbMix > 0.0f) {
        const std::vector<double> wet = Reverb(dry, double(m_ReverbTime), rate);
        for (size_t i = 0; i < count; ++i)
            dry[i] = dry[i] * (1.0 - double(m_ReverbMix)) + wet[i] * double(m_ReverbMix);
    }
    // 5 ms fades at both ends, then the peak to its level (a silent patch stays silent).
    const size_t fade = std::min(count / 2, size_t(rate * 0.005));
    // At 44100 Hz this is 220 samples. A patch shorter than two fades uses half its length for
    // each, and with a single sample the loop does not run, so nothing is divided by zero.
    for (size_t i = 0; i < fade; ++i) {
        const double gain = double(i) / double(fade);
        dry[i] *= gain;
        dry[count - 1 - i] *= gain;
    }
    double peak = 0.0;
    for (double v : dry)
        peak = std::max(peak, fabs(v));
    const double scale = peak > 1e-9 ? kPeak / peak : 0.0;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        // Triangular dither of one step, only where there is sound.
        const double dither = scale > 0.0 ? double(random.NextFloat()) - double(random.NextFloat()) : 0.0;
        const double v = dry[i] * scale + dither;
        samples[i] = int16_t(std::max(-32767.0, std::min(32767.0, floor(v + 0.5))));
    }
    // The fades hold through the dither: the outermost samples are exactly silent.
    samples[0] = 0;
    samples[count - 1] = 0;
    return samples;
}

std::vector<uint8_t> MakeWAV(const std::vector<int16_t>& samples, uint32_t rate)
{
    std::vector<uint8_t> bytes;
    auto text = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    // Lowest byte first, as WAV requires: 44100 is 0xAC44 and becomes 44 AC 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint32_t v) { bytes.push_back(uint8_t(v)); bytes.push_back(uint8_t(v >> 8)); };
    const uint32_t dataSize = uint32_t(samples.size() * 2);
    text("RIFF");
    // Counts the bytes after this field: 4 for "WAVE", 24 for the "fmt " chunk, 8 for the "data"
    // header, then the samples.
    u32(36 + dataSize);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);                 // PCM
    u16(1);                 // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    text("data");
    u32(dataSize);
    for (int16_t s : samples)
        u16(uint16_t(s));
    return bytes;
}
