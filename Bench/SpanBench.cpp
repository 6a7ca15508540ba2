// The span bank over an 800 x 600 area cut into runs of 1 to 63 units, as run-length rows are
// drawn: 16-bit copy (table 12), 5-6-5 blend by the unit's alpha (14) and 24-bit blend (44),
// beside memcpy of the same runs and pixman compositing the same area; and the blit-type
// dispatch through its one-entry cache against a search on every call.
#include "BlitType.h"
#include "ColorTables.h"
#include "Frame.h"
#include "SpanFunctions.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <vector>

namespace {

const int kWidth = 800;
const int kHeight = 600;
const int kPixels = kWidth * kHeight;

// Run lengths of 1 to 63 that tile every row exactly, the same for every benchmark.
const std::vector<uint8_t>& Runs()
{
    static const std::vector<uint8_t> s_Runs = [] {
        std::vector<uint8_t> runs;
        std::mt19937 random(800600);
        for (int y = 0; y < kHeight; ++y) {
            for (int left = kWidth; left > 0;) {
                int n = int(random() % 63) + 1;
                if (n > left)
                    n = left;
                runs.push_back(uint8_t(n));
                left -= n;
            }
        }
        return runs;
    }();
    return s_Runs;
}

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    std::mt19937 random(seed);
    for (auto& b : bytes)
        b = uint8_t(random());
    return bytes;
}

void SetPixelCount(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * int64_t(kPixels));
}

// ---- the span bank --------------------------------------------------------------------------

void RunSpans(benchmark::State& state, uint32_t table, uint32_t bytesPerPixel)
{
    CBlitType::SInitTables();
    const std::vector<uint8_t>& runs = Runs();
    std::vector<uint8_t> destination = RandomBytes(size_t(kPixels) * bytesPerPixel, 1);
    const std::vector<uint8_t> source = RandomBytes(size_t(kPixels) * bytesPerPixel, 2);
    const std::vector<uint8_t> alpha = RandomBytes(size_t(kPixels), 3);
    const SpanTable& spans = g_SpanTables[table];
    for (auto _ : state) {
        uint8_t* d = destination.data();
        const uint8_t* s = source.data();
        const uint8_t* a = alpha.data();
        for (uint8_t n : runs) {
            spans[n](d, CSpanArg(s), CSpanArg(a), n);
            d += n * bytesPerPixel;
            s += n * bytesPerPixel;
            a += n;
        }
        benchmark::ClobberMemory();
    }
    SetPixelCount(state);
}

void BM_SpanCopy16(benchmark::State& state)     { RunSpans(state, 12, 2); }
void BM_SpanBlend565(benchmark::State& state)   { RunSpans(state, 14, 2); }
void BM_SpanBlend24(benchmark::State& state)    { RunSpans(state, 44, 3); }
BENCHMARK(BM_SpanCopy16);
BENCHMARK(BM_SpanBlend565);
BENCHMARK(BM_SpanBlend24);

// ---- memcpy of the same runs, and of the whole area at once ---------------------------------

void BM_MemcpyRuns16(benchmark::State& state)
{
    const std::vector<uint8_t>& runs = Runs();
    std::vector<uint8_t> destination = RandomBytes(size_t(kPixels) * 2, 1);
    const std::vector<uint8_t> source = RandomBytes(size_t(kPixels) * 2, 2);
    for (auto _ : state) {
        uint8_t* d = destination.data();
        const uint8_t* s = source.data();
        for (uint8_t n : runs) {
            memcpy(d, s, size_t(n) * 2);
            benchmark::DoNotOptimize(d);
            d += n * 2;
            s += n * 2;
        }
        benchmark::ClobberMemory();
    }
    SetPixelCount(state);
}
BENCHMARK(BM_MemcpyRuns16);

void BM_MemcpyArea16(benchmark::State& state)
{
    std::vector<uint8_t> destination = RandomBytes(size_t(kPixels) * 2, 1);
    const std::vector<uint8_t> source = RandomBytes(size_t(kPixels) * 2, 2);
    for (auto _ : state) {
        memcpy(destination.data(), source.data(), destination.size());
        benchmark::ClobberMemory();
    }
    SetPixelCount(state);
}
BENCHMARK(BM_MemcpyArea16);

// ---- pixman over the same area --------------------------------------------------------------

// Copy: SRC from 5-6-5 to 5-6-5. Blends: OVER of the source through an 8-bit alpha mask, the
// closest pixman operation to a blend by each unit's alpha byte.
void RunPixman(benchmark::State& state, pixman_format_code_t format, uint32_t bytesPerPixel, bool blend)
{
    std::vector<uint8_t> destination = RandomBytes(size_t(kPixels) * bytesPerPixel, 1);
    std::vector<uint8_t> source = RandomBytes(size_t(kPixels) * bytesPerPixel, 2);
    std::vector<uint8_t> alpha = RandomBytes(size_t(kPixels), 3);
    // pixman wants rows of whole 32-bit words; 800 pixels of 2, 3 or 1 bytes give them.
    pixman_image_t* d = pixman_image_create_bits(format, kWidth, kHeight,
                                                 reinterpret_cast<uint32_t*>(destination.data()),
                                                 int(kWidth * bytesPerPixel));
    pixman_image_t* s = pixman_image_create_bits(format, kWidth, kHeight, reinterpret_cast<uint32_t*>(source.data()),
                                                 int(kWidth * bytesPerPixel));
    pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight, reinterpret_cast<uint32_t*>(alpha.data()),
                                                 kWidth);
    for (auto _ : state) {
        pixman_image_composite32(blend ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, s, blend ? m : nullptr, d, 0, 0, 0, 0, 0, 0,
                                 kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(m);
    pixman_image_unref(s);
    pixman_image_unref(d);
    SetPixelCount(state);
}

void BM_PixmanCopy565(benchmark::State& state)      { RunPixman(state, PIXMAN_r5g6b5, 2, false); }
void BM_PixmanOver565(benchmark::State& state)      { RunPixman(state, PIXMAN_r5g6b5, 2, true); }
void BM_PixmanOver888(benchmark::State& state)      { RunPixman(state, PIXMAN_r8g8b8, 3, true); }
BENCHMARK(BM_PixmanCopy565);
BENCHMARK(BM_PixmanOver565);
BENCHMARK(BM_PixmanOver888);

// ---- dispatch -------------------------------------------------------------------------------

int NoBlit(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*)
{
    return 1;
}

// A type with a table as long as the longest of the blend modes, the asked pairs at its end.
class CBenchBlitType : public CBlitType
{
public:
    CBenchBlitType()
    {
        for (uint32_t i = 0; i < 18; ++i)
            AddBlitFunction(8, 2, 100 + i, 0, &NoBlit);
        AddBlitFunction(16, 0, 16, 0, &NoBlit);
        AddBlitFunction(24, 0, 16, 0, &NoBlit);
    }
    ~CBenchBlitType() override {}
};

void BM_DispatchCached(benchmark::State& state)
{
    CBenchBlitType type;
    CFrame source, destination;
    source.Create(4, 4, 16);
    destination.Create(4, 4, 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(type.GetBlitFunction(&source, &destination));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchCached);

// Two pairs in turn: every call misses the cache and searches the table.
void BM_DispatchAlternating(benchmark::State& state)
{
    CBenchBlitType type;
    CFrame source16, source24, destination;
    source16.Create(4, 4, 16);
    source24.Create(4, 4, 24);
    destination.Create(4, 4, 16);
    bool odd = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(type.GetBlitFunction(odd ? &source24 : &source16, &destination));
        odd = !odd;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchAlternating);

} // namespace
