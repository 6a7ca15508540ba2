// The sequence list.
#include "SequenceList.h"

#include "FileFlags.h"
#include "ObjectFile.h"
#include "SequenceBrowserItem.h"
#include "TrackedAllocator.h"

CSequenceList::CSequenceList()
    : m_FilterChainSet(false)
{
}

CSequenceList::~CSequenceList()
{
    DeleteAllEntries();
}

CSequenceList* GetSequenceList()
{
    static CSequenceList s_List;
    return &s_List;
}

// The result is never null: when no sequence could be read, a new one takes its place and still
// goes through LoadOrBuild.
CObject* CSequenceList::LoadObjectFile(const char* folder, const char* file, CObject** slot)
{
    CJString path;
    // Folder "Sequences" and file "Ball" give "Sequences/-Ball/Properties.txt".
    path.Format("%s/-%s/Properties.txt", folder, file);
    // The guard covers the reading of the properties only; it is off again before LoadOrBuild.
    CSequence::SSetChangeGuard(true);
    CObject* object = LoadObjectFromFile(path.GetText(), 0, true, slot, false);
    CSequence::SSetChangeGuard(false);
    CSequence* sequence = nullptr;
    if (object && object->IsKindOf(CSequence::SGetClassInfo())) {
        sequence = static_cast<CSequence*>(object);
    } else {
        // A properties file of another class gives no sequence: the list holds sequences only.
        delete object;
        sequence = new (__FILE__, __LINE__) CSequence;
    }
    // The loader was given the slot too. Writing it again makes it name the sequence really used,
    // not an object deleted above, before the frames are loaded.
    if (slot)
        *slot = sequence;
    CFrameFilter chain;
    GetFilterChain(chain);
    sequence->LoadOrBuild(folder, file, &chain);
    return sequence;
}

void CSequenceList::GetFilterChain(CFrameFilter& chain)
{
    if (!m_FilterChainSet) {
        // This sequence ends with the block, so its chain is copied into the list's own.
        CSequence defaults;
        defaults.MakeDefaultFilterChain()->CopyChain(m_FilterChain);
        m_FilterChainSet = true;
    }
    m_FilterChain.CopyChain(chain);
}

void CSequenceList::SetFilterChain(CFrameFilter& chain)
{
    m_FilterChain.ClearChain();
    chain.CopyChain(m_FilterChain);
    // From here on GetFilterChain no longer fills in the default chain.
    m_FilterChainSet = true;
}

CBrowserItemFactory CSequenceList::GetBrowserItemFactory()
{
    return &CreateSequenceBrowserItem;
}

CSequenceBrowserItem* CSequenceList::CreateBrowserItem(CSequence* sequence)
{
    return new (__FILE__, __LINE__) CSequenceBrowserItem(sequence);
}
