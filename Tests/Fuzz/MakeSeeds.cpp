// Writes the seed inputs of every fuzz target with the engine's own writers (and the zip test
// builder), one folder per target below the folder given, so that no corpus is kept in the
// repository beyond the regression inputs.
#include "FuzzObjects.h"
#include "FuzzSupport.h"

#include "Compress.h"
#include "NetworkMessageStream.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "RandomGenerator.h"
#include "SoundFileFixtures.h"
#include "ZipTestSupport.h"

#include <sys/stat.h>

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
        using namespace SoundFileFixtures;
        Put("SoundReader", "mono16.wav", Wave16(1, 22050, Sine(300, 1, 22050, 441, 8000)));
        Put("SoundReader", "stereo8.wav", Riff(Chunk("LIST", "abc") + Chunk("fmt ", FormatBody(1, 2, 11025, 8, true)) +
                                               Chunk("fact", "\x10\0\0\0") + Chunk("data", std::string(64, '\x80'))));
        Put("SoundReader", "mono.ogg", EncodeOgg(1, 22050, Sine(4000, 1, 22050, 441, 8000)));
        Put("SoundReader", "stereo.ogg", EncodeOgg(2, 44100, Sine(3000, 2, 44100, 440, 8000)));
    }
    return 0;
}
