// CFont: its properties and their effects, glyph building and caching, and measuring, with DejaVu
// Sans as the default face and the expected metrics taken from FreeType directly.
#include "FontTestSupport.h"

#include "BlitType.h"
#include "ClassInfoList.h"
#include "FatalReportTestSupport.h"
#include "FileList.h"
#include "Font.h"
#include "ObjectFile.h"

#include <gtest/gtest.h>

using namespace FontTestSupport;

namespace {

class Font : public CFontTest
{
};

int32_t Advance(CReferenceFace& face, uint32_t code)
{
    return face.FrameWidth(face.Glyph(code));
}

} // namespace

TEST_F(Font, StartsWithTheDeclaredDefaults)
{
    CFont font;
    EXPECT_STREQ("CFont", font.GetClassInfo()->GetClassName());
    EXPECT_EQ(0, GetFontFileList()->FindIndex("!default.ttf", -1));
    EXPECT_EQ(0, font.GetFontFamily());
    EXPECT_EQ(int32_t(BLIT_TYPE_TRANSPARENT_MASK), font.GetBlitTypeIndex());
    EXPECT_EQ(CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK), font.GetBlitType());
    EXPECT_NE(nullptr, font.GetBlitType());
    EXPECT_EQ(12.0f, font.GetPointSizeValue());
    EXPECT_FALSE(font.IsAllCaps());
    EXPECT_EQ(0xFFFFFFFFu, font.GetColor().GetWord());
    EXPECT_EQ(256u, font.GetGlyphCapacity());
    EXPECT_FALSE(font.IsFaceOpen());

    // Created by name, as object lists make it.
    CObject* made = font.GetClassInfo()->Create(__FILE__, __LINE__);
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(CFont::SGetClassInfo()));
    delete made;
}

// Control codes have no glyph and build nothing; 20 and above are built, control codes 20 to 31
// included; codes above 65535 have none and never grow the table.
TEST_F(Font, GlyphsAreBuiltOnDemandAndKeptByCode)
{
    CFont font;
    for (uint32_t code : { 0u, 10u, 19u }) {
        EXPECT_EQ(nullptr, font.GetGlyph(code));
        EXPECT_EQ(0, font.GetCharWidth(code));
    }
    EXPECT_FALSE(font.IsFaceOpen());
    EXPECT_EQ(nullptr, font.PeekGlyph(5));

    // The forwarders skip nothing: a control code asked for directly is built.
    EXPECT_NE(nullptr, font.GetGlyph16(5));
    EXPECT_NE(nullptr, font.GetGlyph8(0xE9));
    EXPECT_EQ(font.PeekGlyph(0xE9), font.GetGlyph(0xE9));
    EXPECT_TRUE(font.IsFaceOpen());

    CFrame* twenty = font.GetGlyph(20);
    ASSERT_NE(nullptr, twenty);
    EXPECT_TRUE(font.IsFaceOpen());
    CFrame* a = font.GetGlyph('a');
    EXPECT_EQ(a, font.GetGlyph('a'));
    EXPECT_EQ(a, font.PeekGlyph('a'));

    CFrame* high = font.GetGlyph(300);
    ASSERT_NE(nullptr, high);
    EXPECT_EQ(301u, font.GetGlyphCapacity());
    EXPECT_EQ(a, font.PeekGlyph('a'));
    EXPECT_EQ(twenty, font.PeekGlyph(20));

    EXPECT_EQ(nullptr, font.BuildGlyph(0x10000));
    EXPECT_EQ(nullptr, font.BuildGlyph(0xFFFFFFFFu));
    EXPECT_EQ(301u, font.GetGlyphCapacity());

    font.ReleaseGlyphs();
    EXPECT_FALSE(font.IsFaceOpen());
    EXPECT_EQ(nullptr, font.PeekGlyph('a'));
    EXPECT_EQ(301u, font.GetGlyphCapacity());
}

TEST_F(Font, AllCapsSharesTheGlyphsOfCapitals)
{
    CFont font;
    font.SetAllCaps(1);
    EXPECT_EQ(font.GetTextWidth("ABC"), font.GetTextWidth("abc"));
    for (char c : { 'a', 'b', 'c' })
        EXPECT_EQ(font.GetGlyph8(uint8_t(c - 32)), font.GetGlyph8(uint8_t(c)));
    EXPECT_EQ(nullptr, font.PeekGlyph('a'));
    EXPECT_NE(font.GetGlyph(0xE9), font.GetGlyph(0xC9));     // only a to z change

    CFont plain;
    EXPECT_NE(plain.GetTextWidth("ABC"), plain.GetTextWidth("abc"));
}

// The glyph takes the colour with alpha 255, and so does the stored colour; a later colour
// reaches only glyphs built after the release.
TEST_F(Font, ColourIsForcedOpaqueAndReachesOnlyNewGlyphs)
{
    CFont font;
    font.SetColor(CPixelColor(200, 100, 50, 7));
    CFrame* glyph = font.GetGlyph('H');
    ASSERT_NE(nullptr, glyph);
    EXPECT_EQ(255, font.GetColor().m_Alpha);
    EXPECT_EQ(200, font.GetColor().m_Red);
    // A fully covered pixel of a stem.
    int32_t sx = -1, sy = -1;
    for (int32_t y = 0; y < glyph->GetHeight() && sx < 0; ++y)
        for (int32_t x = 0; x < glyph->GetWidth() && sx < 0; ++x)
            if (Pixel32(*glyph, x, y)[3] == 255) {
                sx = x;
                sy = y;
            }
    ASSERT_GE(sx, 0);
    const uint8_t* p = Pixel32(*glyph, sx, sy);
    EXPECT_EQ(200, p[0]);
    EXPECT_EQ(100, p[1]);
    EXPECT_EQ(50, p[2]);

    font.SetColor(CPixelColor(1, 2, 3, 255));
    EXPECT_EQ(glyph, font.GetGlyph('H'));
    EXPECT_EQ(200, Pixel32(*glyph, sx, sy)[0]);
    font.ReleaseGlyphs();
    CFrame* again = font.GetGlyph('H');
    EXPECT_EQ(1, Pixel32(*again, sx, sy)[0]);
}

// Heights from the face's own metrics: every call of GetLineHeight answers the same, the first
// one included.
TEST_F(Font, HeightsComeFromTheFaceMetrics)
{
    CReferenceFace reference(kDejaVuSans, 12.0f);
    const int32_t lineHeight = reference.Ascent() + 1 - reference.Descent();
    CFont fresh;
    EXPECT_EQ(lineHeight, fresh.GetLineHeight());
    EXPECT_EQ(lineHeight, fresh.GetLineHeight());
    EXPECT_EQ(reference.Ascent(), fresh.GetCharHeight());
    EXPECT_NE(nullptr, fresh.PeekGlyph('A'));

    CFont font;
    EXPECT_EQ(reference.Ascent(), font.GetCharHeight());
    EXPECT_EQ(2 * (lineHeight + 2), font.GetTextHeight("Ab\ncd", 2));
    EXPECT_EQ(lineHeight + 5, font.GetTextHeight("", 5));
    EXPECT_EQ(3 * lineHeight, font.GetTextHeight(CJString(u"\u0100\n\n"), 0));

    // Point size 24: new widths and a new height.
    CReferenceFace big(kDejaVuSans, 24.0f);
    const int32_t smallWidth = font.GetTextWidth("Wide");
    font.SetPointSize(24.0f);
    EXPECT_EQ(big.Ascent(), font.GetCharHeight());
    const int32_t bigWidth = font.GetTextWidth("Wide");
    EXPECT_EQ(Advance(big, 'W') + Advance(big, 'i') + Advance(big, 'd') + Advance(big, 'e'), bigWidth);
    EXPECT_GT(bigWidth, smallWidth);
    EXPECT_EQ(big.Ascent() + 1 - big.Descent(), font.GetLineHeight());
}

TEST_F(Font, MeasuresTextWidths)
{
    CReferenceFace reference(kDejaVuSans, 12.0f);
    const int32_t a = Advance(reference, 'A');
    const int32_t b = Advance(reference, 'B');
    const int32_t omega = Advance(reference, 0x3A9);
    CFont font;
    struct Case { CJString text; int32_t maxCount; int32_t width; };
    const Case cases[] = {
        { "AB", -1, a + b },
        { "AB", 0, 0 },
        { "AB", 1, a },
        { "\tAB", 3, a + b },                       // the tab counts, adds nothing
        { "\tAB", 2, a },
        { "A\nB", -1, a + b },                      // a newline has no width
        { CJString(u"A\u03A9"), -1, a + omega },    // 16-bit text
        { "", -1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.GetText());
        EXPECT_EQ(c.width, font.GetTextWidth(c.text, c.maxCount));
    }
    EXPECT_EQ(a + b, font.GetTextWidthN("\x01" "AB", -1));
    EXPECT_EQ(a, font.GetTextWidthN("AB", 1));
    EXPECT_EQ(a + omega, font.GetTextWidthN(u"A\u03A9", -1));
    EXPECT_EQ(0, font.GetTextWidthN(static_cast<const char*>(nullptr), -1));
    const int32_t e8 = Advance(reference, 0xE9);
    EXPECT_EQ(e8, font.GetTextWidthN("\xE9", -1));  // 8-bit text is unsigned

    EXPECT_EQ(0, font.GetMultiLineTextWidth(""));
    EXPECT_EQ(a + b + a, font.GetMultiLineTextWidth("A\nABA\nB"));
    EXPECT_EQ(b, font.GetCharWidth('B'));
}

TEST_F(Font, PointSizeRoundsUpAndScalesFromTheOriginal)
{
    CFont font;
    struct Case { float size; int32_t points; };
    for (const Case& c : { Case{ 3.0f, 3 }, Case{ 3.5f, 4 }, Case{ 12.0f, 12 }, Case{ 12.2f, 13 } }) {
        font.SetPointSize(c.size);
        EXPECT_EQ(c.points, font.GetPointSize()) << c.size;
    }

    font.SetPointSize(12.0f);
    ASSERT_EQ(nullptr, font.FindDynamicValue(CFont::SGetOriginalPointSizeProperty()));
    font.GetGlyph('A');
    font.ScalePointSize(2.0f);
    EXPECT_EQ(24.0f, font.GetPointSizeValue());
    EXPECT_EQ(nullptr, font.PeekGlyph('A'));        // released for the new size
    font.GetGlyph('A');
    font.ScalePointSize(2.0f);
    EXPECT_EQ(24.0f, font.GetPointSizeValue());
    EXPECT_NE(nullptr, font.PeekGlyph('A'));        // unchanged size: glyphs kept
    EXPECT_EQ(12.0f, CFont::SGetOriginalPointSizeProperty()->GetDynamicValue(&font));
    font.ScalePointSize(0.5f);
    EXPECT_EQ(6.0f, font.GetPointSizeValue());
}

// Setting the family, the size or the caps switch releases the glyphs; the colour and the blend
// mode keep them.
TEST_F(Font, PropertyChangesReleaseGlyphsAsDeclared)
{
    CFont font;
    CClassInfo* record = CFont::SGetClassInfo();
    struct Case { const char* property; const char* value; bool releases; };
    const Case cases[] = {
        { "Generated Color", "10,20,30,40", false },
        { "Blit Type", "Normal", false },
        { "Point Size", "14", true },
        { "Generate All Caps", "1", true },
        { "Font Family", "!default.ttf", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        ASSERT_NE(nullptr, record->FindProperty(c.property));
        font.GetGlyph('Z');
        font.SetPropertyFromText(c.property, CJString(c.value), nullptr);
        EXPECT_EQ(c.releases, font.PeekGlyph('Z') == nullptr);
    }
    EXPECT_EQ(int32_t(BLIT_TYPE_NORMAL), font.GetBlitTypeIndex());
    EXPECT_EQ(CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL), font.GetBlitType());
    EXPECT_EQ(14.0f, font.GetPointSizeValue());
    EXPECT_TRUE(font.IsAllCaps());
    EXPECT_EQ(10, font.GetColor().m_Red);
}

// The object text of one font read into another gives the same properties.
TEST_F(Font, SetFromTextReadsTheObjectText)
{
    CFont source;
    source.SetPointSize(20.0f);
    source.SetAllCaps(1);
    source.SetBlitType(BLIT_TYPE_NORMAL);
    source.SetColor(CPixelColor(1, 2, 3, 128));
    uint32_t length = 0;
    uint8_t* text = WriteObjectTextToMemory(&source, &length);
    ASSERT_NE(nullptr, text);
    CJString objectText(reinterpret_cast<const char*>(text), length);
    delete[] text;

    CFont font;
    font.GetGlyph('A');
    EXPECT_TRUE(font.SetFromText(objectText));
    EXPECT_EQ(20.0f, font.GetPointSizeValue());
    EXPECT_TRUE(font.IsAllCaps());
    EXPECT_EQ(int32_t(BLIT_TYPE_NORMAL), font.GetBlitTypeIndex());
    EXPECT_EQ(128, font.GetColor().m_Alpha);
    EXPECT_EQ(nullptr, font.PeekGlyph('A'));
    EXPECT_TRUE(font.IsEqual(&source));
}

TEST_F(Font, MaxGlyphBottomIsTheLowestOpaqueRow)
{
    CFont font;
    CRect g;
    font.GetGlyph('g')->GetOpaqueBounds(g);
    CRect x;
    font.GetGlyph('x')->GetOpaqueBounds(x);
    ASSERT_GT(g.bottom, x.bottom);
    EXPECT_EQ(g.bottom, font.GetMaxGlyphBottom("xgx"));
    EXPECT_EQ(g.bottom, font.GetMaxGlyphBottom(CJString("xgx")));
    EXPECT_EQ(x.bottom, font.GetMaxGlyphBottom("x "));
    EXPECT_EQ(0, font.GetMaxGlyphBottom(""));
}

// A family whose file went away ends the program, naming the path, when a glyph is built.
TEST_F(Font, MissingFamilyFileEndsTheProgram)
{
    PutFontFile("Gone.ttf");
    ForgetFontFileRegistry();
    RegisterFontFiles();
    CFont font;
    font.SetPropertyFromText("Font Family", CJString("Gone.ttf"), nullptr);
    ASSERT_EQ(1, font.GetFontFamily());
    ASSERT_EQ(0, unlink("Resources/Gone.ttf"));
    EXPECT_FONT_FATAL(font.GetGlyph('A'));
    EXPECT_EQ("SYSTEM MESSAGE: FATAL ERROR ... Resources/Gone.ttf is not a font file or could not be opened\n"
              "  error = 0x0000\n\n",
              ReadFatalReport());
}
