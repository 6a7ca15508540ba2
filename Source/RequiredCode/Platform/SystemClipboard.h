// The system clipboard of this platform: an in-process store. It holds one flavour at a time
// (a four-character type and its bytes, kept in this machine's byte order), so text copied here
// reaches other windows of this program but not other programs. Main thread only.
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
    kScrapFlavorNotFound = -102,    // the store holds no data of the asked type
    kScrapOutOfMemory    = -108     // the data could not be kept
};

// Empties the store.
int32_t     ClearSystemScrap();
// Replaces the store's contents with a copy of size bytes (size 0 keeps an empty flavour).
// Out of memory leaves the store empty.
int32_t     PutSystemScrapFlavor(uint32_t type, const void* data, uint32_t size);
// The size of the flavour, or kScrapFlavorNotFound.
int32_t     GetSystemScrapFlavorSize(uint32_t type, uint32_t* size);
// Copies up to *size bytes of the flavour into data; *size receives the count copied.
int32_t     GetSystemScrapFlavorData(uint32_t type, uint32_t* size, void* data);
