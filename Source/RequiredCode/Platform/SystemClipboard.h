// The system clipboard of this platform, as four scrap operations over one flavour at a time (a
// four-character type and its bytes, kept in this machine's byte order). Without a window
// system they work on an in-process store, so text copied here reaches other windows of this
// program but not other programs; a layer that reaches the window system installs its own
// clipboard in their place. Main thread only.
#pragma once

#include <stdint.h>

// Four-character clipboard types, written as they read: 'TEXT' is 0x54455854.
constexpr uint32_t MakeScrapType(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16)
           | (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

enum : int32_t
{
    kScrapNoError        = 0,
    kScrapNotAvailable   = -100,    // the system clipboard could not be taken over
    kScrapFlavorNotFound = -102,    // the clipboard holds no data of the asked type
    kScrapOutOfMemory    = -108     // the data could not be kept
};

// Empties the clipboard.
int32_t     ClearSystemScrap();
// Replaces the clipboard's contents with a copy of size bytes (size 0 keeps an empty flavour).
// A failure leaves the clipboard empty.
int32_t     PutSystemScrapFlavor(uint32_t type, const void* data, uint32_t size);
// The size of the flavour, or kScrapFlavorNotFound.
int32_t     GetSystemScrapFlavorSize(uint32_t type, uint32_t* size);
// Copies up to *size bytes of the flavour into data; *size receives the count copied.
int32_t     GetSystemScrapFlavorData(uint32_t type, uint32_t* size, void* data);

// A clipboard of the window system, with the meaning of the four operations above.
struct SSystemScrapBackend
{
    int32_t (*m_Clear)();
    int32_t (*m_Put)(uint32_t type, const void* data, uint32_t size);
    int32_t (*m_GetSize)(uint32_t type, uint32_t* size);
    int32_t (*m_GetData)(uint32_t type, uint32_t* size, void* data);
};

// Routes the four operations to the backend (copied); null goes back to the in-process store.
void        SetSystemScrapBackend(const SSystemScrapBackend* backend);

// The in-process store itself, whatever backend is installed: a backend keeps what this
// program put there, to answer other programs and its own fetches from it.
int32_t     ClearProcessScrap();
int32_t     PutProcessScrapFlavor(uint32_t type, const void* data, uint32_t size);
int32_t     GetProcessScrapFlavorSize(uint32_t type, uint32_t* size);
int32_t     GetProcessScrapFlavorData(uint32_t type, uint32_t* size, void* data);
// The store's one flavour, left in place; false when it is empty.
bool        PeekProcessScrap(uint32_t* type, const uint8_t** data, uint32_t* size);
