// A flat list whose item names are paths, shown as a tree of folders with the items as leaves,
// so that list boxes and browsers can show any list of the system by folders.
#pragma once

#include "JString.h"
#include "List.h"
#include "VirtualTree.h"

#include <stdint.h>

class CVirtualArray;

// One folder of a directory tree. The tree owns every node and keeps them in a table; a node's
// place in that table makes its handle.
class CDirectoryTreeNode
{
public:
    // The sub-folder whose name is the first `length` characters of `name`, ignoring case, or null.
    CDirectoryTreeNode*     FindChild(const char* name, uint32_t length);

    CJString                m_Name;         // one path piece; the root's is the list's name
    CList<CDirectoryTreeNode*> m_Children;  // sub-folders in the order first met
    CList<uint32_t>         m_Items;        // item numbers lying directly here, ascending
    CDirectoryTreeNode*     m_Parent = nullptr; // null for the root
    uint32_t                m_Index = 0;    // place in the tree's node table; 0 is the root
};

// Handles of the tree interface: a value below the item count is that item; a folder's handle
// is kFolderHandleBase plus its place in the node table, so it never meets an item number of a
// real list. kNoNode answers "none" (the root's parent, a leaf's child).
class CDirectoryTree : public CVirtualTree
{
public:
    static constexpr uint32_t kFolderHandleBase = 0x80000000u;
    static constexpr uint32_t kNoNode = 0xFFFFFFFFu;

    explicit                CDirectoryTree(CVirtualArray* list);   // builds at once
    virtual                 ~CDirectoryTree();                      // deletes every node
                            CDirectoryTree(const CDirectoryTree&) = delete;
    CDirectoryTree&         operator=(const CDirectoryTree&) = delete;

    // Forgets every folder and files the list's items anew. Owners call it after their items
    // changed; until then the tree shows the items as they were.
    void                    Build(CVirtualArray* list);
    // The folder of the item's name (made when missing); the root for a name without "/".
    CDirectoryTreeNode*     AddItem(uint32_t itemNumber);
    // Walks the "/"-separated pieces of the path down from the node, making each missing
    // sub-folder; answers the folder of the last piece.
    CDirectoryTreeNode*     AddPath(CDirectoryTreeNode* node, const char* path);

    CDirectoryTreeNode*     GetRootNode()                   { return &m_Root; }
    CDirectoryTreeNode*     GetNode(uint32_t handle);       // null unless a folder's handle
    uint32_t                GetNodeHandle(const CDirectoryTreeNode* node) const
                                                            { return kFolderHandleBase + node->m_Index; }
    uint32_t                GetItemCount() const            { return m_ItemCount; }
    bool                    IsItem(uint32_t handle) const   { return handle < m_ItemCount; }

    uint32_t                GetRoot() override              { return GetNodeHandle(&m_Root); }
    uint32_t                GetParent(uint32_t handle) override;
    CJString                GetName(uint32_t handle) override;
    CJString                GetDisplayName(uint32_t handle) override;
    uint32_t                GetChildCount(uint32_t handle) override;
    uint32_t                GetChild(uint32_t handle, uint32_t childNumber) override;
    CVirtualArray*          GetVirtualArray() override      { return m_List; }
    bool                    IsSelectable(uint32_t handle) override;
    bool                    IsShown(uint32_t handle) override;

private:
    CDirectoryTreeNode*     MakeChild(CDirectoryTreeNode* parent, const char* name, uint32_t length);
    void                    DeleteNodes();                  // every node but the root

    CVirtualArray*          m_List;         // shown, not owned; must outlive the tree
    uint32_t                m_ItemCount;    // the list's count at the last Build
    CDirectoryTreeNode      m_Root;         // the top folder, named after the list
    CArrayPOD<CDirectoryTreeNode*> m_Nodes; // every folder by place; [0] is the root, the rest owned
};
