// The statistics root: its property table, the file, the profile list, level records over all
// players, the suspended game and the game in progress.
#include "Stats.h"

#include "ArrayProperty.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "EmbeddedObjectProperty.h"
#include "EventPump.h"
#include "FileFlags.h"
#include "HalUnix.h"
#include "LevelSetInstaller.h"
#include "LocalizedString.h"
#include "ObjectFile.h"
#include "ObjectPointerProperty.h"
#include "PrintableText.h"
#include "PropertyTypes.h"
#include "SuspendedGameStats.h"

#include <cmath>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

const char kStatsFileName[] = "Stats.dat";
const char kStandardBoardSetName[] = "Standard";

namespace {

// Written through a compressed memory image, as a plain path in the working folder; read into
// memory first. A file whose first byte is not the block's version byte is read as plain text.
const uint32_t kStatsSaveFlags = FILE_COMPRESSED_IMAGE | FILE_ABSOLUTE;
const uint32_t kStatsLoadFlags = FILE_COMPRESSED_IMAGE | FILE_LOAD_INTO_MEMORY | FILE_ABSOLUTE;

// The difficulty names; nothing shows them yet.
CLocalizedString g_EasyText("Easy");
CLocalizedString g_NormalText("Normal");
CLocalizedString g_HardText("Hard");
CLocalizedString g_InsaneText("Insane");

CStats* g_pStats = nullptr;     // made by the first GetStats
bool g_DamagedNoticePending = false;    // a load set a damaged file aside; nobody was told on screen
CJString g_DamagedSetAsideName;         // the name it was given; empty when it could not be moved
bool g_SaveFailed = false;              // a save failed since the start
bool g_SaveFailureTold = false;         // the player was told once this run: never again

// Empty entries are what no save writes: code everywhere takes every player, record, game and
// level for real, so a file holding one is damaged.
template <class T>
bool HasEmptyEntry(const CArrayPOD<T*>& entries)
{
    for (uint32_t i = 0; i < entries.GetCount(); ++i)
        if (!entries[i])
            return true;
    return false;
}

CJString CheckStatsRead(CObject* object)
{
    const CStats* stats = static_cast<const CStats*>(object);
    for (uint32_t i = 0; i < stats->GetPlayerCount(); ++i) {
        const CPlayerStats* player = stats->GetPlayer(i);
        if (!player)
            return CJString("a player entry is empty");
        if (HasEmptyEntry(player->m_StatsForBoardSets))
            return CJString("a level-set record is empty");
        for (uint32_t j = 0; j < player->m_StatsForBoardSets.GetCount(); ++j) {
            const CPlayerStatsForBoardSet* record = player->m_StatsForBoardSets[j];
            if (HasEmptyEntry(record->m_AllGamesPlayed) || HasEmptyEntry(record->m_LevelStats))
                return CJString("a game or level record is empty");
        }
    }
    return CJString();
}

// Times that play can record: a century at most. Not a number, endless, below zero or longer is
// damage (a fastest time of "nan" would never be beaten, a total of "inf" shown past the clock's
// range); such a time is read as none, the record's other figures stay.
const float kMaxRecordedSeconds = 3.2e9f;

uint32_t ClearImpossibleTime(float& seconds)
{
    if (seconds >= 0.0f && seconds <= kMaxRecordedSeconds)
        return 0;
    seconds = 0.0f;
    return 1;
}

uint32_t ClearImpossibleTimes(CGameStats* game)
{
    return game ? ClearImpossibleTime(game->m_SecondsPlayed) : 0;
}

uint32_t ClearImpossibleTimes(CPlayerStats* player)
{
    uint32_t cleared = 0;
    for (uint32_t i = 0; i < player->m_StatsForBoardSets.GetCount(); ++i) {
        CPlayerStatsForBoardSet* record = player->m_StatsForBoardSets[i];
        cleared += ClearImpossibleTimes(record->m_pSuspendedGame) + ClearImpossibleTimes(&record->m_CareerTotals) +
                   ClearImpossibleTimes(&record->m_CareerBest) + ClearImpossibleTimes(record->m_pWinTotals);
        for (uint32_t j = 0; j < record->m_AllGamesPlayed.GetCount(); ++j)
            cleared += ClearImpossibleTimes(record->m_AllGamesPlayed[j]);
        for (uint32_t j = 0; j < record->m_LevelStats.GetCount(); ++j)
            cleared += ClearImpossibleTime(record->m_LevelStats[j]->m_FastestTime);
    }
    return cleared;
}

void ReportClearedTimes(uint32_t cleared, const char* whose)
{
    if (cleared)
        fprintf(stderr, "%s in \"%s\" held %u %s that no play records (not a number, endless, below zero or "
                        "longer than a century); %s read as no time, every other figure is kept.\n",
                whose, kStatsFileName, cleared, cleared == 1 ? "time" : "times", cleared == 1 ? "it was" : "they were");
}

void ClearImpossibleTimes(CStats* stats)
{
    for (uint32_t i = 0; i < stats->GetPlayerCount(); ++i) {
        CJString whose;
        whose.Format("The records of \"%s\"", PrintableText(stats->GetPlayer(i)->m_Name).GetText());
        ReportClearedTimes(ClearImpossibleTimes(stats->GetPlayer(i)), whose.GetText());
    }
    uint32_t cleared = ClearImpossibleTimes(&stats->m_AllPlayersTotals);
    cleared += ClearImpossibleTimes(&stats->m_AllPlayersBest) + ClearImpossibleTimes(&stats->m_CurrentGame);
    ReportClearedTimes(cleared, "The totals of all players");
}

// Names longer than the name box allows are cut to its length: the profile and its records stay.
void CutOverlongNames(CStats* stats)
{
    for (uint32_t i = 0; i < stats->GetPlayerCount(); ++i) {
        CJString& name = stats->GetPlayer(i)->m_Name;
        const uint32_t length = name.GetLength();
        if (length <= kMaxPlayerNameLength)
            continue;
        name = LeftWholeCharacters(name, kMaxPlayerNameLength);
        fprintf(stderr, "A player's name in \"%s\" is %u characters long, more than a name may have; it was cut to "
                        "\"%s\", and the player's records are kept.\n",
                kStatsFileName, length, PrintableText(name).GetText());
    }
}

void SaveStatsOnQuit()
{
    SaveStats(&GetStats());
}

// The quit path ends the process without exit-time handlers, so it saves through its hook.
struct CStatsQuitHookRegistrar
{
    CStatsQuitHookRegistrar()       { SetQuitHook(kQuitHookSaveStats, SaveStatsOnQuit); }
};

const CStatsQuitHookRegistrar g_StatsQuitHookRegistrar;

// The level sets learn the current player's selection from the statistics.
struct CSelectedBoardSetQueryRegistrar
{
    CSelectedBoardSetQueryRegistrar()   { SetSelectedBoardSetQuery(GetStatsSelectedBoardSet); }
};

const CSelectedBoardSetQueryRegistrar g_SelectedBoardSetQueryRegistrar;

} // namespace

bool GetStatsSelectedBoardSet(uint32_t* index)
{
    CStats& stats = GetStats();
    if (!stats.GetCurrentPlayer())
        return false;
    *index = uint32_t(stats.GetSelectedBoardSet());
    return true;
}

// ---- the class ------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CStats, 1.0f)
{
    CLASS_ARRAY_PROPERTY("Players", m_Players, PROPERTY_SHOWN, nullptr,
                         ELEMENT_POINTER_PROPERTY(CPlayerStats, "Player", PROPERTY_SHOWN, nullptr))
        ->SetSaveWhenEmpty(false);      // no profiles: no line
    CLASS_PROPERTY(CUintProperty, "Current Player", nullptr, m_CurrentPlayer, PROPERTY_SHOWN, 0u, nullptr, 0u, 0u);
    CLASS_EMBEDDED_PROPERTY("All Players Totals", m_AllPlayersTotals, PROPERTY_SHOWN);
    CLASS_EMBEDDED_PROPERTY("All Players Best", m_AllPlayersBest, PROPERTY_SHOWN);
    CLASS_EMBEDDED_PROPERTY("Current Game", m_CurrentGame, PROPERTY_SHOWN);
}

CStats::CStats()
    : m_CurrentPlayer(0)
{
    ResetToDefaults();
}

bool CStats::Load()
{
    CJString setAside;
    const EUserFileLoad result = LoadUserObjectFile(this, kStatsFileName, kStatsLoadFlags, CheckStatsRead, &setAside);
    const bool read = result == USER_FILE_LOADED;
    if (read) {
        ClearImpossibleTimes(this);
        CutOverlongNames(this);
    }
    // Sets installed from the command line this run: records still kept under such a name are a
    // set's deleted before, and the new set starts with none of them, as one made in the game does.
    CArray<CJString> installed;
    TakeInstalledLevelSetNames(installed);
    // A shipped set of the same name keeps its records: they are its own, and shared with the new one.
    uint32_t forgotten = 0;
    for (uint32_t i = 0; i < installed.GetCount(); ++i)
        if (!GetBoardSetArray()->IsFileNameInUse(installed[i], true))
            forgotten += ForgetBoardSetRecords(installed[i]);
    if (forgotten > 0)
        SaveStats(this);
    if (result == USER_FILE_DAMAGED) {
        g_DamagedNoticePending = true;
        g_DamagedSetAsideName = setAside;
    }
    uint32_t count = m_Players.GetCount();
    if (count == 0)
        m_CurrentPlayer = 0;
    else if (m_CurrentPlayer >= count)
        m_CurrentPlayer = count - 1;
    return read;
}

// ---- players --------------------------------------------------------------------------------

CPlayerStats* CStats::GetCurrentPlayer() const
{
    return m_Players.GetCount() ? m_Players[m_CurrentPlayer] : nullptr;
}

void CStats::AddPlayer(CPlayerStats* player)
{
    uint32_t index = m_Players.GetCount() ? m_Players.GetCount() - 1 : 0;
    *m_Players.InsertAt(index) = player;
    m_CurrentPlayer = index;
    SaveStats(this);
}

void CStats::RemovePlayer(uint32_t index)
{
    m_Players.DeleteAt(index);
    if (m_CurrentPlayer == index)
        m_CurrentPlayer = 0;
    else if (m_CurrentPlayer > index)
        --m_CurrentPlayer;
}

bool CStats::IsPlayerNameUsed(const CJString& name) const
{
    for (uint32_t i = 0; i < m_Players.GetCount(); ++i)
        if (m_Players[i]->m_Name.CompareNoCase(name) == 0)
            return true;
    return false;
}

int32_t CStats::GetSelectedBoardSet() const
{
    return GetCurrentPlayer()->m_SelectedBoardSet;
}

void CStats::SetSelectedBoardSet(int32_t boardSet)
{
    GetCurrentPlayer()->m_SelectedBoardSet = boardSet;
}

CPlayerStatsForBoardSet* CStats::GetCurrentBoardSetStats()
{
    CPlayerStats* player = GetCurrentPlayer();
    return player ? player->GetBoardSetStats(-1) : nullptr;
}

// ---- level sets deleted for good ------------------------------------------------------------------

uint32_t CStats::ForgetBoardSetRecords(const CJString& fileName)
{
    uint32_t removed = 0;
    for (uint32_t i = 0; i < m_Players.GetCount(); ++i) {
        CArrayPOD<CPlayerStatsForBoardSet*>& records = m_Players[i]->m_StatsForBoardSets;
        for (uint32_t n = records.GetCount(); n-- > 0;) {
            if (records[n]->m_BoardSetName.CompareNoCase(fileName) != 0)
                continue;
            records.DeleteAt(n);
            ++removed;
        }
    }
    return removed;
}

void CStats::SelectStandardInsteadOf(int32_t boardSet)
{
    const int32_t standard = GetBoardSetArray()->FindIndex(kStandardBoardSetName, -1);
    if (standard < 0)
        return;
    for (uint32_t i = 0; i < m_Players.GetCount(); ++i)
        if (m_Players[i]->m_SelectedBoardSet == boardSet)
            m_Players[i]->m_SelectedBoardSet = standard;
}

// ---- level records over all players -----------------------------------------------------------

uint32_t CStats::GetBestScoreForLevel(uint32_t level, CJString* holder)
{
    if (m_Players.GetCount() == 0)
        return 0;
    int32_t boardSet = GetSelectedBoardSet();
    uint32_t best = 0;
    for (uint32_t i = 0; i < m_Players.GetCount(); ++i) {
        CPlayerStatsForBoardSet* record = m_Players[i]->GetBoardSetStats(boardSet);
        CLevelStats* levelStats = record->m_HighestBoardCompleted > level ? record->GetLevelStats(level) : nullptr;
        if (!levelStats)
            continue;
        uint32_t score = levelStats->m_BestScored;
        if (best == 0 || score > best) {
            best = score;
            if (holder)
                *holder = m_Players[i]->m_Name;
        }
    }
    return best;
}

double CStats::GetBestTimeForLevel(uint32_t level, CJString* holder)
{
    if (m_Players.GetCount() == 0)
        return 0;
    int32_t boardSet = GetSelectedBoardSet();
    float best = 0.0f;
    for (uint32_t i = 0; i < m_Players.GetCount(); ++i) {
        CPlayerStatsForBoardSet* record = m_Players[i]->GetBoardSetStats(boardSet);
        CLevelStats* levelStats = record->m_HighestBoardCompleted > level ? record->GetLevelStats(level) : nullptr;
        if (!levelStats)
            continue;
        float time = levelStats->m_FastestTime;
        if (best > 0.0f && !(time < best))
            continue;
        if (time > 0.0f) {
            best = time;
            if (holder)
                *holder = m_Players[i]->m_Name;
        }
    }
    return best;
}

// ---- the suspended game -------------------------------------------------------------------------

CSuspendedGameStats* CStats::GetSuspendedGame()
{
    return GetCurrentBoardSetStats()->m_pSuspendedGame;
}

void CStats::SetSuspendedGame(uint32_t level, uint32_t scoreAtLevelStart, CBoardLayout* board)
{
    ClearSuspendedGame();
    CSuspendedGameStats* suspended = new (__FILE__, __LINE__) CSuspendedGameStats;
    suspended->CopyFrom(&m_CurrentGame);
    suspended->m_LevelNumber = level;
    suspended->m_ScoreAtLevelStart = scoreAtLevelStart;
    suspended->m_pBoardLayout = board;
    GetCurrentBoardSetStats()->m_pSuspendedGame = suspended;
    SaveStats(this);
}

void CStats::RestoreCurrentGame(const CGameStats* game)
{
    m_CurrentGame.CopyFrom(game);
}

void CStats::ClearSuspendedGame()
{
    CPlayerStatsForBoardSet* record = GetCurrentBoardSetStats();
    delete record->m_pSuspendedGame;
    record->m_pSuspendedGame = nullptr;
    SaveStats(this);
}

bool CStats::KeepSuspendedGameIfUsable(uint32_t levelCount)
{
    CPlayerStatsForBoardSet* record = GetCurrentBoardSetStats();
    CSuspendedGameStats* suspended = record ? record->m_pSuspendedGame : nullptr;
    if (!suspended)
        return false;
    const CBoardLayout* board = suspended->m_pBoardLayout;
    const bool levelUsable = !board || suspended->m_LevelNumber < levelCount;
    // The time limit reads the count as signed: a larger one would be no lives at all, shown as a
    // negative number. No play earns that many; nor that many points, which the score shows
    // signed too.
    const bool livesUsable = suspended->m_ExtraLives <= uint32_t(INT32_MAX);
    const bool pointsUsable = suspended->m_PointsScored <= uint32_t(INT32_MAX)
                              && suspended->m_ScoreAtLevelStart <= uint32_t(INT32_MAX);
    // A limit that is no number never runs out, and its bar stays empty; one below zero has run out
    // before play.
    const bool timeUsable = !board || (std::isfinite(board->GetTimeToPlay()) && board->GetTimeToPlay() >= 0.0f
                                       && std::isfinite(board->GetExtraTimeToPlay())
                                       && board->GetExtraTimeToPlay() >= 0.0f
                                       && std::isfinite(board->GetTimeToPlay() * 60.0f + board->GetExtraTimeToPlay()));
    if (levelUsable && livesUsable && pointsUsable && timeUsable)
        return true;
    const CJString player = PrintableText(GetCurrentPlayer()->m_Name);
    CJString why;
    if (!levelUsable)
        why.Format("it names level %u of a set of %u levels", suspended->m_LevelNumber + 1u, levelCount);
    else if (!livesUsable)
        why.Format("it holds %u extra lives", suspended->m_ExtraLives);
    else if (!pointsUsable)
        why.Format("it holds %u points", suspended->m_PointsScored > uint32_t(INT32_MAX)
                                             ? suspended->m_PointsScored : suspended->m_ScoreAtLevelStart);
    else
        why.Format("its board's time limit of %g minutes and %g seconds is no time to play",
                   double(board->GetTimeToPlay()), double(board->GetExtraTimeToPlay()));
    fprintf(stderr, "The suspended game of \"%s\" in the level set \"%s\" is damaged: %s. It was dropped; the "
                    "player's other records are kept.\n",
            player.GetText(), PrintableText(record->m_BoardSetName).GetText(), why.GetText());
    ClearSuspendedGame();
    return false;
}

// ---- the game in progress -------------------------------------------------------------------

void CStats::ResetCurrentGame()
{
    m_CurrentGame.ResetToDefaults();
}

bool CStats::AccumulateCurrentGame()
{
    CPlayerStatsForBoardSet* record = GetCurrentPlayer()->GetBoardSetStats(-1);
    m_CurrentGame.m_GamesFinished = 1;
    record->m_CareerTotals.AddToTotals(&m_CurrentGame);
    record->m_CareerBest.MergeBest(&m_CurrentGame);
    m_AllPlayersTotals.AddToTotals(&m_CurrentGame);
    m_AllPlayersBest.MergeBest(&m_CurrentGame);
    return SaveStats(this);
}

CGameStats* CStats::ArchiveCurrentGame()
{
    CGameStats* copy = static_cast<CGameStats*>(m_CurrentGame.Clone(__FILE__, __LINE__));
    GetCurrentPlayer()->GetBoardSetStats(-1)->m_AllGamesPlayed.Add(copy);
    return copy;
}

uint32_t CStats::CountGamesScoringAbove(uint32_t points)
{
    if (m_Players.GetCount() == 0)
        return 0;
    int32_t boardSet = GetSelectedBoardSet();
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_Players.GetCount(); ++i)
        count += m_Players[i]->GetBoardSetStats(boardSet)->CountGamesScoringAbove(points);
    return count;
}

bool CStats::RecordWinTotals()
{
    CPlayerStatsForBoardSet* record = GetCurrentPlayer()->GetBoardSetStats(-1);
    if (!record->m_pWinTotals)
        record->m_pWinTotals = static_cast<CGameStats*>(record->m_CareerTotals.Clone(__FILE__, __LINE__));
    return SaveStats(this);
}

CGameStats* CStats::GetWinTotals(int32_t boardSet)
{
    return GetCurrentPlayer()->GetBoardSetStats(boardSet)->m_pWinTotals;
}

// ---- the one object and its file ----------------------------------------------------------------

CStats& GetStats()
{
    if (!g_pStats) {
        g_pStats = new (__FILE__, __LINE__) CStats;
        g_pStats->Load();
        static const bool s_ExitHandlerRegistered = (atexit(DestroyStatsAtExit), true);
        (void)s_ExitHandlerRegistered;
    }
    return *g_pStats;
}

bool SaveStats(CStats* stats)
{
    if (IsReadOnly(kStatsFileName))
        ClearReadOnly(kStatsFileName);
    if (SaveObjectToFile(stats, kStatsFileName, kStatsSaveFlags))
        return true;
    fprintf(stderr, "The player statistics could not be saved to \"%s\"; the file keeps what it held before.\n",
            kStatsFileName);
    g_SaveFailed = true;
    return false;
}

void DestroyStatsAtExit()
{
    if (!g_pStats)
        return;
    SaveStats(g_pStats);
    DiscardStats();
}

void DiscardStats()
{
    delete g_pStats;
    g_pStats = nullptr;
    g_DamagedNoticePending = false;
    g_SaveFailed = false;
    g_SaveFailureTold = false;
}

bool TakeStatsDamagedNotice(CJString* setAsideName)
{
    const bool pending = g_DamagedNoticePending;
    g_DamagedNoticePending = false;
    if (setAsideName)
        *setAsideName = g_DamagedSetAsideName;
    // A file that could not be moved stands in the folder that refused the move, and every save
    // fails there: the one box about it says so, and a failed save is not told a second time.
    if (pending && g_DamagedSetAsideName.IsEmpty())
        g_SaveFailureTold = true;
    return pending;
}

bool TakeStatsSaveFailedNotice()
{
    if (!g_SaveFailed || g_SaveFailureTold)
        return false;
    g_SaveFailureTold = true;
    return true;
}
