// Writes the seed inputs of every fuzz target with the engine's own writers (and the zip test
// builder), one folder per target below the folder given, so that no corpus is kept in the
// repository beyond the regression inputs.
#include "FuzzObjects.h"
#include "FuzzSupport.h"

#include "BMPFileIO.h"
#include "Compress.h"
#include "FilterChangeBitDepth.h"
#include "FontBitmap.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "FreeTypeFontFace.h"
#include "JPEGFileIO.h"
#include "NetworkMessageStream.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "Polygon2D.h"
#include "RandomGenerator.h"
#include "Sequence.h"
#include "SoundFileFixtures.h"
#include "TGAFileIO.h"
#include "ZipTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include <string>

namespace {

// Builds small samples of each format, turns them into bytes, often through a memory file, and
// stores them under g_Root in a folder per target. Where a target takes a choice from the first
// byte, that byte is put before the record here, so both sides must agree on its meaning. main
// fills g_Root with an absolute path before fuzz::Start changes the working folder; intermediate
// files with relative names then land in the private temporary folder, while the seeds still reach
// the folder given.
std::string g_Root;

// The result of mkdir is ignored because several seeds share a folder and it usually exists
// already. If it could not be made, WriteBytes fails to open the file and aborts. A seed of the
// same name from an earlier run is overwritten.
void Put(const char* target, const char* name, const std::string& bytes)
{
    std::string folder = g_Root + "/" + target;
    mkdir(folder.c_str(), 0755);
    std::string path = folder + "/" + name;
    fuzz::WriteBytes(path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The cast is unchecked, so the file must have been attached to a CMemFileBuf, as the callers here
// do. The bytes are copied into the string, which therefore stays valid after the file is gone.
std::string Written(CFile& file)
{
    CMemFileBuf* buffer = static_cast<CMemFileBuf*>(file.GetFileBuf());
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetDataSize());
}

// The flag goes to Attach inverted: its last argument is true for a plain stream. The stream is
// finished before its bytes are taken.
std::string ObjectText(CObject* object, bool tracked)
{
    CObjectStream stream;
    stream.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE, !tracked);
    WriteObjectAscii(object, stream, true);
    stream.Finish();
    return Written(stream);
}

std::string ObjectBinary(CObject* object, bool tracked)
{
    CObjectStream stream;
    stream.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE, !tracked);
    WriteObjectBin(object, stream);
    stream.Finish();
    return Written(stream);
}

// A file that cannot be opened gives an empty string, not an error, so callers check that the
// write succeeded before they read.
std::string DiskFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FrameRecord(CFrame& frame)
{
    CFile file;
    file.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE);
    frame.WriteFrmFile(file);
    return Written(file);
}

// A picture of the depth with opaque, translucent and transparent stretches, hot spot inside.
void MakePicture(CFrame& frame, uint32_t width, uint32_t height, uint32_t depth)
{
    frame.Create(width, height, depth);
    const uint32_t bytes = width * height * depth / 8;
    for (uint32_t i = 0; i < bytes; ++i) {
        const uint32_t pixel = i / (depth / 8), channel = i % (depth / 8);
        // Bands are five pixels long and follow the running pixel index, not the column, so they
        // shift from row to row. At width 13, row 1 starts at pixel 13, which is in band 13 / 5 =
        // 2.
        const uint32_t band = (pixel / 5) % 4;
        // The cast wraps at 256: pixel 24, channel 0 gives 264, stored as 8.
        uint8_t value = uint8_t(pixel * 11 + channel * 70);
        // Only a 32-bit picture has an alpha channel, which takes 0, 255, 120 and 252 by band. At
        // the other depths band 0 is all zero bytes instead.
        if (depth == 32 && channel == 3)
            value = band == 0 ? 0 : band == 1 ? 255 : band == 2 ? 120 : 252;
        else if (band == 0 && depth != 32)
            value = 0;
        frame.GetPixels()[i] = value;
    }
    // The division is done unsigned and the cast comes before the minus, so the offset is truly
    // negative: 13 x 6 gives -4, -3.
    frame.SetOffset(-int(width / 3), -int(height / 2));
}

// The frame filters of the loaders: run-length encoding (translucent mode for true colour) and
// the depth conversion to the depth given.
void Encode(CFrame& frame, int32_t filter, uint32_t depth)
{
    // The frame bit depth is shared by the whole program, so it is kept here and put back at the
    // end. Otherwise the pictures made after this one would be processed under the wrong depth.
    const uint32_t previous = GetFrameBitDepth();
    SetFrameBitDepth(depth);
    CFrameFilter chain;
    chain.AddFilter(filter);
    // The encoding runs before the depth conversion, so the conversion works on an already encoded
    // frame. The bounds are taken after it for the same reason.
    chain.ApplyAll(&frame);
    CFilterChangeBitDepth change(0, depth);
    CRect bounds;
    frame.GetBounds(bounds);
    change.Apply(&frame, bounds);
    SetFrameBitDepth(previous);
}

void PutFrameSeeds()
{
    for (uint32_t depth : { 8u, 16u, 24u, 32u }) {
        CFrame frame;
        MakePicture(frame, 13, 6, depth);
        const std::string record = FrameRecord(frame);
        // The leading byte is built with a count because a literal "\0" would be taken as an empty
        // string and add nothing.
        Put("CompiledFrame", ("plain" + std::to_string(depth)).c_str(), std::string(1, '\0') + record);
        // The same 16-bit record again under choice 1, so that one picture reaches both ways of
        // reading it.
        if (depth == 16)
            Put("CompiledFrame", "plain16-disk", std::string(1, '\1') + record);
    }
    // sourceDepth is the depth the picture is drawn at, depth the one it is converted to. The
    // translucent rows start from 32 bits because MakePicture gives alpha at that depth only.
    struct { const char* name; uint32_t sourceDepth; int32_t filter; uint32_t depth; } encoded[] = {
        { "rle8", 8, FRAME_FILTER_RLE, 8 },
        { "rle16", 32, FRAME_FILTER_RLE_TRANSLUCENT, 16 },
        { "rle24", 32, FRAME_FILTER_RLE_TRANSLUCENT, 24 },
    };
    for (const auto& e : encoded) {
        CFrame frame;
        MakePicture(frame, 70, 5, e.sourceDepth);
        Encode(frame, e.filter, e.depth);
        Put("CompiledFrame", e.name, std::string(1, '\0') + FrameRecord(frame));
    }
    for (int jpeg = 0; jpeg < 2; ++jpeg) {
        CFrame frame;
        // Only the second branch writes this picture; the JPEG branch makes its own colour bytes
        // of the same 24 x 16 size.
        MakePicture(frame, 24, 16, 32);
        CFile file;
        file.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE);
        if (jpeg) {
            // The JPEG kind, which this engine reads but has no encoder to write: the kind byte,
            // the length of the JPEG part with its length word, the JPEG data, then the alpha block.
            std::vector<uint8_t> rgb(24 * 16 * 3);
            for (size_t i = 0; i < rgb.size(); ++i)
                rgb[i] = uint8_t(i * 5);
            file.WriteByte(0);
            CFile data;
            data.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE);
            CJPEGFileIO::SEncode(data, rgb.data(), 24, 16, 50);
            const std::string encoded = Written(data);
            // The length counts its own four bytes: 600 bytes of JPEG data give 604, written low
            // byte first as 5C 02 00 00.
            const uint32_t length = uint32_t(encoded.size()) + 4;
            const uint8_t lengthBytes[4] = { uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                                             uint8_t(length >> 24) };
            file.Write(lengthBytes, 4);
            file.Write(encoded.data(), uint32_t(encoded.size()));
            // One alpha byte for each pixel, 384 in all, so the size must follow the picture's.
            std::vector<uint8_t> alpha(24 * 16, 3);
            CZLibCompressor().WriteBlock(file, alpha.data(), uint32_t(alpha.size()), 9);
        } else {
            frame.WriteCompressedFrame(file, 50, 1);
        }
        Put("CompiledFrame", jpeg ? "compressed-jpeg" : "compressed", std::string(1, '\2') + Written(file));
    }
    {
        // The sequence mixes a plain frame, a run-length encoded one and an empty place, so one
        // seed covers all three. The frames are made on the heap and handed over; nothing here
        // deletes them.
        CSequence sequence;
        sequence.ResetToDefaults();
        for (uint32_t i = 0; i < 2; ++i) {
            CFrame* frame = new (__FILE__, __LINE__) CFrame;
            MakePicture(*frame, 9 + i, 4, 16);
            if (i == 1)
                Encode(*frame, FRAME_FILTER_RLE, 16);
            sequence.AddFrame(frame, false, false);
        }
        sequence.AddFrame(nullptr, false, false);
        CObjectStream stream;
        stream.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE, true);
        WriteObjectBin(&sequence, stream);
        stream.Finish();
        Put("CompiledFrame", "sequence.bin", std::string(1, '\3') + Written(stream));
    }
}

void PutSequenceSeeds()
{
    // Variant 0 has three frames and passes true, false to the save; variant 1 leaves the middle
    // frame null and passes false, true. The variant number is also the seed's first byte.
    for (int variant = 0; variant < 2; ++variant) {
        CSequence sequence;
        sequence.ResetToDefaults();
        for (uint32_t i = 0; i < 3; ++i) {
            CFrame* frame = nullptr;
            // False only for i = 1 in variant 1, which leaves that frame null.
            if (i != 1 || !variant) {
                frame = new (__FILE__, __LINE__) CFrame;
                // The frames differ in size: 7 x 5, 10 x 6 and 13 x 7.
                MakePicture(*frame, 7 + 3 * i, 5 + i, 32);
            }
            sequence.AddFrame(frame, false, false);
        }
        // Both variants save under the same folder and name, so the file has to be read back
        // before the next turn of the loop replaces it.
        if (!sequence.SaveCompiled("Seeds", "Fish", 60, variant == 0, variant == 1))
            abort();
        CJString path;
        CSequence::SMakeCompiledPath(path, "Seeds", "Fish");
        const std::string bytes = DiskFile(path.GetText());
        Put("CompiledSequence", variant ? "jpeg-rle-16.seq" : "lossless-8.seq",
            std::string(1, char(variant ? 1 : 0)) + bytes);
    }
}

// Image files, the first byte naming the format (0 TGA, 1 RLA, 2 BMP, 3 JPEG) and the frame bit
// depth (bits 2 and 3: 8, 16, 24, 32).
void PutImageSeeds()
{
    CFrame picture;
    MakePicture(picture, 12, 7, 32);
    // MakePicture set the offset to -4, -3 for this size; the image is written without one.
    picture.SetOffset(0, 0);
    CTGAFileIO tga;
    // The shift binds before the or: 3 << 2 is 12, so the byte names TGA in its low bits and 32
    // bits above them. A write that fails leaves its seed out and the others still follow.
    if (tga.Write(&picture, "Seed.TGA", 0))
        Put("ImageFiles", "picture.tga", std::string(1, char(0 | 3 << 2)) + DiskFile("Seed.TGA"));
    CFrame opaque;
    MakePicture(opaque, 12, 7, 24);
    // A 24-bit file offered at a frame depth of 16 (first byte 4), so that loading has to convert.
    if (tga.Write(&opaque, "Seed24.TGA", 0))
        Put("ImageFiles", "picture24.tga", std::string(1, char(0 | 1 << 2)) + DiskFile("Seed24.TGA"));
    CBMPFileIO bmp;
    if (bmp.Write(&opaque, "Seed.BMP", 0))
        Put("ImageFiles", "picture.bmp", std::string(1, char(2 | 2 << 2)) + DiskFile("Seed.BMP"));
    CJPEGFileIO jpeg;
    // First byte 3: a JPEG picture loaded at a frame depth of 8.
    if (jpeg.Write(&opaque, "Seed.JPG", 0))
        Put("ImageFiles", "picture.jpg", std::string(1, char(3 | 0 << 2)) + DiskFile("Seed.JPG"));

    // An RLA file of 3 x 2 pixels: header (active window, program, 8 bits a channel), offsets,
    // then per scanline four channel blocks of raw runs.
    std::string rla(740, '\0');
    // The bounds are inclusive: 0 to 2 is three pixels across, 0 to 1 two rows.
    const int window[4] = { 0, 2, 0, 1 };
    // Each bound takes two bytes, high byte first, from offset 8. The values are small, so only
    // the low bytes at 9, 11, 13 and 15 are set.
    for (int i = 0; i < 4; ++i)
        rla[size_t(9 + i * 2)] = char(window[i]);
    memcpy(&rla[400], "renderer", 8);
    rla[659] = 8;
    std::string scanlines[2];
    for (int row = 0; row < 2; ++row) {
        for (int channel = 0; channel < 4; ++channel) {
            // The count byte -3 announces three literal bytes, one for each pixel of the row.
            // Starting from a std::string makes each plus append a byte; between two chars it
            // would add numbers.
            const std::string runs = std::string(1, char(-3)) + char(40 * channel + row) + char(90 + row) + char(200);
            // Two length bytes, high byte first, hold 4, the count byte and three pixels. A
            // channel block is thus 6 bytes and a scanline 24.
            scanlines[row] += std::string(1, '\0') + char(runs.size()) + runs;
        }
    }
    // The scanlines start after the 740-byte header and two offsets of four bytes, at 748 and 772.
    // The offsets are written high byte first: 772 is 00 00 03 04.
    uint32_t at = 740 + 8;
    for (const std::string& scanline : scanlines) {
        rla += std::string({ char(at >> 24), char(at >> 16), char(at >> 8), char(at) });
        at += uint32_t(scanline.size());
    }
    rla += scanlines[0] + scanlines[1];
    Put("ImageFiles", "picture.rla", std::string(1, char(1 | 3 << 2)) + rla);
}

} // namespace

// Exit code 2 means a wrong number of arguments or a folder that does not exist, 3 that the font
// link could not be made. The order matters: the root path is resolved first, then the fuzz folder
// is entered, and only then is anything written.
int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    char absolute[4096];
    // A relative argument has to be resolved while the caller's working folder is still current.
    // realpath needs room for PATH_MAX bytes, which is 4096 on Linux.
    if (!realpath(argv[1], absolute))
        return 2;
    g_Root = absolute;
    fuzz::Start();

    fuzz::CFuzzRoot* root = fuzz::MakeSampleRoot();
    Put("ObjectText", "tracked.txt", ObjectText(root, true));
    Put("ObjectText", "plain.txt", ObjectText(root, false));
    Put("ObjectBinary", "tracked.bin", ObjectBinary(root, true));
    Put("ObjectBinary", "plain.bin", ObjectBinary(root, false));

    // Against the receiver's reference state (a sample root), unchanged and changed.
    fuzz::CFuzzRoot* reference = fuzz::MakeSampleRoot();
    // The first pass writes root while it still equals the reference. The changes of the second
    // pass stay in root, so the text and binary seeds above have to be made before this loop.
    for (int changed = 0; changed < 2; ++changed) {
        if (changed) {
            root->m_Scores.Add(9);
            root->m_Title = "changed";
            root->m_Flag = 0;
        }
        CNetworkMessageStream stream;
        root->WriteToBitStream(stream, reference);
        Put("BitStream", changed ? "changed.bits" : "same.bits",
            std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetLength()));
    }
    delete reference;
    delete root;

    {
        // The repeated words give the compressor matches to find. The second block takes only the
        // first 8 bytes, "Sand and", and passes 0 where the first passes 9.
        std::string text = "Sand and sand and sand and sea, the same again and again";
        CFile file;
        file.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE);
        CZLibCompressor compressor;
        compressor.WriteBlock(file, text.data(), uint32_t(text.size()), 9);
        compressor.WriteBlock(file, text.data(), 8, 0);
        Put("Compress", "blocks.bin", Written(file));
    }
    {
        // A file at the top, one in a folder, and an entry for the folder itself, with a name
        // ending in a slash and no data.
        ZipTestSupport::TestArchive archive;
        archive.entries.emplace_back("a.txt", "first");
        archive.entries.emplace_back("Deep/b.txt", "second entry");
        archive.entries.emplace_back("Deep/", "");
        Put("ZipArchive", "stored.zip", ZipTestSupport::Build(archive).bytes);
    }
    Put("LocalText", "Local.txt",
        "ENGLISH: Play[END]\r\nLOCALIZED: Jouer[END]\r\n\r\n"
        "ENGLISH: Level %d[LevelNumber] of %d[END] (fuzz)\r\nLOCALIZED: Niveau %d[LevelNumber] sur %d[END]\r\n\r\n");
    // Line ends are mixed on purpose of coverage: CR LF first, then LF alone from the second
    // section on. There is also a key with spaces around its equals sign, an escaped character and
    // a comment line.
    Put("Settings", "Config.ini",
        "[Options]\r\nScreen Width=1024\r\nName = UNICODE-HEX<4E2D>\r\n; note\r\n[Sound]\nVolume=80\n");
    // File names, up to three split at zero bytes: ASCII, UTF-8 and an earlier version's Latin-1
    // spelling of the same name, letters from the folded ranges, and bytes that look like UTF-8.
    Put("FileNames", "spellings.bin", std::string("Level 3\0R\xC3\xAAves\0r\xCAVES", 20));
    // The length is given because the text holds zero bytes, at which a plain C string would end;
    // it must be counted again after any edit. The literal is split before "d" because d is a hex
    // digit and would be read as part of the escape \xB3.
    Put("FileNames", "letters.bin", std::string("\xC5\x81\xC3\xB3" "d\xC5\xBA\0\xCE\x91\xCE\xB2\0\xD0\x96\xF0\x9F\x90\x9F", 19));
    // In order: a lead byte with nothing after it, a UTF-16 surrogate coded as UTF-8, an overlong
    // slash, and a code point just above U+10FFFF. The count covers the zero bytes between them.
    Put("FileNames", "malformed.bin", std::string("\xC3\xA9\xC3\0\xED\xA0\x80\0\xC0\xAF\xF4\x90\x80\x80", 14));
    // LF and CR LF ends, an empty line, and a last line without any end.
    Put("TextLines", "lines.txt", "first line\r\nsecond\nthird UNICODE-HEX<00410042> end\r\n\r\nlast");
    // UTF-16 with a byte-order mark, high byte first: "Line", CR LF, then U+4E2D with no line end.
    // That is 2 + 8 + 4 + 2 = 16 bytes, and the zero high bytes make the explicit count necessary.
    Put("TextLines", "wide.txt", std::string("\xFE\xFF\0L\0i\0n\0e\0\r\0\n\x4E\x2D", 16));
    {
        CRandomGenerator generator;
        CFile file;
        file.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE);
        generator.Save(file);
        Put("RandomState", "state.bin", Written(file));
    }
    PutFrameSeeds();
    PutSequenceSeeds();
    PutImageSeeds();
    {
        // Polygons: the first byte chooses the form (even: binary, odd: text).
        CPolygon2D polygon;
        // The last point repeats the first, so the seed also carries a duplicate point.
        const float points[][2] = { { 0, 0 }, { 40, 0 }, { 40, 25.5f }, { -3, 30 }, { 0, 0 } };
        for (const auto& p : points)
            polygon.InsertPoint(p[0], p[1], -1);
        CFile file;
        file.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE);
        polygon.WriteBinary(file);
        Put("Polygon", "square.bin", std::string(1, '\0') + Written(file));
        CJString text;
        polygon.WriteText(text);
        Put("Polygon", "square.txt", std::string(1, '\1') + text.GetText());
    }
    {
        // Drawing streams: the damage byte, then calls (kind byte and arguments, big-endian).
        std::string calls("\x01", 1);
        // Appends four bytes, the highest first: 30 becomes 00 00 00 1E.
        const auto put32 = [&calls](uint32_t v) {
            for (int i = 3; i >= 0; --i)
                calls += char((v >> (8 * i)) & 0xFF);
        };
        calls += char(0);                               // a blit: source, type, alpha, x, y
        calls += char(3);
        calls += char(1);
        calls += char(200);
        put32(5);
        put32(6);
        calls += char(2);                               // a filled rectangle
        put32(2); put32(3); put32(30); put32(20);
        // Four colour bytes. Appending a C string works here only because none of them is zero.
        calls += "\x10\x80\xF0\xFF";
        calls += char(4);                               // an anti-aliased line
        const float line[5] = { 1.5f, 2.0f, 37.25f, 28.0f, 1.0f };
        for (float f : line) {
            uint32_t bits;
            // The float's bit pattern is sent, not its value as an integer: 1.5 goes out as 3F C0
            // 00 00.
            memcpy(&bits, &f, 4);
            put32(bits);
        }
        calls += "\xF0\x20\x20\xFF";
        calls += char(6);                               // a remapped rectangle
        put32(0); put32(0); put32(10); put32(10);
        Put("DrawingReplay", "calls.bin", calls);
    }
    {
        // Bitmap fonts (a font needs its default outline face registered): header (picture depth,
        // width - 1 low and high bits, height - 1, offset and glyph depth, font text length), the
        // font text, then the picture's pixels.
        mkdir("Resources", 0700);
        // The link has to be in place before RegisterFontFiles looks for fonts. symlink does not
        // check its target, so the machine must have the font at that path.
        if (symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Resources/!default.ttf") != 0)
            return 3;
        RegisterFontFiles();
        for (int fixed = 0; fixed < 2; ++fixed) {
            CFontBitmap font;
            font.ResetToDefaults();
            // Codes 65 to 70 are the letters A to F: six glyphs, which the 30-pixel picture holds
            // as cells of 5 pixels.
            font.SetPropertyFromText("First ASCII", CJString("65"), nullptr);
            font.SetPropertyFromText("Last ASCII", CJString("70"), nullptr);
            font.SetPropertyFromText("Fixed Width", CJString(fixed ? "1" : "0"), nullptr);
            CObjectStream stream;
            stream.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE, true);
            WriteObjectAscii(&font, stream, true);
            stream.Finish();
            const std::string text = Written(stream);
            const int width = 30, height = 8;
            std::string input;
            input += char(3);                           // 32-bit picture
            input += char(width - 1);
            input += char(0);
            input += char(height - 1);
            input += char(0x80 | 32);                   // glyphs at 32 bits, offset 0
            // The length goes low byte first in two bytes: 300 is 2C 01. The text must therefore
            // stay below 65536 bytes.
            input += char(text.size() & 0xFF);
            input += char(text.size() >> 8);
            input += text;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // Two marks in the left column, at rows 1 and 6, outside the rows that hold
                    // ink.
                    const bool guide = x == 0 && (y == 1 || y == 6);
                    // Marks in the bottom row at x = 0, 5, 10 and so on to 25, the first column of
                    // each cell.
                    const bool separator = y == height - 1 && x % 5 == 0;
                    // Each glyph is a vertical stroke in rows 2 to 5, in the third column of its
                    // cell.
                    const bool ink = y > 1 && y < 6 && x % 5 == 2;
                    const char value = (guide || separator || ink) ? char(0xFF) : char(0);
                    // All four channels get the same value, so a pixel is either opaque white or
                    // wholly zero.
                    input.append(4, value);
                }
            Put("BitmapFont", fixed ? "fixed.bin" : "proportional.bin", input);
        }
    }
    {
        using namespace SoundFileFixtures;
        Put("SoundReader", "mono16.wav", Wave16(1, 22050, Sine(300, 1, 22050, 441, 8000)));
        // A LIST chunk stands before the format, so the reader has to pass over a chunk it does
        // not need, with an odd length of 3. The 64 data bytes are 32 stereo frames of 0x80, which
        // is silence in unsigned 8-bit sound.
        Put("SoundReader", "stereo8.wav", Riff(Chunk("LIST", "abc") + Chunk("fmt ", FormatBody(1, 2, 11025, 8, true)) +
                                               Chunk("fact", "\x10\0\0\0") + Chunk("data", std::string(64, '\x80'))));
        Put("SoundReader", "mono.ogg", EncodeOgg(1, 22050, Sine(4000, 1, 22050, 441, 8000)));
        Put("SoundReader", "stereo.ogg", EncodeOgg(2, 44100, Sine(3000, 2, 44100, 440, 8000)));
    }
    return 0;
}
