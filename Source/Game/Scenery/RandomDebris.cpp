/*
 * Gives a sprite a random straight drift and brings it back whenever it leaves the scene. Init
 * sets the first velocity, place and animation layer; Update advances the animation and tests the
 * edges, but leaves the movement itself to the velocity stored in the sprite. Both draw from
 * g_RandomGeneratorB, so changing the number or order of draws changes every later result from it.
 */
#include "RandomDebris.h"

#include "Formula.h"
#include "LayeredSprite.h"
#include "ListChoiceProperty.h"
#include "MathUtil.h"
#include "PropertyTypes.h"
#include "RandomGenerator.h"
#include "SequenceList.h"

namespace {

constexpr float kFullTurn = 6.2831855f;
constexpr float kUpdatesPerSecond = 60.0f;

} // namespace

IMPLEMENT_CLASS_INFO(CRandomDebrisAI, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Sequence", nullptr, m_Sequence, PROPERTY_SHOWN, GetSequenceList(), nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CFloatProperty, "Min Speed", "Pixels Per Second", m_MinSpeed, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f,
                   0.0f, 0.0f);
    CLASS_PROPERTY(CFloatProperty, "Max Speed", "Pixels Per Second", m_MaxSpeed, PROPERTY_SHOWN, 5.0f, nullptr, 0.0f,
                   0.0f, 0.0f);
    // The angle is kept in radians, as NewVelocity needs it; the formula offers it in degrees.
    CLASS_PROPERTY(CFloatProperty, "Min Angle", "Rad", m_MinAngle, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 0.0f, 0.0f)
        ->SetFormula(&g_RadiansToDegreesFormula, "Deg");
    CLASS_PROPERTY(CFloatProperty, "Max Angle", "Rad", m_MaxAngle, PROPERTY_SHOWN, kFullTurn, nullptr, 0.0f, 0.0f,
                   0.0f)
        ->SetFormula(&g_RadiansToDegreesFormula, "Deg");
}

CRandomDebrisAI::CRandomDebrisAI()
    : CSpriteAIBackground(1, 1)
{
    ResetToDefaults();
}

void CRandomDebrisAI::NewVelocity(CSprite* sprite)
{
    // The limits are per second but the velocity is per update, hence the division: the default
    // maximum of 5 gives at most about 0.083 pixels per update.
    const float speed = g_RandomGeneratorB.NextFloat(m_MinSpeed / kUpdatesPerSecond, m_MaxSpeed / kUpdatesPerSecond);
    const float angle = g_RandomGeneratorB.NextFloat(m_MinAngle, m_MaxAngle);
    CFPoint velocity;
    velocity.x = speed;
    // Turning the vector (speed, 0) changes its direction and keeps its length.
    Vector2DRotate(angle, velocity);
    sprite->m_Velocity = velocity;
}

void CRandomDebrisAI::Init(CSprite* sprite)
{
    sprite->m_Damping = 1.0f;
    NewVelocity(sprite);
    const int32_t x = g_RandomGeneratorB.NextInRange(0, kPlaceWidth);
    const int32_t y = g_RandomGeneratorB.NextInRange(0, kPlaceHeight);
    sprite->SetPosition(float(x), float(y));
    if (CLayeredSprite* layered = dynamic_cast<CLayeredSprite*>(sprite)) {
        layered->AddLayer(GetSequenceList()->GetItem(uint32_t(m_Sequence)));
        // The layer just added is the last one, whatever layers the sprite had before.
        layered->GetLayer(layered->GetLayerCount() - 1)->RandomizePosition();
    }
}

void CRandomDebrisAI::Update(CSprite* sprite, uintptr_t)
{
    CLayeredSprite* layered = dynamic_cast<CLayeredSprite*>(sprite);
    if (layered && layered->GetLayerCount() > 0)
        layered->GetLayer(0)->AdvanceLooping();

    // The strict comparisons stop a piece from wrapping straight back: x = 901 becomes -100, which
    // is not below -100, and the new y of 0 to 480 passes both vertical tests.
    if (sprite->m_Position.x > kRightEdge) {
        NewVelocity(sprite);
        const float y = float(g_RandomGeneratorB.NextInRange(0, kPlaceHeight));
        sprite->SetPosition(kLeftEdge, y);
    }
    if (sprite->m_Position.x < kLeftEdge) {
        NewVelocity(sprite);
        const float y = float(g_RandomGeneratorB.NextInRange(0, kPlaceHeight));
        sprite->SetPosition(kRightEdge, y);
    }
    if (sprite->m_Position.y > kBottomEdge) {
        NewVelocity(sprite);
        const float x = float(g_RandomGeneratorB.NextInRange(0, kPlaceWidth));
        sprite->SetPosition(x, kTopEdge);
    }
    if (sprite->m_Position.y < kTopEdge) {
        NewVelocity(sprite);
        const float x = float(g_RandomGeneratorB.NextInRange(0, kPlaceWidth));
        sprite->SetPosition(x, kBottomEdge);
    }
}
