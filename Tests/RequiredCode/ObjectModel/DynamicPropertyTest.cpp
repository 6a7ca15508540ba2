// Dynamic properties: registration down the class tree, the per-object container, and the
// "Dynamic Properties" descriptor's copy, compare, text, binary and bit forms.
#include "ObjectTestSupport.h"

#include "ClassInfoList.h"
#include "ByteOrder.h"
#include "ValueProperties.h"

#include <gtest/gtest.h>

#include <string>

using namespace testprops;

namespace {

// Beside the engine's "Comment" text, a dynamic integer registered on CObject on first use.
CTestIntProperty* GetMoodProperty()
{
    // Kept in a static so that the property is created and registered once, by whichever caller
    // comes first. Later calls return the same object, and the tests compare registry results
    // against that pointer.
    static CTestIntProperty* s_Mood = nullptr;
    if (!s_Mood) {
        // The 3 is the default value: AddDynamicValueWithDefault is expected to yield it, and the
        // tracked text form leaves out a Mood of 3. PROPERTY_SHOWN is what gives the value an
        // editor row, unlike Depth below.
        s_Mood = new (__FILE__, __LINE__) CTestIntProperty("Mood", nullptr, 0, sizeof(int32_t), PROPERTY_SHOWN, 3, 0, 9);
        RegisterDynamicProperty(CObject::SGetClassInfo(), s_Mood, DYNAMIC_MENU_DISABLED, "How the creature feels");
    }
    return s_Mood;
}

// Registered only for the base test class and what derives from it.
CTestIntProperty* GetDepthProperty()
{
    static CTestIntProperty* s_Depth = nullptr;
    if (!s_Depth) {
        s_Depth = new (__FILE__, __LINE__) CTestIntProperty("Depth", nullptr, 0, sizeof(int32_t), PROPERTY_HIDDEN, 10);
        s_Depth->SetAlternativeName("Fathoms");
        // Adding at CObjTestBase reaches that class and CObjTestDerived, but neither CObject above
        // it nor CObjTestOther beside it. The subtree test depends on this choice of class.
        s_Depth->AddToClassSubtree(CObjTestBase::SGetClassInfo(), DYNAMIC_MENU_ENABLED);
    }
    return s_Depth;
}

// A class record built after the registrations above, as a class whose translation unit
// initialises late would be. It stays a child of CObject's record, so it is never deleted.
CClassInfo* GetLateRecord()
{
    static CClassInfo* s_Record = nullptr;
    // The result of new is dropped because the constructor gets the address of s_Record, and that
    // is the only way the pointer can become non-null. The same pointer then guards against a
    // second record.
    if (!s_Record)
        new (__FILE__, __LINE__) CNormalClassInfo(&s_Record, "CObjTestLate", 1.0f, CObject::SGetClassInfo(),
                                                  sizeof(CObject), true, nullptr, nullptr, nullptr);
    return s_Record;
}

// Fixture for the tests below. It makes sure the three dynamic properties are registered before a
// test body runs, and its static helpers reach an object's values through the untyped storage that
// the object hands out.
class DynamicPropertyTest : public CMadeObjectsTest
{
protected:
    void SetUp() override
    {
        // These calls also do the registering the first time round. They have to come before a
        // test body calls GetLateRecord, or that record would no longer stand for a class built
        // after the registrations.
        m_Comment = GetCommentProperty();
        m_Mood = GetMoodProperty();
        m_Depth = GetDepthProperty();
    }

    // Adds the value if the object has none, otherwise overwrites it in place. A new value goes to
    // the end of the container, so the order of the first SetComment and SetMood calls fixes the
    // order that copying, comparing and writing see.
    static void SetComment(CObject* object, const char* text)
    {
        *static_cast<CJString*>(object->GetOrAddDynamicValue(GetCommentProperty())) = text;
    }
    // The cast must match the storage type given to the property's constructor, here
    // sizeof(int32_t), since the storage comes back as an untyped pointer.
    static void SetMood(CObject* object, int32_t mood)
    {
        *static_cast<int32_t*>(object->GetOrAddDynamicValue(GetMoodProperty())) = mood;
    }
    static std::string Comment(const CObject* object)
    {
        const CJString* text = static_cast<const CJString*>(object->FindDynamicValue(GetCommentProperty()));
        return text ? text->GetText() : "<none>";
    }
    // Relies on the dynamic values' descriptor being property 0 of the object's class. If another
    // property came first, the tests would exercise the wrong descriptor.
    static CProperty* DynamicDescriptor(CObject* object)
    {
        return object->GetClassInfo()->GetProperty(0);
    }

    // These point at the shared properties held in statics; the fixture does not own or release
    // them.
    CJStringProperty*     m_Comment = nullptr;
    CTestIntProperty*     m_Mood = nullptr;
    CTestIntProperty*     m_Depth = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------

TEST_F(DynamicPropertyTest, RegisteredOnTheRootReachesEveryClassBuiltBeforeOrAfter)
{
    // The last entry is the only one built on demand, after SetUp has registered the properties.
    // It shows that a new record takes over what its parent already has, while the others were
    // reached by the registration itself.
    CClassInfo* records[] = { CObject::SGetClassInfo(), CObjTestBase::SGetClassInfo(),
                              CObjTestDerived::SGetClassInfo(), CObjTestOther::SGetClassInfo(),
                              CClassThatCanNotBeConstructedOrDerivedFrom::SGetClassInfo(), GetLateRecord() };
    for (CClassInfo* record : records) {
        // The upper-case name shows that lookup ignores case. Comparing pointers shows that the
        // classes share one property object instead of holding copies.
        EXPECT_EQ(m_Comment, record->GetDynamicPropertyRegistry()->FindByName("COMMENT")) << record->GetClassName();
        EXPECT_TRUE(m_Mood->IsRegisteredDynamic(record)) << record->GetClassName();
    }
    EXPECT_TRUE(m_Comment->IsDynamic());
    EXPECT_TRUE(m_Mood->IsDynamic());
    EXPECT_STREQ("How the creature feels", m_Mood->GetDescription().GetText());   // given with the registration
    EXPECT_STREQ("", m_Comment->GetDescription().GetText());                     // registered without one
    // The global registry holds Depth as well, although that property is registered only on a
    // subtree.
    EXPECT_TRUE(CDynamicPropertyRegistry::SGetGlobalRegistry().Contains(m_Comment));
    EXPECT_TRUE(CDynamicPropertyRegistry::SGetGlobalRegistry().Contains(m_Depth));

    // Registering again adds no second entry anywhere.
    uint32_t before = CObjTestDerived::SGetClassInfo()->GetDynamicPropertyRegistry()->GetCount();
    RegisterDynamicProperty(CObject::SGetClassInfo(), m_Comment, DYNAMIC_MENU_ENABLED, nullptr);
    EXPECT_EQ(before, CObjTestDerived::SGetClassInfo()->GetDynamicPropertyRegistry()->GetCount());
}

TEST_F(DynamicPropertyTest, RegisteredOnASubclassStaysInItsSubtree)
{
    CDynamicPropertyRegistry* derived = CObjTestDerived::SGetClassInfo()->GetDynamicPropertyRegistry();
    EXPECT_EQ(m_Depth, CObjTestBase::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName("depth"));
    EXPECT_EQ(m_Depth, derived->FindByName("Depth"));
    EXPECT_EQ(m_Depth, derived->FindByName("fathoms"));     // the alternative name
    EXPECT_EQ(nullptr, derived->FindByName("Nothing"));
    EXPECT_EQ(nullptr, CObjTestOther::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName("Depth"));
    EXPECT_FALSE(m_Depth->IsRegisteredDynamic(CObject::SGetClassInfo()));

    int32_t index = derived->IndexOf(m_Depth);
    // Must hold before the casts below: a negative index turned into uint32_t would become a huge
    // position.
    ASSERT_GE(index, 0);
    EXPECT_EQ(m_Depth, derived->GetPropertyAt(uint32_t(index)));
    EXPECT_STREQ("Depth", derived->GetName(uint32_t(index)));
    EXPECT_EQ(DYNAMIC_MENU_ENABLED, derived->GetMenuModeAt(uint32_t(index)));
    EXPECT_EQ(DYNAMIC_MENU_DISABLED, derived->GetMenuModeAt(uint32_t(derived->IndexOf(m_Mood))));
    // The count is one past the last valid index, and there GetName answers null.
    EXPECT_EQ(nullptr, derived->GetName(derived->GetCount()));
}

// ---------------------------------------------------------------------------------------------
// Values of one object
// ---------------------------------------------------------------------------------------------

TEST_F(DynamicPropertyTest, ValuesAreAddedOnceFoundAndRemoved)
{
    CObjTestBase* object = Make<CObjTestBase>();
    // A container is made only when the first value is added, so a new object has none. Looking
    // for a value or removing one must cope with that.
    EXPECT_EQ(nullptr, object->GetDynamicValues());
    EXPECT_FALSE(m_Mood->HasDynamicValue(object));
    EXPECT_FALSE(object->RemoveDynamicValue(m_Mood));

    void* mood = m_Mood->AddDynamicValueWithDefault(object);
    ASSERT_NE(nullptr, mood);
    EXPECT_EQ(3, *static_cast<int32_t*>(mood));
    // AddDynamicValue returns null when the value exists, whereas GetOrAddDynamicValue returns the
    // existing storage. Use the latter where either case can occur.
    EXPECT_EQ(nullptr, m_Mood->AddDynamicValue(object));          // already there
    EXPECT_EQ(mood, m_Mood->FindDynamicValue(object));
    EXPECT_EQ(mood, m_Mood->GetOrAddDynamicValue(object));

    void* comment = m_Comment->AddDynamicValue(object);           // constructed, not defaulted
    ASSERT_NE(nullptr, comment);
    EXPECT_STREQ("", static_cast<CJString*>(comment)->GetText());

    CDynamicValueContainer* values = object->GetDynamicValues();
    ASSERT_NE(nullptr, values);
    ASSERT_EQ(2u, values->GetCount());
    // Values sit in the order they were added: Mood at 0, Comment at 1.
    EXPECT_EQ(m_Mood, values->GetDescriptor(0));
    EXPECT_EQ(comment, values->GetStorage(1));
    EXPECT_EQ(1, values->IndexOfStorage(comment));
    EXPECT_EQ(-1, values->IndexOf(m_Depth));

    EXPECT_TRUE(m_Mood->RemoveDynamicValue(object));
    EXPECT_FALSE(m_Mood->HasDynamicValue(object));
    // Removing Mood closes the gap, so Comment moves from index 1 to 0. Its storage address still
    // identifies it, as the next line shows, so an index kept across a removal goes stale while a
    // storage pointer does not.
    EXPECT_EQ(0, values->IndexOf(m_Comment));
    EXPECT_TRUE(values->RemoveStorage(comment));
    EXPECT_FALSE(values->RemoveStorage(comment));
    EXPECT_FALSE(values->RemoveAt(0));
    // Taking out the last value leaves an empty container behind, which is why values can still be
    // used here.
    EXPECT_EQ(0u, values->GetCount());

    // Resetting the object drops its container.
    SetComment(object, "gone");
    object->ResetToDefaults();
    EXPECT_EQ(nullptr, object->GetDynamicValues());
}

TEST_F(DynamicPropertyTest, CopyKeepsOrderAndComparisonSeesIt)
{
    CObjTestOther* first = Make<CObjTestOther>();
    SetComment(first, "Reef");
    SetMood(first, 5);

    CObjTestOther* copy = Make<CObjTestOther>();
    SetMood(copy, 1);                            // replaced by the copy
    // The copy has to replace the whole set and not merge into it. If the old Mood stayed at index
    // 0, Comment would land at index 1 and the comparison with first, which has Comment first,
    // would fail.
    copy->CopyFrom(first);
    EXPECT_TRUE(copy->IsEqual(first));
    ASSERT_EQ(2u, copy->GetDynamicValues()->GetCount());
    EXPECT_EQ(m_Comment, copy->GetDynamicValues()->GetDescriptor(0));
    EXPECT_EQ("Reef", Comment(copy));

    CObjTestOther* reversed = Make<CObjTestOther>();
    SetMood(reversed, 5);
    SetComment(reversed, "Reef");
    EXPECT_FALSE(reversed->IsEqual(first));     // same values, other order

    // Without values on both sides the objects are equal; on one side only they are not.
    CObjTestOther* plain = Make<CObjTestOther>();
    CObjTestOther* plainToo = Make<CObjTestOther>();
    EXPECT_TRUE(plain->IsEqual(plainToo));
    m_Mood->AddDynamicValue(plainToo);
    m_Mood->RemoveDynamicValue(plainToo);       // an empty container is still a container
    EXPECT_FALSE(plain->IsEqual(plainToo));

    // Copying an object without values removes the destination's.
    copy->CopyFrom(plain);
    EXPECT_EQ(nullptr, copy->GetDynamicValues());
}

TEST_F(DynamicPropertyTest, DescriptorQueriesAndEditorRows)
{
    CObjTestBase* object = Make<CObjTestBase>();
    CProperty* descriptor = DynamicDescriptor(object);
    // Starts as "x" to show that ValueToText clears the text when there is no container, and does
    // not just leave it alone.
    CJString text("x");
    descriptor->ValueToText(object, text);
    EXPECT_STREQ("", text.GetText());
    EXPECT_FALSE(descriptor->ShouldSave(object));
    EXPECT_TRUE(descriptor->IsDefault(object));

    SetMood(object, 2);
    m_Depth->AddDynamicValue(object);           // hidden: no row
    descriptor->ValueToText(object, text);
    // The text is the number of values, hidden ones included: Mood and Depth make 2, though only
    // Mood gets a row below.
    EXPECT_STREQ("2", text.GetText());
    EXPECT_TRUE(descriptor->ShouldSave(object));
    EXPECT_FALSE(descriptor->IsDefault(object));

    // Each shown value makes its own rows; the test integer counts them.
    Counts() = CCallCounts();
    descriptor->CreateEditor(nullptr, object, descriptor, descriptor->GetName());
    EXPECT_EQ(1, Counts().m_Editors);
}

// ---------------------------------------------------------------------------------------------
// Text form
// ---------------------------------------------------------------------------------------------

std::string WriteDynamicLine(CObject* object, CTestMemoryFile& file)
{
    CProperty* descriptor = object->GetClassInfo()->GetProperty(0);
    // The name has to be written before the value, as the two calls together make one line such as
    // "Dynamic Properties=0". The whole file is returned, so each caller passes a fresh one.
    descriptor->WriteTextName(object, file);
    descriptor->WriteTextValue(object, file);
    return file.Contents();
}

TEST_F(DynamicPropertyTest, TextFormIsACountAndABlock)
{
    CObjTestOther* object = Make<CObjTestOther>();
    {
        CTestMemoryFile file;
        EXPECT_EQ("Dynamic Properties=0\r\n", WriteDynamicLine(object, file));
    }
    SetComment(object, "Sand");
    // 3 is Mood's default, chosen so that the tracking stream below has a value to leave out.
    SetMood(object, 3);
    {
        CTestMemoryFile file;
        EXPECT_EQ("Dynamic Properties=2\r\n{\r\n\tComment=Sand\r\n\tMood=3\r\n}\r\n", WriteDynamicLine(object, file));
    }
    {
        // A stream that tracks references leaves values at their defaults out of the block.
        CTestMemoryFile file;
        file.m_Tracking = true;
        // The count is still 2 although the block holds one line, so it tells how many values the
        // object has, not how many lines follow.
        EXPECT_EQ("Dynamic Properties=2\r\n{\r\n\tComment=Sand\r\n}\r\n", WriteDynamicLine(object, file));
    }
}

TEST_F(DynamicPropertyTest, ReadingABlockReplacesTheWholeSet)
{
    CObjTestOther* object = Make<CObjTestOther>();
    SetComment(object, "old");
    CProperty* descriptor = DynamicDescriptor(object);
    // The file starts at the block because the line's own value, "1", is passed separately. Only
    // Mood can be stored: the blank line, the unknown name with its nested block and the line
    // without an equals sign must all be passed over. If Inner's closing brace were taken for the
    // end, the next line read would be "no equals sign" and not "Next=1".
    CTestMemoryFile file("{\r\n"
                         "\tMood=4\r\n"
                         "\r\n"
                         "\tUnknown=5\r\n"
                         "\t{\r\n"
                         "\t\tInner=1\r\n"
                         "\t}\r\n"
                         "\tno equals sign\r\n"
                         "}\r\n"
                         "Next=1\r\n");
    EXPECT_TRUE(descriptor->ReadLine(object, "Dynamic Properties", CJString("1"), &file, 0));
    // Comment was set before the read and is not in the block, so it is gone.
    EXPECT_EQ("<none>", Comment(object));
    ASSERT_NE(nullptr, m_Mood->FindDynamicValue(object));
    EXPECT_EQ(4, *static_cast<int32_t*>(m_Mood->FindDynamicValue(object)));
    EXPECT_EQ(1u, object->GetDynamicValues()->GetCount());
    CJString line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_STREQ("Next=1", line.GetText());     // the unknown line's block was skipped with it
}

TEST_F(DynamicPropertyTest, ReadingZeroOrADamagedBlock)
{
    CObjTestOther* object = Make<CObjTestOther>();
    CProperty* descriptor = DynamicDescriptor(object);
    CJString line;

    // Gives the object a container, so that reading "0" has something to remove.
    SetMood(object, 1);
    CTestMemoryFile zero("Next=1\r\n");
    EXPECT_TRUE(descriptor->ReadText(object, CJString("0"), &zero));
    EXPECT_EQ(nullptr, object->GetDynamicValues());
    ASSERT_TRUE(zero.ReadLine(line));
    EXPECT_STREQ("Next=1", line.GetText());     // no block was read

    CTestMemoryFile noBrace("Mood=2\r\n");
    // A count other than 0 calls for a block. Without an opening brace the read fails and must
    // leave the line it looked at for the next reader.
    EXPECT_FALSE(descriptor->ReadText(object, CJString("1"), &noBrace));
    ASSERT_TRUE(noBrace.ReadLine(line));
    EXPECT_STREQ("Mood=2", line.GetText());     // left to the next reader

    CTestMemoryFile unfinished("{\r\n\tMood=2\r\n");
    EXPECT_FALSE(descriptor->ReadText(object, CJString("1"), &unfinished));
    // The file ends before the closing brace, so the read reports failure, yet the value read up
    // to then stays. A failed read is not rolled back.
    EXPECT_EQ(2, *static_cast<int32_t*>(m_Mood->FindDynamicValue(object)));

    // From the editor or the clipboard there is no file: the set is emptied.
    EXPECT_TRUE(descriptor->ReadText(object, CJString("3"), nullptr));
    // Here the container exists but is empty, while reading "0" left none at all. IsEqual treats
    // those two states as different.
    ASSERT_NE(nullptr, object->GetDynamicValues());
    EXPECT_EQ(0u, object->GetDynamicValues()->GetCount());
}

TEST_F(DynamicPropertyTest, CustomReaderTakesDynamicLinesAndSkipsUnknownBlocks)
{
    CObjTestOther* object = Make<CObjTestOther>();
    CJString line;

    CTestMemoryFile afterComment("A=4\r\n");
    // The name matches in lower case too. The next line opens no block, so it must stay unread.
    object->ReadCustomProperties("comment", CJString("Kelp forest"), afterComment);
    EXPECT_EQ("Kelp forest", Comment(object));
    ASSERT_TRUE(afterComment.ReadLine(line));
    EXPECT_STREQ("A=4", line.GetText());

    CTestMemoryFile again("");
    // The file is empty, so looking ahead for a block meets the end at once. The count stays at 1
    // because the text goes into the existing storage.
    object->ReadCustomProperties("Comment", CJString("Open sea"), again);   // into the existing value
    EXPECT_EQ("Open sea", Comment(object));
    EXPECT_EQ(1u, object->GetDynamicValues()->GetCount());

    // Neither text adds a value to an object that has none, so no container is made, and the
    // following line is still left alone.
    for (const char* empty : { "", "0" }) {
        CObjTestOther* fresh = Make<CObjTestOther>();
        CTestMemoryFile next("B=5\r\n");
        fresh->ReadCustomProperties("Comment", CJString(empty), next);
        EXPECT_EQ(nullptr, fresh->GetDynamicValues()) << "value \"" << empty << "\"";
        ASSERT_TRUE(next.ReadLine(line));
        EXPECT_STREQ("B=5", line.GetText());
    }

    // The class name is repeated on the first line, ahead of the block. Both must be skipped up to
    // the matching brace: the depth goes 1, 2 at Inner's block, back to 1, then 0, which leaves
    // "B=6" as the next line.
    CTestMemoryFile nested("CShell\r\n{\r\n\tSize=2\r\n\tInner=CPearl\r\n\t{\r\n\t}\r\n}\r\nB=6\r\n");
    object->ReadCustomProperties("Shell", CJString("CShell"), nested);
    ASSERT_TRUE(nested.ReadLine(line));
    EXPECT_STREQ("B=6", line.GetText());

    CTestMemoryFile classOnly("Coral=3\r\nB=7\r\n");                      // no block after it
    object->ReadCustomProperties("Unknown", CJString("1"), classOnly);
    ASSERT_TRUE(classOnly.ReadLine(line));
    EXPECT_STREQ("Coral=3", line.GetText());
}

// ---------------------------------------------------------------------------------------------
// Binary form
// ---------------------------------------------------------------------------------------------

// Big-endian helpers to build damaged binary blocks by hand.
void PutWord(std::string& bytes, uint32_t value)
{
    uint8_t word[4];
    // Most significant byte first, so 7 becomes 00 00 00 07. The append below passes the length 4
    // because a zero byte would otherwise end the string early.
    WriteBE32(word, value);
    bytes.append(reinterpret_cast<const char*>(word), 4);
}

// A length word without a terminator, then the characters: "Mood" is 00 00 00 04 and four bytes. A
// Comment value has the same layout, so the round trip test uses this for "Abyss" too.
void PutName(std::string& bytes, const std::string& name)
{
    PutWord(bytes, uint32_t(name.size()));
    bytes += name;
}

TEST_F(DynamicPropertyTest, BinaryFormRoundTrips)
{
    CObjTestOther* source = Make<CObjTestOther>();
    SetMood(source, 7);
    SetComment(source, "Abyss");
    CProperty* descriptor = DynamicDescriptor(source);

    CTestMemoryFile file;
    descriptor->WriteBinary(source, file);
    std::string expected;
    // The layout is the count, then a name and a value for each entry in container order. Here
    // that is 4 + 8 + 4 + 11 + 9 = 36 bytes. No entry stores the size of its value, so a reader
    // that does not know a name cannot tell where the next entry starts.
    PutWord(expected, 2);
    PutName(expected, "Mood");
    PutWord(expected, 7);
    PutName(expected, "Comment");
    PutName(expected, "Abyss");
    EXPECT_EQ(expected, file.Contents());

    CObjTestOther* target = Make<CObjTestOther>();
    SetComment(target, "replaced");
    // Writing left the position at the end, so the file is rewound before it is read back.
    file.Seek(0);
    EXPECT_TRUE(descriptor->ReadBinary(target, file));
    EXPECT_TRUE(target->IsEqual(source));

    CObjTestOther* empty = Make<CObjTestOther>();
    CTestMemoryFile none;
    descriptor->WriteBinary(empty, none);
    // An object without a container is written as a zero count alone. Reading that back removes
    // the target's container, as "0" does in the text form.
    EXPECT_EQ(std::string(4, '\0'), none.Contents());
    none.Seek(0);
    EXPECT_TRUE(descriptor->ReadBinary(target, none));
    EXPECT_EQ(nullptr, target->GetDynamicValues());
}

TEST_F(DynamicPropertyTest, DamagedBinaryBlocksFail)
{
    std::string unknown, tooLong, twice, badValue, bigCount, longest;
    PutWord(unknown, 1);
    PutName(unknown, "Nothing");
    PutWord(unknown, 1);
    PutWord(tooLong, 1);
    PutName(tooLong, std::string(112, 'x'));
    PutWord(tooLong, 1);
    PutWord(twice, 2);
    PutName(twice, "Mood");
    PutWord(twice, 1);
    // Differs from the first name only in case, so it names the same property and the block must
    // be refused as holding Mood twice.
    PutName(twice, "mood");
    PutWord(twice, 2);
    PutWord(badValue, 1);
    PutName(badValue, "Mood");
    badValue += "\x01\x02";                      // half a value
    // Announces 1,073,741,824 entries but supplies one, so the read has to fail when the data runs
    // out.
    PutWord(bigCount, 0x40000000);
    PutName(bigCount, "Mood");
    PutWord(bigCount, 1);

    CObjTestOther* object = Make<CObjTestOther>();
    CProperty* descriptor = DynamicDescriptor(object);
    // One object takes all the blocks in turn, so each read starts from whatever the previous one
    // left. The blocks are 19, 124, 28, 14 and 16 bytes long, so the size in the message tells
    // which one went wrong.
    for (const std::string* bytes : { &unknown, &tooLong, &twice, &badValue, &bigCount }) {
        CTestMemoryFile file(*bytes);
        EXPECT_FALSE(descriptor->ReadBinary(object, file)) << bytes->size() << " bytes";
    }
    // The explicit length is needed because "\0\0" taken as a plain C string would be empty. The
    // file then holds two bytes of a four-byte count.
    CTestMemoryFile shortCount(std::string("\0\0", 2));
    EXPECT_FALSE(descriptor->ReadBinary(object, shortCount));
}

// ---------------------------------------------------------------------------------------------
// Bit form: only whether a container exists travels.
// ---------------------------------------------------------------------------------------------

TEST_F(DynamicPropertyTest, BitFormCarriesOnlyTheContainersPresence)
{
    CObjTestOther* source = Make<CObjTestOther>();
    SetMood(source, 6);
    CProperty* descriptor = DynamicDescriptor(source);

    CNetworkMessageStream stream;
    descriptor->WriteBits(source, stream, nullptr);
    // This second object has no container, so it adds a 0 bit after the 1 bit of source.
    descriptor->WriteBits(Make<CObjTestOther>(), stream, nullptr);
    ASSERT_EQ(1u, stream.GetLength());
    // Both bits share one byte, and the first written is the lowest: 1 for source, then 0, gives
    // 0x01.
    EXPECT_EQ(0x01, stream.GetData()[0]);

    CObjTestOther* target = Make<CObjTestOther>();
    // No rewind is needed between writing and reading. The first read takes the 1 bit and makes an
    // empty container; source's Mood of 6 does not travel.
    EXPECT_TRUE(descriptor->ReadBits(target, stream));
    ASSERT_NE(nullptr, target->GetDynamicValues());
    EXPECT_EQ(0u, target->GetDynamicValues()->GetCount());
    // Gives the container a value, so that the 0 bit read next has to remove a filled container
    // and not just an empty one.
    SetMood(target, 1);
    EXPECT_TRUE(descriptor->ReadBits(target, stream));
    EXPECT_EQ(nullptr, target->GetDynamicValues());
}

} // namespace
