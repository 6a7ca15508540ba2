// The skin interfaces' shared behaviour.
#include "WindowSkin.h"

#include "JWindow.h"

CWindowSkin::~CWindowSkin() {}

bool CWindowSkin::HandleMessage(CMessage*)
{
    return false;
}

CFont* CFrameWindowSkin::GetCaptionFont()
{
    // A skin whose frame window is null answers null here, so a caller must check before measuring
    // text.
    return m_pWindow ? m_pWindow->GetFont() : nullptr;
}

bool CFrameWindowSkin::GetOpaqueArea(CRect&)
{
    return false;
}
