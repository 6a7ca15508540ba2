/*
 * Carries the clipboard and text operations of an editor row, working on the value as text. A
 * value leaves through the descriptor's ValueToText and comes back through its ReadText, after
 * which UpdateFromValue makes the controls catch up. Each clipboard operation first asks
 * SupportsClipboard, which answers no here, so a row type must override it to enable them. A
 * file-wide flag marks the time in which a row has its object editor rebuilt.
 */
#include "PropertyEditor.h"

#include "Clipboard.h"
#include "ObjectEditor.h"
#include "Property.h"

namespace {
bool g_SuppressChangeNotifications = false;
} // namespace

bool AreChangeNotificationsSuppressed()
{
    return g_SuppressChangeNotifications;
}

CPropertyEditor::CPropertyEditor(CObjectEditor* editor, void* object, const CProperty* property,
                                 const CProperty* groupProperty)
    : m_pLabel(nullptr), m_pObjectEditor(editor), m_pObject(object), m_pProperty(property),
      m_pGroupProperty(groupProperty ? groupProperty : property)
{
}

CPropertyEditor::~CPropertyEditor()
{
}

bool CPropertyEditor::SupportsClipboard()
{
    return false;
}

bool CPropertyEditor::Copy(bool testOnly)
{
    if (!SupportsClipboard())
        return false;
    CJString text;
    m_pProperty->ValueToText(m_pObject, text);
    if (text.IsEmpty())
        return false;
    if (!testOnly)
        GetClipboard().PutText(text);
    return true;
}

bool CPropertyEditor::Paste(bool testOnly)
{
    if (!SupportsClipboard())
        return false;
    CJString text;
    if (!GetClipboard().GetText(text))
        return false;
    if (!testOnly) {
        m_pProperty->ReadText(m_pObject, text, nullptr);
        UpdateFromValue();
    }
    return true;
}

bool CPropertyEditor::Clear(bool testOnly)
{
    if (!SupportsClipboard())
        return false;
    CJString text;
    m_pProperty->ValueToText(m_pObject, text);
    if (text.IsEmpty())
        return false;
    if (!testOnly) {
        m_pProperty->ReadText(m_pObject, CJString(""), nullptr);
        UpdateFromValue();
    }
    return true;
}

// Copy decides for both steps: it refuses unsupported rows and empty values, the same tests Clear
// makes, and fills the clipboard before the value is emptied.
bool CPropertyEditor::Cut(bool testOnly)
{
    if (!Copy(testOnly))
        return false;
    Clear(testOnly);
    return true;
}

CJWindow* CPropertyEditor::GetParentWindow()
{
    return m_pObjectEditor->GetGroupWindow(this);
}

void CPropertyEditor::SetValueFromText(const CJString& text)
{
    m_pProperty->ReadText(m_pObject, text, nullptr);
}

void CPropertyEditor::RefreshObjectEditor()
{
    bool previous = g_SuppressChangeNotifications;
    // Reopen destroys this row, so what follows may use only the local and the global, no member.
    // Restoring the saved value keeps an outer suppression in force.
    g_SuppressChangeNotifications = true;
    m_pObjectEditor->Reopen();
    g_SuppressChangeNotifications = previous;
}
