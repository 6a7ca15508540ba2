// The tracked allocator and the global allocation operators.
#include "TrackedAllocator.h"

#include "Console.h"
#include "MemoryPool.h"

#include <linux/futex.h>
#include <linux/membarrier.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

// ===========================================================================
// Tracked allocation
// ===========================================================================

namespace {

// All of this is constant-initialised: the allocator works before any static
// constructor of the process has run, and nothing of it is ever destroyed, so
// blocks made by a thread that has ended keep their list.

// One list of live blocks with its lock and its share of the counters. A thread takes a list
// of its own on its first allocation and gives it up when it ends, blocks and all; the next
// new thread adopts it. A block released on another thread takes its list's lock, so a list
// shared by several threads (more threads than lists) stays correct, only slower.
//
// The owner works on its list without any locked instruction: it marks itself busy with a
// plain store and looks whether another thread has claimed the list. Another thread takes the
// lock, claims the list, makes every running thread of the process pass a memory barrier
// (membarrier) and waits until the owner is no longer busy. The barrier guarantees that
// either the owner sees the claim (and waits for the lock) or the claimer sees the owner busy
// (and waits for it to finish): the costly side is the rare one, a release on another thread
// or a walk.
struct alignas(64) CBlockList
{
    // 0 when free, 1 when held and 2 when held with threads asleep on it: taking and giving
    // it uncontended is one locked instruction each, inline; only a contended lock goes to
    // the kernel.
    std::atomic<int>    m_LockWord;
    std::atomic<int>    m_OwnerBusy;        // the owner works on the list without the lock
    std::atomic<int>    m_Claimed;          // a thread holding the lock keeps the owner out
    std::atomic<bool>   m_Owned;            // a running thread uses the list as its own
    CMemoryBlockHeader* m_Head;             // newest live block of the list
    uint32_t            m_NextSequence;     // next number of the run taken from the counter
    uint32_t            m_SequenceEnd;      // end of the run; equal to m_NextSequence when spent
    int64_t             m_UnfoldedBytes;    // change of the current bytes not yet in g_FoldedBytes
    int64_t             m_UnfoldedPeak;     // highest m_UnfoldedBytes since the last fold
    uint64_t            m_TotalBytes;       // payload bytes of every allocation made in the list
    uint32_t            m_RunLength;        // length of the list's next run; 0 before its first
};
static_assert(sizeof(CBlockList) == 64, "a list fills one cache line");

const uint32_t      kListCount = 64;
// Sequence numbers are taken from the process-wide counter in runs, so that threads do not
// pass one cache line between them on every allocation. A list's first run is short, and each
// further run of the same thread twice as long, up to the longest: a thread that keeps
// allocating goes to the shared counter once in thousands of allocations, and busy threads
// no longer pass the counter's cache line between them every 64.
// A thread that ends leaves unused at most as many numbers as it used, and 64 more (none when
// its run was the last one taken).
const uint32_t      kFirstSequenceRun = 64;
const uint32_t      kLongestSequenceRun = 4096;
// A list adds its change of the current bytes to the process-wide count once it has moved
// this far (and whenever the counters are read), which bounds how far apart the threads'
// changes can be when the peak is judged.
const int64_t       kFoldBytes = 64 * 1024;

CBlockList          g_Lists[kListCount];
std::atomic<uint32_t> g_ListsUsed{0};           // lists ever taken: those below are walked
std::atomic<uint32_t> g_AllocationCounter{0};   // start of the next run of sequence numbers
std::atomic<int64_t> g_FoldedBytes{0};          // current bytes, but for the lists' unfolded changes
std::atomic<int64_t> g_MaximumBytes{0};         // peak of the current bytes
std::atomic<bool>   g_FirstAllocationDone{false};
std::atomic<bool>   g_Tracking{false};
bool                g_LeakWalkDone = false;     // under every list's lock
uint32_t            g_LockedLists = 0;          // lists LockAllocator took; under their locks
CMemoryWatch        g_MemoryWatch;

thread_local CBlockList* t_List = nullptr;      // the calling thread's list; null before its first block
thread_local CBlockList* t_OwnList = nullptr;   // the list this thread enters without the lock, or null
std::atomic<bool>   g_Asymmetric{false};        // the barrier works, so owners may go without the lock
pthread_key_t       g_ListKey;                  // its destructor gives an ending thread's list up
pthread_once_t      g_ListKeyOnce = PTHREAD_ONCE_INIT;

const char* const   kKindNames[] = {"object", "array", "memory pool"};

// Blocks are released only while they lie in the first 64 bytes of a payload.
const uintptr_t     kInteriorReach = 64;

// The largest payload whose size the 32-bit size field can record.
const size_t        kMaximumPayload = 0xFFFFFFFFu - sizeof(CMemoryBlockHeader) - kGuardBytes;

void FirstAllocationStep()
{
    // The original allocator deleted "DebugLog.txt" in the working folder here.
    // That folder is the user's own when the program starts, so nothing is
    // deleted; the flags are all that remain of this step.
    if (!g_FirstAllocationDone.load(std::memory_order_relaxed)
        && !g_FirstAllocationDone.exchange(true, std::memory_order_relaxed))
        g_Tracking.store(true, std::memory_order_relaxed);
}

bool PointerInPayloadStart(const CMemoryBlockHeader* header, uintptr_t p)
{
    uintptr_t start = uintptr_t(header->GetPayload());
    uintptr_t end = start + header->m_Size;
    uintptr_t reach = start + kInteriorReach;
    return start <= p && p < end && p < reach;
}

// Our own leak walk; constructed before every other static object so that it
// is destroyed after them and sees what they released.
class CMemoryLeakReport
{
public:
    CMemoryLeakReport() {}
    ~CMemoryLeakReport() { ReportLeakedBlocks(); }
};

CMemoryLeakReport g_MemoryLeakReport __attribute__((init_priority(101)));

// ---- list locks ----------------------------------------------------------------------------

__attribute__((noinline)) void LockContended(std::atomic<int>& word, int state)
{
    if (state != 2)
        state = word.exchange(2, std::memory_order_acquire);
    while (state != 0) {
        syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, 2, nullptr, nullptr, 0);
        state = word.exchange(2, std::memory_order_acquire);
    }
}

inline void LockList(CBlockList& list)
{
    int state = 0;
    if (!list.m_LockWord.compare_exchange_strong(state, 1, std::memory_order_acquire,
                                                 std::memory_order_relaxed))
        LockContended(list.m_LockWord, state);
}

inline void UnlockList(CBlockList& list)
{
    if (list.m_LockWord.exchange(0, std::memory_order_release) == 2)
        syscall(SYS_futex, reinterpret_cast<int*>(&list.m_LockWord), FUTEX_WAKE_PRIVATE, 1, nullptr,
                nullptr, 0);
}

// Lists taken so far; a list taken after this is read holds only blocks made after it.
inline uint32_t ListsUsed()
{
    return g_ListsUsed.load(std::memory_order_acquire);
}

// The lists LockAllocator claimed: all that a walk may read. One taken since is its owner's.
inline uint32_t ClaimedLists()
{
    return g_LockedLists;
}

// Every running thread of the process passes a full memory barrier. A process made by fork
// has to register again; where the quick form is refused, the slow global form serves.
void AsymmetricBarrier()
{
    if (syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0)
        return;
    syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0);
    if (syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) != 0)
        syscall(SYS_membarrier, MEMBARRIER_CMD_GLOBAL, 0, 0);
}

// Takes the lists from first to end (below end) for a thread that is not the owner of each:
// their locks, in order, then the owners out of their work.
void ClaimLists(uint32_t first, uint32_t end)
{
    for (uint32_t i = first; i < end; ++i) {
        LockList(g_Lists[i]);
        g_Lists[i].m_Claimed.store(1, std::memory_order_relaxed);
    }
    if (!g_Asymmetric.load(std::memory_order_relaxed) || first == end)
        return;
    AsymmetricBarrier();
    for (uint32_t i = first; i < end; ++i)
        while (g_Lists[i].m_OwnerBusy.load(std::memory_order_acquire))
            __builtin_ia32_pause();
}

void ReleaseLists(uint32_t first, uint32_t end)
{
    for (uint32_t i = end; i-- > first;) {
        g_Lists[i].m_Claimed.store(0, std::memory_order_release);
        UnlockList(g_Lists[i]);
    }
}

inline uint32_t ListIndex(const CBlockList& list)
{
    return uint32_t(&list - g_Lists);
}

// The ways into a list other than the owner's quick one: the owner finding its list claimed
// (it waits for the lock, which the claimer holds until it is done), or another thread. Kept
// out of line so that the allocation and release paths, which almost never take them, stay
// short and need few registers.
__attribute__((noinline, cold)) void EnterListSlowly(CBlockList& list)
{
    if (&list == t_OwnList) {
        list.m_OwnerBusy.store(0, std::memory_order_release);
        LockList(list);
        return;
    }
    const uint32_t index = ListIndex(list);
    ClaimLists(index, index + 1);
}

__attribute__((noinline, cold)) void LeaveListSlowly(CBlockList& list)
{
    if (&list == t_OwnList) {
        UnlockList(list);
    } else {
        const uint32_t index = ListIndex(list);
        ReleaseLists(index, index + 1);
    }
}

// Enters a list for one operation: its owner without a lock unless the list is claimed, any
// other thread by claiming it. Answers whether the owner's quick way was taken, for LeaveList.
inline bool EnterList(CBlockList& list)
{
    if (__builtin_expect(&list == t_OwnList, 1)) {
        list.m_OwnerBusy.store(1, std::memory_order_relaxed);
        // Only the compiler is kept from moving the store: the claimer's barrier does the rest.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (__builtin_expect(!list.m_Claimed.load(std::memory_order_acquire), 1))
            return true;
    }
    EnterListSlowly(list);
    return false;
}

inline void LeaveList(CBlockList& list, bool quick)
{
    if (__builtin_expect(quick, 1))
        list.m_OwnerBusy.store(0, std::memory_order_release);
    else
        LeaveListSlowly(list);
}

// ---- the lists of threads ------------------------------------------------------------------

// Adds a list's unfolded change to the process-wide count and judges the peak it reached;
// the list's lock is held.
__attribute__((noinline)) void FoldCounters(CBlockList& list)
{
    if (list.m_UnfoldedBytes == 0 && list.m_UnfoldedPeak == 0)
        return;
    const int64_t before = g_FoldedBytes.fetch_add(list.m_UnfoldedBytes, std::memory_order_relaxed);
    const int64_t peak = before + list.m_UnfoldedPeak;
    int64_t maximum = g_MaximumBytes.load(std::memory_order_relaxed);
    while (peak > maximum
           && !g_MaximumBytes.compare_exchange_weak(maximum, peak, std::memory_order_relaxed))
    {
    }
    list.m_UnfoldedBytes = 0;
    list.m_UnfoldedPeak = 0;
}

// A thread ends: the rest of its run of sequence numbers goes back when no other run was taken
// after it, its counters are folded and its list waits for the next new thread.
void GiveUpList(void* record)
{
    CBlockList& list = *static_cast<CBlockList*>(record);
    const bool quick = EnterList(list);
    if (list.m_NextSequence != list.m_SequenceEnd) {
        uint32_t end = list.m_SequenceEnd;
        g_AllocationCounter.compare_exchange_strong(end, list.m_NextSequence, std::memory_order_relaxed);
        list.m_SequenceEnd = list.m_NextSequence;
    }
    // The thread that adopts the list starts with a short run again.
    list.m_RunLength = 0;
    FoldCounters(list);
    LeaveList(list, quick);
    // Whatever the thread still releases from here on goes through the lock.
    t_OwnList = nullptr;
    list.m_Owned.store(false, std::memory_order_release);
}

void MakeListKey()
{
    pthread_key_create(&g_ListKey, GiveUpList);
    const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    if (commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED)
        && syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0)
        g_Asymmetric.store(true, std::memory_order_relaxed);
}

// The first block of a thread: a list nobody owns, or, with every list owned, one shared.
__attribute__((noinline)) CBlockList* TakeList()
{
    pthread_once(&g_ListKeyOnce, MakeListKey);
    CBlockList* taken = nullptr;
    for (uint32_t i = 0; i < kListCount && !taken; ++i) {
        bool owned = false;
        if (!g_Lists[i].m_Owned.load(std::memory_order_relaxed)
            && g_Lists[i].m_Owned.compare_exchange_strong(owned, true, std::memory_order_acquire)) {
            taken = &g_Lists[i];
            uint32_t used = g_ListsUsed.load(std::memory_order_relaxed);
            while (used < i + 1
                   && !g_ListsUsed.compare_exchange_weak(used, i + 1, std::memory_order_release))
            {
            }
            pthread_setspecific(g_ListKey, taken);
            if (g_Asymmetric.load(std::memory_order_relaxed))
                t_OwnList = taken;
        }
    }
    if (!taken) {
        static std::atomic<uint32_t> s_NextShared{0};
        taken = &g_Lists[s_NextShared.fetch_add(1, std::memory_order_relaxed) % kListCount];
    }
    t_List = taken;
    return taken;
}

inline CBlockList& CurrentList()
{
    CBlockList* list = t_List;
    return list ? *list : *TakeList();
}

// A new run of sequence numbers for the list, each twice as long as the one before up to the
// longest.
__attribute__((noinline)) void TakeSequenceRun(CBlockList& list)
{
    const uint32_t run = list.m_RunLength ? list.m_RunLength : kFirstSequenceRun;
    list.m_NextSequence = g_AllocationCounter.fetch_add(run, std::memory_order_relaxed);
    list.m_SequenceEnd = list.m_NextSequence + run;
    list.m_RunLength = run < kLongestSequenceRun ? 2 * run : kLongestSequenceRun;
}

// The list is entered.
inline uint32_t NextSequenceNumber(CBlockList& list)
{
    if (__builtin_expect(list.m_NextSequence == list.m_SequenceEnd, 0))
        TakeSequenceRun(list);
    return list.m_NextSequence++;
}

// Whether the header in front of a pointer is a live block of the list; the list's lock is
// held. The checksum comes first, so the links are followed only in a header that holds.
inline bool IsLiveIn(const CMemoryBlockHeader* header, const CBlockList& list)
{
    if (header->m_Checksum != ComputeBlockChecksum(header) || header->m_ListIndex != ListIndex(list))
        return false;
    if (header->m_Previous ? header->m_Previous->m_Next != header : list.m_Head != header)
        return false;
    return !header->m_Next || header->m_Next->m_Previous == header;
}

CMemoryBlockHeader* FindInteriorOwner(uintptr_t p, CBlockList*& owner, bool& quick);

// The live block that owns the pointer, with its list entered: the one whose header lies
// directly in front of it when that is a live header (the common case, and the only one
// possible then, since live blocks never overlap), else the block in whose first 64 payload
// bytes the pointer lies. Null, with no list entered, when no block owns it.
inline CMemoryBlockHeader* FindOwner(void* pointer, CBlockList*& owner, bool& quick)
{
    // Every payload is 16-byte aligned: the bytes in front of any other pointer are no header
    // and are not even read as one.
    const uintptr_t p = uintptr_t(pointer);
    if (p % alignof(CMemoryBlockHeader) == 0) {
        // The list index is the header's last word; in front of a pointer into a payload the
        // same word is the payload's own.
        CMemoryBlockHeader* direct = GetBlockHeader(pointer);
        uint32_t index;
        memcpy(&index, reinterpret_cast<const uint8_t*>(pointer) - sizeof index, sizeof index);
        if (index < kListCount) {
            CBlockList& list = g_Lists[index];
            quick = EnterList(list);
            if (__builtin_expect(IsLiveIn(direct, list), 1)) {
                owner = &list;
                return direct;
            }
            LeaveList(list, quick);
        }
    }
    return FindInteriorOwner(p, owner, quick);
}

// A pointer into a payload, or one no block owns: out of line, as the release of a block
// through the pointer it was given is the only common case.
__attribute__((noinline, cold)) CMemoryBlockHeader* FindInteriorOwner(uintptr_t p, CBlockList*& owner,
                                                                       bool& quick)
{
    // A pointer into a payload: every list is searched with every list claimed, then the
    // owner's is entered as for any release.
    quick = false;
    CMemoryBlockHeader* found = nullptr;
    {
        CAllocatorLock lock;
        const uint32_t used = ClaimedLists();
        for (uint32_t i = 0; i < used && !found; ++i)
            for (CMemoryBlockHeader* h = g_Lists[i].m_Head; h && !found; h = h->m_Next)
                if (PointerInPayloadStart(h, p))
                    found = h;
    }
    if (!found) {
        owner = nullptr;
        return nullptr;
    }
    // Nothing but this release can take the block out of its list meanwhile.
    owner = &g_Lists[found->m_ListIndex];
    quick = EnterList(*owner);
    return found;
}

// Visits every live block, newest first by sequence number across the lists (by signed
// difference, so the order survives the counter's wrap); every list's lock is held.
template <class Visit>
void VisitLiveBlocks(Visit visit)
{
    CMemoryBlockHeader* next[kListCount];
    const uint32_t used = ClaimedLists();
    for (uint32_t i = 0; i < used; ++i)
        next[i] = g_Lists[i].m_Head;
    for (;;) {
        int newest = -1;
        for (uint32_t i = 0; i < used; ++i)
            if (next[i] && (newest < 0 || int32_t(next[i]->m_SequenceNumber - next[newest]->m_SequenceNumber) > 0))
                newest = int(i);
        if (newest < 0)
            return;
        CMemoryBlockHeader* h = next[newest];
        next[newest] = h->m_Next;
        visit(h);
    }
}

} // namespace

CMemoryBlockHeader* GetBlockHeader(void* payload)
{
    return static_cast<CMemoryBlockHeader*>(payload) - 1;
}

void LockAllocator()
{
    const uint32_t used = ListsUsed();
    ClaimLists(0, used);
    g_LockedLists = used;
}

void UnlockAllocator()
{
    // Only the lists claimed above: one taken meanwhile belongs to its thread.
    ReleaseLists(0, g_LockedLists);
}

void GetMemoryCounters(uint64_t* current, uint64_t* total, uint64_t* maximum)
{
    CAllocatorLock lock;
    uint64_t sum = 0;
    const uint32_t used = ClaimedLists();
    for (uint32_t i = 0; i < used; ++i) {
        FoldCounters(g_Lists[i]);
        sum += g_Lists[i].m_TotalBytes;
    }
    if (current)
        *current = uint64_t(g_FoldedBytes.load(std::memory_order_relaxed));
    if (total)
        *total = sum;
    if (maximum)
        *maximum = uint64_t(g_MaximumBytes.load(std::memory_order_relaxed));
}

uint32_t GetAllocationCounter()
{
    CBlockList* list = t_List;
    if (list) {
        const bool quick = EnterList(*list);
        const bool left = list->m_NextSequence != list->m_SequenceEnd;
        const uint32_t next = list->m_NextSequence;
        LeaveList(*list, quick);
        if (left)
            return next;
    }
    return g_AllocationCounter.load(std::memory_order_relaxed);
}

uint32_t ComputeBlockChecksum(const CMemoryBlockHeader* h)
{
    uint32_t sum = 0;
    sum += uint32_t(uintptr_t(h->m_Next));
    sum += uint32_t(uintptr_t(h->m_Previous));
    sum += uint32_t(uintptr_t(h->m_Kind));
    sum += uint32_t(uintptr_t(h->m_AllocFile));
    sum += uint32_t(uintptr_t(h->m_AllocLine));
    sum += uint32_t(uintptr_t(h->m_OwnerFile));
    sum += uint32_t(uintptr_t(h->m_OwnerLine));
    sum += uint32_t(uintptr_t(h->m_Size));
    return sum;
}

bool ValidateBlockHeader(const CMemoryBlockHeader* h)
{
    if (h->m_Next && h->m_Next->m_Previous != h)
        return false;
    if (h->m_Previous && h->m_Previous->m_Next != h)
        return false;
    return h->m_Checksum == ComputeBlockChecksum(h);
}

void DebugHeapHook()
{
}

namespace {

// A link of a neighbour changes: its checksum, a wrapping sum, moves by the difference
// instead of being added up again.
inline void ReplaceLink(CMemoryBlockHeader* header, CMemoryBlockHeader* CMemoryBlockHeader::*link,
                        CMemoryBlockHeader* value)
{
    header->m_Checksum += uint32_t(uintptr_t(value)) - uint32_t(uintptr_t(header->*link));
    header->*link = value;
}

// The allocation behind every entry; the checked entries also take the
// first-allocation step. Inlined into each entry, which then calls nothing but malloc and the
// fills on its common path.
__attribute__((always_inline)) inline void* Allocate(size_t size, const char* file, int line, int kind, bool checked)
{
    DebugHeapHook();
    if (checked)
        FirstAllocationStep();
    if (size > kMaximumPayload)
        return nullptr;
    void* raw = malloc(sizeof(CMemoryBlockHeader) + size + kGuardBytes);
    if (!raw)
        return nullptr;
    CMemoryBlockHeader* header = static_cast<CMemoryBlockHeader*>(raw);
    CBlockList& list = CurrentList();
    header->m_Next = nullptr;
    header->m_Previous = nullptr;
    header->m_Kind = kind;
    header->m_AllocFile = file;
    header->m_AllocLine = line;
    header->m_OwnerFile = file;
    header->m_OwnerLine = line;
    header->m_Size = uint32_t(size);
    header->m_ListIndex = ListIndex(list);
    // Everything but the link to the older block, which only the lock settles.
    const uint32_t partial = ComputeBlockChecksum(header);
    uint8_t* payload = header->GetPayload();
    const bool quick = EnterList(list);
    // Counted only once the platform gave the block, so that a failed
    // request leaves the counters true.
    list.m_UnfoldedBytes += int64_t(size);
    list.m_TotalBytes += size;
    if (list.m_UnfoldedBytes > list.m_UnfoldedPeak)
        list.m_UnfoldedPeak = list.m_UnfoldedBytes;
    CMemoryBlockHeader* head = list.m_Head;
    if (head)
        ReplaceLink(head, &CMemoryBlockHeader::m_Previous, header);
    header->m_Next = head;
    header->m_SequenceNumber = NextSequenceNumber(list);
    header->m_Checksum = partial + uint32_t(uintptr_t(head));
    list.m_Head = header;
    if (list.m_UnfoldedPeak >= kFoldBytes)
        FoldCounters(list);
    LeaveList(list, quick);
    // Filled after the lock is given back: a locked instruction waits for every store before
    // it, and the fill is most of them. Nothing but the caller reads the payload yet.
    memset(payload, kFillNew, size);
    memset(payload + size, kFillGuard, kGuardBytes);
    DebugHeapHook();
    return payload;
}

} // namespace

void* TrackedAlloc(size_t size, const char* file, int line, int kind)
{
    return Allocate(size, file, line, kind, false);
}

namespace {

// A block released as another kind than it was made as. Tolerated: the text is composed for a
// debugger and goes nowhere. Out of line, so that its buffer does not widen every release's
// stack frame.
__attribute__((noinline, cold)) void NoteMismatchedKind(const CMemoryBlockHeader* header, int kind)
{
    char text[160];
    snprintf(text, sizeof text, "Pointer %p allocated as %s, being deleted as %s.",
             static_cast<const void*>(header->GetPayload()), GetAllocationKindName(header->m_Kind),
             GetAllocationKindName(kind));
}

} // namespace

void TrackedFree(void* pointer, int kind)
{
    if (!pointer)
        return;
    CBlockList* list;
    bool quick;
    // A pointer that no live block owns is outside the contract; taking the bytes in front of
    // it as a header would corrupt a list, so it is left alone.
    CMemoryBlockHeader* header = FindOwner(pointer, list, quick);
    if (!header)
        return;
    DebugHeapHook();
    if (__builtin_expect(header->m_Kind != kind, 0))
        NoteMismatchedKind(header, kind);
    list->m_UnfoldedBytes -= int64_t(header->m_Size);
    CMemoryBlockHeader* next = header->m_Next;
    CMemoryBlockHeader* previous = header->m_Previous;
    if (next)
        ReplaceLink(next, &CMemoryBlockHeader::m_Previous, previous);
    if (previous)
        ReplaceLink(previous, &CMemoryBlockHeader::m_Next, next);
    else
        list->m_Head = next;
    if (list->m_UnfoldedBytes <= -kFoldBytes)
        FoldCounters(*list);
    const size_t blockBytes = sizeof(CMemoryBlockHeader) + header->m_Size + kGuardBytes;
    LeaveList(*list, quick);
    memset(header, kFillReleased, blockBytes);
    free(header);
    DebugHeapHook();
}

namespace {
bool g_FatalExitThrows = false;
} // namespace

void ExitFatal()
{
    if (g_FatalExitThrows)
        throw CFatalExit();
    exit(-1);
}

void SetFatalExitThrows(bool throws)
{
    g_FatalExitThrows = throws;
}

void ExitOutOfMemory()
{
    ShowSystemMessage("Out of memory... exiting.", "NO MEM");
    // The original ended with exit code 0 here, which reports success.
    exit(-1);
}

void* TrackedAllocOrExit(size_t size, const char* file, int line, int kind)
{
    void* payload = Allocate(size, file, line, kind, true);
    if (!payload)
        ExitOutOfMemory();
    return payload;
}

void* TrackedCalloc(size_t count, size_t size, const char* file, int line)
{
    if (size != 0 && count > SIZE_MAX / size)
        ExitOutOfMemory();
    return TrackedAllocOrExit(count * size, file, line, kAllocMemoryPool);
}

void* CheckedMalloc(size_t size)
{
    void* block = malloc(size);
    if (!block)
        ExitOutOfMemory();
    return block;
}

void SetAllocationPlace(void*, const char*, int)
{
}

CMemoryBlockHeader* FindLiveBlock(const void* payload)
{
    CAllocatorLock lock;
    const uint32_t used = ClaimedLists();
    for (uint32_t i = 0; i < used; ++i)
        for (CMemoryBlockHeader* h = g_Lists[i].m_Head; h; h = h->m_Next)
            if (h->GetPayload() == payload)
                return h;
    return nullptr;
}

void WalkAllocations(void (*visit)(CMemoryBlockHeader* header, void* context), void* context)
{
    CAllocatorLock lock;
    VisitLiveBlocks([&](CMemoryBlockHeader* h) { visit(h, context); });
}

void EndMemoryTracking()
{
    g_Tracking.store(false, std::memory_order_relaxed);
}

bool IsMemoryTracking()
{
    return g_Tracking.load(std::memory_order_relaxed);
}

const char* GetAllocationKindName(int kind)
{
    if (kind < 0 || kind > 2)
        return "unknown";
    return kKindNames[kind];
}

int DebugNoOp(int value)
{
    return value;
}

void BytesToHexString(char* output, const void* bytes, uint32_t count)
{
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    for (uint32_t i = 0; i < count; ++i)
        sprintf(output + 2 * i, "%02X", b[i]);
    output[2 * count] = 0;
}

// Appends formatted text at the end of what the buffer holds, cut to its size.
static void AppendFormat(char* buffer, size_t bufferSize, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

static void AppendFormat(char* buffer, size_t bufferSize, const char* format, ...)
{
    size_t used = strlen(buffer);
    if (used + 1 >= bufferSize)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(buffer + used, bufferSize - used, format, args);
    va_end(args);
}

char* ComposeLeakReportLine(const CMemoryBlockHeader* h, char* buffer, size_t bufferSize)
{
    if (bufferSize == 0)
        return buffer;
    char place[600];
    if (h->m_OwnerFile == h->m_AllocFile && h->m_OwnerLine == h->m_AllocLine)
        snprintf(place, sizeof place, "File %s, Line %d", h->m_OwnerFile, h->m_OwnerLine);
    else
        snprintf(place, sizeof place, "File %s, Line %d (Originally: %s:%d)", h->m_OwnerFile,
                 h->m_OwnerLine, h->m_AllocFile, h->m_AllocLine);
    buffer[0] = 0;
    AppendFormat(buffer, bufferSize, "%s(%d) : NewIndex %u Adr %p Length $%08X, %s, Dump = 0x",
                 h->m_OwnerFile, h->m_OwnerLine, h->m_SequenceNumber,
                 static_cast<const void*>(h->GetPayload()), h->m_Size, place);
    const uint8_t* payload = h->GetPayload();
    uint32_t shown = h->m_Size < 30 ? h->m_Size : 30;
    for (uint32_t i = 0; i < shown; ++i)
        AppendFormat(buffer, bufferSize, "%02X", payload[i]);
    AppendFormat(buffer, bufferSize, " (");
    for (uint32_t i = 0; i < shown; ++i) {
        uint8_t c = payload[i];
        AppendFormat(buffer, bufferSize, "%c", (c < 32 || c > 127) ? '?' : char(c));
    }
    AppendFormat(buffer, bufferSize, ")");
    return buffer;
}

void ReportLeakedBlocks()
{
    {
        CAllocatorLock lock;
        if (g_LeakWalkDone)
            return;
        g_LeakWalkDone = true;
    }
    // Releases chunks through the allocator, so outside its locks.
    DestroyMemoryPoolArray();
    CAllocatorLock lock;
    // The lines are composed for a debugger to look at; this system sends
    // them nowhere.
    char line[1024];
    VisitLiveBlocks([&](CMemoryBlockHeader* h) { ComposeLeakReportLine(h, line, sizeof line); });
}

void WriteMemorySummary()
{
    FILE* file = fopen("MemSummery.csv", "w");
    if (!file)
        return;
    uint64_t current, total, maximum;
    GetMemoryCounters(&current, &total, &maximum);
    // Written while every lock is held: fprintf may take memory from the platform, never from
    // this allocator.
    CAllocatorLock lock;
    fprintf(file, "New Index,Length,File & Line\n");
    VisitLiveBlocks([&](CMemoryBlockHeader* h) {
        if (int32_t(h->m_Size) <= 1024)
            return;
        if (h->m_OwnerFile == h->m_AllocFile && h->m_OwnerLine == h->m_AllocLine)
            fprintf(file, "%u,%u,File %s: Line %d\n", h->m_SequenceNumber, h->m_Size, h->m_OwnerFile,
                    h->m_OwnerLine);
        else
            fprintf(file, "%u,%u,File %s: Line %d (Originally: %s:%d)\n", h->m_SequenceNumber,
                    h->m_Size, h->m_OwnerFile, h->m_OwnerLine, h->m_AllocFile, h->m_AllocLine);
    });
    fprintf(file, "Total Alloc = %llu: Max   Alloc = %llu: Curr  Alloc = %llu\n",
            (unsigned long long)total, (unsigned long long)maximum, (unsigned long long)current);
    fclose(file);
}

// The standard CRC-32 (reflected polynomial 0xEDB88320, as zlib's crc32 computes it). The
// allocator sits below the compression library's layer, so it keeps its own.
static uint32_t PayloadCrc32(const uint8_t* bytes, uint32_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void CMemoryWatch::Set(CMemoryBlockHeader* header)
{
    m_Block = header;
    m_PayloadChecksum = header ? uint32_t(PayloadCrc32(header->GetPayload(), header->m_Size)) : 0;
}

bool CMemoryWatch::IsIntact() const
{
    if (!m_Block)
        return true;
    CAllocatorLock lock;
    return ValidateBlockHeader(m_Block)
        && uint32_t(PayloadCrc32(m_Block->GetPayload(), m_Block->m_Size)) == m_PayloadChecksum;
}

void SetGlobalMemoryWatch(void* payload)
{
    g_MemoryWatch.Set(payload ? GetBlockHeader(payload) : nullptr);
}

// ===========================================================================
// Byte-count text
// ===========================================================================

CByteCountText FormatByteCount(float bytes)
{
    static const float kPerUnit[] = {1.0f / 1024.0f, 1.0f / (1024.0f * 1024.0f),
                                     1.0f / (1024.0f * 1024.0f * 1024.0f),
                                     1.0f / (1024.0f * 1024.0f * 1024.0f * 1024.0f)};
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    CByteCountText text;
    if (bytes < 1024.0f) {
        int whole = bytes > -2147483648.0f ? int(bytes) : -2147483647 - 1;
        snprintf(text.m_Text, sizeof text.m_Text, "%d bytes", whole);
        return text;
    }
    // unit u keeps one decimal below 99 of it and none from there to the next
    float unitBytes = 1024.0f;
    for (int u = 0; u < 4; ++u, unitBytes *= 1024.0f) {
        float value = bytes * kPerUnit[u];
        if (bytes < 99.0f * unitBytes) {
            snprintf(text.m_Text, sizeof text.m_Text, "%.1f %s", double(value), kUnits[u]);
            return text;
        }
        if (u == 3 || bytes < 1024.0f * unitBytes) {
            // Truncated toward zero; held in range so the conversion is defined.
            double whole = value < 1e15f ? double(value) : 1e15;
            snprintf(text.m_Text, sizeof text.m_Text, "%lld %s", (long long)whole, kUnits[u]);
            return text;
        }
    }
    return text;   // not reached: the last unit always answers
}

// ===========================================================================
// The global allocation operators. Every heap block of the process, the
// runtime library's included, comes from the tracked allocator.
// ===========================================================================

namespace {

const char* const kDebugFile = "Source/RequiredCode/Debug";
const int kObjectLine = 578;
const int kArrayLine = 586;

// Over-aligned blocks: the payload is over-allocated by the alignment and the
// aligned address handed out; the payload address is kept in the word in
// front of it, where the aligned release finds it.
void* AlignedAllocate(size_t size, std::align_val_t alignment, int kind, bool orExit)
{
    size_t align = size_t(alignment);
    if (align < 16)
        align = 16;
    if (size > SIZE_MAX - align) {
        if (orExit)
            ExitOutOfMemory();
        return nullptr;
    }
    const int line = kind == kAllocArray ? kArrayLine : kObjectLine;
    void* payload = orExit ? TrackedAllocOrExit(size + align, kDebugFile, line, kind)
                           : TrackedAlloc(size + align, kDebugFile, line, kind);
    if (!payload)
        return nullptr;
    // The payload is 16-byte aligned, so at least 16 bytes lie in front of
    // the aligned address.
    uintptr_t aligned = (uintptr_t(payload) + align) & ~(uintptr_t(align) - 1);
    reinterpret_cast<void**>(aligned)[-1] = payload;
    return reinterpret_cast<void*>(aligned);
}

void AlignedRelease(void* pointer, int kind)
{
    if (pointer)
        TrackedFree(static_cast<void**>(pointer)[-1], kind);
}

void* NothrowAllocate(size_t size, int kind)
{
    return Allocate(size, kDebugFile, kind == kAllocArray ? kArrayLine : kObjectLine, kind, true);
}

} // namespace

void* operator new(size_t size)
{
    return TrackedAllocOrExit(size, kDebugFile, kObjectLine, kAllocObject);
}

void* operator new[](size_t size)
{
    return TrackedAllocOrExit(size, kDebugFile, kArrayLine, kAllocArray);
}

void* operator new(size_t size, const char* file, int line)
{
    return TrackedAllocOrExit(size, file, line, kAllocObject);
}

void* operator new[](size_t size, const char* file, int line)
{
    return TrackedAllocOrExit(size, file, line, kAllocArray);
}

// The no-throw forms keep their promise to answer null instead of ending the
// process: their callers are written for it.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NothrowAllocate(size, kAllocObject);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NothrowAllocate(size, kAllocArray);
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return AlignedAllocate(size, alignment, kAllocObject, true);
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return AlignedAllocate(size, alignment, kAllocArray, true);
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AlignedAllocate(size, alignment, kAllocObject, false);
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AlignedAllocate(size, alignment, kAllocArray, false);
}

void operator delete(void* pointer) noexcept
{
    TrackedFree(pointer, kAllocObject);
}

void operator delete[](void* pointer) noexcept
{
    TrackedFree(pointer, kAllocArray);
}

void operator delete(void* pointer, size_t) noexcept
{
    TrackedFree(pointer, kAllocObject);
}

void operator delete[](void* pointer, size_t) noexcept
{
    TrackedFree(pointer, kAllocArray);
}

void operator delete(void* pointer, const char*, int) noexcept
{
    TrackedFree(pointer, kAllocObject);
}

void operator delete[](void* pointer, const char*, int) noexcept
{
    TrackedFree(pointer, kAllocArray);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    TrackedFree(pointer, kAllocObject);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    TrackedFree(pointer, kAllocArray);
}

void operator delete(void* pointer, std::align_val_t) noexcept
{
    AlignedRelease(pointer, kAllocObject);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    AlignedRelease(pointer, kAllocArray);
}

void operator delete(void* pointer, size_t, std::align_val_t) noexcept
{
    AlignedRelease(pointer, kAllocObject);
}

void operator delete[](void* pointer, size_t, std::align_val_t) noexcept
{
    AlignedRelease(pointer, kAllocArray);
}

void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    AlignedRelease(pointer, kAllocObject);
}

void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    AlignedRelease(pointer, kAllocArray);
}
