// CSprite, the moving picture of the living scene: an animation sequence shown at a position that
// moves by velocity, acceleration and damping, animated and steered by a chain of behaviours,
// drawn with its shadow, and tested for collisions by box, by pixels and by polygon.
#pragma once

#include "MemoryPool.h"
#include "Point.h"
#include "Rect.h"

#include <stdint.h>

class CBlitType;
class CClassInfo;
class CCollisionContact;
class CCollisionMotion;
class CFrame;
class CFrameInterface;
class CPolygon2D;
class CSequence;
class CSpriteAI;
class CSpriteList;
struct CFRect;

enum ESpriteFlags : uint32_t
{
    SPRITE_VISIBLE          = 1,    // drawn; required by every collision test
    SPRITE_COLLIDABLE       = 2,    // required by the box, pixel and part tests
    SPRITE_DEAD             = 4,    // the list's update deletes it; it collides with nothing
    SPRITE_FROZEN           = 8,    // behaviours run, the motion step does not
    SPRITE_SHADOW_HIDDEN    = 32,   // no shadow is drawn
    SPRITE_DEFAULT_FLAGS    = SPRITE_VISIBLE | SPRITE_COLLIDABLE,
    // The box and pixel tests want visible, collidable and not dead at once: these bits equal 3.
    SPRITE_TEST_MASK        = SPRITE_VISIBLE | SPRITE_COLLIDABLE | SPRITE_DEAD
};

// The switch that chooses how sprites place their frames: 1 draws at the float position through
// the frame's transformed blit, 0 at the whole-pixel position through the sprite's blit type.
// Process-wide; 0 until the game sets it.
int32_t     GetSubPixelSpriteSwitch();
void        SetSubPixelSpriteSwitch(int32_t on);
// What the game sets while it initialises: on when the processor class is above 5.
void        InitSubPixelSpriteSwitch();

// Objects come from the pools: new (__FILE__, __LINE__) CSprite. A sprite in a list is removed
// from it before it is destroyed (the list's removing and deleting operations do this).
// Main thread only: the pixel tests share two class-wide scratch frames.
class CSprite : public CPooledClassBase
{
public:
                        CSprite();
    // Destroys the behaviour chain. Does not unlink the sprite from its list.
    virtual             ~CSprite();

    // ---- the operations, in their order -----------------------------------------------------
    virtual void        Draw(CFrameInterface* destination);
    virtual void        DrawShadow(CFrameInterface* destination);
    virtual void        AuxUpdate(uintptr_t argument);                  // the first behaviour's
    // The frame at the index of a visible sprite with a sequence; else null.
    virtual CFrameInterface* GetCurrentFrame();
    // Lifetime, behaviours, then (unless frozen) one motion step; called once per fixed step.
    virtual void        Update();
    // Displacement from the collision position to the position, and the response values.
    virtual void        GetCollisionState(CCollisionMotion& motion);
    virtual void        TakeCollisionVelocity(const CCollisionContact& contact);
    // 0 responds to the contact; anything else passes through it.
    virtual int         OnCollide(CSprite* other, CCollisionMotion& motion);
    // The frame's bounds about its hot spot (not moved to the position); all 0 without a frame.
    virtual void        GetBounds(CRect& bounds);
    virtual CFPoint     GetCollisionPosition();                         // a plain sprite: its position
    virtual void        SetCollisionPosition(const CFPoint& position);  // a plain sprite: ignored
    // This sprite's 8-pixel square against the other's 16 x 9 box; touching counts.
    virtual bool        BoxesOverlap(CSprite* other);
    virtual bool        CollidesWith(CSprite* other);                   // exact, by pixels
    virtual CPolygon2D* GetCollisionPolygon();                          // the behaviour chain's; null without
    // The sequence's frame at the index, visible or not; null without one.
    virtual CFrameInterface* GetFrame();
    // A sprite is built of collision parts; a plain sprite has one: its frame, at (0, 0), with
    // the sprite's own flags.
    virtual uint32_t    GetCollisionPartCount();
    virtual CFrameInterface* GetCollisionPartFrame(uint32_t index);
    virtual CPoint      GetCollisionPartOffset(uint32_t index);
    virtual bool        CollisionPartHasFlags(uint32_t index, uint32_t mask);
    virtual void        SetVisible(bool visible);
    virtual void        SetShadowHidden(bool hidden);
    virtual int         ReservedQuery1()                                { return 0; }
    virtual int         ReservedQuery2()                                { return 0; }
    virtual int         ReservedQuery3()                                { return 0; }
    virtual int         ReservedQuery4()                                { return 0; }

    // ---- set-up and motion ------------------------------------------------------------------
    void                SetSequence(CSequence* sequence);               // not null
    // Velocity, acceleration, the spare motion values, animation, index and both positions 0.
    void                InitPhysics();
    void                SetLifetime(uint32_t updates)                   { m_Lifetime = updates; }
    void                SetLifetimeAndAdd(CSpriteList* list, uint32_t updates);
    // The float position, with the pixel position rounded from it.
    void                SetPosition(float x, float y);
    void                GetNextPosition(CFPoint& position) const;       // after the next motion step
    uint32_t            GetFrameCount() const;                          // requires a sequence
    void                SetAccelerationFromAngle(float angle, float magnitude);
    // A random opaque point of the frame (at most 30 tries) plus the position; the position
    // itself when the frame is missing or no CFrame.
    void                GetRandomPointOnFrame(CFPoint& point);
    // Halves go away from zero: 2.5 gives 3, -2.5 gives -3. Saturates at the 32-bit range.
    static int32_t      SRoundToPixel(float value);

    // ---- the behaviour chain ----------------------------------------------------------------
    // Appends the behaviour (with whatever follows it) and runs its Init. The sprite owns it.
    void                AddAI(CSpriteAI* behaviour);
    // Unlinks the first behaviour of the class or a derived one and hands it to the caller, its
    // next link cleared so that destroying it leaves the chain alone. Null when none matches.
    CSpriteAI*          RemoveAI(CClassInfo* classInfo);
    CSpriteAI*          FindAI(CClassInfo* classInfo) const;
    CSpriteAI*          GetAI() const                                   { return m_pAI; }

    // ---- exact tests ------------------------------------------------------------------------
    bool                IntersectsRect(const CRect& rect);              // frame bounds at the pixel position
    bool                HitTest(int32_t x, int32_t y);                  // an opaque pixel at (x, y)
    // This sprite's frames at their places against a frame whose hot spot is at (x, y).
    bool                CollidesWithFrame(CFrameInterface* frame, int32_t x, int32_t y);
    // Whether a non-empty pixel of frame A's rectangle meets one of frame B's, the rectangles of
    // equal size in their frames' coordinates. Both are copied into the shared scratch frames
    // and the rectangles are rewritten as the places of the copies there.
    static bool         FramesOverlap(CFrameInterface* frameA, CRect& rectA, CFrameInterface* frameB, CRect& rectB);
    // The square of half size around the point against the rectangle; touching counts.
    static bool         SquareOverlapsRect(const CFPoint& point, float halfSize, const CFRect& rect);
    static void         SetShadowOffset(const CPoint& offset);          // moves every shadow
    static const CPoint& GetShadowOffset();
    static float        GetBoxHalfSize();

    // ---- plain state ------------------------------------------------------------------------
    uint32_t            GetFlags() const                                { return m_Flags; }
    void                SetFlags(uint32_t flags)                        { m_Flags = flags; }
    void                AddFlags(uint32_t flags)                        { m_Flags |= flags; }
    void                ClearFlags(uint32_t flags)                      { m_Flags &= ~flags; }
    bool                IsDead() const                                  { return (m_Flags & SPRITE_DEAD) != 0; }
    CSequence*          GetSequence() const                             { return m_pSequence; }
    CBlitType*          GetBlitType() const                             { return m_pBlitType; }
    void                SetBlitType(CBlitType* blitType)                { m_pBlitType = blitType; }
    CSprite*            GetNext() const                                 { return m_pNext; }
    CSprite*            GetPrevious() const                             { return m_pPrevious; }

    CSpriteAI*          m_pAI;              // first behaviour; owned with the whole chain; null: none
    CBlitType*          m_pBlitType;        // blend mode of ordinary drawing; not owned
    float               m_MotionSpare[3];   // cleared by InitPhysics; nothing reads them
    CFPoint             m_Velocity;         // pixels per update
    CFPoint             m_Acceleration;     // added to the velocity every update
    CSprite*            m_pNext;            // links of the one list that holds the sprite; null outside
    CSprite*            m_pPrevious;
    float               m_AnimationPosition;    // fractional frame position of the playing behaviours
    uint32_t            m_FrameIndex;       // the shown frame
    CFPoint             m_Position;         // where the frame's hot spot goes
    CPoint              m_PixelPosition;    // the position rounded to whole pixels
    CSequence*          m_pSequence;        // the animation; not owned
    float               m_Damping;          // velocity factor per update
    float               m_AnglePerFrame;    // 2π / frame count, set with the sequence
    uint32_t            m_Flags;            // ESpriteFlags
    uint32_t            m_Lifetime;         // updates to live; 0: unlimited
    uint32_t            m_Age;              // updates counted while a lifetime is set

private:
    CFrame*             GetSequenceFrame() const;   // the index's frame, or null
    bool                CanBeTested() const         { return (m_Flags & SPRITE_TEST_MASK) == SPRITE_DEFAULT_FLAGS; }
    bool                IsCollidablePart(uint32_t index, CFrameInterface*& frame);
};
