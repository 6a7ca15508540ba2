#include "FlockingSimulationAI.h"

#include "EmbeddedObjectProperty.h"
#include "Sprite.h"

namespace {

constexpr float kStepAndDrawSeconds = 1.0f / 90.0f;

} // namespace

IMPLEMENT_CLASS_INFO(CFlockingSimulationAI, 1.0f)
{
    // The name is spelled as the school files spell it.
    CLASS_EMBEDDED_PROPERTY("Flacking Simulation Generator", m_Simulation, PROPERTY_SHOWN);
}

CFlockingSimulationAI::CFlockingSimulationAI()
    : CSpriteAIBackground(1, 1), m_RunTimer(0.0f)
{
    ResetToDefaults();
}

bool CFlockingSimulationAI::SIsSchool(const CSprite* sprite)
{
    return sprite && dynamic_cast<const CFlockingSimulationAI*>(sprite->GetAI()) != nullptr;
}

void CFlockingSimulationAI::Init(CSprite* sprite)
{
    sprite->m_Damping = 1.0f;
}

void CFlockingSimulationAI::PlaceAt(CSprite*, const CPoint& spawnPoint, int32_t)
{
    m_Simulation.ScatterAt(spawnPoint);
    m_RunTimer = kRunSeconds;
}

// A released school swims where it was released for the first three seconds; then its centre
// slides right until the school has left the screen, and at the end the carrier hides and the
// school goes back to the mid layer's band around the scene's middle.
void CFlockingSimulationAI::Update(CSprite* sprite, uintptr_t)
{
    m_Simulation.Step(kUpdateSeconds);
    if (!(m_RunTimer > 0.0f))
        return;
    m_RunTimer -= kUpdateSeconds;
    if (m_RunTimer <= 0.0f) {
        m_RunTimer = 0.0f;
        sprite->SetVisible(false);
        m_Simulation.UseMidLayerLimits();
        m_Simulation.m_Center.x = kHomeX;
        m_Simulation.m_Center.y = kHomeY;
    } else if (m_RunTimer < kDriftSeconds) {
        m_Simulation.m_Center.x = int32_t((1.0f - m_RunTimer / kDriftSeconds) * kDriftDistance + float(kHomeX));
        m_Simulation.m_Center.y = kHomeY;
    }
}

void CFlockingSimulationAI::Draw(CSprite*, CFrameInterface* destination)
{
    m_Simulation.Draw(destination);
}

void CFlockingSimulationAI::AuxUpdate(CSprite* sprite, uintptr_t argument)
{
    StepAndDraw(sprite, reinterpret_cast<CFrameInterface*>(argument));
}

void CFlockingSimulationAI::StepAndDraw(CSprite*, CFrameInterface* destination)
{
    m_Simulation.Step(kStepAndDrawSeconds);
    m_Simulation.Draw(destination);
}
