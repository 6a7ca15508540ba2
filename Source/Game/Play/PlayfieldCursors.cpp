// The players' cursors: which sequence each record shows after its input is read, and drawing the
// cursors over everything else, at the system mouse or at each record's own mouse.
#include "Playfield.h"

#include "BlitTrans.h"
#include "BoardLayout.h"
#include "Flocktap.h"
#include "FlocktapRules.h"
#include "FrameInterface.h"
#include "GameBase.h"
#include "HudOptions.h"
#include "MouseState.h"
#include "PlayfieldLinks.h"
#include "PlayfieldPlayer.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "StandAloneFrame.h"
#include "Tile.h"

namespace {

// A sequence-list index as a sequence; null for -1 or an index beyond the list.
CSequence* SequenceAt(int32_t index)
{
    if (index < 0)
        return nullptr;
    return GetSequenceList()->GetItem(uint32_t(index));
}

CSequence* ClearCursor()
{
    return SequenceAt(GetHudOptions()->m_ClearCursor);
}

// A sequence's current frame with its hot spot at the point; the blit type given, else the
// sequence's own.
void DrawSequenceFrame(CFrameInterface* frame, CSequence* sequence, int x, int y, CBlitType* blitType)
{
    if (!sequence)
        return;
    CFrame* picture = sequence->GetCurrentFrame();
    if (!picture)
        return;
    frame->BlitAt(picture, x, y, blitType ? blitType : sequence->GetBlitType());
}

} // namespace

void CBrinewickPlayfield::ChoosePlayerCursor(CPlayfieldPlayer* player, uint32_t index)
{
    if (player->m_PowerUpSelected) {
        player->m_pCursorSequence = ClearCursor();
        return;
    }
    if (!UsesSystemMouse()) {
        player->m_pCursorSequence = GetFlocktapRules()->GetPlayerCursor(player->m_PlayerSlot);
        return;
    }
    CPoint position;
    position.x = player->m_CursorX;
    position.y = player->m_CursorY;
    CSequence* hover = GetHoverCursor(index, position);
    player->m_pCursorSequence = hover ? hover : GetNamedMouseCursor();
}

CSequence* CBrinewickPlayfield::GetHoverCursor(uint32_t, const CPoint& point) const
{
    if (!m_AnalysisCurrent || !m_pBoard)
        return nullptr;
    CPoint cell;
    ScreenToCell(point, cell);
    CTile* tile = m_pBoard->GetTile(cell.x, cell.y);
    if (!tile || !tile->ShowsNoMoveMark())
        return nullptr;
    return ClearCursor();
}

void CBrinewickPlayfield::DrawPlayerCursors(CFrameInterface* frame)
{
    const bool windowShown = g_pGame && g_pGame->IsWindowShown(0);
    if (!IsLevelEditorOpen()) {
        switch (m_State) {
        case kPlayfieldFadeIn:
        case kPlayfieldUnused:
        case kPlayfieldBoardFinished:
        case kPlayfieldLevelStats:
        case kPlayfieldCompetitiveStats:
            if (!windowShown && m_Players.GetCount() < 2)
                return;
            break;
        case kPlayfieldPlay:
            if (m_StateTimer > 0.0f)
                return;
            break;
        default:
            break;
        }
    }

    if (IsPlayerMenuActive()) {
        for (uint32_t i = 0; i < m_Players.GetCount(); ++i)
            if (m_Players[i]->m_MouseId != -1)
                DrawPlayerCursor(m_Players[i], frame, false);
        // Mice that nobody plays with show that they are free.
        CFlocktap* mice = GetMiceMacOSX();
        CSequence* notPlaying = SequenceAt(GetFlocktapRules()->GetMouseCursorNotPlaying());
        const uint32_t count = mice->GetMouseCount();
        for (uint32_t mouseIndex = 0; mouseIndex < count; ++mouseIndex) {
            bool assigned = false;
            for (uint32_t i = 0; i < m_Players.GetCount() && !assigned; ++i)
                assigned = m_Players[i]->m_MouseId == int32_t(mouseIndex);
            if (assigned)
                continue;
            CTapling* mouse = mice->GetMouse(mouseIndex);
            if (mouse)
                DrawSequenceFrame(frame, notPlaying, mouse->GetX(), mouse->GetY(), &CBlitTrans::SInstance());
        }
        return;
    }

    if (UsesSystemMouse()) {
        CMouseState* mouse = GetMouseState();
        CSequence* cursor = windowShown && !PlayfieldLinks::IsTutorialShowingWithoutOkButton()
                                ? GetNamedMouseCursor()
                                : m_Players[0]->m_pCursorSequence;
        // Looping, and the animation goes on where it was when the sequence does not change.
        mouse->SetCursorSequence(cursor, 1, 0);
        if (!mouse->IsSystemCursorWanted())
            mouse->DrawCursor(frame);
        return;
    }

    for (uint32_t i = 0; i < m_Players.GetCount(); ++i)
        DrawPlayerCursor(m_Players[i], frame, true);
}

void CBrinewickPlayfield::DrawPlayerCursor(CPlayfieldPlayer* player, CFrameInterface* frame, bool useRecordCursor)
{
    CSequence* sequence =
        useRecordCursor ? player->m_pCursorSequence : GetFlocktapRules()->GetPlayerCursor(player->m_PlayerSlot);
    CTapling* mouse = player->GetMouse();
    if (!sequence || !mouse)
        return;
    // Every cursor blends as the system cursor does.
    CSequence* systemCursor = GetMouseState()->GetCursorSequence();
    DrawSequenceFrame(frame, sequence, mouse->GetX(), mouse->GetY(),
                      systemCursor ? systemCursor->GetBlitType() : nullptr);
}
