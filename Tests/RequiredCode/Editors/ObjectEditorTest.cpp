// The object editor over a plain full-screen window standing in for the level editor's window.
#include "WindowTestSupport.h"

#include "BitVectorPropertyEditor.h"
#include "Clipboard.h"
#include "EditorTestClasses.h"
#include "File.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "JScrollBar.h"
#include "JStatic.h"
#include "JTabControl.h"
#include "ObjectEditor.h"
#include "ObjectFile.h"
#include "ObjectNaming.h"
#include "ValueProperties.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

using namespace WindowTestSupport;
using namespace editortest;

namespace {

// Paths the naming hook gives; objects not listed have no file.
std::map<const CObject*, std::string>& Paths()
{
    static std::map<const CObject*, std::string> s_Paths;
    return s_Paths;
}

bool NameHook(const CObject* object, CJString* name)
{
    auto found = Paths().find(object);
    if (found == Paths().end())
        return false;
    *name = found->second.c_str();
    return true;
}

bool g_RefuseSave = false;
bool CanSaveHook(const CObject*, bool& result)
{
    if (!g_RefuseSave)
        return false;
    result = false;
    return true;
}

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
        CButtonRow::s_Rebuild = false;
        char folder[] = "/tmp/objeditXXXXXX";
        m_Folder = mkdtemp(folder);
    }
    void TearDown() override
    {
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
    CJStatic* LabelOf(int row) { return static_cast<CJStatic*>(g_pObjectEditor->GetPropertyEditors()[row]->GetLabel()); }
    CButtonRow* Row(int row) { return static_cast<CButtonRow*>(g_pObjectEditor->GetPropertyEditors()[row]); }
    // The message boxes the root shows, by their text.
    CJWindow* FindRootChild(const char* text)
    {
        for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
            if (strcmp(w->GetTextCString(), text) == 0)
                return w;
        return nullptr;
    }

    std::string m_Folder;
    // Edited objects outlive the editor, which TearDown closes.
    CEditSample m_Sample;
    CEditSample m_Other;
    CTallSample m_Tall;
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
    EXPECT_STREQ(g_pObjectEditor->GetTextCString(), " : CEditSample");
}

TEST_F(ObjectEditorTest, AnObjectThatCannotBeSavedOpensDisabled)
{
    g_RefuseSave = true;
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    ASSERT_NE(g_pObjectEditor, nullptr);
    EXPECT_FALSE(g_pObjectEditor->IsEditable());
    EXPECT_FALSE(LabelOf(0)->IsEnabled());
    EXPECT_FALSE(Row(0)->m_pButton->IsEnabled());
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
    ASSERT_EQ(GetRecentObjects().GetCount(), 1u);
    EXPECT_EQ(GetRecentObjects()[0].m_pObject, &sample);
}

TEST_F(ObjectEditorTest, TheHistoryKeepsAHundredRecordsAndBackRestoresPageAndScroll)
{
    static CEditSample samples[101];
    CTallSample& tall = m_Tall;
    EditObject(&tall, &tall);
    Tabs()->GetPage(0)->SetScrollY(60);
    int scroll = Tabs()->GetPage(0)->GetScrollY();
    EXPECT_GT(scroll, 0);
    EXPECT_EQ(g_pObjectEditor->GetBackButton(), nullptr);
    for (CEditSample& sample : samples)
        EditObject(&sample, &sample);
    EXPECT_EQ(GetRecentObjects().GetCount(), 100u);
    EXPECT_EQ(GetRecentObjects()[0].m_pObject, &samples[1]);     // the tall object and the first sample dropped

    // Back from the newest to the one before it, which had moved to its second page.
    EditObject(&samples[99], &samples[99]);                      // a new record again
    Tabs()->SelectPageSilently(1);
    EditObject(&samples[100], &samples[100]);
    ASSERT_NE(g_pObjectEditor->GetBackButton(), nullptr);
    const CJString& back = g_pObjectEditor->GetBackButton()->GetText();
    EXPECT_EQ(back.GetAt(0), 0x25C4);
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
    EXPECT_LE(page->GetHeight(), 600 - 40);
    EXPECT_GT(page->GetContentHeight(), page->GetHeight());
    bool hasBar = false;
    for (CJWindow* w = page->GetFirstChild(); w; w = w->GetNextSibling())
        hasBar |= dynamic_cast<CJScrollBar*>(w) != nullptr;
    EXPECT_TRUE(hasBar);
    EXPECT_LE(g_pObjectEditor->GetHeight(), 560);
}

TEST_F(ObjectEditorTest, ForgettingAnObjectClosesItsEditorAndEmptiesTheHistory)
{
    CEditSample& first = m_Sample;
    CEditSample& second = m_Other;
    EditObject(&first, &first);
    EditObject(&second, &second);
    ForgetRecentObject(&first);                 // not open: only the history goes
    EXPECT_NE(g_pObjectEditor, nullptr);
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
    EditObject(&m_Other, &m_Other);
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
    EditObject(nest, nest);
    CPropertyEditor* row = FindPropertyEditorByName(&nest->m_Inner, "First", 0);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->GetLabel()->GetTextCString(), "Inner First:");
    EXPECT_STREQ(row->GetLabel()->GetParent()->GetTextCString(), "General");    // the owner's group
    EXPECT_EQ(nest->m_Inner.m_ControlCalls, 1);
    EXPECT_EQ(nest->m_pInline->m_ControlCalls, 1);
    EditObject(nullptr, nullptr);
    delete nest;
}

// The row's notification deletes the editor and the row; under ASan any later touch fails.
TEST_F(ObjectEditorTest, ARowThatRebuildsTheEditorIsNotTouchedAfterwards)
{
    CEditSample& sample = m_Sample;
    EditObject(&sample, &sample);
    CObjectEditor* before = g_pObjectEditor;
    CButtonRow::s_Rebuild = true;
    before->OnChildNotify(Row(0)->m_pButton, 0);
    ASSERT_NE(g_pObjectEditor, nullptr);
    EXPECT_EQ(sample.m_ClosedHooks, 0);          // a rebuild is not a close
    EXPECT_EQ(g_pObjectEditor->GetPropertyEditors().GetCount(), 5u);
}

TEST_F(ObjectEditorTest, FindPropertyEditorByObjectPropertyAndName)
{
    CEditSample& sample = m_Sample;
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

    flags->GetCheckBox(2)->SetChecked(1);
    EXPECT_TRUE(flags->OnNotify(flags->GetCheckBox(2), 0));
    EXPECT_EQ(sample.m_Flags & 0xFFFF, 4u);
    EXPECT_FALSE(flags->OnNotify(flags->GetCheckBox(2), 1));

    EXPECT_TRUE(flags->Copy(false));
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ(text.GetText(), "Blue");
    EXPECT_TRUE(flags->Clear(false));
    EXPECT_EQ(sample.m_Flags & 0xFFFF, 0u);
    EXPECT_FALSE(flags->GetCheckBox(2)->IsChecked());
    EXPECT_FALSE(flags->Clear(true));            // nothing left to clear
    EXPECT_FALSE(flags->Copy(true));
    GetClipboard().PutText(CJString("Red,Green"));
    EXPECT_TRUE(flags->Paste(false));
    EXPECT_EQ(sample.m_Flags & 0xFFFF, 3u);
    EXPECT_TRUE(flags->GetCheckBox(1)->IsChecked());
    EXPECT_TRUE(flags->Cut(false));
    EXPECT_EQ(sample.m_Flags & 0xFFFF, 0u);
}

TEST(ObjectEditorDisplayName, ComesFromTheSaveObjectsFile)
{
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
