// The remap list of old item names.
#include "RemapList.h"

#include "StringParse.h"

CRemapList::~CRemapList()
{
    m_Items.DeleteAll();
    m_Items.FreeMemory();
}

uint32_t CRemapList::Add(const char* oldName, int32_t index)
{
    CRemapListItem* item = new ("Source/RequiredCode/RemapList", __LINE__) CRemapListItem;
    item->m_OldName = oldName;
    item->m_Index = index;
    return m_Items.Add(item);
}

// Linear: it runs only after the list's own search missed, and renames are few.
int32_t CRemapList::Find(const char* name) const
{
    if (!name)
        return -1;
    for (uint32_t i = 0; i < m_Items.GetCount(); ++i)
        if (CompareNoCase(m_Items[i]->m_OldName.GetText(), name) == 0)
            return m_Items[i]->m_Index;
    return -1;
}
