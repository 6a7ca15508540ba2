/*
 * Shows the dialogs for naming a new file and drives the checks before it may be created. The
 * constructor fills the fields from a record that the caller owns, and OnSave copies them back,
 * tests name, path, existing file and folder in that order, then runs the record's command and
 * closes. A missing folder leads to a question whose button calls CreateFolderAndSave, which goes
 * through OnSave again. The class variant adds a chooser and keeps the chosen class in the same
 * record. The file itself is left to the command.
 */
#include "NewFileDialog.h"

#include "ClassInfo.h"
#include "ClassInfoList.h"
#include "Command.h"
#include "CommandTemplates.h"
#include "FileSystem.h"
#include "JButton.h"
#include "JComboBox.h"
#include "JEdit.h"
#include "JMessageBox.h"
#include "JStatic.h"
#include "LocalizedString.h"
#include "NewFileOptions.h"

#include <string.h>

namespace {

const int kKeyEnter = 13;
const int kKeyEscape = 27;
// The fields are made with these samples, which give them their widths, then given their texts.
const char kSampleLong[] = "123456789012345678901234567890";
const char kSampleShort[] = "1234567890";

CLocalizedString s_ErrorTitle("Error");
CLocalizedString s_FileExists("Can not create file.  File with same name already exists.");
CLocalizedString s_NoName("You must specify a file name.");
CLocalizedString s_NoFolder("Folder does not exist.  Would you like to create a new folder named");
CLocalizedString s_FolderFailed("Could not create folder");
CLocalizedString s_Cancel("Cancel");
CLocalizedString s_CreateFolder("Create Folder");
// Not among the dialog's translated texts: it guards against paths that leave the list's folder.
const char kInvalidPath[] = "The location or name is not valid.";

// The record's type decides the dialog: one that carries a base class gets the variant with the
// class chooser.
CJWindow* CreateNewFileDialog(CJWindow* parent, CNewFileOptions* options)
{
    if (CNewFileOptionsCObject* classOptions = dynamic_cast<CNewFileOptionsCObject*>(options))
        return new (__FILE__, __LINE__) CNewFileDialogCObject(parent, classOptions);
    return new (__FILE__, __LINE__) CNewFileDialog(parent, options);
}

const bool s_Registered = [] {
    SetNewFileDialogFactory(&CreateNewFileDialog);
    return true;
}();

CJString Trimmed(const CJString& text)
{
    CJString result(text);
    result.TrimLeft();
    result.TrimRight();
    return result;
}

CJString Joined(const CJString& folder, const CJString& rest)
{
    CJString path;
    path.MakePath(folder.GetText(), rest.GetText());
    return path;
}

} // namespace

// The tests run on narrow copies, so the arguments stay as they are. An empty name passes here,
// and OnSave refuses it beforehand. Locations such as "maps/town" pass, while "/maps",
// "maps//town" and "maps/" fail because each has an empty component.
bool IsNewFilePathValid(const CJString& location, const CJString& name)
{
    CJString narrowName(name), narrowLocation(location);
    if (narrowName.IsWide())
        narrowName.MakeNarrow();
    if (narrowLocation.IsWide())
        narrowLocation.MakeNarrow();
    const char* n = narrowName.GetText();
    if (strcmp(n, ".") == 0 || strcmp(n, "..") == 0 || strchr(n, '/') || strchr(n, '\\'))
        return false;
    const char* text = narrowLocation.GetText();
    if (!*text)
        return true;                                // straight into the list's folder
    const char* start = text;
    // The terminator counts as a separator, so the last component is tested like the others. For
    // "a/../b" the first piece "a" has length 1 and passes, then ".." has length 2 and ends the
    // loop with false. A piece like "..." has length 3 and is an ordinary name.
    for (const char* p = text;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            size_t length = size_t(p - start);
            if (length == 0 || (length == 1 && start[0] == '.') || (length == 2 && start[0] == '.' && start[1] == '.'))
                return false;
            if (*p == 0)
                return true;
            start = p + 1;
        }
    }
}

CNewFileDialog::CNewFileDialog(CJWindow* parent, CNewFileOptions* options)
    : CJFrameWindow(parent, options->m_Title), m_pOptions(options)
{
    AddCloseButton();
    m_pLocationLabel = new (__FILE__, __LINE__) CJStatic(this, "Location:");
    AddChild(m_pLocationLabel, ePlaceClientTopLeft);
    m_pLocationField = new (__FILE__, __LINE__) CJEdit(this, CJString(kSampleLong));
    m_pLocationField->SetText(options->m_Location);
    // "/" is missing from this set because a location may name nested folders. The name field
    // below forbids it as well.
    m_pLocationField->SetForbiddenCharacters("\\:;*?\"><|");
    AddChild(m_pLocationField, ePlaceRightOfPrevious);
    m_pLastLabel = m_pLocationLabel;

    m_pNameLabel = new (__FILE__, __LINE__) CJStatic(this, "Name:");
    AddChild(m_pNameLabel, ePlaceBelowRightAligned, m_pLastLabel);
    m_pLastLabel = m_pNameLabel;
    m_pNameField = new (__FILE__, __LINE__) CJEdit(this, CJString(kSampleLong));
    m_pNameField->SetText(options->m_Name);
    m_pNameField->SetForbiddenCharacters("/\\:;*?\"><|");
    AddChild(m_pNameField, ePlaceRightOfPrevious);

    m_pExtensionLabel = new (__FILE__, __LINE__) CJStatic(this, "Extension:");
    AddChild(m_pExtensionLabel, ePlaceBelowRightAligned, m_pLastLabel);
    // Left pointing at the lowest label, so that the derived constructor can put its class row
    // beneath it.
    m_pLastLabel = m_pExtensionLabel;
    m_pExtensionField = new (__FILE__, __LINE__) CJEdit(this, CJString(kSampleShort));
    m_pExtensionField->SetText(options->m_Extension);
    m_pExtensionField->SetEnabled(false);
    AddChild(m_pExtensionField, ePlaceRightOfPrevious);

    m_pSaveButton = new (__FILE__, __LINE__) CJButton(this, "Save");
    AddChild(m_pSaveButton, ePlaceRightOf, m_pNameField);
    m_pCancelButton = new (__FILE__, __LINE__) CJButton(this, s_Cancel.GetString());
    AddChild(m_pCancelButton, ePlaceBelowPrevious);
    EqualizeWidths(m_pSaveButton, m_pCancelButton);

    // Stretches the location field to the right edge of the window, less one spacing. With width
    // 400, spacing 8 and left edge 80 the field becomes 312 wide. The test keeps the width from
    // reaching zero or below.
    int right = GetWidth() - GetSiblingSpacing();
    if (right > m_pLocationField->GetRect().left)
        m_pLocationField->SetWidth(right - m_pLocationField->GetRect().left);
    ActivateChild(m_pNameField);
}

// The record is overwritten before any check, so it holds the last input even when saving is
// refused. The extension is copied untrimmed, as the user cannot edit it.
void CNewFileDialog::StoreFields()
{
    m_pOptions->m_Location = Trimmed(m_pLocationField->GetText());
    m_pOptions->m_Name = Trimmed(m_pNameField->GetText());
    m_pOptions->m_Extension = m_pExtensionField->GetText();
}

void CNewFileDialog::ShowError(const CJString& text)
{
    CJMessageBox* box = new (__FILE__, __LINE__) CJMessageBox(this, s_ErrorTitle.GetString(), text, nullptr,
                                                              nullptr, nullptr, 1);
    OpenModalWindow(box, ePlaceCentered);
}

// False means the dialog stays open, either after an error or while the folder question waits for
// its answer.
bool CNewFileDialog::OnSave()
{
    StoreFields();
    CNewFileOptions& o = *m_pOptions;
    if (o.m_Name.IsEmpty()) {
        ShowError(s_NoName.GetString());
        return false;
    }
    // This must come before any path is built, because the file and folder tests below use the
    // text as it stands.
    if (!IsNewFilePathValid(o.m_Location, o.m_Name)) {
        ShowError(CJString(kInvalidPath));
        return false;
    }
    // The full name is relative to the list's folder. The base folder is joined on just for the
    // tests on disk.
    o.m_FullName.MakePath(o.m_Location.GetText(), o.m_Name.GetText(), o.m_Extension.GetText());
    CJString file = Joined(o.m_BaseFolder, o.m_FullName);
    // Being able to open the file is what counts as its existing.
    if (CanOpenFile(file.GetText(), GetAbsolutePathFlags(file.GetText()))) {
        ShowError(s_FileExists.GetString());
        return false;
    }
    // With no location the base folder itself is tested. If that is empty too, there is no folder
    // to look for and the test is skipped.
    CJString folder = o.m_Location.IsEmpty() ? o.m_BaseFolder : Joined(o.m_BaseFolder, o.m_Location);
    if (folder.IsEmpty() || DataPathExists(folder.GetText(), GetAbsolutePathFlags(folder.GetText()))) {
        // The command runs before the dialog closes and finds its input in the record. Without a
        // command the dialog simply closes.
        if (CCommand* command = o.GetCommand())
            command->Execute();
        OnCloseRequest();
        return true;
    }
    CJString question;
    question.Format("%s \"%s\"", s_NoFolder.GetText(), o.m_Location.GetText());
    CJMessageBox* box = new (__FILE__, __LINE__) CJMessageBox(this, s_ErrorTitle.GetString(), question, nullptr,
                                                              &s_Cancel.GetString(), nullptr, 1);
    // This button alone carries a command. Cancel has none, so it leaves the dialog open with the
    // fields as typed.
    box->AddButton(s_CreateFolder.GetString(),
                   new (__FILE__, __LINE__) CObjectFunctionCommand<CNewFileDialog>(this, &CNewFileDialog::CreateFolderAndSave));
    OpenModalWindow(box, ePlaceCentered);
    return false;
}

// Uses the location that OnSave stored before asking. Once the folder exists, OnSave repeats its
// checks from the start and can now get past the folder test. If creation fails, the error is
// shown and nothing is saved.
void CNewFileDialog::CreateFolderAndSave()
{
    CJString folder = Joined(m_pOptions->m_BaseFolder, m_pOptions->m_Location);
    if (!CreateFolder(folder.GetText(), 0)) {
        ShowError(s_FolderFailed.GetString());
        return;
    }
    OnSave();
}

// The base class gets the key first, and Enter and Escape act here if it did not use them. A
// result of 1 means the key was handled.
int CNewFileDialog::HandleKeyDown(int key)
{
    if (CJFrameWindow::HandleKeyDown(key))
        return 1;
    if (key == kKeyEnter) {
        OnSave();
        return 1;
    }
    if (key == kKeyEscape) {
        OnCloseRequest();
        return 1;
    }
    return 0;
}

void CNewFileDialog::OnChildNotify(CJWindow* sender, int code)
{
    if (code == 0 && sender == m_pSaveButton) {
        OnSave();
        return;
    }
    if (code == 0 && sender == m_pCancelButton) {
        OnCloseRequest();
        return;
    }
    CJFrameWindow::OnChildNotify(sender, code);
}

// The base constructor has already built the common rows and set m_pLastLabel. Abstract classes
// are left out, since no object can be made of them.
CNewFileDialogCObject::CNewFileDialogCObject(CJWindow* parent, CNewFileOptionsCObject* options)
    : CNewFileDialog(parent, options), m_pClassLabel(nullptr), m_pClassChooser(nullptr), m_pClassOptions(options)
{
    CClassInfoList& classes = GetClassInfoList();
    for (uint32_t i = 0; i < classes.GetCount(); ++i) {
        CClassInfo* record = classes.GetAt(i);
        if (record && !record->IsAbstract() && record->IsKindOf(options->m_pBaseClass))
            m_ClassList.Add(record->GetShortName(), record);
    }
    // The first class is chosen at once, so the record is complete when the user leaves the
    // chooser alone or when a single match means there is none. With no match the record's class
    // is left as it was.
    if (m_ClassList.GetCount())
        options->m_pChosenClass = m_ClassList.GetRecord(0)->m_Value;
    if (m_ClassList.GetCount() > 1) {
        m_pClassLabel = new (__FILE__, __LINE__) CJStatic(this, "Class:");
        AddChild(m_pClassLabel, ePlaceBelowRightAligned, m_pLastLabel);
        m_pLastLabel = m_pClassLabel;
        // The chooser works on m_ClassList itself, so its indices are those of the list, as
        // OnChildNotify relies on.
        m_pClassChooser = new (__FILE__, __LINE__) CJComboBox(this, &m_ClassList, 999999, nullptr);
        AddChild(m_pClassChooser, ePlaceRightOfPrevious);
        m_pClassChooser->SetText(m_ClassList.GetNameString(0));
    }
}

void CNewFileDialogCObject::OnChildNotify(CJWindow* sender, int code)
{
    if (code == 1 && sender && sender == m_pClassChooser) {
        // A selection outside the list keeps the class chosen before. Save and Cancel go on to the
        // base class.
        int32_t index = m_pClassChooser->GetSelectedItem();
        if (index >= 0 && uint32_t(index) < m_ClassList.GetCount())
            m_pClassOptions->m_pChosenClass = m_ClassList.GetRecord(uint32_t(index))->m_Value;
        return;
    }
    CNewFileDialog::OnChildNotify(sender, code);
}
