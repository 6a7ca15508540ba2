// The heads-up display and a stuck board on a real X display (Xvfb), read back from the screen:
// the display while opening at half opacity, live with the scale retracted and clipped and the
// time display's frame, the power-up icon empty, filling, charged and hovered, the "Menu" button
// in its skin, and the no-move marks of stuck tiles. Its own ctest entry runs it under Xvfb with
// MARLOWIND_XVFB_TEST set; in the game tests' ordinary runs (the dummy video driver) it is skipped.
#include "Game/Play/PlayfieldHelpTestSupport.h"

#include "Display/DisplayTestSupport.h"
#include "FrameList.h"
#include "JButton.h"
#include "ScreenFrame.h"
#include "TileStyleSheet.h"

#include <stdlib.h>

using namespace PlayfieldHelpTestSupport;
using namespace DisplayTestSupport;

namespace {

const bool g_HudDisplayIconReset = TestIsolation::AddReset(CHud::SResetIconToggleCount);

constexpr uint32_t kBackgroundRGB = 0xC86432;   // (200, 100, 50)
constexpr uint32_t kScaleRGB = 0x00C800;
constexpr uint32_t kNoMoveRGB = 0xFF0000;
constexpr uint32_t kTileRGB = 0x0000FF;
const uint32_t kFillRGB[4] = { 0xFF00FF, 0x0000FF, 0xFFFFFF, 0x5A5A5A };
const uint32_t kFillingRGB[4] = { 0x101010, 0x202020, 0x303030, 0x404040 };
constexpr uint32_t kChargedRGB = 0xFFFF00;
constexpr uint32_t kFlashRGB = 0xFF8000;
constexpr uint32_t kHoverRGB = 0x00FFFF;

CPixelColor Color(uint32_t rgb)
{
    return CPixelColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF), 255);
}

std::vector<CPixelColor> Colors(const uint32_t* rgb, size_t count)
{
    std::vector<CPixelColor> colors;
    for (size_t i = 0; i < count; ++i)
        colors.push_back(Color(rgb[i]));
    return colors;
}

class HudDisplayTest : public PlayfieldHelpTest
{
protected:
    void SetUp() override
    {
        if (!getenv("MARLOWIND_XVFB_TEST"))
            GTEST_SKIP() << "runs on a real X display, from its own ctest entry";
        m_WithCardScreen = false;       // the display's own font and theme; no card opens
        PlayfieldHelpTest::SetUp();
        OpenX11Window(32);
        m_pFont = NewTenPixelWindowFont();
        m_pTextures = new CSolidWindowTextures;

        CFrameList* frames = GetFramesList();
        frames->AddEntry(PlainPicture(40, 4, Color(kBackgroundRGB)), "Hud Background");
        frames->AddEntry(PlainPicture(30, 40, Color(kScaleRGB)), "Hud Scale");
        frames->AddEntry(PlainPicture(40, 40, Color(kNoMoveRGB)), "NoMove");
        frames->AddEntry(PlainPicture(40, 40, Color(kTileRGB)), "Tile Picture");
        CBrinewickPlayfield::SForgetCellPictures();
        CHudOptions* options = GetHudOptions();
        options->m_Background = int32_t(frames->FindIndexOrDie("Hud Background", -1));
        options->m_ProgressScale = int32_t(frames->FindIndexOrDie("Hud Scale", -1));
        options->m_ProgressFrameRetractAmount = 5;
        options->m_ProgressFrameClipY = 30;
        options->m_SecondsForProgressBarToExtend = 0.0001f;
        options->m_Fill = AddPlainSequence("Fill", 20, 10, Colors(kFillRGB, 4));
        options->m_ClearPowerupFilling = AddPlainSequence("Net Filling", 16, 16, Colors(kFillingRGB, 4));
        options->m_ClearPowerupBackground = AddPlainSequence("Net Back", 16, 16, { Color(0x010203) });
        options->m_ClearPowerupCharged = AddPlainSequence("Net Charged", 16, 16, { Color(kChargedRGB) });
        options->m_ClearPowerupRecentlyCharged = AddPlainSequence("Net Flash", 16, 16, { Color(kFlashRGB) });
        options->m_ClearPowerupHover = AddPlainSequence("Net Hover", 16, 16, { Color(kHoverRGB) });
        options->m_FrameOverlay = -1;
        options->m_ProgressFont = -1;
        options->m_MenuButtonPosition = CPoint{ -100, 50 };
        // Every tile kind shows the blue picture.
        for (uint32_t sheet = 0; sheet < GetTileStyleSheetArray()->GetCount(); ++sheet) {
            CTileStyleSheet* style = GetTileStyleSheetArray()->GetItem(sheet);
            CProperty* image = style->GetClassInfo()->FindProperty("Image");
            *reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(style) + image->GetValueOffset()) =
                int32_t(frames->FindIndexOrDie("Tile Picture", -1));
        }
        GetMouseState()->OnMouseMoved(5, 5);
    }

    void TearDown() override
    {
        if (!m_pTextures)
            return;
        PlayfieldHelpTest::TearDown();
        CBrinewickPlayfield::SForgetCellPictures();
        delete m_pTextures;
        g_pDefaultWindowFont = nullptr;
        delete m_pFont;
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    CHud* Hud()                 { return m_Playfield->GetHud(); }

    // The display alone on a black screen, read back.
    void ShowHud(CShot& shot)
    {
        CScreenFrame* screen = GetScreenFrame();
        screen->Fill(CPixelColor(0, 0, 0, 255));
        Hud()->Draw(screen);
        CRect all;
        all.Set(0, 0, screen->GetWidth(), screen->GetHeight());
        screen->AddDirtyRect(all);
        FlipAndTakeShot(shot);
    }

    void GoLive()
    {
        Hud()->Reset();
        for (int i = 0; i < 400 && Hud()->GetPhase() != kHudLive; ++i)
            m_Playfield->Update();
        ASSERT_EQ(int32_t(kHudLive), Hud()->GetPhase());
    }

    CFont* m_pFont = nullptr;
    CSolidWindowTextures* m_pTextures = nullptr;
};

} // namespace

TEST_F(HudDisplayTest, OpeningLiveIconAndButtonOnTheScreen)
{
    Lay({ "1212", "2121" });
    CShot shot;

    // Opening, half way: the background blended half over black.
    Hud()->Reset();
    for (int i = 0; i < 30; ++i)
        m_Playfield->Update();
    ShowHud(shot);
    ExpectNear(0x643219, shot.At(630, 521), 4);

    // Live, escalation 1 of 2 steps: the scale 3 pixels lower, its rows from 550 on clipped; the
    // full time's frame; the empty icon.
    GoLive();
    GetGameRules()->m_ProgressAudioIndex.SetCount(3);
    m_Playfield->SetEscalation(1);
    Hud()->Update(PLAYFIELD_STEP_SECONDS);
    ShowHud(shot);
    ExpectNear(kBackgroundRGB, shot.At(630, 521), 2);
    ExpectNear(kScaleRGB, shot.At(625, 549), 2);
    ExpectNear(0x000000, shot.At(625, 550), 2);
    ExpectNear(kFillRGB[0], shot.At(605, 527), 2);
    ExpectNear(kFillingRGB[0], shot.At(612, 533), 2);
    GetHudOptions()->m_ProgressFrameClipY = 100;
    ShowHud(shot);
    ExpectNear(kScaleRGB, shot.At(625, 562), 2);
    ExpectNear(0x000000, shot.At(625, 563), 2);

    // Filling, charged, flashing, hovered.
    SetCharge(0.6f);
    for (int i = 0; i < 200; ++i)
        Hud()->Update(PLAYFIELD_STEP_SECONDS);
    ShowHud(shot);
    ExpectNear(kFillingRGB[2], shot.At(612, 533), 2);
    SetCharge(1.0f);
    ShowHud(shot);
    ExpectNear(kChargedRGB, shot.At(612, 533), 2);
    Hud()->StartRechargeFlash();
    ShowHud(shot);
    ExpectNear(kFlashRGB, shot.At(612, 533), 2);
    GetMouseState()->OnMouseMoved(612, 533);
    ShowHud(shot);
    ExpectNear(kHoverRGB, shot.At(612, 533), 2);

    // The "Menu" button in the classic skin, sized to its text, its top centre at (500, 570):
    // the skin's face inside its rectangle, nothing outside.
    const CRect rect = Hud()->GetMenuButton()->GetRect();
    ASSERT_GT(rect.GetWidth(), 0);
    ASSERT_GT(rect.GetHeight(), 0);
    EXPECT_EQ(500 - rect.GetWidth() / 2, rect.left);
    EXPECT_EQ(570, rect.top);
    int drawn = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            drawn += shot.At(x, y) != 0;
    EXPECT_GT(drawn, rect.GetWidth() * rect.GetHeight() / 2);
    for (int x = rect.left - 3; x < rect.right + 3; ++x) {
        EXPECT_EQ(0u, shot.At(x, rect.top - 2)) << x;
        EXPECT_EQ(0u, shot.At(x, rect.bottom + 1)) << x;
    }
}

// A board whose walled-in tile is stuck: its no-move mark while the analysis is current.
TEST_F(HudDisplayTest, AStuckTileShowsItsNoMoveMark)
{
    // 6 x 2 board, origin (280, 260): a field with swaps and the stuck tile at (5, 0).
    Lay({ "1212#4", "2121##" });
    m_Playfield->AnalyzeMoves(false);
    ASSERT_TRUE(Board()->GetTile(5, 0)->ShowsNoMoveMark());
    ASSERT_FALSE(Board()->GetTile(0, 0)->ShowsNoMoveMark());
    CScreenFrame* screen = GetScreenFrame();
    screen->Fill(CPixelColor(0, 0, 0, 255));
    m_Playfield->DrawTiles(screen, true, true);
    CRect all;
    all.Set(0, 0, screen->GetWidth(), screen->GetHeight());
    screen->AddDirtyRect(all);
    CShot shot;
    FlipAndTakeShot(shot);
    ExpectNear(kNoMoveRGB, shot.At(480 + 20, 260 + 20), 2);
    ExpectNear(kTileRGB, shot.At(280 + 20, 260 + 20), 2);
}
