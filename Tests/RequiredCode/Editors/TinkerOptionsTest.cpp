// Developer options: the registry in construction order, values kept in the options file under
// their keys, and the controls they make in a window that lists them.
#include "WindowTestSupport.h"

#include "Command.h"
#include "DynamicList.h"
#include "HalUnix.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "JComboBox.h"
#include "JStatic.h"
#include "OptionsFile.h"
#include "TinkerOptions.h"

#include <sys/stat.h>

#include <string>

using namespace WindowTestSupport;

namespace {

// Options made by a test leave the registry again: it holds plain pointers.
uint32_t g_RegistryCountAtStart = 0;

// Reads the options file directly, past any option object, so a test sees what was really saved.
// The caller passes a value for missing that it never saves, such as -1, so that a stored 0
// differs from no entry.
int ReadStored(const char* key, int missing)
{
    return ReadSettingInt(GetOptionsFile().GetFile(), GetOptionsFile().GetSection(), key, missing);
}

std::string ReadStoredText(const char* key)
{
    // The buffer starts with a text that matches no expected number, so a read that left it
    // untouched would still fail the comparison.
    char text[64] = "(none)";
    ReadSettingString(GetOptionsFile().GetFile(), GetOptionsFile().GetSection(), key, text, sizeof(text));
    return text;
}

bool SettingsFolderExists()
{
    // Any failure of stat counts as "no folder", and any entry of that name counts as one; its
    // contents are not looked at.
    struct stat info;
    return stat((std::string(GetUserDataFolder()) + "/INI").c_str(), &info) == 0;
}

// Counts its own runs in an integer owned by the test. The pointer is borrowed, so the counter
// must outlive the command.
class CCountingCommand : public CCommand
{
public:
    explicit CCountingCommand(int* count) : m_pCount(count) {}
    void Execute() override { ++*m_pCount; }
    int* m_pCount;
};

// The developer window of the tests: it lists a registry and hands its notifications to it.
class COptionsWindow : public CProbeWindow
{
public:
    // The registry is borrowed, not copied: options added to it after the window is made are still
    // reached by later notifications.
    explicit COptionsWindow(CTinkerOptionList* registry) : CProbeWindow(nullptr, "options"), m_pRegistry(registry) {}
    void OnChildNotify(CJWindow* sender, int code) override
    {
        // Keeps the dispatcher's answer, true or false, for each notification, then passes the
        // same event on to the base class whatever that answer was.
        m_Handled.push_back(DispatchTinkerNotify(*m_pRegistry, sender, code));
        CProbeWindow::OnChildNotify(sender, code);
    }
    CTinkerOptionList*  m_pRegistry;
    std::vector<bool>   m_Handled;
};

class TinkerOptionsTest : public CClassicRootTest
{
protected:
    void SetUp() override
    {
        CClassicRootTest::SetUp();
        // Taken before the test body builds its options, so the count covers only what was
        // registered earlier, such as the program's own options.
        g_RegistryCountAtStart = GetTinkerOptionList().GetCount();
    }
    void TearDown() override
    {
        // New options join at the end, so cutting back to the old count removes just those of this
        // test. Their objects were locals of the test body and are already gone, so the dropped
        // entries must not be dereferenced.
        GetTinkerOptionList().SetCount(g_RegistryCountAtStart);
        CClassicRootTest::TearDown();
    }
};

TEST_F(TinkerOptionsTest, TheProgramDeclaresLoadingMessagesOffUnderDebug)
{
    CTinkerCheckBox& option = GetLoadingMessagesOption();
    CTinkerOptionList& registry = GetTinkerOptionList();
    EXPECT_GE(registry.Find(&option, 0), 0) << "registered at start-up";
    EXPECT_STREQ("Debug", option.GetCategory().GetText());
    EXPECT_EQ(0, option.GetValue());
    // Its key is its label: a stored value reaches it.
    ASSERT_TRUE(WriteSettingInt(GetOptionsFile().GetFile(), "Options", "Enable Loading Messages", 1));
    EXPECT_STREQ("./Config.INI", GetOptionsFile().GetFile());
    option.Load();
    EXPECT_EQ(1, option.GetValue());
    // The option belongs to the program and outlives this test, so its value in memory goes back
    // to 0 for the tests that follow.
    option.SetValue(0);
}

TEST_F(TinkerOptionsTest, EachConstructorJoinsTheRegistryInOrderWithItsCategory)
{
    CDynamicList choices;
    int runs = 0;
    CCountingCommand command(&runs);
    // The registry is not empty at this point, so the positions below are counted from here: box
    // is at before + 0 and soundButton at before + 5.
    const uint32_t before = GetTinkerOptionList().GetCount();
    CTinkerCheckBox box("Box", "Box Key", 1);
    CTinkerCheckBox debugBox("Debug Box", nullptr, "Debug", 0);
    CTinkerComboBox combo("Combo", "Combo Key", &choices, 2);
    CTinkerComboBox drawingCombo("Drawing Combo", nullptr, "Drawing", &choices, 0);
    CTinkerActionButton button("Button", &command);
    CTinkerActionButton soundButton("Sound Button", "Sound", &command);

    // The constructors without a category argument give "Default". A null key has no effect on the
    // category or on joining the registry.
    const struct { CTinkerOption* m_Option; const char* m_Category; } expected[] = {
        { &box, "Default" }, { &debugBox, "Debug" }, { &combo, "Default" },
        { &drawingCombo, "Drawing" }, { &button, "Default" }, { &soundButton, "Sound" },
    };
    CTinkerOptionList& registry = GetTinkerOptionList();
    ASSERT_EQ(before + 6, registry.GetCount());
    for (uint32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].m_Option, registry[before + i]);
        EXPECT_STREQ(expected[i].m_Category, expected[i].m_Option->GetCategory().GetText());
    }
    EXPECT_EQ(1, box.GetValue());
    EXPECT_EQ(2, combo.GetValue());
    // Loading reaches every option; a button has nothing to load and runs nothing.
    ASSERT_TRUE(WriteSettingInt("./Config.INI", "Options", "Combo Key", 4));
    // A list of its own limits the load to these two options; the global registry would load the
    // others as well.
    CTinkerOptionList mine;
    // The braces need one common element type, hence the casts from the different option classes
    // to their base.
    for (CTinkerOption* option : { static_cast<CTinkerOption*>(&combo), static_cast<CTinkerOption*>(&button) })
        AddTinkerOption(mine, option);
    LoadTinkerOptions(mine);
    EXPECT_EQ(4, combo.GetValue());
    EXPECT_EQ(0, runs);
    button.Run();
    EXPECT_EQ(1, runs);
}

TEST_F(TinkerOptionsTest, StoredValuesLoadAsTheirKindAndSaveAsDecimalText)
{
    CDynamicList choices;
    CTinkerCheckBox box("Box", "Box Key", 0);
    CTinkerComboBox combo("Combo", "Combo Key", &choices, 1);

    // Nothing stored: the current value stays.
    box.SetValue(1);
    // The box was built with 0 and now holds 1, so a load that fell back to the constructor's
    // default would show up here as 0.
    box.Load();
    combo.Load();
    EXPECT_EQ(1, box.GetValue());
    EXPECT_EQ(1, combo.GetValue());

    // A check box stored as any other number than 0 holds 1; a choice holds its index.
    const struct { int m_Stored; int m_Box; } cases[] = { { 7, 1 }, { -3, 1 }, { 0, 0 }, { 1, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Stored);
        ASSERT_TRUE(WriteSettingInt("./Config.INI", "Options", "Box Key", c.m_Stored));
        ASSERT_TRUE(WriteSettingInt("./Config.INI", "Options", "Combo Key", c.m_Stored));
        box.Load();
        combo.Load();
        EXPECT_EQ(c.m_Box, box.GetValue());
        EXPECT_EQ(c.m_Stored, combo.GetValue());
    }

    box.SetValue(1);
    box.Save();
    combo.SetValue(12);
    combo.Save();
    EXPECT_EQ("1", ReadStoredText("Box Key"));
    EXPECT_EQ("12", ReadStoredText("Combo Key"));
}

TEST_F(TinkerOptionsTest, AnOptionWithoutKeyKeepsItsDefaultAcrossRunsAndWritesNothing)
{
    CDynamicList choices;
    {
        // The inner scope stands for the first run: its options are destroyed before the second
        // pair is built, so nothing can carry over in memory.
        CTinkerCheckBox box("Box", nullptr, 1);
        CTinkerComboBox combo("Combo", nullptr, &choices, 3);
        box.SetValue(0);
        box.Save();
        combo.SetValue(5);
        combo.Save();
    }
    EXPECT_FALSE(SettingsFolderExists()) << "an option without key wrote a value";
    // The next run: the same declarations load their defaults.
    CTinkerCheckBox box("Box", nullptr, 1);
    CTinkerComboBox combo("Combo", nullptr, &choices, 3);
    // The global registry holds plain pointers, also to the first pair whose scope has ended, so
    // the load goes through a list with the two living options only.
    CTinkerOptionList mine;
    AddTinkerOption(mine, &box);
    AddTinkerOption(mine, &combo);
    LoadTinkerOptions(mine);
    EXPECT_EQ(1, box.GetValue());
    EXPECT_EQ(3, combo.GetValue());
    EXPECT_FALSE(SettingsFolderExists());
}

TEST_F(TinkerOptionsTest, TwoOptionsWithOneKeyShareTheLastSavedValue)
{
    CTinkerCheckBox first("First", "Shared", 0);
    CTinkerCheckBox second("Second", "Shared", 0);
    first.SetValue(1);
    first.Save();
    second.SetValue(0);
    second.Save();
    // Until this load, first still holds its own 1 in memory: saving second changes the file, not
    // the other object.
    first.Load();
    EXPECT_EQ(0, first.GetValue());
    EXPECT_EQ(0, ReadStored("Shared", -1));
    second.SetValue(1);
    second.Save();
    first.Load();
    EXPECT_EQ(1, first.GetValue());
}

TEST_F(TinkerOptionsTest, ControlsInAWindowChangeSaveAndRunTheirOptions)
{
    CDynamicList choices;
    for (const char* name : { "Low", "Middle", "High" })
        choices.Add(name);
    int runs = 0;
    CCountingCommand command(&runs);
    CTinkerCheckBox box("Show Frames", "Show Frames", 1);
    CTinkerComboBox combo("Detail", "Detail", &choices, 1);
    CTinkerActionButton button("Flush Caches", &command);
    CTinkerOptionList registry;
    for (CTinkerOption* option : { static_cast<CTinkerOption*>(&box), static_cast<CTinkerOption*>(&combo),
                                   static_cast<CTinkerOption*>(&button) })
        AddTinkerOption(registry, option);

    COptionsWindow* window = new (__FILE__, __LINE__) COptionsWindow(&registry);
    window->SetRectXYWH(0, 0, 600, 400);
    m_Root->AddChild(window);
    // Fills in the control pointers that the checks below read through the options' getters; those
    // checks stop the test on a null before anything dereferences it.
    CreateTinkerControls(registry, window);

    // A check box showing the value, a label and a pop-up beside it, a button: a column.
    ASSERT_NE(nullptr, box.GetCheckBox());
    ASSERT_NE(nullptr, combo.GetPopUp());
    ASSERT_NE(nullptr, button.GetButton());
    EXPECT_STREQ("Show Frames", box.GetCheckBox()->GetTextCString());
    EXPECT_TRUE(box.GetCheckBox()->IsChecked());
    EXPECT_STREQ("Detail", combo.GetLabelControl()->GetTextCString());
    EXPECT_EQ(1, combo.GetPopUp()->GetSelectedItem());
    EXPECT_STREQ("Middle", combo.GetPopUp()->GetSelectedText().GetText());
    EXPECT_STREQ("Flush Caches", button.GetButton()->GetTextCString());
    // Coordinates grow downwards: the label starts at or below the bottom of the check box, the
    // pop-up lies to the right of the label, and the button comes below the label.
    EXPECT_GE(combo.GetLabelControl()->GetRect().top, box.GetCheckBox()->GetRect().bottom);
    EXPECT_GE(combo.GetPopUp()->GetRect().left, combo.GetLabelControl()->GetRect().right);
    EXPECT_GE(button.GetButton()->GetRect().top, combo.GetLabelControl()->GetRect().bottom);
    // Showing the initial state, checked and "Middle", must not send notifications, or the count
    // of three further down would be wrong.
    EXPECT_TRUE(window->m_Handled.empty()) << "making the controls changed nothing";

    // Every change through a control is saved at once.
    box.GetCheckBox()->Click();
    EXPECT_EQ(0, box.GetValue());
    EXPECT_EQ(0, ReadStored("Show Frames", -1));
    combo.GetPopUp()->SelectItem(2, 0);
    EXPECT_EQ(2, combo.GetValue());
    EXPECT_EQ(2, ReadStored("Detail", -1));
    button.GetButton()->Click();
    EXPECT_EQ(1, runs);
    // One entry for each of the three actions above, so a control that notified twice would fail
    // here too.
    ASSERT_EQ(3u, window->m_Handled.size());
    for (bool handled : window->m_Handled)
        EXPECT_TRUE(handled);

    // Notifications that belong to no option, or that are not an option's event, are not handled.
    CJButton stranger(window, "Stranger");
    // The dispatcher is called directly from here on, so these refusals add nothing to m_Handled.
    // The stranger sits in the same window, but no option in the registry made it.
    EXPECT_FALSE(DispatchTinkerNotify(registry, &stranger, 0));
    // A known control is not enough, the code must fit its kind as well: 1 is refused from a check
    // box and 0 from a pop-up.
    EXPECT_FALSE(DispatchTinkerNotify(registry, box.GetCheckBox(), 1));
    EXPECT_FALSE(DispatchTinkerNotify(registry, combo.GetPopUp(), 0));
    EXPECT_FALSE(DispatchTinkerNotify(registry, nullptr, 0));
    EXPECT_EQ(1, runs);
}

} // namespace
