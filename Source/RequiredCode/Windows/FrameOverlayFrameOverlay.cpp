// CFrameOverlayFrameOverlay: stamping a picture of the frame list onto the target.
#include "FrameOverlayFrameOverlay.h"

#include "BlitType.h"
#include "Frame.h"
#include "FrameList.h"

#include <stdint.h>

CFrameOverlayFrameOverlay::CFrameOverlayFrameOverlay()
{
    ResetToDefaults();
}

void CFrameOverlayFrameOverlay::PostRead(CGenericTypedCObjectPointer* place)
{
    CFrameOverlayOverlay::PostRead(place);
    m_Position = BoundFrameOverlayPosition(m_Position);
}

void CFrameOverlayFrameOverlay::Draw(CFrameOverlayDrawContext& context)
{
    CFrame* picture = GetFramesList()->GetItem(uint32_t(m_ImageIndex));
    if (!picture || !context.m_pTarget)
        return;
    // A position set after reading, or a picture whose hot spot lies far outside it, could still
    // carry the rectangle past the 32-bit range: such a picture lands nowhere on any target.
    const CPoint position = BoundFrameOverlayPosition(m_Position);
    CRect source;
    picture->GetBounds(source);
    const int64_t left = int64_t(source.left) + position.x, top = int64_t(source.top) + position.y;
    const int64_t right = int64_t(source.right) + position.x, bottom = int64_t(source.bottom) + position.y;
    if (left < INT32_MIN || top < INT32_MIN || right > INT32_MAX || bottom > INT32_MAX)
        return;
    CRect destination;
    destination.Set(int32_t(left), int32_t(top), int32_t(right), int32_t(bottom));
    context.m_pTarget->Blit(picture, source, destination, CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK));
}
