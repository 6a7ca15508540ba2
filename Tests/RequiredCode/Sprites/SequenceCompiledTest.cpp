// Compiled sequence files: the block of the two object texts, the frame sheet, absent frames,
// damaged files and the type names.
#include "BlitType.h"
#include "ImageFileTestSupport.h"
#include "Compress.h"
#include "File.h"
#include "FileFlags.h"
#include "HalUnix.h"
#include "Frame.h"
#include "FrameBuildSettings.h"
#include "MemFile.h"
#include "ObjectStream.h"
#include "Sequence.h"
#include "SequenceFrameInfoList.h"
#include "SpritesTestSupport.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

using ImageFileTestSupport::Bytes;
using ImageFileTestSupport::ReadBytes;
using ImageFileTestSupport::WriteBytes;

uint32_t LittleEndian(const Bytes& bytes, size_t at)
{
    // Each byte is widened before its shift. The caller must make sure that four bytes exist from
    // the given position.
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
}

// A 32-bit frame whose pixel (x, y) has red x * 4 + tag and green y * 4.
CFrame* MakeFrame(uint32_t width, uint32_t height, int x, int y, int tag)
{
    // The tests hand the frame straight to AddFrame and do not delete it themselves. With tags 0
    // to 2, red divided by 4 gives the column and the remainder gives the frame, so one pixel
    // shows both where it came from and which frame it belongs to.
    CFrame* frame = new (__FILE__, __LINE__) CFrame;
    frame->Create(width, height, 32);
    for (uint32_t row = 0; row < height; ++row)
        for (uint32_t column = 0; column < width; ++column)
            frame->SetPixel(int(column), int(row), CPixelColor(int(column) * 4 + tag, int(row) * 4, 77, 255));
    frame->SetOffset(x, y);
    return frame;
}

const char kPath[] = "Cache/Resources/Fish.Sequence";

// The frame bit depth is a global setting. The fixture holds it at 32 during a test and puts the
// earlier value back in TearDown, which also runs when an ASSERT ends the test body early.
class SequenceCompiledTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousDepth = GetFrameBitDepth();
        SetFrameBitDepth(32);
    }
    void TearDown() override { SetFrameBitDepth(m_PreviousDepth); }

    uint32_t m_PreviousDepth = 8;
};

TEST_F(SequenceCompiledTest, FileHoldsTheBlockOfBothTextsThenTheSheet)
{
    // The file is one byte of value 1, the compressed size at 1, the plain size at 5, the
    // compressed texts from 9, and then the sheet. The test takes these apart by hand before it
    // loads the file the normal way.
    CSequence sequence;
    sequence.ResetToDefaults();
    sequence.AddFrame(MakeFrame(10, 5, -5, -2, 0), false, false);
    sequence.AddFrame(MakeFrame(20, 15, 1, 2, 1), false, false);
    sequence.AddFrame(MakeFrame(30, 10, 0, 0, 2), false, false);
    sequence.SetFramesPerSecond(24.0f);
    ASSERT_TRUE(sequence.SaveCompiled("Resources", "Fish", 80, true, false));

    Bytes bytes = ReadBytes(kPath);
    ASSERT_GT(bytes.size(), 9u);
    EXPECT_EQ(1, bytes[0]);
    uint32_t compressed = LittleEndian(bytes, 1);
    uint32_t plain = LittleEndian(bytes, 5);
    // Strictly less, because a sheet must follow the block when there are frames with pixels.
    ASSERT_LT(9u + compressed, bytes.size());

    spritestest::CMemoryFile file(bytes);
    CZLibCompressor compressor;
    uint32_t size = 0;
    // The returned buffer belongs to the caller and is released with delete[]. Reading the block
    // leaves the file at the start of the sheet, where ReadCompiled goes on further down.
    uint8_t* text = compressor.ReadBlock(file, &size);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(plain, size);
    std::string texts(text, text + size);
    delete[] text;
    EXPECT_EQ(0u, texts.find("CSequence\r\n{\r\n")) << texts;
    EXPECT_NE(std::string::npos, texts.find("}\r\nCSequenceFrameInfoList\r\n{\r\n")) << texts;

    CSequence readBack;
    CSequenceFrameInfoList list;
    spritestest::CMemoryFile textFile(Bytes(texts.begin(), texts.end()));
    // Both objects are read from one stream, so the sequence has to be read first to bring the
    // position to the list.
    ASSERT_TRUE(ReadObjectAscii(&readBack, textFile));
    ASSERT_TRUE(ReadObjectAscii(&list, textFile));
    ASSERT_EQ(3u, list.GetInfoCount());
    // Each row is left, top, right, bottom and the two offsets. The frames stand side by side from
    // the top edge, each starting where the previous one ends: widths 10, 20 and 30 give left
    // edges 0, 10 and 30. The sheet is therefore 60 wide and as high as the tallest frame, 15.
    const int32_t expected[3][6] = { { 0, 0, 10, 5, -5, -2 }, { 10, 0, 30, 15, 1, 2 }, { 30, 0, 60, 10, 0, 0 } };
    for (uint32_t i = 0; i < 3; ++i) {
        CFrameInfo* info = list.GetInfo(i);
        ASSERT_NE(nullptr, info);
        const int32_t got[6] = { info->m_Left, info->m_Top, info->m_Right, info->m_Bottom, info->m_UpperLeftXOffset,
                                 info->m_UpperLeftYOffset };
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(expected[i][k], got[k]) << i << "/" << k;
    }
    EXPECT_EQ(0x37u, list.m_Flags);
    EXPECT_EQ(24.0f, list.m_FPS);
    EXPECT_EQ(2u, list.m_BlitType);

    CFrame sheet;
    ASSERT_TRUE(sheet.ReadCompiled(file));
    EXPECT_EQ(60, sheet.GetWidth());
    EXPECT_EQ(15, sheet.GetHeight());
    CPixelColor color;
    // Frame 1 starts at column 10 of the sheet, so sheet column 13 is its column 3; red is 3 * 4 +
    // 1 = 13 and green 4 * 4 = 16.
    ASSERT_TRUE(sheet.GetPixelColor(13, 4, color));         // frame 1, column 3, row 4
    EXPECT_EQ(3 * 4 + 1, int(color.m_Red));
    EXPECT_EQ(16, int(color.m_Green));

    // Read back: the same frames at the same offsets, pixels intact (loss-less).
    CSequence loaded;
    ASSERT_TRUE(loaded.LoadCompiled("Resources", "Fish"));
    ASSERT_EQ(3u, loaded.GetFrameCount());
    EXPECT_EQ(24.0f, loaded.GetNominalFramesPerSecond());
    for (uint32_t i = 0; i < 3; ++i) {
        CFrame* frame = loaded.GetFrame(i);
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(sequence.GetFrame(i)->GetWidth(), frame->GetWidth());
        EXPECT_EQ(sequence.GetFrame(i)->GetHeight(), frame->GetHeight());
        EXPECT_EQ(sequence.GetFrame(i)->GetXOffset(), frame->GetXOffset());
        EXPECT_EQ(sequence.GetFrame(i)->GetYOffset(), frame->GetYOffset());
    }
    // Pixel (5, 3) of frame 2 shows that the last frame was cut from the right place: red 5 * 4 +
    // 2 = 22, green 3 * 4 = 12.
    ASSERT_TRUE(loaded.GetFrame(2)->GetPixelColor(5, 3, color));
    EXPECT_EQ(5 * 4 + 2, int(color.m_Red));
    EXPECT_EQ(12, int(color.m_Green));
}

TEST_F(SequenceCompiledTest, AbsentAndEmptyFramesKeepTheirSlotsWithoutASheet)
{
    // No row has a pixel to store, so no sheet is written. A frame of width 0 then comes back as
    // an absent one, but its slot still counts.
    struct Case { const char* what; std::vector<int> widths; };     // -1: absent
    const Case cases[] = { { "all absent", { -1, -1, -1 } }, { "all of width 0", { 0, 0 } }, { "no slots", {} } };
    for (const Case& c : cases) {
        CSequence sequence;
        sequence.ResetToDefaults();
        for (int width : c.widths) {
            if (width < 0) {
                sequence.AddFrame(nullptr, false, false);
            } else {
                CFrame* frame = new (__FILE__, __LINE__) CFrame;
                frame->Create(uint32_t(width), 4, 32);
                sequence.AddFrame(frame, false, false);
            }
        }
        ASSERT_TRUE(sequence.SaveCompiled("Resources", "Fish", 80, true, false)) << c.what;
        Bytes bytes = ReadBytes(kPath);
        ASSERT_GT(bytes.size(), 9u);
        // Nine header bytes plus the compressed size must account for the whole file.
        EXPECT_EQ(bytes.size(), 9u + LittleEndian(bytes, 1)) << c.what;      // nothing after the block
        CSequence loaded;
        ASSERT_TRUE(loaded.LoadCompiled("Resources", "Fish")) << c.what;
        ASSERT_EQ(c.widths.size(), loaded.GetFrameCount()) << c.what;
        for (uint32_t i = 0; i < loaded.GetFrameCount(); ++i)
            EXPECT_EQ(nullptr, loaded.GetFrame(i)) << c.what;
    }
}

TEST_F(SequenceCompiledTest, DamagedOrMissingFilesAnswerFalseAndLeaveNoFrames)
{
    CSequence sequence;
    sequence.ResetToDefaults();
    sequence.AddFrame(MakeFrame(16, 8, 0, 0, 0), false, false);
    // The absent second frame checks that an empty slot survives next to a real one.
    sequence.AddFrame(nullptr, false, false);
    ASSERT_TRUE(sequence.SaveCompiled("Resources", "Fish", 80, true, true));
    Bytes whole = ReadBytes(kPath);
    size_t block = 9 + LittleEndian(whole, 1);
    // The sheet must be longer than 8 bytes so that cutting off 5 still ends inside it.
    ASSERT_GT(whole.size(), block + 8);

    CSequence loaded;
    EXPECT_FALSE(loaded.LoadCompiled("Resources", "Missing"));

    struct Case { const char* what; size_t size; };
    // The cuts go from the end of the file towards its start, so each makes a different stage of
    // reading run short: the sheet's data, the whole sheet, the block, everything after the
    // header, and the header itself.
    const Case cases[] = { { "cut inside the sheet", whole.size() - 5 }, { "cut after the block", block },
                           { "cut inside the block", block - 3 }, { "only the header", 9 }, { "empty", 0 } };
    for (const Case& c : cases) {
        WriteBytes(kPath, Bytes(whole.begin(), whole.begin() + long(c.size)));
        // A frame is put in before each attempt, so the count of 0 afterwards shows that a failed
        // load clears the old frames and does not merely add none.
        loaded.AddFrame(MakeFrame(2, 2, 0, 0, 0), false, false);
        EXPECT_FALSE(loaded.LoadCompiled("Resources", "Fish")) << c.what;
        EXPECT_EQ(0u, loaded.GetFrameCount()) << c.what;
        // The guard must be released on the failing paths too, since it is shared by all
        // sequences.
        EXPECT_FALSE(CSequence::SIsChangeGuardSet()) << c.what;
    }
    // Intact again: the run-length switch of the list applies to the frames read.
    WriteBytes(kPath, whole);
    ASSERT_TRUE(loaded.LoadCompiled("Resources", "Fish"));
    ASSERT_EQ(2u, loaded.GetFrameCount());
    ASSERT_NE(nullptr, loaded.GetFrame(0));
    EXPECT_EQ(nullptr, loaded.GetFrame(1));
    EXPECT_EQ(16, loaded.GetFrame(0)->GetWidth());
}

// The frame table of a written file with one frame's rectangle replaced.
Bytes WithRectangle(const Bytes& whole, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Unpacks the texts, changes the rectangle of frame 0 in the list, packs them again and
    // appends the old sheet bytes unchanged. The result is a well-formed file whose only oddity is
    // the rectangle, so a refusal can come from nothing else.
    spritestest::CMemoryFile file(whole);
    CZLibCompressor compressor;
    uint32_t size = 0;
    uint8_t* text = compressor.ReadBlock(file, &size);
    EXPECT_NE(nullptr, text);
    // The sheet begins after the nine header bytes and the compressed block.
    const Bytes sheet(whole.begin() + 9 + LittleEndian(whole, 1), whole.end());
    spritestest::CMemoryFile textFile(Bytes(text, text + size));
    delete[] text;
    CSequence sequence;
    CSequenceFrameInfoList list;
    EXPECT_TRUE(ReadObjectAscii(&sequence, textFile));
    EXPECT_TRUE(ReadObjectAscii(&list, textFile));
    CFrameInfo* info = list.GetInfo(0);
    EXPECT_NE(nullptr, info);
    info->m_Left = left;
    info->m_Top = top;
    info->m_Right = right;
    info->m_Bottom = bottom;
    spritestest::CMemoryFile texts;
    // The sequence must be written before the list, the order in which the loader expects them.
    WriteObjectAscii(&sequence, texts, true);
    WriteObjectAscii(&list, texts, true);
    const Bytes plain = texts.Contents();
    spritestest::CMemoryFile out;
    // WriteBlock writes the header as well, so the sizes match the new texts even if their length
    // has changed.
    compressor.WriteBlock(out, plain.data(), uint32_t(plain.size()), 9);
    Bytes result = out.Contents();
    result.insert(result.end(), sheet.begin(), sheet.end());
    return result;
}

// A frame rectangle the writer could not have stored (inverted, wider than a frame can be, outside
// the sheet) refuses the file, as any other damage does, so that the sequence is built again.
TEST_F(SequenceCompiledTest, FrameRectanglesOutsideTheSheetRefuseTheFile)
{
    CSequence sequence;
    sequence.ResetToDefaults();
    sequence.AddFrame(MakeFrame(6, 4, 0, 0, 0), false, false);
    sequence.AddFrame(MakeFrame(10, 8, 0, 0, 1), false, false);
    ASSERT_TRUE(sequence.SaveCompiled("Resources", "Fish", 80, true, false));
    const Bytes whole = ReadBytes(kPath);          // a sheet of 16 x 8

    struct Case { const char* what; int32_t left, top, right, bottom; bool readable; };
    // Right and bottom are exclusive: 16 and 8 are accepted as the edges of the 16 x 8 sheet,
    // while 17 and 9 are refused. An empty rectangle is valid and gives a frame of width 0, which
    // is present here because the file has a sheet.
    const Case cases[] = {
        { "as written", 0, 0, 6, 4, true },
        { "the whole sheet", 0, 0, 16, 8, true },
        { "empty", 3, 3, 3, 3, true },
        { "inverted across", 6, 0, 0, 4, false },
        { "inverted down", 0, 4, 6, 0, false },
        { "wider than a frame can be", 0, 0, 70000, 4, false },
        { "taller than a frame can be", 0, 0, 6, 65536, false },
        { "left of the sheet", -1, 0, 5, 4, false },
        { "above the sheet", 0, -2, 6, 2, false },
        { "past the right edge", 12, 0, 17, 4, false },
        { "past the bottom", 0, 5, 6, 9, false },
    };
    for (const Case& c : cases) {
        WriteBytes(kPath, WithRectangle(whole, c.left, c.top, c.right, c.bottom));
        CSequence loaded;
        loaded.AddFrame(MakeFrame(2, 2, 0, 0, 0), false, false);
        EXPECT_EQ(c.readable, loaded.LoadCompiled("Resources", "Fish")) << c.what;
        // One bad rectangle discards the whole sequence, including the intact second frame and the
        // frame added beforehand.
        EXPECT_EQ(c.readable ? 2u : 0u, loaded.GetFrameCount()) << c.what;
        if (c.readable) {
            ASSERT_NE(nullptr, loaded.GetFrame(0)) << c.what;
            EXPECT_EQ(c.right - c.left, loaded.GetFrame(0)->GetWidth()) << c.what;
        }
    }
}

// A count set by a text line does not change what the sequence holds: the compiled file loads
// back with the frames the sequence answers.
TEST_F(SequenceCompiledTest, CountFromATextLineDoesNotReachTheCompiledFile)
{
    CSequence sequence;
    sequence.ResetToDefaults();
    sequence.AddFrame(MakeFrame(3, 3, 0, 0, 0), false, false);
    sequence.AddFrame(MakeFrame(2, 5, 0, 0, 1), false, false);
    // The line has nothing before the equals sign. Its 4 differs from the two frames held, so a
    // count taken from it would show up as extra slots after loading.
    const std::string text = "CSequence\r\n{\r\n=4\r\n}\r\n";
    spritestest::CMemoryFile file(Bytes(text.begin(), text.end()));
    ASSERT_TRUE(ReadObjectAscii(&sequence, file));
    ASSERT_TRUE(sequence.SaveCompiled("Resources", "Fish", 80, true, false));
    CSequence loaded;
    ASSERT_TRUE(loaded.LoadCompiled("Resources", "Fish"));
    EXPECT_EQ(2u, sequence.GetFrameCount());
    ASSERT_EQ(sequence.GetFrameCount(), loaded.GetFrameCount());
    for (uint32_t i = 0; i < 2; ++i) {
        ASSERT_NE(nullptr, loaded.GetFrame(i));
        // The heights are 3 and 5, so frames that changed places would be noticed.
        EXPECT_EQ(sequence.GetFrame(i)->GetHeight(), loaded.GetFrame(i)->GetHeight());
    }
}

TEST_F(SequenceCompiledTest, ListValuesOverrideTheTextAndTypeNamesFollowTheSwitch)
{
    CSequence sequence;
    sequence.ResetToDefaults();
    sequence.AddFrame(MakeFrame(4, 4, 0, 0, 0), false, false);
    sequence.SetBlitTypeIndex(BLIT_TYPE_BLEND_AMPLIFY_LIGHT);
    ASSERT_TRUE(sequence.SaveCompiled("Resources", "Fish", 80, true, false));
    CSequence loaded;
    // The target starts with the default blit type, so amplify light can only have come from the
    // file.
    loaded.ResetToDefaults();
    ASSERT_TRUE(loaded.LoadCompiled("Resources", "Fish"));
    EXPECT_EQ(int32_t(BLIT_TYPE_BLEND_AMPLIFY_LIGHT), loaded.GetBlitTypeIndex());

    // The switch is global and the fixture does not restore it, so it is put back at the end. The
    // checks in between are EXPECTs, which do not leave the test before that.
    int32_t previous = GetCompressedFrameFiles();
    SetCompressedFrameFiles(1);
    EXPECT_STREQ("SEQUENCE", CSequence::GetCompiledTypeName());
    SetCompressedFrameFiles(0);
    struct Case { uint32_t depth; const char* name; };
    // With the switch off the name follows the frame bit depth; a depth without a format of its
    // own, such as 15, has no name and gives null.
    const Case cases[] = { { 8, "seq" }, { 16, "seq16" }, { 24, "seq24" }, { 32, "seq32" }, { 15, nullptr } };
    for (const Case& c : cases) {
        SetFrameBitDepth(c.depth);
        const char* name = CSequence::GetCompiledTypeName();
        EXPECT_STREQ(c.name, name ? name : nullptr) << c.depth;
    }
    SetCompressedFrameFiles(previous);
}

TEST_F(SequenceCompiledTest, UnwritableDataCacheFallsBackToThePerUserCache)
{
    // A plain file of that name keeps the folder from being created, and unlike removed
    // permissions this also stops the superuser.
    WriteBytes("Cache", Bytes{ 'x' });          // a file where the cache folder would be
    CSequence sequence;
    sequence.ResetToDefaults();
    sequence.AddFrame(MakeFrame(8, 6, 0, 0, 0), false, false);
    ASSERT_TRUE(sequence.SaveCompiled("Resources", "Fish", 80, true, false));
    CJString path;
    uint32_t flags = 0;
    EXPECT_EQ(COMPILED_SEQUENCE_USER_CACHE, CSequence::SFindCompiled("Resources", "Fish", path, flags));
    // The path below the per-user folder is the same as it would be in the data folder.
    EXPECT_EQ(std::string(GetUserDataFolder()) + "/" + kPath, path.GetText());
    CSequence loaded;
    ASSERT_TRUE(loaded.LoadCompiled("Resources", "Fish"));
    EXPECT_EQ(1u, loaded.GetFrameCount());

    // Neither cache writable: the write fails and no file is left anywhere.
    std::string userCache = std::string(GetUserDataFolder()) + "/Cache";
    // The folder holds the file just written and must go before a plain file can take its name.
    // The quotes keep a path with spaces in one piece.
    std::string command = "rm -rf '" + userCache + "'";
    ASSERT_EQ(0, system(command.c_str()));
    WriteBytes(userCache.c_str(), Bytes{ 'x' });
    EXPECT_FALSE(sequence.SaveCompiled("Resources", "Fish", 80, true, false));
    // The file blocking the data cache is still in place, so the search finds nothing in either
    // location.
    EXPECT_EQ(COMPILED_SEQUENCE_NOWHERE, CSequence::SFindCompiled("Resources", "Fish", path, flags));
}

} // namespace
