// The two records a moving body's step passes through the polygon collision tests: the motion
// to test with how the body answers a contact, and the earliest contact found.
#pragma once

#include "Point.h"
#include "Rect.h"

// One step of a moving body. Filled by the body, read by the tests.
class CCollisionMotion
{
public:
    void            Init();                                 // displacement, direction, velocity 0
    void            SetFromPoints(const CFPoint& from, const CFPoint& to);
    void            SetFromPoints(const CPoint& from, const CPoint& to);
    void            SetDisplacement(const CFPoint& displacement);
    void            SetResponse(const CFPoint& velocity, float bounce, float minimumBounceSpeed,
                                float friction, float stopSpeed);
    // Length and direction from the displacement; false (direction = displacement) for no motion.
    bool            UpdateDirection();
    // Grows an integer box so that it covers the whole step (and one pixel more behind it).
    void            ExtendRect(CRect& rect) const;

    CFPoint         m_Displacement;         // the whole motion of this step
    CFPoint         m_Direction;            // displacement / length; (0, 0) for no motion
    float           m_Length = 0.0f;        // length of the displacement
    CFPoint         m_Velocity;             // the body's velocity, answered after a contact
    float           m_Bounce = 0.0f;        // factor of the reflected normal part
    float           m_MinimumBounceSpeed = 0.0f;    // a slower reflected part is dropped
    float           m_Friction = 0.0f;      // the tangential part is scaled by 1 - friction
    float           m_StopSpeed = 0.0f;     // a slower tangential part becomes 0
};

// The earliest contact found so far. A test replaces it only with a strictly earlier one.
class CCollisionContact
{
public:
    void            Init();                                 // fraction 1, the rest 0
    void            SetFraction(float fraction)             { m_Fraction = fraction; }
    void            ResetFraction()                         { m_Fraction = 1.0f; }
    float           TakeFraction();                         // the fraction, leaving 1 behind
    // The same contact seen from the other body: normal and movement negated, and the point
    // moved by both.
    void            Reverse();

    float           m_Fraction = 1.0f;      // part of the motion until the contact; <= 0: from the start
    CFPoint         m_Movement;             // the displacement until the contact
    CFPoint         m_Normal;               // unit vector from the struck feature toward the body
    CFPoint         m_Point;                // where the contact is (see each test)
    CFPoint         m_Velocity;             // the body's velocity after the response
};
