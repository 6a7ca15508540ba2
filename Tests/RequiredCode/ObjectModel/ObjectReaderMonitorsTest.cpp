// The object readers' monitors as the monitor list shows them.
#include "PerformanceMonitorList.h"

#include <gtest/gtest.h>

// The object readers' monitors register at start-up in group 1 with the default target time.
TEST(PerformanceMonitorList, ObjectReadersRegisterInGroupOne)
{
    CVirtualArray& list = GetPerformanceMonitorList();
    for (const char* name : { "Object_ReadAsciiNoReset", "CObject_ReadBin" }) {
        int32_t index = list.FindIndex(name, -1);
        ASSERT_NE(index, -1) << name;
        const CPerformanceMonitor* monitor = GetPerformanceMonitorList().GetMonitor(uint32_t(index));
        EXPECT_STREQ(monitor->GetName(), name);
        EXPECT_EQ(monitor->GetGroup(), 1) << name;
        EXPECT_EQ(monitor->GetTargetTime(), 1000.0f) << name;
    }
}
