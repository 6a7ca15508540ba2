// CSpriteList, the intrusive list of sprites in drawing order with the passes run over it every
// step: update with removal of the dead, drawing, shadows, an auxiliary pass, a walk with a
// callback, and the pair collision passes that report colliding sprites.
#pragma once

#include "SpritePolygonCollision.h"

#include <stdint.h>

class CFrameInterface;
class CSprite;

// Called with a colliding pair and the caller's context; its result is ignored.
typedef void (*SpritePairCallback)(CSprite* sprite, CSprite* other, uintptr_t context);
typedef void (*SpriteCallback)(CSprite* sprite, uintptr_t context);

// The links live in the sprites, so a sprite belongs to at most one list and adding or removing
// allocates nothing. The list owns its sprites. Main thread only.
class CSpriteList
{
public:
                        CSpriteList();
                        ~CSpriteList();                     // destroys every sprite
                        CSpriteList(const CSpriteList&) = delete;
    CSpriteList&        operator=(const CSpriteList&) = delete;

    // Appends at the tail (drawn last, on top). A sprite that is still linked (in this list or
    // another) is a caller's error: it is refused, since linking it would corrupt both lists.
    void                Add(CSprite* sprite);
    // Links at the head (drawn first, below the others); a linked sprite is refused as by Add.
    void                AddToFront(CSprite* sprite);
    // The new sprite takes the old one's place and links; the old one's links are left as they were.
    void                Replace(CSprite* oldSprite, CSprite* newSprite);
    // Unlinks the sprite and clears its links when it is in this list; else changes nothing.
    void                Remove(CSprite* sprite);
    void                RemoveAndDelete(CSprite* sprite);   // only a sprite of this list
    void                DeleteAll();
    // Unlinks and destroys every sprite flagged dead, without updating any; the others keep
    // their order.
    void                PurgeDead();

    // Every sprite updates, then the dead ones go. A sprite's update may remove or delete that
    // sprite itself, but no other.
    void                UpdateAll();
    void                DrawAll(CFrameInterface* destination);
    void                DrawShadowsAll(CFrameInterface* destination);
    void                AuxUpdateAll(uintptr_t argument);
    void                ForEach(SpriteCallback function, uintptr_t context);   // nothing for a null function

    // The pair passes. Callbacks may be null; they run inside the walk and must not remove or
    // destroy sprites of the lists walked. Each answers whether any pair collided.
    // Every visible sprite of A against the sprites of B by pixels; with B the same list as A
    // each unordered pair once.
    static bool         CollideLists(CSpriteList* listA, SpritePairCallback callbackA, uintptr_t contextA,
                                     CSpriteList* listB, SpritePairCallback callbackB, uintptr_t contextB);
    static bool         CollideListWithSprite(CSpriteList* list, SpritePairCallback callbackA, uintptr_t contextA,
                                              CSprite* sprite, SpritePairCallback callbackB, uintptr_t contextB);
    // Every visible sprite of A with the nearest sprite of B whose box it overlaps (two lists).
    static bool         CollideNearest(CSpriteList* listA, SpritePairCallback callbackA, uintptr_t contextA,
                                       CSpriteList* listB, SpritePairCallback callbackB, uintptr_t contextB);

    // The polygon pass: every visible, living mover swept through the obstacles' polygons
    // (SpritePolygonCollision.h). True when any mover struck something.
    static bool         CollideAll(CSpriteList* obstacles, SpriteCollisionCallback callback, CSpriteList* movers);

    CSprite*            GetHead() const                     { return m_pHead; }
    CSprite*            GetTail() const                     { return m_pTail; }
    bool                IsEmpty() const                     { return m_pHead == nullptr; }
    bool                Contains(const CSprite* sprite) const;

private:
    CSprite*            m_pHead;    // drawn first; null when empty (then the tail is null too)
    CSprite*            m_pTail;    // drawn last
};
