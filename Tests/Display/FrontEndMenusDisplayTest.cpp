// The player, level-set and level menus on a real X display (run under Xvfb by its own ctest
// entry) over a small data root: three level sets and two profiles. Input arrives as SDL events
// through the event pump and the screen window, as a user's does; what the display shows is read
// back with ImageMagick's "import".
#include "DisplayTestSupport.h"
#include "SkinThemeTestSupport.h"
#include "WindowTestSupport.h"

#include "Game/Board/BoardTestSupport.h"
#include "Game/FrontEnd/StatsTestSupport.h"

#include "BoardSet.h"
#include "BoardSetMenu.h"
#include "EventPump.h"
#include "FrameList.h"
#include "JListBox.h"
#include "JSlider.h"
#include "JWindowClassicTheme.h"
#include "KeyboardState.h"
#include "LevelSelectMenu.h"
#include "PlayerMenus.h"
#include "PlayerStats.h"
#include "ScreenWindow.h"
#include "Stats.h"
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
        BoardTestSupport::StartGameLists();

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
