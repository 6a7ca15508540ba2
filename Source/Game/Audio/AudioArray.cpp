/*
 * Fills the game's cue list and plays cues from it. Setting the folder registers the authored cues
 * and then adds plain ones for sounds that have none. Names are searched without their extension,
 * and playing by name or by the default command ends in PlayByIndex, which ignores what it cannot
 * play.
 */
#include "AudioArray.h"

#include "AudioSound.h"
#include "Debug.h"
#include "SoundList.h"

#include <string.h>

namespace {

const char* const kSourcePlace = "Source/Game/Audio/AudioArray";

// The name without the extension of its file-name part; a part without "." stays whole.
CJString WithoutExtension(const char* name)
{
    // Only the last part is searched for a dot, so one in a folder name does not cut the path:
    // "a.b/boom" stays whole, "fx/boom.ogg" gives "fx/boom".
    const char* part = GetFileNamePart(name);
    const char* dot = strrchr(part, '.');
    if (!dot)
        return CJString(name);
    return CJString(name).Mid(0, (unsigned int)(dot - name));
}

} // namespace

CAudioArray& GetAudioArray()
{
    static CAudioArray s_List;
    return s_List;
}

int32_t CAudioArray::SetFolder(const char* listName, const char* folder, uint32_t flags)
{
    // Has to run before the automatic cues are added, since they are checked against the authored
    // ones. Its result is returned unchanged and does not count the automatic cues.
    int32_t registered = CObjectArrayTemplate<CAudio, CAudio>::SetFolder(listName, folder, flags);
    AddAutomaticCues();
    return registered;
}

void CAudioArray::AddAutomaticCues()
{
    CSoundList& sounds = GetSoundList();
    const uint32_t count = sounds.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        CJString name = sounds.GetNameString(i);
        name.RemoveSuffixNoCase(".ogg");
        name.RemoveSuffixNoCase(".wav");
        name.MakeNarrow();
        // The first search enumerates the authored files, so they always come first.
        if (FindIndex(name.GetText(), -1) >= 0)
            continue;
        CAudioSound* cue = new (kSourcePlace, __LINE__) CAudioSound;
        // The cue refers to its sound by index in the sound list, not by name.
        cue->m_Sound = (int32_t)i;
        AddEntry(cue, name.GetText());
    }
}

int32_t CAudioArray::FindIndex(const char* name, int32_t hint)
{
    if (!name)
        return -1;
    // The qualified call goes straight to the base search; an unqualified one would come back to
    // this override.
    return CObjectFileArray::FindIndex(WithoutExtension(name).GetText(), hint);
}

int32_t CAudioArray::FindIndex(const CJString& name, int32_t hint)
{
    // Narrowed in a copy, so the caller's string is unchanged.
    CJString narrow(name);
    narrow.MakeNarrow();
    return FindIndex(narrow.GetText(), hint);
}

void CAudioArray::PlayByIndex(uint32_t index, const CAudioPlayParams& params)
{
    if (index >= GetCount())
        return;
    if (CAudio* cue = GetItem(index))
        cue->Play(params);
}

void CAudioArray::PlayByName(const char* name, const CAudioPlayParams& params)
{
    int32_t index = FindIndex(name, -1);
    if (index != -1)
        PlayByIndex((uint32_t)index, params);
}

void CAudioArray::RunDefaultCommand(uint32_t index)
{
    PlayByIndex(index, CAudioPlayParams::SPlain());
}
