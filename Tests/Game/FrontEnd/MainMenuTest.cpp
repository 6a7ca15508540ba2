// The main menu: its build (buttons, placements, help texts, shortcut letters), the Play Game and
// Relaxed Play paths into play, the Flocktap explanation without mice, the change-player area,
// the version text and the channel logo, and the cross-fading hover text.
#include "FullDisk.h"
#include "MenuTestSupport.h"
#include "StatsTestSupport.h"

#include "BoardSetMenu.h"
#include "BoardTransitionOptions.h"
#include "FadingTextControl.h"
#include "FileFlags.h"
#include "OptionsFile.h"
#include "Flocktap.h"
#include "GameStats.h"
#include "HalUnix.h"
#include "JEdit.h"
#include "JFrameWindow.h"
#include "GeneralObjects.h"
#include "JPEGFileIO.h"
#include "LevelSelectMenu.h"
#include "MainMenu.h"
#include "MainMenuOptions.h"
#include "NamedGeneralObject.h"
#include "OptionsMenu.h"
#include "PlayerMenus.h"
#include "PlayerStats.h"
#include "Shell/GameBaseTestSupport.h"
#include "Stats.h"
#include "VersionText.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>

using namespace MenuTestSupport;

namespace {

std::string RectText(const CRect& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

// The bytes R, G, B, A of a pixel of a 32-bit frame.
const uint8_t* PixelBytes(CFrame& frame, int x, int y)
{
    return frame.GetPixels() + (size_t(y) * size_t(frame.GetStride()) + size_t(x)) * 4;
}

// A file of the resource folder, removed again when the test ends.
class CResourceFile
{
public:
    explicit CResourceFile(const std::string& name)
    {
        char folder[PATH_MAX];
        EXPECT_TRUE(GetResourceFolder(folder, sizeof(folder)));
        m_Path = std::string(folder) + "/" + name;
    }
    ~CResourceFile()                        { unlink(m_Path.c_str()); }

    std::string m_Path;
};

class MainMenuTest : public MenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        BoardTestSupport::WriteGeneralObject("Main Menu Options", "CMainMenuOptions");
        BoardTestSupport::WriteGeneralObject("Zu Zode Options", "CMyFishOptions",
                                             "Hover Text Background=10,20,30,200\r\n");
        // A third level set; the test of many sets adds a fourth.
        WriteBoardsSet("Resources/Deep.QZT", 2);
        if (m_FourSets)
            WriteBoardsSet("Resources/Shallow.QZT", 2);
    }

    void SetUp() override
    {
        MenuTest::SetUp();
        AddUnknownFishAndRereadObjects();
        ForgetChannelLogo();
        SetMiceForTests(&m_NoMice);
    }

    void TearDown() override
    {
        SetMiceForTests(nullptr);
        MenuTest::TearDown();
        EXPECT_EQ(nullptr, g_MainMenu) << "deleting the root deleted the menu, which let go of the global";
    }

    // A new main menu on the root, as the game opens it.
    CMainMenu* OpenMenu()
    {
        CMainMenu* menu = CreateMainMenu();
        m_Root->AddChildInFront(menu, ePlaceNone);
        return menu;
    }

    template <class T>
    T* Front()
    {
        return dynamic_cast<T*>(m_Root->GetFirstChild());
    }

    bool        m_FourSets = false;
    CCountedMice m_NoMice;
};

class MainMenuFourSetsTest : public MainMenuTest
{
protected:
    void SetUp() override
    {
        m_FourSets = true;
        MainMenuTest::SetUp();
    }
};

// Four sets and, among the per-user ones, a level set the reader refuses.
class MainMenuDamagedSetTest : public MainMenuFourSetsTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        MainMenuFourSetsTest::WriteFilesBeforeStart();
        mkdir("Levels", 0700);
        WriteBoardsSet("Levels/Alpha.QZT", 2);
        BoardTestSupport::WriteTextFile("Levels/Broken.QZT", "CNoSuchSet\r\n{\r\n}\r\n");
    }
};

// The damaged set as one that was good once: "Boardsets.dat" keeps its summary, so the chooser
// lists it without reading its file.
class MainMenuSummarisedDamagedSetTest : public MainMenuDamagedSetTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        MainMenuDamagedSetTest::WriteFilesBeforeStart();
        BoardTestSupport::WriteTextFile("Boardsets.dat",
                                        "CBoardSetInfoCache\r\n{\r\nBoard Sets=Array\r\n{\r\nItem Count=2\r\n"
                                        "Board Set=CBoardSetInfoCacheItem\r\n{\r\nFile Name=Broken\r\n"
                                        "Display Name=Broken\r\nTotal Boards In Set=2\r\n}\r\n"
                                        "Board Set=CBoardSetInfoCacheItem\r\n{\r\nFile Name=Alpha\r\n"
                                        "Display Name=Alpha\r\nTotal Boards In Set=2\r\n}\r\n}\r\n}\r\n");
    }
};

// Fewer than four sets, among them a set of the player's own that was good once (its summary is
// kept in "Boardsets.dat") and is damaged now: Play Game goes straight into play.
class MainMenuSummarisedDamagedOwnSetTest : public MainMenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        WriteMenuOptions();
        mkdir("Levels", 0700);
        BoardTestSupport::WriteTextFile("Levels/Broken.QZT", "CNoSuchSet\r\n{\r\n}\r\n");
        BoardTestSupport::WriteTextFile("Boardsets.dat",
                                        "CBoardSetInfoCache\r\n{\r\nBoard Sets=Array\r\n{\r\nItem Count=1\r\n"
                                        "Board Set=CBoardSetInfoCacheItem\r\n{\r\nFile Name=Broken\r\n"
                                        "Display Name=Broken\r\nTotal Boards In Set=2\r\n}\r\n}\r\n}\r\n");
    }
};

// A file where the folder of the player's own level sets should be.
class MainMenuLevelsFolderUnreadableTest : public MainMenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        MainMenuTest::WriteFilesBeforeStart();
        BoardTestSupport::WriteTextFile("Levels", "the user's own");
    }
};

// Player records that cannot be read: a stray brace in "Stats.dat".
const char kDamagedStats[] = "CStats\r\n{\r\n\tCurrent Player=0\r\n\t{\r\n}\r\n";

class MainMenuDamagedStatsTest : public MainMenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        MainMenuTest::WriteFilesBeforeStart();
        DiscardStats();
        StatsTestSupport::WriteBytes("Stats.dat", kDamagedStats);
    }
};

// "Stats.dat" a folder that cannot be set aside (every name it would take is taken); the saves
// fail, as they do where its folder cannot be written.
class MainMenuStatsNotSetAsideTest : public MainMenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        MainMenuTest::WriteFilesBeforeStart();
        DiscardStats();
        remove("Stats.dat");
        ASSERT_EQ(0, mkdir("Stats.dat", 0700));
        StatsTestSupport::WriteBytes("Stats.dat/inside", "the player's own");
        StatsTestSupport::WriteBytes("Stats.dat.damaged", "x");
        for (int n = 1; n < 1000; ++n)
            StatsTestSupport::WriteBytes(("Stats.dat.damaged." + std::to_string(n)).c_str(), "x");
    }
    void TearDown() override
    {
        remove("Stats.dat/inside");
        rmdir("Stats.dat");
        remove("Stats.dat.damaged");
        for (int n = 1; n < 1000; ++n)
            remove(("Stats.dat.damaged." + std::to_string(n)).c_str());
        MainMenuTest::TearDown();
    }
};

} // namespace

// The six buttons in order in the panel with their texts, help texts (all for the status window)
// and shortcut letters; the panel centred with its top at 300 and the player's name as caption;
// the invisible area and the hover box where the options put them.
TEST_F(MainMenuTest, BuildPlacesTheButtonsTheAreaAndTheHoverBox)
{
    CMainMenu* menu = OpenMenu();
    EXPECT_EQ(menu, g_MainMenu);
    EXPECT_EQ("0,0,800,600", RectText(menu->GetRect()));

    struct SButton
    {
        CJButton*   m_pButton;
        const char* m_Text;
        const char* m_Help;
        int         m_Underline;    // -1: no shortcut letter
    };
    const SButton buttons[] = {
        { menu->GetPlayButton(), "Play Game", "Let the fun begin", 0 },
        { menu->GetRelaxedPlayButton(), "Relaxed Play", "A slower paced more of play with no time presure", 0 },
        { menu->GetFlocktapButton(), "-   Flocktap", "Multipler players join the fun on the same computer", -1 },
        // No F in "Zu Zode": the toolkit shows the letter after the text.
        { menu->GetZuZodeButton(), "Zu Zode (F)", "View all the fish you have discovered so far", 9 },
        { menu->GetOptionsButton(), "Options", "Sound and Display settings, downloads, scores, level editor...", 0 },
        { menu->GetExitButton(), "Exit", "", 1 },
    };
    CJFrameWindow* panel = menu->GetPanel();
    CJWindow* child = panel->GetFirstChild();
    std::string order;
    for (CJWindow* w = child; w; w = w->GetNextSibling())
        order += (order.empty() ? "" : "|") + std::string(w->GetTextCString());
    EXPECT_EQ("Play Game|Relaxed Play|-   Flocktap|Zu Zode (F)|Options|Exit", order);
    for (const SButton& entry : buttons) {
        SCOPED_TRACE(entry.m_Text);
        ASSERT_NE(nullptr, entry.m_pButton);
        EXPECT_EQ(panel, entry.m_pButton->GetParent());
        EXPECT_STREQ(entry.m_Text, entry.m_pButton->GetTextCString());
        EXPECT_STREQ(entry.m_Help, entry.m_pButton->GetToolTip().GetText());
        EXPECT_EQ(0, entry.m_pButton->GetToolTipMode()) << "help texts go to the status window";
        if (entry.m_Underline >= 0) {
            EXPECT_EQ(entry.m_Underline, entry.m_pButton->GetUnderlineStart());
        }
    }
    EXPECT_NE(nullptr, menu->GetFlocktapButton()->GetFirstChild()) << "the mini logo sits in the button";

    // Relaxed Play directly under Play Game (a gap of 0 units); the others a unit apart.
    const CRect& play = menu->GetPlayButton()->GetRect();
    const CRect& relaxed = menu->GetRelaxedPlayButton()->GetRect();
    EXPECT_EQ(play.left, relaxed.left);
    const int unit = panel->GetUnit();
    EXPECT_EQ(menu->GetZuZodeButton()->GetRect().top, menu->GetFlocktapButton()->GetRect().bottom + unit);
    EXPECT_LT(relaxed.top - play.bottom, menu->GetZuZodeButton()->GetRect().top -
                                             menu->GetFlocktapButton()->GetRect().bottom + 1);

    EXPECT_EQ(300, panel->GetRect().top);
    EXPECT_LE(std::abs(panel->GetRect().left + panel->GetRect().right - 800), 1) << "centred in the 800-pixel menu";
    EXPECT_STREQ("Ann", panel->GetTextCString());

    CInvisableButton* area = menu->GetChangePlayerArea();
    ASSERT_NE(nullptr, area);
    EXPECT_EQ("185,0,608,75", RectText(area->GetRect()));
    EXPECT_STREQ("Click to change the name of the player", area->GetToolTip().GetText());
    EXPECT_FALSE(area->IsTabStop());

    CFadingTextControl* hover = menu->GetHoverInfo();
    ASSERT_NE(nullptr, hover);
    EXPECT_EQ("600,250,780,330", RectText(hover->GetRect()));
    EXPECT_EQ(180, hover->GetWrapWidth());

    // The caption follows a change of player at the next update.
    GetStats().AddPlayer(StatsTestSupport::NewPlayer("Ben"));
    for (uint32_t i = 0; i < GetStats().GetPlayerCount(); ++i)
        if (std::string(GetStats().GetPlayer(i)->m_Name.GetText()) == "Ben")
            GetStats().SetCurrentPlayer(i);
    menu->Update(0.01f);
    EXPECT_STREQ("Ben", panel->GetTextCString());

    CloseMainMenu();
    EXPECT_EQ(nullptr, g_MainMenu);
    EXPECT_EQ("", RootWindows());
    CloseMainMenu();    // none open: nothing happens
}

// One profile, three sets, nothing completed, no suspended game: Play Game closes the menu,
// resets the current game and starts level index 0 in timed play; Relaxed Play the same with the
// timer off.
TEST_F(MainMenuTest, AFirstTimePlayerGoesStraightIntoTheFirstLevel)
{
    for (bool timed : { true, false }) {
        SCOPED_TRACE(timed ? "Play Game" : "Relaxed Play");
        m_Playfield->SetTimedPlay(!timed);
        GetStats().GetCurrentGame()->m_StartingBoardNumber = 7;
        CMainMenu* menu = OpenMenu();
        (timed ? menu->GetPlayButton() : menu->GetRelaxedPlayButton())->Click();
        EXPECT_EQ(nullptr, g_MainMenu);
        EXPECT_EQ("", RootWindows());
        EXPECT_EQ(timed, m_Playfield->IsTimedPlay());
        EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
        EXPECT_EQ(0u, m_Playfield->GetLevel());
        EXPECT_EQ(0u, GetStats().GetCurrentGame()->m_StartingBoardNumber);
    }
}

// A level completed or a suspended game: the level menu; four sets: the level-set menu.
TEST_F(MainMenuTest, APlayerWithProgressChoosesTheLevel)
{
    GetStats().GetCurrentBoardSetStats()->m_HighestBoardCompleted = 1;
    CMainMenu* menu = OpenMenu();
    menu->GetPlayButton()->Click();
    CLevelSelectMenu* levels = Front<CLevelSelectMenu>();
    ASSERT_NE(nullptr, levels);
    EXPECT_EQ(menu, levels->GetBackMenu());
    EXPECT_EQ(menu, g_MainMenu) << "the main menu stays alive behind the sub-menu";
    EXPECT_TRUE(m_Playfield->IsTimedPlay());
}

TEST_F(MainMenuFourSetsTest, WithFourSetsPlayOffersTheLevelSetsFirst)
{
    CMainMenu* menu = OpenMenu();
    menu->GetRelaxedPlayButton()->Click();
    CSelectBoardSetMenu* sets = Front<CSelectBoardSetMenu>();
    ASSERT_NE(nullptr, sets);
    EXPECT_EQ(menu, sets->GetBackMenu());
    EXPECT_FALSE(m_Playfield->IsTimedPlay());
}

// No profile: the name menu with Cancel; Ok with "Ann" runs Relaxed Play again, still relaxed.
TEST_F(MainMenuTest, WithoutAProfilePlayAsksForANameAndThenPlays)
{
    GetStats().RemovePlayer(0);
    CMainMenu* menu = OpenMenu();
    EXPECT_STREQ("-", menu->GetPanel()->GetTextCString());
    menu->GetRelaxedPlayButton()->Click();
    CNewPlayerMenu* name = Front<CNewPlayerMenu>();
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(-1, name->GetPlayerIndex());
    EXPECT_NE(nullptr, name->GetCancelButton());
    m_Playfield->SetTimedPlay(1);   // whatever happened meanwhile, the command brings its own flag
    name->GetEdit()->TypeText(CJString("Ann"));
    name->GetOkButton()->Click();
    EXPECT_EQ(nullptr, g_MainMenu);
    EXPECT_EQ("", RootWindows());
    EXPECT_FALSE(m_Playfield->IsTimedPlay());
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    EXPECT_EQ("Ann", StatsTestSupport::PlayerNames(GetStats()));
}

// Without a mouse of its own for each player, Flocktap explains itself and changes nothing else.
TEST_F(MainMenuTest, FlocktapWithoutMiceExplainsItself)
{
    // The channel settings are made once per process: in a child, so that their own test still
    // finds them unmade.
    GameBaseTestSupport::InChild([&] {
        CMainMenu* menu = OpenMenu();
        m_Playfield->SetTimedPlay(0);
        menu->GetFlocktapButton()->Click();
        CJMessageBox* box = FrontBox();
        ASSERT_NE(nullptr, box);
        const std::string described = Describe(box);
        EXPECT_EQ(0u, described.find("Flocktap(TM)|Flocktap(TM) is a unique play mode")) << described;
        EXPECT_NE(std::string::npos,
                  described.find("support this special play mode.  See the section on playing with several mice in "
                                 "\"Documentation.htm\""))
            << described;
        EXPECT_NE(std::string::npos, described.find("|[OK]")) << described;
        EXPECT_TRUE(box->IsModal());
        EXPECT_TRUE(m_Playfield->IsTimedPlay());
        EXPECT_EQ(menu, g_MainMenu);
    });
}

// Player records found damaged at the start were set aside; the first menu says so once, in a
// modal box of its own over the menu, and later menus say nothing.
TEST_F(MainMenuDamagedStatsTest, TheFirstMenuSaysTheRecordsWereSetAside)
{
    EXPECT_EQ(kDamagedStats, StatsTestSupport::ReadBytes("Stats.dat.damaged"));
    CMainMenu* menu = OpenMenu();
    ShowUserFileNotices(menu);
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box);
    const std::string described = Describe(box);
    EXPECT_EQ(0u, described.find("Player Records|The file holding the players and their progress (\"Stats.dat\") "
                                 "was damaged and could not be read."))
        << described;
    EXPECT_NE(std::string::npos, described.find("set aside as \"Stats.dat.damaged\"")) << described;
    EXPECT_NE(std::string::npos, described.find("|[OK]")) << described;
    EXPECT_TRUE(box->IsModal());
    EXPECT_EQ(menu, g_MainMenu);

    BoxButton(box, "OK")->Click();
    UpdateRoot();
    EXPECT_EQ(nullptr, FrontBox());
    ShowUserFileNotices(menu);
    EXPECT_EQ(nullptr, FrontBox()) << "said once";
}

// Records that can be neither read nor set aside cannot be saved either: one box says both, and
// no second "Player Records" box about a failed save follows over the next menu.
TEST_F(MainMenuStatsNotSetAsideTest, TheRecordsThatCannotBeSetAsideAreOneBox)
{
    testing::internal::CaptureStderr();
    CMainMenu* menu = OpenMenu();
    GetStats().AddPlayer(StatsTestSupport::NewPlayer("Bea"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("could not be saved")) << said;
    ShowUserFileNotices(menu);
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Player Records|The file holding the players and their progress (\"Stats.dat\") was damaged and could "
              "not be read, nor could it be set aside. The game starts again without players, and what is played now "
              "is kept only until the game ends.|[OK]",
              Describe(box));
    BoxButton(box, "OK")->Click();
    UpdateRoot();
    ShowUserFileNotices(menu);
    CJMessageBox* second = FrontBox();
    EXPECT_EQ(nullptr, second) << "one box, not a second: " << (second ? Describe(second) : std::string());
    EXPECT_EQ("the player's own", StatsTestSupport::ReadBytes("Stats.dat/inside"));
}

// A save of the records that fails (here a folder stands where "Stats.dat" goes) is said over the
// next menu in a box of the same kind, once a run: the saves after it fail alike. The player goes
// on in memory.
TEST_F(MainMenuTest, AFailedSaveOfTheRecordsIsSaidOverTheNextMenuOnce)
{
    GetStats();
    remove("Stats.dat");
    ASSERT_EQ(0, mkdir("Stats.dat", 0700));
    StatsTestSupport::WriteBytes("Stats.dat/inside", "x");
    testing::internal::CaptureStderr();
    GetStats().AddPlayer(StatsTestSupport::NewPlayer("Bea"));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("could not be saved"));
    CMainMenu* menu = OpenMenu();
    ShowUserFileNotices(menu);
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Player Records|The players and their progress could not be saved to the file \"Stats.dat\": its "
              "folder cannot be written or the disk is full. The file keeps what it held before; what is played now "
              "is kept only until the game ends.|[OK]",
              Describe(box));
    EXPECT_TRUE(box->IsModal());
    BoxButton(box, "OK")->Click();
    UpdateRoot();
    EXPECT_EQ(nullptr, FrontBox());

    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveStats(&GetStats()));
    testing::internal::GetCapturedStderr();
    ShowUserFileNotices(menu);
    EXPECT_EQ(nullptr, FrontBox()) << "said once a run";
    EXPECT_NE(std::string::npos, StatsTestSupport::PlayerNames(GetStats()).find("Bea")) << "kept in memory";
    remove("Stats.dat/inside");
    rmdir("Stats.dat");
}

namespace {

// The folder of the program's options.
std::string OptionsSectionFolder()
{
    const COptionsFile& options = GetOptionsFile();
    return std::string(GetUserDataFolder()) + "/INI/" + options.GetFile() + "/" + options.GetSection();
}

} // namespace

// A setting that could not be saved is said over the next menu, once a run.
TEST_F(MainMenuTest, ASettingThatCouldNotBeSavedIsSaidOverTheNextMenuOnce)
{
    ForgetSettingsSaveFailure();
    CFullDisk blocked;
    EXPECT_FALSE(GetOptionsFile().WriteInt("Background Image", 0));
    CMainMenu* menu = OpenMenu();
    ShowUserFileNotices(menu);
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Options|The settings could not be saved: their folder cannot be written or the disk is full. What is "
              "changed now is kept only until the game ends.|[OK]",
              Describe(box));
    BoxButton(box, "OK")->Click();
    UpdateRoot();
    EXPECT_FALSE(GetOptionsFile().WriteInt("Background Image", 1));
    ShowUserFileNotices(menu);
    EXPECT_EQ(nullptr, FrontBox()) << "said once a run";
    ForgetSettingsSaveFailure();
}

// A folder where a setting's file should be, read at the start: set aside with what it holds, the
// setting back to its default, and said over the menu once a run, naming the setting and where
// the folder went. Before, the default came back at every start without a word.
TEST_F(MainMenuTest, ASettingFoundDamagedIsSetAsideAndSaidOverTheMenuOnce)
{
    ForgetSettingsSaveFailure();
    const std::string value = OptionsSectionFolder() + "/Background Image";
    ASSERT_TRUE(CreateFolderPath((value + "/inside").c_str()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(3, GetOptionsFile().ReadInt("Background Image", 3));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(GetOptionsFile().WriteInt("Background Image", 1)) << "saved afresh";
    CMainMenu* menu = OpenMenu();
    ShowUserFileNotices(menu);
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box);
    std::string shown = value + ".damaged";
    for (size_t at; (at = shown.find("/./")) != std::string::npos;)
        shown.erase(at, 2);
    // The path is longer than a line of the box, which breaks it where it must: compared without
    // the blanks and line breaks.
    const auto withoutBlanks = [](std::string text) {
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }), text.end());
        return text;
    };
    EXPECT_EQ(withoutBlanks("Options|The file holding the setting \"Background Image\" was damaged and could not be "
                            "read. It was set aside as \"" + shown +
                            "\", and the setting is back to its default.|[OK]"),
              withoutBlanks(Describe(box)));
    EXPECT_EQ(0u, Describe(box).find("Options|The file holding the setting \"Background Image\" was damaged and could "
                                     "not be read. It was set aside as \"/"))
        << Describe(box);
    BoxButton(box, "OK")->Click();
    UpdateRoot();
    ShowUserFileNotices(menu);
    EXPECT_EQ(nullptr, FrontBox()) << "said once a run";
    struct stat kept;
    EXPECT_EQ(0, stat((value + ".damaged/inside").c_str(), &kept)) << "what the folder held is kept";
    ForgetSettingsSaveFailure();
}

// A setting's file that can be neither read nor set aside (here its set-aside name would be longer
// than a name may be; a folder that cannot be written refuses the same way) keeps its default,
// and every write of it fails. One box says both; before, a second "Options" box about a failed
// save followed over the next menu.
TEST_F(MainMenuTest, ASettingThatCannotBeSetAsideIsOneBox)
{
    ForgetSettingsSaveFailure();
    const std::string key(250, 'K');
    const std::string value = OptionsSectionFolder() + "/" + key;
    ASSERT_TRUE(CreateFolderPath((value + "/inside").c_str()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(3, GetOptionsFile().ReadInt(key.c_str(), 3));
    EXPECT_FALSE(GetOptionsFile().WriteInt(key.c_str(), 1));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("could not be renamed")) << said;
    CMainMenu* menu = OpenMenu();
    ShowUserFileNotices(menu);
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box);
    const std::string described = Describe(box);
    EXPECT_EQ(0u, described.find("Options|The file holding the setting \"" + key.substr(0, 20)))
        << described;
    EXPECT_NE(std::string::npos, described.find("nor could it be set aside. The setting keeps its default")) << described;
    EXPECT_NE(std::string::npos, described.find("only until the game ends.|[OK]")) << described;
    BoxButton(box, "OK")->Click();
    UpdateRoot();
    EXPECT_FALSE(GetOptionsFile().WriteInt("Background Image", 1) && GetOptionsFile().WriteInt(key.c_str(), 2));
    ShowUserFileNotices(menu);
    CJMessageBox* second = FrontBox();
    EXPECT_EQ(nullptr, second) << "one box, not a second: " << (second ? Describe(second) : std::string());
    struct stat kept;
    EXPECT_EQ(0, stat((value + "/inside").c_str(), &kept)) << "what the folder holds is left where it is";
    rmdir((value + "/inside").c_str());
    rmdir(value.c_str());
    ForgetSettingsSaveFailure();
}

// A setting that fails to save while Options is open from the main menu is said when Options
// closes and the main menu is back, in the same box, once a run: not over Options, and not only
// after the next game.
TEST_F(MainMenuTest, ASettingThatFailsInOptionsIsSaidBackOnTheMainMenu)
{
    ForgetSettingsSaveFailure();
    CFullDisk blocked;
    CMainMenu* menu = OpenMenu();
    UpdateRoot();
    menu->GetOptionsButton()->Click();
    CBrinewickOptionsMenu* optionsMenu = Front<CBrinewickOptionsMenu>();
    ASSERT_NE(nullptr, optionsMenu);
    EXPECT_FALSE(GetOptionsFile().WriteInt("Background Image", 0));
    UpdateRoot();
    EXPECT_EQ(nullptr, FrontBox()) << "not over Options";

    optionsMenu->OnDone();
    UpdateRoot();
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box) << RootWindows();
    EXPECT_EQ("Options|The settings could not be saved: their folder cannot be written or the disk is full. What is "
              "changed now is kept only until the game ends.|[OK]",
              Describe(box));
    EXPECT_TRUE(box->IsModal());
    EXPECT_TRUE(IsInTree(menu));
    BoxButton(box, "OK")->Click();
    UpdateRoot();
    EXPECT_EQ(nullptr, FrontBox());

    menu->GetOptionsButton()->Click();
    EXPECT_FALSE(GetOptionsFile().WriteInt("Background Image", 1));
    Front<CBrinewickOptionsMenu>()->OnDone();
    UpdateRoot();
    EXPECT_EQ(nullptr, FrontBox()) << "said once a run";
    ForgetSettingsSaveFailure();
}

// The set chooser reads the sets it has not met: a damaged one is set aside, and a box of the
// same kind as the one about the records says so over the chooser, once.
TEST_F(MainMenuDamagedSetTest, ADamagedLevelSetIsSaidOverTheChooserOnce)
{
    CMainMenu* menu = OpenMenu();
    testing::internal::CaptureStderr();
    menu->GetRelaxedPlayButton()->Click();
    testing::internal::GetCapturedStderr();
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box);
    const std::string described = Describe(box);
    EXPECT_EQ("Level Sets|The level set file \"Broken.QZT\" was damaged and could not be read. It was set aside as "
              "\"Broken.QZT.damaged\"; the other level sets are still there.|[OK]",
              described);
    EXPECT_TRUE(box->IsModal());
    BoxButton(box, "OK")->Click();
    UpdateRoot();
    EXPECT_EQ(nullptr, FrontBox());
    CSelectBoardSetMenu* sets = Front<CSelectBoardSetMenu>();
    ASSERT_NE(nullptr, sets) << "the chooser stays";
    ShowDamagedLevelSetsNotice(sets);
    EXPECT_EQ(nullptr, FrontBox()) << "said once";
}

// A set listed by its kept summary whose file is found damaged only when it is chosen: the box
// about it over the chooser, which stays without the set, and the player's choice unchanged;
// before, the level menu and play went on with another set and nothing on the screen said why.
TEST_F(MainMenuSummarisedDamagedSetTest, ASetFoundDamagedWhenChosenIsSaidAndTheChooserStays)
{
    CMainMenu* menu = OpenMenu();
    menu->GetRelaxedPlayButton()->Click();
    CSelectBoardSetMenu* sets = Front<CSelectBoardSetMenu>();
    ASSERT_NE(nullptr, sets);
    EXPECT_EQ(nullptr, FrontBox()) << "listed by its summary, not read";
    const int32_t broken = GetBoardSetArray()->FindIndex("./Levels/Broken", -1);
    ASSERT_TRUE(sets->SelectSetRow(broken));
    const int32_t chosenBefore = GetStats().GetSelectedBoardSet();

    testing::internal::CaptureStderr();
    sets->GetSelectButton()->Click();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("Broken.QZT\" is damaged")) << said;
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box) << RootWindows();
    EXPECT_EQ("Level Sets|The level set file \"Broken.QZT\" was damaged and could not be read. It was set aside as "
              "\"Broken.QZT.damaged\"; the other level sets are still there.|[OK]",
              Describe(box));
    BoxButton(box, "OK")->Click();
    UpdateRoot();
    EXPECT_EQ(sets, Front<CSelectBoardSetMenu>()) << "the chooser stays: " << RootWindows();
    EXPECT_FALSE(sets->SelectSetRow(broken)) << "the set left the list";
    EXPECT_EQ(chosenBefore, GetStats().GetSelectedBoardSet());
}

// A set of the player's own listed by its kept summary whose file was deleted by hand since the
// start: chosen, it leaves the list, said on standard error, and the choice stays as it was;
// before, the level menu and play went on with another set.
TEST_F(MainMenuSummarisedDamagedSetTest, ASetGoneSinceTheStartLeavesTheChooserWhenChosen)
{
    CMainMenu* menu = OpenMenu();
    menu->GetRelaxedPlayButton()->Click();
    CSelectBoardSetMenu* sets = Front<CSelectBoardSetMenu>();
    ASSERT_NE(nullptr, sets);
    const int32_t alpha = GetBoardSetArray()->FindIndex("./Levels/Alpha", -1);
    ASSERT_TRUE(sets->SelectSetRow(alpha));
    const int32_t chosenBefore = GetStats().GetSelectedBoardSet();
    ASSERT_EQ(0, remove("Levels/Alpha.QZT"));

    testing::internal::CaptureStderr();
    sets->GetSelectButton()->Click();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("The level set \"./Levels/Alpha.QZT\" is no longer there")) << said;
    UpdateRoot();
    EXPECT_EQ(sets, Front<CSelectBoardSetMenu>()) << "the chooser stays: " << RootWindows();
    EXPECT_FALSE(sets->SelectSetRow(alpha)) << "the set left the list";
    EXPECT_EQ(chosenBefore, GetStats().GetSelectedBoardSet());
}

// Play Game with the player's set damaged since its summary was kept: said at once over the main
// menu, which stays, and "Standard" becomes the player's set; the next Play Game plays it. Before,
// the game went straight into another set and the box came only over the menu after it.
TEST_F(MainMenuSummarisedDamagedOwnSetTest, APlayersSetFoundDamagedAtPlayIsSaidOverTheMainMenu)
{
    CBoardSetArray* sets = GetBoardSetArray();
    const int32_t broken = sets->FindIndex("./Levels/Broken", -1);
    ASSERT_GE(broken, 0);
    ASSERT_LT(sets->GetCount(), 4u) << "the way straight into play";
    GetStats().SetSelectedBoardSet(broken);
    CMainMenu* menu = OpenMenu();

    testing::internal::CaptureStderr();
    menu->GetPlayButton()->Click();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("Broken.QZT\" is damaged")) << said;
    EXPECT_EQ(menu, g_MainMenu) << "the menu stays";
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box) << RootWindows();
    EXPECT_EQ("Level Sets|The level set file \"Broken.QZT\" was damaged and could not be read. It was set aside as "
              "\"Broken.QZT.damaged\"; the other level sets are still there.|[OK]",
              Describe(box));
    EXPECT_NE(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState()) << "nothing started behind the box";
    EXPECT_EQ(int32_t(GetStandardBoardSetIndex()), GetStats().GetSelectedBoardSet());
    BoxButton(box, "OK")->Click();
    UpdateRoot();

    menu->GetPlayButton()->Click();
    EXPECT_EQ(nullptr, g_MainMenu);
    EXPECT_EQ("", RootWindows());
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    EXPECT_TRUE(IsStandardBoardSet());
}

// The folder of the player's own sets cannot be read: said over the first menu, with the folder in
// full, once; the file in its place is left as it was.
TEST_F(MainMenuLevelsFolderUnreadableTest, AnUnreadableLevelsFolderIsSaidOverTheMenuOnce)
{
    CMainMenu* menu = OpenMenu();
    ShowDamagedLevelSetsNotice(menu);
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box) << RootWindows();
    char working[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(working, sizeof(working)));
    EXPECT_EQ("Level Sets|The folder of your own level sets, \"" + std::string(working) +
                  "/Levels\", could not be read; they are left out of the lists until it can be. Nothing in it was "
                  "changed.|[OK]",
              Describe(box));
    BoxButton(box, "OK")->Click();
    UpdateRoot();
    menu->GetPlayButton()->Click();
    EXPECT_EQ(nullptr, FrontBox()) << "said once: " << RootWindows();
    EXPECT_EQ("the user's own", BoardTestSupport::ReadTextFile("Levels"));
}

// Records that were read, or were missing, leave nothing to say.
TEST_F(MainMenuTest, ReadableRecordsLeaveTheMenuAlone)
{
    CMainMenu* menu = OpenMenu();
    ShowUserFileNotices(menu);
    EXPECT_EQ(nullptr, FrontBox());
    EXPECT_EQ(menu, m_Root->GetFirstChild());
}

// The invisible area over the welcome line opens the player selection in place of the menu.
TEST_F(MainMenuTest, TheWelcomeAreaOpensThePlayerSelection)
{
    CMainMenu* menu = OpenMenu();
    menu->GetChangePlayerArea()->Click();
    CPlayerSelectAndEditMenu* players = Front<CPlayerSelectAndEditMenu>();
    ASSERT_NE(nullptr, players);
    EXPECT_EQ(menu, players->GetBackMenu());
    EXPECT_FALSE(IsInTree(menu));
}

// The logo is scaled down to fit, never up, each side rounded half away from zero.
TEST(MainMenuLogo, ScaledToFitTheMaximum)
{
    struct SCase
    {
        int m_Width, m_Height, m_MaxWidth, m_MaxHeight, m_OutWidth, m_OutHeight;
    };
    const SCase cases[] = {
        { 400, 100, 200, 61, 200, 50 },     // by width, then min(0.5, 0.61)
        { 100, 30, 200, 61, 100, 30 },      // fits: unscaled
        { 100, 122, 200, 61, 50, 61 },      // by height alone
        { 3, 1, 1, 61, 1, 0 },              // 0.333: 0.33 rounds down to nothing
        { 5, 3, 3, 61, 3, 2 },              // 1.8 rounds up
        { 400, 100, 0, 0, 0, 0 },           // a maximum of 0 leaves nothing to draw
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(std::to_string(test.m_Width) + "x" + std::to_string(test.m_Height));
        int width = -1;
        int height = -1;
        ScaleChannelLogoSize(test.m_Width, test.m_Height, test.m_MaxWidth, test.m_MaxHeight, width, height);
        EXPECT_EQ(test.m_OutWidth, width);
        EXPECT_EQ(test.m_OutHeight, height);
    }
}

// A 400 x 100 "Channelm.jpg" is drawn 200 x 50 with its top-left at (590, 529); a maximum size of
// 0 draws no logo at all.
TEST_F(MainMenuTest, TheChannelLogoIsDrawnScaledAtTheBottomRight)
{
    // The channel settings are made once per process: in a child, so that their own test still
    // finds them unmade.
    GameBaseTestSupport::InChild([&] {
        CResourceFile logo("Channelm.jpg");
        {
            CFrame picture;
            picture.Create(400, 100, 32);
            picture.Fill(CPixelColor(220, 30, 30, 255));
            ASSERT_TRUE(SaveJPEGFrame(&picture, logo.m_Path.c_str(), 95, FILE_CREATE | FILE_WRITE, 1));
        }
        for (bool empty : { false, true }) {
            SCOPED_TRACE(empty ? "maximum 0" : "default maximum");
            ForgetChannelLogo();
            if (empty)
                BoardTestSupport::WriteGeneralObject("Main Menu Options", "CMainMenuOptions", "Channel Logo Max Size=0,0\r\n");
            GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
            CNamedGeneralObjectBase::SForgetAll();
            CMainMenu* menu = OpenMenu();
            CFrame screen;
            screen.Create(800, 600, 32);
            screen.Fill(CPixelColor(0, 0, 255, 255));
            DrawMainMenuFrameOverlay(menu, &screen);
            CFrame* scaled = GetMainMenuOptions()->GetChannelLogo();
            if (empty) {
                EXPECT_EQ(nullptr, scaled);
            } else {
                ASSERT_NE(nullptr, scaled);
                EXPECT_EQ(200, scaled->GetWidth());
                EXPECT_EQ(50, scaled->GetHeight());
            }
            for (const auto& inside : { std::make_pair(591, 530), std::make_pair(788, 577) }) {
                const uint8_t* pixel = PixelBytes(screen, inside.first, inside.second);
                EXPECT_EQ(!empty, pixel[0] > 150 && pixel[2] < 100) << inside.first << "," << inside.second;
            }
            for (const auto& outside : { std::make_pair(560, 500), std::make_pair(589, 529), std::make_pair(591, 528),
                                         std::make_pair(791, 578) })
                EXPECT_EQ(255, PixelBytes(screen, outside.first, outside.second)[2]) << outside.first << "," << outside.second;
            CloseMainMenu();
        }
    });
}

// "%s[Version]" is the version text, then "-" and the suffix without a hyphen of its own.
TEST(MainMenuVersion, TheSuffixFollowsASingleHyphen)
{
    // The channel settings are made once per process: in a child, so that their own test still
    // finds them unmade.
    GameBaseTestSupport::InChild([&] {
        const struct
        {
            const char* m_Suffix;
            const char* m_Text;
        } cases[] = {
            { "", "1.3" }, { "CD", "1.3-CD" }, { "-CD", "1.3-CD" }, { "-", "1.3" }, { "--CD", "1.3--CD" },
        };
        for (const auto& test : cases) {
            SCOPED_TRACE(test.m_Suffix);
            EXPECT_STREQ(test.m_Text, JoinVersionText(CJString("1.3"), CJString(test.m_Suffix)).GetText());
        }
        // The program's own version text, and the channel's suffix (none in the tests' settings).
        CJString version;
        ASSERT_TRUE(GetVersionText(version));
        ASSERT_TRUE(version.IsNotEmpty());
        CJString suffix;
        GetChannelSettings()->ReadString("Version Number Suffix", suffix);
        EXPECT_STREQ(JoinVersionText(version, suffix).GetText(), GetMainMenuVersionText().GetText());
    });
}

// The overlay, drawn every step, reads the channel's suffix once for the menu's life; a new
// menu reads it again.
TEST_F(MainMenuTest, TheOverlaysVersionTextIsReadOncePerMenu)
{
    GameBaseTestSupport::InChild([&] {
        ASSERT_TRUE(GetChannelSettings()->WriteString("Version Number Suffix", CJString("CD")));
        CMainMenu* menu = OpenMenu();
        const CJString first = menu->GetOverlayVersionText();
        EXPECT_STREQ(GetMainMenuVersionText().GetText(), first.GetText());
        EXPECT_EQ(first.GetLength() - 3, first.Find("-CD"));

        ASSERT_TRUE(GetChannelSettings()->WriteString("Version Number Suffix", CJString("XY")));
        EXPECT_STREQ(first.GetText(), menu->GetOverlayVersionText().GetText());
        CloseMainMenu();
        menu = OpenMenu();
        EXPECT_STREQ(GetMainMenuVersionText().GetText(), menu->GetOverlayVersionText().GetText());
        EXPECT_NE(-1, menu->GetOverlayVersionText().Find("-XY"));
        CloseMainMenu();
    });
}

// Changing "A" to "B" and back within the fade: "A" is current again from 0 while "B" fades out
// from where it stood; the box lasts while either text shows.
TEST_F(MainMenuTest, TheHoverTextCrossFades)
{
    CFadingTextControl* text = new (__FILE__, __LINE__) CFadingTextControl(m_Root);
    m_Root->AddChild(text, ePlaceNone);
    text->SetText(CJString("A"));
    EXPECT_EQ(0.0f, text->GetCurrentAlpha());
    EXPECT_STREQ("", text->GetOutgoingText().GetText()) << "nothing was showing before";
    text->Update(0.1f);
    EXPECT_FLOAT_EQ(0.2f, text->GetCurrentAlpha());
    text->SetText(CJString("A"));
    EXPECT_FLOAT_EQ(0.2f, text->GetCurrentAlpha()) << "an unchanged text changes nothing";

    text->SetText(CJString("B"));
    EXPECT_STREQ("A", text->GetOutgoingText().GetText());
    EXPECT_FLOAT_EQ(0.2f, text->GetOutgoingAlpha());
    text->Update(0.05f);
    text->SetText(CJString("A"));
    EXPECT_STREQ("A", text->GetTextCString());
    EXPECT_EQ(0.0f, text->GetCurrentAlpha());
    EXPECT_STREQ("B", text->GetOutgoingText().GetText());
    EXPECT_FLOAT_EQ(0.1f, text->GetOutgoingAlpha());

    text->Update(0.1f);
    EXPECT_STREQ("", text->GetOutgoingText().GetText()) << "faded out and forgotten";
    EXPECT_EQ(0.0f, text->GetOutgoingAlpha());
    text->Update(1.0f);
    EXPECT_EQ(1.0f, text->GetCurrentAlpha()) << "capped";

    text->SetFadeTime(2.0f);
    text->SetText(CJString("C"));
    text->Update(1.0f);
    EXPECT_FLOAT_EQ(0.5f, text->GetCurrentAlpha());
    EXPECT_FLOAT_EQ(0.5f, text->GetOutgoingAlpha());
}
