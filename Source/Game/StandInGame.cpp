// The game object until the game itself exists: everything the engine's game object gives (the
// screen, the window tree, the main loop) and nothing of its own.
#include "StandInGame.h"

#include "GameBase.h"
#include "SlideShow.h"
#include "TrackedAllocator.h"

namespace {

class CStandInGame : public CGameBase
{
public:
    explicit CStandInGame(CSlideShow* slideShow)
        : CGameBase(1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 12.0f, slideShow, nullptr, nullptr) {}

    double  GameFloatQuery1() override  { return 0.0; }
    double  GameFloatQuery2() override  { return 0.0; }
    int     GameQuery3() override       { return 0; }
    int     GameQuery4() override       { return 0; }

    // The game's loading ends the slide show: the maker's mark waits out its time and fades.
    void    Init(CSlideShow* slideShow) override
    {
        CGameBase::Init(slideShow);
        if (slideShow)
            slideShow->Finish();
    }
};

}  // namespace

void CreateGame()
{
    CSlideShow slideShow;
    CGameBase* game = new (__FILE__, __LINE__) CStandInGame(&slideShow);
    game->Init(&slideShow);
}
