// The music list and the jukebox over real streams on OpenAL Soft's null driver: look-ups with
// the ".wav"/".ogg" swap and old names, fades, switches, the shuffled order and a missing folder.
#include "SoundFileFixtures.h"

#include "FileSystem.h"
#include "GameBase.h"
#include "Jukebox.h"
#include "SoundDevice.h"
#include "SoundHooks.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace SoundFileFixtures;

// Four seconds of a quiet mono tone.
void WriteTrack(const std::string& path)
{
    // The folder part is what stands before the last slash: "Music/A.wav" needs "Music", and a
    // bare name needs no folder.
    size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        ZipTestSupport::MakeFolders(path.substr(0, slash));
    // 4 * 22050 = 88200 samples. The data is wave data whatever the name says, so "Waves.ogg" also
    // holds a wave.
    ZipTestSupport::WriteDiskFile(path, Wave16(1, 22050, Sine(4 * 22050, 1, 22050, 440, 1000)));
}

class JukeboxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Device.Opened());
    }

    // Writes the tracks before asking for the jukebox, so the files are there when the music
    // folder is read. An empty list writes nothing and makes no folder.
    CJukeboxChannel* MakeJukebox(const std::vector<std::string>& tracks, int32_t musicAttenuation = -500)
    {
        for (const std::string& track : tracks)
            WriteTrack("Music/" + track);
        CJukeboxChannel* jukebox = GetJukebox();
        jukebox->SetMusicAttenuation(musicAttenuation);
        return jukebox;
    }

    // GoogleTest builds a new fixture for each test, so the device is opened before SetUp checks
    // it and goes away after the test body.
    CScopedOpenALDevice m_Device;
};

TEST_F(JukeboxTest, FindIndexIgnoresCaseSwapsWavAndOggAndKnowsOldNames)
{
    MakeJukebox({"Theme.wav", "Waves.ogg"});
    CSoundFileList& list = GetSoundFileList();
    ASSERT_EQ(2u, list.GetCount());
    // The indices are looked up, not assumed, as the order of the list is no part of this test.
    // The second argument, -1, is what comes back for a name that is not found.
    const int32_t theme = list.FindIndex("Theme.wav", -1);
    const int32_t waves = list.FindIndex("Waves.ogg", -1);
    ASSERT_NE(-1, theme);
    ASSERT_NE(-1, waves);
    ASSERT_NE(theme, waves);
    // The target is spelled in another case than the file, so the old name must also pass through
    // the look-up that ignores case.
    list.AddRemapName("Old Theme.wav", "theme.WAV");

    // Only .wav and .ogg stand in for each other: "THEME.OGG" finds Theme.wav, but "Theme.mp3"
    // finds nothing, and neither does an empty name.
    const struct { const char* m_Name; int32_t m_Expected; } cases[] = {
        {"theme.wav", theme},       {"THEME.OGG", theme},   {"waves.wav", waves},
        {"Waves.Ogg", waves},       {"old theme.wav", theme}, {"Theme.mp3", -1},
        {"Missing.ogg", -1},        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.m_Expected, list.FindIndex(c.m_Name, -1)) << c.m_Name;
}

TEST_F(JukeboxTest, AFadeLowersTheLevelLinearlyAndComesBackToTheMusicLevel)
{
    CJukeboxChannel* jukebox = MakeJukebox({"A.wav", "B.wav"});
    jukebox->PlayTrack("a.wav");
    EXPECT_FALSE(jukebox->GetStream().IsPlaying());     // only at the next volume update
    jukebox->UpdateVolume();
    ASSERT_TRUE(jukebox->GetStream().IsPlaying());
    EXPECT_STREQ("A.wav", GetSoundFileList().GetCurrentName());
    EXPECT_EQ(-500, jukebox->GetStream().GetAttenuation());

    // A null name asks for no switch, so the same track goes on after the fade.
    jukebox->FadeToTrack(2.0f, nullptr);
    jukebox->Advance(1.0f);
    // Half of -3333 rounds away from zero.
    EXPECT_EQ(-500 - 1667, jukebox->GetStream().GetAttenuation());
    // 1.5 of 2 seconds is three quarters of -3333, or -2499.75, which rounds to -2500 and gives
    // -3000 with the music level added.
    jukebox->Advance(0.5f);
    EXPECT_EQ(-500 - 2500, jukebox->GetStream().GetAttenuation());
    // The full 2 seconds are reached here: the fade ends and the level jumps back to -500 instead
    // of staying low.
    jukebox->Advance(0.5f);
    EXPECT_FALSE(jukebox->IsFading());
    EXPECT_TRUE(jukebox->GetStream().IsPlaying());
    EXPECT_EQ(-500, jukebox->GetStream().GetAttenuation());
    EXPECT_STREQ("A.wav", GetSoundFileList().GetCurrentName());
}

// Halfway through, A must still be the current track. The second half second completes the fade,
// and B then starts at the plain music level, not the faded one.
TEST_F(JukeboxTest, AFadeToATrackSwitchesAtItsEnd)
{
    CJukeboxChannel* jukebox = MakeJukebox({"A.wav", "B.wav"});
    jukebox->PlayTrack("A.wav");
    jukebox->UpdateVolume();
    jukebox->FadeToTrack(1.0f, "B.wav");
    jukebox->Advance(0.5f);
    EXPECT_STREQ("A.wav", GetSoundFileList().GetCurrentName());
    jukebox->Advance(0.5f);
    EXPECT_TRUE(jukebox->GetStream().IsPlaying());
    EXPECT_STREQ("B.wav", GetSoundFileList().GetCurrentName());
    EXPECT_EQ(-500, jukebox->GetStream().GetAttenuation());
}

TEST_F(JukeboxTest, FadeOutStopsAtTheEndOrAtOnceWithZeroSeconds)
{
    CJukeboxChannel* jukebox = MakeJukebox({"A.wav"});
    jukebox->PlayTrack(nullptr);
    jukebox->UpdateVolume();
    ASSERT_TRUE(jukebox->GetStream().IsPlaying());
    // With zero seconds the stop happens inside the call, with no Advance needed.
    jukebox->FadeOut(0.0f);
    EXPECT_FALSE(jukebox->GetStream().IsPlaying());
    EXPECT_FALSE(jukebox->IsEnabled());

    // The finished fade left the channel disabled, so it takes a new PlayTrack and a volume update
    // to get music again.
    jukebox->PlayTrack(nullptr);
    jukebox->UpdateVolume();
    ASSERT_TRUE(jukebox->GetStream().IsPlaying());
    jukebox->FadeOut(1.0f);
    // 0.75 and 0.25 are exact in binary, so their sum is exactly 1.0 and the fade ends on the
    // second step, not one step late.
    jukebox->Advance(0.75f);
    EXPECT_TRUE(jukebox->GetStream().IsPlaying());
    jukebox->Advance(0.25f);
    EXPECT_FALSE(jukebox->GetStream().IsPlaying());
    EXPECT_FALSE(jukebox->IsEnabled());
    jukebox->Advance(0.25f);                            // stays stopped
    EXPECT_FALSE(jukebox->GetStream().IsPlaying());
}

TEST_F(JukeboxTest, PlayingTheTrackThatPlaysDoesNotRestartIt)
{
    CJukeboxChannel* jukebox = MakeJukebox({"A.wav", "B.wav"});
    jukebox->PlayTrack("A.wav");
    jukebox->UpdateVolume();
    ASSERT_TRUE(jukebox->GetStream().IsPlaying());
    // Let the null driver consume some of it.
    uint32_t position = 0;
    // Waits for real playback, at most 100 * 20 ms = 2 seconds, well within the four-second track.
    // The position has to be clearly above zero, or a restart could not be told from playing on.
    for (int i = 0; i < 100 && position < 20000; ++i) {
        usleep(20000);
        position = jukebox->GetStream().GetPlayPosition();
    }
    ASSERT_GE(position, 20000u);
    jukebox->PlayTrack("a.WAV");
    jukebox->UpdateVolume();
    // A restart would have put the position back near zero, below the value read before the
    // request.
    EXPECT_GE(jukebox->GetStream().GetPlayPosition(), position);
    // Another name does restart it.
    jukebox->PlayTrack("B.wav");
    jukebox->UpdateVolume();
    EXPECT_STREQ("B.wav", GetSoundFileList().GetCurrentName());
    EXPECT_LT(jukebox->GetStream().GetPlayPosition(), position);
}

// Six starts over three tracks make two rounds. Each round of three must hold three different
// names; the order within a round is free, so it is not checked.
TEST_F(JukeboxTest, EveryTrackPlaysOnceARoundAndTheNextStartReshuffles)
{
    CJukeboxChannel* jukebox = MakeJukebox({"A.wav", "B.wav", "C.ogg.wav"});
    std::vector<std::string> played;
    for (int i = 0; i < 6; ++i) {
        jukebox->GetStream().Stop();
        ASSERT_TRUE(jukebox->StartTrack(nullptr));
        played.push_back(GetSoundFileList().GetCurrentName());
    }
    EXPECT_EQ(3u, std::set<std::string>(played.begin(), played.begin() + 3).size());
    EXPECT_EQ(3u, std::set<std::string>(played.begin() + 3, played.end()).size());
}

// Names a track for 0 only; for other values it returns null and so names none.
const char* ChooseB(int32_t which)
{
    return which == 0 ? "B.wav" : nullptr;
}

TEST_F(JukeboxTest, TheChooserNamesTheTrackWhenNoneIsGiven)
{
    CJukeboxChannel* jukebox = MakeJukebox({"A.wav", "B.wav", "C.wav"});
    jukebox->SetTrackChooser(ChooseB);
    EXPECT_TRUE(jukebox->StartTrack(nullptr));
    EXPECT_STREQ("B.wav", GetSoundFileList().GetCurrentName());
    jukebox->SetTrackChooser(nullptr);
    // Starting by index names the track directly, so C plays with no chooser set.
    EXPECT_TRUE(jukebox->StartTrackByIndex(GetSoundFileList().FindIndex("C.wav", -1)));
    EXPECT_STREQ("C.wav", GetSoundFileList().GetCurrentName());
}

// With no track to start, the volume update also replaces the stored music level of -500 with the
// silent one.
TEST_F(JukeboxTest, WithoutTracksTheChannelFallsSilentUntilTheLevelIsSetAgain)
{
    CJukeboxChannel* jukebox = MakeJukebox({});
    EXPECT_FALSE(jukebox->StartTrack(nullptr));
    jukebox->PlayTrack(nullptr);
    jukebox->UpdateVolume();
    EXPECT_FALSE(jukebox->GetStream().IsPlaying());
    EXPECT_EQ(kMusicSilentAttenuation, jukebox->GetMusicAttenuation());
}

TEST_F(JukeboxTest, TheDevicesShutdownDestroysTheChannel)
{
    MakeJukebox({"A.wav"})->PlayTrack(nullptr);
    GetJukebox()->UpdateVolume();
    EXPECT_TRUE(HasJukebox());
    // The qualified name calls the base class's Close directly, passing over an override. Running
    // the shutdown callbacks destroys the channel, so a pointer taken from GetJukebox earlier must
    // not be used after this.
    m_Device->CSoundDevice::Close();
    EXPECT_FALSE(HasJukebox());
    EXPECT_EQ(0u, m_Device->GetShutdownCallbackCount());
}

TEST_F(JukeboxTest, TheShellsHooksQueueStartUpMusicAndAdvanceTheChannel)
{
    InstallSoundHooks();
    CJukeboxChannel* jukebox = MakeJukebox({"Theme.ogg.wav", "Other.wav"});
    const SGameSoundHooks& hooks = GetGameSoundHooks();
    // The hooks are plain members that may be null, so they are checked before the calls below go
    // through them.
    ASSERT_TRUE(hooks.m_QueueMusic && hooks.m_UpdateJukeboxVolume && hooks.m_Advance);
    // An unknown name is refused and leaves the channel disabled. A known one is accepted in any
    // case of letters, but the track starts only with the volume update.
    EXPECT_FALSE(hooks.m_QueueMusic("Nothing.wav"));
    EXPECT_FALSE(jukebox->IsEnabled());
    EXPECT_TRUE(hooks.m_QueueMusic("other.wav"));
    hooks.m_UpdateJukeboxVolume();
    EXPECT_STREQ("Other.wav", GetSoundFileList().GetCurrentName());
    jukebox->FadeOut(1.0f);
    // One step as long as the whole fade is enough to finish it and stop the stream.
    hooks.m_Advance(1.0f);
    EXPECT_FALSE(jukebox->GetStream().IsPlaying());
}

} // namespace
