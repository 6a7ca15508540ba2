// Boards: the property table and stored form, the grid with its growth and its cell operations,
// the layout checksum and completion, the time fractions, the row and column editing, the list of
// board files, and the sizes no board can have.
#include "BoardTestSupport.h"

#include "FatalReportTestSupport.h"
#include "File.h"
#include "FileFlags.h"
#include "ListChoiceProperty.h"
#include "Tile.h"

#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <string>
#include <vector>

using namespace BoardTestSupport;

namespace {

// Builds a point in one expression, so that sizes and cells can stand in case tables and
// comparisons; x is the column or column count, y the row or row count.
CPoint Point(int32_t x, int32_t y)
{
    CPoint point;
    point.x = x;
    point.y = y;
    return point;
}

// Goes through the property's text conversion, so a value is parsed and checked as typed text is.
// Nothing is returned: a refused value, such as a "Size" of "30,2", leaves the object as it was,
// and the caller has to look at the object to notice.
void SetText(CObject* object, const char* name, const char* value)
{
    object->SetPropertyFromText(name, CJString(value), nullptr);
}

// The positions every board needs for its default "Menu Position" ("Bottom Right" is item 0).
class BoardLayout : public testing::Test
{
protected:
    // The HUD data has to be written before the lists start. Tests that write further files of
    // their own call StartGameLists again afterwards.
    void SetUp() override
    {
        WriteStandardHudData();
        StartGameLists();
    }

    // A board of the size whose cell (c, r) holds a playable tile of "Locked" 10 * r + c, so that
    // every tile can be told apart by its value.
    std::unique_ptr<CBoardLayout> LabelledBoard(int32_t columns, int32_t rows)
    {
        std::unique_ptr<CBoardLayout> board(new (__FILE__, __LINE__) CBoardLayout);
        // The size comes before any cell access, because GetTile accepts only cells inside the
        // current grid. Sizes beyond 20 columns or 15 rows are refused and would leave the default
        // 12,12.
        SetText(board.get(), "Size", (std::to_string(columns) + "," + std::to_string(rows)).c_str());
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column) {
                CTile* tile = board->GetTile(column, row);
                // A tile that GetTile creates is not playable, so each one has to be switched on
                // here; Labels would otherwise report it as -1.
                tile->SetPlayable(true);
                // With up to 10 columns the label reads as row digit, then column digit: cell (2,
                // 1) gets 10 * 1 + 2 = 12.
                tile->SetLocked(uint32_t(10 * row + column));
            }
        return board;
    }

    // The "Locked" labels, row by row.
    static std::vector<int> Labels(CBoardLayout& board)
    {
        // Cells that are not playable give -1, which no label can be, so new default tiles stand
        // out from moved ones, even from the tile labelled 0.
        std::vector<int> labels;
        for (int32_t row = 0; row < board.GetRows(); ++row)
            for (int32_t column = 0; column < board.GetColumns(); ++column) {
                // GetTile creates tiles that are missing, so calling Labels fills the board's
                // array. Tests that check GetStoredTileCount after an operation do so before they
                // call Labels.
                CTile* tile = board.GetTile(column, row);
                labels.push_back(tile->IsPlayable() ? int(tile->GetLocked()) : -1);
            }
        return labels;
    }
};

} // namespace

// ---- class, properties, stored form -------------------------------------------------------------

TEST_F(BoardLayout, PropertiesInFileOrderWithTheirDefaults)
{
    struct CExpected
    {
        const char* m_Name;
        const char* m_Group;
        const char* m_Default;
        const char* m_Units;
        bool        m_Summary;
    };
    // The order of the rows is itself under test, and the defaults are compared as text: the "Menu
    // Position" default is the item's name here, while the board holds its index.
    const CExpected expected[] = {
        { "Comment", "", "", "", true },
        { "Time to play", "", "10", "Minutes", true },
        { "Extra Time To Play", "Debug", "0", "Seconds", false },
        { "Clear Power-up Enabled", "", "1", "", true },
        { "Menu Position", "", "Bottom Right", "", false },
        { "Requires Double Completion", "", "0", "", true },
        { "Has Undo Piece", "", "0", "", true },
        { "Size", "", "12,12", "", false },
        { "Tiles", "Tiles", "0", "", false },
        { "SecondsPlayed", "", "0", "Seconds", false },
        { "Has Been Completed With CRC", "", "0", "", false },
        { "CRC When Play Started", "", "0", "", false },
        { "FractionOfBoxesContainingFish", "", "0", "", false },
        { "Times Stuck", "", "0", "", false },
        { "Number Of Swaps", "", "0", "", false },
        { "Powerups Used", "", "0", "", false },
    };
    CClassInfo* record = CBoardLayout::SGetClassInfo();
    EXPECT_STREQ("CBoardLayout", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    std::vector<std::string> names;
    for (const CExpected& property : expected)
        names.push_back(property.m_Name);
    // This has to stop the test on a mismatch: the loop below uses what FindProperty returns
    // without a null check, which holds only once all the names are known to exist.
    ASSERT_EQ(names, OwnPropertyNames(record));

    CBoardLayout board;
    for (const CExpected& property : expected) {
        SCOPED_TRACE(property.m_Name);
        CProperty* descriptor = record->FindProperty(property.m_Name);
        EXPECT_STREQ(property.m_Group, descriptor->GetGroupName().GetText());
        EXPECT_EQ(property.m_Default, PropertyText(&board, property.m_Name));
        EXPECT_STREQ(property.m_Units, descriptor->GetSecondText());
        EXPECT_EQ(property.m_Summary, descriptor->IsSummary());
    }
    CListProperty* menu = dynamic_cast<CListProperty*>(record->FindProperty("Menu Position"));
    ASSERT_NE(nullptr, menu);
    // Both sides are compared as CVirtualArray pointers: the property must offer the game's own
    // HUD position array, not a list with equal contents.
    EXPECT_EQ(static_cast<CVirtualArray*>(GetHudPositionArray()), menu->GetList(nullptr));
    EXPECT_EQ(0, board.GetMenuPosition());
    EXPECT_EQ(Point(12, 12), board.GetSize());
    EXPECT_TRUE(board.IsClearPowerupEnabled());
    EXPECT_EQ(10.0f, board.GetTimeToPlay());
}

TEST_F(BoardLayout, MembersInDeclaredOrder)
{
    // This order differs from the property table's: "Time to play" is second in the table but
    // eighth here. A new property therefore needs its place in both tests.
    ExpectMembersInOrder(CBoardLayout::SGetClassInfo(), {
        "Comment", "Menu Position", "SecondsPlayed", "Requires Double Completion", "Has Undo Piece", "Size", "Tiles",
        "Time to play", "Extra Time To Play", "Has Been Completed With CRC", "CRC When Play Started",
        "FractionOfBoxesContainingFish", "Times Stuck", "Number Of Swaps", "Powerups Used", "Clear Power-up Enabled",
    });
}

// The stored form: the properties in table order, names without groups, the tiles nested.
TEST_F(BoardLayout, StoredFormAndRoundTrip)
{
    std::unique_ptr<CBoardLayout> board = LabelledBoard(2, 1);
    SetText(board.get(), "Comment", "Two cells");
    SetText(board.get(), "Menu Position", "Top Left");
    std::string text = WriteObjectText(board.get());
    // These are fragments to be found in this order, not whole lines, so indentation and the tile
    // properties not named here do not matter.
    const char* order[] = {
        "CBoardLayout", "{", "Comment=Two cells", "Time to play=10", "Extra Time To Play=0",
        "Clear Power-up Enabled=1", "Menu Position=Top Left", "Requires Double Completion=0", "Has Undo Piece=0",
        "Size=2,1", "Tiles=", "Tile=CTile", "Locked=0", "Tile=CTile", "Locked=1", "SecondsPlayed=0",
        "Has Been Completed With CRC=0", "CRC When Play Started=0", "FractionOfBoxesContainingFish=0",
        "Times Stuck=0", "Number Of Swaps=0", "Powerups Used=0",
    };
    size_t at = 0;
    for (const char* line : order) {
        SCOPED_TRACE(line);
        size_t found = text.find(line, at);
        ASSERT_NE(std::string::npos, found) << text;
        // Searching on from one past the start of the last match keeps the order and stops one
        // match from serving twice: the second "Tile=CTile" has to be found after the first tile's
        // "Locked=0".
        at = found + 1;
    }

    // Reads back the file that WriteObjectText left above; the second write goes to "Again.txt".
    // The loaded object belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CObject> read(LoadObjectFromFile("Written.txt", 0, false, nullptr, false));
    CBoardLayout* copy = CheckedCastOrNull<CBoardLayout>(read.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2u, copy->GetStoredTileCount());
    EXPECT_EQ(2, copy->GetMenuPosition());
    // Equal text covers every stored property, including those the checksum on the next line
    // leaves out, such as "Comment" and "Menu Position".
    EXPECT_EQ(text, WriteObjectText(copy, "Again.txt"));
    EXPECT_EQ(board->ComputeCRC(), copy->ComputeCRC());
}

// A new board holds no tiles; the first access to a cell creates every tile before it, in order.
TEST_F(BoardLayout, TilesComeIntoBeingOnFirstAccess)
{
    CBoardLayout board;
    EXPECT_EQ(12, board.GetColumns());
    EXPECT_EQ(12, board.GetRows());
    EXPECT_EQ(0u, board.GetStoredTileCount());
    // The last cell is asked for first, so this single call has to create the whole grid: index 11
    // * 12 + 11 = 143, hence 144 tiles.
    CTile* last = board.GetTile(11, 11);
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(144u, board.GetStoredTileCount());
    EXPECT_EQ(143, board.GetTileIndex(11, 11));
    EXPECT_EQ(last, board.GetTileAt(Point(11, 11)));
    EXPECT_EQ(board.GetTile(5, 0), board.GetTile(5, 0));
    // Guards against mixing up column and row: on 12 columns (0, 1) is index 12 and (1, 0) is
    // index 1.
    EXPECT_NE(board.GetTile(0, 1), board.GetTile(1, 0));
    EXPECT_FALSE(board.GetTile(3, 4)->IsPlayable()) << "default tiles";
    EXPECT_EQ(144u, board.GetStoredTileCount());
}

TEST_F(BoardLayout, CellOperations)
{
    std::unique_ptr<CBoardLayout> board = LabelledBoard(3, 2);
    board->GetTile(2, 1)->SetPlayable(false);
    board->GetTile(0, 0)->SetTileStyle(4);
    board->GetTile(1, 0)->SetTileStyle(2);
    // Progress above 0 marks the tile as being cleared. It keeps its style of 2, yet GetTileValue
    // answers BOARD_NO_VALUE for it below.
    board->GetTile(1, 0)->m_ClearProgress = 0.25f;

    // Outside the grid and outside the play area there is no playable tile.
    const CPoint outside[] = { Point(-1, 0), Point(0, -1), Point(3, 0), Point(0, 2), Point(2, 1) };
    // Four of these lie just past each edge; (2, 1) is inside the grid but was made unplayable
    // above. These lookups answer null for both kinds, whereas GetTile treats a cell outside the
    // grid as an error.
    for (const CPoint& cell : outside) {
        SCOPED_TRACE(testing::Message() << cell.x << "," << cell.y);
        EXPECT_EQ(nullptr, board->GetPlayableTile(cell.x, cell.y));
        EXPECT_EQ(nullptr, board->GetOccupiedTile(cell.x, cell.y));
        EXPECT_EQ(nullptr, board->GetStuckCheckTile(cell.x, cell.y));
    }
    EXPECT_EQ(6u, board->GetStoredTileCount()) << "looking outside the grid grows nothing";
    EXPECT_EQ(board->GetTile(0, 1), board->GetPlayableTile(0, 1));
    // The tile is playable but its style is still 0, which means nothing lies in the cell; (0, 0)
    // counts as occupied through its style of 4.
    EXPECT_EQ(nullptr, board->GetOccupiedTile(0, 1)) << "an empty cell";
    EXPECT_EQ(board->GetTile(0, 0), board->GetOccupiedTile(0, 0));
    // Either mark alone is enough for GetStuckCheckTile: (0, 1) has only the pending one and (1,
    // 1) only the settled one. (0, 0) has neither and gives null, although it is occupied.
    board->GetTile(0, 1)->m_ReachablePending = 1;
    board->GetTile(1, 1)->m_Reachable = 1;
    EXPECT_EQ(board->GetTile(0, 1), board->GetStuckCheckTile(0, 1));
    EXPECT_EQ(board->GetTile(1, 1), board->GetStuckCheckTile(1, 1));
    EXPECT_EQ(nullptr, board->GetStuckCheckTile(0, 0));

    // Values: a tile being cleared and a cell outside the play area have none.
    EXPECT_EQ(4u, board->GetTileValue(0, 0));
    EXPECT_EQ(BOARD_NO_VALUE, board->GetTileValue(1, 0));
    EXPECT_EQ(BOARD_NO_VALUE, board->GetTileValue(2, 1));
    // An empty playable cell has the value 0, which must stay distinct from BOARD_NO_VALUE.
    EXPECT_EQ(0u, board->GetTileValue(0, 1));
    board->SetTileValue(0, 0, 499);
    EXPECT_EQ(499u, board->GetTileValue(0, 0));
    // 499 is the highest value accepted. A higher one is ignored rather than clamped or stored, so
    // the cell keeps what it had.
    board->SetTileValue(0, 0, 500);
    EXPECT_EQ(499u, board->GetTileValue(0, 0)) << "no sheet from 500 up";
    board->SetTileValue(2, 1, 3);
    // Read from the tile itself, because GetTileValue answers BOARD_NO_VALUE for an unplayable
    // cell whatever its style is.
    EXPECT_EQ(0u, board->GetTile(2, 1)->GetTileStyle()) << "not playable";

    // Matched marks.
    EXPECT_FALSE(board->IsTileMatched(1, 1));
    // Setting and clearing the mark both answer the tile they changed.
    EXPECT_EQ(board->GetTile(1, 1), board->SetTileMatched(1, 1));
    EXPECT_TRUE(board->IsTileMatched(1, 1));
    EXPECT_EQ(board->GetTile(1, 1), board->ClearTileMatched(1, 1));
    EXPECT_FALSE(board->IsTileMatched(1, 1));

    // Swapping exchanges the pointers and answers the second cell's index.
    CTile* a = board->GetTile(0, 0);
    CTile* b = board->GetTile(2, 1);
    // The index of (2, 1) on three columns is 1 * 3 + 2 = 5. Unlike the lookups above, swapping
    // also works on a cell that is not playable.
    EXPECT_EQ(5, board->SwapTiles(Point(0, 0), Point(2, 1)));
    EXPECT_EQ(b, board->GetTile(0, 0));
    EXPECT_EQ(a, board->GetTile(2, 1));

    // A taken tile belongs to the caller; the cell gets a new default tile when next asked.
    std::unique_ptr<CTile> taken(board->TakeTile(1, 0));
    ASSERT_NE(nullptr, taken);
    // Label 1 is that of cell (1, 0), which the swap above did not touch, so the right tile was
    // handed over.
    EXPECT_EQ(1u, taken->GetLocked());
    CTile* fresh = board->GetTile(1, 0);
    EXPECT_NE(taken.get(), fresh);
    EXPECT_FALSE(fresh->IsPlayable());
}

TEST_F(BoardLayout, TakeTilesFromAnotherBoard)
{
    std::unique_ptr<CBoardLayout> source = LabelledBoard(4, 3);
    // Kept to show that the tile object itself changes hands: the same pointer has to turn up in
    // the other board.
    CTile* corner = source->GetTile(3, 2);
    CBoardLayout board;
    board.TakeTilesFrom(*source);
    EXPECT_EQ(Point(4, 3), board.GetSize());
    EXPECT_EQ(12u, board.GetStoredTileCount());
    EXPECT_EQ(corner, board.GetTile(3, 2));
    // The source must let go of its tiles, or two boards would own the same objects.
    EXPECT_EQ(0u, source->GetStoredTileCount());
    EXPECT_EQ((std::vector<int>{ 0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23 }), Labels(board));
}

// ---- checksum and completion --------------------------------------------------------------------

TEST_F(BoardLayout, ChecksumOfTheSmallestBoard)
{
    CBoardLayout board;
    SetText(&board, "Size", "1,1");
    // The exact values are pinned because boards store checksums in their files: if the
    // calculation changed, a stored "Has Been Completed With CRC" would no longer match its
    // unchanged board.
    EXPECT_EQ(0xF1B1EDF4u, board.ComputeCRC());
    // A short array is completed with default tiles first.
    EXPECT_EQ(1u, board.GetStoredTileCount());
    board.GetTile(0, 0)->SetPlayable(true);
    // Only the playable flag differs from the board above, so that flag alone has to change the
    // checksum.
    EXPECT_EQ(0x6A14A19Bu, board.ComputeCRC());
}

// Only the shape, the two play options and the cells count; playing a board keeps its checksum.
TEST_F(BoardLayout, ChecksumCoversTheLayoutOnly)
{
    std::unique_ptr<CBoardLayout> board = LabelledBoard(3, 2);
    const uint32_t layout = board->ComputeCRC();
    struct CCase
    {
        const char* m_Name;
        const char* m_Value;
        bool        m_Changes;
    };
    const CCase cases[] = {
        { "SecondsPlayed", "12.5", false }, { "Comment", "edited", false }, { "Times Stuck", "3", false },
        { "Number Of Swaps", "40", false }, { "Powerups Used", "2", false }, { "Time to play", "3", false },
        { "FractionOfBoxesContainingFish", "0.5", false }, { "Menu Position", "Top Left", false },
        { "Has Been Completed With CRC", "77", false }, { "Clear Power-up Enabled", "0", false },
        { "Requires Double Completion", "1", true }, { "Has Undo Piece", "1", true }, { "Size", "3,3", true },
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // Each case edits its own clone, so that changes do not add up. The clone is first shown
        // to have the original's checksum; any difference afterwards comes from the one property.
        std::unique_ptr<CObject> copy(board->Clone(__FILE__, __LINE__));
        CBoardLayout* edited = CheckedCastOrNull<CBoardLayout>(copy.get());
        ASSERT_NE(nullptr, edited);
        EXPECT_EQ(layout, edited->ComputeCRC());
        SetText(edited, c.m_Name, c.m_Value);
        EXPECT_EQ(c.m_Changes, edited->ComputeCRC() != layout);
    }
    // Both cells start from "Locked" 0, replacing the labels 11 and 1, so that the baseline below
    // differs from each later state in a single value of one tile.
    board->GetTile(1, 1)->SetLocked(0);
    board->GetTile(1, 0)->SetLocked(0);
    const uint32_t unlocked = board->ComputeCRC();
    board->GetTile(1, 0)->SetLocked(1);
    EXPECT_NE(unlocked, board->ComputeCRC()) << "one tile's \"Locked\" 0 -> 1";
    // Put back before the style changes, so that the next difference is due to the style alone.
    board->GetTile(1, 0)->SetLocked(0);
    board->GetTile(1, 0)->SetTileStyle(3);
    EXPECT_NE(unlocked, board->ComputeCRC()) << "one tile's style";
}

TEST_F(BoardLayout, CompletionFollowsTheLayout)
{
    std::unique_ptr<CBoardLayout> board = LabelledBoard(2, 2);
    // A stored checksum of 0 stands for a board that was never completed.
    EXPECT_EQ(0u, board->GetHasBeenCompletedWithCRC());
    EXPECT_FALSE(board->IsCompleted()) << "never completed";

    const uint32_t layout = board->ComputeCRC();
    // "CRC When Play Started" is still 0 here, so IsCompleted compares the stored value with the
    // checksum of the layout as it is now.
    SetText(board.get(), "Has Been Completed With CRC", std::to_string(layout).c_str());
    EXPECT_TRUE(board->IsCompleted()) << "completed as it is now, play not begun";
    board->GetTile(0, 0)->SetLocked(9);
    EXPECT_FALSE(board->IsCompleted()) << "editing makes the completion stale";

    // Once play has begun, the checksum taken then is the one compared.
    SetText(board.get(), "CRC When Play Started", std::to_string(layout).c_str());
    // Cell (0, 0) is still edited, so the current checksum no longer matches; the board counts as
    // completed only because the value from the start of play is compared instead.
    EXPECT_TRUE(board->IsCompleted());
    SetText(board.get(), "CRC When Play Started", "5");
    EXPECT_FALSE(board->IsCompleted());
}

// ---- the start of play ---------------------------------------------------------------------------

// The rules' fish over the incomplete cells, in single precision and at most 1; the checksum of the
// layout as play begins. A resumed attempt (seconds played above 0) keeps its values.
TEST_F(BoardLayout, BeginPlayTakesTheChecksumAndTheFishFraction)
{
    struct CCase
    {
        uint32_t    m_Fish;
        int         m_Completed;        // cells of the four whose box is broken
        float       m_Fraction;
    };
    // The fraction is fish divided by incomplete cells, capped at 1. Three fish over 2 cells would
    // be 1.5 and become 1; over 4 cells they give 0.75. With no incomplete cells left there is
    // nothing to divide by: the result is 1 if there are fish and 0 if there are none, never a
    // not-a-number value.
    const CCase cases[] = {
        { 3, 2, 1.0f }, { 3, 0, 0.75f }, { 1, 1, 1.0f / 3.0f }, { 30, 0, 1.0f }, { 5, 4, 1.0f }, { 0, 4, 0.0f },
        { 0, 0, 0.0f },
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Fish << " fish, " << 4 - c.m_Completed << " incomplete cells");
        // The rules file is rewritten for every case, and the array's folder is set after that, so
        // that BeginPlay works with this case's number of fish.
        WriteGeneralObject("Brinewick Rules", "CBrinewickRules",
                           "Avg Fish to spawn per level=" + std::to_string(c.m_Fish) + "\r\n");
        GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
        std::unique_ptr<CBoardLayout> board = LabelledBoard(2, 2);
        // Breaks boxes row by row on the 2 by 2 board: one completed cell is (0, 0), two are the
        // whole first row.
        for (int i = 0; i < c.m_Completed; ++i)
            board->GetTile(i % 2, i / 2)->SetCompleted(true);
        EXPECT_EQ(uint32_t(4 - c.m_Completed), board->CountIncompleteTiles());
        board->BeginPlay();
        EXPECT_EQ(c.m_Fraction, board->GetFractionOfBoxesContainingFish());
        EXPECT_EQ(board->ComputeCRC(), board->GetCRCWhenPlayStarted());
        EXPECT_EQ(0.0f, board->GetSecondsPlayed());
    }

    std::unique_ptr<CBoardLayout> resumed = LabelledBoard(2, 2);
    SetText(resumed.get(), "SecondsPlayed", "12.5");
    SetText(resumed.get(), "FractionOfBoxesContainingFish", "0.2");
    resumed->BeginPlay();
    // The checksum stays at its default of 0, which shows that BeginPlay left a resumed board
    // alone instead of taking a new one.
    EXPECT_EQ(0u, resumed->GetCRCWhenPlayStarted());
    EXPECT_EQ(0.2f, resumed->GetFractionOfBoxesContainingFish());
    EXPECT_EQ(12.5f, resumed->GetSecondsPlayed());
}

// A cell counts when it is playable and its box not broken, over the grid only.
TEST_F(BoardLayout, CountIncompleteTilesOverTheGrid)
{
    std::unique_ptr<CBoardLayout> board = LabelledBoard(3, 2);
    board->GetTile(0, 0)->SetPlayable(false);
    board->GetTile(1, 1)->SetCompleted(true);
    // Six cells, less the unplayable one and the completed one.
    EXPECT_EQ(4u, board->CountIncompleteTiles());
    CBoardLayout empty;
    EXPECT_EQ(0u, empty.CountIncompleteTiles()) << "144 default tiles, none playable";
    // Counting visits every cell and so creates the tiles that were missing, even though none of
    // them counts.
    EXPECT_EQ(144u, empty.GetStoredTileCount());
}

// ---- time ---------------------------------------------------------------------------------------

// No fraction is ever outside 0..1 or not a number: the HUD picks frames with them.
TEST_F(BoardLayout, TimeFractions)
{
    struct CCase
    {
        const char* m_Minutes;
        const char* m_Extra;
        const char* m_Played;
        // The share left of all the time, extra included: 2 minutes and 30 seconds are 150 s, so
        // 75 s played leave 75 / 150 = 0.5.
        float       m_Remaining;
        // The same without the extra time: 75 s played of 120 s leave 45 / 120 = 0.375. When there
        // is no extra time the two fractions agree.
        float       m_Countdown;
    };
    // The later rows hold the edge cases. Playing -30 s of 120 s would give 1.25 and is cut to 1.
    // A total of 0 must not be divided by. With -1 minute, (-60 - 10) / -60 is above 1, so
    // clamping the quotient alone would give 1; a total that is not positive has to give 0. A
    // played time of "nan" gives 0 too.
    const CCase cases[] = {
        { "2", "30", "75", 0.5f, 0.375f },
        { "2", "30", "200", 0.0f, 0.0f },
        { "2", "30", "0", 1.0f, 1.0f },
        { "2", "0", "-30", 1.0f, 1.0f },
        { "1", "0", "15", 0.75f, 0.75f },
        { "0", "0", "0", 0.0f, 0.0f },
        { "0", "30", "15", 0.5f, 0.0f },
        { "-1", "0", "10", 0.0f, 0.0f },
        { "2", "30", "nan", 0.0f, 0.0f },
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Minutes << " min + " << c.m_Extra << " s, played " << c.m_Played);
        CBoardLayout board;
        SetText(&board, "Time to play", c.m_Minutes);
        SetText(&board, "Extra Time To Play", c.m_Extra);
        SetText(&board, "SecondsPlayed", c.m_Played);
        EXPECT_EQ(c.m_Remaining, board.GetTimeRemainingFraction());
        EXPECT_EQ(c.m_Countdown, board.GetCountdownTimeFraction());
    }
}

// ---- editing ------------------------------------------------------------------------------------

// The new grid is built from the old tiles by moving pointers; a new row or column holds default
// tiles (-1 here).
TEST_F(BoardLayout, RowAndColumnEditing)
{
    struct CCase
    {
        const char*         m_Operation;
        uint32_t            m_N;
        CPoint              m_Size;
        std::vector<int>    m_Labels;
    };
    // Each case starts from 3 columns by 2 rows. Inserting accepts an index equal to the current
    // count, which appends: row 2 or column 3. Deleting accepts only existing indexes. One step
    // further, the call changes nothing, neither the size nor the tiles.
    const CCase cases[] = {
        { "InsertRow", 0, Point(3, 3), { -1, -1, -1, 0, 1, 2, 10, 11, 12 } },
        { "InsertRow", 1, Point(3, 3), { 0, 1, 2, -1, -1, -1, 10, 11, 12 } },
        { "InsertRow", 2, Point(3, 3), { 0, 1, 2, 10, 11, 12, -1, -1, -1 } },
        { "InsertRow", 3, Point(3, 2), { 0, 1, 2, 10, 11, 12 } },
        { "InsertColumn", 0, Point(4, 2), { -1, 0, 1, 2, -1, 10, 11, 12 } },
        { "InsertColumn", 2, Point(4, 2), { 0, 1, -1, 2, 10, 11, -1, 12 } },
        { "InsertColumn", 3, Point(4, 2), { 0, 1, 2, -1, 10, 11, 12, -1 } },
        { "InsertColumn", 4, Point(3, 2), { 0, 1, 2, 10, 11, 12 } },
        { "DeleteRow", 0, Point(3, 1), { 10, 11, 12 } },
        { "DeleteRow", 1, Point(3, 1), { 0, 1, 2 } },
        { "DeleteRow", 2, Point(3, 2), { 0, 1, 2, 10, 11, 12 } },
        { "DeleteColumn", 0, Point(2, 2), { 1, 2, 11, 12 } },
        { "DeleteColumn", 1, Point(2, 2), { 0, 2, 10, 12 } },
        { "DeleteColumn", 2, Point(2, 2), { 0, 1, 10, 11 } },
        { "DeleteColumn", 3, Point(3, 2), { 0, 1, 2, 10, 11, 12 } },
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Operation << " " << c.m_N);
        std::unique_ptr<CBoardLayout> board = LabelledBoard(3, 2);
        std::string operation = c.m_Operation;
        if (operation == "InsertRow")
            board->InsertRow(c.m_N);
        else if (operation == "InsertColumn")
            board->InsertColumn(c.m_N);
        else if (operation == "DeleteRow")
            board->DeleteRow(c.m_N);
        else
            board->DeleteColumn(c.m_N);
        EXPECT_EQ(c.m_Size, board->GetSize());
        // Checked before Labels, whose GetTile calls would create missing tiles and so hide an
        // array left too short.
        EXPECT_EQ(uint32_t(c.m_Size.x * c.m_Size.y), board->GetStoredTileCount());
        EXPECT_EQ(c.m_Labels, Labels(*board));
    }
}

// Deleting and inserting again keeps every other tile object: pointers move, tiles are not copied.
TEST_F(BoardLayout, EditingMovesTilePointers)
{
    std::unique_ptr<CBoardLayout> board = LabelledBoard(3, 3);
    std::vector<CTile*> before;
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            before.push_back(board->GetTile(column, row));
    // Each deletion is undone by an insertion at the same index, so the surviving tiles end up in
    // the cells they started from.
    board->DeleteRow(1);
    board->InsertRow(1);
    board->DeleteColumn(0);
    board->InsertColumn(0);
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << column << "," << row);
            // Row 1 and column 0 were removed and made anew, which leaves four of the nine old
            // tiles. The old pointers of the removed cells are deliberately not compared, as those
            // tiles have left the board.
            if (row == 1 || column == 0)
                EXPECT_FALSE(board->GetTile(column, row)->IsPlayable()) << "a new default tile";
            else
                EXPECT_EQ(before[size_t(row * 3 + column)], board->GetTile(column, row));
        }
}

// A short array, or a cell whose tile was taken, is completed with default tiles before the grid
// changes shape, so every cell keeps its place.
TEST_F(BoardLayout, EditingABoardWithMissingTiles)
{
    std::unique_ptr<CBoardLayout> board = LabelledBoard(3, 2);
    // The caller owns a taken tile, so the test deletes it. The cell stays without a tile until
    // the insertion below, and the label 12 must come out as -1.
    delete board->TakeTile(2, 1);
    board->InsertColumn(1);
    EXPECT_EQ((std::vector<int>{ 0, -1, 1, 2, 10, -1, 11, -1 }), Labels(*board));

    CBoardLayout shortBoard;
    SetText(&shortBoard, "Size", "3,2");
    shortBoard.GetTile(1, 0)->SetPlayable(true);
    // Cell (1, 0) has index 1, so only tiles 0 and 1 exist out of the six the size calls for.
    EXPECT_EQ(2u, shortBoard.GetStoredTileCount());
    shortBoard.InsertRow(0);
    EXPECT_EQ(9u, shortBoard.GetStoredTileCount());
    // The playable tile moves down with its row, from index 1 to 3 + 1 = 4. Its label is 0, the
    // default of "Locked".
    EXPECT_EQ((std::vector<int>{ -1, -1, -1, -1, 0, -1, -1, -1, -1 }), Labels(shortBoard));
}

// A board has 1 to 20 columns and 1 to 15 rows: editing never leaves that range.
TEST_F(BoardLayout, EditingStaysWithinTheScreen)
{
    std::unique_ptr<CBoardLayout> board = LabelledBoard(20, 15);
    // Both indexes would be valid insert positions; the calls are refused only because the board
    // already has 15 rows and 20 columns.
    board->InsertRow(0);
    board->InsertColumn(20);
    EXPECT_EQ(Point(20, 15), board->GetSize());
    EXPECT_EQ(300u, board->GetStoredTileCount());

    std::unique_ptr<CBoardLayout> single = LabelledBoard(1, 1);
    // The last row and the last column cannot be deleted, so the single cell keeps its tile.
    single->DeleteRow(0);
    single->DeleteColumn(0);
    EXPECT_EQ(Point(1, 1), single->GetSize());
    EXPECT_EQ(std::vector<int>{ 0 }, Labels(*single));
}

// ---- the list and its files ---------------------------------------------------------------------

TEST_F(BoardLayout, ListOfBoardFiles)
{
    CFileListListItem* record = GetFileListList()->FindItem(GetBoardLayoutArray());
    ASSERT_NE(nullptr, record) << "registered before any test ran";
    EXPECT_STREQ("Board Layouts", record->m_Name.GetText());
    EXPECT_STREQ("Resources", record->m_Folder.GetText());

    WriteTextFile("Resources/Levels/First.BoardLayout.txt",
                  "CBoardLayout\r\n{\r\nSize=2,3\r\nMenu Position=Top Left\r\n}\r\n");
    // The suffix is written in another case on purpose: the file still has to be listed. It sets
    // no properties, so its board must come out with the defaults.
    WriteTextFile("Resources/Levels/Second.boardlayout.TXT", "CBoardLayout\r\n{\r\n}\r\n");
    StartGameLists();
    CBoardLayoutArray* list = GetBoardLayoutArray();
    ASSERT_EQ(2u, list->GetCount());
    // The name is relative to the "Resources" folder and drops the ".BoardLayout.txt" suffix.
    EXPECT_STREQ("Levels/First", list->GetName(0));
    CBoardLayout* first = list->GetItem(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(Point(2, 3), first->GetSize());
    EXPECT_EQ(2, first->GetMenuPosition());
    CBoardLayout* second = list->GetItem(1);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(0, second->GetMenuPosition()) << "\"Bottom Right\"";
    EXPECT_EQ(Point(12, 12), second->GetSize());
}

// A size no board can have would exhaust memory or index outside the tiles: the file fails to
// read, naming the file and the size.
TEST_F(BoardLayout, SizeOutsideTheScreenFailsToRead)
{
    struct CCase
    {
        const char* m_Size;
        bool        m_Allowed;
    };
    // For "7", which gives a single number, the test asks only that the resulting size is allowed.
    // The last case multiplies to 10,000,000,000 cells, more than 32 bits hold, so columns and
    // rows have to be checked one by one and not through their product.
    const CCase cases[] = {
        { "1,1", true }, { "20,15", true }, { "7", true },
        { "0,5", false }, { "21,5", false }, { "5,16", false }, { "5,0", false }, { "-3,4", false },
        { "100000,100000", false },
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Size);
        // All the cases use the same file name, so the list is emptied first to keep a board read
        // for an earlier case from being found again.
        GetBoardLayoutArray()->RemoveAll();
        WriteTextFile("Resources/Odd.BoardLayout.txt",
                      std::string("CBoardLayout\r\n{\r\nSize=") + c.m_Size + "\r\n}\r\n");
        StartGameLists();
        if (c.m_Allowed) {
            CBoardLayout* board = GetBoardLayoutArray()->GetItem(0);
            ASSERT_NE(nullptr, board);
            EXPECT_TRUE(IsBoardSizeAllowed(board->GetSize()));
            continue;
        }
        // StartGameLists above gets through with the bad file in place; the size is met only when
        // the item is asked for, so the failure is expected from this call.
        EXPECT_FATAL_STDOUT(GetBoardLayoutArray()->GetItem(0));
        std::string report = ReadFatalReport();
        EXPECT_NE(std::string::npos, report.find("Odd.BoardLayout.txt")) << report;
        EXPECT_NE(std::string::npos, report.find(std::string("size ") + c.m_Size)) << report;
        EXPECT_NE(std::string::npos, report.find("1 to 20 columns and 1 to 15 rows")) << report;
    }

    // Typed in an editor, such a size is refused and the board keeps its own.
    CBoardLayout board;
    // The same range applies here but without a fatal report: a wrong entry by a user must not end
    // the program.
    SetText(&board, "Size", "30,2");
    EXPECT_EQ(Point(12, 12), board.GetSize());
}

// The binary form is checked like the text: a board of 21 columns fails to read.
TEST_F(BoardLayout, SizeOutsideTheScreenFailsToReadFromTheBinaryForm)
{
    WriteStandardSheets();
    std::unique_ptr<CBoardLayout> board = LabelledBoard(3, 2);
    {
        // The inner scopes end each CFile before "Board.bin" is opened again.
        CFile file;
        ASSERT_TRUE(file.Open("Board.bin", FILE_CREATE | FILE_WRITE));
        WriteObjectBin(board.get(), file);
        file.Close();
    }
    CBoardLayout copy;
    {
        CFile file;
        ASSERT_TRUE(file.Open("Board.bin", FILE_READ));
        ASSERT_TRUE(ReadObjectBin(&copy, file));
    }
    EXPECT_EQ(Point(3, 2), copy.GetSize());
    EXPECT_EQ(board->ComputeCRC(), copy.ComputeCRC());

    std::string bytes = ReadTextFile("Board.bin");
    // The size 3,2 as stored: two 32-bit numbers, high byte first, columns before rows. The length
    // of 8 is given because the text would otherwise end at its first zero byte.
    const std::string size("\0\0\0\x03\0\0\0\x02", 8);
    size_t at = bytes.find(size);
    ASSERT_NE(std::string::npos, at);
    // The pattern has to occur only once, or the patch below might change some other value than
    // the size.
    ASSERT_EQ(std::string::npos, bytes.find(size, at + 1));
    // Offset 3 is the low byte of the column count, so 3 becomes 21 while the rows stay 2, just
    // past the limit of 20.
    bytes[at + 3] = 21;
    WriteTextFile("Board.bin", bytes);
    CFile file;
    ASSERT_TRUE(file.Open("Board.bin", FILE_READ));
    EXPECT_FATAL_STDOUT(ReadObjectBin(&copy, file));
    std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("size 21,2")) << report;
    EXPECT_NE(std::string::npos, report.find("Board.bin")) << report;
}

// Leaving the grid through GetTile is a programmer's error, never growth.
TEST_F(BoardLayout, GetTileOutsideTheGridIsAnError)
{
#ifdef NDEBUG
    // The check in GetTile is an assertion, which NDEBUG removes, so there is nothing to test in
    // such a build.
    GTEST_SKIP() << "assertions are off in this build";
#else
    CBoardLayout board;
    SetText(&board, "Size", "2,2");
    // Column 2 of row 0 on two columns would compute to index 2, which is the valid cell (0, 1).
    // Without the check the caller would quietly get another cell's tile.
    EXPECT_DEATH(board.GetTile(2, 0), "");
    EXPECT_DEATH(board.GetTile(0, -1), "");
    EXPECT_EQ(0u, board.GetStoredTileCount());
#endif
}
