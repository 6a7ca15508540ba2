// Loading a 256 x 256 frame by name: from its current cache file, against rebuilding it from its
// TGA source (load, store in the cache, read back) and against reading its raw pixel bytes from a
// file. Frames go to 16 bits through the default chain, as on a 16-bit screen.
#include "BenchRatio.h"
#include "BlitType.h"
#include "Frame.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

const uint32_t kSide = 256;

// The picture's files in a temporary data folder, the working folder only while a benchmark runs.
class CFrameCacheBenchSetup
{
public:
    CFrameCacheBenchSetup()
    {
        // mkdtemp fills in the X characters in place. If it fails, m_Ready keeps its initial false
        // and the benchmarks report an error.
        strcpy(m_Folder, "/tmp/marlowind-framecachebench-XXXXXX");
        if (!mkdtemp(m_Folder))
            return;
        CBlitType::SInitTables();
        // An 18-byte TGA header: type 2 is uncompressed true colour, width and height are
        // little-endian (256 is stored as 0, 1), and pixels have 32 bits. 0x28 means 8 alpha bits
        // and rows from the top down, the order in which the loop below appends them.
        std::vector<uint8_t> tga(18, 0);
        tga[2] = 2;
        tga[12] = uint8_t(kSide);
        tga[13] = uint8_t(kSide >> 8);
        tga[14] = uint8_t(kSide);
        tga[15] = uint8_t(kSide >> 8);
        tga[16] = 32;
        tga[17] = 0x28;
        std::vector<uint8_t> raw;
        // A soft-edged picture: colour gradients and a round alpha falling off to 0.
        for (uint32_t y = 0; y < kSide; ++y) {
            for (uint32_t x = 0; x < kSide; ++x) {
                const int dx = int(x) - 128;
                const int dy = int(y) - 128;
                const int distance = dx * dx + dy * dy;
                // Works on squared distances: opaque inside radius 100, 0 from radius 120 on.
                // Between them, 110 pixels straight to the side gives 12100, and 255 - 2100 / 18 =
                // 139. The largest step, 4399 / 18 = 244, leaves 11, so the subtraction cannot go
                // below 0.
                const uint8_t alpha = distance < 100 * 100 ? 255 : distance < 120 * 120 ? uint8_t(255 - (distance - 10000) / 18) : 0;
                const uint8_t r = uint8_t(x);
                const uint8_t g = uint8_t(y);
                const uint8_t b = uint8_t((x + y) / 2);
                // TGA keeps blue first, while the raw file keeps red first; both take 4 bytes per
                // pixel.
                tga.insert(tga.end(), { b, g, r, alpha });
                raw.insert(raw.end(), { r, g, b, alpha });
            }
        }
        Enter();
        mkdir("Art", 0700);
        m_Ready = Write("Art/Picture.TGA", tga) && Write("Raw.bin", raw);
        Leave();
    }

    ~CFrameCacheBenchSetup()
    {
        if (!m_Folder[0])
            return;
        // The constructor writes only the TGA and Raw.bin. Unlinking a name that does not exist
        // merely fails, so the list also holds when no frame was loaded.
        const char* files[] = { "Art/Picture.TGA", "Art/Picture.txt", "Raw.bin", "Cache/Art/Picture.Frame" };
        char path[4200];
        for (const char* file : files) {
            snprintf(path, sizeof(path), "%s/%s", m_Folder, file);
            unlink(path);
        }
        // Deepest folder first, as rmdir needs each one empty; the empty name at the end stands
        // for the temporary folder itself.
        for (const char* folder : { "Cache/Art", "Cache", "Art", "" }) {
            snprintf(path, sizeof(path), "%s/%s", m_Folder, folder);
            rmdir(path);
        }
    }

    // Pair each call with Leave() and do not nest them: a second Enter() would overwrite
    // m_Previous with the temporary folder. The relative paths of the benchmarks resolve only
    // between the two calls. A failure in either clears m_Ready, and nothing after the constructor
    // sets it again.
    void Enter()
    {
        SetFrameBitDepth(16);
        if (!getcwd(m_Previous, sizeof(m_Previous)) || chdir(m_Folder) != 0)
            m_Ready = false;
    }
    void Leave()            { if (chdir(m_Previous) != 0) m_Ready = false; }
    bool IsReady() const    { return m_Ready; }

private:
    static bool Write(const char* path, const std::vector<uint8_t>& bytes)
    {
        FILE* stream = fopen(path, "wb");
        if (!stream)
            return false;
        const bool written = fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
        // fclose comes first in the condition so that the stream is closed even after a short
        // write. It also flushes, so a late write error still counts as failure.
        return fclose(stream) == 0 && written;
    }

    char m_Folder[64] = {};
    char m_Previous[4096] = {};
    bool m_Ready = false;
};

CFrameCacheBenchSetup& Setup()
{
    static CFrameCacheBenchSetup s_Setup;
    return s_Setup;
}

bool LoadPicture()
{
    // The caller owns the frame, so it is deleted on each load and that cost is part of the time.
    CFrame* frame = CFrame::SLoadByName("Art", "Picture", nullptr, 1, 0, nullptr);
    const bool loaded = frame != nullptr;
    delete frame;
    return loaded;
}

void BM_LoadFrameFromCache(benchmark::State& state)
{
    CFrameCacheBenchSetup& setup = Setup();
    setup.Enter();
    if (!setup.IsReady() || !LoadPicture()) {       // the first load builds the cache file
        setup.Leave();
        state.SkipWithError("no picture");
        return;
    }
    for (auto _ : state) {
        if (!LoadPicture())
            state.SkipWithError("the frame did not load");
    }
    setup.Leave();
}
BENCHMARK(BM_LoadFrameFromCache)->Unit(benchmark::kMicrosecond);

void BM_RebuildFrameFromTGA(benchmark::State& state)
{
    CFrameCacheBenchSetup& setup = Setup();
    setup.Enter();
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, every iteration after the first could be served from the cache file. The
        // removal itself is kept out of the timing.
        unlink("Cache/Art/Picture.Frame");
        state.ResumeTiming();
        if (!setup.IsReady() || !LoadPicture())
            state.SkipWithError("the frame did not build");
    }
    setup.Leave();
}
BENCHMARK(BM_RebuildFrameFromTGA)->Unit(benchmark::kMicrosecond);

// The yardstick: the picture's 32-bit pixels read from a file into memory.
void BM_ReadRawFrameBytes(benchmark::State& state)
{
    CFrameCacheBenchSetup& setup = Setup();
    setup.Enter();
    // Allocated once before the loop, 262144 bytes, so an iteration times just the open, read and
    // close.
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        FILE* stream = fopen("Raw.bin", "rb");
        if (!stream || fread(pixels.data(), 1, pixels.size(), stream) != pixels.size())
            state.SkipWithError("no raw file");
        if (stream)
            fclose(stream);
        benchmark::ClobberMemory();
    }
    setup.Leave();
}
BENCHMARK(BM_ReadRawFrameBytes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCH_TIME_RATIO("frames: 256x256 by name from the cache vs rebuilt from its TGA",
                 "BM_LoadFrameFromCache", "BM_RebuildFrameFromTGA", 0);
// The raw side reads 4 bytes per pixel, while the frames are loaded for a depth of 16 bits, so the
// two sides do not handle equal amounts of pixel data.
BENCH_TIME_RATIO("frames: 256x256 by name from the cache vs raw pixel bytes read",
                 "BM_LoadFrameFromCache", "BM_ReadRawFrameBytes", 0);
