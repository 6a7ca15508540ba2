/*
 * Decides which song the main stream plays and when it cross-fades to another. SwitchToLevel
 * starts a fade, starts the stream directly, moves the level without touching the sound, or leaves
 * the request to Update while a fade runs. Update drives the fade by comparing the elapsed time
 * with the switch time, and takes up the waiting level afterwards. Both methods share that elapsed
 * time, so code that starts or skips a fade must set it to match. A one-off song notes the level
 * to go back to once its stream has ended.
 */
#include "MusicMixer.h"

#include "EmbeddedObjectProperty.h"
#include "Jukebox.h"
#include "PropertyTypes.h"
#include "SoundDevice.h"
#include "SoundOpenAL.h"
#include "StreamSound.h"
#include "TrackedAllocator.h"

template <>
struct TPropertyAcceptsMember<CMusicMixerSongListProperty, uint32_t> : std::true_type {};

namespace {

const char* const kSourcePlace = "Source/Game/Audio/MusicMixer";

CMusicMixer* g_pMusicMixer = nullptr;
uint32_t     g_MusicMixerStartLevel = 2;

void DestroyMusicMixer()
{
    // The global is cleared before the delete, so nothing that runs during the destructor can
    // reach the dying mixer through it.
    CMusicMixer* mixer = g_pMusicMixer;
    g_pMusicMixer = nullptr;
    delete mixer;
}

bool IsMusicListEmpty()
{
    GetJukebox();       // the jukebox fills the list when it is made
    return GetSoundFileList().GetCount() == 0;
}

CJString SongPath(uint32_t song)
{
    CSoundFileList& list = GetSoundFileList();
    return list.GetPath(list.GetItemName(song));
}

int32_t MusicAttenuation()
{
    return GetJukebox()->GetMusicAttenuation();
}

} // namespace

// ---- the data --------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CMusicMixerData, 1.0f)
{
    CLASS_PROPERTY(CFloatProperty, "Num Seconds To Switch", nullptr, m_NumSecondsToSwitch, PROPERTY_SHOWN, 5.0f,
                   nullptr, 0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CMusicMixerSongListProperty, "Full Mix Song", nullptr, m_FullMixSong, PROPERTY_SHOWN, nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CMusicMixerSongListProperty, "Med Mix Song", nullptr, m_MedMixSong, PROPERTY_SHOWN, nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CMusicMixerSongListProperty, "Ambient Song", nullptr, m_AmbientSong, PROPERTY_SHOWN, nullptr,
                   nullptr, 0)
        ->SetAlternativeName("Ambiant Song");
}

// All zero: the declared defaults are what a reset to defaults gives.
CMusicMixerData::CMusicMixerData()
    : m_NumSecondsToSwitch(0.0f), m_FullMixSong(0), m_MedMixSong(0), m_AmbientSong(0)
{
}

CMusicMixerData::~CMusicMixerData()
{
    DestructOwnProperties();
}

CProperty* CMusicMixerSongListProperty::Clone() const
{
    return new (__FILE__, __LINE__) CMusicMixerSongListProperty(*this);
}

CVirtualArray* CMusicMixerSongListProperty::GetList(const void*) const
{
    GetJukebox();
    return &GetSoundFileList();
}

// ---- the mixer -------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CMusicMixer, 2.0f)
{
    CLASS_EMBEDDED_PROPERTY("Mixer Data", m_MixerData, PROPERTY_SHOWN);
    CLASS_PROPERTY(CUintProperty, "Debug/Cur Song Index", nullptr, m_CurrentLevel, PROPERTY_SHOWN, 0u, nullptr, 0u,
                   0u);
    CLASS_PROPERTY(CUintProperty, "Debug/Qued Song Index", nullptr, m_QueuedLevel, PROPERTY_SHOWN, 0u, nullptr, 0u,
                   0u);
}

// An elapsed time of 0 counts as no switch running here because the mixer data also starts with a
// switch time of 0, and 0 is not below 0.
CMusicMixer::CMusicMixer()
    : m_ElapsedSwitchTime(0.0f), m_CurrentLevel(g_MusicMixerStartLevel), m_QueuedLevel(g_MusicMixerStartLevel),
      m_ReturnLevel(kMusicMixerNoLevel), m_LevelChanged{0, 0, 0},
      m_pMainStream(new (kSourcePlace, __LINE__) CStreamSound), m_OneOffSong(-1),
      m_pOneOffStream(new (kSourcePlace, __LINE__) CStreamSound), m_MasterKnown(0), m_MasterAttenuation(0)
{
}

CMusicMixer::~CMusicMixer()
{
    delete m_pMainStream;
    m_pMainStream = nullptr;
    delete m_pOneOffStream;
    m_pOneOffStream = nullptr;
    DestructOwnProperties();
}

// Levels above 1 all give the ambient song, so a start level outside 0..2 still reads a real
// member. The result is a reference because SetLevelSong writes through it.
uint32_t& CMusicMixer::SongOf(uint32_t level)
{
    if (level == 0)
        return m_MixerData.m_FullMixSong;
    if (level == 1)
        return m_MixerData.m_MedMixSong;
    return m_MixerData.m_AmbientSong;
}

uint32_t CMusicMixer::GetLevelSong(uint32_t level) const
{
    if (level == 0)
        return m_MixerData.m_FullMixSong;
    if (level == 1)
        return m_MixerData.m_MedMixSong;
    if (level == 2)
        return m_MixerData.m_AmbientSong;
    return 0;
}

void CMusicMixer::SetLevelSong(uint32_t level, uint32_t song)
{
    if (level >= kMusicMixerLevelCount)
        return;
    uint32_t& current = SongOf(level);
    if (current == song) {
        m_LevelChanged[level] = 0;
    } else {
        current = song;
        m_LevelChanged[level] = 1;
    }
}

void CMusicMixer::ClearChangedFlags()
{
    for (uint32_t level = 0; level < kMusicMixerLevelCount; ++level)
        m_LevelChanged[level] = 0;
}

bool CMusicMixer::SwitchToLevel(uint32_t level)
{
    if (level >= kMusicMixerLevelCount)
        return false;
    if (IsMusicListEmpty())
        return false;
    // While the one-off song plays only the ambient level is heard; the level asked for follows it.
    if (m_pOneOffStream->IsPlaying() && level != 2) {
        m_ReturnLevel = level;
        level = 2;
    }
    // A running fade is not interrupted; only the latest request is kept. With a 5 second switch,
    // asking for level 1 at 2 seconds and level 0 at 3 leaves just level 0 waiting for Update.
    if (m_ElapsedSwitchTime < m_MixerData.m_NumSecondsToSwitch) {
        m_QueuedLevel = level;
        return true;
    }
    const uint32_t song = SongOf(level);
    const CJString path = SongPath(song);
    m_pMainStream->SetAttenuation(MusicAttenuation());
    bool start = true;
    if (m_pMainStream->IsPlaying()) {
        start = false;
        // If the current level is asked for after its own song was replaced, both sides read the
        // new index and compare equal. Only the changed flag then tells that the stream still
        // plays the former song, and sends the request on to the fade.
        if (SongOf(m_CurrentLevel) == song && !m_LevelChanged[level]) {
            // The same piece goes on: another level only takes the current one's place.
            if (level == m_CurrentLevel)
                return false;
        } else if (m_pMainStream->QueueCrossFade(1.0f, path.GetText(), m_LevelChanged[level] != 0)) {
            m_LevelChanged[level] = 0;
            // Zero starts the fade's clock: Update mixes from here on, and further requests wait
            // until the switch time is reached.
            m_ElapsedSwitchTime = 0.0f;
            // Without a switch time no update would ever mix or commit the fade.
            if (m_MixerData.m_NumSecondsToSwitch <= 0.0f)
                m_pMainStream->CommitCrossFade();
        } else {
            // The fade could not be queued, so the new song replaces the old one with a hard cut.
            m_pMainStream->Stop();
            start = true;
        }
    }
    if (start) {
        m_pMainStream->Play(path.GetText(), 0, true);
        // A direct start has no fade to run. The clock is put at its end so that the next request
        // is performed at once instead of queued.
        m_ElapsedSwitchTime = m_MixerData.m_NumSecondsToSwitch;
    }
    m_QueuedLevel = level;
    m_CurrentLevel = level;
    return true;
}

void CMusicMixer::Update(float seconds)
{
    m_pMainStream->Reap();
    m_pOneOffStream->Reap();
    if (m_ReturnLevel < kMusicMixerLevelCount && !m_pOneOffStream->IsPlaying()) {
        const uint32_t returnLevel = m_ReturnLevel;
        // Cleared before the switch so that the return is made once, not on every later step.
        m_ReturnLevel = kMusicMixerNoLevel;
        SwitchToLevel(returnLevel);
    }
    if (IsMusicListEmpty())
        return;

    const float switchTime = m_MixerData.m_NumSecondsToSwitch;
    const float old = m_ElapsedSwitchTime;
    m_ElapsedSwitchTime = old + seconds;
    if (old < switchTime) {
        // The mix is taken from the time before this step, so a fade begins at exactly 1: with a 5
        // second switch, 0 gives 1.0 and 2.5 gives 0.5. The step that reaches the switch time
        // commits the fade. A clock that is at least 0 and below the switch time also keeps the
        // divisor above 0.
        m_pMainStream->SetCrossFadeMix(1.0f - old / switchTime);
        if (m_ElapsedSwitchTime >= switchTime)
            m_pMainStream->CommitCrossFade();
    } else if (m_QueuedLevel != m_CurrentLevel) {
        // Reached only in a step that began with no fade running, so a waiting level starts at the
        // earliest one step after the commit.
        SwitchToLevel(m_QueuedLevel);
    }

    // A silent game (no output device) could start nothing: it does not try again every step.
    if (!m_pMainStream->IsPlaying() && IsOpenALActive()) {
        // With the clock at its end, the call below starts the stream instead of merely queuing
        // the level.
        m_ElapsedSwitchTime = m_MixerData.m_NumSecondsToSwitch;
        SwitchToLevel(m_CurrentLevel);
    }

    CSoundDevice* device = GetSoundDevice();
    const int32_t master = device ? device->GetMasterAttenuation() : 0;
    // The first update takes the master value as its baseline, so that first reading does not
    // count as a change.
    if (!m_MasterKnown) {
        m_MasterKnown = 1;
        m_MasterAttenuation = master;
    }
    const int32_t music = MusicAttenuation();
    if (music != m_pMainStream->GetAttenuation() || master != m_MasterAttenuation) {
        m_MasterAttenuation = master;
        m_pMainStream->SetAttenuation(music);
        m_pOneOffStream->SetAttenuation(music);
    }
}

void CMusicMixer::PlayOneOffSong(uint32_t song)
{
    // Asking again for the one-off song that is still playing lets it go on instead of starting it
    // over.
    if (int32_t(song) == m_OneOffSong && m_pOneOffStream->IsPlaying())
        return;
    // Must be saved before the switch to the ambient level, which overwrites the queued level with
    // 2.
    m_ReturnLevel = m_QueuedLevel;
    SwitchToLevel(2);
    m_pOneOffStream->Play(SongPath(song).GetText(), 0, false);
    m_pOneOffStream->SetAttenuation(MusicAttenuation());
    m_OneOffSong = int32_t(song);
}

void CMusicMixer::ApplyData(const CMusicMixerData& data)
{
    // The songs go through SetLevelSong so that a replaced one raises its changed flag; writing
    // the members directly would let SwitchToLevel take the old song for the new one.
    SetLevelSong(0, data.m_FullMixSong);
    SetLevelSong(1, data.m_MedMixSong);
    SetLevelSong(2, data.m_AmbientSong);
    m_MixerData.m_NumSecondsToSwitch = data.m_NumSecondsToSwitch;
}

void CMusicMixer::Stop()
{
    // Nothing records that the music was stopped: the next Update finds the stream idle and, with
    // songs in the list and the output running, starts the current level again.
    m_pMainStream->CommitCrossFade();
    m_pMainStream->Stop();
}

// ---- the one mixer -----------------------------------------------------------------------------------

CMusicMixer* GetMusicMixer()
{
    if (!g_pMusicMixer) {
        g_pMusicMixer = new (kSourcePlace, __LINE__) CMusicMixer;
        // Registered together with each new mixer, so one made again after a shutdown is handed to
        // the device anew.
        if (CSoundDevice* device = GetSoundDevice())
            device->AddShutdownCallback(DestroyMusicMixer);
    }
    return g_pMusicMixer;
}

bool HasMusicMixer()
{
    return g_pMusicMixer != nullptr;
}

void SetMusicMixerStartLevel(uint32_t level)
{
    g_MusicMixerStartLevel = level;
    GetMusicMixer()->ClearChangedFlags();
}

uint32_t GetMusicMixerStartLevel()
{
    return g_MusicMixerStartLevel;
}
