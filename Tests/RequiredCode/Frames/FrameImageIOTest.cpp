// The image reader registry: its order and look-ups, finding a name's one source image, loading
// through the shared read buffer (with the rewrite of uncompressed TGAs) and saving.
#include "../FatalReportTestSupport.h"
#include "../Files/FileTestSupport.h"
#include "ClassInfo.h"
#include "ClassInfoList.h"
#include "Frame.h"
#include "FrameChannel.h"
#include "FrameFilter.h"
#include "FrameImageIO.h"
#include "FrameTestSupport.h"
#include "ImageFileTestSupport.h"
#include "RLAFileIO.h"
#include "TGAFileIO.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

namespace {

using namespace ImageFileTestSupport;

// One test below raises the frame bit depth to 16 for the default chain; this sets it back to 0.
[[maybe_unused]] const bool s_Registered = TestIsolation::AddReset([] { SetFrameBitDepth(0); });

struct DeleteObject
{
    void operator()(CFrameImageIO* io) const    { delete io; }
};
// The look-ups and SCreateForPath hand the caller a new reader, which this pointer deletes. The
// registry's prototypes must never be put in one.
typedef std::unique_ptr<CFrameImageIO, DeleteObject> IOPointer;

// Sets four fields and leaves the others at TgaLayout's defaults. In the TGA format type 2 is
// uncompressed true colour and type 10 the same in run-length packets.
TgaLayout Layout(uint32_t width, uint32_t height, uint8_t depth, uint8_t type)
{
    TgaLayout layout;
    layout.m_Width = width;
    layout.m_Height = height;
    layout.m_Depth = depth;
    layout.m_Type = type;
    return layout;
}

// A 2 x 2 type-2 TGA of four distinct 24-bit pixels, bottom row first.
Bytes PlainTga()
{
    // The rows are stored bottom first, so a loaded frame, which holds its top row first, reads 1
    // to 12 in sequence.
    return Tga(Layout(2, 2, 24, 2), { 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6 });
}

// Tells whether a file was replaced by a new one. Writing in place would keep the number, and a
// failed stat gives 0, so callers compare the contents too.
ino_t Inode(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 ? st.st_ino : 0;
}

TEST(FrameImageIO, RegistryHoldsRLAThenTGAThenBMP)
{
    ASSERT_EQ(3u, CFrameImageIO::SGetCount());
    EXPECT_STREQ(".RLA", CFrameImageIO::SGetAt(0));
    EXPECT_STREQ(".TGA", CFrameImageIO::SGetAt(1));
    EXPECT_STREQ(".BMP", CFrameImageIO::SGetAt(2)) << "registered by its module after the built-in formats";

    // Letter case is ignored, but the leading dot belongs to the extension: without it, as with a
    // null pointer, nothing is found.
    IOPointer tga(CFrameImageIO::SFindByExtension(".tga"));
    ASSERT_NE(nullptr, tga);
    EXPECT_EQ(CTGAFileIO::SGetClassInfo(), tga->GetClassInfo());
    EXPECT_TRUE(tga->m_Path.IsEmpty());
    EXPECT_NE(&CTGAFileIO::SGetPrototype(), tga.get()) << "a new instance, not the prototype";
    IOPointer rla(CFrameImageIO::SFindByExtension(".Rla"));
    ASSERT_NE(nullptr, rla);
    EXPECT_EQ(CRLAFileIO::SGetClassInfo(), rla->GetClassInfo());
    EXPECT_EQ(nullptr, CFrameImageIO::SFindByExtension(".JPG")) << "JPEG is not registered";
    EXPECT_EQ(nullptr, CFrameImageIO::SFindByExtension("TGA"));
    EXPECT_EQ(nullptr, CFrameImageIO::SFindByExtension(nullptr));
}

TEST(FrameImageIO, ClassRecords)
{
    CClassInfo* base = CFrameImageIO::SGetClassInfo();
    EXPECT_STREQ("CFrameImageIO", base->GetClassName());
    EXPECT_TRUE(base->IsAbstract());
    EXPECT_EQ(CObject::SGetClassInfo(), base->GetParent());
    // The count includes inherited properties, so equal numbers mean that the class adds none of
    // its own.
    EXPECT_EQ(base->GetInheritedCount(), base->GetCount()) << "no properties";
    for (const char* name : { "CTGAFileIO", "CRLAFileIO" }) {
        CClassInfo* record = CClassInfoList::GetClassInfoList().Find(name);
        ASSERT_NE(nullptr, record) << name;
        EXPECT_EQ(base, record->GetParent()) << name;
        EXPECT_EQ(record->GetInheritedCount(), record->GetCount()) << name;
        // Made through the record alone, without naming the C++ type; the new object is the
        // caller's to delete.
        CObject* made = record->Create(__FILE__, __LINE__);
        ASSERT_NE(nullptr, made) << name << " is made by name";
        EXPECT_TRUE(made->IsKindOf(base));
        delete made;
    }
}

// A slash is put in when the folder does not end with one, and a null folder gives the bare file
// name. The extension is matched without regard to case but goes into the path as it was spelled.
// The files need not exist, as this step does not open them.
TEST(FrameImageIO, CreateForPathJoinsFolderNameAndExtension)
{
    IOPointer inFolder(CFrameImageIO::SCreateForPath("Art", "Fish", ".TGA"));
    ASSERT_NE(nullptr, inFolder);
    EXPECT_STREQ("Art/Fish.TGA", inFolder->m_Path.GetText());
    IOPointer slashed(CFrameImageIO::SCreateForPath("Art/", "Fish", ".tga"));
    ASSERT_NE(nullptr, slashed);
    EXPECT_STREQ("Art/Fish.tga", slashed->m_Path.GetText());
    IOPointer bare(CFrameImageIO::SCreateForPath(nullptr, "Fish", ".RLA"));
    ASSERT_NE(nullptr, bare);
    EXPECT_STREQ("Fish.RLA", bare->m_Path.GetText());
    EXPECT_EQ(nullptr, CFrameImageIO::SCreateForPath("Art", "Fish", ".PNG"));
}

TEST(FrameImageIO, SourceImageIsTheOneFileOfTheName)
{
    // Fails if the folder is already there, so the test needs a working directory without one;
    // another test makes the same folder.
    ASSERT_EQ(0, mkdir("Art", 0755));
    EXPECT_EQ(nullptr, CFrameImageIO::SFindSourceImage("Art", "Fish", 0));
    WriteBytes("Art/Fish.TGA", PlainTga());
    IOPointer found(CFrameImageIO::SFindSourceImage("Art", "Fish", 0));
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(CTGAFileIO::SGetClassInfo(), found->GetClassInfo());
    EXPECT_STREQ("Art/Fish.TGA", found->m_Path.GetText());

    // Ten zero bytes are not a picture. A reader is still returned, so the search goes by the
    // file's name and does not check what is in it.
    WriteBytes("Kelp.RLA", Bytes(10, 0));
    IOPointer bare(CFrameImageIO::SFindSourceImage(nullptr, "Kelp", 0));
    ASSERT_NE(nullptr, bare);
    EXPECT_STREQ("Kelp.RLA", bare->m_Path.GetText());
}

TEST(FrameImageIODeathTest, TwoImagesOfOneNameAreFatal)
{
    ASSERT_EQ(0, mkdir("Art", 0755));
    WriteBytes("Art/Fish.TGA", PlainTga());
    WriteBytes("Art/Fish.RLA", Bytes(10, 0));
    // Two registered extensions match one name. The report names the .RLA file, whose format comes
    // first in the registry.
    EXPECT_FATAL_STDOUT(CFrameImageIO::SFindSourceImage("Art", "Fish", 0));
    // The report is compared letter for letter, so a change to the message text has to be made
    // here as well.
    EXPECT_EQ("SYSTEM MESSAGE: Fatal Error loading a frame ... \"Art/Fish.RLA\" has more than one image file of "
              "the same name saved in the same directior.  The game cannont tell which one you want.  Please "
              "delete or more one of them.\n",
              ReadFatalReport());
}

TEST(FrameImageIO, UncompressedTGAIsRewrittenOnceAndTheFrameComesFromTheFirstBytes)
{
    WriteBytes("Fish.TGA", PlainTga());
    IOPointer io(CFrameImageIO::SCreateForPath(nullptr, "Fish", ".TGA"));
    CFrame frame;
    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);
    frame.SetPalette(palette);
    // An empty chain, not a null pointer: null would bring in the default chain and alter the
    // pixels compared below.
    CFrameFilter noFilters;
    ASSERT_TRUE(io->LoadFrame(&frame, &noFilters, 0));
    EXPECT_EQ(nullptr, frame.GetPalette()) << "the palette holder is removed";
    EXPECT_EQ(24, frame.GetBitsPerPixel());
    EXPECT_EQ(Bytes({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }), FramePixels(frame));

    const Bytes rewritten = ReadBytes("Fish.TGA");
    // 18 is the length of a TGA header; checked first so that byte 2, the image type, can be read.
    ASSERT_GE(rewritten.size(), 18u);
    EXPECT_EQ(10, rewritten[2]) << "now run-length";
    CTGAFileIO reader;
    CFrame fromRewrite;
    // Read answers the width of the picture, 2 here and 6 for the 6 x 4 picture in the next test.
    ASSERT_EQ(2u, reader.Read(&fromRewrite, rewritten.data(), uint32_t(rewritten.size()), "Fish.TGA", 24));
    EXPECT_EQ(FramePixels(frame), FramePixels(fromRewrite));

    // Taken after the first load, which did the rewriting. The second load has to leave both this
    // number and the bytes alone.
    const ino_t inode = Inode("Fish.TGA");
    CFrame again;
    ASSERT_TRUE(io->LoadFrame(&again, &noFilters, 0));
    EXPECT_EQ(inode, Inode("Fish.TGA")) << "a run-length file is not rewritten";
    EXPECT_EQ(rewritten, ReadBytes("Fish.TGA"));
    EXPECT_EQ(FramePixels(frame), FramePixels(again));
}

TEST(FrameImageIO, LoadedFramesGoThroughTheGivenChainOrTheDefaultOne)
{
    // A run-length 24-bit picture with a black border, which the default chain crops.
    Bytes rows;
    for (int y = 0; y < 4; ++y) {
        const bool border = y == 0 || y == 3;
        // In a packet byte the high bit marks a run and the low seven bits hold the length less
        // one. 0x85 is six black pixels; 0x00, 0x83, 0x00 are one black, four coloured and one
        // black. Either way a row comes to six pixels.
        Append(rows, border ? Bytes({ 0x85, 0, 0, 0 }) : Bytes({ 0x00, 0, 0, 0, 0x83, 40, 90, 200, 0x00, 0, 0, 0 }));
    }
    WriteBytes("Fish.TGA", Tga(Layout(6, 4, 24, 10), rows));
    IOPointer io(CFrameImageIO::SCreateForPath(nullptr, "Fish", ".TGA"));

    CFrameFilter centre;
    ASSERT_TRUE(centre.AddFilter(FRAME_FILTER_CENTER_HOT_SPOT));
    CFrame centred;
    ASSERT_TRUE(io->LoadFrame(&centred, &centre, 0));
    // Half of 6 and half of 4, negated. The width staying at 6 shows that a given chain replaces
    // the default one and is not added to it.
    EXPECT_EQ(-3, centred.GetXOffset());
    EXPECT_EQ(-2, centred.GetYOffset());
    EXPECT_EQ(6, centred.GetWidth());

    // Set before the default chain is fetched, since the chain is built for the depth in force at
    // that time.
    SetFrameBitDepth(16);
    const Bytes file = ReadBytes("Fish.TGA");
    CFrame expected;
    CTGAFileIO reader;
    ASSERT_EQ(6u, reader.Read(&expected, file.data(), uint32_t(file.size()), "Fish.TGA", 24));
    // The expected frame is made by hand from the same two steps, reading and then the default
    // chain, so the comparison holds whatever that chain contains.
    CFrame::SGetDefaultFilterChain().ApplyAll(&expected);
    ASSERT_EQ(16, expected.GetBitsPerPixel()) << "the default chain converts to the frame bit depth";
    CFrame loaded;
    ASSERT_TRUE(io->LoadFrame(&loaded, nullptr, 0));
    EXPECT_EQ(expected.GetFormat(), loaded.GetFormat());
    // Six columns less the black one on each side.
    EXPECT_EQ(4, loaded.GetWidth()) << "cropped";
    EXPECT_EQ(expected.GetWidth(), loaded.GetWidth());
    EXPECT_EQ(expected.GetHeight(), loaded.GetHeight());
    EXPECT_EQ(expected.GetXOffset(), loaded.GetXOffset());
    EXPECT_EQ(expected.GetYOffset(), loaded.GetYOffset());
    EXPECT_EQ(expected.GetMemoryUsage(), loaded.GetMemoryUsage());
}

TEST(FrameImageIODeathTest, WriteProtectedUncompressedTGALoadsAndStaysAsItWas)
{
    WriteBytes("Locked.TGA", PlainTga());
    ASSERT_EQ(0, chmod("Locked.TGA", 0444));
    // Permission bits do not stop root from writing, so the body runs without privileges. It folds
    // its checks into one answer: the load succeeds, the width is right and the file still holds
    // its first bytes.
    FileTestSupport::ExpectAsUnprivileged({ "Locked.TGA" }, [] {
        IOPointer io(CFrameImageIO::SCreateForPath(nullptr, "Locked", ".TGA"));
        CFrame frame;
        CFrameFilter noFilters;
        return io->LoadFrame(&frame, &noFilters, 0) && frame.GetWidth() == 2 && ReadBytes("Locked.TGA") == PlainTga();
    });
}

TEST(FrameImageIO, FailedLoadsAnswerFalse)
{
    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);

    // A file that does not open leaves the frame as it was, palette included.
    IOPointer missing(CFrameImageIO::SCreateForPath(nullptr, "Missing", ".TGA"));
    CFrame frame;
    frame.Create(3, 3, 8);
    frame.SetPalette(palette);
    // Creating the reader succeeded without a file; opening it is what fails. The palette is still
    // there afterwards, so the file is opened before the frame is touched.
    EXPECT_FALSE(missing->LoadFrame(&frame, nullptr, 0));
    EXPECT_NE(nullptr, frame.GetPalette());
    EXPECT_EQ(3, frame.GetWidth());

    // A file its reader refuses: false, the palette holder gone.
    WriteBytes("Bad.TGA", { 1, 2, 3 });
    IOPointer bad(CFrameImageIO::SCreateForPath(nullptr, "Bad", ".TGA"));
    // Three bytes are less than a TGA header. The frame still carries the palette from the failed
    // load above, and this time it is lost, because the file did open.
    EXPECT_FALSE(bad->LoadFrame(&frame, nullptr, 0));
    EXPECT_EQ(nullptr, frame.GetPalette());
    EXPECT_EQ(Bytes({ 1, 2, 3 }), ReadBytes("Bad.TGA")) << "a refused header is not rewritten";

    // A picture without pixels.
    WriteBytes("Flat.TGA", TgaHeader(Layout(4, 0, 24, 10)));
    IOPointer flat(CFrameImageIO::SCreateForPath(nullptr, "Flat", ".TGA"));
    CFrame empty;
    // The header is whole but gives a height of 0, and a picture without rows counts as a failed
    // load.
    EXPECT_FALSE(flat->LoadFrame(&empty, nullptr, 0));
}

TEST(FrameImageIO, ReadBufferGrowsToALargerFileAndNeverShrinks)
{
    // Larger than every file loaded before in this process (the buffer is shared); the contents
    // are refused, which does not matter here.
    const uint32_t small = CFrameImageIO::SGetReadBufferCapacity() + 1000000;
    // Each file is larger than the buffer was before it, so both loads are forced to grow it.
    const uint32_t large = small + 1000000;
    WriteBytes("Small.TGA", Bytes(small, 0xAA));
    WriteBytes("Large.TGA", Bytes(large, 0xAA));
    IOPointer smallIO(CFrameImageIO::SCreateForPath(nullptr, "Small", ".TGA"));
    IOPointer largeIO(CFrameImageIO::SCreateForPath(nullptr, "Large", ".TGA"));
    CFrame frame;
    smallIO->LoadFrame(&frame, nullptr, 0);
    // The buffer grows to exactly the size of the file, with nothing added. Both sizes are known
    // in advance for that reason.
    EXPECT_EQ(small, CFrameImageIO::SGetReadBufferCapacity());
    largeIO->LoadFrame(&frame, nullptr, 0);
    EXPECT_EQ(large, CFrameImageIO::SGetReadBufferCapacity());
    // The smaller file is read again into the larger buffer, whose capacity must not fall back.
    smallIO->LoadFrame(&frame, nullptr, 0);
    EXPECT_EQ(large, CFrameImageIO::SGetReadBufferCapacity());
}

TEST(FrameImageIO, SaveWritesThePath)
{
    CFrame frame;
    frame.Create(3, 1, 32);
    memset(frame.GetPixels(), 0x40, 12);
    IOPointer io(CFrameImageIO::SCreateForPath(nullptr, "Shot", ".TGA"));
    ASSERT_TRUE(io->Save(&frame, 0));
    const Bytes file = ReadBytes("Shot.TGA");
    // An 18-byte header and one run packet: 0x82 stands for three equal pixels, followed by the
    // four bytes of one of them.
    ASSERT_EQ(18u + 5u, file.size());
    EXPECT_EQ(Bytes({ 0x82, 0x40, 0x40, 0x40, 0x40 }), Bytes(file.begin() + 18, file.end()));
    IOPointer rla(CFrameImageIO::SCreateForPath(nullptr, "Shot", ".RLA"));
    // The RLA class reads but does not save, and says so by answering false.
    EXPECT_FALSE(rla->Save(&frame, 0));
}

TEST(FrameImageIO, RLAImageLoadsWithItsChannels)
{
    Bytes scanline;
    // One pixel takes eight one-byte blocks: four for colour and alpha, then four for the depth
    // value that the Z channel adds. The blocks hold 0 to 7, so a byte out of place would show.
    for (int block = 0; block < 4 + 4; ++block)
        Append(scanline, RlaRawBlock({ uint8_t(block) }));
    WriteBytes("Render.RLA", Rla(RlaHeader(0, 0, 0, 0, "(Z)"), { scanline }));
    IOPointer io(CFrameImageIO::SFindSourceImage(nullptr, "Render", 0));
    ASSERT_NE(nullptr, io);
    CFrame frame;
    CFrameFilter noFilters;
    ASSERT_TRUE(io->LoadFrame(&frame, &noFilters, 0));
    EXPECT_EQ(Bytes({ 0, 1, 2, 3 }), FramePixels(frame));
    // The channel is fetched through the frame and is not deleted here.
    CFrame* depth = GetFrameChannel(&frame, FRAME_CHANNEL_ZBUFFER);
    ASSERT_NE(nullptr, depth);
    // The file's depth bytes 4, 5, 6, 7 come out reversed: RLA stores the high byte first, and the
    // frame holds the low byte first.
    EXPECT_EQ(Bytes({ 7, 6, 5, 4 }), FramePixels(*depth));
}

} // namespace
