/*
 * The base answers of a behaviour chain: the collision question and the polygon query travel link
 * by link to the end, while the other hooks do nothing here.
 */
#include "SpriteAI.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CSpriteAI, 1.0f)
{
}

CSpriteAI::CSpriteAI(int32_t setting1, int32_t setting2)
    : m_pNext(nullptr), m_Setting1(setting1), m_Setting2(setting2)
{
}

CSpriteAI::~CSpriteAI()
{
    // Deleting the next link runs this same destructor for it, so the chain is destroyed
    // recursively.
    CSpriteAI* next = m_pNext;
    m_pNext = nullptr;
    delete next;
    DestructOwnProperties();
}

void CSpriteAI::Init(CSprite*)
{
}

int CSpriteAI::OnCollide(CSprite* sprite, CSprite* other, CCollisionMotion& motion)
{
    return m_pNext ? m_pNext->OnCollide(sprite, other, motion) : 0;
}

void CSpriteAI::Draw(CSprite*, CFrameInterface*)
{
}

void CSpriteAI::DrawShadow(CSprite*, CFrameInterface*)
{
}

void CSpriteAI::AuxUpdate(CSprite*, uintptr_t)
{
}

CPolygon2D* CSpriteAI::GetCollisionPolygon(CSprite* sprite)
{
    return m_pNext ? m_pNext->GetCollisionPolygon(sprite) : nullptr;
}
