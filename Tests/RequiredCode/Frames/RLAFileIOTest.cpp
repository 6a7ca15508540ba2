// RLA files: the active window and scanline order, colour and matte, the depth and normals
// channels, extra channels that are read past, channel blocks, and the files that are refused.
#include "Frame.h"
#include "FrameChannel.h"
#include "ImageFileTestSupport.h"
#include "ObjectPointerProperty.h"
#include "RLAFileIO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ImageFileTestSupport;

// The answer is 1 for pictures 640, 3, 2 and 1 pixels wide alike, so it is a success flag and not
// a width; a refused file gives 0.
uint32_t Read(CFrame& frame, const Bytes& bytes)
{
    CRLAFileIO reader;
    return reader.Read(&frame, bytes.data(), uint32_t(bytes.size()), "Art/Test.RLA", 32);
}

// A scanline of colour and matte blocks, each pixel's channel c being base + 10 x c + x.
Bytes ColorScanline(uint32_t width, uint8_t base)
{
    Bytes scanline;
    for (uint8_t channel = 0; channel < 4; ++channel) {
        Bytes values;
        for (uint32_t x = 0; x < width; ++x)
            values.push_back(uint8_t(base + 10 * channel + x));
        // Each channel is a block of its own, so the scanline is planar: width 2 and base 0 give
        // the blocks 0 1, 10 11, 20 21 and 30 31, which the reader has to interleave into the
        // pixels 0 10 20 30 and 1 11 21 31.
        Append(scanline, RlaRawBlock(values));
    }
    return scanline;
}

TEST(RLAFileIO, ActiveWindowGivesTheSizeAndTheFirstScanlineIsTheBottomRow)
{
    // A repeat run per 128 bytes keeps the big picture's file small.
    auto filled = [](uint8_t value) {
        Bytes runs;
        // Count 0x7F repeats its value 128 times, one more than the count, so five pairs make
        // exactly 640 bytes. A block has to fill its row exactly, so the number of pairs and the
        // window's width must change together.
        for (int i = 0; i < 5; ++i)
            Append(runs, { 0x7F, value });
        return RlaBlock(runs);
    };
    std::vector<Bytes> scanlines;
    // Only row 0 carries 100 to 103, so a single marked row shows where the first scanline lands.
    for (uint32_t row = 0; row < 480; ++row) {
        Bytes scanline;
        for (uint8_t channel = 0; channel < 4; ++channel)
            Append(scanline, filled(uint8_t(row == 0 ? 100 + channel : channel)));
        scanlines.push_back(scanline);
    }
    CFrame frame;
    // The window's edges are inclusive: 0 to 639 is 640 columns and 0 to 479 is 480 rows.
    ASSERT_EQ(1u, Read(frame, Rla(RlaHeader(0, 639, 0, 479, "renderer"), scanlines)));
    EXPECT_EQ(640, frame.GetWidth());
    EXPECT_EQ(480, frame.GetHeight());
    EXPECT_EQ(32, frame.GetBitsPerPixel());
    // Frame rows run from the top, so scanline 0 belongs in row 479. Index 479 * 640 + 639 is the
    // last pixel of that row, at 4 bytes a pixel.
    EXPECT_EQ(Bytes({ 100, 101, 102, 103 }), Bytes(frame.GetPixels() + (479 * 640 + 639) * 4,
                                                    frame.GetPixels() + (479 * 640 + 640) * 4));
    EXPECT_EQ(Bytes({ 0, 1, 2, 3 }), Bytes(frame.GetPixels(), frame.GetPixels() + 4));
    EXPECT_EQ(nullptr, GetFrameChannel(&frame, FRAME_CHANNEL_ZBUFFER)) << "no parenthesis, no channels";
    EXPECT_EQ(nullptr, GetFrameChannel(&frame, FRAME_CHANNEL_NORMALS));

    // An active window away from the origin.
    CFrame small;
    // The size is the difference of the edges plus one, with signed edges: -5 to -3 gives 3
    // columns, 10 to 11 gives 2 rows.
    ASSERT_EQ(1u, Read(small, Rla(RlaHeader(-5, -3, 10, 11, ""), { ColorScanline(3, 0), ColorScanline(3, 100) })));
    EXPECT_EQ(3, small.GetWidth());
    EXPECT_EQ(2, small.GetHeight());
    EXPECT_EQ(Bytes({ 100, 110, 120, 130, 101, 111, 121, 131, 102, 112, 122, 132,
                      0, 10, 20, 30, 1, 11, 21, 31, 2, 12, 22, 32 }), FramePixels(small));
}

TEST(RLAFileIO, DepthAndNormalsBecomeChannelsNormalsFirst)
{
    // One row of two pixels: depth 0x01020304 and 0xA0B0C0D0; normals packed 0 and all 1023s.
    Bytes scanline = ColorScanline(2, 0);
    // Depth travels as four blocks, highest byte first, each holding that byte for both pixels.
    // Pixel 0 collects 01, 02, 03, 04 and pixel 1 A0, B0, C0, D0.
    Append(scanline, RlaRawBlock({ 0x01, 0xA0 }));
    Append(scanline, RlaRawBlock({ 0x02, 0xB0 }));
    Append(scanline, RlaRawBlock({ 0x03, 0xC0 }));
    Append(scanline, RlaRawBlock({ 0x04, 0xD0 }));
    // Three fields of 10 bits at their highest value make 0x3FFFFFFF; the two top bits stay 0.
    const uint32_t allOnes = (1023u << 20) | (1023u << 10) | 1023u;
    // The normals are split the same way: pixel 1 gives 0x3F, then 0xFF three times, beside a 0
    // for pixel 0. The shift must be signed, or the test against 0 would never end the loop.
    for (int shift = 24; shift >= 0; shift -= 8)
        Append(scanline, RlaRawBlock({ 0, uint8_t(allOnes >> shift) }));
    CFrame frame;
    ASSERT_EQ(1u, Read(frame, Rla(RlaHeader(0, 1, 0, 0, "3ds max (Z N)"), { scanline })));

    CPObjectProperty* property = GetFrameChannelListProperty();
    CObject* held = property->GetDynamicObject(&frame);
    // The following lines go through this pointer, so a missing list has to stop the test here.
    ASSERT_NE(nullptr, held);
    CFrameChannelList* list = static_cast<CFrameChannelList*>(held);
    ASSERT_EQ(2u, list->m_Channels.GetCount());
    // The list runs against the file: the depth blocks come first in the scanline, yet the normals
    // head the list.
    EXPECT_EQ(FRAME_CHANNEL_NORMALS, list->m_Channels[0]->m_ChannelType);
    EXPECT_EQ(FRAME_CHANNEL_ZBUFFER, list->m_Channels[1]->m_ChannelType);

    CFrame* depth = GetFrameChannel(&frame, FRAME_CHANNEL_ZBUFFER);
    // Looking a channel up by type must hand out the frame held in the list and not a copy, so the
    // pointers are compared.
    ASSERT_EQ(list->m_Channels[1]->m_pChannel, depth);
    EXPECT_EQ(32, depth->GetBitsPerPixel());
    // A depth value is kept low byte first, so 0x01020304 reads 4, 3, 2, 1 in memory.
    EXPECT_EQ(Bytes({ 4, 3, 2, 1, 0xD0, 0xC0, 0xB0, 0xA0 }), FramePixels(*depth));
    CFrame* normals = GetFrameChannel(&frame, FRAME_CHANNEL_NORMALS);
    ASSERT_NE(nullptr, normals);
    EXPECT_EQ(24, normals->GetBitsPerPixel());
    EXPECT_EQ(Bytes({ 0, 0, 0, 255, 255, 255 }), FramePixels(*normals));
    EXPECT_EQ(Bytes({ 0, 10, 20, 30, 1, 11, 21, 31 }), FramePixels(frame));

    // Loading again into the same frame: the channels describe the new picture only.
    ASSERT_EQ(1u, Read(frame, Rla(RlaHeader(0, 1, 0, 0, "(Z)"), { [&] {
        Bytes s = ColorScanline(2, 0);
        for (int i = 0; i < 4; ++i)
            Append(s, RlaRawBlock({ 9, 9 }));
        return s; }() })));
    EXPECT_EQ(nullptr, GetFrameChannel(&frame, FRAME_CHANNEL_NORMALS));
    ASSERT_NE(nullptr, GetFrameChannel(&frame, FRAME_CHANNEL_ZBUFFER));
    // The parentheses matter: Bytes(8, 9) is eight bytes of value 9, two pixels of 4 bytes, while
    // braces would make the two bytes 8 and 9.
    EXPECT_EQ(Bytes(8, 9), FramePixels(*GetFrameChannel(&frame, FRAME_CHANNEL_ZBUFFER)));
}

TEST(RLAFileIO, ExtraChannelsAreReadPastAndOnlyDepthKept)
{
    // (ZEO): after the matte, 4 Z blocks, 1 E block and 2 O blocks in every scanline. The last
    // scanline must hold all seven: without the E and O blocks it runs past the end.
    Bytes withAll = ColorScanline(1, 0);
    // The values number the blocks. Depth must take 1 to 4, so a 5, 6 or 7 in the result would
    // mean that an E or O block was taken for depth.
    for (int i = 0; i < 7; ++i)
        Append(withAll, RlaRawBlock({ uint8_t(i + 1) }));
    CFrame frame;
    ASSERT_EQ(1u, Read(frame, Rla(RlaHeader(0, 0, 0, 1, "(ZEO)"), { withAll, withAll })));
    EXPECT_EQ(Bytes({ 4, 3, 2, 1, 4, 3, 2, 1 }), FramePixels(*GetFrameChannel(&frame, FRAME_CHANNEL_ZBUFFER)));
    EXPECT_EQ(nullptr, GetFrameChannel(&frame, FRAME_CHANNEL_NORMALS));

    Bytes depthOnly = ColorScanline(1, 0);
    // This scanline stops after the depth. It stands last in the file, because the bytes after an
    // earlier one could pass for its E and O blocks.
    for (int i = 0; i < 4; ++i)
        Append(depthOnly, RlaRawBlock({ uint8_t(i + 1) }));
    CFrame refused;
    EXPECT_EQ(0u, Read(refused, Rla(RlaHeader(0, 0, 0, 1, "(ZEO)"), { withAll, depthOnly })));
}

TEST(RLAFileIO, ChannelMaskComesFromTheTextAfterTheFirstParenthesis)
{
    // A letter's place in ZEOUNRCBIGTVW is its bit: Z is bit 0, N bit 4, W bit 12, so "(Z N)"
    // gives 0x01 + 0x10 = 0x11. A closing parenthesis does not end the search, which is why "a Z
    // (N) (Z" still finds its last Z, and small letters do not count.
    struct { const char* m_Text; uint32_t m_Mask; } cases[] = {
        { "3ds max (Z N)", 0x11 }, { "(ZEO)", 0x07 }, { "ZN without parenthesis", 0 }, { "", 0 },
        { "(W)", 1u << 12 }, { "(ZEOUNRCBIGTVW)", 0x1FFF }, { "a Z (N) (Z", 0x11 }, { "(z n)", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.m_Mask, GetRLAChannelMask(c.m_Text, 64)) << c.m_Text;
    // The parenthesis is at index 3, just outside the three characters that may be looked at.
    EXPECT_EQ(0u, GetRLAChannelMask("abc(Z", 3)) << "the parenthesis lies past the text's length";
}

TEST(RLAFileIO, PackedNormalsUnpackToRoundedClampedBytes)
{
    CFrame normals;
    normals.Create(4, 2, 24);
    // Each 10-bit field is divided by 4 and rounded, the lowest field going to the first byte.
    // 1023 would round to 256 and is held at 255; 512, 256 and 1 give 128, 64 and 0; 5 and 2 both
    // give 1, where cutting off would turn the 2 into 0.
    const uint32_t packed[4] = { 0, (1023u << 20) | (1023u << 10) | 1023u, (512u << 20) | (256u << 10) | 1u,
                                 (1u << 20) | (2u << 10) | 5u };
    UnpackRLANormals(packed, 4, 1, &normals);
    // Row 1 begins after 4 pixels of 3 bytes. Unpacking into row 1 instead of row 0 shows that the
    // row argument is used.
    const uint8_t* row = normals.GetPixels() + 4 * 3;
    EXPECT_EQ(Bytes({ 0, 0, 0, 255, 255, 255, 0, 64, 128, 1, 1, 0 }), Bytes(row, row + 12));
}

TEST(RLAFileIO, ChannelBlocksCopyOnNegativeCountsAndRepeatOtherwise)
{
    // 0x80 is -128 as a signed count and copies the next 128 bytes. The repeat 0x7F adds 128 more
    // and the repeat 0x00 a single one: 257 in all.
    Bytes runs = { 0x80 };
    for (int i = 0; i < 128; ++i)
        runs.push_back(uint8_t(i));
    Append(runs, { 0x7F, 0xEE, 0x00, 0x11 });
    Bytes file = RlaBlock(runs);
    file.push_back(0x99);   // the next block begins here
    Bytes row(257);
    uint32_t at = 0;
    ASSERT_TRUE(DecodeRLAChannel(file.data(), uint32_t(file.size()), &at, row.data(), 257));
    // The position must stop on the 0x99, since that is where decoding of the next channel starts.
    EXPECT_EQ(uint32_t(file.size() - 1), at);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(i, row[i]);
    for (int i = 128; i < 256; ++i)
        ASSERT_EQ(0xEE, row[i]);
    EXPECT_EQ(0x11, row[256]);

    // The row is 3 bytes long and m_End is how many bytes the decoder may see. In "block past the
    // end" the block itself would fill the row, but only 3 of its 4 bytes are in view, so the end
    // alone causes the refusal.
    struct { const char* m_Name; Bytes m_Block; uint32_t m_End; } refused[] = {
        { "fewer bytes than the row", RlaBlock({ 0x01, 7 }), 4 },
        { "more bytes than the row", RlaBlock({ 0x03, 7 }), 4 },
        { "copy past the block", RlaBlock({ 0xFD, 1, 2 }), 5 },
        { "repeat without its byte", RlaBlock({ 0x02 }), 3 },
        { "block past the end", RlaBlock({ 0x02, 7 }), 3 },
        { "length in the top half", { 0x80, 0x00, 0x02, 7 }, 4 },
        { "no length", { 0x00 }, 1 },
    };
    for (const auto& c : refused) {
        Bytes small(3);
        uint32_t position = 0;
        EXPECT_FALSE(DecodeRLAChannel(c.m_Block.data(), c.m_End, &position, small.data(), 3)) << c.m_Name;
        // The position moves only when a block was decoded; a refusal leaves it where it was.
        EXPECT_EQ(0u, position) << c.m_Name;
    }
}

TEST(RLAFileIO, DamagedFilesAreRefusedAndTheFrameIsUntouched)
{
    const Bytes good = Rla(RlaHeader(0, 1, 0, 1, "(Z)"), { [] {
        Bytes s = ColorScanline(2, 0);
        for (int i = 0; i < 4; ++i)
            Append(s, RlaRawBlock({ 1, 2 }));
        return s; }(), [] {
        Bytes s = ColorScanline(2, 0);
        for (int i = 0; i < 4; ++i)
            Append(s, RlaRawBlock({ 1, 2 }));
        return s; }() });
    {
        CFrame frame;
        // The unpatched file has to load, or the refusals below would prove nothing about the
        // patches.
        ASSERT_EQ(1u, Read(frame, good));
    }
    // Overwrites bytes in a copy and keeps the length, so the patch must lie wholly inside the
    // file.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        Bytes copy = good;
        for (size_t i = 0; i < bytes.size(); ++i)
            copy[at + i] = bytes[i];
        return copy;
    };
    // The header takes 740 bytes and the offset table 4 bytes for each of the two scanlines, so
    // the first colour block begins at 748.
    const size_t firstBlock = 740 + 8;
    // Numbers in the file are high byte first: { 0, 5, 0, 4 } is left 5 and right 4, and { 0, 1,
    // 0, 0 } is the offset 65536. In the short block, length 2 is true, but its repeat gives one
    // byte for a row of two.
    struct { const char* m_Name; Bytes m_File; } cases[] = {
        { "shorter than the header", Bytes(good.begin(), good.begin() + 739) },
        { "16 bits per colour channel", patched(658, { 0, 16 }) },
        { "right before left", patched(8, { 0, 5, 0, 4 }) },
        { "top below bottom", patched(12, { 0, 3, 0, 2 }) },
        { "offset table past the end", Bytes(good.begin(), good.begin() + 745) },
        { "scanline offset past the end", patched(740, { 0, 1, 0, 0 }) },
        { "block length past the end", patched(firstBlock, { 0x7F, 0x00 }) },
        { "block too short for the row", patched(firstBlock, { 0, 2, 0x00, 0 }) },
        { "last scanline cut", Bytes(good.begin(), good.end() - 1) },
    };
    for (const auto& c : cases) {
        CFrame frame;
        // Size and depth differ from the file's, so a frame that was resized before the damage was
        // noticed would show it.
        frame.Create(3, 3, 16);
        const uint8_t* pixels = frame.GetPixels();
        EXPECT_EQ(0u, Read(frame, c.m_File)) << c.m_Name;
        EXPECT_EQ(pixels, frame.GetPixels()) << c.m_Name;
        EXPECT_EQ(16, frame.GetBitsPerPixel()) << c.m_Name;
        EXPECT_EQ(nullptr, GetFrameChannel(&frame, FRAME_CHANNEL_ZBUFFER)) << c.m_Name;
    }
}

TEST(RLAFileIO, TheFormatIsReadOnlyAndAlwaysRebuilt)
{
    CRLAFileIO io;
    EXPECT_STREQ(".RLA", io.GetExtension());
    EXPECT_TRUE(io.AlwaysRebuild());
    EXPECT_FALSE(io.NeedsRecompression("Art/Fish.RLA"));
    // The bit depth does not depend on the content: bytes that are no RLA file still give 32.
    EXPECT_EQ(32, io.GetBitDepth(reinterpret_cast<const uint8_t*>("no RLA at all"), 13));
    CFrame frame;
    frame.Create(2, 2, 32);
    // The frame has pixels, so it is the format that refuses and not an empty frame.
    EXPECT_FALSE(io.Write(&frame, "out.rla", 0));
    EXPECT_TRUE(ReadBytes("out.rla").empty()) << "nothing is written";
}

} // namespace
