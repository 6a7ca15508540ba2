// Sound patches of the data tool: one object text per sound effect under Data/Sounds names the
// file it becomes (below "Resources") and how to synthesise it: an FM tone that may glide and
// wobble, filtered noise, a note pattern that retriggers both, an envelope and a simple reverb.
// The tool renders it at 44.1 kHz, scales its peak to a fixed level below full scale, fades both
// ends over 5 ms, dithers it to 16 bits with the patch's own seed and writes a canonical WAV.
#pragma once

#include "JString.h"
#include "Object.h"

#include <stdint.h>
#include <string>
#include <vector>

class CSoundPatch : public CObject
{
    DECLARE_CLASS_INFO(CSoundPatch, CObject)
public:
                        CSoundPatch();
                        ~CSoundPatch() override;

    // The samples as 16-bit values, mono at kSampleRate.
    std::vector<int16_t> Render() const;

    static const uint32_t kSampleRate = 44100;

    CJString            m_Name;             // below "Resources", with ".wav"
    uint32_t            m_Seed;
    float               m_Length;           // seconds
    float               m_Frequency;        // Hz of the tone at the start of each note
    float               m_EndFrequency;     // Hz it glides to over a note (exponentially); 0: no glide
    float               m_ModulatorRatio;   // FM: modulator frequency / carrier frequency
    float               m_ModulationIndex;  // FM depth at the start of a note
    float               m_IndexDecay;       // how fast the depth dies away, per second
    float               m_ToneLevel;
    float               m_NoiseLevel;
    float               m_FilterStart;      // Hz, the noise filter's cut-off at the start of a note
    float               m_FilterEnd;        // Hz at the end of a note
    float               m_Resonance;        // 0 to 0.95
    uint32_t            m_BandPass;         // 1: the noise is band-passed, else low-passed
    float               m_Attack;           // seconds
    float               m_Decay;            // seconds for the level to fall to 1/e
    float               m_WobbleRate;       // Hz of the pitch wobble (bubbles)
    float               m_WobbleDepth;      // fraction of the frequency
    CJString            m_Notes;            // semitones above the frequency, one per note; empty: one note
    float               m_NoteStep;         // seconds between notes
    float               m_ReverbMix;        // 0 to 1
    float               m_ReverbTime;       // seconds for the tail to fall by 60 dB
};

// The bytes of a canonical WAV file: "RIFF", "WAVE", a 16-byte "fmt " chunk (PCM, one channel,
// 16 bits, the rate) and the "data" chunk.
std::vector<uint8_t> MakeWAV(const std::vector<int16_t>& samples, uint32_t rate);
