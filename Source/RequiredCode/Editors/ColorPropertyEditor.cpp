/*
 * Builds the editor rows for colours and for points with whole or float coordinates, all from
 * labelled number fields placed side by side. Static initialisation registers one factory per
 * property type; CreateControls makes the fields and UpdateFromValue fills them from the member. A
 * change in one field makes OnNotify read all the row's fields and store a complete new value. The
 * colour row also has a spot that draws straight from the member and opens the colour picker on it
 * when clicked.
 */
#include "ColorPropertyEditor.h"

#include "ColorPickerWindow.h"

#include "Command.h"
#include "CommandTemplates.h"
#include "EditorRegistry.h"
#include "OffsetClippedProxyFrame.h"
#include "JSpin.h"
#include "JEdit.h"
#include "JStatic.h"
#include "NumberPropertyEditors.h"
#include "ObjectEditor.h"
#include "PixelColor.h"
#include "ValueProperties.h"

#include <stdint.h>

#include <type_traits>

namespace {

const char kColorSpotText[] = "Color Spot";
const int kSpotSize = 22;
const int kLabelMargin = 1;             // fifths of the font height
const int kFieldMargin = -1;

void CreateColorRow(const CProperty* property, CObjectEditor* editor, void* object, const CProperty* groupProperty,
                    const char* label)
{
    CColorPropertyEditor* row = new (__FILE__, __LINE__) CColorPropertyEditor(
        editor, object, static_cast<const CColorProperty*>(property), groupProperty);
    editor->AddPropertyEditor(row, label);
}

// One factory serves both point types: P fixes the row class and the downcast, so each instance
// must be registered under the typeid of its own P.
template <class P>
void CreatePointRow(const CProperty* property, CObjectEditor* editor, void* object, const CProperty* groupProperty,
                    const char* label)
{
    CTemplatePointPropertyEditor<P>* row = new (__FILE__, __LINE__) CTemplatePointPropertyEditor<P>(
        editor, object, static_cast<const P*>(property), groupProperty);
    editor->AddPropertyEditor(row, label);
}

const bool s_Registered = [] {
    RegisterPropertyEditorFactory(typeid(CColorProperty), &CreateColorRow);
    RegisterPropertyEditorFactory(typeid(CFPointProperty), &CreatePointRow<CFPointProperty>);
    RegisterPropertyEditorFactory(typeid(CPointProperty), &CreatePointRow<CPointProperty>);
    return true;
}();

// A label and its number field, right of what the page holds last. Whole-number fields step
// exactly (a float field would show 1000000 as "1e+06", which reads back as 1).
CJSpin* AddLabelledField(CJWindow* parent, const char* label, const char* sizingText, bool enabled, bool whole)
{
    CJStatic* name = new (__FILE__, __LINE__) CJStatic(parent, label);
    parent->AddChild(name, ePlaceRightOfPrevious, nullptr, kLabelMargin, kDefaultMargin);
    CJSpin* spin;
    if (whole) {
        CIntegerSpin* field = new (__FILE__, __LINE__) CIntegerSpin(parent, sizingText);
        // The widest int32_t range, as point coordinates have no narrower limit here; AddField
        // sets 0 to 255 for colour channels afterwards.
        field->SetValueRange(INT32_MIN, INT32_MAX);
        spin = field;
    } else {
        spin = new (__FILE__, __LINE__) CJSpin(parent, "", sizingText);
    }
    spin->SetEnabled(enabled);
    parent->AddChild(spin, ePlaceRightOfPrevious, nullptr, kFieldMargin, kDefaultMargin);
    return spin;
}

// The two overloads let the point template call one name: the coordinate's type decides between
// float text and exact integer text.
void ShowNumber(CJSpin* spin, float value)
{
    spin->SetTextFloat(value);
}

// Whole coordinates as exact integers: "%g" would turn 1000000 into "1e+06", which reads back as 1.
void ShowNumber(CJSpin* spin, int32_t value)
{
    CJString text;
    text.Format("%d", value);
    spin->SetText(text);
}

float ReadFloat(CJSpin* spin)                   { return spin->GetTextAsFloat(); }
int32_t ReadInt(CJSpin* spin)                   { return spin->GetTextAsInt(); }

// The unnamed property pointer is never read. Its type alone selects the overload, and with it the
// point type returned and the way the text is parsed.
CFPoint ReadPoint(const CFPointProperty*, CJSpin* x, CJSpin* y)
{
    CFPoint point;
    point.x = ReadFloat(x);
    point.y = ReadFloat(y);
    return point;
}

CPoint ReadPoint(const CPointProperty*, CJSpin* x, CJSpin* y)
{
    CPoint point;
    point.x = ReadInt(x);
    point.y = ReadInt(y);
    return point;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CColorSpot
// ---------------------------------------------------------------------------------------------

CColorSpot::CColorSpot(CJWindow* parent, CPixelColor* color, CCommand* command)
    : CJWindow(parent, kColorSpotText), m_pColor(color), m_pCommand(command)
{
}

CColorSpot::~CColorSpot()
{
    // The spot owns its command, which is null for a row created disabled; deleting null does
    // nothing.
    delete m_pCommand;
    m_pCommand = nullptr;
}

void CColorSpot::Draw(COffsetClippedProxyFrame* frame)
{
    CRect rect;
    rect.Set(0, 0, GetClientWidth(), GetClientHeight());
    // The colour is read through the pointer at every draw, so there is no copy to keep up to
    // date, but the edited object must outlive the spot.
    frame->FillRect(rect, *m_pColor);
}

int CColorSpot::HandleMouseDown(int button, const CPoint& point)
{
    // Only button 0 with a command is consumed here; a spot without a command leaves the click to
    // the base class.
    if (button == 0 && m_pCommand) {
        m_pCommand->Execute();
        return 1;
    }
    return CJWindow::HandleMouseDown(button, point);
}

// ---------------------------------------------------------------------------------------------
// CColorPropertyEditor
// ---------------------------------------------------------------------------------------------

CColorPropertyEditor::CColorPropertyEditor(CObjectEditor* editor, void* object, const CColorProperty* property,
                                           const CProperty* groupProperty)
    : CPropertyEditor(editor, object, property, groupProperty), m_pTypedProperty(property), m_pRedSpin(nullptr),
      m_pGreenSpin(nullptr), m_pBlueSpin(nullptr), m_pAlphaSpin(nullptr), m_pSpot(nullptr)
{
}

CJSpin* CColorPropertyEditor::AddField(const char* label, bool enabled)
{
    // Passing true for whole makes AddLabelledField create a CIntegerSpin, and the static_cast on
    // the next line depends on that.
    CJSpin* spin = AddLabelledField(GetParentWindow(), label, "255", enabled, true);
    static_cast<CIntegerSpin*>(spin)->SetIntegerRange(0, 255);
    spin->m_Step = 1.0f;
    return spin;
}

void CColorPropertyEditor::CreateControls(bool enabled)
{
    m_pRedSpin = AddField("R:", enabled);
    m_pGreenSpin = AddField("G:", enabled);
    m_pBlueSpin = AddField("B:", enabled);
    // A null alpha field marks a property without alpha; the other methods test the pointer
    // instead of asking the property again.
    m_pAlphaSpin = m_pTypedProperty->HasAlpha() ? AddField("A:", enabled) : nullptr;
    CCommand* command = nullptr;
    // A row created disabled gets no command, so its spot shows the colour but does not open the
    // picker.
    if (enabled)
        command = new (__FILE__, __LINE__) CObjectFunctionCommand<CColorPropertyEditor>(
            this, &CColorPropertyEditor::OpenColorPicker);
    CJWindow* parent = GetParentWindow();
    // The spot receives the address of the member itself, so values stored by the fields or by the
    // picker appear at its next draw. It also takes over the command.
    m_pSpot = new (__FILE__, __LINE__) CColorSpot(parent, &m_pTypedProperty->Value<CPixelColor>(m_pObject), command);
    m_pSpot->SetSize(kSpotSize, kSpotSize);
    parent->AddChild(m_pSpot, ePlaceRightOfPrevious);
    UpdateFromValue();
}

void CColorPropertyEditor::UpdateFromValue()
{
    // The red field stands for the whole row, because CreateControls makes the fields together;
    // before that there is nothing to fill.
    if (!m_pRedSpin)
        return;
    const CPixelColor& color = m_pTypedProperty->GetValue(m_pObject);
    ShowNumber(m_pRedSpin, int32_t(color.m_Red));
    ShowNumber(m_pGreenSpin, int32_t(color.m_Green));
    ShowNumber(m_pBlueSpin, int32_t(color.m_Blue));
    if (m_pAlphaSpin)
        ShowNumber(m_pAlphaSpin, int32_t(color.m_Alpha));
}

bool CColorPropertyEditor::OnNotify(CJWindow* window, int code)
{
    // Null has to be refused first: in a row without alpha m_pAlphaSpin is null, and a null window
    // would pass the comparison below.
    if (!window || code != 1)
        return false;
    if (window != m_pRedSpin && window != m_pGreenSpin && window != m_pBlueSpin && window != m_pAlphaSpin)
        return false;
    // The colour is rebuilt from all the fields, not just the changed one, and without an alpha
    // field alpha becomes 255. With R 10 and B 30 shown, entering 128 in G passes on 10, 128, 30,
    // 255.
    CPixelColor color;
    color.SetRGBAValid(ReadInt(m_pRedSpin), ReadInt(m_pGreenSpin), ReadInt(m_pBlueSpin),
                       m_pAlphaSpin ? ReadInt(m_pAlphaSpin) : 255);
    m_pTypedProperty->SetValue(m_pObject, color);
    return true;
}

void CColorPropertyEditor::SetEnabled(bool enabled)
{
    // The null test covers both a missing alpha field and a call before CreateControls.
    CJSpin* fields[] = { m_pRedSpin, m_pGreenSpin, m_pBlueSpin, m_pAlphaSpin };
    for (CJSpin* field : fields)
        if (field)
            field->SetEnabled(enabled);
}

void CColorPropertyEditor::OpenColorPicker()
{
    // The picker writes each pick directly into the member, with alpha 255, and goes through
    // neither OnNotify nor SetValue. The number fields follow when UpdateFromValue next runs.
    OpenColorPickerOn(m_pObjectEditor, &m_pTypedProperty->Value<CPixelColor>(m_pObject));
}

// ---------------------------------------------------------------------------------------------
// The point rows
// ---------------------------------------------------------------------------------------------

template <class P>
CTemplatePointPropertyEditor<P>::CTemplatePointPropertyEditor(CObjectEditor* editor, void* object, const P* property,
                                                              const CProperty* groupProperty)
    : CPropertyEditor(editor, object, property, groupProperty), m_pTypedProperty(property), m_pXSpin(nullptr),
      m_pYSpin(nullptr)
{
}

template <class P>
void CTemplatePointPropertyEditor<P>::CreateControls(bool enabled)
{
    // Without extra parentheses, decltype of a member access gives the declared type of x. Adding
    // them would give a reference type, for which is_integral is false, and whole coordinates
    // would then get float fields.
    const bool whole = std::is_integral<decltype(m_pTypedProperty->GetValue(m_pObject).x)>::value;
    m_pXSpin = AddLabelledField(GetParentWindow(), "X:", "10000", enabled, whole);
    m_pYSpin = AddLabelledField(GetParentWindow(), "Y:", "10000", enabled, whole);
    UpdateFromValue();
}

template <class P>
void CTemplatePointPropertyEditor<P>::UpdateFromValue()
{
    if (!m_pXSpin)
        return;
    const auto& point = m_pTypedProperty->GetValue(m_pObject);
    ShowNumber(m_pXSpin, point.x);
    ShowNumber(m_pYSpin, point.y);
}

template <class P>
bool CTemplatePointPropertyEditor<P>::OnNotify(CJWindow* window, int code)
{
    if (!window || code != 1 || (window != m_pXSpin && window != m_pYSpin))
        return false;
    // Both coordinates are read whichever field changed: with 5 and 7 shown, changing X to 6
    // stores (6, 7). The property argument only selects the ReadPoint overload.
    m_pTypedProperty->SetValue(m_pObject, ReadPoint(m_pTypedProperty, m_pXSpin, m_pYSpin));
    return true;
}

template <class P>
void CTemplatePointPropertyEditor<P>::SetEnabled(bool enabled)
{
    if (m_pXSpin)
        m_pXSpin->SetEnabled(enabled);
    if (m_pYSpin)
        m_pYSpin->SetEnabled(enabled);
}

// The template's members are defined in this source file, so other files can link only to the
// instances named here. A further point type needs a line here, a ReadPoint overload and a
// registered factory.
template class CTemplatePointPropertyEditor<CFPointProperty>;
template class CTemplatePointPropertyEditor<CPointProperty>;
