#include "Hud.h"

bool CHud::HandlePress(uint32_t player, const CPoint& point)
{
    (void)player;
    (void)point;
    return false;
}

// ---- the end-of-level screens' calls ---------------------------------------------------------------

void CHud::ShowEndOfLevel()
{
    m_EndOfLevel = true;
    m_Hidden = false;
}

void CHud::Hide()
{
    m_EndOfLevel = false;
    m_Hidden = true;
}

CHud* GetHud()
{
    static CHud s_Hud;
    return &s_Hud;
}
