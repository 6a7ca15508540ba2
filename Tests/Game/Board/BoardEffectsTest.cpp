// The board's effects table: its 27 properties in file order with their lists and defaults, the
// members in their own order, values read by name, the look-up of "Board Effects", the hint
// delays and the level editor's steps through the box edges.
#include "BoardTestSupport.h"

#include "BoardEffects.h"
#include "FatalReportTestSupport.h"
#include "ListChoiceProperty.h"
#include "Game/Scenery/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace BoardTestSupport;
using namespace ParticleTestSupport;

namespace {

// The kind decides how a default is checked. The first three are choices from a list, stored as an
// index with -1 for none; the last two are plain numbers.
enum EKind { kSequence, kParticles, kImage, kFloat, kUint };

// One expected row for each property. The strings are compared exactly with what the class record
// reports.
struct CExpectedProperty
{
    const char*     m_Group;
    // The name as it stands in the files. It is also the key for FindProperty, so its spelling has
    // to match the class letter by letter.
    const char*     m_Name;
    EKind           m_Kind;
    // Held as a float for both number kinds and converted for kUint, so 6.0f is compared as 6.
    // Rows with a list leave it at 0 and are checked against -1 instead.
    float           m_Default;          // for numbers
    const char*     m_Units;
};

// The order of the rows is itself tested, since their names are compared as a sequence with the
// names of the class. It differs from the order of the members in memory, which has its own test.
const CExpectedProperty kProperties[] = {
    { "", "Lock Removed Sequecne", kSequence, 0, "" },
    { "", "Lock Removed Particles", kParticles, 0, "" },
    { "", "Gem Matched Sequecne", kSequence, 0, "" },
    { "", "Gem Matched Particles", kParticles, 0, "" },
    { "", "Gem Deleted Sequecne", kSequence, 0, "" },
    { "", "Gem Deleted Particles", kParticles, 0, "" },
    { "Boxes", "Box Remaining Hint Sequecne", kSequence, 0, "" },
    { "Boxes", "Box Remaining Hint Particles", kParticles, 0, "" },
    { "Boxes", "Box Remaining Hint Long Delay", kFloat, 10.0f, "Seconds" },
    { "Boxes", "Box Remaining Short Delay Box Count Threshold", kUint, 6.0f, "Boxes" },
    { "Boxes", "Box Remaining Hint Short Delay", kFloat, 3.0f, "Seconds" },
    { "Boxes", "Box Destroyed Sequecne", kSequence, 0, "" },
    { "Boxes", "Box Destroyed Particles", kParticles, 0, "" },
    { "Boxes", "Strong Box Destroyed Sequecne", kSequence, 0, "" },
    { "Boxes", "Strong Box Destroyed Particles", kParticles, 0, "" },
    { "Boxes", "Box Restored Sequecne", kSequence, 0, "" },
    { "Boxes", "Box Restored Particles", kParticles, 0, "" },
    { "Boxes", "Strong Box Restored Sequecne", kSequence, 0, "" },
    { "Boxes", "Strong Box Restored Particles", kParticles, 0, "" },
    { "Hints", "Swap Hint Vertical Sequecne", kSequence, 0, "" },
    { "Hints", "Swap Hint Vertical Particles", kParticles, 0, "" },
    { "Hints", "Swap Hint Horizontal Sequecne", kSequence, 0, "" },
    { "Hints", "Swap Hint Horizontal Particles", kParticles, 0, "" },
    { "", "Tile Selected", kImage, 0, "" },
    { "", "Tile Hover", kImage, 0, "" },
    { "", "First Box Edge", kImage, 0, "" },
    { "", "Last Box Edge", kImage, 0, "" },
};

// Returns null for the number kinds, so callers also use the result to ask whether a property is a
// choice from a list.
CVirtualArray* ListOf(EKind kind)
{
    switch (kind) {
    case kSequence: return GetSequenceList();
    case kParticles: return GetParticleGeneratorInfoArray();
    case kImage: return GetFramesList();
    default: return nullptr;
    }
}

// Wraps the property lines in the text form of an object. Each line must bring its own "\r\n",
// because the closing brace follows directly; an empty string gives an object with its defaults.
// The caller owns the result.
CBoardEffects* ReadEffects(const std::string& lines)
{
    CObject* object = ReadObjectText("CBoardEffects\r\n{\r\n" + lines + "}\r\n");
    CBoardEffects* effects = CheckedCastOrNull<CBoardEffects>(object);
    // An object of another class would be lost once the cast has failed, so it is deleted here.
    // Deleting null does no harm when nothing was read.
    if (!effects)
        delete object;
    return effects;
}

} // namespace

// A default object names no sequence, generator or picture (so every effect is silent and
// invisible), while the hint timing holds 10 s, 6 boxes and 3 s; none is written as nothing.
TEST(BoardEffects, PropertiesInFileOrderWithTheirDefaults)
{
    CClassInfo* record = CBoardEffects::SGetClassInfo();
    EXPECT_STREQ("CBoardEffects", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    EXPECT_FALSE(record->IsAbstract());
    std::vector<std::string> names;
    for (const CExpectedProperty& property : kProperties)
        names.push_back(property.m_Name);
    // The count and the order are asserted, not just expected, because everything after them looks
    // the properties up by these names.
    ASSERT_EQ(27u, names.size());
    ASSERT_EQ(names, OwnPropertyNames(record));

    std::unique_ptr<CBoardEffects> effects(ReadEffects(""));
    ASSERT_NE(nullptr, effects);
    for (const CExpectedProperty& property : kProperties) {
        SCOPED_TRACE(property.m_Name);
        CProperty* descriptor = record->FindProperty(property.m_Name);
        ASSERT_NE(nullptr, descriptor);
        EXPECT_STREQ(property.m_Group, descriptor->GetGroupName().GetText());
        EXPECT_STREQ(property.m_Units, descriptor->GetSecondText());
        EXPECT_TRUE(descriptor->IsSummary());
        // Compares the list itself and not its contents, so a property that offers the wrong list
        // fails even while both lists are empty.
        if (CVirtualArray* list = ListOf(property.m_Kind)) {
            CListProperty* choice = dynamic_cast<CListProperty*>(descriptor);
            ASSERT_NE(nullptr, choice);
            EXPECT_EQ(list, choice->GetList(nullptr));
            // None is -1 and not 0, because 0 is the index of the first item in a list.
            EXPECT_EQ(-1, choice->GetValue(effects.get())) << "none";
            EXPECT_EQ("", PropertyText(effects.get(), property.m_Name));
        } else if (property.m_Kind == kFloat) {
            EXPECT_EQ(property.m_Default, descriptor->Value<float>(effects.get()));
        } else {
            EXPECT_EQ(uint32_t(property.m_Default), descriptor->Value<uint32_t>(effects.get()));
        }
    }
    // None is written as an empty value, which reads back as none.
    const std::string written = WriteObjectText(effects.get());
    // Checks the written text itself: nothing stands between the equals sign and the line end.
    // Reading back alone would not show how none was stored.
    EXPECT_NE(std::string::npos, written.find("Gem Matched Sequecne=\r\n")) << written;
    std::unique_ptr<CObject> read(ReadObjectText(written));
    CBoardEffects* again = CheckedCastOrNull<CBoardEffects>(read.get());
    ASSERT_NE(nullptr, again) << written;
    for (const CExpectedProperty& property : kProperties) {
        if (ListOf(property.m_Kind)) {
            // Reads the stored 32-bit index directly, which shows that the blank text became -1
            // again and not item 0.
            EXPECT_EQ(-1, record->FindProperty(property.m_Name)->Value<int32_t>(again)) << property.m_Name;
        }
    }
}

// The members lie in their own order, which is not the file order.
TEST(BoardEffects, MembersInDeclaredOrder)
{
    // The box members come first here, while "Lock Removed Sequecne", the first property of the
    // file, is the fourteenth member. A change to either order must not be carried over to the
    // other.
    ExpectMembersInOrder(CBoardEffects::SGetClassInfo(), {
        "Box Remaining Hint Sequecne", "Box Remaining Hint Particles", "Box Remaining Hint Long Delay",
        "Box Remaining Short Delay Box Count Threshold", "Box Remaining Hint Short Delay", "Box Destroyed Sequecne",
        "Box Destroyed Particles", "Strong Box Destroyed Sequecne", "Strong Box Destroyed Particles",
        "Box Restored Sequecne", "Box Restored Particles", "Strong Box Restored Sequecne",
        "Strong Box Restored Particles", "Lock Removed Sequecne", "Lock Removed Particles", "Gem Matched Sequecne",
        "Gem Matched Particles", "Gem Deleted Sequecne", "Gem Deleted Particles", "Swap Hint Vertical Sequecne",
        "Swap Hint Vertical Particles", "Swap Hint Horizontal Sequecne", "Swap Hint Horizontal Particles",
        "Tile Selected", "Tile Hover", "First Box Edge", "Last Box Edge",
    });
    // Each 32 bits wide, one after another.
    CClassInfo* record = CBoardEffects::SGetClassInfo();
    // From the first of 27 members to the last there are 26 steps of 4 bytes, 104 in all. A wider
    // member or a gap between them would change the distance.
    EXPECT_EQ(26u * 4u, record->FindProperty("Last Box Edge")->GetValueOffset() -
                        record->FindProperty("Box Remaining Hint Sequecne")->GetValueOffset());
}

// Items are named in the file; a blank value is none; the written form names them again.
TEST(BoardEffects, ValuesReadByNameAndWrittenBack)
{
    // Another item is added ahead of "Burst", and "Shards" ahead of "Bubbles", so a reader that
    // took the first item regardless of its name would fail.
    AddSequence("!None");
    const int32_t burst = AddSequence("Burst");
    AddGenerator("Shards", 6, 30.0f, 1.0f, {});
    const int32_t bubbles = AddGenerator("Bubbles", 6, 30.0f, 1.0f, {});
    std::unique_ptr<CBoardEffects> effects(ReadEffects(
        "Gem Matched Sequecne=Burst\r\nGem Matched Particles=Bubbles\r\nBox Destroyed Sequecne=\r\n"
        "Box Remaining Hint Long Delay=12.5\r\nBox Remaining Short Delay Box Count Threshold=2\r\n"));
    ASSERT_NE(nullptr, effects);
    EXPECT_EQ(burst, effects->m_GemMatchedSequence);
    EXPECT_EQ(bubbles, effects->m_GemMatchedParticles);
    // Two ways to reach none are covered: this property was given with a blank value, while the
    // lock particles below were not mentioned at all.
    EXPECT_EQ(-1, effects->m_BoxDestroyedSequence);
    EXPECT_EQ(-1, effects->m_LockRemovedParticles);
    EXPECT_EQ(12.5f, effects->m_BoxRemainingHintLongDelay);
    EXPECT_EQ(2u, effects->m_ShortDelayBoxCountThreshold);

    // The second reading starts from the text the object wrote itself, so the names have to
    // survive both directions.
    std::string written = WriteObjectText(effects.get());
    std::unique_ptr<CObject> read(ReadObjectText(written));
    CBoardEffects* copy = CheckedCastOrNull<CBoardEffects>(read.get());
    ASSERT_NE(nullptr, copy) << written;
    EXPECT_EQ(burst, copy->m_GemMatchedSequence);
    EXPECT_EQ(bubbles, copy->m_GemMatchedParticles);
    EXPECT_EQ(-1, copy->m_BoxDestroyedSequence);
    EXPECT_EQ(12.5f, copy->m_BoxRemainingHintLongDelay);
}

TEST(BoardEffects, FoundByNameAndFetchedAtEveryCall)
{
    // The delay of 1.5 differs from the default of 3, which proves that the object was read from
    // this file and not made with its defaults.
    WriteGeneralObject("Board Effects", "CBoardEffects", "Box Remaining Hint Short Delay=1.5\r\n");
    WriteGeneralObject("HUD Options", "CHudOptions");
    StartGameLists();
    CBoardEffects* effects = GetBoardEffects();
    ASSERT_NE(nullptr, effects);
    EXPECT_EQ(1.5f, effects->m_BoxRemainingHintShortDelay);
    // Drops the loaded object and asks again, without touching the pointer fetched before. Callers
    // should do the same and fetch the effects when they need them, since a kept pointer can
    // outlive its object.
    GetGeneralObjectArray()->FreeItemObject(0);
    ASSERT_NE(nullptr, GetBoardEffects());
    EXPECT_EQ(1.5f, GetBoardEffects()->m_BoxRemainingHintShortDelay);
}

// "Board Effects" of another class is a fault of the data that names the item and the class.
TEST(BoardEffects, MissingOrWrongObjectEndsTheProgram)
{
    // The class is right but the name is not, so the look-up must fail: it goes by the name "Board
    // Effects" and does not settle for an object of a fitting class.
    WriteGeneralObject("Other", "CBoardEffects");
    StartGameLists();
    EXPECT_FATAL_STDOUT(GetBoardEffects());
    std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"Board Effects\"")) << report;

    WriteGeneralObject("Board Effects", "CHudOptions");
    // Setting the folder again makes the list take in the file just written. The look-up then
    // finds the name and fails on the class instead.
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    EXPECT_FATAL_STDOUT(GetBoardEffects());
    report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"Board Effects\" of the \"General Objects\" list")) << report;
    EXPECT_NE(std::string::npos, report.find("of class \"CHudOptions\"")) << report;
    EXPECT_NE(std::string::npos, report.find("needs an object of class \"CBoardEffects\"")) << report;
}

// At most the threshold of incomplete cells left: the short delay.
TEST(BoardEffects, HintDelayShortensAtTheThreshold)
{
    std::unique_ptr<CBoardEffects> effects(ReadEffects(""));
    ASSERT_NE(nullptr, effects);
    // With the default threshold of 6 the limit itself is included: 0 and 6 give the short delay
    // of 3 s, and 7 gives the long one of 10 s.
    EXPECT_EQ(3.0f, effects->GetBoxRemainingHintDelay(0));
    EXPECT_EQ(3.0f, effects->GetBoxRemainingHintDelay(6));
    EXPECT_EQ(10.0f, effects->GetBoxRemainingHintDelay(7));
    // A threshold of 0 turns the short delay off for a single remaining cell, because 1 is already
    // above it.
    effects->m_ShortDelayBoxCountThreshold = 0;
    EXPECT_EQ(10.0f, effects->GetBoxRemainingHintDelay(1));
}

// The editor steps a cell's art through first edge 5 .. last edge 8 (0 is no art).
TEST(BoardEffects, EditorStepsThroughTheBoxEdges)
{
    std::unique_ptr<CBoardEffects> effects(ReadEffects(""));
    ASSERT_NE(nullptr, effects);
    // Both edges are still -1 here. Neither direction may step into that empty range, so the
    // result stays at 0, no art.
    EXPECT_EQ(0, effects->StepBoxEdge(0, 1)) << "no range named";
    EXPECT_EQ(0, effects->StepBoxEdge(0, -1)) << "no range named";
    effects->m_FirstBoxEdge = 5;
    effects->m_LastBoxEdge = 8;
    struct Case { int32_t m_Art; int32_t m_Step; int32_t m_Result; };
    // From no art, a positive step enters at the first edge whatever its size, so 3 gives 5 and
    // not 7; zero or a negative step enters at the last edge. Inside the range the step is added:
    // 6 + 2 = 8 stays, while 8 + 1 = 9 and 5 - 1 = 4 leave it and give 0. In the last row 8 +
    // 2147483647 does not fit a signed 32-bit number and must still count as past the end.
    const Case cases[] = {
        { 0, 1, 5 }, { 0, 3, 5 }, { 0, 0, 8 }, { 0, -1, 8 },
        { 5, 1, 6 }, { 6, 2, 8 }, { 8, 1, 0 }, { 5, -1, 0 }, { 8, -3, 5 }, { 7, 0, 7 },
        { 2, 1, 0 },        // art outside the range (another picture) steps out to none
        { 8, 2147483647, 0 },
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.m_Result, effects->StepBoxEdge(test.m_Art, test.m_Step)) << test.m_Art << " " << test.m_Step;
}
