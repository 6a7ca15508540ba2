// The frame's data model: creating and freeing pixels, geometry, the format word, row-offset
// tables, the palette property, memory accounting, the frame bit depth and registration.
#include "ClassInfoList.h"
#include "Frame.h"
#include "FrameTestSupport.h"
#include "ObjectPointerProperty.h"
#include "PerformanceMonitor.h"
#include "PerformanceMonitorList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FrameTest, NewFrameIsEmpty)
{
    CFrame frame;
    EXPECT_EQ(0, frame.GetWidth());
    EXPECT_EQ(0, frame.GetHeight());
    EXPECT_EQ(0, frame.GetXOffset());
    EXPECT_EQ(0, frame.GetYOffset());
    EXPECT_EQ(0, frame.GetWidthLog2());
    EXPECT_EQ(0, frame.GetHeightLog2());
    EXPECT_EQ(0u, frame.GetFormat());
    EXPECT_EQ(0, frame.GetBitsPerPixel());
    EXPECT_EQ(nullptr, frame.GetPixels());
    EXPECT_EQ(nullptr, frame.GetPlane0RowOffsets());
    EXPECT_EQ(nullptr, frame.GetPalette());
    // With no pixels, the memory count is the size of the object alone.
    EXPECT_EQ(CFrame::SGetClassInfo()->GetObjectSize(), frame.GetMemoryUsage());
    EXPECT_EQ(0, frame.HasPalette());
    EXPECT_EQ(0, frame.ReservedQuery1() + frame.ReservedQuery2() + frame.ReservedQuery3() + frame.ReservedQuery4());
}

TEST(FrameTest, CreateAllocatesZeroPixelsAndARowTableOfAtLeastTwoEntries)
{
    CFrame frame;
    frame.Create(3, 1, 8);
    ASSERT_NE(nullptr, frame.GetPixels());
    EXPECT_EQ(0, frame.GetPixels()[0] | frame.GetPixels()[1] | frame.GetPixels()[2]);
    // A one-row frame still has a second table entry, and it holds the row length of 3, the same
    // number as the stride checked below.
    EXPECT_EQ(0u, frame.GetPlane0RowOffsets()[0]);
    EXPECT_EQ(3u, frame.GetPlane0RowOffsets()[1]);
    EXPECT_EQ(3, frame.GetStride());
    EXPECT_EQ(1, frame.GetWidthLog2());
    EXPECT_EQ(0, frame.GetHeightLog2());
    EXPECT_EQ(FRAME_DEPTH_8, frame.GetFormat());
    EXPECT_EQ(1, frame.GetBytesPerPixel());
    // A plain frame adds its pixel bytes, 3 x 1 x 1, to the object size; its row table is not
    // counted.
    EXPECT_EQ(CFrame::SGetClassInfo()->GetObjectSize() + 3, frame.GetMemoryUsage());

    frame.Create(4, 3, 24);
    // Row 2 starts at 2 x 4 = 8 pixels. The table does not depend on the depth: in bytes the row
    // would start at 24.
    EXPECT_EQ(8u, frame.GetPlane0RowOffsets()[2]);
    EXPECT_EQ(24, frame.GetBitsPerPixel());
    EXPECT_EQ(3, frame.GetBytesPerPixel());
    CRect bounds;
    frame.GetBounds(bounds);
    EXPECT_EQ(0, bounds.left);
    EXPECT_EQ(4, bounds.right);
    EXPECT_EQ(3, bounds.bottom);
}

TEST(FrameTest, AnUnknownDepthGivesSizesButNoPixels)
{
    CFrame frame;
    // 12 is not a supported depth, so the depth field stays 0 and no pixels are allocated, yet the
    // sizes are kept.
    frame.Create(100, 50, 12);
    EXPECT_EQ(100, frame.GetWidth());
    EXPECT_EQ(50, frame.GetHeight());
    EXPECT_EQ(0u, frame.GetFormat() & FRAME_DEPTH_MASK);
    EXPECT_EQ(0, frame.GetBitsPerPixel());
    EXPECT_EQ(nullptr, frame.GetPixels());
    ASSERT_NE(nullptr, frame.GetPlane0RowOffsets());
    // The row table exists with an entry for each of the 50 rows, but they are all 0 because there
    // is no plane to point into.
    for (int r = 0; r < 50; ++r)
        ASSERT_EQ(0u, frame.GetPlane0RowOffsets()[r]);
    EXPECT_EQ(0u, frame.AllocatePixels(100, 50, 12));

    frame.Create(0, 7, 16);                     // no width: no plane
    EXPECT_EQ(nullptr, frame.GetPixels());
    frame.Create(7, 0, 16);                     // no height: no table either
    EXPECT_EQ(nullptr, frame.GetPlane0RowOffsets());
}

TEST(FrameTest, CreatingTheSameFrameAgainKeepsItsPixelsButResetsTheOffsets)
{
    CFrame frame;
    frame.Create(640, 480, 16);
    uint8_t* pixels = frame.GetPixels();
    // A marked byte shows whether the buffer was kept or cleared, which the pointer alone cannot
    // prove, since a new allocation may get the old address.
    pixels[1000] = 0x5A;
    frame.SetOffset(-5, -7);
    frame.Create(640, 480, 16);
    EXPECT_EQ(pixels, frame.GetPixels());
    EXPECT_EQ(0x5A, frame.GetPixels()[1000]);
    EXPECT_EQ(0, frame.GetXOffset());
    EXPECT_EQ(0, frame.GetYOffset());
    // Resizing to the present size changes nothing, so the marked byte survives a second time.
    frame.Resize(640, 480);
    EXPECT_EQ(0x5A, frame.GetPixels()[1000]);
    // A real change of size gives fresh zeroed pixels, so the mark is gone. Resize takes no depth
    // and keeps the frame's 16 bits.
    frame.Resize(320, 480);
    EXPECT_EQ(0, frame.GetPixels()[1000]);
    EXPECT_EQ(16, frame.GetBitsPerPixel());
}

TEST(FrameTest, LogFieldsAreTheFloorOfLog2)
{
    // Size 0 has no logarithm and gives 0. The pair 1023 and 1024 shows the rounding down: 9, then
    // 10.
    struct { uint32_t size; int log; } cases[] = { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 }, { 4, 2 }, { 1023, 9 },
                                                   { 1024, 10 }, { 65535, 15 } };
    for (const auto& c : cases) {
        CFrame frame;
        // The unsupported depth of 12 sets the sizes without allocating pixels, so widths and
        // heights up to 65535 cost little.
        frame.Create(c.size, 1, 12);
        EXPECT_EQ(c.log, frame.GetWidthLog2()) << c.size;
        frame.Create(1, c.size, 12);
        EXPECT_EQ(c.log, frame.GetHeightLog2()) << c.size;
    }
}

TEST(FrameTest, BitDepthKeepsTheOtherFormatBits)
{
    CFrame frame;
    frame.SetFormat(FRAME_FLAG_BIT3 | FRAME_DEPTH_8 | FRAME_LAYOUT_RLE8);
    frame.SetBitDepth(24);
    EXPECT_EQ(FRAME_FLAG_BIT3 | FRAME_DEPTH_24 | FRAME_LAYOUT_RLE8, frame.GetFormat());
    // A depth of 15 has no code of its own: the old depth bits are cleared, none are set, and the
    // flag and layout bits stay.
    frame.SetBitDepth(15);
    EXPECT_EQ(FRAME_FLAG_BIT3 | FRAME_LAYOUT_RLE8, frame.GetFormat());
    // The format word claims a run-length layout that has no planes behind it, so it is set back
    // to 0 before the frame is destroyed.
    frame.SetFormat(0);
}

TEST(FrameTest, FreePixelsClearsDepthLayoutAndTheCachedColourZeroAnswer)
{
    CFrame frame;
    frame.Create(4, 2, 8);
    // These two bits have nothing to do with depth or layout and must come through the freeing
    // below.
    frame.SetFormat(frame.GetFormat() | FRAME_FLAG_BIT3 | 0x10000);
    // New pixels are all 0, so the answer is yes. Asking also records the answer in the format
    // word, which the next line checks.
    EXPECT_TRUE(frame.HasColorZeroPixels());
    EXPECT_NE(0u, frame.GetFormat() & FRAME_COLOR_ZERO_KNOWN);
    frame.SetOffset(3, 4);
    frame.FreePixels();
    // The depth and the recorded colour-zero answer are gone; only the two unrelated bits remain.
    // A leftover answer would be wrong for the next pixels, as the second half shows.
    EXPECT_EQ(FRAME_FLAG_BIT3 | 0x10000u, frame.GetFormat());
    EXPECT_EQ(0, frame.GetWidth());
    EXPECT_EQ(nullptr, frame.GetPixels());
    EXPECT_EQ(nullptr, frame.GetPlane0RowOffsets());
    EXPECT_EQ(3, frame.GetXOffset());           // offsets are not touched

    // A frame made again finds out afresh whether it holds colour 0.
    frame.Create(2, 1, 8);
    frame.FillBytes(6);
    EXPECT_FALSE(frame.HasColorZeroPixels());
}

TEST(FrameTest, MappedPlanesAreForgottenNotReleased)
{
    // Planes that lie in a buffer the frame does not own.
    static uint8_t buffer[64];
    // Row 1 starts at pixel 4, which is where the stride of 4 comes from.
    static uint32_t rows[2] = { 0, 4 };
    CFrame frame;
    frame.SetSize(4, 2);
    // The mapped flag marks the planes as belonging to someone else. Without it the frame would
    // try to release static memory.
    frame.SetFormat(FRAME_DEPTH_8 | FRAME_MAPPED_PLANES);
    frame.SetPlane(0, buffer, rows);
    EXPECT_EQ(4, frame.GetStride());
    frame.ReallocatePlanes();                   // mapped: left where it is
    EXPECT_EQ(buffer, frame.GetPixels());
    frame.FreePixels();
    EXPECT_EQ(nullptr, frame.GetPixels());
    EXPECT_EQ(nullptr, frame.GetPlane0RowOffsets());
    // The mapped flag is cleared together with the depth, so planes allocated later are not taken
    // for borrowed ones.
    EXPECT_EQ(0u, frame.GetFormat());
}

TEST(FrameTest, ReallocatePlanesMovesEachPlaneIntoAnExactCopy)
{
    CFrame frame;
    // Rows of a run-length plane vary in length, so the planes are set by hand: plane 0 has 4 size
    // bytes and 3 code bytes, plane 4 has 4 and 1.
    FrameTestSupport::MakeRunLengthFrame(frame, 3, 1, 16, FRAME_LAYOUT_RLE_ALPHA);
    FrameTestSupport::SetRunPlane(frame, 0, { { 0x03, 0x34, 0x12 } });
    FrameTestSupport::SetRunPlane(frame, 4, { { 0x83 } });
    uint8_t* before = frame.GetPixels();
    frame.ReallocatePlanes();
    EXPECT_NE(before, frame.GetPixels());
    // The code bytes follow the 4-byte size value, so index 5 is the second one, 0x34. In plane 4,
    // index 4 is the first.
    EXPECT_EQ(0x34, frame.GetPixels()[5]);
    EXPECT_EQ(0x83, frame.GetPlane4Pixels()[4]);
    // Run-length frames count their planes' sizes and one row table.
    EXPECT_EQ(CFrame::SGetClassInfo()->GetObjectSize() + 7 + 5 + 1 * 4, frame.GetMemoryUsage());
}

TEST(FrameTest, ThePaletteLivesInADynamicPropertyHolder)
{
    CFrame frame;
    EXPECT_EQ(nullptr, frame.GetPalette());
    CColorTable table;
    table.Allocate(COLOR_TABLE_PALETTE);
    table.SetEntry(3, 9, 8, 7);
    frame.SetPalette(table);
    CColorTable* palette = frame.GetPalette();
    ASSERT_NE(nullptr, palette);
    // The contents are equal but the storage is not shared: the frame's table is the holder's own
    // member, as the next checks show.
    EXPECT_FALSE(palette->IsDifferent(table));
    // A holder already exists after SetPalette, so this returns that one rather than making a
    // second.
    CPaletteHolder* holder = frame.GetOrCreatePaletteHolder();
    EXPECT_EQ(&holder->m_Palette, palette);
    EXPECT_EQ(holder, GetFramePaletteProperty()->GetDynamicObject(&frame));
    EXPECT_STREQ("Palette", GetFramePaletteProperty()->GetName());

    // Source and destination are the same table here, so freeing the old entries before copying
    // would destroy the data being copied.
    frame.SetPalette(*palette);                 // its own table: nothing to do
    EXPECT_EQ(palette, frame.GetPalette());
    frame.RemovePaletteHolder();
    EXPECT_EQ(nullptr, frame.GetPalette());
}

TEST(FrameTest, ClassesAndMonitorsAreRegistered)
{
    CClassInfo* frameClass = GetClassInfoList().Find("CFrame");
    ASSERT_NE(nullptr, frameClass);
    EXPECT_FALSE(frameClass->IsAbstract());
    EXPECT_EQ(CFrameInterface::SGetClassInfo(), frameClass->GetParent());
    CClassInfo* interfaceClass = GetClassInfoList().Find("CFrameInterface");
    ASSERT_NE(nullptr, interfaceClass);
    EXPECT_TRUE(interfaceClass->IsAbstract());
    CClassInfo* holderClass = GetClassInfoList().Find("CPaletteHolder");
    ASSERT_NE(nullptr, holderClass);

    // The class info builds the object without naming CFrame in the code, and the caller owns it,
    // hence the delete below.
    CObject* made = frameClass->Create(__FILE__, __LINE__);
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(CFrame::SGetClassInfo()));
    delete made;

    // Monitors are looked up by name, so renaming one where it is registered makes this list fail.
    const char* names[] = { "CFrame_CFrame", "CFrame_BlitX_AGG_Setup", "CFrame_BlitX", "CFrame_BlitX_Fast",
                            "CFrame_BlitX_AGG", "CFrame_RenderShape2D" };
    CPerformanceMonitorList& monitors = GetPerformanceMonitorList();
    for (const char* name : names) {
        bool found = false;
        for (uint32_t i = 0; i < monitors.GetCount(); ++i)
            found |= std::string(monitors.GetItemName(i)) == name;
        EXPECT_TRUE(found) << name;
    }
    EXPECT_EQ(1.0f, GetFrameMonitors().m_Construct.GetTargetTime());
}

TEST(FrameTest, FrameBitDepthIsEightUntilSet)
{
    EXPECT_EQ(8u, GetFrameBitDepth());
    SetFrameBitDepth(32);
    EXPECT_EQ(32u, GetFrameBitDepth());
    // Setting 0 brings back the default of 8. It also leaves this shared setting as the test found
    // it, so the order of the tests does not matter.
    SetFrameBitDepth(0);
    EXPECT_EQ(8u, GetFrameBitDepth());
}

} // namespace
