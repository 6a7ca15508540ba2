// Solid windows: hovers stop here, editing commands go to the focused child.
#include "JSolidWindow.h"

void CJSolidWindow::OnMouseHover(const CPoint&)
{
    ShowToolTip(0, CJString(), -1, -1);
}

int CJSolidWindow::Cut(bool perform)
{
    return m_pFirstChild ? m_pFirstChild->Cut(perform) : 0;
}

int CJSolidWindow::Copy(bool perform)
{
    return m_pFirstChild ? m_pFirstChild->Copy(perform) : 0;
}

int CJSolidWindow::Paste(bool perform)
{
    return m_pFirstChild ? m_pFirstChild->Paste(perform) : 0;
}

int CJSolidWindow::Delete(bool perform)
{
    return m_pFirstChild ? m_pFirstChild->Delete(perform) : 0;
}
