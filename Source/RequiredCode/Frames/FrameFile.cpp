// The compiled frame record: a frame's planes and row-offset tables behind a 36-byte header, all
// multi-byte values big-endian whatever the host. Frames keep their values in host order, so the
// writer converts on the way out and the reader on the way in; the 16-bit values inside
// run-length codes are found by walking the codes of each row.
#include "Frame.h"

#include "ByteOrder.h"
#include "Console.h"
#include "File.h"
#include "FileFlags.h"
#include "TrackedAllocator.h"

#include <stdlib.h>
#include <string.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/FrameFile";

// Plain 16-bit planes are converted through a buffer of this many bytes at a time.
const uint32_t kConvertChunk = 64 * 1024;

// A tracked byte array that is released when it goes out of scope unless handed over.
class CScratch
{
public:
    explicit CScratch(uint32_t size) : m_pBytes(size ? new (kSourcePlace, __LINE__) uint8_t[size] : nullptr) {}
    ~CScratch()                         { delete[] m_pBytes; }
    CScratch(const CScratch&) = delete;
    CScratch& operator=(const CScratch&) = delete;

    uint8_t*    Get() const             { return m_pBytes; }

private:
    uint8_t*    m_pBytes;
};

// The header as values; encoded and decoded byte by byte.
struct CRecordHeader
{
    uint8_t     m_Version;
    uint8_t     m_BitsPerPixel;
    int16_t     m_HotSpotX;                         // minus the x offset
    int16_t     m_HotSpotY;
    uint16_t    m_Width;
    uint16_t    m_Height;
    uint32_t    m_Format;
    uint32_t    m_PlaneSizes[FRAME_PLANE_COUNT];    // 0: the plane is not recorded
};

void EncodeHeader(const CRecordHeader& header, uint8_t* bytes)
{
    bytes[0] = header.m_Version;
    bytes[1] = header.m_BitsPerPixel;
    WriteBE16(bytes + 2, uint16_t(header.m_HotSpotX));
    WriteBE16(bytes + 4, uint16_t(header.m_HotSpotY));
    WriteBE16(bytes + 6, header.m_Width);
    WriteBE16(bytes + 8, header.m_Height);
    WriteBE16(bytes + 10, 0);
    WriteBE32(bytes + 12, header.m_Format);
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane)
        WriteBE32(bytes + 16 + 4 * plane, header.m_PlaneSizes[plane]);
}

void DecodeHeader(const uint8_t* bytes, CRecordHeader& header)
{
    header.m_Version = bytes[0];
    header.m_BitsPerPixel = bytes[1];
    header.m_HotSpotX = int16_t(ReadBE16(bytes + 2));
    header.m_HotSpotY = int16_t(ReadBE16(bytes + 4));
    header.m_Width = ReadBE16(bytes + 6);
    header.m_Height = ReadBE16(bytes + 8);
    header.m_Format = ReadBE32(bytes + 12);
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane)
        header.m_PlaneSizes[plane] = ReadBE32(bytes + 16 + 4 * plane);
}

uint32_t BytesPerPixelOf(uint32_t format)
{
    switch (format & FRAME_DEPTH_MASK) {
    case FRAME_DEPTH_8:  return 1;
    case FRAME_DEPTH_16: return 2;
    case FRAME_DEPTH_24: return 3;
    case FRAME_DEPTH_32: return 4;
    default:             return 0;
    }
}

// Plane 3 of the opaque-and-translucent layout holds the bare alpha bytes of plane 4's pixels;
// every other run-length plane holds codes.
bool HoldsCodes(uint32_t format, int plane)
{
    const uint32_t layout = format & FRAME_LAYOUT_MASK;
    return layout != FRAME_LAYOUT_PLAIN && !(layout == FRAME_LAYOUT_RLE_ALPHA && plane == 3);
}

enum EConversion { TO_RECORD, FROM_RECORD };

inline void Convert16(uint8_t* p, EConversion direction)
{
    uint16_t value;
    if (direction == TO_RECORD) {
        memcpy(&value, p, 2);
        WriteBE16(p, value);
    } else {
        value = ReadBE16(p);
        memcpy(p, &value, 2);
    }
}

inline void Convert32(uint8_t* p, EConversion direction)
{
    uint32_t value;
    if (direction == TO_RECORD) {
        memcpy(&value, p, 4);
        WriteBE32(p, value);
    } else {
        value = ReadBE32(p);
        memcpy(p, &value, 4);
    }
}

// Walks the codes of one row from its offset until the runs cover the width, handing the
// position of each value to visit. False when a code or a value would lie at or past the end of
// the plane.
template <class F>
bool WalkRow(const uint8_t* plane, uint32_t size, uint32_t at, uint32_t width, uint32_t valueBytes, F visit)
{
    uint32_t covered = 0;
    while (covered < width) {
        if (at >= size)
            return false;
        const uint8_t code = plane[at++];
        uint32_t values;
        if (code & 0x80) {
            covered += code & 0x7Fu;
            continue;
        }
        const uint32_t length = code & 0x3Fu;
        values = (code & 0x40) ? length : 1;
        if (uint64_t(values) * valueBytes > size - at)
            return false;
        for (uint32_t v = 0; v < values; ++v, at += valueBytes)
            visit(at);
        covered += length;
    }
    return true;
}

// Converts the 16-bit values inside the codes of a run-length plane, each value once even when
// several rows share their bytes. False when a row's codes leave the plane; the values met
// before that are converted.
bool ConvertRunValues16(uint8_t* plane, uint32_t size, const uint32_t* rowOffsets, uint32_t height, uint32_t width,
                        EConversion direction)
{
    CScratch converted(size / 8 + 1);       // one bit per byte of the plane: a value starting there is done
    memset(converted.Get(), 0, size / 8 + 1);
    uint8_t* done = converted.Get();
    for (uint32_t row = 0; row < height; ++row) {
        const bool walked = WalkRow(plane, size, rowOffsets[row], width, 2, [&](uint32_t at) {
            const uint8_t bit = uint8_t(1u << (at & 7));
            if (!(done[at >> 3] & bit)) {
                done[at >> 3] |= bit;
                Convert16(plane + at, direction);
            }
        });
        if (!walked)
            return false;
    }
    return true;
}

bool WriteAll(CFile& file, const void* data, uint32_t count)
{
    return file.Write(data, count) == count;
}

// The first height entries of a table, big-endian.
bool WriteRowOffsets(CFile& file, const uint32_t* rowOffsets, uint32_t height)
{
    CScratch bytes(height * 4);
    for (uint32_t row = 0; row < height; ++row)
        WriteBE32(bytes.Get() + 4 * row, rowOffsets[row]);
    return WriteAll(file, bytes.Get(), height * 4);
}

bool WritePlainPlane(CFile& file, const uint8_t* plane, uint32_t size, uint32_t bytesPerPixel)
{
    if (bytesPerPixel != 2)
        return WriteAll(file, plane, size);
    const uint32_t chunk = size < kConvertChunk ? size : kConvertChunk;
    CScratch buffer(chunk);
    bool written = true;
    for (uint32_t at = 0; at < size; at += chunk) {
        const uint32_t count = size - at < chunk ? size - at : chunk;
        ConvertBE16Array(buffer.Get(), plane + at, count / 2);
        written = WriteAll(file, buffer.Get(), count) && written;
    }
    return written;
}

bool WriteRunPlane(CFile& file, const uint8_t* plane, uint32_t size, const uint32_t* rowOffsets, uint32_t height,
                   uint32_t width, bool convertValues)
{
    CScratch copy(size);
    memcpy(copy.Get(), plane, size);
    Convert32(copy.Get(), TO_RECORD);
    // The frame's own planes were built by the encoder; a row that cannot be walked still has
    // its other values converted and the plane is written as it is.
    if (convertValues)
        ConvertRunValues16(copy.Get(), size, rowOffsets, height, width, TO_RECORD);
    return WriteAll(file, copy.Get(), size);
}

// A plain plane is damaged unless its table is exactly the one the blitters walk: they start at
// row 0's entry and step by the stride (entry 1), so entry r must be r x stride, the stride
// must hold a row, and the plane must be stride x height pixels.
bool IsPlainPlaneSound(uint32_t size, const uint32_t* rowOffsets, uint32_t width, uint32_t height,
                       uint32_t bytesPerPixel)
{
    const uint64_t stride = rowOffsets[1];
    if (stride < width || uint64_t(size) != stride * height * bytesPerPixel)
        return false;
    for (uint32_t row = 0; row < height; ++row)
        if (rowOffsets[row] != row * stride)
            return false;
    return true;
}

// The planes and tables of a record while it is being read and checked; released unless the
// frame takes them over.
struct CLoadedPlanes
{
    uint8_t*    m_Planes[FRAME_PLANE_COUNT] = {};
    uint32_t*   m_RowOffsets[FRAME_PLANE_COUNT] = {};
    uint32_t    m_Sizes[FRAME_PLANE_COUNT] = {};

    ~CLoadedPlanes()
    {
        for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane) {
            delete[] m_Planes[plane];
            delete[] m_RowOffsets[plane];
        }
    }
};

// The run-length layouts the readers and blitters walk: eight-bit planes of 1-byte values, and
// opaque and translucent planes of 16-bit or 3-byte values whose alpha plane comes with the
// translucent plane or not at all. A record without planes has nothing to walk.
bool IsRunLayoutSound(const CLoadedPlanes& loaded, uint32_t format)
{
    bool anyPlane = false;
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane)
        anyPlane = anyPlane || loaded.m_Planes[plane];
    if (!anyPlane)
        return true;
    const uint32_t bytesPerPixel = BytesPerPixelOf(format);
    if ((format & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_RLE8)
        return bytesPerPixel == 1;
    return (bytesPerPixel == 2 || bytesPerPixel == 3) && !loaded.m_Planes[3] == !loaded.m_Planes[4];
}

// Brings the run-length planes of a record into host order and checks them as the blitters and
// the pixel readers walk them: each plane's size word is its recorded size, every row starts
// behind it, every row of codes stays inside its plane, and each row of the alpha plane holds
// the alpha bytes its row of the translucent plane walks (an empty row may start at the end).
// The 16-bit values are converted before the codes are checked: a row that starts among another
// row's values reads them as codes, so only the converted bytes are what the walkers will see.
bool PrepareRunPlanes(CLoadedPlanes& loaded, uint32_t format, uint32_t width, uint32_t height)
{
    if (!IsRunLayoutSound(loaded, format))
        return false;
    const uint32_t bytesPerPixel = BytesPerPixelOf(format);
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane) {
        uint8_t* pixels = loaded.m_Planes[plane];
        const uint32_t* rows = loaded.m_RowOffsets[plane];
        const uint32_t size = loaded.m_Sizes[plane];
        if (!pixels)
            continue;
        if (size < 4 || ReadBE32(pixels) != size)
            return false;
        Convert32(pixels, FROM_RECORD);
        for (uint32_t row = 0; row < height; ++row)
            if (rows[row] < 4 || rows[row] > size)
                return false;
        if (!HoldsCodes(format, plane))
            continue;
        if (bytesPerPixel == 2 && !ConvertRunValues16(pixels, size, rows, height, width, FROM_RECORD))
            return false;
        for (uint32_t row = 0; row < height; ++row)
            if (!WalkRow(pixels, size, rows[row], width, bytesPerPixel, [](uint32_t) {}))
                return false;
    }
    if ((format & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_RLE_ALPHA || !loaded.m_Planes[4])
        return true;
    // One alpha byte for each value of plane 4: one per repeat run, one per literal pixel.
    for (uint32_t row = 0; row < height; ++row) {
        uint32_t alphaBytes = 0;
        WalkRow(loaded.m_Planes[4], loaded.m_Sizes[4], loaded.m_RowOffsets[4][row], width, bytesPerPixel,
                [&alphaBytes](uint32_t) { ++alphaBytes; });
        if (uint64_t(loaded.m_RowOffsets[3][row]) + alphaBytes > loaded.m_Sizes[3])
            return false;
    }
    return true;
}

// Reads a plane's bytes; plain 16-bit pixels are converted on the way in, straight from the
// buffer of a memory file, so that they are moved only once.
bool ReadPlane(CFile& file, uint8_t* pixels, uint32_t size, bool convertPixels)
{
    if (convertPixels && file.GetFileBuf() && file.GetFileBuf()->IsMemoryBuffer()) {
        const uint8_t* mapped = file.MapBytes(size);
        if (!mapped)
            return false;
        ConvertBE16Array(pixels, mapped, size / 2);
        if (size & 1)
            pixels[size - 1] = mapped[size - 1];
        return true;
    }
    if (file.Read(pixels, size) != size)
        return false;
    if (convertPixels)
        ConvertBE16Array(pixels, pixels, size / 2);
    return true;
}

[[noreturn]] void ExitCorruptRecord()
{
    ShowSystemMessage("Fatal Error loading a frame",
                      "The *.frm file is corrupt, change the FRAME_FILE_VERSION number.");
    ExitFatal();
}

// Everything of the header that can be judged before any plane is read.
bool IsHeaderSound(const CRecordHeader& header, uint32_t bytesLeft)
{
    const uint32_t format = header.m_Format;
    const uint32_t layout = format & FRAME_LAYOUT_MASK;
    const uint32_t depth = format & FRAME_DEPTH_MASK;
    if (layout == FRAME_LAYOUT_MASK)
        return false;
    if (depth != 0 && BytesPerPixelOf(format) == 0)
        return false;
    uint64_t needed = 0;
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane) {
        const uint32_t size = header.m_PlaneSizes[plane];
        if (!size)
            continue;
        if (depth == 0 || (layout == FRAME_LAYOUT_PLAIN && plane != 0))
            return false;
        needed += uint64_t(size) + uint64_t(header.m_Height) * 4;
    }
    return needed <= bytesLeft;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

bool CFrame::WriteFrmFile(CFile& file)
{
    CRecordHeader header;
    header.m_Version = FRAME_RECORD_VERSION;
    header.m_BitsPerPixel = uint8_t(GetBitsPerPixel());
    header.m_HotSpotX = int16_t(-m_XOffset);
    header.m_HotSpotY = int16_t(-m_YOffset);
    header.m_Width = m_Width;
    header.m_Height = m_Height;
    // The record's planes are always the reader's own, so the mapped-planes flag never travels.
    header.m_Format = m_Format & ~FRAME_MAPPED_PLANES;
    const bool plain = (m_Format & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN;
    const uint32_t bytesPerPixel = uint32_t(GetBytesPerPixel());
    // A plane is recorded only with its pixels and its table: a frame without them is written
    // as a header whose plane sizes are all 0.
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane) {
        uint32_t size = 0;
        if (m_Planes[plane] && m_RowOffsets[plane] && m_Height != 0) {
            if (!plain)
                memcpy(&size, m_Planes[plane], 4);
            else if (plane == 0)
                size = uint32_t(GetStride()) * m_Height * bytesPerPixel;
        }
        header.m_PlaneSizes[plane] = size;
    }

    uint8_t bytes[FRAME_RECORD_HEADER_SIZE];
    EncodeHeader(header, bytes);
    bool written = WriteAll(file, bytes, FRAME_RECORD_HEADER_SIZE);
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane) {
        const uint32_t size = header.m_PlaneSizes[plane];
        if (!size)
            continue;
        if (plain)
            written = WritePlainPlane(file, m_Planes[plane], size, bytesPerPixel) && written;
        else
            written = WriteRunPlane(file, m_Planes[plane], size, m_RowOffsets[plane], m_Height, m_Width,
                                    bytesPerPixel == 2 && HoldsCodes(m_Format, plane)) && written;
        written = WriteRowOffsets(file, m_RowOffsets[plane], m_Height) && written;
    }
    return written;
}

bool CFrame::SaveFrmFile(const char* path, uint32_t extraOpenFlags)
{
    CFile file;
    if (!file.Open(path, FILE_CREATE | FILE_WRITE | extraOpenFlags))
        return false;
    const bool written = WriteFrmFile(file);
    if (!written)
        file.DiscardWrites();
    return file.Close() && written;
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

// Reads and checks the whole record before the frame changes: the sizes against the bytes the
// file still holds (so nothing larger than the file is allocated), every row table against its
// plane, every row of codes against the end of its plane.
bool CFrame::ReadFrmFile(CFile& file)
{
    uint8_t bytes[FRAME_RECORD_HEADER_SIZE];
    const uint32_t got = file.Read(bytes, FRAME_RECORD_HEADER_SIZE);
    if (got >= 1 && bytes[0] != FRAME_RECORD_VERSION)
        return false;
    if (got < FRAME_RECORD_HEADER_SIZE) {
        FreePixels();
        return false;
    }
    CRecordHeader header;
    DecodeHeader(bytes, header);
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane)
        if (header.m_PlaneSizes[plane] > FRAME_RECORD_MAX_PLANE_SIZE)
            ExitCorruptRecord();
    if (!IsHeaderSound(header, file.GetRemaining())) {
        FreePixels();
        return false;
    }

    const uint32_t format = header.m_Format & ~FRAME_MAPPED_PLANES;
    const uint32_t bytesPerPixel = BytesPerPixelOf(format);
    const uint32_t width = header.m_Width;
    const uint32_t height = header.m_Height;
    const bool plain = (format & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN;
    CLoadedPlanes loaded;
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane) {
        const uint32_t size = header.m_PlaneSizes[plane];
        if (!size)
            continue;
        uint8_t* pixels = loaded.m_Planes[plane] = new (kSourcePlace, __LINE__) uint8_t[size];
        uint32_t* rowOffsets = loaded.m_RowOffsets[plane] = CreateRowOffsetTable(width, height);
        loaded.m_Sizes[plane] = size;
        const bool convertPixels = plain && bytesPerPixel == 2;
        bool sound = ReadPlane(file, pixels, size, convertPixels) &&
                     file.Read(rowOffsets, height * 4) == height * 4;
        for (uint32_t row = 0; row < height; ++row)
            Convert32(reinterpret_cast<uint8_t*>(rowOffsets + row), FROM_RECORD);
        if (sound && plain)
            sound = IsPlainPlaneSound(size, rowOffsets, width, height, bytesPerPixel);
        if (!sound) {
            FreePixels();
            return false;
        }
    }
    // The alpha plane is checked against the translucent plane behind it, so run-length planes
    // are judged once all are read.
    if (!plain && !PrepareRunPlanes(loaded, format, width, height)) {
        FreePixels();
        return false;
    }

    FreePixels();
    SetSize(width, height);
    m_Format = format;
    ResetGeometry(0, false);
    SetOffset(-header.m_HotSpotX, -header.m_HotSpotY);
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane) {
        m_Planes[plane] = loaded.m_Planes[plane];
        m_RowOffsets[plane] = loaded.m_RowOffsets[plane];
        loaded.m_Planes[plane] = nullptr;
        loaded.m_RowOffsets[plane] = nullptr;
    }
    return true;
}
