// The board transitions' tuning object (its property table, member order and look-up) and the
// channel settings ("Data2.dat", section "Channel").
#include "Game/Board/BoardTestSupport.h"

#include "BoardTransitionOptions.h"
#include "FatalReportTestSupport.h"
#include "FileSystem.h"
#include "HalUnix.h"
#include "OptionsFile.h"
#include "Shell/GameBaseTestSupport.h"
#include "ValueProperties.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

using namespace BoardTestSupport;

namespace {

// One row of the expected property table. Every field is text, the default included, so that a row
// can be compared directly with what the property's descriptor and PropertyText give back.
struct CExpectedProperty
{
    const char*     m_Name;
    const char*     m_Group;
    // The value as PropertyText writes it, hence "2" and not "2.0" for a time of two seconds.
    const char*     m_Default;
    // Compared with the descriptor's GetSecondText; an empty text stands for a property without a
    // unit.
    const char*     m_Units;
};

// The order of the rows matters, because their names are compared as one list with the class's own
// properties. The spellings, odd ones included, are the expected keys and texts, so correcting one
// here makes the test fail. The members are laid out in another order, which has its own test
// below.
const CExpectedProperty kProperties[] = {
    { "Fade In Tile", "", "0.5", "Secons" },
    { "Spread To Neighbor Threshold", "", "0.2", "fraction" },
    { "Spread To Diagonal Neighbor Threshold", "", "0.3", "fraction" },
    { "Delay After Last Move", "", "2", "Seconds" },
    { "Fade In Level Complete Stats for", "", "0.5", "Secons" },
    { "Delay Between Complete And Sats", "", "2", "Secons" },
    { "Delay Before Bonus Starts Couting", "", "1", "Secons" },
    { "Count Bonus Seconds Per Second", "", "200", "" },
    { "Delay Before Bonus Added To Score", "", "1", "Secons" },
    { "Show Final Stats for", "", "2", "Secons" },
    { "Time Warning Title", "Time Warning", "One Minute Warning!", "" },
    { "Time Warning Message", "Time Warning",
      "If you run out of time, you lose an extra life!  You have %d[NumLives] extra lives left.", "" },
    { "Time Warning 1 Life Message", "Time Warning",
      "If you run out of time, you lose an extra life!.  You have one extra life left.", "" },
    { "Extend Time Button", "Time Warning", "Extend Time", "" },
    { "Extend Time Info", "Time Warning", "Exchange one extra life for an extra %d[ExtraMinutes] minues.", "" },
    { "Continue Button", "Time Warning", "Risk It", "" },
    { "Continue Info", "Time Warning",
      "Continue without buying extra time.  If you run out of time, you will have to start the level over.", "" },
    { "Skip Button", "Time Warning", "Skip Level", "" },
    { "Skip Info", "Time Warning",
      "Give up on this level and try the next one.  This option will use one extra life.", "" },
};

// A file of the resource folder, removed again when the test ends.
class CResourceFile
{
public:
    // Writes the file at once, so the object must exist before the code under test first looks for
    // the file. The folder check is an EXPECT because the fatal ASSERT macros return from the
    // function and cannot be used in a constructor.
    CResourceFile(const std::string& name, const std::string& text)
    {
        char folder[PATH_MAX];
        EXPECT_TRUE(GetResourceFolder(folder, sizeof(folder)));
        m_Path = std::string(folder) + "/" + name;
        WriteTextFile(m_Path, text);
    }
    // The result of unlink is ignored. When two objects name the same file, the later one is
    // destroyed first and removes it, and the earlier one then finds nothing to remove.
    ~CResourceFile()                        { unlink(m_Path.c_str()); }

    // Kept so that the destructor removes exactly the path that was written.
    std::string m_Path;
};

} // namespace

// Nineteen properties in the file's order, with their groups, defaults and units as spelled; the
// texts are localisable, the times have no limits.
TEST(BoardTransitionOptions, PropertiesInFileOrderWithTheirDefaults)
{
    CClassInfo* record = CBoardTransitionOptions::SGetClassInfo();
    EXPECT_STREQ("CBoardTransitionOptions", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    std::vector<std::string> names;
    for (const CExpectedProperty& property : kProperties)
        names.push_back(property.m_Name);
    // Comparing whole lists catches a missing, added or moved property at once. A mismatch stops
    // the test here.
    ASSERT_EQ(names, OwnPropertyNames(record));

    // The body is empty, so every value read back below is a default. The unique_ptr owns the
    // object; the cast pointer only borrows it.
    std::unique_ptr<CObject> object(ReadObjectText("CBoardTransitionOptions\r\n{\r\n}\r\n"));
    CBoardTransitionOptions* options = CheckedCastOrNull<CBoardTransitionOptions>(object.get());
    ASSERT_NE(nullptr, options);
    for (const CExpectedProperty& property : kProperties) {
        SCOPED_TRACE(property.m_Name);
        CProperty* descriptor = record->FindProperty(property.m_Name);
        // Fatal, since the next lines dereference the descriptor.
        ASSERT_NE(nullptr, descriptor);
        EXPECT_STREQ(property.m_Group, descriptor->GetGroupName().GetText());
        EXPECT_STREQ(property.m_Units, descriptor->GetSecondText());
        EXPECT_EQ(property.m_Default, PropertyText(options, property.m_Name));
        // The cast yields null for properties that are not texts, such as the times, so only the
        // text properties have to be localisable.
        CJStringProperty* text = dynamic_cast<CJStringProperty*>(descriptor);
        if (text) {
            EXPECT_TRUE(text->IsLocalized());
        }
    }
    // Exact comparison is fine for these floats: 0.5 and 200 have exact binary forms, and so does
    // the 1e9 further down, being 5^9 (1953125, which fits in 24 bits) times 2^9.
    EXPECT_EQ(0.5f, options->m_FadeInTile);
    EXPECT_EQ(200.0f, options->m_CountBonusSecondsPerSecond);
    EXPECT_STREQ("Risk It", options->m_ContinueButton.GetTranslated().GetText());

    // No limits: a negative time and a huge rate are kept as written.
    std::unique_ptr<CObject> tuned(ReadObjectText(
        "CBoardTransitionOptions\r\n{\r\nFade In Tile=-3\r\nCount Bonus Seconds Per Second=1e+09\r\n"
        "Skip Button=Pass\r\n}\r\n"));
    CBoardTransitionOptions* read = CheckedCastOrNull<CBoardTransitionOptions>(tuned.get());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(-3.0f, read->m_FadeInTile);
    EXPECT_EQ(1e9f, read->m_CountBonusSecondsPerSecond);
    // A text read from the file shows up both as the English text and as the translated one.
    EXPECT_STREQ("Pass", read->m_SkipButton.GetEnglish().GetText());
    EXPECT_STREQ("Pass", read->m_SkipButton.GetTranslated().GetText());
}

TEST(BoardTransitionOptions, MembersInDeclaredOrder)
{
    // Differs from the property order: "Delay After Last Move" comes first here but is fourth in
    // the table above.
    ExpectMembersInOrder(CBoardTransitionOptions::SGetClassInfo(), {
        "Delay After Last Move", "Fade In Tile", "Spread To Neighbor Threshold",
        "Spread To Diagonal Neighbor Threshold", "Fade In Level Complete Stats for", "Delay Between Complete And Sats",
        "Delay Before Bonus Starts Couting", "Count Bonus Seconds Per Second", "Delay Before Bonus Added To Score",
        "Show Final Stats for", "Time Warning Title", "Time Warning Message", "Time Warning 1 Life Message",
        "Extend Time Button", "Extend Time Info", "Continue Button", "Continue Info", "Skip Button", "Skip Info",
    });
}

// Found by name once, fetched by the kept index at every call; a missing name or another class
// ends the program naming the item.
TEST(BoardTransitionOptions, FoundByNameAndClassChecked)
{
    // 3.5 differs from the default of 2, so the checks below pass only if the value came from this
    // object's text.
    WriteGeneralObject("Board Transition Options", "CBoardTransitionOptions", "Delay After Last Move=3.5\r\n");
    StartGameLists();
    CBoardTransitionOptions* options = GetBoardTransitionOptions();
    ASSERT_NE(nullptr, options);
    EXPECT_EQ(3.5f, options->m_DelayAfterLastMove);
    // Drops the loaded object while the list keeps its entry, so the next call has to load it
    // again. The earlier pointer must not be used after this line.
    GetGeneralObjectArray()->FreeItemObject(0);
    CBoardTransitionOptions* again = GetBoardTransitionOptions();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(3.5f, again->m_DelayAfterLastMove);

    // Same name, other class: the look-up by name succeeds and the class check has to fail. The
    // folder is set again so that the list takes up the rewritten object.
    WriteGeneralObject("Board Transition Options", "CHudPosition");
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    EXPECT_FATAL_STDOUT(GetBoardTransitionOptions());
    const std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"Board Transition Options\"")) << report;
    EXPECT_NE(std::string::npos, report.find("needs an object of class \"CBoardTransitionOptions\"")) << report;
}

TEST(BoardTransitionOptions, MissingObjectEndsTheProgram)
{
    // The class is right and only the name differs, which shows that the object is looked up by
    // name and not by class.
    WriteGeneralObject("Other", "CBoardTransitionOptions");
    StartGameLists();
    EXPECT_FATAL_STDOUT(GetBoardTransitionOptions());
    const std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"Board Transition Options\"")) << report;
}

// ---- the channel settings ----------------------------------------------------------------------

// The first call imports "Data2.dat" from the resource folder; readers keep their default for a
// key the section lacks, and the object is the same at every call. In a child that forgets what
// its parent made: the object is made once per process.
TEST(ChannelSettings, ImportedOnceAndReadersKeepTheirDefaults)
{
    GameBaseTestSupport::InChild([] {
        // Has to come before the first GetChannelSettings in this child; otherwise settings made
        // earlier would be returned and the file below would not be read.
        ForgetChannelSettings();
        CResourceFile file("Data2.dat", "[Channel]\nAdditional Levels URL=https://example.org/more\n"
                                        "Version Number Suffix=sea\n[Other]\nFlocktap Troubleshoot=elsewhere\n");
        COptionsFile* settings = GetChannelSettings();
        ASSERT_NE(nullptr, settings);
        EXPECT_STREQ("Data2.dat", settings->GetFile());
        EXPECT_STREQ("Channel", settings->GetSection());
        // Compares the pointers, not the contents.
        EXPECT_EQ(settings, GetChannelSettings());

        CJString url("default");
        settings->ReadString("Additional Levels URL", url);
        EXPECT_STREQ("https://example.org/more", url.GetText());
        CJString suffix;
        settings->ReadString("Version Number Suffix", suffix);
        EXPECT_STREQ("sea", suffix.GetText());
        // Another section's key is not the channel's.
        CJString trouble("See the manual.");
        // The key does exist in the file, but under [Other], so the default has to survive.
        settings->ReadString("Flocktap Troubleshoot", trouble);
        EXPECT_STREQ("See the manual.", trouble.GetText());
        CJString name("Download Levels");
        // This key is in neither section of the file.
        settings->ReadString("Additional Levels Button Name", name);
        EXPECT_STREQ("Download Levels", name.GetText());

        // Made once: a file that changes later is not imported again.
        CResourceFile changed("Data2.dat", "[Channel]\nAdditional Levels Button Name=More\n");
        // The rewritten file now has this key, so "More" would appear here if it were imported a
        // second time.
        GetChannelSettings()->ReadString("Additional Levels Button Name", name);
        EXPECT_STREQ("Download Levels", name.GetText());
    });
}

TEST(ChannelSettings, MissingFileLeavesEveryDefault)
{
    // No CResourceFile is made in this child, so the import finds no file, yet the settings object
    // must still be there.
    GameBaseTestSupport::InChild([] {
        ForgetChannelSettings();
        COptionsFile* settings = GetChannelSettings();
        ASSERT_NE(nullptr, settings);
        for (const char* key : { "Level Editor Documentation URL", "Flocktap Troubleshoot",
                                 "Additional Levels Button Name", "Additional Levels Button Tool Tip",
                                 "Additional Levels URL", "Version Number Suffix" }) {
            // A fresh value for each key, so that one overwritten default cannot spoil the checks
            // of the keys after it.
            CJString value("kept");
            settings->ReadString(key, value);
            EXPECT_STREQ("kept", value.GetText()) << key;
        }
    });
}
