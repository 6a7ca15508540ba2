// The scene behind the board on a real X display (run under Xvfb by its own ctest entry, a 24-bit
// root): a background definition of the test's own pictures, props and debris applied by the
// playfield with seeded generators, a board in play, composed as the game composes a frame (layer
// caches, restore pass, scene) and read back from the display.
#include "DisplayTestSupport.h"

#include "Game/Board/BoardTestSupport.h"
#include "Game/FrontEnd/FlocktapRulesTestSupport.h"
#include "Game/Scenery/SceneryTestSupport.h"

#include "AnimateAtInterval.h"
#include "BoardLayout.h"
#include "FontList.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "GameComposition.h"
#include "LayeredSprite.h"
#include "Playfield.h"
#include "PlayfieldLinks.h"
#include "RandomDebris.h"
#include "SpriteList.h"
#include "Tile.h"

#include <memory>

using namespace BoardTestSupport;
using namespace DisplayTestSupport;
using namespace SceneryTestSupport;

namespace {

const bool s_SceneFontReset = TestIsolation::AddReset(FontTestSupport::ResetFontState);

constexpr uint32_t kBack = 0x1E3CC8;        // the back picture, opaque
constexpr uint32_t kMiddle = 0x28C828;      // the middle band, rows 100 to 199
constexpr uint32_t kFront = 0xDC2828;       // the front square, (500, 300) to (599, 399)
constexpr uint32_t kBox = 0x785028;         // the board's wooden box
constexpr uint32_t kProp = 0xF0F000;        // the prop's first frame
constexpr uint32_t kPropLater = 0xF000F0;   // its second frame
constexpr uint32_t kHiddenProp = 0x00F0F0;  // the prop behind the front square
constexpr uint32_t kDebris = 0xFFFFFF;

CPixelColor Color(uint32_t rgb)
{
    return CPixelColor(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF), 255);
}

// An 800 x 600 picture, transparent (colour 0) outside the rectangle.
CFrame* ScenePicture(uint32_t rgb, int left, int top, int right, int bottom)
{
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(800, 600, 32);
    picture->Fill(CPixelColor(0, 0, 0, 0));
    CRect area;
    area.Set(left, top, right, bottom);
    picture->FillRect(area, Color(rgb));
    return picture;
}

CSequence* SolidSequence(std::initializer_list<uint32_t> colors, uint32_t size)
{
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    for (uint32_t rgb : colors)
        sequence->AddFrame(spritetest::MakeSolidFrame(size, size, Color(rgb)), false, false);
    return sequence;
}

void DrawPlayfieldLayer(CFrameInterface* frame, uint32_t layer, void* playfield)
{
    static_cast<CBrinewickPlayfield*>(playfield)->DrawLayer(frame, int32_t(layer));
}

bool Inside(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

class SceneDisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        OpenX11Window(32);
        if (HasFatalFailure())
            return;
        SetSubPixelSpriteSwitch(1);     // as the game sets it
        CFrameList* frames = GetFramesList();
        frames->AddEntry(ScenePicture(0, 0, 0, 0, 0), "!None");
        frames->AddEntry(ScenePicture(kBack, 0, 0, 800, 600), "Back");
        frames->AddEntry(ScenePicture(kMiddle, 0, 100, 800, 200), "Middle");
        frames->AddEntry(ScenePicture(kFront, 500, 300, 600, 400), "Front");
        frames->AddEntry(spritetest::MakeSolidFrame(40, 40, Color(kBox)), "Box01");
        // One frame a second: the prop keeps its first frame over the few updates of the test.
        AddSequence("!None", SolidSequence({ 0 }, 1), 10.0f);
        AddSequence("Prop", SolidSequence({ kProp, kPropLater }, 30), 1.0f);
        AddSequence("Hidden Prop", SolidSequence({ kHiddenProp }, 20), 1.0f);
        AddSequence("Debris", SolidSequence({ kDebris, kDebris, kDebris, kDebris }, 8), 12.0f);

        WriteStandardSheets();
        WriteStandardHudData();
        // The rules of multi-mouse play, which every draw of the board reads.
        FlocktapRulesTestSupport::WriteFlocktapRules();
        StartGameLists();
        FlocktapRulesTestSupport::ProvideMouseCursorSequence();
        FontTestSupport::PutFontFile("!default.ttf");
        RegisterFontFiles();
        CFont* font = new (__FILE__, __LINE__) CFont;
        font->SetPointSize(12.0f);
        GetFontList()->AddEntry(font, "BrinewickMenuTitle");
        GetFrameOverlayOptionsList()->AddEntry(new (__FILE__, __LINE__) CFrameOverlayOptions, "Untested Level");

        WriteDefinition("Scene", "Background Image=Back\r\nMid Ground Image=Middle\r\nForeground Image=Front\r\n" +
                                     GeneratorsText({
                                         GeneratorText("CAnimateAtInterval", "Sequence=Prop\r\nPosition=100,400\r\n",
                                                       1, "Foreground Sprites"),
                                         GeneratorText("CAnimateAtInterval",
                                                       "Sequence=Hidden Prop\r\nPosition=540,340\r\n", 1,
                                                       "Foreground Sprites"),
                                         GeneratorText("CRandomDebrisAI", "Sequence=Debris\r\n", 3,
                                                       "Background Sprites"),
                                     }));

        SPlayfieldLinks links = {};
        links.m_IsBackgroundImageShown = [] { return true; };
        links.m_AreBackgroundFishShown = [] { return true; };
        SetPlayfieldLinks(links);
        m_Board.reset(new (__FILE__, __LINE__) CBoardLayout);
        m_Board->SetPropertyFromText("Size", CJString("3,2"), nullptr);
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t column = 0; column < 3; ++column)
            {
                m_Board->GetTile(column, row)->SetPlayable(true);
                m_Board->GetTile(column, row)->m_FadeAlpha = 1.0f;     // shown, as after the fade-in
                m_Board->GetTile(column, row)->m_VariantNumber = 0;    // the one box picture
            }
        m_Playfield.reset(new (__FILE__, __LINE__) CBrinewickPlayfield);
        m_Playfield->UseBoardForTest(m_Board.get());
    }

    void TearDown() override
    {
        if (m_Playfield)
            m_Playfield->UseBoardForTest(nullptr);
        m_Playfield.reset();
        m_Board.reset();
        CBrinewickPlayfield::SForgetCellPictures();
        GetFontList()->RemoveAll();
        GetFrameOverlayOptionsList()->RemoveAll();
        SetPlayfieldLinks(SPlayfieldLinks{});
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // One frame as the game composes it: the layer caches re-rendered where invalidated, the
    // restore pass with the background sprites, the scene, the changed rectangles to the screen.
    void ComposeFrame(CGameComposition& composition)
    {
        composition.FlushPendingRedraw();
        composition.BeginFrame(false);
        m_Playfield->DrawBackgroundSprites(&composition.GetCompositionFrame());
        composition.EndRestorePass(false);
        m_Playfield->Draw(&composition.GetCompositionFrame());
        CScreenFrame* screen = GetScreenFrame();
        screen->Lock();
        composition.CopyToScreen(screen, GetNormalBlitType());
        screen->Unlock();
    }

    // What a debris piece's pixel shows: its own colour unless something drawn after its list
    // covers it there.
    uint32_t ExpectedOverDebris(CSprite* sprite, int x, int y)
    {
        const bool back = m_Playfield->GetBackSprites()->Contains(sprite);
        const bool middle = m_Playfield->GetMiddleSprites()->Contains(sprite);
        const bool onBoard = Inside(x, y, 340, 260, 460, 340);
        if (back || middle) {
            if (onBoard)
                return kBox;
            if (Inside(x, y, 500, 300, 600, 400))
                return kFront;
        }
        if (back && Inside(x, y, 0, 100, 800, 200))
            return kMiddle;
        return kDebris;
    }

    std::unique_ptr<CBoardLayout>        m_Board;
    std::unique_ptr<CBrinewickPlayfield> m_Playfield;
};

} // namespace

TEST_F(SceneDisplayTest, TheScenesLayersShowInTheirOrder)
{
    if (HasFatalFailure())
        return;
    g_RandomGeneratorA.Seed(12);
    g_RandomGeneratorB.Seed(34);
    m_Playfield->SetupBackground(0, 0);
    ASSERT_NE(nullptr, m_Playfield->GetBackgroundDefinition());
    // New sprites enter hidden; the depth lists place a few each update.
    for (int update = 0; update < 10; ++update)
        m_Playfield->UpdateSpriteLists();
    std::vector<CSprite*> debris, props;
    for (CSpriteList* list : { m_Playfield->GetBackSprites(), m_Playfield->GetMiddleSprites(),
                               m_Playfield->GetFrontSprites() })
        for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->GetNext()) {
            ASSERT_TRUE(sprite->GetFlags() & SPRITE_VISIBLE) << "every sprite placed and shown";
            (CheckedCastOrNull<CRandomDebrisAI>(sprite->GetAI()) ? debris : props).push_back(sprite);
        }
    ASSERT_EQ(3u, debris.size());
    ASSERT_EQ(2u, props.size());

    CGameComposition composition;
    composition.Create(800, 600, 32, 1);
    composition.SetLayerDrawer(DrawPlayfieldLayer, m_Playfield.get());
    composition.SetBackgroundImageShown(true);
    composition.InvalidateScreen();
    ComposeFrame(composition);
    // A second frame over the restored composition: the moving pieces are drawn anew.
    m_Playfield->UpdateSpriteLists();
    ComposeFrame(composition);
    CShot shot;
    FlipAndTakeShot(shot);
    if (HasFatalFailure())
        return;

    // Points clear of every debris piece.
    auto clear = [&](int x, int y) {
        for (CSprite* sprite : debris)
            if (Inside(x, y, sprite->m_PixelPosition.x - 1, sprite->m_PixelPosition.y - 1,
                       sprite->m_PixelPosition.x + 10, sprite->m_PixelPosition.y + 10))
                return false;
        return true;
    };
    struct SPoint
    {
        const char* m_What;
        int         m_X, m_Y;
        uint32_t    m_Color;
    };
    const SPoint points[] = {
        { "back picture", 20, 20, kBack },         { "back picture", 700, 560, kBack },
        { "middle band", 20, 150, kMiddle },       { "middle band", 780, 105, kMiddle },
        { "front square", 550, 350, kFront },      { "front square", 505, 395, kFront },
        { "board", 345, 265, kBox },               { "board", 455, 335, kBox },
        { "prop, first frame", 105, 405, kProp },  { "prop, first frame", 129, 429, kProp },
        { "prop behind the front square", 545, 345, kFront },
        { "back under the prop's corner", 131, 431, kBack },
    };
    for (const SPoint& point : points) {
        if (!clear(point.m_X, point.m_Y))
            continue;
        EXPECT_EQ(point.m_Color, shot.At(point.m_X, point.m_Y)) << point.m_What << " at " << point.m_X << ","
                                                                  << point.m_Y;
    }
    for (CSprite* sprite : debris) {
        const int x = sprite->m_PixelPosition.x + 4, y = sprite->m_PixelPosition.y + 4;
        if (x < 0 || y < 0 || x >= 800 || y >= 600)
            continue;
        EXPECT_EQ(ExpectedOverDebris(sprite, x, y), shot.At(x, y)) << "debris at " << x << "," << y;
    }
}

// Debris that the scene adds as a level's board fades in stays behind the board for the level:
// where it crosses a cell the screen shows the box.
TEST_F(SceneDisplayTest, DebrisPlacedAsTheBoardFadesInStaysBehindIt)
{
    if (HasFatalFailure())
        return;
    g_RandomGeneratorA.Seed(12);
    g_RandomGeneratorB.Seed(34);
    m_Playfield->SetupBackground(0, 0);
    m_Playfield->SetState(kPlayfieldFadeIn);
    for (int update = 0; update < 10; ++update)
        m_Playfield->UpdateSpriteLists();
    m_Playfield->SetState(kPlayfieldPlay);
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t column = 0; column < 3; ++column)
            m_Board->GetTile(column, row)->m_FadeAlpha = 1.0f;
    std::vector<CSprite*> debris;
    for (CSpriteList* list : { m_Playfield->GetBackSprites(), m_Playfield->GetMiddleSprites(),
                               m_Playfield->GetFrontSprites() })
        for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->GetNext())
            if (CheckedCastOrNull<CRandomDebrisAI>(sprite->GetAI()))
                debris.push_back(sprite);
    ASSERT_EQ(3u, debris.size());

    CGameComposition composition;
    composition.Create(800, 600, 32, 1);
    composition.SetLayerDrawer(DrawPlayfieldLayer, m_Playfield.get());
    composition.SetBackgroundImageShown(true);
    composition.InvalidateScreen();
    // Each piece over one cell of the top row (the board's corner is at (340, 260)), drifting.
    for (int frame = 0; frame < 2; ++frame) {
        for (uint32_t i = 0; i < debris.size(); ++i)
            debris[i]->SetPosition(float(350 + 40 * int(i) + 3 * frame), float(270 + 2 * frame));
        ComposeFrame(composition);
        composition.NextBuffer();
    }
    CShot shot;
    FlipAndTakeShot(shot);
    if (HasFatalFailure())
        return;
    for (CSprite* sprite : debris) {
        const int x = sprite->m_PixelPosition.x + 4, y = sprite->m_PixelPosition.y + 4;
        EXPECT_EQ(kBox, shot.At(x, y)) << "debris at " << x << "," << y;
    }
    // Beside the board a piece shows: the pieces are drawn.
    debris[0]->SetPosition(300.0f, 270.0f);
    ComposeFrame(composition);
    FlipAndTakeShot(shot);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(kDebris, shot.At(304, 274));
}
