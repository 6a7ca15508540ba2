// Opacity fades on a window in the tree: rates, clamping, the end of the fade and the close of
// the parent at the end of its own update pass.
#include "FadeOpacity.h"
#include "WindowTestSupport.h"

using namespace WindowTestSupport;

namespace {

// One sixtieth has no exact binary form, so sums of many frames carry rounding. Checks on such
// sums use tolerances, and the test that needs an exact end time steps by 0.0625 instead.
const float kFrame = 1.0f / 60.0f;

// The root owns the faded window, and both write into m_Log. A test in which the faded window
// closes must set m_pWindow to null, because the pointer dangles from then on.
class FadeOpacity : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        m_pRoot = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root", &m_Log);
        m_pRoot->SetRectXYWH(0, 0, 800, 600);
        m_pWindow = new (__FILE__, __LINE__) CProbeWindow(nullptr, "faded", &m_Log);
        m_pWindow->SetRectXYWH(10, 10, 100, 100);
        m_pRoot->AddChild(m_pWindow, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    }
    void TearDown() override
    {
        // The windows hold a pointer to m_Log, so they have to go while that member still exists.
        // Deleting the root is enough, since it takes its remaining children with it.
        delete m_pRoot;
        CWindowTest::TearDown();
    }
    // Adds the fade as its owners do and answers it.
    template <class T>
    T* Attach(T* fade)
    {
        // The window owns the fade from here on. The fade deletes itself during a later update, so
        // the pointer handed back must not be used once it has ended.
        m_pWindow->AddChild(fade);
        return fade;
    }
    // Compares whole log lines, so a window is found only by its exact text. The log keeps growing
    // within a test, so a test that reuses a window name has to clear it first.
    bool Deleted(const char* text) const
    {
        for (const std::string& line : m_Log)
            if (line == std::string("delete ") + text)
                return true;
        return false;
    }

    std::vector<std::string>    m_Log;
    CProbeWindow*               m_pRoot = nullptr;
    CProbeWindow*               m_pWindow = nullptr;
};

TEST_F(FadeOpacity, AHalfSecondFadeInTakesThirtyFramesAndGoesInTheLast)
{
    m_pWindow->SetOpacity(0.0f);
    Attach(new (__FILE__, __LINE__) CFadeUpOpacity(0.5f));
    EXPECT_EQ(0, m_pWindow->GetRect().GetWidth() - 100) << "the 0 x 0 fade does not grow its parent";
    m_pRoot->Update(kFrame);
    // A fade over 0.5 s moves 2 per second, which is 2 / 60 = 1/30 in one frame.
    EXPECT_NEAR(1.0f / 30.0f, m_pWindow->GetOpacity(), 1e-6f);
    // Frames 2 to 29 bring the opacity to about 29/30, or 0.967, just short of the end.
    for (int i = 2; i <= 29; ++i)
        m_pRoot->Update(kFrame);
    EXPECT_LT(m_pWindow->GetOpacity(), 1.0f);
    ASSERT_TRUE(m_pWindow->HasChildren()) << "the time left has not run out after 29 frames";
    m_pRoot->Update(kFrame);
    EXPECT_FLOAT_EQ(1.0f, m_pWindow->GetOpacity());
    EXPECT_FALSE(m_pWindow->HasChildren()) << "the fade deletes itself in the update its time ran out";
    // With the fade gone, a further pass must leave the opacity alone.
    m_pRoot->Update(kFrame);
    EXPECT_FLOAT_EQ(1.0f, m_pWindow->GetOpacity());
}

TEST_F(FadeOpacity, AFadeInFromHighOpacityStaysClampedUntilItsTimeIsUp)
{
    // At 1/30 per frame the missing 0.2 is made up in 6 frames, while the fade's time lasts 30.
    // The frames between are the ones that would overshoot without a clamp.
    m_pWindow->SetOpacity(0.8f);
    Attach(new (__FILE__, __LINE__) CFadeUpOpacity(0.5f));
    for (int i = 0; i < 6; ++i)     // 0.1 s
        m_pRoot->Update(kFrame);
    EXPECT_FLOAT_EQ(1.0f, m_pWindow->GetOpacity());
    for (int i = 6; i < 29; ++i) {
        m_pRoot->Update(kFrame);
        ASSERT_FLOAT_EQ(1.0f, m_pWindow->GetOpacity()) << "never above 1";
    }
    EXPECT_TRUE(m_pWindow->HasChildren()) << "the fade lasts its whole time";
}

TEST_F(FadeOpacity, AFadeOutFromBelowFullEndsWhenTheOpacityReachesZero)
{
    m_pWindow->SetOpacity(0.5f);
    Attach(new (__FILE__, __LINE__) CFadeDownOpacity(1.0f));
    int updates = 0;
    // The limit of 100 ends the loop if the fade never removes itself; the count check below then
    // fails instead of the test hanging.
    while (m_pWindow->HasChildren() && updates < 100) {
        m_pRoot->Update(kFrame);
        ++updates;
        ASSERT_GE(m_pWindow->GetOpacity(), 0.0f);
    }
    EXPECT_EQ(30, updates) << "half the way at 1/60 per frame, not the whole second";
    EXPECT_EQ(0.0f, m_pWindow->GetOpacity());
    EXPECT_FALSE(Deleted("faded")) << "the plain fade-out leaves the window";
}

TEST_F(FadeOpacity, ADurationOfZeroJumpsToTheEndAtTheFirstUpdate)
{
    struct Case { const char* name; int kind; float start; float end; bool parentGone; };
    // The kind picks the fade class in the loop: 0 up, 1 down, 2 down and close. With a duration
    // of zero a rate of 1 / duration has no finite value, so the end value must be reached without
    // it.
    const Case cases[] = {
        { "up",           0, 0.2f, 1.0f, false },
        { "down",         1, 0.7f, 0.0f, false },
        { "down + close", 2, 0.7f, 0.0f, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A "delete faded" line left from an earlier case would otherwise count for this one.
        m_Log.clear();
        if (!m_pWindow) {
            m_pWindow = new (__FILE__, __LINE__) CProbeWindow(nullptr, "faded", &m_Log);
            m_pRoot->AddChild(m_pWindow, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        }
        m_pWindow->SetOpacity(c.start);
        if (c.kind == 0)
            Attach(new (__FILE__, __LINE__) CFadeUpOpacity(0.0f));
        else if (c.kind == 1)
            Attach(new (__FILE__, __LINE__) CFadeDownOpacity(0.0f));
        else
            Attach(new (__FILE__, __LINE__) CFadeDownOpacityThenClose(0.0f));
        m_pRoot->Update(kFrame);
        EXPECT_EQ(c.parentGone, Deleted("faded"));
        if (c.parentGone) {
            // The window was deleted inside the update, so nothing may touch the old pointer,
            // including the opacity checks below.
            m_pWindow = nullptr;
            EXPECT_FALSE(m_pRoot->HasChildren());
            continue;
        }
        EXPECT_EQ(c.end, m_pWindow->GetOpacity());
        EXPECT_FALSE(m_pWindow->HasChildren());
    }
}

// Counts its updates where the count outlives the window.
class CCountingProbe : public CProbeWindow
{
public:
    CCountingProbe(const char* text, std::vector<std::string>* log, int* count)
        : CProbeWindow(nullptr, text, log), m_pCount(count) {}
    void Update(float seconds) override
    {
        ++*m_pCount;
        CProbeWindow::Update(seconds);
    }
    // Points at a variable of the test, because the probe is already deleted when the count is
    // read.
    int* m_pCount;
};

TEST_F(FadeOpacity, TheClosingFadeClosesItsParentAtTheEndOfTheParentsPass)
{
    // A sibling behind the fade is still updated in the pass in which the parent closes.
    Attach(new (__FILE__, __LINE__) CFadeDownOpacityThenClose(0.25f));
    int behindUpdates = 0;
    CProbeWindow* behind = new (__FILE__, __LINE__) CCountingProbe("behind", &m_Log, &behindUpdates);
    m_pWindow->AddChild(behind, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    // The rate is 1 / 0.25 = 4 per second, so an update takes off 0.25: 1, 0.75, 0.5, 0.25, then 0
    // on the fourth.
    for (int i = 0; i < 3; ++i)
        m_pRoot->Update(0.0625f);           // exact in binary: the end falls on the 4th update
    ASSERT_FALSE(Deleted("faded"));
    EXPECT_EQ(0.25f, m_pWindow->GetOpacity());
    m_pRoot->Update(0.0625f);
    EXPECT_EQ(4, behindUpdates) << "the sibling's update ran before the parent closed";
    EXPECT_TRUE(Deleted("faded"));
    EXPECT_TRUE(Deleted("behind"));
    EXPECT_FALSE(m_pRoot->HasChildren());
    m_pWindow = nullptr;
}

TEST_F(FadeOpacity, AParentThatRefusesToCloseStaysAtZeroAndIsAskedAgain)
{
    // At 1/60 s per frame, 0.05 s is three frames, so the fade ends in the loop's last update and
    // the refusal is met there.
    m_pWindow->m_Refuse = true;
    Attach(new (__FILE__, __LINE__) CFadeDownOpacityThenClose(0.05f));
    for (int i = 0; i < 3; ++i)
        m_pRoot->Update(kFrame);
    EXPECT_EQ(0.0f, m_pWindow->GetOpacity());
    EXPECT_FALSE(m_pWindow->HasChildren()) << "the fade has gone";
    // Only the increase is pinned. The fade has gone by now, so the request repeated in the next
    // update comes from the window's own pass and not from the fade.
    const int asked = m_pWindow->m_CloseRequests;
    EXPECT_GE(asked, 1);
    m_pRoot->Update(kFrame);
    EXPECT_EQ(asked + 1, m_pWindow->m_CloseRequests);
}

TEST_F(FadeOpacity, TwoFadesOnOneWindowAddTheirRates)
{
    m_pWindow->SetOpacity(0.0f);
    Attach(new (__FILE__, __LINE__) CFadeUpOpacity(1.0f));
    Attach(new (__FILE__, __LINE__) CFadeUpOpacity(0.5f));
    m_pRoot->Update(0.1f);
    EXPECT_NEAR(0.3f, m_pWindow->GetOpacity(), 1e-6f);
    Attach(new (__FILE__, __LINE__) CFadeDownOpacity(0.25f));
    // From 0.3 the steps give 0.4, 0.6 and 0.2, so no clamp is met. If the fade-out ran first, 0.3
    // - 0.4 would stop at 0 and the result would be 0.3.
    m_pRoot->Update(0.1f);
    EXPECT_NEAR(0.2f, m_pWindow->GetOpacity(), 1e-6f) << "+0.1 +0.2 -0.4";
}

} // namespace
