// The "List Browser": the registered lists in a chooser, the chosen one's items, "Edit" and "New",
// and the list it reopens on.
#include "ImageBrowserTestSupport.h"

#include "DynamicList.h"
#include "JButton.h"
#include "JComboBox.h"
#include "JListBox.h"
#include "ListBrowserWindow.h"
#include "NewFileOptions.h"
#include "ObjectEditor.h"
#include "OptionsFile.h"

#include <string.h>

using namespace imagebrowsertest;

namespace {

// Runs a real list browser window on the test root against two registered in-memory lists, one
// that can create items and one that is not file-backed. The fixture registers both, each test
// opens the window itself, and a helper puts a list into it through the chooser. The tests then
// read back the window's state and the lists' contents. The name of the chosen list is kept in the
// settings file under this section, which is how one window passes it to the next.
const char kSettingsFile[] = ".\\MW_Editor.ini";
const char kSection[] = "List Browser";

// Registered, not file-backed, cannot create items.
class CPlainList : public CPictureList
{
public:
    bool        IsFileBacked() override     { return false; }
    CJString    GetListName() override      { return CJString("Plain"); }
};

class ListBrowserWindowTest : public CImageBrowserTest
{
protected:
    void SetUp() override
    {
        CImageBrowserTest::SetUp();
        SetWindowSettingsFileName(kSettingsFile);
        SetLevelEditorWindow(m_Root);
        // The order fixes the indices the tests use: Clown 0, Tang 1, Anchor 2, Top 3. They start
        // out loaded, so GetObject never moves the fake clock.
        for (const char* name : { "Reef/Clown", "Reef/Tang", "Wreck/Anchor", "Top" })
            m_Pictures.AddPicture(name, 20, 20, true);
        // Lets CreateItem hand out options, so "New" has something to open. The plain list keeps
        // the default false and returns null.
        m_Pictures.m_OfferNew = true;
        m_Plain.AddPicture("Only", 10, 10, true);
        m_PlainIndex = GetFileListList()->Register("Plain Things", "", &m_Plain, nullptr, 0);
        m_PicturesIndex = GetFileListList()->Register("Pictures", "", &m_Pictures, &NewBoxBridge, 0);
    }
    void TearDown() override
    {
        // The editor may still show an object that m_Pictures owns, so it closes first; the
        // windows go next, and only then are the lists unregistered.
        EditObject(nullptr, nullptr);
        GetRecentObjects().RemoveAll();
        SetLevelEditorWindow(nullptr);
        // The loop ends only because a deleted window leaves its parent's child list, which makes
        // the next sibling the first child.
        while (m_Root->GetFirstChild())
            delete m_Root->GetFirstChild();
        GetFileListList()->Unregister(&m_Pictures);
        GetFileListList()->Unregister(&m_Plain);
        SetWindowSettingsFileName(nullptr);
        CImageBrowserTest::TearDown();
    }
    CListBrowserWindow* Open()
    {
        CListBrowserWindow* window = new (__FILE__, __LINE__) CListBrowserWindow(m_Root);
        m_Root->AddChildInFront(window, ePlaceNone);
        return window;
    }
    // Selects the entry and then hands the window the chooser's notification directly. listIndex
    // is a value returned by Register, not a position in either picture list.
    void Choose(CListBrowserWindow* window, int32_t listIndex)
    {
        window->GetListChooser()->SelectItem(listIndex, 1);
        window->OnChildNotify(window->GetListChooser(), 1);
    }
    bool HasChildTitled(const char* text)
    {
        for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
            if (strcmp(w->GetTextCString(), text) == 0)
                return true;
        return false;
    }
    // Compares addresses and never looks into the window, so it can also be asked about one that
    // has already been deleted.
    bool IsOpen(CJWindow* window)
    {
        for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
            if (w == window)
                return true;
        return false;
    }

    CPictureList    m_Pictures;
    CPlainList      m_Plain;
    int32_t         m_PlainIndex = -1;
    int32_t         m_PicturesIndex = -1;
};

TEST_F(ListBrowserWindowTest, TheWindowIsBuiltTopToBottomAndReopensOnTheLastList)
{
    CListBrowserWindow* window = Open();
    EXPECT_STREQ("List Browser", window->GetTextCString());
    EXPECT_EQ(15u, window->GetListBox()->GetRowsThatFit());
    // The added 1 turns the strict comparison into "at or above": a chooser bottom of 40 passes
    // with a list top of 40, but 41 fails.
    EXPECT_LT(window->GetListChooser()->GetRect().bottom, window->GetListBox()->GetRect().top + 1);
    EXPECT_LE(window->GetListBox()->GetRect().bottom, window->GetEditButton()->GetRect().top);
    EXPECT_EQ(window->GetEditButton()->GetWidth(), window->GetNewButton()->GetWidth());
    EXPECT_EQ(window->GetEditButton()->GetRect().top, window->GetNewButton()->GetRect().top);
    EXPECT_LT(window->GetEditButton()->GetRect().right, window->GetNewButton()->GetRect().left);

    Choose(window, m_PicturesIndex);
    EXPECT_EQ(&m_Pictures, window->GetCurrentList());
    EXPECT_EQ(&m_Pictures.m_Tree, window->GetListBox()->GetTree());
    EXPECT_TRUE(window->GetEditButton()->IsEnabled());
    char stored[101] = "";
    ReadSettingString(kSettingsFile, kSection, "Selected List", stored, sizeof(stored));
    // The stored text is the name given to Register; the list's own GetListName would be "Test
    // Pictures".
    EXPECT_STREQ("Pictures", stored);
    // The first window has to go before the next opens, so that the selection checked below can
    // only come from the settings file.
    delete window;

    window = Open();
    EXPECT_EQ(m_PicturesIndex, window->GetListChooser()->GetSelectedItem());
    EXPECT_EQ(&m_Pictures, window->GetCurrentList());
    delete window;

    // A stored name that is no longer registered gives the first list.
    WriteSettingString(kSettingsFile, kSection, "Selected List", "Gone Away");
    window = Open();
    EXPECT_EQ(0, window->GetListChooser()->GetSelectedItem());
}

TEST_F(ListBrowserWindowTest, EditOpensOnlyItemsOfFileBackedLists)
{
    CListBrowserWindow* window = Open();
    Choose(window, m_PlainIndex);
    EXPECT_FALSE(window->GetEditButton()->IsEnabled());
    EXPECT_EQ(nullptr, window->GetNewFileOptions());
    window->GetListBox()->SelectItem(0, 1);
    window->EditSelected();
    EXPECT_EQ(nullptr, g_pObjectEditor);
    window->CreateNewItem();                    // no options: nothing opens
    // The browser is still the root's last child, so no dialog was put in front of it.
    EXPECT_EQ(window, m_Root->GetLastChild());

    Choose(window, m_PicturesIndex);
    // A folder is selected by its tree node handle, passed through the same call as an item index.
    // It has no object to edit, so the button must leave the editor closed.
    window->GetListBox()->SelectItem(int32_t(m_Pictures.m_Tree.GetRoot()), 1);     // a folder
    window->OnChildNotify(window->GetEditButton(), 0);
    EXPECT_EQ(nullptr, g_pObjectEditor);
    window->GetListBox()->SelectItem(1, 1);
    EXPECT_EQ(1, window->HandleKeyDown(13));    // Return edits
    ASSERT_NE(nullptr, g_pObjectEditor);
    EXPECT_EQ(m_Pictures.GetObject(1), g_pObjectEditor->GetObject());
    EXPECT_EQ(1, window->HandleKeyDown(27));
    EXPECT_FALSE(IsOpen(window));
}

TEST_F(ListBrowserWindowTest, NewProposesTheSelectedFolderAndSelectsTheNewItem)
{
    CListBrowserWindow* window = Open();
    Choose(window, m_PicturesIndex);
    window->GetListBox()->SelectItem(2, 1);        // "Wreck/Anchor"
    window->OnChildNotify(window->GetNewButton(), 0);
    CNewFileOptions* options = window->GetNewFileOptions();
    ASSERT_NE(nullptr, options);
    EXPECT_STREQ("Wreck", options->m_Location.GetText());
    EXPECT_STREQ("Create new Picture", options->m_Title.GetText());
    EXPECT_TRUE(HasChildTitled("Create new Picture"));
    // Stands in for typing into the dialog. Together with the proposed location it makes "Wreck" +
    // "/" + "Bell", appended as index 4 after the four pictures from SetUp.
    options->m_Name = "Bell";
    window->OnNewItemCreated();
    ASSERT_EQ(5u, m_Pictures.GetCount());
    EXPECT_STREQ("Wreck/Bell", m_Pictures.GetName(4));
    EXPECT_EQ(4, window->GetListBox()->GetSelectedItem());

    // A list that refuses leaves the browser as it was.
    m_Pictures.m_RefuseNew = true;
    // AddNewItem now returns -1 before it appends anything, so both the count of 5 and the
    // selection of 4 must survive.
    window->OnNewItemCreated();
    EXPECT_EQ(5u, m_Pictures.GetCount());
    EXPECT_EQ(4, window->GetListBox()->GetSelectedItem());
}

TEST_F(ListBrowserWindowTest, ResizingStretchesTheListAndKeepsTheButtonsCentredAtTheBottom)
{
    CListBrowserWindow* window = Open();
    CRect rect = window->GetRect();
    rect.right = rect.left + 500;
    rect.bottom = rect.top + 450;
    window->SetRect(rect);
    const int spacing = window->GetSiblingSpacing();
    CJListBox* list = window->GetListBox();
    EXPECT_EQ(window->GetWidth() - list->GetRect().left - spacing, list->GetWidth());
    EXPECT_EQ(list->GetWidth(), window->GetListChooser()->GetWidth());
    EXPECT_EQ(window->GetHeight() - spacing, window->GetEditButton()->GetRect().bottom);
    const int left = window->GetEditButton()->GetRect().left;
    const int right = window->GetWidth() - window->GetNewButton()->GetRect().right;
    // An odd amount of free width cannot be halved evenly: 101 spare pixels split into 50 and 51,
    // hence the tolerance of 1.
    EXPECT_LE(std::abs(left - right), 1);
}

} // namespace
