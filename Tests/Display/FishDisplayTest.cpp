// Swimming fish on a real X display (run under Xvfb by its own ctest entry, a 24-bit root): fish of
// a kind whose swim sequences carry a coloured mark at the head, released at two points, grown in
// and read back from the display, and a far fish in the back layer, at the "Screen Bit Depth" 32
// (far fish keep their colours) and 24 (they are tinted).
#include "DisplayTestSupport.h"

#include "Game/Scenery/FishTestSupport.h"

#include "BlitNormal.h"
#include "LayeredSprite.h"
#include "MouseState.h"

#include <memory>

using namespace DisplayTestSupport;
using namespace FishTestSupport;
using namespace SceneryTestSupport;

namespace {

constexpr uint32_t kBody = 0xC06030;
constexpr uint32_t kHead = 0xF0E020;

CPixelColor Color(uint32_t rgb)
{
    return CPixelColor(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF), 255);
}

// A 40 x 20 fish of the depth, hot spot at its centre, the head's 8 columns on the side it faces.
CFrame* FishFrame(uint32_t depth, bool facesRight)
{
    CFrame* frame = new (__FILE__, __LINE__) CFrame;
    frame->Create(40, 20, depth);
    frame->Fill(Color(kBody));
    CRect head;
    head.Set(facesRight ? 32 : 0, 0, facesRight ? 40 : 8, 20);
    frame->FillRect(head, Color(kHead));
    frame->SetOffset(-20, -10);
    return frame;
}

CSequence* FishSequence(uint32_t depth, bool facesRight)
{
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    for (int i = 0; i < 4; ++i)
        sequence->AddFrame(FishFrame(depth, facesRight), false, false);
    return sequence;
}

// The shown colour as the tint makes it.
uint32_t Tinted(uint32_t rgb, const CPixelColor& tint)
{
    const int r = TintChannel(int(rgb >> 16), tint.m_Red, tint.m_Alpha);
    const int g = TintChannel(int(rgb >> 8 & 0xFF), tint.m_Green, tint.m_Alpha);
    const int b = TintChannel(int(rgb & 0xFF), tint.m_Blue, tint.m_Alpha);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

class FishDisplayTest : public testing::TestWithParam<uint32_t>
{
protected:
    void SetUp() override
    {
        OpenX11Window(GetParam());
        if (HasFatalFailure())
            return;
        SetSubPixelSpriteSwitch(1);     // as the game sets it
        GetMouseState()->SetPosition(-10000, -10000);
        AddSequence("!None", FishSequence(GetParam(), false), 10.0f);
        m_Left = AddSequence("Left", FishSequence(GetParam(), false), 8.0f);
        m_Right = AddSequence("Right", FishSequence(GetParam(), true), 8.0f);
    }

    void TearDown() override
    {
        m_Sprites.clear();
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    CFishAI* Fish() const
    {
        CFishAI* fish = new (__FILE__, __LINE__) CFishAI;
        fish->m_LeftSequenceIndex = m_Left;
        fish->m_RightSequenceIndex = m_Right;
        return fish;
    }

    CLayeredSprite* Sprite(CFishAI* fish)
    {
        m_Sprites.emplace_back(new (__FILE__, __LINE__) CLayeredSprite);
        m_Sprites.back()->AddAI(fish);
        m_Sprites.back()->SetVisible(true);
        return m_Sprites.back().get();
    }

    int32_t m_Left = 0;
    int32_t m_Right = 0;
    std::vector<std::unique_ptr<CLayeredSprite>> m_Sprites;
};

} // namespace

TEST_P(FishDisplayTest, ReleasedFishStandFullSizeFacingTheirWayAndFarFishAreTinted)
{
    if (HasFatalFailure())
        return;
    g_RandomGeneratorA.Seed(6);
    CFishAI* first = Fish();
    CLayeredSprite* firstSprite = Sprite(first);
    CFishAI* second = Fish();
    CLayeredSprite* secondSprite = Sprite(second);
    CPoint place;
    place.x = 300;
    place.y = 200;
    first->PlaceAt(firstSprite, place, kFishStartAppear);
    place.x = 500;
    second->PlaceAt(secondSprite, place, kFishStartAppear);
    for (int update = 0; update < 36; ++update) {
        firstSprite->Update();
        secondSprite->Update();
    }
    ASSERT_EQ(kFishSwimming, first->m_SwimState);
    ASSERT_EQ(kFishSwimming, second->m_SwimState);
    EXPECT_EQ(first->m_FullScaleX, firstSprite->m_ScaleX);

    // The far fish: moved into the back layer, then put where the test reads it.
    CFishAI* far = Fish();
    CLayeredSprite* farSprite = Sprite(far);
    far->SetLayer(farSprite, 2);
    farSprite->SetPosition(400.0f, 400.0f);

    // Scaled sprites are drawn into a 32-bit picture (scaled drawing needs 32 bits on both
    // sides), which then goes to the screen at its depth.
    CFrame picture;
    picture.Create(800, 600, 32);
    picture.Fill(CPixelColor(0, 0, 0, 255));
    for (const auto& sprite : m_Sprites)
        sprite->Draw(&picture);
    CScreenFrame* screen = GetScreenFrame();
    CRect all;
    all.Set(0, 0, screen->GetWidth(), screen->GetHeight());
    screen->Lock();
    screen->FillRect(all, CPixelColor(0, 0, 0, 255));
    screen->BlitAt(&picture, 0, 0, &CBlitNormal::SInstance());
    screen->Unlock();
    screen->AddDirtyRect(all);
    CShot shot;
    FlipAndTakeShot(shot);
    if (HasFatalFailure())
        return;

    // Full size is 0.8 to 1.0 of the frame: the body at the release point, the head 13 to 16
    // pixels from it on the side the fish faces, and nothing 25 pixels out.
    EXPECT_EQ(300.0f, firstSprite->m_Position.x);
    EXPECT_EQ(500.0f, secondSprite->m_Position.x);
    ExpectNear(kBody, shot.At(300, 200));
    // The first fish faces left, the second right.
    ExpectNear(kHead, shot.At(300 - 14, 200));
    ExpectNear(kBody, shot.At(300 + 14, 200));
    ExpectNear(kBody, shot.At(500, 200));
    ExpectNear(kHead, shot.At(500 + 14, 200));
    ExpectNear(kBody, shot.At(500 - 14, 200));
    EXPECT_EQ(0u, shot.At(300 - 25, 200));
    EXPECT_EQ(0u, shot.At(500 + 25, 200));

    const uint32_t farBody = GetParam() == 32 ? kBody : Tinted(kBody, far->m_DistantFishTint);
    ExpectNear(farBody, shot.At(400, 400), 3);
    if (GetParam() != 32) {
        EXPECT_GT(int(shot.At(400, 400) & 0xFF) - int(kBody & 0xFF), 10) << "bluer at a distance";
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenBitDepth, FishDisplayTest, testing::Values(32u, 24u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "Depth" + std::to_string(info.param);
                         });
