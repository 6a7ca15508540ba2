// TGA files: the header, the reader with its conversion into every frame depth, the run-length
// writer and the registered format.
#include "TGAFileIO.h"

#include "BlitType.h"
#include "ByteOrder.h"
#include "ColorPacking.h"
#include "ColorTables.h"
#include "Console.h"
#include "File.h"
#include "Frame.h"
#include "TrackedAllocator.h"

#include <stdio.h>
#include <string.h>

namespace {

// Reads TGA pixels of 24 or 32 bits into a frame and writes frames as run-length TGA files.
// DecodeTGA parses the header, walks all the pixel data with CheckPixelData, prepares the frame's
// storage and then decodes and converts row by row; the walk has to come first because
// DecodeRunLengthRow tests no bounds of its own. WriteTGA first brings 16-bit frames and frames
// that are not plain into a plain copy, and WritePlainTGA then gathers, encodes and stores the
// rows. CTGAFileIO passes its calls on to these functions.
const char* const kSourcePlace = "Source/RequiredCode/TGAFileIO";

const uint8_t  kTypeColorMapped = 9;
const uint8_t  kTypeRunLength = 10;
// Set when the first row in the file is the top one; otherwise the rows run from the bottom up.
const uint8_t  kDescriptorTopDown = 0x20;
// A packet byte keeps the count less one in seven bits, so 0x7F stands for 128.
const uint32_t kMaxPacketPixels = 128;

[[noreturn]] void ExitCorruptTGA(const char* path, uint32_t row)
{
    char text[1024];
    snprintf(text, sizeof(text), "The TGA you loaded '%s' is corrupt (line %u).", path ? path : "", row);
    ShowSystemMessage("FATAL ERROR", text);
    ExitFatal();
}

// The frame row that file row y lands in.
uint32_t FrameRow(const CTGAHeader& header, uint32_t y)
{
    return (header.m_Descriptor & kDescriptorTopDown) ? y : header.m_Height - 1u - y;
}

// Walks the pixel data without storing anything: false when it ends before the image does. A
// run-length row whose packets pass the row's end is fatal, as it is when the rows are decoded.
bool CheckPixelData(const CTGAHeader& header, const uint8_t* bytes, uint32_t size, const char* path)
{
    const uint32_t pixelSize = header.m_PixelDepth / 8u;
    // The pixels follow the header and the ID field directly, as ReadTGAHeader accepts only files
    // without a colour map. DecodeTGA starts from the same position.
    uint64_t at = TGA_HEADER_SIZE + uint64_t(header.m_IdLength);
    // Multiplied in 64 bits, since 65535 x 65535 pixels of 4 bytes would overflow 32 and could
    // appear to fit.
    if (header.m_ImageType != kTypeRunLength)
        return at + uint64_t(header.m_Width) * header.m_Height * pixelSize <= size;
    for (uint32_t y = 0; y < header.m_Height; ++y) {
        uint32_t pixels = 0;
        while (pixels < header.m_Width) {
            if (at >= size)
                return false;
            const uint8_t packet = bytes[at++];
            const uint32_t count = (packet & 0x7Fu) + 1u;
            // A packet may not run on into the next row. With a width of 10, a first packet 0x89
            // (10 pixels) just fills the row, while 0x8A (11) ends the program.
            if (pixels + count > header.m_Width)
                ExitCorruptTGA(path, FrameRow(header, y));
            // A run is followed by one pixel, a raw packet by all of its pixels. The position may
            // end up equal to the size, which means the data ends exactly with the file.
            at += (packet & 0x80) ? pixelSize : count * pixelSize;
            if (at > size)
                return false;
            pixels += count;
        }
    }
    return true;
}

// Decodes one checked run-length row into out (width pixels as in the file); answers the
// position after its last packet.
uint32_t DecodeRunLengthRow(const uint8_t* bytes, uint32_t at, uint32_t width, uint32_t pixelSize, uint8_t* out)
{
    // Relies on CheckPixelData for every read and write. With 3-byte pixels, the packet 0x82 and
    // the 3 bytes after it fill three pixels and move the position on by 4.
    uint32_t pixels = 0;
    while (pixels < width) {
        const uint8_t packet = bytes[at++];
        const uint32_t count = (packet & 0x7Fu) + 1u;
        if (packet & 0x80) {
            for (uint32_t i = 0; i < count; ++i)
                memcpy(out + (pixels + i) * pixelSize, bytes + at, pixelSize);
            at += pixelSize;
        } else {
            memcpy(out + pixels * pixelSize, bytes + at, count * pixelSize);
            at += count * pixelSize;
        }
        pixels += count;
    }
    return at;
}

// Converts a row of file pixels (blue, green, red[, alpha]) into a frame row of any depth.
void ConvertRow(const uint8_t* in, uint32_t width, uint32_t pixelSize, uint8_t* out, int frameBits,
                CColorTable& colorTable)
{
    for (uint32_t x = 0; x < width; ++x, in += pixelSize) {
        const uint8_t blue = in[0], green = in[1], red = in[2];
        switch (frameBits) {
        case 8:
            // Pure black becomes index 0 without asking the table; any other colour is looked up.
            out[x] = (red | green | blue) ? colorTable.FindNearestColor(red, green, blue, 1, 256) : 0;
            break;
        case 16: {
            const uint16_t pixel = uint16_t(RGBTo565(red, green, blue));
            // Copied as bytes, so the row needs no particular alignment.
            memcpy(out + x * 2, &pixel, 2);
            break;
        }
        case 24:
            out[x * 3] = blue;
            out[x * 3 + 1] = green;
            out[x * 3 + 2] = red;
            break;
        case 32:
            // A 32-bit frame holds red first, while a 24-bit one keeps the file's order with blue
            // first.
            out[x * 4] = red;
            out[x * 4 + 1] = green;
            out[x * 4 + 2] = blue;
            // A 24-bit file carries no alpha, so it is made up: black pixels get 0 and all others
            // 255.
            out[x * 4 + 3] = pixelSize == 4 ? in[3] : ((red | green | blue) ? 255 : 0);
            break;
        default:
            break;
        }
    }
}

// Gives the frame plain storage for the header's area. A frame of the same area keeps its plane
// and its depth, unless its planes are run-length or borrowed from a file: plain rows must not
// be written into those, so they get a fresh plane of the same depth.
void PrepareFrame(CFrame* frame, const CTGAHeader& header, int bitDepth)
{
    const uint64_t area = uint64_t(header.m_Width) * header.m_Height;
    // Compares areas, not sides: a 64 x 32 frame keeps its plane for a 32 x 64 picture, and the
    // SetSize at the end gives it the new shape. The requested depth is used only when the area
    // differs or there is no plane yet.
    const bool sameArea = uint64_t(frame->GetWidth()) * uint32_t(frame->GetHeight()) == area;
    const uint32_t format = frame->GetFormat();
    if (!sameArea || !frame->GetPixels()) {
        frame->FreePixels();
        frame->AllocatePixels(header.m_Width, header.m_Height, uint32_t(bitDepth));
    } else if ((format & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_PLAIN || (format & FRAME_MAPPED_PLANES)) {
        // Read before the old plane is freed, as the new one must have the same depth.
        const uint32_t depth = uint32_t(frame->GetBitsPerPixel());
        frame->FreePixels();
        frame->AllocatePixels(header.m_Width, header.m_Height, depth);
    }
    frame->SetSize(header.m_Width, header.m_Height);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

bool ReadTGAHeader(const uint8_t* bytes, uint32_t size, CTGAHeader& header)
{
    if (!bytes || size < TGA_HEADER_SIZE)
        return false;
    // The fields are picked out one at a time, so neither the layout of CTGAHeader nor the
    // machine's byte order matters. With too few bytes the header stays unfilled; with an
    // unsupported type it is filled and the answer is still false.
    header.m_IdLength = bytes[0];
    header.m_ColorMapType = bytes[1];
    header.m_ImageType = bytes[2];
    header.m_ColorMapFirst = ReadLE16(bytes + 3);
    header.m_ColorMapLength = ReadLE16(bytes + 5);
    header.m_ColorMapEntryBits = bytes[7];
    header.m_XOrigin = ReadLE16(bytes + 8);
    header.m_YOrigin = ReadLE16(bytes + 10);
    header.m_Width = ReadLE16(bytes + 12);
    header.m_Height = ReadLE16(bytes + 14);
    header.m_PixelDepth = bytes[16];
    header.m_Descriptor = bytes[17];
    return header.m_ColorMapType == 0 &&
           (header.m_ImageType == 2 || header.m_ImageType == kTypeColorMapped || header.m_ImageType == kTypeRunLength) &&
           (header.m_PixelDepth == 24 || header.m_PixelDepth == 32);
}

uint32_t DecodeTGA(CFrame* frame, const uint8_t* bytes, uint32_t size, const char* path, CColorTable* colorTable,
                   int bitDepth)
{
    CTGAHeader header;
    // Both tests come before the frame is touched, so a file refused here leaves it as it was. The
    // header must pass first, because CheckPixelData relies on its pixel depth.
    if (!ReadTGAHeader(bytes, size, header) || !CheckPixelData(header, bytes, size, path))
        return 0;
    PrepareFrame(frame, header, bitDepth);
    const uint32_t width = header.m_Width;
    const uint32_t height = header.m_Height;
    uint8_t* plane = frame->GetPixels();
    // Asked of the frame instead of taken from the argument, since PrepareFrame may have kept a
    // plane of another depth.
    const int frameBits = frame->GetBitsPerPixel();
    if (width && height && !plane)
        return 0;       // a depth no frame can hold was asked for
    CColorTable& table = colorTable ? *colorTable : ColorLookupTable();
    const uint32_t pixelSize = header.m_PixelDepth / 8u;
    const uint32_t rowSize = width * pixelSize;
    const uint32_t frameBytesPerPixel = uint32_t(frameBits) / 8u;
    // Only run-length rows need a buffer; uncompressed ones are converted straight from the file's
    // bytes. The null pointer also tells the loop below which kind it has.
    uint8_t* decoded = header.m_ImageType == kTypeRunLength && rowSize
                     ? new (kSourcePlace, __LINE__) uint8_t[rowSize] : nullptr;
    uint32_t at = TGA_HEADER_SIZE + header.m_IdLength;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = bytes + at;
        if (decoded) {
            at = DecodeRunLengthRow(bytes, at, width, pixelSize, decoded);
            row = decoded;
        } else {
            at += rowSize;
        }
        const uint32_t t = FrameRow(header, y);
        ConvertRow(row, width, pixelSize, plane + size_t(t) * width * frameBytesPerPixel, frameBits, table);
    }
    delete[] decoded;
    // The width doubles as the success value, so a picture of width 0 answers the same as a
    // refused file.
    return width;
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

uint32_t EncodeTGARow(const uint8_t* pixels, uint32_t count, uint32_t pixelSize, uint8_t* out)
{
    uint8_t* const start = out;
    uint32_t i = 0;
    while (i < count) {
        const uint32_t left = count - i;
        // How many pixels a packet may take beyond its first: at most 127, and never past the
        // row's end, which also keeps the comparisons below inside the row. It is 0 for the last
        // pixel.
        const uint32_t limit = left - 1 < kMaxPacketPixels - 1 ? left - 1 : kMaxPacketPixels - 1;
        const uint8_t* current = pixels + size_t(i) * pixelSize;
        uint32_t repeats = 0;
        while (repeats < limit && memcmp(current + (repeats + 1) * pixelSize, current, pixelSize) == 0)
            ++repeats;
        // 8-bit rows take a run only from three equal indices on; shorter ones go raw.
        const uint32_t minimumRepeats = pixelSize == 1 ? 2 : 1;
        // Repeats counts the pixels after the first, which is just what the packet byte stores:
        // five equal 24-bit pixels give 4 repeats and are written as 0x84 and one pixel.
        if (repeats >= minimumRepeats) {
            *out++ = uint8_t(0x80 | repeats);
            memcpy(out, current, pixelSize);
            out += pixelSize;
            i += repeats + 1;
            continue;
        }
        uint32_t raw;
        if (pixelSize == 1) {
            // Takes the whole stretch up to the limit without searching it for runs. Five
            // different indices left in the row have a limit of 4, so they go out as a packet of 4
            // and a packet of 1.
            raw = limit ? limit : 1;
        } else {
            // Up to the pixel that begins a repetition.
            raw = 0;
            // For the pixels A B C C this stops at 2: A and B go raw, and the next turn of the
            // outer loop writes the two C as a run.
            while (raw < limit &&
                   memcmp(current + (raw + 1) * pixelSize, current + raw * pixelSize, pixelSize) != 0)
                ++raw;
            // Reached only at the row's last pixel, because an equal neighbour would have made a
            // run above. Without it the count byte would wrap and the outer loop would never
            // advance.
            if (raw == 0)
                raw = 1;
        }
        *out++ = uint8_t(raw - 1);
        memcpy(out, current, size_t(raw) * pixelSize);
        out += size_t(raw) * pixelSize;
        i += raw;
    }
    return uint32_t(out - start);
}

bool CopyFrameWithNormalBlit(CFrame* source, CFrame& copy, uint32_t depth)
{
    CBlitType* normal = CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL);
    copy.Create(uint32_t(source->GetWidth()), uint32_t(source->GetHeight()), depth);
    // Fails when the list has no normal blit, when the copy got no pixels, or when there is no
    // blit function for this pair of frames.
    if (!normal || !copy.GetPixels() || !normal->GetBlitFunction(source, &copy))
        return false;
    copy.BlitAt(source, -source->GetXOffset(), -source->GetYOffset(), normal);
    return true;
}

namespace {

void FillTGAHeader(uint8_t* out, CFrame* frame, uint32_t bits)
{
    // What stays zero matters too: no ID field, and a descriptor that says bottom-up, which is why
    // WritePlainTGA stores the last row first.
    memset(out, 0, TGA_HEADER_SIZE);
    const bool mapped = bits == 8;
    out[1] = mapped ? 1 : 0;
    out[2] = mapped ? kTypeColorMapped : kTypeRunLength;
    WriteLE16(out + 5, mapped ? 256 : 0);
    out[7] = mapped ? 24 : 0;
    WriteLE16(out + 12, uint16_t(frame->GetWidth()));
    WriteLE16(out + 14, uint16_t(frame->GetHeight()));
    out[16] = uint8_t(bits);
}

// The 256 entries of blue, green, red: the frame's palette, or a grey ramp without one.
void FillColorMap(uint8_t* out, CFrame* frame)
{
    const CColorTable* palette = frame->GetPalette();
    // Only a table of the palette kind that has data is copied; in the grey ramp, entry 100 is
    // 100, 100, 100. Either way all 768 bytes are filled.
    if (palette && palette->GetKind() == COLOR_TABLE_PALETTE && palette->HasData()) {
        memcpy(out, palette->GetData(), 768);
        return;
    }
    for (uint32_t i = 0; i < 256; ++i)
        memset(out + i * 3, int(i), 3);
}

// One frame row in the file's byte order.
void GatherRow(const uint8_t* row, uint32_t width, uint32_t bits, uint8_t* out)
{
    // Undoes the order ConvertRow gives 32-bit pixels. Rows of 8 and 24 bits are already in the
    // file's order and are copied whole.
    if (bits == 32) {
        for (uint32_t x = 0; x < width; ++x, row += 4, out += 4) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
            out[3] = row[3];
        }
        return;
    }
    memcpy(out, row, size_t(width) * (bits / 8u));
}

bool WritePlainTGA(CFrame* frame, const char* path, uint32_t openFlags)
{
    const uint32_t bits = uint32_t(frame->GetBitsPerPixel());
    // Tested before the file is opened, so an unsupported depth creates no file.
    if (bits != 8 && bits != 24 && bits != 32)
        return false;
    CFile file;
    if (!file.Open(path, openFlags | FILE_CREATE | FILE_WRITE))
        return false;
    const uint32_t width = uint32_t(frame->GetWidth());
    const uint32_t height = uint32_t(frame->GetHeight());
    const uint32_t pixelSize = bits / 8u;
    const uint32_t rowSize = width * pixelSize;
    uint8_t header[TGA_HEADER_SIZE];
    FillTGAHeader(header, frame, bits);
    bool written = file.Write(header, TGA_HEADER_SIZE) == TGA_HEADER_SIZE;
    if (written && bits == 8) {
        uint8_t colorMap[768];
        FillColorMap(colorMap, frame);
        written = file.Write(colorMap, sizeof(colorMap)) == sizeof(colorMap);
    }
    uint8_t* gathered = new (kSourcePlace, __LINE__) uint8_t[rowSize];
    // Twice the row is enough in the worst case: each packet adds one byte and covers at least one
    // pixel, and a pixel takes at least one byte.
    uint8_t* encoded = new (kSourcePlace, __LINE__) uint8_t[rowSize * 2];
    const uint8_t* plane = frame->GetPixels();
    const uint32_t* rowOffsets = frame->GetPlane0RowOffsets();
    // Runs from the bottom row up to row 0 and stops at the first failed write. The comparison
    // sees y before it is decremented, so the body never gets a wrapped value.
    for (uint32_t y = height; written && y-- > 0;) {
        GatherRow(plane + size_t(rowOffsets[y]) * pixelSize, width, bits, gathered);
        const uint32_t count = EncodeTGARow(gathered, width, pixelSize, encoded);
        written = file.Write(encoded, count) == count;
    }
    delete[] encoded;
    delete[] gathered;
    // Has to come before Close, while the file is still open to be told.
    if (!written)
        file.DiscardWrites();
    // Closed after a failure as well; success needs every write and the closing to have worked.
    const bool stored = file.Close();
    return written && stored;
}

} // namespace

bool WriteTGA(CFrame* frame, const char* path, uint32_t openFlags)
{
    if (!frame || !frame->GetPixels() || frame->GetWidth() == 0 || frame->GetHeight() == 0 ||
        !frame->GetPlane0RowOffsets())
        return false;
    const uint32_t bits = uint32_t(frame->GetBitsPerPixel());
    // WritePlainTGA takes no 16-bit rows, so these go through a 24-bit copy. The copy is not 16
    // bits deep, so the call to itself happens only once.
    if (bits == 16) {
        CFrame copy;
        return CopyFrameWithNormalBlit(frame, copy, 24) && WriteTGA(&copy, path, openFlags);
    }
    // The row loop of WritePlainTGA reads a fixed number of bytes per pixel, which holds only for
    // a plain layout; the copy keeps the depth.
    if ((frame->GetFormat() & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_PLAIN) {
        CFrame copy;
        return CopyFrameWithNormalBlit(frame, copy, bits) && WritePlainTGA(&copy, path, openFlags);
    }
    return WritePlainTGA(frame, path, openFlags);
}

// ---------------------------------------------------------------------------------------------
// The registered format
// ---------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CTGAFileIO, 1.0f)
{
}

CTGAFileIO::CTGAFileIO()
{
}

CTGAFileIO::~CTGAFileIO()
{
    DestructOwnProperties();
}

CTGAFileIO& CTGAFileIO::SGetPrototype()
{
    static CTGAFileIO s_Prototype;
    return s_Prototype;
}

bool CTGAFileIO::Write(CFrame* frame, const char* path, uint32_t openFlags)
{
    return WriteTGA(frame, path, openFlags);
}

bool CTGAFileIO::NeedsRecompression(const char* path)
{
    CFile file;
    // A file that cannot be opened counts as one that needs writing again.
    if (!file.Open(path, FILE_READ))
        return true;
    uint8_t bytes[20];
    const uint32_t count = file.Read(bytes, sizeof(bytes));
    CTGAHeader header;
    // A file shorter than the header fails through its byte count. False is answered only for an
    // accepted header of the run-length true-colour type.
    return !ReadTGAHeader(bytes, count, header) || header.m_ImageType != kTypeRunLength;
}

uint32_t CTGAFileIO::Read(CFrame* frame, const uint8_t* bytes, uint32_t size, const char* path, int bitDepth)
{
    // The null table makes DecodeTGA use the shared lookup table for 8-bit frames. The geometry is
    // reset only after a successful load.
    const uint32_t width = DecodeTGA(frame, bytes, size, path, nullptr, bitDepth);
    if (width)
        frame->ResetGeometry(width, true);
    return width;
}

int CTGAFileIO::GetBitDepth(const uint8_t* bytes, uint32_t size)
{
    CTGAHeader header;
    // Gives 24 or 32, the depths ReadTGAHeader accepts, or 0 for anything it refuses.
    return ReadTGAHeader(bytes, size, header) ? header.m_PixelDepth : 0;
}
