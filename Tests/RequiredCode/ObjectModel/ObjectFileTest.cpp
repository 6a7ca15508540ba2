// Objects in files and memory: the binary form and its version guard, loading by file name,
// saving only changed text, compressed files, and object text in memory blocks.
#include "ObjectFilesTestSupport.h"

#include "FileTestSupport.h"
#include "ObjectFile.h"
#include "VirtualArray.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace objfiles;
using FileTestSupport::ReadDiskFile;
using FileTestSupport::WriteDiskFile;

namespace {

std::string WriteBinary(CObject* object)
{
    CObjectStream stream;
    AttachMemory(stream, FILE_CREATE | FILE_WRITE, true);
    WriteObjectBin(object, stream);
    stream.Finish();
    return StreamText(stream);
}

// The range is cut at the end of the text, so a short input gives a shorter dump and the
// comparison fails visibly. The cast to uint8_t keeps a byte such as 0xD8 from being sign-extended
// and printed with eight digits.
std::string Bytes(const std::string& text, size_t from, size_t count)
{
    std::string out;
    char part[4];
    for (size_t i = from; i < from + count && i < text.size(); ++i) {
        snprintf(part, sizeof(part), "%02X ", unsigned(uint8_t(text[i])));
        out += part;
    }
    return out;
}

// Overwrites four bytes in place, the highest first, so the string must already reach at least to
// at + 4. The callers therefore size it before the call and shorten it only afterwards.
void SetBigEndianFloat(std::string& bytes, size_t at, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(bits >> (24 - 8 * i));
}

// A file that does not exist gives 0, which no aged file has.
time_t ModificationTime(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0 ? status.st_mtime : 0;
}

// Puts the file's date an hour back, so that a rewrite shows.
void AgeFile(const char* path)
{
    struct utimbuf times;
    // A full hour is far more than the one-second steps of st_mtime, so a rewrite during the test
    // cannot end up with the same date.
    times.actime = times.modtime = time(nullptr) - 3600;
    ASSERT_EQ(0, utime(path, &times));
}

} // namespace

// ---- The binary form ------------------------------------------------------------------------

TEST(ObjectFileTest, BinaryFormBeginsWithTheFormatAndTheVersionValue)
{
    Cls object;
    object.m_A = 1;
    object.m_B = -2;
    std::string bytes = WriteBinary(&object);
    EXPECT_EQ("41 D8 00 00 ", Bytes(bytes, 0, 4));
    std::string version;
    version.resize(4);
    // The version is taken from the class info instead of being written out as bytes, so this
    // check does not depend on its number.
    SetBigEndianFloat(version, 0, Cls::SGetClassInfo()->GetVersion());
    EXPECT_EQ(Bytes(version, 0, 4), Bytes(bytes, 4, 4));
    // No dynamic values (a count of 0), then the two integers.
    EXPECT_EQ("00 00 00 00 00 00 00 01 FF FF FF FE ", Bytes(bytes, 8, 12));
    // Five words of four bytes each: the format, the version, the count of dynamic values and the
    // two integers. There is no class name, so the reader has to know the class already.
    EXPECT_EQ(20u, bytes.size());
}

TEST(ObjectFileTest, BinaryRoundTripRestoresEveryValueDefaultsIncluded)
{
    CFileTestNode source;
    source.ResetToDefaults();          // Value 5 is its default: written all the same
    source.m_Text = "sea";
    CFileTestNode copy;
    // The copy starts with other values, so the 5 found afterwards must have come from the data:
    // this reader does not reset the object first.
    copy.m_Value = 1;
    copy.m_Text = "old";
    CObjectStream stream;
    AttachText(stream, WriteBinary(&source), true);
    ASSERT_TRUE(ReadObjectBin(&copy, stream));
    EXPECT_FALSE(stream.IsText());
    EXPECT_EQ(5, copy.m_Value);
    EXPECT_STREQ("sea", copy.m_Text.GetText());
    EXPECT_EQ(nullptr, copy.m_pLink);
    EXPECT_EQ(0, copy.m_PreReads);     // the binary reader neither resets nor brackets the read
    EXPECT_EQ(0, copy.m_PostReads);
}

// Data for another layout of the class fails, and the object keeps its values; the position is
// then just after the version value.
TEST(ObjectFileTest, OtherFormatsAndVersionValuesFailToRead)
{
    Cls source;
    source.m_A = 3;
    source.m_B = 4;
    const std::string good = WriteBinary(&source);
    const float version = Cls::SGetClassInfo()->GetVersion();
    // The first two floats replace the start of a good image, and the length then cuts it. Only a
    // case with format 27, the class's own version and the full length may be read.
    struct Case { const char* m_Name; float m_Format; float m_Version; size_t m_Length; };
    const Case cases[] = {
        { "good",              27.0f, version,        good.size() },
        { "version + 1",       27.0f, version + 1.0f, good.size() },
        { "derived's version", 27.0f, ClsDerived::SGetClassInfo()->GetVersion(), good.size() },
        { "format 26",         26.0f, version,        good.size() },
        { "format 3",          3.0f,  version,        good.size() },
        { "cut in the values", 27.0f, version,        16 },
        { "cut in the version", 27.0f, version,       6 },
        { "empty",             27.0f, version,        0 },
    };
    for (const Case& c : cases) {
        // The order of these steps matters. The version goes into bytes 4 to 7, so both floats are
        // set while the image has its full length; after a cut to 6 or 0 bytes the write would run
        // past the end of the string.
        std::string bytes = good;
        SetBigEndianFloat(bytes, 0, c.m_Format);
        SetBigEndianFloat(bytes, 4, c.m_Version);
        bytes.resize(c.m_Length);
        Cls object;
        object.m_A = 9;
        object.m_B = 9;
        CObjectStream stream;
        AttachText(stream, bytes, true);
        bool read = ReadObjectBin(&object, stream);
        EXPECT_EQ(c.m_Format == 27.0f && c.m_Version == version && c.m_Length == good.size(), read) << c.m_Name;
        // Values and position are checked only where the whole image was there and the read
        // failed. An image cut at 16 bytes still holds the first integer, so nothing is claimed
        // about the object then.
        if (!read && c.m_Length == good.size() && c.m_Format >= 4.0f) {
            EXPECT_EQ(9, object.m_A) << c.m_Name;
            EXPECT_EQ(8, stream.Tell()) << c.m_Name;
        }
    }
}

TEST(ObjectFileTest, Format24SkipsOneWordAndStillFails)
{
    Cls source;
    source.m_A = 3;
    std::string bytes = WriteBinary(&source);
    SetBigEndianFloat(bytes, 0, 24.0f);
    Cls object;
    CObjectStream stream;
    AttachText(stream, bytes, true);
    EXPECT_FALSE(ReadObjectBin(&object, stream));
    // One word further than the 8 bytes after which a wrong version is refused: the format, the
    // skipped word and one more.
    EXPECT_EQ(12, stream.Tell());
}

// ---- Saving ---------------------------------------------------------------------------------

TEST(ObjectFileTest, SavingWritesTheTextAndRewritesOnlyWhenItChanged)
{
    Cls object;
    object.m_A = 1;
    object.m_B = 2;
    ASSERT_TRUE(SaveObjectToFile(&object, "Cls.txt", 0));
    EXPECT_EQ("Cls\r\n{\r\n\tA=1\r\n\tB=2\r\n}\r\n", ReadDiskFile("Cls.txt"));

    // Without the ageing, a second save within the same second would leave the same date whether
    // or not it wrote the file, and the comparison would prove nothing.
    AgeFile("Cls.txt");
    time_t aged = ModificationTime("Cls.txt");
    ASSERT_TRUE(SaveObjectToFile(&object, "Cls.txt", 0));
    EXPECT_EQ(aged, ModificationTime("Cls.txt"));

    object.m_B = 3;
    ASSERT_TRUE(SaveObjectToFile(&object, "Cls.txt", 0));
    EXPECT_NE(aged, ModificationTime("Cls.txt"));
    EXPECT_EQ("Cls\r\n{\r\n\tA=1\r\n\tB=3\r\n}\r\n", ReadDiskFile("Cls.txt"));
}

TEST(ObjectFileTest, ClassWithoutIndentationIsSavedWithoutTabs)
{
    CFileTestPlain plain;
    plain.ResetToDefaults();
    plain.m_First = 4;
    // The flags are the same as for Cls above, so the missing tabs come from the class and not
    // from the caller.
    ASSERT_TRUE(SaveObjectToFile(&plain, "Plain.txt", 0));
    EXPECT_EQ("CFileTestPlain\r\n{\r\nFirst=4\r\n}\r\n", ReadDiskFile("Plain.txt"));
}

// A class that tracks references is always written, with its reference list.
TEST(ObjectFileTest, TrackingClassIsAlwaysRewrittenWithItsList)
{
    CFileTestTracked tracked;
    tracked.ResetToDefaults();
    tracked.m_Value = 2;
    // The object links to itself, so the reference list has an entry without a second object being
    // needed.
    tracked.m_pLink = &tracked;
    ASSERT_TRUE(SaveObjectToFile(&tracked, "Tracked.txt", 0));
    AgeFile("Tracked.txt");
    time_t aged = ModificationTime("Tracked.txt");
    // Nothing changed since the first save, and yet the date must be new: the comparison that
    // spares other classes a write is not used here.
    ASSERT_TRUE(SaveObjectToFile(&tracked, "Tracked.txt", 0));
    EXPECT_NE(aged, ModificationTime("Tracked.txt"));
    std::string id = Hex(GetObjectIdentifier(&tracked));
    std::string text = ReadDiskFile("Tracked.txt");
    EXPECT_NE(std::string::npos, text.find("\tObject ID=" + id + "\r\n"));
    EXPECT_NE(std::string::npos, text.find("Referenced Objects\r\n{\r\n\t1\r\n\t" + id + "\r\n}\r\n"));
    // A reference list cannot go into a compressed image: refused, the file left alone.
    EXPECT_FALSE(SaveObjectToFile(&tracked, "Tracked.txt", FILE_COMPRESSED_IMAGE));
    EXPECT_EQ(text, ReadDiskFile("Tracked.txt"));
}

TEST(ObjectFileTest, SavingWhereTheFileCannotBeWrittenFailsAndKeepsTheOldFile)
{
    Cls object;
    object.ResetToDefaults();
    object.m_A = 5;
    // Without the create-folders flag a missing folder fails the write check; with it the write
    // is attempted and fails where a file stands in the folder's place.
    EXPECT_FALSE(SaveObjectToFile(&object, "Missing/Cls.txt", 0));
    // A plain file takes the folder's name, so the folder can neither be found nor be created.
    WriteDiskFile("NotAFolder", "x");
    EXPECT_FALSE(SaveObjectToFile(&object, "NotAFolder/Cls.txt", FILE_CREATE_FOLDERS));
    EXPECT_FALSE(SaveObjectToFile(&object, "NotAFolder/Cls.txt", FILE_CREATE_FOLDERS | FILE_COMPRESSED_IMAGE));
    EXPECT_TRUE(SaveObjectToFile(&object, "Made/Here/Cls.txt", FILE_CREATE_FOLDERS));
    EXPECT_EQ("Cls\r\n{\r\n\tA=5\r\n\tB=0\r\n}\r\n", ReadDiskFile("Made/Here/Cls.txt"));

    WriteDiskFile("Locked.txt", "old");
    ASSERT_EQ(0, chmod("Locked.txt", 0444));
    // Root may write to a file whatever its permission bits say, so the check runs as an ordinary
    // user; otherwise a test run by root would see the save succeed.
    FileTestSupport::ExpectAsUnprivileged({ "Locked.txt" }, [] {
        Cls locked;
        locked.m_A = 5;
        return !SaveObjectToFile(&locked, "Locked.txt", 0)
            && !SaveObjectToFile(&locked, "Locked.txt", FILE_COMPRESSED_IMAGE)
            && ReadDiskFile("Locked.txt") == "old";
    });
}

// The folder refuses new files, so the temporary file of the write cannot be made: the save
// reports the failure and the old file stays as it was.
TEST(ObjectFileTest, FailedWriteIsReportedAndLeavesTheOldFile)
{
    ASSERT_EQ(0, mkdir("Sealed", 0755));
    WriteDiskFile("Sealed/Cls.txt", "old");
    // The folder is closed only after the old file has been put into it, because from then on no
    // new file can be made there. The old file itself keeps its usual permissions, so the refusal
    // comes from the folder alone.
    ASSERT_EQ(0, chmod("Sealed", 0555));
    FileTestSupport::ExpectAsUnprivileged({ "Sealed", "Sealed/Cls.txt" }, [] {
        Cls object;
        object.m_A = 6;
        return !SaveObjectToFile(&object, "Sealed/Cls.txt", FILE_CREATE_FOLDERS)
            && !SaveObjectToFile(&object, "Sealed/Cls.txt", FILE_CREATE_FOLDERS | FILE_COMPRESSED_IMAGE)
            && ReadDiskFile("Sealed/Cls.txt") == "old";
    });
    // The write permission comes back at the end, as without it the file inside could not be
    // removed when the folder is cleaned up.
    chmod("Sealed", 0755);
}

TEST(ObjectFileTest, CompressedFileRoundTripsWithTheSameFlag)
{
    Cls object;
    object.m_A = 11;
    object.m_B = 12;
    ASSERT_TRUE(SaveObjectToFile(&object, "Packed.dat", FILE_COMPRESSED_IMAGE));
    std::string packed = ReadDiskFile("Packed.dat");
    // An ASSERT, because the next line reads the first byte and a shorter file should end the test
    // here.
    ASSERT_GE(packed.size(), 9u);
    EXPECT_EQ(1, packed[0]);                                   // version byte of a compressed block
    EXPECT_EQ(std::string::npos, packed.find("A=11"));

    // The file does not load by itself as compressed: the caller passes the same flag as for
    // saving. The loaded object belongs to the caller, who deletes it.
    CObject* loaded = LoadObjectFromFile("Packed.dat", FILE_COMPRESSED_IMAGE, false, nullptr, false);
    ASSERT_NE(nullptr, loaded);
    ASSERT_TRUE(loaded->IsKindOf(Cls::SGetClassInfo()));
    EXPECT_EQ(11, static_cast<Cls*>(loaded)->m_A);
    EXPECT_EQ(12, static_cast<Cls*>(loaded)->m_B);
    delete loaded;
}

// ---- Loading --------------------------------------------------------------------------------

TEST(ObjectFileTest, LoadingCreatesTheNamedClassAndResavesChangedText)
{
    // The blank line and the spaces around the class name are accepted. "Old Name" matches no
    // property of the class; the load skips it and goes on to read Text.
    WriteDiskFile("Node.txt", "\r\n  CFileTestNode  \r\n{\r\n\tValue=8\r\n\tOld Name=1\r\n\tText=reef\r\n}\r\n");
    // Loading may change this global text while it runs but must put the old one back, which is
    // checked below. The test empties it again at the end so that later tests do not see "before".
    GetReferencingSource() = "before";
    CObject* slot = nullptr;
    CObject* loaded = LoadObjectFromFile("Node.txt", 0, false, &slot, false);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(loaded, slot);
    EXPECT_STREQ("before", GetReferencingSource().GetText());
    ASSERT_TRUE(loaded->IsKindOf(CFileTestNode::SGetClassInfo()));
    CFileTestNode* node = static_cast<CFileTestNode*>(loaded);
    EXPECT_EQ(8, node->m_Value);
    EXPECT_STREQ("reef", node->m_Text.GetText());
    EXPECT_EQ(1, node->m_PostReads);
    EXPECT_NE(std::string::npos, ReadDiskFile("Node.txt").find("Old Name"));    // no resave asked
    delete loaded;

    // With the resave flag the file is replaced by the object's own text: the unknown line is
    // dropped, the spacing is made regular and Link, which the file did not have, is added with an
    // empty value.
    loaded = LoadObjectFromFile("Node.txt", 0, true, nullptr, false);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ("CFileTestNode\r\n{\r\n\tValue=8\r\n\tText=reef\r\n\tLink=\r\n}\r\n", ReadDiskFile("Node.txt"));
    delete loaded;
    GetReferencingSource() = "";
}

// A file that already holds the canonical text is left alone by a resave (the replacement that
// a write makes would give it a new inode); one byte of difference is written over.
TEST(ObjectFileTest, ResaveWritesOnlyWhenTheTextDiffers)
{
    const std::string canonical = "CFileTestNode\r\n{\r\n\tValue=8\r\n\tText=reef\r\n\tLink=\r\n}\r\n";
    struct Case { std::string bytes; bool rewritten; };
    const Case cases[] = {
        {canonical, false},
        {canonical.substr(0, canonical.size() - 2), true},            // no final line end
        {"CFileTestNode\n{\r\n\tValue=8\r\n\tText=reef\r\n\tLink=\r\n}\r\n", true}, // one LF
    };
    for (const Case& c : cases) {
        WriteDiskFile("Same.txt", c.bytes);
        struct stat before;
        // The inode is noted before the load, since a replaced file gets a new one even if the
        // rewrite falls within the same second, which a date would not show.
        ASSERT_EQ(0, stat("Same.txt", &before));
        CObject* loaded = LoadObjectFromFile("Same.txt", 0, true, nullptr, false);
        ASSERT_NE(nullptr, loaded);
        delete loaded;
        struct stat after;
        ASSERT_EQ(0, stat("Same.txt", &after));
        EXPECT_EQ(c.rewritten, before.st_ino != after.st_ino) << c.bytes;
        EXPECT_EQ(canonical, ReadDiskFile("Same.txt"));
    }
}

TEST(ObjectFileTest, UnclosedOrDamagedFilesLoadAsNull)
{
    const char* texts[] = {
        "Cls\r\n{\r\n\tA=1\r\n\tB=2\r\n",       // no closing brace
        "Cls\r\n\tA=1\r\n}\r\n",               // no opening brace
        "Cls\r\n",                             // nothing after the class name
        "Cls\r\n{\r\n\tA=1\r\n}}\r\n",
    };
    for (const char* text : texts) {
        WriteDiskFile("Broken.txt", text);
        // The slot starts with its own address, a value that is never followed, just so that it is
        // not null. Finding null afterwards proves that a failed load clears the caller's pointer.
        CObject* slot = reinterpret_cast<CObject*>(&slot);
        EXPECT_EQ(nullptr, LoadObjectFromFile("Broken.txt", 0, true, &slot, false)) << text;
        EXPECT_EQ(nullptr, slot) << text;
        // The load was asked to resave, yet a file that could not be read whole stays byte for
        // byte as it was; otherwise one damaged brace would cost the rest of the data.
        EXPECT_EQ(text, ReadDiskFile("Broken.txt"));
    }
    EXPECT_EQ(nullptr, LoadObjectFromFile("Absent.txt", 0, false, nullptr, false));
}

TEST(ObjectFileTest, UnclosedFileIsReported)
{
    WriteDiskFile("Broken.txt", "Cls\r\n{\r\n\tA=1\r\n");
    // The message goes to standard output, so the capture has to begin before the load and end
    // before the text is searched.
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, LoadObjectFromFile("Broken.txt", 0, false, nullptr, false));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("Broken.txt could not be read")) << output;
}

TEST(ObjectFileTest, UnknownOrMissingClassNameStopsTheProgramNamingTheFile)
{
    WriteDiskFile("Stranger.txt", "CNoSuchClass\r\n{\r\n}\r\n");
    // The block runs in a child process, so the exit does not end the test program. GoogleTest
    // matches the pattern against standard error only, and the dup2 call sends standard output
    // there to make the message visible to it.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            LoadObjectFromFile("Stranger.txt", 0, false, nullptr, false);
        },
        testing::ExitedWithCode(255), "CNoSuchClass.*Stranger\\.txt");
    // Only white space, so the loader finds no class name at all. That stops the program like an
    // unknown name does, while a missing file or brace merely gives null.
    WriteDiskFile("Blank.txt", "\r\n\t\r\n");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            LoadObjectFromFile("Blank.txt", 0, false, nullptr, false);
        },
        testing::ExitedWithCode(255), "Blank\\.txt");
}

TEST(ObjectFileTest, LoadingIntoAnObjectAcceptsBaseClassBlocks)
{
    WriteDiskFile("Base.txt", "Cls\r\n{\r\n\tA=4\r\n}\r\n");
    ClsDerived object;
    object.m_C = 1;
    EXPECT_TRUE(LoadObjectFileInto(&object, "Base.txt", 0));
    EXPECT_EQ(4, object.m_A);
    // The file says nothing about m_C. The 1 set above has become 7, its default, because the
    // object is reset before the text is read.
    EXPECT_EQ(7, object.m_C);

    object.m_A = 9;
    // The reset comes even before a missing file is noticed, so a false result does not mean that
    // the object is untouched.
    EXPECT_FALSE(LoadObjectFileInto(&object, "Nowhere.txt", 0));
    EXPECT_EQ(0, object.m_A);           // reset to defaults

    WriteDiskFile("Half.txt", "Cls\r\n{\r\n\tB=6\r\n");
    // A false result here comes with values from the part that could be read. Callers that need
    // all or nothing should load into a spare object.
    EXPECT_FALSE(LoadObjectFileInto(&object, "Half.txt", 0));
    EXPECT_EQ(6, object.m_B);           // what was read stays
}

TEST(ObjectFileTest, XmlFormIsSavedLikeTheText)
{
    Cls object;
    object.m_A = 1;
    object.m_B = 2;
    ASSERT_TRUE(SaveObjectAsXml(&object, "Cls.xml", 0));
    EXPECT_EQ("<Cls>\r\n\t<A>1</A>\r\n\t<B>2</B>\r\n</Cls>\r\n", ReadDiskFile("Cls.xml"));
}

// ---- Object text in memory ------------------------------------------------------------------

TEST(ObjectFileTest, MemoryTextKeepsReferencesWithinTheText)
{
    CFileTestNode node;
    node.ResetToDefaults();
    node.m_Value = 12;
    node.m_pLink = &node;
    uint32_t length = 0;
    // The text comes as an array with a separate length, and the caller frees it with delete[].
    // The object made from it below does not need it any more, so it can go before the object is
    // used.
    uint8_t* text = WriteObjectTextToMemory(&node, &length);
    ASSERT_NE(nullptr, text);
    std::string written = ToStd(text, length);
    EXPECT_EQ(0u, written.find("CFileTestNode\r\n{\r\n\tReferenced Object List Location=0x"));
    // The last closing brace and its line end are the last three characters, so the length counts
    // nothing after them.
    EXPECT_EQ(written.size() - 1, written.rfind("}\r\n") + 2);

    EXPECT_EQ(CFileTestNode::SGetClassInfo(), GetClassInfoOfObjectText(text, length));
    CObject* pasted = CreateObjectFromMemory(text, length);
    delete[] text;
    ASSERT_NE(nullptr, pasted);
    CFileTestNode* copy = static_cast<CFileTestNode*>(pasted);
    EXPECT_EQ(12, copy->m_Value);
    // The link leads to the new object and not to the original node, although that one still
    // exists: references are resolved among the objects of the text.
    EXPECT_EQ(copy, copy->m_pLink);
    delete pasted;
}

TEST(ObjectFileTest, DamagedMemoryTextGivesNull)
{
    // The closing brace is missing, and the link names an identifier that no object in the text
    // has.
    const std::string text = "CFileTestNode\r\n{\r\n\tObject ID=0x00000001\r\n\tLink=0x00000002 (CFileTestNode)\r\n";
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_EQ(nullptr, CreateObjectFromMemory(bytes, uint32_t(text.size())));
    // Even the question for the class fails, although the first line names a known one, so a class
    // returned here means more than a readable name.
    EXPECT_EQ(nullptr, GetClassInfoOfObjectText(bytes, uint32_t(text.size())));
}

TEST(ObjectFileTest, DistinctObjectsNeverHaveEqualText)
{
    Cls a, b;
    a.m_A = b.m_A = 1;
    a.m_B = b.m_B = 2;
    EXPECT_TRUE(ObjectsHaveEqualText(&a, &a));
    // All values agree and the result is still false, so this cannot serve as a comparison of
    // values; only an object compared with itself is equal.
    EXPECT_FALSE(ObjectsHaveEqualText(&a, &b));
    EXPECT_TRUE(ObjectsHaveDifferentText(&a, &b));
}
