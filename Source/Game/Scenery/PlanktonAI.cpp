#include "PlanktonAI.h"

#include "LayeredSprite.h"
#include "ListChoiceProperty.h"
#include "PropertyTypes.h"
#include "RandomGenerator.h"
#include "SequenceList.h"

namespace {

constexpr float kUpdatesPerSecond = 60.0f;

} // namespace

IMPLEMENT_CLASS_INFO(CPlanktonAI, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Sequence", nullptr, m_Sequence, PROPERTY_SHOWN, GetSequenceList(), nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CFloatProperty, "Min Speed", "Pixels Per Second", m_MinSpeed, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f,
                   0.0f, 0.0f);
    CLASS_PROPERTY(CFloatProperty, "Max Speed", "Pixels Per Second", m_MaxSpeed, PROPERTY_SHOWN, 5.0f, nullptr, 0.0f,
                   0.0f, 0.0f);
}

CPlanktonAI::CPlanktonAI()
    : CSpriteAIBackground(1, 1)
{
    ResetToDefaults();
}

void CPlanktonAI::Init(CSprite* sprite)
{
    sprite->m_Damping = 1.0f;
    // Pixels per update: the sprite adds its velocity once every 1/60 s.
    const float low = m_MinSpeed / kUpdatesPerSecond;
    const float high = m_MaxSpeed / kUpdatesPerSecond;
    sprite->m_Velocity.x = g_RandomGeneratorB.NextFloat(low, high);
    sprite->m_Velocity.y = g_RandomGeneratorB.NextFloat(low, high);
    const int32_t x = g_RandomGeneratorB.NextInRange(0, kRightEdge);
    const int32_t y = g_RandomGeneratorB.NextInRange(0, kBottomEdge);
    sprite->SetPosition(float(x), float(y));
    if (CLayeredSprite* layered = dynamic_cast<CLayeredSprite*>(sprite)) {
        layered->AddLayer(GetSequenceList()->GetItem(uint32_t(m_Sequence)));
        layered->GetLayer(0)->RandomizePosition();
    }
}

void CPlanktonAI::Update(CSprite* sprite, uintptr_t)
{
    CLayeredSprite* layered = dynamic_cast<CLayeredSprite*>(sprite);
    if (layered && layered->GetLayerCount() > 0)
        layered->GetLayer(0)->AdvanceLooping();
    // Both bounds are judged by where the plankton was: one that crossed both comes back at the
    // top, at a random x (the new y of the first wrap never lies past the bottom).
    const bool pastRight = sprite->m_Position.x > float(kRightEdge);
    const bool pastBottom = sprite->m_Position.y > float(kBottomEdge);
    if (pastRight) {
        const float y = float(g_RandomGeneratorB.NextInRange(0, kBottomEdge));
        sprite->SetPosition(0.0f, y);
    }
    if (pastBottom) {
        const float x = float(g_RandomGeneratorB.NextInRange(0, kRightEdge));
        sprite->SetPosition(x, 0.0f);
    }
}
