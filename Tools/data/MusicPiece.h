// Music of the data tool: one object text per piece under Data/Music gives its file (below the
// data root), tempo, length in bars, the Ogg serial of its stream and the note lists of its four
// voices (mallets, pad, plucked bass, bells), each a loop of "semitones/beats" tokens ("r/beats"
// for a rest) above the key's root; or, for "Waves", the swell of the sea instead of notes. The
// tool renders the piece as a seamless loop (every tail wraps round to the start), 44.1 kHz
// stereo, and encodes it with libvorbisenc.
#pragma once

#include "JString.h"
#include "Object.h"

#include <stdint.h>
#include <string>
#include <vector>

class CMusicPiece : public CObject
{
    DECLARE_CLASS_INFO(CMusicPiece, CObject)
public:
                        CMusicPiece();
                        ~CMusicPiece() override;

    // Interleaved left and right samples, -1 to 1, exactly the piece's length.
    std::vector<float>  Render() const;
    uint32_t            GetFrameCount() const;

    static const uint32_t kSampleRate = 44100;

    CJString            m_Name;             // below the data root, with ".ogg"
    uint32_t            m_Serial;           // the Ogg stream's serial number
    uint32_t            m_Seed;
    float               m_Tempo;            // beats per minute
    uint32_t            m_Bars;             // of four beats; 0 with "Seconds" for silence or waves
    float               m_Seconds;          // the length when there are no bars
    float               m_Root;             // Hz of the key's root
    uint32_t            m_Waves;            // 1: the sea's swell in place of the voices
    float               m_Level;            // the loudest sample, 0 to 1; 0 for silence
    CJString            m_Mallets;
    CJString            m_Pad;
    CJString            m_Bass;
    CJString            m_Bells;
};

// The piece encoded as Ogg Vorbis; false with the reason on failure.
bool EncodeOggVorbis(const std::vector<float>& interleaved, uint32_t serial, std::vector<uint8_t>& out, std::string& error);
