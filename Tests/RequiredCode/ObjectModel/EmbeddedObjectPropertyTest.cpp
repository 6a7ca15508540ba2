// Objects held by value inside other objects: read, written, copied, compared and reset with
// their owner.
#include "EmbeddedObjectProperty.h"

#include "ArrayProperty.h"
#include "PropertyTypes.h"
#include "StructPropsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace structprops {

// Checks that operations on an owner reach the objects stored inside it by value, at more than one
// depth. A record holds totals directly and again inside its season totals, and each class
// registers its values as descriptors that carry the defaults. The constructors assign nothing to
// the registered members, so the fixture resets its record before each test. The tests then change
// inner members, run a text, binary, bit-stream, copy, compare or reset operation on the owner,
// and look at what arrived inside.
class CTotals : public CObject
{
    DECLARE_CLASS_INFO(CTotals, CObject)
public:
    CTotals()               { }
    // The destructor body runs before the members are destroyed, so this call still sees them
    // whole.
    ~CTotals() override     { DestructOwnProperties(); }

    int32_t     m_Games;
    int32_t     m_Points;
};

IMPLEMENT_CLASS_INFO(CTotals, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Games", nullptr, m_Games, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    // A default other than 0 lets the tests tell a real reset from memory that just happens to be
    // zero.
    CLASS_PROPERTY(CIntProperty, "Points", nullptr, m_Points, PROPERTY_SHOWN, 10, nullptr, 0, 0);
}

// Totals inside totals: resetting reaches every level.
class CSeasonTotals : public CObject
{
    DECLARE_CLASS_INFO(CSeasonTotals, CObject)
public:
    CSeasonTotals()             { }
    ~CSeasonTotals() override   { DestructOwnProperties(); }

    CTotals     m_Best;
    int32_t     m_Season;
};

IMPLEMENT_CLASS_INFO(CSeasonTotals, 1.0f)
{
    // No default is given here: the inner object resets from its own class's descriptors, so Best
    // gets Games 0 and Points 10.
    CLASS_EMBEDDED_PROPERTY("Best", m_Best, PROPERTY_SHOWN);
    CLASS_PROPERTY(CIntProperty, "Season", nullptr, m_Season, PROPERTY_SHOWN, 1, nullptr, 0, 0);
}

class CPlayerRecord : public CObject
{
    DECLARE_CLASS_INFO(CPlayerRecord, CObject)
public:
    CPlayerRecord()             { }
    ~CPlayerRecord() override   { DestructOwnProperties(); }

    bool        OmitDefaultValues() override    { return m_OmitDefaults; }

    CTotals         m_CareerTotals;
    CSeasonTotals   m_Season;
    int32_t         m_Age;
    bool            m_OmitDefaults = false;     // not a property
};

IMPLEMENT_CLASS_INFO(CPlayerRecord, 1.0f)
{
    CLASS_EMBEDDED_PROPERTY("Career Totals", m_CareerTotals, PROPERTY_SUMMARY);
    CLASS_EMBEDDED_PROPERTY("Season", m_Season, PROPERTY_SHOWN);
    CLASS_PROPERTY(CIntProperty, "Age", nullptr, m_Age, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

const CObjectProperty* Career()
{
    // The cast is unchecked and fits because this name is registered as an embedded property; a
    // rename there must be repeated here.
    return static_cast<const CObjectProperty*>(CPlayerRecord::SGetClassInfo()->FindProperty("Career Totals"));
}

class EmbeddedObjectPropertyTest : public testing::Test
{
protected:
    void SetUp() override { m_Record.ResetToDefaults(); }

    CPlayerRecord m_Record;
};

TEST_F(EmbeddedObjectPropertyTest, WrittenAsANestedBlockAndReadBack)
{
    m_Record.m_CareerTotals.m_Games = 4;
    m_Record.m_Season.m_Best.m_Points = 99;
    std::string text = WriteText(&m_Record);
    // Points=10 is written although it is the default, because m_OmitDefaults is false. Values sit
    // one tab deeper than their member's line.
    EXPECT_NE(std::string::npos, text.find("\tCareer Totals=CTotals\r\n\t{\r\n\t\tGames=4\r\n\t\tPoints=10\r\n\t}\r\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("\t\tBest=CTotals\r\n\t\t{\r\n\t\t\tGames=0\r\n\t\t\tPoints=99\r\n\t\t}\r\n"))
        << text;
    CPlayerRecord copy;
    ASSERT_TRUE(ReadText(&copy, text));
    EXPECT_TRUE(copy.IsEqual(&m_Record));
    EXPECT_EQ(99, copy.m_Season.m_Best.m_Points);
}

TEST_F(EmbeddedObjectPropertyTest, MissingPropertiesReadBackAsDefaults)
{
    // Neither value is a default, so the 10 found after the read shows that Points was reset and
    // did not keep its 50.
    m_Record.m_CareerTotals.m_Points = 50;
    m_Record.m_CareerTotals.m_Games = 3;
    ASSERT_TRUE(ReadText(&m_Record, "CPlayerRecord\r\n{\r\n\tCareer Totals=CTotals\r\n\t{\r\n\t\tGames=7\r\n\t}\r\n"
                                    "\tAge=30\r\n}\r\n"));
    EXPECT_EQ(7, m_Record.m_CareerTotals.m_Games);
    EXPECT_EQ(10, m_Record.m_CareerTotals.m_Points);
    EXPECT_EQ(30, m_Record.m_Age);

    // The class name on the line does not change the member's class.
    ASSERT_TRUE(ReadText(&m_Record, "CPlayerRecord\r\n{\r\n\tCareer Totals=CSomethingElse\r\n\t{\r\n\t\tPoints=1\r\n"
                                    "\t}\r\n}\r\n"));
    EXPECT_EQ(1, m_Record.m_CareerTotals.m_Points);
}

TEST_F(EmbeddedObjectPropertyTest, DefaultMembersAreLeftOutWhereDefaultsAreOmitted)
{
    EXPECT_TRUE(Career()->IsDefault(&m_Record));
    m_Record.m_OmitDefaults = true;
    EXPECT_EQ(std::string::npos, WriteText(&m_Record).find("Career Totals"));
    // One inner value off its default, 11 against 10, is enough to bring the whole block back.
    m_Record.m_CareerTotals.m_Points = 11;
    EXPECT_FALSE(Career()->IsDefault(&m_Record));
    EXPECT_NE(std::string::npos, WriteText(&m_Record).find("Career Totals"));
}

TEST_F(EmbeddedObjectPropertyTest, CopyCompareAndResetWorkValueByValue)
{
    m_Record.m_CareerTotals.m_Games = 8;
    m_Record.m_Season.m_Best.m_Games = 2;
    CPlayerRecord copy;
    copy.CopyFrom(&m_Record);
    EXPECT_EQ(8, copy.m_CareerTotals.m_Games);
    EXPECT_EQ(2, copy.m_Season.m_Best.m_Games);
    EXPECT_TRUE(copy.IsEqual(&m_Record));
    // Two levels down, 1 against 10 makes the whole records unequal. The source keeps its 10
    // because the copy has its own storage.
    copy.m_Season.m_Best.m_Points = 1;
    EXPECT_FALSE(copy.IsEqual(&m_Record));
    EXPECT_EQ(10, m_Record.m_Season.m_Best.m_Points);

    copy.ResetToDefaults();
    EXPECT_EQ(0, copy.m_CareerTotals.m_Games);
    EXPECT_EQ(10, copy.m_Season.m_Best.m_Points);
    EXPECT_EQ(1, copy.m_Season.m_Season);
}

TEST_F(EmbeddedObjectPropertyTest, BinaryFormNestsTheWholeObject)
{
    m_Record.m_CareerTotals.m_Points = -5;
    m_Record.m_Season.m_Season = 12;
    std::string bytes = WriteBinary(&m_Record);
    CPlayerRecord copy;
    ASSERT_TRUE(ReadBinary(&copy, bytes));
    EXPECT_TRUE(copy.IsEqual(&m_Record));
    // Data cut short fails the owner's read.
    EXPECT_FALSE(ReadBinary(&copy, bytes.substr(0, bytes.size() - 6)));
}

TEST_F(EmbeddedObjectPropertyTest, BitFormCarriesOnlyTheEqualBit)
{
    CPlayerRecord reference;
    reference.ResetToDefaults();
    m_Record.m_CareerTotals.m_Games = 3;
    CNetworkMessageStream stream;
    m_Record.WriteToBitStream(stream, &reference);
    // One bit per descriptor (Dynamic Properties, Career Totals, Season, Age) and nothing for
    // the differing embedded object.
    EXPECT_EQ(1u, stream.GetLength());
    CPlayerRecord receiver;
    // The receiver starts equal to the reference, so the sender's Games value of 3 would show if
    // the stream carried it.
    receiver.CopyFrom(&reference);
    receiver.ReadFromBitStream(stream);
    EXPECT_EQ(0, receiver.m_CareerTotals.m_Games);
}

TEST_F(EmbeddedObjectPropertyTest, ValueArraysOfEmbeddedObjects)
{
    const CObjectProperty* career = Career();
    CObject* first = static_cast<CObject*>(career->AllocateValueArray(3, __FILE__, __LINE__));
    ASSERT_NE(nullptr, first);
    // Indexing needs the real element type: first[2] would step by the size of CObject and miss
    // the third element.
    CTotals* totals = static_cast<CTotals*>(first);
    totals[2].ResetToDefaults();
    EXPECT_EQ(10, totals[2].m_Points);
    career->FreeValueArray(first);
    career->FreeValueArray(nullptr);

    CObjectProperty withoutClass("Loose", 0, uint32_t(sizeof(CTotals)), PROPERTY_SHOWN);
    // A descriptor without a class cannot allocate, and the call ends the process with code 255.
    // EXPECT_EXIT runs it in a child process, so the test program goes on.
    EXPECT_EXIT(withoutClass.AllocateValueArray(1, __FILE__, __LINE__), testing::ExitedWithCode(255), "");
}

} // namespace structprops
