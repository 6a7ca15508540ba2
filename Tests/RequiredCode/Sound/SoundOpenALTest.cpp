// The OpenAL device and its sounds on OpenAL Soft's null driver: formats reaching the buffers,
// shared buffers along copy chains, the source's gain, pitch and position, the core's copy and
// channel rules over real sources, and a device that cannot open.
#include "SoundChildProcess.h"
#include "SoundFileFixtures.h"

#include "FileTestSupport.h"
#include "OptionsFile.h"
#include "Sound.h"
#include "SoundDevice.h"
#include "SoundOpenAL.h"
#include "SoundList.h"
#include "SoundSettings.h"
#include "StreamSound.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using namespace SoundFileFixtures;

// Runs the OpenAL sound classes against the live library and reads buffers and sources back
// through AL calls, so the checks cover what the library holds as well as what the classes report.
// The fixture opens a device for each test, hands out sounds through Made and Loaded, and destroys
// them while the device still exists. The tests outside the fixture manage a device themselves:
// one reloads stored settings, one expects a child process to end when a stream's thread cannot
// start, and one launches a child in which no driver can be opened.
class SoundOpenALTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the bodies can rely on an open
        // device. TearDown still runs, with no sounds to destroy.
        ASSERT_TRUE(m_Device.Opened());
    }
    void TearDown() override
    {
        // The sounds go back to the device here because the device is a member and is closed only
        // after TearDown.
        for (CSound* sound : m_Sounds)
            m_Device->DestroySound(sound);
    }

    CSoundOpenAL* Made()
    {
        CSoundOpenAL* sound = static_cast<CSoundOpenAL*>(m_Device->CreateSound());
        // Every sound made is remembered for TearDown, so a test may release one but must not
        // destroy it.
        m_Sounds.push_back(sound);
        return sound;
    }

    CSoundOpenAL* Loaded(const char* name, const std::string& bytes)
    {
        FileTestSupport::WriteDiskFile(name, bytes);
        CSoundOpenAL* sound = Made();
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // reported and the sound is returned all the same.
        EXPECT_TRUE(sound->LoadFile(name, false, false, 0));
        return sound;
    }

    static ALint BufferValue(CSoundOpenAL* sound, ALenum what)
    {
        // The starting value is none that the tests expect, so a query that writes nothing shows
        // up as a mismatch. The caller must make sure that the sound has a buffer record.
        ALint value = -1;
        alGetBufferi(sound->GetBufferRecord()->m_Buffer, what, &value);
        return value;
    }

    static ALfloat SourceFloat(CSoundOpenAL* sound, ALenum what)
    {
        // AL_POSITION writes three floats while gain and pitch write one, so there is room for
        // three. The first is the x coordinate, which carries the pan.
        ALfloat value[3] = {-99.0f, -99.0f, -99.0f};
        alGetSourcefv(sound->GetSource(), what, value);
        return value[0];
    }

    CScopedOpenALDevice     m_Device;
    std::vector<CSound*>    m_Sounds;
};

TEST_F(SoundOpenALTest, LoadUploadsTheFormatAndOnlyTheWholeFramesThatWereRead)
{
    struct SFormatCase
    {
        const char* m_Name;
        std::string m_Bytes;
        ALint       m_Channels;
        ALint       m_Bits;
        ALint       m_Size;
        bool        m_Stereo;
        bool        m_16Bit;
    };
    // The chunk claims 9000 bytes but holds 1003. A frame of 16-bit stereo takes 4 bytes, so 250
    // whole frames, or 1000 bytes, are uploaded and 3 bytes are dropped.
    std::string odd = Riff(Chunk("fmt ", FormatBody(1, 2, 22050, 16)) + Chunk("data", std::string(1003, '\x01'), 9000));
    std::string wrongAlign = FormatBody(1, 2, 22050, 16);
    wrongAlign[12] = 1;     // a block align of 1 byte for 16-bit stereo
    // With the claimed alignment of 1 all 1002 bytes would count as whole frames. The expected
    // 1000 shows that the frame size comes from channels and bits: 1002 / 4 gives 250 frames.
    const std::string misaligned = Riff(Chunk("fmt ", wrongAlign) + Chunk("data", std::string(1002, '\x03')));
    const SFormatCase cases[] = {
        {"block align claimed wrongly", misaligned, 2, 16, 1000, true, true},
        {"16-bit stereo", Wave16(2, 44100, Sine(500, 2, 44100, 440, 5000)), 2, 16, 2000, true, true},
        {"8-bit mono", Riff(Chunk("fmt ", FormatBody(1, 1, 11025, 8)) + Chunk("data", std::string(301, '\x80'))), 1, 8, 301, false, false},
        {"data chunk longer than the file", odd, 2, 16, 1000, true, true},
        {"raw", std::string(4000, '\0'), 1, 16, 4000, false, true},
    };
    for (const SFormatCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // Only the case named "raw" begins with 'r'; it gets the ".snd" ending, which selects
        // headerless data read as 16-bit mono.
        CSoundOpenAL* sound = Loaded((std::string(c.m_Name) + (c.m_Name[0] == 'r' ? ".snd" : ".wav")).c_str(), c.m_Bytes);
        // The buffer queries below follow this pointer, so a sound without a record has to end the
        // test.
        ASSERT_NE(nullptr, sound->GetBufferRecord());
        EXPECT_EQ(c.m_Channels, BufferValue(sound, AL_CHANNELS));
        EXPECT_EQ(c.m_Bits, BufferValue(sound, AL_BITS));
        EXPECT_EQ(c.m_Size, BufferValue(sound, AL_SIZE));
        EXPECT_EQ(uint32_t(c.m_Size), sound->GetDataSize());
        EXPECT_EQ(c.m_Stereo, sound->IsStereo());
        EXPECT_EQ(c.m_16Bit, sound->Is16Bit());
        ALint attached = 0;
        alGetSourcei(sound->GetSource(), AL_BUFFER, &attached);
        EXPECT_EQ(ALint(sound->GetBufferRecord()->m_Buffer), attached);
    }
}

TEST_F(SoundOpenALTest, UnplayableFilesLeaveTheSoundWithoutData)
{
    // Three channels have no AL format; a raw file decoding to more than 64 MiB is refused
    // before anything is allocated (a sparse file costs no disk).
    FileTestSupport::WriteDiskFile("Three.wav", Riff(Chunk("fmt ", FormatBody(1, 3, 22050, 16)) +
                                                     Chunk("data", std::string(600, '\x02'))));
    const int descriptor = open("Huge.snd", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    // Two bytes past the limit is one whole 16-bit mono frame, the smallest excess that rounding
    // to whole frames cannot remove.
    ASSERT_EQ(0, ftruncate(descriptor, off_t(kMaxDecodedSoundBytes) + 2));
    close(descriptor);
    const char* names[] = {"Three.wav", "Huge.snd", "Missing.wav"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        CSoundOpenAL* sound = Made();
        EXPECT_FALSE(sound->LoadFile(name, false, false, 0));
        EXPECT_EQ(nullptr, sound->GetBufferRecord());
        EXPECT_EQ(0u, sound->GetDataSize());
        // Play may either refuse or accept here; what counts is that nothing is playing
        // afterwards.
        EXPECT_FALSE(sound->Play(0) && sound->IsPlaying());
    }
    EXPECT_EQ(0, m_Device->GetLoadedSounds());
}

TEST_F(SoundOpenALTest, CopiesShareOneBufferThatTheLastReleaseDeletes)
{
    m_Device->SetMixingChannels(8);
    // 22050 samples at 22050 Hz last one second, long enough for the sound to be still playing
    // when the later checks run.
    CSoundOpenAL* sound = Loaded("Beep.wav", Wave16(1, 22050, Sine(22050, 1, 22050, 441, 8000)));
    sound->SetPan(-5000);
    sound->SetAttenuation(-1666);
    ASSERT_TRUE(sound->Play(kPlayUseCopy));
    EXPECT_TRUE(sound->IsPlaying());
    m_Device->NextFrame();
    sound->Play(kPlayUseCopy);
    CSoundOpenAL* copy = static_cast<CSoundOpenAL*>(sound->GetNextCopy());
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->IsPlaying());
    // Each voice needs its own source to play independently, while both sources refer to the one
    // buffer.
    EXPECT_NE(sound->GetSource(), copy->GetSource());
    ASSERT_EQ(sound->GetBufferRecord(), copy->GetBufferRecord());
    EXPECT_EQ(2, sound->GetBufferRecord()->m_References);
    EXPECT_TRUE(sound->IsPlaying());

    // Reloading the first sound gives it a new buffer; the copy keeps playing the old data.
    const ALuint shared = sound->GetBufferRecord()->m_Buffer;
    SSoundBufferRecord* copyRecord = copy->GetBufferRecord();
    FileTestSupport::WriteDiskFile("Other.wav", Wave16(1, 22050, Sine(2000, 1, 22050, 441, 8000)));
    // Reloading gives up one of the two references, so the count falls to 1. The buffer has to
    // survive that, because the copy's source is still playing from it.
    ASSERT_TRUE(sound->Load("Other.wav", 0));
    EXPECT_NE(shared, sound->GetBufferRecord()->m_Buffer);
    EXPECT_EQ(copyRecord, copy->GetBufferRecord());
    EXPECT_EQ(1, copyRecord->m_References);
    EXPECT_TRUE(alIsBuffer(shared));
    EXPECT_TRUE(copy->IsPlaying());

    // This gives up the last reference, so the AL buffer goes too. The record pointer kept above
    // is not read after this point; the buffer is checked by its AL name instead.
    ASSERT_TRUE(copy->Release());
    EXPECT_FALSE(alIsBuffer(shared));
    EXPECT_EQ(0u, copy->GetSource());
    EXPECT_FALSE(copy->IsPlaying());
}

TEST_F(SoundOpenALTest, ReleasingACopyKeepsTheChainsBuffer)
{
    CSoundOpenAL* sound = Loaded("Beep.wav", Wave16(1, 22050, Sine(2000, 1, 22050, 441, 8000)));
    sound->SetPan(3000);
    sound->SetVolume(-1666);
    CSoundOpenAL* copy = Made();
    ASSERT_TRUE(copy->CopyFrom(sound));
    // The copy takes the gain and position its source had at that moment.
    EXPECT_NEAR(0.3f, SourceFloat(copy, AL_POSITION), 1e-6);
    EXPECT_NEAR(0.50015f, SourceFloat(copy, AL_GAIN), 1e-5);
    const ALuint buffer = sound->GetBufferRecord()->m_Buffer;
    EXPECT_EQ(2, sound->GetBufferRecord()->m_References);
    ASSERT_TRUE(copy->Release());
    EXPECT_TRUE(alIsBuffer(buffer));
    EXPECT_EQ(1, sound->GetBufferRecord()->m_References);
    // Here the copy went first and the sound it was taken from goes last; whichever comes last
    // deletes the buffer.
    ASSERT_TRUE(sound->Release());
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_FALSE(sound->Release());     // no source any more
}

TEST_F(SoundOpenALTest, VolumePanAndFrequencyReachTheSource)
{
    CSoundOpenAL* sound = Loaded("Beep.wav", Wave16(1, 22050, Sine(2000, 1, 22050, 441, 8000)));
    // The gain is linear in the attenuation: 1 + a / 3333, held between 0 and 1. So -3332 gives
    // 1/3333, the quietest level that is not silence, while -5000 stops at 0 and 500 at 1.
    const struct { int32_t m_Attenuation; float m_Gain; } volumes[] = {
        {-3333, 0.0f}, {-5000, 0.0f}, {-1666, 0.50015f}, {0, 1.0f}, {500, 1.0f}, {-3332, 1.0f / 3333.0f},
    };
    for (const auto& v : volumes) {
        SCOPED_TRACE(v.m_Attenuation);
        EXPECT_TRUE(sound->SetVolume(v.m_Attenuation));
        EXPECT_NEAR(v.m_Gain, SourceFloat(sound, AL_GAIN), 1e-5);
    }
    const struct { int32_t m_Pan; float m_X; } pans[] = {{10000, 1.0f}, {-10000, -1.0f}, {2500, 0.25f}};
    for (const auto& p : pans) {
        SCOPED_TRACE(p.m_Pan);
        EXPECT_TRUE(sound->SetPan(p.m_Pan));
        EXPECT_FLOAT_EQ(p.m_X, SourceFloat(sound, AL_POSITION));
    }
    // Setting the pan it already has reports false, as no change was made; the repeated frequency
    // below does the same.
    EXPECT_FALSE(sound->SetPan(2500));
    EXPECT_TRUE(sound->SetFrequency(44100));
    // Pitch is the wanted frequency over the file's own: 44100 / 22050 = 2.
    EXPECT_FLOAT_EQ(2.0f, SourceFloat(sound, AL_PITCH));
    EXPECT_FALSE(sound->SetFrequency(44100));

    // The device's loudness rules run over the real source: master and effects volume applied.
    const struct { int32_t m_Own; int32_t m_Master; float m_Effects; float m_Gain; } rules[] = {
        {0, 0, 1.0f, 1.0f}, {0, -1666, 1.0f, 0.50015f}, {0, 0, 0.5f, 0.5f}, {-1000, -10000, 1.0f, 0.0f},
    };
    for (const auto& r : rules) {
        SCOPED_TRACE(r.m_Master);
        m_Device->SetMasterAttenuation(r.m_Master);
        m_Device->SetSFXVolume(r.m_Effects);
        sound->SetAttenuation(r.m_Own);
        // The tolerance is wider than above because 0.5 lies midway between the whole attenuations
        // -1666 and -1667, which is about 0.00015 away from either gain.
        EXPECT_NEAR(r.m_Gain, SourceFloat(sound, AL_GAIN), 2e-4);
    }
}

TEST_F(SoundOpenALTest, ChannelLimitAndStopWorkOnRealSources)
{
    m_Device->SetMixingChannels(2);
    CSoundOpenAL* a = Loaded("A.wav", Wave16(1, 22050, Sine(22050, 1, 22050, 441, 8000)));
    CSoundOpenAL* b = Loaded("B.wav", Wave16(1, 22050, Sine(22050, 1, 22050, 441, 8000)));
    CSoundOpenAL* c = Loaded("C.wav", Wave16(1, 22050, Sine(22050, 1, 22050, 441, 8000)));
    EXPECT_TRUE(a->Play(0));
    EXPECT_TRUE(b->Play(0));
    // With both channels taken, a third sound is refused and does not push out one that plays.
    // Stopping the first frees its channel, and the same call then succeeds.
    EXPECT_FALSE(c->Play(0));
    EXPECT_FALSE(c->IsPlaying());
    EXPECT_TRUE(a->Stop());
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(c->Play(0));
    EXPECT_TRUE(c->IsPlaying());
    EXPECT_TRUE(m_Device->StopAllSounds());
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_FALSE(c->IsPlaying());
}

TEST(SoundSettingsTest, DefaultsAndCorrectedValuesAreWrittenBack)
{
    CScopedOpenALDevice device;
    LoadSoundSettings();
    EXPECT_EQ(0, device->GetMasterAttenuation());
    EXPECT_FLOAT_EQ(1.0f, device->GetSFXVolume());
    EXPECT_EQ(32, device->GetMixingChannels());
    EXPECT_EQ(1, device->GetStereoFlag());
    EXPECT_EQ(-1364, GetMusicAttenuationSetting());

    struct SCase
    {
        float   m_Stored;
        float   m_Applied;
    };
    // The effects volume is held between 0.5 and 1.0, so 0.2 is raised, 1.7 is lowered and 0.75
    // passes unchanged.
    const SCase volumes[] = {{0.2f, 0.5f}, {1.7f, 1.0f}, {0.75f, 0.75f}};
    for (const SCase& c : volumes) {
        SCOPED_TRACE(c.m_Stored);
        GetOptionsFile().WriteFloat("SFx Voume", c.m_Stored);
        // This is written again in each round because the load before it replaced 16 with 32. Not
        // every count is replaced: the 5 stored further down is kept.
        GetOptionsFile().WriteInt("Sounds Mixing Channels", 16);
        LoadSoundSettings();
        EXPECT_FLOAT_EQ(c.m_Applied, device->GetSFXVolume());
        EXPECT_FLOAT_EQ(c.m_Applied, GetOptionsFile().ReadFloat("SFx Voume", -1.0f));
        EXPECT_EQ(32, GetOptionsFile().ReadInt("Sounds Mixing Channels", -1));
    }
    GetOptionsFile().WriteInt("Sounds Mixing Channels", 5);
    GetOptionsFile().WriteInt("Master Volume", 1000);
    GetOptionsFile().WriteInt("Stereo Sounds", 0);
    GetOptionsFile().WriteInt("Music Volume", -200);
    LoadSoundSettings();
    EXPECT_EQ(5, device->GetMixingChannels());
    // The master volume is stored as a level from 0 to 3333 and applied as level minus 3333, so
    // 1000 becomes -2333. The music volume is stored as an attenuation already and is applied as
    // it stands.
    EXPECT_EQ(1000 - 3333, device->GetMasterAttenuation());
    EXPECT_EQ(0, device->GetStereoFlag());
    EXPECT_EQ(-200, GetMusicAttenuationSetting());
    const char* mutes[] = {"Master Mute", "SFx Mute", "Music Mute"};
    for (const char* key : mutes)
        GetOptionsFile().WriteInt(key, 1);
    // The mutes win over the volumes still stored from the steps above.
    LoadSoundSettings();
    EXPECT_EQ(kMutedAttenuation, device->GetMasterAttenuation());
    EXPECT_FLOAT_EQ(0.0f, device->GetSFXVolume());
    EXPECT_EQ(-3333, GetMusicAttenuationSetting());
}

// ---- a service thread that cannot start ------------------------------------------------------------

TEST(StreamThreadStartFailure, PlayEndsTheProgramWithOneMessageAndStatus255)
{
    // The child re-runs this test from the start (threadsafe style): OpenAL's own threads are
    // never forked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FileTestSupport::WriteDiskFile("Tune.wav", Wave16(1, 22050, Sine(30000, 1, 22050, 441, 8000)));
    // The exit codes keep the outcomes apart: 3 means no device opened, 0 means Play returned, and
    // 255 is the expected end. The pattern is anchored at both ends, so the single message must be
    // all that the child prints.
    EXPECT_EXIT(
        {
            CScopedOpenALDevice device;
            if (!device.Opened())
                exit(3);
            SetStreamThreadStartFails(true);
            CStreamSound stream;
            stream.Play("Tune.wav", 0, false);
            exit(0);        // not reached: Play must not go on without its thread
        },
        testing::ExitedWithCode(255),
        "^Sound: the service thread of a streamed sound could not be started \\([^\n]*\\)\\.\n$");

    // Without the seam the same stream plays, so the status above is the failed start's own.
    CScopedOpenALDevice device;
    // The start failure was switched on only inside the child process, so this process still
    // starts threads normally.
    ASSERT_TRUE(device.Opened());
    CStreamSound stream;
    EXPECT_TRUE(stream.Play("Tune.wav", 0, false));
    EXPECT_TRUE(stream.HasServiceThread());
    stream.Stop();
    EXPECT_FALSE(stream.HasServiceThread());
}

// ---- no output device ----------------------------------------------------------------------------

TEST(SoundNoDeviceChild, DISABLED_SilentWithoutAnyALCall)
{
    // The disabled name keeps this out of ordinary runs, and this check skips it when someone asks
    // for disabled tests outside the child process.
    if (!SoundChildProcess::IsChild())
        GTEST_SKIP();
    CSoundDeviceOpenAL& device = GetOpenALSoundDevice();
    SetSoundDevice(&device);
    EXPECT_FALSE(device.Open());
    EXPECT_FALSE(IsOpenALActive());
    FileTestSupport::WriteDiskFile("Beep.wav", Wave16(1, 22050, Sine(2000, 1, 22050, 441, 8000)));
    CSound* sound = device.CreateSound();
    EXPECT_EQ(0u, static_cast<CSoundOpenAL*>(sound)->GetSource());
    EXPECT_FALSE(sound->LoadFile("Beep.wav", false, false, 0));
    sound->Play(0);
    EXPECT_FALSE(sound->IsPlaying());
    device.DestroySound(sound);
    // A cue of the sound list: listed, never heard.
    ASSERT_EQ(0, mkdir("Resources", 0700));
    FileTestSupport::WriteDiskFile("Resources/Cue.wav", Wave16(1, 22050, Sine(2000, 1, 22050, 441, 8000)));
    CSoundList& cues = GetSoundList();
    EXPECT_EQ(1u, cues.Load("Sounds", "Resources", ".wav", ".ogg"));
    cues.PlayByName("Cue.wav");
    // The item may have no sound at all or a silent one; both count as not heard.
    EXPECT_FALSE(cues.GetSound(0) && cues.GetSound(0)->IsPlaying());
    cues.RemoveAll();
    {
        // The inner scope destroys the stream before the device is closed.
        CStreamSound stream;
        EXPECT_FALSE(stream.Play("Beep.wav", 0, false));
        EXPECT_FALSE(stream.HasServiceThread());
        EXPECT_FALSE(stream.IsPlaying());
        EXPECT_EQ(0u, stream.GetPlayPosition());
    }
    device.Close();
    SetSoundDevice(nullptr);
}

TEST(SoundNoDevice, OpenFailsWithOneMessageAndEverythingStaysSilent)
{
    // The driver variable names a backend that OpenAL Soft does not have, so opening an output
    // device fails in the child.
    const SoundChildProcess::SResult result = SoundChildProcess::RunTest(
        "SoundNoDeviceChild.DISABLED_SilentWithoutAnyALCall",
        {{"ALSOFT_DRIVERS", "nosuch"}, {"MARLOWIND_SOUND_CHILD", "1"}});
    EXPECT_EQ(0, result.m_Status) << result.m_Errors;
    size_t messages = 0;
    for (size_t at = result.m_Errors.find("Sound: "); at != std::string::npos; at = result.m_Errors.find("Sound: ", at + 1))
        ++messages;
    // The exit status alone is not enough, since a skipped test also ends with 0. Exactly one
    // message shows that the child did try to open the device.
    EXPECT_EQ(1u, messages) << result.m_Errors;
}

} // namespace
