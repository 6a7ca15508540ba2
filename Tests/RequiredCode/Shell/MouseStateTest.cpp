// The mouse state: double clicks, the wheel, the platform cursor's visibility, the system
// pointer's hooks and the offset direction.
#include "ShellEventTestSupport.h"

#include "MathUtil.h"
#include "SystemCursor.h"

// Drives the mouse state through its public methods and checks the outcome both in the state's own
// getters and in what SDL reports for its cursor and pointer. Most steps act on the one state that
// GetMouseState returns, so within a test each call starts from what the previous one left behind,
// and the order of the lines matters. Calls such as OnMouseMoved and OnButtonsDown stand in for
// incoming events, so no event has to be queued.
TEST_F(ShellEventTest, TakingADoubleClickReleasesItsButton)
{
    CMouseState* mouse = GetMouseState();
    mouse->OnButtonsDown(kMouseButtonLeft | kMouseButtonRight);
    // Held buttons alone are no double click: the take fails and must leave both buttons down.
    EXPECT_FALSE(mouse->TakeDoubleClick(kMouseButtonLeft | kMouseButtonRight));
    EXPECT_EQ(kMouseButtonLeft | kMouseButtonRight, mouse->GetButtons());
    mouse->OnDoubleClicks(kMouseButtonLeft);
    // The right button is down but only the left has a double click pending. This failed take must
    // not use up the left one, which the next line still gets.
    EXPECT_FALSE(mouse->TakeDoubleClick(kMouseButtonRight));
    EXPECT_TRUE(mouse->TakeDoubleClick(kMouseButtonLeft));
    EXPECT_EQ(kMouseButtonRight, mouse->GetButtons());
    EXPECT_EQ(0u, mouse->GetDoubleClicks());
    EXPECT_FALSE(mouse->TakeDoubleClick(kMouseButtonLeft));
}

TEST_F(ShellEventTest, WheelStepsAreTakenTowardZeroAndTheFractionStays)
{
    // The negative row tells truncation from rounding down: -1.5 gives -1 step and leaves -0.5,
    // where a floor would give -2 and leave 0.5.
    struct { float wheel; int steps; float rest; } cases[] = {
        {2.5f, 2, 0.5f}, {-1.5f, -1, -0.5f}, {0.75f, 0, 0.75f}, {-3.0f, -3, 0.0f},
    };
    CMouseState* mouse = GetMouseState();
    for (const auto& c : cases) {
        // AddWheel accumulates, so the rest of the previous case is cancelled first: after 2.5
        // leaves 0.5, adding -0.5 - 1.5 brings the wheel to -1.5.
        mouse->AddWheel(-mouse->GetWheel() + c.wheel);
        EXPECT_EQ(c.steps, mouse->TakeWheelSteps()) << c.wheel;
        EXPECT_FLOAT_EQ(c.rest, mouse->GetWheel()) << c.wheel;
    }
}

// Without a drawn cursor the platform cursor stands in for it.
TEST_F(ShellEventTest, PlatformCursorVisibilityFollowsTheFlags)
{
    CMouseState* mouse = GetMouseState();
    ASSERT_EQ(0, SDL_ShowCursor(SDL_QUERY));
    // The show and hide calls return the flag's previous value, hence 0 here and 1 from the
    // HideCursor below.
    EXPECT_EQ(0, mouse->ShowCursor());
    EXPECT_EQ(1, SDL_ShowCursor(SDL_QUERY));
    EXPECT_EQ(1, mouse->HideCursor());
    EXPECT_EQ(0, SDL_ShowCursor(SDL_QUERY));

    mouse->ShowSystemCursor();
    EXPECT_EQ(1, SDL_ShowCursor(SDL_QUERY));
    mouse->HideCursor();
    EXPECT_EQ(1, SDL_ShowCursor(SDL_QUERY));     // the system cursor is still wanted
    mouse->HideSystemCursor();
    EXPECT_EQ(0, SDL_ShowCursor(SDL_QUERY));

    // Setting the flag it already has applies nothing.
    SDL_ShowCursor(1);
    // SDL was just switched on behind the state's back, so a redundant call that still applied the
    // flag would show up as 0 in the next query.
    EXPECT_EQ(0, mouse->SetCursorVisible(false));
    EXPECT_EQ(1, SDL_ShowCursor(SDL_QUERY));
    EXPECT_EQ(0, mouse->SetCursorVisible(true));
    EXPECT_TRUE(mouse->IsCursorVisible());
    EXPECT_EQ(1, mouse->SetCursorVisible(false));
    EXPECT_EQ(0, SDL_ShowCursor(SDL_QUERY));
}

TEST_F(ShellEventTest, TheMouseStateIsTheSystemPointer)
{
    CMouseState* mouse = GetMouseState();
    mouse->OnMouseMoved(30, 40);
    int x = 0, y = 0;
    GetSystemPointerPosition(x, y);
    EXPECT_EQ(30, x);
    EXPECT_EQ(40, y);

    // Unlike OnMouseMoved, which reports a move, this one must also carry SDL's pointer along.
    MoveSystemPointer(120, 90);
    CPoint point = mouse->GetPositionAsPoint();
    EXPECT_EQ(120, point.x);
    EXPECT_EQ(90, point.y);
    int sdlX = -1, sdlY = -1;
    SDL_GetMouseState(&sdlX, &sdlY);
    EXPECT_EQ(120, sdlX);
    EXPECT_EQ(90, sdlY);

    // Off the screen the state keeps the position; SDL's pointer stops at the edge.
    mouse->SetPosition(-5, 70);
    mouse->GetPosition(x, y);
    EXPECT_EQ(-5, x);
    SDL_GetMouseState(&sdlX, &sdlY);
    EXPECT_EQ(0, sdlX);
    EXPECT_EQ(70, sdlY);
}

TEST_F(ShellEventTest, OffsetDirection)
{
    CMouseState* mouse = GetMouseState();
    const CPoint centre{400, 300};
    CFPoint vector;
    // Starts outside the valid angles, so a call that never wrote the angle would fail the checks.
    float angle = -1.0f;

    struct Case
    {
        // The vector's length is (distance - deadZone) / range, held between 0 and 1: at x = 415
        // that is (15 - 5) / 20 = 0.5. A mouse farther out than deadZone + range is pulled back to
        // that distance, so y = 500 becomes 325. Angles grow from +x towards +y, which is down the
        // screen.
        int x, y, deadZone, range;
        float vx, vy, angle;
        int endX, endY;             // where the mouse stands afterwards
    } cases[] = {
        {400, 300, 5, 20, 0.0f, 0.0f, 0.0f, 400, 300},              // at the centre
        {403, 300, 5, 20, 0.0f, 0.0f, 0.0f, 403, 300},              // inside the dead zone
        {400, 297, 5, 20, 0.0f, 0.0f, 1.5f * PI_F, 400, 297},       // still an angle there
        {415, 300, 5, 20, 0.5f, 0.0f, 0.0f, 415, 300},
        {400, 325, 5, 20, 0.0f, 1.0f, 0.5f * PI_F, 400, 325},       // exactly at the range
        {400, 500, 5, 20, 0.0f, 1.0f, 0.5f * PI_F, 400, 325},       // pulled back
        {300, 300, 0, 10, -1.0f, 0.0f, PI_F, 390, 300},
        {300, 200, 0, 10, -0.70710677f, -0.70710677f, 1.25f * PI_F, 393, 293},   // 7.07 away
        {500, 300, 4, 0, 1.0f, 0.0f, 0.0f, 404, 300},               // no range: full direction
    };
    for (const Case& c : cases) {
        // Set anew for each case, because the call below may itself move the mouse.
        mouse->OnMouseMoved(c.x, c.y);
        mouse->GetOffsetDirection(vector, &angle, centre, c.deadZone, c.range);
        EXPECT_NEAR(c.vx, vector.x, 0.01f) << c.x << "," << c.y;
        EXPECT_NEAR(c.vy, vector.y, 0.01f) << c.x << "," << c.y;
        EXPECT_NEAR(c.angle, angle, 0.005f) << c.x << "," << c.y;
        EXPECT_GE(angle, 0.0f);
        int x = 0, y = 0;
        mouse->GetPosition(x, y);
        EXPECT_EQ(c.endX, x) << c.x << "," << c.y;
        EXPECT_EQ(c.endY, y) << c.x << "," << c.y;
    }
    // Without an angle asked for.
    mouse->OnMouseMoved(410, 300);
    mouse->GetOffsetDirection(vector, nullptr, centre, 0, 20);
    EXPECT_NEAR(0.5f, vector.x, 0.01f);
}

TEST_F(ShellEventTest, ANewMouseStateStartsEmptyAndHidesThePlatformCursor)
{
    // A position other than 0, 0 lets the last checks tell this state from the local one.
    GetMouseState()->OnMouseMoved(11, 12);
    SDL_ShowCursor(1);
    {
        CMouseState local;
        // Constructing the state is enough to hide the cursor that was shown just before.
        EXPECT_EQ(0, SDL_ShowCursor(SDL_QUERY));
        int x = -1, y = -1;
        local.GetPosition(x, y);
        EXPECT_EQ(0, x);
        EXPECT_EQ(0, y);
        EXPECT_EQ(0u, local.GetButtons());
        EXPECT_FLOAT_EQ(0.0f, local.GetWheel());
        EXPECT_FALSE(local.IsCursorVisible());
        EXPECT_FALSE(local.IsSystemCursorWanted());
    }
    // The process's state is still the system pointer.
    int x = 0, y = 0;
    GetSystemPointerPosition(x, y);
    EXPECT_EQ(11, x);
    EXPECT_EQ(12, y);
}
