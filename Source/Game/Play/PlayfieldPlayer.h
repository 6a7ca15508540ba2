// The playfield's record of one person at the board: the mouse and player slot, the pointer, the
// selection and the swap in progress, the power-up and the locks removed in the level. The record
// index in the playfield's list is the player number everywhere in play; -1 names nobody.
#pragma once

#include "TrackedAllocator.h"

#include <stdint.h>

class CSequence;
class CTapling;

class CPlayfieldPlayer
{
public:
    // The mouse and slot given; everything else as Reset leaves it, the pointer at (0, 0).
                        CPlayfieldPlayer(int32_t mouseId, uint32_t playerSlot);

    // A new level, or a new record: no selection, no swap, no power-up, no locks removed. The
    // mouse, the slot and the pointer are kept.
    void                Reset();

    bool                HasSelection() const                { return m_SelectedColumn != -1; }
    // The record's own mouse in the multi-mouse input; null without one.
    CTapling*           GetMouse() const;

    int32_t             m_MouseId;              // the player's mouse in the multi-mouse input; -1 none
    uint32_t            m_PlayerSlot;           // entry of the multi-mouse rules' player list
    int32_t             m_CursorX;              // the player's pointer, screen pixels
    int32_t             m_CursorY;
    int32_t             m_PressX;               // where the current button press began
    int32_t             m_PressY;
    int32_t             m_SelectedColumn;       // the selected tile; -1 none
    int32_t             m_SelectedRow;
    int32_t             m_TargetColumn;         // the other cell of a running swap; -1 none
    int32_t             m_TargetRow;
    float               m_SwapProgress;         // 0 no swap; 1 the tiles have changed places
    int32_t             m_SwapDirectionX;       // target cell minus selected cell
    int32_t             m_SwapDirectionY;
    int32_t             m_SwapBack;             // the swap is being undone
    float               m_PowerUpCharge;        // the shared charge lives in the first record
    CSequence*          m_pCursorSequence;      // not owned; "Mouse Cursor" (null without one)
    int32_t             m_PowerUpSelected;      // the player has chosen the power-up
    uint32_t            m_LocksRemoved;         // locks this player removed in the level
};

// The sequence "Mouse Cursor" of the sequence list, looked up once per run; null when the list has
// none (the record then shows no cursor of its own).
CSequence*              GetNamedMouseCursor();
// Looks the cursor up again at the next use (tests bring their own sequence lists).
void                    ForgetNamedMouseCursor();
