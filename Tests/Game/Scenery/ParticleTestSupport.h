// Helpers of the particle and effect tests: sequences and generators put straight into their
// lists (and taken out again after every test), and generators read from their text form.
#pragma once

#include "Game/Board/BoardTestSupport.h"
#include "ParticleGenerator.h"
#include "SequenceList.h"
#include "SpriteTestSupport.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace ParticleTestSupport {

inline const bool g_ParticleListsReset = TestIsolation::AddReset([] {
    CSequenceList* sequences = GetSequenceList();
    sequences->GetCount();
    sequences->RemoveAll();
    CParticleGeneratorInfoArray* generators = GetParticleGeneratorInfoArray();
    generators->GetCount();
    generators->RemoveAll();
});

// A sequence of frames 4 x 4 frames at the rate, added to the sequence list; its index.
inline int32_t AddSequence(const char* name, float framesPerSecond = 30.0f, uint32_t frames = 4)
{
    CSequence* sequence = spritetest::MakeSequence(frames);
    sequence->SetFramesPerSecond(framesPerSecond);
    return int32_t(GetSequenceList()->AddEntry(sequence, name));
}

struct CKind
{
    const char*     m_Sequence;         // a sequence-list name; "" for none (item 0)
    uint32_t        m_Weight;
};

// The float's text that reads back as the same float.
inline std::string FloatText(float value)
{
    char text[32];
    snprintf(text, sizeof(text), "%.9g", double(value));
    return text;
}

// The text of a generator with the given values and kinds.
inline std::string GeneratorText(uint32_t particles, float velocity, float coneAngle, const std::vector<CKind>& kinds)
{
    std::string text = "CParticleGeneratorInfo\r\n{\r\nParticles=" + std::to_string(particles) +
                       "\r\nVelocity=" + FloatText(velocity) + "\r\nCone Angle=" + FloatText(coneAngle) +
                       "\r\nParticle Types=Array\r\n{\r\nArray Count=" + std::to_string(kinds.size()) + "\r\n";
    for (const CKind& kind : kinds)
        text += std::string("Array Item=CParticleType\r\n{\r\nParticle Type=") + kind.m_Sequence +
                "\r\nWeight=" + std::to_string(kind.m_Weight) + "\r\n}\r\n";
    return text + "}\r\n}\r\n";
}

// The generator read from its text; null when it cannot be read.
inline CParticleGeneratorInfo* ReadGenerator(const std::string& text)
{
    CObject* object = BoardTestSupport::ReadObjectText(text);
    CParticleGeneratorInfo* generator = CheckedCastOrNull<CParticleGeneratorInfo>(object);
    if (!generator)
        delete object;
    return generator;
}

// A generator added to the generator list; its index. The list's item 0 is "!None", added first
// when the list is empty, since index 0 never bursts.
inline int32_t AddGenerator(const char* name, uint32_t particles, float velocity, float coneAngle,
                            const std::vector<CKind>& kinds)
{
    CParticleGeneratorInfoArray* generators = GetParticleGeneratorInfoArray();
    if (generators->GetCount() == 0)
        generators->AddEntry(ReadGenerator(GeneratorText(1, 30.0f, 0.0f, {})), "!None");
    CParticleGeneratorInfo* generator = ReadGenerator(GeneratorText(particles, velocity, coneAngle, kinds));
    EXPECT_NE(nullptr, generator) << name;
    return int32_t(generators->AddEntry(generator, name));
}

} // namespace ParticleTestSupport
