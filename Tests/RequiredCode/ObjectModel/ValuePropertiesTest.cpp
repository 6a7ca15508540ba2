// Bit-vector, colour, point and string properties: text, binary and bit forms, defaults,
// comparison, and the round trip of every text through the object text form.
#include "ValueProperties.h"

#include "PropertyTypesTestSupport.h"
#include "StructPropsTestSupport.h"

#include <gtest/gtest.h>

#include <string>



namespace structprops {

using proptest::CMemoryFile;

// Looks up property objects by name in the class info of one sample class, applies them to members
// of sample objects, and compares the members and the bytes or text produced with fixed values.
// The fixture resets its object before a test, while further samples made inside a test hold bare
// member values until the test resets or reads them. Two pieces of state outlive a test: the name
// list here, a function-local static shared by the three bit-vector properties, and the global
// translation table. A test that relies on either has to clear or restore it itself.
CNameList* Colours()
{
    static CNameList s_List({ "Red", "Green", "Blue" });
    return &s_List;
}

// The constructor body is empty and applies no registered defaults, so a test that compares a new
// sample with the reset fixture object must call ResetToDefaults on it first.
class CValueSample : public CObject
{
    DECLARE_CLASS_INFO(CValueSample, CObject)
public:
    CValueSample()              { }
    // The call belongs in this destructor: by the time the base class destructor runs, the members
    // that the properties refer to are already gone.
    ~CValueSample() override    { DestructOwnProperties(); }

    // The counter lets a test tell a store made through the setter from one written straight into
    // the member, since the text looks the same either way.
    void        SetLabel(const CJString& text)  { m_Label = text; ++m_LabelCalls; }

    uint32_t            m_Flags = 0;        // low half: "Flags"; high half belongs to someone else
    uint32_t            m_AllFlags = 0;
    uint32_t            m_NoDefault = 0;
    CPixelColor         m_Color;
    CPixelColor         m_Tint;         // with alpha
    CPoint              m_Spot;
    CFPoint             m_Where;
    CJString            m_Text;
    CJString            m_Label;        // through a setter
    CTranslatableString m_Title;
    int                 m_LabelCalls = 0;
};

IMPLEMENT_CLASS_INFO(CValueSample, 1.0f)
{
    // A name's position in the list is its bit number: Red is 1, Green is 2 and Blue is 4. The
    // default text "Red,Blue" therefore means 1 + 4 = 5.
    CLASS_PROPERTY(CBitVectorProperty, "Flags", nullptr, m_Flags, PROPERTY_SHOWN, Colours(), "Red,Blue", nullptr);
    CLASS_PROPERTY(CBitVectorProperty, "All Flags", nullptr, m_AllFlags, PROPERTY_SHOWN, Colours(), "$ALL", nullptr);
    CLASS_PROPERTY(CBitVectorProperty, "No Default", nullptr, m_NoDefault, PROPERTY_SHOWN, Colours(), nullptr, nullptr);
    CLASS_PROPERTY(CColorProperty, "Color", nullptr, m_Color, PROPERTY_SHOWN, 10, 20, 30, 255, nullptr);
    // SetHasAlpha is called on the property that the registration yields. It changes the text to
    // four components and the binary form to four bytes in another order than the three-byte form.
    CLASS_PROPERTY(CColorProperty, "Tint", nullptr, m_Tint, PROPERTY_SHOWN, nullptr, nullptr)->SetHasAlpha(true);
    CLASS_PROPERTY(CPointProperty, "Spot", nullptr, m_Spot, PROPERTY_SHOWN, 3, -4, nullptr);
    CLASS_PROPERTY(CFPointProperty, "Where", nullptr, m_Where, PROPERTY_SHOWN, 0.5f, 1.5f, nullptr);
    CLASS_PROPERTY(CJStringProperty, "Text", nullptr, m_Text, PROPERTY_SHOWN, "", nullptr);
    // With a setter given, the property stores through SetLabel instead of assigning the member.
    CLASS_PROPERTY(CJStringProperty, "Label", nullptr, m_Label, PROPERTY_SHOWN, "none", &CValueSample::SetLabel);
    CLASS_PROPERTY(CJStringProperty, "Title", nullptr, m_Title, PROPERTY_SHOWN, kLocalizedString, "Hello", nullptr);
}

// T must be the class the name was registered with, because the static_cast checks nothing at run
// time. An unknown name is reported together with the name, but EXPECT does not leave the
// function, so null is still returned to the caller.
template <class T>
const T* Property(const char* name)
{
    CProperty* property = CValueSample::SGetClassInfo()->FindProperty(name);
    EXPECT_NE(nullptr, property) << name;
    return static_cast<const T*>(property);
}

// Copies the text into a std::string so that EXPECT_EQ compares characters rather than pointers
// and prints both sides on failure.
std::string TextOf(const CProperty* property, const void* object)
{
    CJString text;
    property->ValueToText(object, text);
    return text.GetText();
}


// The bytes may contain zeros, so they travel as a std::string with its own length. Expected
// values must likewise be built with an explicit length, or they would end at the first zero byte.
std::string BinaryOf(const CProperty* property, const void* object)
{
    CMemoryFile file;
    property->WriteBinary(object, file);
    return file.Text();
}

class ValuePropertiesTest : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so the reset works on a fresh object and no
    // value carries over from the test before.
    void SetUp() override { m_Object.ResetToDefaults(); }

    CValueSample m_Object;
};

// ---------------------------------------------------------------------------------------------
// Bit vectors
// ---------------------------------------------------------------------------------------------

TEST_F(ValuePropertiesTest, BitVectorTextNamesTheSetBits)
{
    const CBitVectorProperty* flags = Property<CBitVectorProperty>("Flags");
    struct Case { const char* text; uint32_t bits; } cases[] = {
        { "Blue,Red", 5 },
        { "red,blue", 5 },          // names are found ignoring case
        { "Red, Blue", 1 },         // " Blue" is not a name: pieces are not trimmed
        { "Green,Purple", 2 },      // unknown names are ignored
        { "", 0 },
    };
    for (const Case& c : cases) {
        // The member is refilled for each case so that bits from the previous one cannot leak in.
        // The pattern in the high half must survive the read: "Blue,Red" gives 4 + 1, so the
        // member becomes 0xABCD0005.
        m_Object.m_Flags = 0xABCD0000u;
        EXPECT_TRUE(flags->ReadText(&m_Object, CJString(c.text), nullptr));
        EXPECT_EQ(0xABCD0000u | c.bits, m_Object.m_Flags) << c.text;
    }
    // Names are written in list order, whatever order they were read in, and the high half adds
    // nothing to the text.
    m_Object.m_Flags = 0x12340005u;
    EXPECT_EQ("Red,Blue", TextOf(flags, &m_Object));
    m_Object.m_Flags = 0x12340000u;
    EXPECT_EQ("", TextOf(flags, &m_Object));
}

TEST_F(ValuePropertiesTest, BitVectorDefaults)
{
    const CBitVectorProperty* flags = Property<CBitVectorProperty>("Flags");
    const CBitVectorProperty* all = Property<CBitVectorProperty>("All Flags");
    const CBitVectorProperty* none = Property<CBitVectorProperty>("No Default");
    EXPECT_EQ(5u, flags->GetDefaultBits());
    EXPECT_EQ(7u, all->GetDefaultBits());          // "$ALL" with three names
    EXPECT_EQ(0u, none->GetDefaultBits());

    // The high half is not part of the property: resetting keeps 0x7777 and puts 7 below it, and
    // IsDefault compares only the low half.
    m_Object.m_AllFlags = 0x77770000u;
    all->SetToDefault(&m_Object);
    EXPECT_EQ(0x77770007u, m_Object.m_AllFlags);
    EXPECT_TRUE(all->IsDefault(&m_Object));

    // Without a default text, resetting leaves the member alone and the default is no bits.
    m_Object.m_NoDefault = 2;
    none->SetToDefault(&m_Object);
    EXPECT_EQ(2u, m_Object.m_NoDefault);
    EXPECT_FALSE(none->IsDefault(&m_Object));
    // The low half is zero here, which equals the default of no bits, although the high half is
    // full.
    m_Object.m_NoDefault = 0xFFFF0000u;
    EXPECT_TRUE(none->IsDefault(&m_Object));
}

TEST_F(ValuePropertiesTest, BitVectorBinaryCarriesNamesAndKeepsTheHighHalf)
{
    const CBitVectorProperty* flags = Property<CBitVectorProperty>("Flags");
    m_Object.m_Flags = 0x00010006u;
    // The set is stored as text: a four-byte big-endian length, 0x0A for ten characters, then the
    // names without a terminator, 14 bytes in all. Bits 2 and 4 make Green and Blue; the 1 in the
    // high half is not written.
    EXPECT_EQ(std::string("\0\0\0\x0A" "Green,Blue", 14), BinaryOf(flags, &m_Object));

    CValueSample other;
    // Red is set beforehand and is absent from the data, so the result shows that reading replaces
    // the low half instead of adding to it: 0xFFFF0001 becomes 0xFFFF0006.
    other.m_Flags = 0xFFFF0001u;
    CMemoryFile file(BinaryOf(flags, &m_Object));
    EXPECT_TRUE(flags->ReadBinary(&other, file));
    EXPECT_EQ(0xFFFF0006u, other.m_Flags);

    // A string longer than the data reads as the empty text: the set is emptied, the read succeeds.
    CMemoryFile damaged(std::string("\0\0\0\x40" "Red", 7));
    // The length claims 0x40, or 64, characters and only three follow. The string property treats
    // the same damage differently: it fails and keeps its value.
    EXPECT_TRUE(flags->ReadBinary(&other, damaged));
    EXPECT_EQ(0xFFFF0000u, other.m_Flags);
}

TEST_F(ValuePropertiesTest, BitVectorBitsAndReferencedItems)
{
    const CBitVectorProperty* flags = Property<CBitVectorProperty>("Flags");
    m_Object.m_Flags = 0x00000006u;
    CNetworkMessageStream stream;
    flags->WriteBits(&m_Object, stream, nullptr);
    // The length is counted in bytes. Only the low half travels, so the receiving object keeps its
    // own 0xAAAA in the high half.
    EXPECT_EQ(2u, stream.GetLength());     // 16 bits
    CValueSample other;
    other.m_Flags = 0xAAAA0000u;
    EXPECT_TRUE(flags->ReadBits(&other, stream));
    EXPECT_EQ(0xAAAA0006u, other.m_Flags);

    // The list is shared by the whole process, so its record is emptied first; otherwise loads
    // from earlier use would be counted too. The value 6 has bits 1 and 2 set, and those bit
    // numbers are the indexes expected.
    Colours()->m_Loaded.clear();
    flags->LoadReferencedItems(&m_Object);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2 }), Colours()->m_Loaded);
}

TEST_F(ValuePropertiesTest, BitVectorIsNoArrayElement)
{
    const CBitVectorProperty* flags = Property<CBitVectorProperty>("Flags");
    // The property answers a request for an array by ending the program with status 255.
    // EXPECT_EXIT runs the statement in a child process, so the remaining tests still run.
    EXPECT_EXIT(flags->AllocateValueArray(2, __FILE__, __LINE__), testing::ExitedWithCode(255), "");
}

// ---------------------------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------------------------

TEST_F(ValuePropertiesTest, ColourWithoutAlpha)
{
    const CColorProperty* color = Property<CColorProperty>("Color");
    EXPECT_EQ("10,20,30", TextOf(color, &m_Object));
    EXPECT_TRUE(color->ReadText(&m_Object, CJString("255,128,0"), nullptr));
    EXPECT_EQ(255, m_Object.m_Color.m_Red);
    EXPECT_EQ(128, m_Object.m_Color.m_Green);
    EXPECT_EQ(0, m_Object.m_Color.m_Blue);
    // The text has no fourth number, and the property without alpha leaves the colour opaque.
    EXPECT_EQ(255, m_Object.m_Color.m_Alpha);
    // Without alpha the bytes go blue, green, red, the reverse of the text: 255,128,0 becomes 00
    // 80 FF. The explicit length 3 is needed because the first byte is zero.
    EXPECT_EQ(std::string("\x00\x80\xFF", 3), BinaryOf(color, &m_Object));
    EXPECT_EQ("255,128,0", TextOf(color, &m_Object));

    CValueSample other;
    CMemoryFile file(std::string("\x01\x02\x03", 3));
    EXPECT_TRUE(color->ReadBinary(&other, file));
    EXPECT_EQ(3, other.m_Color.m_Red);
    EXPECT_EQ(1, other.m_Color.m_Blue);
    EXPECT_EQ(255, other.m_Color.m_Alpha);
    // One colour needs three bytes, so two make the read fail.
    CMemoryFile shortFile(std::string("\x01\x02", 2));
    EXPECT_FALSE(color->ReadBinary(&other, shortFile));
}

TEST_F(ValuePropertiesTest, ColourWithAlpha)
{
    const CColorProperty* tint = Property<CColorProperty>("Tint");
    EXPECT_EQ("0,0,0,255", TextOf(tint, &m_Object));    // the null default is opaque black
    EXPECT_TRUE(tint->ReadText(&m_Object, CJString("1,2,3"), nullptr));
    EXPECT_EQ("1,2,3,255", TextOf(tint, &m_Object));
    // Blanks in front of a number are skipped, the first number included.
    EXPECT_TRUE(tint->ReadText(&m_Object, CJString(" 4, 5, 6, 7"), nullptr));
    EXPECT_EQ("4,5,6,7", TextOf(tint, &m_Object));
    // With alpha the order is red, green, blue, alpha, so the two binary forms differ in byte
    // order as well as in length and cannot be read for one another.
    EXPECT_EQ(std::string("\x04\x05\x06\x07", 4), BinaryOf(tint, &m_Object));
    // A short text keeps the components it leaves out; the comma must follow the number directly.
    EXPECT_TRUE(tint->ReadText(&m_Object, CJString("9 ,1"), nullptr));
    // Reading stops after 9 because a blank stands where the comma should be, so the 1 is not
    // used. Green and blue keep 5 and 6 from the previous text, but alpha does not keep its 7: a
    // text without a fourth number sets it to 255.
    EXPECT_EQ("9,5,6,255", TextOf(tint, &m_Object));
    EXPECT_TRUE(m_Object.m_Tint.m_Flags & CPixelColor::kRGBValid);
}

TEST_F(ValuePropertiesTest, ColoursDifferingOnlyInAlphaAreEqual)
{
    const CColorProperty* tint = Property<CColorProperty>("Tint");
    CValueSample other;
    m_Object.m_Tint.SetRGBAValid(1, 2, 3, 4);
    other.m_Tint.SetRGBAValid(1, 2, 3, 200);
    // Alpha 4 against 200 still counts as equal. An object comparison therefore cannot notice a
    // lost alpha, and tests that care must check m_Alpha themselves.
    EXPECT_TRUE(tint->IsEqual(&m_Object, &other, tint));
    other.m_Tint.SetRGBAValid(1, 2, 9, 4);
    EXPECT_FALSE(tint->IsEqual(&m_Object, &other, tint));
    EXPECT_FALSE(tint->IsDefault(&m_Object));
}

// ---------------------------------------------------------------------------------------------
// Points
// ---------------------------------------------------------------------------------------------

TEST_F(ValuePropertiesTest, PointsTextBinaryAndDefaults)
{
    const CPointProperty* spot = Property<CPointProperty>("Spot");
    const CFPointProperty* where = Property<CFPointProperty>("Where");
    EXPECT_EQ("3,-4", TextOf(spot, &m_Object));
    // Floating-point coordinates are written with six digits after the point.
    EXPECT_EQ("0.500000,1.500000", TextOf(where, &m_Object));
    EXPECT_TRUE(spot->IsDefault(&m_Object));
    EXPECT_TRUE(where->IsDefault(&m_Object));

    EXPECT_TRUE(spot->ReadText(&m_Object, CJString("-7,300"), nullptr));
    EXPECT_EQ(-7, m_Object.m_Spot.x);
    EXPECT_EQ(300, m_Object.m_Spot.y);
    EXPECT_FALSE(spot->IsDefault(&m_Object));
    // Each coordinate is a 32-bit big-endian integer in two's complement, x first: -7 is FFFFFFF9
    // and 300 is 0000012C.
    EXPECT_EQ(std::string("\xFF\xFF\xFF\xF9\x00\x00\x01\x2C", 8), BinaryOf(spot, &m_Object));
    EXPECT_TRUE(spot->ReadText(&m_Object, CJString("12"), nullptr));   // y keeps its value
    EXPECT_EQ(12, m_Object.m_Spot.x);
    EXPECT_EQ(300, m_Object.m_Spot.y);

    m_Object.m_Where.x = -2.0f;
    m_Object.m_Where.y = 0.25f;
    // The floats are stored as their big-endian IEEE bits: -2 is C0000000 and 0.25 is 3E800000.
    EXPECT_EQ(std::string("\xC0\x00\x00\x00\x3E\x80\x00\x00", 8), BinaryOf(where, &m_Object));
    CValueSample other;
    CMemoryFile file(BinaryOf(where, &m_Object));
    EXPECT_TRUE(where->ReadBinary(&other, file));
    EXPECT_EQ(-2.0f, other.m_Where.x);
    EXPECT_EQ(0.25f, other.m_Where.y);
    // Two floats take eight bytes, so seven zero bytes fall one short and the read must fail.
    CMemoryFile shortFile(std::string(7, '\0'));
    EXPECT_FALSE(where->ReadBinary(&other, shortFile));
}

TEST_F(ValuePropertiesTest, PointsCompareBothCoordinates)
{
    const CPointProperty* spot = Property<CPointProperty>("Spot");
    CValueSample other;
    // The fixture object holds the registered defaults, so the second object needs them too before
    // the two can be equal.
    other.ResetToDefaults();
    EXPECT_TRUE(spot->IsEqual(&m_Object, &other, spot));
    EXPECT_TRUE(m_Object.IsEqual(&other));
    // Only y is changed; a comparison that stopped after x would still report the objects as
    // equal.
    other.m_Spot.y = 99;
    EXPECT_FALSE(spot->IsEqual(&m_Object, &other, spot));
    EXPECT_FALSE(m_Object.IsEqual(&other));
}

// ---------------------------------------------------------------------------------------------
// Strings
// ---------------------------------------------------------------------------------------------

TEST_F(ValuePropertiesTest, OrdinaryStringsKeepTheirForms)
{
    m_Object.m_Text = "hello there";
    std::string text = WriteText(&m_Object);
    EXPECT_NE(std::string::npos, text.find("\tText=hello there\r\n\t")) << text;

    m_Object.m_Text = "first\nsecond";
    text = WriteText(&m_Object);
    // Lines inside the block keep their own bare newline, while the lines framing the block end in
    // carriage return and newline. The break before the closing brace belongs to the frame and not
    // to the value.
    EXPECT_NE(std::string::npos, text.find("\tText=multi-line\r\n\t{\r\nfirst\nsecond\r\n\t}\r\n\t")) << text;
}

TEST_F(ValuePropertiesTest, KeywordInCapitalsReadsTheBlock)
{
    std::string text = Lines({ "CValueSample", "{", "\tText=MULTI-LINE", "\t{", "one", "two", "\t}",
                               "\tSpot=1,2", "}" });
    ASSERT_TRUE(ReadText(&m_Object, text));
    EXPECT_STREQ("one\ntwo", m_Object.m_Text.GetText());
    // The Spot line follows the block, so reading it shows that the reader stopped at the closing
    // brace and went on with the object's own lines.
    EXPECT_EQ(1, m_Object.m_Spot.x);
}

// Every text comes back from the object text form as it went in.
TEST_F(ValuePropertiesTest, EveryStringRoundTrips)
{
    const char16_t wideText[] = u"Stra\u00DFe \u65E5\u672C";
    const char16_t wideBlock[] = u"\u65E5\n}\n\u672C";
    // The cases aim at places where a text could be mistaken for the form around it: lines holding
    // just a brace, texts equal to the block keywords, empty first and last lines, bare carriage
    // returns, backslashes, literal UNICODE-HEX text and 16-bit characters. A change to the writer
    // or the reader should add its own awkward text here.
    CJString cases[] = {
        CJString("plain"), CJString(""), CJString("}"), CJString(" { "),
        CJString("a\nb"), CJString("a\n\nb"), CJString("trailing\n"), CJString("a\n\n"),
        CJString("a\n}\nb"), CJString("a\n  }\t\nb"), CJString("}\n}"),
        CJString("multi-line"), CJString("Multi-Line"), CJString("multi-line escaped"),
        CJString("\nfirst line empty"), CJString("\n"), CJString("\n\n"),
        CJString("a\r\nb"), CJString("cr\ronly"), CJString("back\\slash\n}"),
        CJString("UNICODE-HEX<0041>"), CJString("x\nUNICODE-HEX<0041>\n<>"),
        CJString(wideText), CJString(wideBlock),
    };
    for (const CJString& value : cases) {
        m_Object.m_Text = value;
        // 77 differs from the default x of 3, so finding it in the copy proves that the Spot line
        // was really read after the text.
        m_Object.m_Spot.x = 77;
        std::string text = WriteText(&m_Object);
        CValueSample other;
        ASSERT_TRUE(ReadText(&other, text)) << text;
        // Compare is used instead of a C string check because some cases hold 16-bit text.
        EXPECT_EQ(0, other.m_Text.Compare(value)) << text;
        // The lines after the text are still read as the object's.
        EXPECT_EQ(77, other.m_Spot.x) << text;
    }
}

TEST_F(ValuePropertiesTest, ProblemStringsTakeTheEscapedForm)
{
    EXPECT_FALSE(CJStringProperty::SNeedsEscapedForm(CJString("a\nb")));
    // A brace followed by other characters on its line cannot end the block, so the plain form is
    // enough. A line holding nothing but the brace would end it early, and a text equal to the
    // keyword in any case would be taken for the start of a block.
    EXPECT_FALSE(CJStringProperty::SNeedsEscapedForm(CJString("a\n}b")));
    EXPECT_TRUE(CJStringProperty::SNeedsEscapedForm(CJString("a\n}")));
    EXPECT_TRUE(CJStringProperty::SNeedsEscapedForm(CJString("MULTI-line")));
    m_Object.m_Text = "a\n}\nb\\";
    std::string text = WriteText(&m_Object);
    // Every line of the value gets a leading bar, so a brace no longer stands alone on its line,
    // and a backslash is doubled. The value's last line, b with one backslash, therefore comes out
    // as a bar, b and two backslashes.
    EXPECT_NE(std::string::npos, text.find("\tText=multi-line escaped\r\n\t{\r\n|a\r\n|}\r\n|b\\\\\r\n\t}\r\n"))
        << text;
}

TEST_F(ValuePropertiesTest, KeywordWithoutFileIsKeptAsText)
{
    const CJStringProperty* property = Property<CJStringProperty>("Text");
    // The null stream means there are no further lines to take a block from, so the keyword can
    // only be the value itself.
    EXPECT_TRUE(property->ReadText(&m_Object, CJString("multi-line"), nullptr));
    EXPECT_STREQ("multi-line", m_Object.m_Text.GetText());
}

TEST_F(ValuePropertiesTest, StringBinaryForm)
{
    const CJStringProperty* property = Property<CJStringProperty>("Text");
    m_Object.m_Text = "abc";
    // The literal is split after \x03 because a, b and c are hexadecimal digits and would
    // otherwise be taken into the escape.
    EXPECT_EQ(std::string("\0\0\0\x03" "abc", 7), BinaryOf(property, &m_Object));

    CValueSample other;
    CMemoryFile empty(std::string("\0\0\0\0", 4));
    // The old text shows that a length of zero is a real value that replaces the member, not a
    // sign that nothing was stored.
    other.m_Text = "old";
    EXPECT_TRUE(property->ReadBinary(&other, empty));
    EXPECT_STREQ("", other.m_Text.GetText());

    // A length beyond the data fails and keeps the value.
    other.m_Text = "kept";
    // The length promises nine bytes and three are there.
    CMemoryFile damaged(std::string("\0\0\0\x09" "abc", 7));
    EXPECT_FALSE(property->ReadBinary(&other, damaged));
    EXPECT_STREQ("kept", other.m_Text.GetText());

    // 16-bit text survives the 8-bit binary form.
    m_Object.m_Text = CJString(u"\u65E5\u672C");
    CMemoryFile file(BinaryOf(property, &m_Object));
    EXPECT_TRUE(property->ReadBinary(&other, file));
    EXPECT_EQ(0, other.m_Text.Compare(m_Object.m_Text));
}

TEST_F(ValuePropertiesTest, StringBitForm)
{
    const CJStringProperty* property = Property<CJStringProperty>("Text");
    m_Object.m_Text = "stream me";
    CNetworkMessageStream stream;
    property->WriteBits(&m_Object, stream, nullptr);
    CValueSample other;
    EXPECT_TRUE(property->ReadBits(&other, stream));
    EXPECT_STREQ("stream me", other.m_Text.GetText());
}

TEST_F(ValuePropertiesTest, StringDefaultsSaveAndSetter)
{
    const CJStringProperty* text = Property<CJStringProperty>("Text");
    const CJStringProperty* label = Property<CJStringProperty>("Label");
    EXPECT_TRUE(text->IsDefault(&m_Object));
    EXPECT_TRUE(text->ShouldSave(&m_Object));       // save-when-empty is on by default

    // Resetting, reading and copying go through the setter.
    CValueSample other;
    // A separate sample is used because its count is known to start at zero, so each later step
    // can be accounted for.
    EXPECT_EQ(0, other.m_LabelCalls);
    label->SetToDefault(&other);
    EXPECT_STREQ("none", other.m_Label.GetText());
    EXPECT_TRUE(label->ReadText(&other, CJString("x"), nullptr));
    EXPECT_STREQ("x", other.m_Label.GetText());
    // The destination comes first and the source second: other's "x" is replaced by the "none" of
    // the fixture object.
    label->CopyValue(&other, &m_Object, label);
    EXPECT_STREQ("none", other.m_Label.GetText());
    // One call each for the reset, the read and the copy.
    EXPECT_EQ(3, other.m_LabelCalls);
}

// Stands in for a translation by changing the text to capitals in place, which makes the
// translated text easy to tell from the English one.
int ShoutTranslation(CJString& text)
{
    text.MakeUpper();
    return 1;
}

TEST_F(ValuePropertiesTest, LocalisedStringFollowsEveryStore)
{
    g_LocalizedTextTable.SetLookupCallback(ShoutTranslation);
    const CJStringProperty* title = Property<CJStringProperty>("Title");
    title->SetToDefault(&m_Object);
    EXPECT_STREQ("Hello", m_Object.m_Title.GetEnglish().GetText());
    EXPECT_STREQ("HELLO", m_Object.m_Title.GetTranslated().GetText());

    EXPECT_TRUE(title->ReadText(&m_Object, CJString("Good day"), nullptr));
    EXPECT_STREQ("GOOD DAY", m_Object.m_Title.GetTranslated().GetText());
    // The text form carries the English text and not the translation, so reading it back does not
    // translate twice.
    EXPECT_EQ("Good day", TextOf(title, &m_Object));

    CMemoryFile file(std::string("\0\0\0\x03" "bye", 7));
    EXPECT_TRUE(title->ReadBinary(&m_Object, file));
    EXPECT_STREQ("BYE", m_Object.m_Title.GetTranslated().GetText());

    CValueSample other;
    title->CopyValue(&other, &m_Object, title);
    EXPECT_STREQ("BYE", other.m_Title.GetTranslated().GetText());
    EXPECT_TRUE(title->IsEqual(&other, &m_Object, title));
    // The table is global, so the callback is removed again; left in place, it would also apply to
    // strings stored by later tests.
    g_LocalizedTextTable.SetLookupCallback(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Whole objects
// ---------------------------------------------------------------------------------------------

TEST_F(ValuePropertiesTest, ObjectRoundTripsThroughTextAndBinary)
{
    // Each value set here differs from its registered default, so a member dropped on the way
    // would make the comparison fail.
    m_Object.m_Flags = 0x2;
    m_Object.m_Color.SetRGBAValid(9, 8, 7, 255);
    m_Object.m_Tint.SetRGBAValid(1, 2, 3, 4);
    m_Object.m_Spot = CPoint{ 5, 6 };
    // Both numbers fit exactly into six decimals, so the text form loses nothing.
    m_Object.m_Where = CFPoint{ 0.125f, -3.0f };
    m_Object.m_Text = "two\nlines";

    CValueSample fromText;
    ASSERT_TRUE(ReadText(&fromText, WriteText(&m_Object)));
    EXPECT_TRUE(fromText.IsEqual(&m_Object));
    // Checked on its own because IsEqual ignores alpha.
    EXPECT_EQ(4, fromText.m_Tint.m_Alpha);

    CValueSample fromBinary;
    ASSERT_TRUE(ReadBinary(&fromBinary, WriteBinary(&m_Object)));
    EXPECT_TRUE(fromBinary.IsEqual(&m_Object));
    EXPECT_EQ(4, fromBinary.m_Tint.m_Alpha);
}

} // namespace structprops
