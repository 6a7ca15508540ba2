// The push button: press, hover, release, repeat and drag tracking, activation through a command
// or the parent, the radio ring, keys, tool tips and pictures; and the resize grip.
#include "JButton.h"

#include "Command.h"
#include "Font.h"
#include "Frame.h"
#include "GamePlugIn.h"
#include "Message.h"
#include "OffsetClippedProxyFrame.h"
#include "SkinTheme.h"
#include "StandAloneFrame.h"
#include "WindowSkin.h"

// The frame windows are built alongside the buttons; the grip resizes one as soon as their
// class is part of the toolkit.
#include "JFrameWindow.h"

namespace {

const int kLeftButton = 0;
const int kRightButton = 1;
const int kKeySpace = 32;
const int kKeyLeft = 11;
const int kKeyRight = 12;
// A press must move further than this (squared distance) before it may start a drag.
const int kDragThresholdSquared = 16;

} // namespace

// ---- construction and destruction -------------------------------------------------------------

CJButton::CJButton(CJWindow* parent)
    : CJWindow(parent)
{
    // Without a group the button stands alone and is a tab stop of its own.
    InitButton(nullptr);
}

CJButton::CJButton(CJWindow* parent, const CJString& text, CJButton* group)
    : CJWindow(parent, text)
{
    InitButton(group);
}

CJButton::CJButton(CJWindow* parent, const char* text, CJButton* group)
    : CJWindow(parent, text)
{
    InitButton(group);
}

// Shared by the three constructors. Every field gets its value before the skin is created, because
// the skin is handed this button and may read it.
void CJButton::InitButton(CJButton* group)
{
    m_PressPoint = CPoint();
    m_Draggable = 0;
    m_Dimmed = 0;
    m_Pressed = false;
    m_PointerInside = false;
    m_Clicked = false;
    m_ActivationFlash = false;
    m_Checked = 0;
    m_TextAlignment = 1;
    m_pGroupLink = nullptr;
    m_pNormalImage = nullptr;
    m_pPressedImage = nullptr;
    m_pHoverImage = nullptr;
    m_pDisabledImage = nullptr;
    m_CentreImage = 0;
    m_ToolTipMode = 1;
    m_ToolTipUnderlineStart = kNoUnderline;
    m_ToolTipUnderlineLength = 0;
    m_AutoRepeat = 0;
    m_pCommand = nullptr;
    m_pDoubleClickCommand = nullptr;
    m_pRightClickCommand = nullptr;
    m_TextOverImage = 0;
    m_UseHitMask = 1;
    m_pSkin = nullptr;

    m_Border = 1;
    m_HoverThrough = 1;
    m_OwnShortcut = 1;
    // Without a theme the skin stays null, which is why the methods that use it test it first.
    if (m_pSkinTheme)
        m_pSkin = m_pSkinTheme->CreateButtonSkin(this);
    InitFromSkin();

    if (!group) {
        m_TabStop = 1;
        return;
    }
    // Join the ring directly after the group button; only a checked member is a tab stop.
    group->m_TabStop = 0;
    // The ring is singly linked and a newcomer goes right behind the button it names. If B and
    // then C both name A, the ring runs A, C, B, A; if C names B instead, it runs A, B, C, A. The
    // arrow keys follow this order.
    m_pGroupLink = group->m_pGroupLink ? group->m_pGroupLink : group;
    group->m_pGroupLink = this;
}

// The three commands and the skin belong to the button and are deleted with it; the pictures are
// not, so their owner must keep them alive as long as the button uses them.
CJButton::~CJButton()
{
    LeaveGroup();
    delete m_pCommand;
    m_pCommand = nullptr;
    delete m_pRightClickCommand;
    m_pRightClickCommand = nullptr;
    delete m_pDoubleClickCommand;
    m_pDoubleClickCommand = nullptr;
    delete m_pSkin;
    m_pSkin = nullptr;
    m_ToolTip.Empty();
}

// A deleted member would leave the others of its ring pointing at freed memory: close the ring
// around it first. The last one left alone is no ring any more.
void CJButton::LeaveGroup()
{
    if (!m_pGroupLink)
        return;
    // Links run one way only, so the member before this one is found by walking round the ring
    // until a link points back here.
    CJButton* before = m_pGroupLink;
    while (before->m_pGroupLink && before->m_pGroupLink != this)
        before = before->m_pGroupLink;
    // From A, C, B, A, removing C makes A point to B. From A, B, A, removing B would make A point
    // to itself, so its link becomes null instead.
    if (before->m_pGroupLink == this)
        before->m_pGroupLink = (m_pGroupLink == before) ? nullptr : m_pGroupLink;
    m_pGroupLink = nullptr;
}

// ---- commands -----------------------------------------------------------------------------------

void CJButton::SetCommand(CCommand* command)
{
    if (m_pCommand != command)
        delete m_pCommand;
    m_pCommand = command;
}

void CJButton::SetRightClickCommand(CCommand* command)
{
    if (m_pRightClickCommand != command)
        delete m_pRightClickCommand;
    m_pRightClickCommand = command;
}

void CJButton::SetDoubleClickCommand(CCommand* command)
{
    if (m_pDoubleClickCommand != command)
        delete m_pDoubleClickCommand;
    m_pDoubleClickCommand = command;
}

// ---- the button's own operations ---------------------------------------------------------------

bool CJButton::HandleSkinMessage(CMessage* message)
{
    return m_pSkin ? m_pSkin->HandleMessage(message) : false;
}

// Lets the skin size the button to its text; without a skin the size stays as it was.
void CJButton::InitFromSkin()
{
    if (m_pSkin)
        m_pSkin->SizeToText();
}

void CJButton::SetTextAlignment(int alignment)
{
    m_TextAlignment = alignment;
}

// Checking a ring member unchecks the others and makes it the ring's tab stop. Unchecking one
// takes its tab stop away without giving it to another member.
void CJButton::SetChecked(int checked)
{
    m_Checked = checked;
    // Outside a ring only the flag changes, so a lone button keeps its tab stop.
    if (!m_pGroupLink)
        return;
    if (!checked) {
        m_TabStop = 0;
        return;
    }
    m_TabStop = 1;
    // The inner call passes 0 and so returns before reaching this loop, which keeps the recursion
    // one level deep.
    for (CJButton* member = m_pGroupLink; member && member != this; member = member->m_pGroupLink)
        if (member->IsChecked())
            member->SetChecked(0);
}

int CJButton::IsChecked()
{
    return m_Checked;
}

// Reading clears the flag, so each activation is reported to one caller only, and several clicks
// between two calls count as one.
bool CJButton::WasClicked()
{
    const bool clicked = m_Clicked;
    m_Clicked = false;
    return clicked;
}

// The sound comes first because Activate may end with this button deleted.
void CJButton::Click()
{
    PlayClickSound();
    Activate();
}

// The command or the parent may delete this button: nothing may follow them.
void CJButton::Activate()
{
    m_Clicked = true;
    // Draw clears this after the skin has painted, so the flash lasts for one drawing. A hidden
    // button does not store one for when it is shown again.
    if (IsShown())
        m_ActivationFlash = true;
    if (m_pCommand)
        m_pCommand->Execute();
    else
        NotifyParent(eNotifyActivated);
}

bool CJButton::HitTestImage(const CPoint& point, CFrame* frame)
{
    if (!frame)
        return false;
    // The scroll position turns client coordinates into picture coordinates. With a scroll of -20,
    // as SetImages sets for a picture whose bounds start at -20, client x 5 tests picture x -15.
    return frame->IsOpaqueAt(point.x + GetScrollX(), point.y + GetScrollY());
}

void CJButton::PlayClickSound()
{
    CPlaySoundMessage message("UI/Button Action.wav");
    GetGamePlugInList().Broadcast(&message);
}

// Does nothing here; HandleMouseMove calls it when the pointer passes from outside to inside an
// enabled button.
void CJButton::OnMouseEnter()
{
}

// ---- hit tests ----------------------------------------------------------------------------------

bool CJButton::HitTest(const CPoint& screenPoint)
{
    CPoint client;
    client.x = screenPoint.x - m_AbsoluteRect.left;
    client.y = screenPoint.y - m_AbsoluteRect.top;
    return HitTestClient(client);
}

bool CJButton::HitTestClient(const CPoint& clientPoint)
{
    // The right and bottom edges are exclusive: a client width of 10 accepts x from 0 to 9.
    if (clientPoint.x < 0 || clientPoint.x >= GetClientWidth() || clientPoint.y < 0 ||
        clientPoint.y >= GetClientHeight())
        return false;
    // The pressed picture decides the shape in every state, so the sensitive area stays the same
    // while the shown picture changes.
    if (m_pPressedImage && m_pHoverImage && m_UseHitMask)
        return HitTestImage(clientPoint, m_pPressedImage);
    return true;
}

// Unlike HitTest this includes the scroll position. m_PressPoint is stored in these coordinates,
// so a drag distance must be measured in them too.
CPoint CJButton::ToScrolledClient(const CPoint& screenPoint) const
{
    CPoint client;
    client.x = screenPoint.x - m_AbsoluteRect.left + GetScrollX();
    client.y = screenPoint.y - m_AbsoluteRect.top + GetScrollY();
    return client;
}

// ---- mouse --------------------------------------------------------------------------------------

int CJButton::HandleMouseDown(int button, const CPoint& point)
{
    // A further left press while the button is already down is swallowed, which keeps the first
    // press point and does not start the repeat again.
    if (button == kLeftButton && m_Pressed)
        return 1;
    if (CJWindow::HandleMouseDown(button, point))
        return 1;
    if (button == kRightButton && m_pRightClickCommand) {
        // The command may delete this button, so only a constant is returned after it.
        m_pRightClickCommand->Execute();
        return 1;
    }
    if (button != kLeftButton || !HitTest(point))
        return 0;
    m_PressPoint = ToScrolledClient(point);
    m_PointerInside = true;
    m_Pressed = true;
    if (m_AutoRepeat)
        StartMouseRepeat(0, 0);
    return 1;
}

int CJButton::HandleMouseMove(const CPoint& point, const CPoint& delta, CSequence*& cursor)
{
    if (CJWindow::HandleMouseMove(point, delta, cursor))
        return 1;

    const bool wasInside = m_PointerInside;
    const CRect& r = m_AbsoluteRect;
    // Kept up to date during a press as well: sliding off before the release cancels the click,
    // and sliding back on restores it.
    m_PointerInside = r.left <= point.x && point.x < r.right && r.top <= point.y && point.y < r.bottom &&
                      HitTest(point);
    if (!wasInside && m_PointerInside && IsEnabledWithParent())
        OnMouseEnter();

    // An empty capture mask means that no drag has begun, so this block can start one but does not
    // run again during it.
    if (m_Draggable && m_CaptureMask == 0 && m_Pressed) {
        const CPoint client = ToScrolledClient(point);
        const int dx = client.x - m_PressPoint.x;
        const int dy = client.y - m_PressPoint.y;
        // Moving 4 pixels straight gives 16 and is not enough; 5 pixels give 25, and 3 by 3 gives
        // 18, and both start the drag.
        if (dx * dx + dy * dy > kDragThresholdSquared) {
            // The drag counts from the present point, so the distance spent on passing the
            // threshold does not make the dragged thing jump.
            m_PressX = point.x;
            m_PressY = point.y;
            const CPoint noMove;
            // An accepted drag ends the press, so the later release is no click. A refused one
            // leaves the button pressed, and the next move tries again.
            if (OnMouseDrag(point, noMove, 1u << kLeftButton, cursor)) {
                m_Pressed = false;
                m_CaptureMask |= uint8_t(1u << kLeftButton);
                return 1;
            }
        }
    }
    return 0;
}

int CJButton::HandleMouseUp(int button, const CPoint& point)
{
    // The base class sees each release, but its answer is returned only when the release does not
    // end a left press of this button.
    const int handled = CJWindow::HandleMouseUp(button, point);
    if (button == kLeftButton && m_Pressed) {
        // Cleared before Click, since the button may be gone afterwards.
        m_Pressed = false;
        // While the mouse repeat runs, HandleMouseRepeat does the clicking, so the release must
        // not add another click.
        if (m_PointerInside && !IsMouseRepeating())
            Click();
        return 1;
    }
    return handled;
}

// Each repeat is a full click with sound and activation, wherever the pointer is.
int CJButton::HandleMouseRepeat(int, const CPoint&)
{
    Click();
    return 1;
}

int CJButton::HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress)
{
    if (CJWindow::HandleMouseDoubleClick(button, point, alsoPress))
        return 1;
    if (button == kLeftButton && m_pDoubleClickCommand) {
        m_pDoubleClickCommand->Execute();
        return 1;
    }
    return 0;
}

void CJButton::OnMouseHover(const CPoint& point)
{
    // Without a tip of its own, or over a transparent part of its shape, the button passes the
    // hover to its parent, which can then show its own tip.
    if (!HitTest(point) || m_ToolTip.IsEmpty()) {
        if (m_pParent)
            m_pParent->OnMouseHover(point);
        return;
    }
    ShowToolTipHighlighted(m_ToolTipMode, m_ToolTipUnderlineStart, m_ToolTip, -1, -1, m_ToolTipUnderlineLength);
}

// ---- keys and commands ----------------------------------------------------------------------------

int CJButton::HandleKeyDown(int key)
{
    // Space and the arrow keys act on the button only while the level editor is open; otherwise
    // the base class gets the key.
    if (IsLevelEditorOpen()) {
        if (key == kKeySpace) {
            Click();
            return 1;
        }
        const bool inRing = m_pGroupLink && m_pGroupLink != this;
        if (inRing && (key == kKeyRight || key == kKeyLeft)) {
            // The right arrow takes the next link; the left one walks the whole ring to find the
            // member before this one. In the ring A, C, B, A, right from A gives C and left gives
            // B.
            CJButton* target = m_pGroupLink;
            if (key == kKeyLeft) {
                target = this;
                while (target->m_pGroupLink && target->m_pGroupLink != this)
                    target = target->m_pGroupLink;
            }
            // The target is activated before its click, because the click may delete it.
            if (CJWindow* parent = target->GetParent())
                parent->ActivateChild(target);
            target->Click();
            return 1;
        }
    }
    return CJWindow::HandleKeyDown(key);
}

int CJButton::OnShortcutActivate()
{
    // A disabled button reports the shortcut as not handled.
    if (!IsEnabled())
        return 0;
    Click();
    return 1;
}

void CJButton::UpdateCommandStates()
{
    // A command without an enable check leaves the button's enabled state as it was set by other
    // code.
    if (m_pCommand && m_pCommand->HasEnableCheck())
        SetEnabled(m_pCommand->IsEnabled());
}

int CJButton::WantsAutoShortcutKey()
{
    return 1;
}

int CJButton::IsDimmed()
{
    return m_Dimmed;
}

// ---- drawing --------------------------------------------------------------------------------------

void CJButton::Draw(COffsetClippedProxyFrame* frame)
{
    if (m_pSkin)
        m_pSkin->Draw(frame);
    // Cleared only after the skin has had its chance to draw the flash.
    m_ActivationFlash = false;
    CJWindow::Draw(frame);
}

// ---- pictures and tool tips ---------------------------------------------------------------------

void CJButton::SetScrollPositionDirect(int x, int y)
{
    // A missing scroll state stands for (0, 0), so it is allocated only when a button first needs
    // another position; once made, it stays even when set back to zero.
    if (!m_pScrollState) {
        if (x == 0 && y == 0)
            return;
        m_pScrollState = new CWindowScrollState;
    }
    m_pScrollState->m_ScrollX = x;
    m_pScrollState->m_ScrollY = y;
    SetRect(m_Rect);
}

void CJButton::ToolTipFromText(int underlineStart, int underlineLength)
{
    // A tip that was set explicitly wins over the caption.
    if (!m_ToolTip.IsEmpty() || m_Text.IsEmpty())
        return;
    m_ToolTip = m_Text;
    m_ToolTipMode = 1;
    m_ToolTipUnderlineStart = underlineStart;
    m_ToolTipUnderlineLength = underlineLength;
}

void CJButton::SetImages(CFrame* normal, CFrame* pressed, CFrame* hover, bool placeByHotSpot, int x, int y)
{
    m_pNormalImage = normal;
    m_pPressedImage = pressed;
    m_pHoverImage = hover;

    // The button is sized to cover all the pictures given: (0, 0) to (40, 20) together with (-2,
    // -2) to (42, 22) gives 44 by 24. Null pictures are skipped.
    CRect bounds;
    CFrame* const images[3] = { normal, pressed, hover };
    for (CFrame* image : images) {
        if (!image)
            continue;
        CRect b;
        image->GetBounds(b);
        bounds.Union(b);
    }
    if (pressed) {
        m_Border = 0;
        m_TextSpacing = 0;
    }
    SetSize(bounds.GetWidth(), bounds.GetHeight());
    if (placeByHotSpot) {
        m_Border = 0;
        m_TextSpacing = 0;
        // With bounds starting at -20 and x at 100, the left edge goes to 80 and the hot spot
        // lands on 100. The scroll of -20 then keeps the hit test aligned with the picture.
        MoveTo(bounds.left + x, bounds.top + y);
        SetScrollPositionDirect(bounds.left, bounds.top);
    }
    // Done after sizing and moving, so that the parent grows to the button's final rectangle.
    if (m_pParent)
        m_pParent->GrowToFitChild(this, kDefaultMargin);
    ToolTipFromText(m_UnderlineStart, m_UnderlineLength);
}

// Sets one picture and sizes the button to that one alone, not to the union that SetImages takes;
// a null frame leaves only the spacing.
void CJButton::SetImage(CFrame* frame, bool alternate, bool centre)
{
    m_CentreImage = centre ? 1 : 0;
    if (alternate) {
        m_pPressedImage = frame;
        m_Border = 0;
        m_TextSpacing = 0;
    } else {
        m_pNormalImage = frame;
    }
    const int width = frame ? frame->GetWidth() : 0;
    const int height = frame ? frame->GetHeight() : 0;
    // The spacing counts on both sides: a 32-pixel picture with spacing 3 gives a width of 38. The
    // alternate picture has just set the spacing to 0 and gives 32.
    SetSize(width + 2 * m_TextSpacing, height + 2 * m_TextSpacing);
    if (m_pParent)
        m_pParent->GrowToFitChild(this, kDefaultMargin);
    ToolTipFromText(m_ShortcutLetter ? m_UnderlineStart : kNoUnderline, 1);
}

// A null text removes the tip, after which hovering goes to the parent.
void CJButton::SetToolTip(const CJString* text, int mode)
{
    if (text)
        m_ToolTip = *text;
    else
        m_ToolTip.Empty();
    m_ToolTipMode = mode;
    m_ToolTipUnderlineStart = kNoUnderline;
}

void CJButton::SetToolTipCString(const char* text, int mode)
{
    const CJString converted(text);
    SetToolTip(&converted, mode);
}

void CJButton::SetToolTipUnderlined(const CJString& text, int start, int mode, int length)
{
    m_ToolTip = text;
    m_ToolTipMode = mode;
    m_ToolTipUnderlineStart = start;
    // A start without a length underlines one character; without a start, a length of 0 stays 0.
    m_ToolTipUnderlineLength = (length == 0 && start != kNoUnderline) ? 1 : length;
}

void CJButton::SetToolTipUnderlined(const char* text, int start, int mode, int length)
{
    SetToolTipUnderlined(CJString(text), start, mode, length);
}

void CJButton::SetTextOverImage(int flag)
{
    m_TextOverImage = flag;
    // The tip is cleared for either value of the flag, so a tip that should remain must be set
    // after this call.
    SetToolTip(nullptr, 1);
}

// ---- the resize grip ------------------------------------------------------------------------------

CJResize::CJResize(CJWindow* parent)
    : CJWindow(parent, "Resize Control"), m_EdgeMask(0)
{
    CFont* font = GetFont();
    // The grip is a square as wide as its character in the window's font; without a font its side
    // is 0.
    const int side = font ? font->GetCharWidth(kGripCharacter) : 0;
    SetSize(side, side);
}

CJResize::~CJResize()
{
}

void CJResize::Draw(COffsetClippedProxyFrame* frame)
{
    if (CFont* font = GetFont())
        font->DrawText(frame, 0, 0, CJString(kGripCharacter, 1));
}

CSequence* CJResize::GetCursor(const CPoint&)
{
    return GetCursorSequence(kCursor);
}

int CJResize::OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons, CSequence*& cursor)
{
    // Only a drag with the left button, bit 0, is taken; any other is reported as not handled.
    if (!(buttons & 1u))
        return 0;
    cursor = GetCursorSequence(kDragCursor);
    // Only a frame window resizes by its grip; under any other parent the drag changes nothing.
    if (CJFrameWindow* frame = dynamic_cast<CJFrameWindow*>(m_pParent)) {
        // Works on a copy and moves just the right and bottom edges: a 200 by 100 window dragged
        // by (5, -3) asks for 205 by 97, with its top-left corner unchanged.
        CRect rect = frame->GetRect();
        rect.right += delta.x;
        rect.bottom += delta.y;
        CPoint mouse = point;
        frame->ResizeByEdges(rect, eResizeEdgeRight | eResizeEdgeBottom, mouse);
    }
    return 1;
}
