// The non-fatal mode of the reader for files the user or the program wrote: every kind of damage
// that ends the program with shipped data leaves defaults, the file set aside whole and one
// message instead; shipped data keeps the fatal mode.
#include "ArrayProperty.h"
#include "FileFlags.h"
#include "FileTestSupport.h"
#include "ObjectFile.h"
#include "ObjectPointerProperty.h"
#include "ObjectStream.h"
#include "PropertyTypes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace userfile {

class CUserLeaf : public CObject
{
    DECLARE_CLASS_INFO(CUserLeaf, CObject)
public:
    CUserLeaf()             { }
    ~CUserLeaf() override   { DestructOwnProperties(); }

    int32_t             m_Size;
};

IMPLEMENT_CLASS_INFO(CUserLeaf, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Size", nullptr, m_Size, PROPERTY_SHOWN, 1, nullptr, 0, 0);
}

class CUserRoot : public CObject
{
    DECLARE_CLASS_INFO(CUserRoot, CObject)
public:
    CUserRoot()             { ResetToDefaults(); }
    ~CUserRoot() override   { DestructOwnProperties(); }

    int32_t             m_Value;
    CArrayPOD<CUserLeaf*> m_Leaves;
    CUserLeaf*          m_pChild;
};

IMPLEMENT_CLASS_INFO(CUserRoot, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Value", nullptr, m_Value, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_ARRAY_PROPERTY("Leaves", m_Leaves, PROPERTY_SHOWN, nullptr,
                         ELEMENT_POINTER_PROPERTY(CUserLeaf, "Leaf", PROPERTY_SHOWN, nullptr));
    CLASS_POINTER_PROPERTY("Child", m_pChild, PROPERTY_SHOWN, nullptr, nullptr);
}

} // namespace userfile

namespace {

using namespace userfile;

const uint32_t kUserFlags = FILE_ABSOLUTE | FILE_COMPRESSED_IMAGE | FILE_LOAD_INTO_MEMORY;

void WriteBytes(const char* path, const std::string& bytes)
{
    FILE* file = fopen(path, "wb");
    ASSERT_NE(nullptr, file);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

std::string ReadBytes(const char* path)
{
    std::string bytes;
    FILE* file = fopen(path, "rb");
    if (!file)
        return "<missing>";
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, got);
    fclose(file);
    return bytes;
}

bool Exists(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (file)
        fclose(file);
    return file != nullptr;
}

// A root with a value, two leaves and a child: what the good texts below hold.
std::string GoodText(const std::string& extraRootLines = "")
{
    return "CUserRoot\r\n{\r\n\tValue=7\r\n\tLeaves=Array\r\n\t{\r\n\t\tItem Count=2\r\n"
           "\t\tLeaf=CUserLeaf\r\n\t\t{\r\n\t\t\tSize=4\r\n\t\t}\r\n"
           "\t\tLeaf=CUserLeaf\r\n\t\t{\r\n\t\t\tSize=5\r\n\t\t}\r\n\t}\r\n" + extraRootLines +
           "\tChild=CUserLeaf\r\n\t{\r\n\t\tSize=9\r\n\t}\r\n}\r\n";
}

void ExpectDefaults(const CUserRoot& root)
{
    EXPECT_EQ(0, root.m_Value);
    EXPECT_EQ(0u, root.m_Leaves.GetCount());
    EXPECT_EQ(nullptr, root.m_pChild);
}

struct CDamageCase {
    const char* m_Name;
    std::string m_Bytes;
    const char* m_Reason;       // a piece of the reason the message gives
};

std::string Block(uint8_t version, uint32_t packed, uint32_t unpacked, const std::string& data)
{
    std::string bytes(1, char(version));
    for (uint32_t value : { packed, unpacked })
        for (int shift = 0; shift < 32; shift += 8)
            bytes += char((value >> shift) & 0xFF);
    return bytes + data;
}

class UserFileReadTest : public testing::TestWithParam<CDamageCase> {};

TEST_P(UserFileReadTest, DamageLeavesDefaultsSetsTheFileAsideAndSaysWhy)
{
    const CDamageCase& damage = GetParam();
    WriteBytes("User.dat", damage.m_Bytes);
    CUserRoot root;
    root.m_Value = 99;      // what memory held before: the load replaces it by defaults

    testing::internal::CaptureStderr();
    EXPECT_EQ(USER_FILE_DAMAGED, LoadUserObjectFile(&root, "User.dat", kUserFlags));
    std::string message = testing::internal::GetCapturedStderr();

    ExpectDefaults(root);
    EXPECT_FALSE(Exists("User.dat"));
    EXPECT_EQ(damage.m_Bytes, ReadBytes("User.dat.damaged"));
    EXPECT_NE(std::string::npos, message.find("\"User.dat\"")) << message;
    EXPECT_NE(std::string::npos, message.find("\"User.dat.damaged\"")) << message;
    EXPECT_NE(std::string::npos, message.find(damage.m_Reason)) << message;
    EXPECT_EQ(nullptr, CUserFileReadScope::SGetActive());
}

INSTANTIATE_TEST_SUITE_P(Kinds, UserFileReadTest, testing::Values(
    CDamageCase{ "UnknownProperty", GoodText("\tHair Colour=Red\r\n"),
                 "Found unknown property \"Hair Colour\" with the value \"Red\" in class \"CUserRoot\"" },
    CDamageCase{ "UnknownPropertyInAnElement",
                 "CUserRoot\r\n{\r\n\tValue=7\r\n\tLeaves=Array\r\n\t{\r\n\t\tLeaf=CUserLeaf\r\n\t\t{\r\n"
                 "\t\t\tColour=Red\r\n\t\t}\r\n\t}\r\n}\r\n",
                 "Found unknown property \"Colour\"" },
    // A count that promises more than the file holds: a truncated or edited file.
    CDamageCase{ "CountPromisingMoreThanThere",
                 "CUserRoot\r\n{\r\n\tLeaves=Array\r\n\t{\r\n\t\tItem Count=3\r\n\t\tLeaf=CUserLeaf\r\n"
                 "\t\t{\r\n\t\t}\r\n\t}\r\n}\r\n",
                 "the array \"Leaves\" declares 3 items but holds 1" },
    CDamageCase{ "UnknownClass", GoodText("\tChild=CNoSuchClass\r\n\t{\r\n\t}\r\n"),
                 "unknown class \"CNoSuchClass\"" },
    CDamageCase{ "ClassOfTheWrongKind", "CUserRoot\r\n{\r\n\tChild=CUserRoot\r\n\t{\r\n\t}\r\n}\r\n",
                 "when a CUserLeaf is expected" },
    CDamageCase{ "WrongRootClass", "CUserLeaf\r\n{\r\n\tSize=3\r\n}\r\n", "No block of class \"CUserRoot\"" },
    CDamageCase{ "UnexpectedBrace", "CUserRoot\r\n{\r\n\tValue=7\r\n\t{\r\n\tValue=8\r\n\t}\r\n}\r\n",
                 "Found unexpected '{'" },
    CDamageCase{ "UnclosedRoot", "CUserRoot\r\n{\r\n\tValue=7\r\n", "does not end with a closing brace" },
    CDamageCase{ "UnclosedChild", "CUserRoot\r\n{\r\n\tValue=7\r\n\tChild=CUserLeaf\r\n\t{\r\n\t\tSize=2\r\n",
                 "does not end with a closing brace" },
    CDamageCase{ "TruncatedBlock", Block(1, 400, 900, std::string(40, 'x')), "compressed block" },
    CDamageCase{ "BlockClaimingTwoGigabytes", Block(1, 8, 0x80000000u, std::string(8, 'x')), "compressed block" },
    CDamageCase{ "BlockOfGarbage", Block(1, 16, 20, std::string(16, '\x7f')), "compressed block" }),
    [](const testing::TestParamInfo<CDamageCase>& info) { return std::string(info.param.m_Name); });

// Something that is there under the file's name but is no file the reader can take: were it
// taken for missing, the next save would replace what the user had without a word, and reading
// it as it is would stall the start (a folder fails every read, a file of gigabytes is read line
// by line). It is set aside whole and said, like any damaged file.
struct CUnreadableCase {
    const char* m_Name;
    void      (*m_Make)(const char* path);
    const char* m_Reason;       // a piece of the reason the message gives
    bool        m_Unprivileged; // checked by a user that file permissions bind
};

class UserFileNoFileTest : public testing::TestWithParam<CUnreadableCase> {};

bool LoadsAsSetAside(const CUnreadableCase& kind)
{
    CUserRoot root;
    root.m_Value = 99;
    // Standard error goes to a file: a check run as another user runs inside a death test,
    // which holds the test framework's own capture of it.
    fflush(stderr);
    const int savedError = dup(2);
    const int messageFile = open("Message.txt", O_CREAT | O_TRUNC | O_WRONLY, 0600);
    dup2(messageFile, 2);
    const EUserFileLoad result = LoadUserObjectFile(&root, "User.dat", kUserFlags);
    fflush(stderr);
    dup2(savedError, 2);
    close(savedError);
    close(messageFile);
    const std::string message = ReadBytes("Message.txt");
    remove("Message.txt");
    struct stat before;
    const bool setAside = lstat("User.dat.damaged", &before) == 0;
    EXPECT_EQ(USER_FILE_DAMAGED, result) << message;
    EXPECT_EQ(0, root.m_Value);
    EXPECT_FALSE(FileTestSupport::Exists("User.dat"));
    EXPECT_TRUE(setAside);
    EXPECT_NE(std::string::npos, message.find("\"User.dat.damaged\"")) << message;
    EXPECT_NE(std::string::npos, message.find(kind.m_Reason)) << message;
    return result == USER_FILE_DAMAGED && root.m_Value == 0 && !FileTestSupport::Exists("User.dat") && setAside &&
           message.find(kind.m_Reason) != std::string::npos;
}

TEST_P(UserFileNoFileTest, IsSetAsideWholeAndSaid)
{
    const CUnreadableCase& kind = GetParam();
    kind.m_Make("User.dat");
    if (kind.m_Unprivileged)
        FileTestSupport::ExpectAsUnprivileged({ "User.dat" }, [&] { return LoadsAsSetAside(kind); });
    else
        LoadsAsSetAside(kind);
    struct stat kept;
    ASSERT_EQ(0, lstat("User.dat.damaged", &kept));
    if (std::string(kind.m_Name) == "Folder") {
        EXPECT_TRUE(S_ISDIR(kept.st_mode));
    }
    if (std::string(kind.m_Name) == "LinkToNothing") {
        char target[64] = {};
        EXPECT_TRUE(S_ISLNK(kept.st_mode));
        EXPECT_EQ(13, readlink("User.dat.damaged", target, sizeof(target) - 1));
        EXPECT_STREQ("Gone/User.dat", target);
    }
    if (std::string(kind.m_Name) == "Gigabytes") {
        EXPECT_EQ(off_t(3) << 30, kept.st_size);
    }
    chmod("User.dat.damaged", 0600);
    remove("User.dat.damaged/Inside.dat");
    remove("User.dat.damaged");
}

INSTANTIATE_TEST_SUITE_P(Kinds, UserFileNoFileTest, testing::Values(
    CUnreadableCase{ "Folder", [](const char* path) {
                         ASSERT_EQ(0, mkdir(path, 0700));
                         WriteBytes((std::string(path) + "/Inside.dat").c_str(), GoodText());
                     }, "a folder", false },
    // Sparse: three gigabytes of zero bytes that take no room on the disk.
    CUnreadableCase{ "Gigabytes", [](const char* path) {
                         WriteBytes(path, "");
                         ASSERT_EQ(0, truncate(path, off_t(3) << 30));
                     }, "3221225472 bytes", false },
    // What a crash or a full disk leaves of a file being written: said as such, in the words of
    // a player rather than the reader's, which would find no class named on the first line.
    CUnreadableCase{ "Empty", [](const char* path) { WriteBytes(path, ""); }, "was not read: it is empty.", false },
    CUnreadableCase{ "JustOverTheLimit", [](const char* path) {
                         WriteBytes(path, GoodText());
                         ASSERT_EQ(0, truncate(path, off_t(kMaxUserFileSize) + 1));
                     }, "bytes", false },
    CUnreadableCase{ "NoReadPermission", [](const char* path) {
                         WriteBytes(path, GoodText());
                         ASSERT_EQ(0, chmod(path, 0));
                     }, "Permission denied", true },
    // Opening a pipe with no writer waits for ever.
    CUnreadableCase{ "Pipe", [](const char* path) { ASSERT_EQ(0, mkfifo(path, 0600)); },
                     "not an ordinary file", false },
    // The file a link leads to is gone (a folder not mounted): the link is kept, under the new
    // name, with what it names, where a save would have put a new file in its place.
    CUnreadableCase{ "LinkToNothing", [](const char* path) { ASSERT_EQ(0, symlink("Gone/User.dat", path)); },
                     "a link to \"Gone/User.dat\", where there is no file", false },
    CUnreadableCase{ "LinkToItself", [](const char* path) { ASSERT_EQ(0, symlink(path, path)); },
                     "Too many levels of symbolic links", false }),
    [](const testing::TestParamInfo<CUnreadableCase>& info) { return std::string(info.param.m_Name); });

// A level set whose first line is thousands of bytes of noise is refused as naming no class, and
// the reason quotes that line: the message stays one line a player can read, the quoted noise cut
// short, the rest of the sentence and the file's name whole. Before, every byte was shown, a
// line of 12,000 characters for a file of 0xFF bytes.
TEST(UserFileRead, ANoisyReasonIsCutShortOnItsOneLine)
{
    WriteBytes("Noise.dat", "x");
    const std::string reason = "Tried to use a class named \"" + std::string(3000, '\xff') +
                               "\" but there is no class with that name.  The bad class name is used in the file "
                               "\"./Levels/Noise.dat\"";
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SetAsideDamagedUserFile("Noise.dat", "The level set \"./Levels/Noise.dat\"", CJString(reason.c_str()),
                                        "the other level sets are still there", nullptr));
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_LT(message.size(), 1000u) << message;
    EXPECT_EQ(message.size() - 1, message.find('\n')) << "one line: " << message;
    EXPECT_NE(std::string::npos, message.find("named \"\\xFF\\xFF")) << message;
    EXPECT_NE(std::string::npos, message.find("...\" but there is no class with that name")) << message;
    EXPECT_NE(std::string::npos, message.find("used in the file \"./Levels/Noise.dat\". It was renamed "
                                              "\"Noise.dat.damaged\"; the other level sets are still there.\n"))
        << message;
    remove("Noise.dat.damaged");
}

// The largest file the reader takes is far beyond what a save writes: a good text followed by
// zero bytes up to the limit (sparse: no room taken on the disk) is still read.
TEST(UserFileRead, AFileOfTheLargestSizeIsStillRead)
{
    WriteBytes("Large.dat", GoodText());
    ASSERT_EQ(0, truncate("Large.dat", off_t(kMaxUserFileSize)));
    CUserRoot root;
    EXPECT_EQ(USER_FILE_LOADED, LoadUserObjectFile(&root, "Large.dat", kUserFlags));
    EXPECT_EQ(7, root.m_Value);
    remove("Large.dat");
}

TEST(UserFileRead, GoodFilesLoadCompressedOrPlainAndMissingOnesStaySilent)
{
    CUserRoot written;
    ASSERT_EQ(USER_FILE_LOADED, (WriteBytes("Plain.dat", GoodText()),
                                 LoadUserObjectFile(&written, "Plain.dat", kUserFlags)));
    EXPECT_EQ(7, written.m_Value);
    ASSERT_EQ(2u, written.m_Leaves.GetCount());
    EXPECT_EQ(5, written.m_Leaves[1]->m_Size);
    ASSERT_NE(nullptr, written.m_pChild);
    EXPECT_EQ(9, written.m_pChild->m_Size);

    ASSERT_TRUE(SaveObjectToFile(&written, "Packed.dat", FILE_ABSOLUTE | FILE_COMPRESSED_IMAGE));
    EXPECT_EQ('\x01', ReadBytes("Packed.dat")[0]);
    CUserRoot packed;
    EXPECT_EQ(USER_FILE_LOADED, LoadUserObjectFile(&packed, "Packed.dat", kUserFlags));
    EXPECT_TRUE(packed.IsEqual(&written));

    CUserRoot missing;
    missing.m_Value = 3;
    testing::internal::CaptureStderr();
    EXPECT_EQ(USER_FILE_MISSING, LoadUserObjectFile(&missing, "Nothing.dat", kUserFlags));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    ExpectDefaults(missing);
    EXPECT_FALSE(Exists("Nothing.dat.damaged"));
}

// The copies set aside before are the ones most likely to hold what the user had: a new one
// takes the first free name, the old ones keep their bytes, and the message and the caller learn
// the name chosen. The spelling on disk is kept.
TEST(UserFileRead, EarlierSetAsideCopiesAreNeverReplaced)
{
    WriteBytes("user.DAT.damaged", "oldest");
    WriteBytes("user.DAT.damaged.1", "older");
    const std::string damaged = GoodText("\tHair Colour=Red\r\n");
    WriteBytes("user.DAT", damaged);
    CUserRoot root;
    CJString setAside;
    testing::internal::CaptureStderr();
    EXPECT_EQ(USER_FILE_DAMAGED, LoadUserObjectFile(&root, "User.dat", kUserFlags, nullptr, &setAside));
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ("oldest", ReadBytes("user.DAT.damaged"));
    EXPECT_EQ("older", ReadBytes("user.DAT.damaged.1"));
    EXPECT_EQ(damaged, ReadBytes("user.DAT.damaged.2"));
    EXPECT_FALSE(Exists("user.DAT"));
    EXPECT_STREQ("user.DAT.damaged.2", setAside.GetText());
    EXPECT_NE(std::string::npos, message.find("renamed \"user.DAT.damaged.2\"")) << message;
    // A reason that is a sentence of its own gets no second full stop.
    EXPECT_EQ(std::string::npos, message.find("..")) << message;
}

// A reader's own check makes a file that read whole damaged all the same.
TEST(UserFileRead, TheReadersCheckCanRefuseTheObject)
{
    WriteBytes("Checked.dat", GoodText());
    CUserRoot root;
    testing::internal::CaptureStderr();
    EXPECT_EQ(USER_FILE_DAMAGED, LoadUserObjectFile(&root, "Checked.dat", kUserFlags, [](CObject* object) {
                  return static_cast<CUserRoot*>(object)->m_Value == 7 ? CJString("the value is seven")
                                                                         : CJString();
              }));
    const std::string message = testing::internal::GetCapturedStderr();
    ExpectDefaults(root);
    EXPECT_EQ(GoodText(), ReadBytes("Checked.dat.damaged"));
    EXPECT_NE(std::string::npos, message.find("the value is seven")) << message;

    WriteBytes("Checked.dat", GoodText());
    EXPECT_EQ(USER_FILE_LOADED, LoadUserObjectFile(&root, "Checked.dat", kUserFlags,
                                                   [](CObject*) { return CJString(); }));
    EXPECT_EQ(7, root.m_Value);
}

TEST(UserFileRead, TheModeEndsWithItsLoad)
{
    // A damaged load leaves nothing behind that fails the next one.
    WriteBytes("Bad.dat", GoodText("\tHair Colour=Red\r\n"));
    WriteBytes("Good.dat", GoodText());
    CUserRoot root;
    testing::internal::CaptureStderr();
    EXPECT_EQ(USER_FILE_DAMAGED, LoadUserObjectFile(&root, "Bad.dat", kUserFlags));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(USER_FILE_LOADED, LoadUserObjectFile(&root, "Good.dat", kUserFlags));
    EXPECT_EQ(7, root.m_Value);

    // Outside the mode an unknown name is passed over, as shipped data has always been read.
    WriteBytes("Shipped.txt", GoodText("\tHair Colour=Red\r\n"));
    CUserRoot shipped;
    EXPECT_TRUE(LoadObjectFileInto(&shipped, "Shipped.txt", FILE_ABSOLUTE));
    EXPECT_EQ(7, shipped.m_Value);
    EXPECT_TRUE(Exists("Shipped.txt"));
}

TEST(UserFileRead, DamageOutsideTheModeStillEndsTheProgram)
{
    WriteBytes("Shipped.txt", GoodText("\tChild=CNoSuchClass\r\n\t{\r\n\t}\r\n"));
    EXPECT_EXIT({
        CUserRoot root;
        LoadObjectFileInto(&root, "Shipped.txt", FILE_ABSOLUTE);
    }, testing::ExitedWithCode(255), "");
    EXPECT_EXIT(ReportObjectReadDamage("Fatal Error", "a value out of range"), testing::ExitedWithCode(255), "");
}

TEST(UserFileRead, AReportInsideTheModeKeepsTheFirstReasonAndFailsTheRest)
{
    CUserFileReadScope scope;
    EXPECT_EQ(&scope, CUserFileReadScope::SGetActive());
    EXPECT_FALSE(CObjectNestingScope::SIsAbandoned());
    ReportObjectReadDamage("Fatal Error", "the board is 90 columns wide");
    ReportObjectReadDamage("Fatal Error", "a later report");
    EXPECT_TRUE(scope.HasFailed());
    EXPECT_STREQ("the board is 90 columns wide", scope.GetReason().GetText());
    EXPECT_TRUE(CObjectNestingScope::SIsAbandoned());
}

} // namespace
