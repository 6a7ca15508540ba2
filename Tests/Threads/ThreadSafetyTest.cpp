// What a sound thread does beside the main loop: play names from a file list of its own, open the
// files it names from the disk and the archive tree, allocate from the pools and the tracked heap,
// copy strings that other threads copy too and pass monitors, while the main thread does the same
// with profiling on. Built with ThreadSanitizer in CI, where any data race fails the run.
#include "Debug.h"
#include "File.h"
#include "EnumerateFiles.h"
#include "FileFlags.h"
#include "FileList.h"
#include "FileSystem.h"
#include "JString.h"
#include "MemoryPool.h"
#include "PerformanceMonitorList.h"
#include "RandomGenerator.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kRounds = 60;

// Music files on disk and in the mounted "Data.ZIP"; each holds its own name.
void MakeMusic()
{
    ZipTestSupport::TestArchive archive;
    for (const char* name : { "Music/Archived A.ogg", "Music/Archived B.ogg", "Music/Deep/Archived C.ogg" })
        archive.entries.emplace_back(name, std::string(name) + " bytes");
    ZipTestSupport::WriteDiskFile("Data.ZIP", ZipTestSupport::Build(archive).bytes);
    ZipTestSupport::MakeFolders("Data/Music");
    for (const char* name : { "Music/Disk A.ogg", "Music/Disk B.ogg" })
        ZipTestSupport::WriteDiskFile(std::string("Data/") + name, std::string(name) + " bytes");
    InitFileSystem("Data", false, true);
}

CPerformanceMonitor& ThreadTestMonitor()
{
    static CPerformanceMonitor s_Monitor("ThreadTest_Play");
    return s_Monitor;
}

// One player's work; answers the number of files whose contents were wrong.
int Play(const CJString& shared, std::atomic<int>& opened, int playMode)
{
    CFileList list;
    CFileSearchSpec search;
    search.SetFileSearch("Music/", "ogg");
    if (list.Load(search, playMode, nullptr, 0) != 5)
        return 1000;
    int wrong = 0;
    std::vector<CJString> copies;
    for (int round = 0; round < kRounds; ++round) {
        ThreadTestMonitor().Start();
        CJString path = list.GetNextPath(nullptr);
        CFile file;
        if (file.Open(path.GetText(), FILE_READ)) {
            std::string bytes(file.GetSize(), '\0');
            file.Read(&bytes[0], uint32_t(bytes.size()));
            file.Close();
            std::string expected = std::string(path.GetText()) + " bytes";
            if (bytes != expected)
                ++wrong;
            opened.fetch_add(1);
        } else {
            ++wrong;
        }
        // Strings shared with the other threads, copied, grown and dropped.
        copies.push_back(shared);
        CJString grown = copies.back();
        grown += path;
        if (copies.size() > 8)
            copies.erase(copies.begin());
        // The pools and the tracked heap.
        void* pooled = GetMemoryPoolArray()->Allocate(24, __FILE__, __LINE__);
        void* tracked = TrackedAllocOrExit(3000, __FILE__, __LINE__, kAllocMemoryPool);
        memset(pooled, round, 24);
        memset(tracked, round, 3000);
        GetMemoryPoolArray()->Free(pooled, 24);
        TrackedFree(tracked, kAllocMemoryPool);
        // Monitors are passed and the list read on every thread; they time only on the main one.
        CPerformanceMonitorList& monitors = GetPerformanceMonitorList();
        for (uint32_t i = 0; i < monitors.GetCount(); ++i)
            if (!monitors.GetItemName(i))
                ++wrong;
        (void)IsProfilingOn();
        ThreadTestMonitor().Stop();
    }
    return wrong;
}

} // namespace

TEST(ThreadSafety, SoundThreadsPlayOpenAllocateAndCopyBesideTheMainThread)
{
    MakeMusic();
    ASSERT_TRUE(AreArchivesPresent());
    RequestProfilingSwitch(true);
    EndProfileFrame();
    ASSERT_TRUE(IsProfilingOn());

    ThreadTestMonitor();        // listed before any thread runs, as every monitor is:
    GetPerformanceMonitorList();    // the main thread takes in what was made since it last looked
    const CJString shared("a text every thread copies");
    std::atomic<int> opened(0);
    int wrong[2] = { 0, 0 };
    // Two shuffle at once, from their own generators, while the first thread shuffles from the
    // process's.
    std::thread first([&] { wrong[0] = Play(shared, opened, CFileList::kPlayShuffled); });
    std::thread second([&] { wrong[1] = Play(shared, opened, CFileList::kPlayShuffled); });
    BeginProfileFrame();
    int mainWrong = Play(shared, opened, CFileList::kPlayShuffled);
    EndProfileFrame();
    first.join();
    second.join();

    EXPECT_EQ(0, mainWrong);
    EXPECT_EQ(0, wrong[0]);
    EXPECT_EQ(0, wrong[1]);
    EXPECT_EQ(3 * kRounds, opened.load());
    // Only the main thread's rounds were timed.
    EXPECT_EQ(uint64_t(kRounds), ThreadTestMonitor().GetCallSum());
    EXPECT_EQ(1u, shared.GetStringBuffer()->GetRefCount());

    RequestProfilingSwitch(false);
    EndProfileFrame();
    ShutdownFileSystem();
}

TEST(ThreadRandomGenerator, TheFirstThreadDrawsFromTheSharedGeneratorOthersFromTheirOwn)
{
    EXPECT_EQ(&g_RandomGeneratorA, &GetThreadRandomGenerator());

    // Each thread's own generator, the same on each call of that thread, and drawing its own
    // sequence: the shared one does not move.
    g_RandomGeneratorA.Seed(1234);
    CRandomGenerator expected;
    expected.Seed(1234);
    CRandomGenerator* seen[2] = {};
    uint32_t draws[2][4] = {};
    auto draw = [&](int i) {
        seen[i] = &GetThreadRandomGenerator();
        EXPECT_EQ(seen[i], &GetThreadRandomGenerator());
        for (uint32_t& d : draws[i])
            d = seen[i]->NextBelow(0xFFFFFFFFu);
    };
    std::thread first(draw, 0);
    first.join();
    std::thread second(draw, 1);
    second.join();
    EXPECT_NE(&g_RandomGeneratorA, seen[0]);
    EXPECT_NE(&g_RandomGeneratorA, seen[1]);
    EXPECT_NE(0, memcmp(draws[0], draws[1], sizeof(draws[0])));
    EXPECT_EQ(expected.NextBelow(1000000), g_RandomGeneratorA.NextBelow(1000000));
}
