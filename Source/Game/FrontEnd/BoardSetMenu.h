// "Select Level Set": the level sets the current player may play, with their number of levels and
// the player's progress; choosing one leads to the level menu (or to a command the opener gave),
// per-user sets can be deleted, and in editor mode new user-made sets are created.
#pragma once

#include "DynamicList.h"
#include "JFrameWindow.h"
#include "JString.h"
#include "MenuWindow.h"

#include <stdint.h>

class CCommand;
class CJButton;
class CJEdit;
class CJHeader;
class CJListBox;
class CJStatic;
class CVirtualTree;

// What the menu shows and sorts by of one level set.
struct CBoardSetSummary
{
    CJString            m_DisplayName;
    int32_t             m_SortRank = 0;
    uint32_t            m_BoardCount = 0;
    int32_t             m_SetRequiredToUnlock = -1;     // index into the level-set list; -1 none
};

// The summary of set i of the level-set list from the level-set summary cache (the set is loaded
// only when the cache has not met it yet). False, with an empty summary, for an index past the
// list, a set set aside as damaged, or a set met for the first time that does not load.
bool                    GetBoardSetSummary(uint32_t index, CBoardSetSummary& summary);

// A row of the menu's list as it is drawn with its text starting at x: a name wider than the Name
// column is shortened to end in "..." inside the column, rather than cut through a letter at its
// edge; the other fields stay. The row itself keeps the whole name, which hovering shows and by
// which the list sorts and finds rows as the player types.
CJString                FitBoardSetRowToNameColumn(CJListBox* list, const CJString& row, int x);

class CSelectBoardSetMenu : public CMenuWindow
{
public:
    // Editor mode lists only the sets that can be edited and offers "New".
                        CSelectBoardSetMenu(CJWindow* parent, bool editorMode);
                        ~CSelectBoardSetMenu() override;

    // A double click or Return on a row selects it; everything else goes to the frame window.
    void                OnChildNotify(CJWindow* sender, int code) override;

    // Run instead of opening the level menu once a set is chosen; owned. The previous one goes.
    void                SetSelectedCommand(CCommand* command);
    // The rows again: every listable set with its value its index in the level-set list.
    void                FillList();
    // FillList, then the row of the player's selected set, selected and in view.
    void                RefreshList();
    // The list box's order when a column sorts: sort rank first, always ascending; then the
    // column's text without regard to case, or its number.
    static int          CompareBoardSets(uint32_t column, const char* a, const char* b, CVirtualTree* tree,
                                         uint32_t itemA, uint32_t itemB);

    void                OnSelect();
    void                OnNew();
    // Only per-user sets (list names beginning with ".") can be deleted, after a question.
    void                OnDelete();
    void                DeleteSelectedSet();
    void                OnAdditionalLevels();
    void                OnCancel();

    CJHeader*           GetHeader() const                       { return m_pHeader; }
    CJListBox*          GetList() const                         { return m_pList; }
    CTypedDynamicList<unsigned int>& GetRows()                  { return m_Rows; }
    CJButton*           GetSelectButton() const                 { return m_pSelectButton; }
    CJButton*           GetNewButton() const                    { return m_pNewButton; }
    CJButton*           GetDeleteButton() const                 { return m_pDeleteButton; }
    CJButton*           GetAdditionalLevelsButton() const       { return m_pAdditionalLevelsButton; }
    CJButton*           GetCancelButton() const                 { return m_pCancelButton; }
    const CJString&     GetAdditionalLevelsName() const         { return m_AdditionalLevelsName; }
    const CJString&     GetAdditionalLevelsToolTip() const      { return m_AdditionalLevelsToolTip; }
    const CJString&     GetAdditionalLevelsAddress() const      { return m_AdditionalLevelsAddress; }
    bool                IsEditorMode() const                    { return m_EditorMode != 0; }
    // The level-set index of the selected row; -1 for none.
    int32_t             GetSelectedSet();
    // Selects the row of the set silently; false when the set has no row.
    bool                SelectSetRow(int32_t set);

    static const int    kListWidth = 500;
    static const int    kListHeight = 200;

protected:
    // Read from the channel settings at construction.
    CJString            m_AdditionalLevelsName;
    CJString            m_AdditionalLevelsToolTip;
    CJString            m_AdditionalLevelsAddress;

private:
    void                SelectPlayersSetRow();

    CTypedDynamicList<unsigned int> m_Rows;     // row text; value: the level-set index
    CJHeader*           m_pHeader;
    CJListBox*          m_pList;
    CJButton*           m_pSelectButton;
    CJButton*           m_pNewButton;           // null outside editor mode
    CJButton*           m_pDeleteButton;
    CJButton*           m_pAdditionalLevelsButton;
    CJButton*           m_pCancelButton;
    CCommand*           m_pSelectedCommand;     // owned; null: open the level menu
    int32_t             m_EditorMode;
};

// "New Level Set": a name for a new user-made set in the per-user "Levels" folder.
class CNewBoardSetDialog : public CJFrameWindow
{
public:
    // The command runs after a set was created and belongs to the dialog; it may be null.
                        CNewBoardSetDialog(CJWindow* parent, CCommand* command);
                        ~CNewBoardSetDialog() override;

    // Ctrl with c, x or v copies, cuts or pastes; Return saves and Escape closes when the field
    // leaves the key.
    int                 HandleKeyDown(int key) override;
    void                OnChildNotify(CJWindow* sender, int code) override;

    // Checks the name, creates the set, runs the command and closes; a refused name or a failed
    // save shows why and keeps the dialog open. True when the set was created.
    virtual bool        OnSave();
    // A user-made set of ten "Template" boards under the list name (the path without extension),
    // stored, and open at every level to the current player. False, after saying so, when it
    // could not be stored: then neither the list nor the statistics changed.
    virtual bool        CreateBoardSet(const CJString& entryPath);

    CJEdit*             GetNameField() const                    { return m_pNameField; }
    CJButton*           GetSaveButton() const                   { return m_pSaveButton; }
    CJButton*           GetCancelButton() const                 { return m_pCancelButton; }

    // The characters a set's name may not hold.
    static const char   kRefusedCharacters[];
    // The longest name in bytes that still leaves room for the extension in a file name.
    static const uint32_t kMaximumNameBytes = 200;

private:
    void                ShowError(const CJString& text);

    CJStatic*           m_pNameLabel;
    CJEdit*             m_pNameField;
    CJButton*           m_pSaveButton;
    CJButton*           m_pCancelButton;
    CCommand*           m_pCommand;             // owned; null when none
};
