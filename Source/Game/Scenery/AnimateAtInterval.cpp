/*
 * Plays a sprite's sequence once, lets it rest for a random time, then plays it again. Init places
 * the sprite, gives it its layer and draws the first wait; Update then runs on the single
 * countdown m_TimeUntilNextAnimation, whose sign is the whole state: 0 or more waits, below 0
 * plays. Init must run before Update, since it sets both the layer and the countdown.
 */
#include "AnimateAtInterval.h"

#include "LayeredSprite.h"
#include "ListChoiceProperty.h"
#include "PropertyTypes.h"
#include "RandomGenerator.h"
#include "SequenceList.h"
#include "ValueProperties.h"

namespace {

// Each Update call counts as a sixtieth of a second, whatever time has really passed.
constexpr float kSecondsPerUpdate = 1.0f / 60.0f;

} // namespace

IMPLEMENT_CLASS_INFO(CAnimateAtInterval, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Sequence", nullptr, m_Sequence, PROPERTY_SUMMARY, GetSequenceList(), nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CPointProperty, "Position", nullptr, m_Position, PROPERTY_SUMMARY, 0, 0, nullptr);
    CLASS_PROPERTY(CFloatProperty, "Time Between Animations", "Second", m_TimeBetweenAnimations, PROPERTY_SUMMARY,
                   5.0f, nullptr, 0.0f, 100000000.0f, 0.5f);
    CLASS_PROPERTY(CFloatProperty, "Time Variation", "Second", m_TimeVariation, PROPERTY_SUMMARY, 0.0f, nullptr, 0.0f,
                   9999999.0f, 0.5f);
    // The countdown is run-time state: shown, never part of the object's description.
    CLASS_PROPERTY(CFloatProperty, "Time Until Next Animation", nullptr, m_TimeUntilNextAnimation, PROPERTY_SHOWN,
                   0.0f, nullptr, 0.0f, 0.0f, 0.0f);
}

CAnimateAtInterval::CAnimateAtInterval()
    : CSpriteAIBackground(1, 1)
{
    ResetToDefaults();
}

float CAnimateAtInterval::DrawVariation()
{
    return g_RandomGeneratorA.NextFloat(-m_TimeVariation, m_TimeVariation);
}

void CAnimateAtInterval::Init(CSprite* sprite)
{
    sprite->m_Damping = 1.0f;
    sprite->SetPosition(float(m_Position.x), float(m_Position.y));
    if (CLayeredSprite* layered = dynamic_cast<CLayeredSprite*>(sprite)) {
        layered->AddLayer(GetSequenceList()->GetItem(uint32_t(m_Sequence)));
        layered->GetLayer(layered->GetLayerCount() - 1)->SetPosition(0.0f);
    }
    // The first wait is the variation alone, without m_TimeBetweenAnimations, so about half the
    // draws are negative and start playing on the first update.
    m_TimeUntilNextAnimation = DrawVariation();
}

void CAnimateAtInterval::Update(CSprite* sprite, uintptr_t)
{
    if (m_TimeUntilNextAnimation >= 0.0f) {
        m_TimeUntilNextAnimation -= kSecondsPerUpdate;
        return;
    }
    CLayeredSprite* layered = dynamic_cast<CLayeredSprite*>(sprite);
    if (!layered || layered->GetLayerCount() == 0)
        return;
    CSpriteLayer* layer = layered->GetLayer(0);
    if (layer->AdvanceByRate()) {
        layer->SetPosition(0.0f);
        // With 5 seconds between animations and a variation of 2, the next wait lies between 3 and
        // 7 seconds.
        m_TimeUntilNextAnimation = m_TimeBetweenAnimations + DrawVariation();
    }
}
