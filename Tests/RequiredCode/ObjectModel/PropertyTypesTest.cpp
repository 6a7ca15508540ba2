// Integer, unsigned, Boolean, bit and C-text properties: text forms, limits, named values,
// setters, binary and bit-stream forms, damaged binary data, clones and dynamic values.
#include "PropertyTypes.h"

#include "ClassInfoList.h"
#include "PropertyTypesTestSupport.h"
#include "StringParse.h"

#include <string.h>
#include <unistd.h>

using namespace proptest;

namespace inttest {

// Sample object with at least one member for each property type under test. The setters count
// their calls, so a test can tell whether an operation went through the setter or wrote the member
// directly.
class CIntegerSample : public CObject
{
    DECLARE_CLASS_INFO(CIntegerSample, CObject)
public:
    CIntegerSample()            { }
    // The text kept by the label setter is not a property, so DestructOwnProperties does not cover
    // it and it is freed separately.
    ~CIntegerSample() override  { DestructOwnProperties(); delete[] m_SetterText; }

    void        SetCount(int32_t value)         { m_Count = value; ++m_SetterCalls; }
    void        SetMaximumCount(uint32_t value) { m_MaximumCount = value; ++m_SetterCalls; }
    void        SetEnabled(uint32_t value)      { m_Enabled = value; ++m_SetterCalls; }
    // Changes bit 1 alone and turns any nonzero value into a set bit, because the same word also
    // holds the "Locked" bit.
    void        SetVisible(uint32_t value)      { m_Flags = value ? (m_Flags | 1u) : (m_Flags & ~1u); ++m_SetterCalls; }
    // Keeps the text apart, so that a test sees what the setter received.
    void        SetLabel(const char* text)
    {
        delete[] m_SetterText;
        m_SetterText = DuplicateString(text, __FILE__, __LINE__);
        ++m_SetterCalls;
    }

    int32_t     m_Count;
    int32_t     m_Offset;
    int32_t     m_Size;
    uint32_t    m_MaximumCount;
    uint32_t    m_Index;
    uint32_t    m_Enabled;
    // One word shared by two bit properties, "Visible" with mask 1 and "Locked" with mask 4. The
    // remaining bits belong to no property and must survive every operation on these two.
    uint32_t    m_Flags;
    // The label setter does not store here. A test that needs this member filled has to assign a
    // DuplicateString copy itself, since such a buffer is released with delete[].
    char*       m_Label;
    char*       m_Note;
    int32_t     m_Small;
    // These two need initial values here, because resetting the properties does not reach members
    // that are not properties.
    int         m_SetterCalls = 0;              // not properties
    char*       m_SetterText = nullptr;
};

IMPLEMENT_CLASS_INFO(CIntegerSample, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Count", nullptr, m_Count, PROPERTY_SUMMARY, 3, &CIntegerSample::SetCount, 0, 10);
    // Equal limits of 0 and 0 mean that there are none, which is why -1 is a valid default and
    // large values pass unclamped.
    CLASS_PROPERTY(CIntProperty, "Offset", "Pixels", m_Offset, PROPERTY_SHOWN, -1, nullptr, 0, 0);
    // The group is split off the name, so lookups use "Size" and not "Frame/Size".
    CLASS_PROPERTY(CLongProperty, "Frame/Size", nullptr, m_Size, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    // The default 0 lies below the minimum of 1. It is reachable because it has a name: named
    // values are exempt from the limits when text is read.
    CLASS_PROPERTY(CUintProperty, "Maximum Count", nullptr, m_MaximumCount, PROPERTY_SHOWN, 0,
                   &CIntegerSample::SetMaximumCount, 1, 9999)->AddNamedValue(0, "Unlimited");
    // The formula applies to the editor's view: a stored 0 is shown as 1. Its empty second
    // argument also replaces the units text "0 Based".
    CLASS_PROPERTY(CUintProperty, "Index", "0 Based", m_Index, PROPERTY_SHOWN, 0, nullptr, 0, 0)
        ->SetFormula(&g_OneBasedFormula, "");
    CLASS_PROPERTY(CBoolProperty, "Enabled", nullptr, m_Enabled, PROPERTY_SHOWN, 1, &CIntegerSample::SetEnabled);
    CLASS_PROPERTY(CBitProperty, "Visible", nullptr, m_Flags, 1u, PROPERTY_SHOWN, 1, &CIntegerSample::SetVisible);
    CLASS_PROPERTY(CBitProperty, "Locked", nullptr, m_Flags, 4u, PROPERTY_SHOWN, 0, nullptr);
    // Having both a default and a setter makes this the one property here whose reset calls a
    // setter.
    CLASS_PROPERTY(CPStringProperty, "Label", nullptr, m_Label, PROPERTY_SHOWN, "abc", &CIntegerSample::SetLabel);
    CLASS_PROPERTY(CPStringProperty, "Note", nullptr, m_Note, PROPERTY_SHOWN, nullptr, nullptr);
    // The narrow range 0 to 2 exists for the bit stream test, where it makes the packed size easy
    // to check.
    CLASS_PROPERTY(CIntProperty, "Small", nullptr, m_Small, PROPERTY_HIDDEN, 0, nullptr, 0, 2);
}

// Looks up a property of the sample class by its name without the group. The caller names the
// property type it expects.
template <class TProperty>
TProperty* Find(const char* name)
{
    return FindProperty<TProperty, CIntegerSample>(name);
}

// Fixture that looks up the sample's properties anew for each test and hands out sample objects
// already reset to their defaults.
class PropertyTypes : public CSamplesTest<CIntegerSample>
{
protected:
    // Reset, with the setter counts that the reset caused cleared.
    CIntegerSample* Make()
    {
        CIntegerSample* sample = CSamplesTest::Make();
        // The reset has just run the label setter once, so without this line the counts in the
        // tests would start at 1. The text "abc" that the setter received stays in place.
        sample->m_SetterCalls = 0;
        return sample;
    }

    CIntProperty* m_pCount = Find<CIntProperty>("Count");
    CIntProperty* m_pOffset = Find<CIntProperty>("Offset");
    CLongProperty* m_pSize = Find<CLongProperty>("Size");
    CUintProperty* m_pMaximum = Find<CUintProperty>("Maximum Count");
    CUintProperty* m_pIndex = Find<CUintProperty>("Index");
    CBoolProperty* m_pEnabled = Find<CBoolProperty>("Enabled");
    CBitProperty* m_pVisible = Find<CBitProperty>("Visible");
    CBitProperty* m_pLocked = Find<CBitProperty>("Locked");
    CPStringProperty* m_pLabel = Find<CPStringProperty>("Label");
    CPStringProperty* m_pNote = Find<CPStringProperty>("Note");
    CIntProperty* m_pSmall = Find<CIntProperty>("Small");
};

TEST_F(PropertyTypes, DeclarationsAndDefaults)
{
    EXPECT_TRUE(CIntegerSample::SGetClassInfo()->CheckPropertiesUnique());     // the two bits share a word
    EXPECT_EQ(4u, m_pLocked->GetBitMask());
    // A property that is not a bit property reports mask 0.
    EXPECT_EQ(0u, m_pCount->GetBitMask());
    EXPECT_EQ(1.0f, m_pCount->GetStep());
    EXPECT_STREQ("Pixels", m_pOffset->GetSecondText());
    EXPECT_STREQ("", m_pIndex->GetSecondText());
    EXPECT_EQ(&g_OneBasedFormula, m_pIndex->GetFormula());
    // Without SetFormula a property refers to one shared formula object that changes nothing,
    // rather than to a null pointer.
    EXPECT_EQ(CNullFormula<uint32_t>::SGetShared(), m_pMaximum->GetFormula());
    // The casts give the pointers one common type, which the braced list needs for its element
    // type to be deduced.
    for (const CProperty* property : { (const CProperty*)m_pCount, (const CProperty*)m_pLabel,
                                       (const CProperty*)m_pVisible, (const CProperty*)m_pEnabled })
        EXPECT_TRUE(property->IsSimpleValue());

    CIntegerSample* sample = Make();
    EXPECT_EQ(3, sample->m_Count);
    EXPECT_EQ(-1, sample->m_Offset);
    // The reset stores the declared default as it is; 0 is not raised to the minimum of 1.
    EXPECT_EQ(0u, sample->m_MaximumCount);
    EXPECT_EQ(1u, sample->m_Enabled);
    EXPECT_EQ(1u, sample->m_Flags & 5u);                // the other bits of the word are nobody's
    EXPECT_EQ(nullptr, sample->m_Note);
    // The string's reset goes through its setter; the member itself is untouched.
    EXPECT_STREQ("abc", sample->m_SetterText);
    EXPECT_EQ(nullptr, sample->m_Label);
}

TEST_F(PropertyTypes, IntegerTextIsParsedLikeAtoiAndClamped)
{
    CIntegerSample* sample = Make();
    // The first number is for "Count" with limits 0 to 10, the second for the two properties
    // without limits. Parsing stops at the first character that does not fit, so "0x10" gives 0
    // and "2.9" gives 2. 4294967297 is 2^32 + 1 and would wrap to 1; instead it saturates at
    // 2147483647, which the limits then cut to 10.
    const struct { const char* text; int32_t limited; int32_t free; } cases[] = {
        { "12", 10, 12 }, { "-3", 0, -3 }, { "7abc", 7, 7 }, { " 5", 5, 5 }, { "0x10", 0, 0 },
        { "", 0, 0 }, { "+4", 4, 4 }, { "abc", 0, 0 }, { "2.9", 2, 2 },
        // Saturated at the 32-bit range instead of wrapping.
        { "99999999999", 10, 2147483647 }, { "-99999999999", 0, -2147483647 - 1 },
        { "4294967297", 10, 2147483647 },
    };
    for (const auto& c : cases) {
        ReadText(m_pCount, sample, c.text);
        EXPECT_EQ(c.limited, sample->m_Count) << c.text;
        ReadText(m_pOffset, sample, c.text);
        EXPECT_EQ(c.free, sample->m_Offset) << c.text;
        ReadText(m_pSize, sample, c.text);
        EXPECT_EQ(c.free, sample->m_Size) << c.text;
    }
    sample->m_Offset = -5;
    EXPECT_EQ("-5", TextOf(m_pOffset, sample));
    // Written as a subtraction because 2147483648 does not fit an int. The text form has to handle
    // this value even though its negation does not fit 32 bits.
    sample->m_Size = -2147483647 - 1;
    EXPECT_EQ("-2147483648", TextOf(m_pSize, sample));
}

TEST_F(PropertyTypes, UnsignedTextIsParsedLikeStrtoul)
{
    CIntegerSample* sample = Make();
    // A minus sign negates within 32 bits, so "-5" gives 2^32 - 5 = 4294967291. In the last row
    // the magnitude itself is too large, so the result is the largest value; keeping the low 32
    // bits would give 0.
    const struct { const char* text; uint32_t expected; } cases[] = {
        { "4294967295", 4294967295u }, { "-1", 4294967295u }, { "-5", 4294967291u }, { "17x", 17 },
        { "  +8", 8 }, { "abc", 0 }, { "", 0 }, { "0x10", 0 },
        // Too large for 32 bits gives the largest value, not the low 32 bits.
        { "4294967296", 4294967295u }, { "99999999999999999999999", 4294967295u },
        { "-4294967296", 4294967295u },
    };
    for (const auto& c : cases) {
        // "Index" has no limits, so the parsed number arrives as it is. Its formula plays no part
        // in ReadText: "17x" stores 17 and not 16.
        ReadText(m_pIndex, sample, c.text);
        EXPECT_EQ(c.expected, sample->m_Index) << c.text;
    }
    sample->m_Index = 4294967295u;
    EXPECT_EQ("4294967295", TextOf(m_pIndex, sample));
}

TEST_F(PropertyTypes, UnsignedNamedValueUnlimited)
{
    CIntegerSample* sample = Make();
    // Names match without regard to case. A plain "0" stays 0 instead of rising to the minimum of
    // 1, because 0 is a named value. "-1" first becomes 4294967295 and is then cut to 9999, while
    // a text with neither a name nor a number counts as 0.
    const struct { const char* text; uint32_t expected; } cases[] = {
        { "UNLIMITED", 0 }, { "Unlimited", 0 }, { "unlimited", 0 }, { "0", 0 }, { "20000", 9999 },
        { "5", 5 }, { "-1", 9999 }, { "rubbish", 0 }, { "1", 1 },
    };
    for (const auto& c : cases) {
        // No row expects 77, so a read that left the member alone would fail the check.
        sample->m_MaximumCount = 77;
        ReadText(m_pMaximum, sample, c.text);
        EXPECT_EQ(c.expected, sample->m_MaximumCount) << c.text;
    }
    // Nine rows give nine setter calls, so the setter runs once per read, for names as well as for
    // numbers.
    EXPECT_EQ(int(sizeof cases / sizeof cases[0]), sample->m_SetterCalls);
    sample->m_MaximumCount = 0;
    EXPECT_EQ("Unlimited", TextOf(m_pMaximum, sample));
    sample->m_MaximumCount = 250;
    EXPECT_EQ("250", TextOf(m_pMaximum, sample));
}

// A written name must read back as its own value even when 0 has a name too: a text that holds no
// number is looked up by name before it may count as 0.
TEST_F(PropertyTypes, EveryWrittenUnsignedNameReadsBack)
{
    CIntegerSample* sample = Make();
    // A separate property laid over m_Index and not registered with the class. Its limits are 1 to
    // 100, so all three names added below stand for values outside them: 50000 read as a bare
    // unnamed number would be cut to 100.
    CUintProperty property("Pool", CLASS_MEMBER_OFFSET(CIntegerSample, m_Index), sizeof(uint32_t),
                           PROPERTY_SHOWN, 0, nullptr, 1, 100);
    property.AddNamedValue(0, "Unlimited");
    property.AddNamedValue(50000, "Many");
    property.AddNamedValue(4294967295u, "Auto");
    // 42 has no name and lies within the limits, so it covers the path through digits next to the
    // three names.
    for (uint32_t value : { 0u, 50000u, 4294967295u, 42u }) {
        sample->m_Index = value;
        std::string text = TextOf(&property, sample);
        // Overwritten so that the value can come back only through the text.
        sample->m_Index = 7;
        ReadText(&property, sample, text.c_str());
        EXPECT_EQ(value, sample->m_Index) << text;
    }
}

TEST_F(PropertyTypes, UnsignedLimitsWithoutDeclaredLimitsCoverTheWholeRange)
{
    // Limits of 0 and 0 stand for the full range 0 to 4294967295, not for a range holding 0 alone.
    CUintProperty plain("Plain", 0, 4, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    EXPECT_EQ(0u, plain.GetMin());
    EXPECT_EQ(4294967295u, plain.GetMax());
    EXPECT_TRUE(plain.IsRawInStream());
    // Also with a units text: a stored 4294967295 must survive its text form.
    EXPECT_EQ(4294967295u, m_pIndex->GetMax());
    CIntegerSample* sample = Make();
    ReadText(m_pIndex, sample, "4294967295");
    EXPECT_EQ(4294967295u, sample->m_Index);
    // Limits of 1 to 9999 make the stream use a ranged integer instead of a raw word.
    EXPECT_FALSE(m_pMaximum->IsRawInStream());
    // Declared limits do not rule out the raw form: a range as wide as 1 to 2147483647 is still
    // sent as a whole word.
    CUintProperty wide("Wide", 0, 4, PROPERTY_SHOWN, 0, nullptr, 1, 2147483647u);
    EXPECT_TRUE(wide.IsRawInStream());
}

TEST_F(PropertyTypes, EditorTextGoesThroughTheFormula)
{
    CIntegerSample* sample = Make();
    // The editor shows the stored value plus 1, so typed text is parsed and then lowered by 1. "0"
    // therefore wraps to 4294967295, and "-1" goes from 4294967295 to 4294967294. "abc" parses as
    // 0 and wraps in the same way.
    const struct { const char* text; uint32_t expected; } cases[] = {
        { "1", 0 }, { "0", 4294967295u }, { "10", 9 }, { "3000000000", 2999999999u }, { "-1", 4294967294u },
        { "abc", 4294967295u },
    };
    for (const auto& c : cases) {
        m_pIndex->SetValueFromFormulaText(sample, CJString(c.text));
        EXPECT_EQ(c.expected, sample->m_Index) << c.text;
    }
    sample->m_Index = 4;
    EXPECT_EQ(5u, m_pIndex->GetDisplayValue(sample));
    // The lowest stored value, 0, is shown as 1.
    EXPECT_EQ(1u, m_pIndex->GetDisplayMin());
    EXPECT_EQ(0u, m_pIndex->GetDisplayMax());       // 4294967295 + 1 wraps

    // Neither limits nor names apply to typed numbers.
    m_pCount->SetValueFromFormulaText(sample, CJString("25"));
    // ReadText would have cut this to the maximum of 10.
    EXPECT_EQ(25, sample->m_Count);
    // The text contains no digits and so counts as 0. That this equals the value named "Unlimited"
    // is a coincidence, since names are not looked up here.
    m_pMaximum->SetValueFromFormulaText(sample, CJString("Unlimited"));
    EXPECT_EQ(0u, sample->m_MaximumCount);
    m_pMaximum->SetValueFromFormulaText(sample, CJString("20000"));
    EXPECT_EQ(20000u, sample->m_MaximumCount);
    // One call for "Count" and two for "Maximum Count". "Index" has no setter, so the six edits in
    // the loop add nothing.
    EXPECT_EQ(3, sample->m_SetterCalls);
}

TEST_F(PropertyTypes, BooleanAndBitTexts)
{
    CIntegerSample* sample = Make();
    // The text is true when it starts with a number other than 0; words such as "true" hold no
    // number and count as 0. 4294967296 must be true although its low 32 bits are all 0, so the
    // number may not be cut to 32 bits before the test.
    const struct { const char* text; bool expected; } cases[] = {
        { "1", true }, { "2", true }, { "-1", true }, { "4294967296", true }, { "0", false },
        { "", false }, { "true", false }, { "yes", false }, { "TRUE", false },
    };
    for (const auto& c : cases) {
        ReadText(m_pEnabled, sample, c.text);
        EXPECT_EQ(c.expected ? 1u : 0u, sample->m_Enabled) << c.text;
        EXPECT_EQ(c.expected ? "1" : "0", TextOf(m_pEnabled, sample));
        // A bit property reads and writes the same texts as a Boolean, but it stores the result in
        // its own bit of the shared word.
        ReadText(m_pLocked, sample, c.text);
        EXPECT_EQ(c.expected, (sample->m_Flags & 4u) != 0) << c.text;
        EXPECT_EQ(c.expected ? "1" : "0", TextOf(m_pLocked, sample));
    }
    // A Boolean word that holds something else is written as the word.
    sample->m_Enabled = 5;
    // Writing does not reduce the word to 0 or 1; only reading text does.
    EXPECT_EQ("5", TextOf(m_pEnabled, sample));
}

TEST_F(PropertyTypes, BitsOfOneWordStayApart)
{
    CIntegerSample* a = Make();
    CIntegerSample* b = Make();
    // 0xF0 stands for bits that no property owns. Setting "Locked" adds 4 and gives 0xF5, and
    // clearing it gives 0xF1 again with those bits intact.
    a->m_Flags = 0xF0u | 1u;
    ReadText(m_pLocked, a, "1");
    EXPECT_EQ(0xF5u, a->m_Flags);
    ReadText(m_pLocked, a, "0");
    EXPECT_EQ(0xF1u, a->m_Flags);
    EXPECT_TRUE(m_pVisible->IsSet(a));
    // The two defaults differ: "Visible" is at its default when set, "Locked" when clear.
    EXPECT_TRUE(m_pVisible->IsDefault(a));
    EXPECT_TRUE(m_pLocked->IsDefault(a));

    b->m_Flags = 0;
    EXPECT_TRUE(m_pLocked->IsEqual(a, b, m_pLocked));      // bit 1 differs, bit 4 does not
    EXPECT_FALSE(m_pVisible->IsEqual(a, b, m_pVisible));
    // Copying takes only the source property's bits.
    b->m_Flags = 0xFFFFFFFFu;
    // The source has all 32 bits set, yet only bit 4 may arrive: 0xF1 becomes 0xF5.
    m_pLocked->CopyValue(a, b, m_pLocked);
    EXPECT_EQ(0xF5u, a->m_Flags);
    b->m_Flags = 0;
    m_pLocked->CopyValue(a, b, m_pLocked);
    EXPECT_EQ(0xF1u, a->m_Flags);

    // Resetting sets or clears only the property's own bits.
    a->m_Flags = 0xFF00u | 4u;
    // Starting from 0xFF04, "Visible" sets its default bit and gives 0xFF05, then "Locked" clears
    // bit 4 and leaves 0xFF01.
    m_pVisible->SetToDefault(a);
    m_pLocked->SetToDefault(a);
    EXPECT_EQ(0xFF01u, a->m_Flags);
    EXPECT_EQ(0, a->m_SetterCalls);
}

TEST_F(PropertyTypes, SetterRunsWhereItShould)
{
    // The setter count runs on through the whole test, so each expected total below builds on the
    // one before it. A step added in the middle shifts all later totals.
    CIntegerSample* sample = Make();
    CIntegerSample* other = Make();
    // Resets run none of the number, Boolean and bit setters (Make already reset the sample).
    EXPECT_EQ(0, sample->m_SetterCalls);
    m_pCount->SetToDefault(sample);
    m_pEnabled->SetToDefault(sample);
    m_pVisible->SetToDefault(sample);
    EXPECT_EQ(0, sample->m_SetterCalls);
    m_pLabel->SetToDefault(sample);
    // The label is the exception among the resets: its default text is handed to the setter.
    EXPECT_EQ(1, sample->m_SetterCalls);

    // Text reading and copying run every setter.
    ReadText(m_pCount, sample, "4");
    ReadText(m_pMaximum, sample, "4");
    ReadText(m_pEnabled, sample, "0");
    ReadText(m_pVisible, sample, "0");
    ReadText(m_pLabel, sample, "xyz");
    // One call from the label's reset plus five from the text reads above.
    EXPECT_EQ(6, sample->m_SetterCalls);
    EXPECT_EQ(4, sample->m_Count);
    EXPECT_FALSE(m_pVisible->IsSet(sample));
    EXPECT_STREQ("xyz", sample->m_SetterText);
    other->m_Count = 9;
    other->m_Flags = 1;
    m_pCount->CopyValue(sample, other, m_pCount);
    m_pVisible->CopyValue(sample, other, m_pVisible);
    m_pEnabled->CopyValue(sample, other, m_pEnabled);
    m_pMaximum->CopyValue(sample, other, m_pMaximum);
    m_pLabel->CopyValue(sample, other, m_pLabel);          // the other has no text: ""
    // Five copies add five calls, including the label's, where the source text is null and the
    // setter receives "".
    EXPECT_EQ(11, sample->m_SetterCalls);
    EXPECT_EQ(9, sample->m_Count);
    EXPECT_TRUE(m_pVisible->IsSet(sample));
    EXPECT_STREQ("", sample->m_SetterText);

    // Binary reading runs none, and keeps values beyond the limits.
    CMemoryFile file(Bytes{ 0, 0, 0, 50, 0, 0, 0x4E, 0x1F, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3, 'q' });
    // The bytes hold four big-endian words, 50, 0x4E1F = 19999, 0 and 1, followed by a length of 3
    // with one character behind it. 50 exceeds the limit of 10 and 19999 exceeds 9999, and both
    // must be stored unchanged. The reads follow one another in the file, so their order matters.
    EXPECT_TRUE(m_pCount->ReadBinary(sample, file));
    EXPECT_TRUE(m_pMaximum->ReadBinary(sample, file));
    EXPECT_TRUE(m_pEnabled->ReadBinary(sample, file));
    EXPECT_TRUE(m_pVisible->ReadBinary(sample, file));
    EXPECT_FALSE(m_pLabel->ReadBinary(sample, file));       // 3 characters announced, 1 there
    EXPECT_EQ(50, sample->m_Count);
    EXPECT_EQ(19999u, sample->m_MaximumCount);
    EXPECT_EQ(0u, sample->m_Enabled);
    EXPECT_TRUE(m_pVisible->IsSet(sample));
    // The label's failed read must not reach the setter either, so the total stays at 11.
    EXPECT_EQ(11, sample->m_SetterCalls);

    // The bit stream runs only the string's.
    CNetworkMessageStream stream;
    // The source now differs from the sample in "Enabled" and "Visible", so the stream reads below
    // have something to change.
    other->m_Enabled = 1;
    other->m_Flags = 0;
    m_pCount->WriteBits(other, stream, nullptr);
    m_pEnabled->WriteBits(other, stream, nullptr);
    m_pVisible->WriteBits(other, stream, nullptr);
    m_pLabel->WriteBits(other, stream, nullptr);
    // The stream holds bare values without names, so they have to be read in the order in which
    // they were written.
    EXPECT_TRUE(m_pCount->ReadBits(sample, stream));
    EXPECT_TRUE(m_pEnabled->ReadBits(sample, stream));
    EXPECT_TRUE(m_pVisible->ReadBits(sample, stream));
    EXPECT_TRUE(m_pLabel->ReadBits(sample, stream));
    EXPECT_EQ(9, sample->m_Count);
    EXPECT_EQ(1u, sample->m_Enabled);
    EXPECT_FALSE(m_pVisible->IsSet(sample));
    // Just one call more than before, made by the label.
    EXPECT_EQ(12, sample->m_SetterCalls);
}

TEST_F(PropertyTypes, BinaryBytes)
{
    CIntegerSample* sample = Make();
    sample->m_Offset = -5;
    // Words are stored with the highest byte first; -5 is 0xFFFFFFFB in two's complement.
    EXPECT_EQ((Bytes{ 0xFF, 0xFF, 0xFF, 0xFB }), BinaryOf(m_pOffset, sample));
    sample->m_MaximumCount = 0x01020304;
    EXPECT_EQ((Bytes{ 1, 2, 3, 4 }), BinaryOf(m_pMaximum, sample));
    sample->m_Enabled = 7;                                  // the word unchanged
    EXPECT_EQ((Bytes{ 0, 0, 0, 7 }), BinaryOf(m_pEnabled, sample));
    sample->m_Flags = 4;
    // A bit takes a whole word in the binary form and is stored as 1, not as its mask 4. A change
    // of mask therefore leaves the stored data readable.
    EXPECT_EQ((Bytes{ 0, 0, 0, 1 }), BinaryOf(m_pLocked, sample));
    EXPECT_EQ((Bytes{ 0, 0, 0, 0 }), BinaryOf(m_pVisible, sample));
    EXPECT_EQ(nullptr, sample->m_Note);
    EXPECT_EQ((Bytes{ 0, 0, 0, 0 }), BinaryOf(m_pNote, sample));
    m_pNote->SetValue(sample, "ab\r\n");
    // The length counts the carriage return and the line feed. No terminating zero is stored.
    EXPECT_EQ((Bytes{ 0, 0, 0, 4, 'a', 'b', '\r', '\n' }), BinaryOf(m_pNote, sample));
}

TEST_F(PropertyTypes, StringBinaryRoundTrip)
{
    CIntegerSample* sample = Make();
    // A null text comes back as an empty, existing text.
    CMemoryFile file(Bytes{ 0, 0, 0, 0, 0, 0, 0, 3, 'a', '\n', 'z' });
    m_pNote->SetValue(sample, "old");
    // The first read must consume exactly the four length bytes, because the second text begins
    // right behind them.
    EXPECT_TRUE(m_pNote->ReadBinary(sample, file));
    ASSERT_NE(nullptr, sample->m_Note);
    EXPECT_STREQ("", sample->m_Note);
    EXPECT_TRUE(m_pNote->ReadBinary(sample, file));
    EXPECT_STREQ("a\nz", sample->m_Note);
    EXPECT_EQ(0, sample->m_SetterCalls);
}

// A damaged length must neither wrap (0xFFFFFFFF + 1 is 0) nor allocate: the read fails, the
// member and the file position stay as they were.
TEST_F(PropertyTypes, DamagedStringLengthsAreRejected)
{
    CIntegerSample* sample = Make();
    m_pNote->SetValue(sample, "keep");
    // The cases are the largest length, a length one more than the characters present, a length
    // that is negative when taken as signed, a length word cut short and an empty file.
    const Bytes damaged[] = {
        { 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b' },
        { 0x00, 0x00, 0x00, 0x05, 'a', 'b', 'c', 'd' },
        { 0x80, 0x00, 0x00, 0x00 },
        { 0x00, 0x00, 0x00 },
        {},
    };
    for (const Bytes& bytes : damaged) {
        CMemoryFile file(bytes);
        char* before = sample->m_Note;
        EXPECT_FALSE(m_pNote->ReadBinary(sample, file));
        // Comparing the pointers shows that the text was not freed and replaced by an equal copy.
        EXPECT_EQ(before, sample->m_Note);
        EXPECT_STREQ("keep", sample->m_Note);
        // The position goes back to the start even where the four length bytes could be read in
        // full.
        EXPECT_EQ(0, file.Tell());
    }
}

TEST_F(PropertyTypes, ShortWordReadsFailAndChangeNothing)
{
    CIntegerSample* sample = Make();
    sample->m_Flags = 4;
    // All of these are stored as one 4-byte word, so the three bytes below are one too few for any
    // of them.
    const CProperty* properties[] = { m_pCount, m_pOffset, m_pSize, m_pMaximum, m_pEnabled, m_pLocked };
    for (const CProperty* property : properties) {
        CMemoryFile file(Bytes{ 0x12, 0x34, 0x56 });
        // A separate object for each property, so that one failed read cannot influence the next
        // check. It has to be reset and given the same flags by hand to match the sample.
        CIntegerSample copy;
        copy.ResetToDefaults();
        // "Locked" is set, away from its default of clear, so a failed read that cleared the bit
        // would be noticed.
        copy.m_Flags = 4;
        EXPECT_FALSE(property->ReadBinary(&copy, file)) << property->GetName();
        EXPECT_TRUE(property->IsEqual(&copy, sample, property)) << property->GetName();
        EXPECT_EQ(0, file.Tell());
    }
}

TEST_F(PropertyTypes, StringsCompareWithCaseAndKnowTheirDefault)
{
    CIntegerSample* a = Make();
    CIntegerSample* b = Make();
    EXPECT_TRUE(m_pNote->IsDefault(a));                    // null, no default
    m_pNote->SetValue(a, "");
    EXPECT_NE(nullptr, a->m_Note);
    // With no declared default, null and the empty text both count as the default.
    EXPECT_TRUE(m_pNote->IsDefault(a));
    EXPECT_TRUE(m_pNote->IsEqual(a, b, m_pNote));          // "" equals null
    m_pNote->SetValue(b, "Text");
    m_pNote->SetValue(a, "TEXT");
    EXPECT_FALSE(m_pNote->IsEqual(a, b, m_pNote));
    EXPECT_FALSE(m_pNote->IsDefault(a));

    // With the default "abc" only that very text is the default.
    EXPECT_FALSE(m_pLabel->IsDefault(a));                  // null
    // Assigned directly, because the label's setter keeps its copy in another member and leaves
    // this one alone.
    a->m_Label = DuplicateString("ABC", __FILE__, __LINE__);
    EXPECT_FALSE(m_pLabel->IsDefault(a));
    // The old copy has to be freed by hand here, as the next line overwrites the pointer.
    delete[] a->m_Label;
    a->m_Label = DuplicateString("abc", __FILE__, __LINE__);
    EXPECT_TRUE(m_pLabel->IsDefault(a));

    // Storing the member's own text is safe; storing null makes it null again.
    m_pNote->SetValue(a, a->m_Note);
    // The argument was the very buffer that the member held, so the new copy must be made before
    // the old buffer is freed.
    EXPECT_STREQ("TEXT", a->m_Note);
    m_pNote->SetValue(a, nullptr);
    EXPECT_EQ(nullptr, a->m_Note);
    EXPECT_EQ("", TextOf(m_pNote, a));
    m_pNote->SetValue(a, "line\r\nbreak");
    EXPECT_EQ("line\r\nbreak", TextOf(m_pNote, a));          // written unchanged, not escaped
}

TEST_F(PropertyTypes, StringValueLifetime)
{
    CIntegerSample* sample = Make();
    // Copying a missing text gives an empty, existing one.
    CIntegerSample* empty = Make();
    m_pNote->CopyValue(sample, empty, m_pNote);
    ASSERT_NE(nullptr, sample->m_Note);
    EXPECT_STREQ("", sample->m_Note);
    m_pNote->SetValue(sample, "owned");
    // Besides freeing the text, this sets the member to null, so that the object's own destructor
    // does not free it a second time.
    m_pNote->DestructValue(sample);
    EXPECT_EQ(nullptr, sample->m_Note);
    sample->m_Note = reinterpret_cast<char*>(uintptr_t(0xDFDFDFDF));    // raw storage
    // Constructing must not look at or free the old content, which is no valid address here.
    // Setting the member to null also makes the later destruction harmless.
    m_pNote->ConstructValue(sample);
    EXPECT_EQ(nullptr, sample->m_Note);

    // The array arrives with its elements constructed: each pointer is null, so the array can be
    // freed again without any text having been stored.
    char** texts = static_cast<char**>(m_pNote->AllocateValueArray(5, __FILE__, __LINE__));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(nullptr, texts[i]);
    m_pNote->FreeValueArray(texts);
    m_pNote->FreeValueArray(nullptr);
}

TEST_F(PropertyTypes, BitCannotDescribeArrayElements)
{
    // The call ends the process with code 255, so it runs in a child process. The test library
    // compares the pattern with the child's error output, while the message goes to standard
    // output; the dup2 call makes descriptor 1 a copy of descriptor 2 so that the message can be
    // found.
    EXPECT_EXIT(
        {
            dup2(2, 1);                                     // the system message goes to stdout
            m_pVisible->AllocateValueArray(3, __FILE__, __LINE__);
        },
        testing::ExitedWithCode(255), "SYSTEM MESSAGE: Programming Error \\.\\.\\. The bit property \"Visible\"");
}

TEST_F(PropertyTypes, StreamFormsOfIntegers)
{
    CIntegerSample* sample = Make();
    CNetworkMessageStream stream;
    // Without limits a raw big-endian word at the next whole byte.
    sample->m_Offset = -5;
    // One bit is written first to put the stream off a byte boundary. It lands in the lowest bit
    // of the first byte, giving 0x01, and the raw word starts at the second byte.
    stream.WriteBool(true);
    m_pOffset->WriteBits(sample, stream, nullptr);
    EXPECT_EQ((Bytes{ 0x01, 0xFF, 0xFF, 0xFF, 0xFB }), StreamBytes(stream));

    // With limits a ranged integer: 0..2 takes one or two bits, so four values fit a byte.
    CNetworkMessageStream ranged;
    // The last value, 5, lies above the maximum of 2, which shows what the writer does with a
    // member outside its limits.
    for (int32_t value : { 0, 1, 2, 5 }) {
        sample->m_Small = value;
        m_pSmall->WriteBits(sample, ranged, nullptr);
    }
    // Four values of at most two bits need no more than eight bits.
    EXPECT_EQ(1u, ranged.GetLength());
    for (int32_t expected : { 0, 1, 2, 2 }) {               // 5 arrives clamped
        EXPECT_TRUE(m_pSmall->ReadBits(sample, ranged));
        EXPECT_EQ(expected, sample->m_Small);
    }

    // The named value 0 lies below the limits 1..9999 and arrives as 1; the ranged integer of
    // 1..9999 takes 13 or 14 bits.
    CNetworkMessageStream named;
    sample->m_MaximumCount = 0;
    m_pMaximum->WriteBits(sample, named, nullptr);
    sample->m_MaximumCount = 4000000000u;                   // far above: the maximum
    m_pMaximum->WriteBits(sample, named, nullptr);
    // Two values of 13 or 14 bits take 26 to 28 bits, which round up to 4 bytes. Two raw words
    // would take 8.
    EXPECT_EQ(4u, named.GetLength());
    EXPECT_TRUE(m_pMaximum->ReadBits(sample, named));
    EXPECT_EQ(1u, sample->m_MaximumCount);
    EXPECT_TRUE(m_pMaximum->ReadBits(sample, named));
    EXPECT_EQ(9999u, sample->m_MaximumCount);

    // A raw read with too few bytes leaves the member as it was.
    CNetworkMessageStream shortStream;
    // One byte is three short of a raw word, so both unlimited properties below must refuse to
    // read.
    shortStream.WriteByte(1);
    sample->m_Index = 33;
    EXPECT_FALSE(m_pIndex->ReadBits(sample, shortStream));
    EXPECT_EQ(33u, sample->m_Index);
    EXPECT_FALSE(m_pOffset->ReadBits(sample, shortStream));
    // Still the value stored at the start of this test.
    EXPECT_EQ(-5, sample->m_Offset);
}

TEST_F(PropertyTypes, StreamFormsOfTextsAndBits)
{
    CIntegerSample* sample = Make();
    CNetworkMessageStream stream;
    sample->m_Flags = 4;
    sample->m_Enabled = 1;
    m_pLocked->WriteBits(sample, stream, nullptr);
    m_pEnabled->WriteBits(sample, stream, nullptr);
    m_pVisible->WriteBits(sample, stream, nullptr);
    m_pNote->WriteBits(sample, stream, nullptr);            // null: one zero byte
    m_pNote->SetValue(sample, "a\nb");
    m_pNote->WriteBits(sample, stream, nullptr);
    // The three flags take one bit each, lowest first: 1, 1 and 0 make 0x03. The texts start at
    // the next whole byte, and each ends with a zero byte instead of carrying a length.
    EXPECT_EQ((Bytes{ 0x03, 0x00, 'a', '\n', 'b', 0x00 }), StreamBytes(stream));

    CIntegerSample* copy = Make();
    // Both declared bits are clear and four foreign bits are set. Reading "Locked" as 1 and
    // "Visible" as 0 must give 0xF4.
    copy->m_Flags = 0xF0;
    copy->m_Enabled = 0;
    EXPECT_TRUE(m_pLocked->ReadBits(copy, stream));
    EXPECT_TRUE(m_pEnabled->ReadBits(copy, stream));
    EXPECT_TRUE(m_pVisible->ReadBits(copy, stream));
    EXPECT_EQ(0xF4u, copy->m_Flags);
    EXPECT_EQ(1u, copy->m_Enabled);
    EXPECT_TRUE(m_pNote->ReadBits(copy, stream));
    EXPECT_STREQ("", copy->m_Note);
    EXPECT_TRUE(m_pNote->ReadBits(copy, stream));
    EXPECT_STREQ("a\nb", copy->m_Note);                     // the line end survives
    // No complete text left: the empty text.
    EXPECT_TRUE(m_pNote->ReadBits(copy, stream));
    EXPECT_STREQ("", copy->m_Note);
}

TEST_F(PropertyTypes, ObjectsRoundTripThroughTheBitStream)
{
    CIntegerSample* sample = Make();
    // The values differ from the defaults, so a member that was not carried over would show up.
    // Those with limits stay within them, because the ranged form would clamp anything else and
    // the comparison would fail.
    sample->m_Count = 7;
    sample->m_Offset = -123456;
    sample->m_Size = 2000000000;
    sample->m_MaximumCount = 512;
    sample->m_Index = 4294967295u;
    sample->m_Enabled = 0;
    sample->m_Flags = 4;
    sample->m_Small = 2;
    m_pNote->SetValue(sample, "note");
    // Stored directly, since writing takes the text from this member and the setter would not fill
    // it.
    sample->m_Label = DuplicateString("label", __FILE__, __LINE__);
    CNetworkMessageStream stream;
    sample->WriteToBitStream(stream, nullptr);
    CIntegerSample* copy = Make();
    copy->ReadFromBitStream(stream);
    // The label arrived through its setter.
    EXPECT_STREQ("label", copy->m_SetterText);
    // The comparison reads m_Label, which the sample's setter leaves null, so the received text
    // has to be put there by hand first.
    copy->m_Label = DuplicateString(copy->m_SetterText, __FILE__, __LINE__);
    EXPECT_TRUE(copy->IsEqual(sample));

    // Against a reference only the differing members travel.
    CNetworkMessageStream delta;
    copy->m_Count = 8;
    // The copy equals the sample except for its count of 8, so that is the one member with
    // something to send.
    copy->WriteToBitStream(delta, sample);
    CIntegerSample* target = Make();
    // The receiver must begin with the same values as the reference, because members missing from
    // the stream keep what they hold.
    target->CopyFrom(sample);
    // CopyFrom handed the label to the setter as well, so it is moved into the member by hand
    // again.
    target->m_Label = DuplicateString(target->m_SetterText, __FILE__, __LINE__);
    target->ReadFromBitStream(delta);
    EXPECT_EQ(8, target->m_Count);
    // This text came from CopyFrom, not from the stream, and reading the differences must not
    // disturb it.
    EXPECT_STREQ("note", target->m_Note);
}

TEST_F(PropertyTypes, ClonesAreIndependent)
{
    CUintProperty original("Limit", "Items", 0, 4, PROPERTY_SHOWN, 0, nullptr, 1, 50);
    original.AddNamedValue(0, "None");
    original.SetFormula(&g_OneBasedFormula, "");
    CUintProperty* clone = static_cast<CUintProperty*>(original.Clone());
    EXPECT_EQ(&g_OneBasedFormula, clone->GetFormula());
    EXPECT_EQ(50u, clone->GetMax());
    ASSERT_NE(nullptr, clone->GetNamedValues());
    // The clone holds its own list of names. If the two shared one, deleting either property would
    // affect the other, and the name "One" added below would raise the clone's count to 2.
    EXPECT_NE(original.GetNamedValues(), clone->GetNamedValues());
    original.AddNamedValue(1, "One");
    EXPECT_EQ(1u, clone->GetNamedValues()->GetCount());
    delete clone;

    const CProperty* others[] = { m_pCount, m_pSize, m_pEnabled, m_pLocked, m_pNote };
    for (const CProperty* property : others) {
        CProperty* copy = property->Clone();
        EXPECT_STREQ(property->GetName(), copy->GetName());
        EXPECT_EQ(property->GetValueOffset(), copy->GetValueOffset());
        EXPECT_EQ(property->GetBitMask(), copy->GetBitMask());
        CIntegerSample* a = Make();
        CIntegerSample* b = Make();
        // Each of these values differs from its property's default: 5 against 3, 6 against 0,
        // clear against set, set against clear, and "x" against null. A clone that copied nothing
        // would thus still count as default in b.
        a->m_Count = 5;
        a->m_Size = 6;
        a->m_Enabled = 0;
        a->m_Flags = 4;
        m_pNote->SetValue(a, "x");
        // The clone describes the destination and the original property the source, so the copy
        // works only if both agree on offset and mask.
        copy->CopyValue(b, a, property);
        EXPECT_EQ(TextOf(property, a), TextOf(copy, b)) << property->GetName();
        EXPECT_FALSE(copy->IsDefault(b)) << property->GetName();
        delete copy;
    }
    CProperty* longClone = m_pSize->Clone();
    // Clone returns the base type, so the dynamic cast is what shows that the exact type was kept.
    EXPECT_NE(nullptr, dynamic_cast<CLongProperty*>(longClone));
    delete longClone;
}

// A class without properties of its own. Dynamic properties are registered with its record here,
// so the sample class and the tests that use it are not affected.
class CIntegerHost : public CObject
{
    DECLARE_CLASS_INFO(CIntegerHost, CObject)
public:
    CIntegerHost()           { }
    ~CIntegerHost() override { DestructOwnProperties(); }
};

IMPLEMENT_CLASS_INFO(CIntegerHost, 1.0f)
{
}

TEST_F(PropertyTypes, DynamicValuesAreMadeOnlyWhenSet)
{
    CClassInfo* record = CIntegerHost::SGetClassInfo();
    // The offsets are 0 because a dynamic value has no member in the host class to point at.
    CUintProperty* limit = new (__FILE__, __LINE__) CUintProperty("Limit", 0, 4, PROPERTY_SHOWN, 12, nullptr, 0, 0);
    CBitProperty* flag = new (__FILE__, __LINE__) CBitProperty("Flag", 0, 4, 2u, PROPERTY_SHOWN, 1, nullptr);
    CPStringProperty* tag = new (__FILE__, __LINE__) CPStringProperty("Tag", 0, sizeof(char*), PROPERTY_SHOWN,
                                                                      "none", nullptr);
    RegisterDynamicProperty(record, limit, DYNAMIC_MENU_ENABLED, nullptr);
    RegisterDynamicProperty(record, flag, DYNAMIC_MENU_ENABLED, nullptr);
    RegisterDynamicProperty(record, tag, DYNAMIC_MENU_ENABLED, "A short tag");
    EXPECT_STREQ("A short tag", tag->GetDescription().GetText());

    CIntegerHost* host = new (__FILE__, __LINE__) CIntegerHost;
    // Nothing has been set yet, so the getters answer with the declared defaults. They must not
    // create storage while doing so, which the HasDynamicValues check below confirms.
    EXPECT_EQ(12u, limit->GetDynamicValue(host));
    EXPECT_TRUE(flag->GetDynamicValue(host));
    EXPECT_STREQ("none", tag->GetDynamicValue(host));
    // With no value stored there is nothing to hand over, so the result is null and not a copy of
    // "none".
    EXPECT_EQ(nullptr, tag->DetachDynamicValue(host));
    EXPECT_FALSE(host->HasDynamicValues(limit));

    limit->SetDynamicValue(host, 99);
    // The default is set, so storing false shows that a stored value takes precedence over the
    // default.
    flag->SetDynamicValue(host, false);
    tag->SetDynamicValue(host, "mine");
    EXPECT_EQ(99u, limit->GetDynamicValue(host));
    EXPECT_FALSE(flag->GetDynamicValue(host));
    EXPECT_STREQ("mine", tag->GetDynamicValue(host));
    // Detaching passes ownership of the text to the caller, who frees it with delete[].
    char* detached = tag->DetachDynamicValue(host);
    EXPECT_STREQ("mine", detached);
    // The value still exists after detaching but now holds null, so the getter returns null and
    // does not fall back to "none".
    EXPECT_EQ(nullptr, tag->GetDynamicValue(host));
    delete[] detached;
    delete host;
}

TEST_F(PropertyTypes, WideTextIsReadAsNarrowText)
{
    CIntegerSample* sample = Make();
    CJString wide(u"42");
    // Makes sure that the text really is wide; otherwise the reads below would not exercise the
    // conversion.
    ASSERT_TRUE(wide.IsWide());
    EXPECT_TRUE(m_pOffset->ReadText(sample, wide, nullptr));
    EXPECT_EQ(42, sample->m_Offset);
    EXPECT_TRUE(m_pNote->ReadText(sample, CJString(u"caf\u00e9 \u4e16"), nullptr));
    // U+00E9 fits in one byte and becomes 0xE9, while U+4E16 has no narrow form and is replaced by
    // an asterisk.
    EXPECT_STREQ("caf\xe9 *", sample->m_Note);
}

} // namespace inttest
