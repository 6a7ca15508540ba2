#include "FlockingSimulation.h"

#include "BackgroundDefinition.h"
#include "Formula.h"
#include "Frame.h"
#include "ListChoiceProperty.h"
#include "MathUtil.h"
#include "PropertyTypes.h"
#include "RandomGenerator.h"
#include "SceneryLinks.h"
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

// Schools from this size on look for neighbours through the grid; smaller ones scan the school.
uint32_t g_GridMinimumBoids = CFlockingSimulation::kGridMinimumBoids;

// A uniform grid over the school, rebuilt at the start of every step and kept up to date as each
// boid moves, so that a boid tests only the boids of the cells within the neighbour radius of it
// instead of the whole school. The cells only rule out boids that cannot pass the distance test:
// the boids left are tested exactly as the scan tests them and taken in ascending index, so both
// searches find the same neighbours in the same order. Shared like the neighbour list.
class CNeighbourGrid
{
public:
    // False, and no grid, when a position is not finite (the scan's comparisons decide those).
    bool Build(const CArrayPOD<CBoid>& boids);
    // The boid's new place; false when it is not finite: the rest of the step scans instead.
    bool Move(uint32_t index, const CBoid& boid);
    // Hands the indices of the boids that the test accepts to take, in ascending order.
    template <class Test, class Take>
    void Find(const CBoid& boid, Test accepts, Take take);

private:
    static constexpr int32_t kMaxCellsPerSide = 64;
    // Wider than the neighbour radius: a boid the distance test can accept differs by less than
    // the radius in x and in y (a difference of 50 or more rounds to at least 50, whose square is
    // at least 2500), so it lies within this reach in real numbers, and the cells of the reach's
    // two ends, found by the same monotonic rounding as a boid's cell, enclose its cell.
    static constexpr double kReach = 51.0;
    // A third of the reach: the cells a boid's reach spans cover not much more than its disc, which
    // matters in a school packed close, where most of the boids near it are its neighbours.
    static constexpr double kMinCellSize = 17.0;

    int32_t Column(double x) const { return Clamp(floor((x - m_OriginX) * m_InverseCellSize), m_Columns); }
    int32_t Row(double y) const    { return Clamp(floor((y - m_OriginY) * m_InverseCellSize), m_Rows); }
    static int32_t Clamp(double cell, int32_t cells)
    {
        return cell <= 0.0 ? 0 : cell >= double(cells - 1) ? cells - 1 : int32_t(cell);
    }
    int32_t CellOf(const CBoid& boid) const    { return Row(boid.m_Y) * m_Columns + Column(boid.m_X); }
    void    Link(uint32_t index, int32_t cell);
    void    Unlink(uint32_t index);

    CArrayPOD<int32_t>  m_Heads;            // per cell: its first boid, -1 none
    CArrayPOD<int32_t>  m_Next;             // per boid: the next of its cell, -1 none
    CArrayPOD<int32_t>  m_Previous;         // per boid: the previous of its cell, -1 for the head
    CArrayPOD<int32_t>  m_Cells;            // per boid: its cell
    CArrayPOD<uint64_t> m_Marks;            // per boid a bit, all clear between searches
    double              m_OriginX = 0.0;
    double              m_OriginY = 0.0;
    double              m_InverseCellSize = 1.0;
    int32_t             m_Columns = 1;
    int32_t             m_Rows = 1;
};

CNeighbourGrid& NeighbourGrid()
{
    static CNeighbourGrid s_Grid;
    return s_Grid;
}

bool CNeighbourGrid::Build(const CArrayPOD<CBoid>& boids)
{
    const uint32_t count = boids.GetCount();
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    for (uint32_t i = 0; i < count; ++i) {
        const CBoid& boid = boids[i];
        if (!isfinite(boid.m_X) || !isfinite(boid.m_Y))
            return false;
        if (i == 0 || boid.m_X < minX)
            minX = boid.m_X;
        if (i == 0 || boid.m_X > maxX)
            maxX = boid.m_X;
        if (i == 0 || boid.m_Y < minY)
            minY = boid.m_Y;
        if (i == 0 || boid.m_Y > maxY)
            maxY = boid.m_Y;
    }
    // Square cells over the school as it stands; boids that swim out of it during the step join
    // the edge cells, which the clamped reach of a query includes alike.
    const double wider = maxX - minX > maxY - minY ? maxX - minX : maxY - minY;
    double cellSize = wider / double(kMaxCellsPerSide);
    if (!(cellSize >= kMinCellSize))
        cellSize = kMinCellSize;
    m_InverseCellSize = 1.0 / cellSize;
    m_OriginX = minX;
    m_OriginY = minY;
    m_Columns = int32_t((maxX - minX) * m_InverseCellSize) + 1;
    m_Rows = int32_t((maxY - minY) * m_InverseCellSize) + 1;
    if (m_Columns > kMaxCellsPerSide)
        m_Columns = kMaxCellsPerSide;
    if (m_Rows > kMaxCellsPerSide)
        m_Rows = kMaxCellsPerSide;

    const uint32_t cells = uint32_t(m_Columns * m_Rows);
    // The most cells at once, so that a school spreading out does not make a later step allocate.
    m_Heads.SetCapacity(uint32_t(kMaxCellsPerSide * kMaxCellsPerSide));
    m_Heads.SetCount(cells);
    for (uint32_t c = 0; c < cells; ++c)
        m_Heads[c] = -1;
    m_Next.SetCount(count);
    m_Previous.SetCount(count);
    m_Cells.SetCount(count);
    const uint32_t words = (count + 63) / 64;
    m_Marks.SetCount(words);
    for (uint32_t w = 0; w < words; ++w)
        m_Marks[w] = 0;
    // The order within a cell does not matter: the marks of a search give the index order.
    for (uint32_t i = 0; i < count; ++i)
        Link(i, CellOf(boids[i]));
    return true;
}

void CNeighbourGrid::Link(uint32_t index, int32_t cell)
{
    const int32_t head = m_Heads[uint32_t(cell)];
    m_Next[index] = head;
    m_Previous[index] = -1;
    if (head >= 0)
        m_Previous[uint32_t(head)] = int32_t(index);
    m_Heads[uint32_t(cell)] = int32_t(index);
    m_Cells[index] = cell;
}

void CNeighbourGrid::Unlink(uint32_t index)
{
    const int32_t next = m_Next[index];
    const int32_t previous = m_Previous[index];
    if (previous >= 0)
        m_Next[uint32_t(previous)] = next;
    else
        m_Heads[uint32_t(m_Cells[index])] = next;
    if (next >= 0)
        m_Previous[uint32_t(next)] = previous;
}

bool CNeighbourGrid::Move(uint32_t index, const CBoid& boid)
{
    if (!isfinite(boid.m_X) || !isfinite(boid.m_Y))
        return false;
    const int32_t cell = CellOf(boid);
    if (cell != m_Cells[index]) {
        Unlink(index);
        Link(index, cell);
    }
    return true;
}

template <class Test, class Take>
void CNeighbourGrid::Find(const CBoid& boid, Test accepts, Take take)
{
    // The accepted boids are marked in a bit set over the school and read back in index order.
    uint64_t* marks = &m_Marks[0];
    uint32_t firstWord = 0xFFFFFFFFu;
    uint32_t lastWord = 0;
    const int32_t left = Column(double(boid.m_X) - kReach);
    const int32_t right = Column(double(boid.m_X) + kReach);
    const int32_t top = Row(double(boid.m_Y) - kReach);
    const int32_t bottom = Row(double(boid.m_Y) + kReach);
    for (int32_t row = top; row <= bottom; ++row) {
        for (int32_t column = left; column <= right; ++column) {
            for (int32_t j = m_Heads[uint32_t(row * m_Columns + column)]; j >= 0; j = m_Next[uint32_t(j)]) {
                // Without a branch on the answer, which goes either way about as often.
                const uint32_t word = uint32_t(j) >> 6;
                marks[word] |= uint64_t(accepts(uint32_t(j))) << (uint32_t(j) & 63u);
                firstWord = word < firstWord ? word : firstWord;
                lastWord = word > lastWord ? word : lastWord;
            }
        }
    }
    for (uint32_t word = firstWord; word <= lastWord && firstWord != 0xFFFFFFFFu; ++word) {
        uint64_t bits = marks[word];
        marks[word] = 0;
        while (bits) {
            take((word << 6) + uint32_t(__builtin_ctzll(bits)));
            bits &= bits - 1;
        }
    }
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
    if (const CBackgroundDefinition* definition = SceneryLinks::GetBackgroundDefinitionInPlay()) {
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
    CNeighbourGrid& grid = NeighbourGrid();
    bool useGrid = count >= g_GridMinimumBoids && grid.Build(m_Boids);
    for (uint32_t i = 0; i < count; ++i) {
        FindNeighbours(i, useGrid);
        UpdateBoid(m_Boids[i], dt, topLine, bottomLine);
        if (useGrid)
            useGrid = grid.Move(i, m_Boids[i]);
    }
}

void CFlockingSimulation::SSetGridMinimumBoids(uint32_t count)
{
    g_GridMinimumBoids = count;
}

// Whom the boid sees: not itself nor any boid at exactly its place, within the radius and within
// the field of view either side of its heading; copies of them in array order.
void CFlockingSimulation::FindNeighbours(uint32_t index, bool useGrid)
{
    CArrayPOD<CBoid>& neighbours = NeighbourList();
    neighbours.SetCount(0);
    const CBoid& boid = m_Boids[index];
    const float cosHeading = cosf(boid.m_Heading);
    const float sinHeading = sinf(boid.m_Heading);
    auto sees = [&](const CBoid& other) {
        if (other.m_X == boid.m_X && other.m_Y == boid.m_Y)
            return false;
        const float dx = other.m_X - boid.m_X;
        const float dy = other.m_Y - boid.m_Y;
        const float distanceSquared = dx * dx + dy * dy;
        if (distanceSquared >= kNeighbourRadiusSquared)
            return false;
        return IsInView(dx, dy, distanceSquared, boid.m_Heading, cosHeading, sinHeading);
    };
    if (useGrid) {
        // The same decision for the finite positions of the grid, with its common outcomes
        // reached without branching: near boids are seen or not about equally often.
        auto seesFinite = [&](const CBoid& other) {
            const float dx = other.m_X - boid.m_X;
            const float dy = other.m_Y - boid.m_Y;
            const float distanceSquared = dx * dx + dy * dy;
            const bool near = ((other.m_X != boid.m_X) | (other.m_Y != boid.m_Y)) &
                              (distanceSquared < kNeighbourRadiusSquared);
            const float along = dx * cosHeading + dy * sinHeading;
            const float alongSquared = along * along;
            const bool inside = (along >= 0.0f) | (alongSquared < distanceSquared * kInsideCosSquared);
            const bool outside = !inside & (alongSquared > distanceSquared * kOutsideCosSquared);
            if (near & !inside & !outside)
                return IsInView(dx, dy, distanceSquared, boid.m_Heading, cosHeading, sinHeading);
            return bool(near & inside);
        };
        NeighbourGrid().Find(boid, [&](uint32_t j) { return seesFinite(m_Boids[j]); },
                             [&](uint32_t j) { neighbours.Add(m_Boids[j]); });
        return;
    }
    const uint32_t count = m_Boids.GetCount();
    for (uint32_t j = 0; j < count; ++j) {
        if (sees(m_Boids[j]))
            neighbours.Add(m_Boids[j]);
    }
}

// Steers by the neighbours just found, the centre and the band, then turns and moves the boid.
void CFlockingSimulation::UpdateBoid(CBoid& boid, float dt, int32_t topLine, int32_t bottomLine)
{
    const CArrayPOD<CBoid>& neighbours = NeighbourList();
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
