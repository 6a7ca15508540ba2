// The credits window on a real X display (run under Xvfb by its own ctest entry) over a fixture
// "Credits.txt" with the clock replaced: the screen read back at chosen moments shows each kind
// of line at the place the clock puts it, at full strength in the middle of the area and faded
// at its top edge.
#include "DisplayTestSupport.h"

#include "Credits.h"

#include "Debug.h"
#include "Frame.h"
#include "FrameList.h"
#include "TestIsolation.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <string>

using namespace DisplayTestSupport;

namespace {

int64_t g_Now = 0;

int64_t ReadClock()
{
    return g_Now;
}

class CreditsDisplayTest : public CScreenWindowDisplayTest
{
protected:
    void SetUp() override
    {
        static const bool s_Registered = TestIsolation::AddReset([] { SetClockSource(nullptr); });
        (void)s_Registered;
        CScreenWindowDisplayTest::SetUp();
        g_Now = 1000000000;
        SetClockSource(&ReadClock);
        m_Font->SetPointSize(20.0f);
    }
    void TearDown() override
    {
        SetClockSource(nullptr);
        CScreenWindowDisplayTest::TearDown();
    }

    // Sets the clock so that the first line's top stands y pixels below the area's top.
    static void PlaceFirstLine(const CCreditsScroller& scroller, int height, int y)
    {
        g_Now = int64_t(llround(scroller.GetOrigin() + double(height - y) / double(scroller.GetSpeed())));
    }

    // The pixels of the row from x0 to x1 inclusive that show the colour.
    static int Count(const CShot& shot, int x0, int x1, int y, uint32_t rgb, int tolerance = 6)
    {
        int count = 0;
        for (int x = x0; x <= x1; ++x) {
            const uint32_t c = shot.At(x, y);
            bool near = true;
            for (int shift : { 16, 8, 0 })
                near = near && std::abs(int(c >> shift & 0xFF) - int(rgb >> shift & 0xFF)) <= tolerance;
            count += near;
        }
        return count;
    }

    // The pixels of the band that are not black.
    static int Lit(const CShot& shot, int x0, int x1, int y0, int y1)
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x <= x1; ++x)
                count += shot.At(x, y) != 0;
        return count;
    }
};

} // namespace

TEST_F(CreditsDisplayTest, EachKindOfLineShowsWhereTheClockPutsItAndFadesAtTheTop)
{
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(30, 14, 32);
    picture->Fill(CPixelColor(0, 0, 255, 255));
    GetFramesList()->AddEntry(picture, "Pic");
    FILE* file = fopen("Credits.txt", "wb");
    ASSERT_NE(nullptr, file);
    fputs("// not shown\r\n_Made\r\n+Thanks\r\nRole~Name\r\nFRAME:Pic\r\nFRAME:Missing\r\n\r\nEnd\r\n", file);
    fclose(file);

    OpenScreen();
    if (HasFatalFailure())
        return;
    CCreditsWindow* credits = new (__FILE__, __LINE__) CCreditsWindow(m_pScreen, "Credits.txt");
    m_pScreen->OpenWindow(credits, ePlaceCentered);
    CCreditsScroller* scroller = credits->GetCreditsControl()->GetScroller();
    ASSERT_EQ(7u, scroller->GetCount());
    // The lines are placed in the control's own coordinates over the visible part of its client
    // area inset by 2 px (the window stands a little above the screen's top).
    const CRect& control = credits->GetCreditsControl()->GetAbsoluteRect();
    CRect area;
    area.Set(std::max(control.left + 2, 0), std::max(control.top + 2, 0), std::min(control.right - 2, 800),
             std::min(control.bottom - 2, 600));
    const int height = area.GetHeight();
    const int cx = control.left + area.GetWidth() / 2;
    CFont* font = scroller->GetFont();
    ASSERT_NE(nullptr, font);
    const int lh = font->GetLineHeight();
    int top[7];
    const int first = height / 2 - 60;
    top[0] = control.top + first;
    for (int i = 1; i < 7; ++i)
        top[i] = top[i - 1] + (*scroller)[i - 1].m_Height + 2;

    // The middle of the area: everything at full strength.
    PlaceFirstLine(*scroller, height, first);
    Passes(2);
    CShot shot;
    Shoot(shot, "credits-middle.ppm");
    const struct
    {
        const char* m_Word;
        uint32_t    m_Rgb;
    } headings[] = { { "Made", 0x9C0000 }, { "Thanks", 0x009C00 } };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(headings[i].m_Word);
        const int w = font->GetTextWidth(CJString(headings[i].m_Word));
        const int row = top[i] + lh + 1;
        // Underlined from cx - w/2 to cx + w/2; nothing of the colour beyond, nor a row lower.
        EXPECT_EQ(w / 2 * 2 + 1, Count(shot, cx - w / 2, cx + w / 2, row, headings[i].m_Rgb));
        EXPECT_EQ(0, Count(shot, cx - w / 2 - 20, cx - w / 2 - 1, row, headings[i].m_Rgb));
        EXPECT_EQ(0, Count(shot, cx + w / 2 + 1, cx + w / 2 + 20, row, headings[i].m_Rgb));
        EXPECT_EQ(0, Count(shot, cx - w / 2, cx + w / 2, row + 1, headings[i].m_Rgb));
        EXPECT_GT(Lit(shot, cx - w / 2, cx + w / 2, top[i], top[i] + lh), 20) << "the word";
    }
    // "Role" ends at the centre and "~Name" starts there.
    const int role = font->GetTextWidth(CJString("Role"));
    const int name = font->GetTextWidth(CJString("~Name"));
    EXPECT_GT(Lit(shot, cx - role, cx - 1, top[2], top[2] + lh), 20);
    EXPECT_GT(Lit(shot, cx, cx + name, top[2], top[2] + lh), 20);
    EXPECT_EQ(0, Lit(shot, cx - role - 30, cx - role - 2, top[2], top[2] + lh));
    EXPECT_EQ(0, Lit(shot, cx + name + 2, cx + name + 30, top[2], top[2] + lh));
    // The picture, centred and as high as itself.
    EXPECT_EQ(30, Count(shot, cx - 15, cx + 14, top[3] + 7, 0x0000FF));
    EXPECT_EQ(0, Count(shot, cx - 25, cx - 16, top[3] + 7, 0x0000FF));
    EXPECT_EQ(0, Count(shot, cx - 15, cx + 14, top[3] + 14, 0x0000FF));
    EXPECT_EQ(14, (*scroller)[3].m_Height);
    // A missing picture's line is text; the empty line shows nothing.
    EXPECT_GT(Lit(shot, area.left, area.right - 1, top[4], top[4] + lh), 20);
    EXPECT_EQ(0, Lit(shot, area.left, area.right - 1, top[5], top[6]));
    EXPECT_GT(Lit(shot, area.left, area.right - 1, top[6], top[6] + lh), 20);

    // The first line half-way into the top eighth: its underline at half strength. At the top
    // edge itself: not drawn at all.
    const int made = font->GetTextWidth(CJString("Made"));
    PlaceFirstLine(*scroller, height, height / 16);
    Passes(1);
    Shoot(shot, "credits-fading.ppm");
    const int row = control.top + height / 16 + lh + 1;
    const int red = shot.Red(cx, row);
    EXPECT_NEAR(156 * (height / 16) / (height / 8.0), red, 8);
    EXPECT_EQ(0, shot.Green(cx, row));
    PlaceFirstLine(*scroller, height, 0);
    Passes(1);
    Shoot(shot, "credits-top.ppm");
    EXPECT_EQ(0, Lit(shot, cx - made / 2, cx + made / 2, area.top, control.top + lh + 2));

    PushKeyStroke(SDLK_SPACE, ' ');
    ASSERT_TRUE(PassUntil([&] { return m_pScreen->GetFirstChild() == nullptr; })) << "a key closes the credits";
}
