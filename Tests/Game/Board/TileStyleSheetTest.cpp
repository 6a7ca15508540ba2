// Tile style sheets: the two classes, the list over "Resources" with the folder it gets at the
// game's start, value to sheet to picture, and the choice of the value of a new tile.
#include "BoardTestSupport.h"

#include "ClassInfoList.h"
#include "FatalReportTestSupport.h"
#include "Frame.h"
#include "ImageFileTestSupport.h"
#include "ListChoiceProperty.h"
#include "ObjectFile.h"
#include "PropertyTypes.h"
#include "RandomGenerator.h"
#include "Tile.h"
#include "TileStyleSheet.h"

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>

using namespace BoardTestSupport;

namespace {

// The class's own descriptor of the name (inherited ones are skipped).
CProperty* OwnProperty(CClassInfo* record, const char* name)
{
    for (uint32_t i = record->GetInheritedCount(); i < record->GetCount(); ++i)
        if (strcmp(record->GetProperty(i)->GetName(), name) == 0)
            return record->GetProperty(i);
    return nullptr;
}

CTileStyleSheetArray* Sheets()
{
    return GetTileStyleSheetArray();
}

void UseBackgroundStyles(CArrayPOD<int32_t>& styles, std::initializer_list<int32_t> values)
{
    for (int32_t value : values)
        styles.Add(value);
}

} // namespace

// ---- the classes --------------------------------------------------------------------------------

TEST(TileStyleSheet, ClassesAndTheirProperties)
{
    CClassInfo* plain = CTileStyleSheet::SGetClassInfo();
    CClassInfo* undo = CUndoTileStyleSheet::SGetClassInfo();
    EXPECT_STREQ("CTileStyleSheet", plain->GetClassName());
    EXPECT_STREQ("CUndoTileStyleSheet", undo->GetClassName());
    EXPECT_EQ(plain, undo->GetParent());
    EXPECT_EQ(CObject::SGetClassInfo(), plain->GetParent());

    CListProperty* image = dynamic_cast<CListProperty*>(OwnProperty(plain, "Image"));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(static_cast<CVirtualArray*>(GetFramesList()), image->GetList(nullptr));
    EXPECT_EQ(nullptr, image->GetDefaultName());
    EXPECT_FALSE(image->IsReadOnly());

    CFloatProperty* occurs = dynamic_cast<CFloatProperty*>(OwnProperty(undo, "Tile Occurs 1 Out of"));
    ASSERT_NE(nullptr, occurs);
    EXPECT_FALSE(occurs->HasLimits());
    EXPECT_STREQ("A value of 20 means 1 in 20 tiles will be the undo tile. (5%)", occurs->GetDescription().GetText());

    // Both are made by class name; only the derived one is the undo tile.
    std::unique_ptr<CObject> a(GetClassInfoList().CreateObject("CTileStyleSheet", __FILE__, __LINE__));
    std::unique_ptr<CObject> b(GetClassInfoList().CreateObject("CUndoTileStyleSheet", __FILE__, __LINE__));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    a->ResetToDefaults();
    b->ResetToDefaults();
    EXPECT_FALSE(static_cast<CTileStyleSheet*>(a.get())->IsUndoTileStyle());
    EXPECT_TRUE(static_cast<CTileStyleSheet*>(b.get())->IsUndoTileStyle());
    EXPECT_EQ(15.0f, static_cast<CUndoTileStyleSheet*>(b.get())->GetTileOccursOneOutOf());
    EXPECT_EQ(0, static_cast<CTileStyleSheet*>(b.get())->GetImage());
}

// ---- the list -----------------------------------------------------------------------------------

// The list is made while the tile class registers, so the registry knows its folder; the game's
// start hands the folder over and the first read enumerates it.
TEST(TileStyleSheet, ListGetsItsFolderAtTheGameStartAndSortsIgnoringCase)
{
    CFileListListItem* record = GetFileListList()->FindItem(Sheets());
    ASSERT_NE(nullptr, record) << "registered before any test ran";
    EXPECT_STREQ("Tile Style Sheets", record->m_Name.GetText());
    EXPECT_STREQ("Resources", record->m_Folder.GetText());
    CListProperty* tileStyle = dynamic_cast<CListProperty*>(CTile::SGetClassInfo()->FindProperty("TileStyle"));
    ASSERT_NE(nullptr, tileStyle);
    EXPECT_EQ(static_cast<CVirtualArray*>(Sheets()), tileStyle->GetList(nullptr));

    WriteSheet("red");
    WriteSheet("Blue");
    WriteSheet("!Empty");
    WriteSheet("Tiles/Green");
    WriteTextFile("Resources/Other.txt", "CTileStyleSheet\r\n{\r\n}\r\n");
    GetFileListList()->ApplyRegisteredFolders();

    ASSERT_EQ(4u, Sheets()->GetCount());
    EXPECT_STREQ("!Empty", Sheets()->GetName(0));
    EXPECT_STREQ("Blue", Sheets()->GetName(1));
    EXPECT_STREQ("red", Sheets()->GetName(2));
    EXPECT_STREQ("Tiles/Green", Sheets()->GetName(3));
    EXPECT_EQ(2, Sheets()->FindIndex("RED", -1)) << "names compare ignoring case";
    EXPECT_STREQ("Tile Style Sheets", Sheets()->GetListName().GetText());
}

TEST(TileStyleSheet, ValuesNameSheetsAndTheFileDecidesTheClass)
{
    WriteStandardSheets();
    ASSERT_EQ(4u, Sheets()->GetCount());
    const char* names[] = { "!Empty", "Blue", "Red", "Undo" };
    for (uint32_t value = 0; value < 4; ++value) {
        SCOPED_TRACE(value);
        EXPECT_STREQ(names[value], Sheets()->GetName(value));
        CTileStyleSheet* sheet = Sheets()->GetItem(value);
        ASSERT_NE(nullptr, sheet);
        EXPECT_EQ(value == 3, sheet->IsUndoTileStyle());
        EXPECT_EQ(0, sheet->GetImage()) << "a file without values pictures frame 0";
    }
    CUndoTileStyleSheet* undo = CheckedCastOrNull<CUndoTileStyleSheet>(Sheets()->GetItem(3));
    ASSERT_NE(nullptr, undo);
    EXPECT_EQ(15.0f, undo->GetTileOccursOneOutOf());

    // A cell names its sheet by name.
    const char text[] = "CTile\r\n{\r\nTileStyle=Red\r\n}\r\n";
    std::unique_ptr<CObject> object(CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text), sizeof(text) - 1));
    CTile* tile = CheckedCastOrNull<CTile>(object.get());
    ASSERT_NE(nullptr, tile);
    EXPECT_EQ(2u, tile->GetTileStyle());
    EXPECT_EQ(Sheets()->GetItem(2), tile->GetTileStyleSheet());
    // Past the end of the list: the list's first item.
    tile->SetTileStyle(17);
    EXPECT_EQ(Sheets()->GetItem(0), tile->GetTileStyleSheet());
}

// Cells store sheet names: a sheet that sorts before all others changes no stored cell but raises
// the value of every tile read afterwards by one, and becomes the empty cell.
TEST(TileStyleSheet, CellsStoreNamesSoANewFirstSheetShiftsTheValues)
{
    WriteStandardSheets();
    const char text[] = "CTile\r\n{\r\nTileStyle=Red\r\n}\r\n";
    std::unique_ptr<CObject> before(CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text), sizeof(text) - 1));
    ASSERT_NE(nullptr, CheckedCastOrNull<CTile>(before.get()));
    EXPECT_EQ(2u, static_cast<CTile*>(before.get())->GetTileStyle());
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> written(WriteObjectTextToMemory(before.get(), &length));
    EXPECT_NE(std::string::npos, std::string(reinterpret_cast<char*>(written.get()), length).find("TileStyle=Red"));

    WriteSheet("!!First");
    GetFileListList()->ApplyRegisteredFolders();
    std::unique_ptr<CObject> after(CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text), sizeof(text) - 1));
    ASSERT_NE(nullptr, CheckedCastOrNull<CTile>(after.get()));
    EXPECT_EQ(3u, static_cast<CTile*>(after.get())->GetTileStyle());
    EXPECT_STREQ("!!First", Sheets()->GetName(0));
}

// A sheet's picture is the frame list's item that its "Image" names.
TEST(TileStyleSheet, ValueLeadsToSheetAndPicture)
{
    using namespace ImageFileTestSupport;
    SetFrameBitDepth(32);
    WriteTextFile("Resources/Pictures/.keep", "");
    WriteBytes("Resources/Pictures/Blue.tga", SolidTga(5, 3, 0x80, 0x80, 0x80, 0x80));
    WriteBytes("Resources/Pictures/Red.tga", SolidTga(7, 3, 0x40, 0x40, 0x40, 0x40));
    GetFramesList()->SetFolder("Frames", "Resources", 0);
    ASSERT_EQ(2u, GetFramesList()->GetCount());

    WriteSheet("!Empty");
    WriteSheet("Blue", "CTileStyleSheet", "Image=Pictures/Blue\r\n");
    WriteSheet("Red", "CTileStyleSheet", "Image=pictures/red\r\n");
    GetFileListList()->ApplyRegisteredFolders();

    CTile tile;
    tile.SetTileStyle(2);
    CTileStyleSheet* sheet = tile.GetTileStyleSheet();
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(1, sheet->GetImage());
    CFrame* picture = sheet->GetFrame();
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(GetFramesList()->GetItemByName("Pictures/Red"), picture);
    EXPECT_EQ(7, picture->GetWidth());
    // Value 0 is the empty cell, whatever its sheet pictures: frame 0 here.
    EXPECT_EQ(GetFramesList()->GetItem(0), Sheets()->GetItem(0)->GetFrame());
}

// ---- new tiles ----------------------------------------------------------------------------------

// Without styles to choose from the value is 1 and nothing is drawn.
TEST(TileStyleSheet, NoStylesGiveOneWithoutDrawing)
{
    CRandomGenerator generator;
    generator.Seed(5);
    CArrayPOD<int32_t> empty;
    EXPECT_EQ(1u, ChooseNewTileStyle(nullptr, true, false, generator));
    EXPECT_EQ(1u, ChooseNewTileStyle(&empty, true, false, generator));
    EXPECT_EQ(0u, generator.GetDrawCount());
}

// One draw among the styles, the same as NextBelow of their count; no undo tile on a board
// without the undo piece or while it is being filled, and the "Undo" sheet is not even looked up
// (the list here has none).
TEST(TileStyleSheet, StylesAreChosenUniformlyWithoutTheUndoPiece)
{
    CArrayPOD<int32_t> styles;
    UseBackgroundStyles(styles, { 4, 9, 2 });
    CRandomGenerator generator, expected;
    generator.Seed(77);
    expected.Seed(77);
    uint32_t counts[3] = {};
    for (int i = 0; i < 3000; ++i) {
        bool hasUndoPiece = (i % 2) == 0;       // then only while pre-filling
        uint32_t value = ChooseNewTileStyle(&styles, hasUndoPiece, hasUndoPiece, generator);
        ASSERT_EQ(uint32_t(styles[expected.NextBelow(3)]), value);
        counts[value == 4 ? 0 : value == 9 ? 1 : 2] += 1;
    }
    EXPECT_EQ(3000u, generator.GetDrawCount());
    for (uint32_t count : counts)
        EXPECT_GT(count, 850u);
}

TEST(TileStyleSheet, UndoTileComesOneInTileOccursOneOutOf)
{
    WriteSheet("!Empty");
    WriteSheet("Blue");
    WriteSheet("Red");
    WriteSheet("Undo", "CUndoTileStyleSheet", "Tile Occurs 1 Out of=20\r\n");
    GetFileListList()->ApplyRegisteredFolders();

    CArrayPOD<int32_t> styles;
    UseBackgroundStyles(styles, { 1, 2 });
    CRandomGenerator generator;
    generator.Seed(1234);
    uint32_t undo = 0;
    for (int i = 0; i < 10000; ++i) {
        uint32_t value = ChooseNewTileStyle(&styles, true, false, generator);
        ASSERT_TRUE(value == 1 || value == 2 || value == 3) << value;
        undo += value == 3;
    }
    EXPECT_GE(undo, 400u);
    EXPECT_LE(undo, 600u);

    // The chance is the generator's: one Chance draw, then (when it fails) one NextBelow.
    CRandomGenerator replay, expected;
    replay.Seed(99);
    expected.Seed(99);
    for (int i = 0; i < 200; ++i) {
        uint32_t value = ChooseNewTileStyle(&styles, true, false, replay);
        uint32_t want = expected.Chance(1.0f / 20.0f) ? 3u : uint32_t(styles[expected.NextBelow(2)]);
        ASSERT_EQ(want, value) << i;
    }
}

// The undo sheet is looked up by name once and kept by its index: a list that loses the name later
// keeps giving the kept index. The list frees its objects when it enumerates again, so the sheet
// at that index is taken anew; one that is no undo sheet any more gives no undo tile.
TEST(TileStyleSheet, UndoSheetIsLookedUpOnceAndKeptByIndex)
{
    WriteSheet("!Empty");
    WriteSheet("Undo", "CUndoTileStyleSheet", "Tile Occurs 1 Out of=1\r\n");
    GetFileListList()->ApplyRegisteredFolders();
    CArrayPOD<int32_t> styles;
    UseBackgroundStyles(styles, { 5 });
    CRandomGenerator generator;
    generator.Seed(3);
    EXPECT_EQ(1u, ChooseNewTileStyle(&styles, true, false, generator)) << "a chance of 1 always wins";

    // Looking "Undo" up again would end the program now.
    remove("Resources/Undo.TileStyleSheet.txt");
    WriteSheet("Other", "CUndoTileStyleSheet", "Tile Occurs 1 Out of=1\r\n");
    GetFileListList()->ApplyRegisteredFolders();
    ASSERT_EQ(-1, Sheets()->FindIndex("Undo", -1));
    EXPECT_EQ(1u, ChooseNewTileStyle(&styles, true, false, generator));

    WriteSheet("Blue");
    GetFileListList()->ApplyRegisteredFolders();
    ASSERT_STREQ("Blue", Sheets()->GetName(1));
    EXPECT_EQ(5u, ChooseNewTileStyle(&styles, true, false, generator));
}

TEST(TileStyleSheet, MissingUndoSheetEndsTheProgram)
{
    WriteSheet("!Empty");
    WriteSheet("Blue");
    GetFileListList()->ApplyRegisteredFolders();
    CArrayPOD<int32_t> styles;
    UseBackgroundStyles(styles, { 1 });
    CRandomGenerator generator;
    EXPECT_FATAL_STDOUT(ChooseNewTileStyle(&styles, true, false, generator));
    std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("can not find it")) << report;
    EXPECT_NE(std::string::npos, report.find("\"Undo\"")) << report;
    EXPECT_NE(std::string::npos, report.find("Tile Style Sheets")) << report;
}

// An "Undo" of the plain sheet class has no chance to give: a data fault that names the item, the
// list and the class the item needs.
TEST(TileStyleSheet, UndoSheetOfThePlainClassEndsTheProgram)
{
    WriteSheet("!Empty");
    WriteSheet("Undo");
    GetFileListList()->ApplyRegisteredFolders();
    CArrayPOD<int32_t> styles;
    UseBackgroundStyles(styles, { 1 });
    CRandomGenerator generator;
    EXPECT_FATAL_STDOUT(ChooseNewTileStyle(&styles, true, false, generator));
    std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("SYSTEM MESSAGE")) << report;
    EXPECT_NE(std::string::npos, report.find("\"Undo\"")) << report;
    EXPECT_NE(std::string::npos, report.find("\"Tile Style Sheets\"")) << report;
    EXPECT_NE(std::string::npos, report.find("\"CTileStyleSheet\"")) << report;
    EXPECT_NE(std::string::npos, report.find("CUndoTileStyleSheet")) << report;
    // Without the undo piece the sheet is never looked at.
    EXPECT_EQ(1u, ChooseNewTileStyle(&styles, false, false, generator));
}

// 1 / "Tile Occurs 1 Out of" is a probability only for values above 0. Other values give no undo
// tile at all, and one message names the sheet.
TEST(TileStyleSheet, TileOccursOfZeroOrBelowOrNotANumberGivesNoUndoTile)
{
    for (const char* occurs : { "0", "-4", "nan", "many" }) {
        SCOPED_TRACE(occurs);
        ForgetUndoTileStyleSheet();
        Sheets()->RemoveAll();
        WriteSheet("!Empty");
        WriteSheet("Undo", "CUndoTileStyleSheet", std::string("Tile Occurs 1 Out of=") + occurs + "\r\n");
        GetFileListList()->ApplyRegisteredFolders();
        CArrayPOD<int32_t> styles;
        UseBackgroundStyles(styles, { 7 });
        CRandomGenerator generator;
        generator.Seed(11);
        testing::internal::CaptureStdout();
        uint32_t undo = 0;
        for (int i = 0; i < 500; ++i)
            undo += ChooseNewTileStyle(&styles, true, false, generator) == 1;
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(0u, undo);
        EXPECT_EQ(500u, generator.GetDrawCount()) << "only the choice among the styles draws";
        size_t first = printed.find("\"Undo\"");
        EXPECT_NE(std::string::npos, first) << printed;
        EXPECT_EQ(std::string::npos, printed.find("\"Undo\"", first + 1)) << "named once: " << printed;
    }
}
