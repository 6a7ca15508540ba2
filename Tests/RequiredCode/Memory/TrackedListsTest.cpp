// The tracked allocator's lists of live blocks, one per thread: blocks cross threads, lists
// outlive their threads, and the walks, reports and counters see every list as one.
#include "TrackedAllocator.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Counters
{
    uint64_t current, total, maximum;
    static Counters Now()
    {
        Counters c;
        GetMemoryCounters(&c.current, &c.total, &c.maximum);
        return c;
    }
};

// Runs the work on a thread of its own and waits for the thread to end. A bare POSIX thread:
// std::thread would allocate its own record, which the counters would see.
template <class Work>
void OnEndedThread(Work work)
{
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(&thread, nullptr, [](void* w) -> void* {
        (*static_cast<Work*>(w))();
        return nullptr;
    }, &work));
    pthread_join(thread, nullptr);
}

// The live blocks made at the given files, in walk order: the first letter of each file and
// each block's sequence number. The visitor must not allocate, and blocks may go as soon as
// the walk is over, so these are kept, not the blocks.
struct CWalkOrder
{
    std::string           m_Letters;
    std::vector<uint32_t> m_Numbers;
};

CWalkOrder WalkOrder(const std::vector<const char*>& files)
{
    struct CRoom { const std::vector<const char*>* m_Files; char m_Letters[64]; uint32_t m_Numbers[64]; size_t m_Used; };
    CRoom room = {&files, {}, {}, 0};
    WalkAllocations([](CMemoryBlockHeader* h, void* r) {
        CRoom& room = *static_cast<CRoom*>(r);
        for (const char* file : *room.m_Files)
            if (h->m_AllocFile == file && room.m_Used < 64) {
                room.m_Letters[room.m_Used] = file[0];
                room.m_Numbers[room.m_Used++] = h->m_SequenceNumber;
            }
    }, &room);
    return CWalkOrder{std::string(room.m_Letters, room.m_Used),
                      std::vector<uint32_t>(room.m_Numbers, room.m_Numbers + room.m_Used)};
}

bool IsWholeList()
{
    bool whole = true;
    WalkAllocations([](CMemoryBlockHeader* h, void* ok) {
        if (!ValidateBlockHeader(h))
            *static_cast<bool*>(ok) = false;
    }, &whole);
    return whole;
}

TEST(TrackedLists, ABlockOfAnEndedThreadStaysInItsListUntilReleasedHere)
{
    Counters before = Counters::Now();
    void* mine = TrackedAlloc(40, "Main", 1, kAllocObject);
    void* theirs = nullptr;
    OnEndedThread([&] { theirs = TrackedAlloc(3000, "Worker", 2, kAllocObject); });
    CMemoryBlockHeader* h = FindLiveBlock(theirs);
    ASSERT_NE(nullptr, h);
    EXPECT_NE(GetBlockHeader(mine)->m_ListIndex, h->m_ListIndex);
    EXPECT_STREQ("Worker", h->m_AllocFile);
    EXPECT_TRUE(ValidateBlockHeader(h));
    Counters during = Counters::Now();
    EXPECT_EQ(before.current + 3040, during.current);
    EXPECT_EQ(before.total + 3040, during.total);

    TrackedFree(theirs, kAllocObject);   // another thread's list, released from here
    EXPECT_EQ(nullptr, FindLiveBlock(theirs));
    TrackedFree(mine, kAllocObject);
    EXPECT_EQ(before.current, Counters::Now().current);
    EXPECT_TRUE(IsWholeList());
}

// The next new thread adopts the list an ended thread gave up, with the blocks still in it.
TEST(TrackedLists, ANewThreadAdoptsTheListOfAnEndedOne)
{
    void* first = nullptr;
    void* second = nullptr;
    OnEndedThread([&] { first = TrackedAlloc(10, "First", 1, kAllocObject); });
    OnEndedThread([&] { second = TrackedAlloc(10, "Second", 2, kAllocObject); });
    CMemoryBlockHeader* a = GetBlockHeader(first);
    CMemoryBlockHeader* b = GetBlockHeader(second);
    EXPECT_EQ(a->m_ListIndex, b->m_ListIndex);
    EXPECT_EQ(a, b->m_Next);
    EXPECT_EQ(b, a->m_Previous);
    CMemoryBlockHeader* older = a->m_Next;   // blocks left by earlier threads, if any
    TrackedFree(first, kAllocObject);
    EXPECT_EQ(older, b->m_Next);
    EXPECT_TRUE(ValidateBlockHeader(b));
    TrackedFree(second, kAllocObject);
}

// The walk gives the blocks of every list, merged by sequence number, newest first. Threads
// take their numbers in runs, so across threads the numbers follow the runs, not the clock;
// within a list they follow the clock.
TEST(TrackedLists, TheWalkMergesTheListsNewestFirst)
{
    static const char kA[] = "A", kB[] = "B", kC[] = "C", kD[] = "D";
    void* a = TrackedAlloc(1, kA, 1, kAllocObject);
    void* b = nullptr;
    void* d = nullptr;
    OnEndedThread([&] { b = TrackedAlloc(2, kB, 2, kAllocObject); });
    void* c = TrackedAlloc(3, kC, 3, kAllocObject);
    OnEndedThread([&] { d = TrackedAlloc(4, kD, 4, kAllocObject); });
    const CWalkOrder order = WalkOrder({kA, kB, kC, kD});
    ASSERT_EQ(4u, order.m_Letters.size()) << order.m_Letters;
    for (size_t i = 1; i < 4; ++i)
        EXPECT_GT(int32_t(order.m_Numbers[i - 1] - order.m_Numbers[i]), 0) << order.m_Letters;
    // C after A on this thread; D's thread adopted B's list, so D after B.
    EXPECT_LT(order.m_Letters.find('C'), order.m_Letters.find('A')) << order.m_Letters;
    EXPECT_LT(order.m_Letters.find('D'), order.m_Letters.find('B')) << order.m_Letters;
    for (void* p : {a, b, c, d})
        TrackedFree(p, kAllocObject);
}

// Each list takes its sequence numbers in runs: numbers never repeat across threads, and a
// thread's own blocks count up. Enough blocks that every thread reaches the longest runs.
TEST(TrackedLists, SequenceNumbersAreUniqueAcrossThreads)
{
    const int kThreads = 4, kBlocks = 5000;
    std::vector<void*> blocks[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&blocks, t] {
            for (int i = 0; i < kBlocks; ++i)
                blocks[t].push_back(TrackedAlloc(size_t(i % 50), "S", t, kAllocObject));
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<uint32_t> seen;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kBlocks; ++i) {
            const uint32_t number = GetBlockHeader(blocks[t][i])->m_SequenceNumber;
            EXPECT_TRUE(seen.insert(number).second) << number;
            if (i > 0) {
                EXPECT_GT(int32_t(number - GetBlockHeader(blocks[t][i - 1])->m_SequenceNumber), 0);
            }
        }
    }
    for (int t = 0; t < kThreads; ++t)
        for (void* p : blocks[t])
            TrackedFree(p, kAllocObject);
}

// A thread's first run is 64 numbers long, each further one twice the one before, up to 4,096.
// A thread started while the busy one is between two of its runs takes the next run from the
// counter, so its first number is where the busy thread's run ends. When the busy thread ends
// with its blocks still alive, they stay in its list until released here, and the thread that
// adopts the list starts again with a short run.
TEST(TrackedLists, ABusyThreadsRunsGrowAndAnAdoptingThreadStartsShort)
{
    // The number the next new thread starts with: it ends at once, giving the rest back.
    auto probe = [] {
        uint32_t number = 0;
        OnEndedThread([&] {
            void* block = TrackedAlloc(1, "Probe", 1, kAllocObject);
            number = GetBlockHeader(block)->m_SequenceNumber;
            TrackedFree(block, kAllocObject);
        });
        return number;
    };
    static const uint32_t kRuns[] = {64, 128, 256, 512, 1024, 2048, 4096, 4096};
    // Room made here: the busy thread allocates nothing but its blocks.
    std::vector<void*> blocks;
    std::vector<uint32_t> runEnds, runStarts;
    blocks.reserve(16384);
    runEnds.reserve(8);
    runStarts.reserve(8);
    const Counters before = Counters::Now();
    uint32_t busyList = 0;
    OnEndedThread([&] {
        for (uint32_t run : kRuns) {
            for (uint32_t i = 0; i < run; ++i) {
                blocks.push_back(TrackedAlloc(8, "Busy", 1, kAllocObject));
                if (i == 0) {
                    runStarts.push_back(GetBlockHeader(blocks.back())->m_SequenceNumber);
                    runEnds.push_back(probe());
                }
            }
        }
        busyList = GetBlockHeader(blocks.back())->m_ListIndex;
    });
    ASSERT_EQ(8u, runEnds.size());
    for (size_t r = 0; r < runEnds.size(); ++r)
        EXPECT_EQ(kRuns[r], runEnds[r] - runStarts[r]) << "run " << r;
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_GT(int32_t(GetBlockHeader(blocks[i])->m_SequenceNumber - GetBlockHeader(blocks[i - 1])->m_SequenceNumber), 0);
    EXPECT_EQ(before.current + 8 * blocks.size(), Counters::Now().current);

    // The busy thread has ended; the next thread adopts its list, blocks and all.
    uint32_t adoptedList = ~0u, adoptedStart = 0, adoptedRunEnd = 0;
    OnEndedThread([&] {
        void* block = TrackedAlloc(8, "Adopter", 2, kAllocObject);
        CMemoryBlockHeader* h = GetBlockHeader(block);
        adoptedList = h->m_ListIndex;
        adoptedStart = h->m_SequenceNumber;
        EXPECT_EQ(GetBlockHeader(blocks.back()), h->m_Next);
        adoptedRunEnd = probe();
        TrackedFree(block, kAllocObject);
    });
    EXPECT_EQ(busyList, adoptedList);
    EXPECT_EQ(64u, adoptedRunEnd - adoptedStart);

    for (void* p : blocks)
        TrackedFree(p, kAllocObject);
    EXPECT_EQ(before.current, Counters::Now().current);
    EXPECT_TRUE(IsWholeList());
}

// A thread's counts reach the process-wide ones when it ends, its peak included.
TEST(TrackedLists, CountersAddUpTheThreadsAndKeepTheirPeak)
{
    Counters before = Counters::Now();
    void* kept = nullptr;
    OnEndedThread([&] {
        void* big = TrackedAlloc(3000, "P", 1, kAllocObject);
        kept = TrackedAlloc(2000, "P", 2, kAllocObject);
        TrackedFree(big, kAllocObject);
    });
    Counters after = Counters::Now();
    EXPECT_EQ(before.current + 2000, after.current);
    EXPECT_EQ(before.total + 5000, after.total);
    EXPECT_EQ(std::max(before.maximum, before.current + 5000), after.maximum);

    // A peak far above the last one, reached and left on a thread that then ends.
    const size_t huge = size_t(after.maximum - after.current) + (256 << 10);
    OnEndedThread([&] { TrackedFree(TrackedAlloc(huge, "P", 3, kAllocObject), kAllocObject); });
    EXPECT_EQ(after.current + huge, Counters::Now().maximum);
    TrackedFree(kept, kAllocObject);
    EXPECT_EQ(before.current, Counters::Now().current);
}

// The summary lists a large block of an ended thread beside one of this thread, newest first,
// in the same lines as ever, and its totals are the counters.
TEST(TrackedLists, MemorySummaryCoversEveryList)
{
    void* here = TrackedAlloc(5000, "Source/Here", 7, kAllocObject);
    void* there = nullptr;
    OnEndedThread([&] { there = TrackedAlloc(6000, "Source/There", 8, kAllocObject); });
    const uint32_t hereNumber = GetBlockHeader(here)->m_SequenceNumber;
    const uint32_t thereNumber = GetBlockHeader(there)->m_SequenceNumber;
    WriteMemorySummary();
    Counters counters = Counters::Now();
    FILE* file = fopen("MemSummery.csv", "r");
    ASSERT_NE(nullptr, file);
    std::string text;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, n);
    fclose(file);
    remove("MemSummery.csv");
    char line[160];
    snprintf(line, sizeof line, "%u,6000,File Source/There: Line 8\n", thereNumber);
    const size_t thereAt = text.find(line);
    snprintf(line, sizeof line, "%u,5000,File Source/Here: Line 7\n", hereNumber);
    const size_t hereAt = text.find(line);
    ASSERT_NE(std::string::npos, thereAt);
    ASSERT_NE(std::string::npos, hereAt);
    EXPECT_LT(thereAt, hereAt);
    // Nothing allocated between the file and the counters on this thread, and no other runs.
    snprintf(line, sizeof line, "Total Alloc = %llu: Max   Alloc = %llu: Curr  Alloc = %llu\n",
             (unsigned long long)counters.total, (unsigned long long)counters.maximum,
             (unsigned long long)counters.current);
    EXPECT_NE(std::string::npos, text.find(line)) << text.substr(text.size() > 200 ? text.size() - 200 : 0);
    TrackedFree(there, kAllocObject);
    TrackedFree(here, kAllocObject);
}

// A pointer into the first 64 bytes of a block of another list finds its block.
TEST(TrackedLists, AnInteriorPointerFindsItsBlockInAnotherList)
{
    Counters before = Counters::Now();
    uint8_t* p = nullptr;
    OnEndedThread([&] { p = static_cast<uint8_t*>(TrackedAlloc(100, "I", 1, kAllocObject)); });
    memset(p, 0, 100);   // a zero word in front of the pointer reads as list 0
    TrackedFree(p + 32, kAllocObject);
    EXPECT_EQ(nullptr, FindLiveBlock(p));
    EXPECT_EQ(before.current, Counters::Now().current);
    EXPECT_TRUE(IsWholeList());
}

} // namespace
