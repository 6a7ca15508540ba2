// Remap lists: old names found without regard to case, the first registration winning, indexes
// returned as stored; and the object-file array's search, which asks the remap list only after
// its own names missed.
#include "ObjectFileArray.h"
#include "RemapList.h"

#include "FatalReportTestSupport.h"
#include "ObjectFileArrayTestSupport.h"

#include <gtest/gtest.h>

using namespace ObjectFileArrayTestSupport;

TEST(RemapList, EmptyListFindsNothing)
{
    CRemapList remap;
    EXPECT_EQ(-1, remap.Find("anything"));
    EXPECT_EQ(-1, remap.Find(""));
    EXPECT_EQ(-1, remap.Find(nullptr));
}

TEST(RemapList, OldNamesIgnoreCaseAndTheFirstRegistrationWins)
{
    CRemapList remap;
    EXPECT_EQ(0u, remap.Add("Old Reef", 4));
    EXPECT_EQ(1u, remap.Add("old kelp", 2));
    EXPECT_EQ(2u, remap.Add("OLD REEF", 9));
    EXPECT_EQ(3u, remap.Add(nullptr, 7));            // a null name is the empty name
    EXPECT_EQ(4u, remap.Add("Beyond", 1000));         // never checked against a list

    struct Case { const char* name; int32_t index; };
    const Case cases[] = {
        { "old reef", 4 }, { "OLD REEF", 4 }, { "Old Kelp", 2 }, { "", 7 }, { "beyond", 1000 },
        { "old ree", -1 }, { "old reef ", -1 }, { "kelp", -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, remap.Find(c.name)) << c.name;
    EXPECT_STREQ("Old Reef", remap.GetItem(0)->m_OldName.GetText());   // stored with its case
}

// Only A to Z fold: bytes above 127 compare unchanged.
TEST(RemapList, OnlyAsciiLettersFold)
{
    CRemapList remap;
    remap.Add("\xC4pfel", 1);
    EXPECT_EQ(1, remap.Find("\xC4PFEL"));
    EXPECT_EQ(-1, remap.Find("\xE4pfel"));
}

TEST(RemapList, ObjectListAsksTheRemapListOnlyAfterItsOwnNames)
{
    CTestList list("Frames", { "Coral", "Kelp", "Reef" });
    // "Kelp" is also an old name for item 2: the list's own item wins.
    list.GetRemapList().Add("Kelp", 2);
    EXPECT_EQ(1u, list.AddRemap("Old Coral", "reef"));
    EXPECT_EQ(2, list.GetRemapList().GetItem(1)->m_Index);

    EXPECT_EQ(1, list.FindIndex("kelp", -1));
    EXPECT_EQ(1, list.FindIndex(CJString("Kelp"), -1));
    EXPECT_EQ(2, list.FindIndex("OLD CORAL", -1));
    EXPECT_EQ(2, list.FindIndex(CJString("old coral"), -1));
    EXPECT_EQ(-1, list.FindIndex("Sponge", -1));
    EXPECT_EQ(2u, list.FindIndexOrDie("Old Coral", -1));

    // A 16-bit name is narrowed before the remap list is asked.
    CJString wide("old coral");
    wide.MakeWide();
    EXPECT_EQ(2, list.FindIndex(wide, -1));
}

TEST(RemapListDeathTest, RenameToAMissingItemStopsTheProgram)
{
    CTestList list("Frames", { "Coral" });
    EXPECT_FATAL_STDOUT(list.AddRemap("Old", "Sponge"));
    std::string report = ReadFatalReport();
    EXPECT_EQ(0u, report.find("SYSTEM MESSAGE: Fatal Not Found Error ... ")) << report;
    EXPECT_NE(std::string::npos, report.find("\"Sponge\" which should be in the \"Frames\" list")) << report;
    EXPECT_EQ(-1, list.FindIndex("Old", -1));
}
