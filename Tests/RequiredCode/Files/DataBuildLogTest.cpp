// The data build log: loading the file, recording entries once and appending them at once,
// joined names and the reset.
#include "DataBuildLog.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using FileTestSupport::ReadDiskFile;
using FileTestSupport::WriteDiskFile;

namespace {

const char kLog[] = "Data Build Log.txt";

// Every case starts without a log in the working folder.
class DataBuildLogTest : public testing::Test
{
protected:
    void SetUp() override    { remove(kLog); }
    void TearDown() override { remove(kLog); }
};

} // namespace

TEST_F(DataBuildLogTest, LoadKeepsEveryNonEmptyLineAndMatchesIgnoringCase)
{
    WriteDiskFile(kLog, "Frames: Button\r\n\r\nframes: BUTTON\nAll Items in list: Fonts\r");
    CDataBuildTracker tracker;
    EXPECT_TRUE(tracker.IsEnabled());
    EXPECT_EQ(0u, tracker.GetCount());
    tracker.Load();
    ASSERT_EQ(3u, tracker.GetCount());
    EXPECT_STREQ("Frames: Button", tracker.GetEntry(0).GetText());
    EXPECT_STREQ("frames: BUTTON", tracker.GetEntry(1).GetText());
    EXPECT_TRUE(tracker.IsBuilt("FRAMES: button"));
    EXPECT_TRUE(tracker.IsBuilt(CJString("frames"), CJString("button")));
    EXPECT_TRUE(tracker.IsBuilt(CJString(CDataBuildTracker::kAllItemsInList), CJString("fonts")));
    EXPECT_FALSE(tracker.IsBuilt("Frames: Buttons"));
    EXPECT_FALSE(tracker.IsBuilt("Frames"));
}

TEST_F(DataBuildLogTest, MissingFileMeansNothingIsBuilt)
{
    CDataBuildTracker tracker;
    tracker.Load();
    EXPECT_EQ(0u, tracker.GetCount());
    EXPECT_FALSE(tracker.IsBuilt("Frames: Button"));
    EXPECT_EQ("<missing>", ReadDiskFile(kLog));     // reading creates nothing
}

TEST_F(DataBuildLogTest, SetBuiltRecordsOnceAndAppendsALineAtOnce)
{
    CDataBuildTracker tracker;
    tracker.SetBuilt(CJString("Frames"), CJString("Button"));
    EXPECT_EQ("Frames: Button\r\n", ReadDiskFile(kLog));    // the file is created
    tracker.SetBuilt("FRAMES: button");                     // recorded already, in other case
    tracker.SetBuilt(CJString("Frames"), CJString("Title"));
    EXPECT_EQ("Frames: Button\r\nFrames: Title\r\n", ReadDiskFile(kLog));
    EXPECT_EQ(2u, tracker.GetCount());

    // A second tracker, as in the next run, sees both.
    CDataBuildTracker nextRun;
    nextRun.Load();
    EXPECT_TRUE(nextRun.IsBuilt("frames: title"));
    EXPECT_TRUE(nextRun.IsBuilt("Frames: Button"));
}

// A build cut short mid-line leaves a last line without its end: the next
// entry goes on a line of its own, so neither is lost on the next load.
TEST_F(DataBuildLogTest, AppendingAfterACutShortLastLineEndsThatLineFirst)
{
    WriteDiskFile(kLog, "Frames: Button");
    CDataBuildTracker tracker;
    tracker.Load();
    tracker.SetBuilt(CJString("Fonts"), CJString("X"));
    EXPECT_EQ("Frames: Button\r\nFonts: X\r\n", ReadDiskFile(kLog));

    CDataBuildTracker nextRun;
    nextRun.Load();
    EXPECT_EQ(2u, nextRun.GetCount());
    EXPECT_TRUE(nextRun.IsBuilt("Frames: Button"));
    EXPECT_TRUE(nextRun.IsBuilt("Fonts: X"));
}

TEST_F(DataBuildLogTest, JoinedNamesLeaveTheSeparatorOutForAnEmptyPart)
{
    struct Case { const char* list; const char* item; const char* joined; };
    const Case cases[] = {
        { "Frames", "Button", "Frames: Button" },
        { "",       "Button", "Button" },
        { "Frames", "",       "Frames" },
        { "",       "",       "" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.joined, CDataBuildTracker::SJoinNames(CJString(c.list), CJString(c.item)).GetText());
}

TEST_F(DataBuildLogTest, FailedAppendIsSilentAndTheEntryStaysKnown)
{
    ASSERT_EQ(0, mkdir(kLog, 0700));                // a folder where the file should be
    CDataBuildTracker tracker;
    tracker.SetBuilt("Frames: Button");
    EXPECT_TRUE(tracker.IsBuilt("Frames: Button"));
    EXPECT_EQ(1u, tracker.GetCount());
    EXPECT_EQ(0, rmdir(kLog));                      // nothing was written into it
}

TEST_F(DataBuildLogTest, WideNamesSurviveTheFile)
{
    const char16_t name[] = { 'F', 'o', 'n', 't', 's', ':', ' ', 0x263A, 0 };
    CDataBuildTracker tracker;
    tracker.SetBuilt(CJString(name));
    CDataBuildTracker nextRun;
    nextRun.Load();
    ASSERT_EQ(1u, nextRun.GetCount());
    EXPECT_TRUE(nextRun.IsBuilt(CJString(name)));
}

TEST_F(DataBuildLogTest, ResetForgetsEverythingAndDeletesTheFile)
{
    CDataBuildTracker tracker;
    tracker.SetBuilt("Frames: Button");
    EXPECT_TRUE(tracker.Reset());
    EXPECT_EQ(0u, tracker.GetCount());
    EXPECT_FALSE(tracker.IsBuilt("Frames: Button"));
    EXPECT_EQ("<missing>", ReadDiskFile(kLog));
    EXPECT_FALSE(tracker.Reset());                  // nothing left to delete

    // After the reset the entry is recorded and written anew.
    tracker.SetBuilt("Frames: Button");
    EXPECT_EQ("Frames: Button\r\n", ReadDiskFile(kLog));
}

TEST_F(DataBuildLogTest, ProcessWideTrackerLoadsTheFileOnFirstUse)
{
    WriteDiskFile(kLog, "Fonts: Big White\r\n");
    CDataBuildTracker& tracker = GetDataBuildTracker();
    EXPECT_EQ(&tracker, &GetDataBuildTracker());
    EXPECT_TRUE(tracker.IsBuilt("Fonts: Big White"));
    WriteDiskFile(kLog, "");                        // later calls do not load again
    EXPECT_TRUE(GetDataBuildTracker().IsBuilt("Fonts: Big White"));
    EXPECT_EQ(1u, GetDataBuildTracker().GetCount());
}
