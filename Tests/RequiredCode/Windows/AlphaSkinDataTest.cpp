// The alpha theme's data: defaults, ownership, the "JWindowSkin" text form (round trip, colour
// forms, the older decal name), the font fallbacks and the power-of-two texture filter.
#include "WindowTestSupport.h"

#include "AlphaSkinData.h"
#include "FileListList.h"
#include "FontList.h"
#include "FrameList.h"
#include "ObjectFile.h"
#include "ListChoiceProperty.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <memory>
#include <string>

using namespace WindowTestSupport;

namespace {

// Shared by the frame and the font list: the entries go first, then the list is taken off the list
// of file lists.
template <class TList>
void EmptyList(TList* list)
{
    list->GetCount();
    list->RemoveAll();
    GetFileListList()->Unregister(list);
}

// The initialiser runs before main, so the reset is registered before any test starts. The lists
// are global, and the tests count on fixed indexes; entries left by an earlier test would shift
// them.
const bool s_Registered = TestIsolation::AddReset([] {
    EmptyList(GetFramesList());
    EmptyList(GetFontList());
});

// The caller owns the returned array. The text is copied by its length, not up to a terminator,
// before the array is released.
std::string WriteText(CObject* object)
{
    uint32_t length = 0;
    uint8_t* text = WriteObjectTextToMemory(object, &length);
    std::string result(reinterpret_cast<const char*>(text), length);
    delete[] text;
    return result;
}

// Hands the object to the caller. A failed check does not end the test by itself but yields null,
// so callers assert on the result before using it.
template <class T>
std::unique_ptr<T> ReadText(const std::string& text)
{
    CObject* object = CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    EXPECT_TRUE(object && object->IsKindOf(T::SGetClassInfo())) << text;
    // An object of another class is deleted and becomes null here, so the static_cast below is
    // never applied to a wrong type.
    if (object && !object->IsKindOf(T::SGetClassInfo())) {
        delete object;
        object = nullptr;
    }
    return std::unique_ptr<T>(static_cast<T*>(object));
}

// The text without its "Object ID" lines, which number objects in the order they were made.
std::string WithoutObjectIds(std::string text)
{
    // Each pass erases from "Object ID=" through the line feed. Tabs in front of it stay, which
    // does no harm when both compared texts are treated alike.
    for (size_t at; (at = text.find("Object ID=")) != std::string::npos;)
        text.erase(at, text.find('\n', at) + 1 - at);
    return text;
}

// Comparing the channels as one text shows all four values in a failure message, alpha last.
std::string Rgba(const CPixelColor& c)
{
    return std::to_string(c.m_Red) + "," + std::to_string(c.m_Green) + "," + std::to_string(c.m_Blue) + "," +
           std::to_string(c.m_Alpha);
}

// The value of the first line "name=..." (name with its leading tabs), or "<absent>".
std::string LineValue(const std::string& text, const std::string& name)
{
    // The leading newline ties the name to the start of a line, so the number of tabs selects the
    // nesting depth: "\tBackground Color" does not match the same name one level deeper.
    size_t at = text.find("\n" + name + "=");
    if (at == std::string::npos)
        return "<absent>";
    // Skips the name plus two characters, the newline in front and the '=' behind.
    at += name.size() + 2;
    return text.substr(at, text.find_first_of("\r\n", at) - at);
}

class AlphaSkinDataTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        // The base class must be set up before the frame is made and added to the global list.
        CWindowTest::SetUp();
        AddFrame("Frames/Unused", 8, 8);        // item 0 cannot be chosen through a property
    }

    // Frames are numbered in the order they are added. After the one from SetUp, a test's first
    // frame has index 1 and its second index 2.
    CFrame* AddFrame(const char* name, int width, int height, uint32_t extraFormat = 0)
    {
        CFrame* frame = new (__FILE__, __LINE__) CFrame;
        frame->Create(uint32_t(width), uint32_t(height), 32);
        frame->Fill(CPixelColor(10, 20, 30, 255));
        // The extra bits are set after the fill, so the fill works on an ordinary 32-bit frame.
        frame->SetFormat(frame->GetFormat() | extraFormat);
        GetFramesList()->AddEntry(frame, name);
        return frame;
    }
    // No font is added by SetUp, so a test's first font has index 0.
    CFont* AddFont(const char* name)
    {
        CFont* font = new (__FILE__, __LINE__) CFont;
        font->SetPointSize(10.0f);
        GetFontList()->AddEntry(font, name);
        return font;
    }
};

TEST_F(AlphaSkinDataTest, NewDataOwnsDefaultBordersAndValues)
{
    CAlphaSkinData data;
    ASSERT_TRUE(data.m_pWindowBorder);
    // The class records are compared for identity, so a derived class would fail here where
    // IsKindOf would accept it.
    EXPECT_EQ(CAlphaSkinBorder::SGetClassInfo(), data.m_pWindowBorder->GetClassInfo());
    ASSERT_TRUE(data.m_pListBoxBorder);
    EXPECT_EQ(CClassicSkinBorder::SGetClassInfo(), data.m_pListBoxBorder->GetClassInfo());
    ASSERT_TRUE(data.m_pButtonBorder);
    EXPECT_EQ(CClassicSkinBorder::SGetClassInfo(), data.m_pButtonBorder->GetClassInfo());
    // Two objects of the same class, so changing the list box border leaves the button border as
    // it was.
    EXPECT_NE(data.m_pListBoxBorder, data.m_pButtonBorder);
    EXPECT_EQ(nullptr, data.m_pPressedButtonBorder);
    EXPECT_EQ(nullptr, data.m_pHoverButtonBorder);

    EXPECT_EQ(-1, data.m_ContentsOffsetWhenTitle);
    EXPECT_EQ(8, data.m_SpaceBetweenControls);
    EXPECT_EQ(8, data.m_Margin);
    EXPECT_EQ(2, data.m_SpaceAroundText);
    EXPECT_EQ(1u, data.m_ApplyTextOffsetWhenPressed);
    // Alpha is 255 in memory, although the text form writes these colours without it, as the
    // round-trip test shows.
    EXPECT_EQ("63,154,255,255", Rgba(data.m_ShortcutKeyHighlightColor));
    EXPECT_EQ("101,91,85,255", Rgba(data.m_SelectColor));

    // The cast relies on the class compared above.
    CClassicSkinBorder* classic = static_cast<CClassicSkinBorder*>(data.m_pButtonBorder);
    EXPECT_EQ(24, classic->m_TopOuterColor.m_Alpha);
    EXPECT_EQ(128, classic->m_BottomOuterColor.m_Alpha);
    EXPECT_EQ(24, classic->GetBackgroundColor().m_Alpha);
    EXPECT_EQ(nullptr, classic->GetBackgroundTexture());
}

// The declaration order is the order of the file's lines; units are the editor's labels.
TEST_F(AlphaSkinDataTest, PropertiesAreDeclaredInFileOrderWithUnits)
{
    // Builds one text from the properties in index order, each as "Group/Name (Unit); ", with
    // group and unit left out when empty. A single comparison then covers order, names, groups and
    // units.
    auto describe = [](CClassInfo* record) {
        std::string all;
        const uint32_t inherited = CObject::SGetClassInfo()->GetCount();    // the root's own
        // Starting after the root's properties relies on inherited ones coming first in the
        // record. Those of CSkinBorder are still listed, which is why both border classes begin
        // with the background texture and colour.
        for (uint32_t i = inherited; i < record->GetCount(); ++i) {
            CProperty* property = record->GetProperty(i);
            if (property->GetGroupName().IsNotEmpty())
                all += std::string(property->GetGroupName().GetText()) + "/";
            all += property->GetName();
            if (property->GetSecondText()[0])
                all += std::string(" (") + property->GetSecondText() + ")";
            all += "; ";
        }
        return all;
    };
    EXPECT_EQ("Texture/Background Texture; Background Color; Texture Margin (Pixels); Top Outer Color; "
              "Top Inner Color; Bottom Inner Color; Bottom Outer Color; ",
              describe(CClassicSkinBorder::SGetClassInfo()));
    // Names must match letter by letter because they are also the keys of the text form; a later
    // test reads "Top Overlap Ammount" with exactly this spelling.
    EXPECT_EQ("Texture/Background Texture; Background Color; Texture/Top Left Alpha; Texture/Top Right Alpha; "
              "Texture/Bottom Left Alpha; Texture/Bottom Right Alpha; Texture/Left Side Offset (Pixels); "
              "Texture/Top Side Offset (Pixels); Texture/Right Side Offset (Pixels); "
              "Texture/Bottom Side Offset (Pixels); Frame/Top Left Highlight; Frame/Top Center Highlight; "
              "Frame/Top Right Highlight; Frame/Center Left Highlight; Frame/Center Right Highlight; "
              "Frame/Bottom Left Highlight; Frame/Bottom Center Highlight; Frame/Bottom Right Highlight; "
              "Frame/Overlap Corners; Frame/Top Overlap Ammount; Frame/Special Top Right Highlight; "
              "Decals/Top Center Decal; Decals/Bottom Center Decal; Decals/Left Center Decal; "
              "Decals/Right Center Decal; ",
              describe(CAlphaSkinBorder::SGetClassInfo()));
    EXPECT_EQ("General Font; Shortcut Key Highlight Color; Background Color; Select Color; Static Text Control; "
              "Window/Window Heading Font; Window/Window Heading Offset; "
              "Window/Window Contents Offset When Title Present (Pixels); Window/Space Between Controls (Pixels); "
              "Window/Margin (Pixels); Window/Window Border; ListBox/ListBox Border; Button/Button Border; "
              "Button/Pressed Button Border; Button/Hover Button Border; Button/Space Around Text (Dialog Pixels); "
              "Button/Apply Button Text Offset When Pressed; ",
              describe(CAlphaSkinData::SGetClassInfo()));
}

TEST_F(AlphaSkinDataTest, TextFormWritesColourFormsAndRoundTrips)
{
    // The entries must exist before the properties below name them. Texture gets index 1 and
    // Corner index 2.
    AddFrame("Frames/Texture", 64, 64);
    AddFrame("Frames/Corner", 16, 16);
    AddFont("Fonts/Zero");
    AddFont("Fonts/Heading");

    CAlphaSkinData data;
    CAlphaSkinBorder* border = static_cast<CAlphaSkinBorder*>(data.m_pWindowBorder);
    // Properties are set by name alone, without the group that the editor shows in front.
    data.SetPropertyFromText("Window Heading Offset", CJString("-3"), nullptr);
    data.SetPropertyFromText("Window Heading Font", CJString("Fonts/Heading"), nullptr);
    border->SetPropertyFromText("Background Texture", CJString("Frames/Texture"), nullptr);
    border->SetPropertyFromText("Top Left Highlight", CJString("Frames/Corner"), nullptr);
    border->SetPropertyFromText("Overlap Corners", CJString("1"), nullptr);
    // Four different values, with an alpha other than 255, reveal swapped channels as well as a
    // lost alpha.
    border->SetPropertyFromText("Background Color", CJString("1,2,3,4"), nullptr);

    const std::string text = WriteText(&data);
    // Border colours carry alpha; the option object's three colours do not.
    EXPECT_EQ("1,2,3,4", LineValue(text, "\t\tBackground Color")) << text;
    // One tab selects the option object's own colour; two tabs select the window border's, which
    // was set to 1,2,3,4.
    EXPECT_EQ("0,0,0", LineValue(text, "\tBackground Color")) << text;
    // The window border has no property of this name, so the first match comes from the list box
    // border, the next border in file order.
    EXPECT_EQ("255,255,255,24", LineValue(text, "\t\tTop Outer Color")) << text;
    EXPECT_EQ("63,154,255", LineValue(text, "\tShortcut Key Highlight Color")) << text;
    EXPECT_EQ("101,91,85", LineValue(text, "\tSelect Color")) << text;
    EXPECT_EQ("Frames/Texture", LineValue(text, "\t\tBackground Texture")) << text;
    // An owned object's line carries its class name as the value, and its own properties follow
    // one level deeper.
    EXPECT_EQ("CAlphaSkinBorder", LineValue(text, "\tWindow Border")) << text;

    std::unique_ptr<CAlphaSkinData> read = ReadText<CAlphaSkinData>(text);
    ASSERT_TRUE(read);
    // Equal texts show only that writing is stable. The checks below also look at the values in
    // the object that was read.
    EXPECT_EQ(WithoutObjectIds(text), WithoutObjectIds(WriteText(read.get())));
    EXPECT_EQ(-3, read->m_WindowHeadingOffset);
    // The font was written by name and must come back as the entry at index 1, "Fonts/Heading".
    EXPECT_EQ(GetFontList()->GetItem(1), read->GetHeadingFont());
    ASSERT_TRUE(read->m_pWindowBorder && read->m_pWindowBorder->IsKindOf(CAlphaSkinBorder::SGetClassInfo()));
    CAlphaSkinBorder* readBorder = static_cast<CAlphaSkinBorder*>(read->m_pWindowBorder);
    EXPECT_EQ(1, readBorder->GetBackgroundTextureIndex());
    EXPECT_EQ(2, readBorder->m_TopLeftHighlight);
    EXPECT_EQ(1u, readBorder->m_OverlapCorners);
    EXPECT_EQ("1,2,3,4", Rgba(readBorder->GetBackgroundColor()));
    EXPECT_EQ(4, readBorder->GetBackgroundColor().m_Alpha);
}

TEST_F(AlphaSkinDataTest, OlderTitlePlateNameSetsTopCentreDecal)
{
    // Added before reading, so that the name in the text can be resolved to index 1.
    AddFrame("Frames/Plate", 32, 8);
    std::unique_ptr<CAlphaSkinBorder> border =
        ReadText<CAlphaSkinBorder>("CAlphaSkinBorder\r\n{\r\n\tTitle Plate=Frames/Plate\r\n}\r\n");
    ASSERT_TRUE(border);
    EXPECT_EQ(1, border->m_TopCenterDecal);
    // The older name is accepted when reading, but the value is written under the present one. The
    // border is the outermost object here, hence a single tab.
    EXPECT_EQ("Frames/Plate", LineValue(WriteText(border.get()), "\tTop Center Decal"));
}

// Every border property takes any border class, and only a border class: the class check of
// the owned-object property ends the program on anything else, as for any object file.
TEST_F(AlphaSkinDataTest, BorderPropertiesTakeOnlySkinBorders)
{
    // Four cases in one text: a class other than the default, a border where the default is none,
    // an empty value, and no line at all for the list box border.
    std::unique_ptr<CAlphaSkinData> read = ReadText<CAlphaSkinData>(
        "CAlphaSkinData\r\n{\r\n"
        "\tWindow Border=CClassicSkinBorder\r\n\t{\r\n\t\tTexture Margin=3\r\n\t}\r\n"
        "\tPressed Button Border=CAlphaSkinBorder\r\n\t{\r\n\t\tTop Overlap Ammount=2\r\n\t}\r\n"
        "\tButton Border=\r\n"
        "}\r\n");
    ASSERT_TRUE(read);
    // The default window border is a CAlphaSkinBorder, so this shows that the object was replaced
    // and not merely filled in.
    ASSERT_TRUE(read->m_pWindowBorder && read->m_pWindowBorder->IsKindOf(CClassicSkinBorder::SGetClassInfo()));
    EXPECT_EQ(3, static_cast<CClassicSkinBorder*>(read->m_pWindowBorder)->m_TextureMargin);
    ASSERT_TRUE(read->m_pPressedButtonBorder &&
                read->m_pPressedButtonBorder->IsKindOf(CAlphaSkinBorder::SGetClassInfo()));
    EXPECT_EQ(2, static_cast<CAlphaSkinBorder*>(read->m_pPressedButtonBorder)->m_TopOverlapAmount);
    EXPECT_EQ(nullptr, read->m_pButtonBorder) << "an empty value: no border";
    EXPECT_TRUE(read->m_pListBoxBorder) << "an absent line keeps the default";

    // The report goes to standard output; the death test reads standard error.
    auto readReporting = [](const char* property, const char* className) {
        // Flushing first sends text that is already buffered to the old destination, so it does
        // not mix with the report.
        fflush(stdout);
        // This runs in the death test's child process, so the parent's standard output stays as it
        // is.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        const std::string text = std::string("CAlphaSkinData\r\n{\r\n\t") + property + "=" + className +
                                 "\r\n\t{\r\n\t}\r\n}\r\n";
        // The read is expected to end the process. If it returned, the lambda would finish
        // normally and the death test would fail.
        CObject* object =
            CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
        delete object;
    };
    EXPECT_EXIT(readReporting("Hover Button Border", "CAlphaSkinData"), testing::ExitedWithCode(255),
                "Tried to use a CAlphaSkinData for a Hover Button Border when a CSkinBorder is expected");
    EXPECT_EXIT(readReporting("Window Border", "CFont"), testing::ExitedWithCode(255),
                "Tried to use a CFont for a Window Border when a CSkinBorder is expected");
    // CSkinBorder is of the expected kind but cannot be created, so the report is about the
    // abstract class and not about a wrong type.
    EXPECT_EXIT(readReporting("Button Border", "CSkinBorder"), testing::ExitedWithCode(255),
                "abstract class \"CSkinBorder\"");
}

TEST_F(AlphaSkinDataTest, FontsFallBackToGeneralThenDefault)
{
    // Occupies index 0, the value the tests treat as no choice. New data must therefore answer the
    // default window font and not this one.
    AddFont("Fonts/Zero");
    CFont* general = AddFont("Fonts/General");
    CFont* statics = AddFont("Fonts/Static");
    CAlphaSkinData data;
    EXPECT_EQ(g_pDefaultWindowFont, data.GetGeneralFont());
    EXPECT_EQ(g_pDefaultWindowFont, data.GetStaticTextFont());
    EXPECT_EQ(g_pDefaultWindowFont, data.GetHeadingFont());
    data.m_GeneralFont = 1;
    data.m_StaticTextFont = 2;
    EXPECT_EQ(general, data.GetGeneralFont());
    EXPECT_EQ(statics, data.GetStaticTextFont());
    // No heading font is set, so the general font chosen above stands in for it.
    EXPECT_EQ(general, data.GetHeadingFont());
}

TEST_F(AlphaSkinDataTest, PowerOfTwoFilterAcceptsOnlyTileableFrames)
{
    // Both sides must be powers of two, and 1 counts as one. The run-length layouts are refused
    // although 64x32 would pass by size.
    struct Case { const char* name; int width, height; uint32_t format; bool accepted; };
    const Case cases[] = {
        { "64x32", 64, 32, 0, true },
        { "1x1", 1, 1, 0, true },
        { "64x48", 64, 48, 0, false },
        { "48x64", 48, 64, 0, false },
        { "rle8", 64, 32, FRAME_LAYOUT_RLE8, false },
        { "rleAlpha", 64, 32, FRAME_LAYOUT_RLE_ALPHA, false },
    };
    CFilterFrameListToOnlyPowerOfTwo& filter = CFilterFrameListToOnlyPowerOfTwo::SInstance();
    for (const Case& c : cases) {
        AddFrame(c.name, c.width, c.height, c.format);
        // The frame just added is the last entry, so its index is the count less one. The filter
        // answers without an object, hence the null.
        EXPECT_EQ(c.accepted, filter.Accept(nullptr, GetFramesList()->GetCount() - 1)) << c.name;
    }
    // The list holds seven frames at this point, one from SetUp and six from the cases.
    EXPECT_FALSE(filter.Accept(nullptr, 1000)) << "an index past the list";
    EXPECT_TRUE(filter.AcceptFolder(CJString("Anything")));

    // The background texture's property offers its frames through this filter.
    CProperty* property = CSkinBorder::SGetClassInfo()->FindProperty("Background Texture");
    ASSERT_TRUE(property);
    // The addresses are compared: the property must hold the very instance that SInstance returns,
    // not another filter of the same class.
    EXPECT_EQ(&filter, static_cast<CListPropertyABC*>(property)->GetListFilter());
}

} // namespace
