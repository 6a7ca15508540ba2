// A whole level set played the way a person plays it: a scripted player looks only at the tile
// values of the board in play, picks a swap that makes a run, and makes it with the mouse (SDL
// events through the event pump, dummy video driver) while the game runs its fixed-step updates.
// It never calls a playfield handler. The clock is the tests' fixed one, so every run is the same.
#include "PlayfieldTestSupport.h"

#include "EventPump.h"
#include "Flocktap.h"
#include "FlocktapRules.h"
#include "Frame.h"
#include "FlocktapLinux.h"
#include "Game/Board/BoardTestSupport.h"
#include "Game/Scenery/SceneryTestSupport.h"
#include "GameStats.h"
#include "MouseState.h"
#include "PlayfieldPlayer.h"
#include "ScriptedMouseSource.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "Tile.h"

#include <SDL.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace PlayfieldTestSupport;

uint32_t g_ScriptedClock = 700000;

uint32_t ReadScriptedClock()
{
    return g_ScriptedClock;
}

constexpr int32_t kSide = 6;
constexpr int32_t kLockedColumn = 2;
constexpr int32_t kLockedRow = 4;
// Far more than both levels need; a playfield that stops making progress fails the test here
// instead of hanging it.
constexpr int kMaxUpdates = 60000;
constexpr int kMaxMovesPerLevel = 400;
// A board whose values have not changed for this many updates is at rest: longer than the pause
// and the fading of a cleared run, during which the values stay as they were.
constexpr int kQuietUpdates = 45;

// A swap of two neighbouring cells.
struct SSwap
{
    int32_t m_Column, m_Row;
    int32_t m_ToColumn, m_ToRow;
};

// The player's view of the board: the tile value of every cell, nothing else.
using CGrid = std::vector<uint32_t>;

uint32_t At(const CGrid& grid, int32_t column, int32_t row)
{
    return grid[size_t(row * kSide + column)];
}

bool IsTileValue(uint32_t value)
{
    return value >= 1 && value <= 65534;
}

// The cells of the runs through (column, row) in the grid.
void CollectRunsThrough(const CGrid& grid, int32_t column, int32_t row, std::vector<int32_t>& cells)
{
    const uint32_t value = At(grid, column, row);
    if (!IsTileValue(value))
        return;
    const int32_t directions[2][2] = { { 1, 0 }, { 0, 1 } };
    for (const auto& d : directions) {
        int32_t first = 0;
        while (column - (first + 1) * d[0] >= 0 && row - (first + 1) * d[1] >= 0 &&
               At(grid, column - (first + 1) * d[0], row - (first + 1) * d[1]) == value)
            ++first;
        int32_t last = 0;
        while (column + (last + 1) * d[0] < kSide && row + (last + 1) * d[1] < kSide &&
               At(grid, column + (last + 1) * d[0], row + (last + 1) * d[1]) == value)
            ++last;
        if (first + last + 1 >= 3)
            for (int32_t i = -first; i <= last; ++i)
                cells.push_back((row + i * d[1]) * kSide + column + i * d[0]);
    }
}

// The scripted player. It keeps its own tally of the cells its runs went through and prefers
// swaps whose runs cover the cells it has hit least, so that every box is broken in the end.
class CScriptedPlayer
{
public:
    void StartLevel()
    {
        m_Tally.assign(kSide * kSide, 0);
    }

    // The best swap on the grid, false when no swap makes a run. The fixture's locked cell is
    // never moved (a player sees the chain on it).
    bool ChooseSwap(const CGrid& grid, SSwap& swap)
    {
        double best = 0.0;
        for (int32_t row = 0; row < kSide; ++row)
            for (int32_t column = 0; column < kSide; ++column)
                for (int32_t direction = 0; direction < 2; ++direction) {
                    const SSwap candidate = { column, row, column + (direction == 0), row + (direction == 1) };
                    if (candidate.m_ToColumn >= kSide || candidate.m_ToRow >= kSide)
                        continue;
                    if ((column == kLockedColumn && row == kLockedRow) ||
                        (candidate.m_ToColumn == kLockedColumn && candidate.m_ToRow == kLockedRow))
                        continue;
                    const double score = Score(grid, candidate);
                    if (score > best) {
                        best = score;
                        swap = candidate;
                    }
                }
        return best > 0.0;
    }

    // Counts the runs the chosen swap makes into the tally.
    void Record(const CGrid& grid, const SSwap& swap)
    {
        for (int32_t cell : RunCells(grid, swap))
            ++m_Tally[size_t(cell)];
    }

private:
    static std::vector<int32_t> RunCells(const CGrid& grid, const SSwap& swap)
    {
        CGrid after = grid;
        std::swap(after[size_t(swap.m_Row * kSide + swap.m_Column)],
                  after[size_t(swap.m_ToRow * kSide + swap.m_ToColumn)]);
        std::vector<int32_t> cells;
        CollectRunsThrough(after, swap.m_Column, swap.m_Row, cells);
        CollectRunsThrough(after, swap.m_ToColumn, swap.m_ToRow, cells);
        return cells;
    }

    double Score(const CGrid& grid, const SSwap& swap) const
    {
        double score = 0.0;
        for (int32_t cell : RunCells(grid, swap))
            score += 1.0 / double(1 + m_Tally[size_t(cell)]);
        return score;
    }

    std::vector<int> m_Tally;
};

// The fixture set "Standard" of two 6 x 6 boards, four tile kinds, a locked tile at (2, 4) and
// spawn points along the top row; the second board needs every box broken twice.
class ScriptedPlayerTest : public PlayfieldTest
{
protected:
    void SetUp() override
    {
        using namespace BoardTestSupport;
        // With the standard "Blue" and "Red" (and "Undo", which is no kind): four kinds.
        WriteSheet("Green");
        WriteSheet("Yellow");
        for (const char* cue : { "Busy", "NotSwapable", "NoMatch", "Select", "Matched", "Strong", "Box", "Lock" })
            WriteRecordingCue(cue);
        Build("Swapable Already In Progress=Busy\r\nTile Not Swapable=NotSwapable\r\n"
              "Swap Did Not Match=NoMatch\r\nSelect=Select\r\nMatched=Matched\r\n"
              "Strong Box Destroyed=Strong\r\nBox Destroyed=Box\r\nLock Removed=Lock\r\n");
        // The scene deals the four kinds.
        using namespace SceneryTestSupport;
        WriteDefinition("Scene", TileStylesText({ "Blue", "Green", "Red", "Yellow" }));

        CBoardSet* set = GetCurrentBoardSet();
        ASSERT_NE(nullptr, set);
        set->RemoveBoard(2);
        ASSERT_EQ(2u, set->GetBoardCount());
        for (uint32_t level = 0; level < 2; ++level) {
            CBoardLayout* board = SetBoard(level);
            board->SetPropertyFromText("Size", CJString("6,6"), nullptr);
            ASSERT_EQ(kSide, board->GetColumns());
            ASSERT_EQ(kSide, board->GetRows());
            board->SetPropertyFromText("Requires Double Completion", CJString(level == 1 ? "1" : "0"), nullptr);
            ASSERT_EQ(level == 1, board->RequiresDoubleCompletion());
            for (int32_t row = 0; row < kSide; ++row)
                for (int32_t column = 0; column < kSide; ++column) {
                    CTile* tile = board->GetTile(column, row);
                    tile->SetPlayable(true);
                    tile->SetCompleted(false);
                    tile->SetPartiallyCompleted(false);
                    tile->SetSpawnPoint(row == 0);
                    tile->SetPreFilled(false);
                    const bool locked = column == kLockedColumn && row == kLockedRow;
                    tile->SetLocked(locked ? 1 : 0);
                    tile->SetTileStyle(locked ? 1u : 0u);
                }
        }

        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_NE(nullptr, SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE)) << SDL_GetError();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SetInterfaceClock(ReadScriptedClock);
        g_bAppActive = 1;
        GetMouseState()->ReleaseAllButtons();
    }

    void TearDown() override
    {
        PlayfieldTest::TearDown();
        SetMiceForTests(nullptr);
        if (m_TwoMice)
            GetSequenceList()->RemoveAll();
        SetInterfaceClock(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Two players, each with a scripted mouse of their own (mouse n plays for record n); moves
    // then alternate between them.
    void PlayWithTwoMice()
    {
        // The players' cursors (every slot falls back to "Mouse Cursor").
        CFrame* picture = new (__FILE__, __LINE__) CFrame;
        picture->Create(4, 4, 32);
        CSequence* cursor = new (__FILE__, __LINE__) CSequence;
        cursor->ResetToDefaults();
        cursor->AddFrame(picture, false, false);
        GetSequenceList()->AddEntry(cursor, "Mouse Cursor");
        ForgetNamedMouseCursor();
        m_Source.PlugIn();
        m_Source.PlugIn();
        SetMiceForTests(&m_Mice);
        ASSERT_EQ(2u, m_Mice.GetMouseCount());
        m_Playfield->AddPlayerMouse(0, 0);
        m_Playfield->AddPlayerMouse(1, 1);
        ASSERT_EQ(2u, m_Playfield->GetPlayerCount());
        ASSERT_FALSE(m_Playfield->UsesSystemMouse());
        // Cooperative play, chosen in the rules as the player menu chooses it; the playfield asks
        // the rules as the game's link does.
        SPlayfieldLinks links = GetPlayfieldLinks();
        links.m_IsCompetitiveMode = [] { return GetFlocktapRules()->IsCompetitiveMode(); };
        SetPlayfieldLinks(links);
        GetFlocktapRules()->SetCompetitiveMode(false);
        ASSERT_FALSE(m_Playfield->IsCompetitivePlay());
        m_TwoMice = true;
    }

    // The pointer of the move being made: the system mouse through SDL's events, or the mover's
    // scripted mouse.
    void PointAt(int32_t x, int32_t y)
    {
        if (!m_TwoMice) {
            PushMouseMotion(x, y);
            return;
        }
        CTapling* mouse = m_Mice.GetMouse(m_Mover);
        m_Source.Move(m_Mover, x - mouse->GetX(), y - mouse->GetY());
    }

    void Button(bool down)
    {
        if (!m_TwoMice)
            PushLeftButton(down);
        else if (down)
            m_Source.Press(m_Mover, 1);
        else
            m_Source.Unpress(m_Mover, 1);
    }

    // One fixed-step update: the events so far go through the pump, then the game runs.
    void Step()
    {
        ++m_Updates;
        g_ScriptedClock += 17;
        PumpEvents();
        m_Playfield->Update();
        // The game advances the queued steps of the end-of-level screens after the playfield.
        GetCommandQueue()->Update(PLAYFIELD_STEP_SECONDS);
        m_SawLevelStats = m_SawLevelStats || m_Playfield->GetState() == kPlayfieldLevelStats;
        m_SawCompetitiveStats = m_SawCompetitiveStats || m_Playfield->GetState() == kPlayfieldCompetitiveStats;
        // Between levels the player continues from the fish collection screen at once.
        if (m_Playfield->GetState() == kPlayfieldBetweenLevels)
            m_Playfield->StartNextLevel();
        if (m_AfterStep)
            m_AfterStep();
    }

    // A 6 x 6 board lies centred on the 800 x 600 screen in 40-pixel cells.
    static int32_t CenterX(int32_t column)  { return 280 + 40 * column + 20; }
    static int32_t CenterY(int32_t row)     { return 180 + 40 * row + 20; }

    // With two mice the press and its release come before one update, as a quick tap does.
    void Click(int32_t column, int32_t row)
    {
        PointAt(CenterX(column), CenterY(row));
        Button(true);
        if (!m_TwoMice)
            Step();
        Button(false);
        Step();
        g_ScriptedClock += 250;     // the next click is no double click
    }

    // Press on the first cell, move 25 pixels toward the second, let go.
    void Drag(const SSwap& swap)
    {
        const int32_t x = CenterX(swap.m_Column);
        const int32_t y = CenterY(swap.m_Row);
        PointAt(x, y);
        Button(true);
        Step();
        PointAt(x + 25 * (swap.m_ToColumn - swap.m_Column), y + 25 * (swap.m_ToRow - swap.m_Row));
        Step();
        Button(false);
        Step();
        g_ScriptedClock += 250;
    }

    // What the player sees: the tile values of the board in play.
    CGrid ReadGrid()
    {
        CGrid grid;
        CBoardLayout* board = m_Playfield->GetBoard();
        if (!board || board->GetColumns() != kSide || board->GetRows() != kSide)
            return grid;
        for (int32_t row = 0; row < kSide; ++row)
            for (int32_t column = 0; column < kSide; ++column)
                grid.push_back(board->GetTileValue(column, row));
        return grid;
    }

    // Per level: the moves made by clicks and by drags.
    struct SLevelPlay
    {
        uint32_t m_Level = 0;
        int      m_Clicks = 0;
        int      m_Drags = 0;
        // With two mice: the moves each mouse made, and those that started a swap of the mover's
        // own record while the other record's swap stood still.
        int      m_Moves[2] = { 0, 0 };
        int      m_OwnSwaps[2] = { 0, 0 };
    };

    // Plays from a new game until the won-set screen or the update bound; the moves made, one
    // entry a level.
    std::vector<SLevelPlay> PlayThrough()
    {
        std::vector<SLevelPlay> levels;
        CScriptedPlayer player;
        CGrid previous;
        int quiet = 0;
        int move = 0;
        m_Playfield->NewGame(0);
        while (m_Updates < kMaxUpdates && m_Playfield->GetState() != kPlayfieldWonSet) {
            if (m_Playfield->GetState() != kPlayfieldPlay) {
                Step();
                quiet = 0;
                continue;
            }
            if (levels.empty() || levels.back().m_Level != m_Playfield->GetLevel()) {
                SLevelPlay level;
                level.m_Level = m_Playfield->GetLevel();
                levels.push_back(level);
                player.StartLevel();
            }
            const CGrid grid = ReadGrid();
            bool full = !grid.empty();
            for (uint32_t value : grid)
                full = full && IsTileValue(value);
            quiet = (full && grid == previous) ? quiet + 1 : 0;
            previous = grid;
            SSwap swap = {};
            if (quiet >= kQuietUpdates && levels.back().m_Clicks + levels.back().m_Drags < kMaxMovesPerLevel &&
                player.ChooseSwap(grid, swap)) {
                player.Record(grid, swap);
                m_Mover = m_TwoMice ? uint32_t(move % 2) : 0u;
                // During the pause after the board is complete the input is not read.
                const bool inputRead = !(m_Playfield->GetStateTimer() > 0.0f);
                // Every third move is made by clicks, the others by drags.
                if (move++ % 3 == 0) {
                    Click(swap.m_Column, swap.m_Row);
                    Click(swap.m_ToColumn, swap.m_ToRow);
                    ++levels.back().m_Clicks;
                } else {
                    Drag(swap);
                    ++levels.back().m_Drags;
                }
                if (m_TwoMice && inputRead) {
                    ++levels.back().m_Moves[m_Mover];
                    levels.back().m_OwnSwaps[m_Mover] +=
                        m_Playfield->IsSwapping(m_Mover) && !m_Playfield->IsSwapping(1 - m_Mover);
                }
                quiet = 0;
                previous.clear();
                continue;
            }
            Step();
        }
        return levels;
    }

    int m_Updates = 0;
    std::function<void()> m_AfterStep;     // what a test looks at after every update
    bool m_TwoMice = false;
    // The end-of-level screens the play went through.
    bool m_SawLevelStats = false;
    bool m_SawCompetitiveStats = false;
    uint32_t m_Mover = 0;           // the mouse making the current move
    CScriptedMouseSource m_Source;
    CMiceLinux m_Mice { &m_Source };
};

TEST_F(ScriptedPlayerTest, PlaysBothLevelsByClicksAndDragsToTheWonSetScreen)
{
    const std::vector<SLevelPlay> levels = PlayThrough();

    ASSERT_EQ(uint32_t(kPlayfieldWonSet), m_Playfield->GetState())
        << "after " << m_Updates << " updates, " << levels.size() << " levels";
    ASSERT_EQ(2u, levels.size());
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i, levels[i].m_Level);
        EXPECT_GT(levels[i].m_Clicks, 0);
        EXPECT_GT(levels[i].m_Drags, 0);
    }
    EXPECT_LT(m_Updates, kMaxUpdates);

    // Every move the player chose made a run, and the board was at rest whenever it pressed.
    EXPECT_EQ(0, CountPlays("NoMatch"));
    EXPECT_EQ(0, CountPlays("Busy"));
    EXPECT_EQ(0, CountPlays("NotSwapable"));
    EXPECT_EQ(2, CountPlays("Finished"));
    // The lock came off on each board; the boxes of the second were hit once before they broke.
    EXPECT_EQ(2, CountPlays("Lock"));
    EXPECT_GT(CountPlays("Strong"), 0);
    EXPECT_GT(m_Playfield->GetScore(), 0u);
    CPlayerStatsForBoardSet* setStats = GetStats().GetCurrentBoardSetStats();
    ASSERT_NE(nullptr, setStats);
    EXPECT_TRUE(setStats->IsLevelCompleted(0));
    EXPECT_TRUE(setStats->IsLevelCompleted(1));
}

// A timed set played through its end: each board gives 10 minutes, which the player beats well
// before the one-minute warning (the new tiles come from a clock-seeded generator, so a board
// takes anything from under one to a few minutes). The clock stands while the end-of-level screens count, and each
// level's screen pays the rules' 500 points for finishing and 15 for every second that was left;
// no life is spent.
TEST_F(ScriptedPlayerTest, PlaysATimedSetThroughItsEndAndIsPaidForTheSecondsLeft)
{
    for (uint32_t level = 0; level < 2; ++level) {
        CBoardLayout* board = SetBoard(level);
        board->SetPropertyFromText("Time to play", CJString("10"), nullptr);
        ASSERT_EQ(10.0f, board->GetTimeToPlay());
    }
    m_Playfield->SetTimedPlay(1);

    struct SLevelClock
    {
        float    m_Limit = 0.0f;
        float    m_Played = 0.0f;       // when the board was complete
        uint32_t m_ScoreBefore = 0;     // when the end-of-level screen came
        uint32_t m_ScoreAfter = 0;      // when it had gone
        bool     m_ClockMoved = false;  // during the end-of-level screen
    };
    std::vector<SLevelClock> clocks;
    bool inStats = false;
    m_AfterStep = [&] {
        const bool stats = m_Playfield->GetState() == kPlayfieldLevelStats;
        CBoardLayout* board = m_Playfield->GetBoard();
        if (stats && !inStats) {
            SLevelClock clock;
            clock.m_Limit = m_Playfield->GetTimeLimitSeconds();
            clock.m_Played = board ? board->GetSecondsPlayed() : -1.0f;
            clock.m_ScoreBefore = m_Playfield->GetScore();
            clocks.push_back(clock);
        } else if (stats && board && board->GetSecondsPlayed() != clocks.back().m_Played) {
            clocks.back().m_ClockMoved = true;
        } else if (!stats && inStats) {
            clocks.back().m_ScoreAfter = m_Playfield->GetScore();
        }
        inStats = stats;
    };
    const std::vector<SLevelPlay> levels = PlayThrough();
    m_AfterStep = nullptr;

    ASSERT_EQ(uint32_t(kPlayfieldWonSet), m_Playfield->GetState())
        << "after " << m_Updates << " updates, " << levels.size() << " levels";
    EXPECT_TRUE(m_Playfield->IsTimedPlay());
    ASSERT_EQ(2u, clocks.size());
    float played = 0.0f;
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const SLevelClock& clock = clocks[i];
        EXPECT_EQ(600.0f, clock.m_Limit);
        EXPECT_GT(clock.m_Played, 5.0f) << "the board took some playing";
        EXPECT_LT(clock.m_Played, 540.0f) << "finished before the warning";
        EXPECT_FALSE(clock.m_ClockMoved) << "the clock stands on the end-of-level screen";
        // The rules' 500 points for finishing, and 15 for every second left.
        const double bonus = 500.0 + double(clock.m_Limit - clock.m_Played) * 15.0;
        EXPECT_NEAR(bonus, double(clock.m_ScoreAfter) - double(clock.m_ScoreBefore), 1.0)
            << "the seconds left, paid when the screen counts them";
        played += clock.m_Played;
        EXPECT_EQ(0u, GetStats().GetCurrentBoardSetStats()->GetLevelStats(i)->m_TimesFailed);
    }
    CGameStats* game = GetStats().GetCurrentGame();
    EXPECT_EQ(3u, game->m_ExtraLives) << "no life spent";
    EXPECT_NEAR(played, game->m_SecondsPlayed, 0.5) << "the game's clock is the boards' clocks";
    EXPECT_EQ(0, CountPlays("NoMatch"));
    EXPECT_EQ(2, CountPlays("Finished"));
}

// Two players at one board, each with a mouse of their own: the moves alternate between the
// mice, clicks are quick taps (press and release before one update), and every move swaps the
// tiles of its own player's record. The system mouse stays parked meanwhile.
TEST_F(ScriptedPlayerTest, TwoPlayersWithTheirOwnMicePlayBothLevels)
{
    PlayWithTwoMice();
    const std::vector<SLevelPlay> levels = PlayThrough();

    ASSERT_EQ(uint32_t(kPlayfieldWonSet), m_Playfield->GetState())
        << "after " << m_Updates << " updates, " << levels.size() << " levels";
    ASSERT_EQ(2u, levels.size());
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(levels[i].m_Clicks, 0);
        EXPECT_GT(levels[i].m_Drags, 0);
        for (int mouse = 0; mouse < 2; ++mouse) {
            EXPECT_GT(levels[i].m_Moves[mouse], 0) << "mouse " << mouse;
            EXPECT_EQ(levels[i].m_Moves[mouse], levels[i].m_OwnSwaps[mouse]) << "mouse " << mouse;
        }
    }
    EXPECT_EQ(2u, m_Playfield->GetPlayerCount()) << "the players stay from level to level";
    EXPECT_EQ(0, CountPlays("NoMatch"));
    EXPECT_EQ(0, CountPlays("Busy"));
    EXPECT_EQ(0, CountPlays("NotSwapable"));
    EXPECT_EQ(2, CountPlays("Finished"));
    EXPECT_EQ(2, CountPlays("Lock"));
    // Cooperative play: the team scores, each level ends with the statistics of one game and is
    // won for the player.
    EXPECT_FALSE(m_Playfield->IsCompetitivePlay());
    EXPECT_GT(m_Playfield->GetScore(), 0u);
    EXPECT_TRUE(m_SawLevelStats);
    EXPECT_FALSE(m_SawCompetitiveStats);
    CPlayerStatsForBoardSet* setStats = GetStats().GetCurrentBoardSetStats();
    ASSERT_NE(nullptr, setStats);
    EXPECT_TRUE(setStats->IsLevelCompleted(0));
    EXPECT_TRUE(setStats->IsLevelCompleted(1));
    const CPoint parked = GetMouseState()->GetPositionAsPoint();
    EXPECT_EQ(300, parked.x);
    EXPECT_EQ(300, parked.y);
}

} // namespace
