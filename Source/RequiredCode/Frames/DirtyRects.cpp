// The dirty-rectangle grid: recording, merging and reading back runs of changed cells.
#include "DirtyRects.h"

#include "Frame.h"
#include "TrackedAllocator.h"

#include <assert.h>
#include <string.h>

namespace {

// Keeps a grid of cells over a picture, each cell holding a dirty flag and one box of changed
// pixels relative to the cell's corner. AddRect splits a rectangle over the cells it reaches and
// grows their boxes, Merge unites two grids cell by cell, and GetRowRun joins neighbouring boxes
// back into picture rectangles. Recording and clearing go through GetCellRange, which keeps cell
// indices inside the grid. m_MayHaveDirtyCells is shared by them all: false guarantees a clean
// grid, true promises nothing. Resize must give the grid a size before anything can be recorded.
const char* const kSourcePlace = "Source/RequiredCode/Frames/DirtyRects";

// A box edge relative to its cell, held to the cell. The edges come from callers' rectangles,
// which may lie anywhere: 64 bits keep the subtraction from overflowing.
inline int8_t ClampToCell(int64_t value, int32_t cellSize)
{
    if (value < 0)
        return 0;
    // Narrowing comes after the clamp, so the result fits int8_t as long as a cell side is at most
    // 127, which for powers of two means 64 pixels.
    return int8_t(value > cellSize ? cellSize : value);
}

inline int8_t Min8(int8_t a, int8_t b)
{
    return a < b ? a : b;
}

inline int8_t Max8(int8_t a, int8_t b)
{
    return a > b ? a : b;
}

} // namespace

// The shifts of 5 give cells of 32 by 32 pixels. With a zero size Init allocates nothing, and
// AddRect on such a grid does nothing.
CDirtyRects::CDirtyRects()
    : m_Width(0), m_Height(0), m_Columns(0), m_Rows(0), m_pRowStarts(nullptr), m_pCells(nullptr),
      m_MayHaveDirtyCells(false), m_CellWidth(0), m_CellHeight(0), m_XShift(5), m_YShift(5)
{
    Init();
}

CDirtyRects::~CDirtyRects()
{
    Free();
}

void CDirtyRects::Free()
{
    FreeAndClearPointer(m_pRowStarts);
    FreeAndClearPointer(m_pCells);
}

void CDirtyRects::Init()
{
    m_CellWidth = int32_t(1) << m_XShift;
    m_CellHeight = int32_t(1) << m_YShift;
    // A negative size would turn into billions of cells: it counts as none.
    const int32_t width = m_Width > 0 ? m_Width : 0;
    const int32_t height = m_Height > 0 ? m_Height : 0;
    // A partial cell at the edge counts as a whole one: a width of 100 gives 100 / 32 = 3, plus 1
    // for the 4 pixels left over, so 4 columns. The mask works because the cell size is a power of
    // two.
    m_Columns = uint32_t(width / m_CellWidth) + ((width & (m_CellWidth - 1)) ? 1 : 0);
    m_Rows = uint32_t(height / m_CellHeight) + ((height & (m_CellHeight - 1)) ? 1 : 0);
    // The old arrays go before new ones are made, so each Resize, even to the same size, forgets
    // all records and ends references from GetCellRecord.
    Free();
    m_MayHaveDirtyCells = false;
    if (m_Rows > 0) {
        m_pRowStarts = new (kSourcePlace, __LINE__) uint32_t[m_Rows];
        for (uint32_t row = 0; row < m_Rows; ++row)
            m_pRowStarts[row] = row * m_Columns;
    }
    const uint32_t count = m_Columns * m_Rows;
    if (count) {
        m_pCells = new (kSourcePlace, __LINE__) CCell[count];
        memset(m_pCells, 0, sizeof(CCell) * count);
    }
}

void CDirtyRects::Resize(int32_t width, int32_t height)
{
    m_Width = width;
    m_Height = height;
    Init();
}

// The box in the record means something only while its m_Dirty is set, since clearing leaves old
// box values behind.
const CDirtyRects::CCell& CDirtyRects::GetCellRecord(uint32_t column, uint32_t row) const
{
    assert(column < m_Columns && row < m_Rows);     // only cells of the grid have records
    return m_pCells[m_pRowStarts[row] + column];
}

void CDirtyRects::MarkAll()
{
    const uint32_t count = m_Columns * m_Rows;
    // An empty grid keeps the flag false, as it has no cell to mark.
    m_MayHaveDirtyCells = count != 0;
    for (uint32_t i = 0; i < count; ++i) {
        CCell& cell = m_pCells[i];
        cell.m_Dirty = 1;
        cell.m_X0 = 0;
        cell.m_Y0 = 0;
        cell.m_X1 = int8_t(m_CellWidth);
        cell.m_Y1 = int8_t(m_CellHeight);
    }
}

void CDirtyRects::Clear()
{
    if (!m_MayHaveDirtyCells)
        return;
    m_MayHaveDirtyCells = false;
    const uint32_t count = m_Columns * m_Rows;
    for (uint32_t i = 0; i < count; ++i)
        m_pCells[i].m_Dirty = 0;
}

// Turns a rectangle into inclusive cell indices, or returns false and leaves the outputs unset.
// The clip is to the grid, which can reach past the picture: a width of 100 clips at 128, so
// recorded boxes may do so too.
bool CDirtyRects::GetCellRange(const CRect& rect, uint32_t& firstColumn, uint32_t& lastColumn, uint32_t& firstRow,
                               uint32_t& lastRow) const
{
    // Empty as given, or nothing left inside the grid.
    const int32_t gridRight = int32_t(m_Columns << m_XShift), gridBottom = int32_t(m_Rows << m_YShift);
    const int32_t left = rect.left > 0 ? rect.left : 0;
    const int32_t top = rect.top > 0 ? rect.top : 0;
    const int32_t right = rect.right < gridRight ? rect.right : gridRight;
    const int32_t bottom = rect.bottom < gridBottom ? rect.bottom : gridBottom;
    if (right <= left || bottom <= top)
        return false;
    firstColumn = uint32_t(left) >> m_XShift;
    // Right and bottom are exclusive, hence the minus 1: a rectangle from 0 to 32 touches column 0
    // alone.
    lastColumn = uint32_t(right - 1) >> m_XShift;
    firstRow = uint32_t(top) >> m_YShift;
    lastRow = uint32_t(bottom - 1) >> m_YShift;
    return true;
}

void CDirtyRects::AddRect(const CRect& rect)
{
    uint32_t firstColumn, lastColumn, firstRow, lastRow;
    if (!GetCellRange(rect, firstColumn, lastColumn, firstRow, lastRow))
        return;
    m_MayHaveDirtyCells = true;
    for (uint32_t row = firstRow; row <= lastRow; ++row) {
        const int64_t cy = int64_t(row) << m_YShift;
        const int64_t top = rect.top - cy, bottom = rect.bottom - cy;
        CCell* cell = m_pCells + m_pRowStarts[row] + firstColumn;
        for (uint32_t column = firstColumn; column <= lastColumn; ++column, ++cell) {
            // Edges are taken relative to each cell and clamped to it. For left 40 and right 70,
            // column 1 (from 32) gets 8 to 32 and column 2 (from 64) gets 0 to 6.
            const int64_t cx = int64_t(column) << m_XShift;
            const int64_t left = rect.left - cx, right = rect.right - cx;
            if (cell->m_Dirty) {
                // A cell has a single box, so a second rectangle widens it to enclose both,
                // including pixels between them that neither touched.
                cell->m_X0 = ClampToCell(left < cell->m_X0 ? left : cell->m_X0, m_CellWidth);
                cell->m_Y0 = ClampToCell(top < cell->m_Y0 ? top : cell->m_Y0, m_CellHeight);
                cell->m_X1 = ClampToCell(right > cell->m_X1 ? right : cell->m_X1, m_CellWidth);
                cell->m_Y1 = ClampToCell(bottom > cell->m_Y1 ? bottom : cell->m_Y1, m_CellHeight);
            } else {
                cell->m_X0 = ClampToCell(left, m_CellWidth);
                cell->m_Y0 = ClampToCell(top, m_CellHeight);
                cell->m_X1 = ClampToCell(right, m_CellWidth);
                cell->m_Y1 = ClampToCell(bottom, m_CellHeight);
            }
            cell->m_Dirty = 1;
        }
    }
}

void CDirtyRects::AddRectLTRB(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CRect rect;
    rect.Set(left, top, right, bottom);
    AddRect(rect);
}

void CDirtyRects::AddPoint(int32_t x, int32_t y)
{
    AddRectLTRB(x, y, x + 1, y + 1);
}

// Clears every cell the rectangle touches as a whole, even when it covers just part of it;
// ClearPoint thus drops a full cell. m_MayHaveDirtyCells stays as it was, because cells elsewhere
// may still be dirty.
void CDirtyRects::ClearRect(const CRect& rect)
{
    uint32_t firstColumn, lastColumn, firstRow, lastRow;
    if (!GetCellRange(rect, firstColumn, lastColumn, firstRow, lastRow))
        return;
    for (uint32_t row = firstRow; row <= lastRow; ++row) {
        CCell* cell = m_pCells + m_pRowStarts[row] + firstColumn;
        for (uint32_t column = firstColumn; column <= lastColumn; ++column, ++cell)
            cell->m_Dirty = 0;
    }
}

void CDirtyRects::ClearRectLTRB(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CRect rect;
    rect.Set(left, top, right, bottom);
    ClearRect(rect);
}

void CDirtyRects::ClearPoint(int32_t x, int32_t y)
{
    ClearRectLTRB(x, y, x + 1, y + 1);
}

void CDirtyRects::CopyFrom(const CDirtyRects& other)
{
    assert(other.m_Columns == m_Columns && other.m_Rows == m_Rows);    // grids of one picture
    const uint32_t count = m_Columns * m_Rows;
    if (!count || !other.m_pCells)
        return;
    // Clean grids need only their flags cleared: a clean cell's box is never read.
    if (other.m_MayHaveDirtyCells)
        memcpy(m_pCells, other.m_pCells, sizeof(CCell) * count);
    else
        Clear();
    m_MayHaveDirtyCells = other.m_MayHaveDirtyCells;
}

// Cells are paired by index, so a pair describes the same place only when both grids have equally
// many columns.
void CDirtyRects::Merge(const CDirtyRects& other)
{
    assert(other.m_Columns * other.m_Rows >= m_Columns * m_Rows);     // the other covers this grid
    if (!other.m_MayHaveDirtyCells)
        return;
    const uint32_t count = m_Columns * m_Rows;
    if (count)
        m_MayHaveDirtyCells = true;
    for (uint32_t i = 0; i < count; ++i) {
        const CCell& from = other.m_pCells[i];
        if (!from.m_Dirty)
            continue;
        CCell& cell = m_pCells[i];
        if (cell.m_Dirty) {
            cell.m_X0 = Min8(cell.m_X0, from.m_X0);
            cell.m_Y0 = Min8(cell.m_Y0, from.m_Y0);
            cell.m_X1 = Max8(cell.m_X1, from.m_X1);
            cell.m_Y1 = Max8(cell.m_Y1, from.m_Y1);
        } else {
            // This cell's box is stale while it is clean, so it is replaced rather than united
            // with the other.
            cell = from;
        }
    }
}

// On return column is the last cell of the run, so a scan of the row goes on at column + 1.
// columnLimit is exclusive.
void CDirtyRects::GetRowRun(uint32_t& column, uint32_t row, uint32_t columnLimit, int32_t& left, int32_t& top,
                            int32_t& right, int32_t& bottom) const
{
    // A run starts at a dirty cell of the grid; callers find one with GetCell.
    assert(GetCell(column, row));
    const CCell* cell = m_pCells + m_pRowStarts[row] + column;
    const int32_t cx = int32_t(column << m_XShift), cy = int32_t(row << m_YShift);
    left = cx + cell->m_X0;
    top = cy + cell->m_Y0;
    right = cx + cell->m_X1;
    bottom = cy + cell->m_Y1;
    // The run must remain one exact rectangle: it grows only while this box touches its cell's
    // right edge and the next starts at its left edge with the same top and bottom. Boxes 8 to 32
    // in column 1 and 0 to 6 in column 2 give left 40 and right 64 + 6 = 70, and the run ends
    // there because 6 is short of 32.
    while (cell->m_X1 == m_CellWidth && column + 1 < m_Columns && column + 1 < columnLimit) {
        const CCell* next = cell + 1;
        if (!next->m_Dirty || next->m_X0 != 0 || next->m_Y0 != cell->m_Y0 || next->m_Y1 != cell->m_Y1)
            break;
        ++column;
        right += uint8_t(next->m_X1 - next->m_X0);
        cell = next;
    }
}
