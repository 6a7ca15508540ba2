// The move analysis of a settled 20 x 15 board of 6 kinds (every possible swap tried, then the
// reachable tiles spread until nothing changes) beside a plain loop that reads every cell value
// of the same board once, the yardstick of the cascade's benchmarks.
#include "BenchRatio.h"

#include "BoardLayout.h"
#include "FileListList.h"
#include "Playfield.h"
#include "Tile.h"

#include <benchmark/benchmark.h>

#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int32_t kColumns = 20;
constexpr int32_t kRows = 15;
constexpr uint32_t kKinds = 6;

char g_AnalysisRoot[] = "/tmp/marlowind-analysis-bench-XXXXXX";

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

void RemoveAnalysisRoot()
{
    nftw(g_AnalysisRoot, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// A new board names the HUD position "Bottom Right": the position list gets it from a fresh
// folder, read while that folder is the working folder, which is given back afterwards.
bool PrepareHudPosition()
{
    static bool s_Ready = false;
    if (s_Ready)
        return true;
    char previous[PATH_MAX];
    if (!getcwd(previous, sizeof(previous)) || !mkdtemp(g_AnalysisRoot) || chdir(g_AnalysisRoot) != 0)
        return false;
    atexit(RemoveAnalysisRoot);
    mkdir("Resources", 0700);
    FILE* file = fopen("Resources/Bottom Right.HudPosition.txt", "wb");
    if (file) {
        fputs("CHudPosition\r\n{\r\nPosition=600,520\r\n}\r\n", file);
        fclose(file);
    }
    GetFileListList()->ApplyRegisteredFolders();
    CBoardLayout* probe = new (__FILE__, __LINE__) CBoardLayout;     // reads the position now
    delete probe;
    s_Ready = chdir(previous) == 0 && file != nullptr;
    return s_Ready;
}

// A board of the size with every cell playable, filled from a fixed pseudo-random sequence
// without a run: a board as play leaves it, with swaps here and there.
CBoardLayout* NewSettledBoard()
{
    if (!PrepareHudPosition())
        return nullptr;
    CBoardLayout* board = new (__FILE__, __LINE__) CBoardLayout;
    while (board->GetColumns() < kColumns)
        board->InsertColumn(0);
    while (board->GetRows() < kRows)
        board->InsertRow(0);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % kKinds + 1;
    };
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column) {
            uint32_t style = next();
            auto makesRun = [&](uint32_t value) {
                return (column >= 2 && board->GetTile(column - 1, row)->GetTileStyle() == value &&
                        board->GetTile(column - 2, row)->GetTileStyle() == value) ||
                       (row >= 2 && board->GetTile(column, row - 1)->GetTileStyle() == value &&
                        board->GetTile(column, row - 2)->GetTileStyle() == value);
            };
            while (makesRun(style))
                style = style % kKinds + 1;
            CTile* tile = board->GetTile(column, row);
            tile->SetPlayable(true);
            tile->SetTileStyle(style);
            tile->m_RestingAge = 180;
        }
    return board;
}

CBoardLayout* SettledBoard()
{
    static CBoardLayout* s_Board = NewSettledBoard();
    return s_Board;
}

// The playfield lives for the whole run: the benchmarks never let it go.
CBrinewickPlayfield* Playfield()
{
    static CBrinewickPlayfield* s_Playfield = new (__FILE__, __LINE__) CBrinewickPlayfield;
    s_Playfield->UseBoardForTest(SettledBoard());
    return s_Playfield;
}

void BM_MoveAnalysisReadEveryCell(benchmark::State& state)
{
    CBoardLayout* board = SettledBoard();
    if (!board) {
        state.SkipWithError("no board could be made");
        return;
    }
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int32_t row = 0; row < kRows; ++row)
            for (int32_t column = 0; column < kColumns; ++column)
                sum += board->GetTileValue(column, row);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_MoveAnalysisSettled(benchmark::State& state)
{
    if (!SettledBoard()) {
        state.SkipWithError("no board could be made");
        return;
    }
    CBrinewickPlayfield* playfield = Playfield();
    for (auto _ : state) {
        playfield->AnalyzeMoves(false);
        benchmark::DoNotOptimize(playfield->GetMoveCount());
    }
    if (playfield->GetMoveCount() == 0)
        state.SkipWithError("the settled board has no possible swap");
    state.counters["moves"] = double(playfield->GetMoveCount());
}

BENCHMARK(BM_MoveAnalysisReadEveryCell);
BENCHMARK(BM_MoveAnalysisSettled);

const int g_Goals[] = {
    BenchRatio::Add("move analysis, settled 20x15 board of 6 kinds vs reading every cell", "BM_MoveAnalysisSettled",
                    "BM_MoveAnalysisReadEveryCell", BenchRatio::Kind::TimeRatio, 100.0),
};

} // namespace
