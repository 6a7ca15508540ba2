// The level editor: a transparent full-screen window over the playfield that edits the cells of
// the board in play directly (the playfield holds the set's own board while it is open), and its
// tool palette with the editor's menus and the buttons that step through the boards of the set.
// Play stands still while it exists; leaving it saves the board's file and starts the level anew
// on a copy of the edited board.
#pragma once

#include "JToolPalette.h"
#include "JWindow.h"

#include <stdint.h>

class CBoardLayout;
class CBrinewickPlayfield;
class CCommand;
class CJButton;
class CJMenuBar;
class CJTextMenuItem;
class CObject;
class CTile;

class CEditorToolPalette : public CJToolPalette
{
public:
    explicit            CEditorToolPalette(CJWindow* parent);

    // The board number follows the playfield's level; the editor's introduction is offered.
    void                Update(float seconds) override;
    void                OnChildNotify(CJWindow* sender, int code) override;

    // ---- the menu's commands ----------------------------------------------------------------
    void                OnSelectLevelSet();
    void                OnExit();
    void                OnEditLevelSet();
    void                OnEditLevelProperties();
    void                OnAssetDependencyBrowser();
    void                OnListBrowser();
    void                OnImageBrowser();
    void                OnDeleteRow();
    void                OnInsertRowBefore();
    void                OnInsertRowAfter();
    void                OnDeleteColumn();
    void                OnInsertColumnBefore();
    void                OnInsertColumnAfter();
    void                OnQuickStart();
    void                OnEditorDocumentation();
    // The "Tile" items' enable check: the editing player has a selected cell.
    bool                HasSelectedCell();

    CJMenuBar*          GetMenuBar() const                      { return m_pMenuBar; }
    CJButton*           GetPropertiesButton() const             { return m_pPropertiesButton; }
    CJButton*           GetPreviousButton() const               { return m_pPreviousButton; }
    CJButton*           GetBoardNumberButton() const            { return m_pBoardNumberButton; }
    CJButton*           GetNextButton() const                   { return m_pNextButton; }
    // The item of that text in the pull-down menus of the bar; null when there is none.
    CJTextMenuItem*     FindMenuItem(const char* text);

private:
    void                BuildMenuBar();

    CJMenuBar*          m_pMenuBar;             // a child
    CJButton*           m_pPropertiesButton;    // "Edit Level Properties"
    CJButton*           m_pPreviousButton;      // "<"
    CJButton*           m_pBoardNumberButton;   // the level + 1; opens the level-set editor
    CJButton*           m_pNextButton;          // ">"
    uint32_t            m_ShownLevel;           // what the number button shows, less 1
};

class CLevelEditorWindow : public CJWindow
{
public:
    // Registers itself as the level editor's window and takes the board in play by reference.
    explicit            CLevelEditorWindow(CJWindow* parent);
    // Saves the edited board's file, forgets the window and starts the level anew on a copy.
                        ~CLevelEditorWindow() override;

    int                 HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons,
                                    CSequence*& cursor) override;
    int                 HandleMouseWheel(int delta, const CPoint& point) override;
    int                 HandleKeyDown(int key) override;

    CEditorToolPalette* GetPalette() const                      { return m_pPalette; }

private:
    // The playfield point of a window point: the scroll offset added.
    CPoint              ToPlayfield(const CPoint& point);
    // The press of a button that no child took.
    void                OnOwnPress(int button, const CPoint& point);

    CEditorToolPalette* m_pPalette;             // a child
    uint32_t            m_PaintValue;           // "Is Playable" a right-button drag paints
    bool                m_Painting;             // the right press began on a cell: the drag paints
    int                 m_PressButton;          // the button being pressed while the children are asked; -1 none
};

// ---- the editor's entry points ----------------------------------------------------------------------

// The editor's window, typed; null while it is closed. (GetLevelEditorWindow answers the same
// window as a plain window for the toolkit.)
CLevelEditorWindow*     GetLevelEditor();
// Always false: objects go to the clipboard as plain object text.
bool                    IsDirtyClipboardMode();
// Creates the editor in the root window when none is open; otherwise nothing. The game's F6
// calls it (installed in the game's window calls when the program starts).
void                    OpenLevelEditor();
// Closes the open editor; nothing when none is open.
void                    CloseLevelEditor();
// Opens the editor and moves it to the board of that index, with that board's scene.
void                    OpenLevelEditorAtBoard(uint32_t board);

// ---- editing the board in play ----------------------------------------------------------------------

enum EBoardGridEdit
{
    eGridDeleteRow,
    eGridInsertRowBefore,
    eGridInsertRowAfter,
    eGridDeleteColumn,
    eGridInsertColumnBefore,
    eGridInsertColumnAfter
};

// Applies the edit at the editing player's selected cell. The tiles a deletion destroys are first
// forgotten by the object editor and its history; a selection left outside the board is cleared.
// False when nothing changed (no selected cell, or the board refused: over 20 columns or 15 rows,
// or the last row or column).
bool                    EditBoardGrid(EBoardGridEdit edit);

// Saves the object that owns the board in play (rewritten only when its text changed); a failure
// shows the object editor's message over the window and keeps everything in memory. True when
// saved or when nothing needs saving.
bool                    SaveEditedBoardOwner(CJWindow* messageWindow);

// ---- windows of other parts ---------------------------------------------------------------------------

// The "Select/Create Level Set" item's window: a window for the parent whose choice of a set runs
// the command (owned by the window). The level-set menu in editor mode unless another maker is
// given (tests); null puts that menu back.
typedef CJWindow* (*EditorBoardSetMenuMaker)(CJWindow* parent, CCommand* selectedCommand);
void                    SetEditorBoardSetMenuMaker(EditorBoardSetMenuMaker maker);

// The asset browsers of the "Edit" menu open through openers that their own windows register.
enum EEditorBrowser
{
    eEditorBrowserAssetDependencies,
    eEditorBrowserList,
    eEditorBrowserImage,
    eEditorBrowserCount
};
typedef void (*EditorBrowserOpener)(CJWindow* editorWindow);
void                    SetEditorBrowserOpener(EEditorBrowser browser, EditorBrowserOpener opener);
