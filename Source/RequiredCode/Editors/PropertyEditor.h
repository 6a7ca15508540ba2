// The controller of one row of the object editor: it knows the edited storage, the descriptor it
// edits and the descriptor whose group picks the page; it makes the row's controls, answers their
// notifications and offers the editor text clipboard operations on the value.
#pragma once

#include "JString.h"

class CJWindow;
class CObjectEditor;
class CProperty;

class CPropertyEditor
{
public:
                        CPropertyEditor(CObjectEditor* editor, void* object, const CProperty* property,
                                        const CProperty* groupProperty);
    virtual             ~CPropertyEditor();

    virtual void        CreateControls(bool enabled) = 0;     // children of GetParentWindow()
    // True when the row handled it. Code 0: a control was pressed; code 1 with the object editor
    // as the window: the focused row changed.
    virtual bool        OnNotify(CJWindow* window, int code) = 0;
    // Each answers whether the operation is available and performs it unless testOnly is set.
    virtual bool        Cut(bool testOnly);
    virtual bool        Copy(bool testOnly);
    virtual bool        Paste(bool testOnly);
    virtual bool        Clear(bool testOnly);
    virtual bool        SupportsClipboard();                    // false: the text fields do the work
    virtual void        SetEnabled(bool enabled) = 0;
    virtual void        UpdateFromValue() = 0;                  // the controls show the value again

    CJWindow*           GetParentWindow();                      // the page of the row's group
    void                SetValueFromText(const CJString& text);
    // Rebuilds the whole object editor for the same object with change notifications held back.
    // The editor, and this row with it, is gone when it returns: the caller must not touch either.
    void                RefreshObjectEditor();

    CJWindow*           GetLabel() const                        { return m_pLabel; }
    void                SetLabel(CJWindow* label)               { m_pLabel = label; }
    CObjectEditor*      GetObjectEditor() const                 { return m_pObjectEditor; }
    void*               GetObject() const                       { return m_pObject; }
    const CProperty*    GetProperty() const                     { return m_pProperty; }
    const CProperty*    GetGroupProperty() const                { return m_pGroupProperty; }

protected:
    CJWindow*           m_pLabel;               // the name label, or null; set by the editor
    CObjectEditor*      m_pObjectEditor;        // the owner
    void*               m_pObject;              // the edited storage (an object or an array element)
    const CProperty*    m_pProperty;            // the descriptor edited
    const CProperty*    m_pGroupProperty;       // its group picks the page
};

// Held while the editor is rebuilt for a row, so that the changes it makes are not announced.
bool    AreChangeNotificationsSuppressed();
