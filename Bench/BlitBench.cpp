// "Normal" and "Transparent Mask" over 800 x 600 frames, each beside its yardstick in the same
// run: opaque copies against memcpy and pixman SRC, the alpha blends of a sprite-like picture
// (about 70 % opaque, 20 % transparent, 10 % soft edge) against pixman OVER.
#include "BenchFrames.h"
#include "BenchRatio.h"
#include "BlitNormal.h"
#include "BlitTrans.h"
#include "ColorTables.h"
#include "Frame.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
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
    BenchFrames::RunPixman(state, PIXMAN_OP_SRC, pair.m_Source, PIXMAN_a8b8g8r8, nullptr, pair.m_Destination, PIXMAN_r5g6b5);
}

// The sprite as 32-bit pixels with their alpha; pixman wants premultiplied colours, so the
// yardstick's copy is premultiplied (the work per pixel is the same).
struct CSprite
{
    CFrame m_Sprite, m_Premultiplied, m_Destination32, m_Destination16, m_RunLength;
    std::vector<uint8_t> m_Plane0, m_Plane3, m_Plane4;

    CSprite()
    {
        CBlitType::SInitTables();
        const std::vector<uint8_t> alpha = SpriteAlpha();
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
        m_Destination32.Create(kWidth, kHeight, 32);
        m_Destination16.Create(kWidth, kHeight, 16);
        BenchFrames::FillRandom(m_Destination32, 4);
        BenchFrames::FillRandom(m_Destination16, 5);
        BuildRunLength(alpha);
    }

    // 16-bit run-length form of the sprite: opaque pixels in plane 0, soft ones in planes 4 and 3.
    void BuildRunLength(const std::vector<uint8_t>& alpha)
    {
        uint32_t* rows0 = new uint32_t[kHeight];
        uint32_t* rows3 = new uint32_t[kHeight];
        uint32_t* rows4 = new uint32_t[kHeight];
        for (int y = 0; y < kHeight; ++y) {
            rows0[y] = uint32_t(m_Plane0.size());
            rows3[y] = uint32_t(m_Plane3.size());
            rows4[y] = uint32_t(m_Plane4.size());
            EncodeRow(y, alpha, [](uint8_t a) { return a == 255; }, m_Plane0, nullptr);
            EncodeRow(y, alpha, [](uint8_t a) { return a != 0 && a != 255; }, m_Plane4, &m_Plane3);
        }
        m_RunLength.SetFormat(FRAME_LAYOUT_RLE_ALPHA);
        m_RunLength.SetBitDepth(16);
        m_RunLength.SetSize(kWidth, kHeight);
        m_RunLength.SetPlane(0, Copy(m_Plane0), rows0);
        m_RunLength.SetPlane(3, Copy(m_Plane3), rows3);
        m_RunLength.SetPlane(4, Copy(m_Plane4), rows4);
    }

    static uint8_t* Copy(const std::vector<uint8_t>& bytes)
    {
        uint8_t* data = new uint8_t[bytes.size() + 1];
        memcpy(data, bytes.data(), bytes.size());
        return data;
    }

    template <typename Keep>
    void EncodeRow(int y, const std::vector<uint8_t>& alpha, Keep keep, std::vector<uint8_t>& plane,
                   std::vector<uint8_t>* alphaPlane)
    {
        int x = 0;
        while (x < kWidth) {
            const size_t at = size_t(y) * kWidth + x;
            const bool kept = keep(alpha[at]);
            int n = 1;
            const int limit = kept ? 63 : 127;
            while (x + n < kWidth && n < limit && keep(alpha[at + n]) == kept)
                ++n;
            if (!kept) {
                plane.push_back(uint8_t(0x80 | n));
            } else {
                plane.push_back(uint8_t(0x40 | n));
                for (int i = 0; i < n; ++i) {
                    const uint8_t* p = m_Sprite.GetPixels() + 4 * (at + i);
                    const uint32_t pixel = RGBTo565(p[0], p[1], p[2]);
                    plane.push_back(uint8_t(pixel));
                    plane.push_back(uint8_t(pixel >> 8));
                    if (alphaPlane)
                        alphaPlane->push_back(alpha[at + i]);
                }
            }
            x += n;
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
    BenchFrames::RunPixman(state, PIXMAN_OP_OVER, sprite.m_Premultiplied, PIXMAN_a8b8g8r8, nullptr, sprite.m_Destination16, PIXMAN_r5g6b5);
}

} // namespace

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
