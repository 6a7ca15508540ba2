// The audio list: the game's bank of named cues. Authored cue files ("<name>.Audio.txt" below
// "Resources") come first, then one automatic plain cue for every sound of the sound list whose
// name without ".ogg" or ".wav" no authored cue has. Cues are played by index; the index of an
// item stays valid for the whole run.
#pragma once

#include "Audio.h"
#include "ObjectArrayTemplate.h"

#include <stdint.h>

class CAudioArray : public CObjectArrayTemplate<CAudio, CAudio>
{
public:
                            CAudioArray() {}

    // The object list's folder setting, then the automatic cues after the authored ones.
    int32_t                 SetFolder(const char* listName, const char* folder, uint32_t flags) override;
    // The list's search for the name less its extension (from the last "." of the file-name part).
    int32_t                 FindIndex(const char* name, int32_t hint) override;
    int32_t                 FindIndex(const CJString& name, int32_t hint) override;

    void                    PlayByIndex(uint32_t index, const CAudioPlayParams& params);   // past the end: nothing
    void                    PlayByName(const char* name, const CAudioPlayParams& params);  // unknown: nothing

    const char*             GetDefaultCommandName() override    { return "Play"; }
    void                    RunDefaultCommand(uint32_t index) override;

private:
    void                    AddAutomaticCues();
};

// The game's one audio list: built empty, without a folder, on the first call.
CAudioArray&                GetAudioArray();
