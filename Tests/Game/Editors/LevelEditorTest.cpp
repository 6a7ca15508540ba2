// The level editor over a real playfield and a user-made set: opening and closing, the mouse and
// keys on the cells, rows and columns, the palette's menus and buttons, and what reaches the file.
#include "Game/Editors/LevelEditorTestSupport.h"
#include "Game/Scenery/SceneryTestSupport.h"

#include "BoardSetMenu.h"
#include "EventPump.h"
#include "Brinewick.h"
#include "FileFlags.h"
#include "JListBox.h"
#include "JButton.h"
#include "JEdit.h"
#include "JSpin.h"
#include "JMenu.h"
#include "JMenuItem.h"
#include "ObjectFile.h"
#include "NumberPropertyEditors.h"
#include "ObjectNaming.h"
#include "OptionsFile.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace LevelEditorTestSupport;
using namespace WindowTestSupport;

namespace {

class LevelEditorTest : public CLevelEditorTest
{
protected:
    void Wheel(int steps, const CPoint& at)
    {
        GetMouseState()->AddWheel(float(steps));
        Frame(at.x, at.y, 0);
    }
};

TEST_F(LevelEditorTest, OpensOnceOverTheSetsOwnBoardAndClosesToACopy)
{
    EXPECT_FALSE(IsDirtyClipboardMode());
    EXPECT_FALSE(IsLevelEditorOpen());
    CLevelEditorWindow* editor = Open();
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(IsLevelEditorOpen());
    EXPECT_EQ(editor, GetLevelEditorWindow());
    EXPECT_STREQ("Editor", editor->GetTextCString());
    EXPECT_EQ(0, editor->GetRect().left);
    EXPECT_EQ(0, editor->GetRect().top);
    EXPECT_EQ(9999, editor->GetWidth());
    EXPECT_EQ(9999, editor->GetHeight());
    EXPECT_EQ(editor, m_pRoot->GetLastChild()) << "behind every other window";
    EXPECT_EQ(800, m_pRoot->GetWidth()) << "the screen does not grow";
    ASSERT_NE(nullptr, editor->GetPalette());
    EXPECT_EQ(550, editor->GetPalette()->GetRect().left);
    EXPECT_EQ(100, editor->GetPalette()->GetRect().top);
    EXPECT_EQ(Set()->GetBoard(0), Board()) << "the set's own board, by reference";
    EXPECT_EQ(Set(), m_Playfield->GetBoardOwner());
    EXPECT_FALSE(m_Playfield->IsBoardCopy());

    OpenLevelEditor();
    EXPECT_EQ(editor, GetLevelEditorWindow()) << "a second open makes no second editor";

    CloseLevelEditor();
    EXPECT_FALSE(IsLevelEditorOpen());
    EXPECT_EQ(nullptr, GetLevelEditor());
    EXPECT_TRUE(m_Playfield->IsBoardCopy()) << "play goes on on a copy";
    EXPECT_NE(Set()->GetBoard(0), Board());
    CloseLevelEditor();         // closed already: nothing
    EXPECT_FALSE(IsLevelEditorOpen());
}

TEST_F(LevelEditorTest, PlayAfterTheEditorRunsOnACopyOfTheEditedBoard)
{
    Open();
    // Row 3 painted unplayable by a right drag, cell (0, 0) locked.
    for (int32_t column = 0; column < 12; ++column)
        Frame(Cell(column, 3).x, Cell(column, 3).y, 2);
    Frame(Cell(11, 3).x, Cell(11, 3).y, 0);
    Click(Cell(0, 0), 4);
    CloseLevelEditor();
    ASSERT_TRUE(m_Playfield->IsBoardCopy());
    for (int32_t column = 0; column < 12; ++column) {
        EXPECT_EQ(nullptr, Board()->GetPlayableTile(column, 3)) << column;
        EXPECT_NE(nullptr, Board()->GetPlayableTile(column, 4)) << column;
    }
    EXPECT_EQ(1u, Tile(0, 0)->GetLocked());
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState()) << "a new game starts on it";
}

TEST_F(LevelEditorTest, OpeningAtABoardMovesThereWithThatBoardsScene)
{
    OpenLevelEditorAtBoard(2);
    ASSERT_TRUE(IsLevelEditorOpen());
    EXPECT_EQ(2u, m_Playfield->GetLevel());
    EXPECT_EQ(Set()->GetBoard(2), Board());
    EXPECT_FALSE(m_Playfield->IsBoardCopy());
    CloseLevelEditor();
    EXPECT_EQ(2u, m_Playfield->GetLevel()) << "play restarts at the board edited";
}

TEST_F(LevelEditorTest, TheMouseSelectsLocksAndPaintsCells)
{
    Open();
    // Left press: the cell is selected.
    SelectCell(3, 2);
    EXPECT_EQ(Tile(3, 2), m_Playfield->GetSelectedTile(0));

    // Middle press: "Locked" runs 0, 1, 2 and back to 0.
    std::vector<uint32_t> locks;
    for (int i = 0; i < 4; ++i) {
        Click(Cell(5, 5), 4);
        locks.push_back(Tile(5, 5)->GetLocked());
    }
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 0, 1 }), locks);
    EXPECT_EQ(Tile(5, 5), m_Playfield->GetSelectedTile(0));

    // Right drag from a playable cell: every cell passed becomes unplayable, whatever it was.
    Tile(2, 7)->SetPlayable(false);
    Frame(Cell(0, 7).x, Cell(0, 7).y, 0);
    for (int32_t column = 0; column <= 4; ++column)
        Frame(Cell(column, 7).x, Cell(column, 7).y, 2);
    Frame(Cell(4, 7).x, Cell(4, 7).y, 0);
    for (int32_t column = 0; column <= 4; ++column)
        EXPECT_FALSE(Tile(column, 7)->IsPlayable()) << "column " << column;
    EXPECT_TRUE(Tile(5, 7)->IsPlayable()) << "not reached";
    // From an unplayable cell the drag paints playable.
    Frame(Cell(0, 7).x, Cell(0, 7).y, 2);
    Frame(Cell(1, 7).x, Cell(1, 7).y, 2);
    Frame(Cell(1, 7).x, Cell(1, 7).y, 0);
    EXPECT_TRUE(Tile(0, 7)->IsPlayable());
    EXPECT_TRUE(Tile(1, 7)->IsPlayable());

    // A press off the board selects nothing; a right drag from there paints nothing.
    CPoint corner;
    corner.x = 790;
    corner.y = 590;
    Click(corner, 1);
    EXPECT_EQ(nullptr, m_Playfield->GetSelectedTile(0));
    Tile(11, 11)->SetPlayable(false);
    Frame(corner.x, corner.y, 2);
    Frame(Cell(11, 11).x, Cell(11, 11).y, 2);
    Frame(Cell(11, 11).x, Cell(11, 11).y, 0);
    EXPECT_FALSE(Tile(11, 11)->IsPlayable()) << "the last drag's paint is not reused";
}

TEST_F(LevelEditorTest, TheWheelStepsThroughTheBoxEdgesOfTheSelectedCell)
{
    Open();
    const CPoint at = Cell(1, 1);
    Wheel(-1, at);          // no cell selected: nothing
    EXPECT_EQ(0, Tile(1, 1)->GetBackgroundArt());
    SelectCell(1, 1);
    struct Case { int32_t from; int steps; int32_t to; };
    // The pump counts a wheel step up as -1: the editor's +1.
    const Case cases[] = {
        { 0, -1, 5 }, { 0, 1, 7 }, { 5, -1, 6 }, { 7, -1, 0 }, { 5, 1, 0 }, { 6, 1, 5 },
    };
    for (const Case& c : cases) {
        Tile(1, 1)->SetBackgroundArt(c.from);
        Wheel(c.steps, at);
        EXPECT_EQ(c.to, Tile(1, 1)->GetBackgroundArt()) << c.from << " " << c.steps;
    }
}

TEST_F(LevelEditorTest, KeysToggleMarksAndCopyArtOnlyWithACell)
{
    CLevelEditorWindow* editor = Open();
    Type("sc");
    Frame(0, 0, 0);
    EXPECT_FALSE(Tile(0, 0)->IsSpawnPoint()) << "no selected cell: nothing";

    SelectCell(2, 3);
    Tile(2, 3)->SetBackgroundArt(6);
    Type("S");
    Frame(Cell(2, 3).x, Cell(2, 3).y, 0);
    EXPECT_TRUE(Tile(2, 3)->IsSpawnPoint());
    Type("sCc");
    Frame(Cell(2, 3).x, Cell(2, 3).y, 0);
    EXPECT_FALSE(Tile(2, 3)->IsSpawnPoint());
    EXPECT_FALSE(Tile(2, 3)->HasBeenCompleted()) << "toggled twice";
    Type("c");
    Frame(Cell(2, 3).x, Cell(2, 3).y, 0);
    EXPECT_TRUE(Tile(2, 3)->HasBeenCompleted());

    // "z" gives the cell under the mouse the selected cell's art, and selects it.
    Type("z");
    Frame(Cell(8, 9).x, Cell(8, 9).y, 0);
    EXPECT_EQ(6, Tile(8, 9)->GetBackgroundArt());
    EXPECT_EQ(Tile(8, 9), m_Playfield->GetSelectedTile(0));
    // With the mouse off the board nothing is copied and nothing breaks.
    Tile(8, 9)->SetBackgroundArt(7);
    Type("z");
    Frame(795, 595, 0);
    for (int32_t row = 0; row < Board()->GetRows(); ++row)
        for (int32_t column = 0; column < Board()->GetColumns(); ++column)
            if (!(column == 8 && row == 9) && !(column == 2 && row == 3)) {
                ASSERT_EQ(0, Tile(column, row)->GetBackgroundArt()) << column << "," << row;
            }

    // A child that takes the key has it first.
    SelectCell(4, 4);
    CInputProbe* child = Add("child", 0, 0, 10, 10, editor);
    child->m_TakeKeys = true;
    editor->ActivateChild(child);
    Type("s");
    Frame(0, 0, 0);
    EXPECT_FALSE(Tile(4, 4)->IsSpawnPoint());
    EXPECT_NE(std::string::npos, Log().find("key 115 child"));
}

TEST_F(LevelEditorTest, EscapeAndF6CloseTheEditor)
{
    for (int key : { 27, 28 }) {
        SCOPED_TRACE(key);
        Open();
        GetKeyboardState()->OnCharacterTyped(key);
        Frame(0, 0, 0);
        EXPECT_FALSE(IsLevelEditorOpen());
    }
}

TEST_F(LevelEditorTest, RowsAndColumnsChangeAtTheSelectedCell)
{
    Open();
    EXPECT_FALSE(EditBoardGrid(eGridInsertColumnAfter)) << "no selected cell";
    EXPECT_EQ(12, Board()->GetColumns());

    // "Insert Column After" on the last column appends a column of new default tiles.
    SelectCell(11, 4);
    CTile* last = Tile(11, 4);
    ASSERT_TRUE(EditBoardGrid(eGridInsertColumnAfter));
    EXPECT_EQ(13, Board()->GetColumns());
    EXPECT_EQ(last, Tile(11, 4));
    EXPECT_FALSE(Tile(12, 4)->IsPlayable()) << "a new cell has the default values";
    EXPECT_EQ(Tile(11, 4), m_Playfield->GetSelectedTile(0)) << "the selection stays";

    // "Delete Column" on column 3 moves column 4 into its place.
    SelectCell(3, 0);
    CTile* fourth = Tile(4, 0);
    ASSERT_TRUE(EditBoardGrid(eGridDeleteColumn));
    EXPECT_EQ(12, Board()->GetColumns());
    EXPECT_EQ(fourth, Tile(3, 0));

    // Rows before and after.
    SelectCell(0, 5);
    CTile* sixth = Tile(0, 5);
    ASSERT_TRUE(EditBoardGrid(eGridInsertRowBefore));
    EXPECT_EQ(13, Board()->GetRows());
    EXPECT_EQ(sixth, Tile(0, 6));
    ASSERT_TRUE(EditBoardGrid(eGridInsertRowAfter));
    EXPECT_EQ(14, Board()->GetRows());
    EXPECT_EQ(sixth, Tile(0, 7));
    ASSERT_TRUE(EditBoardGrid(eGridDeleteRow));
    EXPECT_EQ(13, Board()->GetRows());
    EXPECT_EQ(sixth, Tile(0, 6));
    EXPECT_EQ(Set()->GetBoard(0), Board()) << "edited in the set";
}

TEST_F(LevelEditorTest, TheBoardRefusesSizesOutOfRangeAndTheEditorChangesNothing)
{
    Open();
    SelectCell(0, 0);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(EditBoardGrid(eGridInsertColumnBefore));
    EXPECT_EQ(20, Board()->GetColumns());
    EXPECT_FALSE(EditBoardGrid(eGridInsertColumnAfter)) << "past 20 columns";
    EXPECT_EQ(20, Board()->GetColumns());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(EditBoardGrid(eGridInsertRowAfter));
    EXPECT_FALSE(EditBoardGrid(eGridInsertRowBefore)) << "past 15 rows";
    EXPECT_EQ(15, Board()->GetRows());

    // A one-column board keeps its last column.
    m_Playfield->StepBoard(1);
    SelectCell(0, 0);
    ASSERT_TRUE(EditBoardGrid(eGridDeleteColumn));
    ASSERT_TRUE(EditBoardGrid(eGridDeleteColumn));
    EXPECT_EQ(1, Board()->GetColumns());
    EXPECT_FALSE(EditBoardGrid(eGridDeleteColumn));
    EXPECT_EQ(1, Board()->GetColumns());
}

TEST_F(LevelEditorTest, DeletingARowForgetsItsTilesAndASelectionLeftOutside)
{
    Open();
    // The last row's cell is open in the object editor and in its history.
    SelectCell(4, 11);
    bool alsoPress = false;
    GetLevelEditor()->HandleMouseDoubleClick(0, Cell(4, 11), alsoPress);
    ASSERT_NE(nullptr, g_pObjectEditor);
    ASSERT_EQ(Tile(4, 11), g_pObjectEditor->GetObject());
    ASSERT_TRUE(EditBoardGrid(eGridDeleteRow));
    EXPECT_EQ(nullptr, g_pObjectEditor) << "the editor on a destroyed tile closed";
    for (uint32_t i = 0; i < GetRecentObjects().GetCount(); ++i)
        EXPECT_NE(nullptr, GetRecentObjects()[i].m_pObject);
    EXPECT_EQ(0u, GetRecentObjects().GetCount()) << "the history held the tile";
    EXPECT_FALSE(m_Playfield->HasSelection(0)) << "the selected row is gone";
    EXPECT_FALSE(EditBoardGrid(eGridDeleteRow)) << "no cell selected any more";
}

TEST_F(LevelEditorTest, ADoubleClickOpensTheSelectedTileWithTheBoardsOwner)
{
    Open();
    SelectCell(6, 6);
    // The second press of a double click, as the event pump reports it.
    GetMouseState()->OnDoubleClicks(1);
    Frame(Cell(6, 6).x, Cell(6, 6).y, 1);
    Frame(Cell(6, 6).x, Cell(6, 6).y, 0);
    ASSERT_NE(nullptr, g_pObjectEditor) << Log();
    EXPECT_EQ(Tile(6, 6), g_pObjectEditor->GetObject());
    EXPECT_EQ(Set(), g_pObjectEditor->GetSaveObject());
    EXPECT_EQ(GetLevelEditor(), g_pObjectEditor->GetParent());
    // A left press on the board closes it.
    g_pObjectEditor->MoveTo(0, 0);
    const CPoint free = Cell(11, 11);
    ASSERT_FALSE(free.x < g_pObjectEditor->GetRect().right && free.y < g_pObjectEditor->GetRect().bottom)
        << "the cell lies under the object editor";
    Click(free, 1);
    EXPECT_EQ(nullptr, g_pObjectEditor);
}

TEST_F(LevelEditorTest, ThePalettesMenusAndButtons)
{
    CLevelEditorWindow* editor = Open();
    CEditorToolPalette* palette = editor->GetPalette();
    for (const char* text : { "Select/Create Level Set", "Exit", "Edit Level SET", "Edit Level Properties",
                              "Asset Dependency Browser", "List Browser", "Image Browser", "Delete Row",
                              "Insert Row Before", "Insert Row After", "Delete Column", "Insert Column Before",
                              "Insert Column After", "Quick Start - Editor Basics" })
        EXPECT_NE(nullptr, palette->FindMenuItem(text)) << text;
    EXPECT_EQ(nullptr, palette->FindMenuItem("Editor Documentation")) << "no address by default";
    ASSERT_NE(nullptr, palette->FindMenuItem("Edit Level SET"));
    EXPECT_STREQ("Edit Level SET (`)", palette->FindMenuItem("Edit Level SET")->GetTextCString());
    EXPECT_STREQ("Delete Row (8)", palette->FindMenuItem("Delete Row")->GetTextCString());
    EXPECT_STREQ("Insert Column After (+)", palette->FindMenuItem("Insert Column After")->GetTextCString());

    // The "Tile" items only with a selected cell.
    CJTextMenuItem* deleteRow = palette->FindMenuItem("Delete Row");
    deleteRow->UpdateCommandStates();
    EXPECT_FALSE(deleteRow->IsEnabled());
    SelectCell(0, 0);
    deleteRow->UpdateCommandStates();
    EXPECT_TRUE(deleteRow->IsEnabled());

    // Typed shortcuts reach the items: "+" appends a column after the selected one.
    SelectCell(11, 0);
    Type("+");
    Frame(Cell(11, 0).x, Cell(11, 0).y, 0);
    EXPECT_EQ(13, Board()->GetColumns());

    // The buttons and their tips; the number follows the level.
    EXPECT_STREQ("Edit Properties of this level", palette->GetPropertiesButton()->GetToolTip().GetText());
    EXPECT_STREQ("Previous Board", palette->GetPreviousButton()->GetToolTip().GetText());
    EXPECT_STREQ("List all board in set", palette->GetBoardNumberButton()->GetToolTip().GetText());
    EXPECT_STREQ("Next Board", palette->GetNextButton()->GetToolTip().GetText());
    Frame(0, 0, 0);
    EXPECT_STREQ("1", palette->GetBoardNumberButton()->GetTextCString());
    palette->GetPreviousButton()->Click();
    EXPECT_EQ(0u, m_Playfield->GetLevel()) << "\"<\" on the first board stays";
    EXPECT_EQ(Set()->GetBoard(0), Board()) << "and reloads it by reference";
    palette->GetNextButton()->Click();
    palette->GetNextButton()->Click();
    palette->GetNextButton()->Click();
    Frame(0, 0, 0);
    EXPECT_EQ(2u, m_Playfield->GetLevel());
    EXPECT_EQ(Set()->GetBoard(2), Board());
    EXPECT_STREQ("3", palette->GetBoardNumberButton()->GetTextCString());

    // "Edit Level Properties" opens the board in play with its owner.
    palette->GetPropertiesButton()->Click();
    ASSERT_NE(nullptr, g_pObjectEditor);
    EXPECT_EQ(Board(), g_pObjectEditor->GetObject());
    EXPECT_EQ(Set(), g_pObjectEditor->GetSaveObject());
    palette->GetNextButton()->Click();
    EXPECT_EQ(nullptr, g_pObjectEditor) << "stepping closes the object editor";
}

// A level's time below zero showed an empty clock that never ran out: the field of the level's
// properties refuses it as it refuses any number beyond a row's limits, with the error sound.
TEST_F(LevelEditorTest, TheLevelsTimeToPlayRefusesANegativeNumber)
{
    Open();
    GetLevelEditor()->GetPalette()->GetPropertiesButton()->Click();
    ASSERT_NE(nullptr, g_pObjectEditor);
    typedef CNumberSpinPropertyEditor<CFloatProperty> CFloatRow;
    CFloatRow* row = dynamic_cast<CFloatRow*>(FindPropertyEditorByName(Board(), "Time to play", 0));
    ASSERT_NE(nullptr, row);
    CJSpin* spin = row->GetSpin();
    auto errors = [this] {
        return std::count(m_Recorder.m_Sounds.begin(), m_Recorder.m_Sounds.end(), "Player Error.wav");
    };

    spin->SetText(CJString());
    spin->GetEdit()->TypeText(CJString("-"));
    spin->GetEdit()->TypeText(CJString("5"));
    EXPECT_EQ(1, errors()) << "\"-5\" refused";
    EXPECT_STREQ("-", spin->GetEdit()->GetTextCString());
    EXPECT_EQ(0.0f, Board()->GetTimeToPlay()) << "\"-\" reads as 0";

    // Stepping down stops at 0.
    spin->SetText(CJString());
    spin->GetEdit()->TypeText(CJString("0.35"));
    EXPECT_EQ(0.35f, Board()->GetTimeToPlay());
    spin->GetDownButton()->Click();
    EXPECT_EQ(2, errors());
    EXPECT_EQ(0.0f, Board()->GetTimeToPlay());
    spin->GetDownButton()->Click();
    EXPECT_EQ(3, errors());
    EXPECT_EQ(0.0f, Board()->GetTimeToPlay());
    EXPECT_STREQ("0", spin->GetEdit()->GetTextCString());

    // A time typed in whole stays, up to the most a level may have.
    spin->SetText(CJString());
    spin->GetEdit()->TypeText(CJString("9999"));
    EXPECT_EQ(9999.0f, Board()->GetTimeToPlay());
    spin->GetEdit()->TypeText(CJString("9"));
    EXPECT_EQ(4, errors()) << "99999 minutes refused";
    EXPECT_EQ(9999.0f, Board()->GetTimeToPlay());

    // A level set's file keeps its times within the same range.
    CProperty* minutes = Board()->GetClassInfo()->FindProperty("Time to play");
    ASSERT_TRUE(minutes->ReadText(Board(), CJString("-3"), nullptr));
    EXPECT_EQ(0.0f, Board()->GetTimeToPlay());
    ASSERT_TRUE(minutes->ReadText(Board(), CJString("1e9"), nullptr));
    EXPECT_EQ(BOARD_MAX_MINUTES_TO_PLAY, Board()->GetTimeToPlay());
}

TEST_F(LevelEditorTest, TheTutorialsOfTheEditor)
{
    TutorialTestSupport::ForgetSeenCards();
    CLevelEditorWindow* editor = Open();
    const int32_t intro = GetTutorialArray()->FindIndex("Editor Intro", -1);
    const int32_t help = GetTutorialArray()->FindIndex("Editor Help", -1);
    ASSERT_GT(intro, 0);
    Frame(0, 0, 0);
    EXPECT_EQ(intro, GetOpenTutorialIndex()) << "offered at the first update";
    CloseTutorialWindow();
    Frame(0, 0, 0);
    EXPECT_EQ(-1, GetOpenTutorialIndex()) << "only once";
    for (int i = 0; i < 2; ++i) {
        editor->GetPalette()->OnQuickStart();
        EXPECT_EQ(help, GetOpenTutorialIndex()) << "every time it is chosen";
        CloseTutorialWindow();
    }
}

TEST_F(LevelEditorTest, TheDocumentationItemNeedsAnAddressFromTheChannel)
{
    COptionsFile channel("Data2.dat", "Channel");
    ASSERT_TRUE(channel.WriteString("Level Editor Documentation URL", CJString("file:///nowhere/editor.html")));
    CLevelEditorWindow* editor = Open();
    EXPECT_NE(nullptr, editor->GetPalette()->FindMenuItem("Editor Documentation"));
    CloseLevelEditor();
    ASSERT_TRUE(channel.WriteString("Level Editor Documentation URL", CJString("")));
    editor = Open();
    EXPECT_EQ(nullptr, editor->GetPalette()->FindMenuItem("Editor Documentation")) << "present but empty";
}

TEST_F(LevelEditorTest, TheSetMenuOfTheFileMenuOpensTheChosenSetAtItsFirstBoard)
{
    static CCommand* s_Command = nullptr;
    static CJWindow* s_Menu = nullptr;
    SetEditorBoardSetMenuMaker([](CJWindow* parent, CCommand* command) -> CJWindow* {
        s_Command = command;
        s_Menu = new (__FILE__, __LINE__) CProbeWindow(nullptr, "sets");
        s_Menu->SetRectXYWH(0, 0, 100, 50);
        (void)parent;
        return s_Menu;
    });
    CLevelEditorWindow* editor = Open();
    m_Playfield->StepBoard(1);
    editor->GetPalette()->OnSelectLevelSet();
    ASSERT_NE(nullptr, s_Menu);
    EXPECT_EQ(editor, s_Menu->GetParent()) << "inside the editor window";
    EXPECT_TRUE(s_Menu->IsModal());
    s_Command->Execute();
    EXPECT_EQ(0u, m_Playfield->GetLevel());
    EXPECT_EQ(Set()->GetBoard(0), Board());
    delete s_Command;
    s_Command = nullptr;
    s_Menu = nullptr;
}

TEST_F(LevelEditorTest, TheFileMenuOpensTheLevelSetMenuInEditorMode)
{
    CLevelEditorWindow* editor = Open();
    m_Playfield->StepBoard(1);
    editor->GetPalette()->OnSelectLevelSet();
    CSelectBoardSetMenu* menu = nullptr;
    for (CJWindow* w = editor->GetFirstChild(); w; w = w->GetNextSibling())
        if (auto* found = dynamic_cast<CSelectBoardSetMenu*>(w))
            menu = found;
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(menu->IsModal());
    // Choosing another set moves the editor to that set's first board.
    CJListBox* list = menu->GetList();
    int32_t other = -1;
    for (uint32_t row = 0; row < list->GetRowCount(); ++row)
        if (strncmp(list->GetRowText(int32_t(row)).GetText(), "Other\t", 6) == 0)
            other = int32_t(row);
    ASSERT_GE(other, 0) << "the editable set is listed";
    list->SetSelectedRow(other, 1);
    menu->OnSelect();
    EXPECT_STREQ("O1", Set()->GetBoard(0)->GetComment().GetText()) << "the player's set is the chosen one";
    EXPECT_EQ(0u, m_Playfield->GetLevel());
    EXPECT_EQ(Set()->GetBoard(0), Board());
    EXPECT_TRUE(IsLevelEditorOpen());
}

TEST_F(LevelEditorTest, LeavingSavesTheSetOnlyWhenACellChanged)
{
    const char* path = "Levels/Mine.QZT";
    // A known old time, so that a rewrite shows.
    struct utimbuf old = { 1000000, 1000000 };
    Open();
    // The set as loaded differs from the text on disk (the tiles the fixture made playable):
    // closing once brings the file up to date.
    CloseLevelEditor();
    ASSERT_EQ(0, utime(path, &old));
    const int64_t before = ModificationTime(path);

    Open();
    CloseLevelEditor();
    EXPECT_EQ(before, ModificationTime(path)) << "no edit: the file is not rewritten";

    Open();
    SelectCell(0, 0);
    Type("s");
    Frame(Cell(0, 0).x, Cell(0, 0).y, 0);
    CloseLevelEditor();
    EXPECT_NE(before, ModificationTime(path));
    CObject* slot = nullptr;
    CObject* reread = LoadObjectFromFile("./Levels/Mine.QZT", FILE_ABSOLUTE, false, &slot, false);
    ASSERT_NE(nullptr, reread);
    CBoardSet* set = dynamic_cast<CBoardSet*>(reread);
    ASSERT_NE(nullptr, set);
    EXPECT_TRUE(set->GetBoard(0)->GetTile(0, 0)->IsSpawnPoint());
    delete reread;
}

TEST_F(LevelEditorTest, AFailedSaveShowsTheMessageAndKeepsTheEdit)
{
    Open();
    SelectCell(0, 0);
    Type("s");
    Frame(Cell(0, 0).x, Cell(0, 0).y, 0);
    // The set's file can no longer be written: its path is a folder now.
    ASSERT_EQ(0, remove("Levels/Mine.QZT"));
    ASSERT_EQ(0, mkdir("Levels/Mine.QZT", 0700));
    CloseLevelEditor();
    CJWindow* box = nullptr;
    for (CJWindow* w = m_pRoot->GetFirstChild(); w; w = w->GetNextSibling())
        if (w->FindChildByText("Could not save \"./Levels/Mine.QZT\"."))
            box = w;
    EXPECT_NE(nullptr, box) << "a message names the file";
    EXPECT_TRUE(Set()->GetBoard(0)->GetTile(0, 0)->IsSpawnPoint()) << "the edit stays in memory";
}

// A set the game cannot write (as the shipped sets in the data archive) is said once as the
// editor takes it, with the ways to edit it; stepping through its boards and leaving say nothing
// more. Opened again later, it is said again.
namespace {

// The set that can be neither saved nor written, as a set inside the read-only data archive.
const CObject* g_UnwritableSet = nullptr;

bool RefuseTheUnwritableSet(const CObject* object, bool& result)
{
    if (!g_UnwritableSet || object != g_UnwritableSet)
        return false;
    result = false;
    return true;
}

template <class T>
void RemoveHook(CList<T>& hooks, T hook)
{
    for (uint32_t i = hooks.GetCount(); i-- > 0;)
        if (hooks[i] == hook)
            hooks.RemoveAt(i);
}

} // namespace

TEST_F(LevelEditorTest, ASetThatCannotBeWrittenIsSaidOnceWhenTheEditorTakesIt)
{
    ASSERT_NE(nullptr, Set());
    g_UnwritableSet = Set();
    AddObjectCanSaveHook(RefuseTheUnwritableSet);
    AddObjectSaveHook(RefuseTheUnwritableSet);
    struct SHooksGone
    {
        ~SHooksGone()
        {
            RemoveHook<ObjectCanSaveHook>(GetObjectCanSaveHooks(), RefuseTheUnwritableSet);
            RemoveHook<ObjectSaveHook>(GetObjectSaveHooks(), RefuseTheUnwritableSet);
            g_UnwritableSet = nullptr;
        }
    } hooksGone;
    // The boxes on the screen whose text, its line breaks read as blanks, holds the words.
    auto boxes = [this](const char* words) {
        int count = 0;
        for (CJWindow* w = m_pRoot->GetFirstChild(); w; w = w->GetNextSibling())
            for (CJWindow* c = w->GetFirstChild(); c; c = c->GetNextSibling()) {
                std::string text = c->GetTextCString();
                std::replace(text.begin(), text.end(), '\n', ' ');
                if (text.find(words) != std::string::npos)
                    ++count;
            }
        return count;
    };
    auto closeBoxes = [this] {
        for (CJWindow* w = m_pRoot->GetFirstChild(); w;) {
            CJWindow* next = w->GetNextSibling();
            if (w != GetLevelEditorWindow() && w->FindChildByText("OK"))
                delete w;
            w = next;
        }
    };
    CLevelEditorWindow* editor = Open();
    // "Mine" is the player's own, in the "Levels" folder: it is no part of the game's data, and
    // copying it into that folder, where it is already, would not help.
    EXPECT_EQ(1, boxes("The level set \"Mine\" cannot be saved: the game may not write its file in the "
                       "\"Levels\" folder of"));
    EXPECT_EQ(0, boxes("game's data"));
    EXPECT_EQ(0, boxes("make edit-data"));
    closeBoxes();
    CEditorToolPalette* palette = editor->GetPalette();
    testing::internal::CaptureStderr();
    palette->GetNextButton()->Click();
    palette->GetNextButton()->Click();
    palette->GetPreviousButton()->Click();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string::npos, said.find("could not be saved")) << said;
    EXPECT_EQ(0, boxes("cannot be saved"));
    EXPECT_EQ(0, boxes("Could not save"));
    CloseLevelEditor();
    EXPECT_EQ(0, boxes("Could not save")) << "said already";

    Open();
    EXPECT_EQ(1, boxes("cannot be saved"));
    closeBoxes();
    CloseLevelEditor();
}

TEST_F(LevelEditorTest, TheQuitPathSavesTheEditedBoardBeforeThePlayfieldGoes)
{
    Open();
    SelectCell(0, 0);
    Type("c");
    Frame(Cell(0, 0).x, Cell(0, 0).y, 0);
    // The quit hook deletes the playfield while the editor is open.
    DeleteCurrentPlayfield();
    m_Playfield = nullptr;
    CObject* slot = nullptr;
    CObject* reread = LoadObjectFromFile("./Levels/Mine.QZT", FILE_ABSOLUTE, false, &slot, false);
    ASSERT_NE(nullptr, reread);
    EXPECT_TRUE(static_cast<CBoardSet*>(reread)->GetBoard(0)->GetTile(0, 0)->HasBeenCompleted());
    delete reread;
}

TEST_F(LevelEditorTest, ASetDeletedWhileItsBoardIsEditedIsNotWrittenBack)
{
    Open();
    CBoardSet* mine = Set();
    ASSERT_NE(nullptr, mine);
    // An edit: the set differs from its file, which the board's release would otherwise write.
    Board()->GetTile(0, 0)->SetCompleted(!Board()->GetTile(0, 0)->HasBeenCompleted());
    // What the level-set menu's Delete does to the set whose board the editor holds.
    mine->SetDeleted(true);
    ASSERT_EQ(0, remove("Levels/Mine.QZT"));
    CloseLevelEditor();
    struct stat info;
    EXPECT_NE(0, stat("Levels/Mine.QZT", &info)) << "the deleted set would come back at the next start";
    for (CJWindow* w = m_pRoot->GetFirstChild(); w; w = w->GetNextSibling())
        EXPECT_STRNE("Error", w->GetTextCString()) << "nothing failed";
}

TEST_F(LevelEditorTest, TheGamesKeyCommandsOpenTheEditor)
{
    ASSERT_NE(nullptr, GetGameWindowCalls().m_OpenLevelEditor);
    GetGameWindowCalls().m_OpenLevelEditor();
    EXPECT_TRUE(IsLevelEditorOpen());
}

} // namespace

namespace {

// The player's side of the board in play: the mouse as the event pump leaves it, then one update
// of the playfield.
class LevelEditorPlayTest : public LevelEditorTest
{
protected:
    // Four tile kinds dealt by the scene, and the score's balloons with their defaults.
    void SetUp() override
    {
        using namespace BoardTestSupport;
        WriteSheet("Green");
        WriteSheet("Yellow");
        WriteGeneralObject("Point Balloon Display Options", "CPointBalloonDisplayOptions", "");
        SceneryTestSupport::WriteDefinition("Scene",
                                            SceneryTestSupport::TileStylesText({ "Blue", "Green", "Red", "Yellow" }));
        LevelEditorTest::SetUp();
    }

    void Step(int x, int y, uint32_t buttons)
    {
        g_InputTestNow += 17;
        CMouseState* mouse = GetMouseState();
        mouse->BeginInput();
        mouse->OnMouseMoved(x, y);
        mouse->OnButtonsUp(~buttons);
        mouse->OnButtonsDown(buttons);
        m_Playfield->Update();
    }

    std::vector<uint32_t> Values()
    {
        std::vector<uint32_t> values;
        for (int32_t row = 0; row < Board()->GetRows(); ++row)
            for (int32_t column = 0; column < Board()->GetColumns(); ++column)
                values.push_back(Board()->GetTileValue(column, row));
        return values;
    }

    // Updates until play runs and the values have stood still for a second; false after a bound.
    bool Rest()
    {
        std::vector<uint32_t> previous;
        int quiet = 0;
        for (int update = 0; update < 6000; ++update) {
            Step(790, 590, 0);
            if (m_Playfield->GetState() != kPlayfieldPlay) {
                quiet = 0;
                continue;
            }
            const std::vector<uint32_t> values = Values();
            quiet = values == previous ? quiet + 1 : 0;
            previous = values;
            if (quiet >= 60)
                return true;
        }
        return false;
    }

    // Press on the cell, move 25 pixels toward its neighbour, let go.
    void Drag(int32_t column, int32_t row, int32_t toColumn, int32_t toRow)
    {
        const CPoint from = Cell(column, row);
        Step(from.x, from.y, 0);
        Step(from.x, from.y, 1);
        Step(from.x + 25 * (toColumn - column), from.y + 25 * (toRow - row), 1);
        Step(from.x + 25 * (toColumn - column), from.y + 25 * (toRow - row), 0);
    }

    // Whether swapping the two cells' values makes a run of three through either of them.
    bool MakesRun(std::vector<uint32_t> values, int32_t column, int32_t row, int32_t toColumn, int32_t toRow)
    {
        const int32_t columns = Board()->GetColumns();
        const int32_t rows = Board()->GetRows();
        auto at = [&](int32_t c, int32_t r) -> uint32_t {
            return c < 0 || r < 0 || c >= columns || r >= rows ? 0u : values[size_t(r * columns + c)];
        };
        std::swap(values[size_t(row * columns + column)], values[size_t(toRow * columns + toColumn)]);
        for (const CPoint& cell : { CPoint{ column, row }, CPoint{ toColumn, toRow } }) {
            const uint32_t value = at(cell.x, cell.y);
            if (value == 0 || value > 65534)
                continue;
            for (const CPoint& d : { CPoint{ 1, 0 }, CPoint{ 0, 1 } }) {
                int run = 1;
                for (int k = 1; at(cell.x + k * d.x, cell.y + k * d.y) == value; ++k)
                    ++run;
                for (int k = 1; at(cell.x - k * d.x, cell.y - k * d.y) == value; ++k)
                    ++run;
                if (run >= 3)
                    return true;
            }
        }
        return false;
    }
};

} // namespace

// Outside the editor the edited board is played: the row painted unplayable holds no tile and
// takes no swap, and a swap elsewhere that lines up three resolves.
TEST_F(LevelEditorPlayTest, TheEditedBoardIsPlayedWithItsPaintedCellsOutOfPlay)
{
    g_bAppActive = 1;
    Open();
    // The top row made spawn points ("s"), so that tiles fall in; row 3 painted unplayable.
    for (int32_t column = 0; column < 12; ++column) {
        SelectCell(column, 0);
        Type("s");
        Frame(Cell(column, 0).x, Cell(column, 0).y, 0);
    }
    for (int32_t column = 0; column < 12; ++column)
        Frame(Cell(column, 3).x, Cell(column, 3).y, 2);
    Frame(Cell(11, 3).x, Cell(11, 3).y, 0);
    CloseLevelEditor();
    ASSERT_TRUE(Rest()) << "play never came to rest, state " << m_Playfield->GetState();
    ASSERT_EQ(12, Board()->GetColumns());
    for (int32_t column = 0; column < 12; ++column) {
        EXPECT_EQ(nullptr, Board()->GetPlayableTile(column, 3)) << column;
        EXPECT_NE(nullptr, Board()->GetPlayableTile(column, 2)) << column;
    }

    // A drag from row 2 into the painted row swaps nothing.
    const std::vector<uint32_t> before = Values();
    Drag(5, 2, 5, 3);
    EXPECT_FALSE(m_Playfield->IsSwapping(0));
    ASSERT_TRUE(Rest());
    EXPECT_EQ(before, Values()) << "the painted row took a swap";
    const uint32_t score = m_Playfield->GetScore();

    // The first swap between playable neighbours, away from the painted row, that lines up three.
    int32_t found[4] = { -1, -1, -1, -1 };
    for (int32_t row = 0; row < 12 && found[0] < 0; ++row)
        for (int32_t column = 0; column < 12 && found[0] < 0; ++column)
            for (int direction = 0; direction < 2 && found[0] < 0; ++direction) {
                const int32_t toColumn = column + (direction == 0), toRow = row + (direction == 1);
                if (toColumn >= 12 || toRow >= 12 || row == 3 || toRow == 3)
                    continue;
                if (MakesRun(before, column, row, toColumn, toRow)) {
                    found[0] = column, found[1] = row, found[2] = toColumn, found[3] = toRow;
                }
            }
    ASSERT_GE(found[0], 0) << "no swap lines up three: " << testing::PrintToString(before);
    Drag(found[0], found[1], found[2], found[3]);
    ASSERT_TRUE(Rest());
    EXPECT_GT(m_Playfield->GetScore(), score) << "the swap's run scored";
    EXPECT_NE(before, Values()) << "the run was cleared and refilled";
    for (int32_t column = 0; column < 12; ++column)
        EXPECT_EQ(nullptr, Board()->GetPlayableTile(column, 3)) << "the painted row stays out of play";
}
