// Why the pools exist: small objects from the pools against the platform's
// malloc/free and against the tracked heap that serves larger blocks.
#include "TrackedAllocator.h"
#include "MemoryPool.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

namespace {

const int kLive = 256;   // objects alive at once, released in allocation order

void PooledSmallObjects(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    CMemoryPoolArray* pools = GetMemoryPoolArray();
    void* live[kLive];
    for (auto _ : state) {
        for (int i = 0; i < kLive; ++i)
            live[i] = pools->Allocate(size, "Bench", 1);
        benchmark::DoNotOptimize(live);
        for (int i = 0; i < kLive; ++i)
            pools->Free(live[i], size);
    }
    state.SetItemsProcessed(state.iterations() * kLive);
}

void MallocSmallObjects(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    void* live[kLive];
    for (auto _ : state) {
        for (int i = 0; i < kLive; ++i)
            live[i] = malloc(size);
        benchmark::DoNotOptimize(live);
        for (int i = 0; i < kLive; ++i)
            free(live[i]);
    }
    state.SetItemsProcessed(state.iterations() * kLive);
}

void TrackedSmallObjects(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    void* live[kLive];
    for (auto _ : state) {
        for (int i = 0; i < kLive; ++i)
            live[i] = TrackedAlloc(size, "Bench", 1, kAllocMemoryPool);
        benchmark::DoNotOptimize(live);
        for (int i = 0; i < kLive; ++i)
            TrackedFree(live[i], kAllocMemoryPool);
    }
    state.SetItemsProcessed(state.iterations() * kLive);
}

BENCHMARK(PooledSmallObjects)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(MallocSmallObjects)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(TrackedSmallObjects)->Arg(16)->Arg(64)->Arg(256);

} // namespace
