// Console messages, clocks, path text, integer helpers and the tracked allocator.
#include "Console.h"
#include "TrackedAllocator.h"
#include "Debug.h"
#include "MemoryPool.h"

#include "SanitizerSupport.h"

#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Checks the base helpers that the rest of the program stands on: console messages, clocks, path
// text, integer arithmetic and the allocator behind global new and delete. The allocator's
// counters, its list of live blocks and the clock source belong to the whole process, so the tests
// compare readings taken before and after instead of absolute values, and put back what they
// change. Steps that end the process, or switch a part of it off for good, run in the child
// process of an exit test. Header checks reach from a payload pointer to its block through
// GetBlockHeader, or search for it with FindLiveBlock.
extern char** environ;

namespace {

void* volatile g_Sink;   // keeps the compiler from dropping an allocation

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

TEST(DebugMessages, PrintFormats)
{
    testing::internal::CaptureStdout();
    // The text ends in a lone percent sign, which must come out as it stands.
    DebugPrint("hello 100%");
    ShowSystemMessage("Title", "Text");
    EXPECT_EQ("DEBUG: hello 100%\nSYSTEM MESSAGE: Title ... Text\n",
              testing::internal::GetCapturedStdout());
}

TEST(DebugMessages, SystemMessageNeitherWaitsNorExits)
{
    // The child reaches code 7 only if the message call returns; a call that ended the process
    // would give another code.
    EXPECT_EXIT(
        {
            ShowSystemMessage("A", "B");
            _exit(7);
        },
        testing::ExitedWithCode(7), "");
}

// ---------------------------------------------------------------------------
// Clocks
// ---------------------------------------------------------------------------

TEST(DebugClocks, TicksCountFromProcessStart)
{
    // A test process is seconds old: ticks based on anything but its start
    // (the epoch, the machine's boot) would be far larger.
    EXPECT_LT(GetTickCount(), 600000u);
    // These ticks keep to 24 bits, so the highest value is 16777215.
    EXPECT_LE(GetTicks24(), 0xFFFFFFu);
    EXPECT_EQ(1000000, GetMicrosecondFrequency());
}

TEST(DebugClocks, SleepWaitsAtLeastTheTime)
{
    int64_t before = GetMicroseconds();
    uint32_t ticksBefore = GetTickCount();
    Sleep(30);
    int64_t after = GetMicroseconds();
    // 30 ms are 30000 microseconds; the bound leaves one millisecond of slack, while the tick
    // count below must show the full 30.
    EXPECT_GE(after - before, 29000);
    // The unsigned difference is taken first and then read as signed, so a tick counter that wraps
    // in between still gives the right distance.
    EXPECT_GE(int32_t(GetTickCount() - ticksBefore), 30);
}

int64_t s_TestClockNow = 0;
// Stands still until a test moves s_TestClockNow, so two readings in a row are equal.
int64_t TestClockNow() { return s_TestClockNow; }

TEST(DebugClocks, ATestClockDrivesBothClocksButNotSleep)
{
    const uint32_t ticksBefore = GetTickCount();
    // The test clock starts at the present real time, so switching over makes neither clock jump
    // back.
    s_TestClockNow = GetMicroseconds();
    SetClockSource(&TestClockNow);
    EXPECT_EQ(s_TestClockNow, GetMicroseconds());
    // 2500000 microseconds are 2.5 seconds, which must show up below as at least 2500 ticks.
    s_TestClockNow += 2500000;
    EXPECT_EQ(s_TestClockNow, GetMicroseconds());
    const uint32_t ticks = GetTickCount();
    Sleep(5);                                   // the test clock stands still: Sleep must not hang
    EXPECT_EQ(ticks, GetTickCount());
    // The source holds for the whole process: left in place, it would freeze the clocks for the
    // tests that follow.
    SetClockSource(nullptr);
    EXPECT_GE(int32_t(ticks - ticksBefore), 2500);
    // The real clock was not pushed forward: far less than 2.5 real seconds have passed, so it
    // still lies behind the test clock.
    EXPECT_LT(GetMicroseconds(), s_TestClockNow);
}

TEST(DebugClocks, MicrosecondsNeverGoBack)
{
    int64_t last = GetMicroseconds();
    for (int i = 0; i < 1000; ++i) {
        int64_t now = GetMicroseconds();
        // Equal readings are allowed, as two calls can fall into the same microsecond.
        ASSERT_GE(now, last);
        last = now;
    }
}

// ---------------------------------------------------------------------------
// Path text
// ---------------------------------------------------------------------------

TEST(DebugPaths, FileNamePart)
{
    const char* a = "Data/Frames\\Fish.tga";
    // Both kinds of slash separate: "Data/" is 5 characters and "Frames\" 7, so the name starts at
    // 12. The answer points into the given text, not to a copy.
    EXPECT_EQ(a + 12, GetFileNamePart(a));
    const char* b = "Fish.tga";
    EXPECT_EQ(b, GetFileNamePart(b));
    const char* c = "Data/Frames/";
    // A path that ends in a separator has an empty name, not a null one.
    EXPECT_STREQ("", GetFileNamePart(c));
    // A null path gives a fixed text, so the caller always gets something printable.
    EXPECT_STREQ("In Path Name Null!", GetFileNamePart(static_cast<const char*>(nullptr)));
}

TEST(DebugPaths, ExtensionsOfTheNameOnly)
{
    struct Case { const char* path; const char* extension; };
    // Only a dot behind the last separator counts, and of several dots the last one. A name that
    // starts with its only dot is all extension, and without an extension the answer is an empty
    // text.
    const Case cases[] = {
        {"a/b.c/name", ""}, {"a/b.c/name.txt", ".txt"}, {"x.tar.gz", ".gz"},
        {"dir.d\\file", ""}, {"", ""}, {".hidden", ".hidden"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.extension, GetFileExtension(c.path)) << c.path;
}

TEST(DebugPaths, EditingOperations)
{
    // The steps share one buffer, and most start from the text the step before left, so their
    // order matters.
    char buffer[256];
    strcpy(buffer, "Data/Levels/set.qzt");
    SetFileExtension(buffer, ".bak");
    EXPECT_STREQ("Data/Levels/set.bak", buffer);
    strcpy(buffer, "Data/Levels/set");
    // With no extension to replace, the new one is appended.
    SetFileExtension(buffer, ".qzt");
    EXPECT_STREQ("Data/Levels/set.qzt", buffer);
    RemoveFileNamePart(buffer);
    EXPECT_STREQ("Data/Levels/", buffer);
    // The folder already ends in a slash, so no second one is put in; the next call finds none
    // after "x" and adds it. The answer points at the appended part inside the buffer.
    char* name = AppendPathComponent(buffer, "x");
    EXPECT_STREQ("Data/Levels/x", buffer);
    EXPECT_STREQ("x", name);
    name = AppendPathComponent(buffer, "y");
    EXPECT_STREQ("Data/Levels/x/y", buffer);
    // "Data/Levels/" is 12 characters and "x/" two more, so "y" starts at 14.
    EXPECT_EQ(buffer + 14, name);
    AppendPathComponentBackslash(buffer, "z");
    EXPECT_STREQ("Data/Levels/x/y\\z", buffer);
    AddTrailingBackslash(buffer);
    EXPECT_STREQ("Data/Levels/x/y\\z\\", buffer);
    // A second call adds nothing, just as the second removal below takes nothing more away.
    AddTrailingBackslash(buffer);
    EXPECT_STREQ("Data/Levels/x/y\\z\\", buffer);
    RemoveTrailingSlash(buffer);
    EXPECT_STREQ("Data/Levels/x/y\\z", buffer);
    RemoveTrailingSlash(buffer);
    EXPECT_STREQ("Data/Levels/x/y\\z", buffer);

    ClearString(buffer);
    EXPECT_STREQ("", buffer);
    // Empty text stays empty: a lone backslash would turn a relative path into the root. For the
    // same reason the append below puts no separator before the first part.
    AddTrailingBackslash(buffer);
    EXPECT_STREQ("", buffer);
    AppendPathComponent(buffer, "first");
    EXPECT_STREQ("first", buffer);
}

TEST(DebugPaths, Combining)
{
    char buffer[256];
    CombinePath(buffer, "Data", "Fonts");
    EXPECT_STREQ("Data/Fonts", buffer);
    // A backslash at the end of the folder serves as the separator, so no slash is added.
    CombinePath(buffer, "Data\\", "Fonts");
    EXPECT_STREQ("Data\\Fonts", buffer);
    CombinePath(buffer, "", "Fonts");
    EXPECT_STREQ("Fonts", buffer);
    CombinePathAndExtension(buffer, "Data", "Local", ".txt");
    EXPECT_STREQ("Data/Local.txt", buffer);
    // The last two parts bring their own slash, which must not be doubled; only "Game" gets one
    // put before it.
    CombinePathParts(buffer, "INI", "Game", "/Section", "/Key");
    EXPECT_STREQ("INI/Game/Section/Key", buffer);
    // The folder may be the buffer itself.
    strcpy(buffer, "Root");
    CombinePath(buffer, buffer, "Leaf");
    EXPECT_STREQ("Root/Leaf", buffer);
    // Only the first character is looked at, so "a/" is no separator, and neither is the empty
    // text.
    EXPECT_TRUE(IsPathSeparator("/a"));
    EXPECT_TRUE(IsPathSeparator("\\a"));
    EXPECT_FALSE(IsPathSeparator("a/"));
    EXPECT_FALSE(IsPathSeparator(""));
}

// ---------------------------------------------------------------------------
// Integer helpers
// ---------------------------------------------------------------------------

TEST(DebugArithmetic, MulDivFamily)
{
    // A zero divisor answers -1 instead of trapping. A caller can't tell this from a true result
    // of -1.
    EXPECT_EQ(-1, MulDiv(7, 3, 0));
    // 21 / 2 is cut to 10. The Windows function of the same name rounds to the nearest and would
    // give 11.
    EXPECT_EQ(10, MulDiv(7, 3, 2));
    EXPECT_EQ(-10, MulDiv(-7, 3, 2));      // toward zero
    EXPECT_EQ(-10, MulDiv(7, 3, -2));
    EXPECT_EQ(2000000000, MulDiv(2000000000, 100000, 100000));  // 64-bit intermediate
    // The divisor is the second argument here and the shift the third; a zero divisor again
    // answers -1.
    EXPECT_EQ(-1, MulDivShift(5, 0, 4));
    EXPECT_EQ(26, MulDivShift(5, 3, 4));   // 80 / 3
    EXPECT_EQ(-26, MulDivShift(-5, 3, 4));
    // The shifted value is 2 to the 50th before the division brings it back to 2 to the 30th, so
    // 32 bits would not hold the step between.
    EXPECT_EQ(1 << 30, MulDivShift(1 << 20, 1 << 20, 30));
    EXPECT_EQ(60, MulShift(3, 5, 2));
    // The result keeps the low 32 bits, so a bit shifted to place 31 gives the most negative
    // integer.
    EXPECT_EQ(int32_t(0x80000000u), MulShift(1, 1, 31));
}

int TimesTwo(void* object)
{
    // The object must really be an int, since the untyped pointer carries nothing to check it by.
    return *static_cast<int*>(object) * 2;
}

TEST(DebugArithmetic, CallFunctionPointerPassesTheObject)
{
    int value = 21;
    EXPECT_EQ(42, CallFunctionPointer(&value, TimesTwo));
}

// ---------------------------------------------------------------------------
// Tracked allocation
// ---------------------------------------------------------------------------

struct Counters
{
    // Bytes live now, bytes ever requested, and the highest number live at one time. They count
    // the requested sizes, without the header and guard bytes.
    uint64_t current, total, maximum;
    static Counters Now()
    {
        Counters c;
        GetMemoryCounters(&c.current, &c.total, &c.maximum);
        return c;
    }
};

TEST(TrackedAlloc, CountersFollowAllocationAndRelease)
{
    // Nothing else may allocate between the two readings, or the exact differences below fail.
    Counters before = Counters::Now();
    void* a = ::operator new(100);
    void* b = ::operator new(50);
    ::operator delete(a);
    Counters after = Counters::Now();
    EXPECT_EQ(before.current + 50, after.current);
    EXPECT_EQ(before.total + 150, after.total);
    // Both blocks were live together for a moment, 150 bytes above the start. That becomes the
    // maximum only if the process had not been higher before.
    EXPECT_EQ(std::max(before.maximum, before.current + 150), after.maximum);
    ::operator delete(b);
    EXPECT_EQ(before.current, Counters::Now().current);
}

TEST(TrackedAlloc, MaximumKeepsThePeak)
{
    Counters before = Counters::Now();
    // Enough to pass whatever peak the process reached so far.
    size_t big = size_t(before.maximum - before.current) + 4096;
    void* block = ::operator new(big);
    ::operator delete(block);
    Counters after = Counters::Now();
    // The block lifts the live bytes to 4096 above the old peak, and its release must not lower
    // the new one.
    EXPECT_EQ(before.current + big, after.maximum);
    EXPECT_EQ(before.current, after.current);
}

TEST(TrackedAlloc, FillAndGuardBytes)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    // Size 0 counts too: it still gets a block of its own with a header and guard bytes.
    for (size_t size : {size_t(0), size_t(1), size_t(100), size_t(1000)}) {
        uint8_t* p = static_cast<uint8_t*>(::operator new(size));
        EXPECT_EQ(0u, uintptr_t(p) % 16);
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(0xCF, p[i]) << size << " at " << i;
        // The eight guard bytes follow the requested size directly, without rounding: for size 1
        // they start at p[1].
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(0xEB, p[size + i]) << size;
        CMemoryBlockHeader* h = GetBlockHeader(p);
        EXPECT_EQ(size, h->m_Size);
        EXPECT_EQ(kAllocObject, h->m_Kind);
        EXPECT_STREQ("Source/RequiredCode/Debug", h->m_AllocFile);
        // Plain new knows no caller, so each such block carries the fixed place of the operator
        // itself, and the array form another line. These numbers must agree with what the
        // allocator records.
        EXPECT_EQ(578, h->m_AllocLine);
        // Pointers are compared here, not texts: a new block's owner is the very place that
        // allocated it.
        EXPECT_EQ(h->m_AllocFile, h->m_OwnerFile);
        ::operator delete(p);
    }
    uint8_t* q = static_cast<uint8_t*>(::operator new[](4));
    EXPECT_EQ(kAllocArray, GetBlockHeader(q)->m_Kind);
    EXPECT_EQ(586, GetBlockHeader(q)->m_AllocLine);
    ::operator delete[](q);
}

TEST(TrackedAlloc, PlacedOperatorsRecordTheCaller)
{
    int* one = new ("Module.cpp", 12) int;
    int* many = new ("Module.cpp", 13) int[5];
    CMemoryBlockHeader* h = GetBlockHeader(one);
    EXPECT_STREQ("Module.cpp", h->m_AllocFile);
    EXPECT_EQ(12, h->m_AllocLine);
    EXPECT_EQ(kAllocObject, h->m_Kind);
    EXPECT_EQ(13, GetBlockHeader(many)->m_AllocLine);
    EXPECT_EQ(kAllocArray, GetBlockHeader(many)->m_Kind);
    delete one;
    delete[] many;
}

// Runs checks of consecutive sequence numbers on a thread of its own, whose first block starts a
// run of numbers: on a thread that allocated before, two blocks can straddle the end of its run
// and skip the numbers other threads took since.
template <class Checks>
void OnAFreshThread(Checks checks)
{
    // Joining before the return keeps the checks within the test that started them.
    std::thread(checks).join();
}

TEST(TrackedAlloc, ListLinksAndChecksums)
{
    OnAFreshThread([] {
        void* first = TrackedAlloc(10, "F", 1, kAllocObject);
        void* second = TrackedAlloc(20, "F", 2, kAllocObject);
        CMemoryBlockHeader* h1 = GetBlockHeader(first);
        CMemoryBlockHeader* h2 = GetBlockHeader(second);
        // New blocks go to the head of the list, so next leads to the older block, and the newest
        // one has no previous.
        EXPECT_EQ(h1, h2->m_Next);
        EXPECT_EQ(h2, h1->m_Previous);
        EXPECT_EQ(nullptr, h2->m_Previous);
        EXPECT_EQ(h1->m_SequenceNumber + 1, h2->m_SequenceNumber);
        EXPECT_TRUE(ValidateBlockHeader(h1));
        EXPECT_TRUE(ValidateBlockHeader(h2));
        EXPECT_EQ(ComputeBlockChecksum(h2), h2->m_Checksum);

        // Read before the release, as the header of the first block is gone afterwards. It is null
        // if that block was the oldest in the list.
        CMemoryBlockHeader* older = h1->m_Next;
        TrackedFree(first, kAllocObject);
        EXPECT_EQ(older, h2->m_Next);
        // Taking a block out rewrites the links of its neighbours, and the links are part of the
        // checksum, so both neighbours need a new one.
        EXPECT_TRUE(ValidateBlockHeader(h2));
        if (older) {
            EXPECT_TRUE(ValidateBlockHeader(older));
        }
        TrackedFree(second, kAllocObject);
    });
}

TEST(TrackedAlloc, ChecksumIsTheWrappingSumWithoutSequence)
{
    CMemoryBlockHeader h;
    // Fields not set below must be zero, or they would add to the sum.
    memset(&h, 0, sizeof h);
    // Wider than 32 bits on purpose: only the low half, 0xFFFFFFF0, enters the sum.
    h.m_Next = reinterpret_cast<CMemoryBlockHeader*>(uintptr_t(0x1FFFFFFF0ull));
    h.m_Previous = reinterpret_cast<CMemoryBlockHeader*>(uintptr_t(0x20));
    h.m_Kind = 1;
    h.m_AllocLine = -1;
    h.m_OwnerLine = 5;
    h.m_Size = 3;
    // Any value does here: the expected sum leaves the sequence number out.
    h.m_SequenceNumber = 12345;
    // 0xFFFFFFF0 + 0x20 + 1 + 0xFFFFFFFF + 5 + 3 wraps to 0x18
    EXPECT_EQ(0x18u, ComputeBlockChecksum(&h));
}

TEST(TrackedAlloc, SequenceNumbersCountEveryAllocation)
{
    OnAFreshThread([] {
        // The counter gives the number that the next block takes. Object, array and pool blocks
        // all draw from the one count.
        uint32_t next = GetAllocationCounter();
        void* a = ::operator new(1);
        void* b = ::operator new[](1);
        void* c = TrackedAlloc(1, "F", 1, kAllocMemoryPool);
        EXPECT_EQ(next, GetBlockHeader(a)->m_SequenceNumber);
        EXPECT_EQ(next + 1, GetBlockHeader(b)->m_SequenceNumber);
        EXPECT_EQ(next + 2, GetBlockHeader(c)->m_SequenceNumber);
        TrackedFree(c, kAllocMemoryPool);
        ::operator delete[](b);
        ::operator delete(a);
        // Allocations of static initialisers came first, so the counter did not
        // start with this test.
        EXPECT_GT(next, 0u);
    });
}

TEST(TrackedAlloc, ReleaseThroughAnInteriorPointer)
{
    // An aligned offset, an odd one and one far into the 100 bytes: the release has to find the
    // block that contains the address.
    for (size_t offset : {size_t(8), size_t(1), size_t(63)}) {
        Counters before = Counters::Now();
        uint8_t* p = static_cast<uint8_t*>(::operator new(100));
        ::operator delete(p + offset);
        EXPECT_EQ(before.current, Counters::Now().current) << offset;
        EXPECT_EQ(nullptr, FindLiveBlock(p)) << offset;
    }
}

TEST(TrackedAlloc, MismatchedKindIsReleasedAllTheSame)
{
    Counters before = Counters::Now();
    void* block = ::operator new[](100);
    // An array block is released as an object; the wrong kind must not keep its bytes in the
    // counters.
    TrackedFree(block, kAllocObject);
    EXPECT_EQ(before.current, Counters::Now().current);
    EXPECT_EQ(nullptr, FindLiveBlock(block));
}

TEST(TrackedAlloc, PointerThatNoBlockOwnsIsLeftAlone)
{
    // Bytes that are no header in front of the pointer: releasing it must
    // neither crash nor touch the list or the counters.
    uint8_t notHeap[256];
    memset(notHeap, 0x5A, sizeof notHeap);
    Counters before = Counters::Now();
    // The pointer lies in the middle, so a header looked for in front of it is read from the
    // array's own bytes.
    TrackedFree(notHeap + 128, kAllocObject);
    EXPECT_EQ(before.current, Counters::Now().current);
    EXPECT_EQ(0x5A, notHeap[0]);
    // A new block is linked to the head of the list, so its valid header shows that the list still
    // takes blocks.
    void* probe = ::operator new(4);
    EXPECT_TRUE(ValidateBlockHeader(GetBlockHeader(probe)));
    ::operator delete(probe);
}

// 64 is more than plain new guarantees, so the compiler calls the operators that take an
// alignment.
struct alignas(64) CWideAligned
{
    uint8_t m_Bytes[64];
};

TEST(TrackedAlloc, OverAlignedNewIsTrackedAndAligned)
{
    // The sanitizer's own over-aligned new takes these requests in its builds.
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    Counters before = Counters::Now();
    CWideAligned* one = new CWideAligned;
    CWideAligned* many = new CWideAligned[3];
    EXPECT_EQ(0u, uintptr_t(one) % 64);
    EXPECT_EQ(0u, uintptr_t(many) % 64);
    EXPECT_GT(Counters::Now().current, before.current);
    delete one;
    delete[] many;
    EXPECT_EQ(before.current, Counters::Now().current);
}

TEST(TrackedAlloc, NothrowNewAnswersNullWhenMemoryIsExhausted)
{
    // One tebibyte is refused with null instead of ending the process, and the small request after
    // it shows that the allocator still works.
    void* huge = ::operator new(size_t(1) << 40, std::nothrow);
    EXPECT_EQ(nullptr, huge);
    void* small = ::operator new(16, std::nothrow);
    ASSERT_NE(nullptr, small);
    ::operator delete(small, std::nothrow);
}

// Exit tests match what the child writes to its error stream, but the message goes to standard
// output, so each child first points the one at the other. Leaving with -1 shows as 255, since
// only the low eight bits of an exit code are kept.
TEST(TrackedAllocDeathTest, OutOfMemoryEndsWithMinusOne)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    // An unrecordable size and a real platform failure take the same exit.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            g_Sink = ::operator new(size_t(1) << 40);
        },
        testing::ExitedWithCode(255), "SYSTEM MESSAGE: Out of memory\\.\\.\\. exiting\\. \\.\\.\\. NO MEM");
    // The child's address space is limited to 1 GiB before it asks for 3, so the platform itself
    // refuses. The limit ends with the child.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = size_t(1) << 30;
            setrlimit(RLIMIT_AS, &limit);
            g_Sink = ::operator new[](size_t(3) << 30);
        },
        testing::ExitedWithCode(255), "Out of memory\\.\\.\\. exiting\\. \\.\\.\\. NO MEM");
    // 2 to the 62nd times 16 overflows to 0 in 64 bits; unnoticed, the caller would get a tiny
    // block for a huge request.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            g_Sink = TrackedCalloc(size_t(1) << 62, 16, "F", 1);
        },
        testing::ExitedWithCode(255), "NO MEM");
}

TEST(TrackedAlloc, CallocIsFilledNotCleared)
{
    uint8_t* p = static_cast<uint8_t*>(TrackedCalloc(3, 4, "F", 9));
    CMemoryBlockHeader* h = GetBlockHeader(p);
    EXPECT_EQ(12u, h->m_Size);
    EXPECT_EQ(kAllocMemoryPool, h->m_Kind);
    // Unlike the C function, this one leaves the fill byte in all 12 bytes, so callers must clear
    // the memory themselves.
    EXPECT_EQ(0xCF, p[11]);
    TrackedFree(p, kAllocMemoryPool);
}

// Live bytes of the tracked blocks other than the pools' chunks: a pool may grow for a thread
// that earns a cache of it, and keeps the chunk for good.
uint64_t LiveObjectBytes()
{
    uint64_t bytes = 0;
    // The walk takes a plain function, so the lambda captures nothing and the sum travels through
    // the untyped argument.
    WalkAllocations([](CMemoryBlockHeader* h, void* total) {
        if (!h->m_AllocFile || strcmp(h->m_AllocFile, "Source/RequiredCode/MemoryPool") != 0)
            *static_cast<uint64_t*>(total) += h->m_Size;
    }, &bytes);
    return bytes;
}

TEST(TrackedAlloc, ConcurrentThreadsKeepTheListWhole)
{
    const uint64_t before = LiveObjectBytes();
    auto worker = [](void*) -> void* {
        // The slots start out null, and deleting null does nothing, so the first 16 rounds release
        // no block.
        void* held[16] = {};
        for (int i = 0; i < 20000; ++i) {
            int slot = i % 16;
            ::operator delete(held[slot]);
            // Each round replaces the block made 16 rounds earlier, so releases hit blocks that
            // other threads' blocks have since been linked around.
            held[slot] = ::operator new(size_t(i % 700));
            void* small = GetMemoryPoolArray()->Allocate(size_t(i % 600), "T", 1);
            // The pools are given the size again on release, so it has to be the one asked for.
            GetMemoryPoolArray()->Free(small, size_t(i % 600));
        }
        for (void* p : held)
            ::operator delete(p);
        return nullptr;
    };
    pthread_t threads[4];
    for (pthread_t& t : threads)
        ASSERT_EQ(0, pthread_create(&t, nullptr, worker, nullptr));
    for (pthread_t& t : threads)
        pthread_join(t, nullptr);
    // Compared only after all threads are joined, when each has released what it held.
    EXPECT_EQ(before, LiveObjectBytes());
    bool whole = true;
    WalkAllocations([](CMemoryBlockHeader* h, void* ok) {
        if (!ValidateBlockHeader(h))
            *static_cast<bool*>(ok) = false;
    }, &whole);
    EXPECT_TRUE(whole);
}

TEST(TrackedAlloc, FormatByteCountTexts)
{
    struct Case { float bytes; const char* text; };
    // Below 99 units one decimal is shown, rounded: 101375 / 1024 = 98.999 gives "99.0 KB". From
    // 99 on the decimals are cut: 1048575 / 1024 = 1023.999 gives "1023 KB". Nothing lies above
    // TB, so 1e16 stays at 9094 TB.
    const Case cases[] = {
        {0, "0 bytes"}, {1023, "1023 bytes"}, {1024, "1.0 KB"}, {1536, "1.5 KB"},
        {101375, "99.0 KB"}, {101376, "99 KB"}, {200000, "195 KB"}, {1048575, "1023 KB"},
        {1048576, "1.0 MB"}, {103809024.0f, "99 MB"}, {1073741824.0f, "1.0 GB"},
        {106300440576.0f, "99 GB"}, {1099511627776.0f, "1.0 TB"}, {108851651149824.0f, "99 TB"},
        {1e16f, "9094 TB"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, FormatByteCount(c.bytes).GetText()) << c.bytes;
    // Each answer is a value of its own: a later call changes no earlier text.
    CByteCountText first = FormatByteCount(1024);
    CByteCountText second = FormatByteCount(5);
    EXPECT_STREQ("1.0 KB", first.GetText());
    EXPECT_STREQ("5 bytes", second.GetText());
}

TEST(TrackedAlloc, LeakReportLine)
{
    uint8_t* p = static_cast<uint8_t*>(TrackedAlloc(3, "Source/Game/Board", 77, kAllocObject));
    p[0] = 0x41;
    // Not printable, so the text part of the dump shows a question mark in its place.
    p[1] = 0x01;
    p[2] = 0x62;
    CMemoryBlockHeader* h = GetBlockHeader(p);
    char line[512];
    ComposeLeakReportLine(h, line, sizeof line);
    char expected[512];
    snprintf(expected, sizeof expected,
             "Source/Game/Board(77) : NewIndex %u Adr %p Length $00000003, File Source/Game/Board, "
             "Line 77, Dump = 0x410162 (A?b)",
             h->m_SequenceNumber, static_cast<void*>(p));
    EXPECT_STREQ(expected, line);

    // A block handed to another owner names both places.
    h->m_OwnerFile = "Source/Game/Owner";
    h->m_OwnerLine = 5;
    ComposeLeakReportLine(h, line, sizeof line);
    EXPECT_NE(nullptr, strstr(line, "Source/Game/Owner(5) : NewIndex"));
    EXPECT_NE(nullptr, strstr(line, ", File Source/Game/Owner, Line 5 (Originally: Source/Game/Board:77), "));
    h->m_OwnerFile = h->m_AllocFile;
    h->m_OwnerLine = h->m_AllocLine;
    // The owner was written straight into the header, behind the allocator's back. The checksum
    // covers header fields such as the owner's line, so it is computed anew before the release
    // looks at the block.
    h->m_Checksum = ComputeBlockChecksum(h);
    TrackedFree(p, kAllocObject);
}

TEST(TrackedAlloc, LeakReportDumpsAtMostThirtyBytes)
{
    uint8_t* p = static_cast<uint8_t*>(TrackedAlloc(40, "F", 1, kAllocObject));
    memset(p, 'z', 40);
    // The two bytes on either side of the border: 0x7F is still copied into the text, 0x80 becomes
    // a question mark.
    p[5] = 0x7F;
    p[6] = 0x80;
    char line[512];
    ComposeLeakReportLine(GetBlockHeader(p), line, sizeof line);
    const char* dump = strstr(line, "Dump = 0x");
    ASSERT_NE(nullptr, dump);
    EXPECT_STREQ("Dump = 0x7A7A7A7A7A7F807A7A7A7A7A7A7A7A7A7A7A7A7A7A7A7A7A7A7A7A7A7A7A"
                 " (zzzzz\x7F?zzzzzzzzzzzzzzzzzzzzzzz)", dump);
    // A short buffer cuts the line instead of overrunning it.
    char small[20];
    // Filled with ones, the buffer holds no zero of its own, so a length of 19 proves that the
    // terminator was written into its last byte.
    memset(small, 1, sizeof small);
    ComposeLeakReportLine(GetBlockHeader(p), small, sizeof small);
    EXPECT_EQ(19u, strlen(small));
    TrackedFree(p, kAllocObject);
}

// Small objects that come from the memory pools while these are in use.
class CExitPooled : public CPooledClassBase
{
public:
    virtual ~CExitPooled() {}
    char m_Bytes[40];
};

TEST(TrackedAllocDeathTest, ReleasesAfterTheLeakWalkAreHarmless)
{
    // The report retires the pools for the whole process, hence the child. Its exit code names the
    // failed step: 3 if the pools were not retired, 4 if the late object is no tracked pool block,
    // 5 if it is still live after its release.
    EXPECT_EXIT(
        {
            CExitPooled* kept = new ("F", 1) CExitPooled;
            void* big = GetMemoryPoolArray()->Allocate(800, "F", 2);
            ReportLeakedBlocks();
            if (!IsMemoryPoolArrayRetired())
                _exit(3);
            // Objects of static lifetime released after the walk:
            delete kept;
            GetMemoryPoolArray()->Free(big, 800);
            // and made after it: they come from the tracked heap.
            CExitPooled* late = new ("F", 3) CExitPooled;
            CMemoryBlockHeader* h = FindLiveBlock(late);
            if (!h || h->m_Kind != kAllocMemoryPool)
                _exit(4);
            void* volatile lateAddress = late;
            delete late;
            if (FindLiveBlock(lateAddress))
                _exit(5);
            ReportLeakedBlocks();   // once only
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(TrackedAlloc, DebugLogInTheWorkingFolderSurvivesStartUp)
{
    // A fresh process started in a folder holding "DebugLog.txt" must leave
    // it there: that folder is the user's.
    char folder[] = "startup-XXXXXX";
    // The pattern is overwritten with the real name, so it has to be a writable array.
    ASSERT_NE(nullptr, mkdtemp(folder));
    char path[64];
    snprintf(path, sizeof path, "%s/DebugLog.txt", folder);
    FILE* f = fopen(path, "w");
    ASSERT_NE(nullptr, f);
    fputs("keep me", f);
    fclose(f);

    char self[1024];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    // readlink writes no terminator; one byte was held back for it.
    self[n] = 0;
    // Listing the tests runs the program's start-up but no test, so the child does not come back
    // here and start another.
    char* argv[] = {self, const_cast<char*>("--gtest_list_tests"), nullptr};
    char home[1024];
    ASSERT_NE(nullptr, getcwd(home, sizeof home));
    // The child inherits the working folder, so the change has to come before the spawn.
    ASSERT_EQ(0, chdir(folder));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Back home before the spawn result is checked, so a failure there does not leave later tests
    // in the wrong folder. The relative path used by stat below needs this too.
    ASSERT_EQ(0, chdir(home));
    ASSERT_EQ(0, spawned);
    int status = 0;
    // The file is looked at only once the child has ended, as it could otherwise still be removed.
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat info;
    EXPECT_EQ(0, stat(path, &info));
}

TEST(TrackedAlloc, TrackingEndsButAllocationGoesOn)
{
    EXPECT_TRUE(IsMemoryTracking());
    // Ending the tracking holds for the whole process, so it is done in a child; the parent goes
    // on tracking for the tests after this one.
    EXPECT_EXIT(
        {
            EndMemoryTracking();
            void* p = ::operator new(10);
            ::operator delete(p);
            _exit(IsMemoryTracking() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(TrackedAlloc, MemoryWatchSeesPayloadChanges)
{
    uint8_t* p = static_cast<uint8_t*>(TrackedAlloc(16, "F", 1, kAllocObject));
    CMemoryWatch watch;
    watch.Set(GetBlockHeader(p));
    EXPECT_TRUE(watch.IsIntact());
    // Flipping a bit changes the byte whatever it held, while writing a fixed value might not.
    p[3] ^= 1;
    EXPECT_FALSE(watch.IsIntact());
    TrackedFree(p, kAllocObject);
}

TEST(TrackedAlloc, MemorySummaryListsLargeBlocks)
{
    void* big = TrackedAlloc(5000, "Source/Big", 42, kAllocObject);
    uint32_t sequence = GetBlockHeader(big)->m_SequenceNumber;
    WriteMemorySummary();
    FILE* f = fopen("MemSummery.csv", "r");
    ASSERT_NE(nullptr, f);
    char text[65536];
    size_t n = fread(text, 1, sizeof text - 1, f);
    // One byte was left free in the read for this zero, which the text searches below need.
    text[n] = 0;
    fclose(f);
    EXPECT_EQ(0, strncmp(text, "New Index,Length,File & Line\n", 29));
    char line[128];
    // The newline in front ties the number to the start of a line, so 12 is not found at the end
    // of 112.
    snprintf(line, sizeof line, "\n%u,5000,File Source/Big: Line 42\n", sequence);
    EXPECT_NE(nullptr, strstr(text, line));
    EXPECT_NE(nullptr, strstr(text, "Total Alloc = "));
    EXPECT_NE(nullptr, strstr(text, ": Max   Alloc = "));
    EXPECT_NE(nullptr, strstr(text, ": Curr  Alloc = "));
    TrackedFree(big, kAllocObject);
}

TEST(TrackedAlloc, HexText)
{
    const uint8_t bytes[] = {0x00, 0xAB, 0x7F};
    // Two digits for each of the three bytes and the terminator take 7 of the 8 characters.
    char text[8];
    BytesToHexString(text, bytes, 3);
    EXPECT_STREQ("00AB7F", text);
}

} // namespace
