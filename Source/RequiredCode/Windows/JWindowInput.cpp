// Input through the window tree: mouse presses, double clicks, releases, moves and the wheel
// routed front to back with capture and cursors; key routing, shortcut letters and the editing
// commands; the toolkit's cursor table and the level editor's window.
//
// Handlers delete windows at once (a message box goes when its button is clicked), so a routing
// loop never touches a child, or anything read from it, after the child's handler answered
// "handled". A guard notices a window deleted during one of its own calls.
#include "JWindow.h"

#include "GamePlugIn.h"
#include "KeyboardState.h"
#include "Message.h"
#include "MouseState.h"
#include "ScreenWindow.h"
#include "SequenceList.h"
#include "StandAloneFrame.h"

#include "JScrollBar.h"

// Passes input down the window tree by recursion: each Handle method offers the event to the
// children from m_pFirstChild on and stops after a modal child. A press that OnMouseDrag accepts
// sets a bit in m_CaptureMask, and from then on that window takes moves and the matching release
// ahead of its own children. ForgetDeletedWindow has to be called for a window that is deleted,
// since the guards, the level editor pointer and the screen window learn of it there. Cursors come
// from the table made here on the first call, which SetCursorSequence fills and GetCursorSequence
// reads.
CArrayPOD<CSequence*>& GetWindowCursorTable()
{
    static CArrayPOD<CSequence*> g_WindowCursorTable;
    return g_WindowCursorTable;
}

namespace {

CJWindow*   s_pLevelEditorWindow = nullptr;

bool AnswerLevelEditorOpen()
{
    return s_pLevelEditorWindow != nullptr;
}

// Marks whether its window was deleted while the guard lived. Guards chain through the stack.
class CDeletionGuard
{
public:
    explicit CDeletionGuard(CJWindow* window) : m_pWindow(window), m_Deleted(false), m_pOuter(s_pInnermost)
    {
        s_pInnermost = this;
    }
    // Unlinks the newest guard, so guards have to end in the reverse order of their making; as
    // local variables they do.
    ~CDeletionGuard()                   { s_pInnermost = m_pOuter; }
    bool IsDeleted() const              { return m_Deleted; }

    static void OnDeleted(CJWindow* window)
    {
        // Goes through the whole chain, as nested handlers can watch the same window. Only
        // addresses are compared, so the window is not read.
        for (CDeletionGuard* guard = s_pInnermost; guard; guard = guard->m_pOuter)
            if (guard->m_pWindow == window)
                guard->m_Deleted = true;
    }

private:
    CJWindow*               m_pWindow;
    bool                    m_Deleted;
    CDeletionGuard*         m_pOuter;
    static CDeletionGuard*  s_pInnermost;
};

CDeletionGuard* CDeletionGuard::s_pInnermost = nullptr;

int UpperCase(int c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

int LowerCase(int c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

bool Inside(const CRect& r, const CPoint& p)
{
    // Right and bottom are outside: a rectangle from 0 to 10 holds 9 but not 10, and two windows
    // side by side do not both claim the shared edge.
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// Offers a call to the children front to back, to those the filter admits, stopping after a
// modal child: 1 as soon as one takes it, 0 when none does, and -1 when a child deleted itself
// in its handler (its siblings may be gone with it, so the walk ends there).
template <class Filter, class Call>
int OfferToChildren(CJWindow* first, Filter admits, Call call)
{
    for (CJWindow* child = first; child; ) {
        if (admits(child)) {
            CDeletionGuard guard(child);
            if (call(child))
                return 1;
            if (guard.IsDeleted())
                return -1;
        }
        // Also tested for a child the filter refused, so a hidden modal child still shields those
        // behind it.
        if (child->IsModal())
            break;
        child = child->GetNextSibling();
    }
    return 0;
}

const int kKeyTab = 9;
const int kKeyEscape = 27;

// The names shown for shortcut keys that are not characters of a text.
const char* ShortcutKeyName(int key)
{
    switch (key) {
    case 5:     return "Home";
    case 7:     return "Page Up";
    case 13:    return "Enter";
    case 14:    return "End";
    case 15:    return "Page Down";
    case 17:    return "Delete";
    case 21:    return "F7";
    case 28:    return "F6";
    default:    return nullptr;
    }
}

} // namespace

// ---- toolkit state ------------------------------------------------------------------------------

void SetLevelEditorWindow(CJWindow* window)
{
    s_pLevelEditorWindow = window;
    // The frames ask the same question through their query: there is one answer.
    SetLevelEditorOpenQuery(AnswerLevelEditorOpen);
}

CJWindow* GetLevelEditorWindow()
{
    return s_pLevelEditorWindow;
}

void ResetWindowInputState()
{
    GetWindowCursorTable().FreeMemory();
    s_pLevelEditorWindow = nullptr;
    SetLevelEditorOpenQuery(nullptr);
    ResetScreenWindowState();
}

void ForgetDeletedWindow(CJWindow* window)
{
    CDeletionGuard::OnDeleted(window);
    if (window == s_pLevelEditorWindow)
        s_pLevelEditorWindow = nullptr;
    if (g_pScreenWindow)
        g_pScreenWindow->ForgetWindow(window);
}

// ---- cursors ------------------------------------------------------------------------------------

CSequence* CJWindow::GetCursorSequence(int id)
{
    // An id out of range or with an empty slot falls back to entry 0, and an empty table gives
    // null.
    CArrayPOD<CSequence*>& table = GetWindowCursorTable();
    const uint32_t count = table.GetCount();
    if (id >= 0 && uint32_t(id) < count && table[uint32_t(id)])
        return table[uint32_t(id)];
    return count ? table[0] : nullptr;
}

void CJWindow::SetCursorSequence(int id, const char* name, CSequenceList* list)
{
    // Ids are small constants; a wild one must not grow the table without bound.
    const int kMaxCursorId = 1023;
    if (id < 0 || id > kMaxCursorId)
        return;
    if (!list)
        list = GetSequenceList();
    CSequence* sequence = list->GetItemByName(name);
    CArrayPOD<CSequence*>& table = GetWindowCursorTable();
    // Slots up to the id are filled with null: id 5 in an empty table makes six entries, and 0 to
    // 4 then read as unset.
    while (table.GetCount() <= uint32_t(id))
        table.Add(nullptr);
    table[uint32_t(id)] = sequence;
}

CSequence* CJWindow::GetCursor(const CPoint&)
{
    return GetCursorSequence(0);
}

// ---- mouse --------------------------------------------------------------------------------------

int CJWindow::HandleMouseDown(int button, const CPoint& point)
{
    bool activated = false;
    for (CJWindow* child = m_pFirstChild; child; ) {
        // Read before ActivateChild reorders the siblings; a child that was not moved has it read
        // again after its handler, which may have changed the list.
        CJWindow* next = child->m_pNextSibling;
        // A modal first child gets presses outside its rectangle too, so they cannot reach the
        // windows behind it.
        if (child->IsVisible() && child->IsEnabled() &&
            (Inside(child->m_VisibleRect, point) || (child == m_pFirstChild && child->IsModal()))) {
            bool rotated = false;
            if (child != m_pFirstChild && !activated) {
                activated = true;
                rotated = true;
                ActivateChild(child);
            }
            CDeletionGuard guard(child);
            if (child->HandleMouseDown(button, point))
                return 1;
            if (guard.IsDeleted())
                break;
            // Activation moved the children in front of it to the back: go on with the one
            // that was behind it, not with those already asked.
            if (!rotated)
                next = child->m_pNextSibling;
        }
        if (child->IsModal())
            break;
        child = next;
    }

    // ReleaseMouseCapture moves the mouse back to this point when a drag is cancelled.
    m_PressX = point.x;
    m_PressY = point.y;
    const bool hadFocus = HasFocus();
    CSequence* cursor = nullptr;
    const CPoint noMove;
    CDeletionGuard guard(this);
    // A press arrives as a drag without movement, with only this button's bit: button 1 gives mask
    // 2. Refusing it lets the parent try the next child.
    if (!OnMouseDrag(point, noMove, 1u << button, cursor))
        return 0;
    if (guard.IsDeleted())
        return 1;
    // If the handler took the focus from this window, the press counts as handled but the mouse is
    // not captured.
    if (hadFocus && !HasFocus())
        return 1;
    m_CaptureMask = uint8_t(m_CaptureMask | (1u << button));
    // The mouse state cannot take "no cursor": only a cursor the handler chose is applied.
    if (cursor && cursor != GetMouseCursorSequence())
        SetMouseCursorSequence(cursor);
    return 1;
}

int CJWindow::HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress)
{
    return OfferToChildren(
               m_pFirstChild,
               [&](CJWindow* child) {
                   return child->IsVisible() && child->IsEnabled() &&
                          (Inside(child->m_VisibleRect, point) || (child == m_pFirstChild && child->IsModal()));
               },
               [&](CJWindow* child) { return child->HandleMouseDoubleClick(button, point, alsoPress); }) > 0;
}

int CJWindow::HandleMouseUp(int button, const CPoint& point)
{
    const unsigned bit = 1u << button;
    if (m_CaptureMask & bit) {
        // The bit goes first, because OnMouseUp may delete this window and nothing of it is
        // touched afterwards. Mask 3 with button 0 released becomes 2.
        m_CaptureMask = uint8_t(m_CaptureMask & ~bit);
        OnMouseUp(point);
        return 1;
    }
    // All children are admitted: a window that captured the mouse can get its release even when it
    // is hidden or the pointer has left it.
    return OfferToChildren(
               m_pFirstChild, [](CJWindow*) { return true; },
               [&](CJWindow* child) { return child->HandleMouseUp(button, point); }) > 0;
}

int CJWindow::HandleMouseMove(const CPoint& point, const CPoint& delta, CSequence*& cursor)
{
    if (m_CaptureMask) {
        if (OnMouseDrag(point, delta, m_CaptureMask, cursor))
            return 1;
    }
    bool anyUnder = false;
    for (CJWindow* child = m_pFirstChild; child; ) {
        if (child->IsVisible() && (child->IsEnabled() || child->m_TrackWhenDisabled)) {
            const bool inside = Inside(child->m_VisibleRect, point);
            // Computed before anyUnder changes, so it is false for the front child under the
            // pointer. Children behind that one get no move, but those elsewhere still do, since
            // one of them may hold the capture.
            const bool coveredByEarlier = anyUnder && inside;
            CDeletionGuard guard(child);
            if (inside && !anyUnder) {
                anyUnder = true;
                // A child with children reports its own hover from its HandleMouseMove, when none
                // of them is under the pointer; m_HoverThrough gives it the hover here as well.
                if (!child->HasChildren() || child->m_HoverThrough)
                    child->OnMouseHover(point);
                if (guard.IsDeleted())
                    return 0;
                CPoint local;
                local.x = point.x - child->m_AbsoluteRect.left;
                local.y = point.y - child->m_AbsoluteRect.top;
                // Set before the descent, so a deeper child under the pointer replaces its
                // parent's cursor.
                cursor = child->GetCursor(local);
            }
            if (!coveredByEarlier) {
                if (child->HandleMouseMove(point, delta, cursor))
                    return 1;
                if (guard.IsDeleted())
                    return 0;
            }
        }
        if (child->IsModal())
            break;
        child = child->m_pNextSibling;
    }
    // For the gaps between children. A window without children is left out, as its parent has
    // already reported the hover.
    if (m_pFirstChild && !anyUnder && IsVisible() && IsEnabled() && Inside(m_VisibleRect, point))
        OnMouseHover(point);
    return 0;
}

int CJWindow::HandleMouseWheel(int delta, const CPoint& point)
{
    const int offered = OfferToChildren(
        m_pFirstChild,
        [&](CJWindow* child) {
            return child->IsVisible() && child->IsEnabled() &&
                   (Inside(child->m_VisibleRect, point) || child->HasFocus());
        },
        [&](CJWindow* child) { return child->HandleMouseWheel(delta, point); });
    // -1 ends up as not handled, and the scroll bars are skipped because this window may be gone
    // with its child.
    if (offered != 0)
        return offered > 0;
    if (m_pScrollState && m_pScrollState->m_AutoScrollBars) {
        if (CJScrollBar* bar = m_pScrollState->m_pVerticalScrollBar)
            if (bar->HandleMouseWheel(delta, point))
                return 1;
        if (CJScrollBar* bar = m_pScrollState->m_pHorizontalScrollBar)
            if (bar->HandleMouseWheel(delta, point))
                return 1;
    }
    return 0;
}

void CJWindow::OnMouseHover(const CPoint& point)
{
    if (m_pParent)
        m_pParent->OnMouseHover(point);
}

void CJWindow::ReleaseMouseCapture()
{
    if (!m_CaptureMask)
        return;
    // The order matters: the mask is still set during the move, so the window gets a last drag
    // step at the press point, then OnCaptureReleased sees which buttons were held, and the mask
    // is cleared last. Either call may delete the window, hence the two checks.
    GetMouseState()->SetPosition(m_PressX, m_PressY);
    CDeletionGuard guard(this);
    if (CJWindow* root = GetScreenWindow())
        static_cast<CScreenWindow*>(root)->DispatchMouseMove();
    if (guard.IsDeleted())
        return;
    OnCaptureReleased(m_CaptureMask);
    if (!guard.IsDeleted())
        m_CaptureMask = 0;
}

void CJWindow::StartMouseRepeat(int delayMs, int intervalMs)
{
    if (CJWindow* root = GetScreenWindow())
        static_cast<CScreenWindow*>(root)->SetMouseRepeatTarget(this, delayMs, intervalMs);
}

int CJWindow::IsMouseRepeating()
{
    if (CJWindow* root = GetScreenWindow())
        return static_cast<CScreenWindow*>(root)->HasMouseRepeatFired();
    return 0;
}

void CJWindow::ShowToolTip(int optional, const CJString& text, int x, int y)
{
    if (CJWindow* root = GetScreenWindow())
        static_cast<CScreenWindow*>(root)->SetToolTip(optional, this, text, x, y);
}

void CJWindow::ShowToolTipHighlighted(int optional, int underlineStart, const CJString& text, int x, int y,
                                      int underlineLength)
{
    if (CJWindow* root = GetScreenWindow())
        static_cast<CScreenWindow*>(root)->SetToolTip(optional, this, underlineStart, text, x, y, underlineLength);
}

// ---- keys ---------------------------------------------------------------------------------------

int CJWindow::HandleKeyDown(int key)
{
    // Follows the focus down, so the innermost focused window has the first say and the Tab and
    // Escape handling below runs only for a key it left.
    for (CJWindow* child = m_pFirstChild; child; ) {
        if (child->HasFocus() && child->IsVisible() && child->IsEnabled()) {
            CDeletionGuard guard(child);
            if (child->HandleKeyDown(key))
                return 1;
            if (guard.IsDeleted())
                return 0;
        }
        if (child->IsModal())
            break;
        child = child->m_pNextSibling;
    }
    if (key == kKeyTab && IsLevelEditorOpen() && m_pFirstChild && m_pFirstChild != m_pLastChild) {
        CKeyboardState* keyboard = GetKeyboardState();
        if (keyboard->IsModifierDown(kScanLeftShift) || keyboard->IsModifierDown(kScanRightShift))
            return FocusPreviousChild();
        return FocusNextChild();
    }
    if (key == kKeyEscape && m_CaptureMask) {
        ReleaseMouseCapture();
        return 1;
    }
    return 0;
}

int CJWindow::HandleShortcutKey(int key)
{
    const int letter = UpperCase(key);
    bool disabledMatch = false;
    for (CJWindow* child = m_pFirstChild; child; ) {
        {
            // The child's own subtree is asked before the child's letter. The key is passed on
            // unconverted, as each level converts it itself.
            CDeletionGuard guard(child);
            if (child->HandleShortcutKey(key))
                return 1;
            if (guard.IsDeleted())
                return 0;
        }
        // The first test keeps key 0 from matching a child without a letter.
        if (child->m_ShortcutLetter && child->m_ShortcutLetter == letter) {
            CJWindow* target = child;
            // A label hands its letter to the control that follows it.
            if (!child->m_TabStop && !child->m_OwnShortcut) {
                if (CJWindow* stop = child->GetNextTabStop())
                    target = stop;
            }
            if (target->IsEnabled()) {
                if (IsShown())
                    ActivateChild(target);
                target->OnShortcutActivate();
                return 1;
            }
            // The search goes on, since a later child may have the same letter and be enabled.
            // Only when none is does the sound play, and the key then counts as handled.
            disabledMatch = true;
        }
        if (child->IsModal())
            break;
        child = child->m_pNextSibling;
    }
    if (disabledMatch) {
        CPlaySoundMessage message("Player Error.wav");
        GetGamePlugInList().Broadcast(&message);
        return 1;
    }
    return 0;
}

void CJWindow::SetShortcutKeyShown(int key)
{
    const int upper = UpperCase(key);
    // An underline that is already set keeps its place; only its length and the letter change.
    if (m_UnderlineStart != kNoUnderline) {
        m_ShortcutLetter = uint8_t(upper);
        m_UnderlineLength = 1;
        return;
    }
    // A capital anywhere wins over an earlier small letter: in Save As, A is found at 5, not at 1.
    int at = m_Text.Find(uint16_t(upper));
    if (at < 0)
        at = m_Text.Find(uint16_t(LowerCase(upper)));
    if (at >= 0) {
        m_UnderlineStart = at;
        m_UnderlineLength = 1;
        m_ShortcutLetter = uint8_t(upper);
        return;
    }
    CJString name;
    if (const char* keyName = ShortcutKeyName(upper))
        name = keyName;
    else
        name = CJString(uint16_t(upper & 0xFF), 1);
    CJString text(m_Text);
    // Two more than the length skips the space and the bracket: Open with key 21 becomes Open
    // (F7), with the underline from 6 and 2 long.
    const int start = int(text.GetLength()) + 2;
    text += " (";
    text += name;
    text += ")";
    // SetText clears the shortcut; the name's underline is set afterwards.
    SetText(text);
    m_UnderlineStart = start;
    m_UnderlineLength = uint8_t(name.GetLength());
    m_ShortcutLetter = uint8_t(upper);
}

bool CJWindow::IsShortcutKeyUsed(int letter)
{
    for (CJWindow* child = m_pFirstChild; child; child = child->m_pNextSibling)
        if (child->m_ShortcutLetter == letter)
            return true;
    return false;
}

void CJWindow::AssignShortcutKeys()
{
    // Each child takes the first free character of its text in sibling order: Save gets S, then
    // Send gets E. If all are taken, it stays without one.
    for (CJWindow* child = m_pFirstChild; child; child = child->m_pNextSibling) {
        if (child->m_ShortcutLetter || !child->WantsAutoShortcutKey())
            continue;
        const CJString& text = child->GetText();
        const unsigned length = text.GetLength();
        for (unsigned i = 0; i < length; ++i) {
            const int c = text.GetAt(i);
            // Letters are stored in 8 bits, so codes above 255 are left out along with spaces and
            // control codes.
            if (c <= 32 || c > 255)
                continue;
            const int upper = UpperCase(c);
            if (IsShortcutKeyUsed(upper))
                continue;
            child->SetShortcutKey(upper);
            child->m_UnderlineStart = int(i);
            child->m_UnderlineLength = 1;
            break;
        }
    }
}

// ---- editing commands ---------------------------------------------------------------------------

namespace {

// Offers an editing command to the visible children front to back until one takes it.
int RouteEditingCommand(CJWindow* first, int (CJWindow::*command)(bool), bool perform)
{
    for (CJWindow* child = first; child; ) {
        if (child->IsVisible()) {
            if ((child->*command)(perform))
                return 1;
        }
        if (child->IsModal())
            break;
        child = child->GetNextSibling();
    }
    return 0;
}

} // namespace

// These defaults do no editing themselves: they pass the command on to the children, level by
// level, and answer 0 when no visible child takes it.
int CJWindow::Cut(bool perform)     { return RouteEditingCommand(m_pFirstChild, &CJWindow::Cut, perform); }
int CJWindow::Copy(bool perform)    { return RouteEditingCommand(m_pFirstChild, &CJWindow::Copy, perform); }
int CJWindow::Paste(bool perform)   { return RouteEditingCommand(m_pFirstChild, &CJWindow::Paste, perform); }
int CJWindow::Delete(bool perform)  { return RouteEditingCommand(m_pFirstChild, &CJWindow::Delete, perform); }

