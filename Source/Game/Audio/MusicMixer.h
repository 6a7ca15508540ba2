// The background music as three mixes of one piece: level 0 the full mix, level 1 the medium mix,
// level 2 the ambient mix, each a song of the jukebox's music list. Switching level cross-fades
// the main stream to the level's song over the switch time; the same piece in another mix starts
// in step with the old one, so only the mix changes. A second stream plays a one-off song over the
// ambient level.
#pragma once

#include "ListChoiceProperty.h"
#include "Object.h"

#include <stdint.h>

class CStreamSound;

const uint32_t kMusicMixerLevelCount = 3;
const uint32_t kMusicMixerNoLevel = 3;          // no return level

// The switch time and the three level songs (indexes in the music list).
class CMusicMixerData : public CObject
{
    DECLARE_CLASS_INFO(CMusicMixerData, CObject)

public:
                            CMusicMixerData();
                            ~CMusicMixerData() override;

    float                   m_NumSecondsToSwitch;
    uint32_t                m_FullMixSong;      // level 0
    uint32_t                m_MedMixSong;       // level 1
    uint32_t                m_AmbientSong;      // level 2
};

// A song of the music list: files hold its file name.
class CMusicMixerSongListProperty : public CListPropertyABC
{
public:
    using CListPropertyABC::CListPropertyABC;

    CProperty*              Clone() const override;
    // The jukebox's music list, the jukebox made first when there is none.
    CVirtualArray*          GetList(const void* object) const override;
};

class CMusicMixer : public CObject
{
    DECLARE_CLASS_INFO(CMusicMixer, CObject)

public:
    // At the mixer start level, no switch running.
                            CMusicMixer();
                            ~CMusicMixer() override;      // deletes both streams
                            CMusicMixer(const CMusicMixer&) = delete;
    CMusicMixer&            operator=(const CMusicMixer&) = delete;

    // Levels 0..2: the same song clears the level's changed flag, another stores it and sets it.
    void                    SetLevelSong(uint32_t level, uint32_t song);
    // False when nothing was done (no music, the current level asked again, a level outside
    // 0..2); true when a switch was made, queued or redirected.
    bool                    SwitchToLevel(uint32_t level);
    // Once per simulation step: advances the switch, performs a waiting switch, restarts stopped
    // music (while the output runs) and follows the music and master volumes.
    void                    Update(float seconds);
    // Plays the song once over the ambient level; the level asked for meanwhile follows it.
    void                    PlayOneOffSong(uint32_t song);
    // The three songs and the switch time, without switching.
    void                    ApplyData(const CMusicMixerData& data);
    // Commits a pending cross-fade and stops the main stream; the one-off song plays on.
    void                    Stop();
    void                    ClearChangedFlags();

    uint32_t                GetLevelSong(uint32_t level) const;     // 0 outside 0..2
    bool                    IsLevelChanged(uint32_t level) const    { return level < kMusicMixerLevelCount && m_LevelChanged[level]; }
    uint32_t                GetCurrentLevel() const                 { return m_CurrentLevel; }
    uint32_t                GetQueuedLevel() const                  { return m_QueuedLevel; }
    uint32_t                GetReturnLevel() const                  { return m_ReturnLevel; }
    float                   GetElapsedSwitchTime() const            { return m_ElapsedSwitchTime; }
    float                   GetSwitchTime() const                   { return m_MixerData.m_NumSecondsToSwitch; }
    void                    SetSwitchTime(float seconds)            { m_MixerData.m_NumSecondsToSwitch = seconds; }
    CMusicMixerData&        GetMixerData()                          { return m_MixerData; }
    CStreamSound&           GetMainStream()                         { return *m_pMainStream; }
    CStreamSound&           GetOneOffStream()                       { return *m_pOneOffStream; }

private:
    uint32_t&               SongOf(uint32_t level);

    float                   m_ElapsedSwitchTime;    // at or above the switch time when no switch runs
    CMusicMixerData         m_MixerData;
    uint32_t                m_CurrentLevel;         // heard now
    uint32_t                m_QueuedLevel;          // asked for last
    uint32_t                m_ReturnLevel;          // after the one-off song; kMusicMixerNoLevel: none
    int32_t                 m_LevelChanged[kMusicMixerLevelCount];  // the level's song changed since it last played
    CStreamSound*           m_pMainStream;          // owned; the level songs, looping
    int32_t                 m_OneOffSong;           // last started on the one-off stream; -1 none
    CStreamSound*           m_pOneOffStream;        // owned
    int32_t                 m_MasterKnown;          // m_MasterAttenuation was taken from the device
    int32_t                 m_MasterAttenuation;    // the device's master attenuation last applied
};

// The one mixer, made on first use; the sound device's shutdown deletes it (a later call makes a
// new one).
CMusicMixer*                GetMusicMixer();
bool                        HasMusicMixer();        // for tests
// The level a new mixer starts at (2 unless set); also clears the changed flags of the mixer,
// making it when there is none. An existing mixer keeps its levels.
void                        SetMusicMixerStartLevel(uint32_t level);
uint32_t                    GetMusicMixerStartLevel();
