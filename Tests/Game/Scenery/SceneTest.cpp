// The scene a level plays in front of: which definition a level takes, the sprites its generators
// make and where they go, the tile kinds dealt in front of it, its pictures in the layers, the
// scene and the board preview, and its sprites living through the playfield's updates.
#include "Game/Play/PlayfieldTestSupport.h"
#include "SceneryTestSupport.h"

#include "BlitNormal.h"
#include "Font.h"
#include "FontList.h"
#include "FontTestSupport.h"
#include "FreeTypeFontFace.h"
#include "FrameOverlayOptions.h"
#include "FrameList.h"
#include "LayeredSprite.h"
#include "RandomDebris.h"
#include "SpriteList.h"

#include <memory>
#include <set>

using namespace BoardTestSupport;
using namespace PlayfieldTestSupport;
using namespace SceneryTestSupport;

namespace {

std::vector<CSprite*> Sprites(CSpriteList* list)
{
    std::vector<CSprite*> sprites;
    for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->GetNext())
        sprites.push_back(sprite);
    return sprites;
}

const char* const kDebris = "CRandomDebrisAI";

class SceneTest : public PlayfieldTest
{
protected:
    void SetUp() override
    {
        PlayfieldTest::SetUp();
        AddSequence("Bubble", spritetest::MakeSequence(4), 30.0f);
    }
};

} // namespace

TEST_F(SceneTest, LevelTakesTheDefinitionAtItsIndexModTheirNumber)
{
    for (const char* name : { "A", "B", "C" })
        WriteDefinition(name);
    CBackgroundDefinitionList* list = GetBackgroundDefinitionList();
    ASSERT_EQ(3u, list->GetCount());
    const struct
    {
        uint32_t m_Level;
        uint32_t m_Definition;
    } cases[] = { { 0, 0 }, { 3, 0 }, { 6, 0 }, { 4, 1 }, { 2, 2 }, { 4294967295u, 0 } };
    for (const auto& test : cases) {
        Links().m_Calls.clear();
        m_Playfield->SetupBackground(test.m_Level, 1);
        EXPECT_EQ(list->GetItem(test.m_Definition), m_Playfield->GetBackgroundDefinition()) << test.m_Level;
        EXPECT_EQ(std::vector<std::string>{ "screen" }, Links().m_Calls) << "the whole screen is redrawn";
    }
}

TEST_F(SceneTest, WithoutDefinitionsTheSceneStaysEmpty)
{
    m_Playfield->SetupBackground(5, 0);
    EXPECT_EQ(nullptr, m_Playfield->GetBackgroundDefinition());
    EXPECT_TRUE(m_Playfield->GetFrontSprites()->IsEmpty());
    // Without a scene every new tile is of style 1.
    for (int tile = 0; tile < 20; ++tile)
        EXPECT_EQ(1u, m_Playfield->PickNewTileStyle());
}

// Five sprites at the head of the back list, hidden and marked as the scene's, each with its own
// copy of the behaviour; a generator without count or type adds nothing; the front list takes
// code 0; later generators' sprites lie in front of earlier ones.
TEST_F(SceneTest, GeneratorsFillTheirListsWithClones)
{
    WriteDefinition("Scene", GeneratorsText({ GeneratorText(kDebris, "Max Speed=30\r\n", 5, "Background Sprites"),
                                              GeneratorText(kDebris, "", 0, "Background Sprites"),
                                              GeneratorText(nullptr, "", 4, "Background Sprites"),
                                              GeneratorText(kDebris, "Min Speed=1\r\n", 2, "Foreground Sprites"),
                                              GeneratorText(kDebris, "Min Speed=9\r\n", 1, "Background Sprites") }));
    CSprite* old = new (__FILE__, __LINE__) CSprite;
    m_Playfield->GetMiddleSprites()->Add(old);
    m_Playfield->SetupBackground(0, 0);
    EXPECT_TRUE(m_Playfield->GetMiddleSprites()->IsEmpty()) << "the lists are emptied first";

    CBackgroundDefinition* definition = m_Playfield->GetBackgroundDefinition();
    ASSERT_NE(nullptr, definition);
    CSpriteAIBackground* prototype = definition->m_AutomaticSpriteGenerators[0].m_pType;
    const std::vector<CSprite*> back = Sprites(m_Playfield->GetBackSprites());
    const std::vector<CSprite*> front = Sprites(m_Playfield->GetFrontSprites());
    ASSERT_EQ(6u, back.size());
    ASSERT_EQ(2u, front.size());
    EXPECT_EQ(9.0f, static_cast<CRandomDebrisAI*>(back[0]->GetAI())->m_MinSpeed) << "the last generator's at the head";
    std::set<CSpriteAI*> behaviours;
    for (CSprite* sprite : back) {
        EXPECT_EQ(kSceneSpriteFlag, sprite->GetFlags());
        ASSERT_NE(nullptr, dynamic_cast<CLayeredSprite*>(sprite));
        EXPECT_EQ(1u, static_cast<CLayeredSprite*>(sprite)->GetLayerCount()) << "the behaviour's Init ran";
        ASSERT_NE(nullptr, CheckedCastOrNull<CRandomDebrisAI>(sprite->GetAI()));
        EXPECT_NE(prototype, sprite->GetAI());
        behaviours.insert(sprite->GetAI());
    }
    EXPECT_EQ(6u, behaviours.size());
    EXPECT_EQ(1.0f, static_cast<CRandomDebrisAI*>(front[0]->GetAI())->m_MinSpeed);

    // Changing one copy changes neither the others nor the prototype.
    CRandomDebrisAI* first = static_cast<CRandomDebrisAI*>(back[1]->GetAI());
    EXPECT_EQ(30.0f, first->m_MaxSpeed);
    first->m_MaxSpeed = 99.0f;
    for (size_t i = 2; i < back.size(); ++i)
        EXPECT_EQ(30.0f, static_cast<CRandomDebrisAI*>(back[i]->GetAI())->m_MaxSpeed);
    EXPECT_EQ(30.0f, static_cast<CRandomDebrisAI*>(prototype)->m_MaxSpeed);

    // Asked without sprites: the lists stay empty.
    m_Playfield->SetupBackground(0, 1);
    EXPECT_TRUE(m_Playfield->GetBackSprites()->IsEmpty());
    EXPECT_TRUE(m_Playfield->GetFrontSprites()->IsEmpty());
    EXPECT_EQ(definition, m_Playfield->GetBackgroundDefinition());
}

// The scene's sprites move with every playfield update, and new ones go to their depth lists
// (shown) at the first update.
TEST_F(SceneTest, SceneSpritesLiveThroughThePlayfieldsUpdates)
{
    WriteDefinition("Scene", GeneratorsText({ GeneratorText(kDebris, "Min Speed=60\r\nMax Speed=60\r\nMax Angle=0\r\n",
                                                            1, "Foreground Sprites") }));
    m_Playfield->SetupBackground(0, 0);
    CSprite* sprite = m_Playfield->GetFrontSprites()->GetHead();
    ASSERT_NE(nullptr, sprite);
    sprite->SetPosition(100.0f, 100.0f);
    m_Playfield->Update();
    EXPECT_EQ(101.0f, sprite->m_Position.x);
    EXPECT_TRUE(sprite->GetFlags() & SPRITE_VISIBLE);
    EXPECT_FALSE(m_Playfield->GetFrontSprites()->Contains(sprite)) << "placed in a depth list";
    m_Playfield->Update();
    EXPECT_EQ(102.0f, sprite->m_Position.x);
}

// New tiles take exactly the scene's kinds, uniformly; an empty list deals style 1.
TEST_F(SceneTest, NewTilesTakeTheScenesKinds)
{
    WriteDefinition("A", TileStylesText({ "Red" }));
    WriteDefinition("B", TileStylesText({ "Red", "Undo", "Blue" }));
    WriteDefinition("C", "");
    m_Playfield->SetupBackground(0, 0);
    for (int tile = 0; tile < 20; ++tile)
        EXPECT_EQ(2u, m_Playfield->PickNewTileStyle());
    m_Playfield->SetupBackground(1, 0);
    std::set<uint32_t> seen;
    for (int tile = 0; tile < 200; ++tile)
        seen.insert(m_Playfield->PickNewTileStyle());
    EXPECT_EQ((std::set<uint32_t>{ 1, 2, 3 }), seen);
    m_Playfield->SetupBackground(2, 0);
    EXPECT_EQ(1u, m_Playfield->PickNewTileStyle()) << "an empty list deals style 1";
}

// ---- the scene's pictures --------------------------------------------------------------------------

namespace {

const bool s_SceneFontReset = TestIsolation::AddReset(FontTestSupport::ResetFontState);

const CPixelColor kBack(200, 0, 0, 255);
const CPixelColor kOtherBack(0, 0, 90, 255);
const CPixelColor kMiddle(0, 200, 0, 255);
const CPixelColor kFront(0, 0, 200, 255);
const CPixelColor kSprite(250, 250, 0, 255);
const CPixelColor kUntouched(7, 7, 7, 255);
bool g_PicturesShown = true;
bool g_FishShown = true;

// An 800 x 600 picture: transparent (colour 0) but for the rectangle, or all of one colour.
CFrame* ScenePicture(const CPixelColor& color, int left = 0, int top = 0, int right = 800, int bottom = 600)
{
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(800, 600, 32);
    picture->Fill(CPixelColor(0, 0, 0, 0));
    CRect area;
    area.Set(left, top, right, bottom);
    picture->FillRect(area, color);
    return picture;
}

class ScenePicturesTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        CFrameList* frames = GetFramesList();
        frames->AddEntry(ScenePicture(kUntouched), "!None");
        frames->AddEntry(ScenePicture(kBack), "Back");
        frames->AddEntry(ScenePicture(kOtherBack), "Other Back");
        frames->AddEntry(ScenePicture(kMiddle, 0, 100, 800, 200), "Middle");
        frames->AddEntry(ScenePicture(kFront, 300, 300, 400, 400), "Front");
        WriteDefinition("A", "Background Image=Back\r\nMid Ground Image=Middle\r\nForeground Image=Front\r\n");
        WriteDefinition("B", "Background Image=Other Back\r\n");
        FontTestSupport::PutFontFile("!default.ttf");
        RegisterFontFiles();
        CFont* font = new (__FILE__, __LINE__) CFont;
        font->SetPointSize(12.0f);
        GetFontList()->AddEntry(font, "BrinewickMenuTitle");
        GetFrameOverlayOptionsList()->AddEntry(new (__FILE__, __LINE__) CFrameOverlayOptions, "Untested Level");

        g_PicturesShown = true;
        g_FishShown = true;
        SPlayfieldLinks links = GetPlayfieldLinks();
        links.m_IsBackgroundImageShown = [] { return g_PicturesShown; };
        links.m_AreBackgroundFishShown = [] { return g_FishShown; };
        SetPlayfieldLinks(links);
        m_Frame.Create(800, 600, 32);
        m_Frame.Fill(kUntouched);
        m_Sprite.reset(spritetest::MakeSequence({ spritetest::MakeSolidFrame(20, 20, kSprite) }));
    }

    void TearDown() override
    {
        SceneTest::TearDown();
        GetFontList()->RemoveAll();
        GetFrameOverlayOptionsList()->RemoveAll();
    }

    // A shown sprite of the 20 x 20 square with its corner at (x, y), into the list.
    void AddSprite(CSpriteList* list, float x, float y)
    {
        CSprite* sprite = spritetest::MakeSprite(m_Sprite.get(), x, y);
        list->Add(sprite);
    }

    uint32_t At(int x, int y)
    {
        CPixelColor color;
        m_Frame.GetPixelColor(x, y, color);
        return uint32_t(color.m_Red) << 16 | uint32_t(color.m_Green) << 8 | color.m_Blue;
    }

    static uint32_t Rgb(const CPixelColor& color)
    {
        return uint32_t(color.m_Red) << 16 | uint32_t(color.m_Green) << 8 | color.m_Blue;
    }

    CFrame m_Frame;
    std::unique_ptr<CSequence> m_Sprite;
};

} // namespace

// The background layer holds the back picture only; the scene layer the back picture, the middle
// and the front one over it (colour 0 transparent); neither while the pictures are not shown.
TEST_F(ScenePicturesTest, LayersHoldTheScenesPictures)
{
    m_Playfield->SetupBackground(0, 0);
    m_Playfield->DrawLayer(&m_Frame, 0);
    EXPECT_EQ(Rgb(kBack), At(10, 10));
    EXPECT_EQ(Rgb(kBack), At(10, 150));
    EXPECT_EQ(Rgb(kBack), At(350, 350));

    m_Frame.Fill(kUntouched);
    m_Playfield->DrawLayer(&m_Frame, 1);
    EXPECT_EQ(Rgb(kBack), At(10, 10));
    EXPECT_EQ(Rgb(kMiddle), At(10, 150));
    EXPECT_EQ(Rgb(kFront), At(350, 350));
    EXPECT_EQ(Rgb(kBack), At(799, 599));

    g_PicturesShown = false;
    m_Frame.Fill(kUntouched);
    m_Playfield->DrawLayer(&m_Frame, 1);
    EXPECT_EQ(Rgb(kUntouched), At(10, 10));
    EXPECT_EQ(Rgb(kUntouched), At(350, 350));
}

// Back sprites lie under the middle picture, middle sprites over it and under the front picture,
// front sprites over everything; without the pictures shown only the sprites are drawn, and the
// back and middle sprites only while the fish are shown.
TEST_F(ScenePicturesTest, SceneDrawsItsLayersInOrder)
{
    m_Playfield->SetupBackground(0, 1);
    AddSprite(m_Playfield->GetBackSprites(), 10.0f, 20.0f);     // in the open
    AddSprite(m_Playfield->GetBackSprites(), 10.0f, 140.0f);    // under the middle band
    AddSprite(m_Playfield->GetMiddleSprites(), 100.0f, 140.0f); // over the middle band
    AddSprite(m_Playfield->GetMiddleSprites(), 340.0f, 340.0f); // under the front square
    AddSprite(m_Playfield->GetFrontSprites(), 360.0f, 360.0f);  // over the front square
    m_Playfield->DrawScene(&m_Frame);
    EXPECT_EQ(Rgb(kSprite), At(15, 25));
    EXPECT_EQ(Rgb(kMiddle), At(15, 145));
    EXPECT_EQ(Rgb(kSprite), At(105, 145));
    EXPECT_EQ(Rgb(kFront), At(345, 345));
    EXPECT_EQ(Rgb(kSprite), At(365, 365));

    g_PicturesShown = false;
    g_FishShown = false;
    m_Frame.Fill(kUntouched);
    m_Playfield->DrawScene(&m_Frame);
    EXPECT_EQ(Rgb(kUntouched), At(15, 25)) << "no back sprites without the fish";
    EXPECT_EQ(Rgb(kUntouched), At(105, 145)) << "no middle sprites without the fish";
    EXPECT_EQ(Rgb(kUntouched), At(15, 145)) << "no middle picture";
    EXPECT_EQ(Rgb(kUntouched), At(345, 345)) << "no front picture";
    EXPECT_EQ(Rgb(kSprite), At(365, 365)) << "the front sprites always";
}

// The preview shows the scene of the level asked for (-1 counting as 4294967295), whatever the
// pictures setting, and leaves the playfield's own scene in place.
TEST_F(ScenePicturesTest, PreviewShowsTheLevelsScene)
{
    m_Playfield->SetupBackground(0, 1);
    CBackgroundDefinition* own = m_Playfield->GetBackgroundDefinition();
    g_PicturesShown = false;
    m_Playfield->DrawBoardPreview(&m_Frame, 1);
    EXPECT_EQ(Rgb(kOtherBack), At(10, 10));
    EXPECT_EQ(own, m_Playfield->GetBackgroundDefinition());
    m_Playfield->DrawBoardPreview(&m_Frame, 2);
    EXPECT_EQ(Rgb(kBack), At(10, 10));
    EXPECT_EQ(Rgb(kMiddle), At(10, 150));
    EXPECT_EQ(Rgb(kFront), At(350, 350));
    m_Playfield->DrawBoardPreview(&m_Frame, -1);
    EXPECT_EQ(Rgb(kOtherBack), At(10, 10));
    EXPECT_EQ(Rgb(kOtherBack), At(350, 350));
    EXPECT_EQ(own, m_Playfield->GetBackgroundDefinition());
}
