// The scripted player's view of the board in play and its choice of move: what it sees of every
// cell (the box, broken or not, and the tile standing in it: its kind, whether a chain holds it),
// what a swap or a cleared tile would set off (the runs, the tiles falling into the gaps, the
// runs those make), and the move that breaks the most unbroken boxes. New tiles are of no known
// kind to it, as to a person.
#pragma once

#include "BoardLayout.h"
#include "Point.h"

#include <stdint.h>
#include <set>
#include <vector>

// What the player sees of one cell: the cell's box, and the tile standing in it. A box belongs to
// the cell; a tile moves when it is swapped or falls.
struct SCellView
{
    bool     m_Playable = false;       // the cell belongs to the play area
    bool     m_Done = false;           // its box is broken
    bool     m_Tile = false;           // a tile stands in the cell (possibly of no kind)
    bool     m_Movable = false;        // the tile has no chain: it can be swapped, and it falls
    uint32_t m_Kind = BOARD_NO_VALUE;  // the tile's kind; BOARD_NO_VALUE: matches nothing
};

struct SSwap
{
    int32_t m_Column = 0, m_Row = 0, m_ToColumn = 0, m_ToRow = 0;
    bool operator<(const SSwap& o) const;
};

// What a move is worth to a player who wants every box broken: an unbroken box broken by the
// move's own runs counts 1, one broken by the runs of the falling tiles after it a little less, a
// run over broken boxes only a little; a move that breaks nothing may still set up one that does.
constexpr double kBoxBroken = 1.0;
constexpr double kBoxBrokenByCascade = 0.8;
constexpr double kBrokenCellCleared = 0.05;
constexpr double kChainLoosened = 0.5;
constexpr double kSetUpShare = 0.5;

class CBoardView
{
public:
    explicit            CBoardView(CBoardLayout* board);
    // A view of the cells given row by row (tests).
                        CBoardView(int32_t columns, int32_t rows, const std::vector<SCellView>& cells);

    // The same tiles and the same broken boxes.
    bool                operator==(const CBoardView& o) const;
    // Every playable cell shows a tile standing still in its place: nothing falls, slides or
    // fades.
    static bool         IsAtRest(CBoardLayout* board);

    // The best swap that makes a run and was not given back: the most unbroken boxes broken by it
    // and by the falling tiles after it, else half of what the best next swap would break, a
    // little preference for swaps near unbroken boxes. What the swap itself breaks is answered
    // when asked. False when no swap makes a run.
    bool                ChooseSwap(const std::set<SSwap>& refused, SSwap& chosen, double* boxesBroken = nullptr) const;
    // The tile whose clearing (the power-up) lets the tiles above fall into runs that break the
    // most unbroken boxes; false when no clearing breaks one.
    bool                ChooseTileToClear(CPoint& chosen) const;
    // The lowest tile without a chain standing on an unbroken box: clearing it lets a new tile
    // fall into the box's cell. False when every box is broken.
    bool                FindTileOverUnbrokenBox(CPoint& chosen) const;

private:
    size_t              Index(int32_t column, int32_t row) const   { return size_t(row * m_Columns + column); }
    const SCellView&    At(int32_t column, int32_t row) const      { return m_Cells[Index(column, row)]; }
    // Every swap of two neighbouring tiles without chains.
    std::vector<SSwap>  Swaps() const;
    // The swap on the cells and everything it sets off; what it broke (0: the swap makes no run
    // and the board gives the tiles back).
    double              Play(std::vector<SCellView>& cells, const SSwap& swap) const;
    // The most unbroken boxes one swap breaks on these cells.
    double              BestBreak(const std::vector<SCellView>& cells) const;
    double              Nearness(const SSwap& swap) const;
    // The runs on the cells, cleared wave after wave with the tiles above falling into the gaps;
    // the worth of what they broke. Wave 0 is the move's own runs.
    double              Cascade(std::vector<SCellView>& cells, int firstWave) const;
    // Every cell in a row or column run of three or more tiles of one kind.
    void                Runs(const std::vector<SCellView>& cells, std::set<size_t>& found) const;
    // Tiles fall straight down into empty cells, held by cells outside the play area and by
    // chained tiles; the cells left empty get new tiles of no known kind.
    void                Fall(std::vector<SCellView>& cells) const;

    int32_t                 m_Columns, m_Rows;
    std::vector<SCellView>  m_Cells;
};
