// Compressed blocks read from a stream, and compressed images opened as files.
#include "FuzzSupport.h"

#include "Compress.h"

// Feeds the whole input to two readers in turn, first as up to four blocks from a memory file,
// then as a compressed image on disk; a CFatalExit in the first skips the second.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    try {
        CFile file;
        fuzz::AttachCopy(file, data, size);
        CZLibCompressor compressor;
        for (int block = 0; block < 4; ++block) {
            uint32_t unpacked = 0;
            EReadBlockResult result;
            uint8_t* bytes = compressor.ReadBlock(file, &unpacked, &result);
            // Freed before the result is checked, so a failed read leaks nothing; deleting null
            // does nothing.
            delete[] bytes;
            if (result != READ_BLOCK_OK)
                break;
        }
        file.Close();

        fuzz::WriteBytes("Fuzz.img", data, size);
        CFile image;
        if (image.Open("Fuzz.img", FILE_READ | FILE_COMPRESSED_IMAGE | FILE_ABSOLUTE)) {
            uint8_t chunk[4096];
            // A short read ends the loop: 10000 unpacked bytes come as 4096, 4096 and 1808.
            while (image.Read(chunk, sizeof(chunk)) == sizeof(chunk)) {
            }
            image.Close();
        }
    } catch (const CFatalExit&) {
    }
    return 0;
}
