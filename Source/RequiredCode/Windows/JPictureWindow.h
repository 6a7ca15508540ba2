// A menu window that shows one picture at its natural size; it is never dragged.
#pragma once

#include "MenuWindow.h"

class CJPictureWindow : public CMenuWindow
{
public:
    // The picture is not owned; with one, the window takes its size.
                        CJPictureWindow(CJWindow* parent, CFrameInterface* picture, int x, int y);
    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons,
                                    CSequence*& cursor) override;
    CFrameInterface*    GetPicture() const                      { return m_pPicture; }

protected:
    CFrameInterface*    m_pPicture;
    int                 m_PictureX;     // where the picture's hot spot goes
    int                 m_PictureY;
};
