// The items of the toolkit's menus: each runs a command or opens a sub-menu; text items with a
// shortcut letter, image items with a 32 x 32 icon, and the separators between groups.
#pragma once

#include "JWindow.h"

class CCommand;
class CJMenu;

class CJMenuItem : public CJWindow
{
public:
                        CJMenuItem(CJWindow* parent, CCommand* command);    // the command is owned
                        ~CJMenuItem() override;     // deletes the command and the closed sub-menu

    // ---- overridden window operations ---------------------------------------------------------
    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 HandleMouseUp(int button, const CPoint& point) override;
    int                 HandleMouseMove(const CPoint& point, const CPoint& delta, CSequence*& cursor) override;
    int                 HandleShortcutKey(int key) override;
    int                 OnShortcutActivate() override;
    void                UpdateCommandStates() override;

    // ---- the item's own virtual operations, in their fixed order ------------------------------
    // Asks the parent menu to close the chain of open menus; 0 without a parent menu. The item
    // may be deleted by the call.
    virtual int         CloseMenus();
    virtual int         IsSeparator();

    // Opens the closed sub-menu; otherwise chooses the item: the menu's OnItemChosen, the command
    // when its enable check allows, then the chain closes. The item may be deleted by the call:
    // nothing of it may be touched afterwards.
    void                Activate();
    // Both delete a closed sub-menu already held and take the new one (owned).
    void                SetSubMenu(CJMenu* menu, int arrow);
    void                SetSubMenuOnly(CJMenu* menu);

    CCommand*           GetCommand() const                      { return m_pCommand; }
    CJMenu*             GetSubMenu() const                      { return m_pSubMenu; }
    CJMenu*             GetOpenSubMenu() const                  { return m_pOpenSubMenu; }
    bool                IsHighlighted() const                   { return m_Highlighted != 0; }
    bool                IsSelectable() const                    { return IsTabStop(); }
    // Called by the sub-menu closing back into this item: it becomes the closed sub-menu again.
    void                TakeBackSubMenu(CJMenu* menu);
    // Called by an open sub-menu that is deleted while this item still points at it.
    void                ForgetOpenSubMenu(CJMenu* menu);

protected:
    void                DrawHighlight(CFrameInterface* frame);  // when focused and highlighted
    void                DrawArrow(CFrameInterface* frame);      // when the arrow flag is set

    int                 m_Highlighted;      // the mouse is over the item
    CJMenu*             m_pOpenSubMenu;     // shown, in the window tree, not owned; null when none
    CCommand*           m_pCommand;         // owned; null when the item only opens a sub-menu
    CJMenu*             m_pSubMenu;         // closed, outside the tree, owned; null when none
    int                 m_Arrow;            // draw the sub-menu arrow at the right edge
};

// The groove between groups of items: 1 x 4, disabled, never selectable.
class CSeparatorMenuItem : public CJMenuItem
{
public:
                        CSeparatorMenuItem();
    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 IsSeparator() override                  { return 1; }
};

class CJTextMenuItem : public CJMenuItem
{
public:
    // A non-zero key becomes the shortcut, its name added to the text when its letter is not in it.
                        CJTextMenuItem(CJWindow* parent, const char* text, CCommand* command, int key);
    void                Draw(COffsetClippedProxyFrame* frame) override;
    // Sizes the item to its text plus the text spacing on each side.
    void                SetText(const CJString& text) override;
};

class CJImageMenuItem : public CJMenuItem
{
public:
                        CJImageMenuItem(CJWindow* parent, CFrameInterface* icon, const char* text,
                                        CCommand* command);
    void                Draw(COffsetClippedProxyFrame* frame) override;
    // Sizes the item to a 32 x 32 icon cell (none without an icon) beside its text.
    void                SetText(const CJString& text) override;

private:
    CFrameInterface*    m_pIcon;            // not owned; null for none
};
