// Byte-order helpers for every reader and writer of stored data: values are
// assembled from bytes, never loaded through a cast pointer (file values are
// often unaligned), and floats travel as their IEEE bits.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

inline uint16_t ReadBE16(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return uint16_t((b[0] << 8) | b[1]);
}

inline uint32_t ReadBE32(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

inline uint64_t ReadBE64(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return (uint64_t(ReadBE32(b)) << 32) | ReadBE32(b + 4);
}

inline uint16_t ReadLE16(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return uint16_t(b[0] | (b[1] << 8));
}

inline uint32_t ReadLE32(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

inline uint64_t ReadLE64(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return uint64_t(ReadLE32(b)) | (uint64_t(ReadLE32(b + 4)) << 32);
}

inline void WriteBE16(void* p, uint16_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v >> 8);
    b[1] = uint8_t(v);
}

inline void WriteBE32(void* p, uint32_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v >> 24);
    b[1] = uint8_t(v >> 16);
    b[2] = uint8_t(v >> 8);
    b[3] = uint8_t(v);
}

inline void WriteBE64(void* p, uint64_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    WriteBE32(b, uint32_t(v >> 32));
    WriteBE32(b + 4, uint32_t(v));
}

inline void WriteLE16(void* p, uint16_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
}

inline void WriteLE32(void* p, uint32_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}

inline void WriteLE64(void* p, uint64_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    WriteLE32(b, uint32_t(v));
    WriteLE32(b + 4, uint32_t(v >> 32));
}

// Converts count 16-bit values between host order and big-endian, from source to destination
// (which may be the same place); the conversion is its own inverse. Bulk pixel data goes
// through here.
inline void ConvertBE16Array(void* destination, const void* source, size_t count)
{
    uint8_t* d = static_cast<uint8_t*>(destination);
    const uint8_t* s = static_cast<const uint8_t*>(source);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    if (d != s)
        memmove(d, s, count * 2);
#else
    // Blocks of a fixed size, so that the compiler turns each into a few vector operations.
    const size_t kBlock = 16;
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        uint16_t block[kBlock];
        memcpy(block, s + i * 2, sizeof block);
        for (size_t k = 0; k < kBlock; ++k)
            block[k] = uint16_t((block[k] << 8) | (block[k] >> 8));
        memcpy(d + i * 2, block, sizeof block);
    }
    for (; i < count; ++i) {
        const uint8_t first = s[i * 2];
        d[i * 2] = s[i * 2 + 1];
        d[i * 2 + 1] = first;
    }
#endif
}

// The IEEE bits of a float or double and back.
inline uint32_t FloatToBits(float f)
{
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    return bits;
}

inline float BitsToFloat(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

inline uint64_t DoubleToBits(double d)
{
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    return bits;
}

inline double BitsToDouble(uint64_t bits)
{
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

inline float  ReadBEFloat(const void* p)            { return BitsToFloat(ReadBE32(p)); }
inline float  ReadLEFloat(const void* p)            { return BitsToFloat(ReadLE32(p)); }
inline double ReadBEDouble(const void* p)           { return BitsToDouble(ReadBE64(p)); }
inline double ReadLEDouble(const void* p)           { return BitsToDouble(ReadLE64(p)); }
inline void   WriteBEFloat(void* p, float v)        { WriteBE32(p, FloatToBits(v)); }
inline void   WriteLEFloat(void* p, float v)        { WriteLE32(p, FloatToBits(v)); }
inline void   WriteBEDouble(void* p, double v)      { WriteBE64(p, DoubleToBits(v)); }
inline void   WriteLEDouble(void* p, double v)      { WriteLE64(p, DoubleToBits(v)); }
