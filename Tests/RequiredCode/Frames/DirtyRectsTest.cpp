// The dirty-rectangle grid: sizing, recording into cells, clearing, merging and row runs.
#include "DirtyRects.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <stdint.h>

namespace {

// Edges are pixels counted from the cell's own corner, not the grid's. Left and top are inside the
// box, right and bottom are one past it, so a single pixel at (5, 7) is 5, 7, 6, 8.
struct CBox
{
    int x0, y0, x1, y1;
};

// The cell's box; a failure when the cell is clean.
CBox BoxOf(const CDirtyRects& grid, uint32_t column, uint32_t row)
{
    // EXPECT_EQ does not stop the test, so the record of a clean cell is still read and returned,
    // and the caller's edge comparisons may then add failures of their own.
    EXPECT_EQ(1u, grid.GetCell(column, row)) << "cell " << column << "," << row;
    const CDirtyRects::CCell& cell = grid.GetCellRecord(column, row);
    return { cell.m_X0, cell.m_Y0, cell.m_X1, cell.m_Y1 };
}

void ExpectBox(const CDirtyRects& grid, uint32_t column, uint32_t row, CBox expected)
{
    const CBox box = BoxOf(grid, column, row);
    EXPECT_EQ(expected.x0, box.x0) << "cell " << column << "," << row;
    EXPECT_EQ(expected.y0, box.y0) << "cell " << column << "," << row;
    EXPECT_EQ(expected.x1, box.x1) << "cell " << column << "," << row;
    EXPECT_EQ(expected.y1, box.y1) << "cell " << column << "," << row;
}

// Summing works as counting because GetCell gives 1 for a dirty cell and 0 for a clean one.
uint32_t DirtyCount(const CDirtyRects& grid)
{
    uint32_t count = 0;
    for (uint32_t row = 0; row < grid.GetRows(); ++row)
        for (uint32_t column = 0; column < grid.GetColumns(); ++column)
            count += grid.GetCell(column, row);
    return count;
}

CRect Rect(int l, int t, int r, int b)
{
    CRect rect;
    rect.Set(l, t, r, b);
    return rect;
}

// The run from (column, row) as a rectangle, with the column it left.
CRect RowRun(const CDirtyRects& grid, uint32_t& column, uint32_t row, uint32_t limit)
{
    // The column goes in as the start of the run and comes back as the last cell joined, so
    // callers set it again before each call. The run itself is in grid pixels, unlike the
    // cell-relative boxes.
    CRect run;
    grid.GetRowRun(column, row, limit, run.left, run.top, run.right, run.bottom);
    return run;
}

} // namespace

TEST(DirtyRectsTest, CellCountsRoundUpToWholeCells)
{
    struct
    {
        int32_t width, height;
        // 600 / 32 is 18.75, hence 19 rows. Each side is worked out on its own: a width of -40
        // gives no columns while a height of 10 still gives one row.
        uint32_t columns, rows;
    } cases[] = {
        { 800, 600, 25, 19 }, { 0, 0, 0, 0 },  { 32, 32, 1, 1 },   { 33, 1, 2, 1 },
        { 1, 64, 1, 2 },      { 31, 65, 1, 3 }, { -40, 10, 0, 1 },
    };
    for (const auto& c : cases) {
        CDirtyRects grid;
        grid.Resize(c.width, c.height);
        EXPECT_EQ(c.columns, grid.GetColumns()) << c.width << "x" << c.height;
        EXPECT_EQ(c.rows, grid.GetRows()) << c.width << "x" << c.height;
        EXPECT_EQ(32, grid.GetCellWidth());
        EXPECT_EQ(32, grid.GetCellHeight());
        EXPECT_EQ(0u, DirtyCount(grid)) << "a new grid is clean";
    }
}

TEST(DirtyRectsTest, ResizeEmptiesAGridThatHeldChanges)
{
    CDirtyRects grid;
    grid.Resize(100, 100);
    grid.MarkAll();
    // The first size has 4 x 4 = 16 cells and the second 7 x 2 = 14, so any flag left over from
    // MarkAll would show up in the count.
    grid.Resize(200, 50);
    EXPECT_EQ(7u, grid.GetColumns());
    EXPECT_EQ(2u, grid.GetRows());
    EXPECT_EQ(0u, DirtyCount(grid));
}

TEST(DirtyRectsTest, ARectangleSpanningCellsFillsTheCrossedOnesAndCutsTheEdges)
{
    CDirtyRects grid;
    grid.Resize(800, 600);
    // 100 is 3 * 32 + 4 and 40 is 32 + 8, so columns 0 to 3 and rows 0 to 1 are touched. Column 3
    // is cut to 4 pixels wide and row 1 to 8 pixels high.
    grid.AddRect(Rect(0, 0, 100, 40));
    for (uint32_t column = 0; column < 3; ++column) {
        ExpectBox(grid, column, 0, { 0, 0, 32, 32 });
        ExpectBox(grid, column, 1, { 0, 0, 32, 8 });
    }
    ExpectBox(grid, 3, 0, { 0, 0, 4, 32 });
    ExpectBox(grid, 3, 1, { 0, 0, 4, 8 });
    EXPECT_EQ(8u, DirtyCount(grid));

    uint32_t column = 0;
    EXPECT_EQ(Rect(0, 0, 100, 32), RowRun(grid, column, 0, grid.GetColumns()));
    EXPECT_EQ(3u, column);
    column = 0;
    EXPECT_EQ(Rect(0, 32, 100, 40), RowRun(grid, column, 1, grid.GetColumns()));
    EXPECT_EQ(3u, column);
}

TEST(DirtyRectsTest, RecordingStopsAtTheGridNotAtThePicture)
{
    CDirtyRects grid;
    grid.Resize(800, 600);
    // The last row of cells covers 576 to 608: 8 pixels below the picture, and no further.
    grid.AddRect(Rect(10, 590, 20, 620));
    // Row 18 starts at 576, so the top is 590 - 576 = 14, and the bottom of 620 is cut at 608,
    // which is 32 within the cell.
    ExpectBox(grid, 0, 18, { 10, 14, 20, 32 });
    EXPECT_EQ(1u, DirtyCount(grid));
    uint32_t column = 0;
    // A run can end below the 600 pixel picture, so a caller cannot take its bottom edge as lying
    // within the picture.
    EXPECT_EQ(Rect(10, 590, 20, 608), RowRun(grid, column, 18, grid.GetColumns()));

    // Rectangles far outside, even at the limits of the coordinates, clip without overflow.
    grid.Clear();
    grid.AddRect(Rect(-100, -100, 5, 6));
    ExpectBox(grid, 0, 0, { 0, 0, 5, 6 });
    // The width of this rectangle does not fit in an int, so clipping has to come before any
    // subtraction of one edge from the other.
    grid.AddRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_EQ(25u * 19u, DirtyCount(grid));
    ExpectBox(grid, 0, 0, { 0, 0, 32, 32 });
    ExpectBox(grid, 24, 18, { 0, 0, 32, 32 });
}

TEST(DirtyRectsTest, EmptyAndOutsideRectanglesChangeNothing)
{
    const CRect cases[] = {
        Rect(10, 10, 10, 20),       // no width: inside one cell all the same
        Rect(10, 10, 20, 10),       // no height
        Rect(20, 10, 10, 20),       // inverted
        Rect(-50, -50, 0, 0),       // above and left
        Rect(800, 0, 900, 10),      // right of the grid (25 cells of 32)
        Rect(0, 608, 10, 700),      // below the grid
    };
    // Each rectangle is tried both ways: added to a clean grid it must mark nothing, and cleared
    // from a full one it must leave all 475 cells dirty. The outside cases touch the grid's edge
    // exactly, which checks that right and bottom are exclusive.
    for (const CRect& rect : cases) {
        CDirtyRects grid;
        grid.Resize(800, 600);
        grid.AddRect(rect);
        EXPECT_EQ(0u, DirtyCount(grid)) << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
        grid.MarkAll();
        grid.ClearRect(rect);
        EXPECT_EQ(25u * 19u, DirtyCount(grid)) << "clearing " << rect.left << "," << rect.top;
    }
}

TEST(DirtyRectsTest, BoxesGrowToTheBoundsOfEverythingAdded)
{
    CDirtyRects grid;
    grid.Resize(800, 600);
    grid.AddPoint(5, 7);
    ExpectBox(grid, 0, 0, { 5, 7, 6, 8 });
    EXPECT_EQ(1u, DirtyCount(grid));

    grid.Clear();
    grid.AddRect(Rect(2, 2, 4, 4));
    grid.AddRectLTRB(10, 20, 12, 22);
    // The box is the bounds of both rectangles, so it also covers pixels between them that neither
    // one touched.
    ExpectBox(grid, 0, 0, { 2, 2, 12, 22 });

    // Growing a dirty box past the cell's edges holds it to the cell.
    grid.AddRect(Rect(-10, 30, 40, 33));
    // Cell 0 receives 0, 30, 32, 32 and joins it to 2, 2, 12, 22. The top stays 2 and the other
    // three edges move to the cell's border.
    ExpectBox(grid, 0, 0, { 0, 2, 32, 32 });
    ExpectBox(grid, 1, 0, { 0, 30, 8, 32 });
    ExpectBox(grid, 1, 1, { 0, 0, 8, 1 });

    // A clean cell forgets its old box.
    grid.Clear();
    grid.AddPoint(20, 20);
    ExpectBox(grid, 0, 0, { 20, 20, 21, 21 });
}

TEST(DirtyRectsTest, ClearRectCleansWholeCells)
{
    CDirtyRects grid;
    grid.Resize(800, 600);
    grid.MarkAll();
    // One pixel is enough to clean the cell: its box is dropped whole, not trimmed around the
    // cleared part.
    grid.ClearRect(Rect(1, 1, 2, 2));
    EXPECT_EQ(0u, grid.GetCell(0, 0));
    EXPECT_EQ(25u * 19u - 1, DirtyCount(grid));

    // The exclusive edges 33 and 65 still reach pixels 32 and 64, hence column 1 and row 2. The
    // six cells include (0, 0), which was already clean, so the total is 6 and not 7.
    grid.ClearRectLTRB(31, 31, 33, 65);      // columns 0 and 1, rows 0 to 2
    EXPECT_EQ(25u * 19u - 6, DirtyCount(grid));
    grid.ClearPoint(799, 599);
    EXPECT_EQ(0u, grid.GetCell(24, 18));

    // A cell dirtied again starts its box afresh.
    grid.AddPoint(3, 4);
    ExpectBox(grid, 0, 0, { 3, 4, 4, 5 });
}

TEST(DirtyRectsTest, GetCellOutsideTheGridIsClean)
{
    CDirtyRects grid;
    grid.Resize(64, 64);
    grid.MarkAll();
    EXPECT_EQ(1u, grid.GetCell(1, 1));
    // If cells are numbered row by row, column 2 of row 0 would land on the dirty cell (0, 1), so
    // column and row each need their own range check.
    EXPECT_EQ(0u, grid.GetCell(2, 0));
    EXPECT_EQ(0u, grid.GetCell(0, 2));
    EXPECT_EQ(0u, grid.GetCell(uint32_t(-1), 0));
    EXPECT_EQ(0u, grid.GetCell(0, uint32_t(-1)));
}

TEST(DirtyRectsTest, AGridWithoutCellsIgnoresEverything)
{
    CDirtyRects grid;
    // Cells exist before the size drops to zero, so the calls below also prove that nothing of the
    // old grid is still reached.
    grid.Resize(100, 100);
    grid.Resize(0, 0);
    EXPECT_EQ(0u, grid.GetColumns());
    EXPECT_EQ(0u, grid.GetRows());
    grid.MarkAll();
    grid.AddRect(Rect(0, 0, 10, 10));
    grid.AddPoint(0, 0);
    grid.ClearRect(Rect(0, 0, 10, 10));
    grid.Clear();
    CDirtyRects other;
    grid.CopyFrom(other);
    grid.Merge(other);
    EXPECT_EQ(0u, grid.GetCell(0, 0));
    grid.Free();
    EXPECT_EQ(0u, grid.GetCell(0, 0));
}

TEST(DirtyRectsTest, MergeUnitesFlagsAndBoxes)
{
    CDirtyRects grid, other;
    grid.Resize(96, 32);
    other.Resize(96, 32);
    grid.AddRect(Rect(2, 3, 10, 12));           // cell 0 in both
    other.AddRect(Rect(5, 1, 20, 8));
    other.AddRect(Rect(40, 4, 41, 5));          // cell 1 only in the other
    grid.AddRect(Rect(70, 6, 80, 9));           // cell 2 only in this grid
    grid.Merge(other);
    // Left and top take the smaller value and right and bottom the larger: 2 from this grid, 1
    // from the other, then 20 from the other and 12 from this one.
    ExpectBox(grid, 0, 0, { 2, 1, 20, 12 });
    ExpectBox(grid, 1, 0, { 8, 4, 9, 5 });
    ExpectBox(grid, 2, 0, { 6, 6, 16, 9 });

    // Merging a grid with itself changes nothing.
    grid.Merge(grid);
    ExpectBox(grid, 0, 0, { 2, 1, 20, 12 });
    ExpectBox(grid, 1, 0, { 8, 4, 9, 5 });
    ExpectBox(grid, 2, 0, { 6, 6, 16, 9 });
    EXPECT_EQ(3u, DirtyCount(grid));
}

TEST(DirtyRectsTest, CopyFromTakesFlagsAndBoxes)
{
    CDirtyRects grid, other;
    grid.Resize(96, 32);
    other.Resize(96, 32);
    // Every cell starts dirty, so the copy must also clean cells 0 and 2, which a merge would have
    // left marked.
    grid.MarkAll();
    other.AddRect(Rect(33, 2, 40, 30));
    grid.CopyFrom(other);
    EXPECT_EQ(1u, DirtyCount(grid));
    ExpectBox(grid, 1, 0, { 1, 2, 8, 30 });
}

// The flag a frame at rest reads in place of walking the grid: whatever any operation leaves
// dirty, the flag says so; operations that leave every cell clean say "clean", as a new grid does.
TEST(DirtyRectsTest, TheMayHaveDirtyCellsFlagNeverHidesADirtyCell)
{
    struct SCase
    {
        const char* m_Name;
        // The lambdas capture nothing, which is what lets them convert to a plain function
        // pointer.
        void (*m_Prepare)(CDirtyRects& grid, CDirtyRects& other);
        bool m_Clean;                   // every cell clean afterwards, and the flag says so
    };
    const SCase cases[] = {
        { "new grid", [](CDirtyRects&, CDirtyRects&) {}, true },
        { "a rectangle", [](CDirtyRects& g, CDirtyRects&) { g.AddRect(Rect(40, 40, 41, 41)); }, false },
        { "a point", [](CDirtyRects& g, CDirtyRects&) { g.AddPoint(95, 63); }, false },
        { "a rectangle outside", [](CDirtyRects& g, CDirtyRects&) { g.AddRect(Rect(200, 0, 300, 10)); }, true },
        { "all", [](CDirtyRects& g, CDirtyRects&) { g.MarkAll(); }, false },
        { "all, then cleared", [](CDirtyRects& g, CDirtyRects&) { g.MarkAll(); g.Clear(); }, true },
        { "a copy of a dirty grid",
          [](CDirtyRects& g, CDirtyRects& o) { o.AddRect(Rect(33, 2, 40, 30)); g.CopyFrom(o); }, false },
        { "a dirty grid given a copy of a clean one",
          [](CDirtyRects& g, CDirtyRects& o) { g.MarkAll(); g.CopyFrom(o); }, true },
        { "a merge of a dirty grid",
          [](CDirtyRects& g, CDirtyRects& o) { o.AddPoint(70, 40); g.Merge(o); }, false },
        { "a merge of a clean grid into a dirty one",
          [](CDirtyRects& g, CDirtyRects& o) { g.AddPoint(1, 1); g.Merge(o); }, false },
        { "a copy of a grid cleared",
          [](CDirtyRects& g, CDirtyRects& o) { o.MarkAll(); o.Clear(); g.AddPoint(5, 5); g.CopyFrom(o); }, true },
        { "resized after a change", [](CDirtyRects& g, CDirtyRects&) { g.MarkAll(); g.Resize(96, 64); }, true },
        { "a cell cleaned by a rectangle, another left",
          [](CDirtyRects& g, CDirtyRects&) { g.AddPoint(1, 1); g.AddPoint(40, 1); g.ClearPoint(1, 1); }, false },
    };
    for (const SCase& c : cases) {
        // Adds the case's name to every failure reported in this pass of the loop.
        SCOPED_TRACE(c.m_Name);
        CDirtyRects grid, other;
        grid.Resize(96, 64);
        other.Resize(96, 64);
        c.m_Prepare(grid, other);
        EXPECT_EQ(c.m_Clean, DirtyCount(grid) == 0u);
        if (DirtyCount(grid) != 0) {
            EXPECT_TRUE(grid.MayHaveDirtyCells());
        }
        if (c.m_Clean) {
            EXPECT_FALSE(grid.MayHaveDirtyCells());
        }
        // Once cleared, marks made afterwards are seen again.
        grid.Clear();
        EXPECT_FALSE(grid.MayHaveDirtyCells());
        // Clear has just lowered the flag, so AddPoint must raise it again by itself, whatever the
        // case did before.
        grid.AddPoint(50, 50);
        EXPECT_TRUE(grid.MayHaveDirtyCells());
        EXPECT_EQ(1u, DirtyCount(grid));
    }
}

TEST(DirtyRectsTest, RowRunsJoinOnlyCellsWhoseBoxesLineUp)
{
    struct
    {
        const char* name;
        // An empty rectangle marks nothing, so a zero second entry leaves cell 1 to whatever the
        // first one covers.
        CRect first, second;        // one rectangle in each of cells 0 and 1 (or a single rectangle)
        // The limit is the first column not to be visited: 1 keeps the run in column 0, and 99
        // simply ends at the last of the three columns.
        uint32_t limit;
        CRect run;
        uint32_t lastColumn;
    } cases[] = {
        { "joined", Rect(10, 4, 32, 20), Rect(32, 4, 50, 20), 3, Rect(10, 4, 50, 20), 1 },
        { "first short of its right edge", Rect(10, 4, 31, 20), Rect(32, 4, 50, 20), 3, Rect(10, 4, 31, 20), 0 },
        { "second starts right of its left edge", Rect(10, 4, 32, 20), Rect(33, 4, 50, 20), 3,
          Rect(10, 4, 32, 20), 0 },
        { "tops differ", Rect(10, 4, 32, 20), Rect(32, 5, 50, 20), 3, Rect(10, 4, 32, 20), 0 },
        { "bottoms differ", Rect(10, 4, 32, 20), Rect(32, 4, 50, 21), 3, Rect(10, 4, 32, 20), 0 },
        { "next cell clean", Rect(10, 4, 32, 20), Rect(0, 0, 0, 0), 3, Rect(10, 4, 32, 20), 0 },
        { "limit stops before column 1", Rect(10, 4, 32, 20), Rect(32, 4, 50, 20), 1, Rect(10, 4, 32, 20), 0 },
        { "whole row to the grid's end", Rect(0, 0, 96, 32), Rect(0, 0, 0, 0), 99, Rect(0, 0, 96, 32), 2 },
    };
    for (const auto& c : cases) {
        CDirtyRects grid;
        grid.Resize(96, 64);
        grid.AddRect(c.first);
        grid.AddRect(c.second);
        grid.AddRect(Rect(70, 40, 71, 41));     // another row never joins
        uint32_t column = 0;
        // Cells join when the left box reaches its right edge, the next begins at its left edge,
        // and tops and bottoms are equal. In "joined", 10 to 32 and 32 to 50 share rows 4 to 20
        // and give 10 to 50.
        EXPECT_EQ(c.run, RowRun(grid, column, 0, c.limit)) << c.name;
        EXPECT_EQ(c.lastColumn, column) << c.name;
    }
}

#ifndef NDEBUG
// Built only when NDEBUG is not defined, so release builds promise nothing about such a call. The
// starting cell must be dirty and inside the grid.
TEST(DirtyRectsDeathTest, ARunFromACleanOrOutsideCellIsACallersError)
{
    CDirtyRects grid;
    grid.Resize(64, 64);
    grid.AddPoint(0, 0);
    // Column 1 lies inside the two-column grid but is clean, as only cell (0, 0) was marked.
    // Column 5 below is outside altogether, with a limit of 9 so that the limit does not exclude
    // it.
    uint32_t column = 1;
    EXPECT_DEATH(RowRun(grid, column, 0, 2), "");
    column = 5;
    EXPECT_DEATH(RowRun(grid, column, 0, 9), "");
}
#endif
