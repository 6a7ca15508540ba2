// Arrays of values and arrays of owned objects: text, binary and bit forms, resizing rules,
// name lists, and counts from damaged data.
#include "ArrayProperty.h"

#include "PropertyTypes.h"
#include "PropertyTypesTestSupport.h"
#include "StructPropsTestSupport.h"
#include "ValueProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>



namespace structprops {

using proptest::CMemoryFile;

// Runs array properties over a sheet object that holds each kind of array: plain values, strings,
// values named by a fixed list, unwrapped values and owned objects. The class info of CScoreSheet
// binds each member to a property; a test fetches that property by name and passes it the sheet to
// work on, or writes and reads the whole sheet. Most round trips write m_Sheet, read the result
// into a second sheet and compare the two. Other tests feed hand-made text, bytes or bits to check
// what is ignored, what is refused and what the array holds afterwards.
CNameList* Slots()
{
    static CNameList s_List({ "Red", "Green", "Blue" });
    return &s_List;
}

// Element class of the object arrays. Its two values have different defaults, so a test can tell
// an element that was reset from one that is merely zeroed.
class CArrayItem : public CObject
{
    DECLARE_CLASS_INFO(CArrayItem, CObject)
public:
    CArrayItem()            { }
    ~CArrayItem() override  { DestructOwnProperties(); }

    int32_t     m_Size;
    int32_t     m_Weight;
};

IMPLEMENT_CLASS_INFO(CArrayItem, 1.0f)
{
    // The default of 1 is what the tests look for in an element that no data has set.
    CLASS_PROPERTY(CIntProperty, "Size", nullptr, m_Size, PROPERTY_SHOWN, 1, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Weight", nullptr, m_Weight, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

class CScoreSheet : public CObject
{
    DECLARE_CLASS_INFO(CScoreSheet, CObject)
public:
    CScoreSheet()               { }
    ~CScoreSheet() override     { DestructOwnProperties(); }

    CArrayPOD<int32_t>  m_Scores;
    // The count and the pointer form one array: the "Names" property changes both together, so
    // neither should be set alone.
    uint32_t            m_NameCount;
    CJString*           m_pNames;
    CArrayPOD<int32_t>  m_Slots;        // one per name of Slots()
    CArrayPOD<int32_t>  m_Plain;        // without the "Array" wrapper
    CArray<CArrayItem>  m_Items;
    CArray<CArrayItem>  m_NamedItems;   // one per name of Slots()
    int32_t             m_After;
};

IMPLEMENT_CLASS_INFO(CScoreSheet, 1.0f)
{
    CLASS_ARRAY_PROPERTY("Scores", m_Scores, PROPERTY_SHOWN, nullptr,
                         ELEMENT_PROPERTY(CIntProperty, int32_t, "Score", PROPERTY_SHOWN, 0, nullptr, 0, 0));
    // Takes a separate count and pointer instead of an array object. New strings start as "?",
    // which tells them from strings read as empty.
    CLASS_ARRAY_MEMBERS_PROPERTY("Names", m_NameCount, m_pNames, PROPERTY_SHOWN, nullptr,
                                 ELEMENT_PROPERTY(CJStringProperty, CJString, "Name", PROPERTY_SHOWN, "?", nullptr));
    // The name list fixes the count at three and gives each element its own name in the text; the
    // element name "Slot" does not appear there.
    CLASS_ARRAY_PROPERTY("Slots", m_Slots, PROPERTY_SHOWN, Slots(),
                         ELEMENT_PROPERTY(CIntProperty, int32_t, "Slot", PROPERTY_SHOWN, 7, nullptr, 0, 0));
    CPropertyArrayProperty* plain = CLASS_ARRAY_PROPERTY("Plain", m_Plain, PROPERTY_SHOWN, nullptr,
        ELEMENT_PROPERTY(CIntProperty, int32_t, "Plain Value", PROPERTY_SHOWN, 0, nullptr, 0, 0));
    // Without the wrapper there is no "Plain=Array" block: each element is a line of the sheet
    // itself, preceded by the separator.
    plain->SetWrapper(false);
    plain->SetSeparator("----------");
    CLASS_OBJECT_ARRAY_PROPERTY("Items", m_Items, PROPERTY_SHOWN, nullptr);
    CLASS_OBJECT_ARRAY_PROPERTY("Named Items", m_NamedItems, PROPERTY_SHOWN, Slots());
    // Registered after the arrays, so a value read here shows that the reader came back from an
    // array block to the sheet.
    CLASS_PROPERTY(CIntProperty, "After", nullptr, m_After, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

// The cast is unchecked, so T must fit the kind of property registered under that name. A missing
// name is reported but does not stop the test, and null is returned.
template <class T>
const T* Property(const char* name)
{
    CProperty* property = CScoreSheet::SGetClassInfo()->FindProperty(name);
    EXPECT_NE(nullptr, property) << name;
    return static_cast<const T*>(property);
}

// Copies the elements in use, not the spare capacity; an empty array gives an empty vector.
std::vector<int32_t> Values(const CArrayPOD<int32_t>& array)
{
    return std::vector<int32_t>(array.m_Data, array.m_Data + array.m_Count);
}

// Appends to what the array holds already and does not replace it.
void Fill(CArrayPOD<int32_t>& array, std::initializer_list<int32_t> values)
{
    for (int32_t value : values)
        array.Add(value);
}

// Wraps the given lines as the text of a whole sheet; each inner line brings its own tab and line
// end.
std::string Block(const std::string& inner)
{
    return "CScoreSheet\r\n{\r\n" + inner + "}\r\n";
}

class ArrayPropertyTest : public testing::Test
{
protected:
    // The defaults already fill the arrays with a name list: three slots of 7 and three named
    // items.
    void SetUp() override { m_Sheet.ResetToDefaults(); }

    CScoreSheet m_Sheet;
};

// ---------------------------------------------------------------------------------------------
// Arrays of values: text
// ---------------------------------------------------------------------------------------------

TEST_F(ArrayPropertyTest, ScoresWriteTheArrayBlockAndReadBackEqual)
{
    Fill(m_Sheet.m_Scores, { 10, 20, 30 });
    std::string text = WriteText(&m_Sheet);
    EXPECT_NE(std::string::npos, text.find("\tScores=Array\r\n\t{\r\n\t\tItem Count=3\r\n\t\tScore=10\r\n"
                                           "\t\tScore=20\r\n\t\tScore=30\r\n\t}\r\n")) << text;
    CScoreSheet copy;
    ASSERT_TRUE(ReadText(&copy, text));
    EXPECT_EQ((std::vector<int32_t>{ 10, 20, 30 }), Values(copy.m_Scores));
    // Compares the other members too, not only the scores checked above.
    EXPECT_TRUE(copy.IsEqual(&m_Sheet));
}

TEST_F(ArrayPropertyTest, CountLineFromTwoElements)
{
    Fill(m_Sheet.m_Scores, { 4 });
    EXPECT_EQ(std::string::npos, WriteText(&m_Sheet).find("Item Count"));
    // Adds to the 4 from before, so the array now has two elements and the count line appears.
    Fill(m_Sheet.m_Scores, { 5 });
    EXPECT_NE(std::string::npos, WriteText(&m_Sheet).find("\t\tItem Count=2\r\n"));
}

TEST_F(ArrayPropertyTest, DeclaredCountsAndExtraLines)
{
    // Five declared, two given: the array holds the two the file gives, never slots it did not fill.
    ASSERT_TRUE(ReadText(&m_Sheet, Block("\tScores=Array\r\n\t{\r\n\t\tArray Count=5\r\n\t\tScore=1\r\n"
                                         "\t\tScore=2\r\n\t}\r\n\tAfter=9\r\n")));
    EXPECT_EQ((std::vector<int32_t>{ 1, 2 }), Values(m_Sheet.m_Scores));
    EXPECT_EQ(9, m_Sheet.m_After);
    // A declared count and no item at all: empty.
    ASSERT_TRUE(ReadText(&m_Sheet, Block("\tScores=Array\r\n\t{\r\n\t\tItem Count=3\r\n\t}\r\n")));
    // The two values of the previous read are gone: reading the block replaces the contents and
    // does not add to them.
    EXPECT_EQ((std::vector<int32_t>{}), Values(m_Sheet.m_Scores));

    // More lines than declared grow the array one by one.
    ASSERT_TRUE(ReadText(&m_Sheet, Block("\tScores=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tScore=1\r\n"
                                         "\t\tScore=2\r\n\t\tScore=3\r\n\t}\r\n")));
    EXPECT_EQ((std::vector<int32_t>{ 1, 2, 3 }), Values(m_Sheet.m_Scores));
}

// The line after the empty one belongs to the owner again.
TEST_F(ArrayPropertyTest, EmptyLineEndsTheBlock)
{
    ReadText(&m_Sheet, Block("\tScores=Array\r\n\t{\r\n\t\tScore=1\r\n\r\n\t\tAfter=5\r\n\t}\r\n"));
    EXPECT_EQ((std::vector<int32_t>{ 1 }), Values(m_Sheet.m_Scores));
    // The line stands at the depth of the array's elements, yet it reaches the sheet: the empty
    // line decides, not the indent.
    EXPECT_EQ(5, m_Sheet.m_After);
}

TEST_F(ArrayPropertyTest, ImplausibleTextCountsAreIgnored)
{
    ASSERT_TRUE(ReadText(&m_Sheet, Block("\tScores=Array\r\n\t{\r\n\t\tItem Count=2000000000\r\n"
                                         "\t\tScore=6\r\n\t\tScore=7\r\n\t}\r\n")));
    // The count line is passed over and the two values are added one by one, so a wrong number
    // costs neither the read nor the data.
    EXPECT_EQ((std::vector<int32_t>{ 6, 7 }), Values(m_Sheet.m_Scores));
    ASSERT_TRUE(ReadText(&m_Sheet, Block("\tScores=Array\r\n\t{\r\n\t\tItem Count=-1\r\n\t\tScore=8\r\n\t}\r\n")));
    EXPECT_EQ((std::vector<int32_t>{ 8 }), Values(m_Sheet.m_Scores));

    // Text from the editor is the count.
    const CPropertyArrayProperty* scores = Property<CPropertyArrayProperty>("Scores");
    EXPECT_TRUE(scores->ReadText(&m_Sheet, CJString("4"), nullptr));
    EXPECT_EQ(4u, m_Sheet.m_Scores.m_Count);
    EXPECT_FALSE(scores->ReadText(&m_Sheet, CJString("-3"), nullptr));
    // This number would fit an unsigned 32-bit count, but it is refused all the same, and the four
    // elements stay.
    EXPECT_FALSE(scores->ReadText(&m_Sheet, CJString("4000000000"), nullptr));
    EXPECT_EQ(4u, m_Sheet.m_Scores.m_Count);
}

TEST_F(ArrayPropertyTest, UnwrappedElementsAreLinesOfTheOwner)
{
    Fill(m_Sheet.m_Plain, { 3, 4 });
    std::string text = WriteText(&m_Sheet);
    EXPECT_NE(std::string::npos, text.find("\t----------\r\n\tPlain Value=3\r\n\t----------\r\n\tPlain Value=4\r\n"))
        << text;
    // The element lines begin with "Plain Value=", so this search would find only a wrapper line
    // of the array itself.
    EXPECT_EQ(std::string::npos, text.find("Plain="));
    CScoreSheet copy;
    ASSERT_TRUE(ReadText(&copy, text));
    EXPECT_EQ((std::vector<int32_t>{ 3, 4 }), Values(copy.m_Plain));
}

TEST_F(ArrayPropertyTest, StringElementsKeepTheirMultiLineForm)
{
    const CPropertyArrayProperty* names = Property<CPropertyArrayProperty>("Names");
    // The property is const because it only describes the member; the sheet passed in is what
    // changes.
    names->SetCount(&m_Sheet, 3);
    EXPECT_STREQ("?", m_Sheet.m_pNames[2].GetText());    // new elements take the element default
    m_Sheet.m_pNames[0] = "one";
    // A line holding only a brace inside a string must not be taken for the end of the array
    // block.
    m_Sheet.m_pNames[1] = "two\n}\nlines";
    m_Sheet.m_pNames[2] = "";
    CScoreSheet copy;
    ASSERT_TRUE(ReadText(&copy, WriteText(&m_Sheet)));
    ASSERT_EQ(3u, copy.m_NameCount);
    EXPECT_STREQ("one", copy.m_pNames[0].GetText());
    EXPECT_STREQ("two\n}\nlines", copy.m_pNames[1].GetText());
    EXPECT_STREQ("", copy.m_pNames[2].GetText());

    // Copies are independent.
    CScoreSheet other;
    other.CopyFrom(&m_Sheet);
    other.m_pNames[0] = "changed";
    EXPECT_STREQ("one", m_Sheet.m_pNames[0].GetText());
}

TEST_F(ArrayPropertyTest, NameListFixesTheCountAndNamesTheElements)
{
    // Nobody has set a count: the name list supplies three elements and the element default fills
    // them.
    EXPECT_EQ((std::vector<int32_t>{ 7, 7, 7 }), Values(m_Sheet.m_Slots));
    m_Sheet.m_Slots[2] = 3;
    std::string text = WriteText(&m_Sheet);
    EXPECT_NE(std::string::npos, text.find("\tSlots=Array\r\n\t{\r\n\t\tRed=7\r\n\t\tGreen=7\r\n\t\tBlue=3\r\n\t}\r\n"))
        << text;
    // A stream that omits defaults leaves the default elements out.
    std::string tracked = WriteText(&m_Sheet, true);
    EXPECT_NE(std::string::npos, tracked.find("\t\tBlue=3\r\n")) << tracked;
    EXPECT_EQ(std::string::npos, tracked.find("Red=7")) << tracked;

    CScoreSheet copy;
    // Names match without regard to case, so "blue" sets element 2. "Purple" is no name of the
    // list and is skipped, and the elements not mentioned keep 7.
    ASSERT_TRUE(ReadText(&copy, Block("\tSlots=Array\r\n\t{\r\n\t\tblue=1\r\n\t\tPurple=5\r\n\t}\r\n")));
    EXPECT_EQ((std::vector<int32_t>{ 7, 7, 1 }), Values(copy.m_Slots));
}

// ---------------------------------------------------------------------------------------------
// Resizing
// ---------------------------------------------------------------------------------------------

TEST_F(ArrayPropertyTest, CapacityRules)
{
    const CPropertyArrayProperty* scores = Property<CPropertyArrayProperty>("Scores");
    // Growth reserves twice the count asked for: 1 gives room for 2, the second element fits, and
    // 3 gives room for 6.
    scores->SetCount(&m_Sheet, 1);
    EXPECT_EQ(2u, m_Sheet.m_Scores.m_Capacity);
    scores->SetCount(&m_Sheet, 2);
    EXPECT_EQ(2u, m_Sheet.m_Scores.m_Capacity);
    scores->SetCount(&m_Sheet, 3);
    EXPECT_EQ(6u, m_Sheet.m_Scores.m_Capacity);

    // The last argument asks for the exact size: 64 and not 128.
    scores->SetCount(&m_Sheet, 64, -1, true);
    EXPECT_EQ(64u, m_Sheet.m_Scores.m_Capacity);
    // Going from 64 down to 3 gives the spare room back, leaving exactly 3.
    scores->SetCount(&m_Sheet, 3);
    EXPECT_EQ(3u, m_Sheet.m_Scores.m_Capacity);

    scores->SetCount(&m_Sheet, 20, -1, true);
    // Here the larger buffer is kept, and a count of 0 keeps it too. A smaller count therefore
    // does not always mean a smaller capacity.
    scores->SetCount(&m_Sheet, 1);
    EXPECT_EQ(20u, m_Sheet.m_Scores.m_Capacity);
    scores->SetCount(&m_Sheet, 0);
    EXPECT_EQ(0u, m_Sheet.m_Scores.m_Count);
    EXPECT_EQ(20u, m_Sheet.m_Scores.m_Capacity);
}

TEST_F(ArrayPropertyTest, InsertAndRemoveAtPositions)
{
    const CPropertyArrayProperty* scores = Property<CPropertyArrayProperty>("Scores");
    Fill(m_Sheet.m_Scores, { 1, 2, 3 });
    // When the count falls, the position tells where elements are removed: the 2 at position 1
    // goes and the 3 moves down.
    scores->SetCount(&m_Sheet, 2, 1);
    EXPECT_EQ((std::vector<int32_t>{ 1, 3 }), Values(m_Sheet.m_Scores));
    scores->SetCount(&m_Sheet, 1);
    // When the count grows, the position tells where the new element goes; it takes the element
    // default of 0.
    scores->SetCount(&m_Sheet, 2, 0);
    EXPECT_EQ((std::vector<int32_t>{ 0, 1 }), Values(m_Sheet.m_Scores));
    // With a reallocation too: strings move without being copied or lost.
    const CPropertyArrayProperty* names = Property<CPropertyArrayProperty>("Names");
    names->SetCount(&m_Sheet, 2);
    m_Sheet.m_pNames[0] = "a";
    m_Sheet.m_pNames[1] = "b";
    names->SetCount(&m_Sheet, 3, 1);
    EXPECT_STREQ("a", m_Sheet.m_pNames[0].GetText());
    EXPECT_STREQ("?", m_Sheet.m_pNames[1].GetText());
    EXPECT_STREQ("b", m_Sheet.m_pNames[2].GetText());
    // Going from three to one at position 0 removes two elements, "a" and "?", and leaves "b".
    names->SetCount(&m_Sheet, 1, 0);
    EXPECT_STREQ("b", m_Sheet.m_pNames[0].GetText());
}

// ---------------------------------------------------------------------------------------------
// Arrays of values: binary and bit forms
// ---------------------------------------------------------------------------------------------

TEST_F(ArrayPropertyTest, BinaryRoundTripSizesExactly)
{
    Fill(m_Sheet.m_Scores, { -1, 2, 300 });
    m_Sheet.m_Slots[1] = 42;
    const CPropertyArrayProperty* names = Property<CPropertyArrayProperty>("Names");
    names->SetCount(&m_Sheet, 1);
    m_Sheet.m_pNames[0] = "solo";
    CScoreSheet copy;
    ASSERT_TRUE(ReadBinary(&copy, WriteBinary(&m_Sheet)));
    EXPECT_EQ((std::vector<int32_t>{ -1, 2, 300 }), Values(copy.m_Scores));
    // The count comes first in binary data, so the array is sized once, without the spare room
    // that growth by steps leaves.
    EXPECT_EQ(3u, copy.m_Scores.m_Capacity);
    EXPECT_EQ((std::vector<int32_t>{ 7, 42, 7 }), Values(copy.m_Slots));
    EXPECT_STREQ("solo", copy.m_pNames[0].GetText());
    EXPECT_TRUE(copy.IsEqual(&m_Sheet));
}

TEST_F(ArrayPropertyTest, BinaryNamesAndDamagedCounts)
{
    const CPropertyArrayProperty* slots = Property<CPropertyArrayProperty>("Slots");
    CMemoryFile written;
    slots->WriteBinary(&m_Sheet, written);
    // The count, then for each element the length of its name, the name and the value, numbers
    // with the high byte first: 4 + 11 + 13 + 12 = 40 bytes. The literal is cut after the length
    // bytes because the B of "Blue" would otherwise be read as another hex digit, and the explicit
    // size is needed for the zero bytes.
    EXPECT_EQ(std::string("\0\0\0\x03" "\0\0\0\x03" "Red" "\0\0\0\x07" "\0\0\0\x05" "Green" "\0\0\0\x07"
                          "\0\0\0\x04" "Blue" "\0\0\0\x07", 40), written.Text());

    CMemoryFile unknown(std::string("\0\0\0\x01" "\0\0\0\x04" "Pink" "\0\0\0\x01", 16));
    // Unlike the text form, which skips a name it does not know, the binary form fails on one.
    EXPECT_FALSE(slots->ReadBinary(&m_Sheet, unknown));

    // A count the data cannot hold fails before anything is allocated; the array is untouched.
    const CPropertyArrayProperty* scores = Property<CPropertyArrayProperty>("Scores");
    Fill(m_Sheet.m_Scores, { 5 });
    // In turn: a huge count with four bytes behind it, the largest count with nothing behind it,
    // nine values announced with room for one, and data that ends inside the count itself.
    const std::string counts[] = {
        std::string("\x7F\xFF\xFF\xFF" "\0\0\0\x01", 8),
        std::string("\xFF\xFF\xFF\xFF", 4),
        std::string("\0\0\0\x09" "\0\0\0\x01", 8),
        std::string("\0\0", 2),
    };
    for (const std::string& bytes : counts) {
        CMemoryFile damaged(bytes);
        EXPECT_FALSE(scores->ReadBinary(&m_Sheet, damaged));
        EXPECT_EQ((std::vector<int32_t>{ 5 }), Values(m_Sheet.m_Scores));
    }
    // A plausible count whose values run out fails too.
    CMemoryFile truncated(std::string("\0\0\0\x03" "\0\0\0\x01" "\0\0\0\x02", 12));
    // Three values need 12 bytes and only 8 follow. Just the failure is checked here, not what the
    // array holds after it.
    EXPECT_FALSE(scores->ReadBinary(&m_Sheet, truncated));
}

TEST_F(ArrayPropertyTest, BitFormSendsOnlyWhatDiffers)
{
    const CPropertyArrayProperty* scores = Property<CPropertyArrayProperty>("Scores");
    CScoreSheet reference;
    Fill(reference.m_Scores, { 1, 2, 3 });
    Fill(m_Sheet.m_Scores, { 1, 9, 3, 4 });

    CNetworkMessageStream stream;
    // Only the 9 and the added 4 travel as values; the 1 and the 3 are marked as equal to the
    // reference.
    scores->WriteBits(&m_Sheet, stream, &reference);
    // count bit 0, the count, three equal bits with one value, and the new element's value.
    CScoreSheet receiver;
    // The receiver must hold the same values as the sender's reference before it reads, since
    // elements marked as equal are not in the stream.
    receiver.CopyFrom(&reference);
    EXPECT_TRUE(scores->ReadBits(&receiver, stream));
    EXPECT_EQ((std::vector<int32_t>{ 1, 9, 3, 4 }), Values(receiver.m_Scores));

    CNetworkMessageStream withoutReference;
    // With no reference the stream stands on its own, so a receiver without any scores ends with
    // all four.
    scores->WriteBits(&m_Sheet, withoutReference, nullptr);
    CScoreSheet empty;
    EXPECT_TRUE(scores->ReadBits(&empty, withoutReference));
    EXPECT_EQ((std::vector<int32_t>{ 1, 9, 3, 4 }), Values(empty.m_Scores));

    // A count no array may hold is refused before anything is allocated.
    CNetworkMessageStream damaged;
    // Built by hand in the order the reader expects: a clear bit saying that the count differs,
    // then the count.
    damaged.WriteBool(false);
    damaged.WriteUint32(0xFFFFFFF0u);
    EXPECT_FALSE(scores->ReadBits(&empty, damaged));
    // The four values from the read before are still there after the refusal.
    EXPECT_EQ(4u, empty.m_Scores.m_Count);
}

// ---------------------------------------------------------------------------------------------
// Arrays of objects
// ---------------------------------------------------------------------------------------------

const CObjectArrayProperty* Items()
{
    return Property<CObjectArrayProperty>("Items");
}

// The cast holds because "Items" is an array of CArrayItem; the index must be below the count.
// Tests ask again after an insert or a removal, as the elements change their positions.
CArrayItem* ItemAt(CScoreSheet& sheet, uint32_t index)
{
    return static_cast<CArrayItem*>(Items()->GetElement(&sheet, index));
}

TEST_F(ArrayPropertyTest, EmptyObjectArrayIsStillWritten)
{
    std::string text = WriteText(&m_Sheet);
    // The count line is there even for zero objects, while an array of values leaves it out when
    // it has just one element.
    EXPECT_NE(std::string::npos, text.find("\tItems=Array\r\n\t{\r\n\t\tArray Count=0\r\n\t}\r\n")) << text;
}

TEST_F(ArrayPropertyTest, ObjectArrayNestsWholeObjects)
{
    Items()->SetCount(&m_Sheet, 2);
    EXPECT_EQ(1, ItemAt(m_Sheet, 1)->m_Size);          // new elements are reset to defaults
    ItemAt(m_Sheet, 0)->m_Size = 5;
    ItemAt(m_Sheet, 1)->m_Weight = 8;
    std::string text = WriteText(&m_Sheet);
    // Weight=0 is written although it is the default, because this form of WriteText leaves
    // nothing out.
    EXPECT_NE(std::string::npos, text.find("\tItems=Array\r\n\t{\r\n\t\tArray Count=2\r\n\t\tArray Item=CArrayItem\r\n"
                                           "\t\t{\r\n\t\t\tSize=5\r\n\t\t\tWeight=0\r\n\t\t}\r\n")) << text;
    CScoreSheet copy;
    ASSERT_TRUE(ReadText(&copy, text));
    ASSERT_EQ(2u, copy.m_Items.m_Count);
    EXPECT_EQ(5, ItemAt(copy, 0)->m_Size);
    EXPECT_EQ(8, ItemAt(copy, 1)->m_Weight);
    EXPECT_TRUE(copy.IsEqual(&m_Sheet));

    CScoreSheet fromBinary;
    ASSERT_TRUE(ReadBinary(&fromBinary, WriteBinary(&m_Sheet)));
    EXPECT_TRUE(fromBinary.IsEqual(&m_Sheet));
}

TEST_F(ArrayPropertyTest, ObjectArrayCountsAndItems)
{
    // Without a count line every item adds an element; items leave out what keeps its default.
    ASSERT_TRUE(ReadText(&m_Sheet, Block("\tItems=Array\r\n\t{\r\n\t\tArray Item=CArrayItem\r\n\t\t{\r\n"
                                         "\t\t\tWeight=3\r\n\t\t}\r\n\t\tArray Item=CArrayItem\r\n\t\t{\r\n\t\t}\r\n"
                                         "\t}\r\n\tAfter=4\r\n")));
    ASSERT_EQ(2u, m_Sheet.m_Items.m_Count);
    // The item's text has no Size line, so the 1 comes from the reset that a new element gets
    // before its own lines are read.
    EXPECT_EQ(1, ItemAt(m_Sheet, 0)->m_Size);
    EXPECT_EQ(3, ItemAt(m_Sheet, 0)->m_Weight);
    EXPECT_EQ(4, m_Sheet.m_After);

    // A declared count of 3 with one item: the one item, nothing the file did not give.
    ASSERT_TRUE(ReadText(&m_Sheet, Block("\tItems=Array\r\n\t{\r\n\t\tArray Count=3\r\n\t\tArray Item=CArrayItem\r\n"
                                         "\t\t{\r\n\t\t\tSize=2\r\n\t\t}\r\n\t}\r\n")));
    // The two items from the first read are replaced, and the two slots that were declared but not
    // given are dropped.
    ASSERT_EQ(1u, m_Sheet.m_Items.m_Count);
    EXPECT_EQ(2, ItemAt(m_Sheet, 0)->m_Size);

    // An implausible declared count is ignored; the items still arrive.
    ASSERT_TRUE(ReadText(&m_Sheet, Block("\tItems=Array\r\n\t{\r\n\t\tArray Count=900000000\r\n"
                                         "\t\tArray Item=CArrayItem\r\n\t\t{\r\n\t\t}\r\n\t}\r\n")));
    EXPECT_EQ(1u, m_Sheet.m_Items.m_Count);
}

TEST_F(ArrayPropertyTest, NamedObjectArraySkipsUnknownItems)
{
    ASSERT_EQ(3u, m_Sheet.m_NamedItems.m_Count);
    // The whole nested block of "Purple" has to be skipped, braces included. Otherwise its closing
    // brace could end the array before "Blue" is reached.
    ASSERT_TRUE(ReadText(&m_Sheet, Block("\tNamed Items=Array\r\n\t{\r\n\t\tArray Count=3\r\n"
                                         "\t\tPurple=CArrayItem\r\n\t\t{\r\n\t\t\tSize=9\r\n\t\t}\r\n"
                                         "\t\tBlue=CArrayItem\r\n\t\t{\r\n\t\t\tSize=6\r\n\t\t}\r\n\t}\r\n")));
    const CObjectArrayProperty* named = Property<CObjectArrayProperty>("Named Items");
    ASSERT_EQ(3u, m_Sheet.m_NamedItems.m_Count);
    // Red and Green are not in the text and keep the default size, so the 9 of the unknown item
    // went nowhere.
    EXPECT_EQ(1, static_cast<CArrayItem*>(named->GetElement(&m_Sheet, 0))->m_Size);
    EXPECT_EQ(1, static_cast<CArrayItem*>(named->GetElement(&m_Sheet, 1))->m_Size);
    EXPECT_EQ(6, static_cast<CArrayItem*>(named->GetElement(&m_Sheet, 2))->m_Size);
}

TEST_F(ArrayPropertyTest, ObjectArrayRemoveInsertAndCopy)
{
    Items()->SetCount(&m_Sheet, 3);
    for (uint32_t i = 0; i < 3; ++i)
        ItemAt(m_Sheet, i)->m_Size = int32_t(10 + i);
    // Remembered because removing one element of three is expected to keep the buffer as it is.
    uint32_t capacity = m_Sheet.m_Items.m_Capacity;
    Items()->SetCount(&m_Sheet, 2, 0);      // delete element 0
    EXPECT_EQ(11, ItemAt(m_Sheet, 0)->m_Size);
    EXPECT_EQ(12, ItemAt(m_Sheet, 1)->m_Size);
    EXPECT_EQ(capacity, m_Sheet.m_Items.m_Capacity);

    CObject* inserted = Items()->InsertElementAt(&m_Sheet, 99);     // clamped to the end
    // Position 99 is past the end, so the new element lands at index 2 behind the 11 and the 12,
    // and the call returns that very element.
    EXPECT_EQ(ItemAt(m_Sheet, 2), inserted);
    EXPECT_EQ(1, ItemAt(m_Sheet, 2)->m_Size);
    // Inserting at the front moves the others up by one; the sizes are now 1, 11, 12, 1.
    Items()->InsertElementAt(&m_Sheet, 0);
    EXPECT_EQ(1, ItemAt(m_Sheet, 0)->m_Size);
    EXPECT_EQ(11, ItemAt(m_Sheet, 1)->m_Size);

    CScoreSheet copy;
    copy.CopyFrom(&m_Sheet);
    ASSERT_EQ(4u, copy.m_Items.m_Count);
    // The copy owns elements of its own, so changing one leaves the source at 11 and makes the two
    // sheets unequal.
    ItemAt(copy, 1)->m_Size = 500;
    EXPECT_EQ(11, ItemAt(m_Sheet, 1)->m_Size);
    EXPECT_FALSE(copy.IsEqual(&m_Sheet));
}

TEST_F(ArrayPropertyTest, ObjectArrayDamagedBinaryCount)
{
    Items()->SetCount(&m_Sheet, 1);
    // The count reads as 268435456 with only four bytes behind it. It is refused, and the one
    // existing item stays.
    CMemoryFile damaged(std::string("\x10\x00\x00\x00" "\0\0\0\0", 8));
    EXPECT_FALSE(Items()->ReadBinary(&m_Sheet, damaged));
    EXPECT_EQ(1u, m_Sheet.m_Items.m_Count);
}

TEST_F(ArrayPropertyTest, ArraysAreNoElements)
{
    const CPropertyArrayProperty* scores = Property<CPropertyArrayProperty>("Scores");
    // An array cannot itself be the element of an array, so asking it to allocate element values
    // ends the process with code 255. The check runs the call as a death test, so the test program
    // itself goes on, and the empty pattern accepts whatever is printed.
    EXPECT_EXIT(scores->AllocateValueArray(1, __FILE__, __LINE__), testing::ExitedWithCode(255), "");
    EXPECT_EXIT(Items()->AllocateValueArray(1, __FILE__, __LINE__), testing::ExitedWithCode(255), "");
}

} // namespace structprops
