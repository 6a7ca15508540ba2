/*
 * Fills, widens and reverses the records of a body's step. Each way of setting a motion writes the
 * displacement and then runs UpdateDirection, so length and direction match it before ExtendRect
 * uses them to grow a box. A contact's fraction of 1 stands for the whole step, which is why
 * TakeFraction leaves 1 behind.
 */
#include "CollisionRecords.h"

#include "MathUtil.h"

void CCollisionMotion::Init()
{
    // Bounce, friction and the two speed limits keep their earlier values here.
    m_Displacement = CFPoint();
    m_Direction = CFPoint();
    m_Length = 0.0f;
    m_Velocity = CFPoint();
}

void CCollisionMotion::SetFromPoints(const CFPoint& from, const CFPoint& to)
{
    m_Displacement.x = to.x - from.x;
    m_Displacement.y = to.y - from.y;
    UpdateDirection();
}

void CCollisionMotion::SetFromPoints(const CPoint& from, const CPoint& to)
{
    m_Displacement.x = float(to.x - from.x);
    m_Displacement.y = float(to.y - from.y);
    UpdateDirection();
}

void CCollisionMotion::SetDisplacement(const CFPoint& displacement)
{
    m_Displacement = displacement;
    UpdateDirection();
}

void CCollisionMotion::SetResponse(const CFPoint& velocity, float bounce, float minimumBounceSpeed,
                                   float friction, float stopSpeed)
{
    m_Velocity = velocity;
    m_Bounce = bounce;
    m_MinimumBounceSpeed = minimumBounceSpeed;
    m_Friction = friction;
    m_StopSpeed = stopSpeed;
}

bool CCollisionMotion::UpdateDirection()
{
    m_Length = Vector2DLength(m_Displacement);
    if (m_Length > 0.0f) {
        m_Direction.x = m_Displacement.x / m_Length;
        m_Direction.y = m_Displacement.y / m_Length;
        return true;
    }
    // Copying the zero displacement avoids dividing by a zero length.
    m_Direction = m_Displacement;
    return false;
}

void CCollisionMotion::ExtendRect(CRect& rect) const
{
    // For a displacement of (3, 0), right grows by ceil(3 + 1) = 4 and left by 1; y takes the else
    // branch and grows by 1 on both sides.
    if (m_Direction.x > 0.0f) {
        rect.right += CeilToInt(m_Length * m_Direction.x + 1.0f);
        rect.left -= 1;
    } else {
        rect.left -= CeilToInt(1.0f - m_Length * m_Direction.x);
        rect.right += 1;
    }
    if (m_Direction.y > 0.0f) {
        rect.bottom += CeilToInt(m_Length * m_Direction.y + 1.0f);
        rect.top -= 1;
    } else {
        rect.top -= CeilToInt(1.0f - m_Length * m_Direction.y);
        rect.bottom += 1;
    }
}

void CCollisionContact::Init()
{
    *this = CCollisionContact();
}

float CCollisionContact::TakeFraction()
{
    float fraction = m_Fraction;
    m_Fraction = 1.0f;
    return fraction;
}

void CCollisionContact::Reverse()
{
    m_Normal.x = -m_Normal.x;
    m_Normal.y = -m_Normal.y;
    m_Movement.x = -m_Movement.x;
    m_Movement.y = -m_Movement.y;
    // Normal and movement are already negated here, so the point moves along the reversed vectors.
    m_Point.x = m_Point.x + m_Normal.x + m_Movement.x;
    m_Point.y = m_Point.y + m_Normal.y + m_Movement.y;
}
