// The statistics of the game in progress: sums and bests of finished games, the archive behind
// the high-score list with its ranking, and the totals kept from the first win of a set.
#include "StatsTestSupport.h"

#include <gtest/gtest.h>

using namespace StatsTestSupport;

namespace {

// Ann plays "Standard"; Ben exists too and has another set selected.
class GameStatsTest : public testing::Test
{
protected:
    // Adding a player puts it at the front of the list, so after Ben joins, Ann stands at index 1
    // and is made current again. Set index 1 is "Deep Reef", which is where Ann's games are
    // counted in the tests below; Ben's selection is left alone.
    void SetUp() override
    {
        AddBoardSetName("Deep Reef");
        m_Stats = &GetStats();
        m_Stats->AddPlayer(NewPlayer("Ann"));
        m_Stats->AddPlayer(NewPlayer("Ben"));
        m_Stats->GetPlayer(1)->m_SelectedBoardSet = 1;     // the list is Ben, Ann
        m_Stats->SetCurrentPlayer(1);
        ASSERT_STREQ("Ann", m_Stats->GetCurrentPlayer()->m_Name.GetText());
    }

    // Plays a game to its end as the playfield does: a fresh record, the figures, accumulated.
    void FinishGame(uint32_t points, float seconds, uint32_t endLevel, uint32_t extraLives)
    {
        // The same record object serves game after game, so without the reset the figures not
        // assigned below, such as the meter counts, would carry over from the game before.
        m_Stats->ResetCurrentGame();
        CGameStats* game = m_Stats->GetCurrentGame();
        game->m_StartingBoardNumber = 1;
        game->m_PointsScored = points;
        game->m_SecondsPlayed = seconds;
        game->m_EndingBoardNumber = endLevel;
        game->m_ExtraLives = extraLives;
        EXPECT_TRUE(m_Stats->AccumulateCurrentGame());
    }

    // The rank the end-of-game message gives, archiving as the playfield does.
    uint32_t RankAndArchive(uint32_t points)
    {
        m_Stats->GetCurrentGame()->m_PointsScored = points;
        // Counted before archiving, and only higher scores count: with none above the rank is 1,
        // with two above it is 3.
        uint32_t rank = m_Stats->CountGamesScoringAbove(points) + 1;
        // A game outside the ten best of the set is still archived when it equals or beats the
        // player's own best there.
        uint32_t own = m_Stats->GetCurrentBoardSetStats()->CountGamesScoringAbove(points) + 1;
        if (rank <= 10 || own == 1)
            m_Stats->ArchiveCurrentGame();
        return rank;
    }

    struct CFigures { uint32_t m_Points; float m_Seconds; uint32_t m_End; uint32_t m_Lives; uint32_t m_Finished; };

    // The starting board is expected to be 0 although FinishGame starts at board 1: sums and bests
    // do not take it over.
    static void ExpectFigures(const CGameStats& record, const CFigures& want)
    {
        EXPECT_EQ(0u, record.m_StartingBoardNumber);
        EXPECT_EQ(want.m_Points, record.m_PointsScored);
        EXPECT_EQ(want.m_Seconds, record.m_SecondsPlayed);
        EXPECT_EQ(want.m_End, record.m_EndingBoardNumber);
        EXPECT_EQ(want.m_Lives, record.m_ExtraLives);
        EXPECT_EQ(want.m_Finished, record.m_GamesFinished);
    }

    CStats* m_Stats = nullptr;
};

TEST_F(GameStatsTest, ResetGivesThreeExtraLivesAndZeroElsewhere)
{
    CGameStats* game = m_Stats->GetCurrentGame();
    game->m_PointsScored = 10;
    game->m_ExtraLives = 0;
    game->m_TimesMeterMaxed = 2;
    m_Stats->ResetCurrentGame();
    // The reset works in place, so a pointer taken earlier stays valid.
    EXPECT_EQ(game, m_Stats->GetCurrentGame());
    EXPECT_EQ(0u, game->m_PointsScored);
    EXPECT_EQ(3u, game->m_ExtraLives);
    EXPECT_EQ(0u, game->m_TimesMeterMaxed);
}

TEST_F(GameStatsTest, AccumulatingSumsIntoTotalsAndCountsGamesInBests)
{
    FinishGame(500, 120.5f, 4, 2);
    CPlayerStatsForBoardSet* record = m_Stats->GetCurrentBoardSetStats();
    EXPECT_STREQ("Deep Reef", record->m_BoardSetName.GetText());
    EXPECT_EQ(1u, m_Stats->GetCurrentGame()->m_GamesFinished);
    // Totals leave extra lives and the finished count at 0; the bests below carry both.
    for (const CGameStats* totals : { &record->m_CareerTotals, &m_Stats->m_AllPlayersTotals })
        ExpectFigures(*totals, { 500, 120.5f, 4, 0, 0 });
    for (const CGameStats* best : { &record->m_CareerBest, &m_Stats->m_AllPlayersBest })
        ExpectFigures(*best, { 500, 120.5f, 4, 2, 1 });

    FinishGame(300, 10.0f, 2, 5);
    // Points and seconds add up, 500 + 300 and 120.5 + 10, while the ending board keeps the higher
    // of 4 and 2.
    ExpectFigures(record->m_CareerTotals, { 800, 130.5f, 4, 0, 0 });
    // Each best is taken figure by figure, not from one game: the points come from the first game,
    // the 5 lives from the second. The finished count is the exception and goes up to 2.
    ExpectFigures(record->m_CareerBest, { 500, 120.5f, 4, 5, 2 });

    // What was accumulated is in the file.
    DiscardStats();
    // The statistics are fetched anew because m_Stats and record were taken before the discard.
    ExpectFigures(GetStats().GetCurrentBoardSetStats()->m_CareerBest, { 500, 120.5f, 4, 5, 2 });
}

TEST_F(GameStatsTest, MeterCountsAreSummedAndMaximised)
{
    CGameStats totals;
    CGameStats best;
    CGameStats game;
    game.m_TimesMeterMaxed = 3;
    game.m_MatchesWhenMaxed = 7;
    // The lower count comes second, so a best that merely kept the last value would end at 1
    // instead of 3. The matches stay at 7 for both games: 14 as a sum, 7 as a best.
    for (uint32_t maxed : { 3u, 1u }) {
        game.m_TimesMeterMaxed = maxed;
        totals.AddToTotals(&game);
        best.MergeBest(&game);
    }
    EXPECT_EQ(4u, totals.m_TimesMeterMaxed);
    EXPECT_EQ(14u, totals.m_MatchesWhenMaxed);
    EXPECT_EQ(3u, best.m_TimesMeterMaxed);
    EXPECT_EQ(7u, best.m_MatchesWhenMaxed);
}

TEST_F(GameStatsTest, EqualScoresRankAlikeAndOnlyHigherOnesCount)
{
    EXPECT_EQ(0u, m_Stats->CountGamesScoringAbove(0));
    EXPECT_EQ(1u, RankAndArchive(1000));
    EXPECT_EQ(0u, m_Stats->CountGamesScoringAbove(1000));
    EXPECT_EQ(1u, RankAndArchive(1000));
    EXPECT_EQ(2u, m_Stats->GetCurrentBoardSetStats()->m_AllGamesPlayed.GetCount());
    // Equal scores share a rank but each fills a place: both games of 1000 are above 999, which
    // makes it third.
    EXPECT_EQ(3u, RankAndArchive(999));
    EXPECT_EQ(3u, m_Stats->CountGamesScoringAbove(998));

    // Comparisons are unsigned: a score above 2^31 still ranks above.
    EXPECT_EQ(1u, RankAndArchive(0x90000000u));
    // Compared as signed numbers, 0x90000000 would be negative and this count would be 0.
    EXPECT_EQ(1u, m_Stats->CountGamesScoringAbove(0x7FFFFFFFu));
}

TEST_F(GameStatsTest, RanksCountEveryPlayersArchiveOfTheSelectedSetOnly)
{
    RankAndArchive(700);                    // Ann, in "Deep Reef"
    m_Stats->SetCurrentPlayer(0);           // Ben, in "Standard"
    // Ann's 700 does not count here, since it was archived under another set than the one Ben has
    // selected.
    EXPECT_EQ(1u, RankAndArchive(100));
    m_Stats->SetSelectedBoardSet(1);        // Ben moves to "Deep Reef": Ann's game ranks above
    EXPECT_EQ(1u, m_Stats->CountGamesScoringAbove(100));
    // Ben's 100 was archived under "Standard", so his own record for this set is still empty.
    EXPECT_EQ(0u, m_Stats->GetCurrentBoardSetStats()->CountGamesScoringAbove(100));
}

TEST_F(GameStatsTest, ArchivedGamesAreOwnedCopies)
{
    m_Stats->GetCurrentGame()->m_PointsScored = 1234;
    CGameStats* archived = m_Stats->ArchiveCurrentGame();
    ASSERT_NE(nullptr, archived);
    EXPECT_NE(m_Stats->GetCurrentGame(), archived);
    m_Stats->GetCurrentGame()->m_PointsScored = 1;
    // Changing the current game afterwards must not reach the archive, or the next game would
    // overwrite the history.
    EXPECT_EQ(1234u, archived->m_PointsScored);
    EXPECT_EQ(archived, m_Stats->GetCurrentBoardSetStats()->m_AllGamesPlayed[0]);
}

TEST_F(GameStatsTest, WinTotalsAreTakenOnce)
{
    // Nothing is recorded yet, hence null. The index -1 means the selected set, here 1: both lead
    // to the same record further down.
    EXPECT_EQ(nullptr, m_Stats->GetWinTotals(-1));
    FinishGame(500, 60.0f, 9, 1);
    EXPECT_TRUE(m_Stats->RecordWinTotals());
    CGameStats* first = m_Stats->GetWinTotals(-1);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(&m_Stats->GetCurrentBoardSetStats()->m_CareerTotals, first);
    EXPECT_EQ(500u, first->m_PointsScored);

    FinishGame(900, 60.0f, 9, 1);
    EXPECT_TRUE(m_Stats->RecordWinTotals());
    // The second call succeeds but keeps the first record: it still says 500 although the career
    // total is now 1400.
    EXPECT_EQ(first, m_Stats->GetWinTotals(1));
    EXPECT_EQ(500u, first->m_PointsScored);
    EXPECT_EQ(nullptr, m_Stats->GetWinTotals(0));
}

} // namespace
