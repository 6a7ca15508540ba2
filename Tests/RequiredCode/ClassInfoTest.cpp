// Class records: building, version values, names, categories and the hierarchy.
#include "ClassInfo.h"
#include "ClassInfoList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the create functions below were last called with. The count is written by the array form
// alone, and m_Calls adds up both forms until a test resets the struct.
struct CCreateCall
{
    const char* m_File = nullptr;
    int         m_Line = 0;
    uint32_t    m_Count = 0;
    int         m_Calls = 0;
};
CCreateCall g_LastCreate;

// Stands in for a class's create function: it notes its arguments and makes no object, so the
// tests have nothing to free.
CObject* RecordCreate(const char* file, int line)
{
    g_LastCreate.m_File = file;
    g_LastCreate.m_Line = line;
    ++g_LastCreate.m_Calls;
    return nullptr;
}

// Goes through RecordCreate for the place of the call, so an array call raises m_Calls by one as
// well.
CObject* RecordCreateArray(uint32_t count, const char* file, int line)
{
    g_LastCreate.m_Count = count;
    return RecordCreate(file, line);
}

// The records a test makes are deleted at its end.
class ClassInfoTest : public testing::Test
{
protected:
    // Deletes in the order of creation, so a parent goes before its children. A test that builds a
    // record without Make has to add it to m_Made itself.
    void TearDown() override
    {
        for (uint32_t i = 0; i < m_Made.GetCount(); ++i)
            delete m_Made[i];
    }

    // Builds a record the way a class does, with 24 as a filler object size. The constructor hands
    // the record out through its first argument, and Make returns that pointer instead of the
    // result of new, so each use also checks the publishing.
    CClassInfo* Make(const char* name, float version, CClassInfo* parent, bool isAbstract = false,
                     ClassDeclareFunction declare = nullptr)
    {
        CClassInfo* published = nullptr;
        new (__FILE__, __LINE__) CNormalClassInfo(&published, name, version, parent, 24, isAbstract,
                                                  RecordCreate, RecordCreateArray, declare);
        EXPECT_NE(nullptr, published);
        m_Made.Add(published);
        return published;
    }

    CArrayPOD<CClassInfo*> m_Made;
};

// Copies the text into a std::string, so that the expectations compare characters and not
// addresses.
std::string DisplayName(const CClassInfo* record, const char* textToRemove)
{
    CJString out;
    record->GetDisplayName(out, textToRemove);
    return out.GetText();
}

// ---------------------------------------------------------------------------------------------
// Version values
// ---------------------------------------------------------------------------------------------

TEST_F(ClassInfoTest, VersionValues)
{
    // The root of the system declares 0.0 and one descriptor of its own.
    EXPECT_EQ(7.0f, CClassInfo::SComputeVersion(0.0f, 1, nullptr));

    CClassInfo* root = Make("CRoot", 7.0f, nullptr, true);   // a root with the root's value
    EXPECT_EQ(7.0f, root->GetVersion());
    // The values in this test fit three times the parent's value, plus the declared version, plus
    // 7 for each descriptor. Here that is 3 * 7 + 1 + 3 * 7 = 43.
    EXPECT_EQ(43.0f, CClassInfo::SComputeVersion(1.0f, 3, root));

    CClassInfo* placeholder = Make("CPlaceholder", 0.0f, root, true);
    EXPECT_EQ(21.0f, placeholder->GetVersion());
    CClassInfo* child = Make("CChild", 2.0f, root);
    EXPECT_EQ(23.0f, child->GetVersion());
    // By the same sum, 3 * 23 + 1 + 2 * 7 = 84. The grandchild below has no descriptors, which
    // leaves 3 * 23 + 1 = 70.
    EXPECT_EQ(84.0f, CClassInfo::SComputeVersion(1.0f, 2, child));
    CClassInfo* grandchild = Make("CGrandchild", 1.0f, child);
    EXPECT_EQ(70.0f, grandchild->GetVersion());
}

TEST_F(ClassInfoTest, VersionValueIsComputedInSinglePrecision)
{
    // 3 x 2^24 + 1 is not a float: single precision rounds it to 3 x 2^24.
    CClassInfo* deep = Make("CDeep", 16777216.0f, nullptr, true);
    CClassInfo* child = Make("CDeepChild", 1.0f, deep);
    EXPECT_EQ(50331648.0f, child->GetVersion());
    // The comparison is made in double because 50331649 written as a float would itself round to
    // 50331648, and the check would then fail on the right value.
    EXPECT_NE(50331649.0, double(child->GetVersion()));
}

// ---------------------------------------------------------------------------------------------
// Building a record
// ---------------------------------------------------------------------------------------------

CClassInfo* g_PublishedRecord;
// What g_PublishedRecord held when the declare function ran. That function takes no arguments, so
// globals are its way to report back.
CClassInfo* g_SeenByDeclare;
int g_DeclareCalls;

void DeclareSeesItsRecord()
{
    g_SeenByDeclare = g_PublishedRecord;
    ++g_DeclareCalls;
}

// A class's getter builds a record while its static pointer is null, as GetRegisteredRecord does
// below. If the pointer were set after the declare call, a declare function using that getter
// would start a second record.
TEST_F(ClassInfoTest, RecordIsPublishedBeforeTheClassDeclaresItself)
{
    g_PublishedRecord = nullptr;
    g_SeenByDeclare = nullptr;
    g_DeclareCalls = 0;
    // Built without Make, whose published pointer is a local variable that the declare function
    // could not read.
    CClassInfo* record = new (__FILE__, __LINE__) CNormalClassInfo(&g_PublishedRecord, "CPublished", 1.0f, nullptr,
                                                                 40, false, RecordCreate, nullptr,
                                                                 DeclareSeesItsRecord);
    m_Made.Add(record);
    EXPECT_EQ(1, g_DeclareCalls);
    EXPECT_EQ(record, g_PublishedRecord);
    EXPECT_EQ(record, g_SeenByDeclare);
    EXPECT_EQ(40u, record->GetObjectSize());
    EXPECT_EQ(0u, record->GetCount());
    EXPECT_EQ(nullptr, record->GetLastProperty());
    // A record without properties answers index 0 with a null name, and with an empty string in
    // the string form, so a caller of GetName has to check for null.
    EXPECT_EQ(nullptr, record->GetName(0));
    EXPECT_TRUE(record->GetNameString(0).IsEmpty());
}

TEST_F(ClassInfoTest, CreateCallsTheClassFunctions)
{
    CClassInfo* record = Make("CMade", 1.0f, nullptr);
    // Clears what earlier tests left behind, so that the two calls below can be counted from 0.
    g_LastCreate = CCreateCall();
    record->Create("Caller.cpp", 12);
    EXPECT_STREQ("Caller.cpp", g_LastCreate.m_File);
    EXPECT_EQ(12, g_LastCreate.m_Line);
    record->CreateArray(5, "Other.cpp", 99);
    EXPECT_EQ(5u, g_LastCreate.m_Count);
    EXPECT_EQ(99, g_LastCreate.m_Line);
    EXPECT_EQ(2, g_LastCreate.m_Calls);

    CClassInfo* published = nullptr;
    // Both create functions are null here, and creating through such a record must give null
    // instead of calling them.
    CClassInfo* bare = new (__FILE__, __LINE__) CNormalClassInfo(&published, "CBare", 1.0f, nullptr, 8, true,
                                                               nullptr, nullptr, nullptr);
    m_Made.Add(bare);
    EXPECT_EQ(nullptr, bare->Create("x", 1));
    EXPECT_EQ(nullptr, bare->CreateArray(2, "x", 1));
    EXPECT_TRUE(bare->IsAbstract());
}

// ---------------------------------------------------------------------------------------------
// Names and categories
// ---------------------------------------------------------------------------------------------

TEST_F(ClassInfoTest, ShortAndDisplayNames)
{
    // Each case holds the class name, the text to remove from the display name or null, and the
    // two names expected. A leading C is dropped when a capital follows, so Cheat and the bare C
    // stay whole.
    struct Case { const char* name; const char* remove; const char* shortName; const char* display; };
    const Case cases[] = {
        { "CObject", nullptr, "Object", "Object" },
        { "Cheat", nullptr, "Cheat", "Cheat" },
        { "CBoardSetEditorWindow", nullptr, "BoardSetEditorWindow", "Board Set Editor Window" },
        { "CBoardSetEditorWindow", "Window", "BoardSetEditorWindow", "Board Set Editor" },
        { "CBoardSetEditorWindow", "window", "BoardSetEditorWindow", "Board Set Editor" },
        { "CBoardSetEditorWindow", "BoardSetEditorWindow", "BoardSetEditorWindow", "Board Set Editor Window" },
        { "CWindowManager", "Window", "WindowManager", "Manager" },
        { "CHUD", nullptr, "HUD", "H U D" },
        { "C", nullptr, "C", "C" },
    };
    // The display name puts a space before each inner capital, which makes HUD into H U D. The
    // text to remove is matched without regard to case and may stand at the front, but a name that
    // would be left empty is kept whole.
    for (const Case& c : cases) {
        CClassInfo* record = Make(c.name, 1.0f, nullptr);
        EXPECT_STREQ(c.shortName, record->GetShortName()) << c.name;
        EXPECT_EQ(c.display, DisplayName(record, c.remove)) << c.name << " - " << (c.remove ? c.remove : "");
    }

    CClassInfo* custom = Make("CCustom", 1.0f, nullptr);
    // A custom name is shown without added spaces, yet the text to remove is still taken out of
    // it.
    custom->SetCustomDisplayName("MyCustomEditor");
    EXPECT_EQ("MyCustomEditor", DisplayName(custom, nullptr));
    EXPECT_EQ("MyCustom", DisplayName(custom, "Editor"));
}

TEST_F(ClassInfoTest, Categories)
{
    CClassInfo* root = Make("CRoot", 0.0f, nullptr, true);
    EXPECT_STREQ("Miscellaneous", root->GetCategory().GetText());
    EXPECT_STREQ("Miscellaneous", root->GetCategoryPath().GetText());

    root->SetCategory("Data");
    // Extends the path and leaves the category alone, which is why the two differ from here on.
    root->AppendCategoryPath("Boards");
    EXPECT_STREQ("Data", root->GetCategory().GetText());
    EXPECT_STREQ("Data/Boards", root->GetCategoryPath().GetText());

    // A child starts from its parent's category path.
    CClassInfo* child = Make("CChild", 0.0f, root);
    EXPECT_STREQ("Data/Boards", child->GetCategory().GetText());
    EXPECT_STREQ("Data/Boards", child->GetCategoryPath().GetText());
    // Extends category and path together, unlike AppendCategoryPath above.
    child->AppendCategory("Tiles");
    EXPECT_STREQ("Data/Boards/Tiles", child->GetCategory().GetText());
    EXPECT_STREQ("Data/Boards/Tiles", child->GetCategoryPath().GetText());

    // Appending to an emptied category must not leave a slash in front. The second round shows
    // that SetCategory also clears the path, since nothing of the earlier text is left before
    // Path.
    child->SetCategory("");
    child->AppendCategory("Alone");
    EXPECT_STREQ("Alone", child->GetCategory().GetText());
    child->SetCategory("");
    child->AppendCategoryPath(CJString("Path"));
    EXPECT_STREQ("Path", child->GetCategoryPath().GetText());

    child->SetDescription("Help text");
    EXPECT_STREQ("Help text", child->GetDescription().GetText());
}

// The two kinds of names differ in reach: an alternative name belongs to one record, while an
// ignored property name also holds for the descendants of the record that lists it. Both are
// compared without regard to case.
TEST_F(ClassInfoTest, AlternativeAndIgnoredNames)
{
    CClassInfo* root = Make("CRoot", 0.0f, nullptr, true);
    CClassInfo* child = Make("CChild", 0.0f, root);
    child->AddAlternativeName("COldChild");
    EXPECT_TRUE(child->HasAlternativeName("coldchild"));
    // The class's own name does not count as an alternative one.
    EXPECT_FALSE(child->HasAlternativeName("CChild"));
    EXPECT_FALSE(root->HasAlternativeName("COldChild"));

    root->AddIgnoredPropertyName("Obsolete Size");
    child->AddIgnoredPropertyName("Old Colour");
    EXPECT_TRUE(child->IsIgnoredPropertyName("OBSOLETE SIZE"));  // from the ancestor
    EXPECT_TRUE(child->IsIgnoredPropertyName("old colour"));
    EXPECT_FALSE(root->IsIgnoredPropertyName("Old Colour"));
    // The whole name has to match; a part of Old Colour is not enough.
    EXPECT_FALSE(child->IsIgnoredPropertyName("Colour"));
}

// ---------------------------------------------------------------------------------------------
// The hierarchy
// ---------------------------------------------------------------------------------------------

TEST_F(ClassInfoTest, HierarchyAndConcreteDescendants)
{
    // The tree is CRoot over CA and CB, CA over CA1 and CA2, and CA1 over CA1X. CRoot and CA are
    // abstract, which leaves four concrete classes.
    CClassInfo* root = Make("CRoot", 0.0f, nullptr, true);
    CClassInfo* a = Make("CA", 0.0f, root, true);
    CClassInfo* a1 = Make("CA1", 0.0f, a);
    CClassInfo* a2 = Make("CA2", 0.0f, a);
    CClassInfo* a1x = Make("CA1X", 0.0f, a1);
    CClassInfo* b = Make("CB", 0.0f, root);

    EXPECT_TRUE(a1x->IsKindOf(root));
    EXPECT_TRUE(a1x->IsKindOf(a1x));
    EXPECT_TRUE(a1x->IsKindOf(nullptr));
    EXPECT_TRUE(root->IsKindOf(nullptr));
    EXPECT_FALSE(root->IsKindOf(a));
    EXPECT_FALSE(a2->IsKindOf(a1));
    EXPECT_EQ(a, a1->GetParent());
    EXPECT_EQ(nullptr, root->GetParent());

    // Children are listed in the order in which their records were made.
    ASSERT_EQ(2u, root->GetChildCount());
    EXPECT_EQ(a, root->GetChild(0));
    EXPECT_EQ(b, root->GetChild(1));

    // Depth first, each child before its own children; abstract ones are left out.
    EXPECT_EQ(4u, root->CountConcreteDescendants());
    CArrayPOD<CClassInfo*> found;
    // CA is left out of the list, but the walk still goes down through it to reach CA1, CA1X and
    // CA2.
    root->CollectConcreteDescendants(found);
    ASSERT_EQ(4u, found.GetCount());
    EXPECT_EQ(a1, found[0]);
    EXPECT_EQ(a1x, found[1]);
    EXPECT_EQ(a2, found[2]);
    EXPECT_EQ(b, found[3]);
    // A record does not count itself: CA1X is concrete but has no descendants.
    EXPECT_EQ(0u, a1x->CountConcreteDescendants());
}

// Registration through a getter, as the static initialiser of every class does it.
CClassInfo* GetRegisteredRecord()
{
    // The constructor fills this pointer through its first argument, which is why the result of
    // new is dropped. Nothing here deletes the record, as the class list still refers to it after
    // the test.
    static CClassInfo* s_Record = nullptr;
    if (!s_Record)
        new (__FILE__, __LINE__) CNormalClassInfo(&s_Record, "CRegisteredForTest", 1.0f, nullptr, 8, false,
                                                  RecordCreate, nullptr, nullptr);
    return s_Record;
}

TEST(ClassRegistration, GetterBuildsOnceAndTheClassListHoldsTheRecord)
{
    // The result is left unchecked because the getter may be listed already, for instance when the
    // tests are repeated in one process.
    RegisterClassInClassList(GetRegisteredRecord);
    CClassInfo* record = GetRegisteredRecord();
    EXPECT_EQ(record, GetRegisteredRecord());
    EXPECT_FALSE(RegisterClassInClassList(GetRegisteredRecord));   // listed once
    int32_t index = record->GetClassListIndex();
    // Stops the test on a negative index, which the cast below would turn into a huge unsigned
    // one.
    ASSERT_GE(index, 0);
    EXPECT_EQ(record, GetClassInfoList().GetAt(uint32_t(index)));
    // The search takes the name without its leading C and in any case.
    EXPECT_EQ(record, GetClassInfoList().Find("registeredfortest"));
}

// ---------------------------------------------------------------------------------------------
// The declaration templates
// ---------------------------------------------------------------------------------------------

struct CIntValueProperty { typedef int32_t ValueType; };
struct CFloatValueProperty { typedef float ValueType; };

// A property type that accepts several member types says so by specialising the trait.
struct CAnyIntegerProperty { typedef int32_t ValueType; };

} // namespace

// A template has to be specialised in a namespace that encloses it, so the unnamed namespace is
// closed here and opened again below. The specialisation must also come before the first use of
// the trait with these types.
template <>
struct TPropertyAcceptsMember<CAnyIntegerProperty, uint8_t> : std::true_type {};

namespace {

// The virtual destructor matters: it makes this a type that is not standard layout, for which the
// language does not guarantee offsetof. The test therefore compares the macro with addresses
// measured in a real object.
class CWithVirtuals
{
public:
    virtual ~CWithVirtuals() {}
    int32_t     m_First = 0;
    float       m_Second = 0.0f;
    uint8_t     m_Third = 0;
};

// Adds a member behind a base class, so that the offset is also checked for inherited members and
// for one of the class's own.
class CDerivedWithVirtuals : public CWithVirtuals
{
public:
    double      m_Fourth = 0.0;
};

TEST(ClassDeclaration, MemberOffsetsAndTypeCheck)
{
    CDerivedWithVirtuals object;
    const char* base = reinterpret_cast<const char*>(&object);
    EXPECT_EQ(uint32_t(reinterpret_cast<const char*>(&object.m_First) - base),
              CLASS_MEMBER_OFFSET(CDerivedWithVirtuals, m_First));
    EXPECT_EQ(uint32_t(reinterpret_cast<const char*>(&object.m_Second) - base),
              CLASS_MEMBER_OFFSET(CDerivedWithVirtuals, m_Second));
    EXPECT_EQ(uint32_t(reinterpret_cast<const char*>(&object.m_Fourth) - base),
              CLASS_MEMBER_OFFSET(CDerivedWithVirtuals, m_Fourth));

    // These checks run while compiling, so a trait that accepts the wrong type stops the build
    // instead of failing the test.
    static_assert(TPropertyAcceptsMember<CIntValueProperty, decltype(CWithVirtuals::m_First)>::value, "");
    static_assert(!TPropertyAcceptsMember<CIntValueProperty, decltype(CWithVirtuals::m_Second)>::value, "");
    static_assert(TPropertyAcceptsMember<CFloatValueProperty, decltype(CWithVirtuals::m_Second)>::value, "");
    // A uint8_t converts to int32_t without loss, but the trait still refuses it: the member would
    // be too small for a property that works on four bytes.
    static_assert(!TPropertyAcceptsMember<CIntValueProperty, decltype(CWithVirtuals::m_Third)>::value, "");
    static_assert(TPropertyAcceptsMember<CAnyIntegerProperty, decltype(CWithVirtuals::m_Third)>::value, "");
    // The specialisation for uint8_t opens that one type and no other, so a double is still
    // refused.
    static_assert(!TPropertyAcceptsMember<CAnyIntegerProperty, decltype(CDerivedWithVirtuals::m_Fourth)>::value, "");
}

} // namespace
