// The dialogs that ask for the folder and name of a new asset file (and, for object lists, the
// class of the new object), check them, create a missing folder on request and run the record's
// completion command.
#pragma once

#include "DynamicList.h"
#include "JFrameWindow.h"

class CClassInfo;
class CJComboBox;
class CJEdit;
class CJStatic;
class CNewFileOptions;
class CNewFileOptionsCObject;

class CNewFileDialog : public CJFrameWindow
{
public:
                        CNewFileDialog(CJWindow* parent, CNewFileOptions* options);

    int                 HandleKeyDown(int key) override;        // Enter saves, Escape cancels
    void                OnChildNotify(CJWindow* sender, int code) override;
    virtual void        StoreFields();                          // the fields, trimmed, into the record
    // True when the file may be created: the command has run and the dialog is closing.
    virtual bool        OnSave();
    virtual void        CreateFolderAndSave();

    CJEdit*             GetLocationField() const                { return m_pLocationField; }
    CJEdit*             GetNameField() const                    { return m_pNameField; }
    CJEdit*             GetExtensionField() const               { return m_pExtensionField; }
    CJWindow*           GetSaveButton() const                   { return m_pSaveButton; }
    CJWindow*           GetCancelButton() const                 { return m_pCancelButton; }

protected:
    void                ShowError(const CJString& text);

    CNewFileOptions*    m_pOptions;             // not owned
    CJStatic*           m_pLocationLabel;
    CJEdit*             m_pLocationField;
    CJStatic*           m_pNameLabel;
    CJEdit*             m_pNameField;
    CJStatic*           m_pExtensionLabel;
    CJEdit*             m_pExtensionField;      // shown, never editable
    CJWindow*           m_pSaveButton;
    CJWindow*           m_pCancelButton;
    CJWindow*           m_pLastLabel;           // the next label row goes below it
};

class CNewFileDialogCObject : public CNewFileDialog
{
public:
                        CNewFileDialogCObject(CJWindow* parent, CNewFileOptionsCObject* options);
    void                OnChildNotify(CJWindow* sender, int code) override;   // the class chosen

    CJComboBox*         GetClassChooser() const                 { return m_pClassChooser; }
    CTypedDynamicList<CClassInfo*>& GetClassList()              { return m_ClassList; }

private:
    CJStatic*           m_pClassLabel;          // null with fewer than two classes
    CJComboBox*         m_pClassChooser;        // null with fewer than two classes
    CTypedDynamicList<CClassInfo*> m_ClassList; // the concrete classes at or below the base class
    CNewFileOptionsCObject* m_pClassOptions;    // not owned
};

// Whether a location and a name keep the new file inside its list's folder: no "..", "." or
// empty component, no leading separator, and a plain name.
bool    IsNewFilePathValid(const CJString& location, const CJString& name);
