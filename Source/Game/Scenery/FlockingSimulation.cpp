#include "FlockingSimulation.h"

#include "BackgroundDefinition.h"
#include "Formula.h"
#include "Frame.h"
#include "ListChoiceProperty.h"
#include "MathUtil.h"
#include "Playfield.h"
#include "PropertyTypes.h"
#include "RandomGenerator.h"
#include "ScreenFrame.h"
#include "SequenceList.h"
#include "Sprite.h"
#include "ValueProperties.h"

#include <math.h>

namespace {

constexpr float kDefaultMaxDistance = 300.0f;
constexpr float kDefaultVelocity = 125.0f;
constexpr float kDefaultPerception = 20.0f;
constexpr float kDefaultTooCloseRatio = 0.5f;
constexpr uint32_t kDefaultBoidCount = 20;
constexpr int32_t kDefaultCenterX = 400;
constexpr int32_t kDefaultCenterY = 300;

// Without a playfield or a background definition the band is the definitions' default one.
constexpr int32_t kDefaultTopDistance = 40;
constexpr int32_t kDefaultBottomDistance = 100;

// The debug arrow: tip ahead, tail behind, cross-bar each side.
constexpr float kArrowAhead = 5.0f;
constexpr float kArrowBehind = 10.0f;
constexpr float kArrowBar = 2.0f;

// The boids one boid sees this update, as copies; shared by every simulation and kept between
// updates so that it stops allocating once it is as large as the largest flock's view.
CArrayPOD<CBoid>& NeighbourList()
{
    static CArrayPOD<CBoid> s_List;
    return s_List;
}

int32_t g_ScreenHeight = -1;        // -1: not read yet

int32_t ScreenHeight()
{
    if (g_ScreenHeight < 0)
        g_ScreenHeight = GetScreenFrame()->GetHeight();
    return g_ScreenHeight;
}

// Whether a boid sees another in the direction (dx, dy): the bearing, the table arctangent less
// the heading brought into [-π, π], within the field of view. Deciding that takes the arctangent
// only near the edge of the view: elsewhere the true angle, from the direction's projection on
// the heading (cosine and sine of the heading as given), is further from the edge than the
// tables' error, so both answer alike. The squares keep the square root out of the test.
constexpr float kViewCheckMargin = 0.01f;   // ten times the table arctangent's error
const float kInsideCosSquared = cosf(CFlockingSimulation::kFieldOfView - kViewCheckMargin) *
                                cosf(CFlockingSimulation::kFieldOfView - kViewCheckMargin);
const float kOutsideCosSquared = cosf(CFlockingSimulation::kFieldOfView + kViewCheckMargin) *
                                 cosf(CFlockingSimulation::kFieldOfView + kViewCheckMargin);

float WrapAngle(float angle);

bool IsInView(float dx, float dy, float distanceSquared, float heading, float cosHeading, float sinHeading)
{
    const float along = dx * cosHeading + dy * sinHeading;
    if (along >= 0.0f)
        return true;                                    // at most a right angle off the heading
    const float alongSquared = along * along;
    if (alongSquared < distanceSquared * kInsideCosSquared)
        return true;                                    // clearly inside the 105 degrees
    if (alongSquared > distanceSquared * kOutsideCosSquared)
        return false;                                   // clearly behind
    return fabsf(WrapAngle(FastAtan2(dy, dx) - heading)) < CFlockingSimulation::kFieldOfView;
}

// Into [-π, π] by one turn at most: the headings and bearings it is given are never further out.
float WrapAngle(float angle)
{
    if (angle > PI_F)
        return angle - TWO_PI_F;
    if (angle < -PI_F)
        return angle + TWO_PI_F;
    return angle;
}

} // namespace

IMPLEMENT_CLASS_INFO(CFlockingSimulation, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Sequence", nullptr, m_Sequence, PROPERTY_SHOWN, GetSequenceList(), nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CUintProperty, "Num Boids", nullptr, m_NumBoids, PROPERTY_SHOWN, kDefaultBoidCount,
                   &CFlockingSimulation::SetNumBoids, 0u, 0u);
    CLASS_PROPERTY(CPointProperty, "Center Position", nullptr, m_Center, PROPERTY_SHOWN, kDefaultCenterX,
                   kDefaultCenterY, nullptr);
    CLASS_PROPERTY(CFloatProperty, "Max Dist From Center", "Pixels", m_MaxDistFromCenter, PROPERTY_SHOWN,
                   kDefaultMaxDistance, nullptr, 0.0f, 1000.0f, 10.0f);
    CLASS_PROPERTY(CFloatProperty, "Velocity", "Pixels/Sec", m_Velocity, PROPERTY_SHOWN, kDefaultVelocity,
                   &CFlockingSimulation::SetVelocity, 0.0f, 1000.0f, 1.0f);
    CLASS_PROPERTY(CFloatProperty, "Boid Perception Distance", "Pixels", m_PerceptionDistance, PROPERTY_SHOWN,
                   kDefaultPerception, nullptr, 0.0f, 100.0f, 0.5f);
    CLASS_PROPERTY(CFloatProperty, "Too Close Ratio", nullptr, m_TooCloseRatio, PROPERTY_SHOWN,
                   kDefaultTooCloseRatio, nullptr, 0.0f, 0.8f, 1.0f)
        ->SetFormula(&g_PercentFormula, "Percent");
    CLASS_PROPERTY(CFloatProperty, "Turning Rate", nullptr, m_TurningRate, PROPERTY_SHOWN, TWO_PI_F, nullptr, 0.0f,
                   31.415928f, 1.0f)
        ->SetFormula(&g_RadiansToDegreesFormula, "Degrees");
}

CFlockingSimulation::CFlockingSimulation()
{
    ResetToDefaults();
    Init(m_MaxDistFromCenter, m_Velocity, m_PerceptionDistance, m_TooCloseRatio, m_TurningRate, m_NumBoids,
         m_Center);
    m_FrontLayer = 1;
}

void CFlockingSimulation::SForgetScreenHeight()
{
    g_ScreenHeight = -1;
}

// ---- settings ---------------------------------------------------------------------------------------

void CFlockingSimulation::Init(float maxDistance, float velocity, float perceptionDistance, float tooCloseRatio,
                               float turningRate, uint32_t boidCount, const CPoint& center)
{
    m_MaxDistFromCenter = maxDistance;
    m_Velocity = velocity;
    m_PerceptionDistance = perceptionDistance;
    m_TooCloseRatio = tooCloseRatio;
    m_TurningRate = turningRate;
    m_NumBoids = boidCount > kMaxBoids ? kMaxBoids : boidCount;
    m_Center = center;

    CRandomGenerator& random = GetRandomGenerator();
    m_Boids.SetCount(0);
    m_Boids.SetCapacity(m_NumBoids);
    for (uint32_t i = 0; i < m_NumBoids; ++i) {
        const float angle = random.NextFloat(0.0f, TWO_PI_F);
        const float radius = random.NextFloat(0.0f, m_MaxDistFromCenter);
        CBoid boid;
        boid.m_X = float(m_Center.x) + radius * FastCos(angle);
        boid.m_Y = float(m_Center.y) + radius * FastSin(angle);
        boid.m_Heading = random.NextFloat(0.0f, TWO_PI_F);
        boid.m_DesiredHeading = boid.m_Heading;
        boid.m_Speed = m_Velocity * random.NextFloat(kMinSpeedFactor, kMaxSpeedFactor);
        m_Boids.Add(boid);
    }
}

void CFlockingSimulation::SetNumBoids(uint32_t count)
{
    m_NumBoids = count;
    Init(m_MaxDistFromCenter, m_Velocity, m_PerceptionDistance, m_TooCloseRatio, m_TurningRate, m_NumBoids,
         m_Center);
}

void CFlockingSimulation::SetVelocity(float velocity)
{
    m_Velocity = velocity;
    Init(m_MaxDistFromCenter, m_Velocity, m_PerceptionDistance, m_TooCloseRatio, m_TurningRate, m_NumBoids,
         m_Center);
}

// ---- motion -----------------------------------------------------------------------------------------

void CFlockingSimulation::ScatterAt(const CPoint& point)
{
    CRandomGenerator& random = GetRandomGenerator();
    for (uint32_t i = 0; i < m_Boids.GetCount(); ++i) {
        const float angle = random.NextFloat(0.0f, TWO_PI_F);
        const float radius = random.NextFloat(0.0f, kScatterRadius);
        m_Boids[i].m_X = float(point.x) + radius * FastCos(angle);
        m_Boids[i].m_Y = float(point.y) + radius * FastSin(angle);
    }
}

// The band's top and bottom lines of the current definition. A school spawned while the playfield
// has no definition (an empty definition list) takes the definitions' default distances.
void CFlockingSimulation::GetBand(int32_t& topLine, int32_t& bottomLine) const
{
    int32_t top = kDefaultTopDistance;
    int32_t bottom = kDefaultBottomDistance;
    CBrinewickPlayfield* playfield = GetCurrentPlayfield();
    if (const CBackgroundDefinition* definition = playfield ? playfield->GetBackgroundDefinition() : nullptr) {
        top = int32_t(m_FrontLayer ? definition->m_FrontMinDistanceFromTop : definition->m_MidMinDistanceFromTop);
        bottom = int32_t(m_FrontLayer ? definition->m_FrontDistanceFromBottom : definition->m_MidDistanceFromBottom);
    }
    const int32_t height = ScreenHeight();
    topLine = top;
    // A distance that would not raise the line above the screen's bottom leaves it there.
    bottomLine = (bottom > 0 && bottom <= height) ? height - bottom : height;
}

void CFlockingSimulation::Step(float dt)
{
    const uint32_t count = m_Boids.GetCount();
    if (count == 0)
        return;
    int32_t topLine, bottomLine;
    GetBand(topLine, bottomLine);
    for (uint32_t i = 0; i < count; ++i)
        UpdateBoid(m_Boids[i], dt, topLine, bottomLine);
}

void CFlockingSimulation::UpdateBoid(CBoid& boid, float dt, int32_t topLine, int32_t bottomLine)
{
    // Whom the boid sees: not itself nor any boid at exactly its place, within the radius and
    // within the field of view either side of its heading.
    CArrayPOD<CBoid>& neighbours = NeighbourList();
    neighbours.SetCount(0);
    const uint32_t count = m_Boids.GetCount();
    const float cosHeading = cosf(boid.m_Heading);
    const float sinHeading = sinf(boid.m_Heading);
    for (uint32_t j = 0; j < count; ++j) {
        const CBoid& other = m_Boids[j];
        if (other.m_X == boid.m_X && other.m_Y == boid.m_Y)
            continue;
        const float dx = other.m_X - boid.m_X;
        const float dy = other.m_Y - boid.m_Y;
        const float distanceSquared = dx * dx + dy * dy;
        if (distanceSquared >= kNeighbourRadiusSquared)
            continue;
        if (IsInView(dx, dy, distanceSquared, boid.m_Heading, cosHeading, sinHeading))
            neighbours.Add(other);
    }

    if (neighbours.GetCount() > 0)
        SteerByNeighbours(boid);
    else
        boid.m_DesiredHeading = GetRandomGenerator().NextFloat(0.0f, TWO_PI_F);

    // Too far from the centre: back towards it, whatever the school wants.
    const float toCenterX = float(m_Center.x) - boid.m_X;
    const float toCenterY = float(m_Center.y) - boid.m_Y;
    if (toCenterX * toCenterX + toCenterY * toCenterY > m_MaxDistFromCenter * m_MaxDistFromCenter)
        boid.m_DesiredHeading = FastAtan2(toCenterY, toCenterX);

    // Outside the band: straight up or down, over everything else.
    if (boid.m_Y > float(bottomLine))
        boid.m_DesiredHeading = FastAtan2(-1.0f, 0.0f);
    else if (boid.m_Y < float(topLine))
        boid.m_DesiredHeading = FastAtan2(1.0f, 0.0f);

    // Turn at most the turning rate's share of this update.
    const float limit = m_TurningRate * dt;
    float turn = WrapAngle(boid.m_DesiredHeading - boid.m_Heading);
    if (turn > limit)
        turn = limit;
    else if (turn < -limit)
        turn = -limit;
    float heading = boid.m_Heading + turn;
    if (heading < 0.0f) {
        heading += TWO_PI_F;
        // A heading a hair below 0 rounds to a whole turn: that is heading 0.
        if (heading >= TWO_PI_F)
            heading = 0.0f;
    } else if (heading >= TWO_PI_F) {
        heading -= TWO_PI_F;
    }
    boid.m_Heading = heading;
    boid.m_DesiredHeading = heading;

    const float distance = dt * boid.m_Speed;
    boid.m_X += distance * FastCos(heading);
    boid.m_Y += distance * FastSin(heading);
}

// Cohesion, or separation from the nearest boid that is too close, plus alignment with the mean
// heading; the plain mean of the numbers, so 0.1 and 6.2 average to 3.15.
void CFlockingSimulation::SteerByNeighbours(CBoid& boid)
{
    const CArrayPOD<CBoid>& neighbours = NeighbourList();
    const uint32_t count = neighbours.GetCount();
    float sumX = 0.0f, sumY = 0.0f, sumHeading = 0.0f;
    for (uint32_t k = 0; k < count; ++k) {
        sumX += neighbours[k].m_X;
        sumY += neighbours[k].m_Y;
        sumHeading += neighbours[k].m_Heading;
    }
    CFPoint steer;
    steer.x = sumX / float(count) - boid.m_X;
    steer.y = sumY / float(count) - boid.m_Y;
    Vector2DNormalize(steer);

    const float tooClose = m_PerceptionDistance * m_TooCloseRatio;
    float nearest = tooClose * tooClose;
    int32_t nearestIndex = -1;
    for (uint32_t k = 0; k < count; ++k) {
        const float dx = neighbours[k].m_X - boid.m_X;
        const float dy = neighbours[k].m_Y - boid.m_Y;
        const float distance = dx * dx + dy * dy;
        if (distance < nearest) {
            nearest = distance;
            nearestIndex = int32_t(k);
        }
    }
    if (nearestIndex >= 0) {
        steer.x = boid.m_X - neighbours[uint32_t(nearestIndex)].m_X;
        steer.y = boid.m_Y - neighbours[uint32_t(nearestIndex)].m_Y;
        Vector2DNormalize(steer);
    }

    const float meanHeading = sumHeading / float(count);
    steer.x += FastCos(meanHeading);
    steer.y += FastSin(meanHeading);
    if (steer.x != 0.0f || steer.y != 0.0f)
        boid.m_DesiredHeading = FastAtan2(steer.y, steer.x);
}

// ---- drawing ----------------------------------------------------------------------------------------

void CFlockingSimulation::Draw(CFrameInterface* target)
{
    const uint32_t count = m_Boids.GetCount();
    if (m_Sequence == 0) {
        const CPixelColor white(255, 255, 255, 255);
        for (uint32_t i = 0; i < count; ++i) {
            const CBoid& boid = m_Boids[i];
            const float c = FastCos(boid.m_Heading);
            const float s = FastSin(boid.m_Heading);
            const float tip[2] = { boid.m_X + kArrowAhead * c, boid.m_Y + kArrowAhead * s };
            const float tail[2] = { boid.m_X - kArrowBehind * c, boid.m_Y - kArrowBehind * s };
            const float left[2] = { boid.m_X + kArrowBar * s, boid.m_Y - kArrowBar * c };
            const float right[2] = { boid.m_X - kArrowBar * s, boid.m_Y + kArrowBar * c };
            target->DrawLineF(tip, tail, white, 1.0f);
            target->DrawLineF(left, right, white, 1.0f);
        }
        return;
    }

    CSequenceList* sequences = GetSequenceList();
    // The list hands out its first item for an index past its end; a school draws nothing then.
    if (m_Sequence < 0 || uint32_t(m_Sequence) >= sequences->GetCount())
        return;
    CSequence* sequence = sequences->GetItem(uint32_t(m_Sequence));
    if (!sequence)
        return;
    const uint32_t frames = sequence->GetFrameCount();
    if (frames == 0)
        return;
    const bool subPixel = GetSubPixelSpriteSwitch() != 0;
    for (uint32_t i = 0; i < count; ++i) {
        const CBoid& boid = m_Boids[i];
        uint32_t index = uint32_t(int32_t(boid.m_Heading * float(frames) / TWO_PI_F));
        if (index >= frames)
            index -= frames;
        CFrame* frame = sequence->GetFrame(index);
        if (!frame)
            continue;
        if (subPixel) {
            CBlitXParams params(frame, boid.m_X, boid.m_Y, 0.0f, 1.0f, 1.0f, CPixelColor(255, 255, 255, 255), 0,
                                0.0f, 0.0f, 1);
            target->BlitX(params);
        } else {
            target->BlitAt(frame, CSprite::SRoundToPixel(boid.m_X), CSprite::SRoundToPixel(boid.m_Y),
                           sequence->GetBlitType());
        }
    }
}
