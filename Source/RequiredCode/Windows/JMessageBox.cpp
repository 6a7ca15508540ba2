// The message box and the windows' own ways of showing one.
#include "JMessageBox.h"


#include "ArrayPOD.h"
#include "Command.h"
#include "CommandTemplates.h"
#include "Font.h"
#include "JButton.h"
#include "JStatic.h"
#include "LocalizedString.h"

namespace {

CLocalizedString s_OKText("OK");

const int kKeyEnter = 13;
const int kKeyEscape = 27;

} // namespace

// The owner serves as parent too. As no command is given, a click on OK reaches OnChildNotify,
// which closes the box.
CJMessageBox::CJMessageBox(const char* title, const char* text, CJWindow* owner)
    : CJFrameWindow(owner, CJString(title)), m_pOKButton(nullptr), m_EqualWidths(1), m_pLabel(nullptr)
{
    Build(owner, CJString(text), nullptr, nullptr, 0);
}

CJMessageBox::CJMessageBox(CJWindow* parent, const CJString& title, const CJString& text, CJWindow* owner,
                           const CJString* okText, CCommand* command, int closeAfterCommand)
    : CJFrameWindow(parent, title), m_pOKButton(nullptr), m_EqualWidths(1), m_pLabel(nullptr)
{
    Build(owner, text, okText, command, closeAfterCommand);
}

// The order matters: the label is added before the OK button, which is placed below the previous
// child, and the owner takes the box last, when its contents are in place.
void CJMessageBox::Build(CJWindow* owner, const CJString& text, const CJString* okText, CCommand* command,
                         int closeAfterCommand)
{
    SetModal(true);
    CJString shown(text);
    CFont* font = GetFont();
    // A text exactly 500 wide stays as it is; 501 is broken into lines. Without a font nothing can
    // be measured and the text is left alone.
    if (font && font->GetMultiLineTextWidth(shown) > kMaxTextWidth)
        shown = font->InsertLineBreaks(shown, kMaxTextWidth);
    CJStatic* label = new (__FILE__, __LINE__) CJStatic(this, shown);
    m_pLabel = label;
    AddChild(label, ePlaceClientTopLeft, nullptr, kDefaultMargin, kDefaultMargin, 0);

    CJButton* ok = new (__FILE__, __LINE__) CJButton(this, okText ? *okText : s_OKText.GetString(), nullptr);
    if (command)
        ok->SetCommand(WrapCommand(command, closeAfterCommand));
    m_pOKButton = ok;
    AddChild(ok, ePlaceBelowPreviousCentered, nullptr, kDefaultMargin, kDefaultMargin, 0);
    ok->SetShortcutKey(kKeyEnter);

    if (owner) {
        owner->AddChild(this, ePlaceCentered, nullptr, kDefaultMargin, kDefaultMargin, 0);
        owner->ActivateChild(this);
    }
}

CCommand* CJMessageBox::WrapCommand(CCommand* command, int closeAfterCommand)
{
    if (!closeAfterCommand)
        return command;
    // The caller's command goes in first, so it runs while the box is still open. The closing
    // command keeps a bare pointer to this box, so the result must not go to a button that
    // outlives it.
    CMultipleCommands* both = new (__FILE__, __LINE__) CMultipleCommands(command);
    both->AddCommand(new (__FILE__, __LINE__) CObjectFunctionCommand<CJWindow>(this, &CJWindow::RequestClose));
    return both;
}

// The row runs from the OK button to the last button through the siblings. The label is passed
// over: activating the OK button when the box is opened rotates the children, which can leave
// the label between the buttons.
void CJMessageBox::ArrangeButtonRow(CJButton* last)
{
    CJWindow* end = last;
    CArrayPOD<CJWindow*> row;
    for (CJWindow* w = m_pOKButton; w; w = w->GetNextSibling()) {
        if (w != m_pLabel)
            row.Add(w);
        if (w == end)
            break;
    }
    const uint32_t count = row.GetCount();
    // The row is empty only without an OK button; leaving here also protects count - 1, which is
    // unsigned, and the use of m_pOKButton below.
    if (count == 0)
        return;
    // The widths measured include those set by earlier calls, so with equal widths a longer text
    // widens the whole row and a later short one never narrows it.
    if (m_EqualWidths) {
        int widest = 0;
        for (uint32_t i = 0; i < count; ++i)
            widest = row[i]->GetWidth() > widest ? row[i]->GetWidth() : widest;
        for (uint32_t i = 0; i < count; ++i)
            row[i]->SetWidth(widest);
    }
    const int spacing = GetSiblingSpacing();
    int total = spacing * int(count - 1);
    for (uint32_t i = 0; i < count; ++i)
        total += row[i]->GetWidth();
    // With a box 300 wide, spacing 10 and two buttons of 80, total is 170: the buttons start at 65
    // and 155, leaving 65 free on each side.
    int x = (GetWidth() - total) / 2;
    const int top = GetHeight() - m_pOKButton->GetHeight() - GetOuterMargin();
    for (uint32_t i = 0; i < count; ++i) {
        row[i]->MoveTo(x, top);
        x += row[i]->GetWidth() + spacing;
    }
}

CJButton* CJMessageBox::AddButton(const CJString& text, CCommand* command)
{
    CJButton* button = new (__FILE__, __LINE__) CJButton(this, text, nullptr);
    if (command)
        button->SetCommand(WrapCommand(command, 1));
    // This placement is provisional: ArrangeButtonRow moves the whole row, the new button
    // included.
    AddChild(button, ePlaceClientTopLeft, nullptr, kDefaultMargin, kDefaultMargin, 0);
    ArrangeButtonRow(button);
    return button;
}

// Unlike AddButton, this leaves the button's own command unwrapped, so a command that should also
// close the box has to see to that itself.
void CJMessageBox::AddButtonToRow(CJButton* button)
{
    if (!button)
        return;
    AddChild(button, ePlaceClientTopLeft, nullptr, kDefaultMargin, kDefaultMargin, 0);
    ArrangeButtonRow(button);
}

int CJMessageBox::HandleKeyDown(int key)
{
    if (CJWindow::HandleKeyDown(key))
        return 1;
    if (HandleShortcutKey(key))
        return 1;
    // Reached only when neither the base class nor a shortcut took the key, so a button with
    // Escape as its shortcut goes first. Otherwise Escape acts on the OK button just like Enter;
    // there is no separate cancel.
    if ((key == kKeyEnter || key == kKeyEscape) && m_pOKButton) {
        m_pOKButton->OnShortcutActivate();
        return 1;
    }
    return 0;
}

void CJMessageBox::OnChildNotify(CJWindow* sender, int code)
{
    // The sender is not looked at: an activation from any child closes the box, and it is not
    // passed on to the base class.
    if (code == eNotifyActivated) {
        RequestClose();
        return;
    }
    CJWindow::OnChildNotify(sender, code);
}

// ---- the windows' message boxes -----------------------------------------------------------------

void CJWindow::ShowMessageBoxHere(const CJString& title, const CJString& text)
{
    ShowMessageBox(this, title, text);
}

void CJWindow::ShowMessageBox(CJWindow* parent, const CJString& title, const CJString& text)
{
    // The null owner keeps Build from adding the box to a window, since the host is picked below.
    CJMessageBox* box = new (__FILE__, __LINE__) CJMessageBox(parent, title, text, nullptr, nullptr, nullptr, 0);
    box->SetModal(true);
    // The box becomes a sibling in front of the window it is shown for; a window without a parent
    // hosts it itself. Only a null parent leaves no host, and the box is then deleted unseen.
    CJWindow* host = parent && parent->GetParent() ? parent->GetParent() : parent;
    if (host)
        host->AddChildInFront(box, ePlaceCentered, nullptr, kDefaultMargin, kDefaultMargin, 0);
    else
        delete box;
}

