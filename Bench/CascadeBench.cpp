// The cascade's board passes beside a plain loop that reads every cell value of the same board
// once: the match scan and a gravity step on a settled 20 x 15 board of 6 kinds, and a gravity
// step on a board whose 14 upper rows are empty under locked tiles (every gap asks whether a path
// from above can still fill it).
#include "BenchBoard.h"
#include "BenchRatio.h"

#include "Playfield.h"

#include <benchmark/benchmark.h>

namespace {

using namespace BenchBoard;

// A board of the size with every cell playable and filled without a run.
CBoardLayout* NewSettledBoard()
{
    if (!PrepareHudPosition())
        return nullptr;
    CBoardLayout* board = NewPlayableBoard();
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column) {
            CTile* tile = board->GetTile(column, row);
            tile->SetTileStyle(KindWithoutRun(column, row));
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
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadEveryCell(board));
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
