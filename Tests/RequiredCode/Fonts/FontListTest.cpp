// The font list over a folder of font files the tests write: look-ups by bare and full names,
// loading with save-back, the list property that stores fonts by name, and the asset browser's
// font previews.
#include "FontTestSupport.h"

#include "BlitType.h"
#include "FatalReportTestSupport.h"
#include "FileListList.h"
#include "Font.h"
#include "FontBitmap.h"
#include "FontBrowserItem.h"
#include "FontList.h"
#include "ListChoiceProperty.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace FontTestSupport;

// An object with a font chosen from the font list by name, as the game's objects keep theirs.
class CFontListTestLabel : public CObject
{
    DECLARE_CLASS_INFO(CFontListTestLabel, CObject)
public:
                        CFontListTestLabel() : m_FontIndex(0) { }
                        ~CFontListTestLabel() override { DestructOwnProperties(); }
    int32_t             m_FontIndex;
};
IMPLEMENT_CLASS_INFO(CFontListTestLabel, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Font", nullptr, m_FontIndex, PROPERTY_SHOWN, GetFontList(), nullptr, nullptr, 0);
}

// The frame list of the tests: registered as "Frames" like the engine's, its pictures drawn by
// the tests and added as items.
class CFontListTestPictures : public CObjectArrayTemplate<CFrame, CFrame>
{
};

namespace {

CFontListTestPictures& GetTestPictures()
{
    static CFontListTestPictures s_List;
    return s_List;
}

const bool s_PicturesReset = TestIsolation::AddReset([] {
    CFontListTestPictures& list = GetTestPictures();
    list.GetCount();
    list.RemoveAll();
    GetFileListList()->Unregister(&list);
});

// "Fonts/Pixel": 11 x 10, top guide at row 1, baseline at row 7, separators at 4 and 8; the
// glyph A has one pixel at its column 0 and row 1, B at its column 1 and row 6.
void AddPixelPicture(const char* name = "Fonts/Pixel")
{
    CFontListTestPictures& list = GetTestPictures();
    list.SetFolder("Frames", "Resources", 0);
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(11, 10, 32);
    const CPixelColor white(255, 255, 255, 255);
    for (CPoint p : { CPoint{ 0, 1 }, CPoint{ 0, 7 }, CPoint{ 4, 9 }, CPoint{ 8, 9 }, CPoint{ 1, 1 }, CPoint{ 5, 6 } })
        picture->SetPixel(p.x, p.y, white);
    list.AddEntry(picture, name);
}

// The process-wide list goes back to empty and unregistered around every test.
const bool s_FontListReset = TestIsolation::AddReset([] {
    CFontList* list = GetFontList();
    list->GetCount();           // an enumeration still pending happens now, not in a later test
    list->RemoveAll();
    GetFileListList()->Unregister(list);
});

void WriteFontFile(const std::string& name, const std::string& className, const std::string& lines = "")
{
    const std::string path = "Resources/Fonts/" + name + ".FONT.TXT";
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file) << path;
    const std::string text = className + "\r\n{\r\n" + lines + "}\r\n";
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

std::string ReadWholeFile(const char* path)
{
    std::string text;
    FILE* file = fopen(path, "rb");
    if (!file)
        return text;
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof(block), file)) > 0)
        text.append(block, n);
    fclose(file);
    return text;
}

class FontList : public CFontTest
{
protected:
    void SetUp() override
    {
        CFontTest::SetUp();
        WriteFontFile("Small Blue", "CFont", "\tPoint Size=14\r\n");
        WriteFontFile("Old/Small Blue", "CFont", "\tPoint Size=9\r\n");
        WriteFontFile("Pixel", "CFontBitmap", "\tFirst ASCII=65\r\n\tLast ASCII=68\r\n");
        WriteFontFile("!None", "CFont");
        WriteFontFile("Nonesuch", "CFont", "\tBlit Type=Normal\r\n");
        ASSERT_GE(RegisterFontList(), 0);
    }

    CFontList* m_pList = GetFontList();
};

} // namespace

TEST_F(FontList, IsRegisteredAsFontsWithItsItemNames)
{
    CFileListListItem* record = GetFileListList()->FindItem(m_pList);
    ASSERT_NE(nullptr, record);
    EXPECT_STREQ("Fonts", record->m_Name.GetText());
    EXPECT_STREQ("Fonts", m_pList->GetListName().GetText());
    EXPECT_EQ(&CreateFontBrowserItem, record->m_BrowserItemFactory);
    EXPECT_EQ(&CreateFontBrowserItem, m_pList->GetBrowserItemFactory());

    ASSERT_EQ(5u, m_pList->GetCount());
    const char* names[] = { "Fonts/!None", "Fonts/Nonesuch", "Fonts/Old/Small Blue", "Fonts/Pixel",
                            "Fonts/Small Blue" };
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_STREQ(names[i], m_pList->GetName(i));
    EXPECT_EQ(CFont::SGetClassInfo(), m_pList->GetElementClassInfo());
}

// A bare name is found as "Fonts/" + name; a whole name beats one matched by its last part.
TEST_F(FontList, FindsFontsByBareAndFullNames)
{
    struct Case { const char* m_Asked; const char* m_Found; };
    const Case cases[] = {
        { "Small Blue", "Fonts/Small Blue" },
        { "small BLUE", "Fonts/Small Blue" },
        { "Fonts/Small Blue", "Fonts/Small Blue" },
        { "Pixel", "Fonts/Pixel" },
        { "Old/Small Blue", "Fonts/Old/Small Blue" },
        { "fonts/old/small blue", "Fonts/Old/Small Blue" },
        { "!None", "Fonts/!None" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Asked);
        const int32_t expected = [&] {
            for (uint32_t i = 0; i < m_pList->GetCount(); ++i)
                if (strcmp(m_pList->GetName(i), c.m_Found) == 0)
                    return int32_t(i);
            return -1;
        }();
        ASSERT_GE(expected, 0);
        EXPECT_EQ(expected, m_pList->FindIndex(c.m_Asked, -1));
        EXPECT_EQ(expected, m_pList->FindIndex(CJString(c.m_Asked), -1));
        EXPECT_EQ(uint32_t(expected), m_pList->FindIndexOrDie(c.m_Asked, -1));
        EXPECT_EQ(uint32_t(expected), m_pList->FindIndexOrDie(CJString(c.m_Asked), -1));
        EXPECT_EQ(uint32_t(expected), m_pList->IndexOfName(c.m_Asked));
    }
    EXPECT_EQ(-1, m_pList->FindIndex("Big Red", -1));
    EXPECT_EQ(-1, m_pList->FindIndex("Fonts/Big Red", -1));
    EXPECT_EQ(0u, m_pList->IndexOfName("Big Red"));
    EXPECT_FATAL_STDOUT(GetFontList()->FindIndexOrDie("Big Red", -1));
    const std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"Big Red\" which should be in the \"Fonts\" list")) << report;
}

// Items load with their own class and properties; the file is written back in full.
TEST_F(FontList, ItemsLoadWithTheirClassAndAreSavedBack)
{
    CFont* small = m_pList->GetItemByName("Small Blue");
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(CFont::SGetClassInfo(), small->GetClassInfo());
    EXPECT_EQ(14.0f, small->GetPointSizeValue());
    EXPECT_EQ(small, m_pList->GetItem(m_pList->IndexOfName("Fonts/Small Blue")));

    CFont* pixel = m_pList->GetItemByName("Pixel");
    ASSERT_NE(nullptr, pixel);
    CFontBitmap* bitmap = CheckedCastOrNull<CFontBitmap>(pixel);
    ASSERT_NE(nullptr, bitmap);
    EXPECT_EQ(65u, bitmap->GetFirstCode());
    EXPECT_EQ(68u, bitmap->GetLastCode());
    EXPECT_FALSE(bitmap->IsCut());

    const std::string saved = ReadWholeFile("Resources/Fonts/Pixel.FONT.TXT");
    EXPECT_EQ(0u, saved.find("CFontBitmap")) << saved;
    for (const char* line : { "First ASCII=65", "Last ASCII=68", "Fixed Width=0", "Point Size=12" })
        EXPECT_NE(std::string::npos, saved.find(line)) << line << " in " << saved;
}

// A property that stores a font by name reads a bare name and writes the item's full name.
TEST_F(FontList, ListPropertiesStoreFontsByTheirFullName)
{
    CProperty* property = CFontListTestLabel::SGetClassInfo()->FindProperty("Font");
    ASSERT_NE(nullptr, property);
    CFontListTestLabel label;
    label.ResetToDefaults();
    ASSERT_TRUE(property->ReadText(&label, CJString("Small Blue"), nullptr));
    EXPECT_EQ(int32_t(m_pList->IndexOfName("Fonts/Small Blue")), label.m_FontIndex);
    CJString text;
    property->ValueToText(&label, text);
    EXPECT_STREQ("Fonts/Small Blue", text.GetText());

    ASSERT_TRUE(property->ReadText(&label, CJString("Fonts/Pixel"), nullptr));
    property->ValueToText(&label, text);
    EXPECT_STREQ("Fonts/Pixel", text.GetText());
}

// Entry 0 named "none" in any case shows nothing; every other entry loads and shows its "A"
// with the font's own blit type.
TEST_F(FontList, BrowserItemsPreviewTheLetterA)
{
    std::unique_ptr<CImageBrowserItemBridge> none(m_pList->CreateBrowserItem(0));
    ASSERT_NE(nullptr, none);
    CFontBrowserItem* noneItem = dynamic_cast<CFontBrowserItem*>(none.get());
    ASSERT_NE(nullptr, noneItem);
    EXPECT_EQ(nullptr, noneItem->GetFont());
    EXPECT_FALSE(m_pList->IsItemLoaded(0));
    CRect bounds{ 1, 2, 3, 4 };
    none->GetBounds(bounds);
    EXPECT_TRUE(bounds == (CRect{ 1, 2, 3, 4 }));
    CFrame untouched;
    untouched.Create(40, 40, 32);
    none->Draw(&untouched, CPoint{ 5, 5 });
    EXPECT_FALSE(untouched.HasVisiblePixels());
    none->Animate(0.5f);

    const uint32_t index = m_pList->IndexOfName("Nonesuch");
    ASSERT_NE(0u, index);
    EXPECT_FALSE(m_pList->IsItemLoaded(index));
    std::unique_ptr<CImageBrowserItemBridge> item(CreateFontBrowserItem(m_pList->GetDirectoryTree(), index));
    EXPECT_TRUE(m_pList->IsItemLoaded(index));
    CFont* font = static_cast<CFontBrowserItem*>(item.get())->GetFont();
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(m_pList->GetItem(index), font);
    EXPECT_EQ(int32_t(BLIT_TYPE_NORMAL), font->GetBlitTypeIndex());

    CFrame* glyph = font->GetGlyph('A');
    ASSERT_NE(nullptr, glyph);
    CRect expectedBounds;
    glyph->GetBounds(expectedBounds);
    item->GetBounds(bounds);
    EXPECT_TRUE(expectedBounds == bounds);
    EXPECT_GT(bounds.GetWidth(), 0);

    // Over an opaque background the font's "Normal" copies the glyph's transparent pixels too,
    // which "Transparent Mask" would not.
    const CPixelColor background(9, 90, 200, 255);
    CFrame drawn, normal, masked;
    for (CFrame* frame : { &drawn, &normal, &masked }) {
        frame->Create(40, 40, 32);
        frame->Fill(background);
    }
    item->Draw(&drawn, CPoint{ 6, 7 });
    normal.BlitAt(glyph, 6, 7, CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL));
    masked.BlitAt(glyph, 6, 7, CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK));
    EXPECT_TRUE(SamePixels(normal, drawn));
    EXPECT_FALSE(SamePixels(masked, drawn));

    // Item 0 shows its font when its name says nothing of "none"; a null tree shows none.
    std::unique_ptr<CImageBrowserItemBridge> outside(CreateFontBrowserItem(nullptr, index));
    EXPECT_EQ(nullptr, static_cast<CFontBrowserItem*>(outside.get())->GetFont());
    item.reset();
    EXPECT_EQ(font, m_pList->GetItem(index));
}

// Only entry 0 is read for "none", in any case and anywhere in its name.
TEST_F(FontList, EntryZeroShowsItsFontUnlessItsNameSaysNone)
{
    remove("Resources/Fonts/!None.FONT.TXT");
    RegisterFontList();
    ASSERT_STREQ("Fonts/Nonesuch", m_pList->GetName(0));
    std::unique_ptr<CImageBrowserItemBridge> nonesuch(m_pList->CreateBrowserItem(0));
    ASSERT_NE(nullptr, nonesuch);
    EXPECT_EQ(nullptr, static_cast<CFontBrowserItem*>(nonesuch.get())->GetFont());

    remove("Resources/Fonts/Nonesuch.FONT.TXT");
    RegisterFontList();
    ASSERT_STREQ("Fonts/Old/Small Blue", m_pList->GetName(0));
    std::unique_ptr<CImageBrowserItemBridge> item(m_pList->CreateBrowserItem(0));
    ASSERT_NE(nullptr, item);
    CFont* font = static_cast<CFontBrowserItem*>(item.get())->GetFont();
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(m_pList->GetItem(0), font);
    EXPECT_EQ(9.0f, font->GetPointSizeValue());
}

// The first glyph of "Fonts/Pixel" cuts the frame "Fonts/Pixel" of "Frames".
TEST_F(FontList, BitmapFontCutsTheFrameOfItsOwnName)
{
    // A blank frame that shares only the last part of the name.
    CFrame* decoy = new (__FILE__, __LINE__) CFrame;
    decoy->Create(30, 10, 32);
    AddPixelPicture();
    GetTestPictures().AddEntry(decoy, "Art/Pixel");
    ASSERT_STREQ("Art/Pixel", GetTestPictures().GetName(1));
    CFontBitmap* font = CheckedCastOrNull<CFontBitmap>(m_pList->GetItemByName("Pixel"));
    ASSERT_NE(nullptr, font);
    EXPECT_FALSE(font->IsCut());
    CFrame* b = font->GetGlyph('B');
    EXPECT_TRUE(font->IsCut());
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(4, b->GetWidth());
    EXPECT_EQ(9, b->GetHeight());
    EXPECT_EQ(-1, b->GetYOffset());
    CPixelColor color;
    EXPECT_TRUE(b->GetPixelColor(1, 6 - 1, color));
    EXPECT_EQ(255, color.m_Alpha);
    EXPECT_EQ(3, font->GetCharWidth('A'));
    EXPECT_EQ(3, font->GetCharWidth('C'));
    EXPECT_EQ(7, font->GetCharHeight());
    EXPECT_EQ(6, font->GetLineHeight());
    EXPECT_FALSE(font->IsFaceOpen());

    // A code outside the picture's range comes from the outline face; the cut stays.
    CFrame* a = font->PeekGlyph('A');
    EXPECT_NE(nullptr, font->GetGlyph('z'));
    EXPECT_TRUE(font->IsFaceOpen());
    EXPECT_EQ(a, font->GetGlyph('A'));
}

// The browser's preview of a bitmap font is its cut "A": drawing the item cuts the picture.
TEST_F(FontList, BitmapFontPreviewIsItsCutA)
{
    AddPixelPicture();
    std::unique_ptr<CImageBrowserItemBridge> item(m_pList->CreateBrowserItem(m_pList->IndexOfName("Pixel")));
    ASSERT_NE(nullptr, item);
    CFontBitmap* font = CheckedCastOrNull<CFontBitmap>(static_cast<CFontBrowserItem*>(item.get())->GetFont());
    ASSERT_NE(nullptr, font);
    EXPECT_FALSE(font->IsCut());
    CFrame target;
    target.Create(20, 20, 32);
    item->Draw(&target, CPoint{ 4, 5 });
    EXPECT_TRUE(font->IsCut());
    CRect bounds;
    item->GetBounds(bounds);
    EXPECT_TRUE(bounds == (CRect{ 0, -1, 3, 8 }));
    CRect opaque;
    target.GetOpaqueBounds(opaque);
    EXPECT_TRUE(opaque == (CRect{ 4, 5, 5, 6 })) << opaque.left << "," << opaque.top;
}

// Without its frame the font cannot be drawn: the frame list's not-found report ends the program.
TEST_F(FontList, BitmapFontWithoutItsFrameIsFatal)
{
    AddPixelPicture("Fonts/Other");
    CFont* font = m_pList->GetItemByName("Pixel");
    ASSERT_NE(nullptr, font);
    EXPECT_FATAL_STDOUT(font->GetGlyph('A'));
    const std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"Fonts/Pixel\" which should be in the \"Frames\" list")) << report;
}

TEST_F(FontList, BitmapFontWithoutAFrameListIsFatal)
{
    CFont* font = m_pList->GetItemByName("Pixel");
    ASSERT_NE(nullptr, font);
    EXPECT_FATAL_STDOUT(font->GetGlyph('A'));
    const std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"Fonts/Pixel\" cuts its picture from the \"Frames\" list")) << report;
}

// A bitmap font that belongs to no list has no picture to find: every code is an outline glyph.
TEST_F(FontList, BitmapFontOfNoListDrawsWithItsOutlineFace)
{
    AddPixelPicture();
    CFontBitmap font;
    testing::internal::CaptureStdout();
    CFrame* glyph = font.GetGlyph('A');
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("no item of a list"));
    ASSERT_NE(nullptr, glyph);
    EXPECT_TRUE(font.IsCut());
    EXPECT_TRUE(font.IsFaceOpen());
    CFont outline;
    EXPECT_EQ(outline.GetGlyph('A')->GetWidth(), glyph->GetWidth());
}

// A code range from the file that the glyph table cannot hold is refused with the file's name.
TEST_F(FontList, BitmapFontWithABadRangeNamesItsFile)
{
    WriteFontFile("Pixel", "CFontBitmap", "\tFirst ASCII=0\r\n\tLast ASCII=4294967295\r\n");
    AddPixelPicture();
    CFontBitmap* font = CheckedCastOrNull<CFontBitmap>(m_pList->GetItemByName("Pixel"));
    ASSERT_NE(nullptr, font);
    testing::internal::CaptureStdout();
    CFrame* glyph = font->GetGlyph('A');
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("\"Resources/Fonts/Pixel.FONT.TXT\" asks for the codes 0 to 4294967295"))
        << output;
    ASSERT_NE(nullptr, glyph);
    EXPECT_TRUE(font->IsFaceOpen());
    EXPECT_EQ(256u, font->GetGlyphCapacity());
}

TEST_F(FontList, BrowserItemPastTheListShowsNoFont)
{
    const uint32_t count = m_pList->GetCount();
    std::unique_ptr<CImageBrowserItemBridge> item(CreateFontBrowserItem(m_pList->GetDirectoryTree(), count));
    EXPECT_EQ(nullptr, static_cast<CFontBrowserItem*>(item.get())->GetFont());
    EXPECT_EQ(nullptr, m_pList->CreateBrowserItem(count));
    EXPECT_FALSE(m_pList->IsItemLoaded(0));
}
