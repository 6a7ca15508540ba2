// The swept polygon test of one pair, as the sprite pass runs it for every mover against every
// obstacle near it: 12-point outlines that meet, and a pair the bounds reject.
#include "CollisionRecords.h"
#include "Polygon2D.h"

#include <benchmark/benchmark.h>

#include <math.h>

namespace {

// A closed 12-point ring around the origin, slightly uneven so that edges differ.
void Ring(CPolygon2D& polygon, float radius)
{
    for (int i = 0; i < 12; ++i) {
        float angle = float(i) * 6.2831855f / 12.0f;
        float r = radius * (i % 2 ? 0.85f : 1.0f);
        polygon.InsertPoint(r * cosf(angle), r * sinf(angle), -1);
    }
    polygon.ClosePath();
}

void CollidePair(benchmark::State& state, float obstacleX)
{
    CPolygon2D mover, obstacle;
    Ring(mover, 16.0f);
    Ring(obstacle, 24.0f);
    CCollisionMotion motion;
    motion.Init();
    motion.SetDisplacement({ 12.0f, 3.0f });
    const CFPoint moverAt = { 100.0f, 100.0f };
    const CFPoint obstacleAt = { obstacleX, 104.0f };
    int contacts = 0;
    for (auto _ : state) {
        CCollisionContact contact;
        contact.Init();
        contacts += CPolygon2D::Collide(mover, moverAt, obstacle, obstacleAt, motion, contact);
        benchmark::DoNotOptimize(contact);
    }
    state.counters["contacts"] = benchmark::Counter(double(contacts), benchmark::Counter::kAvgIterations);
}

void BM_PolygonCollideContact(benchmark::State& state) { CollidePair(state, 148.0f); }
void BM_PolygonCollideRejected(benchmark::State& state) { CollidePair(state, 400.0f); }

} // namespace

BENCHMARK(BM_PolygonCollideContact)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonCollideRejected)->Unit(benchmark::kMicrosecond);
