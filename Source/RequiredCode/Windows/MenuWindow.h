// Menu windows: frame windows that cannot be dragged, answer the keyboard like a menu (arrows move
// the focus, Enter presses the focused or the default button, Escape the cancel button) and can
// replace themselves by another menu or open a sub-menu that brings them back when it closes.
#pragma once

#include "JFrameWindow.h"

class CMenuWindow : public CJFrameWindow
{
public:
    explicit            CMenuWindow(CJWindow* parent);
                        CMenuWindow(CJWindow* parent, const char* title);
                        CMenuWindow(CJWindow* parent, const CJString& title);
    // A held back menu returns to this menu's parent at its saved rectangle; without a parent
    // it is deleted with its chain.
                        ~CMenuWindow() override;

    int                 HandleKeyDown(int key) override;
    void                DiscardPreviousMenus() override;
    int                 IsMenuWindow() override                 { return 1; }

    // Opening the next menu in this menu's parent, in front and focused; centred or at the
    // rectangle the caller gave it. A menu outside the tree has nowhere to open it: the next menu
    // is then deleted and nothing else changes.
    // This menu closes at its next update; the menus behind it are deleted.
    void                ReplaceWith(CMenuWindow* next, bool centred);
    // This menu closes at its next update; the menus behind it now lead back from the next one.
    void                ReplaceWithoutBack(CMenuWindow* next, bool centred);
    // This menu closes at once (nothing may touch it afterwards); the menus behind it are deleted.
    void                CloseAndOpen(CMenuWindow* next, bool centred);
    // This menu closes at once; the menus behind it lead back from the next one.
    void                CloseAndOpenWithoutBack(CMenuWindow* next, bool centred);
    // This menu leaves the tree, hidden, and comes back when the next one closes.
    void                OpenSubMenu(CMenuWindow* next, bool centred);

    // Deletes the held back menu (and its chain) and holds the given one, hidden, remembering
    // its rectangle.
    void                SetBackMenu(CMenuWindow* menu);
    CMenuWindow*        GetBackMenu() const                     { return m_pBackMenu; }
    const CRect&        GetSavedBackRect() const                { return m_SavedBackRect; }
    // Discards the chain of previous menus, then closes this one.
    void                CloseDiscardingPreviousMenus();

    void                SetDefaultButton(CJWindow* button)      { m_pDefaultButton = button; }
    void                SetCancelButton(CJWindow* button)       { m_pCancelButton = button; }
    CJWindow*           GetDefaultButton() const                { return m_pDefaultButton; }
    CJWindow*           GetCancelButton() const                 { return m_pCancelButton; }

protected:
    void                InitMenuFields();
    // Adds the next menu in front of the parent; false (the menu deleted) without a parent.
    static bool         OpenNextIn(CJWindow* parent, CMenuWindow* next, bool centred);
    // Opens next in this menu's place; this menu's back menu becomes next's (passBack) or is
    // closed. False when nothing opened (no next, or no parent to open it in).
    bool                OpenInPlace(CMenuWindow* next, bool centred, bool passBack);

    CMenuWindow*        m_pBackMenu;
    CJWindow*           m_pDefaultButton;
    CJWindow*           m_pCancelButton;
    CRect               m_SavedBackRect;
};

// A menu window without caption or skin drawing: only its children.
class CBlankMenuWindow : public CMenuWindow
{
public:
    explicit            CBlankMenuWindow(CJWindow* parent) : CMenuWindow(parent) {}
                        CBlankMenuWindow(CJWindow* parent, const CJString& title) : CMenuWindow(parent, title) {}
    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 GetClientOffsetY() override             { return 0; }
};

// A hidden window that keeps the game's key polling quiet while another window holds the focus:
// the keyboard ignores input whenever this window does not have the focus, and stops ignoring it
// when the window goes.
class CInputCaptureWindow : public CJFrameWindow
{
public:
    explicit            CInputCaptureWindow(CJWindow* parent);
                        ~CInputCaptureWindow() override;
    void                SetFocus(bool focus) override;
    virtual void        CaptureHook();
};
