/*
 * Sweeps moving sprites through the polygons of obstacle sprites and settles what they hit.
 * CollideAll hands each eligible mover to CollideSpriteWithPolygons, which fetches its collision
 * position and motion, lets SweepSprite work on local copies and writes the outcome back only
 * after a contact. SweepSprite repeats a search and a bounce until the step's displacement is used
 * up or the contact limit is reached. FindFirstContact does a single search, measuring motion
 * relative to each obstacle, and leaves it to the mover's OnCollide whether a hit counts.
 */
#include "SpritePolygonCollision.h"

#include "CollisionRecords.h"
#include "MathUtil.h"
#include "PerformanceMonitor.h"
#include "Polygon2D.h"
#include "Sprite.h"
#include "SpriteList.h"

namespace {

CPerformanceMonitor g_CheckCollideMonitor("PolygonCheckCollide", 0, 0.0f);
CPerformanceMonitor g_AutoCollideMonitor("AutoCollidePolygons", 1, 0.0f);

// The most contacts resolved in one step; a mover still moving after them is stuck.
const int32_t kMaxContacts = 5;
// An obstacle that moved this far (squared) in one step jumped rather than moved.
const float kJumpDistanceSquared = 160000.0f;

bool IsOutOfThePass(const CFPoint& position)
{
    // Both coordinates must hold the marker; such a position takes its sprite out of the search,
    // as mover or as obstacle.
    return position.x == SPRITE_NO_COLLISION_POSITION && position.y == SPRITE_NO_COLLISION_POSITION;
}

} // namespace

bool CSpriteList::CollideAll(CSpriteList* obstacles, SpriteCollisionCallback callback, CSpriteList* movers)
{
    bool any = false;
    for (CSprite* sprite = movers->m_pHead; sprite; sprite = sprite->m_pNext) {
        // Visible must be set and dead clear, but collidable is not asked of a mover: flags 1 and
        // 3 pass, 5 does not.
        if ((sprite->GetFlags() & (SPRITE_VISIBLE | SPRITE_DEAD)) != SPRITE_VISIBLE)
            continue;
        CCollisionContact response;
        response.Init();
        if (CollideSpriteWithPolygons(obstacles, callback, sprite, response))
            any = true;
    }
    return any;
}

bool CollideSpriteWithPolygons(CSpriteList* obstacles, SpriteCollisionCallback callback, CSprite* sprite,
                               CCollisionContact& response)
{
    CMonitorScope timing(g_AutoCollideMonitor);
    CCollisionMotion motion;
    motion.Init();
    sprite->GetCollisionState(motion);
    CFPoint position = sprite->GetCollisionPosition();
    CSprite* struck = nullptr;
    // Without a contact the advanced local position is dropped and the sprite keeps the position
    // it already had.
    if (!SweepSprite(obstacles, callback, position, motion, response, &struck, sprite))
        return false;
    // Velocity and position are both in place before the callback runs, so it sees the sprite as
    // the collision left it. The struck sprite is that of the last contact, because a search that
    // accepts nothing leaves the pointer alone.
    sprite->TakeCollisionVelocity(response);
    sprite->SetPosition(position.x, position.y);
    if (callback)
        callback(sprite, struck, SPRITE_COLLISION_CONTACT, response);
    return true;
}

bool SweepSprite(CSpriteList* obstacles, SpriteCollisionCallback callback, CFPoint& position,
                 const CCollisionMotion& motion, CCollisionContact& response, CSprite** struck, CSprite* sprite)
{
    // A copy, because the displacement is replaced after each contact and OnCollide receives it by
    // writable reference.
    CCollisionMotion working = motion;
    const CFPoint initialPosition = position;
    CFPoint velocity = motion.m_Velocity;
    int32_t count = 0;
    bool found = false;
    for (;;) {
        CCollisionContact contact;
        contact.Init();
        if (!FindFirstContact(obstacles, callback, position, &working, &contact, struck, sprite)) {
            position.x = position.x + working.m_Displacement.x;
            position.y = position.y + working.m_Displacement.y;
            break;
        }
        found = true;
        if (contact.m_Fraction < 0.0f)
            contact.m_Fraction = 0.0f;
        position.x = position.x + contact.m_Movement.x;
        position.y = position.y + contact.m_Movement.y;
        // With a displacement of (10, 0) and a contact at fraction 0.4, the movement is (4, 0) and
        // (6, 0) remains to be bounced.
        CFPoint remaining = { working.m_Displacement.x - contact.m_Movement.x,
                              working.m_Displacement.y - contact.m_Movement.y };
        Vector2DBounce(working.m_Bounce, working.m_MinimumBounceSpeed, working.m_Friction, working.m_StopSpeed,
                       remaining, contact.m_Normal);
        // The velocity is bounced separately: the remaining displacement steers the rest of this
        // step, the velocity goes back in the response.
        Vector2DBounce(working.m_Bounce, working.m_MinimumBounceSpeed, working.m_Friction, working.m_StopSpeed,
                       velocity, contact.m_Normal);
        working.SetDisplacement(remaining);
        response.m_Fraction = contact.m_Fraction;
        response.m_Movement = contact.m_Movement;
        response.m_Normal = contact.m_Normal;
        response.m_Point = contact.m_Point;
        // Written as a negated comparison so that a length that is not a number ends the loop too.
        if (!(Vector2DLength(remaining) > 0.0f))
            break;
        if (++count >= kMaxContacts)
            break;
    }
    response.m_Velocity = velocity;
    // The count reaches the limit only if the fifth contact leaves displacement over. A fifth
    // contact that uses it up breaks out at a count of 4, and the mover keeps the place it
    // reached.
    if (count == kMaxContacts) {
        // Still pressed into something after every search: stay where the step began.
        response.m_Fraction = 0.0f;
        response.m_Movement = CFPoint();
        response.m_Point = initialPosition;
        position = initialPosition;
    }
    return found;
}

bool FindFirstContact(CSpriteList* obstacles, SpriteCollisionCallback callback, const CFPoint& position,
                      CCollisionMotion* motion, CCollisionContact* contact, CSprite** struck, CSprite* sprite)
{
    CMonitorScope timing(g_CheckCollideMonitor);
    CPolygon2D* polygon = sprite->GetCollisionPolygon();
    if (!polygon)
        return false;
    CCollisionMotion standing;
    if (!motion) {
        standing.Init();
        standing.UpdateDirection();
        motion = &standing;
    }
    CCollisionContact best;
    if (contact)
        best = *contact;
    else
        best.Init();
    bool accepted = false;
    const bool sweepOutOfThePass = IsOutOfThePass(position);
    for (CSprite* other = obstacles->GetHead(); other; other = other->GetNext()) {
        if ((other->GetFlags() & (SPRITE_VISIBLE | SPRITE_COLLIDABLE | SPRITE_DEAD)) != (SPRITE_VISIBLE | SPRITE_COLLIDABLE)
            || other == sprite)
            continue;
        CPolygon2D* otherPolygon = other->GetCollisionPolygon();
        if (!otherPolygon)
            continue;
        const CFPoint otherAt = other->GetCollisionPosition();
        // Sprites may share one polygon object; the same polygon at the same place is not tested
        // against itself.
        if ((otherPolygon == polygon && otherAt == position) || sweepOutOfThePass || IsOutOfThePass(otherAt))
            continue;
        // How far the obstacle travelled in its own step, from its collision position to its
        // present one.
        const CFPoint moved = { other->m_Position.x - otherAt.x, other->m_Position.y - otherAt.y };
        // The limit equals a distance of 400 pixels: a move of (300, 270) gives 162900 and the
        // obstacle is skipped.
        if (moved.x * moved.x + moved.y * moved.y >= kJumpDistanceSquared)
            continue;
        // The obstacle's movement is subtracted from the mover's, so the obstacle can be treated
        // as still: (10, 0) against (-5, 0) becomes (15, 0). Two sprites moving alike have no
        // relative motion and are skipped.
        CCollisionMotion relative = *motion;
        relative.SetDisplacement({ motion->m_Displacement.x - moved.x, motion->m_Displacement.y - moved.y });
        if (relative.m_Displacement.x == 0.0f && relative.m_Displacement.y == 0.0f)
            continue;
        // Tested on a copy, so a hit that OnCollide lets pass leaves the best contact as it was.
        CCollisionContact candidate = best;
        if (!CPolygon2D::Collide(*polygon, position, *otherPolygon, otherAt, relative, candidate))
            continue;
        if (candidate.m_Fraction < 0.0f)
            candidate.m_Fraction = 0.0f;
        else if (candidate.m_Fraction > 1.0f)
            candidate.m_Fraction = 1.0f;
        // The fraction is a share of the step's time, so it applies equally to the mover's own
        // displacement, not the relative one.
        candidate.m_Movement = { motion->m_Displacement.x * candidate.m_Fraction,
                                 motion->m_Displacement.y * candidate.m_Fraction };
        candidate.m_Point = { sprite->m_Position.x + candidate.m_Movement.x,
                              sprite->m_Position.y + candidate.m_Movement.y };
        if (sprite->OnCollide(other, *motion) == 0) {
            best = candidate;
            accepted = true;
            if (struck)
                *struck = other;
            // A caller that wants neither the sprite nor the contact only needs a yes, so the
            // first accepted hit ends the walk.
            if (!struck && !contact)
                break;
        } else if (contact && callback) {
            callback(sprite, other, SPRITE_COLLISION_PASS_THROUGH, *contact);
        }
    }
    // Written only after the walk and only for an accepted hit, so on false the caller's contact
    // is unchanged by this function.
    if (accepted && contact) {
        *contact = best;
        if (struck && *struck && motion == &standing)
            contact->Reverse();
    }
    return accepted;
}
