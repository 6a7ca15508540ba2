// The window of one asset-browser picture: sizing to the picture, the eased slide between two
// pictures, and the click.
#include "WindowedBrowsableImage.h"

#include "BlitType.h"
#include "Command.h"
#include "FileListList.h"
#include "ImageBrowserItemBridge.h"
#include "MathUtil.h"
#include "ObjectFileArray.h"
#include "OffsetClippedProxyFrame.h"

namespace {

// The blit types a picture may leave faded.
void RestoreBlitAlpha(int32_t index)
{
    CBlitTypeList& list = CBlitTypeList::Get();
    if (uint32_t(index) < list.GetCount()) {
        if (CBlitType* type = list.GetValue(uint32_t(index)))
            type->SetAlpha(1.0f);
    }
}

} // namespace

CWindowedBrowsableImage::CWindowedBrowsableImage(CJWindow* parent)
    : CJWindow(parent, "~CWindowedBrowsableImage")
{
    InitFields();
}

CWindowedBrowsableImage::CWindowedBrowsableImage(CJWindow* parent, CObjectFileArray* list, const char* itemName)
    : CJWindow(parent, "~CWindowedBrowsableImage")
{
    InitFields();
    if (list && itemName)
        MakeImage(list, list->FindIndex(itemName, -1));
}

CWindowedBrowsableImage::CWindowedBrowsableImage(CJWindow* parent, CObjectFileArray* list, int32_t itemIndex)
    : CJWindow(parent, "~CWindowedBrowsableImage")
{
    InitFields();
    if (list)
        MakeImage(list, itemIndex);
}

CWindowedBrowsableImage::~CWindowedBrowsableImage()
{
    delete m_pCommand;
    delete m_pItem;
    delete m_pOutgoingItem;
}

void CWindowedBrowsableImage::InitFields()
{
    m_pItem = nullptr;
    m_ItemBounds = CRect();
    m_DrawPosition = CPoint();
    m_pOutgoingItem = nullptr;
    m_OutgoingPosition = CPoint();
    m_Progress = 1.0f;
    m_Rate = 0.0f;
    m_Direction = 1;
    m_CenterVertically = 1;
    m_CenterHorizontally = 1;
    m_FixedPosition = CPoint();
    m_UseFixedPosition = 0;
    m_NotifyParentOnClick = 1;
    m_pCommand = nullptr;
    // The text colour is the background; transparent: none.
    m_TextColor.SetRGBAValid(0, 0, 0, 0);
}

void CWindowedBrowsableImage::MakeImage(CObjectFileArray* list, int32_t itemIndex)
{
    // The index goes to the factory unchecked otherwise; the lists read an index past the end as
    // their first item, which would show a picture of another item.
    if (itemIndex < 0 || uint32_t(itemIndex) >= list->GetCount())
        return;
    CFileListListItem* entry = GetFileListList()->FindItem(list);
    if (!entry || !entry->m_BrowserItemFactory)
        return;
    CDirectoryTree* tree = list->GetDirectoryTree();
    if (!tree)
        return;
    SetImage(entry->m_BrowserItemFactory(tree, uint32_t(itemIndex)));
}

void CWindowedBrowsableImage::SetImage(CImageBrowserItemBridge* item)
{
    // The picture sliding out may come back in: it is owned once, as the current picture.
    if (item && item == m_pOutgoingItem)
        m_pOutgoingItem = nullptr;
    // The picture the window already shows is measured again, not deleted.
    if (item != m_pItem) {
        delete m_pItem;
        m_pItem = item;
    }
    if (!item)
        return;
    // Some pictures leave the rectangle as it was when they have nothing to show.
    m_ItemBounds = CRect();
    item->GetBounds(m_ItemBounds);
    if (m_ItemBounds.right <= kNoExtent || m_ItemBounds.bottom <= kNoExtent) {
        SetSize(kNoExtentSize, kNoExtentSize);
        m_DrawPosition.x = kNoExtentSize / 2;
        m_DrawPosition.y = kNoExtentSize / 2;
    } else {
        SetSize(m_ItemBounds.GetWidth(), m_ItemBounds.GetHeight());
        m_DrawPosition.x = -m_ItemBounds.left;
        m_DrawPosition.y = -m_ItemBounds.top;
    }
}

void CWindowedBrowsableImage::BeginTransition(float seconds, int direction)
{
    delete m_pOutgoingItem;
    m_Direction = direction;
    m_pOutgoingItem = m_pItem;
    m_OutgoingPosition = m_DrawPosition;
    m_pItem = nullptr;
    if (seconds > 0.0f) {
        m_Progress = 0.0f;
        m_Rate = 1.0f / seconds;
    } else {
        // A slide of no time is over at once; 1 / 0 would leave the progress undefined.
        delete m_pOutgoingItem;
        m_pOutgoingItem = nullptr;
        m_Progress = 1.0f;
        m_Rate = 0.0f;
    }
}

void CWindowedBrowsableImage::SetCommand(CCommand* command)
{
    if (command == m_pCommand)
        return;
    delete m_pCommand;
    m_pCommand = command;
}

void CWindowedBrowsableImage::SetCentering(bool horizontally, bool vertically)
{
    m_CenterHorizontally = horizontally ? 1 : 0;
    m_CenterVertically = vertically ? 1 : 0;
}

void CWindowedBrowsableImage::SetFixedPosition(bool on, int x, int y)
{
    m_UseFixedPosition = on ? 1 : 0;
    m_FixedPosition.x = x;
    m_FixedPosition.y = y;
}

void CWindowedBrowsableImage::Update(float seconds)
{
    if (m_pItem)
        m_pItem->Animate(seconds);
    if (m_pOutgoingItem)
        m_pOutgoingItem->Animate(seconds);
    if (m_Progress < 1.0f) {
        m_Progress += seconds * m_Rate;
        if (m_Progress >= 1.0f) {
            delete m_pOutgoingItem;
            m_pOutgoingItem = nullptr;
            m_Progress = 1.0f;
        }
    }
}

CPoint CWindowedBrowsableImage::GetRestingImagePosition() const
{
    if (m_UseFixedPosition)
        return m_FixedPosition;
    CPoint position = m_DrawPosition;
    if (m_CenterHorizontally)
        position.x += (GetWidth() - m_ItemBounds.GetWidth()) / 2;
    if (m_CenterVertically)
        position.y += (GetHeight() - m_ItemBounds.GetHeight()) / 2;
    return position;
}

void CWindowedBrowsableImage::Draw(COffsetClippedProxyFrame* frame)
{
    if (m_TextColor.m_Alpha != 0) {
        CRect background;
        background.Set(0, 0, m_ContentWidth, m_ContentHeight);
        frame->FillRect(background, m_TextColor);
    }
    const int width = GetWidth();
    // The sine eases the slide out: fast at first, slowing toward the end.
    const int slide = int(float(width) * FastSin(m_Progress * HALF_PI_F));
    if (m_pItem) {
        CPoint position = GetRestingImagePosition();
        position.x += (slide - width) * m_Direction;
        m_pItem->Draw(frame, position);
    }
    if (m_pOutgoingItem) {
        CPoint position = m_OutgoingPosition;
        position.x += slide * m_Direction;
        m_pOutgoingItem->Draw(frame, position);
        RestoreBlitAlpha(BLIT_TYPE_NORMAL);
        RestoreBlitAlpha(BLIT_TYPE_TRANSPARENT_MASK);
    }
}

int CWindowedBrowsableImage::HandleMouseDown(int button, const CPoint& point)
{
    if (CJWindow::HandleMouseDown(button, point))
        return 1;
    const CPoint itemPosition = GetRestingImagePosition();
    CPoint local;
    local.x = point.x - m_AbsoluteRect.left + GetScrollX() - itemPosition.x;
    local.y = point.y - m_AbsoluteRect.top + GetScrollY() - itemPosition.y;
    if (m_pItem && m_pItem->HandleClick(button, local))
        return 1;
    if (m_pCommand && button == 0) {
        m_pCommand->Execute();      // may delete this window: nothing may follow
        return 1;
    }
    if (m_NotifyParentOnClick && button == 0) {
        NotifyParent(eNotifyActivated);
        return 1;
    }
    return 0;
}
