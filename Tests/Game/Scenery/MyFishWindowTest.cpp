// The Zu Zode screen and its fish buttons: the layout of the fish buttons, the bottom row and the
// hover text; the unlock state from the player's progress; the opening sequence after progress;
// the release points; the four commands with their tutorial and closing guards; the screen's
// answers to the playfield and the key handler; the playfield opening it between levels.
#include "Game/FrontEnd/MenuTestSupport.h"
#include "FishTestSupport.h"

#include "AudioArray.h"
#include "BoardSet.h"
#include "BrinewickRules.h"
#include "Brinewick.h"
#include "FadeOpacity.h"
#include "FadingTextControl.h"
#include "Flocktap.h"
#include "LayeredSprite.h"
#include "MainMenu.h"
#include "MyFishButton.h"
#include "MyFishOptions.h"
#include "MyFishWindow.h"
#include "NamedGeneralObject.h"
#include "PauseMenu.h"
#include "PlayerStats.h"
#include "PlayfieldLinks.h"
#include "SpriteList.h"
#include "Stats.h"
#include "SuspendedGameStats.h"
#include "Tutorials.h"
#include "Game/FrontEnd/TutorialTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace MenuTestSupport;
using namespace FishTestSupport;
using namespace PlayfieldTestSupport;
using namespace SceneryTestSupport;

namespace {

CJWindow* g_FishTestRoot = nullptr;

// A set of mice with none in it: the main menu offers no mouse play.
class CNoMice : public CFlocktap
{
public:
    uint32_t    GetMouseCount() override            { return 0; }
    CTapling*   GetMouse(uint32_t) override         { return nullptr; }
    void        Redetect() override                 {}
};

int KindMaximumSpeed(size_t kind)
{
    return 100 + int(kind);
}

void OpenInFishTestRoot(CJWindow* window, bool)
{
    g_FishTestRoot->AddChildInFront(window, ePlaceNone);
}

class MyFishWindowTest : public MenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        BoardTestSupport::WriteGeneralObject("Zu Zode Options", "CMyFishOptions");
        BoardTestSupport::WriteGeneralObject("Main Menu Options", "CMainMenuOptions");
        for (const char* cue : { "Flash", "Partly", "Enabled", "Spawn" })
            WriteRecordingCue(cue);
        for (const char* name : { "Plain", "Reef", "Kelp", "Wreck" })
            WriteDefinition(name);
        for (size_t i = 0; i < m_Requirements.size(); ++i) {
            const std::string name = std::string("K") + char('A' + i);
            // Each kind's fish swims at most at a speed of its own: a released fish tells its kind.
            WriteFishKind(name, "Levels Required to Unlock=" + std::to_string(m_Requirements[i]) + "\r\n" +
                                    "Name=" + name + "\r\nInformation=about " + name + "\r\n" +
                                    FishAIText("Maximum Speed=" + std::to_string(KindMaximumSpeed(i)) + "\r\n"));
        }
    }

    void SetUp() override
    {
        MenuTest::SetUp();
        StartDefinitionList();
        StartFishList();
        // Starting the lists again reread the rules and the cues: point the screen's cues at the
        // recording cues only now, or the rules keep their empty cues.
        RebuildRules();
        ASSERT_EQ(m_Requirements.size(), size_t(GetFishStyleSheetArray()->GetCount()));
        CFrameList* frames = GetFramesList();
        frames->AddEntry(SolidPicture(8, 8, CPixelColor(0, 0, 0, 255)), "Unknown Fish");
        CNamedGeneralObjectBase::SForgetAll();
        CMyFishButton::SForgetStandardSetIndex();
        CMyFishOptions* options = GetMyFishOptions();
        options->m_FishButtonActive = frames->AddEntry(SolidPicture(55, 55, CPixelColor(0, 90, 0, 255)), "Fish Button");
        options->m_FishButtonHover = options->m_FishButtonActive;
        options->m_FishButtonInactive = options->m_FishButtonActive;
        options->m_FishUnlocked = AddSequence("Fish Unlocked", spritetest::MakeSequence(3), 10.0f);
        g_FishTestRoot = m_Root;
        SetFrontEndWindowOpener(OpenInFishTestRoot);
        // Cards open on the test's root, as the game opens them on its screen.
        SetTutorialWindowOpener([](CJWindow* window) { g_FishTestRoot->AddChildInFront(window, ePlaceNone); });
        TutorialTestSupport::ForgetSeenCards();
        CuePlays().clear();
    }

    // The open card fades out and goes: while it is there, the screen's commands wait.
    void CloseCardAndWait()
    {
        CloseTutorialWindow();
        for (int update = 0; update < 200 && g_TutorialWindow; ++update)
            UpdateRoot(0.05f);
        ASSERT_EQ(nullptr, g_TutorialWindow);
    }

    void TearDown() override
    {
        SetFrontEndWindowOpener(nullptr);
        MenuTest::TearDown();
        g_FishTestRoot = nullptr;
        EXPECT_EQ(nullptr, GetOpenMyFishWindow()) << "deleting the root closed the screen";
    }

    void RebuildRules()
    {
        CBrinewickRules* rules = GetGameRules();
        CAudioArray& audio = GetAudioArray();
        rules->m_FishProgressFlashingAudio = audio.FindIndex("Flash", -1);
        rules->m_NewFishPartialyEnabledAudio = audio.FindIndex("Partly", -1);
        rules->m_NewFishEnabledAudio = audio.FindIndex("Enabled", -1);
        rules->m_ZuZodeSpawnPressedAudio = audio.FindIndex("Spawn", -1);
        ASSERT_GT(rules->m_ZuZodeSpawnPressedAudio, 0);
    }

    void SetCompleted(uint32_t levels)
    {
        GetStats().GetCurrentPlayer()->GetBoardSetStats(int32_t(GetStandardBoardSetIndex()))->m_HighestBoardCompleted =
            levels;
    }

    CMyFishWindow* Open(bool duringGame, bool progress = false)
    {
        CMyFishWindow* window = new (__FILE__, __LINE__) CMyFishWindow(nullptr, duringGame, progress);
        m_Root->AddChildInFront(window, ePlaceNone);
        return window;
    }

    static std::vector<CMyFishButton*> FishButtons(CMyFishWindow* window)
    {
        std::vector<CMyFishButton*> buttons;
        for (CJWindow* w = window->GetFirstChild(); w; w = w->GetNextSibling())
            if (CMyFishButton* button = dynamic_cast<CMyFishButton*>(w))
                buttons.push_back(button);
        std::sort(buttons.begin(), buttons.end(),
                  [](CMyFishButton* a, CMyFishButton* b) { return a->GetKindIndex() < b->GetKindIndex(); });
        return buttons;
    }

    // The plain buttons of the window in child order, by their captions.
    static std::string BottomRow(CMyFishWindow* window)
    {
        std::vector<std::string> texts;
        for (CJWindow* w = window->GetFirstChild(); w; w = w->GetNextSibling())
            if (dynamic_cast<CJButton*>(w) && !dynamic_cast<CMyFishButton*>(w))
                texts.push_back(w->GetTextCString());
        std::string joined;
        for (const std::string& text : texts)
            joined += (joined.empty() ? "" : "|") + text;
        return joined;
    }

    static int MenuCalls()
    {
        int count = 0;
        for (const std::string& call : Links().m_Calls)
            count += call == "menu 1";
        return count;
    }

    size_t FrontFish()
    {
        size_t count = 0;
        for (CSprite* sprite = m_Playfield->GetFrontSprites()->GetHead(); sprite; sprite = sprite->GetNext())
            ++count;
        return count;
    }

    std::vector<uint32_t> m_Requirements = { 5, 5, 10, 7 };
};

// Twelve kinds: a top row of eight and a column of two on either side.
class MyFishTwelveKindsTest : public MyFishWindowTest
{
protected:
    MyFishTwelveKindsTest()     { m_Requirements.assign(12, 5); }
};

struct SLayoutCase
{
    size_t              m_Kinds;
    std::vector<size_t> m_Left;
    std::vector<size_t> m_Right;
};

void PrintTo(const SLayoutCase& test, std::ostream* out)
{
    *out << test.m_Kinds << " kinds";
}

// One screen per kind count; the fixture builds each with that many kinds from the start.
class MyFishLayoutTest : public MyFishWindowTest, public testing::WithParamInterface<SLayoutCase>
{
protected:
    MyFishLayoutTest()          { m_Requirements.assign(GetParam().m_Kinds, 5); }
};

} // namespace

// The bottom row from the main menu and during a game: captions, tool tips, equal widths, centred
// at the bottom; the hover text above it; the opacity fade-up; one button per kind.
TEST_F(MyFishWindowTest, BottomRowAndHoverTextFollowTheOpener)
{
    struct SCase
    {
        bool        m_DuringGame;
        const char* m_Row;
        const char* m_MainMenuTip;
    };
    const SCase cases[] = {
        { false, "Empty|Hide Buttons|Main Menu", "" },
        { true, "Empty|Hide Buttons|Main Menu|Continue",
          "Stop playing for now. Your progress will be saved and next time you will continue where you left off" },
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Row);
        CMyFishWindow* window = Open(test.m_DuringGame);
        EXPECT_EQ(window, GetOpenMyFishWindow());
        EXPECT_EQ(800, window->GetWidth());
        EXPECT_EQ(600, window->GetHeight());
        EXPECT_EQ(0.0f, window->GetOpacity());
        EXPECT_EQ(test.m_Row, BottomRow(window));
        EXPECT_EQ(4u, FishButtons(window).size());
        EXPECT_STREQ(test.m_MainMenuTip, window->GetMainMenuButton()->GetToolTip().GetText());
        EXPECT_STREQ("Send the fish to a happy place and a slight change of the scenery ",
                     window->GetEmptyButton()->GetToolTip().GetText());
        EXPECT_EQ(test.m_DuringGame, window->GetContinueButton() != nullptr);

        const int m = window->GetOuterMargin();
        const int s = window->GetSiblingSpacing();
        std::vector<CJButton*> row = { window->GetEmptyButton(), window->GetHideButtonsButton(),
                                       window->GetMainMenuButton() };
        if (test.m_DuringGame)
            row.push_back(window->GetContinueButton());
        const int width = row[0]->GetWidth();
        const int height = row[0]->GetHeight();
        const int total = int(row.size()) * width + int(row.size() - 1) * s;
        for (size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(width, row[i]->GetWidth()) << i;
            EXPECT_EQ(600 - height - m, row[i]->GetRect().top) << i;
            EXPECT_EQ((800 - total) / 2 + int(i) * (width + s), row[i]->GetRect().left) << i;
        }
        CFadingTextControl* hover = window->GetHoverText();
        EXPECT_EQ(640, hover->GetWidth());
        EXPECT_EQ(59, hover->GetHeight());
        EXPECT_EQ(80, hover->GetRect().left);
        EXPECT_EQ(row[0]->GetRect().top - 59 - s, hover->GetRect().top);

        window->Update(0.25f);
        EXPECT_NEAR(0.5f, window->GetOpacity(), 0.01f) << "fades in over half a second";
        delete window;
        EXPECT_EQ(nullptr, GetOpenMyFishWindow());
    }
}

// The fish buttons: 8 in the top row spread between the columns, the rest split into a left and
// a right column spread over the height below the row.
TEST_P(MyFishLayoutTest, FishButtonsLineTheTopAndTheSides)
{
    const SLayoutCase& test = GetParam();
    CMyFishWindow* window = Open(false);
    const int m = window->GetOuterMargin();
    std::vector<CMyFishButton*> buttons = FishButtons(window);
    ASSERT_EQ(test.m_Kinds, buttons.size());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(0, buttons[size_t(i)]->GetRect().top) << i;
        EXPECT_EQ(m + (i + 1) * ((250 - 2 * m) / 9 + 55), buttons[size_t(i)]->GetRect().left) << i;
        EXPECT_EQ(0, buttons[size_t(i)]->GetDirection().x);
        EXPECT_EQ(1, buttons[size_t(i)]->GetDirection().y);
    }
    if (m == 0) {
        EXPECT_EQ(656, buttons[7]->GetRect().left);
    }
    for (size_t k : test.m_Left) {
        EXPECT_EQ(0, buttons[k]->GetRect().left) << k;
        EXPECT_EQ(1, buttons[k]->GetDirection().x) << k;
    }
    for (size_t k : test.m_Right) {
        EXPECT_EQ(800, buttons[k]->GetRect().right) << k;
        EXPECT_EQ(-1, buttons[k]->GetDirection().x) << k;
    }
    if (test.m_Kinds == 9) {
        EXPECT_EQ(600 - m, buttons[8]->GetRect().bottom) << "the one button stands on the bottom margin";
    }
    if (test.m_Kinds == 12) {
        // Evenly spread: the same step between the two buttons of a column and below the row.
        const int step = buttons[9]->GetRect().top - buttons[8]->GetRect().top;
        EXPECT_GT(step, 55);
        EXPECT_EQ(m + step, buttons[8]->GetRect().top);
        EXPECT_EQ(buttons[8]->GetRect().top, buttons[10]->GetRect().top);
        EXPECT_EQ(buttons[9]->GetRect().top, buttons[11]->GetRect().top);
    }
    delete window;
}

INSTANTIATE_TEST_SUITE_P(MyFishKindCounts, MyFishLayoutTest,
                         testing::Values(SLayoutCase{ 8, {}, {} }, SLayoutCase{ 9, { 8 }, {} },
                                         SLayoutCase{ 12, { 8, 9 }, { 10, 11 } }),
                         [](const testing::TestParamInfo<SLayoutCase>& info) {
                             return std::to_string(info.param.m_Kinds) + "Kinds";
                         });

// The unlock state from the completed "Standard" levels (requirements 5, 5, 10, 7): enabled,
// lights, lit lights and which picture a locked kind shows; without a player the first kind is
// the next to unlock and the rest are unknown.
TEST_F(MyFishWindowTest, UnlockStateFollowsTheStandardProgress)
{
    struct SKind
    {
        bool        m_Enabled;
        uint32_t    m_Lights;
        uint32_t    m_Lit;
        bool        m_Unknown;
    };
    struct SCase
    {
        int                 m_Completed;    // -1: no player
        std::vector<SKind>  m_Kinds;
    };
    const SCase cases[] = {
        { 7, { { true, 0, 0, false }, { false, 5, 2, false }, { false, 10, 0, true }, { false, 7, 0, true } } },
        { 10, { { true, 0, 0, false }, { true, 0, 0, false }, { false, 10, 0, false }, { false, 7, 0, true } } },
        { 0, { { false, 5, 0, false }, { false, 5, 0, true }, { false, 10, 0, true }, { false, 7, 0, true } } },
        { -1, { { false, 5, 0, false }, { false, 5, 0, true }, { false, 10, 0, true }, { false, 7, 0, true } } },
    };
    // Another set selected: the screen still counts "Standard".
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Completed);
        if (test.m_Completed >= 0)
            SetCompleted(uint32_t(test.m_Completed));
        else
            GetStats().RemovePlayer(0);
        CMyFishWindow* window = Open(false);
        std::vector<CMyFishButton*> buttons = FishButtons(window);
        for (size_t k = 0; k < buttons.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(test.m_Kinds[k].m_Enabled, buttons[k]->IsEnabled());
            EXPECT_EQ(test.m_Kinds[k].m_Lights, buttons[k]->GetLightCount());
            EXPECT_EQ(test.m_Kinds[k].m_Lit, buttons[k]->GetLitCount());
            EXPECT_EQ(test.m_Kinds[k].m_Unknown, buttons[k]->ShowsUnknownFish());
            EXPECT_EQ(0.0f, buttons[k]->GetFlashCountdown()) << "no progress: no opening sequence";
        }
        EXPECT_STREQ("KB: about KB", buttons[1]->GetToolTip().GetText());
        delete window;
    }
}

// After the 10th level was won for the first time: kind 1 starts at 4 of 5, flashes with all 5
// lit, ends enabled with its cue, animation and tutorial; the flashing cue plays once for the
// screen. Kind 2, counting towards its own unlock, ends at 0 of 10 and never flashes.
TEST_F(MyFishWindowTest, ProgressReplaysTheUnlockWithFlashingCueAndTutorial)
{
    SetCompleted(10);
    CMyFishWindow* window = Open(true, true);
    std::vector<CMyFishButton*> buttons = FishButtons(window);
    CMyFishButton* kind1 = buttons[1];
    EXPECT_FLOAT_EQ(5.0f, kind1->GetFlashCountdown());
    EXPECT_FALSE(kind1->IsEnabled());
    EXPECT_EQ(5u, kind1->GetLightCount());
    EXPECT_EQ(4u, kind1->GetLitCount());
    EXPECT_TRUE(kind1->IsNextToUnlock());

    std::vector<uint32_t> litSeen;
    int updates = 0;
    while (kind1->GetFlashCountdown() != 0.0f && updates < 1000) {
        window->Update(0.05f);
        ++updates;
        if (kind1->GetFlashCountdown() > 0.0f && kind1->GetFlashCountdown() < 2.0f)
            litSeen.push_back(kind1->GetLitCount());
        if (kind1->GetFlashCountdown() > 2.0f) {
            EXPECT_EQ(4u, kind1->GetLitCount()) << "the previous state until the flashing";
            EXPECT_EQ(0, CountPlays("Flash"));
        }
    }
    EXPECT_NE(litSeen.end(), std::find(litSeen.begin(), litSeen.end(), 5u));
    EXPECT_NE(litSeen.end(), std::find(litSeen.begin(), litSeen.end(), 4u));
    EXPECT_EQ(1, CountPlays("Flash")) << "once for the screen, however many buttons flash";
    EXPECT_TRUE(kind1->IsEnabled());
    EXPECT_TRUE(kind1->IsJustUnlocked());
    EXPECT_EQ(1, CountPlays("Enabled"));
    EXPECT_EQ(0, CountPlays("Partly"));
    // The animation starts on the update that ends the countdown and already moves on in it:
    // 10 frames per second over the last 0.05 s.
    EXPECT_NEAR(0.5f, kind1->GetUnlockAnimationPosition(), 0.01f);
    const int32_t spawn = GetTutorialArray()->FindIndex("Spawn Zu Zode", -1);
    EXPECT_TRUE(HasTutorialBeenShown(spawn));
    EXPECT_EQ(spawn, GetOpenTutorialIndex());
    const CRect& rect = kind1->GetAbsoluteRect();
    EXPECT_EQ((rect.left + rect.right) / 2, TutorialTestSupport::OpenCardTarget().x);
    // The animation runs its 3 frames at 10 per second, then stops.
    window->Update(0.2f);
    EXPECT_NEAR(2.5f, kind1->GetUnlockAnimationPosition(), 0.01f);
    window->Update(0.2f);
    EXPECT_EQ(-1.0f, kind1->GetUnlockAnimationPosition());
    EXPECT_EQ(0u, buttons[2]->GetLitCount());
    EXPECT_EQ(10u, buttons[2]->GetLightCount());
    delete window;

    // A second screen plays the flashing cue again; partial progress plays its own cue.
    SetCompleted(13);
    CuePlays().clear();
    window = Open(true, true);
    buttons = FishButtons(window);
    EXPECT_EQ(2u, buttons[2]->GetLitCount());
    for (int update = 0; update < 200 && buttons[2]->GetFlashCountdown() != 0.0f; ++update)
        window->Update(0.05f);
    EXPECT_EQ(3u, buttons[2]->GetLitCount());
    EXPECT_EQ(1, CountPlays("Flash"));
    EXPECT_EQ(1, CountPlays("Partly"));
    EXPECT_EQ(0, CountPlays("Enabled"));
    delete window;
}

// A press releases a fish of the button's kind 40 pixels into the screen from the button's centre, plays
// its cue and closes the "Spawn Zu Zode" tutorial. A board in play whose boxes hold no fish does
// not stop it: only a broken box rolls for its fish.
TEST_F(MyFishTwelveKindsTest, PressingAnUnlockedKindReleasesItsFishBesideTheButton)
{
    SetCompleted(60);
    GetGameRules()->m_AvgFishToSpawnPerLevel = 0;    // the board's boxes hold no fish
    StartPlaying(0);
    ASSERT_NE(nullptr, m_Playfield->GetBoard());
    ASSERT_EQ(0.0f, m_Playfield->GetBoard()->GetFractionOfBoxesContainingFish());
    const size_t before = FrontFish();
    CMyFishWindow* window = Open(true);
    std::vector<CMyFishButton*> buttons = FishButtons(window);
    struct SCase
    {
        size_t  m_Kind;
        int     m_DX, m_DY;
    };
    const SCase cases[] = { { 0, 0, 40 }, { 8, 40, 0 }, { 11, -40, 0 } };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Kind);
        CMyFishButton* button = buttons[test.m_Kind];
        ASSERT_TRUE(button->IsEnabled());
        const CRect& rect = button->GetAbsoluteRect();
        ShowTutorialOnce(GetTutorialArray()->FindIndex("Spawn Zu Zode", -1), nullptr, nullptr, true);
        CuePlays().clear();
        button->Activate();
        EXPECT_EQ(1, CountPlays("Spawn"));
        ASSERT_NE(nullptr, g_TutorialWindow);
        EXPECT_TRUE(g_TutorialWindow->IsClosing()) << "the press closes the card";
        CSprite* fish = m_Playfield->GetFrontSprites()->GetHead();
        ASSERT_NE(nullptr, fish);
        EXPECT_EQ(float((rect.left + rect.right) / 2 + test.m_DX), fish->m_Position.x);
        EXPECT_EQ(float((rect.top + rect.bottom) / 2 + test.m_DY), fish->m_Position.y);
        CFishAI* behaviour = dynamic_cast<CFishAI*>(fish->GetAI());
        ASSERT_NE(nullptr, behaviour);
        EXPECT_EQ(float(KindMaximumSpeed(test.m_Kind)), behaviour->m_MaxSpeed) << "a fish of the button's kind";
    }
    EXPECT_EQ(before + 3u, FrontFish());
    delete window;
}

// Empty: backgrounds 1, 2, 3 (mod the count) from any start, the scene losing its fish each time;
// with no definitions nothing changes. Commands wait while a tutorial is open.
TEST_F(MyFishWindowTest, EmptyChangesTheSceneringAndCommandsWaitForTutorials)
{
    SetMyFishEmptyCount(0);
    CMyFishWindow* window = Open(false);
    m_Playfield->SetupBackground(0, 0);
    CBackgroundDefinitionList* definitions = GetBackgroundDefinitionList();
    CPoint place;
    place.x = 300;
    place.y = 200;
    for (uint32_t press = 1; press <= 5; ++press) {
        SCOPED_TRACE(press);
        m_Playfield->SpawnFish(&place, 0);
        ASSERT_EQ(1u, FrontFish());
        window->OnEmpty();
        EXPECT_EQ(definitions->GetItem(press % 4), m_Playfield->GetBackgroundDefinition());
        EXPECT_EQ(0u, FrontFish());
    }
    ShowTutorialOnce(GetTutorialArray()->FindIndex("Spawn Zu Zode", -1), nullptr, nullptr, true);
    window->OnEmpty();
    window->OnHideButtons();
    window->OnContinue();
    window->OnMainMenu();
    EXPECT_EQ(5u, GetMyFishEmptyCount());
    EXPECT_FALSE(window->AreButtonsHidden());
    EXPECT_FALSE(IsMyFishWindowClosing());
    EXPECT_TRUE(Links().m_Calls.empty() || Links().m_Calls.back() != "menu 1");
    CloseCardAndWait();

    // No definitions: the count moves on, the scene stays.
    definitions->RemoveAll();
    CBackgroundDefinition* before = m_Playfield->GetBackgroundDefinition();
    window->OnEmpty();
    EXPECT_EQ(6u, GetMyFishEmptyCount());
    EXPECT_EQ(before, m_Playfield->GetBackgroundDefinition());
    delete window;
}

// Hide Buttons fades the screen out; the next press anywhere only fades it back in.
TEST_F(MyFishWindowTest, AfterHideButtonsThePressOnlyBringsTheScreenBack)
{
    CMyFishWindow* window = Open(false);
    window->Update(1.0f);
    EXPECT_EQ(1.0f, window->GetOpacity());
    window->OnHideButtons();
    EXPECT_TRUE(window->AreButtonsHidden());
    window->Update(1.0f);
    EXPECT_EQ(0.0f, window->GetOpacity());
    const CRect& empty = window->GetEmptyButton()->GetAbsoluteRect();
    CPoint point;
    point.x = (empty.left + empty.right) / 2;
    point.y = (empty.top + empty.bottom) / 2;
    const uint32_t emptied = GetMyFishEmptyCount();
    EXPECT_NE(0, window->HandleMouseDown(1, point));
    window->HandleMouseUp(1, point);
    EXPECT_FALSE(window->AreButtonsHidden());
    EXPECT_EQ(emptied, GetMyFishEmptyCount()) << "the press did not reach the button";
    window->Update(0.25f);
    EXPECT_NEAR(0.5f, window->GetOpacity(), 0.01f);
    delete window;
}

// Continue starts the next level at once and closes the screen after its fade; Main Menu then
// does nothing. From the main menu, Main Menu shows the menu with its fade-in.
TEST_F(MyFishWindowTest, ContinueStartsTheNextLevelAndBlocksMainMenu)
{
    StartPlaying(0);
    CMyFishWindow* window = Open(true);
    Links().m_Calls.clear();
    window->OnContinue();
    EXPECT_TRUE(IsMyFishWindowClosing());
    EXPECT_EQ(1u, m_Playfield->GetLevel());
    window->OnMainMenu();
    EXPECT_EQ(0, MenuCalls());
    for (int update = 0; update < 100 && IsInTree(window); ++update)
        UpdateRoot(0.05f);
    EXPECT_FALSE(IsInTree(window)) << "closed after the fade";
    EXPECT_EQ(nullptr, GetOpenMyFishWindow());
    EXPECT_FALSE(IsMyFishWindowClosing());

    // The new level may have shown a tutorial card; commands wait until it has gone.
    CloseCardAndWait();
    window = Open(false);
    window->OnMainMenu();
    EXPECT_EQ(1, MenuCalls());
    EXPECT_EQ(1u, m_Playfield->GetLevel());
    delete window;
}

// Main Menu during a game keeps the game to resume at the next level; a game without points keeps
// nothing and leaves an older suspended game where it was.
TEST_F(MyFishWindowTest, MainMenuDuringAGameSuspendsAtTheNextLevel)
{
    CStats& stats = GetStats();
    StartPlaying(1);
    stats.GetCurrentGame()->m_PointsScored = 700;
    CMyFishWindow* window = Open(true);
    window->OnMainMenu();
    ASSERT_NE(nullptr, stats.GetSuspendedGame());
    EXPECT_EQ(2u, stats.GetSuspendedGame()->m_LevelNumber);
    EXPECT_EQ(1, MenuCalls());
    delete window;

    stats.SetSuspendedGame(3, 100, nullptr);
    StartPlaying(0);
    stats.GetCurrentGame()->m_PointsScored = 0;
    window = Open(true);
    window->OnMainMenu();
    ASSERT_NE(nullptr, stats.GetSuspendedGame());
    EXPECT_EQ(3u, stats.GetSuspendedGame()->m_LevelNumber) << "the older game stays at its level";
    delete window;
}

// The screen answers the playfield (open, between levels) and the key handler; a won level with
// a next level opens it between levels with the playfield's new-fish notice, and the playfield
// waits for it.
TEST_F(MyFishWindowTest, ThePlayfieldOpensItBetweenLevelsAndWaits)
{
    InstallMyFishWindowLinks();
    bool between = true;
    EXPECT_FALSE(PlayfieldLinks::IsFishWindowOpen(&between));
    EXPECT_FALSE(GetGameWindowCalls().m_IsFishCollectionOpen());
    CMyFishWindow* window = Open(false);
    EXPECT_TRUE(PlayfieldLinks::IsFishWindowOpen(&between));
    EXPECT_FALSE(between);
    EXPECT_TRUE(GetGameWindowCalls().m_IsFishCollectionOpen());
    delete window;

    StartPlaying(0);
    m_Playfield->OnLevelStatsDone();
    EXPECT_EQ(uint32_t(kPlayfieldBetweenLevels), m_Playfield->GetState());
    window = GetOpenMyFishWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(IsInTree(window));
    EXPECT_TRUE(window->WasOpenedDuringGame());
    EXPECT_TRUE(PlayfieldLinks::IsFishWindowOpen(&between));
    EXPECT_TRUE(between);
    for (int update = 0; update < 30; ++update)
        m_Playfield->Update();
    EXPECT_EQ(uint32_t(kPlayfieldBetweenLevels), m_Playfield->GetState()) << "waits for the screen";
    EXPECT_EQ(0u, m_Playfield->GetLevel());
    window->OnContinue();
    EXPECT_EQ(1u, m_Playfield->GetLevel());
    EXPECT_NE(uint32_t(kPlayfieldBetweenLevels), m_Playfield->GetState());
    InstallRecordingLinks();
}

// The main menu's Zu Zode closes the menu at once and opens the screen as from the menu (no
// Continue), so that the menu neither stays under the aquarium nor takes its hover text back.
TEST_F(MyFishWindowTest, TheMainMenusZuZodeClosesTheMenuAndOpensTheScreen)
{
    CNoMice noMice;
    SetMiceForTests(&noMice);
    ForgetChannelLogo();
    CMainMenu* menu = CreateMainMenu();
    m_Root->AddChildInFront(menu, ePlaceNone);
    ASSERT_EQ(menu, g_MainMenu);
    menu->GetZuZodeButton()->Activate();
    EXPECT_EQ(nullptr, g_MainMenu) << "the menu was closed";
    CMyFishWindow* window = GetOpenMyFishWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->WasOpenedDuringGame());
    EXPECT_TRUE(window->IsModal());
    EXPECT_EQ(window, m_Root->GetFirstChild());
    for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
        EXPECT_EQ(nullptr, dynamic_cast<CMainMenu*>(w)) << "no menu left under the screen";
    SetMiceForTests(nullptr);
}
