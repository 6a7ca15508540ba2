// The options menu as the main menu opens it: its buttons with and without a profile, the
// additional-levels button with and without an address (and an opener that cannot start), the
// user's manual, the level editor with an editable set and through the set chooser, and the
// credits.
#include "OptionsMenu.h"

#include "MenuTestSupport.h"

#include "BoardSet.h"
#include "BoardSetMenu.h"
#include "BoardTransitionOptions.h"
#include "Brinewick.h"
#include "Credits.h"
#include "FontList.h"
#include "Frame.h"
#include "HalUnix.h"
#include "JWindowClassicTheme.h"
#include "LevelEditor.h"
#include "MainMenu.h"
#include "OffsetClippedProxyFrame.h"
#include "OptionsFile.h"
#include "Stats.h"
#include "StatsDisplayWindow.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace MenuTestSupport;

namespace {

int g_EditorOpenings = 0;

const bool g_OptionsMenuReset = TestIsolation::AddReset([] { ForgetChannelSettings(); });

// PATH holds only the test's own "bin" folder while the object lives; with a stand-in opener
// there, "xdg-open" writes its argument to "opened.txt" in the working folder.
class CTestOpener
{
public:
    explicit CTestOpener(bool installed)
    {
        char folder[1024];
        EXPECT_NE(nullptr, getcwd(folder, sizeof(folder)));
        m_Folder = folder;
        const char* path = getenv("PATH");
        m_SavedPath = path ? path : "";
        mkdir("bin", 0700);
        if (installed) {
            BoardTestSupport::WriteTextFile("bin/xdg-open",
                                            "#!/bin/sh\necho \"$1\" > \"" + m_Folder + "/opened.part\"\n"
                                            "/bin/mv \"" + m_Folder + "/opened.part\" \"" + m_Folder + "/opened.txt\"\n");
            chmod("bin/xdg-open", 0700);
        }
        setenv("PATH", (m_Folder + "/bin").c_str(), 1);
    }
    ~CTestOpener()                          { setenv("PATH", m_SavedPath.c_str(), 1); }

    // The argument the opener got, once it has run; empty when it never ran.
    std::string Opened()
    {
        const std::string file = m_Folder + "/opened.txt";
        for (int i = 0; i < 300 && access(file.c_str(), F_OK) != 0; ++i)
            usleep(10000);
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        return line;
    }

    std::string m_Folder;
    std::string m_SavedPath;
};

class OptionsMenuTest : public MenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        WriteMenuOptions();
        BoardTestSupport::WriteTextFile("Resources/Fonts/Small Blue.FONT.TXT",
                                        "CFont\r\n{\r\nFont Family=!default.ttf\r\nPoint Size=12\r\n}\r\n");
    }

    void SetUp() override
    {
        MenuTest::SetUp();
        AddUnknownFishAndRereadObjects();
        SetMiceForTests(&m_NoMice);
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        TakeQuitEvents();
        RegisterFontList();
        // The editor's opener, as F6 reaches it, counted.
        m_SavedCalls = GetGameWindowCalls();
        SGameWindowCalls calls = m_SavedCalls;
        calls.m_OpenLevelEditor = [] { ++g_EditorOpenings; };
        SetGameWindowCalls(calls);
        g_EditorOpenings = 0;
    }

    void TearDown() override
    {
        SetGameWindowCalls(m_SavedCalls);
        SetMiceForTests(nullptr);
        MenuTest::TearDown();
    }

    // The main menu, and its Options pressed.
    CBrinewickOptionsMenu* Open()
    {
        m_MainMenu = CreateMainMenu();
        m_Root->AddChildInFront(m_MainMenu, ePlaceNone);
        m_MainMenu->GetOptionsButton()->Click();
        return dynamic_cast<CBrinewickOptionsMenu*>(m_Root->GetFirstChild());
    }

    // Done, then the main menu closed: nothing is left on the root.
    void CloseMenus(CBrinewickOptionsMenu* menu)
    {
        menu->OnDone();
        CloseMainMenu();
        EXPECT_EQ("", RootWindows());
    }

    // The menu's buttons from top to bottom.
    static std::vector<CJButton*> Buttons(CBrinewickOptionsMenu* menu)
    {
        std::vector<CJButton*> buttons;
        for (CJWindow* w = menu->GetFirstChild(); w; w = w->GetNextSibling())
            if (CJButton* button = dynamic_cast<CJButton*>(w))
                buttons.push_back(button);
        std::sort(buttons.begin(), buttons.end(),
                  [](CJButton* a, CJButton* b) { return a->GetRect().top < b->GetRect().top; });
        return buttons;
    }

    static std::string Texts(const std::vector<CJButton*>& buttons)
    {
        std::string texts;
        for (CJButton* button : buttons)
            texts += std::string(texts.empty() ? "" : "|") + button->GetTextCString() +
                     (button->IsEnabled() ? "" : "(off)");
        return texts;
    }

    static void WriteChannel(const char* key, const char* value)
    {
        ASSERT_TRUE(GetChannelSettings()->WriteString(key, CJString(value)));
    }

    CCountedMice m_NoMice;
    CMainMenu*  m_MainMenu = nullptr;
    SGameWindowCalls m_SavedCalls = {};
};

} // namespace

// With a profile: eight buttons, the first seven equally wide and left-aligned, "Done" six units
// below and centred; no address, so the additional-levels button has no tool tip. Done brings
// the main menu back.
TEST_F(OptionsMenuTest, TheEightButtonsWithAProfile)
{
    CBrinewickOptionsMenu* menu = Open();
    ASSERT_NE(nullptr, menu);
    EXPECT_STREQ("Options", menu->GetTextCString());
    EXPECT_EQ(m_MainMenu, menu->GetBackMenu());
    const std::vector<CJButton*> buttons = Buttons(menu);
    EXPECT_EQ("Audio Option|Display Option|Level Editor|High Scores|Users Manual|Download Levels|Credits|Done",
              Texts(buttons));
    ASSERT_EQ(8u, buttons.size());
    for (int i = 1; i < 7; ++i) {
        EXPECT_EQ(buttons[0]->GetRect().left, buttons[i]->GetRect().left) << i;
        EXPECT_EQ(buttons[0]->GetWidth(), buttons[i]->GetWidth()) << i;
    }
    CJButton* done = menu->GetDoneButton();
    EXPECT_EQ(done, buttons[7]);
    EXPECT_EQ(buttons[6]->GetRect().bottom + 6 * menu->GetUnit(), done->GetRect().top);
    EXPECT_LE(std::abs(done->GetRect().left + done->GetRect().right - menu->GetVisibleRect().GetWidth()), 1);
    EXPECT_EQ(done, menu->GetDefaultButton());
    EXPECT_EQ(done, menu->GetCancelButton());
    EXPECT_STREQ("", menu->GetDownloadLevelsButton()->GetToolTip().GetText());

    done->Click();
    EXPECT_EQ(m_MainMenu, m_Root->GetFirstChild());
    EXPECT_EQ(m_MainMenu, g_MainMenu);
    CloseMainMenu();
}

// Without a profile: no "Level Editor" and no gap where it would be; "High Scores" disabled.
TEST_F(OptionsMenuTest, WithoutAProfileNoEditorAndNoHighScores)
{
    GetStats().RemovePlayer(0);
    CBrinewickOptionsMenu* menu = Open();
    ASSERT_NE(nullptr, menu);
    const std::vector<CJButton*> buttons = Buttons(menu);
    EXPECT_EQ("Audio Option|Display Option|High Scores(off)|Users Manual|Download Levels|Credits|Done", Texts(buttons));
    EXPECT_EQ(nullptr, menu->GetLevelEditorButton());
    ASSERT_EQ(7u, buttons.size());
    const int gap = buttons[1]->GetRect().top - buttons[0]->GetRect().bottom;
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(gap, buttons[i]->GetRect().top - buttons[i - 1]->GetRect().bottom) << i;
}

// The channel's name and tool tip: without an address the button explains itself in a box; with
// one, an opener that cannot start names the address and the game goes on; a started opener gets
// the address and the game ends through its quit event.
TEST_F(OptionsMenuTest, TheAdditionalLevelsButton)
{
    WriteChannel("Additional Levels Button Name", "More Levels");
    WriteChannel("Additional Levels Button Tool Tip", "Ask a friend for level sets.");
    CBrinewickOptionsMenu* menu = Open();
    CJButton* button = menu->GetDownloadLevelsButton();
    EXPECT_STREQ("More Levels", button->GetTextCString());
    EXPECT_STREQ("", button->GetToolTip().GetText()) << "no address, no tool tip";
    button->Click();
    EXPECT_EQ("More Levels|Ask a friend for level sets.|[OK]", Describe(FrontBox()));
    EXPECT_TRUE(FrontBox()->IsModal());
    EXPECT_EQ(0, TakeQuitEvents());
    delete FrontBox();
    CloseMenus(menu);

    WriteChannel("Additional Levels URL", "https://levels.example/more");
    menu = Open();
    button = menu->GetDownloadLevelsButton();
    EXPECT_STREQ("Ask a friend for level sets.", button->GetToolTip().GetText());
    EXPECT_EQ(1, button->GetToolTipMode()) << "a pop-up tool tip";
    {
        CTestOpener missing(false);
        button->Click();
    }
    EXPECT_EQ("More Levels|The web page \"https://levels.example/more\" could not be opened.|[OK]",
              Describe(FrontBox()));
    EXPECT_EQ(0, TakeQuitEvents()) << "the game goes on";
    delete FrontBox();

    CTestOpener opener(true);
    button->Click();
    EXPECT_EQ("https://levels.example/more", opener.Opened());
    EXPECT_EQ(1, TakeQuitEvents());
    EXPECT_EQ(nullptr, FrontBox());
}

// The manual is "Documentation.htm" of the resource folder, found whatever its spelling on disk;
// without it the player is told.
TEST_F(OptionsMenuTest, TheUsersManual)
{
    char folder[1024];
    ASSERT_TRUE(GetResourceFolder(folder, sizeof(folder)));
    const std::string manual = std::string(folder) + "/documentation.HTM";
    EXPECT_EQ(std::string(folder) + (folder[strlen(folder) - 1] == '/' ? "" : "/") + "Documentation.htm",
              GetUsersManualPath().GetText());

    CBrinewickOptionsMenu* menu = Open();
    {
        CTestOpener opener(true);
        menu->GetUsersManualButton()->Click();
        EXPECT_EQ("Users Manual|The user's manual \"Documentation.htm\" could not be opened.|[OK]",
                  Describe(FrontBox()));
        delete FrontBox();
    }
    BoardTestSupport::WriteTextFile(manual, "<html></html>");
    struct SRemove
    {
        const std::string& m_Path;
        ~SRemove()                          { unlink(m_Path.c_str()); }
    } remove{ manual };
    {
        CTestOpener opener(true);
        menu->GetUsersManualButton()->Click();
        EXPECT_EQ(nullptr, FrontBox());
        EXPECT_EQ(manual, opener.Opened());
    }
    EXPECT_EQ(0, TakeQuitEvents());
}

// The opener starts and then finds no program for the page (xdg-open ends with status 3): the
// menu learns it while it updates and tells the player as when the opener could not start. An
// opener that shows the page leaves the menu alone, and so does the failure of an opener started
// before the manual was asked for.
TEST_F(OptionsMenuTest, AManualTheDesktopCannotShowIsReportedOnceTheOpenerEnds)
{
    char folder[1024];
    ASSERT_TRUE(GetResourceFolder(folder, sizeof(folder)));
    const std::string manual = std::string(folder) + "/Documentation.htm";
    BoardTestSupport::WriteTextFile(manual, "<html></html>");
    struct SRemove
    {
        const std::string& m_Path;
        ~SRemove()                          { unlink(m_Path.c_str()); }
    } remove{ manual };
    // Updates until a box stands in front, for at most three seconds.
    auto updateUntilABox = [this](CBrinewickOptionsMenu* menu) {
        for (int i = 0; i < 300 && !FrontBox(); ++i) {
            menu->Update(1.0f / 60.0f);
            usleep(10000);
        }
    };

    CBrinewickOptionsMenu* menu = Open();
    {
        CTestOpener opener(true);
        menu->GetUsersManualButton()->Click();
        EXPECT_EQ(manual, opener.Opened());
        updateUntilABox(menu);
        EXPECT_EQ(nullptr, FrontBox()) << "the page was shown";
    }
    {
        CTestOpener opener(true);
        BoardTestSupport::WriteTextFile("bin/xdg-open", "#!/bin/sh\nexit 3\n");
        chmod("bin/xdg-open", 0700);
        ASSERT_EQ(0, OpenDocument(manual.c_str(), false)) << "an opener of some other page";
        usleep(300000);
        menu->GetUsersManualButton()->Click();
        EXPECT_EQ(nullptr, FrontBox()) << "the opener has only just started";
        updateUntilABox(menu);
        EXPECT_EQ("Users Manual|The user's manual \"Documentation.htm\" could not be opened.|[OK]",
                  Describe(FrontBox()));
        delete FrontBox();
        updateUntilABox(menu);
        EXPECT_EQ(nullptr, FrontBox()) << "said once";
    }
    EXPECT_EQ(0, TakeQuitEvents());
}

// An editable selected set: the main menu and the options go and the editor opens. Any other
// selection offers the editable sets first, in the classic theme with "Small Blue", modal in
// front; choosing one there opens the editor and removes both menus.
TEST_F(OptionsMenuTest, TheLevelEditorDirectlyOrThroughTheSetChooser)
{
    EXPECT_EQ(&OpenLevelEditor, m_SavedCalls.m_OpenLevelEditor) << "the game's opener is the editor's";
    CBrinewickOptionsMenu* menu = Open();
    menu->GetLevelEditorButton()->Click();
    EXPECT_EQ(nullptr, g_MainMenu);
    EXPECT_EQ(1, g_EditorOpenings);
    UpdateRoot();
    EXPECT_EQ("", RootWindows());

    const int32_t standard = GetStats().GetSelectedBoardSet();
    GetStats().SetSelectedBoardSet(int32_t(GetBoardSetArray()->GetCount()) + 5);    // no such set: not editable
    menu = Open();
    menu->GetLevelEditorButton()->Click();
    EXPECT_EQ(1, g_EditorOpenings) << "not yet";
    CSelectBoardSetMenu* chooser = dynamic_cast<CSelectBoardSetMenu*>(m_Root->GetFirstChild());
    ASSERT_NE(nullptr, chooser);
    EXPECT_TRUE(chooser->IsEditorMode());
    EXPECT_TRUE(chooser->IsModal());
    EXPECT_EQ(GetClassicSkinTheme(), chooser->GetSkinTheme());
    EXPECT_EQ(GetFontList()->GetItemByName("Small Blue"), chooser->GetFont());
    EXPECT_TRUE(IsInTree(menu)) << "the options stay behind the chooser";

    ASSERT_TRUE(chooser->SelectSetRow(standard));
    chooser->GetSelectButton()->Click();
    EXPECT_EQ(standard, GetStats().GetSelectedBoardSet());
    EXPECT_EQ(2, g_EditorOpenings);
    EXPECT_EQ(nullptr, g_MainMenu);
    UpdateRoot();
    EXPECT_EQ(std::string::npos, RootWindows().find("Options")) << RootWindows();
    EXPECT_EQ(std::string::npos, RootWindows().find("Select Level Set")) << RootWindows();
}

// High scores replace the menu; the credits hide the main menu's overlay first and replace the
// menu too.
TEST_F(OptionsMenuTest, HighScoresAndCreditsOpenInPlaceOfTheMenu)
{
    CBrinewickOptionsMenu* menu = Open();
    CStatsDisplayWindow* scores = OpenInPlaceOf<CStatsDisplayWindow>(menu, menu->GetHighScoresButton());
    ASSERT_NE(nullptr, scores);
    scores->GetCloseButton()->Click();
    EXPECT_EQ(menu, m_Root->GetFirstChild());

    EXPECT_TRUE(g_MainMenu->IsFrameOverlayShown());
    CCreditsWindow* credits = OpenInPlaceOf<CCreditsWindow>(menu, menu->GetCreditsButton());
    ASSERT_NE(nullptr, credits);
    EXPECT_FALSE(g_MainMenu->IsFrameOverlayShown());

    // The credits and the options menu drawing leave it hidden; the main menu's own next
    // drawing brings it back.
    CFrame canvas;
    canvas.Create(800, 600, 32);
    COffsetClippedProxyFrame proxy(&canvas);
    credits->Draw(&proxy);
    EXPECT_FALSE(g_MainMenu->IsFrameOverlayShown());
    delete credits;
    EXPECT_EQ(menu, m_Root->GetFirstChild());
    menu->Draw(&proxy);
    EXPECT_FALSE(g_MainMenu->IsFrameOverlayShown());
    g_MainMenu->Draw(&proxy);
    EXPECT_TRUE(g_MainMenu->IsFrameOverlayShown());
}

// The sound and display dialogs replace the menu, which comes back when they close.
TEST_F(OptionsMenuTest, TheSoundAndDisplayDialogsOpenInPlaceOfTheMenu)
{
    ExpectSoundAndDisplayDialogsInPlaceOf(Open());
}
