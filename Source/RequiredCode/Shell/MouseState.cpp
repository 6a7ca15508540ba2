// The mouse state, the platform cursor's visibility over the system-cursor calls, and the drawn
// cursor.
#include "MouseState.h"

#include "Frame.h"
#include "MathUtil.h"
#include "Sequence.h"
#include "SystemCursor.h"

#include <assert.h>

namespace {

// The system pointer is the mouse state's own position: reading it needs no trip to SDL, and
// moving it keeps the state and the platform pointer together.
void ReadMouseStatePointer(int& x, int& y)
{
    GetMouseState()->GetPosition(x, y);
}

void MoveMouseStatePointer(int x, int y)
{
    GetMouseState()->SetPosition(x, y);
}

uint16_t ClampToWarpRange(int value)
{
    // A cast would wrap -1 round to the far edge.
    return uint16_t(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value);
}

// The process's mouse state is the system pointer from its creation until exit. Made after the
// state, so it is undone before the state goes.
struct CSystemPointerInstaller
{
    CSystemPointerInstaller()  { SetSystemPointerHooks(ReadMouseStatePointer, MoveMouseStatePointer); }
    ~CSystemPointerInstaller() { SetSystemPointerHooks(nullptr, nullptr); }
};

int RoundHalfAwayFromZero(float value)
{
    return int(value < 0.0f ? value - 0.5f : value + 0.5f);
}

} // namespace

CMouseState::CMouseState()
    : m_CursorSequence(nullptr), m_CursorTime(0.0f), m_SystemCursor(0), m_CursorVisible(0),
      m_X(0), m_Y(0), m_Buttons(0), m_RecentPresses(0), m_RecentPressesRead(0), m_DoubleClicks(0),
      m_Wheel(0.0f), m_CursorLoop(1), m_CursorBackwards(0), m_CursorEnded(0)
{
    ApplyCursorForHiding();
}

CMouseState* GetMouseState()
{
    static CMouseState s_MouseState;
    static CSystemPointerInstaller s_SystemPointer;
    return &s_MouseState;
}

void CMouseState::OnMouseMoved(int x, int y)
{
    m_X = x;
    m_Y = y;
}

void CMouseState::BeginInput()
{
    if (!m_RecentPressesRead)
        return;
    m_RecentPresses = 0;
    m_RecentPressesRead = 0;
}

void CMouseState::OnButtonsDown(uint32_t buttons)
{
    BeginInput();
    m_RecentPresses |= buttons & ~m_Buttons;
    m_Buttons |= buttons;
}

void CMouseState::OnButtonsUp(uint32_t buttons)
{
    BeginInput();
    m_Buttons &= ~buttons;
}

void CMouseState::ReleaseAllButtons()
{
    m_Buttons = 0;
    m_RecentPresses = 0;
    m_RecentPressesRead = 0;
    m_DoubleClicks = 0;
}

uint32_t CMouseState::ReadButtons()
{
    m_RecentPressesRead = 1;
    return m_Buttons | m_RecentPresses;
}

void CMouseState::SetPosition(int x, int y)
{
    m_X = x;
    m_Y = y;
    PlatformWarpMouse(ClampToWarpRange(x), ClampToWarpRange(y));
}

void CMouseState::GetPositionAsPoint(CPoint& point) const
{
    point.x = m_X;
    point.y = m_Y;
}

CPoint CMouseState::GetPositionAsPoint() const
{
    CPoint point;
    GetPositionAsPoint(point);
    return point;
}

bool CMouseState::TakeDoubleClick(uint32_t mask)
{
    if (!(m_DoubleClicks & mask))
        return false;
    m_DoubleClicks &= ~mask;
    m_Buttons &= ~mask;
    m_RecentPresses &= ~mask;
    return true;
}

int CMouseState::TakeWheelSteps()
{
    int steps = int(m_Wheel);
    m_Wheel -= float(steps);
    return steps;
}

void CMouseState::EndRelativeMode()
{
    PlatformReleaseInput();
}

// The platform cursor stands in for the drawn one while there is none.
void CMouseState::ApplyCursorForShowing()
{
    if (m_SystemCursor || !m_CursorSequence)
        PlatformShowCursor();
    else
        PlatformHideCursor();
}

void CMouseState::ApplyCursorForHiding()
{
    if (m_SystemCursor)
        PlatformShowCursor();
    else
        PlatformHideCursor();
}

void CMouseState::ShowSystemCursor()
{
    m_SystemCursor = 1;
    ApplyCursorForShowing();
    PlatformReleaseInput();
}

void CMouseState::HideSystemCursor()
{
    m_SystemCursor = 0;
    ApplyCursorForHiding();
}

int CMouseState::ShowCursor()
{
    int previous = m_CursorVisible;
    m_CursorVisible = 1;
    ApplyCursorForShowing();
    return previous;
}

int CMouseState::HideCursor()
{
    int previous = m_CursorVisible;
    m_CursorVisible = 0;
    ApplyCursorForHiding();
    return previous;
}

int CMouseState::SetCursorVisible(bool visible)
{
    int previous = m_CursorVisible;
    if ((previous != 0) == visible)
        return previous;
    return visible ? ShowCursor() : HideCursor();
}

// A null sequence is taken as "no drawn cursor" rather than read: the time then stays as it is.
CSequence* CMouseState::SetCursorSequence(CSequence* sequence, int loop, int backwards)
{
    CSequence* previous = m_CursorSequence;
    m_CursorLoop = loop;
    m_CursorBackwards = backwards;
    m_CursorSequence = sequence;
    if (!sequence)
        return previous;
    float count = float(sequence->GetFrameCount());
    if (backwards)
        m_CursorTime = count - 1.0f;
    else if (!(m_CursorTime < count))
        m_CursorTime = 0.0f;
    return previous;
}

CFrame* CMouseState::GetCursorFrame() const
{
    if (!m_CursorSequence)
        return nullptr;
    // Before the first frame (a time run back by a negative step, or an empty sequence played
    // backwards) there is no frame; a float index would not survive the conversion.
    if (!(m_CursorTime >= 0.0f) || m_CursorTime >= float(m_CursorSequence->GetFrameCount()))
        return nullptr;
    return m_CursorSequence->GetFrame(uint32_t(m_CursorTime));
}

void CMouseState::DrawCursor(CFrameInterface* frame) const
{
    if (!m_CursorVisible)
        return;
    CFrame* cursor = GetCursorFrame();
    if (cursor)
        frame->BlitAt(cursor, m_X, m_Y, m_CursorSequence->GetBlitType());
}

bool CMouseState::GetCursorRect(CRect& rect) const
{
    if (!m_CursorVisible)
        return false;
    CFrame* cursor = GetCursorFrame();
    if (!cursor)
        return false;
    CRect bounds;
    cursor->GetBounds(bounds);
    rect.Set(bounds.left + m_X, bounds.top + m_Y, bounds.right + m_X, bounds.bottom + m_Y);
    return true;
}

void CMouseState::AdvanceCursor(float seconds)
{
    if (!m_CursorSequence || m_CursorSequence->GetFrameCount() < 2) {
        m_CursorEnded = 1;
        return;
    }
    float count = float(m_CursorSequence->GetFrameCount());
    float step = m_CursorSequence->GetFramesPerSecond() * seconds;
    if (!m_CursorBackwards) {
        m_CursorTime += step;
        if (m_CursorTime < count)
            return;
        m_CursorEnded = 1;
        m_CursorTime = m_CursorLoop ? 0.0f : count - 1.0f;
    } else {
        m_CursorTime -= step;
        if (m_CursorTime >= 0.0f)
            return;
        m_CursorEnded = 1;
        m_CursorTime = m_CursorLoop ? count - 1.0f : 0.0f;
    }
}

void CMouseState::GetOffsetDirection(CFPoint& vector, float* angle, const CPoint& centre,
                                     int deadZone, int range)
{
    assert(range >= 0 && deadZone >= 0);
    if (m_X == centre.x && m_Y == centre.y) {
        vector = CFPoint();
        if (angle)
            *angle = 0.0f;
        return;
    }
    CFPoint d;
    d.x = float(m_X - centre.x);
    d.y = float(m_Y - centre.y);
    float length = FastSqrt(d.x * d.x + d.y * d.y);
    Vector2DNormalize(d);

    float excess = length - float(deadZone);
    if (excess < 0.0f) {
        vector = CFPoint();
    } else {
        if (excess > float(range)) {
            float reach = float(range + deadZone);
            SetPosition(centre.x + RoundHalfAwayFromZero(d.x * reach),
                        centre.y + RoundHalfAwayFromZero(d.y * reach));
            excess = float(range);
        }
        // Without a range any offset past the dead zone is the full direction, not 0 / 0.
        if (range > 0) {
            vector.x = d.x * excess / float(range);
            vector.y = d.y * excess / float(range);
        } else {
            vector = d;
        }
    }
    if (angle) {
        float a = FastAtan2(d.y, d.x);
        *angle = a < 0.0f ? a + TWO_PI_F : a;
    }
}
