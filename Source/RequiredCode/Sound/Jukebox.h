// The music channel: one streamed sound that plays the files of the "Music/" folder one after
// another in shuffled order, at the user's music level, with fades and track switches. The list
// of music files is shared with whoever chooses songs from it.
#pragma once

#include "FileList.h"
#include "JString.h"
#include "RemapList.h"
#include "StreamSound.h"

#include <stdint.h>

const int32_t kMusicSilentAttenuation = -3333;

// The files of "Music/" ("wav" and "ogg", shuffled play order) with a table of old track names.
class CSoundFileList : public CFileList
{
public:
                            CSoundFileList() {}

    // Loads the "Music/" folder; answers the number of tracks.
    uint32_t                LoadMusic();

    // The list's own search (case ignored), then the same name with ".wav" and ".ogg" swapped,
    // then the table of old names; -1 when none finds it.
    int32_t                 FindIndex(const char* name, int32_t hint) override;
    int32_t                 FindIndex(const CJString& name, int32_t hint) override;
    // Records an old name for a track that must be in the list (a fatal report when it is not).
    void                    AddRemapName(const char* oldName, const char* currentName);

private:
                            CSoundFileList(const CSoundFileList&) = delete;
    CSoundFileList&         operator=(const CSoundFileList&) = delete;

    CRemapList              m_RemapList;
};

CSoundFileList&             GetSoundFileList();

class CJukeboxChannel
{
public:
    // Asked with 0 for the next track when none is given; answers a name or null.
    typedef const char* (*TrackChooser)(int32_t);

                            CJukeboxChannel();
                            ~CJukeboxChannel();     // stops the stream
                            CJukeboxChannel(const CJukeboxChannel&) = delete;
    CJukeboxChannel&        operator=(const CJukeboxChannel&) = delete;

    // The track (null: the next of the order) starts at the next UpdateVolume, without fade.
    void                    PlayTrack(const char* name);
    void                    PlayTrackByIndex(int32_t index);        // -1: none
    // Fades the music out over the seconds, then starts the track (null: the stream comes back to
    // the full level, or the next track of the order starts when it has ended).
    void                    FadeToTrack(float seconds, const char* name);
    void                    FadeToTrackByIndex(float seconds, int32_t index);
    // Fades out and stops; 0 seconds stops at once.
    void                    FadeOut(float seconds);
    void                    SetTrackChooser(TrackChooser chooser)   { m_TrackChooser = chooser; }

    // Starts the track (null: the chooser's or the next of the order) unless it already plays;
    // false when nothing could be started.
    bool                    StartTrack(const char* name);
    bool                    StartTrackByIndex(int32_t index);
    // Applies the music level and the fade, starts the queued track, keeps a track playing.
    void                    UpdateVolume();
    void                    Advance(float seconds);

    void                    SetMusicAttenuation(int32_t attenuation) { m_MusicAttenuation = attenuation; }
    int32_t                 GetMusicAttenuation() const     { return m_MusicAttenuation; }
    CStreamSound&           GetStream()                     { return m_Stream; }
    bool                    IsEnabled() const               { return m_Enabled != 0; }
    bool                    IsFading() const                { return m_Fading != 0; }
    const CJString&         GetNextTrack() const            { return m_NextTrack; }

private:
    CStreamSound            m_Stream;
    int32_t                 m_MusicAttenuation;     // hundredths of a decibel
    CJString                m_NextTrack;            // started at the next UpdateVolume; empty: none
    CJString                m_FadeTarget;           // started when the fade ends; empty: none
    int32_t                 m_Fading;
    int32_t                 m_Enabled;
    int32_t                 m_SwitchAfterFade;      // at the end of the fade: switch (1) or stop (0)
    float                   m_FadeTime;             // seconds
    float                   m_Elapsed;              // seconds into the fade
    TrackChooser            m_TrackChooser;
};

// The channel, made on first use with the music list loaded; the sound device's shutdown
// callbacks destroy it.
CJukeboxChannel*            GetJukebox();
// Whether the channel exists now (for tests).
bool                        HasJukebox();
