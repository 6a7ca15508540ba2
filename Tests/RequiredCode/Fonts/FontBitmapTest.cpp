// CFontBitmap: its properties, the cutting of fixed-width and proportional pictures that the tests
// draw pixel by pixel, the guides, the refused code ranges, and glyphs that survive property
// changes; codes outside the picture come from DejaVu Sans.
#include "FontTestSupport.h"

#include "BlitType.h"
#include "ClassInfoList.h"
#include "Font.h"
#include "FontBitmap.h"
#include "Property.h"
#include "TrackedAllocator.h"

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

using namespace FontTestSupport;

namespace {

class FontBitmap : public CFontTest
{
protected:
    // A transparent 32-bit picture owned by the test.
    CFrame* NewPicture(int32_t width, int32_t height)
    {
        m_Pictures.emplace_back(new (__FILE__, __LINE__) CFrame);
        m_Pictures.back()->Create(uint32_t(width), uint32_t(height), 32);
        return m_Pictures.back().get();
    }

    std::vector<std::unique_ptr<CFrame>> m_Pictures;
};

void Set(CFrame* picture, int32_t x, int32_t y, int red = 255)
{
    picture->SetPixel(x, y, CPixelColor(red, 100, 200, 255));
}

// A property by its "Group/Name" text.
CProperty* FindBitmapProperty(const char* fullName)
{
    const char* slash = strchr(fullName, '/');
    CProperty* property = CFontBitmap::SGetClassInfo()->FindProperty(slash ? slash + 1 : fullName);
    if (property && slash) {
        EXPECT_EQ(std::string(fullName, size_t(slash - fullName)), property->GetGroupName().GetText());
    }
    return property;
}

void SetProperty(CFontBitmap& font, const char* name, const char* value)
{
    CProperty* property = FindBitmapProperty(name);
    ASSERT_NE(nullptr, property) << name;
    property->ReadText(&font, CJString(value), nullptr);
}

// The colour of a glyph's pixel at its own column and row, whatever its offsets.
CPixelColor LocalColor(CFrame* glyph, int32_t x, int32_t y)
{
    CPixelColor color;
    glyph->GetPixelColor(x + glyph->GetXOffset(), y + glyph->GetYOffset(), color);
    return color;
}

} // namespace

TEST_F(FontBitmap, IsAFontClassWithItsFourProperties)
{
    CClassInfo* info = GetClassInfoList().Find("CFontBitmap");
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(CFontBitmap::SGetClassInfo(), info);
    EXPECT_EQ(CFont::SGetClassInfo(), info->GetParent());
    EXPECT_EQ(CClassInfo::SComputeVersion(3.0f, 4, CFont::SGetClassInfo()), info->GetVersion());
    EXPECT_FALSE(info->IsAbstract());

    struct Case { const char* m_Name; const char* m_Default; bool m_Summary; };
    const Case cases[] = {
        { "Bitmap/First ASCII", "32", true },
        { "Bitmap/Last ASCII", "125", true },
        { "Load/Fixed Width", "0", true },
        { "Height Without Decenders", "0", false },
    };
    CFontBitmap font;
    for (const Case& c : cases) {
        CProperty* property = FindBitmapProperty(c.m_Name);
        ASSERT_NE(nullptr, property) << c.m_Name;
        CJString text;
        property->ValueToText(&font, text);
        EXPECT_STREQ(c.m_Default, text.GetText()) << c.m_Name;
        EXPECT_EQ(c.m_Summary, property->IsSummary()) << c.m_Name;
    }
    EXPECT_EQ(32u, font.GetFirstCode());
    EXPECT_EQ(125u, font.GetLastCode());
    EXPECT_FALSE(font.IsFixedWidth());
    EXPECT_FALSE(font.IsCut());
    // The inherited properties stay.
    EXPECT_NE(nullptr, info->FindProperty("Point Size"));
    EXPECT_NE(nullptr, info->FindProperty("Font Family"));
}

// "Height Without Decenders" is the font's character height: a stored value is answered without
// building anything until a cut measures the picture.
TEST_F(FontBitmap, StoredHeightIsTheCharacterHeightUntilTheCut)
{
    CFontBitmap font;
    SetProperty(font, "Height Without Decenders", "23");
    EXPECT_EQ(23, font.GetCharHeight());
    EXPECT_FALSE(font.IsFaceOpen());
    EXPECT_EQ(nullptr, font.PeekGlyph('A'));

    SetProperty(font, "Load/Fixed Width", "1");
    font.CutGlyphs(NewPicture(940, 16));
    EXPECT_EQ(16, font.GetCharHeight());
    CJString text;
    FindBitmapProperty("Height Without Decenders")->ValueToText(&font, text);
    EXPECT_STREQ("16", text.GetText());
}

// Cells of W / count pixels from x = 0; a marker drawn into each cell lands in its own glyph.
TEST_F(FontBitmap, FixedWidthCutsEqualCells)
{
    struct Case { int32_t m_Width; int32_t m_Cell; };
    const Case cases[] = {
        { 940, 10 },
        { 945, 10 },    // the 5 columns left over belong to no glyph
        { 1033, 10 },
        { 188, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Width);
        CFrame* picture = NewPicture(c.m_Width, 16);
        for (int32_t i = 0; i < 94; ++i)
            Set(picture, i * c.m_Cell + i % c.m_Cell, i % 16, i);
        for (int32_t x = 94 * c.m_Cell; x < c.m_Width; ++x)
            Set(picture, x, 0);

        CFontBitmap font;
        SetProperty(font, "Load/Fixed Width", "1");
        font.CutGlyphs(picture);
        EXPECT_TRUE(font.IsCut());
        EXPECT_EQ(16, font.GetCharHeight());
        EXPECT_EQ(nullptr, font.PeekGlyph(31));
        EXPECT_EQ(nullptr, font.PeekGlyph(126));
        for (int32_t i = 0; i < 94; ++i) {
            CFrame* glyph = font.PeekGlyph(uint32_t(32 + i));
            ASSERT_NE(nullptr, glyph) << i;
            EXPECT_EQ(c.m_Cell, glyph->GetWidth()) << i;
            EXPECT_EQ(16, glyph->GetHeight()) << i;
            EXPECT_EQ(0, glyph->GetYOffset()) << i;
            EXPECT_EQ(0, glyph->GetXOffset()) << i;
            CPixelColor marker = LocalColor(glyph, i % c.m_Cell, i % 16);
            EXPECT_EQ(255, marker.m_Alpha) << i;
            EXPECT_EQ(i, marker.m_Red) << i;
            int32_t visible = 0;
            for (int32_t y = 0; y < 16; ++y)
                for (int32_t x = 0; x < c.m_Cell; ++x)
                    visible += LocalColor(glyph, x, y).m_Alpha != 0;
            EXPECT_EQ(1, visible) << i;
        }
        // The glyphs are the font's: measured and drawn like any other.
        EXPECT_EQ(3 * c.m_Cell, font.GetTextWidth(CJString("A b")));
        EXPECT_EQ(16, font.GetLineHeight());
        EXPECT_FALSE(font.IsFaceOpen());
    }
}

// A picture narrower than one pixel per code gives empty cells without touching the picture.
TEST_F(FontBitmap, FixedWidthNarrowerThanItsCodesGivesEmptyGlyphs)
{
    CFontBitmap font;
    SetProperty(font, "Load/Fixed Width", "1");
    font.CutGlyphs(NewPicture(50, 16));
    for (uint32_t code = 32; code <= 125; ++code) {
        CFrame* glyph = font.PeekGlyph(code);
        ASSERT_NE(nullptr, glyph) << code;
        EXPECT_EQ(0, glyph->GetWidth()) << code;
    }
    EXPECT_EQ(0, font.GetCharWidth('A'));
}

// Column 0 holds the guides, the bottom row the separators; each separator column is the first
// of the next glyph; past the last separator the rest of the picture is one glyph, and codes
// beyond the picture get blank cell-wide frames.
TEST_F(FontBitmap, ProportionalCutsAtSeparatorsAndGuides)
{
    CFrame* picture = NewPicture(40, 20);
    Set(picture, 0, 2);
    Set(picture, 0, 15);
    for (int32_t x : { 8, 15, 30 })
        Set(picture, x, 19);
    Set(picture, 1, 0, 1);      // glyph A, column 0
    Set(picture, 7, 18, 2);     // glyph A, its last column and row
    Set(picture, 8, 5, 3);      // glyph B, column 0
    Set(picture, 29, 9, 4);     // glyph C, its last column
    Set(picture, 39, 3, 5);     // glyph D, the picture's last column

    CFontBitmap font;
    SetProperty(font, "Bitmap/First ASCII", "65");
    SetProperty(font, "Bitmap/Last ASCII", "70");
    font.CutGlyphs(picture);

    EXPECT_EQ(15, font.GetCharHeight());
    EXPECT_EQ(13, font.GetLineHeight());
    struct Expected { uint32_t m_Code; int32_t m_Width; int32_t m_X; int32_t m_Y; int m_Red; };
    const Expected marks[] = {
        { 'A', 7, 0, 0, 1 }, { 'A', 7, 6, 18, 2 }, { 'B', 7, 0, 5, 3 },
        { 'C', 15, 14, 9, 4 }, { 'D', 10, 9, 3, 5 },
    };
    for (const Expected& e : marks) {
        CFrame* glyph = font.PeekGlyph(e.m_Code);
        ASSERT_NE(nullptr, glyph);
        EXPECT_EQ(e.m_Width, glyph->GetWidth()) << char(e.m_Code);
        CPixelColor marker = LocalColor(glyph, e.m_X, e.m_Y);
        EXPECT_EQ(255, marker.m_Alpha) << char(e.m_Code);
        EXPECT_EQ(e.m_Red, marker.m_Red) << char(e.m_Code);
    }
    // Neither guides nor separators reach a glyph.
    EXPECT_EQ(0, LocalColor(font.PeekGlyph('B'), 0, 2).m_Alpha);
    EXPECT_EQ(0, LocalColor(font.PeekGlyph('B'), 7, 18).m_Alpha);
    for (uint32_t code = 'A'; code <= 'F'; ++code) {
        CFrame* glyph = font.PeekGlyph(code);
        ASSERT_NE(nullptr, glyph);
        EXPECT_EQ(19, glyph->GetHeight()) << char(code);
        EXPECT_EQ(-2, glyph->GetYOffset()) << char(code);
    }
    for (uint32_t code : { 'E', 'F' }) {
        CFrame* blank = font.PeekGlyph(code);
        EXPECT_EQ(40 / 6, blank->GetWidth());
        EXPECT_EQ(32, blank->GetBitsPerPixel());
        EXPECT_FALSE(blank->HasVisiblePixels());
    }
}

// The top guide is sought in rows 0 to (H - 1) / 2; the baseline below it, or from (H - 1) / 2
// without one, else row H - 1.
TEST_F(FontBitmap, GuidesGiveTheOffsetAndTheCharacterHeight)
{
    struct Case { std::vector<int32_t> m_Rows; int32_t m_Height; int32_t m_Offset; int32_t m_CharHeight; };
    const Case cases[] = {
        { { 2, 15 }, 20, -2, 15 },
        { { 12 }, 20, 0, 12 },
        { {}, 20, 0, 19 },
        { { 3 }, 20, -3, 19 },
        { { 10 }, 20, 0, 10 },      // below row 9: no top guide, but the baseline
        { { 9, 12 }, 20, -9, 12 },  // row 9 is still a top-guide row
        { { 0, 1, 5 }, 20, 0, 1 },  // the first pixel below the top guide, not the last
        { { 1, 4 }, 7, -1, 4 },
        { {}, 2, 0, 1 },            // one glyph row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.m_Rows) + " of " + std::to_string(c.m_Height));
        CFrame* picture = NewPicture(6, c.m_Height);
        for (int32_t row : c.m_Rows)
            Set(picture, 0, row);
        CFontBitmap font;
        SetProperty(font, "Bitmap/First ASCII", "65");
        SetProperty(font, "Bitmap/Last ASCII", "65");
        font.CutGlyphs(picture);
        CFrame* glyph = font.PeekGlyph('A');
        ASSERT_NE(nullptr, glyph);
        EXPECT_EQ(5, glyph->GetWidth());
        EXPECT_EQ(c.m_Height - 1, glyph->GetHeight());
        EXPECT_EQ(c.m_Offset, glyph->GetYOffset());
        EXPECT_EQ(c.m_CharHeight, font.GetCharHeight());
        EXPECT_EQ(c.m_CharHeight + c.m_Offset, font.GetLineHeight());
    }
}

TEST_F(FontBitmap, WithoutSeparatorsTheFirstGlyphTakesTheWholeWidth)
{
    CFrame* picture = NewPicture(25, 10);
    CFontBitmap font;
    font.CutGlyphs(picture);
    EXPECT_EQ(24, font.PeekGlyph(32)->GetWidth());
    for (uint32_t code = 33; code <= 125; ++code) {
        ASSERT_NE(nullptr, font.PeekGlyph(code)) << code;
        EXPECT_EQ(25 / 94, font.PeekGlyph(code)->GetWidth()) << code;
        EXPECT_EQ(9, font.PeekGlyph(code)->GetHeight()) << code;
    }
}

// Code ranges come from data: one that wraps, runs backwards or passes the last glyph code cuts
// nothing, says so, and leaves every code to the outline face.
TEST_F(FontBitmap, RefusesCodeRangesOutsideTheGlyphTable)
{
    struct Case { const char* m_First; const char* m_Last; };
    const Case cases[] = {
        { "0", "4294967295" },
        { "100", "50" },
        { "65", "70000" },
        { "70000", "70001" },
    };
    CReferenceFace face(kDejaVuSans, 12.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.m_First) + ".." + c.m_Last);
        CFrame* picture = NewPicture(30, 10);
        for (int32_t x = 0; x < 30; ++x)
            Set(picture, x, 9);
        CFontBitmap font;
        SetProperty(font, "Bitmap/First ASCII", c.m_First);
        SetProperty(font, "Bitmap/Last ASCII", c.m_Last);
        testing::internal::CaptureStdout();
        font.CutGlyphs(picture);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, output.find(std::string("codes ") + c.m_First + " to " + c.m_Last)) << output;
        EXPECT_NE(std::string::npos, output.find("not cut")) << output;
        EXPECT_TRUE(font.IsCut());
        EXPECT_EQ(256u, font.GetGlyphCapacity());
        EXPECT_EQ(nullptr, font.PeekGlyph('A'));

        CFrame* outline = font.GetGlyph('A');
        ASSERT_NE(nullptr, outline);
        EXPECT_EQ(face.FrameWidth(face.Glyph('A')), outline->GetWidth());
        EXPECT_EQ(face.Ascent(), font.GetCharHeight());
    }
}

// A wide code range sizes the glyph table once: growing it by one entry per code would copy the
// whole table for every glyph, hundreds of megabytes for this range.
TEST_F(FontBitmap, AWideRangeSizesTheGlyphTableOnce)
{
    const uint32_t first = 32, last = 8191;
    CFrame* picture = NewPicture(int32_t(last - first + 1), 1);
    CFontBitmap font;
    SetProperty(font, "Load/Fixed Width", "1");
    SetProperty(font, "Bitmap/First ASCII", std::to_string(first).c_str());
    SetProperty(font, "Bitmap/Last ASCII", std::to_string(last).c_str());
    uint64_t before = 0, after = 0;
    GetMemoryCounters(nullptr, &before, nullptr);
    font.CutGlyphs(picture);
    GetMemoryCounters(nullptr, &after, nullptr);
    EXPECT_EQ(last + 1, font.GetGlyphCapacity());
    ASSERT_NE(nullptr, font.PeekGlyph(first));
    ASSERT_NE(nullptr, font.PeekGlyph(last));
    // The glyph frames themselves take a few hundred bytes each.
    EXPECT_LT(after - before, uint64_t(last - first + 1) * 2048u) << "bytes allocated by the cut";
}

TEST_F(FontBitmap, PictureTooSmallForAGlyphRowCutsNothing)
{
    CFontBitmap font;
    testing::internal::CaptureStdout();
    font.CutGlyphs(NewPicture(30, 1));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("too small"));
    EXPECT_EQ(nullptr, font.PeekGlyph('A'));
    EXPECT_TRUE(font.IsCut());
}

// Property changes release nothing: the cut glyphs, the outline glyphs and the face all stay.
TEST_F(FontBitmap, PropertyChangesKeepEveryGlyphAndTheFace)
{
    CFontBitmap font;
    SetProperty(font, "Load/Fixed Width", "1");
    font.CutGlyphs(NewPicture(940, 16));
    CFrame* cut = font.PeekGlyph('A');
    ASSERT_NE(nullptr, cut);
    CFrame* outline = font.GetGlyph(200);
    ASSERT_NE(nullptr, outline);
    EXPECT_TRUE(font.IsFaceOpen());

    font.SetPointSize(30.0f);
    font.SetFontFamily(0);
    font.ScalePointSize(2.0f);
    font.ReleaseGlyphs();
    EXPECT_EQ(cut, font.PeekGlyph('A'));
    EXPECT_EQ(outline, font.PeekGlyph(200));
    EXPECT_EQ(outline, font.GetGlyph(200));
    EXPECT_TRUE(font.IsFaceOpen());
    EXPECT_EQ(16, font.GetCharHeight());
}

// Codes outside the range come from the outline face, at the font's size; with "Generate All
// Caps" a small letter is the cut capital.
TEST_F(FontBitmap, OtherCodesComeFromTheOutlineFace)
{
    CFrame* picture = NewPicture(940, 16);
    CFontBitmap font;
    SetProperty(font, "Load/Fixed Width", "1");
    font.SetAllCaps(1);
    font.CutGlyphs(picture);

    CFont outlineFont;
    CFrame* expected = outlineFont.GetGlyph(300);
    CFrame* glyph = font.GetGlyph(300);
    ASSERT_NE(nullptr, glyph);
    ASSERT_NE(nullptr, expected);
    EXPECT_EQ(expected->GetWidth(), glyph->GetWidth());
    EXPECT_EQ(expected->GetHeight(), glyph->GetHeight());
    EXPECT_EQ(301u, font.GetGlyphCapacity());
    EXPECT_EQ(font.PeekGlyph(300), glyph);

    EXPECT_EQ(font.PeekGlyph('A'), font.GetGlyph('a'));
    EXPECT_EQ(10, font.GetCharWidth('a'));
}

// Drawn text puts the top-guide row on the pen's y.
TEST_F(FontBitmap, DrawsTheCutPixelsFromTheTopGuide)
{
    CFrame* picture = NewPicture(12, 10);
    Set(picture, 0, 3);
    Set(picture, 0, 7);
    Set(picture, 6, 9);
    Set(picture, 2, 3, 40);
    Set(picture, 5, 0, 41);
    Set(picture, 6, 4, 42);

    CFontBitmap font;
    SetProperty(font, "Bitmap/First ASCII", "65");
    SetProperty(font, "Bitmap/Last ASCII", "66");
    font.CutGlyphs(picture);

    CFrame target;
    target.Create(40, 30, 32);
    font.DrawTextCStr(&target, 10, 20, "AB");
    struct Expected { int32_t m_X; int32_t m_Y; int m_Red; };
    // "A" is columns 1 to 5 at x 10; "B" columns 6 to 11 at x 15.
    for (const Expected& e : { Expected{ 11, 20, 40 }, Expected{ 14, 17, 41 }, Expected{ 15, 21, 42 } }) {
        CPixelColor color;
        target.GetPixelColor(e.m_X, e.m_Y, color);
        EXPECT_EQ(e.m_Red, color.m_Red) << e.m_X << "," << e.m_Y;
        EXPECT_NE(0, color.m_Alpha) << e.m_X << "," << e.m_Y;
    }
    CRect opaque;
    target.GetOpaqueBounds(opaque);
    EXPECT_EQ(11, opaque.left);
    EXPECT_EQ(17, opaque.top);
    EXPECT_EQ(16, opaque.right);
    EXPECT_EQ(22, opaque.bottom);
}

// Cut glyphs go to the frame bit depth like rendered ones; the blank frames past the picture's
// end keep the picture's depth.
TEST_F(FontBitmap, CutGlyphsTakeTheFrameBitDepth)
{
    SetFrameBitDepth(16);
    CFrame* picture = NewPicture(12, 8);
    Set(picture, 6, 7);
    Set(picture, 2, 2);
    CFontBitmap font;
    SetProperty(font, "Bitmap/First ASCII", "65");
    SetProperty(font, "Bitmap/Last ASCII", "67");
    font.CutGlyphs(picture);
    EXPECT_EQ(16, font.PeekGlyph('A')->GetBitsPerPixel());
    EXPECT_EQ(16, font.PeekGlyph('B')->GetBitsPerPixel());
    EXPECT_EQ(32, font.PeekGlyph('C')->GetBitsPerPixel());
    EXPECT_EQ(4, font.PeekGlyph('C')->GetWidth());
}
