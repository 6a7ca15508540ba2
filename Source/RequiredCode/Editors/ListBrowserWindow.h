// The "List Browser": a free-standing window that shows any registered object list, by folders
// when it has them, and opens its items in the object editor or creates new ones.
#pragma once

#include "JFrameWindow.h"

#include <stdint.h>

class CJButton;
class CJComboBox;
class CJListBox;
class CNewFileOptions;
class CVirtualArray;

class CListBrowserWindow : public CJFrameWindow
{
public:
    explicit            CListBrowserWindow(CJWindow* parent);
                        ~CListBrowserWindow() override;

    void                OnChildNotify(CJWindow* sender, int code) override;
    int                 HandleKeyDown(int key) override;
    void                SetRect(const CRect& rect) override;

    void                ShowSelectedList();
    void                EditSelected();
    void                CreateNewItem();
    void                OnNewItemCreated();

    CJComboBox*         GetListChooser() const                      { return m_pListChooser; }
    CJListBox*          GetListBox() const                          { return m_pListBox; }
    CJButton*           GetEditButton() const                       { return m_pEditButton; }
    CJButton*           GetNewButton() const                        { return m_pNewButton; }
    CNewFileOptions*    GetNewFileOptions() const                   { return m_pNewFileOptions; }
    CVirtualArray*      GetCurrentList() const                      { return m_pCurrentList; }

    static const int    kVisibleRows = 15;
    static const int    kSelectedListLimit = 100;    // characters of the stored list name

private:
    // The selected item of the current list, -1 when no item (a folder, or nothing) is selected.
    int32_t             GetSelectedListItem();

    CJComboBox*         m_pListChooser;
    CJListBox*          m_pListBox;
    CJButton*           m_pEditButton;
    CJButton*           m_pNewButton;
    int                 m_ListBottomGap;        // window height minus the list box's bottom
    int                 m_ButtonGap;            // window height minus the Edit button's top; 0 until built
    CNewFileOptions*    m_pNewFileOptions;      // owned
    CVirtualArray*      m_pCurrentList;         // not owned
};
