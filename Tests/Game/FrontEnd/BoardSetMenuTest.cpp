// The level-set menu and the new-set dialog over a few sets of the fixture: rows and their order,
// choosing, deleting, the additional-levels button and creating a user-made set.
#include "BoardSetMenu.h"

#include "MenuTestSupport.h"

#include "BoardSet.h"
#include "BoardSetInfoCache.h"
#include "Command.h"
#include "FileListList.h"
#include "GameStats.h"
#include "HalUnix.h"
#include "JButton.h"
#include "JEdit.h"
#include "JHeader.h"
#include "JListBox.h"
#include "JSlider.h"
#include "LevelSelectMenu.h"
#include "PlayerStats.h"
#include "Stats.h"
#include "SuspendedGameStats.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

using namespace MenuTestSupport;

namespace {

const int kKeyEnter = 13;
const int kKeyEscape = 27;

const bool g_BoardSetMenuReset = TestIsolation::AddReset([] { SDL_SetModState(KMOD_NONE); });

class CCountingCommand : public CCommand
{
public:
    explicit CCountingCommand(int* runs) : m_pRuns(runs) {}
    void Execute() override { ++*m_pRuns; }
    int* m_pRuns;
};

// The menu with the additional-levels values a channel would give.
class CChannelBoardSetMenu : public CSelectBoardSetMenu
{
public:
    CChannelBoardSetMenu(CJWindow* parent, const char* name, const char* toolTip, const char* address)
        : CSelectBoardSetMenu(parent, false)
    {
        m_AdditionalLevelsName = name;
        m_AdditionalLevelsToolTip = toolTip;
        m_AdditionalLevelsAddress = address;
    }
};

class BoardSetMenuTest : public MenuTest
{
protected:
    // "./Levels/Mine" (2 boards), "Locked" (unlocked by "Standard"), "Zed" (rank 1, 10 boards)
    // and "Alpha" (rank 2, 9 boards) beside "!None" and "Standard" (3 boards, rank 100).
    void WriteFilesBeforeStart() override
    {
        WriteBoardsSet("Levels/Mine.QZT", 2, "Display Name=Mine\r\n");
        WriteBoardsSet("Resources/Locked.QZT", 1, "Set Required To Unlock=Standard\r\n");
        WriteBoardsSet("Resources/Zed.QZT", 10, "Sort Rank=1\r\n");
        WriteBoardsSet("Resources/Alpha.QZT", 9, "Sort Rank=2\r\n");
    }

    int32_t SetIndex(const char* name)
    {
        return GetBoardSetArray()->FindIndex(name, -1);
    }

    CPlayerStatsForBoardSet* AnnRecord(const char* set)
    {
        return GetStats().GetCurrentPlayer()->GetBoardSetStats(SetIndex(set));
    }

    CSelectBoardSetMenu* Open(bool editorMode = false)
    {
        CSelectBoardSetMenu* menu = new (__FILE__, __LINE__) CSelectBoardSetMenu(m_Root, editorMode);
        m_Root->AddChildInFront(menu, ePlaceCentered);
        return menu;
    }

    // The rows as the list shows them, "|" between rows and "," for the tabs.
    static std::string Shown(CSelectBoardSetMenu* menu)
    {
        std::string shown;
        CJListBox* list = menu->GetList();
        for (uint32_t row = 0; row < list->GetRowCount(); ++row) {
            std::string text = list->GetRowText(int32_t(row)).GetText();
            for (char& c : text)
                if (c == '\t')
                    c = ',';
            shown += (row ? "|" : "") + text;
        }
        return shown;
    }

    bool SelectRow(CSelectBoardSetMenu* menu, const char* set)
    {
        return menu->SelectSetRow(SetIndex(set));
    }

    CNewBoardSetDialog* OpenDialog(int* runs)
    {
        CNewBoardSetDialog* dialog = new (__FILE__, __LINE__) CNewBoardSetDialog(m_Root, new (__FILE__, __LINE__) CCountingCommand(runs));
        m_Root->OpenModalWindow(dialog, ePlaceCentered);
        return dialog;
    }
};

} // namespace

TEST_F(BoardSetMenuTest, TheLayoutTheRowsAndTheDefaults)
{
    AnnRecord(kStandardBoardSetName)->m_HighestBoardCompleted = 5;     // shown as 3 of 3
    AnnRecord("Zed")->m_HighestBoardCompleted = 4;
    CSelectBoardSetMenu* menu = Open();
    EXPECT_STREQ("Select Level Set", menu->GetTextCString());
    EXPECT_EQ("Mine,2,0|Alpha,9,0|Locked,1,0|Standard,3,3|Zed,10,4", Shown(menu))
        << "the list's order, without item 0, until a column sorts";
    EXPECT_EQ(SetIndex(kStandardBoardSetName), menu->GetSelectedSet()) << "the player's selected set";

    CJHeader* header = menu->GetHeader();
    EXPECT_EQ(500, header->GetWidth());
    ASSERT_EQ(3u, header->GetColumnCount());
    const char* titles[] = { "Name", "Levels", "Completed" };
    const int widths[] = { 260, 90, 132 };
    const int alignments[] = { 0, 2, 2 };
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(titles[i], header->GetColumn(uint32_t(i)).m_pTitle->GetText());
        EXPECT_EQ(widths[i], header->GetColumnWidth(i)) << titles[i];
        EXPECT_EQ(alignments[i], header->GetColumn(uint32_t(i)).m_Alignment) << titles[i];
        EXPECT_EQ(i > 0, header->IsNumericColumn(i)) << titles[i];
        EXPECT_EQ(i < 2, header->GetColumn(uint32_t(i)).m_Divider) << titles[i];
    }
    EXPECT_EQ(500, menu->GetList()->GetWidth());
    EXPECT_EQ(200, menu->GetList()->GetHeight());
    EXPECT_EQ(header->GetRect().bottom + 1, menu->GetList()->GetRect().top);
    EXPECT_EQ(header->GetRect().left, menu->GetList()->GetRect().left);

    EXPECT_EQ(nullptr, menu->GetNewButton()) << "New only in editor mode";
    EXPECT_STREQ("Download", menu->GetAdditionalLevelsButton()->GetTextCString());
    EXPECT_FALSE(menu->GetAdditionalLevelsAddress().IsEmpty());
    EXPECT_EQ(menu->GetAdditionalLevelsToolTip().GetText(),
              std::string(menu->GetAdditionalLevelsButton()->GetToolTip().GetText()));
    CJButton* buttons[] = { menu->GetSelectButton(), menu->GetDeleteButton(), menu->GetAdditionalLevelsButton(),
                            menu->GetCancelButton() };
    for (CJButton* button : buttons) {
        EXPECT_EQ(buttons[0]->GetWidth(), button->GetWidth()) << button->GetTextCString();
        EXPECT_EQ(buttons[0]->GetRect().top, button->GetRect().top) << button->GetTextCString();
    }
    EXPECT_EQ(menu->GetDefaultButton(), menu->GetSelectButton());
    EXPECT_EQ(menu->CMenuWindow::GetCancelButton(), menu->GetCancelButton());

    CSelectBoardSetMenu* editor = Open(true);
    ASSERT_NE(nullptr, editor->GetNewButton());
    EXPECT_STREQ("New", editor->GetNewButton()->GetTextCString());
    EXPECT_STREQ("Create your own set of levels", editor->GetNewButton()->GetToolTip().GetText());
    EXPECT_EQ(editor->GetNewButton()->GetRect().left, editor->GetSelectButton()->GetRect().right +
                                                          editor->GetSiblingSpacing());
}

TEST_F(BoardSetMenuTest, LockedAndDeletedSetsAreLeftOut)
{
    AnnRecord(kStandardBoardSetName)->m_HighestBoardCompleted = 2;
    CSelectBoardSetMenu* menu = Open();
    EXPECT_EQ("Mine,2,0|Alpha,9,0|Standard,3,2|Zed,10,0", Shown(menu)) << "Standard is not completed yet";
    AnnRecord(kStandardBoardSetName)->m_HighestBoardCompleted = 3;
    menu->FillList();
    EXPECT_EQ("Mine,2,0|Alpha,9,0|Locked,1,0|Standard,3,3|Zed,10,0", Shown(menu));
    GetBoardSetArray()->GetItem(uint32_t(SetIndex("Alpha")))->SetDeleted(true);
    menu->FillList();
    EXPECT_EQ("Mine,2,0|Locked,1,0|Standard,3,3|Zed,10,0", Shown(menu));
}

TEST_F(BoardSetMenuTest, SortRankStaysAscendingWhateverTheColumnSorts)
{
    CSelectBoardSetMenu* menu = Open();
    CJHeader* header = menu->GetHeader();
    struct Case
    {
        int m_Column;
        int m_Direction;
        const char* m_Shown;
    };
    // Mine, Locked and Standard share rank 100.
    const Case cases[] = {
        { 0, 0, "Zed,10,0|Alpha,9,0|Mine,2,0|Standard,3,0" },
        { 0, 1, "Zed,10,0|Alpha,9,0|Standard,3,0|Mine,2,0" },
        { 1, 0, "Zed,10,0|Alpha,9,0|Mine,2,0|Standard,3,0" },
        { 1, 1, "Zed,10,0|Alpha,9,0|Standard,3,0|Mine,2,0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Column * 10 + c.m_Direction);
        header->SetSortColumn(c.m_Column);
        header->SetSortDirection(c.m_Column, c.m_Direction);
        header->GetCommand()->Execute();        // what a click on the title runs
        EXPECT_EQ(c.m_Shown, Shown(menu));
    }
    // The order holds when the rows are filled again.
    menu->FillList();
    EXPECT_EQ("Zed,10,0|Alpha,9,0|Standard,3,0|Mine,2,0", Shown(menu));
}

TEST_F(BoardSetMenuTest, EqualRanksCompareNamesWithoutCaseAndNumbersAsNumbers)
{
    CSelectBoardSetMenu* menu = Open();
    menu->FillList();
    CTypedDynamicList<unsigned int>& rows = menu->GetRows();
    // Rows 1 (Alpha, rank 2) and 3 (Zed, rank 1); rows 0 (Mine) and 2 (Standard), both rank 100.
    ASSERT_STREQ("Alpha\t9\t0", rows.GetName(1));
    ASSERT_STREQ("Standard\t3\t0", rows.GetName(2));
    ASSERT_STREQ("Zed\t10\t0", rows.GetName(3));
    EXPECT_GT(CSelectBoardSetMenu::CompareBoardSets(0, "alpha", "Zed", nullptr, 1, 3), 0) << "ranks first";
    EXPECT_LT(CSelectBoardSetMenu::CompareBoardSets(0, "mine", "Standard", nullptr, 0, 2), 0);
    EXPECT_EQ(0, CSelectBoardSetMenu::CompareBoardSets(0, "Mine", "mINE", nullptr, 0, 2));
    EXPECT_GT(CSelectBoardSetMenu::CompareBoardSets(1, "10", "9", nullptr, 0, 2), 0) << "as numbers, not text";
    EXPECT_LT(CSelectBoardSetMenu::CompareBoardSets(2, "2", "10", nullptr, 0, 2), 0);
}

TEST_F(BoardSetMenuTest, SelectingOpensTheLevelMenuOrRunsTheCommand)
{
    CSelectBoardSetMenu* menu = Open();
    ASSERT_TRUE(SelectRow(menu, "./Levels/Mine"));
    menu->GetSelectButton()->Click();
    EXPECT_EQ(SetIndex("./Levels/Mine"), GetStats().GetSelectedBoardSet());
    EXPECT_EQ("Select Level", RootWindows()) << "the level menu in this menu's place";
    CLevelSelectMenu* levels = dynamic_cast<CLevelSelectMenu*>(m_Root->GetFirstChild());
    ASSERT_NE(nullptr, levels);
    EXPECT_EQ(menu, levels->GetBackMenu());
    EXPECT_EQ(2u, levels->GetSlider()->GetCount()) << "the boards of the chosen set";
    levels->GetCancelButton()->Click();
    UpdateRoot();
    EXPECT_EQ("Select Level Set", RootWindows()) << "Cancel returns to the set menu";

    int runs = 0;
    menu->SetSelectedCommand(new (__FILE__, __LINE__) CCountingCommand(&runs));
    ASSERT_TRUE(SelectRow(menu, "Zed"));
    menu->OnChildNotify(menu->GetList(), eNotifyActivated);     // a double click
    EXPECT_EQ(1, runs);
    EXPECT_EQ(SetIndex("Zed"), GetStats().GetSelectedBoardSet());
    UpdateRoot();
    EXPECT_EQ("", RootWindows());
}

TEST_F(BoardSetMenuTest, OnlyPerUserSetsAreDeleted)
{
    CSelectBoardSetMenu* menu = Open();
    ASSERT_TRUE(SelectRow(menu, kStandardBoardSetName));
    menu->GetDeleteButton()->Click();
    EXPECT_EQ("Delete|The Standard level set cannot be deleted.|[OK]", Describe(FrontBox()));
    delete FrontBox();
    EXPECT_EQ("Mine,2,0|Alpha,9,0|Standard,3,0|Zed,10,0", Shown(menu));

    const int32_t mine = SetIndex("./Levels/Mine");
    GetStats().SetSelectedBoardSet(mine);
    ASSERT_TRUE(SelectRow(menu, "./Levels/Mine"));
    menu->GetDeleteButton()->Click();
    CJMessageBox* box = FrontBox();
    EXPECT_EQ("Delete Confirmation|Are you sure you want to permanently delete the \"Mine\" level set?  There is "
              "no way to undo this operation. All the levels in Mine will be erased.|[Cancel]|[Delete]",
              Describe(box));
    EXPECT_EQ(1, box->HandleKeyDown(kKeyEnter)) << "Return presses Cancel";
    UpdateRoot();
    EXPECT_TRUE(StatsTestSupport::Exists("Levels/Mine.QZT"));

    menu->GetDeleteButton()->Click();
    BoxButton(FrontBox(), "Delete")->Click();
    UpdateRoot();
    EXPECT_FALSE(StatsTestSupport::Exists("Levels/Mine.QZT"));
    EXPECT_TRUE(GetBoardSetArray()->GetItem(uint32_t(mine))->IsDeleted());
    EXPECT_EQ(-1, SetIndex("./Levels/Mine")) << "kept at its index, found by no name";
    EXPECT_EQ("Alpha,9,0|Standard,3,0|Zed,10,0", Shown(menu));
    EXPECT_EQ(SetIndex(kStandardBoardSetName), GetStats().GetSelectedBoardSet());
    EXPECT_EQ(SetIndex(kStandardBoardSetName), menu->GetSelectedSet());
}

TEST_F(BoardSetMenuTest, ASetWhoseFileStaysIsKept)
{
    CSelectBoardSetMenu* menu = Open();
    ASSERT_TRUE(SelectRow(menu, "./Levels/Mine"));
    // The set was read; now something that cannot be removed stands at its path.
    ASSERT_EQ(0, remove("Levels/Mine.QZT"));
    ASSERT_EQ(0, mkdir("Levels/Mine.QZT", 0700));
    WriteTextFile("Levels/Mine.QZT/inside", "x");
    menu->DeleteSelectedSet();
    EXPECT_EQ("Delete|The Mine level set cannot be deleted.|[OK]", Describe(FrontBox()));
    EXPECT_FALSE(GetBoardSetArray()->GetItem(uint32_t(SetIndex("./Levels/Mine")))->IsDeleted());
    EXPECT_EQ("Mine,2,0|Alpha,9,0|Standard,3,0|Zed,10,0", Shown(menu));
}

// The player's list keeps a deleted set at its index, which records refer to; a set made again
// under its name is the one found by that name, in any spelling, and the one shown.
TEST_F(BoardSetMenuTest, ASetMadeAgainUnderADeletedSetsNameIsTheNewOne)
{
    CBoardSetArray* sets = GetBoardSetArray();
    CSelectBoardSetMenu* menu = Open(true);
    const auto make = [this](const char* name) {
        int runs = 0;
        CNewBoardSetDialog* dialog = OpenDialog(&runs);
        dialog->GetNameField()->SetText(CJString(name));
        return dialog->OnSave();
    };
    ASSERT_TRUE(make("A"));
    const int32_t first = SetIndex("./Levels/A");
    ASSERT_GE(first, 0);
    CBoardSet* old = sets->GetItem(uint32_t(first));
    old->RemoveBoard(0);
    ASSERT_TRUE(SaveObject(old));
    menu->FillList();
    ASSERT_TRUE(SelectRow(menu, "./Levels/A"));
    menu->GetDeleteButton()->Click();
    BoxButton(FrontBox(), "Delete")->Click();
    UpdateRoot();
    ASSERT_TRUE(old->IsDeleted());
    EXPECT_EQ(-1, SetIndex("./Levels/A"));
    EXPECT_EQ(-1, SetIndex("A"));

    ASSERT_TRUE(make("A"));
    menu->FillList();
    const int32_t fresh = SetIndex("./Levels/A");
    ASSERT_GE(fresh, 0);
    EXPECT_NE(first, fresh);
    EXPECT_EQ(old, sets->GetItem(uint32_t(first))) << "the deleted set keeps its index";
    for (const char* name : { "./Levels/A", "./levels/a", "A", "a" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fresh, SetIndex(name));
        EXPECT_EQ(fresh, sets->FindIndex(CJString(name), first));
    }
    CBoardSet* set = sets->GetItem(uint32_t(fresh));
    EXPECT_FALSE(set->IsDeleted());
    EXPECT_EQ(10u, set->GetBoardCount()) << "its own boards, not the deleted set's nine";
    CBoardSetSummary summary;
    ASSERT_TRUE(GetBoardSetSummary(uint32_t(fresh), summary));
    EXPECT_EQ(10u, summary.m_BoardCount);
    EXPECT_FALSE(GetBoardSetSummary(uint32_t(first), summary)) << "nothing to show of the deleted one";
    EXPECT_EQ("Mine,2,0|Alpha,9,0|Standard,3,0|Zed,10,0|A,10,10", Shown(menu));
    ASSERT_TRUE(SelectRow(menu, "a"));
    EXPECT_EQ(fresh, menu->GetSelectedSet());
    // The deleted set's object no longer names the file the new set has now.
    EXPECT_FALSE(SaveObject(old));
    EXPECT_TRUE(StatsTestSupport::Exists("Levels/A.QZT"));
}

// A per-user set found damaged (and set aside) or gone from the disk this run leaves its name
// free: a set made under it is listed and found.
TEST_F(BoardSetMenuTest, ASetMadeUnderTheNameOfASetGoneThisRunIsListed)
{
    for (bool damaged : { true, false }) {
        SCOPED_TRACE(damaged ? "damaged" : "removed");
        CBoardSetArray* sets = GetBoardSetArray();
        const int32_t mine = SetIndex("Mine");
        ASSERT_GE(mine, 0);
        sets->FreeItemObject(uint32_t(mine));
        if (damaged)
            WriteTextFile("Levels/Mine.QZT", "no level set");
        else
            ASSERT_EQ(0, remove("Levels/Mine.QZT"));
        EXPECT_EQ(nullptr, sets->GetItem(uint32_t(mine)));
        EXPECT_TRUE(sets->IsSetGone(uint32_t(mine)));
        EXPECT_FALSE(StatsTestSupport::Exists("Levels/Mine.QZT"));

        int runs = 0;
        CNewBoardSetDialog* dialog = OpenDialog(&runs);
        dialog->GetNameField()->SetText(CJString("Mine"));
        ASSERT_TRUE(dialog->OnSave());
        const int32_t fresh = SetIndex("mine");
        ASSERT_GE(fresh, 0);
        EXPECT_NE(mine, fresh);
        EXPECT_FALSE(sets->IsSetGone(uint32_t(fresh)));
        CSelectBoardSetMenu* menu = Open();
        EXPECT_EQ("Alpha,9,0|Standard,3,0|Zed,10,0|Mine,10,10", Shown(menu));
        delete menu;
    }
}

TEST_F(BoardSetMenuTest, TheAdditionalLevelsButton)
{
    // The quit request goes through SDL's event queue.
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    TakeQuitEvents();
    // An empty address: a box with the tool tip, and the game goes on.
    CSelectBoardSetMenu* menu = new (__FILE__, __LINE__) CChannelBoardSetMenu(m_Root, "More", "Ask your friends.", "");
    m_Root->AddChildInFront(menu, ePlaceCentered);
    menu->OnAdditionalLevels();
    EXPECT_EQ("More|Ask your friends.|[OK]", Describe(FrontBox()));
    EXPECT_EQ(0, TakeQuitEvents());
    delete FrontBox();
    delete menu;

    // An opener that cannot be started: the address is named and the game goes on.
    char folder[1024];
    ASSERT_NE(nullptr, getcwd(folder, sizeof(folder)));
    const std::string bin = std::string(folder) + "/bin";
    mkdir(bin.c_str(), 0700);
    const char* oldPath = getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", bin.c_str(), 1);
    menu = new (__FILE__, __LINE__) CChannelBoardSetMenu(m_Root, "More", "Tip", "https://levels.example/more");
    m_Root->AddChildInFront(menu, ePlaceCentered);
    menu->GetAdditionalLevelsButton()->Click();
    EXPECT_EQ("More|The web page \"https://levels.example/more\" could not be opened.|[OK]", Describe(FrontBox()));
    EXPECT_EQ(0, TakeQuitEvents());
    delete FrontBox();

    // A started opener: the address goes to it and the game ends in the orderly way.
    WriteTextFile("bin/xdg-open", "#!/bin/sh\necho \"$1\" > \"" + std::string(folder) + "/opened.txt\"\n");
    chmod("bin/xdg-open", 0700);
    menu->GetAdditionalLevelsButton()->Click();
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(1, TakeQuitEvents());
    EXPECT_EQ(nullptr, FrontBox());
    for (int i = 0; i < 200 && !StatsTestSupport::Exists("opened.txt"); ++i)
        usleep(10000);
    EXPECT_EQ("https://levels.example/more\n", StatsTestSupport::ReadBytes("opened.txt"));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(BoardSetMenuTest, ANewSetIsStoredListedAndOpenToItsMaker)
{
    CSelectBoardSetMenu* menu = Open(true);
    menu->GetNewButton()->Click();
    CNewBoardSetDialog* dialog = dynamic_cast<CNewBoardSetDialog*>(m_Root->GetFirstChild());
    ASSERT_NE(nullptr, dialog);
    EXPECT_STREQ("New Level Set", dialog->GetTextCString());
    EXPECT_TRUE(dialog->IsModal());
    EXPECT_EQ(dialog->GetFirstChild(), dialog->GetNameField()) << "the name has the focus";
    EXPECT_STREQ("", dialog->GetNameField()->GetTextCString());
    // Wide enough for 30 digits, the sample it is made with, though it starts empty.
    CJEdit sample(nullptr, CJString("123456789012345678901234567890"));
    EXPECT_EQ(sample.GetWidth(), dialog->GetNameField()->GetWidth());
    EXPECT_GT(dialog->GetNameField()->GetWidth(), CJEdit(nullptr).GetWidth());
    EXPECT_EQ(dialog->GetSaveButton()->GetWidth(), dialog->GetCancelButton()->GetWidth());
    dialog->GetNameField()->TypeText(CJString("My/\\:;*?\"><| Set"));
    EXPECT_STREQ("My Set", dialog->GetNameField()->GetTextCString());
    const uint32_t countBefore = GetBoardSetArray()->GetCount();

    dialog->GetSaveButton()->Click();
    EXPECT_EQ("Select Level Set", RootWindows()) << "the dialog closed";
    CBoardSetArray* sets = GetBoardSetArray();
    ASSERT_EQ(countBefore + 1, sets->GetCount());
    const int32_t index = SetIndex("./Levels/My Set");
    ASSERT_GE(index, 0);
    EXPECT_TRUE(StatsTestSupport::Exists("Levels/My Set.QZT"));
    EXPECT_EQ(10u, sets->GetItem(uint32_t(index))->GetBoardCount());
    CPlayerStatsForBoardSet* record = GetStats().GetCurrentPlayer()->GetBoardSetStats(index);
    // Level 999 recorded as completed: one more than the level, as every completion counts.
    EXPECT_EQ(1000u, record->m_HighestBoardCompleted);
    EXPECT_EQ(0u, record->m_LevelToPlayNext);
    const std::string saved = StatsTestSupport::UnpackedText(StatsTestSupport::ReadBytes(kStatsFileName));
    EXPECT_NE(std::string::npos, saved.find("Board Set Name=My Set")) << saved;
    EXPECT_NE(std::string::npos, saved.find("Highest Board Completed=1000")) << saved;
    EXPECT_NE(std::string::npos, Shown(menu).find("My Set,10,10")) << Shown(menu);

    // The same name again, in any case, is refused and nothing changes.
    int runs = 0;
    dialog = OpenDialog(&runs);
    dialog->GetNameField()->SetText(CJString("  my set "));
    EXPECT_FALSE(dialog->OnSave());
    EXPECT_EQ("Error|Can not create file.  File with same name already exists.|[OK]", Describe(FrontBox()));
    EXPECT_EQ(0, runs);
    EXPECT_EQ(countBefore + 1, sets->GetCount());
}

TEST_F(BoardSetMenuTest, NamesThatCannotBecomeAFileAreRefused)
{
    struct Case
    {
        CJString    m_Name;
        const char* m_Message;
    };
    // Half of a surrogate pair, as a cut paste may leave it: it has no form in a file name.
    const uint16_t half[] = { 'F', 'i', 's', 'h', ' ', 0xD83D, 0 };
    const Case cases[] = {
        { CJString("   "), "You must specify a file name." },
        { CJString("a/b"), "A level set's name may not contain any of these characters: / \\ : ; * ? \" > < |" },
        { CJString("what?"), "A level set's name may not contain any of these characters: / \\ : ; * ? \" > < |" },
        { CJString(" .hidden"), "A level set's name may not begin with \".\"." },
        { CJString(std::string(201, 'x').c_str()), "That name is too long for a file name." },
        { CJString(half), "That name holds characters that the game cannot use in a file name." },
    };
    const uint32_t count = GetBoardSetArray()->GetCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Message);
        int runs = 0;
        CNewBoardSetDialog* dialog = OpenDialog(&runs);
        dialog->GetNameField()->SetText(c.m_Name);     // pasted: past the typing filter
        EXPECT_FALSE(dialog->OnSave());
        EXPECT_EQ(std::string("Error|") + c.m_Message + "|[OK]", Describe(FrontBox()));
        EXPECT_EQ(0, runs);
        EXPECT_EQ(count, GetBoardSetArray()->GetCount());
        delete FrontBox();
        delete dialog;
    }
    // 200 bytes still make a file.
    int runs = 0;
    CNewBoardSetDialog* dialog = OpenDialog(&runs);
    dialog->GetNameField()->SetText(CJString(std::string(200, 'y').c_str()));
    EXPECT_TRUE(dialog->OnSave());
    EXPECT_EQ(1, runs);
    // A wide text whose characters all fit in 8 bits makes a file too.
    const uint16_t accented[] = { 0xDC, 'b', 'e', 'r', 0 };
    dialog = OpenDialog(&runs);
    dialog->GetNameField()->SetText(CJString(accented));
    EXPECT_TRUE(dialog->OnSave());
    EXPECT_EQ(2, runs);
}

// Set files a player copied in: one named in UTF-8, as the desktop names files, and one an earlier
// version of the game named in Latin-1 bytes.
class BoardSetMenuFileNamesTest : public BoardSetMenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        BoardSetMenuTest::WriteFilesBeforeStart();
        WriteBoardsSet("Levels/\xC3\x89t\xC3\xA9.QZT", 4);          // "Été" in UTF-8
        WriteBoardsSet("Levels/R\xEAves old.QZT", 5);                // "Rêves old" in Latin-1
    }

    // The row whose text begins with the name, as text (8-bit or 16-bit alike); -1 when none.
    static int32_t RowNamed(CSelectBoardSetMenu* menu, const CJString& name)
    {
        CJListBox* list = menu->GetList();
        for (uint32_t row = 0; row < list->GetRowCount(); ++row) {
            const CJString text = list->GetRowText(int32_t(row));
            if (text.Mid(0, name.GetLength()).Compare(name) == 0 && text.GetAt(name.GetLength()) == '\t')
                return int32_t(row);
        }
        return -1;
    }
};

TEST_F(BoardSetMenuFileNamesTest, UserFileNamesAreReadAsUtf8OrAsLatin1FromEarlierVersions)
{
    CBoardSetArray* sets = GetBoardSetArray();
    const int32_t utf8 = SetIndex("./Levels/\xC3\x89t\xC3\xA9");
    const int32_t legacy = SetIndex("./Levels/R\xEAves old");
    ASSERT_GE(utf8, 0);
    ASSERT_GE(legacy, 0);
    EXPECT_EQ(4u, sets->GetItem(uint32_t(utf8))->GetBoardCount());
    EXPECT_EQ(5u, sets->GetItem(uint32_t(legacy))->GetBoardCount());

    CSelectBoardSetMenu* menu = Open();
    EXPECT_GE(RowNamed(menu, CJString("\xC9t\xE9")), 0) << Shown(menu);
    EXPECT_GE(RowNamed(menu, CJString("R\xEAves old")), 0) << Shown(menu);
    EXPECT_EQ(CJString("\xC9t\xE9").Compare(GetBoardSetDisplayName(sets->GetItem(uint32_t(utf8)))), 0);

    // The same names in other cases and the other form are taken: nothing new is made.
    const char* taken[] = { "\xC9T\xC9", "\xE9t\xE9", "r\xCAVES OLD" };
    for (const char* name : taken) {
        SCOPED_TRACE(name);
        int runs = 0;
        CNewBoardSetDialog* dialog = OpenDialog(&runs);
        dialog->GetNameField()->SetText(CJString(name));
        EXPECT_FALSE(dialog->OnSave());
        EXPECT_EQ("Error|Can not create file.  File with same name already exists.|[OK]", Describe(FrontBox()));
        delete FrontBox();
        delete dialog;
    }
}

TEST_F(BoardSetMenuFileNamesTest, NamesBeyondAsciiAreSavedInUtf8ListedChosenAndDeleted)
{
    struct Case { CJString m_Name; const char* m_File; };
    const Case cases[] = {
        { CJString("R\xEAves"), "R\xC3\xAAves" },                                // 8-bit text
        { CJString(u"\u0141ucja"), "\xC5\x81ucja" },                            // beyond Latin-1
        { CJString(u"\u03B1\u03B2"), "\xCE\xB1\xCE\xB2" },
        { CJString(u"Snow \u2603"), "Snow \xE2\x98\x83" },
        { CJString(u"Fish \U0001F41F"), "Fish \xF0\x9F\x90\x9F" },             // a surrogate pair
    };
    CBoardSetArray* sets = GetBoardSetArray();
    CSelectBoardSetMenu* menu = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_File);
        int runs = 0;
        CNewBoardSetDialog* dialog = OpenDialog(&runs);
        dialog->GetNameField()->SetText(c.m_Name);
        ASSERT_TRUE(dialog->OnSave());
        EXPECT_EQ(1, runs);
        const std::string file = std::string("Levels/") + c.m_File + ".QZT";
        EXPECT_TRUE(StatsTestSupport::Exists(file.c_str())) << "the file's name is UTF-8";
        const std::string entry = std::string("./Levels/") + c.m_File;
        const int32_t index = SetIndex(entry.c_str());
        ASSERT_GE(index, 0);
        EXPECT_EQ(0, c.m_Name.Compare(GetBoardSetDisplayName(sets->GetItem(uint32_t(index)))));
        menu->FillList();
        EXPECT_GE(RowNamed(menu, c.m_Name), 0) << "shown under its own name";

        // Deleted under that name.
        ASSERT_TRUE(SelectRow(menu, entry.c_str()));
        menu->GetDeleteButton()->Click();
        BoxButton(FrontBox(), "Delete")->Click();
        UpdateRoot();
        EXPECT_FALSE(StatsTestSupport::Exists(file.c_str()));
        EXPECT_EQ(-1, RowNamed(menu, c.m_Name));
    }

    // Another, chosen and opened: the level menu shows its ten levels.
    int runs = 0;
    CNewBoardSetDialog* dialog = OpenDialog(&runs);
    dialog->GetNameField()->SetText(CJString(u"\u0141\u00F3d\u017A"));      // "Łódź"
    ASSERT_TRUE(dialog->OnSave());
    menu->FillList();
    const char entry[] = "./Levels/\xC5\x81\xC3\xB3" "d\xC5\xBA";
    ASSERT_TRUE(SelectRow(menu, entry));
    menu->GetSelectButton()->Click();
    EXPECT_EQ(SetIndex(entry), GetStats().GetSelectedBoardSet());
    CLevelSelectMenu* levels = dynamic_cast<CLevelSelectMenu*>(m_Root->GetFirstChild());
    ASSERT_NE(nullptr, levels);
    EXPECT_EQ(10u, levels->GetSlider()->GetCount());
}

TEST_F(BoardSetMenuTest, AFailedSaveLeavesNoEntryAndNoProgress)
{
    // "Levels" is a file here: no set can be written below it.
    ASSERT_EQ(0, remove("Levels/Mine.QZT"));
    ASSERT_EQ(0, rmdir("Levels"));
    WriteTextFile("Levels", "not a folder");
    const uint32_t count = GetBoardSetArray()->GetCount();
    const uint32_t records = GetStats().GetCurrentPlayer()->m_StatsForBoardSets.GetCount();
    int runs = 0;
    CNewBoardSetDialog* dialog = OpenDialog(&runs);
    dialog->GetNameField()->SetText(CJString("Lost"));
    EXPECT_FALSE(dialog->OnSave());
    // Said with the folder in full and what is wrong with it.
    char working[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(working, sizeof(working)));
    EXPECT_EQ("Error|The level set \"Lost\" could not be saved in the folder \"" + std::string(working) +
                  "/Levels\": it is a file, not a folder.|[OK]",
              Describe(FrontBox()));
    EXPECT_EQ("not a folder", BoardTestSupport::ReadTextFile("Levels")) << "left as it was";
    EXPECT_EQ(count, GetBoardSetArray()->GetCount());
    EXPECT_EQ(-1, SetIndex("./Levels/Lost"));
    EXPECT_EQ(records, GetStats().GetCurrentPlayer()->m_StatsForBoardSets.GetCount());
    EXPECT_EQ(0, runs);
    EXPECT_TRUE(IsInTree(dialog));
}

TEST_F(BoardSetMenuTest, TheDialogsKeys)
{
    int runs = 0;
    CNewBoardSetDialog* dialog = OpenDialog(&runs);
    CJEdit* field = dialog->GetNameField();
    field->TypeText(CJString("Keys"));
    field->SetCaret(0, 1);
    field->SetCaret(4, 2);
    SDL_SetModState(KMOD_LCTRL);
    EXPECT_EQ(1, dialog->HandleKeyDown('X'));
    EXPECT_STREQ("", field->GetTextCString());
    EXPECT_EQ(1, dialog->HandleKeyDown('v'));
    EXPECT_EQ(1, dialog->HandleKeyDown('v'));
    EXPECT_STREQ("KeysKeys", field->GetTextCString());
    SDL_SetModState(KMOD_NONE);
    field->SetCaret(8, 1);
    EXPECT_EQ(1, dialog->HandleKeyDown('c'));
    EXPECT_STREQ("KeysKeysc", field->GetTextCString()) << "without Ctrl a letter is typed";

    EXPECT_EQ(1, dialog->HandleKeyDown(kKeyEnter));
    EXPECT_EQ(1, runs);
    EXPECT_TRUE(StatsTestSupport::Exists("Levels/KeysKeysc.QZT"));
    EXPECT_EQ("", RootWindows());

    dialog = OpenDialog(&runs);
    EXPECT_EQ(1, dialog->HandleKeyDown(kKeyEscape));
    EXPECT_EQ("", RootWindows());
    dialog = OpenDialog(&runs);
    dialog->GetCancelButton()->Click();
    EXPECT_EQ("", RootWindows());
    EXPECT_EQ(1, runs);
}

// Only the per-user sets beside the shipped ones: their names carry "./Levels/", which sorts after
// the "!" of the first entry whatever the file is called, so the first entry stays the unlisted one.
class BoardSetMenuUserSetsTest : public BoardSetMenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        WriteBoardsSet("Levels/!!First.QZT", 1, "Display Name=First\r\n");
        WriteBoardsSet("Levels/ Blank.QZT", 2, "Display Name=Blank\r\n");
    }
};

TEST_F(BoardSetMenuUserSetsTest, TheFirstEntryIsTheShippedNoneAndEveryUserSetIsListed)
{
    CBoardSetArray* sets = GetBoardSetArray();
    ASSERT_EQ(4u, sets->GetCount());
    EXPECT_STREQ("!None", sets->GetName(0));
    EXPECT_STREQ("./Levels/ Blank", sets->GetName(1));
    EXPECT_STREQ("./Levels/!!First", sets->GetName(2));
    EXPECT_EQ(0, sets->FindIndex("!None", -1)) << "found from the first probe";

    CSelectBoardSetMenu* menu = Open();
    EXPECT_EQ("Blank,2,0|First,1,0|Standard,3,0", Shown(menu));
    ASSERT_TRUE(SelectRow(menu, "./Levels/!!First"));
    menu->GetSelectButton()->Click();
    EXPECT_EQ(SetIndex("./Levels/!!First"), GetStats().GetSelectedBoardSet());
}

// Players' progress is kept under a set's file name. These sets' names: "./Levels/Mine" of the
// player's own, and "./Levels/Zed", a copy of the shipped "Zed" put among the player's own sets,
// which shares the shipped set's records.
class BoardSetProgressTest : public BoardSetMenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        BoardSetMenuTest::WriteFilesBeforeStart();
        WriteBoardsSet("Levels/Zed.QZT", 10, "Sort Rank=1\r\n");
    }

    void SetUp() override
    {
        BoardSetMenuTest::SetUp();
        GetStats().AddPlayer(StatsTestSupport::NewPlayer("Ben"));
        SelectPlayer("Ann");
    }

    void SelectPlayer(const char* name)
    {
        CStats& stats = GetStats();
        for (uint32_t i = 0; i < stats.GetPlayerCount(); ++i)
            if (stats.GetPlayer(i)->m_Name.Compare(name) == 0)
                stats.SetCurrentPlayer(i);
        ASSERT_STREQ(name, stats.GetCurrentPlayer()->m_Name.GetText());
    }

    CPlayerStats* Player(const char* name)
    {
        CStats& stats = GetStats();
        for (uint32_t i = 0; i < stats.GetPlayerCount(); ++i)
            if (stats.GetPlayer(i)->m_Name.Compare(name) == 0)
                return stats.GetPlayer(i);
        return nullptr;
    }

    // Two levels won, a level record, an archived game, the totals of a win and a suspended game,
    // in the player's record under that file name.
    static void GiveProgress(CPlayerStats* player, const char* fileName, uint32_t bestScore)
    {
        CPlayerStatsForBoardSet* record = nullptr;
        for (uint32_t i = 0; i < player->m_StatsForBoardSets.GetCount(); ++i)
            if (player->m_StatsForBoardSets[i]->m_BoardSetName.CompareNoCase(fileName) == 0)
                record = player->m_StatsForBoardSets[i];
        if (!record) {
            record = new (__FILE__, __LINE__) CPlayerStatsForBoardSet;
            record->m_BoardSetName = fileName;
            player->m_StatsForBoardSets.Add(record);
        }
        record->m_HighestBoardCompleted = 2;
        record->m_LevelToPlayNext = 1;
        record->GetLevelStats(0)->m_BestScored = bestScore;
        record->GetLevelStats(0)->m_FastestTime = 12.5f;
        CGameStats* game = new (__FILE__, __LINE__) CGameStats;
        game->m_PointsScored = bestScore;
        record->m_AllGamesPlayed.Add(game);
        record->m_pWinTotals = new (__FILE__, __LINE__) CGameStats;
        record->m_pSuspendedGame = new (__FILE__, __LINE__) CSuspendedGameStats;
    }

    // What the player's record under that file name holds, without making one.
    static std::string Progress(CPlayerStats* player, const char* fileName)
    {
        for (uint32_t i = 0; i < player->m_StatsForBoardSets.GetCount(); ++i) {
            const CPlayerStatsForBoardSet* record = player->m_StatsForBoardSets[i];
            if (record->m_BoardSetName.CompareNoCase(fileName) != 0)
                continue;
            uint32_t best = 0;
            for (uint32_t level = 0; level < record->m_LevelStats.GetCount(); ++level)
                best = std::max(best, record->m_LevelStats[level]->m_BestScored);
            return "completed " + std::to_string(record->m_HighestBoardCompleted) + ", next " +
                   std::to_string(record->m_LevelToPlayNext) + ", best " + std::to_string(best) + ", games " +
                   std::to_string(record->m_AllGamesPlayed.GetCount()) + (record->m_pWinTotals ? ", won" : "") +
                   (record->m_pSuspendedGame ? ", suspended" : "");
        }
        return "none";
    }

    // A refused name leaves the dialog open under its error box.
    bool Make(const char* name, CNewBoardSetDialog** left = nullptr)
    {
        int runs = 0;
        CNewBoardSetDialog* dialog = OpenDialog(&runs);
        dialog->GetNameField()->SetText(CJString(name));
        const bool made = dialog->OnSave();
        if (left)
            *left = made ? nullptr : dialog;
        return made;
    }

    void Delete(CSelectBoardSetMenu* menu, const char* set)
    {
        menu->FillList();
        ASSERT_TRUE(SelectRow(menu, set));
        const int32_t index = SetIndex(set);
        menu->GetDeleteButton()->Click();
        BoxButton(FrontBox(), "Delete")->Click();
        UpdateRoot();
        ASSERT_TRUE(GetBoardSetArray()->IsSetGone(uint32_t(index)));
    }

    // No record, or one as listing the set makes it for a player who never played it.
    static bool HasNoProgress(CPlayerStats* player, const char* fileName)
    {
        const std::string progress = Progress(player, fileName);
        return progress == "none" || progress == "completed 0, next 0, best 0, games 0";
    }

    // The game ends and starts again: the records from "Stats.dat", the sets listed afresh.
    void Restart()
    {
        SaveStats(&GetStats());
        DiscardStats();
        DiscardBoardSetInfoCache();
        ForgetStandardBoardSetIndex();
        CBoardSetArray* sets = GetBoardSetArray();
        CFileListListItem* registration = GetFileListList()->FindItem(sets);
        ASSERT_NE(nullptr, registration);
        sets->SetFolder(nullptr, registration->m_Folder.GetText(), 0);
        ASSERT_STREQ("Ann", GetStats().GetPlayer(1)->m_Name.GetText()) << "read back";
    }

    std::string SavedText()
    {
        return StatsTestSupport::UnpackedText(StatsTestSupport::ReadBytes(kStatsFileName));
    }
};

// A set made under the name of one deleted starts empty for every player: nothing won, no level
// records, high scores, win totals or suspended game of the deleted set, whether it is made in the
// run that deleted the other or after a restart, and after a restart that follows its making.
TEST_F(BoardSetProgressTest, ASetMadeUnderADeletedSetsNameStartsWithoutItsProgress)
{
    CSelectBoardSetMenu* menu = Open(true);
    const int32_t mine = SetIndex("./Levels/Mine");
    GiveProgress(Player("Ann"), "Mine", 500);
    GiveProgress(Player("Ben"), "Mine", 900);
    Player("Ben")->m_SelectedBoardSet = mine;
    GetStats().SetSelectedBoardSet(mine);
    ASSERT_TRUE(SaveStats(&GetStats()));
    ASSERT_EQ("completed 2, next 1, best 900, games 1, won, suspended", Progress(Player("Ben"), "Mine"));

    Delete(menu, "./Levels/Mine");
    for (const char* player : { "Ann", "Ben" }) {
        SCOPED_TRACE(player);
        EXPECT_EQ("none", Progress(Player(player), "Mine"));
        EXPECT_EQ(SetIndex(kStandardBoardSetName), Player(player)->m_SelectedBoardSet) << "every chooser of it";
    }
    EXPECT_EQ(std::string::npos, SavedText().find("Board Set Name=Mine")) << "saved at once";

    // Made again in the same run, by Ann: open to its maker, who starts it at level 1, and new to Ben.
    ASSERT_TRUE(Make("Mine"));
    const auto checkNewMine = [&]() {
        EXPECT_EQ("completed 1000, next 0, best 0, games 0", Progress(Player("Ann"), "Mine"));
        EXPECT_TRUE(HasNoProgress(Player("Ben"), "Mine")) << Progress(Player("Ben"), "Mine");
        SelectPlayer("Ann");
        GetStats().SetSelectedBoardSet(SetIndex("./Levels/Mine"));
        EXPECT_EQ(nullptr, GetStats().GetSuspendedGame());
        EXPECT_EQ(nullptr, GetStats().GetWinTotals(-1));
        EXPECT_EQ(0u, GetStats().CountGamesScoringAbove(0)) << "no high scores";
        EXPECT_EQ(0u, GetStats().GetBestScoreForLevel(0, nullptr));
        EXPECT_EQ(0.0, GetStats().GetBestTimeForLevel(0, nullptr));
        const auto hasRow = [](const std::string& rows, const std::string& row) {
            return ("|" + rows + "|").find("|" + row + "|") != std::string::npos;
        };
        menu->FillList();
        EXPECT_TRUE(hasRow(Shown(menu), "Mine,10,10")) << Shown(menu);
        SelectPlayer("Ben");
        menu->FillList();
        EXPECT_TRUE(hasRow(Shown(menu), "Mine,10,0")) << Shown(menu);
        SelectPlayer("Ann");
    };
    {
        SCOPED_TRACE("made in the run of the deletion");
        checkNewMine();
    }
    delete menu;
    Restart();
    menu = Open(true);
    {
        SCOPED_TRACE("after a restart");
        checkNewMine();
    }

    // Ben plays the new set, it is deleted, the game restarts, and Ann makes it once more.
    GiveProgress(Player("Ben"), "Mine", 700);
    Delete(menu, "./Levels/Mine");
    delete menu;
    Restart();
    menu = Open(true);
    EXPECT_TRUE(HasNoProgress(Player("Ben"), "Mine")) << Progress(Player("Ben"), "Mine");
    ASSERT_TRUE(Make("Mine"));
    {
        SCOPED_TRACE("deleted before a restart, made after it");
        checkNewMine();
    }
}

// Records kept under a name whose set is gone, deleted by hand while the game was not running,
// are not a new set's; a name that a listed set goes by, shipped or the player's own, is refused,
// as its records and summary would be shared; and deleting a set whose name another listed set
// shares keeps the records of that one.
TEST_F(BoardSetProgressTest, RecordsAreNeverSharedWithANewSet)
{
    // "Gone" was played, then its file removed by hand while the game was not running.
    GiveProgress(Player("Ben"), "Gone", 300);
    GiveProgress(Player("Ann"), "Gone", 400);
    GiveProgress(Player("Ann"), "Zed", 600);
    GiveProgress(Player("Ann"), kStandardBoardSetName, 800);
    Restart();
    ASSERT_EQ("completed 2, next 1, best 300, games 1, won, suspended", Progress(Player("Ben"), "Gone"));

    CSelectBoardSetMenu* menu = Open(true);
    ASSERT_TRUE(Make("Gone"));
    EXPECT_EQ("completed 1000, next 0, best 0, games 0", Progress(Player("Ann"), "Gone"));
    EXPECT_TRUE(HasNoProgress(Player("Ben"), "Gone")) << Progress(Player("Ben"), "Gone");
    EXPECT_EQ(std::string::npos, SavedText().find("BestScored=300")) << "saved at once";

    const uint32_t count = GetBoardSetArray()->GetCount();
    for (const char* name : { "standard", "STANDARD", "Alpha", "zed", "Locked", "!None" }) {
        SCOPED_TRACE(name);
        CNewBoardSetDialog* dialog = nullptr;
        EXPECT_FALSE(Make(name, &dialog));
        EXPECT_EQ("Error|Can not create file.  File with same name already exists.|[OK]", Describe(FrontBox()));
        delete FrontBox();
        delete dialog;
        EXPECT_EQ(count, GetBoardSetArray()->GetCount());
    }
    EXPECT_FALSE(StatsTestSupport::Exists("Levels/standard.QZT"));
    EXPECT_EQ("completed 2, next 1, best 800, games 1, won, suspended", Progress(Player("Ann"), "Standard"));

    // The player's copy of "Zed" goes; the shipped "Zed" keeps its records.
    Delete(menu, "./Levels/Zed");
    EXPECT_GE(SetIndex("Zed"), 0);
    EXPECT_EQ("completed 2, next 1, best 600, games 1, won, suspended", Progress(Player("Ann"), "Zed"));
    menu->FillList();
    EXPECT_NE(std::string::npos, Shown(menu).find("Zed,10,2")) << Shown(menu);
}

// A set whose display name is far wider than the Name column, beside the others.
class BoardSetLongNameTest : public BoardSetMenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        BoardSetMenuTest::WriteFilesBeforeStart();
        WriteBoardsSet("Levels/Long.QZT", 4, "Display Name=" + std::string(60, 'W') + "\r\n");
    }

    // The columns that differ from the list's background anywhere in the row's band, from
    // `left` to `right` of the list.
    static std::string InkColumns(CFrame& canvas, CJListBox* list, int32_t row, int left, int right)
    {
        CPoint at;
        list->GetRowPosition(row, at);
        const CRect& place = list->GetAbsoluteRect();
        const uint32_t background = canvas.GetPixel(place.left + list->GetWidth() / 2, place.bottom - 3);
        std::string ink;
        for (int x = left; x < right; ++x) {
            bool marked = false;
            for (int y = at.y; y < at.y + list->GetRowHeight(); ++y)
                marked = marked || canvas.GetPixel(place.left + x, place.top + y) != background;
            ink += marked ? '#' : '.';
        }
        return ink;
    }
};

// A name wider than the Name column is drawn shortened, ending in "..." inside the column, where
// it was cut through a letter at the column's edge; the row keeps the whole name, which the list's
// tip shows on hovering and which sorting and typing use. A name that fits is drawn as it is.
TEST_F(BoardSetLongNameTest, ANameWiderThanItsColumnEndsInDotsInsideIt)
{
    CSelectBoardSetMenu* menu = Open();
    CJListBox* list = menu->GetList();
    CJHeader* header = menu->GetHeader();
    CFont* font = list->GetFont();
    ASSERT_NE(nullptr, font);
    const int x = list->GetInset();         // where a row's text starts in a flat list
    const int room = header->GetColumnWidth(0) - x - header->GetTextMargin();

    EXPECT_EQ("Mine\t2\t0", std::string(FitBoardSetRowToNameColumn(list, CJString("Mine\t2\t0"), x).GetText()));
    struct Case { const char* m_What; CJString m_Name; };
    const Case cases[] = {
        { "wide letters", CJString(std::string(60, 'W').c_str()) },
        { "words", CJString("The longest level set that anybody ever made for a rainy afternoon at sea") },
        // Letters beyond the 16-bit plane are two units each; none is cut in half.
        { "pairs", CJString(u"\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F"
                            u"\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F"
                            u"\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F"
                            u"\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F\U0001F41F") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_What);
        ASSERT_GT(font->GetTextWidth(c.m_Name), room) << "the case must not fit";
        CJString row(c.m_Name);
        row += "\t4\t0";
        const CJString shown = FitBoardSetRowToNameColumn(list, row, x);
        const int tab = shown.Find(uint16_t('\t'));
        ASSERT_GE(tab, 3);
        EXPECT_EQ(0, shown.Mid(unsigned(tab)).Compare("\t4\t0"));
        const CJString name = shown.Mid(0, unsigned(tab));
        const CJString kept = name.Mid(0, name.GetLength() - 3);
        EXPECT_EQ(0, name.Mid(name.GetLength() - 3).Compare("..."));
        EXPECT_LE(font->GetTextWidth(name), room) << "inside the column";
        EXPECT_EQ(0, kept.Compare(c.m_Name.Mid(0, kept.GetLength()))) << "the name's own beginning";
        EXPECT_NE(' ', kept.GetAt(kept.GetLength() - 1)) << "no blank before the dots";
        const uint16_t last = kept.GetAt(kept.GetLength() - 1);
        EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "no half of a pair";
        // As much of the name as fits: one letter more would not.
        const unsigned more = kept.GetLength() + (c.m_Name.GetAt(kept.GetLength()) >= 0xD800 ? 2 : 1);
        CJString longer = c.m_Name.Mid(0, more);
        longer += "...";
        if (c.m_Name.GetAt(kept.GetLength()) != ' ') {
            EXPECT_GT(font->GetTextWidth(longer), room);
        }
    }

    // Drawn: the long name's row has no ink at the Name column's edge, while its dots stand just
    // before it (the name cut at the edge inked it).
    uint32_t offset = 0;
    const int32_t row = list->FindRowContaining(CJString("WWWW"), offset);
    ASSERT_GE(row, 0);
    EXPECT_EQ(std::string(60, 'W') + "\t4\t0", std::string(list->GetRowText(row).GetText())) << "kept whole";
    CFrame canvas;
    canvas.Create(800, 600, 32);
    COffsetClippedProxyFrame proxy(&canvas);
    menu->Draw(&proxy);
    const int edge = header->GetColumnWidth(0);
    EXPECT_EQ("..", InkColumns(canvas, list, row, edge - 2, edge));
    EXPECT_NE(std::string::npos, InkColumns(canvas, list, row, edge - 16, edge).find('#')) << "the dots";
}
