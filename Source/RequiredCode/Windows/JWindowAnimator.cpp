// The window animators: the base that moves its parent and the slide that brings it home.
#include "JWindowAnimator.h"

#include "GamePlugIn.h"
#include "Message.h"

#include <math.h>

CJWindowAnimator::CJWindowAnimator()
    : CJWindow(nullptr, "Animator")
{
}

CJWindowAnimator::~CJWindowAnimator() = default;

void CJWindowAnimator::Finish()
{
    OnCloseRequest();
}

void CJWindowAnimator::MoveParentTo(float x, float y)
{
    if (m_pParent)
        m_pParent->MoveTo(int(lroundf(x)), int(lroundf(y)));
}

CJWindowSlideAnimator::CJWindowSlideAnimator()
    : m_TargetX(0.0f), m_TargetY(0.0f), m_CurrentX(0.0f), m_CurrentY(0.0f), m_Speed(400.0f)
{
}

void CJWindowSlideAnimator::Start(int dx, int dy)
{
    if (!m_pParent)
        return;
    const CRect& rect = m_pParent->GetRect();
    m_TargetX = float(rect.left);
    m_TargetY = float(rect.top);
    m_pParent->MoveTo(rect.left + dx, rect.top + dy);
    m_CurrentX = float(m_pParent->GetRect().left);
    m_CurrentY = float(m_pParent->GetRect().top);
}

void CJWindowSlideAnimator::Update(float seconds)
{
    float dx = m_TargetX - m_CurrentX;
    float dy = m_TargetY - m_CurrentY;
    if (dx * dx + dy * dy >= 1.0f) {
        // Each axis is clamped on its own, so a diagonal slide may be up to sqrt(2) times faster.
        const float step = m_Speed * seconds;
        dx = dx < -step ? -step : dx > step ? step : dx;
        dy = dy < -step ? -step : dy > step ? step : dy;
        m_CurrentX += dx;
        m_CurrentY += dy;
        MoveParentTo(m_CurrentX, m_CurrentY);
        CJWindow::Update(seconds);
        return;
    }
    CPlaySoundMessage message("UI/Button Flip.wav");
    GetGamePlugInList().Broadcast(&message);
    MoveParentTo(m_TargetX, m_TargetY);     // lands exactly, whatever the rounding on the way
    Finish();                               // deletes this animator: nothing may follow
}
