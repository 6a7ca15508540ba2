// Pictures that BlitX only moves (no turn or mirror) to a position between pixels, or scales: the
// direct row paths against the rasterised path, byte for byte, over random pictures, positions
// (off every edge, on rounding ties), scales, tints and alphas, with nearest and with bilinear
// sampling.
#include "AggRenderingBufferFrameProperty.h"
#include "BilinearAffineSpans.h"
#include "BlitTablesTestSupport.h"
#include "BlitType.h"
#include "Frame.h"

#include <gtest/gtest.h>

#include <random>
#include <string.h>

namespace {

size_t FrameBytes(CFrame& frame)
{
    return size_t(frame.GetStride()) * frame.GetHeight() * 4;
}

// Every byte of the frame, alpha included, from the generator.
void FillWithNoise(CFrame& frame, std::mt19937& random)
{
    for (size_t i = 0; i < FrameBytes(frame); ++i)
        frame.GetPixels()[i] = uint8_t(random());
}

// A 32-bit frame whose rows are stride pixels apart, wider than the frame: the pixels past its
// width belong to no picture.
void MakePaddedFrame(CFrame& frame, uint32_t width, uint32_t height, uint32_t stride)
{
    frame.Create(stride, height, 32);
    frame.SetSize(width, height);
    frame.ResetGeometry(stride, true);
}

// A copy of from, its rows as far apart as from's.
void CopyFrame(CFrame& from, CFrame& to)
{
    MakePaddedFrame(to, uint32_t(from.GetWidth()), uint32_t(from.GetHeight()), uint32_t(from.GetStride()));
    memcpy(to.GetPixels(), from.GetPixels(), FrameBytes(from));
}

struct CMovedFixture : public ::testing::Test
{
    void TearDown() override
    {
        g_BlitXMovedRows = 4;
        g_BlitXSmoothing = 0;
    }

    CBlitTablesScope m_Tables;  // built for the blends, zeroed again for the tests after this one

    // Draws source onto copies of background through the direct rows (each width of vector rows
    // in turn, down to the baseline ones, as far as the processor has them) and through the
    // rasteriser; a failure when they differ.
    static void ExpectSameBytes(CFrame& source, CFrame& background, float x, float y, const CPixelColor& tint,
                                const char* what, uint32_t flags = 0, float scaleX = 1.0f, float scaleY = 1.0f,
                                float originY = 0.0f)
    {
        for (int rows = 4; rows >= 1; --rows)
            ExpectRowsDrawTheRasterisedBytes(rows, source, background, x, y, tint, what, flags, scaleX, scaleY, originY);
    }

    static void ExpectRowsDrawTheRasterisedBytes(int rows, CFrame& source, CFrame& background, float x, float y,
                                                 const CPixelColor& tint, const char* what, uint32_t flags,
                                                 float scaleX, float scaleY, float originY)
    {
        CFrame direct, rasterised;
        CopyFrame(background, direct);
        CopyFrame(background, rasterised);
        CBlitXParams directParams(&source, x, y, 0.0f, scaleX, scaleY, tint, flags, 0.0f, originY, 1);
        CBlitXParams rasterisedParams = directParams;
        g_BlitXMovedRows = rows;
        direct.BlitX(directParams);
        // The reference: the rasteriser with the anti-grain generator and the blends pixel by pixel.
        g_BlitXMovedRows = 0;
        g_BlitXAffineSpans = 0;
        rasterised.BlitX(rasterisedParams);
        g_BlitXMovedRows = 4;
        g_BlitXAffineSpans = 2;
        EXPECT_EQ(rasterisedParams.m_DestRect.left, directParams.m_DestRect.left);
        EXPECT_EQ(rasterisedParams.m_DestRect.bottom, directParams.m_DestRect.bottom);
        ASSERT_EQ(0, memcmp(direct.GetPixels(), rasterised.GetPixels(), FrameBytes(direct)))
            << what << " rows " << rows << " smoothing " << g_BlitXSmoothing << " flags " << flags << " at " << x << ", "
            << y << " scale " << scaleX << " x " << scaleY << " tint " << int(tint.m_Red) << " " << int(tint.m_Alpha)
            << " size " << source.GetWidth() << "x" << source.GetHeight();
        // Past the frame's width each row's pixels are not the frame's: left as they were.
        const size_t rowBytes = size_t(direct.GetStride()) * 4, widthBytes = size_t(direct.GetWidth()) * 4;
        for (int row = 0; row < direct.GetHeight(); ++row)
            ASSERT_EQ(0, memcmp(direct.GetPixels() + row * rowBytes + widthBytes,
                                background.GetPixels() + row * rowBytes + widthBytes, rowBytes - widthBytes))
                << what << " rows " << rows << ": drawn past the frame's width in row " << row;
    }
};

uint8_t RandomAlpha(std::mt19937& random)
{
    static const uint8_t edges[] = { 0, 1, 4, 5, 250, 251, 254, 255 };
    return random() % 2 ? edges[random() % 8] : uint8_t(random());
}

// A random picture with sides of 1 to maxSide pixels and random alphas (every fourth one, by the
// round, with its hot spot at its centre), and a random background to draw it on.
void MakeRandomPictureAndBackground(std::mt19937& random, int round, uint32_t maxSide, CFrame& source,
                                    CFrame& background)
{
    const uint32_t width = 1 + random() % maxSide, height = 1 + random() % maxSide;
    source.Create(width, height, 32);
    uint8_t* p = source.GetPixels();
    for (size_t i = 0; i < FrameBytes(source); ++i)
        p[i] = uint8_t(random());
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            p[4 * (size_t(source.GetStride()) * y + x) + 3] = RandomAlpha(random);
    if (round % 4 == 1)
        source.SetOffset(-int(width / 2), -int(height / 2));
    background.Create(60 + random() % 40, 50 + random() % 40, 32);
    FillWithNoise(background, random);
}

// Random pictures, backgrounds, positions and tints through both paths, with the smoothing
// switch given; under smoothing every third case is drawn additively too.
void ExpectRandomMovesDrawTheRasterisedBytes(int smoothing)
{
    g_BlitXSmoothing = smoothing;
    std::mt19937 random(6406);
    for (int round = 0; round < 400; ++round) {
        CFrame source, background;
        MakeRandomPictureAndBackground(random, round, 70, source, background);
        const uint32_t width = source.GetWidth(), height = source.GetHeight();


        // Positions anywhere around the frame, some on exact halves and 1/512 steps where the
        // rounding of the samplers ties.
        const int span = int(background.GetWidth()) + 2 * int(width);
        float x = float(int(random() % uint32_t(span)) - int(width)) + float(random() % 1024) / 1024.0f;
        float y = float(int(random() % uint32_t(background.GetHeight() + 2 * height)) - int(height))
                + float(random() % 512) / 512.0f;
        if (round % 7 == 3)
            x = float(int(x)) + 0.5f + 1.0f / 512.0f;
        const uint32_t pick = random() % 4;
        const CPixelColor tint = pick == 0 ? CPixelColor(255, 255, 255, 255)
                               : pick == 1 ? CPixelColor(255, 255, 255, uint8_t(40 + random() % 216))
                                           : CPixelColor(uint8_t(random()), uint8_t(random()), uint8_t(random()),
                                                         uint8_t(40 + random() % 216));
        CMovedFixture::ExpectSameBytes(source, background, x, y, tint, "random");
        // Additive tints are drawn only when smoothing.
        if (smoothing && round % 3 == 0)
            CMovedFixture::ExpectSameBytes(source, background, x, y, tint, "random additive",
                                           CBlitXParams::kAdditiveTint);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST_F(CMovedFixture, RandomMovesDrawTheRasterisedBytes)
{
    ExpectRandomMovesDrawTheRasterisedBytes(0);
}

TEST_F(CMovedFixture, RandomSmoothedMovesDrawTheRasterisedBytes)
{
    ExpectRandomMovesDrawTheRasterisedBytes(1);
}

TEST_F(CMovedFixture, EdgesOnPixelBoundariesAndOneCellPictures)
{
    // A picture one pixel wide inside a single cell, pictures whose edges fall exactly on pixel
    // boundaries on one axis only, pictures cut by each side of the frame and rounding ties.
    struct { uint32_t m_Width, m_Height; float m_X, m_Y; } cases[] = {
        { 1, 1, 3.25f, 4.75f }, { 1, 5, 10.5f, 2.0f }, { 7, 1, 2.0f, 9.125f }, { 9, 9, -4.3f, 3.6f },
        { 9, 9, 3.6f, -4.3f }, { 9, 9, 27.7f, 5.5f }, { 9, 9, 5.5f, 27.7f }, { 40, 40, -5.5f, -5.5f },
        { 3, 3, 31.0f, 0.5f }, { 12, 6, 0.001f, 0.999f }, { 20, 20, 4.998f, 7.002f }, { 33, 2, -0.5f, 30.5f },
        // Left edges on a rounding tie of the sampler (a 1/512 step past a half): rows start
        // just left of the first source pixel.
        { 9, 9, 2.501953125f, 3.25f }, { 9, 9, -3.498046875f, 1.5f }, { 1, 3, 7.501953125f, 2.501953125f },
    };
    std::mt19937 random(77);
    for (const auto& c : cases) {
        CFrame source, background;
        source.Create(c.m_Width, c.m_Height, 32);
        for (size_t i = 0; i < FrameBytes(source); ++i)
            source.GetPixels()[i] = uint8_t(random() | 0x80);
        background.Create(32, 32, 32);
        FillWithNoise(background, random);
        for (int smoothing = 0; smoothing < 2; ++smoothing) {
            g_BlitXSmoothing = smoothing;
            ExpectSameBytes(source, background, c.m_X, c.m_Y, CPixelColor(255, 255, 255, 255), "edge case");
            ExpectSameBytes(source, background, c.m_X, c.m_Y, CPixelColor(200, 100, 50, 180), "edge case tinted");
        }
    }
}

TEST_F(CMovedFixture, SourcesWiderThanTheRowsDrawn)
{
    // A source wider than the widest row drawn directly: cut by a narrow frame far into the
    // source (its rows reach past every row buffer), and whole in a frame as wide, where the
    // rasterised path draws it.
    std::mt19937 random(2100);
    CFrame source;
    source.Create(2100, 3, 32);
    for (size_t i = 0; i < FrameBytes(source); ++i)
        source.GetPixels()[i] = uint8_t(random() | 0x10);
    struct { uint32_t m_Width; float m_X, m_Y; } cases[] = {
        { 64, -1000.3f, 2.6f }, { 64, -2050.7f, -1.4f }, { 64, -2099.5f, 4.5f }, { 2200, 0.5f, 0.25f },
    };
    for (const auto& c : cases) {
        CFrame background;
        background.Create(c.m_Width, 8, 32);
        FillWithNoise(background, random);
        for (int smoothing = 0; smoothing < 2; ++smoothing) {
            g_BlitXSmoothing = smoothing;
            ExpectSameBytes(source, background, c.m_X, c.m_Y, CPixelColor(255, 255, 255, 255), "wide");
            ExpectSameBytes(source, background, c.m_X, c.m_Y, CPixelColor(30, 250, 120, 200), "wide tinted");
        }
    }
}

TEST_F(CMovedFixture, FaintPixelsOnTheEdgeOfBeingDrawn)
{
    // Pixels at alphas around the last one every blend leaves alone (4): the direct rows pass
    // over blocks they judge clear, which must be exactly those the blends would leave. One
    // opaque pixel keeps the picture from being passed over as too faint to see.
    const uint8_t levels[] = { 4, 5, 6 };
    const float positions[][2] = { { 3.3f, 2.6f }, { 10.5f, 4.25f }, { -2.75f, 7.125f } };
    std::mt19937 random(9);
    for (uint8_t level : levels) {
        CFrame source, background;
        source.Create(37, 11, 32);
        for (size_t i = 0; i < FrameBytes(source); ++i)
            source.GetPixels()[i] = (i & 3) == 3 ? level : uint8_t(random());
        source.GetPixels()[3] = 255;
        background.Create(48, 24, 32);
        FillWithNoise(background, random);
        for (const auto& position : positions)
            for (int smoothing = 0; smoothing < 2; ++smoothing) {
                g_BlitXSmoothing = smoothing;
                ExpectSameBytes(source, background, position[0], position[1], CPixelColor(255, 255, 255, 255), "faint");
                ExpectSameBytes(source, background, position[0], position[1], CPixelColor(90, 200, 160, 255),
                                "faint tinted");
            }
    }
}

// Random pictures drawn scaled (no turn) at random positions through both paths: the scales of
// the scene's creatures (0.8 to 1, unequal across and down), shrinking and growing ones, and
// scales just off 1 on one axis, where the sampler's steps along a row are uneven.
void ExpectRandomScalesDrawTheRasterisedBytes(int smoothing)
{
    g_BlitXSmoothing = smoothing;
    static const float scales[][2] = { { 0.8f, 0.8f },    { 0.93f, 0.88f }, { 0.85f, 0.935f }, { 1.0f, 0.9f },
                                       { 0.9f, 1.0f },    { 0.999f, 1.0f }, { 1.001f, 1.0f },  { 0.5f, 0.5f },
                                       { 0.3f, 0.45f },   { 0.1f, 0.2f },   { 1.25f, 1.5f },   { 2.0f, 2.0f },
                                       { 3.7f, 0.6f },    { 0.6f, 3.7f },   { 1.0f, 1.0001f }, { 0.8125f, 0.875f } };
    std::mt19937 random(8114);
    for (int round = 0; round < 400; ++round) {
        CFrame source, background;
        MakeRandomPictureAndBackground(random, round, 60, source, background);
        const uint32_t width = source.GetWidth(), height = source.GetHeight();

        const float* scale = scales[round % (sizeof(scales) / sizeof(scales[0]))];
        const int reachX = int(float(width) * scale[0]) + 2, reachY = int(float(height) * scale[1]) + 2;
        float x = float(int(random() % uint32_t(int(background.GetWidth()) + 2 * reachX)) - reachX) +
                  float(random() % 1024) / 1024.0f;
        const float y = float(int(random() % uint32_t(int(background.GetHeight()) + 2 * reachY)) - reachY) +
                        float(random() % 512) / 512.0f;
        if (round % 7 == 3)
            x = float(int(x)) + 0.5f;
        const uint32_t pick = random() % 4;
        const CPixelColor tint = pick < 2 ? CPixelColor(255, 255, 255, 255)
                               : pick == 2 ? CPixelColor(255, 255, 255, uint8_t(40 + random() % 216))
                                           : CPixelColor(uint8_t(random()), uint8_t(random()), uint8_t(random()),
                                                         uint8_t(40 + random() % 216));
        CMovedFixture::ExpectSameBytes(source, background, x, y, tint, "random scaled", 0, scale[0], scale[1]);
        if (smoothing && round % 3 == 0)
            CMovedFixture::ExpectSameBytes(source, background, x, y, tint, "random scaled additive",
                                           CBlitXParams::kAdditiveTint, scale[0], scale[1]);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST_F(CMovedFixture, RandomScalesDrawTheRasterisedBytes)
{
    ExpectRandomScalesDrawTheRasterisedBytes(0);
}

TEST_F(CMovedFixture, RandomSmoothedScalesDrawTheRasterisedBytes)
{
    ExpectRandomScalesDrawTheRasterisedBytes(1);
}

TEST_F(CMovedFixture, ScaledCreatureOverEveryQuarterPixel)
{
    // A creature-sized picture at the scales the scene gives its creatures, stepped across and
    // down a quarter pixel at a time over a frame edge, and over exact pixels (whole positions
    // are not the untransformed blit when scaled).
    std::mt19937 random(114);
    CFrame source, background;
    source.Create(64, 40, 32);
    FillWithNoise(source, random);
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            source.GetPixels()[4 * (size_t(source.GetStride()) * y + x) + 3] =
                (x < 4 || y < 4 || x >= 60 || y >= 36) ? 0 : RandomAlpha(random);
    background.Create(96, 64, 32);
    FillWithNoise(background, random);
    const float scales[][2] = { { 0.8f, 0.76f }, { 0.9f, 0.95f }, { 1.0f, 0.97f } };
    for (const auto& scale : scales)
        for (int step = 0; step < 16; ++step) {
            const float x = -20.0f + 0.25f * float(step), y = 30.0f + 0.25f * float(step % 5);
            g_BlitXSmoothing = 1;
            ExpectSameBytes(source, background, x, y, CPixelColor(255, 255, 255, 255), "creature", 0, scale[0], scale[1]);
            ExpectSameBytes(source, background, 40.0f + x, 3.0f - y, CPixelColor(255, 255, 255, 128), "creature faded",
                            0, scale[0], scale[1]);
            g_BlitXSmoothing = 0;
            ExpectSameBytes(source, background, x, y, CPixelColor(255, 255, 255, 255), "creature", 0, scale[0], scale[1]);
            if (HasFatalFailure())
                return;
        }
}

// A creature-like picture: clear margins, a soft oval edge of translucent and barely visible
// pixels (alphas 1 to 6 among them) and an opaque body of random colours; 16 bits deep when
// asked, which BlitX makes 32 bits deep (cut to what it shows) before either path draws it.
void MakeCreature(std::mt19937& random, int bits, CFrame& creature)
{
    const int width = 40, height = 30;
    CFrame picture;
    picture.Create(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = (float(x) - 19.5f) / 17.0f, dy = (float(y) - 14.5f) / 12.0f;
            const float d = dx * dx + dy * dy;
            uint8_t* p = picture.GetPixels() + 4 * (size_t(picture.GetStride()) * size_t(y) + size_t(x));
            for (int n = 0; n < 3; ++n)
                p[n] = uint8_t(random());
            p[3] = d < 0.7f ? 255 : d < 1.0f ? uint8_t(1 + int((1.0f - d) * 800.0f) % 255) : 0;
        }
    if (bits == 32) {
        creature.Create(width, height, 32);
        memcpy(creature.GetPixels(), picture.GetPixels(), FrameBytes(picture));
        return;
    }
    creature.Create(width, height, 16);
    creature.Fill(CPixelColor(0, 0, 0, 255));
    creature.BlitAt(&picture, 0, 0, CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL));
}

TEST_F(CMovedFixture, RowPathsAgainstTheRasterisedPathOverEdgesScalesAndTints)
{
    // Every case the direct rows take (32-bit destinations, pictures moved between pixels or
    // scaled without a turn, sampled nearest or smoothed, plain, faded, tinted and additive) at
    // fractions of a pixel on both axes, inside the frame and cut by each of its edges and
    // corners, and reaching past all four at once: the same bytes as the rasterised path.
    struct CPlace { float m_X, m_Y; const char* m_What; };
    const CPlace places[] = {
        { 20.25f, 15.75f, "inside" },          { -17.3f, 20.6f, "cut left" },
        { 74.6f, 18.4f, "cut right" },         { 30.125f, -12.7f, "cut top" },
        { 25.875f, 57.4f, "cut bottom" },      { -9.5f, -8.5f, "cut top left" },
        { 71.99f, -6.01f, "cut top right" },   { -12.2f, 55.55f, "cut bottom left" },
        { 77.7f, 60.3f, "cut bottom right" },  { 33.501953125f, 21.501953125f, "rounding tie" },
    };
    const float scales[][2] = { { 1.0f, 1.0f }, { 0.9f, 0.85f }, { 1.25f, 0.8f }, { 0.5f, 1.0f } };
    const CPixelColor tints[] = { CPixelColor(255, 255, 255, 255), CPixelColor(255, 255, 255, 128),
                                  CPixelColor(200, 90, 40, 230) };
    std::mt19937 random(1141);
    for (int bits : { 32, 16 }) {
        CFrame creature, background, small;
        MakeCreature(random, bits, creature);
        background.Create(96, 72, 32);
        FillWithNoise(background, random);
        // A frame smaller than the picture: every edge cuts it.
        small.Create(30, 20, 32);
        FillWithNoise(small, random);
        for (int smoothing = 0; smoothing < 2; ++smoothing)
            for (const auto& scale : scales)
                for (const CPixelColor& tint : tints) {
                    g_BlitXSmoothing = smoothing;
                    for (const CPlace& place : places)
                        ExpectSameBytes(creature, background, place.m_X, place.m_Y, tint, place.m_What, 0, scale[0],
                                        scale[1]);
                    ExpectSameBytes(creature, small, -5.5f, -4.25f, tint, "past every edge", 0, scale[0], scale[1]);
                    // Additive tints are drawn only when smoothing.
                    if (smoothing)
                        ExpectSameBytes(creature, background, places[0].m_X, places[0].m_Y, tint, "additive",
                                        CBlitXParams::kAdditiveTint, scale[0], scale[1]);
                    if (HasFatalFailure())
                        return;
                }
    }
}

// Smoothed pictures that are mostly clear, whose seen pixels (alpha above 4) the direct rows must
// find among blocks they pass over: clear margins, fully clear rows and a lone seen pixel at each
// edge and corner, the other pixels clear with alphas up to 4 (colours kept, so that a sample
// drawn from them by mistake shows), at widths around the sixteen-pixel steps. Moved and scaled,
// plain, tinted and additive: the rasterised path's bytes.
TEST_F(CMovedFixture, SmoothedRowsOverClearMarginsAndLoneSeenPixels)
{
    // Per row, the seen pixels from m_First to m_Last (none when m_First > m_Last).
    typedef void (*SeenSpan)(int row, int width, int height, int& first, int& last);
    struct CCase { const char* m_What; int m_Width, m_Height; SeenSpan m_Span; };
    const CCase cases[] = {
        { "margins", 40, 12, [](int row, int width, int, int& first, int& last) {
              first = 5 + row % 7, last = width - 4 - row % 5; } },
        { "every other row clear", 33, 10, [](int row, int width, int, int& first, int& last) {
              first = row % 2 ? width : 2, last = width - 3; } },
        { "clear picture", 17, 6, [](int, int width, int, int& first, int& last) { first = width, last = 0; } },
        { "lone pixel at the left edge", 65, 7, [](int row, int, int, int& first, int& last) {
              first = last = row == 3 ? 0 : 1 << 20; } },
        { "lone pixel at the right edge", 65, 7, [](int row, int width, int, int& first, int& last) {
              first = last = row == 3 ? width - 1 : -1; } },
        { "lone pixel at the top edge", 64, 5, [](int row, int, int, int& first, int& last) {
              first = last = row == 0 ? 31 : -1; } },
        { "lone pixel at the bottom edge", 16, 5, [](int row, int, int height, int& first, int& last) {
              first = last = row == height - 1 ? 7 : -1; } },
        { "lone corner pixels", 49, 9, [](int row, int width, int height, int& first, int& last) {
              first = row == 0 ? 0 : row == height - 1 ? width - 1 : width, last = first; } },
        { "full rows", 65, 6, [](int, int width, int, int& first, int& last) { first = 0, last = width - 1; } },
    };
    const float places[][2] = { { 20.25f, 15.75f }, { 3.5f, 7.125f }, { -9.6f, 30.3f }, { 52.4f, -2.7f },
                                { 33.501953125f, 21.501953125f } };
    const float scales[][2] = { { 1.0f, 1.0f }, { 0.9f, 0.85f } };
    const CPixelColor tints[] = { CPixelColor(255, 255, 255, 255), CPixelColor(200, 90, 40, 230) };
    std::mt19937 random(1142);
    CFrame background;
    background.Create(80, 50, 32);
    FillWithNoise(background, random);
    g_BlitXSmoothing = 1;
    auto draw = [&](CFrame& picture, const char* what) {
        for (const auto& scale : scales)
            for (const CPixelColor& tint : tints)
                for (const auto& place : places) {
                    ExpectSameBytes(picture, background, place[0], place[1], tint, what, 0, scale[0], scale[1]);
                    ExpectSameBytes(picture, background, place[0], place[1], tint, what, CBlitXParams::kAdditiveTint,
                                    scale[0], scale[1]);
                }
    };
    for (const CCase& c : cases) {
        CFrame picture;
        picture.Create(uint32_t(c.m_Width), uint32_t(c.m_Height), 32);
        FillWithNoise(picture, random);
        uint8_t* p = picture.GetPixels();
        for (int y = 0; y < c.m_Height; ++y) {
            int first, last;
            c.m_Span(y, c.m_Width, c.m_Height, first, last);
            for (int x = 0; x < c.m_Width; ++x) {
                static const uint8_t clear[] = { 0, 1, 4 }, seen[] = { 5, 255, 130 };
                p[4 * (size_t(picture.GetStride()) * size_t(y) + size_t(x)) + 3] =
                    x >= first && x <= last ? seen[random() % 3] : clear[random() % 3];
            }
        }
        draw(picture, c.m_What);
        if (HasFatalFailure())
            return;
    }
}

// Smoothed pictures whose bodies lie on the edge of being stored whole (alphas 250, 251 and 255:
// a block is stored without a blend only where every sample's alpha is 251 or more) with clear
// margins, at widths around the sixteen-pixel steps, at positions whole on one axis (the
// samples on whole source columns or rows) or between pixels on both, inside the frame and cut by
// each of its sides, moved and scaled: the rasterised path's bytes.
TEST_F(CMovedFixture, SmoothedOpaqueBodiesAndSamplesOnWholeColumnsOrRows)
{
    const uint32_t widths[] = { 16, 17, 33, 48, 64, 65, 97 };
    const float places[][2] = { { 10.0f, 6.37f }, { 9.61f, 5.0f }, { 11.5f, 7.25f }, { 12.99609375f, 4.00390625f },
                                { -7.0f, 3.5f }, { 0.25f, 2.0f }, { 6.0f, -5.75f }, { 3.125f, 20.0f } };
    const float scales[][2] = { { 1.0f, 1.0f }, { 0.9f, 0.85f } };
    static const uint8_t bodies[][3] = { { 255, 255, 255 }, { 251, 255, 252 }, { 250, 255, 251 } };
    std::mt19937 random(1143);
    g_BlitXSmoothing = 1;
    for (uint32_t width : widths)
        for (const auto& body : bodies) {
            const uint32_t height = 12;
            CFrame picture, background;
            picture.Create(width, height, 32);
            uint8_t* p = picture.GetPixels();
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x) {
                    uint8_t* pixel = p + 4 * (size_t(picture.GetStride()) * y + x);
                    for (int n = 0; n < 3; ++n)
                        pixel[n] = uint8_t(random());
                    // Two clear columns and a clear row around the body, a soft pixel now and then.
                    const bool margin = x < 2 || x + 2 >= width || y == 0 || y + 1 == height;
                    pixel[3] = margin ? 0 : random() % 23 == 0 ? uint8_t(random()) : body[random() % 3];
                }
            background.Create(width + 20, 24, 32);
            FillWithNoise(background, random);
            for (const auto& scale : scales) {
                for (const auto& place : places)
                    ExpectSameBytes(picture, background, place[0], place[1], CPixelColor(255, 255, 255, 255),
                                    "opaque body", 0, scale[0], scale[1]);
                ExpectSameBytes(picture, background, float(background.GetWidth() - width / 2) + 0.37f, 9.0f,
                                CPixelColor(255, 255, 255, 255), "opaque body cut right", 0, scale[0], scale[1]);
                if (HasFatalFailure())
                    return;
            }
        }
}

// Smoothed pictures opaque to their edges (a few pixels at the alphas either side of the stored
// and the left-alone ones), so that whole blocks of sixteen lie under full cover in the rows
// between the top and bottom ones, or under an edge cell's cover: one to three rows high (no
// row between, one, two), on whole and fractional columns and rows, moved and scaled.
TEST_F(CMovedFixture, SmoothedFullyCoveredBlocksBetweenTheTopAndBottomRows)
{
    const uint32_t widths[] = { 15, 16, 32, 47, 48 };
    const float places[][2] = { { 8.0f, 5.37f }, { 7.61f, 5.37f }, { 8.0f, 5.0f }, { 7.61f, 4.0f }, { 6.5f, 5.5f } };
    const float scales[][2] = { { 1.0f, 1.0f }, { 0.9f, 0.85f }, { 1.0f, 0.5f } };
    static const uint8_t alphas[] = { 250, 251, 4, 5 };
    std::mt19937 random(1181);
    CFrame background;
    background.Create(70, 14, 32);
    FillWithNoise(background, random);
    g_BlitXSmoothing = 1;
    for (uint32_t width : widths)
        for (uint32_t height = 1; height <= 4; ++height) {
            CFrame picture;
            picture.Create(width, height, 32);
            FillWithNoise(picture, random);
            uint8_t* p = picture.GetPixels();
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x)
                    p[4 * (size_t(picture.GetStride()) * y + x) + 3] = random() % 9 ? 255 : alphas[random() % 4];
            for (const auto& scale : scales)
                for (const auto& place : places) {
                    if (place[0] == float(int(place[0])) && place[1] == float(int(place[1])) && scale[0] == 1.0f &&
                        scale[1] == 1.0f)
                        continue;
                    ExpectSameBytes(picture, background, place[0], place[1], CPixelColor(255, 255, 255, 255),
                                    "fully covered blocks", 0, scale[0], scale[1]);
                    if (HasFatalFailure())
                        return;
                }
        }
}

// Pictures and frames whose rows lie further apart than their width (the bytes between are
// opaque and bright in the picture, so that a sample that reads them shows, and must stay as
// they are in the frame), pictures one pixel wide or high, moved and scaled up and down to
// fractions of a pixel, inside the frame, cut by each of its edges and reaching past its right
// edge over the bytes that follow each row: the rasterised path's bytes.
TEST_F(CMovedFixture, RowsFurtherApartThanTheWidthAndThinPictures)
{
    struct CPicture { uint32_t m_Width, m_Height, m_Stride; };
    const CPicture pictures[] = { { 23, 17, 29 }, { 1, 9, 3 }, { 9, 1, 16 }, { 1, 1, 2 }, { 40, 3, 40 }, { 17, 33, 48 } };
    struct CPlace { float m_X, m_Y; const char* m_What; };
    const CPlace places[] = {
        { 12.3f, 9.6f, "inside" },          { -6.55f, 11.2f, "cut left" },      { 41.7f, 8.45f, "cut right" },
        { 19.125f, -7.3f, "cut top" },      { 14.875f, 36.2f, "cut bottom" },   { 49.4f, 20.5f, "past the right edge" },
        { -3.25f, -2.75f, "cut top left" },
    };
    const float scales[][2] = { { 1.0f, 1.0f }, { 0.9f, 0.85f }, { 1.7f, 1.3f }, { 0.45f, 0.6f }, { 3.0f, 0.5f } };
    const CPixelColor tints[] = { CPixelColor(255, 255, 255, 255), CPixelColor(180, 220, 90, 200) };
    std::mt19937 random(1160);
    CFrame background;
    MakePaddedFrame(background, 50, 40, 61);
    FillWithNoise(background, random);
    for (const CPicture& picture : pictures) {
        CFrame source;
        MakePaddedFrame(source, picture.m_Width, picture.m_Height, picture.m_Stride);
        uint8_t* p = source.GetPixels();
        for (uint32_t y = 0; y < picture.m_Height; ++y)
            for (uint32_t x = 0; x < picture.m_Stride; ++x) {
                uint8_t* pixel = p + 4 * (size_t(picture.m_Stride) * y + x);
                const bool inside = x < picture.m_Width;
                for (int n = 0; n < 3; ++n)
                    pixel[n] = inside ? uint8_t(random()) : 255;
                pixel[3] = inside ? (x + y) % 5 == 0 ? 255 : RandomAlpha(random) : 255;
            }
        ASSERT_EQ(int(picture.m_Stride), source.GetStride());
        for (int smoothing = 0; smoothing < 2; ++smoothing)
            for (const auto& scale : scales)
                for (const CPixelColor& tint : tints)
                    for (const CPlace& place : places) {
                        g_BlitXSmoothing = smoothing;
                        ExpectSameBytes(source, background, place.m_X, place.m_Y, tint, place.m_What, 0, scale[0],
                                        scale[1]);
                        if (HasFatalFailure())
                            return;
                    }
    }
}

// Smoothed pictures under the plain blend at the fractions where the weights across and down
// reach their ends (0, 1/256 and 255/256 of a pixel, and a half), at widths around the eight-
// and sixteen-pixel steps the rows take, inside the frame and cut by each of its edges, moved
// and scaled: shrunk until eight pixels reach sixteen source columns, stretched so that rows
// repeat their source rows, and squeezed down so that rows skip one: the rasterised path's bytes.
TEST_F(CMovedFixture, SmoothedRowsAtTheEndsOfTheirWeightsAndStepsAcrossTheFrame)
{
    const uint32_t widths[] = { 1, 7, 8, 9, 15, 16, 17, 24, 25, 33 };
    const float fractions[][2] = { { 0.0f, 0.37f }, { 0.37f, 0.0f }, { 1.0f / 256.0f, 255.0f / 256.0f },
                                   { 255.0f / 256.0f, 1.0f / 256.0f }, { 0.5f, 0.5f }, { 0.0f, 0.0f } };
    const float places[][2] = { { 9.0f, 6.0f }, { -5.0f, 8.0f }, { 44.0f, 4.0f }, { 12.0f, -4.0f }, { 3.0f, 17.0f } };
    const float scales[][2] = { { 1.0f, 1.0f }, { 0.9f, 0.85f }, { 0.5f, 2.0f }, { 0.53f, 0.45f }, { 2.5f, 0.3f } };
    std::mt19937 random(1170);
    CFrame background;
    background.Create(52, 24, 32);
    FillWithNoise(background, random);
    g_BlitXSmoothing = 1;
    for (uint32_t width : widths) {
        CFrame picture;
        picture.Create(width, 9, 32);
        FillWithNoise(picture, random);
        uint8_t* p = picture.GetPixels();
        // Soft edges: translucent and barely seen alphas on the outer pixels, opaque ones inside.
        for (uint32_t y = 0; y < 9; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const bool edge = x == 0 || y == 0 || x + 1 == width || y == 8;
                p[4 * (size_t(picture.GetStride()) * y + x) + 3] = edge ? RandomAlpha(random) : random() % 4 ? 255 : 251;
            }
        for (const auto& scale : scales)
            for (const auto& fraction : fractions)
                for (const auto& place : places) {
                    // Whole on both axes is the untransformed blit unless the picture is scaled.
                    if (fraction[0] == 0.0f && fraction[1] == 0.0f && scale[0] == 1.0f && scale[1] == 1.0f)
                        continue;
                    ExpectSameBytes(picture, background, place[0] + fraction[0], place[1] + fraction[1],
                                    CPixelColor(255, 255, 255, 255), "weights' ends", 0, scale[0], scale[1]);
                    // A hot spot a hair below the top: positions down off every coarse grid.
                    ExpectSameBytes(picture, background, place[0] + fraction[0], place[1] + fraction[1],
                                    CPixelColor(255, 255, 255, 255), "hot spot a hair down", 0, scale[0], scale[1],
                                    3e-9f);
                    if (HasFatalFailure())
                        return;
                }
    }
}

// Smoothed moved pictures whose last block of columns is a few pixels wide (1 to 5, and none),
// where a source row is summed only once a row drawn reads it: the last five columns hold runs of
// one, two and three clear rows (alphas 0 to 4, colours kept, so that a clear row's colours
// missing from a seen neighbour's sample shows) between seen rows, and a lone seen pixel in the
// last column; at fractions across and down at the weights' ends, inside the frame and cut by
// each of its sides: the rasterised path's bytes.
TEST_F(CMovedFixture, SmoothedMovedNarrowLastBlocksOverClearAndSeenRows)
{
    const uint32_t widths[] = { 1, 3, 4, 15, 16, 17, 18, 19, 20, 31, 35, 36, 48 };
    const float fractions[] = { 0.0f, 1.0f / 256.0f, 0.37f, 255.0f / 256.0f };
    const float places[][2] = { { 6.0f, 3.0f }, { -3.0f, 4.0f }, { 50.0f, 2.0f }, { 4.0f, -3.0f }, { 5.0f, 14.0f } };
    // Per source row of the last columns: seen (1) or clear (0).
    static const uint8_t seenRows[] = { 1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 1 };
    const uint32_t height = sizeof(seenRows);
    std::mt19937 random(1190);
    CFrame background;
    background.Create(60, 24, 32);
    FillWithNoise(background, random);
    g_BlitXSmoothing = 1;
    for (uint32_t width : widths) {
        CFrame picture;
        picture.Create(width, height, 32);
        FillWithNoise(picture, random);
        uint8_t* p = picture.GetPixels();
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const bool last = x + 5 >= width;
                const bool seen = last ? seenRows[y] && (x + 1 == width || y % 3 != 0) : random() % 4 != 0;
                p[4 * (size_t(picture.GetStride()) * y + x) + 3] =
                    uint8_t(seen ? 5 + random() % 251 : random() % 5);
            }
        for (float fractionX : fractions)
            for (float fractionY : fractions)
                for (const auto& place : places) {
                    if (fractionX == 0.0f && fractionY == 0.0f)
                        continue;
                    ExpectSameBytes(picture, background, place[0] + fractionX, place[1] + fractionY,
                                    CPixelColor(255, 255, 255, 255), "narrow last block");
                    if (HasFatalFailure())
                        return;
                }
    }
}

} // namespace
