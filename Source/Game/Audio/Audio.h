// The game's named sound cues: a cue is an object of the audio list that plays when the game asks
// for it by index, with a pitch ratio and a volume ratio.
#pragma once

#include "ClassInfo.h"
#include "Object.h"

// How a cue is to sound this time; 1.0 and 1.0 is plain play.
struct CAudioPlayParams
{
    float                   m_PitchRatio;       // multiplies the sound's base frequency
    float                   m_VolumeRatio;      // 1.0 recorded loudness, 0.0 silent; clamped to 0..1

    static const CAudioPlayParams& SPlain();    // 1.0, 1.0
};

class CAudio : public CObject
{
    DECLARE_CLASS_INFO(CAudio, CObject)

public:
                            CAudio() {}
                            ~CAudio() override;

    virtual void            Play(const CAudioPlayParams& params) = 0;
    void                    PlayDefault()       { Play(CAudioPlayParams::SPlain()); }
    // A "Play" button below the editor's anchor for class controls; nothing without one.
    void                    AddEditorControls(CObjectEditor* editor) override;

    // The file conventions of the audio list: cue files are "<name>.Audio.txt".
    static const char*      GetFileExtensions() { return "Audio.txt"; }
};
