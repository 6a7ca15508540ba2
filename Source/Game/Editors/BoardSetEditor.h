// The table of the boards of the level set being edited: one row per board with its number, name,
// comment, options, time, tiles to complete, seconds per tile and whether it was completed in its
// present form. It reorders, inserts, deletes, copies and pastes boards and moves the level editor
// to a chosen board; the set is changed in memory and written when the window closes.
#pragma once

#include "DynamicList.h"
#include "JFrameWindow.h"

#include <stdint.h>

class CBoardLayout;
class CBoardSet;
class CJButton;
class CJHeader;
class CJListBox;

class CBoardSetEditorWindow : public CJFrameWindow
{
public:
    // For the current player's selected set.
    explicit            CBoardSetEditorWindow(CJWindow* parent);
    // Keeps the column widths; saves the set unless the program is shutting down.
                        ~CBoardSetEditorWindow() override;

    // Shift+Up and Shift+Down move the selected board; other keys go to the frame window.
    int                 HandleKeyDown(int key) override;
    void                OnChildNotify(CJWindow* sender, int code) override;

    // Every row text again, in the set's order; the list keeps its scroll position.
    void                FillRows();
    // Swaps two boards; the board in play stays in play.
    void                SwapBoards(uint32_t a, uint32_t b);

    void                OnEdit();
    void                OnMoveUp();
    void                OnMoveDown();
    void                OnInsert();
    void                OnDelete();
    void                OnCopy();
    void                OnCopyAll();
    void                OnPaste();

    // The row text of board i of the set (tab-separated cells).
    static CJString     MakeRowText(CBoardSet* set, uint32_t index);

    CJHeader*           GetHeader() const                       { return m_pHeader; }
    CJListBox*          GetList() const                         { return m_pList; }
    CJButton*           GetButton(uint32_t index) const         { return index < kButtonCount ? m_pButtons[index] : nullptr; }
    CTypedDynamicList<unsigned int>& GetRows()                  { return m_Rows; }
    bool                IsEditable() const                      { return m_Editable; }

    // The buttons in their order down the window.
    enum EButton
    {
        kEditButton, kMoveUpButton, kMoveDownButton, kInsertButton, kDeleteButton, kCopyButton,
        kCopyAllButton, kPasteButton, kButtonCount
    };

private:
    int32_t             GetSelection();
    void                Select(int32_t row);
    // Inserts the board (owned by the set from now on) at the index; a board that is not inserted
    // is deleted.
    void                InsertAt(uint32_t index, CBoardLayout* board);

    CTypedDynamicList<unsigned int> m_Rows;     // row texts with the board index as value
    CJHeader*           m_pHeader;
    CJListBox*          m_pList;
    CJButton*           m_pButtons[kButtonCount];
    bool                m_Editable;             // the set may be saved
};
