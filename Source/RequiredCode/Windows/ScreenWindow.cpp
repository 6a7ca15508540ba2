// The root window: per-frame input dispatch from the keyboard and mouse state into the tree, the
// held-button repeat timers, the root's key routing with the editing shortcuts, the tool tip and
// drawing the tree onto the drawing frame.
#include "ScreenWindow.h"

#include "Debug.h"
#include "Font.h"
#include "FontBitmap.h"
#include "Frame.h"
#include "GamePlugIn.h"
#include "JFrameWindow.h"
#include "KeyboardState.h"
#include "Message.h"
#include "MouseState.h"
#include "OffsetClippedProxyFrame.h"
#include "PixelColor.h"
#include "Sequence.h"
#include "StandAloneFrame.h"

// Connects the polled mouse and keyboard state to the window tree and paints the result. Update
// drives the input side: it compares this frame's button mask with the last one, calls the tree's
// handlers, drains the typed characters and then updates the tree. Handlers call back into the
// root during those calls, to start a repeat or set a tip, and act on the button being handled. On
// the drawing side GetOpaqueAreas, DrawTree and WereOpaqueAreasDrawn belong together in that
// order. The root pointer, the clock and the previous button mask are process-wide, not part of a
// root window.
CScreenWindow* g_pScreenWindow = nullptr;

namespace {

InterfaceClock  s_Clock = GetTickCount;
// Outlives a root window: a button held while one root is replaced by another counts as still
// held, not as a new press.
uint32_t        s_PreviousButtons = 0;     // the buttons seen by the previous Update

const int       kKeyInsert = 16;
const int       kKeyDelete = 17;

bool IsShiftDown(CKeyboardState* keyboard)
{
    return keyboard->IsModifierDown(kScanLeftShift) || keyboard->IsModifierDown(kScanRightShift);
}

// Right and bottom edges are outside: a rectangle from 0 to 10 takes 0 to 9, and an empty one
// takes no point.
bool Inside(const CRect& r, const CPoint& p)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// A tip's box takes its window's text colour, which reads under the fonts' own pale ink. A dark
// font over a dark text colour -- the editor's windows: black under the classic theme, with a
// navy font -- would leave the tip unreadable: its box is then white or black, whichever the
// font's ink reads on best.
CPixelColor ReadableToolTipFill(const CPixelColor& fill, const CFont* font)
{
    if (!font || dynamic_cast<const CFontBitmap*>(font))
        return fill;        // a bitmap font's glyphs have colours of their own
    const CPixelColor& ink = font->GetColor();
    if (ContrastRatio(fill, ink) >= kReadableTextContrast)
        return fill;
    const CPixelColor white(255, 255, 255, 255), black(0, 0, 0, 255);
    // Equal ratios give white. Both candidates are opaque, whatever alpha the rejected fill had.
    return ContrastRatio(white, ink) >= ContrastRatio(black, ink) ? white : black;
}

} // namespace

void SetScreenWindowClock(InterfaceClock clock)
{
    s_Clock = clock ? clock : GetTickCount;
}

uint32_t GetScreenWindowTime()
{
    return s_Clock();
}

CSequence* GetMouseCursorSequence()
{
    return GetMouseState()->GetCursorSequence();
}

// The windows' cursors loop and play forward.
void SetMouseCursorSequence(CSequence* cursor)
{
    GetMouseState()->SetCursorSequence(cursor, 1, 0);
}

void ResetScreenWindowState()
{
    s_Clock = GetTickCount;
    s_PreviousButtons = 0;
}

// ---- construction -------------------------------------------------------------------------------

CScreenWindow::CScreenWindow(CFrame* drawingFrame, CFont* defaultFont)
    : CJWindow(nullptr, "~CScreenWindow"),
      m_pProxyFrame(nullptr), m_pDrawingFrame(nullptr), m_pOpaqueWindows(), m_OpaqueCount(0), m_OpaquePicture(0),
      m_InputEnabled(1), m_LastInputTime(0), m_SavedCursorVisible(0), m_pToolTipFont(nullptr), m_ToolTipUnderline(0),
      m_UnderlineOffsetY(0), m_UnderlineStartX(0), m_UnderlineEndX(0), m_pStatusWindow(nullptr), m_StatusWindowEnable(0),
      m_LastMouseX(0), m_LastMouseY(0), m_CurrentButton(0),
      m_pFrontAtPress(nullptr), m_PressSeen(0)
{
    m_ToolTipText.Empty();
    m_WrappedToolTipText.Empty();
    // Only the first root registers itself; a second one made meanwhile works but is not what
    // GetInstance returns.
    if (!g_pScreenWindow)
        g_pScreenWindow = this;
    // The value returned here is what the destructor hands to SetCursorVisible.
    m_SavedCursorVisible = GetMouseState()->ShowCursor();
    for (CMouseRepeat& repeat : m_Repeats)
        repeat = CMouseRepeat{ nullptr, 0, 0, 0 };
    if (defaultFont)
        g_pDefaultWindowFont = defaultFont;
    // Set directly rather than through SetFocus, so that no focus handler runs during
    // construction.
    m_Focus = 1;
    CKeyboardState* keyboard = GetKeyboardState();
    keyboard->Reset(false);
    keyboard->ClearTypedCharacters(false);
    // Must exist before SetDrawingFrame, which passes the frame on to the proxy without a null
    // check.
    m_pProxyFrame = new (__FILE__, __LINE__) COffsetClippedProxyFrame();
    SetDrawingFrame(drawingFrame);
    MarkInputTime();
}

CScreenWindow::~CScreenWindow()
{
    GetMouseState()->SetCursorVisible(m_SavedCursorVisible != 0);
    CKeyboardState* keyboard = GetKeyboardState();
    keyboard->Reset(false);
    keyboard->ClearTypedCharacters(false);
    delete m_pProxyFrame;
    m_pProxyFrame = nullptr;
    // A root that never registered leaves the pointer alone. The base destructor runs after this
    // body, so code called from there no longer finds this root through GetInstance.
    if (g_pScreenWindow == this)
        g_pScreenWindow = nullptr;
}

CScreenWindow* CScreenWindow::GetInstance()
{
    return g_pScreenWindow;
}

// The root always starts at 0, 0 and takes the frame's right and bottom as its size. Without a
// frame it gets a default rectangle and the proxy a null target; Draw then returns at once. The
// frame stays the caller's.
void CScreenWindow::SetDrawingFrame(CFrame* frame)
{
    m_pDrawingFrame = frame;
    CRect rect;
    if (frame) {
        CRect bounds;
        frame->GetBounds(bounds);
        rect.Set(0, 0, bounds.right, bounds.bottom);
    }
    SetRect(rect);
    m_pProxyFrame->SetTarget(frame);
}

// Deliberately empty: the root's size comes from the drawing frame alone, however far a child
// reaches.
void CScreenWindow::GrowToFitChild(CJWindow*, int)
{
}

void CScreenWindow::OnMouseHover(const CPoint&)
{
    HideToolTip();
}

void CScreenWindow::ForgetWindow(CJWindow* window)
{
    for (CMouseRepeat& repeat : m_Repeats)
        if (repeat.m_pTarget == window)
            repeat.m_pTarget = nullptr;
    if (m_pStatusWindow == window)
        m_pStatusWindow = nullptr;
    // A window gone before it painted its place has not painted it.
    for (uint32_t i = 0; i < m_OpaqueCount; ++i)
        if (m_pOpaqueWindows[i] && static_cast<CJWindow*>(m_pOpaqueWindows[i]) == window)
            m_pOpaqueWindows[i] = nullptr;
}

// ---- input --------------------------------------------------------------------------------------

void CScreenWindow::MarkInputTime()
{
    m_LastInputTime = GetScreenWindowTime();
}

// Does nothing when input is already on, so characters waiting to be read are then kept. The order
// matters otherwise: the typed characters are cleared after the events are pumped, so that those
// the pump brings in do not reach the tree at the next Update.
void CScreenWindow::EnableInput()
{
    if (m_InputEnabled)
        return;
    m_InputEnabled = 1;
    GetMouseState()->ShowCursor();
    CKeyboardState* keyboard = GetKeyboardState();
    keyboard->Reset(false);
    PumpEvents();
    keyboard->ClearTypedCharacters(true);
}

// A second call hides nothing and just reports the cursor's present visibility.
int CScreenWindow::DisableInput()
{
    CMouseState* mouse = GetMouseState();
    if (!m_InputEnabled)
        return mouse->IsCursorVisible() ? 1 : 0;
    m_InputEnabled = 0;
    return mouse->HideCursor();
}

// Works on the button whose press or release is being dispatched, so a press handler calls it
// without naming the button. Asking again for the same window returns early and leaves the
// deadline alone; otherwise a handler that asks repeatedly would keep pushing the first repeat
// away. A delay or interval of zero or less takes the default.
void CScreenWindow::SetMouseRepeatTarget(CJWindow* window, int delayMs, int intervalMs)
{
    if (m_CurrentButton < 0 || m_CurrentButton >= kScreenMouseButtonCount)
        return;
    CMouseRepeat& repeat = m_Repeats[m_CurrentButton];
    if (repeat.m_pTarget == window)
        return;
    // Float arithmetic on purpose: 0.03 s gives 30 ms, not 29.
    if (delayMs <= 0)
        delayMs = int(GetMouseRepeatDelay() * 1000.0f);
    if (intervalMs <= 0)
        intervalMs = int(GetMouseRepeatInterval() * 1000.0f);
    repeat.m_pTarget = window;
    repeat.m_Interval = uint32_t(intervalMs);
    repeat.m_NextTime = GetScreenWindowTime() + uint32_t(delayMs);
}

// The flag is cleared only by the button's next press, so a release handler can still ask whether
// the hold has already repeated.
int CScreenWindow::HasMouseRepeatFired() const
{
    if (m_CurrentButton < 0 || m_CurrentButton >= kScreenMouseButtonCount)
        return 0;
    return m_Repeats[m_CurrentButton].m_Fired;
}

CJWindow* CScreenWindow::GetMouseRepeatTarget(int button) const
{
    if (button < 0 || button >= kScreenMouseButtonCount)
        return nullptr;
    return m_Repeats[button].m_pTarget;
}

// A null cursor means that no handler chose one, and the present cursor stays.
void CScreenWindow::ApplyCursor(CSequence* cursor)
{
    if (cursor && cursor != GetMouseCursorSequence())
        SetMouseCursorSequence(cursor);
}

void CScreenWindow::DispatchMouseMove()
{
    const CPoint position = GetMouseState()->GetPositionAsPoint();
    if (position.x == m_LastMouseX && position.y == m_LastMouseY)
        return;
    // From (10, 10) to (13, 8) the delta is (3, -2). The remembered position starts at 0, 0, so
    // the first move is measured from there.
    CPoint delta;
    delta.x = position.x - m_LastMouseX;
    delta.y = position.y - m_LastMouseY;
    // Remembered first: a handler that warps the mouse dispatches that move from here.
    m_LastMouseX = position.x;
    m_LastMouseY = position.y;
    CSequence* cursor = nullptr;
    HandleMouseMove(position, delta, cursor);
    ApplyCursor(cursor);
    MarkInputTime();
}

// Sends the last dispatched position again with no movement, because a press, release or key can
// change what lies under a resting mouse. It does not count as user input: the input time stays.
void CScreenWindow::RefreshCursor()
{
    CPoint position;
    position.x = m_LastMouseX;
    position.y = m_LastMouseY;
    const CPoint noMove;
    CSequence* cursor = nullptr;
    HandleMouseMove(position, noMove, cursor);
    ApplyCursor(cursor);
}

void CScreenWindow::Update(float seconds)
{
    // Switching input off also stops the tree's own update, which is at the end of this method.
    // The previous button mask is kept as it was, so a button let go in the meantime is reported
    // as released by the first Update afterwards.
    if (!m_InputEnabled)
        return;
    const uint32_t now = GetScreenWindowTime();
    DispatchMouseMove();

    CMouseState* mouse = GetMouseState();
    // Read after the move was dispatched, since a move handler may have warped the mouse. The
    // wheel, the double clicks and the buttons below share this one position.
    const CPoint position = mouse->GetPositionAsPoint();
    if (const int steps = mouse->TakeWheelSteps())
        HandleMouseWheel(steps, position);

    // A click quicker than one frame is down in this frame and up in the next.
    const uint32_t held = mouse->GetButtons();
    uint32_t buttons = mouse->ReadButtons();
    for (int button = 0; button < kScreenMouseButtonCount; ++button) {
        const uint32_t bit = 1u << button;
        if (!mouse->TakeDoubleClick(bit))
            continue;
        // Until a press has been handled, m_pFrontAtPress holds no real window and the comparison
        // would mean nothing, hence m_PressSeen.
        if (m_PressSeen && m_pFirstChild != m_pFrontAtPress) {
            // The first click opened a window (a button acts on its release): the second click
            // of the pair is dropped, press and release, so that it cannot press a button of a
            // box that has only just appeared under the mouse.
            buttons &= ~bit;
            continue;
        }
        // Set by a handler that takes the double click and still wants the ordinary press to
        // follow.
        bool alsoPress = false;
        if (!HandleMouseDoubleClick(button, position, alsoPress) || alsoPress) {
            // Handled as a press after all. A button already released again in this frame
            // stays released: setting it would leave it held until its next release.
            if (held & bit)
                mouse->RestoreButtons(bit);
        } else {
            // With the bit out of the mask the loop below sees the button as up and dispatches no
            // press for this double click.
            buttons &= ~bit;
        }
    }

    // Each button is judged by its bit now and in the previous frame. With a previous mask of 1
    // and a present mask of 2, button 0 is released and then button 1 pressed: the order is that
    // of the button numbers.
    for (int button = 0; button < kScreenMouseButtonCount; ++button) {
        const uint32_t bit = 1u << button;
        const bool down = (buttons & bit) != 0;
        const bool wasDown = (s_PreviousButtons & bit) != 0;
        CMouseRepeat& repeat = m_Repeats[button];
        if (down && !wasDown) {
            MarkInputTime();
            g_bShowFocusMarks = 0;
            // The current button is set and the old repeat record cleared before the handler runs,
            // because the handler may call SetMouseRepeatTarget; clearing afterwards would wipe
            // out the repeat it had just started.
            m_CurrentButton = button;
            repeat.m_pTarget = nullptr;
            repeat.m_Fired = 0;
            HandleMouseDown(button, position);
            // Taken after the handler, so a window that the press itself brought to the front does
            // not make the next double click be dropped; one that appears on the release does.
            m_pFrontAtPress = m_pFirstChild;
            m_PressSeen = 1;
            RefreshCursor();
        } else if (down && wasDown) {
            // The signed difference stays right when the millisecond clock wraps: a deadline of
            // 0x10 is past when now is 0x11, and still ahead when now is 0xFFFFFFF0. A deadline of
            // 1000 fires from 1001 on.
            if (repeat.m_pTarget && int32_t(now - repeat.m_NextTime) > 0) {
                if (Inside(repeat.m_pTarget->GetVisibleRect(), position))
                    repeat.m_pTarget->HandleMouseRepeat(button, position);
                // Reached even when the mouse is outside the target, so the timer runs on and
                // repeats resume when the mouse returns. Only the record is touched here, never
                // the target, which the handler may have deleted.
                repeat.m_Fired = 1;
                // Counted from now, not from the missed deadline, so a slow frame gives one repeat
                // instead of a burst: with a deadline of 1000, an interval of 30 and a frame at
                // 1100, the next is 1130.
                repeat.m_NextTime = now + repeat.m_Interval;
            }
        } else if (!down && wasDown) {
            // Makes HasMouseRepeatFired answer for the released button while its handler runs. The
            // repeat target is dropped only after the handler, which can therefore still ask for
            // it.
            m_CurrentButton = button;
            MarkInputTime();
            HandleMouseUp(button, position);
            RefreshCursor();
            repeat.m_pTarget = nullptr;
        }
    }
    s_PreviousButtons = buttons;

    // Keys come after the mouse, so a click that moves the focus already applies to characters
    // typed in the same frame.
    HandleTypedCharacters();
    CJWindow::Update(seconds);
}

void CScreenWindow::HandleTypedCharacters()
{
    CKeyboardState* keyboard = GetKeyboardState();
    while (const int character = keyboard->GetTypedCharacter()) {
        MarkInputTime();
        const bool command = keyboard->IsModifierDown(kScanLeftAlt) || keyboard->IsModifierDown(kScanRightAlt);
        // With Alt down a shortcut goes ahead of the windows. Without Alt, or when no shortcut
        // takes the character, HandleKeyDown offers it to the windows first.
        if (command && HandleShortcutKey(character))
            continue;
        HandleKeyDown(character);
        RefreshCursor();
    }
}

// Each stage sees only what the earlier ones refused: the window tree, the shortcuts, the
// plug-ins, and last the editing keys. A result of 0 means that nobody took the key.
int CScreenWindow::HandleKeyDown(int key)
{
    if (CJWindow::HandleKeyDown(key))
        return 1;
    if (HandleShortcutKey(key))
        return 1;
    CCharacterTypedMessage message(key);
    if (GetGamePlugInList().Broadcast(&message))
        return 1;

    CKeyboardState* keyboard = GetKeyboardState();
    if (keyboard->IsModifierDown(kScanLeftAlt)) {
        switch (key) {
        case 'c': case 'C': case 'd': case 'D':
            return Copy(true);
        case 'v': case 'V':
            return Paste(true);
        case 'x': case 'X':
            return Cut(true);
        default:
            break;
        }
    }
    if (key == kKeyInsert) {
        // Shift is tested first, so Shift and Control together with Insert paste. Insert alone is
        // left unhandled.
        if (IsShiftDown(keyboard))
            return Paste(true);
        if (keyboard->IsModifierDown(kScanLeftControl) || keyboard->IsModifierDown(kScanRightControl))
            return Copy(true);
        return 0;
    }
    if (key == kKeyDelete)
        return IsShiftDown(keyboard) ? Cut(true) : Delete(true);
    return 0;
}

// ---- tool tip -----------------------------------------------------------------------------------

void CScreenWindow::SetStatusWindow(CJWindow* window, int enable)
{
    // The enable flag matters for optional tips only: when it is 0 they float by the mouse while
    // the others still go to the status window.
    m_pStatusWindow = window;
    m_StatusWindowEnable = enable;
}

void CScreenWindow::SetToolTip(int optional, CJWindow* source, int underlineStart, const char* text, int x,
                               int y, int underlineLength)
{
    SetToolTip(optional, source, underlineStart, CJString(text), x, y, underlineLength);
}

void CScreenWindow::SetToolTip(int optional, CJWindow* source, const CJString& text, int x, int y)
{
    SetToolTip(optional, source, kNoUnderline, text, x, y, 1);
}

void CScreenWindow::SetToolTip(int optional, CJWindow* source, const char* text, int x, int y)
{
    SetToolTip(optional, source, kNoUnderline, CJString(text), x, y, 1);
}

void CScreenWindow::HideToolTip()
{
    // Goes the normal way with an empty text, so a status window that is taking the tips is
    // emptied too.
    SetToolTip(0, nullptr, kNoUnderline, CJString(), -1, -1, 1);
}

bool CScreenWindow::GetToolTipRect(CRect& rect) const
{
    if (m_ToolTipText.IsEmpty())
        return false;
    // This is the box Draw fills; the outline's rectangle lies one pixel further out. Text sent to
    // the status window leaves no floating tip, and so no rectangle.
    rect.Set(m_ToolTipRect.left - 1, m_ToolTipRect.top - 1, m_ToolTipRect.right + 1, m_ToolTipRect.bottom + 1);
    return true;
}

void CScreenWindow::SetToolTip(int optional, CJWindow* source, int underlineStart, const CJString& text, int x,
                               int y, int underlineLength)
{
    // The status window takes the text unless the tip is optional and the window is not enabled
    // for those, or the window is hidden while the level editor is open. A floating tip left from
    // before is removed, so the two never show together.
    if (m_pStatusWindow && !(optional && !m_StatusWindowEnable) &&
        !(!m_pStatusWindow->IsShown() && IsLevelEditorOpen())) {
        m_pStatusWindow->SetTextString(text);
        m_ToolTipText.Empty();
        m_WrappedToolTipText.Empty();
        return;
    }
    // Only the text is compared: the same words with another source, position or underline change
    // nothing. An empty text has to go on, to clear the tip below.
    if (!text.IsEmpty() && text.Compare(m_ToolTipText) == 0)
        return;     // the tip stays where it is

    m_ToolTipUnderline = 0;
    m_ToolTipText.Empty();
    m_WrappedToolTipText.Empty();
    if (text.IsEmpty())
        return;

    // A tip without a source window takes the root's font and colours.
    if (!source)
        source = this;
    CFont* font = source->GetFont();
    if (!font)
        return;     // nothing to measure or draw the text with
    m_pToolTipFont = font;
    m_ToolTipFillColor = source->GetTextColor();
    // A fully transparent text colour would leave the tip without a visible box.
    if (m_ToolTipFillColor.m_Alpha == 0)
        m_ToolTipFillColor.m_Alpha = 255;
    m_ToolTipFillColor = ReadableToolTipFill(m_ToolTipFillColor, font);
    m_ToolTipOutlineColor = source->GetHighlightColor();

    m_ToolTipText = text;
    int left = x;
    int top = y;
    // Only x is tested; y is then ignored. The tip goes below the cursor picture: with the mouse
    // at y 100 and a cursor 32 high its top is 132, or 120 when there is no cursor.
    if (x == -1) {
        const CPoint mouse = GetMouseState()->GetPositionAsPoint();
        int below = 20;
        if (CSequence* cursor = GetMouseCursorSequence()) {
            CRect bounds;
            cursor->GetBounds(bounds);
            below = bounds.bottom - bounds.top;
        }
        left = mouse.x;
        top = mouse.y + below;
    }

    // Lines wrap at four fifths of the root's width: 819 pixels for a root 1024 wide.
    const int wrapWidth = int(float(GetWidth()) * 0.8f);
    m_WrappedToolTipText = font->InsertLineBreaks(text, wrapWidth);
    int width = font->GetMultiLineTextWidth(m_WrappedToolTipText);
    int height = font->GetTextHeight(m_WrappedToolTipText, 2);

    if (underlineStart != kNoUnderline) {
        m_ToolTipUnderline = 1;
        m_UnderlineOffsetY = font->GetCharHeight() + 1;
        // Both ends are widths of the text's beginning: a start of 3 and a length of 1 run from
        // the width of 3 characters to that of 4. They are measured on the unwrapped text, and the
        // line lies under the first row.
        m_UnderlineStartX = font->GetTextWidth(text, underlineStart);
        m_UnderlineEndX = font->GetTextWidth(text, underlineStart + underlineLength);
        // Makes room for the underline: a character height of 12 puts it at 13 and the tip becomes
        // at least 15 high.
        if (height < m_UnderlineOffsetY + 2)
            height = m_UnderlineOffsetY + 2;
    }

    m_ToolTipRect.Set(left, top, left + width, top + height);
    const CRect& root = GetRect();
    // The margins leave room for the outline, which Draw puts two pixels outside this rectangle.
    // In a root 640 wide, a tip from 600 to 700 moves left by 63, to 537 to 637. The left edge is
    // corrected after the right one, so a tip too wide for the root keeps its beginning in view.
    if (m_ToolTipRect.right > root.right - 3) {
        const int excess = m_ToolTipRect.right - (root.right - 3);
        m_ToolTipRect.left -= excess;
        m_ToolTipRect.right -= excess;
    }
    if (m_ToolTipRect.left < 2) {
        const int shortfall = 2 - m_ToolTipRect.left;
        m_ToolTipRect.left += shortfall;
        m_ToolTipRect.right += shortfall;
    }
    if (m_ToolTipRect.bottom > root.bottom - 3) {
        const int excess = m_ToolTipRect.bottom - (root.bottom - 3);
        m_ToolTipRect.top -= excess;
        m_ToolTipRect.bottom -= excess;
    }
}

// ---- drawing ------------------------------------------------------------------------------------

void CScreenWindow::DrawTree()
{
    // Starts a picture even when the root is invisible. WereOpaqueAreasDrawn counts on exactly one
    // start since GetOpaqueAreas.
    CJFrameWindow::SStartPicture();
    if (IsVisible())
        Draw(m_pProxyFrame);
}

uint32_t CScreenWindow::GetOpaqueAreas(CRect* areas, uint32_t capacity)
{
    m_OpaqueCount = 0;
    m_OpaquePicture = CJFrameWindow::SGetPicture();
    if (!m_pDrawingFrame || !IsVisible())
        return 0;
    CRect bounds;
    m_pDrawingFrame->GetBounds(bounds);
    // The smaller limit protects both arrays: the caller's areas and m_pOpaqueWindows, which are
    // filled in step.
    CollectOpaqueAreas(this, bounds, areas, capacity < kOpaqueCapacity ? capacity : kOpaqueCapacity);
    return m_OpaqueCount;
}

// Adds to m_OpaqueCount as it descends. A child that is skipped takes its whole subtree with it,
// while one that merely has no opaque area is still searched.
void CScreenWindow::CollectOpaqueAreas(CJWindow* window, const CRect& bounds, CRect* areas, uint32_t capacity)
{
    for (CJWindow* child = window->GetLastChild(); child && m_OpaqueCount < capacity; child = child->GetPrevSibling()) {
        // What a faded window draws, its children's drawing included, shows what lies beneath.
        if (!child->IsDrawnByParent() || child->GetOpacity() != 1.0f)
            continue;
        CRect area;
        CJFrameWindow* frameWindow = dynamic_cast<CJFrameWindow*>(child);
        if (frameWindow && frameWindow->GetOpaqueArea(area)) {
            // From the window's drawing coordinates to the drawing frame's, as the proxy
            // frame's offset for the window maps them.
            const CRect& place = child->GetAbsoluteRect();
            // For a window at 100 scrolled by 20 the shift is 80, so an area from 0 to 50 lands at
            // 80 to 130.
            const int dx = place.left - child->GetScrollX(), dy = place.top - child->GetScrollY();
            area.Set(area.left + dx, area.top + dy, area.right + dx, area.bottom + dy);
            if (area.Intersect(bounds)) {
                // No second capacity test is needed: the loop condition has just left room for
                // one, and the recursion below tests again for itself.
                areas[m_OpaqueCount] = area;
                m_pOpaqueWindows[m_OpaqueCount++] = frameWindow;
            }
        }
        CollectOpaqueAreas(child, bounds, areas, capacity);
    }
}

bool CScreenWindow::WereOpaqueAreasDrawn() const
{
    // Drawn once since, neither skipped nor drawn twice.
    if (m_OpaqueCount && CJFrameWindow::SGetPicture() != m_OpaquePicture + 1)
        return false;
    for (uint32_t i = 0; i < m_OpaqueCount; ++i)
        if (!m_pOpaqueWindows[i] || !m_pOpaqueWindows[i]->DrewBackgroundInPicture())
            return false;
    return true;
}

void CScreenWindow::Draw(COffsetClippedProxyFrame*)
{
    if (!m_pDrawingFrame)
        return;
    CRect bounds;
    m_pDrawingFrame->GetBounds(bounds);
    // A frame whose width has changed is taken up again first, so that the root's rectangle fits
    // it before the tree is drawn.
    if (bounds.right != GetRect().right)
        SetDrawingFrame(m_pDrawingFrame);

    CJWindow::Draw(m_pProxyFrame);

    // The windows' drawing may leave the proxy with an offset and clip of their own; the tip is in
    // root coordinates and may cover any window, so both are set back to the whole root.
    m_pProxyFrame->SetOffset(-m_AbsoluteRect.left, -m_AbsoluteRect.top);
    CRect clip;
    clip.Set(0, 0, GetContentWidth(), GetContentHeight());
    m_pProxyFrame->SetClipRect(clip);

    if (m_ToolTipText.IsEmpty() || !m_pToolTipFont)
        return;
    const CRect& r = m_ToolTipRect;
    CRect fill;
    fill.Set(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    m_pProxyFrame->FillRect(fill, m_ToolTipFillColor);
    CRect outline;
    outline.Set(r.left - 2, r.top - 2, r.right + 2, r.bottom + 2);
    m_pProxyFrame->DrawRectOutline(outline, m_ToolTipOutlineColor);
    m_pToolTipFont->DrawMultiLineText(m_pProxyFrame, r.left, r.top, m_WrappedToolTipText, 2);
    // The underline takes the root's highlight colour, while the outline has that of the tip's
    // source window.
    if (m_ToolTipUnderline)
        m_pProxyFrame->DrawLine(r.left + m_UnderlineStartX, r.top + m_UnderlineOffsetY, r.left + m_UnderlineEndX,
                                r.top + m_UnderlineOffsetY, GetHighlightColor());
}
