// Fixed-size memory pools and the process-wide pool array.
#include "MemoryPool.h"
#include "TrackedAllocator.h"

#include <new>
#include <string.h>

// ===========================================================================
// CMemoryPool
// ===========================================================================

CMemoryPool::CMemoryPool()
    : m_ElementSize(0)
    , m_ChunkList(nullptr)
    , m_FreeList(nullptr)
    , m_ElementsPerChunk(64)
    , m_TotalElements(0)
    , m_ElementsInUse(0)
{
}

void CMemoryPool::SetElementSize(uint32_t bytes)
{
    m_ElementSize = bytes < kMinimumElementSize ? kMinimumElementSize : bytes;
}

void CMemoryPool::SetElementsPerChunk(uint32_t count)
{
    m_ElementsPerChunk = count;
}

void CMemoryPool::SetChunkBytes(uint32_t bytes)
{
    m_ElementsPerChunk = bytes / m_ElementSize;
}

// Elements of sizes such as 12 or 20 bytes are only 4-byte aligned, so the
// free-list link in their first bytes is moved as bytes, never through a
// pointer-typed load.
static inline void* LoadLink(const void* element)
{
    void* link;
    memcpy(&link, element, sizeof link);
    return link;
}

static inline void StoreLink(void* element, void* link)
{
    memcpy(element, &link, sizeof link);
}

void* CMemoryPool::Allocate()
{
    if (!m_FreeList)
        Grow();
    ++m_ElementsInUse;
    void* element = m_FreeList;
    m_FreeList = LoadLink(element);
    return element;
}

void CMemoryPool::Free(void* element)
{
    --m_ElementsInUse;
    StoreLink(element, m_FreeList);
    m_FreeList = element;
}

// Called only when the free list is empty: the new chunk's elements become
// the whole free list, lowest address first.
void CMemoryPool::Grow()
{
    size_t elementBytes = size_t(m_ElementSize) * m_ElementsPerChunk;
    uint8_t* chunk = new ("Source/RequiredCode/MemoryPool", 200) uint8_t[elementBytes + kChunkLinkBytes];
    *reinterpret_cast<void**>(chunk) = m_ChunkList;
    m_ChunkList = chunk;
    uint8_t* element = chunk + kChunkLinkBytes;
    void* next = nullptr;
    for (uint32_t i = m_ElementsPerChunk; i-- > 0;) {
        void* slot = element + size_t(i) * m_ElementSize;
        StoreLink(slot, next);
        next = slot;
    }
    m_FreeList = next;
    m_TotalElements += m_ElementsPerChunk;
}

void CMemoryPool::ReleaseAll()
{
    if (m_ElementsInUse != 0)
        return;
    while (m_ChunkList) {
        uint8_t* chunk = static_cast<uint8_t*>(m_ChunkList);
        m_ChunkList = *reinterpret_cast<void**>(chunk);
        delete[] chunk;
    }
    m_FreeList = nullptr;
    m_TotalElements = 0;
}

// ===========================================================================
// CMemoryPoolArray
// ===========================================================================

CMemoryPoolArray::CMemoryPoolArray(uint32_t maximumSize)
    : m_MaximumPooledSize((maximumSize + 3) & ~3u)
    , m_PoolCount((maximumSize + 3) / 4 + 1)
    , m_Pools(nullptr)
{
    m_Pools = new ("Source/RequiredCode/MemoryPoolArray", 49) CMemoryPool[m_PoolCount];
    for (uint32_t i = 0; i < m_PoolCount; ++i) {
        m_Pools[i].SetElementSize(4 * i);
        m_Pools[i].SetChunkBytes(4000);
    }
}

CMemoryPoolArray::CMemoryPoolArray(CRetired)
    : m_MaximumPooledSize(0)
    , m_PoolCount(0)
    , m_Pools(nullptr)
{
}

CMemoryPoolArray::~CMemoryPoolArray()
{
    for (uint32_t i = m_PoolCount; i-- > 0;)
        m_Pools[i].ReleaseAll();
    delete[] m_Pools;
}

void* CMemoryPoolArray::Allocate(size_t size, const char* file, int line)
{
    CAllocatorLock lock;
    if (m_Pools && size <= m_MaximumPooledSize)
        return m_Pools[SPoolIndex(size)].Allocate();
    // The pool layer's own large blocks (and everything once the array is
    // retired). The original handed a failed platform block on unchecked.
    void* block = TrackedAlloc(size, file, line, kAllocMemoryPool);
    if (!block)
        ExitOutOfMemory();
    return block;
}

void CMemoryPoolArray::Free(void* block, size_t size)
{
    if (!block)
        return;
    CAllocatorLock lock;
    if (m_Pools) {
        if (size <= m_MaximumPooledSize)
            m_Pools[SPoolIndex(size)].Free(block);
        else
            TrackedFree(block, kAllocMemoryPool);
        return;
    }
    // Retired: a block made after the exit walk is a tracked block of its own;
    // anything else was an element of a chunk that the walk kept because it
    // was in use, and the chunk stays as it is.
    CMemoryBlockHeader* header = FindLiveBlock(block);
    if (header && header->m_Kind == kAllocMemoryPool)
        TrackedFree(block, kAllocMemoryPool);
}

// ===========================================================================
// The process-wide pool array
// ===========================================================================

namespace {

CMemoryPoolArray* g_MemoryPoolArray = nullptr;  // made on first use
bool g_PoolArrayRetired = false;                // set by DestroyMemoryPoolArray
// The stand-in lives in static storage that nothing ever destroys, so it can
// serve whatever runs after the exit walk.
alignas(CMemoryPoolArray) unsigned char g_RetiredStorage[sizeof(CMemoryPoolArray)];

} // namespace

CMemoryPoolArray* GetMemoryPoolArray()
{
    CAllocatorLock lock;
    if (g_PoolArrayRetired)
        return reinterpret_cast<CMemoryPoolArray*>(g_RetiredStorage);
    if (!g_MemoryPoolArray)
        g_MemoryPoolArray = new ("Source/RequiredCode/MemoryPoolArray", 31) CMemoryPoolArray(500);
    return g_MemoryPoolArray;
}

void DestroyMemoryPoolArray()
{
    CAllocatorLock lock;
    if (g_PoolArrayRetired)
        return;
    delete g_MemoryPoolArray;
    g_MemoryPoolArray = nullptr;
    new (g_RetiredStorage) CMemoryPoolArray(CMemoryPoolArray::CRetired());
    g_PoolArrayRetired = true;
}

bool IsMemoryPoolArrayRetired()
{
    CAllocatorLock lock;
    return g_PoolArrayRetired;
}

// ===========================================================================
// CPooledClassBase
// ===========================================================================

void* CPooledClassBase::operator new(size_t size, const char* file, int line)
{
    return GetMemoryPoolArray()->Allocate(size, file, line);
}

void CPooledClassBase::operator delete(void* pointer, size_t size)
{
    GetMemoryPoolArray()->Free(pointer, size);
}

// ===========================================================================
// Self-test
// ===========================================================================

int TestMemoryPool(void*)
{
    CMemoryPool pool;
    pool.SetElementSize(20);
    pool.SetElementsPerChunk(4);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    void* c = pool.Allocate();
    void* d = pool.Allocate();
    pool.Free(b);
    void* e = pool.Allocate();
    void* f = pool.Allocate();     // needs a second chunk
    pool.Free(c);
    pool.Free(a);
    pool.Free(d);
    pool.Free(f);
    pool.Free(e);
    pool.ReleaseAll();
    return 0;
}

namespace {
int g_MemoryPoolTestRecord = 0;
[[maybe_unused]] const int g_MemoryPoolTestResult = TestMemoryPool(&g_MemoryPoolTestRecord);
} // namespace
