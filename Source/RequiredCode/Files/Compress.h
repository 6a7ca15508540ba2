// Compressed data blocks: a version byte, the compressed and uncompressed sizes
// (little-endian) and one zlib stream, the form of compressed level sets, frames and sequences.
#pragma once

#include <stdint.h>

class CFile;

// Results of reading a block, so that a reader can tell "no block here" from "a damaged block".
enum EReadBlockResult {
    READ_BLOCK_OK = 0,      // the block was read and unpacked
    READ_BLOCK_NO_BLOCK,    // the first byte is not the version byte: no block at this position
    READ_BLOCK_DAMAGED      // a block header was found but its sizes or data are not usable
};

// Stateless wrapper of zlib's one-shot calls; construct it on the stack where needed.
class CZLibCompressor {
public:
    enum {
        BLOCK_VERSION     = 1,
        BLOCK_HEADER_SIZE = 9,                  // version byte and the two 32-bit sizes
        MAX_BLOCK_SIZE    = 256u * 1024 * 1024  // largest uncompressed block we agree to allocate
    };

    // Compresses size bytes at the given level (0 to 9) into a new array stored in *out (the
    // caller frees it with delete[], also on failure). Answers the compressed size, 0 on failure.
    uint32_t Compress(uint8_t** out, const void* data, uint32_t size, int level);
    // Unpacks compressedSize bytes into a new array of uncompressedSize bytes stored in *out
    // (the caller frees it). True only when zlib succeeded and produced exactly that many bytes.
    bool     Uncompress(uint8_t** out, uint32_t uncompressedSize, const void* data, uint32_t compressedSize);

    // Writes one block at the file's position. Nothing is written when compression fails.
    bool     WriteBlock(CFile& file, const void* data, uint32_t size, int level);
    // Reads one block at the file's position: the unpacked bytes (the caller frees them with
    // delete[]) or null. Without a version byte the position is left just after that byte.
    uint8_t* ReadBlock(CFile& file, uint32_t* uncompressedSize, EReadBlockResult* result = nullptr);
};
