// Old item names that stay resolvable after an item of a list was renamed or replaced: a small
// table from an old name to the index of the item that now answers for it, consulted only after
// the list's own names gave nothing.
#pragma once

#include "List.h"
#include "JString.h"
#include "MemoryPool.h"

#include <stdint.h>

class CRemapList
{
public:
    // One registered rename.
    class CRemapListItem : public CPooledClassBase
    {
    public:
        CJString            m_OldName;          // as registered, case kept
        int32_t             m_Index;            // the item's index when registered; never checked
    };

                            CRemapList() {}
                            ~CRemapList();      // deletes the items, last first

    // Appends a rename (a null name is the empty name) and answers its position in the table.
    uint32_t                Add(const char* oldName, int32_t index);
    // The index of the first registration whose old name equals the name, the letters A to Z
    // compared without case; -1 when none (also for a null name).
    int32_t                 Find(const char* name) const;

    uint32_t                GetCount() const            { return m_Items.GetCount(); }
    const CRemapListItem*   GetItem(uint32_t position) const { return m_Items[position]; }

private:
                            CRemapList(const CRemapList&) = delete;
    CRemapList&             operator=(const CRemapList&) = delete;

    CList<CRemapListItem*>  m_Items;            // owned, in the order registered
};
