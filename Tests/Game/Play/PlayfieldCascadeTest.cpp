// The cascade of the board in play: gravity steps (straight, blocked, diagonal, the alternating
// scan direction, the step's shortcuts held to the plain step on random boards), the match scan
// and its resolution (boxes, strong boxes, locks), points, extra lives, escalation, and
// pre-settling that cannot settle.
#include "Game/Play/PlayfieldTestSupport.h"

#include "FlocktapRules.h"
#include "PointBalloon.h"
#include "Sprite.h"
#include "SpriteList.h"

#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace PlayfieldTestSupport;

namespace {

const char* const kCascadeCues[] = { "Life", "Matched", "Lock", "Box", "Strong" };

class CascadeTest : public PlayfieldTest
{
protected:
    void SetUp() override
    {
        using namespace BoardTestSupport;
        for (const char* cue : kCascadeCues)
            WriteRecordingCue(cue);
        Build("Extra Life Earned=Life\r\nMatched=Matched\r\nLock Removed=Lock\r\nBox Destroyed=Box\r\n"
              "Strong Box Destroyed=Strong\r\n");
        StartPlaying(0);
        CuePlays().clear();
    }

    // The board in play takes the picture, one string a row: '#' no play, '.' an empty playable
    // cell, 'S' an empty spawn point, a digit a tile of that style, 'L' a locked tile of style 2.
    // Every playable cell holds an unbroken box.
    CBoardLayout* Lay(const std::vector<std::string>& picture)
    {
        CBoardLayout* board = m_Playfield->GetBoard();
        const int32_t rows = int32_t(picture.size());
        const int32_t columns = int32_t(picture[0].size());
        while (board->GetColumns() < columns)
            board->InsertColumn(0);
        while (board->GetRows() < rows)
            board->InsertRow(0);
        while (board->GetColumns() > columns)
            board->DeleteColumn(0);
        while (board->GetRows() > rows)
            board->DeleteRow(0);
        EXPECT_EQ(columns, board->GetColumns());
        EXPECT_EQ(rows, board->GetRows());
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column) {
                const char c = picture[row][column];
                CTile* tile = board->GetTile(column, row);
                tile->SetPlayable(c != '#');
                tile->SetSpawnPoint(c == 'S');
                tile->SetPreFilled(false);
                tile->SetLocked(c == 'L' ? 1 : 0);
                tile->SetCompleted(false);
                tile->SetPartiallyCompleted(false);
                tile->SetTileStyle(c >= '0' && c <= '9' ? uint32_t(c - '0') : c == 'L' ? 2u : 0u);
                tile->m_ClearProgress = 0.0f;
                tile->m_DrawOffsetX = 0.0f;
                tile->m_DrawOffsetY = 0.0f;
                tile->m_RestingAge = 0;
                tile->m_FishReleased = 1;   // no fish in these tests
            }
        return board;
    }

    // The cells whose tiles are being cleared, as a picture ('x' cleared, '.' not).
    std::vector<std::string> Cleared()
    {
        CBoardLayout* board = m_Playfield->GetBoard();
        std::vector<std::string> picture;
        for (int32_t row = 0; row < board->GetRows(); ++row) {
            std::string line;
            for (int32_t column = 0; column < board->GetColumns(); ++column)
                line += board->GetTile(column, row)->m_ClearProgress > 0.0f ? 'x' : '.';
            picture.push_back(line);
        }
        return picture;
    }

    // The texts of the balloons in the front list, oldest first (each new one goes to the head).
    std::vector<std::string> BalloonTexts()
    {
        std::vector<std::string> texts;
        for (CSprite* sprite = m_Playfield->GetFrontSprites()->GetHead(); sprite; sprite = sprite->GetNext())
            if (CPrintTextAI* balloon = CheckedCastOrNull<CPrintTextAI>(sprite->GetAI()))
                texts.insert(texts.begin(), balloon->GetText().GetText());
        return texts;
    }
};

// A row of four and a column of three sharing a cell: 7 matched cells, the shared cell resolved
// (and paid) once, one box cue for the scan.
TEST_F(CascadeTest, RowAndColumnSharingACellCountSevenAndResolveSixCells)
{
    // Row 1 holds 1,1,1,1 in columns 0-3; column 2 holds 1,1,1 in rows 0-2.
    CBoardLayout* board = Lay({ "221212",
                                "111121",
                                "221212",
                                "212121" });
    EXPECT_EQ(7u, m_Playfield->ClearMatches());
    EXPECT_EQ((std::vector<std::string>{ "..x...", "xxxx..", "..x...", "......" }), Cleared());
    uint32_t completed = 0;
    for (int32_t row = 0; row < board->GetRows(); ++row)
        for (int32_t column = 0; column < board->GetColumns(); ++column) {
            completed += board->GetTile(column, row)->HasBeenCompleted();
            EXPECT_FALSE(board->IsTileMatched(column, row));
        }
    EXPECT_EQ(6u, completed);
    EXPECT_EQ(6u, BalloonTexts().size());
    EXPECT_EQ(1, CountPlays("Box"));
    EXPECT_EQ(1u, m_Playfield->GetEscalation());
    // One progress step per update: every box of the scan pays the first step's points.
    EXPECT_EQ(6u * 5u, m_Playfield->GetScore());
}

TEST_F(CascadeTest, RunsDoNotWrapRowsNorCrossEmptyOrUnplayableCells)
{
    // Row 0 ends with 1,1 and row 1 starts with 1: no run across the wrap; rows 2 and 3 have
    // 1,1 on each side of an empty and an unplayable cell. Column 0 has a real run in rows 1-3.
    Lay({ "21211",
          "12121",
          "11.12",
          "11#11" });
    EXPECT_EQ(3u, m_Playfield->ClearMatches());
    EXPECT_EQ((std::vector<std::string>{ ".....", "x....", "x....", "x...." }), Cleared());
}

TEST_F(CascadeTest, MatchedLockLosesOneLockAndStays)
{
    CBoardLayout* board = Lay({ "1L1", "212" });
    board->GetTile(1, 0)->SetTileStyle(1);
    board->GetTile(1, 0)->SetLocked(2);
    EXPECT_EQ(3u, m_Playfield->ClearMatches());
    CTile* locked = board->GetTile(1, 0);
    EXPECT_EQ(1u, locked->GetLocked());
    EXPECT_EQ(0.0f, locked->m_ClearProgress);
    EXPECT_FALSE(locked->HasBeenCompleted());
    EXPECT_EQ(1, CountPlays("Lock"));
    EXPECT_EQ(1, CountPlays("Box"));            // the two free tiles broke their boxes
    m_Playfield->Update();
    board->GetTile(0, 0)->m_ClearProgress = 0.0f;
    board->GetTile(2, 0)->m_ClearProgress = 0.0f;
    EXPECT_EQ(3u, m_Playfield->ClearMatches());
    EXPECT_EQ(0u, locked->GetLocked());
    EXPECT_EQ(0.0f, locked->m_ClearProgress);
    m_Playfield->Update();
    board->GetTile(0, 0)->m_ClearProgress = 0.0f;
    board->GetTile(2, 0)->m_ClearProgress = 0.0f;
    EXPECT_EQ(3u, m_Playfield->ClearMatches());
    EXPECT_GT(locked->m_ClearProgress, 0.0f);   // free now: cleared like any tile
    EXPECT_TRUE(locked->HasBeenCompleted());
}

TEST_F(CascadeTest, StrongBoxIsFirstPartiallyThenFullyCompleted)
{
    CBoardLayout* board = Lay({ "111", "212" });
    board->SetPropertyFromText("Requires Double Completion", CJString("1"), nullptr);
    ASSERT_TRUE(board->RequiresDoubleCompletion());
    EXPECT_EQ(3u, m_Playfield->ClearMatches());
    EXPECT_TRUE(board->GetTile(0, 0)->HasBeenPartiallyCompleted());
    EXPECT_FALSE(board->GetTile(0, 0)->HasBeenCompleted());
    EXPECT_EQ(1, CountPlays("Strong"));
    EXPECT_EQ(0, CountPlays("Box"));
    m_Playfield->Update();
    for (int32_t column = 0; column < 3; ++column)
        board->GetTile(column, 0)->m_ClearProgress = 0.0f;
    EXPECT_EQ(3u, m_Playfield->ClearMatches());
    EXPECT_TRUE(board->GetTile(0, 0)->HasBeenCompleted());
    EXPECT_EQ(1, CountPlays("Strong"));
    EXPECT_EQ(1, CountPlays("Box"));
}

// Box points climb with the escalation: the first progress of a scan is paid at the raised level.
TEST_F(CascadeTest, BoxPointsFollowTheEscalation)
{
    struct SCase { uint32_t m_StartEscalation; const char* m_Points; uint32_t m_After; };
    const SCase cases[] = { { 0, "5", 1 }, { 1, "7", 2 }, { 3, "11", 4 } };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_StartEscalation);
        m_Playfield->SetEscalation(c.m_StartEscalation);
        m_Playfield->Update();          // a new update: progress may be recorded again
        m_Playfield->GetFrontSprites()->DeleteAll();
        Lay({ "111", "212" });
        EXPECT_EQ(3u, m_Playfield->ClearMatches());
        EXPECT_EQ((std::vector<std::string>{ c.m_Points, c.m_Points, c.m_Points }), BalloonTexts());
        EXPECT_EQ(c.m_After, m_Playfield->GetEscalation());
        EXPECT_EQ(c.m_After == 0 ? 0 : std::stoi(c.m_Points), m_Playfield->GetPointsPerBox());
    }
}

// Every award rises as a balloon of the points, with thousands separators, from the cell's
// centre; competitive play with two or more players neither scores nor shows balloons.
TEST_F(CascadeTest, AwardsRiseAsBalloonsExceptInCompetitivePlay)
{
    struct SCase
    {
        const char* m_What;
        int         m_Players;
        bool        m_Competitive;
        bool        m_Balloon;
    };
    const SCase cases[] = {
        { "one player", 0, false, true },
        { "competitive mode alone", 1, true, true },
        { "two players sharing", 2, false, true },
        { "two players competing", 2, true, false },
    };
    Lay({ "121", "212" });
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        m_Playfield->ResetPlayers();
        for (int p = 0; p < c.m_Players; ++p)
            m_Playfield->AddPlayerMouse(10 + p, uint32_t(p));
        Links().m_Competitive = c.m_Competitive;
        m_Playfield->GetFrontSprites()->DeleteAll();
        const uint32_t before = m_Playfield->GetScore();
        m_Playfield->AwardPoints(2, 1, 1234567);
        CSprite* sprite = m_Playfield->GetFrontSprites()->GetHead();
        if (!c.m_Balloon) {
            EXPECT_EQ(nullptr, sprite);
            EXPECT_EQ(before, m_Playfield->GetScore());
            continue;
        }
        EXPECT_EQ(before + 1234567u, m_Playfield->GetScore());
        ASSERT_NE(nullptr, sprite);
        EXPECT_EQ((std::vector<std::string>{ "1,234,567" }), BalloonTexts());
        CFPoint centre;
        m_Playfield->GetCellCenterF(2, 1, centre);
        EXPECT_EQ(centre, sprite->m_Position);
        EXPECT_EQ(int32_t(centre.x), sprite->m_PixelPosition.x);
        EXPECT_EQ(int32_t(centre.y), sprite->m_PixelPosition.y);
    }
    Links().m_Competitive = false;
}

TEST_F(CascadeTest, ExtraLivesForEveryThresholdCrossed)
{
    struct SCase { uint32_t m_Score; int32_t m_Points; int32_t m_Threshold; uint32_t m_Lives; };
    const SCase cases[] = {
        { 49990, 20, 50000, 1 },
        { 0, 150000, 50000, 3 },
        { 50000, 10, 50000, 0 },
        { 10, 1000, 0, 0 },         // no threshold: no lives, and no division by zero
        { 10, 1000, -5, 0 },        // a negative threshold earns nothing either
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Threshold);
        SCOPED_TRACE(c.m_Points);
        GetGameRules()->m_PointsNeedToEarnExtraLife = c.m_Threshold;
        Game()->m_PointsScored = c.m_Score;
        Game()->m_ExtraLives = 3;
        CuePlays().clear();
        m_Playfield->AddScore(c.m_Points);
        EXPECT_EQ(3 + c.m_Lives, Game()->m_ExtraLives);
        EXPECT_EQ(int(c.m_Lives), CountPlays("Life"));
        EXPECT_EQ(c.m_Score + uint32_t(c.m_Points), Game()->m_PointsScored);
    }
}

TEST_F(CascadeTest, EscalationFraction)
{
    struct SCase { uint32_t m_ListLength; uint32_t m_Escalation; float m_Fraction; };
    const SCase cases[] = { { 1, 0, 0.0f }, { 1, 1, 1.0f }, { 5, 2, 0.5f }, { 5, 4, 1.0f }, { 5, 9, 1.0f } };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_ListLength * 100 + c.m_Escalation);
        CArrayPOD<int32_t>& list = GetGameRules()->m_ProgressAudioIndex;
        list.SetCount(0);
        for (uint32_t i = 0; i < c.m_ListLength; ++i)
            list.Add(0);
        m_Playfield->SetEscalation(c.m_Escalation);
        EXPECT_FLOAT_EQ(c.m_Fraction, m_Playfield->GetEscalationFraction());
    }
}

TEST_F(CascadeTest, StraightFallMovesAWholeColumnAndFlipsTheScanDirection)
{
    CBoardLayout* board = Lay({ "#1#", "#2#", "#.#" });
    ASSERT_EQ(1, CBrinewickPlayfield::GetDropScanDirection());
    EXPECT_TRUE(m_Playfield->DropStep());
    EXPECT_EQ(0u, board->GetTile(1, 0)->GetTileStyle());
    EXPECT_EQ(1u, board->GetTile(1, 1)->GetTileStyle());
    EXPECT_EQ(2u, board->GetTile(1, 2)->GetTileStyle());
    EXPECT_EQ(0.0f, board->GetTile(1, 2)->m_DrawOffsetX);
    EXPECT_EQ(-26.0f, board->GetTile(1, 2)->m_DrawOffsetY);
    EXPECT_EQ(-1, CBrinewickPlayfield::GetDropScanDirection());
    // Once the tiles have slid home the empty top cell has nothing above it: the board is still
    // and the direction stays.
    for (int i = 0; i < 5; ++i)
        for (int32_t row = 0; row < 3; ++row)
            board->GetTile(1, row)->Update();
    EXPECT_FALSE(m_Playfield->DropStep());
    EXPECT_EQ(-1, CBrinewickPlayfield::GetDropScanDirection());
}

// An empty cell under a locked tile, with nothing to come from straight above, takes a tile
// diagonally; which neighbour gives it depends on the scan direction.
TEST_F(CascadeTest, DiagonalFillFollowsTheScanDirection)
{
    struct SCase { int32_t m_Direction; int32_t m_FilledColumn; float m_OffsetX; };
    const SCase cases[] = { { 1, 0, 26.0f }, { -1, 2, -26.0f } };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Direction);
        CBoardLayout* board = Lay({ "L1L", ".2." });
        for (int32_t column = 0; column < 3; ++column)
            board->GetTile(column, 1)->m_RestingAge = 180;
        CBrinewickPlayfield::SetDropScanDirection(c.m_Direction);
        EXPECT_TRUE(m_Playfield->DropStep());
        EXPECT_EQ(0u, board->GetTile(1, 0)->GetTileStyle());
        CTile* filled = board->GetTile(c.m_FilledColumn, 1);
        EXPECT_EQ(1u, filled->GetTileStyle());
        EXPECT_EQ(c.m_OffsetX, filled->m_DrawOffsetX);
        EXPECT_EQ(-26.0f, filled->m_DrawOffsetY);
        EXPECT_EQ(0u, board->GetTile(2 - c.m_FilledColumn, 1)->GetTileStyle());
        EXPECT_EQ(-c.m_Direction, CBrinewickPlayfield::GetDropScanDirection());
    }
}

// A young empty cell waits for its own column when a tile can still come down it; an old one
// waits only when some path from above can still fill it.
TEST_F(CascadeTest, EmptyCellWaitsForItsColumnBeforeTakingDiagonally)
{
    struct SCase { uint32_t m_Age; bool m_TakesDiagonally; };
    const SCase cases[] = { { 179, true }, { 180, false } };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Age);
        // Column 0 is shut by a locked tile, but a path from above-right can still reach the
        // cell over the gap: a young gap takes the neighbour's tile now, an old one waits.
        CBoardLayout* board = Lay({ "L2", ".1", ".2" });
        board->GetTile(0, 2)->m_RestingAge = c.m_Age;
        EXPECT_TRUE(m_Playfield->DropStep());
        EXPECT_EQ(c.m_TakesDiagonally ? 1u : 0u, board->GetTile(0, 2)->GetTileStyle());
    }
}

// One cascade cycle through the play step: the scan (gem points, one cue), 6 updates of pause,
// 30 of fading, then the removal and at once the first gravity step.
TEST_F(CascadeTest, PlayStepRunsScanPauseFadeRemovalAndRefill)
{
    CBoardLayout* board = Lay({ "212", "111" });
    m_Playfield->StartCascade();
    m_Playfield->Update();
    EXPECT_EQ(1, CountPlays("Matched"));
    EXPECT_EQ(3u * 1u + 3u * 5u, m_Playfield->GetScore());     // gems without balloons, then boxes
    for (int update = 2; update <= 37; ++update)
        m_Playfield->Update();
    for (int32_t column = 0; column < 3; ++column) {
        EXPECT_EQ(1.0f, board->GetTile(column, 1)->m_ClearProgress) << column;
        EXPECT_EQ(1u, board->GetTile(column, 1)->GetTileStyle()) << column;
    }
    m_Playfield->Update();
    const uint32_t fallen[] = { 2, 1, 2 };
    for (int32_t column = 0; column < 3; ++column) {
        EXPECT_EQ(0.0f, board->GetTile(column, 1)->m_ClearProgress) << column;
        EXPECT_EQ(fallen[column], board->GetTile(column, 1)->GetTileStyle()) << column;
        EXPECT_EQ(0u, board->GetTile(column, 0)->GetTileStyle()) << column;
    }
    EXPECT_EQ(1, CountPlays("Matched"));
}

// Credit of a falling tile: the gap's credit, the tile's own, or none when they disagree.
TEST_F(CascadeTest, DropCreditHandOver)
{
    struct SCase { bool m_Above; bool m_Below; bool m_NoDrops; uint32_t m_Gap; uint32_t m_Tile; uint32_t m_Result; };
    const uint32_t none = TILE_NO_PLAYER;
    const SCase cases[] = {
        { true, false, false, 1, 0, 1 },       // takes the gap's credit
        { false, true, false, none, 0, 0 },    // keeps its own
        { true, true, false, 1, 0, none },     // two players: nothing handed over
        { true, true, false, 1, 1, 1 },
        { true, true, true, 1, 1, none },      // no credit for drops at all
    };
    CFlocktapRules* rules = GetFlocktapRules();
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        rules->m_CreditForTilesFallingAbove = c.m_Above;
        rules->m_CreditForTilesFallingBelow = c.m_Below;
        rules->m_DontAllowCreditForAnyDrops = c.m_NoDrops;
        CBoardLayout* board = Lay({ "#1#", "#.#" });
        CTile* tile = board->GetTile(1, 0);
        CTile* gap = board->GetTile(1, 1);
        tile->SetMovedByPlayer(c.m_Tile);
        gap->SetMovedByPlayer(c.m_Gap);
        EXPECT_TRUE(m_Playfield->DropStep());
        EXPECT_EQ(1u, gap->GetTileStyle());
        // Without a hand-over both cells keep what they had.
        EXPECT_EQ(c.m_Result == none && !c.m_NoDrops ? c.m_Gap : c.m_Result, gap->GetMovedByPlayer());
        EXPECT_EQ(c.m_Result == none && !c.m_NoDrops ? c.m_Tile : c.m_Result, tile->GetMovedByPlayer());
    }
}

// What gravity and spawning leave in a cell.
struct SDropCell
{
    uint32_t m_Style;
    float m_OffsetX;
    float m_OffsetY;
    uint32_t m_MovedBy;
    uint32_t m_CreditSteps;
    bool operator==(const SDropCell& other) const
    {
        return m_Style == other.m_Style && m_OffsetX == other.m_OffsetX && m_OffsetY == other.m_OffsetY &&
               m_MovedBy == other.m_MovedBy && m_CreditSteps == other.m_CreditSteps;
    }
};

// One gravity step's outcome: its answer, the scan direction and analysis flag after it, every cell.
struct SDropOutcome
{
    bool m_Moved;
    int32_t m_Direction;
    bool m_AnalysisCurrent;
    std::vector<SDropCell> m_Cells;
    bool operator==(const SDropOutcome& other) const
    {
        return m_Moved == other.m_Moved && m_Direction == other.m_Direction &&
               m_AnalysisCurrent == other.m_AnalysisCurrent && m_Cells == other.m_Cells;
    }
};

class GravityRouteTest : public CascadeTest
{
protected:
    // A board of the seed's making: holes outside the play area, empty cells, locks (also on empty
    // cells, which then produce tiles), spawn and prefill marks, tiles being cleared or still
    // sliding, young and old gaps, whole columns left empty, move credits.
    void LayRandomBoard(uint32_t seed)
    {
        std::mt19937 random(seed);
        auto below = [&random](uint32_t n) { return uint32_t(random() % n); };
        const int32_t columns = int32_t(1 + below(9));
        const int32_t rows = int32_t(1 + below(9));
        std::vector<bool> emptyColumn(size_t(columns), false);
        for (int32_t column = 0; column < columns; ++column)
            emptyColumn[size_t(column)] = below(5) == 0;
        CBoardLayout* board = Lay(std::vector<std::string>(size_t(rows), std::string(size_t(columns), '.')));
        const float offsets[] = { 0.0f, 0.0f, 0.0f, -26.0f, 13.0f, 0.01f };
        const uint32_t ages[] = { 0, 179, 180, 1000 };
        const uint32_t players[] = { TILE_NO_PLAYER, TILE_NO_PLAYER, 0, 1 };
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column) {
                CTile* tile = board->GetTile(column, row);
                tile->SetPlayable(below(8) != 0);
                tile->SetSpawnPoint(below(10) == 0);
                tile->SetPreFilled(below(10) == 0);
                const uint32_t lock = below(20);
                tile->SetLocked(lock < 16 ? 0 : lock < 19 ? 1 : 2);
                tile->SetTileStyle(emptyColumn[size_t(column)] || below(2) == 0 ? 0 : 1 + below(6));
                tile->m_ClearProgress = below(10) == 0 ? 0.5f : 0.0f;
                tile->m_DrawOffsetX = offsets[below(6)];
                tile->m_DrawOffsetY = offsets[below(6)];
                tile->m_RestingAge = ages[below(4)];
                tile->SetMovedByPlayer(players[below(4)]);
            }
    }

    // Gravity steps on the seed's board, the tiles sliding and ageing between steps and the rest of
    // play changing it as in play.
    std::vector<SDropOutcome> RunSteps(uint32_t seed, bool plain)
    {
        LayRandomBoard(seed);
        CBoardLayout* board = m_Playfield->GetBoard();
        m_TilesLaid = 0;
        for (int32_t row = 0; row < board->GetRows(); ++row)
            for (int32_t column = 0; column < board->GetColumns(); ++column)
                m_TilesLaid += board->GetTile(column, row)->GetTileStyle() != 0 ? 1 : 0;
        m_Playfield->SetPlainGravityForTest(plain);
        m_Playfield->SetPreSettlingForTest(seed % 4 == 0);
        m_Playfield->GetTileGenerator().Seed(seed);
        CBrinewickPlayfield::SetDropScanDirection(seed % 2 == 0 ? 1 : -1);
        std::vector<SDropOutcome> outcomes;
        for (int step = 0; step < 12; ++step) {
            m_Playfield->SetAnalysisCurrentForTest(true);
            SDropOutcome outcome;
            outcome.m_Moved = m_Playfield->DropStep();
            outcome.m_Direction = CBrinewickPlayfield::GetDropScanDirection();
            outcome.m_AnalysisCurrent = m_Playfield->IsAnalysisCurrent();
            for (int32_t row = 0; row < board->GetRows(); ++row)
                for (int32_t column = 0; column < board->GetColumns(); ++column) {
                    CTile* tile = board->GetTile(column, row);
                    outcome.m_Cells.push_back({ tile->GetTileStyle(), tile->m_DrawOffsetX, tile->m_DrawOffsetY,
                                                tile->GetMovedByPlayer(), tile->GetStepsUntilClearMovedBy() });
                    tile->Update();
                }
            outcomes.push_back(std::move(outcome));
            PlayBetweenSteps(board, seed * 31 + uint32_t(step));
        }
        m_Playfield->SetPlainGravityForTest(false);
        m_Playfield->SetPreSettlingForTest(false);
        return outcomes;
    }

    // What the rest of play does to a board between gravity steps, drawn from the seed: a run
    // starts clearing, a cleared tile leaves its cell, a lock breaks.
    static void PlayBetweenSteps(CBoardLayout* board, uint32_t seed)
    {
        std::mt19937 random(seed);
        for (int change = 0; change < 2; ++change) {
            CTile* tile = board->GetTile(int32_t(random() % uint32_t(board->GetColumns())),
                                         int32_t(random() % uint32_t(board->GetRows())));
            if (tile->m_ClearProgress > 0.0f) {
                tile->m_ClearProgress = 0.0f;
                tile->SetTileStyle(0);
            } else if (tile->GetLocked() != 0 && random() % 2 == 0) {
                tile->SetLocked(tile->GetLocked() - 1);
            } else if (tile->GetTileStyle() != 0) {
                tile->m_ClearProgress = 0.5f;
            }
        }
    }

    static int TileCount(const SDropOutcome& outcome)
    {
        int count = 0;
        for (const SDropCell& cell : outcome.m_Cells)
            count += cell.m_Style != 0 ? 1 : 0;
        return count;
    }

    int m_TilesLaid = 0;    // tiles on the board RunSteps laid, before its first step
};

// The gravity step's shortcuts (fill answers worked out a row at a time and kept while the rows
// above a moving tile stay as they were, the closing spawn pass over the noted cells) move the same
// tiles in the same order, fill the same cells with the same new tiles and answer the same as the
// step without them. The boards are checked to fall straight and diagonally and to take new tiles.
TEST_F(GravityRouteTest, ShortcutsLeaveTheSameBoardsAsThePlainStep)
{
    int movingSteps = 0;
    int diagonalFalls = 0;
    int spawningSteps = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<SDropOutcome> plain = RunSteps(seed, true);
        const std::vector<SDropOutcome> fast = RunSteps(seed, false);
        ASSERT_EQ(plain.size(), fast.size());
        for (size_t step = 0; step < plain.size(); ++step) {
            ASSERT_TRUE(plain[step] == fast[step]) << "step " << step;
            movingSteps += plain[step].m_Moved ? 1 : 0;
            spawningSteps += TileCount(plain[step]) > (step ? TileCount(plain[step - 1]) : m_TilesLaid) ? 1 : 0;
            if (step > 0)   // the laid offsets have slid since
                for (const SDropCell& cell : plain[step].m_Cells)
                    diagonalFalls += cell.m_OffsetY == -26.0f && cell.m_OffsetX != 0.0f ? 1 : 0;
        }
    }
    EXPECT_GT(movingSteps, 400);
    EXPECT_GT(diagonalFalls, 50);
    EXPECT_GT(spawningSteps, 50);
}

// A game whose only tile kind is "Blue": every new tile matches its neighbours.
class OneKindCascadeTest : public PlayfieldTest
{
protected:
    void SetUp() override
    {
        using namespace BoardTestSupport;
        WriteSheet("!Empty");
        WriteSheet("Blue");
        WriteSheet("Undo", "CUndoTileStyleSheet");
        WriteStandardHudData();
        for (const char* cue : { "!Unset", "Matched" })
            WriteRecordingCue(cue);
        WriteGeneralObject("Brinewick Rules", "CBrinewickRules", "Matched=Matched\r\n");
        WriteGeneralObject("Board Effects", "CBoardEffects", "");
        WriteGeneralObject("Board Transition Options", "CBoardTransitionOptions", "");
        WriteGeneralObject("Point Balloon Display Options", "CPointBalloonDisplayOptions", "");
        FlocktapRulesTestSupport::WriteFlocktapRules();
        WriteTextFile("Resources/Boards/One.BoardLayout.txt", "CBoardLayout\r\n{\r\nComment=One\r\nSize=3,2\r\n}\r\n");
        WriteTextFile("Resources/Standard.QZT",
                      "CBoardSetSeparateFiles\r\n{\r\nBoard List=Array\r\n{\r\nItem Count=1\r\n"
                      "Board=Boards/One\r\n}\r\n}\r\n");
        StartGameLists();
        FlocktapRulesTestSupport::ProvideMouseCursorSequence();
        SetClockSource(ReadClock);
        GetStats().AddPlayer(StatsTestSupport::NewPlayer("Ann"));
        InstallRecordingLinks();
        m_Playfield = new (__FILE__, __LINE__) CBrinewickPlayfield;
        SetCurrentPlayfield(m_Playfield);
    }
};

// Pre-settling such a board never runs out of runs: it gives up with one message, and play
// resolves the runs left.
TEST_F(OneKindCascadeTest, PreSettlingGivesUpOnABoardThatCannotSettle)
{
    CBoardLayout* set = SetBoard(0);
    for (int32_t column = 0; column < 3; ++column) {
        set->GetTile(column, 0)->SetPlayable(true);
        set->GetTile(column, 0)->SetPreFilled(true);
    }
    testing::internal::CaptureStderr();
    m_Playfield->NewGame(0);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, messages.find("1000 scans")) << messages;
    EXPECT_EQ(messages.find("scans"), messages.rfind("scans")) << messages;
    CBoardLayout* board = m_Playfield->GetBoard();
    for (int32_t column = 0; column < 3; ++column)
        EXPECT_EQ(1u, board->GetTileValue(column, 0));
    for (int i = 0; i < 500 && m_Playfield->GetState() == kPlayfieldFadeIn; ++i)
        m_Playfield->Update();
    CuePlays().clear();
    for (int i = 0; i < 4 && CountPlays("Matched") == 0; ++i)
        m_Playfield->Update();
    EXPECT_EQ(1, CountPlays("Matched"));
}

} // namespace
