// Compressed data blocks over zlib's deflate (the stream compress2 makes) and uncompress.
#include "Compress.h"

#include "ByteOrder.h"
#include "TrackedAllocator.h"
#include "Debug.h"
#include "File.h"

#include <string.h>
#include <zlib.h>

namespace {

const char kSourcePlace[] = "Source/RequiredCode/Compress";

// Deflate never expands data by more than this factor in reverse: a block that claims a larger
// uncompressed size than its compressed bytes could ever give is damaged, whatever zlib says.
const uint64_t kMaxInflateRatio = 1032;

uint8_t* AllocateBlock(uint32_t size)
{
    return new (kSourcePlace, __LINE__) uint8_t[size ? size : 1];
}

} // namespace

uint32_t CZLibCompressor::Compress(uint8_t** out, const void* data, uint32_t size, int level)
{
    *out = nullptr;
    // The traditional margin of 1% + 12 bytes, computed without wrapping; zlib's own bound is
    // taken when it is larger so that the output can never run out of room.
    uint64_t room = (uint64_t)size * 101 / 100 + 12;
    uint64_t bound = compressBound(size);
    if (bound > room)
        room = bound;
    if (room > 0xFFFFFFFFu)
        return 0;
    // The stream compress2 makes (same level, window and memory level, all input at once with
    // Z_FINISH), but into a block that starts at a fraction of the bound and grows: deflate's
    // output does not depend on how much room each call has, and a block of the full bound is
    // written through (the allocator fills it) although text packs to a fraction of its size.
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    if (deflateInit(&stream, level) != Z_OK) {
        *out = AllocateBlock(1);
        return 0;
    }
    uint64_t capacity = (uint64_t)size / 8 + 4096;
    if (capacity > room)
        capacity = room;
    uint8_t* block = AllocateBlock((uint32_t)capacity);
    stream.next_in = (Bytef*)data;
    stream.avail_in = size;
    stream.next_out = block;
    stream.avail_out = (uInt)capacity;
    int result;
    while ((result = deflate(&stream, Z_FINISH)) == Z_OK || result == Z_BUF_ERROR) {
        if (stream.avail_out != 0 || capacity >= room) {
            result = Z_STREAM_ERROR;
            break;
        }
        uint64_t grown = capacity * 4;      // incompressible bytes reach the bound in two steps
        if (grown > room)
            grown = room;
        uint8_t* larger = AllocateBlock((uint32_t)grown);
        memcpy(larger, block, (size_t)capacity);
        delete[] block;
        block = larger;
        stream.next_out = block + capacity;
        stream.avail_out = (uInt)(grown - capacity);
        capacity = grown;
    }
    const uint32_t compressedSize = (uint32_t)stream.total_out;
    deflateEnd(&stream);
    *out = block;
    return result == Z_STREAM_END ? compressedSize : 0;
}

bool CZLibCompressor::Uncompress(uint8_t** out, uint32_t uncompressedSize, const void* data, uint32_t compressedSize)
{
    *out = AllocateBlock(uncompressedSize);
    uLongf producedSize = uncompressedSize;
    int result = uncompress(*out, &producedSize, (const Bytef*)data, compressedSize);
    // A stream that ends early is not the block that was written, even when zlib is content.
    return result >= 0 && producedSize == uncompressedSize;
}

bool CZLibCompressor::WriteBlock(CFile& file, const void* data, uint32_t size, int level)
{
    uint8_t* compressed = nullptr;
    uint32_t compressedSize = Compress(&compressed, data, size, level);
    bool ok = false;
    if (compressedSize != 0) {
        uint8_t header[BLOCK_HEADER_SIZE];
        header[0] = BLOCK_VERSION;
        WriteLE32(header + 1, compressedSize);
        WriteLE32(header + 5, size);
        ok = file.Write(header, sizeof(header)) == sizeof(header)
          && file.Write(compressed, compressedSize) == compressedSize;
    }
    delete[] compressed;
    return ok;
}

uint8_t* CZLibCompressor::ReadBlock(CFile& file, uint32_t* uncompressedSize, EReadBlockResult* result)
{
    EReadBlockResult dummy;
    if (!result)
        result = &dummy;
    *result = READ_BLOCK_NO_BLOCK;
    *uncompressedSize = 0;

    uint8_t version = 0;
    if (file.Read(&version, 1) != 1 || version != BLOCK_VERSION)
        return nullptr;

    *result = READ_BLOCK_DAMAGED;
    uint8_t sizes[8];
    if (file.Read(sizes, sizeof(sizes)) != sizeof(sizes))
        return nullptr;
    uint32_t compressedSize = ReadLE32(sizes);
    uint32_t size = ReadLE32(sizes + 4);

    // Check both sizes before anything is allocated: the compressed bytes must lie in the file,
    // and the uncompressed size must be one those bytes can give and that we agree to hold.
    int32_t position = file.Tell();
    uint32_t fileSize = file.GetSize();
    if (position < 0 || (uint32_t)position > fileSize)
        return nullptr;
    uint32_t remaining = fileSize - (uint32_t)position;
    if (compressedSize == 0 || compressedSize > remaining)
        return nullptr;
    if (size > MAX_BLOCK_SIZE || size > (uint64_t)compressedSize * kMaxInflateRatio)
        return nullptr;

    uint8_t* compressed = AllocateBlock(compressedSize);
    uint8_t* data = nullptr;
    bool ok = file.Read(compressed, compressedSize) == compressedSize
           && Uncompress(&data, size, compressed, compressedSize);
    delete[] compressed;
    if (!ok) {
        delete[] data;
        return nullptr;
    }
    *uncompressedSize = size;
    *result = READ_BLOCK_OK;
    return data;
}

namespace {

// Silent self-test at start-up: one round trip through zlib; nothing is checked or reported.
int CompressorSelfTest(void*)
{
    static const char kText[] = "This is a test of the compressor, and this is another test";
    CZLibCompressor compressor;
    uint8_t* compressed = nullptr;
    uint32_t compressedSize = compressor.Compress(&compressed, kText, sizeof(kText), 6);
    uint8_t* plain = nullptr;
    if (compressedSize)
        compressor.Uncompress(&plain, sizeof(kText), compressed, compressedSize);
    delete[] plain;
    delete[] compressed;
    return 0;
}

const int g_CompressorSelfTest = CallFunctionPointer(nullptr, CompressorSelfTest);

} // namespace
