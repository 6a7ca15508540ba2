// The rules of multi-mouse play: the two class records with their properties in file order, the
// player slots read from the object file, the shared fallbacks of a slot that does not exist, the
// stored game mode, the class-checked look-up and the playfield's question about the mode.
#include "Game/FrontEnd/FlocktapRulesTestSupport.h"
#include "Game/Play/PlayfieldTestSupport.h"

#include "FatalReportTestSupport.h"
#include "FullDisk.h"
#include "ListChoiceProperty.h"
#include "OptionsFile.h"
#include "PlayfieldLinks.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

using namespace BoardTestSupport;
using namespace FlocktapRulesTestSupport;

namespace {

const SExpectedProperty kRulesProperties[] = {
    { "Space Stealing", "", "No Space Stealing", "" },
    { "Dont Allow Credit For Any Drops", "", "0", "" },
    { "Credit for Tiles Falling Above", "", "0", "" },
    { "Credit for Tiles Falling Below", "", "0", "" },
    { "Show Credit Markers", "", "0", "" },
    { "Bonus for Last Square", "", "1", "" },
    { "Bonus for Each Unlock", "", "1", "" },
    { "Extra Time for Credit", "", "1", "" },
    { "Mouse Cursor Not Playing", "", "Mouse Cursor", "" },
    { "Players", "Players", "0", "" },
    { "Columns in Color Select", "Menu", "3", "" },
    { "Color Select Button Width", "Menu", "120", "" },
    { "Counting Audio", "Competitive", "First Cue", "" },
    { "Counting Audio Period", "Competitive", "0.1", "Sec" },
    { "Counting Audio Min Freq", "Competitive", "0.5", "%" },
    { "Counting Audio Max Freq", "Competitive", "1.5", "%" },
    { "Show Win Audio", "Competitive", "First Cue", "" },
    { "Fade Out Audio", "Competitive", "First Cue", "" },
    { "Time Before Count", "Competitive", "1", "Sec" },
    { "Time to Count", "Competitive", "4", "Sec" },
    { "Time Before Show Win", "Competitive", "2", "Sec" },
    { "Time to Show Win", "Competitive", "0.25", "Sec" },
    { "Time Before Fade Win in", "Competitive", "1", "Sec" },
    { "Time Before Fade Out", "Competitive", "5", "Sec" },
    { "Mini Logo", "", "First Frame", "" },
};

const SExpectedProperty kPlayerProperties[] = {
    { "Player Name", "", "", "" },
    { "Board Color", "", "255,255,255,128", "" },
    { "Outline Color", "", "255,255,255,196", "" },
    { "Mouse Cursor", "", "Mouse Cursor", "" },
};

void ExpectColor(const CPixelColor& color, int red, int green, int blue, int alpha)
{
    EXPECT_EQ(red, color.m_Red);
    EXPECT_EQ(green, color.m_Green);
    EXPECT_EQ(blue, color.m_Blue);
    EXPECT_EQ(alpha, color.m_Alpha);
}

// "Competitive Mode" as stored; "absent" when the store holds no value.
std::string StoredCompetitiveMode()
{
    char text[32] = "absent";
    ReadSettingString("./Config.INI", "Options", "Competitive Mode", text, sizeof(text));
    return text;
}

// The lists the rules choose from: cues, frames and sequences with a first entry of their own.
class FlocktapRulesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteCue("First Cue");
        WriteCue("Second Cue");
        StartGameLists();
        GetFramesList()->AddEntry(spritetest::MakeSolidFrame(2, 2, CPixelColor(0, 0, 0, 255)), "First Frame");
        m_Logo = int32_t(GetFramesList()->AddEntry(spritetest::MakeSolidFrame(2, 2, CPixelColor(9, 9, 9, 255)), "Logo"));
        ParticleTestSupport::AddSequence("!None");
        m_Cursor = ParticleTestSupport::AddSequence("Mouse Cursor");
        m_Red = ParticleTestSupport::AddSequence("Red Cursor");
    }

    int32_t m_Logo = -1;
    int32_t m_Cursor = -1;
    int32_t m_Red = -1;
};

} // namespace

// Both classes in the class list, version 1.0, every property in file order with its group,
// default and units; the two flags are no properties.
TEST_F(FlocktapRulesTest, PropertiesInFileOrderWithTheirDefaults)
{
    CClassInfo* rulesRecord = CFlocktapRules::SGetClassInfo();
    CClassInfo* playerRecord = CFlocktapPlayerInfo::SGetClassInfo();
    for (CClassInfo* record : { rulesRecord, playerRecord }) {
        SCOPED_TRACE(record->GetClassName());
        EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
        EXPECT_FALSE(record->IsAbstract());
    }
    // Version 1.0 with their own properties.
    EXPECT_EQ(CClassInfo::SComputeVersion(1.0f, 25, CObject::SGetClassInfo()), rulesRecord->GetVersion());
    EXPECT_EQ(CClassInfo::SComputeVersion(1.0f, 4, CObject::SGetClassInfo()), playerRecord->GetVersion());
    EXPECT_STREQ("CFlocktapRules", rulesRecord->GetClassName());
    EXPECT_STREQ("CFlocktapPlayerInfo", playerRecord->GetClassName());

    std::unique_ptr<CObject> object(ReadObjectText("CFlocktapRules\r\n{\r\n}\r\n"));
    CFlocktapRules* rules = CheckedCastOrNull<CFlocktapRules>(object.get());
    ASSERT_NE(nullptr, rules);
    ExpectProperties(rulesRecord, rules, kRulesProperties);
    EXPECT_EQ(m_Cursor, rules->GetMouseCursorNotPlaying());
    EXPECT_EQ(0, rules->m_MiniLogo);
    EXPECT_EQ(0u, rules->m_CompetitiveModeRead);
    EXPECT_EQ(1u, rules->m_CompetitiveMode);
    EXPECT_EQ(0.1f, rules->m_CountingAudioPeriod);
    EXPECT_EQ(0.25f, rules->m_TimeToShowWin);

    // The members lie in their own order, which is not the file's.
    ExpectMembersInOrder(rulesRecord,
                         { "Space Stealing", "Dont Allow Credit For Any Drops", "Credit for Tiles Falling Above",
                           "Credit for Tiles Falling Below", "Show Credit Markers", "Bonus for Last Square",
                           "Bonus for Each Unlock", "Extra Time for Credit", "Mouse Cursor Not Playing",
                           "Color Select Button Width", "Columns in Color Select", "Mini Logo", "Counting Audio",
                           "Counting Audio Period", "Counting Audio Min Freq", "Counting Audio Max Freq",
                           "Show Win Audio", "Fade Out Audio", "Time Before Count", "Time to Count",
                           "Time Before Show Win", "Time to Show Win", "Time Before Fade Win in",
                           "Time Before Fade Out", "Players" });
    ExpectMembersInOrder(playerRecord, { "Board Color", "Outline Color", "Player Name", "Mouse Cursor" });

    std::unique_ptr<CObject> player(ReadObjectText("CFlocktapPlayerInfo\r\n{\r\n}\r\n"));
    ASSERT_NE(nullptr, CheckedCastOrNull<CFlocktapPlayerInfo>(player.get()));
    ExpectProperties(playerRecord, player.get(), kPlayerProperties);

    // The object file holds the properties only.
    const std::string written = WriteObjectText(rules);
    EXPECT_EQ(std::string::npos, written.find("Competitive Mode")) << written;
    EXPECT_NE(std::string::npos, written.find("Space Stealing=No Space Stealing")) << written;
}

// The Space Stealing codes by name; "Time to Count" kept within 0.1 to 60 s, the other times and
// the unsigned numbers without bounds.
TEST_F(FlocktapRulesTest, SpaceStealingNamesAndTheLimits)
{
    CVirtualArray* codes = GetSpaceStealingList();
    ASSERT_EQ(3u, codes->GetCount());
    EXPECT_STREQ("No Space Stealing", codes->GetName(0));
    EXPECT_STREQ("Clear Space", codes->GetName(1));
    EXPECT_STREQ("Steal Space", codes->GetName(2));

    struct SCase
    {
        const char* m_Lines;
        const char* m_Property;
        const char* m_Expected;
    };
    const SCase cases[] = {
        { "Space Stealing=Steal Space\r\n", "Space Stealing", "Steal Space" },
        { "Time to Count=100\r\n", "Time to Count", "60" },
        { "Time to Count=0\r\n", "Time to Count", "0.1" },
        { "Time Before Fade Out=600\r\n", "Time Before Fade Out", "600" },
        { "Counting Audio Max Freq=-2\r\n", "Counting Audio Max Freq", "-2" },
        { "Bonus for Last Square=4000000000\r\n", "Bonus for Last Square", "4000000000" },
        { "Counting Audio=Second Cue\r\n", "Counting Audio", "Second Cue" },
        { "Mini Logo=Logo\r\n", "Mini Logo", "Logo" },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Lines);
        std::unique_ptr<CObject> object(ReadObjectText(std::string("CFlocktapRules\r\n{\r\n") + c.m_Lines + "}\r\n"));
        ASSERT_NE(nullptr, CheckedCastOrNull<CFlocktapRules>(object.get()));
        EXPECT_EQ(c.m_Expected, PropertyText(object.get(), c.m_Property));
    }
}

// The slots come from the object file in order; a slot without "Mouse Cursor" shows the sequence
// of that name; a slot at or beyond the count answers magenta, "{Unnamed}" and "Mouse Cursor".
TEST_F(FlocktapRulesTest, SlotsFromTheDataAndTheFallbacksBeyondThem)
{
    CFlocktapRules* rules = UseFlocktapRules(
        { { "Red", CPixelColor(220, 30, 30, 128), CPixelColor(250, 10, 10, 196), "Red Cursor" },
          { "Blue", CPixelColor(30, 60, 220, 100), CPixelColor(0, 0, 250, 255) } },
        "Mini Logo=Logo\r\n");
    EXPECT_EQ(rules, GetFlocktapRules());
    EXPECT_EQ(m_Logo, rules->m_MiniLogo);
    EXPECT_EQ(4.0f, rules->m_TimeToCount) << "a file without the line keeps the default";
    ASSERT_EQ(2u, rules->GetPlayerCount());
    EXPECT_STREQ("Red", rules->GetPlayerName(0).GetText());
    ExpectColor(rules->GetPlayerBoardColor(0), 220, 30, 30, 128);
    ExpectColor(rules->GetPlayerOutlineColor(0), 250, 10, 10, 196);
    EXPECT_EQ(GetSequenceList()->GetItem(uint32_t(m_Red)), rules->GetPlayerCursor(0));
    EXPECT_STREQ("Blue", rules->GetPlayerName(1).GetText());
    ExpectColor(rules->GetPlayerBoardColor(1), 30, 60, 220, 100);
    ExpectColor(rules->GetPlayerOutlineColor(1), 0, 0, 250, 255);
    EXPECT_EQ(GetSequenceList()->GetItem(uint32_t(m_Cursor)), rules->GetPlayerCursor(1));

    for (uint32_t slot : { 2u, 7u, 0xFFFFFFFFu }) {
        SCOPED_TRACE(slot);
        ExpectColor(rules->GetPlayerBoardColor(slot), 255, 0, 255, 255);
        ExpectColor(rules->GetPlayerOutlineColor(slot), 255, 0, 255, 255);
        EXPECT_STREQ("{Unnamed}", rules->GetPlayerName(slot).GetText());
        EXPECT_EQ(GetSequenceList()->GetItem(uint32_t(m_Cursor)), rules->GetPlayerCursor(slot));
    }
    // Every rules object shares the same fallbacks.
    std::unique_ptr<CObject> other(ReadObjectText("CFlocktapRules\r\n{\r\n}\r\n"));
    CFlocktapRules* empty = CheckedCastOrNull<CFlocktapRules>(other.get());
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->GetPlayerCount());
    EXPECT_EQ(&rules->GetPlayerBoardColor(7), &empty->GetPlayerOutlineColor(0));
    EXPECT_EQ(&rules->GetPlayerName(7), &empty->GetPlayerName(0));
}

// A cursor fallback without the sequence "Mouse Cursor" ends the program naming it.
TEST_F(FlocktapRulesTest, AFallbackCursorNeedsTheSequence)
{
    CFlocktapRules* rules = UseFlocktapRules({ { "Red", CPixelColor(1, 2, 3, 4), CPixelColor(5, 6, 7, 8), "Red Cursor" } });
    GetSequenceList()->RemoveAll();
    ParticleTestSupport::AddSequence("Arrow");
    EXPECT_FATAL_STDOUT(rules->GetPlayerCursor(3));
    EXPECT_NE(std::string::npos, ReadFatalReport().find("Mouse Cursor"));
}

// "Competitive Mode" absent: competitive, and nothing is written until the mode is set; setting
// it stores "0" or "1", answers the new mode whether or not the setting was read, and redraws the
// whole screen. A new object reads the stored mode again.
TEST_F(FlocktapRulesTest, TheGameModeIsKeptInTheSettings)
{
    PlayfieldTestSupport::InstallRecordingLinks();
    CFlocktapRules* rules = UseFlocktapRules();
    EXPECT_TRUE(rules->IsCompetitiveMode());
    EXPECT_EQ("absent", StoredCompetitiveMode());
    EXPECT_TRUE(rules->IsCompetitiveMode());
    EXPECT_EQ("absent", StoredCompetitiveMode());
    EXPECT_TRUE(PlayfieldTestSupport::Links().m_Calls.empty());

    rules->SetCompetitiveMode(false);
    EXPECT_EQ("0", StoredCompetitiveMode());
    EXPECT_FALSE(rules->IsCompetitiveMode());
    EXPECT_EQ((std::vector<std::string>{ "screen" }), PlayfieldTestSupport::Links().m_Calls);

    // A new object reads the stored "0".
    rules = UseFlocktapRules();
    EXPECT_EQ(0u, rules->m_CompetitiveModeRead);
    EXPECT_FALSE(rules->IsCompetitiveMode());
    rules->SetCompetitiveMode(true);
    EXPECT_EQ("1", StoredCompetitiveMode());
    EXPECT_TRUE(rules->IsCompetitiveMode());

    // Set before it was ever read: the set mode holds, not the stored one.
    rules = UseFlocktapRules();
    rules->SetCompetitiveMode(false);
    EXPECT_FALSE(rules->IsCompetitiveMode());
    EXPECT_EQ("0", StoredCompetitiveMode());
}

// A stored value other than "0" and "1" is said on standard error and read as competitive, the
// default: "7" or "1x" made the first digits the mode, "0x" or "abc" co-operative play.
TEST_F(FlocktapRulesTest, AStoredModeOtherThanZeroOrOneIsTheDefault)
{
    struct Case { const char* m_Stored; bool m_Competitive; bool m_Said; };
    const Case cases[] = {
        { "0", false, false }, { "1", true, false }, { " 0 ", false, false },
        { "7", true, true }, { "-1", true, true }, { "0x", true, true }, { "abc", true, true },
        { "99999999999", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.m_Stored + "\"");
        ASSERT_TRUE(WriteSettingString("./Config.INI", "Options", "Competitive Mode", c.m_Stored));
        CFlocktapRules* rules = UseFlocktapRules();
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.m_Competitive, rules->IsCompetitiveMode());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.m_Said, said.find("Competitive Mode") != std::string::npos) << said;
        EXPECT_EQ(std::string(c.m_Stored), StoredCompetitiveMode()) << "the store is left as it is";
    }
}

// A mode the settings cannot store is said on standard error and holds for the run.
TEST_F(FlocktapRulesTest, AModeTheSettingsCannotStoreHoldsForTheRun)
{
    CFlocktapRules* rules = UseFlocktapRules();
    rules->SetCompetitiveMode(true);
    ASSERT_EQ("1", StoredCompetitiveMode());
    // The disk is full: nothing can be written. What is said goes through a pipe, which the
    // size limit does not bind (gtest's capture writes a file).
    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    fflush(stderr);
    const int savedError = dup(2);
    dup2(ends[1], 2);
    {
        const CFullDisk full;
        rules->SetCompetitiveMode(false);
        fflush(stderr);
    }
    dup2(savedError, 2);
    close(savedError);
    close(ends[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof(buffer))) > 0;)
        message.append(buffer, size_t(got));
    close(ends[0]);
    EXPECT_NE(std::string::npos, message.find("\"Competitive Mode\" could not be stored")) << message;
    EXPECT_FALSE(rules->IsCompetitiveMode());
}

// The playfield asks the rules whether a game of several players is competitive.
TEST_F(FlocktapRulesTest, ThePlayfieldAsksTheRulesForTheMode)
{
    SetPlayfieldLinks(SPlayfieldLinks{});
    EXPECT_FALSE(PlayfieldLinks::IsCompetitiveMode());
    InstallFlocktapRulesLinks();
    CFlocktapRules* rules = UseFlocktapRules();
    EXPECT_TRUE(PlayfieldLinks::IsCompetitiveMode());
    rules->SetCompetitiveMode(false);
    EXPECT_FALSE(PlayfieldLinks::IsCompetitiveMode());
}

// The same object at every call while the list keeps it; an item of another class ends the
// program naming the item, the list and the class it must be.
TEST_F(FlocktapRulesTest, TheLookUpIsClassChecked)
{
    CFlocktapRules* rules = UseFlocktapRules({}, "Extra Time for Credit=5\r\n");
    EXPECT_EQ(rules, GetFlocktapRules());
    EXPECT_EQ(5u, GetFlocktapRules()->m_ExtraTimeForCredit);

    WriteGeneralObject("Flocktap Rules", "CHudPosition");
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    CNamedGeneralObjectBase::SForgetAll();
    EXPECT_FATAL_STDOUT(GetFlocktapRules());
    const std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"Flocktap Rules\"")) << report;
    EXPECT_NE(std::string::npos, report.find("needs an object of class \"CFlocktapRules\"")) << report;
}
