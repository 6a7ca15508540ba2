// The cascade's board passes beside a plain loop that reads every cell value of the same board
// once: the match scan and a gravity step on a settled 20 x 15 board of 6 kinds, and a gravity
// step on a board whose 14 upper rows are empty under locked tiles (every gap asks whether a path
// from above can still fill it).
#include "BenchBoard.h"
#include "BenchPaired.h"
#include "BenchRatio.h"

#include "Playfield.h"

#include <benchmark/benchmark.h>

#include <functional>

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

// The same passes timed in turn with the read of every cell: each side takes well under a
// microsecond, so a ratio of two separate benchmarks follows code placement and the machine's
// phases more than the passes.
void RunPairedWithReading(benchmark::State& state, CBoardLayout* board, const std::function<void()>& pass)
{
    if (!board || !SettledBoard()) {
        state.SkipWithError("no board could be made");
        return;
    }
    CBoardLayout* read = SettledBoard();
    BenchPaired::RunCounted(
        state,
        [&](int64_t n) {
            for (int64_t i = 0; i < n; ++i)
                pass();
        },
        [&](int64_t n) {
            for (int64_t i = 0; i < n; ++i)
                benchmark::DoNotOptimize(ReadEveryCell(read));
        });
}

void BM_CascadePairedClearMatchesSettled(benchmark::State& state)
{
    CBrinewickPlayfield* playfield = SettledBoard() ? Playfield(SettledBoard()) : nullptr;
    RunPairedWithReading(state, SettledBoard(), [&] { benchmark::DoNotOptimize(playfield->ClearMatches()); });
    if (playfield && playfield->ClearMatches() != 0)
        state.SkipWithError("the settled board has a run");
}

void BM_CascadePairedDropStepSettled(benchmark::State& state)
{
    CBrinewickPlayfield* playfield = SettledBoard() ? Playfield(SettledBoard()) : nullptr;
    RunPairedWithReading(state, SettledBoard(), [&] { benchmark::DoNotOptimize(playfield->DropStep()); });
    if (playfield && playfield->DropStep())
        state.SkipWithError("the settled board moved");
}

void BM_CascadePairedDropStepEmptyUpperRows(benchmark::State& state)
{
    CBrinewickPlayfield* playfield = EmptyUpperBoard() ? Playfield(EmptyUpperBoard()) : nullptr;
    RunPairedWithReading(state, EmptyUpperBoard(), [&] { benchmark::DoNotOptimize(playfield->DropStep()); });
    if (playfield && playfield->DropStep())
        state.SkipWithError("the board under the locked tiles moved");
}

BENCHMARK(BM_CascadePairedClearMatchesSettled);
BENCHMARK(BM_CascadePairedDropStepSettled);
BENCHMARK(BM_CascadePairedDropStepEmptyUpperRows);

const int g_Goals[] = {
    BenchRatio::Add("match scan, settled 20x15 board vs reading every cell (reported)", "BM_CascadeClearMatchesSettled",
                    "BM_CascadeReadEveryCell", BenchRatio::Kind::TimeRatio, 0),
    BenchRatio::Add("gravity step, settled 20x15 board vs reading every cell (reported)", "BM_CascadeDropStepSettled",
                    "BM_CascadeReadEveryCell", BenchRatio::Kind::TimeRatio, 0),
    BenchRatio::Add("gravity step, 14 empty rows under locked tiles vs reading every cell (reported)",
                    "BM_CascadeDropStepEmptyUpperRows", "BM_CascadeReadEveryCell", BenchRatio::Kind::TimeRatio, 0),
};

} // namespace

BENCH_PAIRED_RATIO("match scan, settled 20x15 board vs reading every cell (paired)",
                   "BM_CascadePairedClearMatchesSettled", 4.0);
BENCH_PAIRED_RATIO("gravity step, settled 20x15 board vs reading every cell (paired)",
                   "BM_CascadePairedDropStepSettled", 4.0);
BENCH_PAIRED_RATIO("gravity step, 14 empty rows under locked tiles vs reading every cell (paired)",
                   "BM_CascadePairedDropStepEmptyUpperRows", 10.0);
