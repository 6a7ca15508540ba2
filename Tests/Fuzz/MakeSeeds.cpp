// Writes the seed inputs of every fuzz target with the engine's own writers (and the zip test
// builder), one folder per target below the folder given, so that no corpus is kept in the
// repository beyond the regression inputs.
#include "FuzzObjects.h"
#include "FuzzSupport.h"

#include "Compress.h"
#include "FontBitmap.h"
#include "FreeTypeFontFace.h"
#include "NetworkMessageStream.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "Polygon2D.h"
#include "RandomGenerator.h"
#include "ZipTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

std::string g_Root;

void Put(const char* target, const char* name, const std::string& bytes)
{
    std::string folder = g_Root + "/" + target;
    mkdir(folder.c_str(), 0755);
    std::string path = folder + "/" + name;
    fuzz::WriteBytes(path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string Written(CFile& file)
{
    CMemFileBuf* buffer = static_cast<CMemFileBuf*>(file.GetFileBuf());
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetDataSize());
}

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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    char absolute[4096];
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
        std::string text = "Sand and sand and sand and sea, the same again and again";
        CFile file;
        file.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE);
        CZLibCompressor compressor;
        compressor.WriteBlock(file, text.data(), uint32_t(text.size()), 9);
        compressor.WriteBlock(file, text.data(), 8, 0);
        Put("Compress", "blocks.bin", Written(file));
    }
    {
        ZipTestSupport::TestArchive archive;
        archive.entries.emplace_back("a.txt", "first");
        archive.entries.emplace_back("Deep/b.txt", "second entry");
        archive.entries.emplace_back("Deep/", "");
        Put("ZipArchive", "stored.zip", ZipTestSupport::Build(archive).bytes);
    }
    Put("LocalText", "Local.txt",
        "ENGLISH: Play[END]\r\nLOCALIZED: Jouer[END]\r\n\r\n"
        "ENGLISH: Level %d[LevelNumber] of %d[END] (fuzz)\r\nLOCALIZED: Niveau %d[LevelNumber] sur %d[END]\r\n\r\n");
    Put("Settings", "Config.ini",
        "[Options]\r\nScreen Width=1024\r\nName = UNICODE-HEX<4E2D>\r\n; note\r\n[Sound]\nVolume=80\n");
    Put("TextLines", "lines.txt", "first line\r\nsecond\nthird UNICODE-HEX<00410042> end\r\n\r\nlast");
    Put("TextLines", "wide.txt", std::string("\xFE\xFF\0L\0i\0n\0e\0\r\0\n\x4E\x2D", 16));
    {
        CRandomGenerator generator;
        CFile file;
        file.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE);
        generator.Save(file);
        Put("RandomState", "state.bin", Written(file));
    }
    {
        // Polygons: the first byte chooses the form (even: binary, odd: text).
        CPolygon2D polygon;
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
        calls += "\x10\x80\xF0\xFF";
        calls += char(4);                               // an anti-aliased line
        const float line[5] = { 1.5f, 2.0f, 37.25f, 28.0f, 1.0f };
        for (float f : line) {
            uint32_t bits;
            memcpy(&bits, &f, 4);
            put32(bits);
        }
        calls += "\xF0\x20\x20\xFF";
        calls += char(6);                               // a remapped rectangle
        put32(0); put32(0); put32(10); put32(10);
        Put("DrawingReplay", "calls.bin", calls);
    }
    {
        // Bitmap fonts (a font needs its default outline face registered): header (picture depth, width - 1 low and high bits, height - 1, offset
        // and glyph depth, font text length), the font text, then the picture's pixels.
        mkdir("Resources", 0700);
        if (symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Resources/!default.ttf") != 0)
            return 3;
        RegisterFontFiles();
        for (int fixed = 0; fixed < 2; ++fixed) {
            CFontBitmap font;
            font.ResetToDefaults();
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
            input += char(text.size() & 0xFF);
            input += char(text.size() >> 8);
            input += text;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool guide = x == 0 && (y == 1 || y == 6);
                    const bool separator = y == height - 1 && x % 5 == 0;
                    const bool ink = y > 1 && y < 6 && x % 5 == 2;
                    const char value = (guide || separator || ink) ? char(0xFF) : char(0);
                    input.append(4, value);
                }
            Put("BitmapFont", fixed ? "fixed.bin" : "proportional.bin", input);
        }
    }
    return 0;
}
