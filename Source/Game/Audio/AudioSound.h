// The plain cue: one sound of the sound list. Every sound file is such a cue under its name
// without extension, unless an authored cue file of that name replaces it.
#pragma once

#include "Audio.h"

#include <stdint.h>

class CAudioSound : public CAudio
{
    DECLARE_CLASS_INFO(CAudioSound, CAudio)

public:
                            CAudioSound() : m_Sound(0) {}
                            ~CAudioSound() override;

    // Takes the sound's available copy for this device frame and starts it at the pitch and
    // loudness asked for. A ratio that is not a finite number plays nothing.
    void                    Play(const CAudioPlayParams& params) override;

    // The frequency for a base frequency and a pitch ratio: their single-precision product,
    // truncated toward zero and limited to the 32-bit range.
    static int32_t          SFrequency(int32_t baseFrequency, float pitchRatio);
    // The attenuation for a volume ratio: the ratio clamped to 0..1, then 3333 x v - 3333 in
    // single precision, truncated toward zero.
    static int32_t          SAttenuation(float volumeRatio);

    int32_t                 m_Sound;            // index in the sound list (property "Sound")
};
