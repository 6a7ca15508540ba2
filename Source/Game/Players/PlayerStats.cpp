// Player profiles and their per-set records: property tables, progress and level records.
#include "PlayerStats.h"

#include "ArrayProperty.h"
#include "BoardSet.h"
#include "Debug.h"
#include "EmbeddedObjectProperty.h"
#include "ListChoiceProperty.h"
#include "ObjectPointerProperty.h"
#include "PropertyTypes.h"
#include "Stats.h"
#include "SuspendedGameStats.h"
#include "ValueProperties.h"

// ---- one level set ------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CPlayerStatsForBoardSet, 1.0f)
{
    // Empty texts, null pointers and empty arrays are left out of the file; they read back as
    // the defaults.
    CLASS_PROPERTY(CJStringProperty, "Board Set Name", nullptr, m_BoardSetName, PROPERTY_SUMMARY, "", nullptr)
        ->SetSaveWhenEmpty(false);
    CLASS_PROPERTY(CUintProperty, "Last Selected Starting Board", nullptr, m_LastSelectedStartingBoard,
                   PROPERTY_SHOWN, 0u, nullptr, 0u, 0u);
    CLASS_POINTER_PROPERTY("Suspended Game", m_pSuspendedGame, PROPERTY_SHOWN, nullptr, nullptr)->SetSaveWhenEmpty(false);
    // Both career records are held by value and so exist from construction, while the win totals
    // stay null until CStats::RecordWinTotals copies the career totals into them.
    CLASS_EMBEDDED_PROPERTY("Career Totals", m_CareerTotals, PROPERTY_SHOWN);
    CLASS_EMBEDDED_PROPERTY("Career Best", m_CareerBest, PROPERTY_SHOWN);
    CLASS_POINTER_PROPERTY("Win Totals", m_pWinTotals, PROPERTY_SHOWN, nullptr, nullptr)->SetSaveWhenEmpty(false);
    CLASS_ARRAY_PROPERTY("All Games Played", m_AllGamesPlayed, PROPERTY_SHOWN, nullptr,
                         ELEMENT_POINTER_PROPERTY(CGameStats, "Game Stats", PROPERTY_SHOWN, nullptr))
        ->SetSaveWhenEmpty(false);
    // An element's position is its level number, so order and gaps matter: dropping one from the
    // middle would shift each later record to the wrong level.
    CLASS_ARRAY_PROPERTY("Level Stats", m_LevelStats, PROPERTY_SHOWN, nullptr,
                         ELEMENT_POINTER_PROPERTY(CLevelStats, "Level Stat", PROPERTY_SHOWN, nullptr))
        ->SetSaveWhenEmpty(false);
    CLASS_PROPERTY(CUintProperty, "Level To Play Next", nullptr, m_LevelToPlayNext, PROPERTY_SHOWN, 0u, nullptr, 0u,
                   0u);
    CLASS_PROPERTY(CUintProperty, "Highest Board Completed", nullptr, m_HighestBoardCompleted, PROPERTY_SUMMARY, 0u,
                   nullptr, 0u, 0u);
}

CPlayerStatsForBoardSet::CPlayerStatsForBoardSet()
    : m_LastSelectedStartingBoard(0), m_pWinTotals(nullptr), m_pSuspendedGame(nullptr), m_LevelToPlayNext(0),
      m_HighestBoardCompleted(0)
{
    // The pointers are already null at this point, so the reset never meets an indeterminate
    // value.
    ResetToDefaults();
}

bool CPlayerStatsForBoardSet::IsLevelCompleted(uint32_t level) const
{
    // The field is a count, not an index: with 3 stored, levels 0 to 2 are completed and level 3
    // is not; with 0, level 0 is not completed either. Completing a high level marks all lower
    // ones too.
    return level + 1 <= m_HighestBoardCompleted;
}

void CPlayerStatsForBoardSet::RecordLevelCompleted(uint32_t level)
{
    // Set even when an old level is replayed: with 10 levels completed, finishing level 2 again
    // offers level 3 next while the highest stays 10.
    m_LevelToPlayNext = level + 1;
    if (m_HighestBoardCompleted < level + 1)
        m_HighestBoardCompleted = level + 1;
    // Writes the whole statistics object, not just this record. The result is dropped here; a
    // failure is remembered by SaveStats and reported through TakeStatsSaveFailedNotice.
    SaveStats(&GetStats());
}

CLevelStats* CPlayerStatsForBoardSet::GetLevelStats(uint32_t level)
{
    // Tested before the loop, since the loop would otherwise allocate a record for each level up
    // to the number asked for. The highest level accepted is 999.
    if (level >= kMaxLevelRecords)
        return nullptr;
    // With 2 records present, asking for level 4 appends three, for levels 2, 3 and 4. Skipped
    // levels get real default records, never null, because CheckStatsRead treats a file with an
    // empty entry as damaged.
    while (m_LevelStats.GetCount() <= level)
        m_LevelStats.Add(new (__FILE__, __LINE__) CLevelStats);
    return m_LevelStats[level];
}

uint32_t CPlayerStatsForBoardSet::CountGamesScoringAbove(uint32_t points) const
{
    uint32_t count = 0;
    // Equal scores do not count: among 500, 300 and 300 points, asking for 300 gives 1.
    // CStats::CountGamesScoringAbove adds up this result over the players.
    for (uint32_t i = 0; i < m_AllGamesPlayed.GetCount(); ++i)
        if (m_AllGamesPlayed[i]->m_PointsScored > points)
            ++count;
    return count;
}

// ---- one player ---------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CPlayerStats, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Name", nullptr, m_Name, PROPERTY_SUMMARY, "", nullptr)->SetSaveWhenEmpty(false);
    CLASS_ARRAY_PROPERTY("Stats For Board Sets", m_StatsForBoardSets, PROPERTY_SHOWN, nullptr,
                         ELEMENT_POINTER_PROPERTY(CPlayerStatsForBoardSet, "Board Set", PROPERTY_SHOWN, nullptr))
        ->SetSaveWhenEmpty(false);
    // A set that has gone since the file was written gives "Standard" again; the set at
    // "Standard" is not written at all.
    CListProperty* selected = CLASS_PROPERTY(CListProperty, "Selected BoardSet", nullptr, m_SelectedBoardSet,
                                             PROPERTY_SHOWN, GetBoardSetArray(), kStandardBoardSetName, nullptr,
                                             0);
    selected->m_UseDefaultWhenMissing = 1;
    selected->SetOmitDefault(true);
    selected->SetAlternativeName("Board Set");
}

CPlayerStats::CPlayerStats()
    : m_SelectedBoardSet(0)
{
    // Replaces the index 0 set above with the table's default selection, the set named by
    // kStandardBoardSetName.
    ResetToDefaults();
}

CPlayerStatsForBoardSet* CPlayerStats::GetBoardSetStats(int32_t boardSet)
{
    // Needs a current player, because GetSelectedBoardSet reads the selection through it. That
    // player need not be this one, so callers comparing several players pass the same explicit
    // index to each.
    if (boardSet == -1)
        boardSet = GetStats().GetSelectedBoardSet();
    // Records are matched by file name, not by list index, so they stay with their set when its
    // position in the list changes.
    CJString name(GetFileNamePart(GetBoardSetArray()->GetName(uint32_t(boardSet))));
    for (uint32_t i = 0; i < m_StatsForBoardSets.GetCount(); ++i)
        if (m_StatsForBoardSets[i]->m_BoardSetName.CompareNoCase(name) == 0)
            return m_StatsForBoardSets[i];
    // Even a mere query can get here and add a record, such as a score comparison over players who
    // never touched the set. It reaches the file with the next SaveStats.
    CPlayerStatsForBoardSet* record = new (__FILE__, __LINE__) CPlayerStatsForBoardSet;
    record->m_BoardSetName = name;
    m_StatsForBoardSets.Add(record);
    return record;
}
