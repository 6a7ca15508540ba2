// The cascade's board passes beside a plain loop that reads every cell value of the same board
// once: the match scan and a gravity step on a settled 20 x 15 board of 6 kinds, and a gravity
// step on a board whose 14 upper rows are empty under locked tiles (every gap asks whether a path
// from above can still fill it).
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

char g_CascadeRoot[] = "/tmp/marlowind-cascade-bench-XXXXXX";

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

void RemoveCascadeRoot()
{
    nftw(g_CascadeRoot, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// A new board names the HUD position "Bottom Right": the position list gets it from a fresh
// folder, read while that folder is the working folder, which is given back afterwards.
bool PrepareHudPosition()
{
    static bool s_Ready = false;
    if (s_Ready)
        return true;
    char previous[PATH_MAX];
    if (!getcwd(previous, sizeof(previous)) || !mkdtemp(g_CascadeRoot) || chdir(g_CascadeRoot) != 0)
        return false;
    atexit(RemoveCascadeRoot);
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

// A board of the size with every cell playable and filled without a run.
CBoardLayout* NewSettledBoard()
{
    if (!PrepareHudPosition())
        return nullptr;
    CBoardLayout* board = new (__FILE__, __LINE__) CBoardLayout;
    while (board->GetColumns() < kColumns)
        board->InsertColumn(0);
    while (board->GetRows() < kRows)
        board->InsertRow(0);
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column) {
            CTile* tile = board->GetTile(column, row);
            tile->SetPlayable(true);
            tile->SetTileStyle(uint32_t(column + 2 * row) % kKinds + 1);
            tile->m_RestingAge = 180;
        }
    return board;
}

// Locked tiles along the top, the rows below them empty down to the full bottom row.
CBoardLayout* NewEmptyUpperBoard()
{
    CBoardLayout* board = NewSettledBoard();
    if (!board)
        return nullptr;
    for (int32_t column = 0; column < kColumns; ++column) {
        board->GetTile(column, 0)->SetLocked(1);
        for (int32_t row = 1; row < kRows - 1; ++row)
            board->GetTile(column, row)->SetTileStyle(0);
    }
    return board;
}

// The playfield lives for the whole run: the benchmarks never let it go.
CBrinewickPlayfield* Playfield(CBoardLayout* board)
{
    static CBrinewickPlayfield* s_Playfield = new (__FILE__, __LINE__) CBrinewickPlayfield;
    s_Playfield->UseBoardForTest(board);
    return s_Playfield;
}

CBoardLayout* SettledBoard()
{
    static CBoardLayout* s_Board = NewSettledBoard();
    return s_Board;
}

CBoardLayout* EmptyUpperBoard()
{
    static CBoardLayout* s_Board = NewEmptyUpperBoard();
    return s_Board;
}

void BM_CascadeReadEveryCell(benchmark::State& state)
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

void BM_CascadeClearMatchesSettled(benchmark::State& state)
{
    if (!SettledBoard()) {
        state.SkipWithError("no board could be made");
        return;
    }
    CBrinewickPlayfield* playfield = Playfield(SettledBoard());
    for (auto _ : state)
        benchmark::DoNotOptimize(playfield->ClearMatches());
    if (playfield->ClearMatches() != 0)
        state.SkipWithError("the settled board has a run");
}

void BM_CascadeDropStepSettled(benchmark::State& state)
{
    if (!SettledBoard()) {
        state.SkipWithError("no board could be made");
        return;
    }
    CBrinewickPlayfield* playfield = Playfield(SettledBoard());
    for (auto _ : state)
        benchmark::DoNotOptimize(playfield->DropStep());
    if (playfield->DropStep())
        state.SkipWithError("the settled board moved");
}

void BM_CascadeDropStepEmptyUpperRows(benchmark::State& state)
{
    if (!EmptyUpperBoard()) {
        state.SkipWithError("no board could be made");
        return;
    }
    CBrinewickPlayfield* playfield = Playfield(EmptyUpperBoard());
    for (auto _ : state)
        benchmark::DoNotOptimize(playfield->DropStep());
    if (playfield->DropStep())
        state.SkipWithError("the board under the locked tiles moved");
}

BENCHMARK(BM_CascadeReadEveryCell);
BENCHMARK(BM_CascadeClearMatchesSettled);
BENCHMARK(BM_CascadeDropStepSettled);
BENCHMARK(BM_CascadeDropStepEmptyUpperRows);

const int g_Goals[] = {
    BenchRatio::Add("match scan, settled 20x15 board vs reading every cell", "BM_CascadeClearMatchesSettled",
                    "BM_CascadeReadEveryCell", BenchRatio::Kind::TimeRatio, 4.0),
    BenchRatio::Add("gravity step, settled 20x15 board vs reading every cell", "BM_CascadeDropStepSettled",
                    "BM_CascadeReadEveryCell", BenchRatio::Kind::TimeRatio, 4.0),
    BenchRatio::Add("gravity step, 14 empty rows under locked tiles vs reading every cell",
                    "BM_CascadeDropStepEmptyUpperRows", "BM_CascadeReadEveryCell", BenchRatio::Kind::TimeRatio,
                    10.0),
};

} // namespace
