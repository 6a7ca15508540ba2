// Virtual trees: paths and the bridge that shows a list as a tree.
#include "DynamicList.h"
#include "VirtualTree.h"

#include <gtest/gtest.h>

namespace {

// Root 0 "Root", child 1 "Fish" under it, grandchild 2 "Clownfish" under the child.
class CThreeLevelTree : public CVirtualTree
{
public:
    uint32_t    GetRoot() override                  { return 0; }
    // The root is its own parent. Without that case 0 - 1 would wrap round to 0xFFFFFFFF, which is
    // not a node of this tree.
    uint32_t    GetParent(uint32_t node) override   { return node == 0 ? 0 : node - 1; }
    CJString    GetName(uint32_t node) override
    {
        // The index is not checked, so only the nodes 0 to 2 may be asked for.
        static const char* const names[] = { "Root", "Fish", "Clownfish" };
        return CJString(names[node]);
    }
    uint32_t    GetChildCount(uint32_t node) override               { return node < 2 ? 1 : 0; }
    // The child number is ignored, as a node here has at most one child. Callers must look at
    // GetChildCount first: for the leaf 2 this would return 3, which does not exist.
    uint32_t    GetChild(uint32_t node, uint32_t) override          { return node + 1; }
};

// A named list whose odd items are hidden and whose item 2 cannot be selected.
class CFilteredList : public CDynamicList
{
public:
    CJString    GetListName() override                 { return CJString("Fish"); }
    CJString    GetDisplayName(uint32_t index) override
    {
        // The prefix makes the display name differ from the plain name, so a test can tell which
        // of the two the bridge asked for.
        CJString name("Shown ");
        name += GetNameString(index);
        return name;
    }
    bool        IsItemShown(uint32_t index) override   { return index % 2 == 0; }
};

} // namespace

TEST(VirtualTree, PathJoinsTheNamesBelowTheRoot)
{
    // The path of node 2 is built from "Clownfish" and its parent "Fish" and ends before the root,
    // whose name is left out. The path of the root is therefore empty.
    CThreeLevelTree tree;
    EXPECT_STREQ(tree.GetPath(0).GetText(), "");
    EXPECT_STREQ(tree.GetPath(1).GetText(), "Fish");
    EXPECT_STREQ(tree.GetPath(2).GetText(), "Fish/Clownfish");
    // The tree does not override these, so they show the defaults: the display name is the plain
    // name, and nodes are selectable and shown.
    EXPECT_STREQ(tree.GetDisplayName(2).GetText(), "Clownfish");
    EXPECT_TRUE(tree.IsSelectable(2));
    EXPECT_TRUE(tree.IsShown(2));
    EXPECT_EQ(tree.GetNodeExtra(2), 0);
    EXPECT_EQ(tree.GetVirtualArray(), nullptr);
}

TEST(VirtualTreeBridge, EmptyListIsARootWithoutChildren)
{
    CFilteredList list;
    CVirtualTreeToVirtualArrayBridge bridge(&list);
    uint32_t root = bridge.GetRoot();
    // The largest number serves as the root, which leaves the numbers from 0 upwards free to be
    // item indexes.
    EXPECT_EQ(root, 0xFFFFFFFFu);
    EXPECT_EQ(bridge.GetChildCount(root), 0u);
    // The root takes its name from the list, yet that name does not become part of a path.
    EXPECT_STREQ(bridge.GetName(root).GetText(), "Fish");
    EXPECT_STREQ(bridge.GetDisplayName(root).GetText(), "Fish");
    EXPECT_STREQ(bridge.GetPath(root).GetText(), "");
    EXPECT_EQ(bridge.GetVirtualArray(), &list);
}

TEST(VirtualTreeBridge, ItemsAreChildrenOfTheRoot)
{
    CFilteredList list;
    list.Add("Coral");
    list.Add("Kelp");
    list.Add("Reef");
    // The flag belongs to the record, so it can only be set after the item was added.
    list.SetItemSelectable(2, false);
    CVirtualTreeToVirtualArrayBridge bridge(&list);
    uint32_t root = bridge.GetRoot();

    // All three items count as children although item 1 is hidden. The bridge does not filter;
    // whoever shows the tree has to ask IsShown.
    ASSERT_EQ(bridge.GetChildCount(root), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t child = bridge.GetChild(root, i);
        EXPECT_EQ(child, i);
        EXPECT_EQ(bridge.GetParent(child), root);
        EXPECT_EQ(bridge.GetChildCount(child), 0u);
        // Items have no children. The answer is the same number as the root, so it must not be
        // followed without a look at the child count.
        EXPECT_EQ(bridge.GetChild(child, 0), 0xFFFFFFFFu);
    }
    EXPECT_STREQ(bridge.GetName(1).GetText(), "Kelp");
    EXPECT_STREQ(bridge.GetPath(1).GetText(), "Kelp");
    EXPECT_STREQ(bridge.GetDisplayName(1).GetText(), "Shown Kelp");
    EXPECT_TRUE(bridge.IsShown(0));
    EXPECT_FALSE(bridge.IsShown(1));
    EXPECT_TRUE(bridge.IsSelectable(0));
    EXPECT_FALSE(bridge.IsSelectable(2));
    EXPECT_EQ(bridge.GetNodeExtra(1), 0);
}

TEST(VirtualTreeBridge, PointedAtAListLater)
{
    // Without a list the root still exists but has no children and an empty name, so a tree can be
    // set up before its list is known.
    CVirtualTreeToVirtualArrayBridge bridge;
    EXPECT_EQ(bridge.GetChildCount(bridge.GetRoot()), 0u);
    EXPECT_TRUE(bridge.GetName(bridge.GetRoot()).IsEmpty());
    CDynamicList list;
    list.Add("Only");
    bridge.SetVirtualArray(&list);
    EXPECT_EQ(bridge.GetChildCount(bridge.GetRoot()), 1u);
    EXPECT_STREQ(bridge.GetName(0).GetText(), "Only");
}
