/*
 * Draws small generated pictures with CFrame::BlitX and checks the pixels, the return value and
 * the rectangle it writes back into the parameters. Unrotated, unscaled draws are compared byte
 * for byte with BlitAt through the matching blit type, while mirrored, tinted and scaled ones are
 * checked against positions and values worked out by hand. A typical test fills a source, takes
 * neutral parameters and changes only the fields it is about. The smoothing switch, the current
 * tint colour and the alpha of the listed blit types are process-wide, so a test that changes one
 * must think of the next draw.
 */
#include "AggRenderingBufferFrameProperty.h"
#include "BlitType.h"
#include "Frame.h"
#include "MaxAlphaFrameProperty.h"
#include "MipMapFrameProperty.h"
#include "TintColor.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

namespace {

// The row offset table counts pixels, not bytes, so x is added before multiplying by the pixel
// size: row offset 20 and x = 3 at 32 bits give byte (20 + 3) x 4 = 92. Neither x nor y is
// range-checked.
uint8_t* PixelAt(CFrame& frame, int x, int y)
{
    const int bytes = frame.GetBytesPerPixel();
    return frame.GetPixels() + (size_t(frame.GetPlane0RowOffsets()[y]) + size_t(x)) * size_t(bytes);
}

// A 32-bit picture of distinct opaque pixels: (x, y) is (10 x + 1, 10 y + 1, x + y, 255).
void MakePicture(CFrame& frame, uint32_t width, uint32_t height, uint8_t alpha = 255)
{
    frame.Create(width, height, 32);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = PixelAt(frame, int(x), int(y));
            // The values wrap in wide pictures: x = 26 gives 261, stored as 5. The first byte is
            // odd for any x, so it is never zero and a drawn opaque pixel cannot be mistaken for a
            // blank one.
            p[0] = uint8_t(10 * x + 1), p[1] = uint8_t(10 * y + 1), p[2] = uint8_t(x + y), p[3] = alpha;
        }
}

// Neutral draw: no rotation, scale 1, opaque white tint, no flags, origin (0, 0), drawing on.
// Changing one field afterwards therefore isolates its effect.
CBlitXParams MakeParams(CFrameInterface* source, float x, float y)
{
    return CBlitXParams(source, x, y, 0.0f, 1.0f, 1.0f, CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f, 1);
}

void ExpectRect(const CRect& rect, int left, int top, int right, int bottom)
{
    EXPECT_EQ(left, rect.left);
    EXPECT_EQ(top, rect.top);
    EXPECT_EQ(right, rect.right);
    EXPECT_EQ(bottom, rect.bottom);
}

bool FramesEqual(CFrame& a, CFrame& b)
{
    // Sizes are compared first so that memcmp never runs past the smaller frame. The factor 4
    // means both frames must be 32 bits deep.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           memcmp(a.GetPixels(), b.GetPixels(), size_t(a.GetWidth()) * size_t(a.GetHeight()) * 4) == 0;
}

bool IsBlank(CFrame& frame)
{
    // Counts 4 bytes a pixel, so the frame must be 32 bits deep. Tests that call this on a frame
    // they never filled also rely on Create leaving the pixels zeroed.
    const size_t size = size_t(frame.GetWidth()) * size_t(frame.GetHeight()) * 4;
    for (size_t i = 0; i < size; ++i)
        if (frame.GetPixels()[i])
            return false;
    return true;
}

// Smoothing is process-wide: a test that switches it on puts it back.
struct CSmoothingScope
{
    // The initializer saves the old value before the body overwrites it. The destructor restores
    // it even when a failed ASSERT leaves the test early.
    explicit CSmoothingScope(int value) : m_Old(g_BlitXSmoothing) { g_BlitXSmoothing = value; }
    ~CSmoothingScope() { g_BlitXSmoothing = m_Old; }
    int m_Old;
};

TEST(FrameBlitXTest, FaintPicturesAreSkippedBeforeAnything)
{
    CFrame source, destination;
    MakePicture(source, 4, 4);
    destination.Create(20, 20, 32);
    CBlitXParams params = MakeParams(&source, 5.0f, 5.0f);
    params.m_Tint.SetRGBAValid(255, 255, 255, 9);      // (255 x 9) >> 8 = 8
    // A marker no draw here would produce: if it survives, BlitX returned before writing its
    // rectangle.
    params.m_DestRect.Set(7, 7, 7, 7);
    EXPECT_EQ(1, destination.BlitX(params));
    ExpectRect(params.m_DestRect, 7, 7, 7, 7);
    EXPECT_TRUE(IsBlank(destination));
    // One step more alpha gives (255 x 10) >> 8 = 9, the first value that passes.
    params.m_Tint.SetRGBAValid(255, 255, 255, 10);
    EXPECT_EQ(1, destination.BlitX(params));
    ExpectRect(params.m_DestRect, 5, 5, 9, 9);     // past the test: the rectangle is written
}

TEST(FrameBlitXTest, RefusedCalls)
{
    CFrame source, destination, before;
    MakePicture(source, 4, 4);
    MakePicture(destination, 20, 20);                  // visible, so the faintness test lets it by
    MakePicture(before, 20, 20);
    // A frame may not be drawn onto itself: the answer is 0, not the 1 of a draw that was merely
    // skipped.
    CBlitXParams params = MakeParams(&destination, 1.0f, 1.0f);
    params.m_DestRect.Set(3, 3, 3, 3);
    EXPECT_EQ(0, destination.BlitX(params));
    params = MakeParams(&source, 1.0f, 1.0f);
    params.m_ScaleX = 0.0f;
    // The assignment above replaced the whole parameter block, so the marker has to be set again.
    params.m_DestRect.Set(3, 3, 3, 3);
    EXPECT_EQ(0, destination.BlitX(params));
    // A valid x scale again, so only the negative y scale can cause the next refusal.
    params.m_ScaleX = 1.0f;
    params.m_ScaleY = -1.0f;
    EXPECT_EQ(0, destination.BlitX(params));
    EXPECT_TRUE(FramesEqual(before, destination));
    ExpectRect(params.m_DestRect, 3, 3, 3, 3);
}

TEST(FrameBlitXTest, FastPathIsBlitAtWithTransparentMask)
{
    CFrame source, viaBlitX, viaBlitAt;
    MakePicture(source, 6, 5, 200);
    source.SetOffset(-2, -1);
    viaBlitX.Create(30, 30, 32);
    viaBlitAt.Create(30, 30, 32);
    // A background other than zero makes the half-transparent blend depend on the destination too,
    // so a wrong alpha shows up in the comparison.
    memset(viaBlitX.GetPixels(), 40, 30 * 30 * 4);
    memset(viaBlitAt.GetPixels(), 40, 30 * 30 * 4);
    CBlitType* mask = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    ASSERT_NE(nullptr, mask);

    CBlitXParams params = MakeParams(&source, 10.0f, 20.0f);
    params.m_Tint.SetRGBAValid(255, 255, 255, 128);
    EXPECT_EQ(1, viaBlitX.BlitX(params));
    // BlitAt takes no alpha of its own, so the reference draw sets it on the blit type. It must go
    // back to 1 afterwards because the type comes from the shared list.
    mask->SetAlpha(128.0f / 255.0f);
    viaBlitAt.BlitAt(&source, 10, 20, mask);
    mask->SetAlpha(1.0f);
    EXPECT_TRUE(FramesEqual(viaBlitX, viaBlitAt));
    EXPECT_EQ(1.0f, mask->GetAlpha());                 // put back
    // Position plus offset gives the corner, 10 - 2 = 8 and 20 - 1 = 19; the 6 x 5 picture then
    // ends at 14 and 24.
    ExpectRect(params.m_DestRect, 8, 19, 14, 24);
    EXPECT_EQ(255u, g_CurrentTintColor[0]);
    EXPECT_EQ(128u, g_CurrentTintColor[3]);

    // An angle of 0.4 degrees is still the fast path (drawn unrotated).
    params.m_Angle = 0.4f;
    // A new x moves the expected left edge to 3 - 2 = 1, so a rectangle left over from the first
    // draw would fail.
    params.m_X = 3.0f;
    EXPECT_EQ(1, viaBlitX.BlitX(params));
    ExpectRect(params.m_DestRect, 1, 19, 7, 24);
    // 0.6 degrees is transformed: the rotated corners reach beyond the picture's box.
    params.m_Angle = 0.6f;
    EXPECT_EQ(1, viaBlitX.BlitX(params));
    EXPECT_TRUE(params.m_DestRect.left < 1 || params.m_DestRect.right > 7 || params.m_DestRect.top < 19 ||
                params.m_DestRect.bottom > 24);

    // No drawing: only the rectangle.
    CFrame untouched;
    untouched.Create(30, 30, 32);
    params = MakeParams(&source, 4.0f, 4.0f);
    params.m_Draw = 0;
    params.m_OriginX = 1.5f;
    EXPECT_EQ(1, untouched.BlitX(params));
    EXPECT_TRUE(IsBlank(untouched));
    ExpectRect(params.m_DestRect, 0, 3, 6, 8);         // 2.5 - 2 = 0.5 truncates to 0
}

TEST(FrameBlitXTest, FastPathTintsThroughTheTintedTypes)
{
    CBlitType* multiply = FindTintBlitType(TINT_BLIT_MULTIPLY);
    CBlitType* add = FindTintBlitType(TINT_BLIT_ADD);
    ASSERT_NE(nullptr, multiply);
    ASSERT_NE(nullptr, add);
    CFrame source;
    MakePicture(source, 4, 4);
    // Pairs the flags given to BlitX with the blit type the reference draw must use.
    const struct { uint32_t m_Flags; CBlitType* m_Type; } cases[] = { { 0, multiply }, { CBlitXParams::kAdditiveTint, add } };
    for (const auto& c : cases) {
        CFrame viaBlitX, viaBlitAt;
        viaBlitX.Create(10, 10, 32);
        viaBlitAt.Create(10, 10, 32);
        memset(viaBlitX.GetPixels(), 30, 400);
        memset(viaBlitAt.GetPixels(), 30, 400);
        CBlitXParams params = MakeParams(&source, 2.0f, 3.0f);
        params.m_Tint.SetRGBAValid(128, 64, 255, 200);
        params.m_Flags = c.m_Flags;
        EXPECT_EQ(1, viaBlitX.BlitX(params));
        // BlitAt has no tint argument; the tinted types read the global colour, so it must be set
        // before the reference draw.
        SetCurrentTintColor(128, 64, 255, 200);
        viaBlitAt.BlitAt(&source, 2, 3, c.m_Type);
        EXPECT_TRUE(FramesEqual(viaBlitX, viaBlitAt)) << c.m_Flags;
        EXPECT_FALSE(IsBlank(viaBlitX));
    }
}

TEST(FrameBlitXTest, SourcesAreMade32BitsDeepOnce)
{
    CFrame source, destination;
    source.Create(3, 2, 24);
    memset(source.GetPixels(), 90, 3 * 2 * 3);
    source.SetOffset(-1, -2);
    destination.Create(10, 10, 32);
    CBlitXParams params = MakeParams(&source, 4.0f, 4.0f);
    EXPECT_EQ(1, destination.BlitX(params));
    // The conversion happens in the source frame itself, so its size and offsets have to survive
    // it, and the added alpha byte has to be 255.
    EXPECT_EQ(32, source.GetBitsPerPixel());
    EXPECT_EQ(3, source.GetWidth());
    EXPECT_EQ(2, source.GetHeight());
    EXPECT_EQ(-1, source.GetXOffset());
    EXPECT_EQ(-2, source.GetYOffset());
    const uint8_t opaque[4] = { 90, 90, 90, 255 };
    EXPECT_EQ(0, memcmp(opaque, PixelAt(source, 2, 1), 4));
    // Source pixel (2, 1) at hot spot (4, 4) with offsets (-1, -2).
    EXPECT_EQ(0, memcmp(opaque, PixelAt(destination, 5, 3), 3));
    ExpectRect(params.m_DestRect, 3, 2, 6, 4);
}

TEST(FrameBlitXTest, TransformedPathRectanglesAndCulling)
{
    CFrame source, destination;
    MakePicture(source, 10, 20);
    destination.Create(100, 100, 32);
    // The half pixel makes the picture cover 10.5 to 20.5 across, and the rectangle is widened
    // outwards to whole pixels, 10 to 21. The whole y stays at 20 to 40.
    CBlitXParams params = MakeParams(&source, 10.5f, 20.0f);
    EXPECT_EQ(1, destination.BlitX(params));
    ExpectRect(params.m_DestRect, 10, 20, 21, 40);

    CFrame big;
    MakePicture(big, 100, 100);
    params = MakeParams(&big, -300.0f, 10.0f);
    params.m_Angle = 45.0f;
    // A culled draw still answers 1 but clears the rectangle to zeros, unlike a faint picture,
    // which leaves it as it was.
    params.m_DestRect.Set(5, 5, 5, 5);
    EXPECT_EQ(1, destination.BlitX(params));
    ExpectRect(params.m_DestRect, 0, 0, 0, 0);
    params.m_X = -141.0f;                               // 141^2 < 2 x 100^2: not culled
    EXPECT_EQ(1, destination.BlitX(params));
    EXPECT_NE(0, params.m_DestRect.right);
    // Back within the frame horizontally, so only the vertical distance can cull: 142 x 142 =
    // 20164 exceeds 2 x 100 x 100 = 20000.
    params.m_X = 10.0f;
    params.m_Y = 100.0f + 142.0f;                       // beyond the bottom by more than the diagonal
    EXPECT_EQ(1, destination.BlitX(params));
    ExpectRect(params.m_DestRect, 0, 0, 0, 0);
}

TEST(FrameBlitXTest, MirroringFlipsAboutTheOrigin)
{
    for (int smoothing = 0; smoothing < 2; ++smoothing) {
        CSmoothingScope scope(smoothing);
        CFrame source, destination;
        MakePicture(source, 4, 3);
        destination.Create(20, 10, 32);
        // Mirrored about x = 10, the four columns land on 9 down to 6: source column 0 at 9,
        // column 3 at 6. Rows are not flipped, so source row 1 appears at 2 + 1 = 3.
        CBlitXParams params = MakeParams(&source, 10.0f, 2.0f);
        params.m_Flags = CBlitXParams::kMirrorX;
        EXPECT_EQ(1, destination.BlitX(params));
        ExpectRect(params.m_DestRect, 6, 2, 10, 5);
        // Pixel centres fall on source pixel centres: nearest and bilinear sample them exactly
        // inside the picture.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(0, memcmp(PixelAt(source, x, 1), PixelAt(destination, 9 - x, 3), 4)) << "smoothing " << smoothing << " x " << x;
        const uint8_t none[4] = { 0, 0, 0, 0 };
        // The columns just outside the picture must stay empty, so smoothing may not bleed over
        // the edge.
        EXPECT_EQ(0, memcmp(none, PixelAt(destination, 10, 3), 4));
        EXPECT_EQ(0, memcmp(none, PixelAt(destination, 5, 3), 4));
    }
}

TEST(FrameBlitXTest, TransformedTintAndAdditiveBlends)
{
    CFrame source;
    MakePicture(source, 4, 4);
    // Smoothing off: tinted nearest samples; additive draws nothing.
    {
        CSmoothingScope scope(0);
        CFrame destination;
        destination.Create(10, 10, 32);
        CBlitXParams params = MakeParams(&source, 2.0f, 2.0f);
        // Mirroring takes the draw off the plain path while the position stays whole. Source rows
        // 0 and 1 land on rows 1 and 0; rows 2 and 3 fall above the frame.
        params.m_Flags = CBlitXParams::kMirrorY;
        params.m_Tint.SetRGBAValid(128, 255, 255, 255);
        destination.BlitX(params);
        // Row 1 of the destination shows source row 0 (flipped about y = 2); opaque: alpha byte kept.
        const uint8_t* s = PixelAt(source, 1, 0);
        const uint8_t* d = PixelAt(destination, 3, 1);
        // The source byte is 11, so the tinted value is (11 x 128) >> 8 = 5.
        EXPECT_EQ((s[0] * 128) >> 8, d[0]);
        EXPECT_EQ((s[1] * 255) >> 8, d[1]);
        EXPECT_EQ(0, d[3]);

        CFrame additive;
        additive.Create(10, 10, 32);
        params.m_Flags = CBlitXParams::kMirrorY | CBlitXParams::kAdditiveTint;
        EXPECT_EQ(1, additive.BlitX(params));
        EXPECT_TRUE(IsBlank(additive));
        // The rectangle is written although nothing was drawn, and it is not clipped: the top is 2
        // - 4 = -2.
        ExpectRect(params.m_DestRect, 2, -2, 6, 2);
    }
    {
        CSmoothingScope scope(1);
        CFrame additive;
        additive.Create(10, 10, 32);
        memset(additive.GetPixels(), 10, 400);
        CBlitXParams params = MakeParams(&source, 2.0f, 2.0f);
        params.m_Flags = CBlitXParams::kMirrorY | CBlitXParams::kAdditiveTint;
        EXPECT_EQ(1, additive.BlitX(params));
        const uint8_t* s = PixelAt(source, 2, 1);
        const uint8_t* d = PixelAt(additive, 4, 0);
        // The source byte is 21: (21 x 255) >> 8 = 20, then (20 x 64770) >> 16 = 19, added to the
        // background of 10 gives 29. The alpha byte stays at 10.
        EXPECT_EQ(10 + ((((s[0] * 255) >> 8) * 64770) >> 16), d[0]);
        EXPECT_EQ(10, d[3]);
    }
}

TEST(FrameBlitXTest, ScaledDrawsUseTheMipMapChain)
{
    CFrame source, destination;
    MakePicture(source, 64, 64);
    destination.Create(100, 100, 32);
    CBlitXParams params = MakeParams(&source, 10.0f, 10.0f);
    params.m_ScaleX = params.m_ScaleY = 0.2f;
    EXPECT_EQ(1, destination.BlitX(params));
    // The draw attached the chain to the source frame. Level 1 is a quarter of the size, 64 / 4 =
    // 16, which leaves a scale of 0.2 x 4 = 0.8 to apply.
    CMipMapFrameProperty* mipMap = GetMipMapFrameProperty(&source);
    ASSERT_NE(nullptr, mipMap);
    EXPECT_EQ(16, mipMap->m_pLevels[1]->GetWidth());
    // 16 x 0.8 = 12.8 pixels from (10, 10).
    ExpectRect(params.m_DestRect, 10, 10, 23, 23);
    EXPECT_FALSE(IsBlank(destination));
}

} // namespace
