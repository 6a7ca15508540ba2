// The stand-in rules of multi-mouse play.
#include "FlocktapRules.h"

#include "SequenceList.h"

namespace {

const char kMouseCursorName[] = "Mouse Cursor";

// The getters hand out references, so the fallback is a static object that outlives the call; a
// temporary would leave the caller with a dangling reference.
const CPixelColor& GetFallbackColor()
{
    static const CPixelColor s_Magenta(255, 0, 255, 255);
    return s_Magenta;
}

const CJString& GetFallbackName()
{
    static const CJString s_Name("{Unnamed}");
    return s_Name;
}

} // namespace

CFlocktapRules::CFlocktapRules()
    : m_SpaceStealing(SPACE_STEALING_NONE), m_DontAllowCreditForAnyDrops(0), m_CreditForTilesFallingAbove(0),
      m_CreditForTilesFallingBelow(0), m_ExtraTimeForCredit(1), m_ShowCreditMarkers(0), m_BonusForLastSquare(1),
      m_BonusForEachUnlock(1), m_MouseCursorNotPlaying(-1), m_CountingAudio(0), m_CountingAudioPeriod(0.1f),
      m_CountingAudioMinFreq(0.5f), m_CountingAudioMaxFreq(1.5f), m_ShowWinAudio(0), m_FadeOutAudio(0),
      m_TimeBeforeCount(1.0f), m_TimeToCount(4.0f), m_TimeBeforeShowWin(2.0f), m_TimeToShowWin(0.25f),
      m_TimeBeforeFadeWinIn(1.0f), m_TimeBeforeFadeOut(5.0f), m_MiniLogo(0), m_ColumnsInColorSelect(3),
      m_ColorSelectButtonWidth(120), m_Competitive(false)
{
}

const CPixelColor& CFlocktapRules::GetPlayerBoardColor(uint32_t slot) const
{
    return slot < m_Slots.size() ? m_Slots[slot].m_BoardColor : GetFallbackColor();
}

const CPixelColor& CFlocktapRules::GetPlayerOutlineColor(uint32_t slot) const
{
    return slot < m_Slots.size() ? m_Slots[slot].m_OutlineColor : GetFallbackColor();
}

const CJString& CFlocktapRules::GetPlayerName(uint32_t slot) const
{
    return slot < m_Slots.size() ? m_Slots[slot].m_Name : GetFallbackName();
}

// Slots are numbered from 0 in the order they are added. Adding one may move the others in memory,
// so references got earlier from the colour and name getters must not be kept across this call.
void CFlocktapRules::AddPlayerSlot(const char* name, const CPixelColor& board, const CPixelColor& outline)
{
    m_Slots.push_back(SSlot { CJString(name), board, outline });
}

// The slot number is not looked at: all slots get the same cursor.
CSequence* CFlocktapRules::GetPlayerCursor(uint32_t) const
{
    return GetSequenceList()->GetItemByName(kMouseCursorName);
}

int32_t CFlocktapRules::GetMouseCursorNotPlaying() const
{
    // Index 0 counts as set; only a negative value leads to the lookup by name.
    if (m_MouseCursorNotPlaying >= 0)
        return m_MouseCursorNotPlaying;
    return int32_t(GetSequenceList()->FindIndexOrDie(kMouseCursorName, -1));
}

CFlocktapRules* GetFlocktapRules()
{
    static CFlocktapRules s_Rules;
    return &s_Rules;
}

// Assigning a fresh object keeps the pointer from GetFlocktapRules valid, while added slots and
// the competitive mode are dropped with the rest.
void ResetFlocktapRules()
{
    *GetFlocktapRules() = CFlocktapRules();
}
