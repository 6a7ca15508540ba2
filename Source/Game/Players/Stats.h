// Everything the game remembers about its players, in one object saved as "Stats.dat": the
// profiles, their progress per level set, level records, the game in progress, the suspended
// game and the archive of high-scoring games.
#pragma once

#include "ArrayPOD.h"
#include "GameStats.h"
#include "PlayerStats.h"

#include <stdint.h>

class CBoardLayout;
class CJString;
class CSuspendedGameStats;

// The file, relative to the working folder (the per-user folder once the game has started).
extern const char kStatsFileName[];
// The level set a new profile selects, and the one a vanished set falls back to.
extern const char kStandardBoardSetName[];

// The current player's selected level set (the level-set list's index), for GetCurrentBoardSet:
// false without players. Installed as the level sets' query before main runs.
bool                    GetStatsSelectedBoardSet(uint32_t* index);

class CStats : public CObject
{
    DECLARE_CLASS_INFO(CStats, CObject)
public:
                        CStats();
                        ~CStats() override                  { DestructOwnProperties(); }

    // Reads "Stats.dat" over this object (defaults first). A missing file leaves the defaults;
    // a damaged one (the reader refuses it, or it holds empty entries for players, level sets,
    // games or levels) is set aside under a free name, said so, and leaves the defaults too.
    // Then the current player is brought into range. True when the file was read.
    bool                Load();

    // ---- players ----------------------------------------------------------------------------
    uint32_t            GetPlayerCount() const              { return m_Players.GetCount(); }
    CPlayerStats*       GetPlayer(uint32_t index) const     { return m_Players[index]; }   // index < count
    CPlayerStats*       GetCurrentPlayer() const;           // null without players
    uint32_t            GetCurrentPlayerIndex() const       { return m_CurrentPlayer; }
    void                SetCurrentPlayer(uint32_t index)    { m_CurrentPlayer = index; }   // unchecked; no save
    // Takes the profile. It goes in front of the last profile (at count - 1), or first into an
    // empty list, becomes current, and the statistics are saved.
    void                AddPlayer(CPlayerStats* player);
    // Deletes the profile; the current index follows its profile, or becomes 0 when it was this
    // one. No save.
    void                RemovePlayer(uint32_t index);
    bool                IsPlayerNameUsed(const CJString& name) const;   // ignoring case

    // ---- the current player's level set (these need a current player) ---------------------------
    int32_t             GetSelectedBoardSet() const;
    void                SetSelectedBoardSet(int32_t boardSet);          // no save
    CPlayerStatsForBoardSet* GetCurrentBoardSetStats();     // null without players

    // ---- level sets deleted for good ---------------------------------------------------------------
    // Every player's record kept under that file-name part of a set (ignoring case) goes, with
    // its progress, level records, archived games, win totals and suspended game: the records
    // are found by that name, and a set made later under it must not take them for its own. The
    // number of records removed; no save.
    uint32_t            ForgetBoardSetRecords(const CJString& fileName);
    // Every player who selected the set selects "Standard" instead (when the list has it); no save.
    void                SelectStandardInsteadOf(int32_t boardSet);

    // ---- level records over all players, in the selected set --------------------------------------
    // The highest "BestScored" among the players who completed the level (0: none); the earlier
    // player keeps a tie. The holder's name goes to *holder when the pointer is given and a
    // player qualifies.
    uint32_t            GetBestScoreForLevel(uint32_t level, CJString* holder);
    // The lowest positive "Fastest Time" among those players (0.0: none); ties as above.
    double              GetBestTimeForLevel(uint32_t level, CJString* holder);

    // ---- the suspended game of the current player's selected set ---------------------------------
    CSuspendedGameStats* GetSuspendedGame();
    // Replaces it by the current game's figures with the level, the score at its start and the
    // board copy (taken; null: the level restarts from its beginning), then saves.
    void                SetSuspendedGame(uint32_t level, uint32_t scoreAtLevelStart, CBoardLayout* board);
    void                RestoreCurrentGame(const CGameStats* game);     // its figures into the current game
    void                ClearSuspendedGame();                           // then saves, also when there was none
    // A suspended game that carries its board copy goes on at its stored level; one whose level
    // is not among the set's levelCount levels, whose extra lives or points do not fit a signed
    // count, or whose board's time limit is not a number of minutes and seconds from zero up, is
    // damaged (a hand edit, a set since cut short):
    // it is deleted, the statistics saved and standard error told. The player keeps everything
    // else. True when a suspended game remains.
    bool                KeepSuspendedGameIfUsable(uint32_t levelCount);

    // ---- the game in progress -----------------------------------------------------------------
    void                ResetCurrentGame();
    CGameStats*         GetCurrentGame()                    { return &m_CurrentGame; }
    // Counts the finished game into the player's and all players' totals and bests, then saves.
    bool                AccumulateCurrentGame();
    // A copy of the current game appended to the player's archive of the set; no save.
    CGameStats*         ArchiveCurrentGame();
    // Archived games of all players in the selected set with strictly more points.
    uint32_t            CountGamesScoringAbove(uint32_t points);
    // Keeps a copy of the career totals the first time the set is won, then saves.
    bool                RecordWinTotals();
    CGameStats*         GetWinTotals(int32_t boardSet);     // -1: the selected set; null: never won

    CGameStats          m_AllPlayersTotals;     // sum of every player's finished games
    CGameStats          m_AllPlayersBest;       // per-field best of them
    CGameStats          m_CurrentGame;          // the game in progress
    CArrayPOD<CPlayerStats*> m_Players;         // owned; the profiles in list order
    uint32_t            m_CurrentPlayer;        // index into m_Players; 0 without players
};

// The one statistics object: made and loaded by the first call, saved and destroyed at exit.
CStats&                 GetStats();
// Writes the statistics to "Stats.dat" (write protection cleared first) through a temporary file
// that replaces the old one only when complete. A failure is said on standard error and leaves
// the old file and the memory as they were.
bool                    SaveStats(CStats* stats);
// The exit-time handler: saves and destroys the statistics.
void                    DestroyStatsAtExit();
// Deletes the statistics object without saving (and forgets an untold damaged file); the next
// GetStats loads afresh. For tests.
void                    DiscardStats();
// True once after a load set a damaged "Stats.dat" aside: the player is then told on screen.
// `setAsideName`, when given, receives the name the file was given (empty when it could not be
// moved; that notice then stands for the failed saves as well, which TakeStatsSaveFailedNotice
// no longer gives).
bool                    TakeStatsDamagedNotice(CJString* setAsideName = nullptr);
// True once a run, after a save of the statistics failed (a folder that cannot be written, a full
// disk): the player is then told on screen that progress is not being kept.
bool                    TakeStatsSaveFailedNotice();
