// The tool palette: the frame skin's background with two raised grip bars, then the children.
#include "JToolPalette.h"

#include "OffsetClippedProxyFrame.h"

// Paints and insets a frame window whose content starts 8 units in from the edge that carries the
// grip. The orientation given at construction picks that edge for the client offsets and the bars
// alike; a value outside the enumeration gets neither.
CJToolPalette::CJToolPalette(CJWindow* parent, int orientation)
    : CJFrameWindow(parent), m_Orientation(orientation)
{
    SetOuterMargin(2 * GetUnit());
    SetSiblingSpacing(GetUnit());
}

int CJToolPalette::GetClientOffsetX()
{
    return m_Orientation == eToolPaletteRow ? 8 * GetUnit() : 0;
}

int CJToolPalette::GetClientOffsetY()
{
    return m_Orientation == eToolPaletteColumn ? 8 * GetUnit() : 0;
}

void CJToolPalette::Draw(COffsetClippedProxyFrame* frame)
{
    DrawSkinBackground(frame);
    CJWindow::Draw(frame);
}

void CJToolPalette::DrawSkinBackground(CFrameInterface* frame)
{
    CJFrameWindow::DrawSkinBackground(frame);
    CRect first;
    CRect second;
    if (m_Orientation == eToolPaletteRow) {
        // The bars are measured in pixels, not units: each is 6 across, with 1 pixel between them.
        first.Set(3, 1, 9, GetHeight() - 1);
        second.Set(10, 1, 16, GetHeight() - 1);
    } else if (m_Orientation == eToolPaletteColumn) {
        first.Set(1, 3, GetWidth() - 1, 9);
        second.Set(1, 10, GetWidth() - 1, 16);
    } else {
        return;
    }
    DrawBevelBox(GetFont(), frame, first, 1, 15, 0);
    DrawBevelBox(GetFont(), frame, second, 1, 15, 0);
}
