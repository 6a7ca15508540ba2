// The device and the engine-neutral half of sounds, driven through a recording device: loudness
// rules, the playing list and channel limit, ducking, copy chains, deferred loads and copies,
// memory buffers and the loaded-data statistics.
#include "RecordingSoundDevice.h"

#include "File.h"
#include "FileTestSupport.h"
#include "PerformanceMonitorList.h"
#include "Sound.h"
#include "SoundDevice.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace SoundTestSupport;

class SoundDeviceTest : public testing::Test
{
protected:
    void TearDown() override
    {
        CRecordingSound::s_BaseFrequency = 22050;
        for (CSound* sound : m_Sounds)
            m_Device->DestroySound(sound);
    }

    // A loaded sound of the device (data of the file "<name>" in the working folder).
    CRecordingSound* Loaded(const char* name = "a.wav", uint32_t bytes = 100)
    {
        FileTestSupport::WriteDiskFile(name, std::string(bytes, 'x'));
        CRecordingSound* sound = Made();
        EXPECT_TRUE(sound->LoadFile(name, false, false, 0));
        return sound;
    }

    CRecordingSound* Made()
    {
        CRecordingSound* sound = Recorded(m_Device->CreateSound());
        m_Sounds.push_back(sound);
        return sound;
    }

    CScopedRecordingDevice  m_Device;
    std::vector<CSound*>    m_Sounds;
};

// ---- loudness ---------------------------------------------------------------------------------

TEST_F(SoundDeviceTest, EffectiveAttenuationFollowsEffectsVolumeMasterAndDucking)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float sfx; int32_t master; int32_t own; bool ducked; bool ducksOthers; int32_t heard; };
    const Case cases[] = {
        { 1.0f,      0,      0, false, false,      0 },
        { 0.5f,      0,      0, false, false,  -1666 },    // (0 + 3333) * 0.5 - 3333, toward zero
        { 1.0f, -10000,      0, false, false, -10000 },    // master mute
        { 0.5f, -10000,  -2000, false, false,  -6666 },    // clamped to -10000 first
        { 0.0f,      0,      0, false, false,  -3333 },    // effects muted
        { 1.0f,      0,    700, false, false,      0 },    // never louder than full
        { 1.0f,  -1000,   -500, false, false,  -1500 },
        { 0.75f,     0,  -1000, false, false,  -1583 },    // 2333 * 0.75 = 1749.75
        { 1.0f,      0,   -100, true,  false,   -500 },    // duck term
        { 1.0f,      0,   -100, true,  true,    -100 },    // a ducking sound is exempt
        { nan,       0,      0, false, false,  -3333 },    // no number: silence, not undefined
        { 1e30f,     0,      0, false, false, INT32_MAX },  // beyond the range: its end
        { 1.0f,  -10000, INT32_MIN, true, false, -10000 },  // no overflow on the way to the clamp
    };
    for (const Case& c : cases) {
        m_Device->SetSFXVolume(c.sfx);
        m_Device->SetMasterAttenuation(c.master);
        m_Device->SetDucked(c.ducked);
        CRecordingSound* sound = Made();
        sound->SetDucksOthers(c.ducksOthers);
        sound->SetAttenuation(c.own);
        EXPECT_EQ(c.heard, sound->m_Volume) << c.sfx << " " << c.master << " " << c.own << " " << c.ducked;
        EXPECT_EQ(c.own, sound->GetAttenuation());
    }
    m_Device->SetSFXVolume(0.5f);
    m_Device->SetMasterAttenuation(0);
    m_Device->SetDucked(true);
    EXPECT_EQ(-1666, m_Device->GetEffectiveAttenuation(0)) << "without the duck term";
}

TEST_F(SoundDeviceTest, StoredSettingsReachASoundOnlyWhenItsAttenuationIsNextApplied)
{
    CRecordingSound* sound = Loaded();
    sound->SetAttenuation(-300);
    ASSERT_TRUE(sound->Play(0));
    EXPECT_EQ(-300, sound->m_Volume);
    const size_t applied = sound->m_Volumes.size();

    EXPECT_TRUE(m_Device->SetSFXVolume(0.5f));
    m_Device->SetMasterAttenuation(-1000);
    EXPECT_TRUE(m_Device->SetMixingChannels(32));
    EXPECT_TRUE(m_Device->SetStereo(true));
    EXPECT_EQ(applied, sound->m_Volumes.size()) << "nothing is applied by the setters";
    EXPECT_EQ(1, m_Device->GetStereoFlag());
    EXPECT_EQ(32, m_Device->GetMixingChannels());

    ASSERT_TRUE(sound->Play(0));
    EXPECT_EQ(-2316, sound->m_Volume) << "(-1300 + 3333) * 0.5 - 3333, toward zero";
    sound->SetAttenuation(0);
    EXPECT_EQ(-2166, sound->m_Volume);
}

TEST_F(SoundDeviceTest, ConstructedDeviceAndTruncation)
{
    CRecordingSoundDevice device;
    EXPECT_EQ(16, device.GetMixingChannels());
    EXPECT_EQ(1u, device.GetFrameCount());
    EXPECT_EQ(0.0f, device.GetSFXVolume());
    EXPECT_EQ(0, device.GetMasterAttenuation());
    EXPECT_EQ(0, device.GetLoadedSounds());
    EXPECT_EQ(nullptr, device.GetFirstPlaying());
    device.NextFrame();
    EXPECT_EQ(2u, device.GetFrameCount());
    EXPECT_EQ(-3333, device.GetEffectiveAttenuation(0)) << "effects volume 0 until the settings come";

    EXPECT_EQ(-1666, TruncateToInt32(-1666.9f, 0));
    EXPECT_EQ(1666, TruncateToInt32(1666.9f, 0));
    EXPECT_EQ(INT32_MAX, TruncateToInt32(3e9f, 0));
    EXPECT_EQ(INT32_MIN, TruncateToInt32(-3e9f, 0));
    EXPECT_EQ(INT32_MAX, TruncateToInt32(std::numeric_limits<float>::infinity(), 0));
    EXPECT_EQ(7, TruncateToInt32(std::numeric_limits<float>::quiet_NaN(), 7));
}

// ---- shutdown callbacks -----------------------------------------------------------------------

std::string s_Calls;

TEST_F(SoundDeviceTest, CloseRunsEachCallbackOnceInOrderAndEmptiesTheList)
{
    s_Calls.clear();
    m_Device->AddShutdownCallback([] { s_Calls += "a"; });
    m_Device->AddShutdownCallback([] { s_Calls += "b"; });
    m_Device->AddShutdownCallback([] { s_Calls += "c"; });
    m_Device->Close();
    EXPECT_EQ("abc", s_Calls);
    EXPECT_EQ(0u, m_Device->GetShutdownCallbackCount());
    m_Device->Close();
    EXPECT_EQ("abc", s_Calls) << "each runs once";
    EXPECT_EQ("close close ", m_Device->m_Log);
}

// ---- the playing list ----------------------------------------------------------------------------

TEST_F(SoundDeviceTest, GetAnAvailableCopyHandsOutOneSoundPerDeviceFrame)
{
    CRecordingSound* sound = Loaded();
    EXPECT_EQ(sound, sound->GetAnAvailableCopy());
    EXPECT_EQ(nullptr, sound->GetAnAvailableCopy());
    m_Device->NextFrame();
    EXPECT_EQ(sound, sound->GetAnAvailableCopy());
    EXPECT_EQ(m_Device->GetFrameCount(), sound->GetLastAskedFrame());
}

TEST_F(SoundDeviceTest, ChannelLimitRefusesStartsUntilAFinishedSoundIsCounted)
{
    m_Device->SetMixingChannels(5);
    std::vector<CRecordingSound*> playing;
    for (int i = 0; i < 5; ++i) {
        playing.push_back(Loaded(("s" + std::to_string(i) + ".wav").c_str()));
        EXPECT_TRUE(playing.back()->Play(0)) << i;
    }
    CRecordingSound* sixth = Loaded("sixth.wav");
    EXPECT_FALSE(sixth->Play(0));
    EXPECT_EQ(0, sixth->m_Starts);

    CRecordingSound* ducking = Loaded("duck.wav");
    ducking->SetDucksOthers(true);
    EXPECT_TRUE(ducking->Play(0)) << "a sound that ducks others is not limited";
    ducking->Stop();

    playing[2]->End();
    EXPECT_TRUE(sixth->Play(0)) << "counting drops the finished sound";
    EXPECT_FALSE(m_Device->IsListed(playing[2]));
    EXPECT_EQ(5u, m_Device->CountPlaying(-1));
}

TEST_F(SoundDeviceTest, CountPlayingUnlinksFinishedSoundsAndCountsOneGroup)
{
    std::vector<CRecordingSound*> sounds;
    for (int i = 0; i < 4; ++i) {
        sounds.push_back(Loaded(("s" + std::to_string(i) + ".wav").c_str()));
        ASSERT_TRUE(sounds.back()->Play(0));
    }
    // The head of the list and one in the middle have ended.
    sounds[3]->End();
    sounds[1]->End();
    EXPECT_EQ(2u, m_Device->CountPlaying(0));
    EXPECT_FALSE(m_Device->IsListed(sounds[3]));
    EXPECT_FALSE(m_Device->IsListed(sounds[1]));
    EXPECT_EQ(sounds[2], m_Device->GetFirstPlaying());
    EXPECT_EQ(0u, m_Device->CountPlaying(7)) << "no sound of that group";
    EXPECT_EQ(2u, m_Device->CountPlaying(-1));
}

TEST_F(SoundDeviceTest, StopAllStopsEverySoundAndResetForgetsWithoutStopping)
{
    std::vector<CRecordingSound*> sounds = { Loaded("a.wav"), Loaded("b.wav"), Loaded("c.wav") };
    for (CRecordingSound* sound : sounds)
        ASSERT_TRUE(sound->Play(0));
    EXPECT_TRUE(m_Device->ResetPlayingList());
    EXPECT_EQ(nullptr, m_Device->GetFirstPlaying());
    EXPECT_TRUE(sounds[0]->IsPlaying());

    for (CRecordingSound* sound : sounds)
        ASSERT_TRUE(sound->Play(0) || sound->IsPlaying());
    for (CRecordingSound* sound : sounds)
        EXPECT_TRUE(m_Device->IsListed(sound));
    EXPECT_TRUE(m_Device->StopAllSounds());
    EXPECT_EQ(nullptr, m_Device->GetFirstPlaying());
    for (CRecordingSound* sound : sounds)
        EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(SoundDeviceTest, DuckingLowersTheOthersAndEndsWithTheDuckingSound)
{
    CRecordingSound* quiet = Loaded("quiet.wav");
    CRecordingSound* loud = Loaded("loud.wav");
    CRecordingSound* ducking = Loaded("voice.wav");
    ducking->SetDucksOthers(true);
    quiet->SetAttenuation(-1000);
    ASSERT_TRUE(quiet->Play(0));
    ASSERT_TRUE(loud->Play(0));
    ASSERT_TRUE(ducking->Play(0));
    EXPECT_EQ(-1000, quiet->m_Volume);

    EXPECT_TRUE(m_Device->SetDucked(true));
    EXPECT_EQ(-400, m_Device->GetDuckAttenuation());
    EXPECT_EQ(-1400, quiet->m_Volume);
    EXPECT_EQ(-400, loud->m_Volume);
    EXPECT_EQ(0, ducking->m_Volume);

    EXPECT_TRUE(m_Device->RemoveFromPlayingList(ducking));
    EXPECT_EQ(0, m_Device->GetDuckAttenuation());
    EXPECT_EQ(-1000, quiet->m_Volume);
    EXPECT_EQ(0, loud->m_Volume);
    EXPECT_FALSE(m_Device->RemoveFromPlayingList(ducking)) << "no longer listed";
}

// ---- copies --------------------------------------------------------------------------------------

TEST_F(SoundDeviceTest, PlayWithCopiesBuildsTheChainOneByOneSharingTheData)
{
    CRecordingSound* sound = Loaded("splash.wav", 400);
    sound->SetPan(300);
    EXPECT_EQ(1, m_Device->GetLoadedSounds());
    EXPECT_EQ(400, m_Device->GetLoadedBytes());

    EXPECT_TRUE(sound->Play(kPlayUseCopy));
    EXPECT_EQ(nullptr, sound->GetNextCopy()) << "a free sound plays itself";
    std::vector<CRecordingSound*> chain;
    for (int frame = 0; frame < 2; ++frame) {
        m_Device->NextFrame();
        EXPECT_FALSE(sound->Play(kPlayUseCopy)) << "the sound itself does not restart";
        EXPECT_FALSE(m_Device->IsListed(sound)) << "it stays out of the list while its copy plays";
        CSound* copy = sound;
        chain.clear();
        while ((copy = copy->GetNextCopy()))
            chain.push_back(Recorded(copy));
        ASSERT_EQ(size_t(frame + 1), chain.size());
        CRecordingSound* newest = chain.back();
        EXPECT_EQ(1, newest->m_Starts);
        EXPECT_TRUE(m_Device->IsListed(newest));
        EXPECT_EQ(0u, newest->GetDataSize());
        EXPECT_EQ(sound->GetBaseFrequency(), newest->GetFrequency());
        EXPECT_EQ(0, newest->GetPan()) << "a copy starts centred";
        EXPECT_EQ(sound->GetListIndex(), newest->GetListIndex());
    }
    EXPECT_EQ(1, sound->m_Starts);
    EXPECT_EQ(1, m_Device->GetLoadedSounds()) << "copies count no data";
    EXPECT_EQ(400, m_Device->GetLoadedBytes());
    EXPECT_EQ(3, m_Device->m_SoundsMade);

    // The chain goes with its first sound.
    chain[0]->End();
    chain[1]->End();
    sound->End();
    EXPECT_TRUE(sound->Release());
    EXPECT_EQ(nullptr, sound->GetNextCopy());
    EXPECT_EQ(0, m_Device->GetLoadedSounds());
    EXPECT_EQ(0, m_Device->GetLoadedBytes());
    EXPECT_EQ(0u, sound->GetDataSize());
    EXPECT_TRUE(sound->Release());
    EXPECT_EQ(0, m_Device->GetLoadedBytes()) << "a second release takes nothing off again";
    EXPECT_EQ(1, m_Device->GetPeakLoadedSounds());
    EXPECT_EQ(400, m_Device->GetPeakLoadedBytes());
}

TEST_F(SoundDeviceTest, GetAnAvailableCopyAtTheLimitOrWithoutACopyAnswersTheSoundItself)
{
    CRecordingSound* sound = Loaded();
    ASSERT_TRUE(sound->Play(0));
    m_Device->SetMixingChannels(1);
    m_Device->NextFrame();
    EXPECT_EQ(sound, sound->GetAnAvailableCopy()) << "at the limit";
    EXPECT_EQ(nullptr, sound->GetNextCopy());

    m_Device->SetMixingChannels(16);
    m_Device->NextFrame();
    m_Device->m_RefuseSounds = true;
    EXPECT_EQ(sound, sound->GetAnAvailableCopy()) << "the device made no copy";
    m_Device->m_RefuseSounds = false;

    m_Device->NextFrame();
    sound->SetSuspended(true);
    EXPECT_FALSE(sound->IsPlaying()) << "suspending stops it";
    CSound* copy = sound->GetAnAvailableCopy();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(sound, copy) << "a suspended sound is skipped";
    EXPECT_FALSE(copy->IsSuspended());
}

TEST_F(SoundDeviceTest, CopyOfAPendingSoundCompletesOnFirstUseWithItsOwnSettingsRestored)
{
    FileTestSupport::WriteDiskFile("later.wav", std::string(64, 'x'));
    CRecordingSound* source = Made();
    ASSERT_TRUE(source->LoadFile("later.wav", false, true, 0));
    EXPECT_TRUE(source->IsPending());
    EXPECT_STREQ("later.wav", source->GetPendingFileName());
    EXPECT_TRUE(source->m_LoadedNames.empty()) << "deferred: named, not read";

    CRecordingSound* copy = Made();
    EXPECT_FALSE(copy->CopyFrom(source));
    EXPECT_EQ(source, copy->GetPendingCopySource());
    copy->SetNoRestart(true);
    copy->SetDucksOthers(true);
    copy->m_Attenuation = -700;     // set while pending, as a caller's earlier setters would
    copy->m_Pan = 2500;

    EXPECT_EQ(22050, copy->GetFrequency());
    EXPECT_FALSE(copy->IsPending());
    EXPECT_FALSE(source->IsPending());
    EXPECT_EQ(1u, source->m_LoadedNames.size());
    EXPECT_TRUE(copy->IsNoRestart());
    EXPECT_TRUE(copy->DucksOthers());
    EXPECT_EQ(-700, copy->GetAttenuation());
    EXPECT_EQ(-700, copy->m_Volume);
    EXPECT_EQ(2500, copy->GetPan());
    EXPECT_EQ(0u, copy->GetDataSize());
    EXPECT_EQ(64u, source->GetDataSize());
}

TEST_F(SoundDeviceTest, ACopyOfASoundThatCannotBeDecodedStaysPendingAndSilent)
{
    CRecordingSound* source = Made();
    ASSERT_TRUE(source->LoadFile("missing.wav", false, true, 0));
    CRecordingSound* copy = Made();
    EXPECT_FALSE(copy->CopyFrom(source));
    copy->SetAttenuation(-200);
    EXPECT_TRUE(copy->IsPending());
    EXPECT_EQ(-200, copy->GetAttenuation());
    EXPECT_FALSE(source->IsLoaded());
    EXPECT_EQ(0, m_Device->GetLoadedSounds());
    copy->Play(0);
    EXPECT_TRUE(copy->IsPending()) << "playing it asks once more, and ends";
    EXPECT_EQ(-200, copy->GetAttenuation());
}

// ---- loading -------------------------------------------------------------------------------------

TEST_F(SoundDeviceTest, ImmediateLoadCountsTheDataAndAFailedOneChangesNothing)
{
    CRecordingSound* sound = Loaded("boom.wav", 441);
    EXPECT_TRUE(sound->IsLoaded());
    EXPECT_FALSE(sound->IsNoRestart());
    EXPECT_FALSE(sound->IsPending());
    EXPECT_EQ(441u, sound->GetDataSize());
    EXPECT_EQ(1, m_Device->GetLoadedSounds());
    EXPECT_EQ(441, m_Device->GetLoadedBytes());
    EXPECT_FLOAT_EQ(441.0f / (2 * 22050), sound->GetDuration()) << "16-bit mono";
    EXPECT_EQ(std::vector<int32_t>({ 0 }), sound->m_Volumes) << "attenuation 0 applied";

    CRecordingSound* failed = Made();
    EXPECT_FALSE(failed->LoadFile("nothing.wav", true, false, 0));
    EXPECT_FALSE(failed->IsLoaded());
    EXPECT_EQ(1, m_Device->GetLoadedSounds());
    EXPECT_EQ(441, m_Device->GetLoadedBytes());

    // Reloading the loaded sound takes its old data off the statistics.
    FileTestSupport::WriteDiskFile("other.wav", std::string(10, 'x'));
    EXPECT_TRUE(sound->LoadFile("other.wav", true, false, 0));
    EXPECT_TRUE(sound->IsNoRestart());
    EXPECT_EQ(1, m_Device->GetLoadedSounds());
    EXPECT_EQ(10, m_Device->GetLoadedBytes());
    EXPECT_EQ(441, m_Device->GetPeakLoadedBytes());
}

TEST_F(SoundDeviceTest, QueriesAndPlayDecodeAPendingSoundOnce)
{
    FileTestSupport::WriteDiskFile("tick.wav", std::string(30, 'x'));
    CRecordingSound::s_BaseFrequency = 11025;
    CRecordingSound* sound = Made();
    ASSERT_TRUE(sound->LoadFile("tick.wav", false, true, 0));
    EXPECT_EQ(0, m_Device->GetLoadedSounds());
    EXPECT_EQ(11025, sound->GetBaseFrequency());
    EXPECT_EQ(11025, sound->GetFrequency());
    EXPECT_TRUE(sound->Play(0));
    EXPECT_EQ(1u, sound->m_LoadedNames.size());
    EXPECT_EQ(1, m_Device->GetLoadedSounds());
    EXPECT_EQ(std::vector<int32_t>({ 11025 }), sound->m_Pitches);
}

TEST_F(SoundDeviceTest, ReadDataIntoMemoryDecodesFromTheBufferWhichReleaseDeletes)
{
    FileTestSupport::WriteDiskFile("wave.ogg", std::string(77, 'x'));
    CRecordingSound* sound = Made();
    ASSERT_TRUE(sound->LoadFile("wave.ogg", false, true, 0));
    sound->Preload(false);
    std::string name = sound->GetPendingFileName();
    EXPECT_EQ(0u, name.find("~CFileBuf 0x")) << name;
    EXPECT_NE(std::string::npos, name.find("/wave.ogg")) << "the file's name follows the buffer's";
    EXPECT_NE(nullptr, GetFileBufFromName(name.c_str()));
    sound->ReadDataIntoMemory();
    EXPECT_EQ(name, sound->GetPendingFileName()) << "a buffer is not read again";
    ASSERT_EQ(0, unlink("wave.ogg"));

    sound->Preload(true);
    EXPECT_EQ(77u, sound->GetDataSize()) << "decoded from memory";
    EXPECT_EQ(nullptr, sound->GetPendingFileName());
    EXPECT_EQ(nullptr, GetFileBufFromName(name.c_str())) << "the buffer goes once decoded";

    // A pending sound's buffer goes with Release.
    FileTestSupport::WriteDiskFile("wave2.ogg", "abc");
    CRecordingSound* pending = Made();
    pending->LoadFile("wave2.ogg", false, true, 0);
    pending->ReadDataIntoMemory();
    std::string pendingName = pending->GetPendingFileName();
    ASSERT_NE(nullptr, GetFileBufFromName(pendingName.c_str()));
    pending->Release();
    EXPECT_EQ(nullptr, GetFileBufFromName(pendingName.c_str()));
    EXPECT_EQ(nullptr, pending->GetPendingFileName());

    CRecordingSound* missing = Made();
    missing->LoadFile("gone.ogg", false, true, 0);
    missing->ReadDataIntoMemory();
    EXPECT_STREQ("gone.ogg", missing->GetPendingFileName()) << "a missing file keeps its name";
}

// ---- refusals and settings --------------------------------------------------------------------------

TEST_F(SoundDeviceTest, SuspendedAndNoRestartSoundsAreRefused)
{
    CRecordingSound* sound = Loaded();
    sound->SetSuspended(true);
    EXPECT_FALSE(sound->Play(0));
    sound->SetSuspended(false);
    EXPECT_FALSE(sound->IsPlaying()) << "resuming does not start it";
    EXPECT_TRUE(sound->Play(0));

    sound->SetNoRestart(true);
    EXPECT_FALSE(sound->Play(0));
    EXPECT_EQ(1, sound->m_Starts);
    sound->SetNoRestart(false);
    EXPECT_TRUE(sound->Play(0)) << "without the flag a playing sound restarts";
    EXPECT_EQ(2, sound->m_Starts);
    EXPECT_TRUE(m_Device->IsListed(sound));
    EXPECT_EQ(sound, m_Device->GetFirstPlaying());
    EXPECT_EQ(nullptr, sound->GetNextCopy());

    EXPECT_TRUE(sound->Stop());
    EXPECT_FALSE(sound->Stop()) << "no longer playing";
    EXPECT_FALSE(m_Device->IsListed(sound));
}

TEST_F(SoundDeviceTest, FrequencyAndPanReportChangesOnly)
{
    CRecordingSound* sound = Loaded();
    EXPECT_FALSE(sound->SetFrequency(22050));
    EXPECT_TRUE(sound->SetFrequency(44100));
    EXPECT_FALSE(sound->SetFrequency(44100));
    EXPECT_TRUE(sound->SetPan(-10000));
    EXPECT_FALSE(sound->SetPan(-10000));
    EXPECT_EQ(std::vector<int32_t>({ 44100 }), sound->m_Pitches);
    EXPECT_EQ(std::vector<int32_t>({ -10000 }), sound->m_Pans);

    CRecordingSound* destroyed = Made();
    m_Sounds.pop_back();
    EXPECT_TRUE(m_Device->DestroySound(destroyed));
    EXPECT_FALSE(m_Device->DestroySound(nullptr));
}

TEST_F(SoundDeviceTest, CreateResetsEverythingButThePendingStateAndListIndex)
{
    CRecordingSound* sound = Made();
    sound->LoadFile("x.wav", true, true, 0);
    sound->SetListIndex(4);
    sound->SetDucksOthers(true);
    sound->SetSuspended(true);
    sound->m_Attenuation = -5;
    sound->m_Frequency = 8000;
    EXPECT_TRUE(sound->CSound::Create());
    EXPECT_STREQ("x.wav", sound->GetPendingFileName());
    EXPECT_EQ(4, sound->GetListIndex());
    EXPECT_FALSE(sound->DucksOthers());
    EXPECT_FALSE(sound->IsSuspended());
    EXPECT_FALSE(sound->IsNoRestart());
    EXPECT_EQ(0, sound->GetAttenuation());
    EXPECT_EQ(0u, sound->GetLastAskedFrame());
}

TEST(SoundTimers, TheNineNamedTimersAreRegistered)
{
    CPerformanceMonitorList& monitors = GetPerformanceMonitorList();
    for (const char* name : { "Sound_RemoveFromPlayingList", "Sound_AdjustTempSoundVolumes",
                              "Sound_StopAllSounds", "Sound_Copy", "LoadingSoundAndDecompressing",
                              "ReadingSoundData", "Sound_GetAnAvailableCopy", "PlaySound", "PlaySoundCopy" }) {
        bool found = false;
        for (uint32_t i = 0; i < monitors.GetCount() && !found; ++i)
            found = strcmp(monitors.GetItemName(i), name) == 0;
        EXPECT_TRUE(found) << name;
    }
}

} // namespace
