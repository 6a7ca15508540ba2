// The asset browser's window over a registered test list: its controls and their places, the
// folders-only tree, showing folders (with Control and Alt), opening entries, the action button,
// the split bar, the tree toggle and "Auto Load" with their stored settings, and new assets.
#include "ImageBrowserTestSupport.h"

#include "Command.h"
#include "ImageBrowserFrameWindow.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "JComboBox.h"
#include "JListBox.h"
#include "JStatic.h"
#include "OptionsFile.h"
#include "Sequence.h"
#include "TrackedAllocator.h"

#include <SDL.h>

#include <string>

using namespace WindowTestSupport;
using namespace imagebrowsertest;

namespace {

// The ASCII codes that HandleKeyDown takes for these keys.
const int kKeyBackspace = 8;
const int kKeyReturn = 13;
const int kKeyEscape = 27;
const char kSettingsFile[] = ".\\MW_Editor.ini";

// Counts its runs in an integer owned by the test, not in itself, so the count can still be read
// after the window and its command are gone. That integer must outlive the command.
class CCountingCommand : public CCommand
{
public:
    explicit CCountingCommand(int* runs) : m_pRuns(runs) {}
    void Execute() override { ++*m_pRuns; }
    int* m_pRuns;
};

class ImageBrowserWindow : public CImageBrowserTest
{
protected:
    // Fills and registers the list before a test opens a window, since the window's chooser has to
    // find it. The slashes in the names make the folders. Pictures are numbered as added, from Top
    // 0 and Cod 1 to Slate 4; the tests use these numbers as nodes.
    void SetUp() override
    {
        CImageBrowserTest::SetUp();
        SetWindowSettingsFileName(kSettingsFile);
        for (const char* name : { "Top", "Fish/Cod", "Fish/Deep/Eel", "Rocks/Grey", "Rocks/Slate" })
            m_List.AddPicture(name, 40, 30);
        m_ListIndex = GetFileListList()->Register("Test Pictures", "", &m_List, NewBoxBridge, 0);
        CDirectoryTree& tree = m_List.m_Tree;
        m_Root2 = tree.GetRoot();
        // The root's children are Top, Fish and Rocks at 0, 1 and 2, and Fish holds Cod at 0 and
        // Deep at 1. Adding a name earlier in the list would shift these indices.
        m_Fish = tree.GetChild(m_Root2, 1);
        m_Rocks = tree.GetChild(m_Root2, 2);
        m_Deep = tree.GetChild(m_Fish, 1);
    }
    // The modifier keys are global to SDL, so a test that stopped early with Control or Alt held
    // must not pass them on. The list stays registered until the base has finished with the root
    // and its windows.
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        CImageBrowserTest::TearDown();
        GetFileListList()->Unregister(&m_List);
        SetWindowSettingsFileName(nullptr);
    }

    // Opens the browser on m_List in front of the root's other children. Without a button text the
    // window has no status line or action button, and a chooser of 0 leaves out the list chooser.
    CImageBrowserFrameWindow* Open(const char* button = nullptr, CCommand* command = nullptr, int chooser = 1)
    {
        CImageBrowserFrameWindow* window = new (__FILE__, __LINE__)
            CImageBrowserFrameWindow(m_Root, CJString("Pictures Browser"), chooser, button, command, &m_List);
        m_Root->AddChildInFront(window);
        return window;
    }
    // Compares addresses and never follows the pointer it is given, so it can be asked about a
    // window that has already been deleted.
    bool IsOpen(CJWindow* window)
    {
        for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
            if (w == window)
                return true;
        return false;
    }
    // Joins the entry names in the order shown, with a comma after each one including the last:
    // three entries read as "Fish,Rocks,Top,", an empty pane as an empty string.
    static std::string Names(CImageBrowser* pane)
    {
        std::string names;
        for (uint32_t i = 0; i < pane->GetEntryCount(); ++i)
            names += std::string(pane->GetEntry(i)->m_Name.GetText()) + ",";
        return names;
    }
    // Reads the section named after the window's title. The fall-back should be a value the window
    // would not store, such as -1 for a position, so that a missing entry shows.
    int Setting(const char* key, int fallback)
    {
        return ReadSettingInt(kSettingsFile, "Pictures Browser", key, fallback);
    }
    // The stored flag; the fall-back is the opposite of what the test expects, so that a
    // missing value fails.
    bool BoolSetting(const char* key, bool fallback)
    {
        return ReadSettingBool(kSettingsFile, "Pictures Browser", key, fallback);
    }

    CPictureList    m_List;
    int32_t         m_ListIndex = -1;
    uint32_t        m_Root2 = 0;
    uint32_t        m_Fish = 0;
    uint32_t        m_Rocks = 0;
    uint32_t        m_Deep = 0;
};

// Checks a window opened with no stored settings: its controls, the root folder's entries, loading
// on demand, and then the layout, worked out from the window's own margins and spacings.
TEST_F(ImageBrowserWindow, ConstructionPlacesTheControlsAndShowsTheRoot)
{
    CImageBrowserFrameWindow* window = Open();
    EXPECT_STREQ("Pictures Browser", window->GetTextCString());
    EXPECT_EQ(20, window->GetRect().left);
    EXPECT_EQ(20, window->GetRect().top);
    EXPECT_EQ(600, window->GetWidth());
    EXPECT_EQ(400, window->GetHeight());
    ASSERT_NE(nullptr, window->GetListChooser());
    EXPECT_EQ(m_ListIndex, window->GetListChooser()->GetSelectedItem());
    EXPECT_EQ(nullptr, window->GetStatusText());
    EXPECT_EQ(nullptr, window->GetActionButton());
    EXPECT_STREQ("<", window->GetTreeToggle()->GetTextCString());
    EXPECT_EQ(&m_List.m_Tree, window->GetTree());

    // The folder list holds folders only.
    CJListBox* folders = window->GetFolderList();
    ASSERT_GT(folders->GetRowCount(), 0u);
    for (uint32_t row = 0; row < folders->GetRowCount(); ++row)
        EXPECT_FALSE(m_List.m_Tree.IsItem(folders->GetRow(row).m_Item)) << row;
    EXPECT_EQ(int32_t(m_Root2), folders->GetSelectedItem());
    // Folders come before pictures, though Top was added first.
    EXPECT_EQ("Fish,Rocks,Top,", Names(window->GetPane()));
    EXPECT_TRUE(window->GetPane()->HasPendingItems());
    // The button's state follows the pane only at an Update, so one is needed here, and another
    // after the click before the button is seen disabled.
    window->Update(0.0f);
    EXPECT_TRUE(window->GetLoadNowButton()->IsEnabled());
    window->GetLoadNowButton()->Click();
    EXPECT_FALSE(window->GetPane()->HasPendingItems());
    window->Update(0.0f);
    EXPECT_FALSE(window->GetLoadNowButton()->IsEnabled());

    // Beside the tree: the split bar at 130, the pane right of it to one margin from the edge.
    const int m = window->GetOuterMargin();
    const int s = window->GetSiblingSpacing();
    CSplitBarVertical* bar = window->GetSplitBar();
    EXPECT_EQ(130, bar->GetRect().left);
    EXPECT_EQ(20, bar->GetMinimumX());
    // The bar may go no nearer than 20 pixels to either side: 600 - 20 = 580.
    EXPECT_EQ(580, bar->GetMaximumX());
    const CRect pane = window->GetPane()->GetRect();
    EXPECT_EQ(bar->GetRect().right, pane.left);
    EXPECT_EQ(600 - m, pane.right);
    EXPECT_EQ(window->GetListChooser()->GetRect().top, pane.top);
    EXPECT_EQ(window->GetHeight() - m, pane.bottom);
    EXPECT_EQ(130, folders->GetRect().right);
    EXPECT_EQ(window->GetListChooser()->GetRect().bottom + s, folders->GetRect().top);
    EXPECT_EQ(window->GetTreeToggle()->GetRect().bottom, bar->GetRect().top);
    EXPECT_EQ(bar->GetWidth(), window->GetTreeToggle()->GetWidth());
    // The caption's two controls stand left of the transparency toggle, as tall as it.
    const CRect toggle = window->GetTransparencyToggle()->GetRect();
    EXPECT_EQ(toggle.left - s, window->GetLoadNowButton()->GetRect().right);
    EXPECT_EQ(window->GetLoadNowButton()->GetRect().left - s, window->GetAutoLoadBox()->GetRect().right);
    EXPECT_EQ(toggle.GetHeight(), window->GetLoadNowButton()->GetHeight());
    EXPECT_EQ(toggle.top, window->GetAutoLoadBox()->GetRect().top);
    EXPECT_TRUE(window->GetAutoLoadBox()->IsChecked());
}

// Selects folders with different modifier keys held. SDL's modifier state is set directly, because
// the window reads it when the selection changes.
TEST_F(ImageBrowserWindow, FoldersShowWithControlAddingAndAltListingEverythingBelow)
{
    CImageBrowserFrameWindow* window = Open();
    CImageBrowser* pane = window->GetPane();
    window->GetFolderList()->SelectItem(int32_t(m_Fish), 0);
    EXPECT_EQ("Test Pictures,Deep,Cod,", Names(pane)) << "the parent entry names the parent";

    SDL_SetModState(KMOD_LCTRL);
    window->GetFolderList()->SelectItem(int32_t(m_Rocks), 0);
    // Control appends the second folder's entries to the first's, each with its own parent entry,
    // so "Test Pictures" appears twice.
    EXPECT_EQ("Test Pictures,Deep,Cod,Test Pictures,Grey,Slate,", Names(pane));

    SDL_SetModState(KMOD_LALT);
    window->GetFolderList()->SelectItem(int32_t(m_Root2), 0);
    EXPECT_EQ("Top,Cod,Eel,Grey,Slate,", Names(pane)) << "every item below, no folders";
    SDL_SetModState(KMOD_NONE);
}

// Goes down by Return and by double click, and up by the parent entry and by Backspace. The
// selected row of the folder list shows each time where the window is.
TEST_F(ImageBrowserWindow, OpeningFoldersNavigatesAndBackspaceGoesUp)
{
    CImageBrowserFrameWindow* window = Open();
    CImageBrowser* pane = window->GetPane();
    CJListBox* folders = window->GetFolderList();
    pane->SelectItem(pane->FindItemByNode(m_Fish));
    EXPECT_EQ(1, pane->HandleKeyDown(kKeyReturn));
    EXPECT_EQ(int32_t(m_Fish), folders->GetSelectedItem());
    pane->SelectItem(pane->FindItemByNode(m_Deep));
    bool alsoPress = false;
    pane->HandleMouseDoubleClick(0, CPoint(), alsoPress);
    EXPECT_EQ(int32_t(m_Deep), folders->GetSelectedItem());
    // "Fish" is the parent entry here, followed by the one picture in Deep.
    EXPECT_EQ("Fish,Eel,", Names(pane));
    // The parent-folder entry goes up.
    pane->SelectItem(0);
    pane->HandleKeyDown(kKeyReturn);
    EXPECT_EQ(int32_t(m_Fish), folders->GetSelectedItem());
    // Backspace selects the parent row, but never climbs above the root.
    window->ActivateChild(pane);
    EXPECT_EQ(1, window->HandleKeyDown(kKeyBackspace));
    EXPECT_EQ(int32_t(m_Root2), folders->GetSelectedItem());
    // At the root the key is still answered with 1, although the selection stays where it is.
    EXPECT_EQ(1, window->HandleKeyDown(kKeyBackspace));
    EXPECT_EQ(int32_t(m_Root2), folders->GetSelectedItem());
    // Nothing happens without a selection.
    pane->SelectItem(-1);
    EXPECT_EQ(-1, window->GetSelectedItem());
    // Sends the pane's open notification by hand; with nothing selected the window must ignore it.
    window->OnChildNotify(pane, 0);
    EXPECT_EQ(int32_t(m_Root2), folders->GetSelectedItem());
    // Selecting a node shows its folder and picks its entry.
    window->SelectItem(2);
    EXPECT_EQ(int32_t(m_Deep), folders->GetSelectedItem());
    EXPECT_EQ(2, window->GetSelectedItem());
    // Escape closes the window as the close box does.
    EXPECT_EQ(1, window->HandleKeyDown(kKeyEscape));
    EXPECT_FALSE(IsOpen(window));
}

// Follows a pick from a disabled button to the closed window. The command is handed to the window,
// while runs stays in the test and is read after the window has gone.
TEST_F(ImageBrowserWindow, TheActionButtonPicksAnItemAndClosesTheWindow)
{
    int runs = 0;
    CImageBrowserFrameWindow* window = Open("Select", new (__FILE__, __LINE__) CCountingCommand(&runs), 0);
    EXPECT_EQ(nullptr, window->GetListChooser());
    CImageBrowser* pane = window->GetPane();
    CJButton* select = window->GetActionButton();
    ASSERT_NE(nullptr, select);
    ASSERT_NE(nullptr, window->GetStatusText());
    EXPECT_FALSE(select->IsEnabled());
    EXPECT_EQ(-1, window->GetSelectedItem());
    // Status line and button share the row below the pane, the button at the right.
    const int s = window->GetSiblingSpacing();
    EXPECT_EQ(pane->GetRect().bottom + s, window->GetStatusText()->GetRect().top);
    EXPECT_EQ(pane->GetRect().left, window->GetStatusText()->GetRect().left);
    EXPECT_EQ(pane->GetRect().right, select->GetRect().right);
    EXPECT_EQ(window->GetFolderList()->GetRect().top, pane->GetRect().top) << "no chooser: the list is first";

    pane->SelectItem(pane->FindItemByNode(m_Fish));
    EXPECT_FALSE(select->IsEnabled()) << "a folder is no pick";
    EXPECT_STREQ("Fish", window->GetStatusText()->GetTextCString());
    // Node 0 is the picture Top, so the selected item is 0 as well. A folder or no selection gives
    // -1.
    pane->SelectItem(pane->FindItemByNode(0));
    EXPECT_TRUE(select->IsEnabled());
    EXPECT_STREQ("Top", window->GetStatusText()->GetTextCString());
    EXPECT_EQ(0, window->GetSelectedItem());
    // Return on a picture does the work of the action button: the command runs once and the window
    // closes.
    pane->HandleKeyDown(kKeyReturn);
    EXPECT_EQ(1, runs);
    EXPECT_FALSE(IsOpen(window)) << "the pick closes the window";
}

// Drags the bar past both ends and to a place between them, then opens a second window to see the
// position come back.
TEST_F(ImageBrowserWindow, TheSplitBarStopsTwentyPixelsShortAndIsRestored)
{
    CImageBrowserFrameWindow* window = Open();
    CSplitBarVertical* bar = window->GetSplitBar();
    CSequence hover;
    CSequence drag;
    CArrayPOD<CSequence*>& cursors = GetWindowCursorTable();
    const uint32_t savedCount = cursors.GetCount();
    // Slots 7 and 8 must exist before they are set, so the table is filled with nulls up to nine
    // entries.
    while (cursors.GetCount() < 9)
        cursors.Add(nullptr);
    cursors[7] = &hover;
    cursors[8] = &drag;
    EXPECT_EQ(&hover, bar->GetCursor(CPoint()));

    CPoint at;
    at.x = bar->GetAbsoluteRect().left + 2;
    at.y = bar->GetAbsoluteRect().top + 20;
    ASSERT_EQ(1, bar->HandleMouseDown(0, at));
    EXPECT_EQ(&drag, bar->GetCursor(CPoint()));
    CPoint far;
    // The second point is a distance to move, not a place: 130 + 2000 is cut to the maximum, 580.
    far.x = 2000;
    CSequence* cursor = nullptr;
    bar->OnMouseDrag(at, far, 1, cursor);
    EXPECT_EQ(&drag, cursor);
    EXPECT_EQ(580, bar->GetRect().left);
    EXPECT_EQ(580, Setting("Split Bar Pos", -1));
    // The pane starts at the bar's right edge: 580 plus a bar 8 pixels wide.
    EXPECT_EQ(588, window->GetPane()->GetRect().left) << "laid out again";
    far.x = -5000;
    bar->OnMouseDrag(at, far, 1, cursor);
    EXPECT_EQ(20, bar->GetRect().left);
    // Distances count from where the bar now stands: 20 + 100 = 120, not 130 + 100.
    far.x = 100;
    bar->OnMouseDrag(at, far, 1, cursor);
    EXPECT_EQ(120, bar->GetRect().left);
    bar->HandleMouseUp(0, at);
    // The table outlives this test while hover and drag are locals, so their addresses are taken
    // out before the old size is restored.
    cursors[7] = nullptr;
    cursors[8] = nullptr;
    cursors.SetCount(savedCount);

    // A new window has to read the position from the settings file, as the old one is gone.
    delete window;
    window = Open();
    EXPECT_EQ(120, window->GetSplitBar()->GetRect().left) << "the position is restored";
}

// Switches the tree to its popup form and turns loading off, then reopens the window to see both
// kept, and finally switches the tree back.
TEST_F(ImageBrowserWindow, TheTreeToggleAndAutoLoadAreStored)
{
    CImageBrowserFrameWindow* window = Open();
    CJButton* toggle = window->GetTreeToggle();
    toggle->Click();
    EXPECT_TRUE(window->IsPopupTree());
    // U+25BC is the triangle pointing down, shown in popup form; U+25C4, checked further on,
    // points left and marks the tree beside the pane.
    EXPECT_EQ(0, CJString(uint16_t(0x25BC), 1).Compare(toggle->GetText()));
    EXPECT_FALSE(window->GetSplitBar()->IsVisible());
    const int m = window->GetOuterMargin();
    const int s = window->GetSiblingSpacing();
    const CRect pane = window->GetPane()->GetRect();
    EXPECT_EQ(window->GetListChooser()->GetRect().left, pane.left);
    EXPECT_EQ(600 - 2 * m, pane.GetWidth()) << "the pane spans the window";
    EXPECT_EQ(window->GetFolderList()->GetRect().bottom + s, pane.top);
    // In popup form the folder list shrinks to a single line as high as the square toggle, and the
    // pane takes the space below it.
    EXPECT_EQ(toggle->GetHeight(), window->GetFolderList()->GetHeight());
    EXPECT_EQ(toggle->GetHeight(), toggle->GetWidth());
    EXPECT_TRUE(BoolSetting("Popup Tree", false));

    window->GetAutoLoadBox()->Click();
    EXPECT_FALSE(window->GetPane()->IsAutoLoad());
    EXPECT_FALSE(BoolSetting("Auto Load", true));

    delete window;
    window = Open();
    EXPECT_TRUE(window->IsPopupTree());
    EXPECT_FALSE(window->GetSplitBar()->IsVisible());
    EXPECT_FALSE(window->GetAutoLoadBox()->IsChecked());
    EXPECT_FALSE(window->GetPane()->IsAutoLoad());
    // The stored form is restored but the toggle's text is not: it is the starting "<" even with
    // the popup tree, and changes at the first click.
    EXPECT_STREQ("<", window->GetTreeToggle()->GetTextCString()) << "until first used";
    window->GetTreeToggle()->Click();
    EXPECT_EQ(0, CJString(uint16_t(0x25C4), 1).Compare(window->GetTreeToggle()->GetText()));
    EXPECT_TRUE(window->GetSplitBar()->IsVisible());
    EXPECT_FALSE(BoolSetting("Popup Tree", true));
}

// Runs the new-file command by hand, once refused and once accepted. The dialog is opened just to
// fill in the options, and is deleted before the command is used.
TEST_F(ImageBrowserWindow, ANewAssetIsMadeInTheFolderShownAndSelected)
{
    // Set before the window opens, so that the pane finds the list offering new files.
    m_List.m_OfferNew = true;
    CImageBrowserFrameWindow* window = Open();
    CImageBrowser* pane = window->GetPane();
    window->GetFolderList()->SelectItem(int32_t(m_Fish), 0);
    CNewFileOptions* options = pane->GetNewFileOptions();
    ASSERT_NE(nullptr, options);
    pane->OnCreateNewAsset();
    CJWindow* dialog = m_Root->GetFirstChild();
    ASSERT_NE(window, dialog) << "the new-file dialog opens in front";
    EXPECT_TRUE(dialog->IsModal());
    EXPECT_STREQ("Create new Picture", dialog->GetTextCString());
    delete dialog;
    EXPECT_STREQ("Fish", options->m_Location.GetText());
    EXPECT_STREQ("Create new Picture", options->m_Title.GetText());
    ASSERT_NE(nullptr, options->GetCommand());

    // A list that makes no item answers -1: the view stays as it is.
    m_List.m_RefuseNew = true;
    // Entry 2 of Fish is Cod, after the parent entry and Deep. The refused command must leave this
    // selection alone.
    pane->SelectItem(2);
    options->GetCommand()->Execute();
    EXPECT_EQ(1, m_List.m_AddCalls);
    EXPECT_EQ(int32_t(m_Fish), window->GetFolderList()->GetSelectedItem());
    EXPECT_EQ(2, pane->GetSelectedIndex());

    // A made item is shown in its folder and selected.
    m_List.m_RefuseNew = false;
    options->m_Name = "Shark";
    options->GetCommand()->Execute();
    EXPECT_EQ(2, m_List.m_AddCalls);
    EXPECT_EQ(int32_t(m_Fish), window->GetFolderList()->GetSelectedItem());
    EXPECT_STREQ("Shark", pane->GetSelectedName().GetText());
    // The new picture is the last in the list, so its number is the count less one.
    EXPECT_EQ(int32_t(m_List.GetCount()) - 1, window->GetSelectedItem());
    window->Update(0.0f);   // the old options go now that their command is over
    EXPECT_NE(nullptr, pane->GetNewFileOptions());
}

TEST_F(ImageBrowserWindow, TheWheelOverThePaneScrollsItAndGoesNoFurther)
{
    // Sixty pictures are more than the pane can show at once, which gives the wheel something to
    // scroll. Their folder, Many, becomes the root's child 3, after Top, Fish and Rocks.
    for (int i = 0; i < 60; ++i)
        m_List.AddPicture(("Many/P" + std::to_string(i)).c_str(), 90, 90, true);
    CImageBrowserFrameWindow* window = Open();
    window->GetFolderList()->SelectItem(int32_t(m_List.m_Tree.GetChild(m_List.m_Tree.GetRoot(), 3)), 0);
    CImageBrowser* pane = window->GetPane();
    ASSERT_EQ(61u, pane->GetEntryCount()) << "the parent entry and the 60 pictures";
    CPoint centre;
    centre.x = (pane->GetAbsoluteRect().left + pane->GetAbsoluteRect().right) / 2;
    centre.y = (pane->GetAbsoluteRect().top + pane->GetAbsoluteRect().bottom) / 2;
    EXPECT_EQ(0, pane->GetScrollY());
    // The result 1 says that the window took the wheel; a step of -1 scrolls down, so the offset
    // grows from 0.
    EXPECT_EQ(1, window->HandleMouseWheel(-1, centre));
    EXPECT_GT(pane->GetScrollY(), 0);
}

// What the opener was last given, and how often it ran. The list starts at -2, which differs from
// the -1 that m_ListIndex starts with, so an untouched record stands out.
struct CDependencyCall
{
    CJWindow*   m_pParent = nullptr;
    int32_t     m_List = -2;
    uint32_t    m_Node = 0;
    int         m_Calls = 0;
};
// Global because the opener is a lambda without captures and cannot reach a test's locals. The
// test resets it before use.
CDependencyCall g_DependencyCall;

// Puts its own opener in place of a real dependency browser and checks when it is called, and with
// what.
TEST_F(ImageBrowserWindow, DependenciesAreBrowsedForASelectedEntryOfARegisteredList)
{
    g_DependencyCall = CDependencyCall();
    SetAssetDependencyBrowserOpener([](CJWindow* parent, int32_t list, uint32_t node) {
        g_DependencyCall.m_pParent = parent;
        g_DependencyCall.m_List = list;
        g_DependencyCall.m_Node = node;
        ++g_DependencyCall.m_Calls;
    });
    CImageBrowserFrameWindow* window = Open();
    CImageBrowser* pane = window->GetPane();
    pane->OnBrowseAssetDependencies();
    EXPECT_EQ(0, g_DependencyCall.m_Calls) << "nothing selected";
    pane->SelectItem(pane->FindItemByNode(0));
    pane->OnBrowseAssetDependencies();
    EXPECT_EQ(1, g_DependencyCall.m_Calls);
    EXPECT_EQ(m_Root, g_DependencyCall.m_pParent) << "in front of the browser's parent";
    EXPECT_EQ(m_ListIndex, g_DependencyCall.m_List);
    EXPECT_EQ(0u, g_DependencyCall.m_Node);
    // A list outside the registry offers no dependency browsing.
    GetFileListList()->Unregister(&m_List);
    // The entry is still selected, so the missing registration alone keeps the count at 1.
    pane->OnBrowseAssetDependencies();
    EXPECT_EQ(1, g_DependencyCall.m_Calls);
}

} // namespace
