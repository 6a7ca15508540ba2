// The property rows on a real X display (run under Xvfb by its own ctest entry, with xdotool): a
// sample with a row of every kind and a comment, then a holder with three slots, read back with
// ImageMagick's "import"; a user clicks into a text row and a spin and types, with each press held
// as a hand holds it, and the object and the file the editor saves on closing hold what was typed.
#include "DisplayTestSupport.h"
#include "WindowTestSupport.h"

#include "ArrayProperty.h"
#include "ArrayPropertyEditors.h"
#include "BitVectorPropertyEditor.h"
#include "ClassInfoPropertyEditor.h"
#include "ColorPropertyEditor.h"
#include "FileFlags.h"
#include "JCheckBox.h"
#include "JEdit.h"
#include "JSpin.h"
#include "JTabControl.h"
#include "JWindowClassicTheme.h"
#include "KeyboardState.h"
#include "NumberPropertyEditors.h"
#include "ObjectEditor.h"
#include "ObjectFile.h"
#include "ObjectNaming.h"
#include "PObjectPropertyEditor.h"
#include "PropertyRowTestClasses.h"
#include "PropertyTypes.h"
#include "ScreenWindow.h"
#include "TextPropertyEditor.h"
#include "ValueProperties.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace DisplayTestSupport;
using namespace rowtest;

namespace {

class PropertyRowsDisplayTest : public CEditorScreenDisplayTest
{
protected:
    void SetUp() override
    {
        CEditorScreenDisplayTest::SetUp();
        m_Folder = StartSavingInNewFolder("/tmp/rowshowXXXXXX", "Sample.txt");
    }
    void TearDown() override
    {
        CEditorScreenDisplayTest::TearDown();
        StopSavingInFolder(m_Folder);
    }

    // Every row of the open editor on its first page: a drawn label, wholly in view, clear of the
    // next row's label and of the page's right edge. Answers the rows checked.
    int ExpectRowsShown(const CShot& shot)
    {
        CJWindow* page = g_pObjectEditor->GetTabControl()->GetPage(0);
        const CRect& view = page->GetVisibleRect();
        std::vector<CJWindow*> labels;
        const CList<CPropertyEditor*>& rows = g_pObjectEditor->GetPropertyEditors();
        for (uint32_t i = 0; i < rows.GetCount(); ++i) {
            CJWindow* label = rows[i]->GetLabel();
            if (label && label->GetParent() == page && strcmp(label->GetTextCString(), " ") != 0)
                labels.push_back(label);
        }
        std::sort(labels.begin(), labels.end(), [](CJWindow* a, CJWindow* b) { return a->GetRect().top < b->GetRect().top; });
        int checked = 0;
        for (size_t i = 0; i < labels.size(); ++i) {
            const CRect& r = labels[i]->GetVisibleRect();
            if (labels[i]->GetAbsoluteRect().bottom > view.bottom)
                continue;
            SCOPED_TRACE(labels[i]->GetTextCString());
            EXPECT_GT(CountInk(shot, labels[i]), 10) << "label not drawn";
            EXPECT_LE(r.right, view.right);
            if (i + 1 < labels.size()) {
                EXPECT_LE(labels[i]->GetRect().bottom, labels[i + 1]->GetRect().top) << "overlaps the next row";
            }
            ++checked;
        }
        return checked;
    }

    std::string         m_Folder;
};

typedef CNumberSpinPropertyEditor<CIntProperty>     CIntRow;
typedef CNumberSpinPropertyEditor<CUintProperty>    CUintRow;
typedef CTextPropertyEditor<CJStringProperty>       CTitleRow;

TEST_F(PropertyRowsDisplayTest, RowsOfEveryKindShowAndTakeWhatAUserTypes)
{
    ASSERT_NO_FATAL_FAILURE(OpenScreen());
    CRowSample sample;
    sample.m_Count = 7;
    void* comment = sample.AddDynamicValueWithDefault(GetCommentProperty());
    ASSERT_TRUE(GetCommentProperty()->ReadText(comment, CJString("Rows on a real screen"), nullptr));
    g_pSaved = &sample;
    EditObject(&sample, &sample);
    ASSERT_NE(nullptr, g_pObjectEditor);
    // A row of every kind was built.
    auto* maximum = dynamic_cast<CUintRow*>(FindPropertyEditorByName(&sample, "Maximum Count", 0));
    auto* count = dynamic_cast<CIntRow*>(FindPropertyEditorByName(&sample, "Count", 0));
    auto* title = dynamic_cast<CTitleRow*>(FindPropertyEditorByName(&sample, "Title", 0));
    ASSERT_TRUE(maximum && count && title);
    EXPECT_NE(nullptr, dynamic_cast<CCheckBoxPropertyEditor<CBoolProperty>*>(FindPropertyEditorByName(&sample, "Enabled", 0)));
    EXPECT_NE(nullptr, dynamic_cast<CPClassInfoPropertyEditor*>(FindPropertyEditorByName(&sample, "Shape Class", 0)));
    EXPECT_NE(nullptr, dynamic_cast<CColorPropertyEditor*>(FindPropertyEditorByName(&sample, "Color", 0)));
    m_pScreen->Update(0.0f);

    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pScreen, shot, "rows.ppm"));
    EXPECT_GE(ExpectRowsShown(shot), 8);
    // The named value "Unlimited" checked beside an empty field.
    ASSERT_EQ(1u, maximum->GetNamedValueBoxCount());
    CJCheckBox* unlimited = maximum->GetNamedValueBox(0);
    EXPECT_STREQ("Unlimited", unlimited->GetTextCString());
    EXPECT_TRUE(unlimited->IsChecked());
    EXPECT_GT(CountInk(shot, unlimited), 20) << "\"Unlimited\" is not drawn";
    EXPECT_GE(unlimited->GetAbsoluteRect().left, maximum->GetSpin()->GetAbsoluteRect().right) << "overlaps the field";

    // Typed into the text row and the spin through the X server.
    ASSERT_TRUE(ClickOn(title->GetEdit())) << "xdotool is needed";
    ASSERT_TRUE(Keys({ "k", "e", "l", "p" }));
    EXPECT_STREQ("kelp", sample.m_Title.GetText());
    ASSERT_TRUE(ClickOn(count->GetSpin()->GetEdit()));
    ASSERT_TRUE(Keys({ "End", "BackSpace", "BackSpace", "4", "2" }));
    EXPECT_EQ(42, sample.m_Count);
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pScreen, shot, "typed.ppm"));
    EXPECT_GT(CountInk(shot, title->GetEdit()), 10) << "the typed text is not drawn";

    // Closing saves; the file holds what was typed.
    EditObject(nullptr, nullptr);
    std::unique_ptr<CRowSample> reread = ReadBackSaved<CRowSample>();
    ASSERT_NE(nullptr, reread);
    EXPECT_STREQ("kelp", reread->m_Title.GetText());
    EXPECT_EQ(42, reread->m_Count);
}

TEST_F(PropertyRowsDisplayTest, ThreeSlotsShowApartWithTheirArrayRows)
{
    ASSERT_NO_FATAL_FAILURE(OpenScreen());
    const CObjectArrayProperty* items =
        static_cast<const CObjectArrayProperty*>(CRowHolder::SGetClassInfo()->FindProperty("Items"));
    CRowHolder holder;
    items->SetCount(&holder, 3);
    EditObject(&holder, &holder);
    ASSERT_NE(nullptr, g_pObjectEditor);
    ASSERT_NE(nullptr, dynamic_cast<CTopArrayPropertyEditor<CObjectArrayProperty>*>(FindPropertyEditor(&holder, items, 0)));
    const CProperty* weight = CRowItem::SGetClassInfo()->FindProperty("Weight");
    std::vector<CJWindow*> weights;
    for (uint32_t i = 0; i < 3; ++i) {
        CPropertyEditor* row = FindPropertyEditor(&holder.m_Items[i], weight, 0);
        ASSERT_NE(nullptr, row) << "slot " << i;
        weights.push_back(row->GetLabel());
    }
    m_pScreen->Update(0.0f);
    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pScreen, shot, "slots.ppm"));
    EXPECT_GE(ExpectRowsShown(shot), 6);
    for (uint32_t i = 0; i + 1 < 3; ++i)
        EXPECT_LT(weights[i]->GetAbsoluteRect().bottom, weights[i + 1]->GetAbsoluteRect().top + 1) << "slot " << i;
}

} // namespace
