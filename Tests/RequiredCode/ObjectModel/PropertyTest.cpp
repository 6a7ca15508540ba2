// Property descriptors: names and groups, flags, the base forms of text and XML, the rule that
// decides whether a property line is written, storage for values, and the uniqueness check.
#include "ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>

using namespace testprops;

namespace {

TEST(Property, DeclaredNameSplitsAtTheFirstSlash)
{
    // A slash after the first one stays in the name, so "Layers/Foreground/Image" splits into
    // "Layers" and "Foreground/Image". Without a slash the group is empty and the whole text is
    // the name; with a leading slash the group is empty too, but the slash itself is dropped.
    struct { const char* declared; const char* group; const char* name; } cases[] = {
        { "Tiles/Tiles", "Tiles", "Tiles" },
        { "Debug/Extra Time To Play", "Debug", "Extra Time To Play" },
        { "Layers/Foreground/Image", "Layers", "Foreground/Image" },
        { "Comment", "", "Comment" },
        { "/Leading", "", "Leading" },
        { "", "", "" },
    };
    for (const auto& c : cases) {
        CTestIntProperty property(c.declared, nullptr, 0, 4, PROPERTY_SHOWN, 0);
        EXPECT_STREQ(c.group, property.GetGroupName().GetText()) << c.declared;
        EXPECT_STREQ(c.name, property.GetName()) << c.declared;
        // The member name starts out equal to the name without its group, until SetMemberName
        // replaces it.
        EXPECT_STREQ(c.name, property.GetMemberName().GetText()) << c.declared;
    }
}

TEST(Property, ConstructorDefaultsAndCloneCopiesEveryField)
{
    // Value offset 12 and value size 4 are also taken as the layout offset and size at first. The
    // two pairs part once SetLayout is called below.
    CTestIntProperty property("Timing/Delay", "Seconds", 12, 4, PROPERTY_READ_ONLY, 5);
    EXPECT_STREQ("Seconds", property.GetSecondText());
    EXPECT_EQ(12u, property.GetValueOffset());
    EXPECT_EQ(4u, property.GetValueSize());
    EXPECT_EQ(12u, property.GetLayoutOffset());
    EXPECT_EQ(4u, property.GetLayoutSize());
    EXPECT_TRUE(property.GetSaveWhenEmpty());
    EXPECT_FALSE(property.GetOmitDefault());
    EXPECT_TRUE(property.IsInText());
    EXPECT_TRUE(property.IsInBinary());
    EXPECT_TRUE(property.IsInPlainStreams());
    EXPECT_TRUE(property.IsInReferenceStreams());
    EXPECT_TRUE(property.IsElement());
    EXPECT_FALSE(property.IsDynamic());
    EXPECT_FALSE(property.IsCaption());
    EXPECT_TRUE(property.IsReadOnly());
    EXPECT_EQ(nullptr, property.GetSourceFile());

    // A null second text reads back as an empty string, not as a null pointer.
    CTestIntProperty unitless("Delay", nullptr, 0, 4, PROPERTY_SHOWN, 0);
    EXPECT_STREQ("", unitless.GetSecondText());

    property.SetSecondText("Minutes");
    EXPECT_STREQ("how long", property.SetDescription("how long").GetText());
    property.SetAlternativeName("Pause");
    property.SetMemberName("m_Delay");
    property.SetSourceLocation("Board.cpp", 41);
    // The layout gets numbers that differ from the value's offset 12 and size 4. The clone must
    // then report 12 for the value offset and 8 and 16 for the layout, which shows that the two
    // are held apart.
    property.SetLayout(8, 16);
    property.SetOmitDefault(true);
    property.SetInBinary(false);
    property.SetInReferenceStreams(false);
    property.SetElement(false);
    property.SetCaption(true);
    property.SetDynamic();

    // The flags compared below were first moved away from their defaults, because a clone that
    // merely ran the constructor would show default flags and go unnoticed. The caller owns the
    // clone and deletes it at the end.
    CProperty* clone = property.Clone();
    EXPECT_STREQ("Delay", clone->GetName());
    EXPECT_STREQ("Timing", clone->GetGroupName().GetText());
    EXPECT_STREQ("Minutes", clone->GetSecondText());
    EXPECT_STREQ("how long", clone->GetDescription().GetText());
    EXPECT_STREQ("Pause", clone->GetAlternativeName().GetText());
    EXPECT_STREQ("m_Delay", clone->GetMemberName().GetText());
    EXPECT_STREQ("Board.cpp", clone->GetSourceFile());
    EXPECT_EQ(41, clone->GetSourceLine());
    EXPECT_EQ(12u, clone->GetValueOffset());
    EXPECT_EQ(8u, clone->GetLayoutOffset());
    EXPECT_EQ(16u, clone->GetLayoutSize());
    EXPECT_TRUE(clone->GetOmitDefault());
    EXPECT_FALSE(clone->IsInBinary());
    EXPECT_FALSE(clone->IsInReferenceStreams());
    EXPECT_FALSE(clone->IsElement());
    EXPECT_TRUE(clone->IsCaption());
    EXPECT_TRUE(clone->IsDynamic());
    EXPECT_EQ(PROPERTY_READ_ONLY, clone->GetEditMode());
    // The default value is a member of the test type and not of CProperty, so finding 5 here shows
    // that Clone copied the derived part as well.
    EXPECT_EQ(5, static_cast<CTestIntProperty*>(clone)->m_Default);
    delete clone;
}

// ---------------------------------------------------------------------------------------------
// Whether a property line is written
// ---------------------------------------------------------------------------------------------

TEST(Property, TextWriteRule)
{
    // Tracking decides which stream flag counts: the reference flag for a tracked stream, the
    // plain flag otherwise. The ninth row, for example, has the plain flag off and is still
    // written, because its stream tracks. A value at its default is dropped as soon as the
    // descriptor omits defaults, the stream omits them or the stream tracks. An empty name or a
    // cleared text flag rules the line out whatever the value is.
    struct CCase
    {
        const char* name;
        bool        tracking, streamOmits, omitDefault, inText, inPlain, inReference, atDefault;
        bool        written;
    } cases[] = {
        // name      track  omits  omitD  text   plain  ref    dflt   written
        { "A",       false, false, false, true,  true,  true,  true,  true  },  // defaults are written plain
        { "A",       false, false, true,  true,  true,  true,  true,  false },  // unless the descriptor omits them
        { "A",       false, false, true,  true,  true,  true,  false, true  },
        { "A",       false, true,  false, true,  true,  true,  true,  false },  // or the stream does
        { "A",       true,  false, false, true,  true,  true,  true,  false },  // tracked streams omit defaults
        { "A",       true,  false, false, true,  true,  true,  false, true  },
        { "A",       false, false, false, false, true,  true,  false, false },  // not in text
        { "A",       false, false, false, true,  false, true,  false, false },  // not in plain streams
        { "A",       true,  false, false, true,  false, true,  false, true  },
        { "A",       true,  false, false, true,  true,  false, false, false },  // not in reference streams
        { "",        false, false, false, true,  true,  true,  false, false },  // never without a name
    };
    for (const CCase& c : cases) {
        // A new property for each row keeps flags set for one row from leaking into the next.
        CTestIntProperty property(c.name, nullptr, 0, 4, PROPERTY_SHOWN, 7);
        property.SetOmitDefault(c.omitDefault);
        property.SetInText(c.inText);
        property.SetInPlainStreams(c.inPlain);
        property.SetInReferenceStreams(c.inReference);
        // The declared default is 7, so 7 counts as being at the default and 8 does not.
        int32_t value = c.atDefault ? 7 : 8;
        CTestMemoryFile file;
        file.m_Tracking = c.tracking;
        file.m_Omitting = c.streamOmits;
        EXPECT_EQ(c.written, property.IsWrittenInText(&value, file))
            << "name \"" << c.name << "\" tracking " << c.tracking << " stream omits " << c.streamOmits
            << " omit default " << c.omitDefault << " text " << c.inText << " plain " << c.inPlain
            << " reference " << c.inReference << " at default " << c.atDefault;
    }
}

TEST(Property, BinaryWriteRuleFollowsTheStreamMode)
{
    // The binary rule is given no value, so defaults play no part in it: the property is written
    // on both streams even though one of them tracks.
    CTestIntProperty property("A", nullptr, 0, 4, PROPERTY_SHOWN, 7);
    CTestMemoryFile plain;
    CTestMemoryFile tracked;
    tracked.m_Tracking = true;
    EXPECT_TRUE(property.IsWrittenInBinary(plain));
    EXPECT_TRUE(property.IsWrittenInBinary(tracked));
    // Clearing the reference flag stops the tracked stream alone; the plain one still gets the
    // value.
    property.SetInReferenceStreams(false);
    EXPECT_FALSE(property.IsWrittenInBinary(tracked));
    EXPECT_TRUE(property.IsWrittenInBinary(plain));
    // The binary flag outranks the stream flags: the plain flag is still set here, yet nothing is
    // written.
    property.SetInBinary(false);
    EXPECT_FALSE(property.IsWrittenInBinary(plain));
}

// ---------------------------------------------------------------------------------------------
// Base forms
// ---------------------------------------------------------------------------------------------

TEST(Property, BaseTextAndXmlForms)
{
    struct CHolder
    {
        // The pad moves the value to offset 4. A method that ignored the property's offset would
        // read or write the pad instead, which the check for 0 further down would catch.
        int32_t m_Pad;
        int32_t m_Value;
    } holder = { 0, -12 };
    // The group "Layers" must not show up in either written form; the name alone identifies the
    // line.
    CTestIntProperty property("Layers/Extra Time", nullptr, offsetof(CHolder, m_Value), 4, PROPERTY_SHOWN, 0);

    CTestMemoryFile text;
    property.WriteTextName(&holder, text);
    property.WriteTextValue(&holder, text);
    // The name call and the value call together make one complete line, with the equals sign
    // between them and a carriage return and line feed at the end.
    EXPECT_EQ("Extra Time=-12\r\n", text.Contents());

    CTestMemoryFile xml;
    property.WriteXml(&holder, xml);
    // The space in the name becomes an underscore, since an XML element name cannot contain a
    // space.
    EXPECT_EQ("<Extra_Time>-12</Extra_Time>\r\n", xml.Contents());

    // The line reader hands the value to ReadText.
    EXPECT_TRUE(property.ReadLine(&holder, "Extra Time", CJString("44"), nullptr, 0));
    EXPECT_EQ(44, holder.m_Value);
    EXPECT_EQ(0, holder.m_Pad);

    // Base defaults of the optional operations.
    CTestBitProperty bit("Bit", nullptr, 0, 4, PROPERTY_SHOWN, 1);
    EXPECT_TRUE(bit.ShouldSave(&holder));
    // The base form cannot tell a default, so it answers false. Under the write rule above, such a
    // value is not dropped for being at its default.
    EXPECT_FALSE(bit.IsDefault(&holder));
    // The base form answers false even for the property's own name, so a caller cannot use it in
    // place of comparing names.
    EXPECT_FALSE(bit.MatchesName("Bit"));
    EXPECT_FALSE(bit.SkipsOffsetCheck());
    EXPECT_FALSE(bit.NeedsValidate());
    EXPECT_TRUE(bit.Validate(&holder));
    EXPECT_FALSE(bit.HasNativeLifetime());
    CArrayPOD<CProperty*> descriptors;
    EXPECT_TRUE(bit.CheckSubDescriptors(descriptors));
}

TEST(Property, StorageForValuesCoversTheOffset)
{
    // Storage has to reach from 0 to the end of the value, because the property still adds its
    // offset when it gets at the value: 8 + 4 = 12 bytes.
    CTestIntProperty property("A", nullptr, 8, 4, PROPERTY_SHOWN, 3);
    void* storage = property.NewValue("Here.cpp", 5);
    CMemoryBlockHeader* header = FindLiveBlock(storage);
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(12u, header->m_Size);
    // The block records the file passed in by the caller, not the file in which the property
    // allocates.
    EXPECT_STREQ("Here.cpp", header->m_AllocFile);
    property.SetToDefault(storage);
    EXPECT_EQ(3, property.Value<int32_t>(storage));
    // DeleteValue takes the pointer that NewValue returned, the start of the block, and not the
    // address of the value at offset 8.
    property.DeleteValue(storage);

    CTestIntProperty element("Score", nullptr, 0, 4, PROPERTY_SHOWN, 0);
    // With offset 0 the elements lie directly side by side, so five values of 4 bytes make a block
    // of 20 bytes.
    int32_t* values = static_cast<int32_t*>(element.AllocateValueArray(5, "Caller.cpp", 9));
    header = FindLiveBlock(values);
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(20u, header->m_Size);
    // The block is marked as an array allocation, so it has to be released through FreeValueArray
    // and not through DeleteValue.
    EXPECT_EQ(kAllocArray, header->m_Kind);
    for (int32_t i = 0; i < 5; ++i)
        values[i] = i + 1;
    // The destination comes first. The array 1, 2, 3, 4, 5 turns into 1, 1, 3, 4, 5: one element
    // moves, and the 3 behind it must stay.
    element.MoveValue(values + 1, values);      // overlapping shift by one element
    EXPECT_EQ(1, values[1]);
    EXPECT_EQ(3, values[2]);
    element.FreeValueArray(values);
    // Freeing a null array is allowed and does nothing.
    element.FreeValueArray(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The class record's uniqueness check
// ---------------------------------------------------------------------------------------------

struct CFlagHolder
{
    // The declarations below use the literal offsets 0 and 4 for these two words, so their order
    // and size must not change.
    uint32_t m_Word;
    uint32_t m_Other;
};

// The declaring function takes no arguments, so the test passes its choices through these globals.
// The record's constructor receives the address of this pointer, and the function adds its
// properties through it.
CClassInfo* g_CheckedRecord;
// Read only when the second property is a bit property.
uint32_t    g_SecondMask;
bool        g_SecondIsPlain;

// Adds three properties: two at offset 0, whose conflict is under test, and one at offset 4 that
// clashes with neither.
void DeclareTwoAtOneOffset()
{
    g_CheckedRecord->AddProperty(new (__FILE__, __LINE__) CTestBitProperty("First", nullptr, 0, 4, PROPERTY_SHOWN, 1),
                                 __FILE__, __LINE__);
    // A plain integer covers the whole word, so it collides with the bit property before it
    // whatever that one's mask is.
    if (g_SecondIsPlain)
        g_CheckedRecord->AddProperty(new (__FILE__, __LINE__) CTestIntProperty("Second", nullptr, 0, 4, PROPERTY_SHOWN, 0),
                                     __FILE__, __LINE__);
    else
        g_CheckedRecord->AddProperty(new (__FILE__, __LINE__) CTestBitProperty("Second", nullptr, 0, 4, PROPERTY_SHOWN,
                                                                               g_SecondMask), __FILE__, __LINE__);
    g_CheckedRecord->AddProperty(new (__FILE__, __LINE__) CTestIntProperty("Other", nullptr, 4, 4, PROPERTY_SHOWN, 0),
                                 __FILE__, __LINE__);
}

TEST(Property, BitFieldsMayShareAnOffsetWithDisjointMasks)
{
    // The first property has mask 1. Mask 2 shares no bit with it and passes; mask 3 contains bit
    // 1 and mask 1 repeats it, so both fail. The last row uses the plain integer, for which the
    // mask is not read.
    struct { uint32_t mask; bool plain; bool unique; } cases[] = {
        { 2, false, true },
        { 3, false, false },
        { 1, false, false },
        { 0, true,  false },
    };
    for (const auto& c : cases) {
        // Both choices must be stored before the record is made, since the declaring function
        // reads them when the record has its properties declared.
        g_SecondMask = c.mask;
        g_SecondIsPlain = c.plain;
        CClassInfo* record = new (__FILE__, __LINE__) CNormalClassInfo(&g_CheckedRecord, "CFlagHolder", 1.0f, nullptr,
                                                                      sizeof(CFlagHolder), false, nullptr, nullptr,
                                                                      DeclareTwoAtOneOffset);
        EXPECT_EQ(c.unique, record->CheckPropertiesUnique()) << "mask " << c.mask << " plain " << c.plain;
        // The file passed to AddProperty ends up as the property's source file, which a property
        // built on its own leaves null.
        EXPECT_STREQ(__FILE__, record->GetProperty(0)->GetSourceFile());
        delete record;
    }
}

} // namespace
