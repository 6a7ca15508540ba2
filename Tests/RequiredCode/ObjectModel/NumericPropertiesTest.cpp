// Float, double and 64-bit value properties: text forms, limits, named values, setters, binary
// and bit-stream forms, formulas, clones and dynamic values.
#include "PropertyTypes.h"

#include "ClassInfoList.h"
#include "PropertyTypesTestSupport.h"

#include <limits>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

using namespace proptest;

namespace numtest {

// The five floating and 64-bit members carry no initialisers of their own; their starting values
// come from the defaults in the property declarations below. Only the call counter starts itself,
// because it is no property and no reset reaches it.
class CNumberSample : public CObject
{
    DECLARE_CLASS_INFO(CNumberSample, CObject)
public:
    CNumberSample()             { }
    ~CNumberSample() override   { DestructOwnProperties(); }

    // The setter has to store the value itself: a property with a setter leaves the assignment to
    // it. The counter then shows which ways of changing a value pass through here and which write
    // straight to the member.
    void        SetSpeed(float value)       { m_Speed = value; ++m_SetterCalls; }

    float       m_Ratio;
    float       m_Speed;
    double      m_Precise;
    long long   m_Big;
    // On 64-bit Linux int64_t is long, a type distinct from long long though equal in size, so
    // this member checks that CLongLongProperty can be declared on either.
    int64_t     m_Stamp;
    float       m_Angle;
    int         m_SetterCalls = 0;          // not a property
};

IMPLEMENT_CLASS_INFO(CNumberSample, 1.0f)
{
    // After the flags come the default, the setter, the minimum, the maximum and the step. Ratio
    // is the float property with real limits, 0 to 2, so the clamping tests use it.
    CLASS_PROPERTY(CFloatProperty, "Ratio", nullptr, m_Ratio, PROPERTY_SUMMARY, 0.5f, nullptr, 0.0f, 2.0f, 0.1f);
    // The part of the name before the slash becomes the group, so the property is looked up as
    // plain "Speed". Minimum and maximum are equal here, which means no limits at all: -7500.25 is
    // kept as it is.
    CLASS_PROPERTY(CFloatProperty, "Tuning/Speed", "Pixels Per Second", m_Speed, PROPERTY_SHOWN, 100.0f,
                   &CNumberSample::SetSpeed, 0.0f, 0.0f, 1.0f);
    CLASS_PROPERTY(CDoubleProperty, "Precise", nullptr, m_Precise, PROPERTY_SHOWN, 0.25, nullptr, 0.0, 0.0, 1.0);
    CLASS_PROPERTY(CLongLongProperty, "Big", nullptr, m_Big, PROPERTY_SHOWN, 7LL, nullptr, 0LL, 0LL, 1LL);
    // Stamp is the 64-bit property with limits; Big above has equal ones and so takes the whole
    // range.
    CLASS_PROPERTY(CLongLongProperty, "Stamp", nullptr, m_Stamp, PROPERTY_HIDDEN, 0LL, nullptr, -10LL, 10LL, 1LL);
    // The member is held in radians and its limits are given in radians too. The formula converts
    // only what an editor shows and accepts, so a maximum of 6.2831855 is displayed as 360.
    CLASS_PROPERTY(CFloatProperty, "Angle", "Rad", m_Angle, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 6.2831855f, 0.1f)
        ->SetFormula(&g_RadiansToDegreesFormula, "Deg");
}

template <class TProperty>
TProperty* Find(const char* name)
{
    return FindProperty<TProperty, CNumberSample>(name);
}

// GoogleTest builds a new fixture for each test, so the descriptors are looked up again every
// time, while the descriptors themselves belong to the class and are shared by the tests. A test
// that needs named values or another formula therefore makes a property of its own.
class NumericProperties : public CSamplesTest<CNumberSample>
{
protected:
    CFloatProperty* m_pRatio = Find<CFloatProperty>("Ratio");
    CFloatProperty* m_pSpeed = Find<CFloatProperty>("Speed");
    CDoubleProperty* m_pPrecise = Find<CDoubleProperty>("Precise");
    CLongLongProperty* m_pBig = Find<CLongLongProperty>("Big");
    CLongLongProperty* m_pStamp = Find<CLongLongProperty>("Stamp");
    CFloatProperty* m_pAngle = Find<CFloatProperty>("Angle");
};

TEST_F(NumericProperties, DeclarationsKeepTheirFields)
{
    EXPECT_EQ(0.0f, m_pRatio->GetMin());
    EXPECT_EQ(2.0f, m_pRatio->GetMax());
    EXPECT_EQ(0.1f, m_pRatio->GetStep());
    EXPECT_EQ(0.5f, m_pRatio->GetDefault());
    // A null second text in the declaration is read back as an empty string, not as null.
    EXPECT_STREQ("", m_pRatio->GetSecondText());
    EXPECT_STREQ("Pixels Per Second", m_pSpeed->GetSecondText());
    EXPECT_STREQ("Tuning", m_pSpeed->GetGroupName().GetText());
    // Without a formula of its own a property points to the shared null formula for its value
    // type, so GetFormula gives an object here too. Named values differ: their list is null until
    // the first name is added.
    EXPECT_EQ(CNullFormula<float>::SGetShared(), m_pSpeed->GetFormula());
    EXPECT_EQ(nullptr, m_pSpeed->GetNamedValues());
    EXPECT_TRUE(m_pSpeed->IsSimpleValue());
    // The formula replaced the units label given first.
    EXPECT_EQ(&g_RadiansToDegreesFormula, m_pAngle->GetFormula());
    EXPECT_STREQ("Deg", m_pAngle->GetSecondText());
    // 6.2831855 times the formula's factor of about 57.29578 falls a hair below 360 and rounds to
    // exactly 360 in single precision, which is why an exact comparison holds.
    EXPECT_EQ(360.0f, m_pAngle->GetDisplayMax());
    EXPECT_EQ(0.0f, m_pAngle->GetDisplayMin());

    CNumberSample* sample = Make();
    EXPECT_EQ(0.5f, sample->m_Ratio);
    EXPECT_EQ(100.0f, sample->m_Speed);
    EXPECT_EQ(0.25, sample->m_Precise);
    EXPECT_EQ(7LL, sample->m_Big);
    EXPECT_EQ(0, sample->m_SetterCalls);        // resetting runs no setter
}

TEST_F(NumericProperties, FloatTextIsParsedAndClamped)
{
    CNumberSample* sample = Make();
    // Text is parsed as far as it makes a number and then clamped to 0..2. "1.5xyz" gives 1.5,
    // text with no number in it gives 0, and "1e300" is too large for a float, becomes infinity
    // and ends at the maximum, 2.
    const struct { const char* text; float expected; } cases[] = {
        { "3", 2.0f }, { "-1", 0.0f }, { "abc", 0.0f }, { "", 0.0f }, { "  1.5", 1.5f },
        { "1.5xyz", 1.5f }, { "0.1", 0.1f }, { "inf", 2.0f }, { "-inf", 0.0f }, { "1e-30", 1e-30f },
        { "1e300", 2.0f },
    };
    for (const auto& c : cases) {
        // 1.0 lies within the limits and is none of the expected results, so a read that stored
        // nothing would fail its case.
        sample->m_Ratio = 1.0f;
        ReadText(m_pRatio, sample, c.text);
        EXPECT_EQ(c.expected, sample->m_Ratio) << c.text;
    }
    // NaN fails both tests of the clamp and is stored as it is.
    ReadText(m_pRatio, sample, "nan");
    EXPECT_TRUE(isnan(sample->m_Ratio));
}

TEST_F(NumericProperties, WithoutLimitsEveryParsedNumberIsKept)
{
    CNumberSample* sample = Make();
    // Precise has equal limits, so no clamp follows the parsing. Text without a number still
    // stores 0 and does not leave the old value in place.
    const struct { const char* text; double expected; } cases[] = {
        { "-1e9", -1e9 }, { "12345.678", 12345.678 }, { "garbage", 0.0 }, { "1e300", 1e300 },
    };
    for (const auto& c : cases) {
        ReadText(m_pPrecise, sample, c.text);
        EXPECT_EQ(c.expected, sample->m_Precise) << c.text;
    }
    // -7500.25 has an exact float form, so the comparison needs no tolerance.
    ReadText(m_pSpeed, sample, "-7500.25");
    EXPECT_EQ(-7500.25f, sample->m_Speed);
    ReadText(m_pSpeed, sample, "1e300");        // beyond single precision
    EXPECT_TRUE(isinf(sample->m_Speed));
}

TEST_F(NumericProperties, FloatTextIsWrittenWithSixDigits)
{
    CNumberSample* sample = Make();
    // These are the rules of "%g": six significant digits, no trailing zeros, and exponent form
    // from 1e6 upwards and below 1e-4. So 100000 stays plain while 1e6 becomes "1e+06", and
    // negative zero keeps its sign.
    const struct { float value; const char* text; } cases[] = {
        { 1.2345678f, "1.23457" }, { 1e6f, "1e+06" }, { 1e-5f, "1e-05" }, { 6.2831855f, "6.28319" },
        { 0.1f, "0.1" }, { 100000.0f, "100000" }, { -0.0f, "-0" }, { 2.5f, "2.5" },
    };
    for (const auto& c : cases) {
        sample->m_Speed = c.value;
        EXPECT_EQ(c.text, TextOf(m_pSpeed, sample));
    }
    // 0.1 survives the text form; a float with more digits does not.
    sample->m_Speed = 0.1f;
    ReadText(m_pSpeed, sample, TextOf(m_pSpeed, sample).c_str());
    EXPECT_EQ(0.1f, sample->m_Speed);
    sample->m_Precise = 1.0 / 3.0;
    EXPECT_EQ("0.333333", TextOf(m_pPrecise, sample));
    // The formula plays no part in files.
    sample->m_Angle = 1.5f;
    EXPECT_EQ("1.5", TextOf(m_pAngle, sample));
}

// Numbers whose six digits are exact are written without printf; every text must still be
// printf's "%g", at the edges of that path (powers of ten, six and seven digits, the
// exponent-form limits, rounding) and for random floats and doubles of every magnitude.
TEST_F(NumericProperties, FloatTextIsPrintfsShortestFormEverywhere)
{
    // Some entries sit exactly on a rounding boundary. 999999.5 and 123456.5 are halfway between
    // two six-digit results; rounding half to even gives 1000000, which then needs exponent form
    // and prints as "1e+06", and 123456.
    std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 10.0, 100000.0, 999999.0, 999999.5, 1000000.0, 123456.0, 123456.5,
        1234567.0, 0.0001, 0.00010000001, 0.00009999999, 0.000123456, 0.0001234565, 0.5, 0.25,
        0.125, 0.0625, 600.5, 31.25, 99999.95, 9.999995, 9.9999949, 1e-300, 1e300, 5e-324,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), 2097152.0, 0.000244140625, 1.0 / 3.0, 0.1f, 0.3,
    };
    // Powers from -6 to 7 cross both places where "%g" changes between plain and exponent form,
    // 1e-4 and 1e6. The steps close to 10 can round up into the next power and so change the form
    // as well.
    for (int power = -6; power <= 7; ++power)
        for (double step : { 1.0, 1.25, 5.5, 9.99999, 9.999995, 9.9999951, 1.000005 })
            values.push_back(step * pow(10.0, power));
    // A fixed seed gives the same values in every run, so a failure can be repeated. The unsigned
    // arithmetic in the generator wraps around by definition, which makes the overflow in the
    // product harmless.
    uint32_t seed = 12345;
    auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return seed; };
    for (int i = 0; i < 20000; ++i) {
        // Random bits taken as a float reach every exponent, including denormals, infinities and
        // NaN, which random arithmetic would hardly produce. The bits go over with memcpy because
        // reading them through a float pointer would break the aliasing rules.
        const uint32_t bits = next();
        float asFloat;
        memcpy(&asFloat, &bits, sizeof(asFloat));
        values.push_back(asFloat);
        // Whole numbers below 4000000 divided by a power of two of at most 2048 are exact binary
        // fractions, so many of them have few digits or land exactly on a rounding tie.
        values.push_back(double(next() % 4000000) / double(1u << (next() % 12)) * ((next() & 1) ? 1 : -1));
        // The cast to int comes before the subtraction so that the power runs from -10 to 3; in
        // unsigned arithmetic a remainder below 10 would wrap to a huge exponent.
        values.push_back(double(next() % 1000000) * pow(10.0, int(next() % 14) - 10));
    }
    CNumberSample* sample = Make();
    // Comparing texts lets NaN take part, which would never equal itself as a number. ASSERT stops
    // at the first mismatch, since one error in the writer could otherwise print thousands of
    // failures.
    for (double value : values) {
        char expected[64];
        snprintf(expected, sizeof(expected), "%g", value);
        sample->m_Precise = value;
        ASSERT_EQ(expected, TextOf(m_pPrecise, sample)) << "double " << value;
        sample->m_Speed = float(value);
        // The expected text is made from the float, not from the double it came from, because
        // narrowing may change the number and with it the last digits.
        snprintf(expected, sizeof(expected), "%g", double(float(value)));
        ASSERT_EQ(expected, TextOf(m_pSpeed, sample)) << "float " << value;
    }
}

TEST_F(NumericProperties, SixtyFourBitText)
{
    CNumberSample* sample = Make();
    // The integer parser stops at the first character that is no digit, so "1e3" is 1 here, while
    // the editor path below reads it as 1000. Numbers too large for 64 bits end at the nearest
    // limit of the type. 9007199254740993 is 2^53 + 1 and would come back as ...992 if it passed
    // through a double.
    const struct { const char* text; long long expected; } cases[] = {
        { "12abc", 12 }, { "1e3", 1 }, { "  -42", -42 }, { "", 0 }, { "x5", 0 },
        { "99999999999999999999", std::numeric_limits<long long>::max() },
        { "-99999999999999999999", std::numeric_limits<long long>::min() },
        { "9007199254740993", 9007199254740993LL },     // beyond a double's exact integers
    };
    for (const auto& c : cases) {
        ReadText(m_pBig, sample, c.text);
        EXPECT_EQ(c.expected, sample->m_Big) << c.text;
    }
    sample->m_Big = std::numeric_limits<long long>::min();
    EXPECT_EQ("-9223372036854775808", TextOf(m_pBig, sample));
    // An int64_t member is declared with the same type; limits clamp in 64 bits.
    ReadText(m_pStamp, sample, "-11");
    EXPECT_EQ(-10, sample->m_Stamp);
    // Two limits apply in turn: the text first saturates at the largest 64-bit value, and that is
    // then clamped to Stamp's maximum, 10.
    ReadText(m_pStamp, sample, "99999999999999999999");
    EXPECT_EQ(10, sample->m_Stamp);
}

TEST_F(NumericProperties, EditorTextGoesThroughTheFormulaWithoutLimits)
{
    CNumberSample* sample = Make();
    // Editor text is in the display unit and is converted back before it is stored: 45 degrees
    // divided by about 57.29578 gives 0.7853982 radians.
    m_pAngle->SetValueFromFormulaText(sample, CJString("45"));
    EXPECT_EQ(0.7853982f, sample->m_Angle);
    m_pAngle->SetValueFromFormulaText(sample, CJString("90"));
    EXPECT_EQ(1.5707964f, sample->m_Angle);
    m_pAngle->SetValueFromFormulaText(sample, CJString("720"));        // no limits here
    // 720 degrees are about 12.57 radians, twice the declared maximum, and are stored all the
    // same. A caller of this path that needs the limits must apply them itself.
    EXPECT_EQ(720.0f / 57.2957763671875f, sample->m_Angle);
    EXPECT_EQ(720.0f, m_pAngle->GetDisplayValue(sample));

    // Here a 64-bit value is parsed as a floating number and cut towards zero, so 2.9 and -2.9
    // become 2 and -2. Values beyond 64 bits go to the nearest end of the range, and NaN becomes
    // 0.
    const struct { const char* text; long long expected; } cases[] = {
        { "1e3", 1000 }, { "2.9", 2 }, { "-2.9", -2 }, { "1e30", std::numeric_limits<long long>::max() },
        { "-1e30", std::numeric_limits<long long>::min() }, { "nan", 0 }, { "abc", 0 },
    };
    for (const auto& c : cases) {
        m_pBig->SetValueFromFormulaText(sample, CJString(c.text));
        EXPECT_EQ(c.expected, sample->m_Big) << c.text;
    }
    m_pSpeed->SetValueFromFormulaText(sample, CJString("12.5"));
    EXPECT_EQ(12.5f, sample->m_Speed);
    // Only Speed was declared with a setter, so the edits of Angle and Big add nothing to the
    // count.
    EXPECT_EQ(1, sample->m_SetterCalls);
}

TEST_F(NumericProperties, NamedValuesAreKeptOutsideTheLimits)
{
    CNumberSample* sample = Make();
    // This property lives on the stack and describes the memory of m_Ratio with limits and names
    // of its own, so the registered Ratio gains no names that other tests would see.
    CFloatProperty property("Level", nullptr, CLASS_MEMBER_OFFSET(CNumberSample, m_Ratio),
                            sizeof(float), PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 10.0f, 1.0f);
    // AddNamedValue returns the index of the new entry. A second name for the same value gets its
    // own entry, so the names and not the values tell entries apart.
    EXPECT_EQ(0, property.AddNamedValue(-1.0f, "None"));
    EXPECT_EQ(1, property.AddNamedValue(-1.0f, "Nothing"));      // a second name for the value
    EXPECT_EQ(2, property.AddNamedValue(0.0f, "Zero"));
    // Names match without regard to case but must match whole, so " None" with its space is read
    // as a number and gives 0. A number equal to a named value escapes the clamp: -1 is kept below
    // the minimum of 0, while -2 is raised to 0.
    const struct { const char* text; float expected; } cases[] = {
        { "None", -1.0f }, { "NONE", -1.0f }, { "nothing", -1.0f }, { "-1", -1.0f }, { "-2", 0.0f },
        { "11", 10.0f }, { "Zero", 0.0f }, { "unknown", 0.0f }, { " None", 0.0f },
    };
    for (const auto& c : cases) {
        sample->m_Ratio = 5.0f;
        ReadText(&property, sample, c.text);
        EXPECT_EQ(c.expected, sample->m_Ratio) << c.text;
    }
    sample->m_Ratio = -1.0f;
    EXPECT_EQ("None", TextOf(&property, sample));                // the first name of the value
    sample->m_Ratio = 0.0f;
    EXPECT_EQ("Zero", TextOf(&property, sample));
    sample->m_Ratio = 3.0f;
    EXPECT_EQ("3", TextOf(&property, sample));
}

// A written name must read back as its value, also without limits, and also when 0 has a name
// of its own (the name is not first read as the number 0).
TEST_F(NumericProperties, EveryWrittenNameReadsBack)
{
    CNumberSample* sample = Make();
    // The equal limits switch clamping off, so 1e9 and -1 would be kept even without names. 42.5
    // has no name and goes through the same loop as a plain number.
    CDoubleProperty property("Free", CLASS_MEMBER_OFFSET(CNumberSample, m_Precise), sizeof(double),
                             PROPERTY_SHOWN, 0.0, nullptr, 0.0, 0.0, 1.0);
    property.AddNamedValue(0.0, "Off");
    property.AddNamedValue(-1.0, "Auto");
    property.AddNamedValue(1e9, "Huge");
    for (double value : { 0.0, -1.0, 1e9, 42.5 }) {
        sample->m_Precise = value;
        std::string text = TextOf(&property, sample);
        // 7 is none of the tested values, so the comparison passes only if the read really stored
        // something.
        sample->m_Precise = 7.0;
        ReadText(&property, sample, text.c_str());
        EXPECT_EQ(value, sample->m_Precise) << text;
    }
}

// The count grows with the text read and the copy, and stands still for the reset and for both
// binary forms, which write the member directly. Code in a setter therefore cannot count on seeing
// every change; the editor's call is checked in the formula test above.
TEST_F(NumericProperties, SetterRunsForTextCopyAndEditorOnly)
{
    CNumberSample* sample = Make();
    CNumberSample* other = Make();
    ReadText(m_pSpeed, sample, "3");
    EXPECT_EQ(1, sample->m_SetterCalls);
    other->m_Speed = 9.0f;
    m_pSpeed->CopyValue(sample, other, m_pSpeed);
    EXPECT_EQ(2, sample->m_SetterCalls);
    EXPECT_EQ(9.0f, sample->m_Speed);
    m_pSpeed->SetToDefault(sample);
    EXPECT_EQ(100.0f, sample->m_Speed);

    CMemoryFile file(Bytes{ 0x40, 0x00, 0x00, 0x00 });
    EXPECT_TRUE(m_pSpeed->ReadBinary(sample, file));
    EXPECT_EQ(2.0f, sample->m_Speed);
    CNetworkMessageStream stream;
    other->m_Speed = -4.0f;
    m_pSpeed->WriteBits(other, stream, nullptr);
    EXPECT_TRUE(m_pSpeed->ReadBits(sample, stream));
    EXPECT_EQ(-4.0f, sample->m_Speed);
    // Still 2 after a reset, a binary read and a bit-stream read, although each of them changed
    // the value.
    EXPECT_EQ(2, sample->m_SetterCalls);
}

TEST_F(NumericProperties, BinaryFormIsBigEndianAndUnclamped)
{
    CNumberSample* sample = Make();
    sample->m_Ratio = 1.0f;
    EXPECT_EQ((Bytes{ 0x3F, 0x80, 0x00, 0x00 }), BinaryOf(m_pRatio, sample));
    sample->m_Precise = 1.0;
    EXPECT_EQ((Bytes{ 0x3F, 0xF0, 0, 0, 0, 0, 0, 0 }), BinaryOf(m_pPrecise, sample));
    sample->m_Big = -2;
    EXPECT_EQ((Bytes{ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE }), BinaryOf(m_pBig, sample));

    // Read back straight into memory: outside the limits and with every bit.
    CMemoryFile file(Bytes{ 0x41, 0x20, 0x00, 0x00, 0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A,
                            0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02 });
    // The three reads share one file position and take 4, 8 and 8 of the 20 bytes, so their order
    // must follow the order of the data. The 10 read first is above Ratio's maximum of 2 and is
    // kept.
    EXPECT_TRUE(m_pRatio->ReadBinary(sample, file));
    EXPECT_EQ(10.0f, sample->m_Ratio);
    EXPECT_TRUE(m_pPrecise->ReadBinary(sample, file));
    EXPECT_EQ(0.1, sample->m_Precise);
    EXPECT_TRUE(m_pBig->ReadBinary(sample, file));
    EXPECT_EQ(0x0000000100000002LL, sample->m_Big);
    EXPECT_FALSE(m_pBig->ReadBinary(sample, file));             // nothing left
}

TEST_F(NumericProperties, ShortBinaryReadFailsAndChangesNothing)
{
    CNumberSample* sample = Make();
    CMemoryFile file(Bytes{ 0x3F, 0x80, 0x00 });
    EXPECT_FALSE(m_pRatio->ReadBinary(sample, file));
    EXPECT_EQ(0.5f, sample->m_Ratio);
    // A failed read leaves the position where it was, so the bytes can still be read as something
    // shorter. The last line of this test depends on it: after two failed reads of eight bytes all
    // seven are still there, and a float takes four.
    EXPECT_EQ(0, file.Tell());
    CMemoryFile seven(Bytes{ 1, 2, 3, 4, 5, 6, 7 });
    EXPECT_FALSE(m_pPrecise->ReadBinary(sample, seven));
    EXPECT_FALSE(m_pBig->ReadBinary(sample, seven));
    EXPECT_EQ(0.25, sample->m_Precise);
    EXPECT_EQ(7, sample->m_Big);
    EXPECT_TRUE(m_pRatio->ReadBinary(sample, seven));           // four of them are there
}

TEST_F(NumericProperties, BitStreamValuesStartAtAWholeByte)
{
    CNumberSample* sample = Make();
    sample->m_Ratio = 1.0f;
    sample->m_Big = 0x0102030405060708LL;
    CNetworkMessageStream stream;
    stream.WriteBool(true);
    m_pRatio->WriteBits(sample, stream, nullptr);
    m_pBig->WriteBits(sample, stream, nullptr);
    stream.WriteBool(true);                                     // a new byte after a raw value
    // The first flag takes one bit, but the float starts at the next whole byte. With 1 + 4 + 8
    // bytes written, the last flag opens a new byte, 14 in all.
    EXPECT_EQ((Bytes{ 0x01, 0x3F, 0x80, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x01 }), StreamBytes(stream));

    CNumberSample* copy = Make();
    bool flag = false;
    // The flag has to be read first: it moves the stream past the first byte, and the reads then
    // find the values at the same byte boundaries as the writes.
    stream.ReadBool(flag);
    EXPECT_TRUE(m_pRatio->ReadBits(copy, stream));
    EXPECT_TRUE(m_pBig->ReadBits(copy, stream));
    EXPECT_EQ(1.0f, copy->m_Ratio);
    EXPECT_EQ(0x0102030405060708LL, copy->m_Big);
    // One byte is left: too few for another value, and the member stays as it was.
    EXPECT_FALSE(m_pRatio->ReadBits(copy, stream));
    EXPECT_EQ(1.0f, copy->m_Ratio);
}

TEST_F(NumericProperties, EqualityAndDefaultsFollowFloatRules)
{
    CNumberSample* a = Make();
    CNumberSample* b = Make();
    a->m_Ratio = 0.0f;
    b->m_Ratio = -0.0f;
    EXPECT_TRUE(m_pRatio->IsEqual(a, b, m_pRatio));
    // Both members now hold NaN, which is equal to nothing, itself included. Such a value counts
    // as different from any other object's and from the default.
    a->m_Ratio = b->m_Ratio = NAN;
    EXPECT_FALSE(m_pRatio->IsEqual(a, b, m_pRatio));
    EXPECT_FALSE(m_pRatio->IsDefault(a));
    a->m_Ratio = 0.5f;
    EXPECT_TRUE(m_pRatio->IsDefault(a));
    a->m_Precise = NAN;
    EXPECT_FALSE(m_pPrecise->IsDefault(a));
    a->m_Big = 7;
    b->m_Big = 8;
    EXPECT_TRUE(m_pBig->IsDefault(a));
    EXPECT_FALSE(m_pBig->IsEqual(a, b, m_pBig));
}

TEST_F(NumericProperties, CloneSharesTheFormulaAndCopiesNamedValues)
{
    // The offset of 0 belongs to no real member; this test uses the descriptor alone and never
    // reads a value through it.
    CFloatProperty original("Volume", "Percent", 0, sizeof(float), PROPERTY_SHOWN, 1.0f, nullptr, 0.0f, 1.0f, 0.01f);
    original.SetFormula(&g_PercentFormula, "Percentage");
    original.AddNamedValue(0.0f, "Mute");
    CFloatProperty* clone = static_cast<CFloatProperty*>(original.Clone());
    EXPECT_EQ(&g_PercentFormula, clone->GetFormula());
    EXPECT_STREQ("Percentage", clone->GetSecondText());
    EXPECT_STREQ("Volume", clone->GetName());
    EXPECT_EQ(1.0f, clone->GetMax());
    EXPECT_EQ(0.01f, clone->GetStep());
    ASSERT_NE(nullptr, clone->GetNamedValues());
    EXPECT_NE(original.GetNamedValues(), clone->GetNamedValues());
    // The name added to the original after cloning must not show up in the clone, whose list still
    // has one entry. The formula is different: both descriptors point to the same object, so
    // neither may delete it.
    original.AddNamedValue(1.0f, "Full");
    ASSERT_EQ(1u, clone->GetNamedValues()->GetCount());
    EXPECT_STREQ("Mute", clone->GetNamedValues()->GetName(0));
    EXPECT_EQ(0.0f, clone->GetNamedValues()->GetValue(0));
    // Clone hands over a new descriptor, and the caller deletes it.
    delete clone;
}

TEST_F(NumericProperties, ObjectsRoundTripThroughTheBitStream)
{
    CNumberSample* sample = Make();
    sample->m_Ratio = 1.75f;
    sample->m_Speed = -3.5f;
    sample->m_Precise = 1e-300;
    sample->m_Big = -123456789012345LL;
    sample->m_Stamp = 99;                       // out of its limits: raw bytes keep it
    CNetworkMessageStream stream;
    sample->WriteToBitStream(stream, nullptr);
    CNumberSample* copy = Make();
    copy->ReadFromBitStream(stream);
    EXPECT_TRUE(copy->IsEqual(sample));
    EXPECT_EQ(99, copy->m_Stamp);
    // The stream writes Speed directly into the copy, so its setter does not run for the -3.5 that
    // arrived.
    EXPECT_EQ(0, copy->m_SetterCalls);
}

// The type of a dynamic property's value is the descriptor's; no object has storage until a value
// is set.
class CNumberHost : public CObject
{
    DECLARE_CLASS_INFO(CNumberHost, CObject)
public:
    CNumberHost()           { }
    ~CNumberHost() override { DestructOwnProperties(); }
};

IMPLEMENT_CLASS_INFO(CNumberHost, 1.0f)
{
}

TEST_F(NumericProperties, DynamicValuesAreMadeOnlyWhenSet)
{
    CFloatProperty* gain = new (__FILE__, __LINE__) CFloatProperty("Gain", nullptr, 0, sizeof(float),
                                                                   PROPERTY_SHOWN, 0.75f, nullptr, 0.0f, 0.0f, 1.0f);
    RegisterDynamicProperty(CNumberHost::SGetClassInfo(), gain, DYNAMIC_MENU_ENABLED, nullptr);
    CNumberHost* host = new (__FILE__, __LINE__) CNumberHost;
    EXPECT_EQ(0.75f, gain->GetDynamicValue(host));
    // Checked after the read above, so it also shows that asking for a value returns the default,
    // 0.75, without creating an entry in the object.
    EXPECT_EQ(nullptr, host->FindDynamicValue(gain));
    gain->SetDynamicValue(host, 2.5f);
    EXPECT_NE(nullptr, host->FindDynamicValue(gain));
    EXPECT_EQ(2.5f, gain->GetDynamicValue(host));
    delete host;
}

TEST_F(NumericProperties, ValueArraysAreTrackedBlocks)
{
    float* values = static_cast<float*>(m_pRatio->AllocateValueArray(4, __FILE__, __LINE__));
    ASSERT_NE(nullptr, values);
    // Writing the last of the four elements would run past the block if the count were taken as
    // bytes.
    values[3] = 1.0f;
    CMemoryBlockHeader* block = FindLiveBlock(values);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(kAllocArray, block->m_Kind);
    // At least 16 bytes are required, not exactly 16, so the allocator may round the size up.
    EXPECT_LE(4 * sizeof(float), block->m_Size);
    m_pRatio->FreeValueArray(values);
    // Null is accepted, so callers need no check of their own.
    m_pRatio->FreeValueArray(nullptr);
}

} // namespace numtest
