// The board's fade wave: setting, advancing and seeding the cells' fades, the spread passes in
// both directions, and the fade-in and fade-out updates that lead into play and into the
// end-of-level screens.
#include "PlayfieldTestSupport.h"

#include "BoardTransitionOptions.h"
#include "Game/Board/BoardTestSupport.h"
#include "RandomGenerator.h"
#include "Tile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace PlayfieldTestSupport;

class PlayfieldTransitionsTest : public PlayfieldTest
{
protected:
    // Board "One" (3 x 2) with the cells marked taking part ('P' playable, 'A' a background
    // picture, '.' neither), rows top to bottom; a new game on it, in the fade-in state.
    void StartOn(const std::vector<std::string>& rows, const std::string& options = "")
    {
        BoardTestSupport::WriteGeneralObject("Board Transition Options", "CBoardTransitionOptions", options);
        GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
        CBoardLayout* set = SetBoard(0);
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t column = 0; column < 3; ++column) {
                const char mark = rows[size_t(row)][size_t(column)];
                set->GetTile(column, row)->SetPlayable(mark == 'P');
                set->GetTile(column, row)->SetBackgroundArt(mark == 'A' ? 7 : 0);
                // Completed: the board is not played, only faded.
                set->GetTile(column, row)->SetCompleted(true);
            }
        m_Playfield->NewGame(0);
        ASSERT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    }

    float& Alpha(int32_t column, int32_t row)
    {
        return m_Playfield->GetBoard()->GetTile(column, row)->m_FadeAlpha;
    }

    // The alphas row by row.
    std::vector<float> Alphas()
    {
        std::vector<float> alphas;
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t column = 0; column < 3; ++column)
                alphas.push_back(Alpha(column, row));
        return alphas;
    }

    void SetAlphas(const std::vector<float>& alphas)
    {
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t column = 0; column < 3; ++column)
                Alpha(column, row) = alphas[size_t(row * 3 + column)];
    }
};

// The level start sets every alpha to 0 and plays the fade-in cue; entering the board-finished
// state sets every alpha to 1.
TEST_F(PlayfieldTransitionsTest, EnteringTheStatesSetsEveryFade)
{
    StartOn({ "PPP", "PPP" });
    EXPECT_EQ(std::vector<float>(6, 0.0f), Alphas());
    EXPECT_EQ(1, CountPlays("FadeIn"));
    m_Playfield->SetState(kPlayfieldBoardFinished);
    EXPECT_EQ(std::vector<float>(6, 1.0f), Alphas());
}

// Only moving cells move, held within 0..1; the answer tells whether any cell was moving.
TEST_F(PlayfieldTransitionsTest, AdvanceMovesOnlyMovingCellsWithinTheRange)
{
    StartOn({ "PPP", "PPP" });
    SetAlphas({ 0.0f, 1.0f, 0.5f, 0.98f, 0.01f, 0.0f });
    EXPECT_TRUE(m_Playfield->AdvanceTileFades(0.05f));
    EXPECT_EQ((std::vector<float>{ 0.0f, 1.0f, 0.5f + 0.05f, 1.0f, 0.01f + 0.05f, 0.0f }), Alphas());
    EXPECT_TRUE(m_Playfield->AdvanceTileFades(-0.5f));
    EXPECT_EQ((std::vector<float>{ 0.0f, 1.0f, 0.5f + 0.05f - 0.5f, 1.0f, 0.0f, 0.0f }), Alphas());
    SetAlphas({ 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f });
    EXPECT_FALSE(m_Playfield->AdvanceTileFades(0.05f));
    EXPECT_EQ((std::vector<float>{ 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f }), Alphas());
}

// The seed is drawn from the program's shared generator among the cells that take part and stand
// exactly at the value, in reading order.
TEST_F(PlayfieldTransitionsTest, SeedPicksATakingPartCellAtExactlyTheValue)
{
    StartOn({ "P.A", "PPP" });
    // (1, 0) does not take part; (0, 1) is not exactly at 0.
    SetAlphas({ 0.0f, 0.0f, 0.0f, 0.0001f, 0.0f, 1.0f });
    const std::vector<std::pair<int32_t, int32_t>> candidates = { { 0, 0 }, { 2, 0 }, { 1, 1 } };
    for (uint32_t seed : { 1u, 2u, 3u, 4u, 5u, 6u }) {
        SCOPED_TRACE(seed);
        SetAlphas({ 0.0f, 0.0f, 0.0f, 0.0001f, 0.0f, 1.0f });
        GetRandomGenerator().Seed(seed);
        CRandomGenerator copy;
        copy.CopyState(GetRandomGenerator());
        const auto expected = candidates[copy.NextBelow(3)];
        ASSERT_TRUE(m_Playfield->SeedRandomTileFade(0.0f, 0.25f));
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t column = 0; column < 3; ++column) {
                const bool picked = column == expected.first && row == expected.second;
                if (picked) {
                    EXPECT_EQ(0.25f, Alpha(column, row));
                } else {
                    EXPECT_NE(0.25f, Alpha(column, row)) << column << "," << row;
                }
            }
    }
    SetAlphas({ 1.0f, 0.0f, 1.0f, 0.5f, 1.0f, 1.0f });
    EXPECT_FALSE(m_Playfield->SeedRandomTileFade(0.0f, 0.001f)) << "no taking-part cell at 0";
}

// A cell at or past a threshold starts its still neighbours that take part: the sides from the
// side threshold, the diagonals from theirs. Only the visited cell's alpha counts, and a cell
// started in a pass does not spread in the same pass.
TEST_F(PlayfieldTransitionsTest, SpreadPassesInBothDirections)
{
    struct SCase
    {
        const char*         m_Name;
        bool                m_In;
        std::vector<float>  m_Before;
        std::vector<float>  m_After;
    };
    const float s = 0.001f;
    const float e = 0.999f;
    const std::vector<SCase> cases = {
        { "below the side threshold", true, { 0, 0.19f, 0, 0, 0, 0 }, { 0, 0.19f, 0, 0, 0, 0 } },
        // (1, 0) starts its sides (0, 0) and (2, 0), not (1, 1), which takes no part; (2, 0), started
        // in this pass, starts nothing.
        { "sides only", true, { 0, 0.2f, 0, 0, 0, 0 }, { s, 0.2f, s, 0, 0, 0 } },
        { "sides and diagonals", true, { 0, 0.3f, 0, 0, 0, 0 }, { s, 0.3f, s, s, 0, s } },
        // The visited cell (1, 1) takes no part; its alpha still spreads.
        { "a cell apart spreads", true, { 0, 0, 0, 0, 0.5f, 0 }, { s, s, s, s, 0.5f, s } },
        { "moving cells are not restarted", true, { 0.1f, 0.3f, 0.7f, 0, 0, 0 }, { 0.1f, 0.3f, 0.7f, s, 0, s } },
        { "fading out, sides only", false, { 1, 0.8f, 1, 1, 1, 1 }, { e, 0.8f, e, 1, 1, 1 } },
        { "fading out, every neighbour", false, { 1, 0.7f, 1, 1, 1, 1 }, { e, 0.7f, e, e, 1, e } },
        { "fading out, not yet", false, { 1, 0.81f, 1, 1, 1, 1 }, { 1, 0.81f, 1, 1, 1, 1 } },
    };
    StartOn({ "PPP", "P.P" });
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        SetAlphas(c.m_Before);
        if (c.m_In)
            m_Playfield->SpreadFadeIn();
        else
            m_Playfield->SpreadFadeOut();
        EXPECT_EQ(c.m_After, Alphas());
    }
}

// With "Fade In Tile" 0.5 a lone taking-part cell is seeded in the first update, passes from 0.001
// to 1 in 30 updates, and the next update starts play with the ready cue.
TEST_F(PlayfieldTransitionsTest, ALoneCellFadesInOverThirtyUpdatesThenPlayBegins)
{
    StartOn({ "...", ".P." });
    m_Playfield->Update();
    EXPECT_EQ(0.001f, Alpha(1, 1));
    for (int update = 1; update <= 30; ++update) {
        ASSERT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
        m_Playfield->Update();
        if (update < 30) {
            ASSERT_LT(Alpha(1, 1), 1.0f) << update;
        }
    }
    EXPECT_EQ(1.0f, Alpha(1, 1));
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    EXPECT_EQ(0, CountPlays("Ready"));
    m_Playfield->Update();
    EXPECT_EQ(uint32_t(kPlayfieldPlay), m_Playfield->GetState());
    EXPECT_EQ(std::vector<float>(6, 1.0f), Alphas()) << "every cell shows once play begins";
    EXPECT_EQ(1, CountPlays("Ready"));
}

// A board without a taking-part cell plays from the first update, every alpha 1.
TEST_F(PlayfieldTransitionsTest, ABoardWithoutTakingPartCellsPlaysAtOnce)
{
    StartOn({ "...", "..." });
    m_Playfield->Update();
    EXPECT_EQ(uint32_t(kPlayfieldPlay), m_Playfield->GetState());
    EXPECT_EQ(std::vector<float>(6, 1.0f), Alphas());
}

// A connected board fills outward from its seed; separate groups are seeded one after another.
TEST_F(PlayfieldTransitionsTest, GroupsAreSeededOneAfterAnother)
{
    // Thresholds above 1: nothing spreads, every cell is seeded on its own once the last rests.
    StartOn({ "PAP", "..." }, "Spread To Neighbor Threshold=2\r\nSpread To Diagonal Neighbor Threshold=2\r\n"
                              "Fade In Tile=0.05\r\n");
    int seeds = 0;
    int updates = 0;
    while (m_Playfield->GetState() == kPlayfieldFadeIn && updates < 100) {
        const std::vector<float> before = Alphas();
        m_Playfield->Update();
        ++updates;
        int moving = 0;
        for (float alpha : Alphas())
            moving += alpha > 0.0f && alpha < 1.0f;
        EXPECT_LE(moving, 1) << "one cell at a time";
        for (size_t i = 0; i < before.size(); ++i)
            seeds += before[i] == 0.0f && Alphas()[i] == 0.001f;
    }
    EXPECT_EQ(uint32_t(kPlayfieldPlay), m_Playfield->GetState());
    EXPECT_EQ(3, seeds);
    // Each cell: a seeding update and 3 fading updates; then the update that starts play.
    EXPECT_EQ(3 * 4 + 1, updates);
}

// A "Fade In Tile" of 0 or less would never finish a fade: such a fade completes in one update.
TEST_F(PlayfieldTransitionsTest, AFadeTimeOfNothingCompletesAtOnce)
{
    for (const char* time : { "0", "-1" }) {
        SCOPED_TRACE(time);
        StartOn({ "...", ".P." }, std::string("Fade In Tile=") + time + "\r\n");
        m_Playfield->Update();
        EXPECT_EQ(0.001f, Alpha(1, 1));
        m_Playfield->Update();
        EXPECT_EQ(1.0f, Alpha(1, 1));
        m_Playfield->Update();
        EXPECT_EQ(uint32_t(kPlayfieldPlay), m_Playfield->GetState());
        CNamedGeneralObjectBase::SForgetAll();
    }
}

// The fade-out empties the board the same way; at its end the whole screen is redrawn and the
// single-player statistics follow, or the competitive results with two records in competitive
// mode.
TEST_F(PlayfieldTransitionsTest, TheFadeOutLeadsToTheEndOfLevelScreen)
{
    for (bool competitive : { false, true }) {
        SCOPED_TRACE(competitive);
        StartOn({ "PP.", "..." });
        Links().m_Competitive = competitive;
        if (competitive) {
            m_Playfield->AddPlayerMouse(4, 0);
            m_Playfield->AddPlayerMouse(5, 1);
        }
        m_Playfield->SetState(kPlayfieldBoardFinished);
        Links().m_Calls.clear();
        int updates = 0;
        while (m_Playfield->GetState() == kPlayfieldBoardFinished && updates < 200) {
            m_Playfield->Update();
            ++updates;
            if (m_Playfield->GetState() == kPlayfieldBoardFinished) {
                EXPECT_EQ(0, int(std::count(Links().m_Calls.begin(), Links().m_Calls.end(), "screen")));
            }
        }
        // The seed on update 1; its neighbour starts on update 8 (0.999 - 6/30 <= 0.8) and fades
        // over updates 8 to 37; update 38 finds nothing to seed.
        EXPECT_EQ(38, updates);
        EXPECT_EQ(uint32_t(competitive ? kPlayfieldCompetitiveStats : kPlayfieldLevelStats), m_Playfield->GetState());
        EXPECT_EQ(std::vector<float>(6, 0.0f), Alphas());
        EXPECT_EQ(1, int(std::count(Links().m_Calls.begin(), Links().m_Calls.end(), "screen")));
        m_Playfield->ResetPlayers();
    }
}

// The pause between the last box and the fade-out is the object's "Delay After Last Move".
TEST_F(PlayfieldTransitionsTest, ThePauseBeforeTheFadeOutIsTheObjects)
{
    StartOn({ "PP.", "..." }, "Delay After Last Move=0.25\r\n");
    while (m_Playfield->GetState() == kPlayfieldFadeIn)
        m_Playfield->Update();
    // The first play update starts the pause and, the board at rest, counts it down once.
    m_Playfield->Update();
    EXPECT_EQ(0.25f - PLAYFIELD_STEP_SECONDS, m_Playfield->GetStateTimer());
    int updates = 1;
    while (m_Playfield->GetState() == kPlayfieldPlay && updates < 100) {
        m_Playfield->Update();
        ++updates;
    }
    EXPECT_EQ(uint32_t(kPlayfieldBoardFinished), m_Playfield->GetState());
    int expected = 0;
    for (float timer = 0.25f; timer > 0.0f; timer -= PLAYFIELD_STEP_SECONDS)
        ++expected;
    EXPECT_EQ(expected, updates);
    EXPECT_LE(15, updates);
}

} // namespace
