// Platform layer: folders, path case, file operations and the document opener.
#include "HalUnix.h"

#include "FileNameLetters.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using namespace FileTestSupport;

namespace {

// stat follows symbolic links, so a link to a folder counts as a folder. A missing path gives
// false, and st is read only after stat has filled it.
bool IsDir(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Runs `body` in a freshly started copy of the test binary, so state that the platform layer
// builds once per process (the per-user folder) is built from this test's environment.
#define IN_FRESH_PROCESS(body)                                                              \
    do {                                                                                    \
        std::string previousStyle = GTEST_FLAG_GET(death_test_style);                       \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                     \
        EXPECT_EXIT({ body; exit(::testing::Test::HasFailure() ? 1 : 0); },                \
                    ::testing::ExitedWithCode(0), "");                                      \
        GTEST_FLAG_SET(death_test_style, previousStyle);                                    \
    } while (0)

} // namespace

// ---------------------------------------------------------------------------------------------
// Folders of the program and the user
// ---------------------------------------------------------------------------------------------

TEST(HalUnixUserFolder, DefaultsToLocalShareUnderHomeWithPrivateLevels)
{
    // The checks run in the child process, so a failure reaches the parent only as the exit
    // status; each check has its own number to tell which one gave up. The check for 0755 on the
    // home folder also needs a umask that takes nothing from that mode.
    IN_FRESH_PROCESS({
        std::string home = std::string(getenv("HOME")) + "/user-home";
        mkdir(home.c_str(), 0755);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        std::string expected = home + "/.local/share/Marlowind";
        if (expected != GetUserDataFolder()) {
            // The exit status alone would not tell which folder was chosen, so the child prints
            // it; gtest shows the child's stderr when the expected exit does not happen.
            fprintf(stderr, "folder %s\n", GetUserDataFolder());
            exit(2);
        }
        if (ModeOf((home + "/.local").c_str()) != 0700)
            exit(3);
        if (ModeOf((home + "/.local/share").c_str()) != 0700)
            exit(4);
        if (ModeOf(expected.c_str()) != 0700)
            exit(5);
        // The home folder itself existed and keeps its mode.
        if (ModeOf(home.c_str()) != 0755)
            exit(6);
        char cwd[PATH_MAX];
        if (SetWorkingFolderToUserData() != 0 || !getcwd(cwd, sizeof(cwd)) || expected != cwd)
            exit(7);
    });
}

// Neither "xdg" nor "data" exists beforehand, so the call has to make two levels above the
// program's own folder. The environment is changed only in the child, and before the first call
// that asks for the folder.
TEST(HalUnixUserFolder, FollowsXdgDataHomeAndCreatesMissingLevels)
{
    IN_FRESH_PROCESS({
        std::string xdg = std::string(getenv("HOME")) + "/xdg/data";
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        std::string expected = xdg + "/Marlowind";
        if (expected != GetUserDataFolder())
            exit(2);
        if (ModeOf(xdg.c_str()) != 0700 || ModeOf(expected.c_str()) != 0700)
            exit(3);
    });
}

// A per-user folder that cannot be made or entered -- a file in its place, or in the place of a
// folder above it -- leaves the program in the resource folder, where nothing it writes is found
// again: the start says so, naming the folder and the reason, instead of losing the run in
// silence.
TEST(HalUnixUserFolder, AFolderThatCannotBeMadeIsSaid)
{
    // The two places where a plain file can stand in the way: at the per-user folder itself, and
    // at the folder above it. Both must give the same message, naming the full path ending in
    // xdg/Marlowind.
    const char* const kBlocked[] = { "xdg/Marlowind", "xdg" };
    for (const char* blocked : kBlocked) {
        SCOPED_TRACE(blocked);
        // The statement runs in a child process, whose getpid() gives every case a base folder of
        // its own. The parent folder xdg is made only when the file goes below it; in the other
        // case the file takes its place. ForgetUserDataFolder drops a folder worked out earlier,
        // so the new XDG_DATA_HOME counts. The exit status is turned round: 0 means that entering
        // the folder failed, as it should.
        EXPECT_EXIT(
            {
                const std::string base = std::string(getenv("HOME")) + "/blocked-" + std::to_string(getpid());
                mkdir(base.c_str(), 0700);
                setenv("XDG_DATA_HOME", (base + "/xdg").c_str(), 1);
                if (std::string(blocked) == "xdg/Marlowind")
                    mkdir((base + "/xdg").c_str(), 0700);
                WriteDiskFile(base + "/" + blocked, "a file, not a folder");
                ForgetUserDataFolder();
                exit(SetWorkingFolderToUserData() == 0 ? 1 : 0);
            },
            testing::ExitedWithCode(0), "per-user folder \".*/xdg/Marlowind\" cannot be used \\(Not a directory\\)");
    }
}

// A relative XDG_DATA_HOME would depend on the working folder of the moment, so it is treated as
// if it were not set. The check for "relative" shows that the folder was not even made on the way
// to the default.
TEST(HalUnixUserFolder, IgnoresRelativeXdgDataHome)
{
    IN_FRESH_PROCESS({
        setenv("XDG_DATA_HOME", "relative/data", 1);
        std::string expected = std::string(getenv("HOME")) + "/.local/share/Marlowind";
        if (expected != GetUserDataFolder())
            exit(2);
        if (Exists("relative"))
            exit(3);
    });
}

TEST(HalUnixResourceFolder, IsTheFolderOfTheRunningProgram)
{
    char folder[PATH_MAX];
    ASSERT_TRUE(GetResourceFolder(folder, sizeof(folder)));
    // An absolute path stays valid after the working folder changes, which other calls of this
    // layer do.
    ASSERT_EQ(folder[0], '/');
    EXPECT_TRUE(Exists((std::string(folder) + "/engine_tests").c_str())) << folder;

    // Too small a buffer is refused rather than cut into another folder's name.
    char small[4] = "xyz";
    // The buffer starts as "xyz", so the empty string afterwards must have been written by the
    // refusing call itself. A caller that overlooks the false result gets no leftover text.
    EXPECT_FALSE(GetResourceFolder(small, sizeof(small)));
    EXPECT_STREQ(small, "");
}

// getcwd returns a path without symbolic links, so the two strings agree only if GetResourceFolder
// gives the resolved path as well.
TEST(HalUnixResourceFolder, SetWorkingFolderToResourcesEntersIt)
{
    char folder[PATH_MAX], cwd[PATH_MAX];
    ASSERT_TRUE(GetResourceFolder(folder, sizeof(folder)));
    SetWorkingFolderToResources();
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    EXPECT_STREQ(cwd, folder);
}

TEST(HalUnixResourceFolder, FindInPathListSkipsEntriesWithoutAnExecutable)
{
    // bin1 holds a file without execute permission, bin2 holds nothing, and bin3 holds the only
    // file that can be run.
    mkdir("bin1", 0700);
    mkdir("bin2", 0700);
    mkdir("bin3", 0700);
    WriteDiskFile("bin1/tool", "not executable");
    chmod("bin1/tool", 0600);
    WriteDiskFile("bin3/tool", "#!/bin/sh\n");
    chmod("bin3/tool", 0700);

    struct Case { const char* list; uint32_t size; bool found; const char* folder; };
    // The folder comes back as the list spells it, so "bin3/" keeps its slash. In the last case
    // "bin3" alone would fit into 6 bytes, but the whole candidate "bin3/tool" needs 10 with its
    // end mark, so the buffer must have room for the full path. bin1 stands only behind bin3 here,
    // which keeps these results the same for every user.
    const Case cases[] = {
        { "bin2:bin3/:bin1", 64, true,  "bin3/" },
        { "bin2:bin3",       64, true,  "bin3"  },
        { "bin2:nothing",    64, false, ""      },
        { "bin3",             6, false, ""      },        // "bin3" + "/" + "tool" does not fit
    };
    for (const Case& c : cases) {
        // Each case gets its own writable copy of the list, so nothing the search does to the text
        // carries over to the next case.
        char list[64], buffer[64] = "";
        strcpy(list, c.list);
        bool found = FindInPathList("tool", list, buffer, c.size);
        EXPECT_EQ(found, c.found) << c.list;
        // After a miss only the result is checked; what the buffer then holds is left open.
        if (c.found) {
            EXPECT_STREQ(buffer, c.folder) << c.list;
        }
    }
    if (geteuid() != 0) {
        // Root may execute anything, so only other users see the first entry skipped here.
        char list[] = "bin1:bin3";
        char buffer[64];
        ASSERT_TRUE(FindInPathList("tool", list, buffer, sizeof(buffer)));
        EXPECT_STREQ(buffer, "bin3");
    }
}

TEST(HalUnixProgram, NamesComeFromTheFirstArgument)
{
    char name[256], base[256];
    ASSERT_TRUE(GetProgramName(name, sizeof(name)));
    EXPECT_STREQ(name, "foundation_tests");
    ASSERT_TRUE(GetProgramBaseName(base, sizeof(base)));
    EXPECT_STREQ(base, "foundation_tests");
    // The name needs 17 bytes with its end mark. Three bytes must lead to a refusal, not to a
    // shortened name.
    char tiny[3];
    EXPECT_FALSE(GetProgramName(tiny, sizeof(tiny)));

    char temp[16];
    ASSERT_TRUE(GetTempFolder(temp, sizeof(temp)));
    EXPECT_STREQ(temp, "/tmp");

    // USER is looked up at each call and not kept from the first one: once the variable is gone,
    // the same call falls back to "User".
    setenv("USER", "mira", 1);
    char user[16];
    GetUserName(user, sizeof(user));
    EXPECT_STREQ(user, "mira");
    unsetenv("USER");
    GetUserName(user, sizeof(user));
    EXPECT_STREQ(user, "User");
}

// ---------------------------------------------------------------------------------------------
// Path case
// ---------------------------------------------------------------------------------------------

class HalUnixPathCase : public ::testing::Test
{
protected:
    // Every component has mixed case, so a look-up in all lower or all upper case matches only
    // through the correction.
    void SetUp() override
    {
        mkdir("Data", 0700);
        mkdir("Data/Frames", 0700);
        WriteDiskFile("Data/Frames/Button.frm", "button");
    }
};

TEST_F(HalUnixPathCase, CorrectsEveryComponentToTheSpellingOnDisk)
{
    struct Case { const char* given; bool found; const char* corrected; };
    // Backslashes become slashes, while a leading "." and a doubled slash stay as given.
    // Correction stops at the first component that is not found: in "data/nofolder/button.frm"
    // only "Data" is corrected, the rest stays as it was asked for, and the result is false.
    const Case cases[] = {
        { "data/FRAMES/button.frm",    true,  "Data/Frames/Button.frm" },
        { "Data/Frames/Button.frm",    true,  "Data/Frames/Button.frm" },
        { "data\\frames\\BUTTON.FRM",  true,  "Data/Frames/Button.frm" },
        { "DATA/frames/",              true,  "Data/Frames/" },
        { "data/frames/missing.frm",   false, "Data/Frames/missing.frm" },
        { "data/nofolder/button.frm",  false, "Data/nofolder/button.frm" },
        { "./data//frames/button.FRM", true,  "./Data//Frames/Button.frm" },
    };
    for (const Case& c : cases) {
        char path[PATH_MAX];
        // ResolvePathCase rewrites the path in place, so the literal has to be copied into a
        // writable buffer first.
        strcpy(path, c.given);
        EXPECT_EQ(ResolvePathCase(path), c.found) << c.given;
        EXPECT_STREQ(path, c.corrected) << c.given;
        // PathExists gets the uncorrected spelling and must come to the same answer by itself,
        // without changing the caller's text.
        EXPECT_EQ(PathExists(c.given), c.found) << c.given;
    }
}

TEST_F(HalUnixPathCase, AbsolutePathsAreCorrectedBelowTheRoot)
{
    // The part added below is 23 characters long, so the 32 extra bytes hold it even when the
    // working folder's path fills PATH_MAX.
    char cwd[PATH_MAX], path[PATH_MAX + 32];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    snprintf(path, sizeof(path), "%s/DATA/frames/button.frm", cwd);
    EXPECT_TRUE(ResolvePathCase(path));
    EXPECT_EQ(std::string(path), std::string(cwd) + "/Data/Frames/Button.frm");
}

TEST_F(HalUnixPathCase, ChoosesTheExactSpellingElseTheFirstInByteOrder)
{
    // Two names that differ only in case now stand side by side, which needs a file system that
    // tells case apart. "BUTTON.frm" comes before "Button.frm" in byte order, because 'U' is 0x55
    // and 'u' is 0x75. The first look-up must still return the exact spelling; the second matches
    // neither exactly and gets the first in order. The choice thus does not depend on the order in
    // which the folder lists its entries.
    WriteDiskFile("Data/Frames/BUTTON.frm", "upper");
    char exact[] = "Data/Frames/Button.frm";
    EXPECT_TRUE(FindFileIgnoringCase(exact));
    EXPECT_STREQ(exact, "Data/Frames/Button.frm");

    char other[] = "Data/Frames/button.frm";
    EXPECT_TRUE(FindFileIgnoringCase(other));
    EXPECT_STREQ(other, "Data/Frames/BUTTON.frm");

    // A name without a folder part is looked up in the working folder.
    char bare[] = "DATA";
    EXPECT_TRUE(FindFileIgnoringCase(bare));
    EXPECT_STREQ(bare, "Data");

    // Nothing follows the slash, so there is no name to find, although the folder itself exists.
    char empty[] = "Data/";
    EXPECT_FALSE(FindFileIgnoringCase(empty));
}

// Names beyond ASCII: the game writes UTF-8, earlier versions wrote Latin-1 bytes. A name asked for
// in UTF-8 finds either spelling, in any case of the letters the look-up folds.
TEST_F(HalUnixPathCase, NonAsciiNamesMatchInEitherFormAndAnyCase)
{
    mkdir("Data/Niv\xEAl", 0700);                                   // "Nivêl" in Latin-1
    WriteDiskFile("Data/Niv\xEAl/R\xEAves.QZT", "legacy");          // "Rêves" in Latin-1
    WriteDiskFile("Data/\xC5\x81ucja.QZT", "utf8");                 // "Łucja"
    WriteDiskFile("Data/\xCE\xB1\xCE\xB2.QZT", "greek");            // "αβ"
    WriteDiskFile("Data/\xC3\x89t\xC3\xA9.QZT", "ete");             // "Été"
    struct Case { const char* given; bool found; const char* corrected; };
    // The path is corrected in place and the call is not told the size of the buffer, so a
    // replacement may shrink the text but not lengthen it. In the first case two letters go from
    // two bytes to one and the path loses 2 bytes. Latin-1 "\xC9t\xE9" would need 5 bytes instead
    // of 3 to become the UTF-8 name on disk, so it stays not found. "Lucja" fails for another
    // reason: the stroke of the L is not folded away.
    const Case cases[] = {
        // UTF-8 asked, Latin-1 on disk, in a folder and a file: the path grows shorter.
        { "data/NIV\xC3\x8AL/r\xC3\xAAves.qzt", true, "Data/Niv\xEAl/R\xEAves.QZT" },
        { "Data/Niv\xEAl/R\xEAves.QZT", true, "Data/Niv\xEAl/R\xEAves.QZT" },
        { "Data/\xC5\x82UCJA.qzt", true, "Data/\xC5\x81ucja.QZT" },   // "łUCJA"
        { "Data/\xCE\x91\xCE\x92.QZT", true, "Data/\xCE\xB1\xCE\xB2.QZT" },   // "ΑΒ"
        { "data/\xC3\xA9T\xC3\x89.qzt", true, "Data/\xC3\x89t\xC3\xA9.QZT" },
        // A spelling longer than the name asked for is not taken: the path keeps its length.
        { "Data/\xC9t\xE9.QZT", false, "Data/\xC9t\xE9.QZT" },
        { "Data/Lucja.QZT", false, "Data/Lucja.QZT" },
    };
    for (const Case& c : cases) {
        char path[PATH_MAX];
        strcpy(path, c.given);
        EXPECT_EQ(ResolvePathCase(path), c.found) << c.given;
        EXPECT_STREQ(path, c.corrected) << c.given;
    }
}

TEST(HalUnixFileNameLetters, FoldsLettersAndReadsLatin1WhereUtf8IsMalformed)
{
    struct Case { const char* a; const char* b; int order; };
    // The multiplication and division signs lie 0x20 apart, just like the capital and small
    // letters around them, but they are not letters and must stay different. In the "\xE9" row the
    // first letters fold together and "a" before "b" decides; compared as bytes, 0xE9 would come
    // after 0xC3 and turn the order round. The literals there are split because "a" and "b" would
    // otherwise be read as further hex digits.
    const Case cases[] = {
        { "R\xC3\xAAves", "r\xC3\x8Aves", 0 },                     // UTF-8 both
        { "R\xC3\xAAves", "R\xEAves", 0 },                          // UTF-8 and Latin-1
        { "\xC5\x81ucja", "\xC5\x82UCJA", 0 },
        { "\xD0\x96", "\xD0\xB6", 0 },                              // Cyrillic Zhe
        { "\xCE\xA3", "\xCF\x82", 0 },                              // capital and final sigma
        { "\xC3\x97", "\xC3\xB7", -1 },                             // multiplication and division signs
        { "\xE9" "a", "\xC3\x89" "b", -1 },                         // letters order, not bytes
        { "z", "\xC3\xA0", -1 },
        { "abc", "ab", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int order = CompareFileNamesIgnoringCase(c.a, c.b);
        // Only the sign of the comparison counts, so it is reduced to -1, 0 or 1 before the check.
        EXPECT_EQ(c.order, order < 0 ? -1 : order > 0 ? 1 : 0);
        // The arguments are swapped here, so equality is shown to hold in both directions and to
        // agree with an order of 0.
        EXPECT_EQ(c.order == 0, SameFileNameIgnoringCase(c.b, c.a));
    }
    EXPECT_TRUE(IsUtf8FileName("plain"));
    EXPECT_TRUE(IsUtf8FileName("\xF0\x9F\x90\x9F"));
    // 0xEA opens a three-byte sequence, but the "v" after it is no continuation byte. Such
    // malformed text is what the comparison reads as Latin-1.
    EXPECT_FALSE(IsUtf8FileName("R\xEAves"));
    EXPECT_FALSE(IsUtf8FileName("\xC0\xAF"));                       // an overlong "/"
    EXPECT_FALSE(IsUtf8FileName("\xED\xA0\x80"));                   // a surrogate
    EXPECT_FALSE(IsUtf8FileName("\xC3"));                           // cut short
}

// ---------------------------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------------------------

TEST(HalUnixFolders, CreateFolderPathMakesEveryLevelPrivate)
{
    // The last level is made even without a closing separator. RemoveFolderTree differs here: it
    // takes a last component without one as not belonging to the folders to remove.
    EXPECT_TRUE(CreateFolderPath("a/b/c"));
    EXPECT_EQ(ModeOf("a"), 0700);
    EXPECT_EQ(ModeOf("a/b"), 0700);
    EXPECT_EQ(ModeOf("a/b/c"), 0700);
    // Again: everything exists already.
    EXPECT_TRUE(CreateFolderPath("a\\b\\c\\"));
    // The doubled and the closing slash name no level of their own, so just x and x/y are made.
    EXPECT_TRUE(CreateFolderPath("x//y/"));
    EXPECT_TRUE(IsDir("x/y"));
}

TEST(HalUnixFolders, CreateFolderPathReusesAFolderOfAnotherCase)
{
    mkdir("A", 0700);
    EXPECT_TRUE(CreateFolderPath("a/b/c"));
    EXPECT_TRUE(IsDir("A/b/c"));
    EXPECT_FALSE(Exists("a"));

    // A folder an earlier version named in Latin-1, asked for in UTF-8: the shorter spelling is
    // reused and the rest of the path made below it.
    mkdir("Niv\xEAl", 0700);
    // The name asked for takes 6 bytes and the one on disk 5, so the rest of the path has to move
    // up by one byte before the levels below are made.
    EXPECT_TRUE(CreateFolderPath("NIV\xC3\x8AL/x/y"));
    EXPECT_TRUE(IsDir("Niv\xEAl/x/y"));
    EXPECT_FALSE(Exists("NIV\xC3\x8AL"));
}

TEST(HalUnixFolders, CreateFolderPathFailsOverAFile)
{
    WriteDiskFile("plain", "x");
    EXPECT_FALSE(CreateFolderPath("plain/sub"));
    // The path exists already, but as a file; success would promise a folder that is not there.
    EXPECT_FALSE(CreateFolderPath("plain"));
    EXPECT_FALSE(CreateFolderPath(""));
}

TEST(HalUnixFolders, RemoveFolderTreeRemovesEmptyFoldersFromTheInside)
{
    ASSERT_TRUE(CreateFolderPath("a/b/c"));
    // This file alone would keep b from being removed. The removal deletes it along the way, so b
    // counts as empty and a can follow.
    WriteDiskFile("a/b/vssver.scc", "");
    EXPECT_TRUE(RemoveFolderTree("a/b/c/"));
    EXPECT_FALSE(Exists("a"));
}

TEST(HalUnixFolders, RemoveFolderTreeStopsAtAFolderThatIsNotEmpty)
{
    ASSERT_TRUE(CreateFolderPath("a/b/c"));
    WriteDiskFile("a/b/keep.txt", "keep");
    WriteDiskFile("a/vssver.scc", "");
    // The result is true although a and b stay: c, the innermost folder named, was removed, and
    // the first folder with other contents ends the climb without an error.
    EXPECT_TRUE(RemoveFolderTree("a/b/c/"));
    EXPECT_FALSE(Exists("a/b/c"));
    EXPECT_EQ(ReadDiskFile("a/b/keep.txt"), "keep");
    // b stayed, so a (which holds b) was not tried and keeps its marker file.
    EXPECT_TRUE(Exists("a/vssver.scc"));
}

TEST(HalUnixFolders, RemoveFolderTreeKeepsTheLastComponentWithoutASeparator)
{
    ASSERT_TRUE(CreateFolderPath("p/q"));
    // Without a closing separator the innermost folder to remove is p. It is not empty, so nothing
    // is removed and the result is false.
    EXPECT_FALSE(RemoveFolderTree("p/q"));                // p holds q, q is not named
    EXPECT_TRUE(IsDir("p/q"));
    EXPECT_TRUE(RemoveFolderTree("P/Q/"));                // case is corrected first
    EXPECT_FALSE(Exists("p"));
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

TEST(HalUnixFiles, CopyFileCopiesBytesAndPermissions)
{
    char big[30000];
    // The letters repeat every 26 bytes, which divides no power of two. A 4096-byte block that was
    // lost or misplaced would shift the text by 14 letters (4096 = 157 * 26 + 14) and show up in
    // the comparison.
    for (size_t i = 0; i < sizeof(big) - 1; ++i)
        big[i] = (char)('a' + i % 26);
    big[sizeof(big) - 1] = 0;
    WriteDiskFile("Source.txt", big);
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so the target
    // can have it only from the source.
    chmod("Source.txt", 0640);
    mkdir("Out", 0700);

    // Case is corrected on both sides: the source finds "Source.txt", and the target goes into the
    // existing folder "Out".
    EXPECT_TRUE(HalCopyFile("source.TXT", "out/Copy.txt", false));
    EXPECT_TRUE(ReadDiskFile("Out/Copy.txt") == big);
    EXPECT_EQ(ModeOf("Out/Copy.txt"), 0640);

    // An existing target is replaced unless the caller forbids it.
    WriteDiskFile("Small.txt", "small");
    // With the last argument true an existing target makes the copy fail, and its old contents
    // must survive.
    EXPECT_FALSE(HalCopyFile("Small.txt", "Out/Copy.txt", true));
    EXPECT_TRUE(ReadDiskFile("Out/Copy.txt") == big);
    // "copy.txt" meets the existing "Copy.txt" and replaces it under the spelling on disk; a
    // second file differing only in case must not appear.
    EXPECT_TRUE(HalCopyFile("Small.txt", "Out/copy.txt", false));
    EXPECT_EQ(ReadDiskFile("Out/Copy.txt"), "small");
    EXPECT_FALSE(Exists("Out/copy.txt"));
}

TEST(HalUnixFiles, FailedCopyLeavesNoTargetAndNoTemporaryFile)
{
    mkdir("Out", 0700);
    EXPECT_FALSE(HalCopyFile("Missing.txt", "Out/Copy.txt", false));
    EXPECT_FALSE(Exists("Out/Copy.txt"));
    mkdir("Folder", 0700);
    // A folder can be opened for reading like a file, but it cannot be copied as one.
    EXPECT_FALSE(HalCopyFile("Folder", "Out/Copy.txt", false));
    WriteDiskFile("Source.txt", "x");
    // Copying does not make missing folders for the target.
    EXPECT_FALSE(HalCopyFile("Source.txt", "NoSuchFolder/Copy.txt", false));
    // RemoveFolderTree succeeds here only if Out is empty, so this also reveals a temporary file
    // of any name that a failed copy left behind.
    EXPECT_TRUE(RemoveFolderTree("Out/"));                // Out was left empty
}

TEST(HalUnixFiles, WritabilityAndReadOnlyFlag)
{
    WriteDiskFile("File.txt", "x");
    mkdir("Folder", 0700);
    EXPECT_TRUE(CanWriteFile("file.txt"));
    // For a file that does not exist yet, the question becomes whether its folder would take a new
    // one.
    EXPECT_TRUE(CanWriteFile("New.txt"));                 // the working folder exists
    EXPECT_TRUE(CanWriteFile("folder/New.txt"));
    EXPECT_FALSE(CanWriteFile("Nowhere/New.txt"));
    EXPECT_FALSE(IsReadOnly("File.txt"));
    // A missing file does not count as read-only, so false does not tell that the file exists.
    EXPECT_FALSE(IsReadOnly("Missing.txt"));

    chmod("File.txt", 0444);
    if (geteuid() != 0) {
        // Root may write anything, so only other users see the file as read-only.
        EXPECT_TRUE(IsReadOnly("file.txt"));
        EXPECT_FALSE(CanWriteFile("File.txt"));
    }
    ClearReadOnly("FILE.txt");
    // 0444 becomes 0666: the write permission comes back for owner, group and others alike.
    EXPECT_EQ(ModeOf("File.txt"), 0666);
    EXPECT_FALSE(IsReadOnly("File.txt"));
}

TEST(HalUnixFiles, BackupMovesTheFileUnderBackupReplacingAnOlderOne)
{
    ASSERT_TRUE(CreateFolderPath("Levels"));
    ASSERT_TRUE(CreateFolderPath("Backup/Levels"));
    // The backup path is "Backup/", then the file's path as spelled on disk, then ".BAK". An older
    // file already stands there, so the move has to replace it.
    WriteDiskFile("Backup/Levels/my.qzt.BAK", "old backup");
    WriteDiskFile("Levels/my.qzt", "current");

    EXPECT_TRUE(HalBackupFile("levels/MY.qzt"));
    EXPECT_FALSE(Exists("Levels/my.qzt"));
    EXPECT_EQ(ReadDiskFile("Backup/Levels/my.qzt.BAK"), "current");

    // The backup moves the file instead of copying it, so a second call finds no source and fails.
    // The backup made before is then the only copy.
    EXPECT_FALSE(HalBackupFile("Levels/my.qzt"));         // gone now
    WriteDiskFile("Top.txt", "top");
    EXPECT_TRUE(HalBackupFile("Top.txt"));
    EXPECT_EQ(ReadDiskFile("Backup/Top.txt.BAK"), "top");
}

TEST(HalUnixFiles, BackupRefusesAPathThatWouldLeaveTheBackupFolder)
{
    mkdir("inner", 0700);
    WriteDiskFile("Outside.txt", "x");
    // The source exists and can be reached by this path, so the refusal comes from the ".." in it.
    // The file must stay where it is.
    EXPECT_FALSE(HalBackupFile("inner/../Outside.txt"));
    EXPECT_EQ(ReadDiskFile("Outside.txt"), "x");
}

TEST(HalUnixFiles, MakeUniqueFileNameTakesTheFirstFreeNumber)
{
    WriteDiskFile("Shot 00.jpg", "");
    WriteDiskFile("SHOT 01.JPG", "");                         // taken, whatever its case
    char name[64];
    // The pattern is a printf format that takes one number. Counting starts at 0; 00 and 01 are
    // taken, so 02 is the first free one.
    ASSERT_TRUE(HalMakeUniqueFileName(name, sizeof(name), "Shot %02d.jpg"));
    EXPECT_STREQ(name, "Shot 02.jpg");
    // "Shot 02.jpg" needs 12 bytes with its end mark; a name cut to 8 would no longer be the one
    // found free.
    char tiny[8];
    EXPECT_FALSE(HalMakeUniqueFileName(tiny, sizeof(tiny), "Shot %02d.jpg"));
}

// ---------------------------------------------------------------------------------------------
// File times
// ---------------------------------------------------------------------------------------------

TEST(HalUnixFileTime, ConvertsBetweenPosixAndFileTime)
{
    // File time counts steps of 100 nanoseconds from the start of 1601, which lies 11644473600
    // seconds before 1970. Times 10000000 that gives 116444736000000000. The line for -11644473600
    // checks the other end, where file time is 0.
    EXPECT_EQ(PosixTimeToFileTime(0), 116444736000000000LL);
    EXPECT_EQ(FileTimeToPosixTime(116444736000000000LL), 0);
    EXPECT_EQ(PosixTimeToFileTime(-11644473600LL), 0);
    // This number of seconds is above 2147483647, so the round trip fails if either direction
    // passes through a signed 32-bit value.
    EXPECT_EQ(FileTimeToPosixTime(PosixTimeToFileTime(4102444800LL)), 4102444800LL);  // 2100
    int64_t now = GetSystemTimeAsFileTime();
    // The two clocks are read one after the other and the conversion yields whole seconds, so a
    // small difference is allowed.
    EXPECT_LE(llabs(FileTimeToPosixTime(now) - (int64_t)time(nullptr)), 2);
}

TEST(HalUnixFileTime, DosDateAndTimeAreLocalTime)
{
    // 2001-02-03 04:05:06, read in UTC (the tests run with TZ=UTC).
    uint16_t date = (uint16_t)((21 << 9) | (2 << 5) | 3);
    // DOS time keeps seconds in steps of two, so the 3 in the low bits stands for 6 seconds. The
    // date counts years from 1980, which makes 21 the year 2001.
    uint16_t time = (uint16_t)((4 << 11) | (5 << 5) | 3);
    EXPECT_EQ(DosDateTimeToFileTime(date, time), PosixTimeToFileTime(981173106LL));
}

TEST(HalUnixFileTime, SetsAndReadsTimesOnDisk)
{
    WriteDiskFile("Timed.txt", "x");
    int64_t modified = PosixTimeToFileTime(1000000000);
    int64_t accessed = PosixTimeToFileTime(1100000000);
    // Flag 4 names the modification time and flag 2 the access time. Each call must leave the
    // other time alone, which the reads below confirm; reading with flag 0 gives the modification
    // time too.
    EXPECT_TRUE(SetFileTimeOnDisk("timed.TXT", modified, 4));
    EXPECT_TRUE(SetFileTimeOnDisk("Timed.txt", accessed, 2));
    EXPECT_EQ(GetFileTimeOnDisk("Timed.txt", 4), modified);
    EXPECT_EQ(GetFileTimeOnDisk("Timed.txt", 0), modified);
    EXPECT_EQ(GetFileTimeOnDisk("TIMED.txt", 2), accessed);
    // Flag 1 also sets the modification time and leaves the access time.
    EXPECT_TRUE(SetFileTimeOnDisk("Timed.txt", PosixTimeToFileTime(900000000), 1));
    EXPECT_EQ(GetFileTimeOnDisk("Timed.txt", 4), PosixTimeToFileTime(900000000));
    EXPECT_EQ(GetFileTimeOnDisk("Timed.txt", 2), accessed);

    // A missing file reads as time 0, so a caller can tell it from any ordinary file date.
    EXPECT_EQ(GetFileTimeOnDisk("Missing.txt", 4), 0);
    EXPECT_FALSE(SetFileTimeOnDisk("Missing.txt", modified, 4));
}

TEST(HalUnixFileTime, IsFileNewerComparesWholeSeconds)
{
    WriteDiskFile("Old.txt", "");
    WriteDiskFile("New.txt", "");
    // The files are one second apart, the smallest difference that this comparison sees.
    ASSERT_TRUE(SetFileTimeOnDisk("Old.txt", PosixTimeToFileTime(1000), 4));
    ASSERT_TRUE(SetFileTimeOnDisk("New.txt", PosixTimeToFileTime(1001), 4));
    EXPECT_TRUE(IsFileNewer("new.txt", "OLD.txt"));
    EXPECT_FALSE(IsFileNewer("Old.txt", "New.txt"));
    // Equal times are not newer; the comparison is strict.
    EXPECT_FALSE(IsFileNewer("New.txt", "New.txt"));
    // A pattern is not expanded, even though matching files exist. A missing file on the other
    // side likewise gives false, not "newer than nothing".
    EXPECT_FALSE(IsFileNewer("*.txt", "Old.txt"));
    EXPECT_FALSE(IsFileNewer("New.txt", "Missing.txt"));
}

// ---------------------------------------------------------------------------------------------
// Opening documents
// ---------------------------------------------------------------------------------------------

// A stand-in "xdg-open" first on PATH writes the arguments it was given, one per line.
class HalUnixOpenDocument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        // The path is absolute, so the script writes to the same place whatever working folder it
        // is started in.
        m_Log = std::string(cwd) + "/opened.log";
        mkdir("fakebin", 0700);
        // The script writes to a ".part" file and renames it at the end. The log therefore appears
        // complete, and waiting for its existence is enough; without the rename a reader could
        // catch it half written.
        std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                             m_Log + ".part'\nmv '" + m_Log + ".part' '" + m_Log + "'\n";
        WriteDiskFile("fakebin/xdg-open", script.c_str());
        chmod("fakebin/xdg-open", 0700);
        // The old PATH stays behind the new folder because the script itself needs it to find mv.
        std::string path = std::string(cwd) + "/fakebin:" + (getenv("PATH") ? getenv("PATH") : "");
        setenv("PATH", path.c_str(), 1);
    }

    // What the opener received, once it has run.
    std::string WaitForOpener()
    {
        // OpenDocument does not wait for the opener to finish, so the log is polled every 10 ms
        // for at most 5 seconds.
        for (int i = 0; i < 500 && !Exists(m_Log.c_str()); ++i)
            usleep(10000);
        return ReadDiskFile(m_Log.c_str());
    }

    // Absolute path of the log. That it exists means the opener has run to its end; tests of
    // refused documents check that it never appears.
    std::string m_Log;
};

TEST_F(HalUnixOpenDocument, PassesAWebAddressAsOneArgument)
{
    // Quotes, "$(x)", ";" and "&" would each be changed or split by a shell. The address arriving
    // unchanged on a single line shows that it was handed over as one argument.
    const char* address = "https://example.org/levels?set='a';b=$(x)&c=\"d\"";
    EXPECT_EQ(OpenDocument(address, false), 0);
    EXPECT_EQ(WaitForOpener(), std::string(address) + "\n");
}

TEST_F(HalUnixOpenDocument, PassesAnExistingFileAsItsAbsolutePath)
{
    WriteDiskFile("Documentation.htm", "<html></html>");
    // The opener must get the spelling on disk and a full path, not the text the caller passed.
    EXPECT_EQ(OpenDocument("documentation.HTM", false), 0);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    EXPECT_EQ(WaitForOpener(), std::string(cwd) + "/Documentation.htm\n");
}

namespace {
int g_LeaveCalls = 0;
int g_ReturnCalls = 0;
// Stands in for the layer that owns the screen. The argument tells the direction: false when full
// screen is left, true when it is given back.
bool CountLeave(bool returnToFullScreen)
{
    ++(returnToFullScreen ? g_ReturnCalls : g_LeaveCalls);
    return true;
}
}

TEST_F(HalUnixOpenDocument, LeavesFullScreenOnlyWhenAskedAndOnlyForAStartedOpener)
{
    SetLeaveFullScreenHook(CountLeave);
    // The counters are shared by the tests of this file, so each test clears them before it
    // counts.
    g_LeaveCalls = g_ReturnCalls = 0;
    EXPECT_EQ(OpenDocument("http://example.org/", true), 0);
    EXPECT_EQ(g_LeaveCalls, 1);
    // The text is not needed here; the wait lets the started script finish with the test's folder
    // before the test goes on.
    WaitForOpener();
    EXPECT_EQ(OpenDocument("Missing.htm", true), -1);
    // The count is still 1: a missing document is refused before the screen is touched. The return
    // count stays 0 because an opener that did start keeps the screen.
    EXPECT_EQ(g_LeaveCalls, 1);
    EXPECT_EQ(g_ReturnCalls, 0);
    // The hook is one setting for the whole process, so it is taken out again and later tests do
    // not call into these counters.
    SetLeaveFullScreenHook(nullptr);
}

// Without a runnable opener the player keeps his full screen: one that is not on PATH is never
// left for, and one that is there but cannot be started gives the screen back.
TEST_F(HalUnixOpenDocument, KeepsFullScreenWhenTheOpenerCannotStart)
{
    WriteDiskFile("Documentation.htm", "<html></html>");
    // SetUp has just set PATH, so getenv cannot return null here.
    const std::string path = getenv("PATH");
    SetLeaveFullScreenHook(CountLeave);
    // m_Leaves is the expected count for both directions, since every leave must be matched by a
    // return. The second opener passes as executable by its mode but has no valid program header,
    // so the failure shows only when it is started, after full screen was left. Its literal is
    // split because the "E" would otherwise be read as a hex digit of the escape.
    struct
    {
        const char* m_Name;
        const char* m_Opener;     // contents of fakebin/xdg-open; null: none
        int         m_Leaves;
    } cases[] = {
        { "no opener on PATH", nullptr, 0 },
        { "an opener that is no program", "\x7f" "ELF not really", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // SetUp has put a working script there; it must go first, or the case without an opener
        // would find it.
        unlink("fakebin/xdg-open");
        if (c.m_Opener) {
            WriteDiskFile("fakebin/xdg-open", c.m_Opener);
            chmod("fakebin/xdg-open", 0700);
        }
        // PATH holds nothing but this folder, so an xdg-open installed on the system cannot be
        // found instead. The old value returns right after the call.
        setenv("PATH", "fakebin", 1);
        g_LeaveCalls = g_ReturnCalls = 0;
        EXPECT_EQ(OpenDocument("Documentation.htm", true), -1);
        setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(g_LeaveCalls, c.m_Leaves);
        EXPECT_EQ(g_ReturnCalls, c.m_Leaves);
    }
    SetLeaveFullScreenHook(nullptr);
    EXPECT_FALSE(Exists(m_Log.c_str()));
}

TEST_F(HalUnixOpenDocument, RefusesEverythingElse)
{
    mkdir("Folder", 0700);
    // What gets through is a web address or an existing file. An existing folder, other schemes,
    // an address without a host or with a space, and text that the opener could take for an option
    // are all turned down.
    const char* refused[] = {
        "Missing.htm", "Folder", "ftp://example.org/", "file:///etc/passwd", "--help",
        "'; rm -rf ~; '", "http://", "https://example.org/a b", "",
    };
    for (const char* target : refused)
        EXPECT_EQ(OpenDocument(target, false), -1) << target;
    EXPECT_EQ(OpenDocument(nullptr, false), -1);
    // An opener started by mistake would run on its own, so it gets 100 ms to write its log before
    // the absence of the log is taken as proof.
    usleep(100000);
    EXPECT_FALSE(Exists(m_Log.c_str()));
}

// ---------------------------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------------------------

TEST(HalUnixCommandLine, SwitchesStandAsWholeWordsIgnoringCase)
{
    struct Case { const char* text; const char* name; bool present; };
    // A match must end at white space or at the end of the text; tabs and line ends count as white
    // space. In "/NoJPEGs /NOJPEG" the first hit is followed by "s", and the search gives up there
    // instead of going on to the second word. A switch needs no leading slash, as "BuildAllData"
    // shows.
    const Case cases[] = {
        { "/nojpeg /SkipMovies",  "/NoJPEG",     true  },
        { "/NoJPEGs",             "/NoJPEG",     false },
        // The first occurrence decides, even when a later one would match.
        { "/NoJPEGs /NOJPEG",     "/NoJPEG",     false },
        { "/NOJPEG /NoJPEGs",     "/NoJPEG",     true  },
        { "/SkipMovies",          "/SkipMovies", true  },
        { "x\t/SkipMovies\r\n",   "/SkipMovies", true  },
        { "BuildAllData",         "BuildAllData", true },
        { "",                     "/NoJPEG",     false },
    };
    for (const Case& c : cases) {
        SetCommandLine(c.text);
        EXPECT_EQ(HasCommandLineSwitch(c.name), c.present) << c.text;
    }
    // The command line is kept for the whole process, so it is emptied again for the tests that
    // follow.
    SetCommandLine("");
}

// ---------------------------------------------------------------------------------------------
// Mutex and processor
// ---------------------------------------------------------------------------------------------

// The platform owns no event queue and no display: both questions go to the layer that
// installed an answer, and without one nothing happens.
namespace {
int g_QuitPosts = 0;
void CountQuitPost() { ++g_QuitPosts; }
int AnswerDepth24() { return 24; }
}

TEST(HalUnixProcessServices, QuitRequestsAndTheDesktopDepthGoToTheInstalledHooks)
{
    g_QuitPosts = 0;
    // Null takes a hook out, so the test starts from the state without answers whatever ran
    // before. A quit request is then dropped and the desktop depth reads as 0.
    SetQuitEventPoster(nullptr);
    SetDesktopDepthReader(nullptr);
    PostQuitEvent();
    EXPECT_EQ(g_QuitPosts, 0);
    EXPECT_EQ(GetDesktopBitDepth(), 0);

    SetQuitEventPoster(CountQuitPost);
    SetDesktopDepthReader(AnswerDepth24);
    PostQuitEvent();
    EXPECT_EQ(g_QuitPosts, 1);
    EXPECT_EQ(GetDesktopBitDepth(), 24);
    // The hooks point at functions of this test; removing them keeps later quit requests out of
    // the counter.
    SetQuitEventPoster(nullptr);
    SetDesktopDepthReader(nullptr);
}

TEST(HalUnixProcessor, AnswersTheFixedValuesOfThisPlatform)
{
    CCPUInfo* info = GetCPUInfo();
    ASSERT_NE(info, nullptr);
    // Each call returns the same object, so a caller must not delete it.
    EXPECT_EQ(info, GetCPUInfo());
    EXPECT_EQ(info->GetClass(), 8);
    EXPECT_FALSE(info->HasMMX());
    EXPECT_STREQ(info->GetVendorName(), "Unknown");
    EXPECT_STREQ(info->GetProcessorName(), "Unknown");
    EXPECT_TRUE(info->HasSSE());                          // every x86_64 processor has both
    EXPECT_TRUE(info->HasSSE2());
    EXPECT_FALSE(info->HasAltiVec());
}

namespace {
// Shared between the test and its second thread. The thread writes entered only while it holds the
// mutex, and the test reads it either while holding the mutex itself or after the join, so the two
// do not overlap as long as the lock works.
struct CLockProbe
{
    CMutex*         mutex;
    volatile bool   entered;
};

void* TakeMutex(void* argument)
{
    CLockProbe* probe = (CLockProbe*)argument;
    // Blocks here as long as the test holds the mutex, so entered turns true only once the lock
    // has really been handed over.
    probe->mutex->Lock();
    probe->entered = true;
    probe->mutex->Unlock();
    return nullptr;
}
}

TEST(HalUnixMutex, HoldsOffAnotherThreadUntilUnlocked)
{
    CMutex mutex;
    CLockProbe probe = { &mutex, false };
    mutex.Lock();
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, nullptr, TakeMutex, &probe), 0);
    // Gives the thread time to reach its Lock call. If it is slower than that, entered is still
    // false, so a busy machine cannot make this check fail.
    usleep(50000);
    EXPECT_FALSE(probe.entered);
    mutex.Unlock();
    // mutex and probe live on this stack frame, so the thread must have ended before the test
    // returns. The join also makes its last write visible to the check below.
    pthread_join(thread, nullptr);
    EXPECT_TRUE(probe.entered);
}

// The thread that holds the lock may take it again; another waits until every hold is released.
TEST(HalUnixMutex, IsRecursiveForTheThreadThatHoldsIt)
{
    CMutex mutex;
    CLockProbe probe = { &mutex, false };
    mutex.Lock();
    // With a lock that is not recursive this second call could not succeed, because the only
    // thread able to release it is the one asking.
    mutex.Lock();
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, nullptr, TakeMutex, &probe), 0);
    // One of two holds is released, so the count goes from 2 to 1 and the other thread must still
    // wait. Only the second Unlock lets it in.
    mutex.Unlock();
    usleep(50000);
    EXPECT_FALSE(probe.entered);
    mutex.Unlock();
    pthread_join(thread, nullptr);
    EXPECT_TRUE(probe.entered);
}
