// Background definitions and their generators as data: the stored properties in their order, the
// depth bands, the behaviour classes a generator accepts, and the list of definitions the game's
// start points at "Resources".
#include "SceneryTestSupport.h"

#include "AnimateAtInterval.h"
#include "ArrayProperty.h"
#include "FileListList.h"
#include "Formula.h"
#include "NewFileOptions.h"
#include "PropertyTypes.h"
#include "RandomDebris.h"
#include "SpriteAIBackground.h"

#include <unistd.h>

#include <memory>

using namespace BoardTestSupport;
using namespace SceneryTestSupport;

namespace {

// Wraps the property lines in the class name and braces, so callers pass only the body, with each
// line ended by a carriage return and line feed. The caller owns the result, which is null when
// the text yields no object or one of another class.
std::unique_ptr<CBackgroundDefinition> ReadDefinition(const std::string& lines)
{
    CObject* object = ReadObjectText("CBackgroundDefinition\r\n{\r\n" + lines + "}\r\n");
    CBackgroundDefinition* definition = CheckedCastOrNull<CBackgroundDefinition>(object);
    // A failed cast leaves the object without an owner, so it is released here. When nothing was
    // read the pointer is null and the delete does nothing.
    if (!definition)
        delete object;
    return std::unique_ptr<CBackgroundDefinition>(definition);
}

class BackgroundDefinitionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Frames and sheets the list properties name.
        CFrameList* frames = GetFramesList();
        for (const char* name : { "!None", "Sand", "Reef", "Kelp" })
            frames->AddEntry(spritetest::MakeSolidFrame(2, 2, CPixelColor(1, 2, 3, 255)), name);
        WriteStandardSheets();
        AddSequence("!None", spritetest::MakeSequence(1), 10.0f);
        // TextRoundTrip expects "Bubble" to read back as sequence index 1, so it has to stay the
        // second sequence, after "!None".
        AddSequence("Bubble", spritetest::MakeSequence(4), 10.0f);
    }
};

} // namespace

TEST_F(BackgroundDefinitionTest, PropertiesInTheirOrder)
{
    // Comparing whole vectors checks the order as well as the names, so adding, removing or moving
    // a property fails here. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{ "Background Image", "Mid Ground Image", "Foreground Image",
                                         "Automatic Sprite Generators", "Tile Styles", "Front Min Distance From Top",
                                         "Front Distance From Bottom", "Mid Min Distance From Top",
                                         "Mid Distance From Bottom", "Back Min Distance From Top",
                                         "Back Distance From Bottom" }),
              OwnPropertyNames(CBackgroundDefinition::SGetClassInfo()));
    CClassInfo* definition = CBackgroundDefinition::SGetClassInfo();
    EXPECT_STREQ("This image is behind everything including the background sprites",
                 definition->FindProperty("Background Image")->GetDescription().GetText());
    EXPECT_STREQ("Layers", definition->FindProperty("Mid Ground Image")->GetGroupName().GetText());
    EXPECT_STREQ("m_AutomaticSpriteGenerators",
                 definition->FindProperty("Automatic Sprite Generators")->GetMemberName().GetText());
    EXPECT_STREQ("m_TileStyles", definition->FindProperty("Tile Styles")->GetMemberName().GetText());
    EXPECT_STREQ("Pixels", definition->FindProperty("Back Distance From Bottom")->GetSecondText());
    EXPECT_EQ((std::vector<std::string>{ "Type", "Count", "Layer" }),
              OwnPropertyNames(CBackgroundSpriteGenerator::SGetClassInfo()));
    EXPECT_EQ((std::vector<std::string>{ "Sequence", "Min Speed", "Max Speed", "Min Angle", "Max Angle" }),
              OwnPropertyNames(CRandomDebrisAI::SGetClassInfo()));
    EXPECT_EQ((std::vector<std::string>{ "Sequence", "Position", "Time Between Animations", "Time Variation",
                                         "Time Until Next Animation" }),
              OwnPropertyNames(CAnimateAtInterval::SGetClassInfo()));
    // The countdown is the one property of the timed animation left out of its description.
    CClassInfo* timed = CAnimateAtInterval::SGetClassInfo();
    EXPECT_FALSE(timed->FindProperty("Time Until Next Animation")->IsSummary());
    EXPECT_TRUE(timed->FindProperty("Time Variation")->IsSummary());
}

TEST_F(BackgroundDefinitionTest, DefaultsAndBands)
{
    // A file without limit lines: [40, 500) for every layer.
    std::unique_ptr<CBackgroundDefinition> plain = ReadDefinition("");
    ASSERT_NE(nullptr, plain);
    for (uint32_t depth : { kDepthFront, kDepthMiddle, kDepthBack }) {
        // Both outputs start at 0, which is neither expected value, so a depth that GetDepthBand
        // left untouched would fail the checks below.
        float top = 0.0f, bottom = 0.0f;
        plain->GetDepthBand(depth, top, bottom);
        EXPECT_EQ(40.0f, top) << depth;
        EXPECT_EQ(500.0f, bottom) << depth;
    }
    EXPECT_EQ(0, plain->m_BackgroundImage);
    EXPECT_EQ(0u, plain->m_TileStyles.GetCount());
    EXPECT_EQ(0u, plain->m_AutomaticSpriteGenerators.GetCount());

    std::unique_ptr<CBackgroundDefinition> limited = ReadDefinition(
        "Front Min Distance From Top=10\r\nFront Distance From Bottom=20\r\nMid Min Distance From Top=30\r\n"
        "Mid Distance From Bottom=40.5\r\nBack Min Distance From Top=-5\r\nBack Distance From Bottom=0\r\n");
    ASSERT_NE(nullptr, limited);
    // The top limit is used as given, even when negative, while the bottom one is a distance taken
    // from a height of 600: 20 gives 580, 40.5 gives 559.5 and 0 gives 600. The defaults above fit
    // the same rule, as a bottom of 500 is a distance of 100. Each value has an exact binary form,
    // so the floats can be compared for equality.
    const float expected[3][2] = { { 10.0f, 580.0f }, { 30.0f, 559.5f }, { -5.0f, 600.0f } };
    // The depth also picks the row of the expected table, so the rows must stay in the order
    // front, middle, back.
    for (uint32_t depth = 0; depth < 3; ++depth) {
        float top = 0.0f, bottom = 0.0f;
        limited->GetDepthBand(depth, top, bottom);
        EXPECT_EQ(expected[depth][0], top) << depth;
        EXPECT_EQ(expected[depth][1], bottom) << depth;
    }
}

// Everything a definition holds goes to its text and comes back: the pictures and styles by name,
// the generators with their behaviours, the layer by its name, the angles in radians.
TEST_F(BackgroundDefinitionTest, TextRoundTrip)
{
    // The three generators cover different cases: a behaviour with all its properties set, one
    // that leaves some out, and one with no behaviour at all. Only one distance limit is given, so
    // the other limits go through the round trip with their defaults.
    const std::string text =
        "Background Image=Sand\r\nMid Ground Image=Reef\r\nForeground Image=Kelp\r\n" +
        GeneratorsText({ GeneratorText("CRandomDebrisAI",
                                       "Sequence=Bubble\r\nMin Speed=2\r\nMax Speed=7\r\n"
                                       "Min Angle=0.5\r\nMax Angle=3.25\r\n",
                                       6, "Background Sprites"),
                         GeneratorText("CAnimateAtInterval", "Position=10,20\r\nTime Variation=1.5\r\n", 1,
                                       "Foreground Sprites"),
                         GeneratorText(nullptr, "", 3, "Foreground Sprites") }) +
        TileStylesText({ "Red", "Blue" }) + "Mid Distance From Bottom=120\r\n";
    std::unique_ptr<CBackgroundDefinition> definition = ReadDefinition(text);
    ASSERT_NE(nullptr, definition);
    CFrameList* frames = GetFramesList();
    // Looking the index up by name keeps the check independent of where the fixture's frames land
    // in the list.
    EXPECT_EQ(frames->FindIndex("Sand", -1), definition->m_BackgroundImage);
    EXPECT_EQ(frames->FindIndex("Kelp", -1), definition->m_ForegroundImage);
    ASSERT_EQ(2u, definition->m_TileStyles.GetCount());
    // The array holds indexes into the sheet list in the order of the text. "Red" is named first
    // and is sheet 2, "Blue" follows and is sheet 1, so sorting the entries would fail here.
    EXPECT_EQ(2, definition->m_TileStyles[0]);
    EXPECT_EQ(1, definition->m_TileStyles[1]);
    ASSERT_EQ(3u, definition->m_AutomaticSpriteGenerators.GetCount());
    const CBackgroundSpriteGenerator& debris = definition->m_AutomaticSpriteGenerators[0];
    EXPECT_EQ(6u, debris.m_Count);
    EXPECT_EQ(int32_t(kBackgroundLayerBackground), debris.m_Layer);
    CRandomDebrisAI* debrisType = CheckedCastOrNull<CRandomDebrisAI>(debris.m_pType);
    ASSERT_NE(nullptr, debrisType);
    EXPECT_EQ(1, debrisType->m_Sequence);
    EXPECT_EQ(0.5f, debrisType->m_MinAngle);
    EXPECT_EQ(3.25f, debrisType->m_MaxAngle);
    EXPECT_EQ(int32_t(kBackgroundLayerForeground), definition->m_AutomaticSpriteGenerators[1].m_Layer);
    // A generator without a type still counts as an entry and keeps its place; only its behaviour
    // pointer is null.
    EXPECT_EQ(nullptr, definition->m_AutomaticSpriteGenerators[2].m_pType);

    const std::string written = WriteObjectText(definition.get());
    EXPECT_NE(std::string::npos, written.find("Layer=Background Sprites")) << written;
    EXPECT_NE(std::string::npos, written.find("Layer=Foreground Sprites")) << written;
    EXPECT_NE(std::string::npos, written.find("Min Angle=0.5")) << "radians in files: " << written;
    // ReadDefinition adds the class name and outer braces itself, so they are cut off the written
    // text first. The search takes the first opening brace and the last closing one, which leaves
    // the nested braces of the generators in place. If the opening brace is at 3 and the closing
    // one at 11, the body starts at 6 and is 11 - 3 - 3 = 5 characters long.
    std::unique_ptr<CBackgroundDefinition> again = ReadDefinition(
        written.substr(written.find("{\r\n") + 3, written.rfind("}") - written.find("{\r\n") - 3));
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(again->IsEqual(definition.get())) << written;

    // The angles are edited in degrees.
    CProperty* angle = CRandomDebrisAI::SGetClassInfo()->FindProperty("Min Angle");
    // The formula is compared by address, so the property must use this shared object and not
    // merely an equal one. It affects editing only: the text above holds 0.5 unconverted.
    EXPECT_EQ(&g_RadiansToDegreesFormula, static_cast<CFloatProperty*>(angle)->GetFormula());
    EXPECT_STREQ("Deg", angle->GetSecondText());
}

// "Type" holds scene behaviours only: any other class, or the abstract base, stops the reading
// program with the data message.
TEST_F(BackgroundDefinitionTest, TypeRefusesOtherClasses)
{
    // EXPECT_EXIT runs its statement in a child process, so the reader's fatal exit does not end
    // the test program. If a class were accepted, the child would reach exit(0) and miss the
    // expected code 255.
    for (const char* typeClass : { "CBoardLayout", "CSpriteAIBackground" }) {
        const std::string text = "CBackgroundSpriteGenerator\r\n{\r\nType=" + std::string(typeClass) +
                                 "\r\n{\r\n}\r\nCount=1\r\n}\r\n";
        // The fatal report is a system message on standard output, joined here to standard error.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                CObject* object = ReadObjectText(text);
                delete object;
                exit(0);
            },
            testing::ExitedWithCode(255), "SYSTEM MESSAGE: Invalid class type")
            << typeClass;
    }
}

TEST_F(BackgroundDefinitionTest, TheListIsSetUpByTheGamesStart)
{
    // The files are written before StartDefinitionList, so they are already there when the list is
    // filled.
    WriteDefinition("Scenes/Coast", "Background Image=Sand\r\n");
    WriteDefinition("Reef");
    // The file ending alone decides what is listed, so this one becomes an entry although it holds
    // another class. The mismatch shows only when the item is asked for.
    WriteTextFile("Resources/Other.Background.txt", "CTileStyleSheet\r\n{\r\n}\r\n");
    // The reverse case: the right class under another ending adds no fourth entry.
    WriteTextFile("Resources/Reef.Object.txt", "CBackgroundDefinition\r\n{\r\n}\r\n");
    CBackgroundDefinitionList* list = GetBackgroundDefinitionList();
    EXPECT_EQ(nullptr, GetFileListList()->FindItem(list)) << "not registered before the game's start";
    StartDefinitionList();
    CFileListListItem* record = GetFileListList()->FindItem(list);
    ASSERT_NE(nullptr, record);
    EXPECT_STREQ("Background Definition", record->m_Name.GetText());
    EXPECT_TRUE(record->m_Folder.IsEmpty());
    ASSERT_EQ(3u, list->GetCount());
    // Names lose the ending but keep their subfolder, and they come in alphabetical order:
    // "Scenes/Coast" was written first and is listed last.
    EXPECT_STREQ("Other", list->GetName(0));
    EXPECT_STREQ("Reef", list->GetName(1));
    EXPECT_STREQ("Scenes/Coast", list->GetName(2));
    EXPECT_EQ(GetFramesList()->FindIndex("Sand", -1), list->GetItem(2)->m_BackgroundImage);
    // An item file of another class is no definition.
    EXPECT_EQ(nullptr, list->GetItem(0));
    EXPECT_NE(nullptr, list->GetItem(1));
    // CreateItem hands over a new options object that the caller must delete, hence the smart
    // pointer.
    std::unique_ptr<CNewFileOptions> options(list->CreateItem());
    ASSERT_NE(nullptr, options);
    EXPECT_STREQ(".Background.txt", options->m_Extension.GetText());
}
