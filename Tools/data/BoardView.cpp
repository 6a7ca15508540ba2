/*
 * Turns the live board into a grid of plain cells and picks moves, mostly by playing each
 * candidate out on a copy. Cascade is the shared core: it finds the runs, scores and clears them
 * and lets tiles fall, until nothing matches or the wave limit is reached. The view's own cells
 * stay as the constructor left them, so one view can answer several questions, but it must be
 * built again once the board changes.
 */
#include "BoardView.h"

#include "Tile.h"
#include "TileStyleSheet.h"

#include <math.h>
#include <stdlib.h>

#include <utility>

namespace {

// Runs of falling tiles looked at after a move; more are rare and the new tiles are unknown.
constexpr int kCascadeWaves = 6;
// The preference for a swap next to an unbroken box, falling with the distance: the tiles around
// a box change only when tiles at or below them are cleared. Less than any run is worth.
constexpr double kNearBox = 0.02;

// The tile of one cell moves to another; the boxes stay where they are.
void MoveTile(SCellView& to, SCellView& from)
{
    to.m_Tile = from.m_Tile;
    to.m_Movable = from.m_Movable;
    to.m_Kind = from.m_Kind;
    from.m_Tile = false;
    from.m_Movable = false;
    from.m_Kind = BOARD_NO_VALUE;
}

void SwapTiles(SCellView& a, SCellView& b)
{
    std::swap(a.m_Tile, b.m_Tile);
    std::swap(a.m_Movable, b.m_Movable);
    std::swap(a.m_Kind, b.m_Kind);
}

void RemoveTile(SCellView& cell)
{
    cell.m_Tile = false;
    cell.m_Movable = false;
    cell.m_Kind = BOARD_NO_VALUE;
}

} // namespace

// Compares all four fields, so a swap and its reverse are different keys: (2,3) to (3,3) is not
// found in a set that holds (3,3) to (2,3). Refused swaps have to be stored in the direction Swaps
// gives them.
bool SSwap::operator<(const SSwap& o) const
{
    return m_Column != o.m_Column       ? m_Column < o.m_Column
         : m_Row != o.m_Row             ? m_Row < o.m_Row
         : m_ToColumn != o.m_ToColumn   ? m_ToColumn < o.m_ToColumn
                                        : m_ToRow < o.m_ToRow;
}

CBoardView::CBoardView(CBoardLayout* board) : m_Columns(board->GetColumns()), m_Rows(board->GetRows())
{
    for (int32_t row = 0; row < m_Rows; ++row)
        for (int32_t column = 0; column < m_Columns; ++column) {
            CTile* tile = board->GetTile(column, row);
            SCellView cell;
            cell.m_Playable = tile->IsPlayable();
            cell.m_Done = tile->HasBeenCompleted();
            const uint32_t value = board->GetTileValue(column, row);
            cell.m_Tile = cell.m_Playable && value != 0;
            cell.m_Movable = cell.m_Tile && tile->GetLocked() == 0;
            // The range is checked before the tile is asked for its sheet. A tile without a sheet
            // keeps BOARD_NO_VALUE as its kind, yet can still be swapped and fall.
            const CTileStyleSheet* sheet = value >= 1 && value < TILE_STYLE_LIMIT ? tile->GetTileStyleSheet() : nullptr;
            // The undo tile is no kind: three of them make no run.
            if (sheet && !sheet->IsUndoTileStyle())
                cell.m_Kind = value;
            // The order of pushing, row by row, is what Index relies on.
            m_Cells.push_back(cell);
        }
}

CBoardView::CBoardView(int32_t columns, int32_t rows, const std::vector<SCellView>& cells)
    : m_Columns(columns), m_Rows(rows), m_Cells(cells)
{
    // A short list is filled up with unplayable default cells and a long one is cut, so that Index
    // stays within the vector.
    m_Cells.resize(size_t(columns * rows));
}

bool CBoardView::operator==(const CBoardView& o) const
{
    if (m_Cells.size() != o.m_Cells.size())
        return false;
    for (size_t i = 0; i < m_Cells.size(); ++i)
        if (m_Cells[i].m_Kind != o.m_Cells[i].m_Kind || m_Cells[i].m_Done != o.m_Cells[i].m_Done)
            return false;
    return true;
}

bool CBoardView::IsAtRest(CBoardLayout* board)
{
    for (int32_t row = 0; row < board->GetRows(); ++row)
        for (int32_t column = 0; column < board->GetColumns(); ++column) {
            const CTile* tile = board->GetTile(column, row);
            if (!tile->IsPlayable())
                continue;
            if (board->GetTileValue(column, row) == BOARD_NO_VALUE || tile->m_Matched != 0 ||
                tile->m_ClearProgress > 0.0f || fabsf(tile->m_DrawOffsetX) + fabsf(tile->m_DrawOffsetY) > 0.01f)
                return false;
        }
    return true;
}

bool CBoardView::ChooseSwap(const std::set<SSwap>& refused, SSwap& chosen, double* boxesBroken) const
{
    double best = 0.0, bestDirect = 0.0;
    for (const SSwap& swap : Swaps()) {
        if (refused.count(swap))
            continue;
        // Play changes the cells it is given, so each candidate starts from a fresh copy.
        std::vector<SCellView> after = m_Cells;
        const double direct = Play(after, swap);
        if (direct <= 0.0)
            continue;
        double score = direct + Nearness(swap);
        // Nothing broken yet: what the best next swap would break on the board this one leaves.
        if (direct < kBoxBrokenByCascade)
            score += kSetUpShare * BestBreak(after);
        // Strictly greater, so the first of equal swaps in scan order wins.
        if (score > best) {
            best = score;
            bestDirect = direct;
            chosen = swap;
        }
    }
    // This is the worth from Play without nearness or set-up share, not a count: two boxes broken
    // by the swap and one by falling tiles give 2.8.
    if (boxesBroken)
        *boxesBroken = bestDirect;
    return best > 0.0;
}

bool CBoardView::ChooseTileToClear(CPoint& chosen) const
{
    double best = 0.0;
    for (int32_t row = 0; row < m_Rows; ++row)
        for (int32_t column = 0; column < m_Columns; ++column) {
            if (!At(column, row).m_Movable)
                continue;
            std::vector<SCellView> after = m_Cells;
            RemoveTile(after[Index(column, row)]);
            Fall(after);
            // Starting at wave 1 scores every run as one made by falling tiles; the cleared tile
            // itself earns nothing.
            const double score = Cascade(after, 1);
            if (score > best) {
                best = score;
                chosen = CPoint { column, row };
            }
        }
    // Loosening a single chain (0.5) is not enough. The output may have been written even when the
    // answer is false, so use it only on true.
    return best >= kBoxBrokenByCascade;
}

bool CBoardView::FindTileOverUnbrokenBox(CPoint& chosen) const
{
    // Scans from the bottom row up, so the first hit is the lowest, and the leftmost within its
    // row.
    for (int32_t row = m_Rows - 1; row >= 0; --row)
        for (int32_t column = 0; column < m_Columns; ++column)
            if (At(column, row).m_Playable && !At(column, row).m_Done && At(column, row).m_Movable) {
                chosen = CPoint { column, row };
                return true;
            }
    return false;
}

std::vector<SSwap> CBoardView::Swaps() const
{
    std::vector<SSwap> swaps;
    for (int32_t row = 0; row < m_Rows; ++row)
        for (int32_t column = 0; column < m_Columns; ++column)
            for (int direction = 0; direction < 2; ++direction) {
                SSwap swap;
                swap.m_Column = column;
                swap.m_Row = row;
                // Direction 0 pairs a cell with its right neighbour and 1 with the one below, so
                // each pair comes up once.
                swap.m_ToColumn = column + (direction == 0);
                swap.m_ToRow = row + (direction == 1);
                if (swap.m_ToColumn < m_Columns && swap.m_ToRow < m_Rows && At(column, row).m_Movable &&
                    At(swap.m_ToColumn, swap.m_ToRow).m_Movable)
                    swaps.push_back(swap);
            }
    return swaps;
}

// A swap without a run is not undone here: the cells stay swapped and the result is 0, so pass a
// copy that can be thrown away.
double CBoardView::Play(std::vector<SCellView>& cells, const SSwap& swap) const
{
    SwapTiles(cells[Index(swap.m_Column, swap.m_Row)], cells[Index(swap.m_ToColumn, swap.m_ToRow)]);
    return Cascade(cells, 0);
}

double CBoardView::BestBreak(const std::vector<SCellView>& cells) const
{
    // Swaps reads a view's own cells, so the given cells need a view of their own. Play does not
    // call back here, which keeps the search to one move ahead.
    const CBoardView next(m_Columns, m_Rows, cells);
    double best = 0.0;
    for (const SSwap& swap : next.Swaps()) {
        std::vector<SCellView> after = cells;
        const double broken = next.Play(after, swap);
        if (broken >= kBoxBrokenByCascade && broken > best)
            best = broken;
    }
    return best;
}

double CBoardView::Nearness(const SSwap& swap) const
{
    int32_t nearest = -1;
    for (int32_t row = 0; row < m_Rows; ++row)
        for (int32_t column = 0; column < m_Columns; ++column)
            if (At(column, row).m_Playable && !At(column, row).m_Done) {
                const int32_t distance = abs(column - swap.m_Column) + abs(row - swap.m_Row);
                if (nearest < 0 || distance < nearest)
                    nearest = distance;
            }
    // Measured from the swap's first cell in steps along rows and columns: 0.02 on an unbroken
    // box, 0.005 three steps away, 0 when none is left.
    return nearest < 0 ? 0.0 : kNearBox / (1.0 + nearest);
}

double CBoardView::Cascade(std::vector<SCellView>& cells, int firstWave) const
{
    double score = 0.0;
    for (int wave = firstWave; wave < firstWave + kCascadeWaves; ++wave) {
        // All runs are gathered before anything is cleared, so crossing runs go together, and the
        // set counts their shared cell once.
        std::set<size_t> runs;
        Runs(cells, runs);
        if (runs.empty())
            break;
        for (size_t index : runs) {
            SCellView& cell = cells[index];
            if (!cell.m_Movable) {
                // A chain comes off; the tile stays.
                score += kChainLoosened;
                // The box under a chained tile stays unbroken in this wave. The tile keeps its
                // kind and can now fall or match in the next one.
                cell.m_Movable = true;
                continue;
            }
            // Two unbroken boxes and a broken one in wave 0 earn 2.05; a later run over three
            // unbroken boxes adds 2.4. Later runs over broken boxes earn nothing. The score must
            // be taken before the box is marked, and the mark keeps later waves from counting it
            // again.
            if (!cell.m_Done)
                score += wave == 0 ? kBoxBroken : kBoxBrokenByCascade;
            else if (wave == 0)
                score += kBrokenCellCleared;
            cell.m_Done = true;
            RemoveTile(cell);
        }
        Fall(cells);
    }
    return score;
}

void CBoardView::Runs(const std::vector<SCellView>& cells, std::set<size_t>& found) const
{
    const int32_t directions[2][2] = { { 1, 0 }, { 0, 1 } };
    for (const auto& d : directions)
        for (int32_t row = 0; row < m_Rows; ++row)
            for (int32_t column = 0; column < m_Columns; ++column) {
                const uint32_t kind = cells[Index(column, row)].m_Kind;
                if (kind == BOARD_NO_VALUE)
                    continue;
                // Only from the start of a run.
                const int32_t previousColumn = column - d[0], previousRow = row - d[1];
                // With one kind in columns 2 to 5, column 2 measures length 4 and the other three
                // are skipped here.
                if (previousColumn >= 0 && previousRow >= 0 && cells[Index(previousColumn, previousRow)].m_Kind == kind)
                    continue;
                int32_t length = 1;
                while (column + length * d[0] < m_Columns && row + length * d[1] < m_Rows &&
                       cells[Index(column + length * d[0], row + length * d[1])].m_Kind == kind)
                    ++length;
                if (length >= 3)
                    for (int32_t i = 0; i < length; ++i)
                        found.insert(Index(column + i * d[0], row + i * d[1]));
            }
}

void CBoardView::Fall(std::vector<SCellView>& cells) const
{
    for (int32_t column = 0; column < m_Columns; ++column) {
        int32_t write = m_Rows - 1;
        // The extra row -1 acts as a blocker above the column, so the top stretch is filled by the
        // same code; it is tested first, before Index could see a negative row.
        for (int32_t row = m_Rows - 1; row >= -1; --row) {
            const bool blocker = row < 0 || !cells[Index(column, row)].m_Playable ||
                                 (cells[Index(column, row)].m_Tile && !cells[Index(column, row)].m_Movable);
            if (blocker) {
                // Everything from the write position up to the blocker is empty by now. With five
                // rows, tiles in 0, 1 and 3 drop to 2, 3 and 4, and rows 1 and 0 get the new
                // tiles.
                for (int32_t r = write; r > row; --r) {
                    SCellView& cell = cells[Index(column, r)];
                    cell.m_Tile = true;
                    cell.m_Movable = true;
                    cell.m_Kind = BOARD_NO_VALUE;
                }
                write = row - 1;
                continue;
            }
            if (cells[Index(column, row)].m_Tile) {
                // A tile already in place must be left alone: MoveTile onto the same cell would
                // erase it.
                if (write != row)
                    MoveTile(cells[Index(column, write)], cells[Index(column, row)]);
                --write;
            }
        }
    }
}
