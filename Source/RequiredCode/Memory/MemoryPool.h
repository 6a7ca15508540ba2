// Fixed-size memory pools for the system's many small blocks (strings, small
// arrays, pooled objects); larger blocks go to the tracked heap.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <pthread.h>
#include <string.h>

#include <atomic>

class CMemoryPoolArray;

// The elements of one pool that a thread holds ready: a last-in first-out list linked through
// the elements as in the pool. Only the owning thread touches the list; the count is also read
// by others (counting elements in use), so it is a relaxed atomic that the owner loads and
// stores.
struct CPoolCacheBin
{
    void*                 m_Head;
    std::atomic<uint32_t> m_Count;
    uint32_t              m_Limit;   // elements the cache may hold; set under the array's lock
    uint32_t              m_Learned; // the limit this thread's bursts have shown it needs; 0 at first
    uint32_t              m_Refused; // trips to the array's lock that found the pool not cached for this thread
};

// A thread's caches, one per pool of the process-wide array. Zero-initialised and trivially
// destructible: nothing to set up on any thread. Only the process-wide array ever fills them,
// so a non-empty list always holds its elements.
struct CPoolThreadCache
{
    CPoolCacheBin                  m_Bins[126];
    std::atomic<CMemoryPoolArray*> m_Array;   // the array served; null until registered
    CPoolThreadCache*              m_Next;    // the next registered cache
};
extern __thread CPoolThreadCache t_PoolCache;

// Hands out elements of one size from chunks taken from the tracked
// allocator; released elements wait on a free list. Not locked itself: the
// process-wide pool array locks around it.
class CMemoryPool
{
public:
    CMemoryPool();

    void        SetElementSize(uint32_t bytes);     // raised to kMinimumElementSize
    void        SetElementsPerChunk(uint32_t count);
    void        SetChunkBytes(uint32_t bytes);      // after SetElementSize
    void*       Allocate();                         // never null
    void        Free(void* element);                // not checked
    void        Grow();                             // adds one chunk
    void        ReleaseAll();                       // only when no element is in use

    uint32_t    GetElementSize() const      { return m_ElementSize; }
    uint32_t    GetElementsPerChunk() const { return m_ElementsPerChunk; }
    uint32_t    GetTotalElements() const    { return m_TotalElements; }
    // Elements handed out and not yet returned. For a pool of the process-wide array this
    // counts out what the threads' caches hold ready for reuse.
    uint32_t    GetElementsInUse() const;
    void*       GetChunkList() const        { return m_ChunkList; }

    // A free element holds the link to the next one, so it must hold a pointer.
    static const uint32_t kMinimumElementSize = sizeof(void*);
    // Room in front of a chunk's elements for the link to the older chunk;
    // 16 bytes keep the elements as aligned as the tracked payload.
    static const uint32_t kChunkLinkBytes = 16;

private:
    friend class CMemoryPoolArray;
    friend CMemoryPoolArray* GetMemoryPoolArray();
    friend void DestroyMemoryPoolArray();

    uint32_t    m_ElementSize;          // bytes per element, at least kMinimumElementSize
    void*       m_ChunkList;            // newest chunk; its first word links to the older one
    void*       m_FreeList;             // first free element; each links to the next
    uint32_t    m_ElementsPerChunk;     // elements made by one growth
    uint32_t    m_TotalElements;        // elements in all chunks
    uint32_t    m_ElementsInUse;        // handed out and not yet returned (to a thread's cache or a caller)
    const CMemoryPoolArray* m_Owner;    // the array whose threads cache this pool's elements, or null
};

// The process-wide set of pools: pool i serves sizes 4i-3 to 4i, blocks above
// the maximum come from the tracked heap as kind "memory pool".
//
// The process-wide array keeps a small cache per thread and pool in front of
// the pools: a thread takes and returns elements there without any lock, in
// last-in first-out order, and moves them to and from its pool in batches
// under the array's lock. An element released on another thread than the one
// that took it simply joins that thread's cache of the same pool. A thread's
// cache goes back to the pools when the thread ends, and the calling thread's
// when the exit walk destroys the array.
class CMemoryPoolArray
{
public:
    explicit CMemoryPoolArray(uint32_t maximumSize);
    ~CMemoryPoolArray();

    // Never null: exhausted memory ends the process with the out-of-memory exit. The common
    // case, an element waiting in the thread's cache, is handled inline.
    void*       Allocate(size_t size, const char* file, int line)
    {
        if (size <= m_MaximumPooledSize && size <= kCachedMaximumSize && m_ThreadCached) {
            CPoolCacheBin& bin = t_PoolCache.m_Bins[SPoolIndex(size)];
            void* element = bin.m_Head;
            if (element) {
                void* next;
                memcpy(&next, element, sizeof next);
                bin.m_Head = next;
                bin.m_Count.store(bin.m_Count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
                return element;
            }
        }
        return AllocateSlowly(size, file, line);
    }
    // Null is ignored; size as allocated.
    void        Free(void* block, size_t size)
    {
        if (block && size <= m_MaximumPooledSize && size <= kCachedMaximumSize && m_ThreadCached) {
            CPoolCacheBin& bin = t_PoolCache.m_Bins[SPoolIndex(size)];
            const uint32_t count = bin.m_Count.load(std::memory_order_relaxed);
            if (count < bin.m_Limit) {
                memcpy(block, &bin.m_Head, sizeof bin.m_Head);
                bin.m_Head = block;
                bin.m_Count.store(count + 1, std::memory_order_relaxed);
                return;
            }
        }
        FreeSlowly(block, size);
    }

    uint32_t    GetMaximumPooledSize() const { return m_MaximumPooledSize; }
    uint32_t    GetPoolCount() const         { return m_PoolCount; }
    CMemoryPool* GetPool(uint32_t index)     { return &m_Pools[index]; }
    // The pool that serves a block size up to the maximum.
    static uint32_t SPoolIndex(size_t size)  { return uint32_t((size + 3) / 4); }

    // Pools up to this count can be cached per thread (the process-wide array has 126).
    static const uint32_t kCachedPoolCount = 126;
    // The largest size a cached pool serves. Tested inline beside the run-time maximum so the
    // compiler also sees that a bin index can never pass the end of a thread's bins.
    static const uint32_t kCachedMaximumSize = 4 * (kCachedPoolCount - 1);
    // Returns a thread's cache to the pools when the thread ends (a thread-key destructor).
    static void SFlushEndingThread(void* cache);

private:
    friend class CMemoryPool;
    friend CMemoryPoolArray* GetMemoryPoolArray();
    friend void DestroyMemoryPoolArray();
    struct CRetired {};
    explicit CMemoryPoolArray(CRetired);    // the stand-in that serves after the exit walk

    void*       AllocateSlowly(size_t size, const char* file, int line);
    void        FreeSlowly(void* block, size_t size);
    void*       AllocateThroughCache(uint32_t index);
    void        FreeThroughCache(void* block, uint32_t index);
    uint32_t    CountElementsInUse(const CMemoryPool* pool) const;

    uint32_t    m_MaximumPooledSize;    // largest size served by a pool, a multiple of 4
    uint32_t    m_PoolCount;            // (maximum + 3) / 4 + 1
    CMemoryPool* m_Pools;               // index 0 to count - 1; null in the retired stand-in
    bool        m_ThreadCached;         // the process-wide array: threads cache its elements
    // Keeps the lock, which threads write, off the cache line of the fields above, which every
    // pooled allocation reads.
    [[maybe_unused]] char m_Separation[64];
    mutable pthread_mutex_t m_Lock;     // guards the pools
};

// The process-wide pool array, made on first use. Once the exit-time leak walk
// has destroyed it, a retired stand-in answers instead: it takes new blocks
// from the tracked heap and lets releases of blocks that were pooled pass
// harmlessly, so static objects destroyed after the walk can still release.
CMemoryPoolArray* GetMemoryPoolArray();
void        DestroyMemoryPoolArray();
bool        IsMemoryPoolArrayRetired();

// Base of classes whose objects come from the pools. Objects are deleted
// through their virtual destructor, so the release names the complete size.
class CPooledClassBase
{
public:
    static void* operator new(size_t size, const char* file, int line);
    static void  operator delete(void* pointer, size_t size);
};

// The silent self-test of the pools; answers 0. Runs at start-up.
int         TestMemoryPool(void* record);
