// Threads that allocate on their own lists and pool caches, hand blocks to each other to
// release, and hold bursts of pooled blocks, while the main thread walks and counts. Built with
// ThreadSanitizer in CI, where any data race fails the run.
#include "MemoryPool.h"
#include "TrackedAllocator.h"

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Blocks passed from the thread that made them to the next one, which releases them.
class CHandOver
{
public:
    void Put(void* block)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Blocks.push_back(block);
    }
    void* Take()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Blocks.empty())
            return nullptr;
        void* block = m_Blocks.back();
        m_Blocks.pop_back();
        return block;
    }

private:
    std::mutex         m_Lock;
    std::vector<void*> m_Blocks;
};

TEST(AllocatorThreads, BlocksReleasedOnOtherThreadsWhileTheMainThreadWalks)
{
    const int kThreads = 4, kRounds = 3000;
    uint64_t before;
    GetMemoryCounters(&before, nullptr, nullptr);
    std::atomic<int> wrong{0};
    {
        CHandOver handOver[kThreads];
        std::atomic<int> running{kThreads};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kRounds; ++i) {
                    const size_t size = size_t(16 + (i * 37 + t * 11) % 485);
                    uint8_t* block = static_cast<uint8_t*>(::operator new(size));
                    memset(block, t, size);
                    handOver[(t + 1) % kThreads].Put(block);
                    if (void* theirs = handOver[t].Take()) {
                        // Made by the previous thread, whole until released here.
                        const uint8_t expected = uint8_t((t + kThreads - 1) % kThreads);
                        if (static_cast<uint8_t*>(theirs)[0] != expected)
                            wrong.fetch_add(1);
                        ::operator delete(theirs);
                    }
                }
                running.fetch_sub(1);
            });
        }
        // The walks and the counters take every list while the threads work.
        int walks = 0;
        while (running.load() > 0 || walks < 3) {
            bool whole = true;
            WalkAllocations([](CMemoryBlockHeader* h, void* ok) {
                if (!ValidateBlockHeader(h))
                    *static_cast<bool*>(ok) = false;
            }, &whole);
            EXPECT_TRUE(whole);
            uint64_t current, total, maximum;
            GetMemoryCounters(&current, &total, &maximum);
            EXPECT_LE(current, maximum);
            ++walks;
            // A walk holds every list; between walks the threads get on, or under a slow
            // instrumented build they would wait out nearly every walk.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (std::thread& thread : threads)
            thread.join();
        for (CHandOver& list : handOver)
            while (void* block = list.Take())
                ::operator delete(block);
    }
    EXPECT_EQ(0, wrong.load());
    // Every block, the lists and threads of the test included, is back.
    uint64_t after;
    GetMemoryCounters(&after, nullptr, nullptr);
    EXPECT_EQ(before, after);
}

// Bursts larger than a thread's first cache of a pool, on four threads at once: every block
// is whole and distinct while held, and every count comes back.
TEST(AllocatorThreads, PoolBurstsOnFourThreads)
{
    CMemoryPoolArray* array = GetMemoryPoolArray();
    CMemoryPool* pool = array->GetPool(CMemoryPoolArray::SPoolIndex(64));
    const uint32_t inUse = pool->GetElementsInUse();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            void* held[256];
            for (int round = 0; round < 40; ++round) {
                for (int i = 0; i < 256; ++i) {
                    held[i] = array->Allocate(64, "T", 1);
                    memset(held[i], (t * 256 + i) & 0xFF, 64);
                }
                for (int i = 0; i < 256; ++i)
                    if (static_cast<uint8_t*>(held[i])[63] != uint8_t((t * 256 + i) & 0xFF))
                        wrong.fetch_add(1);
                for (void* block : held)
                    array->Free(block, 64);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(inUse, pool->GetElementsInUse());
}

// Bursts made on one thread and released on another while both run: the maker's cache of a pool
// keeps running dry and refills from the pool, the releaser's keeps overflowing into it, and this
// thread counts meanwhile. Every third burst the maker releases itself, so that its cache learns
// to keep bursts and refills in large batches. Every block carries a tag of its own, so a block
// handed out twice while held shows as a tag overwritten; every count comes back.
TEST(AllocatorThreads, PoolBurstsMadeOnOneThreadAndReleasedOnAnother)
{
    CMemoryPoolArray* array = GetMemoryPoolArray();
    const size_t sizes[] = {64, 200};
    const int kRounds = 150, kBurst = 1500;
    uint32_t inUse[2];
    for (int i = 0; i < 2; ++i)
        inUse[i] = array->GetPool(CMemoryPoolArray::SPoolIndex(sizes[i]))->GetElementsInUse();
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<uint8_t*>> ready;   // at most two bursts wait
    std::atomic<int> wrong{0}, finished{0};
    auto tag = [](int round, int i) { return uint32_t(round) << 16 | uint32_t(i); };
    auto checkAndRelease = [&](int round, const std::vector<uint8_t*>& burst) {
        const size_t size = sizes[round % 2];
        for (int i = 0; i < kBurst; ++i) {
            uint32_t front, back;
            memcpy(&front, burst[i], sizeof front);
            memcpy(&back, burst[i] + size - sizeof back, sizeof back);
            if (front != tag(round, i) || back != tag(round, i))
                wrong.fetch_add(1);
            array->Free(burst[i], size);
        }
    };
    auto handedOver = [](int round) { return round % 3 != 2; };
    std::thread maker([&] {
        for (int round = 0; round < kRounds; ++round) {
            const size_t size = sizes[round % 2];
            std::vector<uint8_t*> burst(kBurst);
            for (int i = 0; i < kBurst; ++i) {
                burst[i] = static_cast<uint8_t*>(array->Allocate(size, "T", 1));
                const uint32_t mine = tag(round, i);
                memcpy(burst[i], &mine, sizeof mine);
                memcpy(burst[i] + size - sizeof mine, &mine, sizeof mine);
            }
            if (!handedOver(round)) {
                checkAndRelease(round, burst);
                continue;
            }
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return ready.size() < 2; });
            ready.push_back(std::move(burst));
            changed.notify_all();
        }
        finished.fetch_add(1);
    });
    std::thread releaser([&] {
        for (int round = 0; round < kRounds; ++round) {
            if (!handedOver(round))
                continue;
            std::vector<uint8_t*> burst;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return !ready.empty(); });
                burst = std::move(ready.front());
                ready.pop_front();
                changed.notify_all();
            }
            checkAndRelease(round, burst);
        }
        finished.fetch_add(1);
    });
    // The counts read every cache's count while its owner works; only the final ones are exact.
    while (finished.load() < 2) {
        for (size_t size : sizes)
            (void)array->GetPool(CMemoryPoolArray::SPoolIndex(size))->GetElementsInUse();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    maker.join();
    releaser.join();
    EXPECT_EQ(0, wrong.load());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(inUse[i], array->GetPool(CMemoryPoolArray::SPoolIndex(sizes[i]))->GetElementsInUse()) << sizes[i];
}

// Four threads taking and releasing blocks of mixed sizes while this thread's cache holds most
// of the free elements of the pools they use, so that they start refused and earn caches as
// they go: every block is whole and distinct while held, and every count comes back.
TEST(AllocatorThreads, MixedSizesOnFourThreadsBesideAHoardingThread)
{
    CMemoryPoolArray* array = GetMemoryPoolArray();
    const size_t hoarded[] = {200, 320, 500};
    uint32_t inUse[CMemoryPoolArray::kCachedPoolCount];
    for (uint32_t i = 0; i < array->GetPoolCount(); ++i)
        inUse[i] = array->GetPool(i)->GetElementsInUse();
    // Bursts teach this thread's cache to keep what they release.
    for (size_t size : hoarded) {
        std::vector<void*> burst(300);
        for (int round = 0; round < 3; ++round) {
            for (void*& block : burst)
                block = array->Allocate(size, "T", 1);
            for (void* block : burst)
                array->Free(block, size);
        }
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const int kBatch = 16;
            uint8_t* held[kBatch];
            size_t sizes[kBatch];
            uint32_t seed = uint32_t(t) * 7919u + 1;
            for (int round = 0; round < 2000; ++round) {
                for (int i = 0; i < kBatch; ++i) {
                    seed = seed * 1103515245u + 12345u;
                    // Every fourth block from a pool the hoarding thread holds.
                    sizes[i] = i % 4 == 0 ? hoarded[(seed >> 8) % 3] : 16 + (seed >> 8) % 485;
                    held[i] = static_cast<uint8_t*>(array->Allocate(sizes[i], "T", 2));
                    memset(held[i], (t * kBatch + i) & 0xFF, sizes[i]);
                }
                for (int i = 0; i < kBatch; ++i)
                    if (held[i][0] != uint8_t((t * kBatch + i) & 0xFF)
                        || held[i][sizes[i] - 1] != uint8_t((t * kBatch + i) & 0xFF))
                        wrong.fetch_add(1);
                for (int i = 0; i < kBatch; ++i)
                    array->Free(held[i], sizes[i]);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
    for (uint32_t i = 0; i < array->GetPoolCount(); ++i)
        EXPECT_EQ(inUse[i], array->GetPool(i)->GetElementsInUse()) << i;
}

} // namespace
