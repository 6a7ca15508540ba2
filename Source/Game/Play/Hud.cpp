#include "Hud.h"

bool CHud::HandlePress(uint32_t player, const CPoint& point)
{
    (void)player;
    (void)point;
    return false;
}

CHud* GetHud()
{
    static CHud s_Hud;
    return &s_Hud;
}
