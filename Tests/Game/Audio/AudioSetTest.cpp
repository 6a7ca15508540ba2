// The audio sets and modifiers over the game's one audio list and real plain cues, played through
// a recording device: which member each play takes, the ratios that reach the plain sound, the
// class information the editor shows, cue files in their text form, and the cut-off of a cue that
// reaches itself.
#include "RecordingSoundDevice.h"

#include "ArrayProperty.h"
#include "AudioArray.h"
#include "AudioSet.h"
#include "AudioSound.h"
#include "ClassInfoList.h"
#include "FileListList.h"
#include "PropertyTypes.h"
#include "RandomGenerator.h"
#include "SoundList.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace SoundTestSupport;

void MakeFile(const std::string& path, const std::string& bytes)
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        ZipTestSupport::MakeFolders(path.substr(0, slash));
    ZipTestSupport::WriteDiskFile(path, bytes);
}

// Four plain cues "A".."D" (indexes 0..3 when no cue file is authored) over recorded sounds.
class AudioSetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Fixed seeds make every run draw the same numbers. Random sets and random modifiers draw
        // from the shared generator, shuffled sets from generator B, and the tests predict the
        // draws on copies of each.
        GetRandomGenerator().Seed(7);
        g_RandomGeneratorB.Seed(11);
    }

    void TearDown() override
    {
        // The list is the game's one list and outlives the test, so its cues and its registration
        // are removed here; otherwise the next test would find them.
        CAudioArray& cues = GetAudioArray();
        cues.GetCount();
        cues.RemoveAll();
        GetFileListList()->Unregister(&cues);
    }

    void Load(const std::map<std::string, std::string>& cueFiles = {})
    {
        for (const char* name : { "A.wav", "B.wav", "C.wav", "D.wav" })
            MakeFile(std::string("SoundFiles/") + name, std::string(100, 'x'));
        ASSERT_EQ(4u, GetSoundList().Load("Sounds", "SoundFiles", "", nullptr));
        for (const auto& file : cueFiles)
            MakeFile("Resources/" + file.first + ".Audio.txt", file.second);
        // Comes last, since the cues are built from the sounds loaded and the cue files written
        // above.
        GetAudioArray().SetFolder("Audio", "Resources", 0);
    }

    uint32_t Cue(const char* name)
    {
        const int32_t index = GetAudioArray().FindIndex(name, -1);
        // EXPECT does not stop the test: a missing name is reported and then returned as
        // uint32_t(-1), an index far beyond the list.
        EXPECT_GE(index, 0) << name;
        return uint32_t(index);
    }

    // Plays the cue once in a fresh device frame: the name of the sound that started ("" for
    // none, "+" joined when several did) and what it was given.
    struct SPlayed { std::string m_Sound; int32_t m_Frequency; int32_t m_Attenuation; };
    // Compares the start counts of the four listed sounds before and after the play. Copies are
    // not looked at, so each sound must be free before the cue plays.
    SPlayed PlayOnce(CAudio& cue, const CAudioPlayParams& params = CAudioPlayParams::SPlain())
    {
        // Without a new frame, a sound that already started in this one would be swallowed and the
        // play would look silent.
        m_Device->NextFrame();
        std::map<std::string, int> before;
        for (const char* name : { "A.wav", "B.wav", "C.wav", "D.wav" }) {
            // Ended so that the play starts the listed sound itself and not a copy, whose start
            // would go unseen.
            Recorded(GetSoundList().GetSoundByName(name))->End();
            before[name] = Recorded(GetSoundList().GetSoundByName(name))->m_Starts;
        }
        cue.Play(params);
        SPlayed played = { "", 0, 0 };
        for (const auto& b : before) {
            CRecordingSound* sound = Recorded(GetSoundList().GetSoundByName(b.first.c_str()));
            if (sound->m_Starts == b.second)
                continue;
            played.m_Sound += (played.m_Sound.empty() ? "" : "+") + b.first.substr(0, 1);
            // When several sounds started, the values of the last one by name remain; they are
            // only telling for a single sound.
            played.m_Frequency = sound->GetFrequency();
            played.m_Attenuation = sound->GetAttenuation();
        }
        return played;
    }

    // One mark per play, "-" for a silent one, so that silent turns keep their place in the
    // sequence.
    std::string PlaySequence(CAudio& cue, int plays)
    {
        std::string sequence;
        for (int i = 0; i < plays; ++i) {
            const std::string sound = PlayOnce(cue).m_Sound;
            sequence += sound.empty() ? "-" : sound;
        }
        return sequence;
    }

    CScopedRecordingDevice m_Device;
};

TEST_F(AudioSetTest, ASeriesPlaysItsMembersInOrderWithTheFirstCueSilentAndRestartsBeyondItsEnd)
{
    Load();
    CAudioSeriesFromSet series;
    for (const char* name : { "B", "A", "C" })
        series.m_AudioIndexSet.Add(Cue(name));
    // The silent turn belongs to index 0 of the audio list, not to the first member of the set, so
    // A has to be that cue.
    ASSERT_EQ(0u, Cue("A"));
    // Members B, A, C over two passes: B, silence for A, C, and the same again.
    EXPECT_EQ("B-CB-C", PlaySequence(series, 6)) << "the list's first cue takes its turn in silence";
    // Six plays end on the position just past the third member; the wrap is left to the next play,
    // which then moves on to 1.
    EXPECT_EQ(3u, series.m_NextSetIndex) << "set back to 0 only when the next play begins";
    PlayOnce(series);
    EXPECT_EQ(1u, series.m_NextSetIndex);

    // A stored position beyond a shortened set starts a new pass at the first member.
    series.m_NextSetIndex = 7;
    // 7 is not below the member count of 3, so the play takes member 0 and leaves the position at
    // 1.
    EXPECT_EQ("B", PlayOnce(series).m_Sound);
    EXPECT_EQ(1u, series.m_NextSetIndex);

    CAudioSeriesFromSet empty;
    EXPECT_EQ("", PlayOnce(empty).m_Sound);
    // An empty set neither plays nor moves its position.
    EXPECT_EQ(0u, empty.m_NextSetIndex);
}

TEST_F(AudioSetTest, AShuffledSetPlaysEveryMemberOncePerPassAndDrawsTheOrderAtPositionZero)
{
    Load();
    CAudioShuffledFromSet shuffled;
    for (const char* name : { "B", "C", "D" })
        shuffled.m_AudioIndexSet.Add(Cue(name));

    // The first play already plays a drawn order: the same swaps done by hand on a copy of
    // generator B give the order heard.
    CRandomGenerator expected;
    // The copy has to be taken before the first play, so that both generators give the same
    // numbers from here on.
    expected.CopyState(g_RandomGeneratorB);
    std::set<std::string> orders;
    std::vector<std::string> order = { "B", "C", "D" };     // shuffled in place, pass after pass
    for (int pass = 0; pass < 8; ++pass) {
        // Each place swaps with one drawn from all three places, and the prediction must use the
        // same scheme to stay in step. With draws 2, 0, 1 the order B C D becomes D C B, then C D
        // B, then C B D.
        for (uint32_t i = 0; i < 3; ++i)
            std::swap(order[i], order[expected.NextBelow(3)]);
        // Three plays are exactly one pass, so the next draws fall on the first play of the
        // following round.
        const std::string heard = PlaySequence(shuffled, 3);
        std::string sorted = heard;
        std::sort(sorted.begin(), sorted.end());
        // Sorting removes the order and leaves the claim that each member sounded once.
        EXPECT_EQ("BCD", sorted) << "pass " << pass << ": " << heard;
        EXPECT_EQ(order[0] + order[1] + order[2], heard) << "pass " << pass;
        orders.insert(heard);
    }
    EXPECT_GT(orders.size(), 1u) << "each pass draws its own order";
    // Eight passes of three draws make 24, which needs the count to be at zero when the test
    // starts.
    EXPECT_EQ(24u, g_RandomGeneratorB.GetDrawCount()) << "three draws per pass, none in between";
}

TEST_F(AudioSetTest, ARandomSetPicksWithTheSharedGenerator)
{
    Load();
    CAudioRandomFromSet random;
    for (const char* name : { "A", "B", "C" })
        random.m_AudioIndexSet.Add(Cue(name));
    CRandomGenerator expected;
    expected.CopyState(GetRandomGenerator());
    const char* names[] = { "A", "B", "C" };
    std::set<std::string> heard;
    for (int i = 0; i < 30; ++i) {
        const std::string sound = PlayOnce(random).m_Sound;
        // One draw per play, with both ends of the range included, picks the member. Cue 0, A, is
        // heard here, unlike in a series.
        EXPECT_EQ(names[expected.NextInRange(0, 2)], sound) << "play " << i << ": the first cue plays like any other";
        heard.insert(sound);
    }
    EXPECT_EQ(3u, heard.size());
    CAudioRandomFromSet empty;
    // An empty set must draw nothing, or it would shift the numbers for every other user of the
    // shared generator.
    const uint32_t draws = GetRandomGenerator().GetDrawCount();
    EXPECT_EQ("", PlayOnce(empty).m_Sound);
    EXPECT_EQ(draws, GetRandomGenerator().GetDrawCount());
}

TEST_F(AudioSetTest, ModifiersMultiplyTheirRatioIntoACopyOfTheParameters)
{
    Load();
    CAudioAdjustFrequency twice;
    twice.m_Audio = Cue("B");
    twice.m_PitchRatio = 2.0f;
    CAudioAdjustVolume louder;
    louder.m_Audio = Cue("B");
    louder.m_Volume = 2.0f;
    CAudioAdjustVolume quieter;
    quieter.m_Audio = Cue("B");
    quieter.m_Volume = 0.5f;
    CAudioRandomFrequency fixedPitch;
    fixedPitch.m_Audio = Cue("B");
    // Equal limits leave one possible factor, so the result does not depend on the draw.
    fixedPitch.m_LowerPitchRatio = fixedPitch.m_HigherPitchRatio = 1.2f;
    CAudioRandomVolume fixedVolume;
    fixedVolume.m_Audio = Cue("B");
    fixedVolume.m_LowerVolumeRatio = fixedVolume.m_HigherVolumeRatio = 0.25f;

    struct Case { const char* m_What; CAudio* m_Cue; CAudioPlayParams m_Params; int32_t m_Frequency; int32_t m_Attenuation; };
    // The ratio is applied before the volume is clamped: 0.8 x 2.0 = 1.6 ends at 1.0 and so at
    // attenuation 0. For pitch, 22050 x 0.75 x 2.0 = 33075.
    const Case cases[] = {
        { "pitch 2.0",                &twice,       { 1.0f, 1.0f }, 44100, 0 },
        { "pitch 2.0 of 0.75",        &twice,       { 0.75f, 1.0f }, 33075, 0 },
        { "volume 2.0 of 0.8 clamps", &louder,      { 1.0f, 0.8f }, 22050, 0 },
        { "volume 0.5 of 0.8",        &quieter,     { 1.0f, 0.8f }, 22050, CAudioSound::SAttenuation(0.4f) },
        { "random pitch 1.2..1.2",    &fixedPitch,  { 1.0f, 1.0f }, CAudioSound::SFrequency(22050, 1.2f), 0 },
        { "random volume 0.25..0.25", &fixedVolume, { 1.0f, 1.0f }, 22050, CAudioSound::SAttenuation(0.25f) },
    };
    for (const Case& c : cases) {
        // Kept to show that the modifier leaves the caller's parameters as they were, since others
        // may still play with them.
        const CAudioPlayParams before = c.m_Params;
        const SPlayed played = PlayOnce(*c.m_Cue, c.m_Params);
        EXPECT_EQ("B", played.m_Sound) << c.m_What;
        EXPECT_EQ(c.m_Frequency, played.m_Frequency) << c.m_What;
        EXPECT_EQ(c.m_Attenuation, played.m_Attenuation) << c.m_What;
        EXPECT_EQ(before.m_PitchRatio, c.m_Params.m_PitchRatio) << c.m_What;
        EXPECT_EQ(before.m_VolumeRatio, c.m_Params.m_VolumeRatio) << c.m_What;
    }
    // 0.6 x 3333 = 1999.8, cut toward zero.
    EXPECT_EQ(-1999, CAudioSound::SAttenuation(0.4f)) << "0.8 x 0.5 in single precision";
}

TEST_F(AudioSetTest, RandomModifiersDrawBetweenTheLimitsInEitherOrder)
{
    Load();
    CAudioRandomFrequency pitch;
    pitch.m_Audio = Cue("C");
    pitch.m_LowerPitchRatio = 1.5f;     // the limits reversed
    pitch.m_HigherPitchRatio = 0.5f;
    CAudioRandomVolume volume;
    volume.m_Audio = Cue("C");
    volume.m_LowerVolumeRatio = 0.2f;
    volume.m_HigherVolumeRatio = 0.6f;
    CRandomGenerator expected;
    // One copy predicts both loops, so each pitch play must use exactly one draw; an extra one
    // would put the volume loop out of step.
    expected.CopyState(GetRandomGenerator());
    for (int i = 0; i < 20; ++i) {
        // The limits are given here in rising order while the cue holds them reversed, so equal
        // results show that the order does not matter.
        const float factor = expected.NextFloat(0.5f, 1.5f);
        const SPlayed played = PlayOnce(pitch, { 2.0f, 1.0f });
        EXPECT_EQ(CAudioSound::SFrequency(22050, 2.0f * factor), played.m_Frequency) << i;
        // With the caller's pitch of 2.0 the ends are 22050 x 2.0 x 0.5 = 22050 and 22050 x 2.0 x
        // 1.5 = 66150.
        EXPECT_GE(played.m_Frequency, 22050);
        EXPECT_LE(played.m_Frequency, 66150);
    }
    for (int i = 0; i < 20; ++i) {
        const float factor = expected.NextFloat(0.2f, 0.6f);
        const SPlayed played = PlayOnce(volume, { 1.0f, 0.5f });
        EXPECT_EQ(CAudioSound::SAttenuation(0.5f * factor), played.m_Attenuation) << i;
    }
}

TEST_F(AudioSetTest, NestedModifiersMultiplyAndComposeWithSets)
{
    // Authored cues come first, in name order: "Half" is the list's first cue.
    Load({ { "Half", "CAudioAdjustFrequency\r\n{\r\nAudio=D\r\nPitch Ratio=0.5\r\n}\r\n" },
           { "Twice", "CAudioAdjustFrequency\r\n{\r\nAudio=Half\r\nPitch Ratio=2\r\n}\r\n" },
           { "Quiet Series", "CAudioAdjustVolume\r\n{\r\nAudio=Series\r\nVolume=0.5\r\n}\r\n" },
           { "Series", "CAudioSeriesFromSet\r\n{\r\nRandom List=Array\r\n{\r\nItem Count=2\r\nAudio=Twice\r\n"
                       "Audio=C\r\n}\r\n}\r\n" } });
    // The list now runs Half 0, Quiet Series 1, Series 2, Twice 3, and then the automatic A to D
    // from 4. Neither member of the series is cue 0, so none of its turns is silent; a modifier
    // does play cue 0, as Twice does with Half.
    CAudioArray& cues = GetAudioArray();
    CAudio* doubled = cues.GetItem(Cue("Twice"));
    ASSERT_NE(nullptr, CheckedCastOrNull<CAudioAdjustFrequency>(doubled));
    // Twice leads to Half and Half to D, so the pitch is 1.0 x 2.0 x 0.5 = 1.0.
    const SPlayed played = PlayOnce(*doubled);
    EXPECT_EQ("D", played.m_Sound);
    EXPECT_EQ(22050, played.m_Frequency) << "2.0 over 0.5 plays the base frequency";

    CAudioSeriesFromSet* series = CheckedCastOrNull<CAudioSeriesFromSet>(cues.GetItem(Cue("Series")));
    ASSERT_NE(nullptr, series);
    ASSERT_EQ(2u, series->m_AudioIndexSet.GetCount()) << "\"Random List\" reads as the set";
    EXPECT_EQ(Cue("Twice"), series->m_AudioIndexSet[0]);
    CAudio* quiet = cues.GetItem(Cue("Quiet Series"));
    // The first play runs through four composites: Quiet Series halves the volume, Series picks
    // Twice, and Twice and Half cancel each other's pitch on the way to D.
    const SPlayed first = PlayOnce(*quiet);
    const SPlayed second = PlayOnce(*quiet);
    EXPECT_EQ("D", first.m_Sound);
    EXPECT_EQ(CAudioSound::SAttenuation(0.5f), first.m_Attenuation);
    EXPECT_EQ("C", second.m_Sound);
    // The modifier refers to the series by index and plays the list's own object, so the position
    // is kept there between plays. It stands at 2, the member count, until the next play wraps it.
    EXPECT_EQ(2u, series->m_NextSetIndex) << "the series moved on twice";
}

TEST_F(AudioSetTest, ACueThatReachesItselfIsCutOffSilentlyWithOneMessage)
{
    Load({ { "Loop", "CAudioAdjustVolume\r\n{\r\nAudio=Loop\r\nVolume=0.5\r\n}\r\n" },
           { "Ping", "CAudioAdjustFrequency\r\n{\r\nAudio=Pong\r\n}\r\n" },
           { "Pong", "CAudioShuffledFromSet\r\n{\r\nAudio Set=Array\r\n{\r\nAudio=Ping\r\n}\r\n}\r\n" } });
    // Ping and Pong take turns, and the message may name whichever one reached the limit, so only
    // the shared first letter is checked.
    const struct { const char* m_Cue; const char* m_Named; } cases[] = { { "Loop", "\"Loop\"" }, { "Ping", "\"P" } };
    for (const auto& c : cases) {
        m_Device->NextFrame();
        testing::internal::CaptureStderr();
        GetAudioArray().PlayByIndex(Cue(c.m_Cue), CAudioPlayParams::SPlain());
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, errors.find(c.m_Named)) << errors;
        // The first line break is the last character, so there is one line. An empty text would
        // pass as well, because npos equals size_t(0) - 1; the check above rules that out.
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one message: " << errors;
    }
    for (const char* name : { "A.wav", "B.wav", "C.wav", "D.wav" })
        EXPECT_EQ(0, Recorded(GetSoundList().GetSoundByName(name))->m_Starts) << name;

    // Sixteen nested composites still play; the seventeenth is cut off. The links belong to the list.
    std::vector<CAudioAdjustVolume*> chain;
    for (int i = 0; i < 17; ++i) {
        chain.push_back(new (__FILE__, __LINE__) CAudioAdjustVolume);
        // The names hold no dot, since FindIndex would cut everything from it on.
        GetAudioArray().AddEntry(chain.back(), ("Link " + std::to_string(i)).c_str());
    }
    // A second loop, because Cue() finds the next link by name and all links must be in the list
    // first. Link 0 leads to Link 1 and so on, and Link 16 ends at the plain cue A.
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i]->m_Audio = i + 1 < chain.size() ? Cue(("Link " + std::to_string(i + 1)).c_str()) : Cue("A");
    testing::internal::CaptureStderr();
    // Starting at Link 0, Link 16 is the seventeenth composite and gets cut off before it reaches
    // A.
    const SPlayed deep = PlayOnce(*chain[0]);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ("", deep.m_Sound);
    EXPECT_NE(std::string::npos, errors.find("\"Link 16\"")) << errors;
    testing::internal::CaptureStderr();
    // Starting at Link 1 makes sixteen composites, and the plain cue at the end does not count as
    // one. It also shows that the cut-off before left no depth behind.
    EXPECT_EQ("A", PlayOnce(*chain[1]).m_Sound) << "sixteen deep";
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST(AudioSetClasses, VersionsCategoriesDescriptionsAndPropertiesInOrder)
{
    struct Case { const char* m_Class; bool m_Abstract; const char* m_Category; const char* m_Properties; };
    // A null category means that the class declares none; the properties are listed in order,
    // joined by "|", with those inherited from the audio classes first.
    const Case cases[] = {
        { "CAudioSet", true, nullptr, "Audio Set" },
        { "CAudioRandomFromSet", false, "Set", "Audio Set" },
        { "CAudioSeriesFromSet", false, "Set", "Audio Set|Next Set Index" },
        { "CAudioShuffledFromSet", false, "Set", "Audio Set|Next Set Index" },
        { "CAudioRandomFrequency", false, "Frequency", "Audio|Lower Pitch Ratio Limit|Higher Pitch Ratio Limit" },
        { "CAudioAdjustFrequency", false, "Frequency", "Audio|Pitch Ratio" },
        { "CAudioAdjustVolume", false, "Volume", "Audio|Volume" },
        { "CAudioRandomVolume", false, "Frequency", "Audio|Lower Volume Ratio Limit|Higher Volume Ratio Limit" },
    };
    for (const Case& c : cases) {
        CClassInfo* info = GetClassInfoList().Find(c.m_Class);
        ASSERT_NE(nullptr, info) << c.m_Class;
        EXPECT_EQ(c.m_Abstract, info->IsAbstract()) << c.m_Class;
        // The version is worked out from the declared 0.0, the number of the class's own
        // properties and its parent, so adding a property changes it without a new declared
        // number.
        EXPECT_EQ(CClassInfo::SComputeVersion(0.0f, info->GetCount() - info->GetInheritedCount(), info->GetParent()),
                  info->GetVersion()) << c.m_Class << ": declared 0.0";
        // No category of its own: what the abstract base shows.
        const char* category = c.m_Category ? c.m_Category : GetClassInfoList().Find("CAudio")->GetCategory().GetText();
        EXPECT_STREQ(category, info->GetCategory().GetText()) << c.m_Class;
        std::string names;
        // Starts behind the properties of CObject, which every class here shares, and ends at the
        // null past the last one.
        for (uint32_t i = CObject::SGetClassInfo()->GetCount(); info->GetProperty(i); ++i) {
            const char* name = info->GetProperty(i)->GetName();
            names += (names.empty() ? "" : "|") + std::string(name);
        }
        EXPECT_EQ(c.m_Properties, names) << c.m_Class;
    }
    CClassInfo* series = GetClassInfoList().Find("CAudioSeriesFromSet");
    EXPECT_STREQ("Random List", series->FindProperty("Audio Set")->GetAlternativeName().GetText());
    // The static_cast checks no type but keeps a null a null, so the ASSERT after it still catches
    // a missing property.
    CUintProperty* next = static_cast<CUintProperty*>(series->FindProperty("Next Set Index"));
    ASSERT_NE(nullptr, next);
    EXPECT_STREQ("Debug", next->GetGroupName().GetText());
    EXPECT_STREQ("", next->GetSecondText());
    CAudioSeriesFromSet seriesObject;
    seriesObject.m_NextSetIndex = 4;
    // The stored position counts from 0, so 4 is displayed as 5.
    EXPECT_EQ(5u, next->GetDisplayValue(&seriesObject)) << "shown from 1";
    CFloatProperty* volume = static_cast<CFloatProperty*>(GetClassInfoList().Find("CAudioAdjustVolume")->FindProperty("Volume"));
    ASSERT_NE(nullptr, volume);
    EXPECT_STREQ("Percentage", volume->GetSecondText());
    EXPECT_EQ(500.0f, volume->GetDisplayMax());
    EXPECT_EQ(1.0f, volume->GetStep());
    EXPECT_EQ(std::string("Change the volume of the Audio to be played.\nNOTE: No sound will actually play louder than "
                          "its recorded volume."),
              volume->GetDescription().GetText());
    CFloatProperty* pitch = static_cast<CFloatProperty*>(GetClassInfoList().Find("CAudioRandomFrequency")->FindProperty("Higher Pitch Ratio Limit"));
    ASSERT_NE(nullptr, pitch);
    EXPECT_EQ(2.0f, pitch->GetMax());
    EXPECT_EQ(0.01f, pitch->GetStep());
    CAudioRandomVolume randomVolume;
    // The defaults change nothing in the sound: a ratio of 1.0 keeps the volume, and index 0 names
    // the list's first cue.
    randomVolume.ResetToDefaults();
    EXPECT_EQ(1.0f, randomVolume.m_LowerVolumeRatio);
    EXPECT_EQ(0u, randomVolume.m_Audio);

    EXPECT_EQ(std::string("Play a different audio each time this audio is executed.  The audio are played in "
                          "sequential order."),
              GetClassInfoList().Find("CAudioSeriesFromSet")->GetDescription().GetText());
    // The descriptions are compared letter by letter, spelling included. This one may stand
    // anywhere in the text, while the shuffled set's below must stand at its start, position 0.
    EXPECT_NE(std::string::npos, std::string(GetClassInfoList().Find("CAudioRandomFromSet")->GetDescription().GetText())
                                     .find("decides with audio to play next.  It is posable for onc audio"));
    EXPECT_EQ(0u, std::string(GetClassInfoList().Find("CAudioShuffledFromSet")->GetDescription().GetText())
                      .find("Play a different audio each time this audio is played.  The audio are done in RANDOM"));
    EXPECT_TRUE(GetClassInfoList().Find("CAudioAdjustVolume")->GetDescription().IsEmpty());
}

} // namespace
