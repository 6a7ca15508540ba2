// The move analysis of a settled 20 x 15 board of 6 kinds (every possible swap tried, then the
// reachable tiles spread until nothing changes) beside a plain loop that reads every cell value
// of the same board once, the yardstick of the cascade's benchmarks.
#include "BenchBoard.h"
#include "BenchRatio.h"

#include "Playfield.h"

#include <benchmark/benchmark.h>

namespace {

using namespace BenchBoard;

// A board of the size with every cell playable, filled from a fixed pseudo-random sequence
// without a run: a board as play leaves it, with swaps here and there.
CBoardLayout* NewSettledBoard()
{
    if (!PrepareHudPosition())
        return nullptr;
    CBoardLayout* board = NewPlayableBoard();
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
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadEveryCell(board));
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
