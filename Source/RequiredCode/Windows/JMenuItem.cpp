// Menu items: choosing, opening sub-menus, mouse tracking, shortcut letters, sizing and drawing.
#include "JMenuItem.h"

#include "BlitTrans.h"
#include "Command.h"
#include "Font.h"
#include "JMenu.h"
#include "OffsetClippedProxyFrame.h"

namespace {

// The right and bottom edges count as outside, so of two touching items only one is hit: with left
// 0 and right 10, x = 9 is inside and x = 10 is not.
bool Inside(const CRect& rect, const CPoint& point)
{
    return rect.left <= point.x && point.x < rect.right && rect.top <= point.y && point.y < rect.bottom;
}

// The right-pointing triangle drawn at the right edge of items with a sub-menu; made on first
// use, released at exit.
const CJString& GetMenuArrowText()
{
    static const CJString g_MenuArrowText(u"\u25BA");
    return g_MenuArrowText;
}

} // namespace

CJMenuItem::CJMenuItem(CJWindow* parent, CCommand* command)
    : CJWindow(parent), m_Highlighted(0), m_pOpenSubMenu(nullptr), m_pCommand(command), m_pSubMenu(nullptr),
      m_Arrow(0)
{
    // IsSelectable reads this same flag, so a subclass that clears it also drops out of mouse
    // tracking and choosing.
    SetTabStop(true);
    SetTrackWhenDisabled(true);
}

CJMenuItem::~CJMenuItem()
{
    delete m_pCommand;
    delete m_pSubMenu;
    // An open sub-menu lives in the window tree and is not deleted here. Its way back is cut, or
    // its closing would hand it to a deleted item.
    if (m_pOpenSubMenu)
        m_pOpenSubMenu->SetOwnerItem(nullptr);
}

int CJMenuItem::IsSeparator()
{
    return 0;
}

int CJMenuItem::CloseMenus()
{
    CJMenu* menu = dynamic_cast<CJMenu*>(m_pParent);
    return menu ? menu->CloseMenuChain() : 0;
}

void CJMenuItem::Activate()
{
    CJMenu* menu = dynamic_cast<CJMenu*>(m_pParent);
    if (CJMenu* subMenu = m_pSubMenu) {
        // Ownership leaves the item here: while the sub-menu is open, m_pSubMenu stays null and
        // the destructor no longer deletes it. TakeBackSubMenu reverses the move.
        m_pSubMenu = nullptr;
        m_pOpenSubMenu = subMenu;
        subMenu->SetOwnerItem(this);
        subMenu->Show(true, 0);
        if (menu)
            menu->OpenSubMenu(this, subMenu);
        return;
    }
    // A pull-down menu hides itself in this call, so it is out of sight before the command runs.
    if (menu)
        menu->OnItemChosen();
    // The enable check is asked again: a key may choose an item drawn before its state changed.
    if (m_pCommand && m_pCommand->IsEnabled())
        m_pCommand->Execute();
    CloseMenus();       // may delete this item with its menu: nothing may follow
}

void CJMenuItem::SetSubMenu(CJMenu* menu, int arrow)
{
    SetSubMenuOnly(menu);
    m_Arrow = arrow;
}

void CJMenuItem::SetSubMenuOnly(CJMenu* menu)
{
    // Passing the menu already held must not delete it, since the same pointer is stored again
    // below. Passing null just drops the held one.
    if (m_pSubMenu && m_pSubMenu != menu)
        delete m_pSubMenu;
    m_pSubMenu = menu;
    if (m_pOpenSubMenu == menu)
        m_pOpenSubMenu = nullptr;
}

// Ends the move begun in Activate: the closing menu is owned by the item again and can be opened
// next time. Another closed sub-menu held by then gives way to it.
void CJMenuItem::TakeBackSubMenu(CJMenu* menu)
{
    if (m_pSubMenu && m_pSubMenu != menu)
        delete m_pSubMenu;
    m_pSubMenu = menu;
    if (m_pOpenSubMenu == menu)
        m_pOpenSubMenu = nullptr;
}

// Both pointers are cleared without a delete, because the menu is already being destroyed; one
// left in m_pSubMenu would be deleted a second time by the destructor.
void CJMenuItem::ForgetOpenSubMenu(CJMenu* menu)
{
    if (m_pOpenSubMenu == menu)
        m_pOpenSubMenu = nullptr;
    if (m_pSubMenu == menu)
        m_pSubMenu = nullptr;
}

int CJMenuItem::OnShortcutActivate()
{
    Activate();
    // A constant answer, because Activate may have deleted this item and no member may be read any
    // more.
    return 1;
}

int CJMenuItem::HandleMouseMove(const CPoint& point, const CPoint&, CSequence*&)
{
    if (Inside(m_VisibleRect, point) && IsSelectable()) {
        m_Highlighted = 1;
        // Press and release handlers both demand the focus, so the item under the mouse becomes
        // the menu's active child first. Moving off clears only the highlight flag.
        if (m_pParent)
            m_pParent->ActivateChild(this);
        return 1;
    }
    m_Highlighted = 0;
    return 0;
}

int CJMenuItem::HandleMouseDown(int button, const CPoint& point)
{
    if (CJWindow::HandleMouseDown(button, point))
        return 1;
    // An item without a closed sub-menu answers 0 here and is chosen on the release, in
    // HandleMouseUp.
    if ((button == 0 || button == 1) && m_pSubMenu && HasFocus() && IsSelectable() && IsEnabled() &&
        Inside(m_VisibleRect, point)) {
        Activate();     // a sub-menu opens on the press
        return 1;
    }
    return 0;
}

int CJMenuItem::HandleMouseUp(int button, const CPoint& point)
{
    if (CJWindow::HandleMouseUp(button, point))
        return 1;
    if ((button == 0 || button == 1) && HasFocus() && IsSelectable() && IsEnabled() && Inside(m_VisibleRect, point)) {
        Activate();
        return 1;
    }
    return 0;
}

// The shortcut letters of items in a closed pull-down menu work from the item that holds it.
int CJMenuItem::HandleShortcutKey(int key)
{
    if (CJWindow::HandleShortcutKey(key))
        return 1;
    if (!m_pSubMenu)
        return 0;
    // A closed menu is not given the focus, which is what refreshes its items; without this call
    // they would meet the key with the enabled states of their last refresh.
    m_pSubMenu->UpdateCommandStates();
    return m_pSubMenu->HandleShortcutKey(key) ? 1 : 0;
}

void CJMenuItem::UpdateCommandStates()
{
    // A command without an enable check leaves the state alone, so one set by hand with SetEnabled
    // stays.
    if (m_pCommand && m_pCommand->HasEnableCheck())
        SetEnabled(m_pCommand->IsEnabled());
}

void CJMenuItem::Draw(COffsetClippedProxyFrame* frame)
{
    CJWindow::Draw(frame);
    DrawArrow(frame);
}

void CJMenuItem::DrawHighlight(CFrameInterface* frame)
{
    // Both are needed: an item that lost the focus to a neighbour may still have its flag set, and
    // must not be drawn dark.
    if (!HasFocus() || !m_Highlighted)
        return;
    CRect all;
    all.Set(0, 0, GetWidth(), GetHeight());
    DarkenRect(frame, all);
}

void CJMenuItem::DrawArrow(CFrameInterface* frame)
{
    CFont* font = GetFont();
    if (!m_Arrow || !font)
        return;
    const CJString& arrow = GetMenuArrowText();
    // Right-aligned: with width 100, spacing 4 and an arrow 8 wide, x is 88 and the arrow ends 4
    // before the edge.
    font->DrawText(frame, GetWidth() - m_TextSpacing - font->GetTextWidth(arrow), m_TextSpacing, arrow);
}

// ---- separator ----------------------------------------------------------------------------------

CSeparatorMenuItem::CSeparatorMenuItem()
    : CJMenuItem(nullptr, nullptr)
{
    // Undoes the tab stop set by the base constructor, so the mouse never highlights or chooses
    // the groove.
    SetTabStop(false);
    SetEnabled(false);
    SetRectXYWH(0, 0, 1, 4);
}

// A sunken groove: the sunken box of normal strength over the whole item, one ring per unit.
void CSeparatorMenuItem::Draw(COffsetClippedProxyFrame* frame)
{
    CRect all;
    all.Set(0, 0, GetWidth(), GetHeight());
    DrawBevelBox(GetFont(), frame, all, 0, 15, 0);
}

// ---- text item ----------------------------------------------------------------------------------

CJTextMenuItem::CJTextMenuItem(CJWindow* parent, const char* text, CCommand* command, int key)
    : CJMenuItem(parent, command)
{
    SetText(CJString(text ? text : ""));
    // Must follow SetText, as showing the key may add its name to the text set there.
    if (key)
        SetShortcutKeyShown(key);
}

void CJTextMenuItem::SetText(const CJString& text)
{
    CJWindow::SetText(text);
    CFont* font = GetFont();
    if (font)
        SetSize(font->GetTextWidth(m_Text) + 2 * m_TextSpacing, font->GetCharHeight() + 2 * m_TextSpacing);
}

void CJTextMenuItem::Draw(COffsetClippedProxyFrame* frame)
{
    // The highlight darkens what is already in the frame, so it goes first, or the text would be
    // darkened too.
    DrawHighlight(frame);
    DrawText(frame, m_TextSpacing, m_TextSpacing, 0);
    CJMenuItem::Draw(frame);
}

// ---- image item ---------------------------------------------------------------------------------

CJImageMenuItem::CJImageMenuItem(CJWindow* parent, CFrameInterface* icon, const char* text, CCommand* command)
    : CJMenuItem(parent, command), m_pIcon(icon)
{
    SetText(CJString(text ? text : ""));
}

void CJImageMenuItem::SetText(const CJString& text)
{
    CJWindow::SetText(text);
    CFont* font = GetFont();
    if (!font)
        return;
    const int cell = m_pIcon ? 32 : 0;
    const int charHeight = font->GetCharHeight();
    // Spacing is left of the icon, between icon and text, and right of the text. With spacing 4,
    // text 60 wide and 14 high, an icon gives 12 + 32 + 60 = 104 by 40.
    SetSize(3 * m_TextSpacing + cell + font->GetTextWidth(m_Text),
            (charHeight > cell ? charHeight : cell) + 2 * m_TextSpacing);
}

void CJImageMenuItem::Draw(COffsetClippedProxyFrame* frame)
{
    DrawHighlight(frame);
    CFont* font = GetFont();
    if (m_pIcon) {
        CRect source;
        m_pIcon->GetBounds(source);
        CRect destination = source;
        // The icon keeps its own size at the cell's top left, while the text position below
        // assumes a 32-unit cell: with spacing 4 and height 14 the text starts at 40, 13.
        destination.Set(m_TextSpacing, m_TextSpacing, m_TextSpacing + source.GetWidth(),
                        m_TextSpacing + source.GetHeight());
        frame->Blit(m_pIcon, source, destination, &CBlitTrans::SInstance());
        DrawText(frame, 2 * m_TextSpacing + 32, m_TextSpacing + (32 - (font ? font->GetCharHeight() : 0)) / 2, 0);
    } else {
        DrawText(frame, 2 * m_TextSpacing, m_TextSpacing, 0);
    }
    CJMenuItem::Draw(frame);
}
