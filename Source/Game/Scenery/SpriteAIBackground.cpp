/*
 * Registers the abstract behaviour base, forwards its two settings and makes placement optional.
 */
#include "SpriteAIBackground.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CSpriteAIBackground, 1.0f)
{
}

CSpriteAIBackground::CSpriteAIBackground(int32_t setting1, int32_t setting2)
    : CSpriteAI(setting1, setting2)
{
}

void CSpriteAIBackground::PlaceAt(CSprite*, const CPoint&, int32_t)
{
}
