// CObject: registration, member lifetime, reset, copy, compare, validate, search, description,
// dynamic values and typed object pointers.
#include "ObjectTestSupport.h"

#include "ClassInfoList.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <string.h>

#include <gtest/gtest.h>

#include <string>

using namespace testprops;

namespace {

using ObjectTest = CMadeObjectsTest;

// Returns a std::string so that EXPECT_EQ compares characters, and so that the text outlives the
// local CJString. With textToRemove left null the description is taken whole.
std::string Description(const CObject* object, const char* textToRemove = nullptr)
{
    CJString out;
    object->GetDescription(out, textToRemove);
    return out.GetText();
}

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------

TEST(ObjectRegistration, RootAndPlaceholderRecords)
{
    CClassInfo* root = CObject::SGetClassInfo();
    EXPECT_STREQ("CObject", root->GetClassName());
    EXPECT_EQ(nullptr, root->GetParent());
    EXPECT_TRUE(root->IsAbstract());
    EXPECT_EQ(7.0f, root->GetVersion());
    // An assertion, not an expectation, because the next step takes property 0 and a wrong count
    // would leave nothing to inspect.
    ASSERT_EQ(1u, root->GetCount());
    CProperty* dynamic = root->GetProperty(0);
    EXPECT_STREQ("Dynamic Properties", dynamic->GetName());
    EXPECT_STREQ("m_pDynamicValues", dynamic->GetMemberName().GetText());
    EXPECT_EQ(PROPERTY_SUMMARY, dynamic->GetEditMode());
    EXPECT_EQ(sizeof(void*), dynamic->GetValueSize());
    EXPECT_FALSE(dynamic->IsSimpleValue());
    // An abstract record answers Create with null instead of an object, so callers have to test
    // the result.
    EXPECT_EQ(nullptr, root->Create(__FILE__, __LINE__));

    CClassInfo* placeholder = CClassThatCanNotBeConstructedOrDerivedFrom::SGetClassInfo();
    EXPECT_EQ(root, placeholder->GetParent());
    // The same sum as in the next test, for a class that adds no descriptors: 3 x 7 from the root
    // gives 21.
    EXPECT_EQ(21.0f, placeholder->GetVersion());
    // The placeholder adds no members, so its objects would be exactly as large as the root's.
    EXPECT_EQ(sizeof(CObject), placeholder->GetObjectSize());
    EXPECT_TRUE(placeholder->IsAbstract());
    EXPECT_EQ(nullptr, placeholder->Create(__FILE__, __LINE__));

    // Every class is listed by its static initialiser.
    for (const char* name : { "CObject", "CClassThatCanNotBeConstructedOrDerivedFrom", "CObjTestBase",
                              "CObjTestDerived" })
        EXPECT_NE(nullptr, GetClassInfoList().Find(name)) << name;
}

TEST(ObjectRegistration, InheritedDescriptorsKeepTheirIndexAndOffset)
{
    CClassInfo* base = CObjTestBase::SGetClassInfo();
    CClassInfo* derived = CObjTestDerived::SGetClassInfo();
    // The root's Dynamic Properties comes first, then A and B, which makes 3. The derived class
    // appends C and Name, which makes 5. Both counts are asserted because the loop and the index 3
    // below rely on them.
    ASSERT_EQ(3u, base->GetCount());
    ASSERT_EQ(5u, derived->GetCount());
    EXPECT_EQ(3u, derived->GetInheritedCount());
    // Index and offset must agree between the two records, so that code holding a base
    // descriptor's index finds the same member through the derived record.
    for (uint32_t i = 0; i < base->GetCount(); ++i) {
        EXPECT_NE(base->GetProperty(i), derived->GetProperty(i));     // the record's own copy
        EXPECT_STREQ(base->GetProperty(i)->GetName(), derived->GetProperty(i)->GetName());
        EXPECT_EQ(base->GetProperty(i)->GetValueOffset(), derived->GetProperty(i)->GetValueOffset());
    }
    CObjTestDerived object;
    const char* start = reinterpret_cast<const char*>(&object);
    // Index 3 is the first descriptor after the three inherited ones. The offset is measured from
    // the start of the whole object, not from the part that the derived class adds.
    EXPECT_EQ(uint32_t(reinterpret_cast<const char*>(&object.m_C) - start), derived->GetProperty(3)->GetValueOffset());
    EXPECT_STREQ("m_C", derived->GetProperty(3)->GetMemberName().GetText());
    // 1 + 7 x 2 + 3 x 7, then 2 + 7 x 2 + 3 x 36.
    EXPECT_EQ(36.0f, base->GetVersion());
    // In both sums the factor 2 equals the number of descriptors the class adds itself, and the
    // last term is three times the parent's version. A change in a base therefore shows in the
    // version of its descendants.
    EXPECT_EQ(124.0f, derived->GetVersion());
    EXPECT_TRUE(base->CheckPropertiesUnique());
    // Visible and Locked lie at the same offset in one word and differ only by mask, so uniqueness
    // cannot be judged by offset alone.
    EXPECT_TRUE(CObjTestFlags::SGetClassInfo()->CheckPropertiesUnique());
}

// ---------------------------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------------------------

TEST_F(ObjectTest, EachLevelConstructsAndDestructsItsOwnValuesOnce)
{
    // The counters are shared by the whole process and earlier tests have raised them. Without
    // this reset the exact numbers below would depend on which tests ran before.
    Counts() = CCallCounts();
    // Made with plain new, not Make, because Make would apply the defaults and would also delete
    // the object a second time at the end of the test.
    CObjTestDerived* object = new (__FILE__, __LINE__) CObjTestDerived;
    // A and B by the base level, C by the derived one; the string is the compiler's.
    EXPECT_EQ(3, Counts().m_Constructed);
    EXPECT_EQ(0, Counts().m_Destructed);
    EXPECT_EQ(nullptr, object->GetDynamicValues());
    // Construction sets no defaults.
    EXPECT_EQ(0, object->m_A);
    EXPECT_EQ(0, object->m_C);
    delete object;
    // One DestructValue call for each ConstructValue call: the derived destructor releases C, then
    // the base destructor releases A and B.
    EXPECT_EQ(3, Counts().m_Destructed);
}

// A class written with no constructor of its own: its declaring macro still empties its values
// when it is made. Pooled storage is not cleared, so before, a forgotten call left the text
// pointer holding whatever the block held and the first store freed it.
} // namespace

namespace lifetimetest {

class CNoConstructor : public CObject
{
    DECLARE_CLASS_INFO(CNoConstructor, CObject)
public:
    // The call belongs in the destructor of the class that declares the values: it releases the
    // label text while the object is still of this class.
    ~CNoConstructor() override  { DestructOwnProperties(); }

    // A raw pointer whose text the object owns through its descriptor. It has to be null or valid
    // before the first store, since a store frees the previous text.
    char*       m_pLabel;
    int32_t     m_Count;
};

IMPLEMENT_CLASS_INFO(CNoConstructor, 1.0f)
{
    // The defaults "reef" here and 4 below are what the lifetime test expects after
    // ResetToDefaults.
    CLASS_PROPERTY(CPStringProperty, "Label", nullptr, m_pLabel, PROPERTY_SHOWN, "reef", nullptr);
    CLASS_PROPERTY(CIntProperty, "Count", nullptr, m_Count, PROPERTY_SHOWN, 4, nullptr, 0, 0);
}

// Its destructor forgets to release what its values own.
class CForgetfulDestructor : public CObject
{
    DECLARE_CLASS_INFO(CForgetfulDestructor, CObject)
public:
    char*       m_pLabel;
};

IMPLEMENT_CLASS_INFO(CForgetfulDestructor, 1.0f)
{
    CLASS_PROPERTY(CPStringProperty, "Label", nullptr, m_pLabel, PROPERTY_SHOWN, "reef", nullptr);
}

} // namespace lifetimetest

namespace {

using lifetimetest::CForgetfulDestructor;
using lifetimetest::CNoConstructor;

TEST(ObjectLifetime, ClassWithoutAConstructorStillConstructsItsValues)
{
    // Each round fills the storage with garbage again, so the result does not hang on one lucky
    // block or on what the previous round's object left behind.
    for (int round = 0; round < 3; ++round) {
        // Leave garbage where the next object of this size is likely to be made.
        void* block = GetMemoryPoolArray()->Allocate(sizeof(CNoConstructor), __FILE__, __LINE__);
        // With 0xA5 in every byte, a label pointer that nobody emptied would be non-null and the
        // check for null below would catch it.
        memset(block, 0xA5, sizeof(CNoConstructor));
        // The pool is given the size again on release, and it must be the size that was allocated.
        GetMemoryPoolArray()->Free(block, sizeof(CNoConstructor));

        CNoConstructor* object = new (__FILE__, __LINE__) CNoConstructor;
        EXPECT_EQ(nullptr, object->m_pLabel);
        object->SetPropertyFromText("Label", CJString("kelp"), nullptr);
        // Stops the test here if no text was stored, because the string comparison would otherwise
        // read through a null pointer.
        ASSERT_NE(nullptr, object->m_pLabel);
        EXPECT_STREQ("kelp", object->m_pLabel);
        // Replaces text that the object already owns, so this also goes through the release of
        // "kelp" before "reef" is stored.
        object->ResetToDefaults();
        EXPECT_STREQ("reef", object->m_pLabel);
        EXPECT_EQ(4, object->m_Count);
        delete object;      // releases the text
    }
}

#ifndef NDEBUG
// Compiled only when NDEBUG is not defined, since the message is expected from debug builds alone.
// EXPECT_DEATH runs the block in a child process and matches the message against its error output,
// so the test process itself carries on.
TEST(ObjectLifetimeDeathTest, DestructorThatForgetsToReleaseFailsAtTheFirstObject)
{
    EXPECT_DEATH(
        {
            CForgetfulDestructor* object = new (__FILE__, __LINE__) CForgetfulDestructor;
            object->ResetToDefaults();
            delete object;
        },
        "must call DestructOwnProperties");
}
#endif

TEST_F(ObjectTest, CreatedThroughTheClassRecord)
{
    // Create returns the root type, hence the cast. The file name and line stand for the caller's
    // position, as __FILE__ and __LINE__ do elsewhere.
    CObjTestBase* object = static_cast<CObjTestBase*>(CObjTestBase::SGetClassInfo()->Create("Caller.cpp", 77));
    ASSERT_NE(nullptr, object);
    // The record's Create does not register the object with the fixture, so it is added by hand to
    // be deleted in TearDown.
    m_Made.Add(object);
    EXPECT_EQ(sizeof(CObjTestBase), object->GetMemoryUsage());
    EXPECT_TRUE(object->IsKindOf(CObject::SGetClassInfo()));
    // A null class means no restriction. The untyped pointer with a null bound at the end of these
    // tests accepts objects in the same spirit.
    EXPECT_TRUE(object->IsKindOf(nullptr));
    EXPECT_FALSE(object->IsKindOf(CObjTestDerived::SGetClassInfo()));
    EXPECT_EQ(CObjTestBase::SGetClassInfo()->GetClassListIndex(), object->GetClassListIndex());
}

TEST_F(ObjectTest, ResetToDefaultsSetsEveryDescriptor)
{
    CObjTestDerived* object = Make<CObjTestDerived>();
    EXPECT_EQ(1, object->m_A);
    EXPECT_EQ(2, object->m_B);
    EXPECT_EQ(3, object->m_C);
    EXPECT_STREQ("nameless", object->m_Name.GetText());
    EXPECT_TRUE(object->AreAllPropertiesDefault());
    // B is a hidden descriptor and 5 lies within its limits of 0 to 7, so this shows that the
    // comparison with the defaults also covers values that are not shown.
    object->m_B = 5;
    EXPECT_FALSE(object->AreAllPropertiesDefault());
}

// ---------------------------------------------------------------------------------------------
// Copy, compare, clone
// ---------------------------------------------------------------------------------------------

TEST_F(ObjectTest, CopyBetweenBaseAndDerivedClasses)
{
    CObjTestDerived* source = Make<CObjTestDerived>();
    // All four values differ from the defaults 1, 2, 3 and "nameless", so a member that the copy
    // missed cannot pass by chance.
    source->m_A = 10;
    source->m_B = 4;
    source->m_C = -2;
    source->m_Name = "Kelp";

    CObjTestDerived* same = Make<CObjTestDerived>();
    same->CopyFrom(source);
    EXPECT_TRUE(same->IsEqual(source));

    CObjTestBase* base = Make<CObjTestBase>();
    base->CopyFrom(source);                     // derived into base: the base's members
    EXPECT_EQ(10, base->m_A);
    EXPECT_EQ(4, base->m_B);

    CObjTestDerived* derived = Make<CObjTestDerived>();
    // C and Name are moved off their defaults first. Otherwise the checks for 3 and "nameless"
    // would also pass if the copy left them alone.
    derived->m_C = -1;
    derived->m_Name = "Coral";
    base->m_A = 20;
    derived->CopyFrom(base);                    // base into derived: the rest goes to its defaults
    EXPECT_EQ(20, derived->m_A);
    EXPECT_EQ(4, derived->m_B);
    EXPECT_EQ(3, derived->m_C);
    EXPECT_STREQ("nameless", derived->m_Name.GetText());

    derived->CopyFrom(derived);                 // copying onto itself changes nothing
    EXPECT_EQ(20, derived->m_A);
    // Copying from null is allowed and leaves the object as it was, so A stays 20.
    derived->CopyFrom(nullptr);
    EXPECT_EQ(20, derived->m_A);
}

TEST_F(ObjectTest, CopyBetweenClassesThatShareOnlyTheRoot)
{
    CJStringProperty* comment = GetCommentProperty();
    CObjTestOther* other = Make<CObjTestOther>();
    other->m_A = 99;
    // AddDynamicValue hands back untyped storage. The cast is right because the comment descriptor
    // is a CJStringProperty, whose value is a CJString.
    static_cast<CJString*>(other->AddDynamicValue(comment))->Assign("from the other");

    CObjTestBase* base = Make<CObjTestBase>();
    base->m_A = 50;
    base->CopyFrom(other);
    // Both classes have an A, but each declares its own. Neither the 99 of the source nor the 50
    // held before survives, and A returns to its default of 1.
    EXPECT_EQ(1, base->m_A);                    // not a shared member: reset
    EXPECT_EQ(2, base->m_B);
    // Dynamic values belong to the root, which both classes share, so they are carried over even
    // where the named members are not.
    const CJString* copied = static_cast<const CJString*>(base->FindDynamicValue(comment));
    ASSERT_NE(nullptr, copied);
    EXPECT_STREQ("from the other", copied->GetText());
    // Different addresses show that the value was duplicated. Each object can then change or
    // release its own text without touching the other's.
    EXPECT_NE(other->FindDynamicValue(comment), base->FindDynamicValue(comment));
}

TEST_F(ObjectTest, EqualityNeedsTheSameClass)
{
    CObjTestBase* base = Make<CObjTestBase>();
    CObjTestOther* other = Make<CObjTestOther>();
    // The members are equal by value, 1 and 2 in both objects, which leaves the class as the only
    // reason for the inequality below.
    EXPECT_EQ(base->m_A, other->m_A);
    EXPECT_EQ(base->m_B, other->m_B);
    EXPECT_FALSE(base->IsEqual(other));
    EXPECT_FALSE(base->IsEqual(nullptr));

    CObjTestBase* twin = Make<CObjTestBase>();
    EXPECT_TRUE(base->IsEqual(twin));
    twin->m_B = 7;
    EXPECT_FALSE(base->IsEqual(twin));
}

TEST_F(ObjectTest, CloneAndCreateSameClass)
{
    CObjTestDerived* source = Make<CObjTestDerived>();
    source->m_C = -3;
    source->m_Name = "Anemone";
    CObject* clone = source->Clone(__FILE__, __LINE__);
    ASSERT_NE(nullptr, clone);
    // The caller owns what Clone returns, so it is handed to the fixture. The same goes for
    // CreateSameClass below.
    m_Made.Add(clone);
    EXPECT_EQ(CObjTestDerived::SGetClassInfo(), clone->GetClassInfo());
    // Equality needs the same class as well as equal values, so this covers the derived members C
    // and Name too.
    EXPECT_TRUE(clone->IsEqual(source));

    CObject* fresh = source->CreateSameClass(__FILE__, __LINE__);
    ASSERT_NE(nullptr, fresh);
    m_Made.Add(fresh);
    EXPECT_EQ(CObjTestDerived::SGetClassInfo(), fresh->GetClassInfo());

    EXPECT_EQ(nullptr, CObjTestAbstract::SGetClassInfo()->Create(__FILE__, __LINE__));
}

// ---------------------------------------------------------------------------------------------
// Walks
// ---------------------------------------------------------------------------------------------

class CCollectingSearch : public CPropertyTreeSearchCallBack
{
public:
    // Keeps the pointer only and never deletes it; the visited objects stay with their owner.
    void Visit(CObject* object) override { m_Visited.Add(object); }
    CArrayPOD<CObject*> m_Visited;
};

TEST_F(ObjectTest, ValidateLoadAndSearchWalkEveryDescriptor)
{
    CObjTestDerived* object = Make<CObjTestDerived>();
    // Cleared after Make, so that only the calls made by the walks below are counted.
    Counts() = CCallCounts();
    object->ValidateProperties();
    // The class's own hook runs once for the object, while the descriptors are validated one by
    // one.
    EXPECT_EQ(1, object->m_ClassValidations);
    EXPECT_EQ(3, Counts().m_Validated);         // A, B and C; the others answer true themselves

    object->LoadReferencedItems();
    EXPECT_EQ(3, Counts().m_Loaded);

    CCollectingSearch search;
    object->SearchPropertyTree(search);
    // The search reports the object once, however many descriptors it has, and the descriptors are
    // then asked separately, as the count of 3 shows.
    ASSERT_EQ(1u, search.m_Visited.GetCount());
    EXPECT_EQ(object, search.m_Visited[0]);
    EXPECT_EQ(3, Counts().m_Searched);
}

TEST_F(ObjectTest, DescriptionCountsAndPropertyText)
{
    CObjTestDerived* object = Make<CObjTestDerived>();
    // Shown descriptors: Dynamic Properties (empty without values), A, C, Name; B is hidden.
    EXPECT_EQ("Obj Test Derived  1 ", Description(object));
    // Only A follows the class name: C and Name are shown but are not summary properties, so their
    // values stay out. Removing "Derived" leaves the spacing and the value in place.
    EXPECT_EQ("Obj Test  1 ", Description(object, "Derived"));
    EXPECT_EQ(5u, object->GetPropertyCount());
    EXPECT_EQ(2u, object->CountSummaryProperties());   // Dynamic Properties and A

    // B is hidden: the base shows its dynamic values and A.
    CObjTestBase* base = Make<CObjTestBase>();
    base->m_A = 4;
    EXPECT_EQ("Obj Test Base  4 ", Description(base));

    // The lower-case name finds the descriptor "C", so names are matched without regard to case.
    object->SetPropertyFromText("c", CJString("-2"), nullptr);
    EXPECT_EQ(-2, object->m_C);
    // An unknown name is passed over without effect.
    object->SetPropertyFromText("No Such Property", CJString("9"), nullptr);
    // C is limited to -3 to 3, so 40 is stored as 3.
    object->SetPropertyFromText("C", CJString("40"), nullptr);    // the type clamps
    EXPECT_EQ(3, object->m_C);

    CJString text("C=");
    // With true the value is added to the text, so "C=" becomes "C=3". With false, as below, the
    // old content is replaced.
    object->AppendPropertyText(object->GetClassInfo()->FindProperty("C"), text, true);
    EXPECT_STREQ("C=3", text.GetText());
    object->AppendPropertyText(object->GetClassInfo()->FindProperty("Name"), text, false);
    EXPECT_STREQ("nameless", text.GetText());
}

// ---------------------------------------------------------------------------------------------
// Typed object pointers
// ---------------------------------------------------------------------------------------------

TEST_F(ObjectTest, TypedPointersStoreOnlyObjectsOfTheirBound)
{
    CObjTestBase* slot = nullptr;
    // The wrapper is given the address of the slot, so each Set is visible in the variable itself.
    CTypedCObjectPointer<CObjTestBase> typed(&slot);
    EXPECT_EQ(CObjTestBase::SGetClassInfo(), typed.GetClassBound());

    CObjTestDerived* derived = Make<CObjTestDerived>();
    typed.Set(derived);
    EXPECT_EQ(derived, slot);
    EXPECT_EQ(derived, typed.Get());

    typed.Set(Make<CObjTestOther>());           // not a CObjTestBase: null is stored
    EXPECT_EQ(nullptr, slot);
    // The slot is filled again first, so that the null found afterwards must come from storing
    // null.
    typed.Set(derived);
    typed.Set(nullptr);
    EXPECT_EQ(nullptr, slot);

    CClassThatCanNotBeConstructedOrDerivedFrom* nothing = nullptr;
    CTypedCObjectPointer<CClassThatCanNotBeConstructedOrDerivedFrom> none(&nothing);
    // The derived object is not of the placeholder class, so it is refused like the unrelated
    // object above.
    none.Set(derived);
    EXPECT_EQ(nullptr, nothing);

    CObject* any = nullptr;
    // No bound is given, so an object of whatever class can be stored.
    CUntypedCObjectPointer untyped(&any, nullptr);
    untyped.Set(derived);
    EXPECT_EQ(derived, any);
    CUntypedCObjectPointer bounded(&any, CObjTestDerived::SGetClassInfo());
    // The variable still holds the derived object from above. Finding null shows that a refused
    // object overwrites the old pointer and does not leave it standing. A base object does not
    // satisfy a derived bound.
    bounded.Set(Make<CObjTestBase>());
    EXPECT_EQ(nullptr, any);
    EXPECT_EQ(CObjTestDerived::SGetClassInfo(), bounded.GetClassBound());
}

} // namespace
