// The playfield object and its state machine: start values, state entry actions, the completion
// pause, the progress cue, freezing under windows, the scene sprite lists, pausing and the cell
// rectangles made dirty.
#include "PlayfieldTestSupport.h"

#include "ClassInfo.h"
#include "ClassInfoList.h"
#include "Game/Board/BoardTestSupport.h"
#include "GameBase.h"
#include "JWindow.h"
#include "PlayfieldTimeBonus.h"
#include "Shell/GameBaseTestSupport.h"
#include "Sprite.h"
#include "SpriteList.h"
#include "Tile.h"

#include <math.h>
#include <unistd.h>

namespace PlayfieldTestSupport {

// The class lives in PlayfieldTestSupport, so its class record is set up inside that namespace.
// The one property ties the text "Label" to m_Label, with an empty text as its default.
IMPLEMENT_CLASS_INFO(CPlayfieldRecordingCue, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Label", nullptr, m_Label, PROPERTY_SHOWN, "", nullptr);
}

} // namespace PlayfieldTestSupport

namespace {

using namespace PlayfieldTestSupport;

TEST_F(PlayfieldTest, ClassAndStartValues)
{
    // The record is looked up by name in the global class list. The null check is an ASSERT
    // because the lines after it dereference the record.
    CClassInfo* record = GetClassInfoList().Find("CBrinewickPlayfield");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    EXPECT_FALSE(record->IsAbstract());
    // The expected version is computed from the parent's record instead of being written as a
    // literal, so it follows the parent.
    EXPECT_EQ(CClassInfo::SComputeVersion(1.0f, 0, record->GetParent()), record->GetVersion()) << "1.0";
    EXPECT_EQ(record->GetInheritedCount(), record->GetCount()) << "no properties of its own";

    EXPECT_EQ(uint32_t(kPlayfieldIdle), m_Playfield->GetState());
    EXPECT_EQ(0u, m_Playfield->GetLevel());
    EXPECT_EQ(nullptr, m_Playfield->GetBoard());
    EXPECT_EQ(nullptr, m_Playfield->GetBoardOwner());
    EXPECT_TRUE(m_Playfield->IsBoardCopy());
    EXPECT_TRUE(m_Playfield->IsTimedPlay());
    EXPECT_EQ(0.0f, m_Playfield->GetStateTimer());
    EXPECT_FALSE(m_Playfield->CanPause());
    m_Playfield->SetTimedPlay(0);
    EXPECT_FALSE(m_Playfield->IsTimedPlay());

    // This must hold before GetPlayer(0) is dereferenced below. A record and a player are counted
    // apart: a fresh playfield has one record but no player, because the record's mouse is -1.
    ASSERT_EQ(1u, m_Playfield->GetPlayerRecordCount());
    EXPECT_EQ(0u, m_Playfield->GetPlayerCount()) << "one record without a mouse is nobody";
    const CPlayfieldPlayer* player = m_Playfield->GetPlayer(0);
    EXPECT_EQ(-1, player->m_MouseId);
    EXPECT_EQ(0u, player->m_PlayerSlot);
    // Columns and rows count from 0, so -1 is free to mean that nothing is selected or targeted.
    // NoPlayerHasSelection agrees with that below.
    EXPECT_EQ(-1, player->m_SelectedColumn);
    EXPECT_EQ(-1, player->m_TargetRow);
    EXPECT_EQ(0.0f, player->m_SwapProgress);
    EXPECT_TRUE(m_Playfield->NoPlayerHasSelection());

    ASSERT_NE(nullptr, m_Playfield->GetBackSprites());
    EXPECT_TRUE(m_Playfield->GetBackSprites()->IsEmpty());
    EXPECT_NE(m_Playfield->GetBackSprites(), m_Playfield->GetMiddleSprites());
    EXPECT_NE(m_Playfield->GetMiddleSprites(), m_Playfield->GetFrontSprites());
    // The toggles are numbered from 1, and all five start switched on.
    for (uint32_t toggle = 1; toggle <= 5; ++toggle)
        EXPECT_EQ(1, CBrinewickPlayfield::GetPlacementToggle(toggle)) << toggle;
    EXPECT_EQ(m_Playfield, GetCurrentPlayfield());
    // The call log has not been cleared in this test, so it also holds what the set-up caused. An
    // exact match means one redraw in total, and that none of the queries above added another.
    EXPECT_EQ((std::vector<std::string>{ "screen" }), Links().m_Calls) << "the player list redraws the screen";
}

TEST_F(PlayfieldTest, ResetPlayersLeavesOneFreshRecordAndCountsMiceOnly)
{
    // GetPlayer hands out the playfield's own record, not a copy, so the writes below change what
    // GetPlayerCount and NoPlayerHasSelection report.
    CPlayfieldPlayer* player = m_Playfield->GetPlayer(0);
    player->m_MouseId = 3;
    player->m_CursorX = 17;
    player->m_SelectedColumn = 2;
    player->m_LocksRemoved = 4;
    EXPECT_EQ(1u, m_Playfield->GetPlayerCount()) << "a record with a mouse counts";
    EXPECT_FALSE(m_Playfield->NoPlayerHasSelection());
    // Reset on a record clears only the play values, such as the selection and the locks removed.
    // ResetPlayers below goes further and also loses the mouse and the pointer position.
    player->Reset();
    EXPECT_EQ(3, player->m_MouseId) << "Reset keeps the mouse";
    EXPECT_EQ(17, player->m_CursorX) << "and the pointer";
    EXPECT_EQ(-1, player->m_SelectedColumn);
    EXPECT_EQ(0u, player->m_LocksRemoved);

    // Emptied here so that the single "screen" expected at the end can only come from
    // ResetPlayers.
    Links().m_Calls.clear();
    m_Playfield->ResetPlayers();
    ASSERT_EQ(1u, m_Playfield->GetPlayerRecordCount());
    // The record is fetched again instead of using the earlier pointer, since ResetPlayers may
    // have replaced it.
    EXPECT_EQ(-1, m_Playfield->GetPlayer(0)->m_MouseId);
    EXPECT_EQ(0, m_Playfield->GetPlayer(0)->m_CursorX);
    EXPECT_EQ(0u, m_Playfield->GetPlayerCount());
    EXPECT_EQ((std::vector<std::string>{ "screen" }), Links().m_Calls);
}

// Each state's entry actions, and values without any stored as they are.
TEST_F(PlayfieldTest, SetStateRunsTheEntryActionsOfTheState)
{
    // Set before the level statistics are entered, because that state's entry action copies the
    // value into m_BonusPoints. An unusual number makes the copy easy to recognise.
    GetGameRules()->m_PointForFinishingLevel = 777;
    MakePlayable(0, false);
    StartPlaying(0);
    CBoardLayout* board = m_Playfield->GetBoard();
    // Writes one character per tile, row by row: 1 for fully shown, 0 for fully faded, and a
    // question mark for a value in between. The six tiles of this board give six characters, so
    // one comparison checks the whole board and a failure shows which tile differs.
    auto fades = [&] {
        std::string text;
        for (int32_t row = 0; row < board->GetRows(); ++row)
            for (int32_t column = 0; column < board->GetColumns(); ++column)
                text += board->GetTile(column, row)->m_FadeAlpha == 1.0f   ? '1'
                        : board->GetTile(column, row)->m_FadeAlpha == 0.0f ? '0'
                                                                           : '?';
        return text;
    };
    EXPECT_EQ("111111", fades()) << "the fade-in stand-in shows the board at once";

    // From here the cue log is never cleared again in this test, so the later counts add up over
    // all the states entered.
    CuePlays().clear();
    m_Playfield->SetState(kPlayfieldFadeIn);
    EXPECT_EQ("000000", fades());
    // The tiles are still at 0 from the fade-in state, so reading 1 afterwards shows that entering
    // this state sets them itself.
    m_Playfield->SetState(kPlayfieldBoardFinished);
    EXPECT_EQ("111111", fades());
    EXPECT_TRUE(CuePlays().empty());

    // Leftover values are planted before the state is entered. Without them a zero afterwards
    // would not show that the entry action had reset anything.
    m_Playfield->m_StatsPhase = 3;
    m_Playfield->m_CountedSeconds = 9.0f;
    m_Playfield->m_Part2Fade = 0.5f;
    m_Playfield->SetState(kPlayfieldLevelStats);
    EXPECT_EQ(0.001f, m_Playfield->m_Part1Fade);
    EXPECT_EQ(0.0f, m_Playfield->m_Part2Fade);
    EXPECT_EQ(777.0f, m_Playfield->m_BonusPoints);
    EXPECT_EQ(0.0f, m_Playfield->m_CountedSeconds);
    EXPECT_EQ(0, m_Playfield->m_StatsPhase);
    EXPECT_EQ(1, CountPlays("StatsIn"));

    m_Playfield->m_CompetitivePhase = 2;
    m_Playfield->m_CountFraction = 0.7f;
    m_Playfield->m_WinFraction = 0.2f;
    m_Playfield->SetState(kPlayfieldCompetitiveStats);
    EXPECT_EQ(0, m_Playfield->m_CompetitivePhase);
    EXPECT_EQ(0.0f, m_Playfield->m_CountFraction);
    EXPECT_EQ(0.0f, m_Playfield->m_WinFraction);
    // The 777 points left by the level statistics must be gone, as this state does not take the
    // bonus from the rules.
    EXPECT_EQ(0.0f, m_Playfield->m_BonusPoints);
    EXPECT_EQ(0.001f, m_Playfield->m_Part1Fade);
    // The second play in total: one from the level statistics and one from this state.
    EXPECT_EQ(2, CountPlays("StatsIn"));

    m_Playfield->m_BeatPhase = 2;
    m_Playfield->m_Part2Fade = 0.4f;
    m_Playfield->SetState(kPlayfieldWonSet);
    EXPECT_EQ(0, m_Playfield->m_BeatPhase);
    EXPECT_EQ(0.0f, m_Playfield->m_Part2Fade);
    EXPECT_EQ(0.001f, m_Playfield->m_Part1Fade);

    // SetState does not limit its argument, so even 42 is stored and read back unchanged.
    for (uint32_t plain : { 0u, 2u, 3u, 7u, 9u, 42u }) {
        m_Playfield->SetState(plain);
        EXPECT_EQ(plain, m_Playfield->GetState());
    }
    // The total equals the two "StatsIn" plays counted above, so the fade-in, finished board, won
    // set and plain states were all silent.
    EXPECT_EQ(2, int(CuePlays().size())) << "no other state plays anything";
    for (const SCuePlay& play : CuePlays()) {
        EXPECT_EQ(1.0f, play.m_Pitch);
        EXPECT_EQ(1.0f, play.m_Volume);
    }
}

// A finished board: the first play update starts the pause of 2 s; it counts down 1/60 per update
// in single precision and first reaches 0 or less on the 121st update.
TEST_F(PlayfieldTest, ACompletedBoardFinishesOnThe121stPlayUpdate)
{
    MakePlayable(0, true);
    StartPlaying(0);
    CuePlays().clear();
    Links().m_Calls.clear();

    // Zero doubles as "not finished yet" and keeps the loop going. The bound of 200 makes a pause
    // that never ends fail the test instead of hanging it.
    int finishedOn = 0;
    for (int update = 1; update <= 200 && !finishedOn; ++update) {
        m_Playfield->Update();
        if (update == 1) {
            EXPECT_EQ(1, CountPlays("Finished"));
            // The update that starts the pause also takes its first step, so the timer reads about
            // 1.983 and never shows a full 2 after an update.
            EXPECT_EQ(2.0f - 1.0f / 60.0f, m_Playfield->GetStateTimer());
            EXPECT_FALSE(m_Playfield->CanPause()) << "the pause runs";
        }
        if (m_Playfield->GetState() != kPlayfieldPlay)
            finishedOn = update;
    }
    EXPECT_EQ(121, finishedOn);
    EXPECT_EQ(uint32_t(kPlayfieldBoardFinished), m_Playfield->GetState());
    EXPECT_EQ(1, CountPlays("Finished")) << "once per level";
    EXPECT_EQ(1, CountPlays("FadeOut"));
    // The last step would carry the timer to 0 or below, yet exactly 0 is read: leaving the pause
    // does not keep a negative remainder.
    EXPECT_EQ(0.0f, m_Playfield->GetStateTimer());

    // The first completion of the standard set's level: recorded, and a new fish is due.
    EXPECT_TRUE(m_Playfield->GetNewFishNotice());
    // The completion has to arrive in three places: the statistics, the board being played and the
    // board held by the set. The last two are checked separately because the playfield plays on a
    // copy.
    EXPECT_TRUE(GetStats().GetCurrentBoardSetStats()->IsLevelCompleted(0));
    EXPECT_TRUE(m_Playfield->GetBoard()->IsCompleted());
    EXPECT_TRUE(SetBoard(0)->IsCompleted()) << "the set's board is marked too";
    EXPECT_EQ(1, int(std::count(Links().m_Calls.begin(), Links().m_Calls.end(), "screen")));
    // The number searched for is read from the set's board in memory, so the file and the memory
    // must agree on it. The path is relative, so the test depends on the working folder.
    EXPECT_NE(std::string::npos,
              BoardTestSupport::ReadTextFile("Resources/Boards/One.BoardLayout.txt")
                  .find("Has Been Completed With CRC=" + std::to_string(SetBoard(0)->GetHasBeenCompletedWithCRC())))
        << "the set's board file keeps the mark";

    // The fade-out and the end-of-level screen run their course; the wait between levels follows.
    ASSERT_TRUE(StepGameUntil([&] { return m_Playfield->GetState() != kPlayfieldBoardFinished; }));
    EXPECT_EQ(uint32_t(kPlayfieldLevelStats), m_Playfield->GetState());
    ASSERT_TRUE(StepGameUntil([&] { return m_Playfield->GetState() != kPlayfieldLevelStats; }));
    EXPECT_EQ(uint32_t(kPlayfieldBetweenLevels), m_Playfield->GetState());
    // The playfield waits for the fish collection window, whose Continue starts the next level.
    m_Playfield->Update();
    EXPECT_EQ(uint32_t(kPlayfieldBetweenLevels), m_Playfield->GetState());
    // One update without a change of state came before this, so the move to level 1 comes from
    // this call and not from time passing.
    m_Playfield->StartNextLevel();
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    EXPECT_EQ(1u, m_Playfield->GetLevel());
    EXPECT_FALSE(m_Playfield->GetNewFishNotice()) << "cleared at the level's start";
}

// The pause runs only while the board is at rest: an animating tile holds it.
TEST_F(PlayfieldTest, TheCompletionPauseWaitsForTilesAtRest)
{
    MakePlayable(0, true);
    StartPlaying(0);
    m_Playfield->Update();
    // The first update has already started the pause and taken one step, so this is 2 - 1/60 and
    // not 2.
    const float started = m_Playfield->GetStateTimer();
    CTile* tile = m_Playfield->GetBoard()->GetTile(1, 1);
    tile->m_DrawOffsetY = 16.0f;                    // home on the third slide of 16/3 pixels
    for (int update = 0; update < 2; ++update) {
        m_Playfield->Update();
        EXPECT_EQ(started, m_Playfield->GetStateTimer()) << update;
    }
    // The offset goes from 16 to 10.67, to 5.33 and then to 0. The timer falls in the same update
    // that brings the tile home, so the tiles must be moved before the board is checked for rest;
    // the other order would delay the pause by one update.
    m_Playfield->Update();
    EXPECT_EQ(0.0f, tile->m_DrawOffsetY);
    EXPECT_LT(m_Playfield->GetStateTimer(), started);
}

// With a limit of L updates, "Progress Stopped" plays on update L + 1 without progress, once.
TEST_F(PlayfieldTest, ProgressStoppedPlaysOnceWhenTheLimitIsPassed)
{
    struct SCase
    {
        float m_Seconds;
        int   m_PlayedOn;
    };
    // At 60 updates a second, 1.5 s is 90 updates and the cue plays on the 91st; 2 s gives the
    // 121st. 0.01 s is less than one update and counts as no wait at all. A negative limit and NAN
    // behave like 0 and play on the first update.
    const SCase cases[] = { { 1.5f, 91 }, { 0.0f, 1 }, { 0.01f, 1 }, { 2.0f, 121 }, { -3.0f, 1 }, { NAN, 1 } };
    MakePlayable(0, false);
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Seconds);
        GetGameRules()->m_MaxSecondsBetweenProgressToEscalate = test.m_Seconds;
        StartPlaying(0);
        // Cleared after StartPlaying, so that cues played by starting the level are not counted.
        CuePlays().clear();
        int playedOn = 0;
        // The loop runs on after the cue has played. 300 updates lie well past the longest limit,
        // so a repeated play would show in the count below.
        for (int update = 1; update <= 300; ++update) {
            m_Playfield->Update();
            if (!playedOn && CountPlays("Stopped"))
                playedOn = update;
        }
        EXPECT_EQ(test.m_PlayedOn, playedOn);
        EXPECT_EQ(1, CountPlays("Stopped"));
        EXPECT_EQ(uint32_t(kPlayfieldPlay), m_Playfield->GetState()) << "the board is not complete";
    }
}

// Every play update counts the move credit of every cell down; other states leave it.
TEST_F(PlayfieldTest, OnlyThePlayStepCountsMoveCreditDown)
{
    MakePlayable(0, false);
    StartPlaying(0);
    CBoardLayout* board = m_Playfield->GetBoard();
    std::vector<CTile*> tiles;
    for (int32_t row = 0; row < board->GetRows(); ++row)
        for (int32_t column = 0; column < board->GetColumns(); ++column) {
            CTile* tile = board->GetTile(column, row);
            tile->SetTileStyle(1);
            tile->SetMovedByPlayer(0);
            tiles.push_back(tile);
        }
    // Confirms that the credit starts at 1, otherwise the zero expected at the end would prove
    // nothing.
    ASSERT_EQ(1u, tiles.back()->GetStepsUntilClearMovedBy());
    m_Playfield->SetState(kPlayfieldFinished);              // a state without work
    m_Playfield->Update();
    EXPECT_EQ(1u, tiles.back()->GetStepsUntilClearMovedBy());
    m_Playfield->SetState(kPlayfieldPlay);
    // The first update takes the credit from 1 to 0. After the second it must still be 0, with the
    // tile no longer belonging to any player.
    m_Playfield->Update();
    m_Playfield->Update();
    for (CTile* tile : tiles) {
        EXPECT_EQ(0u, tile->GetStepsUntilClearMovedBy());
        EXPECT_EQ(TILE_NO_PLAYER, tile->GetMovedByPlayer());
    }
}

// A window of the game freezes the playfield, unless it is the main menu, a tutorial without an
// OK button or the fish collection window. The game object lives for the process: a child.
class CWindowRootServices : public GameBaseTestSupport::CNullGameBaseServices
{
public:
    CScreenWindow*  CreateScreenWindow(CFrame*, CFont*) override
    {
        return reinterpret_cast<CScreenWindow*>(&m_RootToken);     // never dereferenced
    }
    // Windows count as open while the list holds anything. OpenWindow only adds, so the test
    // closes its window by clearing the list.
    bool            HasChildWindows(CScreenWindow*) override        { return !m_Opened.empty(); }
    void            OpenWindow(CScreenWindow*, CJWindow* window, bool) override { m_Opened.push_back(window); }

    // Only the address matters. It serves as the screen window and again as the window opened by
    // the test.
    int             m_RootToken = 0;
    std::vector<CJWindow*> m_Opened;
};

TEST_F(PlayfieldTest, AnOpenWindowFreezesEverythingButTheMenusOwn)
{
    MakePlayable(0, true);
    StartPlaying(0);
    m_Playfield->Update();                          // the pause starts
    const float timer = m_Playfield->GetStateTimer();
    ASSERT_GT(timer, 0.0f);
    // The child works on its own copy of the running playfield, so the game object and the changes
    // made in here do not reach the tests that follow.
    GameBaseTestSupport::InChild([&] {
        CWindowRootServices services;
        SetGameBaseServices(&services);
        char folder[1024];
        // Taken before the game is constructed, since the constructor changes the working folder.
        ASSERT_TRUE(getcwd(folder, sizeof(folder)));
        GameBaseTestSupport::CLeastGame* game = new (__FILE__, __LINE__) GameBaseTestSupport::CLeastGame;
        ASSERT_EQ(0, chdir(folder)) << "the game moved to the per-user folder; the data lie here";
        game->InitWindows(reinterpret_cast<CFrame*>(&services), nullptr, nullptr, nullptr, nullptr);
        // Makes a new sprite on each call, as one that has been purged cannot serve for the next
        // check.
        auto deadSprite = [] {
            CSprite* sprite = new (__FILE__, __LINE__) CSprite;
            sprite->AddFlags(SPRITE_DEAD);
            return sprite;
        };
        m_Playfield->GetBackSprites()->Add(deadSprite());

        game->OpenWindow(reinterpret_cast<CJWindow*>(&services.m_RootToken), false);
        // Makes sure the game really reports a window. Otherwise a timer standing still would say
        // nothing about freezing.
        ASSERT_TRUE(game->IsWindowShown(0));
        for (int update = 0; update < 5; ++update)
            m_Playfield->Update();
        EXPECT_EQ(timer, m_Playfield->GetStateTimer()) << "frozen";
        EXPECT_FALSE(m_Playfield->GetBackSprites()->IsEmpty()) << "the dead sprite stays";

        // The windows the playfield runs beside.
        struct SCase
        {
            const char* m_Name;
            bool*       m_Flag;
        };
        const SCase cases[] = { { "main menu", &Links().m_MainMenuOpen },
                                { "tutorial without OK", &Links().m_TutorialWithoutOk },
                                { "fish collection", &Links().m_FishWindowOpen } };
        float last = timer;
        // The window stays open throughout and one flag at a time is raised, so each exception is
        // tested alone. The timer must drop below the previous case's value; the few updates used
        // here are far from the 121 that would end the pause.
        for (const SCase& test : cases) {
            *test.m_Flag = true;
            m_Playfield->GetMiddleSprites()->Add(deadSprite());
            m_Playfield->Update();
            EXPECT_LT(m_Playfield->GetStateTimer(), last) << test.m_Name;
            EXPECT_TRUE(m_Playfield->GetMiddleSprites()->IsEmpty()) << test.m_Name;
            last = m_Playfield->GetStateTimer();
            *test.m_Flag = false;
        }
        // All flags are down again, so the playfield can only be running because no window is
        // open.
        services.m_Opened.clear();
        m_Playfield->Update();
        EXPECT_TRUE(m_Playfield->GetBackSprites()->IsEmpty());
        EXPECT_LT(m_Playfield->GetStateTimer(), last);
    });
}

TEST_F(PlayfieldTest, EveryUpdatePurgesTheDeadOfAllThreeLists)
{
    // No board is loaded or started here, so the purge is shown to work in the idle state too.
    CSpriteList* lists[] = { m_Playfield->GetBackSprites(), m_Playfield->GetMiddleSprites(),
                             m_Playfield->GetFrontSprites() };
    CSprite* living[3];
    for (int i = 0; i < 3; ++i) {
        CSprite* dead = new (__FILE__, __LINE__) CSprite;
        dead->AddFlags(SPRITE_DEAD);
        living[i] = new (__FILE__, __LINE__) CSprite;
        // The dead sprite goes in first, so the purge has to move the head of the list on to the
        // living one.
        lists[i]->Add(dead);
        lists[i]->Add(living[i]);
    }
    m_Playfield->Update();
    for (int i = 0; i < 3; ++i) {
        // Head and tail being the same sprite means that the living one is all that is left.
        EXPECT_EQ(living[i], lists[i]->GetHead()) << i;
        EXPECT_EQ(living[i], lists[i]->GetTail()) << i;
    }
}

TEST_F(PlayfieldTest, CanPauseOnlyInPlayWithoutTutorialOrPause)
{
    MakePlayable(0, false);
    StartPlaying(0);
    EXPECT_TRUE(m_Playfield->CanPause());
    // The number stands for an open tutorial and -1 for none. The state is still play, so only the
    // tutorial can forbid pausing here.
    Links().m_OpenTutorial = 4;
    EXPECT_FALSE(m_Playfield->CanPause());
    Links().m_OpenTutorial = -1;
    m_Playfield->SetState(kPlayfieldFadeIn);
    EXPECT_FALSE(m_Playfield->CanPause());
    m_Playfield->SetState(kPlayfieldPlay);
    EXPECT_TRUE(m_Playfield->CanPause());
}

// The board centred on the 800 x 600 screen, halves rounded down by the shift.
TEST_F(PlayfieldTest, InvalidateCellMakesTheCellsScreenRectangleDirty)
{
    struct SCase
    {
        const char* m_Size;
        int32_t     m_Column, m_Row;
        const char* m_Rect;
    };
    // Cells are 40 pixels square. A 7 x 5 board measures 280 x 200, so its corner lies at (800 -
    // 280) / 2 = 260 and (600 - 200) / 2 = 200. Cell 6, 4 then starts at 260 + 240 = 500 and 200 +
    // 160 = 360. A 20 x 15 board fills the screen and starts at 0, 0.
    const SCase cases[] = {
        { "3,2", 0, 0, "rect 340 260 380 300" },
        { "3,2", 2, 1, "rect 420 300 460 340" },
        { "7,5", 6, 4, "rect 500 360 540 400" },
        { "20,15", 0, 0, "rect 0 0 40 40" },
        { "1,1", 0, 0, "rect 380 280 420 320" },
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Size);
        // The size is changed on the set's board first and reaches the playfield through the load
        // that follows.
        SetBoard(0)->SetPropertyFromText("Size", CJString(test.m_Size), nullptr);
        m_Playfield->LoadBoard(1);
        // Drops whatever loading logged, so that the one rectangle expected below comes from
        // InvalidateCell.
        Links().m_Calls.clear();
        m_Playfield->InvalidateCell(test.m_Column, test.m_Row);
        EXPECT_EQ((std::vector<std::string>{ test.m_Rect }), Links().m_Calls);
    }
}

// The board asks the playfield for the seconds its end-of-level bonus counted off.
TEST_F(PlayfieldTest, TheBoardSeesTheSecondsCountedOffByTheBonus)
{
    m_Playfield->m_CountedSeconds = 12.5f;
    // The function takes no argument and finds its value through the current playfield, which is
    // why deleting that playfield matters below.
    EXPECT_EQ(12.5f, GetSecondsCountedOffByTimeBonus());
    DeleteCurrentPlayfield();
    // The fixture's pointer would otherwise still refer to the deleted object.
    m_Playfield = nullptr;
    EXPECT_EQ(nullptr, GetCurrentPlayfield());
    // Without a playfield the answer is 0, so a caller needs no check of its own.
    EXPECT_EQ(0.0f, GetSecondsCountedOffByTimeBonus());
}

} // namespace
