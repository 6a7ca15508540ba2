// The effects over the board on a real X display (run under Xvfb by its own ctest entry, a 24-bit
// root): a particle burst of the playfield's front list, a rising point balloon and a score totem
// of the competitive results, drawn as the game draws them and read back from the display.
#include "DisplayTestSupport.h"

#include "Game/Board/BoardTestSupport.h"
#include "Game/FrontEnd/FlocktapRulesTestSupport.h"
#include "Game/Scenery/SceneryTestSupport.h"

#include "FlocktapRules.h"
#include "FlocktapTotem.h"
#include "FontList.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "GeneralObjects.h"
#include "NamedGeneralObject.h"
#include "ParticleGenerator.h"
#include "Playfield.h"
#include "PlayfieldLinks.h"
#include "PointBalloon.h"
#include "RandomGenerator.h"
#include "SpriteList.h"

#include <math.h>

#include <memory>
#include <string>

using namespace BoardTestSupport;
using namespace DisplayTestSupport;
using namespace SceneryTestSupport;

namespace {

const bool s_EffectsReset = TestIsolation::AddReset([] {
    FontTestSupport::ResetFontState();
    CPrintTextAI::SResetBalloonCounter();
    CFrameOverlayFlocktapTotem::SResetDrawParameters();
    CParticleGeneratorInfoArray* generators = GetParticleGeneratorInfoArray();
    generators->GetCount();
    generators->RemoveAll();
});

constexpr uint32_t kBackdrop = 0x102030;
constexpr uint32_t kParticle = 0x33CC99;    // no other pixel has it
constexpr uint32_t kMouth = 0x2040F0;
constexpr uint32_t kTotem = 0x20F040;

CPixelColor Color(uint32_t rgb)
{
    return CPixelColor(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF), 255);
}

CSequence* SolidSequence(uint32_t rgb, uint32_t frames, uint32_t size)
{
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    for (uint32_t i = 0; i < frames; ++i)
        sequence->AddFrame(spritetest::MakeSolidFrame(size, size, Color(rgb)), false, false);
    return sequence;
}

class SceneEffectsDisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        OpenX11Window(32);
        if (HasFatalFailure())
            return;
        SetSubPixelSpriteSwitch(1);     // as the game sets it
        // The list's first sequence, which balloons show under their text: one clear pixel.
        CSequence* none = new (__FILE__, __LINE__) CSequence;
        none->ResetToDefaults();
        none->AddFrame(spritetest::MakeSolidFrame(1, 1, CPixelColor(0, 0, 0, 0)), false, false);
        AddSequence("!None", none, 10.0f);
        StartGameLists();
        // What the playfield's scene drawing looks up: the editor's title font and the
        // untested-level overlay set.
        FontTestSupport::PutFontFile("!default.ttf");
        RegisterFontFiles();
        GetFontList()->AddEntry(new (__FILE__, __LINE__) CFont, "BrinewickMenuTitle");
        GetFrameOverlayOptionsList()->AddEntry(new (__FILE__, __LINE__) CFrameOverlayOptions, "Untested Level");
        SPlayfieldLinks links = {};
        links.m_IsBackgroundImageShown = [] { return true; };
        links.m_AreBackgroundFishShown = [] { return true; };
        SetPlayfieldLinks(links);
        m_Playfield.reset(new (__FILE__, __LINE__) CBrinewickPlayfield);
    }

    void TearDown() override
    {
        m_Playfield.reset();
        GetFontList()->RemoveAll();
        GetFrameOverlayOptionsList()->RemoveAll();
        SetPlayfieldLinks(SPlayfieldLinks{});
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The playfield's scene (no board, no background) over the backdrop, shown and read back.
    void ShowFrontSprites(CShot& shot)
    {
        CScreenFrame* screen = GetScreenFrame();
        CRect all;
        all.Set(0, 0, screen->GetWidth(), screen->GetHeight());
        screen->FillRect(all, Color(kBackdrop));
        // The sprites' transformed blits write the drawing surface's pixels directly.
        screen->Lock();
        m_Playfield->DrawScene(screen);
        screen->Unlock();
        screen->AddDirtyRect(all);
        FlipAndTakeShot(shot);
    }

    std::unique_ptr<CBrinewickPlayfield> m_Playfield;
};

// The box around the pixels that differ from the backdrop within the area.
struct SBox
{
    int m_Left = 100000, m_Top = 100000, m_Right = -1, m_Bottom = -1;
    bool Empty() const  { return m_Right < 0; }
};

SBox ShownBox(const CShot& shot, int left, int top, int right, int bottom)
{
    SBox box;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (shot.At(x, y) != kBackdrop) {
                box.m_Left = std::min(box.m_Left, x);
                box.m_Right = std::max(box.m_Right, x);
                box.m_Top = std::min(box.m_Top, y);
                box.m_Bottom = std::max(box.m_Bottom, y);
            }
    return box;
}

} // namespace

// 8 particles thrown radially at 60 pixels a second from (400, 300): ten updates later their colour
// shows near the centre only; once their animations have played it shows nowhere.
TEST_F(SceneEffectsDisplayTest, ABurstShowsAroundItsCentreUntilItsAnimationsEnd)
{
    if (HasFatalFailure())
        return;
    AddSequence("Spark", SolidSequence(kParticle, 4, 8), 12.0f);
    CParticleGeneratorInfoArray* generators = GetParticleGeneratorInfoArray();
    std::unique_ptr<CObject> none(ReadObjectText("CParticleGeneratorInfo\r\n{\r\n}\r\n"));
    generators->AddEntry(none.release(), "!None");
    CObject* burst = ReadObjectText("CParticleGeneratorInfo\r\n{\r\nParticles=8\r\nVelocity=60\r\n"
                                    "Particle Types=Array\r\n{\r\nArray Count=1\r\nArray Item=CParticleType\r\n"
                                    "{\r\nParticle Type=Spark\r\n}\r\n}\r\n}\r\n");
    ASSERT_NE(nullptr, burst);
    const int32_t index = int32_t(generators->AddEntry(burst, "Burst"));
    g_RandomGeneratorB.Seed(87);
    CFPoint centre;
    centre.x = 400.0f;
    centre.y = 300.0f;
    m_Playfield->SpawnParticleBurst(20.0f, 20.0f, 0.0f, centre, index, nullptr);
    for (int update = 0; update < 10; ++update)
        m_Playfield->UpdateSpriteLists();
    uint32_t live = 0;
    for (CSprite* sprite = m_Playfield->GetFrontSprites()->GetHead(); sprite; sprite = sprite->GetNext())
        ++live;
    EXPECT_EQ(8u, live);

    CShot shot;
    ShowFrontSprites(shot);
    if (HasFatalFailure())
        return;
    int shown = 0, far = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (shot.At(x, y) == kParticle) {
                ++shown;
                if (hypot(x - 400.0, y - 300.0) > 50.0)
                    ++far;
            }
    EXPECT_GE(shown, 8 * 16) << "every particle shows at least its inner pixels";
    EXPECT_EQ(0, far);

    // 4 frames at 12 a second, played at 0.75 to 1.25 times that speed: 27 updates at most.
    for (int update = 0; update < 30; ++update)
        m_Playfield->UpdateSpriteLists();
    EXPECT_EQ(nullptr, m_Playfield->GetFrontSprites()->GetHead());
    ShowFrontSprites(shot);
    if (HasFatalFailure())
        return;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            ASSERT_NE(kParticle, shot.At(x, y)) << x << "," << y;
}

// "1,234" at (400, 300): its text centred on x 400, and 61 updates later 10 pixels higher.
TEST_F(SceneEffectsDisplayTest, ABalloonRisesCentredOnItsPoint)
{
    if (HasFatalFailure())
        return;
    CFont* font = new (__FILE__, __LINE__) CFont;
    font->SetPointSize(20.0f);
    GetFontList()->AddEntry(font, "Balloon");
    WriteGeneralObject("Point Balloon Display Options", "CPointBalloonDisplayOptions",
                       "Font To Print With=Balloon\r\n");
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    CNamedGeneralObjectBase::SForgetAll();
    CFPoint point;
    point.x = 400.0f;
    point.y = 300.0f;
    SpawnPointBalloon(point, CJString("1,234"), m_Playfield->GetFrontSprites());

    CShot shot;
    ShowFrontSprites(shot);
    if (HasFatalFailure())
        return;
    const SBox first = ShownBox(shot, 300, 200, 500, 320);
    ASSERT_FALSE(first.Empty()) << "the text shows";
    EXPECT_NEAR(400.0, (first.m_Left + first.m_Right) / 2.0, 2.0);
    // The text's top line is the point's y less the font's point size.
    EXPECT_GE(first.m_Top, 300 - font->GetPointSize());
    EXPECT_LT(first.m_Top, 300 - font->GetPointSize() + 6);

    for (int update = 0; update < 61; ++update)
        m_Playfield->UpdateSpriteLists();
    ShowFrontSprites(shot);
    if (HasFatalFailure())
        return;
    const SBox later = ShownBox(shot, 300, 200, 500, 320);
    ASSERT_FALSE(later.Empty());
    EXPECT_EQ(first.m_Top - 10, later.m_Top);
    EXPECT_EQ(first.m_Bottom - 10, later.m_Bottom);
    EXPECT_EQ(first.m_Left, later.m_Left);
    EXPECT_EQ(first.m_Right, later.m_Right);
}

// A player's column at half the winning total: the totem 25 pixels below its rest (retract 40,
// boost 10) out of its mouth, the fill in the slot's outline colour.
TEST_F(SceneEffectsDisplayTest, ATotemAtHalfTheWinningScore)
{
    if (HasFatalFailure())
        return;
    CFrameList* frames = GetFramesList();
    frames->AddEntry(spritetest::MakeSolidFrame(1, 1, CPixelColor(0, 0, 0, 0)), "!None");
    frames->AddEntry(spritetest::MakeSolidFrame(60, 20, Color(kMouth)), "Mouth");
    frames->AddEntry(spritetest::MakeSolidFrame(20, 80, Color(kTotem)), "Totem");
    frames->AddEntry(spritetest::MakeSolidFrame(16, 16, CPixelColor(255, 255, 255, 255)), "Fill");
    std::unique_ptr<CObject> object(ReadObjectText(
        "CFrameOverlayOptions\r\n{\r\nText Overlays=Array\r\n{\r\nArray Item=CFrameOverlayFlocktapTotem\r\n{\r\n"
        "Totem Center=380,300\r\nMouth Frame=Mouth\r\nTotem Frame=Totem\r\nFill Position=200,200\r\n"
        "Fill Frame=Fill\r\nTotem Winner Boost=10\r\nTotem Retract Amount=40\r\nTotem Clip Y=90\r\n}\r\n}\r\n}\r\n"));
    CFrameOverlayOptions* set = CheckedCastOrNull<CFrameOverlayOptions>(object.get());
    ASSERT_NE(nullptr, set);
    // Slot 3 of the rules tints the fill with its outline colour.
    const CPixelColor grey(128, 128, 128, 255);
    FlocktapRulesTestSupport::UseFlocktapRules(
        { { "A", grey, grey }, { "B", grey, grey }, { "C", grey, grey }, { "D", grey, CPixelColor(40, 200, 60, 255) } });
    const uint32_t slot = 3;
    CFrameOverlayFlocktapTotem::SetDrawParameters(int32_t(slot), 0.5f, 0.0f);

    CScreenFrame* screen = GetScreenFrame();
    CRect all;
    all.Set(0, 0, screen->GetWidth(), screen->GetHeight());
    screen->FillRect(all, Color(kBackdrop));
    set->DrawOverlays(screen, nullptr);
    screen->AddDirtyRect(all);
    CShot shot;
    FlipAndTakeShot(shot);
    if (HasFatalFailure())
        return;

    int top = -1, bottom = -1;
    for (int y = 0; y < 600; ++y)
        if (shot.At(390, y) == kTotem) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    EXPECT_EQ(325, top) << "25 pixels below its rest at y 300";
    EXPECT_EQ(389, bottom) << "cut off below y 300 + 90";
    EXPECT_EQ(kMouth, shot.At(430, 310));
    const CPixelColor& outline = GetFlocktapRules()->GetPlayerOutlineColor(slot);
    const uint32_t tint = uint32_t(outline.m_Red) << 16 | uint32_t(outline.m_Green) << 8 | outline.m_Blue;
    ExpectNear(tint, shot.At(208, 208), 2);
    EXPECT_EQ(kBackdrop, shot.At(216, 208));
}
