// The start-up preload over the shipped "Data.ZIP": every frame and every sequence of the lists
// loaded as the game's start loads them (from their compiled cache files inside the archive),
// against zlib's uncompress of the same compressed blocks, already in memory. The archive is the
// normal build's (DATA_ARCHIVE, else build/Source/Data.ZIP); without one both are skipped.
#include "BenchRatio.h"
#include "BenchRunFolder.h"
#include "BlitType.h"
#include "Compress.h"
#include "File.h"
#include "FileFlags.h"
#include "FileSystem.h"
#include "FilterRLEColor0.h"
#include "Frame.h"
#include "FrameList.h"
#include "HalUnix.h"
#include "SequenceList.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// One compressed block of a cache file: its zlib stream and the size it unpacks to.
struct SBlock
{
    std::vector<uint8_t>    m_Compressed;
    uLongf                  m_Size;
};

uint32_t ReadLittle32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The game's start over the archive, once per process: the archive in a resource folder, the
// per-user folder as the working folder, the frame and sequence lists on their folders. The
// blocks of every compiled frame and sequence are kept for the yardstick.
class CPreloadSetup
{
public:
    CPreloadSetup()
    {
        char previous[PATH_MAX];
        if (!getcwd(previous, sizeof(previous)))
            previous[0] = 0;
        Mount();
        // The archive stays mounted only while a benchmark of this file runs: mounted, it
        // changes where every other benchmark's data names lead.
        ResetFileSystem();
        if (previous[0] && chdir(previous) != 0)
            m_Error = "cannot return to " + std::string(previous);
    }

    void Mount()
    {
        const char* given = getenv("DATA_ARCHIVE");
        // Relative paths are the caller's: the bench runs in a folder of its own.
        const std::string started = std::string(BenchRunFolder::Started()) + "/";
        const std::string archive = !given || !*given ? started + "build/Source/Data.ZIP"
                                    : given[0] == '/' ? given : started + given;
        char resolved[PATH_MAX];
        strcpy(m_Folder, "/tmp/marlowind-preloadbench-XXXXXX");
        if (!realpath(archive.c_str(), resolved) || !mkdtemp(m_Folder)) {
            m_Error = "no data archive at " + archive + " (build the data, or set DATA_ARCHIVE)";
            return;
        }
        const std::string resources = std::string(m_Folder) + "/resources", home = std::string(m_Folder) + "/home";
        mkdir(resources.c_str(), 0700);
        mkdir(home.c_str(), 0700);
        snprintf(m_Resources, sizeof(m_Resources), "%s", resources.c_str());
        if (symlink(resolved, (resources + "/Data.ZIP").c_str()) != 0 || chdir(resources.c_str()) != 0) {
            m_Error = "cannot set up " + resources;
            return;
        }
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        ForgetUserDataFolder();
        InitFileSystem("Data", false, false);
        if (!AreArchivesPresent() || SetWorkingFolderToUserData() != 0) {
            m_Error = "the archive does not mount";
            return;
        }
        if (!getcwd(m_UserFolder, sizeof(m_UserFolder))) {
            m_Error = "no per-user folder";
            return;
        }
        CFilterRLEColor0::SSetGlobalOption(0);
        CBlitType::SInitTables();
        const uint32_t depth = GetFrameBitDepth();
        SetFrameBitDepth(32);
        GetFramesList()->SetFolder("Frames", "Resources", 0);
        GetSequenceList()->SetFolder("Sequences", "Resources", 0);
        // Loading once gives the counts; the cache in the archive is current, so it writes
        // nothing (a rebuilt cache would measure the build instead).
        Preload();
        SetFrameBitDepth(depth);
        if (system((std::string("test -z \"$(find '") + m_UserFolder + "' -type f)\"").c_str()) != 0) {
            m_Error = "loading the archive's frames and sequences wrote files: its cache is not current";
            return;
        }
        for (uint32_t i = 0; i < GetFramesList()->GetCount(); ++i)
            AddBlocks(std::string("Cache/Resources/") + GetFramesList()->GetNameString(i).GetText() + ".Frame");
        for (uint32_t i = 0; i < GetSequenceList()->GetCount(); ++i)
            AddBlocks(std::string("Cache/Resources/") + GetSequenceList()->GetNameString(i).GetText() + ".Sequence");
        if (m_Blocks.empty())
            m_Error = "the archive holds no compiled frames or sequences";
    }

    ~CPreloadSetup()
    {
        if (m_Folder[0]) {
            const std::string command = std::string("rm -rf '") + m_Folder + "'";
            if (system(command.c_str()) != 0)
                fprintf(stderr, "could not remove %s\n", m_Folder);
        }
    }

    // What the game's start does: sequences, then frames, each without and with references.
    static void Preload()
    {
        CSequenceList* sequences = GetSequenceList();
        sequences->LoadAllItems(false);
        sequences->LoadAllItems(true);
        CFrameList* frames = GetFramesList();
        frames->LoadAllItems(false);
        frames->LoadAllItems(true);
    }

    static void Unload()
    {
        GetSequenceList()->UnloadAllItems();
        GetFramesList()->UnloadAllItems();
    }

    // The mounted archive, the working folder and the frame depth of the game's start, while a
    // benchmark runs.
    bool Enter()
    {
        if (!getcwd(m_Previous, sizeof(m_Previous)) || chdir(m_Resources) != 0)
            return false;
        InitFileSystem("Data", false, false);
        m_Depth = GetFrameBitDepth();
        SetFrameBitDepth(32);
        return AreArchivesPresent() && chdir(m_UserFolder) == 0;
    }
    void Leave()
    {
        ResetFileSystem();
        SetFrameBitDepth(m_Depth);
        if (chdir(m_Previous) != 0)
            fprintf(stderr, "cannot return to %s\n", m_Previous);
    }

    const std::string&          GetError() const    { return m_Error; }
    const std::vector<SBlock>&  GetBlocks() const   { return m_Blocks; }
    uint64_t                    GetUnpackedBytes() const
    {
        uint64_t total = 0;
        for (const SBlock& block : m_Blocks)
            total += block.m_Size;
        return total;
    }

private:
    // The blocks in the file: a version byte, the compressed and unpacked sizes (little-endian)
    // and a zlib stream; each candidate is proved by unpacking it.
    void AddBlocks(const std::string& name)
    {
        CFile file;
        if (!file.Open(name.c_str(), FILE_READ | FILE_LOAD_INTO_MEMORY))
            return;
        std::vector<uint8_t> bytes(file.GetSize());
        if (bytes.empty() || file.Read(bytes.data(), uint32_t(bytes.size())) != bytes.size())
            return;
        for (size_t at = 0; at + CZLibCompressor::BLOCK_HEADER_SIZE < bytes.size(); ++at) {
            if (bytes[at] != CZLibCompressor::BLOCK_VERSION)
                continue;
            const uint32_t packed = ReadLittle32(&bytes[at + 1]), size = ReadLittle32(&bytes[at + 5]);
            const size_t start = at + CZLibCompressor::BLOCK_HEADER_SIZE;
            if (packed == 0 || packed > bytes.size() - start || size == 0 || size > CZLibCompressor::MAX_BLOCK_SIZE)
                continue;
            std::vector<uint8_t> out(size);
            uLongf produced = size;
            if (uncompress(out.data(), &produced, &bytes[start], packed) != Z_OK || produced != size)
                continue;
            m_Blocks.push_back(SBlock{ std::vector<uint8_t>(bytes.begin() + long(start), bytes.begin() + long(start + packed)), produced });
            at = start + packed - 1;
        }
    }

    char                m_Folder[64] = {};
    char                m_Resources[PATH_MAX] = {};
    char                m_UserFolder[PATH_MAX] = {};
    char                m_Previous[PATH_MAX] = {};
    uint32_t            m_Depth = 0;
    std::string         m_Error;
    std::vector<SBlock> m_Blocks;
};

CPreloadSetup& Setup()
{
    static CPreloadSetup s_Setup;
    return s_Setup;
}

void BM_PreloadShippedFramesAndSequences(benchmark::State& state)
{
    CPreloadSetup& setup = Setup();
    if (!setup.GetError().empty()) {
        state.SkipWithError(setup.GetError().c_str());
        return;
    }
    if (!setup.Enter()) {
        setup.Leave();
        state.SkipWithError("cannot mount the archive and enter the per-user folder");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        CPreloadSetup::Unload();
        state.ResumeTiming();
        CPreloadSetup::Preload();
    }
    setup.Leave();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(setup.GetUnpackedBytes()));
    state.counters["blocks"] = double(setup.GetBlocks().size());
}
BENCHMARK(BM_PreloadShippedFramesAndSequences)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompressShippedBlocks(benchmark::State& state)
{
    CPreloadSetup& setup = Setup();
    if (!setup.GetError().empty()) {
        state.SkipWithError(setup.GetError().c_str());
        return;
    }
    std::vector<uint8_t> out;
    for (auto _ : state) {
        for (const SBlock& block : setup.GetBlocks()) {
            out.resize(block.m_Size);
            uLongf produced = block.m_Size;
            uncompress(out.data(), &produced, block.m_Compressed.data(), uLong(block.m_Compressed.size()));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(setup.GetUnpackedBytes()));
}
BENCHMARK(BM_ZlibUncompressShippedBlocks)->Unit(benchmark::kMillisecond);

} // namespace

BENCH_TIME_RATIO("start-up preload: every shipped frame and sequence vs zlib uncompress of their blocks",
                 "BM_PreloadShippedFramesAndSequences", "BM_ZlibUncompressShippedBlocks", 3.0);
