// The frame cache: "Cache/folder/name.Frame" holds a frame's offsets and its pixels in the
// compressed form, either four delta-coded byte planes in one zlib block or the colour as JPEG
// and the alpha as a zlib block. Writes go to the data cache, or below the per-user folder when
// the data folder cannot be written; reads look in the archives, the per-user cache, then the
// data cache.
#include "Frame.h"

#include "BlitType.h"
#include "ByteOrder.h"
#include "Compress.h"
#include "File.h"
#include "FileFlags.h"
#include "FileSystem.h"
#include "FrameBuildSettings.h"
#include "FrameCacheFiles.h"
#include "HalUnix.h"
#include "JPEGFileIO.h"
#include "MemFile.h"
#include "TrackedAllocator.h"

#include <string.h>
#include <unistd.h>

namespace {

// Saves frames to the cache and loads them back. SaveCompiledFile draws the frame into a plain
// 32-bit copy, writes the two offsets, and lets WriteCompressedFrame build the candidates in
// memory and append the chosen one behind a kind byte. LoadCompiledFile reads the offsets and
// passes the rest to ReadCompiled, which branches on that kind byte. Writer and reader must agree
// on field order and on the delta coding; the quantising of alpha is not undone.
const char* const kSourcePlace = "Source/RequiredCode/CompressedFrameFile";

const uint8_t  kKindJPEG = 0;
const uint8_t  kKindPlanes = 1;
const uint32_t kAlphaStep = 8;
const int      kZLibLevel = 9;
// Stands for the size of a JPEG candidate that was not written. PrefersJPEGCandidate turns it into
// a limit of about 2.26 billion bytes, so planes below that size win.
const uint32_t kNoCandidateSize = 2147483647u;
const uint32_t kLargestSide = 0xFFFF;       // frame sizes are 16-bit fields

// An array from the tracked allocator that goes with the scope.
class CScratch
{
public:
    explicit CScratch(uint32_t size) : m_pBytes(new (kSourcePlace, __LINE__) uint8_t[size ? size : 1]) {}
    ~CScratch() { delete[] m_pBytes; }
    CScratch(const CScratch&) = delete;
    CScratch& operator=(const CScratch&) = delete;
    uint8_t* Get() const { return m_pBytes; }

private:
    uint8_t* m_pBytes;
};

// The block ReadBlock hands over, freed with the scope.
class CReadBlock
{
public:
    // ReadBlock is called in the body because m_pBytes is declared before m_Size: called from the
    // initialiser list, it would have its size overwritten with 0 afterwards.
    CReadBlock(CFile& file) : m_Size(0) { m_pBytes = CZLibCompressor().ReadBlock(file, &m_Size); }
    ~CReadBlock() { delete[] m_pBytes; }
    CReadBlock(const CReadBlock&) = delete;
    CReadBlock& operator=(const CReadBlock&) = delete;
    uint8_t* Get() const { return m_pBytes; }
    uint32_t GetSize() const { return m_Size; }

private:
    uint8_t* m_pBytes;
    uint32_t m_Size;
};

bool WriteFileLE32(CFile& file, uint32_t value)
{
    uint8_t bytes[4];
    WriteLE32(bytes, value);
    return file.Write(bytes, 4) == 4;
}

bool ReadFileLE32(CFile& file, uint32_t& value)
{
    uint8_t bytes[4];
    if (file.Read(bytes, 4) != 4)
        return false;
    value = ReadLE32(bytes);
    return true;
}

// Alpha bytes as stored: quantised, then delta coded.
void EncodeAlphaPlane(uint8_t* alpha, uint32_t count)
{
    // Quantising must come before the deltas, as it works on real alpha values. It also makes
    // neighbouring values equal more often, which the deltas then turn into runs of 0.
    QuantizeAlpha(alpha, count, kAlphaStep);
    DeltaEncodeBytes(alpha, count);
}

void AttachMemory(CFile& file)
{
    file.Attach(new (kSourcePlace, __LINE__) CMemFileBuf, FILE_READ | FILE_WRITE);
}

const CMemFileBuf* GetMemory(CFile& file)
{
    // The cast is unchecked, so this may be used only on a file that AttachMemory has set up.
    return static_cast<const CMemFileBuf*>(file.GetFileBuf());
}

} // namespace

// ---- helpers of the form ----------------------------------------------------------------------

void QuantizeAlpha(uint8_t* bytes, uint32_t count, uint32_t step)
{
    if (step == 0)
        return;
    // With a step of 8 the top is 251, so 251 to 255 become fully opaque.
    const uint32_t top = 255 - step / 2;
    for (uint32_t i = 1; i < count; ++i) {
        const uint32_t value = bytes[i];
        if (value >= top)
            bytes[i] = 255;
        else if (value != 0) {
            // Rounds down to a multiple of the step, but never to 0, so a faint pixel does not
            // vanish: with a step of 8, 250 becomes 248 and 5 becomes 8.
            const uint32_t quantised = value / step * step;
            bytes[i] = uint8_t(quantised ? quantised : step);
        }
    }
}

void DeltaEncodeBytes(uint8_t* bytes, uint32_t count)
{
    // Runs backwards so that each byte is reduced by its neighbour's original value, not by an
    // already encoded one. Differences wrap modulo 256: 10, 12, 11 becomes 10, 2, 255.
    for (uint32_t i = count; i > 1; --i)
        bytes[i - 1] = uint8_t(bytes[i - 1] - bytes[i - 2]);
}

void DeltaDecodeBytes(uint8_t* bytes, uint32_t count)
{
    // Runs forwards, since each byte needs its neighbour already decoded: 10, 2, 255 gives 10, 12,
    // 11 again.
    for (uint32_t i = 1; i < count; ++i)
        bytes[i] = uint8_t(bytes[i] + bytes[i - 1]);
}

bool PrefersJPEGCandidate(uint32_t zlibSize, uint32_t jpegSize)
{
    // JPEG wins only when it is clearly smaller, as it costs colour precision. For 1700 bytes of
    // JPEG the limit is 1900 * 100 / 95 = 2000, so the planes must take more than 2000.
    const float limit = (float(jpegSize) + 200.0f) * 100.0f / 95.0f;
    return float(zlibSize) > limit;
}

// ---- writing ----------------------------------------------------------------------------------

bool CFrame::WriteCompressedPlanes(CFile& file)
{
    const uint32_t count = uint32_t(m_Width) * m_Height;
    CScratch planes(count * 4);
    uint8_t* out = planes.Get();
    const uint8_t* pixels = m_Planes[0];
    // Gathers byte k of all pixels into plane k. With three pixels, byte 1 of pixel 2 moves from
    // offset 9 to offset 5.
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t k = 0; k < 4; ++k)
            out[k * count + i] = pixels[i * 4 + k];
    // Each plane is coded on its own, so its first byte stays a plain value. The three colour
    // planes are kept without loss; only alpha is quantised.
    for (uint32_t k = 0; k < 3; ++k)
        DeltaEncodeBytes(out + k * count, count);
    EncodeAlphaPlane(out + 3 * count, count);
    if (!CZLibCompressor().WriteBlock(file, out, count * 4, kZLibLevel))
        return false;
    // The size follows the block, and ReadCompiled checks it against the block's unpacked length.
    return WriteFileLE32(file, m_Width) && WriteFileLE32(file, m_Height);
}

bool CFrame::WriteCompressedJPEG(CFile& file, int32_t quality)
{
    // Writes a length of 0 to reserve the field, as the JPEG's size is known only after it has
    // been written.
    const int32_t start = file.Tell();
    if (start < 0 || !WriteFileLE32(file, 0))
        return false;
    // Mode 0: no direct encoding; the writer answers false when it cannot convert.
    if (!CJPEGFileIO::SConvertAndWrite(this, file, quality, 0))
        return false;
    // The length counts its own four bytes. With the field at position 1 and 1000 bytes of JPEG,
    // the file stands at 1005 and the length is 1004, so start plus length is where the alpha
    // block begins.
    const uint32_t length = uint32_t(file.Tell() - start);
    if (!file.Seek(uint32_t(start)) || !WriteFileLE32(file, length) || !file.Seek(uint32_t(start) + length))
        return false;
    const uint32_t count = uint32_t(m_Width) * m_Height;
    CScratch alpha(count);
    for (uint32_t i = 0; i < count; ++i)
        alpha.Get()[i] = m_Planes[0][i * 4 + 3];
    EncodeAlphaPlane(alpha.Get(), count);
    return CZLibCompressor().WriteBlock(file, alpha.Get(), count, kZLibLevel);
}

bool CFrame::WriteCompressedFrame(CFile& file, int32_t quality, int32_t noJPEG)
{
    // The form needs plain 32-bit pixels with a stride of the width.
    if (!m_Planes[0] || m_Width == 0 || m_Height == 0 || GetBitsPerPixel() != 32 ||
        (m_Format & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_PLAIN || GetStride() != int(m_Width))
        return false;

    CFile planes;
    AttachMemory(planes);
    planes.WriteByte(kKindPlanes);
    const bool planesWritten = WriteCompressedPlanes(planes);

    // Either the frame's own setting or the caller's argument is enough to rule JPEG out.
    const bool jpegAttempted = GetNoJPEG() == 0 && noJPEG == 0;
    CFile jpeg;
    bool jpegWritten = false;
    if (jpegAttempted) {
        AttachMemory(jpeg);
        jpeg.WriteByte(kKindJPEG);
        jpegWritten = WriteCompressedJPEG(jpeg, quality);
    }
    const uint32_t planesSize = GetMemory(planes)->GetDataSize();
    const uint32_t jpegSize = jpegWritten ? GetMemory(jpeg)->GetDataSize() : kNoCandidateSize;
    const bool useJPEG = jpegAttempted && PrefersJPEGCandidate(planesSize, jpegSize);

    const CMemFileBuf* chosen = GetMemory(useJPEG ? jpeg : planes);
    // Only the chosen candidate has to have succeeded, so a JPEG that could not be converted does
    // no harm when the planes are taken.
    const bool chosenWritten = useJPEG ? jpegWritten : planesWritten;
    const uint32_t size = chosen->GetDataSize();
    return chosenWritten && file.Write(chosen->GetData(), size) == size;
}

bool CFrame::SaveCompiledFile(const char* folder, const char* name, int32_t quality, int32_t noJPEG)
{
    if (!m_Planes[0] || m_Width == 0 || m_Height == 0)
        return false;
    CBlitType* normal = GetNormalBlitType();
    if (!normal)
        return false;

    // WriteCompressedFrame accepts only plain 32-bit pixels, so the frame is drawn into a work
    // copy and its own pixels stay as they are.
    CFrame work;
    work.Create(m_Width, m_Height, 32);
    work.BlitAt(this, -m_XOffset, -m_YOffset, normal);

    CFile file;
    CJString userPath;
    const ECompiledFrameTarget target = OpenCompiledFrameForWriting(file, folder, name, userPath);
    if (target == COMPILED_FRAME_NOT_OPENED)
        return false;
    // The offsets go through int32_t to keep their sign: -3 is stored as FD FF FF FF and comes
    // back as -3 in LoadCompiledFile.
    bool written = WriteFileLE32(file, uint32_t(int32_t(m_XOffset))) && WriteFileLE32(file, uint32_t(int32_t(m_YOffset))) &&
                   work.WriteCompressedFrame(file, quality, noJPEG);
    if (!written)
        file.DiscardWrites();
    // Close stands first so that it runs even after a failed write, and its own failure counts as
    // a failed save.
    written = file.Close() && written;
    // A copy left below the per-user folder would be found before the fresh one.
    if (written && target == COMPILED_FRAME_IN_DATA && !userPath.IsEmpty())
        unlink(userPath.GetText());
    return written;
}

// ---- reading ----------------------------------------------------------------------------------

bool CFrame::ReadCompiled(CFile& file)
{
    // The old pixels go before anything is read, so a failed read does not bring them back.
    FreePixels();
    RemovePaletteHolder();
    uint8_t kind = 0;
    if (file.Read(&kind, 1) != 1)
        return false;

    if (kind == kKindJPEG) {
        const int32_t start = file.Tell();
        uint32_t length = 0;
        // The length includes its own field, so less than 4 is impossible, and it may not reach
        // past the end of the file.
        if (start < 0 || !ReadFileLE32(file, length) || length < 4 || length > file.GetSize() - uint32_t(start))
            return false;
        CFrame colour;
        if (!CJPEGFileIO::SReadFromFile(&colour, file) || !colour.GetPixels())
            return false;
        // Goes to the alpha block by the stored length, wherever the JPEG reader stopped.
        if (!file.Seek(uint32_t(start) + length))
            return false;
        const uint32_t width = uint32_t(colour.GetWidth());
        const uint32_t height = uint32_t(colour.GetHeight());
        const uint32_t count = width * height;
        CReadBlock alpha(file);
        // The alpha block carries no size of its own, so it must hold exactly one byte for each
        // pixel of the JPEG.
        if (!alpha.Get() || alpha.GetSize() != count || count == 0)
            return false;
        DeltaDecodeBytes(alpha.Get(), count);
        Create(width, height, 32);
        // The JPEG frame is blue, green, red with a stride of its width.
        const uint8_t* source = colour.GetPixels();
        const uint32_t sourceStride = uint32_t(colour.GetStride());
        uint8_t* out = m_Planes[0];
        for (uint32_t y = 0; y < height; ++y) {
            // The stride counts pixels, hence the factor of three bytes.
            const uint8_t* row = source + y * sourceStride * 3;
            for (uint32_t x = 0; x < width; ++x, out += 4) {
                out[0] = row[x * 3 + 2];
                out[1] = row[x * 3 + 1];
                out[2] = row[x * 3];
                out[3] = alpha.Get()[y * width + x];
            }
        }
        return true;
    }

    // Any kind byte other than kKindJPEG is read as planes.
    CReadBlock block(file);
    uint32_t width = 0;
    uint32_t height = 0;
    if (!block.Get() || !ReadFileLE32(file, width) || !ReadFileLE32(file, height))
        return false;
    // The product is taken in 64 bits because the largest sides would wrap 32 bits. Once it equals
    // the block's 32-bit size, count * 4 below cannot overflow.
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide ||
        uint64_t(width) * height * 4 != block.GetSize())
        return false;
    const uint32_t count = width * height;
    uint8_t* planes = block.Get();
    for (uint32_t k = 0; k < 4; ++k)
        DeltaDecodeBytes(planes + k * count, count);
    // The array is not deleted here; SetPlane hands it to the frame.
    uint8_t* pixels = new (kSourcePlace, __LINE__) uint8_t[count * 4];
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t k = 0; k < 4; ++k)
            pixels[i * 4 + k] = planes[k * count + i];
    SetSize(width, height);
    SetPlane(0, pixels, nullptr);
    SetBitDepth(32);
    ResetGeometry(width, true);
    return true;
}

bool CFrame::LoadCompiledFile(const char* folder, const char* name)
{
    CFile file;
    if (!OpenCompiledFrameForReading(file, folder, name))
        return false;
    uint32_t x = 0;
    uint32_t y = 0;
    if (!ReadFileLE32(file, x) || !ReadFileLE32(file, y))
        return false;
    const bool read = ReadCompiled(file);
    // The offsets are set even when the pixels could not be read, so only the returned value tells
    // whether the load worked.
    SetOffset(int32_t(x), int32_t(y));
    return read;
}
