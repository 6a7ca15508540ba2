// What the scenery asks of the playfield: the background definition in play, whose bands the
// fish and the schools keep to, and whether a player's cursor is inside a rectangle, which a fish
// darts away from. The playfield installs the answers before main runs; until then there is no
// definition (the default bands) and no cursor anywhere.
#pragma once

class CBackgroundDefinition;
struct CRect;

struct SSceneryLinks
{
    CBackgroundDefinition* (*m_GetBackgroundDefinitionInPlay)();   // null: none
    bool    (*m_IsAnyCursorInRect)(const CRect& rect);
};

// Replaces every answer at once; members left null answer as above.
void                    SetSceneryLinks(const SSceneryLinks& links);
const SSceneryLinks&    GetSceneryLinks();

namespace SceneryLinks {
CBackgroundDefinition*  GetBackgroundDefinitionInPlay();
bool                    IsAnyCursorInRect(const CRect& rect);
} // namespace SceneryLinks
