// Frame lists: object lists whose items are frames loaded by name through a filter chain of the
// list's own, made of a chosen class when a frame has no object file yet; the engine's "Frames"
// list; a list that shows the entries of another frame list; and the asset browser's picture of
// one frame.
#pragma once

#include "Frame.h"
#include "FrameFilter.h"
#include "ImageBrowserItemBridge.h"
#include "ObjectArrayTemplate.h"

#include <stdint.h>

class CClassInfo;
class CDirectoryTree;

class CFrameList : public CObjectArrayTemplate<CFrame, CFrame>
{
public:
    // The class of frames made for items without an object file; null means CFrame. The list
    // gets its name and folder from SetFolder.
    explicit            CFrameList(CClassInfo* frameClass = nullptr);
    ~CFrameList() override;

    // The list's chain becomes a copy of the given one; frames loaded from now on pass it.
    void                SetFilterChain(CFrameFilter& chain);
    // Clones of the list's filters inserted into the given chain (the default chain of loaded
    // frames is taken first when the list has none yet), with the list's changed flag.
    void                GetFilterChain(CFrameFilter& chain);
    bool                IsFilterChainSet() const            { return m_FilterChainSet != 0; }
    CClassInfo*         GetFrameClass() const               { return m_FrameClass; }

    // One frame through CFrame::SLoadByName with a copy of the list's chain; the slot is not used.
    CObject*            LoadObjectFile(const char* folder, const char* file, CObject** slot) override;
    CBrowserItemFactory GetBrowserItemFactory() override;

protected:
    // The default chain of loaded frames, copied at the first need and kept from then on.
    void                EnsureFilterChain();

    CFrameFilter        m_FilterChain;
    CClassInfo*         m_FrameClass;           // not owned; null: CFrame
    uint32_t            m_FilterChainSet;
};

// The engine's frame list, made on first use with CStandAloneFrame as its frame class; start-up
// gives it the name "Frames" and the folder "Resources" through SetFolder.
CFrameList*             GetFramesList();

// Shows the entries of another frame list: the entry records are the source's, shared and never
// deleted here.
class CReferenceFrameList : public CFrameList
{
public:
                        CReferenceFrameList();
    ~CReferenceFrameList() override;

    // Every item of the source, loaded, as this list's entries.
    void                ReferenceAll(CFrameList* source);
    // This list's entry at the index (at most the count: one past the end appends) becomes the
    // source's entry at the source index, loaded. False for an index past that or a source
    // index the source does not have.
    bool                SetReference(uint32_t index, CFrameList* source, uint32_t sourceIndex);
    void                DeleteAllEntries() override;        // forgets the entries, deletes nothing
    // Each entry's frame loaded again, with its references, through the source list.
    void                LoadAllReferenced();
    CFrameList*         GetSourceList() const               { return m_SourceList; }

private:
    CFrameList*         m_SourceList;           // not owned
};

// The asset browser's picture of one frame. The frame belongs to its list.
class CFrameBrowserItem : public CImageBrowserItemBridge
{
public:
    // Item index of the frame list that the tree shows (the frame is loaded).
                        CFrameBrowserItem(CDirectoryTree* tree, uint32_t index);
    // The frame of that name in "Frames"; a name the list lacks ends the program.
    explicit            CFrameBrowserItem(const char* frameName);
    explicit            CFrameBrowserItem(CFrame* frame);

    // The frame's bounds moved by the origin, drawn with its own blit type for a stand-alone
    // frame, else "Transparent Mask". Nothing without a frame.
    void                Draw(CFrameInterface* target, const CPoint& origin) override;
    void                Animate(float seconds) override     { (void)seconds; }
    void                GetBounds(CRect& bounds) override;  // requires a frame

    CFrame*             GetFrame() const                    { return m_Frame; }

private:
    CFrame*             m_Frame;                // not owned
};
