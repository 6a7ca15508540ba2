// Image buttons, image scroll bars and image check boxes: the state each picture shows, sizing
// from the pictures, the layout from the arrow pictures and the fall-backs to the plain drawing
// where a picture is missing.
#include "ButtonTestSupport.h"

#include "Frame.h"
#include "JImageButton.h"
#include "JImageCheckBox.h"
#include "JImageScrollBar.h"

using namespace ButtonTestSupport;
using namespace WindowTestSupport;

namespace {

// No picture in these tests uses this colour, so a pixel that still has it was not painted.
const CPixelColor kBackdrop(0, 0, 90, 255);

// A plain picture of one colour.
struct CPicture
{
    CPicture(int width, int height, const CPixelColor& color)
    {
        m_Frame.Create(width, height, 32);
        m_Frame.Fill(color);
    }
    // Lets a test write &picture where a setter wants a CFrame*. It also hides the ordinary
    // address of the CPicture, which would need std::addressof. The tests keep each picture in
    // scope for as long as the control draws.
    CFrame* operator&()             { return &m_Frame; }
    CFrame  m_Frame;
};

// Alpha is left out, so a drawn pixel matches whatever alpha the screen ends up holding.
bool Same(const CPixelColor& a, const CPixelColor& b)
{
    return a.m_Red == b.m_Red && a.m_Green == b.m_Green && a.m_Blue == b.m_Blue;
}

std::string Describe(const CPixelColor& c)
{
    return std::to_string(c.m_Red) + "," + std::to_string(c.m_Green) + "," + std::to_string(c.m_Blue);
}

// Takes edges, not a size: R(0, 188, 15, 200) is 15 wide and 12 high. The right and bottom edges
// lie just outside the rectangle.
CRect R(int left, int top, int right, int bottom)
{
    CRect r;
    r.Set(left, top, right, bottom);
    return r;
}

// The actual expression is evaluated again when the check fails, to print its channels, so it must
// have no side effects.
#define EXPECT_COLOR(expected, actual) EXPECT_PRED2(Same, expected, actual) << Describe(actual)

class JImageControls : public CControlTest
{
protected:
    // The whole tree drawn over a backdrop.
    void Redraw()
    {
        // Refilling before each draw removes the pixels of the previous state. Without it, a
        // control that stopped drawing something would still appear to show it.
        m_Screen.Fill(kBackdrop);
        DrawTree();
    }
    // The colour at a point of the control, (x, y) from its top-left.
    CPixelColor ColorAt(CJWindow* control, int x, int y)
    {
        // Tests give points relative to the control, and its absolute corner is added here, so
        // they hold wherever the control is placed.
        return Color(control->GetAbsoluteRect().left + x, control->GetAbsoluteRect().top + y);
    }
};

// The button state the mouse would give, set directly.
class CStateImageButton : public CJImageButton
{
public:
    using CJImageButton::CJImageButton;
    // Drawing consumes the flash, so a test must call this again before each redraw that should
    // show one. Checked and enabled go through their ordinary setters.
    void Force(bool inside, bool pressed, bool flash)
    {
        m_PointerInside = inside;
        m_Pressed = pressed;
        m_ActivationFlash = flash;
    }
};

// ---- image button -------------------------------------------------------------------------------

TEST_F(JImageControls, AnImageButtonStartsEmptyAndGrowsToItsLargestPicture)
{
    CJImageButton* plain = Put(new (__FILE__, __LINE__) CJImageButton(m_pDialog), 10, 10);
    CJImageButton* texted = Put(new (__FILE__, __LINE__) CJImageButton(m_pDialog, CJString("Texted")), 10, 100);
    // A text given to the constructor does not size the button: both kinds start at 0 x 0 until a
    // picture arrives.
    for (CJImageButton* button : { plain, texted }) {
        EXPECT_EQ(0, button->GetWidth());
        EXPECT_EQ(0, button->GetHeight());
        EXPECT_EQ(CJImageButton::eImageNormal, button->GetState());
    }

    // Neither picture is larger in both directions, so the final 30 x 25 takes its width from one
    // and its height from the other.
    CPicture wide(30, 8, CPixelColor(200, 0, 0, 255));
    CPicture tall(12, 25, CPixelColor(0, 200, 0, 255));
    plain->SetHoverImage(&wide);
    EXPECT_EQ(30, plain->GetWidth());
    EXPECT_EQ(8, plain->GetHeight());
    // The state is moved away from normal first. Otherwise the check after the next setter could
    // not show that sizing resets it.
    plain->SetState(CJImageButton::eImageDown);
    plain->SetDownImage(&tall);
    EXPECT_EQ(30, plain->GetWidth());
    EXPECT_EQ(25, plain->GetHeight());
    EXPECT_EQ(CJImageButton::eImageNormal, plain->GetState()) << "sizing returns to the normal state";
    // 60 x 40 exceeds both pictures, so setting another one must leave the size alone.
    plain->SetSize(60, 40);
    plain->SetNormalImage(&tall);
    EXPECT_EQ(60, plain->GetWidth()) << "never shrinks";
    EXPECT_EQ(40, plain->GetHeight());
}

TEST_F(JImageControls, AnImageButtonWithOnlyANormalPictureShowsItCentredInEveryState)
{
    const CPixelColor blue(10, 20, 250, 255);
    CPicture normal(10, 6, blue);
    CStateImageButton* button = Put(new (__FILE__, __LINE__) CStateImageButton(m_pDialog), 20, 20);
    button->SetNormalImage(&normal);
    // (41 - 10) / 2 = 15 and (31 - 6) / 2 = 12, so the picture covers x 15 to 24 and y 12 to 17.
    // The points checked below are its two opposite corners and pixels just outside it.
    button->SetSize(41, 31);        // odd: the halves round down, (15, 12)
    struct Case
    {
        const char* m_Name;
        bool        m_Inside, m_Pressed, m_Flash, m_Enabled;
        int         m_Checked;
        int         m_State;
    };
    // The last number is the expected state: 3 is normal, 1 is hover, 0 covers pressed, checked
    // and flashing, and 2 is disabled. The last row sets everything at once to show that disabled
    // wins.
    const Case cases[] = { { "normal", false, false, false, true, 0, 3 },  { "hover", true, false, false, true, 0, 1 },
                           { "pressed", true, true, false, true, 0, 0 },   { "checked", false, false, false, true, 1, 0 },
                           { "flash", false, false, true, true, 0, 0 },    { "disabled", true, true, true, false, 1, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        button->Force(c.m_Inside, c.m_Pressed, c.m_Flash);
        button->SetChecked(c.m_Checked);
        button->SetEnabled(c.m_Enabled);
        // The skin's draw count is compared around the redraw. With a normal picture present it
        // must not grow in any state, even those that have no picture of their own.
        const int drawsBefore = m_ButtonTheme.m_pLastSkin->m_Draws;
        Redraw();
        EXPECT_EQ(c.m_State, button->GetState());
        EXPECT_FALSE(button->HasActivationFlash()) << "a flash is shown once";
        EXPECT_EQ(drawsBefore, m_ButtonTheme.m_pLastSkin->m_Draws) << "no skin under a picture";
        EXPECT_COLOR(blue, ColorAt(button, 15, 12));
        EXPECT_COLOR(blue, ColorAt(button, 24, 17));
        EXPECT_COLOR(kBackdrop, ColorAt(button, 14, 12));
        EXPECT_COLOR(kBackdrop, ColorAt(button, 25, 17));
        EXPECT_COLOR(kBackdrop, ColorAt(button, 15, 18));
    }
}

TEST_F(JImageControls, EachStateShowsItsOwnPicture)
{
    const CPixelColor down(250, 0, 0, 255), hover(0, 250, 0, 255), disabled(90, 90, 90, 255), normal(0, 0, 250, 255);
    CPicture downPicture(8, 8, down), hoverPicture(8, 8, hover), disabledPicture(8, 8, disabled),
        normalPicture(8, 8, normal);
    CStateImageButton* button = Put(new (__FILE__, __LINE__) CStateImageButton(m_pDialog), 20, 20);
    button->SetDownImage(&downPicture);
    button->SetHoverImage(&hoverPicture);
    button->SetDisabledImage(&disabledPicture);
    button->SetNormalImage(&normalPicture);
    struct Case
    {
        const char*         m_Name;
        bool                m_Inside, m_Pressed, m_Flash, m_Enabled, m_ParentEnabled;
        int                 m_Checked;
        const CPixelColor*  m_Shown;
    };
    // The rows fix the precedence. Disabled, whether of the button or its parent, beats
    // everything; then come checked, flashing and pressed inside, then hover, then normal. A press
    // counts only while the pointer is inside, so dragging out shows the normal picture again.
    const Case cases[] = {
        { "normal", false, false, false, true, true, 0, &normal },
        { "hover", true, false, false, true, true, 0, &hover },
        { "pressed inside", true, true, false, true, true, 0, &down },
        { "pressed, dragged out", false, true, false, true, true, 0, &normal },
        { "checked", false, false, false, true, true, 1, &down },
        { "checked and hovered", true, false, false, true, true, 1, &down },
        { "flash", false, false, true, true, true, 0, &down },
        { "disabled while checked", true, true, false, false, true, 1, &disabled },
        { "disabled parent", true, false, true, true, false, 0, &disabled },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // Each round sets every input afresh, the dialog's enabled state included, so no row
        // depends on what the one before it left behind.
        button->Force(c.m_Inside, c.m_Pressed, c.m_Flash);
        button->SetChecked(c.m_Checked);
        button->SetEnabled(c.m_Enabled);
        m_pDialog->SetEnabled(c.m_ParentEnabled);
        Redraw();
        EXPECT_COLOR(*c.m_Shown, ColorAt(button, 3, 3));
        EXPECT_FALSE(button->HasActivationFlash());
    }
}

TEST_F(JImageControls, WithoutPicturesTheSkinDrawsAnImageButtonLikeAPushButton)
{
    CStateImageButton* button = Put(new (__FILE__, __LINE__) CStateImageButton(m_pDialog, CJString("Skin")), 20, 20);
    CRecordingButtonSkin* skin = m_ButtonTheme.m_pLastSkin;
    button->SetSize(50, 20);
    // The flash is raised before the draw to see who consumes it. Working out the state clears it,
    // so the skin finds no flash while it draws.
    button->Force(false, false, true);
    CProbeWindow* child = new (__FILE__, __LINE__) CProbeWindow(button, "child");
    child->m_Fill = true;
    // The child covers x and y from 2 to 5, so the pixel read at (3, 3) lies inside it and shows
    // that it was painted over the skin.
    child->SetRectXYWH(2, 2, 4, 4);
    button->AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    Redraw();
    EXPECT_EQ(1, skin->m_Draws);
    EXPECT_FALSE(skin->m_FlashSeen) << "the state took the flash first";
    EXPECT_FALSE(button->HasActivationFlash());
    EXPECT_COLOR(child->m_FillColor, ColorAt(button, 3, 3)) << "children are drawn";

    // No outline of any kind: the focus drawing leaves the frame alone.
    m_Screen.Fill(kBackdrop);
    COffsetClippedProxyFrame frame(&m_Screen);
    button->DrawFocusRect(&frame, CPixelColor(255, 255, 255, 255));
    // The assertion stops at the first changed pixel, so a stray outline gives one message rather
    // than up to 6000.
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 60; ++y)
            ASSERT_TRUE(Same(kBackdrop, Color(100 + x, 50 + y))) << x << "," << y;
}

// ---- image scroll bar ---------------------------------------------------------------------------

TEST_F(JImageControls, BothArrowPicturesGiveTheLayoutTheirSizesAtTheNextResize)
{
    // The pictures differ in height, 10 and 12, so a layout that used one size for both arrows
    // would fail.
    CPicture up(15, 10, CPixelColor(255, 0, 0, 255)), down(15, 12, CPixelColor(0, 255, 0, 255));
    CJImageScrollBar* vertical = Put(new (__FILE__, __LINE__) CJImageScrollBar(m_pDialog, eScrollBarVertical), 5, 5);
    vertical->SetDecreaseArrowImages(&up, nullptr);
    vertical->SetIncreaseArrowImages(&down, nullptr);
    EXPECT_EQ(15, vertical->GetDecreaseRect().bottom) << "stored only until the size changes";
    // Setting the size lays the bar out. The lower arrow starts at 200 - 12 = 188, and the track
    // fills the space between the arrows.
    vertical->SetSize(15, 200);
    EXPECT_EQ(R(0, 0, 15, 10), vertical->GetDecreaseRect());
    EXPECT_EQ(R(0, 188, 15, 200), vertical->GetIncreaseRect());
    EXPECT_EQ(R(0, 10, 15, 188), vertical->GetTrackRect());
    EXPECT_EQ(10, vertical->GetThumbRect().top) << "the thumb follows in the new track";

    // The arrows differ in both directions here. The right one starts at 200 - 11 = 189 and, being
    // 14 high in a bar of 15, occupies rows 1 to 14.
    CPicture left(9, 15, CPixelColor(255, 0, 0, 255)), right(11, 14, CPixelColor(0, 255, 0, 255));
    CJImageScrollBar* horizontal =
        Put(new (__FILE__, __LINE__) CJImageScrollBar(m_pDialog, eScrollBarHorizontal), 30, 5);
    horizontal->SetDecreaseArrowImages(&left, nullptr);
    horizontal->SetIncreaseArrowImages(&right, nullptr);
    CRect rect;
    rect.Set(30, 5, 230, 20);
    // The size changes through SetRect this time, to 230 - 30 = 200 by 20 - 5 = 15, and the layout
    // must follow just as it does after SetSize.
    horizontal->SetRect(rect);
    EXPECT_EQ(R(0, 0, 9, 15), horizontal->GetDecreaseRect());
    EXPECT_EQ(R(189, 1, 200, 15), horizontal->GetIncreaseRect());
    EXPECT_EQ(R(9, 0, 189, 15), horizontal->GetTrackRect());

    // One arrow picture is not enough: the square arrows of the plain bar.
    horizontal->SetIncreaseArrowImages(nullptr, &right);
    // The bar already has this size, yet setting it again must redo the layout. Only a pressed
    // picture is left for the right arrow, and that does not count as having one.
    horizontal->SetSize(200, 15);
    EXPECT_EQ(R(0, 0, 15, 15), horizontal->GetDecreaseRect());
    EXPECT_EQ(R(185, 0, 200, 15), horizontal->GetIncreaseRect());
    EXPECT_EQ(R(15, 0, 185, 15), horizontal->GetTrackRect());
}

TEST_F(JImageControls, AnImageScrollBarDrawsItsPicturesAndNoTrack)
{
    const CPixelColor red(250, 0, 0, 255), dark(120, 0, 0, 255), green(0, 250, 0, 255);
    CPicture up(15, 10, red), upPressed(15, 10, dark), down(15, 10, green);
    // A see-through pixel: the arrows go through "Transparent Mask".
    up.m_Frame.SetPixel(7, 5, CPixelColor(0, 0, 0, 0));
    // A 2 x 2 thumb tile: tiled from the thumb's own top-left corner.
    CFrame tile;
    // The tile is a two-colour checkerboard: colour a where x + y is even, b where it is odd. The
    // expected colour of any thumb pixel then follows from its offset alone.
    tile.Create(2, 2, 32);
    const CPixelColor a(255, 255, 0, 255), b(0, 255, 255, 255);
    tile.SetPixel(0, 0, a);
    tile.SetPixel(1, 0, b);
    tile.SetPixel(0, 1, b);
    tile.SetPixel(1, 1, a);

    CJImageScrollBar* bar = Put(new (__FILE__, __LINE__) CJImageScrollBar(m_pDialog, eScrollBarVertical), 5, 5);
    bar->SetDecreaseArrowImages(&up, &upPressed);
    bar->SetIncreaseArrowImages(&down, nullptr);
    bar->SetThumbImage(&tile);
    bar->SetRange(0.0f, 100.0f);
    bar->SetSize(15, 200);
    bar->SetValue(50.0f, 1);
    Redraw();
    EXPECT_COLOR(red, ColorAt(bar, 0, 0));
    EXPECT_COLOR(kBackdrop, ColorAt(bar, 7, 5));
    EXPECT_COLOR(green, ColorAt(bar, 14, 199));
    const CRect thumb = bar->GetThumbRect();
    // The thumb must stand clear of the upper arrow, which ends at 10. Otherwise the pixel above
    // the thumb would belong to the arrow and say nothing about the track.
    ASSERT_GT(thumb.top, 12);
    // Four pixels each way span two repeats of the tile, which tells tiling from stretching.
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
            EXPECT_COLOR(((dx + dy) % 2) ? b : a, ColorAt(bar, thumb.left + dx, thumb.top + dy));
    // The far corner follows the same parity, so the tiling runs on to the thumb's last pixel and
    // is cut there, not restarted or scaled.
    EXPECT_COLOR(((thumb.GetWidth() - 1 + thumb.GetHeight() - 1) % 2) ? b : a,
                 ColorAt(bar, thumb.right - 1, thumb.bottom - 1));
    EXPECT_COLOR(kBackdrop, ColorAt(bar, 7, thumb.top - 1)) << "no track";
    EXPECT_COLOR(kBackdrop, ColorAt(bar, 7, thumb.bottom));

    // Held arrows: the pressed picture, or the normal one where none is given.
    ASSERT_EQ(1, bar->HandleMouseDown(0, At(bar, 3, 3)));
    Redraw();
    EXPECT_COLOR(dark, ColorAt(bar, 0, 0));
    // The first arrow is released before the second is pressed, so only one is held at each draw.
    bar->HandleMouseUp(0, CPoint());
    // y 195 lies in the lower arrow, which covers rows 190 to 199. It was given no pressed
    // picture, so the green one stays while it is held.
    ASSERT_EQ(1, bar->HandleMouseDown(0, At(bar, 3, 195)));
    Redraw();
    EXPECT_COLOR(green, ColorAt(bar, 14, 199));
    bar->HandleMouseUp(0, CPoint());
}

TEST_F(JImageControls, AnImageScrollBarWithoutPicturesDrawsAsThePlainOne)
{
    CJScrollBar* plain = Put(new (__FILE__, __LINE__) CJScrollBar(m_pDialog, eScrollBarVertical), 5, 5);
    CJImageScrollBar* image = Put(new (__FILE__, __LINE__) CJImageScrollBar(m_pDialog, eScrollBarVertical), 50, 5);
    // Both bars get the same range, size and value, so a difference between them comes from the
    // drawing and not from the layout.
    for (CJScrollBar* bar : { plain, static_cast<CJScrollBar*>(image) }) {
        bar->SetRange(0.0f, 100.0f);
        bar->SetSize(15, 120);
        bar->SetValue(30.0f, 1);
    }
    Redraw();
    // The arrows match pixel for pixel; the thumb's face is drawn, over the backdrop rather
    // than over a track.
    int compared = 0;
    // The rectangles are relative to a bar, so one set serves both controls although they stand at
    // different places in the dialog.
    for (const CRect& r : { image->GetDecreaseRect(), image->GetIncreaseRect() }) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x, ++compared)
                ASSERT_TRUE(Same(ColorAt(plain, x, y), ColorAt(image, x, y))) << x << "," << y;
    }
    // The arrows are 15-pixel squares, 450 pixels in all. The count proves that the loops ran,
    // since empty rectangles would pass without comparing anything.
    EXPECT_EQ(2 * 15 * 15, compared);
    const CRect thumb = image->GetThumbRect();
    EXPECT_FALSE(Same(kBackdrop, ColorAt(image, thumb.left, thumb.top)));
    // Two pixels below the thumb the image bar leaves the backdrop, while the plain bar has
    // painted its track there.
    EXPECT_COLOR(kBackdrop, ColorAt(image, 7, thumb.bottom + 2));
    EXPECT_FALSE(Same(kBackdrop, ColorAt(plain, 7, plain->GetThumbRect().bottom + 2)));
}

// ---- image check box ----------------------------------------------------------------------------

class CStateImageCheckBox : public CJImageCheckBox
{
public:
    using CJImageCheckBox::CJImageCheckBox;
    // Covers only hover and press. The check itself is set through SetChecked.
    void Force(bool inside, bool pressed)
    {
        m_PointerInside = inside;
        m_Pressed = pressed;
    }
};

TEST_F(JImageControls, AnImageCheckBoxTakesItsBoxSizeFromTheBoxPictures)
{
    // The pressed picture is taller and the normal one wider, so the box ends at 24 by 16, each
    // measure taken from a different picture.
    CPicture pressed(20, 16, CPixelColor(1, 1, 1, 255)), normal(24, 12, CPixelColor(2, 2, 2, 255));
    CPicture background(300, 300, CPixelColor(3, 3, 3, 255));
    CJImageCheckBox* box = Put(new (__FILE__, __LINE__) CJImageCheckBox(m_pDialog, CJString("Label")), 10, 10);
    const int textWidth = m_Font->GetTextWidth(CJString("Label"));
    box->SetPressedBoxImage(&pressed);
    EXPECT_EQ(20, box->GetBoxSize());
    // The control's width is the box, the text and one more pixel.
    EXPECT_EQ(20 + textWidth + 1, box->GetWidth());
    EXPECT_EQ(16, box->GetHeight());
    box->SetNormalBoxImage(&normal);
    EXPECT_EQ(24, box->GetBoxSize());
    EXPECT_EQ(24 + textWidth + 1, box->GetWidth());
    EXPECT_EQ(16, box->GetHeight());
    // The background is far larger than the box pictures, so any influence on the size would show
    // at once.
    box->SetBackgroundImages(&background, &background);
    EXPECT_EQ(16, box->GetHeight()) << "backgrounds do not size the box";

    CJImageCheckBox* empty = Put(new (__FILE__, __LINE__) CJImageCheckBox(m_pDialog), 10, 100);
    const int plainWidth = empty->GetWidth();
    empty->SetTickImage(nullptr);
    EXPECT_EQ(plainWidth, empty->GetWidth()) << "without a box picture the plain size stays";
    // The fourth box picture alone is enough to size the control. For a box made without a label,
    // the width counts the text XXX.
    empty->SetBoxImages(nullptr, nullptr, nullptr, &normal);
    EXPECT_EQ(24 + m_Font->GetTextWidth(CJString("XXX")) + 1, empty->GetWidth());
    EXPECT_EQ(12, empty->GetHeight());
}

TEST_F(JImageControls, AMissingTickDrawsThePlainLinesOverThePressedBoxPicture)
{
    const CPixelColor red(250, 0, 0, 255);
    CPicture pressed(20, 20, red);
    CStateImageCheckBox* box = Put(new (__FILE__, __LINE__) CStateImageCheckBox(m_pDialog, CJString("Tick")), 10, 10);
    box->SetPressedBoxImage(&pressed);
    // Checking alone selects the pressed box picture; no press is forced here.
    box->SetChecked(1);
    Redraw();
    // The plain tick is drawn in the background colour. Its lines cross row 5 at x 5 and at x 14,
    // mirrored in the 20-pixel box, and the red at x 9 between them shows that the area is not
    // filled.
    EXPECT_COLOR(box->GetBackgroundColor(), ColorAt(box, 5, 5));
    EXPECT_COLOR(box->GetBackgroundColor(), ColorAt(box, 14, 5));
    EXPECT_COLOR(red, ColorAt(box, 9, 5));
    EXPECT_COLOR(red, ColorAt(box, 0, 0));

    const CPixelColor tickColor(0, 250, 0, 255);
    CPicture tick(6, 6, tickColor);
    // The 6 x 6 tick covers (5, 5) but not (14, 5), where a line ran before, so red at that second
    // point means the lines are gone.
    box->SetTickImage(&tick);
    Redraw();
    EXPECT_COLOR(tickColor, ColorAt(box, 5, 5));
    EXPECT_COLOR(red, ColorAt(box, 14, 5)) << "the picture replaces the lines";
}

TEST_F(JImageControls, EachBoxStateDrawsItsPictureAndTheBackgroundFollowsTheCheck)
{
    const CPixelColor pressedColor(250, 0, 0, 255), hoverColor(0, 250, 0, 255), normalColor(0, 0, 250, 255);
    const CPixelColor uncheckedColor(200, 200, 0, 255), checkedColor(0, 200, 200, 255);
    CPicture pressed(10, 10, pressedColor), hover(10, 10, hoverColor), normal(10, 10, normalColor);
    CPicture unchecked(200, 10, uncheckedColor), checked(200, 10, checkedColor);
    CStateImageCheckBox* box = Put(new (__FILE__, __LINE__) CStateImageCheckBox(m_pDialog, CJString("W")), 10, 10);
    box->SetBoxImages(&pressed, nullptr, &normal, nullptr);
    box->SetBackgroundImages(&unchecked, &checked);
    // The width is 10 + text + 1, so its last pixel lies just past the text, where only a
    // background picture can put colour.
    const int labelX = box->GetWidth() - 1;     // right of the text, inside the control

    box->Force(true, false);
    Redraw();
    EXPECT_COLOR(normalColor, ColorAt(box, 1, 1)) << "hover without its picture: the normal box";
    EXPECT_COLOR(uncheckedColor, ColorAt(box, labelX, 1));
    // This picture has the same 10 x 10 size as the others, so the control keeps its width and
    // labelX stays valid.
    box->SetHoverBoxImage(&hover);
    Redraw();
    EXPECT_COLOR(hoverColor, ColorAt(box, 1, 1));
    box->Force(true, true);
    Redraw();
    EXPECT_COLOR(pressedColor, ColorAt(box, 1, 1));
    // The press is cleared before the check is set, so the checked background that appears is owed
    // to the check and not to the mouse.
    box->Force(false, false);
    box->SetChecked(1);
    Redraw();
    EXPECT_COLOR(checkedColor, ColorAt(box, labelX, 1));

    // Backgrounds hang on the unchecked one: without it nothing is drawn behind the label, and a
    // missing checked background is left out.
    box->SetBackgroundImages(nullptr, &checked);
    Redraw();
    EXPECT_COLOR(kBackdrop, ColorAt(box, labelX, 1));
    // With the box still checked and no checked background given, the unchecked one is not used in
    // its place.
    box->SetBackgroundImages(&unchecked, nullptr);
    Redraw();
    EXPECT_COLOR(kBackdrop, ColorAt(box, labelX, 1));
    // Unchecking brings the background back, which shows that the picture was held all along and
    // only the check kept it from being drawn.
    box->SetChecked(0);
    Redraw();
    EXPECT_COLOR(uncheckedColor, ColorAt(box, labelX, 1));
}

} // namespace
