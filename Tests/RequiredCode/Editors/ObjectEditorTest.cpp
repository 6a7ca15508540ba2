// The object editor over a plain full-screen window standing in for the level editor's window.
#include "WindowTestSupport.h"

#include "BitVectorPropertyEditor.h"
#include "Clipboard.h"
#include "Command.h"
#include "EditorTestClasses.h"
#include "File.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "JMenu.h"
#include "JMenuItem.h"
#include "JScrollBar.h"
#include "JStatic.h"
#include "JTabControl.h"
#include "ObjectEditor.h"
#include "ObjectFile.h"
#include "ObjectNaming.h"
#include "OffsetClippedProxyFrame.h"
#include "ValueProperties.h"

#include <SDL.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <vector>
#include <string>

using namespace WindowTestSupport;
using namespace editortest;

namespace {

// Paths the naming hook gives; objects not listed have no file.
std::map<const CObject*, std::string>& Paths()
{
    // Built on first use and shared by the hook and the tests. The keys are bare addresses, so
    // TearDown clears the map before a later object can turn up at the same address.
    static std::map<const CObject*, std::string> s_Paths;
    return s_Paths;
}

// The return value says whether this hook knows the object. For an unlisted one it returns false
// and leaves name untouched.
bool NameHook(const CObject* object, CJString* name)
{
    auto found = Paths().find(object);
    if (found == Paths().end())
        return false;
    *name = found->second.c_str();
    return true;
}

bool g_RefuseSave = false;
// Two answers in one: the return value says whether the hook decides at all, and result carries
// the decision. While g_RefuseSave is false it stays out of the question; when set, it refuses
// every object.
bool CanSaveHook(const CObject*, bool& result)
{
    if (!g_RefuseSave)
        return false;
    result = false;
    return true;
}

// Runs each test with the root standing in as the level editor window, the naming and saving hooks
// installed and a temporary folder for files. Tests reach the open editor through the global
// g_pObjectEditor, which changes whenever an editor is closed or rebuilt, so it has to be read
// again after such a step.
class ObjectEditorTest : public CClassicRootTest
{
protected:
    void SetUp() override
    {
        CClassicRootTest::SetUp();
        SetLevelEditorWindow(m_Root);
        AddObjectNameHook(&NameHook);
        AddObjectCanSaveHook(&CanSaveHook);
        g_RefuseSave = false;
        // These are statics of the test classes and keep their values from one test to the next,
        // so each test starts by putting them back.
        CButtonRow::s_Rebuild = false;
        CButtonRow::s_GapBefore = 0;
        CButtonRow::s_pLog = nullptr;
        CTestPanel::s_pGroup = nullptr;
        CTestPanel::s_Take = false;
        char folder[] = "/tmp/objeditXXXXXX";
        m_Folder = mkdtemp(folder);
    }
    void TearDown() override
    {
        // A test's log lives on its stack: rows of later tests (other fixtures too) must not
        // write to it.
        CButtonRow::s_pLog = nullptr;
        // Closing comes first because it may save: the hooks, the paths, the root and the folder
        // are still in place at this point. The history goes next, as its records point at the
        // edited objects.
        EditObject(nullptr, nullptr);
        GetRecentObjects().RemoveAll();
        SetLevelEditorWindow(nullptr);
        RemoveAllObjectHooks();
        Paths().clear();
        CClassicRootTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    CJTabControl* Tabs() { return g_pObjectEditor->GetTabControl(); }
    // The index counts rows over all pages in list order, not within one page. An editor must be
    // open.
    CJStatic* LabelOf(int row) { return static_cast<CJStatic*>(g_pObjectEditor->GetPropertyEditors()[row]->GetLabel()); }
    // The cast is unchecked, so the row must be a CButtonRow; the flags row, for example, is
    // fetched by name and cast to its own class instead.
    CButtonRow* Row(int row) { return static_cast<CButtonRow*>(g_pObjectEditor->GetPropertyEditors()[row]); }
    // The message boxes the root shows, by their text.
    CJWindow* FindRootChild(const char* text)
    {
        // Looks only at the root's direct children and compares the whole text, so a message
        // inside a box is not found, just the box by its title.
        for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
            if (strcmp(w->GetTextCString(), text) == 0)
                return w;
        return nullptr;
    }

    // The item of a menu (the bar's, or a pull-down's) by its text; null when absent.
    static CJMenuItem* FindItem(CJWindow* menu, const char* text)
    {
        // A null menu yields null, so the result of GetSubMenu can be passed straight in. The
        // first child with the text decides: if it is no menu item, the cast gives null and the
        // search ends.
        for (CJWindow* w = menu ? menu->GetFirstChild() : nullptr; w; w = w->GetNextSibling())
            if (strcmp(w->GetTextCString(), text) == 0)
                return dynamic_cast<CJMenuItem*>(w);
        return nullptr;
    }
    static int CountChildren(CJWindow* window)
    {
        int count = 0;
        for (CJWindow* w = window->GetFirstChild(); w; w = w->GetNextSibling())
            ++count;
        return count;
    }

    std::string m_Folder;
    // Edited objects outlive the editor, which TearDown closes.
    CEditSample m_Sample;
    CEditSample m_Other;
    // Has enough rows for its page to scroll, which the scroll, height and mouse tests depend on.
    CTallSample m_Tall;
    CPanelSample m_Panel;
    CCaptionSample m_Caption;
};

TEST_F(ObjectEditorTest, RowsAreGroupedLabelledAndEnabledByTheirEditMode)
{
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    ASSERT_NE(g_pObjectEditor, nullptr);
    EXPECT_EQ(g_pObjectEditor->GetParent(), m_Root);

    // Hidden has no row; "general" joins "General"; the flags are one row.
    ASSERT_EQ(g_pObjectEditor->GetPropertyEditors().GetCount(), 5u);
    ASSERT_EQ(Tabs()->GetPageCount(), 2);
    EXPECT_STREQ(Tabs()->GetPage(0)->GetTextCString(), "General");
    EXPECT_STREQ(Tabs()->GetPage(1)->GetTextCString(), "Numbers");

    // Rows 0 to 2 stand on the page "General" and rows 3 and 4 on "Numbers"; the last column is
    // the page index.
    struct { const char* label; bool enabled; int page; } rows[] = {
        { "First:", true, 0 }, { "Second:", true, 0 }, { "Locked:", false, 0 }, { "Grouped:", true, 1 }, { "Flags:", true, 1 },
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(rows[i].label);
        ASSERT_NE(LabelOf(i), nullptr);
        EXPECT_STREQ(LabelOf(i)->GetTextCString(), rows[i].label);
        EXPECT_EQ(LabelOf(i)->IsEnabled(), rows[i].enabled);
        EXPECT_EQ(LabelOf(i)->GetParent(), Tabs()->GetPage(rows[i].page));
    }
    EXPECT_TRUE(Row(0)->m_pButton->IsEnabled());
    EXPECT_FALSE(Row(2)->m_pButton->IsEnabled());      // read-only even though editable
    // Labels of a page share one width and stack without overlapping.
    EXPECT_EQ(LabelOf(0)->GetWidth(), LabelOf(2)->GetWidth());
    EXPECT_LE(LabelOf(0)->GetRect().bottom, LabelOf(1)->GetRect().top);
    EXPECT_LE(LabelOf(1)->GetRect().bottom, LabelOf(2)->GetRect().top);
    // Each row's control stands right of its label.
    EXPECT_GE(Row(1)->m_pButton->GetRect().left, LabelOf(1)->GetRect().right);
    // The title is the name, " : " and the class. No path is listed for this object, so the part
    // before the colon is empty.
    EXPECT_STREQ(g_pObjectEditor->GetTextCString(), " : CEditSample");
}

TEST_F(ObjectEditorTest, AnObjectThatCannotBeSavedOpensDisabled)
{
    // Set before EditObject, because the editor settles whether it is editable as it opens.
    g_RefuseSave = true;
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    ASSERT_NE(g_pObjectEditor, nullptr);
    EXPECT_FALSE(g_pObjectEditor->IsEditable());
    EXPECT_FALSE(LabelOf(0)->IsEnabled());
    EXPECT_FALSE(Row(0)->m_pButton->IsEnabled());
}

// Either Shift key held while the editor opens unlocks an object that cannot be saved.
TEST_F(ObjectEditorTest, ShiftHeldWhileOpeningMakesItEditable)
{
    g_RefuseSave = true;
    CEditSample& sample = m_Sample;
    for (SDLMod shift : { KMOD_LSHIFT, KMOD_RSHIFT }) {
        // Shift is down only while EditObject runs. The checks come after its release, so they
        // also show that the editor stays unlocked.
        SDL_SetModState(shift);
        EditObject(&sample, &sample);
        SDL_SetModState(KMOD_NONE);
        ASSERT_NE(g_pObjectEditor, nullptr);
        EXPECT_TRUE(g_pObjectEditor->IsEditable()) << shift;
        EXPECT_TRUE(Row(0)->m_pButton->IsEnabled()) << shift;
        EXPECT_FALSE(Row(2)->m_pButton->IsEnabled()) << "read-only stays read-only";
    }
}

TEST_F(ObjectEditorTest, ClassControlsGoBelowTheFirstPagesLastLabel)
{
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    EXPECT_EQ(g_pObjectEditor->GetClassControlAnchor(), LabelOf(2)) << "Locked, the last of \"General\"";
    // A local object, unlike the fixture's samples, so its editor is closed by hand at the end of
    // the test, before the object goes out of scope.
    CRowlessSample rowless;
    EditObject(&rowless, &rowless);
    ASSERT_NE(g_pObjectEditor, nullptr);
    EXPECT_EQ(g_pObjectEditor->GetPropertyEditors().GetCount(), 0u);
    EXPECT_EQ(g_pObjectEditor->GetClassControlAnchor(), nullptr);
    EditObject(nullptr, nullptr);
}

TEST_F(ObjectEditorTest, WithoutTheLevelEditorWindowNothingOpens)
{
    SetLevelEditorWindow(nullptr);
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    EXPECT_EQ(g_pObjectEditor, nullptr);
}

TEST_F(ObjectEditorTest, ClosingSavesTheFileAndCallsTheHookOnce)
{
    CEditSample& sample = m_Sample;
    Paths()[&sample] = m_Folder + "/Sample.txt";
    EditObject(&sample, &sample);
    // Calls the row directly as if its button had been pressed; code 0 is the notice that makes
    // the row add one to its value.
    Row(0)->OnNotify(Row(0)->m_pButton, 0);             // First becomes 1
    EditObject(nullptr, nullptr);
    EXPECT_EQ(g_pObjectEditor, nullptr);
    EXPECT_EQ(sample.m_ClosedHooks, 1);

    CEditSample reread;     // not edited
    ASSERT_TRUE(LoadObjectFileInto(&reread, (m_Folder + "/Sample.txt").c_str(), 0));
    EXPECT_EQ(reread.m_First, 1);
}

// The save on close used to fail silently: the user believed the file held the edits.
TEST_F(ObjectEditorTest, AFailedSaveOnCloseSaysSoAndKeepsTheOldFileAndTheEdits)
{
    CEditSample& sample = m_Sample;
    std::string path = m_Folder + "/Sample.txt";
    // Writes a good file first. Its size is compared after the failed save to show that it was
    // left alone.
    ASSERT_TRUE(SaveObjectToFile(&sample, path.c_str(), 0));
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // The folder made unwritable would not stop root; a path that is a folder stops everyone.
    Paths()[&sample] = m_Folder;
    EditObject(&sample, &sample);
    Row(0)->OnNotify(Row(0)->m_pButton, 0);
    EditObject(nullptr, nullptr);

    EXPECT_NE(FindRootChild("Error"), nullptr) << "no message box";
    EXPECT_EQ(sample.m_First, 1);
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    // The record stays in the history after the failure, so the object with its unsaved edit can
    // still be reached.
    ASSERT_EQ(GetRecentObjects().GetCount(), 1u);
    EXPECT_EQ(GetRecentObjects()[0].m_pObject, &sample);
}

TEST_F(ObjectEditorTest, TheHistoryKeepsAHundredRecordsAndBackRestoresPageAndScroll)
{
    // One more than the history holds. With the tall object, 102 records are made and the two
    // oldest dropped, so the list starts at samples[1]. They are static so that they outlive both
    // the editor and the records that point at them.
    static CEditSample samples[101];
    CTallSample& tall = m_Tall;
    EditObject(&tall, &tall);
    Tabs()->GetPage(0)->SetScrollY(60);
    // Read back rather than assumed to be 60, since the page may limit the position it is given.
    int scroll = Tabs()->GetPage(0)->GetScrollY();
    EXPECT_GT(scroll, 0);
    EXPECT_EQ(g_pObjectEditor->GetBackButton(), nullptr);
    for (CEditSample& sample : samples)
        EditObject(&sample, &sample);
    EXPECT_EQ(GetRecentObjects().GetCount(), 100u);
    EXPECT_EQ(GetRecentObjects()[0].m_pObject, &samples[1]);     // the tall object and the first sample dropped

    // Back from the newest to the one before it, which had moved to its second page.
    EditObject(&samples[99], &samples[99]);                      // a new record again
    // The page is changed after the object was opened, so its record must be brought up to date
    // when the next object replaces it; Back then has page 1 to return to.
    Tabs()->SelectPageSilently(1);
    EditObject(&samples[100], &samples[100]);
    ASSERT_NE(g_pObjectEditor->GetBackButton(), nullptr);
    const CJString& back = g_pObjectEditor->GetBackButton()->GetText();
    // 0x25C4 is the Unicode left-pointing triangle at the start of the button's text.
    EXPECT_EQ(back.GetAt(0), 0x25C4);
    // Going back replaces the editor that owns this very button. Everything after the call goes
    // through the global again.
    g_pObjectEditor->OnChildNotify(g_pObjectEditor->GetBackButton(), 0);
    ASSERT_NE(g_pObjectEditor, nullptr);
    EXPECT_EQ(g_pObjectEditor->GetObject(), &samples[99]);
    EXPECT_EQ(Tabs()->GetSelectedPage(), 1);
}

TEST_F(ObjectEditorTest, AReopenedObjectKeepsItsScrollPosition)
{
    CTallSample& tall = m_Tall;
    EditObject(&tall, &tall);
    Tabs()->GetPage(0)->SetScrollY(80);
    int scroll = Tabs()->GetPage(0)->GetScrollY();
    ASSERT_GT(scroll, 0);
    // Reopen puts a new editor in place of the one it is called on, so the page is fetched again
    // below. The history must still hold a single record for the object.
    g_pObjectEditor->Reopen();
    ASSERT_NE(g_pObjectEditor, nullptr);
    EXPECT_EQ(Tabs()->GetPage(0)->GetScrollY(), scroll);
    EXPECT_EQ(GetRecentObjects().GetCount(), 1u);
}

TEST_F(ObjectEditorTest, ATallPageScrollsAndTheWindowStaysBelowTheScreenHeight)
{
    CTallSample& tall = m_Tall;
    EditObject(&tall, &tall);
    CJWindow* page = Tabs()->GetPage(0);
    // The screen is 600 high and 40 of it stays free, which leaves at most 560.
    EXPECT_LE(page->GetHeight(), 600 - 40);
    EXPECT_GT(page->GetContentHeight(), page->GetHeight());
    bool hasBar = false;
    for (CJWindow* w = page->GetFirstChild(); w; w = w->GetNextSibling())
        hasBar |= dynamic_cast<CJScrollBar*>(w) != nullptr;
    EXPECT_TRUE(hasBar);
    // The limit comes from the screen the editor opens on, though it joins it only when built.
    EXPECT_EQ(g_pObjectEditor->GetHeight(), 560);
    // Keeps the upper limits from being met by a page that has collapsed to almost nothing.
    EXPECT_GT(page->GetHeight(), 100);
    EXPECT_LE(page->GetAbsoluteRect().bottom, g_pObjectEditor->GetAbsoluteRect().bottom);
}

TEST_F(ObjectEditorTest, ForgettingAnObjectClosesItsEditorAndEmptiesTheHistory)
{
    CEditSample& first = m_Sample;
    CEditSample& second = m_Other;
    EditObject(&first, &first);
    EditObject(&second, &second);
    ForgetRecentObject(&first);                 // not open: only the history goes
    EXPECT_NE(g_pObjectEditor, nullptr);
    // Forgetting one object drops every record, the one of the second object included, although
    // its editor stays open.
    EXPECT_EQ(GetRecentObjects().GetCount(), 0u);
    EditObject(&first, &first);
    ForgetRecentObject(&first);
    EXPECT_EQ(g_pObjectEditor, nullptr);
    EXPECT_EQ(GetRecentObjects().GetCount(), 0u);
}

TEST_F(ObjectEditorTest, DeletingAnOwnedObjectClosesItsEditorFirst)
{
    COwnerSample* owner = new (__FILE__, __LINE__) COwnerSample;
    ASSERT_NE(owner->m_pHeld, nullptr);
    // Gives the history a record that has nothing to do with the owner; it is gone as well once
    // the owner is deleted.
    EditObject(&m_Other, &m_Other);
    // The edited object and its owner differ here: the editor shows the held object, while the
    // deletion below is of the owner.
    EditObject(owner->m_pHeld, owner);
    ASSERT_EQ(GetRecentObjects().GetCount(), 2u);
    delete owner;                               // the editor on its object must not outlive it
    EXPECT_EQ(g_pObjectEditor, nullptr);
    EXPECT_EQ(GetRecentObjects().GetCount(), 0u);
}

TEST_F(ObjectEditorTest, AnEmbeddedObjectsRowsCarryItsLabelAndNestedObjectsAddTheirControls)
{
    CNestSample* nest = new (__FILE__, __LINE__) CNestSample;
    ASSERT_NE(nest->m_pInline, nullptr);
    CClassInfo* record = nest->GetClassInfo();
    // Looks the array property up by name in the class record, because its elements are counted
    // and reached through the property.
    const CObjectArrayProperty* items = nullptr;
    for (uint32_t i = 0; i < record->GetCount(); ++i)
        if (strcmp(record->GetProperty(i)->GetName(), "Items") == 0)
            items = static_cast<const CObjectArrayProperty*>(record->GetProperty(i));
    ASSERT_NE(items, nullptr);
    // The elements must exist before the editor opens, since their controls are added while it is
    // being built.
    items->SetCount(nest, 2);
    EditObject(nest, nest);
    CPropertyEditor* row = FindPropertyEditorByName(&nest->m_Inner, "First", 0);
    ASSERT_NE(row, nullptr);
    // The label joins the embedded object's own label and the property's name, "Inner" and
    // "First". The row is found by the address of the embedded object, not of its owner.
    EXPECT_STREQ(row->GetLabel()->GetTextCString(), "Inner First:");
    EXPECT_STREQ(row->GetLabel()->GetParent()->GetTextCString(), "General");    // the owner's group
    EXPECT_EQ(nest->m_Inner.m_ControlCalls, 1);
    EXPECT_EQ(nest->m_pInline->m_ControlCalls, 1);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<CEditSample*>(items->GetElement(nest, i))->m_ControlCalls, 1) << "element " << i;
    // The object was made with new and is deleted next, so its editor has to close first.
    EditObject(nullptr, nullptr);
    delete nest;
}

// The row's notification deletes the editor and the row; under ASan any later touch fails.
TEST_F(ObjectEditorTest, ARowThatRebuildsTheEditorIsNotTouchedAfterwards)
{
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    // Kept only to make the call. The call deletes this editor, so the pointer must not be used
    // after it.
    CObjectEditor* before = g_pObjectEditor;
    CButtonRow::s_Rebuild = true;
    // False after the plain opening, so a true value later can only come from the rebuild.
    EXPECT_FALSE(sample.m_ControlsSuppressed);
    before->OnChildNotify(Row(0)->m_pButton, 0);
    ASSERT_NE(g_pObjectEditor, nullptr);
    EXPECT_TRUE(sample.m_ControlsSuppressed) << "the rebuild runs with change notifications held back";
    EXPECT_FALSE(AreChangeNotificationsSuppressed()) << "and lets them go again";
    EXPECT_EQ(sample.m_ClosedHooks, 0);          // a rebuild is not a close
    EXPECT_EQ(g_pObjectEditor->GetPropertyEditors().GetCount(), 5u);
}

TEST_F(ObjectEditorTest, FindPropertyEditorByObjectPropertyAndName)
{
    CEditSample& sample = m_Sample;
    // With no editor open the lookup answers null, so callers need not check for one first.
    EXPECT_EQ(FindPropertyEditorByName(&sample, "First", 0), nullptr);     // no editor open
    EditObject(&sample, &sample);
    CPropertyEditor* row = FindPropertyEditorByName(&sample, "Grouped", 0);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->GetProperty()->GetName(), "Grouped");
    EXPECT_EQ(FindPropertyEditorByName(&sample, "Grouped", 1), nullptr);
    EXPECT_EQ(FindPropertyEditorByName(&sample, "Hidden", 0), nullptr);
}

TEST_F(ObjectEditorTest, TheFlagsRowSetsBitsAndOffersTheClipboard)
{
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    auto* flags = static_cast<CBitVectorPropertyEditor*>(FindPropertyEditorByName(&sample, "Flags", 0));
    ASSERT_NE(flags, nullptr);
    ASSERT_EQ(flags->GetCheckBoxCount(), 3u);
    EXPECT_STREQ(flags->GetCheckBox(2)->GetTextCString(), "Blue");
    // Boxes stack below one another.
    EXPECT_GE(flags->GetCheckBox(1)->GetRect().top, flags->GetCheckBox(0)->GetRect().bottom);

    // Setting the box does not reach the value; the notice on the next line does. Box 2 stands for
    // bit 2, so the flags become 1 << 2 = 4.
    flags->GetCheckBox(2)->SetChecked(1);
    EXPECT_TRUE(flags->OnNotify(flags->GetCheckBox(2), 0));
    EXPECT_EQ(sample.m_Flags & 0xFFFF, 4u);
    // Any other code, here 1, is not taken by the row.
    EXPECT_FALSE(flags->OnNotify(flags->GetCheckBox(2), 1));

    // On a row, false carries the command out and true only asks whether it could be done. The
    // root's commands use the opposite sense: there true performs.
    EXPECT_TRUE(flags->Copy(false));
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ(text.GetText(), "Blue");
    EXPECT_TRUE(flags->Clear(false));
    EXPECT_EQ(sample.m_Flags & 0xFFFF, 0u);
    EXPECT_FALSE(flags->GetCheckBox(2)->IsChecked());
    EXPECT_FALSE(flags->Clear(true));            // nothing left to clear
    EXPECT_FALSE(flags->Copy(true));
    // Names are turned back into bits: Red is 1 and Green is 2, which gives 3.
    GetClipboard().PutText(CJString("Red,Green"));
    EXPECT_TRUE(flags->Paste(false));
    EXPECT_EQ(sample.m_Flags & 0xFFFF, 3u);
    EXPECT_TRUE(flags->GetCheckBox(1)->IsChecked());
    EXPECT_TRUE(flags->Cut(false));
    EXPECT_EQ(sample.m_Flags & 0xFFFF, 0u);
}

TEST_F(ObjectEditorTest, TheEditMenuOffersTheDynamicPropertiesNotYetHeldAndInsertsThem)
{
    CPanelSample& sample = m_Panel;
    EditObject(&sample, &sample);
    CJWindow* bar = g_pObjectEditor->GetMenuBar();
    CJMenuItem* edit = FindItem(bar, "Edit");
    CJMenuItem* version = FindItem(bar, "Version Control");
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(version, nullptr);
    ASSERT_NE(version->GetSubMenu(), nullptr);
    EXPECT_EQ(CountChildren(version->GetSubMenu()), 0);
    CJMenuItem* browse = FindItem(edit->GetSubMenu(), "Brows Asset Dependencies");
    ASSERT_NE(browse, nullptr);
    EXPECT_FALSE(browse->IsEnabled()) << "the object is no list's item";
    CJMenuItem* insert = FindItem(edit->GetSubMenu(), "Insert Property   ");
    ASSERT_NE(insert, nullptr);
    CJMenu* offered = insert->GetSubMenu();
    ASSERT_NE(offered, nullptr);
    ASSERT_NE(FindItem(offered, "Spare"), nullptr);
    EXPECT_TRUE(FindItem(offered, "Spare")->IsEnabled());
    ASSERT_NE(FindItem(offered, "Reserved"), nullptr);
    // A property can be listed but greyed out, like Reserved, or left out of the menu altogether,
    // like Unlisted below.
    EXPECT_FALSE(FindItem(offered, "Reserved")->IsEnabled());
    EXPECT_EQ(FindItem(offered, "Unlisted"), nullptr);
    ASSERT_NE(FindItem(offered, "Comment"), nullptr) << "every class may carry a comment";
    // Taken before the insertion, because the rebuild replaces the editor and its list of rows.
    const uint32_t rowsBefore = g_pObjectEditor->GetPropertyEditors().GetCount();

    // Choosing it adds the value with its default and rebuilds the editor for the same object.
    FindItem(offered, "Spare")->GetCommand()->Execute();
    ASSERT_NE(g_pObjectEditor, nullptr);
    // The value exists only once the property is held; its address is also what finds its row
    // below.
    const int32_t* spare = static_cast<const int32_t*>(sample.FindDynamicValue(CPanelSample::SSpare()));
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(*spare, 5);
    EXPECT_EQ(g_pObjectEditor->GetPropertyEditors().GetCount(), rowsBefore + 1);
    EXPECT_NE(FindPropertyEditor(spare, CPanelSample::SSpare(), 0), nullptr);
    EXPECT_EQ(GetRecentObjects().GetCount(), 1u) << "a rebuild is no new record";
    // The old menus went with the old editor, so the path from the bar down to the submenu is
    // walked again.
    offered = FindItem(FindItem(g_pObjectEditor->GetMenuBar(), "Edit")->GetSubMenu(), "Insert Property   ")->GetSubMenu();
    EXPECT_EQ(FindItem(offered, "Spare"), nullptr) << "a held property is not offered again";
    EXPECT_NE(FindItem(offered, "Reserved"), nullptr);
}

TEST_F(ObjectEditorTest, ACaptionRowNamesItselfOnALineOfItsOwn)
{
    CCaptionSample& sample = m_Caption;
    EditObject(&sample, &sample);
    ASSERT_NE(g_pObjectEditor, nullptr);
    ASSERT_EQ(g_pObjectEditor->GetPropertyEditors().GetCount(), 5u);
    CJWindow* pane = Tabs()->GetPage(0);
    CButtonRow* before = Row(0);
    CButtonRow* heading = Row(1);
    CButtonRow* after = Row(2);
    // An ordinary row has no caption and is named by its label alone.
    EXPECT_EQ(g_pObjectEditor->GetCaption(before), nullptr);
    CJStatic* caption = g_pObjectEditor->GetCaption(heading);
    ASSERT_NE(caption, nullptr);
    EXPECT_STREQ(caption->GetTextCString(), "Heading");
    EXPECT_EQ(caption->GetParent(), pane);
    // The row's label beside its controls is blank; the name stands above, between the rows.
    ASSERT_NE(heading->GetLabel(), nullptr);
    EXPECT_STREQ(heading->GetLabel()->GetTextCString(), " ");
    const CRect& line = caption->GetRect();
    // The line must clear both the previous row's button and its label, since either may be the
    // taller, and in turn end above both parts of its own row.
    EXPECT_GE(line.top, before->m_pButton->GetRect().bottom);
    EXPECT_GE(line.top, before->GetLabel()->GetRect().bottom);
    EXPECT_LE(line.bottom, heading->GetLabel()->GetRect().top);
    EXPECT_LE(line.bottom, heading->m_pButton->GetRect().top);
    EXPECT_EQ(line.left, before->GetLabel()->GetRect().left);
    EXPECT_LE(heading->m_pButton->GetRect().bottom, after->GetLabel()->GetRect().top);
    // Full width: it reaches as far right as the page's widest row.
    EXPECT_GE(line.right, after->m_pButton->GetRect().right);
    EXPECT_LE(line.right, pane->GetWidth());
    EXPECT_TRUE(caption->IsEnabled());
    // A read-only caption row is dimmed with its line.
    CJStatic* fixed = g_pObjectEditor->GetCaption(Row(3));
    ASSERT_NE(fixed, nullptr);
    EXPECT_FALSE(fixed->IsEnabled());
    EXPECT_FALSE(Row(3)->m_pButton->IsEnabled());
    // The page's height has to count the caption lines too; otherwise the lower rows would be cut
    // off.
    EXPECT_LE(fixed->GetRect().bottom, pane->GetHeight());
    EXPECT_LE(Row(3)->m_pButton->GetRect().bottom, pane->GetHeight());
    // The row is still found from its focused control.
    g_pObjectEditor->FocusPropertyEditor(heading);
    EXPECT_EQ(g_pObjectEditor->GetFocusedPropertyEditor(), heading);

    // Plain labels are right-aligned and no wider than the longest name allowed; a caption line
    // is not held to that.
    CJStatic* longLabel = LabelOf(4);
    EXPECT_EQ(longLabel->GetAlignment(), 2);
    // The limit is the width of this sample text in the editor's font, not a fixed number of
    // pixels. The long name reaches it and, as labels share one width, sets it for the whole page.
    EXPECT_EQ(longLabel->GetWidth(), g_pObjectEditor->GetFont()->GetTextWidth(CJString("Max Name Length 1234567890:")));
    EXPECT_EQ(LabelOf(0)->GetWidth(), longLabel->GetWidth()) << "a page's labels share one width";
    EXPECT_EQ(caption->GetAlignment(), 0);
}

// The labels stand one line apart before the rows make their controls; a column of check boxes
// pushes the rows below it down instead of lying over them.
TEST_F(ObjectEditorTest, ARowTallerThanItsLabelPushesTheNextRowsDown)
{
    CFlagsFirstSample sample;
    EditObject(&sample, &sample);
    auto* flags = static_cast<CBitVectorPropertyEditor*>(FindPropertyEditorByName(&sample, "Flags", 0));
    CButtonRow* after = static_cast<CButtonRow*>(FindPropertyEditorByName(&sample, "After", 0));
    ASSERT_TRUE(flags && after);
    ASSERT_EQ(flags->GetCheckBoxCount(), 3u);
    const int spacing = Tabs()->GetPage(0)->GetSiblingSpacing();
    // Without the push this label would stand one line below the "Flags" label, on top of the
    // second or third box. It starts instead where the last box ends, plus the page's spacing.
    EXPECT_EQ(after->GetLabel()->GetRect().top, flags->GetCheckBox(2)->GetRect().bottom + spacing);
    EXPECT_GE(after->m_pButton->GetRect().top, flags->GetCheckBox(2)->GetRect().bottom);
    EXPECT_LE(after->m_pButton->GetRect().bottom, Tabs()->GetPage(0)->GetHeight());
    EditObject(nullptr, nullptr);
}

TEST_F(ObjectEditorTest, APendingGapMovesOnlyTheNextLabelDown)
{
    // Measures the positions without a gap first. It is a separate local object, closed before it
    // goes out of scope.
    CEditSample plain;
    EditObject(&plain, &plain);
    const int firstTop = LabelOf(0)->GetRect().top;
    const int secondTop = LabelOf(1)->GetRect().top;
    const int thirdTop = LabelOf(2)->GetRect().top;
    EditObject(nullptr, nullptr);

    CButtonRow::s_GapBefore = 30;       // asked for by the first row as it is made
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    EXPECT_EQ(LabelOf(0)->GetRect().top, firstTop + 30);
    // Later rows move only because they stack below the first. If the gap were applied again for
    // each label, this one would be 60 lower and the third 90.
    EXPECT_EQ(LabelOf(1)->GetRect().top, secondTop + 30);
    EXPECT_EQ(LabelOf(2)->GetRect().top, thirdTop + 30) << "the gap is consumed once, not again";
    EXPECT_LE(LabelOf(2)->GetRect().bottom, Tabs()->GetPage(0)->GetHeight());
}

TEST_F(ObjectEditorTest, AClassPanelJoinsItsGroupBelowTheLastLabel)
{
    CPanelSample& sample = m_Panel;
    // Group names match whatever their case, so no second page appears.
    CTestPanel::s_pGroup = "general";
    EditObject(&sample, &sample);
    ASSERT_EQ(Tabs()->GetPageCount(), 1) << "\"general\" is the page \"General\"";
    EXPECT_EQ(CTestPanel::s_pPane, Tabs()->GetPage(0));
    // The panel class has two rows, so index 1 is the last label of the group, the one the panel
    // is placed under.
    EXPECT_EQ(CTestPanel::s_pAnchor, LabelOf(1));
    EditObject(nullptr, nullptr);

    CTestPanel::s_pGroup = "Preview";
    EditObject(&sample, &sample);
    ASSERT_EQ(Tabs()->GetPageCount(), 2);
    EXPECT_STREQ(Tabs()->GetPage(1)->GetTextCString(), "Preview");
    EXPECT_EQ(CTestPanel::s_pPane, Tabs()->GetPage(1));
    EXPECT_EQ(CTestPanel::s_pAnchor, nullptr) << "a new group has no label yet";
}

TEST_F(ObjectEditorTest, AFocusChangeIsAnnouncedOnceToRowsThenPanelsAndNotificationsGoToPanelsFirst)
{
    CPanelSample& sample = m_Panel;
    EditObject(&sample, &sample);
    std::vector<std::string> log;
    // Set after the editor has opened, so the log starts empty and nothing from the opening is in
    // it.
    CButtonRow::s_pLog = &log;
    g_pObjectEditor->FocusPropertyEditor(Row(1));
    ASSERT_EQ(g_pObjectEditor->GetFocusedPropertyEditor(), Row(1));
    // Moving the focus tells nobody at once. Update compares the focused row with the one it last
    // announced and sends code 1 to each row and then to the panel.
    g_pObjectEditor->Update(0.0f);
    EXPECT_EQ((std::vector<std::string> { "One 1", "Two 1", "panel 1" }), log);
    log.clear();
    g_pObjectEditor->Update(0.0f);
    EXPECT_TRUE(log.empty()) << "no change, no notice";

    // A control's notification: the panel is asked first; when it takes it, no row is asked.
    g_pObjectEditor->OnChildNotify(Row(0)->m_pButton, 0);
    // The panel declines and the first row takes the notice, so "Two" is not asked. The number
    // after each name is the code, 0 for a control's notice.
    EXPECT_EQ((std::vector<std::string> { "panel 0", "One 0" }), log);
    EXPECT_EQ(sample.m_One, 1);
    log.clear();
    CTestPanel::s_Take = true;
    g_pObjectEditor->OnChildNotify(Row(0)->m_pButton, 0);
    EXPECT_EQ((std::vector<std::string> { "panel 0" }), log);
    EXPECT_EQ(sample.m_One, 1);
}

TEST_F(ObjectEditorTest, EscapeClosesTheEditor)
{
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    EXPECT_EQ(g_pObjectEditor->HandleKeyDown('q'), 0);
    ASSERT_NE(g_pObjectEditor, nullptr);
    // A key that is taken returns 1, one that is not returns 0. The editor closes within this
    // call, so it must not be used afterwards.
    EXPECT_EQ(g_pObjectEditor->HandleKeyDown(27), 1);
    EXPECT_EQ(g_pObjectEditor, nullptr);
    EXPECT_EQ(sample.m_ClosedHooks, 1);
}

// The root's editing commands reach the focused row when no control takes them: asking changes
// nothing, performing acts.
TEST_F(ObjectEditorTest, EditingCommandsReachTheFocusedRow)
{
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    auto* flags = static_cast<CBitVectorPropertyEditor*>(FindPropertyEditorByName(&sample, "Flags", 0));
    ASSERT_NE(flags, nullptr);
    g_pObjectEditor->FocusPropertyEditor(flags);
    ASSERT_EQ(g_pObjectEditor->GetFocusedPropertyEditor(), flags);
    // On the root, false only asks and true performs. The answer comes from the focused row, which
    // has nothing to copy or delete while no flag is set.
    EXPECT_EQ(m_Root->Copy(false), 0) << "the flags are empty";
    EXPECT_EQ(m_Root->Delete(false), 0);

    GetClipboard().PutText(CJString("Green"));
    EXPECT_EQ(m_Root->Paste(false), 1);
    EXPECT_EQ(sample.m_Flags & 0xFFFF, 0u) << "asking does not paste";
    EXPECT_EQ(m_Root->Paste(true), 1);
    EXPECT_EQ(sample.m_Flags & 0xFFFF, 2u);
    EXPECT_TRUE(flags->GetCheckBox(1)->IsChecked());

    sample.m_Flags = 5;
    // Writing the value directly does not touch the check boxes; this brings them in line. 5 is 1
    // + 4, so Red and Blue are ticked.
    flags->UpdateFromValue();
    // Different text goes in first, so "Red,Blue" can only have come from the copy.
    GetClipboard().PutText(CJString("other"));
    EXPECT_EQ(m_Root->Copy(true), 1);
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ(text.GetText(), "Red,Blue");
    EXPECT_EQ(m_Root->Delete(true), 1);
    EXPECT_EQ(sample.m_Flags & 0xFFFF, 0u);
    // Set without refreshing the boxes, so the "Blue" found on the clipboard has to come from the
    // value itself.
    sample.m_Flags = 4;
    EXPECT_EQ(m_Root->Cut(true), 1);
    EXPECT_EQ(sample.m_Flags & 0xFFFF, 0u);
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ(text.GetText(), "Blue");
}

// The close button's letter is X: with Ctrl held, C, V and X are the editing commands and never
// shortcuts, so Ctrl+X cuts rather than closes the editor.
TEST_F(ObjectEditorTest, CtrlWithCVOrXIsNoShortcut)
{
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    ASSERT_EQ(g_pObjectEditor->GetCloseButton()->GetShortcutKey(), 'X') << "the case this guards";
    SDL_SetModState(KMOD_LCTRL);
    // Both cases of X are tried, since the shortcut is stored as a capital. A result of 0 means
    // that no shortcut took the key.
    for (int key : { 'x', 'X', 'c', 'v' })
        EXPECT_EQ(m_Root->HandleShortcutKey(key), 0) << char(key);
    // The modifier state belongs to SDL and not to the window, so it is released here; otherwise
    // it would carry over into later tests.
    SDL_SetModState(KMOD_NONE);
    EXPECT_NE(g_pObjectEditor, nullptr);
    EXPECT_EQ(sample.m_ClosedHooks, 0);
}

TEST_F(ObjectEditorTest, ResizingFitsTheMenuBarAndTheTabsToTheWindow)
{
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    CRect rect;
    rect.Set(10, 20, 510, 420);
    g_pObjectEditor->SetRect(rect);
    // The editor's spacing is two fifths of its font's character height, not a plain window's four.
    const int spacing = g_pObjectEditor->GetFont()->GetCharHeight() / 5 * 2;
    // The division comes first and drops its remainder: a height of 14 gives 14 / 5 * 2 = 4, not
    // 5. A height below 5 would give 0 and make the checks below say nothing about spacing.
    ASSERT_GT(spacing, 0);
    EXPECT_EQ(g_pObjectEditor->GetSiblingSpacing(), spacing);
    // The window is 500 wide and keeps one spacing free on either side.
    EXPECT_EQ(g_pObjectEditor->GetMenuBar()->GetWidth(), 500 - 2 * spacing);
    EXPECT_EQ(Tabs()->GetWidth(), 500 - 2 * spacing);
    // The tabs fill what is left of the 400 below their own top, less one spacing at the bottom.
    EXPECT_EQ(Tabs()->GetHeight(), 400 - Tabs()->GetRect().top - spacing);
}

// A press on a row's line (beside its controls, not on them) gives the row the focus, also on a
// scrolled page; a press elsewhere or with another button is not taken.
TEST_F(ObjectEditorTest, APressOnARowsLineFocusesTheRow)
{
    CTallSample& tall = m_Tall;
    EditObject(&tall, &tall);
    CJWindow* pane = Tabs()->GetPage(0);
    CPropertyEditor* row = g_pObjectEditor->GetPropertyEditors()[3];
    CRect line = g_pObjectEditor->GetRowRect(row);
    ASSERT_GT(row->GetLabel()->GetRect().left, 1) << "x 1 is left of the label, on no control";
    CPoint point{ 1, (line.top + line.bottom) / 2 };
    // Button 1 is refused at the same point where button 0, the left one, is taken, so the
    // difference lies in the button alone.
    EXPECT_EQ(pane->HandleMouseDown(1, point), 0);
    EXPECT_EQ(pane->HandleMouseDown(0, point), 1);
    EXPECT_EQ(g_pObjectEditor->GetFocusedPropertyEditor(), row);

    pane->SetScrollY(100);
    const int scroll = pane->GetScrollY();
    ASSERT_GT(scroll, 0);
    CPropertyEditor* lower = nullptr;
    for (uint32_t i = 0; i < g_pObjectEditor->GetPropertyEditors().GetCount() && !lower; ++i) {
        CRect r = g_pObjectEditor->GetRowRect(g_pObjectEditor->GetPropertyEditors()[i]);
        // Picks a row well inside the visible part; one nearer the top edge might be partly
        // scrolled away.
        if (r.top > scroll + 40)
            lower = g_pObjectEditor->GetPropertyEditors()[i];
    }
    ASSERT_NE(lower, nullptr);
    CRect lowerLine = g_pObjectEditor->GetRowRect(lower);
    // Row rectangles are in the page's content, while a press is given relative to its visible
    // area. A row whose middle is at 250 on a page scrolled by 100 is pressed at 150.
    EXPECT_EQ(pane->HandleMouseDown(0, CPoint{ 1, (lowerLine.top + lowerLine.bottom) / 2 - scroll }), 1);
    EXPECT_EQ(g_pObjectEditor->GetFocusedPropertyEditor(), lower);
}

// The focused row is marked by a darkened bar across the page, only while the page has the focus.
TEST_F(ObjectEditorTest, TheFocusedRowIsDarkenedAcrossThePage)
{
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    CJWindow* pane = Tabs()->GetPage(0);
    CButtonRow* row = Row(1);
    m_Root->SetFocus(true);                     // the screen has the keyboard
    m_Root->m_Fill = true;                      // red behind the editor, which has no textures here
    g_pObjectEditor->FocusPropertyEditor(row);
    ASSERT_TRUE(pane->HasFocus());
    CRect line = g_pObjectEditor->GetRowRect(row);
    const int y = (line.top + line.bottom) / 2;
    // A point past the row's button, where only the page's background and the bar can show.
    const int free = row->m_pButton->GetRect().right + 2;      // right of the row's controls
    ASSERT_LT(free, pane->GetWidth() - 2);
    const int otherY = (g_pObjectEditor->GetRowRect(Row(0)).top + g_pObjectEditor->GetRowRect(Row(0)).bottom) / 2;

    // The whole tree drawn on the screen frame; the sum of a pane point's channels.
    const CRect& at = pane->GetAbsoluteRect();
    // Adds up the three colour channels, so black gives 0 and white 765.
    auto shade = [&](int x, int y) {
        const uint8_t* p = Pixel(at.left + x, at.top + y);
        return p[0] + p[1] + p[2];
    };
    auto draw = [&] {
        // Clears the screen first, so the second drawing cannot keep the bar left by the first.
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
        COffsetClippedProxyFrame frame(&m_Screen);
        m_Root->Draw(&frame);
    };
    draw();
    // Read before the page loses the focus, because the next drawing goes over the same pixels.
    const int barFocused = shade(free, y), edgeFocused = shade(1, y), otherFocused = shade(free, otherY);
    pane->SetFocus(false);
    draw();
    const int barPlain = shade(free, y);
    EXPECT_GT(barPlain, 60) << "the page's background is not black";
    // Half of the plain sum, with 3 to spare for rounding in the three channels: a plain 200
    // allows at most 103. The check above matters here, as a black background would pass without
    // any bar.
    EXPECT_LE(barFocused, barPlain / 2 + 3) << "black at half strength over the row";
    EXPECT_EQ(edgeFocused, shade(1, y)) << "two pixels stay free at the left";
    EXPECT_EQ(otherFocused, shade(free, otherY)) << "only the focused row";
}

TEST(ObjectEditorDisplayName, ComesFromTheSaveObjectsFile)
{
    // A file called Properties.txt, in either case, takes the name of its folder without a leading
    // "-". Other files use their own name less the last four characters, so "Clown.txt" becomes
    // "Clown". Both kinds of slash separate folders.
    struct { const char* path; const char* name; } cases[] = {
        { "Data/Fish/Properties.txt", "Fish" },
        { "Data/-Sets/Properties.txt", "Sets" },
        { "Data\\-Sets\\PROPERTIES.TXT", "Sets" },
        { "Clown.txt", "Clown" },
        { "a/b/Clown.txt", "Clown" },
        { "abc", "abc" },               // fewer than four characters kept whole
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetObjectEditorDisplayName(c.path).GetText(), c.name) << c.path;
}

} // namespace
