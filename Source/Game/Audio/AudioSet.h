// Composite cues of the audio list: sets that play one of their member cues on every play (at
// random, in order, or in shuffled passes) and modifiers that play one other cue with its pitch or
// volume ratio changed. Composites may refer to composites; a chain nested too deep (a cue that
// reaches itself) is cut off with one message and plays nothing.
#pragma once

#include "ArrayPOD.h"
#include "Audio.h"

#include <stdint.h>

// Composites nested deeper than this play nothing.
const uint32_t kMaxNestedCompositeCues = 16;

class CAudioSet : public CAudio
{
    DECLARE_CLASS_INFO(CAudioSet, CAudio)

public:
                            CAudioSet() {}
                            ~CAudioSet() override;

    CArrayPOD<uint32_t>     m_AudioIndexSet;    // member cues, indexes in the audio list ("Audio Set")
};

// One member chosen at random on every play: a member can play twice in a row, another never.
class CAudioRandomFromSet : public CAudioSet
{
    DECLARE_CLASS_INFO(CAudioRandomFromSet, CAudioSet)

public:
                            CAudioRandomFromSet() {}
                            ~CAudioRandomFromSet() override;

    void                    Play(const CAudioPlayParams& params) override;
};

// The members in their order, one per play, then again from the first. A member that is the audio
// list's first cue takes its turn in silence.
class CAudioSeriesFromSet : public CAudioSet
{
    DECLARE_CLASS_INFO(CAudioSeriesFromSet, CAudioSet)

public:
                            CAudioSeriesFromSet() : m_NextSetIndex(0) {}
                            ~CAudioSeriesFromSet() override;

    void                    Play(const CAudioPlayParams& params) override;
    // Called when a pass through the set begins, before its first member plays.
    virtual void            OnNewPass()         {}

    uint32_t                m_NextSetIndex;     // position of the next member to play ("Debug/Next Set Index")
};

// A series whose order is drawn anew at the start of every pass: each member plays once per pass.
class CAudioShuffledFromSet : public CAudioSeriesFromSet
{
    DECLARE_CLASS_INFO(CAudioShuffledFromSet, CAudioSeriesFromSet)

public:
                            CAudioShuffledFromSet() {}
                            ~CAudioShuffledFromSet() override;

    // Swaps every position with a uniformly drawn position of the whole set.
    void                    OnNewPass() override;
};

// Plays "Audio" with the pitch ratio times a factor drawn between the two limits.
class CAudioRandomFrequency : public CAudio
{
    DECLARE_CLASS_INFO(CAudioRandomFrequency, CAudio)

public:
                            CAudioRandomFrequency() : m_Audio(0), m_LowerPitchRatio(1.0f), m_HigherPitchRatio(1.0f) {}
                            ~CAudioRandomFrequency() override;

    void                    Play(const CAudioPlayParams& params) override;

    uint32_t                m_Audio;
    float                   m_LowerPitchRatio;  // the limits in either order
    float                   m_HigherPitchRatio;
};

// Plays "Audio" with the pitch ratio times "Pitch Ratio".
class CAudioAdjustFrequency : public CAudio
{
    DECLARE_CLASS_INFO(CAudioAdjustFrequency, CAudio)

public:
                            CAudioAdjustFrequency() : m_Audio(0), m_PitchRatio(1.0f) {}
                            ~CAudioAdjustFrequency() override;

    void                    Play(const CAudioPlayParams& params) override;

    uint32_t                m_Audio;
    float                   m_PitchRatio;
};

// Plays "Audio" with the volume ratio times "Volume"; the plain sound never plays louder than
// recorded.
class CAudioAdjustVolume : public CAudio
{
    DECLARE_CLASS_INFO(CAudioAdjustVolume, CAudio)

public:
                            CAudioAdjustVolume() : m_Audio(0), m_Volume(1.0f) {}
                            ~CAudioAdjustVolume() override;

    void                    Play(const CAudioPlayParams& params) override;

    uint32_t                m_Audio;
    float                   m_Volume;
};

// Plays "Audio" with the volume ratio times a factor drawn between the two limits.
class CAudioRandomVolume : public CAudio
{
    DECLARE_CLASS_INFO(CAudioRandomVolume, CAudio)

public:
                            CAudioRandomVolume() : m_Audio(0), m_LowerVolumeRatio(1.0f), m_HigherVolumeRatio(1.0f) {}
                            ~CAudioRandomVolume() override;

    void                    Play(const CAudioPlayParams& params) override;

    uint32_t                m_Audio;
    float                   m_LowerVolumeRatio; // the limits in either order
    float                   m_HigherVolumeRatio;
};
