// The asset browser's own pictures, its default factory and the parent-notify command.
#include "ImageBrowserBridges.h"

#include "BlitType.h"
#include "DirectoryTree.h"
#include "Font.h"
#include "Frame.h"
#include "JWindow.h"
#include "TrackedAllocator.h"

// ---- CNoImageBrowserItemBridge ------------------------------------------------------------------

void CNoImageBrowserItemBridge::Draw(CFrameInterface* target, const CPoint& origin)
{
    (void)target;
    (void)origin;
}

void CNoImageBrowserItemBridge::GetBounds(CRect& bounds)
{
    // The zero height leaves a cell with only its name lines, and the layout still gets a width to
    // place it by.
    bounds.Set(0, 0, 1000, 0);
}

CImageBrowserItemBridge* NewNoImageBrowserItem(CDirectoryTree* tree, uint32_t node)
{
    // Matches the factory signature, so SetTree can store it like any list's own factory. The
    // pane's entry that receives the bridge owns it.
    return new (__FILE__, __LINE__) CNoImageBrowserItemBridge(tree, node);
}

// ---- CFrameImageBrowserItemBridge ---------------------------------------------------------------

void CFrameImageBrowserItemBridge::Draw(CFrameInterface* target, const CPoint& origin)
{
    if (!m_pFrame || !target)
        return;
    CRect source;
    m_pFrame->GetBounds(source);
    CRect destination;
    // The origin is the frame's reference point, not its corner: bounds from -5 to 27 drawn at x
    // 100 land on 95 to 127.
    destination.Set(source.left + origin.x, source.top + origin.y, source.right + origin.x,
                    source.bottom + origin.y);
    target->Blit(m_pFrame, source, destination, CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK));
}

void CFrameImageBrowserItemBridge::GetBounds(CRect& bounds)
{
    // A missing frame still fills the rectangle, so the caller never sizes a cell from unset
    // values.
    if (m_pFrame)
        m_pFrame->GetBounds(bounds);
    else
        bounds.Set(0, 0, 0, 0);
}

// ---- CTextImageBrowserItemBridge ----------------------------------------------------------------

void CTextImageBrowserItemBridge::Draw(CFrameInterface* target, const CPoint& origin)
{
    if (m_pFont && target)
        m_pFont->DrawText(target, origin.x, origin.y, m_Text, TEXT_ALIGN_LEFT, 0);
}

void CTextImageBrowserItemBridge::GetBounds(CRect& bounds)
{
    if (m_pFont) {
        // Measured at the first request and kept. That stays valid because nothing replaces the
        // text or the font after construction.
        if (m_Width < 0)
            m_Width = m_pFont->GetTextWidth(m_Text);
        // The height is the point size, not a measurement: text 60 wide in a 12 point font gives
        // 0, 0, 60, 12.
        bounds.Set(0, 0, m_Width, m_pFont->GetPointSize());
    }
    else
        bounds.Set(0, 0, 0, 0);
}

// ---- CParentNotifyCommand -----------------------------------------------------------------------

void CParentNotifyCommand::Execute()
{
    // The target sees the child as the sender and can tell it apart by pointer, as it would for a
    // real notification.
    if (m_pTarget)
        m_pTarget->OnChildNotify(m_pChild, m_Code);
}
