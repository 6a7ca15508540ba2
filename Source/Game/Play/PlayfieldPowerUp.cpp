// The clear power-up: its shared charge, selecting and deselecting it, aiming it at a tile, and the
// free removal of stuck tiles; also the heads-up display's hooks of the playfield.
#include "Playfield.h"

#include "BoardEffects.h"
#include "BoardLayout.h"
#include "BrinewickRules.h"
#include "Hud.h"
#include "PlayfieldLinks.h"
#include "PlayfieldPlayer.h"
#include "Rect.h"
#include "StringParse.h"
#include "Tile.h"
#include "Tutorials.h"

namespace {

// A cleared tile starts to fade with this much progress.
constexpr float kClearStart = 0.01f;

// The cards the board asks about on every update, each by the address of its name (the callers'
// literals) with the index last found for it.
struct CCardSlot
{
    const char*         m_Name;
    int32_t             m_Index;            // -1: not found last time
};
constexpr uint32_t kCardSlots = 16;
CCardSlot g_CardSlots[kCardSlots];
uint32_t g_CardSlotCount = 0;               // slots in use; past them names are looked up every time

} // namespace

// ---- tutorial helpers shared by the power-up, the hints and the tutorials -----------------------------

int32_t CBrinewickPlayfield::FindTutorialIndex(const char* name)
{
    for (uint32_t i = 0; i < g_CardSlotCount; ++i)
        if (g_CardSlots[i].m_Name == name)
            return FindTutorialKept(name, g_CardSlots[i].m_Index);
    if (g_CardSlotCount == kCardSlots) {
        int32_t unkept = -1;
        return FindTutorialKept(name, unkept);
    }
    CCardSlot& slot = g_CardSlots[g_CardSlotCount++];
    slot = CCardSlot { name, -1 };
    return FindTutorialKept(name, slot.m_Index);
}

bool CBrinewickPlayfield::IsTutorialOpen(const char* name)
{
    const int32_t open = PlayfieldLinks::GetOpenTutorialIndex();
    return open != -1 && open == FindTutorialIndex(name);
}

void CBrinewickPlayfield::ShowTutorialAtCell(const char* name, const CPoint& cell)
{
    CPoint centre;
    GetCellCenter(cell.x, cell.y, centre);
    const CPoint size{ PLAYFIELD_CELL_SIZE, PLAYFIELD_CELL_SIZE };
    ShowTutorialOnce(FindTutorialIndex(name), &centre, &size, false);
}

void CBrinewickPlayfield::ShowTutorialAtPowerUp(const char* name)
{
    CRect rect;
    m_pHud->GetPowerUpRect(rect);
    ShowTutorialOnceForRect(FindTutorialIndex(name), rect, false);
}

// ---- the charge --------------------------------------------------------------------------------------

bool CBrinewickPlayfield::IsPowerUpEnabled() const
{
    return m_pBoard && m_pBoard->IsClearPowerupEnabled();
}

bool CBrinewickPlayfield::IsPowerUpCharged() const
{
    return GetPowerUpCharge() >= 1.0f;
}

float CBrinewickPlayfield::GetPowerUpCharge() const
{
    return m_Players[0]->m_PowerUpCharge;
}

void CBrinewickPlayfield::ChargePowerUp(float amount, uint32_t record)
{
    if (!IsPowerUpEnabled() || m_StateTimer != 0.0f || m_State != kPlayfieldPlay || record >= m_Players.GetCount())
        return;
    CBrinewickRules* rules = GetGameRules();
    float& charge = m_Players[record]->m_PowerUpCharge;
    if (charge < 1.0f && charge + amount >= 1.0f) {
        PlayCue(rules->m_ClearPowerupChargedAudio);
        m_pHud->StartRechargeFlash();
    }
    charge += amount;
    if (charge > rules->m_MaxTileClearingCharge)
        charge = rules->m_MaxTileClearingCharge;
}

// ---- selecting and using it ----------------------------------------------------------------------------

bool CBrinewickPlayfield::TogglePowerUp(uint32_t n)
{
    if (!IsPowerUpEnabled() || n >= m_Players.GetCount())
        return false;
    CBrinewickRules* rules = GetGameRules();
    CPlayfieldPlayer* player = m_Players[n];
    if (player->m_PowerUpSelected) {
        DeselectPowerUp(n);
        return true;
    }
    if (!IsPowerUpCharged()) {
        if (HasTutorialBeenShown(FindTutorialIndex("Power-up Ready"))) {
            PlayCue(rules->m_PowerupNotEarnedAudio);
            ShowTutorialAtPowerUp("Power-up Not Charged");
        }
        return false;
    }
    // The charge is spent on selection; deselecting gives one full charge back.
    m_Players[0]->m_PowerUpCharge = 0.0f;
    player->m_PowerUpSelected = 1;
    PlayCue(rules->m_ClearPowerupSelectedAudio);
    if (IsTutorialOpen("Power-up Ready")) {
        CloseTutorialWindow();
        const int32_t selected = FindTutorialIndex("Power-up Selected");
        if (!HasTutorialBeenShown(selected) && m_TutorialTargets.GetCount() != 0)
            ShowTutorialAtCell("Power-up Selected", m_TutorialTargets[0]);
    }
    return true;
}

void CBrinewickPlayfield::DeselectPowerUp(uint32_t n)
{
    if (n >= m_Players.GetCount() || !m_Players[n]->m_PowerUpSelected || IsTutorialOpen("Power-up Selected"))
        return;
    m_Players[n]->m_PowerUpSelected = 0;
    m_Players[0]->m_PowerUpCharge = 1.0f;
    PlayCue(GetGameRules()->m_ClearPowerupDeselectedAudio);
}

bool CBrinewickPlayfield::UsePowerUpAt(uint32_t n, const CPoint& point)
{
    if (n >= m_Players.GetCount() || !m_pBoard)
        return false;
    CBrinewickRules* rules = GetGameRules();
    const bool selectedCardOpen = IsTutorialOpen("Power-up Selected");
    CPoint cell;
    const bool onBoard = ScreenToCell(point, cell);
    CTile* tile = onBoard ? m_pBoard->GetPlayableTile(cell.x, cell.y) : nullptr;
    if (!tile) {
        DeselectPowerUp(n);
        return true;
    }
    // A tile being cleared already counts as gone.
    if (tile->GetLocked() != 0 || tile->GetTileStyle() == 0 || tile->m_ClearProgress > 0.0f) {
        PlayCue(rules->m_TileNotDeletableAudio);
        return false;
    }
    ClearPlayerSwap(n);
    if (m_TutorialTargets.GetCount() != 0 && m_TutorialTargets.DoesNotContain(cell)) {
        PlayCue(rules->m_SwapableAlreadyInProgressAudio);
        return false;
    }
    PlayCue(rules->m_DeleteGemToolUsedAudio);
    tile->m_ClearProgress = kClearStart;
    tile->SetMovedByPlayer(n);
    m_ClearingPhase = 1;
    m_HintTimer = 0.0f;
    m_pBoard->SetPowerupsUsed(m_pBoard->GetPowerupsUsed() + 1);
    m_Players[n]->m_PowerUpSelected = 0;
    if (selectedCardOpen) {
        m_TutorialTargets.SetCount(0);
        CloseTutorialWindow();
    }
    return true;
}

void CBrinewickPlayfield::RemoveStuckTile(uint32_t n, const CPoint& cell)
{
    (void)n;
    if (!m_pBoard)
        return;
    CTile* tile = m_pBoard->GetPlayableTile(cell.x, cell.y);
    if (!tile)
        return;
    const CBoardEffects* effects = GetBoardEffects();
    SpawnCellEffect(cell.x, cell.y, effects->m_GemDeletedSequence, effects->m_GemDeletedParticles);
    tile->m_ClearProgress = kClearStart;
    PlayCue(GetGameRules()->m_DeleteGemToolUsedAudio);
    m_AnalysisCurrent = 0;
    m_HintTimer = 0.0f;
    m_ClearingPhase = 1;
    m_pBoard->SetTimesStuck(m_pBoard->GetTimesStuck() + 1);
    if (IsTutorialOpen("Stuck Section"))
        CloseTutorialWindow();
}

void CBrinewickPlayfield::FindPowerUpTarget()
{
    if (!m_pBoard)
        return;
    // From the bottom row up, left to right: the first cell where the tile above, dropping into
    // it, makes a run is the only target.
    for (int32_t row = m_pBoard->GetRows() - 1; row >= 1; --row)
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column) {
            CTile* lower = m_pBoard->GetTile(column, row);
            CTile* upper = m_pBoard->GetTile(column, row - 1);
            if (!lower->CanBeSwapped() || !upper->CanBeSwapped())
                continue;
            const uint32_t lowerStyle = lower->GetTileStyle();
            const uint32_t upperStyle = upper->GetTileStyle();
            lower->SetTileStyle(upperStyle);
            upper->SetTileStyle(0);
            const CPoint cell{ column, row };
            const bool found = MakesRunAt(cell, false);
            lower->SetTileStyle(lowerStyle);
            upper->SetTileStyle(upperStyle);
            if (found) {
                m_TutorialTargets.Add(cell);
                return;
            }
        }
}

// ---- the heads-up display's hooks ----------------------------------------------------------------------

void CBrinewickPlayfield::UpdateHud(float seconds)
{
    m_pHud->Update(seconds);
}

void CBrinewickPlayfield::CloseHud()
{
    m_pHud->Close();
}

void CBrinewickPlayfield::ResetHud()
{
    m_pHud->Reset();
}
