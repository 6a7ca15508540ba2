/*
 * Registers the properties of the sample classes the editor tests work on, and supplies the row
 * and the panel those tests watch. A CButtonRowProperty reaches the screen through a factory
 * registered during static initialisation: the object editor calls CreateButtonRow, which adds a
 * CButtonRow with one button. CPanelSample gets its CTestPanel by a second factory of the same
 * kind. Rows and panel report through static members that tests set and read, and both write to
 * the one log at CButtonRow::s_pLog. These statics outlive a test, so a test that changes one has
 * to put it back.
 */
#include "EditorTestClasses.h"

#include "PropertyTypes.h"
#include "ValueProperties.h"

namespace editortest {

IMPLEMENT_CLASS_INFO(CClipBase, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Number", nullptr, m_Number, PROPERTY_SHOWN, 7, nullptr, 0, 0);
    CLASS_PROPERTY(CJStringProperty, "Text", nullptr, m_Text, PROPERTY_SHOWN, "", nullptr);
}

// Only the added member is registered here; Number and Text belong to the base class's own
// registration.
IMPLEMENT_CLASS_INFO(CClipDerived, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Extra", nullptr, m_Extra, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

IMPLEMENT_CLASS_INFO(CClipOther, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Value", nullptr, m_Value, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

} // namespace editortest

#include "EditorRegistry.h"
#include "EmbeddedObjectProperty.h"
#include "ObjectPointerProperty.h"
#include "JButton.h"
#include "ObjectEditor.h"
#include "VirtualArray.h"

#include <string>


namespace editortest {

namespace {

// Names for the Flags properties. The bound in GetName and the result of GetCount must both match
// the length of the array; index 2 gives "Blue" and index 3 gives null.
class CColourNames : public CSimpleVirtualArray
{
public:
    const char*     GetName(uint32_t index) override    { static const char* n[] = { "Red", "Green", "Blue" }; return index < 3 ? n[index] : nullptr; }
    CJString        GetNameString(uint32_t index) override { return CJString(GetName(index)); }
    uint32_t        GetCount() override                 { return 3; }
};

// The list is a function-local static, built on the first call, so it is ready however early a
// class registration asks for it. Each caller gets the same list.
CColourNames* Colours()
{
    static CColourNames s_List;
    return &s_List;
}

// Makes the row for one CButtonRowProperty. A gap asked for in s_GapBefore is passed on before the
// row is added, so that it lands above the row, and is then set to zero, so that the rows after it
// get none.
void CreateButtonRow(const CProperty* property, CObjectEditor* editor, void* object, const CProperty* group,
                     const char* label)
{
    if (CButtonRow::s_GapBefore) {
        editor->AddPendingGap(CButtonRow::s_GapBefore);
        CButtonRow::s_GapBefore = 0;
    }
    editor->AddPropertyEditor(new (__FILE__, __LINE__) CButtonRow(editor, object, property, group), label);
}

// The initialiser runs for its side effect; the constant merely gives it a place to run before the
// tests. The factory is keyed by typeid, so a plain CIntProperty, which has another type, does not
// get this row.
const bool s_Registered = [] {
    RegisterPropertyEditorFactory(typeid(CButtonRowProperty), &CreateButtonRow);
    return true;
}();

} // namespace

bool CButtonRow::s_Rebuild = false;
int CButtonRow::s_FocusNotices = 0;
int CButtonRow::s_GapBefore = 0;
// The vector belongs to the test that sets it and must live as long as the pointer is set. Null
// turns logging off for rows and panel alike.
std::vector<std::string>* CButtonRow::s_pLog = nullptr;

// The button becomes a child of the row's parent window, placed to the right of the control added
// before it, so the order in which controls are added decides the layout.
void CButtonRow::CreateControls(bool enabled)
{
    m_pButton = new (__FILE__, __LINE__) CJButton(GetParentWindow(), "Press");
    m_pButton->SetEnabled(enabled);
    GetParentWindow()->AddChild(m_pButton, ePlaceRightOfPrevious);
}

// Sorts notifications by sender and code, and returns true only for a press of its own button.
// Logging comes first, so refused notifications are logged too: a press on the row named First
// adds "First 0". Code 1 from the object editor is the focus notice; it is counted and answered
// with false.
bool CButtonRow::OnNotify(CJWindow* window, int code)
{
    if (s_pLog)
        s_pLog->push_back(std::string(m_pProperty->GetName()) + " " + std::to_string(code));
    if (code == 1 && window == (CJWindow*)g_pObjectEditor) {
        ++s_FocusNotices;
        return false;
    }
    if (window != m_pButton || code != 0)
        return false;
    // Refreshing destroys this row during its own call, so the branch must return without touching
    // m_pObject, m_pProperty or m_pButton again.
    if (s_Rebuild) {
        RefreshObjectEditor();      // this row is gone now
        return true;
    }
    // The value is raised in the object itself, through a reference the property gives for
    // m_pObject. A row over a member holding 4 leaves 5 there.
    ++m_pProperty->Value<int32_t>(m_pObject);
    return true;
}

// Needs CreateControls to have run, because m_pButton is null until then.
void CButtonRow::SetEnabled(bool enabled)
{
    m_pButton->SetEnabled(enabled);
}

IMPLEMENT_CLASS_INFO(CEditSample, 1.0f)
{
    CLASS_PROPERTY(CButtonRowProperty, "First", nullptr, m_First, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    // The text before the slash names the page. It is written in lower case on purpose of the test
    // data: it must land on the same page as First, which names none.
    CLASS_PROPERTY(CButtonRowProperty, "general/Second", nullptr, m_Second, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Locked", nullptr, m_Locked, PROPERTY_READ_ONLY, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Hidden", nullptr, m_Hidden, PROPERTY_HIDDEN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Numbers/Grouped", nullptr, m_Grouped, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CBitVectorProperty, "Numbers/Flags", nullptr, m_Flags, PROPERTY_SHOWN, Colours(), nullptr, nullptr);
}

// Forty rows, numbered 0 to 39. The number in each label matches the number of its member, so a
// row found by name leads to the expected value.
IMPLEMENT_CLASS_INFO(CTallSample, 1.0f)
{
    CLASS_PROPERTY(CButtonRowProperty, "Value 0", nullptr, m_V0, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 1", nullptr, m_V1, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 2", nullptr, m_V2, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 3", nullptr, m_V3, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 4", nullptr, m_V4, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 5", nullptr, m_V5, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 6", nullptr, m_V6, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 7", nullptr, m_V7, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 8", nullptr, m_V8, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 9", nullptr, m_V9, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 10", nullptr, m_V10, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 11", nullptr, m_V11, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 12", nullptr, m_V12, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 13", nullptr, m_V13, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 14", nullptr, m_V14, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 15", nullptr, m_V15, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 16", nullptr, m_V16, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 17", nullptr, m_V17, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 18", nullptr, m_V18, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 19", nullptr, m_V19, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 20", nullptr, m_V20, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 21", nullptr, m_V21, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 22", nullptr, m_V22, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 23", nullptr, m_V23, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 24", nullptr, m_V24, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 25", nullptr, m_V25, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 26", nullptr, m_V26, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 27", nullptr, m_V27, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 28", nullptr, m_V28, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 29", nullptr, m_V29, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 30", nullptr, m_V30, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 31", nullptr, m_V31, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 32", nullptr, m_V32, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 33", nullptr, m_V33, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 34", nullptr, m_V34, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 35", nullptr, m_V35, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 36", nullptr, m_V36, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 37", nullptr, m_V37, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 38", nullptr, m_V38, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Value 39", nullptr, m_V39, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

IMPLEMENT_CLASS_INFO(COwnerSample, 1.0f)
{
    CLASS_POINTER_PROPERTY("Held", m_pHeld, PROPERTY_SHOWN, CEditSample::SGetClassInfo(), nullptr);
}

// Covers three ways of holding a CEditSample: by value, by pointer and in an array. Inline differs
// from COwnerSample's Held by the SetInline(true) on the property the macro returns.
IMPLEMENT_CLASS_INFO(CNestSample, 1.0f)
{
    CLASS_EMBEDDED_PROPERTY("Inner", m_Inner, PROPERTY_SHOWN);
    CLASS_POINTER_PROPERTY("Inline", m_pInline, PROPERTY_SHOWN, CEditSample::SGetClassInfo(), nullptr)->SetInline(true);
    CLASS_OBJECT_ARRAY_PROPERTY("Items", m_Items, PROPERTY_SHOWN, nullptr);
}


IMPLEMENT_CLASS_INFO(CCaptionSample, 1.0f)
{
    CLASS_PROPERTY(CButtonRowProperty, "Before", nullptr, m_Before, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Heading", nullptr, m_Heading, PROPERTY_SHOWN, 0, nullptr, 0, 0)->SetCaption(true);
    CLASS_PROPERTY(CButtonRowProperty, "After", nullptr, m_After, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    // A caption that is read-only as well, so the two flags are met together on one row.
    CLASS_PROPERTY(CButtonRowProperty, "Fixed", nullptr, m_Fixed, PROPERTY_READ_ONLY, 0, nullptr, 0, 0)->SetCaption(true);
    CLASS_PROPERTY(CButtonRowProperty, "A Name Far Longer Than Any Label May Be Shown", nullptr, m_Long, PROPERTY_SHOWN,
                   0, nullptr, 0, 0);
}

IMPLEMENT_CLASS_INFO(CRowlessSample, 1.0f)
{
    CLASS_PROPERTY(CButtonRowProperty, "Secret", nullptr, m_Secret, PROPERTY_HIDDEN, 0, nullptr, 0, 0);
}

IMPLEMENT_CLASS_INFO(CFlagsFirstSample, 1.0f)
{
    CLASS_PROPERTY(CBitVectorProperty, "Flags", nullptr, m_Flags, PROPERTY_SHOWN, Colours(), nullptr, nullptr);
    CLASS_PROPERTY(CButtonRowProperty, "After", nullptr, m_After, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

namespace {

// Makes an integer property that no member of CPanelSample stands behind and registers it for the
// class with the given menu mode. Each call registers another property, so the callers make sure
// they call it once per name.
CButtonRowProperty* MakeDynamicRowProperty(const char* name, int32_t menuMode)
{
    CButtonRowProperty* property = new (__FILE__, __LINE__)
        CButtonRowProperty(name, 0, uint32_t(sizeof(int32_t)), PROPERTY_SHOWN, 5, nullptr, 0, 0);
    RegisterDynamicProperty(CPanelSample::SGetClassInfo(), property, menuMode, nullptr);
    return property;
}

void AddTestPanel(CObject*, CObjectEditor* editor)
{
    editor->AddCustomEditor(new (__FILE__, __LINE__) CTestPanel);
}

// Calling SSpare and SReserved here registers both before a test asks for them, and fixes the
// order as Spare, Reserved, Unlisted. The pointer to Unlisted is not kept, unlike the other two,
// which their accessors return.
const bool s_PanelRegistered = [] {
    CPanelSample::SSpare();
    CPanelSample::SReserved();
    MakeDynamicRowProperty("Unlisted", DYNAMIC_MENU_NONE);
    RegisterCustomEditorFactory(CPanelSample::SGetClassInfo(), &AddTestPanel);
    return true;
}();

} // namespace

IMPLEMENT_CLASS_INFO(CPanelSample, 1.0f)
{
    CLASS_PROPERTY(CButtonRowProperty, "One", nullptr, m_One, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CButtonRowProperty, "Two", nullptr, m_Two, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

// The static is initialised on the first call only, so later calls return the same pointer and
// register nothing more. SReserved works the same way.
const CProperty* CPanelSample::SSpare()
{
    static const CProperty* s_pSpare = MakeDynamicRowProperty("Spare", DYNAMIC_MENU_ENABLED);
    return s_pSpare;
}

const CProperty* CPanelSample::SReserved()
{
    static const CProperty* s_pReserved = MakeDynamicRowProperty("Reserved", DYNAMIC_MENU_DISABLED);
    return s_pReserved;
}

const char* CTestPanel::s_pGroup = nullptr;
CJWindow* CTestPanel::s_pAnchor = nullptr;
CJWindow* CTestPanel::s_pPane = nullptr;
bool CTestPanel::s_Take = false;

// Records the pane and anchor for the test to inspect, then adds the button. An anchor puts the
// button below that control; a null anchor means nothing is there to follow, and the button goes
// to the top left of the client area.
void CTestPanel::BuildPanel(CJWindow* pane, CJWindow* anchor, CObject*, CObject*)
{
    s_pAnchor = anchor;
    s_pPane = pane;
    m_pButton = new (__FILE__, __LINE__) CJButton(pane, "Panel");
    if (anchor)
        pane->AddChild(m_pButton, ePlaceBelow, anchor);
    else
        pane->AddChild(m_pButton, ePlaceClientTopLeft);
}

// Logs before deciding, as the rows do, so an entry such as "panel 0" appears whether or not the
// notification is taken. With s_Take false the answer is false for everything; with it true, the
// editor's focus notice, code 1, is still let through.
bool CTestPanel::OnNotify(CJWindow* window, int code)
{
    if (CButtonRow::s_pLog)
        CButtonRow::s_pLog->push_back("panel " + std::to_string(code));
    return s_Take && !(code == 1 && window == (CJWindow*)g_pObjectEditor);
}

} // namespace editortest
