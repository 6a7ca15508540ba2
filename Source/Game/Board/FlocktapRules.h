// The rules of multi-mouse play ("Flocktap Rules" of the general objects): who gets credit for a
// completed cell, the competitive bonuses, the timings and cues of the competitive results, the
// layout numbers of the colour-selection menu, the mode's small logo, and the player slots, each
// with its colours, name and cursor. The player's choice between competitive and co-operative
// play lives in the settings store, not in the object file.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "LocalizedTextTable.h"
#include "Object.h"
#include "PixelColor.h"

#include <stdint.h>

class CSequence;
class CVirtualArray;

// "Space Stealing": what a match does to a cell another player owns.
enum ESpaceStealing : uint32_t
{
    SPACE_STEALING_NONE     = 0,        // "No Space Stealing": the owner keeps it
    SPACE_STEALING_CLEAR    = 1,        // "Clear Space": the cell becomes nobody's
    SPACE_STEALING_STEAL    = 2         // "Steal Space": the matching player takes it
};

// The code list of "Space Stealing", by the names above.
CVirtualArray*          GetSpaceStealingList();

// One player slot: one colour a player can pick.
class CFlocktapPlayerInfo : public CObject
{
    DECLARE_CLASS_INFO(CFlocktapPlayerInfo, CObject)
public:
                        CFlocktapPlayerInfo();
                        ~CFlocktapPlayerInfo() override     { DestructOwnProperties(); }

    CPixelColor         m_BoardColor;           // the player's cells; the player's colour button
    CPixelColor         m_OutlineColor;         // cell outlines, credit markers, the score totem's tint
    CTranslatableString m_PlayerName;
    int32_t             m_MouseCursor;          // sequence-list index of the player's cursor
};

class CFlocktapRules : public CObject
{
    DECLARE_CLASS_INFO(CFlocktapRules, CObject)
public:
                        CFlocktapRules();
                        ~CFlocktapRules() override          { DestructOwnProperties(); }

    uint32_t            GetPlayerCount() const              { return m_Players.GetCount(); }
    // A slot's colours, name and cursor; a slot at or beyond the count answers the shared
    // fallbacks: opaque magenta, "{Unnamed}" and the sequence "Mouse Cursor" (a sequence list
    // without it ends the program).
    const CPixelColor&  GetPlayerBoardColor(uint32_t slot) const;
    const CPixelColor&  GetPlayerOutlineColor(uint32_t slot) const;
    const CJString&     GetPlayerName(uint32_t slot) const;
    CSequence*          GetPlayerCursor(uint32_t slot) const;
    // "Mouse Cursor Not Playing": a sequence-list index.
    int32_t             GetMouseCursorNotPlaying() const    { return m_MouseCursorNotPlaying; }

    // "Competitive Mode" of the settings, read once (default on); setting it stores the setting
    // (a store that fails is said, and the mode holds for the run) and redraws the whole screen,
    // since the board's colouring depends on it.
    bool                IsCompetitiveMode();
    void                SetCompetitiveMode(bool competitive);

    // Not stored in the object file.
    uint32_t            m_CompetitiveModeRead;          // "Competitive Mode" read (or set) since construction
    uint32_t            m_CompetitiveMode;              // its cached value

    int32_t             m_SpaceStealing;                // ESpaceStealing, an index of the code list
    uint32_t            m_DontAllowCreditForAnyDrops;   // a drop takes the credit of both cells
    uint32_t            m_CreditForTilesFallingAbove;   // a dropping tile takes the credit of the cell it enters
    uint32_t            m_CreditForTilesFallingBelow;   // a dropping tile carries the credit of the cell it leaves
    uint32_t            m_ShowCreditMarkers;            // cells are outlined in their credited player's colour
    uint32_t            m_BonusForLastSquare;           // to the player who made the level's last match
    uint32_t            m_BonusForEachUnlock;           // per lock a player removed
    uint32_t            m_ExtraTimeForCredit;           // resting updates a moved tile keeps its credit
    int32_t             m_MouseCursorNotPlaying;        // sequence index: a mouse that belongs to nobody
    uint32_t            m_ColorSelectButtonWidth;       // smallest width of a colour button, pixels
    uint32_t            m_ColumnsInColorSelect;         // colour buttons per row of the player menu
    int32_t             m_MiniLogo;                     // frame-list index of the mode's small logo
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
    CArray<CFlocktapPlayerInfo> m_Players;              // the player slots, in slot order
};

// "Flocktap Rules", looked up once and class-checked at every call; a missing name or an item of
// another class ends the program.
CFlocktapRules*         GetFlocktapRules();
