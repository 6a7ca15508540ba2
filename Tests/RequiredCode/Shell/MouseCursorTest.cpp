// The drawn cursor: choosing its sequence, the frame its time selects, drawing it at the mouse,
// the area it covers and its animation.
#include "ShellEventTestSupport.h"

#include "BlitType.h"
#include "Frame.h"
#include "Sequence.h"
#include "TestIsolation.h"

#include <memory>

namespace {

// No test leaves its sequence behind as the process's cursor, and each starts at time 0 with
// the defaults of a new mouse state.
void ResetCursor()
{
    CSequence empty;
    CMouseState* mouse = GetMouseState();
    mouse->SetCursorSequence(&empty, 1, 0);        // a time not below 0 frames restarts at 0
    mouse->SetCursorSequence(nullptr, 1, 0);
}

const bool s_Registered = TestIsolation::AddReset(ResetCursor);

const CPixelColor kBackground(0, 0, 80, 255);

// A 32-bit frame filled with a colour that tells the frame apart (red = its index), the hot
// spot at (hotX, hotY) inside it; its upper-left pixel is transparent.
CFrame* MakeCursorFrame(uint8_t index, uint32_t width, uint32_t height, int hotX, int hotY)
{
    CFrame* frame = new (__FILE__, __LINE__) CFrame;
    frame->Create(width, height, 32);
    frame->Fill(CPixelColor(index, 200, 100, 255));
    frame->SetPixel(0, 0, CPixelColor(0, 0, 0, 0));
    frame->SetOffset(-hotX, -hotY);
    return frame;
}

// Frames 0 .. count - 1, 3 x 2 with the hot spot at (1, 1); a null slot where asked.
std::unique_ptr<CSequence> MakeCursor(uint32_t count, float fps = 10.0f, int nullSlot = -1)
{
    std::unique_ptr<CSequence> sequence(new (__FILE__, __LINE__) CSequence);
    sequence->ResetToDefaults();
    sequence->SetFramesPerSecond(fps);
    for (uint32_t i = 0; i < count; ++i)
        sequence->AddFrame(int(i) == nullSlot ? nullptr : MakeCursorFrame(uint8_t(i), 3, 2, 1, 1),
                           false, false);
    return sequence;
}

class MouseCursorTest : public ShellEventTest
{
protected:
    void SetUp() override
    {
        ShellEventTest::SetUp();
        ResetCursor();
        m_Screen.Create(40, 30, 32);
        m_Screen.Fill(kBackground);
    }
    void TearDown() override
    {
        ResetCursor();
        ShellEventTest::TearDown();
    }

    CPixelColor ScreenAt(int x, int y)
    {
        CPixelColor color;
        EXPECT_TRUE(m_Screen.GetPixelColor(x, y, color));
        return color;
    }
    // The number of screen pixels DrawCursor changed.
    int ChangedPixels()
    {
        int changed = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                CPixelColor color = ScreenAt(x, y);
                changed += color.m_Red != kBackground.m_Red || color.m_Green != kBackground.m_Green ||
                           color.m_Blue != kBackground.m_Blue;
            }
        return changed;
    }

    CFrame m_Screen;
};

TEST_F(MouseCursorTest, SettingASequenceKeepsOrRestartsTheTime)
{
    CMouseState* mouse = GetMouseState();
    std::unique_ptr<CSequence> four = MakeCursor(4), two = MakeCursor(2), six = MakeCursor(6);

    EXPECT_EQ(nullptr, mouse->SetCursorSequence(four.get(), 1, 1));
    EXPECT_FLOAT_EQ(3.0f, mouse->GetCursorTime());             // backwards: the last frame
    EXPECT_EQ(four.get(), mouse->SetCursorSequence(six.get(), 1, 0));
    EXPECT_FLOAT_EQ(3.0f, mouse->GetCursorTime());             // still inside six frames
    EXPECT_EQ(six.get(), mouse->SetCursorSequence(two.get(), 1, 0));
    EXPECT_FLOAT_EQ(0.0f, mouse->GetCursorTime());             // past two frames: restart
    EXPECT_EQ(two.get(), mouse->SetCursorSequence(six.get(), 0, 1));
    EXPECT_FLOAT_EQ(5.0f, mouse->GetCursorTime());
    EXPECT_EQ(six.get(), mouse->GetCursorSequence());

    // Exactly at the new count is past the end too.
    std::unique_ptr<CSequence> five = MakeCursor(5);
    mouse->SetCursorSequence(five.get(), 1, 0);
    EXPECT_FLOAT_EQ(0.0f, mouse->GetCursorTime());
}

TEST_F(MouseCursorTest, TheCursorFrameIsTheOneAtTheWholeTime)
{
    CMouseState* mouse = GetMouseState();
    EXPECT_EQ(nullptr, mouse->GetCursorFrame());
    std::unique_ptr<CSequence> cursor = MakeCursor(3, 10.0f);
    mouse->SetCursorSequence(cursor.get(), 1, 0);
    EXPECT_EQ(cursor->GetFrame(0), mouse->GetCursorFrame());
    mouse->AdvanceCursor(0.19f);                                // 1.9 frames
    EXPECT_NEAR(1.9f, mouse->GetCursorTime(), 1e-5f);
    EXPECT_EQ(cursor->GetFrame(1), mouse->GetCursorFrame());
    mouse->AdvanceCursor(0.02f);                                // 2.1 frames
    EXPECT_EQ(cursor->GetFrame(2), mouse->GetCursorFrame());
}

TEST_F(MouseCursorTest, AdvancingWrapsOrStopsAtTheEnds)
{
    struct Case
    {
        int loop, backwards;
        float seconds;              // at 8 frames a second over 4 frames: exact in binary
        float time;
        bool ended;
    } cases[] = {
        {1, 0, 0.3125f, 2.5f, false},
        {1, 0, 0.5f, 0.0f, true},       // reaching the count wraps to the first frame
        {0, 0, 0.5f, 3.0f, true},       // or stays on the last
        {0, 0, 1.0f, 3.0f, true},
        {1, 1, 0.3125f, 0.5f, false},   // backwards from frame 3
        {1, 1, 0.375f, 0.0f, false},    // frame 0 is still inside
        {1, 1, 0.4375f, 3.0f, true},    // below it wraps to the last frame
        {0, 1, 0.4375f, 0.0f, true},    // or stays on the first
    };
    CMouseState* mouse = GetMouseState();
    for (const Case& c : cases) {
        CMouseState local;
        std::unique_ptr<CSequence> cursor = MakeCursor(4, 8.0f);
        local.SetCursorSequence(cursor.get(), c.loop, c.backwards);
        local.AdvanceCursor(c.seconds);
        EXPECT_FLOAT_EQ(c.time, local.GetCursorTime()) << c.loop << c.backwards << " " << c.seconds;
        EXPECT_EQ(c.ended, local.HasCursorEnded()) << c.loop << c.backwards << " " << c.seconds;
        EXPECT_NE(nullptr, local.GetCursorFrame());
    }
    // "Use Every" slows the animation: 10 frames a second taken every 2nd is 5 a second.
    std::unique_ptr<CSequence> slow = MakeCursor(4, 10.0f);
    slow->SetUseEvery(2);
    mouse->SetCursorSequence(slow.get(), 1, 0);
    mouse->AdvanceCursor(0.5f);
    EXPECT_NEAR(2.5f, mouse->GetCursorTime(), 1e-5f);
}

TEST_F(MouseCursorTest, NothingToAnimateEndsTheCursorAtOnce)
{
    {
        CMouseState local;
        local.AdvanceCursor(0.1f);                  // no sequence
        EXPECT_TRUE(local.HasCursorEnded());
    }
    CMouseState local;
    std::unique_ptr<CSequence> single = MakeCursor(1, 10.0f);
    local.SetCursorSequence(single.get(), 1, 0);
    EXPECT_FALSE(local.HasCursorEnded());
    local.AdvanceCursor(0.5f);
    EXPECT_TRUE(local.HasCursorEnded());
    EXPECT_FLOAT_EQ(0.0f, local.GetCursorTime());   // untouched
    EXPECT_EQ(single->GetFrame(0), local.GetCursorFrame());
}

// A time run before the first frame (a negative step) selects no frame rather than a wild index.
TEST_F(MouseCursorTest, ATimeBeforeTheFirstFrameSelectsNone)
{
    CMouseState local;
    std::unique_ptr<CSequence> cursor = MakeCursor(3, 10.0f);
    local.SetCursorSequence(cursor.get(), 1, 0);
    local.AdvanceCursor(-0.15f);
    EXPECT_NEAR(-1.5f, local.GetCursorTime(), 1e-5f);
    EXPECT_EQ(nullptr, local.GetCursorFrame());
    local.ShowCursor();
    CRect rect;
    EXPECT_FALSE(local.GetCursorRect(rect));

    // An empty sequence played backwards stands at frame -1.
    std::unique_ptr<CSequence> empty = MakeCursor(0);
    local.SetCursorSequence(empty.get(), 1, 1);
    EXPECT_EQ(nullptr, local.GetCursorFrame());
}

TEST_F(MouseCursorTest, DrawingPutsTheHotSpotOnTheMouse)
{
    CMouseState* mouse = GetMouseState();
    std::unique_ptr<CSequence> cursor = MakeCursor(3, 10.0f);
    mouse->OnMouseMoved(10, 20);
    mouse->ShowCursor();

    mouse->DrawCursor(&m_Screen);                   // no sequence yet
    EXPECT_EQ(0, ChangedPixels());

    mouse->SetCursorSequence(cursor.get(), 1, 0);
    mouse->AdvanceCursor(0.1f);                     // frame 1
    mouse->DrawCursor(&m_Screen);
    // 3 x 2 from (9, 19); the transparent upper-left pixel leaves the background.
    EXPECT_EQ(5, ChangedPixels());
    for (int y = 19; y < 21; ++y)
        for (int x = 9; x < 12; ++x) {
            CPixelColor color = ScreenAt(x, y);
            if (x == 9 && y == 19) {
                EXPECT_EQ(kBackground.m_Blue, color.m_Blue);
            } else {
                EXPECT_EQ(1, color.m_Red) << x << "," << y;
                EXPECT_EQ(200, color.m_Green) << x << "," << y;
            }
        }
    CRect rect;
    ASSERT_TRUE(mouse->GetCursorRect(rect));
    EXPECT_EQ(9, rect.left);
    EXPECT_EQ(19, rect.top);
    EXPECT_EQ(12, rect.right);
    EXPECT_EQ(21, rect.bottom);

    // Off the frame's edge the blit is clipped; the rectangle is not.
    m_Screen.Fill(kBackground);
    mouse->OnMouseMoved(0, 0);
    mouse->DrawCursor(&m_Screen);
    EXPECT_EQ(2, ChangedPixels());
    ASSERT_TRUE(mouse->GetCursorRect(rect));
    EXPECT_EQ(-1, rect.left);
    EXPECT_EQ(-1, rect.top);
}

TEST_F(MouseCursorTest, TheSequencesBlitTypeDraws)
{
    CMouseState* mouse = GetMouseState();
    std::unique_ptr<CSequence> cursor = MakeCursor(1);
    cursor->SetBlitTypeIndex(BLIT_TYPE_BLIT_AS_SHADOW);
    mouse->SetCursorSequence(cursor.get(), 1, 0);
    mouse->OnMouseMoved(10, 20);
    mouse->ShowCursor();
    mouse->DrawCursor(&m_Screen);
    // A shadow darkens the background under the cursor; it never shows the cursor's own red.
    CPixelColor color = ScreenAt(10, 20);
    EXPECT_EQ(0, color.m_Red);
    EXPECT_EQ(0, color.m_Green);
    EXPECT_LT(color.m_Blue, kBackground.m_Blue);
}

// What hides the drawn cursor: the visible flag off, or no frame at its time. The platform
// cursor's flag does not.
TEST_F(MouseCursorTest, AHiddenCursorOrAMissingFrameDrawsNothing)
{
    CMouseState* mouse = GetMouseState();
    std::unique_ptr<CSequence> cursor = MakeCursor(3, 10.0f, 1);
    mouse->OnMouseMoved(10, 20);
    mouse->SetCursorSequence(cursor.get(), 1, 0);
    CRect rect;
    rect.Set(1, 2, 3, 4);

    mouse->DrawCursor(&m_Screen);                   // not shown
    EXPECT_EQ(0, ChangedPixels());
    EXPECT_FALSE(mouse->GetCursorRect(rect));
    EXPECT_EQ(CRect({1, 2, 3, 4}), rect);

    mouse->ShowCursor();
    mouse->ShowSystemCursor();
    mouse->DrawCursor(&m_Screen);
    EXPECT_EQ(5, ChangedPixels());

    m_Screen.Fill(kBackground);
    mouse->AdvanceCursor(0.1f);                     // the null slot
    EXPECT_EQ(nullptr, mouse->GetCursorFrame());
    mouse->DrawCursor(&m_Screen);
    EXPECT_EQ(0, ChangedPixels());
    EXPECT_FALSE(mouse->GetCursorRect(rect));
    EXPECT_EQ(CRect({1, 2, 3, 4}), rect);
    mouse->HideSystemCursor();
}

// The platform cursor stands in only while no drawn cursor is set.
TEST_F(MouseCursorTest, ADrawnCursorHidesThePlatformCursorWhenShown)
{
    CMouseState* mouse = GetMouseState();
    std::unique_ptr<CSequence> cursor = MakeCursor(2);
    mouse->SetCursorSequence(cursor.get(), 1, 0);
    SDL_ShowCursor(1);
    mouse->ShowCursor();
    EXPECT_EQ(0, SDL_ShowCursor(SDL_QUERY));
    mouse->ShowSystemCursor();
    EXPECT_EQ(1, SDL_ShowCursor(SDL_QUERY));
    mouse->HideSystemCursor();
    EXPECT_EQ(0, SDL_ShowCursor(SDL_QUERY));

    mouse->SetCursorSequence(nullptr, 1, 0);
    mouse->HideCursor();
    mouse->ShowCursor();
    EXPECT_EQ(1, SDL_ShowCursor(SDL_QUERY));
}

} // namespace
