// What the object model has registered before main: the justification choices, the "Comment"
// property every object can carry, and the texts of the class list's fatal report.
#include "FatalReportTestSupport.h"
#include "LocalizedTextTable.h"
#include "FileTestSupport.h"
#include "ObjectTestSupport.h"

#include "ClassInfoList.h"
#include "LocalizedString.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "PerformanceMonitorList.h"
#include "StaticContentsList.h"
#include "ValueProperties.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>

using namespace FileTestSupport;
using namespace testprops;

namespace {

// A class record built only when a test asks, long after the start-up registrations: a class
// whose module initialises late. It stays a child of its parent's record and is never deleted.
CClassInfo* GetLateRecord()
{
    static CClassInfo* s_Record = nullptr;
    if (!s_Record)
        new (__FILE__, __LINE__) CNormalClassInfo(&s_Record, "CRegistrationsLate", 1.0f, CObjTestDerived::SGetClassInfo(),
                                                  sizeof(CObjTestDerived), true, nullptr, nullptr, nullptr);
    return s_Record;
}

// The one monitor of that name; null when there is none or more than one.
CPerformanceMonitor* FindOnlyMonitor(const char* name)
{
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    CPerformanceMonitor* found = nullptr;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        if (strcmp(list.GetItemName(i), name) == 0) {
            if (found)
                return nullptr;
            found = list.GetMonitor(i);
        }
    }
    return found;
}

void SwitchProfiling(bool on)
{
    RequestProfilingSwitch(on);
    EndProfileFrame();          // the order takes effect at the end of a frame
    ASSERT_EQ(on, IsProfilingOn());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Justification choices
// ---------------------------------------------------------------------------------------------

TEST(ObjectModelRegistrationsTest, JustificationListHasThreeChoicesInCodeOrder)
{
    ASSERT_EQ(3u, GetJustificationList().GetCount());
    const char* expected[] = { "Justify Left", "Justify Center", "Justify Right" };
    const char* codes = reinterpret_cast<const char*>(GetJustificationList().GetCodes());
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(expected[i], GetJustificationList().GetName(i));
        EXPECT_EQ((int32_t)i, *reinterpret_cast<const int32_t*>(codes + i * sizeof(CCodeTableEntry)));
        EXPECT_EQ((int32_t)i, GetJustificationList().FindIndex(expected[i], -1));
    }
    // The end record's code is the count.
    EXPECT_EQ(3, *reinterpret_cast<const int32_t*>(codes + 3 * sizeof(CCodeTableEntry)));
    EXPECT_EQ(2u, GetJustificationList().FindIndexOrDie(CJString("justify right"), -1));
}

// ---------------------------------------------------------------------------------------------
// The "Comment" property
// ---------------------------------------------------------------------------------------------

TEST(ObjectModelRegistrationsTest, CommentIsATextPropertyOfTheRootClass)
{
    // Found before anything asks for it: it was registered before main.
    CDynamicPropertyRegistry* root = CObject::SGetClassInfo()->GetDynamicPropertyRegistry();
    CProperty* registered = root->FindByName("comment");
    ASSERT_NE(nullptr, registered);
    CJStringProperty* comment = GetCommentProperty();
    EXPECT_EQ(registered, comment);
    EXPECT_EQ(comment, GetCommentProperty());       // one descriptor for the process
    EXPECT_STREQ("Comment", comment->GetName());
    EXPECT_TRUE(comment->IsDynamic());
    EXPECT_FALSE(comment->IsLocalized());
    EXPECT_EQ(0u, comment->GetValueOffset());
    EXPECT_EQ(sizeof(CJString), comment->GetValueSize());
    EXPECT_EQ(PROPERTY_SUMMARY, comment->GetEditMode());
    EXPECT_STREQ("", comment->GetDefaultText().GetText());
    EXPECT_STREQ("", comment->GetDescription().GetText());

    int32_t index = root->IndexOf(comment);
    ASSERT_GE(index, 0);
    EXPECT_EQ(DYNAMIC_MENU_ENABLED, root->GetMenuModeAt(uint32_t(index)));
    EXPECT_TRUE(CDynamicPropertyRegistry::SGetGlobalRegistry().Contains(comment));
}

// The object unit registers "Comment" just before it lists CObject, so the records listed before
// CObject's were built by modules that initialised earlier, before "Comment" existed; the others
// came after it, and a record built now comes later still. That holds while the list keeps the
// order of registration: a sorted list (as the game sorts it at its start) says nothing of it.
TEST(ObjectModelRegistrationsTest, CommentReachesClassesBuiltBeforeAndAfterIt)
{
    CJStringProperty* comment = GetCommentProperty();
    CClassInfoList& list = GetClassInfoList();
    ASSERT_FALSE(list.IsSorted()) << "a test left the class list sorted";
    int32_t rootIndex = CObject::SGetClassInfo()->GetClassListIndex();
    ASSERT_GE(rootIndex, 0);
    uint32_t before = 0;
    uint32_t after = 0;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        CClassInfo* record = list.GetAt(i);
        // Records that tests build without a base (in the same process) are no objects' classes.
        if (!record->IsKindOf(CObject::SGetClassInfo()))
            continue;
        EXPECT_EQ(comment, record->GetDynamicPropertyRegistry()->FindByName("Comment")) << record->GetClassName();
        ++(int32_t(i) < rootIndex ? before : after);
    }
    EXPECT_GT(before, 0u);
    EXPECT_GT(after, 1u);

    CClassInfo* late = GetLateRecord();
    EXPECT_EQ(comment, late->GetDynamicPropertyRegistry()->FindByName("COMMENT"));
    EXPECT_TRUE(comment->IsRegisteredDynamic(late));
}

// One line, several lines, a line that looks like the end of a block, 16-bit text, and an
// empty comment (written all the same, as a text property is by default).
TEST(ObjectModelRegistrationsTest, CommentRoundTripsThroughAnObjectTextFile)
{
    CJStringProperty* comment = GetCommentProperty();
    CJString wide("Marlowind");
    wide += uint16_t(0x2122);
    wide += " r\xE9" "cif";
    const CJString texts[] = { CJString("Found near the wreck"), CJString("First line\nSecond line"),
                               CJString("Above\n}\nBelow"), wide, CJString() };
    for (uint32_t i = 0; i < sizeof(texts) / sizeof(texts[0]); ++i) {
        const CJString& text = texts[i];
        SCOPED_TRACE(i);
        CObjTestDerived source;
        source.ResetToDefaults();
        source.m_C = -2;
        comment->SetDynamicValue(&source, text);
        ASSERT_TRUE(SaveObjectToFile(&source, "Commented.txt", 0));

        CObject* loaded = LoadObjectFromFile("Commented.txt", 0, false, nullptr, false);
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(CObjTestDerived::SGetClassInfo(), loaded->GetClassInfo());
        ASSERT_NE(nullptr, comment->FindDynamicValue(loaded));
        EXPECT_EQ(0, comment->GetDynamicValue(loaded).Compare(text));
        EXPECT_TRUE(loaded->IsEqual(&source));
        delete loaded;
    }

    // The comment sits in the object's block of dynamic values, ahead of the class's own values.
    CObjTestBase plain;
    plain.ResetToDefaults();
    comment->SetDynamicValue(&plain, CJString("Kelp"));
    ASSERT_TRUE(SaveObjectToFile(&plain, "Plain.txt", 0));
    EXPECT_EQ("CObjTestBase\r\n{\r\n\tDynamic Properties=1\r\n\t{\r\n\t\tComment=Kelp\r\n\t}\r\n\tA=1\r\n\tB=2\r\n}\r\n",
              ReadDiskFile("Plain.txt"));
}

// ---------------------------------------------------------------------------------------------
// The object readers' monitors
// ---------------------------------------------------------------------------------------------

TEST(ObjectModelRegistrationsTest, ObjectReadersAreTimedByTheirOwnMonitors)
{
    CPerformanceMonitor* text = FindOnlyMonitor("Object_ReadAsciiNoReset");
    CPerformanceMonitor* binary = FindOnlyMonitor("CObject_ReadBin");
    ASSERT_NE(nullptr, text);
    ASSERT_NE(nullptr, binary);
    EXPECT_FLOAT_EQ(1000.0f, text->GetTargetTime());
    EXPECT_FLOAT_EQ(1000.0f, binary->GetTargetTime());

    CObjTestBase source;
    source.ResetToDefaults();
    source.m_A = 7;
    CTestMemoryFile textFile;
    WriteObjectAscii(&source, textFile, true);
    CTestMemoryFile binaryFile;
    WriteObjectBin(&source, binaryFile);

    SwitchProfiling(true);
    BeginProfileFrame();
    CObjTestBase fromText;
    textFile.Seek(0);
    EXPECT_TRUE(ReadObjectAscii(&fromText, textFile));
    EXPECT_EQ(1u, text->GetFrameCalls());
    EXPECT_EQ(0u, binary->GetFrameCalls());

    CObjTestBase fromBinary;
    fromBinary.ResetToDefaults();
    binaryFile.Seek(0);
    EXPECT_TRUE(ReadObjectBin(&fromBinary, binaryFile));
    EXPECT_EQ(1u, binary->GetFrameCalls());
    EXPECT_EQ(1u, text->GetFrameCalls());
    EndProfileFrame();
    SwitchProfiling(false);

    EXPECT_TRUE(fromText.IsEqual(&source));
    EXPECT_TRUE(fromBinary.IsEqual(&source));
}

// ---------------------------------------------------------------------------------------------
// The class list's fatal report
// ---------------------------------------------------------------------------------------------

TEST(ObjectModelRegistrationsTest, ConcreteClassIsCreatedWithoutAReport)
{
    testing::internal::CaptureStdout();
    CObject* object = GetClassInfoList().CreateObject("CObjTestDerived", __FILE__, __LINE__);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(CObjTestDerived::SGetClassInfo(), object->GetClassInfo());
    delete object;
}

// With no file being read, the report names no file and says so.
TEST(ObjectModelRegistrationsDeathTest, UnknownClassStopsTheProgramWithTheClassListReport)
{
    GetReferencingSource() = "";
    EXPECT_FATAL_STDOUT(GetClassInfoList().CreateObject("CNoSuch", __FILE__, __LINE__));
    std::string report = ReadFatalReport();
    EXPECT_EQ(0u, report.find("SYSTEM MESSAGE: FATAL ERROR! ... Tried to use a class named \"CNoSuch\" but there "
                              "is no class with that name.  Problem originates in an unknown location.\r\n\r\n"
                              "This usually means that you recently got a new version of \"\" and"))
        << report;
}

// The whole report, every text in its order, for the placeholder class that no object can be of.
TEST(ObjectModelRegistrationsDeathTest, AbstractClassReportsEveryTextWithTheFileName)
{
    GetReferencingSource() = "Reef.txt";
    EXPECT_FATAL_STDOUT(GetClassInfoList().CreateObject("CClassThatCanNotBeConstructedOrDerivedFrom", __FILE__, __LINE__));
    GetReferencingSource() = "";
    EXPECT_EQ(
        "SYSTEM MESSAGE: FATAL ERROR! ... Tried to use a class named \"CClassThatCanNotBeConstructedOrDerivedFrom\" "
        "but that class is an Abstract Base Class (ABC) and can not be used."
        "  The bad class name is used in the file \"Reef.txt\""
        "\r\n\r\nThis usually means that you recently got a new version of \"Reef.txt\" and it requires a newer "
        "version of the EXE.  You should first try to get a new version of the EXE from version control.  If "
        "this doesn't fix your problem then it probably means the new EXE hasn't been built yet.  In that case, "
        "ask Orrin or Tamsel to make a new build of the EXE and/or ask the people who changed \"Reef.txt\" to "
        "undo their changes until the new EXE is available."
        "\r\n\r\nThis error could also mean that you (or some one else) manually edited \"Reef.txt\" and "
        "accidentally typed \"CClassThatCanNotBeConstructedOrDerivedFrom\" when you ment to type something else."
        "\r\n\r\nAnother possibility is that someone may have copied \"Reef.txt\" from another game but it's use "
        "of \"CClassThatCanNotBeConstructedOrDerivedFrom\" makes it incompatible with this game.  For example, "
        "you can't copy an Inventory Item Definition from Wrenhollow and use it in Kib"
        "\r\n\r\nFinally, if this project is using the Quillmark libs and the class in question is not "
        "referenced anywhere in the code then it will not be linked in. This can be fixed by adding a "
        "SGetClassInfo() call on that class at some point in the application.\n",
        ReadFatalReport());
}

// The report's title and the corruption notice are registered for translation without a
// translator's comment: the title is found under its bare English key, and the notice, which the
// file lacks, is appended to it under its bare key. The translation happens in the child only.
TEST(ObjectModelRegistrationsDeathTest, ReportTitleAndCorruptionNoticeAreTranslatable)
{
    const std::string title = "ENGLISH: FATAL ERROR![END]\r\nLOCALIZED: ALERTE FATALE ![END]\r\n\r\n";
    WriteDiskFile("Local.txt", title);
    GetReferencingSource() = "";
    EXPECT_FATAL_STDOUT({
        if (!g_LocalizedTextTable.Load("Local.txt"))
            _exit(3);
        GetClassInfoList().CreateObject("CNoSuch", __FILE__, __LINE__);
    });
    std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("SYSTEM MESSAGE: ALERTE FATALE ! ... Tried to use a class named "
                                             "\"CNoSuch\"")) << report;

    const std::string notice =
        "The executable or data file appears to have become corrupted. Please reinstall the product, or "
        "contact the vendor for assistance.";
    std::string contents = ReadDiskFile("Local.txt");
    EXPECT_EQ(0u, contents.find(title));
    EXPECT_NE(std::string::npos,
              contents.find("ENGLISH: " + notice + "[END]\r\nLOCALIZED: " + notice + "[END]\r\n")) << contents;
    EXPECT_EQ(std::string::npos, contents.find("ENGLISH: FATAL ERROR![END] (")) << contents;
}
