// A strip of tabs over a stack of page windows, one page shown at a time; clicking a tab or
// Ctrl+Tab switches pages with a click sound.
#pragma once

#include "JWindow.h"

class CJTabControl : public CJWindow
{
public:
    explicit            CJTabControl(CJWindow* parent);
                        ~CJTabControl() override;

    // ---- overridden window operations ---------------------------------------------------------
    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 HandleKeyDown(int key) override;
    void                SetRect(const CRect& rect) override;

    // ---- pages --------------------------------------------------------------------------------
    // Adopts the page below the strip, hides the page before it and selects it; its index.
    int                 AddPage(CJWindow* page);
    // Callers pass valid indices; the page already selected changes nothing and plays nothing.
    void                SelectPage(int index, bool silent);
    void                SelectPageSilently(int index)           { SelectPage(index, true); }
    void                SelectPageWindow(CJWindow* page);       // silently; a stranger is ignored
    void                NextPage(bool silent);                  // wrapping around at the ends
    void                PreviousPage(bool silent);
    void                SetTabStripVisible(bool visible);
    void                FitToPages();

    int                 GetPageCount() const                    { return int(m_Pages.GetCount()); }
    CJWindow*           GetPage(int index) const                { return m_Pages[unsigned(index)]; }
    int                 GetSelectedPage() const                 { return m_SelectedPage; }
    int                 GetStripHeight() const                  { return m_StripHeight; }
    int                 GetOverlap() const                      { return m_Overlap; }
    bool                IsTabStripVisible() const               { return m_StripVisible; }
    const CRect&        GetTabRect(int index) const             { return m_TabRects[unsigned(index)]; }

private:
    void                LayOutTabs();

    bool                m_StripVisible;         // the strip is shown and takes clicks and Ctrl+Tab
    CArrayPOD<CJWindow*> m_Pages;               // in the order added; owned as children
    CArrayPOD<CRect>    m_TabRects;             // one per page, in the control's coordinates
    int                 m_StripHeight;          // 0 while the strip is hidden
    int                 m_SelectedPage;
    int                 m_Overlap;              // how far each tab slides under its left neighbour
};
