// A window tree drawn onto the screen frame of a real X display (run under Xvfb by its own ctest
// entry, a 24-bit root): two overlapping children inside a half-opaque parent, one of them half
// opaque itself, and a bevelled window with the "><" glyph. What Flip shows is read back with
// ImageMagick's "import" and checked against the colours the blends must give and, pixel for
// pixel, against the same tree drawn into a plain frame.
#include "DisplayTestSupport.h"
#include "WindowTestSupport.h"

#include "OffsetClippedProxyFrame.h"

using namespace DisplayTestSupport;
using namespace WindowTestSupport;

namespace {

// Fills itself grey, frames itself with a raised bevel on all four edges and draws its text at
// (60, 40).
class CBevelWindow : public CProbeWindow
{
public:
    using CProbeWindow::CProbeWindow;
    void Draw(COffsetClippedProxyFrame* frame) override
    {
        CProbeWindow::Draw(frame);
        CRect whole;
        whole.Set(0, 0, GetWidth(), GetHeight());
        DrawBevelBox(GetFont(), frame, whole, 1, 15, 0);
        DrawText(frame, 60, 40, 0);
    }
};

class WindowDisplayTest : public CWindowDisplayTest
{
protected:
    CProbeWindow* Make(CJWindow* parent, const char* text, int x, int y, int w, int h, const CPixelColor& fill)
    {
        CProbeWindow* window = new (__FILE__, __LINE__) CProbeWindow(nullptr, text);
        window->SetRectXYWH(x, y, w, h);
        window->m_Fill = true;
        window->m_FillColor = fill;
        if (parent)
            parent->AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        return window;
    }

    // The tree on an 800 x 600 screen (its children front to back as listed):
    //   root      (0, 0)     800 x 600, opaque (40, 40, 40)
    //   bevel     (450, 100) 120 x 80,  opaque (128, 128, 128), raised bevel, "><" at (60, 40)
    //   panel     (100, 100) 300 x 200, blue, opacity 0.5
    //     front   (60, 50)   100 x 80,  red, opacity 0.5: a quarter of its alpha on the screen
    //     back    (20, 20)   100 x 80,  green, opaque: half of its alpha through the panel
    void BuildTree()
    {
        m_pRoot = Make(nullptr, "root", 0, 0, 800, 600, CPixelColor(40, 40, 40, 255));
        CBevelWindow* bevel = new (__FILE__, __LINE__) CBevelWindow(nullptr, "><");
        bevel->SetRectXYWH(450, 100, 120, 80);
        bevel->m_Fill = true;
        bevel->m_FillColor = CPixelColor(128, 128, 128, 255);
        m_pRoot->AddChild(bevel, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        CProbeWindow* panel = Make(m_pRoot, "panel", 100, 100, 300, 200, CPixelColor(0, 0, 255, 255));
        panel->SetOpacity(0.5f);
        CProbeWindow* front = Make(panel, "front", 60, 50, 100, 80, CPixelColor(255, 0, 0, 255));
        front->SetOpacity(0.5f);
        Make(panel, "back", 20, 20, 100, 80, CPixelColor(0, 255, 0, 255));
        ASSERT_EQ(std::string("><panel"), Order(m_pRoot));
        ASSERT_EQ(std::string("frontback"), Order(panel));
    }

};

// c over the background at alpha a (0 to 1), per channel, as 0xRRGGBB.
uint32_t Over(uint32_t background, int r, int g, int b, float a)
{
    const int channels[3] = { r, g, b };
    uint32_t result = 0;
    for (int i = 0; i < 3; ++i) {
        const float under = float(background >> (16 - 8 * i) & 0xFF);
        result |= uint32_t(under + (float(channels[i]) - under) * a + 0.5f) << (16 - 8 * i);
    }
    return result;
}

TEST_F(WindowDisplayTest, TheTreeOnTheScreenShowsItsBlendsBevelAndGlyph)
{
    OpenX11Window(32);
    if (HasFatalFailure())
        return;
    SetCharHeight(*m_Font, 15);         // bevels of 3 rings
    BuildTree();
    if (HasFatalFailure())
        return;
    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pRoot, shot));
    ASSERT_EQ(1024, shot.m_Width);
    ASSERT_EQ(768, shot.m_Height);

    const uint32_t root = 0x282828;
    EXPECT_EQ(root, shot.At(0, 0));
    EXPECT_EQ(root, shot.At(799, 599));
    EXPECT_EQ(0x000000u, shot.At(800, 300)) << "outside SDL's window";

    // The panel and its children, each blend within rounding of the exact one.
    const uint32_t panel = Over(root, 0, 0, 255, 0.5f);
    const uint32_t back = Over(panel, 0, 255, 0, 0.5f);
    ExpectNear(panel, shot.At(105, 105), 2);
    ExpectNear(panel, shot.At(399, 299), 2);
    EXPECT_EQ(root, shot.At(400, 300)) << "the panel ends at 400, 300";
    ExpectNear(back, shot.At(130, 130), 2);
    ExpectNear(Over(back, 255, 0, 0, 0.25f), shot.At(200, 180), 2);      // front covers back
    ExpectNear(Over(panel, 255, 0, 0, 0.25f), shot.At(250, 220), 2);
    EXPECT_NE(shot.At(200, 180), shot.At(130, 130));

    // The bevel: light (white at 24) on top and left, dark (black at 128) on right and bottom,
    // three rings deep; the glyph "><" in the highlight colour, centred on (509, 140).
    const uint32_t grey = 0x808080;
    const uint32_t light = Over(grey, 255, 255, 255, 24.0f / 255.0f);
    const uint32_t dark = Over(grey, 0, 0, 0, 128.0f / 255.0f);
    for (int ring = 0; ring < 3; ++ring) {
        ExpectNear(light, shot.At(500, 100 + ring), 2);
        ExpectNear(light, shot.At(450 + ring, 140), 2);
        ExpectNear(dark, shot.At(569 - ring, 140), 2);
        ExpectNear(dark, shot.At(500, 179 - ring), 2);
    }
    EXPECT_EQ(grey, shot.At(500, 103));
    EXPECT_EQ(grey, shot.At(566, 140));
    const uint32_t highlight = 0x3F9AFF;
    const int cross[][2] = { { 507, 138 }, { 508, 139 }, { 509, 140 }, { 510, 141 }, { 511, 142 },
                             { 511, 138 }, { 510, 139 }, { 508, 141 }, { 507, 142 } };
    for (const auto& p : cross)
        EXPECT_EQ(highlight, shot.At(p[0], p[1])) << p[0] << "," << p[1];
    EXPECT_EQ(grey, shot.At(509, 139));
    EXPECT_EQ(grey, shot.At(506, 138));

    // Every pixel of the screen as the same tree draws it into a plain 32-bit frame.
    {
        COffsetClippedProxyFrame frame(&m_Screen);
        m_pRoot->Draw(&frame);
    }
    int differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const uint8_t* p = Pixel(x, y);
            const uint32_t expected = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            if (shot.At(x, y) != expected && ++differing <= 5)
                ADD_FAILURE() << x << "," << y << std::hex << ": shown " << shot.At(x, y)
                              << ", drawn " << expected;
        }
    EXPECT_EQ(0, differing);
}

} // namespace
