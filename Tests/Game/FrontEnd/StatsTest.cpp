// The player statistics: the profile list, records per level set, level records over all
// players, the suspended game, and exactly which operations save.
#include "StatsTestSupport.h"

#include "BoardLayout.h"
#include "Tile.h"
#include "Game/Board/BoardTestSupport.h"

#include "ClassInfoList.h"
#include "EventPump.h"
#include "LocalizedString.h"
#include "Property.h"
#include "SuspendedGameStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace StatsTestSupport;

namespace {

// ---- the classes ----------------------------------------------------------------------------

struct CClassTable {
    // The name the class is registered under. It is looked up in the class list by this text and
    // also labels the trace of a failing row.
    const char*              m_Class;
    std::vector<std::string> m_Properties;     // after CObject's "Dynamic Properties", in order
};

// For each class, three things are compared with the registered record: it can be instantiated,
// its version is the one computed from base 1.0, and its property names match in order. The names
// are compared as a whole vector, so a renamed, added, missing or moved property fails the row.
TEST(StatsClasses, RegisteredConcreteAtVersionOneWithTheirPropertiesInOrder)
{
    const std::vector<std::string> game = { "Starting Board Number", "Ending Board Number", "Points Scored",
                                            "Seconds Played", "Extra Lives", "Games Finished",
                                            "Times Meter Maxed", "Matches when Maxed" };
    // The suspended game starts from a copy of the eight game names and appends its own three, so
    // the expected order is the plain game's properties first and eleven names in all.
    std::vector<std::string> suspended = game;
    for (const char* name : { "Board Layout", "Score at level start", "Level number" })
        suspended.push_back(name);
    const CClassTable tables[] = {
        { "CGameStats", game },
        { "CLevelStats", { "BestScored", "Fastest Time", "Times Failed" } },
        { "CSuspendedGameStats", suspended },
        { "CPlayerStatsForBoardSet", { "Board Set Name", "Last Selected Starting Board", "Suspended Game",
                                       "Career Totals", "Career Best", "Win Totals", "All Games Played",
                                       "Level Stats", "Level To Play Next", "Highest Board Completed" } },
        { "CPlayerStats", { "Name", "Stats For Board Sets", "Selected BoardSet" } },
        { "CStats", { "Players", "Current Player", "All Players Totals", "All Players Best", "Current Game" } },
    };
    for (const CClassTable& table : tables) {
        SCOPED_TRACE(table.m_Class);
        CClassInfo* record = GetClassInfoList().Find(table.m_Class);
        // A missing record ends the whole test here, because the lines below dereference it. The
        // remaining tables are then not looked at.
        ASSERT_NE(nullptr, record);
        EXPECT_FALSE(record->IsAbstract());
        // The version depends on the class's own property count, which is the total less the
        // inherited ones, and on the parent record. Adding a property therefore changes the
        // expected version without an edit here, while the name table above does need one.
        EXPECT_EQ(CClassInfo::SComputeVersion(1.0f, record->GetCount() - record->GetInheritedCount(),
                                              record->GetParent()),
                  record->GetVersion());
        std::vector<std::string> names;
        // Index 0 is CObject's "Dynamic Properties", so collecting starts at 1. For CLevelStats,
        // with three names in its table, the record must count four properties.
        for (uint32_t i = 1; i < record->GetCount(); ++i)
            names.push_back(record->GetProperty(i)->GetName());
        EXPECT_EQ(table.m_Properties, names);
    }
}

TEST(StatsClasses, DefaultsOfANewGameAndTheDifficultyTexts)
{
    CGameStats game;
    EXPECT_EQ(3u, game.m_ExtraLives);
    EXPECT_EQ(0u, game.m_PointsScored);
    EXPECT_EQ(0.0f, game.m_SecondsPlayed);
    CPlayerStats player;
    EXPECT_EQ(0, player.m_SelectedBoardSet);

    // Each text found in the registered list is struck off, and the test passes when nothing is
    // left. Erasing at i moves the next name into that slot and the loop then steps past it. This
    // loses nothing, because the wanted names differ and one text can match at most one of them.
    std::vector<std::string> wanted = { "Easy", "Normal", "Hard", "Insane" };
    for (CLocalizedString* text = CLocalizedString::SGetFirstRegistered(); text; text = text->GetNextRegistered())
        for (size_t i = 0; i < wanted.size(); ++i)
            if (wanted[i] == text->GetEnglish())
                wanted.erase(wanted.begin() + long(i));
    EXPECT_TRUE(wanted.empty());
}

// ---- profiles -------------------------------------------------------------------------------

TEST(StatsPlayers, FirstRunWithoutAFileHasNoPlayers)
{
    // The capture has to begin before GetStats(), since that call is the one that looks for the
    // file. A missing file is a normal first run and must print nothing.
    testing::internal::CaptureStderr();
    CStats& stats = GetStats();
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0u, stats.GetPlayerCount());
    EXPECT_EQ(nullptr, stats.GetCurrentPlayer());
    EXPECT_EQ(nullptr, stats.GetCurrentBoardSetStats());
    // Asking for the statistics and finding none must not create a file.
    EXPECT_FALSE(Exists("Stats.dat"));
}

// The rule "in front of the last profile" holds; it gives Ben, Cid, Ann (not the Ann, Cid, Ben
// an older description of the rule shows).
TEST(StatsPlayers, AddingInsertsInFrontOfTheLastAndSaves)
{
    // A new profile goes to index count - 1, or to 0 in an empty list, and becomes the current
    // one. Ben enters [Ann] at 0, giving Ben, Ann; Cid enters that list at 1, giving Ben, Cid,
    // Ann.
    CStats& stats = GetStats();
    stats.AddPlayer(NewPlayer("Ann"));
    EXPECT_EQ(0u, stats.GetCurrentPlayerIndex());
    EXPECT_TRUE(Exists("Stats.dat"));
    stats.AddPlayer(NewPlayer("Ben"));
    EXPECT_EQ("Ben,Ann", PlayerNames(stats));
    EXPECT_EQ(0u, stats.GetCurrentPlayerIndex());
    stats.AddPlayer(NewPlayer("Cid"));
    EXPECT_EQ("Ben,Cid,Ann", PlayerNames(stats));
    EXPECT_EQ(1u, stats.GetCurrentPlayerIndex());
    EXPECT_STREQ("Cid", stats.GetCurrentPlayer()->m_Name.GetText());

    // Dropping the object in memory makes the next GetStats() read the file again. Index 1 coming
    // back shows that the last save was made after Cid had become current, not between the
    // insertion and the selection.
    DiscardStats();
    EXPECT_EQ("Ben,Cid,Ann", PlayerNames(GetStats()));
    EXPECT_EQ(1u, GetStats().GetCurrentPlayerIndex());
}

TEST(StatsPlayers, RemovingKeepsTheCurrentProfileWhereItCan)
{
    // Each row holds the current index, the index removed, the index expected afterwards and the
    // names left over from A, B, C, D.
    struct { uint32_t m_Current; uint32_t m_Removed; uint32_t m_CurrentAfter; const char* m_Left; } cases[] = {
        { 2, 2, 0, "A,B,D" },      // the current one goes: the first becomes current
        { 2, 0, 1, "B,C,D" },      // one before it: the same profile (C) stays current
        { 1, 3, 1, "A,B,C" },      // one after it: nothing moves
    };
    for (const auto& c : cases) {
        DiscardStats();
        CStats& stats = GetStats();
        // The profiles are appended directly instead of through AddPlayer, which would order them
        // B, C, D, A and also write a file that the next case would load.
        for (const char* name : { "A", "B", "C", "D" })
            stats.m_Players.Add(NewPlayer(name));
        stats.SetCurrentPlayer(c.m_Current);
        stats.RemovePlayer(c.m_Removed);
        EXPECT_EQ(c.m_Left, PlayerNames(stats));
        EXPECT_EQ(c.m_CurrentAfter, stats.GetCurrentPlayerIndex());
    }
}

TEST(StatsPlayers, NamesAreUsedIgnoringCase)
{
    // The comparison covers the whole name: "Marin" is only the beginning of "Marina" and does not
    // count as used, and neither does an empty name.
    CStats& stats = GetStats();
    stats.m_Players.Add(NewPlayer("Marina"));
    EXPECT_TRUE(stats.IsPlayerNameUsed(CJString("mARINA")));
    EXPECT_FALSE(stats.IsPlayerNameUsed(CJString("Marin")));
    EXPECT_FALSE(stats.IsPlayerNameUsed(CJString("")));
}

// ---- records per level set ------------------------------------------------------------------

TEST(StatsBoardSets, RecordsAreFoundByFileNameIgnoringCaseAndMadeWhenMissing)
{
    // The two added sets get indices 1 and 2, after the "Standard" set at 0. One name uses a
    // forward slash and the other a backslash, since a record is keyed by the part after the last
    // separator, whichever kind it is.
    AddBoardSetName("Levels/Deep Reef");
    AddBoardSetName("Kelp\\Forest");
    CStats& stats = GetStats();
    stats.m_Players.Add(NewPlayer("Ann"));
    CPlayerStats* ann = stats.GetPlayer(0);
    // This record stands for one stored earlier under different capitals. The 4 in it is a marker
    // that tells it from a freshly made record, which has 0.
    CPlayerStatsForBoardSet* old = new (__FILE__, __LINE__) CPlayerStatsForBoardSet;
    old->m_BoardSetName = "DEEP REEF";
    old->m_HighestBoardCompleted = 4;
    ann->m_StatsForBoardSets.Add(old);

    // Set 1 is "Deep Reef" and must lead to the existing "DEEP REEF" record itself. If the case
    // mattered, a second, empty record would be made and the player's progress would seem lost.
    EXPECT_EQ(old, ann->GetBoardSetStats(1));
    CPlayerStatsForBoardSet* kelp = ann->GetBoardSetStats(2);
    EXPECT_STREQ("Forest", kelp->m_BoardSetName.GetText());
    EXPECT_EQ(0u, kelp->m_HighestBoardCompleted);
    ASSERT_EQ(2u, ann->m_StatsForBoardSets.GetCount());
    EXPECT_EQ(kelp, ann->m_StatsForBoardSets[1]);
    // Asking again returns the record made the first time, so repeated lookups do not pile up
    // duplicates.
    EXPECT_EQ(kelp, ann->GetBoardSetStats(2));
    // Making a record on lookup changes memory only; it reaches the disk with a later save.
    EXPECT_FALSE(Exists("Stats.dat"));
}

TEST(StatsBoardSets, MinusOneIsTheSetOfTheCurrentPlayer)
{
    AddBoardSetName("Deep Reef");
    CStats& stats = GetStats();
    stats.m_Players.Add(NewPlayer("Ann"));
    stats.m_Players.Add(NewPlayer("Ben"));
    stats.GetPlayer(0)->m_SelectedBoardSet = 1;
    stats.SetCurrentPlayer(0);
    EXPECT_EQ(1, stats.GetSelectedBoardSet());
    // Ben himself selects "Standard", but -1 follows Ann, the current player.
    EXPECT_STREQ("Deep Reef", stats.GetPlayer(1)->GetBoardSetStats(-1)->m_BoardSetName.GetText());
    // This changes the selection of Ann, the current player, from 1 back to 0, and the current
    // record follows at once.
    stats.SetSelectedBoardSet(0);
    EXPECT_STREQ("Standard", stats.GetCurrentBoardSetStats()->m_BoardSetName.GetText());
}

TEST(StatsBoardSets, LevelRecordsGrowOnDemandAndCompletionOnlyRises)
{
    CStats& stats = GetStats();
    stats.AddPlayer(NewPlayer("Ann"));
    CPlayerStatsForBoardSet* record = stats.GetCurrentBoardSetStats();
    // Levels count from 0, so asking for level 5 extends the list to six entries, 0 to 5, with a
    // zero score in the new one.
    CLevelStats* five = record->GetLevelStats(5);
    EXPECT_EQ(6u, record->m_LevelStats.GetCount());
    EXPECT_EQ(five, record->m_LevelStats[5]);
    EXPECT_EQ(0u, five->m_BestScored);

    EXPECT_FALSE(record->IsLevelCompleted(0));
    // The highest level is kept as a count, index + 1: completing level 7 stores 8. Completing
    // level 2 afterwards leaves the 8 alone but sets the level to play next to 3, so that value
    // follows the latest completion, even downwards. A level is completed when its index is below
    // the count, hence 7 is and 8 is not.
    record->RecordLevelCompleted(7);
    record->RecordLevelCompleted(2);
    EXPECT_EQ(8u, record->m_HighestBoardCompleted);
    EXPECT_EQ(3u, record->m_LevelToPlayNext);
    EXPECT_TRUE(record->IsLevelCompleted(7));
    EXPECT_FALSE(record->IsLevelCompleted(8));
    // A large index is stored without a limit at the number of level records: 999 gives 1000.
    record->RecordLevelCompleted(999);
    EXPECT_TRUE(record->IsLevelCompleted(998));

    DiscardStats();
    CPlayerStatsForBoardSet* loaded = GetStats().GetCurrentBoardSetStats();
    EXPECT_EQ(1000u, loaded->m_HighestBoardCompleted);
    // Still six entries after level 999 was completed: recording a completion does not extend the
    // list, only GetLevelStats does. The entry for level 5 is in the file because the completions
    // saved after it was made.
    EXPECT_EQ(6u, loaded->m_LevelStats.GetCount());
}

// ---- level records over all players ---------------------------------------------------------

struct CLevelRecord {
    const char* m_Name;
    // This is a count, so a player needs at least 3 here for the records of level 2 to qualify.
    uint32_t    m_Completed;        // "Highest Board Completed"
    uint32_t    m_Score;            // "BestScored" of level 2
    float       m_Time;             // "Fastest Time" of level 2
};

struct CBestCase {
    const char*               m_Case;
    std::vector<CLevelRecord> m_Players;
    uint32_t                  m_Score;
    // The text "unchanged" in a holder field means the query must leave the caller's string as it
    // was.
    const char*               m_ScoreHolder;
    // The times used in the cases, such as 35.5, are exact in both float and double, so the test
    // can compare them for equality.
    double                    m_Time;
    const char*               m_TimeHolder;
};

class StatsBestOfLevel : public testing::TestWithParam<CBestCase> {};

// The players are appended directly, so the order in the case is the order of the walk. That order
// matters, because on equal values the earlier player keeps the record.
TEST_P(StatsBestOfLevel, WalksThePlayersInOrder)
{
    const CBestCase& c = GetParam();
    CStats& stats = GetStats();
    for (const CLevelRecord& r : c.m_Players) {
        CPlayerStats* player = NewPlayer(r.m_Name);
        stats.m_Players.Add(player);
        // New profiles select set 0, so the records are placed in that set, where the queries have
        // to find them.
        CPlayerStatsForBoardSet* record = player->GetBoardSetStats(0);
        record->m_HighestBoardCompleted = r.m_Completed;
        record->GetLevelStats(2)->m_BestScored = r.m_Score;
        record->GetLevelStats(2)->m_FastestTime = r.m_Time;
    }
    // Score and time each get their own holder string, preset to a marker, because the two records
    // may belong to different players or to nobody.
    CJString scoreHolder("unchanged");
    CJString timeHolder("unchanged");
    EXPECT_EQ(c.m_Score, stats.GetBestScoreForLevel(2, &scoreHolder));
    EXPECT_STREQ(c.m_ScoreHolder, scoreHolder.GetText());
    EXPECT_EQ(c.m_Time, stats.GetBestTimeForLevel(2, &timeHolder));
    EXPECT_STREQ(c.m_TimeHolder, timeHolder.GetText());
    // The holder is optional: with a null pointer the same score comes back.
    EXPECT_EQ(c.m_Score, stats.GetBestScoreForLevel(2, nullptr));
}

// In "NotCompleted", Ann's count of 2 covers levels 0 and 1 only, so her 900 points for level 2
// are ignored. In "ZeroTimeIsNoTime", Ben's 700 beats Ann's 0 and Cid's 600, while the times of 0
// are passed over and Cid's 50 seconds win. If 0 counted as a time, an unset record would beat
// every real one.
INSTANTIATE_TEST_SUITE_P(Cases, StatsBestOfLevel, testing::Values(
    CBestCase{ "Nobody", {}, 0, "unchanged", 0.0, "unchanged" },
    CBestCase{ "NotCompleted", { { "Ann", 2, 900, 30.0f } }, 0, "unchanged", 0.0, "unchanged" },
    CBestCase{ "HigherScoreLowerTime", { { "Ann", 3, 500, 40.0f }, { "Ben", 9, 800, 35.5f } },
               800, "Ben", 35.5, "Ben" },
    CBestCase{ "TiesKeepTheEarlier", { { "Ann", 3, 800, 35.5f }, { "Ben", 3, 800, 35.5f } },
               800, "Ann", 35.5, "Ann" },
    CBestCase{ "ZeroTimeIsNoTime", { { "Ann", 3, 0, 0.0f }, { "Ben", 3, 700, 0.0f }, { "Cid", 3, 600, 50.0f } },
               700, "Ben", 50.0, "Cid" },
    // While the best is 0 a first qualifying player holds it even with 0 points.
    CBestCase{ "FirstZeroScoreHolds", { { "Ann", 3, 0, 0.0f } }, 0, "Ann", 0.0, "unchanged" }),
    [](const testing::TestParamInfo<CBestCase>& info) { return std::string(info.param.m_Case); });

// ---- the suspended game ---------------------------------------------------------------------

TEST(StatsSuspendedGame, SetRestoreAndClear)
{
    CStats& stats = GetStats();
    stats.AddPlayer(NewPlayer("Ann"));
    // The pointer is kept across the reset and restore below, so both must change this object in
    // place and not replace it.
    CGameStats* game = stats.GetCurrentGame();
    game->m_PointsScored = 4200;
    game->m_ExtraLives = 1;
    game->m_SecondsPlayed = 75.25f;
    EXPECT_EQ(nullptr, stats.GetSuspendedGame());

    // AddPlayer has already written the file. It is removed so that its return proves that
    // SetSuspendedGame itself saved.
    remove("Stats.dat");
    // The level number and the score at level start are passed in, while points, lives and seconds
    // are copied from the current game. 3900 against 4200 means that 300 points were earned within
    // the level.
    stats.SetSuspendedGame(6, 3900, nullptr);
    EXPECT_TRUE(Exists("Stats.dat"));
    CSuspendedGameStats* suspended = stats.GetSuspendedGame();
    ASSERT_NE(nullptr, suspended);
    EXPECT_EQ(4200u, suspended->m_PointsScored);
    EXPECT_EQ(75.25f, suspended->m_SecondsPlayed);
    EXPECT_EQ(6u, suspended->m_LevelNumber);
    EXPECT_EQ(3900u, suspended->m_ScoreAtLevelStart);
    EXPECT_EQ(nullptr, suspended->m_pBoardLayout);

    // The reset brings the lives back to 3 without touching the suspended copy, which is a
    // separate object. Otherwise the restore below could not bring 4200 points and 1 life back.
    stats.ResetCurrentGame();
    EXPECT_EQ(3u, game->m_ExtraLives);
    stats.RestoreCurrentGame(suspended);
    EXPECT_EQ(4200u, game->m_PointsScored);
    EXPECT_EQ(1u, game->m_ExtraLives);
    // Restoring does not use up the suspended game. It stays until it is cleared.
    EXPECT_EQ(suspended, stats.GetSuspendedGame());

    DiscardStats();
    ASSERT_NE(nullptr, GetStats().GetSuspendedGame());
    EXPECT_EQ(3900u, GetStats().GetSuspendedGame()->m_ScoreAtLevelStart);

    remove("Stats.dat");
    GetStats().ClearSuspendedGame();
    EXPECT_EQ(nullptr, GetStats().GetSuspendedGame());
    EXPECT_TRUE(Exists("Stats.dat"));
    remove("Stats.dat");
    // Nothing is suspended any more, yet clearing still saves: the save does not depend on there
    // being something to remove.
    GetStats().ClearSuspendedGame();
    EXPECT_TRUE(Exists("Stats.dat"));
}

// The board copy of a suspended game: owned by it, stored with it, and a board of a size no board
// may have makes the whole file damaged, not the program end.
class StatsSuspendedBoard : public testing::Test
{
protected:
    // The level-set file must be on disk before StartGameLists runs, because that call does the
    // enumerating.
    void SetUp() override
    {
        BoardTestSupport::WriteStandardHudData();
        // The level-set list is enumerated afresh: the set every profile starts on.
        BoardTestSupport::WriteTextFile("Resources/Standard.QZT", "CBoardSetAllSeparateFiles\r\n{\r\n}\r\n");
        BoardTestSupport::StartGameLists();
    }
};

TEST_F(StatsSuspendedBoard, TheBoardCopyIsOwnedStoredAndReadBack)
{
    CStats& stats = GetStats();
    stats.AddPlayer(NewPlayer("Ann"));
    CBoardLayout* board = new (__FILE__, __LINE__) CBoardLayout;
    // The size is columns, then rows. Tile (2, 1) is therefore the last one of a 3 by 2 board, and
    // reading it back later checks that the tiles return in their places.
    board->SetPropertyFromText("Size", CJString("3,2"), nullptr);
    board->GetTile(2, 1)->SetLocked(2);
    board->SetSecondsPlayed(42.5f);
    // The suspended game takes over the board, so the test does not delete it. After DiscardStats
    // the old pointer must not be used, and the checks below go through the loaded board.
    stats.SetSuspendedGame(4, 10, board);
    EXPECT_EQ(board, stats.GetSuspendedGame()->m_pBoardLayout);

    DiscardStats();
    CSuspendedGameStats* suspended = GetStats().GetSuspendedGame();
    ASSERT_NE(nullptr, suspended);
    CBoardLayout* loaded = suspended->m_pBoardLayout;
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(3, loaded->GetColumns());
    EXPECT_EQ(2, loaded->GetRows());
    EXPECT_EQ(2u, loaded->GetTile(2, 1)->GetLocked());
    EXPECT_EQ(42.5f, loaded->GetSecondsPlayed());
    // Clearing must also work for a suspended game that holds a board.
    GetStats().ClearSuspendedGame();
    EXPECT_EQ(nullptr, GetStats().GetSuspendedGame());
}

TEST_F(StatsSuspendedBoard, ABoardOfAnImpossibleSizeIsDamage)
{
    // The only bad value is the size 90,3, nested deep inside an otherwise valid profile. The text
    // ends at each closing brace as it should, so the size alone decides the outcome.
    std::string text = "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tPlayer=CPlayerStats\r\n\t\t{\r\n"
                       "\t\t\tName=Ann\r\n\t\t\tStats For Board Sets=Array\r\n\t\t\t{\r\n"
                       "\t\t\t\tBoard Set=CPlayerStatsForBoardSet\r\n\t\t\t\t{\r\n"
                       "\t\t\t\t\tBoard Set Name=Standard\r\n"
                       "\t\t\t\t\tSuspended Game=CSuspendedGameStats\r\n\t\t\t\t\t{\r\n"
                       "\t\t\t\t\t\tBoard Layout=CBoardLayout\r\n\t\t\t\t\t\t{\r\n"
                       "\t\t\t\t\t\t\tSize=90,3\r\n\t\t\t\t\t\t}\r\n\t\t\t\t\t}\r\n"
                       "\t\t\t\t}\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n}\r\n";
    // The file is written as plain text, whereas a saved one goes through UnpackedText before its
    // text can be searched. The message quoting 90,3 shows that the loader reads the plain form
    // too.
    WriteBytes("Stats.dat", text);
    testing::internal::CaptureStderr();
    CStats& stats = GetStats();
    std::string message = testing::internal::GetCapturedStderr();
    // The damage is not confined to the suspended game: Ann's profile is not loaded either. The
    // file's bytes are kept unchanged under the ".damaged" name, so her data is not lost.
    EXPECT_EQ(0u, stats.GetPlayerCount());
    EXPECT_EQ(text, ReadBytes("Stats.dat.damaged"));
    EXPECT_NE(std::string::npos, message.find("90,3")) << message;
    EXPECT_NE(std::string::npos, message.find("\"Stats.dat\"")) << message;
}

// ---- which operations save ------------------------------------------------------------------

struct CSaveCase {
    // Also used as the name of the generated test, so it must be unique and made of letters and
    // digits.
    const char* m_Operation;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work on
    // the statistics passed in.
    void      (*m_Run)(CStats& stats);
    bool        m_Saves;
};

class StatsSaves : public testing::TestWithParam<CSaveCase> {};

// Two players and a second level set are prepared so that the indices used in the table, such as
// player 1 and set 1, exist. The list is Ben, Ann with Ben current.
TEST_P(StatsSaves, OnlyTheOperationsThatMustSurviveACrashSave)
{
    AddBoardSetName("Deep Reef");
    CStats& stats = GetStats();
    stats.AddPlayer(NewPlayer("Ann"));
    stats.AddPlayer(NewPlayer("Ben"));
    // The two AddPlayer calls have saved. With the file gone, its presence after the operation is
    // the answer to whether that operation saved.
    remove("Stats.dat");
    GetParam().m_Run(stats);
    EXPECT_EQ(GetParam().m_Saves, Exists("Stats.dat"));
}

// The rows marked false change memory only, or change nothing. What they change, such as a new
// name or selection, is written by the next operation that saves or by the quit hook. A new
// operation belongs in this table with the behaviour it is meant to have.
INSTANTIATE_TEST_SUITE_P(Operations, StatsSaves, testing::Values(
    CSaveCase{ "AddPlayer", [](CStats& s) { s.AddPlayer(NewPlayer("Cid")); }, true },
    CSaveCase{ "RecordLevelCompleted", [](CStats& s) { s.GetCurrentBoardSetStats()->RecordLevelCompleted(1); }, true },
    CSaveCase{ "SetSuspendedGame", [](CStats& s) { s.SetSuspendedGame(1, 0, nullptr); }, true },
    CSaveCase{ "ClearSuspendedGame", [](CStats& s) { s.ClearSuspendedGame(); }, true },
    CSaveCase{ "AccumulateCurrentGame", [](CStats& s) { s.AccumulateCurrentGame(); }, true },
    CSaveCase{ "RecordWinTotals", [](CStats& s) { s.RecordWinTotals(); }, true },
    CSaveCase{ "SetCurrentPlayer", [](CStats& s) { s.SetCurrentPlayer(1); }, false },
    CSaveCase{ "SetSelectedBoardSet", [](CStats& s) { s.SetSelectedBoardSet(1); }, false },
    CSaveCase{ "RemovePlayer", [](CStats& s) { s.RemovePlayer(0); }, false },
    CSaveCase{ "Rename", [](CStats& s) { s.GetPlayer(0)->m_Name = "Bob"; }, false },
    CSaveCase{ "SetLevelToPlayNext", [](CStats& s) { s.GetCurrentBoardSetStats()->SetLevelToPlayNext(4); }, false },
    CSaveCase{ "GetBoardSetStats", [](CStats& s) { s.GetPlayer(0)->GetBoardSetStats(1); }, false },
    CSaveCase{ "GetLevelStats", [](CStats& s) { s.GetCurrentBoardSetStats()->GetLevelStats(9); }, false },
    CSaveCase{ "ArchiveCurrentGame", [](CStats& s) { s.ArchiveCurrentGame(); }, false },
    CSaveCase{ "ResetCurrentGame", [](CStats& s) { s.ResetCurrentGame(); }, false },
    CSaveCase{ "BestScoreWalk", [](CStats& s) { s.GetBestScoreForLevel(0, nullptr); }, false }),
    [](const testing::TestParamInfo<CSaveCase>& info) { return std::string(info.param.m_Operation); });

// The player is appended directly, which does not save, so Ann can be in the reloaded list only if
// the hook wrote her. The hook has to run before DiscardStats, while the object still holds her.
TEST(StatsSaves, TheQuitHookSavesWhatMemoryHolds)
{
    QuitHook save = GetQuitHook(kQuitHookSaveStats);
    ASSERT_NE(nullptr, save);
    GetStats().m_Players.Add(NewPlayer("Ann"));
    save();
    DiscardStats();
    EXPECT_EQ("Ann", PlayerNames(GetStats()));
}

} // namespace

// ---- the level-set list ---------------------------------------------------------------------

// The profiles choose among the game's level sets: a new profile starts on "Standard", the
// selection is stored by name and found again when the list has changed, and it is what the
// current set follows (an index past the end gives set 0).
TEST(StatsLevelSets, TheSelectionNamesALevelSetAndDrivesTheCurrentSet)
{
    // The display name equals the file name, so the checks below can tell from GetDisplayName
    // which file a set came from.
    auto writeSet = [](const char* name) {
        BoardTestSupport::WriteTextFile(std::string("Resources/") + name + ".QZT",
                                        std::string("CBoardSetAllSeparateFiles\r\n{\r\nDisplay Name=") + name +
                                            "\r\n}\r\n");
    };
    BoardTestSupport::WriteStandardHudData();
    for (const char* name : { "Reef", "Standard", "Kelp" })
        writeSet(name);
    BoardTestSupport::StartGameLists();
    // The current set is found by asking this function for the selected index. Without a profile
    // there is no current set, even though three sets are in the list.
    SetSelectedBoardSetQuery(GetStatsSelectedBoardSet);     // as the statistics install it at start
    CBoardSetArray* sets = GetBoardSetArray();
    ASSERT_EQ(3u, sets->GetCount());
    EXPECT_EQ(nullptr, GetCurrentBoardSet()) << "no profile";

    CStats& stats = GetStats();
    stats.AddPlayer(NewPlayer("Ann"));
    ASSERT_NE(nullptr, GetCurrentBoardSet());
    EXPECT_STREQ("Standard", GetCurrentBoardSet()->GetDisplayName().GetText());
    EXPECT_TRUE(IsStandardBoardSet());
    // With three sets the valid indices are 0 to 2, so 7 falls back to the first set instead of
    // giving null.
    stats.SetSelectedBoardSet(7);
    EXPECT_EQ(sets->GetItem(0), GetCurrentBoardSet());

    stats.SetSelectedBoardSet(sets->FindIndex("Reef", -1));
    // Selecting a set does not save, so the save is made explicitly here. Without it the reload
    // below would not find "Reef" as the stored choice.
    SaveStats(&stats);
    EXPECT_NE(std::string::npos, UnpackedText(ReadBytes("Stats.dat")).find("Selected BoardSet=Reef"));

    // A set that sorts before it arrives: the stored name still finds "Reef".
    writeSet("Abyss");
    // The list is emptied and enumerated again to act as a later start with one more file; the
    // count must then be 4.
    sets->RemoveAll();
    BoardTestSupport::StartGameLists();
    ASSERT_EQ(4u, sets->GetCount());
    // The statistics are dropped only after the list has been rebuilt, so that the stored name is
    // looked up in the new list. An index stored instead would now point at the set before "Reef",
    // because "Abyss" has moved the later ones up by one.
    DiscardStats();
    ASSERT_NE(nullptr, GetCurrentBoardSet());
    EXPECT_STREQ("Reef", GetCurrentBoardSet()->GetDisplayName().GetText());
    // The selection held in memory is an index again, and it must be the one "Reef" has in the new
    // list.
    EXPECT_EQ(uint32_t(sets->FindIndex("Reef", -1)), uint32_t(GetStats().GetSelectedBoardSet()));
}
