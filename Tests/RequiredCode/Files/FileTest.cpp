// The file object: stored byte layouts, strings, text lines, indentation, compressed images,
// buffer names, and saves that keep the old file when they fail.
#include "File.h"
#include "MemFile.h"
#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Uses plain stdio and not CFile, so that the files a test starts from do not depend on the code
// being tested.
void WriteDiskFile(const char* path, const Bytes& bytes)
{
    FILE* stream = fopen(path, "wb");
    ASSERT_NE(nullptr, stream);
    if (!bytes.empty()) {   // fwrite must not be handed the null data of an empty vector
        ASSERT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), stream));
    }
    fclose(stream);
}

void WriteDiskFile(const char* path, const std::string& text)
{
    WriteDiskFile(path, Bytes(text.begin(), text.end()));
}

// A missing file and an empty one both give an empty result, so a test that must tell them apart
// needs another check.
Bytes ReadDiskFile(const char* path)
{
    Bytes bytes;
    FILE* stream = fopen(path, "rb");
    if (!stream)
        return bytes;
    // An int, so that the byte 0xFF stays different from EOF.
    int c;
    while ((c = fgetc(stream)) != EOF)
        bytes.push_back((uint8_t)c);
    fclose(stream);
    return bytes;
}

Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Hidden entries of the working folder: where a temporary file would be left behind.
std::vector<std::string> HiddenEntries()
{
    std::vector<std::string> names;
    DIR* dir = opendir(".");
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        // "." and ".." also start with a dot and are always there, so they are left out.
        if (entry->d_name[0] == '.' && strcmp(entry->d_name, ".") && strcmp(entry->d_name, ".."))
            names.push_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

// A file over a fresh memory buffer, open for writing and reading.
void OpenMemory(CFile& file, const Bytes& bytes = Bytes())
{
    // The file takes over the buffer when it is attached and destroys it later, so no test deletes
    // it.
    CMemFileBuf* buffer = new ("FileTest", __LINE__) CMemFileBuf;
    if (!bytes.empty())
        buffer->Write(bytes.data(), (uint32_t)bytes.size());
    // Tests start at the first byte. Without this the position would be behind the bytes just
    // written.
    buffer->Seek(0);
    ASSERT_TRUE(file.Attach(buffer, FILE_READ | FILE_WRITE));
}

// Gives the whole content whatever the current position is. The cast is unchecked, so this may
// only be used on a file that stands on a CMemFileBuf.
Bytes MemoryContents(CFile& file)
{
    CMemFileBuf* buffer = static_cast<CMemFileBuf*>(file.GetFileBuf());
    return Bytes(buffer->GetData(), buffer->GetData() + buffer->GetDataSize());
}

// Reads from the current position and stops at the first line that cannot be read, so blank lines
// are kept in the result.
std::vector<std::string> ReadLines(CFile& file)
{
    std::vector<std::string> lines;
    CJString line;
    while (file.ReadLine(line))
        lines.push_back(line.GetText());
    return lines;
}

} // namespace

// ---- Typed values ---------------------------------------------------------------------------

TEST(File, TypedValuesAreBigEndianWithFixedWidths)
{
    CFile file;
    OpenMemory(file);
    // Each type has its own width in the file: a bool takes four bytes like an int, the character
    // types one byte each.
    file << (int)0x01020304 << 0xA1B2C3D4u << 0x0102030405060708ull << (long long)-2 << true << false
         << 1.0f << -2.5 << 'A' << (unsigned char)0xFE << (signed char)-1;
    // The bytes of -2.5 show the order: sign 1, exponent 1 stored as 0x400 and fraction 0.25 give
    // C0 04 at the front, followed by six zero bytes.
    const Bytes expected = {
        0x01, 0x02, 0x03, 0x04,                         // int
        0xA1, 0xB2, 0xC3, 0xD4,                         // unsigned int
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // unsigned long long
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, // long long
        0x00, 0x00, 0x00, 0x01,                         // bool true
        0x00, 0x00, 0x00, 0x00,                         // bool false
        0x3F, 0x80, 0x00, 0x00,                         // float 1.0
        0xC0, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // double -2.5
        0x41, 0xFE, 0xFF                                // characters
    };
    EXPECT_EQ(expected, MemoryContents(file));

    file.Seek(0);
    int i = 0;
    unsigned int u = 0;
    unsigned long long ull = 0;
    long long ll = 0;
    // The targets start with values other than the expected ones, so a read that does nothing is
    // noticed.
    bool t = false, f = true;
    float fl = 0;
    double d = 0;
    char c = 0;
    unsigned char uc = 0;
    signed char sc = 0;
    file >> i >> u >> ull >> ll >> t >> f >> fl >> d >> c >> uc >> sc;
    EXPECT_EQ(0x01020304, i);
    EXPECT_EQ(0xA1B2C3D4u, u);
    EXPECT_EQ(0x0102030405060708ull, ull);
    EXPECT_EQ(-2, ll);
    EXPECT_TRUE(t);
    EXPECT_FALSE(f);
    EXPECT_EQ(1.0f, fl);
    EXPECT_EQ(-2.5, d);
    EXPECT_EQ('A', c);
    EXPECT_EQ(0xFE, uc);
    EXPECT_EQ(-1, sc);
}

TEST(File, ReadAtTheEndLeavesTheTargetUnchanged)
{
    CFile file;
    // Six bytes: the first int takes four and gives 7, and the two left over are too few for
    // another int or for a double.
    OpenMemory(file, { 0x00, 0x00, 0x00, 0x07, 0x01, 0x02 });
    int value = 0;
    file >> value;
    EXPECT_EQ(7, value);
    file >> value;
    EXPECT_EQ(7, value) << "only two bytes were left";
    double d = 3.0;
    file >> d;
    EXPECT_EQ(3.0, d);

    // A file that was never opened accepts the same calls. Reads leave the target alone, writes
    // and the size give 0, and the position is -1.
    CFile closed;
    closed >> value;
    EXPECT_EQ(7, value);
    EXPECT_EQ(0u, closed.Write("x", 1));
    EXPECT_EQ(-1, closed.Tell());
    EXPECT_EQ(0u, closed.GetSize());
}

// ---- Binary strings -------------------------------------------------------------------------

TEST(File, StringIsLengthThenCharacters)
{
    CFile file;
    OpenMemory(file);
    file << "abc";
    // The length is a big-endian number of four bytes that does not count a terminator, and none
    // is stored.
    EXPECT_EQ(Bytes({ 0x00, 0x00, 0x00, 0x03, 0x61, 0x62, 0x63 }), MemoryContents(file));

    file.Seek(0);
    char text[8];
    // The filling makes sure that the terminator checked below was put there by the read.
    memset(text, 'x', sizeof(text));
    file >> text;
    EXPECT_EQ(0, errno);
    EXPECT_STREQ("abc", text);
}

TEST(File, StringLongerThanTheFileOrTheBufferIsRefused)
{
    // The capacity is what ReadString is told, not the real size of the buffer, which is 200 bytes
    // throughout. In the second case the length 0xFFFFFFFF plus 1 becomes 0 in 32 bits, so a check
    // that adds the terminator first would let it through. In the third, four characters need five
    // bytes.
    struct SCase {
        const char* what;
        Bytes bytes;
        uint32_t capacity;
    } cases[] = {
        { "length 100 with 10 bytes left", { 0, 0, 0, 100, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9' }, 200 },
        { "length that wraps length + 1", { 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b' }, 200 },
        { "no room for the terminator", { 0, 0, 0, 4, 'a', 'b', 'c', 'd' }, 4 },
        { "longer than the buffer", { 0, 0, 0, 6, 'a', 'b', 'c', 'd', 'e', 'f' }, 4 },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFile file;
        OpenMemory(file, c.bytes);
        char buffer[200];
        memset(buffer, 'x', sizeof(buffer));
        EXPECT_FALSE(file.ReadString(buffer, c.capacity));
        EXPECT_EQ(ERANGE, errno);
        EXPECT_EQ('x', buffer[0]) << "the buffer is untouched";
        // Only the four bytes of the length have been consumed, none of the characters.
        EXPECT_EQ(4, file.Tell()) << "the position is just after the length";
    }
}

TEST(File, ReadStringAllocChecksTheLengthAgainstTheFile)
{
    CFile file;
    // A good string of 4 + 2 bytes, then a length of 0xFFFFFFFF with a single byte behind it. The
    // length has to be compared with what is left in the file before memory is requested for it.
    OpenMemory(file, { 0, 0, 0, 2, 'h', 'i', 0xFF, 0xFF, 0xFF, 0xFF, 'x' });
    char* text = nullptr;
    ASSERT_TRUE(file.ReadStringAlloc(&text));
    EXPECT_STREQ("hi", text);
    // The pointer still holds "hi". The call frees it even though the read fails, so the caller
    // must not keep a second pointer to the old text.
    EXPECT_FALSE(file.ReadStringAlloc(&text)) << "a length of 4 GB with one byte left";
    EXPECT_EQ(nullptr, text) << "the old text was freed";
    // A null pointer is accepted as the old text, and the call fails again without harm.
    EXPECT_FALSE(file.ReadStringAlloc(&text));
}

// ---- Text lines -----------------------------------------------------------------------------

struct SLineCase {
    const char* what;
    std::string bytes;
    // What ReadLine gives when the file is read from the disk. In "a\r\n\nb" the CR LF LF counts
    // as one line end, so two lines come out.
    std::vector<std::string> diskLines;
    // What the same bytes give when loaded into memory. There "a\r\n\nb" ends one line at CR LF
    // and an empty one at the second LF, so three lines come out.
    std::vector<std::string> memoryLines;
};

// Disk files take CR CR LF as one line end; memory files take CR, then CR LF.
const SLineCase kLineCases[] = {
    { "CR LF, LF and LF LF", "a\r\nb\n\nc", { "a", "b", "", "c" }, { "a", "b", "", "c" } },
    { "LF CR", "a\n\rb", { "a", "b" }, { "a", "", "b" } },
    { "CR CR LF", "a\r\r\nb", { "a", "b" }, { "a", "", "b" } },
    { "CR CR", "a\r\rb", { "a", "", "b" }, { "a", "", "b" } },
    { "CR LF LF", "a\r\n\nb", { "a", "b" }, { "a", "", "b" } },
    { "last line without end", "one\r\ntwo", { "one", "two" }, { "one", "two" } },
    { "empty file", "", {}, {} },
    { "line end at the end", "x\r", { "x" }, { "x" } },
};

TEST(File, TextLinesFromDisk)
{
    for (const SLineCase& c : kLineCases) {
        SCOPED_TRACE(c.what);
        WriteDiskFile("lines.txt", c.bytes);
        CFile file;
        ASSERT_TRUE(file.Open("lines.txt", FILE_READ));
        EXPECT_EQ(c.diskLines, ReadLines(file));
        // Each line read counts as one, including a last line without a line end. The empty file
        // stays at 0.
        EXPECT_EQ(c.diskLines.size(), file.GetLineNumber());
    }
}

TEST(File, TextLinesFromMemory)
{
    for (const SLineCase& c : kLineCases) {
        SCOPED_TRACE(c.what);
        WriteDiskFile("lines.txt", c.bytes);
        CFile file;
        // The same bytes on disk, but this flag has them read through a memory buffer, and the
        // other rule for line ends applies.
        ASSERT_TRUE(file.Open("lines.txt", FILE_READ | FILE_LOAD_INTO_MEMORY));
        ASSERT_TRUE(file.GetFileBuf()->IsMemoryBuffer());
        EXPECT_EQ(c.memoryLines, ReadLines(file));
    }
}

// Long lines need several chunks, and a line end that straddles a chunk is seen whole.
TEST(File, LongDiskLinesAndLineEndsAcrossChunks)
{
    // With 79 bytes to a chunk, 1000 characters take at least 13 chunks, which must be joined
    // without a gap or a break.
    std::string longLine(1000, 'q');
    std::string edge(78, 'e'); // the first chunk holds 79 bytes: the CR is its last
    WriteDiskFile("long.txt", longLine + "\r\n" + edge + "\r\r\nlast");
    CFile file;
    ASSERT_TRUE(file.Open("long.txt", FILE_READ));
    EXPECT_EQ(std::vector<std::string>({ longLine, edge, "last" }), ReadLines(file));
}

// After each line the position is just past its line end, however the end was made up, so
// that raw reads and seeks mixed with lines see the right bytes.
TEST(File, DiskLinesLeaveThePositionJustPastTheirEnd)
{
    // The offsets are: a b at 0, CR CR at 2, X at 4, LF CR at 5, Y at 7, CR LF LF at 8, Z at 11,
    // CR at 12, W at 13, LF LF at 14, so 16 bytes in all. CR CR and LF LF are two line ends each,
    // LF CR and CR LF LF are one.
    const std::string bytes = std::string("ab\r\r") + "X" + "\n\r" + "Y" + "\r\n\n" + "Z" + "\r" + "W" + "\n\n";
    WriteDiskFile("mixed.txt", bytes);
    // tellAfter is the offset just behind the line end, and nextByte is the byte found there, or 0
    // when the file ends there.
    struct Step { const char* line; int32_t tellAfter; char nextByte; };
    const Step steps[] = {
        {"ab", 3, '\r'}, {"", 4, 'X'}, {"X", 7, 'Y'}, {"Y", 11, 'Z'}, {"Z", 13, 'W'}, {"W", 15, '\n'}, {"", 16, 0},
    };
    CFile file;
    ASSERT_TRUE(file.Open("mixed.txt", FILE_READ));
    CJString line;
    for (const Step& step : steps) {
        ASSERT_TRUE(file.ReadLine(line)) << step.line;
        EXPECT_STREQ(step.line, line.GetText());
        EXPECT_EQ(step.tellAfter, file.Tell()) << step.line;
        char next = 0;
        const uint32_t got = file.Read(&next, 1);
        EXPECT_EQ(step.nextByte ? 1u : 0u, got) << step.line;
        EXPECT_EQ(step.nextByte, next) << step.line;
        // The raw read above moved on by one byte, so the position is put back before the next
        // line is read.
        file.Seek((uint32_t)step.tellAfter);
    }
    EXPECT_FALSE(file.ReadLine(line));
    // A line after the end was met can be read again once the position moves back.
    file.Seek(13);
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_STREQ("W", line.GetText());
}

// The size of a disk file is known from the open and follows what is written through it.
TEST(File, DiskSizeIsKeptAndFollowsWrites)
{
    WriteDiskFile("sized.bin", std::string(10, 'x'));
    CFile file;
    ASSERT_TRUE(file.Open("sized.bin", FILE_READ | FILE_WRITE));
    EXPECT_EQ(10u, file.GetSize());
    // Seek sets the position from the start: 10 bytes less 4 leaves 6.
    file.Seek(4);
    EXPECT_EQ(6u, file.GetRemaining());
    file.Seek(10);
    // Four bytes written at the end take the size from 10 to 14, and it must be right before
    // anything is closed.
    file << 7u;
    EXPECT_EQ(14u, file.GetSize());
    file.SetSize(12);
    EXPECT_EQ(12u, file.GetSize());
    // SetSize has cut the file to 12 bytes while the position was at 14, so the position is set
    // again before the rest is measured.
    file.Seek(0);
    EXPECT_EQ(12u, file.GetRemaining());
    EXPECT_TRUE(file.Close());
}

TEST(File, LineIntoBufferMustFitWithItsTerminator)
{
    WriteDiskFile("short.txt", "abcd\nabc\n");
    CFile file;
    ASSERT_TRUE(file.Open("short.txt", FILE_READ));
    // "abcd" needs five bytes with its terminator and is refused, "abc" needs exactly four and
    // fits. The refused line is passed over, so a caller that loops goes forward and does not meet
    // it again.
    char buffer[4];
    EXPECT_FALSE(file.ReadLine(buffer, sizeof(buffer)));
    ASSERT_TRUE(file.ReadLine(buffer, sizeof(buffer))) << "the long line was consumed";
    EXPECT_STREQ("abc", buffer);
    EXPECT_FALSE(file.ReadLine(buffer, sizeof(buffer)));
}

TEST(File, ReadNonEmptyLineSkipsBlankLines)
{
    CFile file;
    // A line of only spaces and tabs counts as blank as well. After "word" only blank lines
    // follow, so the second call reports the end and not an empty line.
    OpenMemory(file, ToBytes("\r\n  \t\r\nword\r\n\r\n"));
    CJString line;
    ASSERT_TRUE(file.ReadNonEmptyLine(line));
    EXPECT_STREQ("word", line.GetText());
    EXPECT_FALSE(file.ReadNonEmptyLine(line));
}

TEST(File, ByteOrderSignatureMakesTheFileWide)
{
    // Only FE FF at the start makes a file wide. The reversed pair FF FE, a single byte and an
    // empty file all leave it narrow.
    struct SCase {
        Bytes bytes;
        bool wide;
    } cases[] = { { { 0xFE, 0xFF, 0, 'a' }, true }, { { 0xFF, 0xFE, 'a', 0 }, false }, { { 0xFE }, false }, { {}, false } };
    for (const SCase& c : cases) {
        WriteDiskFile("probe.txt", c.bytes);
        CFile file;
        ASSERT_TRUE(file.Open("probe.txt", FILE_READ));
        EXPECT_EQ(c.wide, file.IsWide());
        EXPECT_EQ(0, file.Tell()) << "the probe leaves the position where it was";
    }
}

// A UTF-16 file is written and read back through a memory buffer; lines that fit 8 bits come
// back narrow.
TEST(File, WideTextFilesWriteAndReadBigEndianUnits)
{
    // Opening decides whether a file is wide from the bytes already there, so the signature is
    // written first and the file is then opened in place, not created.
    WriteDiskFile("wide.txt", Bytes({ 0xFE, 0xFF }));
    {
        CFile file;
        ASSERT_TRUE(file.Open("wide.txt", FILE_READ | FILE_WRITE));
        ASSERT_TRUE(file.IsWide());
        // The position is still 0 after the open, and the text would overwrite the signature
        // without this.
        ASSERT_TRUE(file.Seek(2));
        CJString wide;
        wide += "A";
        // This character does not fit in 8 bits, so the string has to be wide from here on.
        wide += (uint16_t)0x0152;
        file.WriteLine(wide);
        // Narrow text in a wide file is widened byte by byte: E9 becomes 00 E9.
        file.WriteText("\xE9");
        file.Indent();
        ASSERT_TRUE(file.Close());
    }
    // Two bytes of signature, two characters, CR and LF, then E9 and the tab from Indent, each as
    // two bytes with the high one first: 14 bytes.
    EXPECT_EQ(Bytes({ 0xFE, 0xFF, 0x00, 'A', 0x01, 0x52, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0xE9, 0x00, 0x09 }),
              ReadDiskFile("wide.txt"));

    CFile file;
    ASSERT_TRUE(file.Open("wide.txt", FILE_READ | FILE_LOAD_INTO_MEMORY));
    ASSERT_TRUE(file.IsWide());
    CJString line;
    ASSERT_TRUE(file.ReadLine(line));
    ASSERT_TRUE(line.IsWide());
    // The character at index 1 is the second one written, so the signature is not part of the
    // first line.
    EXPECT_EQ(0x0152, line[1]);
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_FALSE(line.IsWide()) << "a line whose characters fit 8 bits is made narrow";
    EXPECT_STREQ("\xE9\t", line.GetText());
}

TEST(File, WideStringInNarrowFileTravelsAsCarrierText)
{
    CFile file;
    OpenMemory(file);
    CJString wide;
    wide += "A";
    wide += (uint16_t)500;
    file.WriteString(wide);
    // Each character becomes four hex digits: A is 0041, and 500 is 01F4. There is no length in
    // front, unlike the strings written with <<.
    EXPECT_EQ(ToBytes("UNICODE-HEX<004101F4>"), MemoryContents(file));
}

// ---- Indentation ----------------------------------------------------------------------------

TEST(File, UnindentOverwritesTheTabThatNewLineWrote)
{
    CFile memory;
    OpenMemory(memory);
    // Indent writes a tab, NewLine writes CR LF and one tab for the level. Unindent steps back
    // over that last tab, and the brace takes its place: 09 0D 0A 7D.
    memory.Indent();
    memory.NewLine();
    memory.Unindent();
    memory.WriteText("}");
    EXPECT_EQ(Bytes({ 0x09, 0x0D, 0x0A, 0x7D }), MemoryContents(memory));

    {
        CFile disk;
        ASSERT_TRUE(disk.Open("indent.txt", FILE_CREATE | FILE_WRITE));
        disk.Indent();
        disk.NewLine();
        disk.Unindent();
        disk.WriteText("}");
        // One NewLine was written. Stepping back over the tab does not change the line number.
        EXPECT_EQ(1u, disk.GetLineNumber());
        ASSERT_TRUE(disk.Close());
    }
    EXPECT_EQ(Bytes({ 0x09, 0x0D, 0x0A, 0x7D }), ReadDiskFile("indent.txt"));
}

// Disk files hold written bytes back before the stream; whatever mix of writes, steps back,
// seeks and reads, the file ends up with the bytes a memory file gets.
TEST(File, DiskWritesStepsBackAndSeeksGiveTheBytesOfAMemoryFile)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the steps capture nothing, so the same steps
        // can be run on both kinds of file.
        void (*run)(CFile& file);
    };
    const Case cases[] = {
        {"unindent and close", [](CFile& f) { f.Indent(); f.NewLine(); f.Unindent(); }},
        {"unindent twice, one byte written", [](CFile& f) {
             f.Indent(); f.Indent(); f.NewLine("a"); f.Unindent(); f.Unindent(); f.WriteText("}"); }},
        {"step back over more than was just written", [](CFile& f) {
             // After "abcdef" the position goes back to 3 and X gives "abcXef". From 4 it goes
             // back to 2, and YZW gives "abYZWf".
             f.WriteText("abcdef"); f.SeekRelative(-3); f.WriteText("X"); f.SeekRelative(-2); f.WriteText("YZW"); }},
        {"seek and write again", [](CFile& f) {
             // x replaces the 2 and y the 6, giving "01x345y789". The "!" is added at offset 10
             // and then replaced by "?".
             f.WriteText("0123456789"); f.Seek(2); f.WriteByte('x'); f.SeekRelative(3); f.WriteByte('y');
             f.Seek(10); f.WriteText("!"); f.SeekRelative(-1); f.WriteText("?"); }},
        {"large write after a step back", [](CFile& f) {
             f.WriteText("head"); f.SeekRelative(-1); std::string big(10000, 'b'); f.Write(big.data(), 10000); }},
        {"values and a size change", [](CFile& f) {
             // Three numbers make 12 bytes. The float covers offsets 6 to 9, and the single byte
             // replaces the last of them, so the size stays 12.
             f << 1u << 2u << 3u; f.Seek(6); f << 4.5f; f.SeekRelative(-1); f.WriteByte(9); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFile memory;
        OpenMemory(memory);
        c.run(memory);
        // The memory file serves as the model, so no expected bytes have to be kept for the cases.
        const Bytes expected = MemoryContents(memory);
        {
            CFile disk;
            ASSERT_TRUE(disk.Open("steps.bin", FILE_CREATE | FILE_WRITE));
            c.run(disk);
            // Asked before the close, when bytes may still be held back. They have to be counted
            // already.
            EXPECT_EQ(expected.size(), disk.GetSize());
            ASSERT_TRUE(disk.Close());
        }
        EXPECT_EQ(expected, ReadDiskFile("steps.bin"));
    }
}

TEST(File, NewLineWithIndentSwitchedOffWritesOnlyTheLineEnd)
{
    CFile file;
    OpenMemory(file);
    file.Indent();
    file.Indent();
    // From here on the level is still counted, but no tabs are written. The Indent and Unindent
    // below cancel each other out and leave the level at 2 without adding a byte.
    file.DisableIndent();
    file.NewLine("x");
    file.Indent();
    file.Unindent();
    EXPECT_EQ(ToBytes("\t\tx\r\n"), MemoryContents(file));
    EXPECT_EQ(2u, file.GetIndentLevel());

    // Switching tabs on writes nothing by itself. The next line end is followed by two tabs, one
    // for each level.
    file.SetIndentEnabled(true);
    file.WriteLine(CJString("y"));
    EXPECT_EQ(ToBytes("\t\tx\r\ny\r\n\t\t"), MemoryContents(file));
}

// ---- Compressed images ----------------------------------------------------------------------

TEST(File, CompressedImageIsWrittenOnCloseAndReadBack)
{
    Bytes content(1000);
    // The values 0 to 250 repeat about four times in 1000 bytes, which gives the packing something
    // to shorten.
    for (size_t i = 0; i < content.size(); i++)
        content[i] = (uint8_t)(i % 251);
    {
        CFile file;
        ASSERT_TRUE(file.Open("image.bin", 0x0803));
        EXPECT_TRUE(file.GetFileBuf()->IsMemoryBuffer());
        ASSERT_EQ(1000u, file.Write(content.data(), 1000));
        EXPECT_TRUE(ReadDiskFile("image.bin").empty()) << "nothing reaches the disk before Close";
        ASSERT_TRUE(file.Close());
    }
    Bytes stored = ReadDiskFile("image.bin");
    // Checked first, because the lines below index into the nine bytes of the header.
    ASSERT_GT(stored.size(), 9u);
    EXPECT_EQ(1, stored[0]);
    // The unpacked size is stored low byte first: E8 03 00 00 is 0x03E8, or 1000. The typed values
    // written with << have the high byte first.
    EXPECT_EQ(Bytes({ 0xE8, 0x03, 0x00, 0x00 }), Bytes(stored.begin() + 5, stored.begin() + 9));
    EXPECT_LT(stored.size(), 1000u);

    CFile file;
    ASSERT_TRUE(file.Open("image.bin", 0x0804));
    EXPECT_TRUE(file.GetFileBuf()->IsMemoryBuffer());
    // The size of an opened image is that of the unpacked content, not of the file on disk.
    EXPECT_EQ(1000u, file.GetSize());
    Bytes read(1000);
    EXPECT_EQ(1000u, file.Read(read.data(), 1000));
    EXPECT_EQ(content, read);
}

TEST(File, FileWithoutCompressedBlockIsReadAsItIs)
{
    WriteDiskFile("plain.txt", "plain text\r\n");
    CFile file;
    // The same flags as for reading an image. The first byte is 'p' and not the 1 that starts a
    // packed block, so the content is given as it stands, from position 0.
    ASSERT_TRUE(file.Open("plain.txt", 0x0804));
    EXPECT_EQ(0, file.Tell());
    CJString line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_STREQ("plain text", line.GetText());
}

TEST(File, DamagedCompressedImageIsRefused)
{
    // The header looks right and promises 1000 bytes, but the 20 bytes behind it are no packed
    // data. Such a file must fail to open and must not be handed out as plain content.
    Bytes damaged = { 1, 20, 0, 0, 0, 0xE8, 0x03, 0, 0 };
    for (int i = 0; i < 20; i++)
        damaged.push_back((uint8_t)(i * 37));
    WriteDiskFile("damaged.bin", damaged);
    CFile file;
    EXPECT_FALSE(file.Open("damaged.bin", 0x0804));
    EXPECT_FALSE(file.IsOpen());
}

// ---- Saving through a temporary file --------------------------------------------------------

TEST(File, SaveReplacesTheFileOnlyAfterASuccessfulClose)
{
    WriteDiskFile("save.txt", "old");
    // A mode that newly created files do not usually get, so it is noticed if the replacement file
    // loses it.
    chmod("save.txt", 0640);
    {
        CFile file;
        ASSERT_TRUE(file.Open("save.txt", FILE_CREATE | FILE_WRITE));
        file.WriteText("new contents");
        // Read through a second stream while the new contents are still being written elsewhere.
        EXPECT_EQ(ToBytes("old"), ReadDiskFile("save.txt")) << "the old file stays until the close";
        ASSERT_TRUE(file.Close());
    }
    EXPECT_EQ(ToBytes("new contents"), ReadDiskFile("save.txt"));
    struct stat status;
    ASSERT_EQ(0, stat("save.txt", &status));
    EXPECT_EQ(0640u, status.st_mode & 0777) << "the old file's permissions are kept";

    {
        CFile file;
        ASSERT_TRUE(file.Open("save.txt", FILE_CREATE | FILE_WRITE));
        file.WriteText("abandoned");
        // Makes the close fail on purpose. The new text is dropped, and the file keeps what the
        // save before it wrote.
        file.DiscardWrites();
        EXPECT_FALSE(file.Close());
    }
    EXPECT_EQ(ToBytes("new contents"), ReadDiskFile("save.txt"));
    EXPECT_TRUE(HiddenEntries().empty()) << "no temporary file is left";
}

TEST(File, FailedWriteIsReportedAndKeepsTheOldFile)
{
    WriteDiskFile("big.dat", "old");
    // A file-size limit makes the writes fail for real, as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    // Only the soft limit is lowered. The hard one stays, so the process can raise the limit again
    // afterwards. With the signal ignored, a write past the limit returns an error and does not
    // end the process.
    struct rlimit limit = saved;
    limit.rlim_cur = 4096;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
    // Declared outside the block so that the limit is restored before the results are checked.
    bool closed;
    {
        CFile file;
        ASSERT_TRUE(file.Open("big.dat", FILE_CREATE | FILE_WRITE));
        Bytes block(100000, 'z');
        // 100000 bytes are far beyond the limit of 4096. The result is not looked at here, because
        // Close must report the failure even to a caller that ignored it.
        file.Write(block.data(), (uint32_t)block.size());
        closed = file.Close();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(closed);
    EXPECT_EQ(ToBytes("old"), ReadDiskFile("big.dat"));
    EXPECT_TRUE(HiddenEntries().empty());
}

TEST(FileDeathTest, CreatingOverAProtectedFileFailsLikeAPlainOpen)
{
    WriteDiskFile("locked.txt", "locked");
    chmod("locked.txt", 0444);
    // Replacing a file by renaming needs write permission for the folder only, so the open has to
    // look at the protection of the old file itself. The superuser is not held back by the mode,
    // so this runs as an ordinary user.
    FileTestSupport::ExpectAsUnprivileged({ "locked.txt" }, [] {
        CFile file;
        if (file.Open("locked.txt", FILE_CREATE | FILE_WRITE))
            return false;
        // With this flag the protection is lifted and the same open succeeds.
        if (!file.Open("locked.txt", FILE_CREATE | FILE_WRITE | FILE_CLEAR_READ_ONLY))
            return false;
        file.WriteText("unlocked");
        return file.Close() && ReadDiskFile("locked.txt") == ToBytes("unlocked");
    });
}

TEST(File, AppendAndWriteInPlace)
{
    WriteDiskFile("log.txt", "one");
    {
        CFile file;
        ASSERT_TRUE(file.Open("log.txt", FILE_WRITE | FILE_APPEND));
        file.WriteText("two");
        ASSERT_TRUE(file.Close());
    }
    {
        CFile file;
        // Without FILE_CREATE the content stays, so writing at offset 3 turns "onetwo" into
        // "oneTWO".
        ASSERT_TRUE(file.Open("log.txt", FILE_WRITE));
        file.Seek(3);
        file.WriteText("TWO");
        ASSERT_TRUE(file.Close());
    }
    EXPECT_EQ(ToBytes("oneTWO"), ReadDiskFile("log.txt"));
    CFile file;
    EXPECT_FALSE(file.Open("missing.txt", FILE_WRITE)) << "writing in place needs an existing file";
}

// ---- Whole-file operations ------------------------------------------------------------------

TEST(File, MoveBytesOnlyTowardsTheStart)
{
    CFile file;
    OpenMemory(file, ToBytes("0123456789abcdefghij"));
    // The arguments are target, source and count. Moving from 5 up to 15 goes towards the end and
    // is refused; moving a range onto itself succeeds and changes nothing.
    EXPECT_FALSE(file.MoveBytes(15, 5, 3));
    EXPECT_TRUE(file.MoveBytes(5, 5, 10));
    EXPECT_EQ(ToBytes("0123456789abcdefghij"), MemoryContents(file));
    // The five bytes at offset 10, "abcde", replace "23456" at offset 2. The size stays, and the
    // bytes at the source remain as they were.
    EXPECT_TRUE(file.MoveBytes(2, 10, 5));
    EXPECT_EQ(ToBytes("01abcde789abcdefghij"), MemoryContents(file));
}

TEST(File, CopyReportsAShortWrite)
{
    CFile source;
    OpenMemory(source, ToBytes("twelve bytes"));
    std::vector<float> progress;
    // The callback is handed over without captures, so it reaches the local list through this
    // static pointer, which is set again on every run.
    static std::vector<float>* s_Progress;
    s_Progress = &progress;
    CFileProgressCallback record = [](float fraction) { s_Progress->push_back(fraction); };

    CFile target;
    OpenMemory(target);
    // Despite its name the call copies from the object into its argument: the target ends up with
    // the twelve bytes of the source.
    EXPECT_TRUE(source.CopyFrom(target, record));
    EXPECT_EQ(ToBytes("twelve bytes"), MemoryContents(target));
    ASSERT_GE(progress.size(), 2u);
    // Progress starts at 0 and ends at 1, whatever is reported in between.
    EXPECT_EQ(0.0f, progress.front());
    EXPECT_EQ(1.0f, progress.back());
    EXPECT_TRUE(source.HasSameContents(target));

    char block[4];
    CMemFileBuf* small = new ("FileTest", __LINE__) CMemFileBuf;
    // The buffer object belongs to the file, the four bytes of memory stay with the test. The
    // block is declared before the file, so it outlives it.
    small->AttachBorrowed((uint8_t*)block, sizeof(block));
    CFile tooSmall;
    ASSERT_TRUE(tooSmall.Attach(small, FILE_WRITE));
    // Twelve bytes do not fit into the borrowed four, so the copy reports failure. No progress
    // callback is needed.
    EXPECT_FALSE(source.CopyFrom(tooSmall, nullptr));
    EXPECT_FALSE(source.HasSameContents(tooSmall));
}

TEST(File, WholeFileHelpers)
{
    ASSERT_TRUE(WriteWholeFile("whole.bin", "123456789", 9));
    char buffer[9];
    // The size must match exactly: 8 is refused for a file of 9 bytes, and a missing file is
    // refused too.
    EXPECT_TRUE(ReadWholeFileIfSize("whole.bin", buffer, 9));
    EXPECT_EQ(0, memcmp(buffer, "123456789", 9));
    EXPECT_FALSE(ReadWholeFileIfSize("whole.bin", buffer, 8));
    EXPECT_FALSE(ReadWholeFileIfSize("none.bin", buffer, 9));

    EXPECT_TRUE(CopyFile("whole.bin", 0, "copy.bin", 0, nullptr));
    EXPECT_EQ(ToBytes("123456789"), ReadDiskFile("copy.bin"));

    CFile file;
    ASSERT_TRUE(file.Open("whole.bin", FILE_READ));
    EXPECT_EQ(0xCBF43926u, ComputeFileBufCRC(file.GetFileBuf())) << "the standard check value of CRC-32";
}

// ---- Buffer names ---------------------------------------------------------------------------

TEST(File, BufferNameOpensThatVeryBuffer)
{
    CMemFileBuf* buffer = new ("FileTest", __LINE__) CMemFileBuf;
    buffer->Write("\r\nnamed", 7);
    CJString name;
    MakeFileBufName(buffer, name, "Drawing");
    EXPECT_EQ(0, strncmp(name.GetText(), "~CFileBuf 0x", 12));
    // The twelve characters of the prefix, eight hex digits, a separator and the seven letters of
    // "Drawing" make 28.
    EXPECT_EQ(12u + 8 + 1 + 7, name.GetLength());
    EXPECT_EQ(buffer, GetFileBufFromName(name.GetText()));

    // Keeps the prefix, the digits and the separator, 12 + 8 + 1 characters, and puts another
    // sub-name behind them.
    CJString other(name.Mid(0, 21));
    other += "another sub-name";
    EXPECT_EQ(buffer, GetFileBufFromName(other.GetText())) << "the sub-name is ignored";

    uint32_t openBefore = CFile::SGetOpenFileCount();
    {
        CFile file;
        ASSERT_TRUE(file.Open(name.GetText(), FILE_READ));
        EXPECT_EQ(buffer, file.GetFileBuf());
        EXPECT_EQ(openBefore + 1, CFile::SGetOpenFileCount());
        CJString line;
        // The buffer's position is still behind the text written above. From the start the first
        // line is the empty one before the CR LF, the second is "named".
        file.Seek(0);
        ASSERT_TRUE(file.ReadLine(line));
        ASSERT_TRUE(file.ReadLine(line));
        EXPECT_STREQ("named", line.GetText());
    }
    EXPECT_EQ(openBefore, CFile::SGetOpenFileCount());
    EXPECT_EQ(nullptr, GetFileBufFromName(name.GetText())) << "the file destroyed the buffer it attached";
}

TEST(File, StaleOrMalformedBufferNamesFindNothing)
{
    CMemFileBuf* buffer = new ("FileTest", __LINE__) CMemFileBuf;
    CJString name;
    MakeFileBufName(buffer, name, "x");
    // The buffer is destroyed through its name, which the test still holds. Looking that name up
    // afterwards must give null and not the old address.
    DeleteFileBufFromName(name.GetText());
    EXPECT_EQ(nullptr, GetFileBufFromName(name.GetText()));

    // Most of these are badly formed: no digits, too few, digits that are not hex, or no leading
    // "~". The names with 00000000 and FFFFFFF0 have the right form, so they have to be refused
    // for their value.
    const char* names[] = { nullptr, "", "~CFileBuf 0x", "~CFileBuf 0x1234", "~CFileBuf 0xZZZZZZZZ/a",
                            "~CFileBuf 0x00000000/a", "~CFileBuf 0xFFFFFFF0/a", "CFileBuf 0x00000001/a" };
    for (const char* bad : names)
        EXPECT_EQ(nullptr, GetFileBufFromName(bad)) << (bad ? bad : "null");
    CFile file;
    EXPECT_FALSE(file.Open(name.GetText(), FILE_READ)) << "a stale name is no file on disk either";
}

TEST(File, OpenCountersFollowOpenAndClose)
{
    WriteDiskFile("count.txt", "x");
    // Counted from here, so files that are open elsewhere in the process do not matter.
    uint32_t before = CFile::SGetOpenFileCount();
    {
        CFile a, b;
        ASSERT_TRUE(a.Open("count.txt", FILE_READ));
        ASSERT_TRUE(b.Open("count.txt", FILE_READ));
        EXPECT_EQ(before + 2, CFile::SGetOpenFileCount());
        EXPECT_GE(CFile::SGetMaxOpenFileCount(), before + 2);
        // Opening on an object that is already open closes its old file first. The new open fails,
        // so only b is left and the count drops to one above the start.
        EXPECT_FALSE(a.Open("missing.txt", FILE_READ));
        EXPECT_EQ(before + 1, CFile::SGetOpenFileCount());
    }
    EXPECT_EQ(before, CFile::SGetOpenFileCount());
}
