/*
 * Keeps sprites in a doubly linked list whose links are fields of the sprites themselves, and runs
 * the passes over it. Linking and unlinking keep the head, the tail and both neighbours' links in
 * step, and an unlinked sprite has both links null, which the adding methods rely on to recognise
 * a free sprite. Update and ForEach read the next link before handing control to a sprite, so that
 * sprite may leave the list; the drawing and collision walks read it afterwards and need the list
 * unchanged. Collision passes report each hit through ReportPair.
 */
#include "SpriteList.h"

#include "Sprite.h"

#include <assert.h>

namespace {

void ReportPair(CSprite* a, CSprite* b, SpritePairCallback callbackA, uintptr_t contextA,
                SpritePairCallback callbackB, uintptr_t contextB)
{
    // Each callback gets its own side's sprite first, so the second call swaps the pair. A null
    // callback is skipped without affecting the other.
    if (callbackA)
        callbackA(a, b, contextA);
    if (callbackB)
        callbackB(b, a, contextB);
}

} // namespace

CSpriteList::CSpriteList()
    : m_pHead(nullptr), m_pTail(nullptr)
{
}

CSpriteList::~CSpriteList()
{
    DeleteAll();
}

void CSpriteList::Add(CSprite* sprite)
{
    // A linked sprite is still in a list (an only sprite of a list has no links, so the head test
    // catches that case); adding it would tie both lists into one.
    const bool linked = sprite->m_pNext || sprite->m_pPrevious || (m_pHead == sprite);
    // The assert stops a debug build; where asserts are compiled out, the test after it refuses
    // the sprite quietly.
    assert(!linked && "remove a sprite from its list before adding it to another");
    if (linked)
        return;
    // The sprite's own links are known to be null here, so the new tail needs only its previous
    // link set.
    if (m_pTail) {
        m_pTail->m_pNext = sprite;
        sprite->m_pPrevious = m_pTail;
    } else {
        m_pHead = sprite;
    }
    m_pTail = sprite;
}

void CSpriteList::AddToFront(CSprite* sprite)
{
    const bool linked = sprite->m_pNext || sprite->m_pPrevious || (m_pHead == sprite);
    assert(!linked && "remove a sprite from its list before adding it to another");
    if (linked)
        return;
    if (m_pHead) {
        m_pHead->m_pPrevious = sprite;
        sprite->m_pNext = m_pHead;
    } else {
        m_pTail = sprite;
    }
    m_pHead = sprite;
}

void CSpriteList::Replace(CSprite* oldSprite, CSprite* newSprite)
{
    // The old sprite must be in this list and the new one in none, as neither is checked. The old
    // sprite is not destroyed; whoever replaced it has to see to that.
    if (m_pHead == oldSprite)
        m_pHead = newSprite;
    if (m_pTail == oldSprite)
        m_pTail = newSprite;
    if (oldSprite->m_pPrevious)
        oldSprite->m_pPrevious->m_pNext = newSprite;
    if (oldSprite->m_pNext)
        oldSprite->m_pNext->m_pPrevious = newSprite;
    newSprite->m_pNext = oldSprite->m_pNext;
    newSprite->m_pPrevious = oldSprite->m_pPrevious;
}

bool CSpriteList::Contains(const CSprite* sprite) const
{
    for (const CSprite* s = m_pHead; s; s = s->m_pNext)
        if (s == sprite)
            return true;
    return false;
}

void CSpriteList::Remove(CSprite* sprite)
{
    // The walk makes removal linear in the list's length, but a sprite of another list, or of
    // none, is left untouched.
    if (!Contains(sprite))
        return;
    if (sprite->m_pPrevious && sprite->m_pNext) {
        sprite->m_pPrevious->m_pNext = sprite->m_pNext;
        sprite->m_pNext->m_pPrevious = sprite->m_pPrevious;
    } else if (sprite == m_pTail) {
        m_pTail = sprite->m_pPrevious;
        if (m_pTail)
            m_pTail->m_pNext = nullptr;
        else
            m_pHead = nullptr;
    } else {
        // Neither a middle sprite nor the tail, so it is the head and has a successor: the new
        // head cannot be null here.
        m_pHead = sprite->m_pNext;
        m_pHead->m_pPrevious = nullptr;
    }
    sprite->m_pNext = nullptr;
    sprite->m_pPrevious = nullptr;
}

void CSpriteList::RemoveAndDelete(CSprite* sprite)
{
    if (!Contains(sprite))
        return;
    Remove(sprite);
    delete sprite;
}

void CSpriteList::DeleteAll()
{
    // The head is read afresh each round, and the membership walks end at once because the sprite
    // sought comes first.
    while (m_pHead)
        RemoveAndDelete(m_pHead);
}

void CSpriteList::PurgeDead()
{
    for (CSprite* sprite = m_pHead; sprite;) {
        // Read before the delete, since the sprite's memory is gone by the end of the round.
        CSprite* next = sprite->m_pNext;
        if (sprite->GetFlags() & SPRITE_DEAD) {
            // Unlinked here rather than through Remove, which would walk the list once per sprite.
            if (sprite->m_pPrevious)
                sprite->m_pPrevious->m_pNext = next;
            else
                m_pHead = next;
            if (next)
                next->m_pPrevious = sprite->m_pPrevious;
            else
                m_pTail = sprite->m_pPrevious;
            sprite->m_pNext = nullptr;
            sprite->m_pPrevious = nullptr;
            delete sprite;
        }
        sprite = next;
    }
}

void CSpriteList::UpdateAll()
{
    // A sprite appended during this pass is still updated in it, unless the last sprite appended
    // it: that one's next link was already read as null.
    for (CSprite* sprite = m_pHead; sprite;) {
        CSprite* next = sprite->m_pNext;
        sprite->Update();
        sprite = next;
    }
    // Removal waits until every update has run, so a sprite flagged dead early in the pass still
    // exists while the later ones update and may look at it.
    for (CSprite* sprite = m_pHead; sprite;) {
        CSprite* next = sprite->m_pNext;
        if (sprite->GetFlags() & SPRITE_DEAD)
            RemoveAndDelete(sprite);
        sprite = next;
    }
}

void CSpriteList::DrawAll(CFrameInterface* destination)
{
    for (CSprite* sprite = m_pHead; sprite; sprite = sprite->m_pNext)
        sprite->Draw(destination);
}

void CSpriteList::DrawShadowsAll(CFrameInterface* destination)
{
    for (CSprite* sprite = m_pHead; sprite; sprite = sprite->m_pNext)
        sprite->DrawShadow(destination);
}

void CSpriteList::AuxUpdateAll(uintptr_t argument)
{
    for (CSprite* sprite = m_pHead; sprite; sprite = sprite->m_pNext)
        sprite->AuxUpdate(argument);
}

void CSpriteList::ForEach(SpriteCallback function, uintptr_t context)
{
    if (!function)
        return;
    // The callback may remove or delete the sprite it is given, but not the one after it, which is
    // already held as the next to visit.
    for (CSprite* sprite = m_pHead; sprite;) {
        CSprite* next = sprite->m_pNext;
        function(sprite, context);
        sprite = next;
    }
}

bool CSpriteList::CollideLists(CSpriteList* listA, SpritePairCallback callbackA, uintptr_t contextA,
                               CSpriteList* listB, SpritePairCallback callbackB, uintptr_t contextB)
{
    bool result = false;
    for (CSprite* a = listA->m_pHead; a; a = a->m_pNext) {
        if (!(a->GetFlags() & SPRITE_VISIBLE))
            continue;
        // Within one list the inner walk starts behind a: sprites 1, 2, 3 give the pairs 1-2, 1-3
        // and 2-3, with the earlier sprite on side A.
        for (CSprite* b = listB == listA ? a->m_pNext : listB->m_pHead; b; b = b->m_pNext) {
            if (b == a || !a->CollidesWith(b))
                continue;
            result = true;
            ReportPair(a, b, callbackA, contextA, callbackB, contextB);
        }
    }
    return result;
}

bool CSpriteList::CollideListWithSprite(CSpriteList* list, SpritePairCallback callbackA, uintptr_t contextA,
                                        CSprite* sprite, SpritePairCallback callbackB, uintptr_t contextB)
{
    bool result = false;
    for (CSprite* a = list->m_pHead; a; a = a->m_pNext) {
        if (a == sprite || !(a->GetFlags() & SPRITE_VISIBLE) || !a->CollidesWith(sprite))
            continue;
        result = true;
        ReportPair(a, sprite, callbackA, contextA, callbackB, contextB);
    }
    return result;
}

bool CSpriteList::CollideNearest(CSpriteList* listA, SpritePairCallback callbackA, uintptr_t contextA,
                                 CSpriteList* listB, SpritePairCallback callbackB, uintptr_t contextB)
{
    bool result = false;
    for (CSprite* a = listA->m_pHead; a; a = a->m_pNext) {
        if (!(a->GetFlags() & SPRITE_VISIBLE))
            continue;
        CSprite* nearest = nullptr;
        int64_t nearestDistance = 0;
        for (CSprite* b = listB->m_pHead; b; b = b->m_pNext) {
            // The same list given twice would otherwise pair every sprite with itself.
            if (b == a || !a->BoxesOverlap(b))
                continue;
            // Widened before subtracting and squaring: 40000 pixels apart on both axes gives
            // 3200000000, more than a signed 32-bit value holds. Only comparisons follow, so no
            // square root is needed.
            const int64_t dx = int64_t(a->m_PixelPosition.x) - b->m_PixelPosition.x;
            const int64_t dy = int64_t(a->m_PixelPosition.y) - b->m_PixelPosition.y;
            const int64_t distance = dx * dx + dy * dy;
            // The strict comparison keeps the sprite earlier in list B when two are equally near.
            if (!nearest || distance < nearestDistance) {
                nearest = b;
                nearestDistance = distance;
            }
        }
        // Reported after the inner walk, so a sprite of A gets at most one report per pass, though
        // one sprite of B may be the nearest to several.
        if (nearest) {
            result = true;
            ReportPair(a, nearest, callbackA, contextA, callbackB, contextB);
        }
    }
    return result;
}
