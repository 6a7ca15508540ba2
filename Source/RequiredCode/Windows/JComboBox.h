// The combo box: a one-row list field with a drop button that opens the same items in a list
// over every window; the pop-up menu is a combo box whose whole field opens the list. Choices
// reach the combo box's parent with the list box's codes: 1 while the selection changes, 0 when
// a choice is accepted.
#pragma once

#include "JWindow.h"

#include <stdint.h>

class CJListBox;
class CJPopUpListBox;
class CListFilter;
class CVirtualArray;
class CVirtualTree;

class CJComboBox : public CJWindow
{
public:
    // Width units are h / 5 pixels, h the font's character height; callers pass 999999 and let
    // the placement size the window. The forms without a button make their own (CreateButton).
                        CJComboBox(CJWindow* parent, CVirtualArray* items, uint32_t widthUnits,
                                   CListFilter* filter);
                        CJComboBox(CJWindow* parent, CVirtualTree* tree, uint32_t widthUnits,
                                   CListFilter* filter);
                        CJComboBox(CJWindow* parent, CJWindow* button, CVirtualArray* items,
                                   uint32_t widthUnits, CListFilter* filter);
                        ~CJComboBox() override;

    // ---- operations added to the window's, in their fixed order ---------------------------
    virtual int32_t     GetSelectedItem();                      // the field's
    virtual CJString    GetSelectedText();                      // the field's
    virtual CJWindow*   CreateButton(CJWindow* parent);         // a button showing U+25BC
    virtual int         ReservedComboQuery1();                  // five spare slots, all 0
    virtual int         ReservedComboQuery2();
    virtual int         ReservedComboQuery3();
    virtual int         ReservedComboQuery4();
    virtual int         ReservedComboQuery5();

    // ---- window operations ----------------------------------------------------------------
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 HandleMouseUp(int button, const CPoint& point) override;
    int                 HandleKeyDown(int key) override;
    void                OnChildNotify(CJWindow* sender, int code) override;
    void                ActivateChild(CJWindow* child) override;    // always the field
    void                SetText(const CJString& text) override;     // the three go to the field
    const char*         GetTextCString() override;
    const CJString&     GetText() override;
    void                SetRect(const CRect& rect) override;

    // ---- the list -------------------------------------------------------------------------
    void                OpenPopUp();                            // nothing when open
    // keep false selects the item the field had when the list opened again (notifying).
    void                ClosePopUp(bool keep);                  // nothing when closed
    // The open list gives itself up when it loses the focus: the member is cleared at once and
    // nothing is restored; the list itself goes at its next update.
    void                DropPopUp(CJPopUpListBox* popUp);
    CJPopUpListBox*     GetPopUp() const                        { return m_pPopUp; }
    bool                IsOpen() const                          { return m_pPopUp != nullptr; }

    // ---- items ----------------------------------------------------------------------------
    void                SetItems(CVirtualTree* tree, CListFilter* filter);
    void                SetItemsFromArray(CVirtualArray* array, CListFilter* filter);
    CVirtualTree*       GetItems();
    void                SelectItem(int32_t item, int silent);
    void                RefreshItems();
    // The field as wide as its widest text; the button right of it, overlapping it by a unit.
    void                LayoutChildren();

    // ---- parts and settings ---------------------------------------------------------------
    CJListBox*          GetField() const                        { return m_pField; }
    CJWindow*           GetButton() const                       { return m_pButton; }
    uint32_t            GetWidthPixels() const                  { return m_Width; }
    bool                OpensOnFieldClick() const               { return m_OpenOnFieldClick != 0; }
    void                SetReturnNotifies(bool on)              { m_ReturnNotifies = on ? 1 : 0; }
    bool                IsReturnNotifying() const               { return m_ReturnNotifies != 0; }
    int32_t             GetItemAtOpening() const                { return int32_t(m_ItemAtOpening); }

protected:
    void                Construct(CJWindow* button, CVirtualArray* items, CVirtualTree* tree,
                                  uint32_t widthUnits, CListFilter* filter);
    void                SetFieldEditMode(bool on);
    void                SetOpenOnFieldClick(bool on)            { m_OpenOnFieldClick = on ? 1 : 0; }

    CJListBox*          m_pField;               // child; the one row showing the selection
    CJPopUpListBox*     m_pPopUp;               // child of the root window while open, else null
    CJWindow*           m_pButton;              // child; the drop button
    uint32_t            m_Width;                // pixels the field and the button share
    uint32_t            m_OpenOnFieldClick;     // a press anywhere on the field opens the list
    uint32_t            m_ReturnNotifies;       // Return on the closed box sends code 0
    uint32_t            m_ItemAtOpening;        // the field's item when the list opened (-1: none)
};

// A combo box opened by a press anywhere on its field, which shows no text caret.
class CJPopUpMenu : public CJComboBox
{
public:
                        CJPopUpMenu(CJWindow* parent, CVirtualArray* items, uint32_t widthUnits,
                                    CListFilter* filter);
                        CJPopUpMenu(CJWindow* parent, CVirtualTree* tree, uint32_t widthUnits,
                                    CListFilter* filter);
                        ~CJPopUpMenu() override;
};
