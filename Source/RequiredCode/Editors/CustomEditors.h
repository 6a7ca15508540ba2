// The panels that frames, fonts and sequences add to the object editor: a preview of the frame,
// a table of the font's characters over the interface font's, and a playable sequence preview
// with frame stepping and the hot-spot and coordinate overlays. Each begins with "Preview:".
#pragma once

#include "ObjectEditor.h"

class CFont;
class CFrame;
class CJButton;
class CJCheckBox;
class CJPictureWindow;
class CJRadioButton;
class CJStatic;
class CSequenceBrowserItem;
class CWindowedBrowsableImage;

// The "Preview:" label: at the pane's top-left, or below the anchor and as wide as it.
CJStatic*   AddPreviewLabel(CJWindow* pane, CJWindow* anchor);

class CFrameEditor : public CCustomEditor
{
public:
                        CFrameEditor() : m_pFrame(nullptr), m_pPreview(nullptr) {}
    const char*         GetGroupName() override                     { return nullptr; }
    void                BuildPanel(CJWindow* pane, CJWindow* anchor, CObject* object, CObject* saveObject) override;
    bool                OnNotify(CJWindow*, int) override           { return false; }

    CFrame*             GetFrame() const                            { return m_pFrame; }
    CWindowedBrowsableImage* GetPreview() const                     { return m_pPreview; }

private:
    CFrame*             m_pFrame;               // not owned
    CWindowedBrowsableImage* m_pPreview;        // a child of the pane
};

class CFontEditor : public CCustomEditor
{
public:
                        CFontEditor() : m_pFont(nullptr), m_pPaneFont(nullptr), m_pTable(nullptr), m_pTableFrame(nullptr) {}
                        ~CFontEditor() override;     // frees the table's frame
    const char*         GetGroupName() override                     { return "Load"; }
    void                BuildPanel(CJWindow* pane, CJWindow* anchor, CObject* object, CObject* saveObject) override;
    bool                OnNotify(CJWindow*, int) override           { return false; }

    // The table of codes 0 to 255, 16 by 16 cells of cw by (p1 + p2) pixels: a white pixel at each
    // cell's top-left, the edited font's glyph centred above the interface font's. Owned by the
    // caller.
    static CFrame*      MakeCharacterTable(CFont* font, CFont* interfaceFont);
    static int32_t      GetCellWidth(CFont* font, CFont* interfaceFont);

    CJPictureWindow*    GetTable() const                            { return m_pTable; }
    CFrame*             GetTableFrame() const                       { return m_pTableFrame; }

private:
    CFont*              m_pFont;                // not owned
    CFont*              m_pPaneFont;            // not owned
    CJPictureWindow*    m_pTable;               // a child of the pane
    CFrame*             m_pTableFrame;          // owned
};

class CSequenceEditor : public CCustomEditor
{
public:
                        CSequenceEditor();
    const char*         GetGroupName() override                     { return "Image"; }
    void                BuildPanel(CJWindow* pane, CJWindow* anchor, CObject* object, CObject* saveObject) override;
    // Code 0 of its own controls only.
    bool                OnNotify(CJWindow* window, int code) override;

    CJCheckBox*         GetHotSpotBox() const                       { return m_pShowHotSpot; }
    CJCheckBox*         GetCoordinatesBox() const                   { return m_pShowCoordinates; }
    CJRadioButton*      GetPlayButton() const                       { return m_pPlay; }
    CJRadioButton*      GetPauseButton() const                      { return m_pPause; }
    CJButton*           GetPreviousButton() const                   { return m_pPrevious; }
    CJButton*           GetNextButton() const                       { return m_pNext; }
    CWindowedBrowsableImage* GetPreview() const                     { return m_pPreview; }
    CSequenceBrowserItem* GetPreviewItem() const                    { return m_pItem; }

private:
    CJCheckBox*         m_pShowHotSpot;
    CJCheckBox*         m_pShowCoordinates;     // null without "Sequence of Coordinates"
    CJRadioButton*      m_pPlay;
    CJRadioButton*      m_pPause;
    CJButton*           m_pPrevious;
    CJButton*           m_pNext;
    CWindowedBrowsableImage* m_pPreview;
    CSequenceBrowserItem* m_pItem;              // owned by the preview window
};
