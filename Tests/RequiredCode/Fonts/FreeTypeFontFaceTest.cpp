// FreeType faces read through the engine's files: glyph frames against what FreeType itself
// renders, the library's lifetime, the fatal ends, faces inside the data archive, and the
// registry of font files.
#include "FontTestSupport.h"

#include "FatalReportTestSupport.h"
#include "File.h"
#include "FileList.h"
#include "FreeTypeFontFace.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

using namespace FontTestSupport;

namespace {

class FreeTypeFontFace : public CFontTest
{
};

CPixelColor Color(int red, int green, int blue, int alpha)
{
    return CPixelColor(red, green, blue, alpha);
}

// The glyph frame holds the colour with FreeType's coverage as alpha at (left, ascent - top) and
// nothing elsewhere.
void ExpectGlyphMatches(CFrame& frame, const CReferenceGlyph& glyph, int32_t ascent, const CPixelColor& color)
{
    const int32_t originX = glyph.m_Left;
    const int32_t originY = ascent - glyph.m_Top;
    int32_t mismatches = 0;
    for (int32_t y = 0; y < frame.GetHeight(); ++y) {
        for (int32_t x = 0; x < frame.GetWidth(); ++x) {
            const int32_t bx = x - originX;
            const int32_t by = y - originY;
            uint8_t coverage = 0;
            if (bx >= 0 && by >= 0 && bx < glyph.m_Width && by < glyph.m_Rows)
                coverage = glyph.m_Coverage[size_t(by) * size_t(glyph.m_Width) + size_t(bx)];
            const uint8_t* p = Pixel32(frame, x, y);
            const bool ok = coverage == 0 ? p[3] == 0
                                          : p[0] == color.m_Red && p[1] == color.m_Green && p[2] == color.m_Blue &&
                                                p[3] == coverage;
            mismatches += ok ? 0 : 1;
        }
    }
    EXPECT_EQ(0, mismatches);
}

} // namespace

// Size, offsets and pixels of glyphs with and without descenders, a wide one, and punctuation.
TEST_F(FreeTypeFontFace, GlyphFramesFollowTheFaceMetricsAndCoverage)
{
    CReferenceFace reference(kDejaVuSans, 12.0f);
    CFreeTypeFontFace face;
    face.Open("!default.ttf", 12.0f);
    EXPECT_EQ(0, face.GetHeight());                 // set by the first glyph
    const CPixelColor color = Color(10, 200, 30, 255);
    for (uint16_t code : { u'A', u'g', u'j', u'W', u'.', u'\u00E9', u'\u03A9' }) {
        SCOPED_TRACE(code);
        CFrame frame;
        ASSERT_TRUE(face.RenderGlyph(&frame, code, color));
        const CReferenceGlyph glyph = reference.Glyph(code);
        EXPECT_EQ(32, frame.GetBitsPerPixel());
        EXPECT_EQ(reference.FrameWidth(glyph), frame.GetWidth());
        EXPECT_EQ(reference.FrameHeight(glyph), frame.GetHeight());
        EXPECT_EQ(0, frame.GetXOffset());
        EXPECT_EQ(1 - reference.Descent(), frame.GetYOffset());
        ExpectGlyphMatches(frame, glyph, reference.Ascent(), color);
    }
    EXPECT_EQ(reference.Ascent(), face.GetHeight());
}

// A space is a clear frame of its advance and the line's height; a character the face lacks
// draws the face's missing-glyph glyph; the size counts in whole 64ths of a point.
TEST_F(FreeTypeFontFace, SpaceMissingCharacterAndOtherSizes)
{
    CReferenceFace reference(kDejaVuSans, 12.0f);
    CFreeTypeFontFace face;
    face.Open("!default.ttf", 12.0f);
    CFrame space;
    ASSERT_TRUE(face.RenderGlyph(&space, ' ', Color(255, 255, 255, 255)));
    EXPECT_EQ(reference.Glyph(' ').m_Advance, space.GetWidth());
    EXPECT_EQ(reference.Ascent() + reference.Descent(), space.GetHeight());
    EXPECT_FALSE(AnyVisible(space, 0, 0, space.GetWidth(), space.GetHeight()));

    const uint16_t missing = 0xE000;                // private use: not in the face
    ASSERT_FALSE(reference.HasChar(missing));
    CFrame notDef;
    ASSERT_TRUE(face.RenderGlyph(&notDef, missing, Color(255, 255, 255, 255)));
    const CReferenceGlyph glyph = reference.Glyph(missing);
    EXPECT_EQ(reference.FrameWidth(glyph), notDef.GetWidth());
    ExpectGlyphMatches(notDef, glyph, reference.Ascent(), Color(255, 255, 255, 255));

    // 10.99 points is (int)(10.99 x 64) = 703 64ths, as FreeType sees it directly.
    CReferenceFace odd(kDejaVuSans, 10.99f);
    CFreeTypeFontFace oddFace;
    oddFace.Open("!default.ttf", 10.99f);
    CFrame m;
    ASSERT_TRUE(oddFace.RenderGlyph(&m, 'M', Color(1, 2, 3, 255)));
    const CReferenceGlyph oddGlyph = odd.Glyph('M');
    EXPECT_EQ(odd.FrameWidth(oddGlyph), m.GetWidth());
    ExpectGlyphMatches(m, oddGlyph, odd.Ascent(), Color(1, 2, 3, 255));
}

// The library starts with the first face and stops with the last; each face has its own file.
TEST_F(FreeTypeFontFace, LibraryLivesAsLongAsAFaceIsOpen)
{
    ASSERT_FALSE(CFreeTypeFontFace::SIsLibraryStarted());
    const uint32_t filesBefore = CFile::SGetOpenFileCount();
    {
        CFreeTypeFontFace first;
        CFreeTypeFontFace second;
        first.Open("!default.ttf", 12.0f);
        second.Open("!default.ttf", 20.0f);
        EXPECT_EQ(2u, CFreeTypeFontFace::SGetOpenFaceCount());
        EXPECT_EQ(filesBefore + 2, CFile::SGetOpenFileCount());
        EXPECT_TRUE(CFreeTypeFontFace::SIsLibraryStarted());
        first.Close();
        EXPECT_TRUE(CFreeTypeFontFace::SIsLibraryStarted());
        CFrame frame;
        EXPECT_TRUE(second.RenderGlyph(&frame, 'x', Color(0, 0, 0, 255)));
    }
    EXPECT_EQ(0u, CFreeTypeFontFace::SGetOpenFaceCount());
    EXPECT_FALSE(CFreeTypeFontFace::SIsLibraryStarted());
    EXPECT_EQ(filesBefore, CFile::SGetOpenFileCount());

    CFreeTypeFontFace third;
    third.Open("!default.ttf", 12.0f);
    EXPECT_TRUE(CFreeTypeFontFace::SIsLibraryStarted());
    CFrame frame;
    EXPECT_TRUE(third.RenderGlyph(&frame, 'y', Color(0, 0, 0, 255)));
    third.Close();
    third.Close();                                  // closing twice is harmless
    EXPECT_FALSE(CFreeTypeFontFace::SIsLibraryStarted());
}

// A face inside the data archive is read through the archive.
TEST_F(FreeTypeFontFace, OpensAFaceInsideTheDataArchive)
{
    FILE* stream = fopen(kDejaVuSans, "rb");
    ASSERT_NE(nullptr, stream);
    std::string bytes;
    char block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof(block), stream)) > 0)
        bytes.append(block, n);
    fclose(stream);
    ZipTestSupport::TestArchive archive;
    archive.entries.push_back(ZipTestSupport::TestEntry("Resources/Archived.ttf", bytes));
    ZipTestSupport::WriteDiskFile("Data.ZIP", ZipTestSupport::Build(archive).bytes);
    mkdir("Data", 0700);
    InitFileSystem("Data", false, true);
    ASSERT_TRUE(AreArchivesPresent());

    CReferenceFace reference(kDejaVuSans, 16.0f);
    CFreeTypeFontFace face;
    face.Open("Archived.ttf", 16.0f);
    CFrame frame;
    ASSERT_TRUE(face.RenderGlyph(&frame, 'Q', Color(9, 8, 7, 255)));
    ExpectGlyphMatches(frame, reference.Glyph('Q'), reference.Ascent(), Color(9, 8, 7, 255));
}

// What cannot be opened as a face ends the program with status 1 and names the path tried.
TEST_F(FreeTypeFontFace, FileThatIsNoFaceEndsTheProgram)
{
    struct Case { const char* name; const char* path; };
    FILE* text = fopen("Resources/Text.ttf", "wb");
    ASSERT_NE(nullptr, text);
    fputs("not a font at all", text);
    fclose(text);
    PutFontFile("Outside.ttf");                     // a real face, but named with a path below
    for (const Case& c : { Case{ "Nope.ttf", "Resources/Nope.ttf" }, Case{ "Text.ttf", "Resources/Text.ttf" },
                           Case{ "../Resources/Outside.ttf", "Resources/../Resources/Outside.ttf" } }) {
        SCOPED_TRACE(c.name);
        EXPECT_FONT_FATAL({
            CFreeTypeFontFace face;
            face.Open(c.name, 12.0f);
        });
        EXPECT_EQ(std::string("SYSTEM MESSAGE: FATAL ERROR ... ") + c.path +
                      " is not a font file or could not be opened\n  error = 0x0000\n\n",
                  ReadFatalReport());
    }
}

// A read of nothing is FreeType's seek: it succeeds without touching the file.
TEST_F(FreeTypeFontFace, StreamReadsThroughTheFile)
{
    FILE* out = fopen("bytes.bin", "wb");
    ASSERT_NE(nullptr, out);
    fputs("0123456789", out);
    fclose(out);
    CFile file;
    ASSERT_TRUE(file.Open("bytes.bin", FILE_READ));
    FT_StreamRec stream;
    memset(&stream, 0, sizeof(stream));
    stream.descriptor.pointer = &file;
    unsigned char buffer[8] = {};
    EXPECT_EQ(0ul, StreamRead(&stream, 7, buffer, 0));
    EXPECT_EQ(0, file.Tell());
    EXPECT_EQ(4ul, StreamRead(&stream, 3, buffer, 4));
    EXPECT_EQ(0, memcmp(buffer, "3456", 4));
    EXPECT_EQ(2ul, StreamRead(&stream, 8, buffer, 4));      // the end of the file
    EXPECT_EQ(0ul, StreamRead(&stream, 50, buffer, 4));     // past the end
    StreamClose(&stream);
    EXPECT_FALSE(file.IsOpen());
}

// ---- the registry ---------------------------------------------------------------------------

// The ".ttf" files directly in "Resources/", named relative to it, sorted ignoring case; later
// calls leave the list as it was.
TEST(FontFileRegistry, ListsTheFaceFilesOnceSortedIgnoringCase)
{
    mkdir("Resources", 0700);
    mkdir("Resources/Sub", 0700);
    for (const char* name : { "Resources/b.ttf", "Resources/A.TTF", "Resources/!default.ttf", "Resources/c.txt",
                              "Resources/Sub/d.ttf" }) {
        FILE* f = fopen(name, "wb");
        ASSERT_NE(nullptr, f);
        fclose(f);
    }
    RegisterFontFiles();
    CFileNameArray* list = GetFontFileList();
    ASSERT_EQ(3u, list->GetCount());
    EXPECT_STREQ("!default.ttf", list->GetName(0));
    EXPECT_STREQ("A.TTF", list->GetName(1));
    EXPECT_STREQ("b.ttf", list->GetName(2));

    FILE* later = fopen("Resources/a2.ttf", "wb");
    ASSERT_NE(nullptr, later);
    fclose(later);
    RegisterFontFiles();
    EXPECT_EQ(3u, list->GetCount());
    EXPECT_EQ(list, GetFontFileList());
}
