// The tree interface through which list boxes and browsers show a hierarchy of named nodes, and
// the bridge that shows any list as a one-level tree.
#pragma once

#include "JString.h"

#include <stdint.h>

class CVirtualArray;

// A node is a 32-bit handle whose meaning belongs to the tree. Trees are held by value or deleted
// through their own class, never through this interface.
class CVirtualTree
{
public:
    virtual uint32_t        GetRoot() = 0;
    virtual uint32_t        GetParent(uint32_t node) = 0;
    virtual CJString        GetName(uint32_t node) = 0;
    virtual CJString        GetDisplayName(uint32_t node);          // the name by default
    virtual CJString        GetPath(uint32_t node);                 // names below the root, "/"-joined
    virtual uint32_t        GetChildCount(uint32_t node) = 0;
    virtual uint32_t        GetChild(uint32_t node, uint32_t childNumber) = 0;
    virtual CVirtualArray*  GetVirtualArray();                      // the list behind, or null
    virtual bool            IsSelectable(uint32_t node);            // true by default
    virtual bool            IsShown(uint32_t node);                 // true by default
    virtual int32_t         GetNodeExtra(uint32_t node);            // 0

protected:
                            ~CVirtualTree() = default;
};

// A flat list as a tree: the root is the handle -1, every other node an item index of the list.
// It owns nothing; the list must outlive its use through the bridge.
class CVirtualTreeToVirtualArrayBridge : public CVirtualTree
{
public:
    static const uint32_t   kRoot = 0xFFFFFFFFu;

    explicit                CVirtualTreeToVirtualArrayBridge(CVirtualArray* list = nullptr)
                                : m_List(list) {}
    void                    SetVirtualArray(CVirtualArray* list)    { m_List = list; }

    uint32_t                GetRoot() override                      { return kRoot; }
    uint32_t                GetParent(uint32_t node) override;
    CJString                GetName(uint32_t node) override;
    CJString                GetDisplayName(uint32_t node) override;
    uint32_t                GetChildCount(uint32_t node) override;
    uint32_t                GetChild(uint32_t node, uint32_t childNumber) override;
    CVirtualArray*          GetVirtualArray() override              { return m_List; }
    bool                    IsSelectable(uint32_t node) override;
    bool                    IsShown(uint32_t node) override;
    int32_t                 GetNodeExtra(uint32_t node) override;

private:
    CVirtualArray*          m_List;         // shown, not owned; null until the owner is given one
};
