// The particle generator classes and their list.
#include "ParticleGenerator.h"

#include "ArrayProperty.h"
#include "Formula.h"
#include "ListChoiceProperty.h"
#include "PropertyTypes.h"
#include "SequenceList.h"

namespace {

// Declares how particle generators and their weighted kinds are stored, and provides the list that
// holds them. A generator owns its kinds by value, and their weights count only relative to the
// sum from GetTotalWeight. The full-turn constant serves as both default and upper limit of the
// cone angle.
const float kFullTurn = 6.2831855f;

} // namespace

// ---- class records ------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CParticleType, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Particle Type", nullptr, m_ParticleType, PROPERTY_SHOWN, GetSequenceList(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CUintProperty, "Weight", nullptr, m_Weight, PROPERTY_SHOWN, 10u, nullptr, 0u, 0u);
    // Hidden and never written; it only counts among the class's properties.
    CLASS_PROPERTY(CUintProperty, "", nullptr, m_Unused, PROPERTY_HIDDEN, 0u, nullptr, 0u, 0u);
}

IMPLEMENT_CLASS_INFO(CParticleGeneratorInfo, 1.0f)
{
    CLASS_PROPERTY(CUintProperty, "Particles", nullptr, m_Particles, PROPERTY_SHOWN, 4u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CFloatProperty, "Velocity", "Pixels/Sec", m_Velocity, PROPERTY_SHOWN, 30.0f, nullptr, 0.0f,
                   99999.0f, 0.0f);
    // Held in radians but shown in degrees through the formula, so the default of 6.2831855
    // appears as 360.
    CLASS_PROPERTY(CFloatProperty, "Cone Angle", nullptr, m_ConeAngle, PROPERTY_SHOWN, kFullTurn, nullptr, 0.0f,
                   kFullTurn, 0.0f)
        ->SetFormula(&g_RadiansToDegreesFormula, "Deg");
    CLASS_OBJECT_ARRAY_PROPERTY("Particle Types", m_ParticleTypes, PROPERTY_SHOWN, nullptr);
}

// ---- objects ------------------------------------------------------------------------------------

CParticleType::CParticleType()
    : m_ParticleType(0), m_Weight(10), m_Unused(0)
{
}

uint32_t CParticleTypesList::GetTotalWeight() const
{
    // Weights of 10, 10 and 5 give 25, making the last kind's share 5 in 25. The sum is also 0
    // when every weight is 0, so test it before dividing by it.
    uint32_t total = 0;
    for (uint32_t i = 0; i < m_Count; ++i)
        total += m_Data[i].m_Weight;
    return total;
}

// These values repeat the property defaults above; change them together.
CParticleGeneratorInfo::CParticleGeneratorInfo()
    : m_Particles(4), m_Velocity(30.0f), m_ConeAngle(kFullTurn)
{
}

// ---- the list -----------------------------------------------------------------------------------

CParticleGeneratorInfoArray::CParticleGeneratorInfoArray()
    : CObjectArrayTemplate<CParticleGeneratorInfo, CParticleGeneratorInfo>("Particle Generators", "Resources")
{
}

CParticleGeneratorInfoArray* GetParticleGeneratorInfoArray()
{
    static CParticleGeneratorInfoArray s_List;
    return &s_List;
}
