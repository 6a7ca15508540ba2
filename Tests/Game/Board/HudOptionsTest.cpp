// The HUD's tuning object, its positions and the choice of the position: the property tables and
// their defaults, the look-up of "HUD Options" and of the end-of-level position, and the data
// faults that end the program.
#include "BoardTestSupport.h"

#include "FatalReportTestSupport.h"
#include "FontList.h"
#include "FrameOverlayOptions.h"
#include "ListChoiceProperty.h"
#include "SequenceList.h"
#include "SkinTheme.h"
#include "ValueProperties.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace BoardTestSupport;

namespace {

// One row of the expected table. For a list item m_Default is never compared, because the list
// check uses the stored index instead of text; for other types m_List is null and the default text
// counts.
struct CExpectedProperty
{
    const char*     m_Name;
    const char*     m_Default;          // the text of the default value
    const char*     m_Units;
    CVirtualArray*  m_List;             // the list of a list item; null for other types
};

// Makes a point usable inside one expression, so the case table and the EXPECT_EQ lines can hold
// it without a named local.
CPoint Point(int32_t x, int32_t y)
{
    CPoint point;
    point.x = x;
    point.y = y;
    return point;
}

} // namespace

// ---- the tuning object --------------------------------------------------------------------------

// The file order is the table's; a file with no values gives every default, and a list item that
// the file leaves out is the list's first item.
TEST(HudOptions, PropertiesInFileOrderWithTheirDefaults)
{
    // The order of the rows is part of the expectation, since the names are compared as one
    // sequence. Names must match letter by letter, as they are the keys written in the files.
    const std::vector<CExpectedProperty> expected = {
        { "Frame Overlay", "", "", GetFrameOverlayOptionsList() },
        { "Background", "", "", GetFramesList() },
        { "Progress Scale", "", "", GetFramesList() },
        { "Progress Frame Retract Amount", "0", "Pixels", nullptr },
        { "Progress Frame Clip Y", "0", "Pixels", nullptr },
        { "Seconds For Progress Bar To Extend", "1", "Seconds", nullptr },
        { "Progress Font", "", "", GetFontList() },
        { "Progress Position", "0,0", "", nullptr },
        { "Fill", "", "", GetSequenceList() },
        { "Clear Powerup Background", "", "", GetSequenceList() },
        { "Clear Powerup Filling", "", "", GetSequenceList() },
        { "Clear Powerup Charged", "", "", GetSequenceList() },
        { "Clear Powerup Recently Charged", "", "", GetSequenceList() },
        { "Clear Powerup Hover", "", "", GetSequenceList() },
        { "Clear Cursor", "", "", GetSequenceList() },
        { "Clear Powerup Position", "0,0", "", nullptr },
        { "Alternate Clear Powerup Position", "0,0", "", nullptr },
        { "Menu Button Position", "0,0", "", nullptr },
        { "Menu Button Skin", "", "", GetSkinThemeList() },
        { "Completed Box Background Color", "0,0,0,255", "", nullptr },
        { "Minumum Seconds For Net To Recharge", "2", "Seconds", nullptr },
        { "Net Flash After Recharged", "2.5", "Seconds", nullptr },
    };
    CClassInfo* record = CHudOptions::SGetClassInfo();
    EXPECT_STREQ("CHudOptions", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    std::vector<std::string> names;
    for (const CExpectedProperty& property : expected)
        names.push_back(property.m_Name);
    // ASSERT rather than EXPECT: the loop below uses what FindProperty returns without a null
    // check, which holds only when every name in the table exists.
    ASSERT_EQ(names, OwnPropertyNames(record));

    // The unique_ptr owns the object that was read; options below is just a typed view of it and
    // must not outlive it.
    std::unique_ptr<CObject> object(ReadObjectText("CHudOptions\r\n{\r\n}\r\n"));
    ASSERT_NE(nullptr, object);
    CHudOptions* options = CheckedCastOrNull<CHudOptions>(object.get());
    ASSERT_NE(nullptr, options);
    for (const CExpectedProperty& property : expected) {
        SCOPED_TRACE(property.m_Name);
        CProperty* descriptor = record->FindProperty(property.m_Name);
        EXPECT_STREQ(property.m_Units, descriptor->GetSecondText());
        // The cast gives null for a descriptor that is no list item. The next check therefore
        // proves two things: list items use the expected list, and the other rows are not list
        // items at all.
        CListProperty* list = dynamic_cast<CListProperty*>(descriptor);
        EXPECT_EQ(property.m_List, list ? list->GetList(nullptr) : nullptr);
        // A list item's value is an index, so the default is tested as 0. The text would depend on
        // which item happens to be first in the list.
        if (list)
            EXPECT_EQ(0, list->GetValue(options)) << "the list's first item";
        else
            EXPECT_EQ(property.m_Default, PropertyText(options, property.m_Name));
    }
    // These two read the members directly, so the defaults are proven to reach the object and not
    // just its text form. 255 is the fourth number of "0,0,0,255"; 2.5 has an exact float form, so
    // plain equality is enough.
    EXPECT_EQ(255, options->m_CompletedBoxBackgroundColor.m_Alpha);
    EXPECT_EQ(2.5f, options->m_NetFlashAfterRecharged);
}

// The members lie in the order the class declares them, which is not the file order.
TEST(HudOptions, MembersInDeclaredOrder)
{
    // "Frame Overlay" is first in the file order but seventeenth here, and the six pictures from
    // "Clear Powerup Background" to "Clear Cursor" lie in reverse. Sorting this list like the
    // table above would break the check.
    ExpectMembersInOrder(CHudOptions::SGetClassInfo(), {
        "Background", "Fill", "Progress Scale", "Progress Frame Retract Amount", "Progress Frame Clip Y",
        "Seconds For Progress Bar To Extend", "Progress Font", "Progress Position", "Clear Cursor",
        "Clear Powerup Hover", "Clear Powerup Recently Charged", "Clear Powerup Charged", "Clear Powerup Filling",
        "Clear Powerup Background", "Clear Powerup Position", "Alternate Clear Powerup Position", "Frame Overlay",
        "Menu Button Position", "Menu Button Skin", "Completed Box Background Color",
        "Minumum Seconds For Net To Recharge", "Net Flash After Recharged",
    });
    // The position: the flag, then the point.
    CClassInfo* position = CHudPosition::SGetClassInfo();
    // A smaller offset means earlier in the object. The property table has the opposite order,
    // with "Position" first.
    EXPECT_LT(position->FindProperty("Use Alternate Clear Powerup Position")->GetValueOffset(),
              position->FindProperty("Position")->GetValueOffset());
}

// Covers values that differ from the defaults, among them negative numbers, and one value turned
// back into text.
TEST(HudOptions, ValuesReadFromTheFile)
{
    // The lines are deliberately not in table order: the box colour comes before the progress
    // position, so values must be matched by name and not by place.
    std::unique_ptr<CObject> object(ReadObjectText(
        "CHudOptions\r\n{\r\nCompleted Box Background Color=10,20,30,0\r\nProgress Position=-4,9\r\n"
        "Net Flash After Recharged=0.75\r\nProgress Frame Clip Y=-12\r\n}\r\n"));
    CHudOptions* options = CheckedCastOrNull<CHudOptions>(object.get());
    ASSERT_NE(nullptr, options);
    EXPECT_EQ(0, options->m_CompletedBoxBackgroundColor.m_Alpha) << "alpha 0 turns the fill off";
    // The colour text runs red, green, blue, alpha: in "10,20,30,0" blue is 30 and alpha is 0.
    EXPECT_EQ(30, options->m_CompletedBoxBackgroundColor.m_Blue);
    EXPECT_EQ(Point(-4, 9), options->m_ProgressPosition);
    EXPECT_EQ(0.75f, options->m_NetFlashAfterRecharged);
    EXPECT_EQ(-12, options->m_ProgressFrameClipY);
    EXPECT_EQ("10,20,30,0", PropertyText(options, "Completed Box Background Color"));
}

// ---- the named object ---------------------------------------------------------------------------

// The item is fetched by the kept index at every call, so an item the list unloaded comes back.
TEST(HudOptions, FoundByNameAndFetchedAtEveryCall)
{
    // Sorts before "HUD Options" and so pushes it to index 1, the index freed below. Its class is
    // irrelevant, as the item is never fetched.
    WriteGeneralObject("Board Effects", "CHudPosition");
    WriteGeneralObject("HUD Options", "CHudOptions", "Progress Frame Retract Amount=33\r\n");
    StartGameLists();
    CHudOptions* first = GetHudOptions();
    ASSERT_NE(nullptr, first);
    // 33 differs from the default 0, so it can only come from the file.
    EXPECT_EQ(33, first->m_ProgressFrameRetractAmount);
    EXPECT_EQ(first, GetHudOptions());

    // From here on first points to a freed object and must not be used. It is not compared with
    // again either, since the new object may get the same address.
    GetGeneralObjectArray()->FreeItemObject(1);
    EXPECT_FALSE(GetGeneralObjectArray()->IsItemLoaded(1));
    CHudOptions* again = GetHudOptions();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(33, again->m_ProgressFrameRetractAmount);
    EXPECT_TRUE(GetGeneralObjectArray()->IsItemLoaded(1));
}

// The name is looked up once: a list that later sorts another item into the kept place hands out
// that item, which the class check then refuses.
TEST(HudOptions, NameIsLookedUpOnlyOnce)
{
    // The only item, so the first call below keeps index 0 for the name.
    WriteGeneralObject("HUD Options", "CHudOptions");
    StartGameLists();
    ASSERT_NE(nullptr, GetHudOptions());
    WriteGeneralObject("Alpha", "CHudPosition");
    // Setting the folder again makes the list take in the new file. "Alpha" sorts to index 0 and
    // "HUD Options" moves to 1, while the kept index stays 0.
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    ASSERT_EQ(0, GetGeneralObjectArray()->FindIndex("Alpha", -1));
    EXPECT_FATAL_STDOUT(GetHudOptions());
    std::string report = ReadFatalReport();
    // The report names the item found at the kept index, not the name that was once looked up.
    EXPECT_NE(std::string::npos, report.find("\"Alpha\"")) << report;
    // Drops the kept indexes, so the next call searches by name again and finds the object at its
    // new place.
    CNamedGeneralObjectBase::SForgetAll();
    EXPECT_NE(nullptr, GetHudOptions());
}

// Two separate faults with different reports: no item has the name, and then an item has the name
// but the wrong class.
TEST(HudOptions, MissingOrWrongObjectEndsTheProgram)
{
    // The class is right and only the name is wrong, which shows that the search goes by name and
    // does not settle for any CHudOptions.
    WriteGeneralObject("Other", "CHudOptions");
    StartGameLists();
    EXPECT_FATAL_STDOUT(GetHudOptions());
    std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("can not find it")) << report;
    EXPECT_NE(std::string::npos, report.find("\"HUD Options\"")) << report;

    WriteGeneralObject("HUD Options", "CHudPosition");
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    EXPECT_FATAL_STDOUT(GetHudOptions());
    report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"HUD Options\" of the \"General Objects\" list")) << report;
    EXPECT_NE(std::string::npos, report.find("of class \"CHudPosition\"")) << report;
    EXPECT_NE(std::string::npos, report.find("needs an object of class \"CHudOptions\"")) << report;
}

// ---- positions ----------------------------------------------------------------------------------

TEST(HudPosition, ListOverResourcesWithItsDefaults)
{
    // Searched by the list's address before the test writes any data, so the record must come from
    // registration.
    CFileListListItem* record = GetFileListList()->FindItem(GetHudPositionArray());
    ASSERT_NE(nullptr, record) << "registered before any test ran";
    EXPECT_STREQ("HUD Positions", record->m_Name.GetText());
    EXPECT_STREQ("Resources", record->m_Folder.GetText());

    WriteStandardHudData();
    // The content is a valid CHudPosition, yet the count below stays 3: the file name decides what
    // belongs to the list, not the class inside.
    WriteTextFile("Resources/Stray.txt", "CHudPosition\r\n{\r\n}\r\n");
    StartGameLists();
    CHudPositionArray* list = GetHudPositionArray();
    ASSERT_EQ(3u, list->GetCount());
    EXPECT_STREQ("Bottom Right", list->GetName(0));
    EXPECT_STREQ("Top Left", list->GetName(2));
    CHudPosition* topLeft = list->GetItem(2);
    ASSERT_NE(nullptr, topLeft);
    // The default here is 10,10, unlike the positions in CHudOptions, which start at 0,0.
    EXPECT_EQ(Point(10, 10), topLeft->GetPosition()) << "a file without \"Position\"";
    EXPECT_FALSE(topLeft->UsesAlternateClearPowerupPosition());
    EXPECT_EQ((std::vector<std::string>{ "Position", "Use Alternate Clear Powerup Position" }),
              OwnPropertyNames(CHudPosition::SGetClassInfo()));
}

// The board's position, or the end-of-level one; outside the list the first. The position decides
// which power-up offset the HUD uses.
TEST(HudPosition, ChoiceOfThePlacement)
{
    WriteStandardHudData();
    StartGameLists();
    struct CCase
    {
        int32_t     m_MenuPosition;
        bool        m_EndOfLevel;
        CPoint      m_Origin;
        CPoint      m_Offset;
    };
    // The list holds three items, so 3 and -1 are both outside and give the first item's 600,520.
    // At the end of a level the number is ignored: 0 and 99 both give 300,200. Only that position
    // takes the offset -5,40; the others take 7,8.
    const CCase cases[] = {
        { 0, false, Point(600, 520), Point(7, 8) },
        { 1, false, Point(300, 200), Point(-5, 40) },
        { 2, false, Point(10, 10), Point(7, 8) },
        { 3, false, Point(600, 520), Point(7, 8) },
        { -1, false, Point(600, 520), Point(7, 8) },
        { 0, true, Point(300, 200), Point(-5, 40) },
        { 99, true, Point(300, 200), Point(-5, 40) },
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_MenuPosition << (c.m_EndOfLevel ? " end of level" : ""));
        CHudPlacement placement = ChooseHudPlacement(c.m_MenuPosition, c.m_EndOfLevel);
        EXPECT_EQ(c.m_Origin, placement.m_Origin);
        EXPECT_EQ(c.m_Offset, placement.m_ClearPowerupOffset);
    }
}

// The end-of-level position is looked up only when first needed: a list without it serves boards
// until the end of a level asks for it.
TEST(HudPosition, EndOfLevelPositionOnlyWhenNeeded)
{
    // The only position, written without values, so its origin is the default 10,10 expected
    // below.
    WriteHudPosition("Bottom Right");
    WriteGeneralObject("HUD Options", "CHudOptions");
    StartGameLists();
    EXPECT_EQ(Point(10, 10), ChooseHudPlacement(0, false).m_Origin);
    EXPECT_FATAL_STDOUT(ChooseHudPlacement(0, true));
    std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("can not find it")) << report;
    EXPECT_NE(std::string::npos, report.find("\"Special End Of Level Position\"")) << report;
}

// An index outside the list falls back to the first item, but an empty list has no first item, so
// even index 0 is fatal.
TEST(HudPosition, EmptyPositionListEndsTheProgram)
{
    // The options object is present so that the empty position list is the one fault the report
    // can be about.
    WriteGeneralObject("HUD Options", "CHudOptions");
    StartGameLists();
    EXPECT_FATAL_STDOUT(ChooseHudPlacement(0, false));
    std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"HUD Positions\" list holds no item")) << report;
    EXPECT_NE(std::string::npos, report.find("\"CHudPosition\"")) << report;
}
