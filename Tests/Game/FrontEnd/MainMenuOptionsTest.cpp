// The tuning objects of the main menu ("Main Menu Options") and of the Zu Zode screen ("Zu Zode
// Options"): their property tables in file order with groups, defaults and units, and their
// class-checked look-up.
#include "Game/Board/BoardTestSupport.h"

#include "FatalReportTestSupport.h"
#include "Frame.h"
#include "FrameList.h"
#include "GeneralObjects.h"
#include "MainMenuOptions.h"
#include "MyFishOptions.h"
#include "NamedGeneralObject.h"
#include "ValueProperties.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace BoardTestSupport;

namespace {

// Each row gives a property's name, group, default text and unit. Rows with nullptr give no
// default text; the test checks two of them, the skin theme and the hover font, through their
// members instead. The texts count as they stand, spelling included, so a wording changed in the
// class must change here too.
const SExpectedProperty kMainMenuProperties[] = {
    { "JWindow Skin Theme", "", nullptr, "" },
    { "Frame Overlay", "", nullptr, "" },
    { "Player Welcome Frame Overlay", "", nullptr, "" },
    { "Click To Charge Player Pos", "", "185,0", "" },
    { "Click To Charge Player Size", "", "423,75", "" },
    { "Hover Info Pos", "", "600,250", "" },
    { "Hover Info Size", "", "180,80", "" },
    { "Hover Info Font", "", nullptr, "" },
    { "First Button Position", "", "0,0", "" },
    { "Space Between Buttons", "", "0", "Pixels" },
    { "Play Game", "", "Play Game", "" },
    { "Play Game Hover Text", "", "Let the fun begin", "" },
    { "Relaxed Play", "", "Relaxed Play", "" },
    { "Relaxed Play Hover Text", "", "A slower paced more of play with no time presure", "" },
    { "High Scores", "", "High Scores", "" },
    { "Change Player", "", "Change Player", "" },
    { "Change Player Hover Text", "", "Click to change the name of the player", "" },
    { "Flocktap", "", "Flocktap", "" },
    { "Flocktap Hover Text", "", "Multipler players join the fun on the same computer", "" },
    { "Zu Zode", "", "Zu Zode", "" },
    { "Zu Zode Hover Text", "", "View all the fish you have discovered so far", "" },
    { "Options", "", "Options", "" },
    { "Options Hover Text", "", "Sound and Display settings, downloads, scores, level editor...", "" },
    { "Exit", "", "Exit", "" },
    { "Exit Hover Text", "", "", "" },
    { "Stretch All Buttons To Widest Width", "", "0", "" },
    { "Window Y Position", "", "300", "" },
    { "Channel Logo Bottom Right Position", "", "790,579", "" },
    { "Channel Logo Max Size", "", "200,61", "" },
};

// The order is that of the file, not of the groups: ungrouped rows stand before, between and after
// the "Screen Saver" ones. The blank at the end of "Empty Information" belongs to the default.
// "Unknown Fish" has no default text here because its value is an index that depends on the frame
// list, which the test looks up itself.
const SExpectedProperty kMyFishProperties[] = {
    { "Empty Name", "", "Empty", "" },
    { "Empty Information", "", "Send the fish to a happy place and a slight change of the scenery ", "" },
    { "Hide Buttons Name", "", "Hide Buttons", "" },
    { "Hide Buttons Information", "", "It's like a screen saver only not", "" },
    { "Main Menu Name", "", "Main Menu", "" },
    { "Main Menu Information With Game In Progress", "",
      "Stop playing for now. Your progress will be saved and next time you will continue where you left off", "" },
    { "Main Menu Information No Game In Progress", "", "", "" },
    { "Saver Install JWindow Skin Theme", "Screen Saver", nullptr, "" },
    { "Saver Install Title", "Screen Saver", "Zu Zode Screensaver", "" },
    { "Saver Install Name", "Screen Saver", "Screensaver", "" },
    { "Saver Install Information", "Screen Saver",
      "Set your currently active screen saver to the Marlowind Zu Zode screen saver", "" },
    { "Saver Install Confirmation", "Screen Saver",
      "Do you want to set the Marlowind Zu Zode screen as your screen saver?", "" },
    { "Saver Install Successful", "Screen Saver", "Marlowind is now set as your current screen saver", "" },
    { "Saver Install Failure", "Screen Saver", "Attempt to set screen saver failed", "" },
    { "Saver Install Accept", "Screen Saver", "Yes Please", "" },
    { "Saver Install Cancel", "Screen Saver", "No Thanks", "" },
    { "Continue Name", "", "Continue", "" },
    { "Continue Information", "", "Play the next level", "" },
    { "JWindow Skin Theme", "", nullptr, "" },
    { "Hover Text Background", "", "0,0,0,255", "" },
    { "Hover Text Outline", "", "0,0,0,255", "" },
    { "Fish Button Hover", "Fish Buttons", nullptr, "" },
    { "Fish Button Active", "Fish Buttons", nullptr, "" },
    { "Fish Button Inactive", "Fish Buttons", nullptr, "" },
    { "Unknown Fish", "Fish Buttons", nullptr, "" },
    { "Fish Light On", "Fish Buttons", nullptr, "" },
    { "Fish Light Off", "Fish Buttons", nullptr, "" },
    { "Fish Unlocked", "Fish Buttons", nullptr, "" },
    { "Spawn X Offset", "Fish Buttons", "40", "" },
    { "Spawn Y Offset", "Fish Buttons", "40", "" },
    { "Dot X Offset", "Fish Buttons", "40", "" },
    { "Dot Y Spacing", "Fish Buttons", "10", "" },
    { "Disabled Color", "Fish Buttons", "0,0,0,255", "" },
    { "Flash New Fish for", "Fish Buttons", "2", "Seconds" },
    { "Flash New Fish after", "Fish Buttons", "3", "Second delay" },
};

// The table, and every text property translated.
template <size_t N>
void ExpectTranslatedProperties(CClassInfo* record, const CObject* object, const SExpectedProperty (&expected)[N])
{
    // The array comes in by reference, so its length N is still known here and no separate count
    // has to be kept in step with the tables.
    ExpectProperties(record, object, expected);
    for (const SExpectedProperty& property : expected) {
        SCOPED_TRACE(property.m_Name);
        // The cast gives null for a property of another kind, such as "First Button Position", and
        // the row is then skipped. A name that is not found would be skipped as well, so this loop
        // does not prove that a row exists; that is left to the table comparison above.
        if (CJStringProperty* text = dynamic_cast<CJStringProperty*>(record->FindProperty(property.m_Name))) {
            EXPECT_TRUE(text->IsLocalized());
        }
    }
}

// Keeps no pointer to the frame: callers pass the result straight on to AddEntry of the frame
// list. The picture is never filled, as only the entry's name and index matter to these tests.
CFrame* SmallFrame()
{
    CFrame* frame = new (__FILE__, __LINE__) CFrame;
    frame->Create(4, 4, 32);
    return frame;
}

} // namespace

TEST(MainMenuOptions, PropertiesInFileOrderWithTheirDefaults)
{
    CClassInfo* record = CMainMenuOptions::SGetClassInfo();
    EXPECT_STREQ("CMainMenuOptions", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    // Empty braces set no property, so what is read back are the defaults. The unique_ptr owns the
    // object; the cast pointer below only borrows it.
    std::unique_ptr<CObject> object(ReadObjectText("CMainMenuOptions\r\n{\r\n}\r\n"));
    CMainMenuOptions* options = CheckedCastOrNull<CMainMenuOptions>(object.get());
    ASSERT_NE(nullptr, options);
    ExpectTranslatedProperties(record, options, kMainMenuProperties);
    EXPECT_EQ(0, options->m_SkinTheme);
    EXPECT_EQ(0, options->m_HoverInfoFont);
    EXPECT_EQ(nullptr, options->GetChannelLogo()) << "the logo is made at the first overlay draw";

    // Negative numbers are kept: neither integer has limits.
    std::unique_ptr<CObject> tuned(ReadObjectText(
        "CMainMenuOptions\r\n{\r\nSpace Between Buttons=-4\r\nWindow Y Position=-20\r\nExit=Leave\r\n}\r\n"));
    // Three properties are set in the text. The negative values must come back as -4 and -20,
    // neither clamped to 0 nor replaced by the defaults 0 and 300.
    CMainMenuOptions* read = CheckedCastOrNull<CMainMenuOptions>(tuned.get());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(-4, read->m_SpaceBetweenButtons);
    EXPECT_EQ(-20, read->m_WindowYPosition);
    EXPECT_STREQ("Leave", read->m_Exit.GetTranslated().GetText());
}

// "Unknown Fish" defaults to the frame of that name, wherever it stands in the frame list.
TEST(MyFishOptions, PropertiesInFileOrderWithTheirDefaults)
{
    StartGameLists();
    CFrameList* frames = GetFramesList();
    // "Another" goes in first so that "Unknown Fish" cannot land at index 0. That is the value an
    // unset frame property such as m_FishButtonHover has, and a default that was never looked up
    // would otherwise pass.
    frames->AddEntry(SmallFrame(), "Another");
    frames->AddEntry(SmallFrame(), "Unknown Fish");
    const int32_t unknown = frames->FindIndex("Unknown Fish", -1);
    // Rejects both -1, the fallback passed to FindIndex, and 0, which would make the later
    // comparison prove nothing.
    ASSERT_GT(unknown, 0);

    CClassInfo* record = CMyFishOptions::SGetClassInfo();
    EXPECT_STREQ("CMyFishOptions", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    std::unique_ptr<CObject> object(ReadObjectText("CMyFishOptions\r\n{\r\n}\r\n"));
    CMyFishOptions* options = CheckedCastOrNull<CMyFishOptions>(object.get());
    ASSERT_NE(nullptr, options);
    ExpectTranslatedProperties(record, options, kMyFishProperties);
    EXPECT_EQ(unknown, options->m_UnknownFish);
    EXPECT_EQ(0, options->m_FishButtonHover);
    EXPECT_EQ(2.0f, options->m_FlashNewFishFor);
    // The alpha is the last of the four numbers in "0,0,0,255".
    EXPECT_EQ(255, options->m_HoverTextOutline.m_Alpha);
}

// Each getter finds its object by name and ends the program, naming the item, the list and the
// class it needs, when the item is of another class.
TEST(MainMenuOptions, GettersAreClassChecked)
{
    struct SCase
    {
        const char* m_Name;
        const char* m_Class;
        // A plain function pointer is enough because the lambdas capture nothing; they drop the
        // pointer the getter returns.
        void        (*m_Get)();
    };
    const SCase cases[] = {
        { "Main Menu Options", "CMainMenuOptions", [] { GetMainMenuOptions(); } },
        { "Zu Zode Options", "CMyFishOptions", [] { GetMyFishOptions(); } },
    };
    StartGameLists();
    GetFramesList()->AddEntry(SmallFrame(), "Unknown Fish");
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Name);
        // Both objects are written anew on each pass, since the pass before left one of them as a
        // CHudPosition. Without this, the second pass would fail at the check for 310.
        WriteGeneralObject("Main Menu Options", "CMainMenuOptions", "Window Y Position=310\r\n");
        WriteGeneralObject("Zu Zode Options", "CMyFishOptions", "Spawn X Offset=12\r\n");
        GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
        // Setting the folder again makes the list take up the rewritten files, and forgetting the
        // remembered look-ups keeps the getters from answering with an object of the previous
        // round.
        CNamedGeneralObjectBase::SForgetAll();
        // 310 and 12 differ from the defaults 300 and 40, so a match shows that the written files
        // were read.
        EXPECT_EQ(310, GetMainMenuOptions()->m_WindowYPosition);
        EXPECT_EQ(12, GetMyFishOptions()->m_SpawnXOffset);

        // The same name now holds an object of another class, so the look-up by name succeeds and
        // only the class check can fail.
        WriteGeneralObject(test.m_Name, "CHudPosition");
        GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
        CNamedGeneralObjectBase::SForgetAll();
        EXPECT_FATAL_STDOUT(test.m_Get());
        const std::string report = ReadFatalReport();
        EXPECT_NE(std::string::npos, report.find(std::string("\"") + test.m_Name + "\"")) << report;
        // In the second pass this looks for: needs an object of class "CMyFishOptions". The quotes
        // are part of the search, so a longer class name that merely begins alike does not match.
        EXPECT_NE(std::string::npos, report.find(std::string("needs an object of class \"") + test.m_Class + "\""))
            << report;
    }
}
