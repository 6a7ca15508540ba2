// BMP files: the 24-bit uncompressed form, written and read.
#include "BMPFileIO.h"

#include "ByteOrder.h"
#include "File.h"
#include "FileFlags.h"
#include "Frame.h"
#include "TGAFileIO.h"
#include "TrackedAllocator.h"

#include <string.h>

namespace {

const char kSourcePlace[] = "Source/RequiredCode/Frames/BMPFileIO";
const uint32_t kFileHeaderSize = 14;
const uint32_t kInfoHeaderSize = 40;
const uint32_t kPixelsPerMetre = 2835;      // 72 dots per inch, what image tools expect
const uint32_t kMaxSide = 0xFFFF;           // frames keep their sizes in 16 bits

uint32_t PaddedRowSize(uint32_t width)
{
    // Rounds up to a multiple of four: width 5 gives 15 + 3 = 18, masked to 16, so one padding
    // byte.
    return (width * 3u + 3u) & ~3u;
}

// A 5 by 2 picture has 16 x 2 = 32 image bytes and a file size of 54 + 32 = 86.
void FillHeader(uint8_t* out, uint32_t width, uint32_t height)
{
    const uint32_t imageSize = PaddedRowSize(width) * height;
    // The reserved and colour-count fields are not written below and rely on this clearing.
    memset(out, 0, BMP_HEADER_SIZE);
    out[0] = 'B';
    out[1] = 'M';
    WriteLE32(out + 2, BMP_HEADER_SIZE + imageSize);
    WriteLE32(out + 10, BMP_HEADER_SIZE);
    WriteLE32(out + 14, kInfoHeaderSize);
    WriteLE32(out + 18, width);
    WriteLE32(out + 22, height);            // positive: the first stored row is the bottom row
    WriteLE16(out + 26, 1);                 // planes
    WriteLE16(out + 28, 24);
    WriteLE32(out + 30, 0);                 // no compression
    WriteLE32(out + 34, imageSize);
    WriteLE32(out + 38, kPixelsPerMetre);
    WriteLE32(out + 42, kPixelsPerMetre);
}

bool WritePlainBMP(CFrame* frame, const char* path, uint32_t openFlags)
{
    const uint32_t width = uint32_t(frame->GetWidth());
    const uint32_t height = uint32_t(frame->GetHeight());
    const uint32_t rowSize = PaddedRowSize(width);
    CFile file;
    // The caller's other flags pass through, but read and append are removed because the header
    // has to land at offset 0.
    if (!file.Open(path, (openFlags & ~(FILE_READ | FILE_APPEND)) | FILE_CREATE | FILE_WRITE))
        return false;
    uint8_t header[BMP_HEADER_SIZE];
    FillHeader(header, width, height);
    bool written = file.Write(header, BMP_HEADER_SIZE) == BMP_HEADER_SIZE;
    uint8_t* row = new (kSourcePlace, __LINE__) uint8_t[rowSize];
    // Cleared once: the loop overwrites only the first width x 3 bytes, so the padding stays zero
    // in every row.
    memset(row, 0, rowSize);
    const uint8_t* plane = frame->GetPixels();
    // Offsets count pixels, hence the factor of 3 below.
    const uint32_t* rowOffsets = frame->GetPlane0RowOffsets();
    // Testing written first stops at the first short write, and skips the rows altogether if the
    // header failed.
    for (uint32_t y = height; written && y-- > 0;) {
        // 24-bit frames hold B, G, R already: the file's own order.
        memcpy(row, plane + size_t(rowOffsets[y]) * 3u, size_t(width) * 3u);
        written = file.Write(row, rowSize) == rowSize;
    }
    delete[] row;
    if (!written)
        file.DiscardWrites();
    // Kept in its own variable so that Close runs even after a failed write.
    const bool stored = file.Close();
    return written && stored;
}

// Meaningful only when ParseHeader returned true: the fields are filled before its last checks.
struct CBMPLayout
{
    uint32_t    m_Width;
    uint32_t    m_Height;
    bool        m_TopDown;
    uint32_t    m_PixelOffset;
};

// Accepts only what the writer makes and what other tools make of the same kind: an information
// header of at least 40 bytes, one plane, 24 bits, no compression, and every row inside the file.
bool ParseHeader(const uint8_t* bytes, uint32_t size, CBMPLayout& layout)
{
    // The 54-byte minimum covers every fixed header field read below.
    if (!bytes || size < BMP_HEADER_SIZE || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const uint32_t infoSize = ReadLE32(bytes + 14);
    const int32_t width = int32_t(ReadLE32(bytes + 18));
    // Signed, because a negative height marks rows stored from the top down.
    const int32_t height = int32_t(ReadLE32(bytes + 22));
    if (infoSize < kInfoHeaderSize || ReadLE16(bytes + 26) != 1 || ReadLE16(bytes + 28) != 24 ||
        ReadLE32(bytes + 30) != 0)
        return false;
    // The lower bound on height also keeps the negation below from overflowing.
    if (width <= 0 || uint32_t(width) > kMaxSide || height == 0 || height < -int32_t(kMaxSide) ||
        height > int32_t(kMaxSide))
        return false;
    layout.m_Width = uint32_t(width);
    layout.m_TopDown = height < 0;
    layout.m_Height = uint32_t(height < 0 ? -height : height);
    layout.m_PixelOffset = ReadLE32(bytes + 10);
    // A gap between headers and pixels is accepted. Refusing offsets beyond size keeps the
    // subtraction below from wrapping.
    if (layout.m_PixelOffset < kFileHeaderSize + infoSize || layout.m_PixelOffset > size)
        return false;
    // Needs 64 bits: 65,535 by 65,535 takes 196,608 x 65,535 = 12,884,705,280 bytes, which would
    // wrap in 32 bits and could pass the check.
    const uint64_t needed = uint64_t(PaddedRowSize(layout.m_Width)) * layout.m_Height;
    return needed <= uint64_t(size - layout.m_PixelOffset);
}

} // namespace

bool WriteBMP(CFrame* frame, const char* path, uint32_t openFlags)
{
    if (!frame || !path || !frame->GetPixels() || frame->GetWidth() <= 0 || frame->GetHeight() <= 0 ||
        !frame->GetPlane0RowOffsets())
        return false;
    // A 24-bit frame in another layout is copied too, since the plain writer indexes rows as
    // three-byte pixels. If the copy fails, no file is opened.
    if (frame->GetBitsPerPixel() != 24 || (frame->GetFormat() & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_PLAIN) {
        CFrame copy;
        return CopyFrameWithNormalBlit(frame, copy, 24) && WritePlainBMP(&copy, path, openFlags);
    }
    return WritePlainBMP(frame, path, openFlags);
}

// ---------------------------------------------------------------------------------------------
// The registered format
// ---------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CBMPFileIO, 1.0f)
{
}

CBMPFileIO::CBMPFileIO()
{
}

CBMPFileIO::~CBMPFileIO()
{
    DestructOwnProperties();
}

CBMPFileIO& CBMPFileIO::SGetPrototype()
{
    // Built on first request, so the registration below can use it during static initialisation.
    static CBMPFileIO s_Prototype;
    return s_Prototype;
}

namespace {
// The variable exists only to run the registration at start-up.
[[maybe_unused]] const bool g_BMPRegistered = [] {
    CFrameImageIO::SRegister(&CBMPFileIO::SGetPrototype());
    return true;
}();
} // namespace

bool CBMPFileIO::Write(CFrame* frame, const char* path, uint32_t openFlags)
{
    return WriteBMP(frame, path, openFlags);
}

// Returns the width, which is at least 1 on success, so 0 can mean failure. The requested depth is
// ignored.
uint32_t CBMPFileIO::Read(CFrame* frame, const uint8_t* bytes, uint32_t size, const char* path, int bitDepth)
{
    (void)path;
    (void)bitDepth;
    CBMPLayout layout;
    if (!frame || !ParseHeader(bytes, size, layout))
        return 0;
    // Comes after the header is accepted, so a refused file leaves the frame as it was.
    frame->Create(layout.m_Width, layout.m_Height, 24);
    uint8_t* plane = frame->GetPixels();
    const uint32_t* rowOffsets = frame->GetPlane0RowOffsets();
    const uint32_t rowSize = PaddedRowSize(layout.m_Width);
    // No bounds test is needed here: ParseHeader has shown that all rows fit in the input.
    for (uint32_t stored = 0; stored < layout.m_Height; ++stored) {
        // With three bottom-up rows, stored rows 0, 1 and 2 go to y = 2, 1 and 0.
        const uint32_t y = layout.m_TopDown ? stored : layout.m_Height - 1 - stored;
        // The source advances by the padded row size but only the pixel bytes are copied.
        memcpy(plane + size_t(rowOffsets[y]) * 3u, bytes + layout.m_PixelOffset + size_t(stored) * rowSize,
               size_t(layout.m_Width) * 3u);
    }
    return layout.m_Width;
}

int CBMPFileIO::GetBitDepth(const uint8_t* bytes, uint32_t size)
{
    // Uses the same test as Read, including the check that all rows are present, so header bytes
    // alone give 0.
    CBMPLayout layout;
    return ParseHeader(bytes, size, layout) ? 24 : 0;
}
