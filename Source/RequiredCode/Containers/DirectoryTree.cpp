// The directory tree: folders made from the "/"-separated pieces of item names.
#include "DirectoryTree.h"

#include "TrackedAllocator.h"
#include "Debug.h"
#include "VirtualArray.h"

#include <assert.h>
#include <string.h>

namespace {

const char kSourcePlace[] = "Source/RequiredCode/DirectoryTree";

// Characters after the last "/" or backslash of the text (all of it without either).
uint32_t FileNamePartStart(const CJString& text)
{
    for (uint32_t i = text.GetLength(); i > 0; --i) {
        uint16_t c = text.GetAt(i - 1);
        if (c == '/' || c == '\\')
            return i;
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CDirectoryTreeNode
// ---------------------------------------------------------------------------------------------

// Folder names must match in length as well: "Fish" is not a child named "Fishes".
CDirectoryTreeNode* CDirectoryTreeNode::FindChild(const char* name, uint32_t length)
{
    for (uint32_t i = 0; i < m_Children.GetCount(); ++i) {
        CDirectoryTreeNode* child = m_Children[i];
        if (child->m_Name.GetLength() == length && child->m_Name.CompareNoCaseN(name, length) == 0)
            return child;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------------------------

CDirectoryTree::CDirectoryTree(CVirtualArray* list) : m_List(nullptr), m_ItemCount(0)
{
    m_Root.m_Parent = nullptr;
    m_Root.m_Index = 0;
    m_Nodes.Add(&m_Root);
    Build(list);
}

CDirectoryTree::~CDirectoryTree()
{
    DeleteNodes();
}

void CDirectoryTree::DeleteNodes()
{
    while (m_Nodes.GetCount() > 1)
        m_Nodes.DeleteAt(m_Nodes.GetCount() - 1);
    m_Root.m_Children.RemoveAll();
}

void CDirectoryTree::Build(CVirtualArray* list)
{
    DeleteNodes();
    m_List = list;
    m_ItemCount = list ? list->GetCount() : 0;
    // Items at or above the folder base could not be told from folders.
    assert(m_ItemCount <= kFolderHandleBase);
    m_Root.m_Name = list ? list->GetListName() : CJString();
    m_Root.m_Items.RemoveAll();
    for (uint32_t i = 0; i < m_ItemCount; ++i)
        AddItem(i)->m_Items.Add(i);
}

// The name is taken whole: a long name files under its real folders instead of being cut.
CDirectoryTreeNode* CDirectoryTree::AddItem(uint32_t itemNumber)
{
    const char* name = m_List ? m_List->GetName(itemNumber) : nullptr;
    const char* lastSlash = name ? strrchr(name, '/') : nullptr;
    if (!lastSlash)
        return &m_Root;
    CJString folder(name, (unsigned int)(lastSlash - name));
    return AddPath(&m_Root, folder.GetText());
}

// An empty piece (a name beginning with "/", or "//" inside one) is a folder with an empty name.
CDirectoryTreeNode* CDirectoryTree::AddPath(CDirectoryTreeNode* node, const char* path)
{
    for (;;) {
        const char* slash = strchr(path, '/');
        uint32_t length = slash ? uint32_t(slash - path) : uint32_t(strlen(path));
        CDirectoryTreeNode* child = node->FindChild(path, length);
        node = child ? child : MakeChild(node, path, length);
        if (!slash || slash[1] == 0)
            return node;
        path = slash + 1;
    }
}

CDirectoryTreeNode* CDirectoryTree::MakeChild(CDirectoryTreeNode* parent, const char* name,
                                              uint32_t length)
{
    // Handles above the base must stay below kNoNode.
    assert(m_Nodes.GetCount() < kNoNode - kFolderHandleBase);
    CDirectoryTreeNode* child = new (kSourcePlace, __LINE__) CDirectoryTreeNode;
    child->m_Name = CJString(name, length);
    child->m_Parent = parent;
    child->m_Index = m_Nodes.Add(child);
    parent->m_Children.Add(child);
    return child;
}

// ---------------------------------------------------------------------------------------------
// The tree interface
// ---------------------------------------------------------------------------------------------

CDirectoryTreeNode* CDirectoryTree::GetNode(uint32_t handle)
{
    uint32_t index = handle - kFolderHandleBase;
    return handle >= kFolderHandleBase && index < m_Nodes.GetCount() ? m_Nodes[index] : nullptr;
}

// A handle that is neither an item nor a folder (an item the list gained after the last Build)
// answers the root, so that walking up from it, as GetPath does, always ends.
uint32_t CDirectoryTree::GetParent(uint32_t handle)
{
    if (IsItem(handle))
        return GetNodeHandle(AddItem(handle));
    CDirectoryTreeNode* node = GetNode(handle);
    if (!node)
        return GetRoot();
    return node->m_Parent ? GetNodeHandle(node->m_Parent) : kNoNode;
}

CJString CDirectoryTree::GetName(uint32_t handle)
{
    if (IsItem(handle)) {
        const char* name = m_List->GetName(handle);
        return CJString(name ? GetFileNamePart(name) : "");
    }
    CDirectoryTreeNode* node = GetNode(handle);
    return node ? node->m_Name : CJString();
}

CJString CDirectoryTree::GetDisplayName(uint32_t handle)
{
    if (IsItem(handle)) {
        CJString name = m_List->GetDisplayName(handle);
        uint32_t start = FileNamePartStart(name);
        return start ? name.Mid(start) : name;
    }
    CDirectoryTreeNode* node = GetNode(handle);
    return node ? node->m_Name : CJString();
}

uint32_t CDirectoryTree::GetChildCount(uint32_t handle)
{
    CDirectoryTreeNode* node = IsItem(handle) ? nullptr : GetNode(handle);
    return node ? node->m_Items.GetCount() + node->m_Children.GetCount() : 0;
}

// A folder lists its items first, then its sub-folders. Asking past the end, or asking a leaf,
// answers kNoNode rather than a number that could be taken for item 0.
uint32_t CDirectoryTree::GetChild(uint32_t handle, uint32_t childNumber)
{
    CDirectoryTreeNode* node = IsItem(handle) ? nullptr : GetNode(handle);
    if (!node)
        return kNoNode;
    uint32_t itemCount = node->m_Items.GetCount();
    if (childNumber < itemCount)
        return node->m_Items[childNumber];
    childNumber -= itemCount;
    if (childNumber < node->m_Children.GetCount())
        return GetNodeHandle(node->m_Children[childNumber]);
    return kNoNode;
}

bool CDirectoryTree::IsSelectable(uint32_t handle)
{
    if (IsItem(handle))
        return m_List->IsItemSelectable(handle);
    return GetNode(handle) != nullptr;
}

bool CDirectoryTree::IsShown(uint32_t handle)
{
    if (IsItem(handle))
        return m_List->IsItemShown(handle);
    return GetNode(handle) != nullptr;
}
