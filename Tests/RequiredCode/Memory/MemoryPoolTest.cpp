// Fixed-size pools, the process-wide pool array and pooled objects.
#include "MemoryPool.h"
#include "TrackedAllocator.h"

#include "SanitizerSupport.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

uint64_t CurrentBytes()
{
    uint64_t current;
    GetMemoryCounters(&current, nullptr, nullptr);
    return current;
}

TEST(MemoryPool, SizesMapToTheirPools)
{
    struct Case { size_t size; uint32_t pool; uint32_t elementSize; };
    const Case cases[] = {
        {0, 0, 8}, {1, 1, 8}, {2, 1, 8}, {3, 1, 8}, {4, 1, 8}, {5, 2, 8}, {8, 2, 8},
        {9, 3, 12}, {20, 5, 20}, {497, 125, 500}, {500, 125, 500},
    };
    CMemoryPoolArray* array = GetMemoryPoolArray();
    ASSERT_EQ(500u, array->GetMaximumPooledSize());
    ASSERT_EQ(126u, array->GetPoolCount());
    for (const Case& c : cases) {
        EXPECT_EQ(c.pool, CMemoryPoolArray::SPoolIndex(c.size)) << c.size;
        EXPECT_EQ(c.elementSize, array->GetPool(c.pool)->GetElementSize()) << c.size;
    }
    // Each chunk holds at most 4000 bytes of elements.
    EXPECT_EQ(500u, array->GetPool(0)->GetElementsPerChunk());
    EXPECT_EQ(333u, array->GetPool(3)->GetElementsPerChunk());
    EXPECT_EQ(8u, array->GetPool(125)->GetElementsPerChunk());
}

TEST(MemoryPool, ArrayServesSmallBlocksFromPools)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    CMemoryPoolArray* array = GetMemoryPoolArray();
    for (size_t size : {size_t(0), size_t(1), size_t(5), size_t(500)}) {
        CMemoryPool* pool = array->GetPool(CMemoryPoolArray::SPoolIndex(size));
        uint32_t inUse = pool->GetElementsInUse();
        void* block = array->Allocate(size, "Test", 1);
        EXPECT_EQ(inUse + 1, pool->GetElementsInUse()) << size;
        EXPECT_EQ(nullptr, FindLiveBlock(block)) << size;
        EXPECT_EQ(0u, uintptr_t(block) % 4) << size;
        array->Free(block, size);
        EXPECT_EQ(inUse, pool->GetElementsInUse()) << size;
    }
    array->Free(nullptr, 20);
    // Elements whose size is a multiple of 16 keep the 16-byte alignment of
    // the tracked payload.
    void* blocks[3];
    for (void*& b : blocks) {
        b = array->Allocate(48, "Test", 2);
        EXPECT_EQ(0u, uintptr_t(b) % 16);
    }
    for (void* b : blocks)
        array->Free(b, 48);
}

TEST(MemoryPool, LargerBlocksAreTrackedAsMemoryPool)
{
    CMemoryPoolArray* array = GetMemoryPoolArray();
    uint64_t before = CurrentBytes();
    void* block = array->Allocate(501, "Source/Caller", 9);
    CMemoryBlockHeader* h = FindLiveBlock(block);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(kAllocMemoryPool, h->m_Kind);
    EXPECT_STREQ("Source/Caller", h->m_AllocFile);
    EXPECT_EQ(9, h->m_AllocLine);
    EXPECT_EQ(before + 501, CurrentBytes());
    array->Free(block, 501);
    EXPECT_EQ(before, CurrentBytes());
}

TEST(MemoryPool, ElementsComeInAddressOrderThenLastInFirstOut)
{
    CMemoryPool pool;
    pool.SetElementSize(20);
    pool.SetElementsPerChunk(4);
    uint8_t* a = static_cast<uint8_t*>(pool.Allocate());
    uint8_t* b = static_cast<uint8_t*>(pool.Allocate());
    uint8_t* c = static_cast<uint8_t*>(pool.Allocate());
    uint8_t* d = static_cast<uint8_t*>(pool.Allocate());
    EXPECT_EQ(a + 20, b);
    EXPECT_EQ(b + 20, c);
    EXPECT_EQ(c + 20, d);
    // The lowest element sits right after the chunk's link.
    EXPECT_EQ(static_cast<uint8_t*>(pool.GetChunkList()) + CMemoryPool::kChunkLinkBytes, a);
    void* firstChunk = pool.GetChunkList();
    pool.Free(b);
    EXPECT_EQ(b, pool.Allocate());
    EXPECT_EQ(firstChunk, pool.GetChunkList());
    EXPECT_EQ(4u, pool.GetTotalElements());
    void* e = pool.Allocate();     // the fifth needs a second chunk
    EXPECT_NE(firstChunk, pool.GetChunkList());
    EXPECT_EQ(8u, pool.GetTotalElements());
    EXPECT_EQ(5u, pool.GetElementsInUse());
    for (void* p : {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(c),
                    static_cast<void*>(d), e})
        pool.Free(p);
    pool.ReleaseAll();
}

TEST(MemoryPool, ReleaseAllWaitsForTheLastElement)
{
    uint64_t before = CurrentBytes();
    CMemoryPool pool;
    pool.SetElementSize(16);
    pool.SetElementsPerChunk(2);
    void* x = pool.Allocate();
    void* y = pool.Allocate();
    void* z = pool.Allocate();
    pool.Free(x);
    pool.Free(y);
    uint64_t withChunks = CurrentBytes();
    EXPECT_GT(withChunks, before);
    pool.ReleaseAll();              // z is still in use: nothing goes
    EXPECT_EQ(withChunks, CurrentBytes());
    EXPECT_NE(nullptr, pool.GetChunkList());
    pool.Free(z);
    pool.ReleaseAll();
    EXPECT_EQ(before, CurrentBytes());
    EXPECT_EQ(nullptr, pool.GetChunkList());
    EXPECT_EQ(0u, pool.GetTotalElements());
}

TEST(MemoryPool, ChunksAreTrackedArrays)
{
    CMemoryPool pool;
    pool.SetElementSize(12);
    pool.SetElementsPerChunk(10);
    void* element = pool.Allocate();
    CMemoryBlockHeader* h = FindLiveBlock(pool.GetChunkList());
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(kAllocArray, h->m_Kind);
    EXPECT_STREQ("Source/RequiredCode/MemoryPool", h->m_AllocFile);
    EXPECT_EQ(200, h->m_AllocLine);
    EXPECT_EQ(120u + CMemoryPool::kChunkLinkBytes, h->m_Size);
    pool.Free(element);
    pool.ReleaseAll();
}

TEST(MemoryPool, ElementsHoldAtLeastALink)
{
    CMemoryPool pool;
    pool.SetElementSize(1);
    EXPECT_EQ(sizeof(void*), pool.GetElementSize());
    pool.SetChunkBytes(4000);
    EXPECT_EQ(4000u / sizeof(void*), pool.GetElementsPerChunk());
}

class CSmallPooled : public CPooledClassBase
{
public:
    virtual ~CSmallPooled() {}
    uint8_t m_Bytes[88];
};

class CLargePooled : public CSmallPooled
{
public:
    uint8_t m_More[500];
};

TEST(MemoryPool, PooledObjectsReleaseTheirCompleteSize)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    ASSERT_EQ(96u, sizeof(CSmallPooled));
    CMemoryPool* pool96 = GetMemoryPoolArray()->GetPool(24);
    uint32_t inUse = pool96->GetElementsInUse();
    CSmallPooled* small = new ("Source/Caller", 3) CSmallPooled;
    EXPECT_EQ(nullptr, FindLiveBlock(small));
    EXPECT_EQ(inUse + 1, pool96->GetElementsInUse());

    uint64_t before = CurrentBytes();
    // Deleted through the base: the virtual destructor passes the full size.
    CSmallPooled* large = new ("Source/Caller", 4) CLargePooled;
    CMemoryBlockHeader* h = FindLiveBlock(large);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(kAllocMemoryPool, h->m_Kind);
    EXPECT_EQ(4, h->m_AllocLine);
    EXPECT_EQ(sizeof(CLargePooled), h->m_Size);
    delete large;
    EXPECT_EQ(before, CurrentBytes());
    delete small;
    EXPECT_EQ(inUse, pool96->GetElementsInUse());
}

TEST(MemoryPool, ArrayRecordsArePlaced)
{
    CMemoryPoolArray* array = GetMemoryPoolArray();
    CMemoryBlockHeader* h = FindLiveBlock(array);
    ASSERT_NE(nullptr, h);
    EXPECT_STREQ("Source/RequiredCode/MemoryPoolArray", h->m_AllocFile);
    EXPECT_EQ(31, h->m_AllocLine);
    CMemoryBlockHeader* pools = FindLiveBlock(array->GetPool(0));
    ASSERT_NE(nullptr, pools);
    EXPECT_EQ(49, pools->m_AllocLine);
    EXPECT_EQ(kAllocArray, pools->m_Kind);
}

TEST(MemoryPoolDeathTest, ExitWalkReturnsFreeChunksAndKeepsUsedOnes)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    EXPECT_EXIT(
        {
            CMemoryPoolArray* array = GetMemoryPoolArray();
            void* kept = array->Allocate(200, "F", 1);
            void* keptChunk = array->GetPool(50)->GetChunkList();
            array->Free(array->Allocate(300, "F", 2), 300);
            void* freedChunk = array->GetPool(75)->GetChunkList();
            DestroyMemoryPoolArray();
            if (!FindLiveBlock(keptChunk))
                _exit(2);
            if (FindLiveBlock(freedChunk))
                _exit(3);
            if (GetMemoryPoolArray() == array)
                _exit(4);
            GetMemoryPoolArray()->Free(kept, 200);   // harmless
            DestroyMemoryPoolArray();                // and once only
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(MemoryPoolDeathTest, ProcessExitWithLiveElementsIsClean)
{
    // The ordinary exit runs the leak walk; elements still in use keep their
    // chunks and nothing fails.
    EXPECT_EXIT(
        {
            new ("F", 1) CSmallPooled;
            GetMemoryPoolArray()->Allocate(700, "F", 2);
            exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(MemoryPool, SelfTestLeavesNothingBehind)
{
    uint64_t before = CurrentBytes();
    // On a thread of its own, whose first block starts a run of sequence numbers: on this one,
    // two blocks can straddle the end of a run and skip the numbers other threads took since.
    uint32_t next = 0, after = 0;
    int answer = -1;
    std::thread([&] {
        next = GetAllocationCounter();
        answer = TestMemoryPool(nullptr);
        after = GetAllocationCounter();
    }).join();
    EXPECT_EQ(0, answer);
    EXPECT_EQ(before, CurrentBytes());
    EXPECT_EQ(next + 2, after);   // two chunks came and went
}

// Sound threads release blocks that the main thread made and the other way round: blocks
// cross threads in both directions, and every count comes back.
TEST(MemoryPool, BlocksReleasedOnAnotherThreadGoBack)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    CMemoryPoolArray* array = GetMemoryPoolArray();
    const size_t sizes[] = {8, 40, 96, 260, 500};
    uint32_t before[5];
    for (int i = 0; i < 5; ++i)
        before[i] = array->GetPool(CMemoryPoolArray::SPoolIndex(sizes[i]))->GetElementsInUse();
    std::vector<void*> made[5];
    std::thread maker([&] {
        for (int round = 0; round < 300; ++round)
            for (int i = 0; i < 5; ++i) {
                void* block = array->Allocate(sizes[i], "T", 1);
                memset(block, 0x5A, sizes[i]);
                made[i].push_back(block);
            }
    });
    maker.join();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(before[i] + 300, array->GetPool(CMemoryPoolArray::SPoolIndex(sizes[i]))->GetElementsInUse());
    // Released here and on a second thread; the blocks are then handed out again and must be
    // whole, distinct blocks.
    std::thread releaser([&] {
        for (int i = 0; i < 5; ++i)
            for (size_t k = 0; k < made[i].size(); k += 2)
                array->Free(made[i][k], sizes[i]);
    });
    for (int i = 0; i < 5; ++i)
        for (size_t k = 1; k < made[i].size(); k += 2)
            array->Free(made[i][k], sizes[i]);
    releaser.join();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(before[i], array->GetPool(CMemoryPoolArray::SPoolIndex(sizes[i]))->GetElementsInUse()) << sizes[i];
    std::vector<uint8_t*> again;
    for (int k = 0; k < 300; ++k) {
        uint8_t* block = static_cast<uint8_t*>(array->Allocate(260, "T", 2));
        memset(block, k & 0xFF, 260);
        again.push_back(block);
    }
    for (int k = 0; k < 300; ++k) {
        EXPECT_EQ(k & 0xFF, again[k][0]);
        EXPECT_EQ(k & 0xFF, again[k][259]);
        array->Free(again[k], 260);
    }
}

TEST(MemoryPool, AThreadGetsItsLastReleasedElementFirst)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    CMemoryPoolArray* array = GetMemoryPoolArray();
    for (size_t size : {size_t(12), size_t(100), size_t(480)}) {
        void* a = array->Allocate(size, "T", 1);
        void* b = array->Allocate(size, "T", 1);
        array->Free(a, size);
        array->Free(b, size);
        EXPECT_EQ(b, array->Allocate(size, "T", 1)) << size;
        EXPECT_EQ(a, array->Allocate(size, "T", 1)) << size;
        array->Free(a, size);
        array->Free(b, size);
    }
}

// A pool whose free elements are nearly all held by other threads (live, or ready in their own
// caches after a burst): a thread that uses it once in a while is not given a cache (the pool
// does not grow for it), but one that keeps using it gets one, rather than taking the array's
// lock for every block as long as it runs.
TEST(MemoryPool, AThreadThatKeepsUsingANearlyExhaustedPoolCachesIt)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    const size_t size = 500;
    CMemoryPoolArray* array = GetMemoryPoolArray();
    const uint32_t index = CMemoryPoolArray::SPoolIndex(size);
    CMemoryPool* pool = array->GetPool(index);
    const uint32_t inUseBefore = pool->GetElementsInUse();
    // Whatever this thread's cache holds stays there, out of other threads' reach.
    const uint32_t ownCached = t_PoolCache.m_Bins[index].m_Count.load();
    // A fresh thread takes the pool's free elements, growing it by a chunk at most once, until
    // 1 to 7 are left and its own cache is empty.
    std::vector<void*> held;
    uint32_t poolFree = 0;
    std::thread([&] {
        const CPoolCacheBin& bin = t_PoolCache.m_Bins[index];
        auto freeInPool = [&] {
            return pool->GetTotalElements() - pool->GetElementsInUse() - ownCached - bin.m_Count.load();
        };
        while ((freeInPool() >= 8 || bin.m_Count.load() > 0) && held.size() < 100000)
            held.push_back(array->Allocate(size, "T", 1));
        if (freeInPool() == 0)
            held.push_back(array->Allocate(size, "T", 1));
        while (bin.m_Count.load() > 0)
            held.push_back(array->Allocate(size, "T", 1));
        poolFree = freeInPool();
    }).join();
    ASSERT_GE(poolFree, 1u);
    ASSERT_LE(poolFree, 7u);
    const uint32_t totalBefore = pool->GetTotalElements();

    uint32_t limitAfterFew = 0, totalAfterFew = 0, limit = 0, cached = 0;
    std::thread user([&] {
        const CPoolCacheBin& bin = t_PoolCache.m_Bins[index];
        for (int k = 0; k < 40; ++k) {
            if (k == 3) {
                limitAfterFew = bin.m_Limit;
                totalAfterFew = pool->GetTotalElements();
            }
            void* block = array->Allocate(size, "T", 2);
            memset(block, k, size);
            array->Free(block, size);
        }
        limit = bin.m_Limit;
        cached = bin.m_Count.load();
    });
    user.join();
    EXPECT_EQ(0u, limitAfterFew);
    EXPECT_EQ(totalBefore, totalAfterFew);
    EXPECT_GE(limit, 8u);
    EXPECT_GT(cached, 0u);
    EXPECT_LE(pool->GetTotalElements(), totalBefore + pool->GetElementsPerChunk());

    for (void* block : held)
        array->Free(block, size);
    EXPECT_EQ(inUseBefore, pool->GetElementsInUse());
}

// Bursts of live blocks, below and well above what a thread first caches of a pool: once the
// thread ends, every element it cached, however many its bursts taught it to keep, is back.
TEST(MemoryPoolDeathTest, EndedThreadsLeaveNothingThatKeepsAChunk)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    struct Case { size_t size; int held; };
    for (const Case c : {Case{300, 64}, Case{204, 256}, Case{444, 600}}) {
        EXPECT_EXIT(
            {
                CMemoryPoolArray* array = GetMemoryPoolArray();
                const uint32_t index = CMemoryPoolArray::SPoolIndex(c.size);
                std::thread worker([array, c] {
                    std::vector<void*> held(size_t(c.held));
                    for (int round = 0; round < 50; ++round) {
                        for (void*& block : held)
                            block = array->Allocate(c.size, "F", 1);
                        for (void* block : held)
                            array->Free(block, c.size);
                    }
                });
                worker.join();
                void* chunk = array->GetPool(index)->GetChunkList();
                if (!chunk || array->GetPool(index)->GetElementsInUse() != 0)
                    _exit(2);
                DestroyMemoryPoolArray();
                _exit(FindLiveBlock(chunk) ? 3 : 0);
            },
            testing::ExitedWithCode(0), "")
            << c.size;
    }
}

// Bursts larger than any thread caches, made on one thread and released on another at the same
// time (every third one by the maker itself, so that it learns to refill in large batches), so
// that elements go from one thread's cache to the pool and on to the other's in batches. Once both threads have ended, every element the pool counts as free must be on its
// free list exactly once, at an element's place in one of its chunks: the pool hands out that
// many distinct elements before it grows. Answers 0, or what was wrong. Run alone in a child
// process, which may then take elements from the pool directly.
int PassBurstsBetweenThreadsAndAudit()
{
    const size_t size = 64;
    const int kRounds = 60;
    const int kBurst = 1500;
    CMemoryPoolArray* array = GetMemoryPoolArray();
    const uint32_t index = CMemoryPoolArray::SPoolIndex(size);
    CMemoryPool* pool = array->GetPool(index);
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<void*>> ready;   // at most two bursts wait
    std::thread maker([&] {
        for (int round = 0; round < kRounds; ++round) {
            std::vector<void*> burst(kBurst);
            for (void*& block : burst)
                block = array->Allocate(size, "F", 1);
            if (round % 3 == 2) {
                for (void* block : burst)
                    array->Free(block, size);
                continue;
            }
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return ready.size() < 2; });
            ready.push_back(std::move(burst));
            changed.notify_all();
        }
    });
    std::thread releaser([&] {
        for (int round = 0; round < kRounds; ++round) {
            if (round % 3 == 2)
                continue;
            std::vector<void*> burst;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return !ready.empty(); });
                burst = std::move(ready.front());
                ready.pop_front();
                changed.notify_all();
            }
            for (void* block : burst)
                array->Free(block, size);
        }
    });
    maker.join();
    releaser.join();
    // What this thread caches is neither in use nor on the free list.
    const uint32_t ownCached = t_PoolCache.m_Bins[index].m_Count.load();
    const uint32_t total = pool->GetTotalElements();
    const uint32_t free = total - pool->GetElementsInUse() - ownCached;
    if (free < uint32_t(kBurst))
        return 2;
    std::set<uintptr_t> seen;
    for (;;) {
        const uintptr_t element = uintptr_t(pool->Allocate());
        if (pool->GetTotalElements() != total)
            break;    // grown: the free list was empty
        if (!seen.insert(element).second)
            return 3;
        bool placed = false;
        for (void* chunk = pool->GetChunkList(); chunk && !placed; chunk = *static_cast<void**>(chunk)) {
            const uintptr_t first = uintptr_t(chunk) + CMemoryPool::kChunkLinkBytes;
            placed = element >= first && element - first < uintptr_t(pool->GetElementsPerChunk()) * size
                     && (element - first) % size == 0;
        }
        if (!placed)
            return 4;
    }
    return seen.size() == free ? 0 : 5;
}

TEST(MemoryPoolDeathTest, ElementsPassedBetweenThreadsAllComeBackOnce)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    EXPECT_EXIT(_exit(PassBurstsBetweenThreadsAndAudit()), testing::ExitedWithCode(0), "");
}

} // namespace
