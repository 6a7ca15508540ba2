// Loading and building sequences: the image choice of a build, the chain the images load
// through, the rebuild decision, the property-change hook and the sequence list.
#include "ArchiveProvider.h"
#include "BlitType.h"
#include "FatalReportTestSupport.h"
#include "FileSystem.h"
#include "MemFile.h"
#include "Compress.h"
#include "FileFlags.h"
#include "Frame.h"
#include "FrameBuildSettings.h"
#include "FrameFilter.h"
#include "FrameFilters.h"
#include "FilterChangeBitDepth.h"
#include "ObjectNaming.h"
#include "ObjectStream.h"
#include "PropertyTypes.h"
#include "Sequence.h"
#include "SequenceFrameInfoList.h"
#include "SequenceList.h"
#include "SpritesTestSupport.h"
#include "TGAFileIO.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>
#include <sys/stat.h>
#include <time.h>
#include <utime.h>

#include <string>
#include <vector>

namespace {

const char kCompiled[] = "Cache/Resources/Fish.Sequence";

// The change guard and the property-changed hook are static state of CSequence and outlive a test.
// The constant exists so that its initializer registers this reset before the tests run.
const bool s_Registered = TestIsolation::AddReset([] {
    CSequence::SSetChangeGuard(false);
    CSequence::SSetPropertyChangedHook(&CSequence::OnPropertyChanged);
});

// A failed ASSERT returns from this helper but not from the calling test. Binary mode keeps the
// \r\n line ends as they are given.
void WriteText(const char* path, const std::string& text)
{
    FILE* f = fopen(path, "wb");
    ASSERT_NE(nullptr, f);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

bool Exists(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0;
}

// Sets access and modification time to the same whole second, which lets a test make two files
// exactly equally old. The file must exist, or utime fails.
void SetTime(const char* path, time_t when)
{
    struct utimbuf times = { when, when };
    ASSERT_EQ(0, utime(path, &times)) << path;
}

// Images named as given in Resources/-Fish, image k opaque and k + 1 pixels wide.
void MakeImages(const std::vector<std::string>& names)
{
    // The results of mkdir are ignored, so a second call with the folders already there goes on
    // and overwrites the images.
    mkdir("Resources", 0755);
    mkdir("Resources/-Fish", 0755);
    for (size_t k = 0; k < names.size(); ++k) {
        CFrame frame;
        // The width serves as the identity of an image: FrameWidths reads it back to tell which
        // images became frames and in what order.
        frame.Create(uint32_t(k + 1), 3, 32);
        frame.Fill(CPixelColor(200, 150, 100, 255));
        std::string path = "Resources/-Fish/" + names[k];
        ASSERT_TRUE(WriteTGA(&frame, path.c_str(), FILE_CREATE | FILE_WRITE)) << path;
    }
}

std::vector<std::string> Numbered(int count)
{
    std::vector<std::string> names;
    char name[32];
    for (int i = 1; i <= count; ++i) {
        // Zero padding makes the order by name equal the order by number: 0009.tga comes before
        // 0010.tga.
        snprintf(name, sizeof(name), "%04d.tga", i);
        names.push_back(name);
    }
    return names;
}

// Gives -1 for an empty slot, so a missing frame shows up in a comparison and does not shift the
// widths after it.
std::vector<int> FrameWidths(CSequence& sequence)
{
    std::vector<int> widths;
    for (uint32_t i = 0; i < sequence.GetFrameCount(); ++i)
        widths.push_back(sequence.GetFrame(i) ? sequence.GetFrame(i)->GetWidth() : -1);
    return widths;
}

// The frame table of the compiled file.
bool ReadCompiledList(CSequenceFrameInfoList& list)
{
    CFile file;
    if (!file.Open(kCompiled, FILE_READ))
        return false;
    CZLibCompressor compressor;
    uint32_t size = 0;
    // The first block of the compiled file unpacks to text with two objects in a row, the sequence
    // and then its frame table. ReadBlock returns an array that the caller frees with delete[].
    uint8_t* text = compressor.ReadBlock(file, &size);
    if (!text)
        return false;
    spritestest::CMemoryFile textFile(spritestest::Bytes(text, text + size));
    delete[] text;
    CSequence sequence;
    // The sequence is read first just to move the position on to the frame table. If that read
    // fails, && skips the second one and the list stays untouched.
    return ReadObjectAscii(&sequence, textFile) && ReadObjectAscii(&list, textFile);
}

// Starts at GetNext because the head is a plain CFrameFilter that only anchors the chain; its own
// id is not part of the result.
std::vector<int32_t> ChainIds(CFrameFilter* chain)
{
    std::vector<int32_t> ids;
    for (CFrameFilter* f = chain->GetNext(); f; f = f->GetNext())
        ids.push_back(f->GetId());
    return ids;
}

class SequenceLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frame bit depth is global, so the old value is kept and TearDown puts it back for
        // the tests that follow.
        m_PreviousDepth = GetFrameBitDepth();
        SetFrameBitDepth(32);
    }
    void TearDown() override { SetFrameBitDepth(m_PreviousDepth); }

    uint32_t m_PreviousDepth = 8;
};

TEST_F(SequenceLoadTest, BuildChoosesImagesByStepAndWritesMissingProperties)
{
    struct Case { const char* properties; std::vector<int> widths; };
    // With 11 images a step of 3 takes the indexes 0, 3, 6 and 9, which are the widths 1, 4, 7 and
    // 10. The last image, width 11, is off the step and joins only when its property asks for it.
    const Case cases[] = {
        { nullptr, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
        { "Use Every=3\r\n", { 1, 4, 7, 10 } },
        { "Use Every=3\r\nAlways Include Last Frame=1\r\n", { 1, 4, 7, 10, 11 } },
    };
    MakeImages(Numbered(11));
    for (const Case& c : cases) {
        // Both files are removed for each case: a compiled file left over could be loaded in place
        // of a build, and an old properties file would carry its step into the next case.
        remove("Resources/-Fish/Properties.txt");
        remove(kCompiled);
        if (c.properties)
            WriteText("Resources/-Fish/Properties.txt", std::string("CSequence\r\n{\r\n") + c.properties + "}\r\n");
        CSequence sequence;
        ASSERT_TRUE(sequence.LoadOrBuild("Resources", "Fish", nullptr));
        EXPECT_EQ(c.widths, FrameWidths(sequence)) << (c.properties ? c.properties : "none");
        // Holds for the first case too, where the test wrote no properties file and the build had
        // to create it.
        EXPECT_TRUE(Exists("Resources/-Fish/Properties.txt"));
        EXPECT_TRUE(Exists(kCompiled));
    }
}

TEST_F(SequenceLoadTest, ImagesLoadThroughTheChainWithoutDepthAndRunLength)
{
    MakeImages(Numbered(2));
    struct Case { const char* properties; bool wasRLE; };
    const Case cases[] = { { "", true }, { "Run Length Encode=0\r\n", false } };
    for (const Case& c : cases) {
        WriteText("Resources/-Fish/Properties.txt", std::string("CSequence\r\n{\r\n") + c.properties + "}\r\n");
        remove(kCompiled);
        CSequence defaults;
        CFrameFilter chain;
        // Copies the default chain of a separate sequence behind a local head, so the caller's
        // chain can be inspected after the load.
        defaults.MakeDefaultFilterChain()->CopyChain(chain);
        CSequence sequence;
        ASSERT_TRUE(sequence.LoadOrBuild("Resources", "Fish", &chain));
        // The same four ids are expected for both property texts. Id 11, which
        // ListLoadsWithACopyOfItsChain looks up as the bit-depth filter, is not among them.
        EXPECT_EQ((std::vector<int32_t>{ 2, 3, 6, 7 }), ChainIds(&chain)) << c.properties;
        CSequenceFrameInfoList list;
        ASSERT_TRUE(ReadCompiledList(list));
        // Whether the frames were run-length encoded is recorded in the frame table. An empty
        // property block gives 1, so encoding is on unless the properties turn it off.
        EXPECT_EQ(c.wasRLE ? 1u : 0u, list.m_WasRLE) << c.properties;
        EXPECT_EQ(2u, sequence.GetFrameCount());
    }
}

TEST_F(SequenceLoadTest, ImagesOrderByLowerCaseNameAndAFolderWithoutImagesBuildsNothing)
{
    MakeImages({ "Walk10.tga", "walk2.tga", "WALK1.tga" });     // widths 1, 2, 3 in that order
    CSequence sequence;
    ASSERT_TRUE(sequence.LoadOrBuild("Resources", "Fish", nullptr));
    // The names compare as lower-case text and not by number. walk1.tga comes before walk10.tga
    // because '.' sorts before '0', and walk10.tga before walk2.tga because '1' sorts before '2',
    // which gives the widths 3, 1, 2.
    EXPECT_EQ((std::vector<int>{ 3, 1, 2 }), FrameWidths(sequence));

    mkdir("Resources/-Empty", 0755);
    CSequence empty;
    EXPECT_FALSE(empty.BuildFromImages("Resources", "Empty", nullptr));
    EXPECT_FALSE(empty.LoadOrBuild("Resources", "Empty", nullptr));
    // A build that finds no images must also leave no properties file behind in the folder.
    EXPECT_FALSE(Exists("Resources/-Empty/Properties.txt"));
}

TEST_F(SequenceLoadTest, RebuildWhenAnImageIsNewerButNotForPropertiesOfTheSameSecond)
{
    MakeImages(Numbered(3));
    CSequence sequence;
    // This first load creates the properties file and the compiled file, which SetTime needs to
    // find on disk.
    ASSERT_TRUE(sequence.LoadOrBuild("Resources", "Fish", nullptr));
    time_t base = time(nullptr) - 100;
    for (const std::string& name : Numbered(3))
        SetTime(("Resources/-Fish/" + name).c_str(), base);
    SetTime("Resources/-Fish/Properties.txt", base);
    // The compiled file is dated base + 5. Sources at base or base + 5 do not ask for a rebuild,
    // and a source at base + 6 does, so equal times count as up to date.
    SetTime(kCompiled, base + 5);
    EXPECT_FALSE(sequence.NeedsRebuild("Resources", "Fish"));
    SetTime("Resources/-Fish/Properties.txt", base + 5);
    EXPECT_FALSE(sequence.NeedsRebuild("Resources", "Fish"));
    SetTime("Resources/-Fish/0002.tga", base + 6);
    EXPECT_TRUE(sequence.NeedsRebuild("Resources", "Fish"));
    // The image goes back to base first, so the next answer can come only from the properties
    // file.
    SetTime("Resources/-Fish/0002.tga", base);
    SetTime("Resources/-Fish/Properties.txt", base + 6);
    EXPECT_TRUE(sequence.NeedsRebuild("Resources", "Fish"));
    remove(kCompiled);
    // Without a compiled file there is nothing to compare with, and the answer is false. A caller
    // can't use this method to learn that a first build is due; LoadOrBuild covers that case
    // itself, as the earlier tests show.
    EXPECT_FALSE(sequence.NeedsRebuild("Resources", "Fish"));
}

// Gives the same path to whatever object asks, so the sequence under test is saved to the
// properties file of the Fish folder.
bool NameFish(const CObject*, CJString* name)
{
    *name = "Resources/-Fish/Properties.txt";
    return true;
}

TEST_F(SequenceLoadTest, BuildPropertyChangesSaveAndRebuild)
{
    MakeImages(Numbered(4));
    CSequence sequence;
    ASSERT_TRUE(sequence.LoadOrBuild("Resources", "Fish", nullptr));
    ASSERT_EQ(4u, sequence.GetFrameCount());
    // Other name hooks are cleared so that NameFish is the one that answers. The call at the end
    // of the test takes it out again, because the hooks are global.
    RemoveAllObjectHooks();
    AddObjectNameHook(&NameFish);
    // The rebuild happens when the saved properties are newer than the compiled file.
    SetTime(kCompiled, time(nullptr) - 10);
    // The setter runs the property-changed hook, which saves the properties and then rebuilds. The
    // compiled file was dated ten seconds back because a save within the same second would not
    // count as newer. A step of 2 over four images takes the indexes 0 and 2, widths 1 and 3.
    sequence.SetPropertyFromText("Use Every", CJString("2"), nullptr);
    EXPECT_EQ((std::vector<int>{ 1, 3 }), FrameWidths(sequence));
    FILE* f = fopen("Resources/-Fish/Properties.txt", "rb");
    ASSERT_NE(nullptr, f);
    // The buffer starts zeroed and one byte is held back from fread, so strstr finds an end to the
    // text.
    char text[4096] = {};
    fread(text, 1, sizeof(text) - 1, f);
    fclose(f);
    EXPECT_NE(nullptr, strstr(text, "Use Every=2"));

    // Under the change guard nothing is saved or rebuilt.
    CSequence::SSetChangeGuard(true);
    sequence.SetPropertyFromText("Use Every", CJString("1"), nullptr);
    CSequence::SSetChangeGuard(false);
    // A rebuild with a step of 1 would give four frames. The count of 2 shows that the new value
    // was set without one.
    EXPECT_EQ(2u, sequence.GetFrameCount());
    RemoveAllObjectHooks();
}

TEST_F(SequenceLoadTest, ListLoadsWithACopyOfItsChain)
{
    MakeImages(Numbered(2));
    WriteText("Resources/-Fish/Properties.txt", "CSequence\r\n{\r\nDo Dither=1\r\n}\r\n");
    CSequenceList list;
    EXPECT_TRUE(list.IsFileBacked());
    EXPECT_FALSE(list.IsFilterChainSet());
    // The folder -Fish appears in the list under the name Fish, without the leading dash.
    list.Enumerate("Resources", 0);
    CSequence* fish = list.GetItemByName("Fish");
    ASSERT_NE(nullptr, fish);
    EXPECT_EQ(2u, fish->GetFrameCount());
    EXPECT_EQ(fish, list.GetObject(0));
    // The list had no filter chain before Enumerate and has one afterwards.
    EXPECT_TRUE(list.IsFilterChainSet());
    CFrameFilter chain;
    list.GetFilterChain(chain);
    EXPECT_EQ((std::vector<int32_t>{ 3, 6, 7, 8, 11 }), ChainIds(&chain));
    // The properties of Fish turn dithering on, yet the list's chain still has it off. Items load
    // through a copy, so the settings of one sequence don't leak into the next.
    EXPECT_EQ(0u, static_cast<CFilterChangeBitDepth*>(chain.FindFilter(11))->GetDither());
}

TEST_F(SequenceLoadTest, CurrentCompiledFileGivesThePropertiesWithoutWritingThem)
{
    MakeImages(Numbered(2));
    WriteText("Resources/-Fish/Properties.txt", "CSequence\r\n{\r\nFrames Per Second=30\r\n}\r\n");
    {
        CSequence sequence;
        ASSERT_TRUE(sequence.LoadOrBuild("Resources", "Fish", nullptr));
    }
    // With the properties file gone, the rate of 30 can come only from the compiled file, since
    // the default is 15. The compiled file is current, so loading it must not write the properties
    // again.
    remove("Resources/-Fish/Properties.txt");
    CSequenceList list;
    list.Enumerate("Resources", 0);
    CSequence* fish = list.GetItemByName("Fish");
    ASSERT_NE(nullptr, fish);
    EXPECT_EQ(30.0f, fish->GetNominalFramesPerSecond());
    EXPECT_FALSE(Exists("Resources/-Fish/Properties.txt"));
}

} // namespace

namespace {

// One archive holding one entry: the compiled sequence file.
class CCompiledInArchive : public CArchiveProvider
{
public:
    explicit CCompiledInArchive(const std::string& content) : m_Content(content) {}
    // The file system is reset while this provider is still alive, and then the provider from
    // before is put back. The tests install the object themselves after construction.
    ~CCompiledInArchive() override
    {
        ResetFileSystem();
        SetArchiveProvider(m_pPrevious);
    }

    bool AddArchive(const char* archivePath, bool, bool, const char*, bool, uint32_t) override
    {
        return strstr(archivePath, "Data.ZIP") != nullptr;
    }
    void Clear() override {}
    CFileBuf* OpenFile(const char* name, uint32_t openFlags) override
    {
        // Refuses other names and any request to write, so the archived file can't be replaced
        // through this provider.
        if (!HasFile(name) || (openFlags & FILE_WRITE))
            return nullptr;
        CMemFileBuf* buffer = new (__FILE__, __LINE__) CMemFileBuf;
        buffer->Write(m_Content.data(), uint32_t(m_Content.size()));
        // Write moves the position to the end, so the buffer is rewound before a reader gets it.
        buffer->Seek(0);
        return buffer;
    }
    bool HasFile(const char* name) override { return strcasecmp(name, kCompiled) == 0; }
    bool FindFile(const char* name, bool& writable, CJString& archivePath, uint32_t& archiveFlags) override
    {
        writable = false;
        archivePath = "Data.ZIP";
        archiveFlags = 0;
        // The out values are filled in even for an unknown name; the return value alone tells
        // whether they mean something.
        return HasFile(name);
    }
    bool GetArchivePath(const char* name, CJString& archivePath) override
    {
        archivePath = "Data.ZIP";
        return HasFile(name);
    }
    bool IsFileNewer(const char*, const char*) override { return false; }
    // The time 1 is the oldest that still differs from the 0 of an absent file, so real images on
    // disk are far newer than the archived one.
    int64_t GetFileTime(const char* name, uint32_t) override { return HasFile(name) ? 1 : 0; }
    void ListFiles(const char*, const char*, uint32_t, CArray<CJString>&) override {}

private:
    std::string         m_Content;
    // Initialized during construction, before the test calls SetArchiveProvider, so it holds the
    // earlier provider and not this object.
    CArchiveProvider*   m_pPrevious = GetArchiveProvider();
};

// Appends by byte count because compressed data may contain zero bytes. A file that can't be
// opened gives an empty string, which the caller checks for.
std::string ReadWhole(const char* path)
{
    std::string text;
    FILE* f = fopen(path, "rb");
    if (!f)
        return text;
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof(block), f)) > 0)
        text.append(block, n);
    fclose(f);
    return text;
}

TEST_F(SequenceLoadTest, ArchivedCompiledFilesAreReadWithoutTheRebuildTestAndCannotBeRebuilt)
{
    // A compiled file made on disk, then served from an archive under the data folder "Data".
    mkdir("Data", 0755);
    // The helpers use relative paths, so the files are made from inside Data. The test then steps
    // back out, because InitFileSystem is given "Data" as seen from the parent folder.
    ASSERT_EQ(0, chdir("Data"));
    MakeImages(Numbered(3));
    {
        CSequence sequence;
        ASSERT_TRUE(sequence.LoadOrBuild("Resources", "Fish", nullptr));
    }
    std::string compiled = ReadWhole(kCompiled);
    ASSERT_FALSE(compiled.empty());
    // The loose copy goes away so that the archive is the one place left with the compiled file.
    ASSERT_EQ(0, remove(kCompiled));
    // Images newer than anything in the archive: an archived file is still read as it is.
    SetTime("Resources/-Fish/0001.tga", time(nullptr) + 1000);
    ASSERT_EQ(0, chdir(".."));

    {
        CCompiledInArchive archive(compiled);
        // The provider has to be in place before InitFileSystem, which offers it the archives; the
        // check two lines below confirms that one was accepted.
        SetArchiveProvider(&archive);
        InitFileSystem("Data", false, true);
        ASSERT_TRUE(AreArchivesPresent());
        CSequence sequence;
        ASSERT_TRUE(sequence.LoadOrBuild("Resources", "Fish", nullptr));
        EXPECT_EQ(3u, sequence.GetFrameCount());
    }
    {
        // Twenty bytes are too few to unpack the sequence. A loose file could be built again from
        // its images, but an archived one can't, so the load ends in a fatal report.
        CCompiledInArchive archive(compiled.substr(0, 20));
        SetArchiveProvider(&archive);
        InitFileSystem("Data", false, true);
        CSequence sequence;
        EXPECT_FATAL_STDOUT(sequence.LoadOrBuild("Resources", "Fish", nullptr));
        std::string report = ReadFatalReport();
        EXPECT_NE(std::string::npos,
                  report.find("SYSTEM MESSAGE: Fatal Error loading a sequence ... Sequence \"Cache/Resources/Fish.Sequence\" "
                              "could not be re-built because it is storred in an achive\n")) << report;
    }
}

} // namespace
