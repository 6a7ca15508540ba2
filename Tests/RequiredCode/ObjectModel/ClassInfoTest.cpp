// Class records: building, version values, names, categories, the hierarchy, the descriptor
// look-ups and checks, and classes declared with the macros as every reflective class is.
#include "ClassInfo.h"
#include "ClassInfoList.h"
#include "Object.h"
#include "Property.h"
#include "PropertyTypes.h"

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Tests class records, from bare ones built by hand up to classes declared with the macros. The
// base fixture calls the record constructor with plain functions and deletes the records after the
// test; a derived fixture feeds the declare function a table of descriptors through globals. Those
// have to be set before the constructor runs, since it publishes the record and calls the declare
// function itself. Creation calls are captured in this struct. Macro-declared classes live in the
// process-wide list, so a test that sorts it has to restore its order.
struct CCreateCall
{
    const char* m_File = nullptr;
    int         m_Line = 0;
    uint32_t    m_Count = 0;
    int         m_Calls = 0;
};
CCreateCall g_LastCreate;

// Returns null, so a test can judge a call only by what is captured here, not by an object.
CObject* RecordCreate(const char* file, int line)
{
    g_LastCreate.m_File = file;
    g_LastCreate.m_Line = line;
    ++g_LastCreate.m_Calls;
    return nullptr;
}

// Goes through RecordCreate, so m_Calls counts single and array creations together; m_Count keeps
// its old value when a single creation follows.
CObject* RecordCreateArray(uint32_t count, const char* file, int line)
{
    g_LastCreate.m_Count = count;
    return RecordCreate(file, line);
}

// The records a test makes are deleted at its end.
class ClassInfoTest : public testing::Test
{
protected:
    // Records go in the order they were made, a parent before its children, so destroying a record
    // must not depend on its parent still being alive.
    void TearDown() override
    {
        for (uint32_t i = 0; i < m_Made.GetCount(); ++i)
            delete m_Made[i];
    }

    // The constructor publishes the record through the pointer it is given, so the result of new
    // is dropped. That pointer is a local variable here, which a declare function can't reach; a
    // test whose declare function needs the record has to publish it into a global instead.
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

    // Owns the records for the length of the test. A test that deletes one itself has to take it
    // out first, or TearDown deletes it a second time.
    CArrayPOD<CClassInfo*> m_Made;
};

// Copies the text into a std::string, so that EXPECT_EQ compares characters and a failure prints
// both names.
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

    // Without parent or descriptors the value is the declared version itself, here 7.
    CClassInfo* root = Make("CRoot", 7.0f, nullptr, true);   // a root with the root's value
    EXPECT_EQ(7.0f, root->GetVersion());
    // The value is the declared version + 7 for each descriptor of the class's own + 3 x the
    // parent's value: 1 + 3 x 7 + 3 x 7 = 43.
    EXPECT_EQ(43.0f, CClassInfo::SComputeVersion(1.0f, 3, root));

    // Even a class that declares 0.0 and adds nothing gets a value of its own from its parent: 3 x
    // 7 = 21.
    CClassInfo* placeholder = Make("CPlaceholder", 0.0f, root, true);
    EXPECT_EQ(21.0f, placeholder->GetVersion());
    CClassInfo* child = Make("CChild", 2.0f, root);
    EXPECT_EQ(23.0f, child->GetVersion());
    // 1 + 2 x 7 + 3 x 23 = 84. The parent's computed 23 enters the sum, not its declared 2, so a
    // change in a class reaches all classes below it.
    EXPECT_EQ(84.0f, CClassInfo::SComputeVersion(1.0f, 2, child));
    CClassInfo* grandchild = Make("CGrandchild", 1.0f, child);
    EXPECT_EQ(70.0f, grandchild->GetVersion());
}

TEST_F(ClassInfoTest, VersionValueIsComputedInSinglePrecision)
{
    // 3 x 2^24 + 1 is not a float: single precision rounds it to 3 x 2^24.
    CClassInfo* deep = Make("CDeep", 16777216.0f, nullptr, true);
    // The exact sum would be 1 + 3 x 16777216 = 50331649. Floats of this size lie 4 apart, so the
    // 1 is lost in rounding; a sum kept in double precision would give another value for the same
    // classes.
    CClassInfo* child = Make("CDeepChild", 1.0f, deep);
    EXPECT_EQ(50331648.0f, child->GetVersion());
    EXPECT_NE(50331649.0, double(child->GetVersion()));
}

// ---------------------------------------------------------------------------------------------
// Building a record
// ---------------------------------------------------------------------------------------------

CClassInfo* g_PublishedRecord;
// The declare function takes no arguments and returns nothing, so what it saw has to leave through
// globals.
CClassInfo* g_SeenByDeclare;
int g_DeclareCalls;

void DeclareSeesItsRecord()
{
    g_SeenByDeclare = g_PublishedRecord;
    ++g_DeclareCalls;
}

// A declare function reaches its record only through the published pointer. Were the pointer
// written after the call, the function would find null and could add no descriptors.
TEST_F(ClassInfoTest, RecordIsPublishedBeforeTheClassDeclaresItself)
{
    g_PublishedRecord = nullptr;
    g_SeenByDeclare = nullptr;
    g_DeclareCalls = 0;
    // Make isn't used here because the record has to be published into the global that the declare
    // function reads.
    CClassInfo* record = new (__FILE__, __LINE__) CNormalClassInfo(&g_PublishedRecord, "CPublished", 1.0f, nullptr,
                                                                 40, false, RecordCreate, nullptr,
                                                                 DeclareSeesItsRecord);
    m_Made.Add(record);
    EXPECT_EQ(1, g_DeclareCalls);
    EXPECT_EQ(record, g_PublishedRecord);
    EXPECT_EQ(record, g_SeenByDeclare);
    EXPECT_EQ(40u, record->GetObjectSize());
    // The declare function added nothing, so this also fixes the answers of an empty record: null
    // for the last descriptor and for name 0, and an empty string object.
    EXPECT_EQ(0u, record->GetCount());
    EXPECT_EQ(nullptr, record->GetLastProperty());
    EXPECT_EQ(nullptr, record->GetName(0));
    EXPECT_TRUE(record->GetNameString(0).IsEmpty());
}

TEST_F(ClassInfoTest, CreateCallsTheClassFunctions)
{
    CClassInfo* record = Make("CMade", 1.0f, nullptr);
    // Clears what earlier tests left in the shared capture, so the count of 2 below covers just
    // the two calls made here.
    g_LastCreate = CCreateCall();
    record->Create("Caller.cpp", 12);
    EXPECT_STREQ("Caller.cpp", g_LastCreate.m_File);
    EXPECT_EQ(12, g_LastCreate.m_Line);
    record->CreateArray(5, "Other.cpp", 99);
    EXPECT_EQ(5u, g_LastCreate.m_Count);
    EXPECT_EQ(99, g_LastCreate.m_Line);
    EXPECT_EQ(2, g_LastCreate.m_Calls);

    CClassInfo* published = nullptr;
    CClassInfo* bare = new (__FILE__, __LINE__) CNormalClassInfo(&published, "CBare", 1.0f, nullptr, 8, true,
                                                               nullptr, nullptr, nullptr);
    m_Made.Add(bare);
    // Without class functions both calls answer null and end nothing; the fatal report for
    // abstract classes belongs to creation by name through the class list.
    EXPECT_EQ(nullptr, bare->Create("x", 1));
    EXPECT_EQ(nullptr, bare->CreateArray(2, "x", 1));
    EXPECT_TRUE(bare->IsAbstract());
}

// ---------------------------------------------------------------------------------------------
// Names and categories
// ---------------------------------------------------------------------------------------------

TEST_F(ClassInfoTest, ShortAndDisplayNames)
{
    // The leading "C" goes only when a capital follows, so "Cheat" keeps it, as does a bare "C".
    // The display name puts a space before each later capital, which turns "HUD" into "H U D". The
    // text to remove is matched in any case and at either end, but stays when nothing else would
    // be left, as in the row that removes "BoardSetEditorWindow".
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
    for (const Case& c : cases) {
        CClassInfo* record = Make(c.name, 1.0f, nullptr);
        EXPECT_STREQ(c.shortName, record->GetShortName()) << c.name;
        EXPECT_EQ(c.display, DisplayName(record, c.remove)) << c.name << " - " << (c.remove ? c.remove : "");
    }

    // A custom name is shown as given, without added spaces, but the text to remove is still taken
    // out of it.
    CClassInfo* custom = Make("CCustom", 1.0f, nullptr);
    custom->SetCustomDisplayName("MyCustomEditor");
    EXPECT_EQ("MyCustomEditor", DisplayName(custom, nullptr));
    EXPECT_EQ("MyCustom", DisplayName(custom, "Editor"));
}

TEST_F(ClassInfoTest, Categories)
{
    CClassInfo* root = Make("CRoot", 0.0f, nullptr, true);
    EXPECT_STREQ("Miscellaneous", root->GetCategory().GetText());
    EXPECT_STREQ("Miscellaneous", root->GetCategoryPath().GetText());

    // AppendCategoryPath lengthens only the path, so category and path differ from here on: "Data"
    // against "Data/Boards".
    root->SetCategory("Data");
    root->AppendCategoryPath("Boards");
    EXPECT_STREQ("Data", root->GetCategory().GetText());
    EXPECT_STREQ("Data/Boards", root->GetCategoryPath().GetText());

    // A child starts from its parent's category path.
    CClassInfo* child = Make("CChild", 0.0f, root);
    // The child takes the parent's full path for its category too, not the parent's shorter
    // category "Data".
    EXPECT_STREQ("Data/Boards", child->GetCategory().GetText());
    EXPECT_STREQ("Data/Boards", child->GetCategoryPath().GetText());
    // AppendCategory, unlike AppendCategoryPath, lengthens category and path alike.
    child->AppendCategory("Tiles");
    EXPECT_STREQ("Data/Boards/Tiles", child->GetCategory().GetText());
    EXPECT_STREQ("Data/Boards/Tiles", child->GetCategoryPath().GetText());

    child->SetCategory("");
    child->AppendCategory("Alone");
    EXPECT_STREQ("Alone", child->GetCategory().GetText());
    child->SetCategory("");
    child->AppendCategoryPath(CJString("Path"));
    EXPECT_STREQ("Path", child->GetCategoryPath().GetText());

    child->SetDescription("Help text");
    EXPECT_STREQ("Help text", child->GetDescription().GetText());
}

TEST_F(ClassInfoTest, AlternativeAndIgnoredNames)
{
    CClassInfo* root = Make("CRoot", 0.0f, nullptr, true);
    CClassInfo* child = Make("CChild", 0.0f, root);
    // An alternative name belongs to the one record it was added to. It isn't shared with the
    // parent, and the current name doesn't count as an alternative.
    child->AddAlternativeName("COldChild");
    EXPECT_TRUE(child->HasAlternativeName("coldchild"));
    EXPECT_FALSE(child->HasAlternativeName("CChild"));
    EXPECT_FALSE(root->HasAlternativeName("COldChild"));

    // Ignored names work down the hierarchy: a record asks itself and its ancestors, so the root
    // doesn't see what the child added. Whole names are compared, so "Colour" doesn't match "Old
    // Colour".
    root->AddIgnoredPropertyName("Obsolete Size");
    child->AddIgnoredPropertyName("Old Colour");
    EXPECT_TRUE(child->IsIgnoredPropertyName("OBSOLETE SIZE"));  // from the ancestor
    EXPECT_TRUE(child->IsIgnoredPropertyName("old colour"));
    EXPECT_FALSE(root->IsIgnoredPropertyName("Old Colour"));
    EXPECT_FALSE(child->IsIgnoredPropertyName("Colour"));
}

// ---------------------------------------------------------------------------------------------
// The hierarchy
// ---------------------------------------------------------------------------------------------

TEST_F(ClassInfoTest, HierarchyAndConcreteDescendants)
{
    // CRoot has the children CA and CB; CA has CA1 and CA2, and CA1 has CA1X. Only CRoot and CA
    // are abstract. Each record enters its parent's list of children when it is built, so the
    // order of these lines is the order of the children.
    CClassInfo* root = Make("CRoot", 0.0f, nullptr, true);
    CClassInfo* a = Make("CA", 0.0f, root, true);
    CClassInfo* a1 = Make("CA1", 0.0f, a);
    CClassInfo* a2 = Make("CA2", 0.0f, a);
    CClassInfo* a1x = Make("CA1X", 0.0f, a1);
    CClassInfo* b = Make("CB", 0.0f, root);

    EXPECT_TRUE(a1x->IsKindOf(root));
    EXPECT_TRUE(a1x->IsKindOf(a1x));
    // A null class stands for no restriction: every record is a kind of it, even the root.
    EXPECT_TRUE(a1x->IsKindOf(nullptr));
    EXPECT_TRUE(root->IsKindOf(nullptr));
    EXPECT_FALSE(root->IsKindOf(a));
    EXPECT_FALSE(a2->IsKindOf(a1));
    EXPECT_EQ(a, a1->GetParent());
    EXPECT_EQ(nullptr, root->GetParent());

    ASSERT_EQ(2u, root->GetChildCount());
    EXPECT_EQ(a, root->GetChild(0));
    EXPECT_EQ(b, root->GetChild(1));

    // Depth first, each child before its own children; abstract ones are left out.
    EXPECT_EQ(4u, root->CountConcreteDescendants());
    CArrayPOD<CClassInfo*> found;
    root->CollectConcreteDescendants(found);
    ASSERT_EQ(4u, found.GetCount());
    EXPECT_EQ(a1, found[0]);
    EXPECT_EQ(a1x, found[1]);
    EXPECT_EQ(a2, found[2]);
    EXPECT_EQ(b, found[3]);
    EXPECT_EQ(0u, a1x->CountConcreteDescendants());
}

// Registration through a getter, as the static initialiser of every class does it.
CClassInfo* GetRegisteredRecord()
{
    // The constructor fills this pointer through its address, so the block runs once and later
    // calls return the same record. The record is never deleted by the test, because the
    // process-wide list goes on holding it.
    static CClassInfo* s_Record = nullptr;
    if (!s_Record)
        new (__FILE__, __LINE__) CNormalClassInfo(&s_Record, "CRegisteredForTest", 1.0f, nullptr, 8, false,
                                                  RecordCreate, nullptr, nullptr);
    return s_Record;
}

TEST(ClassRegistration, GetterBuildsOnceAndTheClassListHoldsTheRecord)
{
    // The answer of this first call isn't checked: when the test is repeated in one process the
    // record is already listed. Only the second call has a fixed answer, false.
    RegisterClassInClassList(GetRegisteredRecord);
    CClassInfo* record = GetRegisteredRecord();
    EXPECT_EQ(record, GetRegisteredRecord());
    EXPECT_FALSE(RegisterClassInClassList(GetRegisteredRecord));   // listed once
    int32_t index = record->GetClassListIndex();
    ASSERT_GE(index, 0);
    EXPECT_EQ(record, GetClassInfoList().GetAt(uint32_t(index)));
    // The lookup needs both rules at once: the missing "C" is added and case is ignored.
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

// A specialisation has to stand in a namespace that encloses its template, so the anonymous
// namespace is closed before it and opened again after it.
template <>
struct TPropertyAcceptsMember<CAnyIntegerProperty, uint8_t> : std::true_type {};

namespace {

// The virtual destructor takes the class out of standard layout, where offsetof is only
// conditionally supported and GCC warns. Reflective classes have virtual functions as well, so
// this is the case that the offset macro has to handle.
class CWithVirtuals
{
public:
    virtual ~CWithVirtuals() {}
    int32_t     m_First = 0;
    float       m_Second = 0.0f;
    uint8_t     m_Third = 0;
};

// Puts its own member behind an inherited part, so offsets are checked for members of the base and
// of the derived class alike.
class CDerivedWithVirtuals : public CWithVirtuals
{
public:
    double      m_Fourth = 0.0;
};

TEST(ClassDeclaration, MemberOffsetsAndTypeCheck)
{
    CDerivedWithVirtuals object;
    // The true offsets are measured on a live object, as member address less object address, and
    // compared with what the macro computes from the type alone.
    const char* base = reinterpret_cast<const char*>(&object);
    // The offsets of a class with virtual functions, as the engine's property tables take them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    EXPECT_EQ(uint32_t(reinterpret_cast<const char*>(&object.m_First) - base),
              CLASS_MEMBER_OFFSET(CDerivedWithVirtuals, m_First));
    EXPECT_EQ(uint32_t(reinterpret_cast<const char*>(&object.m_Second) - base),
              CLASS_MEMBER_OFFSET(CDerivedWithVirtuals, m_Second));
    EXPECT_EQ(uint32_t(reinterpret_cast<const char*>(&object.m_Fourth) - base),
              CLASS_MEMBER_OFFSET(CDerivedWithVirtuals, m_Fourth));
#pragma GCC diagnostic pop

    // These checks run at compile time, so a wrong answer stops the build. By default a property
    // type takes just its own ValueType; the specialisation above adds uint8_t for
    // CAnyIntegerProperty, and double is still turned away.
    static_assert(TPropertyAcceptsMember<CIntValueProperty, decltype(CWithVirtuals::m_First)>::value, "");
    static_assert(!TPropertyAcceptsMember<CIntValueProperty, decltype(CWithVirtuals::m_Second)>::value, "");
    static_assert(TPropertyAcceptsMember<CFloatValueProperty, decltype(CWithVirtuals::m_Second)>::value, "");
    static_assert(!TPropertyAcceptsMember<CIntValueProperty, decltype(CWithVirtuals::m_Third)>::value, "");
    static_assert(TPropertyAcceptsMember<CAnyIntegerProperty, decltype(CWithVirtuals::m_Third)>::value, "");
    static_assert(!TPropertyAcceptsMember<CAnyIntegerProperty, decltype(CDerivedWithVirtuals::m_Fourth)>::value, "");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Descriptors of a record
// ---------------------------------------------------------------------------------------------

namespace {

// An integer descriptor that answers the questions the record's checks and look-ups ask.
class CCheckedIntProperty : public CIntProperty
{
public:
    // The prefix is kept as a pointer, not copied, so the text has to outlive the descriptor and
    // all its clones. The tables in these tests pass string literals, which do.
    CCheckedIntProperty(const char* name, uint32_t offset, bool skipsOffsetCheck, const char* claimedPrefix)
        : CIntProperty(name, nullptr, offset, 4, PROPERTY_SHOWN, 0, nullptr, 0, 0),
          m_SkipsOffsetCheck(skipsOffsetCheck), m_ClaimedPrefix(claimedPrefix) {}

    // A child record gets its inherited descriptors as clones. Copying the full derived object
    // carries the two fields below along, and the inheritance test checks for exactly that.
    CProperty*  Clone() const override              { return new (__FILE__, __LINE__) CCheckedIntProperty(*this); }
    bool        SkipsOffsetCheck() const override   { return m_SkipsOffsetCheck; }
    // Claims the lines whose names begin with its prefix (an empty prefix claims none).
    bool        MatchesName(const char* name) const override
    {
        // The comparison respects case, unlike the lookup by name in FindProperty.
        return m_ClaimedPrefix[0] && strncmp(name, m_ClaimedPrefix, strlen(m_ClaimedPrefix)) == 0;
    }

    bool        m_SkipsOffsetCheck;
    const char* m_ClaimedPrefix;
};

// One row of a descriptor table. The defaults let a row stop after name and offset, as in { "A", 0
// }.
struct SDescriptor
{
    const char* name;
    uint32_t    offset;
    const char* alternative = "";
    bool        skipsOffsetCheck = false;
    const char* claimedPrefix = "";
};

// What the next record's declare function adds, and the record it adds to.
std::vector<SDescriptor> g_Declared;
// The record constructor writes here before it calls DeclareTheTable, which is how that function
// finds the record it has to fill.
CClassInfo* g_Declaring;

// Adds the rows in table order behind any inherited descriptors, so in a record without a parent
// the row number is also the descriptor's index.
void DeclareTheTable()
{
    for (const SDescriptor& d : g_Declared) {
        CCheckedIntProperty* property = new (__FILE__, __LINE__) CCheckedIntProperty(d.name, d.offset,
                                                                                    d.skipsOffsetCheck,
                                                                                    d.claimedPrefix);
        property->SetAlternativeName(d.alternative);
        g_Declaring->AddProperty(property, __FILE__, __LINE__);
    }
}

class ClassDescriptorTest : public ClassInfoTest
{
protected:
    CClassInfo* MakeWithDescriptors(const char* name, CClassInfo* parent, std::vector<SDescriptor> descriptors,
                                    float version = 1.0f)
    {
        // Both globals have to be ready before the constructor runs, because it calls
        // DeclareTheTable before it returns. The table stays set afterwards, but the next call
        // replaces it.
        g_Declared = descriptors;
        g_Declaring = nullptr;
        new (__FILE__, __LINE__) CNormalClassInfo(&g_Declaring, name, version, parent, 64, false, nullptr, nullptr,
                                                  DeclareTheTable);
        m_Made.Add(g_Declaring);
        return g_Declaring;
    }
};

int32_t FoundIndex(CClassInfo* record, const char* name)
{
    int32_t index = 99;
    CProperty* found = record->FindProperty(name, &index);
    // Pointer and index are two answers to one question: the index has to lead to the descriptor
    // returned, and a miss has to give null together with -1. The start value of 99 exposes a
    // lookup that leaves the index untouched.
    EXPECT_EQ(found, index >= 0 ? record->GetProperty(uint32_t(index)) : nullptr) << name;
    return index;
}

// The cursor is shared by every record and moves on after each hit, so a reader that meets the
// lines in declaration order finds even a repeated name at its own place.
TEST_F(ClassDescriptorTest, FindPropertyFollowsDeclarationOrderWithItsSharedCursor)
{
    CClassInfo* record = MakeWithDescriptors("CFound", nullptr, {
        { "Name", 0, "Depth" }, { "Layer", 4, "Level" }, { "Name", 8 }, { "Depth", 12 } });
    ASSERT_EQ(4u, record->GetCount());
    EXPECT_STREQ("Layer", record->GetName(1));
    EXPECT_STREQ("Depth", record->GetNameString(3).GetText());
    EXPECT_EQ(nullptr, record->GetName(4));

    // The cursor may stand anywhere at this point, as lookups in other records move it too.
    // "Depth" occurs once as a current name, so the answer is 3 from any start, and the steps
    // after it begin from a known place.
    EXPECT_EQ(3, FoundIndex(record, "depth"));      // the cursor now lies past the end
    EXPECT_EQ(3, FoundIndex(record, "DEPTH"));      // every current name before any older one
    EXPECT_EQ(1, FoundIndex(record, "LEVEL"));      // by its older name; the cursor is not moved
    EXPECT_EQ(0, FoundIndex(record, "NAME"));       // at the cursor
    // This hit at 1 moves the cursor to 2, where the next lookup finds the second "Name". The
    // cursor then stands on "Depth" at 3, which doesn't match, so the last "Name" is searched from
    // the front and gives 0.
    EXPECT_EQ(1, FoundIndex(record, "layer"));
    EXPECT_EQ(2, FoundIndex(record, "Name"));       // the repeated name at the cursor
    EXPECT_EQ(0, FoundIndex(record, "Name"));       // elsewhere: the first in order
    EXPECT_EQ(-1, FoundIndex(record, "Width"));
    EXPECT_EQ(-1, FoundIndex(record, ""));          // empty older names never match

    CClassInfo* empty = MakeWithDescriptors("CEmpty", nullptr, {});
    EXPECT_EQ(-1, FoundIndex(empty, "Name"));
    // The index argument may be left out when only the descriptor is wanted.
    EXPECT_EQ(nullptr, empty->FindProperty("Name"));
}

TEST_F(ClassDescriptorTest, FindPropertyMatchingAsksTheDescriptorsInOrder)
{
    CClassInfo* record = MakeWithDescriptors("CMatching", nullptr, {
        { "Tiles", 0, "", false, "Tile " }, { "Layers", 4, "", false, "Layer " }, { "More", 8, "", false, "Layer " } });
    // Both "Layers" and "More" claim this line, and the earlier one gets it.
    EXPECT_EQ(record->GetProperty(1), record->FindPropertyMatching("Layer 3"));
    EXPECT_EQ(record->GetProperty(0), record->FindPropertyMatching("Tile 12"));
    // "Layers" is a descriptor's own name, but this search asks only what each descriptor claims,
    // and no prefix fits: "Layer " ends in a space.
    EXPECT_EQ(nullptr, record->FindPropertyMatching("Layers"));
}

TEST_F(ClassDescriptorTest, PropertiesMustHaveUniqueNamesAndOffsets)
{
    // The last two rows fix an uneven rule: for two descriptors at one offset, only the earlier
    // one can excuse the pair. Names are compared in any case, and the clash needn't be between
    // neighbours, as "Width" and "WIDTH" have another descriptor between them.
    struct Case { const char* what; std::vector<SDescriptor> descriptors; bool unique; };
    const Case cases[] = {
        { "distinct", { { "A", 0 }, { "B", 4 }, { "C", 8 } }, true },
        { "one name in two cases", { { "Width", 0 }, { "B", 4 }, { "WIDTH", 8 } }, false },
        { "empty names are not compared", { { "", 0 }, { "", 4 } }, true },
        { "one offset twice", { { "A", 0 }, { "B", 4 }, { "C", 4 } }, false },
        { "the first one leaves the offset check", { { "A", 4, "", true }, { "B", 4 } }, true },
        { "only the second one leaves it", { { "A", 4 }, { "B", 4, "", true } }, false },
    };
    for (const Case& c : cases) {
        CClassInfo* record = MakeWithDescriptors("CChecked", nullptr, c.descriptors);
        EXPECT_EQ(c.unique, record->CheckPropertiesUnique()) << c.what;
    }
}

TEST_F(ClassDescriptorTest, LayoutIsWalkedInAscendingOffsets)
{
    // Declared out of order on purpose, with offset 4 used twice. The walk has to give 4, 8 and
    // 12, and at 4 it has to pick "A", which was declared before "A2".
    CClassInfo* record = MakeWithDescriptors("CLaidOut", nullptr, {
        { "C", 12 }, { "A", 4 }, { "B", 8 }, { "A2", 4, "", true } });
    std::vector<std::string> order;
    // Each step asks for the smallest offset above the last one, so the walk climbs strictly and
    // has to end. Starting at -1 lets a descriptor at offset 0 take part.
    for (CProperty* p = record->FindNextPropertyByOffset(-1); p;
         p = record->FindNextPropertyByOffset(int32_t(p->GetValueOffset())))
        order.push_back(p->GetName());
    EXPECT_EQ(std::vector<std::string>({ "A", "B", "C" }), order) << "each offset once, the first declared";
    EXPECT_EQ(nullptr, record->FindNextPropertyByOffset(12));
    EXPECT_TRUE(record->CheckLayout());
}

// Every record owns copies of its parent's descriptors, of their own type and with every field,
// so a record can go without taking its parent's descriptors along.
TEST_F(ClassDescriptorTest, InheritedDescriptorsAreTheRecordsOwnCopies)
{
    CClassInfo* parent = MakeWithDescriptors("CParentRecord", nullptr, {
        { "Width", 0, "Columns", true, "Width " }, { "Height", 4 } }, 2.0f);
    // The declared 2 plus 7 for each of the two descriptors, 16 in all.
    EXPECT_EQ(2.0f + 14.0f, parent->GetVersion());
    CClassInfo* child = MakeWithDescriptors("CChildRecord", parent, { { "Depth", 8 } }, 1.0f);
    // Inherited descriptors come first, at 0 and 1, and the child's own "Depth" follows at 2.
    ASSERT_EQ(3u, child->GetCount());
    EXPECT_EQ(2u, child->GetInheritedCount());
    // Only the child's own descriptor adds 7; the two copies already count through the parent's
    // value: 1 + 7 + 48 = 56.
    EXPECT_EQ(1.0f + 7.0f + 3.0f * 16.0f, child->GetVersion());
    for (uint32_t i = 0; i < 2; ++i) {
        CProperty* original = parent->GetProperty(i);
        CProperty* copy = child->GetProperty(i);
        EXPECT_NE(original, copy);
        EXPECT_STREQ(original->GetName(), copy->GetName());
        EXPECT_EQ(original->GetValueOffset(), copy->GetValueOffset());
        // A copy made as a plain CIntProperty would pass the checks above but lose the overridden
        // answers that are asked for below.
        EXPECT_NE(nullptr, dynamic_cast<CCheckedIntProperty*>(copy)) << "the copy keeps its type";
    }
    EXPECT_TRUE(child->GetProperty(0)->SkipsOffsetCheck());
    EXPECT_EQ(child->GetProperty(0), child->FindProperty("columns")) << "older names come along";
    EXPECT_EQ(child->GetProperty(0), child->FindPropertyMatching("Width 2"));
    EXPECT_STREQ("Depth", child->GetLastProperty()->GetName());

    // The parent's descriptors outlive the child's record.
    m_Made.RemoveAt(m_Made.GetCount() - 1);
    delete child;
    // Reads the texts after the child is gone; had the two records shared descriptors, these would
    // be gone with it.
    EXPECT_STREQ("Width", parent->GetProperty(0)->GetName());
    EXPECT_STREQ("Columns", parent->GetProperty(0)->GetAlternativeName().GetText());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Classes declared with the macros
// ---------------------------------------------------------------------------------------------

// Out of the anonymous namespace, like every reflective class: the class functions the macros
// define are there for every caller, used here or not.
namespace reeftest {

// A direct child of CObject without descriptors of its own, a child of it with two, and an
// abstract class: the shapes every reflective class of the program takes.
class CReefShelf : public CObject
{
    DECLARE_CLASS_INFO(CReefShelf, CObject)
public:
    CReefShelf()                { }
    ~CReefShelf() override      { DestructOwnProperties(); }
};

// Its destructor runs before that of CReefShelf, so when an object goes, DestructOwnProperties is
// called first for this class and then for its parent.
class CReefBoardSet : public CReefShelf
{
    DECLARE_CLASS_INFO(CReefBoardSet, CReefShelf)
public:
    CReefBoardSet()             { }
    ~CReefBoardSet() override   { DestructOwnProperties(); }

    // The constructor leaves 0 here; the 8 given in the property line arrives only with
    // ResetToDefaults, which lets a test tell the two apart.
    int32_t     m_Width = 0;
    int32_t     m_Height = 0;
};

// The pure virtual function makes it impossible to create an object, so the class is implemented
// with the abstract form of the macro and its record creates nothing.
class CReefCreature : public CObject
{
    DECLARE_CLASS_INFO(CReefCreature, CObject)
public:
    virtual int32_t CountFins() const = 0;
};

IMPLEMENT_CLASS_INFO(CReefShelf, 2.0f)
{
}

IMPLEMENT_CLASS_INFO(CReefBoardSet, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Width", "Tiles", m_Width, PROPERTY_SHOWN, 8, nullptr, 1, 16);
    // Means the descriptor added last, so this has to stay directly behind the line for "Width";
    // after the next line it would describe "Height".
    SGetLastProperty()->SetDescription("Tiles across");
    CLASS_PROPERTY(CIntProperty, "Height", "Tiles", m_Height, PROPERTY_SHOWN, 6, nullptr, 1, 16)
        ->SetAlternativeName("Rows");
    // Lets the class list find the class by this name as well, in any case and without the "C".
    SAddAlternativeName("CAtollBoardSet");
}

IMPLEMENT_ABSTRACT_CLASS_INFO(CReefCreature, 1.0f)
{
}

} // namespace reeftest

namespace {

using namespace reeftest;

// Puts the process-wide class list back in the order it had (the order of registration) when a
// test has sorted it: other tests read which records were built before others from that order.
class CClassListOrderKeeper
{
public:
    // Has to be made before the test sorts, since it records the order found at that moment. As a
    // local object it restores the list even when a failed ASSERT leaves the test early.
    CClassListOrderKeeper()
    {
        CClassInfoList& list = GetClassInfoList();
        for (uint32_t i = 0; i < list.GetCount(); ++i)
            m_Records.push_back(list.GetAt(i));
        m_WasSorted = list.IsSorted();
    }

    ~CClassListOrderKeeper()
    {
        CClassInfoList& list = GetClassInfoList();
        // RemoveAt deletes nothing, so the records survive in m_Records while the list is empty.
        // Adding them back can't trip the version rule, as they all stood in the list together
        // before.
        while (list.GetCount() != 0)
            list.RemoveAt(0);
        for (CClassInfo* record : m_Records)
            list.Add(record);
        // Has to come last, because adding a record to a sorted list clears the flag.
        list.SetSorted(m_WasSorted);
    }

private:
    std::vector<CClassInfo*>    m_Records;
    bool                        m_WasSorted;
};

TEST(DeclaredClasses, VersionValuesFollowTheHierarchy)
{
    CClassInfo* root = CObject::SGetClassInfo();
    CClassInfo* shelf = CReefShelf::SGetClassInfo();
    CClassInfo* boardSet = CReefBoardSet::SGetClassInfo();
    EXPECT_EQ(7.0f, root->GetVersion());
    EXPECT_EQ(23.0f, shelf->GetVersion());          // 2 + 0 + 3 x 7
    EXPECT_EQ(84.0f, boardSet->GetVersion());       // 1 + 14 + 3 x 23

    EXPECT_EQ(root, shelf->GetParent());
    EXPECT_EQ(shelf, boardSet->GetParent());
    // The one descriptor is inherited from CObject; its name, "Dynamic Properties", shows up below
    // at index 0 of the board set.
    EXPECT_EQ(1u, shelf->GetCount());
    EXPECT_EQ(1u, shelf->GetInheritedCount());
    ASSERT_EQ(3u, boardSet->GetCount());
    // Only the descriptor from CObject is inherited, as CReefShelf adds none; "Width" and "Height"
    // follow at 1 and 2.
    EXPECT_EQ(1u, boardSet->GetInheritedCount());
    EXPECT_STREQ("Dynamic Properties", boardSet->GetName(0));
    EXPECT_STREQ("Width", boardSet->GetName(1));
    EXPECT_STREQ("Tiles across", boardSet->GetProperty(1)->GetDescription().GetText());
    EXPECT_EQ(boardSet->GetProperty(2), boardSet->FindProperty("rows"));
    EXPECT_EQ(sizeof(CReefBoardSet), boardSet->GetObjectSize());
    EXPECT_FALSE(boardSet->IsAbstract());
    EXPECT_TRUE(CReefCreature::SGetClassInfo()->IsAbstract());
    EXPECT_TRUE(boardSet->CheckPropertiesUnique());
}

TEST(DeclaredClasses, NamesInAnyCaseFindTheirClassAndCreateIt)
{
    CClassListOrderKeeper keeper;
    CClassInfoList& list = GetClassInfoList();
    CClassInfo* boardSet = CReefBoardSet::SGetClassInfo();
    // The names are looked up in the list as it stands and again after sorting, as both states
    // have to give the same record for current and alternative names.
    for (int sorted = 0; sorted < 2; ++sorted) {
        if (sorted)
            list.Sort();
        for (const char* name : { "CReefBoardSet", "creefboardset", "ReefBoardSet", "REEFBOARDSET", "catollboardset",
                                  "AtollBoardSet" })
            EXPECT_EQ(boardSet, list.Find(name)) << name << (sorted ? " sorted" : "");
    }

    CObject* object = list.CreateObject("reefboardset", __FILE__, __LINE__);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(boardSet, object->GetClassInfo());
    EXPECT_TRUE(object->IsKindOf(CReefShelf::SGetClassInfo()));
    EXPECT_EQ(sizeof(CReefBoardSet), object->GetMemoryUsage());
    // Writes the defaults of the property table over the constructor's 0, so the width becomes 8.
    object->ResetToDefaults();
    EXPECT_EQ(8, static_cast<CReefBoardSet*>(object)->m_Width);
    delete object;

    CObject* first = boardSet->CreateArray(3, __FILE__, __LINE__);
    ASSERT_NE(nullptr, first);
    // The pointer has to be cast to the real class before indexing and before delete[]. Both step
    // by the size of the static type, and with CObject they would miss the second and third
    // objects.
    CReefBoardSet* objects = static_cast<CReefBoardSet*>(first);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(boardSet, objects[i].GetClassInfo()) << i;
    delete[] objects;

    // Asking the record itself for an abstract class just gives null; the program ends only when
    // the class list is asked by name.
    EXPECT_EQ(nullptr, CReefCreature::SGetClassInfo()->Create(__FILE__, __LINE__));
    EXPECT_EQ(nullptr, CReefCreature::SGetClassInfo()->CreateArray(2, __FILE__, __LINE__));
}

TEST(DeclaredClassesDeathTest, CreatingAnAbstractClassByNameEndsTheProgram)
{
    // One name needs the added "C" and the other is exact, and the report has to quote each as it
    // was asked for.
    for (const char* name : { "reefcreature", "CObject" }) {
        // Makes sure that the report below is about an abstract class and not about an unknown
        // name, which also ends the program with 255.
        ASSERT_NE(nullptr, GetClassInfoList().Find(name)) << "the record exists";
        std::string expected = std::string("SYSTEM MESSAGE: FATAL ERROR! \\.\\.\\. Tried to use a class named \"") +
                               name + "\" but that class is an Abstract Base Class \\(ABC\\) and can not be used\\.";
        // Each name gets a child process of its own, so the loop goes on after the exit. Stdout is
        // joined to stderr, the only stream that is matched.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                GetClassInfoList().CreateObject(name, __FILE__, __LINE__);
            },
            testing::ExitedWithCode(255), expected) << name;
    }
}

} // namespace
