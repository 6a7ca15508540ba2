// The sequence list: every sequence of the game by name, loaded on first access from its
// properties file and then from its compiled file or its source images.
#pragma once

#include "FrameFilter.h"
#include "ObjectArrayTemplate.h"
#include "Sequence.h"

class CSequenceBrowserItem;

// Unregistered and without a folder until the game's start-up calls
// SetFolder("Sequences", "Resources", 0).
class CSequenceList : public CObjectArrayTemplate<CSequence, CSequence>
{
public:
                        CSequenceList();
                        ~CSequenceList() override;

    bool                IsFileBacked() override                     { return true; }
    CObject*            GetObject(uint32_t index) override          { return GetItem(index); }
    // The properties file read with save-back (a bare sequence when that fails), then the frames
    // from the compiled file or a build with a copy of the list's chain.
    CObject*            LoadObjectFile(const char* folder, const char* file, CObject** slot) override;

    // Copies the list's chain into the caller's, filling it with the default build chain first
    // when none was set.
    void                GetFilterChain(CFrameFilter& chain);
    void                SetFilterChain(CFrameFilter& chain);
    bool                IsFilterChainSet() const                    { return m_FilterChainSet; }

    // CreateSequenceBrowserItem: the asset browser plays the list's sequences.
    CBrowserItemFactory GetBrowserItemFactory() override;
    using CObjectArrayTemplate<CSequence, CSequence>::CreateBrowserItem;
    // A new picture of the given sequence (in this list or not), owned by the caller.
    static CSequenceBrowserItem* CreateBrowserItem(CSequence* sequence);

private:
    CFrameFilter        m_FilterChain;          // head of the list's own chain
    bool                m_FilterChainSet;
};

// The process-wide list, made on first use and destroyed at exit.
CSequenceList*          GetSequenceList();
