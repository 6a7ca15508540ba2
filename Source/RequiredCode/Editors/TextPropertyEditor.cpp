/*
 * Implements the edit-box row for both text property types with one template. Static
 * initialisation registers a factory per descriptor type; the factory builds the row and hands it
 * to the object editor. From then on text flows both ways: ReadValueText fills the box from the
 * object, and OnNotify writes the box back through the base class.
 */
#include "TextPropertyEditor.h"

#include "EditorRegistry.h"
#include "Font.h"
#include "JEdit.h"
#include "LocalizedTextTable.h"
#include "ObjectEditor.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

namespace {

const char kEmptySizingText[] = "Let's give them some room";
const char kWidestText[] = "Max Edit Field Width Example Text WWW";

CJString ValueText(const CPStringProperty* property, const void* object)
{
    const char* text = property->GetValue(object);
    return CJString(text ? text : "");
}

// The overload is picked by descriptor type, so the template needs no knowledge of how each type
// holds its text.
CJString ValueText(const CJStringProperty* property, const void* object)
{
    return property->GetValue(object);
}

template <class P>
void CreateTextRow(const CProperty* property, CObjectEditor* editor, void* object, const CProperty* groupProperty,
                   const char* label)
{
    // The downcast holds because each instantiation is registered under the typeid of the same P.
    CTextPropertyEditor<P>* row = new (__FILE__, __LINE__) CTextPropertyEditor<P>(
        editor, object, static_cast<const P*>(property), groupProperty);
    editor->AddPropertyEditor(row, label);
}

const bool s_Registered = [] {
    RegisterPropertyEditorFactory(typeid(CPStringProperty), &CreateTextRow<CPStringProperty>);
    RegisterPropertyEditorFactory(typeid(CJStringProperty), &CreateTextRow<CJStringProperty>);
    return true;
}();

} // namespace

template <class P>
CTextPropertyEditor<P>::CTextPropertyEditor(CObjectEditor* editor, void* object, const P* property,
                                            const CProperty* groupProperty)
    : CPropertyEditor(editor, object, property, groupProperty), m_pTypedProperty(property), m_pEdit(nullptr)
{
}

template <class P>
CJString CTextPropertyEditor<P>::ReadValueText() const
{
    return ValueText(m_pTypedProperty, m_pObject);
}

template <class P>
void CTextPropertyEditor<P>::CreateControls(bool enabled)
{
    CJWindow* parent = GetParentWindow();
    CJString text = ReadValueText();
    if (text.IsEmpty()) {
        // An empty value gives the box nothing to be sized by, so it is built with a filler text
        // that is removed at once.
        m_pEdit = new (__FILE__, __LINE__) CJEdit(parent, CJString(kEmptySizingText));
        m_pEdit->SetText(CJString());
    } else {
        m_pEdit = new (__FILE__, __LINE__) CJEdit(parent, text);
        m_pEdit->SizeToText(kWidestText);
    }
    m_pEdit->m_MaximumLength = 0;
    m_pEdit->SetEnabled(enabled);
    parent->AddChild(m_pEdit, ePlaceRightOfPrevious);
}

template <class P>
bool CTextPropertyEditor<P>::OnNotify(CJWindow* window, int code)
{
    // Before CreateControls m_pEdit is null, and a null window would compare equal to it; the
    // first test rules that out.
    if (!window || window != m_pEdit || code != 1)
        return false;
    // The flag is global, so the earlier value is put back rather than a fixed one.
    const int32_t saved = g_bCheckLocalizationTokens;
    g_bCheckLocalizationTokens = 0;
    SetValueFromText(m_pEdit->GetText());
    g_bCheckLocalizationTokens = saved;
    return true;
}

template <class P>
void CTextPropertyEditor<P>::SetEnabled(bool enabled)
{
    if (m_pEdit)
        m_pEdit->SetEnabled(enabled);
}

template <class P>
void CTextPropertyEditor<P>::UpdateFromValue()
{
    if (m_pEdit)
        m_pEdit->SetText(ReadValueText());
}

// The member definitions live here and the header declares these instantiations extern, so a
// further property type needs its own pair of lines, a ValueText overload and a registration.
template class CTextPropertyEditor<CPStringProperty>;
template class CTextPropertyEditor<CJStringProperty>;
