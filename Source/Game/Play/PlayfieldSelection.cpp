// The board's geometry on the screen, the players' selections and swaps, and the pointers that
// drive them: the system mouse, or each record's own mouse in multi-mouse play.
#include "Playfield.h"

#include "BoardLayout.h"
#include "BrinewickRules.h"
#include "Flocktap.h"
#include "GameBase.h"
#include "Hud.h"
#include "MouseState.h"
#include "PlayfieldLinks.h"
#include "PlayfieldPlayer.h"
#include "Rect.h"
#include "StandAloneFrame.h"
#include "Tile.h"
#include "TileStyleSheet.h"
#include "Tutorials.h"

namespace {

// The system mouse buttons as the input last saw them, shared by every record: a press is a
// button that is down now and was up then.
uint32_t g_PreviousSystemButtons = 0;

// A swap runs this fraction further in every update, 12 updates in all.
constexpr float kSwapStep = 1.0f / 12.0f;
// How far a held button must move from its press point before it drags the selected tile.
constexpr int32_t kDragDistance = 21;
// Where the system mouse is held while it is nobody's pointer.
constexpr int32_t kParkedMouseX = 300;
constexpr int32_t kParkedMouseY = 300;

// The tutorial card of that name; looked up on every call, as the list is small and tests may
// rebuild it.
int32_t FindTutorial(const char* name)
{
    return GetTutorialArray()->FindIndex(name, -1);
}

bool IsOpenTutorial(const char* name)
{
    const int32_t open = PlayfieldLinks::GetOpenTutorialIndex();
    return open != -1 && open == FindTutorial(name);
}

} // namespace

// ---- board geometry ----------------------------------------------------------------------------------

void CBrinewickPlayfield::GetBoardPixelSize(CPoint& size) const
{
    size.x = m_pBoard ? m_pBoard->GetColumns() * PLAYFIELD_CELL_SIZE : 0;
    size.y = m_pBoard ? m_pBoard->GetRows() * PLAYFIELD_CELL_SIZE : 0;
}

void CBrinewickPlayfield::GetCellCenter(int32_t column, int32_t row, CPoint& center) const
{
    CPoint origin;
    GetBoardOrigin(origin);
    center.x = origin.x + column * PLAYFIELD_CELL_SIZE + PLAYFIELD_CELL_SIZE / 2;
    center.y = origin.y + row * PLAYFIELD_CELL_SIZE + PLAYFIELD_CELL_SIZE / 2;
}

void CBrinewickPlayfield::GetCellCenterF(int32_t column, int32_t row, CFPoint& center) const
{
    CPoint whole;
    GetCellCenter(column, row, whole);
    center.x = float(whole.x);
    center.y = float(whole.y);
}

bool CBrinewickPlayfield::ScreenToCell(const CPoint& point, CPoint& cell) const
{
    CPoint origin;
    GetBoardOrigin(origin);
    const int32_t columns = m_pBoard ? m_pBoard->GetColumns() : 0;
    const int32_t rows = m_pBoard ? m_pBoard->GetRows() : 0;
    // Integer division truncates toward zero: up to 39 pixels left of or above the board still
    // give column or row 0, without counting as clamped.
    const int32_t column = (point.x - origin.x) / PLAYFIELD_CELL_SIZE;
    const int32_t row = (point.y - origin.y) / PLAYFIELD_CELL_SIZE;
    cell.x = column >= columns ? columns - 1 : column;
    cell.y = row >= rows ? rows - 1 : row;
    if (cell.x < 0)
        cell.x = 0;
    if (cell.y < 0)
        cell.y = 0;
    return m_pBoard && cell.x == column && cell.y == row;
}

// ---- presses and drags -------------------------------------------------------------------------------

bool CBrinewickPlayfield::OnPress(uint32_t n, const CPoint& point)
{
    if (n >= m_Players.GetCount() || !m_pBoard)
        return false;
    CPlayfieldPlayer* player = m_Players[n];
    CBrinewickRules* rules = GetGameRules();
    player->m_PressX = point.x;
    player->m_PressY = point.y;

    // While the "Power-up Ready" card shows, only the display takes presses; another card
    // without an OK button keeps the display out of it.
    const bool readyOpen = IsOpenTutorial("Power-up Ready");
    if (!PlayfieldLinks::IsTutorialShowingWithoutOkButton() || readyOpen) {
        if (GetHud()->HandlePress(n, point))
            return true;
        if (readyOpen) {
            PlayCue(rules->m_SwapableAlreadyInProgressAudio);
            return true;
        }
    }

    if (player->m_PowerUpSelected)
        return UsePowerUpAt(n, point);

    // A press beside the board acts on the nearest cell of its edge.
    CPoint cell;
    ScreenToCell(point, cell);
    m_HintTimer = 0.0f;

    if (m_TutorialTargets.GetCount() != 0) {
        if (m_TutorialTargets.DoesNotContain(cell)) {
            PlayCue(rules->m_SwapableAlreadyInProgressAudio);
            return false;
        }
    }
    if (IsSwapping(n)) {
        PlayCue(rules->m_SwapableAlreadyInProgressAudio);
        return false;
    }
    CTile* tile = m_pBoard->GetTile(cell.x, cell.y);
    if (!tile->CanBeSwapped()) {
        PlayCue(rules->m_TileNotSwapableAudio);
        return false;
    }

    if (!player->HasSelection()) {
        if (m_AnalysisCurrent && tile->ShowsNoMoveMark()) {
            RemoveStuckTile(n, cell);
            return true;
        }
        if (IsOpenTutorial("Stuck Section")) {
            PlayCue(rules->m_SwapableAlreadyInProgressAudio);
            return true;
        }
        PlayCue(rules->m_SelectAudio);
        player->m_SelectedColumn = cell.x;
        player->m_SelectedRow = cell.y;
        return true;
    }

    player->m_SwapDirectionX = cell.x - player->m_SelectedColumn;
    player->m_SwapDirectionY = cell.y - player->m_SelectedRow;
    const int32_t dx = player->m_SwapDirectionX < 0 ? -player->m_SwapDirectionX : player->m_SwapDirectionX;
    const int32_t dy = player->m_SwapDirectionY < 0 ? -player->m_SwapDirectionY : player->m_SwapDirectionY;
    const int32_t distance = dx + dy;
    if (distance == 1) {
        TrySwap(n, cell);
    } else if (distance == 0) {
        // The same tile again takes the selection back, silently.
        player->m_SelectedColumn = -1;
        player->m_SelectedRow = -1;
    } else {
        PlayCue(rules->m_SelectAudio);
        player->m_SelectedColumn = cell.x;
        player->m_SelectedRow = cell.y;
    }
    return true;
}

void CBrinewickPlayfield::OnDrag(uint32_t n, const CPoint& point)
{
    if (n >= m_Players.GetCount() || !HasSelection(n) || IsSwapping(n))
        return;
    CPlayfieldPlayer* player = m_Players[n];
    const int32_t dx = point.x - player->m_PressX;
    const int32_t dy = point.y - player->m_PressY;
    CPoint aim;
    aim.x = player->m_SelectedColumn;
    aim.y = player->m_SelectedRow;
    // Sideways first: a diagonal drag swaps with the tile beside.
    if (dx >= kDragDistance)
        aim.x += 1;
    else if (dx <= -kDragDistance)
        aim.x -= 1;
    else if (dy >= kDragDistance)
        aim.y += 1;
    else if (dy <= -kDragDistance)
        aim.y -= 1;
    else
        return;
    TrySwap(n, aim);
}

// ---- swaps -------------------------------------------------------------------------------------------

void CBrinewickPlayfield::TrySwap(uint32_t n, const CPoint& cell)
{
    if (n >= m_Players.GetCount() || !m_pBoard)
        return;
    CPlayfieldPlayer* player = m_Players[n];
    CBrinewickRules* rules = GetGameRules();
    if (IsSwapping(n)) {
        PlayCue(rules->m_SwapableAlreadyInProgressAudio);
        return;
    }
    CTile* target = m_pBoard->GetPlayableTile(cell.x, cell.y);
    const bool isSelected = cell.x == player->m_SelectedColumn && cell.y == player->m_SelectedRow;
    if (!target || !target->CanBeSwapped() || isSelected) {
        PlayCue(rules->m_TileNotSwapableAudio);
        player->m_SelectedColumn = -1;
        player->m_SelectedRow = -1;
        return;
    }
    player->m_SwapDirectionX = cell.x - player->m_SelectedColumn;
    player->m_SwapDirectionY = cell.y - player->m_SelectedRow;
    player->m_TargetColumn = cell.x;
    player->m_TargetRow = cell.y;
    const uint32_t a = m_pBoard->GetTileValue(player->m_SelectedColumn, player->m_SelectedRow);
    const uint32_t b = m_pBoard->GetTileValue(cell.x, cell.y);
    if ((a != 0 || b != 0) && a <= 65534 && b <= 65534) {
        PlayCue(rules->m_RotateAudio);
        player->m_SwapProgress = 0.01f;
    } else {
        PlayCue(rules->m_TileNotSwapableAudio);
    }
}

void CBrinewickPlayfield::AnimateSwaps()
{
    for (uint32_t n = 0; n < m_Players.GetCount(); ++n) {
        CPlayfieldPlayer* player = m_Players[n];
        if (!IsSwapping(n))
            continue;
        if (!player->m_SwapBack) {
            player->m_SwapProgress += kSwapStep;
            if (player->m_SwapProgress >= 1.0f)
                ResolveSwap(n);
        } else {
            player->m_SwapProgress -= kSwapStep;
            if (player->m_SwapProgress <= 0.0f) {
                player->m_SwapProgress = 0.0f;
                player->m_SwapBack = 0;
                player->m_SelectedColumn = -1;
                player->m_SelectedRow = -1;
                player->m_TargetColumn = -1;
                player->m_TargetRow = -1;
            }
        }
    }
}

void CBrinewickPlayfield::ResolveSwap(uint32_t n)
{
    if (n >= m_Players.GetCount() || !m_pBoard)
        return;
    CPlayfieldPlayer* player = m_Players[n];
    if (player->m_SelectedColumn < 0 || player->m_SelectedRow < 0 || player->m_TargetColumn < 0 ||
        player->m_TargetRow < 0)
        return;
    CBrinewickRules* rules = GetGameRules();
    CPoint selected;
    selected.x = player->m_SelectedColumn;
    selected.y = player->m_SelectedRow;
    CPoint target;
    target.x = player->m_TargetColumn;
    target.y = player->m_TargetRow;
    CTile* a = m_pBoard->GetTile(selected.x, selected.y);
    CTile* b = m_pBoard->GetTile(target.x, target.y);
    const uint32_t styleA = a->GetTileStyle();
    a->SetTileStyle(b->GetTileStyle());
    b->SetTileStyle(styleA);

    if (!MakesRunAt(selected, false) && !MakesRunAt(target, false)) {
        PlayCue(rules->m_SwapDidNotMatchAudio);
        b->SetTileStyle(a->GetTileStyle());
        a->SetTileStyle(styleA);
        player->m_SwapBack = 1;
        return;
    }

    m_HintTimer = 0.0f;
    StartCascade();
    a->SetMovedByPlayer(n);
    b->SetMovedByPlayer(n);
    player->m_SelectedColumn = -1;
    player->m_SelectedRow = -1;
    player->m_TargetColumn = -1;
    player->m_TargetRow = -1;
    player->m_SwapProgress = 0.0f;
    const CTileStyleSheet* sheetA = a->GetTileStyleSheet();
    const CTileStyleSheet* sheetB = b->GetTileStyleSheet();
    m_UndoSwapped = ((sheetA && sheetA->IsUndoTileStyle()) || (sheetB && sheetB->IsUndoTileStyle())) ? 1u : 0u;
    m_AnalysisCurrent = 0;
    m_pBoard->SetNumberOfSwaps(m_pBoard->GetNumberOfSwaps() + 1);
    ++m_SwapsSinceBoxProgress;
    // A swap that follows a swap without progress breaks the escalation, when the rules ask so.
    if (m_ProgressSinceSwap == 0 && rules->m_RequireConsecutiveProgressToEscalate)
        m_Escalation = 0;
    m_ProgressSinceSwap = 0;

    if (IsOpenTutorial("Swap to Match 3") || IsOpenTutorial("Try to beak boxes")) {
        m_TutorialTargets.SetCount(0);
        CloseTutorialWindow();
    }
}

bool CBrinewickPlayfield::IsSwapping(uint32_t n) const
{
    return n < m_Players.GetCount() && m_Players[n]->m_SwapProgress > 0.0f;
}

bool CBrinewickPlayfield::HasSelection(uint32_t n) const
{
    return n < m_Players.GetCount() && m_Players[n]->m_SelectedColumn >= 0;
}

void CBrinewickPlayfield::ClearPlayerSwap(uint32_t n)
{
    if (n >= m_Players.GetCount())
        return;
    CPlayfieldPlayer* player = m_Players[n];
    player->m_SelectedColumn = -1;
    player->m_SelectedRow = -1;
    player->m_TargetColumn = -1;
    player->m_TargetRow = -1;
    player->m_SwapProgress = 0.0f;
}

bool CBrinewickPlayfield::MakesRunAt(const CPoint& cell, bool requireIncomplete)
{
    if (!m_pBoard || cell.x < 0 || cell.y < 0 || cell.x >= m_pBoard->GetColumns() || cell.y >= m_pBoard->GetRows())
        return false;
    CTile* tile = m_pBoard->GetTile(cell.x, cell.y);
    if (!tile->IsSettledPlayable())
        return false;
    // Only tiles make runs: an empty cell (0) or a cell out of play never does, as in the match
    // scan; otherwise a tile moved into a gap would "match" the empty cells around it.
    const uint32_t value = tile->GetTileStyle();
    if (value == 0 || value >= 65535)
        return false;

    struct SDirection { int32_t dx, dy; };
    // Right then left for the row, down then up for the column.
    const SDirection lines[2][2] = { { { 1, 0 }, { -1, 0 } }, { { 0, 1 }, { 0, -1 } } };
    for (const auto& line : lines) {
        int32_t length = 1;
        bool incomplete = false;
        for (const SDirection& direction : line) {
            int32_t column = cell.x + direction.dx;
            int32_t row = cell.y + direction.dy;
            while (column >= 0 && row >= 0 && column < m_pBoard->GetColumns() && row < m_pBoard->GetRows() &&
                   m_pBoard->GetTileValue(column, row) == value) {
                ++length;
                if (!m_pBoard->GetTile(column, row)->HasBeenCompleted())
                    incomplete = true;
                column += direction.dx;
                row += direction.dy;
            }
        }
        if (length > 2 && (incomplete || !requireIncomplete))
            return true;
    }
    return false;
}

// ---- the level editor's selection --------------------------------------------------------------------

int32_t CBrinewickPlayfield::GetSelectedColumn(uint32_t n) const
{
    return HasSelection(n) ? m_Players[n]->m_SelectedColumn : 0;
}

int32_t CBrinewickPlayfield::GetSelectedRow(uint32_t n) const
{
    return HasSelection(n) ? m_Players[n]->m_SelectedRow : 0;
}

CTile* CBrinewickPlayfield::GetSelectedTile(uint32_t n) const
{
    if (!HasSelection(n) || !m_pBoard)
        return nullptr;
    return m_pBoard->GetTile(m_Players[n]->m_SelectedColumn, m_Players[n]->m_SelectedRow);
}

void CBrinewickPlayfield::SelectCellAt(uint32_t n, const CPoint& point)
{
    if (n >= m_Players.GetCount())
        return;
    CPoint cell;
    ScreenToCell(point, cell);
    m_Players[n]->m_SelectedColumn = cell.x;
    m_Players[n]->m_SelectedRow = cell.y;
}

// ---- pointers ----------------------------------------------------------------------------------------

bool CBrinewickPlayfield::UsesSystemMouse() const
{
    return IsLevelEditorOpen() || m_Players.GetCount() < 2 || (g_pGame && g_pGame->IsWindowShown(0));
}

bool CBrinewickPlayfield::IsAnyCursorInRect(const CRect& rect)
{
    auto inside = [&rect](int32_t x, int32_t y) {
        return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
    };
    CBrinewickPlayfield* playfield = GetCurrentPlayfield();
    if (!playfield || playfield->UsesSystemMouse()) {
        const CPoint position = GetMouseState()->GetPositionAsPoint();
        return inside(position.x, position.y);
    }
    for (uint32_t i = 0; i < playfield->m_Players.GetCount(); ++i) {
        CTapling* mouse = playfield->m_Players[i]->GetMouse();
        if (mouse && inside(mouse->GetX(), mouse->GetY()))
            return true;
    }
    return false;
}

// While the records' own mice are the pointers (or the player menu is open), the system mouse
// is held in one place.
void CBrinewickPlayfield::WarpSystemMouse()
{
    if (!UsesSystemMouse() || IsPlayerMenuActive())
        GetMouseState()->SetPosition(kParkedMouseX, kParkedMouseY);
}

void CBrinewickPlayfield::ReadAllPlayersInput()
{
    for (uint32_t i = 0; i < m_Players.GetCount(); ++i)
        ReadPlayerInput(m_Players[i], i);
}

void CBrinewickPlayfield::ReadPlayerInput(CPlayfieldPlayer* player, uint32_t index)
{
    if (UsesSystemMouse()) {
        CMouseState* mouse = GetMouseState();
        const CPoint position = mouse->GetPositionAsPoint();
        player->m_CursorX = position.x;
        player->m_CursorY = position.y;
        // A click whose press and release both came before this update is down now, up in the next.
        const uint32_t buttons = mouse->ReadButtons() & (kMouseButtonLeft | kMouseButtonRight | kMouseButtonMiddle);
        const uint32_t pressed = buttons & ~g_PreviousSystemButtons;
        if (pressed & kMouseButtonLeft)
            OnPress(index, position);
        if (buttons & kMouseButtonLeft)
            OnDrag(index, position);
        if (pressed & kMouseButtonRight)
            TogglePowerUp(index);
        g_PreviousSystemButtons = buttons;
    } else if (CTapling* mouse = player->GetMouse()) {
        player->m_CursorX = mouse->GetX();
        player->m_CursorY = mouse->GetY();
        CPoint position;
        position.x = player->m_CursorX;
        position.y = player->m_CursorY;
        if (mouse->TakeButtonPress(0))
            OnPress(index, position);
        if (mouse->IsButtonDown(0))
            OnDrag(index, position);
        if (mouse->TakeButtonPress(1))
            TogglePowerUp(index);
    }
    ChoosePlayerCursor(player, index);
}

void CBrinewickPlayfield::SResetSystemMouseButtons()
{
    g_PreviousSystemButtons = 0;
}
