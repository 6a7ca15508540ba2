// Transformed blits (scaled, turned, mirrored, between pixels) into frames of 8, 16 and 24 bits:
// the picture a 32-bit frame would receive, converted to the frame's depth. Each case widens a
// random background to 32 bits, draws there, narrows the pixels that changed and compares byte
// for byte with the same draw into the shallow frame.
#include "AggRenderingBufferFrameProperty.h"
#include "BlitTablesTestSupport.h"
#include "ColorPacking.h"
#include "ColorTables.h"
#include "Frame.h"

#include <gtest/gtest.h>

#include <random>
#include <string.h>

namespace {

struct CDepthFixture : public ::testing::Test
{
    CBlitTablesScope m_Tables;

    void TearDown() override
    {
        g_BlitXSmoothing = 0;
        GetGamePalette().Free();
    }
};

// The 32-bit pixel (red, green, blue, alpha 255) of a pixel of the given depth.
void Widen(int bits, const uint8_t* d, uint8_t* wide)
{
    if (bits == 24) {
        wide[0] = d[2], wide[1] = d[1], wide[2] = d[0];
    } else if (bits == 16) {
        const uint32_t pixel = uint32_t(d[0]) | (uint32_t(d[1]) << 8);
        wide[0] = uint8_t(g_Expand5Table[pixel >> 11]);
        wide[1] = uint8_t(g_Expand6Table[(pixel >> 5) & 63]);
        wide[2] = uint8_t(g_Expand5Table[pixel & 31]);
    } else {
        const uint8_t* entry = GetGamePalette().GetData() + 3 * d[0];
        wide[0] = entry[2], wide[1] = entry[1], wide[2] = entry[0];
    }
    wide[3] = 255;
}

void Narrow(int bits, const uint8_t* wide, uint8_t* d)
{
    if (bits == 24) {
        d[0] = wide[2], d[1] = wide[1], d[2] = wide[0];
    } else if (bits == 16) {
        const uint32_t pixel = RGBTo565(wide[0], wide[1], wide[2]);
        d[0] = uint8_t(pixel), d[1] = uint8_t(pixel >> 8);
    } else {
        d[0] = GetGamePalette().FindNearestColor(wide[0], wide[1], wide[2], 1, 256);
    }
}

uint8_t* PixelAt(CFrame& frame, int x, int y)
{
    return frame.GetPixels() + (size_t(frame.GetStride()) * size_t(y) + size_t(x)) * frame.GetBytesPerPixel();
}

// A random picture with alphas at and around the blends' thresholds, offsets sometimes centred.
void FillSource(CFrame& source, std::mt19937& random)
{
    static const uint8_t edges[] = { 0, 4, 5, 250, 251, 255 };
    const int width = int(source.GetWidth()), height = int(source.GetHeight());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = PixelAt(source, x, y);
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(random());
            p[3] = random() % 2 ? edges[random() % 6] : uint8_t(random());
        }
}

struct CCase
{
    float x, y, angle, scaleX, scaleY, originX, originY;
    uint32_t flags;
    CPixelColor tint;
    int smoothing;
};

// Draws the case into a copy of background (depth 8, 16 or 24) and into its 32-bit widening; the
// shallow frame must hold the narrowed 32-bit result where the 32-bit draw changed a pixel and its
// own pixel elsewhere. Answers the number of pixels the draw changed.
int ExpectConvertedPicture(CFrame& source, CFrame& background, const CCase& c, const char* what)
{
    const int bits = int(background.GetBitsPerPixel()), bytes = bits / 8;
    const int width = int(background.GetWidth()), height = int(background.GetHeight());
    CFrame shallow, wide;
    shallow.Create(uint32_t(width), uint32_t(height), uint32_t(bits));
    wide.Create(uint32_t(width), uint32_t(height), 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            memcpy(PixelAt(shallow, x, y), PixelAt(background, x, y), size_t(bytes));
            Widen(bits, PixelAt(background, x, y), PixelAt(wide, x, y));
        }
    CFrame widened;
    widened.Create(uint32_t(width), uint32_t(height), 32);
    memcpy(widened.GetPixels(), wide.GetPixels(), size_t(wide.GetStride()) * size_t(height) * 4);

    g_BlitXSmoothing = c.smoothing;
    CBlitXParams wideParams(&source, c.x, c.y, c.angle, c.scaleX, c.scaleY, c.tint, c.flags, c.originX, c.originY, 1);
    CBlitXParams shallowParams = wideParams;
    EXPECT_EQ(1, wide.BlitX(wideParams));
    EXPECT_EQ(1, shallow.BlitX(shallowParams));
    EXPECT_EQ(wideParams.m_DestRect.left, shallowParams.m_DestRect.left) << what;
    EXPECT_EQ(wideParams.m_DestRect.top, shallowParams.m_DestRect.top) << what;
    EXPECT_EQ(wideParams.m_DestRect.right, shallowParams.m_DestRect.right) << what;
    EXPECT_EQ(wideParams.m_DestRect.bottom, shallowParams.m_DestRect.bottom) << what;

    int changed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t expected[4];
            memcpy(expected, PixelAt(background, x, y), size_t(bytes));
            if (memcmp(PixelAt(wide, x, y), PixelAt(widened, x, y), 3) != 0) {
                Narrow(bits, PixelAt(wide, x, y), expected);
                ++changed;
            }
            if (memcmp(expected, PixelAt(shallow, x, y), size_t(bytes)) != 0) {
                ADD_FAILURE() << what << " depth " << bits << " pixel " << x << ", " << y << " at " << c.x << ", "
                              << c.y << " angle " << c.angle << " scale " << c.scaleX << " x " << c.scaleY
                              << " flags " << c.flags << " smoothing " << c.smoothing;
                return changed;
            }
        }
    return changed;
}

CCase RandomCase(std::mt19937& random, CFrame& background)
{
    auto uniform = [&random](float low, float high) {
        return low + (high - low) * float(random() % 65536) / 65536.0f;
    };
    CCase c;
    c.x = uniform(-20.0f, float(background.GetWidth()) + 20.0f);
    c.y = uniform(-20.0f, float(background.GetHeight()) + 20.0f);
    const uint32_t road = random() % 4;
    c.angle = road == 0 ? uniform(-180.0f, 180.0f) : 0.0f;
    c.scaleX = road == 1 ? uniform(0.3f, 2.5f) : 1.0f;
    c.scaleY = road == 1 ? (random() % 2 ? c.scaleX : uniform(0.3f, 2.5f)) : 1.0f;
    c.flags = road == 2 ? CBlitXParams::kMirrorX << (random() % 2) : 0;
    // road 3: only moved to a position between pixels.
    c.originX = float(random() % 9);
    c.originY = float(random() % 9);
    const uint32_t pick = random() % 4;
    c.tint = pick == 0 ? CPixelColor(255, 255, 255, 255)
           : pick == 1 ? CPixelColor(255, 255, 255, int(40 + random() % 216))
                       : CPixelColor(int(random() % 256), int(random() % 256), int(random() % 256),
                                     int(40 + random() % 216));
    c.smoothing = int(random() % 2);
    if (c.smoothing && random() % 4 == 0)
        c.flags |= CBlitXParams::kAdditiveTint;
    return c;
}

void RunRandomCases(int bits, uint32_t seed, int rounds)
{
    std::mt19937 random(seed);
    int drawn = 0;
    for (int round = 0; round < rounds; ++round) {
        CFrame source;
        source.Create(1 + random() % 40, 1 + random() % 40, 32);
        FillSource(source, random);
        if (round % 3 == 1)
            source.SetOffset(-int(source.GetWidth() / 2), -int(source.GetHeight() / 2));
        CFrame background;
        background.Create(30 + random() % 50, 30 + random() % 50, uint32_t(bits));
        const size_t size = size_t(background.GetStride()) * background.GetHeight() * size_t(bits / 8);
        for (size_t i = 0; i < size; ++i)
            background.GetPixels()[i] = uint8_t(random());
        if (ExpectConvertedPicture(source, background, RandomCase(random, background), "random"))
            ++drawn;
        if (::testing::Test::HasFailure())
            return;
    }
    // Most pictures land on the frame: the comparison is not one of two untouched frames.
    EXPECT_GT(drawn, rounds / 2) << "depth " << bits;
}

TEST_F(CDepthFixture, TransformedBlitsInto24BitsMatchThe32BitPicture)
{
    RunRandomCases(24, 2401, 300);
}

TEST_F(CDepthFixture, TransformedBlitsInto16BitsMatchThe32BitPicture)
{
    RunRandomCases(16, 1601, 300);
}

TEST_F(CDepthFixture, TransformedBlitsInto8BitsMatchThe32BitPicture)
{
    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);
    std::mt19937 random(801);
    for (uint32_t i = 0; i < 768; ++i)
        palette.GetData()[i] = uint8_t(random());
    SetGamePalette(palette);
    RunRandomCases(8, 802, 120);
}

// An opaque white square scaled up to 2.5 at a position between pixels over black: the pixels it
// covers whole are white at every depth, the edges part-way, and nothing outside is touched.
TEST_F(CDepthFixture, ScaledOpaquePictureCoversTheFrame)
{
    const struct
    {
        int bits;
        uint32_t white;
    } depths[] = { { 16, 0xFFFF }, { 24, 0xFFFFFF } };
    for (const auto& depth : depths) {
        CFrame source;
        source.Create(8, 8, 32);
        memset(source.GetPixels(), 255, size_t(source.GetStride()) * 8 * 4);
        CFrame frame;
        frame.Create(40, 40, uint32_t(depth.bits));
        frame.Clear();
        CBlitXParams params(&source, 10.5f, 10.5f, 0.0f, 2.5f, 2.5f, CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f,
                            1);
        ASSERT_EQ(1, frame.BlitX(params));
        EXPECT_EQ(10, params.m_DestRect.left);
        EXPECT_EQ(31, params.m_DestRect.right);
        auto value = [&frame, &depth](int x, int y) {
            uint32_t v = 0;
            memcpy(&v, PixelAt(frame, x, y), size_t(depth.bits / 8));
            return v;
        };
        EXPECT_EQ(depth.white, value(11, 11)) << depth.bits;
        EXPECT_EQ(depth.white, value(29, 29)) << depth.bits;
        EXPECT_NE(0u, value(10, 20)) << depth.bits;              // half covered
        EXPECT_NE(depth.white, value(10, 20)) << depth.bits;
        EXPECT_EQ(0u, value(9, 20)) << depth.bits;
        EXPECT_EQ(0u, value(31, 20)) << depth.bits;
    }
}

} // namespace
