// Object lists: enumerating a folder of 10,000 small item files, and loading every item.
#include "BenchRunFolder.h"
#include "ObjectArrayTemplate.h"

#include <benchmark/benchmark.h>

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

// Writes 10,000 tiny item files into a temporary folder and times an object list over them, once
// for finding the items and once for loading them. The item class has no properties, so the cost
// is that of files and objects rather than of values. Both benchmarks name their folder relative
// to the working folder, so each must call PrepareItemFolder before it touches a list. The files
// are shared by both and removed at exit.
class CBenchListItem : public CObject
{
    DECLARE_CLASS_INFO(CBenchListItem, CObject)
public:
                        CBenchListItem()    { }
                        ~CBenchListItem() override { DestructOwnProperties(); }
    // The files written below must end in this, as in Item00042.Bench.txt.
    static const char*  GetFileExtensions() { return "Bench.txt"; }
};
IMPLEMENT_CLASS_INFO(CBenchListItem, 1.0f) {}

typedef CObjectArrayTemplate<CBenchListItem, CBenchListItem> CBenchList;

namespace {

const int kItemCount = 10000;
const int kFolderCount = 100;       // the items spread over sub-folders, as data folders are

// A writable array, since mkdtemp replaces the X's in place; RemoveBenchRoot later reads the real
// name from it.
char g_BenchRoot[] = "/tmp/marlowind-bench-XXXXXX";

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

void RemoveBenchRoot()
{
    // Leaves the folder before deleting it. FTW_DEPTH visits contents before their folder, so
    // remove finds each folder empty, and FTW_PHYS keeps the walk from following links.
    if (BenchRunFolder::Return() || chdir("/") == 0)
        nftw(g_BenchRoot, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Makes the item files once per process, in a fresh folder that becomes the working folder
// (and so the data folder).
bool PrepareItemFolder()
{
    static bool s_Ready = false;
    if (s_Ready)
        return true;
    if (!mkdtemp(g_BenchRoot) || chdir(g_BenchRoot) != 0)
        return false;
    atexit(RemoveBenchRoot);
    mkdir("Items", 0700);
    char path[256];
    for (int folder = 0; folder < kFolderCount; ++folder) {
        snprintf(path, sizeof(path), "Items/Group%02d", folder);
        mkdir(path, 0700);
    }
    for (int i = 0; i < kItemCount; ++i) {
        // Item 1234 becomes Items/Group34/Item01234.Bench.txt, which puts 100 files in each group.
        snprintf(path, sizeof(path), "Items/Group%02d/Item%05d.Bench.txt", i % kFolderCount, i);
        FILE* file = fopen(path, "wb");
        if (!file)
            return false;
        fputs("CBenchListItem\r\n{\r\n}\r\n", file);
        fclose(file);
    }
    s_Ready = true;
    return true;
}

void BM_EnumerateObjectList(benchmark::State& state)
{
    if (!PrepareItemFolder()) {
        state.SkipWithError("could not make the item files");
        return;
    }
    CBenchList list;
    for (auto _ : state) {
        list.SetFolder(nullptr, "Items", 0);
        // Counting inside the loop keeps the enumeration in the timing even if the list puts it
        // off until asked.
        benchmark::DoNotOptimize(list.GetCount());
    }
    if (list.GetCount() != (uint32_t)kItemCount)
        state.SkipWithError("the list does not hold every item");
    state.SetItemsProcessed(state.iterations() * kItemCount);
}
BENCHMARK(BM_EnumerateObjectList)->Unit(benchmark::kMillisecond);

void BM_LoadObjectListItems(benchmark::State& state)
{
    if (!PrepareItemFolder()) {
        state.SkipWithError("could not make the item files");
        return;
    }
    CBenchList list;
    list.SetFolder(nullptr, "Items", 0);
    // Asked only for its effect: any enumeration left to the first count happens before the
    // timing.
    list.GetCount();
    for (auto _ : state) {
        list.LoadAllItems();
        // Checking and unloading are not timed, and each pass starts with unloaded items. Timing
        // resumes before the test, so pause and resume stay paired when the loop breaks.
        state.PauseTiming();
        bool complete = list.IsItemLoaded(0) && list.IsItemLoaded(kItemCount - 1);
        list.UnloadAllItems();
        state.ResumeTiming();
        if (!complete) {
            state.SkipWithError("an item did not load");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kItemCount);
}
BENCHMARK(BM_LoadObjectListItems)->Unit(benchmark::kMillisecond);

} // namespace
