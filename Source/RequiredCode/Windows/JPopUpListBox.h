// The list a combo box drops down: a modal list in front of every window of the root, placed
// under its owner (above it near the bottom), that hands every notification to its owner and
// closes on a choice, on Escape, on a press outside it or when it loses the focus.
#pragma once

#include "JListBox.h"

class CJComboBox;

class CJPopUpListBox : public CJListBox
{
public:
    // Both forms add the list to the owner's root window, place it and give it the focus. The
    // tree form shows at most 20 rows (more room in tree mode), the array form at most 14.
                        CJPopUpListBox(CJWindow* parent, CJComboBox* owner, CVirtualTree* tree,
                                       CListFilter* filter);
                        CJPopUpListBox(CJWindow* parent, CJComboBox* owner, CVirtualArray* items,
                                       CListFilter* filter);
                        ~CJPopUpListBox() override;

    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 HandleMouseUp(int button, const CPoint& point) override;
    int                 HandleKeyDown(int key) override;
    void                SetFocus(bool focus) override;
    void                NotifyParent(int code) override;        // to the owner, not the parent
    void                ExpandRow(int32_t row) override;        // widens the list to the new rows

    CJComboBox*         GetOwner() const                        { return m_pOwner; }
    // The owner lets go of the list: it hides, tells nobody any more and goes at its next update.
    void                Detach();
    void                SetSortable(uint32_t sortable)          { m_Sortable = sortable; }

private:
    void                PlaceUnderOwner(bool treeForm);
    // A leaf (or, by key, any item) was accepted: the owner closes the list keeping it, becomes
    // the active window and tells its parent (code 0). Nothing of the list is used afterwards.
    void                Choose();
    // Escape or a press outside: the owner closes the list and restores the item at opening.
    void                Cancel();

    CJComboBox*         m_pOwner;               // null once detached
    uint32_t            m_Expanding;            // set while rows open: focus changes keep the list
};
