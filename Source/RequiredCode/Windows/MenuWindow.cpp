// Menu windows, the blank menu window and the input capture window.
#include "MenuWindow.h"

#include "KeyboardState.h"

namespace {

// Engine key codes.
const int kKeyUp = 6;
const int kKeyDown = 10;
const int kKeyLeft = 11;
const int kKeyRight = 12;
const int kKeyEnter = 13;
const int kKeyEscape = 27;
const int kKeyDefaultButton = 250;

} // namespace

CMenuWindow::CMenuWindow(CJWindow* parent)
    : CJFrameWindow(parent)
{
    InitMenuFields();
}

CMenuWindow::CMenuWindow(CJWindow* parent, const char* title)
    : CJFrameWindow(parent, CJString(title))
{
    InitMenuFields();
}

CMenuWindow::CMenuWindow(CJWindow* parent, const CJString& title)
    : CJFrameWindow(parent, title)
{
    InitMenuFields();
}

void CMenuWindow::InitMenuFields()
{
    m_pBackMenu = nullptr;
    m_pDefaultButton = nullptr;
    m_pCancelButton = nullptr;
    m_Draggable = 0;
}

CMenuWindow::~CMenuWindow()
{
    CMenuWindow* back = m_pBackMenu;
    m_pBackMenu = nullptr;
    if (back) {
        if (m_pParent) {
            m_pParent->AddChildInFront(back, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, 0);
            back->SetRect(m_SavedBackRect);
            back->Show(true, 0);
        } else {
            delete back;
        }
    }
}

// ---- navigation ---------------------------------------------------------------------------------

bool CMenuWindow::OpenNextIn(CJWindow* parent, CMenuWindow* next, bool centred)
{
    if (!parent) {
        delete next;
        return false;
    }
    parent->AddChildInFront(next, centred ? ePlaceCentered : ePlaceNone, nullptr, kDefaultMargin,
                            kDefaultMargin, 0);
    return true;
}

void CMenuWindow::SetBackMenu(CMenuWindow* menu)
{
    if (m_pBackMenu == menu)
        return;
    CMenuWindow* former = m_pBackMenu;
    m_pBackMenu = nullptr;
    delete former;
    m_pBackMenu = menu;
    if (menu) {
        m_SavedBackRect = menu->GetRect();
        menu->Show(false, 0);
    }
}

bool CMenuWindow::OpenInPlace(CMenuWindow* next, bool centred, bool passBack)
{
    if (!next || next == this)
        return false;
    if (!OpenNextIn(m_pParent, next, centred))
        return false;
    if (passBack) {
        CMenuWindow* back = m_pBackMenu;
        m_pBackMenu = nullptr;
        next->SetBackMenu(back);
    } else {
        SetBackMenu(nullptr);
    }
    return true;
}

void CMenuWindow::ReplaceWith(CMenuWindow* next, bool centred)
{
    if (OpenInPlace(next, centred, false))
        RequestClose();
}

void CMenuWindow::ReplaceWithoutBack(CMenuWindow* next, bool centred)
{
    if (OpenInPlace(next, centred, true))
        RequestClose();
}

// Closing may delete this menu: nothing may follow.
void CMenuWindow::CloseAndOpen(CMenuWindow* next, bool centred)
{
    if (OpenInPlace(next, centred, false))
        OnCloseRequest();
}

void CMenuWindow::CloseAndOpenWithoutBack(CMenuWindow* next, bool centred)
{
    if (OpenInPlace(next, centred, true))
        OnCloseRequest();
}

void CMenuWindow::OpenSubMenu(CMenuWindow* next, bool centred)
{
    if (!next || next == this)
        return;
    CJWindow* parent = m_pParent;
    if (!parent) {
        delete next;
        return;
    }
    next->SetModal(IsModal());
    parent->RemoveChild(this);
    OpenNextIn(parent, next, centred);
    next->SetBackMenu(this);
}

void CMenuWindow::DiscardPreviousMenus()
{
    if (m_pBackMenu) {
        m_pBackMenu->DiscardPreviousMenus();
        SetBackMenu(nullptr);
    }
}

void CMenuWindow::CloseDiscardingPreviousMenus()
{
    DiscardPreviousMenus();
    OnCloseRequest();   // may delete this menu: nothing may follow
}

// ---- keys ---------------------------------------------------------------------------------------

int CMenuWindow::HandleKeyDown(int key)
{
    if (CJWindow::HandleKeyDown(key))
        return 1;
    switch (key) {
    case kKeyDown:
    case kKeyRight:
        return FocusNextChild();
    case kKeyUp:
    case kKeyLeft:
        return FocusPreviousChild();
    case kKeyEnter:
        if (!m_pFirstChild)
            return 0;
        // A click may close this menu: return at once after it.
        if (m_pFirstChild->OnShortcutActivate())
            return 1;
        if (m_pDefaultButton) {
            m_pDefaultButton->OnShortcutActivate();
            return 1;
        }
        return 0;
    case kKeyEscape:
        if (m_pCancelButton) {
            m_pCancelButton->OnShortcutActivate();
            return 1;
        }
        return 0;
    case kKeyDefaultButton:
        if (m_pDefaultButton) {
            m_pDefaultButton->OnShortcutActivate();
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// ---- blank menu window and input capture window -------------------------------------------------

void CBlankMenuWindow::Draw(COffsetClippedProxyFrame* frame)
{
    CJWindow::Draw(frame);
}

CInputCaptureWindow::CInputCaptureWindow(CJWindow* parent)
    : CJFrameWindow(parent, CJString("Input Capture Window"))
{
    GetKeyboardState()->SetIgnoreInput(true);
    Show(false, 0);
}

CInputCaptureWindow::~CInputCaptureWindow()
{
    GetKeyboardState()->SetIgnoreInput(false);
}

void CInputCaptureWindow::SetFocus(bool focus)
{
    CJWindow::SetFocus(focus);
    GetKeyboardState()->SetIgnoreInput(!focus);
}

void CInputCaptureWindow::CaptureHook()
{
}
