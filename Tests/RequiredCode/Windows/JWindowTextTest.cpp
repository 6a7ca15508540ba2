// Window texts with the '&' markers, the conversions, the colour setters and stored settings.
#include "WindowTestSupport.h"

#include "OptionsFile.h"

using namespace WindowTestSupport;

namespace {

// These tests mostly use windows without a parent; those about loading positions build a small
// tree where siblings matter.
class JWindowText : public CWindowTest
{
protected:
    // The text may be null for a window that gets its text later. The caller deletes the window
    // unless a parent has taken it.
    CProbeWindow* Make(const char* text, CJWindow* parent = nullptr)
    {
        return new (__FILE__, __LINE__) CProbeWindow(parent, text);
    }
};

// The first '&' starts the underline and a second one ends it; without a second one it covers one
// character. The shortcut is the upper-case form of that single character, and a run closed by a
// second marker has none, even when it is one character long, as in "a&b&c&d".
TEST_F(JWindowText, AmpersandRules)
{
    // start and length describe the underline within the shown text, after the markers are gone.
    // In "&Ctrl&+S" the run covers the 4 characters of "Ctrl"; in "Last&" it starts at 4, just
    // past the end, so there is no character for a shortcut.
    struct Case { const char* given; const char* shown; int start; int length; int shortcut; };
    const Case cases[] = {
        { "&Open", "Open", 0, 1, 'O' },
        { "Save &As", "Save As", 5, 1, 'A' },
        { "&Ctrl&+S", "Ctrl+S", 0, 4, 0 },
        { "A&&B", "AB", 1, 0, 0 },
        { "e&xit", "exit", 1, 1, 'X' },
        { "Last&", "Last", 4, 1, 0 },
        { "a&b&c&d", "abc&d", 1, 1, 0 },
        { "&\x01Q", "Q", 0, 1, 'Q' },
        { "Plain", "Plain", kNoUnderline, 0, 0 },
        { "", "", kNoUnderline, 0, 0 },
    };
    CProbeWindow* w = Make(nullptr);
    for (const Case& c : cases) {
        w->SetText(CJString(c.given));
        EXPECT_STREQ(c.shown, w->GetTextCString()) << c.given;
        EXPECT_EQ(c.start, w->GetUnderlineStart()) << c.given;
        EXPECT_EQ(c.length, w->GetUnderlineLength()) << c.given;
        EXPECT_EQ(c.shortcut, w->GetShortcutKey()) << c.given;
    }
    // A text without a marker must clear what the one before it left behind, or "Edit" would still
    // react to the shortcut of "&File".
    w->SetText(CJString("&File"));
    w->SetText(CJString("Edit"));
    EXPECT_EQ(kNoUnderline, w->GetUnderlineStart());
    EXPECT_EQ(0, w->GetShortcutKey());

    // The markers are read while the text is being set, so parsing is switched off before SetText.
    // The '&' then stays in the text as an ordinary character.
    w->SetParseAmpersand(0);
    w->SetText(CJString("R&D"));
    EXPECT_STREQ("R&D", w->GetTextCString());
    EXPECT_EQ(0, w->GetShortcutKey());
    delete w;

    CProbeWindow* constructed = Make("&Help");
    EXPECT_STREQ("Help", constructed->GetTextCString()) << "a constructor's text goes through SetText";
    EXPECT_EQ('H', constructed->GetShortcutKey());
    delete constructed;
}

// Both conversions skip leading blanks and stop at the first character that does not fit, giving 0
// when no number is found. They differ on "2.5e1": the integer stops at the point and gives 2, the
// float reads the exponent and gives 25.
TEST_F(JWindowText, Conversions)
{
    CProbeWindow* w = Make(nullptr);
    struct Case { const char* text; int asInt; float asFloat; };
    const Case cases[] = {
        { "  -42xyz", -42, -42.0f }, { "+7", 7, 7.0f }, { "abc", 0, 0.0f }, { "2.5e1", 2, 25.0f }, { "", 0, 0.0f },
    };
    for (const Case& c : cases) {
        w->SetTextFromCString(c.text);
        EXPECT_EQ(c.asInt, w->GetTextAsInt()) << c.text;
        EXPECT_FLOAT_EQ(c.asFloat, w->GetTextAsFloat()) << c.text;
    }
    // The same conversions must work on a string built from 16-bit characters, with blanks on both
    // sides.
    CJString wide(u" 315 ");
    w->SetText(wide);
    EXPECT_EQ(315, w->GetTextAsInt());
    EXPECT_FLOAT_EQ(315.0f, w->GetTextAsFloat());
    w->SetTextInt(-12);
    EXPECT_STREQ("-12", w->GetTextCString());
    w->SetTextConverted('Z');
    EXPECT_STREQ("Z", w->GetTextCString());
    w->ClearText();
    EXPECT_TRUE(w->GetText().IsEmpty());
    EXPECT_EQ(0, w->SetTextString(CJString("x")));
    delete w;
}

// The components 1 to 15 are all different, so a setter that writes to the wrong colour or swaps
// channels shows up. Setters taking three components make the colour opaque, whereas those taking
// a whole CPixelColor keep its alpha, here 128.
TEST_F(JWindowText, ColourSetters)
{
    CProbeWindow* w = Make(nullptr);
    w->SetTextColor(1, 2, 3);
    w->SetBackgroundColor(4, 5, 6);
    w->SetFocusBorderColor(7, 8, 9);
    w->SetShadeColor(10, 11, 12);
    w->SetBorderColor(13, 14, 15);
    EXPECT_EQ(3, w->GetTextColor().m_Blue);
    EXPECT_EQ(255, w->GetTextColor().m_Alpha);
    EXPECT_TRUE(w->GetTextColor().m_Flags & CPixelColor::kRGBValid);
    EXPECT_EQ(5, w->GetBackgroundColor().m_Green);
    EXPECT_EQ(7, w->GetFocusBorderColor().m_Red);
    EXPECT_EQ(12, w->GetShadeColor().m_Blue);
    EXPECT_EQ(14, w->GetBorderColor().m_Green);
    const CPixelColor half(10, 20, 30, 128);
    w->SetHighlightColor(half);
    EXPECT_EQ(128, w->GetHighlightColor().m_Alpha);
    w->SetTextColorRecord(half);
    EXPECT_EQ(128, w->GetTextColor().m_Alpha);
    delete w;
}

// Without a file name, loading leaves the rectangle as it was and the settings name comes from the
// window's text.
TEST_F(JWindowText, SettingsWithoutAFileNameGiveDefaultsAndWriteNothing)
{
    CProbeWindow* w = Make("Browser");
    w->SetRectXYWH(10, 20, 100, 50);
    w->LoadWindowSettings(nullptr, 1);
    EXPECT_STREQ("Browser", w->GetSettingsName());
    EXPECT_EQ(10, w->GetRect().left);
    EXPECT_EQ(100, w->GetWidth());
    w->SaveWindowSettings(nullptr, 1);
    delete w;
    // The name is set only after the window is deleted, since a window also stores its settings on
    // destruction. Reading back the fallback of -5, which differs from the window's 10, shows that
    // no position was stored.
    SetWindowSettingsFileName("MW_Editor.ini");
    EXPECT_EQ(-5, ReadSettingInt("MW_Editor.ini", "Browser", "Position X", -5));
}

// The window's text "Tool" is the section its values are read from. Positions are relative to the
// parent; the root lies at (0, 0), so the absolute top is the stored 130 as well.
TEST_F(JWindowText, LoadAppliesStoredValues)
{
    SetWindowSettingsFileName("MW_Editor.ini");
    WriteSettingInt("MW_Editor.ini", "Tool", "Width", 0);     // ignored: not above 0
    WriteSettingInt("MW_Editor.ini", "Tool", "Height", 90);
    WriteSettingInt("MW_Editor.ini", "Tool", "Position X", 120);
    WriteSettingInt("MW_Editor.ini", "Tool", "Position Y", 130);
    WriteSettingInt("MW_Editor.ini", "Tool", "Transparent Window", 5);
    CProbeWindow* root = Make("root");
    root->SetRectXYWH(0, 0, 800, 600);
    CProbeWindow* child = Make("c");
    root->AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    CProbeWindow* tool = Make("Tool");
    // The inner window is there to show that transparency reaches the children.
    tool->AddChild(Make("inner"), ePlaceNone, nullptr, kDefaultMargin,
                   kDefaultMargin, ePlaceFlagNoGrow);
    root->AddChild(tool, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    // The size is set before loading because it is what remains when a stored value is refused:
    // the stored width of 0 leaves 40.
    tool->SetRectXYWH(0, 0, 40, 30);
    tool->LoadWindowSettings(nullptr, 1);
    EXPECT_EQ(40, tool->GetWidth()) << "a stored width of 0 keeps the size";
    EXPECT_EQ(120, tool->GetRect().left);
    EXPECT_EQ(130, tool->GetAbsoluteRect().top);
    // The stored 5 reads back as 1, so a nonzero value counts simply as on.
    EXPECT_EQ(1, tool->IsTransparent());
    EXPECT_EQ(1, tool->GetFirstChild()->IsTransparent());
    delete root;
}

TEST_F(JWindowText, LoadKeepsOnScreenHidesAndCascades)
{
    SetWindowSettingsFileName("MW_Editor.ini");
    WriteSettingInt("MW_Editor.ini", "Far", "Position X", 5000);
    WriteSettingInt("MW_Editor.ini", "Far", "Position Y", -5000);
    CProbeWindow* lone = Make("Far");
    lone->SetRectXYWH(0, 0, 100, 50);
    // Even without a parent the window is brought back into an 800 x 600 area: 800 - 100 = 700 on
    // the right, and 0 at the top.
    lone->LoadWindowSettings(nullptr, 0);
    EXPECT_EQ(700, lone->GetRect().left);
    EXPECT_EQ(0, lone->GetRect().top);
    delete lone;

    CProbeWindow* root = Make("root");
    root->SetRectXYWH(0, 0, 800, 600);
    root->SetFocus(true);
    CProbeWindow* back = Make("back");
    root->AddChild(back, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    CProbeWindow* far = Make("Far");
    root->AddChildInFront(far, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, 0);
    far->SetRectXYWH(0, 0, 100, 50);
    far->LoadWindowSettings(nullptr, 0);
    EXPECT_EQ(700, far->GetRect().left);
    EXPECT_EQ(0, far->GetRect().top);

    WriteSettingInt("MW_Editor.ini", "Hidden", "Show Window", 0);
    CProbeWindow* hidden = Make("Hidden");
    root->AddChildInFront(hidden, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, 0);
    hidden->SetRectXYWH(300, 300, 10, 10);
    // Before this call the child order is hidden, far, back. Hiding the front window must pass
    // activation to the next one behind it, not leave it with a window nobody sees.
    hidden->LoadWindowSettings(nullptr, 0);
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_EQ(far, root->GetFirstChild()) << "the window behind the hidden one is activated";

    WriteSettingInt("MW_Editor.ini", "Browser", "Position X", 50);
    WriteSettingInt("MW_Editor.ini", "Browser", "Position Y", 60);
    CProbeWindow* first = Make("Browser");
    CProbeWindow* second = Make("Browser");
    root->AddChild(first, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    root->AddChild(second, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    first->SetRectXYWH(0, 0, 30, 30);
    second->SetRectXYWH(0, 0, 30, 30);
    // Both windows read the same position, 50 and 60, from the shared "Browser" section. The first
    // keeps it; the second finds it taken and moves 10 pixels right and down, to 60 and 70, so the
    // order of the two loads matters.
    first->LoadWindowSettings(nullptr, 0);
    second->LoadWindowSettings(nullptr, 0);
    EXPECT_EQ(50, first->GetRect().left);
    EXPECT_EQ(60, second->GetRect().left);
    EXPECT_EQ(70, second->GetRect().top);
    delete root;
}

// Stored values no window could have had (a hand edit, a damaged settings file): a size far
// beyond the screen keeps the current size and is said, so that the window's controls stay
// within reach; positions at the ends of the integer range are brought on screen like any other.
TEST_F(JWindowText, LoadRefusesSizesFarBeyondTheScreenAndBringsExtremePositionsBack)
{
    SetWindowSettingsFileName("MW_Editor.ini");
    // The first four fields are stored, the rest are expected. In the second row the height of 300
    // would be usable, but the width is not, and the window keeps both its old dimensions. At the
    // largest integer, position plus width would overflow, so bringing such a window back must not
    // depend on that sum.
    struct { int m_Width, m_Height, m_X, m_Y, m_Left, m_Top, m_ShownWidth, m_ShownHeight; bool m_Said; } cases[] = {
        { 2000000000, 2000000000, 10, 10, 10, 10, 100, 50, true },
        { 2147483647, 300, 10, 10, 10, 10, 100, 50, true },
        { 100, 50, 2147483647, 2147483647, 700, 550, 100, 50, false },
        { 100, 50, -2147483647 - 1, -2147483647 - 1, 0, 0, 100, 50, false },
        { 1600, 1200, 0, 0, 0, 0, 1600, 1200, false },      // twice the screen: still a size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Width << " x " << c.m_Height << " at " << c.m_X << ", " << c.m_Y);
        // The cases share one section, so all four values are written anew each time; otherwise a
        // case would see what the last window stored.
        WriteSettingInt("MW_Editor.ini", "Odd", "Width", c.m_Width);
        WriteSettingInt("MW_Editor.ini", "Odd", "Height", c.m_Height);
        WriteSettingInt("MW_Editor.ini", "Odd", "Position X", c.m_X);
        WriteSettingInt("MW_Editor.ini", "Odd", "Position Y", c.m_Y);
        CProbeWindow* lone = Make("Odd");
        // This is the size a refused value falls back to, which is why 100 and 50 appear as the
        // expected size in those rows.
        lone->SetRectXYWH(10, 10, 100, 50);
        // The refusal is reported on stderr. Capturing surrounds just the load, and the check
        // works both ways: the message must name "Width" when the size is refused and must not
        // when it is accepted.
        testing::internal::CaptureStderr();
        lone->LoadWindowSettings(nullptr, 1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.m_ShownWidth, lone->GetWidth());
        EXPECT_EQ(c.m_ShownHeight, lone->GetHeight());
        EXPECT_EQ(c.m_Left, lone->GetRect().left);
        EXPECT_EQ(c.m_Top, lone->GetRect().top);
        EXPECT_EQ(c.m_Said, said.find("\"Width\"") != std::string::npos) << said;
        lone->SetRectXYWH(10, 10, 100, 50);     // what the destructor stores is a usable size
        delete lone;
    }
}

} // namespace
