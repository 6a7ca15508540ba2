// The menus that manage the player profiles: the list in which a profile is chosen, renamed,
// deleted or a new one started, and the small menu that asks for a name.
#pragma once

#include "DynamicList.h"
#include "MenuWindow.h"

#include <stdint.h>

class CCommand;
class CJButton;
class CJEdit;
class CJListBox;
class CJStatic;

// "Select Player": row 0 starts a new profile wherever the list shows it; the other rows are the
// profiles. Escape does nothing: the menu is left by choosing or creating a profile.
class CPlayerSelectAndEditMenu : public CMenuWindow
{
public:
    explicit            CPlayerSelectAndEditMenu(CJWindow* parent);
                        ~CPlayerSelectAndEditMenu() override;

    // The list: code 0 (a row activated) selects, code 1 on the new-player row opens the name
    // menu at once. Everything else goes to the frame window.
    void                OnChildNotify(CJWindow* sender, int code) override;
    // The selected profile becomes current and the menu closes; the new-player row opens the
    // name menu instead.
    virtual void        OnSelect();

    // The rows again from the statistics; the current profile's row is selected.
    void                FillPlayerList();
    void                OpenNewPlayerMenu();
    void                OnRename();
    // Asks before deleting; the last profile is never deleted.
    void                OnDelete();
    void                DeleteSelectedPlayer();

    CJListBox*          GetList() const                         { return m_pList; }
    CTypedDynamicList<unsigned int>& GetRows()                  { return m_Rows; }
    CJButton*           GetSelectButton() const                 { return m_pSelectButton; }
    CJButton*           GetRenameButton() const                 { return m_pRenameButton; }
    CJButton*           GetDeleteButton() const                 { return m_pDeleteButton; }

private:
    // The record of the selected row: 0 the new-player row, above 0 a profile; -1 for none.
    int32_t             GetSelectedRecord();
    // The profile index of the selected row; -1 unless a profile row is selected.
    int32_t             GetSelectedPlayer();
    void                MakeCurrentAndClose(uint32_t record);
    // A name menu in front of this menu's parent, modal and centred.
    void                OpenNameMenu(int32_t playerIndex, CCommand* command);

    CJListBox*          m_pList;
    CTypedDynamicList<unsigned int> m_Rows;     // text and value: the profile count, then indexes
    CJButton*           m_pSelectButton;
    CJButton*           m_pRenameButton;
    CJButton*           m_pDeleteButton;
};

// "New Player" (player index -1) or "Rename Player": a name of at most 16 characters.
class CNewPlayerMenu : public CMenuWindow
{
public:
    // The command runs after a successful Ok and belongs to the menu; it may be null.
                        CNewPlayerMenu(CJWindow* parent, CCommand* command, int32_t playerIndex, bool withCancel);
    // Deletes a command that did not run and has the whole screen drawn again.
                        ~CNewPlayerMenu() override;

    // Refuses an empty name and one already used (ignoring case, the renamed profile's own name
    // included); otherwise creates or renames the profile, closes and runs the command.
    void                OnOk();
    void                OnCancel();

    CJEdit*             GetEdit() const                         { return m_pEdit; }
    CJButton*           GetOkButton() const                     { return m_pOkButton; }
    CJButton*           GetCancelButton() const                 { return m_pCancelButton; }
    int32_t             GetPlayerIndex() const                  { return m_PlayerIndex; }

    static const int    kMaximumNameLength = 16;

private:
    int32_t             m_PlayerIndex;
    CJEdit*             m_pEdit;
    CJButton*           m_pOkButton;
    CJButton*           m_pCancelButton;    // null when the menu was opened without one
    CCommand*           m_pCommand;         // owned; null when none
};

// Has the game draw the whole screen again, unless the program is ending.
void                    InvalidateGameScreenFromMenu();
