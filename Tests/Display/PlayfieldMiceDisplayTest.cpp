// The playfield with several mice on a real X display (run under Xvfb by its own ctest entry, a
// 24-bit root): two players, each with a scripted mouse of their own, select tiles by tapping
// them; what the display shows is read back with ImageMagick's "import": each player's selection
// frame on the cell that player chose, the hover frame under the cursor that lies on the board,
// each cursor at its own mouse, and a third mouse that plays for nobody shown only while the
// player menu is open.
#include "DisplayTestSupport.h"

#include "Flocktap.h"
#include "FlocktapLinux.h"
#include "FlocktapRules.h"
#include "Game/Play/PlayfieldTestSupport.h"
#include "BoardEffects.h"
#include "FontList.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "MouseState.h"
#include "ScriptedMouseSource.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "TileStyleSheet.h"

using namespace DisplayTestSupport;
using namespace PlayfieldTestSupport;

// The fixture's recording cue class is registered by PlayfieldMiceDisplayTest.cpp of this binary.

namespace {

// The pictures in plain colours, as 0xRRGGBB.
const uint32_t kBackground = 0x102030;
const uint32_t kBox = 0xC86400;
const uint32_t kTile = 0x0000FF;
const uint32_t kSelected = 0xFFFF00;
const uint32_t kHover = 0x00FFFF;
const uint32_t kCursor = 0xFF0000;
const uint32_t kNotPlaying = 0x00FF00;

CPixelColor Color(uint32_t rgb)
{
    return CPixelColor(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF), 255);
}

// A square picture of the colour; with a frame width, only a border of that width is opaque.
CFrame* Picture(uint32_t rgb, int size, int border = 0)
{
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(size, size, 32);
    picture->Fill(Color(rgb));
    if (border > 0)
        for (int y = border; y < size - border; ++y)
            for (int x = border; x < size - border; ++x)
                picture->SetPixel(x, y, CPixelColor(0, 0, 0, 0));
    return picture;
}

int32_t AddCursor(const char* name, uint32_t rgb)
{
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    sequence->AddFrame(Picture(rgb, 6), false, false);
    return int32_t(GetSequenceList()->AddEntry(sequence, name));
}

// A 5 x 4 board (its corner at (300, 220)) of wooden boxes, each holding a blue tile, in play;
// three scripted mice, the first two playing for records 0 and 1.
class PlayfieldMiceDisplayTest : public PlayfieldTest
{
protected:
    void SetUp() override
    {
        PlayfieldTest::SetUp();
        BoardTestSupport::WriteTextFile("Resources/Boards/One.BoardLayout.txt",
                                        "CBoardLayout\r\n{\r\nComment=One\r\nSize=5,4\r\n}\r\n");
        CFrameList* frames = GetFramesList();
        frames->AddEntry(Picture(kBackground, 40), "!Unused");
        // The tile covers its cell but for a 4-pixel rim where the box shows.
        for (int i = 1; i <= 10; ++i)
            frames->AddEntry(Picture(kBox, 40), ((i < 10 ? "Box0" : "Box") + std::to_string(i)).c_str());
        for (int i = 1; i <= 10; ++i)
            frames->AddEntry(Picture(kBox, 40), ((i < 10 ? "Strong Box0" : "Strong Box") + std::to_string(i)).c_str());
        for (int i = 1; i <= 5; ++i)
            frames->AddEntry(Picture(kBox, 40), ("Broken Box 0" + std::to_string(i)).c_str());
        CFrame* tile = Picture(kTile, 32);
        tile->SetOffset(4, 4);
        frames->AddEntry(tile, "Blue Tile");
        frames->AddEntry(Picture(kBox, 40, 2), "lockedOverlay");
        frames->AddEntry(Picture(kBox, 40, 2), "DoublelockedOverlay");
        frames->AddEntry(Picture(kBox, 40, 2), "NoMove");
        GetBoardEffects()->m_TileSelected = int32_t(frames->AddEntry(Picture(kSelected, 40, 2), "Tile Selected"));
        GetBoardEffects()->m_TileHover = int32_t(frames->AddEntry(Picture(kHover, 40, 2), "Tile Hover"));
        CBrinewickPlayfield::SForgetCellPictures();
        CTileStyleSheet* blue = GetTileStyleSheetArray()->GetItem(1);
        blue->SetPropertyFromText("Image", CJString("Blue Tile"), nullptr);
        ASSERT_EQ(tile, blue->GetFrame());

        FontTestSupport::PutFontFile("!default.ttf");
        RegisterFontFiles();
        CFont* font = new (__FILE__, __LINE__) CFont;
        font->SetPointSize(12.0f);
        GetFontList()->AddEntry(font, "BrinewickMenuTitle");
        GetFrameOverlayOptionsList()->AddEntry(new (__FILE__, __LINE__) CFrameOverlayOptions, "Untested Level");

        GetSequenceList()->RemoveAll();
        AddCursor("Mouse Cursor", kCursor);
        GetFlocktapRules()->m_MouseCursorNotPlaying = AddCursor("Mouse Cursor Not Playing", kNotPlaying);
        ForgetNamedMouseCursor();

        for (int i = 0; i < 3; ++i)
            m_Source.PlugIn();
        SetMiceForTests(&m_Mice);
        ASSERT_EQ(3u, m_Mice.GetMouseCount());
        m_Playfield->AddPlayerMouse(0, 0);
        m_Playfield->AddPlayerMouse(1, 1);

        OpenX11Window(32);
    }

    void TearDown() override
    {
        CBrinewickPlayfield::SetPlayerMenuActive(false);
        PlayfieldTest::TearDown();
        SetMiceForTests(nullptr);
        CBrinewickPlayfield::SForgetCellPictures();
        GetFontList()->RemoveAll();
        GetFrameOverlayOptionsList()->RemoveAll();
        GetSequenceList()->RemoveAll();
        ForgetNamedMouseCursor();
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Every cell a wooden box holding a blue tile, at rest.
    void FillBoard()
    {
        CBoardLayout* board = m_Playfield->GetBoard();
        ASSERT_EQ(5, board->GetColumns());
        for (int32_t row = 0; row < board->GetRows(); ++row)
            for (int32_t column = 0; column < board->GetColumns(); ++column) {
                CTile* tile = board->GetTile(column, row);
                tile->SetPlayable(true);
                tile->SetCompleted(false);
                tile->SetTileStyle(1);
                tile->m_VariantNumber = 0;
                tile->m_FadeAlpha = 1.0f;
                tile->m_DrawOffsetX = 0.0f;
                tile->m_DrawOffsetY = 0.0f;
            }
    }

    // Scripted mouse n to the screen point.
    void MoveMouse(uint32_t n, int x, int y)
    {
        CTapling* mouse = m_Mice.GetMouse(n);
        m_Source.Move(n, x - mouse->GetX(), y - mouse->GetY());
        m_Mice.GetMouse(n);
    }

    // A quick tap of mouse n on the cell: press and release before one update.
    void Tap(uint32_t n, int32_t column, int32_t row)
    {
        MoveMouse(n, 300 + 40 * column + 20, 220 + 40 * row + 20);
        m_Source.Press(n, 1);
        m_Source.Unpress(n, 1);
        m_Playfield->Update();
    }

    // The scene over a plain background, then the cursors, as the game draws a frame; shown and
    // read back.
    void DrawAndShoot(CShot& shot)
    {
        CScreenFrame* screen = GetScreenFrame();
        CRect all;
        all.Set(0, 0, 800, 600);
        screen->FillRect(all, Color(kBackground));
        m_Playfield->Draw(screen);
        m_Playfield->DrawPlayerCursors(screen);
        screen->AddDirtyRect(all);
        FlipAndTakeShot(shot);
    }

    CScriptedMouseSource m_Source;
    CMiceLinux m_Mice { &m_Source };
};

TEST_F(PlayfieldMiceDisplayTest, TwoMiceShowTheirOwnCursorsAndSelectionsAndTheMenuShowsAFreeMouse)
{
    if (HasFatalFailure())
        return;
    StartPlaying(0);
    FillBoard();
    ASSERT_FALSE(m_Playfield->UsesSystemMouse());
    Tap(0, 1, 1);
    Tap(1, 3, 2);
    ASSERT_TRUE(m_Playfield->HasSelection(0));
    ASSERT_TRUE(m_Playfield->HasSelection(1));
    // Then the first cursor rests over cell (2, 3), the second beside the board, the third
    // mouse elsewhere.
    MoveMouse(0, 385, 345);
    MoveMouse(1, 150, 100);
    MoveMouse(2, 600, 500);
    m_Playfield->Update();

    CShot shot;
    DrawAndShoot(shot);
    ASSERT_EQ(1024, shot.m_Width);
    // Record 0's selection on (1, 1): its frame at the cell's edge, the tile inside.
    ExpectNear(kSelected, shot.At(340, 260));
    ExpectNear(kSelected, shot.At(379, 299));
    ExpectNear(kTile, shot.At(360, 280));
    // Record 1's selection on (3, 2).
    ExpectNear(kSelected, shot.At(420, 300));
    ExpectNear(kSelected, shot.At(459, 339));
    // A cell nobody chose: the box's rim, no frame.
    ExpectNear(kBox, shot.At(300, 220));
    ExpectNear(kBox, shot.At(302, 222));
    // The hover frame under the first cursor only.
    ExpectNear(kHover, shot.At(380, 340));
    ExpectNear(kHover, shot.At(419, 379));
    // Each cursor at its own mouse (6 x 6, hot spot at the top left); the third mouse shows
    // nothing while the player menu is closed.
    ExpectNear(kCursor, shot.At(385, 345));
    ExpectNear(kCursor, shot.At(390, 350));
    ExpectNear(kTile, shot.At(391, 351));
    ExpectNear(kCursor, shot.At(150, 100));
    ExpectNear(kCursor, shot.At(155, 105));
    ExpectNear(kBackground, shot.At(156, 106));
    ExpectNear(kBackground, shot.At(600, 500));

    // The player menu: the players' cursors stay, the free mouse shows that it plays for nobody.
    CBrinewickPlayfield::SetPlayerMenuActive(true);
    DrawAndShoot(shot);
    ExpectNear(kCursor, shot.At(385, 345));
    ExpectNear(kCursor, shot.At(150, 100));
    ExpectNear(kNotPlaying, shot.At(600, 500));
    ExpectNear(kNotPlaying, shot.At(605, 505));
    ExpectNear(kBackground, shot.At(606, 506));
}

} // namespace
