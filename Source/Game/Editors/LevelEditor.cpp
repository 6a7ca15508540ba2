// The level editor window, its tool palette, and the edits it makes to the board in play.
#include "LevelEditor.h"

#include "BoardEffects.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "BoardSetMenu.h"
#include "BoardTransitionOptions.h"
#include "BoardSetEditor.h"
#include "CommandTemplates.h"
#include "Font.h"
#include "FontList.h"
#include "GameBase.h"
#include "GameLinks.h"
#include "GameShutdown.h"
#include "FileNameText.h"
#include "HalUnix.h"
#include "JButton.h"
#include "JMenu.h"
#include "JMenuItem.h"
#include "JWindowClassicTheme.h"
#include "MouseState.h"
#include "ObjectEditor.h"
#include "ObjectNaming.h"
#include "OptionsFile.h"
#include "Playfield.h"
#include "PlayfieldLinks.h"
#include "ScreenWindow.h"
#include "Stats.h"
#include "Tile.h"
#include "Tutorials.h"

#include <stdio.h>
#include <string.h>

namespace {

const int kKeyEscape = 27;
const int kKeyF6 = 28;
const uint32_t kEditingPlayer = 0;
const int kButtonLeft = 0;
const int kButtonRight = 1;
const int kButtonMiddle = 2;
const uint32_t kLockCycle = 3;          // "Locked" runs 0, 1, 2 and back to 0

CJWindow* MakeEditorBoardSetMenu(CJWindow* parent, CCommand* selectedCommand);

EditorBoardSetMenuMaker g_BoardSetMenuMaker = MakeEditorBoardSetMenu;
EditorBrowserOpener     g_BrowserOpeners[eEditorBrowserCount] = {};

CBrinewickPlayfield* Playfield()
{
    return GetCurrentPlayfield();
}

CFont* FindFont(const char* name)
{
    CFontList* fonts = GetFontList();
    const int32_t index = fonts->FindIndex(name, -1);
    return index >= 0 ? fonts->GetItem(uint32_t(index)) : nullptr;
}

CJString GetLevelEditorDocumentationUrl()
{
    CJString address;       // no web page of the editor exists: empty unless the channel names one
    GetChannelSettings()->ReadString("Level Editor Documentation URL", address);
    return address;
}

bool AreBrowsersEnabled()
{
    // The base game answers yes; without a game object nothing withholds them.
    return !g_pGame || g_pGame->IsEditorFeatureEnabled("Browsers");
}

int32_t TutorialIndex(const char* name)
{
    return GetTutorialArray()->FindIndex(name, -1);
}

// The level-set menu's choice in editor mode: the editor moves to the chosen set's first board.
void TellWhenTheSetCannotBeSaved(CJWindow* host);

void OpenChosenSetAtFirstBoard(int)
{
    OpenLevelEditorAtBoard(0);
    TellWhenTheSetCannotBeSaved(GetLevelEditorWindow());
}

CJWindow* MakeEditorBoardSetMenu(CJWindow* parent, CCommand* selectedCommand)
{
    CSelectBoardSetMenu* menu = new (__FILE__, __LINE__) CSelectBoardSetMenu(parent, true);
    menu->SetSelectedCommand(selectedCommand);
    return menu;
}

// The tile under the editing player's selection in the board in play; null without one.
CTile* SelectedTile()
{
    CBrinewickPlayfield* playfield = Playfield();
    if (!playfield || !playfield->GetBoard() || !playfield->HasSelection(kEditingPlayer))
        return nullptr;
    const int32_t column = playfield->GetSelectedColumn(kEditingPlayer);
    const int32_t row = playfield->GetSelectedRow(kEditingPlayer);
    CBoardLayout* board = playfield->GetBoard();
    if (column < 0 || row < 0 || column >= board->GetColumns() || row >= board->GetRows())
        return nullptr;
    return board->GetTile(column, row);
}

// Selects the cell under the playfield point for the editing player; a point off the board
// selects nothing (the playfield's own helper would take the nearest edge cell).
CTile* SelectCellUnder(const CPoint& point)
{
    CBrinewickPlayfield* playfield = Playfield();
    if (!playfield)
        return nullptr;
    CPoint cell;
    if (!playfield->ScreenToCell(point, cell)) {
        playfield->ClearPlayerSwap(kEditingPlayer);
        return nullptr;
    }
    playfield->SelectCellAt(kEditingPlayer, point);
    return SelectedTile();
}

CObject* BoardOwner()
{
    CBrinewickPlayfield* playfield = Playfield();
    return playfield ? playfield->GetBoardOwner() : nullptr;
}

// A set the editor cannot write is said once as the editor takes it, rather than at every step:
// a shipped set (in the read-only data archive) with the ways to edit it, a set of the player's
// own whose file the game may not write with where that file is.
const CBoardSet* g_SetToldAbout = nullptr;     // the set so told while the editor is open

CJString CannotBeSavedText(const char* listName, bool shipped)
{
    const char* name = listName ? strrchr(listName, '/') : nullptr;
    name = name ? name + 1 : (listName ? listName : "");
    // The file's name is shown as the player typed it: its bytes are UTF-8 (or Latin-1 from an
    // earlier version), as are the folder's, so they go in as text, not as bytes.
    const char kNameToken[] = "\x01";
    const char kFolderToken[] = "\x02";
    CJString text;
    if (shipped)
        text.Format("The level set \"%s\" is part of the game's data, which the game cannot write: changes to "
                    "its levels last only until the game ends. To change it for good, edit the data with "
                    "\"make edit-data\" in the source folder, or copy the set into the \"Levels\" folder "
                    "of %s and edit the copy.", kNameToken, kFolderToken);
    else
        text.Format("The level set \"%s\" cannot be saved: the game may not write its file in the \"Levels\" "
                    "folder of %s. Changes to its levels last only until the game ends.", kNameToken,
                    kFolderToken);
    text.ReplaceAll(kNameToken, TextFromFileName(name));
    text.ReplaceAll(kFolderToken, TextFromFileName(GetUserDataFolder()));
    return text;
}

void TellWhenTheSetCannotBeSaved(CJWindow* host)
{
    CObject* owner = BoardOwner();
    if (!owner || CanSaveObject(owner) || !host || IsGameShuttingDown() || GetCurrentBoardSet() == g_SetToldAbout)
        return;
    g_SetToldAbout = GetCurrentBoardSet();
    CBoardSetArray* sets = GetBoardSetArray();
    const int32_t set = GetStats().GetSelectedBoardSet();
    const bool known = set >= 0 && uint32_t(set) < sets->GetCount();
    const char* listName = known ? sets->GetName(uint32_t(set)) : nullptr;
    const bool shipped = !known || !sets->IsSetEditable(uint32_t(set));
    // Short enough for the title plaque of the game's message boxes.
    CJWindow::ShowMessageBox(host->GetRootWindow(), CJString("Cannot Be Saved"), CannotBeSavedText(listName, shipped));
}

// Cells changed: the whole screen is drawn again.
void BoardChanged()
{
    PlayfieldLinks::InvalidateScreen();
}

// F6 reaches the editor through the game's key commands.
const bool g_InstalledInTheGame = [] {
    SGameWindowCalls calls = GetGameWindowCalls();
    calls.m_OpenLevelEditor = OpenLevelEditor;
    SetGameWindowCalls(calls);
    return true;
}();

} // namespace

// ---------------------------------------------------------------------------------------------
// The entry points
// ---------------------------------------------------------------------------------------------

CLevelEditorWindow* GetLevelEditor()
{
    return dynamic_cast<CLevelEditorWindow*>(GetLevelEditorWindow());
}

bool IsDirtyClipboardMode()
{
    return false;
}

void OpenLevelEditor()
{
    if (GetLevelEditorWindow())
        return;
    CJWindow* root = CScreenWindow::GetInstance();
    if (!root)
        return;
    CLevelEditorWindow* editor = new (__FILE__, __LINE__) CLevelEditorWindow(root);
    // At the back: every window over the playfield keeps its clicks; the editor gets the rest.
    root->AddChild(editor, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    editor->SetFocus(true);
    TellWhenTheSetCannotBeSaved(editor);
}

void CloseLevelEditor()
{
    if (CJWindow* editor = GetLevelEditorWindow())
        editor->OnCloseRequest();
}

void OpenLevelEditorAtBoard(uint32_t board)
{
    OpenLevelEditor();
    if (CBrinewickPlayfield* playfield = Playfield())
        playfield->GoToBoard(board);
}

void SetEditorBoardSetMenuMaker(EditorBoardSetMenuMaker maker)
{
    g_BoardSetMenuMaker = maker ? maker : MakeEditorBoardSetMenu;
}

void SetEditorBrowserOpener(EEditorBrowser browser, EditorBrowserOpener opener)
{
    if (browser >= 0 && browser < eEditorBrowserCount)
        g_BrowserOpeners[browser] = opener;
}

bool SaveEditedBoardOwner(CJWindow* messageWindow)
{
    CObject* owner = BoardOwner();
    // A set deleted while its board was in the editor (from the editor's own level-set menu) is
    // gone with its file: writing it would bring it back at the next start.
    const CBoardSet* set = dynamic_cast<const CBoardSet*>(owner);
    if (!owner || (set && set->IsDeleted()) || SaveObject(owner))
        return true;
    CJString path;
    if (!AskObjectNameHooks(owner, &path))
        path = "<unnamed>";
    CJString text;
    text.Format("Could not save \"%s\".", path.GetText());
    // While the program ends there is no screen left to show it on; a set that cannot be
    // written has been said as the editor took it.
    CJWindow* root = messageWindow ? messageWindow->GetRootWindow() : CScreenWindow::GetInstance();
    if (root && !IsGameShuttingDown() && GetCurrentBoardSet() != g_SetToldAbout)
        CJWindow::ShowMessageBox(root, CJString("Error"), text);
    else
        fprintf(stderr, "%s\n", text.GetText());
    return false;
}

// ---------------------------------------------------------------------------------------------
// Rows and columns
// ---------------------------------------------------------------------------------------------

bool EditBoardGrid(EBoardGridEdit edit)
{
    CBrinewickPlayfield* playfield = Playfield();
    CBoardLayout* board = playfield ? playfield->GetBoard() : nullptr;
    if (!board || !SelectedTile())
        return false;
    const int32_t columns = board->GetColumns();
    const int32_t rows = board->GetRows();
    const uint32_t column = uint32_t(playfield->GetSelectedColumn(kEditingPlayer));
    const uint32_t row = uint32_t(playfield->GetSelectedRow(kEditingPlayer));
    switch (edit) {
    case eGridInsertRowBefore:
    case eGridInsertRowAfter:
        board->InsertRow(edit == eGridInsertRowAfter ? row + 1 : row);
        break;
    case eGridInsertColumnBefore:
    case eGridInsertColumnAfter:
        board->InsertColumn(edit == eGridInsertColumnAfter ? column + 1 : column);
        break;
    case eGridDeleteRow:
        if (rows < 2)
            return false;
        // The tiles of the row go with it: nothing may keep them open or in its history.
        for (int32_t x = 0; x < columns; ++x)
            ForgetRecentObject(board->GetTile(x, int32_t(row)));
        board->DeleteRow(row);
        break;
    case eGridDeleteColumn:
        if (columns < 2)
            return false;
        for (int32_t y = 0; y < rows; ++y)
            ForgetRecentObject(board->GetTile(int32_t(column), y));
        board->DeleteColumn(column);
        break;
    }
    if (board->GetColumns() == columns && board->GetRows() == rows)
        return false;
    if (int32_t(column) >= board->GetColumns() || int32_t(row) >= board->GetRows())
        playfield->ClearPlayerSwap(kEditingPlayer);
    BoardChanged();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The tool palette
// ---------------------------------------------------------------------------------------------

CEditorToolPalette::CEditorToolPalette(CJWindow* parent)
    : CJToolPalette(parent, eToolPaletteRow),
      m_pMenuBar(nullptr), m_pPropertiesButton(nullptr), m_pPreviousButton(nullptr),
      m_pBoardNumberButton(nullptr), m_pNextButton(nullptr), m_ShownLevel(0)
{
    MoveTo(550, 100);
    BuildMenuBar();
    AddChild(m_pMenuBar, ePlaceClientTopLeft);

    m_pPropertiesButton = new (__FILE__, __LINE__) CJButton(this, "Edit Level Properties");
    m_pPropertiesButton->SetToolTipCString("Edit Properties of this level", 1);
    AddChild(m_pPropertiesButton, ePlaceBelow, m_pMenuBar);
    m_pPreviousButton = new (__FILE__, __LINE__) CJButton(this, "<");
    m_pPreviousButton->SetToolTipCString("Previous Board", 1);
    AddChild(m_pPreviousButton, ePlaceRightOfPrevious);
    // Sized for three digits, whatever number it shows.
    m_pBoardNumberButton = new (__FILE__, __LINE__) CJButton(this, "100");
    m_pBoardNumberButton->SetToolTipCString("List all board in set", 1);
    m_pBoardNumberButton->SetCommand(new (__FILE__, __LINE__) CObjectFunctionCommand<CEditorToolPalette>(
        this, &CEditorToolPalette::OnEditLevelSet));
    AddChild(m_pBoardNumberButton, ePlaceRightOfPrevious);
    m_pNextButton = new (__FILE__, __LINE__) CJButton(this, ">");
    m_pNextButton->SetToolTipCString("Next Board", 1);
    AddChild(m_pNextButton, ePlaceRightOfPrevious);

    CRect bar = m_pMenuBar->GetRect();
    bar.right = bar.left + GetWidth() - 2 * GetOuterMargin();
    m_pMenuBar->SetRect(bar);
    LoadWindowSettings("CEditorToolPalette", 0);
}

void CEditorToolPalette::BuildMenuBar()
{
    typedef CObjectFunctionCommand<CEditorToolPalette> CCommandOf;
    m_pMenuBar = new (__FILE__, __LINE__) CJMenuBar(this);
    auto item = [this](CJMenu* menu, const char* text, void (CEditorToolPalette::*member)(), int key,
                       bool needsCell) {
        CCommand* command = needsCell
            ? new (__FILE__, __LINE__) CCommandOf(this, member, &CEditorToolPalette::HasSelectedCell)
            : new (__FILE__, __LINE__) CCommandOf(this, member);
        menu->AddItem(new (__FILE__, __LINE__) CJTextMenuItem(menu, text, command, key));
    };
    auto title = [this](const char* text, CJMenu* menu) {
        CJTextMenuItem* head = new (__FILE__, __LINE__) CJTextMenuItem(m_pMenuBar, text, nullptr, 0);
        head->SetSubMenu(menu, 0);
        m_pMenuBar->AddItem(head);
    };

    CJPullDownMenu* file = new (__FILE__, __LINE__) CJPullDownMenu(this);
    item(file, "Select/Create Level Set", &CEditorToolPalette::OnSelectLevelSet, 0, false);
    item(file, "Exit", &CEditorToolPalette::OnExit, 0, false);
    title("File", file);

    CJPullDownMenu* edit = new (__FILE__, __LINE__) CJPullDownMenu(this);
    edit->AddSeparator();
    item(edit, "Edit Level SET", &CEditorToolPalette::OnEditLevelSet, '`', false);
    item(edit, "Edit Level Properties", &CEditorToolPalette::OnEditLevelProperties, 'M', false);
    if (AreBrowsersEnabled()) {
        edit->AddSeparator();
        item(edit, "Asset Dependency Browser", &CEditorToolPalette::OnAssetDependencyBrowser, 'A', false);
        item(edit, "List Browser", &CEditorToolPalette::OnListBrowser, 'L', false);
        item(edit, "Image Browser", &CEditorToolPalette::OnImageBrowser, 'B', false);
    }
    title("Edit", edit);

    CJPullDownMenu* tile = new (__FILE__, __LINE__) CJPullDownMenu(this);
    item(tile, "Delete Row", &CEditorToolPalette::OnDeleteRow, '8', true);
    item(tile, "Insert Row Before", &CEditorToolPalette::OnInsertRowBefore, '2', true);
    item(tile, "Insert Row After", &CEditorToolPalette::OnInsertRowAfter, '0', true);
    tile->AddSeparator();
    item(tile, "Delete Column", &CEditorToolPalette::OnDeleteColumn, '4', true);
    item(tile, "Insert Column Before", &CEditorToolPalette::OnInsertColumnBefore, '6', true);
    item(tile, "Insert Column After", &CEditorToolPalette::OnInsertColumnAfter, '+', true);
    title("Tile", tile);

    CJPullDownMenu* help = new (__FILE__, __LINE__) CJPullDownMenu(this);
    item(help, "Quick Start - Editor Basics", &CEditorToolPalette::OnQuickStart, 0, false);
    if (!GetLevelEditorDocumentationUrl().IsEmpty())
        item(help, "Editor Documentation", &CEditorToolPalette::OnEditorDocumentation, 0, false);
    title("Help", help);
}

CJTextMenuItem* CEditorToolPalette::FindMenuItem(const char* text)
{
    for (CJWindow* head = m_pMenuBar->GetFirstChild(); head; head = head->GetNextSibling()) {
        CJMenuItem* menuItem = dynamic_cast<CJMenuItem*>(head);
        CJMenu* menu = menuItem ? menuItem->GetSubMenu() : nullptr;
        for (CJWindow* w = menu ? menu->GetFirstChild() : nullptr; w; w = w->GetNextSibling()) {
            // A shortcut whose letter the text lacks is shown after it: "Delete Row (8)".
            const char* shown = w->GetTextCString();
            const size_t length = strlen(text);
            if (strncmp(shown, text, length) == 0 && (shown[length] == 0 || strncmp(shown + length, " (", 2) == 0))
                return dynamic_cast<CJTextMenuItem*>(w);
        }
    }
    return nullptr;
}

void CEditorToolPalette::Update(float seconds)
{
    CJToolPalette::Update(seconds);
    CBrinewickPlayfield* playfield = Playfield();
    const uint32_t level = playfield ? playfield->GetLevel() : 0;
    if (level != m_ShownLevel || strcmp(m_pBoardNumberButton->GetTextCString(), "100") == 0) {
        // The button keeps the width its sizing text gave it.
        const CRect rect = m_pBoardNumberButton->GetRect();
        CJString number;
        number.Format("%u", level + 1);
        m_pBoardNumberButton->SetText(number);
        m_pBoardNumberButton->SetRect(rect);
        m_ShownLevel = level;
    }
    ShowTutorialOnceForRect(TutorialIndex("Editor Intro"), m_pMenuBar->GetAbsoluteRect(), false);
}

void CEditorToolPalette::OnChildNotify(CJWindow* sender, int code)
{
    if (code != 0)
        return;
    CBrinewickPlayfield* playfield = Playfield();
    if (sender == m_pPropertiesButton) {
        OnEditLevelProperties();
    } else if (sender == m_pPreviousButton || sender == m_pNextButton) {
        EditObject(nullptr, nullptr);
        if (playfield)
            playfield->StepBoard(sender == m_pPreviousButton ? -1 : 1);
    }
}

bool CEditorToolPalette::HasSelectedCell()
{
    return SelectedTile() != nullptr;
}

void CEditorToolPalette::OnSelectLevelSet()
{
    EditObject(nullptr, nullptr);
    CJWindow* editor = GetParent();
    CJWindow* menu = g_BoardSetMenuMaker(editor, new (__FILE__, __LINE__) CFunctionLParamCommand<int>(
        &OpenChosenSetAtFirstBoard, 0));
    // Opened from the palette: in front of the palette, inside the editor window.
    if (menu)
        OpenModalWindow(menu, ePlaceCentered);
}

void CEditorToolPalette::OnExit()
{
    GetParent()->RequestClose();
}

void CEditorToolPalette::OnEditLevelSet()
{
    EditObject(nullptr, nullptr);
    if (!GetCurrentBoardSet())
        return;
    OpenModalWindow(new (__FILE__, __LINE__) CBoardSetEditorWindow(GetParent()), ePlaceCentered);
}

void CEditorToolPalette::OnEditLevelProperties()
{
    EditObject(nullptr, nullptr);
    CBrinewickPlayfield* playfield = Playfield();
    if (playfield && playfield->GetBoard())
        EditObject(playfield->GetBoard(), playfield->GetBoardOwner());
}

void CEditorToolPalette::OnAssetDependencyBrowser()
{
    if (g_BrowserOpeners[eEditorBrowserAssetDependencies])
        g_BrowserOpeners[eEditorBrowserAssetDependencies](GetParent());
}

void CEditorToolPalette::OnListBrowser()
{
    if (g_BrowserOpeners[eEditorBrowserList])
        g_BrowserOpeners[eEditorBrowserList](GetParent());
}

void CEditorToolPalette::OnImageBrowser()
{
    if (g_BrowserOpeners[eEditorBrowserImage])
        g_BrowserOpeners[eEditorBrowserImage](GetParent());
}

void CEditorToolPalette::OnDeleteRow()              { EditBoardGrid(eGridDeleteRow); }
void CEditorToolPalette::OnInsertRowBefore()        { EditBoardGrid(eGridInsertRowBefore); }
void CEditorToolPalette::OnInsertRowAfter()         { EditBoardGrid(eGridInsertRowAfter); }
void CEditorToolPalette::OnDeleteColumn()           { EditBoardGrid(eGridDeleteColumn); }
void CEditorToolPalette::OnInsertColumnBefore()     { EditBoardGrid(eGridInsertColumnBefore); }
void CEditorToolPalette::OnInsertColumnAfter()      { EditBoardGrid(eGridInsertColumnAfter); }

void CEditorToolPalette::OnQuickStart()
{
    ShowTutorialOnce(TutorialIndex("Editor Help"), nullptr, nullptr, true);
}

void CEditorToolPalette::OnEditorDocumentation()
{
    const CJString address = GetLevelEditorDocumentationUrl();
    if (!address.IsEmpty())
        OpenDocument(address.GetText(), true);
}

// ---------------------------------------------------------------------------------------------
// The editor window
// ---------------------------------------------------------------------------------------------

CLevelEditorWindow::CLevelEditorWindow(CJWindow* parent)
    : CJWindow(parent, "Editor"), m_pPalette(nullptr), m_PaintValue(0), m_Painting(false), m_PressButton(-1)
{
    SetSkinTheme(GetClassicSkinTheme());
    if (CFont* font = FindFont("Small Blue"))
        SetFont(font);
    SetLevelEditorWindow(this);
    SetRectXYWH(0, 0, 9999, 9999);

    m_pPalette = new (__FILE__, __LINE__) CEditorToolPalette(this);
    AddChild(m_pPalette, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    ActivateChild(m_pPalette);

    // The set's own board, so that every edit changes the set and the playfield knows its owner.
    if (CBrinewickPlayfield* playfield = Playfield()) {
        playfield->NewGame(playfield->GetLevel());
        playfield->LoadBoard(0);
    }
}

CLevelEditorWindow::~CLevelEditorWindow()
{
    EditObject(nullptr, nullptr);
    SaveEditedBoardOwner(GetParent());
    if (GetLevelEditorWindow() == this)
        SetLevelEditorWindow(nullptr);
    g_SetToldAbout = nullptr;
    // Play resumes on a copy of the edited board.
    if (CBrinewickPlayfield* playfield = Playfield())
        playfield->NewGame(playfield->GetLevel());
}

CPoint CLevelEditorWindow::ToPlayfield(const CPoint& point)
{
    CPoint at = point;
    at.x += GetScrollX();
    at.y += GetScrollY();
    return at;
}

int CLevelEditorWindow::HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress)
{
    if (CJWindow::HandleMouseDoubleClick(button, point, alsoPress))
        return 1;
    if (button != kButtonLeft)
        return 0;
    if (CTile* tile = SelectedTile())
        EditObject(tile, BoardOwner());
    return 1;
}

// The children are offered the press first; the window's own press runs from the drag handler
// that the base calls only when none of them took it.
int CLevelEditorWindow::HandleMouseDown(int button, const CPoint& point)
{
    const int previous = m_PressButton;
    m_PressButton = button;
    const int taken = CJWindow::HandleMouseDown(button, point);
    m_PressButton = previous;
    return taken;
}

void CLevelEditorWindow::OnOwnPress(int button, const CPoint& point)
{
    CBrinewickPlayfield* playfield = Playfield();
    if (!playfield)
        return;
    CTile* tile = SelectCellUnder(ToPlayfield(point));
    if (button == kButtonLeft) {
        EditObject(nullptr, nullptr);
    } else if (button == kButtonRight) {
        // A press off the board has no cell to take the paint from: that drag paints nothing.
        m_Painting = tile != nullptr;
        if (tile) {
            m_PaintValue = tile->IsPlayable() ? 0 : 1;
            tile->SetPlayable(m_PaintValue != 0);
        }
    } else if (button == kButtonMiddle) {
        if (tile)
            tile->SetLocked((tile->GetLocked() + 1) % kLockCycle);
    }
    if (tile)
        BoardChanged();
}

int CLevelEditorWindow::OnMouseDrag(const CPoint& point, const CPoint&, unsigned buttons, CSequence*&)
{
    if (m_PressButton >= 0) {
        OnOwnPress(m_PressButton, point);
        return 1;
    }
    if (!(buttons & (1u << kButtonRight)) || !m_Painting)
        return 1;
    if (CTile* tile = SelectCellUnder(ToPlayfield(point))) {
        if (tile->IsPlayable() != (m_PaintValue != 0)) {
            tile->SetPlayable(m_PaintValue != 0);
            BoardChanged();
        }
    }
    return 1;
}

int CLevelEditorWindow::HandleMouseWheel(int delta, const CPoint& point)
{
    if (CJWindow::HandleMouseWheel(delta, point))
        return 1;
    CTile* tile = SelectedTile();
    if (!tile || delta == 0)
        return 0;
    // The pump counts a step away from the user (wheel up) as -1; the editor counts it as +1.
    tile->SetBackgroundArt(GetBoardEffects()->StepBoxEdge(tile->GetBackgroundArt(), -delta));
    BoardChanged();
    return 1;
}

int CLevelEditorWindow::HandleKeyDown(int key)
{
    if (CJWindow::HandleKeyDown(key))
        return 1;
    switch (key) {
    case 's': case 'S':
    case 'c': case 'C': {
        CTile* tile = SelectedTile();
        if (!tile)
            return 0;
        if (key == 's' || key == 'S')
            tile->SetSpawnPoint(!tile->IsSpawnPoint());
        else
            tile->SetCompleted(!tile->HasBeenCompleted());
        BoardChanged();
        return 1;
    }
    case 'z': case 'Z': {
        CTile* source = SelectedTile();
        if (!source)
            return 0;
        const int32_t art = source->GetBackgroundArt();
        // The mouse off the board selects nothing: nothing is copied.
        if (CTile* target = SelectCellUnder(ToPlayfield(GetMouseState()->GetPositionAsPoint()))) {
            target->SetBackgroundArt(art);
            BoardChanged();
        }
        return 1;
    }
    case kKeyEscape:
    case kKeyF6:
        OnCloseRequest();
        return 1;
    default:
        return 0;
    }
}
