// The scripted player's choice of move on small boards written as text: it keeps the boxes in
// their cells when it weighs a swap, counts the boxes that the falling tiles break, leaves
// chained tiles and swaps the board gave back alone, and finds the tile whose clearing with the
// power-up breaks a box.
#include "BoardView.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One cell per word, rows top to bottom: a tile's kind ("." a tile of no kind, "-" no tile, "#"
// outside the play area), then "*" for a broken box and "L" for a chain.
CBoardView MakeView(const std::vector<std::string>& rows)
{
    std::vector<SCellView> cells;
    int32_t columns = 0;
    for (const std::string& row : rows) {
        std::istringstream words(row);
        std::string word;
        int32_t count = 0;
        while (words >> word) {
            SCellView cell;
            ++count;
            if (word[0] != '#') {
                cell.m_Playable = true;
                cell.m_Tile = word[0] != '-';
                cell.m_Movable = cell.m_Tile && word.find('L') == std::string::npos;
                cell.m_Done = word.find('*') != std::string::npos;
                if (word[0] >= '1' && word[0] <= '9')
                    cell.m_Kind = uint32_t(atoi(word.c_str()));
            }
            cells.push_back(cell);
        }
        columns = count;
    }
    return CBoardView(columns, int32_t(rows.size()), cells);
}

SSwap Swap(int32_t column, int32_t row, int32_t toColumn, int32_t toRow)
{
    SSwap swap;
    swap.m_Column = column;
    swap.m_Row = row;
    swap.m_ToColumn = toColumn;
    swap.m_ToRow = toRow;
    return swap;
}

std::string Describe(const SSwap& swap)
{
    return std::to_string(swap.m_Column) + "," + std::to_string(swap.m_Row) + " with " + std::to_string(swap.m_ToColumn) +
           "," + std::to_string(swap.m_ToRow);
}

// Two swaps make a run of three: the first over three unbroken boxes, the second over a broken
// one. A player that moved the boxes along with the tiles would see it the other way round.
TEST(ScriptedPlayerChoiceTest, TheBoxesStayInTheirCellsWhenATileMoves)
{
    const CBoardView view = MakeView({ "1* 2 1 1 5 3 4* 3 3" });
    SSwap chosen;
    double broken = 0.0;
    ASSERT_TRUE(view.ChooseSwap({}, chosen, &broken));
    EXPECT_EQ(Describe(Swap(0, 0, 1, 0)), Describe(chosen));
    EXPECT_DOUBLE_EQ(3 * kBoxBroken, broken);
}

// Both swaps clear three broken boxes in a row; only after the second do the tiles above fall
// into a run of 7s over the unbroken box at the bottom.
const std::vector<std::string> kFallingBoard = {
    "5* 6* 5* 5*",
    "1* 7* 2* 1*",
    "2* 7* 1* 2*",
    "3* 4* 3* 3*",
    "6* 7  6* 8*",
};

TEST(ScriptedPlayerChoiceTest, TheBoxesThatTheFallingTilesBreakCount)
{
    const CBoardView view = MakeView(kFallingBoard);
    SSwap chosen;
    double broken = 0.0;
    ASSERT_TRUE(view.ChooseSwap({}, chosen, &broken));
    EXPECT_EQ(Describe(Swap(0, 3, 1, 3)), Describe(chosen));
    EXPECT_DOUBLE_EQ(3 * kBrokenCellCleared + kBoxBrokenByCascade, broken);
}

TEST(ScriptedPlayerChoiceTest, WhichSwapIsChosen)
{
    struct SCase
    {
        const char*              m_What;
        std::vector<std::string> m_Rows;
        std::set<SSwap>          m_Refused;
        bool                     m_Found;
        SSwap                    m_Expected;
    };
    const SCase cases[] = {
        { "a chained tile is never swapped", { "1 2L 1 1" }, {}, false, {} },
        { "tiles of no kind make no run", { "1 . . ." }, {}, false, {} },
        { "no swap makes a run", { "1 2 3", "4 5 6", "1 2 3" }, {}, false, {} },
        { "a run over broken boxes is still a move", { "1* 2* 1* 1*" }, {}, true, Swap(0, 0, 1, 0) },
        { "a swap the board gave back is not tried again",
          { "1 2 1 1 5 3 4 3 3" }, { Swap(0, 0, 1, 0) }, true, Swap(5, 0, 6, 0) },
        { "a column run counts like a row", { "2 1", "1 3", "1 4" }, {}, true, Swap(0, 0, 1, 0) },
        { "cells outside the play area hold no tile", { "1 # 1 1" }, {}, false, {} },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        SSwap chosen;
        const bool found = MakeView(c.m_Rows).ChooseSwap(c.m_Refused, chosen);
        EXPECT_EQ(c.m_Found, found);
        if (found && c.m_Found) {
            EXPECT_EQ(Describe(c.m_Expected), Describe(chosen));
        }
    }
}

// No swap breaks the box at once. The run of 8s beside the box clears broken boxes and leaves
// nothing; the run of 7s further off drops the 1 above it into place for a run of 1s over the box.
TEST(ScriptedPlayerChoiceTest, ASwapThatSetsUpABreakBeatsANearerOneThatDoesNot)
{
    const CBoardView view = MakeView({
        "2* 3* 8* 9* 1* 7* 4*",
        "3* 8* 9* 6* 7* 5* 7*",
        "4* 5* 8* 1  2* 1* 3*",
    });
    SSwap chosen;
    double broken = 0.0;
    ASSERT_TRUE(view.ChooseSwap({}, chosen, &broken));
    EXPECT_EQ(Describe(Swap(5, 0, 5, 1)), Describe(chosen));
    EXPECT_DOUBLE_EQ(3 * kBrokenCellCleared, broken);
}

TEST(ScriptedPlayerChoiceTest, ThePowerUpClearsTheTileThatDropsARunOntoABox)
{
    CPoint chosen { -1, -1 };
    ASSERT_TRUE(MakeView(kFallingBoard).ChooseTileToClear(chosen));
    EXPECT_EQ(1, chosen.x);
    EXPECT_EQ(3, chosen.y);

    // Every box broken: no clearing is worth the power-up, and no tile stands on an unbroken box.
    const CBoardView done = MakeView({ "1* 2* 1*", "2* 1* 2*", "1* 2* 1*" });
    EXPECT_FALSE(done.ChooseTileToClear(chosen));
    EXPECT_FALSE(done.FindTileOverUnbrokenBox(chosen));

    // The lowest unbroken box's tile, when the falling tiles break nothing.
    const CBoardView plain = MakeView({ "1 2* 3*", "4* 5* 6 " });
    ASSERT_TRUE(plain.FindTileOverUnbrokenBox(chosen));
    EXPECT_EQ(2, chosen.x);
    EXPECT_EQ(1, chosen.y);
}

} // namespace
