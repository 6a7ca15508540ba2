// The board's effects and their particles: short animations drawn frame by frame around the
// picture's centre (the sequences centre their hot spots, so an effect sits on the cell or the
// point it is spawned at). Each frame is the effect at "Phase", 0 for the first frame and 1 for
// the last, where every effect has faded out.
#pragma once

#include "PictureRecipe.h"

class CEffectPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CEffectPainter, CPicturePainter)
public:
                        CEffectPainter();
                        ~CEffectPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;
    bool                SetAnimationPhase(float phase) override;

    enum EEffect {
        EFFECT_RING_BURST,      // a ring of light widening from a flash, with rays: a match
        EFFECT_SHARDS,          // a cloud of sand with shards flung out: a crate broken
        EFFECT_SPARKS,          // a thin ring and streaks of sparks: an iron-banded crate broken
        EFFECT_CONVERGE,        // a ring closing in with glints: a crate restored
        EFFECT_LINKS,           // two chain links parting around a glint: a lock taken off
        EFFECT_INK,             // puffs of ink swelling and thinning: a tile removed
        EFFECT_PULSE,           // a ring swelling and fading twice: a crate still to break
        EFFECT_ARROWS,          // a double arrow rocking along its axis: a swap to try
        PARTICLE_BUBBLE,        // a bubble that grows a little and pops
        PARTICLE_CHIP,          // a spinning chip of wood
        PARTICLE_SPARK,         // a four-pointed spark that shrinks away
        PARTICLE_GLINT          // a four-pointed glint that swells and fades
    };

    int32_t             m_Effect;
    float               m_Phase;            // 0 to 1 through the animation
    uint32_t            m_Vertical;         // arrows: along the columns rather than the rows
    CPixelColor         m_Main;
    CPixelColor         m_Second;
};
