// The playfield's boxes and end-of-level screens on a real X display (run under Xvfb by their own
// ctest entry, with xdotool): the time boxes opened in the screen window and their buttons clicked
// through the X server, SDL, the event pump and the window tree; the statistics panels, the
// competitive columns and the won-set screen drawn from overlay sets of solid rectangles and read
// back from the display; the board at rest, a swap half-way and the frames after it, composed as
// the game composes its frames.
#include "DisplayTestSupport.h"

#include "Game/Play/PlayfieldTestSupport.h"

#include "BlitTrans.h"
#include "EventPump.h"
#include "Frame.h"
#include "FontList.h"
#include "HudOptions.h"
#include "RandomGenerator.h"
#include "TileStyleSheet.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "GameComposition.h"
#include "GameStats.h"
#include "JButton.h"
#include "JMessageBox.h"
#include "JStatic.h"
#include "JWindowClassicTheme.h"
#include "KeyboardState.h"
#include "PlayerStats.h"
#include "ScreenWindow.h"
#include "SpriteList.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace DisplayTestSupport;
using namespace PlayfieldTestSupport;

// The recording cue of the playfield tests, registered in this binary too.
namespace PlayfieldTestSupport {
IMPLEMENT_CLASS_INFO(CPlayfieldRecordingCue, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Label", nullptr, m_Label, PROPERTY_SHOWN, "", nullptr);
}
} // namespace PlayfieldTestSupport

namespace {

CScreenWindow* g_pScreenWindow = nullptr;

class PlayfieldDisplayTest : public PlayfieldTest
{
protected:
    void SetUp() override
    {
        PlayfieldTest::SetUp();
        OpenX11Window(32);
        if (HasFatalFailure())
            return;
        m_Font.reset(NewTenPixelWindowFont());
        g_pDefaultSkinTheme = GetClassicSkinTheme();
        g_pScreenWindow = new (__FILE__, __LINE__) CScreenWindow(GetScreenFrame());
        g_bAppActive = 1;
        GetKeyboardState()->SetIgnoreInput(false);
        // The boxes open in the screen window as the game opens them: centred, in front.
        CBrinewickPlayfield::SetWindowOpener(
            [](CJWindow* window) { g_pScreenWindow->OpenWindow(window, ePlaceCentered); });
    }

    void TearDown() override
    {
        PlayfieldTest::TearDown();
        delete g_pScreenWindow;
        g_pScreenWindow = nullptr;
        g_pDefaultWindowFont = nullptr;
        g_pDefaultSkinTheme = nullptr;
        m_Font.reset();
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool PassUntil(const std::function<bool()>& condition)
    {
        return DisplayTestSupport::PassUntil(g_pScreenWindow, condition);
    }

    // The box open in the screen window; null when none is.
    static CJMessageBox* OpenBox()
    {
        for (CJWindow* child = g_pScreenWindow->GetFirstChild(); child; child = child->GetNextSibling())
            if (CJMessageBox* box = dynamic_cast<CJMessageBox*>(child))
                return box;
        return nullptr;
    }

    static CJButton* FindButton(CJMessageBox* box, const char* text)
    {
        for (CJWindow* child = box->GetFirstChild(); child; child = child->GetNextSibling())
            if (dynamic_cast<CJButton*>(child) && std::string(text) == child->GetTextCString())
                return static_cast<CJButton*>(child);
        return nullptr;
    }

    // A user's click at the middle of the button, through the X server.
    void ClickButton(const char* text)
    {
        CJMessageBox* box = OpenBox();
        ASSERT_NE(nullptr, box);
        CJButton* button = FindButton(box, text);
        ASSERT_NE(nullptr, button) << text;
        // The screen draws once, so the boxes have their places on it.
        CShot shot;
        DrawAndTakeShot(g_pScreenWindow, shot);
        const CRect& rect = button->GetAbsoluteRect();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(1, SDL_GetWMInfo(&info)) << SDL_GetError();
        const std::string window = std::to_string(info.info.x11.wmwindow);
        ASSERT_TRUE(RunXdotool({ "mousemove", "--window", window, std::to_string((rect.left + rect.right) / 2),
                                 std::to_string((rect.top + rect.bottom) / 2) }))
            << "xdotool is needed";
        // The press and the release reach the main loop in passes of their own, as a person's do.
        Passes(10);
        ASSERT_TRUE(RunXdotool({ "mousedown", "1" }));
        Passes(10);
        ASSERT_TRUE(RunXdotool({ "mouseup", "1" }));
    }

    void Passes(int count)                  { DisplayTestSupport::Passes(g_pScreenWindow, count); }

    void SetTimeToPlay(uint32_t level, const char* minutes)
    {
        CBoardLayout* board = SetBoard(level);
        ASSERT_TRUE(board->GetClassInfo()->FindProperty("Time to play")->ReadText(board, CJString(minutes), nullptr));
    }

    // The clock just before the given time left; the next play update crosses it.
    void LeaveSeconds(float left)
    {
        m_Playfield->GetBoard()->SetSecondsPlayed(m_Playfield->GetTimeLimitSeconds() - left - 0.005f);
        m_Playfield->Update();
    }

    CLevelStats* LevelStats(uint32_t level)
    {
        return GetStats().GetCurrentBoardSetStats()->GetLevelStats(level);
    }

    std::unique_ptr<CFont> m_Font;
};

// The warning box with its three rows on the display; "Extend Time", "Try Again" and "Continue"
// clicked as a user clicks them.
TEST_F(PlayfieldDisplayTest, TheTimeBoxesAreShownAndClicked)
{
    if (HasFatalFailure())
        return;
    for (uint32_t level = 0; level < 3; ++level)
        SetBoard(level)->GetTile(0, 0)->SetPlayable(true);
    SetTimeToPlay(0, "2");
    StartPlaying(0);
    LevelStats(0)->m_TimesFailed = 1;
    LeaveSeconds(60.0f);
    CJMessageBox* warning = OpenBox();
    ASSERT_NE(nullptr, warning);

    // Three rows: each button at the left with its explanation beside it, one under the other.
    CShot shot;
    DrawAndTakeShot(g_pScreenWindow, shot);
    std::vector<CJWindow*> buttons;
    std::vector<CJWindow*> infos;
    for (CJWindow* child = warning->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (dynamic_cast<CJButton*>(child))
            buttons.push_back(child);
        else if (dynamic_cast<CJStatic*>(child) && child != warning->GetLabel())
            infos.push_back(child);
    }
    ASSERT_EQ(3u, buttons.size());
    ASSERT_EQ(3u, infos.size());
    auto byTop = [](CJWindow* a, CJWindow* b) { return a->GetAbsoluteRect().top < b->GetAbsoluteRect().top; };
    std::sort(buttons.begin(), buttons.end(), byTop);
    std::sort(infos.begin(), infos.end(), byTop);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CRect& button = buttons[i]->GetAbsoluteRect();
        const CRect& info = infos[i]->GetAbsoluteRect();
        EXPECT_GT(info.left, button.left);
        if (i > 0) {
            EXPECT_GT(button.top, buttons[i - 1]->GetAbsoluteRect().bottom);
        }
        // Each row shows something: its pixels are not all of one colour.
        for (const CRect& rect : { button, info }) {
            bool varied = false;
            const uint32_t first = shot.At(rect.left + 2, (rect.top + rect.bottom) / 2);
            for (int x = rect.left + 2; x < rect.right - 2 && !varied; ++x)
                for (int y = rect.top + 1; y < rect.bottom - 1 && !varied; ++y)
                    varied = shot.At(x, y) != first;
            EXPECT_TRUE(varied);
        }
    }

    ClickButton("Extend Time");
    EXPECT_TRUE(PassUntil([&] { return OpenBox() == nullptr; })) << "the box closes after its button";
    EXPECT_EQ(2u, Game()->m_ExtraLives);
    EXPECT_EQ(240.0f, m_Playfield->GetTimeLimitSeconds());

    // The time runs out: "Try Again" restarts the level.
    LeaveSeconds(0.0f);
    CJMessageBox* out = OpenBox();
    ASSERT_NE(nullptr, out);
    EXPECT_NE(nullptr, FindButton(out, "Skip Level")) << "the level ran out before";
    ClickButton("Try Again");
    EXPECT_TRUE(PassUntil([&] { return OpenBox() == nullptr; }));
    EXPECT_EQ(1u, Game()->m_ExtraLives);
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());

    // Without lives the game is over: "Continue" ends it and shows the main menu.
    ASSERT_TRUE(StepGameUntil([&] { return m_Playfield->GetState() == kPlayfieldPlay; }));
    Game()->m_ExtraLives = 0;
    Game()->m_PointsScored = 50;
    LeaveSeconds(0.0f);
    CJMessageBox* over = OpenBox();
    ASSERT_NE(nullptr, over);
    Links().m_Calls.clear();
    ClickButton("Continue");
    EXPECT_TRUE(PassUntil([&] { return OpenBox() == nullptr; }));
    EXPECT_EQ(nullptr, m_Playfield->GetBoard());
    EXPECT_EQ(std::vector<std::string>{ "menu 0" }, Links().m_Calls);
}

// The screens drawn from overlay sets of solid 20-pixel squares onto the screen frame.
class PlayfieldScreensDisplayTest : public PlayfieldDisplayTest
{
protected:
    void SetUp() override
    {
        PlayfieldDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        CFrameList* frames = GetFramesList();
        const struct
        {
            const char* m_Name;
            CPixelColor m_Colour;
        } colours[] = { { "Red", CPixelColor(255, 0, 0, 255) }, { "Green", CPixelColor(0, 255, 0, 255) },
                        { "Blue", CPixelColor(0, 0, 255, 255) }, { "White", CPixelColor(255, 255, 255, 255) } };
        for (const auto& colour : colours) {
            CFrame* picture = new (__FILE__, __LINE__) CFrame;
            picture->Create(20, 20, 32);
            picture->Fill(colour.m_Colour);
            frames->AddEntry(picture, colour.m_Name);
        }
    }

    void TearDown() override
    {
        CFrameOverlayOptionsList* overlays = GetFrameOverlayOptionsList();
        overlays->GetCount();
        overlays->RemoveAll();
        PlayfieldDisplayTest::TearDown();
    }

    void AddSet(const char* name, const char* colour, int32_t x, int32_t y)
    {
        const std::string text = std::string("CFrameOverlayOptions\r\n{\r\nText Overlays=Array\r\n{\r\n"
                                              "Array Item=CFrameOverlayFrameOverlay\r\n{\r\nImage=") +
                                 colour + "\r\nPosition=" + std::to_string(x) + "," + std::to_string(y) +
                                 "\r\n}\r\n}\r\n}\r\n";
        CObject* set = BoardTestSupport::ReadObjectText(text);
        ASSERT_NE(nullptr, set);
        GetFrameOverlayOptionsList()->AddEntry(set, name);
    }

    // The screen frame cleared to black, drawn into, shown and read back.
    template <class Draw>
    void DrawAndShoot(Draw draw, CShot& shot)
    {
        CScreenFrame* screen = GetScreenFrame();
        screen->Fill(CPixelColor(0, 0, 0, 255));
        draw(screen);
        CRect all;
        all.Set(0, 0, screen->GetWidth(), screen->GetHeight());
        screen->AddDirtyRect(all);
        FlipAndTakeShot(shot);
    }
};

// The single-player panels at full and at half opacity, part 2b once the bonus is added.
TEST_F(PlayfieldScreensDisplayTest, TheStatisticsPanelsAtFullAndHalfOpacity)
{
    if (HasFatalFailure())
        return;
    AddSet("End Of Level Stats Part 1", "Red", 100, 100);
    AddSet("End Of Level Stats Part 2a", "Green", 100, 200);
    AddSet("End Of Level Stats Part 2b", "Blue", 100, 300);
    StartPlaying(0);
    m_Playfield->SetState(kPlayfieldLevelStats);
    m_Playfield->m_Part1Fade = 1.0f;
    m_Playfield->m_Part2Fade = 0.5f;
    CShot shot;
    DrawAndShoot([&](CFrameInterface* frame) { m_Playfield->DrawEndOfLevelStats(frame); }, shot);
    ExpectNear(0xFF0000, shot.At(110, 110));
    ExpectNear(0x008000, shot.At(110, 210));
    ExpectNear(0x000000, shot.At(110, 310));
    ExpectNear(0x000000, shot.At(130, 110));     // a 20-pixel square

    m_Playfield->m_Part1Fade = 0.5f;
    m_Playfield->m_Part2Fade = 1.0f;
    m_Playfield->m_StatsPhase = 3;
    DrawAndShoot([&](CFrameInterface* frame) { m_Playfield->DrawEndOfLevelStats(frame); }, shot);
    ExpectNear(0x800000, shot.At(110, 110));
    ExpectNear(0x000000, shot.At(110, 210));
    ExpectNear(0x0000FF, shot.At(110, 310));
}

// Three players' columns centred at 133, 399 and 665; the general sets once; the won-set screen.
TEST_F(PlayfieldScreensDisplayTest, TheCompetitiveColumnsAndTheWonSetScreen)
{
    if (HasFatalFailure())
        return;
    AddSet("End Of Level Competitive Per Player", "Red", -10, 100);
    AddSet("End Of Level Competitive Per Player Show Winner", "Green", -10, 150);
    AddSet("End Of Level Competitive", "Blue", 0, 300);
    AddSet("End Of Level Competitive Show Winner", "White", 0, 400);
    AddSet("Beat Game Screen", "Red", 300, 100);
    AddSet("Beat Game Screen Part 2", "Green", 300, 200);
    ASSERT_EQ(800, GetScreenFrame()->GetWidth());
    StartPlaying(0);
    for (int32_t mouse = 0; mouse < 3; ++mouse)
        m_Playfield->AddPlayerMouse(20 + mouse, uint32_t(mouse));
    Links().m_Competitive = true;
    m_Playfield->SetState(kPlayfieldCompetitiveStats);
    m_Playfield->m_Part1Fade = 1.0f;
    m_Playfield->m_Part2Fade = 1.0f;
    CShot shot;
    DrawAndShoot([&](CFrameInterface* frame) { m_Playfield->DrawCompetitiveEndOfLevel(frame); }, shot);
    for (int centre : { 133, 399, 665 }) {
        SCOPED_TRACE(centre);
        ExpectNear(0xFF0000, shot.At(centre, 110));
        ExpectNear(0xFF0000, shot.At(centre - 10, 110));
        ExpectNear(0x000000, shot.At(centre - 11, 110));
        ExpectNear(0xFF0000, shot.At(centre + 9, 110));
        ExpectNear(0x000000, shot.At(centre + 10, 110));
        ExpectNear(0x00FF00, shot.At(centre, 160));
    }
    ExpectNear(0x0000FF, shot.At(5, 305));
    ExpectNear(0xFFFFFF, shot.At(5, 405));

    // The won game: both parts once the totals exist.
    Links().m_Competitive = false;
    m_Playfield->ResetPlayers();
    Game()->m_PointsScored = 10;
    ASSERT_TRUE(GetStats().RecordWinTotals());
    m_Playfield->SetState(kPlayfieldWonSet);
    m_Playfield->m_Part1Fade = 1.0f;
    m_Playfield->m_Part2Fade = 0.5f;
    DrawAndShoot([&](CFrameInterface* frame) { m_Playfield->DrawBeatLevelSet(frame); }, shot);
    ExpectNear(0xFF0000, shot.At(310, 110));
    ExpectNear(0x008000, shot.At(310, 210));
}

// The fade wave half-way on a 5 x 4 board of wooden boxes: each cell shows at its own alpha
// around the seed, the far cells not yet at all.
class PlayfieldWaveDisplayTest : public PlayfieldScreensDisplayTest
{
protected:
    void SetUp() override
    {
        PlayfieldScreensDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        // A 5 x 4 board in place of the first one: origin (300, 220).
        BoardTestSupport::WriteTextFile("Resources/Boards/One.BoardLayout.txt",
                                        "CBoardLayout\r\n{\r\nComment=One\r\nSize=5,4\r\n}\r\n");
        CFrameList* frames = GetFramesList();
        auto picture = [](const CPixelColor& colour) {
            CFrame* frame = new (__FILE__, __LINE__) CFrame;
            frame->Create(40, 40, 32);
            frame->Fill(colour);
            return frame;
        };
        for (uint32_t i = 0; i < 10; ++i) {
            const std::string number = std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
            frames->AddEntry(picture(CPixelColor(200, 100, 0, 255)), ("Box" + number).c_str());
            frames->AddEntry(picture(CPixelColor(200, 100, 0, 255)), ("Strong Box" + number).c_str());
            if (i < 5)
                frames->AddEntry(picture(CPixelColor(200, 100, 0, 255)), ("Broken Box 0" + number.substr(1)).c_str());
        }
        for (const char* name : { "lockedOverlay", "DoublelockedOverlay", "NoMove" })
            frames->AddEntry(picture(CPixelColor(0, 0, 0, 0)), name);
        CBrinewickPlayfield::SForgetCellPictures();
        GetFrameOverlayOptionsList()->AddEntry(new (__FILE__, __LINE__) CFrameOverlayOptions, "Untested Level");
        GetHudOptions()->m_CompletedBoxBackgroundColor = CPixelColor(0, 0, 0, 0);
    }

    void TearDown() override
    {
        PlayfieldScreensDisplayTest::TearDown();
        CBrinewickPlayfield::SForgetCellPictures();
    }
};

TEST_F(PlayfieldWaveDisplayTest, TheFadeWaveHalfWay)
{
    if (HasFatalFailure())
        return;
    CBoardLayout* set = SetBoard(0);
    for (int32_t row = 0; row < set->GetRows(); ++row)
        for (int32_t column = 0; column < set->GetColumns(); ++column)
            set->GetTile(column, row)->SetPlayable(true);
    GetRandomGenerator().Seed(7);
    m_Playfield->NewGame(0);
    CBoardLayout* board = m_Playfield->GetBoard();
    ASSERT_EQ(5, board->GetColumns());
    ASSERT_EQ(4, board->GetRows());
    // Empty cells: only the boxes show.
    for (int32_t row = 0; row < board->GetRows(); ++row)
        for (int32_t column = 0; column < board->GetColumns(); ++column)
            board->SetTileValue(column, row, 0);
    for (int update = 0; update < 16; ++update)
        m_Playfield->Update();
    ASSERT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    CShot shot;
    DrawAndShoot([&](CFrameInterface* frame) { m_Playfield->DrawBoardCells(frame, true, true, false); }, shot);
    int partial = 0, hidden = 0;
    float brightest = 0.0f;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 5; ++column) {
            SCOPED_TRACE(testing::Message() << column << "," << row);
            const float alpha = board->GetTile(column, row)->m_FadeAlpha;
            partial += alpha > 0.0f && alpha < 1.0f;
            hidden += alpha == 0.0f;
            brightest = std::max(brightest, alpha);
            const int x = 300 + 40 * column + 20, y = 220 + 40 * row + 20;
            EXPECT_NEAR(int(200 * alpha + 0.5f), shot.Red(x, y), 8);
            EXPECT_NEAR(int(100 * alpha + 0.5f), shot.Green(x, y), 8);
        }
    EXPECT_GE(partial, 3) << "a ring of cells on its way in";
    EXPECT_GE(hidden, 1) << "the wave has not reached the far cells";
    EXPECT_GT(brightest, 0.4f);
    EXPECT_LT(brightest, 1.0f);
}


CGameComposition* g_pComposition = nullptr;

void DrawPlayfieldLayer(CFrameInterface* frame, uint32_t layer, void* playfield)
{
    static_cast<CBrinewickPlayfield*>(playfield)->DrawLayer(frame, int32_t(layer));
}

// One frame as the game composes it (without the heads-up display) and its changed areas sent to
// the screen.
void ComposeScene(CGameComposition& composition, CBrinewickPlayfield* playfield)
{
    composition.FlushPendingRedraw();
    composition.BeginFrame(false);
    playfield->DrawBackgroundSprites(&composition.GetCompositionFrame());
    composition.EndRestorePass(false);
    playfield->DrawScene(&composition.GetCompositionFrame());
    CScreenFrame* screen = GetScreenFrame();
    screen->Lock();
    composition.CopyToScreen(screen, GetNormalBlitType());
    screen->Unlock();
    composition.NextBuffer();
}

// Frames of a board in play as the game composes them: a blue tile style, a lock with a yellow
// corner and the title font, on the 5 x 4 board of boxes.
class PlayfieldFrameDisplayTest : public PlayfieldWaveDisplayTest
{
protected:
    void SetUp() override
    {
        PlayfieldWaveDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        CFrameList* frames = GetFramesList();
        CFrame* blue = new (__FILE__, __LINE__) CFrame;
        blue->Create(40, 40, 32);
        blue->Fill(CPixelColor(0, 0, 255, 255));
        CTileStyleSheet* sheet = GetTileStyleSheetArray()->GetItem(1);
        CProperty* image = sheet->GetClassInfo()->FindProperty("Image");
        *reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(sheet) + image->GetValueOffset()) =
            int32_t(frames->AddEntry(blue, "Blue Tile"));
        CRect corner;
        corner.Set(0, 0, 10, 10);
        frames->GetItem(uint32_t(frames->FindIndexOrDie("lockedOverlay", -1)))
            ->FillRect(corner, CPixelColor(255, 255, 0, 255));
        // The level editor's title font, which the board drawing fetches.
        CFont* titleFont = new (__FILE__, __LINE__) CFont;
        titleFont->SetPointSize(12.0f);
        GetFontList()->AddEntry(titleFont, "BrinewickMenuTitle");
    }

    void TearDown() override
    {
        g_pComposition = nullptr;
        GetFontList()->RemoveAll();
        PlayfieldWaveDisplayTest::TearDown();
    }

    // The first level in play, every cell playable, empty and shown.
    CBoardLayout* PlayOnEmptyBoard()
    {
        CBoardLayout* set = SetBoard(0);
        for (int32_t row = 0; row < set->GetRows(); ++row)
            for (int32_t column = 0; column < set->GetColumns(); ++column)
                set->GetTile(column, row)->SetPlayable(true);
        GetRandomGenerator().Seed(7);
        StartPlaying(0);
        CBoardLayout* board = m_Playfield->GetBoard();
        for (int32_t row = 0; row < board->GetRows(); ++row)
            for (int32_t column = 0; column < board->GetColumns(); ++column) {
                board->SetTileValue(column, row, 0);
                board->GetTile(column, row)->m_FadeAlpha = 1.0f;
            }
        m_Playfield->ForgetMoveAnalysis();
        return board;
    }

    // A composition as the game's, whose invalidations the playfield's links reach.
    void StartComposition(CGameComposition& composition)
    {
        composition.Create(800, 600, 32, 1);
        composition.SetLayerDrawer(DrawPlayfieldLayer, m_Playfield);
        composition.SetBackgroundImageShown(true);
        g_pComposition = &composition;
        SPlayfieldLinks links = GetPlayfieldLinks();
        links.m_InvalidateRect = [](int32_t l, int32_t t, int32_t r, int32_t b) {
            g_pComposition->InvalidateRect(l, t, r, b);
        };
        links.m_InvalidateScreen = [] { g_pComposition->InvalidateScreen(); };
        SetPlayfieldLinks(links);
        composition.InvalidateScreen();
    }
};

// The board at rest, a swap half-way and the frames after it, composed as the game composes them:
// boxes, the tile and the lock where they belong, the two tiles 20 pixels toward each other, and
// once the swap is over and the board moves on, a screen equal to a full redraw.
TEST_F(PlayfieldFrameDisplayTest, TheBoardAtRestASwapHalfWayAndTheFramesAfter)
{
    if (HasFatalFailure())
        return;
    CBoardLayout* board = PlayOnEmptyBoard();
    board->GetTile(2, 3)->SetTileStyle(1);
    board->GetTile(0, 0)->SetTileStyle(1);
    board->GetTile(0, 0)->SetLocked(1);

    CGameComposition composition;
    StartComposition(composition);
    ComposeScene(composition, m_Playfield);
    CShot shot;
    FlipAndTakeShot(shot);
    if (HasFatalFailure())
        return;
    ExpectNear(0xC86400, shot.At(450, 230));        // an empty cell's box
    ExpectNear(0x0000FF, shot.At(390, 350));        // the tile of (2, 3)
    ExpectNear(0xFFFF00, shot.At(303, 223));        // the lock's corner over (0, 0)
    ExpectNear(0x0000FF, shot.At(315, 235));        // its tile beside the corner

    // Half-way through a swap of (2, 3) with (3, 3), the cells made dirty as the tracking does.
    CPlayfieldPlayer* player = m_Playfield->GetPlayer(0);
    player->m_SelectedColumn = 2;
    player->m_SelectedRow = 3;
    player->m_TargetColumn = 3;
    player->m_TargetRow = 3;
    player->m_SwapDirectionX = 1;
    player->m_SwapDirectionY = 0;
    player->m_SwapProgress = 0.5f;
    for (int32_t column : { 2, 3 }) {
        board->GetTile(column, 3)->m_DrawnAnimating = 1;
        m_Playfield->InvalidateCell(column, 3);
    }
    ComposeScene(composition, m_Playfield);
    FlipAndTakeShot(shot);
    if (HasFatalFailure())
        return;
    ExpectNear(0xC86400, shot.At(390, 350));        // the left half of (2, 3) uncovered
    ExpectNear(0x0000FF, shot.At(405, 350));        // the tile 20 pixels on
    ExpectNear(0x0000FF, shot.At(435, 350));
    ExpectNear(0xC86400, shot.At(445, 350));

    // The swap is over (the tile went back) and the board moves on by its own updates; every
    // frame equals a full redraw of the same moment.
    player->m_SwapProgress = 0.0f;
    player->m_SelectedColumn = -1;
    player->m_SelectedRow = -1;
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("frame " + std::to_string(step));
        for (int update = 0; update < 8; ++update)
            m_Playfield->Update();
        ComposeScene(composition, m_Playfield);
        FlipAndTakeShot(shot);
        if (HasFatalFailure())
            return;
        CGameComposition full;
        full.Create(800, 600, 32, 1);
        full.SetLayerDrawer(DrawPlayfieldLayer, m_Playfield);
        full.SetBackgroundImageShown(true);
        full.InvalidateScreen();
        ComposeScene(full, m_Playfield);
        CShot fullShot;
        FlipAndTakeShot(fullShot, "full.ppm");
        if (HasFatalFailure())
            return;
        int different = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (shot.At(x, y) != fullShot.At(x, y) && different++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        EXPECT_EQ(0, different) << "first stale pixel at " << firstX << "," << firstY;
        // The full redraw left the same screen, so the next incremental frame goes on from it.
    }
}

// A 30-pixel square of one colour that the depth lists place, as they place a fish: a fish that
// swims out of the scene hides itself and waits in its list until the playfield shows it again.
class CSceneSquare : public CSprite
{
public:
    explicit CSceneSquare(const CPixelColor& color)
    {
        m_Picture.Create(30, 30, 32);
        m_Picture.Fill(color);
        SetFlags(kSceneSpriteFlag);
    }

    void Draw(CFrameInterface* destination) override
    {
        if (GetFlags() & SPRITE_VISIBLE)
            destination->BlitAt(&m_Picture, int32_t(m_Position.x), int32_t(m_Position.y), &CBlitTrans::SInstance());
    }

private:
    CFrame m_Picture;
};

// Fish that come back into the scene while an end-of-level or won-set screen is up swim behind its
// panel, in frames composed as the game composes them: where a fish crosses the panel the panel
// shows, just below the panel the fish.
TEST_F(PlayfieldFrameDisplayTest, FishComingBackSwimBehindTheEndScreenPanels)
{
    if (HasFatalFailure())
        return;
    CFrame* panel = new (__FILE__, __LINE__) CFrame;
    panel->Create(200, 100, 32);
    panel->Fill(CPixelColor(0, 128, 128, 255));
    GetFramesList()->AddEntry(panel, "Panel");
    // Each screen's first panel at (60, 40) to (260, 140); the rest drawn off the screen or not at
    // all (their fades stay 0).
    AddSet("End Of Level Stats Part 1", "Panel", 60, 40);
    AddSet("End Of Level Stats Part 2a", "White", 900, 0);
    AddSet("End Of Level Competitive", "Panel", 60, 40);
    AddSet("End Of Level Competitive Show Winner", "White", 900, 0);
    AddSet("End Of Level Competitive Per Player", "White", 900, 0);
    AddSet("End Of Level Competitive Per Player Show Winner", "White", 900, 0);
    AddSet("Beat Game Screen", "Panel", 60, 40);
    AddSet("Beat Game Screen Part 2", "White", 900, 0);
    PlayOnEmptyBoard();
    Game()->m_PointsScored = 10;
    ASSERT_TRUE(GetStats().RecordWinTotals());      // what the won-set screen shows
    SPlayfieldLinks links = GetPlayfieldLinks();
    links.m_AreBackgroundFishShown = [] { return true; };
    SetPlayfieldLinks(links);

    const struct
    {
        const char* m_Screen;
        uint32_t    m_State;
    } cases[] = { { "level statistics", kPlayfieldLevelStats },
                  { "competitive statistics", kPlayfieldCompetitiveStats },
                  { "won set", kPlayfieldWonSet } };
    const CPixelColor orange(255, 128, 0, 255);
    CGameComposition composition;
    StartComposition(composition);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_Screen);
        m_Playfield->SetState(test.m_State);
        m_Playfield->m_Part1Fade = 1.0f;
        m_Playfield->m_Part2Fade = 0.0f;
        // Two fish gone from the middle list and two from the back list, so that the alternation
        // between the lists they return to cannot hide a wrong one.
        std::vector<CSprite*> fish;
        for (CSpriteList* list : { m_Playfield->GetMiddleSprites(), m_Playfield->GetBackSprites() }) {
            list->DeleteAll();
            for (int i = 0; i < 2; ++i) {
                fish.push_back(new (__FILE__, __LINE__) CSceneSquare(orange));
                list->AddToFront(fish.back());
            }
        }
        m_Playfield->GetFrontSprites()->DeleteAll();
        for (int update = 0; update < 8; ++update)
            m_Playfield->UpdateSpriteLists();
        for (CSprite* sprite : fish)
            ASSERT_TRUE(sprite->GetFlags() & SPRITE_VISIBLE) << "every fish back in the scene";

        // Each fish across the panel's lower edge, at x = 80, 130, 180 and 230.
        for (size_t i = 0; i < fish.size(); ++i)
            fish[i]->SetPosition(float(80 + 50 * int(i)), 125.0f);
        ComposeScene(composition, m_Playfield);
        ComposeScene(composition, m_Playfield);
        CShot shot;
        FlipAndTakeShot(shot);
        if (HasFatalFailure())
            return;
        for (size_t i = 0; i < fish.size(); ++i) {
            const int x = 80 + 50 * int(i) + 15;
            SCOPED_TRACE(testing::Message() << "fish " << i);
            ExpectNear(0x008080, shot.At(x, 130));      // the panel over the fish
            ExpectNear(0xFF8000, shot.At(x, 150));      // the fish below the panel
        }
    }
}


// A swap made with the system mouse (SDL events through the event pump, as a player's) starts a
// cascade on the 5 x 4 board: a column of three blue tiles clears, the red tile above falls three
// rows into a row of red tiles and clears with them, new tiles fall in from the spawn points of the
// top row. Four tile kinds in plain colours; broken boxes teal, so every box that breaks shows.
class PlayfieldCascadeDisplayTest : public PlayfieldFrameDisplayTest
{
protected:
    void SetUp() override
    {
        // Two more kinds beside "Blue" and "Red", read with the standard sheets.
        BoardTestSupport::WriteSheet("Green");
        BoardTestSupport::WriteSheet("Yellow");
        PlayfieldFrameDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        // The scene deals the four kinds to the new tiles.
        BoardTestSupport::WriteTextFile("Resources/Scene.Background.txt",
                                        "CBackgroundDefinition\r\n{\r\nTile Styles=Array\r\n{\r\nItem Count=4\r\n"
                                        "Tile Style=Blue\r\nTile Style=Green\r\nTile Style=Red\r\n"
                                        "Tile Style=Yellow\r\n}\r\n}\r\n");
        CFrameList* frames = GetFramesList();
        const struct
        {
            const char* m_Sheet;
            CPixelColor m_Colour;
        } kinds[] = { { "Green", CPixelColor(0, 200, 0, 255) },
                      { "Red", CPixelColor(255, 0, 0, 255) },
                      { "Yellow", CPixelColor(255, 255, 0, 255) } };
        for (const auto& kind : kinds) {
            CFrame* picture = new (__FILE__, __LINE__) CFrame;
            picture->Create(40, 40, 32);
            picture->Fill(kind.m_Colour);
            const std::string name = std::string(kind.m_Sheet) + " Tile";
            frames->AddEntry(picture, name.c_str());
            CTileStyleSheet* sheet = GetTileStyleSheetArray()->GetItem(uint32_t(
                GetTileStyleSheetArray()->FindIndexOrDie(kind.m_Sheet, -1)));
            sheet->SetPropertyFromText("Image", CJString(name.c_str()), nullptr);
            ASSERT_EQ(picture, sheet->GetFrame());
        }
        for (uint32_t i = 1; i <= 5; ++i)
            frames->GetItem(uint32_t(frames->FindIndexOrDie(("Broken Box 0" + std::to_string(i)).c_str(), -1)))
                ->Fill(CPixelColor(0, 128, 128, 255));
    }

    uint32_t Kind(const char* sheet)
    {
        return uint32_t(GetTileStyleSheetArray()->FindIndexOrDie(sheet, -1));
    }

    // The screen as the display shows it against a full redraw of the same moment, composed in
    // memory (so the screen keeps only what the frames before copied to it); false, with the
    // number of differing pixels and the first of them reported, when they differ.
    bool ExpectScreenEqualsFullRedraw(const char* moment, CShot* taken = nullptr)
    {
        CShot own;
        CShot& shot = taken ? *taken : own;
        FlipAndTakeShot(shot);
        if (HasFatalFailure())
            return false;
        CGameComposition full;
        full.Create(800, 600, 32, 1);
        full.SetLayerDrawer(DrawPlayfieldLayer, m_Playfield);
        full.SetBackgroundImageShown(true);
        full.InvalidateScreen();
        full.FlushPendingRedraw();
        full.BeginFrame(false);
        m_Playfield->DrawBackgroundSprites(&full.GetCompositionFrame());
        full.EndRestorePass(false);
        m_Playfield->DrawScene(&full.GetCompositionFrame());
        CFrame redrawn;
        redrawn.Create(800, 600, 32);
        full.CopyToScreen(&redrawn, GetNormalBlitType());
        int different = 0, firstX = -1, firstY = -1;
        uint32_t shown = 0, expected = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                CPixelColor colour;
                redrawn.GetPixelColor(x, y, colour);
                const uint32_t rgb = uint32_t(colour.m_Red) << 16 | uint32_t(colour.m_Green) << 8 | colour.m_Blue;
                if (shot.At(x, y) != rgb && different++ == 0) {
                    firstX = x;
                    firstY = y;
                    shown = shot.At(x, y);
                    expected = rgb;
                }
            }
        EXPECT_EQ(0, different) << moment << ": first stale pixel at " << firstX << "," << firstY << ", shown "
                                << std::hex << shown << " instead of " << expected;
        return different == 0;
    }
};

TEST_F(PlayfieldCascadeDisplayTest, EveryFrameOfASwapAndItsCascadeEqualsAFullRedraw)
{
    if (HasFatalFailure())
        return;
    CBoardLayout* board = PlayOnEmptyBoard();
    ASSERT_NE(nullptr, m_Playfield->GetBackgroundDefinition());
    const uint32_t b = Kind("Blue"), g = Kind("Green"), r = Kind("Red"), y = Kind("Yellow");
    // No run anywhere; swapping (0, 1) with (1, 1) makes the blue column 0, rows 1-3, and nothing
    // else. The red (0, 0) then falls onto (0, 3) beside the reds of (1, 3) and (2, 3).
    const uint32_t layout[4][5] = { { r, y, g, y, g },
                                    { g, b, g, y, g },
                                    { b, g, y, b, y },
                                    { b, r, r, g, b } };
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 5; ++column) {
            CTile* tile = board->GetTile(column, row);
            tile->SetTileStyle(layout[row][column]);
            tile->SetSpawnPoint(row == 0);
            tile->m_FishReleased = 1;
        }
    // The new tiles the same in every run (the level seeds their generator from the clock).
    m_Playfield->GetTileGenerator().Seed(11);
    CGameComposition composition;
    StartComposition(composition);
    int updates = 0;
    auto frame = [&] {
        PumpEvents();
        m_Playfield->Update();
        ++updates;
        ComposeScene(composition, m_Playfield);
    };
    frame();
    ASSERT_TRUE(ExpectScreenEqualsFullRedraw("before the swap"));

    // Press on (0, 1), drag 25 pixels right, let go.
    const int32_t x = 300 + 20, y0 = 220 + 40 + 20;
    PushMouseMotion(x, y0);
    PushLeftButton(true, x, y0);
    frame();
    PushMouseMotion(x + 25, y0);
    frame();
    PushLeftButton(false, x + 25, y0);
    frame();
    ASSERT_TRUE(m_Playfield->IsSwapping(0)) << "the drag started a swap";

    // Frames until the board has been at rest for a while; every fourth one read back.
    bool sawSwap = false, sawClearing = false, sawFalling = false;
    int resting = 0, checked = 0;
    CShot last;
    for (int shot = 0; updates < 400 && resting < 12; ++shot) {
        frame();
        bool moving = m_Playfield->IsSwapping(0);
        bool clearing = false, falling = false;
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t column = 0; column < 5; ++column) {
                const CTile* tile = board->GetTile(column, row);
                clearing = clearing || tile->m_ClearProgress > 0.0f;
                falling = falling || tile->m_DrawOffsetX != 0.0f || tile->m_DrawOffsetY != 0.0f;
                moving = moving || tile->IsAnimating() || tile->GetTileStyle() == 0;
            }
        resting = moving ? 0 : resting + 1;
        if (shot % 4 == 0 || resting == 12) {
            sawSwap = sawSwap || m_Playfield->IsSwapping(0);
            sawClearing = sawClearing || clearing;
            sawFalling = sawFalling || falling;
            // The first stale frame is enough: later ones mostly repeat it.
            if (!ExpectScreenEqualsFullRedraw(("update " + std::to_string(updates)).c_str(), &last))
                return;
            ++checked;
        }
    }
    EXPECT_EQ(12, resting) << "the board came to rest";
    EXPECT_GT(checked, 20);
    EXPECT_TRUE(sawSwap);
    EXPECT_TRUE(sawClearing);
    EXPECT_TRUE(sawFalling);
    // Both matches broke their boxes: the blue column, then the red row the falling red made.
    for (const auto& cell : { std::make_pair(0, 1), std::make_pair(0, 2), std::make_pair(0, 3),
                              std::make_pair(1, 3), std::make_pair(2, 3) })
        EXPECT_TRUE(board->GetTile(cell.first, cell.second)->HasBeenCompleted())
            << cell.first << "," << cell.second;
    EXPECT_FALSE(board->GetTile(4, 0)->HasBeenCompleted()) << "a cell no run reached";
    // The last frame read back shows every cell's tile in its kind's colour.
    const std::pair<uint32_t, uint32_t> colours[] = { { b, 0x0000FF }, { g, 0x00C800 }, { r, 0xFF0000 },
                                                      { y, 0xFFFF00 } };
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 5; ++column) {
            SCOPED_TRACE(testing::Message() << column << "," << row);
            uint32_t expected = 0x123456;
            for (const auto& colour : colours)
                if (colour.first == board->GetTile(column, row)->GetTileStyle())
                    expected = colour.second;
            ExpectNear(expected, last.At(300 + 40 * column + 20, 220 + 40 * row + 20), 0);
        }
}


// Competitive colouring on the display: an owner's completed cell in its board colour, an owner's
// open cell outlined twice in its outline colour, the other cells as boxes (the unnamed slots'
// colours are magenta).
TEST_F(PlayfieldFrameDisplayTest, CompetitiveOwnersColourTheirCells)
{
    if (HasFatalFailure())
        return;
    CBoardLayout* board = PlayOnEmptyBoard();
    m_Playfield->AddPlayerMouse(0, 0);
    m_Playfield->AddPlayerMouse(1, 1);
    Links().m_Competitive = true;
    board->GetTile(0, 0)->SetOwningPlayer(1);
    board->GetTile(0, 0)->SetCompleted(true);
    board->GetTile(1, 0)->SetOwningPlayer(0);
    CGameComposition composition;
    StartComposition(composition);
    ComposeScene(composition, m_Playfield);
    CShot shot;
    FlipAndTakeShot(shot);
    if (HasFatalFailure())
        return;
    ExpectNear(0xFF00FF, shot.At(301, 221));        // the owned, completed cell filled
    ExpectNear(0xFF00FF, shot.At(320, 240));
    ExpectNear(0xC86400, shot.At(341, 221));        // the owned open cell: box, two outlines, box
    ExpectNear(0xFF00FF, shot.At(342, 230));
    ExpectNear(0xFF00FF, shot.At(343, 230));
    ExpectNear(0xC86400, shot.At(344, 230));
    ExpectNear(0xFF00FF, shot.At(376, 230));
    ExpectNear(0xC86400, shot.At(377, 230));
    ExpectNear(0xC86400, shot.At(400, 240));        // nobody's cell

    // Competitive play ends (the rules' change makes the whole screen dirty): boxes only.
    Links().m_Competitive = false;
    m_Playfield->InvalidateGameScreen();
    ComposeScene(composition, m_Playfield);
    FlipAndTakeShot(shot);
    if (HasFatalFailure())
        return;
    ExpectNear(0xC86400, shot.At(320, 240));
    ExpectNear(0xC86400, shot.At(342, 230));
}

} // namespace
