// The game object's calls into the playfield. Until the playfield exists, start-up makes none,
// and the game object, which calls the others only with a playfield, never reaches them.
#include "GamePlayfieldCalls.h"

CBrinewickPlayfield* CreatePlayfieldAtStartUp()
{
    return nullptr;
}

void DestroyPlayfield(CBrinewickPlayfield*)
{
}

void UpdatePlayfield(CBrinewickPlayfield*, float)
{
}

void DrawPlayfieldLayer(CBrinewickPlayfield*, CFrameInterface*, uint32_t)
{
}

void DrawPlayfieldBackgroundSprites(CBrinewickPlayfield*, CFrameInterface*)
{
}

void DrawPlayfield(CBrinewickPlayfield*, CFrameInterface*)
{
}

void DrawPlayfieldPlayerCursors(CBrinewickPlayfield*, CFrameInterface*)
{
}

void SetUpMainMenuScenery(CBrinewickPlayfield*)
{
}

void QueueNewGame(CBrinewickPlayfield*, uint32_t)
{
}
