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

void Push(SDL_Event event)
{
    ASSERT_EQ(0, SDL_PushEvent(&event));
}

void PushKey(SDLKey key, uint16_t unicode)
{
    for (Uint8 type : { Uint8(SDL_KEYDOWN), Uint8(SDL_KEYUP) }) {
        SDL_Event event;
        memset(&event, 0, sizeof(event));
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.unicode = type == SDL_KEYDOWN ? unicode : 0;
        Push(event);
    }
}

void PushMotion(int x, int y)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEMOTION;
    event.motion.x = uint16_t(x);
    event.motion.y = uint16_t(y);
    Push(event);
}

void PushButton(bool down, int x, int y)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.type = event.type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = uint16_t(x);
    event.button.y = uint16_t(y);
    Push(event);
}

class FrontEndMenusDisplayTest : public WindowTestSupport::CWindowTest
{
protected:
    void SetUp() override
    {
        WindowTestSupport::CWindowTest::SetUp();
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

    void TearDown() override
    {
        delete m_pScreen;
        m_pScreen = nullptr;
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static void WriteSet(const std::string& path, int boards, const std::string& lines)
    {
        std::string text = "CBoardSetSeparateFiles\r\n{\r\n" + lines + "Board List=Array\r\n{\r\nItem Count=" +
                           std::to_string(boards) + "\r\n";
        for (int i = 0; i < boards; ++i)
            text += "Board=Boards/One\r\n";
        BoardTestSupport::WriteTextFile(path, text + "}\r\n}\r\n");
    }

    void OpenScreen()
    {
        OpenX11Window(32);
        if (HasFatalFailure())
            return;
        g_pDefaultSkinTheme = GetClassicSkinTheme();
        m_pScreen = new (__FILE__, __LINE__) CScreenWindow(GetScreenFrame());
        m_pScreen->SetRectXYWH(0, 0, 800, 600);
        g_bAppActive = 1;
        GetKeyboardState()->SetIgnoreInput(false);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    // Main-loop passes (pump, then the window tree's update) until the condition holds, at most 3 s.
    bool PassUntil(const std::function<bool()>& condition)
    {
        for (int pass = 0; pass < 300; ++pass) {
            PumpEvents();
            m_pScreen->Update(1.0f / 60.0f);
            if (condition())
                return true;
            SDL_Delay(10);
        }
        return false;
    }

    void Passes(int count)
    {
        PassUntil([&count] { return --count <= 0; });
    }

    // A click as a person makes it: the press held over a few updates.
    void Click(const CPoint& point)
    {
        PushMotion(point.x, point.y);
        Passes(3);
        PushButton(true, point.x, point.y);
        Passes(6);
        PushButton(false, point.x, point.y);
        Passes(3);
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

    void Shoot(CShot& shot, const char* path)
    {
        GetScreenFrame()->Fill(CPixelColor(0, 0, 0, 255));
        DrawAndTakeShot(m_pScreen, shot, path);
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

    CScreenWindow*          m_pScreen = nullptr;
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

    PushKey(SDLK_a, 'A');
    PushKey(SDLK_n, 'n');
    PushKey(SDLK_n, 'n');
    Passes(5);
    PushKey(SDLK_RETURN, 13);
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
    PushKey(SDLK_RETURN, 13);
    CLevelSelectMenu* levels = nullptr;
    ASSERT_TRUE(PassUntil([&] { return (levels = dynamic_cast<CLevelSelectMenu*>(m_pScreen->GetFirstChild())); }));
    EXPECT_EQ(4u, levels->GetSlider()->GetCount());

    // Level 2 is playable, level 3 is not; the picture follows once the keys pause.
    PushKey(SDLK_RIGHT, 0);
    PushKey(SDLK_RIGHT, 0);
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

    PushKey(SDLK_LEFT, 0);
    ASSERT_TRUE(PassUntil([&] { return levels->GetLevelIndex() == 1 && levels->IsPreviewUpToDate(); }));
    Shoot(shot, "level-menu-playable.ppm");
    EXPECT_EQ(0u, shot.At(cx, cy)) << "no unknown picture over a playable level";
}
