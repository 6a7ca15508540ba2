// Folder listings on the engine's strings, path case on a CJString, and the folder-wide delete and
// copy of data files.
#include "FolderFiles.h"

#include "ArrayPOD.h"
#include "FileFlags.h"
#include "HalUnix.h"
#include "JString.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileTestSupport;

// Puts Data/Frames/Button.frm on disk in mixed case, relative to the working folder, so that a
// request in another case has something to be corrected to. The mkdir results go unchecked, so a
// folder that is already there does not fail the setup.
class HalUnixPathCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mkdir("Data", 0700);
        mkdir("Data/Frames", 0700);
        WriteDiskFile("Data/Frames/Button.frm", "button");
    }
};

TEST_F(HalUnixPathCase, StringFormCorrectsInPlace)
{
    CJString path("data\\frames\\BUTTON.frm");
    EXPECT_TRUE(ResolvePathCase(path));
    EXPECT_STREQ(path.GetText(), "Data/Frames/Button.frm");
    // Correction goes as far as the path exists: DATA becomes Data, the missing last part stays as
    // given, and the result is false. The copy made before the call must keep its old spelling,
    // even if the two strings share their text.
    CJString other("DATA/missing");
    CJString shared = other;
    EXPECT_FALSE(ResolvePathCase(other));
    EXPECT_STREQ(other.GetText(), "Data/missing");
    EXPECT_STREQ(shared.GetText(), "DATA/missing");
    CJString empty;
    EXPECT_FALSE(ResolvePathCase(empty));

    // An earlier version's Latin-1 name asked for in UTF-8: the string takes the shorter spelling.
    WriteDiskFile("Data/R\xEAves.QZT", "legacy");
    // The request spells the accented letter as two bytes, C3 AA, and the disk name as the single
    // byte EA, so 15 bytes go in and 14 come out.
    CJString legacy("data/r\xC3\xAAVES.qzt");
    EXPECT_TRUE(ResolvePathCase(legacy));
    EXPECT_STREQ(legacy.GetText(), "Data/R\xEAves.QZT");
    EXPECT_EQ(legacy.GetLength(), 14u);
}

TEST(HalUnixFolders, ListingIsSortedIgnoringCaseAndFilteredByPrefix)
{
    ASSERT_TRUE(CreateFolderPath("Art/-Source"));
    ASSERT_TRUE(CreateFolderPath("Art/-frames"));
    // BANANA.tga and banana.TGA are equal when case is ignored, so something else must order them:
    // the upper-case name has to come first, although it is written second.
    const char* files[] = { "Art/zebra.tga", "Art/Apple.tga", "Art/banana.TGA", "Art/BANANA.tga",
                            "Art/-notes.txt" };
    for (const char* file : files)
        WriteDiskFile(file, "");

    // Joins the names so that one comparison checks content, order and count. "<failed>" keeps a
    // folder that cannot be listed apart from a listing that succeeds with no names.
    auto list = [](const char* folder, const char* prefix) {
        CArray<CJString> names;
        std::string joined = ListFolderSorted(folder, prefix, names) ? "" : "<failed>";
        for (uint32_t i = 0; i < names.GetCount(); ++i)
            joined += std::string(names[i].GetText()) + ";";
        return joined;
    };
    EXPECT_EQ(list("Art", nullptr), "-frames;-notes.txt;-Source;Apple.tga;BANANA.tga;banana.TGA;zebra.tga;");
    EXPECT_EQ(list("art/", ""), "-frames;-notes.txt;-Source;Apple.tga;BANANA.tga;banana.TGA;zebra.tga;");
    EXPECT_EQ(list("ART", "-"), "-frames;-notes.txt;-Source;");
    EXPECT_EQ(list("Art", "BAN"), "BANANA.tga;banana.TGA;");
    EXPECT_EQ(list("Art", "x"), "");
    EXPECT_EQ(list("Nowhere", nullptr), "<failed>");
}

// Names beyond ASCII sort by their letters, whether written in UTF-8 (by the game) or in Latin-1
// (by an earlier version), and come back as the bytes on disk.
TEST(HalUnixFiles, ListingsSortNonAsciiNamesByTheirLettersInEitherForm)
{
    ASSERT_TRUE(CreateFolderPath("Sets"));
    // Some literals are split after the escape because a hex escape swallows the hex digits that
    // follow it, such as the "a" after E9.
    const char* written[] = { "\xC3\x89" "b.QZT", "\xE9" "a.QZT", "zebra.QZT", "\xC5\x81ucja.QZT", "R\xEAves.QZT",
                              "Rome.QZT" };
    for (const char* name : written)
        WriteDiskFile(std::string("Sets/") + name, "x");
    CArray<CJString> names;
    ASSERT_TRUE(ListFolderSorted("Sets", nullptr, names));
    std::string joined;
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        joined += std::string(names[i].GetText()) + ";";
    // R, o < R, ê; z < é; éa (Latin-1) < Éb (UTF-8); é < Ł.
    EXPECT_EQ(joined, "Rome.QZT;R\xEAves.QZT;zebra.QZT;\xE9" "a.QZT;\xC3\x89" "b.QZT;\xC5\x81ucja.QZT;");
}

TEST(HalUnixFiles, FolderWideCopyAndDeleteKeepToTheFolderItself)
{
    ASSERT_TRUE(CreateFolderPath("Src/Sub"));
    WriteDiskFile("Src/a.txt", "A");
    WriteDiskFile("Src/B.TXT", "B");
    WriteDiskFile("Src/c.dat", "C");
    WriteDiskFile("Src/Sub/d.txt", "D");
    chmod("Src/c.dat", 0444);

    // The extension matches in either case, so a.txt and B.TXT make 2. The empty extension below
    // takes c.dat too and makes 3.
    EXPECT_EQ(CopyAllFilesInFolder("Src", 0, "Dst", FILE_CREATE_FOLDERS, "txt"), 2u);
    EXPECT_EQ(ReadDiskFile("Dst/a.txt"), "A");
    EXPECT_EQ(ReadDiskFile("Dst/B.TXT"), "B");
    EXPECT_FALSE(Exists("Dst/c.dat"));                    // another extension
    EXPECT_FALSE(Exists("Dst/d.txt"));                    // a sub-folder's file
    EXPECT_FALSE(Exists("Dst/Sub"));
    EXPECT_EQ(CopyAllFilesInFolder("Src", 0, "Dst2", FILE_CREATE_FOLDERS, ""), 3u);
    EXPECT_EQ(ReadDiskFile("Dst2/c.dat"), "C");

    // The read-only c.dat is among the 3 deleted. The folder itself stays, still holding Sub, so
    // the second call finds nothing to delete.
    EXPECT_EQ(DeleteAllFilesInFolder("src/", true), 3u);
    EXPECT_FALSE(Exists("Src/a.txt"));
    EXPECT_FALSE(Exists("Src/c.dat"));
    EXPECT_EQ(ReadDiskFile("Src/Sub/d.txt"), "D");
    EXPECT_EQ(DeleteAllFilesInFolder("Src", false), 0u);
    EXPECT_EQ(DeleteAllFilesInFolder("Missing", false), 0u);
    EXPECT_EQ(CopyAllFilesInFolder("Missing", 0, "Dst", FILE_CREATE_FOLDERS, ""), 0u);
}
