/*
 * Keeps a single music stream going and decides which file it plays and how loud. PlayTrack and
 * the fade calls mostly record a queued name, a fade length and flags; UpdateVolume turns that
 * state into calls on the stream, and Advance moves the fade along and must be called regularly
 * with the elapsed seconds. StartTrack resolves names through the shared file list, which also
 * supplies the next track when none is asked for. The channel is built on first use and torn down
 * by the sound device's shutdown callbacks.
 */
#include "Jukebox.h"

#include "EnumerateFiles.h"
#include "SoundDevice.h"
#include "StringParse.h"
#include "TrackedAllocator.h"

#include <math.h>
#include <string.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/Jukebox";

CSoundFileList g_SoundFileList;
CJukeboxChannel* g_pJukebox = nullptr;

bool EndsWithNoCase(const CJString& name, const char* ending)
{
    const size_t length = name.GetLength();
    const size_t endingLength = strlen(ending);
    return length >= endingLength &&
           CompareNoCase(name.GetText() + length - endingLength, ending) == 0;
}

// The global is cleared before the delete, so HasJukebox already answers false while the
// destructor runs, and a later GetJukebox builds a new channel.
void DestroyJukebox()
{
    CJukeboxChannel* jukebox = g_pJukebox;
    g_pJukebox = nullptr;
    delete jukebox;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The music list
// ---------------------------------------------------------------------------------------------

uint32_t CSoundFileList::LoadMusic()
{
    CFileSearchSpec search;
    search.SetFileSearch("Music/", "wav");
    search.AddExtension("ogg");
    return Load(search, kPlayShuffled, nullptr, 0);
}

int32_t CSoundFileList::FindIndex(const char* name, int32_t hint)
{
    return FindIndex(CJString(name ? name : ""), hint);
}

int32_t CSoundFileList::FindIndex(const CJString& name, int32_t hint)
{
    int32_t found = CFileList::FindIndex(name, hint);
    if (found != -1)
        return found;
    const char* otherEnding = nullptr;
    if (EndsWithNoCase(name, ".wav"))
        otherEnding = ".ogg";
    else if (EndsWithNoCase(name, ".ogg"))
        otherEnding = ".wav";
    if (otherEnding) {
        // Both endings are four characters long, hence the 4: "Theme.wav" is cut to "Theme" and
        // searched again as "Theme.ogg".
        CJString other(name.GetText(), name.GetLength() - 4);
        other += otherEnding;
        found = CFileList::FindIndex(other, hint);
        if (found != -1)
            return found;
    }
    // The old-name table is asked with the name as given, not with the swapped ending.
    return m_RemapList.Find(name.GetText());
}

void CSoundFileList::AddRemapName(const char* oldName, const char* currentName)
{
    // The table keeps the track's index rather than its name, so the list has to be loaded first.
    const uint32_t index = FindIndexOrDie(currentName, -1);
    m_RemapList.Add(oldName, (int32_t)index);
}

CSoundFileList& GetSoundFileList()
{
    return g_SoundFileList;
}

// ---------------------------------------------------------------------------------------------
// The channel
// ---------------------------------------------------------------------------------------------

CJukeboxChannel::CJukeboxChannel()
    : m_MusicAttenuation(0), m_Fading(0), m_Enabled(0), m_SwitchAfterFade(0), m_FadeTime(0.0f),
      m_Elapsed(0.0f), m_TrackChooser(nullptr)
{
}

CJukeboxChannel::~CJukeboxChannel()
{
    m_Stream.Stop();
}

void CJukeboxChannel::PlayTrack(const char* name)
{
    // Null becomes an empty name, which queues nothing: UpdateVolume then picks a track only if
    // the stream is silent. The resets below cancel any fade under way.
    m_NextTrack = name ? name : "";
    m_Elapsed = 0.0f;
    m_Enabled = 1;
    m_SwitchAfterFade = 0;
    m_FadeTime = 0.0f;
    m_Fading = 0;
}

void CJukeboxChannel::PlayTrackByIndex(int32_t index)
{
    PlayTrack(index < 0 ? nullptr : GetSoundFileList().GetItemName((uint32_t)index));
}

// The target waits in m_FadeTarget, apart from m_NextTrack, because UpdateVolume would start a
// queued name at once instead of after the fade. With 0 seconds the switch happens at the next
// Advance.
void CJukeboxChannel::FadeToTrack(float seconds, const char* name)
{
    m_FadeTarget = name ? name : "";
    m_SwitchAfterFade = 1;
    m_Fading = 1;
    m_Enabled = 1;
    m_FadeTime = seconds;
    m_Elapsed = 0.0f;
    UpdateVolume();
}

void CJukeboxChannel::FadeToTrackByIndex(float seconds, int32_t index)
{
    FadeToTrack(seconds, index < 0 ? nullptr : GetSoundFileList().GetItemName((uint32_t)index));
}

void CJukeboxChannel::FadeOut(float seconds)
{
    m_FadeTime = seconds;
    m_Elapsed = 0.0f;
    m_SwitchAfterFade = 0;
    if (seconds == 0.0f)
        m_Enabled = 0;
    else
        m_Fading = 1;
    UpdateVolume();
}

bool CJukeboxChannel::StartTrack(const char* name)
{
    CSoundFileList& list = GetSoundFileList();
    const char* chosen = name;
    if (name && *name) {
        const int32_t index = list.FindIndex(name, -1);
        if (index != -1) {
            chosen = list.GetItemName((uint32_t)index);
            const char* current = list.GetCurrentName();
            // Asking for the track that is already playing leaves it running instead of restarting
            // it.
            if (m_Stream.IsPlaying() && current && CompareNoCase(current, chosen) == 0)
                return true;
        }
        m_Stream.Stop();
    }
    // Only a call without a name can get here with the stream still playing, since a named request
    // has stopped it above.
    if (m_Stream.IsPlaying())
        return true;
    if (list.GetCount() == 0)
        return false;
    if ((!chosen || !*chosen) && m_TrackChooser)
        chosen = m_TrackChooser(0);
    const CJString path = list.GetNextPath(chosen && *chosen ? chosen : nullptr);
    if (path.IsEmpty())
        return false;
    return m_Stream.Play(path.GetText(), 0, false);
}

bool CJukeboxChannel::StartTrackByIndex(int32_t index)
{
    return StartTrack(index < 0 ? nullptr : GetSoundFileList().GetItemName((uint32_t)index));
}

void CJukeboxChannel::UpdateVolume()
{
    m_Stream.Reap();
    int32_t level = m_MusicAttenuation;
    // The fade adds a growing share of the silent level. With music at -600 and 1 second of a 4
    // second fade gone, -3333 * 0.25 rounds to -833 and the level is -1433. The zero test also
    // guards the division.
    if (m_FadeTime != 0.0f)
        level += (int32_t)lround((double)m_Elapsed / (double)m_FadeTime * kMusicSilentAttenuation);
    // Returning here leaves m_NextTrack untouched, so a track queued while the music is silent
    // starts once the level rises.
    if (!m_Enabled || level <= kMusicSilentAttenuation) {
        if (m_Stream.IsPlaying())
            m_Stream.Stop();
        return;
    }
    if (!m_Stream.IsPlaying()) {
        m_Stream.SetAttenuation(level);
        // The name is copied and the queue emptied before the start, so each request is tried
        // once.
        const CJString next = m_NextTrack;
        m_NextTrack.Empty();
        StartTrack(next.IsEmpty() ? nullptr : next.GetText());
        // When nothing could be started, the silent level makes later updates return early instead
        // of trying again every time, until SetMusicAttenuation raises it.
        if (!m_Stream.IsPlaying())
            m_MusicAttenuation = kMusicSilentAttenuation;
    } else if (!m_NextTrack.IsEmpty()) {
        const CJString next = m_NextTrack;
        m_NextTrack.Empty();
        StartTrack(next.GetText());
    }
    if (m_Stream.GetAttenuation() != level)
        m_Stream.SetAttenuation(level);
}

void CJukeboxChannel::Advance(float seconds)
{
    if (m_Fading) {
        m_Elapsed += seconds;
        // Overshoot is dropped: a 2 second fade advanced by 0.75 ends on the third call, at 2.25.
        if (m_Elapsed >= m_FadeTime) {
            m_Elapsed = 0.0f;
            if (m_SwitchAfterFade) {
                m_Stream.SetAttenuation(m_MusicAttenuation);
                m_NextTrack = m_FadeTarget;
                m_Enabled = 1;
            } else {
                // This is what makes the UpdateVolume below stop the stream.
                m_Enabled = 0;
            }
            m_SwitchAfterFade = 0;
            m_FadeTime = 0.0f;
            m_Fading = 0;
            UpdateVolume();
        }
    }
    UpdateVolume();
}

CJukeboxChannel* GetJukebox()
{
    if (!g_pJukebox) {
        g_pJukebox = new (kSourcePlace, __LINE__) CJukeboxChannel();
        GetSoundFileList().LoadMusic();
        // Registered once per channel made; the callback clears the global, so a new channel
        // registers again.
        if (CSoundDevice* device = GetSoundDevice())
            device->AddShutdownCallback(DestroyJukebox);
    }
    return g_pJukebox;
}

bool HasJukebox()
{
    return g_pJukebox != nullptr;
}
