// The music mixer over real streams on OpenAL Soft's null driver and real "Music/" files: the
// first start, level switches with their cross-fades and mix ratios, waiting switches, the one-off
// song, volume following, the zero switch time, and the one mixer's life with the sound device.
#include "SoundChildProcess.h"
#include "SoundFileFixtures.h"

#include "FileTestSupport.h"

#include "ClassInfoList.h"
#include "Jukebox.h"
#include "MusicMixer.h"
#include "Property.h"
#include "SoundDevice.h"
#include "StreamSound.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <complex>
#include <thread>

#include <string>
#include <vector>

namespace {

using namespace SoundFileFixtures;

// Tracks made at this shared rate can be cross-faded with one another. The test of a refused
// cross-fade departs from it on purpose, with a file at 44,100 Hz.
const uint32_t kRate = 22050;

// A quiet mono tone of the length; the lengths tell the files apart through the stream's duration.
void WriteTrack(const std::string& name, double seconds, uint32_t rate = kRate)
{
    ZipTestSupport::MakeFolders("Music");
    // The frame count is seconds times rate: 3.0 s at 22,050 Hz gives 66,150 frames. A 1.5 s file
    // at 44,100 Hz has the same number, so a duration identifies a file only because it takes the
    // rate into account.
    ZipTestSupport::WriteDiskFile("Music/" + name,
                                  Wave16(1, rate, Sine(uint32_t(seconds * rate), 1, rate, 440, 1000)));
}

class MusicMixerTest : public testing::Test
{
protected:
    // A failed assertion here makes gtest skip the test body, so no test runs its mixer calls
    // without an open device.
    void SetUp() override
    {
        ASSERT_TRUE(m_Device.Opened());
        // The start level is process-wide; the mixer this makes goes with the device.
        SetMusicMixerStartLevel(2);
    }

    // "Full.wav" 3 s, "Med.wav" 2 s, "Amb.wav" 4 s, "Other.wav" 5 s; the levels 0, 1, 2 get the first three.
    CMusicMixer* MakeMixer(float switchTime)
    {
        // The files must be on disk before the list is loaded, and the list loaded before Song is
        // called, because a level holds an index into that list and not a file name. The four
        // lengths differ so that Heard can tell which song the stream has.
        WriteTrack("Full.wav", 3.0);
        WriteTrack("Med.wav", 2.0);
        WriteTrack("Amb.wav", 4.0);
        WriteTrack("Other.wav", 5.0);
        // A jukebox made earlier in the process keeps the list it loaded then.
        GetJukebox()->SetMusicAttenuation(-400);
        // Loading again picks up the files just written, whatever the list held before.
        GetSoundFileList().LoadMusic();
        CMusicMixer* mixer = GetMusicMixer();
        mixer->SetLevelSong(0, Song("Full.wav"));
        mixer->SetLevelSong(1, Song("Med.wav"));
        mixer->SetLevelSong(2, Song("Amb.wav"));
        // Nothing plays when this returns. The first Update starts the song of the current level,
        // so a test can still change songs or levels before that.
        mixer->SetSwitchTime(switchTime);
        return mixer;
    }

    static uint32_t Song(const char* name)
    {
        // An EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns
        // a value. A missing file is therefore reported, and the test goes on with -1 turned into
        // 4294967295.
        const int32_t index = GetSoundFileList().FindIndex(name, -1);
        EXPECT_GE(index, 0) << name;
        return uint32_t(index);
    }

    static float Heard(CMusicMixer* mixer)
    {
        // The duration stands for the song's identity: 3 is "Full.wav", 2 "Med.wav", 4 "Amb.wav"
        // and 5 "Other.wav". While a cross-fade is pending the stream still reports the old file,
        // so a change in this value marks the commit.
        return mixer->GetMainStream().GetDuration();
    }

    // gtest builds a new fixture object for each test, so each one starts with its own opening of
    // the device.
    CScopedOpenALDevice m_Device;
};

TEST_F(MusicMixerTest, TheFirstUpdateStartsTheStartLevelsSongWithoutFade)
{
    CMusicMixer* mixer = MakeMixer(1.0f);
    EXPECT_EQ(2u, mixer->GetCurrentLevel());
    // Giving the levels their songs makes no sound. The start belongs to Update, and an update of
    // zero seconds is enough for it.
    EXPECT_FALSE(mixer->GetMainStream().IsPlaying());
    mixer->Update(0.0f);
    ASSERT_TRUE(mixer->GetMainStream().IsPlaying());
    EXPECT_FLOAT_EQ(4.0f, Heard(mixer)) << "the ambient song";
    EXPECT_FALSE(mixer->GetMainStream().HasQueuedCrossFade());
    // The elapsed time equal to the switch time, here 1.0, is the idle state. A value below it
    // would mean that a cross-fade is under way.
    EXPECT_EQ(1.0f, mixer->GetElapsedSwitchTime()) << "no switch runs";
    EXPECT_EQ(-400, mixer->GetMainStream().GetAttenuation()) << "the music level";
    EXPECT_FALSE(mixer->SwitchToLevel(2)) << "the level that plays, asked again";
}

TEST_F(MusicMixerTest, ASwitchCrossFadesOverTheSwitchTimeAndCommitsInTheLastUpdate)
{
    CMusicMixer* mixer = MakeMixer(1.0f);
    mixer->Update(0.0f);
    // A level whose song was newly set counts as changed, and its song would then fade in from the
    // beginning. Naming the same song again clears that mark, which is what lets the fade below
    // start in step with the playing song.
    mixer->SetLevelSong(0, mixer->GetLevelSong(0));     // the same song again: unchanged
    ASSERT_TRUE(mixer->SwitchToLevel(0));
    EXPECT_TRUE(mixer->GetMainStream().HasQueuedCrossFade());
    EXPECT_FALSE(mixer->GetMainStream().IsQueuedCrossFadeIndependent()) << "an unchanged song starts in step";
    // The current level is the target as soon as the fade is queued, although the stream still
    // holds the old file until the commit.
    EXPECT_EQ(0u, mixer->GetCurrentLevel());
    // Each mix belongs to the time elapsed before its update: the first quarter second still gives
    // 1.0, and the fourth gives 1 - 0.75 = 0.25. Quarters add up exactly in binary, so the values
    // can be compared without a tolerance.
    const float ratios[] = { 1.0f, 0.75f, 0.5f, 0.25f };
    for (int i = 0; i < 4; ++i) {
        // Checked before each update, so the pass with i = 3 proves that three quarters of a
        // second do not commit. The fourth update brings the sum to 1.0 and commits within the
        // same call.
        EXPECT_FLOAT_EQ(4.0f, Heard(mixer)) << "update " << i << ": not yet committed";
        mixer->Update(0.25f);
        EXPECT_EQ(ratios[i], mixer->GetMainStream().GetCrossFadeMix()) << "update " << i;
    }
    EXPECT_FALSE(mixer->GetMainStream().HasQueuedCrossFade());
    EXPECT_FLOAT_EQ(3.0f, Heard(mixer)) << "the full mix is the stream's file";
    EXPECT_TRUE(mixer->GetMainStream().IsPlaying());
}

TEST_F(MusicMixerTest, AChangedSongStartsFromItsBeginningAndTheSameSongOnlyRenamesTheLevel)
{
    CMusicMixer* mixer = MakeMixer(1.0f);
    // Level 1 now shares its song with level 2, the level that starts. This sets up a switch
    // between two levels that changes nothing audible.
    mixer->SetLevelSong(1, Song("Amb.wav"));
    mixer->Update(0.0f);

    // Level 1 was given the playing song after the mixer was made: a change until the same song
    // is set again.
    EXPECT_TRUE(mixer->IsLevelChanged(1));
    mixer->SetLevelSong(1, Song("Amb.wav"));
    EXPECT_FALSE(mixer->IsLevelChanged(1)) << "the same song again clears the flag";
    // The result true means that the request was accepted, not that a fade began. A caller who
    // needs to know about the fade has to ask the stream.
    EXPECT_TRUE(mixer->SwitchToLevel(1)) << "another level with the same song: renamed";
    EXPECT_EQ(1u, mixer->GetCurrentLevel());
    EXPECT_FALSE(mixer->GetMainStream().HasQueuedCrossFade()) << "no audible change";
    EXPECT_FALSE(mixer->SwitchToLevel(1)) << "the current level again";

    // A new song for the current level cross-fades to it from its beginning.
    mixer->SetLevelSong(1, Song("Other.wav"));
    // The level is already current, yet the request is accepted because its song has changed.
    // Without that change the same call returned false just above.
    EXPECT_TRUE(mixer->SwitchToLevel(1));
    EXPECT_TRUE(mixer->GetMainStream().HasQueuedCrossFade());
    EXPECT_TRUE(mixer->GetMainStream().IsQueuedCrossFadeIndependent());
    EXPECT_FALSE(mixer->IsLevelChanged(1)) << "cleared once queued";
    // Four quarters make up the switch time of 1.0, so the fade is committed when the loop ends.
    for (int i = 0; i < 4; ++i)
        mixer->Update(0.25f);
    EXPECT_FLOAT_EQ(5.0f, Heard(mixer));

    // Outside 0..2: nothing.
    EXPECT_FALSE(mixer->SwitchToLevel(3));
    // An index past the last level must be ignored and not stored. The current and the queued
    // level are read afterwards to show that neither moved.
    mixer->SetLevelSong(3, Song("Full.wav"));
    EXPECT_EQ(1u, mixer->GetCurrentLevel());
    EXPECT_EQ(1u, mixer->GetQueuedLevel());
}

TEST_F(MusicMixerTest, SwitchesAskedDuringAFadeWaitAndOnlyTheLastIsPerformed)
{
    CMusicMixer* mixer = MakeMixer(1.0f);
    mixer->Update(0.0f);
    // This switch begins at once since no fade is running. The two requests made halfway through
    // it have to wait.
    ASSERT_TRUE(mixer->SwitchToLevel(1));
    mixer->Update(0.5f);
    EXPECT_TRUE(mixer->SwitchToLevel(0));
    // Both requests are accepted, but there is one waiting place, so level 2 replaces level 0.
    // "Full.wav" is not faded in on the way.
    EXPECT_TRUE(mixer->SwitchToLevel(2));
    EXPECT_EQ(1u, mixer->GetCurrentLevel());
    EXPECT_EQ(2u, mixer->GetQueuedLevel());
    // The second half second completes the first fade and does nothing more. The waiting switch is
    // left for the next update, so level 1 is still current here.
    mixer->Update(0.5f);
    EXPECT_FLOAT_EQ(2.0f, Heard(mixer)) << "the first fade ended on level 1";
    EXPECT_EQ(1u, mixer->GetCurrentLevel());
    mixer->Update(0.25f);
    EXPECT_EQ(2u, mixer->GetCurrentLevel()) << "the waiting switch, performed after the fade";
    EXPECT_TRUE(mixer->GetMainStream().HasQueuedCrossFade());
    // The waiting fade began in the update before this loop. Four more quarters cover its whole
    // second, whether or not the update that began it counted towards it.
    for (int i = 0; i < 4; ++i)
        mixer->Update(0.25f);
    EXPECT_FLOAT_EQ(4.0f, Heard(mixer));
}

TEST_F(MusicMixerTest, WithoutASwitchTimeTheCrossFadeIsCommittedAtOnce)
{
    CMusicMixer* mixer = MakeMixer(0.0f);
    mixer->Update(0.0f);
    ASSERT_TRUE(mixer->SwitchToLevel(0));
    // No Update comes between the switch and this check, so the commit has to happen inside
    // SwitchToLevel itself.
    EXPECT_FALSE(mixer->GetMainStream().HasQueuedCrossFade());
    EXPECT_FLOAT_EQ(3.0f, Heard(mixer)) << "heard at this switch, not one switch late";
    mixer->Update(1.0f / 60.0f);
    // A second switch exposes a commit that lags by one: the duration would then still be 3.0 from
    // the first switch, not the 2.0 of "Med.wav".
    ASSERT_TRUE(mixer->SwitchToLevel(1));
    EXPECT_FLOAT_EQ(2.0f, Heard(mixer));
    EXPECT_TRUE(mixer->GetMainStream().IsPlaying());
}

TEST_F(MusicMixerTest, ACrossFadeTheStreamRefusesStartsTheSongAtOnce)
{
    CMusicMixer* mixer = MakeMixer(1.0f);
    // It has 66,150 frames like "Full.wav", but at 44,100 Hz. The rate is what keeps it from being
    // mixed into a stream playing at 22,050 Hz.
    WriteTrack("Fast.wav", 1.5, 44100);
    // The new file can move the others to different places in the list, so the songs of all three
    // levels are looked up again after the load.
    GetSoundFileList().LoadMusic();
    mixer->SetLevelSong(0, Song("Fast.wav"));
    mixer->SetLevelSong(1, Song("Med.wav"));
    mixer->SetLevelSong(2, Song("Amb.wav"));
    mixer->Update(0.0f);
    ASSERT_TRUE(mixer->SwitchToLevel(0));
    EXPECT_FALSE(mixer->GetMainStream().HasQueuedCrossFade());
    EXPECT_TRUE(mixer->GetMainStream().IsPlaying());
    EXPECT_FLOAT_EQ(1.5f, Heard(mixer)) << "another rate cannot be mixed in: started without fade";
    // With no fade to run, the mixer is idle straight after the switch, and a further switch would
    // not have to wait.
    EXPECT_EQ(1.0f, mixer->GetElapsedSwitchTime());
}

TEST_F(MusicMixerTest, AOneOffSongPlaysOverTheAmbientLevelAndTheLevelAskedForFollowsIt)
{
    // The zero switch time commits level changes at once, so no running fade interferes with the
    // levels checked here.
    CMusicMixer* mixer = MakeMixer(0.0f);
    // The length is short because the song has to play to its end in real time below.
    WriteTrack("Jingle.wav", 0.3);
    GetSoundFileList().LoadMusic();
    mixer->SetLevelSong(0, Song("Full.wav"));
    mixer->SetLevelSong(1, Song("Med.wav"));
    mixer->SetLevelSong(2, Song("Amb.wav"));
    mixer->Update(0.0f);
    // Moves the mixer away from the ambient level first. The one-off song must then take it back
    // to level 2 and remember level 1 as the level to return to.
    mixer->SwitchToLevel(1);
    mixer->PlayOneOffSong(Song("Jingle.wav"));
    EXPECT_TRUE(mixer->GetOneOffStream().IsPlaying());
    EXPECT_EQ(2u, mixer->GetCurrentLevel());
    EXPECT_EQ(1u, mixer->GetReturnLevel());
    EXPECT_EQ(-400, mixer->GetOneOffStream().GetAttenuation());
    // While the one-off song plays, a request changes the return level from 1 to 0 and leaves the
    // current level alone.
    mixer->SwitchToLevel(0);
    EXPECT_EQ(2u, mixer->GetCurrentLevel()) << "only the ambient level while it plays";
    EXPECT_EQ(0u, mixer->GetReturnLevel());
    // Playing it again while it plays changes nothing.
    mixer->PlayOneOffSong(Song("Jingle.wav"));
    // If the second call had stored the current level again, this would read 2 and the level asked
    // for would be lost.
    EXPECT_EQ(0u, mixer->GetReturnLevel());

    // Waits in steps of 10 ms, at most 2 s, for a song of 0.3 s. The bound keeps a stream that
    // does not end from hanging the run, and the assertion after the loop reports that case.
    for (int i = 0; i < 200 && mixer->GetOneOffStream().IsPlaying(); ++i)
        usleep(10000);
    ASSERT_FALSE(mixer->GetOneOffStream().IsPlaying());
    // The return to the level happens in Update, not when the stream ends, so one update is needed
    // after the song is over.
    mixer->Update(0.1f);
    EXPECT_EQ(0u, mixer->GetCurrentLevel());
    EXPECT_EQ(kMusicMixerNoLevel, mixer->GetReturnLevel());
    EXPECT_FLOAT_EQ(3.0f, Heard(mixer));
}

TEST_F(MusicMixerTest, TheStreamsFollowTheMusicLevelAndTheMasterVolume)
{
    CMusicMixer* mixer = MakeMixer(1.0f);
    mixer->Update(0.0f);
    // The level is set on the jukebox, not on the streams. The next update carries it to both,
    // including the one-off stream, which is not playing.
    GetJukebox()->SetMusicAttenuation(-900);
    mixer->Update(0.1f);
    EXPECT_EQ(-900, mixer->GetMainStream().GetAttenuation());
    EXPECT_EQ(-900, mixer->GetOneOffStream().GetAttenuation());

    // A changed master volume applies the music level to both streams again.
    mixer->GetOneOffStream().SetAttenuation(-50);
    // The stream was just given -50 by hand as a marker. Finding -900 after the update shows that
    // the change of the master volume made the mixer write the music level again.
    m_Device->SetMasterAttenuation(-200);
    mixer->Update(0.1f);
    EXPECT_EQ(-900, mixer->GetOneOffStream().GetAttenuation());
    // The same marker now has to survive, because neither the music level nor the master volume
    // has changed. A volume set directly on a stream thus lasts until one of the two changes.
    mixer->GetOneOffStream().SetAttenuation(-50);
    mixer->Update(0.1f);
    EXPECT_EQ(-50, mixer->GetOneOffStream().GetAttenuation()) << "nothing changed since";
}

TEST_F(MusicMixerTest, AStoppedStreamIsRestartedAndAnEmptyListPlaysNothing)
{
    CMusicMixer* mixer = MakeMixer(1.0f);
    mixer->Update(0.0f);
    mixer->SwitchToLevel(0);
    // Stopped with the fade to level 0 just queued and no time elapsed. The commit makes
    // "Full.wav" the stream's file, so the restart below plays 3.0 s and not the ambient song.
    mixer->Stop();
    EXPECT_FALSE(mixer->GetMainStream().IsPlaying());
    EXPECT_FALSE(mixer->GetMainStream().HasQueuedCrossFade()) << "the pending fade was committed";
    mixer->Update(0.25f);
    EXPECT_TRUE(mixer->GetMainStream().IsPlaying()) << "the next update starts the current level again";
    EXPECT_FLOAT_EQ(3.0f, Heard(mixer));

    // With the files gone and the list loaded again, the indices that the levels still hold name
    // no song. Both a switch and an update have to cope with that.
    for (const char* name : { "Full.wav", "Med.wav", "Amb.wav", "Other.wav" })
        unlink((std::string("Music/") + name).c_str());
    GetSoundFileList().LoadMusic();
    mixer->Stop();
    EXPECT_FALSE(mixer->SwitchToLevel(1));
    mixer->Update(0.25f);
    EXPECT_FALSE(mixer->GetMainStream().IsPlaying());
}

TEST_F(MusicMixerTest, TheOneMixerStartsAtTheStartLevelAndGoesWithTheDevice)
{
    SetMusicMixerStartLevel(0);
    ASSERT_TRUE(HasMusicMixer()) << "setting the start level makes the mixer";
    CMusicMixer* mixer = GetMusicMixer();
    EXPECT_EQ(2u, mixer->GetCurrentLevel()) << "made before the level was stored";
    // Gives level 0 a song just before the start level is set again. That call must leave no
    // pending change on the level and must not move the current level.
    mixer->SetLevelSong(0, 1);
    SetMusicMixerStartLevel(1);
    EXPECT_FALSE(mixer->IsLevelChanged(0));
    EXPECT_EQ(2u, mixer->GetCurrentLevel()) << "an existing mixer keeps its levels";
    EXPECT_EQ(GetMusicMixer(), mixer);

    // Counted while the mixer exists, so that the drop by two after the close can be put down to
    // its main stream and its one-off stream.
    const uint32_t streams = GetStreamSoundCount();
    m_Device->Close();
    EXPECT_FALSE(HasMusicMixer());
    EXPECT_EQ(streams - 2, GetStreamSoundCount()) << "both streams deleted";
    // The old pointer is dead after the close, so the mixer is fetched anew. This one is made
    // after start level 1 was stored and therefore begins there, with nothing waiting and no
    // return level.
    ASSERT_TRUE(m_Device->Open());
    CMusicMixer* next = GetMusicMixer();
    EXPECT_EQ(1u, next->GetCurrentLevel());
    EXPECT_EQ(1u, next->GetQueuedLevel());
    EXPECT_EQ(kMusicMixerNoLevel, next->GetReturnLevel());
}

TEST(MusicMixerClasses, PropertiesDefaultsAndTheSongList)
{
    // m_Declared is the version number given in the class declaration, and m_Properties lists the
    // class's own property names in order, joined by bars.
    struct Case { const char* m_Class; float m_Declared; const char* m_Properties; };
    const Case cases[] = {
        { "CMusicMixerData", 1.0f, "Num Seconds To Switch|Full Mix Song|Med Mix Song|Ambient Song" },
        { "CMusicMixer", 2.0f, "Mixer Data|Cur Song Index|Qued Song Index" },
    };
    for (const Case& c : cases) {
        CClassInfo* info = GetClassInfoList().Find(c.m_Class);
        ASSERT_NE(nullptr, info) << c.m_Class;
        EXPECT_FALSE(info->IsAbstract());
        // The version depends on the declared number, the count of the class's own properties and
        // the parent. Adding or removing a property therefore changes it even when the declared
        // number stays.
        EXPECT_EQ(CClassInfo::SComputeVersion(c.m_Declared, info->GetCount() - info->GetInheritedCount(), info->GetParent()),
                  info->GetVersion()) << c.m_Class;
        std::string names;
        // Starting at the property count of CObject skips the inherited ones. The loop ends at the
        // first null that GetProperty returns past the last property.
        for (uint32_t i = CObject::SGetClassInfo()->GetCount(); info->GetProperty(i); ++i)
            names += (names.empty() ? "" : "|") + std::string(info->GetProperty(i)->GetName());
        EXPECT_EQ(c.m_Properties, names);
    }
    CClassInfo* data = GetClassInfoList().Find("CMusicMixerData");
    // The alternative name is a second spelling kept beside the main one. It is compared letter by
    // letter, so it must stay as it stands.
    EXPECT_STREQ("Ambiant Song", data->FindProperty("Ambient Song")->GetAlternativeName().GetText());
    EXPECT_STREQ("Debug", GetClassInfoList().Find("CMusicMixer")->FindProperty("Cur Song Index")->GetGroupName().GetText());

    CMusicMixerData mixerData;
    EXPECT_EQ(0.0f, mixerData.m_NumSecondsToSwitch) << "the constructor sets 0";
    // A newly constructed object does not hold the declared defaults. Code that wants the 5
    // seconds has to call ResetToDefaults first.
    mixerData.ResetToDefaults();
    EXPECT_EQ(5.0f, mixerData.m_NumSecondsToSwitch) << "the declared default";
    EXPECT_EQ(0u, mixerData.m_AmbientSong);
}

TEST_F(MusicMixerTest, SongsAreWrittenAndReadByTheirFileNames)
{
    MakeMixer(1.0f);
    CMusicMixerData mixerData;
    mixerData.m_MedMixSong = Song("Med.wav");
    CProperty* med = CMusicMixerData::SGetClassInfo()->FindProperty("Med Mix Song");
    ASSERT_NE(nullptr, med);
    CJString text;
    // The property holds a list index but is written as the file name, so stored data does not
    // depend on the order of the list.
    med->ValueToText(&mixerData, text);
    EXPECT_STREQ("Med.wav", text.GetText());
    CProperty* ambient = CMusicMixerData::SGetClassInfo()->FindProperty("Ambient Song");
    // Upper and lower case do not matter when a name is looked up: "other.WAV" finds "Other.wav".
    EXPECT_TRUE(ambient->ReadText(&mixerData, CJString("other.WAV"), nullptr));
    EXPECT_EQ(Song("Other.wav"), mixerData.m_AmbientSong);

    CMusicMixer* mixer = GetMusicMixer();
    mixerData.m_NumSecondsToSwitch = 2.5f;
    mixerData.m_FullMixSong = mixer->GetLevelSong(0);
    // Level 0 receives the song it already has and stays unchanged. Level 2 goes from "Amb.wav" to
    // "Other.wav" and is marked, which takes effect at a later switch.
    mixer->ApplyData(mixerData);
    EXPECT_EQ(2.5f, mixer->GetSwitchTime());
    EXPECT_FALSE(mixer->IsLevelChanged(0)) << "the same song";
    EXPECT_TRUE(mixer->IsLevelChanged(2));
    EXPECT_EQ(Song("Other.wav"), mixer->GetLevelSong(2));
    EXPECT_FALSE(mixer->GetMainStream().IsPlaying()) << "applying does not switch";
}

// ---- what is heard: OpenAL Soft's wave driver records a child process --------------------------------

const uint32_t kRecordRate = 44100;
// Two tones of this amplitude add up to at most 16,000, well inside the 16-bit limit of 32,767, so
// the cross-fade cannot clip.
const double kToneAmplitude = 8000.0;

// Six seconds of a stereo tone at 44,100 Hz: the two mixes of one piece.
void WriteStereoTone(const std::string& name, double hertz)
{
    ZipTestSupport::MakeFolders("Music");
    // One period is 100 frames at 441 Hz and 50 at 882 Hz, so six seconds hold a whole number of
    // periods of either tone.
    ZipTestSupport::WriteDiskFile("Music/" + name,
                                  Wave16(2, kRecordRate, Sine(6 * kRecordRate, 2, kRecordRate, hertz, kToneAmplitude)));
}

// The child: the mixer starts the 441 Hz mix, switches to the 882 Hz mix about 1.5 s later with a
// switch time of 1.0 (updates every quarter second), and writes the seconds from the start to the
// switch to the file its parent names.
TEST(MusicMixerRecordingChild, DISABLED_Switch)
{
    // The DISABLED_ prefix keeps gtest from running this in a normal pass. The check also skips it
    // when disabled tests are run without the parent.
    if (!SoundChildProcess::IsChild())
        GTEST_SKIP();
    CScopedOpenALDevice device;
    ASSERT_TRUE(device.Opened());
    WriteStereoTone("Low.wav", 441.0);
    WriteStereoTone("High.wav", 882.0);
    // Without attenuation the recorded tone keeps the amplitude of the file, which the parent
    // measures against.
    GetJukebox()->SetMusicAttenuation(0);
    GetSoundFileList().LoadMusic();
    CMusicMixer* mixer = GetMusicMixer();
    mixer->SetLevelSong(2, uint32_t(GetSoundFileList().FindIndex("Low.wav", -1)));
    mixer->SetLevelSong(0, uint32_t(GetSoundFileList().FindIndex("High.wav", -1)));
    mixer->SetSwitchTime(1.0f);
    // Taken just before the update that starts the music, so that these seconds match the parent's
    // count from the first audible frame.
    const auto start = std::chrono::steady_clock::now();
    mixer->Update(0.0f);
    ASSERT_TRUE(mixer->GetMainStream().IsPlaying());
    // The time is checked before each sleep, so a step can overrun its limit by up to one
    // interval. A sleep lasts at least 250 ms while the mixer is told 0.25 s, so the mixer's time
    // does not run ahead of the clock.
    auto step = [&](double until) {
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            mixer->Update(0.25f);
        }
    };
    step(1.5);
    // Measured, not taken as 1.5, because the step before it may have overrun.
    const double switched = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(mixer->SwitchToLevel(0));
    FileTestSupport::WriteDiskFile(getenv("SWITCH_FILE"), std::to_string(switched));
    // The parent examines the sound up to 4.0 s after the switch. The extra half second leaves
    // room for delay at the end of the recording.
    step(switched + 4.5);
    mixer->Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

// The amplitude of the tone in the left channel over the frames (a whole number of its periods).
double ToneAmplitude(const std::vector<int16_t>& stereo, size_t first, size_t frames, double hertz)
{
    // Correlates the samples with a rotating unit vector at the given frequency. For a tone of
    // amplitude 8000 over 4,400 frames the sum has magnitude 8000 * 4400 / 2 = 17,600,000, and 2 /
    // 4400 of that is 8000 again. The phase drops out, and the other tone cancels over whole
    // periods.
    std::complex<double> sum = 0.0;
    // Samples alternate left and right, so the even index 2 * (first + i) picks the left channel.
    // The range is not checked here; the caller has to keep first + frames inside the recording.
    for (size_t i = 0; i < frames; ++i)
        sum += double(stereo[2 * (first + i)]) * std::polar(1.0, -2.0 * M_PI * hertz * double(i) / kRecordRate);
    return 2.0 * std::abs(sum) / double(frames);
}

TEST(MusicMixerRecording, ASwitchLeavesEachToneAloneBeforeTheSwitchAndAfterItsFade)
{
    char folder[4096];
    ASSERT_NE(nullptr, getcwd(folder, sizeof folder));
    const std::string output = std::string(folder) + "/Recorded.wav";
    const std::string conf = std::string(folder) + "/alsoft.conf";
    // The output format equals that of the files, 44,100 Hz stereo, and int16 is what the sample
    // reader below expects.
    FileTestSupport::WriteDiskFile(conf, "channels = stereo\nsample-type = int16\nfrequency = 44100\n[wave]\nfile = " +
                                   output + "\n");
    const SoundChildProcess::SResult result = SoundChildProcess::RunTest(
        "MusicMixerRecordingChild.DISABLED_Switch",
        { { "ALSOFT_DRIVERS", "wave" }, { "ALSOFT_CONF", conf }, { "MARLOWIND_SOUND_CHILD", "1" },
          { "SWITCH_FILE", std::string(folder) + "/Switch.txt" } });
    ASSERT_EQ(0, result.m_Status) << result.m_Errors;
    const double switched = atof(FileTestSupport::ReadDiskFile(std::string(folder) + "/Switch.txt").c_str());
    // atof returns 0 for text that is not a number, so this also catches an empty or unreadable
    // switch file.
    ASSERT_GT(switched, 1.4);

    const std::string bytes = FileTestSupport::ReadDiskFile(output);
    // The samples follow the chunk's four-letter tag and its four-byte size, hence the 8 added
    // below.
    const size_t data = bytes.find("data");
    ASSERT_NE(std::string::npos, data);
    std::vector<int16_t> stereo;
    // WAV samples are stored low byte first: the bytes 0x40 0x1F become 0x1F40 = 8000. The casts
    // to uint8_t keep a byte above 127 from being sign-extended, and the loop condition drops an
    // odd byte at the end.
    for (size_t at = data + 8; at + 1 < bytes.size(); at += 2)
        stereo.push_back(int16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8));
    size_t begin = 0;
    // Skips the silence before the music, so that time 0 of the windows is the child's start. In a
    // wholly silent recording begin reaches the end, and the length assertion below fails.
    while (begin < stereo.size() / 2 && abs(stereo[2 * begin]) <= 2)
        ++begin;
    const size_t frames = stereo.size() / 2;
    // For a switch at 1.5 s this asks for more than 5.5 * 44100 = 242,550 frames after the first
    // sound, so no window reads past the end.
    ASSERT_GT(frames, begin + size_t((switched + 4.0) * kRecordRate)) << "the whole run was recorded";

    // Windows of 4,400 frames: 44 periods of 441 Hz, 88 of 882 Hz.
    const size_t window = 4400;
    // Windows of about 0.0998 s start every 0.1 s and must end before the limit. The tone that
    // should be heard has to lie between 7600 and 8400, and the other one below 80.
    auto check = [&](double from, double to, double heard, double silent) {
        for (double t = from; t + double(window) / kRecordRate <= to; t += 0.1) {
            const size_t first = begin + size_t(t * kRecordRate);
            EXPECT_NEAR(kToneAmplitude, ToneAmplitude(stereo, first, window, heard), 0.05 * kToneAmplitude)
                << heard << " Hz at " << t << " s";
            EXPECT_LT(ToneAmplitude(stereo, first, window, silent), 0.01 * kToneAmplitude)
                << silent << " Hz at " << t << " s";
        }
    };
    // The first 0.05 s are left out because the sound is just beginning there. With a switch at
    // 1.5 s the last window starts at 1.35 s.
    check(0.05, switched, 441.0, 882.0);
    // The fade takes four updates of a quarter second. Starting 2.0 s after the switch leaves
    // about a second for sleeps that overrun and for sound already buffered.
    check(switched + 2.0, switched + 4.0, 882.0, 441.0);
}

} // namespace
