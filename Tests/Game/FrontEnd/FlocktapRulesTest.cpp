// The stand-in rules of multi-mouse play: the rules' defaults, no player slots (so every slot
// answers the fallbacks), not competitive, and changes by tests put back by the reset.
#include "FlocktapRules.h"

#include "FatalReportTestSupport.h"
#include "Game/Scenery/ParticleTestSupport.h"

#include <gtest/gtest.h>

using namespace ParticleTestSupport;

namespace {

const bool s_RulesReset = TestIsolation::AddReset(ResetFlocktapRules);

void ExpectMagenta(const CPixelColor& color)
{
    EXPECT_EQ(255, color.m_Red);
    EXPECT_EQ(0, color.m_Green);
    EXPECT_EQ(255, color.m_Blue);
    EXPECT_EQ(255, color.m_Alpha);
}

} // namespace

TEST(FlocktapRules, DefaultsOfTheRules)
{
    const CFlocktapRules* rules = GetFlocktapRules();
    EXPECT_EQ(rules, GetFlocktapRules());
    EXPECT_EQ(uint32_t(SPACE_STEALING_NONE), rules->m_SpaceStealing);
    EXPECT_EQ(0u, rules->m_DontAllowCreditForAnyDrops);
    EXPECT_EQ(0u, rules->m_CreditForTilesFallingAbove);
    EXPECT_EQ(0u, rules->m_CreditForTilesFallingBelow);
    EXPECT_EQ(0u, rules->m_ShowCreditMarkers);
    EXPECT_EQ(1u, rules->m_ExtraTimeForCredit);
    EXPECT_EQ(1u, rules->m_BonusForLastSquare);
    EXPECT_EQ(1u, rules->m_BonusForEachUnlock);
    EXPECT_EQ(0, rules->m_CountingAudio);
    EXPECT_EQ(0.1f, rules->m_CountingAudioPeriod);
    EXPECT_EQ(0.5f, rules->m_CountingAudioMinFreq);
    EXPECT_EQ(1.5f, rules->m_CountingAudioMaxFreq);
    EXPECT_EQ(0, rules->m_ShowWinAudio);
    EXPECT_EQ(0, rules->m_FadeOutAudio);
    EXPECT_EQ(1.0f, rules->m_TimeBeforeCount);
    EXPECT_EQ(4.0f, rules->m_TimeToCount);
    EXPECT_EQ(2.0f, rules->m_TimeBeforeShowWin);
    EXPECT_EQ(0.25f, rules->m_TimeToShowWin);
    EXPECT_EQ(1.0f, rules->m_TimeBeforeFadeWinIn);
    EXPECT_EQ(5.0f, rules->m_TimeBeforeFadeOut);
    EXPECT_FALSE(rules->IsCompetitiveMode());
    EXPECT_EQ(0u, rules->GetPlayerCount());
}

// Every slot lies outside the empty slot list: magenta, "{Unnamed}" and the "Mouse Cursor" sequence.
TEST(FlocktapRules, EverySlotAnswersTheFallbacks)
{
    AddSequence("!None");
    const int32_t cursor = AddSequence("Mouse Cursor");
    const CFlocktapRules* rules = GetFlocktapRules();
    for (uint32_t slot : { 0u, 1u, 7u }) {
        SCOPED_TRACE(slot);
        ExpectMagenta(rules->GetPlayerBoardColor(slot));
        ExpectMagenta(rules->GetPlayerOutlineColor(slot));
        EXPECT_STREQ("{Unnamed}", rules->GetPlayerName(slot).GetText());
        EXPECT_EQ(GetSequenceList()->GetItem(uint32_t(cursor)), rules->GetPlayerCursor(slot));
    }
    EXPECT_EQ(cursor, rules->GetMouseCursorNotPlaying());
    GetFlocktapRules()->m_MouseCursorNotPlaying = 0;
    EXPECT_EQ(0, rules->GetMouseCursorNotPlaying());
}

TEST(FlocktapRules, ASequenceListWithoutTheCursorEndsTheProgram)
{
    AddSequence("Arrow");
    EXPECT_FATAL_STDOUT(GetFlocktapRules()->GetPlayerCursor(0));
    EXPECT_NE(std::string::npos, ReadFatalReport().find("Mouse Cursor"));
    EXPECT_FATAL_STDOUT(GetFlocktapRules()->GetMouseCursorNotPlaying());
    EXPECT_NE(std::string::npos, ReadFatalReport().find("Mouse Cursor"));
}

// Tests set what they need; the reset brings every default back.
TEST(FlocktapRules, TestsChangeTheRulesAndTheResetPutsThemBack)
{
    CFlocktapRules* rules = GetFlocktapRules();
    rules->m_SpaceStealing = SPACE_STEALING_STEAL;
    rules->m_ExtraTimeForCredit = 9;
    rules->m_TimeToCount = 0.5f;
    rules->SetCompetitiveMode(true);
    EXPECT_TRUE(rules->IsCompetitiveMode());
    ResetFlocktapRules();
    EXPECT_EQ(rules, GetFlocktapRules());
    EXPECT_EQ(uint32_t(SPACE_STEALING_NONE), rules->m_SpaceStealing);
    EXPECT_EQ(1u, rules->m_ExtraTimeForCredit);
    EXPECT_EQ(4.0f, rules->m_TimeToCount);
    EXPECT_FALSE(rules->IsCompetitiveMode());
}
