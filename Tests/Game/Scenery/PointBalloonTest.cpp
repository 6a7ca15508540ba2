// The stand-in point balloons: each balloon's text and point are recorded in order.
#include "PointBalloon.h"

#include "TestIsolation.h"

#include <gtest/gtest.h>

namespace {

const bool s_BalloonsReset = TestIsolation::AddReset(ClearSpawnedPointBalloons);

} // namespace

TEST(PointBalloon, BalloonsAreRecordedInOrder)
{
    EXPECT_EQ(0u, GetSpawnedPointBalloonCount());
    CFPoint first;
    first.x = 20.5f;
    first.y = -3.0f;
    CFPoint second;
    second.x = 400.0f;
    second.y = 300.25f;
    SpawnPointBalloon(first, CJString("1,250"));
    SpawnPointBalloon(second, CJString("+5"));
    ASSERT_EQ(2u, GetSpawnedPointBalloonCount());
    EXPECT_EQ(first, GetSpawnedPointBalloon(0).m_Point);
    EXPECT_STREQ("1,250", GetSpawnedPointBalloon(0).m_Text.GetText());
    EXPECT_EQ(second, GetSpawnedPointBalloon(1).m_Point);
    EXPECT_STREQ("+5", GetSpawnedPointBalloon(1).m_Text.GetText());
    ClearSpawnedPointBalloons();
    EXPECT_EQ(0u, GetSpawnedPointBalloonCount());
}
