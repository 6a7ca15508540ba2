// Overlay sets: the classes and their file format, drawing a set, text, picture and window
// overlays, the list and the asset browser's preview. Sets are written as object text here.
#include "WindowTestSupport.h"

#include "BlitType.h"
#include "ClassInfoList.h"
#include "FatalReportTestSupport.h"
#include "FileListList.h"
#include "FontList.h"
#include "FrameList.h"
#include "FrameOverlayFrameOverlay.h"
#include "FrameOverlayJWindowOverlay.h"
#include "FrameOverlayOptions.h"
#include "FrameOverlayTextOverlay.h"
#include "LocalizedTextTable.h"
#include "ObjectFile.h"
#include "StandAloneFrame.h"
#include "TestIsolation.h"
#include "TextSubstitutionList.h"
#include "ThemeSpecifier.h"

#include "JFrameWindow.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

using namespace WindowTestSupport;

namespace {

// Every list these tests fill goes back to empty and unregistered around each test.
template <class TList>
void EmptyList(TList* list)
{
    list->GetCount();       // a pending enumeration runs now, not in a later test
    // Emptying comes after the count above, since an enumeration still pending would fill the list
    // again.
    list->RemoveAll();
    GetFileListList()->Unregister(list);
}

// The variable exists so that its initialiser runs AddReset before the tests start; its value is
// not read. A list or global hook that a new test here changes needs its own line in this
// function.
const bool s_Registered = TestIsolation::AddReset([] {
    EmptyList(GetFrameOverlayOptionsList());
    EmptyList(GetFramesList());
    EmptyList(GetFontList());
    EmptyList(GetSkinThemeList());
    // Tests install these two hooks without putting them back, so an editor reported as open or a
    // translation would otherwise carry over into the next test.
    SetLevelEditorOpenQuery(nullptr);
    g_LocalizedTextTable.SetLookupCallback(nullptr);
});

// A missing file gives an empty string, not a failure. Callers that search the result for a name
// they expect therefore still fail.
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

// Binary mode keeps the \r\n line ends as given. The ASSERT leaves only this function, so a caller
// carries on after a failed open with the failure recorded.
void WriteWholeFile(const char* path, const std::string& text)
{
    FILE* file = fopen(path, "wb");
    ASSERT_NE(nullptr, file) << path;
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

// A set's object text around the given overlay blocks (each "Array Item=<class>" and its block).
std::string SetText(const std::string& overlays, const std::string& setLines = "")
{
    // The set's own property lines come before the array and need one tab and their own \r\n, such
    // as "\tText Font=Fonts/Big\r\n". An empty overlays string gives a valid array without
    // entries.
    return "CFrameOverlayOptions\r\n{\r\n" + setLines + "\tText Overlays=Array\r\n\t{\r\n" + overlays +
           "\t}\r\n}\r\n";
}

// The property lines go one level deeper than the item, so they carry three tabs and end in \r\n.
// Results can be joined with + to make several entries; a null entry is the bare line "\t\tArray
// Item=\r\n".
std::string Overlay(const char* className, const std::string& lines)
{
    return std::string("\t\tArray Item=") + className + "\r\n\t\t{\r\n" + lines + "\t\t}\r\n";
}

// Gives the caller an owned set, or null when the text produced nothing or an object of another
// class. The EXPECT does not stop the test, so callers assert the pointer before using it.
std::unique_ptr<CFrameOverlayOptions> ReadSet(const std::string& text)
{
    CObject* object = CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    EXPECT_TRUE(object && object->IsKindOf(CFrameOverlayOptions::SGetClassInfo())) << text;
    // An object of another class is deleted here, so the static_cast below only ever sees a set or
    // null.
    if (object && !object->IsKindOf(CFrameOverlayOptions::SGetClassInfo())) {
        delete object;
        object = nullptr;
    }
    return std::unique_ptr<CFrameOverlayOptions>(static_cast<CFrameOverlayOptions*>(object));
}

std::string WriteSet(CObject* set)
{
    uint32_t length = 0;
    // The text comes back in an array the caller must free with delete[]. Its length is passed
    // separately, so the string is built from that and not from a terminator.
    uint8_t* text = WriteObjectTextToMemory(set, &length);
    std::string result(reinterpret_cast<const char*>(text), length);
    delete[] text;
    return result;
}

bool IsWhite(const uint8_t* p)
{
    return p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
}

// Alpha counts too, so an opaque black pixel is not blank. It matches only surfaces cleared to (0,
// 0, 0, 0), as the frames here mostly are before drawing.
bool IsBlank(const uint8_t* p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0;
}

// The lit columns and rows of a 32-bit frame: -1 when nothing is lit.
struct CInk
{
    int left = -1, right = -1, top = -1, bottom = -1;     // right and bottom inclusive
};

// Any pixel with non-zero alpha counts as ink, so the frame must have been cleared to alpha 0; on
// an opaque background the result would be the whole frame.
CInk FindInk(CFrame& frame)
{
    CInk ink;
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            if (FontTestSupport::Pixel32(frame, x, y)[3] != 0) {
                // Rows are scanned from the top, so the first lit row fixes top and the last one
                // seen leaves bottom, while left and right need comparing. Pixels (5, 2) and (3,
                // 4) give left 3, right 5, top 2, bottom 4.
                if (ink.left < 0 || x < ink.left) ink.left = x;
                if (x > ink.right) ink.right = x;
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
            }
    return ink;
}

class FrameOverlayTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        // Font items 0, 1 and 2: the first stands for "the set's font" in a text overlay.
        AddFont("Fonts/First", 9.0f);
        // The order of these calls sets the indices the tests check: "Fonts/Small" is 1 and
        // "Fonts/Big" is 2. A font inserted before them would shift those numbers.
        AddFont("Fonts/Small", 12.0f);
        AddFont("Fonts/Big", 24.0f);
    }

    // The font stays with the list and is not deleted here. The three sizes differ so that a
    // drawing with the wrong font cannot match its reference.
    CFont* AddFont(const char* name, float points)
    {
        CFont* font = new (__FILE__, __LINE__) CFont;
        font->SetPointSize(points);
        GetFontList()->AddEntry(font, name);
        return font;
    }
    // Looks the font up anew each time, so no pointer is kept that would dangle once a test
    // empties the list.
    CFont* Font(uint32_t index) { return GetFontList()->GetItem(index); }

    // A blank frame like the screen, for drawing what an overlay should have drawn.
    void MakeReference(CFrame& frame)
    {
        // Size, depth and background have to equal those of m_Screen, because the two are then
        // compared pixel by pixel.
        frame.Create(800, 600, 32);
        frame.Fill(CPixelColor(0, 0, 0, 0));
    }

    // A 32-bit picture in the frame list: opaque colour, with colour 0 (all bytes 0) in the
    // cells the mask names, and its hot spot at (hx, hy).
    CFrame* AddPicture(const char* name, int width, int height, const CPixelColor& color, int hx = 0, int hy = 0,
                       bool (*transparent)(int x, int y) = nullptr)
    {
        CFrame* picture = new (__FILE__, __LINE__) CFrame;
        picture->Create(uint32_t(width), uint32_t(height), 32);
        picture->Fill(color);
        // The row offsets count pixels, so x is added before multiplying by the 4 bytes of a
        // pixel. Clearing after the fill is what leaves the holes in the solid colour.
        if (transparent)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (transparent(x, y))
                        memset(picture->GetPixels() + (size_t(picture->GetPlane0RowOffsets()[y]) + size_t(x)) * 4, 0, 4);
        // The frame's offset is the negated hot spot. With a hot spot of (10, 10) the offset is
        // (-10, -10), so a picture placed at (100, 100) starts at (90, 90).
        picture->SetOffset(-hx, -hy);
        // Object text refers to the picture by this name, while the overlay keeps its index, which
        // follows the order of the AddPicture calls.
        GetFramesList()->AddEntry(picture, name);
        return picture;
    }

    // A set of one text overlay read from its property lines; a text given here replaces the
    // overlay's "Text String" afterwards (texts with line feeds).
    void DrawTextSet(const std::string& lines, const CTextSubstitutionList* arguments = nullptr,
                     const std::string& setLines = "", const char* text = nullptr)
    {
        // Reading the overlay from text rather than building it sends the properties through the
        // file format as well. The screen is not cleared here, so a test that draws repeatedly
        // fills it first.
        std::unique_ptr<CFrameOverlayOptions> set = ReadSet(SetText(Overlay("CFrameOverlayTextOverlay", lines), setLines));
        // A failure leaves only this helper; the caller goes on and compares a screen on which
        // nothing was drawn.
        ASSERT_TRUE(set);
        // A line feed inside the object text would end the property's line, so such texts are set
        // on the overlay once it has been read.
        if (text)
            set->GetOverlay(0)->SetPropertyFromText("Text String", CJString(text), nullptr);
        set->DrawOverlays(&m_Screen, arguments);
    }
};

// ---- classes and the file format ------------------------------------------------------------------

TEST_F(FrameOverlayTest, FiveClassesAreRegisteredInOrderAndTheBaseIsAbstract)
{
    // The records stand in the order in which their list indices must follow one another, and the
    // loops below address them by position: 0 is the base, 1 to 3 the overlays, 4 the set.
    CClassInfo* records[] = { CFrameOverlayOverlay::SGetClassInfo(), CFrameOverlayTextOverlay::SGetClassInfo(),
                              CFrameOverlayFrameOverlay::SGetClassInfo(), CFrameOverlayJWindowOverlay::SGetClassInfo(),
                              CFrameOverlayOptions::SGetClassInfo() };
    const char* names[] = { "CFrameOverlayOverlay", "CFrameOverlayTextOverlay", "CFrameOverlayFrameOverlay",
                            "CFrameOverlayJWindowOverlay", "CFrameOverlayOptions" };
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(names[i], records[i]->GetClassName());
        // Asserted before the comparison with the neighbour, because an unregistered base at -1
        // followed by a class at 0 would otherwise pass as consecutive.
        ASSERT_GE(records[i]->GetClassListIndex(), 0) << names[i];
        if (i > 0) {
            EXPECT_EQ(records[i - 1]->GetClassListIndex() + 1, records[i]->GetClassListIndex()) << names[i];
        }
    }
    EXPECT_TRUE(records[0]->IsAbstract());
    // Creating an instance of the abstract class through its record answers null instead of an
    // object.
    EXPECT_EQ(nullptr, records[0]->Create(__FILE__, __LINE__));
    // Stops before index 4: the set holds overlays but is not one, and derives directly from
    // CObject.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(records[0], records[i]->GetParent()) << names[i];
    EXPECT_EQ(CObject::SGetClassInfo(), records[4]->GetParent());
}

TEST_F(FrameOverlayTest, PropertiesHaveTheirNamesOrderAndDefaults)
{
    struct CClassProperties
    {
        CClassInfo*                 m_Record;
        std::vector<std::string>    m_Names;
    };
    // Only a class's own names are listed, in order. A property added, renamed or moved in one of
    // these classes has to be changed here as well.
    const CClassProperties classes[] = {
        { CFrameOverlayOptions::SGetClassInfo(), { "Text Font", "Frame To Preview On", "Text Overlays" } },
        { CFrameOverlayTextOverlay::SGetClassInfo(), { "Text String", "Text Font", "Text Bounds Left",
                                                       "Text Bounds Width", "Pixels Between Lines", "Justification" } },
        { CFrameOverlayFrameOverlay::SGetClassInfo(), { "Image", "Position" } },
        { CFrameOverlayJWindowOverlay::SGetClassInfo(), { "Skin Theme", "Position", "Size", "Title" } },
    };
    for (const CClassProperties& c : classes) {
        // Inherited properties come first in a record, so own property i sits at inherited + i.
        // The asserted count catches an extra property and keeps the loop inside the record.
        const uint32_t inherited = c.m_Record->GetInheritedCount();
        ASSERT_EQ(inherited + c.m_Names.size(), c.m_Record->GetCount()) << c.m_Record->GetClassName();
        for (size_t i = 0; i < c.m_Names.size(); ++i)
            EXPECT_STREQ(c.m_Names[i].c_str(), c.m_Record->GetName(inherited + uint32_t(i))) << c.m_Record->GetClassName();
    }

    // Built without a file, so these are the constructors' defaults. A fresh overlay already shows
    // a message in both languages, which matters to tests that add one without setting its text.
    CFrameOverlayTextOverlay text;
    EXPECT_STREQ("* Some cool message to put in the slideshow!", text.GetText().GetEnglish().GetText());
    EXPECT_STREQ("* Some cool message to put in the slideshow!", text.GetText().GetTranslated().GetText());
    EXPECT_EQ(0, text.GetTextFontIndex());
    EXPECT_EQ(CPoint(), text.GetBoxTopLeft());
    EXPECT_EQ(350u, text.GetBoxWidth());
    // The tests for line spacing and for older files rely on this 2 when the property is left out.
    EXPECT_EQ(2u, text.GetLineSpacing());
    EXPECT_EQ(0, text.GetJustification());

    CFrameOverlayJWindowOverlay window;
    EXPECT_EQ(0, window.GetSkinThemeIndex());
    EXPECT_EQ(CPoint(), window.GetPosition());
    EXPECT_EQ((CPoint{ 100, 100 }), window.GetSize());
    EXPECT_TRUE(window.GetTitle().GetEnglish().IsEmpty());

    CFrameOverlayFrameOverlay picture;
    EXPECT_EQ(0, picture.GetImageIndex());
    EXPECT_EQ(CPoint(), picture.GetPosition());

    CFrameOverlayOptions set;
    EXPECT_EQ(0, set.GetTextFontIndex());
    EXPECT_EQ(0, set.GetFrameToPreviewOn());
    EXPECT_EQ(0u, set.GetOverlayCount());
    EXPECT_STREQ("FOO", GetFrameOverlayFileExtension());
}

TEST_F(FrameOverlayTest, OlderNamesLoadAndMissingPropertiesTakeTheirDefaults)
{
    // "Text HotSpot Coordinates" and "Text Wrapping Width" are the older names of "Text Bounds
    // Left" and "Text Bounds Width". The window block gives only a position, so its size has to
    // come from the default.
    const std::string old = SetText(
        Overlay("CFrameOverlayTextOverlay", "\t\t\tText String=Hello\r\n\t\t\tText HotSpot Coordinates=12,34\r\n"
                                            "\t\t\tText Wrapping Width=200\r\n") +
        Overlay("CFrameOverlayJWindowOverlay", "\t\t\tPosition=5,6\r\n"),
        "\tText Font=Fonts/Big\r\n");
    std::unique_ptr<CFrameOverlayOptions> set = ReadSet(old);
    ASSERT_TRUE(set);
    // "Fonts/Big" is the third font the fixture added, hence index 2.
    EXPECT_EQ(2, set->GetTextFontIndex());
    ASSERT_EQ(2u, set->GetOverlayCount());
    // The cast checks that the class named after "Array Item=" is the one that was created.
    CFrameOverlayTextOverlay* text = dynamic_cast<CFrameOverlayTextOverlay*>(set->GetOverlay(0));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("Hello", text->GetText().GetTranslated().GetText());
    EXPECT_EQ((CPoint{ 12, 34 }), text->GetBoxTopLeft());
    EXPECT_EQ(200u, text->GetBoxWidth());
    EXPECT_EQ(2u, text->GetLineSpacing());
    EXPECT_EQ(0, text->GetJustification());
    CFrameOverlayJWindowOverlay* window = dynamic_cast<CFrameOverlayJWindowOverlay*>(set->GetOverlay(1));
    ASSERT_NE(nullptr, window);
    EXPECT_EQ((CPoint{ 5, 6 }), window->GetPosition());
    EXPECT_EQ((CPoint{ 100, 100 }), window->GetSize());

    // Written again, the set uses the current names only, and reads back equal.
    const std::string written = WriteSet(set.get());
    // Both directions matter: the values must appear under the current names, and the older names
    // must be gone, or a file would carry the same property twice.
    EXPECT_NE(std::string::npos, written.find("Text Bounds Left=12,34")) << written;
    EXPECT_NE(std::string::npos, written.find("Text Bounds Width=200")) << written;
    EXPECT_EQ(std::string::npos, written.find("HotSpot")) << written;
    EXPECT_EQ(std::string::npos, written.find("Wrapping")) << written;
    EXPECT_NE(std::string::npos, written.find("Array Item=CFrameOverlayJWindowOverlay")) << written;
    std::unique_ptr<CFrameOverlayOptions> again = ReadSet(written);
    ASSERT_TRUE(again);
    // Compares the set first read with its second reading, so a value lost or changed by writing
    // shows up here even without a check of its own.
    EXPECT_TRUE(again->IsEqual(set.get()));
}

TEST_F(FrameOverlayTest, EveryPropertySurvivesTextAndNullEntriesStay)
{
    // The pictures look the same on purpose, since only their indices count: Shell is 0 and Pearl
    // is 1. Naming Pearl below shows that the name was looked up and not left at the default 0.
    AddPicture("Pictures/Shell", 4, 4, CPixelColor(1, 2, 3, 255));
    AddPicture("Pictures/Pearl", 4, 4, CPixelColor(1, 2, 3, 255));
    // The values avoid the defaults and test the limits: negative coordinates, and a width of
    // 4000000000, which is above the signed maximum of 2147483647 but fits 32 unsigned bits. The
    // bare "Array Item=" is the null entry.
    const std::string text = SetText(
        Overlay("CFrameOverlayTextOverlay", "\t\t\tText String=Two\r\n\t\t\tText Font=Fonts/Small\r\n"
                                            "\t\t\tText Bounds Left=-3,4\r\n\t\t\tText Bounds Width=4000000000\r\n"
                                            "\t\t\tPixels Between Lines=7\r\n\t\t\tJustification=Justify Right\r\n") +
        "\t\tArray Item=\r\n" +
        Overlay("CFrameOverlayFrameOverlay", "\t\t\tImage=Pictures/Pearl\r\n\t\t\tPosition=9,-8\r\n"),
        "\tFrame To Preview On=Pictures/Pearl\r\n");
    std::unique_ptr<CFrameOverlayOptions> set = ReadSet(text);
    ASSERT_TRUE(set);
    EXPECT_EQ(1, set->GetFrameToPreviewOn());
    ASSERT_EQ(3u, set->GetOverlayCount());
    // The null entry keeps its place, so the picture overlay behind it stays at index 2 instead of
    // moving up.
    EXPECT_EQ(nullptr, set->GetOverlay(1));
    const CFrameOverlayTextOverlay* t = dynamic_cast<CFrameOverlayTextOverlay*>(set->GetOverlay(0));
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(1, t->GetTextFontIndex());
    EXPECT_EQ((CPoint{ -3, 4 }), t->GetBoxTopLeft());
    EXPECT_EQ(4000000000u, t->GetBoxWidth()) << "the width is unbounded";
    EXPECT_EQ(7u, t->GetLineSpacing());
    EXPECT_EQ(2, t->GetJustification());
    const CFrameOverlayFrameOverlay* p = dynamic_cast<CFrameOverlayFrameOverlay*>(set->GetOverlay(2));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, p->GetImageIndex());
    EXPECT_EQ((CPoint{ 9, -8 }), p->GetPosition());

    std::unique_ptr<CFrameOverlayOptions> again = ReadSet(WriteSet(set.get()));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsEqual(set.get()));
    EXPECT_EQ(nullptr, again->GetOverlay(1));
}

// Kept apart from ReadSet because the read is expected to stop the program, and ReadSet's own
// class check would add a second failure to a read that returned.
void ReadSetFromText(const std::string& text)
{
    CObject* object = CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    delete object;
}

TEST_F(FrameOverlayTest, AnOverlayOfTheAbstractOrAnotherClassStopsTheProgram)
{
    // Two ways to be invalid: this class is of the right family but abstract, while the one below
    // can be created but does not derive from the overlay base. Both must end in the same report.
    EXPECT_FATAL_STDOUT(ReadSetFromText(SetText(Overlay("CFrameOverlayOverlay", ""))));
    EXPECT_NE(std::string::npos, ReadFatalReport().find("Invalid class type"));
    EXPECT_FATAL_STDOUT(ReadSetFromText(SetText(Overlay("CFrameOverlayOptions", ""))));
    EXPECT_NE(std::string::npos, ReadFatalReport().find("Invalid class type"));
}

// ---- drawing a set -----------------------------------------------------------------------------------

TEST_F(FrameOverlayTest, OverlaysDrawInArrayOrderSkippingNullEntries)
{
    // Red covers columns 20 to 29 and green 25 to 34, so the overlap at 25 to 29 shows which was
    // drawn last.
    AddPicture("Red", 10, 10, CPixelColor(255, 0, 0, 255));
    AddPicture("Green", 10, 10, CPixelColor(0, 255, 0, 255));
    const std::string red = Overlay("CFrameOverlayFrameOverlay", "\t\t\tImage=Red\r\n\t\t\tPosition=20,20\r\n");
    const std::string green = Overlay("CFrameOverlayFrameOverlay", "\t\t\tImage=Green\r\n\t\t\tPosition=25,20\r\n");

    // The null entry stands between the two pictures, so green appears only if drawing goes on
    // past it.
    std::unique_ptr<CFrameOverlayOptions> set = ReadSet(SetText(red + "\t\tArray Item=\r\n" + green));
    ASSERT_TRUE(set);
    set->DrawOverlays(&m_Screen, nullptr);
    EXPECT_EQ(255, Pixel(22, 22)[0]);
    EXPECT_EQ(0, Pixel(27, 22)[0]) << "the later overlay is on top";
    EXPECT_EQ(255, Pixel(27, 22)[1]);
    EXPECT_EQ(255, Pixel(34, 29)[1]);
    // Green's last column is 25 + 10 - 1 = 34, which makes 35 the first untouched one.
    EXPECT_TRUE(IsBlank(Pixel(35, 22)));

    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    // The same overlays in reverse order: the pixel that was green is now red, so the order comes
    // from the array and not from the frame list.
    set = ReadSet(SetText(green + red));
    ASSERT_TRUE(set);
    set->DrawOverlays(&m_Screen, nullptr);
    EXPECT_EQ(255, Pixel(27, 22)[0]);

    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    set = ReadSet(SetText(""));
    ASSERT_TRUE(set);
    set->DrawOverlays(&m_Screen, nullptr);
    EXPECT_FALSE(FontTestSupport::AnyVisible(m_Screen, 0, 0, 800, 600)) << "an empty set draws nothing";
}

// ---- picture overlays --------------------------------------------------------------------------------

TEST_F(FrameOverlayTest, PicturesPutTheirHotSpotAtThePositionAndKeepColourZeroTransparent)
{
    // An opaque blue background tells a skipped pixel, which keeps its 200, from one overwritten
    // with zeros.
    m_Screen.Fill(CPixelColor(0, 0, 200, 255));
    // 21 x 21, hot spot at the centre, a transparent cross through it.
    AddPicture("Target", 21, 21, CPixelColor(250, 250, 0, 255), 10, 10, [](int x, int y) { return x == 10 || y == 10; });
    std::unique_ptr<CFrameOverlayOptions> set =
        ReadSet(SetText(Overlay("CFrameOverlayFrameOverlay", "\t\t\tImage=Target\r\n\t\t\tPosition=100,100\r\n")));
    ASSERT_TRUE(set);
    set->DrawOverlays(&m_Screen, nullptr);
    // With its hot spot at the centre, the picture covers 90 to 110 both ways. These points are
    // two opposite corners and two cells diagonally beside the cross.
    const int opaque[][2] = { { 90, 90 }, { 110, 110 }, { 99, 99 }, { 101, 101 } };
    for (const auto& p : opaque)
        EXPECT_EQ(250, Pixel(p[0], p[1])[0]) << p[0] << "," << p[1];
    // The first four points lie on the cross, at its centre and three of its ends; the last two
    // lie one pixel outside opposite corners. The background must show at all six.
    const int kept[][2] = { { 100, 100 }, { 100, 90 }, { 90, 100 }, { 110, 100 }, { 89, 89 }, { 111, 111 } };
    for (const auto& p : kept) {
        EXPECT_EQ(0, Pixel(p[0], p[1])[0]) << p[0] << "," << p[1];
        EXPECT_EQ(200, Pixel(p[0], p[1])[2]) << p[0] << "," << p[1];
    }
}

TEST_F(FrameOverlayTest, APictureOffTheTargetIsClippedAndAStaleIndexShowsTheFirstFrame)
{
    AddPicture("First", 8, 8, CPixelColor(0, 255, 0, 255));
    AddPicture("Second", 8, 8, CPixelColor(0, 0, 255, 255));
    // An 8 x 8 picture here covers columns 796 to 803 and rows -4 to 3. On the 800 x 600 target
    // that leaves columns 796 to 799 and rows 0 to 3.
    std::unique_ptr<CFrameOverlayOptions> set = ReadSet(SetText(
        Overlay("CFrameOverlayFrameOverlay", "\t\t\tImage=First\r\n\t\t\tPosition=796,-4\r\n")));
    ASSERT_TRUE(set);
    set->DrawOverlays(&m_Screen, nullptr);
    EXPECT_EQ(255, Pixel(799, 0)[1]);
    EXPECT_EQ(255, Pixel(796, 3)[1]);
    EXPECT_TRUE(IsBlank(Pixel(795, 3)));
    EXPECT_TRUE(IsBlank(Pixel(796, 4)));

    // The list answers its first frame for an index past its end.
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    // The name is resolved to index 1 while "Second" is still in the list. Emptying the list and
    // adding one frame leaves only index 0, so the stored index points past the end.
    CFrameOverlayFrameOverlay* stale = new (__FILE__, __LINE__) CFrameOverlayFrameOverlay;
    stale->SetPropertyFromText("Image", CJString("Second"), nullptr);
    stale->SetPropertyFromText("Position", CJString("10,10"), nullptr);
    CFrameOverlayOptions owner;
    owner.AddOverlay(stale);
    EmptyList(GetFramesList());
    AddPicture("Other", 2, 2, CPixelColor(255, 0, 0, 255));
    owner.DrawOverlays(&m_Screen, nullptr);
    // "Other" is 2 x 2 at (10, 10), so (11, 11) is its last pixel and (12, 12) is outside. Red
    // also shows that the picture comes from the new list.
    EXPECT_EQ(255, Pixel(11, 11)[0]);
    EXPECT_TRUE(IsBlank(Pixel(12, 12)));

    // Without frames there is nothing to draw.
    EmptyList(GetFramesList());
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    owner.DrawOverlays(&m_Screen, nullptr);
    EXPECT_FALSE(FontTestSupport::AnyVisible(m_Screen, 0, 0, 800, 600));
}

// Positions from a file are held within a million pixels, so a picture's bounds added to one
// can never overflow; a position set later is bounded when drawn.
TEST_F(FrameOverlayTest, PositionsFromFilesAreBounded)
{
    // The negative hot spot gives the frame an offset of +4, so its bounds lie beyond the
    // position. At 2147483647 that addition would pass the integer limit.
    AddPicture("Edge", 8, 8, CPixelColor(0, 255, 0, 255), -4, -4);
    struct Case { const char* position; CPoint expected; };
    // The first two rows cross the limit in opposite directions, the third sits exactly on it and
    // must stay, and the last is an ordinary position that must not change.
    const Case cases[] = {
        { "2147483647,-2147483648", { 1000000, -1000000 } },
        { "-2147483648,2147483647", { -1000000, 1000000 } },
        { "1000000,-1000000", { 1000000, -1000000 } },
        { "12,-7", { 12, -7 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // One position goes to both kinds of overlay, since each has a "Position" property of its
        // own that must be held to the limit.
        std::unique_ptr<CFrameOverlayOptions> set = ReadSet(SetText(
            Overlay("CFrameOverlayFrameOverlay", std::string("\t\t\tImage=Edge\r\n\t\t\tPosition=") + c.position +
                                                     "\r\n") +
            Overlay("CFrameOverlayJWindowOverlay", std::string("\t\t\tPosition=") + c.position + "\r\n")));
        ASSERT_TRUE(set);
        ASSERT_EQ(2u, set->GetOverlayCount());
        const CFrameOverlayFrameOverlay* picture = dynamic_cast<CFrameOverlayFrameOverlay*>(set->GetOverlay(0));
        const CFrameOverlayJWindowOverlay* window = dynamic_cast<CFrameOverlayJWindowOverlay*>(set->GetOverlay(1));
        ASSERT_NE(nullptr, picture);
        ASSERT_NE(nullptr, window);
        EXPECT_EQ(c.expected, picture->GetPosition());
        EXPECT_EQ(c.expected, window->GetPosition());
    }

    // Set after reading: drawn as if bounded, so nothing lands on the target.
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    // The overlay is changed after it joined the set, so the bounding done when a file is read
    // does not apply and drawing has to cope with the raw value.
    CFrameOverlayFrameOverlay* far = new (__FILE__, __LINE__) CFrameOverlayFrameOverlay;
    far->SetPropertyFromText("Image", CJString("Edge"), nullptr);
    CFrameOverlayOptions owner;
    owner.AddOverlay(far);
    // With the frame's offset of 4, 2147483645 + 4 is beyond 2147483647 although the position
    // itself is not. The screen need not be cleared between rounds, as none may leave a pixel.
    for (const char* position : { "2147483647,2147483647", "-2147483648,-2147483648", "2147483645,0" }) {
        far->SetPropertyFromText("Position", CJString(position), nullptr);
        owner.DrawOverlays(&m_Screen, nullptr);
        EXPECT_FALSE(FontTestSupport::AnyVisible(m_Screen, 0, 0, 800, 600)) << position;
    }
}

// ---- text overlays -----------------------------------------------------------------------------------

TEST_F(FrameOverlayTest, JustificationPlacesTheLineInTheBox)
{
    struct CCase
    {
        const char* m_Justification;
        int         m_Width;
        int         m_Alignment;    // of the reference drawing
        int         m_Anchor;       // the reference's x
    };
    // The left-justified row must stay first, because it measures the bearing that the later rows
    // use. The anchor is the box's left edge, its right edge at 40 + 350 = 390, or its middle at
    // 40 + 175 = 215; 351 / 2 also gives 175.
    const CCase cases[] = {
        { "Justify Left", 350, TEXT_ALIGN_LEFT, 40 },
        { "Justify Right", 350, TEXT_ALIGN_RIGHT, 40 + 350 },
        { "Justify Center", 350, TEXT_ALIGN_CENTER, 40 + 175 },
        { "Justify Center", 351, TEXT_ALIGN_CENTER, 40 + 175 },     // the remainder is dropped
        { "Justify Right", 123, TEXT_ALIGN_RIGHT, 40 + 123 },
    };
    // The width covers the glyph cells, so the visible ink starts a little later than the line
    // itself.
    const int textWidth = Font(0)->GetTextWidth(CJString("Hello world"));
    int bearing = 0;        // of the first glyph's ink, measured on the left-justified line
    for (const CCase& c : cases) {
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
        DrawTextSet("\t\t\tText String=Hello world\r\n\t\t\tText Bounds Left=40,50\r\n\t\t\tText Bounds Width=" +
                    std::to_string(c.m_Width) + "\r\n\t\t\tJustification=" + c.m_Justification + "\r\n");
        CFrame reference;
        MakeReference(reference);
        // The font's own alignment around the anchor must give the same pixels as the overlay's
        // justification inside its box.
        Font(0)->DrawText(&reference, c.m_Anchor, 50, CJString("Hello world"), c.m_Alignment);
        EXPECT_TRUE(FontTestSupport::SamePixels(reference, m_Screen)) << c.m_Justification << " " << c.m_Width;

        // The line's own extent is the font's width of the text (glyph cells, not ink): it starts
        // at the box's left, ends at its right edge or is centred on its middle.
        const CInk ink = FindInk(m_Screen);
        ASSERT_GE(ink.left, 0) << c.m_Justification;
        if (c.m_Alignment == TEXT_ALIGN_LEFT) {
            // The box starts at 40, so what remains is the gap before the first glyph's ink. It is
            // the same wherever the line is placed, which allows exact positions below.
            bearing = ink.left - 40;
            EXPECT_GE(bearing, 0);
            EXPECT_LE(bearing, 3);
        } else if (c.m_Alignment == TEXT_ALIGN_RIGHT) {
            EXPECT_EQ(40 + c.m_Width - textWidth + bearing, ink.left) << "the line ends at the box's right edge";
            // ink.right is inclusive and the box's right edge is not, hence the strict comparison.
            EXPECT_LT(ink.right, 40 + c.m_Width);
        } else {
            // Halving an odd text width drops half a pixel, and the side it falls on depends on
            // the order of the calculation, so a difference of one is accepted.
            EXPECT_NEAR(40 + 175 - textWidth / 2 + bearing, ink.left, 1) << c.m_Width;
        }
    }
}

TEST_F(FrameOverlayTest, LinesFollowOneLineHeightPlusTheSpacingApart)
{
    // The value -1 stands for leaving the property out, which must act like a spacing of 2. Zero
    // is given explicitly, to show that it is not taken for a missing value.
    for (int spacing : { -1, 0, 9 }) {
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
        std::string lines = "\t\t\tText Bounds Left=30,60\r\n";
        if (spacing >= 0)
            lines += "\t\t\tPixels Between Lines=" + std::to_string(spacing) + "\r\n";
        // The text goes in as the last argument because its line feed cannot stand in a property
        // line.
        DrawTextSet(lines, nullptr, "", "Short\nNext");
        const int gap = spacing < 0 ? 2 : spacing;     // 2 by default
        CFrame reference;
        MakeReference(reference);
        Font(0)->DrawText(&reference, 30, 60, CJString("Short"));
        // The second line's y is 60 plus one line height plus the gap; a spacing of 9 puts it 9
        // pixels below where the first line's cell ends.
        Font(0)->DrawText(&reference, 30, 60 + Font(0)->GetLineHeight() + gap, CJString("Next"));
        EXPECT_TRUE(FontTestSupport::SamePixels(reference, m_Screen)) << "spacing " << spacing;
    }
}

TEST_F(FrameOverlayTest, LongTextsWrapAtTheBoxWidthAndAreNotClippedBelow)
{
    // The box has a position and a width but no height, so only the width can limit the text, and
    // lines go on downwards as long as there are words.
    DrawTextSet("\t\t\tText String=one two three four five six seven eight nine ten eleven twelve\r\n"
                "\t\t\tText Bounds Left=20,20\r\n\t\t\tText Bounds Width=90\r\n");
    const CInk ink = FindInk(m_Screen);
    ASSERT_GE(ink.left, 0);
    EXPECT_GE(ink.left, 20);
    EXPECT_LT(ink.right, 20 + 90);
    EXPECT_GT(ink.bottom - ink.top, 3 * Font(0)->GetLineHeight()) << "several lines below the box's top";
}

TEST_F(FrameOverlayTest, AZeroWidthDrawsNoTextAndTheEditorMarksOnlyWhileTheEditorIsOpen)
{
    // No editor query is installed at this point, so neither the text nor a mark may appear.
    DrawTextSet("\t\t\tText String=Hello\r\n\t\t\tText Bounds Left=50,60\r\n\t\t\tText Bounds Width=0\r\n");
    EXPECT_FALSE(FontTestSupport::AnyVisible(m_Screen, 0, 0, 800, 600));

    const int lineHeight = Font(0)->GetLineHeight();
    for (bool open : { false, true }) {
        // The unary plus turns the two lambdas, which have different types, into plain function
        // pointers, so that the conditional has one type.
        SetLevelEditorOpenQuery(open ? +[] { return true; } : +[] { return false; });
        for (int width : { 120, 0 }) {
            m_Screen.Fill(CPixelColor(0, 0, 0, 0));
            // An empty text draws nothing but the marks.
            DrawTextSet("\t\t\tText String=\r\n\t\t\tText Bounds Left=50,60\r\n\t\t\tText Bounds Width=" +
                        std::to_string(width) + "\r\n");
            // White pixels are counted over the whole frame, so a stray mark anywhere fails the
            // exact count below.
            int white = 0;
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x)
                    white += IsWhite(Pixel(x, y)) ? 1 : 0;
            if (!open) {
                EXPECT_EQ(0, white) << width;
                continue;
            }
            EXPECT_TRUE(IsWhite(Pixel(50, 60))) << width;
            // The end is inclusive: the line at the box's right edge runs from y = 60 to 60 +
            // lineHeight, which is lineHeight + 1 pixels.
            for (int y = 60; y <= 60 + lineHeight; ++y)
                EXPECT_TRUE(IsWhite(Pixel(50 + width, y))) << width << " " << y;
            // At width 120 the corner pixel stands apart from the line and adds one. At width 0
            // both share column 50 and the corner pixel is part of the line, so it is not counted
            // twice.
            EXPECT_EQ(width ? lineHeight + 2 : lineHeight + 1, white) << width;
        }
    }

    // The text is drawn over the marks.
    SetLevelEditorOpenQuery([] { return true; });
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    DrawTextSet("\t\t\tText String=Hello\r\n\t\t\tText Bounds Left=50,60\r\n");
    CFrame reference;
    MakeReference(reference);
    // The marks go into the reference before the text, since the order decides which pixels
    // survive where they meet. The width is the default 350, so the line stands at 50 + 350 = 400.
    reference.SetPixel(50, 60, CPixelColor(255, 255, 255, 255));
    reference.DrawLine(400, 60, 400, 60 + lineHeight, CPixelColor(255, 255, 255, 255));
    Font(0)->DrawText(&reference, 50, 60, CJString("Hello"));
    EXPECT_TRUE(FontTestSupport::SamePixels(reference, m_Screen));
}

TEST_F(FrameOverlayTest, TheFirstFontStandsForTheSetsFont)
{
    struct CCase
    {
        const char* m_SetFont;      // null: the set's default, the first font
        const char* m_OwnFont;      // null: the overlay's default, the first font
        uint32_t    m_Expected;
    };
    // In the third row the overlay names the first font and still gets the set's: index 0 means
    // "use the set's font", whether written or left out. Any other index wins over the set.
    const CCase cases[] = {
        { nullptr, nullptr, 0 },
        { "Fonts/Big", nullptr, 2 },
        { "Fonts/Big", "Fonts/First", 2 },
        { "Fonts/Big", "Fonts/Small", 1 },
        { nullptr, "Fonts/Big", 2 },
    };
    for (const CCase& c : cases) {
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
        std::string lines = "\t\t\tText String=Font\r\n\t\t\tText Bounds Left=10,10\r\n";
        if (c.m_OwnFont)
            lines += std::string("\t\t\tText Font=") + c.m_OwnFont + "\r\n";
        // The set's font is a line of the set and not of the overlay, so it is passed separately
        // from the overlay's lines.
        DrawTextSet(lines, nullptr, c.m_SetFont ? std::string("\tText Font=") + c.m_SetFont + "\r\n" : "");
        CFrame reference;
        MakeReference(reference);
        Font(c.m_Expected)->DrawText(&reference, 10, 10, CJString("Font"));
        EXPECT_TRUE(FontTestSupport::SamePixels(reference, m_Screen))
            << (c.m_SetFont ? c.m_SetFont : "-") << " " << (c.m_OwnFont ? c.m_OwnFont : "-");
    }
}

TEST_F(FrameOverlayTest, PlaceholdersAreFilledOnlyWhenArgumentsArePassed)
{
    CTextSubstitutionList arguments;
    // The value is shown with a thousands separator, so 12345 becomes "12,345". The key is the
    // whole placeholder, including the %d and the brackets.
    AddFrameOverlayNumberArgument(arguments, "%d[Score]", 12345);
    struct CCase
    {
        const char*                     m_Text;
        const CTextSubstitutionList*    m_Arguments;
        const char*                     m_Shown;
    };
    // The second row passes no list and the third differs only in the case of one letter; in both
    // the placeholder must be drawn as it was written.
    const CCase cases[] = {
        { "Score %d[Score]", &arguments, "Score 12,345" },
        { "Score %d[Score]", nullptr, "Score %d[Score]" },
        { "Score %d[score]", &arguments, "Score %d[score]" },
    };
    for (const CCase& c : cases) {
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
        DrawTextSet(std::string("\t\t\tText String=") + c.m_Text + "\r\n\t\t\tText Bounds Left=10,10\r\n", c.m_Arguments);
        CFrame reference;
        MakeReference(reference);
        Font(0)->DrawText(&reference, 10, 10, CJString(c.m_Shown));
        EXPECT_TRUE(FontTestSupport::SamePixels(reference, m_Screen)) << c.m_Text;
    }
}

TEST_F(FrameOverlayTest, TheTranslationIsDrawn)
{
    // The callback changes the text in place and is installed before the set is read. The reset at
    // the top of the file removes it afterwards.
    g_LocalizedTextTable.SetLookupCallback([](CJString& text) {
        text.ReplaceAll("Hello", CJString("Salut"));
        return 1;
    });
    DrawTextSet("\t\t\tText String=Hello %s[Name]\r\n\t\t\tText Bounds Left=10,10\r\n");
    CFrame reference;
    MakeReference(reference);
    // The placeholder stays because no arguments are passed, so the translation alone accounts for
    // the difference from the text in the set.
    Font(0)->DrawText(&reference, 10, 10, CJString("Salut %s[Name]"));
    EXPECT_TRUE(FontTestSupport::SamePixels(reference, m_Screen));
}

TEST_F(FrameOverlayTest, WithoutFontsATextOverlayDrawsNothing)
{
    EmptyList(GetFontList());
    // The editor counts as open and the new overlay has its default message, so both marks and
    // text would show if a missing font did not stop the drawing.
    SetLevelEditorOpenQuery([] { return true; });
    CFrameOverlayOptions set;
    set.AddOverlay(new (__FILE__, __LINE__) CFrameOverlayTextOverlay);
    set.DrawOverlays(&m_Screen, nullptr);
    EXPECT_FALSE(FontTestSupport::AnyVisible(m_Screen, 0, 0, 800, 600));
}

// ---- the list and the asset browser's preview -------------------------------------------------------

void WriteSetFile(const char* name, const std::string& text)
{
    // The result is ignored because the folder already exists from the second call on. If it could
    // not be created, opening the file below reports it.
    mkdir("Resources", 0700);
    WriteWholeFile((std::string("Resources/") + name + ".FOO").c_str(), text);
}

TEST_F(FrameOverlayTest, TheListLoadsFooFilesByNameAndRewritesOlderNames)
{
    // The older width name is used so that loading has something to rewrite.
    WriteSetFile("CompanyLogo", SetText(Overlay("CFrameOverlayTextOverlay",
                                                "\t\t\tText String=Hi\r\n\t\t\tText Wrapping Width=77\r\n")));
    WriteSetFile("Untested Level", SetText(""));
    // The content is a valid set, so only its extension can keep this file out of the list.
    WriteWholeFile("Resources/Stray.TXT", SetText(""));
    CFrameOverlayOptionsList* list = GetFrameOverlayOptionsList();
    list->SetFolder(kFrameOverlayOptionsListName, "Resources", 0);
    // Asking for the count runs the pending enumeration, so the names and items below exist only
    // from here on.
    ASSERT_EQ(2u, list->GetCount());
    EXPECT_STREQ("Frame Overlay Options", list->GetListName().GetText());
    EXPECT_STREQ("CompanyLogo", list->GetName(0));
    EXPECT_STREQ("Untested Level", list->GetName(1));
    CFrameOverlayOptions* logo = list->GetItemByName("CompanyLogo");
    ASSERT_NE(nullptr, logo);
    ASSERT_EQ(1u, logo->GetOverlayCount());
    EXPECT_EQ(77u, static_cast<CFrameOverlayTextOverlay*>(logo->GetOverlay(0))->GetBoxWidth());

    // Loading saves a set back when its text changed: the file now has the current names.
    const std::string saved = ReadWholeFile("Resources/CompanyLogo.FOO");
    EXPECT_NE(std::string::npos, saved.find("Text Bounds Width=77")) << saved;
    EXPECT_EQ(std::string::npos, saved.find("Text Wrapping Width")) << saved;
}

TEST_F(FrameOverlayTest, ThePreviewIsTheSetOverTheFrameOfTheSameNameOrTheChosenOne)
{
    // "Backdrop" is added first and so has index 0, which makes it the fallback for a set without
    // a frame of its own name.
    AddPicture("Backdrop", 30, 20, CPixelColor(0, 0, 255, 255));
    AddPicture("Reef", 40, 30, CPixelColor(0, 255, 0, 255));
    AddPicture("Dot", 3, 3, CPixelColor(255, 0, 0, 255));
    // The dot covers 5 to 7 both ways, so (6, 6) tests the set and (0, 0) the background.
    const std::string dot = Overlay("CFrameOverlayFrameOverlay", "\t\t\tImage=Dot\r\n\t\t\tPosition=5,5\r\n");
    WriteSetFile("Reef", SetText(dot));
    WriteSetFile("Lagoon", SetText(dot));
    WriteSetFile("Chosen", SetText(dot, "\tFrame To Preview On=Reef\r\n"));
    CFrameOverlayOptionsList* list = GetFrameOverlayOptionsList();
    list->SetFolder(kFrameOverlayOptionsListName, "Resources", 0);
    ASSERT_EQ(3u, list->GetCount());

    struct CCase
    {
        const char* m_Set;
        int         m_Width, m_Height;
        int         m_Channel;      // lit in the preview's background
    };
    // The size and the lit channel together identify the frame: Reef is 40 x 30 and green,
    // Backdrop 30 x 20 and blue. No frame is called "Chosen", so that row would get Backdrop if
    // the property were ignored.
    const CCase cases[] = {
        { "Reef", 40, 30, 1 },      // the frame of the same name
        { "Lagoon", 30, 20, 2 },    // none of that name: the first frame
        { "Chosen", 40, 30, 1 },    // the chosen frame
    };
    for (const CCase& c : cases) {
        std::unique_ptr<CImageBrowserItemBridge> item(list->CreateBrowserItem(list->IndexOfName(c.m_Set)));
        CFrameOverlayBrowserItem* overlayItem = dynamic_cast<CFrameOverlayBrowserItem*>(item.get());
        ASSERT_NE(nullptr, overlayItem) << c.m_Set;
        CFrame* preview = overlayItem->GetPreview();
        ASSERT_NE(nullptr, preview);
        EXPECT_EQ(c.m_Width, preview->GetWidth()) << c.m_Set;
        EXPECT_EQ(c.m_Height, preview->GetHeight()) << c.m_Set;
        EXPECT_EQ(32, preview->GetBitsPerPixel());
        EXPECT_EQ(255, FontTestSupport::Pixel32(*preview, 0, 0)[c.m_Channel]) << c.m_Set;
        EXPECT_EQ(255, FontTestSupport::Pixel32(*preview, 6, 6)[0]) << c.m_Set << ": the set is drawn on it";
        // The dot is red only, so the background's channel must have been replaced, not mixed with
        // it.
        EXPECT_EQ(0, FontTestSupport::Pixel32(*preview, 6, 6)[c.m_Channel]) << c.m_Set;
        CRect bounds;
        item->GetBounds(bounds);
        EXPECT_EQ(0, bounds.left);
        EXPECT_EQ(0, bounds.top);
        // The rectangle starts at 0, so right and bottom equal the width and height, one past the
        // last pixel.
        EXPECT_EQ(c.m_Width, bounds.right);
        EXPECT_EQ(c.m_Height, bounds.bottom);
    }
}

TEST_F(FrameOverlayTest, ThePreviewIsRebuiltEveryThirdOfASecondAndDrawnAtThePosition)
{
    AddPicture("Reef", 40, 30, CPixelColor(0, 0, 255, 255));
    AddPicture("Dot", 3, 3, CPixelColor(255, 0, 0, 255));
    WriteSetFile("Reef", SetText(Overlay("CFrameOverlayFrameOverlay", "\t\t\tImage=Dot\r\n\t\t\tPosition=5,5\r\n")));
    CFrameOverlayOptionsList* list = GetFrameOverlayOptionsList();
    list->SetFolder(kFrameOverlayOptionsListName, "Resources", 0);
    std::unique_ptr<CImageBrowserItemBridge> item(list->CreateBrowserItem(0));
    CFrameOverlayBrowserItem* overlayItem = dynamic_cast<CFrameOverlayBrowserItem*>(item.get());
    ASSERT_NE(nullptr, overlayItem);
    EXPECT_FLOAT_EQ(0.33333f, overlayItem->GetRefreshCountdown());

    // The set changes; the preview follows only once the countdown has run out.
    list->GetItem(0)->GetOverlay(0)->SetPropertyFromText("Position", CJString("20,5"), nullptr);
    // After 0.2 s about 0.133 s is left, so the preview still shows the dot at its old place.
    item->Animate(0.2f);
    EXPECT_EQ(255, FontTestSupport::Pixel32(*overlayItem->GetPreview(), 6, 6)[0]);
    EXPECT_EQ(0, FontTestSupport::Pixel32(*overlayItem->GetPreview(), 21, 6)[0]);
    // The total of 0.4 s passes the 0.33333 s. The countdown starts again from its full value, and
    // the surplus of about 0.067 s is not carried over.
    item->Animate(0.2f);
    EXPECT_FLOAT_EQ(0.33333f, overlayItem->GetRefreshCountdown());
    EXPECT_EQ(0, FontTestSupport::Pixel32(*overlayItem->GetPreview(), 6, 6)[0]);
    EXPECT_EQ(255, FontTestSupport::Pixel32(*overlayItem->GetPreview(), 21, 6)[0]);

    // The 40 x 30 preview covers columns 100 to 139 and rows 200 to 229. The dot, now at 20 to 22
    // and 5 to 7, lands at 120 to 122 and 205 to 207.
    item->Draw(&m_Screen, CPoint{ 100, 200 });
    EXPECT_EQ(255, Pixel(100, 200)[2]);
    EXPECT_EQ(255, Pixel(121, 206)[0]);
    EXPECT_EQ(255, Pixel(139, 229)[2]);
    EXPECT_TRUE(IsBlank(Pixel(140, 229)));
    EXPECT_TRUE(IsBlank(Pixel(99, 200)));
    EXPECT_FALSE(item->HandleClick(1, CPoint{ 1, 1 })) << "clicks are not handled";
}

// ---- window overlays ---------------------------------------------------------------------------------

} // namespace

// A registered class: outside the unnamed namespace, where its class-info members would count as
// unused. A theme whose frame skin fills the window with the theme's colour and remembers the caption.
class COverlayTestTheme : public CTestSkinTheme
{
    DECLARE_CLASS_INFO(COverlayTestTheme, CTestSkinTheme)
public:
    ~COverlayTestTheme() override   { DestructOwnProperties(); }
    // Defined further down, because it creates a COverlayTestSkin, and that class in turn needs
    // this one to be complete.
    CFrameWindowSkin* CreateFrameWindowSkin(CJFrameWindow* frameWindow) override;

    CPixelColor                 m_Color { 255, 0, 0, 255 };
    // Gets one entry for each background drawn, in step with m_Parents. The vector's length
    // therefore also tells how often a window used this theme.
    std::vector<std::string>    m_Captions;
    std::vector<CJWindow*>      m_Parents;
};

IMPLEMENT_CLASS_INFO(COverlayTestTheme, 0.0f)
{
}

namespace {

// The window's skin ends with its drawing, so what the tests want to know is stored in the theme,
// which stays in the list.
class COverlayTestSkin : public CFrameWindowSkin
{
public:
    COverlayTestSkin(CJFrameWindow* frameWindow, COverlayTestTheme* theme)
        : CFrameWindowSkin(frameWindow), m_pTheme(theme) {}
    void DrawBackground(CFrameInterface* surface) override
    {
        CRect all;
        // The rectangle starts at (0, 0) although the window is drawn elsewhere: the surface
        // handed to a skin counts from the window's own corner.
        all.Set(0, 0, m_pWindow->GetWidth(), m_pWindow->GetHeight());
        surface->FillRect(all, m_pTheme->m_Color);
        // Recorded while drawing, so this is the title with its placeholders already filled in.
        m_pTheme->m_Captions.push_back(m_pWindow->GetTextCString());
        m_pTheme->m_Parents.push_back(m_pWindow->GetParent());
    }
    void DrawForeground(CFrameInterface*) override {}
    int GetCaptionHeight() override { return 0; }

    // Not owned; the theme has to outlive the skins it creates.
    COverlayTestTheme* m_pTheme;
};

} // namespace

CFrameWindowSkin* COverlayTestTheme::CreateFrameWindowSkin(CJFrameWindow* frameWindow)
{
    return new (__FILE__, __LINE__) COverlayTestSkin(frameWindow, this);
}

namespace {

class FrameOverlayWindowTest : public FrameOverlayTest
{
protected:
    void SetUp() override
    {
        FrameOverlayTest::SetUp();
        // The first theme added has index 0, which is what an overlay without a "Skin Theme" line
        // uses. The two colours light different channels, so a pixel tells which theme drew it.
        m_pFirst = AddTheme("Skin Themes/Coral", CPixelColor(255, 0, 0, 255));
        m_pSecond = AddTheme("Skin Themes/Kelp", CPixelColor(0, 255, 0, 255));
    }
    COverlayTestTheme* AddTheme(const char* name, const CPixelColor& color)
    {
        COverlayTestTheme* theme = new (__FILE__, __LINE__) COverlayTestTheme;
        theme->m_Color = color;
        GetSkinThemeList()->AddEntry(theme, name);
        return theme;
    }

    COverlayTestTheme* m_pFirst = nullptr;
    COverlayTestTheme* m_pSecond = nullptr;
};

TEST_F(FrameOverlayWindowTest, TheDefaultSizeIs100By100AtThePosition)
{
    std::unique_ptr<CFrameOverlayOptions> set =
        ReadSet(SetText(Overlay("CFrameOverlayJWindowOverlay", "\t\t\tPosition=200,150\r\n")));
    ASSERT_TRUE(set);
    set->DrawOverlays(&m_Screen, nullptr);
    // The window covers columns 200 to 299 and rows 150 to 249. Two opposite corners are tested,
    // and then the pixels just beyond the left, top, right and bottom edges.
    EXPECT_EQ(255, Pixel(200, 150)[0]);
    EXPECT_EQ(255, Pixel(299, 249)[0]);
    EXPECT_TRUE(IsBlank(Pixel(199, 150)));
    EXPECT_TRUE(IsBlank(Pixel(200, 149)));
    EXPECT_TRUE(IsBlank(Pixel(300, 249)));
    EXPECT_TRUE(IsBlank(Pixel(299, 250)));
    // One drawing must ask the skin for its background exactly once. The assertion also protects
    // the m_Parents[0] access below.
    ASSERT_EQ(1u, m_pFirst->m_Captions.size());
    EXPECT_TRUE(m_pFirst->m_Parents[0] == nullptr) << "the window never joins a tree";
}

TEST_F(FrameOverlayWindowTest, TheThemeSizeAndTitleAreTheOverlays)
{
    // A 30 x 40 window at (-10, 590) covers columns -10 to 19 and rows 590 to 629, of which
    // columns 0 to 19 and rows 590 to 599 are on the screen. The negative position must not move
    // or shrink it.
    std::unique_ptr<CFrameOverlayOptions> set = ReadSet(SetText(Overlay("CFrameOverlayJWindowOverlay",
        "\t\t\tSkin Theme=Skin Themes/Kelp\r\n\t\t\tPosition=-10,590\r\n\t\t\tSize=30,40\r\n"
        "\t\t\tTitle=Hi %s[PlayerName]\r\n")));
    ASSERT_TRUE(set);
    CTextSubstitutionList arguments;
    AddFrameOverlayArgument(arguments, "%s[PlayerName]", CJString("Nemo"));
    set->DrawOverlays(&m_Screen, &arguments);
    EXPECT_EQ(255, Pixel(0, 590)[1]);
    EXPECT_EQ(255, Pixel(19, 599)[1]);
    EXPECT_TRUE(IsBlank(Pixel(20, 599)));
    // The default theme must not be asked at all once another one is named.
    EXPECT_TRUE(m_pFirst->m_Captions.empty());
    ASSERT_EQ(1u, m_pSecond->m_Captions.size());
    EXPECT_EQ("Hi Nemo", m_pSecond->m_Captions[0]);

    // The same set is drawn again without arguments. The raw placeholder must come back, which
    // shows that filling it in worked on a copy and left the stored title unchanged.
    set->DrawOverlays(&m_Screen, nullptr);
    ASSERT_EQ(2u, m_pSecond->m_Captions.size());
    EXPECT_EQ("Hi %s[PlayerName]", m_pSecond->m_Captions[1]);
}


} // namespace
