// RLA files: the header fields the reader uses, channel blocks, the extra-channel mask, the
// scanline walk that fills the image and its depth and normals channels, and the registered
// format.
#include "RLAFileIO.h"

#include "ByteOrder.h"
#include "Frame.h"
#include "FrameChannel.h"
#include "ObjectPointerProperty.h"
#include "TrackedAllocator.h"

#include <string.h>

// Turns a run-length picture held in memory into a 32-bit frame with optional depth and normals
// frames. DecodeRLA reads the header fields and then walks the scanlines twice: CheckScanlines
// decodes every block into scratch memory, and only when all of them succeed does DecodeScanline
// decode them again into the frames. That order keeps the caller's frame untouched when a file is
// refused, and it is why the second walk can ignore the results of DecodeRLAChannel. CRLAFileIO
// only passes its Read on to DecodeRLA.
const char RLA_CHANNEL_LETTERS[] = "ZEOUNRCBIGTVW";

namespace {

const char* const kSourcePlace = "Source/RequiredCode/RLAFileIO";

// Must equal the number of letters in RLA_CHANNEL_LETTERS, because a letter's index is both its
// mask bit and its index here: N is the fifth letter, so it has bit 4 and 4 bytes.
const uint32_t kChannelCount = 13;
// Bytes per pixel of each extra channel, in bit order; each byte is one block of a scanline.
const uint32_t kChannelBytes[kChannelCount] = { 4, 1, 2, 8, 4, 4, 1, 3, 2, 3, 3, 8, 3 };
// The largest entry of kChannelBytes. The scratch buffer is width times this, so a channel with
// more bytes per pixel would overrun it unless this grows too.
const uint32_t kMaxChannelBytes = 8;

// Four signed big-endian 16-bit values from here on: left, right, bottom, top.
const uint32_t kActiveWindowOffset = 8;
const uint32_t kProgramOffset = 400;
const uint32_t kProgramLength = 64;
const uint32_t kColorBitsOffset = 658;
const uint32_t kColorBlocks = 4;            // red, green, blue and matte
// Scanlines may share their data, so the file's size does not bound the picture: this does.
const uint64_t kMaxPixels = uint64_t(1) << 25;

struct CRLALayout
{
    uint32_t    m_Width;
    uint32_t    m_Height;
    uint32_t    m_Mask;         // extra channels present
};

// The scanline of frame row r: table entry 0 is the bottom row.
uint32_t ScanlineOffset(const uint8_t* bytes, const CRLALayout& layout, uint32_t row)
{
    // With a height of 3, row 0 reads entry 2 and row 2 reads entry 0. DecodeRLA has made sure
    // that the table lies inside the file; the offset read from it is tested only by
    // DecodeRLAChannel.
    return ReadBE32(bytes + RLA_HEADER_SIZE + 4u * (layout.m_Height - 1u - row));
}

// A mask with Z and N (0x11) gives 4 + 4 + 4 = 12 blocks.
uint32_t BlocksPerScanline(uint32_t mask)
{
    uint32_t blocks = kColorBlocks;
    for (uint32_t bit = 0; bit < kChannelCount; ++bit)
        if (mask & (1u << bit))
            blocks += kChannelBytes[bit];
    return blocks;
}

// Every block of every scanline decodes to exactly the row's width inside the file.
bool CheckScanlines(const uint8_t* bytes, uint32_t size, const CRLALayout& layout, uint8_t* scratch)
{
    const uint32_t blocks = BlocksPerScanline(layout.m_Mask);
    for (uint32_t row = 0; row < layout.m_Height; ++row) {
        // The blocks of a row lie back to back, so this position runs on from one block to the
        // next; scratch is overwritten each time, as only success matters here.
        uint32_t at = ScanlineOffset(bytes, layout, row);
        for (uint32_t block = 0; block < blocks; ++block)
            if (!DecodeRLAChannel(bytes, size, &at, scratch, layout.m_Width))
                return false;
    }
    return true;
}

// Decodes one checked scanline into row r of the image and of its channel frames.
// The buffers: rowBuffer of width bytes, scratch of width x 8, packed of width values (with N).
void DecodeScanline(const uint8_t* bytes, uint32_t size, const CRLALayout& layout, uint32_t row, CFrame* image,
                    CFrame* depth, CFrame* normals, uint8_t* rowBuffer, uint8_t* scratch, uint32_t* packed)
{
    const uint32_t width = layout.m_Width;
    uint32_t at = ScanlineOffset(bytes, layout, row);
    uint8_t* pixels = image->GetPixels() + size_t(image->GetPlane0RowOffsets()[row]) * 4;
    for (uint32_t channel = 0; channel < kColorBlocks; ++channel) {
        DecodeRLAChannel(bytes, size, &at, rowBuffer, width);
        for (uint32_t x = 0; x < width; ++x)
            pixels[x * 4 + channel] = rowBuffer[x];
    }
    for (uint32_t bit = 0; bit < kChannelCount; ++bit) {
        if (!(layout.m_Mask & (1u << bit)))
            continue;
        const uint32_t blocks = kChannelBytes[bit];
        // Channels that are not kept must be decoded as well: only decoding moves the position on
        // to the next channel's blocks.
        for (uint32_t block = 0; block < blocks; ++block)
            DecodeRLAChannel(bytes, size, &at, scratch + size_t(block) * width, width);
        // Block 0 lands in byte 3 and block 3 in byte 0, which turns the file's big-endian byte
        // planes into little-endian 32-bit values. The depth frame exists whenever this bit is
        // set.
        if (bit == 0) {
            uint8_t* z = depth->GetPixels() + size_t(depth->GetPlane0RowOffsets()[row]) * 4;
            for (uint32_t x = 0; x < width; ++x)
                for (uint32_t block = 0; block < 4; ++block)
                    z[x * 4 + 3 - block] = scratch[size_t(block) * width + x];
        } else if (bit == 4) {
            // Gathers one byte from each of the four planes, the first on top: 0x12, 0x34, 0x56,
            // 0x78 become 0x12345678.
            for (uint32_t x = 0; x < width; ++x)
                packed[x] = (uint32_t(scratch[x]) << 24) | (uint32_t(scratch[width + x]) << 16) |
                            (uint32_t(scratch[2 * size_t(width) + x]) << 8) | scratch[3 * size_t(width) + x];
            UnpackRLANormals(packed, width, row, normals);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------------------------

bool DecodeRLAChannel(const uint8_t* bytes, uint32_t end, uint32_t* at, uint8_t* row, uint32_t width)
{
    // Held in 64 bits because the position may come straight from the file's table: near the top
    // of the 32-bit range, adding the length would wrap and pass the test against end.
    const uint64_t start = *at;
    if (start + 2 > end)
        return false;
    const uint32_t length = ReadBE16(bytes + start);
    const uint64_t blockEnd = start + 2 + length;
    if (length > 0x7FFF || blockEnd > end)
        return false;
    uint64_t p = start + 2;
    uint32_t filled = 0;
    while (p < blockEnd) {
        // A negative count copies that many bytes, any other repeats the next byte count + 1
        // times. The block data FE 10 20 03 7F gives 10 20 and then 7F four times, six bytes in
        // all. A count of -128 is widened before it is negated, so it copies 128.
        const int8_t count = int8_t(bytes[p++]);
        if (count < 0) {
            const uint32_t copied = uint32_t(-int32_t(count));
            if (p + copied > blockEnd || filled + copied > width)
                return false;
            memcpy(row + filled, bytes + p, copied);
            p += copied;
            filled += copied;
        } else {
            const uint32_t repeated = uint32_t(count) + 1;
            // A repeat count that is the last byte of the block has no value to repeat.
            if (p >= blockEnd || filled + repeated > width)
                return false;
            memset(row + filled, bytes[p++], repeated);
            filled += repeated;
        }
    }
    // A row that comes out short is refused like one that is too long. The caller's position moves
    // only on success.
    if (filled != width)
        return false;
    *at = uint32_t(blockEnd);
    return true;
}

uint32_t GetRLAChannelMask(const char* programText, uint32_t maxLength)
{
    uint32_t i = 0;
    // The length is tested before the byte is read, since the text need not end with a zero inside
    // its field.
    while (i < maxLength && programText[i] && programText[i] != '(')
        ++i;
    if (i >= maxLength || programText[i] != '(')
        return 0;
    uint32_t mask = 0;
    for (++i; i < maxLength && programText[i]; ++i) {
        // The loop condition keeps a zero byte from getting here, where strchr would match the
        // string's terminator and set a bit beyond the channels. Characters that are no channel
        // letter are skipped; "(ZN" gives 0x11.
        const char* letter = strchr(RLA_CHANNEL_LETTERS, programText[i]);
        if (letter)
            mask |= 1u << uint32_t(letter - RLA_CHANNEL_LETTERS);
    }
    return mask;
}

void UnpackRLANormals(const uint32_t* packed, uint32_t width, uint32_t row, CFrame* normals)
{
    uint8_t* pixels = normals->GetPixels() + size_t(normals->GetPlane0RowOffsets()[row]) * 3;
    for (uint32_t x = 0; x < width; ++x, pixels += 3) {
        const uint32_t v = packed[x];
        // The same result as the rounding below, (0 + 2) >> 2 = 0, without the work.
        if (v == 0) {
            pixels[0] = pixels[1] = pixels[2] = 0;
            continue;
        }
        // Rounds 10 bits to 8: 512 becomes 514 >> 2 = 128. The top value 1023 becomes 1025 >> 2 =
        // 256, hence the clamp to 255 on storing.
        const uint32_t red = ((v >> 20 & 0x3FF) + 2) >> 2;
        const uint32_t green = ((v >> 10 & 0x3FF) + 2) >> 2;
        const uint32_t blue = ((v & 0x3FF) + 2) >> 2;
        pixels[2] = uint8_t(red > 255 ? 255 : red);
        pixels[1] = uint8_t(green > 255 ? 255 : green);
        pixels[0] = uint8_t(blue > 255 ? 255 : blue);
    }
}

uint32_t DecodeRLA(CFrame* frame, const uint8_t* bytes, uint32_t size)
{
    if (!bytes || size < RLA_HEADER_SIZE || ReadBE16(bytes + kColorBitsOffset) != 8)
        return 0;
    const int32_t left = int16_t(ReadBE16(bytes + kActiveWindowOffset));
    const int32_t right = int16_t(ReadBE16(bytes + kActiveWindowOffset + 2));
    const int32_t bottom = int16_t(ReadBE16(bytes + kActiveWindowOffset + 4));
    const int32_t top = int16_t(ReadBE16(bytes + kActiveWindowOffset + 6));
    // Both edges belong to the window, so left 0 and right 639 make a width of 640.
    const int32_t width = right - left + 1;
    const int32_t height = top - bottom + 1;
    // The tests for less than 1 come first, so that the casts to unsigned below see only positive
    // values. The last test keeps the whole offset table inside the file, which ScanlineOffset
    // relies on.
    if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF ||
        uint64_t(width) * uint64_t(height) > kMaxPixels ||
        RLA_HEADER_SIZE + 4 * uint64_t(height) > size)
        return 0;
    CRLALayout layout = { uint32_t(width), uint32_t(height),
                          GetRLAChannelMask(reinterpret_cast<const char*>(bytes) + kProgramOffset, kProgramLength) };

    uint8_t* rowBuffer = new (kSourcePlace, __LINE__) uint8_t[layout.m_Width];
    uint8_t* scratch = new (kSourcePlace, __LINE__) uint8_t[size_t(layout.m_Width) * kMaxChannelBytes];
    const bool valid = CheckScanlines(bytes, size, layout, scratch);
    if (valid) {
        frame->FreePixels();
        frame->Create(layout.m_Width, layout.m_Height, 32);
        CFrame* normals = nullptr;
        CFrame* depth = nullptr;
        uint32_t* packed = nullptr;
        if (layout.m_Mask & RLA_CHANNEL_N) {
            normals = new (kSourcePlace, __LINE__) CFrame;
            normals->Create(layout.m_Width, layout.m_Height, 24);
            packed = new (kSourcePlace, __LINE__) uint32_t[layout.m_Width];
        }
        if (layout.m_Mask & RLA_CHANNEL_Z) {
            depth = new (kSourcePlace, __LINE__) CFrame;
            depth->Create(layout.m_Width, layout.m_Height, 32);
        }
        for (uint32_t row = 0; row < layout.m_Height; ++row)
            DecodeScanline(bytes, size, layout, row, frame, depth, normals, rowBuffer, scratch, packed);
        delete[] packed;
        // The channels of an earlier load describe another picture.
        frame->RemoveDynamicValue(GetFrameChannelListProperty());
        if (normals)
            AddFrameChannel(frame, FRAME_CHANNEL_NORMALS, normals);
        if (depth)
            AddFrameChannel(frame, FRAME_CHANNEL_ZBUFFER, depth);
    }
    delete[] scratch;
    delete[] rowBuffer;
    return valid ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// The registered format
// ---------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CRLAFileIO, 1.0f)
{
}

CRLAFileIO::CRLAFileIO()
{
}

CRLAFileIO::~CRLAFileIO()
{
    DestructOwnProperties();
}

CRLAFileIO& CRLAFileIO::SGetPrototype()
{
    static CRLAFileIO s_Prototype;
    return s_Prototype;
}

bool CRLAFileIO::Write(CFrame*, const char*, uint32_t)
{
    return false;
}

bool CRLAFileIO::NeedsRecompression(const char*)
{
    return false;
}

uint32_t CRLAFileIO::Read(CFrame* frame, const uint8_t* bytes, uint32_t size, const char*, int)
{
    // The requested depth is not used: the image is 32 bits deep, as GetBitDepth answers.
    return DecodeRLA(frame, bytes, size);
}

int CRLAFileIO::GetBitDepth(const uint8_t*, uint32_t)
{
    return 32;
}
