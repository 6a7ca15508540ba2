// One editing session through the rows, in process: a number typed, a slot appended, slot 2
// deleted, a class picked with Return; the editor closes, and the file it saved holds the result.
#include "EditorRootTestSupport.h"
#include "ScreenWindowTestSupport.h"

#include "ArrayProperty.h"
#include "ArrayPropertyEditors.h"
#include "JButton.h"
#include "JComboBox.h"
#include "JEdit.h"
#include "JSpin.h"
#include "NumberPropertyEditors.h"
#include "ObjectEditor.h"
#include "FileFlags.h"
#include "ObjectFile.h"
#include "ObjectNaming.h"
#include "ObjectPointerProperty.h"
#include "PObjectPropertyEditor.h"
#include "PropertyRowTestClasses.h"

#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

using namespace WindowTestSupport;
using namespace rowtest;

namespace {

// Adds a fresh temporary folder to the editor root, so that the editor has a file to save to when
// it closes. m_Folder keeps the folder's name from SetUp to TearDown.
class EditorRoundTripTest : public editortest::CEditorRootTest
{
protected:
    void SetUp() override
    {
        CEditorRootTest::SetUp();
        m_Folder = StartSavingInNewFolder("/tmp/rowtripXXXXXX", "Holder.txt");
    }
    // The base goes first because its EditObject(nullptr, nullptr) closes an editor the test left
    // open, and closing saves. The folder must still be there for that save.
    void TearDown() override
    {
        CEditorRootTest::TearDown();
        StopSavingInFolder(m_Folder);
    }

    std::string m_Folder;
};

TEST_F(EditorRoundTripTest, TheSavedFileHoldsWhatTheRowsDid)
{
    typedef CNumberSpinPropertyEditor<CIntProperty> CIntRow;
    typedef CTopArrayPropertyEditor<CObjectArrayProperty> CItemsTop;
    typedef CAddNewElementPropertyEditor<CObjectArrayProperty> CItemsAdd;
    typedef CPObjectPropertyEditor<CPObjectProperty> COwnedRow;
    CClassInfo* holderClass = CRowHolder::SGetClassInfo();
    const CObjectArrayProperty* items = static_cast<const CObjectArrayProperty*>(holderClass->FindProperty("Items"));
    const CProperty* weight = CRowItem::SGetClassInfo()->FindProperty("Weight");

    CRowHolder holder;
    items->SetCount(&holder, 3);
    // The slots get the weights 1, 2 and 3, so the numbers read back tell which slot was deleted.
    for (uint32_t i = 0; i < 3; ++i)
        holder.m_Items[i].m_Weight = int32_t(i + 1);
    g_pSaved = &holder;
    ASSERT_TRUE(SaveObjectToFile(&holder, g_SavePath.c_str(), 0));
    EditObject(&holder, &holder);
    ASSERT_NE(nullptr, g_pObjectEditor);
    ASSERT_TRUE(g_pObjectEditor->IsEditable());

    // Typed into the first slot's weight, keystroke by keystroke.
    CIntRow* first = dynamic_cast<CIntRow*>(FindPropertyEditor(&holder.m_Items[0], weight, 0));
    ASSERT_NE(nullptr, first);
    // The field is emptied first; otherwise the keystrokes would join the 1 already shown instead
    // of spelling 42.
    first->GetSpin()->SetText(CJString());
    first->GetSpin()->GetEdit()->TypeText(CJString("42"));
    EXPECT_EQ(42, holder.m_Items[0].m_Weight);

    // A slot appended, then slot 2 deleted.
    dynamic_cast<CItemsAdd*>(FindPropertyEditor(&holder, items, 1))->GetAddButton()->Click();
    ASSERT_EQ(4u, holder.m_Items.GetCount());
    holder.m_Items[3].m_Weight = 9;
    // The delete button sits on the array's top row and names no slot, so the focus tells it which
    // one to remove. Index 1 is the second slot; the weights 42, 2, 3, 9 become 42, 3, 9.
    g_pObjectEditor->FocusPropertyEditor(FindPropertyEditor(&holder.m_Items[1], weight, 0));
    g_pObjectEditor->Update(0.0f);
    dynamic_cast<CItemsTop*>(FindPropertyEditor(&holder, items, 0))->GetDeleteButton()->Click();
    ASSERT_EQ(3u, holder.m_Items.GetCount());

    // A class picked in the shape's list and taken with Return.
    COwnedRow* shape = dynamic_cast<COwnedRow*>(FindPropertyEditor(&holder, holderClass->FindProperty("Shape"), 0));
    ASSERT_NE(nullptr, shape);
    shape->GetCombo()->SelectItem(shape->GetClassNames()->FindIndex("CSquareRowShape", -1), 0);
    // 13 is the Return key. The pointer is checked after it, since selecting the entry and taking
    // it are two steps.
    shape->GetCombo()->HandleKeyDown(13);
    ASSERT_NE(nullptr, holder.m_pShape);

    EditObject(nullptr, nullptr);           // closing saves
    ASSERT_EQ(nullptr, g_pObjectEditor);
    // The checks below read a new object made from the file, so edits that reached memory but not
    // the disk would fail them.
    std::unique_ptr<CRowHolder> reread = ReadBackSaved<CRowHolder>();
    ASSERT_NE(nullptr, reread);
    ASSERT_EQ(3u, reread->m_Items.GetCount());
    EXPECT_EQ(42, reread->m_Items[0].m_Weight);
    EXPECT_EQ(3, reread->m_Items[1].m_Weight);
    EXPECT_EQ(9, reread->m_Items[2].m_Weight);
    ASSERT_NE(nullptr, reread->m_pShape);
    EXPECT_EQ(CSquareRowShape::SGetClassInfo(), reread->m_pShape->GetClassInfo());
}

} // namespace
