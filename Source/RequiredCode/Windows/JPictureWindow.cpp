// The picture window.
#include "JPictureWindow.h"

#include "BlitNormal.h"
#include "OffsetClippedProxyFrame.h"

CJPictureWindow::CJPictureWindow(CJWindow* parent, CFrameInterface* picture, int x, int y)
    : CMenuWindow(parent, "CJPictureWindow"), m_pPicture(picture), m_PictureX(x), m_PictureY(y)
{
    // Without a picture the size is not touched.
    if (picture)
        SetSize(picture->GetWidth(), picture->GetHeight());
    SetSpacing(2);
}

void CJPictureWindow::Draw(COffsetClippedProxyFrame* frame)
{
    // Drawn before the base call, so whatever CJWindow::Draw paints lies over the picture.
    if (m_pPicture)
        frame->BlitAt(m_pPicture, m_PictureX, m_PictureY, &CBlitNormal::SInstance());
    CJWindow::Draw(frame);
}

int CJPictureWindow::OnMouseDrag(const CPoint&, const CPoint&, unsigned, CSequence*&)
{
    // Answering 0 without calling the base class keeps its drag handling from running.
    return 0;
}
