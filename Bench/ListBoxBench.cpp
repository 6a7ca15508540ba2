// Showing a flat list of 10,000 names in a sortable list box (rows built, sorted with qsort
// through the row comparison) beside the same rows ordered with std::stable_sort and a plain text
// comparison; and the cost of moving the selection near the end of the list.
#include "BenchRatio.h"
#include "DynamicList.h"
#include "JListBox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string.h>
#include <vector>

namespace {

const int kNames = 10000;

void FillNames(CDynamicList& list)
{
    uint32_t seed = 12345u;
    for (int i = 0; i < kNames; ++i) {
        seed = seed * 1103515245u + 12345u;
        CJString name("Level ");
        name << int((seed >> 8) % 100000u);
        name << " ";
        name << i;
        list.Add(name);
    }
}

void BM_ListBoxShowSortedArray(benchmark::State& state)
{
    CDynamicList list;
    FillNames(list);
    CJListBox* box = new (__FILE__, __LINE__) CJListBox(nullptr, &list, nullptr, 999999u, 1u);
    for (auto _ : state) {
        box->SetItemsFromArray(&list, nullptr);
        benchmark::DoNotOptimize(box->GetRowCount());
    }
    delete box;
}
BENCHMARK(BM_ListBoxShowSortedArray)->Unit(benchmark::kMillisecond);

void BM_StableSortRowsYardstick(benchmark::State& state)
{
    CDynamicList list;
    FillNames(list);
    for (auto _ : state) {
        std::vector<CListRow> rows;
        rows.reserve(kNames);
        for (uint32_t i = 0; i < uint32_t(kNames); ++i)
            rows.push_back(CListRow { i, 0, 0, 0, 0xFFFFFFFFu, 0 });
        rows.back().m_LastSiblingMask = 1;
        std::stable_sort(rows.begin(), rows.end(), [&list](const CListRow& a, const CListRow& b) {
            return strcmp(list.GetName(a.m_Item), list.GetName(b.m_Item)) < 0;
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_StableSortRowsYardstick)->Unit(benchmark::kMillisecond);

void BM_ListBoxSelectNearEnd(benchmark::State& state)
{
    CDynamicList list;
    FillNames(list);
    CJListBox* box = new (__FILE__, __LINE__) CJListBox(nullptr, &list, nullptr, 999999u, 1u);
    box->SetRectXYWH(0, 0, 300, 400);
    int32_t row = kNames - 10;
    for (auto _ : state) {
        box->SetSelectedRow(row, 1);
        row = row == kNames - 10 ? kNames - 9 : kNames - 10;
        benchmark::DoNotOptimize(box->GetSelectedRow());
    }
    delete box;
}
BENCHMARK(BM_ListBoxSelectNearEnd);

} // namespace

BENCH_TIME_RATIO("list box: show 10,000 sorted names vs stable_sort", "BM_ListBoxShowSortedArray",
                 "BM_StableSortRowsYardstick", 0);
