// The row of a list choice, driven through a real object editor: which buttons it offers for
// which list, how a choice reaches the member, "Edit", the list's command, "Browse" through the
// asset browser and "New" through the new-file dialog.
#include "ImageBrowserTestSupport.h"

#include "ClassInfo.h"
#include "DynamicList.h"
#include "Font.h"
#include "ImageBrowserFrameWindow.h"
#include "JButton.h"
#include "JComboBox.h"
#include "ListChoiceProperty.h"
#include "ListPropertyEditor.h"
#include "NewFileOptions.h"
#include "ObjectEditor.h"
#include "ObjectNaming.h"
#include "Object.h"

#include <string.h>

#include <string>
#include <vector>

using namespace imagebrowsertest;

namespace listrowtest {

// A flat list that is not file-backed and has its own "Play" command; it records the commands.
class CCommandList : public CDynamicList
{
public:
    // The tests address these by index: Bubbles 0, Splash 1, Chime 2.
    CCommandList()
    {
        Add("Bubbles");
        Add("Splash");
        Add("Chime");
    }
    const char*     GetDefaultCommandName() override        { return "Play"; }
    // Logs the kind of command with its index, so a test can tell the button's command ("default
    // 1") from the one that follows a new choice ("secondary 2").
    void            RunDefaultCommand(uint32_t index) override  { m_Log.push_back("default " + std::to_string(index)); }
    void            RunSecondaryCommand(uint32_t index) override { m_Log.push_back("secondary " + std::to_string(index)); }

    std::vector<std::string> m_Log;
};

// Counts the requests for new-file options. Building a row over this list makes such a request, so
// a rising count shows that the editor's rows were built again.
class CCountingPictureList : public CPictureList
{
public:
    CNewFileOptions* CreateItem() override
    {
        ++m_CreateCalls;
        return CPictureList::CreateItem();
    }
    int m_CreateCalls = 0;
};

// The class info below stores the addresses of both lists, so they must outlive each single test.
// Their contents therefore carry over unless SetUp and TearDown reset them.
CCountingPictureList g_Pictures;
CCommandList g_Sounds;

// The object being edited: each of its four int32_t members holds an index into a list. Two
// properties share each list, so a difference between "Picture" and "Locked", or between "Sound"
// and "Rebuilt", comes from the property and not from the list.
class CListRowSample : public CObject
{
    DECLARE_CLASS_INFO(CListRowSample, CObject)
public:
                CListRowSample() { ResetToDefaults(); }
                ~CListRowSample() override { DestructOwnProperties(); }
    // Counts the writes, which lets a test tell a choice stored through the setter from one that
    // was never stored.
    void        SetSound(int32_t index) { m_Sound = index; ++m_SoundSets; }

    int32_t     m_Picture = 0;
    int32_t     m_Sound = 0;
    int32_t     m_Locked = 0;
    int32_t     m_Rebuilt = 0;
    int         m_SoundSets = 0;
};

IMPLEMENT_CLASS_INFO(CListRowSample, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Picture", nullptr, m_Picture, PROPERTY_SHOWN, &g_Pictures, nullptr, nullptr, 0);
    // The only property with a setter; the other three pass null there.
    CLASS_PROPERTY(CListProperty, "Sound", nullptr, m_Sound, PROPERTY_SHOWN, &g_Sounds, nullptr,
                   &CListRowSample::SetSound, 0);
    CLASS_PROPERTY(CListProperty, "Locked", nullptr, m_Locked, PROPERTY_SHOWN, &g_Pictures, nullptr, nullptr, 0);
    // The final 1 is the flag that makes Enter rebuild the editor; the other properties pass 0.
    CLASS_PROPERTY(CListProperty, "Rebuilt", nullptr, m_Rebuilt, PROPERTY_SHOWN, &g_Sounds, nullptr, nullptr, 1);
}

} // namespace listrowtest

using namespace listrowtest;

namespace {

bool g_RefuseSave = false;
// The return value says whether the hook decides at all, and result carries the decision. While
// g_RefuseSave is false it returns false and leaves result untouched.
bool CanSaveHook(const CObject*, bool& result)
{
    if (!g_RefuseSave)
        return false;
    result = false;
    return true;
}

class ListPropertyEditorTest : public CImageBrowserTest
{
protected:
    void SetUp() override
    {
        CImageBrowserTest::SetUp();
        SetLevelEditorWindow(m_Root);
        AddObjectCanSaveHook(&CanSaveHook);
        g_RefuseSave = false;
        // The list is shared by all tests here, so its items, switches and counters start afresh
        // each time. TearDown has already deleted the previous test's objects; clearing the vector
        // alone would not free them.
        g_Pictures.m_Items.clear();
        g_Pictures.m_OfferNew = true;
        g_Pictures.m_RefuseNew = false;
        g_Pictures.m_CreateCalls = 0;
        g_Pictures.m_AddCalls = 0;
        // Indices by order: Clown 0, Tang 1, Anchor 2, Plain 3. The last lies outside any folder,
        // which the location test needs.
        g_Pictures.AddPicture("Reef/Clown", 20, 20, true);
        g_Pictures.AddPicture("Reef/Tang", 20, 20, true);
        g_Pictures.AddPicture("Wreck/Anchor", 20, 20, true);
        g_Pictures.AddPicture("Plain", 20, 20, true);
        g_Sounds.m_Log.clear();
        // Only the pictures are registered. g_Sounds stays out of the file lists and so serves as
        // the case without a "Browse" button.
        GetFileListList()->Register("Pictures", "", &g_Pictures, &NewBoxBridge, 0);
        // Locked offers neither "Edit" nor "New".
        CListPropertyABC* locked = const_cast<CListPropertyABC*>(Property("Locked"));
        // The flags sit on the property in the shared class info, not on m_Sample, so they are set
        // before any editor builds its rows.
        locked->m_AllowEdit = 0;
        locked->m_AllowNew = 0;
    }
    void TearDown() override
    {
        // Closes the editor first, while the lists its rows refer to are still filled and
        // registered.
        EditObject(nullptr, nullptr);
        GetRecentObjects().RemoveAll();
        SetLevelEditorWindow(nullptr);
        RemoveAllObjectHooks();
        GetFileListList()->Unregister(&g_Pictures);
        CImageBrowserTest::TearDown();
        // Runs after the base teardown. The vector must be emptied along with the deletes, because
        // the list's destructor deletes whatever its items still point to at program end. The tree
        // is then rebuilt so that it holds no nodes for removed items.
        for (CPictureList::CItem& item : g_Pictures.m_Items)
            delete item.m_pObject;
        g_Pictures.m_Items.clear();
        g_Pictures.m_Tree.Build(&g_Pictures);
    }

    // Gives null for a property that is not a list choice. SetUp uses the result for "Locked"
    // unchecked, so that name has to match the class info above.
    static const CListPropertyABC* Property(const char* name)
    {
        return dynamic_cast<const CListPropertyABC*>(CListRowSample::SGetClassInfo()->FindProperty(name));
    }
    void Open()
    {
        // The sample is both the object shown and the object to save. The ASSERT that follows
        // leaves only this helper when it fails; the calling test runs on.
        EditObject(&m_Sample, &m_Sample);
        ASSERT_NE(nullptr, g_pObjectEditor);
    }
    // Looks the row up anew on each call, which matters because a rebuild destroys the old rows. A
    // function that returns a value cannot use ASSERT, so a missing row is reported here and still
    // comes back as null.
    CListPropertyEditor* Row(const char* name)
    {
        CListPropertyEditor* row = dynamic_cast<CListPropertyEditor*>(FindPropertyEditorByName(&m_Sample, name, 0));
        EXPECT_NE(nullptr, row) << name;
        return row;
    }
    // The windows the root holds that are of type T, newest last.
    template <class T>
    T* FindOpen()
    {
        // Keeps overwriting the match, so of several windows of the type the last child wins.
        T* found = nullptr;
        for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
            if (T* typed = dynamic_cast<T*>(w))
                found = typed;
        return found;
    }
    // Pushes a button the way a click does: the row's pane tells the editor.
    static void Press(CJWindow* button)
    {
        ASSERT_NE(nullptr, button);
        button->GetParent()->OnChildNotify(button, 0);
    }

    CListRowSample  m_Sample;
};

TEST_F(ListPropertyEditorTest, TheButtonsFollowTheListAndTheProperty)
{
    Open();
    // A null command means that the row must have no command button; otherwise it is the button's
    // expected text.
    struct Case { const char* name; bool edit; const char* command; bool browse; bool add; };
    const Case cases[] = {
        { "Picture", true, nullptr, true, true },      // file-backed, registered with a factory, can create
        { "Sound", false, "Play", false, false },      // a plain list with its own command
        { "Locked", false, nullptr, true, false },     // the property forbids edit and new
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CListPropertyEditor* row = Row(c.name);
        ASSERT_NE(nullptr, row);
        ASSERT_NE(nullptr, row->GetChooser());
        EXPECT_EQ(c.edit, row->GetEditButton() != nullptr);
        EXPECT_EQ(c.browse, row->GetBrowseButton() != nullptr);
        EXPECT_EQ(c.add, row->GetNewButton() != nullptr);
        // An ASSERT, so that the button's text below is read only when the button exists.
        ASSERT_EQ(c.command != nullptr, row->GetCommandButton() != nullptr);
        if (c.command) {
            EXPECT_STREQ(c.command, row->GetCommandButton()->GetTextCString());
        }
        EXPECT_FALSE(row->SupportsClipboard());
        EXPECT_FALSE(row->Copy(true));
        EXPECT_FALSE(row->Paste(true));
        // The buttons stand in a row right of the chooser.
        int right = row->GetChooser()->GetRect().right;
        for (CJWindow* button : { static_cast<CJWindow*>(row->GetEditButton()), static_cast<CJWindow*>(row->GetCommandButton()),
                                  static_cast<CJWindow*>(row->GetBrowseButton()), static_cast<CJWindow*>(row->GetNewButton()) }) {
            if (!button)
                continue;
            EXPECT_GE(button->GetRect().left, right);
            EXPECT_EQ(row->GetChooser()->GetRect().top, button->GetRect().top);
            // Moves the limit on, so each button must start at or after the right edge of the one
            // before it. Buttons the row lacks are skipped and leave the limit where it was.
            right = button->GetRect().right;
        }
    }
    // The chooser is 75 units of a fifth of the character height wide.
    const int unit = int(Row("Sound")->GetChooser()->GetFont()->GetCharHeight()) / 5;
    // The unit is a whole number: a character height of 23 gives 23 / 5 = 4, and so a chooser 300
    // pixels wide.
    EXPECT_EQ(uint32_t(75 * unit), Row("Sound")->GetChooser()->GetWidthPixels());
    EXPECT_TRUE(Row("Rebuilt")->IsRebuildOnEnter());
    EXPECT_TRUE(Row("Rebuilt")->GetChooser()->IsReturnNotifying());
    EXPECT_FALSE(Row("Sound")->GetChooser()->IsReturnNotifying());
}

TEST_F(ListPropertyEditorTest, ARowOverAListThatCannotCreateHasNoNewButton)
{
    // Set before Open because the row asks the list for options while it is being built.
    g_Pictures.m_OfferNew = false;
    Open();
    EXPECT_EQ(nullptr, Row("Picture")->GetNewButton());
    EXPECT_EQ(nullptr, Row("Picture")->GetNewFileOptions());
    EXPECT_NE(nullptr, Row("Picture")->GetEditButton());
}

TEST_F(ListPropertyEditorTest, AChoiceIsStoredAtOnceAndTheSameChoiceChangesNothing)
{
    // Written straight to the member, so m_SoundSets is still 0 when the editor opens.
    m_Sample.m_Sound = 1;
    Open();
    CListPropertyEditor* row = Row("Sound");
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(1, row->GetChooser()->GetSelectedItem());
    // Taken once the editor is complete; any later rebuild would raise the count through the
    // picture rows.
    const int createCalls = g_Pictures.m_CreateCalls;

    row->GetChooser()->SelectItem(1, 0);                // the chosen entry again
    EXPECT_EQ(0, m_Sample.m_SoundSets);
    EXPECT_TRUE(g_Sounds.m_Log.empty());

    row->GetChooser()->SelectItem(2, 0);
    EXPECT_EQ(2, m_Sample.m_Sound);
    EXPECT_EQ(1, m_Sample.m_SoundSets);                 // through the setter
    ASSERT_EQ(1u, g_Sounds.m_Log.size());
    EXPECT_EQ("secondary 2", g_Sounds.m_Log[0]);
    // Enter in a row without the rebuild flag is taken but rebuilds nothing.
    EXPECT_TRUE(row->OnNotify(row->GetChooser(), 0));
    EXPECT_EQ(createCalls, g_Pictures.m_CreateCalls);
    // The same address together with the unchanged count shows that the row survived Enter.
    EXPECT_EQ(row, Row("Sound"));
    // An index past the list's end is ignored; other windows' selections are not the row's.
    EXPECT_TRUE(row->OnNotify(row->GetChooser(), 1));
    EXPECT_FALSE(row->OnNotify(Row("Picture")->GetChooser(), 1));
    EXPECT_FALSE(row->OnNotify(row->GetChooser(), 7));
    EXPECT_EQ(2, m_Sample.m_Sound);
}

TEST_F(ListPropertyEditorTest, EnterInARebuildRowRebuildsTheEditorWithTheStoredChoice)
{
    Open();
    CListPropertyEditor* row = Row("Rebuilt");
    ASSERT_NE(nullptr, row);
    row->GetChooser()->SelectItem(2, 0);
    EXPECT_EQ(2, m_Sample.m_Rebuilt);
    const int createCalls = g_Pictures.m_CreateCalls;
    // From here on the row pointer is dead, so the checks below fetch the row again by name.
    EXPECT_TRUE(row->OnNotify(row->GetChooser(), 0));   // the row is gone now
    ASSERT_NE(nullptr, g_pObjectEditor);
    EXPECT_GT(g_Pictures.m_CreateCalls, createCalls);   // the picture rows were built again
    // The new chooser can know the 2 only from the member, which proves that the choice was stored
    // before the rebuild.
    EXPECT_EQ(2, Row("Rebuilt")->GetChooser()->GetSelectedItem());
}

TEST_F(ListPropertyEditorTest, EditOpensTheChosenItemAndTheCommandRunsOnIt)
{
    m_Sample.m_Picture = 2;
    m_Sample.m_Sound = 1;
    Open();
    Press(Row("Sound")->GetCommandButton());
    ASSERT_EQ(1u, g_Sounds.m_Log.size());
    EXPECT_EQ("default 1", g_Sounds.m_Log[0]);

    // Fetched first so that the editor can be compared with the very object the list owns.
    CObject* item = g_Pictures.GetObject(2);
    Press(Row("Picture")->GetEditButton());
    ASSERT_NE(nullptr, g_pObjectEditor);
    EXPECT_EQ(item, g_pObjectEditor->GetObject());
    // The save object changes as well: from here on the editor would save the picture, no longer
    // the sample.
    EXPECT_EQ(item, g_pObjectEditor->GetSaveObject());
}

TEST_F(ListPropertyEditorTest, AReadOnlyEditorDisablesChoosingButLeavesEditAndTheCommand)
{
    // Must be set before Open, so that the hook already refuses when the editor decides whether it
    // is editable.
    g_RefuseSave = true;
    Open();
    ASSERT_FALSE(g_pObjectEditor->IsEditable());
    CListPropertyEditor* picture = Row("Picture");
    EXPECT_FALSE(picture->GetChooser()->IsEnabled());
    EXPECT_FALSE(picture->GetBrowseButton()->IsEnabled());
    EXPECT_FALSE(picture->GetNewButton()->IsEnabled());
    EXPECT_TRUE(picture->GetEditButton()->IsEnabled());
    EXPECT_TRUE(Row("Sound")->GetCommandButton()->IsEnabled());
    // Only the chooser follows the row's enabling afterwards.
    picture->SetEnabled(true);
    EXPECT_TRUE(picture->GetChooser()->IsEnabled());
    // "Browse" was disabled when the row was built, and enabling the row does not bring it back.
    EXPECT_FALSE(picture->GetBrowseButton()->IsEnabled());
}

TEST_F(ListPropertyEditorTest, NewProposesTheChosenFolderAndStoresAndOpensTheNewItem)
{
    m_Sample.m_Picture = 1;         // "Reef/Tang"
    Open();
    CListPropertyEditor* row = Row("Picture");
    ASSERT_NE(nullptr, row);
    // Opens the dialog and leaves its options with the row. The location comes from the chosen
    // entry: "Reef/Tang" gives "Reef".
    Press(row->GetNewButton());
    CNewFileOptions* options = row->GetNewFileOptions();
    ASSERT_NE(nullptr, options);
    EXPECT_STREQ("Reef", options->m_Location.GetText());
    EXPECT_STREQ("Create new Picture", options->m_Title.GetText());
    bool dialogOpen = false;
    for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
        dialogOpen |= strcmp(w->GetTextCString(), "Create new Picture") == 0;
    EXPECT_TRUE(dialogOpen);

    // The dialog's completion: the list makes the item, the row stores it and opens it.
    options->m_Name = "Grouper";
    row->OnNewItemCreated();
    // The four pictures from SetUp plus the new one, which therefore has index 4. That index must
    // reach the member, and its object the editor.
    ASSERT_EQ(5u, g_Pictures.GetCount());
    EXPECT_STREQ("Reef/Grouper", g_Pictures.GetName(4));
    EXPECT_EQ(4, m_Sample.m_Picture);
    ASSERT_NE(nullptr, g_pObjectEditor);
    EXPECT_EQ(g_Pictures.GetObject(4), g_pObjectEditor->GetObject());
}

TEST_F(ListPropertyEditorTest, ANewItemTheListRefusesChangesNothing)
{
    m_Sample.m_Picture = 3;
    Open();
    CListPropertyEditor* row = Row("Picture");
    ASSERT_NE(nullptr, row);
    g_Pictures.m_RefuseNew = true;
    // Remembered so that the test can show afterwards that no other editor took its place.
    CObjectEditor* editor = g_pObjectEditor;
    // Called without pressing "New" first, so the completion runs without a dialog.
    row->OnNewItemCreated();
    // The list counts a call before it refuses, so 1 proves that the row did ask and that the
    // unchanged state is due to the refusal.
    EXPECT_EQ(1, g_Pictures.m_AddCalls);
    EXPECT_EQ(3, m_Sample.m_Picture);
    EXPECT_EQ(3, row->GetChooser()->GetSelectedItem());
    EXPECT_EQ(editor, g_pObjectEditor);
    EXPECT_EQ(m_Sample.GetClassInfo(), g_pObjectEditor->GetObject()->GetClassInfo());
}

TEST_F(ListPropertyEditorTest, TheNewItemLocationComesFromTheEntry)
{
    CDirectoryTree& tree = g_Pictures.m_Tree;
    // The 5 is the length of "Wreck".
    CDirectoryTreeNode* wreck = tree.GetRootNode()->FindChild("Wreck", 5);
    ASSERT_NE(nullptr, wreck);
    // These entries are passed without a tree, so the folder has to be cut from the name itself,
    // with either kind of slash as separator.
    CDynamicList flat;
    flat.Add("Deep\\Trench\\Eel");
    flat.Add("Shallow/Crab");
    flat.Add("Loose");
    struct Case { CVirtualTree* tree; CVirtualArray* list; int32_t entry; const char* location; };
    const Case cases[] = {
        { &tree, &g_Pictures, int32_t(tree.GetNodeHandle(wreck)), "Wreck" },  // a folder: itself
        { &tree, &g_Pictures, 0, "Reef" },                                    // an item: its folder
        { &tree, &g_Pictures, 3, "" },                                        // at the top
        { nullptr, &flat, 0, "Deep\\Trench" },                                // the last separator counts
        { nullptr, &flat, 1, "Shallow" },
        { nullptr, &flat, 2, "" },
        { nullptr, &flat, -1, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The returned string is a temporary that lasts until the end of this statement, long
        // enough for the comparison.
        EXPECT_STREQ(c.location, GetNewItemLocation(c.tree, c.list, c.entry).GetText());
    }
}

TEST_F(ListPropertyEditorTest, BrowseOpensTheListsBrowserAndSelectStoresItsChoice)
{
    m_Sample.m_Picture = 0;
    Open();
    CListPropertyEditor* row = Row("Picture");
    ASSERT_NE(nullptr, row);
    Press(row->GetBrowseButton());
    CImageBrowserFrameWindow* browser = row->GetOpenBrowser();
    ASSERT_NE(nullptr, browser);
    EXPECT_STREQ("Pictures Browser", browser->GetTextCString());
    // Opened from a row, the browser is tied to the property's list and offers no chooser for
    // switching to another.
    EXPECT_EQ(nullptr, browser->GetListChooser());
    ASSERT_NE(nullptr, browser->GetActionButton());
    EXPECT_STREQ("Select", browser->GetActionButton()->GetTextCString());
    // The browser starts on the member's current value, so the 2 stored below can only come from
    // the selection made in it.
    EXPECT_EQ(0, browser->GetSelectedItem());

    browser->SelectItem(2);
    Press(browser->GetActionButton());              // runs Select, then closes the browser
    EXPECT_EQ(2, m_Sample.m_Picture);
    EXPECT_EQ(nullptr, row->GetOpenBrowser());
    // Looks through the root's children as well, since a row that merely forgot its browser would
    // also return null above.
    EXPECT_EQ(nullptr, FindOpen<CImageBrowserFrameWindow>());
}

} // namespace
