// Why the pools exist: small objects from the pools against the platform's
// malloc/free and against the tracked heap that serves larger blocks.
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "TrackedAllocator.h"
#include "MemoryPool.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <vector>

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

// ---- mixed sizes: 16 blocks of 16 to 500 bytes taken, then released -------------------------

const int kBatch = 16;

// Sizes spread over 16-500 bytes, the same sequence for every contender.
struct CSizeTable
{
    size_t m_Sizes[1024];
    CSizeTable()
    {
        uint32_t seed = 12345;
        for (size_t& size : m_Sizes) {
            seed = seed * 1103515245u + 12345u;
            size = 16 + (seed >> 8) % 485;
        }
    }
};
const CSizeTable s_SizeTable;

template <class Take, class Give>
void MixedSizes(benchmark::State& state, Take take, Give give)
{
    void* live[kBatch];
    size_t sizes[kBatch];
    uint32_t next = uint32_t(state.thread_index()) * 97;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            sizes[i] = s_SizeTable.m_Sizes[next++ & 1023];
            live[i] = take(sizes[i]);
        }
        benchmark::DoNotOptimize(live);
        for (int i = 0; i < kBatch; ++i)
            give(live[i], sizes[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// A running program's pools have grown past their first chunk; so do these before measuring.
void WarmPools()
{
    static bool s_Warm = false;
    if (s_Warm)
        return;
    s_Warm = true;
    CMemoryPoolArray* pools = GetMemoryPoolArray();
    static void* s_Held[256];
    for (size_t size = 4; size <= 500; size += 4) {
        for (void*& block : s_Held)
            block = pools->Allocate(size, "Bench", 1);
        for (void* block : s_Held)
            pools->Free(block, size);
    }
}

void BM_PoolMixedSizes(benchmark::State& state)
{
    if (state.thread_index() == 0)
        WarmPools();
    CMemoryPoolArray* pools = GetMemoryPoolArray();
    MixedSizes(state, [pools](size_t size) { return pools->Allocate(size, "Bench", 1); },
               [pools](void* block, size_t size) { pools->Free(block, size); });
}
BENCHMARK(BM_PoolMixedSizes)->UseRealTime()->Threads(1)->Threads(4);

void BM_MallocMixedSizes(benchmark::State& state)
{
    MixedSizes(state, [](size_t size) { return malloc(size); }, [](void* block, size_t) { free(block); });
}
BENCHMARK(BM_MallocMixedSizes)->UseRealTime()->Threads(1)->Threads(4);

void BM_TrackedNewDeleteMixedSizes(benchmark::State& state)
{
    MixedSizes(state, [](size_t size) { return ::operator new(size); },
               [](void* block, size_t) { ::operator delete(block); });
}
BENCHMARK(BM_TrackedNewDeleteMixedSizes)->UseRealTime()->Threads(1)->Threads(4);

// The floor of any allocator that takes one lock per operation: malloc and free, each with an
// uncontended lock taken and given back (a locked compare-and-swap and a locked exchange).
std::atomic<int> s_FloorLock{0};

void LockedMallocFloor(benchmark::State& state)
{
    auto locked = [](auto work) {
        int expected = 0;
        while (!s_FloorLock.compare_exchange_weak(expected, 1, std::memory_order_acquire))
            expected = 0;
        work();
        s_FloorLock.exchange(0, std::memory_order_release);
    };
    MixedSizes(state,
               [&](size_t size) { void* block = malloc(size); locked([] {}); return block; },
               [&](void* block, size_t) { locked([] {}); free(block); });
}

void BM_MallocWithOneLockPerCall(benchmark::State& state)
{
    LockedMallocFloor(state);
}
BENCHMARK(BM_MallocWithOneLockPerCall)->UseRealTime()->Threads(1);

BENCH_THROUGHPUT_GAIN("pool: 4 threads' throughput vs 1 thread's",
                      "BM_PoolMixedSizes/real_time/threads:4", "BM_PoolMixedSizes/real_time/threads:1", 3.0);
BENCH_CPU_TIME_RATIO("pool: 4 threads' processor time per item vs 1 thread's",
                     "BM_PoolMixedSizes/real_time/threads:4", "BM_PoolMixedSizes/real_time/threads:1", 4.0 / 3.0);
BENCH_THROUGHPUT_GAIN("malloc: 4 threads' throughput vs 1 thread's (the machine's scaling)",
                      "BM_MallocMixedSizes/real_time/threads:4", "BM_MallocMixedSizes/real_time/threads:1", 0);
BENCH_TIME_RATIO("pool: allocate+free 16-500 B, 4 threads, vs malloc",
                 "BM_PoolMixedSizes/real_time/threads:4", "BM_MallocMixedSizes/real_time/threads:4", 0);
BENCH_TIME_RATIO("tracked new/delete 16-500 B, 1 thread, vs malloc + one lock per call",
                 "BM_TrackedNewDeleteMixedSizes/real_time/threads:1", "BM_MallocWithOneLockPerCall/real_time/threads:1", 0);
BENCH_TIME_RATIO("malloc + one lock per call vs malloc (this machine's lock cost)",
                 "BM_MallocWithOneLockPerCall/real_time/threads:1", "BM_MallocMixedSizes/real_time/threads:1", 0);
BENCH_TIME_RATIO("tracked new/delete 16-500 B, 4 threads, vs malloc",
                 "BM_TrackedNewDeleteMixedSizes/real_time/threads:4", "BM_MallocMixedSizes/real_time/threads:4", 0);

// ---- paired: ours and the yardstick in turn in one benchmark -------------------------------

// count rounds of the mixed-size batch through one allocator.
template <class Take, class Give>
void MixedSizeRounds(int64_t count, uint32_t start, Take take, Give give)
{
    void* live[kBatch];
    size_t sizes[kBatch];
    uint32_t next = start;
    for (int64_t round = 0; round < count; ++round) {
        for (int i = 0; i < kBatch; ++i) {
            sizes[i] = s_SizeTable.m_Sizes[next++ & 1023];
            live[i] = take(sizes[i]);
        }
        benchmark::DoNotOptimize(live);
        for (int i = 0; i < kBatch; ++i)
            give(live[i], sizes[i]);
    }
}

void TrackedRounds(int64_t count, uint32_t start)
{
    MixedSizeRounds(count, start, [](size_t size) { return ::operator new(size); },
                    [](void* block, size_t) { ::operator delete(block); });
}

void MallocRounds(int64_t count, uint32_t start)
{
    MixedSizeRounds(count, start, [](size_t size) { return malloc(size); }, [](void* block, size_t) { free(block); });
}

void PoolRounds(int64_t count, uint32_t start)
{
    CMemoryPoolArray* pools = GetMemoryPoolArray();
    MixedSizeRounds(count, start, [pools](size_t size) { return pools->Allocate(size, "Bench", 1); },
                    [pools](void* block, size_t size) { pools->Free(block, size); });
}

void BM_PairedTrackedVsMalloc(benchmark::State& state)
{
    BenchPaired::RunCounted(state, [](int64_t n) { TrackedRounds(n, 0); }, [](int64_t n) { MallocRounds(n, 0); });
}
BENCHMARK(BM_PairedTrackedVsMalloc);

void BM_PairedPoolVsMalloc(benchmark::State& state)
{
    WarmPools();
    BenchPaired::RunCounted(state, [](int64_t n) { PoolRounds(n, 0); }, [](int64_t n) { MallocRounds(n, 0); });
}
BENCHMARK(BM_PairedPoolVsMalloc);

const int kTeam = 4;

// The same rounds on four threads at once against one thread: the four do four times the work.
template <class Rounds>
void FourThreadsAgainstOne(benchmark::State& state, Rounds rounds)
{
    BenchPaired::CThreadTeam team(kTeam);
    BenchPaired::RunCounted(
        state, [&](int64_t n) { team.Run([&](int thread) { rounds(n, uint32_t(thread) * 97); }); },
        [&](int64_t n) { rounds(n, 0); }, kTeam, 1, 5e-3);
}

void BM_PairedTrackedFourThreadsVsOne(benchmark::State& state)
{
    FourThreadsAgainstOne(state, TrackedRounds);
}
BENCHMARK(BM_PairedTrackedFourThreadsVsOne)->UseRealTime();

// The machine's own scaling, measured the same way: what the goals above can reach here.
void BM_PairedMallocFourThreadsVsOne(benchmark::State& state)
{
    FourThreadsAgainstOne(state, MallocRounds);
}
BENCHMARK(BM_PairedMallocFourThreadsVsOne)->UseRealTime();

// The mixed-size pool goals above compare runs made at different moments, which on a shared
// machine can fall on a busy and a quiet phase; the same comparison paired, reported beside them.
void BM_PairedPoolFourThreadsVsOne(benchmark::State& state)
{
    WarmPools();
    FourThreadsAgainstOne(state, PoolRounds);
}
BENCHMARK(BM_PairedPoolFourThreadsVsOne)->UseRealTime();

// Bursts: each thread holds 256 live 64-byte blocks at once, more than a thread's cache of a
// pool held when the pools were first given caches.
const int kBurst = 256;

void PoolBursts(int64_t count, uint32_t)
{
    CMemoryPoolArray* pools = GetMemoryPoolArray();
    void* live[kBurst];
    for (int64_t round = 0; round < count; ++round) {
        for (void*& block : live)
            block = pools->Allocate(64, "Bench", 1);
        benchmark::DoNotOptimize(live);
        for (void* block : live)
            pools->Free(block, 64);
    }
}

void BM_PairedPoolBurstsFourThreadsVsOne(benchmark::State& state)
{
    FourThreadsAgainstOne(state, PoolBursts);
}
BENCHMARK(BM_PairedPoolBurstsFourThreadsVsOne)->UseRealTime();

// Bursts past the most a thread's cache of a pool learns to keep (1,024 elements of 64 bytes):
// most of each burst goes to the shared pool and back on every round, on every thread at once.
const int kLongBurst = 4096;

void PoolLongBursts(int64_t count, uint32_t)
{
    CMemoryPoolArray* pools = GetMemoryPoolArray();
    std::vector<void*> live(kLongBurst);
    for (int64_t round = 0; round < count; ++round) {
        for (void*& block : live)
            block = pools->Allocate(64, "Bench", 1);
        benchmark::DoNotOptimize(live.data());
        for (void* block : live)
            pools->Free(block, 64);
    }
}

void BM_PairedPoolLongBurstsFourThreadsVsOne(benchmark::State& state)
{
    FourThreadsAgainstOne(state, PoolLongBursts);
}
BENCHMARK(BM_PairedPoolLongBurstsFourThreadsVsOne)->UseRealTime();

BENCH_PAIRED_RATIO("tracked new/delete 16-500 B, 1 thread, vs malloc",
                        "BM_PairedTrackedVsMalloc", 3.0);
BENCH_PAIRED_GAIN("tracked new/delete: 4 threads' throughput vs 1 thread's",
                             "BM_PairedTrackedFourThreadsVsOne/real_time", 2.5);
BENCH_PAIRED_CPU_RATIO("tracked new/delete: 4 threads' processor time per item vs 1's",
                       "BM_PairedTrackedFourThreadsVsOne/real_time", 4.0 / 2.5);
BENCH_PAIRED_GAIN("malloc: 4 threads' throughput vs 1 thread's, this machine",
                             "BM_PairedMallocFourThreadsVsOne/real_time", 0);
BENCH_PAIRED_CPU_RATIO("malloc: 4 threads' processor time per item vs 1's",
                       "BM_PairedMallocFourThreadsVsOne/real_time", 0);
BENCH_PAIRED_GAIN("pool: 16-500 B, 4 threads' throughput vs 1 thread's, paired (reported)",
                  "BM_PairedPoolFourThreadsVsOne/real_time", 0);
BENCH_PAIRED_CPU_RATIO("pool: 16-500 B, 4 threads' processor time per item vs 1's, paired (reported)",
                       "BM_PairedPoolFourThreadsVsOne/real_time", 0);
BENCH_PAIRED_RATIO("pool: allocate+free 16-500 B, 1 thread, vs malloc",
                        "BM_PairedPoolVsMalloc", 0.5);
BENCH_PAIRED_GAIN("pool: bursts of 256 x 64 B, 4 threads vs 1 thread",
                             "BM_PairedPoolBurstsFourThreadsVsOne/real_time", 2.5);
BENCH_PAIRED_CPU_RATIO("pool: bursts, 4 threads' processor time per item vs 1's",
                       "BM_PairedPoolBurstsFourThreadsVsOne/real_time", 4.0 / 2.5);
BENCH_PAIRED_GAIN("pool: bursts of 4,096 x 64 B, 4 threads vs 1 thread (reported)",
                  "BM_PairedPoolLongBurstsFourThreadsVsOne/real_time", 0);
BENCH_PAIRED_CPU_RATIO("pool: bursts of 4,096, 4 threads' processor time per item vs 1's (reported)",
                       "BM_PairedPoolLongBurstsFourThreadsVsOne/real_time", 0);

} // namespace
