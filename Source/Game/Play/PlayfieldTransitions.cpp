// The board's fade wave: at the start of a level the cells fade in from one random cell outward,
// ring by ring, and when the board is finished they fade out the same way.
#include "Playfield.h"

#include "BoardLayout.h"
#include "BoardTransitionOptions.h"
#include "BrinewickRules.h"
#include "PlayfieldLinks.h"
#include "RandomGenerator.h"
#include "Tile.h"

namespace {

// The value a started cell takes, just off the resting value so that it counts as moving.
constexpr float kFadeInStart = 0.001f;
constexpr float kFadeOutStart = 0.999f;

// Side neighbours (left, right, above, below), then the diagonals (above-left, above-right,
// below-left, below-right).
const int32_t kSideOffsets[4][2] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };
const int32_t kDiagonalOffsets[4][2] = { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };

// The fade step of one update for a cell that takes this many seconds; a time of 0 or less (or no
// number) completes the fade in one update instead of never.
float FadeStepFor(float seconds)
{
    if (!(seconds > 0.0f))
        return 1.0f;
    return 1.0f / (seconds * 60.0f);
}

} // namespace

bool CBrinewickPlayfield::TakesPartInFade(const CTile* tile)
{
    return tile->IsPlayable() || tile->GetBackgroundArt() != 0;
}

void CBrinewickPlayfield::SetAllTileFades(float value)
{
    if (!m_pBoard)
        return;
    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column)
            m_pBoard->GetTile(column, row)->m_FadeAlpha = value;
}

bool CBrinewickPlayfield::AdvanceTileFades(float step)
{
    if (!m_pBoard)
        return false;
    bool moving = false;
    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column) {
            CTile* tile = m_pBoard->GetTile(column, row);
            const float alpha = tile->m_FadeAlpha;
            if (!(alpha > 0.0f && alpha < 1.0f))
                continue;
            moving = true;
            float next = alpha + step;
            next = next < 0.0f ? 0.0f : next > 1.0f ? 1.0f : next;
            tile->m_FadeAlpha = next;
        }
    return moving;
}

bool CBrinewickPlayfield::SeedRandomTileFade(float from, float to)
{
    if (!m_pBoard)
        return false;
    CArrayPOD<CTile*> candidates;
    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column) {
            CTile* tile = m_pBoard->GetTile(column, row);
            if (TakesPartInFade(tile) && tile->m_FadeAlpha == from)
                candidates.Add(tile);
        }
    if (candidates.GetCount() == 0)
        return false;
    candidates[GetRandomGenerator().NextBelow(candidates.GetCount())]->m_FadeAlpha = to;
    return true;
}

// One pass of the wave in either direction: fading in, a cell at or past a threshold starts the
// neighbours still at 0; fading out, a cell at or below 1 - threshold starts those still at 1. Only
// the visited cell's alpha is compared, whether it takes part or not.
static void SpreadFade(CBoardLayout* board, bool fadingIn)
{
    const CBoardTransitionOptions* options = GetBoardTransitionOptions();
    const float resting = fadingIn ? 0.0f : 1.0f;
    const float start = fadingIn ? kFadeInStart : kFadeOutStart;
    const int32_t columns = board->GetColumns();
    const int32_t rows = board->GetRows();
    auto pastThreshold = [fadingIn](float alpha, float threshold) {
        return fadingIn ? alpha >= threshold : alpha <= 1.0f - threshold;
    };
    auto startNeighbours = [&](int32_t column, int32_t row, const int32_t (*offsets)[2]) {
        for (int i = 0; i < 4; ++i) {
            const int32_t x = column + offsets[i][0];
            const int32_t y = row + offsets[i][1];
            if (x < 0 || y < 0 || x >= columns || y >= rows)
                continue;
            CTile* neighbour = board->GetTile(x, y);
            if (CBrinewickPlayfield::TakesPartInFade(neighbour) && neighbour->m_FadeAlpha == resting)
                neighbour->m_FadeAlpha = start;
        }
    };
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            const float alpha = board->GetTile(column, row)->m_FadeAlpha;
            if (pastThreshold(alpha, options->m_SpreadToNeighborThreshold))
                startNeighbours(column, row, kSideOffsets);
            // The sides may have changed nothing of this cell: its alpha is read once.
            if (pastThreshold(alpha, options->m_SpreadToDiagonalNeighborThreshold))
                startNeighbours(column, row, kDiagonalOffsets);
        }
}

void CBrinewickPlayfield::SpreadFadeIn()
{
    if (m_pBoard)
        SpreadFade(m_pBoard, true);
}

void CBrinewickPlayfield::SpreadFadeOut()
{
    if (m_pBoard)
        SpreadFade(m_pBoard, false);
}

void CBrinewickPlayfield::FadeInStep()
{
    if (!m_pBoard)
        return;
    SpreadFadeIn();
    const float step = FadeStepFor(GetBoardTransitionOptions()->m_FadeInTile);
    if (AdvanceTileFades(step))
        return;
    if (SeedRandomTileFade(0.0f, kFadeInStart))
        return;
    SetAllTileFades(1.0f);
    PlayCue(GetGameRules()->m_BoardReadyToPlayAudio);
    SetState(kPlayfieldPlay);
}

void CBrinewickPlayfield::FadeOutStep()
{
    if (!m_pBoard) {
        // Nothing to fade: the end-of-level screen follows at once.
        SetState(IsCompetitivePlay() ? kPlayfieldCompetitiveStats : kPlayfieldLevelStats);
        return;
    }
    SpreadFadeOut();
    const float step = FadeStepFor(GetBoardTransitionOptions()->m_FadeInTile);
    if (AdvanceTileFades(-step))
        return;
    if (SeedRandomTileFade(1.0f, kFadeOutStart))
        return;
    SetAllTileFades(0.0f);
    PlayfieldLinks::InvalidateScreen();
    SetState(IsCompetitivePlay() ? kPlayfieldCompetitiveStats : kPlayfieldLevelStats);
}
