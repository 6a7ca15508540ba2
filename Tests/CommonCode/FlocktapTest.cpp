// The set of mice over scripted devices.
#include "Flocktap.h"
#include "FlocktapLinux.h"
#include "ScriptedMouseSource.h"
#include "SystemCursor.h"
#include "SavedSystemPointerHooks.h"

#include <gtest/gtest.h>

namespace {

// Both tests and fixture share this pointer position. Tests change it between calls to show when
// the set of mice reads it: a mouse takes the value current at detection, not at construction.
int g_SystemX = 123;
int g_SystemY = 456;

void ReadSystemPointer(int& x, int& y)
{
    x = g_SystemX;
    y = g_SystemY;
}

// The fixture's members are built before SetUp runs, so m_SavedHooks exists before the test's
// pointer hook goes in.
class FlocktapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_SystemX = 123;
        g_SystemY = 456;
        SetSystemPointerHooks(ReadSystemPointer, nullptr);
    }

    CSavedSystemPointerHooks m_SavedHooks;     // the test's pointer stands in for this test only

    CScriptedMouseSource m_Source;
};

} // namespace

TEST_F(FlocktapTest, MiceAreFoundOnTheFirstQueryAtTheSystemPointer)
{
    m_Source.PlugIn();
    m_Source.PlugIn();
    CMiceLinux mice(&m_Source);
    EXPECT_EQ(0u, m_Source.GetDetectCount());

    // Changed after the set is built but before its first query: finding 10, 20 below proves that
    // detection and the reading of the pointer both wait for that query.
    g_SystemX = 10;
    g_SystemY = 20;
    CTapling* first = mice.GetMouse(1);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1u, m_Source.GetDetectCount());
    EXPECT_EQ(2u, mice.GetMouseCount());
    EXPECT_EQ(1u, m_Source.GetDetectCount());           // detected once
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(10, mice.GetMouse(i)->GetX());
        EXPECT_EQ(20, mice.GetMouse(i)->GetY());
    }
    EXPECT_EQ(nullptr, mice.GetMouse(2));
    // The largest index guards against a bounds test that wraps round or compares as signed.
    EXPECT_EQ(nullptr, mice.GetMouse(0xFFFFFFFFu));
}

TEST_F(FlocktapTest, EachMouseMovesOnlyItsOwnCursorAndReadsOnlyItsOwnInput)
{
    uint32_t a = m_Source.PlugIn();
    uint32_t b = m_Source.PlugIn();
    CMiceLinux mice(&m_Source);
    ASSERT_EQ(2u, mice.GetMouseCount());

    // From the start at 123, 456 this gives 123 + 5 = 128 and 456 - 6 = 450.
    m_Source.Move(a, 5, -6);
    m_Source.Move(b, -40, 30);
    m_Source.Press(b, 1);
    CTapling* first = mice.GetMouse(0);
    EXPECT_EQ(128, first->GetX());
    EXPECT_EQ(450, first->GetY());
    // A move queues one entry for each axis and the press one more, so 3 wait until mouse b itself
    // is asked for.
    EXPECT_EQ(3u, m_Source.GetPendingCount(b));        // the other mouse's input stays queued

    // GetMouse is what drains the queue: 123 - 40 = 83 and 456 + 30 = 486.
    CTapling* second = mice.GetMouse(1);
    EXPECT_EQ(83, second->GetX());
    EXPECT_EQ(486, second->GetY());
    EXPECT_TRUE(second->IsButtonDown(0));
    EXPECT_EQ(0u, m_Source.GetPendingCount(b));
    EXPECT_EQ(128, first->GetX());
    EXPECT_FALSE(first->IsButtonDown(0));

    second->SetX(700);
    second->SetY(5);
    // Asking again reads an empty queue, so a position set by hand must survive it.
    EXPECT_EQ(700, mice.GetMouse(1)->GetX());
    EXPECT_EQ(5, mice.GetMouse(1)->GetY());
}

TEST_F(FlocktapTest, CursorsStayOnTheScreenAndMoveBackAtOnce)
{
    m_Source.PlugIn();
    CMiceLinux mice(&m_Source);
    // Each row holds a movement and the position expected after it, starting where the row before
    // ended. Overshoot is discarded, not remembered: after -1000 and -5 the cursor is at 0, and +3
    // puts it at 3. In the last row 798 + 0x7FFFFFFF does not fit a 32-bit int, so the limit must
    // hold without the sum overflowing.
    struct Step { int dx, dy, x, y; } steps[] = {
        {-1000, 0, 0, 456},         // far to the left
        {-5, 0, 0, 456},
        {3, 0, 3, 456},             // moves right again at once
        {5000, 5000, 799, 599},
        {1, 1, 799, 599},
        {-1, -1, 798, 598},
        {0, -0x7FFFFFFF, 798, 0},
        {0x7FFFFFFF, 0, 799, 0},
    };
    for (const Step& s : steps) {
        m_Source.Move(0, s.dx, s.dy);
        CTapling* mouse = mice.GetMouse(0);
        EXPECT_EQ(s.x, mouse->GetX()) << s.dx << "," << s.dy;
        EXPECT_EQ(s.y, mouse->GetY()) << s.dx << "," << s.dy;
    }
}

TEST_F(FlocktapTest, APressBetweenReadsIsKeptUntilTaken)
{
    m_Source.PlugIn();
    CMiceLinux mice(&m_Source);
    // Press and release are both queued before the first read. The held state ends at 0, while the
    // recorded press stays until TakeButtonPress clears it.
    m_Source.Press(0, 1);
    m_Source.Unpress(0, 1);
    CTapling* mouse = mice.GetMouse(0);
    EXPECT_EQ(0u, mouse->GetButtons());
    EXPECT_FALSE(mouse->IsButtonDown(0));
    EXPECT_TRUE(mouse->TakeButtonPress(0));
    EXPECT_FALSE(mouse->TakeButtonPress(0));

    // Buttons 1 to 5 map to bits 0 to 4; a held button stays down.
    for (uint16_t button = 1; button <= 5; ++button)
        m_Source.Press(0, button);
    mouse = mice.GetMouse(0);
    EXPECT_EQ(0x1Fu, mouse->GetButtons());
    EXPECT_TRUE(mouse->IsButtonDown(4));
    EXPECT_FALSE(mouse->IsButtonDown(5));
    for (uint32_t n = 0; n < 5; ++n)
        EXPECT_TRUE(mouse->TakeButtonPress(n)) << n;
    m_Source.Unpress(0, 3);
    // Button 3 is bit 2, so 0x1F without 0x04 leaves 0x1B. The release itself records no press.
    EXPECT_EQ(0x1Bu, mice.GetMouse(0)->GetButtons());
    EXPECT_FALSE(mouse->TakeButtonPress(2));
    // Bit 40 lies beyond a 32-bit mask, so such a number must be answered with false rather than
    // used as a shift.
    EXPECT_FALSE(mouse->TakeButtonPress(40));
    EXPECT_FALSE(mouse->IsButtonDown(40));
}

TEST_F(FlocktapTest, TheWheelSumsAndRecordsBothDirections)
{
    m_Source.PlugIn();
    CMiceLinux mice(&m_Source);
    // The two turns cancel in the sum, 1 - 1 = 0, yet each direction leaves its own press: 5 for
    // positive turns, 6 for negative ones.
    m_Source.TurnWheel(0, 1);
    m_Source.TurnWheel(0, -1);
    CTapling* mouse = mice.GetMouse(0);
    EXPECT_EQ(0, mouse->TakeAccumulated());
    EXPECT_TRUE(mouse->TakeButtonPress(5));
    EXPECT_TRUE(mouse->TakeButtonPress(6));

    m_Source.TurnWheel(0, 3);
    m_Source.TurnWheel(0, -1);
    mouse = mice.GetMouse(0);
    EXPECT_EQ(2, mouse->TakeAccumulated());
    // Taking the sum resets it, so the 3 - 1 = 2 above is handed out once.
    EXPECT_EQ(0, mouse->TakeAccumulated());
    EXPECT_TRUE(mouse->TakeButtonPress(5));
    EXPECT_TRUE(mouse->TakeButtonPress(6));
    // A turn of 3 still records a single press.
    EXPECT_FALSE(mouse->TakeButtonPress(5));

    m_Source.TurnWheel(0, -2);
    mouse = mice.GetMouse(0);
    EXPECT_EQ(-2, mouse->TakeAccumulated());
    EXPECT_FALSE(mouse->TakeButtonPress(5));
    EXPECT_TRUE(mouse->TakeButtonPress(6));
}

TEST_F(FlocktapTest, OtherUsagesChangeNothing)
{
    m_Source.PlugIn();
    CMiceLinux mice(&m_Source);
    // Page and usage must match together: button numbers outside 1 to 5 are ignored, and so are
    // 0x30 on page 7 and 1 on page 0, though those usages count on the desktop and button pages.
    struct Usage { uint16_t page, usage; } ignored[] = {
        {kUsagePageButton, 0}, {kUsagePageButton, 6}, {kUsagePageButton, 0xFFFF},
        {kUsagePageGenericDesktop, 0x32}, {kUsagePageGenericDesktop, 0}, {7, 0x30}, {0, 1},
    };
    for (const Usage& u : ignored)
        m_Source.Add(0, u.page, u.usage, 5);
    CTapling* mouse = mice.GetMouse(0);
    EXPECT_EQ(123, mouse->GetX());
    EXPECT_EQ(456, mouse->GetY());
    EXPECT_EQ(0u, mouse->GetButtons());
    EXPECT_EQ(0, mouse->TakeAccumulated());
    for (uint32_t n = 0; n < 32; ++n)
        EXPECT_FALSE(mouse->TakeButtonPress(n)) << n;
}

TEST_F(FlocktapTest, LostInputResynchronisesButtonsWithoutInventingPresses)
{
    m_Source.PlugIn();
    CMiceLinux mice(&m_Source);
    m_Source.Press(0, 1);
    // The mask replaces the held state: 0x42 cut to the five buttons is 0x02. Button 1 thus counts
    // as released, and button 2 as held without a press. Bit 6 must not pass for a wheel turn.
    m_Source.LoseInput(0, 0x2 | 0x40);          // now only button 2 held; bits above 5 dropped
    CTapling* mouse = mice.GetMouse(0);
    EXPECT_EQ(0x2u, mouse->GetButtons());
    EXPECT_TRUE(mouse->TakeButtonPress(0));     // the press seen before the loss stays
    EXPECT_FALSE(mouse->TakeButtonPress(1));
    EXPECT_FALSE(mouse->TakeButtonPress(6));
}

TEST_F(FlocktapTest, RedetectFindsMiceAddedLater)
{
    CMiceLinux mice(&m_Source);
    EXPECT_EQ(0u, mice.GetMouseCount());
    EXPECT_EQ(nullptr, mice.GetMouse(0));

    m_Source.PlugIn();
    EXPECT_EQ(0u, mice.GetMouseCount());        // not looked for until asked to
    mice.Redetect();
    EXPECT_EQ(1u, m_Source.GetReleaseCount());
    // The old list is already released, but the new search waits for the next query, so the mouse
    // starts at this later position.
    g_SystemX = 50;
    EXPECT_EQ(1u, mice.GetMouseCount());
    EXPECT_EQ(50, mice.GetMouse(0)->GetX());

    // Redetection starts every mouse afresh at the system pointer.
    m_Source.Move(0, 10, 0);
    m_Source.Press(0, 2);
    // This read applies the move, 50 + 10 = 60, and the press of button 2, so there is state for
    // the next redetection to clear.
    EXPECT_EQ(60, mice.GetMouse(0)->GetX());
    m_Source.PlugIn();
    mice.Redetect();
    g_SystemX = 70;
    ASSERT_EQ(2u, mice.GetMouseCount());
    EXPECT_EQ(70, mice.GetMouse(0)->GetX());
    EXPECT_EQ(0u, mice.GetMouse(0)->GetButtons());
    EXPECT_FALSE(mice.GetMouse(0)->TakeButtonPress(1));
}

TEST_F(FlocktapTest, AFailedDetectionGivesNoMiceUntilRedetected)
{
    m_Source.PlugIn();
    m_Source.SetFailing(true);
    CMiceLinux mice(&m_Source);
    EXPECT_EQ(0u, mice.GetMouseCount());
    EXPECT_EQ(1u, m_Source.GetReleaseCount());  // the failed list is released
    // A failed search counts as done; only Redetect allows another.
    EXPECT_EQ(0u, mice.GetMouseCount());
    EXPECT_EQ(1u, m_Source.GetDetectCount());    // and not retried on every query

    m_Source.SetFailing(false);
    mice.Redetect();
    EXPECT_EQ(1u, mice.GetMouseCount());
}

TEST_F(FlocktapTest, ReleasingTheDevicesKeepsTheRecords)
{
    m_Source.PlugIn();
    CMiceLinux mice(&m_Source);
    m_Source.Move(0, 7, 0);
    ASSERT_EQ(130, mice.GetMouse(0)->GetX());
    // Left queued on purpose: had the release let it through, the position below would be 137
    // instead of 130.
    m_Source.Move(0, 7, 0);
    mice.ReleaseDevices();
    EXPECT_EQ(1u, m_Source.GetReleaseCount());
    ASSERT_EQ(1u, mice.GetMouseCount());
    EXPECT_EQ(130, mice.GetMouse(0)->GetX());    // no input after the release
    EXPECT_EQ(1u, m_Source.GetDetectCount());
}

TEST_F(FlocktapTest, TheProcessSetIsOneObjectAndAnswersNullPastItsCount)
{
    CFlocktap* mice = GetMiceMacOSX();
    ASSERT_NE(nullptr, mice);
    EXPECT_EQ(mice, GetMiceMacOSX());
    // The count depends on the machine, so the checks compare it only with itself and expect no
    // device to come or go meanwhile.
    const uint32_t count = mice->GetMouseCount();  // 0 without readable input devices
    EXPECT_EQ(nullptr, mice->GetMouse(count));
    ShutdownMiceMacOSX();
    EXPECT_EQ(count, mice->GetMouseCount());
    mice->Redetect();
    EXPECT_EQ(count, mice->GetMouseCount());
    // The query after Redetect searches again, so the devices are released a second time.
    ShutdownMiceMacOSX();
}
