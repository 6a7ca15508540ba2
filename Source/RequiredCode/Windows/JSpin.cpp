// The spin control: building the edit and the arrows, changing and clamping the value, and the
// wheel, keys, right-button drag and tool tip.
#include "JSpin.h"

#include "Command.h"
#include "Font.h"
#include "GamePlugIn.h"
#include "JButton.h"
#include "JEdit.h"
#include "Message.h"

namespace {

const int kKeyUp = 6;
const int kKeyDown = 10;
// The mask is 2, tested against the set of buttons held during a drag.
const unsigned kRightButtonBit = 1u << 1;

// The message lives on the stack, so it exists only for the duration of the Broadcast call.
void PlayErrorSound()
{
    CPlaySoundMessage message("Player Error.wav");
    GetGamePlugInList().Broadcast(&message);
}

} // namespace

// The sample text reserves room for five digits.
CJSpin::CJSpin(CJWindow* parent)
    : CJWindow(parent)
{
    Init("19999");
}

CJSpin::CJSpin(CJWindow* parent, const char* text, const char* sizingText)
    : CJWindow(parent, text)
{
    Init(sizingText);
}

CJSpin::CJSpin(CJWindow* parent, const CJString& text, const char* sizingText)
    : CJWindow(parent, text)
{
    Init(sizingText);
}

CJSpin::~CJSpin()
{
    // The edit is a child; it unlinks itself when deleted, so the base does not meet it again.
    delete m_pEdit;
    m_pEdit = nullptr;
    // The command is owned by the spin; the two buttons are not deleted here and stay with the
    // base as children.
    delete m_pCommand;
    m_pCommand = nullptr;
    m_ToolTip.Empty();
}

void CJSpin::Init(const char* sizingText)
{
    // The pointers are cleared before anything else because SetText and GetText test m_pEdit and
    // fall back to the base's own text while there is no edit.
    m_pEdit = nullptr;
    m_pUpButton = nullptr;
    m_pDownButton = nullptr;
    m_pCommand = nullptr;
    m_ToolTipFlag = 0;
    m_Border = 1;
    m_TabStop = 1;
    SetOuterMargin(0);
    m_Step = 1.0f;

    CJEdit* edit = new (__FILE__, __LINE__) CJEdit(this);
    edit->SetTabStop(false);
    edit->SetBorder(false);
    edit->m_NumbersOnly = 1;
    CFont* font = GetFont();
    // A null sizing text counts as empty and a missing font as width 0, so the edit is then just 4
    // wide.
    edit->SetWidth((font ? font->GetTextWidth(CJString(sizingText ? sizingText : "")) : 0) + 4);
    AddChild(edit, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, 0);
    m_pEdit = edit;

    // Both button sizes follow from the height once the edit is in place. The + 2 rounds up so
    // that two buttons cover the full height: a height of 21 gives buttons 11 high and 15 wide, a
    // height of 20 gives 11 and 15 as well.
    const unsigned h = unsigned(GetHeight());
    const int buttonHeight = int((h + 2) / 2);
    const int buttonWidth = int(3 * h / 4);
    const uint16_t arrows[2] = { kUpArrow, kDownArrow };
    CJButton* buttons[2];
    // The order matters, since each button is placed relative to the child added before it: the up
    // arrow beside the edit, the down arrow beneath the up arrow.
    for (int i = 0; i < 2; ++i) {
        const uint16_t text[2] = { arrows[i], 0 };
        CJButton* button = new (__FILE__, __LINE__) CJButton(this, CJString(text));
        button->SetTabStop(false);
        button->SetBorder(false);
        button->SetSize(buttonWidth, buttonHeight);
        button->SetAutoRepeat(1);
        if (i == 0)
            AddChild(button, ePlaceRightOfPrevious, nullptr, 0, 0, 0);
        else
            AddChild(button, ePlaceBelowPrevious, nullptr, 0, kDefaultMargin, 0);
        buttons[i] = button;
    }
    m_pUpButton = buttons[0];
    m_pDownButton = buttons[1];

    m_Step = 1.0f;
    m_Minimum = 0.0f;
    m_Maximum = 0.0f;
    m_pEdit->m_MinimumValue = 0.0f;
    m_pEdit->m_MaximumValue = 0.0f;
    ActivateChild(m_pEdit);
}

// ---- text goes to the edit ------------------------------------------------------------------------

void CJSpin::SetText(const CJString& text)
{
    if (m_pEdit)
        m_pEdit->SetText(text);
    else
        CJWindow::SetText(text);
}

const char* CJSpin::GetTextCString()
{
    return m_pEdit ? m_pEdit->GetTextCString() : CJWindow::GetTextCString();
}

const CJString& CJSpin::GetText()
{
    return m_pEdit ? m_pEdit->GetText() : CJWindow::GetText();
}

// ---- value ----------------------------------------------------------------------------------------

void CJSpin::SetCommand(CCommand* command)
{
    // Setting the same command again must do nothing, or the delete below would leave m_pCommand
    // pointing at a destroyed object.
    if (command == m_pCommand)
        return;
    delete m_pCommand;
    m_pCommand = command;
}

// With a range of 0 to 10, a text of 9.5 and a delta of 1, the sum 10.5 plays the sound and is
// stored as 10. The command and the parent are told even when clamping leaves the old value in
// place.
void CJSpin::ChangeValue(float delta)
{
    float value = m_pEdit->GetTextAsFloat() + delta;
    // One bound may be 0 and the range still holds, as in 0 to 100; only two zeros switch it off.
    if (m_Minimum != 0.0f || m_Maximum != 0.0f) {
        if (value < m_Minimum) {
            PlayErrorSound();
            value = m_Minimum;
        }
        if (value > m_Maximum) {
            PlayErrorSound();
            value = m_Maximum;
        }
    }
    m_pEdit->SetTextFloat(value);
    OnValueChanged();
}

// Both ChangeValue and an edit notification of eNotifyChanged end here. The command runs before
// the parent hears of the change.
void CJSpin::OnValueChanged()
{
    if (m_pCommand)
        m_pCommand->Execute();
    NotifyParent(eNotifyChanged);
}

void CJSpin::OnChildNotify(CJWindow* sender, int code)
{
    if (!sender)
        return;
    // Only the edit's change code gets the full treatment; its other codes pass to the parent
    // unaltered. For the arrows the code is not looked at: whatever they report counts as one
    // step.
    if (sender == m_pEdit) {
        if (code == eNotifyChanged)
            OnValueChanged();
        else
            NotifyParent(code);
    } else if (sender == m_pUpButton) {
        ChangeValue(m_Step);
    } else if (sender == m_pDownButton) {
        ChangeValue(-m_Step);
    }
}

void CJSpin::ActivateChild(CJWindow*)
{
    CJWindow::ActivateChild(m_pEdit);
}

// ---- input ----------------------------------------------------------------------------------------

int CJSpin::HandleKeyDown(int key)
{
    // The keys act through the buttons instead of calling ChangeValue, so the buttons must exist
    // before input arrives.
    if (key == kKeyUp) {
        m_pUpButton->OnShortcutActivate();
        return 1;
    }
    if (key == kKeyDown) {
        m_pDownButton->OnShortcutActivate();
        return 1;
    }
    return CJWindow::HandleKeyDown(key);
}

// One call activates one button, however large the delta is; a delta of 0 counts as down.
int CJSpin::HandleMouseWheel(int delta, const CPoint&)
{
    if (delta >= 1)
        m_pUpButton->OnShortcutActivate();
    else
        m_pDownButton->OnShortcutActivate();
    return 1;
}

// The base gets the drag first and may consume it. Otherwise each unit of vertical movement is
// worth one step: with a step of 0.5, a delta.y of -4 adds 2.
int CJSpin::OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons, CSequence*& cursor)
{
    if (CJWindow::OnMouseDrag(point, delta, buttons, cursor))
        return 1;
    if (!(buttons & kRightButtonBit))
        return 0;
    // The drag cursor is set even for a purely horizontal movement, which leaves the value alone.
    cursor = GetCursorSequence(kDragCursor);
    // Moving up increases the value.
    if (delta.y != 0)
        ChangeValue(-float(delta.y) * m_Step);
    return 1;
}

int CJSpin::HandleMouseUp(int button, const CPoint& point)
{
    return CJWindow::HandleMouseUp(button, point);
}

void CJSpin::OnMouseHover(const CPoint& point)
{
    if (m_ToolTip.IsEmpty()) {
        CJWindow::OnMouseHover(point);
        return;
    }
    ShowToolTipHighlighted(m_ToolTipFlag, kNoUnderline, m_ToolTip, -1, -1, 1);
}
