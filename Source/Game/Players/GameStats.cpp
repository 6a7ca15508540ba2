// The game and level records: their property tables and the sums and bests of finished games.
#include "GameStats.h"

#include "PropertyTypes.h"

namespace {

uint32_t Larger(uint32_t a, uint32_t b)
{
    return a > b ? a : b;
}

// The comparison is false when either value is not a number, so b is returned then. MergeBest
// passes the record's own time as a and the finished game's as b.
float Larger(float a, float b)
{
    return a > b ? a : b;
}

} // namespace

// Equal limits: the whole unsigned range. Floats without limits.
IMPLEMENT_CLASS_INFO(CGameStats, 1.0f)
{
    CLASS_PROPERTY(CUintProperty, "Starting Board Number", nullptr, m_StartingBoardNumber, PROPERTY_SHOWN, 0u,
                   nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Ending Board Number", nullptr, m_EndingBoardNumber, PROPERTY_SHOWN, 0u, nullptr,
                   0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Points Scored", nullptr, m_PointsScored, PROPERTY_SUMMARY, 0u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CFloatProperty, "Seconds Played", nullptr, m_SecondsPlayed, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f,
                   0.0f, 0.0f);
    // The one default here that is not 0. A fresh sum or best record therefore starts with 3 lives
    // as well, until its first AddToTotals or MergeBest call clears them.
    CLASS_PROPERTY(CUintProperty, "Extra Lives", nullptr, m_ExtraLives, PROPERTY_SHOWN, 3u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Games Finished", nullptr, m_GamesFinished, PROPERTY_SUMMARY, 0u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Times Meter Maxed", nullptr, m_TimesMeterMaxed, PROPERTY_SHOWN, 0u, nullptr, 0u,
                   0u);
    CLASS_PROPERTY(CUintProperty, "Matches when Maxed", nullptr, m_MatchesWhenMaxed, PROPERTY_SHOWN, 0u, nullptr,
                   0u, 0u);
}

CGameStats::CGameStats()
    : m_StartingBoardNumber(0), m_EndingBoardNumber(0), m_PointsScored(0), m_SecondsPlayed(0.0f),
      m_ExtraLives(0), m_GamesFinished(0), m_TimesMeterMaxed(0), m_MatchesWhenMaxed(0)
{
    // The table's defaults replace the zeros above, which turns the extra lives from 0 into 3.
    ResetToDefaults();
}

void CGameStats::AddToTotals(const CGameStats* game)
{
    // A sum over several games has no single start level and no lives left over, so both fields
    // are held at 0 here and below. A record with 500 points and end level 4 that takes in a game
    // with 300 points and end level 2 becomes 800 points, end level 4.
    m_StartingBoardNumber = 0;
    m_EndingBoardNumber = Larger(m_EndingBoardNumber, game->m_EndingBoardNumber);
    m_PointsScored += game->m_PointsScored;
    m_SecondsPlayed += game->m_SecondsPlayed;
    m_ExtraLives = 0;
    m_TimesMeterMaxed += game->m_TimesMeterMaxed;
    m_MatchesWhenMaxed += game->m_MatchesWhenMaxed;
}

void CGameStats::MergeBest(const CGameStats* game)
{
    // A record that has counted no game yet holds defaults, not a game's figures: its 3 extra
    // lives would otherwise stand as a best that no game made.
    if (m_GamesFinished == 0)
        m_ExtraLives = 0;
    m_StartingBoardNumber = 0;
    // Each field is compared on its own, so the result can mix games: one with 900 points in 100
    // seconds and one with 400 points in 300 seconds leave 900 points and 300 seconds.
    m_EndingBoardNumber = Larger(m_EndingBoardNumber, game->m_EndingBoardNumber);
    m_PointsScored = Larger(m_PointsScored, game->m_PointsScored);
    m_SecondsPlayed = Larger(m_SecondsPlayed, game->m_SecondsPlayed);
    m_ExtraLives = Larger(m_ExtraLives, game->m_ExtraLives);
    // Must stay after the test for 0 above, which tells a record's first merge from later ones.
    // CStats::AccumulateCurrentGame sets the game's own count to 1 beforehand; a game merged with
    // 0 would leave the record looking unused, and the next merge would clear its lives again.
    m_GamesFinished += game->m_GamesFinished;
    m_TimesMeterMaxed = Larger(m_TimesMeterMaxed, game->m_TimesMeterMaxed);
    m_MatchesWhenMaxed = Larger(m_MatchesWhenMaxed, game->m_MatchesWhenMaxed);
}

IMPLEMENT_CLASS_INFO(CLevelStats, 1.0f)
{
    CLASS_PROPERTY(CUintProperty, "BestScored", nullptr, m_BestScored, PROPERTY_SUMMARY, 0u, nullptr, 0u, 0u);
    // The default 0 means no time yet, so code looking for the lowest time has to skip it, as
    // CStats::GetBestTimeForLevel does.
    CLASS_PROPERTY(CFloatProperty, "Fastest Time", "Seconds", m_FastestTime, PROPERTY_SUMMARY, 0.0f, nullptr, 0.0f,
                   0.0f, 0.0f);
    CLASS_PROPERTY(CUintProperty, "Times Failed", nullptr, m_TimesFailed, PROPERTY_SHOWN, 0u, nullptr, 0u, 0u);
}

CLevelStats::CLevelStats()
    : m_BestScored(0), m_FastestTime(0.0f), m_TimesFailed(0)
{
    ResetToDefaults();
}
