// The sprite polygon pass of one step: 50 movers with 12-point outlines swept through 100
// obstacles with 12-point outlines scattered over an 800 x 600 scene, each mover moving 6 pixels
// from where it stood. Reported per step and per mover-obstacle test (50 x 100 per step); the
// polygon test of one pair alone is in PolygonCollisionBench.
#include "CollisionRecords.h"
#include "Polygon2D.h"
#include "Sprite.h"
#include "SpriteAI.h"
#include "SpriteList.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <random>
#include <vector>

namespace {

// Scatters both lists from one fixed random seed, gives each sprite its own AI that holds its
// outline, and times CSpriteList::CollideAll between the lists. Before each pass a mover is placed
// one step ahead of the position it reports to the collision code. That place is worked out afresh
// from m_Stood, not from the last position, so steps do not add up in the loop itself.
const int kMovers = 50;
const int kObstacles = 100;

class COutlineAI : public CSpriteAI
{
public:
    explicit COutlineAI(float radius) : CSpriteAI(1, 1)
    {
        // Odd points are pulled in to 0.85 of the radius: for radius 20 the points lie 20 and 17
        // from the centre in turn. The line between two neighbouring outer points passes at cos(30
        // degrees) = 0.866 of the radius, so the inner points are dents and the outline is
        // concave.
        for (int i = 0; i < 12; ++i) {
            const float angle = float(i) * 6.2831855f / 12.0f;
            const float r = radius * (i % 2 ? 0.85f : 1.0f);
            m_Outline.InsertPoint(r * cosf(angle), r * sinf(angle), -1);
        }
        m_Outline.ClosePath();
    }
    void Update(CSprite*, uintptr_t) override {}
    CPolygon2D* GetCollisionPolygon(CSprite*) override  { return &m_Outline; }

    CPolygon2D m_Outline;
};

// Remembers where it stood before its update moved it.
class CMover : public CSprite
{
public:
    CFPoint GetCollisionPosition() override                 { return m_Stood; }
    void    SetCollisionPosition(const CFPoint& p) override { m_Stood = p; }
    CFPoint m_Stood;
    CFPoint m_Step;
};

void CountContacts(CSprite*, CSprite*, int32_t kind, CCollisionContact&)
{
    // Volatile obliges the compiler to keep the load and the store, so the callback has work that
    // cannot be dropped.
    static volatile int s_Count;
    s_Count = s_Count + kind + 1;
}

void BM_SpritePolygonCollideAll(benchmark::State& state)
{
    CSpriteList obstacles, movers;
    std::mt19937 random(39);
    std::uniform_real_distribution<float> x(0.0f, 800.0f), y(0.0f, 600.0f), angle(0.0f, 6.2831855f);
    for (int i = 0; i < kObstacles; ++i) {
        CSprite* obstacle = new (__FILE__, __LINE__) CSprite;
        obstacle->AddAI(new (__FILE__, __LINE__) COutlineAI(20.0f));
        obstacle->SetPosition(x(random), y(random));
        obstacles.Add(obstacle);
    }
    std::vector<CMover*> all;
    for (int i = 0; i < kMovers; ++i) {
        CMover* mover = new (__FILE__, __LINE__) CMover;
        mover->AddAI(new (__FILE__, __LINE__) COutlineAI(10.0f));
        mover->m_Stood = { x(random), y(random) };
        const float a = angle(random);
        mover->m_Step = { 6.0f * cosf(a), 6.0f * sinf(a) };
        movers.Add(mover);
        all.push_back(mover);
    }
    int64_t contacts = 0;
    for (auto _ : state) {
        for (CMover* mover : all) {
            mover->SetPosition(mover->m_Stood.x + mover->m_Step.x, mover->m_Stood.y + mover->m_Step.y);
            // The velocity has to equal the displacement just applied, 6 pixels, so that both
            // describe the same move.
            mover->m_Velocity = mover->m_Step;
        }
        contacts += CSpriteList::CollideAll(&obstacles, &CountContacts, &movers);
    }
    state.counters["tests/s"] = benchmark::Counter(double(state.iterations()) * kMovers * kObstacles,
                                                   benchmark::Counter::kIsRate);
    // Inverting the rate gives seconds per test: a step of 1 ms over 5000 tests reads 200 ns.
    state.counters["time/test"] = benchmark::Counter(double(state.iterations()) * kMovers * kObstacles,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["steps with contact"] = benchmark::Counter(double(contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SpritePolygonCollideAll)->Unit(benchmark::kMicrosecond);

} // namespace
