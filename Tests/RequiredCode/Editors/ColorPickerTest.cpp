// The colour picker driven by the mouse through the screen window: its layout, the field's
// image at each lightness, picks into the swatch and the target, and the cursors over the field.
#include "ScreenWindowTestSupport.h"

#include "ColorPickerWindow.h"
#include "ColorPacking.h"
#include "Frame.h"
#include "JButton.h"
#include "JSlider.h"
#include "JStatic.h"
#include "OptionsFile.h"
#include "Palette.h"

#include <string.h>

#include <memory>
#include <string>

using namespace WindowTestSupport;

namespace {

// A std::string makes EXPECT_EQ compare the characters; with the bare C string it would compare
// pointers.
std::string Text(CJWindow* window)
{
    return window->GetTextCString();
}

// The field's image pixel as red, green, blue, alpha (32-bit frames).
CPixelColor ImagePixel(CHueGradientControl* field, int x, int y)
{
    // EXPECT_TRUE is used because ASSERT_TRUE needs a function that returns void. A failed read is
    // thus reported and the helper still returns a colour.
    CPixelColor color(0, 0, 0, 0);
    EXPECT_TRUE(field->GetImage()->GetPixelColor(x, y, color));
    return color;
}

// The expression is bound once to a const reference, so a call such as ImagePixel() runs a single
// time and its temporary lives until the comparisons are done. The casts to int make a failure
// print numbers instead of characters. Alpha is not compared, so tests that care check it
// separately.
#define EXPECT_RGB(r, g, b, color)                                                                  \
    do {                                                                                            \
        const CPixelColor& c_ = (color);                                                            \
        EXPECT_EQ((r), int(c_.m_Red));                                                              \
        EXPECT_EQ((g), int(c_.m_Green));                                                            \
        EXPECT_EQ((b), int(c_.m_Blue));                                                             \
    } while (0)

// Fixture that opens a picker in the root of the screen window and drives it with whole mouse
// frames, so presses, captured moves and cursor choice go through the same route as screen input.
class ColorPickerTest : public CScreenWindowTest
{
protected:
    void SetUp() override
    {
        // The base sets up first, then the theme is chosen before a test body builds its first
        // window.
        CScreenWindowTest::SetUp();
        g_pDefaultSkinTheme = GetClassicSkinTheme();
    }
    void TearDown() override
    {
        // The cursor table is global and tests fill it with pointers to cursors on their own
        // stack, which are gone once the body has returned. Emptying it here keeps those pointers
        // from later tests and lets the next one add from index 0 again.
        GetWindowCursorTable().FreeMemory();
        CScreenWindowTest::TearDown();
    }
    // A picker in front of the root, where the opener's parent would put it.
    CColorPickerWindow* Open(CPixelColor* target)
    {
        CColorPickerWindow* picker = new (__FILE__, __LINE__) CColorPickerWindow(m_pRoot);
        // The target is given before the window opens, so a test can check right after Open() that
        // the swatch already shows it.
        picker->SetTargetColor(target);
        m_pRoot->OpenModalWindow(picker, ePlaceNone);
        m_pRoot->Update(0.0f);
        return picker;
    }
    // A screen point of the field, relative to its top-left corner.
    static CPoint FieldPoint(CColorPickerWindow* picker, int x, int y)
    {
        // Mouse frames take screen positions, hence the absolute rectangle. The offsets are not
        // limited to the field: tests pass -40 or 300 to get points outside its 256 x 128 pixels.
        const CRect& r = picker->GetField()->GetAbsoluteRect();
        CPoint p;
        p.x = r.left + x;
        p.y = r.top + y;
        return p;
    }
    // One frame with the mouse at p and the given buttons down: bit 1 is the left button, 2 the
    // right. After a frame without buttons the first call with 1 is a press; further calls with 1
    // are moves with the button held.
    void Drag(const CPoint& p, uint32_t buttons)
    {
        Frame(p.x, p.y, buttons);
    }
};

TEST_F(ColorPickerTest, TheWindowStartsGreyAtHalfLightnessBesideItsLabelsAndSlider)
{
    CColorPickerWindow* picker = Open(nullptr);
    EXPECT_EQ("Color", Text(picker));
    ASSERT_NE(nullptr, picker->GetCloseButton());
    // The labels start at 0 although the lightness is 0.5, which would read 127. They get real
    // numbers from a pick or a slider change, not from opening the window.
    for (CJStatic* label : { picker->GetHueLabel(), picker->GetSaturationLabel(), picker->GetLightnessLabel() })
        EXPECT_EQ("0", Text(label));
    EXPECT_EQ(0, picker->GetHueLabel()->GetAlignment());
    EXPECT_EQ(1, picker->GetSaturationLabel()->GetAlignment());
    EXPECT_EQ(1, picker->GetLightnessLabel()->GetAlignment());
    EXPECT_EQ(picker->GetHueLabel()->GetRect().top, picker->GetLightnessLabel()->GetRect().top) << "one row";
    // The comparisons allow touching edges and gaps, so the test fixes the order hue, saturation,
    // lightness and the lack of overlap, not exact pixel positions.
    EXPECT_GE(picker->GetSaturationLabel()->GetRect().left, picker->GetHueLabel()->GetRect().right);
    EXPECT_GE(picker->GetLightnessLabel()->GetRect().left, picker->GetSaturationLabel()->GetRect().right);

    CHueGradientControl* field = picker->GetField();
    EXPECT_EQ("~CHueGradientControl", Text(field));
    EXPECT_EQ(256, field->GetWidth());
    EXPECT_EQ(128, field->GetHeight());
    EXPECT_EQ(256, field->GetImage()->GetWidth());
    EXPECT_EQ(128, field->GetImage()->GetHeight());
    EXPECT_EQ(32, field->GetImage()->GetBitsPerPixel());
    EXPECT_FLOAT_EQ(0.5f, field->GetLightness());
    EXPECT_GE(field->GetRect().top, picker->GetHueLabel()->GetRect().bottom);

    CJSlider* slider = picker->GetLightnessSlider();
    // 64 of the 128 steps is the lightness 0.5 that the field reports above.
    EXPECT_EQ(64u, slider->GetValue());
    EXPECT_EQ(129u, slider->GetCount()) << "positions 0 (black) to 128 (white)";
    EXPECT_GE(slider->GetRect().top, field->GetRect().bottom);

    CSelectedColorControl* swatch = picker->GetSwatch();
    EXPECT_EQ("~CSelectedColorControl", Text(swatch));
    EXPECT_EQ(20, swatch->GetWidth());
    EXPECT_EQ(20, swatch->GetHeight());
    EXPECT_GE(swatch->GetRect().left, field->GetRect().right);
    EXPECT_EQ(field->GetRect().top, swatch->GetRect().top);
    // Grey at lightness 0.5 is 0.5 x 255 = 127.5, truncated to 127.
    EXPECT_RGB(127, 127, 127, swatch->GetColor());
    EXPECT_EQ(255, swatch->GetColor().m_Alpha);

    CJWindow* hint = slider->GetNextSibling();
    ASSERT_NE(nullptr, hint);
    CJWindow* found = nullptr;
    // The hint is looked up by its text among the picker's direct children. The comparison is
    // exact, so the trailing blank counts.
    for (CJWindow* w = picker->GetFirstChild(); w; w = w->GetNextSibling())
        if (Text(w) == "Drag ")
            found = w;
    ASSERT_NE(nullptr, found);
    EXPECT_GE(found->GetRect().top, slider->GetRect().bottom);

    // Without stored settings it sits with its right edge at 640, at the top.
    EXPECT_EQ(640 - picker->GetWidth(), picker->GetRect().left);
    EXPECT_EQ(0, picker->GetRect().top);
    // This name is also the section under which the next test stores the position, so the two must
    // agree.
    EXPECT_STREQ("ColorPickerWindow", picker->GetSettingsName());
}

TEST_F(ColorPickerTest, AStoredPositionMovesThePickerAndATargetShowsInTheSwatch)
{
    SetWindowSettingsFileName("MW_Editor.ini");
    // The position has to be in the file before Open(), because the test expects the picker to
    // stand there as soon as it is open.
    ASSERT_TRUE(WriteSettingInt("MW_Editor.ini", "ColorPickerWindow", "Position X", 30));
    ASSERT_TRUE(WriteSettingInt("MW_Editor.ini", "ColorPickerWindow", "Position Y", 40));
    CPixelColor target(12, 34, 56, 78);
    CColorPickerWindow* picker = Open(&target);
    EXPECT_EQ(30, picker->GetRect().left);
    EXPECT_EQ(40, picker->GetRect().top);
    EXPECT_EQ(&target, picker->GetTargetColor());
    EXPECT_RGB(12, 34, 56, picker->GetSwatch()->GetColor());
    // The field and the slider keep their state; a null target changes no colour.
    picker->SetTargetColor(nullptr);
    EXPECT_RGB(12, 34, 56, picker->GetSwatch()->GetColor());
    EXPECT_EQ(64u, picker->GetLightnessSlider()->GetValue());
    // Closing writes the position back.
    picker->MoveTo(50, 60);
    // The picker is deleted by hand because its position is expected in the file once it is gone.
    // The default of -1 below tells a missing entry from the written 50 and 60.
    delete picker;
    EXPECT_EQ(50, ReadSettingInt("MW_Editor.ini", "ColorPickerWindow", "Position X", -1));
    EXPECT_EQ(60, ReadSettingInt("MW_Editor.ini", "ColorPickerWindow", "Position Y", -1));
}

TEST_F(ColorPickerTest, TheFieldRunsHueLeftToRightAndSaturationDownAtTheSliderLightness)
{
    CColorPickerWindow* picker = Open(nullptr);
    CHueGradientControl* field = picker->GetField();
    // Hue x / 255 x 360 degrees, saturation y / 127, lightness 0.5; alpha 255 everywhere.
    const struct { int x, y, r, g, b; } cases[] = {
        { 0, 0, 127, 127, 127 },        // no saturation: grey
        { 200, 0, 127, 127, 127 },
        { 0, 127, 255, 0, 0 },          // hue 0
        { 85, 127, 0, 255, 0 },         // hue 120
        { 170, 127, 0, 0, 255 },        // hue 240
        { 255, 127, 255, 0, 0 },        // hue 360
        { 0, 64, 191, 63, 63 },         // saturation 64 / 127, truncated
    };
    // Worked example for { 0, 64 }: S = 64 / 127 = 0.504 and L = 0.5, so the high channel is L + S
    // - L x S = 0.752, x 255 = 191.7, giving 191. The low one is 1 - 0.752 = 0.248, x 255 = 63.2,
    // giving 63.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const CPixelColor pixel = ImagePixel(field, c.x, c.y);
        EXPECT_RGB(c.r, c.g, c.b, pixel);
        EXPECT_EQ(255, pixel.m_Alpha);
    }

    // The slider sets the lightness: 0 black, 128 white, each label showing lightness x 255.
    CJSlider* slider = picker->GetLightnessSlider();
    // The slider starts at 64, so this order changes the value in each row. The last row proves
    // that red comes back after the field has been all black and all white.
    const struct { uint32_t value; int r, g, b; const char* label; } lightness[] = {
        { 0, 0, 0, 0, "0" }, { 128, 255, 255, 255, "255" }, { 64, 255, 0, 0, "127" },
    };
    for (const auto& l : lightness) {
        SCOPED_TRACE(l.value);
        // The label and the image are checked straight after the call with no frame in between, so
        // the slider's change must reach the picker and redraw the field at once.
        slider->SetValue(l.value, 0);
        EXPECT_EQ(l.label, Text(picker->GetLightnessLabel()));
        EXPECT_RGB(l.r, l.g, l.b, ImagePixel(field, 0, 127));
        EXPECT_RGB(l.r, l.g, l.b, ImagePixel(field, 255, 127));
        // At 64 the field holds many colours, so the scan for a single colour covers just the two
        // extremes.
        if (l.value != 64) {
            // Black throughout; white up to the float arithmetic's last bit: where L + S - L x S
            // rounds to just below 1, x 255 truncates to 254.
            int other = 0;
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 256; ++x) {
                    const CPixelColor pixel = ImagePixel(field, x, y);
                    // Black counts a channel that is not 0, white one that is below 254. Summing
                    // them gives one failure per lightness instead of up to 256 x 128 x 3 = 98304.
                    for (int channel : { int(pixel.m_Red), int(pixel.m_Green), int(pixel.m_Blue) })
                        other += l.value == 0 ? channel != 0 : channel < 254;
                }
            EXPECT_EQ(0, other) << "the whole field is one colour";
        }
        // The swatch waits for the next pick.
        EXPECT_RGB(127, 127, 127, picker->GetSwatch()->GetColor());
    }
}

TEST_F(ColorPickerTest, APressAndCapturedMovesPickIntoTheSwatchAndTheTarget)
{
    CTestCursor arrow(10), over(10), picking(10);
    CArrayPOD<CSequence*>& table = GetWindowCursorTable();
    // The position in the table is the cursor's id, so null entries are added to fill the gaps: 0
    // is the default arrow, 4 the cursor over the field and 6 the one while picking.
    for (int id = 0; id <= 6; ++id)
        table.Add(id == 0 ? &arrow : id == 4 ? &over : id == 6 ? &picking : nullptr);

    CPixelColor target(1, 2, 3, 4);
    CColorPickerWindow* picker = Open(&target);
    picker->GetLightnessSlider()->SetValue(64, 0);
    // The top-left corner: hue 0, saturation 0, grey of the lightness.
    const CPoint corner = FieldPoint(picker, 0, 0);
    // A frame without buttons comes first, so the hover cursor is seen before the press and the
    // next frame counts as a fresh press.
    Frame(corner.x, corner.y, 0);
    EXPECT_EQ(&over, GetMouseCursorSequence()) << "over the field";
    Drag(corner, 1);
    EXPECT_EQ("0", Text(picker->GetHueLabel()));
    EXPECT_EQ("0", Text(picker->GetSaturationLabel()));
    EXPECT_RGB(127, 127, 127, picker->GetSwatch()->GetColor());
    EXPECT_RGB(127, 127, 127, target);
    // The target began with alpha 4, so a pick replaces the alpha as well as the three colours.
    EXPECT_EQ(255, target.m_Alpha);
    EXPECT_EQ(&picking, GetMouseCursorSequence()) << "while picking";

    // Moving with the button held keeps picking: the middle is hue 180, saturation 0.5.
    Drag(FieldPoint(picker, 128, 64), 1);
    // A pick divides by the field's size, 128 / 256 x 360 = 180 and 64 / 128 = 0.5, while the
    // image divides by 255 and 127. The picked colour can therefore differ slightly from the pixel
    // under the mouse.
    EXPECT_EQ("180", Text(picker->GetHueLabel()));
    EXPECT_EQ("127", Text(picker->GetSaturationLabel()));
    EXPECT_LE(picker->GetHueLabel()->GetRect().right, picker->GetSaturationLabel()->GetRect().left)
        << "the longer numbers keep the labels apart";
    // Hue 180 with S and L at 0.5 has the high channels at 0.75 x 255 = 191 and the low one at
    // 0.25 x 255 = 63, both truncated.
    EXPECT_RGB(63, 191, 191, picker->GetSwatch()->GetColor());
    EXPECT_RGB(63, 191, 191, target);
    EXPECT_FLOAT_EQ(180.0f, picker->GetField()->GetHue());
    EXPECT_FLOAT_EQ(0.5f, picker->GetField()->GetSaturation());
    // The right edge approaches hue 360.
    Drag(FieldPoint(picker, 255, 64), 1);
    // 255 / 256 x 360 = 358.6, shown truncated; a pick inside the field cannot reach 360.
    EXPECT_EQ("358", Text(picker->GetHueLabel()));

    // Outside the field the last colour stays, also after the release.
    Drag(FieldPoint(picker, 128, 64), 1);
    // The button stays down while the mouse leaves past the lower right and then the left side.
    // The point is ignored rather than clamped to the edge: a clamped pick would change the hue
    // from 180.
    Drag(FieldPoint(picker, 300, 200), 1);
    Drag(FieldPoint(picker, -40, 64), 1);
    Frame(FieldPoint(picker, -40, 64).x, FieldPoint(picker, -40, 64).y, 0);
    EXPECT_RGB(63, 191, 191, target);
    EXPECT_EQ("180", Text(picker->GetHueLabel()));
    // Moving without a button picks nothing.
    Frame(corner.x, corner.y, 0);
    EXPECT_RGB(63, 191, 191, target);
    // A right press is not a pick.
    Frame(corner.x, corner.y, 2);
    // The right press is made on the grey corner, so a pick there would have turned the target to
    // 127, 127, 127.
    EXPECT_RGB(63, 191, 191, target);
    Frame(corner.x, corner.y, 0);

    // A lightness change leaves the swatch and the target alone; the next pick takes it.
    picker->GetLightnessSlider()->SetValue(0, 0);
    // The slider is now at black, yet the target keeps its colour until the press below picks the
    // same point again.
    EXPECT_RGB(63, 191, 191, target);
    Drag(FieldPoint(picker, 128, 64), 1);
    EXPECT_RGB(0, 0, 0, target);
    Frame(corner.x, corner.y, 0);
}

TEST_F(ColorPickerTest, APickerWithoutTargetStillShowsItsPicksAndCursorsFallBack)
{
    CTestCursor arrow(10);
    // The table has a single entry, so ids 4 and 6 lie past its end and both must fall back to
    // entry 0.
    GetWindowCursorTable().Add(&arrow);
    CColorPickerWindow* picker = Open(nullptr);
    EXPECT_EQ(&arrow, picker->GetField()->GetCursor(CPoint())) << "cursor 4 falls back to the default";
    Drag(FieldPoint(picker, 0, 127), 1);
    // With S = 127 / 128 the high channel is 0.5 + S / 2 = 0.996, x 255 = 254.004, giving 254. The
    // low ones are 0.004 x 255 = 0.996, giving 0. A pick on the bottom row thus stays just short
    // of full red.
    EXPECT_RGB(254, 0, 0, picker->GetSwatch()->GetColor());     // saturation 127 / 128
    EXPECT_EQ(&arrow, GetMouseCursorSequence());
    Frame(0, 0, 0);
    EXPECT_EQ(nullptr, picker->GetTargetColor());
    // ComputeColor answers the field's colour at any time.
    picker->GetLightnessSlider()->SetValue(128, 0);
    // No pick follows the slider change, so the white shows that the colour is worked out from the
    // current lightness. At lightness 1 hue and saturation no longer matter.
    EXPECT_RGB(255, 255, 255, picker->ComputeColor());
}

TEST_F(ColorPickerTest, FieldAndSwatchDrawTheirColoursUnderALineOfTheFocusBorderColour)
{
    CColorPickerWindow* picker = Open(nullptr);
    Drag(FieldPoint(picker, 0, 127), 1);        // the swatch turns red: saturation 127 / 128
    Frame(0, 0, 0);
    COffsetClippedProxyFrame frame(&m_Screen);
    m_pRoot->Draw(&frame);
    const CPixelColor& border = picker->GetField()->GetFocusBorderColor();
    const CRect& field = picker->GetField()->GetAbsoluteRect();
    const CRect& swatch = picker->GetSwatch()->GetAbsoluteRect();
    // The border line covers the image's row 0 without pushing the image down, so the first
    // visible row is 1 and the bottom one is still row 127. In row 1, S = 1 / 127 gives 0.504 x
    // 255 = 128 and 0.496 x 255 = 126.
    const struct { int x, y, r, g, b; } cases[] = {
        { field.left, field.top, border.m_Red, border.m_Green, border.m_Blue },
        { field.left + 200, field.top, border.m_Red, border.m_Green, border.m_Blue },
        { field.left, field.top + 1, 128, 126, 126 },     // saturation 1 / 127
        { field.left, field.bottom - 1, 255, 0, 0 },
        { field.left + 85, field.bottom - 1, 0, 255, 0 },
        { swatch.left + 5, swatch.top, border.m_Red, border.m_Green, border.m_Blue },
        { swatch.left + 5, swatch.top + 1, 254, 0, 0 },
        { swatch.right - 1, swatch.bottom - 1, 254, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const uint8_t* p = Pixel(c.x, c.y);
        EXPECT_EQ(c.r, int(p[0]));
        EXPECT_EQ(c.g, int(p[1]));
        EXPECT_EQ(c.b, int(p[2]));
    }
    // Without its image the field leaves what lies below it.
    picker->GetField()->SetShowImage(false);
    // The screen is overwritten before the second draw; otherwise the red pixel of the first draw
    // would still be there and the check would say nothing about the hidden image.
    m_Screen.Fill(CPixelColor(9, 9, 9, 255));
    m_pRoot->Draw(&frame);
    EXPECT_NE(255, int(Pixel(field.left, field.bottom - 1)[0]));
}

// Every pixel of the field, at every depth and many lightnesses, is the colour of its hue and
// saturation through HLSToRGB, each channel x 255 truncated, packed as the frame packs it; at 16
// bits both with the channel tables and without (the two packings differ).
TEST_F(ColorPickerTest, EveryPixelIsTheConversionOfItsHueAndSaturationAtEveryDepth)
{
    // The channel tables are global and rebuilt below, so a copy is kept and put back at the end
    // for the tests that follow.
    const CChannelTables savedTables = g_ChannelTables;
    // The values include both ends, the slider steps next to them, and 0.5 with the step just
    // above it, where the usual HLS conversion changes its formula.
    const float lightnesses[] = { 0.0f, 1.0f / 128.0f, 0.25f, 0.5f, 65.0f / 128.0f, 0.7f, 127.0f / 128.0f, 1.0f };
    const struct { uint32_t depth; bool tables; } depths[] = { { 32, false }, { 24, false }, { 16, false }, { 16, true } };
    // Truncates as the field does, then clamps, so a channel that rounding pushes just outside 0
    // to 1 still fits a byte.
    auto byte = [](float channel) {
        const int value = int(channel * 255.0f);
        return value < 0 ? 0 : value > 255 ? 255 : value;
    };
    for (const auto& d : depths) {
        // Clearing the tables for each row makes the rows independent: those marked false run
        // without tables whatever ran before.
        memset(&g_ChannelTables, 0, sizeof(g_ChannelTables));
        if (d.tables)
            BuildChannelTables();
        // The depth must be set before the field is made, since the field's image takes the depth
        // in force at construction.
        SetFrameBitDepth(d.depth);
        std::unique_ptr<CHueGradientControl> field(new (__FILE__, __LINE__) CHueGradientControl(nullptr));
        // The pointer is fetched once per depth, so the loop relies on SetLightness() redrawing
        // into this same image.
        CFrame* image = field->GetImage();
        ASSERT_EQ(int(d.depth), int(image->GetBitsPerPixel()));
        for (float lightness : lightnesses) {
            field->SetLightness(lightness);
            int differences = 0;
            for (int y = 0; y < CHueGradientControl::kHeight; ++y) {
                for (int x = 0; x < CHueGradientControl::kWidth; ++x) {
                    float r, g, b;
                    HLSToRGB(float(x) / 255.0f * 360.0f, float(y) / 127.0f, lightness, r, g, b);
                    // A 16-bit pixel has lost low bits, so it is compared in packed form with the
                    // expected colour packed the same way.
                    if (d.depth == 16) {
                        differences += image->GetPixel(x, y) != RGBTo565(uint32_t(byte(r)), uint32_t(byte(g)),
                                                                          uint32_t(byte(b)));
                        continue;
                    }
                    CPixelColor pixel(0, 0, 0, 0);
                    image->GetPixelColor(x, y, pixel);
                    // Alpha is compared at 32 bits alone; a 24-bit pixel has no byte to store it.
                    differences += pixel.m_Red != byte(r) || pixel.m_Green != byte(g) || pixel.m_Blue != byte(b) ||
                                   (d.depth == 32 && pixel.m_Alpha != 255);
                }
            }
            EXPECT_EQ(0, differences) << d.depth << " bits" << (d.tables ? " with tables" : "") << ", lightness "
                                      << lightness;
        }
    }
    g_ChannelTables = savedTables;
    SetFrameBitDepth(32);
}

TEST_F(ColorPickerTest, TheFieldTakesTheScreensDepth)
{
    SetFrameBitDepth(16);
    std::unique_ptr<CHueGradientControl> field(new (__FILE__, __LINE__) CHueGradientControl(nullptr));
    ASSERT_EQ(16, field->GetImage()->GetBitsPerPixel());
    const struct { int x, y; uint32_t r, g, b; } cases[] = {
        { 0, 127, 255, 0, 0 }, { 85, 127, 0, 255, 0 }, { 170, 127, 0, 0, 255 }, { 0, 0, 127, 127, 127 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RGBTo565(c.r, c.g, c.b), field->GetImage()->GetPixel(c.x, c.y)) << c.x << "," << c.y;
    SetFrameBitDepth(24);
    // A new field is needed because the existing one was made at 16 bits. reset() takes the
    // finished new field and then deletes the old one.
    field.reset(new (__FILE__, __LINE__) CHueGradientControl(nullptr));
    ASSERT_EQ(24, field->GetImage()->GetBitsPerPixel());
    CPixelColor green(0, 0, 0, 0);
    ASSERT_TRUE(field->GetImage()->GetPixelColor(85, 127, green));
    EXPECT_RGB(0, 255, 0, green);
    // The depth is global, so it goes back to the 32 bits the other tests in this fixture count
    // on.
    SetFrameBitDepth(32);
}

} // namespace
