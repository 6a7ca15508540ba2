// The game object's calls into the playfield, and the playfield's answers from the game object.
#include "GamePlayfieldCalls.h"

#include "Brinewick.h"
#include "CommandQueue.h"
#include "CommandTemplates.h"
#include "EventPump.h"
#include "Playfield.h"
#include "PlayfieldLinks.h"
#include "TrackedAllocator.h"

namespace {

bool GameIsMainMenuOpen()               { return g_Game && g_Game->IsMainMenuOpen(); }
void GameShowMainMenu(bool fadeIn)      { if (g_Game) g_Game->ShowMainMenu(fadeIn); }
void GameInvalidateScreen()             { if (g_Game) g_Game->InvalidateScreen(); }
bool GameIsBackgroundImageShown()       { return g_Game && g_Game->IsBackgroundImageShown(); }
bool GameAreBackgroundFishShown()       { return g_Game && g_Game->AreBackgroundFishShown(); }

void GameInvalidateRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (g_Game)
        g_Game->InvalidateRect(left, top, right, bottom);
}

} // namespace

CBrinewickPlayfield* CreatePlayfieldAtStartUp()
{
    // The front end's answers, when it has installed any, stay.
    SPlayfieldLinks links = GetPlayfieldLinks();
    links.m_IsMainMenuOpen = GameIsMainMenuOpen;
    links.m_ShowMainMenu = GameShowMainMenu;
    links.m_InvalidateScreen = GameInvalidateScreen;
    links.m_InvalidateRect = GameInvalidateRect;
    links.m_IsBackgroundImageShown = GameIsBackgroundImageShown;
    links.m_AreBackgroundFishShown = GameAreBackgroundFishShown;
    SetPlayfieldLinks(links);
    CBrinewickPlayfield* playfield = new (__FILE__, __LINE__) CBrinewickPlayfield;
    SetCurrentPlayfield(playfield);
    // Quitting deletes the playfield, which keeps a game in progress as the suspended game.
    SetQuitHook(kQuitHookDeletePlayfield, DeleteCurrentPlayfield);
    return playfield;
}

void DestroyPlayfield(CBrinewickPlayfield* playfield)
{
    // The playfield stops being the current one as it goes.
    delete playfield;
}

void UpdatePlayfield(CBrinewickPlayfield* playfield, float)
{
    // The playfield counts every update as 1/60 s, whatever the step.
    playfield->Update();
}

void DrawPlayfieldLayer(CBrinewickPlayfield* playfield, CFrameInterface* frame, uint32_t layer)
{
    playfield->DrawLayer(frame, int32_t(layer));
}

void DeclarePlayfieldCover(CBrinewickPlayfield* playfield, CFrameInterface* frame)
{
    playfield->DeclareBoardCover(frame);
}

void DrawPlayfieldBackgroundSprites(CBrinewickPlayfield* playfield, CFrameInterface* frame)
{
    playfield->DrawBackgroundSprites(frame);
}

void DrawPlayfield(CBrinewickPlayfield* playfield, CFrameInterface* frame)
{
    playfield->Draw(frame);
}

void DrawPlayfieldPlayerCursors(CBrinewickPlayfield* playfield, CFrameInterface* frame)
{
    playfield->DrawPlayerCursors(frame);
}

void QueueNewGame(CBrinewickPlayfield* playfield, uint32_t level)
{
    GetCommandQueue()->AddCommand(new (__FILE__, __LINE__) CObjectFunctionLParamCommand<CBrinewickPlayfield, uint32_t>(
                                      playfield, &CBrinewickPlayfield::NewGame, level),
                                  0.0f, 1);
}

bool CanPlayfieldPause(CBrinewickPlayfield* playfield)
{
    return playfield->CanPause();
}

CBoardLayout* GetPlayfieldBoard(CBrinewickPlayfield* playfield)
{
    return playfield->GetBoard();
}
