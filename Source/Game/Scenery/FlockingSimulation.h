// A school of fish as a small boids simulation: points with a heading and a speed that hold
// together, keep apart and align, stay near a centre and inside the depth band of the scene, and
// are drawn as the frame of a sequence that matches their heading.
#pragma once

#include "ArrayPOD.h"
#include "Object.h"
#include "Point.h"

#include <stdint.h>

class CFrameInterface;

// One fish of the school. Positions are scene pixels (y down); headings are radians from +x
// towards +y, kept in [0, 2π).
struct CBoid
{
    float               m_X;
    float               m_Y;
    float               m_Heading;
    float               m_Speed;            // pixels per second; fixed from the rebuild on
    float               m_DesiredHeading;   // scratch of one update; equals the heading between updates
};

class CFlockingSimulation : public CObject
{
    DECLARE_CLASS_INFO(CFlockingSimulation, CObject)
public:
    // 20 boids around (400, 300) with the front layer's band.
                        CFlockingSimulation();
                        ~CFlockingSimulation() override     { DestructOwnProperties(); }

    // ---- operations, in their order -------------------------------------------------------------
    // Every boid to within half a pixel of the point; headings and speeds stay.
    virtual void        ScatterAt(const CPoint& point);
    // Moves every boid by one update of dt seconds, in array order on the array itself, so a
    // boid sees the boids before it already moved. Reads the current playfield's background
    // definition and the screen height; main thread only (the neighbour list is shared).
    virtual void        Step(float dt);
    // Each boid as its heading's frame of the sequence, or as a white arrow with sequence 0.
    virtual void        Draw(CFrameInterface* target);
    virtual void        SetSequence(int32_t index)          { m_Sequence = index; }

    // Stores the settings and rebuilds the flock over the disc of maxDistance around the centre.
    void                Init(float maxDistance, float velocity, float perceptionDistance, float tooCloseRatio,
                             float turningRate, uint32_t boidCount, const CPoint& center);
    // The setters of "Num Boids" and "Velocity": store the value and rebuild, whatever it was.
    void                SetNumBoids(uint32_t count);
    void                SetVelocity(float velocity);
    // From now on the band is the mid layer's; nothing turns the front layer's back on.
    void                UseMidLayerLimits()                 { m_FrontLayer = 0; }

    uint32_t            GetBoidCount() const                { return m_Boids.GetCount(); }
    CBoid&              GetBoid(uint32_t index)             { return m_Boids[index]; }
    const CBoid&        GetBoid(uint32_t index) const       { return m_Boids[index]; }
    bool                UsesFrontLayerLimits() const        { return m_FrontLayer != 0; }

    // The screen height is read at the first boid update of the process and kept; tests forget it.
    static void         SForgetScreenHeight();
    // Schools of at least this many boids find their neighbours through a grid of cells rather
    // than by scanning the school; both find the same. Tests compare the two.
    static void         SSetGridMinimumBoids(uint32_t count);
    static constexpr uint32_t kGridMinimumBoids = 48;

    // A "Num Boids" value from a file sizes an allocation: more than this is taken as this.
    static constexpr uint32_t kMaxBoids = 10000;
    static constexpr float kNeighbourRadiusSquared = 2500.0f;      // 50 pixels
    static constexpr float kFieldOfView = 1.8325957f;               // 105 degrees each side
    static constexpr float kMinSpeedFactor = 0.85f;
    static constexpr float kMaxSpeedFactor = 1.25f;
    static constexpr float kScatterRadius = 0.5f;

    CArrayPOD<CBoid>    m_Boids;                // the flock; rebuilt by Init
    int32_t             m_Sequence;             // "Sequence": sequence-list index; 0 draws arrows
    uint32_t            m_NumBoids;             // "Num Boids"
    int32_t             m_FrontLayer;           // 1: the front layer's band; 0: the mid layer's
    CPoint              m_Center;               // "Center Position"
    float               m_MaxDistFromCenter;    // "Max Dist From Center": pixels
    float               m_Velocity;             // "Velocity": pixels per second
    float               m_PerceptionDistance;   // "Boid Perception Distance": pixels
    float               m_TooCloseRatio;        // "Too Close Ratio": of the perception distance
    float               m_TurningRate;          // "Turning Rate": radians per second

private:
    void                FindNeighbours(uint32_t index, bool useGrid);   // into the shared list
    void                UpdateBoid(CBoid& boid, float dt, int32_t topLine, int32_t bottomLine);
    void                SteerByNeighbours(CBoid& boid);     // desired heading from the neighbour list
    void                GetBand(int32_t& topLine, int32_t& bottomLine) const;
};
