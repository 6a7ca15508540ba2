// The level-set editor over the user-made set of the level editor's tests: its table and layout,
// moving, inserting, deleting, copying and pasting boards with the board in play kept in play,
// and the save when it closes.
#include "Game/Editors/LevelEditorTestSupport.h"

#include "BoardSetEditor.h"
#include "GameShutdown.h"
#include "JButton.h"
#include "JHeader.h"
#include "JListBox.h"
#include "ObjectClipboard.h"

#include <stdlib.h>
#include <string.h>

using namespace LevelEditorTestSupport;
using namespace WindowTestSupport;

namespace {

class BoardSetEditorTest : public CLevelEditorTest
{
protected:
    void SetUp() override
    {
        CLevelEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        m_pEditor = Open();
    }
    // The window as the "Edit Level SET" item opens it.
    CBoardSetEditorWindow* OpenTable()
    {
        m_pEditor->GetPalette()->OnEditLevelSet();
        for (CJWindow* w = m_pEditor->GetFirstChild(); w; w = w->GetNextSibling())
            if (auto* table = dynamic_cast<CBoardSetEditorWindow*>(w))
                return table;
        ADD_FAILURE() << "no level-set editor opened";
        return nullptr;
    }
    std::vector<std::string> Comments()
    {
        std::vector<std::string> comments;
        for (uint32_t i = 0; i < Set()->GetBoardCount(); ++i)
            comments.push_back(Set()->GetBoard(i)->GetComment().GetText());
        return comments;
    }
    std::string Row(CBoardSetEditorWindow* table, uint32_t i) { return table->GetRows().GetName(i); }

    CLevelEditorWindow* m_pEditor = nullptr;
};

TEST_F(BoardSetEditorTest, TheTableItsColumnsAndItsLayout)
{
    CBoardSetEditorWindow* table = OpenTable();
    ASSERT_NE(nullptr, table);
    EXPECT_TRUE(table->IsModal());
    EXPECT_STREQ("Levels", table->GetTextCString());
    CJHeader* header = table->GetHeader();
    struct Column { const char* title; int width; int alignment; };
    const Column columns[] = {
        { "#", 30, 2 }, { "Name", 190, 0 }, { "Comment", 100, 0 }, { "Double", 60, 0 }, { "Undo", 60, 0 },
        { "Minutes", 50, 2 }, { "Tiles", 50, 2 }, { "Sec/Tile", 50, 2 }, { "Tested", 50, 0 },
    };
    ASSERT_EQ(9u, header->GetColumnCount());
    for (uint32_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(columns[i].title);
        EXPECT_STREQ(columns[i].title, header->GetColumn(i).m_pTitle->GetText());
        EXPECT_EQ(columns[i].width, header->GetColumnWidth(int(i)));
        EXPECT_EQ(columns[i].alignment, header->GetColumn(i).m_Alignment);
    }
    EXPECT_EQ(650, header->GetWidth());
    CJListBox* list = table->GetList();
    EXPECT_EQ(650, list->GetWidth());
    EXPECT_EQ(360, list->GetHeight());
    EXPECT_EQ(header->GetRect().left, list->GetRect().left);
    EXPECT_GE(list->GetRect().top, header->GetRect().bottom);
    EXPECT_EQ(0u, list->GetSortable()) << "the header never sorts the rows";

    // The arrows are the characters U+25B2 and U+25BC, not the bytes of their UTF-8 form, which
    // a narrow text would show as three characters each.
    const uint16_t up[] = { 0x25B2, ' ', 'M', 'o', 'v', 'e', ' ', 'U', 'p', ' ', 0x25B2, 0 };
    const uint16_t down[] = { 0x25BC, ' ', 'M', 'o', 'v', 'e', ' ', 'D', 'o', 'w', 'n', ' ', 0x25BC, 0 };
    const CJString texts[] = { CJString("Edit"), CJString(up), CJString(down), CJString("Insert"),
                               CJString("Delete"), CJString("Copy"), CJString("Copy All"), CJString("Paste") };
    for (uint32_t i = 0; i < CBoardSetEditorWindow::kButtonCount; ++i) {
        CJButton* button = table->GetButton(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(0, texts[i].Compare(button->GetText()));
        EXPECT_EQ(texts[i].GetLength(), button->GetText().GetLength());
        EXPECT_EQ(table->GetButton(0)->GetWidth(), button->GetWidth()) << "as wide as the widest";
        EXPECT_EQ(0, button->GetTextAlignment());
        EXPECT_GE(button->GetRect().left, list->GetRect().right);
        if (i) {
            EXPECT_GE(button->GetRect().top, table->GetButton(i - 1)->GetRect().bottom);
        }
    }
    EXPECT_EQ('U', table->GetButton(CBoardSetEditorWindow::kMoveUpButton)->GetShortcutKey());
    EXPECT_EQ('D', table->GetButton(CBoardSetEditorWindow::kMoveDownButton)->GetShortcutKey());
    EXPECT_EQ(0, list->GetSelectedItem()) << "the board in play";
    ASSERT_EQ(3u, table->GetRows().GetCount());
    EXPECT_EQ(2u, table->GetRows().GetValue(2));
}

TEST_F(BoardSetEditorTest, RowTexts)
{
    CBoardLayout* board = Set()->GetBoard(0);
    // 12 x 12 playable: 144 tiles left; a user-made set has no board names.
    EXPECT_EQ(std::string("1\t\tHi\t\t\t10\t144\t4.2\tNO"), CBoardSetEditorWindow::MakeRowText(Set(), 0).GetText());
    // "Hi", 10 minutes, 50 tiles left, never completed.
    for (int32_t row = 0; row < 12; ++row)
        for (int32_t column = 0; column < 12; ++column)
            board->GetTile(column, row)->SetPlayable(row * 12 + column < 50);
    EXPECT_STREQ("1\t\tHi\t\t\t10\t50\t12.0\tNO", CBoardSetEditorWindow::MakeRowText(Set(), 0).GetText());
    // No playable cell: no pace; options shown by name; a fraction of a minute with "%g".
    const std::string odd = "CBoardLayout\r\n{\r\nComment=Odd\r\nTime to play=2.5\r\nRequires Double Completion=1\r\n"
                            "Has Undo Piece=1\r\nSize=2,2\r\n";
    CObject* object = BoardTestSupport::ReadObjectText(odd + "}\r\n");
    ASSERT_NE(nullptr, object);
    Set()->InsertBoard(1, static_cast<CBoardLayout*>(object));
    EXPECT_STREQ("2\t\tOdd\tDouble\tUndo\t2.5\t0\t-\tNO", CBoardSetEditorWindow::MakeRowText(Set(), 1).GetText());
    // Completed in its present form.
    const uint32_t crc = static_cast<CBoardLayout*>(object)->ComputeCRC();
    CObject* completed = BoardTestSupport::ReadObjectText(odd + "Has Been Completed With CRC=" + std::to_string(crc) + "\r\n}\r\n");
    ASSERT_NE(nullptr, completed);
    Set()->InsertBoard(2, static_cast<CBoardLayout*>(completed));
    EXPECT_STREQ("3\t\tOdd\tDouble\tUndo\t2.5\t0\t-\tyes", CBoardSetEditorWindow::MakeRowText(Set(), 2).GetText());
    // A comment of 16-bit letters stands whole in its cell, the cells after it as before.
    CObject* wide = BoardTestSupport::ReadObjectText("CBoardLayout\r\n{\r\nComment=UNICODE-HEX<0141006F0064017A>\r\n"
                                                     "Time to play=2.5\r\nSize=2,2\r\n}\r\n");
    ASSERT_NE(nullptr, wide);
    Set()->InsertBoard(3, static_cast<CBoardLayout*>(wide));
    EXPECT_EQ(0, CBoardSetEditorWindow::MakeRowText(Set(), 3).Compare(CJString(u"4\t\t\u0141od\u017A\t\t\t2.5\t0\t-\tNO")));
}

TEST_F(BoardSetEditorTest, MovesKeepTheBoardInPlayInPlay)
{
    CBoardSetEditorWindow* table = OpenTable();
    ASSERT_NE(nullptr, table);
    CBoardLayout* inPlay = Board();
    // Shift+Down on the first row: board 1 moves down; the level follows it.
    SDL_SetModState(KMOD_LSHIFT);
    EXPECT_EQ(1, table->HandleKeyDown(10));
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ((std::vector<std::string>{ "Two", "Hi", "Three" }), Comments());
    EXPECT_EQ(1u, m_Playfield->GetLevel());
    EXPECT_EQ(inPlay, Set()->GetBoard(m_Playfield->GetLevel()));
    EXPECT_EQ(1, table->GetList()->GetSelectedItem());
    EXPECT_EQ("2\t\tHi", Row(table, 1).substr(0, 5));

    table->OnMoveUp();
    table->OnMoveUp();              // at the top: nothing
    EXPECT_EQ((std::vector<std::string>{ "Hi", "Two", "Three" }), Comments());
    EXPECT_EQ(0u, m_Playfield->GetLevel());
    table->GetList()->SelectItem(2, 1);
    table->OnMoveDown();            // at the bottom: nothing
    EXPECT_EQ((std::vector<std::string>{ "Hi", "Two", "Three" }), Comments());
    // A swap of two other boards leaves the level.
    table->OnMoveUp();
    EXPECT_EQ((std::vector<std::string>{ "Hi", "Three", "Two" }), Comments());
    EXPECT_EQ(0u, m_Playfield->GetLevel());
    // The header's sort never reorders the rows.
    table->GetList()->Sort();
    EXPECT_EQ("2\t\tThree", Row(table, 1).substr(0, 8));
}

TEST_F(BoardSetEditorTest, InsertAndDeleteAroundTheBoardInPlay)
{
    m_Playfield->StepBoard(1);
    CBoardSetEditorWindow* table = OpenTable();
    ASSERT_NE(nullptr, table);
    CBoardLayout* inPlay = Board();
    ASSERT_EQ(1, table->GetList()->GetSelectedItem());
    // Inserting at the row of the board in play puts the template before it.
    table->OnInsert();
    EXPECT_EQ((std::vector<std::string>{ "Hi", "pattern", "Two", "Three" }), Comments());
    EXPECT_EQ(2u, m_Playfield->GetLevel());
    EXPECT_EQ(inPlay, Set()->GetBoard(2));
    table->GetList()->SelectItem(0, 1);
    table->OnInsert();
    EXPECT_EQ(3u, m_Playfield->GetLevel());
    EXPECT_EQ(inPlay, Set()->GetBoard(3));
    ASSERT_EQ(5u, table->GetRows().GetCount());

    // Deleting is refused for the board in play; below it the level shrinks.
    table->GetList()->SelectItem(3, 1);
    table->OnDelete();
    EXPECT_EQ(5u, Set()->GetBoardCount());
    table->GetList()->SelectItem(0, 1);
    table->OnDelete();
    EXPECT_EQ(0, table->GetList()->GetSelectedItem());
    table->GetList()->SelectItem(1, 1);
    table->OnDelete();
    EXPECT_EQ((std::vector<std::string>{ "Hi", "Two", "Three" }), Comments());
    EXPECT_EQ(1u, m_Playfield->GetLevel());
    EXPECT_EQ(inPlay, Set()->GetBoard(1));
    // Down to one board: the last is never deleted.
    table->GetList()->SelectItem(2, 1);
    table->OnDelete();
    table->GetList()->SelectItem(0, 1);
    table->OnDelete();
    EXPECT_EQ(1u, Set()->GetBoardCount());
    EXPECT_EQ(0u, m_Playfield->GetLevel());
    table->OnDelete();
    EXPECT_EQ(1u, Set()->GetBoardCount());
}

TEST_F(BoardSetEditorTest, DeletingABoardForgetsItWhereTheObjectEditorHoldsIt)
{
    // The third board was edited and sits in the history.
    EditObject(Set()->GetBoard(2), Set());
    EditObject(nullptr, nullptr);
    ASSERT_GT(GetRecentObjects().GetCount(), 0u);
    CBoardSetEditorWindow* table = OpenTable();
    ASSERT_NE(nullptr, table);
    table->GetList()->SelectItem(2, 1);
    table->OnDelete();
    EXPECT_EQ(2u, Set()->GetBoardCount());
    EXPECT_EQ(0u, GetRecentObjects().GetCount());
}

TEST_F(BoardSetEditorTest, CopyAndPasteBoardsAndWholeSets)
{
    CBoardSetEditorWindow* table = OpenTable();
    ASSERT_NE(nullptr, table);
    // One board copied and pasted before the board in play.
    table->GetList()->SelectItem(2, 1);
    table->OnCopy();
    EXPECT_EQ(CBoardLayout::SGetClassInfo(), GetObjectClipboard().GetObjectClass());
    table->GetList()->SelectItem(0, 1);
    table->OnPaste();
    EXPECT_EQ((std::vector<std::string>{ "Three", "Hi", "Two", "Three" }), Comments());
    EXPECT_NE(Set()->GetBoard(0), Set()->GetBoard(3));
    EXPECT_EQ(1u, m_Playfield->GetLevel());

    // A whole set pasted at row 2: all its boards in order.
    table->OnCopyAll();
    table->GetList()->SelectItem(2, 1);
    table->OnPaste();
    EXPECT_EQ((std::vector<std::string>{ "Three", "Hi", "Three", "Hi", "Two", "Three", "Two", "Three" }), Comments());
    EXPECT_EQ(1u, m_Playfield->GetLevel()) << "inserted after the board in play";
    // Nothing selected: appended at the end.
    GetObjectClipboard().Copy(Set()->GetBoard(4));
    table->GetList()->SelectItem(-1, 1);
    table->GetList()->SetSelectedRow(-1, 1);
    table->OnPaste();
    EXPECT_EQ(9u, Set()->GetBoardCount());
    EXPECT_EQ("Two", Comments().back());
}

TEST_F(BoardSetEditorTest, EditMovesTheLevelEditorToTheChosenBoard)
{
    CBoardSetEditorWindow* table = OpenTable();
    ASSERT_NE(nullptr, table);
    table->GetList()->SelectItem(2, 1);
    table->OnEdit();
    EXPECT_EQ(2u, m_Playfield->GetLevel());
    EXPECT_EQ(Set()->GetBoard(2), Board());
    EXPECT_TRUE(IsLevelEditorOpen());
    // The row in play: the window only closes.
    table = OpenTable();
    ASSERT_NE(nullptr, table);
    CBoardLayout* inPlay = Board();
    table->OnEdit();
    EXPECT_EQ(inPlay, Board());
    for (CJWindow* w = m_pEditor->GetFirstChild(); w; w = w->GetNextSibling())
        EXPECT_EQ(nullptr, dynamic_cast<CBoardSetEditorWindow*>(w));
}

TEST_F(BoardSetEditorTest, ClosingSavesTheSetUnlessShuttingDown)
{
    CBoardSetEditorWindow* table = OpenTable();
    ASSERT_NE(nullptr, table);
    table->GetList()->SelectItem(1, 1);
    table->OnMoveDown();
    // While the program ends nothing is written (in a child: the flag stays set).
    EXPECT_EXIT(
        {
            SetGameShuttingDown();
            table->OnCloseRequest();
            exit(BoardTestSupport::ReadTextFile("Levels/Mine.QZT").find("Comment=Three") <
                         BoardTestSupport::ReadTextFile("Levels/Mine.QZT").find("Comment=Two")
                     ? 1
                     : 0);
        },
        testing::ExitedWithCode(0), "");
    table->OnCloseRequest();
    const std::string text = BoardTestSupport::ReadTextFile("Levels/Mine.QZT");
    EXPECT_LT(text.find("Comment=Three"), text.find("Comment=Two")) << text;
}

} // namespace
