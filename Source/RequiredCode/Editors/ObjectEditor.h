// The "Property Window": one reflective object edited as rows grouped into tab pages, with the
// custom panels its class adds, a history of recently edited objects for Back, and the save of
// the object's file when the window closes.
#pragma once

#include "JFrameWindow.h"
#include "JSolidWindow.h"
#include "List.h"

class CClassInfo;
class CJButton;
class CJMenuBar;
class CJStatic;
class CJTabControl;
class CObject;
class CObjectEditor;
class CProperty;
class CPropertyEditor;

// A panel a class adds to its editor (previews, font and sequence tools).
class CCustomEditor
{
public:
    virtual             ~CCustomEditor() {}
    virtual const char* GetGroupName() = 0;                     // null or empty: "General"
    // Creates the panel's controls in the pane below the anchor (top-left when it is null).
    virtual void        BuildPanel(CJWindow* pane, CJWindow* anchor, CObject* object, CObject* saveObject) = 0;
    virtual bool        OnNotify(CJWindow* window, int code) = 0;
};

// The page of one group.
class CPropertyPane : public CJSolidWindow
{
public:
                        CPropertyPane(CObjectEditor* editor, const CJString& name);
    void                Draw(COffsetClippedProxyFrame* frame) override;         // the focused row's bar
    int                 HandleMouseDown(int button, const CPoint& point) override;  // a click on a row
    void                SetRect(const CRect& rect) override;

private:
    CObjectEditor*      m_pEditor;              // the owner
};

struct CObjectEditorCatagory
{
    CJString            m_Name;                 // as its first row or panel named it; "General" for none
    CJWindow*           m_pFirstLabel = nullptr;
    CJWindow*           m_pLastLabel = nullptr; // new labels go below it
    CPropertyPane*      m_pPane = nullptr;      // a child of the editor's tab control
};

// One record of the history: what was edited and where its window stood.
struct CRecentObject
{
    CObject*            m_pObject;
    CObject*            m_pSaveObject;
    int                 m_Page;
    int                 m_ScrollY;              // of that page, pixels
};

class CObjectEditor : public CJFrameWindow
{
public:
                        CObjectEditor(CJWindow* parent, CObject* object, CObject* saveObject);
                        ~CObjectEditor() override;

    void                Update(float seconds) override;
    int                 HandleKeyDown(int key) override;
    int                 HandleShortcutKey(int key) override;    // leaves Ctrl+C, V and X to editing
    void                OnChildNotify(CJWindow* sender, int code) override;
    int                 Cut(bool perform) override;
    int                 Copy(bool perform) override;
    int                 Paste(bool perform) override;
    int                 Delete(bool perform) override;
    void                SetRect(const CRect& rect) override;
    virtual void        HandleChildNotify(CJWindow* sender, int code);

    // Called by a property type's row builder right after it made the row; a null name makes
    // no label.
    void                AddPropertyEditor(CPropertyEditor* row, const char* name);
    void                AddCustomEditor(CCustomEditor* panel);
    CObjectEditorCatagory* FindOrCreateGroup(CPropertyEditor* row);
    CObjectEditorCatagory* FindOrCreateGroupByName(const char* name);
    CJWindow*           GetGroupWindow(CPropertyEditor* row);
    CPropertyEditor*    GetFocusedPropertyEditor();
    void                FocusPropertyEditor(CPropertyEditor* row);
    // Rebuilds the editor for the same objects; this editor is deleted during the call.
    void                Reopen();
    void                GoBack();
    void                InsertDynamicProperty(int entry);
    void                BrowseAssetDependencies();
    // The rectangle of a row in its pane's content: full width, around its label.
    CRect               GetRowRect(CPropertyEditor* row);
    // Where a class puts its own controls (AddEditorControls): below the first group's last name
    // label; null when there are no rows.
    CJWindow*           GetClassControlAnchor();
    // The full-width line naming a row whose property asks for a caption; null for other rows.
    CJStatic*           GetCaption(CPropertyEditor* row);

    bool                IsEditable() const                      { return m_Editable; }
    bool                IsBuildingRows() const                  { return m_BuildingRows; }
    void                AddPendingGap(int pixels)               { m_PendingGap += pixels; }
    CObject*            GetObject() const                       { return m_pObject; }
    CObject*            GetSaveObject() const                   { return m_pSaveObject; }
    CJTabControl*       GetTabControl() const                   { return m_pTabControl; }
    CJButton*           GetBackButton() const                   { return m_pBackButton; }
    CJMenuBar*          GetMenuBar() const                      { return m_pMenuBar; }
    const CList<CPropertyEditor*>& GetPropertyEditors() const   { return m_PropertyEditors; }
    const CList<CObjectEditorCatagory*>& GetGroups() const      { return m_Groups; }

private:
    CJWindow*           AddNameLabel(const char* name, CObjectEditorCatagory* group, const CJString& description);
    void                AddMenuBar();
    void                SetTitleFromSaveObject();
    int                 GetHeightLimit(CJWindow* parent);
    void                AddCaptionLine(CPropertyEditor* row, bool enabled);
    void                KeepLaterRowsBelow(uint32_t index);
    int                 PassToFocusedRow(bool (CPropertyEditor::*operation)(bool), bool perform);

    CJMenuBar*          m_pMenuBar;
    int                 m_PendingGap;           // pixels above the next label; consumed by it
    CObject*            m_pObject;              // edited; not owned
    CObject*            m_pSaveObject;          // whose file holds the object; not owned
    bool                m_Editable;
    bool                m_BuildingRows;         // the pages defer their children's places meanwhile
    CList<CPropertyEditor*> m_PropertyEditors;  // owned, in creation order
    CList<CCustomEditor*> m_CustomEditors;      // owned
    CPropertyEditor*    m_pLastFocused;         // change detection only
    CList<CObjectEditorCatagory*> m_Groups;     // owned, in order of first use
    CJButton*           m_pBackButton;          // only with two or more history records
    CJTabControl*       m_pTabControl;
    // The caption rows: their name, and the line once it is made (a child of the row's pane).
    struct CCaption
    {
        CPropertyEditor*    m_pRow;
        CJString            m_Text;
        CJStatic*           m_pLine;
    };
    CList<CCaption>     m_Captions;
};

extern CObjectEditor*   g_pObjectEditor;
extern bool             g_bReopeningObjectEditor;

// At most kRecentObjectLimit records, oldest first.
const unsigned kRecentObjectLimit = 100;
CList<CRecentObject>&   GetRecentObjects();

// Closes the open editor; a non-null object then gets a new one in the level editor's window
// (none when that window is not open).
void                EditObject(CObject* object, CObject* saveObject);
void                EditObjectAgain(CObject* object, CObject* saveObject);
CPropertyEditor*    FindPropertyEditor(const void* object, const CProperty* property, int n);
CPropertyEditor*    FindPropertyEditorByName(CObject* object, const char* propertyName, int n);
// Called before an object is deleted: an editor on it closes, and a history that refers to it is
// emptied, so that nothing keeps a pointer to it.
void                ForgetRecentObject(CObject* object);
// The display name the title shows for a save object's file path.
CJString            GetObjectEditorDisplayName(const char* path);
