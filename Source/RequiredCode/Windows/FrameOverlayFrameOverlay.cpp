// CFrameOverlayFrameOverlay: stamping a picture of the frame list onto the target.
#include "FrameOverlayFrameOverlay.h"

#include "BlitType.h"
#include "Frame.h"
#include "FrameList.h"

CFrameOverlayFrameOverlay::CFrameOverlayFrameOverlay()
{
    ResetToDefaults();
}

void CFrameOverlayFrameOverlay::Draw(CFrameOverlayDrawContext& context)
{
    CFrame* picture = GetFramesList()->GetItem(uint32_t(m_ImageIndex));
    if (!picture || !context.m_pTarget)
        return;
    CRect source;
    picture->GetBounds(source);
    CRect destination;
    destination.Set(source.left + m_Position.x, source.top + m_Position.y, source.right + m_Position.x,
                    source.bottom + m_Position.y);
    context.m_pTarget->Blit(picture, source, destination, CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK));
}
