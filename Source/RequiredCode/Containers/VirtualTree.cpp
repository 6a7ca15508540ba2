// Virtual trees: the path of a node and the bridge from a flat list.
#include "VirtualTree.h"

#include "VirtualArray.h"

CJString        CVirtualTree::GetDisplayName(uint32_t node) { return GetName(node); }
CVirtualArray*  CVirtualTree::GetVirtualArray()             { return nullptr; }
bool            CVirtualTree::IsSelectable(uint32_t)        { return true; }
bool            CVirtualTree::IsShown(uint32_t)             { return true; }
int32_t         CVirtualTree::GetNodeExtra(uint32_t)        { return 0; }

// The root's own name is never part of a path: a child of the root answers its plain name.
CJString CVirtualTree::GetPath(uint32_t node)
{
    CJString path;
    uint32_t root = GetRoot();
    if (node == root)
        return path;
    uint32_t parent = GetParent(node);
    if (parent != root) {
        path = GetPath(parent);
        path += "/";
    }
    path += GetName(node);
    return path;
}

uint32_t CVirtualTreeToVirtualArrayBridge::GetParent(uint32_t)
{
    return GetRoot();
}

CJString CVirtualTreeToVirtualArrayBridge::GetName(uint32_t node)
{
    if (!m_List)
        return CJString();
    return node == kRoot ? m_List->GetListName() : m_List->GetNameString(node);
}

CJString CVirtualTreeToVirtualArrayBridge::GetDisplayName(uint32_t node)
{
    if (!m_List)
        return CJString();
    return node == kRoot ? m_List->GetListName() : m_List->GetDisplayName(node);
}

uint32_t CVirtualTreeToVirtualArrayBridge::GetChildCount(uint32_t node)
{
    return (node == kRoot && m_List) ? m_List->GetCount() : 0;
}

uint32_t CVirtualTreeToVirtualArrayBridge::GetChild(uint32_t node, uint32_t childNumber)
{
    return node == kRoot ? childNumber : kRoot;
}

// Asked for item nodes; the root answers as any tree's node does.
bool CVirtualTreeToVirtualArrayBridge::IsSelectable(uint32_t node)
{
    return (node == kRoot || !m_List) ? CVirtualTree::IsSelectable(node)
                                      : m_List->IsItemSelectable(node);
}

bool CVirtualTreeToVirtualArrayBridge::IsShown(uint32_t node)
{
    return (node == kRoot || !m_List) ? CVirtualTree::IsShown(node) : m_List->IsItemShown(node);
}

int32_t CVirtualTreeToVirtualArrayBridge::GetNodeExtra(uint32_t)
{
    return 0;
}
