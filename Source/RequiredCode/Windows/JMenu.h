// The toolkit's own menus drawn inside the screen: pull-down menus, whose items form a column and
// which are modal while open, and the menu bar, whose items form a row and which never closes.
#pragma once

#include "JSolidWindow.h"

class CJMenuItem;

class CJMenu : public CJSolidWindow
{
public:
    // The parent only supplies theme and font: the menu enters the tree when it is opened.
    explicit            CJMenu(CJWindow* parent);
                        ~CJMenu() override;         // an owner item still pointing here forgets it

    // ---- overridden window operations ---------------------------------------------------------
    void                Draw(COffsetClippedProxyFrame* frame) override;
    // Back into the owner item (removed from the tree, kept); without owner the menu is deleted.
    int                 OnCloseRequest() override;
    int                 HandleKeyDown(int key) override;
    void                SetFocus(bool focus) override;  // refreshes the items' enabled states first

    // ---- the menu's own virtual operations, in their fixed order ------------------------------
    // Shows an item's sub-menu beside this menu, in front of this menu's parent.
    virtual void        OpenSubMenu(CJMenuItem* item, CJMenu* subMenu);
    virtual void        AddItem(CJMenuItem* item) = 0;
    // Closes this menu and those above it until one refuses; the menu may be deleted by the call.
    virtual int         CloseMenuChain();
    virtual void        OnItemChosen();                 // before a chosen item's command runs

    void                AddSeparator();                 // never leading, never doubled
    void                ActivateFrontItem();
    CJMenuItem*         GetOwnerItem() const            { return m_pOwnerItem; }
    void                SetOwnerItem(CJMenuItem* item)  { m_pOwnerItem = item; }

protected:
    CJMenuItem*         m_pOwnerItem;       // the item whose sub-menu this is while open; null for a top menu
};

class CJPullDownMenu : public CJMenu
{
public:
    explicit            CJPullDownMenu(CJWindow* parent);   // modal
    int                 HandleMouseDown(int button, const CPoint& point) override;  // swallows every press
    int                 HandleKeyDown(int key) override;
    void                AddItem(CJMenuItem* item) override; // a column of equal widths
    void                OnItemChosen() override;            // hides the menu
};

class CJMenuBar : public CJMenu
{
public:
    explicit            CJMenuBar(CJWindow* parent);
    int                 OnCloseRequest() override           { return 0; }
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 HandleKeyDown(int key) override;
    void                OpenSubMenu(CJMenuItem* item, CJMenu* subMenu) override;   // below the item
    void                AddItem(CJMenuItem* item) override; // a row
};
