// Small trees and arrays for the list box tests: a tree of named nodes with chosen parents, an
// optional array behind it (its count decides whether a shown tree opens completely), and a
// filter that admits listed items.
#pragma once

#include "Debug.h"
#include "DynamicList.h"
#include "ListFilter.h"
#include "TestIsolation.h"
#include "VirtualTree.h"

#include <set>
#include <string>
#include <vector>

namespace ListBoxTestSupport {

class CTestTree : public CVirtualTree
{
public:
    static constexpr uint32_t kRoot = 1000;

    // Adds a node under parent (kRoot for the top level); handles are given by the caller.
    void Add(uint32_t handle, uint32_t parent, const char* name)
    {
        m_Nodes.push_back({ handle, parent, name });
    }

    uint32_t GetRoot() override { return kRoot; }
    uint32_t GetParent(uint32_t node) override
    {
        for (const Node& n : m_Nodes)
            if (n.m_Handle == node)
                return n.m_Parent;
        return m_OrphanParent ? node + 1 : kRoot;
    }
    CJString GetName(uint32_t node) override
    {
        for (const Node& n : m_Nodes)
            if (n.m_Handle == node)
                return CJString(n.m_Name.c_str());
        return CJString();
    }
    uint32_t GetChildCount(uint32_t node) override
    {
        uint32_t count = 0;
        for (const Node& n : m_Nodes)
            if (n.m_Parent == node)
                ++count;
        return count;
    }
    uint32_t GetChild(uint32_t node, uint32_t childNumber) override
    {
        for (const Node& n : m_Nodes)
            if (n.m_Parent == node && childNumber-- == 0)
                return n.m_Handle;
        return 0;
    }
    CVirtualArray* GetVirtualArray() override { return m_pArray; }
    bool IsSelectable(uint32_t node) override { return m_Unselectable.count(node) == 0; }
    bool IsShown(uint32_t node) override { return m_Hidden.count(node) == 0; }

    struct Node { uint32_t m_Handle; uint32_t m_Parent; std::string m_Name; };
    std::vector<Node>   m_Nodes;
    CVirtualArray*      m_pArray = nullptr;
    std::set<uint32_t>  m_Unselectable;
    std::set<uint32_t>  m_Hidden;
    bool                m_OrphanParent = false;     // unknown nodes climb without end
};

// Admits the listed items and refuses folders whose path is listed.
class CTestFilter : public CListFilter
{
public:
    bool Accept(CVirtualArray* array, uint32_t index) override
    {
        (void)array;
        return m_Allowed.count(index) != 0;
    }
    bool AcceptFolder(const CJString& path) override
    {
        return m_RefusedFolders.count(path.GetText()) == 0;
    }
    std::set<uint32_t>      m_Allowed;
    std::set<std::string>   m_RefusedFolders;
};

// The engine's millisecond clock held still by a test and moved on by hand. Start puts it at the
// real clock's reading; the reset of every test hands the clock back to the monotonic source.
class CListTestClock
{
public:
    static void Start()
    {
        static const bool s_Registered = TestIsolation::AddReset([] { SetClockSource(nullptr); });
        (void)s_Registered;
        SetClockSource(nullptr);
        s_Now = GetMicroseconds();
        SetClockSource(&Read);
    }
    static void Stop()                      { SetClockSource(nullptr); }
    static void Advance(uint32_t ms)        { s_Now += int64_t(ms) * 1000; }
    // Moves on to the next tick count whose given bit is set (or clear).
    static void AdvanceUntilBit(uint32_t bit, bool set)
    {
        while (((GetTickCount() & bit) != 0) != set)
            Advance(1);
    }

private:
    static int64_t Read()                   { return s_Now; }
    static inline int64_t s_Now = 0;
};

inline void FillList(CDynamicList& list, const std::vector<const char*>& names)
{
    for (const char* name : names)
        list.Add(name);
}

} // namespace ListBoxTestSupport
