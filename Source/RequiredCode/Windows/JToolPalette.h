// A frame window with a drag grip along its left edge (a palette laid out in a row) or its top
// edge (laid out in a column), with tighter margins than a plain window and no caption.
#pragma once

#include "JFrameWindow.h"

enum EToolPaletteOrientation : int
{
    eToolPaletteRow = 0,        // grip along the left edge
    eToolPaletteColumn = 1      // grip along the top edge
};

class CJToolPalette : public CJFrameWindow
{
public:
                        CJToolPalette(CJWindow* parent, int orientation);
    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 GetClientOffsetY() override;
    int                 GetClientOffsetX() override;
    void                DrawSkinBackground(CFrameInterface* frame) override;
    int                 GetOrientation() const                  { return m_Orientation; }

protected:
    int                 m_Orientation;
};
