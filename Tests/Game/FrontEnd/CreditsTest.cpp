// The credits over the toolkit's test fixture: reading "Credits.txt" (comments, pictures, line
// ends, 16-bit text), placing and fading the lines by a clock the tests drive, the headings'
// underlines, two-column lines, the loop, drawing only what is on screen, and the window that
// any key or press closes.
#include "WindowTestSupport.h"

#include "Credits.h"

#include "BlitBlackBias.h"
#include "BlitTrans.h"
#include "Debug.h"
#include "Font.h"
#include "FontList.h"
#include "Frame.h"
#include "FrameList.h"
#include "OffsetClippedProxyFrame.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

using namespace WindowTestSupport;

namespace {

// The time the scrollers under test see, in microseconds. Nothing moves it but the tests, so a
// position or a fade is the same on every run.
int64_t g_Now = 0;

// SetClockSource takes this as a plain function pointer, which is why the time is kept in a global
// and not in the fixture.
int64_t ReadClock()
{
    return g_Now;
}

// The ASSERT macros return from the function they stand in, so this helper must be void, and a
// failure here is recorded but does not by itself stop the calling test.
void WriteFile(const char* name, const std::string& bytes)
{
    // Binary mode keeps the bytes as given. In text mode some platforms would rewrite the line
    // ends that the reading test compares.
    FILE* file = fopen(name, "wb");
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), file));
    fclose(file);
}

// A font that counts the glyphs asked of it while drawing.
class CCountingFont : public CFont
{
public:
    // Counts first and then forwards unchanged, so drawing with this font works as with a plain
    // CFont.
    CFrame* BuildGlyph(uint32_t code) override
    {
        ++m_Calls;
        return CFont::BuildGlyph(code);
    }
    int m_Calls = 0;
};

// The pointer comes back raw. The tests hand it straight to the frame list under a name and never
// delete it themselves.
CFrame* SolidPicture(int width, int height, const CPixelColor& color)
{
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(uint32_t(width), uint32_t(height), 32);
    picture->Fill(color);
    return picture;
}

// Gives each test a 20-point font and a clock that stands still until the test advances it. The
// usual order is: write the file, build the scroller, which takes its origin from the clock,
// advance the clock, then draw and compare pixels.
class CreditsTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        // A static's initialiser runs once per process, so the reset is registered a single time
        // however many tests use the fixture.
        static const bool s_Registered = TestIsolation::AddReset([] { SetClockSource(nullptr); });
        (void)s_Registered;
        CWindowTest::SetUp();
        // Each test starts from the same moment, whatever the one before it advanced to. It must
        // be set before a scroller is built, because the scroller's origin is derived from it.
        g_Now = 1000000000;
        SetClockSource(&ReadClock);
        // Text lines take their height from the point size, so the 20 in the expected heights and
        // positions of these tests comes from here.
        m_Font->SetPointSize(20.0f);
    }
    void TearDown() override
    {
        // The clock source is dropped before the base fixture is torn down, so neither that nor a
        // later test runs on the frozen time.
        SetClockSource(nullptr);
        CWindowTest::TearDown();
    }

    // Seconds of the clock from now on.
    static void Advance(double seconds)     { g_Now += int64_t(seconds * 1000000.0 + 0.5); }

    // A 32-bit frame cleared to transparent black.
    static std::unique_ptr<CFrame> Canvas(int width, int height)
    {
        std::unique_ptr<CFrame> frame(new (__FILE__, __LINE__) CFrame);
        frame->Create(uint32_t(width), uint32_t(height), 32);
        // With alpha 0 everywhere at the start, a comparison can tell a pixel that was drawn black
        // from one that was never touched.
        frame->Fill(CPixelColor(0, 0, 0, 0));
        return frame;
    }

    static CPixelColor At(CFrame& frame, int x, int y)
    {
        CPixelColor color;
        frame.GetPixelColor(x, y, color);
        return color;
    }

    // Advances the clock so the first line's top stands at the given y of an area of the height.
    static void PlaceFirstLineTop(CCreditsScroller& scroller, int height, int top)
    {
        // After Restart the first line's top is at height - h; each 50 ms moves it one pixel.
        const int start = height - scroller[0].m_Height;
        // The scroller must have at least one line and the clock must not have moved since it was
        // built. For a height of 600, a line of 20 and a top of 300, start is 580 and the clock
        // moves 280 / 20 = 14 seconds. The division is in double because a 14-pixel picture
        // brought to 200 needs 386 / 20 = 19.3 seconds.
        Advance(double(start - top) / 20.0);
    }
};

TEST_F(CreditsTest, LinesAreFilledFromTheFileTextPicturesAndUnknownPictureNames)
{
    GetFramesList()->AddEntry(SolidPicture(30, 14, CPixelColor(0, 0, 255, 255)), "_Pic");
    struct Case
    {
        const char* m_Line;
        const char* m_Text;
        bool        m_Picture;
        int         m_Height;
    };
    // A picture line takes the picture's height, here 14, while a text line takes the point size,
    // here 20. A picture name the list does not know falls back to a text line showing the bare
    // name.
    const Case cases[] = {
        { "Plain", "Plain", false, 20 },
        { "", "", false, 20 },
        { "FRAME:_Pic", "_Pic", true, 14 },
        { "FRAME:_pic", "_pic", true, 14 },         // the list's names ignore case
        { "FRAME:Nowhere", "Nowhere", false, 20 },
        { "frame:_Pic", "frame:_Pic", false, 20 },  // the prefix is exact
        { "Role~Name", "Role~Name", false, 20 },
    };
    CFrame stale;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Line);
        CCreditLine line;
        // The frame lives on the stack, so this also relies on a line not owning its frame:
        // neither Set nor the line's destructor may delete it.
        line.m_pFrame = &stale;         // Set replaces whatever was there
        line.Set(CJString(c.m_Line), m_Font.get());
        EXPECT_STREQ(c.m_Text, line.m_Text.GetText());
        EXPECT_EQ(c.m_Picture, line.m_pFrame != nullptr);
        EXPECT_EQ(c.m_Height, line.m_Height);
    }
    CCreditLine fresh;
    EXPECT_TRUE(fresh.m_Text.IsEmpty());
    EXPECT_EQ(nullptr, fresh.m_pFrame);
    EXPECT_EQ(0, fresh.m_Height);
}

TEST_F(CreditsTest, TheScrollerReadsEveryLineButCommentsWhateverTheLineEnds)
{
    struct Case
    {
        const char* m_What;
        std::string m_Bytes;
    };
    // Builds big-endian UTF-16: the byte order mark FE FF, then each character as a zero byte
    // followed by its own byte, so 'O' becomes 00 4F. The zero is added as a string of length one
    // because an empty literal would add nothing.
    std::string wide("\xFE\xFF", 2);
    for (const char* line : { "// note\r\n", "One\r\n", "\r\n", "Two~Three\r\n" })
        for (const char* p = line; *p; ++p)
            wide += std::string(1, '\0') + *p;
    // Each form holds the same four lines, of which the comment is dropped and the empty one is
    // kept, hence the count of 3. The CR form has no end after its last line, which must still be
    // read; in the others the final line end must not add an empty fourth line.
    const Case cases[] = {
        { "CRLF", "// note\r\nOne\r\n\r\nTwo~Three\r\n" },
        { "LF", "// note\nOne\n\nTwo~Three\n" },
        { "CR", "// note\rOne\r\rTwo~Three" },
        { "16-bit", wide },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_What);
        WriteFile("credits.TXT", c.m_Bytes);      // found whatever the case of the name
        CCreditsScroller scroller("Credits.txt", m_Font.get());
        ASSERT_EQ(3u, scroller.GetCount());
        EXPECT_STREQ("One", CJString(scroller[0].m_Text).GetText());
        EXPECT_TRUE(scroller[1].m_Text.IsEmpty());
        EXPECT_EQ(CJString("Two~Three").Compare(scroller[2].m_Text), 0);
        EXPECT_EQ(20, scroller[1].m_Height) << "an empty line takes a point size";
        // Removed on each round so that the next form is read from a new file, and after the last
        // one so that the scroller below finds no file at all.
        remove("credits.TXT");
    }
    CCreditsScroller missing("Credits.txt", m_Font.get());
    EXPECT_EQ(0u, missing.GetCount());
    // With no first line there is no height to set the origin back by, so it is the present time
    // itself.
    EXPECT_DOUBLE_EQ(double(g_Now), missing.GetOrigin());
    std::unique_ptr<CFrame> canvas = Canvas(100, 100);
    missing.Draw(canvas.get());     // nothing to draw, nothing to fail
}

TEST_F(CreditsTest, ALineOfHeight20IsOnScreenFor31SecondsFadingAtBothEdges)
{
    GetFramesList()->AddEntry(SolidPicture(10, 20, CPixelColor(0, 0, 200, 255)), "Bar");
    WriteFile("Credits.txt", "FRAME:Bar\n");
    CCreditsScroller scroller("Credits.txt", m_Font.get());
    ASSERT_EQ(1u, scroller.GetCount());
    EXPECT_FLOAT_EQ(20.0f / 1000000.0f, scroller.GetSpeed());
    // The origin is the moment the first line's top stood on the bottom edge. A line of 20 pixels
    // at 20 pixels a second needs one second to come fully in, so it lies 1000000 microseconds
    // back. The tolerance of 1 allows for the speed being a float.
    EXPECT_NEAR(double(g_Now) - 1000000.0, scroller.GetOrigin(), 1.0) << "bottom on the bottom edge";

    // Blue of the picture's first row at its top, in a 600-pixel area, after the seconds.
    auto blueAt = [&](int top) {
        // A new canvas for each call keeps the blue of an earlier position out of the reading.
        std::unique_ptr<CFrame> canvas = Canvas(100, 600);
        scroller.Draw(canvas.get());
        // The blitters are shared instances, so an alpha left below 1 would fade whatever is drawn
        // with them next.
        EXPECT_EQ(1.0f, CBlitTrans::SInstance().GetAlpha()) << "alpha back to 1 after the draw";
        EXPECT_EQ(1.0f, CBlitBlackBias::SBlackBias().GetAlpha());
        // The draw has taken place by now even when the row lies outside the canvas. The calls
        // with -20 and -21 are made for that draw alone, and -1 stands for "no pixel to read".
        return (top >= 0 && top < 600) ? int(At(*canvas, 50, top).m_Blue) : -1;
    };
    // Taken before the first draw, to show below that drawing leaves the origin alone until the
    // last line has left the area.
    const double restartOrigin = scroller.GetOrigin();
    EXPECT_EQ(0, blueAt(580)) << "bottom on the edge: fully transparent";
    Advance(1.0);                   // top at 560: still in the bottom eighth, partly faded
    const int faded = blueAt(560);
    EXPECT_GT(faded, 0);
    EXPECT_LT(faded, 200);
    Advance(10.0);                  // top at 360: opaque
    EXPECT_EQ(200, blueAt(360));
    Advance(18.0);                  // top at 0: fully transparent
    EXPECT_EQ(0, blueAt(0));
    EXPECT_DOUBLE_EQ(restartOrigin, scroller.GetOrigin()) << "still on screen, no restart";
    Advance(1.0);                   // bottom at 0: touching, nothing restarts
    blueAt(-20);
    EXPECT_DOUBLE_EQ(restartOrigin, scroller.GetOrigin());
    // 0.05 seconds is 50000 microseconds, exactly one pixel. That is the smallest step that tells
    // touching the top edge from having passed it.
    Advance(0.05);                  // bottom at -1, 31 s after the top stood at 600
    // The restart happens inside Draw, so the origin moves only once this call is made, not when
    // the clock passes the moment.
    blueAt(-21);
    EXPECT_NEAR(double(g_Now) - 1000000.0, scroller.GetOrigin(), 1.0) << "the loop starts again";
    EXPECT_EQ(0, blueAt(580));
    Advance(1.0);
    // The second round must fade just as the first did: one second after the restart the top is at
    // 560 again, with the same blue.
    EXPECT_EQ(faded, blueAt(560));
}

TEST_F(CreditsTest, HeadingsAreCentredWithAnUnderlineOfTheirColour)
{
    GetFramesList()->AddEntry(SolidPicture(30, 14, CPixelColor(0, 0, 255, 255)), "_Pic");
    struct Case
    {
        const char* m_Line;
        int         m_Red;
        int         m_Green;
    };
    // The first character of the text picks the underline's colour, and the mark is not drawn. The
    // third case names a picture that exists, yet its text "_Pic" starts with the mark, so the
    // line is drawn as the heading "Pic" and not as the picture.
    const Case cases[] = { { "_Word", 156, 0 }, { "+Word", 0, 156 }, { "FRAME:_Pic", 156, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Line);
        WriteFile("Credits.txt", std::string(c.m_Line) + "\n");
        CCreditsScroller scroller("Credits.txt", m_Font.get());
        PlaceFirstLineTop(scroller, 600, 300);
        std::unique_ptr<CFrame> canvas = Canvas(400, 600);
        scroller.Draw(canvas.get());

        // Cuts off what is not drawn: the 7 characters of "FRAME:_" or the single mark.
        const CJString word(std::string(c.m_Line).substr(c.m_Line[0] == 'F' ? 7 : 1).c_str());
        const int cx = 200;
        const int w = m_Font->GetTextWidth(word);
        const int row = 300 + m_Font->GetLineHeight() + 1;
        // Runs one pixel past each end to catch an underline that is too long. Both ends are
        // inclusive and w / 2 rounds down, so a width of 40 and one of 41 both give columns 180 to
        // 220.
        for (int x = cx - w / 2 - 1; x <= cx + w / 2 + 1; ++x) {
            const bool inside = x >= cx - w / 2 && x <= cx + w / 2;
            const CPixelColor color = At(*canvas, x, row);
            SCOPED_TRACE(x);
            EXPECT_EQ(inside ? c.m_Red : 0, color.m_Red);
            EXPECT_EQ(inside ? c.m_Green : 0, color.m_Green);
            EXPECT_EQ(inside ? 255 : 0, color.m_Alpha);
        }
        EXPECT_EQ(0, At(*canvas, cx, row + 1).m_Red + At(*canvas, cx, row + 1).m_Green) << "one pixel high";

        // The text is the word alone, centred, drawn over the underline.
        std::unique_ptr<CFrame> expected = Canvas(400, 600);
        // The right and bottom edges of the rectangle are exclusive, hence the + 1 on each. The
        // fill comes before the text so that pixels where the two overlap blend in the same order
        // as in the scroller.
        expected->FillRectLTRB(cx - w / 2, row, cx + w / 2 + 1, row + 1,
                               CPixelColor(c.m_Red, c.m_Green, 0, 255));
        m_Font->DrawText(expected.get(), cx, 300, word, TEXT_ALIGN_CENTER);
        EXPECT_TRUE(FontTestSupport::SamePixels(*expected, *canvas));
    }
}

TEST_F(CreditsTest, TwoColumnLinesMeetAtTheCentreAndALeadingTildeIsCentredWhole)
{
    struct Case
    {
        const char* m_Line;
        const char* m_Left;         // right-aligned at cx; null: none
        const char* m_Right;        // left-aligned at cx, or centred whole
        int         m_Alignment;
    };
    // Only the first tilde splits a line, and the right part keeps it along with any later one.
    // With nothing before the tilde there is no left column, so the line is centred as ordinary
    // text.
    const Case cases[] = {
        { "Role~Name", "Role", "~Name", TEXT_ALIGN_LEFT },
        { "Role~Name~More", "Role", "~Name~More", TEXT_ALIGN_LEFT },
        { "~Name", nullptr, "~Name", TEXT_ALIGN_CENTER },
        { "Plain words", nullptr, "Plain words", TEXT_ALIGN_CENTER },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Line);
        WriteFile("Credits.txt", std::string(c.m_Line) + "\n");
        CCreditsScroller scroller("Credits.txt", m_Font.get());
        PlaceFirstLineTop(scroller, 600, 250);
        std::unique_ptr<CFrame> canvas = Canvas(400, 600);
        scroller.Draw(canvas.get());

        std::unique_ptr<CFrame> expected = Canvas(400, 600);
        if (c.m_Left)
            m_Font->DrawText(expected.get(), 200, 250, CJString(c.m_Left), TEXT_ALIGN_RIGHT);
        m_Font->DrawText(expected.get(), 200, 250, CJString(c.m_Right), c.m_Alignment);
        // Without this, two blank canvases would pass the comparison below.
        EXPECT_TRUE(FontTestSupport::AnyVisible(*canvas, 0, 250, 400, 290));
        EXPECT_TRUE(FontTestSupport::SamePixels(*expected, *canvas));
    }
}

TEST_F(CreditsTest, ConsecutiveLinesAreTwoPixelsApart)
{
    GetFramesList()->AddEntry(SolidPicture(10, 14, CPixelColor(0, 0, 200, 255)), "Bar");
    WriteFile("Credits.txt", "FRAME:Bar\n\nFRAME:Bar\n");
    CCreditsScroller scroller("Credits.txt", m_Font.get());
    // At 200 the lines stand well away from both edges of the 600-pixel area, where they would
    // fade, so the pictures show their full blue of 200.
    PlaceFirstLineTop(scroller, 600, 200);
    std::unique_ptr<CFrame> canvas = Canvas(100, 600);
    scroller.Draw(canvas.get());
    // 14 + 2, then the empty line's 20 + 2: the second picture's top at 238.
    EXPECT_EQ(200, At(*canvas, 50, 200).m_Blue);
    EXPECT_EQ(200, At(*canvas, 50, 213).m_Blue);
    EXPECT_EQ(0, At(*canvas, 50, 214).m_Blue);
    EXPECT_EQ(0, At(*canvas, 50, 237).m_Blue);
    EXPECT_EQ(200, At(*canvas, 50, 238).m_Blue);
    EXPECT_EQ(200, At(*canvas, 50, 251).m_Blue);
    EXPECT_EQ(0, At(*canvas, 50, 252).m_Blue);
}

TEST_F(CreditsTest, ADrawTouchesOnlyTheLinesInsideTheArea)
{
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "Line " + std::to_string(i) + "\n";
    WriteFile("Credits.txt", text);
    // Declared before the scroller, which is given its address, so it is destroyed after it.
    CCountingFont font;
    font.SetPointSize(20.0f);
    CCreditsScroller scroller("Credits.txt", &font);
    ASSERT_EQ(10000u, scroller.GetCount());
    Advance(200.0);         // 4000 pixels on: lines 200 to 227 or so are in the area
    std::unique_ptr<CFrame> canvas = Canvas(200, 600);
    font.m_Calls = 0;
    // Measures what one of the longest lines costs instead of assuming one call per character, so
    // the limit holds even if the font asks for a glyph more than once.
    font.DrawText(canvas.get(), 100, 0, CJString("Line 9999"), TEXT_ALIGN_CENTER);
    const int widestLine = font.m_Calls;
    canvas = Canvas(200, 600);
    font.m_Calls = 0;
    scroller.Draw(canvas.get());
    // At most 28 lines of 22 pixels touch a 600-pixel area.
    EXPECT_GT(font.m_Calls, 0);
    EXPECT_LE(font.m_Calls, 28 * widestLine);
}

TEST_F(CreditsTest, TheControlDrawsOnlyInsideItsClientAreaInsetByTwoPixels)
{
    // Far wider than the control, so where the blue begins and ends is decided by the clip and not
    // by the picture.
    GetFramesList()->AddEntry(SolidPicture(2000, 20, CPixelColor(0, 0, 200, 255)), "Wide");
    WriteFile("Credits.txt", "FRAME:Wide\n");
    CProbeWindow root(nullptr, "root");
    root.SetRectXYWH(0, 0, 800, 600);
    CJCreditsControl* control = new (__FILE__, __LINE__) CJCreditsControl(&root, 0, "Credits.txt");
    control->SetSize(300, 200);
    root.AddChild(control, ePlaceClientTopLeft);
    // The inset area is 196 high: the line's top at 100 of the area's own measure.
    PlaceFirstLineTop(*control->GetScroller(), 196, 100);
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    COffsetClippedProxyFrame proxy(&m_Screen);
    // The proxy is set to the control's window before Draw, which then narrows the clip further by
    // its own inset.
    control->ClipFrameToWindow(&proxy);
    control->Draw(&proxy);

    const CRect& at = control->GetAbsoluteRect();
    // Five rows below the top of the 20-pixel picture, so the columns are read well inside it. The
    // control is 300 wide and its right edge is exclusive, so blue must fill columns 2 to 297.
    const int row = at.top + 100 + 5;
    EXPECT_EQ(0, Pixel(at.left + 1, row)[2]);
    EXPECT_EQ(200, Pixel(at.left + 2, row)[2]);
    EXPECT_EQ(200, Pixel(at.right - 3, row)[2]);
    EXPECT_EQ(0, Pixel(at.right - 2, row)[2]);
    EXPECT_EQ(0, Pixel(at.left + 150, at.top + 99)[2]) << "positions are the control's client coordinates";
    EXPECT_EQ(200, Pixel(at.left + 150, at.top + 100)[2]);

    // The frame's clip is as it was.
    CRect bounds;
    // Draw must put back the clip it narrowed: the bounds are the control's full 300 x 200 again,
    // not 296 x 196.
    proxy.GetBounds(bounds);
    EXPECT_EQ(control->GetWidth(), bounds.GetWidth());
    EXPECT_EQ(control->GetHeight(), bounds.GetHeight());
}

TEST_F(CreditsTest, TheControlDrawsInsideItsInsetClientAreaAndTheWindowClosesOnAnyInput)
{
    GetFramesList()->AddEntry(SolidPicture(800, 20, CPixelColor(0, 0, 200, 255)), "Wide");
    WriteFile("Credits.txt", "FRAME:Wide\n");
    CProbeWindow root(nullptr, "root");
    root.SetRectXYWH(0, 0, 800, 600);
    CCreditsWindow* window = new (__FILE__, __LINE__) CCreditsWindow(&root, "Credits.txt");
    // Raised while a window is open, so the check below shows that the flag is cleared by the time
    // the next window stands.
    g_bShowFocusMarks = 1;
    delete window;
    window = new (__FILE__, __LINE__) CCreditsWindow(&root, "Credits.txt");
    EXPECT_EQ(0, g_bShowFocusMarks);
    EXPECT_STREQ("Credits", window->GetTextCString());
    CJCreditsControl* control = window->GetCreditsControl();
    ASSERT_NE(nullptr, control);
    EXPECT_EQ(window, control->GetParent());
    EXPECT_EQ(800, control->GetWidth());
    EXPECT_EQ(600, control->GetHeight());

    // A bare control is 320 x 200 units.
    CJCreditsControl bare(&root, 0, "Credits.txt");
    // The size is given in toolkit units and scaled by GetUnit, unlike the control inside the
    // window, which fills the root's 800 x 600.
    EXPECT_EQ(320 * bare.GetUnit(), bare.GetWidth());
    EXPECT_EQ(200 * bare.GetUnit(), bare.GetHeight());

    // The 1 says the key was handled. The window only asks to be closed and stays a live object,
    // which is why the test can still query it and deletes it at the end.
    EXPECT_EQ(1, window->HandleKeyDown('a'));
    EXPECT_TRUE(window->IsCloseRequested());
    // A file that cannot be found still gives a working window with an empty scroller, and it has
    // to close like any other.
    CCreditsWindow* other = new (__FILE__, __LINE__) CCreditsWindow(&root, "Missing.txt");
    EXPECT_EQ(0u, other->GetCreditsControl()->GetScroller()->GetCount());
    CPoint point;
    point.x = 5;
    point.y = 5;
    EXPECT_EQ(1, other->HandleMouseDown(1, point));
    EXPECT_TRUE(other->IsCloseRequested());
    delete other;
    delete window;
}

// The lines stand on the scene: the data's font "Credits" is theirs, line heights included;
// without it the window's own font serves.
TEST_F(CreditsTest, TheLinesTakeTheDataFontMadeForTheScene)
{
    WriteFile("Credits.txt", "Role~Name\n");
    CProbeWindow root(nullptr, "root");
    root.SetRectXYWH(0, 0, 800, 600);
    // Built before the list has a "Credits" entry, so this one shows the fallback.
    CCreditsWindow* plain = new (__FILE__, __LINE__) CCreditsWindow(&root, "Credits.txt");
    EXPECT_EQ(m_Font.get(), plain->GetCreditsControl()->GetScroller()->GetFont());
    delete plain;

    CFont* scene = new (__FILE__, __LINE__) CFont;
    scene->SetPointSize(31.0f);
    // Must come before the window is built: the scroller gets its font and measures its lines
    // during construction.
    GetFontList()->AddEntry(scene, "Credits");
    CCreditsWindow* window = new (__FILE__, __LINE__) CCreditsWindow(&root, "Credits.txt");
    CCreditsScroller* scroller = window->GetCreditsControl()->GetScroller();
    EXPECT_EQ(scene, scroller->GetFont());
    EXPECT_EQ(scene, window->GetCreditsControl()->GetFont());
    ASSERT_EQ(1u, scroller->GetCount());
    // The height follows the scene font's 31 points and not the fixture's 20, so the spacing of
    // the lines fits the font they are drawn with.
    EXPECT_EQ(31, (*scroller)[0].m_Height);
    delete window;
}

} // namespace
