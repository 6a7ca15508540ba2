// Effect sprites and particle bursts.
#include "EffectSprites.h"

#include "MathUtil.h"
#include "ParticleGenerator.h"
#include "RandomGenerator.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "Sprite.h"
#include "SpriteList.h"
#include "TrackedAllocator.h"

#include <assert.h>
#include <math.h>

namespace {

// Living effect behaviours; the thinning of bursts reads it.
uint32_t g_LiveEffectCount = 0;

// Bursts keep their full size up to this many living effects and make nothing at twice as many.
const uint32_t kThinningStart = 500;
const double kThinningSpan = 500.0;

// Just under a full turn (359 degrees): a cone this wide or wider throws radially.
const float kWidestCone = 6.2657318f;

// The particles of a burst of count particles once thinning has been applied: 0 for none.
uint32_t ThinParticleCount(uint32_t count)
{
    const uint32_t live = g_LiveEffectCount;
    if (live <= kThinningStart)
        return count;
    // In double, halves away from zero; a product of 0 or less makes no particle.
    double product = double(count) * (1.0 - double(live - kThinningStart) / kThinningSpan);
    double rounded = round(product);
    return rounded <= 0.0 ? 0u : uint32_t(rounded);
}

// The velocity of a particle at position, thrown from centre at the generator's speed.
CFPoint ParticleVelocity(float speed, float coneAngle, float baseAngle, const CFPoint& centre,
                         const CFPoint& position)
{
    CFPoint velocity;
    if (speed <= 0.0f)
        return velocity;
    const float s = speed * g_RandomGeneratorB.NextFloat(0.75f, 1.25f);
    if (coneAngle < kWidestCone) {
        velocity.x = s;
        float angle = baseAngle + g_RandomGeneratorB.NextFloat(0.0f, coneAngle) - coneAngle / 2.0f;
        Vector2DRotate(angle, velocity);
    } else {
        Vector2DSubtract(velocity, position, centre);
        Vector2DNormalize(velocity);
        velocity.x *= s;
        velocity.y *= s;
    }
    return velocity;
}

} // namespace

// ---- the behaviour ------------------------------------------------------------------------------

CEffectSpriteAI::CEffectSpriteAI(float frameStep)
    : CSpriteAIPlayAnimationOnce(frameStep)
{
    ++g_LiveEffectCount;
}

CEffectSpriteAI::~CEffectSpriteAI()
{
    --g_LiveEffectCount;
}

uint32_t CEffectSpriteAI::SGetLiveCount()
{
    return g_LiveEffectCount;
}

// ---- effects ------------------------------------------------------------------------------------

CSprite* SpawnEffectSprite(float speed, int32_t sequenceIndex, int32_t x, int32_t y, CSpriteList* list,
                           const CFPoint* velocity, const CFPoint* acceleration)
{
    assert(list && "the caller chooses the list (the playfield its front list)");
    CSequence* sequence = GetSequenceList()->GetItem(uint32_t(sequenceIndex));
    if (!sequence)
        return nullptr;
    CSprite* sprite = new (__FILE__, __LINE__) CSprite;
    sprite->SetPosition(float(x), float(y));
    if (velocity)
        sprite->m_Velocity = *velocity;
    if (acceleration) {
        sprite->m_Acceleration = *acceleration;
        sprite->m_Damping = 0.95f;
    }
    sprite->SetSequence(sequence);
    sprite->SetBlitType(sequence->GetBlitType());
    if (speed != 0.0f)
        sprite->AddAI(new (__FILE__, __LINE__) CEffectSpriteAI(sequence->GetFramesPerSecond() / 60.0f * speed));
    list->AddToFront(sprite);
    return sprite;
}

void SpawnEffect(CSpriteList* frontList, int32_t x, int32_t y, int32_t sequenceIndex, int32_t generatorIndex)
{
    if (sequenceIndex > 0)
        SpawnEffectSprite(1.0f, sequenceIndex, x, y, frontList, nullptr, nullptr);
    if (generatorIndex > 0) {
        CFPoint centre;
        centre.x = float(x);
        centre.y = float(y);
        SpawnParticleBurst(20.0f, 20.0f, 0.0f, centre, generatorIndex, frontList);
    }
}

void SpawnParticleBurst(float spreadX, float spreadY, float baseAngle, const CFPoint& centre,
                        int32_t generatorIndex, CSpriteList* list)
{
    CParticleGeneratorInfoArray* generators = GetParticleGeneratorInfoArray();
    // The list hands out its first item for an index past the end; a burst wants none then.
    if (generatorIndex <= 0 || uint32_t(generatorIndex) >= generators->GetCount())
        return;
    const CParticleGeneratorInfo* generator = generators->GetItem(uint32_t(generatorIndex));
    if (!generator)
        return;
    const uint32_t count = ThinParticleCount(generator->GetParticleCount());
    const CParticleTypesList& types = generator->GetParticleTypes();
    if (count == 0 || types.GetCount() == 0)
        return;
    const float speed = generator->GetVelocity() / 60.0f;
    const uint32_t totalWeight = types.GetTotalWeight();

    // The kinds in proportion to their weights: the cursor moves on while the particle's fraction
    // of the burst lies beyond the kinds passed so far. With no weight at all the cursor runs to
    // the last kind.
    int32_t kind = -1;
    float reached = 0.0f;
    for (uint32_t i = 1; i <= count; ++i) {
        const float fraction = float(i) / float(count);
        while (fraction > reached && uint32_t(kind + 1) < types.GetCount()) {
            ++kind;
            if (totalWeight != 0)
                reached += float(types[uint32_t(kind)].GetWeight()) / float(totalWeight);
        }
        const int32_t sequence = types[uint32_t(kind)].GetSequence();
        if (sequence == 0)
            continue;
        const float rate = g_RandomGeneratorB.NextFloat(0.75f, 1.25f);
        CFPoint position;
        position.x = centre.x + g_RandomGeneratorB.NextFloat(-spreadX, spreadX);
        position.y = centre.y + g_RandomGeneratorB.NextFloat(-spreadY, spreadY);
        CFPoint velocity = ParticleVelocity(speed, generator->GetConeAngle(), baseAngle, centre, position);
        CFPoint acceleration;
        SpawnEffectSprite(rate, sequence, CSprite::SRoundToPixel(position.x), CSprite::SRoundToPixel(position.y),
                          list, &velocity, &acceleration);
    }
}
