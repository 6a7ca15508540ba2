// The text field: typing and its filters, the control keys, the clipboard commands, mouse
// placement and drag selection, horizontal scrolling and drawing.
#include "JEdit.h"

#include "BlitBlackBias.h"
#include "BlitTrans.h"
#include "Clipboard.h"
#include "Font.h"
#include "GamePlugIn.h"
#include "KeyboardState.h"
#include "Message.h"
#include "OffsetClippedProxyFrame.h"
#include "ScreenWindow.h"
#include "WholeCharacters.h"

#include <ctype.h>

namespace {

// These control codes all lie below 32, where HandleKeyDown stops treating a key as a character; a
// new one must stay below 32 too, or it would be typed as text.
const int kKeyHome = 5;
const int kKeyPageUp = 7;
const int kKeyBackspace = 8;
const int kKeyLeft = 11;
const int kKeyRight = 12;
const int kKeyEnd = 14;
const int kKeyPageDown = 15;
const int kKeyInsert = 16;
const int kKeyDelete = 17;
const int kPageSteps = 20;
const int kTextCursor = 1;

bool s_InsertMode = true;

void PlayErrorSound()
{
    CPlaySoundMessage message("Player Error.wav");
    GetGamePlugInList().Broadcast(&message);
}

bool IsShiftDown()
{
    CKeyboardState* keyboard = GetKeyboardState();
    return keyboard->IsModifierDown(kScanLeftShift) || keyboard->IsModifierDown(kScanRightShift);
}

bool IsControlDown()
{
    CKeyboardState* keyboard = GetKeyboardState();
    return keyboard->IsModifierDown(kScanLeftControl) || keyboard->IsModifierDown(kScanRightControl);
}

// Looks at one unit alone, not at its place in the number. It answers false for 0, which
// HandleKeyDown passes for a character beyond the 16-bit plane, so a numbers-only field refuses
// such a character.
bool IsNumberCharacter(uint16_t c)
{
    return c == '-' || c == '.' || (c >= '0' && c <= '9');
}

bool IsLowerCase(uint16_t c)
{
    // The range test must come first: islower is defined only for unsigned char values and EOF,
    // and c can be any 16-bit unit. Letters beyond ASCII therefore keep their case.
    return c < 128 && islower(c);
}

} // namespace

bool CJEdit::SIsInsertMode()            { return s_InsertMode; }
void CJEdit::SSetInsertMode(bool on)    { s_InsertMode = on; }

CJEdit::CJEdit(CJWindow* parent)
    : CJWindow(parent)
{
    Init(nullptr);
}

CJEdit::CJEdit(CJWindow* parent, const CJString& text)
    : CJWindow(parent, text)
{
    Init(&text);
}

CJEdit::~CJEdit()
{
    m_ForbiddenCharacters.Empty();
}

// Shared by both constructors, with null for a field made without text. The options come first,
// then the text, then the size and the selection that depend on it.
void CJEdit::Init(const CJString* text)
{
    m_NumbersOnly = 0;
    m_MaximumLength = 0;
    m_MinimumValue = 0.0f;
    m_MaximumValue = 0.0f;
    m_UpperCase = 0;
    m_ClipboardAllowed = 1;
    m_Editable = 1;
    m_CaretShown = 1;
    m_Bevel = 1;
    m_Password = 0;
    m_ScrollOffset = 0;
    m_PendingHighHalf = 0;
    m_TabStop = 1;
    m_Border = 1;
    // Must be off before the text is set again below, so that the '&' stays in this time.
    m_ParseAmpersand = 0;
    // The base took a '&' out as a shortcut marker; in a field it is an ordinary character.
    if (text)
        CJWindow::SetText(*text);

    // Only a field without a width sizes itself: to twelve X's when empty, otherwise to its text
    // plus room for four more X's. Without a font the size stays as it is.
    if (GetWidth() == 0) {
        CFont* font = GetFont();
        if (font) {
            const int width = m_Text.IsEmpty()
                                  ? font->GetTextWidth(CJString("XXXXXXXXXXXX"))
                                  : font->GetTextWidth(m_Text) + m_TextSpacing + 1 + font->GetTextWidth(CJString("XXXX"));
            SetSize(width, font->GetLineHeight() + 2 * m_TextSpacing + 2);
        }
    }
    // The caret at the end and the anchor at 0 select the whole text, so the first character typed
    // replaces it. In an empty field both are 0, which means no selection.
    m_Caret = m_SelectionEnd = m_Text.GetLength();
    m_Anchor = 0;
}

// ---- options and plain operations -----------------------------------------------------------------

void CJEdit::SetForbiddenCharacters(const char* characters)
{
    m_ForbiddenCharacters = characters;
}

// A 0 stands for a character beyond the 16-bit plane (see HandleKeyDown), which has no single unit
// to look up and so is never found forbidden here.
bool CJEdit::IsForbidden(uint16_t character) const
{
    return character != 0 && m_ForbiddenCharacters.Find(character) >= 0;
}

// For setting the text from outside: it scrolls back to the start, selects everything and does not
// notify the parent. The editing methods call CJWindow::SetText instead, because this one would
// lose their caret and scroll position on each change.
void CJEdit::SetText(const CJString& text)
{
    m_ScrollOffset = 0;
    CJWindow::SetText(text);
    m_Caret = m_SelectionEnd = m_Text.GetLength();
    m_Anchor = 0;
}

void CJEdit::SetFocus(bool focus)
{
    // Only gaining the focus selects the whole text; a repeated call on a field that has it leaves
    // the caret and selection alone. The test has to come before the base call, while HasFocus
    // still tells the old state.
    if (focus && !HasFocus()) {
        m_Caret = m_SelectionEnd = m_Text.GetLength();
        m_Anchor = 0;
    }
    CJWindow::SetFocus(focus);
}

CSequence* CJEdit::GetCursor(const CPoint&)
{
    return GetCursorSequence(IsEnabledWithParent() ? kTextCursor : 0);
}

// In password mode the result can be shorter than the text, since a surrogate pair gives one star.
// For 'A' followed by a pair, three units, it is "**", and text position 3 is display position 2.
// Anything measured or indexed in the display text must therefore go through DisplayIndex.
CJString CJEdit::GetDisplayText()
{
    if (!m_Password)
        return m_Text;
    CJString stars;
    stars.AppendRepeated(uint16_t('*'), CountWholeCharacters(m_Text));
    return stars;
}

unsigned CJEdit::DisplayIndex(unsigned position) const
{
    return m_Password ? CountWholeCharacters(m_Text, position) : position;
}

void CJEdit::SetCaret(unsigned position, int mode)
{
    if (mode == 0)
        mode = IsShiftDown() ? 2 : 1;
    // Neither end ever stands between the halves of a pair.
    position = CharacterStartAt(m_Text, position);
    m_Caret = m_SelectionEnd = position;
    if (mode == 1)
        m_Anchor = position;
    // The anchor kept by mode 2 may date from before a change of the text, so it is aligned again
    // as well. It can lie on either side of the caret; code that needs a range takes the smaller
    // of the two as its start.
    m_Anchor = CharacterStartAt(m_Text, m_Anchor);
}

unsigned CJEdit::CharIndexFromX(int x)
{
    // Outside the field the caret goes to the nearer end, so a drag past either edge selects
    // up to that end.
    if (x < 0)
        return 0;
    const unsigned length = m_Text.GetLength();
    if (x >= GetWidth())
        return length;
    CFont* font = GetFont();
    if (!font)
        return 0;
    const CJString display = GetDisplayText();
    // Walks back from the end by whole characters and takes the last position whose text width,
    // less 2, is below the scrolled x. With characters 10 pixels wide and no scrolling, x = 15
    // fails at two characters (18 < 15) and passes at one (8 < 15), giving 1; x = 19 gives 2.
    for (unsigned i = length; i >= 1; i = PreviousCharacterStart(m_Text, i)) {
        const int width = font->GetTextWidth(display, int32_t(DisplayIndex(i)));
        if (width >= 2 && width - 2 < x + m_ScrollOffset)
            return i;
    }
    return 0;
}

// Moves the scroll offset just enough to show x1 to x2, which are pixels from the start of the
// text, not of the window. With 100 pixels visible, a text of 150 and a caret at 150 to 151,
// offset 0 becomes 151 - 100 + 1 = 52.
void CJEdit::ScrollToShow(int x1, int x2, int visibleWidth, int textWidth)
{
    const int right = textWidth > x2 ? textWidth : x2;
    // After a deletion the text may end short of the right edge; this pulls it back so that no
    // needless gap stays. The offset can turn negative here, but only when the text is narrower
    // than the view, and then the last step sets it to 0.
    if (m_ScrollOffset != 0 && right - m_ScrollOffset < visibleWidth)
        m_ScrollOffset = right - visibleWidth;
    if (x1 < m_ScrollOffset)
        m_ScrollOffset = x1;
    // Tested after the left end, so when the range is wider than the view its right end is the one
    // shown.
    if (x2 - m_ScrollOffset >= visibleWidth)
        m_ScrollOffset = x2 - visibleWidth + 1;
    if (textWidth < visibleWidth)
        m_ScrollOffset = 0;
}

bool CJEdit::ValidateText(const CJString& text)
{
    // One limit other than 0 turns on both: with 0 and 10, the values 0 and 10 pass and 12 is
    // refused. An empty text passes, so a field with a range can still be cleared.
    if ((m_MinimumValue != 0.0f || m_MaximumValue != 0.0f) && !text.IsEmpty()) {
        const float value = text.ToFloat();
        if (value < m_MinimumValue || value > m_MaximumValue) {
            PlayErrorSound();
            return false;
        }
    }
    return true;
}

bool CJEdit::RevertIfInvalid(const CJString& oldText)
{
    if (ValidateText(m_Text))
        return true;
    // The field's own SetText, not the base's, is what leaves the old text selected. The error
    // sound has already come from ValidateText, and callers notify the parent only when the answer
    // is true.
    SetText(oldText);
    return false;
}

// ---- changing the text ----------------------------------------------------------------------------

void CJEdit::RemoveRange(unsigned start, unsigned end)
{
    // Leaves the caret and anchor where they were; a caller whose caret lies beyond start must
    // move it afterwards.
    CJString text = m_Text;
    text.Delete(start, end - start);
    CJWindow::SetText(text);
}

void CJEdit::InsertAtCaret(const CJString& inserted)
{
    // The caret stays in front of the inserted text; the caller moves it on by the inserted
    // length, after this call, because SetCaret keeps positions within the current text.
    CJString text = m_Text;
    text.Insert(m_Caret, inserted);
    CJWindow::SetText(text);
}

int CJEdit::Delete(bool perform)
{
    // For the four clipboard commands, perform false only asks whether the command is available
    // and changes nothing.
    if (!perform)
        return 1;
    if (m_Anchor == m_Caret) {
        // With no selection the whole character after the caret goes, both halves of a pair. The
        // caret needs no move, as the removal starts at it.
        if (m_Caret < m_Text.GetLength() && m_Editable) {
            RemoveRange(m_Caret, NextCharacterStart(m_Text, m_Caret));
            NotifyParent(eNotifyChanged);
        }
        return 1;
    }
    const unsigned start = m_Anchor < m_Caret ? m_Anchor : m_Caret;
    const unsigned end = m_Anchor < m_Caret ? m_Caret : m_Anchor;
    if (m_Editable)
        RemoveRange(start, end);
    SetCaret(start, 1);
    NotifyParent(eNotifyChanged);
    return 1;
}

int CJEdit::Copy(bool perform)
{
    if (!m_ClipboardAllowed || m_Anchor == m_Caret)
        return 0;
    if (perform) {
        const unsigned start = m_Anchor < m_Caret ? m_Anchor : m_Caret;
        const unsigned end = m_Anchor < m_Caret ? m_Caret : m_Anchor;
        // The real characters, also in password mode.
        GetClipboard().PutText(m_Text.Mid(start, end - start));
    }
    return 1;
}

int CJEdit::Cut(bool perform)
{
    // Copy has to run first: Delete collapses the selection that Copy reads. Copy's 0 for an empty
    // selection also keeps Delete from removing the character after the caret.
    if (!m_ClipboardAllowed || !Copy(perform))
        return 0;
    if (perform)
        Delete(true);
    return 1;
}

int CJEdit::Paste(bool perform)
{
    if (!m_ClipboardAllowed)
        return 0;
    CJString text;
    if (!GetClipboard().GetText(text))
        return 0;
    // The answer tells only that the clipboard holds text; whether the field is editable and what
    // gets in is decided in InsertText.
    if (perform)
        InsertText(text);
    return 1;
}

void CJEdit::InsertText(const CJString& text)
{
    if (!m_Editable)
        return;
    // Taken before a selection is deleted, so that a refused value brings back the replaced text
    // too.
    const CJString before = m_Text;
    CJString filtered;
    bool refused = false;
    for (unsigned i = 0; i < text.GetLength(); ++i) {
        uint16_t c = text.GetAt(i);
        // Upper-casing comes before the forbidden test, so the characters are matched in the form
        // in which they would be stored. HandleKeyDown keeps the same order.
        if (m_UpperCase && c < 128 && c >= 'a' && c <= 'z')
            c = uint16_t(c - 'a' + 'A');
        if (IsForbidden(c) || (m_NumbersOnly && !IsNumberCharacter(c))) {
            refused = true;
            // A refused unit is dropped and the rest still goes in: "1a2" pasted into a
            // numbers-only field leaves "12", with one error sound at the end however many units
            // were dropped.
            continue;
        }
        filtered += c;
    }
    // A pasted text is cut to the room the maximum length leaves, once any selection is gone.
    // Both count whole characters. Text going into a field that has some is narrowed first, so
    // that what is counted is what goes in.
    auto fitToRoom = [&]() {
        if (!m_Text.IsEmpty())
            filtered.MakeNarrow();
        if (!m_MaximumLength)
            return;
        const unsigned length = CountWholeCharacters(m_Text);
        // The comparison keeps the unsigned subtraction from wrapping when the text is already
        // longer than the maximum. With a maximum of 8 and 6 characters present, the room is 2,
        // and a paste of 5 keeps its first 2. The cut is made in units counted from whole
        // characters, so no pair is split.
        const unsigned room = length < m_MaximumLength ? m_MaximumLength - length : 0;
        if (CountWholeCharacters(filtered) > room) {
            filtered = filtered.Mid(0, UnitsOfWholeCharacters(filtered, room));
            refused = true;
        }
    };
    CJString inserted = filtered;
    if (m_Anchor == m_Caret) {
        if (s_InsertMode || m_Caret >= m_Text.GetLength()) {
            // Noted before the cut. In a full field fitToRoom still runs, finds no room and marks
            // the paste refused, which is what plays the sound.
            const bool full = m_MaximumLength && CountWholeCharacters(m_Text) >= m_MaximumLength;
            fitToRoom();
            if (!full && !filtered.IsEmpty()) {
                if (m_Text.IsEmpty()) {
                    CJWindow::SetText(filtered);
                    m_Caret = m_SelectionEnd = m_Anchor = 0;
                } else {
                    inserted = filtered;
                    inserted.MakeNarrow();
                    InsertAtCaret(inserted);
                    SetCaret(m_Caret + inserted.GetLength(), 1);
                }
            }
        }
    } else {
        // Deleting first collapses the caret to the start of the selection, where the text then
        // goes, and frees the selection's characters for the room count: a full field with 3
        // selected can take 3.
        Delete(true);
        // Narrowed even into a field the selection emptied.
        filtered.MakeNarrow();
        fitToRoom();
        inserted = filtered;
        inserted.MakeNarrow();
        InsertAtCaret(inserted);
        SetCaret(m_Caret + inserted.GetLength(), 1);
    }
    if (refused)
        PlayErrorSound();
    // The paste is judged once, as a whole, so the steps towards it may be out of range.
    if (RevertIfInvalid(before))
        NotifyParent(eNotifyChanged);
}

void CJEdit::TypeText(const CJString& text)
{
    const unsigned length = text.GetLength();
    for (unsigned i = 0, next; i < length; i = next) {
        next = NextCharacterStart(text, i);
        const uint16_t unit = text.GetAt(i);
        // A pair goes as one key holding its code point. A unit below 32 acts as the control key
        // of that number, so an 8 in the text works as Backspace.
        HandleKeyDown(next == i + 2 ? int(CodePointOfPair(unit, text.GetAt(i + 1))) : int(unit));
    }
}

void CJEdit::ReplaceSelectionByTyping(const CJString& text)
{
    Delete(true);
    TypeText(text);
}

// ---- keys -----------------------------------------------------------------------------------------

int CJEdit::HandleKeyDown(int key)
{
    // Kept so that RevertIfInvalid can undo the whole effect of this key. The answer is 1 for a
    // key that was taken and 0 for one refused or not known here.
    const CJString before = m_Text;
    const unsigned length = m_Text.GetLength();
    // A high half waits for the low half of its pair, which must be the very next key.
    const uint16_t pendingHigh = m_PendingHighHalf;
    // Cleared on each key, whatever it is, so a high half followed by anything but a low half is
    // forgotten.
    m_PendingHighHalf = 0;
    if (key >= 32) {
        if (!m_Editable)
            return 1;
        if (GetKeyboardState()->IsModifierDown(kScanLeftAlt)) {
            switch (key) {
            case 'a': case 'A':
                // The first call puts both ends at 0; the second moves only the caret, which
                // selects the whole text.
                SetCaret(0, 1);
                SetCaret(m_Text.GetLength(), 2);
                return 1;
            case 'c': case 'C': return Copy(true);
            case 'v': case 'V': return Paste(true);
            case 'x': case 'X': return Cut(true);
            default: break;
            }
        }
        // A character beyond the 16-bit plane comes as one key (its code point) or as the two
        // halves of its pair, one key each; a half alone is no character and is refused.
        uint32_t point = uint32_t(key);
        if (point <= 0xFFFF && IsHighSurrogate(uint16_t(point))) {
            m_PendingHighHalf = uint16_t(point);
            return 1;
        }
        if (point <= 0xFFFF && IsLowSurrogate(uint16_t(point))) {
            if (!pendingHigh) {
                PlayErrorSound();
                return 0;
            }
            point = CodePointOfPair(pendingHigh, uint16_t(point));
        }
        if (point > 0x10FFFF) {
            PlayErrorSound();
            return 0;
        }
        // From here on c = 0 means a character beyond the 16-bit plane: its text is in typed and
        // it takes two units. For key 0x1F600, c is 0 and the caret moves by 2; for 'A' it moves
        // by 1.
        uint16_t c = point <= 0xFFFF ? uint16_t(point) : 0;
        if (m_UpperCase && IsLowerCase(c))
            c = uint16_t(toupper(c));
        if (IsForbidden(c) || (m_NumbersOnly && !IsNumberCharacter(c))) {
            PlayErrorSound();
            return 0;
        }
        const CJString typed = c ? CJString() : CharacterText(point);
        if (m_Anchor == m_Caret) {
            // Overwriting needs no length check, since one character replaces one.
            if (!s_InsertMode && m_Caret < length) {
                // The whole character under the caret gives way, a pair included.
                CJString text = m_Text;
                const unsigned next = NextCharacterStart(m_Text, m_Caret);
                // Only one unit for one unit can be set in place. Typing 'A' at position 3 over a
                // pair in units 3 and 4 gives next = 5, so both units are deleted, 'A' is inserted
                // and the caret goes to 4.
                if (c && next == m_Caret + 1) {
                    text.SetAt(m_Caret, c);
                } else {
                    text.Delete(m_Caret, next - m_Caret);
                    if (c)
                        text.InsertChar(m_Caret, c);
                    else
                        text.Insert(m_Caret, typed);
                }
                CJWindow::SetText(text);
                SetCaret(m_Caret + (c ? 1 : 2), 1);
            } else if (!m_MaximumLength || CountWholeCharacters(m_Text) < m_MaximumLength) {
                // Overwrite mode comes here too when the caret is at the end, where there is no
                // character to replace.
                CJString text = m_Text;
                if (c)
                    text.InsertChar(m_Caret, c);
                else
                    text.Insert(m_Caret, typed);
                CJWindow::SetText(text);
                SetCaret(m_Caret + (c ? 1 : 2), 1);
            } else {
                PlayErrorSound();
            }
        } else {
            // Insert mode and the maximum length play no part here: at least one character leaves
            // for the one that comes in, so the count cannot grow.
            const unsigned start = m_Anchor < m_Caret ? m_Anchor : m_Caret;
            const unsigned end = m_Anchor < m_Caret ? m_Caret : m_Anchor;
            CJString text = m_Text;
            text.Delete(start, end - start);
            if (c)
                text.InsertChar(start, c);
            else
                text.Insert(start, typed);
            CJWindow::SetText(text);
            SetCaret(start + (c ? 1 : 2), 1);
        }
        // The value is checked after the change. A refused one puts the old text back, wholly
        // selected, and the parent hears nothing.
        if (RevertIfInvalid(before))
            NotifyParent(eNotifyChanged);
        return 1;
    }

    switch (key) {
    case kKeyHome:
        // Mode 0 in these movement keys lets a held Shift extend the selection instead of
        // collapsing it.
        SetCaret(0, 0);
        return 1;
    case kKeyEnd:
        SetCaret(length, 0);
        return 1;
    case kKeyLeft:
        SetCaret(PreviousCharacterStart(m_Text, m_Caret), 0);
        return 1;
    case kKeyRight:
        SetCaret(NextCharacterStart(m_Text, m_Caret), 0);
        return 1;
    case kKeyPageUp:
        // A page is 20 presses of the arrow key, so it moves by whole characters and extends the
        // selection with Shift just as the arrow does.
        for (int i = 0; i < kPageSteps; ++i)
            HandleKeyDown(kKeyLeft);
        return 1;
    case kKeyPageDown:
        for (int i = 0; i < kPageSteps; ++i)
            HandleKeyDown(kKeyRight);
        return 1;
    case kKeyBackspace:
        // At the start with nothing selected there is nothing to remove.
        if (m_Caret == 0 && m_Anchor == m_Caret)
            return 1;
        // Steps back over one character and lets Delete remove it: in "abc" with the caret at 3 it
        // moves to 2, and "ab" is left. With Shift held the anchor stays at 3, so Delete removes
        // the selection from 2 to 3, the same character. An existing selection is deleted without
        // the step.
        if (m_Anchor == m_Caret)
            SetCaret(PreviousCharacterStart(m_Text, m_Caret), 0);
        [[fallthrough]];
    case kKeyDelete:
        Delete(true);
        if (RevertIfInvalid(before))
            NotifyParent(eNotifyChanged);
        return 1;
    case kKeyInsert:
        // Only Insert without Shift or Control switches the mode.
        if (IsShiftDown())
            return m_Editable ? 0 : 1;
        if (IsControlDown())
            return 0;
        s_InsertMode = !s_InsertMode;
        return 1;
    default:
        return 0;
    }
}

// ---- mouse ----------------------------------------------------------------------------------------

int CJEdit::HandleMouseDown(int button, const CPoint& point)
{
    CJWindow::HandleMouseDown(button, point);
    if (button != 0)
        return 0;
    // Set after the base call, so the caret ends at the press even if the focus arrives with it
    // and selects the whole text. The point is absolute, hence the subtraction; with Shift held
    // the press extends the selection.
    SetCaret(CharIndexFromX(point.x - m_AbsoluteRect.left), 0);
    return 1;
}

int CJEdit::OnMouseDrag(const CPoint& point, const CPoint&, unsigned buttons, CSequence*&)
{
    if (!(buttons & 1u))
        return 0;
    // Mode 2 keeps the anchor where the press put it, so the selection runs from there to the
    // pointer, in either direction.
    SetCaret(CharIndexFromX(point.x - m_AbsoluteRect.left), 2);
    return 1;
}

// ---- drawing --------------------------------------------------------------------------------------

void CJEdit::Draw(COffsetClippedProxyFrame* frame)
{
    const CJString display = GetDisplayText();
    CBlitType& trans = CBlitTrans::SInstance();
    CBlitType& blackBias = CBlitBlackBias::SBlackBias();
    const bool enabled = IsEnabledWithParent();
    if (!enabled) {
        // These two blit types are shared instances, so a lowered alpha would carry over into
        // whatever is drawn with them next. An early return added below must first restore them as
        // the end of this method does.
        trans.SetAlpha(0.4f);
        blackBias.SetAlpha(0.6f);
    }
    CFont* font = GetFont();
    if (m_Bevel) {
        CRect box;
        box.Set(0, 0, GetWidth(), GetHeight());
        DrawBevelBox(font, frame, box, 0, 15, 1);
    }
    CRect area;
    if (font && GetVisibleClientRect(1, 1, area)) {
        const bool active = enabled && HasFocus() && m_CaretShown;
        if (active && m_Anchor != m_Caret) {
            const unsigned low = m_Anchor < m_Caret ? m_Anchor : m_Caret;
            const unsigned high = m_Anchor < m_Caret ? m_Caret : m_Anchor;
            CRect selection;
            // Both edges are measured in the display text and shifted by the scroll offset. The
            // fill comes before DrawText so that the characters lie on top of it.
            selection.Set(area.left + font->GetTextWidth(display, int32_t(DisplayIndex(low))) - m_ScrollOffset,
                          area.top,
                          area.left + font->GetTextWidth(display, int32_t(DisplayIndex(high))) - m_ScrollOffset,
                          area.bottom);
            frame->FillRect(selection, m_ShadeColor);
        }
        font->DrawText(frame, area.left - m_ScrollOffset, area.top + m_TextSpacing, display);
        if (active) {
            const unsigned caretAt = DisplayIndex(m_Caret);
            const int caretX = font->GetTextWidth(display, int32_t(caretAt));
            const int displayWidth = font->GetTextWidth(display);
            // Done in both phases of the blink, so the view follows the caret even while it is not
            // drawn.
            ScrollToShow(caretX, caretX + 1, area.GetWidth(), displayWidth);
            // One bit of the running time makes the blink: the caret shows for 256 units of time
            // and is hidden for the next 256.
            if (GetScreenWindowTime() & 256u) {
                CRect caret;
                if (!s_InsertMode && caretAt < display.GetLength()) {
                    // The overwrite caret covers the whole character, both halves of a pair.
                    int charWidth = font->GetCharWidth(display.GetAt(caretAt));
                    if (IsInsideCharacter(display, caretAt + 1))
                        charWidth += font->GetCharWidth(display.GetAt(caretAt + 1));
                    // The overwrite caret is as wide as its character, so the view may have to
                    // scroll further than it did for the one-pixel caret above.
                    ScrollToShow(caretX, caretX + charWidth, area.GetWidth(), displayWidth);
                    caret.Set(area.left + caretX - m_ScrollOffset, area.top,
                              area.left + caretX + charWidth - m_ScrollOffset, area.bottom);
                } else {
                    caret.Set(area.left + caretX - m_ScrollOffset, area.top, area.left + caretX - m_ScrollOffset + 1,
                              area.bottom);
                }
                frame->FillRect(caret, m_HighlightColor);
            }
        }
    }
    if (!enabled) {
        trans.SetAlpha(1.0f);
        blackBias.SetAlpha(1.0f);
    }
    CJWindow::Draw(frame);
}
