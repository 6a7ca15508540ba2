// The multi-mouse menu and its buttons, driven by scripted mice: the layout of the colour rows,
// joining, claiming and leaving, presses and releases of several mice, the frozen menu behind a
// box, the game mode, the refusal with too few players, the mode's card, and the parked pointer.
#include "Game/FrontEnd/MenuTestSupport.h"
#include "Game/FrontEnd/TutorialTestSupport.h"

#include "CommandTemplates.h"
#include "Flocktap.h"
#include "FlocktapButtons.h"
#include "FlocktapLinux.h"
#include "FlocktapRules.h"
#include "GamePlugIn.h"
#include "Hud.h"
#include "JStatic.h"
#include "LevelSelectMenu.h"
#include "MainMenu.h"
#include "Message.h"
#include "MouseState.h"
#include "PlayerManagementMenu.h"
#include "SavedSystemPointerHooks.h"
#include "ScriptedMouseSource.h"
#include "Sequence.h"
#include "SequenceList.h"

#include <string>
#include <vector>

using namespace MenuTestSupport;

namespace {

const int kKeyEscape = 27;

// Where the scripted mice start: the system pointer when they are detected.
void ReadSystemPointer(int& x, int& y)
{
    x = 10;
    y = 10;
}

// The sound names of the play-sound messages offered to the plug-ins.
class CSoundRecorder : public CGamePlugIn
{
public:
    bool HandleMessage(CMessage* message) override
    {
        if (message->m_Type != CPlaySoundMessage::SGetType())
            return false;
        m_Names.push_back(static_cast<CPlaySoundMessage*>(message)->m_SoundName.GetText());
        return true;
    }

    std::vector<std::string> m_Names;
};

class PlayerMenuTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        SetSystemPointerHooks(ReadSystemPointer, nullptr);
        for (int i = 0; i < 6; ++i)
            m_Source.PlugIn();
        SetMiceForTests(&m_Mice);
        s_Root = m_Root;
        SetTutorialWindowOpener([](CJWindow* window) { s_Root->OpenWindow(window, ePlaceNone); });
        m_Playfield->ResetPlayers();
    }

    void TearDown() override
    {
        SetTutorialWindowOpener(nullptr);
        MenuTest::TearDown();
        SetMiceForTests(nullptr);
        CBrinewickPlayfield::SetPlayerMenuActive(false);
    }

    // Rules whose player slots have these names, in four colours by turns.
    void AddSlots(const std::vector<const char*>& names)
    {
        const CPixelColor colors[] = { CPixelColor(220, 30, 30, 255), CPixelColor(30, 60, 220, 255),
                                       CPixelColor(230, 190, 40, 255), CPixelColor(40, 200, 60, 255) };
        std::vector<FlocktapRulesTestSupport::SSlot> slots;
        for (size_t i = 0; i < names.size(); ++i)
            slots.push_back({ names[i], colors[i % 4], colors[i % 4] });
        FlocktapRulesTestSupport::UseFlocktapRules(slots);
    }

    // The menu, built and opened on the root, updated once.
    CPlayerManagementMenu* Open(int32_t mode)
    {
        CPlayerManagementMenu* menu = new (__FILE__, __LINE__) CPlayerManagementMenu(m_Root, mode);
        m_Root->OpenWindow(menu, ePlaceCentered);
        UpdateRoot();
        return menu;
    }

    // Mouse n to the centre of the window.
    void MoveTo(uint32_t n, CJWindow* window)
    {
        const CRect& r = window->GetAbsoluteRect();
        MoveTo(n, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    void MoveTo(uint32_t n, int x, int y)
    {
        m_Source.Move(n, x - m_X[n], y - m_Y[n]);
        m_X[n] = x;
        m_Y[n] = y;
    }

    void Press(uint32_t n)      { m_Source.Press(n, 1); }
    void Release(uint32_t n)    { m_Source.Unpress(n, 1); }

    // Mouse n moves onto the window and clicks it, one update for each step.
    void ClickWith(uint32_t n, CJWindow* window)
    {
        MoveTo(n, window);
        UpdateRoot();
        Press(n);
        UpdateRoot();
        Release(n);
        UpdateRoot();
    }

    std::string Label(CPlayerManagementMenu* menu)
    {
        return menu->GetPlayerCountLabel()->GetTextCString();
    }

    static CJWindow* s_Root;
    CSavedSystemPointerHooks m_SavedHooks;
    CScriptedMouseSource m_Source;
    CMiceLinux m_Mice { &m_Source };
    int m_X[8] = { 10, 10, 10, 10, 10, 10, 10, 10 };
    int m_Y[8] = { 10, 10, 10, 10, 10, 10, 10, 10 };
};

CJWindow* PlayerMenuTest::s_Root = nullptr;

} // namespace

// K colour buttons a row, each as wide as the widest (at least "Color Select Button Width");
// rows start below the previous row's first button; "X" follows the last colour, or opens a new
// row below it when the row is full; the explanation wraps at max(240, K x (W + 3)).
TEST_F(PlayerMenuTest, ColourRowsAndTheRemoveButton)
{
    struct SCase
    {
        const char*                 m_Name;
        std::vector<const char*>    m_Slots;
        bool                        m_XOnNewRow;
    };
    const SCase cases[] = {
        { "four slots", { "Red", "Blue", "Gold", "Green" }, false },
        { "three slots", { "Red", "Blue", "Gold" }, true },
        { "a long name", { "Red", "Blue", "A Very Long Player Name Indeed" }, true },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        AddSlots(c.m_Slots);
        CPlayerManagementMenu* menu = Open(kPlayerManagementFromMain);
        ASSERT_EQ(c.m_Slots.size(), menu->GetColorButtonCount());
        const int width = menu->GetColorButton(0)->GetWidth();
        EXPECT_GE(width, 120);
        for (uint32_t i = 0; i < menu->GetColorButtonCount(); ++i) {
            EXPECT_EQ(width, menu->GetColorButton(i)->GetWidth());
            EXPECT_STREQ(c.m_Slots[i], menu->GetColorButton(i)->GetTextCString());
            EXPECT_EQ(-1, menu->GetColorButton(i)->GetMouse());
        }
        EXPECT_EQ(width, menu->GetRemovePlayerButton()->GetWidth());
        EXPECT_EQ(std::max(240, 3 * (width + 3)), menu->GetExplanation()->GetWrapWidth());
        const CRect first = menu->GetColorButton(0)->GetRect();
        const CRect second = menu->GetColorButton(1)->GetRect();
        EXPECT_EQ(first.top, second.top);
        EXPECT_LT(first.right, second.left);
        const CRect last = menu->GetColorButton(menu->GetColorButtonCount() - 1)->GetRect();
        const CRect x = menu->GetRemovePlayerButton()->GetRect();
        if (c.m_Slots.size() == 4) {
            EXPECT_EQ(first.left, last.left) << "slot 3 starts row two";
            EXPECT_GT(last.top, first.bottom);
        }
        if (c.m_XOnNewRow) {
            EXPECT_EQ(last.left, x.left) << "below the previous button";
            EXPECT_GT(x.top, last.bottom);
        } else {
            EXPECT_EQ(last.top, x.top) << "on the same row";
            EXPECT_GT(x.left, last.right);
        }
        EXPECT_EQ("Flocktap(TM) Players: 0", Label(menu)) << "one record without a mouse is nobody";
        menu->OnCloseRequest();
    }
}

// Opened from the main menu there is a "Cancel" (Escape), "Play" is the default (Return); opened
// from the pause menu "Play" is both, and closes the menu even with one player.
TEST_F(PlayerMenuTest, ButtonsOfTheTwoModes)
{
    AddSlots({ "Red", "Blue" });
    CPlayerManagementMenu* fromMain = Open(kPlayerManagementFromMain);
    ASSERT_NE(nullptr, fromMain->GetCancelFlocktapButton());
    EXPECT_STREQ("Cancel", fromMain->GetCancelFlocktapButton()->GetTextCString());
    EXPECT_EQ(fromMain->GetPlayButton(), fromMain->GetDefaultButton());
    EXPECT_EQ(fromMain->GetCancelFlocktapButton(), fromMain->GetCancelButton());
    EXPECT_STREQ("Play", fromMain->GetPlayButton()->GetTextCString());
    EXPECT_STREQ("Help", fromMain->GetHelpButton()->GetTextCString());
    EXPECT_EQ(fromMain->GetPlayButton()->GetRect().top, fromMain->GetHelpButton()->GetRect().top);
    EXPECT_TRUE(fromMain->GetPlayButton()->IsDimmed()) << "one player is too few";
    EXPECT_TRUE(CBrinewickPlayfield::IsPlayerMenuActive());
    fromMain->HandleKeyDown(kKeyEscape);
    UpdateRoot();
    EXPECT_EQ("", RootWindows());
    EXPECT_FALSE(CBrinewickPlayfield::IsPlayerMenuActive());

    CPlayerManagementMenu* fromPause = Open(kPlayerManagementFromPause);
    EXPECT_EQ(nullptr, fromPause->GetCancelFlocktapButton());
    EXPECT_EQ(fromPause->GetPlayButton(), fromPause->GetCancelButton());
    EXPECT_FALSE(fromPause->GetPlayButton()->IsDimmed());
    fromPause->HandleKeyDown(kKeyEscape);
    UpdateRoot();
    EXPECT_EQ(nullptr, FrontBox());
    EXPECT_EQ("", RootWindows()) << "the menu closed and the game goes on";

    // A mouse's click on "Play" deletes the menu and its buttons in the middle of their polling.
    CPlayerManagementMenu* again = Open(kPlayerManagementFromPause);
    ClickWith(4, again->GetPlayButton());
    EXPECT_EQ("", RootWindows());
    EXPECT_FALSE(CBrinewickPlayfield::IsPlayerMenuActive());
}

// Each mouse joins under the colour it clicks; the playfield records (mouse, slot); a mouse that
// joins a second colour leaves the first; "X" removes the mouse that clicks it.
TEST_F(PlayerMenuTest, MiceJoinSwitchAndLeave)
{
    AddSlots({ "Red", "Blue", "Gold" });
    CPlayerManagementMenu* menu = Open(kPlayerManagementFromMain);
    CFlocktapPlayerSelectButton* red = menu->GetColorButton(0);
    CFlocktapPlayerSelectButton* blue = menu->GetColorButton(1);
    CFlocktapPlayerSelectButton* gold = menu->GetColorButton(2);

    ClickWith(0, red);
    EXPECT_EQ(0, red->GetMouse());
    EXPECT_TRUE(red->IsChecked()) << "held down while a mouse holds it";
    EXPECT_EQ(0, m_Playfield->GetMouseOfPlayerSlot(0));
    ClickWith(1, blue);
    EXPECT_EQ(1, m_Playfield->GetMouseOfPlayerSlot(1));
    UpdateRoot();
    EXPECT_EQ("Flocktap(TM) Players: 2", Label(menu));
    EXPECT_FALSE(menu->GetPlayButton()->IsDimmed());

    ClickWith(0, gold);
    EXPECT_EQ(0, gold->GetMouse());
    EXPECT_EQ(-1, red->GetMouse()) << "the earlier colour lets the mouse go";
    UpdateRoot();
    EXPECT_FALSE(red->IsChecked());
    EXPECT_EQ(0, m_Playfield->GetMouseOfPlayerSlot(2));
    EXPECT_EQ(2u, m_Playfield->GetPlayerCount());

    ClickWith(1, menu->GetRemovePlayerButton());
    EXPECT_EQ(1, menu->GetRemovePlayerButton()->GetPressingMouse());
    EXPECT_EQ(-1, blue->GetMouse());
    EXPECT_EQ(1u, m_Playfield->GetPlayerCount());
    UpdateRoot();
    EXPECT_EQ("Flocktap(TM) Players: 1", Label(menu));
}

// A claimed colour stays with its mouse whoever presses it; two mice pressing one button make
// one click; a release away from the button ends the press but clicks only with a mouse over it.
TEST_F(PlayerMenuTest, ClaimsCapturesAndHovering)
{
    AddSlots({ "Red", "Blue" });
    CPlayerManagementMenu* menu = Open(kPlayerManagementFromMain);
    CFlocktapPlayerSelectButton* red = menu->GetColorButton(0);
    ClickWith(2, red);
    ASSERT_EQ(2, red->GetMouse());
    ClickWith(5, red);
    EXPECT_EQ(2, red->GetMouse());
    EXPECT_EQ(5, red->GetPressingMouse());
    EXPECT_EQ(2, m_Playfield->GetMouseOfPlayerSlot(0)) << "the click re-joins the holder";
    EXPECT_EQ(-1, m_Playfield->GetMouseOfPlayerSlot(1));

    // Two mice on "Help": one click. The first to arrive makes the button hovered.
    CFlocktapButton* help = menu->GetHelpButton();
    int clicks = 0;
    help->SetCommand(new (__FILE__, __LINE__) CFunctionLParamCommand<int*>([](int* count) { ++*count; }, &clicks));
    MoveTo(0, help);
    UpdateRoot();
    EXPECT_EQ(1u, help->GetHoverCount());
    EXPECT_TRUE(help->IsPointerInside());
    MoveTo(1, help);
    UpdateRoot();
    EXPECT_EQ(2u, help->GetHoverCount());
    Press(0);
    Press(1);
    UpdateRoot();
    EXPECT_EQ(0, clicks);
    EXPECT_EQ(1u, help->GetMouseRecord(0).m_Captured);
    EXPECT_EQ(1u, help->GetMouseRecord(1).m_Captured);
    EXPECT_TRUE(help->IsPressed());
    Release(0);
    UpdateRoot();
    EXPECT_EQ(1, clicks);
    EXPECT_FALSE(help->IsPressed()) << "the first release ends the press";
    Release(1);
    UpdateRoot();
    EXPECT_EQ(1, clicks);
    EXPECT_EQ(0u, help->GetMouseRecord(1).m_Captured);

    // Pressed on the button, released away from it: the capture ends the press, and with no
    // mouse left over the button there is no click.
    MoveTo(1, 5, 5);
    Press(0);
    UpdateRoot();
    EXPECT_EQ(1u, help->GetHoverCount());
    MoveTo(0, 5, 5);
    Release(0);
    UpdateRoot();
    EXPECT_EQ(0u, help->GetHoverCount());
    EXPECT_EQ(0u, help->GetMouseRecord(0).m_Captured);
    EXPECT_FALSE(help->IsPressed());
    EXPECT_EQ(1, clicks);

    // The system pointer does nothing; the shortcut still clicks.
    const CRect& r = help->GetAbsoluteRect();
    const CPoint inside { r.left + 2, r.top + 2 };
    EXPECT_EQ(0, help->HandleMouseDown(0, inside));
    EXPECT_EQ(0, help->HandleMouseUp(0, inside));
    EXPECT_FALSE(help->IsPressed());
    EXPECT_EQ(1, help->OnShortcutActivate());
    EXPECT_EQ(2, clicks);
}

// While a box is in front the menu's buttons ignore the mice; the box's "Remove all Players"
// resets the players, looks for the mice again and frees every colour.
TEST_F(PlayerMenuTest, RemoveAllPlayersBehindItsConfirmation)
{
    AddSlots({ "Red", "Blue" });
    CPlayerManagementMenu* menu = Open(kPlayerManagementFromMain);
    ClickWith(0, menu->GetColorButton(0));
    ClickWith(1, menu->GetColorButton(1));
    ASSERT_EQ(2u, m_Playfield->GetPlayerCount());

    ClickWith(0, menu->GetRemoveAllButton());
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Remove all Players Confirmation|This option will delete all players and reset the mice.  You should "
              "do this if you have players that stopped responding.  Are you sure you want to remove all players?"
              "|[Keep Players]|[Remove all Players]",
              Describe(box));
    EXPECT_TRUE(box->IsModal());
    UpdateRoot();
    EXPECT_FALSE(CBrinewickPlayfield::IsPlayerMenuActive()) << "the box is in front";

    // Frozen: mouse 2 presses "X" and nothing happens.
    ClickWith(2, menu->GetRemovePlayerButton());
    EXPECT_EQ(-1, menu->GetRemovePlayerButton()->GetPressingMouse());

    const uint32_t detections = m_Source.GetDetectCount();
    BoxButton(box, "Remove all Players")->Click();
    UpdateRoot();
    EXPECT_EQ(0u, m_Playfield->GetPlayerCount()) << "one record without a mouse";
    EXPECT_EQ(-1, m_Playfield->GetPlayer(0)->m_MouseId);
    EXPECT_EQ(-1, menu->GetColorButton(0)->GetMouse());
    EXPECT_EQ(-1, menu->GetColorButton(1)->GetMouse());
    m_Mice.GetMouseCount();
    EXPECT_EQ(detections + 1, m_Source.GetDetectCount()) << "the mice are looked for again";
    EXPECT_EQ(nullptr, FrontBox());
}

// From the main menu with one player "Play" shows "Need More Players" with the troubleshooting
// text after a blank line; with two it opens the level menu in its place.
TEST_F(PlayerMenuTest, PlayNeedsTwoPlayersFromTheMainMenu)
{
    AddSlots({ "Red", "Blue" });
    CPlayerManagementMenu* menu = Open(kPlayerManagementFromMain);
    ClickWith(0, menu->GetColorButton(0));
    ClickWith(0, menu->GetPlayButton());
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box);
    const std::string label = box->GetLabel()->GetTextCString();
    EXPECT_STREQ("Need More Players", box->GetTextCString());
    EXPECT_EQ(0u, label.find("In order to start a Flocktap(TM) game, you need at least 2 players.")) << label;
    EXPECT_NE(std::string::npos, label.find("the mouse they will use.\n\nSee the section on playing with several mice"))
        << label;
    box->GetOKButton()->Click();
    UpdateRoot();
    ASSERT_EQ(nullptr, FrontBox());

    ClickWith(1, menu->GetColorButton(1));
    ClickWith(1, menu->GetPlayButton());
    EXPECT_FALSE(IsInTree(menu)) << "held back behind the level menu";
    EXPECT_NE(nullptr, dynamic_cast<CLevelSelectMenu*>(m_Root->GetFirstChild()));
    EXPECT_FALSE(CBrinewickPlayfield::IsPlayerMenuActive());
}

// The game mode: the checked choice ignores clicks; the other plays the switch sound and sets the
// mode.
TEST_F(PlayerMenuTest, GameModeRadioButtons)
{
    AddSlots({ "Red", "Blue" });
    GetFlocktapRules()->SetCompetitiveMode(true);
    CPlayerManagementMenu* menu = Open(kPlayerManagementFromMain);
    EXPECT_TRUE(menu->GetCompetitiveButton()->IsChecked());
    EXPECT_FALSE(menu->GetCooperativeButton()->IsChecked());
    EXPECT_EQ(menu->GetCompetitiveButton()->GetRect().top, menu->GetCooperativeButton()->GetRect().top);
    EXPECT_EQ(menu->GetCompetitiveButton()->GetWidth(), menu->GetCooperativeButton()->GetWidth());
    CSoundRecorder sounds;
    ClickWith(3, menu->GetCompetitiveButton());
    EXPECT_TRUE(sounds.m_Names.empty());
    EXPECT_TRUE(GetFlocktapRules()->IsCompetitiveMode());
    ClickWith(3, menu->GetCooperativeButton());
    EXPECT_EQ((std::vector<std::string>{ "UI/Button Switch.wav" }), sounds.m_Names);
    EXPECT_FALSE(GetFlocktapRules()->IsCompetitiveMode());
    EXPECT_TRUE(menu->GetCooperativeButton()->IsChecked());
    EXPECT_FALSE(menu->GetCompetitiveButton()->IsChecked());
    EXPECT_EQ(0, menu->GetCooperativeButton()->OnShortcutActivate()) << "already checked";
}

// The first time a profile opens the menu its card shows and the menu hides until it closes;
// "Help" shows it again.
TEST_F(PlayerMenuTest, TheModesCardFirstAndOnHelp)
{
    AddSlots({ "Red", "Blue" });
    TutorialTestSupport::ForgetSeenCards();
    CPlayerManagementMenu* menu = Open(kPlayerManagementFromMain);
    const int32_t card = TutorialTestSupport::Card("Flocktap");
    EXPECT_EQ(card, GetOpenTutorialIndex());
    EXPECT_FALSE(menu->IsVisible());
    CloseTutorialWindow();
    for (int i = 0; i < 40 && GetOpenTutorialIndex() != -1; ++i)
        UpdateRoot(0.05f);
    UpdateRoot();
    EXPECT_TRUE(menu->IsVisible());
    UpdateRoot();
    EXPECT_EQ(-1, GetOpenTutorialIndex()) << "once per profile";
    ClickWith(0, menu->GetHelpButton());
    EXPECT_EQ(card, GetOpenTutorialIndex());
}

// While the menu is in front the player-menu flag is up and the system pointer parked at
// (300, 300); hidden, it is lowered.
TEST_F(PlayerMenuTest, ThePointerIsParkedWhileTheMenuIsInFront)
{
    AddSlots({ "Red" });
    CPlayerManagementMenu* menu = Open(kPlayerManagementFromMain);
    GetMouseState()->OnMouseMoved(50, 60);
    UpdateRoot();
    EXPECT_TRUE(CBrinewickPlayfield::IsPlayerMenuActive());
    EXPECT_EQ((CPoint { 300, 300 }), GetMouseState()->GetPositionAsPoint());
    menu->Show(false, 0);
    GetMouseState()->OnMouseMoved(50, 60);
    static_cast<CFlocktapMenuWindow*>(menu)->CFlocktapMenuWindow::Update(0.01f);
    EXPECT_FALSE(CBrinewickPlayfield::IsPlayerMenuActive());
    EXPECT_EQ((CPoint { 50, 60 }), GetMouseState()->GetPositionAsPoint());
}

// Drawn: a free colour fills its button 5 px inside the edges, a held one 2 px; the mode's logo
// sits just above the menu, 1 px in from its left edge.
TEST_F(PlayerMenuTest, ColourFillsAndTheLogoAbove)
{
    AddSlots({ "Red", "Blue" });
    GetFlocktapRules()->m_MiniLogo = int32_t(GetFramesList()->AddEntry(SolidPicture(16, 8, CPixelColor(0, 250, 250, 255)),
                                                                       "Mini Logo"));
    CPlayerManagementMenu* menu = Open(kPlayerManagementFromMain);
    ClickWith(0, menu->GetColorButton(0));
    MoveTo(0, 5, 5);
    UpdateRoot();
    CFrame screen;
    screen.Create(800, 600, 32);
    screen.Fill(CPixelColor(0, 0, 0, 255));
    COffsetClippedProxyFrame proxy(&screen);
    menu->ClipFrameToWindow(&proxy);
    menu->Draw(&proxy);

    auto color = [&screen](int x, int y) {
        CPixelColor c;
        screen.GetPixelColor(x, y, c);
        return (uint32_t(c.m_Red) << 16) | (uint32_t(c.m_Green) << 8) | c.m_Blue;
    };
    const CRect held = menu->GetColorButton(0)->GetAbsoluteRect();
    const CRect free = menu->GetColorButton(1)->GetAbsoluteRect();
    const int heldY = held.top + 3;
    const int freeY = free.top + 6;
    EXPECT_EQ(0xDC1E1Eu, color(held.left + 2, heldY)) << "held: 2 px in";
    EXPECT_NE(0xDC1E1Eu, color(held.left + 1, heldY));
    EXPECT_EQ(0x1E3CDCu, color(free.left + 5, freeY)) << "free: 5 px in";
    EXPECT_NE(0x1E3CDCu, color(free.left + 4, freeY));
    EXPECT_NE(0x1E3CDCu, color(free.left + 6, free.top + 4));

    const CRect& r = menu->GetAbsoluteRect();
    EXPECT_EQ(0x00FAFAu, color(r.left + 1, r.top - 3 - 8));
    EXPECT_EQ(0x00FAFAu, color(r.left + 16, r.top - 3 - 1));
    EXPECT_NE(0x00FAFAu, color(r.left + 17, r.top - 3 - 1));
    EXPECT_NE(0x00FAFAu, color(r.left + 1, r.top - 3));
    EXPECT_NE(0x00FAFAu, color(r.left + 1, r.top - 3 - 9));
}

namespace {

// The whole way from the main menu into a shared board: three colours, the mode's card with a
// continue button, a 6 x 6 first board with a swap that makes a row, and three mice.
class FlocktapFlowTest : public PlayerMenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        WriteMenuOptions();
    }

    void SetUp() override
    {
        PlayerMenuTest::SetUp();
        AddUnknownFishAndRereadObjects();
        // The cursor every player shows, in place of the plain one.
        GetSequenceList()->RemoveAll();
        for (const char* name : { "!None", "Mouse Cursor" }) {
            CSequence* cursor = new (__FILE__, __LINE__) CSequence;
            cursor->ResetToDefaults();
            cursor->AddFrame(SolidPicture(4, 4, CPixelColor(255, 0, 0, 255)), false, false);
            GetSequenceList()->AddEntry(cursor, name);
        }
        AddSlots({ "Red", "Blue", "Gold" });
        // The mode's card gets its continue button; the profile has seen no card.
        TutorialTestSupport::WriteCard("Flocktap", "Text=Grab a mouse\r\n");
        CTutorialArray* cards = GetTutorialArray();
        cards->RemoveAll();
        cards->SetFolder("Tutorial", "Resources", 0);
        TutorialTestSupport::ForgetSeenCards();

        CBoardLayout* board = SetBoard(0);
        board->SetPropertyFromText("Size", CJString("6,6"), nullptr);
        MakePlayable(0, false);
        // Columns in pairs of kinds 1 and 2 alternating by row: swapping (2, 0) with (2, 1)
        // makes row 0 read 1 1 1 2 1 1.
        for (int32_t row = 0; row < 6; ++row)
            for (int32_t column = 0; column < 6; ++column)
                board->GetTile(column, row)->SetTileStyle(1u + uint32_t((column / 2 + row) % 2));
    }

    CPoint Cell(int32_t column, int32_t row)
    {
        CPoint point;
        m_Playfield->GetCellCenter(column, row, point);
        return point;
    }

    // The mice as the playfield reads them: one game update after each step.
    void Play(int updates = 1)
    {
        for (int i = 0; i < updates; ++i)
            m_Playfield->Update();
    }
};

} // namespace

TEST_F(FlocktapFlowTest, FromTheMainMenuToASharedBoard)
{
    // In the root's theme: the test's skin list holds no theme with button skins.
    CMainMenu* main = new (__FILE__, __LINE__) CMainMenu(m_Root);
    m_Root->AddChildInFront(main, ePlaceNone);
    main->GetFlocktapButton()->Click();
    CPlayerManagementMenu* menu = dynamic_cast<CPlayerManagementMenu*>(m_Root->GetFirstChild());
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(kPlayerManagementFromMain, menu->GetMode());

    // The card first, the menu hidden; a key within the delay does nothing, one after it closes.
    UpdateRoot();
    ASSERT_EQ(TutorialTestSupport::Card("Flocktap"), GetOpenTutorialIndex());
    EXPECT_FALSE(menu->IsVisible());
    g_TutorialWindow->HandleKeyDown('a');
    EXPECT_FALSE(g_TutorialWindow->IsClosing());
    for (int i = 0; i < 70; ++i)
        UpdateRoot(1.0f / 60.0f);
    g_TutorialWindow->HandleKeyDown('a');
    EXPECT_TRUE(g_TutorialWindow->IsClosing());
    for (int i = 0; i < 30 && g_TutorialWindow; ++i)
        UpdateRoot(1.0f / 60.0f);
    UpdateRoot();
    EXPECT_TRUE(menu->IsVisible());

    // The board's own cards would point at a swap of their choosing: this profile has seen them.
    TutorialTestSupport::MarkEveryCardSeen();
    ClickWith(0, menu->GetColorButton(0));
    ClickWith(1, menu->GetColorButton(1));
    UpdateRoot();
    EXPECT_EQ("Flocktap(TM) Players: 2", Label(menu));
    ClickWith(0, menu->GetPlayButton());
    CLevelSelectMenu* levels = dynamic_cast<CLevelSelectMenu*>(m_Root->GetFirstChild());
    ASSERT_NE(nullptr, levels);
    MoveTo(0, 5, 5);
    MoveTo(1, 5, 5);
    levels->HandleKeyDown(13);
    ASSERT_EQ(2u, m_Playfield->GetPlayerCount());
    for (uint32_t n = 0; n < 2; ++n) {
        EXPECT_EQ(int32_t(n), m_Playfield->GetPlayer(n)->m_MouseId);
        EXPECT_EQ(n, m_Playfield->GetPlayer(n)->m_PlayerSlot);
    }
    EXPECT_FALSE(CBrinewickPlayfield::IsPlayerMenuActive());
    for (int update = 0; update < 2000 && m_Playfield->GetState() != kPlayfieldPlay; ++update)
        Play();
    ASSERT_EQ(uint32_t(kPlayfieldPlay), m_Playfield->GetState());
    // Timed play: the board takes presses once the display's timer has filled.
    for (int update = 0; update < 600 && m_Playfield->GetHud()->GetPhase() != kHudLive; ++update)
        Play();
    ASSERT_EQ(kHudLive, m_Playfield->GetHud()->GetPhase());

    // Mouse 2 plays for nobody: its clicks change nothing.
    MoveTo(2, Cell(2, 0).x, Cell(2, 0).y);
    Press(2);
    Play();
    Release(2);
    Play();
    EXPECT_FALSE(m_Playfield->HasSelection(0));
    EXPECT_FALSE(m_Playfield->HasSelection(1));

    // Mouse 0 drags (2, 0) onto (2, 1): player 0 swaps.
    MoveTo(0, Cell(2, 0).x, Cell(2, 0).y);
    Play();
    Press(0);
    Play();
    MoveTo(0, Cell(2, 0).x, Cell(2, 0).y + 30);
    Play();
    EXPECT_TRUE(m_Playfield->IsSwapping(0));
    EXPECT_FALSE(m_Playfield->IsSwapping(1));
    Release(0);
    Play(12);
    EXPECT_EQ(1u, m_Playfield->GetBoard()->GetNumberOfSwaps());
    EXPECT_EQ(1u, m_Playfield->GetBoard()->GetTile(2, 0)->GetTileStyle());
}
