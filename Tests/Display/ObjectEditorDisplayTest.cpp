// The "Property Window" on a real X display (run under Xvfb by its own ctest entry, a 24-bit
// root): an object with a comment, a caption row, a disabled row, a set of flags and enough rows
// for a scroll bar on its first page, and a second page. Read back with ImageMagick's "import":
// every row of a page stands clear of the others and inside the page, its label is drawn, the
// disabled one dimmed, the focused row's bar darkens its line, and the scroll bar is shown.
#include "DisplayTestSupport.h"
#include "WindowTestSupport.h"

#include "EditorRegistry.h"
#include "JScrollBar.h"
#include "JStatic.h"
#include "JTabControl.h"
#include "JWindowClassicTheme.h"
#include "ObjectEditor.h"
#include "PropertyEditor.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"
#include "VirtualArray.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace DisplayTestSupport;
using namespace WindowTestSupport;

namespace {

class CShade : public CSimpleVirtualArray
{
public:
    const char*     GetName(uint32_t index) override    { static const char* n[] = { "Coral", "Kelp", "Sand" }; return index < 3 ? n[index] : nullptr; }
    CJString        GetNameString(uint32_t index) override { return CJString(GetName(index)); }
    uint32_t        GetCount() override                 { return 3; }
};

CShade* Shades()
{
    static CShade s_List;
    return &s_List;
}

// A value row that only shows its value: the text rows belong to another layer of work, and a
// comment needs some row to be seen. Used only while no other row is registered for texts.
class CShownText : public CPropertyEditor
{
public:
    using CPropertyEditor::CPropertyEditor;
    void CreateControls(bool enabled) override
    {
        CJString text;
        m_pProperty->ValueToText(m_pObject, text);
        m_pText = new (__FILE__, __LINE__) CJStatic(GetParentWindow(), text);
        m_pText->SetEnabled(enabled);
        GetParentWindow()->AddChild(m_pText, ePlaceRightOfPrevious);
    }
    bool OnNotify(CJWindow*, int) override      { return false; }
    void SetEnabled(bool enabled) override      { m_pText->SetEnabled(enabled); }
    void UpdateFromValue() override             {}

    CJStatic* m_pText = nullptr;
};

void CreateShownText(const CProperty* property, CObjectEditor* editor, void* object, const CProperty* group,
                     const char* label)
{
    editor->AddPropertyEditor(new (__FILE__, __LINE__) CShownText(editor, object, property, group), label);
}

} // namespace

namespace editordisplay {

class CScreenSample : public CObject
{
    DECLARE_CLASS_INFO(CScreenSample, CObject)
public:
                        CScreenSample() { ResetToDefaults(); }
                        ~CScreenSample() override { DestructOwnProperties(); }
    int32_t             m_Name = 0, m_Heading = 0, m_Locked = 0, m_Grouped = 0;
    uint32_t            m_Flags = 0;
    int32_t             m_V[30] = {};
};

IMPLEMENT_CLASS_INFO(CScreenSample, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Name", nullptr, m_Name, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CBitVectorProperty, "Flags", nullptr, m_Flags, PROPERTY_SHOWN, Shades(), nullptr, nullptr);
    CLASS_PROPERTY(CIntProperty, "Locked", nullptr, m_Locked, PROPERTY_READ_ONLY, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Heading", nullptr, m_Heading, PROPERTY_SHOWN, 0, nullptr, 0, 0)->SetCaption(true);
    for (int i = 0; i < 30; ++i) {
        static char names[30][12];
        snprintf(names[i], sizeof(names[i]), "Value %d", i);
        AddMemberProperty<CScreenSample, CIntProperty, int32_t>(__FILE__, __LINE__, "m_V",
            uint32_t(CLASS_MEMBER_OFFSET(CScreenSample, m_V) + i * sizeof(int32_t)), names[i], nullptr,
            PROPERTY_SHOWN, 0, nullptr, 0, 0);
    }
    CLASS_PROPERTY(CIntProperty, "Numbers/Grouped", nullptr, m_Grouped, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

} // namespace editordisplay

using editordisplay::CScreenSample;

namespace {

// The windows of one row: its caption line (if any), its label and the controls after it.
struct CRowWindows
{
    std::string             m_Label;
    std::vector<CJWindow*>  m_Windows;
    CRect                   m_Union;
};

class ObjectEditorDisplayTest : public CWindowDisplayTest
{
protected:
    void SetUp() override
    {
        CWindowDisplayTest::SetUp();
        g_pDefaultSkinTheme = GetClassicSkinTheme();
        // Rows for plain numbers and texts: a shown value, unless real rows are registered.
        for (const std::type_info* type : { &typeid(CIntProperty), &typeid(CJStringProperty) })
            if (!FindPropertyEditorFactory(*type))
                RegisterPropertyEditorFactory(*type, &CreateShownText);
    }
    void TearDown() override
    {
        EditObject(nullptr, nullptr);
        GetRecentObjects().RemoveAll();
        SetLevelEditorWindow(nullptr);
        CWindowDisplayTest::TearDown();
    }

    // The rows of a page, top to bottom, from its children (label, controls, next label ...).
    std::vector<CRowWindows> RowsOf(CJWindow* page)
    {
        std::vector<CRowWindows> rows;
        const CList<CPropertyEditor*>& editors = g_pObjectEditor->GetPropertyEditors();
        for (uint32_t i = 0; i < editors.GetCount(); ++i) {
            CJWindow* label = editors[i]->GetLabel();
            if (!label || label->GetParent() != page)
                continue;
            CRowWindows row;
            row.m_Label = label->GetTextCString();
            if (CJWindow* caption = g_pObjectEditor->GetCaption(editors[i])) {
                row.m_Windows.push_back(caption);
                row.m_Label = caption->GetTextCString();
            }
            row.m_Windows.push_back(label);
            // Activation rotates the child list: the walk wraps round at its end.
            for (CJWindow* w = Next(label); w != label && !IsLabelOrCaption(w); w = Next(w))
                if (!dynamic_cast<CJScrollBar*>(w))
                    row.m_Windows.push_back(w);
            row.m_Union = row.m_Windows[0]->GetRect();
            for (CJWindow* w : row.m_Windows) {
                const CRect& r = w->GetRect();
                row.m_Union.Set(std::min(row.m_Union.left, r.left), std::min(row.m_Union.top, r.top),
                                std::max(row.m_Union.right, r.right), std::max(row.m_Union.bottom, r.bottom));
            }
            rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end(),
                  [](const CRowWindows& a, const CRowWindows& b) { return a.m_Union.top < b.m_Union.top; });
        return rows;
    }
    static CJWindow* Next(CJWindow* w)
    {
        return w->GetNextSibling() ? w->GetNextSibling() : w->GetParent()->GetFirstChild();
    }
    bool IsLabelOrCaption(CJWindow* w)
    {
        const CList<CPropertyEditor*>& editors = g_pObjectEditor->GetPropertyEditors();
        for (uint32_t i = 0; i < editors.GetCount(); ++i)
            if (editors[i]->GetLabel() == w || g_pObjectEditor->GetCaption(editors[i]) == w)
                return true;
        return false;
    }
    // Rows apart from one another and inside the page's width left of its scroll bar.
    void ExpectRowsApartAndInside(CJWindow* page, int barWidth)
    {
        std::vector<CRowWindows> rows = RowsOf(page);
        ASSERT_FALSE(rows.empty());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].m_Label);
            EXPECT_GE(rows[i].m_Union.left, 0);
            EXPECT_LE(rows[i].m_Union.right, page->GetWidth() - barWidth) << "clipped at the right";
            if (i + 1 < rows.size()) {
                EXPECT_LE(rows[i].m_Union.bottom, rows[i + 1].m_Union.top) << "overlaps " << rows[i + 1].m_Label;
            }
            for (CJWindow* w : rows[i].m_Windows) {
                const CRect& r = w->GetRect();
                EXPECT_GT(r.GetWidth(), 0);
                EXPECT_GT(r.GetHeight(), 0);
                if (CFont* font = w->GetFont()) {
                    EXPECT_GE(r.GetWidth(), font->GetTextWidth(w->GetText())) << "text cut: " << w->GetTextCString();
                }
            }
        }
    }

    static int Sum(uint32_t c) { return int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF); }

    CScreenSample   m_Sample;
};

TEST_F(ObjectEditorDisplayTest, ThePropertyWindowShowsItsRowsApartUnclippedWithBarAndScrollBar)
{
    OpenX11Window(32);
    if (HasFatalFailure())
        return;
    CSolidWindowTextures textures;
    m_pRoot = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root");
    m_pRoot->SetRectXYWH(0, 0, 800, 600);
    m_pRoot->m_Fill = true;
    m_pRoot->m_FillColor = CPixelColor(30, 30, 30, 255);
    m_pRoot->SetFocus(true);
    SetLevelEditorWindow(m_pRoot);
    void* comment = m_Sample.AddDynamicValueWithDefault(GetCommentProperty());
    ASSERT_TRUE(GetCommentProperty()->ReadText(comment, CJString("Seen on a real screen"), nullptr));

    EditObject(&m_Sample, &m_Sample);
    ASSERT_NE(g_pObjectEditor, nullptr);
    CJTabControl* tabs = g_pObjectEditor->GetTabControl();
    ASSERT_EQ(tabs->GetPageCount(), 2);
    CJWindow* page = tabs->GetPage(0);
    EXPECT_EQ(g_pObjectEditor->GetHeight(), 560) << "no taller than the screen less 40";
    CJScrollBar* bar = nullptr;
    for (CJWindow* w = page->GetFirstChild(); w; w = w->GetNextSibling())
        if (auto* b = dynamic_cast<CJScrollBar*>(w))
            bar = b;
    ASSERT_NE(bar, nullptr) << "the first page is taller than the screen";
    ASSERT_NO_FATAL_FAILURE(ExpectRowsApartAndInside(page, bar->GetWidth()));
    CPropertyEditor* flags = FindPropertyEditorByName(&m_Sample, "Flags", 0);
    CPropertyEditor* name = FindPropertyEditorByName(&m_Sample, "Name", 0);
    CPropertyEditor* locked = FindPropertyEditorByName(&m_Sample, "Locked", 0);
    ASSERT_TRUE(flags && name && locked);
    g_pObjectEditor->FocusPropertyEditor(flags);
    ASSERT_TRUE(page->HasFocus());

    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pRoot, shot, "editor.ppm"));
    // Every label of a row wholly in view is drawn; the read-only one dimmed.
    const CRect& view = page->GetVisibleRect();
    int shownLabels = 0;
    for (const CRowWindows& row : RowsOf(page)) {
        CJWindow* label = row.m_Windows[0];        // the caption line where there is one
        const CRect& r = label->GetAbsoluteRect();
        if (r.top < view.top || r.bottom > view.bottom || strcmp(label->GetTextCString(), " ") == 0)
            continue;
        EXPECT_GT(CountInk(shot, label), 10) << "nothing drawn for " << row.m_Label;
        ++shownLabels;
    }
    EXPECT_GE(shownLabels, 10);
    int enabledContrast = 0, dimmedContrast = 0;
    EXPECT_GT(CountInk(shot, name->GetLabel(), &enabledContrast), 10);
    CountInk(shot, locked->GetLabel(), &dimmedContrast);
    EXPECT_GT(dimmedContrast, 30) << "the read-only row's label is not drawn";
    EXPECT_GT(enabledContrast, dimmedContrast + 80) << "the read-only row's label is not dimmed";
    // The focused row's line is darker than a plain row's line at the same x, right of both
    // rows' controls.
    const int x = view.right - bar->GetWidth() - 4;
    auto lineY = [&](CPropertyEditor* row) {
        const CRect line = g_pObjectEditor->GetRowRect(row);
        return page->GetAbsoluteRect().top - page->GetScrollY() + (line.top + line.bottom) / 2;
    };
    EXPECT_LT(Sum(shot.At(x, lineY(flags))), Sum(shot.At(x, lineY(name))) * 3 / 4) << "no bar on the focused row";
    // The scroll bar is drawn: its column is not the page's plain background.
    const CRect& b = bar->GetVisibleRect();
    ASSERT_GT(b.GetHeight(), 100);
    int differing = 0;
    for (int y = b.top; y < b.bottom; ++y)
        differing += shot.At((b.left + b.right) / 2, y) != shot.At(x, lineY(name));
    EXPECT_GT(differing, b.GetHeight() / 2);
    EXPECT_LE(b.bottom, g_pObjectEditor->GetVisibleRect().bottom) << "the bar's end is cut off";

    // The second page: its row, clear of the tab strip.
    tabs->SelectPageSilently(1);
    CJWindow* second = tabs->GetPage(1);
    ASSERT_NO_FATAL_FAILURE(ExpectRowsApartAndInside(second, 0));
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pRoot, shot, "second.ppm"));
    CPropertyEditor* grouped = FindPropertyEditorByName(&m_Sample, "Grouped", 0);
    ASSERT_NE(grouped, nullptr);
    EXPECT_GT(CountInk(shot, grouped->GetLabel()), 10);
    EXPECT_GE(grouped->GetLabel()->GetVisibleRect().top, second->GetVisibleRect().top);
}

} // namespace
