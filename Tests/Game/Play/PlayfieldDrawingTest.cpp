// The playfield's board drawing on small plain-coloured pictures: which picture lands where, in
// which pass, with which alpha, and which cells the dirty tracking makes dirty; the players' mice.
#include "PlayfieldTestSupport.h"

#include "AnimateAtInterval.h"
#include "BlitTrans.h"
#include "LayeredSprite.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "BackgroundDefinition.h"
#include "ObjectFile.h"
#include "BlitTablesTestSupport.h"
#include "DirtyRectFrame.h"
#include "FlocktapRules.h"
#include "FontTestSupport.h"
#include "FreeTypeFontFace.h"
#include "Font.h"
#include "FontList.h"
#include "Frame.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "GameComposition.h"
#include "BoardEffects.h"
#include "BoardSet.h"
#include "JWindow.h"
#include "Sprite.h"
#include "StandAloneFrame.h"
#include "SpriteList.h"
#include "TileStyleSheet.h"

#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

using namespace PlayfieldTestSupport;

namespace {

const bool s_FontReset = TestIsolation::AddReset(FontTestSupport::ResetFontState);

// Colours of the fixture pictures: the box runs vary their blue channel by entry.
CPixelColor WoodenBox(uint32_t entry)   { return CPixelColor(200, 100, int(entry), 255); }
CPixelColor StrongBox(uint32_t entry)   { return CPixelColor(60, 60, int(100 + entry), 255); }
CPixelColor BrokenBox(uint32_t entry)   { return CPixelColor(0, 200, int(entry), 255); }
const CPixelColor kBlueTile(0, 0, 255, 255);
const CPixelColor kLocked(255, 255, 0, 255);
const CPixelColor kDoubleLocked(255, 128, 0, 255);
const CPixelColor kNoMove(255, 0, 0, 255);
const CPixelColor kBackground(10, 10, 10, 255);
const CPixelColor kTileSelected(255, 0, 255, 255);
const CPixelColor kTileHover(0, 255, 255, 255);

// Text form of a pixel, for messages that show what lies there.
std::string PixelText(CFrameInterface* frame, int x, int y)
{
    CPixelColor color;
    frame->GetPixelColor(x, y, color);
    return std::to_string(color.m_Red) + "," + std::to_string(color.m_Green) + "," + std::to_string(color.m_Blue);
}

std::string ColorText(const CPixelColor& color)
{
    return std::to_string(color.m_Red) + "," + std::to_string(color.m_Green) + "," + std::to_string(color.m_Blue);
}

bool AnyDirty(const CDirtyRects& set)
{
    for (uint32_t row = 0; row < set.GetRows(); ++row)
        for (uint32_t column = 0; column < set.GetColumns(); ++column)
            if (set.GetCell(column, row))
                return true;
    return false;
}

bool DirtyAt(const CDirtyRects& set, int x, int y)
{
    return set.GetCell(uint32_t(x / set.GetCellWidth()), uint32_t(y / set.GetCellHeight())) != 0;
}

// A 40 x 40 picture of one colour; a hole (alpha 0) of 10 x 10 at its centre when asked.
CFrame* Picture(const CPixelColor& color, bool hole = false)
{
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(40, 40, 32);
    picture->Fill(color);
    if (hole)
        for (int y = 15; y < 25; ++y)
            for (int x = 15; x < 25; ++x)
                picture->SetPixel(x, y, CPixelColor(0, 0, 0, 0));
    return picture;
}

class PlayfieldDrawingTest : public PlayfieldTest
{
protected:
    void SetUp() override
    {
        PlayfieldTest::SetUp();
        // A 5 x 4 board in place of the first one: origin (300, 220).
        BoardTestSupport::WriteTextFile("Resources/Boards/One.BoardLayout.txt",
                                        "CBoardLayout\r\n{\r\nComment=One\r\nSize=5,4\r\n}\r\n");
        CFrameList* frames = GetFramesList();
        frames->AddEntry(Picture(kBackground), "!Unused");
        for (uint32_t i = 0; i < 10; ++i)
            frames->AddEntry(Picture(WoodenBox(i)), ("Box" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1)).c_str());
        for (uint32_t i = 0; i < 10; ++i)
            frames->AddEntry(Picture(StrongBox(i)),
                             ("Strong Box" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1)).c_str());
        for (uint32_t i = 0; i < 5; ++i)
            frames->AddEntry(Picture(BrokenBox(i), true), ("Broken Box 0" + std::to_string(i + 1)).c_str());
        frames->AddEntry(Picture(kBlueTile), "Blue Tile");
        if (m_WithLocks) {
            frames->AddEntry(Picture(kLocked, true), "lockedOverlay");
            frames->AddEntry(Picture(kDoubleLocked, true), "DoublelockedOverlay");
        }
        if (m_WithNoMove)
            frames->AddEntry(Picture(kNoMove), "NoMove");
        GetBoardEffects()->m_TileSelected = int32_t(frames->AddEntry(Picture(kTileSelected, true), "Tile Selected"));
        GetBoardEffects()->m_TileHover = int32_t(frames->AddEntry(Picture(kTileHover, true), "Tile Hover"));
        CBrinewickPlayfield::SForgetCellPictures();
        // The "Blue" sheet shows the blue tile.
        CTileStyleSheet* blue = GetTileStyleSheetArray()->GetItem(1);
        CProperty* image = blue->GetClassInfo()->FindProperty("Image");
        *reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(blue) + image->GetValueOffset()) =
            int32_t(frames->FindIndexOrDie("Blue Tile", -1));
        FontTestSupport::PutFontFile("!default.ttf");
        RegisterFontFiles();
        CFont* font = new (__FILE__, __LINE__) CFont;
        font->SetPointSize(12.0f);
        GetFontList()->AddEntry(font, "BrinewickMenuTitle");
        GetFrameOverlayOptionsList()->AddEntry(new (__FILE__, __LINE__) CFrameOverlayOptions, "Untested Level");
        GetHudOptions()->m_CompletedBoxBackgroundColor = CPixelColor(0, 0, 0, 0);

        m_Frame.Create(800, 600, 32);
    }

    void TearDown() override
    {
        SetLevelEditorWindow(nullptr);
        delete m_pEditor;
        m_pEditor = nullptr;
        PlayfieldTest::TearDown();
        CBrinewickPlayfield::SForgetCellPictures();
        GetFontList()->RemoveAll();
        GetFrameOverlayOptionsList()->RemoveAll();
    }

    // Play on the 5 x 4 board: every cell playable, empty and not completed, at rest.
    CBoardLayout* Play()
    {
        StartPlaying(0);
        return SettleBoard();
    }

    // The board in play, once more updated, made of empty playable cells at rest.
    CBoardLayout* SettleBoard()
    {
        m_Playfield->Update();
        CBoardLayout* board = m_Playfield->GetBoard();
        EXPECT_EQ(5, board->GetColumns());
        EXPECT_EQ(4, board->GetRows());
        for (int32_t row = 0; row < board->GetRows(); ++row)
            for (int32_t column = 0; column < board->GetColumns(); ++column) {
                CTile* tile = board->GetTile(column, row);
                tile->SetPlayable(true);
                tile->SetCompleted(false);
                tile->SetTileStyle(0);
                tile->m_VariantNumber = 0;
                tile->m_FadeAlpha = 1.0f;
            }
        // The tests place tiles by hand: the analysis of the empty board says nothing of them.
        m_Playfield->ForgetMoveAnalysis();
        Links().m_Calls.clear();
        return board;
    }

    void Clear()
    {
        m_Frame.Fill(kBackground);
    }

    // The colour at (x, y) is the expected one, within 2 per channel.
    void ExpectColor(const CPixelColor& expected, int x, int y)
    {
        CPixelColor color;
        m_Frame.GetPixelColor(x, y, color);
        EXPECT_NEAR(expected.m_Red, color.m_Red, 2) << "at " << x << "," << y << ": " << PixelText(&m_Frame, x, y);
        EXPECT_NEAR(expected.m_Green, color.m_Green, 2) << "at " << x << "," << y << ": " << PixelText(&m_Frame, x, y);
        EXPECT_NEAR(expected.m_Blue, color.m_Blue, 2) << "at " << x << "," << y << ": " << PixelText(&m_Frame, x, y);
    }

    std::vector<std::string> RectCalls()
    {
        std::vector<std::string> rects;
        for (const std::string& call : Links().m_Calls)
            if (call.compare(0, 5, "rect ") == 0)
                rects.push_back(call);
        return rects;
    }

    // The level editor opens: a window registered as the editor, with the title font.
    void OpenEditor()
    {
        m_pEditor = new (__FILE__, __LINE__) CJWindow(nullptr, "Level Editor");
        m_pEditor->SetFont(TitleFont());
        SetLevelEditorWindow(m_pEditor);
        ASSERT_TRUE(IsLevelEditorOpen());
    }

    CFont* TitleFont()
    {
        return GetFontList()->GetItem(uint32_t(GetFontList()->FindIndexOrDie("BrinewickMenuTitle", -1)));
    }

    bool m_WithLocks = true;
    bool m_WithNoMove = true;
    CFrame m_Frame;
    CJWindow* m_pEditor = nullptr;
};

// Whether two frames of one size show the same colours inside the rectangle.
bool SameInside(CFrame& a, CFrame& b, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            CPixelColor p, q;
            a.GetPixelColor(x, y, p);
            b.GetPixelColor(x, y, q);
            if (p.m_Red != q.m_Red || p.m_Green != q.m_Green || p.m_Blue != q.m_Blue)
                return false;
        }
    return true;
}

TEST_F(PlayfieldDrawingTest, BoardOriginCentresTheBoard)
{
    Play();
    CPoint origin;
    m_Playfield->GetBoardOrigin(origin);
    EXPECT_EQ(300, origin.x);
    EXPECT_EQ(220, origin.y);
}

// At rest nothing is invalidated; a cell that starts to move is invalidated once, drawn in the
// animated pass while it moves, invalidated once more when it stops and drawn in the static pass.
TEST_F(PlayfieldDrawingTest, DirtyTrackingInvalidatesACellOnlyWhenItsPassChanges)
{
    // Cells outside the play area: nothing of the play changes them but the test. The lock shows
    // which pass draws the cell.
    CBoardLayout* board = Play();
    for (int32_t row = 0; row < board->GetRows(); ++row)
        for (int32_t column = 0; column < board->GetColumns(); ++column)
            board->GetTile(column, row)->SetPlayable(false);
    CTile* tile = board->GetTile(2, 1);
    tile->SetLocked(1);
    m_Playfield->Update();
    Links().m_Calls.clear();
    m_Playfield->Update();
    m_Playfield->Update();
    EXPECT_TRUE(RectCalls().empty());

    tile->m_DrawOffsetY = -30.0f;
    m_Playfield->Update();
    EXPECT_EQ(std::vector<std::string>({ "rect 380 260 420 300" }), RectCalls());
    EXPECT_EQ(1u, tile->m_DrawnAnimating);

    // Still moving: no new invalidation; only the animated pass draws the cell.
    Links().m_Calls.clear();
    m_Playfield->Update();
    EXPECT_TRUE(RectCalls().empty());
    tile->m_DrawOffsetY = -20.0f;
    Clear();
    m_Playfield->DrawTiles(&m_Frame, false, true);
    ExpectColor(kBackground, 381, 241);
    m_Playfield->DrawTiles(&m_Frame, true, false);
    ExpectColor(kLocked, 381, 241);

    tile->m_DrawOffsetY = 0.0f;
    m_Playfield->Update();
    EXPECT_EQ(std::vector<std::string>({ "rect 380 260 420 300" }), RectCalls());
    EXPECT_EQ(0u, tile->m_DrawnAnimating);
    Links().m_Calls.clear();
    m_Playfield->Update();
    m_Playfield->Update();
    EXPECT_TRUE(RectCalls().empty());
    Clear();
    m_Playfield->DrawTiles(&m_Frame, true, false);
    ExpectColor(kBackground, 381, 261);
    m_Playfield->DrawTiles(&m_Frame, false, true);
    ExpectColor(kLocked, 381, 261);

    // A new tile style in a cell is a change too.
    tile->SetTileStyle(1);
    m_Playfield->Update();
    EXPECT_EQ(std::vector<std::string>({ "rect 380 260 420 300" }), RectCalls());
}

// A settled board in the static pass paints only inside areas already dirty: a frame with nothing
// dirty gets nothing to copy, while the level editor paints and marks everything.
TEST_F(PlayfieldDrawingTest, ASettledBoardMakesNoAreaDirty)
{
    // Outside the play area the cells show their art; one holds a lock.
    CBoardLayout* board = Play();
    for (int32_t row = 0; row < board->GetRows(); ++row)
        for (int32_t column = 0; column < board->GetColumns(); ++column) {
            board->GetTile(column, row)->SetPlayable(false);
            board->GetTile(column, row)->SetBackgroundArt(int32_t(GetFramesList()->FindIndexOrDie("Box02", -1)));
        }
    board->GetTile(1, 1)->SetLocked(1);
    m_Playfield->Update();
    CDirtyRectFrame frame;
    frame.Create(800, 600, 32);
    frame.ClearCurrentBufferSets();
    frame.ClearAllAndMarkDirty(nullptr);
    frame.EndFullRedraw();
    frame.ClearCurrentBufferSets();
    ASSERT_FALSE(AnyDirty(frame.GetDrawnSet(frame.GetCurrentBuffer())));
    // The scene without the heads-up display, which draws (and marks) its area every time.
    m_Playfield->DrawScene(&frame);
    EXPECT_FALSE(AnyDirty(frame.GetDrawnSet(frame.GetCurrentBuffer())));
    EXPECT_FALSE(AnyDirty(frame.GetRestoreSet()));

    // A moving tile marks its own area.
    board->GetTile(1, 1)->m_DrawOffsetX = 12.0f;
    m_Playfield->Update();
    m_Playfield->Draw(&frame);
    EXPECT_TRUE(DirtyAt(frame.GetDrawnSet(frame.GetCurrentBuffer()), 360, 265));
}

void DrawPlayfieldLayer(CFrameInterface* frame, uint32_t layer, void* playfield)
{
    static_cast<CBrinewickPlayfield*>(playfield)->DrawLayer(frame, int32_t(layer));
}

// Scene sprites that the scene adds as a level starts drift behind the board: wherever they cross
// a cell, the game's frame shows the box, in the first frame and in later ones as they move on.
TEST_F(PlayfieldDrawingTest, SceneSpritesDriftBehindTheBoard)
{
    SPlayfieldLinks links = GetPlayfieldLinks();
    links.m_AreBackgroundFishShown = [] { return true; };
    links.m_IsBackgroundImageShown = [] { return true; };
    SetPlayfieldLinks(links);
    const CPixelColor leaf(0, 255, 0, 255);
    m_Playfield->NewGame(0);
    ASSERT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    // Two of them, so that the alternation between the depth lists cannot hide a wrong list.
    CSprite* sprites[] = { new (__FILE__, __LINE__) CPlainSceneSprite(leaf, 40),
                           new (__FILE__, __LINE__) CPlainSceneSprite(leaf, 40) };
    for (CSprite* sprite : sprites)
        m_Playfield->GetBackSprites()->AddToFront(sprite);
    for (int update = 0; update < 2000 && m_Playfield->GetState() == kPlayfieldFadeIn; ++update)
        m_Playfield->Update();
    ASSERT_EQ(uint32_t(kPlayfieldPlay), m_Playfield->GetState());
    SettleBoard();
    EXPECT_EQ(nullptr, m_Playfield->GetFrontSprites()->GetHead());

    // The game's frame: layers painted where the screen is dirty, the restore pass with the
    // background sprites, then the scene.
    CGameComposition composition;
    composition.Create(800, 600, 32, 1);
    composition.SetLayerDrawer(DrawPlayfieldLayer, m_Playfield);
    composition.InvalidateScreen();
    CDirtyRectFrame& frame = composition.GetCompositionFrame();
    // Each sprite lies half off the board's left or right edge, over cell (0, 0) or (4, 2).
    for (int32_t step = 0; step < 3; ++step) {
        SCOPED_TRACE("frame " + std::to_string(step));
        sprites[0]->SetPosition(float(280 + 2 * step), float(225 + 3 * step));
        sprites[1]->SetPosition(float(478 - 2 * step), float(300 + 3 * step));
        composition.FlushPendingRedraw();
        composition.BeginFrame(false);
        m_Playfield->DrawBackgroundSprites(&frame);
        composition.EndRestorePass(false);
        m_Playfield->DrawScene(&frame);
        CPixelColor color;
        for (const CPoint& offBoard : { CPoint{285 + 2 * step, 240}, CPoint{510 - 2 * step, 320} }) {
            frame.GetPixelColor(offBoard.x, offBoard.y, color);
            EXPECT_EQ(ColorText(leaf), ColorText(color)) << "at " << offBoard.x << "," << offBoard.y;
        }
        for (const CPoint& onBoard : { CPoint{310, 240}, CPoint{305, 260}, CPoint{490, 320}, CPoint{482, 335} }) {
            frame.GetPixelColor(onBoard.x, onBoard.y, color);
            EXPECT_EQ(ColorText(WoodenBox(0)), ColorText(color)) << "at " << onBoard.x << "," << onBoard.y;
        }
        composition.NextBuffer();
    }
}

namespace {

// The game's composition of the playfield, the playfield's links pointed at it for as long as
// it lives (they go back first, whatever ends a test's loop), the screens it copies to, one a
// back buffer, and a frame for the full drawing each picture is held against.
class CComposedPlayfield
{
public:
    CComposedPlayfield(CBrinewickPlayfield* playfield, const SPlayfieldLinks& links, uint32_t buffers, bool scenePictures)
        : m_Screens(buffers), m_Links(links)
    {
        m_Composition.Create(800, 600, 32, buffers);
        m_Composition.SetLayerDrawer(DrawPlayfieldLayer, playfield);
        m_Composition.SetBackgroundImageShown(scenePictures);
        s_Composition = &m_Composition;
        SPlayfieldLinks own = links;
        own.m_InvalidateScreen = [] { s_Composition->InvalidateScreen(); };
        own.m_InvalidateRect = [](int32_t l, int32_t t, int32_t r, int32_t b) { s_Composition->InvalidateRect(l, t, r, b); };
        if (!scenePictures)
            own.m_IsBackgroundImageShown = [] { return false; };
        SetPlayfieldLinks(own);
        m_Composition.InvalidateScreen();
        for (CFrame& screen : m_Screens)
            screen.Create(800, 600, 32);
        m_Full.Create(800, 600, 32);
    }
    ~CComposedPlayfield()
    {
        SetPlayfieldLinks(m_Links);
        s_Composition = nullptr;
    }
    CComposedPlayfield(const CComposedPlayfield&) = delete;
    CComposedPlayfield& operator=(const CComposedPlayfield&) = delete;

    CGameComposition    m_Composition;
    std::vector<CFrame> m_Screens;
    CFrame              m_Full;

private:
    static inline CGameComposition* s_Composition = nullptr;
    SPlayfieldLinks m_Links;
};

// A scene sprite drawn as the game draws its fish with sub-pixel positions: a smoothed
// transformed blit of a picture whose pixels range from clear to opaque.
class CSmoothSceneSprite : public CSprite
{
public:
    CSmoothSceneSprite(int32_t width, int32_t height, uint8_t shade)
    {
        m_Picture.Create(uint32_t(width), uint32_t(height), 32);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                m_Picture.SetPixel(x, y, CPixelColor(shade, x * 5, y * 7, (x * 9 + y * 13) % 256));
        SetFlags(kSceneSpriteFlag);
        SetVisible(true);
    }

    void Draw(CFrameInterface* destination) override
    {
        CBlitXParams params(&m_Picture, m_Position.x, m_Position.y, 0.0f, 1.0f, 1.0f, CPixelColor(255, 255, 255, 255),
                            0, 0.0f, 0.0f, 1);
        destination->BlitX(params);
    }

private:
    CFrame m_Picture;
};

// An 800 x 600 layer of the scene: opaque stripes of its shade below the row, clear above.
// With a top, the picture holds only the rows from there down, its hot spot that far above it
// (as the data build crops the clear rows of the scene's pictures); its pixels are set at the
// scene's coordinates.
CFrame* SceneLayer(uint32_t opaqueFrom, uint8_t shade, int32_t top = 0)
{
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(800, uint32_t(600 - top), 32);
    picture->SetOffset(0, top);
    picture->Fill(CPixelColor(0, 0, 0, 0));
    for (int32_t y = int32_t(opaqueFrom); y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x)
            if (opaqueFrom == 0 || (x / 8) % 4 != 0)
                picture->SetPixel(x, y, CPixelColor(shade, x % 256, y % 256, opaqueFrom == 0 ? 255 : 120 + x % 100));
    return picture;
}

// A scene of three such layers, the back one opaque, the middle and front ones striped, as the
// frames "<name> Back", "<name> Middle" and "<name> Front" (the front one given, else a plain
// one) and the scene "<name> Scene", with the blit tables its blends need; answers the scene's
// index, or UINT32_MAX (a failure) when its definition does not read.
uint32_t AddThreeLayerScene(const std::string& name, CFrame* front = nullptr)
{
    CBlitType::SInitTables();
    CFrameList* frames = GetFramesList();
    frames->AddEntry(SceneLayer(0, 20), (name + " Back").c_str());
    frames->AddEntry(SceneLayer(200, 90, 181), (name + " Middle").c_str());
    frames->AddEntry(front ? front : SceneLayer(330, 160, 97), (name + " Front").c_str());
    const std::string text = "CBackgroundDefinition\r\n{\r\nBackground Image=" + name + " Back\r\nMid Ground Image=" +
                             name + " Middle\r\nForeground Image=" + name + " Front\r\n}\r\n";
    CObject* definition = CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    if (!definition) {
        ADD_FAILURE() << "the definition of " << name << " does not read";
        return UINT32_MAX;
    }
    return GetBackgroundDefinitionList()->AddEntry(definition, (name + " Scene").c_str());
}

bool SamePicture(CFrame& a, CFrame& b)
{
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        if (memcmp(a.GetPixels() + size_t(a.GetPlane0RowOffsets()[y]) * 4,
                   b.GetPixels() + size_t(b.GetPlane0RowOffsets()[y]) * 4, size_t(a.GetWidth()) * 4) != 0)
            return false;
    return true;
}

} // namespace

// The game's own cycle on its back buffer, with one, two and three buffers of the screen: the
// board's opaque boxes cover what lies wholly beneath them, the scene's pictures are blended only
// where they are not clear, while fish swim behind the board and one in front of it, a box fades and comes back, tiles fall, two tiles swap and a box is
// completed (its broken picture has a hole, so it leaves the cover for good), and the pointer's
// half-clear hover mark, kept while the pointer rests, stands on the fading box, on the swapping
// tiles, in the front fish's way, off the board and back. Every picture, on the back buffer and
// on the screen that takes it, holds the bytes of a full drawing.
TEST_F(PlayfieldDrawingTest, UnderTheBoardsCoverEveryPictureHoldsWhatAFullDrawingGives)
{
    SPlayfieldLinks links = GetPlayfieldLinks();
    links.m_AreBackgroundFishShown = [] { return true; };
    links.m_IsBackgroundImageShown = [] { return true; };
    SetPlayfieldLinks(links);
    // The front is clear above its opaque rows but for a lone pixel on the back fish's way:
    // blended piece by piece where it is not clear, it must not leave that out.
    CFrame* frontLayer = SceneLayer(330, 160, 97);
    frontLayer->SetPixel(271, 241, CPixelColor(250, 10, 10, 200));
    const uint32_t scene = AddThreeLayerScene("Cover Test", frontLayer);
    ASSERT_NE(UINT32_MAX, scene);
    CFrameList* frames = GetFramesList();
    CBackgroundDefinitionList* definitions = GetBackgroundDefinitionList();
    CBlitType* normal = GetNormalBlitType();
    ASSERT_NE(nullptr, normal);
    // Half clear: a mark drawn twice, or over what it should not be, shows.
    GetBoardEffects()->m_TileHover =
        int32_t(frames->AddEntry(Picture(CPixelColor(0, 255, 255, 120), true), "Cover Test Hover"));

    for (uint32_t buffers = 1; buffers <= 3; ++buffers) {
        SCOPED_TRACE(std::to_string(buffers) + " buffers");
        CBoardLayout* board = Play();
        m_Playfield->SetupBackground(scene, 1);
        for (int32_t column = 0; column < 5; ++column)
            board->GetTile(column, 3)->SetTileStyle(column % 2 ? 1 : 0);
        board->GetTile(1, 0)->SetLocked(1);
        CSmoothSceneSprite* back = new (__FILE__, __LINE__) CSmoothSceneSprite(70, 33, 30);
        CSmoothSceneSprite* middle = new (__FILE__, __LINE__) CSmoothSceneSprite(45, 50, 130);
        CSmoothSceneSprite* front = new (__FILE__, __LINE__) CSmoothSceneSprite(30, 20, 230);
        m_Playfield->GetBackSprites()->AddToFront(back);
        m_Playfield->GetMiddleSprites()->AddToFront(middle);
        m_Playfield->GetFrontSprites()->AddToFront(front);

        CComposedPlayfield composed(m_Playfield, links, buffers, true);
        CGameComposition& composition = composed.m_Composition;
        CDirtyRectFrame& frame = composition.GetCompositionFrame();
        std::vector<CFrame>& screens = composed.m_Screens;
        CFrame& full = composed.m_Full;
        CPlayfieldPlayer* player = m_Playfield->GetPlayer(0);
        bool fadedLeft = false, completedLeft = false;
        int coveredSteps = 0, keptSteps = 0;

        for (int step = 0; step < 48; ++step) {
            SCOPED_TRACE("picture " + std::to_string(step));
            // Box (1, 1) fades for a while; tiles of the bottom row's column 3 and column 0's
            // top fall in; box (3, 1) is cleared and completed before the back fish crosses it;
            // the tiles of (0, 3) and (1, 3) swap.
            CTile* fading = board->GetTile(1, 1);
            if (step == 6)
                fading->m_FadeAlpha = 0.5f;
            if (step == 12)
                fading->m_FadeAlpha = 1.0f;
            if (step == 9)
                board->GetTile(3, 3)->m_DrawOffsetY = -38.0f;
            if (step == 10)
                board->GetTile(0, 0)->m_DrawOffsetY = -17.0f;
            if (step >= 18 && step <= 26) {
                player->m_SelectedColumn = 0;
                player->m_SelectedRow = 3;
                player->m_TargetColumn = 1;
                player->m_TargetRow = 3;
                player->m_SwapDirectionX = 1;
                player->m_SwapDirectionY = 0;
                player->m_SwapProgress = step == 26 ? 0.0f : float(step - 17) / 9.0f;
            }
            CTile* cleared = board->GetTile(3, 1);
            if (step == 14) {
                cleared->SetTileStyle(1);
                cleared->m_ClearProgress = 0.5f;
            }
            if (step == 17) {
                cleared->SetCompleted(true);
                cleared->SetTileStyle(0);
                cleared->m_ClearProgress = 0.0f;
            }
            m_Playfield->Update();
            back->SetPosition(255.0f + 7.37f * float(step), 228.3f + 1.13f * float(step));
            middle->SetPosition(505.0f - 6.71f * float(step), 300.6f - 0.93f * float(step));
            front->SetPosition(290.0f + 5.13f * float(step), 341.5f);
            // The pointer on cell (1, 1), (0, 3), (3, 3), off the board, then on (4, 2).
            const CPoint pointer = step < 16   ? CPoint{ 350, 270 }
                                   : step < 30 ? CPoint{ 310, 350 }
                                   : step < 38 ? CPoint{ 430, 350 }
                                   : step < 42 ? CPoint{ 100, 100 }
                                               : CPoint{ 470, 310 };
            player->m_CursorX = pointer.x;
            player->m_CursorY = pointer.y;

            // The game's picture, as the game draws it.
            const uint32_t buffer = frame.GetCurrentBuffer();
            composition.FlushPendingRedraw();
            m_Playfield->DeclareBoardCover(&frame);
            const bool fadedCovered = frame.IsCovered(340, 280), completedCovered = frame.IsCovered(440, 280);
            coveredSteps += frame.IsCovered(470, 310);
            composition.BeginFrame(false);
            m_Playfield->DrawBackgroundSprites(&frame);
            composition.EndRestorePass(false);
            m_Playfield->Draw(&frame);
            EXPECT_FALSE(frame.HasCover()) << "the static pass ends the cover";
            CRect hoverCell;
            hoverCell.Set(300 + (pointer.x - 300) / 40 * 40, 220 + (pointer.y - 220) / 40 * 40, 0, 0);
            hoverCell.Set(hoverCell.left, hoverCell.top, hoverCell.left + 40, hoverCell.top + 40);
            keptSteps += frame.IsAreaKept(hoverCell, CRect(), 1);
            composition.CopyToScreen(&screens[buffer], normal);
            composition.NextBuffer();

            // The full drawing.
            m_Playfield->DrawLayer(&full, 0);
            m_Playfield->Draw(&full);
            ASSERT_TRUE(SamePicture(frame, full)) << "the back buffer";
            ASSERT_TRUE(SamePicture(screens[buffer], full)) << "the screen";

            // The cells leave the cover while their boxes are not drawn whole in the static pass.
            if (step >= 6 && step < 12) {
                fadedLeft = fadedLeft || !fadedCovered;
            } else {
                EXPECT_TRUE(fadedCovered);
            }
            if (step >= 17)
                completedLeft = completedLeft || !completedCovered;
        }
        EXPECT_TRUE(fadedLeft);
        EXPECT_TRUE(completedLeft);
        EXPECT_LT(40, coveredSteps);
        EXPECT_LT(36, keptSteps) << "the hover mark kept";
    }
    definitions->GetCount();
    definitions->RemoveAll();
}

// Two timed props of the scene, one in the back list and one in the middle list, stand still
// between their plays and are drawn into the scene layer; fish swim under and over them, one
// behind the back prop in its own list, one in front of it from the middle list, one across the
// middle prop, and the front list's over both, while the props play again now and then. The
// props' pictures are translucent, so a prop drawn twice, left out where it shows, or drawn
// over what should cover it shows. Every picture, on the back buffer and on the screen, holds
// the bytes of a full drawing; the props are left out of most pictures and drawn in some.
TEST_F(PlayfieldDrawingTest, StillPropsInTheSceneLayerLeaveEveryPictureAsAFullDrawingGivesIt)
{
    SPlayfieldLinks links = GetPlayfieldLinks();
    links.m_AreBackgroundFishShown = [] { return true; };
    links.m_IsBackgroundImageShown = [] { return true; };
    SetPlayfieldLinks(links);
    const uint32_t scene = AddThreeLayerScene("Prop Test");
    ASSERT_NE(UINT32_MAX, scene);
    CBackgroundDefinitionList* definitions = GetBackgroundDefinitionList();
    // Two translucent frames, played at 30 a second: a play takes four updates.
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    for (uint8_t shade : { 40, 220 }) {
        CFrame* picture = new (__FILE__, __LINE__) CFrame;
        picture->Create(46, 31, 32);
        for (int32_t y = 0; y < 31; ++y)
            for (int32_t x = 0; x < 46; ++x)
                picture->SetPixel(x, y, CPixelColor(shade, x * 5, y * 8, 40 + (x * 7 + y * 11) % 200));
        picture->SetOffset(-23, -15);
        sequence->AddFrame(picture, false, false);
    }
    sequence->SetFramesPerSecond(30.0f);
    const int32_t sequenceIndex = int32_t(GetSequenceList()->AddEntry(sequence, "Prop Test Sequence"));
    CBlitType* normal = GetNormalBlitType();
    ASSERT_NE(nullptr, normal);

    // One, two and three buffers with the scene's pictures, then two without them (the props
    // stand on black).
    for (uint32_t run = 0; run < 4; ++run) {
        const uint32_t buffers = run < 3 ? run + 1 : 2;
        const bool scenePictures = run < 3;
        SCOPED_TRACE(std::to_string(buffers) + (scenePictures ? " buffers" : " buffers without the scene's pictures"));
        Play();
        m_Playfield->SetupBackground(scene, 1);
        const auto prop = [&](int32_t x, int32_t y, float rest) {
            CAnimateAtInterval* behaviour = new (__FILE__, __LINE__) CAnimateAtInterval;
            behaviour->m_Sequence = sequenceIndex;
            behaviour->m_Position.x = x;
            behaviour->m_Position.y = y;
            behaviour->m_TimeBetweenAnimations = rest;
            behaviour->m_TimeVariation = 0.0f;
            CLayeredSprite* sprite = new (__FILE__, __LINE__) CLayeredSprite;
            sprite->SetFlags(kSceneSpriteFlag);
            sprite->AddAI(behaviour);
            sprite->SetVisible(true);
            return sprite;
        };
        CLayeredSprite* backProp = prop(150, 450, 1.2f);
        CLayeredSprite* middleProp = prop(620, 120, 0.9f);
        // The back list: the fish behind the prop first, drawn under it.
        m_Playfield->GetBackSprites()->AddToFront(backProp);
        CSmoothSceneSprite* under = new (__FILE__, __LINE__) CSmoothSceneSprite(40, 20, 30);
        m_Playfield->GetBackSprites()->AddToFront(under);
        CSmoothSceneSprite* over = new (__FILE__, __LINE__) CSmoothSceneSprite(35, 25, 130);
        m_Playfield->GetMiddleSprites()->AddToFront(middleProp);
        m_Playfield->GetMiddleSprites()->AddToFront(over);
        CSmoothSceneSprite* front = new (__FILE__, __LINE__) CSmoothSceneSprite(30, 20, 230);
        m_Playfield->GetFrontSprites()->AddToFront(front);

        CComposedPlayfield composed(m_Playfield, links, buffers, scenePictures);
        CGameComposition& composition = composed.m_Composition;
        CDirtyRectFrame& frame = composition.GetCompositionFrame();
        std::vector<CFrame>& screens = composed.m_Screens;
        CFrame& full = composed.m_Full;
        int leftOut[2] = { 0, 0 }, drawnWhileBaked[2] = { 0, 0 };

        for (int step = 0; step < 220; ++step) {
            SCOPED_TRACE("picture " + std::to_string(step));
            m_Playfield->UpdateSpriteLists();
            // The fish under the back prop passes it slowly, rests behind it, and leaves; the
            // middle list's fish crosses it from above, then the middle prop; the front fish
            // goes through both at the end.
            const float t = float(step);
            under->SetPosition(step < 60 ? 40.0f + 1.9f * t : step < 90 ? 150.0f : 150.0f + 3.3f * (t - 90.0f),
                               step < 60 ? 445.0f : 452.5f);
            over->SetPosition(step < 130 ? 120.0f + 0.61f * t : 200.0f + 4.4f * (t - 130.0f),
                              step < 130 ? 420.0f + 0.37f * t : 468.1f - 3.9f * (t - 130.0f));
            front->SetPosition(step < 180 ? -60.0f : -60.0f + 13.7f * (t - 180.0f), 130.0f + 8.0f * float(step % 40));

            const uint32_t buffer = frame.GetCurrentBuffer();
            composition.FlushPendingRedraw();
            m_Playfield->DeclareBoardCover(&frame);
            composition.BeginFrame(false);
            m_Playfield->DrawBackgroundSprites(&frame);
            composition.EndRestorePass(false);
            const CSprite* const props[2] = { backProp, middleProp };
            for (int i = 0; i < 2; ++i) {
                CRect area;
                const bool baked = m_Playfield->GetStillProps().GetBakedArea(props[i], area);
                const bool out = m_Playfield->GetStillProps().IsLeftOut(props[i], &frame);
                leftOut[i] += out;
                drawnWhileBaked[i] += baked && !out;
            }
            m_Playfield->Draw(&frame);
            composition.CopyToScreen(&screens[buffer], normal);
            composition.NextBuffer();

            full.Fill(CPixelColor(0, 0, 0, 255));
            m_Playfield->DrawLayer(&full, 0);
            m_Playfield->Draw(&full);
            ASSERT_TRUE(SamePicture(frame, full)) << "the back buffer";
            ASSERT_TRUE(SamePicture(screens[buffer], full)) << "the screen";
        }
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i ? "the middle prop" : "the back prop");
            EXPECT_LT(60, leftOut[i]);
            EXPECT_LT(2, drawnWhileBaked[i]) << "reached while baked";
        }
    }
    definitions->RemoveAll();
}

// The box picture by completion, double completion and variant; the broken box alone or over
// the completed-box fill.
TEST_F(PlayfieldDrawingTest, BoxesFollowCompletionAndVariant)
{
    struct SCase
    {
        const char* m_Name;
        bool        m_Double;
        bool        m_Partial;
        bool        m_Completed;
        uint32_t    m_Variant;
        CPixelColor m_Expected;
    };
    const SCase cases[] = {
        { "wooden", false, false, false, 13, WoodenBox(3) },
        { "strong", true, false, false, 27, StrongBox(7) },
        { "strong after one match", true, true, false, 4, WoodenBox(4) },
        { "partial on a single board", false, true, false, 9, WoodenBox(9) },
        { "broken", false, false, true, 13, BrokenBox(3) },
        { "broken on a double board", true, true, true, 4999, BrokenBox(4) },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CBoardLayout* board = Play();
        CProperty* property = board->GetClassInfo()->FindProperty("Requires Double Completion");
        ASSERT_NE(nullptr, property);
        property->ReadText(board, CJString(c.m_Double ? "1" : "0"), nullptr);
        ASSERT_EQ(c.m_Double, board->RequiresDoubleCompletion());
        CTile* tile = board->GetTile(0, 0);
        tile->SetPartiallyCompleted(c.m_Partial);
        tile->SetCompleted(c.m_Completed);
        tile->m_VariantNumber = c.m_Variant;
        Clear();
        m_Playfield->DrawBoardCells(&m_Frame, true, true, false);
        ExpectColor(c.m_Expected, 301, 221);
        ExpectColor(c.m_Expected, 338, 258);
        // The broken box's hole shows what lies under it: nothing is filled at alpha 0.
        if (c.m_Completed)
            ExpectColor(kBackground, 320, 240);
        ExpectColor(kBackground, 299, 219);
    }
}

TEST_F(PlayfieldDrawingTest, CompletedFillTakesTheFadeRounded)
{
    CBoardLayout* board = Play();
    CTile* tile = board->GetTile(1, 0);
    tile->SetCompleted(true);
    tile->m_FadeAlpha = 0.5f;
    GetHudOptions()->m_CompletedBoxBackgroundColor = CPixelColor(255, 255, 255, 255);
    CFrame target;
    target.Create(800, 600, 32);
    target.Fill(CPixelColor(0, 0, 0, 0));
    // A fade below 1 is drawn in the animated pass only.
    m_Playfield->DrawBoardCells(&target, false, true, false);
    CPixelColor color;
    target.GetPixelColor(360, 240, color);
    EXPECT_EQ(0, color.m_Red);
    m_Playfield->DrawBoardCells(&target, true, false, false);
    // The fill under the broken box's hole: white at alpha round(255 x 0.5) = 128 over black.
    target.GetPixelColor(360, 240, color);
    EXPECT_NEAR(128, color.m_Red, 1) << ColorText(color);
    // The blit alpha is back to 1 after the pass.
    EXPECT_FLOAT_EQ(1.0f, CBlitTrans::SInstance().GetAlpha());
}

// A swap at progress 0.5 between (2, 3) and (3, 3) draws both tiles 20 pixels toward each other;
// at 1.0 they have changed places.
TEST_F(PlayfieldDrawingTest, SwapDisplacesBothTilesTowardEachOther)
{
    CBoardLayout* board = Play();
    board->GetTile(2, 3)->SetTileStyle(1);
    board->GetTile(3, 3)->SetTileStyle(1);
    board->GetTile(3, 3)->m_VariantNumber = 1;
    CPlayfieldPlayer* player = m_Playfield->GetPlayer(0);
    player->m_SelectedColumn = 2;
    player->m_SelectedRow = 3;
    player->m_TargetColumn = 3;
    player->m_TargetRow = 3;
    player->m_SwapDirectionX = 1;
    player->m_SwapDirectionY = 0;
    for (float progress : { 0.5f, 1.0f }) {
        SCOPED_TRACE(progress);
        player->m_SwapProgress = progress;
        // What the dirty tracking records for the cells of a running swap.
        board->GetTile(2, 3)->m_DrawnAnimating = 1;
        board->GetTile(3, 3)->m_DrawnAnimating = 1;
        EXPECT_TRUE(m_Playfield->IsCellInSwap(2, 3));
        EXPECT_TRUE(m_Playfield->IsCellInSwap(3, 3));
        EXPECT_FALSE(m_Playfield->IsCellInSwap(4, 3));
        Clear();
        // The swapping cells are in the animated pass; the static pass leaves their tiles out.
        m_Playfield->DrawTiles(&m_Frame, false, true);
        ExpectColor(kBackground, 390, 350);
        m_Playfield->DrawBoardCells(&m_Frame, true, true, false);
        m_Playfield->DrawTiles(&m_Frame, true, false);
        const int shift = int(40 * progress);
        // Cell (2, 3) spans x 380..419; (3, 3) 420..459. Row 3 is y 340..379.
        ExpectColor(kBlueTile, 380 + shift, 350);
        ExpectColor(kBlueTile, 459 - shift, 350);
        if (shift < 40) {
            ExpectColor(WoodenBox(0), 380 + shift - 1, 350);
            ExpectColor(WoodenBox(1), 459 - shift + 1, 350);
        }
    }
}

// A single lock or a double lock over the cell's tile.
TEST_F(PlayfieldDrawingTest, LocksLieOverTheTile)
{
    CBoardLayout* board = Play();
    board->GetTile(0, 0)->SetLocked(1);
    board->GetTile(1, 0)->SetLocked(2);
    Clear();
    m_Playfield->DrawTiles(&m_Frame, false, true);
    ExpectColor(kLocked, 301, 221);
    ExpectColor(kDoubleLocked, 341, 221);
    ExpectColor(kBackground, 381, 221);
}

TEST_F(PlayfieldDrawingTest, CompetitiveOwnersColourTheirCells)
{
    CBoardLayout* board = Play();
    m_Playfield->AddPlayerMouse(0, 0);
    m_Playfield->AddPlayerMouse(1, 1);
    Links().m_Competitive = true;
    GetHudOptions()->m_CompletedBoxBackgroundColor = CPixelColor(0, 0, 255, 255);
    board->GetTile(0, 0)->SetOwningPlayer(1);
    board->GetTile(0, 0)->SetCompleted(true);
    board->GetTile(1, 0)->SetOwningPlayer(0);
    board->GetTile(2, 0)->SetCompleted(true);     // nobody's: the completed-box fill
    Clear();
    m_Playfield->DrawBoardCells(&m_Frame, false, true, false);
    const CPixelColor magenta(255, 0, 255, 255);
    // Owned and completed: the slot's board colour over the whole cell.
    ExpectColor(magenta, 301, 221);
    ExpectColor(magenta, 320, 240);
    // Owned, not completed: two outlines, the rectangles (x + 2, y + 2)-(x + 37, y + 37) and
    // (x + 3, y + 3)-(x + 36, y + 36), right and bottom edges exclusive as every rectangle's.
    ExpectColor(WoodenBox(0), 341, 221);
    ExpectColor(magenta, 342, 222);
    ExpectColor(magenta, 343, 230);
    ExpectColor(WoodenBox(0), 344, 230);
    ExpectColor(magenta, 375, 230);
    ExpectColor(magenta, 376, 230);
    ExpectColor(WoodenBox(0), 377, 230);
    ExpectColor(magenta, 360, 256);
    ExpectColor(WoodenBox(0), 360, 257);
    // Not owned: the completed-box fill under the broken box.
    ExpectColor(CPixelColor(0, 0, 255, 255), 400, 240);

    // Without competitive mode no outline is drawn.
    Links().m_Competitive = false;
    Clear();
    m_Playfield->DrawBoardCells(&m_Frame, false, true, false);
    ExpectColor(WoodenBox(0), 342, 222);
}

// Credit markers outline every cell with a fade above 0 in both passes, playable or not.
TEST_F(PlayfieldDrawingTest, CreditMarkersOutlineEveryVisibleCellInBothPasses)
{
    CBoardLayout* board = Play();
    GetFlocktapRules()->m_ShowCreditMarkers = 1;
    board->GetTile(0, 0)->SetPlayable(false);
    board->GetTile(1, 0)->m_FadeAlpha = 0.0f;
    board->GetTile(2, 0)->SetMovedByPlayer(0);
    for (bool animated : { false, true }) {
        SCOPED_TRACE(animated);
        Clear();
        m_Playfield->DrawTiles(&m_Frame, animated, !animated);
        CPixelColor color;
        m_Frame.GetPixelColor(300, 230, color);
        EXPECT_NE(kBackground.m_Red, color.m_Red) << "a cell outside the play area is outlined too";
        ExpectColor(kBackground, 340, 230);
        ExpectColor(kBackground, 301, 230);
        // The credited cell takes its mover's outline colour.
        ExpectColor(CPixelColor(255, 0, 255, 255), 380, 230);
    }
}

TEST_F(PlayfieldDrawingTest, PreviewOfALevelBeyondProgressShowsNoBoard)
{
    Play();
    Clear();
    m_Playfield->DrawBoardPreview(&m_Frame, -1);
    ExpectColor(kBackground, 320, 240);
    // A level within reach shows its boxes (the set's own board, none of them playable: nothing).
    CBoardLayout* setBoard = GetCurrentBoardSet()->GetBoard(0);
    setBoard->GetTile(0, 0)->SetPlayable(true);
    setBoard->GetTile(0, 0)->m_FadeAlpha = 1.0f;
    m_Playfield->DrawBoardPreview(&m_Frame, 0);
    ExpectColor(WoodenBox(setBoard->GetTile(0, 0)->m_VariantNumber % 10), 301, 221);
    // A level the set does not have draws nothing; the playfield keeps its own board.
    Clear();
    CBoardLayout* own = m_Playfield->GetBoard();
    m_Playfield->DrawBoardPreview(&m_Frame, 17);
    ExpectColor(kBackground, 301, 221);
    EXPECT_EQ(own, m_Playfield->GetBoard());
}

// The no-move mark shows on a tile that can take part in no run, in the animated pass only and
// only while the move analysis matches the board, at the tile's rounded draw offset.
TEST_F(PlayfieldDrawingTest, NoMoveMarkShowsInTheAnimatedPassWhileTheAnalysisIsCurrent)
{
    struct SCase
    {
        const char* m_Name;
        bool        m_Current;
        bool        m_Reachable;
        bool        m_Animated;
        bool        m_Expected;
    };
    const SCase cases[] = {
        { "stuck, analysis current, animated pass", true, false, true, true },
        { "static pass", true, false, false, false },
        { "analysis out of date", false, false, true, false },
        { "tile can still move", true, true, true, false },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CBoardLayout* board = Play();
        CTile* tile = board->GetTile(1, 1);
        tile->SetTileStyle(1);
        tile->Update();      // an incomplete cell notes that it was once incomplete
        tile->m_Reachable = c.m_Reachable ? 1u : 0u;
        tile->m_DrawOffsetX = 10.5f;        // rounds to 11
        m_Playfield->SetAnalysisCurrentForTest(c.m_Current);
        Clear();
        m_Playfield->DrawTiles(&m_Frame, c.m_Animated, !c.m_Animated);
        // Cell (1, 1) has its corner at (340, 260).
        if (c.m_Expected) {
            ExpectColor(kNoMove, 351, 261);
            ExpectColor(kNoMove, 390, 299);
            ExpectColor(kBackground, 350, 261);
        } else {
            // Where only the mark reaches: the tile itself lies at its offset in the static pass.
            ExpectColor(c.m_Animated ? kBackground : kBlueTile, 390, 299);
            ExpectColor(c.m_Animated ? kBackground : kBlueTile, 351, 261);
        }
    }
}

// "Tile Selected" on a record's selected cell while no swap runs, "Tile Hover" on the playable
// cell under its cursor, in play only; the level editor shows selections but no hover.
TEST_F(PlayfieldDrawingTest, SelectionAndHoverFramesFollowTheRecordsAndTheState)
{
    struct SCase
    {
        const char* m_Name;
        bool        m_Playing;
        bool        m_Editor;
        float       m_SwapProgress;
        int32_t     m_CursorX, m_CursorY;
        bool        m_Selected;     // expected on cell (1, 1), corner (340, 260)
        bool        m_Hover;        // expected on cell (3, 2), corner (420, 300)
    };
    const SCase cases[] = {
        { "play", true, false, 0.0f, 430, 310, true, true },
        { "play, swap running", true, false, 0.5f, 430, 310, false, true },
        { "play, cursor on a cell outside the play area", true, false, 0.0f, 470, 350, true, false },
        { "play, cursor beside the board", true, false, 0.0f, 290, 310, true, false },
        { "not in play", false, false, 0.0f, 430, 310, false, false },
        { "level editor", false, true, 0.0f, 430, 310, true, false },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CBoardLayout* board = Play();
        board->GetTile(4, 3)->SetPlayable(false);
        if (!c.m_Playing)
            m_Playfield->SetState(kPlayfieldIdle);
        if (c.m_Editor)
            OpenEditor();
        CPlayfieldPlayer* player = m_Playfield->GetPlayer(0);
        player->m_SelectedColumn = 1;
        player->m_SelectedRow = 1;
        player->m_TargetColumn = 2;
        player->m_TargetRow = 1;
        player->m_SwapDirectionX = 1;
        player->m_SwapProgress = c.m_SwapProgress;
        player->m_CursorX = c.m_CursorX;
        player->m_CursorY = c.m_CursorY;
        Clear();
        m_Playfield->DrawBoardAndOverlays(&m_Frame);
        if (c.m_Selected)
            ExpectColor(kTileSelected, 341, 261);
        else
            ExpectColor(WoodenBox(0), 341, 261);
        if (c.m_Hover)
            ExpectColor(kTileHover, 421, 301);
        else
            ExpectColor(WoodenBox(0), 421, 301);
        ExpectColor(kBackground, 461, 341);     // outside the play area: no box, no hover
        SetLevelEditorWindow(nullptr);
        delete m_pEditor;
        m_pEditor = nullptr;
    }
}

// The hover stands on the cell a press would take: up to 39 pixels left of or above the board
// still count as its first column or row, one pixel more and nothing is marked.
TEST_F(PlayfieldDrawingTest, HoverMarksTheCellAPressWouldTakeAtTheBoardsEdges)
{
    struct SCase
    {
        int32_t m_CursorX, m_CursorY;
        int32_t m_Column, m_Row;        // the marked cell; -1 for none
    };
    const SCase cases[] = {
        { 290, 310, 0, 2 },     // left of the first column
        { 330, 181, 0, 0 },     // above the first row
        { 261, 261, 0, 1 },
        { 259, 310, -1, -1 },   // 41 pixels left of the board
        { 330, 179, -1, -1 },   // 41 pixels above it
        { 499, 300, 4, 2 },     // the last pixel of the last column
        { 500, 300, -1, -1 },   // right of the board
        { 420, 379, 3, 3 },
        { 420, 380, -1, -1 },   // below it
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.m_CursorX << ", " << c.m_CursorY);
        CBoardLayout* board = Play();
        board->GetTile(4, 3)->SetPlayable(false);
        CPlayfieldPlayer* player = m_Playfield->GetPlayer(0);
        player->m_CursorX = c.m_CursorX;
        player->m_CursorY = c.m_CursorY;
        Clear();
        m_Playfield->DrawBoardAndOverlays(&m_Frame);
        for (int32_t row = 0; row < board->GetRows(); ++row)
            for (int32_t column = 0; column < board->GetColumns(); ++column) {
                const int32_t x = 301 + 40 * column;
                const int32_t y = 221 + 40 * row;
                if (column == c.m_Column && row == c.m_Row)
                    ExpectColor(kTileHover, x, y);
                else if (column == 4 && row == 3)
                    ExpectColor(kBackground, x, y);
                else
                    ExpectColor(WoodenBox(0), x, y);
            }
    }
}

// With the level editor open everything is painted and marked dirty, even a board at rest; the
// cells show their editor marks, moved with a running swap; the title "Level N: name" is centred
// at (400, 15) in "BrinewickMenuTitle".
TEST_F(PlayfieldDrawingTest, TheLevelEditorPaintsEverythingWithMarksAndTheTitle)
{
    // The glyphs as the face renders them, in white over the dark background.
    SetFrameBitDepth(32);
    CBlitTablesScope tables;
    TitleFont()->SetColor(CPixelColor(255, 255, 255, 255));
    // Outside the play area the cells show their art, and nothing of the play changes them.
    CBoardLayout* board = Play();
    for (int32_t row = 0; row < board->GetRows(); ++row)
        for (int32_t column = 0; column < board->GetColumns(); ++column) {
            board->GetTile(column, row)->SetPlayable(false);
            board->GetTile(column, row)->SetBackgroundArt(int32_t(GetFramesList()->FindIndexOrDie("Box02", -1)));
        }
    m_Playfield->Update();
    CDirtyRectFrame frame;
    frame.Create(800, 600, 32);
    frame.ClearCurrentBufferSets();
    frame.ClearAllAndMarkDirty(nullptr);
    frame.EndFullRedraw();
    frame.ClearCurrentBufferSets();
    // The scene without the heads-up display, which draws (and marks) its area every time.
    m_Playfield->DrawScene(&frame);
    ASSERT_FALSE(AnyDirty(frame.GetDrawnSet(frame.GetCurrentBuffer()))) << "closed: a board at rest";
    OpenEditor();
    m_Playfield->Draw(&frame);
    EXPECT_TRUE(DirtyAt(frame.GetDrawnSet(frame.GetCurrentBuffer()), 301, 221));
    EXPECT_TRUE(DirtyAt(frame.GetDrawnSet(frame.GetCurrentBuffer()), 499, 379));

    // Marks: the same board without them, then the marks drawn on it where they belong. The
    // spawn point (2, 0) lies in a swap at progress 0.5 to the right: its mark 20 pixels on.
    for (int32_t row = 0; row < board->GetRows(); ++row)
        for (int32_t column = 0; column < board->GetColumns(); ++column)
            board->GetTile(column, row)->SetPlayable(true);
    CPlayfieldPlayer* player = m_Playfield->GetPlayer(0);
    player->m_SelectedColumn = 2;
    player->m_SelectedRow = 0;
    player->m_TargetColumn = 3;
    player->m_TargetRow = 0;
    player->m_SwapDirectionX = 1;
    player->m_SwapProgress = 0.5f;
    CFrame plain, expected;
    plain.Create(800, 600, 32);
    plain.Fill(kBackground);
    m_Playfield->DrawTiles(&plain, false, true);
    expected.Create(800, 600, 32);
    expected.Fill(kBackground);
    m_Playfield->DrawTiles(&expected, false, true);
    TitleFont()->DrawText(&expected, 380 + 20 + 20, 220 + 20, CJString("S"), TEXT_ALIGN_CENTER);
    TitleFont()->DrawText(&expected, 340 + 20, 300 + 20, CJString("P"), TEXT_ALIGN_CENTER);
    ASSERT_FALSE(SameInside(plain, expected, 380, 220, 460, 260)) << "the font draws the marks";
    ASSERT_FALSE(SameInside(plain, expected, 340, 300, 380, 340));
    board->GetTile(2, 0)->SetSpawnPoint(true);
    board->GetTile(1, 2)->SetPreFilled(true);
    Clear();
    m_Playfield->DrawTiles(&m_Frame, false, true);
    EXPECT_TRUE(SameInside(expected, m_Frame, 0, 0, 800, 600));

    // The title, alone above the board.
    player->m_SwapProgress = 0.0f;
    CBoardSet* set = GetCurrentBoardSet();
    ASSERT_NE(nullptr, set);
    CJString title("Level 1: ");
    title += set->GetBoardName(0);
    EXPECT_GT(title.GetLength(), 9u) << "the set names its board";
    expected.Fill(kBackground);
    TitleFont()->DrawText(&expected, 400, 15, title, TEXT_ALIGN_CENTER);
    plain.Fill(kBackground);
    ASSERT_FALSE(SameInside(plain, expected, 0, 0, 800, 200));
    Clear();
    m_Playfield->DrawBoardAndOverlays(&m_Frame);
    EXPECT_TRUE(SameInside(expected, m_Frame, 0, 0, 800, 200));

    // Closed, there is no title.
    SetLevelEditorWindow(nullptr);
    Clear();
    m_Playfield->DrawBoardAndOverlays(&m_Frame);
    EXPECT_TRUE(SameInside(plain, m_Frame, 0, 0, 800, 200));
}

class PlayfieldDrawingWithoutLocksTest : public PlayfieldDrawingTest
{
protected:
    void SetUp() override
    {
        m_WithLocks = false;
        PlayfieldDrawingTest::SetUp();
    }
};

// The fatal report is a system message on standard output, joined here to standard error.
TEST_F(PlayfieldDrawingWithoutLocksTest, AMissingCellPictureEndsTheProgram)
{
    CBoardLayout* board = Play();
    board->GetTile(0, 0)->SetLocked(1);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            m_Playfield->DrawTiles(&m_Frame, false, true);
            _exit(0);
        },
        testing::ExitedWithCode(255),
        "The game is looking for some data or a file but can not find it\\.  The item we are looking for is "
        "\"lockedOverlay\"");
}

// ---- the players' mice -------------------------------------------------------------------------------

TEST_F(PlayfieldTest, AddingAndRemovingMiceBuildsTheRecordList)
{
    EXPECT_EQ(0u, m_Playfield->GetPlayerCount());
    EXPECT_EQ(-1, m_Playfield->GetMouseOfPlayerSlot(0));
    m_Playfield->AddPlayerMouse(3, 1);
    EXPECT_EQ(1u, m_Playfield->GetPlayerCount());
    m_Playfield->AddPlayerMouse(5, 2);
    EXPECT_EQ(2u, m_Playfield->GetPlayerCount());
    m_Playfield->AddPlayerMouse(3, 4);
    EXPECT_EQ(2u, m_Playfield->GetPlayerCount());
    EXPECT_EQ(4u, m_Playfield->GetPlayer(0)->m_PlayerSlot);
    EXPECT_EQ(3, m_Playfield->GetMouseOfPlayerSlot(4));
    EXPECT_EQ(5, m_Playfield->GetMouseOfPlayerSlot(2));
    EXPECT_EQ(-1, m_Playfield->GetMouseOfPlayerSlot(1));

    m_Playfield->RemovePlayerMouse(9);
    EXPECT_EQ(2u, m_Playfield->GetPlayerCount());
    m_Playfield->RemovePlayerMouse(3);
    ASSERT_EQ(1u, m_Playfield->GetPlayerCount());
    EXPECT_EQ(5, m_Playfield->GetPlayer(0)->m_MouseId);
    m_Playfield->RemovePlayerMouse(5);
    EXPECT_EQ(0u, m_Playfield->GetPlayerCount());
    EXPECT_EQ(1u, m_Playfield->GetPlayerRecordCount());
    EXPECT_EQ(-1, m_Playfield->GetPlayer(0)->m_MouseId);
}

} // namespace

namespace {

std::vector<CSprite*> SpritesOf(CSpriteList* list)
{
    std::vector<CSprite*> sprites;
    for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->GetNext())
        sprites.push_back(sprite);
    return sprites;
}

// New sprites alternate between the two depth lists, each joining its list's head and shown;
// the sprite at the head of the source waits for a later update.
TEST_F(PlayfieldTest, NewSpritesAlternateBetweenTheDepthLists)
{
    CSpriteList* front = m_Playfield->GetFrontSprites();
    CSprite* a = new (__FILE__, __LINE__) CSprite;
    CSprite* b = new (__FILE__, __LINE__) CSprite;
    CSprite* c = new (__FILE__, __LINE__) CSprite;
    CSprite* shown = new (__FILE__, __LINE__) CSprite;
    // New sprites start shown; those the scene adds are not yet.
    for (CSprite* sprite : { a, b, c })
        sprite->SetVisible(false);
    shown->SetVisible(true);
    for (CSprite* sprite : { a, b, shown, c })
        front->Add(sprite);
    m_Playfield->UpdateSpriteLists();
    EXPECT_EQ(std::vector<CSprite*>({ b, shown }), SpritesOf(front));
    EXPECT_EQ(std::vector<CSprite*>({ a }), SpritesOf(m_Playfield->GetMiddleSprites()));
    EXPECT_EQ(std::vector<CSprite*>({ c }), SpritesOf(m_Playfield->GetBackSprites()));
    EXPECT_TRUE(a->GetFlags() & SPRITE_VISIBLE);
    EXPECT_TRUE(c->GetFlags() & SPRITE_VISIBLE);
    EXPECT_FALSE(b->GetFlags() & SPRITE_VISIBLE);
    EXPECT_EQ(1, CBrinewickPlayfield::GetPlacementToggle(1));

    // The next update takes the waiting sprite; the toggle sends it to the first list's head.
    m_Playfield->UpdateSpriteLists();
    EXPECT_EQ(std::vector<CSprite*>({ shown }), SpritesOf(front));
    EXPECT_EQ(std::vector<CSprite*>({ b, a }), SpritesOf(m_Playfield->GetMiddleSprites()));
    EXPECT_EQ(0, CBrinewickPlayfield::GetPlacementToggle(1));
}

// Sprites that come back into the scene (hidden in the middle or back list, as a fish leaves
// itself when it swims out) join the lists drawn behind the end-of-level and won-set panels while
// those are up, with or without the board; between levels and games the front list takes its share.
TEST_F(PlayfieldTest, ReturningSpritesStayBehindTheEndScreens)
{
    struct SCase
    {
        const char* m_Name;
        uint32_t    m_State;
        bool        m_WithBoard;
        bool        m_FrontTakesSome;
    };
    const SCase cases[] = {
        { "level statistics", kPlayfieldLevelStats, true, false },
        { "competitive statistics", kPlayfieldCompetitiveStats, true, false },
        { "won set", kPlayfieldWonSet, false, false },
        { "won set, board still held", kPlayfieldWonSet, true, false },
        { "between levels", kPlayfieldBetweenLevels, false, true },
        { "no game", kPlayfieldIdle, false, true },
    };
    std::unique_ptr<CBoardLayout> board(new (__FILE__, __LINE__) CBoardLayout);
    board->SetPropertyFromText("Size", CJString("3,2"), nullptr);
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Name);
        m_Playfield->UseBoardForTest(test.m_WithBoard ? board.get() : nullptr);
        m_Playfield->SetState(test.m_State);
        std::vector<CSprite*> returning;
        for (CSpriteList* list :
             { m_Playfield->GetFrontSprites(), m_Playfield->GetMiddleSprites(), m_Playfield->GetBackSprites() })
            list->DeleteAll();
        // Two in each list, so that the alternation between the lists cannot hide a wrong one.
        for (CSpriteList* list : { m_Playfield->GetMiddleSprites(), m_Playfield->GetBackSprites() })
            for (int i = 0; i < 2; ++i) {
                returning.push_back(new (__FILE__, __LINE__) CSprite);
                returning.back()->SetVisible(false);
                list->Add(returning.back());
            }
        for (int update = 0; update < 8; ++update)
            m_Playfield->UpdateSpriteLists();
        size_t inFront = 0;
        for (CSprite* sprite : returning) {
            EXPECT_TRUE(sprite->GetFlags() & SPRITE_VISIBLE);
            inFront += m_Playfield->GetFrontSprites()->Contains(sprite);
        }
        if (test.m_FrontTakesSome)
            EXPECT_GT(inFront, 0u);
        else
            EXPECT_EQ(0u, inFront);
    }
    m_Playfield->UseBoardForTest(nullptr);
}

} // namespace
