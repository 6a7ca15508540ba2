// The multi-mouse buttons: per-mouse polling into the ordinary button logic, the colour buttons
// and the game-mode radio buttons.
#include "FlocktapButtons.h"

#include "Flocktap.h"
#include "Font.h"
#include "GamePlugIn.h"
#include "Message.h"
#include "OffsetClippedProxyFrame.h"
#include "WindowSkin.h"

#include <string.h>

namespace {

// The mouse buttons a record follows (bits 0 to 4).
const int kMouseButtons = 5;
// The colour fills a free button's face with this margin, a held one's with the smaller one.
const int kFreeColorInset = 5;
const int kHeldColorInset = 2;

} // namespace

// ---- the polling button -------------------------------------------------------------------------

CFlocktapButton::CFlocktapButton(CJWindow* themeWindow, const CJString& text, CJButton* group)
    : CJButton(themeWindow, text, group), m_PressingMouse(-1), m_pDeleted(nullptr), m_HoverCount(0)
{
}

// An Update of this button may still be on the stack with m_pDeleted pointing at its local flag.
// Setting the flag tells that Update to return without touching a member.
CFlocktapButton::~CFlocktapButton()
{
    if (m_pDeleted)
        *m_pDeleted = true;
    m_MouseRecords.FreeMemory();
}

// Takes the root's first child as the front window. Only the direct parent is compared with it, so
// a button has to sit directly on a modal window to go on polling while that window is in front.
bool CFlocktapButton::IsBehindModalWindow()
{
    CJWindow* root = GetRootWindow();
    CJWindow* front = root ? root->GetFirstChild() : nullptr;
    return front && front->IsModal() && front != GetParent();
}

// Left and top belong to the rectangle, right and bottom do not: with left 10 and right 20, x from
// 10 to 19 is inside.
bool CFlocktapButton::IsInVisibleRect(const CPoint& point) const
{
    const CRect& r = m_VisibleRect;
    return r.left <= point.x && point.x < r.right && r.top <= point.y && point.y < r.bottom;
}

void CFlocktapButton::Update(float seconds)
{
    CJWindow::Update(seconds);
    // The records stand still during such a pause, so the next full poll compares the mice with
    // their state from before it.
    if (!IsShown() || IsBehindModalWindow())
        return;
    CFlocktap* mice = GetMiceMacOSX();
    if (!mice)
        return;
    // A click's command may delete the button (a menu that closes itself): nothing of it may be
    // touched after that.
    bool deleted = false;
    m_pDeleted = &deleted;
    const uint32_t count = mice->GetMouseCount();
    for (uint32_t i = 0; i < count; ++i) {
        CTapling* mouse = mice->GetMouse(i);
        if (!mouse)
            continue;
        // Records are indexed like the mice, so gaps are filled too: if mouse 0 is null, mouse 1
        // adds two records. A zeroed record has no button down, so one already held at the first
        // poll counts as newly pressed.
        while (m_MouseRecords.GetCount() <= i) {
            SMouseRecord fresh;
            memset(&fresh, 0, sizeof(fresh));
            m_MouseRecords.Add(fresh);
        }
        const CPoint point { mouse->GetX(), mouse->GetY() };
        // Movement comes before the buttons, so the hover state already fits the point at which a
        // press is delivered.
        if (point.x != m_MouseRecords[i].m_LastX || point.y != m_MouseRecords[i].m_LastY) {
            const CPoint movement { point.x - m_MouseRecords[i].m_LastX, point.y - m_MouseRecords[i].m_LastY };
            OnMouseMoved(int32_t(i), point, movement);
            m_MouseRecords[i].m_LastX = point.x;
            m_MouseRecords[i].m_LastY = point.y;
        }
        const uint32_t buttons = mouse->GetButtons();
        for (int b = 0; b < kMouseButtons; ++b) {
            const uint32_t bit = 1u << b;
            const uint32_t previous = m_MouseRecords[i].m_Previous;
            // A press is the change from up to down inside the visible part. Dragging a held
            // button in does not count, nor does enabling this button while the mouse is held on
            // it, because the bit is already in m_Previous.
            if ((buttons & bit) && !(previous & bit) && IsInVisibleRect(point)) {
                if (IsEnabled()) {
                    const bool taken = OnMousePress(int32_t(i), b, point);
                    if (deleted)
                        return;
                    if (taken) {
                        m_MouseRecords[i].m_Captured |= bit;
                        // The press is the button's: the board, which reads the mice's presses
                        // when play starts, must not take it as a press of its own.
                        mouse->TakeButtonPress(uint32_t(b));
                    }
                }
            } else if ((m_MouseRecords[i].m_Captured & bit) && !(buttons & bit) && (previous & bit)) {
                // The release goes to the button that took the press, wherever the pointer is by
                // now. The bit is cleared first because the release may delete this object.
                m_MouseRecords[i].m_Captured &= ~bit;
                OnMouseRelease(int32_t(i), b, point);
                if (deleted)
                    return;
            }
        }
        // Stored only after the loop, so that all the button bits are compared with the same
        // earlier state.
        m_MouseRecords[i].m_Previous = buttons;
    }
    // The flag is a local of this call, so the pointer must not outlive it.
    m_pDeleted = nullptr;
}

bool CFlocktapButton::OnMousePress(int32_t mouse, int button, const CPoint& point)
{
    m_PressingMouse = mouse;
    // Calls the base class by name, because this class's own HandleMouseDown refuses every event.
    return CJButton::HandleMouseDown(button, point) != 0;
}

bool CFlocktapButton::OnMouseRelease(int32_t, int button, const CPoint& point)
{
    return CJButton::HandleMouseUp(button, point) != 0;
}

// Several mice share one hover state. With two inside and one leaving, the count goes from 2 to 1
// and the button stays hovered; OnMouseEnter runs only when the count rises from 0. The earlier
// state must therefore be read before the record changes.
bool CFlocktapButton::OnMouseMoved(int32_t mouse, const CPoint& point, const CPoint&)
{
    bool anyBefore = false;
    for (uint32_t i = 0; i < m_MouseRecords.GetCount(); ++i)
        anyBefore = anyBefore || m_MouseRecords[i].m_Hovering != 0;
    if (mouse >= 0 && uint32_t(mouse) < m_MouseRecords.GetCount())
        m_MouseRecords[uint32_t(mouse)].m_Hovering = IsInVisibleRect(point) && HitTest(point) ? 1 : 0;
    uint32_t hovering = 0;
    for (uint32_t i = 0; i < m_MouseRecords.GetCount(); ++i)
        hovering += m_MouseRecords[i].m_Hovering != 0;
    m_HoverCount = uint8_t(hovering);
    m_PointerInside = m_HoverCount != 0;
    if (!anyBefore && m_HoverCount != 0 && IsEnabledWithParent())
        OnMouseEnter();
    return false;
}

int CFlocktapButton::OnShortcutActivate()
{
    if (!IsEnabled())
        return 0;
    Click();
    return 1;
}

int CFlocktapButton::HandleMouseDoubleClick(int, const CPoint&, bool&)
{
    return 0;
}

// The ordinary mouse events are refused here and in the neighbouring handlers, since Update
// already feeds presses and releases to CJButton; accepting both would handle one press twice.
int CFlocktapButton::HandleMouseDown(int, const CPoint&)
{
    return 0;
}

int CFlocktapButton::HandleMouseUp(int, const CPoint&)
{
    return 0;
}

int CFlocktapButton::HandleMouseRepeat(int, const CPoint&)
{
    return 0;
}

int CFlocktapButton::HandleMouseMove(const CPoint&, const CPoint&, CSequence*&)
{
    return 0;
}

// ---- the colour button ---------------------------------------------------------------------------

CFlocktapPlayerSelectButton::CFlocktapPlayerSelectButton(CJWindow* themeWindow, const CJString& name,
                                                         const CPixelColor& color, uint32_t slot, int32_t mouse)
    : CFlocktapButton(themeWindow, name, nullptr), m_Color(color), m_Slot(slot), m_Mouse(mouse)
{
}

CFlocktapPlayerSelectButton::~CFlocktapPlayerSelectButton()
{
}

void CFlocktapPlayerSelectButton::Update(float seconds)
{
    CFlocktapButton::Update(seconds);
    // The mark follows the holding mouse, so whatever the click logic did to it is overwritten
    // here.
    m_Checked = m_Mouse != -1 ? 1 : 0;
}

void CFlocktapPlayerSelectButton::Draw(COffsetClippedProxyFrame* frame)
{
    if (m_pSkin)
        m_pSkin->Draw(frame);
    m_ActivationFlash = false;
    const int inset = m_Mouse != -1 ? kHeldColorInset : kFreeColorInset;
    CRect face;
    // For a width of 100 the colour spans 5 to 95 when free and 2 to 98 when held. A free button
    // 10 wide gives an empty face, which is not filled.
    face.Set(inset, inset, GetWidth() - inset, GetHeight() - inset);
    if (face.right > face.left && face.bottom > face.top)
        frame->FillRect(face, m_Color);
    // The name stands on the colour.
    CFont* font = GetFont();
    const int lineHeight = font ? font->GetLineHeight() : 0;
    DrawText(frame, GetWidth() / 2, (GetHeight() - lineHeight) / 2, 1);
    CJWindow::Draw(frame);
}

bool CFlocktapPlayerSelectButton::OnMousePress(int32_t mouse, int button, const CPoint& point)
{
    // The first mouse to press keeps the colour; a later press by another mouse still clicks but
    // does not replace it. The holder is set before the click logic runs.
    if (m_Mouse == -1)
        m_Mouse = mouse;
    return CFlocktapButton::OnMousePress(mouse, button, point);
}

bool CFlocktapPlayerSelectButton::OnMouseRelease(int32_t mouse, int button, const CPoint& point)
{
    return CFlocktapButton::OnMouseRelease(mouse, button, point);
}

// A mouse holds one colour at a time: if mouse 1 holds slot 2 and joins slot 3, slot 2 becomes
// free, while joining slot 2 itself changes nothing.
void CFlocktapPlayerSelectButton::OnPlayerJoined(uint32_t slot, int32_t mouse)
{
    if (slot != m_Slot && mouse == m_Mouse)
        m_Mouse = -1;
}

// ---- the game-mode button ------------------------------------------------------------------------

CFlocktapRadioButton::CFlocktapRadioButton(CJWindow* themeWindow, const CJString& text, CJButton* group)
    : CFlocktapButton(themeWindow, text, group)
{
}

CFlocktapRadioButton::~CFlocktapRadioButton()
{
}

void CFlocktapRadioButton::Click()
{
    // In a group the checked button cannot be switched off by clicking it, and it makes no sound;
    // without a group a click toggles.
    if (IsChecked() && m_pGroupLink)
        return;
    PlayClickSound();
    SetChecked(IsChecked() ? 0 : 1);
    // Runs last, so the new checked state is already set when the button's action starts.
    Activate();
}

void CFlocktapRadioButton::PlayClickSound()
{
    CPlaySoundMessage message("UI/Button Switch.wav");
    GetGamePlugInList().Broadcast(&message);
}

int CFlocktapRadioButton::OnShortcutActivate()
{
    // Stricter than Click: even without a group, a shortcut can switch the button on but not off.
    if (IsChecked() || !IsEnabled())
        return 0;
    Click();
    return 1;
}
