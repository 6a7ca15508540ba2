// The level-set editor: the set's boards as a table, and the commands that rearrange them.
#include "BoardSetEditor.h"

#include "BoardLayout.h"
#include "BoardSet.h"
#include "CommandTemplates.h"
#include "GameShutdown.h"
#include "JButton.h"
#include "JHeader.h"
#include "JListBox.h"
#include "KeyboardState.h"
#include "LevelEditor.h"
#include "LocalizedString.h"
#include "ObjectClipboard.h"
#include "ObjectEditor.h"
#include "ObjectNaming.h"
#include "Playfield.h"
#include "Tile.h"

#include <stdio.h>

namespace {

// The key codes that HandleKeyDown tests together with Shift: 6 moves the selected board up, 10
// moves it down.
const int kKeyUp = 6;
const int kKeyDown = 10;
// OnEdit ignores rows from this number up, so row 999 is the last one it opens.
const int32_t kEditableRowLimit = 1000;

CLocalizedString s_LevelsTitle("Levels");
CLocalizedString s_EditText("Edit");
CLocalizedString s_CopyText("Copy");
CLocalizedString s_CopyAllText("Copy All");
CLocalizedString s_PasteText("Paste");
CLocalizedString s_NumberTitle("#", "Number sign used for level number or board number");
CLocalizedString s_NameTitle("Name");
CLocalizedString s_CommentTitle("Comment");
CLocalizedString s_DoubleTitle("Double");
CLocalizedString s_UndoTitle("Undo");
CLocalizedString s_MinutesTitle("Minutes");
CLocalizedString s_TilesTitle("Tiles");
CLocalizedString s_SecondsPerTileTitle("Sec/Tile");
CLocalizedString s_TestedTitle("Tested");
// "%s[UpArrow]" is a token for WithArrows, not a printf field: these two texts are never used as a
// format. A token spelled differently would stay on the button as plain text.
CLocalizedString s_MoveUpText("%s[UpArrow] Move Up %s[UpArrow]");
CLocalizedString s_MoveDownText("%s[DownArrow] Move Down %s[DownArrow]");
CLocalizedString s_InsertText("Insert");
CLocalizedString s_DeleteText("Delete");

// The arrows of the move buttons: U+25B2 and U+25BC. Narrow text is one byte per character, so
// they make the button's text wide.
const uint16_t kUpArrow = 0x25B2;
const uint16_t kDownArrow = 0x25BC;

// Replaces every occurrence of the token in a copy, so both ends of a move button's text get their
// arrow.
CJString WithArrows(const CJString& text, const char* token, uint16_t arrow)
{
    CJString out(text);
    out.ReplaceAll(token, CJString(arrow, 1));
    return out;
}

struct SColumn
{
    const CLocalizedString* m_pTitle;
    int                     m_Width;
    int                     m_Alignment;    // 0 left, 2 right
};

// Matched by position with the tab-separated fields that MakeRowText writes: a column added,
// removed or moved here needs the same change there. The widths add up to 640.
const SColumn kColumns[] = {
    { &s_NumberTitle, 30, 2 },          { &s_NameTitle, 190, 0 },     { &s_CommentTitle, 100, 0 },
    { &s_DoubleTitle, 60, 0 },          { &s_UndoTitle, 60, 0 },      { &s_MinutesTitle, 50, 2 },
    { &s_TilesTitle, 50, 2 },           { &s_SecondsPerTileTitle, 50, 2 }, { &s_TestedTitle, 50, 0 },
};

CBrinewickPlayfield* Playfield()
{
    return GetCurrentPlayfield();
}

// Row index of the board in play. Without a playfield the answer is 0, the same as for the first
// board.
uint32_t Level()
{
    CBrinewickPlayfield* playfield = Playfield();
    return playfield ? playfield->GetLevel() : 0;
}

void SetLevel(uint32_t level)
{
    if (CBrinewickPlayfield* playfield = Playfield())
        playfield->SetLevel(level);
}

bool IsShiftHeld()
{
    CKeyboardState* keyboard = GetKeyboardState();
    return keyboard->IsModifierDown(kScanLeftShift) || keyboard->IsModifierDown(kScanRightShift);
}

} // namespace

// Builds one table row, its fields in the order of kColumns. The first board, with 40 tiles left,
// 2 minutes, an undo piece and no double completion, gives "1", name, comment, "", "Undo", "2",
// "40", "3.0" and then "yes" or "NO". An index without a board gives just its number.
CJString CBoardSetEditorWindow::MakeRowText(CBoardSet* set, uint32_t index)
{
    CBoardLayout* board = set->GetBoard(index);
    CJString row;
    if (!board) {
        row.Format("%u", index + 1);
        return row;
    }
    const uint32_t tiles = board->CountIncompleteTiles();
    const float minutes = board->GetTimeToPlay();
    // A board with no tile left to complete has no pace to show.
    char pace[32] = "-";
    // Seconds per tile: 1.5 minutes for 36 tiles is 90 / 36, shown as "2.5". The test also keeps
    // the division away from zero.
    if (tiles)
        snprintf(pace, sizeof(pace), "%.1f", double(minutes) * 60.0 / double(tiles));
    char text[64];
    // "%g" drops trailing zeros: 2 minutes show as "2", two and a half as "2.5".
    snprintf(text, sizeof(text), "%g", double(minutes));
    // The name and the comment are typed texts, 16-bit when they hold a letter beyond 8 bits:
    // appended as strings, never through "%s".
    row.Format("%u\t", index + 1);
    row += set->GetBoardName(index);
    row += "\t";
    row += board->GetComment();
    row.AppendFormat("\t%s\t%s\t%s\t%u\t%s\t%s", board->RequiresDoubleCompletion() ? "Double" : "",
                     board->HasUndoPiece() ? "Undo" : "", text, tiles, pace, board->IsCompleted() ? "yes" : "NO");
    return row;
}

CBoardSetEditorWindow::CBoardSetEditorWindow(CJWindow* parent)
    : CJFrameWindow(parent, s_LevelsTitle.GetString()), m_pHeader(nullptr), m_pList(nullptr), m_pButtons(),
      m_Editable(false)
{
    CBoardSet* set = GetCurrentBoardSet();
    // Decided once, when the window opens. Moving, inserting, deleting and pasting do nothing when
    // it is false; Edit and the two copy commands work regardless.
    m_Editable = set && CanSaveObject(set);
    AddCloseButton();

    m_pHeader = new (__FILE__, __LINE__) CJHeader(this);
    // The columns' shares of the width are taken from the header's width as they are added.
    m_pHeader->SetWidth(650);
    for (const SColumn& column : kColumns)
        m_pHeader->AddColumn(column.m_pTitle->GetString(), column.m_Width, nullptr, column.m_Alignment, 1, 0);
    m_pHeader->LayoutColumns();
    AddChild(m_pHeader, ePlaceClientTopLeft);

    // Not sortable: the rows keep the set's order whatever column title is clicked.
    m_pList = new (__FILE__, __LINE__) CJListBox(this, &m_Rows, nullptr, 999999, 0);
    m_pList->SetHeader(m_pHeader);
    m_pList->SetRectXYWH(0, 0, 650, 360);
    AddChild(m_pList, ePlaceBelow, m_pHeader, 0, 1);

    // This array and the commands below are parallel: entry i of both belongs to button i. Their
    // order must also agree with kMoveUpButton and kMoveDownButton, which index the same buttons.
    const CJString texts[kButtonCount] = {
        s_EditText.GetString(),
        WithArrows(s_MoveUpText.GetString(), "%s[UpArrow]", kUpArrow),
        WithArrows(s_MoveDownText.GetString(), "%s[DownArrow]", kDownArrow),
        s_InsertText.GetString(), s_DeleteText.GetString(), s_CopyText.GetString(),
        s_CopyAllText.GetString(), s_PasteText.GetString(),
    };
    void (CBoardSetEditorWindow::*commands[kButtonCount])() = {
        &CBoardSetEditorWindow::OnEdit,   &CBoardSetEditorWindow::OnMoveUp, &CBoardSetEditorWindow::OnMoveDown,
        &CBoardSetEditorWindow::OnInsert, &CBoardSetEditorWindow::OnDelete, &CBoardSetEditorWindow::OnCopy,
        &CBoardSetEditorWindow::OnCopyAll, &CBoardSetEditorWindow::OnPaste,
    };
    // The first pass creates the buttons and finds the widest, because the text widths depend on
    // the language; the second gives that width to all of them and stacks them beside the list.
    int widest = 0;
    for (uint32_t i = 0; i < kButtonCount; ++i) {
        m_pButtons[i] = new (__FILE__, __LINE__) CJButton(this, texts[i]);
        m_pButtons[i]->SetCommand(new (__FILE__, __LINE__) CObjectFunctionCommand<CBoardSetEditorWindow>(this, commands[i]));
        m_pButtons[i]->SetTextAlignment(0);
        if (m_pButtons[i]->GetWidth() > widest)
            widest = m_pButtons[i]->GetWidth();
    }
    m_pButtons[kMoveUpButton]->SetShortcutKeyShown('U');
    m_pButtons[kMoveDownButton]->SetShortcutKeyShown('d');
    for (uint32_t i = 0; i < kButtonCount; ++i) {
        m_pButtons[i]->SetRectXYWH(0, 0, widest, m_pButtons[i]->GetHeight());
        if (i == 0)
            AddChild(m_pButtons[i], ePlaceRightOf, m_pList);
        else
            AddChild(m_pButtons[i], ePlaceBelowPrevious);
    }

    // The rows must be in the list before the board in play can be selected in it.
    FillRows();
    if (set && Level() < set->GetBoardCount())
        m_pList->SelectItem(int32_t(Level()), 1);
    LoadWindowSettings(s_LevelsTitle.GetText(), 0);
    m_pHeader->LoadColumnWidths();
}

// Closing the window is what saves the set; until then the commands change it in memory only. The
// conditions run from left to right, so SaveObject isn't reached during game shutdown or without a
// set.
CBoardSetEditorWindow::~CBoardSetEditorWindow()
{
    m_pHeader->SaveColumnWidths();
    CBoardSet* set = GetCurrentBoardSet();
    if (IsGameShuttingDown() || !set || SaveObject(set))
        return;
    // The set stays in memory as edited; the user learns that its file does not hold it.
    CJString path;
    if (!AskObjectNameHooks(set, &path))
        path = "<unnamed>";
    CJString text;
    text.Format("Could not save \"%s\".", path.GetText());
    CJWindow* root = GetRootWindow();
    // The message box needs a parent that outlives this window, which is already being destroyed
    // here.
    if (root && root != this)
        CJWindow::ShowMessageBox(root, CJString("Error"), text);
}

int32_t CBoardSetEditorWindow::GetSelection()
{
    return m_pList->GetSelectedItem();
}

// Rows out of range are ignored, so callers may pass on a selection of -1 unchecked. The sign is
// tested before the cast, which would turn -1 into a huge number.
void CBoardSetEditorWindow::Select(int32_t row)
{
    if (row >= 0 && uint32_t(row) < m_Rows.GetCount())
        m_pList->SelectItem(row, 1);
}

// Rebuilds all rows from the set, and leaves the list empty without one. Both scroll values are
// read before the rows go and put back after the new ones are set, so the view doesn't jump after
// each command.
void CBoardSetEditorWindow::FillRows()
{
    const int target = m_pList->GetScrollTarget();
    const int shown = m_pList->GetScrollOffset();
    m_Rows.RemoveAll();
    if (CBoardSet* set = GetCurrentBoardSet())
        for (uint32_t i = 0; i < set->GetBoardCount(); ++i)
            m_Rows.Add(MakeRowText(set, i), i);
    m_pList->SetItemsFromArray(&m_Rows, nullptr);
    m_pList->SetScrollOffset(shown);
    m_pList->SetScrollTarget(target);
}

// Exchanges two boards and keeps the same board in play: with row 3 in play, swapping 3 and 2 sets
// the level to 2. The level is read once, so the second test can't undo the first.
void CBoardSetEditorWindow::SwapBoards(uint32_t a, uint32_t b)
{
    CBoardSet* set = GetCurrentBoardSet();
    if (!set)
        return;
    set->SwapBoards(a, b);
    const uint32_t level = Level();
    if (level == a)
        SetLevel(b);
    else if (level == b)
        SetLevel(a);
    FillRows();
    m_pList->SetFocus(true);
}

int CBoardSetEditorWindow::HandleKeyDown(int key)
{
    if ((key == kKeyUp || key == kKeyDown) && IsShiftHeld()) {
        if (key == kKeyUp)
            OnMoveUp();
        else
            OnMoveDown();
        // The key counts as handled even when the board could not move, as on the first row, so
        // the base class doesn't act on it too.
        return 1;
    }
    return CJFrameWindow::HandleKeyDown(key);
}

void CBoardSetEditorWindow::OnChildNotify(CJWindow* sender, int code)
{
    // Code 0 from the list does the same as the Edit button.
    if (sender == m_pList && code == 0) {
        OnEdit();
        return;
    }
    CJFrameWindow::OnChildNotify(sender, code);
}

void CBoardSetEditorWindow::OnEdit()
{
    // The selection lives in the list, which goes away with the window, so it is read before
    // closing. The destructor saves the set, so that happens before another board opens. Choosing
    // the board already in play just closes the window.
    const int32_t selection = GetSelection();
    if (selection < 0 || selection >= kEditableRowLimit)
        return;
    const uint32_t level = Level();
    // Closing deletes this window: nothing of it is touched afterwards.
    OnCloseRequest();
    if (uint32_t(selection) != level)
        OpenLevelEditorAtBoard(uint32_t(selection));
}

// The first row has nothing above it. The selection follows the moved board, so repeating the
// command carries it further.
void CBoardSetEditorWindow::OnMoveUp()
{
    const int32_t selection = GetSelection();
    if (!m_Editable || selection <= 0)
        return;
    SwapBoards(uint32_t(selection), uint32_t(selection - 1));
    Select(selection - 1);
}

void CBoardSetEditorWindow::OnMoveDown()
{
    const int32_t selection = GetSelection();
    // With 5 rows, row 4 stops here because 4 + 1 reaches the count. The negative case is tested
    // first, so the cast is sound.
    if (!m_Editable || selection < 0 || uint32_t(selection) + 1 >= m_Rows.GetCount())
        return;
    SwapBoards(uint32_t(selection), uint32_t(selection + 1));
    Select(selection + 1);
}

// Takes over the board: it either ends up in the set or is deleted here, so the caller must not
// use it afterwards. The set kept it only if this very pointer is found at the index. Null is
// allowed and is what OnInsert passes.
void CBoardSetEditorWindow::InsertAt(uint32_t index, CBoardLayout* board)
{
    CBoardSet* set = GetCurrentBoardSet();
    if (!set) {
        delete board;
        return;
    }
    set->InsertBoard(index, board);
    // Sets that name board files do not take the board itself.
    if (board && (index >= set->GetBoardCount() || set->GetBoard(index) != board))
        delete board;
}

void CBoardSetEditorWindow::OnInsert()
{
    CBoardSet* set = GetCurrentBoardSet();
    if (!m_Editable || !set)
        return;
    const int32_t selection = GetSelection();
    // The new board goes in front of the selected row, or at the end when nothing is selected.
    const uint32_t index = selection >= 0 ? uint32_t(selection) : m_Rows.GetCount();
    // The level moves only if the count really grew, since the set may add nothing. With level 2,
    // an insertion at row 2 makes it 3; one at row 3 leaves it alone.
    const uint32_t before = set->GetBoardCount();
    InsertAt(index, nullptr);
    // Inserting at the row of the board in play moves that board down too: it stays in play.
    if (set->GetBoardCount() > before && index <= Level())
        SetLevel(Level() + 1);
    FillRows();
    Select(selection);
}

// Refuses to delete the board in play or the only board left, so the level always has a board to
// refer to.
void CBoardSetEditorWindow::OnDelete()
{
    CBoardSet* set = GetCurrentBoardSet();
    const int32_t selection = GetSelection();
    if (!m_Editable || !set || selection < 0 || uint32_t(selection) >= set->GetBoardCount() ||
        set->GetBoardCount() < 2 || uint32_t(selection) == Level())
        return;
    // A board the set destroys must not stay open or in the editor's history (its tiles are
    // forgotten as the board's own objects are destructed).
    if (set->GetBoardOwner(uint32_t(selection)) == set)
        ForgetRecentObject(set->GetBoard(uint32_t(selection)));
    set->RemoveBoard(uint32_t(selection));
    // Deleting a row above the board in play moves that board up one: level 4 becomes 3 when row 1
    // goes.
    if (uint32_t(selection) < Level())
        SetLevel(Level() - 1);
    FillRows();
    // The selection stays on the same row number, now the following board. After the last of 5
    // rows is deleted, row 4 no longer exists and row 3 is selected.
    Select(selection < int32_t(m_Rows.GetCount()) ? selection : selection - 1);
}

void CBoardSetEditorWindow::OnCopy()
{
    CBoardSet* set = GetCurrentBoardSet();
    const int32_t selection = GetSelection();
    if (!set || selection < 0 || uint32_t(selection) >= set->GetBoardCount())
        return;
    if (CBoardLayout* board = set->GetBoard(uint32_t(selection)))
        GetObjectClipboard().Copy(board);
}

// Copies the set as one object, which OnPaste recognises by its class and inserts board by board.
void CBoardSetEditorWindow::OnCopyAll()
{
    if (CBoardSet* set = GetCurrentBoardSet())
        GetObjectClipboard().Copy(set);
}

// Accepts a single board or a whole set from the clipboard, placed as in OnInsert.
void CBoardSetEditorWindow::OnPaste()
{
    CBoardSet* set = GetCurrentBoardSet();
    if (!m_Editable || !set)
        return;
    const int32_t selection = GetSelection();
    const uint32_t index = selection >= 0 ? uint32_t(selection) : m_Rows.GetCount();
    CObjectClipboard& clipboard = GetObjectClipboard();
    const uint32_t before = set->GetBoardCount();
    if (clipboard.CanPaste(CBoardLayout::SGetClassInfo())) {
        InsertAt(index, static_cast<CBoardLayout*>(clipboard.Paste()));
    } else if (clipboard.CanPaste(CBoardSet::SGetClassInfo())) {
        CBoardSet* pasted = static_cast<CBoardSet*>(clipboard.Paste());
        // Each board is cloned because the pasted set is a temporary deleted below. Adding i to
        // the index keeps their order: three boards pasted at row 3 land on rows 3, 4 and 5.
        for (uint32_t i = 0; pasted && i < pasted->GetBoardCount(); ++i) {
            CBoardLayout* board = pasted->GetBoard(i);
            InsertAt(index + i, board ? static_cast<CBoardLayout*>(board->Clone(__FILE__, __LINE__)) : nullptr);
        }
        delete pasted;
    }
    // Counts what the set actually took, not what was offered. With level 2, three boards added at
    // row 1 make the level 5, still the same board.
    const uint32_t inserted = set->GetBoardCount() - before;
    if (inserted && index <= Level())
        SetLevel(Level() + inserted);
    FillRows();
    Select(selection);
}
