/*
 * Sets up and resets a player's record, and finds the cursor sequence the records share. The
 * lookup keeps an index rather than a pointer, and each Reset fetches the sequence anew.
 */
#include "PlayfieldPlayer.h"

#include "Flocktap.h"
#include "SequenceList.h"

namespace {

// -2: not looked up yet; -1: the list has no "Mouse Cursor".
int32_t g_MouseCursorIndex = -2;

} // namespace

CSequence* GetNamedMouseCursor()
{
    CSequenceList* sequences = GetSequenceList();
    if (g_MouseCursorIndex == -2)
        g_MouseCursorIndex = sequences->FindIndex("Mouse Cursor", -1);
    // Also catches a kept index that lies past the end of a list that has since become shorter.
    if (g_MouseCursorIndex < 0 || uint32_t(g_MouseCursorIndex) >= sequences->GetCount())
        return nullptr;
    return sequences->GetItem(uint32_t(g_MouseCursorIndex));
}

void ForgetNamedMouseCursor()
{
    g_MouseCursorIndex = -2;
}

CPlayfieldPlayer::CPlayfieldPlayer(int32_t mouseId, uint32_t playerSlot)
    : m_MouseId(mouseId), m_PlayerSlot(playerSlot), m_CursorX(0), m_CursorY(0)
{
    Reset();
}

void CPlayfieldPlayer::Reset()
{
    m_PressX = 0;
    m_PressY = 0;
    m_pCursorSequence = GetNamedMouseCursor();
    m_LocksRemoved = 0;
    m_SelectedColumn = -1;
    m_SelectedRow = -1;
    m_TargetColumn = -1;
    m_TargetRow = -1;
    m_SwapDirectionX = 0;
    m_SwapDirectionY = 0;
    m_SwapProgress = 0.0f;
    m_SwapBack = 0;
    // In the first record this empties the charge all players share.
    m_PowerUpCharge = 0.0f;
    m_PowerUpSelected = 0;
}

CTapling* CPlayfieldPlayer::GetMouse() const
{
    // Must precede the cast, which would turn -1 into 4294967295.
    if (m_MouseId < 0)
        return nullptr;
    return GetMiceMacOSX()->GetMouse(uint32_t(m_MouseId));
}
