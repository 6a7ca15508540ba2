// The game on its shipped data, from the start to the end of the first level, as a player gets
// there: the main menu over the first scene with fish swimming in it, "Play Game", a new
// player's name, then the first board of "Standard" played by a scripted player through SDL's
// mouse events, its tutorial cards continued with their buttons, until the end-of-level
// statistics come up. The clock moves one game step per pass of the main loop.
#include "DataCheck.h"
#include "ScriptedSession.h"

#include "BackgroundDefinition.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "Brinewick.h"
#include "FishAI.h"
#include "FlockingSimulationAI.h"
#include "MainMenu.h"
#include "PlayerStats.h"
#include "Playfield.h"
#include "Sprite.h"
#include "SpriteAI.h"
#include "SpriteList.h"
#include "Stats.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const std::string kArchive = MARLOWIND_DATA_ZIP;
// Far more than the level needs (about 17 minutes of game time); a game that stops making
// progress fails here instead of hanging. A player too slow for the level's time fails earlier,
// when the one-minute warning comes up.
constexpr int kMaxPasses = 60000;

uint32_t CountFish(CBrinewickPlayfield* playfield)
{
    uint32_t fish = 0;
    for (CSpriteList* list : { playfield->GetBackSprites(), playfield->GetMiddleSprites(), playfield->GetFrontSprites() })
        for (CSprite* sprite = list ? list->GetHead() : nullptr; sprite; sprite = sprite->GetNext())
            for (CSpriteAI* ai = sprite->GetAI(); ai; ai = ai->GetNext())
                if (dynamic_cast<CFishAI*>(ai) || dynamic_cast<CFlockingSimulationAI*>(ai)) {
                    ++fish;
                    break;
                }
    return fish;
}

// In the child: the whole way, one line per finding; "reached" when the statistics came up.
void PlayFirstLevel(const std::string& work, std::vector<std::string>& findings)
{
    CScriptedSession session(true);
    std::string error;
    if (!session.Start(kArchive, work, error)) {
        findings.push_back(error);
        return;
    }
    CBrinewickPlayfield* playfield = g_Game->GetPlayfield();
    // The menu's scene: the first definition, with fish in it after a few seconds.
    session.PassUntil([playfield] { return CountFish(playfield) > 0; }, 600);
    CBackgroundDefinition* scene = playfield->GetBackgroundDefinition();
    const int32_t first = GetBackgroundDefinitionList()->FindIndex("BG1 Sunlit Shallows", -1);
    if (!scene || first < 0 || scene != GetBackgroundDefinitionList()->GetItem(uint32_t(first)))
        findings.push_back("the main menu is not shown over \"BG1 Sunlit Shallows\"");
    if (CountFish(playfield) == 0)
        findings.push_back("no fish swim behind the main menu");

    if (!session.StartFirstLevel("Ann", error)) {
        findings.push_back(error);
        return;
    }
    CBoardSet* set = GetCurrentBoardSet();
    const int32_t standard = GetBoardSetArray()->FindIndex("Standard", -1);
    if (!set || standard < 0 || set != GetBoardSetArray()->GetItem(uint32_t(standard)))
        findings.push_back("the new player does not play \"Standard\"");
    if (playfield->GetLevel() != 0)
        findings.push_back("the first game starts at level " + std::to_string(playfield->GetLevel() + 1));
    const std::string comment = playfield->GetBoard()->GetComment().GetText();

    if (!session.PlayUntilLevelEnds(kMaxPasses, error)) {
        findings.push_back(error);
        return;
    }
    if (playfield->GetState() != kPlayfieldLevelStats)
        findings.push_back("the level ended on the competitive results, not the statistics");
    if (session.GetMovesMade() == 0)
        findings.push_back("the level ended without a move");
    CPlayerStatsForBoardSet* stats = GetStats().GetCurrentBoardSetStats();
    if (!stats || !stats->IsLevelCompleted(0))
        findings.push_back("the statistics do not hold level 1 of \"Standard\" as completed");
    if (playfield->GetScore() == 0)
        findings.push_back("the level ended with a score of 0");
    findings.push_back("reached after " + std::to_string(session.GetMovesMade()) + " moves, " +
                       std::to_string(session.GetCardsContinued()) + " cards, " +
                       std::to_string(session.GetPowerUpsUsed()) + " power-ups, " +
                       std::to_string(session.GetPassCount()) + " passes on \"" + comment + "\"");
}

std::vector<std::string> PlayInChild()
{
    return RunCheckInChild("marlowind-first-level", "the game", PlayFirstLevel);
}

TEST(ShippedFirstLevelTest, AScriptedPlayerFinishesStandard01FromTheMainMenuToTheStatistics)
{
    const std::vector<std::string> findings = PlayInChild();
    std::string problems, reached;
    for (const std::string& finding : findings)
        (finding.compare(0, 8, "reached ") == 0 ? reached : problems) += finding + "\n";
    EXPECT_EQ("", problems);
    EXPECT_NE("", reached) << "the statistics screen was never reached";
    printf("%s", reached.c_str());
}

} // namespace
