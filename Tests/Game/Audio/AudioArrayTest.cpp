// The audio list and its plain cues over real files and the real sound list, played through a
// recording device: automatic cues after authored ones, the name search without extension, the
// play parameters turned into frequency and attenuation, and the refusals.
#include "RecordingSoundDevice.h"

#include "AudioArray.h"
#include "AudioSound.h"
#include "ClassInfoList.h"
#include "Property.h"
#include "SoundList.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <string.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace SoundTestSupport;

void MakeFile(const std::string& path, const std::string& bytes = "RIFF")
{
    size_t slash = path.rfind('/');
    // Without a slash rfind gives npos, and substr(0, npos) is the whole path, so a folder would
    // be made under the file's own name.
    if (slash != std::string::npos)
        ZipTestSupport::MakeFolders(path.substr(0, slash));
    ZipTestSupport::WriteDiskFile(path, bytes);
}

class AudioArrayTest : public testing::Test
{
protected:
    // The sound files lie in a folder of their own, listed with every extension, so that a file
    // without extension is a sound too.
    void LoadSounds(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            MakeFile("SoundFiles/" + name, std::string(100, 'x'));
        // The count must match exactly, so a file left out of the list or a stray one in the
        // folder shows here. The ASSERT leaves only this function, and the test body would still
        // go on after a failure.
        ASSERT_EQ(names.size(), GetSoundList().Load("Sounds", "SoundFiles", "", nullptr));
    }

    std::vector<std::string> CueNames()
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < m_Cues.GetCount(); ++i)
            names.push_back(m_Cues.GetName(i));
        return names;
    }

    // The list's sound that the cue's play took (the sound itself while it was free).
    CRecordingSound* SoundOf(const char* soundName)
    {
        return Recorded(GetSoundList().GetSoundByName(soundName));
    }

    // Declared before m_Cues, so the device is constructed first and destroyed last.
    CScopedRecordingDevice  m_Device;
    // The fixture's own list, not the one from GetAudioArray(), so each test starts without cues.
    CAudioArray             m_Cues;
};

TEST_F(AudioArrayTest, EverySoundBecomesACueUnderItsNameWithoutExtension)
{
    // Six files give five cues. The sound list sorts them as big.splash.ogg, Clink.WAV, Readme,
    // Splash.ogg, twice.ogg, Twice.wav (0 to 5); the last two share a short name when case is
    // ignored, and the first of them keeps the cue.
    LoadSounds({ "Splash.ogg", "Clink.WAV", "Readme", "Twice.wav", "twice.ogg", "big.splash.ogg" });
    m_Cues.SetFolder("Audio", "Resources", 0);
    EXPECT_EQ(std::vector<std::string>({ "big.splash", "Clink", "Readme", "Splash", "twice" }), CueNames())
        << "in sound-list order; a second sound of the same short name adds nothing";
    EXPECT_FALSE(m_Cues.IsSorted()) << "adding the automatic cues clears the sorted flag";
    for (uint32_t i = 0; i < m_Cues.GetCount(); ++i) {
        CAudioSound* cue = CheckedCastOrNull<CAudioSound>(m_Cues.GetItem(i));
        ASSERT_NE(nullptr, cue) << i;
        const std::string sound = GetSoundList().GetName((uint32_t)cue->m_Sound);
        // Position 0 means that the cue's name is a prefix of the sound's name, in the same case:
        // "big.splash" of "big.splash.ogg".
        EXPECT_EQ(0u, sound.find(m_Cues.GetName(i))) << sound;
    }
    EXPECT_EQ(3, CheckedCastOrNull<CAudioSound>(m_Cues.GetItem(3))->m_Sound) << "Splash.ogg";
    EXPECT_EQ(4, CheckedCastOrNull<CAudioSound>(m_Cues.GetItem(4))->m_Sound) << "twice.ogg, which sorts before Twice.wav";
}

TEST_F(AudioArrayTest, AnAuthoredCueFileComesFirstAndReplacesTheAutomaticCue)
{
    LoadSounds({ "Splash.ogg", "Clink.WAV", "Readme" });
    // The cue's name is the path below Resources without ".Audio.txt". The automatic "Splash" is
    // left out although the authored cue lies in a subfolder, so only the file name part counts
    // for the replacement.
    MakeFile("Resources/Effects/Splash.Audio.txt", "CAudioSound\r\n{\r\n\tSound = Clink.WAV\r\n}\r\n");
    m_Cues.SetFolder("Audio", "Resources", 0);
    EXPECT_EQ(std::vector<std::string>({ "Effects/Splash", "Clink", "Readme" }), CueNames());
    CAudioSound* authored = CheckedCastOrNull<CAudioSound>(m_Cues.GetItem(0));
    ASSERT_NE(nullptr, authored);
    // The three sounds sort as Clink.WAV 0, Readme 1, Splash.ogg 2.
    EXPECT_EQ(0, authored->m_Sound) << "the file names Clink.WAV";

    m_Cues.PlayByName("Effects/Splash", CAudioPlayParams::SPlain());
    EXPECT_EQ(1, SoundOf("Clink.WAV")->m_Starts);
    EXPECT_EQ(0, SoundOf("Splash.ogg")->m_Starts);
}

TEST_F(AudioArrayTest, FindIndexCutsTheExtensionOfTheFileNamePartOnly)
{
    LoadSounds({ "Splash.ogg", "Clink.WAV", "Readme", "a.b.ogg" });
    m_Cues.SetFolder("Audio", "Resources", 0);
    // A null in found stands for "no such cue", which FindIndex reports by handing back the
    // default passed to it, here -1.
    struct Case { const char* name; const char* found; };
    const Case cases[] = {
        { "Splash",      "Splash" },
        { "Splash.wav",  "Splash" },
        { "splash.OGG",  "Splash" },
        { "Clink.x",     "Clink" },
        { "a.b.c",       "a.b" },       // searches "a.b"
        { "a.b",         nullptr },     // searches "a": a cue with a dot is not found by its own name
        { "x.y/Readme",  "Readme" },    // the folder's dot is not the extension's
        { "Missing",     nullptr },
    };
    for (const Case& c : cases) {
        int32_t index = m_Cues.FindIndex(c.name, -1);
        if (!c.found)
            EXPECT_EQ(-1, index) << c.name;
        else
            EXPECT_STREQ(c.found, index >= 0 ? m_Cues.GetName((uint32_t)index) : "(none)") << c.name;
    }
    // The CJString overload has to cut the extension as the plain one does. Equal results mean a
    // hit here, since the table has already found "Clink" through "Clink.x".
    EXPECT_EQ(m_Cues.FindIndex("Clink", -1), m_Cues.FindIndex(CJString("Clink.wav"), -1));
}

TEST_F(AudioArrayTest, PlayParametersBecomeFrequencyAndAttenuation)
{
    LoadSounds({ "Splash.ogg" });
    m_Cues.SetFolder("Audio", "Resources", 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case { float pitch; float volume; bool plays; int32_t frequency; int32_t attenuation; };
    // The base frequency is 22050, multiplied by the pitch. The attenuation is (volume - 1) x 3333
    // with the volume held to 0..1 and the fraction cut toward zero: 0.5 gives -1666.5, so -1666.
    // A NaN or an infinity in either parameter refuses the whole play.
    const Case cases[] = {
        { 1.0f,  1.0f,  true,  22050,      0 },
        { 1.0f,  0.5f,  true,  22050,  -1666 },
        { 1.0f,  0.0f,  true,  22050,  -3333 },
        { 1.0f,  2.0f,  true,  22050,      0 },     // clamped to 1.0
        { 1.0f, -1.0f,  true,  22050,  -3333 },
        { 2.0f,  1.0f,  true,  44100,      0 },
        { 0.75f, 1.0f,  true,  16537,      0 },     // 16537.5 toward zero
        { 1e10f, 1.0f,  true,  INT32_MAX,  0 },     // beyond the range: its end
        { nan,   1.0f,  false, 0,          0 },
        { 1.0f,  nan,   false, 0,          0 },
        { infinity, 1.0f, false, 0,        0 },
        { 1.0f, -infinity, false, 0,       0 },
    };
    for (const Case& c : cases) {
        // A new frame for each case, because a second request for the same sound within one frame
        // starts nothing.
        m_Device->NextFrame();
        CRecordingSound* sound = SoundOf("Splash.ogg");
        // Ending the sound frees it, so the play uses this very object again; while it was busy, a
        // copy would sound and m_Starts here would stay put.
        sound->End();
        const int starts = sound->m_Starts;
        m_Cues.PlayByIndex(0, CAudioPlayParams{ c.pitch, c.volume });
        EXPECT_EQ(c.plays, sound->m_Starts == starts + 1) << c.pitch << " " << c.volume;
        // A refused play leaves the values of an earlier case on the sound, so there is nothing to
        // compare.
        if (!c.plays)
            continue;
        EXPECT_EQ(c.frequency, sound->GetFrequency()) << c.pitch;
        EXPECT_EQ(c.attenuation, sound->GetAttenuation()) << c.volume;
        EXPECT_EQ(c.attenuation, sound->m_Volume) << "what the device hears at full effects volume";
    }
    EXPECT_EQ(-1666, CAudioSound::SAttenuation(0.5f));
    EXPECT_EQ(16537, CAudioSound::SFrequency(22050, 0.75f));
}

TEST_F(AudioArrayTest, ACueAskedTwiceInOneFrameSoundsOnceAndOutOfRangeDoesNothing)
{
    LoadSounds({ "Splash.ogg", "Clink.wav" });
    m_Cues.SetFolder("Audio", "Resources", 0);
    CRecordingSound* splash = SoundOf("Splash.ogg");
    m_Device->NextFrame();
    m_Cues.PlayByName("Splash", CAudioPlayParams::SPlain());
    m_Cues.PlayByName("Splash", CAudioPlayParams::SPlain());
    EXPECT_EQ(1, splash->m_Starts);
    // The second request in the frame neither restarts the sound nor makes a copy.
    EXPECT_EQ(nullptr, splash->GetNextCopy());

    m_Device->NextFrame();
    // Clink.wav is cue 0, so index 1 is Splash.
    m_Cues.PlayByIndex(1, CAudioPlayParams::SPlain());
    ASSERT_NE(nullptr, splash->GetNextCopy()) << "still playing: a copy sounds on top";
    EXPECT_EQ(1, Recorded(splash->GetNextCopy())->m_Starts);
    EXPECT_EQ(1, splash->m_Starts);

    m_Device->NextFrame();
    // A play on top of a busy sound would raise this count, so it staying the same shows that the
    // refusals below made no copy.
    const int made = m_Device->m_SoundsMade;
    // The count is one past the last valid index.
    m_Cues.PlayByIndex(m_Cues.GetCount(), CAudioPlayParams::SPlain());
    m_Cues.PlayByName("Missing", CAudioPlayParams::SPlain());
    EXPECT_EQ(made, m_Device->m_SoundsMade);
    // An unknown name must not fall back to cue 0, which is Clink.
    EXPECT_EQ(0, SoundOf("Clink.wav")->m_Starts);

    // A cue whose sound index lies outside the sound list plays nothing.
    CAudioSound stray;
    stray.m_Sound = 99;
    stray.PlayDefault();
    stray.m_Sound = -1;
    stray.PlayDefault();
    EXPECT_EQ(made, m_Device->m_SoundsMade);

    EXPECT_STREQ("Play", m_Cues.GetDefaultCommandName());
    // Runs on cue 0, Clink, which has not sounded in this frame yet, so its first start is
    // counted.
    m_Cues.RunDefaultCommand(0);
    EXPECT_EQ(1, SoundOf("Clink.wav")->m_Starts);
}

// Needs no fixture: only the class information is read, and the empty text below depends on no
// sounds being loaded.
TEST(AudioClasses, RegisteredWithTheirCategoryPropertyAndTheOneList)
{
    CClassInfo* audio = GetClassInfoList().Find("CAudio");
    CClassInfo* plain = GetClassInfoList().Find("CAudioSound");
    ASSERT_NE(nullptr, audio);
    ASSERT_NE(nullptr, plain);
    EXPECT_TRUE(audio->IsAbstract());
    EXPECT_FALSE(plain->IsAbstract());
    EXPECT_STREQ("Automatic", plain->GetCategory().GetText());
    CProperty* sound = nullptr;
    // GetProperty gives null past the last property, which ends the loop.
    for (uint32_t i = 0; plain->GetProperty(i); ++i)
        if (strcmp(plain->GetProperty(i)->GetName(), "Sound") == 0)
            sound = plain->GetProperty(i);
    ASSERT_NE(nullptr, sound);
    CAudioSound cue;
    CJString text;
    sound->ValueToText(&cue, text);
    EXPECT_TRUE(text.IsEmpty()) << "an empty sound list names no item";

    EXPECT_EQ(&GetAudioArray(), &GetAudioArray());
    EXPECT_STREQ("Audio.txt", CAudio::GetFileExtensions());
}

} // namespace
