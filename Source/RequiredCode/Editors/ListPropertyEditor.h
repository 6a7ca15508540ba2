// The row of a property that holds an index into a named list: a chooser of the list's names and,
// beside it, buttons to edit the chosen item, to run the list's own command on it, to pick it in
// an asset browser and to create a new item.
#pragma once

#include "PropertyEditor.h"

#include <stdint.h>

class CImageBrowserFrameWindow;
class CJButton;
class CJComboBox;
class CListPropertyABC;
class CNewFileOptions;
class CObject;
class CVirtualArray;
class CVirtualTree;

class CListPropertyEditor : public CPropertyEditor
{
public:
                        CListPropertyEditor(const CListPropertyABC* property, const CProperty* groupProperty,
                                            CObjectEditor* editor, void* object);
                        ~CListPropertyEditor() override;

    void                CreateControls(bool enabled) override;
    bool                OnNotify(CJWindow* window, int code) override;
    bool                SupportsClipboard() override                { return false; }
    bool                Cut(bool) override                          { return false; }
    bool                Copy(bool) override                         { return false; }
    bool                Paste(bool) override                        { return false; }
    bool                Clear(bool) override                        { return false; }
    void                SetEnabled(bool enabled) override;          // the chooser only
    void                UpdateFromValue() override;                 // selects the member, notifying

    void                SetListOption(bool rebuildOnEnter)          { m_RebuildOnEnter = rebuildOnEnter; }
    void                SetAllowEdit(bool allow)                    { m_AllowEdit = allow; }
    void                SetAllowNew(bool allow)                     { m_AllowNew = allow; }

    // The browser's "Select" and the new-item dialog's completion.
    void                OnBrowseSelect();
    void                OnNewItemCreated();

    int32_t             GetCurrentIndex() const;
    CVirtualArray*      GetList() const;

    CJComboBox*         GetChooser() const                          { return m_pChooser; }
    CJButton*           GetEditButton() const                       { return m_pEditButton; }
    CJButton*           GetCommandButton() const                    { return m_pCommandButton; }
    CJButton*           GetNewButton() const                        { return m_pNewButton; }
    CJButton*           GetBrowseButton() const                     { return m_pBrowseButton; }
    CImageBrowserFrameWindow* GetOpenBrowser() const                { return m_pOpenBrowser; }
    CNewFileOptions*    GetNewFileOptions() const                   { return m_pNewFileOptions; }
    bool                IsRebuildOnEnter() const                    { return m_RebuildOnEnter; }

private:
    void                StoreIndex(int32_t index);
    void                OpenBrowser();
    void                OpenNewItemDialog();

    const CListPropertyABC* m_pListProperty;    // not owned
    CJComboBox*         m_pChooser;
    CJButton*           m_pEditButton;
    CJButton*           m_pCommandButton;
    CJButton*           m_pNewButton;
    CJButton*           m_pBrowseButton;
    CImageBrowserFrameWindow* m_pOpenBrowser;   // the modal browser while it is open; not owned
    bool                m_RebuildOnEnter;
    bool                m_AllowEdit;
    bool                m_AllowNew;
    CNewFileOptions*    m_pNewFileOptions;      // owned
};

// Where a new item goes when the user starts from the chooser's entry: a folder's own path, an
// item's folder (its name up to the last "/" or "\"), or nothing for no entry.
CJString    GetNewItemLocation(CVirtualTree* tree, CVirtualArray* list, int32_t entry);
