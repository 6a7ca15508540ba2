// The sprite of every scene creature: drawn from an ordered list of animation layers instead of
// the single sequence of a plain sprite, with the animation steps the scene behaviours use (play
// once, play in a loop, a random start) and the position before the latest update.
#pragma once

#include "ArrayPOD.h"
#include "Point.h"
#include "Sprite.h"

#include <stdint.h>

class CFrame;
class CSequence;

enum ESpriteLayerFlags : uint32_t
{
    SPRITE_LAYER_DRAWN      = 1,    // drawn, and part of the bounds
    SPRITE_LAYER_COLLIDES   = 2,    // takes part in collisions
    SPRITE_LAYER_DEFAULT    = SPRITE_LAYER_DRAWN | SPRITE_LAYER_COLLIDES
};

// One animation layer. The position runs from 0.0 to 1.0 over the whole sequence; the frame shown
// follows it: the integer part of frame count x position below 1.0, else the last frame. Every
// operation that changes the position or the sequence recomputes the frame index.
class CSpriteLayer
{
public:
    explicit            CSpriteLayer(CSequence* sequence);

    // Keeps the position; exactly -1.0 (no position yet) becomes 0.0.
    void                SetSequence(CSequence* sequence);
    void                SetPosition(float position);
    void                RandomizePosition();                // [0, 1) from g_RandomGeneratorB
    // The step per update that plays the sequence at its own speed with 60 updates a second;
    // 0 without a sequence or without frames.
    float               GetRatePerUpdate() const;
    // Moves the position by the step, held to [0, 1]; true when it was held at an end. A step that
    // is not finite leaves the position and answers false.
    bool                Advance(float step);
    bool                AdvanceByRate();                    // plays once: true on the update that ends it
    // Plays in a loop: past 1.0 the position wraps by whole turns (exactly 1.0 shows the last frame
    // for one update).
    void                AdvanceLooping();
    // The sequence's frame at the frame index; null without a sequence or past its end.
    CFrame*             GetFrame() const;

    CSequence*          GetSequence() const                 { return m_pSequence; }
    uint32_t            GetFrameIndex() const               { return m_FrameIndex; }
    float               GetPosition() const                 { return m_Position; }

    CSequence*          m_pSequence;        // not owned; a list entry or a tinted copy; may be null
    uint32_t            m_FrameIndex;       // the frame shown; past the end shows nothing
    float               m_Position;         // fraction of the whole sequence
    uint32_t            m_Flags;            // ESpriteLayerFlags
    int32_t             m_OffsetX;          // from the sprite position, for shadows and collisions
    int32_t             m_OffsetY;

private:
    void                UpdateFrameIndex();
};

class CLayeredSprite : public CSprite
{
public:
                        CLayeredSprite();
    // The layers go from the last to the first, then the plain sprite (and its behaviours).
                        ~CLayeredSprite() override;

    void                AddLayer(CSequence* sequence);      // appended: drawn above the others
    // Callers only ask for layers they added.
    CSpriteLayer*       GetLayer(uint32_t index) const;
    uint32_t            GetLayerCount() const               { return m_Layers.GetCount(); }

    // Visible sprites only: every drawn layer that has a frame, at the float position with the
    // scales (sub-pixel switch on) or at the pixel position with the blit type, then the draw hook.
    void                Draw(CFrameInterface* destination) override;
    // Visible sprites whose shadow is not hidden: each drawn layer's frame moved by its offset.
    void                DrawShadow(CFrameInterface* destination) override;
    // Keeps the position as the previous one, then runs the plain sprite's update.
    void                Update() override;
    // The union of the drawn layers' frame bounds, not moved to the position; empty without any.
    void                GetBounds(CRect& bounds) override;
    CFrameInterface*    GetFrame() override;                // layer 0's; null without layers
    // Every layer is a collision part, drawn or not.
    uint32_t            GetCollisionPartCount() override;
    CFrameInterface*    GetCollisionPartFrame(uint32_t index) override;     // null past the last layer
    CPoint              GetCollisionPartOffset(uint32_t index) override;
    bool                CollisionPartHasFlags(uint32_t index, uint32_t mask) override;
    // The collision code's position before the motion step is the previous position.
    CFPoint             GetCollisionPosition() override     { return m_PreviousPosition; }
    void                SetCollisionPosition(const CFPoint& position) override  { m_PreviousPosition = position; }
    virtual void        StorePreviousPosition()             { m_PreviousPosition = m_Position; }

    const CFPoint&      GetPreviousPosition() const         { return m_PreviousPosition; }
    void                SetPreviousPosition(const CFPoint& position)            { m_PreviousPosition = position; }

    float               m_ScaleX;           // applied to the layers when drawn at the float position
    float               m_ScaleY;

private:
    CArrayPOD<CSpriteLayer*> m_Layers;      // owned; drawn in order, the first at the back
    CFPoint             m_PreviousPosition; // the float position before the latest update
};
