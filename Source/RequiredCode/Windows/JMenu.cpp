// Menus: adding items, opening sub-menus beside a pull-down or below a bar item, closing the
// chain of open menus, keys, the modal press handling and drawing.
#include "JMenu.h"

#include "BlitNormalWrapPow2.h"
#include "Frame.h"
#include "JMenuItem.h"
#include "OffsetClippedProxyFrame.h"

namespace {

const int kKeyUp = 6;
const int kKeyDown = 10;
const int kKeyLeft = 11;
const int kKeyRight = 12;
const int kKeyEnter = 13;
const int kKeyEscape = 27;

const unsigned kSubMenuPlacement = ePlaceFlagPixels | ePlaceFlagKeepInside;   // 10

// Right and bottom edges are outside: a rect from 0 to 10 contains 0 and 9 but not 10, so two
// touching rects never both claim a point.
bool Inside(const CRect& rect, const CPoint& point)
{
    return rect.left <= point.x && point.x < rect.right && rect.top <= point.y && point.y < rect.bottom;
}

} // namespace

// A null owner item marks a menu that no item has opened; OnCloseRequest chooses its way of
// closing by it.
CJMenu::CJMenu(CJWindow* parent)
    : CJSolidWindow(parent, "Menu"), m_pOwnerItem(nullptr)
{
    SetOuterMargin(2);
    SetSiblingSpacing(0);
    m_TextSpacing = 0;
}

CJMenu::~CJMenu()
{
    // Keeps the item from holding a pointer to a deleted menu. After OnCloseRequest the owner is
    // already null and this is skipped.
    if (m_pOwnerItem)
        m_pOwnerItem->ForgetOpenSubMenu(this);
}

void CJMenu::AddSeparator()
{
    // The cast also gives null for an empty menu, so a separator never comes first and never
    // follows another one.
    CJMenuItem* last = dynamic_cast<CJMenuItem*>(m_pLastChild);
    if (!last || last->IsSeparator())
        return;
    AddItem(new (__FILE__, __LINE__) CSeparatorMenuItem);
}

void CJMenu::ActivateFrontItem()
{
    if (CJMenuItem* item = dynamic_cast<CJMenuItem*>(m_pFirstChild))
        item->Activate();
}

void CJMenu::OnItemChosen()
{
}

// Beside the item, on the right; on the left of the menu when the right does not fit and the
// left does; bottom-aligned with the item when too tall; finally clamped inside the parent.
void CJMenu::OpenSubMenu(CJMenuItem* item, CJMenu* subMenu)
{
    const CRect& itemRect = item->GetVisibleRect();
    int x = itemRect.right;
    int y = itemRect.top;
    CJWindow* screen = GetScreenWindow();
    if (!screen)
        screen = GetRootWindow();
    const int screenWidth = screen->GetWidth();
    const int screenHeight = screen->GetHeight();
    if (subMenu->GetWidth() > screenWidth - x) {
        // The sub-menu's right edge meets this menu's left edge. With a screen 800 wide, x 700,
        // this menu 150 and the sub-menu 200 wide, 200 exceeds the 100 left, so x becomes 700 -
        // 350 = 350 and the sub-menu ends at 550.
        const int x2 = x - (subMenu->GetWidth() + GetWidth());
        if (x2 >= 0)
            x = x2;
    }
    if (subMenu->GetHeight() > screenHeight - y) {
        // With a screen 600 high, an item at 500 that is 20 high and a sub-menu of 200, y becomes
        // 500 - 180 = 320; both then end at 520.
        const int y2 = y - (subMenu->GetHeight() - item->GetHeight());
        if (y2 >= 0)
            y = y2;
    }
    // The sub-menu becomes a sibling of this menu, not its child, so a menu without a parent opens
    // nothing.
    if (m_pParent)
        m_pParent->AddChildInFront(subMenu, ePlaceClientOffset, nullptr, x, y, kSubMenuPlacement);
}

int CJMenu::CloseMenuChain()
{
    CJMenuItem* owner = m_pOwnerItem;      // noted first: the close may delete this menu
    if (!m_pParent || !OnCloseRequest())
        return 0;
    // The owner item carries the closing on up the chain; only locals are used from here on.
    if (owner)
        return owner->CloseMenus();
    return 1;
}

int CJMenu::OnCloseRequest()
{
    if (CJMenuItem* owner = m_pOwnerItem) {
        // Cleared before the item is called, so that the destructor no longer reports to it. This
        // menu must outlive TakeBackSubMenu, because its parent is read right after.
        m_pOwnerItem = nullptr;
        owner->TakeBackSubMenu(this);
        if (m_pParent)
            m_pParent->RemoveChild(this);
        return 1;
    }
    Close();
    return 1;
}

void CJMenu::SetFocus(bool focus)
{
    UpdateCommandStates();
    CJWindow::SetFocus(focus);
}

int CJMenu::HandleKeyDown(int key)
{
    if (key == kKeyEnter) {
        ActivateFrontItem();
        return 1;
    }
    return CJWindow::HandleKeyDown(key);
}

void CJMenu::Draw(COffsetClippedProxyFrame* frame)
{
    CRect all;
    all.Set(0, 0, GetWidth(), GetHeight());
    if (!IsTransparent()) {
        if (CFrame* texture = GetWindowTexture()) {
            // The blit gets copies, so the bevel below still has the full rectangle whatever
            // happens to these.
            CRect source = all;
            CRect destination = all;
            frame->Blit(texture, source, destination, &CBlitNormalWrapPow2::SInstance());
        }
    }
    DrawBevelBox(GetFont(), frame, all, 1, 15, 0);
    CJWindow::Draw(frame);
}

// ---- pull-down menu -----------------------------------------------------------------------------

CJPullDownMenu::CJPullDownMenu(CJWindow* parent)
    : CJMenu(parent)
{
    SetModal(true);
}

void CJPullDownMenu::AddItem(CJMenuItem* item)
{
    AddChild(item, m_pFirstChild ? ePlaceBelowPrevious : ePlaceClientTopLeft, nullptr, kDefaultMargin,
             kDefaultMargin, 0);
    // Runs after the new item is added, so it counts too. Items 120 wide joined by one of 150 all
    // become 150; joined by one of 100, all stay at 120.
    int widest = 0;
    for (CJWindow* w = m_pFirstChild; w; w = w->GetNextSibling())
        if (w->GetWidth() > widest)
            widest = w->GetWidth();
    for (CJWindow* w = m_pFirstChild; w; w = w->GetNextSibling())
        w->SetWidth(widest);
}

void CJPullDownMenu::OnItemChosen()
{
    Show(false, 1);
}

int CJPullDownMenu::HandleMouseDown(int button, const CPoint& point)
{
    // A press inside the menu that no child takes leaves it open; only one outside closes the
    // chain.
    if (!CJWindow::HandleMouseDown(button, point) && !Inside(m_VisibleRect, point))
        CloseMenuChain();   // may delete this menu: nothing may follow
    return 1;
}

int CJPullDownMenu::HandleKeyDown(int key)
{
    switch (key) {
    case kKeyDown:   FocusNextChild(); return 1;
    case kKeyUp:     FocusPreviousChild(); return 1;
    case kKeyEnter:  ActivateFrontItem(); return 1;
    // Escape closes just this menu, whereas a press outside closes the whole chain.
    case kKeyEscape: OnCloseRequest(); return 1;
    default:         return CJWindow::HandleKeyDown(key);
    }
}

// ---- menu bar -----------------------------------------------------------------------------------

CJMenuBar::CJMenuBar(CJWindow* parent)
    : CJMenu(parent)
{
}

void CJMenuBar::AddItem(CJMenuItem* item)
{
    AddChild(item, m_pFirstChild ? ePlaceRightOfPrevious : ePlaceClientTopLeft, nullptr, kDefaultMargin,
             kDefaultMargin, 0);
}

int CJMenuBar::HandleMouseDown(int button, const CPoint& point)
{
    // The result is ignored: the bar counts every press it gets as handled.
    CJWindow::HandleMouseDown(button, point);
    return 1;
}

int CJMenuBar::HandleKeyDown(int key)
{
    switch (key) {
    case kKeyLeft:  FocusPreviousChild(); return 1;
    case kKeyRight: FocusNextChild(); return 1;
    case kKeyEnter: ActivateFrontItem(); return 1;
    default:        return CJWindow::HandleKeyDown(key);
    }
}

// Below the item; above it when the menu would reach below the root window.
void CJMenuBar::OpenSubMenu(CJMenuItem* item, CJMenu* subMenu)
{
    const CRect& itemRect = item->GetVisibleRect();
    CJWindow* root = GetRootWindow();
    int x = itemRect.left;
    int y = itemRect.bottom;
    // With a root 600 high, an item from 580 to 600 and a sub-menu of 150, 750 exceeds 600, so y
    // becomes 580 - 150 = 430.
    if (y + subMenu->GetHeight() > root->GetHeight())
        y = itemRect.top - subMenu->GetHeight();
    root->AddChildInFront(subMenu, ePlaceClientOffset, nullptr, x, y, kSubMenuPlacement);
}
