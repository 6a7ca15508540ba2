#include "SceneryLinks.h"

namespace {

// Constant-initialised, so installers running before main may fill it in any order.
SSceneryLinks g_Links = {};

} // namespace

void SetSceneryLinks(const SSceneryLinks& links)
{
    g_Links = links;
}

const SSceneryLinks& GetSceneryLinks()
{
    return g_Links;
}

namespace SceneryLinks {

CBackgroundDefinition* GetBackgroundDefinitionInPlay()
{
    return g_Links.m_GetBackgroundDefinitionInPlay ? g_Links.m_GetBackgroundDefinitionInPlay() : nullptr;
}

bool IsAnyCursorInRect(const CRect& rect)
{
    return g_Links.m_IsAnyCursorInRect && g_Links.m_IsAnyCursorInRect(rect);
}

} // namespace SceneryLinks
