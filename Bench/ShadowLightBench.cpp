// Shadows and lights over 800 x 600 frames, each beside pixman in the same run: "Blit As Shadow"
// of a sprite-like picture (about 70 % opaque, 20 % transparent, 10 % soft edge), plain 32-bit
// onto 32 and 16-bit run-length onto 16, against pixman OVER of a black of alpha 100 through an
// a8 mask of the sprite's shape; "Blend Amplify Light" of the same shape with random colours,
// against pixman OVER of the light picture through that mask.
#include "BenchFrames.h"
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "BlitAmplifyLight.h"
#include "BlitAsShadow.h"
#include "BlitTrans.h"
#include "ColorTables.h"
#include "Frame.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <random>
#include <string.h>
#include <vector>

namespace {

const int kWidth = 800;
const int kHeight = 600;

void SetPixelCount(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

uint8_t* CopyBytes(const std::vector<uint8_t>& bytes)
{
    uint8_t* data = new uint8_t[bytes.size() + 1];
    memcpy(data, bytes.data(), bytes.size());
    return data;
}

// The picture in every form the runs need: plain 32-bit, premultiplied for pixman, its alpha as
// an a8 mask, and its 16-bit run-length form (opaque pixels in plane 0, soft ones in planes 4
// and 3, literal runs only).
struct CShape
{
    CFrame m_Picture, m_Premultiplied, m_RunLength, m_Destination32, m_Destination16;
    std::vector<uint8_t> m_Mask;

    CShape()
    {
        CBlitType::SInitTables();
        m_Picture.Create(kWidth, kHeight, 32);
        m_Premultiplied.Create(kWidth, kHeight, 32);
        BenchFrames::FillRandom(m_Picture, 3);
        m_Mask.resize(size_t(kWidth) * kHeight);
        std::mt19937 random(7001);
        size_t i = 0;
        while (i < m_Mask.size()) {
            const uint32_t pick = random() % 100;
            const size_t n = 1 + random() % 40;
            for (size_t k = 0; k < n && i < m_Mask.size(); ++k, ++i)
                m_Mask[i] = pick < 70 ? 255 : pick < 90 ? 0 : uint8_t(6 + random() % 245);
        }
        for (size_t p = 0; p < m_Mask.size(); ++p) {
            uint8_t* s = m_Picture.GetPixels() + 4 * p;
            uint8_t* q = m_Premultiplied.GetPixels() + 4 * p;
            s[3] = m_Mask[p];
            for (int c = 0; c < 3; ++c)
                q[c] = uint8_t(s[c] * m_Mask[p] / 255);
            q[3] = m_Mask[p];
        }
        m_Destination32.Create(kWidth, kHeight, 32);
        m_Destination16.Create(kWidth, kHeight, 16);
        BenchFrames::FillRandom(m_Destination32, 4);
        BenchFrames::FillRandom(m_Destination16, 5);
        BuildRunLength();
    }

    void BuildRunLength()
    {
        std::vector<uint8_t> plane0, plane3, plane4;
        uint32_t* rows0 = new uint32_t[kHeight];
        uint32_t* rows3 = new uint32_t[kHeight];
        uint32_t* rows4 = new uint32_t[kHeight];
        for (int y = 0; y < kHeight; ++y) {
            rows0[y] = uint32_t(plane0.size());
            rows3[y] = uint32_t(plane3.size());
            rows4[y] = uint32_t(plane4.size());
            EncodeRow(y, true, plane0, nullptr);
            EncodeRow(y, false, plane4, &plane3);
        }
        m_RunLength.SetFormat(FRAME_LAYOUT_RLE_ALPHA);
        m_RunLength.SetBitDepth(16);
        m_RunLength.SetSize(kWidth, kHeight);
        m_RunLength.SetPlane(0, CopyBytes(plane0), rows0);
        m_RunLength.SetPlane(3, CopyBytes(plane3), rows3);
        m_RunLength.SetPlane(4, CopyBytes(plane4), rows4);
    }

    void EncodeRow(int y, bool opaque, std::vector<uint8_t>& plane, std::vector<uint8_t>* alphaPlane)
    {
        auto keep = [opaque](uint8_t a) { return opaque ? a >= 251 : a >= 6 && a <= 250; };
        int x = 0;
        while (x < kWidth) {
            const size_t at = size_t(y) * kWidth + x;
            const bool kept = keep(m_Mask[at]);
            int n = 1;
            while (x + n < kWidth && n < (kept ? 63 : 127) && keep(m_Mask[at + n]) == kept)
                ++n;
            plane.push_back(uint8_t(kept ? 0x40 | n : 0x80 | n));
            for (int i = 0; kept && i < n; ++i) {
                const uint8_t* p = m_Picture.GetPixels() + 4 * (at + i);
                uint8_t bytes[2];
                StorePixel16(bytes, RGBTo565(p[0], p[1], p[2]));
                plane.push_back(bytes[0]);
                plane.push_back(bytes[1]);
                if (alphaPlane)
                    alphaPlane->push_back(m_Mask[at + i]);
            }
            x += n;
        }
    }
};

// OVER of a source image through the shape's a8 mask.
void RunPixmanOver(benchmark::State& state, CShape& shape, pixman_image_t* source, CFrame& destination,
                   pixman_format_code_t destinationFormat)
{
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight,
                                                    reinterpret_cast<uint32_t*>(shape.m_Mask.data()), kWidth);
    pixman_image_t* d = BenchFrames::Wrap(destination, destinationFormat);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source, mask, d, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(d);
    pixman_image_unref(mask);
    SetPixelCount(state);
}

// Black at the shadow's opaque weight, 100 of 255.
void RunPixmanShadow(benchmark::State& state, bool sixteen)
{
    CShape shape;
    const pixman_color_t black = { 0, 0, 0, 100 * 257 };
    pixman_image_t* solid = pixman_image_create_solid_fill(&black);
    RunPixmanOver(state, shape, solid, sixteen ? shape.m_Destination16 : shape.m_Destination32,
                  sixteen ? PIXMAN_r5g6b5 : PIXMAN_a8b8g8r8);
    pixman_image_unref(solid);
}

void RunPixmanLight(benchmark::State& state, bool sixteen)
{
    CShape shape;
    pixman_image_t* light = BenchFrames::Wrap(shape.m_Premultiplied, PIXMAN_a8b8g8r8);
    RunPixmanOver(state, shape, light, sixteen ? shape.m_Destination16 : shape.m_Destination32,
                  sixteen ? PIXMAN_r5g6b5 : PIXMAN_a8b8g8r8);
    pixman_image_unref(light);
}

void BM_Shadow32To32(benchmark::State& state)
{
    CShape shape;
    BenchFrames::RunBlit(state, CBlitAsShadow::SInstance(), shape.m_Picture, shape.m_Destination32);
}
void BM_PixmanShadowOver32(benchmark::State& state)     { RunPixmanShadow(state, false); }
void BM_ShadowRunLength16To16(benchmark::State& state)
{
    CShape shape;
    BenchFrames::RunBlit(state, CBlitAsShadow::SInstance(), shape.m_RunLength, shape.m_Destination16);
}
void BM_PixmanShadowOver16(benchmark::State& state)     { RunPixmanShadow(state, true); }
void BM_Amplify32To32(benchmark::State& state)
{
    CShape shape;
    BenchFrames::RunBlit(state, CBlitAmplifyLight::SInstance(), shape.m_Picture, shape.m_Destination32);
}
void BM_PixmanLightOver32(benchmark::State& state)      { RunPixmanLight(state, false); }
void BM_AmplifyRunLength16To16(benchmark::State& state)
{
    CShape shape;
    BenchFrames::RunBlit(state, CBlitAmplifyLight::SInstance(), shape.m_RunLength, shape.m_Destination16);
}
void BM_PixmanLightOver16(benchmark::State& state)      { RunPixmanLight(state, true); }

// The shadow of the picture against drawing the picture itself ("Transparent Mask"), timed in
// turn onto two copies of one destination.
void BM_PairedShadowVsPicture32(benchmark::State& state)
{
    CShape shape;
    CFrame pictureDestination;
    pictureDestination.Create(kWidth, kHeight, 32);
    memcpy(pictureDestination.GetPixels(), shape.m_Destination32.GetPixels(), size_t(kWidth) * kHeight * 4);
    CBlitType& shadow = CBlitAsShadow::SInstance();
    CBlitType& trans = CBlitTrans::SInstance();
    BlitFunction shadowFunction = shadow.GetBlitFunction(&shape.m_Picture, &shape.m_Destination32);
    BlitFunction transFunction = trans.GetBlitFunction(&shape.m_Picture, &pictureDestination);
    CRect rect;
    rect.Set(0, 0, kWidth, kHeight);
    BenchPaired::Run(state, [&] { shadowFunction(&shape.m_Picture, rect, &shape.m_Destination32, rect, &shadow); },
                     [&] { transFunction(&shape.m_Picture, rect, &pictureDestination, rect, &trans); });
}

// The least any shadow over these pixels can cost: every pixel of the picture read and every
// pixel of the destination read and written back, with one vector operation between (the
// smaller byte of the two, so that nothing can be left out), four 32-byte registers a step as
// the shadow's rows take them. Paired with drawing the picture and with the shadow itself, it
// shows how far below the picture a shadow of the same area can come on this machine.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void ReadPictureReadWriteDestination(const uint8_t* s, uint8_t* d, size_t bytes)
{
    size_t i = 0;
    for (; i + 128 <= bytes; i += 128)
        for (int k = 0; k < 4; ++k) {
            __m256i* at = reinterpret_cast<__m256i*>(d + i + 32 * k);
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32 * k));
            _mm256_storeu_si256(at, _mm256_min_epu8(_mm256_loadu_si256(at), p));
        }
    for (; i < bytes; ++i)
        d[i] = d[i] < s[i] ? d[i] : s[i];
}
#endif

// The floor against drawing the picture (first) or against the shadow, on copies of one
// destination.
void RunPairedFloor(benchmark::State& state, bool againstShadow)
{
#if defined(__x86_64__) || defined(__i386__)
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2");
        return;
    }
    CShape shape;
    CFrame floorDestination;
    floorDestination.Create(kWidth, kHeight, 32);
    const size_t bytes = size_t(kWidth) * kHeight * 4;
    memcpy(floorDestination.GetPixels(), shape.m_Destination32.GetPixels(), bytes);
    CBlitType& type = againstShadow ? static_cast<CBlitType&>(CBlitAsShadow::SInstance()) : CBlitTrans::SInstance();
    BlitFunction function = type.GetBlitFunction(&shape.m_Picture, &shape.m_Destination32);
    CRect rect;
    rect.Set(0, 0, kWidth, kHeight);
    const uint8_t* picture = shape.m_Picture.GetPixels();
    uint8_t* floorPixels = floorDestination.GetPixels();
    BenchPaired::Run(state, [&] { ReadPictureReadWriteDestination(picture, floorPixels, bytes); },
                     [&] { function(&shape.m_Picture, rect, &shape.m_Destination32, rect, &type); });
#else
    (void)againstShadow;
    state.SkipWithError("x86 only");
#endif
}

void BM_PairedShadowFloorVsPicture32(benchmark::State& state)  { RunPairedFloor(state, false); }
void BM_PairedShadowFloorVsShadow32(benchmark::State& state)   { RunPairedFloor(state, true); }

} // namespace

BENCHMARK(BM_PairedShadowVsPicture32);
BENCHMARK(BM_PairedShadowFloorVsPicture32);
BENCHMARK(BM_PairedShadowFloorVsShadow32);
BENCHMARK(BM_Shadow32To32);
BENCHMARK(BM_PixmanShadowOver32);
BENCHMARK(BM_ShadowRunLength16To16);
BENCHMARK(BM_PixmanShadowOver16);
BENCHMARK(BM_Amplify32To32);
BENCHMARK(BM_PixmanLightOver32);
BENCHMARK(BM_AmplifyRunLength16To16);
BENCHMARK(BM_PixmanLightOver16);

BENCH_THROUGHPUT_GAIN("shadow: 32 plain onto 32 vs pixman OVER of black through a8",
                      "BM_Shadow32To32", "BM_PixmanShadowOver32", 1.0);
BENCH_THROUGHPUT_GAIN("shadow: 16 run-length onto 16 vs pixman OVER of black through a8",
                      "BM_ShadowRunLength16To16", "BM_PixmanShadowOver16", 1.0);
BENCH_THROUGHPUT_GAIN("amplify: 32 plain onto 32 vs pixman OVER of the light through a8",
                      "BM_Amplify32To32", "BM_PixmanLightOver32", 1.0);
BENCH_THROUGHPUT_GAIN("amplify: 16 run-length onto 16 vs pixman OVER of the light through a8",
                      "BM_AmplifyRunLength16To16", "BM_PixmanLightOver16", 1.0);
BENCH_PAIRED_RATIO("shadow: 32 plain onto 32 vs drawing the picture itself (paired)", "BM_PairedShadowVsPicture32",
                   0.4);
// What the line above can reach: reading the picture and reading and writing the destination
// over the same area, against drawing the picture and against the shadow.
BENCH_PAIRED_RATIO("shadow floor: read picture, read+write destination vs drawing the picture (reported)",
                   "BM_PairedShadowFloorVsPicture32", 0);
BENCH_PAIRED_RATIO("shadow floor: read picture, read+write destination vs the shadow (reported)",
                   "BM_PairedShadowFloorVsShadow32", 0);
