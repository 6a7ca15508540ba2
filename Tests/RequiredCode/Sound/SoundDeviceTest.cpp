// The device and the engine-neutral half of sounds: loudness rules, the playing list and channel
// limit, ducking, copy chains, deferred copies and refusals, driven through a recording device and
// again through the OpenAL device's real sources; deferred loads, memory buffers and the
// loaded-data statistics through the recording device.
#include "CountingOpenALDevice.h"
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
#include <type_traits>
#include <vector>

namespace {

using namespace SoundTestSupport;

// The core's rules seen through a device's sounds: a recording device that only counts, and the
// OpenAL device with real sources on the null driver. Each backend names the device and sound
// types, and what it makes of a sound's volume beyond the attenuation the core asked for.
struct SRecordingBackend
{
    // The typed tests reach a backend only through these names, so both backend structs must offer
    // the same set with the same signatures.
    typedef CRecordingSound         Sound;
    typedef CScopedRecordingDevice  ScopedDevice;
    static bool Opened(ScopedDevice&)                   { return true; }
    // The recording device produces no output to measure, so the check is empty here and the
    // shared tests rely on m_Volume alone.
    static void ExpectOutput(Sound*, int32_t)           {}
    // A second Release of a released sound still answers what the core answers.
    static constexpr bool kReleaseWithoutSourceAnswers = true;
};

struct SOpenALBackend
{
    typedef CCountingOpenALSound        Sound;
    typedef CScopedCountingOpenALDevice ScopedDevice;
    static bool Opened(ScopedDevice& device)            { return device.Opened(); }
    // The source's gain is the attenuation's: 0 at -3333 and below, 1 at 0 and above.
    static void ExpectOutput(Sound* sound, int32_t attenuation)
    {
        // Clamping comes before the subtraction because the expected attenuation can be INT32_MAX,
        // where a - kSilentAttenuation would overflow. INT32_MAX becomes 0 and a gain of 1; -10000
        // becomes -3333 and a gain of 0.
        const int32_t a = attenuation > 0 ? 0 : attenuation < kSilentAttenuation ? kSilentAttenuation : attenuation;
        // An attenuation of -400 gives (3333 - 400) / 3333, about 0.88. One step of attenuation
        // changes the gain by about 0.0003, so the 1e-5 tolerance still catches a result that is
        // off by one.
        EXPECT_NEAR(float(a - kSilentAttenuation) / float(-kSilentAttenuation), sound->m_Gain, 1e-5) << attenuation;
    }
    static constexpr bool kReleaseWithoutSourceAnswers = false;    // there is no source to release
};

struct SBackendNames
{
    // The test framework passes the index of the type, which is not needed here. The name becomes
    // part of the test's full name, so it can be used in a filter.
    template <typename T>
    static std::string GetName(int)
    {
        // Every type other than SOpenALBackend is called "Recording", so a further backend needs
        // its own case here.
        return std::is_same<T, SOpenALBackend>::value ? "OpenAL" : "Recording";
    }
};

// Each test on this fixture runs once per backend. The base class depends on the template
// parameter, which is why the test bodies reach its members through this->.
template <typename Backend>
class SoundCoreTest : public testing::Test
{
protected:
    typedef typename Backend::Sound Sound;

    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs; with no sounds
        // made yet it has nothing to destroy.
        ASSERT_TRUE(Backend::Opened(m_Device));
    }
    void TearDown() override
    {
        // The fixture's members are destroyed after TearDown, so m_Device is still there to take
        // its sounds back. The vector holds plain pointers and would not destroy them itself.
        for (CSound* sound : m_Sounds)
            m_Device->DestroySound(sound);
    }

    // A loaded sound of the device (the file "<name>" in the working folder: bytes of 16-bit
    // samples for the OpenAL device, which reads a file that is not RIFF as raw data).
    Sound* Loaded(const char* name = "a.wav", uint32_t bytes = 100)
    {
        // The file has to be on disk before LoadFile, because a load that is not deferred (third
        // argument false) reads it at once.
        FileTestSupport::WriteDiskFile(name, std::string(bytes, 'x'));
        Sound* sound = Made();
        // The check is not a fatal one, since the ASSERT macros return without a value and cannot
        // be used in a function that returns a pointer.
        EXPECT_TRUE(sound->LoadFile(name, false, false, 0));
        return sound;
    }

    // Every sound made here is destroyed in TearDown. A test that destroys one itself must first
    // take it out of m_Sounds, or it would be destroyed twice.
    Sound* Made()
    {
        Sound* sound = Cast(m_Device->CreateSound());
        m_Sounds.push_back(sound);
        return sound;
    }

    // The cast is unchecked, so it is valid only for sounds made by this backend's device.
    static Sound* Cast(CSound* sound)     { return static_cast<Sound*>(sound); }

    typename Backend::ScopedDevice  m_Device;
    std::vector<CSound*>            m_Sounds;
};

typedef testing::Types<SRecordingBackend, SOpenALBackend> SoundBackends;
TYPED_TEST_SUITE(SoundCoreTest, SoundBackends, SBackendNames);

// The recording device alone: its log of opens and closes, and loads that read only the file's size.
class SoundDeviceTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // The base frequency is a static shared by all recording sounds. A test that changes it
        // would otherwise affect the tests that run after it.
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

TYPED_TEST(SoundCoreTest, EffectiveAttenuationFollowsEffectsVolumeMasterAndDucking)
{
    using Sound = typename TypeParam::Sound;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first four inputs and ducksOthers go in through setters; heard is the attenuation the
    // sound must finally be given.
    struct Case { float sfx; int32_t master; int32_t own; bool ducked; bool ducksOthers; int32_t heard; };
    // The rows follow one rule: add own, master and duck term, clamp the sum to -10000..0, then
    // compute (sum + 3333) * sfx - 3333 and truncate. With 0.5, -10000 and -2000 the sum -12000
    // becomes -10000, and -6667 * 0.5 - 3333 = -6666.5 gives -6666. The upper clamp applies before
    // the scaling only, which is why an effects volume of 1e30 ends at INT32_MAX and not at 0.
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
        // The device's settings come before the sound's attenuation, because they take effect only
        // when an attenuation is applied.
        this->m_Device->SetSFXVolume(c.sfx);
        this->m_Device->SetMasterAttenuation(c.master);
        this->m_Device->SetDucked(c.ducked);
        Sound* sound = this->Made();
        // The exemption is read when the attenuation is applied, so the flag must be set before
        // SetAttenuation for the exempt row to give -100 instead of -500.
        sound->SetDucksOthers(c.ducksOthers);
        sound->SetAttenuation(c.own);
        EXPECT_EQ(c.heard, sound->m_Volume) << c.sfx << " " << c.master << " " << c.own << " " << c.ducked;
        TypeParam::ExpectOutput(sound, c.heard);
        // The sound keeps its own value as it was given, even 700 or INT32_MIN; the clamping
        // affects only what is heard.
        EXPECT_EQ(c.own, sound->GetAttenuation());
    }
    this->m_Device->SetSFXVolume(0.5f);
    this->m_Device->SetMasterAttenuation(0);
    this->m_Device->SetDucked(true);
    // With the duck term the result would be (-400 + 3333) * 0.5 - 3333, truncated to -1866, so
    // -1666 shows that the device's own query leaves ducking out.
    EXPECT_EQ(-1666, this->m_Device->GetEffectiveAttenuation(0)) << "without the duck term";
}

TYPED_TEST(SoundCoreTest, StoredSettingsReachASoundOnlyWhenItsAttenuationIsNextApplied)
{
    using Sound = typename TypeParam::Sound;
    Sound* sound = this->Loaded();
    sound->SetAttenuation(-300);
    ASSERT_TRUE(sound->Play(0));
    EXPECT_EQ(-300, sound->m_Volume);
    // Each application adds an entry to m_Volumes, so an unchanged size after the setters proves
    // that none of them touched the playing sound.
    const size_t applied = sound->m_Volumes.size();

    EXPECT_TRUE(this->m_Device->SetSFXVolume(0.5f));
    this->m_Device->SetMasterAttenuation(-1000);
    EXPECT_TRUE(this->m_Device->SetMixingChannels(32));
    EXPECT_TRUE(this->m_Device->SetStereo(true));
    EXPECT_EQ(applied, sound->m_Volumes.size()) << "nothing is applied by the setters";
    EXPECT_EQ(1, this->m_Device->GetStereoFlag());
    EXPECT_EQ(32, this->m_Device->GetMixingChannels());

    // Playing again applies the attenuation anew, and this is where the stored effects volume and
    // master attenuation reach the sound.
    ASSERT_TRUE(sound->Play(0));
    EXPECT_EQ(-2316, sound->m_Volume) << "(-1300 + 3333) * 0.5 - 3333, toward zero";
    TypeParam::ExpectOutput(sound, -2316);
    sound->SetAttenuation(0);
    // The sum is now 0 - 1000, so (-1000 + 3333) * 0.5 - 3333 = -2166.5, truncated to -2166.
    EXPECT_EQ(-2166, sound->m_Volume);
    TypeParam::ExpectOutput(sound, -2166);
}

TEST_F(SoundDeviceTest, ConstructedDeviceAndTruncation)
{
    // This device is built directly, so its values are the constructor's, without any settings a
    // scoped device may apply.
    CRecordingSoundDevice device;
    EXPECT_EQ(16, device.GetMixingChannels());
    // Frames count from 1 while a fresh sound's last asked frame is 0, so a sound that was never
    // asked does not look as if it had been handed out in the first frame.
    EXPECT_EQ(1u, device.GetFrameCount());
    EXPECT_EQ(0.0f, device.GetSFXVolume());
    EXPECT_EQ(0, device.GetMasterAttenuation());
    EXPECT_EQ(0, device.GetLoadedSounds());
    EXPECT_EQ(nullptr, device.GetFirstPlaying());
    device.NextFrame();
    EXPECT_EQ(2u, device.GetFrameCount());
    EXPECT_EQ(-3333, device.GetEffectiveAttenuation(0)) << "effects volume 0 until the settings come";

    // Truncation goes toward zero; rounding down would give -1667.
    EXPECT_EQ(-1666, TruncateToInt32(-1666.9f, 0));
    EXPECT_EQ(1666, TruncateToInt32(1666.9f, 0));
    EXPECT_EQ(INT32_MAX, TruncateToInt32(3e9f, 0));
    EXPECT_EQ(INT32_MIN, TruncateToInt32(-3e9f, 0));
    EXPECT_EQ(INT32_MAX, TruncateToInt32(std::numeric_limits<float>::infinity(), 0));
    // The second argument is the answer for a value that is not a number. Infinities and values
    // out of range go to the nearest end of the range instead.
    EXPECT_EQ(7, TruncateToInt32(std::numeric_limits<float>::quiet_NaN(), 7));
}

// ---- shutdown callbacks -----------------------------------------------------------------------

std::string s_Calls;

TEST_F(SoundDeviceTest, CloseRunsEachCallbackOnceInOrderAndEmptiesTheList)
{
    // The callbacks capture nothing and write to a string that outlives the test, so it has to be
    // emptied first in case the test is repeated in one process.
    s_Calls.clear();
    m_Device->AddShutdownCallback([] { s_Calls += "a"; });
    m_Device->AddShutdownCallback([] { s_Calls += "b"; });
    m_Device->AddShutdownCallback([] { s_Calls += "c"; });
    m_Device->Close();
    EXPECT_EQ("abc", s_Calls);
    EXPECT_EQ(0u, m_Device->GetShutdownCallbackCount());
    m_Device->Close();
    EXPECT_EQ("abc", s_Calls) << "each runs once";
    // The second Close still reaches the device although no callbacks are left to run.
    EXPECT_EQ("close close ", m_Device->m_Log);
}

// ---- the playing list ----------------------------------------------------------------------------

TYPED_TEST(SoundCoreTest, GetAnAvailableCopyHandsOutOneSoundPerDeviceFrame)
{
    using Sound = typename TypeParam::Sound;
    Sound* sound = this->Loaded();
    EXPECT_EQ(sound, sound->GetAnAvailableCopy());
    // The sound is not even playing; having been asked for in this frame is enough to get null,
    // which keeps one frame from starting the same sound twice.
    EXPECT_EQ(nullptr, sound->GetAnAvailableCopy());
    this->m_Device->NextFrame();
    EXPECT_EQ(sound, sound->GetAnAvailableCopy());
    EXPECT_EQ(this->m_Device->GetFrameCount(), sound->GetLastAskedFrame());
}

TYPED_TEST(SoundCoreTest, ChannelLimitRefusesStartsUntilAFinishedSoundIsCounted)
{
    using Sound = typename TypeParam::Sound;
    this->m_Device->SetMixingChannels(5);
    std::vector<Sound*> playing;
    for (int i = 0; i < 5; ++i) {
        // Each sound gets its own file name, so these are five separate sounds and not copies of
        // one.
        playing.push_back(this->Loaded(("s" + std::to_string(i) + ".wav").c_str()));
        EXPECT_TRUE(playing.back()->Play(0)) << i;
    }
    Sound* sixth = this->Loaded("sixth.wav");
    EXPECT_FALSE(sixth->Play(0));
    // A refused Play must stop before the sound is started, not start it and then report failure.
    EXPECT_EQ(0, sixth->m_Starts);

    Sound* ducking = this->Loaded("duck.wav");
    ducking->SetDucksOthers(true);
    EXPECT_TRUE(ducking->Play(0)) << "a sound that ducks others is not limited";
    // The ducking sound must be gone before the next step. If it stayed listed, one sound ending
    // would still leave 5 and the sixth would be refused.
    ducking->Stop();

    // End only finishes the sound and leaves it in the list. The next Play counts the list, drops
    // the finished sound, finds 4 of 5 channels taken and starts, which brings the count back to
    // 5.
    playing[2]->End();
    EXPECT_TRUE(sixth->Play(0)) << "counting drops the finished sound";
    EXPECT_FALSE(this->m_Device->IsListed(playing[2]));
    EXPECT_EQ(5u, this->m_Device->CountPlaying(-1));
}

TYPED_TEST(SoundCoreTest, CountPlayingUnlinksFinishedSoundsAndCountsOneGroup)
{
    using Sound = typename TypeParam::Sound;
    std::vector<Sound*> sounds;
    for (int i = 0; i < 4; ++i) {
        sounds.push_back(this->Loaded(("s" + std::to_string(i) + ".wav").c_str()));
        ASSERT_TRUE(sounds.back()->Play(0));
    }
    // The head of the list and one in the middle have ended.
    sounds[3]->End();
    // The newest sound is at the head, so the list runs 3, 2, 1, 0. Ending 3 and 1 makes the count
    // unlink both the head and an inner entry and still reach the sounds behind them.
    sounds[1]->End();
    // The sounds were given no list index, so they are in group 0. Passing -1 counts all groups.
    EXPECT_EQ(2u, this->m_Device->CountPlaying(0));
    EXPECT_FALSE(this->m_Device->IsListed(sounds[3]));
    EXPECT_FALSE(this->m_Device->IsListed(sounds[1]));
    EXPECT_EQ(sounds[2], this->m_Device->GetFirstPlaying());
    EXPECT_EQ(0u, this->m_Device->CountPlaying(7)) << "no sound of that group";
    // Counting a group with no sounds must not unlink the playing sounds of other groups.
    EXPECT_EQ(2u, this->m_Device->CountPlaying(-1));
}

TYPED_TEST(SoundCoreTest, StopAllStopsEverySoundAndResetForgetsWithoutStopping)
{
    using Sound = typename TypeParam::Sound;
    std::vector<Sound*> sounds = { this->Loaded("a.wav"), this->Loaded("b.wav"), this->Loaded("c.wav") };
    for (Sound* sound : sounds)
        ASSERT_TRUE(sound->Play(0));
    // The list is emptied without touching the sounds, so they play on although the device no
    // longer knows them; StopAllSounds would not reach them now.
    EXPECT_TRUE(this->m_Device->ResetPlayingList());
    EXPECT_EQ(nullptr, this->m_Device->GetFirstPlaying());
    EXPECT_TRUE(sounds[0]->IsPlaying());

    // Playing them again puts them back in the list, which the stop below needs in order to find
    // them.
    for (Sound* sound : sounds)
        ASSERT_TRUE(sound->Play(0) || sound->IsPlaying());
    for (Sound* sound : sounds)
        EXPECT_TRUE(this->m_Device->IsListed(sound));
    EXPECT_TRUE(this->m_Device->StopAllSounds());
    EXPECT_EQ(nullptr, this->m_Device->GetFirstPlaying());
    for (Sound* sound : sounds)
        EXPECT_FALSE(sound->IsPlaying());
}

TYPED_TEST(SoundCoreTest, DuckingLowersTheOthersAndEndsWithTheDuckingSound)
{
    using Sound = typename TypeParam::Sound;
    Sound* quiet = this->Loaded("quiet.wav");
    Sound* loud = this->Loaded("loud.wav");
    Sound* ducking = this->Loaded("voice.wav");
    // Set before ducking begins, so that the sound is exempt when the listed sounds get their new
    // volume.
    ducking->SetDucksOthers(true);
    quiet->SetAttenuation(-1000);
    ASSERT_TRUE(quiet->Play(0));
    ASSERT_TRUE(loud->Play(0));
    ASSERT_TRUE(ducking->Play(0));
    EXPECT_EQ(-1000, quiet->m_Volume);

    // Unlike the effects volume and master attenuation, ducking is applied to the playing sounds
    // at once: quiet goes from -1000 to -1400 without being played or set again.
    EXPECT_TRUE(this->m_Device->SetDucked(true));
    EXPECT_EQ(-400, this->m_Device->GetDuckAttenuation());
    EXPECT_EQ(-1400, quiet->m_Volume);
    EXPECT_EQ(-400, loud->m_Volume);
    EXPECT_EQ(0, ducking->m_Volume);
    TypeParam::ExpectOutput(quiet, -1400);
    TypeParam::ExpectOutput(loud, -400);
    TypeParam::ExpectOutput(ducking, 0);

    // Taking the ducking sound off the list ends the ducking and gives the others their volume
    // back in the same call; no SetDucked(false) is needed.
    EXPECT_TRUE(this->m_Device->RemoveFromPlayingList(ducking));
    EXPECT_EQ(0, this->m_Device->GetDuckAttenuation());
    EXPECT_EQ(-1000, quiet->m_Volume);
    EXPECT_EQ(0, loud->m_Volume);
    TypeParam::ExpectOutput(quiet, -1000);
    TypeParam::ExpectOutput(loud, 0);
    EXPECT_FALSE(this->m_Device->RemoveFromPlayingList(ducking)) << "no longer listed";
}

// ---- copies --------------------------------------------------------------------------------------

TYPED_TEST(SoundCoreTest, PlayWithCopiesBuildsTheChainOneByOneSharingTheData)
{
    using Sound = typename TypeParam::Sound;
    Sound* sound = this->Loaded("splash.wav", 400);
    // A pan other than 0 is needed to show below that a copy does not take it over.
    sound->SetPan(300);
    EXPECT_EQ(1, this->m_Device->GetLoadedSounds());
    EXPECT_EQ(400, this->m_Device->GetLoadedBytes());

    EXPECT_TRUE(sound->Play(kPlayUseCopy));
    EXPECT_EQ(nullptr, sound->GetNextCopy()) << "a free sound plays itself";
    std::vector<Sound*> chain;
    for (int frame = 0; frame < 2; ++frame) {
        // Without a new frame the sound would not be handed out again, and no copy would be made.
        this->m_Device->NextFrame();
        // The answer is about this sound, not about the copy: false comes back although a copy was
        // started, so it cannot be read as "nothing plays".
        EXPECT_FALSE(sound->Play(kPlayUseCopy)) << "the sound itself does not restart";
        EXPECT_FALSE(this->m_Device->IsListed(sound)) << "it stays out of the list while its copy plays";
        CSound* copy = sound;
        chain.clear();
        while ((copy = copy->GetNextCopy()))
            chain.push_back(this->Cast(copy));
        // The copy from the first pass is still playing in the second, so another is made and
        // added at the end: one copy, then two.
        ASSERT_EQ(size_t(frame + 1), chain.size());
        Sound* newest = chain.back();
        EXPECT_EQ(1, newest->m_Starts);
        EXPECT_TRUE(this->m_Device->IsListed(newest));
        // A copy reports no data of its own, which keeps shared data from being counted again in
        // the loaded statistics.
        EXPECT_EQ(0u, newest->GetDataSize());
        EXPECT_EQ(sound->GetBaseFrequency(), newest->GetFrequency());
        EXPECT_EQ(0, newest->GetPan()) << "a copy starts centred";
        // Sharing the list index makes CountPlaying count a copy in the same group as its source.
        EXPECT_EQ(sound->GetListIndex(), newest->GetListIndex());
    }
    EXPECT_EQ(1, sound->m_Starts);
    EXPECT_EQ(1, this->m_Device->GetLoadedSounds()) << "copies count no data";
    EXPECT_EQ(400, this->m_Device->GetLoadedBytes());
    // The source and its two copies; the first play needed no copy.
    EXPECT_EQ(3, this->m_Device->m_SoundsMade);

    // The chain goes with its first sound.
    chain[0]->End();
    chain[1]->End();
    sound->End();
    // The pointers in chain must not be used after this call. The fixture's list never held the
    // copies, because they were made through the source and not through Made.
    EXPECT_TRUE(sound->Release());
    EXPECT_EQ(nullptr, sound->GetNextCopy());
    EXPECT_EQ(0, this->m_Device->GetLoadedSounds());
    EXPECT_EQ(0, this->m_Device->GetLoadedBytes());
    EXPECT_EQ(0u, sound->GetDataSize());
    // The backends answer a second release differently, but neither may take the data off the
    // statistics twice.
    EXPECT_EQ(TypeParam::kReleaseWithoutSourceAnswers, sound->Release());
    EXPECT_EQ(0, this->m_Device->GetLoadedBytes()) << "a second release takes nothing off again";
    // The peaks keep their values after the data is gone.
    EXPECT_EQ(1, this->m_Device->GetPeakLoadedSounds());
    EXPECT_EQ(400, this->m_Device->GetPeakLoadedBytes());
}

TYPED_TEST(SoundCoreTest, GetAnAvailableCopyAtTheLimitOrWithoutACopyAnswersTheSoundItself)
{
    using Sound = typename TypeParam::Sound;
    Sound* sound = this->Loaded();
    ASSERT_TRUE(sound->Play(0));
    // One sound is playing and one channel is allowed, so there is no room for a copy and the busy
    // sound itself is returned.
    this->m_Device->SetMixingChannels(1);
    this->m_Device->NextFrame();
    EXPECT_EQ(sound, sound->GetAnAvailableCopy()) << "at the limit";
    EXPECT_EQ(nullptr, sound->GetNextCopy());

    this->m_Device->SetMixingChannels(16);
    this->m_Device->NextFrame();
    // The limit is out of the way now, so the only reason left for not getting a copy is that the
    // device makes none.
    this->m_Device->m_RefuseSounds = true;
    EXPECT_EQ(sound, sound->GetAnAvailableCopy()) << "the device made no copy";
    this->m_Device->m_RefuseSounds = false;

    this->m_Device->NextFrame();
    sound->SetSuspended(true);
    EXPECT_FALSE(sound->IsPlaying()) << "suspending stops it";
    // The suspended sound is not playing, yet it does not count as free. The copy made in its
    // place does not take over the suspension.
    CSound* copy = sound->GetAnAvailableCopy();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(sound, copy) << "a suspended sound is skipped";
    EXPECT_FALSE(copy->IsSuspended());
}

TYPED_TEST(SoundCoreTest, CopyOfAPendingSoundCompletesOnFirstUseWithItsOwnSettingsRestored)
{
    using Sound = typename TypeParam::Sound;
    FileTestSupport::WriteDiskFile("later.wav", std::string(64, 'x'));
    Sound* source = this->Made();
    ASSERT_TRUE(source->LoadFile("later.wav", false, true, 0));
    EXPECT_TRUE(source->IsPending());
    EXPECT_STREQ("later.wav", source->GetPendingFileName());
    EXPECT_TRUE(source->m_LoadedNames.empty()) << "deferred: named, not read";

    Sound* copy = this->Made();
    // The source has no data to share yet, so the copy only remembers it and answers false. The
    // source must therefore stay alive until the copy is completed.
    EXPECT_FALSE(copy->CopyFrom(source));
    EXPECT_EQ(source, copy->GetPendingCopySource());
    copy->SetNoRestart(true);
    copy->SetDucksOthers(true);
    // The fields are written directly so that the values are in place while the copy is still
    // pending.
    copy->m_Attenuation = -700;     // set while pending, as a caller's earlier setters would
    copy->m_Pan = 2500;

    // Asking for the frequency first makes the source decode its file, then completes the copy
    // from it. An ordinary copy starts centred, so the pan and the other settings have to be saved
    // and put back around that step.
    EXPECT_EQ(22050, copy->GetFrequency());
    EXPECT_FALSE(copy->IsPending());
    EXPECT_FALSE(source->IsPending());
    EXPECT_EQ(1u, source->m_LoadedNames.size());
    EXPECT_TRUE(copy->IsNoRestart());
    EXPECT_TRUE(copy->DucksOthers());
    EXPECT_EQ(-700, copy->GetAttenuation());
    // Restoring the attenuation also applies it, so the copy is not heard at full volume.
    EXPECT_EQ(-700, copy->m_Volume);
    EXPECT_EQ(2500, copy->GetPan());
    EXPECT_EQ(0u, copy->GetDataSize());
    EXPECT_EQ(64u, source->GetDataSize());
}

TYPED_TEST(SoundCoreTest, ACopyOfASoundThatCannotBeDecodedStaysPendingAndSilent)
{
    using Sound = typename TypeParam::Sound;
    Sound* source = this->Made();
    // A deferred load only stores the name, so it succeeds even for a file that does not exist;
    // the failure shows when the data is first needed.
    ASSERT_TRUE(source->LoadFile("missing.wav", false, true, 0));
    Sound* copy = this->Made();
    EXPECT_FALSE(copy->CopyFrom(source));
    copy->SetAttenuation(-200);
    EXPECT_TRUE(copy->IsPending());
    EXPECT_EQ(-200, copy->GetAttenuation());
    EXPECT_FALSE(source->IsLoaded());
    EXPECT_EQ(0, this->m_Device->GetLoadedSounds());
    // The result is not checked. What matters is that the call returns and leaves the copy pending
    // with its settings kept.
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
    // 441 bytes at 2 bytes a sample and 22050 samples a second last 0.01 seconds.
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
    // The old 441 bytes come off before the new 10 are added; in the other order the peak would be
    // 451.
    EXPECT_EQ(441, m_Device->GetPeakLoadedBytes());
}

TEST_F(SoundDeviceTest, QueriesAndPlayDecodeAPendingSoundOnce)
{
    FileTestSupport::WriteDiskFile("tick.wav", std::string(30, 'x'));
    // Changed before the sound is loaded, so that 11025 in the checks below can only come from the
    // decoded data and not from the usual 22050.
    CRecordingSound::s_BaseFrequency = 11025;
    CRecordingSound* sound = Made();
    ASSERT_TRUE(sound->LoadFile("tick.wav", false, true, 0));
    EXPECT_EQ(0, m_Device->GetLoadedSounds());
    // This first query decodes the file; the next query and Play find the data there, so the file
    // is read once in all.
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
    // With false the file's bytes are read into a memory buffer but not decoded. The pending name
    // is replaced by one that identifies the buffer, and the sound stays pending.
    sound->Preload(false);
    // Kept as a string of its own, because the sound's pending name is gone after decoding and the
    // old one is still needed to look for the buffer.
    std::string name = sound->GetPendingFileName();
    EXPECT_EQ(0u, name.find("~CFileBuf 0x")) << name;
    EXPECT_NE(std::string::npos, name.find("/wave.ogg")) << "the file's name follows the buffer's";
    EXPECT_NE(nullptr, GetFileBufFromName(name.c_str()));
    sound->ReadDataIntoMemory();
    EXPECT_EQ(name, sound->GetPendingFileName()) << "a buffer is not read again";
    // With the file removed, decoding can succeed only from the buffer.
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
    // The sound was never decoded, so Release is the step that has to free the buffer here.
    pending->Release();
    EXPECT_EQ(nullptr, GetFileBufFromName(pendingName.c_str()));
    EXPECT_EQ(nullptr, pending->GetPendingFileName());

    CRecordingSound* missing = Made();
    missing->LoadFile("gone.ogg", false, true, 0);
    missing->ReadDataIntoMemory();
    EXPECT_STREQ("gone.ogg", missing->GetPendingFileName()) << "a missing file keeps its name";
}

// ---- refusals and settings --------------------------------------------------------------------------

TYPED_TEST(SoundCoreTest, SuspendedAndNoRestartSoundsAreRefused)
{
    using Sound = typename TypeParam::Sound;
    Sound* sound = this->Loaded();
    sound->SetSuspended(true);
    // Nothing is playing yet, so the suspension alone is the reason for the refusal.
    EXPECT_FALSE(sound->Play(0));
    sound->SetSuspended(false);
    EXPECT_FALSE(sound->IsPlaying()) << "resuming does not start it";
    EXPECT_TRUE(sound->Play(0));

    sound->SetNoRestart(true);
    // The flag refuses only because the sound is playing, and the start count stays at 1.
    EXPECT_FALSE(sound->Play(0));
    EXPECT_EQ(1, sound->m_Starts);
    sound->SetNoRestart(false);
    EXPECT_TRUE(sound->Play(0)) << "without the flag a playing sound restarts";
    EXPECT_EQ(2, sound->m_Starts);
    EXPECT_TRUE(this->m_Device->IsListed(sound));
    EXPECT_EQ(sound, this->m_Device->GetFirstPlaying());
    // Without kPlayUseCopy a busy sound starts over itself instead of growing a copy.
    EXPECT_EQ(nullptr, sound->GetNextCopy());

    EXPECT_TRUE(sound->Stop());
    EXPECT_FALSE(sound->Stop()) << "no longer playing";
    EXPECT_FALSE(this->m_Device->IsListed(sound));
}

TYPED_TEST(SoundCoreTest, FrequencyAndPanReportChangesOnly)
{
    using Sound = typename TypeParam::Sound;
    Sound* sound = this->Loaded();
    // 22050 is already the sound's frequency, so nothing changes and nothing is passed on; that is
    // why m_Pitches below holds only 44100.
    EXPECT_FALSE(sound->SetFrequency(22050));
    EXPECT_TRUE(sound->SetFrequency(44100));
    EXPECT_FALSE(sound->SetFrequency(44100));
    EXPECT_TRUE(sound->SetPan(-10000));
    EXPECT_FALSE(sound->SetPan(-10000));
    EXPECT_EQ(std::vector<int32_t>({ 44100 }), sound->m_Pitches);
    EXPECT_EQ(std::vector<int32_t>({ -10000 }), sound->m_Pans);

    Sound* destroyed = this->Made();
    // Taken off the fixture's list first, so that TearDown does not destroy it a second time.
    this->m_Sounds.pop_back();
    EXPECT_TRUE(this->m_Device->DestroySound(destroyed));
    EXPECT_FALSE(this->m_Device->DestroySound(nullptr));
}

TYPED_TEST(SoundCoreTest, CreateResetsEverythingButThePendingStateAndListIndex)
{
    using Sound = typename TypeParam::Sound;
    Sound* sound = this->Made();
    // The file is never written. The load is deferred, so only the name and the no-restart flag
    // are stored.
    sound->LoadFile("x.wav", true, true, 0);
    sound->SetListIndex(4);
    sound->SetDucksOthers(true);
    sound->SetSuspended(true);
    // Written directly so that the sound stays pending, which the check of the pending name
    // depends on.
    sound->m_Attenuation = -5;
    sound->m_Frequency = 8000;
    // The qualified call runs the base class's Create alone, without any override in the backend's
    // sound.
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
    // No sound is played first, so when this test runs by itself the timers must already be
    // registered without having been used.
    CPerformanceMonitorList& monitors = GetPerformanceMonitorList();
    for (const char* name : { "Sound_RemoveFromPlayingList", "Sound_AdjustTempSoundVolumes",
                              "Sound_StopAllSounds", "Sound_Copy", "LoadingSoundAndDecompressing",
                              "ReadingSoundData", "Sound_GetAnAvailableCopy", "PlaySound", "PlaySoundCopy" }) {
        bool found = false;
        // Names are compared in full, so a renamed timer fails here, and the message gives the
        // name that was not found.
        for (uint32_t i = 0; i < monitors.GetCount() && !found; ++i)
            found = strcmp(monitors.GetItemName(i), name) == 0;
        EXPECT_TRUE(found) << name;
    }
}

} // namespace
