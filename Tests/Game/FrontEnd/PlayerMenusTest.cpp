// The player menus over the statistics: rows, choosing, naming, renaming and deleting profiles.
#include "PlayerMenus.h"

#include "MenuTestSupport.h"

#include "Command.h"
#include "JButton.h"
#include "JEdit.h"
#include "JListBox.h"
#include "JStatic.h"
#include "LevelSelectMenu.h"
#include "PlayerStats.h"
#include "Stats.h"

#include <gtest/gtest.h>

#include <string>

using namespace MenuTestSupport;

namespace {

// Drives the player selection and naming menus with key presses, clicks and list selections, then
// checks the profiles, list rows, open windows and stats file that result. The tests work on the
// fixture's root window and statistics, which start with the single profile Ann; AddBen puts a
// second one in front of her. A typical test opens a menu under the root, acts on it and compares
// flat strings built from the rows, the windows or the profile names. Some windows leave the tree
// inside the click or key press and others only at the next UpdateRoot, so the place of that call
// matters.
const int kKeyEnter = 13;
const int kKeyEscape = 27;

// Counts its runs and its deletion.
class CCountingCommand : public CCommand
{
public:
    // The counters belong to the test, not the command, because they are read after the command
    // has been deleted.
    CCountingCommand(int* runs, int* deletions) : m_pRuns(runs), m_pDeletions(deletions) {}
    ~CCountingCommand() override    { ++*m_pDeletions; }
    void Execute() override         { ++*m_pRuns; }
    int* m_pRuns;
    int* m_pDeletions;
};

class PlayerMenusTest : public MenuTest
{
protected:
    // Ann from the fixture, then Ben (who goes in front of her and becomes current).
    void AddBen()
    {
        // The insertion shifts indices: Ben takes 0 and Ann moves from 0 to 1. A selection menu
        // that is already open has to be refilled before its rows show this.
        GetStats().AddPlayer(StatsTestSupport::NewPlayer("Ben"));
    }

    CPlayerSelectAndEditMenu* OpenSelectMenu()
    {
        CPlayerSelectAndEditMenu* menu = new (__FILE__, __LINE__) CPlayerSelectAndEditMenu(m_Root);
        m_Root->AddChildInFront(menu, ePlaceCentered);
        return menu;
    }

    // An index of -1 creates a profile, while 0 or more renames the profile at that index. The
    // command is handed over to the menu, which deletes it whether or not it ran, so callers must
    // not delete it themselves.
    CNewPlayerMenu* OpenNameMenu(int32_t index, bool withCancel, CCommand* command = nullptr)
    {
        CNewPlayerMenu* menu = new (__FILE__, __LINE__) CNewPlayerMenu(m_Root, command, index, withCancel);
        m_Root->OpenModalWindow(menu, ePlaceCentered);
        return menu;
    }

    CNewPlayerMenu* FrontNameMenu()
    {
        // The first child is the window in front. The cast gives null when that is some other kind
        // of window, or when the root has none.
        return dynamic_cast<CNewPlayerMenu*>(m_Root->GetFirstChild());
    }

    // The rows as "text=value", joined by ",".
    static std::string Rows(CPlayerSelectAndEditMenu* menu)
    {
        std::string rows;
        // These are the records in the order they were filled, not the order the list box shows. A
        // record's value is a profile index, except for the new-player record, whose value equals
        // the number of profiles.
        CTypedDynamicList<unsigned int>& list = menu->GetRows();
        for (uint32_t i = 0; i < list.GetCount(); ++i)
            rows += std::string(i ? "," : "") + list.GetName(i) + "=" + std::to_string(list.GetValue(i));
        return rows;
    }

    static std::string SelectedText(CPlayerSelectAndEditMenu* menu)
    {
        const int32_t record = menu->GetList()->GetSelectedItem();
        // The sign has to be tested before the cast: with nothing selected, -1 would turn into
        // 4294967295 and be used as a record number.
        return record < 0 ? "<none>" : menu->GetRows().GetName(uint32_t(record));
    }
};

} // namespace

TEST_F(PlayerMenusTest, RowsLayoutAndTheCurrentProfileSelected)
{
    AddBen();
    CPlayerSelectAndEditMenu* menu = OpenSelectMenu();
    EXPECT_STREQ("Select Player", menu->GetTextCString());
    // With two profiles the new-player record carries 2, one past the last valid index; Ben and
    // Ann carry their own indices, 0 and 1.
    EXPECT_EQ("(New Player)=2,Ben=0,Ann=1", Rows(menu));
    EXPECT_EQ("Ben", SelectedText(menu));
    EXPECT_EQ(400, menu->GetList()->GetWidth());
    EXPECT_EQ(300, menu->GetList()->GetHeight());

    CJButton* buttons[] = { menu->GetSelectButton(), menu->GetRenameButton(), menu->GetDeleteButton() };
    const char* texts[] = { "Select", "Rename", "Delete" };
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(texts[i], buttons[i]->GetTextCString());
        EXPECT_EQ(buttons[0]->GetWidth(), buttons[i]->GetWidth()) << texts[i];
        EXPECT_EQ(buttons[0]->GetRect().top, buttons[i]->GetRect().top) << texts[i];
        EXPECT_GE(buttons[i]->GetRect().top, menu->GetList()->GetRect().bottom) << texts[i];
    }
    EXPECT_LT(buttons[0]->GetRect().right, buttons[1]->GetRect().left);
    EXPECT_EQ(menu->GetDefaultButton(), menu->GetSelectButton());
    EXPECT_EQ(menu->GetFirstChild(), menu->GetSelectButton()) << "Select is activated first";

    // Escape has no cancel button to press: the menu stays.
    EXPECT_EQ(0, menu->HandleKeyDown(kKeyEscape));
    // Closing can be deferred to an update, so the check that the menu stayed only means something
    // after one has run.
    UpdateRoot();
    EXPECT_TRUE(IsInTree(menu));
}

TEST_F(PlayerMenusTest, SelectingAProfileMakesItCurrentAndClosesWithoutSaving)
{
    AddBen();
    CPlayerSelectAndEditMenu* menu = OpenSelectMenu();
    // Clears away any earlier file, so that finding one afterwards could only mean that selecting
    // had written it.
    remove(kStatsFileName);
    // SelectItem takes a record number, not a profile index: record 2 is Ann, whose value 1 is
    // what becomes the current index below.
    menu->GetList()->SelectItem(2, 1);      // Ann
    menu->GetSelectButton()->Click();
    EXPECT_EQ(1u, GetStats().GetCurrentPlayerIndex());
    EXPECT_EQ("", RootWindows()) << "closed at once";
    EXPECT_FALSE(StatsTestSupport::Exists(kStatsFileName)) << "nothing saved here";

    // Return on the list (its activation notice) selects the same way.
    menu = OpenSelectMenu();
    // Making Ann current did not reorder the profiles, so record 1 is still Ben with index 0.
    menu->GetList()->SelectItem(1, 1);      // Ben
    menu->OnChildNotify(menu->GetList(), eNotifyActivated);
    EXPECT_EQ(0u, GetStats().GetCurrentPlayerIndex());
    EXPECT_EQ("", RootWindows());
}

TEST_F(PlayerMenusTest, TheNewPlayerRowOpensTheNameMenuAtOnceWhereverItIsShown)
{
    CPlayerSelectAndEditMenu* menu = OpenSelectMenu();
    // "(" sorts in front of the names; the record is found by its index, not its place.
    const int32_t row = menu->GetList()->FindRowOfItem(0);
    ASSERT_GE(row, 0);
    menu->GetList()->SetSelectedRow(row, 0);    // a click: the selection notice
    CNewPlayerMenu* nameMenu = FrontNameMenu();
    ASSERT_NE(nullptr, nameMenu) << RootWindows();
    EXPECT_STREQ("New Player", nameMenu->GetTextCString());
    EXPECT_TRUE(nameMenu->IsModal());
    EXPECT_EQ(-1, nameMenu->GetPlayerIndex());
    ASSERT_NE(nullptr, nameMenu->GetCancelButton());
    nameMenu->GetCancelButton()->Click();
    EXPECT_EQ("Select Player", RootWindows());
    EXPECT_EQ("Select Player", RootWindows());
    // The notice is let through here as for a click, but only the new-player record reacts to it.
    // With one profile, record 1 is Ann.
    menu->GetList()->SelectItem(1, 0);
    EXPECT_EQ("Ann", SelectedText(menu));
    EXPECT_EQ("Select Player", RootWindows()) << "selecting a profile's row does nothing more";
    EXPECT_EQ(0u, GetStats().GetCurrentPlayerIndex());
}

TEST_F(PlayerMenusTest, CreatingAProfileFromTheSelectionMenuClosesBothMenus)
{
    CPlayerSelectAndEditMenu* menu = OpenSelectMenu();
    // The 1 selects the row without the notice that would open the name menu at once. That leaves
    // the opening to Return, and just one name menu has to close further down.
    menu->GetList()->SelectItem(0, 1);
    EXPECT_EQ(1, menu->HandleKeyDown(kKeyEnter)) << "Return presses Select";
    CNewPlayerMenu* nameMenu = FrontNameMenu();
    ASSERT_NE(nullptr, nameMenu);
    EXPECT_EQ(nameMenu->GetFirstChild(), nameMenu->GetEdit()) << "typing goes into the name at once";
    nameMenu->GetEdit()->TypeText(CJString("Cid"));
    EXPECT_EQ(1, nameMenu->HandleKeyDown(kKeyEnter));
    EXPECT_EQ("Select Player", RootWindows()) << "the name menu is gone at once";
    UpdateRoot();
    EXPECT_EQ("", RootWindows()) << "the selection menu follows at the next update";
    CStats& stats = GetStats();
    // Ann plus the new Cid. An added profile goes to the front and becomes current, which the next
    // check relies on.
    ASSERT_EQ(2u, stats.GetPlayerCount());
    EXPECT_STREQ("Cid", stats.GetCurrentPlayer()->m_Name.GetText());
    // Creating a profile writes the file straight away, unlike selecting or deleting one. The file
    // is stored packed, so it is unpacked before the search.
    const std::string saved = StatsTestSupport::UnpackedText(StatsTestSupport::ReadBytes(kStatsFileName));
    EXPECT_NE(std::string::npos, saved.find("Name=Cid")) << saved;
}

TEST_F(PlayerMenusTest, NamesAreTrimmedAndRefusedWhenEmptyOrUsed)
{
    struct Case
    {
        const char* m_Typed;
        int32_t     m_Index;        // -1 new, 0 renames Ann
        const char* m_Message;      // null: accepted
        const char* m_Names;        // the profiles afterwards
    };
    // Trimming comes before the checks, so three blanks count as empty. The comparison ignores
    // case and includes the profile being renamed: "ann" and even an unchanged "Ann" are refused
    // for Ann herself. An accepted "  Bea \t" is stored as "Bea" in front of Ann.
    const Case cases[] = {
        { "  Bea \t", -1, nullptr, "Bea,Ann" },
        { "   ", -1, "You must enter a player name.", "Ann" },
        { "", 0, "You must enter a player name.", "Ann" },
        { "ANN", -1, "That name is already being used.", "Ann" },
        { "ann", 0, "That name is already being used.", "Ann" },
        { "Ann", 0, "That name is already being used.", "Ann" },
        { " Anna ", 0, nullptr, "Anna" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Typed);
        CStats& stats = GetStats();
        // Earlier cases add or rename profiles, so each one starts again from Ann alone. Removing
        // index 0 moves the others down until none is left; the statistics allow this, although
        // the menu refuses to delete the last profile.
        while (stats.GetPlayerCount() > 0)
            stats.RemovePlayer(0);
        stats.AddPlayer(StatsTestSupport::NewPlayer("Ann"));
        int runs = 0;
        int deletions = 0;
        CNewPlayerMenu* menu = OpenNameMenu(c.m_Index, false, new (__FILE__, __LINE__) CCountingCommand(&runs, &deletions));
        EXPECT_STREQ(c.m_Index == -1 ? "New Player" : "Rename Player", menu->GetTextCString());
        menu->GetEdit()->SetText(CJString(c.m_Typed));
        // A click on OK gives the button the focus before it acts.
        menu->ActivateChild(menu->GetOkButton());
        menu->GetOkButton()->Click();
        EXPECT_EQ(c.m_Names, StatsTestSupport::PlayerNames(stats));
        if (c.m_Message) {
            CJMessageBox* box = FrontBox();
            // Titled like the menu, so that the text stands below the caption band.
            EXPECT_EQ(std::string(c.m_Index == -1 ? "New Player" : "Rename Player") + "|" + c.m_Message + "|[OK]",
                      Describe(box));
            EXPECT_EQ(0, runs);
            EXPECT_TRUE(IsInTree(menu)) << "the menu stays open";
            EXPECT_EQ(1, box->HandleKeyDown(kKeyEnter));
            UpdateRoot();
            EXPECT_FALSE(IsInTree(box));
            EXPECT_TRUE(menu->GetEdit()->HasFocus()) << "typing goes on in the name field";
            // A refused name leaves the menu open, so it is deleted by hand. This also empties the
            // root for the next case.
            delete menu;
            EXPECT_EQ(1, deletions) << "a command that did not run goes with the menu";
        } else {
            // No update is needed on the accepted path: by the time Click returns, the menu is
            // gone and its command has run once and been deleted.
            EXPECT_EQ("", RootWindows());
            EXPECT_EQ(1, runs);
            EXPECT_EQ(1, deletions);
        }
    }
}

TEST_F(PlayerMenusTest, TheNameMenuLayoutAndItsLimit)
{
    CNewPlayerMenu* withCancel = OpenNameMenu(-1, true);
    CJEdit* edit = withCancel->GetEdit();
    // As wide as a field made with the 22-digit sample: wider than an empty field, so that a name
    // of all the 16 characters allowed shows whole and is not scrolled.
    CJEdit sample(nullptr, CJString("1234567890123456789012"));
    CJEdit empty(nullptr);
    EXPECT_EQ(sample.GetWidth(), edit->GetWidth());
    EXPECT_GT(edit->GetWidth(), empty.GetWidth());
    ASSERT_NE(nullptr, edit->GetFont());
    // The name has exactly 16 characters, the most the field accepts, counting the space.
    EXPECT_LT(edit->GetFont()->GetTextWidth(CJString("Annabelle Marlow")) + 2, edit->GetWidth());
    EXPECT_STREQ("", edit->GetTextCString()) << "the sample is not left in a new player's field";
    edit->TypeText(CJString("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_STREQ("abcdefghijklmnop", edit->GetTextCString()) << "at most 16 characters";
    // The two limits must stay equal; if the menu allowed more, a longer name would be cut when
    // the statistics are read back.
    EXPECT_EQ(kMaxPlayerNameLength, uint32_t(CNewPlayerMenu::kMaximumNameLength)) << "what a read keeps";
    ASSERT_NE(nullptr, withCancel->GetCancelButton());
    EXPECT_EQ(withCancel->GetOkButton()->GetWidth(), withCancel->GetCancelButton()->GetWidth());
    EXPECT_EQ(withCancel->GetDefaultButton(), withCancel->GetOkButton());
    EXPECT_NE(nullptr, withCancel->FindChildByText("Name"));
    // A Cancel button is present, yet Escape goes unhandled here, whereas in the delete question
    // it does press Cancel.
    EXPECT_EQ(0, withCancel->HandleKeyDown(kKeyEscape)) << "no cancel button for Escape";

    CNewPlayerMenu* without = OpenNameMenu(0, false);
    EXPECT_EQ(nullptr, without->GetCancelButton());
    EXPECT_STREQ("Ann", without->GetEdit()->GetTextCString()) << "a rename starts from the name";
    EXPECT_EQ(nullptr, without->FindChildByText("Cancel"));
}

TEST_F(PlayerMenusTest, RenamingRefillsTheRowsAndCancelLeavesThemAlone)
{
    AddBen();
    CPlayerSelectAndEditMenu* menu = OpenSelectMenu();
    menu->GetList()->SelectItem(1, 1);      // Ben
    menu->GetRenameButton()->Click();
    CNewPlayerMenu* nameMenu = FrontNameMenu();
    ASSERT_NE(nullptr, nameMenu);
    EXPECT_STREQ("Rename Player", nameMenu->GetTextCString());
    nameMenu->GetEdit()->SetText(CJString("Bob"));
    nameMenu->GetCancelButton()->Click();
    EXPECT_EQ("Ben,Ann", StatsTestSupport::PlayerNames(GetStats()));
    EXPECT_EQ("(New Player)=2,Ben=0,Ann=1", Rows(menu));

    // Ben's row is still selected after the cancel, so this opens a rename for him again.
    menu->GetRenameButton()->Click();
    // The menu is looked up afresh because the earlier one closed with its Cancel button.
    FrontNameMenu()->GetEdit()->SetText(CJString("Bob"));
    FrontNameMenu()->OnOk();
    EXPECT_EQ("Bob,Ann", StatsTestSupport::PlayerNames(GetStats()));
    // A rename changes only the text; the profile keeps its index and its place.
    EXPECT_EQ("(New Player)=2,Bob=0,Ann=1", Rows(menu));
    EXPECT_EQ("Select Player", RootWindows()) << "the selection menu stays after a rename";

    // Neither the new-player row nor no selection renames anything.
    menu->GetList()->SelectItem(-1, 1);
    menu->GetRenameButton()->Click();
    menu->GetDeleteButton()->Click();
    EXPECT_EQ("Select Player", RootWindows());
}

TEST_F(PlayerMenusTest, DeletingAsksFirstAndNeverRemovesTheLastProfile)
{
    CPlayerSelectAndEditMenu* menu = OpenSelectMenu();
    menu->GetList()->SelectItem(1, 1);      // Ann, the only profile
    menu->GetDeleteButton()->Click();
    EXPECT_EQ("Delete Player|You must add a new player before deleting this one.|[OK]", Describe(FrontBox()));
    EXPECT_EQ("Ann", StatsTestSupport::PlayerNames(GetStats()));
    delete FrontBox();

    AddBen();       // Ben, Ann; Ben current
    // The menu was filled while Ann was the only profile. Without the refill, record 1 would still
    // be Ann instead of Ben.
    menu->FillPlayerList();
    menu->GetList()->SelectItem(1, 1);      // Ben
    menu->GetDeleteButton()->Click();
    CJMessageBox* box = FrontBox();
    EXPECT_EQ("Delete Player|Are you sure you want to permanently delete Ben?  All high scores for Ben will be "
              "deleted and Ben will have to restart from level 1.|[Cancel]|[Delete]",
              Describe(box));
    EXPECT_TRUE(box->IsModal());
    EXPECT_EQ(1, box->HandleKeyDown(kKeyEscape)) << "Escape presses Cancel";
    UpdateRoot();
    EXPECT_EQ("Select Player", RootWindows());
    EXPECT_EQ("Ben,Ann", StatsTestSupport::PlayerNames(GetStats()));

    remove(kStatsFileName);
    // Cancelling kept Ben's row selected, so the same question comes up again.
    menu->GetDeleteButton()->Click();
    BoxButton(FrontBox(), "Delete")->Click();
    UpdateRoot();
    EXPECT_EQ("Ann", StatsTestSupport::PlayerNames(GetStats()));
    EXPECT_EQ(0u, GetStats().GetCurrentPlayerIndex()) << "the deleted profile was current";
    // After the removal everything moves down by one: Ann goes from 1 to 0 and the new-player
    // value from 2 to 1.
    EXPECT_EQ("(New Player)=1,Ann=0", Rows(menu));
    EXPECT_EQ("Ann", SelectedText(menu));
    EXPECT_FALSE(StatsTestSupport::Exists(kStatsFileName)) << "the removal waits for the next save";
}

// How the main menu starts a game without profiles: the name menu as its sub-menu, whose command
// (run once the name menu is gone and the main menu is back) opens the level menu in its place.
TEST_F(PlayerMenusTest, ANameMenuOpenedAsASubMenuRunsItsCommandFromTheMenuBehindIt)
{
    class COpenLevelMenu : public CCommand
    {
    public:
        explicit COpenLevelMenu(CMenuWindow* menu) : m_pMenu(menu) {}
        void Execute() override
        {
            // The level menu gets the same parent as the menu it opens from, which becomes its
            // back menu. The command holds a plain pointer, so that menu must still exist when the
            // command runs.
            m_pMenu->OpenSubMenu(new (__FILE__, __LINE__) CLevelSelectMenu(m_pMenu->GetParent()), true);
        }
        CMenuWindow* m_pMenu;
    };
    CStats& stats = GetStats();
    // Leaves no profiles at all, so the name typed below creates the first one.
    stats.RemovePlayer(0);
    CMenuWindow* main = new (__FILE__, __LINE__) CMenuWindow(m_Root, "Main");
    m_Root->AddChildInFront(main, ePlaceCentered);
    main->OpenSubMenu(new (__FILE__, __LINE__) CNewPlayerMenu(m_Root, new (__FILE__, __LINE__) COpenLevelMenu(main), -1, true),
                      true);
    CNewPlayerMenu* nameMenu = FrontNameMenu();
    ASSERT_NE(nullptr, nameMenu);
    EXPECT_EQ(main, nameMenu->GetBackMenu());
    nameMenu->GetEdit()->TypeText(CJString("Dee"));
    nameMenu->GetOkButton()->Click();
    // The whole chain runs inside the click: Dee is added, the name menu closes, the main menu
    // returns and the command replaces it with the level menu.
    EXPECT_EQ("Select Level", RootWindows());
    CLevelSelectMenu* levels = dynamic_cast<CLevelSelectMenu*>(m_Root->GetFirstChild());
    ASSERT_NE(nullptr, levels);
    EXPECT_EQ(main, levels->GetBackMenu()) << "the main menu came back before the command ran";
    ASSERT_EQ(1u, stats.GetPlayerCount());
    EXPECT_STREQ("Dee", stats.GetCurrentPlayer()->m_Name.GetText());

    levels->GetPlayButton()->Click();
    EXPECT_EQ("", RootWindows()) << "playing discards the main menu behind the level menu";
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
}
