// Fish kinds: their property table and limits, the list's files, unlocking by completed levels,
// the random choice with its live counts and the reset of those counts.
#include "FishTestSupport.h"

#include "CheckedCast.h"
#include "FileListList.h"
#include "GameShutdown.h"
#include "ObjectPointerProperty.h"
#include "PropertyTypes.h"
#include "RandomDebris.h"

#include <memory>

using namespace BoardTestSupport;
using namespace FishTestSupport;
using namespace SceneryTestSupport;

namespace {

// Fish kinds are built from text and checked from two sides: single kinds go through ReadKind,
// which wraps property lines in a class block and gives the caller an object to own, while list
// tests write files and then start the list over them. The list and the random generator are
// shared by the whole process, so a list test writes its files before StartFishList and seeds the
// generator before it counts or predicts draws. The live count sits on the list's own item, which
// is why later picks, resets and direct reads through GetItem all see the same number.
CFishStyleSheet* ReadKind(const std::string& lines)
{
    return CheckedCastOrNull<CFishStyleSheet>(ReadObjectText("CFishStyleSheet\r\n{\r\n" + lines + "}\r\n"));
}

} // namespace

TEST(FishKind, PropertiesInOrderWithTheirDefaultsAndLimits)
{
    CClassInfo* record = CFishStyleSheet::SGetClassInfo();
    EXPECT_STREQ("CFishStyleSheet", record->GetClassName());
    // The 9 is also the length of the name list below, so a new property has to be reflected in
    // both places.
    EXPECT_EQ(CClassInfo::SComputeVersion(1.0f, 9, CObject::SGetClassInfo()), record->GetVersion());
    EXPECT_FALSE(record->IsAbstract());
    // Vectors compare element by element, so a renamed, moved or extra property fails here.
    EXPECT_EQ((std::vector<std::string>{ "Name", "Information", "AI", "Icon for Spawn Button",
                                         "Scale of Icon for Spawn Button", "Frame for Icon for Spawn Button",
                                         "Offset for Icon for Spawn Button", "Maximum Count",
                                         "Levels Required to Unlock" }),
              OwnPropertyNames(record));
    // The cast gives null both for a missing property and for one of another type, and the
    // assertion stops the test before the pointer is used.
    CPObjectProperty* ai = dynamic_cast<CPObjectProperty*>(record->FindProperty("AI"));
    ASSERT_NE(nullptr, ai);
    EXPECT_EQ(CSpriteAIBackground::SGetClassInfo(), ai->GetRequiredClass());

    struct SFloatLimits
    {
        const char* m_Name;
        float       m_Min, m_Max, m_Step;
    };
    for (const SFloatLimits& limits : { SFloatLimits{ "Scale of Icon for Spawn Button", 0.0f, 2.0f, 0.01f },
                                        SFloatLimits{ "Frame for Icon for Spawn Button", 0.0f, 1.0f, 0.01f } }) {
        CFloatProperty* property = dynamic_cast<CFloatProperty*>(record->FindProperty(limits.m_Name));
        ASSERT_NE(nullptr, property) << limits.m_Name;
        EXPECT_EQ(limits.m_Min, property->GetMin()) << limits.m_Name;
        EXPECT_EQ(limits.m_Max, property->GetMax()) << limits.m_Name;
        EXPECT_EQ(limits.m_Step, property->GetStep()) << limits.m_Name;
    }
    CUintProperty* maximum = dynamic_cast<CUintProperty*>(record->FindProperty("Maximum Count"));
    ASSERT_NE(nullptr, maximum);
    // The smallest limit is 1 although the default checked below is 0: the 0 lies outside the
    // range and stands for no maximum.
    EXPECT_EQ(1u, maximum->GetMin());
    EXPECT_EQ(9999u, maximum->GetMax());
    CUintProperty* levels = dynamic_cast<CUintProperty*>(record->FindProperty("Levels Required to Unlock"));
    ASSERT_NE(nullptr, levels);
    EXPECT_EQ(0u, levels->GetMin()) << "no limits";
    EXPECT_EQ(4294967295u, levels->GetMax()) << "no limits";

    // With no property lines in the block, what follows are the values a kind has when its file
    // leaves everything out.
    std::unique_ptr<CFishStyleSheet> kind(ReadKind(""));
    ASSERT_NE(nullptr, kind);
    EXPECT_EQ(nullptr, kind->m_pAI);
    EXPECT_TRUE(kind->m_Name.GetEnglish().IsEmpty());
    EXPECT_EQ(0, kind->m_IconSequence);
    EXPECT_EQ(1.0f, kind->m_IconScale);
    EXPECT_EQ(0.0f, kind->m_IconFrame);
    EXPECT_EQ(0, kind->m_IconOffset.x);
    EXPECT_EQ(0, kind->m_IconOffset.y);
    EXPECT_EQ(0u, kind->m_MaximumCount);
    EXPECT_EQ(5u, kind->m_LevelsRequiredToUnlock);
    EXPECT_EQ(0u, kind->m_LiveCount);
}

// "Maximum Count" 0 is written by its name and reads back; values are held to 1 to 9999 otherwise;
// the texts are translatable; the live count never reaches the file; "AI" takes any scene
// behaviour.
TEST(FishKind, FileFormReadsBackAndKeepsTheLiveCountOut)
{
    // "!None" is added first and takes index 0, so "Icon" gets index 1, the number the kind must
    // hold after its icon name is looked up. Both sequences have to exist before the kind is read.
    AddSequence("!None", spritetest::MakeSequence(1), 10.0f);
    AddSequence("Icon", spritetest::MakeSequence(2), 10.0f);
    std::unique_ptr<CFishStyleSheet> kind(ReadKind("Name=Silver Dart\r\nInformation=Quick and shy\r\n" +
                                                   FishAIText("Maximum Speed=70\r\n") +
                                                   "Icon for Spawn Button=Icon\r\nScale of Icon for Spawn Button=1.5\r\n"
                                                   "Offset for Icon for Spawn Button=3,-4\r\nMaximum Count=0\r\n"
                                                   "Levels Required to Unlock=7\r\n"));
    ASSERT_NE(nullptr, kind);
    EXPECT_STREQ("Silver Dart", kind->m_Name.GetEnglish().GetText());
    EXPECT_STREQ("Quick and shy", kind->m_Information.GetEnglish().GetText());
    // The behaviour is held through a more general pointer, so its class is checked before a field
    // of CFishAI is read.
    CFishAI* ai = CheckedCastOrNull<CFishAI>(kind->m_pAI);
    ASSERT_NE(nullptr, ai);
    EXPECT_EQ(70.0f, ai->m_MaxSpeed);
    EXPECT_EQ(1, kind->m_IconSequence);
    EXPECT_EQ(1.5f, kind->m_IconScale);
    EXPECT_EQ(3, kind->m_IconOffset.x);
    EXPECT_EQ(-4, kind->m_IconOffset.y);
    EXPECT_EQ(7u, kind->m_LevelsRequiredToUnlock);
    // The file gave the digit 0, yet the property shows a word. Reading must accept both forms,
    // because the text written below carries the word and is read again.
    EXPECT_EQ("Unlimited", PropertyText(kind.get(), "Maximum Count"));

    // A value other than 0 is needed here, otherwise a count that slipped into the file could not
    // be told from the default after reading back.
    kind->m_LiveCount = 3;
    const std::string written = WriteObjectText(kind.get());
    EXPECT_NE(std::string::npos, written.find("Maximum Count=Unlimited")) << written;
    EXPECT_EQ(std::string::npos, written.find("Live")) << written;
    std::unique_ptr<CFishStyleSheet> again(CheckedCastOrNull<CFishStyleSheet>(ReadObjectText(written)));
    ASSERT_NE(nullptr, again) << written;
    EXPECT_EQ(0u, again->m_MaximumCount);
    EXPECT_EQ(0u, again->m_LiveCount);
    EXPECT_STREQ("Silver Dart", again->m_Name.GetEnglish().GetText());
    ASSERT_NE(nullptr, CheckedCastOrNull<CFishAI>(again->m_pAI)) << written;

    // 20000 lies above the range and is pulled down to 9999, while 5 lies inside it and stays as
    // it is.
    for (const auto& test : { std::make_pair("Maximum Count=20000", 9999u), std::make_pair("Maximum Count=5", 5u) }) {
        std::unique_ptr<CFishStyleSheet> held(ReadKind(std::string(test.first) + "\r\n"));
        ASSERT_NE(nullptr, held);
        EXPECT_EQ(test.second, held->m_MaximumCount) << test.first;
    }
    // Any scene behaviour may be the prototype.
    std::unique_ptr<CFishStyleSheet> debris(ReadKind("AI=CRandomDebrisAI\r\n{\r\n}\r\n"));
    ASSERT_NE(nullptr, debris);
    EXPECT_NE(nullptr, CheckedCastOrNull<CRandomDebrisAI>(debris->m_pAI));
}

// The list registers itself over "Resources" under its name; items are the files with its
// suffix, sorted by name; a file holding another class reads as absent.
TEST(FishKind, ListIsRegisteredOverResources)
{
    CFishStyleSheetArray* list = GetFishStyleSheetArray();
    EXPECT_EQ(list, GetFishStyleSheetArray());
    CFileListListItem* record = GetFileListList()->FindItem(list);
    ASSERT_NE(nullptr, record);
    EXPECT_STREQ("Fish Style Sheets", record->m_Name.GetText());
    EXPECT_STREQ("Resources", record->m_Folder.GetText());
    EXPECT_STREQ("FishStyleSheet.txt", CFishStyleSheet::GetFileExtensions());

    // The files are written out of order on purpose. The folder is part of the name, so "Fish/B
    // Kind" sorts after "C Wrong"; ordering by the last part alone would put it second.
    WriteFishKind("Fish/B Kind", "Levels Required to Unlock=2\r\n");
    WriteFishKind("A Kind", "Levels Required to Unlock=1\r\n");
    WriteTextFile("Resources/Fish/Not A Kind.Background.txt", "CBackgroundDefinition\r\n{\r\n}\r\n");
    // The suffix alone decides membership, so this file takes a place in the list and counts
    // towards the 3. Its content is judged only when the item is fetched, so GetItem can give null
    // for an index below GetCount.
    WriteTextFile("Resources/C Wrong.FishStyleSheet.txt", "CBackgroundDefinition\r\n{\r\n}\r\n");
    StartFishList();
    ASSERT_EQ(3u, list->GetCount());
    EXPECT_STREQ("A Kind", list->GetName(0));
    EXPECT_STREQ("C Wrong", list->GetName(1));
    EXPECT_STREQ("Fish/B Kind", list->GetName(2));
    ASSERT_NE(nullptr, list->GetItem(0));
    EXPECT_EQ(1u, list->GetItem(0)->m_LevelsRequiredToUnlock);
    EXPECT_EQ(nullptr, list->GetItem(1));
    ASSERT_NE(nullptr, list->GetItem(2));
    EXPECT_EQ(2u, list->GetItem(2)->m_LevelsRequiredToUnlock);
}

// Each kind is paid for in list order out of the completed levels, and the remainder is what is
// left towards the next one. With 19 levels, K1 and K2 take 5 each, the 9 left do not reach K3's
// 10, and the result is 2 unlocked with remainder 9.
TEST(FishKind, UnlockingFollowsTheRunningSumOfRequirements)
{
    WriteCountedKind("K1", 5, 0);
    WriteCountedKind("K2", 5, 0);
    WriteCountedKind("K3", 10, 0);
    CFishStyleSheetArray* list = StartFishList();
    ASSERT_EQ(3u, list->GetCount());
    struct SCase
    {
        uint32_t m_Levels, m_Unlocked, m_Remainder;
    };
    // The last case uses the largest 32-bit value: 4294967295 less the full sum of 20 leaves
    // 4294967275, so the sum must not wrap.
    const SCase cases[] = { { 0, 0, 0 }, { 4, 0, 4 }, { 5, 1, 0 }, { 9, 1, 4 }, { 10, 2, 0 },
                            { 19, 2, 9 }, { 20, 3, 0 }, { 25, 3, 5 }, { 4294967295u, 3, 4294967275u } };
    for (const SCase& test : cases) {
        // The start value matches no expected remainder, so a call that leaves it unwritten is
        // noticed, even where 0 is expected.
        uint32_t remainder = 12345;
        EXPECT_EQ(test.m_Unlocked, list->GetUnlockedCount(test.m_Levels, &remainder)) << test.m_Levels;
        EXPECT_EQ(test.m_Remainder, remainder) << test.m_Levels;
        EXPECT_EQ(test.m_Unlocked, list->GetUnlockedCount(test.m_Levels)) << "without a remainder";
    }
    // Before any kind is unlocked a random spawn still gets the first kind.
    g_RandomGeneratorA.Seed(3);
    EXPECT_EQ(list->GetItem(0), list->PickRandom(0));
}

// A requirement of 0 unlocks a kind together with the one before it.
TEST(FishKind, ARequirementOfZeroUnlocksWithThePreviousKind)
{
    WriteCountedKind("K1", 3, 0);
    WriteCountedKind("K2", 0, 0);
    WriteCountedKind("K3", 1, 0);
    CFishStyleSheetArray* list = StartFishList();
    uint32_t remainder = 0;
    EXPECT_EQ(0u, list->GetUnlockedCount(2, &remainder));
    // Three levels pay for K1 and leave 0, which still covers K2's 0 but not K3's 1. A fourth
    // level leaves 1 and brings in K3.
    EXPECT_EQ(2u, list->GetUnlockedCount(3, &remainder));
    EXPECT_EQ(0u, remainder);
    EXPECT_EQ(3u, list->GetUnlockedCount(4, &remainder));
}

// Only the first kind unlocked and at most 2 of it: two random spawns count, the third makes
// all 200 draws and answers the kind without raising its count; a reset lets it come again.
TEST(FishKind, RandomChoiceCountsLiveFishUpToTheMaximum)
{
    // Five levels pay for K1 alone, so K2 has no maximum but cannot step in once K1 is full.
    WriteCountedKind("K1", 5, 2);
    WriteCountedKind("K2", 5, 0);
    CFishStyleSheetArray* list = StartFishList();
    CFishStyleSheet* first = list->GetItem(0);
    ASSERT_NE(nullptr, first);
    g_RandomGeneratorA.Seed(11);
    uint64_t drawsBefore = g_RandomGeneratorA.GetDrawCount();
    EXPECT_EQ(first, list->PickRandom(5));
    EXPECT_EQ(1u, first->m_LiveCount);
    EXPECT_EQ(first, list->PickRandom(5));
    EXPECT_EQ(2u, first->m_LiveCount);
    // A draw is made even when only one kind can be chosen, so the generator moves on by one for
    // each successful pick.
    EXPECT_EQ(2u, g_RandomGeneratorA.GetDrawCount() - drawsBefore) << "one draw each";
    drawsBefore = g_RandomGeneratorA.GetDrawCount();
    EXPECT_EQ(first, list->PickRandom(5));
    EXPECT_EQ(2u, first->m_LiveCount);
    // The cap on draws ends the search when every unlocked kind is full. The caller still gets a
    // kind, so the maximum steers the choice but does not strictly bound how many times a kind is
    // handed out.
    EXPECT_EQ(200u, g_RandomGeneratorA.GetDrawCount() - drawsBefore);

    list->ResetLiveCounts();
    EXPECT_EQ(0u, first->m_LiveCount);
    EXPECT_EQ(first, list->PickRandom(5));
    EXPECT_EQ(1u, first->m_LiveCount);
}

// An unlimited kind can be drawn without end; the draws spread over the unlocked kinds with the
// twin generator's choices.
TEST(FishKind, UnlimitedKindsAreDrawnWithoutEnd)
{
    // K1 and K2 need no levels and K3 needs 50, so 10 levels leave two kinds to choose from,
    // matching the range of the twin's draw.
    WriteCountedKind("K1", 0, 0);
    WriteCountedKind("K2", 0, 0);
    WriteCountedKind("K3", 50, 0);
    CFishStyleSheetArray* list = StartFishList();
    SGeneratorTwins twins(21);
    for (int spawn = 0; spawn < 500; ++spawn) {
        // One twin draw for each pick is enough because a kind without a maximum is never rejected
        // and drawn again.
        const uint32_t expected = twins.m_A.NextBelow(2);
        ASSERT_EQ(list->GetItem(expected), list->PickRandom(10)) << spawn;
    }
    // Live counts rise for unlimited kinds too, one for each pick.
    EXPECT_EQ(500u, list->GetItem(0)->m_LiveCount + list->GetItem(1)->m_LiveCount);
    EXPECT_GT(list->GetItem(0)->m_LiveCount, 0u);
    EXPECT_GT(list->GetItem(1)->m_LiveCount, 0u);
    EXPECT_EQ(0u, list->GetItem(2)->m_LiveCount);
    twins.ExpectInStep();
}

// Without files there is no first kind to fall back on, so callers of PickRandom must be ready for
// null. No level is spent either, and all 7 come back as the remainder.
TEST(FishKind, EmptyListPicksNothing)
{
    CFishStyleSheetArray* list = StartFishList();
    ASSERT_EQ(0u, list->GetCount());
    g_RandomGeneratorA.Seed(4);
    const uint64_t draws = g_RandomGeneratorA.GetDrawCount();
    EXPECT_EQ(nullptr, list->PickRandom(100));
    // The unchanged count shows that the empty case is settled before any draw.
    EXPECT_EQ(draws, g_RandomGeneratorA.GetDrawCount());
    uint32_t remainder = 9;
    EXPECT_EQ(0u, list->GetUnlockedCount(7, &remainder));
    EXPECT_EQ(7u, remainder);
    list->ResetLiveCounts();
}

// Resetting loads every kind and sets its count to 0; while the game shuts down it does nothing
// (in a child process: the flag cannot be cleared).
TEST(FishKind, ResetLoadsEveryKindUnlessShuttingDown)
{
    WriteCountedKind("K1", 0, 0);
    WriteCountedKind("K2", 0, 0);
    CFishStyleSheetArray* list = StartFishList();
    // Fetching item 0 loads that kind alone, so K2 is still unloaded and can show whether a reset
    // loads it.
    list->GetItem(0)->m_LiveCount = 4;
    EXPECT_FALSE(list->IsItemLoaded(1));
    // The child reports through its exit code, 0 only if the count is still 4 and K2 is still
    // unloaded. Its flag stays in the child, so the parent can go on to test the normal reset.
    EXPECT_EXIT(
        {
            SetGameShuttingDown();
            list->ResetLiveCounts();
            exit(list->GetItem(0)->m_LiveCount == 4 && !list->IsItemLoaded(1) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    list->ResetLiveCounts();
    EXPECT_EQ(0u, list->GetItem(0)->m_LiveCount);
    // Only index 0 was fetched in this process, so the loading of K2 must come from the reset.
    EXPECT_TRUE(list->IsItemLoaded(1));
}
