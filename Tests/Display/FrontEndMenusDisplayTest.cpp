// The player, level-set and level menus on a real X display (run under Xvfb by its own ctest
// entry) over a small data root: three level sets and two profiles. Input arrives as SDL events
// through the event pump and the screen window, as a user's does; what the display shows is read
// back with ImageMagick's "import".
#include "DisplayTestSupport.h"
#include "SkinThemeTestSupport.h"
#include "WindowTestSupport.h"

#include "Game/Board/BoardTestSupport.h"
#include "Game/FrontEnd/FlocktapRulesTestSupport.h"
#include "Game/FrontEnd/StatsTestSupport.h"

#include "BoardSet.h"
#include "BoardSetMenu.h"
#include "EventPump.h"
#include "FrameList.h"
#include "GameStats.h"
#include "JHeader.h"
#include "JListBox.h"
#include "JSlider.h"
#include "JWindowClassicTheme.h"
#include "KeyboardState.h"
#include "LevelSelectMenu.h"
#include "PlayerMenus.h"
#include "PauseMenu.h"
#include "PlayerStats.h"
#include "ScreenWindow.h"
#include "Stats.h"
#include "StatsDisplayWindow.h"
#include "WindowedBrowsableImage.h"

#include <SDL.h>
#include <string.h>

#include <functional>
#include <string>

using namespace DisplayTestSupport;

namespace {

const uint32_t kUnknownRgb = 0xFA14C8;
const uint32_t kTitleRgb = 0x0000B4;        // the solid title tile of the classic theme here

class FrontEndMenusDisplayTest : public CScreenWindowDisplayTest
{
protected:
    void SetUp() override
    {
        CScreenWindowDisplayTest::SetUp();
        using BoardTestSupport::WriteTextFile;
        BoardTestSupport::WriteStandardHudData();
        WriteTextFile("Resources/Boards/One.BoardLayout.txt", "CBoardLayout\r\n{\r\nSize=3,2\r\n}\r\n");
        WriteTextFile("Resources/!None.QZT", "CBoardSetAllSeparateFiles\r\n{\r\n}\r\n");
        WriteSet("Resources/Standard.QZT", 3, "");
        WriteSet("Resources/Zed.QZT", 4, "Sort Rank=1\r\n");
        WriteSet("Levels/Mine.QZT", 2, "Display Name=Mine\r\n");
        SkinThemeTestSupport::WriteTestThemeFiles({ "BrinewickAffiliate" });
        GetSkinThemeList()->SetFolder("Skin Themes", "Resources/Skin Themes", 0);
        // The rules of multi-mouse play, whose small logo the pause menu shows.
        FlocktapRulesTestSupport::WriteFlocktapRules();
        BoardTestSupport::StartGameLists();
        FlocktapRulesTestSupport::ProvideMouseCursorSequence();

        CStats& stats = GetStats();
        stats.AddPlayer(StatsTestSupport::NewPlayer("Ben"));
        stats.AddPlayer(StatsTestSupport::NewPlayer("Cid"));     // Cid, Ben; Cid current
        // Cid has finished the first board of every set: level 2 is playable, level 3 is not.
        for (const char* set : { "Standard", "Zed", "./Levels/Mine" })
            stats.GetCurrentPlayer()->GetBoardSetStats(GetBoardSetArray()->FindIndex(set, -1))->m_HighestBoardCompleted = 1;

        CFrame* unknown = new (__FILE__, __LINE__) CFrame;
        unknown->Create(40, 20, 32);
        unknown->Fill(CPixelColor(0xFA, 0x14, 0xC8, 255));
        GetFramesList()->AddEntry(unknown, "Unknown Level");
    }

    static void WriteSet(const std::string& path, int boards, const std::string& lines)
    {
        std::string text = "CBoardSetSeparateFiles\r\n{\r\n" + lines + "Board List=Array\r\n{\r\nItem Count=" +
                           std::to_string(boards) + "\r\n";
        for (int i = 0; i < boards; ++i)
            text += "Board=Boards/One\r\n";
        BoardTestSupport::WriteTextFile(path, text + "}\r\n}\r\n");
    }

    // The screen point in the middle of the row that shows the list's item.
    static CPoint RowPoint(CJListBox* list, int32_t item)
    {
        CPoint point;
        list->GetRowPosition(list->FindRowOfItem(item), point);
        point.x += list->GetAbsoluteRect().left + 20;
        point.y += list->GetAbsoluteRect().top + list->GetRowHeight() / 2;
        return point;
    }

    // The window's caption shows the title tile across its width, and only there.
    static void ExpectWindowShown(const CShot& shot, CJWindow* window)
    {
        const CRect& r = window->GetAbsoluteRect();
        for (int x : { r.left + 30, r.left + r.GetWidth() / 2, r.right - 30 })
            ExpectNear(kTitleRgb, shot.At(x, r.top + 3));
        EXPECT_NE(kTitleRgb, shot.At(r.left - 5, r.top + 3));
        EXPECT_NE(kTitleRgb, shot.At(r.left + r.GetWidth() / 2, r.top - 5));
    }

    CSolidWindowTextures    m_Textures;
};

} // namespace

TEST_F(FrontEndMenusDisplayTest, APlayerIsCreatedByClickingAndTyping)
{
    OpenScreen();
    if (HasFatalFailure())
        return;
    CPlayerSelectAndEditMenu* menu = new (__FILE__, __LINE__) CPlayerSelectAndEditMenu(m_pScreen);
    m_pScreen->AddChildInFront(menu, ePlaceCentered);
    Passes(2);
    CShot shot;
    Shoot(shot, "player-menu.ppm");
    ExpectWindowShown(shot, menu);

    Click(RowPoint(menu->GetList(), 0));
    CNewPlayerMenu* nameMenu = nullptr;
    ASSERT_TRUE(PassUntil([&] { return (nameMenu = dynamic_cast<CNewPlayerMenu*>(m_pScreen->GetFirstChild())); }))
        << "a click on the new-player row opens the name menu";
    Shoot(shot, "name-menu.ppm");
    ExpectWindowShown(shot, nameMenu);

    PushKeyStroke(SDLK_a, 'A');
    PushKeyStroke(SDLK_n, 'n');
    PushKeyStroke(SDLK_n, 'n');
    Passes(5);
    PushKeyStroke(SDLK_RETURN, 13);
    ASSERT_TRUE(PassUntil([&] { return m_pScreen->GetFirstChild() == nullptr; })) << "both menus close";
    EXPECT_EQ("Cid,Ann,Ben", StatsTestSupport::PlayerNames(GetStats()));
    EXPECT_STREQ("Ann", GetStats().GetCurrentPlayer()->m_Name.GetText());
}

TEST_F(FrontEndMenusDisplayTest, ALockedLevelShowsTheUnknownPicture)
{
    OpenScreen();
    if (HasFatalFailure())
        return;
    CSelectBoardSetMenu* sets = new (__FILE__, __LINE__) CSelectBoardSetMenu(m_pScreen, false);
    m_pScreen->AddChildInFront(sets, ePlaceCentered);
    Passes(2);
    CShot shot;
    Shoot(shot, "level-set-menu.ppm");
    ExpectWindowShown(shot, sets);

    // "Zed" (its row is record 2: Mine, Standard, Zed in the list's order), then Return.
    Click(RowPoint(sets->GetList(), 2));
    ASSERT_EQ(GetBoardSetArray()->FindIndex("Zed", -1), sets->GetSelectedSet());
    PushKeyStroke(SDLK_RETURN, 13);
    CLevelSelectMenu* levels = nullptr;
    ASSERT_TRUE(PassUntil([&] { return (levels = dynamic_cast<CLevelSelectMenu*>(m_pScreen->GetFirstChild())); }));
    EXPECT_EQ(4u, levels->GetSlider()->GetCount());

    // Level 2 is playable, level 3 is not; the picture follows once the keys pause.
    PushKeyStroke(SDLK_RIGHT, 0);
    PushKeyStroke(SDLK_RIGHT, 0);
    ASSERT_TRUE(PassUntil([&] { return levels->GetLevelIndex() == 2 && levels->IsPreviewUpToDate(); }));
    Shoot(shot, "level-menu.ppm");
    ExpectWindowShown(shot, levels);
    const CRect& picture = levels->GetPicture()->GetAbsoluteRect();
    const int cx = picture.left + picture.GetWidth() / 2;
    const int cy = picture.top + picture.GetHeight() / 2;
    for (int dx : { -19, 0, 19 })
        for (int dy : { -9, 0, 9 })
            ExpectNear(kUnknownRgb, shot.At(cx + dx, cy + dy));
    EXPECT_EQ(0u, shot.At(cx - 25, cy));
    EXPECT_EQ(0u, shot.At(cx, cy + 15));

    PushKeyStroke(SDLK_LEFT, 0);
    ASSERT_TRUE(PassUntil([&] { return levels->GetLevelIndex() == 1 && levels->IsPreviewUpToDate(); }));
    Shoot(shot, "level-menu-playable.ppm");
    EXPECT_EQ(0u, shot.At(cx, cy)) << "no unknown picture over a playable level";
}

namespace {

// Pixels of the row's first 60 pixels that differ from the row's colour between two columns:
// the row's text in the "Player" column.
int InkInRow(const CShot& shot, CJListBox* list, uint32_t row)
{
    CPoint point;
    list->GetRowPosition(int32_t(row), point);
    const int left = list->GetAbsoluteRect().left;
    const int top = list->GetAbsoluteRect().top + point.y;
    const uint32_t paper = shot.At(left + 170, top + list->GetRowHeight() / 2);
    int ink = 0;
    for (int y = top; y < top + list->GetRowHeight(); ++y)
        for (int x = left + 4; x < left + 60; ++x)
            ink += shot.At(x, y) != paper;
    return ink;
}

} // namespace

// Three archived games of two players, ranked by score on the screen; a click on "Time" ranks
// them by time, and Escape closes the window.
TEST_F(FrontEndMenusDisplayTest, TheHighScoresOfTwoPlayers)
{
    OpenScreen();
    if (HasFatalFailure())
        return;
    CStats& stats = GetStats();
    struct SGame
    {
        uint32_t    m_Player;
        uint32_t    m_Points;
        float       m_Seconds;
    };
    const SGame games[] = { { 0, 12345, 61.0f }, { 1, 999, 599.0f }, { 0, 1000, 3600.0f } };
    for (const SGame& entry : games) {
        CGameStats* game = new (__FILE__, __LINE__) CGameStats;
        game->m_PointsScored = entry.m_Points;
        game->m_SecondsPlayed = entry.m_Seconds;
        game->m_EndingBoardNumber = 2;
        stats.GetPlayer(entry.m_Player)->GetBoardSetStats(-1)->m_AllGamesPlayed.Add(game);
    }
    CStatsDisplayWindow* window = new (__FILE__, __LINE__) CStatsDisplayWindow(m_pScreen, nullptr, nullptr);
    m_pScreen->AddChildInFront(window, ePlaceCentered);
    Passes(2);
    CShot shot;
    Shoot(shot, "high-scores.ppm");
    ExpectWindowShown(shot, window);
    CJListBox* list = window->GetPane()->GetList();
    ASSERT_EQ(3u, list->GetRowCount());
    const std::string first = stats.GetPlayer(0)->m_Name.GetText();
    EXPECT_EQ(first + "\t12,345\t00:01:01\t1\t3", list->GetRowText(0).GetText());
    EXPECT_EQ(first + "\t1,000\t01:00:00\t1\t3", list->GetRowText(1).GetText());
    for (uint32_t row = 0; row < 3; ++row)
        EXPECT_GT(InkInRow(shot, list, row), 10) << "row " << row << " shows its player";
    EXPECT_EQ(0, InkInRow(shot, list, 3)) << "no fourth row";

    // The "Time" title, a click: the hour first.
    CJHeader* header = window->GetPane()->GetHeader();
    Click(CPoint{ header->GetAbsoluteRect().left + header->GetColumnX(2) + 20, header->GetAbsoluteRect().top + 4 });
    ASSERT_TRUE(PassUntil([&] { return header->GetSortColumn() == 2; }));
    EXPECT_EQ(first + "\t1,000\t01:00:00\t1\t3", list->GetRowText(0).GetText());
    Shoot(shot, "high-scores-by-time.ppm");

    PushKeyStroke(SDLK_ESCAPE, 27);
    ASSERT_TRUE(PassUntil([&] { return m_pScreen->GetFirstChild() == nullptr; })) << "Escape pressed Close";
}

namespace {
CJWindow* g_PauseScreen = nullptr;
void OpenOnScreen(CJWindow* window, bool centred)
{
    g_PauseScreen->OpenWindow(window, centred ? ePlaceCentered : ePlaceNone);
}
} // namespace

// The pause menu as the game opens it: centred on the screen; Escape typed on it continues.
TEST_F(FrontEndMenusDisplayTest, ThePauseMenuCentredAndEscapeContinues)
{
    OpenScreen();
    if (HasFatalFailure())
        return;
    g_PauseScreen = m_pScreen;
    SetFrontEndWindowOpener(OpenOnScreen);
    OpenPauseMenuInGame();
    SetFrontEndWindowOpener(nullptr);
    CBrinewickPauseMenu* menu = dynamic_cast<CBrinewickPauseMenu*>(m_pScreen->GetFirstChild());
    ASSERT_NE(nullptr, menu);
    Passes(2);
    CShot shot;
    Shoot(shot, "pause-menu.ppm");
    ExpectWindowShown(shot, menu);
    const CRect& r = menu->GetAbsoluteRect();
    EXPECT_LE(std::abs(r.left + r.right - 800), 1);
    EXPECT_LE(std::abs(r.top + r.bottom - 600), 1);
    PushKeyStroke(SDLK_ESCAPE, 27);
    ASSERT_TRUE(PassUntil([&] { return m_pScreen->GetFirstChild() == nullptr; })) << "Escape pressed Continue";
}
