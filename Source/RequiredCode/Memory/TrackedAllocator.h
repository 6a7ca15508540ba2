// The tracked allocator that every heap block of the process goes through: block headers, the
// live-block lists, counters, the leak walk and the global allocation operators.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <new>

// ---------------------------------------------------------------------------
// Tracked allocation
// ---------------------------------------------------------------------------

enum
{
    kAllocObject     = 0,   // single-object allocation
    kAllocArray      = 1,   // array allocation
    kAllocMemoryPool = 2    // blocks of the memory pools and of TrackedCalloc
};

// In front of every payload. Each thread keeps its live blocks in a list of its own, newest
// first; a block stays in the list it was made in until it is released, on whatever thread.
struct alignas(16) CMemoryBlockHeader
{
    CMemoryBlockHeader* m_Next;             // older live block; null at the end
    CMemoryBlockHeader* m_Previous;         // newer live block; null for the head
    uint32_t            m_SequenceNumber;   // allocation counter when made
    int32_t             m_Kind;             // kAllocObject, kAllocArray or kAllocMemoryPool
    const char*         m_AllocFile;
    int32_t             m_AllocLine;
    const char*         m_OwnerFile;        // equal to the allocation place when made
    int32_t             m_OwnerLine;
    uint32_t            m_Size;             // payload bytes as asked for
    uint32_t            m_Checksum;         // see ComputeBlockChecksum
    uint32_t            m_ListIndex;        // the list that holds the block; fixed while it lives

    uint8_t*            GetPayload()       { return reinterpret_cast<uint8_t*>(this + 1); }
    const uint8_t*      GetPayload() const { return reinterpret_cast<const uint8_t*>(this + 1); }
};
// The header size keeps every payload 16-byte aligned.
static_assert(sizeof(CMemoryBlockHeader) % 16 == 0, "payloads must stay 16-byte aligned");
static_assert(sizeof(CMemoryBlockHeader) == 64, "the list index lives in the header's padding");

// The header in front of a payload that the tracked allocator handed out.
CMemoryBlockHeader* GetBlockHeader(void* payload);

enum
{
    kFillNew      = 0xCF,   // fresh payload
    kFillGuard    = 0xEB,   // the guard bytes after each payload
    kFillReleased = 0xDF,   // a released block, header to guard
#ifdef MARLOWIND_ONE_BLOCK_PER_MALLOC
    // Sanitizer builds: the payload ends where the platform block ends, so the
    // sanitizer itself reports the first byte written past it.
    kGuardBytes   = 0
#else
    kGuardBytes   = 8
#endif
};

// The byte counters: payload bytes currently allocated, of every allocation ever made, and the
// peak of the first. Each list counts its own blocks; the answer adds up every list, so it is
// exact whenever no other thread allocates meanwhile. The peak is exact on one thread; with
// several, their changes meet in the peak every 64 KB.
void        GetMemoryCounters(uint64_t* current, uint64_t* total, uint64_t* maximum);
// The next sequence number this thread will hand out. Threads take the numbers in runs from
// the process-wide counter (64 at first, each next run of a thread twice as long, up to 4,096),
// so one thread's blocks count 0, 1, 2, ... while no other thread takes a run, and every
// number is handed out once.
uint32_t    GetAllocationCounter();

// Takes the lock of every list, in order: what the walks and the counters hold while they
// read. Each list has a plain lock of its own, taken once per allocation or release; nothing
// may allocate or release while holding any of them.
void        LockAllocator();
void        UnlockAllocator();

class CAllocatorLock
{
public:
    CAllocatorLock()  { LockAllocator(); }
    ~CAllocatorLock() { UnlockAllocator(); }
    CAllocatorLock(const CAllocatorLock&) = delete;
    CAllocatorLock& operator=(const CAllocatorLock&) = delete;
};

// Null when the platform has no memory (or the size cannot be recorded).
void*       TrackedAlloc(size_t size, const char* file, int line, int kind);
void        TrackedFree(void* pointer, int kind);
// Never null: exhausted memory prints the out-of-memory message and ends the
// process with exit code -1.
void*       TrackedAllocOrExit(size_t size, const char* file, int line, int kind);
void*       TrackedCalloc(size_t count, size_t size, const char* file, int line);
void*       CheckedMalloc(size_t size);                        // untracked, exits when it fails
[[noreturn]] void ExitOutOfMemory();

// Ends the program with exit code -1 after a fatal report has been shown (damaged shipped data,
// an unknown class). Fuzz targets switch it to throwing CFatalExit instead, so that a deliberate
// fatal end is told apart from a crash and the next input can be tried.
struct CFatalExit {};
[[noreturn]] void ExitFatal();
void        SetFatalExitThrows(bool throws);

void        SetAllocationPlace(void* pointer, const char* file, int line);  // keeps the old place
uint32_t    ComputeBlockChecksum(const CMemoryBlockHeader* header);
bool        ValidateBlockHeader(const CMemoryBlockHeader* header);
// The live block whose payload starts exactly at the pointer, or null.
// Walks every list; meant for checks, not for the release path.
CMemoryBlockHeader* FindLiveBlock(const void* payload);
// Visits every live block from the newest (by sequence number across the lists), under every
// list's lock; the visitor must not allocate or release.
void        WalkAllocations(void (*visit)(CMemoryBlockHeader* header, void* context), void* context);
void        DebugHeapHook();
void        EndMemoryTracking();
bool        IsMemoryTracking();
const char* GetAllocationKindName(int kind);
int         DebugNoOp(int value);
void        BytesToHexString(char* output, const void* bytes, uint32_t count);

// One line of the exit-time leak walk for a live block, composed into the
// buffer (cut to its size). Returns the buffer.
char*       ComposeLeakReportLine(const CMemoryBlockHeader* header, char* buffer, size_t bufferSize);
// The exit-time leak walk: destroys the memory-pool array, then composes a
// line per block still alive. Runs at most once; later calls do nothing.
void        ReportLeakedBlocks();
// Writes "MemSummery.csv" in the working folder; nothing when it cannot.
void        WriteMemorySummary();

// Remembers a block and the CRC-32 of its payload.
class CMemoryWatch
{
public:
    void                Set(CMemoryBlockHeader* header);
    bool                IsIntact() const;

    CMemoryBlockHeader* m_Block = nullptr;      // null when nothing is watched
    uint32_t            m_PayloadChecksum = 0;
};
void        SetGlobalMemoryWatch(void* payload);

// The text of a byte count, held by value so that no later call can
// overwrite it: FormatByteCount(n).GetText() stays valid for the full
// expression, a copy of the value for as long as the copy lives.
class CByteCountText
{
public:
    const char* GetText() const { return m_Text; }

    char        m_Text[32];
};
CByteCountText FormatByteCount(float bytes);

// Allocation with the caller's place. Blocks made with them are released with
// the ordinary delete and delete[].
void*       operator new(size_t size, const char* file, int line);
void*       operator new[](size_t size, const char* file, int line);
void        operator delete(void* pointer, const char* file, int line) noexcept;
void        operator delete[](void* pointer, const char* file, int line) noexcept;
