// The screens after a board: the single-player statistics with the counted time bonus and the
// record marks, the competitive results, and the screen of a won level set; their queued steps,
// their placeholders and their drawing.
#include "PlayfieldTestSupport.h"

#include "BlitTablesTestSupport.h"
#include "BoardTransitionOptions.h"
#include "CommandQueue.h"
#include "FileListList.h"
#include "FlocktapRules.h"
#include "FlocktapTotem.h"
#include "Frame.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "Game/Board/BoardTestSupport.h"
#include "GameStats.h"
#include "Hud.h"
#include "MouseState.h"
#include "PlayerStats.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

using namespace PlayfieldTestSupport;

class PlayfieldEndOfLevelTest : public PlayfieldTest
{
protected:
    void TearDown() override
    {
        CFrameOverlayOptionsList* overlays = GetFrameOverlayOptionsList();
        overlays->GetCount();
        overlays->RemoveAll();
        GetMouseState()->OnButtonsUp(kMouseButtonLeft | kMouseButtonRight | kMouseButtonMiddle);
        PlayfieldTest::TearDown();
    }

    // The board transitions with these lines, looked up afresh.
    void Options(const std::string& lines)
    {
        BoardTestSupport::WriteGeneralObject("Board Transition Options", "CBoardTransitionOptions", lines);
        GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
        CNamedGeneralObjectBase::SForgetAll();
    }

    void SetTimeToPlay(uint32_t level, const char* minutes)
    {
        CBoardLayout* board = SetBoard(level);
        ASSERT_TRUE(board->GetClassInfo()->FindProperty("Time to play")->ReadText(board, CJString(minutes), nullptr));
    }

    // A game at the level, its board played for the seconds, then the statistics screen.
    void FinishLevel(uint32_t level, float secondsPlayed, uint32_t points)
    {
        StartPlaying(level);
        m_Playfield->GetBoard()->SetSecondsPlayed(secondsPlayed);
        Game()->m_PointsScored = points;
        CuePlays().clear();
        m_Playfield->SetState(kPlayfieldLevelStats);
    }

    // One update of the game: the playfield, then the queued steps.
    void Step()
    {
        m_Playfield->Update();
        GetCommandQueue()->Update(PLAYFIELD_STEP_SECONDS);
        ++m_Updates;
    }

    // Steps until the condition holds; false after the bound.
    template <class Condition>
    bool StepUntil(Condition condition, int bound = 5000)
    {
        for (int i = 0; i < bound; ++i) {
            if (condition())
                return true;
            Step();
        }
        return condition();
    }

    // The update (counted from the start of the screen) at which each labelled cue first played.
    int m_Updates = 0;
};

// The whole single-player sequence: the completion panel, the statistics panel, the count of 90
// seconds left of 3 minutes into 500 + 1350 points, the bonus added, the panels fading out, and
// the level flow going on.
TEST_F(PlayfieldEndOfLevelTest, TheStatisticsCountTheTimeLeftIntoTheBonus)
{
    SetTimeToPlay(0, "3");
    FinishLevel(0, 90.0f, 1000);
    EXPECT_EQ(1, CountPlays("StatsIn"));
    EXPECT_EQ(0.001f, m_Playfield->m_Part1Fade);
    EXPECT_EQ(500.0f, m_Playfield->GetBonusPoints());

    // The completion panel fades in over 30 updates; the statistics panel follows 2 s later.
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_Part1Fade == 1.0f; }));
    EXPECT_EQ(30, m_Updates);
    EXPECT_EQ(0.0f, m_Playfield->m_Part2Fade);
    ASSERT_TRUE(StepUntil([&] { return CountPlays("Stats2In") == 1; }));
    EXPECT_NEAR(30 + 120, m_Updates, 1);
    EXPECT_TRUE(GetHud()->IsShownAtEndOfLevel());
    EXPECT_EQ(0.001f, m_Playfield->m_Part2Fade);
    EXPECT_EQ(m_Playfield->m_Part2Fade, m_Playfield->GetStatsFadeForHud());
    const int part2 = m_Updates;
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_Part2Fade == 1.0f; }));
    EXPECT_EQ(part2 + 30, m_Updates);

    // The count starts 1 s later, 200 seconds a second: 27 updates for 90 seconds.
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_StatsPhase == 1; }));
    EXPECT_NEAR(part2 + 30 + 60, m_Updates, 1);
    EXPECT_EQ(1, CountPlays("CountUp"));
    const int counting = m_Updates;
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_StatsPhase == 2; }));
    EXPECT_EQ(counting + 27, m_Updates);
    EXPECT_FLOAT_EQ(90.0f, m_Playfield->GetCountedSeconds());
    EXPECT_EQ(1850, int(roundf(m_Playfield->GetBonusPoints())));
    // The count-up cue repeats every 15 updates while counting.
    EXPECT_EQ(2, CountPlays("CountUp"));
    EXPECT_EQ(1000u, Game()->m_PointsScored);

    ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_StatsPhase == 3; }));
    EXPECT_EQ(2850u, Game()->m_PointsScored);
    EXPECT_EQ(1, CountPlays("BonusAdded"));
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_StatsPhase == 4; }));
    EXPECT_EQ(1, CountPlays("StatsOut"));
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->GetState() != kPlayfieldLevelStats; }));
    EXPECT_EQ(uint32_t(kPlayfieldBetweenLevels), m_Playfield->GetState());
    EXPECT_EQ(nullptr, m_Playfield->GetBoard());
    EXPECT_EQ(0.0f, m_Playfield->m_Part1Fade);
    EXPECT_EQ(0.0f, m_Playfield->m_Part2Fade);
    EXPECT_TRUE(GetHud()->IsHidden());
    EXPECT_EQ(0u, GetCommandQueue()->GetCount());
    // The playfield waits for the fish collection window, whose Continue starts the next level.
    Step();
    EXPECT_EQ(0u, m_Playfield->GetLevel());
    EXPECT_EQ(uint32_t(kPlayfieldBetweenLevels), m_Playfield->GetState());
    m_Playfield->StartNextLevel();
    EXPECT_EQ(1u, m_Playfield->GetLevel());
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
}

// The count stops at the limit of "Time to play" alone: a level finished in bought time counts
// nothing, and the last step is cut at the limit.
TEST_F(PlayfieldEndOfLevelTest, TheCountStopsAtTheLimit)
{
    struct SCase
    {
        const char* m_Name;
        float       m_Played;
        const char* m_Rate;
        int         m_Bonus;
        int         m_CountingUpdates;
        int         m_CountCues;
    };
    const SCase cases[] = {
        { "in bought time", 200.0f, "200", 500, 1, 1 },
        { "exactly at the limit", 180.0f, "200", 500, 1, 1 },
        { "a cut last step", 170.0f, "200", 500 + 150, 3, 1 },
        { "one second an update", 90.0f, "60", 500 + 1350, 90, 7 },
        // A rate of 0 or less would count for ever: the count takes everything at once.
        { "rate 0", 90.0f, "0", 500 + 1350, 1, 1 },
        { "rate below 0", 90.0f, "-5", 500 + 1350, 1, 1 },
    };
    SetTimeToPlay(0, "3");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        Options(std::string("Count Bonus Seconds Per Second=") + c.m_Rate + "\r\n");
        FinishLevel(0, c.m_Played, 0);
        m_Playfield->SetState(kPlayfieldLevelStats);
        m_Playfield->m_Part1Fade = 1.0f;
        m_Playfield->m_Part2Fade = 1.0f;
        m_Playfield->OnStartBonusCount();
        m_Updates = 0;
        ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_StatsPhase == 2; }, 1000));
        EXPECT_EQ(c.m_CountingUpdates, m_Updates);
        EXPECT_EQ(c.m_Bonus, int(roundf(m_Playfield->GetBonusPoints())));
        EXPECT_EQ(c.m_CountCues, CountPlays("CountUp"));
        ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_StatsPhase == 3; }));
        EXPECT_EQ(uint32_t(c.m_Bonus), Game()->m_PointsScored);
        GetCommandQueue()->DeleteAll();
    }
}

// A panel time of 0 or less would never finish a fade: the panel shows in one update.
TEST_F(PlayfieldEndOfLevelTest, APanelTimeOfNothingShowsAtOnce)
{
    for (const char* time : { "0", "-2" }) {
        SCOPED_TRACE(time);
        Options(std::string("Fade In Level Complete Stats for=") + time + "\r\n");
        FinishLevel(0, 10.0f, 0);
        Step();
        EXPECT_EQ(1.0f, m_Playfield->m_Part1Fade);
        GetCommandQueue()->DeleteAll();
    }
}

// The record texts: empty for a first completion, "Personal Best" for beating one's own best,
// "New Record" for beating every player's; the bests are kept and saved.
TEST_F(PlayfieldEndOfLevelTest, RecordsAgainstOwnAndEveryPlayersBests)
{
    struct SCase
    {
        const char* m_Name;
        uint32_t    m_OwnScore;
        float       m_OwnTime;
        uint32_t    m_OtherScore;       // 0: the other player never completed the level
        float       m_OtherTime;
        uint32_t    m_Score;
        float       m_Time;
        const char* m_ScoreText;
        const char* m_TimeText;
    };
    const SCase cases[] = {
        { "first completion", 0, 0.0f, 0, 0.0f, 900, 50.0f, "", "" },
        { "own bests beaten", 800, 60.0f, 2000, 30.0f, 900, 45.0f, "Personal Best", "Personal Best" },
        { "every best beaten", 800, 60.0f, 850, 55.0f, 900, 45.0f, "New Record", "New Record" },
        { "first, but above another", 0, 0.0f, 850, 55.0f, 900, 45.0f, "New Record", "New Record" },
        { "nothing beaten", 1000, 40.0f, 0, 0.0f, 900, 45.0f, "", "" },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        GetStats().AddPlayer(StatsTestSupport::NewPlayer(("Other " + std::string(c.m_Name)).c_str()));
        CPlayerStatsForBoardSet* other = GetStats().GetCurrentBoardSetStats();
        if (c.m_OtherScore) {
            other->RecordLevelCompleted(0);
            other->GetLevelStats(0)->m_BestScored = c.m_OtherScore;
            other->GetLevelStats(0)->m_FastestTime = c.m_OtherTime;
        }
        // Back to Ann, the last profile.
        GetStats().SetCurrentPlayer(GetStats().GetPlayerCount() - 1);
        ASSERT_STREQ("Ann", GetStats().GetCurrentPlayer()->m_Name.GetText());
        CPlayerStatsForBoardSet* own = GetStats().GetCurrentBoardSetStats();
        CLevelStats* level = own->GetLevelStats(0);
        level->m_BestScored = c.m_OwnScore;
        level->m_FastestTime = c.m_OwnTime;
        StartPlaying(0);
        // The completion test has recorded the level for Ann.
        own->RecordLevelCompleted(0);
        m_Playfield->GetBoard()->SetSecondsPlayed(c.m_Time);
        Game()->m_PointsScored = c.m_Score;
        remove("Stats.dat");
        m_Playfield->UpdateLevelRecords();
        EXPECT_STREQ(c.m_ScoreText, m_Playfield->GetScoreRecordText().GetText());
        EXPECT_STREQ(c.m_TimeText, m_Playfield->GetTimeRecordText().GetText());
        EXPECT_EQ(std::max(c.m_OwnScore, c.m_Score), level->m_BestScored);
        EXPECT_EQ(c.m_OwnTime == 0.0f ? c.m_Time : std::min(c.m_OwnTime, c.m_Time), level->m_FastestTime);
        EXPECT_TRUE(StatsTestSupport::Exists("Stats.dat")) << "saved";
        // Cleared again at the next level start; the other profile goes.
        GetStats().RemovePlayer(0);
        StartPlaying(0);
        EXPECT_TRUE(m_Playfield->GetScoreRecordText().IsEmpty());
        EXPECT_TRUE(m_Playfield->GetTimeRecordText().IsEmpty());
        own->RecordLevelCompleted(0);
        own->GetLevelStats(0)->m_BestScored = 0;
        own->GetLevelStats(0)->m_FastestTime = 0.0f;
    }
}

// ---- drawing ----------------------------------------------------------------------------------------

// A fixture with overlay sets of solid pictures: each set puts a 2 x 2 picture of its own colour at
// its own height, so that a screen's parts and columns can be found in the frame.
class PlayfieldEndOfLevelDrawingTest : public PlayfieldEndOfLevelTest
{
protected:
    void SetUp() override
    {
        PlayfieldEndOfLevelTest::SetUp();
        CFrameList* frames = GetFramesList();
        for (const char* colour : { "Red", "Green", "Blue", "White" }) {
            CFrame* picture = new (__FILE__, __LINE__) CFrame;
            picture->Create(2, 2, 32);
            picture->Fill(Colour(colour));
            frames->AddEntry(picture, colour);
        }
        m_Frame.Create(800, 600, 32);
    }

    static CPixelColor Colour(const std::string& name)
    {
        if (name == "Red")
            return CPixelColor(255, 0, 0, 255);
        if (name == "Green")
            return CPixelColor(0, 255, 0, 255);
        if (name == "Blue")
            return CPixelColor(0, 0, 255, 255);
        return CPixelColor(255, 255, 255, 255);
    }

    void AddSet(const char* name, const char* colour, int32_t x, int32_t y)
    {
        const std::string text = std::string("CFrameOverlayOptions\r\n{\r\nText Overlays=Array\r\n{\r\n"
                                              "Array Item=CFrameOverlayFrameOverlay\r\n{\r\nImage=") +
                                 colour + "\r\nPosition=" + std::to_string(x) + "," + std::to_string(y) +
                                 "\r\n}\r\n}\r\n}\r\n";
        CObject* set = BoardTestSupport::ReadObjectText(text);
        ASSERT_NE(nullptr, set);
        GetFrameOverlayOptionsList()->AddEntry(set, name);
    }

    // The frame starts opaque black: what is drawn shows in its colour channels.
    void Clear()                            { m_Frame.Fill(CPixelColor(0, 0, 0, 255)); }
    int Red(int x, int y)
    {
        CPixelColor colour;
        m_Frame.GetPixelColor(x, y, colour);
        return colour.m_Red;
    }
    bool Drawn(int x, int y)
    {
        CPixelColor colour;
        m_Frame.GetPixelColor(x, y, colour);
        return (colour.m_Red | colour.m_Green | colour.m_Blue) != 0;
    }

    CBlitTablesScope m_Tables;      // blending at partial opacity
    CFrame m_Frame;
};

// Part 1 and part 2a at their fades, part 2b instead once the bonus is added.
TEST_F(PlayfieldEndOfLevelDrawingTest, TheStatisticsPanelsAtTheirFades)
{
    AddSet("End Of Level Stats Part 1", "Red", 10, 10);
    AddSet("End Of Level Stats Part 2a", "Green", 10, 20);
    AddSet("End Of Level Stats Part 2b", "Blue", 10, 30);
    FinishLevel(0, 10.0f, 0);
    struct SCase
    {
        float   m_Part1;
        float   m_Part2;
        int     m_Phase;
        int     m_Red;      // red of part 1's picture; 0 not drawn
        bool    m_2a;
        bool    m_2b;
    };
    const SCase cases[] = {
        { 1.0f, 0.0f, 0, 255, false, false },
        { 0.5f, 0.0f, 0, 128, false, false },
        { 1.0f, 1.0f, 1, 255, true, false },
        { 1.0f, 1.0f, 3, 255, false, true },
        { 0.0f, 0.5f, 4, 0, false, true },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Part1 << " " << c.m_Part2 << " " << c.m_Phase);
        Clear();
        m_Playfield->m_Part1Fade = c.m_Part1;
        m_Playfield->m_Part2Fade = c.m_Part2;
        m_Playfield->m_StatsPhase = c.m_Phase;
        m_Playfield->DrawEndOfLevelStats(&m_Frame);
        EXPECT_NEAR(c.m_Red, Red(10, 10), 2);
        EXPECT_EQ(c.m_2a, Drawn(10, 20));
        EXPECT_EQ(c.m_2b, Drawn(10, 30));
    }
}

// Three columns on an 800-pixel frame stand at 133, 399 and 665; the general sets once.
TEST_F(PlayfieldEndOfLevelDrawingTest, CompetitiveColumnsAreSpreadOverTheWidth)
{
    AddSet("End Of Level Competitive Per Player", "Red", 0, 10);
    AddSet("End Of Level Competitive Per Player Show Winner", "Green", 0, 20);
    AddSet("End Of Level Competitive", "Blue", 0, 30);
    AddSet("End Of Level Competitive Show Winner", "White", 0, 40);
    StartPlaying(0);
    m_Playfield->AddPlayerMouse(4, 0);
    m_Playfield->AddPlayerMouse(5, 1);
    m_Playfield->AddPlayerMouse(6, 2);
    ASSERT_EQ(3u, m_Playfield->GetPlayerRecordCount());
    Links().m_Competitive = true;
    // No bonus for the last match either: every final total is 0.
    GetFlocktapRules()->m_BonusForLastSquare = 0;
    m_Playfield->SetState(kPlayfieldCompetitiveStats);
    EXPECT_EQ(0.0f, m_Playfield->GetStatsFadeForHud());
    m_Playfield->m_Part1Fade = 1.0f;
    m_Playfield->m_Part2Fade = 1.0f;
    Clear();
    m_Playfield->DrawCompetitiveEndOfLevel(&m_Frame);
    for (int x : { 133, 399, 665 }) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(Drawn(x, 10));
        EXPECT_TRUE(Drawn(x + 1, 20));
        EXPECT_FALSE(Drawn(x - 1, 10));
        EXPECT_FALSE(Drawn(x + 2, 10));
    }
    EXPECT_TRUE(Drawn(0, 30));
    EXPECT_TRUE(Drawn(1, 40));
    // Nobody has a cell: the best total is 0 and every totem is empty, not a division by zero.
    EXPECT_EQ(0.0f, CFrameOverlayFlocktapTotem::GetFill());
    EXPECT_EQ(2, CFrameOverlayFlocktapTotem::GetPlayerSlot()) << "the last column's slot";

    // Only part 1: no winner sets.
    Clear();
    m_Playfield->m_Part2Fade = 0.0f;
    m_Playfield->DrawCompetitiveEndOfLevel(&m_Frame);
    EXPECT_TRUE(Drawn(133, 10));
    EXPECT_FALSE(Drawn(133, 20));
    EXPECT_FALSE(Drawn(0, 40));
}

// Each column's totem takes that player's share of the winning total: the per-player calls reach
// the totems of the per-player set. A owns 2 cells and B 4: A's totem stands at half its rise.
TEST_F(PlayfieldEndOfLevelDrawingTest, EachColumnsTotemShowsThatPlayersShare)
{
    CObject* set = BoardTestSupport::ReadObjectText(
        "CFrameOverlayOptions\r\n{\r\nText Overlays=Array\r\n{\r\nArray Item=CFrameOverlayFlocktapTotem\r\n{\r\n"
        "Totem Center=0,300\r\nMouth Frame=Red\r\nTotem Frame=Green\r\nFill Position=0,400\r\n"
        "Fill Frame=White\r\nTotem Winner Boost=10\r\nTotem Retract Amount=40\r\nTotem Clip Y=100\r\n}\r\n}\r\n}\r\n");
    ASSERT_NE(nullptr, set);
    GetFrameOverlayOptionsList()->AddEntry(set, "End Of Level Competitive Per Player");
    AddSet("End Of Level Competitive Per Player Show Winner", "Blue", 0, 20);
    AddSet("End Of Level Competitive", "Blue", 0, 30);
    AddSet("End Of Level Competitive Show Winner", "Blue", 0, 40);
    StartPlaying(0);
    m_Playfield->AddPlayerMouse(4, 0);
    m_Playfield->AddPlayerMouse(5, 1);
    Links().m_Competitive = true;
    GetFlocktapRules()->m_BonusForLastSquare = 0;
    CBoardLayout* board = m_Playfield->GetBoard();
    const uint32_t owners[6] = { 0, 1, 1, 0, 1, 1 };
    for (int32_t i = 0; i < 6; ++i) {
        board->GetTile(i % 3, i / 3)->SetPlayable(true);
        board->GetTile(i % 3, i / 3)->SetOwningPlayer(owners[i]);
    }
    m_Playfield->SetState(kPlayfieldCompetitiveStats);
    m_Playfield->m_CountFraction = 1.0f;
    m_Playfield->m_Part1Fade = 1.0f;
    m_Playfield->m_Part2Fade = 0.0f;
    Clear();
    m_Playfield->DrawCompetitiveEndOfLevel(&m_Frame);
    auto colour = [&](int x, int y) {
        CPixelColor pixel;
        m_Frame.GetPixelColor(x, y, pixel);
        return uint32_t(pixel.m_Red) << 16 | uint32_t(pixel.m_Green) << 8 | pixel.m_Blue;
    };
    struct SColumn
    {
        int m_X;
        int m_TotemY;       // 300 + 10 + 30 x (1 - share)
    };
    for (const SColumn& column : { SColumn{ 200, 325 }, SColumn{ 600, 310 } }) {
        SCOPED_TRACE(column.m_X);
        EXPECT_EQ(0x00FF00u, colour(column.m_X, column.m_TotemY));
        EXPECT_EQ(0u, colour(column.m_X, column.m_TotemY - 1));
        EXPECT_EQ(0xFF0000u, colour(column.m_X, 300)) << "the mouth";
        // White multiplied by the slot's outline colour: each channel x tint / 256.
        EXPECT_EQ(0xFE00FEu, colour(column.m_X, 400)) << "the fill in the slot's outline colour";
    }
    EXPECT_EQ(1, CFrameOverlayFlocktapTotem::GetPlayerSlot());
    EXPECT_EQ(1.0f, CFrameOverlayFlocktapTotem::GetFill());
}

// The won-set screen draws the game's sets for "Standard" and nothing without win totals.
TEST_F(PlayfieldEndOfLevelDrawingTest, TheWonSetScreenNeedsItsTotals)
{
    AddSet("Beat Game Screen", "Red", 5, 5);
    AddSet("Beat Game Screen Part 2", "Green", 5, 15);
    StartPlaying(0);
    m_Playfield->SetState(kPlayfieldWonSet);
    m_Playfield->m_Part1Fade = 1.0f;
    m_Playfield->m_Part2Fade = 1.0f;
    Clear();
    m_Playfield->DrawBeatLevelSet(&m_Frame);
    EXPECT_FALSE(Drawn(5, 5)) << "the set was never won";
    Game()->m_PointsScored = 10;
    ASSERT_TRUE(GetStats().RecordWinTotals());
    ASSERT_NE(nullptr, GetStats().GetWinTotals(-1));
    m_Playfield->DrawBeatLevelSet(&m_Frame);
    EXPECT_TRUE(Drawn(5, 5));
    EXPECT_TRUE(Drawn(5, 15));
}

// ---- the competitive results and the won-set sequence ------------------------------------------------

// Owned cells are counted in reading order; bonuses, the last match, and the winner's text with
// ties joined in record order.
TEST_F(PlayfieldEndOfLevelTest, CompetitiveResultsAndTheWinner)
{
    struct SCase
    {
        const char*             m_Name;
        std::vector<uint32_t>   m_Owners;       // the six cells' owners; 9 nobody
        std::vector<uint32_t>   m_Locks;
        uint32_t                m_LastMatch;
        uint32_t                m_LastSquareBonus;
        const char*             m_Winner;
        const char*             m_LastMatchName;
        int32_t                 m_Best;
    };
    const SCase cases[] = {
        { "a clear winner", { 0, 0, 1, 9, 0, 9 }, { 0, 0 }, 1, 0, "A", "Nobody", 3 },
        { "a tie above the rest", { 0, 1, 2, 0, 1, 9 }, { 0, 0, 0 }, 2, 0, "A & B", "Nobody", 2 },
        { "nobody has anything", { 9, 9, 9, 9, 9, 9 }, { 0, 0 }, 0, 0, "Nobody & A & B", "Nobody", 0 },
        { "the last match decides", { 0, 1, 9, 9, 9, 9 }, { 0, 0 }, 1, 1, "B", "B", 2 },
        { "locks count", { 0, 1, 1, 9, 9, 9 }, { 2, 0 }, 0, 0, "A", "Nobody", 3 },
    };
    // The players' names come from their slots in the rules.
    const CPixelColor white(255, 255, 255, 255);
    FlocktapRulesTestSupport::UseFlocktapRules({ { "A", white, white }, { "B", white, white }, { "C", white, white } });
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        StartPlaying(0);
        m_Playfield->ResetPlayers();
        for (size_t p = 0; p < c.m_Locks.size(); ++p)
            m_Playfield->AddPlayerMouse(int32_t(10 + p), uint32_t(p));
        ASSERT_EQ(c.m_Locks.size(), m_Playfield->GetPlayerRecordCount());
        for (uint32_t p = 0; p < c.m_Locks.size(); ++p)
            m_Playfield->GetPlayer(p)->m_LocksRemoved = c.m_Locks[p];
        GetFlocktapRules()->m_BonusForLastSquare = c.m_LastSquareBonus;
        CBoardLayout* board = m_Playfield->GetBoard();
        for (int32_t i = 0; i < 6; ++i) {
            CTile* tile = board->GetTile(i % 3, i / 3);
            tile->SetPlayable(true);
            tile->SetOwningPlayer(c.m_Owners[size_t(i)] == 9 ? TILE_NO_PLAYER : c.m_Owners[size_t(i)]);
        }
        m_Playfield->SetLastMatchPlayer(c.m_LastMatch);
        m_Playfield->m_CountFraction = 1.0f;
        CBrinewickPlayfield::SCompetitiveResults results;
        m_Playfield->GetCompetitiveResults(results);
        EXPECT_STREQ(c.m_Winner, results.m_Winner.GetText());
        EXPECT_STREQ(c.m_LastMatchName, results.m_LastMatchName.GetText());
        EXPECT_EQ(c.m_Best, results.m_Best);
        for (uint32_t p = 0; p < c.m_Locks.size(); ++p) {
            EXPECT_EQ(results.m_Owned[p], results.m_Counted[p]) << "everything counted at 1";
        }
    }
}

// Half-way through the count, the first half of the owned cells in reading order is counted.
TEST_F(PlayfieldEndOfLevelTest, TheCountReachesCellsInReadingOrder)
{
    StartPlaying(0);
    m_Playfield->AddPlayerMouse(4, 0);
    m_Playfield->AddPlayerMouse(5, 1);
    CBoardLayout* board = m_Playfield->GetBoard();
    const uint32_t owners[6] = { 1, 0, 1, 0, 0, 1 };
    for (int32_t i = 0; i < 6; ++i) {
        board->GetTile(i % 3, i / 3)->SetPlayable(true);
        board->GetTile(i % 3, i / 3)->SetOwningPlayer(owners[i]);
    }
    struct SCase
    {
        float   m_Fraction;
        int32_t m_Counted0;
        int32_t m_Counted1;
    };
    for (const SCase& c : { SCase{ 0.0f, 0, 0 }, SCase{ 0.5f, 1, 2 }, SCase{ 0.51f, 2, 2 }, SCase{ 1.2f, 3, 3 } }) {
        SCOPED_TRACE(c.m_Fraction);
        m_Playfield->m_CountFraction = c.m_Fraction;
        CBrinewickPlayfield::SCompetitiveResults results;
        m_Playfield->GetCompetitiveResults(results);
        EXPECT_EQ(c.m_Counted0, results.m_Counted[0]);
        EXPECT_EQ(c.m_Counted1, results.m_Counted[1]);
        EXPECT_EQ(3, results.m_Owned[0]);
    }
}

// The competitive sequence: count with a rising pitch, the winner, the winner parts fading in,
// the fade-out, and the level flow going on; no records are touched.
TEST_F(PlayfieldEndOfLevelTest, TheCompetitiveSequenceCountsWithARisingPitch)
{
    StartPlaying(0);
    m_Playfield->AddPlayerMouse(4, 0);
    m_Playfield->AddPlayerMouse(5, 1);
    Links().m_Competitive = true;
    CFlocktapRules* rules = GetFlocktapRules();
    rules->m_CountingAudio = int32_t(GetAudioArray().FindIndex("CountUp", -1));
    rules->m_ShowWinAudio = int32_t(GetAudioArray().FindIndex("Stats2In", -1));
    rules->m_FadeOutAudio = int32_t(GetAudioArray().FindIndex("StatsOut", -1));
    CuePlays().clear();
    m_Playfield->SetState(kPlayfieldCompetitiveStats);
    EXPECT_EQ(1, CountPlays("StatsIn"));
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_CompetitivePhase == 1; }));
    EXPECT_NEAR(30 + 60, m_Updates, 1);
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_CountFraction > 1.0f; }));
    std::vector<float> pitches;
    for (const SCuePlay& play : CuePlays())
        if (play.m_Label == "CountUp")
            pitches.push_back(play.m_Pitch);
    ASSERT_GE(pitches.size(), 39u);
    EXPECT_LE(pitches.size(), 41u);
    EXPECT_FLOAT_EQ(0.5f + (1.0f / 60.0f) / 4.0f, pitches.front());
    for (size_t i = 1; i < pitches.size(); ++i) {
        EXPECT_GT(pitches[i], pitches[i - 1]);
    }
    EXPECT_LE(pitches.back(), 1.5f);
    ASSERT_TRUE(StepUntil([&] { return CountPlays("Stats2In") == 1; }));
    EXPECT_EQ(2, m_Playfield->m_CompetitivePhase);
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_WinFraction == 1.0f; }));
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_CompetitivePhase == 0; }));
    EXPECT_EQ(0.001f, m_Playfield->m_Part2Fade);
    ASSERT_TRUE(StepUntil([&] { return CountPlays("StatsOut") == 1; }));
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->GetState() != kPlayfieldCompetitiveStats; }));
    EXPECT_EQ(uint32_t(kPlayfieldBetweenLevels), m_Playfield->GetState());
    EXPECT_TRUE(GetHud()->IsHidden());
    EXPECT_EQ(0, CountPlays("BonusAdded"));
}

// The won-set screen shows part 2 four seconds after part 1, ignores clicks until part 2 is fully
// shown, then fades out into the main menu.
TEST_F(PlayfieldEndOfLevelTest, TheWonSetScreenWaitsForAClickAfterItsSecondPart)
{
    StartPlaying(0);
    m_Playfield->SetState(kPlayfieldWonSet);
    CMouseState* mouse = GetMouseState();
    mouse->OnButtonsDown(kMouseButtonLeft);
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_BeatPhase == 1; }));
    EXPECT_EQ(30, m_Updates);
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_Part2Fade > 0.0f; }));
    EXPECT_NEAR(30 + 240, m_Updates, 1);
    ASSERT_TRUE(StepUntil([&] { return m_Playfield->m_BeatPhase == 2; }));
    // The button held down all along now counts; it would not have before.
    EXPECT_EQ(1.0f, m_Playfield->m_Part2Fade);
    mouse->OnButtonsUp(kMouseButtonLeft);
    for (int i = 0; i < 100; ++i)
        Step();
    EXPECT_EQ(2, m_Playfield->m_BeatPhase);
    EXPECT_TRUE(Links().m_Calls.empty() || Links().m_Calls.back() != "menu 1");
    mouse->OnButtonsDown(kMouseButtonLeft);
    Step();
    EXPECT_EQ(3, m_Playfield->m_BeatPhase);
    mouse->OnButtonsUp(kMouseButtonLeft);
    Links().m_Calls.clear();
    for (int i = 0; i < 100; ++i)
        Step();
    EXPECT_EQ(std::vector<std::string>{ "menu 1" }, Links().m_Calls) << "once";
    EXPECT_EQ(0.0f, m_Playfield->m_Part1Fade);
    EXPECT_EQ(0.0f, m_Playfield->m_Part2Fade);
}

// The screens' queued steps change nothing once the level flow has gone elsewhere.
TEST_F(PlayfieldEndOfLevelTest, AStepArrivingLateChangesNothing)
{
    FinishLevel(0, 10.0f, 0);
    m_Playfield->SetState(kPlayfieldFinished);
    CuePlays().clear();
    m_Playfield->OnShowStatsPart2();
    m_Playfield->OnStartBonusCount();
    m_Playfield->OnAddBonusToScore();
    m_Playfield->OnFadeOutStats();
    m_Playfield->OnShowBeatPart2();
    m_Playfield->OnStartCompetitiveCount();
    EXPECT_EQ(0.0f, m_Playfield->m_Part2Fade);
    EXPECT_EQ(0, m_Playfield->m_StatsPhase);
    EXPECT_EQ(0u, Game()->m_PointsScored);
    EXPECT_TRUE(CuePlays().empty());
    EXPECT_EQ(0u, GetCommandQueue()->GetCount());
}

} // namespace
