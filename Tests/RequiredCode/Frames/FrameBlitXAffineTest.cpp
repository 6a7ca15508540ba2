// Pictures that BlitX turns, scales or mirrors: the engine's bilinear spans and vector blend rows
// (the widest the processor has, then the baseline ones) against the anti-grain bilinear
// generator and the blends pixel by pixel, byte for byte, over random pictures, angles, scales,
// positions (cut by every edge), tints, alphas and destination depths; nearest samples too.
#include "AggRenderingBufferFrameProperty.h"
#include "BilinearAffineSpans.h"
#include "BlitTablesTestSupport.h"
#include "Frame.h"
#include "FrameTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>
#include <string.h>

namespace {

size_t FrameBytes(CFrame& frame)
{
    return size_t(frame.GetStride()) * frame.GetHeight() * size_t(frame.GetBytesPerPixel());
}

void FillRandom(CFrame& frame, std::mt19937& random)
{
    for (size_t i = 0; i < FrameBytes(frame); ++i)
        frame.GetPixels()[i] = uint8_t(random());
}

uint8_t RandomAlpha(std::mt19937& random)
{
    static const uint8_t edges[] = { 0, 1, 4, 5, 250, 251, 254, 255 };
    return random() % 2 ? edges[random() % 8] : uint8_t(random());
}

struct CAffineFixture : public ::testing::Test
{
    void SetUp() override
    {
        m_Smoothing = g_BlitXSmoothing;
        g_BlitXSmoothing = 1;
    }
    void TearDown() override
    {
        g_BlitXAffineSpans = 2;
        g_BlitXSmoothing = m_Smoothing;
    }

    CBlitTablesScope                    m_Tables;
    FrameTestSupport::CGamePaletteScope m_Palette;  // for 8-bit destinations
    int                                 m_Smoothing = 0;
};

// Draws params' picture onto copies of background with each kernel and with the anti-grain
// generator; a failure when any differs.
void ExpectSameBytes(const CBlitXParams& params, CFrame& background, const char* what)
{
    CFrame reference;
    reference.Create(background.GetWidth(), background.GetHeight(), background.GetBitsPerPixel());
    memcpy(reference.GetPixels(), background.GetPixels(), FrameBytes(background));
    CBlitXParams referenceParams = params;
    g_BlitXAffineSpans = 0;
    reference.BlitX(referenceParams);
    for (int level = 2; level >= 1; --level) {
        CFrame fast;
        fast.Create(background.GetWidth(), background.GetHeight(), background.GetBitsPerPixel());
        memcpy(fast.GetPixels(), background.GetPixels(), FrameBytes(background));
        CBlitXParams fastParams = params;
        g_BlitXAffineSpans = level;
        fast.BlitX(fastParams);
        g_BlitXAffineSpans = 2;
        ASSERT_EQ(0, memcmp(fast.GetPixels(), reference.GetPixels(), FrameBytes(fast)))
            << what << " kernel " << level << " depth " << background.GetBitsPerPixel() << " picture "
            << params.m_Source->GetWidth() << "x" << params.m_Source->GetHeight() << " at " << params.m_X << ", "
            << params.m_Y << " angle " << params.m_Angle << " scale " << params.m_ScaleX << " x " << params.m_ScaleY
            << " flags " << params.m_Flags << " smoothing " << g_BlitXSmoothing << " tint " << int(params.m_Tint.m_Red) << " "
            << int(params.m_Tint.m_Alpha);
    }
}

TEST_F(CAffineFixture, RandomTransformsDrawTheGeneratorsBytes)
{
    std::mt19937 random(6407);
    // 8-bit destinations widen and narrow their pixels through the game palette.
    std::vector<std::vector<int>> entries;
    for (int i = 0; i < 256; ++i)
        entries.push_back({ i, int(random() % 256), int(random() % 256), int(random() % 256) });
    CColorTable palette;
    FrameTestSupport::CGamePaletteScope::SetEntries(palette, entries);
    SetGamePalette(palette);
    for (int round = 0; round < 300; ++round) {
        const uint32_t width = 1 + random() % 60, height = 1 + random() % 60;
        CFrame source;
        source.Create(width, height, 32);
        FillRandom(source, random);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                source.GetPixels()[4 * (size_t(source.GetStride()) * y + x) + 3] = RandomAlpha(random);
        // One opaque pixel keeps the picture from being passed over as too faint to see.
        source.GetPixels()[3] = 255;

        static const uint32_t depths[] = { 32, 32, 24, 16, 32, 8 };
        CFrame background;
        background.Create(50 + random() % 40, 40 + random() % 40, depths[round % 6]);
        FillRandom(background, random);

        // Anywhere around the frame, so that every edge cuts some pictures.
        const float reach = float(width + height);
        const float x = -reach + float(random() % 1000) / 1000.0f * (float(background.GetWidth()) + 2.0f * reach);
        const float y = -reach + float(random() % 1000) / 1000.0f * (float(background.GetHeight()) + 2.0f * reach);
        static const float angles[] = { 30.0f, 90.0f, 180.0f, -45.0f, 1.0f, 270.0f };
        const float angle = round % 3 == 0 ? 0.0f : round % 3 == 1 ? angles[random() % 6] : float(random() % 3600) / 10.0f;
        const float scaleX = 0.3f + float(random() % 300) / 100.0f;
        const float scaleY = random() % 2 ? scaleX : 0.3f + float(random() % 300) / 100.0f;
        uint32_t flags = 0;
        if (random() % 4 == 0)
            flags |= CBlitXParams::kMirrorX;
        if (random() % 4 == 0)
            flags |= CBlitXParams::kMirrorY;
        if (random() % 5 == 0)
            flags |= CBlitXParams::kAdditiveTint;
        const uint32_t pick = random() % 3;
        const CPixelColor tint = pick == 0 ? CPixelColor(255, 255, 255, 255)
                               : pick == 1 ? CPixelColor(255, 255, 255, uint8_t(40 + random() % 216))
                                           : CPixelColor(uint8_t(random()), uint8_t(random()), uint8_t(random()),
                                                         uint8_t(40 + random() % 216));
        const float originX = float(random() % (width + 1)), originY = float(random() % (height + 1));
        CBlitXParams params(&source, x, y, angle, scaleX, scaleY, tint, flags, originX, originY, 1);
        ExpectSameBytes(params, background, "random");
        // Without smoothing the samples are the nearest pixels; the blends are the same rows.
        if (round % 3 == 0) {
            g_BlitXSmoothing = 0;
            ExpectSameBytes(params, background, "random nearest");
            g_BlitXSmoothing = 1;
        }
        if (HasFatalFailure())
            return;
    }
}

TEST_F(CAffineFixture, SamplesOnEveryEdgeOfThePicture)
{
    // Pictures one and two pixels across (no neighbour pair inside at all, or a single one),
    // enlarged so that many samples fall between their edge pixels and the clear outside, and
    // large pictures whose spans run from outside the picture across it, at quarter turns (whole
    // sampler steps) and at angles that wander across rows.
    struct { uint32_t m_Width, m_Height; float m_Angle, m_Scale, m_X, m_Y; } cases[] = {
        { 1, 1, 0.0f, 7.5f, 20.3f, 20.6f },   { 2, 1, 90.0f, 6.0f, 20.0f, 20.0f },
        { 1, 2, 45.0f, 9.25f, 30.5f, 25.5f }, { 2, 2, 10.0f, 11.0f, 31.7f, 28.2f },
        { 64, 64, 90.0f, 1.0f, 0.0f, 0.0f },  { 64, 64, 180.0f, 1.0f, 63.5f, 63.5f },
        { 64, 3, 3.0f, 1.0f, -10.25f, 5.0f }, { 3, 64, 87.0f, 1.0f, 40.0f, -12.5f },
        { 64, 64, 30.0f, 0.75f, 60.0f, 50.0f }, { 40, 40, 359.0f, 2.0f, -30.0f, 70.0f },
    };
    std::mt19937 random(64);
    for (const auto& c : cases) {
        CFrame source, background;
        source.Create(c.m_Width, c.m_Height, 32);
        FillRandom(source, random);
        for (size_t i = 3; i < FrameBytes(source); i += 4)
            source.GetPixels()[i] |= 0x80;
        background.Create(64, 64, 32);
        FillRandom(background, random);
        for (const CPixelColor& tint : { CPixelColor(255, 255, 255, 255), CPixelColor(200, 100, 50, 180) }) {
            CBlitXParams params(&source, c.m_X, c.m_Y, c.m_Angle, c.m_Scale, c.m_Scale, tint, 0,
                                float(c.m_Width) / 2.0f, float(c.m_Height) / 2.0f, 1);
            ExpectSameBytes(params, background, "edge case");
        }
    }
}

} // namespace
