// The pass that moves sprites carrying collision polygons through a list of obstacle sprites:
// each mover sweeps its polygon from where it stood to where its update put it, slides and
// bounces off the earliest contacts (up to five in a step), and its behaviours decide per
// contact whether to respond or pass through. CSpriteList::CollideAll runs it for a whole list.
#pragma once

#include "Point.h"

#include <stdint.h>

class CCollisionContact;
class CCollisionMotion;
class CSprite;
class CSpriteList;

enum ESpriteCollisionKind : int32_t
{
    SPRITE_COLLISION_CONTACT = 0,       // a resolved contact; the record holds the response
    SPRITE_COLLISION_PASS_THROUGH = 1   // the obstacle was struck, but the mover's behaviours let it pass
};

// Hears of the mover, the obstacle, the kind and the contact record; its result is ignored. It
// must not add, remove or destroy sprites of the lists in use, nor move the mover.
typedef void (*SpriteCollisionCallback)(CSprite* sprite, CSprite* other, int32_t kind, CCollisionContact& contact);

// A collision position of (-9999, -9999) keeps a sprite out of the pass.
const float SPRITE_NO_COLLISION_POSITION = -9999.0f;

// One mover's pass: sweeps it from its collision position; after a contact the sprite takes the
// response velocity and the position where the sweep ended, and the callback hears kind 0.
// Without a contact nothing changes. True when a contact was found.
bool    CollideSpriteWithPolygons(CSpriteList* obstacles, SpriteCollisionCallback callback, CSprite* sprite,
                                  CCollisionContact& response);
// Moves position along the motion, resolving up to five contacts, each reflecting the rest of
// the motion and the velocity off the contact's normal. A mover still moving after the fifth is
// stuck: it goes back to its initial position with fraction 0. The response velocity is the
// velocity as reflected. True when any contact was found.
bool    SweepSprite(CSpriteList* obstacles, SpriteCollisionCallback callback, CFPoint& position,
                    const CCollisionMotion& motion, CCollisionContact& response, CSprite** struck, CSprite* sprite);
// The earliest contact the sprite's polygon at position, moving by the motion (none: standing),
// makes with the obstacles' polygons and that its OnCollide accepts. The contact record, when
// given, starts the search (only earlier contacts replace it) and receives the result; struck,
// when given, receives the obstacle. Obstacles that moved 400 pixels or more are ignored.
// The sprite's OnCollide may change the motion it is shown.
bool    FindFirstContact(CSpriteList* obstacles, SpriteCollisionCallback callback, const CFPoint& position,
                         CCollisionMotion* motion, CCollisionContact* contact, CSprite** struck, CSprite* sprite);
