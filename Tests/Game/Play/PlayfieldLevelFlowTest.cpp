// The playfield's level flow: new games and levels, the board in play held as a copy or by
// reference and saved when given up, suspending (also through the quit path) and resuming,
// restarting a level, the end of a game with its high-score message, and what follows the
// end-of-level screens.
#include "PlayfieldTestSupport.h"

#include "EventPump.h"
#include "Game/Board/BoardTestSupport.h"
#include "PlayerStats.h"
#include "PropertyTypes.h"
#include "SpriteList.h"
#include "Sprite.h"
#include "SuspendedGameStats.h"
#include "Tile.h"

#include <SDL.h>
#include <cmath>
#include <limits>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace PlayfieldTestSupport;

TEST_F(PlayfieldTest, NewGameBeyondTheLastBoardStartsTheLastButRecordsTheNumberGiven)
{
    Game()->m_PointsScored = 50;
    Game()->m_ExtraLives = 1;
    CuePlays().clear();
    m_Playfield->NewGame(7);
    EXPECT_EQ(2u, m_Playfield->GetLevel());
    ASSERT_NE(nullptr, m_Playfield->GetBoard());
    EXPECT_STREQ("Three", m_Playfield->GetBoard()->GetComment().GetText());
    EXPECT_EQ(7u, Game()->m_StartingBoardNumber);
    EXPECT_EQ(0u, Game()->m_PointsScored);
    EXPECT_EQ(3u, Game()->m_ExtraLives);
    EXPECT_EQ(0u, m_Playfield->GetScoreAtLevelStart());
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    EXPECT_EQ(1, CountPlays("FadeIn"));
    EXPECT_NE(0u, m_Playfield->GetBoard()->GetCRCWhenPlayStarted()) << "play began on the board";
}

// Nothing starts without a board to start: the state and the board stay, and a message says why.
TEST_F(PlayfieldTest, StartLevelNumberWithoutBoardsOrWithoutASetStartsNothing)
{
    struct SCase
    {
        const char* m_Name;
        void        (*m_Prepare)();
        const char* m_Message;
    };
    const SCase cases[] = {
        { "a set without boards",
          [] {
              CBoardSet* set = GetCurrentBoardSet();
              while (set->GetBoardCount() != 0)
                  set->RemoveBoard(0);
          },
          "the level set \"Standard\" has no levels" },
        { "no current set", [] { SetSelectedBoardSetQuery(nullptr); }, "there is no current level set" },
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Name);
        m_Playfield->SetState(kPlayfieldBetweenLevels);
        test.m_Prepare();
        testing::internal::CaptureStderr();
        m_Playfield->StartLevelNumber(0);
        m_Playfield->NewGame(1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find(test.m_Message)) << said;
        EXPECT_EQ(uint32_t(kPlayfieldBetweenLevels), m_Playfield->GetState());
        EXPECT_EQ(nullptr, m_Playfield->GetBoard());
    }
}

// A private copy starts with fresh run-time tile state and leaves the set's board alone; the
// set's own board is edited in place and saved to its owner when given up.
TEST_F(PlayfieldTest, LoadBoardPlaysACloneOrTheSetsOwnBoard)
{
    CBoardLayout* stored = SetBoard(0);
    CTile* storedTile = stored->GetTile(1, 1);
    storedTile->SetPlayable(true);
    storedTile->m_RestingAge = 77;
    storedTile->m_FadeAlpha = 0.25f;
    storedTile->m_DrawOffsetX = 9.0f;

    m_Playfield->LoadBoard(1);
    CBoardLayout* copy = m_Playfield->GetBoard();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(stored, copy);
    EXPECT_TRUE(m_Playfield->IsBoardCopy());
    EXPECT_EQ(nullptr, m_Playfield->GetBoardOwner());
    EXPECT_TRUE(copy->IsEqual(stored));
    CTile* copyTile = copy->GetTile(1, 1);
    EXPECT_NE(storedTile, copyTile);
    EXPECT_TRUE(copyTile->IsPlayable());
    EXPECT_EQ(0u, copyTile->m_RestingAge);
    EXPECT_EQ(0.0f, copyTile->m_DrawOffsetX);
    EXPECT_NE(0.25f, copyTile->m_FadeAlpha);
    copyTile->SetCompleted(true);
    EXPECT_FALSE(storedTile->HasBeenCompleted());

    m_Playfield->LoadBoard(0);
    EXPECT_EQ(stored, m_Playfield->GetBoard());
    EXPECT_FALSE(m_Playfield->IsBoardCopy());
    EXPECT_EQ(GetCurrentBoardSet()->GetBoardOwner(0), m_Playfield->GetBoardOwner());
    stored->SetPropertyFromText("Comment", CJString("edited in play"), nullptr);
    m_Playfield->ReleaseBoard();
    EXPECT_EQ(nullptr, m_Playfield->GetBoard());
    EXPECT_EQ(nullptr, m_Playfield->GetBoardOwner());
    EXPECT_NE(std::string::npos,
              BoardTestSupport::ReadTextFile("Resources/Boards/One.BoardLayout.txt").find("Comment=edited in play"));
    EXPECT_EQ(stored, SetBoard(0)) << "the set keeps its board";
}

// A save that cannot be written is said, naming the file, and the board keeps its edits.
TEST_F(PlayfieldTest, AFailedSaveIsSaidAndTheBoardKeepsItsChanges)
{
    CBoardLayout* stored = SetBoard(0);
    m_Playfield->LoadBoard(0);
    stored->SetPropertyFromText("Comment", CJString("lost?"), nullptr);
    ASSERT_EQ(0, unlink("Resources/Boards/One.BoardLayout.txt"));
    ASSERT_EQ(0, mkdir("Resources/Boards/One.BoardLayout.txt", 0700)) << "no file can be written there";
    testing::internal::CaptureStderr();
    m_Playfield->ReleaseBoard();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("One.BoardLayout.txt")) << said;
    EXPECT_STREQ("lost?", SetBoard(0)->GetComment().GetText());

    // The completion mark, likewise.
    MakePlayable(0, true);
    StartPlaying(0);
    testing::internal::CaptureStderr();
    m_Playfield->Update();
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("One.BoardLayout.txt")) << said;
    EXPECT_TRUE(m_Playfield->GetBoard()->IsCompleted());
    EXPECT_TRUE(SetBoard(0)->IsCompleted()) << "marked in memory all the same";
    EXPECT_TRUE(m_Playfield->GetBoard()->RecordCompletion()) << "marked already: nothing to save";
}

// The tile generator is seeded from the millisecond clock at every level start.
TEST_F(PlayfieldTest, TheTileGeneratorIsReseededFromTheClockAtEveryLevelStart)
{
    auto draws = [&] {
        std::vector<uint32_t> values;
        for (int i = 0; i < 5; ++i)
            values.push_back(m_Playfield->GetTileGenerator().NextBelow(1000000));
        return values;
    };
    m_Playfield->NewGame(0);
    const std::vector<uint32_t> first = draws();
    m_Playfield->StartLevelNumber(1);
    EXPECT_EQ(first, draws()) << "the same clock, the same tiles";
    ClockMicroseconds() += 1000;
    m_Playfield->StartLevelNumber(1);
    EXPECT_NE(first, draws());
}

// Before a minute of play a restart gives the attempt's points back; from then on it costs a
// life, and without one the count stays at none.
TEST_F(PlayfieldTest, RestartLevelTakesPointsOrALife)
{
    struct SCase
    {
        float    m_Seconds;
        uint32_t m_Lives;
        uint32_t m_PointsAfter;
        uint32_t m_LivesAfter;
    };
    const SCase cases[] = {
        { 59.9f, 3, 1000, 3 },
        { 60.0f, 3, 1500, 2 },
        { 600.0f, 1, 1500, 0 },
        { 60.0f, 0, 1500, 0 },
        { 0.0f, 0, 1000, 0 },
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Seconds);
        m_Playfield->NewGame(0);
        Game()->m_PointsScored = 1000;
        m_Playfield->StartLevelNumber(1);
        Game()->m_PointsScored = 1500;
        Game()->m_ExtraLives = test.m_Lives;
        m_Playfield->GetBoard()->SetSecondsPlayed(test.m_Seconds);
        m_Playfield->GetBoard()->GetTile(0, 0)->SetCompleted(true);
        m_Playfield->RestartLevel();
        EXPECT_EQ(test.m_PointsAfter, Game()->m_PointsScored);
        EXPECT_EQ(test.m_LivesAfter, Game()->m_ExtraLives);
        EXPECT_EQ(1u, m_Playfield->GetLevel());
        EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
        EXPECT_EQ(0.0f, m_Playfield->GetBoard()->GetSecondsPlayed()) << "a fresh copy of the level";
        EXPECT_FALSE(m_Playfield->GetBoard()->GetTile(0, 0)->HasBeenCompleted());
    }
}

TEST_F(PlayfieldTest, SuspendingKeepsAGameWithPointsAndReleasesTheBoardInAnyCase)
{
    m_Playfield->NewGame(1);
    Game()->m_PointsScored = 400;
    m_Playfield->GetBoard()->SetSecondsPlayed(33.0f);
    m_Playfield->SuspendGame(true);
    EXPECT_EQ(nullptr, m_Playfield->GetBoard());
    CSuspendedGameStats* suspended = GetStats().GetSuspendedGame();
    ASSERT_NE(nullptr, suspended);
    EXPECT_EQ(1u, suspended->m_LevelNumber);
    EXPECT_EQ(400u, suspended->m_PointsScored);
    ASSERT_NE(nullptr, suspended->m_pBoardLayout);
    EXPECT_EQ(33.0f, suspended->m_pBoardLayout->GetSecondsPlayed());

    // Without points nothing is stored; the old suspended game stays.
    m_Playfield->NewGame(2);
    m_Playfield->SuspendGame(true);
    EXPECT_EQ(nullptr, m_Playfield->GetBoard());
    EXPECT_EQ(suspended, GetStats().GetSuspendedGame());

    // Without a copy the level starts again from its beginning.
    m_Playfield->NewGame(2);
    Game()->m_PointsScored = 90;
    m_Playfield->SuspendGame(false);
    ASSERT_NE(nullptr, GetStats().GetSuspendedGame());
    EXPECT_EQ(nullptr, GetStats().GetSuspendedGame()->m_pBoardLayout);
    m_Playfield->ResumeSuspendedGame();
    EXPECT_EQ(2u, m_Playfield->GetLevel());
    EXPECT_EQ(90u, Game()->m_PointsScored);
    EXPECT_EQ(90u, m_Playfield->GetScoreAtLevelStart());
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    EXPECT_EQ(nullptr, GetStats().GetSuspendedGame()) << "cleared once resumed";
}

// A suspended game with its board copy names a level the set does not have (a hand edit, a set
// cut short since), holds more extra lives or points than a signed count holds (the time limit
// reads them as no lives at all, and the display shows negative numbers), or a board whose time
// limit is no number of minutes (it never runs out, its bar stays empty): it is dropped with a
// word on standard error, the player keeps the rest, and play starts where the set's record
// points instead; the level records never grow past the set.
TEST_F(PlayfieldTest, AnUnusableSuspendedGameIsDroppedAndThePlayerKept)
{
    struct CCase
    {
        const char* m_What;
        uint32_t    m_Level;
        uint32_t    m_ExtraLives;
        uint32_t    m_Points = 400u;
        const char* m_Minutes = "5";
        float       m_ExtraSeconds = 0.0f;
    };
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const CCase cases[] = {
        { "a level far beyond the set", 4000000000u, 3u },
        { "the level after the set's last", 7u, 3u },
        { "lives that read as -1", 1u, 4294967295u },
        { "lives one past the largest count", 1u, 2147483648u },
        { "points that read as -1", 1u, 3u, 4294967295u },
        { "points one past the largest count", 1u, 3u, 2147483648u },
        { "a time limit that is no number", 1u, 3u, 400u, "nan" },
        { "an endless time limit", 1u, 3u, 400u, "inf" },
        { "a time limit below zero", 1u, 3u, 400u, "-1" },
        { "extra time that is no number", 1u, 3u, 400u, "5", kNan },
        { "extra time below zero", 1u, 3u, 400u, "5", -30.0f },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.m_What);
        m_Playfield->NewGame(1);
        Game()->m_PointsScored = 400;
        m_Playfield->SuspendGame(true);
        ASSERT_NE(nullptr, GetStats().GetSuspendedGame());
        CSuspendedGameStats* suspended = GetStats().GetSuspendedGame();
        suspended->m_LevelNumber = test.m_Level;
        suspended->m_ExtraLives = test.m_ExtraLives;
        suspended->m_PointsScored = test.m_Points;
        ASSERT_NE(nullptr, suspended->m_pBoardLayout);
        // Stored as it stands, past the limits that text is read within (a board read in binary form is).
        CFloatProperty* minutes = dynamic_cast<CFloatProperty*>(
            suspended->m_pBoardLayout->GetClassInfo()->FindProperty("Time to play"));
        ASSERT_NE(nullptr, minutes);
        minutes->SetValue(suspended->m_pBoardLayout, float(atof(test.m_Minutes)));
        suspended->m_pBoardLayout->SetExtraTimeToPlay(test.m_ExtraSeconds);
        const uint32_t players = GetStats().GetPlayerCount();
        testing::internal::CaptureStderr();
        m_Playfield->ResumeSuspendedGame();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find("suspended game")) << said;
        EXPECT_NE(std::string::npos, said.find("dropped")) << said;
        EXPECT_EQ(nullptr, GetStats().GetSuspendedGame());
        EXPECT_EQ(players, GetStats().GetPlayerCount());
        ASSERT_NE(nullptr, m_Playfield->GetBoard());
        EXPECT_LT(m_Playfield->GetLevel(), GetCurrentBoardSet()->GetBoardCount());
        EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
        EXPECT_LE(GetStats().GetCurrentBoardSetStats()->m_LevelStats.GetCount(), kMaxLevelRecords);
        EXPECT_LE(Game()->m_ExtraLives, 3u) << "a new game's lives";
        EXPECT_LE(Game()->m_PointsScored, 400u);
        EXPECT_TRUE(std::isfinite(m_Playfield->GetTimeLimitSeconds()) && m_Playfield->GetTimeLimitSeconds() >= 0.0f);
    }

    // The largest count the time limit reads is kept.
    m_Playfield->NewGame(1);
    Game()->m_PointsScored = 400;
    m_Playfield->SuspendGame(true);
    GetStats().GetSuspendedGame()->m_ExtraLives = 2147483647u;
    m_Playfield->ResumeSuspendedGame();
    EXPECT_EQ(2147483647u, Game()->m_ExtraLives);
}

TEST_F(PlayfieldTest, ResumingWithoutASuspendedGameChangesNothing)
{
    m_Playfield->NewGame(1);
    Game()->m_PointsScored = 10;
    CBoardLayout* board = m_Playfield->GetBoard();
    m_Playfield->ResumeSuspendedGame();
    EXPECT_EQ(board, m_Playfield->GetBoard());
    EXPECT_EQ(1u, m_Playfield->GetLevel());
    EXPECT_EQ(10u, Game()->m_PointsScored);
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
}

// The quit path deletes the playfield, which keeps the game in play with a copy of its board;
// resuming continues that board where it stood.
TEST_F(PlayfieldTest, QuittingInPlayKeepsTheGameAndResumingContinuesItsBoard)
{
    StartPlaying(1);
    Game()->m_PointsScored = 700;
    Game()->m_ExtraLives = 2;
    CBoardLayout* played = m_Playfield->GetBoard();
    played->SetSecondsPlayed(12.5f);
    played->GetTile(2, 1)->SetPlayable(true);
    const uint32_t startCrc = played->GetCRCWhenPlayStarted();
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE))
                _exit(3);
            for (int step = 0; step < kQuitHookCount; ++step)
                SetQuitHook(EQuitHook(step), nullptr);
            SetQuitHook(kQuitHookDeletePlayfield, DeleteCurrentPlayfield);
            SDL_Event quit;
            memset(&quit, 0, sizeof(quit));
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            PumpEvents();
            _exit(4);
        },
        testing::ExitedWithCode(0), "");

    // What the quit left in "Stats.dat".
    Links().m_MainMenuOpen = true;              // this process's playfield goes without keeping
    DeleteCurrentPlayfield();
    DiscardStats();
    CSuspendedGameStats* suspended = GetStats().GetSuspendedGame();
    ASSERT_NE(nullptr, suspended);
    EXPECT_EQ(1u, suspended->m_LevelNumber);
    EXPECT_EQ(700u, suspended->m_PointsScored);
    ASSERT_NE(nullptr, suspended->m_pBoardLayout);
    EXPECT_EQ(12.5f, suspended->m_pBoardLayout->GetSecondsPlayed());

    Links().m_MainMenuOpen = false;
    Game()->m_PointsScored = 0;
    m_Playfield = new (__FILE__, __LINE__) CBrinewickPlayfield;
    SetCurrentPlayfield(m_Playfield);
    m_Playfield->ResumeSuspendedGame();
    CBoardLayout* resumed = m_Playfield->GetBoard();
    ASSERT_NE(nullptr, resumed);
    EXPECT_EQ(1u, m_Playfield->GetLevel());
    EXPECT_EQ(12.5f, resumed->GetSecondsPlayed());
    EXPECT_EQ(startCrc, resumed->GetCRCWhenPlayStarted());
    EXPECT_TRUE(resumed->GetTile(2, 1)->IsPlayable()) << "the board as it stood, not the set's";
    EXPECT_FALSE(SetBoard(1)->GetTile(2, 1)->IsPlayable());
    EXPECT_EQ(700u, Game()->m_PointsScored);
    EXPECT_EQ(2u, Game()->m_ExtraLives);
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    EXPECT_EQ(nullptr, GetStats().GetSuspendedGame());
}

// The destructor keeps a game with points, except from a menu; between levels the next level is
// the one kept.
TEST_F(PlayfieldTest, TheDestructorKeepsAGameInProgressOnlyOutsideTheMenus)
{
    struct SCase
    {
        const char* m_Name;
        bool        m_MainMenu, m_FishWindow, m_FishBetweenLevels, m_ReleaseBoard;
        uint32_t    m_Points;
        int         m_KeptLevel;    // -1: nothing kept
        bool        m_WithBoard;
    };
    const SCase cases[] = {
        { "in play", false, false, false, false, 300, 1, true },
        { "no points", false, false, false, false, 0, -1, false },
        { "main menu", true, false, false, false, 300, -1, false },
        { "fish window of the menus", false, true, false, false, 300, -1, false },
        { "fish window between levels", false, true, true, true, 300, 2, false },
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Name);
        GetStats().ClearSuspendedGame();
        Links() = SLinkState();
        m_Playfield->NewGame(1);
        Game()->m_PointsScored = test.m_Points;
        if (test.m_ReleaseBoard)
            m_Playfield->ReleaseBoard();
        Links().m_MainMenuOpen = test.m_MainMenu;
        Links().m_FishWindowOpen = test.m_FishWindow;
        Links().m_FishWindowBetweenLevels = test.m_FishBetweenLevels;
        DeleteCurrentPlayfield();
        CSuspendedGameStats* suspended = GetStats().GetSuspendedGame();
        if (test.m_KeptLevel < 0) {
            EXPECT_EQ(nullptr, suspended);
        } else {
            ASSERT_NE(nullptr, suspended);
            EXPECT_EQ(uint32_t(test.m_KeptLevel), suspended->m_LevelNumber);
            EXPECT_EQ(test.m_WithBoard, suspended->m_pBoardLayout != nullptr);
        }
        m_Playfield = new (__FILE__, __LINE__) CBrinewickPlayfield;
        SetCurrentPlayfield(m_Playfield);
    }
}

// The high-score message: ranks taken before archiving, thousands separators, the personal best.
TEST_F(PlayfieldTest, EndGameRanksTheScoreAndKeepsTheMessage)
{
    struct SCase
    {
        uint32_t    m_OthersAbove;      // archived games of another player that scored more
        uint32_t    m_OwnAbove;         // the player's own
        const char* m_Message;
        bool        m_Archived;
    };
    const SCase cases[] = {
        { 0, 0, "Your score of 1,234 ranks number 1 in the high scores list and is your personal best.", true },
        { 3, 1, "Your score of 1,234 ranks number 5 in the high scores list.", true },
        { 10, 0, "Your score of 1,234 ranks number 11 in the high scores list and is your personal best.", true },
        { 10, 1, "Your score of 1,234 is not high enough to qualify you for the high scores list.", false },
    };
    CStats& stats = GetStats();
    stats.AddPlayer(StatsTestSupport::NewPlayer("Bob"));
    const uint32_t bob = stats.GetCurrentPlayerIndex();
    const uint32_t ann = bob == 0 ? 1 : 0;
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Message);
        for (uint32_t player : { ann, bob }) {
            CPlayerStatsForBoardSet* record = stats.GetPlayer(player)->GetBoardSetStats(0);
            record->m_AllGamesPlayed.DeleteAll();
            const uint32_t above = player == ann ? test.m_OwnAbove : test.m_OthersAbove;
            for (uint32_t i = 0; i < above; ++i) {
                CGameStats* game = new (__FILE__, __LINE__) CGameStats;
                game->m_PointsScored = 5000 + i;
                record->m_AllGamesPlayed.Add(game);
            }
            CGameStats* lower = new (__FILE__, __LINE__) CGameStats;
            lower->m_PointsScored = 1234;               // equal is not above
            record->m_AllGamesPlayed.Add(lower);
        }
        stats.SetCurrentPlayer(ann);
        m_Playfield->NewGame(2);
        Game()->m_PointsScored = 1234;
        const uint32_t archivedBefore = stats.GetCurrentBoardSetStats()->m_AllGamesPlayed.GetCount();
        const uint32_t totalBefore = stats.GetCurrentBoardSetStats()->m_CareerTotals.m_PointsScored;
        m_Playfield->EndGame(false);
        EXPECT_EQ(test.m_Message, std::string(m_Playfield->GetEndGameMessage().GetText()));
        EXPECT_EQ(test.m_Archived, m_Playfield->GetEndGameArchivedGame() != nullptr);
        EXPECT_EQ(archivedBefore + (test.m_Archived ? 1 : 0), stats.GetCurrentBoardSetStats()->m_AllGamesPlayed.GetCount());
        EXPECT_EQ(totalBefore + 1234, stats.GetCurrentBoardSetStats()->m_CareerTotals.m_PointsScored);
        EXPECT_EQ(2u, Game()->m_EndingBoardNumber);
        EXPECT_EQ(nullptr, stats.GetWinTotals(-1)) << "not won";
    }

    // A game without points ends without a word.
    m_Playfield->NewGame(0);
    m_Playfield->EndGameAndReleaseBoard();
    EXPECT_EQ(nullptr, m_Playfield->GetBoard());
    EXPECT_STREQ(
        "Your score of 1,234 is not high enough to qualify you for the high scores list.",
        m_Playfield->GetEndGameMessage().GetText());
}

// The last level of the set: the first win shows the won-set screen, a later win the main menu.
TEST_F(PlayfieldTest, TheLastLevelEndsTheGameWithTheWonSetScreenOnlyTheFirstTime)
{
    for (int win = 0; win < 2; ++win) {
        SCOPED_TRACE(win);
        StartPlaying(2);
        Game()->m_PointsScored = 2500 + uint32_t(win);
        Links().m_Calls.clear();
        m_Playfield->OnLevelStatsDone();
        EXPECT_NE(nullptr, GetStats().GetWinTotals(-1));
        EXPECT_EQ(2u, Game()->m_EndingBoardNumber);
        if (win == 0) {
            EXPECT_EQ(uint32_t(kPlayfieldWonSet), m_Playfield->GetState());
            EXPECT_TRUE(Links().m_Calls.empty());
            // The screen waits for a click once it is fully shown, then fades into the menu.
            ASSERT_TRUE(StepGameUntil([&] { return m_Playfield->m_BeatPhase == 2; }));
            ClickAndFadeOut();
            EXPECT_EQ((std::vector<std::string>{ "menu 1" }), Links().m_Calls) << "once, with the fade-in";
        } else {
            EXPECT_EQ(uint32_t(kPlayfieldFinished), m_Playfield->GetState());
            EXPECT_EQ((std::vector<std::string>{ "menu 1" }), Links().m_Calls);
        }
    }
    Links().m_Calls.clear();
    m_Playfield->OnStatsWindowClosed();
    EXPECT_EQ(uint32_t(kPlayfieldWonSet), m_Playfield->GetState());
    ASSERT_TRUE(StepGameUntil([&] { return m_Playfield->m_BeatPhase == 2; }));
    ClickAndFadeOut();
    EXPECT_EQ((std::vector<std::string>{ "menu 1" }), Links().m_Calls);
}

// A board given up as it was taken is not saved: stepping through a set that cannot be written
// (the shipped sets live in the read-only data archive) says nothing and leaves the file alone;
// a changed board is still saved, or said to be unsaved.
TEST_F(PlayfieldTest, AnUnchangedBoardIsNotSaved)
{
    ASSERT_NE(nullptr, SetBoard(0));        // loaded before its file goes
    ASSERT_EQ(0, unlink("Resources/Boards/One.BoardLayout.txt"));
    ASSERT_EQ(0, mkdir("Resources/Boards/One.BoardLayout.txt", 0700)) << "no file can be written there";
    struct SCase
    {
        const char* m_Name;
        const char* m_Comment;      // written into the board while it is taken; null: none
        bool        m_Said;
    };
    const SCase cases[] = {
        { "unchanged", nullptr, false },
        { "changed back", "One", false },
        { "changed", "edited", true },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        m_Playfield->LoadBoard(0);
        if (c.m_Comment)
            SetBoard(0)->SetPropertyFromText("Comment", CJString(c.m_Comment), nullptr);
        testing::internal::CaptureStderr();
        m_Playfield->ReleaseBoard();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.m_Said, said.find("One.BoardLayout.txt") != std::string::npos) << said;
    }
}

TEST_F(PlayfieldTest, TheLevelEditorStepsThroughTheSetsBoardsByReference)
{
    m_Playfield->LoadBoard(0);
    struct SCase
    {
        int32_t     m_Direction;
        uint32_t    m_Level;
        const char* m_Comment;
    };
    const SCase steps[] = { { -1, 0, "One" }, { 1, 1, "Two" }, { 1, 2, "Three" }, { 1, 2, "Three" },
                            { 0, 2, "Three" }, { -1, 1, "Two" } };
    for (const SCase& step : steps) {
        m_Playfield->StepBoard(step.m_Direction);
        EXPECT_EQ(step.m_Level, m_Playfield->GetLevel());
        ASSERT_NE(nullptr, m_Playfield->GetBoard());
        EXPECT_EQ(SetBoard(step.m_Level), m_Playfield->GetBoard()) << "the set's own board";
        EXPECT_STREQ(step.m_Comment, m_Playfield->GetBoard()->GetComment().GetText());
    }
    m_Playfield->GoToBoard(0);
    EXPECT_EQ(SetBoard(0), m_Playfield->GetBoard());
    EXPECT_FALSE(m_Playfield->IsBoardCopy());
}

// Without background definitions or fish kinds the scene stays empty (no division by their
// number), and a level start empties the sprite lists.
TEST_F(PlayfieldTest, TheSceneStaysEmptyWithoutBackgroundsOrFish)
{
    m_Playfield->GetFrontSprites()->Add(new (__FILE__, __LINE__) CSprite);
    m_Playfield->GetBackSprites()->Add(new (__FILE__, __LINE__) CSprite);
    Links().m_Calls.clear();
    m_Playfield->SetupBackground(5, 0);
    EXPECT_TRUE(m_Playfield->GetFrontSprites()->IsEmpty());
    EXPECT_TRUE(m_Playfield->GetBackSprites()->IsEmpty());
    EXPECT_EQ((std::vector<std::string>{ "screen" }), Links().m_Calls);

    m_Playfield->SpawnFish(nullptr, -1);
    EXPECT_TRUE(m_Playfield->GetFrontSprites()->IsEmpty());
    m_Playfield->GetMiddleSprites()->Add(new (__FILE__, __LINE__) CSprite);
    m_Playfield->NewGame(0);
    EXPECT_TRUE(m_Playfield->GetMiddleSprites()->IsEmpty());
}

} // namespace
