// The rules object: its 54 properties with their types, defaults, limits and file order, cues as
// names of the audio list (the progress list lenient, single cues not), the stored form, and the
// getter over the general objects.
#include "BoardTestSupport.h"

#include "ArrayProperty.h"
#include "BrinewickRules.h"
#include "FatalReportTestSupport.h"
#include "ListChoiceProperty.h"
#include "PropertyTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace BoardTestSupport;

namespace {

// Picks the branch of the defaults test that checks a row: which descriptor class the property
// must have and which C++ type its value is read as.
enum EKind { kUint, kInt, kFloat, kBool, kCue, kCueArray };

// One row of the expected property table. The position of a row counts as much as its content,
// because the tests compare the rows index by index with the class record and with the written
// file.
struct CRule
{
    const char* m_Group;
    const char* m_Name;
    EKind       m_Kind;
    // A double holds the 32-bit integers and the floats exactly. 1.0f / 30.0f widened to double
    // and cast back is the same float, so the test can compare without a tolerance.
    double      m_Default;          // numbers and the flag; cues are entry 0, the array is empty
    const char* m_Units;
    // The defaults test reads the two limits only to see whether they differ: 1 and 100 mean the
    // property must report limits, 0 and 0 that it must not. The clamping itself is covered by
    // ValuesOutsideTheirLimits.
    float       m_Min;              // floats: equal limits mean none
    float       m_Max;
};

const std::vector<CRule>& Rules()
{
    // Built once, at the first call, and shared by the tests. The rows stand in file order, which
    // is not the member order: "Avg Fish to spawn per level" is seventh here but third among the
    // members. Groups may resume later, as "Audio" does after "Audio Level Transition", so rows
    // must not be sorted or gathered by group.
    static const std::vector<CRule> s_Rules = {
        { "Tutorial", "Swaps Before Break A Box Tutorial", kUint, 8, "", 0, 0 },
        { "Tutorial", "Swaps Before Break This Box Tutorial", kUint, 12, "", 0, 0 },
        { "Tutorial", "Swaps Before Boxes Are Broken Tutorial", kUint, 3, "", 0, 0 },
        { "Tutorial", "Swaps Before Wooden Boxes Are Special", kUint, 3, "", 0, 0 },
        { "Tile Clear Powerup", "Max Tile Clearing Charge", kFloat, 1.0, "", 1, 100 },
        { "Tile Clear Powerup", "Charge per Matched Tile", kFloat, 1.0f / 30.0f, "", 0, 1 },
        { "", "Avg Fish to spawn per level", kUint, 30, "", 0, 0 },
        { "Score", "Point For Finishing Level", kInt, 500, "", 0, 0 },
        { "Score", "Point Per Matched Gem", kInt, 1, "", 0, 0 },
        { "Score", "Points Per Second Remaining", kFloat, 15, "", 0, 0 },
        { "Score", "Points For Avoiding Undo", kInt, 25, "", 0, 0 },
        { "Score", "Points Per Box Cleared", kInt, 5, "", 0, 0 },
        { "Score", "Points Per Box Per Escalation", kInt, 2, "", 0, 0 },
        { "Score", "Points Need To Earn Extra Life", kInt, 50000, "", 0, 0 },
        { "Audio", "Power-up Not Earned", kCue, 0, "", 0, 0 },
        { "Audio", "Clear Powerup Selected", kCue, 0, "", 0, 0 },
        { "Audio", "Clear Powerup Deselected", kCue, 0, "", 0, 0 },
        { "Audio", "Clear Powerup Charged", kCue, 0, "", 0, 0 },
        { "Audio", "Swapable Already In Progress", kCue, 0, "", 0, 0 },
        { "Audio", "Tile Not Swapable", kCue, 0, "", 0, 0 },
        { "Audio", "Tile Not Deletable", kCue, 0, "", 0, 0 },
        { "Audio", "Swap Did Not Match", kCue, 0, "", 0, 0 },
        { "Audio", "Select", kCue, 0, "", 0, 0 },
        { "Audio", "Rotate", kCue, 0, "", 0, 0 },
        { "Audio", "Delete Gem Tool Used", kCue, 0, "", 0, 0 },
        { "Audio Level Transition", "Finished Level", kCue, 0, "", 0, 0 },
        { "Audio Level Transition", "Board Fade Out", kCue, 0, "", 0, 0 },
        { "Audio Level Transition", "Level Complete Fade In", kCue, 0, "", 0, 0 },
        { "Audio Level Transition", "Level Stats Fade In", kCue, 0, "", 0, 0 },
        { "Audio Level Transition", "Bonus Time Count Up", kCue, 0, "", 0, 0 },
        { "Audio Level Transition", "Bonus Time Count Up Repeat Interval", kFloat, 0.25, "Seconds", 0, 0 },
        { "Audio Level Transition", "Bonus Added To Score", kCue, 0, "", 0, 0 },
        { "Audio Level Transition", "Level Stats Fade Out", kCue, 0, "", 0, 0 },
        { "Audio Level Transition", "Board Fade In", kCue, 0, "", 0, 0 },
        { "Audio Level Transition", "Board Ready To Play", kCue, 0, "", 0, 0 },
        { "Audio Level Transition", "Fish Progress Flashing", kCue, 0, "", 0, 0 },
        { "Audio Level Transition", "New Fish Enabled", kCue, 0, "", 0, 0 },
        { "Audio Level Transition", "New Fish Partialy Enabled", kCue, 0, "", 0, 0 },
        { "Audio", "Extra Life Earned", kCue, 0, "", 0, 0 },
        { "Audio", "Time Almost Up Warning", kCue, 0, "", 0, 0 },
        { "Audio", "Time Extended", kCue, 0, "", 0, 0 },
        { "Audio", "Game Over", kCue, 0, "", 0, 0 },
        { "Audio", "Times Up", kCue, 0, "", 0, 0 },
        { "Audio", "Matched", kCue, 0, "", 0, 0 },
        { "Audio", "Lock Removed", kCue, 0, "", 0, 0 },
        { "Audio", "Box Destroyed", kCue, 0, "", 0, 0 },
        { "Audio", "Strong Box Destroyed", kCue, 0, "", 0, 0 },
        { "Audio", "Box Restored", kCue, 0, "", 0, 0 },
        { "Audio", "Strong Box Restored", kCue, 0, "", 0, 0 },
        { "Audio", "Zu Zode Spawn Pressed", kCue, 0, "", 0, 0 },
        { "Audio Progress", "Progress Stopped", kCue, 0, "", 0, 0 },
        { "Audio Progress", "Max Seconds Between Progress To Escalate", kFloat, 1.5, "Seconds", 0, 0 },
        { "Audio Progress", "Require Consecutive Progress To Escalate", kBool, 0, "", 0, 0 },
        { "Audio Progress", "Progress List", kCueArray, 0, "", 0, 0 },
    };
    return s_Rules;
}

// Cues "Bubble" (entry 0), "Clink" and "Pop" in the audio list, handed out as the game's start does.
class BrinewickRules : public testing::Test
{
protected:
    void SetUp() override
    {
        // The cue files must exist before the lists get their folder. The tests rely on the
        // resulting indices: Bubble 0, Clink 1, Pop 2. A further cue sorting between them would
        // shift the expected numbers.
        WriteCue("Bubble");
        WriteCue("Clink");
        WriteCue("Pop");
        StartGameLists();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with wrong
        // cue indices, for example after a cue file left in the folder.
        ASSERT_EQ(3u, GetAudioArray().GetCount());
    }

    // Builds a rules object from property lines and hands it to the caller, who must delete it.
    // Each line has to bring its own line end, since the closing brace is appended directly after
    // them. The result is null when the text gives no object or one of another class.
    static CBrinewickRules* Read(const std::string& lines)
    {
        CObject* object = ReadObjectText("CBrinewickRules\r\n{\r\n" + lines + "}\r\n");
        CBrinewickRules* rules = CheckedCastOrNull<CBrinewickRules>(object);
        // The caller gets just a null pointer in this case, so an object of another class has to
        // be freed here. Deleting null does nothing.
        if (!rules)
            delete object;
        return rules;
    }
};

} // namespace

// An object file with nothing but its braces holds every default: cues at entry 0 of the audio
// list, no progress cues.
TEST_F(BrinewickRules, PropertiesInFileOrderWithTheirDefaults)
{
    CClassInfo* record = CBrinewickRules::SGetClassInfo();
    EXPECT_STREQ("CBrinewickRules", record->GetClassName());
    // With CObject as the direct parent, the properties that OwnPropertyNames skips as inherited
    // are those of CObject.
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    std::vector<std::string> names;
    for (const CRule& rule : Rules())
        names.push_back(rule.m_Name);
    // Checks the table above against a fixed number, so a row dropped from the table and from the
    // class together is still noticed.
    ASSERT_EQ(54u, names.size());
    // This has to be an ASSERT: once the names match, FindProperty in the loop below finds each of
    // them, and its result is used there without a null check.
    ASSERT_EQ(names, OwnPropertyNames(record));

    std::unique_ptr<CBrinewickRules> rules(Read(""));
    ASSERT_NE(nullptr, rules);
    for (const CRule& rule : Rules()) {
        SCOPED_TRACE(rule.m_Name);
        CProperty* descriptor = record->FindProperty(rule.m_Name);
        EXPECT_STREQ(rule.m_Group, descriptor->GetGroupName().GetText());
        EXPECT_STREQ(rule.m_Units, descriptor->GetSecondText());
        switch (rule.m_Kind) {
        case kUint:
            // The descriptor class is checked before the value is read, because Value<> is told
            // the type by the test. A failed ASSERT leaves the test instead of reading a member as
            // the wrong type.
            ASSERT_NE(nullptr, dynamic_cast<CUintProperty*>(descriptor));
            EXPECT_EQ(uint32_t(rule.m_Default), descriptor->Value<uint32_t>(rules.get()));
            break;
        case kInt:
            ASSERT_NE(nullptr, dynamic_cast<CIntProperty*>(descriptor));
            EXPECT_EQ(int32_t(rule.m_Default), descriptor->Value<int32_t>(rules.get()));
            break;
        case kFloat: {
            CFloatProperty* number = dynamic_cast<CFloatProperty*>(descriptor);
            ASSERT_NE(nullptr, number);
            EXPECT_EQ(float(rule.m_Default), descriptor->Value<float>(rules.get()));
            // Two of the float rows have differing limits, the charge maximum and the charge per
            // tile; the others must report none.
            EXPECT_EQ(rule.m_Min != rule.m_Max, number->HasLimits());
            break;
        }
        case kBool:
            ASSERT_NE(nullptr, dynamic_cast<CBoolProperty*>(descriptor));
            // The flag is read as a 32-bit value, not as a C++ bool.
            EXPECT_EQ(uint32_t(rule.m_Default), descriptor->Value<uint32_t>(rules.get()));
            break;
        case kCue: {
            CListProperty* cue = dynamic_cast<CListProperty*>(descriptor);
            ASSERT_NE(nullptr, cue);
            // The cast turns the audio list into the base class pointer that GetList returns, so
            // that the comparison is between pointers of the same type.
            EXPECT_EQ(static_cast<CVirtualArray*>(&GetAudioArray()), cue->GetList(nullptr));
            EXPECT_EQ(nullptr, cue->GetDefaultName());
            // Zero makes the cue strict: a name the list lacks is fatal, as
            // CuesAreNamesOfTheAudioList shows with "Rotate=Missing".
            EXPECT_EQ(0, cue->m_UseDefaultWhenMissing);
            EXPECT_EQ(0, cue->GetValue(rules.get()));
            // Index 0 turns into the name of the first cue written by SetUp, so the text form
            // depends on the list's content.
            EXPECT_EQ("Bubble", PropertyText(rules.get(), rule.m_Name));
            break;
        }
        case kCueArray: {
            CPropertyArrayProperty* array = dynamic_cast<CPropertyArrayProperty*>(descriptor);
            ASSERT_NE(nullptr, array);
            EXPECT_STREQ("m_ProgressAudioIndex", array->GetMemberName().GetText());
            EXPECT_EQ(0u, rules->m_ProgressAudioIndex.GetCount());
            // The array describes its items by one element property. Its name, "Progress", is the
            // key of each item line in the stored form, and its group is that of the array.
            CListProperty* element = dynamic_cast<CListProperty*>(array->GetElementProperty());
            ASSERT_NE(nullptr, element);
            EXPECT_STREQ("Progress", element->GetName());
            EXPECT_STREQ("Audio Progress", element->GetGroupName().GetText());
            EXPECT_EQ(static_cast<CVirtualArray*>(&GetAudioArray()), element->GetList(nullptr));
            // The opposite of the single cues: an unknown name in the progress list becomes entry
            // 0 instead of ending the program.
            EXPECT_EQ(1, element->m_UseDefaultWhenMissing);
            break;
        }
        }
    }
    EXPECT_EQ(nullptr, record->FindProperty("Progress")) << "the element is no property of its own";
    EXPECT_EQ(1.0f / 30.0f, rules->m_ChargePerMatchedTile);
    // The same float written as a decimal, so the expected value does not rest on the same
    // division the default may use.
    EXPECT_EQ(0.033333335f, rules->m_ChargePerMatchedTile);

    // Pairs of property name and the description that the property must carry.
    const char* help[][2] = {
        { "Swapable Already In Progress", "You can't make another swap until the last one finishes" },
        { "Tile Not Swapable", "You can't swap locked or empty tiles" },
        { "Tile Not Deletable", "You can't use the delete power-up on locked or empty tiles" },
    };
    for (const auto& row : help)
        EXPECT_STREQ(row[1], record->FindProperty(row[0])->GetDescription().GetText()) << row[0];
}

TEST_F(BrinewickRules, MembersInDeclaredOrder)
{
    // Names all 54 properties by rising member offset, each strictly above the one before. The
    // order differs from the file order: "Max Tile Clearing Charge" is first here but fifth in the
    // file, and "Progress List" comes before "Progress Stopped" although it is stored last. Moving
    // a member in the class means moving its name here.
    ExpectMembersInOrder(CBrinewickRules::SGetClassInfo(), {
        "Max Tile Clearing Charge", "Charge per Matched Tile", "Avg Fish to spawn per level",
        "Swaps Before Break A Box Tutorial", "Swaps Before Break This Box Tutorial",
        "Swaps Before Boxes Are Broken Tutorial", "Swaps Before Wooden Boxes Are Special",
        "Point For Finishing Level", "Point Per Matched Gem", "Points Per Second Remaining", "Points For Avoiding Undo",
        "Points Per Box Cleared", "Points Per Box Per Escalation", "Points Need To Earn Extra Life",
        "Clear Powerup Selected", "Clear Powerup Deselected", "Clear Powerup Charged", "Power-up Not Earned",
        "Tile Not Swapable", "Tile Not Deletable", "Swapable Already In Progress", "Swap Did Not Match", "Select",
        "Rotate", "Delete Gem Tool Used", "Finished Level", "Board Fade Out", "Level Complete Fade In",
        "Level Stats Fade In", "Bonus Time Count Up", "Bonus Time Count Up Repeat Interval", "Bonus Added To Score",
        "Level Stats Fade Out", "Board Fade In", "Board Ready To Play", "Fish Progress Flashing", "New Fish Enabled",
        "New Fish Partialy Enabled", "Extra Life Earned", "Time Almost Up Warning", "Time Extended", "Game Over",
        "Times Up", "Matched", "Lock Removed", "Box Destroyed", "Strong Box Destroyed", "Box Restored",
        "Strong Box Restored", "Zu Zode Spawn Pressed", "Progress List", "Progress Stopped",
        "Max Seconds Between Progress To Escalate", "Require Consecutive Progress To Escalate",
    });
}

// Limited values are brought to the nearest limit; values without limits are taken as they stand.
TEST_F(BrinewickRules, ValuesOutsideTheirLimits)
{
    // One input line and the expected values of both limited properties, so each case also shows
    // that the property not named keeps its default.
    struct CCase
    {
        const char* m_Line;
        float       m_Charge;
        float       m_PerTile;
    };
    // 250 drops to the upper limit 100 and 0.5 rises to the lower limit 1, while 42.5 lies inside
    // and stays. For the charge per tile, 2 becomes 1 and -0.5 becomes 0.
    const CCase cases[] = {
        { "Max Tile Clearing Charge=250", 100.0f, 1.0f / 30.0f },
        { "Max Tile Clearing Charge=0.5", 1.0f, 1.0f / 30.0f },
        { "Max Tile Clearing Charge=42.5", 42.5f, 1.0f / 30.0f },
        { "Charge per Matched Tile=2", 1.0f, 1.0f },
        { "Charge per Matched Tile=-0.5", 1.0f, 0.0f },
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Line);
        std::unique_ptr<CBrinewickRules> rules(Read(std::string(c.m_Line) + "\r\n"));
        ASSERT_NE(nullptr, rules);
        EXPECT_EQ(c.m_Charge, rules->m_MaxTileClearingCharge);
        EXPECT_EQ(c.m_PerTile, rules->m_ChargePerMatchedTile);
    }
    // 4000000000 is above the largest signed 32-bit value, 2147483647, so it survives only if the
    // property is parsed and held as unsigned. The negative scores show that nothing is cut off at
    // zero.
    std::unique_ptr<CBrinewickRules> rules(Read("Avg Fish to spawn per level=4000000000\r\n"
                                                "Points For Avoiding Undo=-70\r\nPoints Per Second Remaining=-2.5\r\n"
                                                "Max Seconds Between Progress To Escalate=600\r\n"));
    ASSERT_NE(nullptr, rules);
    EXPECT_EQ(4000000000u, rules->m_AvgFishToSpawnPerLevel);
    EXPECT_EQ(-70, rules->m_PointsForAvoidingUndo);
    EXPECT_EQ(-2.5f, rules->m_PointsPerSecondRemaining);
    EXPECT_EQ(600.0f, rules->m_MaxSecondsBetweenProgressToEscalate);
}

// Cues are held by index and stored by name. The progress list takes a name the audio list lacks
// as entry 0; a single cue naming a missing entry ends the program.
TEST_F(BrinewickRules, CuesAreNamesOfTheAudioList)
{
    // An array is stored as "Array", then a block in braces with the item count and one "Progress"
    // line per item. The four items cover a known name, an unknown one, another known one and an
    // empty one.
    std::unique_ptr<CBrinewickRules> rules(Read(
        "Select=Pop\r\nGame Over=clink\r\nMatched=   \r\nProgress List=Array\r\n{\r\nItem Count=4\r\n"
        "Progress=Clink\r\nProgress=Missing\r\nProgress=Pop\r\nProgress=\r\n}\r\n"));
    ASSERT_NE(nullptr, rules);
    EXPECT_EQ(2, rules->m_SelectAudio);
    EXPECT_EQ(1, rules->m_GameOverAudio) << "names compare ignoring case";
    EXPECT_EQ(0, rules->m_MatchedAudio) << "a blank name";
    // Unknown and empty names keep their place as entry 0; if they were dropped, the count would
    // be 2 and Pop would move from index 2 to index 1.
    ASSERT_EQ(4u, rules->m_ProgressAudioIndex.GetCount());
    EXPECT_EQ(1, rules->m_ProgressAudioIndex[0]);
    EXPECT_EQ(0, rules->m_ProgressAudioIndex[1]) << "lenient";
    EXPECT_EQ(2, rules->m_ProgressAudioIndex[2]);
    EXPECT_EQ(0, rules->m_ProgressAudioIndex[3]);

    // The delete frees the object should the read return after all, in which case the expectation
    // fails.
    EXPECT_FATAL_STDOUT(delete Read("Rotate=Missing\r\n"));
    std::string report = ReadFatalReport();
    // The report must give the reason and the missing name, so that a wrong entry can be found in
    // the data.
    EXPECT_NE(std::string::npos, report.find("can not find it")) << report;
    EXPECT_NE(std::string::npos, report.find("\"Missing\"")) << report;
}

namespace {

// The lines one level inside the object's braces, without indentation and line ends.
std::vector<std::string> PropertyLines(const std::string& text)
{
    std::vector<std::string> lines;
    // Counts open braces. The class name stands at depth 0 and the items of an array at depth 2,
    // so neither is taken; "Progress List=Array" itself is at depth 1 and counts as one line
    // however many items follow.
    int depth = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A last line without a line end finds no newline; moving the start to the end of the text
        // then stops the loop.
        start = end == std::string::npos ? text.size() : end + 1;
        // The braces are compared as whole lines below, so indentation and carriage return must go
        // first. On a line of nothing but blanks the search returns npos and erase removes the
        // whole line.
        line.erase(0, line.find_first_not_of("\t "));
        // When no character other than a carriage return is left, npos + 1 wraps to 0 and the line
        // is emptied.
        line.erase(line.find_last_not_of("\r") + 1);
        if (line == "{")
            ++depth;
        else if (line == "}")
            --depth;
        else if (depth == 1)
            lines.push_back(line);
    }
    return lines;
}

} // namespace

// The stored form: every property in table order under its name without group, the progress
// list last; read back it gives the same values and the same text.
TEST_F(BrinewickRules, StoredFormInTableOrder)
{
    std::unique_ptr<CBrinewickRules> rules(Read(""));
    ASSERT_NE(nullptr, rules);
    std::vector<std::string> defaults = PropertyLines(WriteObjectText(rules.get(), "Defaults.txt"));
    // Also catches a failed save: WriteObjectText then returns a short marker text without braces,
    // which gives no lines. The loop below indexes by table row and needs the full count.
    ASSERT_EQ(54u, defaults.size());
    EXPECT_EQ("Swaps Before Break A Box Tutorial=8", defaults.front());
    // A find result of 0 means the line starts with the name. The equals sign in the pattern keeps
    // a longer name with the same beginning from matching.
    EXPECT_EQ(0u, defaults.back().find("Progress List=")) << defaults.back();
    for (size_t i = 0; i < Rules().size(); ++i)
        EXPECT_EQ(0u, defaults[i].find(std::string(Rules()[i].m_Name) + "=")) << defaults[i];

    // Indices 2 and 1 stand for Pop and Clink; being in falling order, they show on reading back
    // that the item order is kept.
    rules->m_ProgressAudioIndex.Add(2);
    rules->m_ProgressAudioIndex.Add(1);
    rules->m_SelectAudio = 1;
    std::string text = WriteObjectText(rules.get());
    std::vector<std::string> written = PropertyLines(text);
    // Still 54, since the two items lie one level deeper, inside the braces of the array.
    ASSERT_EQ(54u, written.size()) << text;
    EXPECT_EQ("Progress List=Array", written.back());
    EXPECT_NE(std::string::npos, text.find("Select=Clink"));
    EXPECT_NE(std::string::npos, text.find("Progress=Pop"));

    // Reads the file that WriteObjectText wrote under its default path. The smart pointer owns the
    // object; the cast pointer below merely borrows it and must not be deleted.
    std::unique_ptr<CObject> read(LoadObjectFromFile("Written.txt", 0, false, nullptr, false));
    CBrinewickRules* copy = CheckedCastOrNull<CBrinewickRules>(read.get());
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(2u, copy->m_ProgressAudioIndex.GetCount());
    EXPECT_EQ(2, copy->m_ProgressAudioIndex[0]);
    EXPECT_EQ(1, copy->m_SelectAudio);
    // Comparing the whole text covers the values not checked one by one above. It goes to a second
    // file, so the first stays as it was read.
    EXPECT_EQ(text, WriteObjectText(copy, "Again.txt"));
}

// "Brinewick Rules" of the general objects, found once and checked for its class at every call.
TEST_F(BrinewickRules, GetterOverTheGeneralObjects)
{
    WriteGeneralObject("Brinewick Rules", "CBrinewickRules", "Avg Fish to spawn per level=7\r\nSelect=Pop\r\n");
    WriteGeneralObject("HUD Options", "CHudOptions");
    // SetUp gave the list its folder before these files existed, so it has to be handed over again
    // for the list to take them in.
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    CBrinewickRules* rules = GetGameRules();
    ASSERT_NE(nullptr, rules);
    // 7 differs from the default 30, so the object really comes from the file.
    EXPECT_EQ(7u, rules->m_AvgFishToSpawnPerLevel);
    EXPECT_EQ(2, rules->m_SelectAudio);
    EXPECT_EQ(rules, GetGameRules());

    // The item keeps its name but now holds another class. The kept lookup is deliberately not
    // forgotten here: the getter has to notice the wrong class even when it does not search by
    // name again.
    WriteGeneralObject("Brinewick Rules", "CHudOptions");
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    EXPECT_FATAL_STDOUT(GetGameRules());
    std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"Brinewick Rules\"")) << report;
    EXPECT_NE(std::string::npos, report.find("\"CBrinewickRules\"")) << report;

    remove("Resources/Brinewick Rules.Object.txt");
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    // Without this the getter would go on with the index kept from the first call and never search
    // for the name, so the missing item would not be reported as such.
    CNamedGeneralObjectBase::SForgetAll();
    EXPECT_FATAL_STDOUT(GetGameRules());
    report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("can not find it")) << report;
    EXPECT_NE(std::string::npos, report.find("\"Brinewick Rules\"")) << report;
}
