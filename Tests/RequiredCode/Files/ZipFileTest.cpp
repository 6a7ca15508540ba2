// Zip archives: the CRC-32, reading archives made by the zip tool and by hand, refusing damaged
// ones, entry buffers, and rewriting entries into archives that stay valid.
#include "EnumerateFiles.h"
#include "File.h"
#include "FileFlags.h"
#include "HalUnix.h"
#include "ZipTestSupport.h"
#include "ZipFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace ZipTestSupport;

// The whole entry as read through CFile, or "<none>" when it does not open.
std::string ReadEntry(CZipFile& archive, const char* name, uint32_t flags = FILE_READ)
{
    CFileBuf* buffer = archive.OpenEntry(name, flags);
    if (!buffer)
        return "<none>";
    CFile file;
    file.Attach(buffer, FILE_READ);
    // The string takes its length from the entry first and is then cut to what Read delivered, so
    // a short read shows up as a shorter string and not as trailing zero bytes. For an empty entry
    // &data[0] still points at the string's terminator, which is valid for a read of 0 bytes.
    std::string data(file.GetSize(), '\0');
    data.resize(file.Read(&data[0], (uint32_t)data.size()));
    return data;
}

// Rewrites an entry through CFile; true when the open and the close succeeded.
bool RewriteEntry(CZipFile& archive, const char* name, const std::string& data)
{
    CFileBuf* buffer = archive.OpenEntry(name, FILE_CREATE | FILE_WRITE);
    if (!buffer)
        return false;
    CFile file;
    file.Attach(buffer, FILE_CREATE | FILE_WRITE);
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns void. A
    // short write therefore fails the test but still goes on to the close.
    EXPECT_EQ(data.size(), file.Write(data.data(), (uint32_t)data.size()));
    // The result of the explicit close is part of the answer: finishing a rewrite can fail after
    // the write itself went well, and leaving the close to the destructor would lose that.
    return file.Close();
}

// Makes repeatable contents that show misplaced reads. Since 131 is odd, 256 successive bytes
// within a block are all different, and i >> 8 shifts the next block by one: with seed 1 the byte
// at 0 is 7, at 1 it is 138 and at 256 it is 8. Seeds less than 256 apart differ at every
// position, so one entry's bytes can't pass for those of another.
std::string Pattern(size_t size, unsigned seed)
{
    std::string data(size, '\0');
    for (size_t i = 0; i < size; i++)
        data[i] = (char)((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return data;
}

class ZipFileTest : public testing::Test
{
protected:
    // Writes the archive into the working folder and answers its absolute path.
    std::string Write(const TestArchive& archive, const char* name = "test.zip")
    {
        // The path has to be absolute because the tests hand it to Open together with
        // FILE_ABSOLUTE. Writing the same name again replaces the earlier archive, which the test
        // of a changed file relies on.
        std::string path = WorkingFolder() + "/" + name;
        WriteDiskFile(path, Build(archive).bytes);
        return path;
    }

    // Names and sizes are relied on further down: the lengths 5, 9 and 5 enter the expected file
    // size after a rewrite, the two .txt names give the enumeration its count of 2, and the damage
    // table picks sizes just above 100 and 300. Change them together with those tests.
    TestArchive ThreeEntries()
    {
        TestArchive archive;
        archive.entries = { { "a.txt", Pattern(100, 1) }, { "Sub/b.bin", Pattern(200, 2) },
                            { "c.txt", Pattern(300, 3) } };
        return archive;
    }
};

// ---- CRC-32 ---------------------------------------------------------------------------------

TEST(ZipCRC, IsTheChecksumOfZipAndZlib)
{
    // The published check value of CRC-32 over these nine digits. Over no bytes the inversions at
    // the start and at the end cancel out, which gives 0.
    EXPECT_EQ(0xCBF43926u, CRC32("123456789", 9));
    EXPECT_EQ(0u, CRC32("", 0));
    std::string data = Pattern(10000, 9);
    EXPECT_EQ(Crc(data), CRC32(data.data(), (uint32_t)data.size()));

    // Feeding 1234 bytes and then the other 8766 must give the same sum as one call over 10000.
    // The running value is not a finished checksum until CRC32End has been applied.
    uint32_t pieces = CRC32Begin();
    pieces = CRC32Update(pieces, data.data(), 1234);
    pieces = CRC32Update(pieces, data.data() + 1234, (uint32_t)data.size() - 1234);
    EXPECT_EQ(Crc(data), CRC32End(pieces));
}

TEST(ZipCRC, ByteAndWordUpdatesFeedTheirBytes)
{
    const uint8_t one = 1, zero = 0;
    // The byte update treats its value as a truth value: 7 must count as a single byte 1, and 0 as
    // a single byte 0. Passing other data bytes through it would therefore not give their
    // checksum.
    EXPECT_EQ(CRC32Update(CRC32Begin(), &one, 1), CRC32UpdateByte(CRC32Begin(), 7));
    EXPECT_EQ(CRC32Update(CRC32Begin(), &zero, 1), CRC32UpdateByte(CRC32Begin(), 0));
    const uint8_t word[4] = { 0x01, 0x02, 0x03, 0x04 };
    uint32_t expected = CRC32Update(CRC32Begin(), word, 4);
    // Both word functions get the same number and must feed it lowest byte first, so 0x04030201
    // counts as the bytes 01 02 03 04. The swapped one is not given a reversed value here.
    EXPECT_EQ(expected, CRC32UpdateWord(CRC32Begin(), 0x04030201));
    EXPECT_EQ(expected, CRC32UpdateWordSwapped(CRC32Begin(), 0x04030201));
}

// ---- Archives of the zip tool ---------------------------------------------------------------

// Without -X the tool writes longer extra fields into the local headers than into the central
// records, so an entry's data does not start where the central record alone would put it.
class ZipFileToolTest : public ZipFileTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(ZipFileToolTest, ArchiveIsReadEntryByEntryAndRewrittenValid)
{
    SKIP_WITHOUT_TOOL("zip");
    SKIP_WITHOUT_TOOL("unzip");
    MakeFolders("src/Sub/Deeper");
    // The contents cover both line endings, an entry of no bytes and one longer than 64 KB. The
    // names begin with src/ because the tool is given that folder, and it stores paths with it.
    // The order matters too, since files[2] is looked up again at the end.
    const std::vector<std::pair<std::string, std::string>> files = {
        { "src/a.txt", "alpha\r\nbeta\n" }, { "src/Empty.txt", "" }, { "src/Sub/b.bin", Pattern(70000, 4) },
        { "src/Sub/Deeper/c.txt", Pattern(3000, 5) } };
    for (const auto& file : files)
        WriteDiskFile(file.first, file.second);
    // With -r the tool also stores records for the folders themselves, so the archive holds names
    // beyond the listed files and the reader has to cope with entries of no data.
    std::vector<std::string> command = { "zip", "-q", "-r" };
    std::string options = GetParam();
    // Splits the options at single blanks, since the command takes one string per argument. For
    // "-0 -X" the first pass finds the blank at 2, takes "-0" and goes on at 3; the second finds
    // none, takes the rest "-X" and sets at to the size, which ends the loop.
    for (size_t at = 0; at < options.size();) {
        size_t end = options.find(' ', at);
        command.push_back(options.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? options.size() : end + 1;
    }
    command.push_back("tool.zip");
    command.push_back("src");
    ASSERT_EQ(0, RunTool(command));
    const std::string path = WorkingFolder() + "/tool.zip";
    if (options == "-0") {
        // Guards the premise: if the tool wrote equal extra lengths in both places, the reads
        // below would succeed even with data offsets worked out from the central records alone.
        ASSERT_GT(CountExtraLengthMismatches(ReadDiskFile(path)), 0) << "the case this test is about";
    }

    {
        CZipFile archive;
        // The second argument allows rewriting and the fourth puts off reading the directory until
        // first use. The block ends the archive object's life before unzip looks at the file.
        ASSERT_TRUE(archive.Open(path.c_str(), true, "/", false, FILE_ABSOLUTE));
        for (const auto& file : files)
            EXPECT_EQ(file.second, ReadEntry(archive, file.first.c_str())) << file.first;
        EXPECT_EQ("<none>", ReadEntry(archive, "src/missing.txt"));
        ASSERT_TRUE(RewriteEntry(archive, "src/a.txt", "rewritten"));
        EXPECT_EQ("rewritten", ReadEntry(archive, "src/a.txt"));
    }
    EXPECT_EQ(0, TestWithUnzip(path));
    ASSERT_EQ(0, RunTool({ "unzip", "-p", path, "src/a.txt" }, "out.txt"));
    EXPECT_EQ("rewritten", ReadDiskFile("out.txt"));
    // The untouched entry is taken out as well, which proves that rewriting a.txt left the data of
    // others whole and their offsets right.
    ASSERT_EQ(0, RunTool({ "unzip", "-p", path, "src/Sub/b.bin" }, "out.bin"));
    EXPECT_EQ(files[2].second, ReadDiskFile("out.bin"));
}

// Both sets contain -0, which stores without compression; a compressed entry would end the program
// instead of failing the test. Dropping -X from the second set brings in the extra fields that
// differ.
INSTANTIATE_TEST_SUITE_P(Options, ZipFileToolTest, testing::Values("-0 -X", "-0"));

// ---- Reading --------------------------------------------------------------------------------

TEST_F(ZipFileTest, MountPathPrefixesEveryNameAndCaseIsIgnored)
{
    TestArchive made;
    made.entries = { { "A.TXT", "a" }, { "Sub/B.txt", "b" } };
    const std::string path = Write(made);
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "Levels/Extra/", false, FILE_ABSOLUTE));
    EXPECT_STREQ("Levels/Extra/", archive.GetMountPath());
    EXPECT_TRUE(archive.HasEntry("levels/extra/a.txt"));
    EXPECT_TRUE(archive.HasEntry("LEVELS/EXTRA/sub/b.TXT"));
    EXPECT_TRUE(archive.HasEntry("Levels\\Extra\\Sub\\B.txt")) << "a backslash separates like /";
    // The whole mount path has to stand in front of the name. Part of it, another folder in its
    // place or the bare entry name must not match.
    EXPECT_FALSE(archive.HasEntry("Levels/a.txt"));
    EXPECT_FALSE(archive.HasEntry("Other/Extra/A.TXT"));
    EXPECT_FALSE(archive.HasEntry("A.TXT"));
    EXPECT_EQ("b", ReadEntry(archive, "levels/extra/SUB/b.txt"));

    CZipFile root;
    ASSERT_TRUE(root.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE));
    // A mount path of "/" comes back as the empty text, so entries of a root archive are found by
    // their plain names.
    EXPECT_STREQ("", root.GetMountPath());
    EXPECT_TRUE(root.HasEntry("a.txt"));
}

TEST_F(ZipFileTest, ReadsAndSeeksStayInsideTheEntry)
{
    TestArchive made;
    // Neighbours filled with X and Y make an offset that is wrong on either side visible in the
    // text that was read.
    made.entries = { { "before.txt", "XXXXXXXXXX" }, { "ten.txt", "0123456789" }, { "after.txt", "YYYYYYYYYY" } };
    const std::string path = Write(made);
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE));
    CFile file;
    ASSERT_TRUE(file.Attach(archive.OpenEntry("ten.txt", FILE_READ), FILE_READ));
    EXPECT_EQ(10u, file.GetSize());
    char buffer[100];
    ASSERT_TRUE(file.Seek(4));
    // The request for 100 bytes is cut to the 6 that remain after position 4.
    ASSERT_EQ(6u, file.Read(buffer, sizeof(buffer)));
    EXPECT_EQ("456789", std::string(buffer, 6));
    EXPECT_EQ(0u, file.Read(buffer, sizeof(buffer))) << "nothing after the end";

    // The end itself is a valid position, one byte further is not. The relative seeks keep to the
    // same range: from 10, +1 would give 11 and -11 would give -1, so both are refused, while -3
    // leads to 7 and leaves "789".
    EXPECT_TRUE(file.Seek(10));
    EXPECT_FALSE(file.Seek(11));
    EXPECT_EQ(10, file.Tell()) << "a refused seek leaves the position";
    ASSERT_TRUE(file.Seek(0));
    EXPECT_TRUE(file.SeekRelative(10));
    EXPECT_FALSE(file.SeekRelative(1));
    EXPECT_FALSE(file.SeekRelative(-11));
    EXPECT_EQ(10, file.Tell());
    EXPECT_TRUE(file.SeekRelative(-3));
    ASSERT_EQ(3u, file.Read(buffer, sizeof(buffer)));
    EXPECT_EQ("789", std::string(buffer, 3));
    EXPECT_EQ(0u, file.Write("zz", 2)) << "an entry opened for reading is not written";
}

TEST_F(ZipFileTest, EntryOpenedDirectlyReadsLineByLine)
{
    TestArchive made;
    made.entries = { { "lines.txt", "first\r\nsecond\nthird" } };
    const std::string path = Write(made);
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE));
    CFile file;
    ASSERT_TRUE(file.Attach(archive.OpenEntry("lines.txt", FILE_READ), FILE_READ));
    CJString line;
    // Both "\r\n" and "\n" end a line and neither reaches the caller. The last line has no ending
    // and must still be delivered before ReadLine answers false.
    const char* expected[] = { "first", "second", "third" };
    for (const char* text : expected) {
        ASSERT_TRUE(file.ReadLine(line)) << text;
        EXPECT_STREQ(text, line.GetText());
    }
    EXPECT_FALSE(file.ReadLine(line)) << "no line after the last";
}

TEST_F(ZipFileTest, EntriesOpenAtOnceAreReadInTurn)
{
    const std::string path = Write(ThreeEntries());
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE));
    // The first pass has both entries share the archive's handle, the second gives the first entry
    // one of its own. The other entry stays on the shared handle in both.
    for (uint32_t ownHandle : { 0u, (uint32_t)FILE_OWN_HANDLE }) {
        CFile first, second;
        ASSERT_TRUE(first.Attach(archive.OpenEntry("a.txt", FILE_READ | ownHandle), FILE_READ));
        ASSERT_TRUE(second.Attach(archive.OpenEntry("c.txt", FILE_READ), FILE_READ));
        std::string a, c;
        char chunk[7];
        // Reads alternate in chunks of 7, so with a shared handle each read has to find its own
        // entry's position again. The 100 bytes of a.txt take 15 reads, the last of 2 bytes; c.txt
        // has then delivered 105, and the loop below fetches its other 195.
        for (uint32_t got; (got = first.Read(chunk, sizeof(chunk))) > 0;) {
            a.append(chunk, got);
            c.append(chunk, second.Read(chunk, sizeof(chunk)));
        }
        while (uint32_t got = second.Read(chunk, sizeof(chunk)))
            c.append(chunk, got);
        EXPECT_EQ(Pattern(100, 1), a) << "own handle " << ownHandle;
        EXPECT_EQ(Pattern(300, 3), c) << "own handle " << ownHandle;
    }
    // The files went out of scope at the end of each pass, so a count above 0 would mean that a
    // stream was not given back to the archive.
    EXPECT_EQ(0u, archive.GetStreamCount());
}

// Streamed sounds read entries on their own threads while the main thread reads others of the
// same archive through the same handle.
TEST_F(ZipFileTest, EntriesSharingTheHandleAreReadOnTwoThreadsAtOnce)
{
    TestArchive made;
    made.entries = { { "one.bin", Pattern(65536, 1) }, { "two.bin", Pattern(65536, 2) } };
    const std::string path = Write(made);
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "/", true, FILE_ABSOLUTE));
    CFile one, two;
    ASSERT_TRUE(one.Attach(archive.OpenEntry("one.bin", FILE_READ), FILE_READ));
    ASSERT_TRUE(two.Attach(archive.OpenEntry("two.bin", FILE_READ), FILE_READ));
    // Both threads add to this count, hence the atomic. The check waits until they have ended.
    std::atomic<int> wrong(0);
    auto readOften = [&wrong](CFile* file, unsigned seed) {
        const std::string expected = Pattern(65536, seed);
        std::string data(65536, '\0');
        for (int round = 0; round < 100; round++) {
            file->Seek(0);
            // The buffer has to be exactly as long as the entry: at 65000 the loop still asks for
            // 1000 bytes and relies on Read stopping after the 536 that are left.
            for (uint32_t done = 0; done < data.size();)
                done += file->Read(&data[done], 1000);
            wrong += data != expected;
        }
    };
    std::thread a(readOften, &one, 1u);
    std::thread b(readOften, &two, 2u);
    // Both joins come before the files, the archive and the counter go out of scope, because the
    // threads hold pointers and a reference to them.
    a.join();
    b.join();
    EXPECT_EQ(0, wrong.load());
}

// Large reads take the entry's next bytes ahead into the buffer. Whatever the sizes of the
// reads and the seeks between them, every read answers the entry's own bytes at the position,
// never its neighbour's past the end, on the shared handle and on an own one.
struct ReadStep
{
    int64_t     seekTo;         // -1: read on from where the last read ended
    uint32_t    count;
};

struct ReadPlan
{
    const char*             what;
    std::vector<ReadStep>   steps;
};

const uint32_t kMiddleSize = 300000;

// The sizes aim at the edges. Five reads of 65536 make 327680, so the fifth gets 37856 bytes and
// the sixth none. From 131000 a read of 4096 ends at 135096 and so crosses 131072. From 230000 the
// reads get 65536, then 4464, then nothing. Seeks have to stay within kMiddleSize, because the
// test asserts that each succeeds.
const ReadPlan kReadPlans[] = {
    { "64 KB reads to the end", { { 0, 65536 }, { -1, 65536 }, { -1, 65536 }, { -1, 65536 }, { -1, 65536 },
                                  { -1, 65536 } } },
    { "4 KB reads across the read-ahead's ends", { { 0, 4096 }, { -1, 4096 }, { 131000, 4096 }, { -1, 4096 },
                                                   { -1, 4096 } } },
    { "odd sizes, small reads between large", { { 0, 5000 }, { -1, 100 }, { -1, 70001 }, { -1, 3 },
                                                { -1, 131072 }, { -1, 200000 } } },
    { "read-ahead up to the entry's last byte", { { kMiddleSize - 70000, 65536 }, { -1, 65536 }, { -1, 10 } } },
    { "seek back into and before the read-ahead", { { 0, 65536 }, { 70000, 100 }, { 65536, 4096 }, { 10, 65536 },
                                                    { 0, 300 } } },
    { "seek ahead past the read-ahead", { { 0, 65536 }, { 250000, 65536 }, { 1000, 65536 } } },
    { "one read larger than a system read", { { 0, 200000 }, { -1, 200000 } } },
};

TEST_F(ZipFileTest, ReadsOfAnySizeAnswerTheEntrysOwnBytes)
{
    TestArchive made;
    made.entries = { { "before.bin", Pattern(70000, 1) }, { "middle.bin", Pattern(kMiddleSize, 2) },
                     { "after.bin", Pattern(70000, 3) } };
    const std::string path = Write(made);
    const std::string expected = Pattern(kMiddleSize, 2);
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE));
    for (uint32_t ownHandle : { 0u, (uint32_t)FILE_OWN_HANDLE }) {
        for (const ReadPlan& plan : kReadPlans) {
            CFile file;
            ASSERT_TRUE(file.Attach(archive.OpenEntry("middle.bin", FILE_READ | ownHandle), FILE_READ));
            // The test keeps its own position beside that of the file. Expected bytes and counts
            // come from this one, so a file that loses its place can't hide it.
            uint32_t position = 0;
            std::string data;
            for (const ReadStep& step : plan.steps) {
                if (step.seekTo >= 0) {
                    ASSERT_TRUE(file.Seek((uint32_t)step.seekTo)) << plan.what;
                    position = (uint32_t)step.seekTo;
                }
                data.assign(step.count, '\0');
                const uint32_t got = file.Read(&data[0], step.count);
                // The unsigned subtraction can't wrap: planned seeks stay inside the entry, and
                // the assertion on got ends the test before position could pass the end.
                const uint32_t left = kMiddleSize - position;
                ASSERT_EQ(step.count < left ? step.count : left, got) << plan.what << " at " << position;
                EXPECT_EQ(expected.substr(position, got), data.substr(0, got)) << plan.what << " at " << position;
                position += got;
                EXPECT_EQ((int32_t)position, file.Tell()) << plan.what;
            }
            // The rest in reads of another size, then nothing.
            std::string rest;
            char chunk[7000];
            while (uint32_t got = file.Read(chunk, sizeof(chunk)))
                rest.append(chunk, got);
            // Reading on in steps of 7000 shows that whatever the plan left in the buffer still
            // fits what follows. After a plan that has already reached the end, the expected rest
            // is empty.
            EXPECT_EQ(expected.substr(position), rest) << plan.what << ": the rest";
            EXPECT_EQ(0u, file.Read(chunk, 1)) << plan.what << ": nothing after the end";
        }
    }
    EXPECT_EQ(0u, archive.GetStreamCount());
}

// An archive file that shrinks while an entry is open: reads end where the file now ends, the
// bytes before that are the entry's, and nothing is made up after it.
TEST_F(ZipFileTest, EntryOfAnArchiveFileCutShortEndsWhereTheFileEnds)
{
    TestArchive made;
    made.entries = { { "big.bin", Pattern(kMiddleSize, 4) } };
    const std::string path = Write(made);
    const std::string expected = Pattern(kMiddleSize, 4);
    for (uint32_t chunk : { 4096u, 65536u, 131072u }) {
        // The previous pass cut the file short, so it is written whole again before the archive is
        // opened.
        WriteDiskFile(path, Build(made).bytes);
        CZipFile archive;
        ASSERT_TRUE(archive.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE));
        CFile file;
        ASSERT_TRUE(file.Attach(archive.OpenEntry("big.bin", FILE_READ), FILE_READ));
        const uint32_t dataStart = archive.GetEntry(0)->m_DataOffset;
        // 100000 is no multiple of the three read sizes, so the cut falls inside a read: with 4096
        // after 24 full reads and 1696 bytes more, with 65536 after one full read and 34464 bytes,
        // with 131072 within the first.
        const uint32_t kept = 100000;
        // The cut comes after the entry was opened and before its first read, so the size known to
        // the entry is larger than what the file still holds.
        ASSERT_EQ(0, truncate(path.c_str(), (off_t)(dataStart + kept)));
        std::string data;
        std::string buffer(chunk, '\0');
        while (uint32_t got = file.Read(&buffer[0], chunk))
            data.append(buffer, 0, got);
        EXPECT_EQ(expected.substr(0, kept), data) << chunk << "-byte reads";
    }
}

TEST_F(ZipFileTest, EndRecordWithQKIsReadAndARewriteKeepsIt)
{
    SKIP_WITHOUT_TOOL("unzip");
    TestArchive made = ThreeEntries();
    made.endLetters = "QK";
    const std::string path = Write(made);
    {
        CZipFile archive;
        ASSERT_TRUE(archive.Open(path.c_str(), true, "/", false, FILE_ABSOLUTE));
        EXPECT_EQ(kZipEndSignatureQK, archive.GetEndRecordSignature());
        EXPECT_EQ(Pattern(200, 2), ReadEntry(archive, "Sub/b.bin"));
        ASSERT_TRUE(RewriteEntry(archive, "Sub/b.bin", "new contents"));
    }
    const std::string bytes = ReadDiskFile(path);
    // An end record without a comment takes 22 bytes, so its signature starts that far before the
    // end of the file. The rewrite has to put back the letters it found and not the usual PK.
    EXPECT_EQ(std::string("QK\x05\x06", 4), bytes.substr(bytes.size() - 22, 4));
    EXPECT_EQ(0, TestWithUnzip(path)) << "apart from its letters the archive is a valid zip";

    CZipFile again;
    ASSERT_TRUE(again.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE));
    EXPECT_EQ("new contents", ReadEntry(again, "sub/B.BIN"));
    EXPECT_EQ(Pattern(100, 1), ReadEntry(again, "a.txt"));
    EXPECT_EQ(Pattern(300, 3), ReadEntry(again, "c.txt"));
}

TEST_F(ZipFileTest, ArchiveAppendedToAnotherFileIsRead)
{
    TestArchive made = ThreeEntries();
    // With 5000 foreign bytes in front, the file doesn't begin with a local header, so the reader
    // must not expect one there.
    made.prefix = Pattern(5000, 8);
    const std::string path = Write(made);
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE));
    EXPECT_EQ(Pattern(300, 3), ReadEntry(archive, "c.txt"));
}

TEST_F(ZipFileTest, EmptyArchiveHasNoEntries)
{
    // An archive without entries is still a valid one and opens. A file of no bytes is different:
    // the damage cases expect it to be refused.
    const std::string path = Write(TestArchive());
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE));
    EXPECT_EQ(0u, archive.GetEntryCount());
    EXPECT_EQ("<none>", ReadEntry(archive, "a.txt"));
}

TEST_F(ZipFileTest, EntryTimeIsItsDosTimeElseTheArchiveFileTime)
{
    const std::string path = Write(ThreeEntries());
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "Levels/", true, FILE_ABSOLUTE));
    // Three outcomes are told apart: a listed entry has the time from its own record, an unknown
    // name under the mount path falls back to the modification time of the archive file, and a
    // name outside the mount path gives 0.
    EXPECT_EQ(DosDateTimeToFileTime(0x5A21, 0x6000), archive.GetEntryTime("Levels/a.txt"));
    EXPECT_NE(0, archive.GetEntryTime("Levels/a.txt"));
    EXPECT_EQ(GetFileTimeOnDisk(path.c_str(), kFileTimeModification), archive.GetEntryTime("Levels/none.txt"));
    EXPECT_EQ(0, archive.GetEntryTime("Other/a.txt"));
}

TEST_F(ZipFileTest, DeferredArchiveReadsItsDirectoryAtFirstUse)
{
    const std::string path = Write(ThreeEntries());
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "/", true, FILE_ABSOLUTE));
    // Open leaves the directory unread, the first look-up reads it, and the file is closed again
    // afterwards. An open entry keeps the file open until its CFile goes out of scope.
    EXPECT_FALSE(archive.IsDirectoryRead());
    EXPECT_TRUE(archive.HasEntry("c.txt"));
    EXPECT_TRUE(archive.IsDirectoryRead());
    EXPECT_FALSE(archive.IsArchiveFileOpen()) << "a deferred archive keeps its file closed between uses";
    {
        CFile file;
        ASSERT_TRUE(file.Attach(archive.OpenEntry("c.txt", FILE_READ), FILE_READ));
        EXPECT_TRUE(archive.IsArchiveFileOpen());
    }
    EXPECT_FALSE(archive.IsArchiveFileOpen());
}

// Name resolution's first look-up opens only what an enumeration listed.
class CAnswerCallback : public CEnumerateFilesCallback
{
public:
    explicit CAnswerCallback(bool take) : m_Take(take) {}
    uint32_t GetCount() override { return m_Count; }
    void     OnFile(const char*, const CFileInformation&) override { m_Count++; }
    // Answering full is how this callback turns an entry down. A taking callback never reports it,
    // so it is offered every match.
    bool     IsFull(const char*) override { return !m_Take; }

    bool     m_Take;
    uint32_t m_Count = 0;
};

TEST_F(ZipFileTest, PreEnumeratedLookUpServesListedEntriesOnly)
{
    const std::string path = Write(ThreeEntries());
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE));
    const uint32_t firstLookUp = FILE_READ | FILE_PRE_ENUMERATED;
    // The entry exists, but nothing has been enumerated yet, so a look-up with FILE_PRE_ENUMERATED
    // has to miss it. The same name without the flag is found.
    EXPECT_EQ("<none>", ReadEntry(archive, "a.txt", firstLookUp));
    EXPECT_EQ(Pattern(100, 1), ReadEntry(archive, "a.txt", FILE_READ));

    CFileSearchSpec search;
    search.SetFileSearch("", "txt");
    CAnswerCallback taking(true);
    archive.EnumerateEntries(&taking, search);
    EXPECT_EQ(2u, taking.GetCount());
    EXPECT_EQ(Pattern(100, 1), ReadEntry(archive, "a.txt", firstLookUp));
    EXPECT_EQ("<none>", ReadEntry(archive, "Sub/b.bin", firstLookUp)) << "not listed: other extension";

    CAnswerCallback refusing(false);
    // The same search with a callback that refuses takes back what the first enumeration had
    // granted, so a listing does not last beyond the next one.
    archive.EnumerateEntries(&refusing, search);
    EXPECT_EQ("<none>", ReadEntry(archive, "a.txt", firstLookUp)) << "the last answer counts";
}

// ---- Damage ---------------------------------------------------------------------------------

struct DamageCase
{
    const char* what;
    bool        reported;       // a message names the damage (false: not an archive at all)
    // A plain function pointer is enough because the lambdas capture nothing. Each changes the
    // bytes in place and finds its target through the offsets recorded by Build; one that changes
    // the length makes the offsets behind the change useless.
    void      (*damage)(BuiltArchive& archive);
};

// Zip fields are stored lowest byte first: 5000 is 0x1388 and becomes 88 13. The value has to fit
// 16 bits, since higher bits are dropped, and both bytes must already exist.
void SetAt16(std::string& bytes, size_t at, uint32_t value)
{
    bytes[at] = (char)(value & 0xFF);
    bytes[at + 1] = (char)(value >> 8);
}

void SetAt32(std::string& bytes, size_t at, uint32_t value)
{
    // The low half goes first, so 0x7FFFFFF0 is written as F0 FF FF 7F.
    SetAt16(bytes, at, value & 0xFFFF);
    SetAt16(bytes, at + 2, value >> 16);
}

// Each case spoils one rule and leaves the others intact, so that the refusal can be put down to
// it. The first four leave no end record as the last 22 bytes of the file, which is why they count
// as no archive and stay silent. The rest have a proper end record, and what it leads to
// contradicts it or itself.
const DamageCase kDamageCases[] = {
    { "empty file", false, [](BuiltArchive& a) { a.bytes.clear(); } },
    { "shorter than an end record", false, [](BuiltArchive& a) { a.bytes.resize(10); } },
    { "comment after the end record", false, [](BuiltArchive& a) { SetAt16(a.bytes, a.endOffset + 20, 3); a.bytes += "abc"; } },
    { "no end signature", false, [](BuiltArchive& a) { a.bytes[a.endOffset + 2] = 7; } },
    { "directory offset all ones", true, [](BuiltArchive& a) { SetAt32(a.bytes, a.endOffset + 16, 0xFFFFFFFF); } },
    { "directory beyond the end record", true, [](BuiltArchive& a) { SetAt32(a.bytes, a.endOffset + 16, (uint32_t)a.endOffset + 1); } },
    { "more entries than the directory holds", true, [](BuiltArchive& a) { SetAt16(a.bytes, a.endOffset + 10, 60000); } },
    { "wrong central signature", true, [](BuiltArchive& a) { a.bytes[a.centralOffsets[1] + 3] = 9; } },
    { "name runs past the end record", true, [](BuiltArchive& a) { SetAt16(a.bytes, a.centralOffsets[2] + 28, 5000); } },
    { "extra field runs past the end record", true, [](BuiltArchive& a) { SetAt16(a.bytes, a.centralOffsets[0] + 30, 0xFFFF); } },
    { "sizes of a stored entry differ", true, [](BuiltArchive& a) { SetAt32(a.bytes, a.centralOffsets[0] + 24, 99); } },
    { "size reaches into the directory", true, [](BuiltArchive& a) {
          // Compressed and uncompressed size change together, otherwise the check for differing
          // sizes would refuse the archive first. The last entry has 300 bytes, so 400 runs on
          // into the directory.
          SetAt32(a.bytes, a.centralOffsets[2] + 20, 400);
          SetAt32(a.bytes, a.centralOffsets[2] + 24, 400); } },
    { "size reaches into the next entry", true, [](BuiltArchive& a) {
          // Again both sizes agree. The first entry has 100 bytes, so 150 overlaps the local
          // header of the second.
          SetAt32(a.bytes, a.centralOffsets[0] + 20, 150);
          SetAt32(a.bytes, a.centralOffsets[0] + 24, 150); } },
    { "local header offset beyond the data", true, [](BuiltArchive& a) { SetAt32(a.bytes, a.centralOffsets[1] + 42, 0x7FFFFFF0); } },
    { "two entries at one offset", true, [](BuiltArchive& a) { SetAt32(a.bytes, a.centralOffsets[1] + 42, 0); } },
    { "local header missing", true, [](BuiltArchive& a) { a.bytes[a.localOffsets[1]] = 'X'; } },
    { "local extra field reaches into the next entry", true, [](BuiltArchive& a) { SetAt16(a.bytes, a.localOffsets[0] + 28, 60); } },
    { "zero byte in a name", true, [](BuiltArchive& a) { a.bytes[a.centralOffsets[0] + 46] = 0; } },
};

TEST_F(ZipFileTest, DamagedArchivesAreRefused)
{
    for (const DamageCase& damage : kDamageCases) {
        // Built anew for each case, because the damage is done in place and would otherwise add
        // up.
        BuiltArchive built = Build(ThreeEntries());
        damage.damage(built);
        const std::string path = WorkingFolder() + "/damaged.zip";
        WriteDiskFile(path, built.bytes);
        CZipFile archive;
        // The message goes to standard output. The capture is ended right after Open, before the
        // next pass starts another, since gtest allows one capture of the stream at a time.
        testing::internal::CaptureStdout();
        bool opened = archive.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(opened) << damage.what;
        // A refused archive must not keep the entries it had read before it came upon the damage.
        EXPECT_EQ(0u, archive.GetEntryCount()) << damage.what;
        if (damage.reported)
            EXPECT_NE(std::string::npos, output.find("SYSTEM MESSAGE: Damaged Zip File ... " + path)) << damage.what;
        else
            EXPECT_EQ("", output) << damage.what;
    }
}

// Whatever byte of the records is spoilt, the reader either refuses the archive or serves
// entries that lie inside the file; it never crashes or reads out of bounds.
TEST_F(ZipFileTest, SpoiltRecordBytesNeverLeadOutOfBounds)
{
    const BuiltArchive pristine = Build(ThreeEntries());
    std::vector<size_t> positions;
    // This range covers the central records and the end record. The loop below adds the 30 fixed
    // bytes of each local header, without the name that follows them.
    for (size_t at = pristine.directoryOffset; at < pristine.bytes.size(); at++)
        positions.push_back(at);
    for (size_t local : pristine.localOffsets)
        for (size_t at = local; at < local + 30; at++)
            positions.push_back(at);
    for (size_t at : positions) {
        // The method field ends the program by design; it is tested on its own.
        bool method = false;
        // The method lies in bytes 10 and 11 of a central record. Only these are left out; the
        // method bytes in the local headers stay in the test.
        for (size_t central : pristine.centralOffsets)
            method = method || at == central + 10 || at == central + 11;
        if (method)
            continue;
        // Zero, all bits set and an ordinary letter. Where the value equals the byte already
        // there, the archive stays intact and simply has to read well.
        for (uint8_t value : { (uint8_t)0x00, (uint8_t)0xFF, (uint8_t)0x41 }) {
            BuiltArchive built = pristine;
            built.bytes[at] = (char)value;
            WriteDiskFile("spoilt.zip", built.bytes);
            CZipFile archive;
            testing::internal::CaptureStdout();
            bool opened = archive.Open((WorkingFolder() + "/spoilt.zip").c_str(), false, "/", false, FILE_ABSOLUTE);
            testing::internal::GetCapturedStdout();
            for (uint32_t i = 0; opened && i < archive.GetEntryCount(); i++) {
                const CZipEntry* entry = archive.GetEntry(i);
                EXPECT_LE(entry->GetDataEnd(), pristine.bytes.size()) << "byte " << at;
                // Names may now be empty or equal another but for case: read what the name finds.
                const CZipEntry* found = entry->m_Name[0] ? archive.FindEntry(entry->m_Name, nullptr) : nullptr;
                if (found) {
                    EXPECT_EQ(found->m_Fields.m_UncompressedSize, ReadEntry(archive, entry->m_Name).size())
                        << "byte " << at;
                }
            }
        }
    }
}

TEST(ZipFileDeathTest, CompressedEntryEndsTheProgram)
{
    TestArchive made;
    made.entries = { { "plain.txt", "plain" }, { "packed.txt", "packed", 8 } };
    const std::string path = WorkingFolder() + "/packed.zip";
    WriteDiskFile(path, Build(made).bytes);
    CZipFile archive;
    // gtest runs the block in a child process and matches the pattern against its standard error.
    // The message is written to standard output, so dup2 first points that at standard error. The
    // exit status 255 belongs to the child; the archive object here stays unopened.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            archive.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE);
        },
        testing::ExitedWithCode(255),
        "SYSTEM MESSAGE: Compressed Zip File Found \\.\\.\\. .*/packed\\.zip has been created using an unsupported "
        "type of compression\\.  All zip archives must be created with compression set to none or a type of "
        "compression supported by the game engine\\.");
}

TEST(ZipFileDeathTest, DeferredArchiveDamagedAtFirstUseEndsTheProgram)
{
    const std::string path = WorkingFolder() + "/broken.zip";
    WriteDiskFile(path, "this is not an archive at all");
    CZipFile archive;
    // A deferred open succeeds even on this text because nothing has been parsed yet. The first
    // look-up has no way to report failure as Open does, so it ends the program, where an
    // immediate open would answer false.
    ASSERT_TRUE(archive.Open(path.c_str(), false, "Levels/Broken/", true, FILE_ABSOLUTE));
    EXPECT_EXIT(
        {
            dup2(2, 1);
            archive.HasEntry("Levels/Broken/x.txt");
        },
        testing::ExitedWithCode(255),
        "SYSTEM MESSAGE: FATAL ERROR IN ZIP \\.\\.\\. There is something wrong with .*/broken\\.zip\\.  It may be "
        "an empty or damaged archive\\.");
}

// ---- Rewriting ------------------------------------------------------------------------------

TEST_F(ZipFileTest, RewritingTheFirstOfThreeMovesTheOthersToTheFront)
{
    SKIP_WITHOUT_TOOL("unzip");
    const std::string path = Write(ThreeEntries());
    const std::string rewritten = Pattern(50, 11);
    {
        CZipFile archive;
        ASSERT_TRUE(archive.Open(path.c_str(), true, "/", true, 0x0020));
        ASSERT_TRUE(RewriteEntry(archive, "A.TXT", rewritten));
        // After a successful close the new directory is on disk and the deferred archive has let
        // go of its file. The checks below use a fresh object, so they see the file and not what
        // this one remembers.
        EXPECT_FALSE(archive.IsDirty());
        EXPECT_FALSE(archive.IsArchiveFileOpen());
    }
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE));
    ASSERT_EQ(3u, archive.GetEntryCount());
    // Entries are listed by their offset. The rewritten one has moved behind the others, and it
    // keeps its stored name a.txt although it was opened as A.TXT.
    const char* order[] = { "Sub/b.bin", "c.txt", "a.txt" };
    for (uint32_t i = 0; i < 3; i++)
        EXPECT_STREQ(order[i], archive.GetEntry(i)->m_Name) << "offset order " << i;
    EXPECT_EQ(0u, archive.GetEntry(0)->m_Fields.m_LocalHeaderOffset) << "the gap is closed";
    const CZipEntry* moved = archive.GetEntry(2);
    EXPECT_EQ(Crc(rewritten), moved->m_Fields.m_CRC);
    EXPECT_EQ(50u, moved->m_Fields.m_UncompressedSize);
    EXPECT_EQ(50u, moved->m_Fields.m_CompressedSize);
    EXPECT_EQ(rewritten, ReadEntry(archive, "a.txt"));
    EXPECT_EQ(Pattern(200, 2), ReadEntry(archive, "Sub/b.bin"));
    EXPECT_EQ(Pattern(300, 3), ReadEntry(archive, "c.txt"));
    EXPECT_EQ(0, TestWithUnzip(path));

    const std::string bytes = ReadDiskFile(path);
    // Behind the last data come three central records of 46 bytes, the names of 5, 9 and 5 and an
    // end record of 22, together 179. A longer file would mean that remains of the old, larger
    // archive were not cut off.
    EXPECT_EQ(moved->GetDataEnd() + 3 * 46 + 5 + 9 + 5 + 22, bytes.size()) << "the file ends after the new directory";
}

TEST_F(ZipFileTest, RewritingEveryEntryInTurnKeepsTheArchiveValid)
{
    SKIP_WITHOUT_TOOL("unzip");
    const std::string path = Write(ThreeEntries());
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), true, "Mount/", true, 0x0020));
    // a.txt comes twice, so the last round rewrites an entry that was itself rewritten earlier.
    // The sizes grow from 40 to 3040 by 1000 a round, and the same object serves all rounds, so
    // its directory in memory has to keep up with the file.
    const char* names[] = { "Mount/c.txt", "Mount/a.txt", "Mount/Sub/b.bin", "Mount/a.txt" };
    for (uint32_t round = 0; round < 4; round++) {
        std::string data = Pattern(40 + round * 1000, 20 + round);
        ASSERT_TRUE(RewriteEntry(archive, names[round], data)) << round;
        EXPECT_EQ(data, ReadEntry(archive, names[round])) << round;
        EXPECT_EQ(0, TestWithUnzip(path)) << round;
    }
    // Written in round 2 with 40 + 2 * 1000 bytes and seed 22, this entry must have come through
    // the rewrite of a.txt in round 3.
    EXPECT_EQ(Pattern(2040, 22), ReadEntry(archive, "Mount/Sub/b.bin"));
}

TEST_F(ZipFileTest, RewriteIsRefusedWhileAnotherEntryIsOpenOrTheArchiveIsReadOnly)
{
    const std::string path = Write(ThreeEntries());
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), true, "/", true, FILE_ABSOLUTE));
    // A reader with its own handle blocks the rewrite just like one on the shared handle, since a
    // rewrite moves data inside the file that both read. The reader closes at the end of each
    // pass, which is why the rewrite below succeeds.
    for (uint32_t ownHandle : { 0u, (uint32_t)FILE_OWN_HANDLE }) {
        CFile reader;
        ASSERT_TRUE(reader.Attach(archive.OpenEntry("c.txt", FILE_READ | ownHandle), FILE_READ));
        EXPECT_EQ(nullptr, archive.OpenEntry("a.txt", FILE_CREATE | FILE_WRITE)) << "own handle " << ownHandle;
    }
    EXPECT_EQ(nullptr, archive.OpenEntry("a.txt", FILE_WRITE)) << "entries are only rewritten whole";
    EXPECT_TRUE(RewriteEntry(archive, "a.txt", "free again"));

    CZipFile readOnly;
    ASSERT_TRUE(readOnly.Open(path.c_str(), false, "/", true, FILE_ABSOLUTE));
    EXPECT_EQ(nullptr, readOnly.OpenEntry("a.txt", FILE_CREATE | FILE_WRITE));
    EXPECT_EQ("free again", ReadEntry(readOnly, "a.txt"));
}

TEST_F(ZipFileTest, ReaderOpenedDuringARewriteSurvivesItsClose)
{
    const std::string path = Write(ThreeEntries());
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), true, "/", true, FILE_ABSOLUTE));
    CFile writer;
    // The writer has to be opened first: with c.txt already open, the rewrite would be refused.
    ASSERT_TRUE(writer.Attach(archive.OpenEntry("a.txt", FILE_CREATE | FILE_WRITE), FILE_CREATE | FILE_WRITE));
    CFile reader;
    ASSERT_TRUE(reader.Attach(archive.OpenEntry("c.txt", FILE_READ), FILE_READ));
    writer.Write("abc", 3);
    // Cuts the three bytes written to "ab", which the fresh archive at the end has to find as the
    // whole entry.
    writer.SetSize(2);
    EXPECT_EQ(2u, writer.GetSize());
    EXPECT_TRUE(writer.Close());
    char buffer[300];
    // Rewriting the first entry moves c.txt towards the front, so the open reader must follow its
    // entry to the new place to deliver the right 300 bytes.
    ASSERT_EQ(300u, reader.Read(buffer, sizeof(buffer))) << "the archive file was reopened for the reader";
    EXPECT_EQ(Pattern(300, 3), std::string(buffer, 300));
    reader.Close();

    CZipFile again;
    ASSERT_TRUE(again.Open(path.c_str(), false, "/", false, FILE_ABSOLUTE));
    EXPECT_EQ("ab", ReadEntry(again, "a.txt"));
}

// A file that changed on disk since its directory was read is not written into.
TEST_F(ZipFileTest, RewriteIsRefusedWhenTheArchiveFileChanged)
{
    const std::string path = Write(ThreeEntries());
    CZipFile archive;
    ASSERT_TRUE(archive.Open(path.c_str(), true, "/", true, FILE_ABSOLUTE));
    // The archive was opened deferred, so this look-up is what makes it read the directory now.
    // Without it the directory would be read after the change and match the new file.
    ASSERT_TRUE(archive.HasEntry("a.txt"));
    TestArchive other = ThreeEntries();
    other.entries.push_back({ "d.txt", "more" });
    Write(other);
    EXPECT_EQ(nullptr, archive.OpenEntry("a.txt", FILE_CREATE | FILE_WRITE));
    // A refusal alone is not enough: the file must still be, byte for byte, the one that replaced
    // the original.
    EXPECT_EQ(Build(other).bytes, ReadDiskFile(path));
}

} // namespace
