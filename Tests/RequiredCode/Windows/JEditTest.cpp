// Text fields: sizing and defaults, typing and its filters, the control keys, the clipboard
// commands and the paste filters, mouse placement and drag selection, scrolling and drawing.
#include "ButtonTestSupport.h"

#include "Clipboard.h"
#include "Font.h"
#include "BlitBlackBias.h"
#include "BlitTrans.h"
#include "JEdit.h"
#include "SystemClipboard.h"
#include "TestIsolation.h"

#include <SDL.h>

using namespace ButtonTestSupport;
using namespace WindowTestSupport;

namespace {

// The insert mode is static to CJEdit and the clipboard belongs to the whole process, so neither
// goes away with a fixture. This reset puts both back to the state the tests here start from.
const bool s_Registered = TestIsolation::AddReset([] {
    CJEdit::SSetInsertMode(true);
    ClearSystemScrap();
});

// The movement tests also send code 15 as a bare number: it moves the caret forward by up to
// twenty characters, the counterpart of kPageUp.
const int kHome = 5, kPageUp = 7, kBackspace = 8, kLeft = 11, kRight = 12, kEnd = 14, kInsert = 16, kDelete = 17;

// Fixture for the CJEdit tests; despite its name it is not the control. Fields go into m_pDialog,
// and the tests observe them through three channels: the field's own text and caret, the notices
// the dialog collects, and the error sounds in m_Recorder.
class JEdit : public CControlTest
{
protected:
    void SetUp() override
    {
        CControlTest::SetUp();
        CJEdit::SSetInsertMode(true);
        ClearSystemScrap();
    }
    // SDL's modifier state is global, and a failed ASSERT leaves a test before its own clean-up.
    // Clearing the modifiers here keeps a held Shift or Ctrl from changing what keys mean in the
    // next test.
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        CJEdit::SSetInsertMode(true);
        ClearSystemScrap();
        CControlTest::TearDown();
    }
    // Puts each new field at the same place and makes it the active one, so a second call in a
    // test moves the focus to the new field. The initial text comes back fully selected; a test
    // that wants to insert must collapse the selection first.
    CJEdit* MakeEdit(const char* text = "")
    {
        CJEdit* edit = Put(new (__FILE__, __LINE__) CJEdit(m_pDialog, CJString(text)), 20, 20);
        m_pDialog->ActivateChild(edit);
        return edit;
    }
    // Returns a std::string so that EXPECT_EQ compares characters rather than pointers.
    static std::string Text(CJEdit* edit) { return edit->GetTextCString(); }
    // Collapses the selection at the end.
    static void ToEnd(CJEdit* edit) { edit->SetCaret(edit->GetText().GetLength(), 1); }
    // Goes through TypeText, which yields no per-key answer here; tests that care whether a key
    // was taken call HandleKeyDown themselves.
    void Type(CJEdit* edit, const char* text) { edit->TypeText(CJString(text)); }
    static std::string Clipboard()
    {
        CJString text;
        return GetClipboard().GetText(text) ? text.GetText() : "<none>";
    }
    // A key with or without Shift, and where it leaves the caret and the selection's other end.
    struct CaretStep { int key; bool shift; unsigned caret; unsigned anchor; };
    // The steps are cumulative: each key starts from the caret and anchor the previous one left,
    // so one wrong step usually makes the following ones fail too. The array length is deduced, so
    // a table can grow without a count to maintain.
    template <size_t N>
    static void PressAndCheck(CJEdit* edit, const CaretStep (&steps)[N])
    {
        for (const CaretStep& s : steps) {
            SCOPED_TRACE(testing::Message() << "key " << s.key << (s.shift ? " with Shift" : ""));
            SDL_SetModState(s.shift ? KMOD_RSHIFT : KMOD_NONE);
            EXPECT_EQ(1, edit->HandleKeyDown(s.key));
            EXPECT_EQ(s.caret, edit->GetCaret());
            EXPECT_EQ(s.anchor, edit->GetAnchor());
        }
        SDL_SetModState(KMOD_NONE);
    }
    // Counts what the dialog has heard from any field with any code since the start of the test.
    // Compare against a count taken just before the action, not against a fixed number.
    size_t Notices() const { return m_pDialog->m_Notices.size(); }
    // A refused input is recognised by its sound. The recorder keeps adding up across the fields
    // of one test, so table-driven tests clear m_Sounds before each case.
    size_t Errors() const
    {
        size_t count = 0;
        for (const std::string& sound : m_Recorder.m_Sounds)
            count += sound == "Player Error.wav";
        return count;
    }
};

TEST_F(JEdit, ConstructionSizesTheFieldAndSelectsItsText)
{
    CJEdit* named = MakeEdit("Name");
    CFont* font = named->GetFont();
    const int sp = named->GetTextSpacing();
    // A field with initial text gets the text's width, the spacing plus one pixel, and room for
    // four more wide letters. An empty field, checked further down, is simply twelve such letters
    // wide.
    EXPECT_EQ(font->GetTextWidth(CJString("Name")) + sp + 1 + font->GetTextWidth(CJString("XXXX")), named->GetWidth());
    EXPECT_EQ(font->GetLineHeight() + 2 * sp + 2, named->GetHeight());
    EXPECT_EQ(0u, named->GetAnchor());
    EXPECT_EQ(4u, named->GetCaret()) << "the initial text is selected";
    EXPECT_TRUE(named->IsTabStop());
    EXPECT_TRUE(named->HasBorder());
    EXPECT_EQ(1, named->m_Editable);
    EXPECT_EQ(1, named->m_ClipboardAllowed);
    // Zero means no limit: other tests type into fields left at this default without being
    // refused.
    EXPECT_EQ(0, named->m_MaximumLength);

    CJEdit* empty = MakeEdit();
    EXPECT_EQ(font->GetTextWidth(CJString("XXXXXXXXXXXX")), empty->GetWidth());

    CJEdit* ampersand = MakeEdit("R&D");
    EXPECT_EQ("R&D", Text(ampersand)) << "an ampersand is an ordinary character";
    // No underline position means the '&' was kept as text and not consumed as a shortcut marker.
    EXPECT_EQ(-1, ampersand->GetUnderlineStart());
}

TEST_F(JEdit, SetTextAndGainingTheFocusSelectEverything)
{
    CJEdit* edit = MakeEdit("abc");
    // A new field already has everything selected, so the selection is collapsed first; otherwise
    // the checks below would pass even if SetText left the selection alone.
    edit->SetCaret(1, 1);
    edit->SetText(CJString("hello"));
    EXPECT_EQ(0u, edit->GetAnchor());
    EXPECT_EQ(5u, edit->GetCaret());

    // Collapsed again for the same reason, this time to show that gaining the focus is what
    // selects the text.
    edit->SetCaret(2, 1);
    edit->SetFocus(false);
    edit->SetFocus(true);
    EXPECT_EQ(0u, edit->GetAnchor());
    EXPECT_EQ(5u, edit->GetCaret());
}

TEST_F(JEdit, AFullFieldRefusesAnotherCharacterButTypingOverASelectionReplacesIt)
{
    CJEdit* edit = MakeEdit();
    edit->m_MaximumLength = 16;
    Type(edit, "abcdefghijklmnop");
    ASSERT_EQ("abcdefghijklmnop", Text(edit));
    EXPECT_EQ(0u, Errors());
    // Taken after the typing, because those sixteen keys have already sent notices of their own.
    const size_t notices = Notices();

    EXPECT_EQ(1, edit->HandleKeyDown('q'));
    EXPECT_EQ("abcdefghijklmnop", Text(edit));
    EXPECT_EQ(1u, Errors());
    EXPECT_EQ(notices + 1, Notices()) << "the parent still hears of the key";

    // Mode 1 places caret and anchor together, mode 2 moves the caret alone. Together the two
    // calls select units 2 to 5, "cde"; replacing them with one letter takes the text from 16 to
    // 14 characters, so the limit does not stand in the way.
    edit->SetCaret(2, 1);
    edit->SetCaret(5, 2);
    edit->HandleKeyDown('Z');
    EXPECT_EQ("abZfghijklmnop", Text(edit));
    EXPECT_EQ(3u, edit->GetCaret());
    EXPECT_EQ(3u, edit->GetAnchor());
    EXPECT_EQ(1u, Errors());
}

TEST_F(JEdit, TypedCharactersPassTheFilters)
{
    struct Case { const char* name; int upper; int numbers; const char* forbidden; const char* typed;
                  const char* expected; size_t errors; };
    // Upper-casing changes letters only, so the ';' passes. The number filter keeps digits, '-'
    // and '.': of "1a-2.5x" it drops 'a' and 'x', one error sound each.
    const Case cases[] = {
        { "plain", 0, 0, nullptr, "aB1-", "aB1-", 0 },
        { "upper case", 1, 0, nullptr, "ab;C", "AB;C", 0 },
        { "forbidden", 0, 0, ";:", "a;b:c", "abc", 2 },
        { "numbers only", 0, 1, nullptr, "1a-2.5x", "1-2.5", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Recorder.m_Sounds.clear();
        CJEdit* edit = MakeEdit();
        edit->m_UpperCase = c.upper;
        edit->m_NumbersOnly = uint8_t(c.numbers);
        edit->SetForbiddenCharacters(c.forbidden);
        Type(edit, c.typed);
        EXPECT_EQ(c.expected, Text(edit));
        EXPECT_EQ(c.errors, Errors());
    }
}

TEST_F(JEdit, ARefusedCharacterIsNotTakenAndAReadOnlyFieldSwallowsKeys)
{
    CJEdit* edit = MakeEdit();
    edit->SetForbiddenCharacters("/");
    // The answer differs by reason: a forbidden character answers 0, while a character refused by
    // a full field answers 1.
    EXPECT_EQ(0, edit->HandleKeyDown('/')) << "the parent may still use a refused key";
    // Read-only takes a letter without typing it, so the parent never sees it, yet still lets
    // Enter through.
    edit->m_Editable = 0;
    EXPECT_EQ(1, edit->HandleKeyDown('a'));
    EXPECT_EQ("", Text(edit));
    EXPECT_EQ(0, edit->HandleKeyDown(13)) << "Enter goes to the parent";
}

TEST_F(JEdit, AValueOutsideTheRangeIsRefusedAndTheOldTextComesBackSelected)
{
    CJEdit* edit = MakeEdit();
    edit->m_MinimumValue = 10.0f;
    edit->m_MaximumValue = 100.0f;
    const size_t notices = Notices();
    // The range is checked against the whole resulting text, not the single key: "5" is below 10,
    // so the field returns to its previous, empty text.
    edit->HandleKeyDown('5');
    EXPECT_EQ("", Text(edit));
    EXPECT_EQ(1u, Errors());
    EXPECT_EQ(0u, edit->GetCaret());
    EXPECT_EQ(notices, Notices()) << "an invalid text is not announced";

    // "50" cannot be typed digit by digit, since its first digit alone is already below the
    // minimum. A paste is validated once, as a complete value.
    GetClipboard().PutText(CJString("50"));
    EXPECT_EQ(1, edit->Paste(true));
    EXPECT_EQ("50", Text(edit));
    EXPECT_EQ(1u, Errors());
    EXPECT_EQ(notices + 1, Notices());

    // Without collapsing the selection the '0' would replace "50" instead of extending it to
    // "500".
    ToEnd(edit);
    edit->HandleKeyDown('0');
    EXPECT_EQ("50", Text(edit)) << "500 is above the maximum";
    EXPECT_EQ(0u, edit->GetAnchor());
    EXPECT_EQ(2u, edit->GetCaret());
    EXPECT_EQ(2u, Errors());
}

TEST_F(JEdit, APasteIsFilteredWithOneErrorSound)
{
    CJEdit* edit = MakeEdit("x");
    ToEnd(edit);
    edit->SetForbiddenCharacters(";");
    // Both semicolons are dropped but the sound plays once per paste, unlike typing, where each
    // refused character sounds.
    GetClipboard().PutText(CJString("a;;b"));
    edit->Paste(true);
    EXPECT_EQ("xab", Text(edit));
    EXPECT_EQ(3u, edit->GetCaret());
    EXPECT_EQ(1u, Errors());

    // The filters apply to the incoming text only: 'q' is dropped from the paste, while the
    // letters already in the field stay although it now accepts numbers only.
    edit->m_UpperCase = 1;
    edit->m_NumbersOnly = 1;
    GetClipboard().PutText(CJString("q1-2"));
    edit->Paste(true);
    EXPECT_EQ("xab1-2", Text(edit));
    EXPECT_EQ(2u, Errors());
}

TEST_F(JEdit, APasteIsCutToTheRoomTheMaximumLengthLeaves)
{
    CJEdit* edit = MakeEdit("abcdefghijklmno");     // 15 characters
    edit->m_MaximumLength = 16;
    ToEnd(edit);
    // Fifteen of sixteen characters are used, so one of the three pasted ones goes in, and the cut
    // is reported by one sound.
    GetClipboard().PutText(CJString("XYZ"));
    edit->Paste(true);
    EXPECT_EQ("abcdefghijklmnoX", Text(edit));
    EXPECT_EQ(16u, edit->GetCaret());
    EXPECT_EQ(1u, Errors());

    edit->Paste(true);
    EXPECT_EQ("abcdefghijklmnoX", Text(edit)) << "a full field takes nothing";
    EXPECT_EQ(2u, Errors());

    // A selection makes room first.
    edit->SetCaret(0, 1);
    // With two of the sixteen characters selected, fourteen remain and two fit: "XY" goes in, 'Z'
    // is cut and sounds the third error.
    edit->SetCaret(2, 2);
    edit->Paste(true);
    EXPECT_EQ("XYcdefghijklmnoX", Text(edit));
    EXPECT_EQ(2u, edit->GetCaret());
    EXPECT_EQ(3u, Errors());

    // What fits goes in silently.
    edit->SetCaret(0, 1);
    // Three selected characters leave thirteen, exactly enough room for "XYZ", so no new sound is
    // added.
    edit->SetCaret(3, 2);
    edit->Paste(true);
    EXPECT_EQ("XYZdefghijklmnoX", Text(edit));
    EXPECT_EQ(3u, Errors());
}

// A character beyond the 16-bit plane is two units of 16-bit text: a paste cut to the room left
// keeps it whole or leaves it out, never half of it, and counts it once.
TEST_F(JEdit, APasteCutToTheRoomKeepsEveryCharacterWhole)
{
    std::u16string fish = u"a";
    for (int i = 0; i < 16; ++i)
        fish += u"\U0001F41F";                   // 17 characters, 33 units
    CJEdit* edit = MakeEdit();
    edit->m_MaximumLength = 16;
    GetClipboard().PutText(CJString(fish.c_str()));
    edit->Paste(true);
    const CJString text = edit->GetText();
    // The 'a' and fifteen fish make sixteen characters, which is 1 + 15 * 2 = 31 units.
    ASSERT_EQ(31u, text.GetLength()) << "the sixteenth fish does not fit";
    EXPECT_EQ(0, text.Compare(CJString(fish.substr(0, 31).c_str())));
    EXPECT_EQ(1u, Errors());
}

TEST_F(JEdit, OverwriteModeReplacesTypedCharactersAndPastesNothingInsideTheText)
{
    CJEdit* edit = MakeEdit("abcd");
    edit->SetCaret(1, 1);
    // Insert toggles a mode shared by all edit fields, not a setting of this one.
    EXPECT_EQ(1, edit->HandleKeyDown(kInsert));
    EXPECT_FALSE(CJEdit::SIsInsertMode());
    edit->HandleKeyDown('X');
    EXPECT_EQ("aXcd", Text(edit));
    EXPECT_EQ(2u, edit->GetCaret());

    GetClipboard().PutText(CJString("zz"));
    // In overwrite mode with the caret at 2 of 4 the paste leaves the text as it was.
    edit->Paste(true);
    EXPECT_EQ("aXcd", Text(edit));

    ToEnd(edit);
    edit->HandleKeyDown('e');
    EXPECT_EQ("aXcde", Text(edit)) << "at the end a typed character is added";
    edit->HandleKeyDown(kInsert);
    EXPECT_TRUE(CJEdit::SIsInsertMode());

    SDL_SetModState(KMOD_LSHIFT);
    EXPECT_EQ(0, edit->HandleKeyDown(kInsert)) << "Shift+Insert is the screen window's paste";
    // Shift is still held here: the same key the editable field passed on is now swallowed,
    // because the field is read-only.
    edit->m_Editable = 0;
    EXPECT_EQ(1, edit->HandleKeyDown(kInsert));
    // Setting the modifier state replaces it, so Shift is released as Ctrl goes down. Ctrl+Insert
    // is passed on even by a read-only field, and none of these modified presses toggles the mode.
    SDL_SetModState(KMOD_LCTRL);
    EXPECT_EQ(0, edit->HandleKeyDown(kInsert)) << "Ctrl+Insert is the screen window's copy";
    EXPECT_TRUE(CJEdit::SIsInsertMode());
}

TEST_F(JEdit, MovementKeysPlaceTheCaretAndShiftExtendsTheSelection)
{
    CJEdit* edit = MakeEdit("abcdefghijklmnopqrstuvwxyz");
    // A page is twenty characters and movement stops at the ends: from 26 one page up gives 6, the
    // next gives 0 rather than -14, and code 15 then goes forward to 20. A key without Shift
    // brings the anchor along; with Shift the anchor stays.
    const CaretStep steps[] = {
        { kHome, false, 0, 0 },   { kRight, false, 1, 1 },   { kRight, true, 2, 1 },  { kLeft, false, 1, 1 },
        { kLeft, false, 0, 0 },   { kLeft, false, 0, 0 },    { kEnd, false, 26, 26 }, { kRight, false, 26, 26 },
        { kLeft, false, 25, 25 }, { kHome, true, 0, 25 },    { kEnd, false, 26, 26 }, { kPageUp, true, 6, 26 },
        { kPageUp, false, 0, 0 }, { 15, true, 20, 0 },
    };
    PressAndCheck(edit, steps);
}

TEST_F(JEdit, BackspaceAndDeleteRemoveAndNotify)
{
    CJEdit* edit = MakeEdit("abcd");
    edit->SetCaret(2, 1);
    // Taken after SetCaret so that only the key's own notices are counted.
    const size_t notices = Notices();
    edit->HandleKeyDown(kBackspace);
    EXPECT_EQ("acd", Text(edit));
    EXPECT_EQ(1u, edit->GetCaret());
    EXPECT_EQ(notices + 2, Notices()) << "the removal and the validation each notify";

    edit->HandleKeyDown(kDelete);
    EXPECT_EQ("ad", Text(edit));
    EXPECT_EQ(1u, edit->GetCaret());

    edit->SetCaret(0, 1);
    edit->HandleKeyDown(kBackspace);
    EXPECT_EQ("ad", Text(edit)) << "nothing before the caret";

    edit->SetCaret(2, 1);
    // The selection is made backwards, leaving the caret at 0 and the anchor at 2. Backspace must
    // therefore look at the selection before deciding that nothing stands before the caret.
    edit->SetCaret(0, 2);
    edit->HandleKeyDown(kBackspace);
    EXPECT_EQ("", Text(edit)) << "a selection ending at the start is removed";

    // A read-only field collapses the selection without removing it.
    edit->SetText(CJString("xyz"));
    // SetText has just selected "xyz", so the field has a selection that an editable one would
    // delete.
    edit->m_Editable = 0;
    edit->HandleKeyDown(kDelete);
    EXPECT_EQ("xyz", Text(edit));
    EXPECT_EQ(0u, edit->GetCaret());
    EXPECT_EQ(0u, edit->GetAnchor());
}

// ---- characters beyond the 16-bit plane: a surrogate pair is one character -------------------

// "a", a fish, "b", a fish: units a(0) high(1) low(2) b(3) high(4) low(5).
const char16_t kEditFishText[] = u"a\U0001F41Fb\U0001F41F";
const char16_t kEditFish[] = u"\U0001F41F";

// Copies the text unit by unit, so a comparison also notices a lone half of a pair.
std::u16string EditUnits(CJEdit* edit)
{
    const CJString& text = edit->GetText();
    std::u16string units;
    for (unsigned i = 0; i < text.GetLength(); ++i)
        units += char16_t(text.GetAt(i));
    return units;
}

// A position is inside a pair when the unit before it is a high half. In "a", fish, "b", fish,
// position 2 follows the high half at unit 1 and counts as split; position 1 follows 'a' and does
// not. The start and the end of the text never count.
bool EditSplitsAPair(const CJString& text, unsigned position)
{
    return position > 0 && position < text.GetLength() && text.GetAt(position - 1) >= 0xD800 &&
           text.GetAt(position - 1) <= 0xDBFF;
}

TEST_F(JEdit, MovementKeysAndCaretPlacementStepOverAPairWhole)
{
    CJEdit* edit = MakeEdit();
    edit->SetText(CJString(kEditFishText));
    // Positions are in units, so stepping over a fish changes the caret by two: Right goes 0, 1,
    // 3, 4, 6. One page covers the whole four-character text.
    const CaretStep steps[] = {
        { kHome, false, 0, 0 },  { kRight, false, 1, 1 }, { kRight, false, 3, 3 }, { kRight, false, 4, 4 },
        { kRight, false, 6, 6 }, { kLeft, false, 4, 4 },  { kLeft, true, 3, 4 },   { kLeft, true, 1, 4 },
        { kRight, true, 3, 4 },  { kLeft, false, 1, 1 },  { kEnd, false, 6, 6 },   { kPageUp, true, 0, 6 },
        { 15, false, 6, 6 },
    };
    PressAndCheck(edit, steps);

    // A position asked for between the halves goes back to the pair's start, at either end.
    struct Place { unsigned position; int mode; unsigned caret; unsigned anchor; };
    // The rows build on each other, as mode 2 keeps the anchor of the row before: position 5
    // becomes 4 with the anchor still at 1. A position past the end, such as 99, is limited to the
    // length, 6.
    const Place places[] = { { 2, 1, 1, 1 }, { 5, 2, 4, 1 }, { 3, 1, 3, 3 }, { 99, 2, 6, 3 } };
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << "position " << p.position << " mode " << p.mode);
        edit->SetCaret(p.position, p.mode);
        EXPECT_EQ(p.caret, edit->GetCaret());
        EXPECT_EQ(p.anchor, edit->GetAnchor());
    }
}

TEST_F(JEdit, BackspaceAndDeleteRemoveAPairWhole)
{
    struct Case { const char* name; const char16_t* text; unsigned caret; int key; const char16_t* expected;
                  unsigned caretAfter; };
    // Backspace moves the caret back by the units it removes, two for a fish (3 to 1, 6 to 4) and
    // one for a letter (4 to 3). Delete leaves the caret where it is.
    const Case cases[] = {
        { "backspace after a fish", kEditFishText, 3, kBackspace, u"ab\U0001F41F", 1 },
        { "backspace after the last fish", kEditFishText, 6, kBackspace, u"a\U0001F41Fb", 4 },
        { "delete before a fish", kEditFishText, 1, kDelete, u"ab\U0001F41F", 1 },
        { "delete before the last fish", kEditFishText, 4, kDelete, u"a\U0001F41Fb", 4 },
        { "backspace of a lone fish", kEditFish, 2, kBackspace, u"", 0 },
        { "delete of a lone fish", kEditFish, 0, kDelete, u"", 0 },
        { "backspace after a plain letter", kEditFishText, 4, kBackspace, u"a\U0001F41F\U0001F41F", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJEdit* edit = MakeEdit();
        edit->SetText(CJString(c.text));
        edit->SetCaret(c.caret, 1);
        edit->HandleKeyDown(c.key);
        EXPECT_EQ(std::u16string(c.expected), EditUnits(edit));
        EXPECT_EQ(c.caretAfter, edit->GetCaret());
    }
}

TEST_F(JEdit, TheMaximumLengthCountsAPairAsOneCharacter)
{
    std::u16string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += kEditFish;
    CJEdit* edit = MakeEdit();
    edit->m_MaximumLength = 16;
    // Sixteen fish are 32 units, so a limit counted in units would stop after the eighth.
    edit->TypeText(CJString(sixteen.c_str()));
    EXPECT_EQ(sixteen, EditUnits(edit)) << "sixteen fish fill a field of sixteen";
    EXPECT_EQ(0u, Errors());
    edit->HandleKeyDown('x');
    EXPECT_EQ(sixteen, EditUnits(edit));
    EXPECT_EQ(1u, Errors());

    // Full of letters but one, the field takes a last fish whole; then nothing, not even half.
    CJEdit* letters = MakeEdit("abcdefghijklmno");
    letters->m_MaximumLength = 16;
    ToEnd(letters);
    // Fifteen letters leave room for one character: the first fish goes in and the second is
    // refused with a single sound, not one per half. The recorder still holds the sound from the
    // first field, hence two below.
    letters->TypeText(CJString(u"\U0001F41F\U0001F41F"));
    EXPECT_EQ(std::u16string(u"abcdefghijklmno\U0001F41F"), EditUnits(letters));
    EXPECT_EQ(2u, Errors());
}

// A pair may come as its two halves, one key each (or as its code point in one key); a half on
// its own is never put in the text.
TEST_F(JEdit, TypedHalvesOfAPairGoInTogetherOrNotAtAll)
{
    struct Case { const char* name; std::vector<int> keys; const char16_t* expected; size_t errors; };
    // A high half is held back silently until the next key. A low half completes it; a letter
    // discards it and is typed without an error; a control key discards it too, so the low half
    // that follows is alone and refused. 0x110000 is the first value past the last Unicode code
    // point.
    const Case cases[] = {
        { "both halves", { 0xD83D, 0xDC1F }, kEditFish, 0 },
        { "the code point", { 0x1F41F }, kEditFish, 0 },
        { "a low half alone", { 'a', 0xDC1F }, u"a", 1 },
        { "a high half then a letter", { 0xD83D, 'b' }, u"b", 0 },
        { "a high half then a control key", { 0xD83D, kLeft, 0xDC1F }, u"", 1 },
        { "beyond every plane", { 0x110000 }, u"", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Recorder.m_Sounds.clear();
        CJEdit* edit = MakeEdit();
        for (int key : c.keys)
            edit->HandleKeyDown(key);
        EXPECT_EQ(std::u16string(c.expected), EditUnits(edit));
        EXPECT_EQ(c.errors, Errors());
    }
}

TEST_F(JEdit, OverwritingReplacesAWholeCharacterWithAWholeCharacter)
{
    CJEdit* edit = MakeEdit();
    edit->SetText(CJString(kEditFishText));
    // Set directly instead of through the Insert key; the fixture restores the shared mode
    // afterwards.
    CJEdit::SSetInsertMode(false);
    edit->SetCaret(1, 1);
    edit->HandleKeyDown('X');
    EXPECT_EQ(std::u16string(u"aXb\U0001F41F"), EditUnits(edit)) << "a letter over a fish";
    EXPECT_EQ(2u, edit->GetCaret());
    // The caret stands on 'b' at unit 2. One unit is replaced by two, so the text grows and the
    // caret moves on to 4.
    edit->HandleKeyDown(0x1F420);
    EXPECT_EQ(std::u16string(u"aX\U0001F420\U0001F41F"), EditUnits(edit)) << "a fish over a letter";
    EXPECT_EQ(4u, edit->GetCaret());
    edit->HandleKeyDown(0x1F421);
    EXPECT_EQ(std::u16string(u"aX\U0001F420\U0001F421"), EditUnits(edit)) << "a fish over a fish";
    EXPECT_EQ(6u, edit->GetCaret());

    // Typing over a selection puts the pair in whole.
    edit->SetCaret(0, 1);
    edit->SetCaret(2, 2);
    // Overwrite mode is still on, but a selection takes precedence: "aX" is replaced as a whole
    // and the fish behind it is not overwritten.
    edit->HandleKeyDown(0x1F41F);
    EXPECT_EQ(std::u16string(u"\U0001F41F\U0001F420\U0001F421"), EditUnits(edit));
    EXPECT_EQ(2u, edit->GetCaret());
}

TEST_F(JEdit, AClickOrADragNeverStopsInsideAPair)
{
    CJEdit* edit = MakeEdit();
    edit->SetText(CJString(kEditFishText));
    CFont* font = edit->GetFont();
    // Were a half zero pixels wide, the sweep below could never land inside a pair and would prove
    // nothing.
    ASSERT_GT(font->GetCharWidth(0xD83D), 0) << "a half has a width, so some x falls inside the pair";
    const CJString text = edit->GetText();
    // One slot per position 0 to 6 of the six-unit text.
    bool reachedEveryStart[7] = {};
    // Starts left of the field and ends right of it, so both outside answers are covered as well.
    for (int x = -2; x <= edit->GetWidth() + 2; ++x) {
        const unsigned index = edit->CharIndexFromX(x);
        EXPECT_FALSE(EditSplitsAPair(text, index)) << "x " << x;
        reachedEveryStart[index < 7 ? index : 6] = true;
        // The button stays down for the whole loop, making it one press followed by a long drag.
        // The anchor is checked with the caret because the press sets it.
        FrameAt(At(edit, x, 5), 1);
        EXPECT_FALSE(EditSplitsAPair(text, edit->GetCaret())) << "drag to x " << x;
        EXPECT_FALSE(EditSplitsAPair(text, edit->GetAnchor())) << "drag to x " << x;
    }
    // Ends the drag, which would otherwise still be going on after the checks.
    FrameAt(At(edit, 0, 5), 0);
    // Positions 2 and 5 lie inside the pairs and are left out. Requiring all the others rules out
    // an implementation that avoids splitting pairs by skipping valid positions.
    for (unsigned start : { 0u, 1u, 3u, 4u, 6u })
        EXPECT_TRUE(reachedEveryStart[start]) << "position " << start;
}

TEST_F(JEdit, APasswordShowsOneStarPerCharacter)
{
    CJEdit* edit = MakeEdit();
    edit->SetText(CJString(kEditFishText));
    edit->m_Password = 1;
    EXPECT_STREQ("****", edit->GetDisplayText().GetText());
    // The first two stars stand for 'a' and the first fish, which together take 1 + 2 = 3 units.
    // The x is measured on the stars, but the answer is an index into the real text.
    CFont* font = edit->GetFont();
    // Past the second star's end the caret goes after the first fish, not into it.
    EXPECT_EQ(3u, edit->CharIndexFromX(font->GetTextWidth(CJString("**")) - 1));
}

TEST_F(JEdit, CommandKeyLettersRunTheClipboardCommands)
{
    CJEdit* edit = MakeEdit("hello");
    edit->SetCaret(1, 1);
    // Ctrl stays down for the rest of the test, so the letters below are commands, in either case.
    SDL_SetModState(KMOD_LCTRL);
    EXPECT_EQ(1, edit->HandleKeyDown('a'));
    EXPECT_EQ(0u, edit->GetAnchor());
    EXPECT_EQ(5u, edit->GetCaret());
    EXPECT_EQ(1, edit->HandleKeyDown('C'));
    EXPECT_EQ("hello", Clipboard());
    EXPECT_EQ(1, edit->HandleKeyDown('x'));
    EXPECT_EQ("", Text(edit));
    EXPECT_EQ(1, edit->HandleKeyDown('v'));
    EXPECT_EQ(0u, edit->GetCaret()) << "an empty field takes the text whole, the caret staying at the start";
    // The caret was left at the start by the paste into the empty field; it goes to the end so
    // that the second paste follows the first.
    edit->HandleKeyDown(kEnd);
    EXPECT_EQ(1, edit->HandleKeyDown('V'));
    EXPECT_EQ("hellohello", Text(edit));
    EXPECT_EQ(1, edit->HandleKeyDown('b'));
    EXPECT_EQ("hellohellob", Text(edit)) << "other letters are typed";
    EXPECT_EQ(0, edit->HandleKeyDown('c')) << "nothing selected to copy";
}

TEST_F(JEdit, ClipboardCommandsAnswerWhetherTheyAreAvailable)
{
    CJEdit* edit = MakeEdit("secret");
    edit->m_Password = 1;
    EXPECT_EQ("******", std::string(edit->GetDisplayText().GetText()));
    // Passing false only asks whether the command could run; passing true carries it out.
    EXPECT_EQ(1, edit->Copy(false));
    EXPECT_EQ("<none>", Clipboard()) << "asking performs nothing";
    EXPECT_EQ(1, edit->Copy(true));
    EXPECT_EQ("secret", Clipboard()) << "the real characters";
    EXPECT_EQ(1, edit->Paste(false));
    EXPECT_EQ(1, edit->Delete(false));

    // Without a selection there is nothing to copy or cut, and both commands answer 0.
    ToEnd(edit);
    EXPECT_EQ(0, edit->Copy(true));
    EXPECT_EQ(0, edit->Cut(true));

    // SetText selects the new text and the clipboard still holds "secret", so all three commands
    // would be available; the 0 answers below come from m_ClipboardAllowed alone.
    edit->SetText(CJString("abc"));
    edit->m_ClipboardAllowed = 0;
    EXPECT_EQ(0, edit->Copy(false));
    EXPECT_EQ(0, edit->Cut(false));
    EXPECT_EQ(0, edit->Paste(false));

    edit->m_ClipboardAllowed = 1;
    ClearSystemScrap();
    EXPECT_EQ(0, edit->Paste(false)) << "an empty clipboard";
    // "abc" is still selected from the SetText above, so there is something to cut.
    EXPECT_EQ(1, edit->Cut(true));
    EXPECT_EQ("", Text(edit));
    EXPECT_EQ("abc", Clipboard());
}

TEST_F(JEdit, PastedWideTextIsNarrowedExceptIntoAnEmptyField)
{
    // The middle unit does not fit in a narrow character; the paste after "x" turns it into '*'.
    // The final zero ends the string.
    const uint16_t wide[] = { 'a', 0x2122, 'b', 0 };
    GetClipboard().PutText(CJString(wide));
    CJEdit* edit = MakeEdit("x");
    ToEnd(edit);
    edit->Paste(true);
    EXPECT_EQ("xa*b", Text(edit));

    CJEdit* empty = MakeEdit();
    empty->Paste(true);
    EXPECT_EQ(3u, empty->GetText().GetLength());
    EXPECT_EQ(0x2122, empty->GetText().GetAt(1)) << "an empty field takes the text whole";
}

TEST_F(JEdit, CharIndexFromXAnswersTheNearerEndOutsideTheField)
{
    CJEdit* edit = MakeEdit("abcdef");
    CFont* font = edit->GetFont();
    const int afterC = font->GetTextWidth(CJString("abc"));
    struct Case { int x; unsigned index; };
    // The index changes close to a character's right end: three pixels before the end of "abc"
    // still answers 2, one pixel before it answers 3. An x equal to the width already lies outside
    // and answers the end.
    const Case cases[] = {
        { -5, 0 }, { 0, 0 }, { afterC - 3, 2 }, { afterC - 1, 3 }, { edit->GetWidth() - 1, 6 },
        { edit->GetWidth(), 6 }, { edit->GetWidth() + 40, 6 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, edit->CharIndexFromX(c.x)) << "x " << c.x;
}

TEST_F(JEdit, AClickPlacesTheCaretAndADragPastTheRightEdgeSelectsToTheEnd)
{
    CJEdit* edit = MakeEdit("abcdef");
    CFont* font = edit->GetFont();
    const int afterB = font->GetTextWidth(CJString("ab"));
    // The press sets both ends of the selection. The button then stays down until the release at x
    // -30, so the frames between are one drag and only the caret follows the mouse.
    FrameAt(At(edit, afterB, 5), 1);
    EXPECT_EQ(2u, edit->GetCaret());
    EXPECT_EQ(2u, edit->GetAnchor());
    FrameAt(At(edit, edit->GetWidth() + 30, 5), 1);
    EXPECT_EQ(6u, edit->GetCaret());
    EXPECT_EQ(2u, edit->GetAnchor()) << "the selection grows forwards from the click";
    FrameAt(At(edit, -30, 5), 1);
    EXPECT_EQ(0u, edit->GetCaret());
    FrameAt(At(edit, -30, 5), 0);
    // A fresh click near the left edge puts the anchor at 0, the starting point the Shift-click
    // below needs.
    FrameAt(At(edit, 1, 5), 1);
    FrameAt(At(edit, 1, 5), 0);
    ASSERT_EQ(0u, edit->GetAnchor());

    SDL_SetModState(KMOD_LSHIFT);
    FrameAt(At(edit, edit->GetWidth() - 1, 5), 1);
    EXPECT_EQ(6u, edit->GetCaret());
    EXPECT_EQ(0u, edit->GetAnchor()) << "a Shift-click extends the selection";
    FrameAt(At(edit, edit->GetWidth() - 1, 5), 0);
}

TEST_F(JEdit, ScrollToShowKeepsTheRangeInView)
{
    struct Case { int offset; int x1; int x2; int visible; int text; int expected; };
    // When x2 lies right of the view, the offset becomes x2 - visible + 1: 81 - 50 + 1 = 32. In
    // the fourth row 60 is first pulled back to 100 - 50 = 50, then x2 = 101 moves it to 52.
    const Case cases[] = {
        { 0, 10, 11, 50, 30, 0 },      // short text never scrolls
        { 0, 80, 81, 50, 100, 32 },    // caret past the right edge
        { 40, 20, 21, 50, 100, 20 },   // caret left of the view
        { 60, 100, 101, 50, 100, 52 }, // scrolled too far: pulled back to the end, then shows x2
        { 30, 40, 41, 50, 100, 30 },   // already visible
    };
    CJEdit* edit = MakeEdit();
    for (const Case& c : cases) {
        // Reach the starting offset through the operation itself.
        edit->ScrollToShow(0, 0, 1000, 0);
        // With a view of 1001 and x2 a thousand past the offset, the right-edge rule gives exactly
        // the wanted value: for 40, 1040 - 1001 + 1 = 40. The very long text keeps that from being
        // pulled back.
        if (c.offset)
            edit->ScrollToShow(c.offset, c.offset + 1000, 1001, 100000);
        ASSERT_EQ(c.offset, edit->GetScrollOffset());
        edit->ScrollToShow(c.x1, c.x2, c.visible, c.text);
        EXPECT_EQ(c.expected, edit->GetScrollOffset()) << c.x1 << ".." << c.x2;
    }
}

TEST_F(JEdit, TheCursorIsTheTextCursorWhileEnabled)
{
    CTestCursor arrow(10), text(20);
    CArrayPOD<CSequence*>& table = GetWindowCursorTable();
    // The order matters: the arrow must be entry 0 and the text cursor entry 1, since the field
    // picks its cursor by position in this table.
    table.Add(&arrow);
    table.Add(&text);
    CJEdit* edit = MakeEdit();
    EXPECT_EQ(&text, edit->GetCursor(CPoint()));
    // Only the dialog is disabled, which shows that the field takes its parents' state into
    // account.
    m_pDialog->SetEnabled(false);
    EXPECT_EQ(&arrow, edit->GetCursor(CPoint()));
    m_pDialog->SetEnabled(true);
    // The table outlives this test but holds the addresses of two local cursors, so it must be
    // emptied before they go out of scope.
    table.SetCount(0);
}

TEST_F(JEdit, DrawingShowsTheSelectionAndTheBlinkingCaret)
{
    CJEdit* edit = MakeEdit("WWWW");
    // The selection is pure blue and the caret pure red, so one colour channel is enough to tell
    // them apart in the pixels read back.
    edit->SetShadeColor(0, 0, 200);
    edit->SetHighlightColor(CPixelColor(250, 0, 0, 255));
    CFont* font = edit->GetFont();
    const int left = edit->GetAbsoluteRect().left + 1;
    const int y = edit->GetAbsoluteRect().top + edit->GetHeight() / 2;
    const int w1 = font->GetTextWidth(CJString("W"));
    const int w3 = font->GetTextWidth(CJString("WWW"));
    edit->SetCaret(1, 1);
    edit->SetCaret(3, 2);

    // 256 * 5 is 1280 = 1024 + 256, which has the bit; 256 * 6, used below, is 1536 = 1024 + 512,
    // which does not.
    g_InputTestNow = 256 * 5;    // bit 256 set: the caret is shown
    DrawTree();
    const CPixelColor caret = Color(left + w3, y);
    EXPECT_EQ(250, caret.m_Red);
    EXPECT_EQ(0, caret.m_Blue);
    // The selection's left edge column is never covered by a glyph of this font's "W" bottoms.
    const CPixelColor shade = Color(left + w1, edit->GetAbsoluteRect().top + 1);
    EXPECT_EQ(200, shade.m_Blue);
    EXPECT_EQ(0, shade.m_Red);

    // Clears the caret left by the first drawing; otherwise its old pixels could be mistaken for a
    // caret that is still shown.
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    g_InputTestNow = 256 * 6;    // bit 256 clear: blinked off
    DrawTree();
    EXPECT_NE(250, Color(left + w3, y).m_Red);

    // Disabled, the text is dimmed for the drawing only.
    edit->SetEnabled(false);
    DrawTree();
    // Both blitters are shared instances, so an alpha left below 1 would dim whatever is drawn
    // next.
    EXPECT_EQ(1.0f, CBlitTrans::SInstance().GetAlpha());
    EXPECT_EQ(1.0f, CBlitBlackBias::SBlackBias().GetAlpha());
}

} // namespace
