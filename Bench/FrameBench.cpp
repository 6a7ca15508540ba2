// Frame fills against plain stores (opaque) and pixman's solid OVER composite (alpha 128) on an
// 800 x 600 frame at 16 and 32 bits, and a colour's palette index through the colour look-up
// cache against the full palette search.
#include "ColorTables.h"
#include "Frame.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <stdint.h>

namespace {

const int kWidth = 800;
const int kHeight = 600;

CRect WholeFrame()
{
    CRect rect;
    rect.Set(0, 0, kWidth, kHeight);
    return rect;
}

void SetPixelCount(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

// ---- opaque: ours against std::fill_n -------------------------------------------------------

void BM_Fill(benchmark::State& state)
{
    CFrame frame;
    frame.Create(kWidth, kHeight, uint32_t(state.range(0)));
    const CPixelColor color(200, 100, 50, 255);
    for (auto _ : state) {
        frame.Fill(color);
        benchmark::ClobberMemory();
    }
    SetPixelCount(state);
}
BENCHMARK(BM_Fill)->Arg(16)->Arg(32);

void BM_FillRectOpaque(benchmark::State& state)
{
    CFrame frame;
    frame.Create(kWidth, kHeight, uint32_t(state.range(0)));
    const CPixelColor color(200, 100, 50, 255);
    const CRect rect = WholeFrame();
    for (auto _ : state) {
        frame.FillRect(rect, color);
        benchmark::ClobberMemory();
    }
    SetPixelCount(state);
}
BENCHMARK(BM_FillRectOpaque)->Arg(16)->Arg(32);

void BM_StdFillN(benchmark::State& state)
{
    CFrame frame;
    frame.Create(kWidth, kHeight, uint32_t(state.range(0)));
    const CPixelColor color(200, 100, 50, 255);
    for (auto _ : state) {
        if (state.range(0) == 16)
            std::fill_n(reinterpret_cast<uint16_t*>(frame.GetPixels()), kWidth * kHeight, color.m_16Bit);
        else
            std::fill_n(reinterpret_cast<uint32_t*>(frame.GetPixels()), kWidth * kHeight, color.GetWord());
        benchmark::ClobberMemory();
    }
    SetPixelCount(state);
}
BENCHMARK(BM_StdFillN)->Arg(16)->Arg(32);

// ---- alpha 128: ours against pixman ---------------------------------------------------------

void BM_FillRectAlpha128(benchmark::State& state)
{
    CFrame frame;
    frame.Create(kWidth, kHeight, uint32_t(state.range(0)));
    frame.FillBytes(0x5A);
    const CPixelColor color(200, 100, 50, 128);
    const CRect rect = WholeFrame();
    for (auto _ : state) {
        frame.FillRect(rect, color);
        benchmark::ClobberMemory();
    }
    SetPixelCount(state);
}
BENCHMARK(BM_FillRectAlpha128)->Arg(16)->Arg(32);

// The frame's pixels as a pixman image: 5-6-5 words, or the bytes red, green, blue, alpha
// (a8b8g8r8 on a little-endian machine).
void BM_PixmanSolidOver128(benchmark::State& state)
{
    CFrame frame;
    frame.Create(kWidth, kHeight, uint32_t(state.range(0)));
    frame.FillBytes(0x5A);
    const bool sixteen = state.range(0) == 16;
    pixman_image_t* destination = pixman_image_create_bits(
        sixteen ? PIXMAN_r5g6b5 : PIXMAN_a8b8g8r8, kWidth, kHeight,
        reinterpret_cast<uint32_t*>(frame.GetPixels()), kWidth * (sixteen ? 2 : 4));
    // Premultiplied 16-bit channels of (200, 100, 50) at alpha 128.
    const pixman_color_t color = { uint16_t(200 * 128 * 257 / 255), uint16_t(100 * 128 * 257 / 255),
                                   uint16_t(50 * 128 * 257 / 255), uint16_t(128 * 257) };
    pixman_image_t* solid = pixman_image_create_solid_fill(&color);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(solid);
    pixman_image_unref(destination);
    SetPixelCount(state);
}
BENCHMARK(BM_PixmanSolidOver128)->Arg(16)->Arg(32);

// ---- palette indices: the look-up cache against the full search -----------------------------

// A game palette of scattered colours and a set of colours to match, the same in every run.
struct CPaletteSetup
{
    CPaletteSetup()
    {
        CColorTable palette;
        palette.Allocate(COLOR_TABLE_PALETTE);
        uint32_t seed = 12345;
        auto next = [&seed] { seed = seed * 1103515245u + 12345u; return uint8_t(seed >> 16); };
        for (uint32_t i = 0; i < 256; ++i)
            palette.SetEntry(i, next(), next(), next());
        SetGamePalette(palette);
        for (int i = 0; i < 1024; ++i)
            m_Colors[i].SetRGBANoFlag(next(), next(), next(), 255);
    }

    CPixelColor m_Colors[1024];
};

CPaletteSetup& GetPaletteSetup()
{
    static CPaletteSetup s_Setup;
    return s_Setup;
}

void BM_PaletteIndexThroughLookupCache(benchmark::State& state)
{
    CPaletteSetup& setup = GetPaletteSetup();
    uint32_t sum = 0;
    for (auto _ : state) {
        for (CPixelColor& color : setup.m_Colors) {
            color.m_Flags = CPixelColor::kRGBValid;     // not cached in the colour, looked up
            sum += color.GetPaletteIndex();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_PaletteIndexThroughLookupCache);

void BM_PaletteIndexFullSearch(benchmark::State& state)
{
    CPaletteSetup& setup = GetPaletteSetup();
    uint32_t sum = 0;
    for (auto _ : state) {
        for (CPixelColor& color : setup.m_Colors) {
            color.m_Flags = 0;                          // searched in the game palette
            sum += color.GetPaletteIndex();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_PaletteIndexFullSearch);

} // namespace
