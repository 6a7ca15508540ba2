// Fixed-size memory pools and the process-wide pool array.
#include "MemoryPool.h"
#include "TrackedAllocator.h"

#include <atomic>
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
    , m_Owner(nullptr)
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

uint32_t CMemoryPool::GetElementsInUse() const
{
    return m_Owner ? m_Owner->CountElementsInUse(this) : m_ElementsInUse;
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
// Per-thread caches
// ===========================================================================

namespace {

} // namespace

__thread CPoolThreadCache t_PoolCache;
static_assert(sizeof(t_PoolCache.m_Bins) / sizeof(t_PoolCache.m_Bins[0]) == CMemoryPoolArray::kCachedPoolCount,
              "a cache per pool of the process-wide array");

namespace {

// Guards the list of registered caches, their registration, the exit walk and
// the ending of threads. Taken before an array's own lock, never after.
pthread_mutex_t   g_PoolCacheLock = PTHREAD_MUTEX_INITIALIZER;
CPoolThreadCache* g_PoolCaches = nullptr;
pthread_key_t     g_PoolCacheKey;
bool              g_PoolCacheKeyMade = false;

// The limit of a thread's cache of a pool before any other consideration:
// about 4 KB of elements, 8 to 128 of them.
inline uint32_t UsualLimit(const CMemoryPool& pool)
{
    const uint32_t limit = 4096 / pool.GetElementSize();
    return limit < 8 ? 8 : (limit > 128 ? 128 : limit);
}

// How many elements a thread may keep for a pool, judged whenever it goes to
// the pool: about 4 KB of elements (8 to 128 of them), but never more than an
// eighth of the pool's free elements. A pool with few free elements is not
// cached at first, so the caches do not make a pool grow where it would not
// have grown without them. A thread that releases more than its cache holds,
// again and again (bursts of many live blocks), has shown that it will take
// them again: its limit for the pool doubles each time, up to about 64 KB of
// elements, and stays so, so that its bursts go by without the lock.
inline uint32_t CacheLimit(const CMemoryPool& pool, uint32_t spare, uint32_t learned)
{
    uint32_t limit = UsualLimit(pool);
    limit = limit > spare >> 3 ? spare >> 3 : limit;
    return learned > limit ? learned : limit;
}

// A thread refused a cache comes to the lock for each of its blocks, and while
// the pool has free elements it never grows, so the refusal would last as long
// as the thread: one thread holding most of a pool's free elements in its cache
// (after a burst) made every other thread using the pool take the lock twice
// per block. A thread that comes this often to the lock of a pool it may not
// cache has shown that it uses the pool: it earns the usual limit however few
// elements are free, and learns from its bursts from there on.
const uint32_t kRefusalsBeforeCaching = 8;

// Counts a trip to the lock that found the pool not cached for the thread
// (limit 0) and answers the limit the thread has after it.
inline uint32_t AfterRefusal(CPoolCacheBin& bin, const CMemoryPool& pool, uint32_t limit)
{
    if (limit != 0 || ++bin.m_Refused < kRefusalsBeforeCaching)
        return limit;
    bin.m_Learned = UsualLimit(pool);
    return bin.m_Learned;
}

// The next limit of a thread that found its cache full.
inline uint32_t LearnedLimit(const CMemoryPool& pool, uint32_t limit)
{
    uint32_t most = 65536 / pool.GetElementSize();
    most = most < 128 ? 128 : (most > 1024 ? 1024 : most);
    const uint32_t doubled = limit < 8 ? 16 : 2 * limit;
    return doubled > most ? most : doubled;
}

inline void SetCount(CPoolCacheBin& bin, uint32_t count)
{
    bin.m_Count.store(count, std::memory_order_relaxed);
}

inline uint32_t GetCount(const CPoolCacheBin& bin)
{
    return bin.m_Count.load(std::memory_order_relaxed);
}

// Returns every cached element to its pool; the array's lock is held.
void FlushCache(CPoolThreadCache& cache, CMemoryPool* pools, uint32_t poolCount)
{
    for (uint32_t i = 0; i < poolCount && i < CMemoryPoolArray::kCachedPoolCount; ++i) {
        CPoolCacheBin& bin = cache.m_Bins[i];
        while (bin.m_Head) {
            void* element = bin.m_Head;
            bin.m_Head = LoadLink(element);
            pools[i].Free(element);
        }
        SetCount(bin, 0);
        bin.m_Limit = 0;    // the next release goes through the array and registers again
        bin.m_Learned = 0;
        bin.m_Refused = 0;
    }
}

void UnlinkCache(CPoolThreadCache* cache)
{
    for (CPoolThreadCache** link = &g_PoolCaches; *link; link = &(*link)->m_Next) {
        if (*link == cache) {
            *link = cache->m_Next;
            break;
        }
    }
    cache->m_Next = nullptr;
}

} // namespace

// ===========================================================================
// CMemoryPoolArray
// ===========================================================================

CMemoryPoolArray::CMemoryPoolArray(uint32_t maximumSize)
    : m_MaximumPooledSize((maximumSize + 3) & ~3u)
    , m_PoolCount((maximumSize + 3) / 4 + 1)
    , m_Pools(nullptr)
    , m_ThreadCached(false)
{
    pthread_mutex_init(&m_Lock, nullptr);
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
    , m_ThreadCached(false)
{
    pthread_mutex_init(&m_Lock, nullptr);
}

CMemoryPoolArray::~CMemoryPoolArray()
{
    for (uint32_t i = m_PoolCount; i-- > 0;)
        m_Pools[i].ReleaseAll();
    delete[] m_Pools;
    pthread_mutex_destroy(&m_Lock);
}

// Sanitizer builds give every block its own platform block, so that a
// sanitizer sees reads and writes past a block that would otherwise land in
// its neighbour inside the same chunk.
#ifdef MARLOWIND_ONE_BLOCK_PER_MALLOC
static bool IsPooledSize(size_t, uint32_t) { return false; }
#else
static bool IsPooledSize(size_t size, uint32_t maximum) { return size <= maximum; }
#endif

void* CMemoryPoolArray::AllocateSlowly(size_t size, const char* file, int line)
{
    if (m_Pools && IsPooledSize(size, m_MaximumPooledSize)) {
        const uint32_t index = SPoolIndex(size);
        if (m_ThreadCached)
            return AllocateThroughCache(index);
        pthread_mutex_lock(&m_Lock);
        void* element = m_Pools[index].Allocate();
        pthread_mutex_unlock(&m_Lock);
        return element;
    }
    // The pool layer's own large blocks (and everything once the array is
    // retired). The original handed a failed platform block on unchecked.
    void* block = TrackedAlloc(size, file, line, kAllocMemoryPool);
    if (!block)
        ExitOutOfMemory();
    return block;
}

void CMemoryPoolArray::FreeSlowly(void* block, size_t size)
{
    if (!block)
        return;
    if (m_Pools) {
        if (IsPooledSize(size, m_MaximumPooledSize)) {
            const uint32_t index = SPoolIndex(size);
            if (m_ThreadCached) {
                FreeThroughCache(block, index);
                return;
            }
            pthread_mutex_lock(&m_Lock);
            m_Pools[index].Free(block);
            pthread_mutex_unlock(&m_Lock);
        } else {
            TrackedFree(block, kAllocMemoryPool);
        }
        return;
    }
    // Retired: a block made after the exit walk is a tracked block of its own;
    // anything else was an element of a chunk that the walk kept because it
    // was in use, and the chunk stays as it is.
    CMemoryBlockHeader* header = FindLiveBlock(block);
    if (header && header->m_Kind == kAllocMemoryPool)
        TrackedFree(block, kAllocMemoryPool);
}

namespace {

// Makes the calling thread's cache serve the array; answers false when the
// array is no longer the process-wide one (the exit walk has begun).
bool RegisterCache(CPoolThreadCache& cache, CMemoryPoolArray* array);

} // namespace

// The thread's cache of the pool is empty (or not yet set up): a batch of
// elements comes from the pool in one locked step, in the order the pool
// hands them out.
void* CMemoryPoolArray::AllocateThroughCache(uint32_t index)
{
    CPoolThreadCache& cache = t_PoolCache;
    CMemoryPool& pool = m_Pools[index];
    if (cache.m_Array.load(std::memory_order_relaxed) != this && !RegisterCache(cache, this)) {
        pthread_mutex_lock(&m_Lock);
        void* element = pool.Allocate();
        pthread_mutex_unlock(&m_Lock);
        return element;
    }
    CPoolCacheBin& bin = cache.m_Bins[index];
    pthread_mutex_lock(&m_Lock);
    void* first = pool.Allocate();
    const uint32_t spare = pool.m_TotalElements - pool.m_ElementsInUse;
    bin.m_Limit = AfterRefusal(bin, pool, CacheLimit(pool, spare, bin.m_Learned));
    const uint32_t batch = bin.m_Limit / 2 + 1;   // with the element handed out
    void* last = first;
    for (uint32_t i = 1; i < batch; ++i) {
        void* element = pool.Allocate();
        StoreLink(last, element);
        last = element;
    }
    StoreLink(last, bin.m_Head);
    bin.m_Head = LoadLink(first);
    SetCount(bin, GetCount(bin) + batch - 1);
    pthread_mutex_unlock(&m_Lock);
    return first;
}

// The thread's cache of the pool is full (or not set up): the older elements
// go back to the pool in one locked step, and the block joins the cache (or
// the pool, when the pool is not to be cached now).
void CMemoryPoolArray::FreeThroughCache(void* block, uint32_t index)
{
    CPoolThreadCache& cache = t_PoolCache;
    CMemoryPool& pool = m_Pools[index];
    if (cache.m_Array.load(std::memory_order_relaxed) != this && !RegisterCache(cache, this)) {
        pthread_mutex_lock(&m_Lock);
        pool.Free(block);
        pthread_mutex_unlock(&m_Lock);
        return;
    }
    CPoolCacheBin& bin = cache.m_Bins[index];
    pthread_mutex_lock(&m_Lock);
    // The block counts as free when the limit is judged.
    const uint32_t count = GetCount(bin);
    if (bin.m_Limit != 0 && count >= bin.m_Limit)
        bin.m_Learned = LearnedLimit(pool, bin.m_Limit);
    const uint32_t spare = pool.m_TotalElements - pool.m_ElementsInUse + 1;
    bin.m_Limit = AfterRefusal(bin, pool, CacheLimit(pool, spare, bin.m_Learned));
    if (count >= bin.m_Limit) {
        const uint32_t keep = bin.m_Limit / 2;
        void* rest;
        if (keep == 0) {
            rest = bin.m_Head;
            bin.m_Head = nullptr;
        } else {
            void* cut = bin.m_Head;
            for (uint32_t i = 1; i < keep; ++i)
                cut = LoadLink(cut);
            rest = LoadLink(cut);
            StoreLink(cut, nullptr);
        }
        while (rest) {
            void* element = rest;
            rest = LoadLink(element);
            pool.Free(element);
        }
        SetCount(bin, keep);
    }
    if (GetCount(bin) < bin.m_Limit) {
        StoreLink(block, bin.m_Head);
        bin.m_Head = block;
        SetCount(bin, GetCount(bin) + 1);
    } else {
        pool.Free(block);
    }
    pthread_mutex_unlock(&m_Lock);
}

uint32_t CMemoryPoolArray::CountElementsInUse(const CMemoryPool* pool) const
{
    const uint32_t index = uint32_t(pool - m_Pools);
    pthread_mutex_lock(&g_PoolCacheLock);
    pthread_mutex_lock(&m_Lock);
    uint32_t inUse = pool->m_ElementsInUse;
    if (index < kCachedPoolCount)
        for (CPoolThreadCache* cache = g_PoolCaches; cache; cache = cache->m_Next)
            if (cache->m_Array.load(std::memory_order_relaxed) == this)
                inUse -= GetCount(cache->m_Bins[index]);
    pthread_mutex_unlock(&m_Lock);
    pthread_mutex_unlock(&g_PoolCacheLock);
    return inUse;
}

// ===========================================================================
// The process-wide pool array
// ===========================================================================

namespace {

// The array, then the retired stand-in once the exit walk has destroyed it;
// null before first use. Read without a lock on every pooled allocation.
std::atomic<CMemoryPoolArray*> g_CurrentPoolArray{nullptr};
CMemoryPoolArray* g_MemoryPoolArray = nullptr;  // made on first use; guarded by g_PoolCacheLock
std::atomic<bool> g_PoolArrayRetired{false};    // set by DestroyMemoryPoolArray
// The stand-in lives in static storage that nothing ever destroys, so it can
// serve whatever runs after the exit walk.
alignas(CMemoryPoolArray) unsigned char g_RetiredStorage[sizeof(CMemoryPoolArray)];

bool RegisterCache(CPoolThreadCache& cache, CMemoryPoolArray* array)
{
    pthread_mutex_lock(&g_PoolCacheLock);
    const bool current = array == g_MemoryPoolArray;
    if (current && cache.m_Array.load(std::memory_order_relaxed) != array) {
        if (!g_PoolCacheKeyMade) {
            pthread_key_create(&g_PoolCacheKey, CMemoryPoolArray::SFlushEndingThread);
            g_PoolCacheKeyMade = true;
        }
        cache.m_Next = g_PoolCaches;
        g_PoolCaches = &cache;
        cache.m_Array.store(array, std::memory_order_relaxed);
        pthread_setspecific(g_PoolCacheKey, &cache);
    }
    pthread_mutex_unlock(&g_PoolCacheLock);
    return current;
}

} // namespace

// A thread ends: what its cache holds goes back to the pools.
void CMemoryPoolArray::SFlushEndingThread(void* record)
{
    CPoolThreadCache* cache = static_cast<CPoolThreadCache*>(record);
    pthread_mutex_lock(&g_PoolCacheLock);
    CMemoryPoolArray* array = cache->m_Array.load(std::memory_order_relaxed);
    if (array && array == g_MemoryPoolArray) {
        pthread_mutex_lock(&array->m_Lock);
        FlushCache(*cache, array->m_Pools, array->m_PoolCount);
        pthread_mutex_unlock(&array->m_Lock);
        UnlinkCache(cache);
    }
    cache->m_Array.store(nullptr, std::memory_order_relaxed);
    pthread_mutex_unlock(&g_PoolCacheLock);
}

CMemoryPoolArray* GetMemoryPoolArray()
{
    CMemoryPoolArray* current = g_CurrentPoolArray.load(std::memory_order_acquire);
    if (current)
        return current;
    pthread_mutex_lock(&g_PoolCacheLock);
    current = g_CurrentPoolArray.load(std::memory_order_relaxed);
    if (!current) {
        g_MemoryPoolArray = new ("Source/RequiredCode/MemoryPoolArray", 31) CMemoryPoolArray(500);
#ifdef MARLOWIND_ONE_BLOCK_PER_MALLOC
        g_MemoryPoolArray->m_ThreadCached = false;   // no element may be reused behind the sanitizer's back
#else
        g_MemoryPoolArray->m_ThreadCached = g_MemoryPoolArray->m_PoolCount <= CMemoryPoolArray::kCachedPoolCount;
#endif
        for (uint32_t i = 0; i < g_MemoryPoolArray->m_PoolCount; ++i)
            g_MemoryPoolArray->m_Pools[i].m_Owner = g_MemoryPoolArray;
        current = g_MemoryPoolArray;
        g_CurrentPoolArray.store(current, std::memory_order_release);
    }
    pthread_mutex_unlock(&g_PoolCacheLock);
    return current;
}

void DestroyMemoryPoolArray()
{
    pthread_mutex_lock(&g_PoolCacheLock);
    if (g_PoolArrayRetired.load(std::memory_order_relaxed)) {
        pthread_mutex_unlock(&g_PoolCacheLock);
        return;
    }
    CMemoryPoolArray* array = g_MemoryPoolArray;
    if (array) {
        // The calling thread's cache goes back, so that a pool whose elements
        // are all released returns its chunks. What other running threads
        // hold stays counted as in use and keeps its chunks; those caches are
        // set aside and never used again.
        pthread_mutex_lock(&array->m_Lock);
        CPoolThreadCache& own = t_PoolCache;
        if (own.m_Array.load(std::memory_order_relaxed) == array)
            FlushCache(own, array->m_Pools, array->m_PoolCount);
        pthread_mutex_unlock(&array->m_Lock);
        while (g_PoolCaches) {
            CPoolThreadCache* cache = g_PoolCaches;
            g_PoolCaches = cache->m_Next;
            cache->m_Next = nullptr;
            cache->m_Array.store(nullptr, std::memory_order_relaxed);
        }
        for (uint32_t i = 0; i < array->m_PoolCount; ++i)
            array->m_Pools[i].m_Owner = nullptr;
    }
    g_MemoryPoolArray = nullptr;
    CMemoryPoolArray* retired = new (g_RetiredStorage) CMemoryPoolArray(CMemoryPoolArray::CRetired());
    g_CurrentPoolArray.store(retired, std::memory_order_release);
    g_PoolArrayRetired.store(true, std::memory_order_relaxed);
    pthread_mutex_unlock(&g_PoolCacheLock);
    delete array;
}

bool IsMemoryPoolArrayRetired()
{
    return g_PoolArrayRetired.load(std::memory_order_relaxed);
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
