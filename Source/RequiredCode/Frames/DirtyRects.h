// CDirtyRects: which parts of a picture changed, kept as a grid of 32 x 32 pixel cells, each with
// a dirty flag and the box, inside the cell, of everything added to it since it was clean. Read
// back as runs of horizontally adjacent cells whose boxes line up, one cell high.
#pragma once

#include "Rect.h"

#include <stdint.h>

class CDirtyRects
{
public:
    // One cell. A clean cell's box is stale and never read; a dirty one keeps
    // 0 <= x0 <= x1 <= cell width and 0 <= y0 <= y1 <= cell height, relative to the cell.
    struct CCell
    {
        uint32_t        m_Dirty;                // 0 clean, 1 dirty
        int8_t          m_X0, m_Y0;             // top-left of the box
        int8_t          m_X1, m_Y1;             // bottom-right, exclusive
    };

                        CDirtyRects();
    virtual             ~CDirtyRects();
                        CDirtyRects(const CDirtyRects&) = delete;
    CDirtyRects&        operator=(const CDirtyRects&) = delete;

    // The only operations that allocate: rebuild the tables for the current size, every cell clean.
    void                Init();
    void                Resize(int32_t width, int32_t height);
    void                Free();

    // The flag; 0 outside the grid. Inline: every scan of a grid asks it of each cell.
    uint32_t            GetCell(uint32_t column, uint32_t row) const
    {
        return column < m_Columns && row < m_Rows ? m_pCells[m_pRowStarts[row] + column].m_Dirty : 0;
    }
    void                MarkAll();                                      // every cell dirty and full
    void                Clear();                                        // every flag 0
    // False only when no cell is dirty: set by whatever may mark a cell, taken back by Clear
    // (ClearRect leaves it set). A frame at rest asks it before walking the grid.
    bool                MayHaveDirtyCells() const               { return m_MayHaveDirtyCells; }

    // Rectangles are in pixels, right and bottom exclusive, clipped to the grid (which reaches
    // up to 31 pixels past the picture); empty ones change nothing.
    void                AddRect(const CRect& rect);
    void                AddRectLTRB(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void                AddPoint(int32_t x, int32_t y);
    // Cleans every cell the rectangle touches, wholly, even when it covers only part of one.
    void                ClearRect(const CRect& rect);
    void                ClearRectLTRB(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void                ClearPoint(int32_t x, int32_t y);

    // Both take a grid of the same size (the other may be larger: this grid's cells are used).
    void                CopyFrom(const CDirtyRects& other);
    void                Merge(const CDirtyRects& other);    // union of the flags and of the boxes

    // The update rectangle that starts at the dirty cell (column, row) and takes in the cells to
    // its right while each box runs on from the one before at the same height, up to but not
    // including columnLimit. column comes back as the run's last column. The caller checks the
    // cell with GetCell first.
    void                GetRowRun(uint32_t& column, uint32_t row, uint32_t columnLimit, int32_t& left,
                                  int32_t& top, int32_t& right, int32_t& bottom) const;

    int32_t             GetWidth() const                        { return m_Width; }
    int32_t             GetHeight() const                       { return m_Height; }
    uint32_t            GetColumns() const                      { return m_Columns; }
    uint32_t            GetRows() const                         { return m_Rows; }
    int32_t             GetCellWidth() const                    { return m_CellWidth; }
    int32_t             GetCellHeight() const                   { return m_CellHeight; }
    const CCell&        GetCellRecord(uint32_t column, uint32_t row) const;    // inside the grid

private:
    // Clips a copy of the rectangle to the grid and gives its first and last columns and rows;
    // false when nothing of it is left.
    bool                GetCellRange(const CRect& rect, uint32_t& firstColumn, uint32_t& lastColumn,
                                     uint32_t& firstRow, uint32_t& lastRow) const;

    int32_t             m_Width;                // pixels
    int32_t             m_Height;
    uint32_t            m_Columns;              // cells across: width / cell width, rounded up
    uint32_t            m_Rows;
    uint32_t*           m_pRowStarts;           // owned; entry r = r x columns; null without rows
    CCell*              m_pCells;               // owned; columns x rows, row after row; null when none
    bool                m_MayHaveDirtyCells;    // false: every flag is 0
    int32_t             m_CellWidth;            // 1 << x shift
    int32_t             m_CellHeight;
    uint32_t            m_XShift;               // 5, never changed
    uint32_t            m_YShift;
};
