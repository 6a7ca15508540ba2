// CFrameOverlayJWindowOverlay: drawing a skinned frame window that exists only for the draw.
#include "FrameOverlayJWindowOverlay.h"

#include "FrameInterface.h"
#include "OffsetClippedProxyFrame.h"
#include "TextSubstitutionList.h"
#include "ThemeSpecifier.h"

#include "JFrameWindow.h"

CFrameOverlayJWindowOverlay::CFrameOverlayJWindowOverlay()
{
    ResetToDefaults();
}

void CFrameOverlayJWindowOverlay::PostRead(CGenericTypedCObjectPointer* place)
{
    CFrameOverlayOverlay::PostRead(place);
    m_Position = BoundFrameOverlayPosition(m_Position);
}

void CFrameOverlayJWindowOverlay::Draw(CFrameOverlayDrawContext& context)
{
    if (!context.m_pTarget)
        return;
    CJString title(m_Title.GetTranslated());
    if (context.m_pArguments)
        title = SubstituteFrameOverlayArguments(*context.m_pArguments, title);
    // Declared in this order so that they go in the reverse one: proxy, window, specifier.
    CThemeSpecifier specifier(static_cast<int>(m_SkinThemeIndex));
    CJFrameWindow window(&specifier, title);
    // Sizing keeps the top-left corner and moving keeps the size: size first, then place.
    window.SetSize(m_Size.x, m_Size.y);
    const CPoint position = BoundFrameOverlayPosition(m_Position);
    window.MoveTo(position.x, position.y);
    COffsetClippedProxyFrame proxy(context.m_pTarget);
    const CRect& rect = window.GetRect();
    proxy.SetOffset(-rect.left, -rect.top);
    window.Draw(&proxy);
}
