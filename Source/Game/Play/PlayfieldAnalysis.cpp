// The playfield's help for the player: the analysis of the board for possible swaps and for tiles
// that can never take part in a run again (stuck tiles), the swap and box hints after a pause, and
// the board's tutorial cards in their order of priority.
#include "Playfield.h"

#include "BoardEffects.h"
#include "BoardLayout.h"
#include "BrinewickRules.h"
#include "PlayfieldLinks.h"
#include "PlayfieldPlayer.h"
#include "Tile.h"
#include "TileStyleSheet.h"
#include "Tutorials.h"

namespace {

// Seconds without action before a swap is hinted; with tutorial targets the hint repeats sooner.
constexpr float kMoveHintDelay = 9.0f;
constexpr float kTutorialHintDelay = 2.0f;
// The box hints repeat this often while a box tutorial shows.
constexpr float kBoxTutorialHintDelay = 2.0f;
// Hint codes of vertical swaps have the top bit set.
constexpr uint32_t kVerticalHintBit = 0x80000000u;
// In tutorial mode a vertical swap counts as this much farther away, so a sideways swap is taught
// first.
constexpr uint32_t kTutorialVerticalPenalty = 160000;

void SwapStyles(CTile* a, CTile* b)
{
    const uint32_t style = a->GetTileStyle();
    a->SetTileStyle(b->GetTileStyle());
    b->SetTileStyle(style);
}

} // namespace

// ---- move analysis -------------------------------------------------------------------------------------

// The analysis tries every swap and spreads marks over the whole board until nothing changes: it
// reads the tiles through a grid of pointers built once per run, and answers exactly as
// MakesRunAt and the board's GetOccupiedTile and GetStuckCheckTile would.
void CBrinewickPlayfield::BuildAnalysisGrid()
{
    const int32_t columns = m_pBoard->GetColumns();
    const int32_t rows = m_pBoard->GetRows();
    m_AnalysisGrid.SetCount(uint32_t(columns * rows));
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
            m_AnalysisGrid[uint32_t(row * columns + column)] = m_pBoard->GetTile(column, row);
}

CTile* CBrinewickPlayfield::GridTile(int32_t column, int32_t row) const
{
    const int32_t columns = m_pBoard->GetColumns();
    if (column < 0 || row < 0 || column >= columns || row >= m_pBoard->GetRows())
        return nullptr;
    return m_AnalysisGrid[uint32_t(row * columns + column)];
}

bool CBrinewickPlayfield::GridMakesRunAt(int32_t column, int32_t row, bool requireIncomplete) const
{
    const CTile* tile = GridTile(column, row);
    if (!tile || !tile->IsSettledPlayable())
        return false;
    const uint32_t value = tile->GetTileStyle();
    if (value == 0 || value >= BOARD_NO_VALUE)
        return false;
    // The board's value of a cell: none while it is being cleared or out of play.
    auto sameKind = [value](const CTile* other) {
        return other && other->IsSettledPlayable() && other->GetTileStyle() == value;
    };
    struct SDirection { int32_t dx, dy; };
    const SDirection lines[2][2] = { { { 1, 0 }, { -1, 0 } }, { { 0, 1 }, { 0, -1 } } };
    for (const auto& line : lines) {
        int32_t length = 1;
        bool incomplete = false;
        for (const SDirection& direction : line) {
            int32_t c = column + direction.dx;
            int32_t r = row + direction.dy;
            for (const CTile* other = GridTile(c, r); sameKind(other); other = GridTile(c, r)) {
                ++length;
                if (!other->HasBeenCompleted())
                    incomplete = true;
                c += direction.dx;
                r += direction.dy;
            }
        }
        if (length > 2 && (incomplete || !requireIncomplete))
            return true;
    }
    return false;
}

void CBrinewickPlayfield::AnalyzeMoves(bool requireIncomplete)
{
    m_MoveCount = 0;
    m_ShownHints.SetCount(0);
    if (m_pBoard) {
        BuildAnalysisGrid();
        m_AnalysisGridValid = true;
        for (uint32_t i = 0; i < m_AnalysisGrid.GetCount(); ++i) {
            CTile* tile = m_AnalysisGrid[i];
            tile->m_ReachablePending = 0;
            tile->m_CanSwapRight = 0;
            tile->m_CanSwapDown = 0;
            tile->m_Reachable = 0;
        }
        FindHorizontalMoves(requireIncomplete);
        FindVerticalMoves(requireIncomplete);
        SpreadReachable();
        m_AnalysisGridValid = false;
    }
    ++m_AnalysisRuns;
    m_AnalysisCurrent = 1;
}

void CBrinewickPlayfield::FindHorizontalMoves(bool requireIncomplete)
{
    if (!m_pBoard)
        return;
    if (!m_AnalysisGridValid)
        BuildAnalysisGrid();
    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column + 1 < m_pBoard->GetColumns(); ++column) {
            CTile* a = GridTile(column, row);
            CTile* b = GridTile(column + 1, row);
            if (!a->CanBeSwapped() || !b->CanBeSwapped())
                continue;
            SwapStyles(a, b);
            if (GridMakesRunAt(column, row, requireIncomplete) || GridMakesRunAt(column + 1, row, requireIncomplete)) {
                a->m_ReachablePending = 1;
                b->m_ReachablePending = 1;
                a->m_CanSwapRight = 1;
                ++m_MoveCount;
            }
            SwapStyles(a, b);
        }
}

void CBrinewickPlayfield::FindVerticalMoves(bool requireIncomplete)
{
    if (!m_pBoard)
        return;
    if (!m_AnalysisGridValid)
        BuildAnalysisGrid();
    for (int32_t row = 0; row + 1 < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column) {
            CTile* a = GridTile(column, row);
            CTile* b = GridTile(column, row + 1);
            if (!a->CanBeSwapped() || !b->CanBeSwapped())
                continue;
            SwapStyles(a, b);
            if (GridMakesRunAt(column, row, requireIncomplete) || GridMakesRunAt(column, row + 1, requireIncomplete)) {
                a->m_ReachablePending = 1;
                b->m_ReachablePending = 1;
                a->m_CanSwapDown = 1;
                ++m_MoveCount;
            }
            SwapStyles(a, b);
        }
}

namespace {

// GetOccupiedTile: in play and holding a tile.
bool IsOccupied(const CTile* tile)
{
    return tile && tile->IsPlayable() && tile->GetTileStyle() != 0;
}

// GetOccupiedTile or GetStuckCheckTile: a segment goes on through such a cell.
bool ContinuesSegment(const CTile* tile)
{
    return tile && tile->IsPlayable() && (tile->GetTileStyle() != 0 || tile->m_Reachable || tile->m_ReachablePending);
}

} // namespace

void CBrinewickPlayfield::SpreadReachable()
{
    if (!m_pBoard)
        return;
    const bool ownGrid = !m_AnalysisGridValid;
    if (ownGrid) {
        BuildAnalysisGrid();
        m_AnalysisGridValid = true;
    }
    const int32_t rows = m_pBoard->GetRows();
    const int32_t columns = m_pBoard->GetColumns();
    auto markUnlocked = [this](int32_t column, int32_t row) {
        CTile* tile = GridTile(column, row);
        if (IsOccupied(tile) && tile->GetLocked() == 0) {
            tile->MarkReachable();
            return true;
        }
        return false;
    };
    // Segments only change when a gap is reached: a segment found since the last such change
    // holds the same cells, all marked already, and is not looked for again.
    uint32_t gapsReached = 0;
    auto markEmpty = [this, &gapsReached](int32_t column, int32_t row) {
        CTile* tile = GridTile(column, row);
        if (tile && tile->IsPlayable() && tile->GetTileStyle() == 0 && !tile->m_Reachable && !tile->m_ReachablePending) {
            tile->MarkReachable();
            ++gapsReached;
        }
    };
    struct SSegment
    {
        int32_t     m_First;
        int32_t     m_Last;     // below m_First: none found yet
        uint32_t    m_Gaps;     // gaps reached when it was found
    };
    CArrayPOD<SSegment> rowSegments;
    CArrayPOD<SSegment> columnSegments;
    rowSegments.SetCount(uint32_t(rows));
    columnSegments.SetCount(uint32_t(columns));
    for (uint32_t i = 0; i < rowSegments.GetCount(); ++i)
        rowSegments[i] = SSegment{ 0, -1, 0 };
    for (uint32_t i = 0; i < columnSegments.GetCount(); ++i)
        columnSegments[i] = SSegment{ 0, -1, 0 };
    auto known = [&gapsReached](const SSegment& segment, int32_t at) {
        return segment.m_Gaps == gapsReached && segment.m_First <= at && at <= segment.m_Last;
    };

    bool changed = true;
    while (changed) {
        changed = false;
        for (int32_t row = rows - 1; row >= 0; --row)
            for (int32_t column = 0; column < columns; ++column) {
                CTile* tile = GridTile(column, row);
                if (!tile->m_ReachablePending)
                    continue;
                tile->m_ReachablePending = 0;
                tile->m_Reachable = 1;
                changed = true;
                const bool emptyPlayable = tile->IsPlayable() && tile->GetTileStyle() == 0;
                // What rests on the tile can fall once it goes: the tile above, or else the tiles
                // that would slide in diagonally.
                if (!emptyPlayable && !markUnlocked(column, row - 1)) {
                    markUnlocked(column - 1, row - 1);
                    markUnlocked(column + 1, row - 1);
                }
                SSegment& across = rowSegments[uint32_t(row)];
                if (!known(across, column)) {
                    MarkRowSegment(column, row, &across.m_First, &across.m_Last);
                    across.m_Gaps = gapsReached;
                }
                SSegment& down = columnSegments[uint32_t(column)];
                if (!known(down, row)) {
                    MarkColumnSegment(column, row, &down.m_First, &down.m_Last);
                    down.m_Gaps = gapsReached;
                }
                // A gap (or a lock that will open) lets tiles pass into the gaps below it.
                if (tile->GetLocked() != 0 || emptyPlayable) {
                    markEmpty(column, row + 1);
                    markEmpty(column - 1, row + 1);
                    markEmpty(column + 1, row + 1);
                }
            }
    }
    if (ownGrid)
        m_AnalysisGridValid = false;
}

void CBrinewickPlayfield::MarkRowSegment(int32_t column, int32_t row, int32_t* firstOut, int32_t* lastOut)
{
    if (!m_pBoard)
        return;
    if (!m_AnalysisGridValid)
        BuildAnalysisGrid();
    int32_t first = column;
    while (ContinuesSegment(GridTile(first - 1, row)))
        --first;
    int32_t last = column;
    while (ContinuesSegment(GridTile(last + 1, row)))
        ++last;
    if (firstOut && lastOut) {
        *firstOut = first;
        *lastOut = last;
    }
    if (last - first + 1 <= 2)
        return;
    for (int32_t c = first; c <= last; ++c)
        GridTile(c, row)->MarkReachable();
}

void CBrinewickPlayfield::MarkColumnSegment(int32_t column, int32_t row, int32_t* firstOut, int32_t* lastOut)
{
    if (!m_pBoard)
        return;
    if (!m_AnalysisGridValid)
        BuildAnalysisGrid();
    int32_t first = row;
    while (ContinuesSegment(GridTile(column, first - 1)))
        --first;
    int32_t last = row;
    while (ContinuesSegment(GridTile(column, last + 1)))
        ++last;
    if (firstOut && lastOut) {
        *firstOut = first;
        *lastOut = last;
    }
    if (last - first + 1 <= 2)
        return;
    for (int32_t r = first; r <= last; ++r)
        GridTile(column, r)->MarkReachable();
}

// ---- hints -----------------------------------------------------------------------------------------------

void CBrinewickPlayfield::UpdateMoveHintTimer()
{
    m_HintTimer += PLAYFIELD_STEP_SECONDS;
    // Only a board at rest is analysed and hinted.
    if (m_ClearingPhase || m_CascadeActive || m_RefillPending || m_ClearingPause)
        return;
    if (!m_AnalysisCurrent)
        AnalyzeMoves(false);
    const float delay = m_TutorialTargets.GetCount() != 0 ? kTutorialHintDelay : kMoveHintDelay;
    if (m_HintTimer > delay)
        ShowMoveHint(nullptr, nullptr, false);
}

bool CBrinewickPlayfield::ShowMoveHint(CPoint* pos, CPoint* size, bool tutorialMode)
{
    m_HintTimer = 0.0f;
    if (!m_pBoard)
        return false;
    const CBoardEffects* effects = GetBoardEffects();

    // A tutorial's pair is hinted again; a single target needs no hint.
    if (m_TutorialTargets.GetCount() != 0) {
        if (m_TutorialTargets.GetCount() == 1)
            return false;
        const CPoint& first = m_TutorialTargets[0];
        CPoint point;
        GetCellCenter(first.x, first.y, point);
        if (first.x < m_TutorialTargets[1].x) {
            point.x += PLAYFIELD_CELL_SIZE / 2;
            SpawnEffect(point.x, point.y, effects->m_SwapHintHorizontalSequence, effects->m_SwapHintHorizontalParticles);
        } else {
            point.y += PLAYFIELD_CELL_SIZE / 2;
            SpawnEffect(point.x, point.y, effects->m_SwapHintVerticalSequence, effects->m_SwapHintVerticalParticles);
        }
        return true;
    }

    // Every swap has been hinted: start over.
    if (m_ShownHints.GetCount() >= m_MoveCount)
        m_ShownHints.SetCount(0);

    const CPlayfieldPlayer* player = m_Players[0];
    const int32_t columns = m_pBoard->GetColumns();
    bool found = false;
    uint32_t bestDistance = 0;
    uint32_t bestCode = 0;
    CPoint bestPoint;
    CPoint bestCell;
    auto consider = [&](int32_t column, int32_t row, bool vertical) {
        CPoint point;
        GetCellCenter(column, row, point);
        if (vertical)
            point.y += PLAYFIELD_CELL_SIZE / 2;
        else
            point.x += PLAYFIELD_CELL_SIZE / 2;
        const uint32_t dx = uint32_t(point.x - player->m_CursorX);
        const uint32_t dy = uint32_t(point.y - player->m_CursorY);
        uint32_t distance = dx * dx + dy * dy;
        if (vertical && tutorialMode)
            distance += kTutorialVerticalPenalty;
        const uint32_t code = uint32_t(row * columns + column) | (vertical ? kVerticalHintBit : 0u);
        if (m_ShownHints.Contains(code))
            return;
        if (!found || distance < bestDistance) {
            found = true;
            bestDistance = distance;
            bestCode = code;
            bestPoint = point;
            bestCell = CPoint{ column, row };
        }
    };
    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < columns; ++column) {
            const CTile* tile = m_pBoard->GetTile(column, row);
            if (tile->m_CanSwapRight)
                consider(column, row, false);
            if (tile->m_CanSwapDown)
                consider(column, row, true);
        }
    if (!found)
        return false;

    const bool vertical = (bestCode & kVerticalHintBit) != 0;
    m_ShownHints.Add(bestCode);
    if (tutorialMode) {
        m_TutorialTargets.Add(bestCell);
        m_TutorialTargets.Add(vertical ? CPoint{ bestCell.x, bestCell.y + 1 } : CPoint{ bestCell.x + 1, bestCell.y });
    }
    if (pos && size) {
        *pos = bestPoint;
        *size = vertical ? CPoint{ PLAYFIELD_CELL_SIZE, 2 * PLAYFIELD_CELL_SIZE }
                         : CPoint{ 2 * PLAYFIELD_CELL_SIZE, PLAYFIELD_CELL_SIZE };
    }
    if (vertical)
        SpawnEffect(bestPoint.x, bestPoint.y, effects->m_SwapHintVerticalSequence, effects->m_SwapHintVerticalParticles);
    else
        SpawnEffect(bestPoint.x, bestPoint.y, effects->m_SwapHintHorizontalSequence,
                    effects->m_SwapHintHorizontalParticles);
    return true;
}

void CBrinewickPlayfield::UpdateBoxHintTimer()
{
    m_BoxHintTimer += PLAYFIELD_STEP_SECONDS;
    if (!m_pBoard)
        return;
    const CBoardEffects* effects = GetBoardEffects();
    float interval;
    if (IsTutorialOpen("Break This Box") || IsTutorialOpen("Try to beak boxes")) {
        interval = kBoxTutorialHintDelay;
    } else {
        // Before either delay has passed no count of boxes can bring a hint: the board's cells are
        // counted only once one has.
        if (!(m_BoxHintTimer > effects->m_BoxRemainingHintShortDelay) &&
            !(m_BoxHintTimer > effects->m_BoxRemainingHintLongDelay))
            return;
        interval = effects->GetBoxRemainingHintDelay(m_pBoard->CountIncompleteTiles());
    }
    if (m_BoxHintTimer > interval)
        ShowBoxHints();
}

void CBrinewickPlayfield::ShowBoxHints()
{
    m_BoxHintTimer = 0.0f;
    if (!m_pBoard)
        return;
    const CBoardEffects* effects = GetBoardEffects();
    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column) {
            const CTile* tile = m_pBoard->GetTile(column, row);
            if (tile->IsPlayable() && !tile->HasBeenCompleted())
                SpawnCellEffect(column, row, effects->m_BoxRemainingHintSequence, effects->m_BoxRemainingHintParticles);
        }
}

// ---- tutorials --------------------------------------------------------------------------------------------

void CBrinewickPlayfield::CheckTutorials()
{
    if (PlayfieldLinks::GetOpenTutorialIndex() != -1 || m_StateTimer != 0.0f || m_State != kPlayfieldPlay || !m_pBoard)
        return;
    // The targets belong to the card that points at them. A card that went without the swap it
    // asked for (another card replaced it) must not leave the board refusing every other press.
    m_TutorialTargets.SetCount(0);
    CBrinewickRules* rules = GetGameRules();

    bool incompleteFound = false, lockedFound = false, undoFound = false;
    CPoint incomplete, locked, undo;
    // The stuck card is asked about at the first stuck tile only: every update of the board comes
    // here. 0: not asked yet, 1: seen, -1: not seen.
    int32_t stuckCardSeen = 0;
    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column) {
            CTile* tile = m_pBoard->GetTile(column, row);
            if (!tile->IsPlayable())
                continue;
            const CPoint cell{ column, row };
            if (m_AnalysisCurrent && tile->ShowsNoMoveMark()) {
                if (stuckCardSeen == 0)
                    stuckCardSeen = HasTutorialBeenShown(FindTutorialIndex("Stuck Section")) ? 1 : -1;
                if (stuckCardSeen < 0) {
                    ShowTutorialAtCell("Stuck Section", cell);
                    return;
                }
            }
            if (!incompleteFound && !tile->HasBeenCompleted()) {
                incompleteFound = true;
                incomplete = cell;
            }
            if (!lockedFound && tile->GetLocked() != 0) {
                lockedFound = true;
                locked = cell;
            }
            if (!undoFound && tile->GetTileStyle() != 0 && tile->GetTileStyle() < TILE_STYLE_LIMIT) {
                const CTileStyleSheet* sheet = tile->GetTileStyleSheet();
                if (sheet && sheet->IsUndoTileStyle()) {
                    undoFound = true;
                    undo = cell;
                }
            }
        }
    if (lockedFound) {
        ShowTutorialAtCell("Locked Tile", locked);
        return;
    }
    if (undoFound) {
        ShowTutorialAtCell("Undo Discovered", undo);
        return;
    }

    // A card that teaches a swap points at one; without a possible swap it waits for a board
    // that has one, rather than pointing at nothing.
    CPoint pos, size;
    const int32_t swapCard = FindTutorialIndex("Swap to Match 3");
    if (!HasTutorialBeenShown(swapCard)) {
        m_TutorialTargets.SetCount(0);
        if (ShowMoveHint(&pos, &size, true))
            ShowTutorialOnce(swapCard, &pos, &size, false);
        return;
    }

    // Box tutorials belong to the first levels only.
    if (m_Level <= 3) {
        // The cards are asked about only once the swaps have come that far.
        if (m_SwapsSinceBoxProgress >= rules->m_SwapsBeforeBreakABoxTutorial &&
            !HasTutorialBeenShown(FindTutorialIndex("Try to beak boxes")) &&
            !HasTutorialBeenShown(FindTutorialIndex("Break This Box"))) {
            AnalyzeMoves(true);
            if (m_MoveCount != 0) {
                m_TutorialTargets.SetCount(0);
                if (ShowMoveHint(&pos, &size, true))
                    ShowTutorialOnce(FindTutorialIndex("Try to beak boxes"), &pos, &size, false);
                return;
            }
            AnalyzeMoves(false);
        }
        if (m_SwapsSinceBoxProgress >= rules->m_SwapsBeforeBreakThisBoxTutorial && incompleteFound &&
            !HasTutorialBeenShown(FindTutorialIndex("Break This Box"))) {
            ShowBoxHints();
            ShowTutorialAtCell("Break This Box", incomplete);
            return;
        }
        if (m_pBoard->GetNumberOfSwaps() >= rules->m_SwapsBeforeWoodenBoxesAreSpecial && incompleteFound &&
            !HasTutorialBeenShown(FindTutorialIndex("Wooden Boxes Are Special"))) {
            ShowBoxHints();
            ShowTutorialAtCell("Wooden Boxes Are Special", incomplete);
            return;
        }
    }

    if (IsPowerUpCharged() && !HasTutorialBeenShown(FindTutorialIndex("Power-up Ready"))) {
        for (uint32_t n = 0; n < m_Players.GetCount(); ++n)
            ClearPlayerSwap(n);
        m_TutorialTargets.SetCount(0);
        FindPowerUpTarget();
        if (m_TutorialTargets.GetCount() != 0)
            ShowTutorialAtPowerUp("Power-up Ready");
    }
}
