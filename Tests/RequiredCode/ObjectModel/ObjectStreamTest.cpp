// The object stream and the text form of objects: the exact text written, the reader's block
// rules, the lines it skips or leaves to the enclosing object, and the XML-like form.
#include "ObjectFilesTestSupport.h"

#include "ObjectFile.h"
#include "VirtualArray.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using namespace objfiles;

namespace {

// Finish comes before the text is taken, because a tracked stream gets its reference list and the
// final location value only there. A stream that ignores references gains nothing from it, so its
// exact text can be compared directly.
std::string WriteText(CObject* object, bool ignoreReferences = true, bool withHeader = true)
{
    CObjectStream stream;
    AttachMemory(stream, FILE_CREATE | FILE_WRITE, ignoreReferences);
    WriteObjectAscii(object, stream, withHeader);
    stream.Finish();
    return StreamText(stream);
}

// Reads with references ignored, so links come back null. A false result does not mean the object
// is untouched: values read before the failure stay in it.
bool ReadText(CObject* object, const std::string& text)
{
    CObjectStream stream;
    AttachText(stream, text, true);
    return ReadObjectAscii(object, stream);
}

} // namespace

// ---- Writing --------------------------------------------------------------------------------

TEST(ObjectStreamTest, TwoPropertiesAreWrittenExactly)
{
    Cls object;
    object.m_A = 1;
    object.m_B = 2;
    EXPECT_EQ("Cls\r\n{\r\n\tA=1\r\n\tB=2\r\n}\r\n", WriteText(&object));
}

// Whether defaults are left out depends on the class here, not on the stream: both objects go
// through the same WriteText call, yet only Cls writes its zeros.
TEST(ObjectStreamTest, DefaultValuesAreWrittenInPlainStreamsButNotWhenTheClassOmitsThem)
{
    Cls defaults;
    defaults.ResetToDefaults();
    EXPECT_EQ("Cls\r\n{\r\n\tA=0\r\n\tB=0\r\n}\r\n", WriteText(&defaults));

    // A class omitting defaults: an object with nothing to write is its braces.
    CFileTestPlain plain;
    plain.ResetToDefaults();
    EXPECT_EQ("CFileTestPlain\r\n{\r\n}\r\n", WriteText(&plain));
    plain.m_Second = 9;
    EXPECT_EQ("CFileTestPlain\r\n{\r\n\tSecond=9\r\n}\r\n", WriteText(&plain));
}

TEST(ObjectStreamTest, OmittingDefaultsLastsForOneObjectOnly)
{
    CObjectStream stream;
    AttachMemory(stream, FILE_CREATE | FILE_WRITE, true);
    CFileTestPlain plain;
    plain.ResetToDefaults();
    WriteObjectAscii(&plain, stream, true);
    EXPECT_FALSE(stream.IsOmittingDefaults());
    Cls object;
    // Every value of this object is a default, so a setting left over from the plain object would
    // reduce it to empty braces and show up in the comparison.
    object.ResetToDefaults();
    WriteObjectAscii(&object, stream, true);
    EXPECT_EQ("CFileTestPlain\r\n{\r\n}\r\nCls\r\n{\r\n\tA=0\r\n\tB=0\r\n}\r\n", StreamText(stream));
}

// Without the header the class name, both braces and the tab in front of each line all go, which
// gives the flat form that the nested reads below start from.
TEST(ObjectStreamTest, WithoutHeaderOnlyThePropertyLinesAreWritten)
{
    Cls object;
    object.m_A = 4;
    object.m_B = -3;
    EXPECT_EQ("A=4\r\nB=-3\r\n", WriteText(&object, true, false));
}

// Value=5 is the default and is still written, and a null link gives a line with nothing after the
// equals sign. The custom line comes last but inside the braces, at the same indent.
TEST(ObjectStreamTest, CustomPropertiesFollowTheDescriptors)
{
    CFileTestNode node;
    node.ResetToDefaults();
    node.m_Text = "x";
    node.m_WriteCustom = true;
    EXPECT_EQ("CFileTestNode\r\n{\r\n\tValue=5\r\n\tText=x\r\n\tLink=\r\n\tCustom=yes\r\n}\r\n", WriteText(&node));
}

// A stream that tracks references writes the placeholder line once, an identifier line for
// every object, leaves default values out and appends the reference list.
TEST(ObjectStreamTest, TrackedStreamWritesIdentifiersAndTheListLocation)
{
    Cls first;
    first.ResetToDefaults();
    first.m_A = 1;
    Cls second;
    second.ResetToDefaults();
    second.m_B = 2;

    CObjectStream stream;
    AttachMemory(stream, FILE_CREATE | FILE_WRITE, false);
    // In this test and in the mode test below, true from GetMode goes with a stream opened to
    // track references.
    EXPECT_TRUE(stream.GetMode());
    WriteObjectAscii(&first, stream, true);
    WriteObjectAscii(&second, stream, true);
    EXPECT_TRUE(stream.Finish());
    // The list is appended once; a second call reports false and must add nothing, or the exact
    // comparison below would fail.
    EXPECT_FALSE(stream.Finish());

    std::string head = "Cls\r\n{\r\n\tReferenced Object List Location=";
    std::string firstBody = "\tObject ID=" + Hex(GetObjectIdentifier(&first)) + "\r\n\tA=1\r\n}\r\n";
    std::string secondObject = "Cls\r\n{\r\n\tObject ID=" + Hex(GetObjectIdentifier(&second)) + "\r\n\tB=2\r\n}\r\n";
    std::string text = StreamText(stream);
    // The list starts after everything written before it. The 12 is the location value itself,
    // "0x" and eight digits, plus its line end. Here that is 41 + 12 + 32 + 40 = 125, so the line
    // must read 0x0000007D.
    std::string listStart = std::to_string(head.size() + 12 + firstBody.size() + secondObject.size());
    ASSERT_EQ(head + Hex(uint32_t(std::stoul(listStart))) + "\r\n" + firstBody + secondObject
              + "Referenced Objects\r\n{\r\n\t0\r\n}\r\n", text);
}

// The ampersand goes out as it stands, and a null link still gets its pair of tags. Tag names come
// from the class and property names.
TEST(ObjectStreamTest, XmlFormTagsTheClassAndEveryProperty)
{
    CFileTestNode node;
    node.ResetToDefaults();
    node.m_Value = 3;
    node.m_Text = "a&b";
    CObjectStream stream;
    AttachMemory(stream, FILE_CREATE | FILE_WRITE, true);
    WriteObjectXml(&node, stream);
    EXPECT_EQ("<CFileTestNode>\r\n\t<Value>3</Value>\r\n\t<Text>a&b</Text>\r\n\t<Link></Link>\r\n</CFileTestNode>\r\n",
              StreamText(stream));
}

// ---- Reading --------------------------------------------------------------------------------

TEST(ObjectStreamTest, TextRoundTripRestoresEveryValueAndCallsTheReadHooks)
{
    CFileTestNode source;
    source.ResetToDefaults();
    source.m_Value = 5;            // its default, written all the same
    // The leading blanks and the second equals sign check that the name ends at the first "=" and
    // that everything after it is kept as the value.
    source.m_Text = "  two words = and more";
    source.m_pLink = &source;

    CFileTestNode copy;
    // A value that is neither the default nor in the text, so the check for 5 fails if the read
    // leaves the member alone.
    copy.m_Value = 99;
    ASSERT_TRUE(ReadText(&copy, WriteText(&source)));
    EXPECT_EQ(5, copy.m_Value);
    EXPECT_STREQ("  two words = and more", copy.m_Text.GetText());
    EXPECT_EQ(nullptr, copy.m_pLink);          // references are not kept where they are ignored
    EXPECT_EQ(1, copy.m_PreReads);
    EXPECT_EQ(1, copy.m_PostReads);
    EXPECT_TRUE(copy.m_PostReadHadPlace);
}

TEST(ObjectStreamTest, BlockHeaderVariants)
{
    struct Case { const char* m_Text; bool m_Read; int m_A; };
    const Case cases[] = {
        { "Cls\r\n{\r\n\tA=3\r\n}\r\n",           true,  3 },
        { "{\r\nA=3\r\n}\r\n",                    true,  3 },     // no class-name line
        { "\r\n  \r\n\tcls\n\t{\n A=3\n}",        true,  3 },     // blank lines, case, LF only
        { "Cls\r\n{\r\nA=3\r\n}\r\n",             true,  3 },
        { "ClsDerived\r\n{\r\nA=3\r\n}\r\n",      false, 0 },     // a derived class's block
        { "CFileTestNode\r\n{\r\nA=3\r\n}\r\n",   false, 0 },     // an unrelated class
        { "Unknown\r\n{\r\nA=3\r\n}\r\n",         false, 0 },
        { "Cls\r\nA=3\r\n}\r\n",                  false, 0 },     // "{" missing
        { "Cls\r\n{\r\nA=3\r\n",                  false, 3 },     // not closed: read, but failed
        { "Cls\r\n{\r\nA=3\r\n} trailing\r\n",    false, 3 },
        { "",                                     false, 0 },
    };
    // The value is checked after failures too. A wrong header or a missing "{" fails before any
    // property is stored, so A stays 0, while a missing or malformed "}" is noticed only after A=3
    // has been stored.
    for (const Case& c : cases) {
        Cls object;
        EXPECT_EQ(c.m_Read, ReadText(&object, c.m_Text)) << c.m_Text;
        EXPECT_EQ(c.m_A, object.m_A) << c.m_Text;
    }
}

// The opposite of the ClsDerived case above: a derived object accepts a block named after its
// base, but a base object refuses the block of a derived class. C has no line in the text and so
// keeps its default.
TEST(ObjectStreamTest, DerivedObjectReadsTheBlockOfItsBaseClass)
{
    ClsDerived object;
    ASSERT_TRUE(ReadText(&object, "Cls\r\n{\r\n\tA=1\r\n\tB=2\r\n}\r\n"));
    EXPECT_EQ(1, object.m_A);
    EXPECT_EQ(2, object.m_B);
    EXPECT_EQ(7, object.m_C);      // reset to its default before reading
}

TEST(ObjectStreamTest, ReaderSkipsSeparatorsUnknownLinesAndTheirBlocks)
{
    Cls object;
    ASSERT_TRUE(ReadText(&object,
                         "Cls\r\n{\r\n"
                         "----------\r\n"
                         "\t---------- a note\r\n"
                         "\tno equals sign here\r\n"
                         "\tUnknown=CSomething\r\n"       // a nested block of an unknown property...
                         "\t{\r\n\t\tA=100\r\n\t\tInner=\r\n\t\t{\r\n\t\t}\r\n\t}\r\n"
                         "\tA =7\r\n"                      // a blank before "=" belongs to the name
                         "\tAlso Unknown=1\r\n"            // ...and one followed by a normal line
                         "\tB=2\r\n"
                         "}\r\n"));
    // Zero shows that neither the A=100 inside the unknown block nor the "A =7" line reached the
    // member. The inner pair of braces must be matched as well, or the outer block would seem to
    // end too early.
    EXPECT_EQ(0, object.m_A);
    EXPECT_EQ(2, object.m_B);
}

// The part before "::" is not compared with the object's class, since AnyClass is not Cls. The
// lines also come in the reverse of the written order, which the reader accepts.
TEST(ObjectStreamTest, QualifiedNamesReachTheirProperty)
{
    Cls object;
    ASSERT_TRUE(ReadText(&object, "Cls\r\n{\r\n\tAnyClass::B=5\r\n\tA=1\r\n}\r\n"));
    EXPECT_EQ(1, object.m_A);
    EXPECT_EQ(5, object.m_B);
}

TEST(ObjectStreamTest, ObjectIDIsTakenOnlyBeforeTheFirstProperty)
{
    Cls first;
    CObjectStream stream;
    AttachText(stream, "Cls\r\n{\r\n\tObject ID=0x00000010\r\n\tA=1\r\n}\r\n"
                       "Cls\r\n{\r\n\tA=2\r\n\tobject id=0x20\r\n}\r\n", false);
    // Both objects come from one stream, so the second read starts right behind the closing brace
    // of the first block.
    ASSERT_TRUE(ReadObjectAscii(&first, stream));
    Cls second;
    ASSERT_TRUE(ReadObjectAscii(&second, stream));
    CReferencePatcher* patcher = stream.GetReferencePatcher();
    EXPECT_EQ(&first, patcher->FindLoadedObject(0x10));
    // The late identifier line is passed over like an unknown one: the read still succeeds and
    // nothing is registered for it.
    EXPECT_EQ(nullptr, patcher->FindLoadedObject(0x20));
    EXPECT_EQ(1u, patcher->GetLoadedObjects().GetCount());
}

TEST(ObjectStreamTest, ObjectIDIsNotRegisteredWhereReferencesAreIgnored)
{
    CFileTestNode node;
    CObjectStream stream;
    AttachText(stream, "CFileTestNode\r\n{\r\n\tObject ID=0x00000010\r\n\tValue=1\r\n}\r\n", true);
    ASSERT_TRUE(ReadObjectAscii(&node, stream));
    EXPECT_EQ(0u, stream.GetReferencePatcher()->GetLoadedObjects().GetCount());
    EXPECT_EQ(1, node.m_Value);
}

// Consecutive flat objects without braces end at the repetition of their first property, at a
// line their class does not know and at a "}", each line left for the enclosing reader.
TEST(ObjectStreamTest, NestedObjectsEndWhereTheirClassStops)
{
    CObjectStream stream;
    AttachText(stream, "\tA=1\r\n\tB=2\r\n\tA=3\r\n\tB=4\r\n\tValue=8\r\n\tB=5\r\n}\r\n", true);
    Cls first, second, third;
    // The reads below do not reset their object, so the defaults must be set here.
    first.ResetToDefaults();
    second.ResetToDefaults();
    third.ResetToDefaults();
    // A=3 repeats the first property and ends this object. The line is not consumed, so the next
    // read starts with it and takes 3 and 4.
    ASSERT_TRUE(ReadObjectAsciiNoReset(&first, stream, true));
    ASSERT_TRUE(ReadObjectAsciiNoReset(&second, stream, true));
    EXPECT_EQ(1, first.m_A);
    EXPECT_EQ(2, first.m_B);
    EXPECT_EQ(3, second.m_A);
    EXPECT_EQ(4, second.m_B);

    CJString line;
    // The line that stopped the second object comes back whole, with its tab. It has to be taken
    // here, or the third read would meet it again.
    ASSERT_TRUE(stream.ReadLine(line));
    EXPECT_STREQ("\tValue=8", line.GetText());
    ASSERT_TRUE(ReadObjectAsciiNoReset(&third, stream, true));
    EXPECT_EQ(5, third.m_B);
    ASSERT_TRUE(stream.ReadLine(line));
    EXPECT_STREQ("}", line.GetText());
}

// A nested object needs a following line to end it. Here the text runs out instead, so the read
// reports failure although A has already been stored.
TEST(ObjectStreamTest, NestedReadAtTheEndOfTheFileFails)
{
    CObjectStream stream;
    AttachText(stream, "A=1\r\n", true);
    Cls object;
    EXPECT_FALSE(ReadObjectAsciiNoReset(&object, stream, true));
    EXPECT_EQ(1, object.m_A);
}

TEST(ObjectStreamTest, UnexpectedOpeningBraceStopsTheProgram)
{
    // Set before the read because the fatal message quotes it as the file name.
    GetReferencingSource() = "Broken.txt";
    // The statement runs in a child process, as the reader ends the program. EXPECT_EXIT matches
    // only standard error, so dup2 sends standard output there as well.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Cls object;
            ReadText(&object, "Cls\r\n{\r\n\tA=1\r\n\t{\r\n}\r\n");
        },
        testing::ExitedWithCode(255),
        "Fatal Error.*Found unexpected '\\{' while parsing class \"Cls\" in file \"Broken.txt\"\\.  "
        "ReadCustomProperties was likely overridden");
    // The source name is shared state and would otherwise leak into later tests.
    GetReferencingSource() = "";
}

TEST(ObjectStreamTest, ReadHookRunsForEveryObjectRead)
{
    // Static, so that the lambda can use it without a capture. It is set to zero separately
    // because a repeated run in the same process would keep the old count.
    static int s_Calls;
    s_Calls = 0;
    SetObjectReadHook([] { ++s_Calls; });
    CObjectStream stream;
    AttachText(stream, "A=1\r\nB=2\r\nA=3\r\n", true);
    Cls first, second;
    ReadObjectAsciiNoReset(&first, stream, true);
    // This read starts at A=3 and runs into the end of the text, yet the hook still counts it.
    ReadObjectAsciiNoReset(&second, stream, true);
    // The hook is global, so it is removed before later tests read objects.
    SetObjectReadHook(nullptr);
    EXPECT_EQ(2, s_Calls);
}

// The hook itself still runs once; only the place is withheld, unlike in the round trip above,
// where references are ignored.
TEST(ObjectStreamTest, PostReadGetsNoPlaceWhenReferencesAreTracked)
{
    CFileTestNode node;
    CObjectStream stream;
    AttachText(stream, "CFileTestNode\r\n{\r\n\tValue=1\r\n}\r\n", false);
    ASSERT_TRUE(ReadObjectAscii(&node, stream));
    EXPECT_EQ(1, node.m_PostReads);
    EXPECT_FALSE(node.m_PostReadHadPlace);
}

// The closing brace is missing. The pre-read hook has run by the time this is noticed, so the two
// hooks are not guaranteed to come in pairs.
TEST(ObjectStreamTest, PostReadIsNotCalledAfterAFailedRead)
{
    CFileTestNode node;
    EXPECT_FALSE(ReadText(&node, "CFileTestNode\r\n{\r\n\tValue=1\r\n"));
    EXPECT_EQ(1, node.m_PreReads);
    EXPECT_EQ(0, node.m_PostReads);
}

// ---- The stream -----------------------------------------------------------------------------

TEST(ObjectStreamTest, ModeFollowsTheIgnoreFlagOfEveryOpen)
{
    CObjectStream stream;
    AttachMemory(stream, FILE_CREATE | FILE_WRITE, true);
    EXPECT_FALSE(stream.GetMode());
    EXPECT_FALSE(stream.IsTrackingReferences());
    // The same stream is opened again without a Close in between, and the new flag replaces the
    // old one.
    AttachMemory(stream, FILE_CREATE | FILE_WRITE, false);
    EXPECT_TRUE(stream.GetMode());
    EXPECT_FALSE(stream.IsFinished());
    EXPECT_TRUE(stream.Close());
    // Closing also finishes a tracked stream on which Finish was never called.
    EXPECT_TRUE(stream.IsFinished());
    EXPECT_FALSE(stream.Open("does not exist.txt", FILE_READ, false));
}

TEST(ObjectStreamTest, SetBinaryClearsTheTextFlag)
{
    CObjectStream stream;
    EXPECT_TRUE(stream.IsText());
    stream.SetBinary(true);
    EXPECT_FALSE(stream.IsText());
    stream.SetBinary(false);
    EXPECT_TRUE(stream.IsText());
}
