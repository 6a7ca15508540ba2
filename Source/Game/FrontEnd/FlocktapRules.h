// The rules of multi-mouse play as the playfield reads them: who gets credit for a completed cell,
// the competitive bonuses, and the timings and cues of the competitive results.
//
// Stand-in until the main menu's rules object ("Flocktap Rules" of the general objects, with its
// player slots and the stored competitive setting) replaces it: one process-wide object holding
// the rules' defaults (the player menu's layout numbers among them), without player slots and not
// competitive. Tests change its members directly, add slots, and put it back with
// ResetFlocktapRules.
#pragma once

#include "JString.h"
#include "PixelColor.h"

#include <stdint.h>

#include <vector>

class CSequence;

// "Space Stealing": what a match does to a cell another player owns.
enum ESpaceStealing : uint32_t
{
    SPACE_STEALING_NONE     = 0,        // "No Space Stealing": the owner keeps it
    SPACE_STEALING_CLEAR    = 1,        // "Clear Space": the cell becomes nobody's
    SPACE_STEALING_STEAL    = 2         // "Steal Space": the matching player takes it
};

class CFlocktapRules
{
public:
                        CFlocktapRules();

    uint32_t            GetPlayerCount() const              { return uint32_t(m_Slots.size()); }
    // A slot's colours, name and cursor; a slot beyond the slot list (empty unless a test adds
    // slots) answers the fallbacks: opaque magenta, "{Unnamed}" and the sequence "Mouse Cursor" (a
    // sequence list without it ends the program).
    const CPixelColor&  GetPlayerBoardColor(uint32_t slot) const;
    const CPixelColor&  GetPlayerOutlineColor(uint32_t slot) const;
    const CJString&     GetPlayerName(uint32_t slot) const;
    CSequence*          GetPlayerCursor(uint32_t slot) const;
    // "Mouse Cursor Not Playing": a sequence-list index; unless set, the index of "Mouse Cursor".
    int32_t             GetMouseCursorNotPlaying() const;

    bool                IsCompetitiveMode() const           { return m_Competitive; }
    // Stores the mode for the run only: the stand-in keeps no setting.
    void                SetCompetitiveMode(bool competitive) { m_Competitive = competitive; }

    uint32_t            m_SpaceStealing;                // ESpaceStealing
    uint32_t            m_DontAllowCreditForAnyDrops;   // a drop takes the credit of both cells
    uint32_t            m_CreditForTilesFallingAbove;   // a dropping tile takes the credit of the cell it enters
    uint32_t            m_CreditForTilesFallingBelow;   // a dropping tile carries the credit of the cell it leaves
    uint32_t            m_ExtraTimeForCredit;           // resting updates a moved tile keeps its credit
    uint32_t            m_ShowCreditMarkers;            // cells are outlined in their credited player's colour
    uint32_t            m_BonusForLastSquare;           // to the player who made the level's last match
    uint32_t            m_BonusForEachUnlock;           // per lock a player removed
    int32_t             m_MouseCursorNotPlaying;        // sequence index; -1: "Mouse Cursor"
    int32_t             m_CountingAudio;                // cue indexes of the results display
    float               m_CountingAudioPeriod;          // seconds between two counting cues
    float               m_CountingAudioMinFreq;         // pitch ratio at the start of the count
    float               m_CountingAudioMaxFreq;         // pitch ratio at its end
    int32_t             m_ShowWinAudio;
    int32_t             m_FadeOutAudio;
    float               m_TimeBeforeCount;              // seconds
    float               m_TimeToCount;
    float               m_TimeBeforeShowWin;
    float               m_TimeToShowWin;
    float               m_TimeBeforeFadeWinIn;
    float               m_TimeBeforeFadeOut;
    int32_t             m_MiniLogo;                     // frame-list index of the mode's small logo
    uint32_t            m_ColumnsInColorSelect;         // colour buttons per row of the player menu
    uint32_t            m_ColorSelectButtonWidth;       // smallest width of a colour button, pixels

    // Appends a player slot (test seam until the rules object brings its slots).
    void                AddPlayerSlot(const char* name, const CPixelColor& board, const CPixelColor& outline);

private:
    struct SSlot
    {
        CJString        m_Name;
        CPixelColor     m_BoardColor;
        CPixelColor     m_OutlineColor;
    };

    bool                m_Competitive;
    std::vector<SSlot>  m_Slots;
};

// The one rules object, made with its defaults on the first call.
CFlocktapRules*         GetFlocktapRules();
// Every member back to its default (test seam).
void                    ResetFlocktapRules();
