// Damaged object data, as a broken or hostile file would give it: objects that a read deletes
// leave the reference tables at once, every reading loop moves on, named arrays keep to their
// names, nesting has a limit and bit-packed counts are bounded by the bits that are left.
#include "ArrayProperty.h"
#include "ObjectPointerProperty.h"
#include "ObjectReferenceProperty.h"
#include "PropertyTypes.h"
#include "StructPropsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace structprops {

class CDamageLeaf : public CObject
{
    DECLARE_CLASS_INFO(CDamageLeaf, CObject)
public:
    CDamageLeaf()               { }
    ~CDamageLeaf() override     { DestructOwnProperties(); }

    int32_t         m_Value;
    CObject*        m_pRef;
    CDamageLeaf*    m_pChild;
};

IMPLEMENT_CLASS_INFO(CDamageLeaf, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Value", nullptr, m_Value, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_REFERENCE_PROPERTY("Ref", m_pRef, PROPERTY_SHOWN, nullptr);
    CLASS_POINTER_PROPERTY("Child", m_pChild, PROPERTY_SHOWN, nullptr, nullptr);
}

class CDamageOtherLeaf : public CDamageLeaf
{
    DECLARE_CLASS_INFO(CDamageOtherLeaf, CDamageLeaf)
public:
    CDamageOtherLeaf()              { }
    ~CDamageOtherLeaf() override    { DestructOwnProperties(); }

    int32_t         m_Extra;
};

IMPLEMENT_CLASS_INFO(CDamageOtherLeaf, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Extra", nullptr, m_Extra, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

CNameList* Compass()
{
    static CNameList s_List({ "North", "East", "South", "West" });
    return &s_List;
}

class CDamageRoot : public CObject
{
    DECLARE_CLASS_INFO(CDamageRoot, CObject)
public:
    CDamageRoot()               { }
    ~CDamageRoot() override     { DestructOwnProperties(); }

    CDamageLeaf*                m_pOwned;
    CArrayPOD<CDamageLeaf*>     m_Tiles;
    CArrayPOD<int32_t>          m_Slots;        // one per name of Compass()
    CObject*                    m_pRef;
    int32_t                     m_After;
};

IMPLEMENT_CLASS_INFO(CDamageRoot, 1.0f)
{
    CLASS_POINTER_PROPERTY("Owned", m_pOwned, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_ARRAY_PROPERTY("Tiles", m_Tiles, PROPERTY_SHOWN, nullptr,
                         ELEMENT_POINTER_PROPERTY(CDamageLeaf, "Tile", PROPERTY_SHOWN, nullptr));
    CLASS_ARRAY_PROPERTY("Slots", m_Slots, PROPERTY_SHOWN, Compass(),
                         ELEMENT_PROPERTY(CIntProperty, int32_t, "Slot", PROPERTY_SHOWN, 0, nullptr, 0, 0));
    CLASS_REFERENCE_PROPERTY("Ref", m_pRef, PROPERTY_SHOWN, nullptr);
    CLASS_PROPERTY(CIntProperty, "After", nullptr, m_After, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

std::string RootBlock(std::initializer_list<const char*> inner)
{
    return "CDamageRoot\r\n{\r\n" + Lines(inner) + "}\r\n";
}

// ---------------------------------------------------------------------------------------------
// Objects a read deletes leave the reference tables
// ---------------------------------------------------------------------------------------------

// Each text makes an object that registers an identifier (and a pending field inside it), then
// deletes it within the same read; a reference later names the identifier. Before the mend the
// end of the pass wrote into the deleted object and validated it (found by the sanitizer).
TEST(ObjectReadDamage, ObjectsDeletedByTheReadAreNeverPatchedOrFound)
{
    const struct {
        const char* m_What;
        std::string m_Text;
    } cases[] = {
        {"a second held object of another class replaces the first",
         RootBlock({"\tOwned=CDamageLeaf", "\t{", "\t\tObject ID=5", "\t\tRef=0x00000007", "\t}",
                    "\tOwned=CDamageOtherLeaf", "\t{", "\t\tObject ID=7", "\t}",
                    "\tRef=0x00000005"})},
        {"a second array block empties the array of held objects",
         RootBlock({"\tTiles=Array", "\t{", "\t\tTile=CDamageLeaf", "\t\t{", "\t\t\tObject ID=5",
                    "\t\t\tRef=0x00000007", "\t\t}", "\t}",
                    "\tTiles=Array", "\t{", "\t}",
                    "\tOwned=CDamageLeaf", "\t{", "\t\tObject ID=7", "\t}",
                    "\tRef=0x00000005"})},
        {"reading the same class again resets the held object and frees its children",
         RootBlock({"\tOwned=CDamageLeaf", "\t{", "\t\tChild=CDamageLeaf", "\t\t{", "\t\t\tObject ID=5",
                    "\t\t\tRef=0x00000007", "\t\t}", "\t}",
                    "\tOwned=CDamageLeaf", "\t{", "\t\tObject ID=7", "\t}",
                    "\tRef=0x00000005"})},
    };
    for (const auto& c : cases) {
        CDamageRoot root;
        root.ResetToDefaults();
        EXPECT_TRUE(ReadText(&root, c.m_Text, true)) << c.m_What;
        EXPECT_EQ(nullptr, root.m_pRef) << c.m_What;      // the object it named is gone
        ASSERT_NE(nullptr, root.m_pOwned) << c.m_What;
        EXPECT_EQ(nullptr, root.m_pOwned->m_pChild) << c.m_What;
    }
}

// A reference filled at once (its target was read earlier) whose target the same read then
// replaces: the field ends empty instead of pointing at the deleted object, which the end of
// the pass used to validate (found by fuzzing).
TEST(ObjectReadDamage, ReferenceFilledAtOnceLosesItsTargetWhenTheReadDeletesIt)
{
    CDamageRoot root;
    root.ResetToDefaults();
    ASSERT_TRUE(ReadText(&root, RootBlock({"\tOwned=CDamageLeaf", "\t{", "\t\tObject ID=5", "\t}",
                                           "\tRef=0x00000005",
                                           "\tOwned=CDamageOtherLeaf", "\t{", "\t}"}),
                         true));
    ASSERT_TRUE(root.m_pOwned && root.m_pOwned->IsKindOf(CDamageOtherLeaf::SGetClassInfo()));
    EXPECT_EQ(nullptr, root.m_pRef);
}

// A reference to an object that survives the read is still filled.
TEST(ObjectReadDamage, ReferencesToSurvivingObjectsAreStillFilled)
{
    CDamageRoot root;
    root.ResetToDefaults();
    ASSERT_TRUE(ReadText(&root, RootBlock({"\tOwned=CDamageLeaf", "\t{", "\t\tObject ID=5", "\t}",
                                           "\tOwned=CDamageOtherLeaf", "\t{", "\t\tObject ID=7",
                                           "\t\tRef=0x00000007", "\t}", "\tRef=0x00000007"}),
                         true));
    ASSERT_TRUE(root.m_pOwned && root.m_pOwned->IsKindOf(CDamageOtherLeaf::SGetClassInfo()));
    EXPECT_EQ(root.m_pOwned, root.m_pRef);
    EXPECT_EQ(root.m_pOwned, root.m_pOwned->m_pRef);
}

// ---------------------------------------------------------------------------------------------
// Every reading loop moves on
// ---------------------------------------------------------------------------------------------

// An array of held objects whose line is not exactly "Array" added an element and met the same
// line again, for ever.
TEST(ObjectReadDamage, ArrayLineThatIsNotArrayIsPassedOver)
{
    for (const char* line : {"\tTiles=x", "\tTiles=Array ", "\tTiles="}) {
        CDamageRoot root;
        root.ResetToDefaults();
        EXPECT_TRUE(ReadText(&root, RootBlock({line, "\tAfter=3"}))) << line;
        EXPECT_EQ(0u, root.m_Tiles.GetCount()) << line;
        EXPECT_EQ(3, root.m_After) << line;
    }
}

// ---------------------------------------------------------------------------------------------
// Named arrays keep to their names
// ---------------------------------------------------------------------------------------------

// An element name met at the object's level went to a new fifth element; the binary save then
// wrote a nameless entry that the binary load refused.
TEST(ObjectReadDamage, NamedElementAtTheObjectLevelGoesToItsSlotAndSurvivesBinary)
{
    CDamageRoot root;
    root.ResetToDefaults();
    ASSERT_TRUE(ReadText(&root, RootBlock({"\tSlots=Array", "\t{", "\t\tNorth=1", "\t\tEast=2",
                                           "\t\tSouth=3", "\t\tWest=4", "\t}", "\tNorth=5",
                                           "\tNowhere=6", "\tAfter=1"})));
    ASSERT_EQ(4u, root.m_Slots.GetCount());
    EXPECT_EQ(5, root.m_Slots[0]);
    EXPECT_EQ(4, root.m_Slots[3]);

    CDamageRoot copy;
    copy.ResetToDefaults();
    ASSERT_TRUE(ReadBinary(&copy, WriteBinary(&root)));
    EXPECT_TRUE(copy.IsEqual(&root));
}

// ---------------------------------------------------------------------------------------------
// Nesting has a limit
// ---------------------------------------------------------------------------------------------

std::string NestedLeaves(uint32_t depth)
{
    std::string text = "CDamageLeaf\r\n{\r\n";
    for (uint32_t i = 0; i < depth; ++i)
        text += "Child=CDamageLeaf\r\n{\r\n";
    text += "Value=1\r\n";
    for (uint32_t i = 0; i <= depth; ++i)
        text += "}\r\n";
    return text;
}

// About half a megabyte of nested blocks overflowed the stack; now the read fails with a report.
TEST(ObjectReadDamage, NestingBeyondTheLimitFailsInsteadOfExhaustingTheStack)
{
    CDamageLeaf fits;
    ASSERT_TRUE(ReadText(&fits, NestedLeaves(kMaxObjectNestingDepth - 1)));
    uint32_t levels = 0;
    for (CDamageLeaf* leaf = &fits; leaf->m_pChild; leaf = leaf->m_pChild)
        ++levels;
    EXPECT_EQ(kMaxObjectNestingDepth - 1, levels);

    CDamageLeaf deep;
    EXPECT_FALSE(ReadText(&deep, NestedLeaves(30000)));
}

TEST(ObjectReadDamage, BinaryNestingBeyondTheLimitFails)
{
    CDamageLeaf top;
    top.ResetToDefaults();
    CDamageLeaf* leaf = &top;
    for (uint32_t i = 0; i < kMaxObjectNestingDepth + 5; ++i) {
        leaf->m_pChild = new (__FILE__, __LINE__) CDamageLeaf;
        leaf = leaf->m_pChild;
        leaf->ResetToDefaults();
    }
    std::string bytes = WriteBinary(&top);
    CDamageLeaf copy;
    copy.ResetToDefaults();
    EXPECT_FALSE(ReadBinary(&copy, bytes));
}

// ---------------------------------------------------------------------------------------------
// Bit-packed counts are bounded by the bits left
// ---------------------------------------------------------------------------------------------

// Seven bytes asked for a gigabyte of elements before anything looked at the bits left.
TEST(ObjectReadDamage, BitPackedCountBeyondTheBitsLeftFailsBeforeAllocating)
{
    CDamageRoot root;
    root.ResetToDefaults();
    const CPropertyArrayProperty* slots =
        static_cast<const CPropertyArrayProperty*>(CDamageRoot::SGetClassInfo()->FindProperty("Slots"));
    ASSERT_NE(nullptr, slots);

    ASSERT_EQ(4u, root.m_Slots.GetCount());  // one per name
    CNetworkMessageStream stream;
    stream.WriteBool(false);                 // the count differs from the receiver's
    stream.WriteUint32(0x0FFFFFFFu);
    stream.WriteByte(0xFF);
    EXPECT_FALSE(slots->ReadBits(&root, stream));
    EXPECT_EQ(4u, root.m_Slots.GetCount());  // nothing was made for it

    // A count the bits can hold is read; the sender encodes against the receiver's state.
    CDamageRoot sender;
    sender.ResetToDefaults();
    sender.m_Slots.SetCount(2);
    sender.m_Slots[0] = 10;
    sender.m_Slots[1] = 20;
    CNetworkMessageStream fine;
    slots->WriteBits(&sender, fine, &root);
    EXPECT_TRUE(slots->ReadBits(&root, fine));
    ASSERT_EQ(2u, root.m_Slots.GetCount());
    EXPECT_EQ(20, root.m_Slots[1]);
}

} // namespace structprops
