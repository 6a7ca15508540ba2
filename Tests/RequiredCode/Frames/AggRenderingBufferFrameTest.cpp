/*
 * Checks the blend functions byte by byte on tiny pixel rows, and the rendering buffer that a
 * frame carries as a property. The blends are driven by a table: RunBlend copies a row's starting
 * pixel, calls the blend the row selects, and the test compares all four resulting bytes. A
 * separate test passes no cover array, so that the constant cover applies. The last test creates
 * one frame twice and asks for its property after each, expecting the same property object with a
 * buffer that matches the new pixels.
 */
#include "AggRenderingBufferFrameProperty.h"
#include "Frame.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// The span blends read their source colour from this type, while the solid blends take four plain
// bytes.
struct CTestColor
{
    uint8_t r, g, b, a;
};

struct CBlendCase
{
    const char* m_Name;
    int         m_Blend;        // 0 solid normal, 1 solid additive, 2 span normal, 3 tinted, 4 tinted additive
    uint8_t     m_Before[4];
    uint8_t     m_Color[4];     // the solid or span colour
    // Read only by kinds 3 and 4; the other rows leave it at zero.
    uint8_t     m_Tint[4];
    uint8_t     m_Cover;
    uint8_t     m_After[4];
};

void RunBlend(const CBlendCase& c, uint8_t pixel[4])
{
    // Works on a copy, so the table row stays as it was.
    memcpy(pixel, c.m_Before, 4);
    const CTestColor span = { c.m_Color[0], c.m_Color[1], c.m_Color[2], c.m_Color[3] };
    // The 0 passed after this array is the constant cover. A blend that used it in place of the
    // array would leave the pixel alone and fail the rows that expect a change.
    const uint8_t covers[1] = { c.m_Cover };
    switch (c.m_Blend) {
    case 0: BlendSolidNormal(pixel, 1, c.m_Color, covers, 0); break;
    case 1: BlendSolidAdditive(pixel, 1, c.m_Color, covers, 0); break;
    case 2: BlendSpanNormal(pixel, 1, &span, covers, 0); break;
    case 3: BlendSpanTinted(pixel, 1, &span, covers, 0, c.m_Tint); break;
    default: BlendSpanTintedAdditive(pixel, 1, &span, covers, 0, c.m_Tint); break;
    }
}

TEST(AggBlendTest, BlendsFollowTheThresholdsAndFormulas)
{
    // Additive rows add the scaled colour and stop at 255: 200 x 65025 >> 16 = 198, and 100 + 198
    // becomes 255, while 10 gives 9 and so 109. The tinted additive row scales twice: 200 x 128 >>
    // 8 = 100, then 100 x 64770 >> 16 = 98, and 10 + 98 = 108. Shifts round down, so a negative
    // difference moves one further: -100 x 1275 >> 16 = -2.
    const CBlendCase cases[] = {
        // a = 65,025: stored whole, alpha included.
        { "solid opaque", 0, { 10, 20, 30, 40 }, { 200, 100, 50, 255 }, {}, 255, { 200, 100, 50, 255 } },
        // a = 4 x 255 = 1,020: untouched; 5 x 255 = 1,275 blends: 100 + ((200 - 100) x 1275 >> 16) = 101.
        { "solid at 1020", 0, { 100, 100, 100, 7 }, { 200, 0, 100, 255 }, {}, 4, { 100, 100, 100, 7 } },
        { "solid at 1275", 0, { 100, 100, 100, 7 }, { 200, 0, 100, 255 }, {}, 5, { 101, 98, 100, 7 } },
        // a = 128 x 255 = 32,640: (0 - 200) x 32640 >> 16 = floor(-99.6) = -100; alpha kept.
        { "solid half", 0, { 200, 0, 50, 9 }, { 0, 200, 50, 255 }, {}, 128, { 100, 99, 50, 9 } },
        // a = 251 x 255 = 64,005: opaque range.
        { "solid at 64005", 0, { 1, 2, 3, 4 }, { 9, 8, 7, 255 }, {}, 251, { 9, 8, 7, 255 } },
        { "additive saturates", 1, { 100, 100, 0, 5 }, { 200, 10, 0, 255 }, {}, 255, { 255, 109, 0, 5 } },
        { "additive at 1020", 1, { 100, 100, 0, 5 }, { 200, 10, 0, 255 }, {}, 4, { 100, 100, 0, 5 } },
        { "span opaque", 2, { 0, 0, 0, 0 }, { 1, 2, 3, 255 }, {}, 255, { 1, 2, 3, 255 } },
        { "span half alpha", 2, { 0, 0, 0, 0 }, { 200, 100, 0, 128 }, {}, 255, { 99, 49, 0, 0 } },
        // c = 255 x 255 >> 8 = 254; a = 255 x 255 x 255 >> 8 = 64,770: opaque, alpha byte kept.
        { "tinted opaque", 3, { 0, 0, 0, 77 }, { 255, 255, 255, 255 }, { 255, 255, 255, 255 }, 255, { 254, 254, 254, 77 } },
        // c0 = 200 x 128 >> 8 = 100; a = 255 x 255 x 128 >> 8 = 32,512: 0 + (100 x 32512 >> 16) = 49.
        { "tinted half", 3, { 0, 0, 0, 3 }, { 200, 200, 200, 255 }, { 128, 255, 0, 128 }, 255, { 49, 98, 0, 3 } },
        { "tinted faint", 3, { 5, 5, 5, 5 }, { 255, 255, 255, 255 }, { 255, 255, 255, 4 }, 255, { 5, 5, 5, 5 } },
        { "tinted additive", 4, { 250, 10, 0, 1 }, { 200, 200, 200, 255 }, { 255, 128, 0, 255 }, 255, { 255, 108, 0, 1 } },
    };
    for (const CBlendCase& c : cases) {
        uint8_t pixel[4];
        RunBlend(c, pixel);
        EXPECT_EQ(0, memcmp(pixel, c.m_After, 4))
            << c.m_Name << ": " << int(pixel[0]) << "," << int(pixel[1]) << "," << int(pixel[2]) << "," << int(pixel[3]);
    }
}

TEST(AggBlendTest, ConstantCoverWhenNoCoverArray)
{
    uint8_t pixels[8] = { 0, 0, 0, 0, 0, 0, 0, 0 };
    const uint8_t color[4] = { 10, 20, 30, 255 };
    // The one cover of 255 serves both pixels. With alpha 255 it makes them opaque, so the
    // colour's alpha byte is stored too.
    BlendSolidNormal(pixels, 2, color, nullptr, 255);
    const uint8_t expected[8] = { 10, 20, 30, 255, 10, 20, 30, 255 };
    EXPECT_EQ(0, memcmp(pixels, expected, 8));
}

TEST(AggRenderingBufferFrameTest, GetForFollowsThePixelsAndGeometry)
{
    EXPECT_EQ(0, g_BlitXSmoothing);
    CFrame frame;
    frame.Create(8, 4, 32);
    CAggRenderingBufferFrameProperty* property = CAggRenderingBufferFrameProperty::GetFor(&frame);
    ASSERT_NE(nullptr, property);
    EXPECT_EQ(frame.GetPixels(), property->m_Buffer.buf());
    EXPECT_EQ(8u, property->m_Buffer.width());
    EXPECT_EQ(4u, property->m_Buffer.height());
    // 8 pixels of 4 bytes make 32 bytes a row, so row 3 starts 96 bytes into the pixels.
    EXPECT_EQ(32, property->m_Buffer.stride());
    EXPECT_EQ(frame.GetPixels() + 3 * 32, property->m_Buffer.row_ptr(3));

    frame.Create(20, 10, 32);
    // The second Create changes size and stride, yet the property object stays the same. GetFor
    // has to point its buffer at the current pixels: 20 x 4 = 80 bytes a row, with row 9 at byte
    // 720.
    EXPECT_EQ(property, CAggRenderingBufferFrameProperty::GetFor(&frame));
    EXPECT_EQ(frame.GetPixels(), property->m_Buffer.buf());
    EXPECT_EQ(20u, property->m_Buffer.width());
    EXPECT_EQ(10u, property->m_Buffer.height());
    EXPECT_EQ(80, property->m_Buffer.stride());
    EXPECT_EQ(frame.GetPixels() + 9 * 80, property->m_Buffer.row_ptr(9));
}

} // namespace
