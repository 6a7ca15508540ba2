// The mouse state and the platform cursor's visibility over the system-cursor calls.
#include "MouseState.h"

#include "MathUtil.h"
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
    : m_CursorSequence(nullptr), m_SystemCursor(0), m_CursorVisible(0), m_X(0), m_Y(0),
      m_Buttons(0), m_DoubleClicks(0), m_Wheel(0.0f)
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
