// The asset dependency browser: for one item of one registered list, the objects of every list
// that refer to it ("used by") and the list items it refers to ("uses"). A reference is a list
// property's value: an index into a named list.
#pragma once

#include "DynamicList.h"
#include "JFrameWindow.h"
#include "List.h"
#include "Property.h"

#include <stdint.h>

class CJButton;
class CJComboBox;
class CJHeader;
class CJListBox;
class CObject;
class CVirtualArray;

struct CAssetDependency
{
    uint32_t            m_Index;
    CVirtualArray*      m_pList;
};

// One row: the list's name, the item's file-name part, the property's name and the item's full
// name, tab-separated.
CJString    MakeAssetDependencyRow(CVirtualArray* list, uint32_t index, const CProperty* property);

// A new browser in front of the parent, showing the item (registry index of its list, item index).
void        OpenAssetDependencyBrowser(CJWindow* parent, int32_t listIndex, uint32_t itemIndex);

// What runs between two lists of the backward search so that input keeps arriving; tests give
// their own. Null restores the platform's event pump.
typedef void (*AssetSearchPump)();
void        SetAssetSearchPump(AssetSearchPump pump);

// Finds the objects, among every item of every file-backed registered list, that refer to a target.
class CAssetDependencyFinder : public CPropertyTreeSearchCallBack
{
public:
                        CAssetDependencyFinder();
    void                Visit(CObject*) override {}
    void                VisitListReference(uint32_t index, const CProperty* property, void* object) override;

    // Loads every object of every file-backed list; the event queue is pumped once per list.
    void                FindReferencesTo(CVirtualArray* list, uint32_t index);
    void                Clear();                    // no results, no rows

    const CList<CAssetDependency>& GetResults() const       { return m_Results; }
    CTypedDynamicList<unsigned int>& GetRows()              { return m_Rows; }

private:
    CList<CAssetDependency> m_Results;
    CTypedDynamicList<unsigned int> m_Rows;
    CVirtualArray*      m_pTargetList;
    uint32_t            m_TargetIndex;
    uint32_t            m_CurrentIndex;
    CVirtualArray*      m_pCurrentList;
};

// Finds the registered list items one object refers to.
class CAssetForwardDependencyFinder : public CPropertyTreeSearchCallBack
{
public:
    void                Visit(CObject*) override {}
    // Skips lists that are not registered and item 0 of a list whose item 0 is named "!...".
    void                VisitListReference(uint32_t index, const CProperty* property, void* object) override;

    void                FindReferencesFrom(CObject* object);

    const CList<CAssetDependency>& GetResults() const       { return m_Results; }
    CTypedDynamicList<unsigned int>& GetRows()              { return m_Rows; }

private:
    CList<CAssetDependency> m_Results;
    CTypedDynamicList<unsigned int> m_Rows;
};

class CAssetDependencyBrowserWindow : public CJFrameWindow
{
public:
    // The caller adds the window in front of a parent (ePlaceNone).
    explicit            CAssetDependencyBrowserWindow(CJWindow* parent);
                        ~CAssetDependencyBrowserWindow() override;      // saves the upper header's widths

    int                 HandleKeyDown(int key) override;
    void                SetRect(const CRect& rect) override;
    void                OnChildNotify(CJWindow* sender, int code) override;
    // While a backward search runs the window cannot go: the request is carried out after it.
    int                 OnCloseRequest() override;
    void                Update(float seconds) override;     // carries out a close put off by a search

    void                SetTarget(int32_t listIndex, uint32_t itemIndex);
    void                GoTo(CVirtualArray* list, uint32_t itemIndex);
    void                ShowChosenList();
    void                RefreshDependencies();
    void                EditSelectedItem();

    CJHeader*           GetUpperHeader() const                      { return m_pUpperHeader; }
    CJListBox*          GetUsedByList() const                       { return m_pUsedByList; }
    CJHeader*           GetLowerHeader() const                      { return m_pLowerHeader; }
    CJListBox*          GetUsesList() const                         { return m_pUsesList; }
    CJComboBox*         GetListChooser() const                      { return m_pListChooser; }
    CJListBox*          GetItemList() const                         { return m_pItemList; }
    CJButton*           GetEditButton() const                       { return m_pEditButton; }
    CVirtualArray*      GetChosenList() const                       { return m_pChosenList; }
    CAssetDependencyFinder& GetBackwardFinder()                     { return m_Backward; }
    CAssetForwardDependencyFinder& GetForwardFinder()               { return m_Forward; }
    bool                IsSearching() const                         { return m_Searching; }

private:
    CJHeader*           AddHeader();
    int32_t             GetSelectedListItem();

    CJHeader*           m_pUpperHeader;
    CJListBox*          m_pUsedByList;
    CJHeader*           m_pLowerHeader;
    CJListBox*          m_pUsesList;
    CJComboBox*         m_pListChooser;
    CJListBox*          m_pItemList;
    CJButton*           m_pEditButton;
    int                 m_SpaceBelow;           // window height less the uses list's bottom
    int                 m_Ready;                // window height less the Edit button's top; 0 until built
    CVirtualArray*      m_pChosenList;          // not owned
    CAssetDependencyFinder m_Backward;
    CAssetForwardDependencyFinder m_Forward;
    bool                m_Searching;
    bool                m_CloseAfterSearch;     // a close request came during the search
    bool                m_RefreshAgain;         // the selection changed during the search
};
