// The rows of numbers, yes/no values, texts, class choices, colours and points, driven through a
// real object editor over a plain full-screen window standing in for the level editor's.
#include "EditorRootTestSupport.h"
#include "ScreenWindowTestSupport.h"

#include "ClassInfoPropertyEditor.h"
#include "Clipboard.h"
#include "ColorPickerWindow.h"
#include "ColorPropertyEditor.h"
#include "Command.h"
#include "Font.h"
#include "JCheckBox.h"
#include "JComboBox.h"
#include "JEdit.h"
#include "JSpin.h"
#include "JStatic.h"
#include "LocalizedTextTable.h"
#include "NumberPropertyEditors.h"
#include "ObjectEditor.h"
#include "PropertyRowTestClasses.h"
#include "TextPropertyEditor.h"
#include "ValueProperties.h"

#include <string.h>

using namespace WindowTestSupport;
using namespace rowtest;

namespace {

// Holds the edited object and the sound recorder for the row tests. A typical test sets members,
// calls Open, finds a row by its property's name, works its controls and then compares the member,
// the shown text and the error sounds.
class PropertyRowsTest : public editortest::CEditorRootTest
{
protected:
    void SetUp() override
    {
        CEditorRootTest::SetUp();
        // The class record is shared by the whole process, not owned by the fixture, so these two
        // texts are simply set again for each test.
        CRoundRowShape::SGetClassInfo()->SetDescription("A disc of any size");
        CRoundRowShape::SGetClassInfo()->SetCategory("Curved");
    }

    // Rows take their first contents from the sample here, so set the members before calling it; a
    // later direct write shows only after the row's UpdateFromValue. A failed ASSERT leaves this
    // method alone, not the calling test.
    void Open()
    {
        EditObject(&m_Sample, &m_Sample);
        ASSERT_NE(nullptr, g_pObjectEditor);
    }
    // Looks the row up anew on each call, so it also finds the right one after the editor has been
    // rebuilt. A missing row or one of another type is a test failure and answers null, which
    // callers must not follow.
    template <class T>
    T* Row(const char* name)
    {
        CPropertyEditor* row = FindPropertyEditorByName(&m_Sample, name, 0);
        EXPECT_NE(nullptr, row) << name;
        T* typed = dynamic_cast<T*>(row);
        EXPECT_NE(nullptr, typed) << name << " has another row type";
        return typed;
    }
    CJSpin* Spin(const char* name);
    // Counts the error sounds recorded since the list was last cleared, not since the last click,
    // so expected counts add up within a test.
    size_t Errors() const
    {
        size_t count = 0;
        for (const std::string& sound : m_Recorder.m_Sounds)
            count += sound == "Player Error.wav";
        return count;
    }
    // Returns a std::string so that EXPECT_EQ compares the characters and not two pointers, and so
    // that the text survives a later change of the window.
    static std::string Text(CJWindow* window) { return window->GetTextCString(); }

    CMessageRecorder    m_Recorder;
    CRowSample          m_Sample;       // outlives the editor, which TearDown closes
};

// One row type per property type. They are unrelated types to dynamic_cast, so asking for the
// wrong one gives null and not a row that misreads its member.
typedef CNumberSpinPropertyEditor<CFloatProperty>       CFloatRow;
typedef CNumberSpinPropertyEditor<CDoubleProperty>      CDoubleRow;
typedef CNumberSpinPropertyEditor<CIntProperty>         CIntRow;
typedef CNumberSpinPropertyEditor<CUintProperty>        CUintRow;
typedef CNumberSpinPropertyEditor<CLongLongProperty>    CLongLongRow;

// Tries each spin row type in turn, because the caller knows just the property's name. A missing
// row casts to null throughout and ends in the same failure as a row without a spin.
CJSpin* PropertyRowsTest::Spin(const char* name)
{
    CPropertyEditor* row = FindPropertyEditorByName(&m_Sample, name, 0);
    if (CFloatRow* r = dynamic_cast<CFloatRow*>(row)) return r->GetSpin();
    if (CDoubleRow* r = dynamic_cast<CDoubleRow*>(row)) return r->GetSpin();
    if (CIntRow* r = dynamic_cast<CIntRow*>(row)) return r->GetSpin();
    if (CUintRow* r = dynamic_cast<CUintRow*>(row)) return r->GetSpin();
    if (CLongLongRow* r = dynamic_cast<CLongLongRow*>(row)) return r->GetSpin();
    ADD_FAILURE() << name << " has no spin row";
    return nullptr;
}

// ---- numbers ----------------------------------------------------------------------------------

TEST_F(PropertyRowsTest, SpinRowsTakeTheirStepLimitsAndShownNumberFromTheProperty)
{
    m_Sample.m_Angle = 1.0f;
    m_Sample.m_Fine = 1.2345678f;
    m_Sample.m_Count = 7;
    Open();
    // A minimum and maximum of 0 and 0 stand for no limits, which is also how the limits 4 and 4
    // of "Equal" must reach the spin. The last field tells whether the spin must be the
    // whole-number kind.
    struct Case { const char* name; float step; float minimum; float maximum; const char* shown; bool whole; };
    const Case cases[] = {
        { "Level", 0.5f, 0.0f, 2.0f, "0", false },            // step 0 steps by 0.5
        { "Fine", 0.01f, 0.0f, 0.0f, "1.23457", false },       // six significant digits
        { "Angle", 0.5f, 0.0f, 0.0f, "57.2958", false },       // radians shown in degrees
        { "Ratio", 0.25f, 0.0f, 0.0f, "0", false },
        { "Count", 1.0f, 0.0f, 0.0f, "7", true },
        { "Capped", 1.0f, -5.0f, 5.0f, "0", true },
        { "Equal", 1.0f, 0.0f, 0.0f, "4", true },              // equal limits mean none
        { "Big", 1.0f, 0.0f, 0.0f, "0", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJSpin* spin = Spin(c.name);
        ASSERT_NE(nullptr, spin);
        EXPECT_EQ(c.step, spin->m_Step);
        EXPECT_EQ(c.minimum, spin->m_Minimum);
        EXPECT_EQ(c.maximum, spin->m_Maximum);
        // The spin and its edit field each hold a copy of the limits. Both are compared, since the
        // arrows are checked against one and typed digits pass through the other.
        EXPECT_EQ(c.minimum, spin->GetEdit()->m_MinimumValue);
        EXPECT_EQ(c.maximum, spin->GetEdit()->m_MaximumValue);
        EXPECT_EQ(c.shown, Text(spin));
        EXPECT_EQ(c.whole, dynamic_cast<CIntegerSpin*>(spin) != nullptr);
        EXPECT_TRUE(spin->IsEnabled());
    }
    // Without named values the units label follows the field, also when it is empty.
    CIntRow* count = Row<CIntRow>("Count");
    ASSERT_NE(nullptr, count->GetUnitsLabel());
    EXPECT_EQ("Fish", Text(count->GetUnitsLabel()));
    // With the next check this pins the order from left to right, name label, field, units,
    // without overlap.
    EXPECT_GE(count->GetUnitsLabel()->GetRect().left, count->GetSpin()->GetRect().right);
    EXPECT_GE(count->GetSpin()->GetRect().left, count->GetLabel()->GetRect().right);
    ASSERT_NE(nullptr, Row<CIntRow>("Capped")->GetUnitsLabel());
    EXPECT_EQ("", Text(Row<CIntRow>("Capped")->GetUnitsLabel()));
}

TEST_F(PropertyRowsTest, FloatStepsAreClampedWithTheErrorSoundAndTypedNumbersAreChecked)
{
    m_Sample.m_Level = 2.0f;
    Open();
    CJSpin* level = Spin("Level");
    // The member already stands at its maximum of 2, so a step to 2.5 is refused: the value stays
    // and the error sound plays. The step down then gives 1.5.
    level->GetUpButton()->Click();
    EXPECT_EQ(2.0f, m_Sample.m_Level);
    EXPECT_EQ(1u, Errors());
    level->GetDownButton()->Click();
    EXPECT_EQ(1.5f, m_Sample.m_Level);
    EXPECT_EQ("1.5", Text(level));

    // Typing replaces the number keystroke by keystroke; 3 is beyond the limit.
    level->SetText(CJString());
    // Emptying the field with SetText stored nothing, so the member is still 1.5 when the 3 is
    // refused. The refused key also leaves the field empty, so the next key reads as 1 and not as
    // 31.
    level->GetEdit()->TypeText(CJString("3"));
    EXPECT_EQ(2u, Errors());
    EXPECT_EQ(1.5f, m_Sample.m_Level);
    level->GetEdit()->TypeText(CJString("1"));
    EXPECT_EQ(1.0f, m_Sample.m_Level);

    // Without limits nothing is clamped.
    m_Sample.m_Fine = 1.2345678f;
    // The member was written after the row was built, so the field is given the matching text by
    // hand. Stepping from that text gives 1.24457, where the member's exact value would have given
    // 1.2445678.
    Spin("Fine")->SetText(CJString("1.23457"));
    Spin("Fine")->GetUpButton()->Click();
    EXPECT_EQ(float(atof("1.24457")), m_Sample.m_Fine);  // the stepped text, not the exact value
}

TEST_F(PropertyRowsTest, RadiansAreShownAndSteppedInDegrees)
{
    m_Sample.m_Angle = 1.0f;
    Open();
    CJSpin* angle = Spin("Angle");
    EXPECT_EQ("57.2958", Text(angle));
    // The step of 0.5 counts in shown degrees, not in radians: 57.2958 becomes 57.7958, and about
    // 1.008727 radians are stored.
    angle->GetUpButton()->Click();
    EXPECT_EQ("57.7958", Text(angle));
    EXPECT_EQ(g_RadiansToDegreesFormula.FromDisplay(float(atof("57.7958"))), m_Sample.m_Angle);
    // Checks the result against a conversion factor written out here, so a wrong formula cannot
    // agree with itself as it could in the line above.
    EXPECT_NEAR(57.7958 / 57.2957763671875, m_Sample.m_Angle, 1e-6);
}

// Whole-number rows used to show "%g" of a float and read it back with atoi, so one step on
// 1000000 ("1e+06") stored 1.
TEST_F(PropertyRowsTest, IntegerRowsShowStepAndStoreExactIntegers)
{
    // The sign of clicks picks the arrow and its size the number of clicks; errors is the number
    // of error sounds expected in that case alone.
    struct Case { const char* name; long long start; int clicks; long long stored; const char* shown; size_t errors; };
    // The starts sit where rounding would show: 16777217 is the first whole number a float cannot
    // hold, 9007199254740993 the first a double cannot hold, and 2147483647 the largest value of a
    // 32-bit signed member.
    const Case cases[] = {
        { "Count", 1000000, 1, 1000001, "1000001", 0 },
        { "Count", 16777217, 1, 16777218, "16777218", 0 },
        { "Count", -1000000, -1, -1000001, "-1000001", 0 },
        { "Count", 2147483647, 1, 2147483647, "2147483647", 1 },   // no step past what the member holds
        { "Capped", 5, 1, 5, "5", 1 },
        { "Capped", -5, -1, -5, "-5", 1 },
        { "Big", 9007199254740993LL, 1, 9007199254740994LL, "9007199254740994", 0 },
        { "Maximum Count", 9999, 1, 9999, "9999", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.start));
        // All four members get the start, cut to their width where it does not fit. Just the row
        // named by the case is checked, so the cut values in the others do not matter.
        m_Sample.m_Count = int32_t(c.start);
        m_Sample.m_Capped = int32_t(c.start);
        m_Sample.m_Big = c.start;
        m_Sample.m_MaximumCount = uint32_t(c.start);
        // Cleared for each case, or the sounds of earlier cases would count towards this one's
        // errors.
        m_Recorder.m_Sounds.clear();
        // Opened again for each case so that the rows are filled from the new start values.
        Open();
        CJSpin* spin = Spin(c.name);
        ASSERT_NE(nullptr, spin);
        EXPECT_EQ(std::to_string(c.start), Text(spin));
        for (int i = 0; i < (c.clicks < 0 ? -c.clicks : c.clicks); ++i)
            (c.clicks > 0 ? spin->GetUpButton() : spin->GetDownButton())->Click();
        EXPECT_EQ(c.shown, Text(spin));
        long long stored = strcmp(c.name, "Count") == 0 ? m_Sample.m_Count
                         : strcmp(c.name, "Capped") == 0 ? m_Sample.m_Capped
                         : strcmp(c.name, "Big") == 0 ? m_Sample.m_Big : (long long)m_Sample.m_MaximumCount;
        EXPECT_EQ(c.stored, stored);
        EXPECT_EQ(c.errors, Errors());
    }
}

TEST_F(PropertyRowsTest, TypedDigitsOfAnIntegerRowAreStoredAsTheyCome)
{
    Open();
    CJSpin* count = Spin("Count");
    count->SetText(CJString());
    count->GetEdit()->TypeText(CJString("1"));
    EXPECT_EQ(1, m_Sample.m_Count);
    count->GetEdit()->TypeText(CJString("2"));
    EXPECT_EQ(12, m_Sample.m_Count);
    // Puts 9 in the field without storing it. The refused "x" must not cause a store either, so
    // the member keeps 12; a 9 there would mean that the rejected key was treated as a change.
    count->SetText(CJString("9"));
    count->GetEdit()->TypeText(CJString("x"));       // refused by the numbers-only field
    EXPECT_EQ(12, m_Sample.m_Count);
    // A wheel step from a typed number steps in whole numbers.
    count->SetText(CJString("41"));
    // The member still holds 12 while the field reads 41, so a result of 42 shows that the wheel
    // steps from the field's text.
    count->HandleMouseWheel(1, CPoint());
    EXPECT_EQ(42, m_Sample.m_Count);
    EXPECT_EQ("42", Text(count));
}

TEST_F(PropertyRowsTest, NamedValueRowKeepsExactlyOneChoiceChecked)
{
    Open();
    CUintRow* row = Row<CUintRow>("Maximum Count");
    CJCheckBox* custom = row->GetCustomValueBox();
    ASSERT_NE(nullptr, custom);
    // One box for each named value of the property; "Unlimited" is the single one here. The custom
    // box is counted separately.
    ASSERT_EQ(1u, row->GetNamedValueBoxCount());
    CJCheckBox* unlimited = row->GetNamedValueBox(0);
    CJSpin* spin = row->GetSpin();
    EXPECT_EQ(nullptr, row->GetUnitsLabel());
    // No units text: the custom box, the field, then the named value, left to right.
    EXPECT_EQ("", Text(custom));
    EXPECT_EQ("Unlimited", Text(unlimited));
    EXPECT_LT(custom->GetRect().left, spin->GetRect().left);
    EXPECT_LT(spin->GetRect().left, unlimited->GetRect().left);
    EXPECT_GE(custom->GetRect().left, row->GetLabel()->GetRect().right);

    // At 0, "Unlimited" is checked and the field empty; 0 may not be typed (the minimum is 1).
    EXPECT_TRUE(unlimited->IsChecked());
    EXPECT_FALSE(custom->IsChecked());
    EXPECT_EQ("", Text(spin));
    // Refused with the error sound although the member already is 0: zero belongs to the named
    // value, and the field accepts just the range 1 to 9999.
    spin->GetEdit()->TypeText(CJString("0"));
    EXPECT_EQ(1u, Errors());
    EXPECT_EQ(0u, m_Sample.m_MaximumCount);

    // The refused 0 left the field empty, so this key reads as 5. A number in the field moves the
    // check mark from "Unlimited" to the custom box.
    spin->GetEdit()->TypeText(CJString("5"));
    EXPECT_EQ(5u, m_Sample.m_MaximumCount);
    EXPECT_TRUE(custom->IsChecked());
    EXPECT_FALSE(unlimited->IsChecked());

    // Choosing the named value stores its number and empties the field, so the number is never
    // shown beside a checked name.
    unlimited->Click();
    EXPECT_EQ(0u, m_Sample.m_MaximumCount);
    EXPECT_EQ("", Text(spin));
    EXPECT_FALSE(custom->IsChecked());
    unlimited->Click();                     // already checked: nothing
    EXPECT_EQ(0u, m_Sample.m_MaximumCount);

    // The default 0 is named, so the custom box stores the minimum as the field shows it.
    custom->Click();
    EXPECT_EQ("1", Text(spin));
    EXPECT_EQ(1u, m_Sample.m_MaximumCount);
    EXPECT_TRUE(custom->IsChecked());
    EXPECT_FALSE(unlimited->IsChecked());

    // Only the field follows SetEnabled; the choices keep theirs.
    row->SetEnabled(false);
    EXPECT_FALSE(spin->IsEnabled());
    EXPECT_TRUE(custom->IsEnabled());
    EXPECT_TRUE(unlimited->IsEnabled());

    // A refresh with a named value checks it again.
    m_Sample.m_MaximumCount = 0;
    row->UpdateFromValue();
    EXPECT_TRUE(unlimited->IsChecked());
    EXPECT_EQ("", Text(spin));
}

TEST_F(PropertyRowsTest, OtherNotificationsChangeNothing)
{
    m_Sample.m_Count = 3;
    Open();
    CIntRow* row = Row<CIntRow>("Count");
    // The calls vary one thing at a time: a foreign sender, the row's own label as sender, then
    // the right spin with a code other than 1. Each must answer false, meaning not handled, and
    // store nothing.
    EXPECT_FALSE(row->OnNotify(g_pObjectEditor, 1));            // the focus-change notice
    EXPECT_FALSE(row->OnNotify(row->GetUnitsLabel(), 1));
    EXPECT_FALSE(row->OnNotify(row->GetSpin(), 0));
    // True asks whether the command could run without running it; a number row offers neither
    // command.
    EXPECT_FALSE(row->Copy(true));
    EXPECT_FALSE(row->Paste(true));
    EXPECT_EQ(3, m_Sample.m_Count);
}

// ---- check boxes ------------------------------------------------------------------------------

TEST_F(PropertyRowsTest, CheckBoxRowsStoreTheirStateAndKeepOtherBits)
{
    // Any value but 0 shows as checked. A click off and on again stores 0 and then 1, so the
    // original 5 does not come back.
    m_Sample.m_Enabled = 5;
    // Of the mask 6 just the bit 2 is set, which is enough to show a check. Unchecking clears the
    // whole mask, 0x102 to 0x100, and checking sets all of it, giving 0x106, while the bit 0x100
    // outside the mask survives.
    m_Sample.m_Flags = 0x100 | 2;
    Open();
    typedef CCheckBoxPropertyEditor<CBoolProperty> CBoolRow;
    typedef CCheckBoxPropertyEditor<CBitProperty> CBitRow;
    CJCheckBox* enabled = Row<CBoolRow>("Enabled")->GetCheckBox();
    EXPECT_TRUE(enabled->IsChecked());
    enabled->Click();
    EXPECT_EQ(0u, m_Sample.m_Enabled);
    enabled->Click();
    EXPECT_EQ(1u, m_Sample.m_Enabled);

    CBitRow* bitRow = Row<CBitRow>("Bit");
    CJCheckBox* bit = bitRow->GetCheckBox();
    EXPECT_TRUE(bit->IsChecked());
    bit->Click();
    EXPECT_EQ(0x100u, m_Sample.m_Flags);
    bit->Click();
    EXPECT_EQ(0x106u, m_Sample.m_Flags);

    // Centred on the name label; SetEnabled covers the label as well.
    CJWindow* label = bitRow->GetLabel();
    // The middles come from whole-number halves, so an odd height can shift them by a pixel; hence
    // the tolerance of 1 below.
    int boxMiddle = bit->GetRect().top + (bit->GetRect().bottom - bit->GetRect().top) / 2;
    int labelMiddle = label->GetRect().top + (label->GetRect().bottom - label->GetRect().top) / 2;
    EXPECT_LE(abs(boxMiddle - labelMiddle), 1);
    bitRow->SetEnabled(false);
    EXPECT_FALSE(bit->IsEnabled());
    EXPECT_FALSE(label->IsEnabled());
}

TEST_F(PropertyRowsTest, ASetterThatRefusesTheChangeRebuildsTheEditor)
{
    Open();
    // Marks the present editor by its text. Comparing pointers would not do, as a new editor may
    // be placed at the address of the old one.
    g_pObjectEditor->SetText(CJString("the editor before"));
    CJCheckBox* sticky = Row<CCheckBoxPropertyEditor<CBoolProperty>>("Sticky")->GetCheckBox();
    // The setter puts the member back to 0 and counts the call, so the box and the member disagree
    // after the click. Rebuilding the editor is what brings them together again.
    sticky->Click();
    EXPECT_EQ(1, m_Sample.m_StickyCalls);
    EXPECT_EQ(0u, m_Sample.m_Sticky);
    ASSERT_NE(nullptr, g_pObjectEditor);
    EXPECT_STRNE("the editor before", g_pObjectEditor->GetTextCString());   // a new editor
    // The row is looked up again because the check box clicked above went away with the editor it
    // belonged to.
    EXPECT_FALSE(Row<CCheckBoxPropertyEditor<CBoolProperty>>("Sticky")->GetCheckBox()->IsChecked());
}

// ---- texts ------------------------------------------------------------------------------------

TEST_F(PropertyRowsTest, TextRowsSizeTheirBoxAndWriteEveryKeystroke)
{
    // Set before the editor opens, since the box's width is worked out from the text found then.
    // This title is long enough to reach the upper bound on the width.
    m_Sample.m_Title = "An uncommonly long title for a sea creature of the deep";
    Open();
    typedef CTextPropertyEditor<CPStringProperty> CLabelRow;
    typedef CTextPropertyEditor<CJStringProperty> CTitleRow;
    CJEdit* label = Row<CLabelRow>("Label")->GetEdit();
    CJEdit* title = Row<CTitleRow>("Title")->GetEdit();
    CFont* font = label->GetFont();
    ASSERT_NE(nullptr, font);

    EXPECT_EQ("", Text(label));
    // A free-standing field with the sample text gives the width expected of the box of an empty
    // text, so no pixel count that depends on the font is written here.
    CJEdit probe(nullptr, CJString("Let's give them some room"));
    EXPECT_EQ(probe.GetWidth(), label->GetWidth());
    EXPECT_EQ(0, label->m_MaximumLength);
    EXPECT_EQ(font->GetTextWidth(CJString("Max Edit Field Width Example Text WWW")), title->GetWidth());
    EXPECT_EQ(m_Sample.m_Title.GetText(), Text(title));

    // Storing a text must leave this global switch as it found it; it is set to 1 first so that a
    // row that left it cleared would be noticed.
    g_bCheckLocalizationTokens = 1;
    label->TypeText(CJString("K"));
    // The label starts as a null pointer, so the first key must give the member a string of its
    // own.
    ASSERT_NE(nullptr, m_Sample.m_pLabel);
    EXPECT_STREQ("K", m_Sample.m_pLabel);
    EXPECT_EQ(1, g_bCheckLocalizationTokens);

    // The multi-line keyword has no lines to read from a box: it is kept as text.
    title->SetText(CJString());
    title->TypeText(CJString("multi-line"));
    EXPECT_STREQ("multi-line", m_Sample.m_Title.GetText());

    // The row has no clipboard of its own; other notices are not its.
    EXPECT_FALSE(Row<CTitleRow>("Title")->Copy(true));
    EXPECT_FALSE(Row<CTitleRow>("Title")->OnNotify(g_pObjectEditor, 1));
}

// ---- class choice -----------------------------------------------------------------------------

TEST_F(PropertyRowsTest, ClassRowOffersConcreteShapesAndCopiesTheClassName)
{
    Open();
    CPClassInfoPropertyEditor* row = Row<CPClassInfoPropertyEditor>("Shape Class");
    CDynamicList* names = row->GetClassNames();
    CDynamicList* shown = row->GetDisplayNames();
    ASSERT_EQ(3u, names->GetCount());
    EXPECT_STREQ("(none)", names->GetName(0));
    EXPECT_STREQ("(none)", shown->GetName(0));
    // The abstract base and the stranger are not offered; the base's short name is cut.
    std::vector<std::string> offered = { names->GetName(1), names->GetName(2) };
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ((std::vector<std::string>{ "CRoundRowShape", "CSquareRowShape" }), offered);
    int32_t round = names->FindIndex("CRoundRowShape", -1);
    // The shown name drops the leading "C" and the ending "RowShape" taken from the base class:
    // "CRoundRowShape" becomes "Round". The two lists run in parallel, so an index found in one is
    // good in the other.
    EXPECT_STREQ("Round", shown->GetName(uint32_t(round)));
    EXPECT_EQ(0, row->GetCombo()->GetSelectedItem());

    // Choosing stores the record; Copy puts the full name with its "C".
    row->GetCombo()->SelectItem(round, 0);
    EXPECT_EQ(CRoundRowShape::SGetClassInfo(), m_Sample.m_pShapeClass);
    EXPECT_TRUE(row->Copy(false));
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ("CRoundRowShape", text.GetText());

    // Paste: unknown, abstract and unrelated names are refused and change nothing.
    for (const char* refused : { "Nonsense", "CRowShape", "CRowStranger" }) {
        SCOPED_TRACE(refused);
        GetClipboard().PutText(CJString(refused));
        EXPECT_FALSE(row->Paste(true));
        EXPECT_FALSE(row->Paste(false));
        EXPECT_EQ(CRoundRowShape::SGetClassInfo(), m_Sample.m_pShapeClass);
    }
    GetClipboard().PutText(CJString("CSquareRowShape"));
    EXPECT_TRUE(row->Paste(true));
    EXPECT_EQ(CRoundRowShape::SGetClassInfo(), m_Sample.m_pShapeClass);   // test-only changes nothing
    EXPECT_TRUE(row->Paste(false));
    EXPECT_EQ(CSquareRowShape::SGetClassInfo(), m_Sample.m_pShapeClass);
    EXPECT_EQ(names->FindIndex("CSquareRowShape", -1), row->GetCombo()->GetSelectedItem());

    // Cut empties; then Copy, Cut and Delete have nothing to work on.
    EXPECT_TRUE(row->Cut(false));
    // Cut leaves a null member, which the box shows as entry 0, "(none)".
    EXPECT_EQ(nullptr, m_Sample.m_pShapeClass);
    EXPECT_EQ(0, row->GetCombo()->GetSelectedItem());
    EXPECT_FALSE(row->Copy(true));
    EXPECT_FALSE(row->Cut(false));
    EXPECT_FALSE(row->Clear(false));
    // After the Cut the member is null, so a class is pasted first; otherwise the final check for
    // null would pass even if the last paste did nothing.
    GetClipboard().PutText(CJString("CRoundRowShape"));
    EXPECT_TRUE(row->Paste(false));
    GetClipboard().PutText(CJString(""));
    EXPECT_TRUE(row->Paste(false));
    EXPECT_EQ(nullptr, m_Sample.m_pShapeClass);
}

// A member read from a file may name a class the row does not offer; the row used to stop the
// program looking it up. It now selects nothing, and a selection change to no entry is ignored.
TEST_F(PropertyRowsTest, ClassRowWithAnUnofferedClassSelectsNothing)
{
    // This class does not derive from CRowShape, so it has no entry in the list; the box then
    // shows -1, which differs from the 0 of "(none)".
    m_Sample.m_pShapeClass = CRowStranger::SGetClassInfo();
    Open();
    CPClassInfoPropertyEditor* row = Row<CPClassInfoPropertyEditor>("Shape Class");
    EXPECT_EQ(-1, row->GetCombo()->GetSelectedItem());
    row->UpdateFromValue();
    EXPECT_EQ(-1, row->GetCombo()->GetSelectedItem());
    // The notice is the row's own, so it answers true, but with no entry selected it must not
    // overwrite the member with null.
    EXPECT_TRUE(row->OnNotify(row->GetCombo(), 1));
    EXPECT_EQ(CRowStranger::SGetClassInfo(), m_Sample.m_pShapeClass);
    // Copy works from the member and not from the selected entry, so the name is available even
    // though the box shows nothing.
    EXPECT_TRUE(row->Copy(false));
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ("CRowStranger", text.GetText());
}

// ---- colours and points -----------------------------------------------------------------------

// The colour pickers open in a window, front to back.
std::vector<CColorPickerWindow*> Pickers(CJWindow* host)
{
    std::vector<CColorPickerWindow*> pickers;
    // Walks the direct children alone; a picker nested deeper would not be found.
    for (CJWindow* w = host->GetFirstChild(); w; w = w->GetNextSibling())
        if (CColorPickerWindow* picker = dynamic_cast<CColorPickerWindow*>(w))
            pickers.push_back(picker);
    return pickers;
}

TEST_F(PropertyRowsTest, ColourRowsWriteEveryFieldChange)
{
    m_Sample.m_Color.SetRGBAValid(10, 20, 30, 255);
    m_Sample.m_Tint.SetRGBAValid(1, 2, 3, 4);
    Open();
    CColorPropertyEditor* color = Row<CColorPropertyEditor>("Color");
    CColorPropertyEditor* tint = Row<CColorPropertyEditor>("Tint");
    // "Tint" was given an alpha field through SetHasAlpha and "Color" was not, so the getter
    // answers null there and must be checked before use.
    EXPECT_EQ(nullptr, color->GetAlphaSpin());
    ASSERT_NE(nullptr, tint->GetAlphaSpin());
    CJSpin* fields[] = { color->GetRedSpin(), color->GetGreenSpin(), color->GetBlueSpin() };
    const char* shown[] = { "10", "20", "30" };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown[i], Text(fields[i]));
        EXPECT_EQ(0.0f, fields[i]->m_Minimum);
        EXPECT_EQ(255.0f, fields[i]->m_Maximum);
        EXPECT_EQ(1.0f, fields[i]->m_Step);
        // Sized for the widest number the field takes, with 4 pixels to spare.
        EXPECT_EQ(fields[i]->GetFont()->GetTextWidth(CJString("255")) + 4, fields[i]->GetEdit()->GetWidth());
    }
    // Each field sits right of its label.
    CJWindow* red = color->GetRedSpin()->GetPrevSibling();
    EXPECT_EQ("R:", Text(red));
    EXPECT_EQ("G:", Text(color->GetGreenSpin()->GetPrevSibling()));
    // The field may overlap the right end of its label by up to 5 pixels.
    EXPECT_GE(color->GetRedSpin()->GetRect().left, red->GetRect().right - 5);

    // A colour without alpha always stores 255 for it.
    m_Sample.m_Color.m_Alpha = 7;
    color->GetGreenSpin()->GetUpButton()->Click();
    EXPECT_EQ(21, m_Sample.m_Color.m_Green);
    EXPECT_EQ(10, m_Sample.m_Color.m_Red);
    EXPECT_EQ(255, m_Sample.m_Color.m_Alpha);
    // The member holds 4 and the field is quietly set to 9, so the step to 10 shows that the
    // field's text is what gets stepped and stored.
    tint->GetAlphaSpin()->SetText(CJString("9"));
    tint->GetAlphaSpin()->GetUpButton()->Click();
    EXPECT_EQ(10, m_Sample.m_Tint.m_Alpha);

    // Copy and Paste through the value's text; a short text keeps the missing components.
    EXPECT_TRUE(color->Copy(false));
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ("10,21,30", text.GetText());
    // Two numbers fill red and green; blue keeps its 30 and the fields are refreshed to match.
    GetClipboard().PutText(CJString("100,110"));
    EXPECT_TRUE(color->Paste(false));
    EXPECT_EQ(100, m_Sample.m_Color.m_Red);
    EXPECT_EQ(110, m_Sample.m_Color.m_Green);
    EXPECT_EQ(30, m_Sample.m_Color.m_Blue);
    EXPECT_EQ("110", Text(color->GetGreenSpin()));
}

TEST_F(PropertyRowsTest, TheSwatchShowsTheMemberAndOpensThePickerWhenEnabled)
{
    m_Sample.m_Color.SetRGBAValid(10, 20, 30, 255);
    Open();
    CColorPropertyEditor* color = Row<CColorPropertyEditor>("Color");
    CColorSpot* spot = color->GetSpot();
    ASSERT_NE(nullptr, spot);
    EXPECT_EQ("Color Spot", Text(spot));
    EXPECT_EQ(22, spot->GetWidth());
    EXPECT_EQ(22, spot->GetHeight());
    // The swatch holds the member's address and not a copy of the colour, so it depends on the
    // sample outliving the editor.
    EXPECT_EQ(&m_Sample.m_Color, spot->GetColor());
    EXPECT_GE(spot->GetRect().left, color->GetBlueSpin()->GetRect().right);

    EXPECT_EQ(0, spot->HandleMouseDown(1, CPoint()));           // a right click is not the swatch's
    EXPECT_TRUE(Pickers(m_Root).empty());
    // Button 0 is the left one. The answer 1 means the click was used, against 0 for the right
    // click above.
    EXPECT_EQ(1, spot->HandleMouseDown(0, CPoint()));
    // The picker on the member: modal, in front of the editor's parent, centred in it, showing
    // the member's colour.
    ASSERT_EQ(g_pObjectEditor->GetParent(), m_Root);
    const std::vector<CColorPickerWindow*> opened = Pickers(m_Root);
    ASSERT_EQ(1u, opened.size());
    CColorPickerWindow* picker = opened[0];
    // The first child is the frontmost window, so nothing covers the picker.
    EXPECT_EQ(m_Root->GetFirstChild(), picker);
    EXPECT_TRUE(picker->IsModal());
    EXPECT_EQ(&m_Sample.m_Color, picker->GetTargetColor());
    EXPECT_EQ(10, picker->GetSwatch()->GetColor().m_Red);
    EXPECT_EQ(30, picker->GetSwatch()->GetColor().m_Blue);
    // Half of what the parent's 800 pixels leave beside the picker: one 300 wide would start at
    // 250.
    EXPECT_EQ((800 - picker->GetWidth()) / 2, picker->GetRect().left);

    // A row made disabled has no command, even once its fields are enabled.
    CColorPropertyEditor disabled(g_pObjectEditor, &m_Sample, color->GetProperty() == nullptr ? nullptr
        : static_cast<const CColorProperty*>(color->GetProperty()), nullptr);
    // Being built disabled is what leaves the swatch without a command; SetEnabled afterwards
    // changes the state of the fields but does not supply one.
    disabled.CreateControls(false);
    disabled.SetEnabled(true);
    EXPECT_EQ(nullptr, disabled.GetSpot()->GetCommand());
    EXPECT_TRUE(disabled.GetRedSpin()->IsEnabled());
    disabled.GetSpot()->HandleMouseDown(0, CPoint());
    // Still the one picker opened earlier, so the click on the second row's swatch opened nothing.
    EXPECT_EQ(1u, Pickers(m_Root).size());
}

TEST_F(PropertyRowsTest, PointRowsWriteBothCoordinatesAndShowWholeNumbersExactly)
{
    // Seven digits on purpose: shown with six significant digits this would read "1e+06" and lose
    // the last digit after a step.
    m_Sample.m_Spot.x = 1000000;
    m_Sample.m_Spot.y = -4;
    Open();
    CPointPropertyEditor* spot = Row<CPointPropertyEditor>("Spot");
    CFPointPropertyEditor* where = Row<CFPointPropertyEditor>("Where");
    EXPECT_EQ("1000000", Text(spot->GetXSpin()));
    EXPECT_EQ("-4", Text(spot->GetYSpin()));
    EXPECT_EQ("X:", Text(spot->GetXSpin()->GetPrevSibling()));
    EXPECT_EQ("Y:", Text(spot->GetYSpin()->GetPrevSibling()));
    // The width is based on five digits, so the 1000000 above is longer than the field was sized
    // for; its text must be whole all the same.
    EXPECT_EQ(spot->GetXSpin()->GetFont()->GetTextWidth(CJString("10000")) + 4, spot->GetXSpin()->GetEdit()->GetWidth());

    // Changing X alone writes both from the fields.
    spot->GetYSpin()->SetText(CJString("12"));          // set quietly
    spot->GetXSpin()->GetUpButton()->Click();
    EXPECT_EQ(1000001, m_Sample.m_Spot.x);
    EXPECT_EQ(12, m_Sample.m_Spot.y);
    EXPECT_EQ("0.5", Text(where->GetXSpin()));
    where->GetYSpin()->GetDownButton()->Click();
    // The coordinate that was not touched is written back from its own field, and y went from 1.5
    // to 0.5 by a step of 1.
    EXPECT_EQ(0.5f, m_Sample.m_Where.x);
    EXPECT_EQ(0.5f, m_Sample.m_Where.y);

    // A single number replaces x and leaves y at 12, like the short colour text.
    GetClipboard().PutText(CJString("7"));
    EXPECT_TRUE(spot->Paste(false));
    EXPECT_EQ(7, m_Sample.m_Spot.x);
    EXPECT_EQ(12, m_Sample.m_Spot.y);
    EXPECT_EQ("7", Text(spot->GetXSpin()));
}

TEST(PropertyRowMembers, BitVectorCopyKeepsTheHighHalfOfTheDestination)
{
    // Needs no window or editor, so this test stands outside the fixture and works on two plain
    // integers.
    CBitVectorProperty property("Flags", nullptr, 0, 4, PROPERTY_SHOWN, nullptr, nullptr, nullptr);
    uint32_t source = 0xABCD1234;
    uint32_t destination = 0x56780000;
    // Just the low 16 bits are copied: 0x1234 comes from the source, while 0x5678 stays and the
    // source's 0xABCD is dropped. Copying the whole word would overwrite bits that the property
    // does not own.
    property.CopyValue(&destination, &source, &property);
    EXPECT_EQ(0x56781234u, destination);
    EXPECT_EQ(0xFFFFu, property.GetBitMask());
}

} // namespace
