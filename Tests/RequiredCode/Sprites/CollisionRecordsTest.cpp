/*
 * Pins the arithmetic of two collision records through their public fields. A motion turns a
 * displacement, or a pair of points, into a length and a unit direction, and can stretch a
 * rectangle over the step it describes. A contact holds a fraction of a step with a normal, a
 * movement and a point, and can be turned round for the other party. Each test sets the inputs
 * first and then reads back the fields derived from them.
 */
#include "CollisionRecords.h"

#include <gtest/gtest.h>

TEST(CollisionMotion, DirectionFollowsTheDisplacementAndZeroMotionAnswersFalse)
{
    CCollisionMotion motion;
    motion.Init();
    // The comma operator sets the displacement before the length is read: sqrt(9 + 16) = 5, so the
    // direction is 3/5 and -4/5.
    EXPECT_TRUE((motion.SetDisplacement({ 3.0f, -4.0f }), motion.m_Length == 5.0f));
    EXPECT_FLOAT_EQ(motion.m_Direction.x, 0.6f);
    EXPECT_FLOAT_EQ(motion.m_Direction.y, -0.8f);

    // Equal points leave no length to divide by, so the direction becomes zero instead of NaN.
    motion.SetFromPoints(CFPoint{ 2.0f, 2.0f }, CFPoint{ 2.0f, 2.0f });
    EXPECT_FALSE(motion.UpdateDirection());
    EXPECT_EQ(motion.m_Direction, (CFPoint{ 0.0f, 0.0f }));
    EXPECT_EQ(motion.m_Length, 0.0f);

    motion.SetFromPoints(CPoint{ 1, 1 }, CPoint{ 1, 11 });
    EXPECT_EQ(motion.m_Displacement, (CFPoint{ 0.0f, 10.0f }));
    EXPECT_EQ(motion.m_Direction, (CFPoint{ 0.0f, 1.0f }));
}

TEST(CollisionMotion, InitKeepsTheResponseValues)
{
    CCollisionMotion motion;
    motion.SetResponse({ 1.0f, 2.0f }, 0.5f, 3.0f, 0.25f, 0.125f);
    motion.SetDisplacement({ 1.0f, 0.0f });
    motion.Init();
    EXPECT_EQ(motion.m_Velocity, CFPoint());
    EXPECT_EQ(motion.m_Displacement, CFPoint());
    EXPECT_EQ(motion.m_Bounce, 0.5f);
    EXPECT_EQ(motion.m_MinimumBounceSpeed, 3.0f);
    EXPECT_EQ(motion.m_Friction, 0.25f);
    EXPECT_EQ(motion.m_StopSpeed, 0.125f);
}

TEST(CollisionMotion, ExtendRectCoversTheStepAndOnePixelBehind)
{
    // With a zero step the rectangle still grows by one pixel on all four sides.
    struct Case { CFPoint displacement; CRect expected; };
    const Case cases[] = {
        { { 10.0f, 0.0f },  { -1, -1, 31, 21 } },     // right + ceil(10 + 1), left - 1
        { { -10.0f, 0.0f }, { -11, -1, 21, 21 } },    // left - ceil(1 + 10), right + 1
        { { 0.0f, 2.5f },   { -1, -1, 21, 24 } },     // bottom + ceil(3.5)
        { { 0.0f, 0.0f },   { -1, -1, 21, 21 } },
    };
    for (const Case& c : cases) {
        CCollisionMotion motion;
        motion.SetDisplacement(c.displacement);
        CRect rect;
        rect.Set(0, 0, 20, 20);
        motion.ExtendRect(rect);
        EXPECT_EQ(rect.left, c.expected.left) << c.displacement.x << "," << c.displacement.y;
        EXPECT_EQ(rect.top, c.expected.top);
        EXPECT_EQ(rect.right, c.expected.right) << c.displacement.x << "," << c.displacement.y;
        EXPECT_EQ(rect.bottom, c.expected.bottom);
    }
}

TEST(CollisionContact, TakeFractionLeavesOneAndReverseTurnsTheContactRound)
{
    CCollisionContact contact;
    contact.m_Point = { 7.0f, 7.0f };
    contact.Init();
    EXPECT_EQ(contact.m_Fraction, 1.0f);
    EXPECT_EQ(contact.m_Point, CFPoint());

    contact.SetFraction(0.25f);
    // Taking hands out 0.25 and puts 1 back, so a second take sees a whole step.
    EXPECT_EQ(contact.TakeFraction(), 0.25f);
    EXPECT_EQ(contact.TakeFraction(), 1.0f);

    contact.m_Normal = { 1.0f, 0.0f };
    contact.m_Movement = { 2.0f, 3.0f };
    contact.m_Point = { 10.0f, 10.0f };
    // The point loses the old movement and the old normal: x is 10 - 2 - 1 = 7, y is 10 - 3 - 0 =
    // 7.
    contact.Reverse();
    EXPECT_EQ(contact.m_Normal, (CFPoint{ -1.0f, 0.0f }));
    EXPECT_EQ(contact.m_Movement, (CFPoint{ -2.0f, -3.0f }));
    EXPECT_EQ(contact.m_Point, (CFPoint{ 7.0f, 7.0f }));
}
