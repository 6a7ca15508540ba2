// The carrier of a school of fish: a scene behaviour that embeds one flocking simulation, steps it
// every update and draws it through its sprite. Released at a point, the school gathers there,
// swims for ten seconds, drifts off to the right in the last seven and disappears.
#pragma once

#include "FlockingSimulation.h"
#include "SpriteAIBackground.h"

#include <stdint.h>

class CSprite;

class CFlockingSimulationAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CFlockingSimulationAI, CSpriteAIBackground)
public:
                        CFlockingSimulationAI();
                        ~CFlockingSimulationAI() override   { DestructOwnProperties(); }

    // The carrier keeps its (zero) velocity: its own position plays no part in the school.
    void                Init(CSprite* sprite) override;
    // Steps the school by one fixed update and runs the timer of a released school.
    void                Update(CSprite* sprite, uintptr_t argument) override;
    void                Draw(CSprite* sprite, CFrameInterface* destination) override;
    // The hook after the shadow's: the argument is the target frame. Nothing calls it.
    void                AuxUpdate(CSprite* sprite, uintptr_t argument) override;
    // Releases the school at the point for a run of ten seconds; the mode is not used.
    void                PlaceAt(CSprite* sprite, const CPoint& spawnPoint, int32_t mode) override;

    // Steps the school by 1/90 s and draws it into the target.
    void                StepAndDraw(CSprite* sprite, CFrameInterface* destination);

    // Whether the sprite carries a school: the depth lists always put schools in their first list.
    static bool         SIsSchool(const CSprite* sprite);

    CFlockingSimulation& GetSimulation()                    { return m_Simulation; }
    float               GetRunTimer() const                 { return m_RunTimer; }

    static constexpr float kUpdateSeconds = 1.0f / 60.0f;
    static constexpr float kRunSeconds = 10.0f;
    static constexpr float kDriftSeconds = 7.0f;        // the last part of the run drifts right
    static constexpr float kDriftDistance = 600.0f;     // the centre's x runs from 400 to 1000
    static constexpr int32_t kHomeX = 400;
    static constexpr int32_t kHomeY = 300;

    CFlockingSimulation m_Simulation;           // "Flacking Simulation Generator": the school
    float               m_RunTimer;             // seconds left of a released run; 0: none
};
