// Frame lists, the "Frames" list, reference lists and the frames' browser pictures.
#include "FrameList.h"

#include "BlitType.h"
#include "DirectoryTree.h"
#include "StandAloneFrame.h"

#include <assert.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/FrameList";

CImageBrowserItemBridge* CreateFrameBrowserItem(CDirectoryTree* tree, uint32_t index)
{
    return new (kSourcePlace, __LINE__) CFrameBrowserItem(tree, index);
}

} // namespace

// ---- CFrameList ---------------------------------------------------------------------------------

CFrameList::CFrameList(CClassInfo* frameClass)
    : m_FrameClass(frameClass), m_FilterChainSet(0)
{
}

CFrameList::~CFrameList()
{
    m_FilterChain.ClearChain();
}

// The default chain is fetched on first need, not in the constructor. Once m_FilterChainSet is 1
// it is not consulted again, so a chain given to SetFilterChain stays in force.
void CFrameList::EnsureFilterChain()
{
    if (m_FilterChainSet)
        return;
    m_FilterChain.ClearChain();
    CFrame::SGetDefaultFilterChain().CopyChain(m_FilterChain);
    m_FilterChainSet = 1;
}

void CFrameList::SetFilterChain(CFrameFilter& chain)
{
    m_FilterChain.ClearChain();
    chain.CopyChain(m_FilterChain);
    m_FilterChainSet = 1;
}

void CFrameList::GetFilterChain(CFrameFilter& chain)
{
    EnsureFilterChain();
    m_FilterChain.CopyChain(chain);
}

// The load is given a local copy of the chain, not the list's own. slot is not used: the frame is
// handed back only through the return value.
CObject* CFrameList::LoadObjectFile(const char* folder, const char* file, CObject** slot)
{
    (void)slot;
    EnsureFilterChain();
    CFrameFilter chain;
    m_FilterChain.CopyChain(chain);
    return CFrame::SLoadByName(folder, file, &chain, 1, 0, m_FrameClass);
}

CBrowserItemFactory CFrameList::GetBrowserItemFactory()
{
    return &CreateFrameBrowserItem;
}

// The list is built on the first call and shared by later ones; callers must not delete it.
CFrameList* GetFramesList()
{
    static CFrameList s_List(CStandAloneFrame::SGetClassInfo());
    return &s_List;
}

// ---- CReferenceFrameList ------------------------------------------------------------------------

CReferenceFrameList::CReferenceFrameList()
    : m_SourceList(nullptr)
{
}

CReferenceFrameList::~CReferenceFrameList()
{
    // The base would delete the entries; they are the source's.
    m_Entries.SetCount(0);
}

// Drops the pointers without deleting the entries, which belong to the source list; that list must
// therefore outlive their use here.
void CReferenceFrameList::DeleteAllEntries()
{
    m_Entries.SetCount(0);
}

void CReferenceFrameList::ReferenceAll(CFrameList* source)
{
    m_Entries.SetCount(0);
    m_SourceList = source;
    if (!source)
        return;
    const uint32_t count = source->GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        // Each item is loaded before its entry is taken. Entries follow the source's index order,
        // and the list is marked unsorted afterwards.
        source->LoadItem(i);
        m_Entries.Add(source->GetEntry(i));
    }
    SetSorted(false);
}

// An index equal to the count appends and a larger one is refused, so no gaps arise: with 3
// entries, 1 replaces, 3 appends and 4 returns false. m_SourceList remembers only the latest
// source.
bool CReferenceFrameList::SetReference(uint32_t index, CFrameList* source, uint32_t sourceIndex)
{
    if (!source || index > m_Entries.GetCount() || sourceIndex >= source->GetCount())
        return false;
    CObjectArrayEntry* entry = source->GetEntry(sourceIndex);
    if (!entry)
        return false;
    if (index == m_Entries.GetCount())
        m_Entries.Add(entry);
    else
        m_Entries[index] = entry;
    m_SourceList = source;
    SetSorted(false);
    return true;
}

void CReferenceFrameList::LoadAllReferenced()
{
    if (!m_SourceList)
        return;
    // SetReference does not keep the source index, so it is looked up again by object; an object
    // not found in the source is passed over.
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i) {
        const int32_t index = m_SourceList->FindObject(m_Entries[i]->m_Object);
        if (index >= 0)
            m_SourceList->LoadItem(uint32_t(index));
    }
}

// ---- CFrameBrowserItem --------------------------------------------------------------------------

CFrameBrowserItem::CFrameBrowserItem(CDirectoryTree* tree, uint32_t index)
    : CImageBrowserItemBridge(tree, index), m_Frame(nullptr)
{
    // A null tree, or one whose array is not a CFrameList, leaves m_Frame null, and Draw then does
    // nothing.
    CFrameList* list = tree ? dynamic_cast<CFrameList*>(tree->GetVirtualArray()) : nullptr;
    if (list)
        m_Frame = list->GetItem(index);
}

CFrameBrowserItem::CFrameBrowserItem(const char* frameName)
    : CImageBrowserItemBridge(nullptr, 0), m_Frame(nullptr)
{
    CFrameList* frames = GetFramesList();
    m_Frame = frames->GetItem(frames->FindIndexOrDie(frameName, -1));
}

CFrameBrowserItem::CFrameBrowserItem(CFrame* frame)
    : CImageBrowserItemBridge(nullptr, 0), m_Frame(frame)
{
}

void CFrameBrowserItem::Draw(CFrameInterface* target, const CPoint& origin)
{
    if (!m_Frame || !target)
        return;
    // The IsKindOf test is what makes the static_cast valid; other frames use the list's
    // transparent-mask type.
    CBlitType* blitType = m_Frame->IsKindOf(CStandAloneFrame::SGetClassInfo())
                              ? static_cast<CStandAloneFrame*>(m_Frame)->GetBlitType()
                              : CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    CRect source;
    m_Frame->GetBounds(source);
    CRect destination;
    destination.Set(source.left + origin.x, source.top + origin.y, source.right + origin.x, source.bottom + origin.y);
    target->Blit(m_Frame, source, destination, blitType);
}

void CFrameBrowserItem::GetBounds(CRect& bounds)
{
    assert(m_Frame);
    m_Frame->GetBounds(bounds);
}
