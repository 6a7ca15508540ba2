/*
 * Keeps one clipboard flavour in process memory and sends the system scrap calls through a table
 * of four function pointers. The table starts out pointing at the in-process functions, so both
 * sets of calls reach the same store until a backend is installed. The process calls and the peek
 * bypass the table. Nothing here takes a lock.
 */
#include "SystemClipboard.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Kept with malloc: this layer lies below the tracked allocator. The store lives until exit,
// when its destructor gives the bytes back.
struct CScrapStore
{
    bool        m_Present = false;
    uint32_t    m_Type = 0;
    uint32_t    m_Size = 0;
    void*       m_pData = nullptr;

    ~CScrapStore()      { Clear(); }

    void Clear()
    {
        free(m_pData);
        m_pData = nullptr;
        m_Size = 0;
        m_Present = false;
    }
};

CScrapStore& GetStore()
{
    static CScrapStore s_Store;
    return s_Store;
}

const SSystemScrapBackend kProcessStore = {
    ClearProcessScrap, PutProcessScrapFlavor, GetProcessScrapFlavorSize, GetProcessScrapFlavorData
};

// Constant-initialised: the store serves from the first call, whatever order files start in.
SSystemScrapBackend g_Backend = kProcessStore;

} // namespace

int32_t ClearProcessScrap()
{
    GetStore().Clear();
    return kScrapNoError;
}

int32_t PutProcessScrapFlavor(uint32_t type, const void* data, uint32_t size)
{
    CScrapStore& store = GetStore();
    // Emptied before the allocation, so a failed malloc leaves no old flavour behind. The data
    // must not point into the store itself, as a pointer from PeekProcessScrap does, because those
    // bytes are freed here.
    store.Clear();
    // malloc(0) may return null, which would make an empty flavour look like a lack of memory.
    void* copy = malloc(size ? size : 1);
    if (!copy)
        return kScrapOutOfMemory;
    if (size)
        memcpy(copy, data, size);
    store.m_pData = copy;
    store.m_Size = size;
    store.m_Type = type;
    store.m_Present = true;
    return kScrapNoError;
}

int32_t GetProcessScrapFlavorSize(uint32_t type, uint32_t* size)
{
    const CScrapStore& store = GetStore();
    if (!store.m_Present || store.m_Type != type)
        return kScrapFlavorNotFound;
    *size = store.m_Size;
    return kScrapNoError;
}

int32_t GetProcessScrapFlavorData(uint32_t type, uint32_t* size, void* data)
{
    const CScrapStore& store = GetStore();
    if (!store.m_Present || store.m_Type != type)
        return kScrapFlavorNotFound;
    // A short buffer gets the front of the data and no error: with room for 4 of 10 stored bytes,
    // 4 are copied and *size becomes 4.
    const uint32_t count = *size < store.m_Size ? *size : store.m_Size;
    if (count)
        memcpy(data, store.m_pData, count);
    *size = count;
    return kScrapNoError;
}

// The pointer handed out is the store's own memory, good only until the next clear or put.
bool PeekProcessScrap(uint32_t* type, const uint8_t** data, uint32_t* size)
{
    const CScrapStore& store = GetStore();
    if (!store.m_Present)
        return false;
    *type = store.m_Type;
    *data = static_cast<const uint8_t*>(store.m_pData);
    *size = store.m_Size;
    return true;
}

void SetSystemScrapBackend(const SSystemScrapBackend* backend)
{
    g_Backend = backend ? *backend : kProcessStore;
}

int32_t ClearSystemScrap()
{
    return g_Backend.m_Clear();
}

int32_t PutSystemScrapFlavor(uint32_t type, const void* data, uint32_t size)
{
    return g_Backend.m_Put(type, data, size);
}

int32_t GetSystemScrapFlavorSize(uint32_t type, uint32_t* size)
{
    return g_Backend.m_GetSize(type, size);
}

int32_t GetSystemScrapFlavorData(uint32_t type, uint32_t* size, void* data)
{
    return g_Backend.m_GetData(type, size, data);
}
