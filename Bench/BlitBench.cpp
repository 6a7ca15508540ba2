// "Normal" and "Transparent Mask" over 800 x 600 frames, each beside its yardstick in the same
// run: opaque copies against memcpy and pixman SRC, the alpha blends of a sprite-like picture
// (about 70 % opaque, 20 % transparent, 10 % soft edge) against pixman OVER. The paired figures
// time ours and pixman in turn: 32 -> 16 and the blends of a picture of discs (60 % opaque, 32 %
// clear, 8 % soft edge) and of one where every pixel is soft, pixman reading a8r8g8b8 (the
// format it has its fast paths for) from the same pixels converted once beforehand. The
// run-length pictures are the engine's own encoding of the same pixels, as the game loads them.
#include "BenchFrames.h"
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "BlitNormal.h"
#include "BlitTrans.h"
#include "ColorTables.h"
#include "Frame.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <math.h>
#include <random>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

const int kWidth = 800;
const int kHeight = 600;

// Alpha of the sprite-like picture: runs of opaque, transparent and soft pixels.
std::vector<uint8_t> SpriteAlpha()
{
    std::vector<uint8_t> alpha(size_t(kWidth) * kHeight);
    std::mt19937 random(7001);
    size_t i = 0;
    while (i < alpha.size()) {
        const uint32_t pick = random() % 100;
        const size_t n = 1 + random() % 40;
        for (size_t k = 0; k < n && i < alpha.size(); ++k, ++i)
            alpha[i] = pick < 70 ? 255 : pick < 90 ? 0 : uint8_t(1 + random() % 254);
    }
    return alpha;
}

struct CPlainPair
{
    CFrame m_Source, m_Destination;
    CPlainPair(uint32_t sourceDepth, uint32_t destinationDepth)
    {
        CBlitType::SInitTables();
        m_Source.Create(kWidth, kHeight, sourceDepth);
        m_Destination.Create(kWidth, kHeight, destinationDepth);
        BenchFrames::FillRandom(m_Source, 1);
        BenchFrames::FillRandom(m_Destination, 2);
    }
};

void RunMemcpy(benchmark::State& state, uint32_t depth)
{
    CPlainPair pair(depth, depth);
    BenchFrames::RunMemcpy(state, pair.m_Source, pair.m_Destination);
}

void BM_Normal32To32(benchmark::State& state)
{
    CPlainPair pair(32, 32);
    BenchFrames::RunBlit(state, CBlitNormal::SInstance(), pair.m_Source, pair.m_Destination);
}
void BM_Memcpy32(benchmark::State& state)           { RunMemcpy(state, 32); }
void BM_PixmanSrc32To32(benchmark::State& state)
{
    CPlainPair pair(32, 32);
    BenchFrames::RunPixman(state, PIXMAN_OP_SRC, pair.m_Source, PIXMAN_a8b8g8r8, nullptr, pair.m_Destination, PIXMAN_a8b8g8r8);
}
void BM_Normal16To16(benchmark::State& state)
{
    CPlainPair pair(16, 16);
    BenchFrames::RunBlit(state, CBlitNormal::SInstance(), pair.m_Source, pair.m_Destination);
}
void BM_Memcpy16(benchmark::State& state)           { RunMemcpy(state, 16); }
void BM_PixmanSrc16To16(benchmark::State& state)
{
    CPlainPair pair(16, 16);
    BenchFrames::RunPixman(state, PIXMAN_OP_SRC, pair.m_Source, PIXMAN_r5g6b5, nullptr, pair.m_Destination, PIXMAN_r5g6b5);
}
void BM_Normal32To16(benchmark::State& state)
{
    CPlainPair pair(32, 16);
    BenchFrames::RunBlit(state, CBlitNormal::SInstance(), pair.m_Source, pair.m_Destination);
}
void BM_PixmanSrc32To16(benchmark::State& state)
{
    CPlainPair pair(32, 16);
    // pixman's fast path reads a8r8g8b8: the same pixels in that byte order, converted once.
    CFrame argb;
    argb.Create(kWidth, kHeight, 32);
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
        const uint8_t* p = pair.m_Source.GetPixels() + 4 * i;
        uint8_t* q = argb.GetPixels() + 4 * i;
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
        q[3] = p[3];
    }
    BenchFrames::RunPixman(state, PIXMAN_OP_SRC, argb, PIXMAN_a8r8g8b8, nullptr, pair.m_Destination, PIXMAN_r5g6b5);
}

// The sprite as 32-bit pixels with their alpha; pixman wants premultiplied colours, so the
// yardstick's copy is premultiplied (the work per pixel is the same).
struct CSprite
{
    CFrame m_Sprite, m_Premultiplied, m_Destination32, m_Destination16, m_RunLength;
    CFrame m_Argb;      // the premultiplied pixels in pixman's a8r8g8b8 byte order

    explicit CSprite(const std::vector<uint8_t>& alpha = SpriteAlpha())
    {
        CBlitType::SInitTables();
        m_Sprite.Create(kWidth, kHeight, 32);
        m_Premultiplied.Create(kWidth, kHeight, 32);
        BenchFrames::FillRandom(m_Sprite, 3);
        for (size_t i = 0; i < alpha.size(); ++i) {
            uint8_t* p = m_Sprite.GetPixels() + 4 * i;
            uint8_t* q = m_Premultiplied.GetPixels() + 4 * i;
            p[3] = alpha[i];
            for (int c = 0; c < 3; ++c)
                q[c] = uint8_t(p[c] * alpha[i] / 255);
            q[3] = alpha[i];
        }
        m_Argb.Create(kWidth, kHeight, 32);
        for (size_t i = 0; i < alpha.size(); ++i) {
            const uint8_t* q = m_Premultiplied.GetPixels() + 4 * i;
            uint8_t* r = m_Argb.GetPixels() + 4 * i;
            r[0] = q[2];
            r[1] = q[1];
            r[2] = q[0];
            r[3] = q[3];
        }
        m_Destination32.Create(kWidth, kHeight, 32);
        m_Destination16.Create(kWidth, kHeight, 16);
        BenchFrames::FillRandom(m_Destination32, 4);
        BenchFrames::FillRandom(m_Destination16, 5);
        BuildRunLength();
    }

    // The sprite's 16-bit run-length form as the game loads it: the same pixels through the
    // engine's own depth and run-length filters.
    void BuildRunLength()
    {
        m_RunLength.Create(kWidth, kHeight, 32);
        memcpy(m_RunLength.GetPixels(), m_Sprite.GetPixels(), size_t(kWidth) * kHeight * 4);
        m_RunLength.ApplyPostLoadFilters(false, true, 16);
        if ((m_RunLength.GetFormat() & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_RLE_ALPHA ||
            m_RunLength.GetBitsPerPixel() != 16) {
            fprintf(stderr, "the run-length filters did not give a 16-bit run-length frame with alpha\n");
            abort();
        }
    }
};

void BM_Trans32To32Sprite(benchmark::State& state)
{
    CSprite sprite;
    BenchFrames::RunBlit(state, CBlitTrans::SInstance(), sprite.m_Sprite, sprite.m_Destination32);
}
void BM_PixmanOver32To32Sprite(benchmark::State& state)
{
    CSprite sprite;
    BenchFrames::RunPixman(state, PIXMAN_OP_OVER, sprite.m_Premultiplied, PIXMAN_a8b8g8r8, nullptr, sprite.m_Destination32, PIXMAN_a8b8g8r8);
}
void BM_TransRunLength16To16Sprite(benchmark::State& state)
{
    CSprite sprite;
    BenchFrames::RunBlit(state, CBlitTrans::SInstance(), sprite.m_RunLength, sprite.m_Destination16);
}
void BM_PixmanOver32To16Sprite(benchmark::State& state)
{
    CSprite sprite;
    BenchFrames::RunPixman(state, PIXMAN_OP_OVER, sprite.m_Argb, PIXMAN_a8r8g8b8, nullptr, sprite.m_Destination16, PIXMAN_r5g6b5);
}

// A grid of 40 x 40 cells, each holding a disc: opaque to radius 17.5, clear beyond 18.6, soft
// between (about 60 % opaque, 32 % clear, 8 % soft).
std::vector<uint8_t> DiscAlpha()
{
    std::vector<uint8_t> alpha(size_t(kWidth) * kHeight);
    const float inner = 17.48f, outer = 18.61f;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float dx = float(x % 40) + 0.5f - 20.0f, dy = float(y % 40) + 0.5f - 20.0f;
            const float d = sqrtf(dx * dx + dy * dy);
            uint8_t a = d <= inner ? 255 : d >= outer ? 0 : uint8_t(1.0f + 253.0f * (outer - d) / (outer - inner));
            alpha[size_t(y) * kWidth + size_t(x)] = a;
        }
    return alpha;
}

// Every pixel soft: alphas 1 to 254.
std::vector<uint8_t> SoftAlpha()
{
    std::vector<uint8_t> alpha(size_t(kWidth) * kHeight);
    std::mt19937 random(7003);
    for (uint8_t& a : alpha)
        a = uint8_t(1 + random() % 254);
    return alpha;
}

void RunPixmanComposite(pixman_op_t op, pixman_image_t* source, pixman_image_t* destination)
{
    pixman_image_composite32(op, source, nullptr, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
}

void BM_PairedNormal32To16(benchmark::State& state)
{
    CPlainPair pair(32, 16);
    // The same pixels in pixman's a8r8g8b8 byte order (blue, green, red, alpha).
    CFrame argb;
    argb.Create(kWidth, kHeight, 32);
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
        const uint8_t* p = pair.m_Source.GetPixels() + 4 * i;
        uint8_t* q = argb.GetPixels() + 4 * i;
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
        q[3] = p[3];
    }
    CFrame pixmanDestination;
    pixmanDestination.Create(kWidth, kHeight, 16);
    pixman_image_t* s = BenchFrames::Wrap(argb, PIXMAN_a8r8g8b8);
    pixman_image_t* d = BenchFrames::Wrap(pixmanDestination, PIXMAN_r5g6b5);
    CBlitType& type = CBlitNormal::SInstance();
    BlitFunction function = type.GetBlitFunction(&pair.m_Source, &pair.m_Destination);
    CRect rect;
    rect.Set(0, 0, kWidth, kHeight);
    BenchPaired::Run(state, [&] { function(&pair.m_Source, rect, &pair.m_Destination, rect, &type); },
                     [&] { RunPixmanComposite(PIXMAN_OP_SRC, s, d); });
    pixman_image_unref(s);
    pixman_image_unref(d);
}

// "Transparent Mask" of the picture onto 32 (depth 32) or its run-length form onto 16 (depth
// 16), against pixman OVER of the premultiplied a8r8g8b8 pixels onto the same depth.
void RunPairedMask(benchmark::State& state, const std::vector<uint8_t>& alpha, uint32_t depth)
{
    CSprite sprite(alpha);
    CFrame& source = depth == 32 ? sprite.m_Sprite : sprite.m_RunLength;
    CFrame& destination = depth == 32 ? sprite.m_Destination32 : sprite.m_Destination16;
    CFrame pixmanDestination;
    pixmanDestination.Create(kWidth, kHeight, depth);
    memcpy(pixmanDestination.GetPixels(), destination.GetPixels(), size_t(kWidth) * kHeight * (depth / 8));
    pixman_image_t* s = BenchFrames::Wrap(sprite.m_Argb, PIXMAN_a8r8g8b8);
    pixman_image_t* d = BenchFrames::Wrap(pixmanDestination, depth == 32 ? PIXMAN_a8r8g8b8 : PIXMAN_r5g6b5);
    CBlitType& type = CBlitTrans::SInstance();
    BlitFunction function = type.GetBlitFunction(&source, &destination);
    CRect rect;
    rect.Set(0, 0, kWidth, kHeight);
    BenchPaired::Run(state, [&] { function(&source, rect, &destination, rect, &type); },
                     [&] { RunPixmanComposite(PIXMAN_OP_OVER, s, d); });
    pixman_image_unref(s);
    pixman_image_unref(d);
}

void BM_PairedMask32To32Discs(benchmark::State& state)     { RunPairedMask(state, DiscAlpha(), 32); }
void BM_PairedMask32To32Soft(benchmark::State& state)      { RunPairedMask(state, SoftAlpha(), 32); }
void BM_PairedMaskRunLength16Soft(benchmark::State& state) { RunPairedMask(state, SoftAlpha(), 16); }

} // namespace

BENCHMARK(BM_PairedNormal32To16);
BENCHMARK(BM_PairedMask32To32Discs);
BENCHMARK(BM_PairedMask32To32Soft);
BENCHMARK(BM_PairedMaskRunLength16Soft);
BENCHMARK(BM_Normal32To32);
BENCHMARK(BM_Memcpy32);
BENCHMARK(BM_PixmanSrc32To32);
BENCHMARK(BM_Normal16To16);
BENCHMARK(BM_Memcpy16);
BENCHMARK(BM_PixmanSrc16To16);
BENCHMARK(BM_Normal32To16);
BENCHMARK(BM_PixmanSrc32To16);
BENCHMARK(BM_Trans32To32Sprite);
BENCHMARK(BM_PixmanOver32To32Sprite);
BENCHMARK(BM_TransRunLength16To16Sprite);
BENCHMARK(BM_PixmanOver32To16Sprite);

// Opaque copies at 80 % of the yardstick's bandwidth or better (time at most 1.25 times its
// time); alpha blends at least as fast as pixman OVER.
BENCH_TIME_RATIO("blit: Normal 32->32 vs memcpy", "BM_Normal32To32", "BM_Memcpy32", 1.25);
BENCH_TIME_RATIO("blit: Normal 32->32 vs pixman SRC", "BM_Normal32To32", "BM_PixmanSrc32To32", 1.25);
BENCH_TIME_RATIO("blit: Normal 16->16 vs memcpy", "BM_Normal16To16", "BM_Memcpy16", 1.25);
BENCH_TIME_RATIO("blit: Normal 16->16 vs pixman SRC", "BM_Normal16To16", "BM_PixmanSrc16To16", 1.25);
BENCH_TIME_RATIO("blit: Normal 32->16 vs pixman SRC 8888->565", "BM_Normal32To16", "BM_PixmanSrc32To16", 1.25);
BENCH_TIME_RATIO("blit: Transparent Mask 32->32 sprite vs pixman OVER", "BM_Trans32To32Sprite",
                 "BM_PixmanOver32To32Sprite", 1.0);
BENCH_TIME_RATIO("blit: Transparent Mask run-length 16->16 vs pixman OVER 8888->565",
                 "BM_TransRunLength16To16Sprite", "BM_PixmanOver32To16Sprite", 1.0);
BENCH_PAIRED_RATIO("blit: Normal 32->16 vs pixman SRC a8r8g8b8->r5g6b5 (paired)", "BM_PairedNormal32To16", 1.25);
BENCH_PAIRED_RATIO("blit: Transparent Mask 32->32 discs vs pixman OVER (paired)", "BM_PairedMask32To32Discs", 1.0);
BENCH_PAIRED_RATIO("blit: Transparent Mask 32->32 all soft vs pixman OVER (paired)", "BM_PairedMask32To32Soft",
                   1.25);
BENCH_PAIRED_RATIO("blit: Mask run-length 16->16 all soft vs pixman OVER 8888->565 (paired)",
                   "BM_PairedMaskRunLength16Soft", 1.0);
