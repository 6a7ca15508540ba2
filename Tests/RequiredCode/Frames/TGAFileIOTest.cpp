// TGA files: which headers are read, row order, conversion into frames of every depth, run-length
// rows and their damage, and the run-length writer with its packet rules and failures.
#include "../FatalReportTestSupport.h"
#include "ColorPacking.h"
#include "File.h"
#include "FileFlags.h"
#include "Frame.h"
#include "FrameTestSupport.h"
#include "ImageFileTestSupport.h"
#include "Palette.h"
#include "TGAFileIO.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

namespace {

using namespace ImageFileTestSupport;

// The answer is the picture's width, or 0 for a refusal. Without a depth the reader's own
// GetBitDepth supplies it, which is 0 for a header it does not accept; tests that need another
// depth pass one.
uint32_t Read(CFrame& frame, const Bytes& bytes, int depth = -1)
{
    CTGAFileIO reader;
    if (depth < 0)
        depth = reader.GetBitDepth(bytes.data(), uint32_t(bytes.size()));
    return reader.Read(&frame, bytes.data(), uint32_t(bytes.size()), "Art/Test.TGA", depth);
}

// A 2 x 2 picture of four colours as 24-bit file pixels, top row first.
const Bytes kTopRow = { 1, 2, 3, 4, 5, 6 };
// Pixels lie in the file as blue, green, red, and a 24-bit frame keeps that order, so these rows
// serve both as file data and as the expected frame.
const Bytes kBottomRow = { 7, 8, 9, 0, 0, 0 };

// Type 2 is plain true colour and type 10 its run-length form. Fields not set here keep the
// defaults of TgaLayout.
TgaLayout Layout(uint32_t width, uint32_t height, uint8_t depth, uint8_t type = 2)
{
    TgaLayout layout;
    layout.m_Width = width;
    layout.m_Height = height;
    layout.m_Depth = depth;
    layout.m_Type = type;
    return layout;
}

TEST(TGAFileIO, HeadersWithoutColourMapOfTrueColourTypesAndDepthsAreRead)
{
    // An expected depth of 0 means the header is refused. Type 9 passes when the colour map byte
    // is 0, and type 2 fails when it is 1, so that byte is judged apart from the type.
    struct { uint8_t m_ColorMapType, m_Type, m_Depth; int m_Expected; } cases[] = {
        { 0, 2, 24, 24 }, { 0, 9, 32, 32 }, { 0, 10, 24, 24 }, { 0, 10, 32, 32 },
        { 1, 2, 24, 0 },    // a colour map
        { 0, 1, 24, 0 }, { 0, 3, 24, 0 }, { 0, 11, 24, 0 },
        { 0, 2, 16, 0 }, { 0, 2, 8, 0 },
    };
    CTGAFileIO reader;
    for (const auto& c : cases) {
        TgaLayout layout = Layout(1, 1, c.m_Depth, c.m_Type);
        layout.m_ColorMapType = c.m_ColorMapType;
        const Bytes header = TgaHeader(layout);
        EXPECT_EQ(c.m_Expected, reader.GetBitDepth(header.data(), uint32_t(header.size())))
            << int(c.m_ColorMapType) << " " << int(c.m_Type) << " " << int(c.m_Depth);
    }
    const Bytes header = TgaHeader(Layout(1, 1, 24));
    EXPECT_EQ(0, reader.GetBitDepth(header.data(), 17)) << "fewer than 18 bytes";

    CTGAHeader parsed;
    // 300 is 0x012C and needs both bytes of the field, so a reader that took only the low byte
    // would answer 44.
    TgaLayout layout = Layout(300, 2, 32, 10);
    layout.m_Descriptor = 0x28;
    ASSERT_TRUE(ReadTGAHeader(TgaHeader(layout).data(), 18, parsed));
    EXPECT_EQ(300, parsed.m_Width);
    EXPECT_EQ(2, parsed.m_Height);
    EXPECT_EQ(0x28, parsed.m_Descriptor);
}

TEST(TGAFileIO, BottomUpAndTopDownFilesGiveTheSameFrame)
{
    TgaLayout bottomUp = Layout(2, 2, 24);
    // The pixels begin after the 18-byte header and this field, at 218. A length above 127 also
    // catches a byte read as signed.
    bottomUp.m_IdLength = 200;
    Bytes bottomUpData = kBottomRow;
    Append(bottomUpData, kTopRow);
    TgaLayout topDown = Layout(2, 2, 24);
    // Bit 0x20 of the descriptor says that the top row comes first; without it the bottom row
    // does.
    topDown.m_Descriptor = 0x20;
    Bytes topDownData = kTopRow;
    Append(topDownData, kBottomRow);

    for (const Bytes& file : { Tga(bottomUp, bottomUpData), Tga(topDown, topDownData) }) {
        CFrame frame;
        ASSERT_EQ(2u, Read(frame, file));
        EXPECT_EQ(24, frame.GetBitsPerPixel());
        // The stride counts pixels and not bytes: 2 for a row of 6 bytes.
        EXPECT_EQ(2, frame.GetStride());
        Bytes expected = kTopRow;
        Append(expected, kBottomRow);
        EXPECT_EQ(expected, FramePixels(frame));
    }
}

TEST(TGAFileIO, ThirtyTwoBitFileGivesRedGreenBlueAlpha)
{
    CFrame frame;
    ASSERT_EQ(2u, Read(frame, Tga(Layout(2, 1, 32), { 10, 20, 30, 40, 0, 0, 0, 200 })));
    EXPECT_EQ(32, frame.GetBitsPerPixel());
    // Red and blue change places on the way into a 32-bit frame, unlike the 24-bit case. Black
    // keeps the alpha of 200 that the file gives it.
    EXPECT_EQ(Bytes({ 30, 20, 10, 40, 0, 0, 0, 200 }), FramePixels(frame));
}

// A frame of the file's area keeps its depth; the pixels are converted into it.
TEST(TGAFileIO, ExistingFrameOfTheSameAreaKeepsItsDepth)
{
    const Bytes file24 = Tga(Layout(2, 1, 24), { 0, 0, 0, 10, 20, 30 });
    CFrame frame32;
    frame32.Create(2, 1, 32);
    ASSERT_EQ(2u, Read(frame32, file24, 24));
    EXPECT_EQ(32, frame32.GetBitsPerPixel());
    // The file has no alpha, so it is made up: 0 for black and 255 for other colours.
    EXPECT_EQ(Bytes({ 0, 0, 0, 0, 30, 20, 10, 255 }), FramePixels(frame32)) << "black is transparent";

    CFrame frame16;
    // 1 x 2 and 2 x 1 have the same area, so the frame keeps its 16 bits while its width becomes
    // the file's.
    frame16.Create(1, 2, 16);
    ASSERT_EQ(2u, Read(frame16, Tga(Layout(2, 1, 32), { 10, 20, 30, 40, 255, 255, 255, 0 }), 32));
    EXPECT_EQ(16, frame16.GetBitsPerPixel());
    EXPECT_EQ(2, frame16.GetWidth());
    uint16_t pixels[2];
    // The bytes are copied out because the plane is a byte buffer, and reading it through a 16-bit
    // pointer would depend on alignment and aliasing.
    memcpy(pixels, frame16.GetPixels(), 4);
    EXPECT_EQ(RGBTo565(30, 20, 10), pixels[0]);
    EXPECT_EQ(RGBTo565(255, 255, 255), pixels[1]);

    // 8 bits: the nearest colour of the table over entries 1 to 255; black is index 0.
    CColorTable palette;
    // Entry 0 matches the file's second pixel exactly and entry 5 is off by 2 in blue. The
    // expected 5 shows that index 0 is kept for black even when its colour is the nearest.
    FrameTestSupport::CGamePaletteScope::SetEntries(palette, { { 0, 30, 20, 10 }, { 5, 30, 20, 12 }, { 9, 250, 250, 250 } });
    CFrame frame8;
    frame8.Create(3, 1, 8);
    // DecodeTGA is called directly because it takes the colour table as an argument. The size is
    // the 18-byte header plus three pixels of 3 bytes.
    ASSERT_EQ(3u, DecodeTGA(&frame8, Tga(Layout(3, 1, 24), { 0, 0, 0, 10, 20, 30, 255, 255, 255 }).data(),
                            18 + 9, "Art/Test.TGA", &palette, 24));
    EXPECT_EQ(Bytes({ 0, 5, 9 }), FramePixels(frame8));
}

TEST(TGAFileIO, FrameOfTheSameAreaKeepsItsStorageAndTakesTheFileShape)
{
    CFrame frame;
    // 2 x 8 and 4 x 4 are both 16 pixels, so the plane can stay while the shape changes.
    frame.Create(2, 8, 32);
    const uint8_t* storage = frame.GetPixels();
    Bytes data(16 * 4, 7);
    ASSERT_EQ(4u, Read(frame, Tga(Layout(4, 4, 32), data)));
    EXPECT_EQ(storage, frame.GetPixels());
    EXPECT_EQ(4, frame.GetWidth());
    EXPECT_EQ(4, frame.GetHeight());
    EXPECT_EQ(4, frame.GetStride());
    // Values derived from the width have to follow it: log2 of 4 is 2, where the old width of 2
    // had 1.
    EXPECT_EQ(2, frame.GetWidthLog2());
    EXPECT_EQ(data, FramePixels(frame));

    // Another area, or no pixels: a fresh frame at the file's depth.
    CFrame other;
    // 9 pixels cannot take 16, so here the frame gives up its storage and its 8 bits.
    other.Create(3, 3, 8);
    ASSERT_EQ(4u, Read(other, Tga(Layout(4, 4, 32), data)));
    EXPECT_EQ(32, other.GetBitsPerPixel());
    EXPECT_EQ(data, FramePixels(other));
}

// Plain rows must not land in a run-length plane: the frame gets a plain plane of its depth.
TEST(TGAFileIO, RunLengthFrameOfTheSameAreaGetsAPlainPlane)
{
    CFrame frame;
    FrameTestSupport::MakeRunLengthFrame(frame, 2, 1, 8, FRAME_LAYOUT_RLE8);
    FrameTestSupport::SetRunPlane(frame, 0, { { 0x02, 42 } });
    CColorTable palette;
    // Entry 3 equals the file's pixel, which is stored as blue 10, green 20, red 30, so both
    // pixels must become index 3.
    FrameTestSupport::CGamePaletteScope::SetEntries(palette, { { 3, 30, 20, 10 } });
    const Bytes file = Tga(Layout(2, 1, 24), { 10, 20, 30, 10, 20, 30 });
    ASSERT_EQ(2u, DecodeTGA(&frame, file.data(), uint32_t(file.size()), "a.tga", &palette, 24));
    EXPECT_EQ(FRAME_LAYOUT_PLAIN, frame.GetFormat() & FRAME_LAYOUT_MASK);
    // Only the layout changes; the depth stays the frame's 8 bits although the file has 24.
    EXPECT_EQ(8, frame.GetBitsPerPixel());
    EXPECT_EQ(3, frame.GetPixels()[0]);
    EXPECT_EQ(3, frame.GetPixels()[1]);
}

TEST(TGAFileIO, RunLengthRowsAreDecodedRowByRow)
{
    // Row 0 (bottom): a run of 3; row 1 (top): a raw pixel and a run of 2.
    Bytes data = { 0x82, 1, 2, 3 };
    // The high bit of a packet byte marks a run and the low seven bits hold the count less one:
    // 0x82 is a run of 3, 0x00 one raw pixel, 0x81 a run of 2. The packets of each file row add up
    // to its width of 3.
    Append(data, { 0x00, 4, 5, 6, 0x81, 7, 8, 9 });
    CFrame frame;
    ASSERT_EQ(3u, Read(frame, Tga(Layout(3, 2, 24, 10), data)));
    EXPECT_EQ(Bytes({ 4, 5, 6, 7, 8, 9, 7, 8, 9, 1, 2, 3, 1, 2, 3, 1, 2, 3 }), FramePixels(frame));

    CFrame frame32;
    // 0x01 announces two raw pixels of 4 bytes. Red and blue must change places inside packets
    // just as in plain rows.
    ASSERT_EQ(2u, Read(frame32, Tga(Layout(2, 1, 32, 10), { 0x01, 1, 2, 3, 4, 5, 6, 7, 8 })));
    EXPECT_EQ(Bytes({ 3, 2, 1, 4, 7, 6, 5, 8 }), FramePixels(frame32));
}

TEST(TGAFileIODeathTest, PacketRunningPastTheRowEndIsFatal)
{
    // The second file row holds a run of 4 in a row of 3; it is frame row 0 (bottom-up file).
    Bytes data = { 0x82, 1, 2, 3, 0x83, 4, 5, 6 };
    // 0x83 is a run of 4, one pixel more than the row holds. This kind of damage stops the program
    // with a message, whereas data that merely ends too early makes the read answer 0.
    const Bytes file = Tga(Layout(3, 2, 24, 10), data);
    EXPECT_FATAL_STDOUT({
        CFrame frame;
        Read(frame, file);
    });
    EXPECT_EQ("SYSTEM MESSAGE: FATAL ERROR ... The TGA you loaded 'Art/Test.TGA' is corrupt (line 0).\n",
              ReadFatalReport());
}

TEST(TGAFileIO, DataEndingBeforeTheImageIsRefusedAndTheFrameIsUntouched)
{
    // Each file lacks a little of what its header promises: 11 of 12 bytes in the plain rows, 20
    // bytes where the field alone reaches to 28, no packet for the second row, 2 of 3 bytes of a
    // run value, and 11 of the 12 bytes that three raw 32-bit pixels need.
    struct { const char* m_Name; Bytes m_File; } cases[] = {
        { "plain rows short", Tga(Layout(2, 2, 24), Bytes(11, 1)) },
        { "identification field past the end", [] { TgaLayout s = Layout(1, 1, 24); s.m_IdLength = 10;
                                                     Bytes b = Tga(s, { 1, 2, 3 }); b.resize(20); return b; }() },
        { "packet missing", Tga(Layout(3, 2, 24, 10), { 0x82, 1, 2, 3 }) },
        { "run value cut", Tga(Layout(3, 1, 24, 10), { 0x82, 1, 2 }) },
        { "raw pixels cut", Tga(Layout(3, 1, 32, 10), { 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }) },
    };
    for (const auto& c : cases) {
        CFrame frame;
        frame.Create(5, 5, 16);
        const uint8_t* pixels = frame.GetPixels();
        EXPECT_EQ(0u, Read(frame, c.m_File)) << c.m_Name;
        // In "packet missing" the first row is complete, so the fault appears only in the second.
        // The whole of the data has to be checked before the frame is given up.
        EXPECT_EQ(pixels, frame.GetPixels()) << c.m_Name;
        EXPECT_EQ(5, frame.GetWidth()) << c.m_Name;
        EXPECT_EQ(16, frame.GetBitsPerPixel()) << c.m_Name;
    }
}

TEST(TGAFileIO, RefusedHeaderLeavesTheFrameAndWidthZeroSizesIt)
{
    CFrame frame;
    frame.Create(5, 5, 16);
    TgaLayout mapped = Layout(1, 1, 24);
    mapped.m_ColorMapType = 1;
    // The depth is passed in because GetBitDepth would answer 0 for this header; the refusal
    // therefore comes from the read itself.
    EXPECT_EQ(0u, Read(frame, Tga(mapped, { 1, 2, 3 }), 24));
    EXPECT_EQ(5, frame.GetWidth());

    // Here 0 is the width of the picture and not a refusal: the frame is resized to 0 x 3 and
    // loses its pixels. A caller cannot tell the two cases apart by the answer alone.
    EXPECT_EQ(0u, Read(frame, TgaHeader(Layout(0, 3, 24))));
    EXPECT_EQ(0, frame.GetWidth());
    EXPECT_EQ(3, frame.GetHeight());
    EXPECT_EQ(nullptr, frame.GetPixels());
}

TEST(TGAFileIO, OnlyRunLengthFilesNeedNoRecompression)
{
    WriteBytes("rle.tga", Tga(Layout(1, 1, 24, 10), { 0x00, 1, 2, 3 }));
    WriteBytes("plain.tga", Tga(Layout(1, 1, 24, 2), { 1, 2, 3 }));
    // Type 9 is run-length too, but it is the colour-mapped form, and only type 10 counts as done.
    // A file that is too short or does not exist also counts as needing the work.
    WriteBytes("mapped.tga", Tga(Layout(1, 1, 24, 9), { 1, 2, 3 }));
    WriteBytes("short.tga", { 0, 0, 10 });
    CTGAFileIO io;
    EXPECT_FALSE(io.NeedsRecompression("rle.tga"));
    EXPECT_TRUE(io.NeedsRecompression("plain.tga"));
    EXPECT_TRUE(io.NeedsRecompression("mapped.tga"));
    EXPECT_TRUE(io.NeedsRecompression("short.tga"));
    EXPECT_TRUE(io.NeedsRecompression("missing.tga"));
}

// ---- writing --------------------------------------------------------------------------------

TEST(TGAFileIO, RowEncodingFollowsThePacketRules)
{
    const Bytes p = { 1, 2, 3 }, q = { 4, 5, 6 }, r = { 7, 8, 9 };
    auto pixels = [](std::vector<Bytes> list) { Bytes all; for (const Bytes& b : list) Append(all, b); return all; };
    Bytes equal300;
    // A packet holds at most 128 pixels, so 300 equal ones become 128 + 128 + 44: the bytes 0xFF,
    // 0xFF and 0xAB, which is 0x80 + 43.
    for (int i = 0; i < 300; ++i)
        Append(equal300, p);
    // A raw packet never takes the row's last pixel, so two different pixels become two packets.
    // Larger pixels stop a raw packet before a repetition and turn even a pair into a run. With
    // 8-bit pixels a run needs three equal ones at the packet's start, and a raw packet goes on
    // through a repetition, as 1 2 2 2 shows.
    struct { const char* m_Name; Bytes m_Row; uint32_t m_PixelSize; Bytes m_Expected; } cases[] = {
        { "300 equal", equal300, 3, pixels({ { 0xFF }, p, { 0xFF }, p, { 0xAB }, p }) },
        { "raw ends before a repetition", pixels({ p, q, r, r }), 3, pixels({ { 0x01 }, p, q, { 0x81 }, r }) },
        { "one pixel", p, 3, pixels({ { 0x00 }, p }) },
        { "pair", pixels({ q, q }), 3, pixels({ { 0x81 }, q }) },
        { "two different", { 1, 2, 3, 4, 1, 2, 3, 5 }, 4, { 0x00, 1, 2, 3, 4, 0x00, 1, 2, 3, 5 } },
        { "8-bit 1 2 2 2", { 1, 2, 2, 2 }, 1, { 0x02, 1, 2, 2, 0x00, 2 } },
        { "8-bit run of three", { 5, 5, 5, 6 }, 1, { 0x82, 5, 0x00, 6 } },
        { "8-bit pair stays raw", { 7, 7 }, 1, { 0x00, 7, 0x00, 7 } },
    };
    for (const auto& c : cases) {
        const uint32_t count = uint32_t(c.m_Row.size() / c.m_PixelSize);
        // The worst row has a packet byte for each 1-byte pixel and so doubles in size, as the
        // 8-bit pair does, growing from 2 bytes to 4. The buffer is cut to the encoder's answer
        // afterwards.
        Bytes out(c.m_Row.size() * 2 + 2);
        out.resize(EncodeTGARow(c.m_Row.data(), count, c.m_PixelSize, out.data()));
        EXPECT_EQ(c.m_Expected, out) << c.m_Name;
    }
    // 8-bit raw packets are at most 127 pixels long, ending before the last pixel.
    Bytes ramp(200);
    for (int i = 0; i < 200; ++i)
        ramp[i] = uint8_t(i);
    Bytes out(400);
    out.resize(EncodeTGARow(ramp.data(), 200, 1, out.data()));
    // 200 different pixels split into 127, 72 and 1. With a packet byte each that is 128 + 73 + 2
    // = 203 bytes, and the packets start at 0, 128 and 201.
    ASSERT_EQ(203u, out.size());
    EXPECT_EQ(0x7E, out[0]);
    EXPECT_EQ(0x47, out[128]) << "72 pixels, the limit left one";
    EXPECT_EQ(0x00, out[201]);
}

TEST(TGAFileIO, WrittenFileIsRunLengthWithRowsBottomUp)
{
    CFrame frame;
    frame.Create(2, 2, 24);
    memcpy(frame.GetPixels(), Bytes({ 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9 }).data(), 12);
    ASSERT_TRUE(WriteTGA(&frame, "out.tga", 0));
    Bytes expected = TgaHeader(Layout(2, 2, 24, 10));
    // The frame's second row comes first, as two raw packets because its last pixel stands alone;
    // the top row follows as a run of two.
    Append(expected, { 0x00, 4, 5, 6, 0x00, 7, 8, 9, 0x81, 1, 2, 3 });
    EXPECT_EQ(expected, ReadBytes("out.tga"));

    CTGAFileIO io;
    CFrame back;
    EXPECT_FALSE(io.NeedsRecompression("out.tga"));
    const Bytes file = ReadBytes("out.tga");
    // The answer is the width again, and equal pixels show that writing and reading turn the rows
    // the same way.
    ASSERT_EQ(2u, io.Read(&back, file.data(), uint32_t(file.size()), "out.tga", 24));
    EXPECT_EQ(FramePixels(frame), FramePixels(back));
}

TEST(TGAFileIO, ThirtyTwoBitFrameRoundTrips)
{
    CFrame frame;
    frame.Create(37, 5, 32);
    // i / 8 changes every two pixels of 4 bytes. The width of 37 is odd, so some pairs straddle a
    // row end, where a run has to be broken off.
    for (uint32_t i = 0; i < 37 * 5 * 4; ++i)
        frame.GetPixels()[i] = uint8_t((i / 8) * 7 + (i % 4));   // pairs of equal pixels, then changes
    CTGAFileIO io;
    ASSERT_TRUE(io.Write(&frame, "round.tga", 0));
    const Bytes file = ReadBytes("round.tga");
    EXPECT_EQ(32, file[16]);
    CFrame back;
    ASSERT_EQ(37u, io.Read(&back, file.data(), uint32_t(file.size()), "round.tga", 32));
    EXPECT_EQ(FramePixels(frame), FramePixels(back));
}

TEST(TGAFileIO, SixteenBitFrameIsWrittenThrough24Bits)
{
    CFrame frame;
    frame.Create(2, 1, 16);
    // Full red and full blue reach 255 again after 5 bits, so the expected bytes below are exact.
    const uint16_t pixels[2] = { uint16_t(RGBTo565(255, 0, 0)), uint16_t(RGBTo565(0, 0, 255)) };
    memcpy(frame.GetPixels(), pixels, 4);
    // Offsets other than 0 are needed to see that writing through another depth does not leave the
    // frame with changed ones.
    frame.SetOffset(-3, 4);
    ASSERT_TRUE(WriteTGA(&frame, "sixteen.tga", 0));
    EXPECT_EQ(-3, frame.GetXOffset()) << "the offsets are the frame's again";
    EXPECT_EQ(4, frame.GetYOffset());
    const Bytes file = ReadBytes("sixteen.tga");
    // 18 bytes of header and two raw packets of 1 + 3 bytes; two different pixels cannot share a
    // packet because the second is the row's last.
    ASSERT_EQ(18u + 8u, file.size());
    EXPECT_EQ(10, file[2]);
    EXPECT_EQ(24, file[16]);
    EXPECT_EQ(Bytes({ 0x00, 0, 0, 255, 0x00, 255, 0, 0 }), Bytes(file.begin() + 18, file.end()));
}

TEST(TGAFileIO, EightBitFrameCarriesItsPaletteOrAGreyRamp)
{
    CFrame frame;
    frame.Create(4, 1, 8);
    memcpy(frame.GetPixels(), Bytes({ 1, 2, 2, 2 }).data(), 4);
    ASSERT_TRUE(WriteTGA(&frame, "grey.tga", 0));
    Bytes file = ReadBytes("grey.tga");
    // The header, then 256 colours of 3 bytes, then 6 bytes of packets. The pixel data of an 8-bit
    // file therefore starts at 786.
    ASSERT_EQ(18u + 768u + 6u, file.size());
    // The header announces a colour map, type 9 and 256 map entries of 24 bits; the 256 is stored
    // low byte first as 0, 1. Width 4, height 1 and 8 bits a pixel follow.
    EXPECT_EQ(Bytes({ 0, 1, 9, 0, 0, 0, 1, 24, 0, 0, 0, 0, 4, 0, 1, 0, 8, 0 }), Bytes(file.begin(), file.begin() + 18));
    // No palette has been set on the frame, so entry i must be the grey i, i, i.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(Bytes(3, uint8_t(i)), Bytes(file.begin() + 18 + i * 3, file.begin() + 21 + i * 3)) << i;
    EXPECT_EQ(Bytes({ 0x02, 1, 2, 2, 0x00, 2 }), Bytes(file.begin() + 786, file.end()));
    CTGAFileIO io;
    CFrame back;
    EXPECT_EQ(0u, io.Read(&back, file.data(), uint32_t(file.size()), "grey.tga", 8)) << "a colour map is refused";

    CColorTable palette;
    FrameTestSupport::CGamePaletteScope::SetEntries(palette, { { 1, 10, 20, 30 } });
    frame.SetPalette(palette);
    ASSERT_TRUE(WriteTGA(&frame, "palette.tga", 0));
    file = ReadBytes("palette.tga");
    // Entry 1 starts at 18 + 3 = 21.
    EXPECT_EQ(Bytes({ 30, 20, 10 }), Bytes(file.begin() + 21, file.begin() + 24)) << "entry 1: blue, green, red";
}

TEST(TGAFileIO, RunLengthFrameIsWrittenThroughAPlainCopy)
{
    CFrame frame;
    FrameTestSupport::MakeRunLengthFrame(frame, 3, 2, 8, FRAME_LAYOUT_RLE8);
    // Row 0 holds the three single values 1 2 3 and row 1 a run of three 42s. The frame's packet
    // bytes differ from the file's, so the rows must be expanded and encoded anew.
    FrameTestSupport::SetRunPlane(frame, 0, { { 0x43, 1, 2, 3 }, { 0x03, 42 } });
    ASSERT_TRUE(WriteTGA(&frame, "rle.tga", 0));
    const Bytes file = ReadBytes("rle.tga");
    // The size is asserted first because the next line builds an iterator 786 bytes into the file.
    ASSERT_GE(file.size(), 786u);
    EXPECT_EQ(Bytes({ 0x82, 42, 0x01, 1, 2, 0x00, 3 }), Bytes(file.begin() + 786, file.end()));
}

TEST(TGAFileIO, FramesWithoutPixelsOrAFileThatDoesNotOpenAreNotWritten)
{
    CFrame empty;
    EXPECT_FALSE(WriteTGA(&empty, "empty.tga", 0));
    EXPECT_TRUE(ReadBytes("empty.tga").empty());
    CFrame frame;
    frame.Create(1, 1, 24);
    // The flags are 0, without FILE_CREATE_FOLDERS, so the missing folder is not made and the file
    // cannot be opened.
    EXPECT_FALSE(WriteTGA(&frame, "NoFolder/out.tga", 0));
}

TEST(TGAFileIO, FailedWriteAnswersFalseAndKeepsTheOldFile)
{
    WriteBytes("big.tga", { 'o', 'l', 'd' });
    CFrame frame;
    frame.Create(200, 200, 32);
    // Neighbouring pixels differ by 28 in each byte, so there is nothing to shorten and the file
    // would need more than 160000 bytes, far above the limit set below.
    for (uint32_t i = 0; i < 200 * 200 * 4; ++i)
        frame.GetPixels()[i] = uint8_t(i * 7);
    // Crossing the file size limit raises this signal, which ends the process by default. When it
    // is ignored, the write fails with an error that WriteTGA can report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    struct rlimit limit = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    limit.rlim_cur = 4096;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
    const bool written = WriteTGA(&frame, "big.tga", 0);
    // The limit is lifted before the checks, so it cannot disturb the test program's own output or
    // the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    // The old bytes survive only if the new data does not go straight over them; the file may be
    // replaced only after a complete write.
    EXPECT_EQ(Bytes({ 'o', 'l', 'd' }), ReadBytes("big.tga"));
}

} // namespace
