// The timed message display: its layout in the display area, the translucent box, the fade of
// the last half second, hiding, and the display of the font "Big White".
#include "FontTestSupport.h"

#include "BlitType.h"
#include "FatalReportTestSupport.h"
#include "FileListList.h"
#include "Font.h"
#include "FontList.h"
#include "TimedMessageDisplay.h"

#include <gtest/gtest.h>

#include <string>

using namespace FontTestSupport;

namespace {

// The canvas colour. PaintedColumns takes a pixel as painted when its red is not 255, so it works
// only on a canvas filled with this.
const CPixelColor kWhite(255, 255, 255, 255);

// Gives each test a 16-point font already set on a display. No area is set and nothing is shown
// yet, so a test sees what the first Show and Draw do by themselves.
class TimedMessageDisplayTest : public CFontTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes up first and comes down last, so the font is made and deleted
        // while it stands.
        CFontTest::SetUp();
        m_pFont = new (__FILE__, __LINE__) CFont;
        m_pFont->SetPointSize(16.0f);
        m_Display.SetFont(m_pFont);
    }
    void TearDown() override
    {
        delete m_pFont;
        CFontTest::TearDown();
    }

    // An opaque white canvas.
    void MakeCanvas(CFrame& frame, uint32_t width = 320, uint32_t height = 160)
    {
        frame.Create(width, height, 32);
        frame.Fill(kWhite);
    }

    // The first and last columns of the row that differ from white; -1 when none.
    static void PaintedColumns(CFrame& frame, int32_t row, int32_t& first, int32_t& last)
    {
        // Both stay -1 on an untouched row, which is how a test tells that the box does not reach
        // it.
        first = last = -1;
        for (int32_t x = 0; x < frame.GetWidth(); ++x)
            if (Pixel32(frame, x, row)[0] != 255) {
                // first is set once and last on each differing pixel, so last is the column itself
                // and not one past it. Comparing red alone is enough here, since the black box
                // darkens white in all three colours alike.
                if (first < 0)
                    first = x;
                last = x;
            }
    }

    CFont*                  m_pFont = nullptr;
    CTimedMessageDisplay    m_Display;
};

TEST_F(TimedMessageDisplayTest, WithoutAnAreaTheFirstDrawCentresTheMessageOnTheFrame)
{
    // The -1 for the height asks for the vertical centre, where the next test gives 60 as the
    // middle of its lines. Draw has to take the area from the frame, 320 by 160.
    m_Display.Show(-1.0f, "Hello", -1);
    EXPECT_EQ(4.0f, m_Display.GetTimeLeft()) << "-1 seconds stand for 4";
    CFrame canvas;
    MakeCanvas(canvas);
    m_Display.Draw(&canvas);

    EXPECT_EQ(0, m_Display.GetArea().left);
    EXPECT_EQ(320, m_Display.GetArea().right);
    EXPECT_EQ(160, m_Display.GetArea().bottom);
    const int32_t width = m_pFont->GetTextWidth("Hello");
    const int32_t height = m_pFont->GetLineHeight();
    const CRect& text = m_Display.GetTextRect();
    EXPECT_EQ((320 - width) / 2, text.left);
    EXPECT_EQ(text.left + width, text.right);
    // 80 is half the canvas height. The line height is halved before the subtraction: a height of
    // 19 would put the top at 80 - 9 = 71.
    EXPECT_EQ(80 - height / 2, text.top);
    EXPECT_EQ(text.top + height, text.bottom);

    // The box reaches 5 pixels beyond the text on every side.
    int32_t first, last;
    // The right and bottom of the text rectangle lie one past the text. The box therefore covers
    // columns left - 5 to right + 4 and rows top - 5 to bottom + 4, and the rows just outside must
    // stay white.
    PaintedColumns(canvas, text.top - 5, first, last);
    EXPECT_EQ(text.left - 5, first);
    EXPECT_EQ(text.right + 4, last);
    PaintedColumns(canvas, text.top - 6, first, last);
    EXPECT_EQ(-1, first);
    PaintedColumns(canvas, text.bottom + 4, first, last);
    EXPECT_EQ(text.left - 5, first);
    PaintedColumns(canvas, text.bottom + 5, first, last);
    EXPECT_EQ(-1, first);
    CFrame boxOnly;
    MakeCanvas(boxOnly);
    // The same box without letters: had Draw painted nothing more, the two canvases would be
    // equal.
    boxOnly.FillRectLTRB(text.left - 5, text.top - 5, text.right + 5, text.bottom + 5,
                         CPixelColor(0, 0, 0, 128));
    EXPECT_FALSE(SamePixels(boxOnly, canvas)) << "the text is drawn over the box";
}

TEST_F(TimedMessageDisplayTest, LongTextsBreakToTheAreaWidthAndSitAtTheGivenHeight)
{
    CFrame canvas;
    MakeCanvas(canvas, 140, 200);
    // Shown before any area is known: the first draw breaks the lines to the frame's width.
    const char* message = "The level set has been installed and is ready to play";
    m_Display.Show(2.0f, message, 60);
    m_Display.Draw(&canvas);

    // The display's text now holds the line breaks. Each one takes the place of a single space, so
    // turning the breaks back into spaces must give the message again.
    const CJString lines = m_Display.GetText();
    const int32_t lineCount = int32_t(lines.CountLines());
    ASSERT_GT(lineCount, 2) << lines.GetText();
    EXPECT_LE(m_pFont->GetMultiLineTextWidth(lines), 140);
    CJString joined = lines;
    joined.ReplaceChar('\n', ' ');
    EXPECT_STREQ(message, joined.GetText()) << "nothing is lost in the breaking";

    const CRect& text = m_Display.GetTextRect();
    // The whole block is centred on y = 60: three lines of 20 pixels would make a height of 60 and
    // a top of 30.
    const int32_t height = lineCount * m_pFont->GetLineHeight();
    EXPECT_EQ(60 - height / 2, text.top) << "y is the middle of the lines";
    EXPECT_EQ(height, text.bottom - text.top);
    EXPECT_EQ(m_pFont->GetMultiLineTextWidth(lines), text.right - text.left);
    EXPECT_EQ((140 - (text.right - text.left)) / 2, text.left);
}

TEST_F(TimedMessageDisplayTest, TheLastHalfSecondFadesBoxAndTextTogether)
{
    CBlitType* blend = m_pFont->GetBlitType();
    ASSERT_NE(nullptr, blend);
    // The blend type is shared by every font: its alpha goes back for the tests that follow.
    struct CRestoreAlpha
    {
        CBlitType* m_pType;
        float      m_Alpha;
        // A destructor, so the alpha goes back however the test body is left.
        ~CRestoreAlpha() { m_pType->SetAlpha(m_Alpha); }
    } restore { blend, blend->GetAlpha() };
    // 0.75 is neither of the fades compared below, so a display that left its fade in the shared
    // type, or multiplied the fade by the type's alpha, would fail.
    blend->SetAlpha(0.75f);

    // What the display must give: the box at the background's alpha times the fade, the lines
    // at the fade's alpha, on the same place.
    auto expected = [&](CFrame& frame, float fade, const CRect& text, const CJString& lines) {
        MakeCanvas(frame);
        // At a fade of 0.5 the box alpha is int(128 x 0.5) = 64.
        frame.FillRectLTRB(text.left - 5, text.top - 5, text.right + 5, text.bottom + 5,
                           CPixelColor(0, 0, 0, int(128 * fade)));
        blend->SetAlpha(fade);
        m_pFont->DrawMultiLineText(&frame, (text.left + text.right) / 2, text.top, lines, 0,
                                   TEXT_ALIGN_CENTER);
        // The next Draw must find 0.75 again, or the check that the alpha comes back would see the
        // value left by this helper.
        blend->SetAlpha(0.75f);
    };

    m_Display.Show(-1.0f, "Fading", -1);
    CFrame full, fullExpected;
    MakeCanvas(full);
    m_Display.Draw(&full);
    expected(fullExpected, 1.0f, m_Display.GetTextRect(), m_Display.GetText());
    EXPECT_TRUE(SamePixels(fullExpected, full));
    EXPECT_EQ(0.75f, blend->GetAlpha()) << "the blend type's own alpha comes back";

    // 15 steps of 0.25 s take 3.75 s off the 4. The 0.25 s left of the fading half second give
    // 0.25 / 0.5 = 0.5. Quarters are exact in a float, so the equality checks need no tolerance.
    for (int i = 0; i < 15; ++i)
        m_Display.Update(0.25f);
    EXPECT_EQ(0.25f, m_Display.GetTimeLeft());
    CFrame half, halfExpected;
    MakeCanvas(half);
    m_Display.Draw(&half);
    expected(halfExpected, 0.5f, m_Display.GetTextRect(), m_Display.GetText());
    EXPECT_TRUE(SamePixels(halfExpected, half)) << "after 3.75 s: half strength";
    EXPECT_FALSE(SamePixels(full, half));
    const CRect& text = m_Display.GetTextRect();
    // Three pixels up and left of the text lies in the box's 5-pixel margin, clear of the letters:
    // black at alpha 64 takes white from 255 to 191.
    EXPECT_EQ(255 - 64, Pixel32(half, text.left - 3, text.top - 3)[0]) << "box alpha 128 x 0.5";
    EXPECT_EQ(0.75f, blend->GetAlpha());
}

TEST_F(TimedMessageDisplayTest, BlankTextsAndTheEndOfTheTimeHideTheMessage)
{
    CFrame canvas, white;
    MakeCanvas(white);
    const char* const blanks[] = { "", " ", " \t\n  " };
    for (const char* blank : blanks) {
        // A message is up before each blank one, so the blank Show has to remove it and not merely
        // add nothing.
        m_Display.Show(3.0f, "Shown", -1);
        ASSERT_TRUE(m_Display.IsShown());
        m_Display.Show(3.0f, blank, -1);
        EXPECT_FALSE(m_Display.IsShown()) << "\"" << blank << "\"";
        EXPECT_TRUE(m_Display.GetText().IsEmpty());
        MakeCanvas(canvas);
        m_Display.Draw(&canvas);
        EXPECT_TRUE(SamePixels(white, canvas));
    }

    m_Display.Show(1.0f, "Brief", -1);
    // 0.4 s remain after this step. The second step would lead to -0.2, and the time left must
    // read 0 instead.
    m_Display.Update(0.6f);
    EXPECT_TRUE(m_Display.IsShown());
    m_Display.Update(0.6f);
    EXPECT_FALSE(m_Display.IsShown());
    EXPECT_EQ(0.0f, m_Display.GetTimeLeft());
    EXPECT_TRUE(m_Display.GetText().IsEmpty());
    MakeCanvas(canvas);
    m_Display.Draw(&canvas);
    EXPECT_TRUE(SamePixels(white, canvas));
}

TEST_F(TimedMessageDisplayTest, AMessageShownBeforeTheFontIsLaidOutWithIt)
{
    // A display of its own, because the fixture's already has a font. The message has to outlast
    // the draw without a font and be laid out by the next one, with no second Show.
    CTimedMessageDisplay display;
    display.Show(2.0f, "Later", -1);
    CFrame canvas, white;
    MakeCanvas(canvas);
    MakeCanvas(white);
    display.Draw(&canvas);
    EXPECT_TRUE(SamePixels(white, canvas)) << "no font: nothing drawn";
    display.SetFont(m_pFont);
    display.Draw(&canvas);
    EXPECT_EQ((320 - m_pFont->GetTextWidth("Later")) / 2, display.GetTextRect().left);
    EXPECT_FALSE(SamePixels(white, canvas));
}

// ---- the display of "Big White" -------------------------------------------------------------

const bool s_FontListReset = TestIsolation::AddReset([] {
    CFontList* list = GetFontList();
    list->GetCount();
    list->RemoveAll();
    GetFileListList()->Unregister(list);
});

// Each setting in lines must end with its own line break, because the closing brace follows
// directly. The mkdir results are ignored, since a second call finds the folders already there.
void WriteFontFile(const char* name, const char* lines)
{
    mkdir("Resources", 0700);
    mkdir("Resources/Fonts", 0700);
    const std::string path = std::string("Resources/Fonts/") + name + ".FONT.TXT";
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file) << path;
    const std::string text = std::string("CFont\r\n{\r\n") + lines + "}\r\n";
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

TEST_F(TimedMessageDisplayTest, TheBigWhiteDisplayTakesItsFontFromTheFontList)
{
    WriteFontFile("Big White", "\tPoint Size=30\r\n");
    // A second font of another size, so that the 30 points below prove the choice was made by
    // name.
    WriteFontFile("Small Blue", "\tPoint Size=10\r\n");
    ASSERT_GE(RegisterFontList(), 0);
    CTimedMessageDisplay* display = GetBigWhiteTextDisplay();
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(display, GetBigWhiteTextDisplay());
    ASSERT_NE(nullptr, display->GetFont());
    EXPECT_EQ(GetFontList()->GetItemByName("Fonts/Big White"), display->GetFont());
    EXPECT_EQ(30.0f, display->GetFont()->GetPointSizeValue());

    // Every call sets the font again, whatever was set in between.
    display->SetFont(m_pFont);
    // The font is looked up here by its bare name and above with its folder; both must lead to the
    // display's font.
    EXPECT_EQ(GetFontList()->GetItemByName("Big White"), GetBigWhiteTextDisplay()->GetFont());
}

TEST_F(TimedMessageDisplayTest, WithoutBigWhiteTheDisplayIsFatal)
{
    // The list is not empty, so it is the missing name that ends the program.
    WriteFontFile("Small Blue", "\tPoint Size=10\r\n");
    ASSERT_GE(RegisterFontList(), 0);
    EXPECT_FATAL_STDOUT(GetBigWhiteTextDisplay());
    const std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"Big White\" which should be in the \"Fonts\" list"))
        << report;
}

}  // namespace
