// The monitor list seen as a collection of named items.
#include "PerformanceMonitorList.h"
#include "VirtualTree.h"

#include <gtest/gtest.h>

TEST(PerformanceMonitorList, IsACollectionOfTheRegisteredMonitors)
{
    CVirtualArray& list = GetPerformanceMonitorList();
    // The list is shared by the whole process, so its size is read as a baseline and not assumed.
    uint32_t count = list.GetCount();
    ASSERT_GT(count, 4u);

    // The collections' own monitors registered at start-up are found by name, ignoring case.
    int32_t find = list.FindIndex("virtualarray_find", -1);
    ASSERT_NE(find, -1);
    EXPECT_STREQ(list.GetName((uint32_t)find), "VirtualArray_Find");
    EXPECT_EQ(GetPerformanceMonitorList().GetMonitor((uint32_t)find)->GetTargetTime(), 2.0f);
    int32_t failing = list.FindIndex("VirtualArray_FindFailing", -1);
    EXPECT_NE(failing, -1);
    // The hint is the index of another monitor, so its name does not match and the search must
    // still find the right one.
    EXPECT_EQ(list.FindIndex(CJString("VirtualArray_FindFailing"), find), failing);
    EXPECT_EQ(list.FindIndex("No such monitor", -1), -1);

    // An index equal to the count is one past the end: the plain name is null, while the string
    // form is empty and can be used without a null check.
    EXPECT_EQ(list.GetName(count), nullptr);
    EXPECT_TRUE(list.GetNameString(count).IsEmpty());

    // Constructing a monitor registers it at the end of the list, so its index is the old count.
    CPerformanceMonitor added("PerformanceMonitorListTest_Added");
    ASSERT_EQ(list.GetCount(), count + 1);
    EXPECT_EQ(list.FindIndexOrDie("PerformanceMonitorListTest_Added", -1), count);
    EXPECT_STREQ(list.GetNameString(count).GetText(), "PerformanceMonitorListTest_Added");
}

TEST(PerformanceMonitorList, ShowsAsATreeThroughTheBridge)
{
    CVirtualTreeToVirtualArrayBridge bridge(&GetPerformanceMonitorList());
    uint32_t root = bridge.GetRoot();
    ASSERT_EQ(bridge.GetChildCount(root), GetPerformanceMonitorList().GetCount());
    int32_t everything = GetPerformanceMonitorList().FindIndex("Everything", -1);
    ASSERT_NE(everything, -1);
    // The list is flat under the root, so an item's index is also its child number, and its path
    // is the bare name with no folder before it.
    EXPECT_STREQ(bridge.GetPath(bridge.GetChild(root, (uint32_t)everything)).GetText(), "Everything");
}
