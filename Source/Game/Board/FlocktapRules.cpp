// The rules of multi-mouse play and the player slots.
#include "FlocktapRules.h"

#include "ArrayProperty.h"
#include "AudioArray.h"
#include "BoardLinks.h"
#include "FrameList.h"
#include "ListChoiceProperty.h"
#include "NamedGeneralObject.h"
#include "OptionsFile.h"
#include "PropertyTypes.h"
#include "SequenceList.h"
#include "StaticContentsList.h"
#include "ValueProperties.h"

#include <stdio.h>

namespace {

// Serves both as the default of the two cursor properties and as the sequence looked up for a slot
// that does not exist, so the sequence list has to contain an entry of this name.
const char kMouseCursorName[] = "Mouse Cursor";
// The reading and the writing of the mode share this key and the section below. If the two sides
// differed, a stored choice would not be found on the next run.
const char kCompetitiveModeKey[] = "Competitive Mode";
const char kOptionsSection[] = "Options";

// The list built from this table is given no count, so the row with the null name has to stay last
// to mark the end. The first text is repeated as the default of the "Space Stealing" property;
// change both together.
const CCodeTableEntry kSpaceStealingCodes[] = {
    { SPACE_STEALING_NONE, "No Space Stealing", nullptr },
    { SPACE_STEALING_CLEAR, "Clear Space", nullptr },
    { SPACE_STEALING_STEAL, "Steal Space", nullptr },
    { 0, nullptr, nullptr },
};

// What a slot that does not exist answers; shared by every rules object.
const CPixelColor& GetFallbackColor()
{
    // Static because the colour getters return a reference, which must still be valid after the
    // call. Opaque magenta makes a wrong slot number easy to spot on the screen.
    static const CPixelColor s_Magenta(255, 0, 255, 255);
    return s_Magenta;
}

const CJString& GetFallbackName()
{
    // Static for the same reason as the colour. This text is returned as it stands, while the name
    // of an existing slot goes through GetTranslated.
    static const CJString s_Name("{Unnamed}");
    return s_Name;
}

} // namespace

CVirtualArray* GetSpaceStealingList()
{
    // One list for the whole run: the class record is handed its address, so it must not be a
    // temporary or a plain local.
    static CCodeTableList s_List(kSpaceStealingCodes);
    return &s_List;
}

// ---- class records ------------------------------------------------------------------------------

// The properties in the order of the object's file and editor.
IMPLEMENT_CLASS_INFO(CFlocktapPlayerInfo, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Player Name", nullptr, m_PlayerName, PROPERTY_SHOWN, kLocalizedString, "",
                   nullptr);
    // White at alpha 128 of 255, about half transparent; the outline below uses 196, about 77
    // percent, and so stands out against the board colour.
    CLASS_PROPERTY(CColorProperty, "Board Color", nullptr, m_BoardColor, PROPERTY_SHOWN, 255, 255, 255, 128, nullptr)
        ->SetHasAlpha(true);
    CLASS_PROPERTY(CColorProperty, "Outline Color", nullptr, m_OutlineColor, PROPERTY_SHOWN, 255, 255, 255, 196,
                   nullptr)
        ->SetHasAlpha(true);
    // The member holds an index into the sequence list, but the default is given by name, so it
    // stays right when entries are added or moved.
    CLASS_PROPERTY(CListProperty, "Mouse Cursor", nullptr, m_MouseCursor, PROPERTY_SHOWN, GetSequenceList(),
                   kMouseCursorName, nullptr, 0);
}

// These three macros leave out the closing semicolon and are undefined after the table below. This
// one alone lets an entry choose its limits.
#define SECONDS_PROPERTY(name, member, defaultValue, minimum, maximum)                               \
    CLASS_PROPERTY(CFloatProperty, name, "Sec", member, PROPERTY_SHOWN, defaultValue, nullptr, minimum, maximum, 0.0f)

#define PITCH_PROPERTY(name, member, defaultValue)                                                   \
    CLASS_PROPERTY(CFloatProperty, name, "%", member, PROPERTY_SHOWN, defaultValue, nullptr, 0.0f, 0.0f, 0.0f)

#define CUE_PROPERTY(name, member)                                                                   \
    CLASS_PROPERTY(CListProperty, name, nullptr, member, PROPERTY_SHOWN, &GetAudioArray(), nullptr, nullptr, 0)

// The competitive mode has no entry here: it is a player's setting kept in the options file, not
// part of the rules object. Resetting to the property defaults therefore leaves it as it is.
IMPLEMENT_CLASS_INFO(CFlocktapRules, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Space Stealing", nullptr, m_SpaceStealing, PROPERTY_SHOWN, GetSpaceStealingList(),
                   "No Space Stealing", nullptr, 0);
    CLASS_PROPERTY(CBoolProperty, "Dont Allow Credit For Any Drops", nullptr, m_DontAllowCreditForAnyDrops,
                   PROPERTY_SHOWN, 0u, nullptr);
    CLASS_PROPERTY(CBoolProperty, "Credit for Tiles Falling Above", nullptr, m_CreditForTilesFallingAbove,
                   PROPERTY_SHOWN, 0u, nullptr);
    CLASS_PROPERTY(CBoolProperty, "Credit for Tiles Falling Below", nullptr, m_CreditForTilesFallingBelow,
                   PROPERTY_SHOWN, 0u, nullptr);
    CLASS_PROPERTY(CBoolProperty, "Show Credit Markers", nullptr, m_ShowCreditMarkers, PROPERTY_SHOWN, 0u, nullptr);
    // The default is 1 although the constructor first writes 0; the reset at the end of the
    // constructor brings in the value given here.
    CLASS_PROPERTY(CUintProperty, "Bonus for Last Square", nullptr, m_BonusForLastSquare, PROPERTY_SHOWN, 1u, nullptr,
                   0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Bonus for Each Unlock", nullptr, m_BonusForEachUnlock, PROPERTY_SHOWN, 1u, nullptr,
                   0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Extra Time for Credit", nullptr, m_ExtraTimeForCredit, PROPERTY_SHOWN, 1u, nullptr,
                   0u, 0u);
    CLASS_PROPERTY(CListProperty, "Mouse Cursor Not Playing", nullptr, m_MouseCursorNotPlaying, PROPERTY_SHOWN,
                   GetSequenceList(), kMouseCursorName, nullptr, 0);
    // The length of this array decides which slots exist: with four entries, slots 0 to 3 are real
    // and slot 4 gets the fallback answers of the getters.
    CLASS_OBJECT_ARRAY_PROPERTY("Players/Players", m_Players, PROPERTY_SHOWN, nullptr);
    CLASS_PROPERTY(CUintProperty, "Menu/Columns in Color Select", nullptr, m_ColumnsInColorSelect, PROPERTY_SHOWN, 3u,
                   nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Menu/Color Select Button Width", nullptr, m_ColorSelectButtonWidth,
                   PROPERTY_SHOWN, 120u, nullptr, 0u, 0u);
    CUE_PROPERTY("Competitive/Counting Audio", m_CountingAudio);
    // With the defaults, the 4 seconds of counting set below hold 4.0 / 0.1 = 40 of these periods.
    SECONDS_PROPERTY("Competitive/Counting Audio Period", m_CountingAudioPeriod, 0.1f, 0.0f, 0.0f);
    PITCH_PROPERTY("Competitive/Counting Audio Min Freq", m_CountingAudioMinFreq, 0.5f);
    PITCH_PROPERTY("Competitive/Counting Audio Max Freq", m_CountingAudioMaxFreq, 1.5f);
    CUE_PROPERTY("Competitive/Show Win Audio", m_ShowWinAudio);
    CUE_PROPERTY("Competitive/Fade Out Audio", m_FadeOutAudio);
    SECONDS_PROPERTY("Competitive/Time Before Count", m_TimeBeforeCount, 1.0f, 0.0f, 0.0f);
    // The one timing here with real limits: at least 0.1 seconds, so the count cannot be given a
    // length of zero, and at most 60.
    SECONDS_PROPERTY("Competitive/Time to Count", m_TimeToCount, 4.0f, 0.1f, 60.0f);
    SECONDS_PROPERTY("Competitive/Time Before Show Win", m_TimeBeforeShowWin, 2.0f, 0.0f, 0.0f);
    SECONDS_PROPERTY("Competitive/Time to Show Win", m_TimeToShowWin, 0.25f, 0.0f, 0.0f);
    SECONDS_PROPERTY("Competitive/Time Before Fade Win in", m_TimeBeforeFadeWinIn, 1.0f, 0.0f, 0.0f);
    SECONDS_PROPERTY("Competitive/Time Before Fade Out", m_TimeBeforeFadeOut, 5.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CListProperty, "Mini Logo", nullptr, m_MiniLogo, PROPERTY_SHOWN, GetFramesList(), nullptr, nullptr,
                   0);
}

#undef SECONDS_PROPERTY
#undef PITCH_PROPERTY
#undef CUE_PROPERTY

// ---- objects ------------------------------------------------------------------------------------

// The property defaults then fill every stored member.
CFlocktapPlayerInfo::CFlocktapPlayerInfo()
    : m_MouseCursor(0)
{
    ResetToDefaults();
}

// The zeros only give the members a defined value until the reset below. The first two members are
// different: they keep what is set here, so the mode counts as unread and the options file is not
// touched until someone asks for it.
CFlocktapRules::CFlocktapRules()
    : m_CompetitiveModeRead(0), m_CompetitiveMode(1), m_SpaceStealing(SPACE_STEALING_NONE),
      m_DontAllowCreditForAnyDrops(0), m_CreditForTilesFallingAbove(0), m_CreditForTilesFallingBelow(0),
      m_ShowCreditMarkers(0), m_BonusForLastSquare(0), m_BonusForEachUnlock(0), m_ExtraTimeForCredit(0),
      m_MouseCursorNotPlaying(0), m_ColorSelectButtonWidth(0), m_ColumnsInColorSelect(0), m_MiniLogo(0),
      m_CountingAudio(0), m_CountingAudioPeriod(0.0f), m_CountingAudioMinFreq(0.0f), m_CountingAudioMaxFreq(0.0f),
      m_ShowWinAudio(0), m_FadeOutAudio(0), m_TimeBeforeCount(0.0f), m_TimeToCount(0.0f), m_TimeBeforeShowWin(0.0f),
      m_TimeToShowWin(0.0f), m_TimeBeforeFadeWinIn(0.0f), m_TimeBeforeFadeOut(0.0f)
{
    ResetToDefaults();
}

// The reference points into the player's entry, so use it at once and do not keep it past a change
// to the player list.
const CPixelColor& CFlocktapRules::GetPlayerBoardColor(uint32_t slot) const
{
    return slot < m_Players.GetCount() ? m_Players[slot].m_BoardColor : GetFallbackColor();
}

const CPixelColor& CFlocktapRules::GetPlayerOutlineColor(uint32_t slot) const
{
    return slot < m_Players.GetCount() ? m_Players[slot].m_OutlineColor : GetFallbackColor();
}

const CJString& CFlocktapRules::GetPlayerName(uint32_t slot) const
{
    return slot < m_Players.GetCount() ? m_Players[slot].m_PlayerName.GetTranslated() : GetFallbackName();
}

CSequence* CFlocktapRules::GetPlayerCursor(uint32_t slot) const
{
    CSequenceList* sequences = GetSequenceList();
    // The stored index is used without a further check against the sequence list; only the slot
    // number is tested here.
    if (slot < m_Players.GetCount())
        return sequences->GetItem(uint32_t(m_Players[slot].m_MouseCursor));
    // A slot past the end gets the standard cursor, found by name at each call, so no index has to
    // be remembered that a change to the list would make wrong.
    return sequences->GetItem(sequences->FindIndexOrDie(kMouseCursorName, -1));
}

// The options file is read on the first call only, and later calls answer from the member. An edit
// to the file while this object lives is therefore not noticed.
bool CFlocktapRules::IsCompetitiveMode()
{
    if (!m_CompetitiveModeRead) {
        // The store holds "0" or "1"; anything else (a hand edit, a damaged value) is said and read
        // as the default, competitive, rather than taken as whatever number its first digits make.
        const COptionsFile store(COptionsFile::GetConfigIniPath().GetText(), kOptionsSection);
        // The arguments after the key are the default 1 and the accepted range 0 to 1: "0" gives
        // the non-competitive mode, while "7" is out of range and gives 1.
        m_CompetitiveMode = store.ReadCheckedInt(kCompetitiveModeKey, 1, 0, 1) != 0;
        m_CompetitiveModeRead = 1;
    }
    return m_CompetitiveMode != 0;
}

void CFlocktapRules::SetCompetitiveMode(bool competitive)
{
    // The mode set is the mode from now on, even when the store cannot keep it.
    m_CompetitiveMode = competitive;
    // Marks the mode as known, even if it was never read. Without this, the next IsCompetitiveMode
    // would read the store and replace the mode just set, which matters most when the write below
    // fails.
    m_CompetitiveModeRead = 1;
    // The members are set before the write, so a failure here costs only the stored copy and is
    // reported without undoing the change. The value is written as 1 or 0, the two numbers the
    // reader accepts.
    if (!WriteSettingInt(COptionsFile::GetConfigIniPath().GetText(), kOptionsSection, kCompetitiveModeKey,
                         competitive ? 1 : 0))
        fprintf(stderr, "The setting \"%s\" could not be stored; the game mode holds for this run only.\n",
                kCompetitiveModeKey);
    // The board's colouring depends on the mode.
    BoardLinks::InvalidateScreen();
}

CFlocktapRules* GetFlocktapRules()
{
    // The holder is made on the first call and then reused, while the object is fetched through it
    // at each call. Callers should do the same and call this function again instead of storing the
    // pointer.
    static TNamedGeneralObject<CFlocktapRules> s_Rules("Flocktap Rules");
    return s_Rules.Get();
}
