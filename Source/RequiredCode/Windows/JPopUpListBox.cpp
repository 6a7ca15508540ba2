#include "JPopUpListBox.h"

#include "BlitNormalWrapPow2.h"
#include "Frame.h"
#include "JComboBox.h"
#include "OffsetClippedProxyFrame.h"
#include "VirtualArray.h"

namespace {

const int kKeyReturn = 13;
const int kKeyF4 = 20;
const int kKeyEscape = 27;

const uint32_t kMostTreeRows = 20;
const uint32_t kMostArrayRows = 14;
const uint32_t kTreeRoom = 30;              // extra rows for folders opened in a big tree
const uint32_t kSmallArray = 15;            // smaller arrays show their whole tree at once

bool Inside(const CRect& r, const CPoint& p)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// Makes the owner the active window of its parent again once the list is gone.
void ActivateInParent(CJComboBox* owner)
{
    if (CJWindow* parent = owner->GetParent())
        parent->ActivateChild(owner);
}

} // namespace

// ---- construction -------------------------------------------------------------------------------

CJPopUpListBox::CJPopUpListBox(CJWindow* parent, CJComboBox* owner, CVirtualTree* tree, CListFilter* filter)
    : CJListBox(parent, tree, filter, 999999u, 1), m_pOwner(owner), m_Expanding(0)
{
    SetModal(true);
    SetTransparent(0);
    uint32_t rows = GetRowCount();
    if (IsTreeMode()) {
        CVirtualArray* array = tree ? tree->GetVirtualArray() : nullptr;
        if (array && array->GetCount() >= kSmallArray)
            rows += kTreeRoom;
    }
    SetVisibleRows(rows < kMostTreeRows ? rows : kMostTreeRows);
    PlaceUnderOwner(true);
}

CJPopUpListBox::CJPopUpListBox(CJWindow* parent, CJComboBox* owner, CVirtualArray* items, CListFilter* filter)
    : CJListBox(parent, items, filter, 999999u, 1), m_pOwner(owner), m_Expanding(0)
{
    SetModal(true);
    SetTransparent(0);
    const uint32_t rows = GetRowCount();
    SetVisibleRows(rows < kMostArrayRows ? rows : kMostArrayRows);
    PlaceUnderOwner(false);
}

CJPopUpListBox::~CJPopUpListBox()
{
    if (m_pOwner)
        m_pOwner->DropPopUp(this);
}

// Below the owner, in the owner's root window; above the owner when the root's bottom is in the
// way (the tree form falls back to the root's bottom when that leaves the top). Then the list
// takes the focus.
void CJPopUpListBox::PlaceUnderOwner(bool treeForm)
{
    if (!m_pOwner)
        return;
    CJWindow* root = m_pOwner->GetRootWindow();
    root->AddChild(this, ePlaceNone);
    const CRect& owner = m_pOwner->GetAbsoluteRect();
    const CRect& origin = root->GetAbsoluteRect();
    const int x = owner.left - origin.left;
    int y = owner.bottom - origin.top;
    const int height = GetHeight();
    if (y + height > root->GetHeight()) {
        y = owner.top - origin.top - height;
        if (treeForm && y < 0)
            y = root->GetHeight() - height;
    }
    MoveTo(x, y);
    root->ActivateChild(this);
}

void CJPopUpListBox::Detach()
{
    m_pOwner = nullptr;
    // The owner's items may go before this list does: nothing may reach them any more.
    m_pTree = nullptr;
    m_pFilter = nullptr;
    Show(false, 0);
    RequestClose();
}

// ---- drawing ------------------------------------------------------------------------------------

void CJPopUpListBox::Draw(COffsetClippedProxyFrame* frame)
{
    if (!IsTransparent()) {
        if (CFrame* texture = GetWindowTexture()) {
            // The texture scrolls with the rows.
            CRect source;
            source.Set(0, m_ShownScroll, GetWidth(), GetHeight() + m_ShownScroll);
            CRect destination;
            destination.Set(0, 0, GetWidth(), GetHeight());
            frame->Blit(texture, source, destination, &CBlitNormalWrapPow2::SInstance());
        }
    }
    DrawItems(frame, 1);
}

// ---- input --------------------------------------------------------------------------------------

void CJPopUpListBox::Choose()
{
    CJComboBox* owner = m_pOwner;
    if (!owner)
        return;
    owner->ClosePopUp(true);        // deletes this list
    ActivateInParent(owner);
    owner->NotifyParent(eNotifyActivated);
}

void CJPopUpListBox::Cancel()
{
    CJComboBox* owner = m_pOwner;
    if (!owner)
        return;
    owner->ClosePopUp(false);       // deletes this list
    ActivateInParent(owner);
}

int CJPopUpListBox::HandleMouseDown(int button, const CPoint& point)
{
    if (!Inside(GetVisibleRect(), point)) {
        Cancel();
        return 1;
    }
    return CJWindow::HandleMouseDown(button, point) ? 1 : 0;
}

int CJPopUpListBox::HandleMouseUp(int button, const CPoint& point)
{
    const bool captured = (GetCaptureMask() & (1u << button)) != 0;
    const int answer = CJWindow::HandleMouseUp(button, point);
    if (button != 0 || !captured || !Inside(GetVisibleRect(), point))
        return answer;
    const int32_t row = GetSelectedRow();
    if (row < 0)
        return answer;
    const CListRow& chosen = GetRow(uint32_t(row));
    if (!chosen.m_HasChildren)
        Choose();
    else if (chosen.m_Expanded)
        CollapseRow(row);
    else
        ExpandRow(row);
    return answer;
}

int CJPopUpListBox::HandleKeyDown(int key)
{
    if ((key == kKeyF4 || key == kKeyReturn) && m_pOwner && GetSelectedItem() != -1) {
        Choose();
        return 1;
    }
    if (key == kKeyEscape && m_pOwner) {
        Cancel();
        return 1;
    }
    return CJListBox::HandleKeyDown(key);
}

// Losing the focus while open gives the list up without restoring anything. The list cannot go
// at once: the focus change that called this (an activation, a removal) still walks the root's
// children, this list among them. It hides and goes at its next update.
void CJPopUpListBox::SetFocus(bool focus)
{
    CJListBox::SetFocus(focus);
    if (focus || m_Expanding || !m_pOwner)
        return;
    CJComboBox* owner = m_pOwner;
    Detach();
    owner->DropPopUp(this);
}

void CJPopUpListBox::NotifyParent(int code)
{
    if (m_pOwner)
        m_pOwner->OnChildNotify(this, code);
}

// Opening a folder widens the list to its widest row; a list that would then pass its parent's
// right edge moves left.
void CJPopUpListBox::ExpandRow(int32_t row)
{
    const uint32_t saved = m_Expanding;
    m_Expanding = 1;
    CJListBox::ExpandRow(row);
    UpdateMaxTextWidth();
    const uint32_t shown = m_WidestText < m_MaximumWidth ? m_WidestText : m_MaximumWidth;
    const int width = int(shown) + 2 * GetInset() + 1;
    SetWidth(width);
    if (CJWindow* parent = GetParent()) {
        const CRect& mine = GetAbsoluteRect();
        const CRect& theirs = parent->GetAbsoluteRect();
        if (mine.right > theirs.right)
            SetX(theirs.right - theirs.left - width);
    }
    m_Expanding = saved;
}
