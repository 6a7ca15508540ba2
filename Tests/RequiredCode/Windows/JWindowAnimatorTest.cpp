// The slide animator: speed, per-axis clamping, the exact landing and the click when it arrives.
#include "JWindowAnimator.h"
#include "ScreenWindowTestSupport.h"

using namespace WindowTestSupport;

namespace {

const char kFlip[] = "UI/Button Flip.wav";

// Each test starts with a 120 by 80 probe window at (200, 150) under m_pRoot. Time passes only
// through m_pRoot->Update, given in seconds, and the results are read from the window's rectangle,
// its children and the sounds in m_Recorder.
class JWindowAnimator : public CScreenWindowTest
{
protected:
    void SetUp() override
    {
        CScreenWindowTest::SetUp();
        m_pWindow = new (__FILE__, __LINE__) CProbeWindow(nullptr, "slid", &m_Log);
        m_pWindow->SetRectXYWH(200, 150, 120, 80);
        m_pRoot->AddChild(m_pWindow, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    }
    // The animator moves its parent, so it is added to the window before Start, which puts the
    // window at its resting place plus (dx, dy). Don't use the returned pointer once the slide has
    // landed, because the animator closes itself then.
    CJWindowSlideAnimator* Slide(int dx, int dy)
    {
        CJWindowSlideAnimator* animator = new (__FILE__, __LINE__) CJWindowSlideAnimator;
        m_pWindow->AddChild(animator);
        animator->Start(dx, dy);
        return animator;
    }

    CProbeWindow* m_pWindow = nullptr;
};

TEST_F(JWindowAnimator, ASlideOverHundredPixelsMovesFifteenFramesThenLandsWithAClick)
{
    CJWindowSlideAnimator* animator = Slide(100, 0);
    EXPECT_STREQ("Animator", animator->GetTextCString());
    EXPECT_EQ(300, m_pWindow->GetRect().left) << "Start jumps to the offset";
    int lastLeft = 300;
    // At 400 pixels a second a frame covers 6.67 pixels, so 15 frames cover the 100. The window is
    // then back at 200 with the animator still attached; the click and the closing take a
    // sixteenth update.
    for (int i = 1; i <= 15; ++i) {
        m_pRoot->Update(1.0f / 60.0f);
        const int left = m_pWindow->GetRect().left;
        ASSERT_LT(left, lastLeft) << "update " << i;
        ASSERT_LE(lastLeft - left, 7) << "at most 400/60 pixels, rounded";
        lastLeft = left;
        ASSERT_TRUE(m_pWindow->HasChildren()) << "update " << i;
        ASSERT_TRUE(m_Recorder.m_Sounds.empty());
    }
    EXPECT_EQ(200, m_pWindow->GetRect().left);
    m_pRoot->Update(1.0f / 60.0f);
    EXPECT_EQ(std::vector<std::string>{ kFlip }, m_Recorder.m_Sounds);
    EXPECT_FALSE(m_pWindow->HasChildren()) << "the animator closed";
    EXPECT_EQ(200, m_pWindow->GetRect().left);
    EXPECT_EQ(150, m_pWindow->GetRect().top);
    EXPECT_EQ(120, m_pWindow->GetWidth());
}

TEST_F(JWindowAnimator, EachAxisIsClampedToTheStepOnItsOwn)
{
    Slide(-50, 20);
    m_pRoot->Update(0.01f);                 // a step of 4 pixels
    EXPECT_EQ(200 - 50 + 4, m_pWindow->GetRect().left);
    EXPECT_EQ(150 + 20 - 4, m_pWindow->GetRect().top) << "the diagonal covers 4 on both axes";
    // At 4 pixels an update the 20 on y is used up after 5 updates and the 50 on x after 13, so 20
    // rounds are enough. The limit keeps the loop finite if the animator never closes.
    for (int i = 0; i < 20 && m_pWindow->HasChildren(); ++i)
        m_pRoot->Update(0.01f);
    EXPECT_EQ(200, m_pWindow->GetRect().left);
    EXPECT_EQ(150, m_pWindow->GetRect().top);
    EXPECT_EQ(1u, m_Recorder.m_Sounds.size());
}

TEST_F(JWindowAnimator, StartWithoutOffsetFinishesAtTheFirstUpdateWithoutMoving)
{
    Slide(0, 0);
    m_pRoot->Update(1.0f / 60.0f);
    EXPECT_EQ(std::vector<std::string>{ kFlip }, m_Recorder.m_Sounds);
    EXPECT_EQ(200, m_pWindow->GetRect().left);
    EXPECT_EQ(150, m_pWindow->GetRect().top);
    EXPECT_FALSE(m_pWindow->HasChildren());
}

TEST_F(JWindowAnimator, MoveParentToRoundsHalvesAwayFromZero)
{
    CJWindowAnimator* animator = new (__FILE__, __LINE__) CJWindowAnimator;
    m_pWindow->AddChild(animator);
    // The negative halves matter most: adding 0.5 and taking the floor would turn -10.5 into -10
    // and -0.5 into 0, where -11 and -1 are expected.
    const struct { float x, y; int left, top; } cases[] = {
        { 10.5f, 20.49f, 11, 20 },
        { -10.5f, -0.5f, -11, -1 },
        { 2.4999f, -2.51f, 2, -3 },
    };
    for (const auto& c : cases) {
        animator->MoveParentTo(c.x, c.y);
        EXPECT_EQ(c.left, m_pWindow->GetRect().left) << c.x;
        EXPECT_EQ(c.top, m_pWindow->GetRect().top) << c.y;
        EXPECT_EQ(120, m_pWindow->GetWidth());
    }
    animator->Finish();
    EXPECT_FALSE(m_pWindow->HasChildren()) << "Finish closes the animator";
}

TEST_F(JWindowAnimator, DeletingTheParentDeletesTheAnimator)
{
    Slide(40, 0);
    m_pRoot->Update(1.0f / 60.0f);
    // The slide still has over 30 pixels to go here, so it has not landed and no click may be
    // heard, neither from the delete nor from the next update.
    delete m_pWindow;       // with the animator; the pooled allocator reports leaks at exit
    m_pRoot->Update(1.0f / 60.0f);
    EXPECT_TRUE(m_Recorder.m_Sounds.empty());
}

} // namespace
