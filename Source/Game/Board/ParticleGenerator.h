// Particle generators: named descriptions of a burst of small one-shot animations (how many
// particles, how fast, in which cone, and which animations in which proportions), kept one per
// file in their own list. The board effects name them; the playfield fires them.
#pragma once

#include "ArrayPOD.h"
#include "Object.h"
#include "ObjectArrayTemplate.h"

#include <stdint.h>

// One weighted kind of particle.
class CParticleType : public CObject
{
    DECLARE_CLASS_INFO(CParticleType, CObject)
public:
                        CParticleType();
                        ~CParticleType() override           { DestructOwnProperties(); }

    int32_t             GetSequence() const                 { return m_ParticleType; }
    uint32_t            GetWeight() const                   { return m_Weight; }

    int32_t             m_ParticleType;         // "Particle Type": sequence-list index; 0 makes no particle
    uint32_t            m_Weight;               // "Weight": share among the generator's kinds
    uint32_t            m_Unused;               // the unnamed member; nothing reads it, it belongs to the version
};

// The kinds of one generator, in list order, held by value (the object-array property of the
// generator makes, grows and frees the storage).
class CParticleTypesList : public CArray<CParticleType>
{
public:
    // The sum of the kinds' weights; 0 for no kinds. Wraps in 32 bits as the stored weights do.
    uint32_t            GetTotalWeight() const;
};

class CParticleGeneratorInfo : public CObject
{
    DECLARE_CLASS_INFO(CParticleGeneratorInfo, CObject)
public:
                        CParticleGeneratorInfo();
                        ~CParticleGeneratorInfo() override  { DestructOwnProperties(); }

    uint32_t            GetParticleCount() const            { return m_Particles; }
    float               GetVelocity() const                 { return m_Velocity; }
    float               GetConeAngle() const                { return m_ConeAngle; }
    const CParticleTypesList& GetParticleTypes() const      { return m_ParticleTypes; }

    // The list's file pattern: items are "<name>.PGen.txt".
    static const char*  GetFileExtensions()                 { return "PGen.txt"; }

    uint32_t            m_Particles;            // "Particles": particles per burst
    float               m_Velocity;             // "Velocity": pixels per second, 0 to 99999
    float               m_ConeAngle;            // "Cone Angle": radians, 0 to 2 pi; a full turn is radial
    CParticleTypesList  m_ParticleTypes;        // "Particle Types"
};

// Every generator under "Resources", named by its file name, sorted by name ignoring case.
class CParticleGeneratorInfoArray : public CObjectArrayTemplate<CParticleGeneratorInfo, CParticleGeneratorInfo>
{
public:
                        CParticleGeneratorInfoArray();
};

// The one generator list, made (and registered with its folder) on the first call. The board
// effects' class record makes that call, so the list is registered before the game starts.
CParticleGeneratorInfoArray* GetParticleGeneratorInfoArray();
