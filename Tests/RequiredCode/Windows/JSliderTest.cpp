// The slider and the progress bar: ranges, steps, thumb geometry, dragging, keys, wheel,
// cursors, the focus outline, faded drawing, the progress fraction, format and drawing.
#include "WindowTestSupport.h"

#include "BlitBlackBias.h"
#include "BlitTrans.h"
#include "JProgressBar.h"
#include "JSlider.h"

using namespace WindowTestSupport;

namespace {

// Exercises CJSlider and, in the last two tests, CJProgressBar, calling their handlers directly
// and reading back value, text, geometry or drawn pixels. Both groups share one fixture with an
// 800 x 600 root, which records the change notices, and a screen that At reads. MakeSlider sizes
// its slider from the font's line height so that the thumb always has 200 pixels of travel, which
// keeps the expected positions free of the font. A slider's value is an index from 0 to count - 1,
// while a progress bar holds a float between a minimum and a maximum.
const int kHome = 5;
const int kLeft = 11;
const int kRight = 12;
const int kEnd = 14;

class JSlider : public CWindowTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the root and LineHeight depend on what it prepares.
        // TearDown undoes this in the opposite order.
        CWindowTest::SetUp();
        m_Root = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root");
        m_Root->SetRectXYWH(0, 0, 800, 600);
    }
    void TearDown() override
    {
        delete m_Root;
        CWindowTest::TearDown();
    }
    // A slider of the given count at (x, 100), 200 + thumb width wide so that the track is 200.
    CJSlider* MakeSlider(uint32_t count, uint32_t step, int x = 100)
    {
        CJSlider* slider = new (__FILE__, __LINE__) CJSlider(m_Root, count, step);
        m_Root->AddChild(slider, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        // The thumb is one pixel wider than the line height, and adding just that much to 200
        // leaves exactly 200 pixels for it to move in. Changing this width would shift the
        // positions expected by the geometry, drag, cursor and outline tests.
        slider->SetRectXYWH(x, 100, 200 + LineHeight() + 1, 30);
        return slider;
    }
    int LineHeight() { return m_Font->GetLineHeight(); }
    // Counts by address since the list was last cleared, so a test that has deleted sliders must
    // clear the list first.
    int Notices(CJWindow* sender)
    {
        int n = 0;
        for (const auto& notice : m_Root->m_Notices)
            if (notice.first == sender && notice.second == eNotifyChanged)
                ++n;
        return n;
    }
    CPixelColor At(int x, int y)
    {
        CPixelColor c;
        m_Screen.GetPixelColor(x, y, c);
        return c;
    }

    CProbeWindow* m_Root = nullptr;
};

TEST_F(JSlider, ConstructionRangeAndStep)
{
    // This slider is not added to the root, so it keeps the size its constructor chose, and the
    // test deletes it itself.
    CJSlider* slider = new (__FILE__, __LINE__) CJSlider(m_Root, 100, 0);
    EXPECT_STREQ("~CJSlider", slider->GetTextCString());
    EXPECT_TRUE(slider->HasBorder());
    EXPECT_TRUE(slider->IsTabStop());
    const int unit = slider->GetUnit();
    EXPECT_EQ(m_Font->GetTextWidth(CJString("~CJSlider")) + 4 * unit + 2, slider->GetWidth());
    EXPECT_EQ(LineHeight() + 4 * unit + 2, slider->GetHeight());
    EXPECT_EQ(0u, slider->GetValue());

    struct Case { uint32_t count, step, expect; };
    // A step of 0 asks for a default, and the expected ones fit a twentieth of the count: 100
    // gives 5, and 30 gives 1.5, taken up to 2. It is never below 1, even for a count of 0, so the
    // keys and the wheel can still move. A step given explicitly, such as 7, is kept.
    const Case cases[] = { { 100, 0, 5 }, { 10, 0, 1 }, { 5, 0, 1 }, { 0, 0, 1 }, { 100, 7, 7 }, { 30, 0, 2 } };
    for (const Case& c : cases) {
        slider->SetRange(c.count, c.step);
        EXPECT_EQ(c.count, slider->GetCount());
        EXPECT_EQ(c.expect, slider->GetStep()) << c.count << " " << c.step;
    }
    delete slider;
}

TEST_F(JSlider, ValueNotifiesOnlyWhenItChanges)
{
    CJSlider* slider = MakeSlider(10, 1);
    slider->SetValue(3, 0);
    EXPECT_EQ(1, Notices(slider));
    slider->SetValue(3, 0);
    // The value does change to 4 here, but the flag 1 keeps it silent, so the count stays at 1.
    slider->SetValue(4, 1);
    EXPECT_EQ(1, Notices(slider));
    slider->SetValue(50, 0);
    EXPECT_EQ(50u, slider->GetValue()) << "not clamped here";
    EXPECT_EQ(2, Notices(slider));
}

TEST_F(JSlider, ThumbSnapsToTheNearestPixel)
{
    CJSlider* slider = MakeSlider(4, 1);      // track 200: positions 0, 66.7, 133.3, 200
    const int thumbWidth = LineHeight() + 1;
    // The travel is split into count - 1 gaps: 200 / 3 = 66.67 becomes 67 and 133.33 becomes 133,
    // so positions are rounded, not cut.
    const int expected[] = { 0, 67, 133, 200 };
    for (uint32_t v = 0; v < 4; ++v) {
        slider->SetValue(v, 1);
        const CRect r = slider->GetThumbRect(slider->GetWidth(), 30);
        EXPECT_EQ(expected[v], r.left) << v;
        EXPECT_EQ(expected[v] + thumbWidth, r.right);
        EXPECT_EQ(0, r.top);
        EXPECT_EQ(30, r.bottom);
    }
    // With a count of 1 there are no gaps, and count - 1 would be a zero divisor.
    slider->SetRange(1, 1);
    slider->SetValue(0, 1);
    EXPECT_EQ(0, slider->GetThumbRect(slider->GetWidth(), 30).left) << "a single position stays left";
}

TEST_F(JSlider, DraggingCentresTheThumbUnderThePointer)
{
    CJSlider* slider = MakeSlider(11, 1);     // 20 pixels per position
    const int half = (LineHeight() + 1) / 2;
    CSequence* cursor = nullptr;
    struct Case { int x; uint32_t expect; };
    // The pointer marks the thumb's middle, so half the thumb is taken off before dividing by 20:
    // 69 / 20 = 3.45 gives 3 and 70 / 20 = 3.5 gives 4. Far outside the slider the result is held
    // at 0 or 10. The last case returns the value to 0 for the check after the loop.
    const Case cases[] = {
        { 100 + half + 60, 3 }, { 100 + half + 69, 3 }, { 100 + half + 70, 4 },
        { -400, 0 }, { 900, 10 }, { 100 + half, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(1, slider->OnMouseDrag(CPoint { c.x, 110 }, CPoint { 0, 0 }, 1, cursor));
        EXPECT_EQ(c.expect, slider->GetValue()) << c.x;
    }
    // The same point with button state 1 gave 10 in the loop, so a value still at 0 shows that
    // this drag was ignored.
    EXPECT_EQ(0, slider->OnMouseDrag(CPoint { 900, 110 }, CPoint { 0, 0 }, 2, cursor)) << "left button only";
    EXPECT_EQ(0u, slider->GetValue());

    // Too narrow for any travel: no division by zero, the value stays at the start.
    slider->SetSize(LineHeight() + 1, 30);
    EXPECT_EQ(1, slider->OnMouseDrag(CPoint { 900, 110 }, CPoint { 0, 0 }, 1, cursor));
    EXPECT_EQ(0u, slider->GetValue());
}

TEST_F(JSlider, KeysAndWheel)
{
    struct Case { uint32_t count, step, value; int key; int consumed; uint32_t expect; };
    // The values are unsigned, so 3 - 5 must stop at 0 instead of wrapping, and 98 + 5 stops at
    // count - 1 = 99. With a count of 0, count - 1 would wrap too, and the answer must still be 0.
    const Case cases[] = {
        { 100, 5, 3, kLeft, 1, 0 },
        { 100, 5, 10, kLeft, 1, 5 },
        { 100, 5, 5, kLeft, 1, 0 },
        { 100, 5, 98, kRight, 1, 99 },
        { 100, 5, 90, kRight, 1, 95 },
        { 100, 5, 40, kEnd, 1, 99 },
        { 100, 5, 40, kHome, 1, 0 },
        { 100, 5, 40, 'A', 0, 40 },
        { 1, 1, 0, kRight, 1, 0 },      // a single position: every key gives 0
        { 1, 1, 0, kEnd, 1, 0 },
        { 0, 1, 0, kEnd, 1, 0 },        // no positions at all
    };
    for (const Case& c : cases) {
        CJSlider* slider = MakeSlider(c.count, c.step);
        slider->SetValue(c.value, 1);
        EXPECT_EQ(c.consumed, slider->HandleKeyDown(c.key)) << c.value << " key " << c.key;
        EXPECT_EQ(c.expect, slider->GetValue()) << c.value << " key " << c.key;
        delete slider;
    }

    m_Root->m_Notices.clear();      // the deleted sliders' addresses may come back
    CJSlider* slider = MakeSlider(100, 5);
    slider->SetValue(50, 1);
    // A turn moves one step, and its sign works opposite to the scroll bar's: a positive turn
    // raises the value.
    EXPECT_EQ(1, slider->HandleMouseWheel(-1, CPoint { 0, 0 }));
    EXPECT_EQ(45u, slider->GetValue());
    EXPECT_EQ(1, slider->HandleMouseWheel(1, CPoint { 0, 0 }));
    EXPECT_EQ(50u, slider->GetValue());
    EXPECT_EQ(1, slider->HandleMouseWheel(0, CPoint { 0, 0 })) << "0 counts as below 1";
    EXPECT_EQ(45u, slider->GetValue());
    EXPECT_EQ(3, Notices(slider));
}

TEST_F(JSlider, CursorsOverThumbAndTrack)
{
    CJSlider* slider = MakeSlider(3, 1);
    // Position 1 of 3 is half the travel, so the thumb starts at 100. Its right edge is exclusive,
    // which makes 100 + LineHeight() + 1 the first track pixel after it, and y 30 is already below
    // the 30 high slider.
    slider->SetValue(1, 1);                   // thumb from x 100
    EXPECT_EQ(7, slider->GetCursorId(CPoint { 101, 5 }));
    EXPECT_EQ(2, slider->GetCursorId(CPoint { 50, 5 }));
    EXPECT_EQ(2, slider->GetCursorId(CPoint { 100 + LineHeight() + 1, 5 }));
    EXPECT_EQ(-1, slider->GetCursorId(CPoint { 50, 30 }));
    EXPECT_EQ(-1, slider->GetCursorId(CPoint { -1, 5 }));
}

TEST_F(JSlider, FocusOutlineSurroundsTheThumb)
{
    CJSlider* slider = MakeSlider(3, 1);
    slider->SetValue(2, 1);                   // thumb from x 200 inside the slider
    COffsetClippedProxyFrame frame(&m_Screen);
    slider->DrawFocusRect(&frame, CPixelColor(0, 255, 0, 255));
    // The outline runs one pixel outside the thumb on all four sides. The thumb starts at screen x
    // 300, so the left line is at 299, and right is exclusive, so the right line is at right - 1.
    // The rows are 99 and 130, just above and below the slider's 100 - 129.
    const int left = 100 + 200 - 1;
    const int right = 100 + 200 + LineHeight() + 2;
    EXPECT_EQ(255, At(left, 115).m_Green);
    EXPECT_EQ(255, At(right - 1, 115).m_Green);
    EXPECT_EQ(255, At(left + 3, 99).m_Green);
    EXPECT_EQ(255, At(left + 3, 130).m_Green);
    EXPECT_EQ(0, At(left - 1, 115).m_Alpha);
    EXPECT_EQ(0, At(right, 115).m_Alpha);
    EXPECT_EQ(0, At(99, 115).m_Alpha) << "not around the whole control";
}

TEST_F(JSlider, FadedDrawingHalvesTheShadingAndRestoresTheAlphas)
{
    CFrame texture;
    texture.Create(8, 8, 32);
    texture.Fill(CPixelColor(100, 100, 100, 255));
    m_Theme.m_pTexture = &texture;
    CBlitType& trans = CBlitTrans::SInstance();
    CBlitType& blackBias = CBlitBlackBias::SBlackBias();
    // The two blitters are shared objects. Unusual alphas are set so that a draw which left them
    // at 1.0, or at its own faded value, would be caught at the end. The test puts 1.0 back for
    // whatever runs after it.
    trans.SetAlpha(0.9f);
    blackBias.SetAlpha(0.8f);

    auto drawThumbEdge = [&]() {
        // Each draw starts from a cleared screen, because translucent shading would otherwise
        // build up over the previous result.
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
        COffsetClippedProxyFrame frame(&m_Screen);
        m_Root->Draw(&frame);
        return At(105, 100);                  // the thumb's top-left corner: strong light
    };
    CJSlider* slider = MakeSlider(10, 1);
    slider->SetValue(0, 1);
    const CPixelColor normal = drawThumbEdge();
    slider->SetEnabled(false);
    const CPixelColor disabled = drawThumbEdge();
    slider->SetEnabled(true);
    slider->SetDimmed(1);
    EXPECT_EQ(1, slider->IsDimmed());
    const CPixelColor dimmed = drawThumbEdge();
    slider->SetDimmed(0);
    // The slider itself is enabled here and only its parent is not, so the fading has to take the
    // parent's state into account.
    m_Root->SetEnabled(false);
    const CPixelColor parentDisabled = drawThumbEdge();
    m_Root->SetEnabled(true);
    const CPixelColor again = drawThumbEdge();

    // White at alpha 48 over grey 100, then at 24.
    CFrame reference;
    reference.Create(2, 1, 32);
    reference.Fill(CPixelColor(100, 100, 100, 255));
    CRect r;
    r.Set(0, 0, 1, 1);
    reference.FillRect(r, CPixelColor(255, 255, 255, 48));
    r.Set(1, 0, 2, 1);
    reference.FillRect(r, CPixelColor(255, 255, 255, 24));
    CPixelColor strong, halved;
    reference.GetPixelColor(0, 0, strong);
    reference.GetPixelColor(1, 0, halved);
    // Guards the comparisons below: if both alphas blended to the same red, they could not tell
    // full shading from halved.
    ASSERT_NE(strong.m_Red, halved.m_Red);
    EXPECT_EQ(strong.m_Red, normal.m_Red);
    EXPECT_EQ(halved.m_Red, disabled.m_Red);
    EXPECT_EQ(halved.m_Red, dimmed.m_Red);
    EXPECT_EQ(halved.m_Red, parentDisabled.m_Red);
    EXPECT_EQ(strong.m_Red, again.m_Red) << "the full shading is back afterwards";
    EXPECT_FLOAT_EQ(0.9f, trans.GetAlpha());
    EXPECT_FLOAT_EQ(0.8f, blackBias.GetAlpha());
    trans.SetAlpha(1.0f);
    blackBias.SetAlpha(1.0f);
    m_Theme.m_pTexture = nullptr;
}

// ---- the progress bar -------------------------------------------------------------------------

TEST_F(JSlider, ProgressBarFractionAndFormat)
{
    CJProgressBar* bar = new (__FILE__, __LINE__) CJProgressBar(m_Root, 200.0f);
    EXPECT_STREQ("~CJProgressBar", bar->GetTextCString());
    EXPECT_EQ(0.0f, bar->GetMinimum());
    EXPECT_EQ(0.0f, bar->GetValue());
    const int unit = bar->GetUnit();
    EXPECT_EQ(m_Font->GetTextWidth(CJString("XXXXXXXXXXXX")) + 4 * unit + 2, bar->GetWidth());

    struct Case { const char* format; float value; const char* text; };
    // Each kind of conversion counts its own arguments: the first %d or %g takes the value and the
    // second of the same kind the maximum. That is why "%g (%d)" gives 12 and not 200. For %d the
    // value is rounded with halves away from zero, so 37.5 prints 38 and -0.5 prints -1, while %g
    // prints it unrounded.
    const Case cases[] = {
        { "%d of %d", 37.5f, "38 of 200" },
        { "%d of %d", -0.5f, "-1 of 200" },
        { "%d of %d", 37.4f, "37 of 200" },
        { "%g / %g", 37.5f, "37.5 / 200" },
        { "%d%%", 99.5f, "100%" },
        { "%g (%d)", 12.25f, "12.25 (12)" },
        { "done", 5.0f, "done" },
    };
    for (const Case& c : cases) {
        bar->SetFormat(CJString(c.format));
        bar->SetValue(c.value);
        EXPECT_STREQ(c.text, bar->GetTextCString()) << c.format << " " << c.value;
    }
    bar->SetValue(50.0f);
    EXPECT_FLOAT_EQ(0.25f, bar->GetFraction());
    // The format is still "done", which has no conversions, so the value changes and the text does
    // not.
    bar->SetTextInt(150);
    EXPECT_EQ(150.0f, bar->GetValue()) << "SetTextInt sets the value";
    EXPECT_STREQ("done", bar->GetTextCString());
    // GetValueInt cuts the fraction off, unlike the text, where %d rounds.
    bar->SetValue(-2.7f);
    EXPECT_EQ(-2, bar->GetValueInt()) << "truncated toward zero";

    // Without a format the text is left alone.
    CJProgressBar* plain = new (__FILE__, __LINE__) CJProgressBar(m_Root, 10.0f, 20.0f);
    plain->SetValue(15.0f);
    EXPECT_STREQ("~CJProgressBar", plain->GetTextCString());
    EXPECT_FLOAT_EQ(0.5f, plain->GetFraction());
    plain->SetRange(20.0f, 20.0f);
    plain->SetValue(20.0f);
    EXPECT_EQ(0.0f, plain->GetFraction()) << "no range: an empty bar, no division by zero";
    delete plain;
    delete bar;
}

TEST_F(JSlider, ProgressBarFillsItsShareOfTheTrack)
{
    CJProgressBar* bar = new (__FILE__, __LINE__) CJProgressBar(m_Root, 100.0f);
    m_Root->AddChild(bar, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    // One pixel of border on each side leaves 100 of the 102 for the track, so with a maximum of
    // 100 one unit of value is one pixel.
    bar->SetRectXYWH(100, 100, 102, 40);      // track 100 pixels
    bar->SetShadeColor(0, 0, 255);
    bar->SetText(CJString(""));
    // A row halfway down the 40 pixel height, clear of the bevel's top and bottom, so that only
    // its left and right ends hide filled pixels.
    const int y = 120;
    auto filledPixels = [&](float value) {
        bar->SetValue(value);
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
        COffsetClippedProxyFrame frame(&m_Screen);
        m_Root->Draw(&frame);
        int n = 0;
        for (int x = 100; x < 202; ++x)
            if (At(x, y).m_Blue == 255 && At(x, y).m_Red == 0)
                ++n;
        return n;
    };
    const int unit = bar->GetUnit();
    // The sunken bevel's rings cover unit - 1 pixels of the filled run at either end.
    EXPECT_EQ(25 - (unit - 1), filledPixels(25.0f));
    // At 25 the run ends in the open track and loses pixels only to the left bevel. A full bar
    // reaches both ends and loses unit - 1 at each.
    EXPECT_EQ(100 - 2 * (unit - 1), filledPixels(100.0f));
    EXPECT_EQ(100 - 2 * (unit - 1), filledPixels(250.0f)) << "beyond the maximum: full";
    EXPECT_EQ(0, filledPixels(-20.0f)) << "below the minimum: empty";
    // Value, minimum and maximum are all 5, so the share would be 0 / 0. It has to count as empty.
    bar->SetRange(5.0f, 5.0f);
    EXPECT_EQ(0, filledPixels(5.0f)) << "no range: empty";
}

} // namespace
