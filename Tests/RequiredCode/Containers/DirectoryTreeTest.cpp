// Directory trees: folders from item names, handles, children order and rebuilding.
#include "DirectoryTree.h"
#include "DynamicList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// A named list whose display names carry a folder of their own and whose item 1 is hidden and
// cannot be selected.
class CNamedList : public CDynamicList
{
public:
    explicit CNamedList(std::vector<const char*> names)
    {
        for (const char* name : names)
            Add(name);
    }
    CJString    GetListName() override                 { return CJString("Creatures"); }
    CJString    GetDisplayName(uint32_t index) override
    {
        CJString name("Shown\\");
        name += GetNameString(index);
        return name;
    }
    bool        IsItemShown(uint32_t index) override   { return index != 1; }
};

std::string Text(const CJString& text)
{
    return text.GetText();
}

// Every item reached by walking the children from the root, with a check that each child names
// its folder as its parent.
void Walk(CDirectoryTree& tree, uint32_t node, std::vector<uint32_t>& items, std::set<uint32_t>& folders)
{
    uint32_t count = tree.GetChildCount(node);
    for (uint32_t n = 0; n < count; ++n) {
        uint32_t child = tree.GetChild(node, n);
        ASSERT_NE(child, CDirectoryTree::kNoNode);
        EXPECT_EQ(tree.GetParent(child), node);
        if (tree.IsItem(child)) {
            items.push_back(child);
        } else {
            EXPECT_TRUE(folders.insert(child).second) << "folder reached twice";
            Walk(tree, child, items, folders);
        }
    }
    EXPECT_EQ(tree.GetChild(node, count), CDirectoryTree::kNoNode);
}

} // namespace

TEST(DirectoryTree, FoldersIgnoreCaseAndListItemsBeforeSubFolders)
{
    CNamedList list({ "Fish/Shark", "Fish/Eel", "Sea", "fish/Cod" });
    CDirectoryTree tree(&list);
    uint32_t root = tree.GetRoot();

    EXPECT_EQ(Text(tree.GetName(root)), "Creatures");
    ASSERT_EQ(tree.GetChildCount(root), 2u);
    EXPECT_EQ(tree.GetChild(root, 0), 2u);                         // the item Sea first
    uint32_t fish = tree.GetChild(root, 1);
    EXPECT_FALSE(tree.IsItem(fish));
    EXPECT_EQ(Text(tree.GetName(fish)), "Fish");                   // spelled as first met
    ASSERT_EQ(tree.GetChildCount(fish), 3u);
    EXPECT_EQ(tree.GetChild(fish, 0), 0u);
    EXPECT_EQ(tree.GetChild(fish, 1), 1u);
    EXPECT_EQ(tree.GetChild(fish, 2), 3u);

    EXPECT_EQ(Text(tree.GetName(0)), "Shark");
    EXPECT_EQ(Text(tree.GetPath(0)), "Fish/Shark");
    EXPECT_EQ(Text(tree.GetPath(3)), "Fish/Cod");
    EXPECT_EQ(Text(tree.GetPath(2)), "Sea");
    EXPECT_EQ(Text(tree.GetPath(fish)), "Fish");
    EXPECT_EQ(Text(tree.GetPath(root)), "");
    EXPECT_EQ(tree.GetParent(2), root);
    EXPECT_EQ(tree.GetParent(0), fish);
    EXPECT_EQ(tree.GetParent(fish), root);
    EXPECT_EQ(tree.GetParent(root), CDirectoryTree::kNoNode);
    EXPECT_EQ(tree.GetVirtualArray(), &list);
}

TEST(DirectoryTree, LeavesHaveNoChildrenAndNoneIsMinusOne)
{
    CNamedList list({ "Fish/Shark", "Sea" });
    CDirectoryTree tree(&list);
    EXPECT_EQ(tree.GetChildCount(0), 0u);
    EXPECT_EQ(tree.GetChild(0, 0), 0xFFFFFFFFu);        // never item 0
    EXPECT_EQ(tree.GetChild(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(tree.GetChild(tree.GetRoot(), 5), 0xFFFFFFFFu);
    EXPECT_EQ(tree.GetNode(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(tree.GetChildCount(0xFFFFFFFFu), 0u);
}

// Handles are places in a table, so they fit 32 bits whatever the address of a node is; every
// folder handle lies above every item number, differs from the others and from -1, and maps
// back to its node.
TEST(DirectoryTree, FolderHandlesAreIndexesAboveTheItems)
{
    CNamedList list({ "A/B/C/one", "a/b/D/two", "a/b/three", "/lead", "x//y", "top", "Fish/x",
                      "Fishes/y" });
    CDirectoryTree tree(&list);
    std::vector<uint32_t> items;
    std::set<uint32_t> folders;
    Walk(tree, tree.GetRoot(), items, folders);

    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, std::vector<uint32_t>({ 0, 1, 2, 3, 4, 5, 6, 7 }));
    // A, B, C, D, "" (from "/lead"), x, Fish, Fishes: the folder part "x/" of "x//y" ends with
    // its "/", so no empty piece follows it.
    EXPECT_EQ(folders.size(), 8u);
    folders.insert(tree.GetRoot());
    for (uint32_t handle : folders) {
        EXPECT_GE(handle, tree.GetItemCount());
        EXPECT_NE(handle, 0xFFFFFFFFu);
        CDirectoryTreeNode* node = tree.GetNode(handle);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(tree.GetNodeHandle(node), handle);
    }
    EXPECT_EQ(tree.GetNode(tree.GetRoot()), tree.GetRootNode());

    // The path of every item gives back its name, folders spelled as first met.
    const char* paths[] = { "A/B/C/one", "A/B/D/two", "A/B/three", "/lead", "x/y", "top",
                            "Fish/x", "Fishes/y" };
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(Text(tree.GetPath(i)), paths[i]) << "item " << i;
}

TEST(DirectoryTree, AddPathFindsOrMakesEachPiece)
{
    CNamedList list({ "Art/Frames/a" });
    CDirectoryTree tree(&list);
    CDirectoryTreeNode* root = tree.GetRootNode();
    CDirectoryTreeNode* frames = tree.AddPath(root, "ART/frames");
    EXPECT_EQ(frames, tree.GetNode(tree.GetParent(0)));
    EXPECT_EQ(root->FindChild("art", 3), frames->m_Parent);
    EXPECT_EQ(root->FindChild("Ar", 2), nullptr);                  // lengths must match

    CDirectoryTreeNode* deep = tree.AddPath(root, "Art/New/Deeper/");
    EXPECT_EQ(Text(deep->m_Name), "Deeper");
    EXPECT_EQ(Text(tree.GetPath(tree.GetNodeHandle(deep))), "Art/New/Deeper");
    EXPECT_EQ(root->m_Children.GetCount(), 1u);
    EXPECT_EQ(tree.AddItem(0), frames);
}

TEST(DirectoryTree, ItemsAnswerThroughTheList)
{
    CNamedList list({ "Fish/Shark", "Fish/Eel", "Sea" });
    list.SetItemSelectable(0, false);
    CDirectoryTree tree(&list);
    uint32_t fish = tree.GetChild(tree.GetRoot(), 1);

    EXPECT_EQ(Text(tree.GetDisplayName(0)), "Shark");             // after "Shown\Fish/"
    EXPECT_EQ(Text(tree.GetDisplayName(2)), "Sea");
    EXPECT_EQ(Text(tree.GetDisplayName(fish)), "Fish");
    EXPECT_FALSE(tree.IsSelectable(0));
    EXPECT_TRUE(tree.IsSelectable(1));
    EXPECT_TRUE(tree.IsShown(0));
    EXPECT_FALSE(tree.IsShown(1));
    EXPECT_TRUE(tree.IsSelectable(fish));
    EXPECT_TRUE(tree.IsShown(fish));
    EXPECT_EQ(tree.GetNodeExtra(0), 0);
}

TEST(DirectoryTree, EmptyOrMissingListGivesABareRoot)
{
    CNamedList list({});
    CDirectoryTree tree(&list);
    EXPECT_EQ(tree.GetChildCount(tree.GetRoot()), 0u);
    EXPECT_EQ(Text(tree.GetName(tree.GetRoot())), "Creatures");

    CDirectoryTree none(nullptr);
    EXPECT_EQ(none.GetChildCount(none.GetRoot()), 0u);
    EXPECT_EQ(Text(none.GetName(none.GetRoot())), "");
    EXPECT_EQ(none.GetVirtualArray(), nullptr);
}

// Items added after the last Build are not in the tree; asking about them must neither crash nor
// answer for a real folder, and walking up from them ends at the root. Build brings them in and
// drops folders that no name uses any more.
TEST(DirectoryTree, SnapshotUntilRebuilt)
{
    CNamedList list({ "Old/a", "Other/c", "b" });
    CDirectoryTree tree(&list);
    uint32_t oldFolder = tree.GetChild(tree.GetRoot(), 1);
    uint32_t otherFolder = tree.GetChild(tree.GetRoot(), 2);
    EXPECT_NE(tree.GetNode(otherFolder), nullptr);
    list.RemoveAll();
    list.Add("New/x");
    list.Add("New/y");
    list.Add("z");
    list.Add("New/w");

    EXPECT_EQ(tree.GetChildCount(3), 0u);
    EXPECT_EQ(Text(tree.GetName(3)), "");
    EXPECT_EQ(Text(tree.GetPath(3)), "");
    EXPECT_EQ(tree.GetParent(3), tree.GetRoot());
    EXPECT_FALSE(tree.IsShown(3));
    EXPECT_FALSE(tree.IsSelectable(3));

    tree.Build(&list);
    ASSERT_EQ(tree.GetChildCount(tree.GetRoot()), 2u);
    EXPECT_EQ(tree.GetChild(tree.GetRoot(), 0), 2u);
    uint32_t folder = tree.GetChild(tree.GetRoot(), 1);
    EXPECT_EQ(Text(tree.GetName(folder)), "New");
    EXPECT_EQ(tree.GetChildCount(folder), 3u);
    EXPECT_EQ(Text(tree.GetPath(3)), "New/w");
    // One folder remains, so the old second folder's handle names nothing now.
    EXPECT_EQ(folder, oldFolder);
    EXPECT_EQ(tree.GetNode(otherFolder), nullptr);
    EXPECT_EQ(tree.GetChildCount(otherFolder), 0u);
}
