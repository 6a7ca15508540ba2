// The multi-mouse menu and a tutorial card on a real X display (run under Xvfb with the playfield's
// screens, a 24-bit root), read back with ImageMagick's "import": the colour fills 5 px inside a
// free colour button and 2 px inside a held one, the mode's logo above the menu, a cursor for
// every mouse while the menu is up, and a card above its target with its arrow reaching down to it.
#include "DisplayTestSupport.h"

#include "Flocktap.h"
#include "FlocktapButtons.h"
#include "FlocktapLinux.h"
#include "FlocktapRules.h"
#include "Game/FrontEnd/TutorialTestSupport.h"
#include "Game/Play/PlayfieldTestSupport.h"
#include "FrameList.h"
#include "JWindowClassicTheme.h"
#include "MouseState.h"
#include "PlayerManagementMenu.h"
#include "SavedSystemPointerHooks.h"
#include "ScriptedMouseSource.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "Tutorials.h"

using namespace DisplayTestSupport;
using namespace PlayfieldTestSupport;

namespace {

// Every picture gets a plain colour of its own, as 0xRRGGBB, and Shoot clears the screen to black
// first, so a single sampled pixel tells which picture covers it.
const uint32_t kRed = 0xDC1E1E;
const uint32_t kBlue = 0x1E3CDC;
const uint32_t kLogo = 0x00FAFA;
const uint32_t kCursor = 0xFF00FF;
const uint32_t kArrow = 0xFAFA00;

// Splits 0xRRGGBB into opaque channels: 0xDC1E1E gives 220, 30, 30. The shift binds tighter than
// the mask, so green is (rgb >> 8) & 0xFF.
CPixelColor Color(uint32_t rgb)
{
    return CPixelColor(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF), 255);
}

CFrame* Solid(uint32_t rgb, int width, int height)
{
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(uint32_t(width), uint32_t(height), 32);
    picture->Fill(Color(rgb));
    return picture;
}

// Stands in for the real pointer with a fixed (10, 10), the same point from which m_X and m_Y
// start counting.
void ReadSystemPointer(int& x, int& y)
{
    x = 10;
    y = 10;
}

// The card opener set in SetUp is a lambda without captures, so it reaches the fixture's root
// window through this global.
CJWindow* g_CardRoot = nullptr;

class FlocktapMenuDisplayTest : public PlayfieldTest
{
protected:
    void SetUp() override
    {
        PlayfieldTest::SetUp();
        OpenX11Window(32);
        m_Font.reset(NewTenPixelWindowFont());
        g_pDefaultSkinTheme = GetClassicSkinTheme();
        SetSystemPointerHooks(ReadSystemPointer, nullptr);

        GetSequenceList()->RemoveAll();
        for (const char* name : { "!None", "Mouse Cursor" }) {
            CSequence* cursor = new (__FILE__, __LINE__) CSequence;
            cursor->ResetToDefaults();
            // Both names share one 6 x 6 picture, so the pixel (1, 1) in from a mouse's position
            // is cursor coloured whichever of them is drawn.
            cursor->AddFrame(Solid(kCursor, 6, 6), false, false);
            GetSequenceList()->AddEntry(cursor, name);
        }
        ForgetNamedMouseCursor();
        CFlocktapRules* rules = FlocktapRulesTestSupport::UseFlocktapRules(
            { { "Red", Color(kRed), Color(kRed) }, { "Blue", Color(kBlue), Color(kBlue) },
              { "Gold", Color(0xE6BE28), Color(0xE6BE28) } });
        rules->m_MiniLogo = int32_t(GetFramesList()->AddEntry(Solid(kLogo, 30, 12), "Mini Logo"));

        for (int i = 0; i < 3; ++i)
            m_Source.PlugIn();
        SetMiceForTests(&m_Mice);
        m_Playfield->ResetPlayers();

        m_Root = new (__FILE__, __LINE__) CJWindow(nullptr, "root");
        m_Root->SetRectXYWH(0, 0, 800, 600);
        m_Root->SetFocus(true);
        g_CardRoot = m_Root;
        SetTutorialWindowOpener([](CJWindow* window) { g_CardRoot->OpenWindow(window, ePlaceNone); });
    }

    void TearDown() override
    {
        // The opener goes first, because it opens cards in the root window that is deleted next.
        SetTutorialWindowOpener(nullptr);
        delete m_Root;
        g_CardRoot = nullptr;
        // This flag is static and would otherwise stay set for the next test.
        CBrinewickPlayfield::SetPlayerMenuActive(false);
        PlayfieldTest::TearDown();
        // m_Mice is a member of the fixture, so the global pointer to it has to be cleared before
        // the fixture is destroyed.
        SetMiceForTests(nullptr);
        GetSequenceList()->RemoveAll();
        ForgetNamedMouseCursor();
        g_pDefaultWindowFont = nullptr;
        g_pDefaultSkinTheme = nullptr;
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The scripted source takes relative motion, so this sends the difference from the last point
    // requested: from (10, 10) to (200, 500) it sends (190, 490). Move mouse n only through here,
    // or m_X and m_Y no longer match its position.
    void MoveTo(uint32_t n, int x, int y)
    {
        m_Source.Move(n, x - m_X[n], y - m_Y[n]);
        m_X[n] = x;
        m_Y[n] = y;
    }

    // Draws the windows, then the players' cursors over them, and reads the display back.
    void Shoot(CShot& shot)
    {
        CScreenFrame* screen = GetScreenFrame();
        screen->Fill(CPixelColor(0, 0, 0, 255));
        {
            // The inner scope ends the proxy frame before the cursors are drawn straight onto the
            // screen.
            COffsetClippedProxyFrame frame(screen);
            m_Root->Draw(&frame);
        }
        m_Playfield->DrawPlayerCursors(screen);
        CRect all;
        all.Set(0, 0, screen->GetWidth(), screen->GetHeight());
        screen->AddDirtyRect(all);
        FlipAndTakeShot(shot);
    }

    CSavedSystemPointerHooks m_SavedHooks;
    // Declared before m_Mice, which is built with its address and so must be destroyed before it.
    CScriptedMouseSource m_Source;
    CMiceLinux m_Mice { &m_Source };
    std::unique_ptr<CFont> m_Font;
    CJWindow* m_Root = nullptr;
    int m_X[3] = { 10, 10, 10 };
    int m_Y[3] = { 10, 10, 10 };
};

} // namespace

TEST_F(FlocktapMenuDisplayTest, ColourFillsLogoAndEveryMousesCursor)
{
    CPlayerManagementMenu* menu = new (__FILE__, __LINE__) CPlayerManagementMenu(m_Root, kPlayerManagementFromMain);
    m_Root->OpenWindow(menu, ePlaceCentered);
    m_Root->Update(1.0f / 60.0f);
    // Mouse 0 takes red.
    const CRect red = menu->GetColorButton(0)->GetAbsoluteRect();
    MoveTo(0, red.left + 10, red.top + 4);
    m_Root->Update(1.0f / 60.0f);
    // Press and release each get an update of their own, so the menu sees the button held down
    // before it sees it let go.
    m_Source.Press(0, 1);
    m_Root->Update(1.0f / 60.0f);
    m_Source.Unpress(0, 1);
    m_Root->Update(1.0f / 60.0f);
    ASSERT_EQ(0, menu->GetColorButton(0)->GetMouse());
    // The three cursors away from the buttons.
    MoveTo(0, 100, 500);
    MoveTo(1, 200, 500);
    MoveTo(2, 300, 500);
    for (int i = 0; i < 3; ++i)
        m_Mice.GetMouse(uint32_t(i));
    m_Root->Update(1.0f / 60.0f);
    ASSERT_TRUE(CBrinewickPlayfield::IsPlayerMenuActive());

    CShot shot;
    Shoot(shot);
    ASSERT_EQ(1024, shot.m_Width);
    const CRect blue = menu->GetColorButton(1)->GetAbsoluteRect();
    // The columns tested are the first of the fill and the one before it. The rows lie one pixel
    // further in than the fill's inset (3 for 2, 6 for 5), so only the left edge decides the
    // result.
    ExpectNear(kRed, shot.At(red.left + 2, red.top + 3));
    EXPECT_NE(kRed, shot.At(red.left + 1, red.top + 3));
    ExpectNear(kBlue, shot.At(blue.left + 5, blue.top + 6));
    EXPECT_NE(kBlue, shot.At(blue.left + 4, blue.top + 6));
    const CRect& r = menu->GetAbsoluteRect();
    // These two points are opposite corners of the 30 x 12 logo: columns left + 1 to left + 30,
    // rows top - 15 to top - 4. That leaves a gap of 3 rows above the menu, where the third check
    // finds no logo.
    ExpectNear(kLogo, shot.At(r.left + 1, r.top - 15));
    ExpectNear(kLogo, shot.At(r.left + 30, r.top - 4));
    EXPECT_NE(kLogo, shot.At(r.left + 1, r.top - 3));
    for (int x : { 100, 200, 300 })
        ExpectNear(kCursor, shot.At(x + 1, 501));
}

TEST_F(FlocktapMenuDisplayTest, ACardAboveItsTargetWithItsArrow)
{
    // Cards are shown once, so an earlier showing must be forgotten for this one to open.
    TutorialTestSupport::ForgetSeenCards();
    CTutorialDisplayOptions* options = GetTutorialDisplayOptions();
    CFrame* arrow = Solid(kArrow, 20, 12);
    // Half the arrow's width to the left, so it is centred on the x it is drawn at: for x = 400 it
    // covers columns 390 to 409.
    arrow->SetOffset(-10, 0);
    options->m_BottomArrow = int32_t(GetFramesList()->AddEntry(arrow, "Arrow Down"));
    CPoint target { 400, 400 };
    CPoint size { 40, 40 };
    ShowTutorialOnce(TutorialTestSupport::Card("Timer"), &target, &size, true);
    ASSERT_NE(nullptr, g_TutorialWindow);
    // Half a second of updates lets the card reach full opacity; a card still fading would blend
    // its colours with the black behind it.
    for (int i = 0; i < 30; ++i)
        m_Root->Update(1.0f / 60.0f);
    ASSERT_EQ(1.0f, g_TutorialWindow->GetOpacity());

    CShot shot;
    Shoot(shot);
    // The arrow's top on the card's bottom edge, its bottom 7 px into the target's top edge.
    const CRect& card = g_TutorialWindow->GetAbsoluteRect();
    // The target is centred on (400, 400), so its top edge is 400 - 20 = 380. Taking off the
    // arrow's 12 rows and adding the overlap of 7 puts the card's bottom at 375.
    EXPECT_EQ(400 - 20 - 12 + 7, card.bottom);
    ExpectNear(kArrow, shot.At(400, card.bottom));
    // The arrow's last column and last row: 390 + 19 = 409 and 375 + 11 = 386. The two checks
    // after it lie just below and just to the right of the arrow.
    ExpectNear(kArrow, shot.At(409, 386));
    EXPECT_NE(kArrow, shot.At(400, 387));
    EXPECT_NE(kArrow, shot.At(411, 383));
}
