// The cascade of the board in play: gravity steps that let tiles fall (straight down, or sliding
// diagonally past obstacles) and new tiles enter, the match scan and what a matched cell does (locks,
// wooden and strong boxes, undo tiles, fish), the fade-out and removal of matched tiles, and the
// points, extra lives and escalation that progress earns.
#include "Playfield.h"

#include "AudioArray.h"
#include "BackgroundDefinition.h"
#include "BoardEffects.h"
#include "BoardLayout.h"
#include "BrinewickRules.h"
#include "EffectSprites.h"
#include "FlocktapRules.h"
#include "GameStats.h"
#include "PlayfieldPlayer.h"
#include "PointBalloon.h"
#include "Stats.h"
#include "Tile.h"
#include "TileStyleSheet.h"
#include "Tutorials.h"

#include <stdio.h>

namespace {

// A tile that fell (or entered) is drawn this far above or beside its new cell and slides in.
constexpr float kFallOffset = 26.0f;
// An empty cell that has waited this long no longer trusts its own column to fill it.
constexpr uint32_t kRestingAgeForDiagonalFill = 180;
// Matched tiles fade out in this many updates.
constexpr float kClearStep = 1.0f / 30.0f;
// Above 0 so that AdvanceClearing takes the cell up. From 0.01, 29 steps give about 0.977; the
// 30th passes 1 and is cut back to 1.
constexpr float kClearStart = 0.01f;
constexpr uint32_t kMaxRunValue = 65534;

// Runs of three or more equal tile values along lines (rows or columns) of cells: a run ends at a
// different value, an empty or unplayable cell (value 0 or above kMaxRunValue) or the line's end.
// `mark` gets each run's line, its last cell and its length; the answer is the cells in runs.
template <class Value, class Mark>
uint32_t ScanRuns(int32_t lines, int32_t cells, Value value, Mark mark)
{
    uint32_t total = 0;
    // 0 is no run value, so the very first cell cannot continue a run.
    uint32_t previous = 0;
    int32_t length = 1;
    // Set only when a run grows, which is enough: a run that counts has grown at least twice
    // before it ends.
    int32_t lastLine = 0;
    int32_t lastCell = 0;
    auto endRun = [&] {
        if (length > 2) {
            total += uint32_t(length);
            mark(lastLine, lastCell, length);
        }
        length = 1;
    };
    for (int32_t line = 0; line < lines; ++line)
        for (int32_t cell = 0; cell < cells; ++cell) {
            const uint32_t current = value(line, cell);
            // `previous` is carried over from line to line. Without the test for cell 0, a line
            // ending in 5 5 and a next line starting with 5 would pass as a run of three.
            if (current >= 1 && current <= kMaxRunValue && current == previous && cell != 0) {
                ++length;
                lastLine = line;
                lastCell = cell;
            } else {
                endRun();
            }
            previous = current;
        }
    // A run that reaches the last cell of the last line has no later cell to end it.
    endRun();
    return total;
}

// A tile with an offset is still sliding into its cell; DropStep lets it arrive before it moves
// on.
bool IsAtRest(const CTile* tile)
{
    return tile->m_DrawOffsetX == 0.0f && tile->m_DrawOffsetY == 0.0f;
}

bool HoldsTile(const CTile* tile)
{
    return tile->GetTileStyle() != 0;
}

// The fill checks take a spawn point as a source of tiles only while it is unlocked. ProducesTiles
// is wider: there the lock itself makes a playable cell produce.
bool IsOpenSpawnPoint(const CTile* tile)
{
    return tile->IsSpawnPoint() && tile->IsPlayable() && tile->GetLocked() == 0;
}

bool IsUndoTile(const CTile* tile)
{
    const CTileStyleSheet* sheet = tile->GetTileStyleSheet();
    return sheet && sheet->IsUndoTileStyle();
}

// The points a box (or a lock) is worth at the escalation.
int32_t BoxPointsAt(uint32_t escalation)
{
    // Escalations 0 and 1 both pay the base. With a base of 100 and 50 per escalation, escalation
    // 3 pays 100 + 50 * 2 = 200.
    const CBrinewickRules* rules = GetGameRules();
    int32_t points = rules->m_PointsPerBoxCleared;
    if (escalation > 1)
        points += rules->m_PointsPerBoxPerEscalation * int32_t(escalation - 1);
    return points;
}

int32_t TutorialIndex(const char* name)
{
    return GetTutorialArray()->FindIndex(name, -1);
}

} // namespace

// ---- the cascade of the play step ------------------------------------------------------------------

bool CBrinewickPlayfield::UpdateCascade()
{
    // One update runs three stages in a fixed order: fade and removal, the pause before a fade,
    // and gravity. They feed each other in a circle: a match sets the pause, the pause starts the
    // fade, the removal starts gravity, and gravity at rest looks for the next match. The answer
    // is true only when DropStep reports movement in this update.
    if (!m_pBoard)
        return false;
    if (m_ClearingPhase) {
        // The phase is set again only if some tile still faded. In the first update without a
        // fading tile the finished ones are removed together, and gravity starts in that same
        // update.
        m_ClearingPhase = 0;
        if (AdvanceClearing())
            m_ClearingPhase = 1;
        else if (RemoveClearedTiles() != 0) {
            m_RefillPending = 1;
            StartCascade();
        } else
            m_CascadeActive = 0;
    }

    if (m_ClearingPause != 0) {
        // Set to 6 further down, the pause is first counted in the next update. The sixth update
        // finds 1 and sets the phase, and since the fade stage stands above, the first fade step
        // comes in the seventh.
        if (m_ClearingPause == 1)
            m_ClearingPhase = 1;
        --m_ClearingPause;
    }

    if (m_CascadeActive) {
        if (m_DropCountdown > 0)
            --m_DropCountdown;
        // StartCascade and the line below both leave 1 here, so an active cascade makes one
        // gravity step in each update, the first without delay.
        if (m_DropCountdown == 0) {
            m_DropCountdown = 1;
            // Matches wait until a whole step brings no movement; a run scanned earlier could
            // consist of tiles still on their way.
            if (DropStep())
                return true;
            m_CascadeActive = 0;
            // Counts run cells, not distinct cells: a row of three crossing a column of three
            // clears five cells but pays for six.
            const uint32_t matched = ClearMatches();
            if (matched > 0) {
                AddScore(int32_t(matched) * GetGameRules()->m_PointPerMatchedGem);
                PlayCue(GetGameRules()->m_MatchedAudio);
                m_ClearingPause = 6;
            } else
                AnalyzeMoves(0);
            m_RefillPending = 0;
        }
    }
    return false;
}

void CBrinewickPlayfield::StartCascade()
{
    // A running cascade keeps its countdown, so calling this again is harmless.
    if (m_CascadeActive)
        return;
    m_DropCountdown = 1;
    m_CascadeActive = 1;
}

// ---- gravity ------------------------------------------------------------------------------------------

void CBrinewickPlayfield::MoveFallingTile(CTile* from, CTile* to, int32_t fromRow, float offsetX)
{
    // The style is copied before the old cell is emptied. SetTileStyle(0) first would lose it.
    to->SetTileStyleIfPlayable(from->GetTileStyle());
    from->SetTileStyle(0);
    PassDropCredit(from, to);
    // While the board settles before play the tiles jump to their cells. With no offset they are
    // at rest at once and can fall again in the next step.
    if (!m_PreSettling) {
        to->m_DrawOffsetX = offsetX;
        to->m_DrawOffsetY = -kFallOffset;
    }
    // The tile left fromRow for the row below it: the answers of the rows above still hold.
    ForgetFillRowsFrom(fromRow);
}

// One gravity step: spawn, move tiles down by one row, spawn again. Rows are scanned from the
// bottom up, so a gap left in one row is filled from the next row above in the same pass and a
// whole column moves together, while no tile moves more than one row. The answer is also true when
// nothing moved but a tile is still expected.
bool CBrinewickPlayfield::DropStep()
{
    if (!m_pBoard)
        return false;
    // The opening spawn pass notes the cells that produce tiles for the closing one.
    bool moved = m_PlainGravity ? SpawnNewTiles() : SpawnNewTilesNotingCells();

    const int32_t columns = m_pBoard->GetColumns();
    const int32_t rows = m_pBoard->GetRows();
    const uint32_t cells = uint32_t(columns * rows);
    if (m_FillAnswers.GetCount() < cells)
        m_FillAnswers.SetCount(cells);
    // The board may have changed since the last step, so no earlier answer can be kept.
    ForgetFillMemo();
    m_FillMemoActive = !m_PlainGravity;

    // When two gaps could take the same tile diagonally, the one scanned first gets it. The
    // direction is turned round after each step with movement, so neither side is favoured for
    // long.
    const int32_t direction = GetDropScanDirection() < 0 ? -1 : 1;
    const int32_t first = direction > 0 ? 0 : columns - 1;
    for (int32_t row = rows - 1; row >= 1; --row) {
        const int32_t above = row - 1;
        for (int32_t column = first; column >= 0 && column < columns; column += direction) {
            CTile* tile = m_pBoard->GetTile(column, row);
            if (!tile->IsPlayable() || HoldsTile(tile))
                continue;

            CTile* upper = m_pBoard->GetTile(column, above);
            // The tile straight above has precedence over the diagonal ones. If it is still
            // sliding it is not taken here, but the fill check below makes the gap wait for it.
            if (upper->CanBeSwapped() && IsAtRest(upper)) {
                MoveFallingTile(upper, tile, above, 0.0f);
                moved = true;
                continue;
            }

            // WillColumnFill looks straight up only. CanCellBeFilled also follows the diagonal
            // ways into the cell above, so it can find a source where the column alone has none.
            const bool blocked = tile->m_RestingAge < kRestingAgeForDiagonalFill ? WillColumnFill(column, row)
                                                                                  : CanCellBeFilled(column, above);
            if (blocked) {
                moved = true;   // a tile is on its way from above
                continue;
            }

            if (column > 0) {
                CTile* left = m_pBoard->GetTile(column - 1, above);
                const CTile* beside = m_pBoard->GetTile(column - 1, row);
                // A tile slides sideways only if the cell under it is filled or out of play.
                // Otherwise it belongs to the gap below it and would be pulled out of its own
                // column.
                if (left->CanBeSwapped() && IsAtRest(left) && (!beside->IsPlayable() || HoldsTile(beside))) {
                    MoveFallingTile(left, tile, above, -kFallOffset);
                    moved = true;
                    continue;
                }
                // The neighbour cannot come now but may later, once it has stopped sliding,
                // dropped or faded. Reporting movement keeps the cascade running, so no match scan
                // starts in between.
                if (left->CanBeSwapped() || left->m_ClearProgress > 0.0f)
                    moved = true;
            }
            // The same for the right side. It is tried second, so a gap with a usable tile on both
            // sides takes the left one.
            if (column + 1 < columns) {
                CTile* right = m_pBoard->GetTile(column + 1, above);
                const CTile* beside = m_pBoard->GetTile(column + 1, row);
                if (right->CanBeSwapped() && IsAtRest(right) && (!beside->IsPlayable() || HoldsTile(beside))) {
                    MoveFallingTile(right, tile, above, kFallOffset);
                    moved = true;
                    continue;
                }
                if (right->CanBeSwapped() || right->m_ClearProgress > 0.0f)
                    moved = true;
            }
        }
    }
    // Outside the scan nothing keeps the answers in step with the board, so later calls must
    // search afresh.
    m_FillMemoActive = false;

    if (moved)
        SetDropScanDirection(-direction);
    // Fills the producing cells whose tiles have just fallen out, so they are not left empty until
    // the next step.
    if (m_PlainGravity ? SpawnNewTiles() : SpawnNewTilesInNotedCells())
        moved = true;
    // Any movement makes the swap marks stale and starts the hint delay again, so a hint comes
    // only after a quiet time.
    if (moved) {
        m_AnalysisCurrent = 0;
        m_HintTimer = 0.0f;
    }
    return moved;
}

// Whether a cell produces depends on its marks, not on whether it holds a tile. Pre-filled cells
// produce only while the board settles before play; a locked cell refills itself.
bool CBrinewickPlayfield::ProducesTiles(const CTile* tile) const
{
    return tile->IsPlayable() &&
           (tile->IsSpawnPoint() || (tile->IsPreFilled() && m_PreSettling) || tile->GetLocked() != 0);
}

// Fills the cell only if it produces tiles and is empty, so the spawn passes may offer it any
// cell.
bool CBrinewickPlayfield::SpawnInto(CTile* tile, int32_t column, int32_t row)
{
    if (!ProducesTiles(tile) || HoldsTile(tile))
        return false;
    m_pBoard->SetTileValue(column, row, PickNewTileStyle());
    if (!m_PreSettling) {
        tile->m_DrawOffsetX = 0.0f;
        tile->m_DrawOffsetY = -kFallOffset;
    }
    // A new tile can change the fill answer of its own cell and of the rows below.
    ForgetFillMemo();
    return true;
}

// The full pass over the board, used for both passes of a step under plain gravity.
bool CBrinewickPlayfield::SpawnNewTiles()
{
    if (!m_pBoard)
        return false;
    bool filled = false;
    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column)
            if (SpawnInto(m_pBoard->GetTile(column, row), column, row))
                filled = true;
    return filled;
}

// Does the work of SpawnNewTiles and also lists the producing cells by index, so that the closing
// pass need not search the whole board again.
bool CBrinewickPlayfield::SpawnNewTilesNotingCells()
{
    m_SpawnCells.SetCount(0);
    bool filled = false;
    const int32_t columns = m_pBoard->GetColumns();
    const int32_t rows = m_pBoard->GetRows();
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            CTile* tile = m_pBoard->GetTile(column, row);
            // Filled or not, the cell keeps its marks for the rest of the step.
            if (ProducesTiles(tile))
                m_SpawnCells.Add(uint32_t(m_pBoard->GetTileIndex(column, row)));
            if (SpawnInto(tile, column, row))
                filled = true;
        }
    return filled;
}

// Relies on the list made by SpawnNewTilesNotingCells in the same step and on an unchanged board
// width.
bool CBrinewickPlayfield::SpawnNewTilesInNotedCells()
{
    bool filled = false;
    const int32_t columns = m_pBoard->GetColumns();
    for (uint32_t i = 0; i < m_SpawnCells.GetCount(); ++i) {
        // Splits the index back into its cell: with 8 columns, index 19 is column 3, row 2.
        const int32_t column = int32_t(m_SpawnCells[i] % uint32_t(columns));
        const int32_t row = int32_t(m_SpawnCells[i] / uint32_t(columns));
        if (SpawnInto(m_pBoard->GetTile(column, row), column, row))
            filled = true;
    }
    return filled;
}

// Tells whether a gap may expect a tile from straight above. It climbs through empty playable
// cells until it meets a source or an obstacle; for row 0 there is nothing above and the answer is
// false.
bool CBrinewickPlayfield::WillColumnFill(int32_t column, int32_t row)
{
    for (int32_t q = row - 1; q >= 0; --q) {
        const CTile* tile = m_pBoard->GetTile(column, q);
        // A movable tile counts even while it slides, and so does a cell that is fading, since
        // what lies above the gap is not settled yet.
        if (tile->CanBeSwapped() || tile->m_ClearProgress > 0.0f)
            return true;
        if (IsOpenSpawnPoint(tile))
            return true;
        // A tile that cannot be swapped, such as one held in place, blocks the column just as a
        // cell out of play does.
        if (!tile->IsPlayable() || HoldsTile(tile) || q == 0)
            return false;
    }
    return false;
}

bool CBrinewickPlayfield::CanCellBeFilled(int32_t column, int32_t row)
{
    // The search branches three ways per row, so tall empty boards would ask the same cells again
    // and again: within a gravity step the answers are worked out once, a row at a time.
    if (!m_FillMemoActive)
        return CanCellBeFilledUncached(column, row);
    // Rows 0 up to m_FillRowsKnown - 1 have valid answers. A move out of a row drops the answers
    // from that row down, and they are learned again when next asked for.
    if (row >= m_FillRowsKnown)
        LearnFillRows(row);
    return m_FillAnswers[uint32_t(m_pBoard->GetTileIndex(column, row))] != 0;
}

void CBrinewickPlayfield::LearnFillRows(int32_t lastRow)
{
    // CanCellBeFilledUncached over whole rows, each row from the answers of the one above.
    const int32_t columns = m_pBoard->GetColumns();
    // The order from the top down is essential, as each row reads the finished answers of the row
    // above.
    for (int32_t row = m_FillRowsKnown; row <= lastRow; ++row) {
        uint8_t* answers = &m_FillAnswers[uint32_t(m_pBoard->GetTileIndex(0, row))];
        const uint8_t* fromAbove = row > 0 ? answers - columns : answers;   // read from row 1 on
        for (int32_t column = 0; column < columns; ++column) {
            const CTile* tile = m_pBoard->GetTile(column, row);
            uint8_t answer;
            // These cases must stay the same, and in the same order, as in
            // CanCellBeFilledUncached, or the answers would differ with and without the memo.
            if (tile->CanBeSwapped() || tile->m_ClearProgress > 0.0f || IsOpenSpawnPoint(tile))
                answer = 1;
            else if (!tile->IsPlayable() || HoldsTile(tile) || row < 1)
                answer = 0;
            else
                answer = fromAbove[column] | (column > 0 ? fromAbove[column - 1] : 0) |
                         (column + 1 < columns ? fromAbove[column + 1] : 0);
            // For a row of empty playable cells that are no spawn points, answers of 0 1 0 0 above
            // give 1 1 1 0 here: each cell takes the three cells over it together.
            answers[column] = answer;
        }
    }
    m_FillRowsKnown = lastRow + 1;
}

// The recursion passes through CanCellBeFilled and goes up one row each time, so it ends at row 0
// at the latest. The caller must pass a cell on the board.
bool CBrinewickPlayfield::CanCellBeFilledUncached(int32_t column, int32_t row)
{
    const CTile* tile = m_pBoard->GetTile(column, row);
    if (tile->CanBeSwapped() || tile->m_ClearProgress > 0.0f || IsOpenSpawnPoint(tile))
        return true;
    if (!tile->IsPlayable() || HoldsTile(tile) || row < 1)
        return false;
    if (CanCellBeFilled(column, row - 1))
        return true;
    if (column > 0 && CanCellBeFilled(column - 1, row - 1))
        return true;
    return column + 1 < m_pBoard->GetColumns() && CanCellBeFilled(column + 1, row - 1);
}

// `left` is the cell the tile came from and `entered` the one it fell into. When a credit is
// handed over, both cells end up with the same player, so a run through either can count for the
// player who caused the drop.
void CBrinewickPlayfield::PassDropCredit(CTile* left, CTile* entered)
{
    const CFlocktapRules* rules = GetFlocktapRules();
    if (rules->m_DontAllowCreditForAnyDrops) {
        left->SetMovedByPlayer(TILE_NO_PLAYER);
        entered->SetMovedByPlayer(TILE_NO_PLAYER);
        return;
    }
    // The credit of the entered cell goes to the tile falling in from above; the next rule lets
    // the falling tile's own credit count as well.
    uint32_t credit = rules->m_CreditForTilesFallingAbove ? entered->GetMovedByPlayer() : TILE_NO_PLAYER;
    if (rules->m_CreditForTilesFallingBelow && left->GetMovedByPlayer() != TILE_NO_PLAYER) {
        const uint32_t mover = left->GetMovedByPlayer();
        // With player 0 on one cell and player 1 on the other, and both rules on, each cell keeps
        // the mark it had.
        if (credit != TILE_NO_PLAYER && credit != mover)
            return;     // two players' credits cancel the hand-over
        credit = mover;
    }
    // Nothing to hand over: existing marks stay and are not wiped.
    if (credit == TILE_NO_PLAYER)
        return;
    left->SetMovedByPlayer(credit);
    entered->SetMovedByPlayer(credit);
}

uint32_t CBrinewickPlayfield::PickNewTileStyle()
{
    // The kinds of the scene in use; without a scene (or with an empty list) tile style 1.
    const CArrayPOD<int32_t>* styles = m_pBackgroundDefinition ? &m_pBackgroundDefinition->m_TileStyles : nullptr;
    const bool hasUndo = m_pBoard && m_pBoard->HasUndoPiece();
    return ChooseNewTileStyle(styles, hasUndo, m_PreSettling != 0, m_TileGenerator);
}

// ---- matching ----------------------------------------------------------------------------------------

uint32_t CBrinewickPlayfield::ClearMatches()
{
    if (!m_pBoard)
        return 0;
    const int32_t columns = m_pBoard->GetColumns();
    const int32_t rows = m_pBoard->GetRows();

    // Rows first, then columns: a cell in both a row run and a column run is marked by both.
    uint32_t total = ScanRuns(rows, columns, [this](int32_t row, int32_t column) { return m_pBoard->GetTileValue(column, row); },
                              [this](int32_t row, int32_t lastColumn, int32_t length) {
                                  // The scan reports the last cell of a run: last column 5 and
                                  // length 3 give first column 3.
                                  MarkRowRun(lastColumn - length + 1, row, length);
                              });
    total += ScanRuns(columns, rows, [this](int32_t column, int32_t row) { return m_pBoard->GetTileValue(column, row); },
                      [this](int32_t column, int32_t lastRow, int32_t length) {
                          MarkColumnRun(column, lastRow - length + 1, length);
                      });

    // Gathered over the whole scan, so that each kind of sound plays once however many cells were
    // hit. Cells are resolved after both scans have marked theirs, so one that lies in two runs is
    // resolved once.
    SScanCounts counts;
    if (total > 0)
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column)
                if (m_pBoard->IsTileMatched(column, row))
                    ResolveMatchedCell(column, row, m_pBoard->ClearTileMatched(column, row), counts);

    if (counts.m_StrongHits > 0) {
        m_SwapsSinceBoxProgress = 0;
        PlayCue(GetGameRules()->m_StrongBoxDestroyedAudio);
    }
    if (counts.m_Broken > 0) {
        m_SwapsSinceBoxProgress = 0;
        PlayCue(GetGameRules()->m_BoxDestroyedAudio);
    }
    // Entry 0 counts restored plain boxes, entry 1 restored strong ones.
    if (counts.m_Restored[0] > 0)
        PlayCue(GetGameRules()->m_BoxRestoredAudio);
    if (counts.m_Restored[1] > 0)
        PlayCue(GetGameRules()->m_StrongBoxRestoredAudio);
    // The player's undo swap counts for this scan alone. Undo tiles matched later in the cascade
    // are treated as avoided.
    m_UndoSwapped = 0;
    if (total > 0)
        m_AnalysisCurrent = 0;
    return total;
}

// Works in two passes, because MarkMatchedTile overwrites the mover that the first pass reads.
void CBrinewickPlayfield::MarkRowRun(int32_t column, int32_t row, int32_t length)
{
    // One player's moves make the run theirs; two players' make it nobody's.
    uint32_t credit = TILE_NO_PLAYER;
    for (int32_t i = 0; i < length; ++i) {
        const uint32_t mover = m_pBoard->GetTile(column + i, row)->GetMovedByPlayer();
        if (mover == TILE_NO_PLAYER)
            continue;
        // Cells without a mover do not matter: none, 1, none gives the run to player 1, while 0,
        // 1, 1 gives it to nobody.
        if (credit != TILE_NO_PLAYER && credit != mover) {
            credit = TILE_NO_PLAYER;
            break;
        }
        credit = mover;
    }
    for (int32_t i = 0; i < length; ++i) {
        MarkMatchedTile(m_pBoard->GetTile(column + i, row), credit);
        m_pBoard->SetTileMatched(column + i, row);
    }
}

// Row runs have been marked by now, so where a column crosses one, the mover read here is the
// credit of the row run, not the mover from before the scan.
void CBrinewickPlayfield::MarkColumnRun(int32_t column, int32_t row, int32_t length)
{
    uint32_t credit = TILE_NO_PLAYER;
    for (int32_t i = 0; i < length; ++i) {
        const uint32_t mover = m_pBoard->GetTile(column, row + i)->GetMovedByPlayer();
        if (mover == TILE_NO_PLAYER)
            continue;
        if (credit != TILE_NO_PLAYER && credit != mover) {
            credit = TILE_NO_PLAYER;
            break;
        }
        credit = mover;
    }
    for (int32_t i = 0; i < length; ++i) {
        MarkMatchedTile(m_pBoard->GetTile(column, row + i), credit);
        m_pBoard->SetTileMatched(column, row + i);
    }
}

// Does the bookkeeping per player while the cell still has its old state: ResolveMatchedCell
// changes locks and boxes only later, so the tests here tell what this match is about to do. A
// cell in two runs comes here twice.
void CBrinewickPlayfield::MarkMatchedTile(CTile* tile, uint32_t credit)
{
    const uint32_t records = m_Players.GetCount();
    const bool valid = credit < records;
    if (valid)
        ChargePowerUp(GetGameRules()->m_ChargePerMatchedTile, 0);

    const bool locked = tile->GetLocked() != 0;
    const bool undo = IsUndoTile(tile);
    const bool doubleCompletion = m_pBoard->RequiresDoubleCompletion();
    // Remembers whose run finishes a box. On a board with double completion the first hit finishes
    // nothing, so the box must already be partly completed.
    if (!locked && !undo && !tile->HasBeenCompleted() && (!doubleCompletion || tile->HasBeenPartiallyCompleted()))
        m_LastBoxPlayer = credit;

    if (!valid)
        credit = TILE_NO_PLAYER;
    else if (records >= 2) {
        // Cells are owned only with two or more players, and only once this or an earlier match
        // completes them. The first hit on a strong box claims nothing.
        if (!locked && !undo &&
            (!doubleCompletion || tile->HasBeenPartiallyCompleted() || tile->HasBeenCompleted())) {
            const uint32_t owner = tile->GetOwningPlayer();
            // A free cell, or the player's own, goes to the player. For another player's cell the
            // stealing rule decides: it is freed, taken over or left alone.
            if (owner < records && owner != credit) {
                const uint32_t stealing = GetFlocktapRules()->m_SpaceStealing;
                if (stealing == SPACE_STEALING_CLEAR)
                    tile->SetOwningPlayer(TILE_NO_PLAYER);
                else if (stealing == SPACE_STEALING_STEAL)
                    tile->SetOwningPlayer(credit);
            } else
                tile->SetOwningPlayer(credit);
        } else if (undo && m_UndoSwapped && tile->GetOwningPlayer() == credit)
            tile->SetOwningPlayer(TILE_NO_PLAYER);
        if (locked)
            m_Players[credit]->m_LocksRemoved += 1;
    }
    // Leaves the credit of the run on the cell, where PassDropCredit finds it when tiles fall in.
    tile->SetMovedByPlayer(credit);
}

void CBrinewickPlayfield::ResolveMatchedCell(int32_t column, int32_t row, CTile* tile, SScanCounts& counts)
{
    // Before play a run is simply broken up with new styles: no points, no effects, and no box is
    // touched.
    if (m_PreSettling) {
        m_pBoard->SetTileValue(column, row, PickNewTileStyle());
        return;
    }
    const CBrinewickRules* rules = GetGameRules();
    const CBoardEffects* effects = GetBoardEffects();

    // A lock takes the whole hit. One lock level goes, while the tile stays and the box under it
    // is unchanged, as the return comes before the fade is started.
    if (tile->GetLocked() != 0) {
        m_SwapsSinceBoxProgress = 0;
        tile->SetLocked(tile->GetLocked() - 1);
        InvalidateCell(column, row);
        PlayCue(rules->m_LockRemovedAudio);
        // Must come before the points: it raises the escalation that BoxPointsAt reads, so the
        // first progress is paid at escalation 1 at least.
        RecordProgress();
        AwardPoints(column, row, BoxPointsAt(m_Escalation));
        SpawnCellEffect(column, row, effects->m_LockRemovedSequence, effects->m_LockRemovedParticles);
        return;
    }

    const bool doubleCompletion = m_pBoard->RequiresDoubleCompletion();
    CPoint centre;
    GetCellCenter(column, row, centre);
    const CPoint cellSize{ PLAYFIELD_CELL_SIZE, PLAYFIELD_CELL_SIZE };
    if (IsUndoTile(tile) && m_UndoSwapped) {
        // The player's own swap brought the undo tile into the run: the boxes come back.
        if (tile->HasBeenCompleted() || tile->HasBeenPartiallyCompleted()) {
            // Both flags go, so a strong box needs its two hits again.
            tile->SetCompleted(false);
            tile->SetPartiallyCompleted(false);
            InvalidateCell(column, row);
            counts.m_Restored[doubleCompletion ? 1 : 0] += 1;
            if (doubleCompletion)
                SpawnCellEffect(column, row, effects->m_StrongBoxRestoredSequence,
                                effects->m_StrongBoxRestoredParticles);
            else
                SpawnCellEffect(column, row, effects->m_BoxRestoredSequence, effects->m_BoxRestoredParticles);
        }
    } else {
        if (IsUndoTile(tile)) {
            // Paid once per scan, even if several undo tiles were matched. The tile then goes on
            // to hit its box like any other.
            if (!counts.m_UndoPaid) {
                counts.m_UndoPaid = true;
                AwardPoints(column, row, rules->m_PointsForAvoidingUndo);
            }
            const int32_t avoided = TutorialIndex("Undo Avoided");
            if (avoided > 0 && !HasTutorialBeenShown(avoided))
                ShowTutorialOnce(avoided, &centre, &cellSize, false);
        }
        // First hit on a strong box: it becomes partly completed, and the next match on the cell
        // takes the branch below and breaks it.
        if (doubleCompletion && !tile->HasBeenPartiallyCompleted() && !tile->HasBeenCompleted()) {
            RecordProgress();
            m_BoxHintTimer = 0.0f;
            AwardPoints(column, row, BoxPointsAt(m_Escalation));
            tile->SetPartiallyCompleted(true);
            InvalidateCell(column, row);
            SpawnCellEffect(column, row, effects->m_StrongBoxDestroyedSequence,
                            effects->m_StrongBoxDestroyedParticles);
            counts.m_StrongHits += 1;
        } else if (!tile->HasBeenCompleted()) {
            counts.m_Broken += 1;
            RecordProgress();
            m_BoxHintTimer = 0.0f;
            AwardPoints(column, row, BoxPointsAt(m_Escalation));
            tile->SetCompleted(true);
            InvalidateCell(column, row);
            // Restoring a box leaves this mark set, so breaking it a second time releases no
            // second fish.
            if (!tile->m_FishReleased) {
                tile->m_FishReleased = 1;
                SpawnFish(&centre, -1);
            }
            SpawnCellEffect(column, row, effects->m_BoxDestroyedSequence, effects->m_BoxDestroyedParticles);
            const int32_t broken = TutorialIndex("Boxes are broken");
            const int32_t special = TutorialIndex("Wooden Boxes Are Special");
            // This card follows the one about wooden boxes and waits until that one has been seen
            // and enough swaps have been made.
            if (broken > 0 && m_pBoard->GetNumberOfSwaps() >= rules->m_SwapsBeforeBoxesAreBrokenTutorial &&
                !HasTutorialBeenShown(broken) && special > 0 && HasTutorialBeenShown(special))
                ShowTutorialOnce(broken, &centre, &cellSize, false);
        }
    }
    SpawnCellEffect(column, row, effects->m_GemMatchedSequence, effects->m_GemMatchedParticles);
    // Starts the fade for each matched cell that was not locked, including those whose box was
    // already broken.
    tile->m_ClearProgress = kClearStart;
}

// The step that brings a tile to 1 still answers true. For a tile starting at 0.01, 30 calls
// answer true and the 31st false, and only then does UpdateCascade remove tiles.
bool CBrinewickPlayfield::AdvanceClearing()
{
    if (!m_pBoard)
        return false;
    bool any = false;
    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column) {
            CTile* tile = m_pBoard->GetTile(column, row);
            if (tile->m_ClearProgress > 0.0f && tile->m_ClearProgress < 1.0f) {
                tile->m_ClearProgress += kClearStep;
                if (tile->m_ClearProgress > 1.0f)
                    tile->m_ClearProgress = 1.0f;
                any = true;
            }
        }
    return any;
}

// The count tells UpdateCascade whether there are gaps to fill; 0 starts no cascade.
uint32_t CBrinewickPlayfield::RemoveClearedTiles()
{
    if (!m_pBoard)
        return 0;
    uint32_t removed = 0;
    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column) {
            CTile* tile = m_pBoard->GetTile(column, row);
            if (tile->m_ClearProgress >= 1.0f) {
                // An emptied cell must not keep its progress, or the fill checks would go on
                // taking it for a fading tile.
                tile->m_ClearProgress = 0.0f;
                m_pBoard->SetTileValue(column, row, 0);
                ++removed;
            }
        }
    return removed;
}

// ---- points and escalation --------------------------------------------------------------------------

void CBrinewickPlayfield::RecordProgress()
{
    // Several boxes and locks hit in one update raise the escalation by one step, not by one for
    // each cell.
    if (m_ProgressThisUpdate)
        return;
    m_ProgressThisUpdate = 1;
    m_ProgressSinceSwap = 1;
    m_UpdatesSinceProgress = 0;
    ++m_Escalation;
    const CArrayPOD<int32_t>& cues = GetGameRules()->m_ProgressAudioIndex;
    const uint32_t length = cues.GetCount();
    // Also keeps length - 1 below from wrapping round. The escalation has already risen at this
    // point.
    if (length == 0)
        return;
    CGameStats* game = GetStats().GetCurrentGame();
    // With 5 cues, reaching escalation 4 counts as filling the meter, and each progress from 5 on
    // as a match at full meter.
    if (m_Escalation == length - 1)
        ++game->m_TimesMeterMaxed;
    else if (m_Escalation > length - 1)
        ++game->m_MatchesWhenMaxed;
    // With 5 cues, escalation 1 plays entry 0, escalation 4 entry 3, and from 5 on the last entry,
    // 4, repeats.
    const uint32_t entry = m_Escalation - 1 < length - 1 ? m_Escalation - 1 : length - 1;
    PlayCue(cues[entry]);
}

void CBrinewickPlayfield::AwardPoints(int32_t column, int32_t row, int32_t points)
{
    // In competitive play there is neither a score nor a balloon; progress and effects are handled
    // by the callers and still happen.
    if (IsCompetitivePlay())
        return;
    AddScore(points);
    CJString text;
    text.FormatWithThousands(points);
    CFPoint centre;
    GetCellCenterF(column, row, centre);
    SpawnPointBalloon(centre, text, m_pFrontSprites);
}

void CBrinewickPlayfield::AddScore(int32_t points)
{
    CGameStats* game = GetStats().GetCurrentGame();
    const int32_t threshold = GetGameRules()->m_PointsNeedToEarnExtraLife;
    // A threshold of 0 or below earns no lives (it would divide by zero, or grant a life on every
    // call). The sum is taken wide so that points that would take the score below 0 earn none.
    if (threshold > 0) {
        // With a threshold of 1000, a score of 1900 and 250 points, before is 1 and after is 2150
        // / 1000 = 2, so one life is earned. Points that cross several thresholds earn a life for
        // each.
        const int64_t before = int64_t(int32_t(game->m_PointsScored) / threshold);
        const int64_t sum = int64_t(game->m_PointsScored) + points;
        const int64_t after = sum < 0 ? 0 : sum / threshold;
        for (int64_t crossed = before; crossed < after; ++crossed) {
            ++game->m_ExtraLives;
            PlayCue(GetGameRules()->m_ExtraLifeEarnedAudio);
        }
    }
    // Negative points lower the score through unsigned wrap-around.
    game->m_PointsScored += uint32_t(points);
}

int32_t CBrinewickPlayfield::GetPointsPerBox()
{
    // Without progress there is no current worth to show, so 0 is given and not the base points.
    return m_Escalation == 0 ? 0 : BoxPointsAt(m_Escalation);
}

float CBrinewickPlayfield::GetEscalationFraction()
{
    // Uses the same top step as RecordProgress: with 5 cues, escalation 1 gives 0.25, and 4 or
    // more gives 1.
    const uint32_t last = GetGameRules()->m_ProgressAudioIndex.GetCount() - 1;
    if (m_Escalation > last)
        return 1.0f;
    // A list of one entry has no steps to climb: at escalation 0 the meter is empty.
    if (last == 0)
        return 0.0f;
    return float(m_Escalation) / float(last);
}

// ---- effects -------------------------------------------------------------------------------------------

void CBrinewickPlayfield::SpawnCellEffect(int32_t column, int32_t row, int32_t sequence, int32_t particles)
{
    CPoint centre;
    GetCellCenter(column, row, centre);
    SpawnEffect(centre.x, centre.y, sequence, particles);
}

CSprite* CBrinewickPlayfield::SpawnEffectSprite(float speed, int32_t sequenceIndex, int32_t x, int32_t y,
                                                CSpriteList* list, const CFPoint* velocity,
                                                const CFPoint* acceleration)
{
    // The leading :: is needed: without it the name would mean this method itself. A null list
    // stands for the playfield's front sprites.
    return ::SpawnEffectSprite(speed, sequenceIndex, x, y, list ? list : m_pFrontSprites, velocity, acceleration);
}

void CBrinewickPlayfield::SpawnEffect(int32_t x, int32_t y, int32_t sequenceIndex, int32_t generatorIndex)
{
    ::SpawnEffect(m_pFrontSprites, x, y, sequenceIndex, generatorIndex);
}

void CBrinewickPlayfield::SpawnParticleBurst(float spreadX, float spreadY, float baseAngle, const CFPoint& centre,
                                             int32_t generatorIndex, CSpriteList* list)
{
    ::SpawnParticleBurst(spreadX, spreadY, baseAngle, centre, generatorIndex, list ? list : m_pFrontSprites);
}

void CBrinewickPlayfield::UseBoardForTest(CBoardLayout* board)
{
    m_pBoard = board;
    // The playfield holds no ownership of a board given this way, so the caller must keep it alive
    // while the playfield uses it.
    m_pBoardOwner = nullptr;
    m_CopyFlag = 0;
}
