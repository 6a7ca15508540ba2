// Sequences: the frame for the current time, taken for every animated picture on every draw, and
// a sequence read from its compiled file beside the same sequence built from its images.
#include "BenchRatio.h"
#include "BlitType.h"
#include "FileFlags.h"
#include "Frame.h"
#include "Sequence.h"
#include "TGAFileIO.h"

#include <benchmark/benchmark.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// All 30 entries are null pictures, so the loop times picking the frame and touches no pixels.
void BM_SequenceGetCurrentFrame(benchmark::State& state)
{
    CSequence sequence;
    sequence.ResetToDefaults();
    for (int i = 0; i < 30; ++i)
        sequence.AddFrame(nullptr, false, false);
    for (auto _ : state) {
        CFrame* frame = sequence.GetCurrentFrame();
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_SequenceGetCurrentFrame);

// A 30-frame sequence of 128 x 128 images in a temporary data folder, built once; the working
// folder is that folder only while a benchmark runs.
class CSequenceBenchFolder
{
public:
    // Each later step works inside the new folder, and m_Ready ends true only if every image was
    // written and the sequence came back with 30 frames.
    CSequenceBenchFolder()
    {
        // mkdtemp overwrites the six X characters in place, so the name has to sit in a writable
        // array.
        strcpy(m_Folder, "/tmp/marlowind-seqbench-XXXXXX");
        if (!mkdtemp(m_Folder))
            return;
        // The relative paths below depend on this guard; it switches back when the constructor
        // ends.
        CWorkingFolder inside(m_Folder);
        SetFrameBitDepth(32);
        CBlitType::SInitTables();
        mkdir("Resources", 0700);
        mkdir("Resources/-Fish", 0700);
        m_Ready = true;
        for (int i = 0; i < 30; ++i) {
            CFrame frame;
            frame.Create(128, 128, 32);
            // Opaque disc of radius 60 around (64, 64) on a transparent ground: at x = 64, y = 5
            // gives 3481 and alpha 255, y = 4 gives 3600 and alpha 0. The first channel shifts
            // with i, so the images differ.
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x)
                    frame.SetPixel(x, y, CPixelColor((x * 2 + i) & 255, (y * 2) & 255, (x ^ y) & 255,
                                                     (x - 64) * (x - 64) + (y - 64) * (y - 64) < 3600 ? 255 : 0));
            char path[64];
            snprintf(path, sizeof(path), "Resources/-Fish/%04d.tga", i + 1);
            // The write stands left of &&, so the remaining images are still written after a
            // failure, while one failure keeps m_Ready false.
            m_Ready = WriteTGA(&frame, path, FILE_CREATE | FILE_WRITE) && m_Ready;
        }
        CSequence sequence;
        m_Ready = m_Ready && sequence.LoadOrBuild("Resources", "Fish", nullptr) && sequence.GetFrameCount() == 30;
    }

    // The object is a function static, so this runs at program exit, after the benchmarks.
    ~CSequenceBenchFolder()
    {
        if (m_Folder[0]) {
            char command[128];
            snprintf(command, sizeof(command), "rm -rf '%s'", m_Folder);
            if (system(command) != 0)
                fprintf(stderr, "could not remove %s\n", m_Folder);
        }
    }

    bool                IsReady() const     { return m_Ready; }
    const char*         GetFolder() const   { return m_Folder; }

    // The working folder belongs to the whole process; the destructor restores it on every return
    // path, the skipped ones included.
    class CWorkingFolder
    {
    public:
        explicit CWorkingFolder(const char* folder)
        {
            // The old folder is fetched first: if that fails, chdir is not tried, as there would
            // be no way back.
            m_Entered = getcwd(m_Previous, sizeof(m_Previous)) && chdir(folder) == 0;
        }
        ~CWorkingFolder()
        {
            if (m_Entered && chdir(m_Previous) != 0)
                fprintf(stderr, "could not return to %s\n", m_Previous);
        }
        bool    IsEntered() const { return m_Entered; }

    private:
        char    m_Previous[4096] = {};
        bool    m_Entered = false;
    };

private:
    char                m_Folder[64] = {};
    bool                m_Ready = false;
};

// Built on the first call, which both callers make before their timed loop, and shared by them
// afterwards.
CSequenceBenchFolder& GetBenchFolder()
{
    static CSequenceBenchFolder s_Folder;
    return s_Folder;
}

void BM_SequenceLoadCompiled(benchmark::State& state)
{
    CSequenceBenchFolder& folder = GetBenchFolder();
    CSequenceBenchFolder::CWorkingFolder inside(folder.GetFolder());
    if (!folder.IsReady() || !inside.IsEntered()) {
        state.SkipWithError("no sequence folder");
        return;
    }
    CSequence sequence;
    for (auto _ : state) {
        bool loaded = sequence.LoadCompiled("Resources", "Fish");
        benchmark::DoNotOptimize(loaded);
    }
    // Counts frames, not loads: 100 iterations report 3000 items.
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_SequenceLoadCompiled)->Unit(benchmark::kMillisecond);

void BM_SequenceBuildFromImages(benchmark::State& state)
{
    CSequenceBenchFolder& folder = GetBenchFolder();
    CSequenceBenchFolder::CWorkingFolder inside(folder.GetFolder());
    if (!folder.IsReady() || !inside.IsEntered()) {
        state.SkipWithError("no sequence folder");
        return;
    }
    CSequence sequence;
    for (auto _ : state) {
        // Runs inside the timed loop, so dropping the previous frames counts towards the build
        // time.
        sequence.ClearFrames();
        bool built = sequence.BuildFromImages("Resources", "Fish", nullptr);
        benchmark::DoNotOptimize(built);
    }
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_SequenceBuildFromImages)->Unit(benchmark::kMillisecond);

// The benchmarks are named by strings, so renaming either function means changing them here too.
BENCH_TIME_RATIO("sequences: 30 frames of 128 x 128 from the compiled file vs built from images",
                 "BM_SequenceLoadCompiled", "BM_SequenceBuildFromImages", 0);

} // namespace
