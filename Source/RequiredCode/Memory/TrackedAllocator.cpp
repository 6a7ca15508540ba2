// The tracked allocator and the global allocation operators.
#include "TrackedAllocator.h"

#include "Console.h"
#include "MemoryPool.h"

#include <linux/futex.h>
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

uint64_t g_AllocatedBytes = 0;

namespace {

// All of this is constant-initialised: the allocator works before any static
// constructor of the process has run.
// A plain lock: nothing that holds it allocates, releases or takes it again.
// A word that is 0 when free, 1 when held and 2 when held with threads asleep
// on it: taking and giving it uncontended is one locked instruction each,
// inline, and only a contended lock goes to the kernel.
std::atomic<int>    g_AllocatorLockWord{0};
CMemoryBlockHeader* g_ListHead = nullptr;       // newest live block
uint32_t            g_AllocationCounter = 0;    // next sequence number
uint64_t            g_TotalBytes = 0;           // payload bytes of every allocation ever made
uint64_t            g_MaximumBytes = 0;         // peak of g_AllocatedBytes
bool                g_FirstAllocationDone = false;
bool                g_Tracking = false;
bool                g_LeakWalkDone = false;
CMemoryWatch        g_MemoryWatch;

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
    if (!g_FirstAllocationDone) {
        g_FirstAllocationDone = true;
        g_Tracking = true;
    }
}

bool PointerInPayloadStart(const CMemoryBlockHeader* header, uintptr_t p)
{
    uintptr_t start = uintptr_t(header->GetPayload());
    uintptr_t end = start + header->m_Size;
    uintptr_t reach = start + kInteriorReach;
    return start <= p && p < end && p < reach;
}

// The live block that owns the pointer: the one whose header lies directly in
// front of it when that header is a valid live header (the common case, and
// the only one possible then, since live blocks never overlap), else the
// newest block in whose first 64 payload bytes the pointer lies. Null when no
// block owns it. Called with the lock held.
CMemoryBlockHeader* FindOwner(void* pointer)
{
    // Every payload is 16-byte aligned: the bytes in front of any other pointer are no header
    // and are not even read as one.
    uintptr_t p = uintptr_t(pointer);
    if (p % alignof(CMemoryBlockHeader) == 0) {
        CMemoryBlockHeader* direct = GetBlockHeader(pointer);
        if (direct->m_Checksum == ComputeBlockChecksum(direct) && ValidateBlockHeader(direct)
            && (direct->m_Previous || direct == g_ListHead))
            return direct;
    }
    for (CMemoryBlockHeader* h = g_ListHead; h; h = h->m_Next)
        if (PointerInPayloadStart(h, p))
            return h;
    return nullptr;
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

} // namespace

CMemoryBlockHeader* GetBlockHeader(void* payload)
{
    return static_cast<CMemoryBlockHeader*>(payload) - 1;
}

namespace {

__attribute__((noinline)) void LockAllocatorContended(int state)
{
    if (state != 2)
        state = g_AllocatorLockWord.exchange(2, std::memory_order_acquire);
    while (state != 0) {
        syscall(SYS_futex, reinterpret_cast<int*>(&g_AllocatorLockWord), FUTEX_WAIT_PRIVATE, 2,
                nullptr, nullptr, 0);
        state = g_AllocatorLockWord.exchange(2, std::memory_order_acquire);
    }
}

} // namespace

void LockAllocator()
{
    int state = 0;
    if (!g_AllocatorLockWord.compare_exchange_strong(state, 1, std::memory_order_acquire,
                                                     std::memory_order_relaxed))
        LockAllocatorContended(state);
}

void UnlockAllocator()
{
    if (g_AllocatorLockWord.exchange(0, std::memory_order_release) == 2)
        syscall(SYS_futex, reinterpret_cast<int*>(&g_AllocatorLockWord), FUTEX_WAKE_PRIVATE, 1,
                nullptr, nullptr, 0);
}

void GetMemoryCounters(uint64_t* current, uint64_t* total, uint64_t* maximum)
{
    CAllocatorLock lock;
    if (current)
        *current = g_AllocatedBytes;
    if (total)
        *total = g_TotalBytes;
    if (maximum)
        *maximum = g_MaximumBytes;
}

uint32_t GetAllocationCounter()
{
    CAllocatorLock lock;
    return g_AllocationCounter;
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

// The allocation behind every entry; the checked entries also take the
// first-allocation step, inside the same locked section.
void* Allocate(size_t size, const char* file, int line, int kind, bool checked)
{
    DebugHeapHook();
    if (size > kMaximumPayload) {
        if (checked) {
            CAllocatorLock lock;
            FirstAllocationStep();
        }
        return nullptr;
    }
    void* raw = malloc(sizeof(CMemoryBlockHeader) + size + kGuardBytes);
    if (!raw) {
        if (checked) {
            CAllocatorLock lock;
            FirstAllocationStep();
        }
        return nullptr;
    }
    CMemoryBlockHeader* header = static_cast<CMemoryBlockHeader*>(raw);
    header->m_Previous = nullptr;
    header->m_Kind = kind;
    header->m_AllocFile = file;
    header->m_AllocLine = line;
    header->m_OwnerFile = file;
    header->m_OwnerLine = line;
    header->m_Size = uint32_t(size);
    uint8_t* payload = header->GetPayload();
    {
        CAllocatorLock lock;
        if (checked)
            FirstAllocationStep();
        // Counted only once the platform gave the block, so that a failed
        // request leaves the counters true.
        g_AllocatedBytes += size;
        g_TotalBytes += size;
        if (g_AllocatedBytes > g_MaximumBytes)
            g_MaximumBytes = g_AllocatedBytes;
        if (g_ListHead) {
            g_ListHead->m_Previous = header;
            g_ListHead->m_Checksum = ComputeBlockChecksum(g_ListHead);
        }
        header->m_Next = g_ListHead;
        header->m_SequenceNumber = g_AllocationCounter++;
        header->m_Checksum = ComputeBlockChecksum(header);
        g_ListHead = header;
    }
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

void TrackedFree(void* pointer, int kind)
{
    if (!pointer)
        return;
    CMemoryBlockHeader* header;
    size_t blockBytes;
    {
        CAllocatorLock lock;
        header = FindOwner(pointer);
        // A pointer that no live block owns is outside the contract; taking
        // the bytes in front of it as a header would corrupt the list, so it
        // is left alone.
        if (!header)
            return;
        DebugHeapHook();
        if (header->m_Kind != kind) {
            // Tolerated: the text is composed for a debugger and goes nowhere.
            char text[160];
            snprintf(text, sizeof text, "Pointer %p allocated as %s, being deleted as %s.",
                     static_cast<void*>(header->GetPayload()), GetAllocationKindName(header->m_Kind),
                     GetAllocationKindName(kind));
        }
        g_AllocatedBytes -= header->m_Size;
        if (header->m_Next) {
            header->m_Next->m_Previous = header->m_Previous;
            header->m_Next->m_Checksum = ComputeBlockChecksum(header->m_Next);
        }
        if (header->m_Previous) {
            header->m_Previous->m_Next = header->m_Next;
            header->m_Previous->m_Checksum = ComputeBlockChecksum(header->m_Previous);
        } else {
            g_ListHead = header->m_Next;
        }
        blockBytes = sizeof(CMemoryBlockHeader) + header->m_Size + kGuardBytes;
    }
    memset(header, kFillReleased, blockBytes);
    free(header);
    DebugHeapHook();
}

namespace {
bool g_FatalExitThrows = false;
thread_local uint32_t t_RecoverableFatalDepth = 0;
} // namespace

CRecoverableFatalScope::CRecoverableFatalScope()
{
    ++t_RecoverableFatalDepth;
}

CRecoverableFatalScope::~CRecoverableFatalScope()
{
    --t_RecoverableFatalDepth;
}

bool CRecoverableFatalScope::SIsOpen()
{
    return t_RecoverableFatalDepth != 0;
}

void ExitFatal()
{
    if (g_FatalExitThrows || t_RecoverableFatalDepth != 0)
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
    for (CMemoryBlockHeader* h = g_ListHead; h; h = h->m_Next)
        if (h->GetPayload() == payload)
            return h;
    return nullptr;
}

void WalkAllocations(void (*visit)(CMemoryBlockHeader* header, void* context), void* context)
{
    CAllocatorLock lock;
    for (CMemoryBlockHeader* h = g_ListHead; h;) {
        CMemoryBlockHeader* next = h->m_Next;
        visit(h, context);
        h = next;
    }
}

void EndMemoryTracking()
{
    CAllocatorLock lock;
    g_Tracking = false;
}

bool IsMemoryTracking()
{
    CAllocatorLock lock;
    return g_Tracking;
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
    // Releases chunks through the allocator, so outside its lock.
    DestroyMemoryPoolArray();
    CAllocatorLock lock;
    // The lines are composed for a debugger to look at; this system sends
    // them nowhere.
    char line[1024];
    for (CMemoryBlockHeader* h = g_ListHead; h; h = h->m_Next)
        ComposeLeakReportLine(h, line, sizeof line);
}

void WriteMemorySummary()
{
    FILE* file = fopen("MemSummery.csv", "w");
    if (!file)
        return;
    CAllocatorLock lock;
    fprintf(file, "New Index,Length,File & Line\n");
    for (CMemoryBlockHeader* h = g_ListHead; h; h = h->m_Next) {
        if (int32_t(h->m_Size) <= 1024)
            continue;
        if (h->m_OwnerFile == h->m_AllocFile && h->m_OwnerLine == h->m_AllocLine)
            fprintf(file, "%u,%u,File %s: Line %d\n", h->m_SequenceNumber, h->m_Size, h->m_OwnerFile,
                    h->m_OwnerLine);
        else
            fprintf(file, "%u,%u,File %s: Line %d (Originally: %s:%d)\n", h->m_SequenceNumber,
                    h->m_Size, h->m_OwnerFile, h->m_OwnerLine, h->m_AllocFile, h->m_AllocLine);
    }
    fprintf(file, "Total Alloc = %llu: Max   Alloc = %llu: Curr  Alloc = %llu\n",
            (unsigned long long)g_TotalBytes, (unsigned long long)g_MaximumBytes,
            (unsigned long long)g_AllocatedBytes);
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
