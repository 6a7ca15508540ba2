// The playfield's answers to the floors below it (the board data and the scenery), and the
// answers of the Flocktap rules and the tutorial cards to the playfield's own questions. All are
// installed before main runs.
#include "BoardLinks.h"
#include "FlocktapRules.h"
#include "Playfield.h"
#include "PlayfieldLinks.h"
#include "PlayfieldTimeBonus.h"
#include "SceneryLinks.h"
#include "Tutorials.h"

namespace {

bool GetLevelInPlay(uint32_t* level)
{
    CBrinewickPlayfield* playfield = GetCurrentPlayfield();
    if (!playfield)
        return false;
    *level = playfield->GetLevel();
    return true;
}

CBackgroundDefinition* GetBackgroundDefinitionInPlay()
{
    CBrinewickPlayfield* playfield = GetCurrentPlayfield();
    return playfield ? playfield->GetBackgroundDefinition() : nullptr;
}

bool IsCompetitiveModeForPlayfield()
{
    return GetFlocktapRules()->IsCompetitiveMode();
}

struct SInstallAnswers
{
    SInstallAnswers()
    {
        SBoardLinks board = GetBoardLinks();
        board.m_GetLevelInPlay = GetLevelInPlay;
        board.m_GetSecondsCountedOffByTimeBonus = GetSecondsCountedOffByTimeBonus;
        // Through the playfield's own link, which the game object installs.
        board.m_InvalidateScreen = PlayfieldLinks::InvalidateScreen;
        SetBoardLinks(board);

        SSceneryLinks scenery = GetSceneryLinks();
        scenery.m_GetBackgroundDefinitionInPlay = GetBackgroundDefinitionInPlay;
        scenery.m_IsAnyCursorInRect = CBrinewickPlayfield::IsAnyCursorInRect;
        SetSceneryLinks(scenery);

        // The playfield asks the tutorial cards about the open card; a game's own answers stay.
        SPlayfieldLinks links = GetPlayfieldLinks();
        links.m_IsTutorialShowingWithoutOkButton = IsTutorialShowingWithoutOkButton;
        links.m_GetOpenTutorialIndex = GetOpenTutorialIndex;
        SetPlayfieldLinks(links);
        InstallFlocktapRulesLinks();
    }
} s_InstallAnswers;

} // namespace

void InstallFlocktapRulesLinks()
{
    SPlayfieldLinks links = GetPlayfieldLinks();
    links.m_IsCompetitiveMode = IsCompetitiveModeForPlayfield;
    SetPlayfieldLinks(links);
}
