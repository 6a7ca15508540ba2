// The alpha theme: window initialisation, classic and alpha border drawing, and its skins.
#include "WindowTestSupport.h"

#include "BlitTrans.h"
#include "FileListList.h"
#include "FontList.h"
#include "FrameList.h"
#include "JButton.h"
#include "JFrameWindow.h"
#include "JStatic.h"
#include "JWindowAlphaTheme.h"
#include "Message.h"
#include "ScreenWindow.h"
#include "TestIsolation.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

using namespace WindowTestSupport;

namespace {

const bool s_Registered = TestIsolation::AddReset([] {
    CFrameList* frames = GetFramesList();
    frames->GetCount();
    frames->RemoveAll();
    GetFileListList()->Unregister(frames);
    CFontList* fonts = GetFontList();
    fonts->GetCount();
    fonts->RemoveAll();
    GetFileListList()->Unregister(fonts);
});

class JWindowAlphaThemeTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        AddFrame("Frames/Unused", 8, 8, CPixelColor(1, 1, 1, 255));   // item 0: "none"
        m_pWindow.reset(new (__FILE__, __LINE__) CProbeWindow(nullptr, "w"));
        m_pWindow->SetRectXYWH(0, 0, 100, 60);
    }
    void TearDown() override
    {
        m_pWindow.reset();
    }

    // A 32-bit frame of one colour with its hot spot at (hx, hy); its index in the frame list.
    int32_t AddFrame(const char* name, int width, int height, const CPixelColor& color, int hx = 0, int hy = 0)
    {
        CFrame* frame = new (__FILE__, __LINE__) CFrame;
        frame->Create(uint32_t(width), uint32_t(height), 32);
        frame->Fill(color);
        frame->SetOffset(-hx, -hy);
        GetFramesList()->AddEntry(frame, name);
        return int32_t(GetFramesList()->GetCount() - 1);
    }
    // A mask whose every pixel is fully transparent.
    int32_t AddClearMask(const char* name, int width, int height, int hx, int hy)
    {
        int32_t index = AddFrame(name, width, height, CPixelColor(9, 9, 9, 255), hx, hy);
        CFrame* frame = GetFramesList()->GetItem(uint32_t(index));
        for (int y = 0; y < height; ++y)
            memset(frame->GetPixels() + size_t(frame->GetPlane0RowOffsets()[y]) * 4, 0, size_t(width) * 4);
        return index;
    }

    void DrawBorder(CSkinBorder* border, bool background, bool frame, bool special = false)
    {
        COffsetClippedProxyFrame surface(&m_Screen);
        CRect rect;
        rect.Set(0, 0, m_pWindow->GetWidth(), m_pWindow->GetHeight());
        CJWindowAlphaTheme::DrawBorder(m_pWindow.get(), &surface, rect, border, background, special, frame);
    }
    std::string At(int x, int y)
    {
        const uint8_t* p = Pixel(x, y);
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
               std::to_string(p[3]);
    }
    std::unique_ptr<CProbeWindow> m_pWindow;
};

TEST_F(JWindowAlphaThemeTest, ThemeOwnsOptionsAndInitialisesWindows)
{
    CJWindowAlphaTheme theme;
    ASSERT_TRUE(theme.GetOptions());
    EXPECT_TRUE(theme.GetOptions()->m_pWindowBorder);
    EXPECT_EQ(nullptr, theme.GetWindowTexture(m_pWindow.get()));

    CAlphaSkinData* options = theme.GetOptions();
    options->m_SpaceBetweenControls = 0x1FF;        // low byte 255: unset
    options->m_Margin = 0x105;                      // low byte 5
    CProbeWindow window(nullptr, "x");
    theme.InitWindow(&window, nullptr);
    EXPECT_EQ(g_pDefaultWindowFont, window.GetFont());
    EXPECT_EQ(-1, window.GetSiblingSpacing());
    EXPECT_EQ(5, window.GetOuterMargin());

    int32_t texture = AddFrame("Frames/Texture", 8, 8, CPixelColor(200, 0, 0, 255));
    static_cast<CAlphaSkinBorder*>(options->m_pWindowBorder)->SetPropertyFromText(
        "Background Texture", CJString("Frames/Texture"), nullptr);
    EXPECT_EQ(GetFramesList()->GetItem(uint32_t(texture)), theme.GetWindowTexture(m_pWindow.get()));
}

TEST_F(JWindowAlphaThemeTest, ClassicBorderDrawsTwoLinesPerSideAroundTheFill)
{
    CClassicSkinBorder border;
    border.m_TopOuterColor = CPixelColor(10, 0, 0, 255);
    border.m_TopInnerColor = CPixelColor(20, 0, 0, 255);
    border.m_BottomInnerColor = CPixelColor(30, 0, 0, 255);
    border.m_BottomOuterColor = CPixelColor(40, 0, 0, 255);
    border.m_TextureMargin = 3;
    border.SetPropertyFromText("Background Color", CJString("0,50,0,255"), nullptr);
    DrawBorder(&border, true, true);
    EXPECT_EQ("10,0,0,255", At(0, 0));
    EXPECT_EQ("10,0,0,255", At(0, 59));     // left outer line runs to the bottom
    EXPECT_EQ("20,0,0,255", At(1, 1));
    EXPECT_EQ("40,0,0,255", At(99, 30));
    EXPECT_EQ("40,0,0,255", At(50, 59));
    EXPECT_EQ("30,0,0,255", At(98, 30));
    EXPECT_EQ("30,0,0,255", At(50, 58));
    EXPECT_EQ("0,0,0,0", At(2, 30)) << "inside the lines, outside the margin";
    EXPECT_EQ("0,50,0,255", At(3, 30));
    EXPECT_EQ("0,50,0,255", At(96, 56));
    EXPECT_EQ("0,0,0,0", At(100, 30));
}

TEST_F(JWindowAlphaThemeTest, AlphaBackgroundBandsFollowTheCornerMasks)
{
    AddFrame("Frames/Texture", 8, 8, CPixelColor(200, 0, 0, 255));
    AddClearMask("Frames/TL", 16, 16, 0, 0);        // bounds {0, 0, 16, 16}
    AddClearMask("Frames/TR", 16, 16, 16, 0);       // bounds {-16, 0, 0, 16}
    CAlphaSkinBorder border;
    border.SetPropertyFromText("Background Texture", CJString("Frames/Texture"), nullptr);
    border.SetPropertyFromText("Top Left Alpha", CJString("Frames/TL"), nullptr);
    border.SetPropertyFromText("Top Right Alpha", CJString("Frames/TR"), nullptr);
    DrawBorder(&border, true, false);
    EXPECT_EQ("0,0,0,0", At(5, 5)) << "the top-left mask's transparency";
    EXPECT_EQ("0,0,0,0", At(15, 15));
    EXPECT_EQ("200,0,0,255", At(16, 0)) << "the top band starts at 16";
    EXPECT_EQ("200,0,0,255", At(83, 15)) << "and ends at 84";
    EXPECT_EQ("0,0,0,0", At(84, 5));
    EXPECT_EQ("200,0,0,255", At(0, 16)) << "the middle band from y 16";
    EXPECT_EQ("200,0,0,255", At(99, 59));
    EXPECT_EQ("0,0,0,0", At(100, 30));

    // Without masks one tiled blit covers the rectangle; without texture the colour fills it.
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    CAlphaSkinBorder plain;
    plain.SetPropertyFromText("Background Texture", CJString("Frames/Texture"), nullptr);
    DrawBorder(&plain, true, false);
    EXPECT_EQ("200,0,0,255", At(0, 0));
    EXPECT_EQ("200,0,0,255", At(99, 59));
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    CAlphaSkinBorder bare;
    bare.SetPropertyFromText("Background Color", CJString("0,0,90,255"), nullptr);
    DrawBorder(&bare, true, false);
    EXPECT_EQ("0,0,90,255", At(50, 30));
}

TEST_F(JWindowAlphaThemeTest, AlphaFrameEdgesCornersAndTheUnsetTopLeft)
{
    AddClearMask("Frames/CornerTL", 20, 4, 0, 0);           // bounds right 20, draws nothing
    AddClearMask("Frames/CornerTR", 20, 4, 20, 0);          // bounds {-20, 0, 0, 4}
    AddFrame("Frames/Edge", 4, 4, CPixelColor(0, 0, 200, 255));
    int32_t decal = AddFrame("Frames/Decal", 2, 2, CPixelColor(0, 120, 0, 255), 1, 0);
    CAlphaSkinBorder border;
    border.SetPropertyFromText("Top Center Highlight", CJString("Frames/Edge"), nullptr);
    border.SetPropertyFromText("Top Right Highlight", CJString("Frames/CornerTR"), nullptr);
    border.SetPropertyFromText("Top Overlap Ammount", CJString("3"), nullptr);
    border.m_TopCenterDecal = decal;

    DrawBorder(&border, false, true);       // top left unset: nothing at all
    EXPECT_EQ("0,0,0,0", At(30, 1));
    EXPECT_EQ("0,0,0,0", At(50, 0));

    border.SetPropertyFromText("Top Left Highlight", CJString("Frames/CornerTL"), nullptr);
    DrawBorder(&border, false, true);
    EXPECT_EQ("0,0,0,0", At(15, 1));
    EXPECT_EQ("0,0,200,255", At(16, 1)) << "19 minus the overlap of 3";
    EXPECT_EQ("0,0,200,255", At(82, 1)) << "W + TR.left + overlap = 83";
    EXPECT_EQ("0,0,0,0", At(83, 1));
    EXPECT_EQ("0,120,0,255", At(49, 0)) << "the top decal, centred";
    EXPECT_EQ("0,120,0,255", At(50, 1));

    // Overlapping corners: the edge runs from -overlap to W + overlap.
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    border.m_OverlapCorners = 1;
    DrawBorder(&border, false, true);
    EXPECT_EQ("0,0,200,255", At(8, 1));
    EXPECT_EQ("0,0,200,255", At(98, 1));
    // The unset side edges draw the frame list's first frame: only the top left is tested.
    EXPECT_EQ("1,1,1,255", At(0, 1));
    EXPECT_EQ("1,1,1,255", At(0, 30));
}

// The window sits at (20, 20) on the screen, so what a border draws outside it stays visible.
class JWindowAlphaBorderOutsideTest : public JWindowAlphaThemeTest
{
protected:
    void Draw(CSkinBorder* border, bool background, bool frame)
    {
        COffsetClippedProxyFrame surface(&m_Screen);
        surface.SetOffset(-20, -20);
        CRect rect;
        rect.Set(0, 0, 100, 60);
        CJWindowAlphaTheme::DrawBorder(m_pWindow.get(), &surface, rect, border, background, false, frame);
    }
    std::string In(int x, int y) { return At(x + 20, y + 20); }      // window coordinates

    // A 32-bit frame whose pixel (x, y) has the colour pattern(x, y); hot spot at (hx, hy).
    template <class TPattern>
    int32_t AddPattern(const char* name, int width, int height, int hx, int hy, TPattern pattern)
    {
        int32_t index = AddFrame(name, width, height, CPixelColor(0, 0, 0, 255), hx, hy);
        CFrame* frame = GetFramesList()->GetItem(uint32_t(index));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const CPixelColor c = pattern(x, y);
                uint8_t* p = frame->GetPixels() + (size_t(frame->GetPlane0RowOffsets()[y]) + size_t(x)) * 4;
                p[0] = c.m_Red;
                p[1] = c.m_Green;
                p[2] = c.m_Blue;
                p[3] = c.m_Alpha;
            }
        return index;
    }
    static std::string Rgba(int r, int g, int b, int a = 255)
    {
        return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "," + std::to_string(a);
    }
};

// Bottom masks cut the bottom band; the side offsets let the texture reach past every side; the
// masks take the texture as it lies where they land, and their alpha shapes the corners.
TEST_F(JWindowAlphaBorderOutsideTest, BottomMasksAndSideOffsetsPlaceTheBands)
{
    // Texture pixel (x, y) is (20x, 20y, 77): the colour tells where in the texture it came from.
    AddPattern("Frames/Texture", 8, 8, 0, 0,
               [](int x, int y) { return CPixelColor(uint8_t(20 * x), uint8_t(20 * y), 77, 255); });
    auto tex = [](int x, int y) { return Rgba(20 * (x & 7), 20 * (y & 7), 77); };
    // Bottom left: opaque in its left half only. Bottom right: clear.
    AddPattern("Frames/BL", 16, 16, 0, 16,
               [](int x, int) { return CPixelColor(9, 9, 9, x < 8 ? 255 : 0); });   // bounds {0, -16, 16, 0}
    AddClearMask("Frames/BR", 16, 16, 16, 16);                                        // bounds {-16, -16, 0, 0}
    CAlphaSkinBorder border;
    border.SetPropertyFromText("Background Texture", CJString("Frames/Texture"), nullptr);
    border.SetPropertyFromText("Bottom Left Alpha", CJString("Frames/BL"), nullptr);
    border.SetPropertyFromText("Bottom Right Alpha", CJString("Frames/BR"), nullptr);
    border.m_LeftSideOffset = 3;
    border.m_TopSideOffset = 2;
    border.m_RightSideOffset = 4;
    border.m_BottomSideOffset = 5;
    Draw(&border, true, false);

    // The middle band {-3, 0, 104, 44}: no top masks, the bottom ones start at 60 - 16.
    EXPECT_EQ(tex(-3, 10), In(-3, 10));
    EXPECT_EQ("0,0,0,0", In(-4, 10));
    EXPECT_EQ(tex(103, 43), In(103, 43));
    EXPECT_EQ("0,0,0,0", In(104, 43));
    EXPECT_EQ("0,0,0,0", In(-1, 44)) << "the middle band ends where the bottom masks start";
    // The top band {0, -2, 100, 0}.
    EXPECT_EQ(tex(50, -2), In(50, -2));
    EXPECT_EQ("0,0,0,0", In(50, -3));
    EXPECT_EQ("0,0,0,0", In(-1, -1));
    EXPECT_EQ("0,0,0,0", In(100, -1));
    // The bottom band {16, 44, 84, 65}, between the masks and past the bottom.
    EXPECT_EQ(tex(16, 44), In(16, 44));
    EXPECT_EQ(tex(83, 64), In(83, 64));
    EXPECT_EQ("0,0,0,0", In(84, 50));
    EXPECT_EQ("0,0,0,0", In(50, 65));
    // The corners: the bottom-left mask shows the texture where its alpha is, nothing elsewhere.
    EXPECT_EQ(tex(2, 50), In(2, 50));
    EXPECT_EQ(tex(7, 59), In(7, 59));
    EXPECT_EQ("0,0,0,0", In(8, 50));
    EXPECT_EQ("0,0,0,0", In(15, 59));
    EXPECT_EQ("0,0,0,0", In(90, 50));
    EXPECT_EQ("0,0,0,0", In(2, 60)) << "no band below a mask";
}

// An opaque corner mask shows exactly what the bands would show there, also for a texture whose
// hot spot is not its top left (every blit of a frame reads it relative to its hot spot).
TEST_F(JWindowAlphaBorderOutsideTest, OpaqueMaskMatchesTheTextureAroundIt)
{
    AddPattern("Frames/Texture", 8, 8, 2, 3,
                                       [](int x, int y) { return CPixelColor(uint8_t(20 * x), uint8_t(20 * y), 5, 255); });
    AddPattern("Frames/TL", 6, 6, 0, 0, [](int, int) { return CPixelColor(9, 9, 9, 255); });
    CAlphaSkinBorder plain;
    plain.SetPropertyFromText("Background Texture", CJString("Frames/Texture"), nullptr);
    Draw(&plain, true, false);
    std::string expected[6][6];
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            expected[y][x] = In(x, y);
    ASSERT_NE(expected[0][0], expected[0][1]);

    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    CAlphaSkinBorder masked;
    masked.SetPropertyFromText("Background Texture", CJString("Frames/Texture"), nullptr);
    masked.SetPropertyFromText("Top Left Alpha", CJString("Frames/TL"), nullptr);
    Draw(&masked, true, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(expected[y][x], In(x, y)) << x << "," << y;
}

// The bottom, left and right edges tile their pictures from the window's origin between the
// corners (the corners here are clear, so the edges' ends show); their decals sit centred.
TEST_F(JWindowAlphaBorderOutsideTest, SideAndBottomEdgesWrapBetweenTheCorners)
{
    AddClearMask("Frames/TL", 6, 6, 0, 0);          // bounds {0, 0, 6, 6}
    AddClearMask("Frames/TR", 6, 6, 6, 0);          // bounds {-6, 0, 0, 6}
    AddClearMask("Frames/BL", 6, 6, 0, 2);          // bounds {0, -2, 6, 4}
    AddClearMask("Frames/BR", 6, 6, 6, 2);          // bounds {-6, -2, 0, 4}
    // Edge pictures that tell their column (top and bottom) or row (sides).
    AddPattern("Frames/TC", 5, 3, 0, 0, [](int x, int) { return CPixelColor(uint8_t(100 + x), 0, 0, 255); });
    AddPattern("Frames/BC", 5, 3, 0, 0, [](int x, int) { return CPixelColor(uint8_t(150 + x), 1, 0, 255); });
    AddPattern("Frames/CL", 3, 5, 0, 0, [](int, int y) { return CPixelColor(0, uint8_t(100 + y), 0, 255); });
    AddPattern("Frames/CR", 3, 5, 0, 0, [](int, int y) { return CPixelColor(0, 0, uint8_t(100 + y), 255); });
    AddFrame("Frames/BottomDecal", 2, 2, CPixelColor(7, 200, 7, 255), 1, 0);
    AddFrame("Frames/LeftDecal", 2, 2, CPixelColor(8, 200, 8, 255), 0, 1);
    AddFrame("Frames/RightDecal", 2, 2, CPixelColor(9, 200, 9, 255), 0, 1);
    CAlphaSkinBorder border;
    const char* const settings[][2] = {
        { "Top Left Highlight", "Frames/TL" }, { "Top Right Highlight", "Frames/TR" },
        { "Bottom Left Highlight", "Frames/BL" }, { "Bottom Right Highlight", "Frames/BR" },
        { "Top Center Highlight", "Frames/TC" }, { "Bottom Center Highlight", "Frames/BC" },
        { "Center Left Highlight", "Frames/CL" }, { "Center Right Highlight", "Frames/CR" },
        { "Bottom Center Decal", "Frames/BottomDecal" }, { "Left Center Decal", "Frames/LeftDecal" },
        { "Right Center Decal", "Frames/RightDecal" },
    };
    for (const auto& setting : settings)
        border.SetPropertyFromText(setting[0], CJString(setting[1]), nullptr);
    ASSERT_NE(0, border.m_RightCenterDecal);
    auto top = [](int x) { return Rgba(100 + x % 5, 0, 0); };
    auto bottom = [](int x) { return Rgba(150 + x % 5, 1, 0); };
    auto left = [](int y) { return Rgba(0, 100 + y % 5, 0); };
    auto right = [](int y) { return Rgba(0, 0, 100 + y % 5); };
    Draw(&border, false, true);

    // Top: {TL.right - 1, 0, W + TR.left, 3}.
    EXPECT_EQ("0,0,0,0", In(4, 1));
    EXPECT_EQ(top(5), In(5, 1));
    EXPECT_EQ(top(93), In(93, 2));
    EXPECT_EQ("0,0,0,0", In(94, 1));
    // Bottom: {BL.right - 1, 0, W + BR.left, 3} below the bottom edge.
    EXPECT_EQ("0,0,0,0", In(4, 61));
    EXPECT_EQ(bottom(5), In(5, 60));
    EXPECT_EQ(bottom(48), In(48, 62));
    EXPECT_EQ(bottom(93), In(93, 61));
    EXPECT_EQ("0,0,0,0", In(94, 61));
    EXPECT_EQ("0,0,0,0", In(20, 63));
    // Left: rows TL.bottom - 1 up to H + BL.top.
    EXPECT_EQ("0,0,0,0", In(1, 4));
    EXPECT_EQ(left(5), In(0, 5));
    EXPECT_EQ(left(28), In(2, 28));
    EXPECT_EQ(left(57), In(1, 57));
    EXPECT_EQ("0,0,0,0", In(1, 58));
    EXPECT_EQ("0,0,0,0", In(3, 20));
    // Right: the same rows, from the right edge outwards.
    EXPECT_EQ(right(5), In(100, 5));
    EXPECT_EQ(right(33), In(102, 33));
    EXPECT_EQ(right(57), In(101, 57));
    EXPECT_EQ("0,0,0,0", In(100, 58));
    EXPECT_EQ("0,0,0,0", In(103, 20));
    // Decals: bottom at (W / 2, H), left at (0, H / 2), right at (W, H / 2).
    EXPECT_EQ("7,200,7,255", In(49, 60));
    EXPECT_EQ("7,200,7,255", In(50, 61));
    EXPECT_EQ(bottom(51), In(51, 60));
    EXPECT_EQ("8,200,8,255", In(0, 29));
    EXPECT_EQ("8,200,8,255", In(1, 30));
    EXPECT_EQ(left(31), In(1, 31));
    EXPECT_EQ("9,200,9,255", In(100, 29));
    EXPECT_EQ("9,200,9,255", In(101, 30));
    EXPECT_EQ(right(28), In(101, 28));

    // Overlapping corners: every edge runs the whole side.
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    border.m_OverlapCorners = 1;
    Draw(&border, false, true);
    EXPECT_EQ(top(3), In(3, 2));
    EXPECT_EQ(top(99), In(99, 0));
    EXPECT_EQ(bottom(0), In(0, 60)) << "the left edge stops above it";
    EXPECT_EQ(bottom(99), In(99, 61));
    EXPECT_EQ(left(0), In(2, 0));
    EXPECT_EQ(left(59), In(0, 59));
    EXPECT_EQ(right(0), In(100, 0));
    EXPECT_EQ(right(59), In(102, 59));
    EXPECT_EQ("0,0,0,0", In(100, 60));
}

TEST_F(JWindowAlphaThemeTest, SpecialTopRightCornerReplacesTheOrdinaryOne)
{
    AddFrame("Frames/TL", 2, 2, CPixelColor(5, 5, 5, 255));
    AddFrame("Frames/TR", 4, 4, CPixelColor(60, 0, 0, 255), 4, 0);
    AddFrame("Frames/Special", 4, 4, CPixelColor(0, 60, 0, 255), 4, 0);
    CAlphaSkinBorder border;
    border.SetPropertyFromText("Top Left Highlight", CJString("Frames/TL"), nullptr);
    border.SetPropertyFromText("Top Right Highlight", CJString("Frames/TR"), nullptr);
    DrawBorder(&border, false, true, true);
    EXPECT_EQ("60,0,0,255", At(98, 1)) << "no special corner set";
    border.SetPropertyFromText("Special Top Right Highlight", CJString("Frames/Special"), nullptr);
    DrawBorder(&border, false, true, false);
    EXPECT_EQ("60,0,0,255", At(98, 1)) << "no close button";
    DrawBorder(&border, false, true, true);
    EXPECT_EQ("0,60,0,255", At(98, 1));
}

TEST_F(JWindowAlphaThemeTest, ChildBorderIsClippedToItsParent)
{
    AddFrame("Frames/Texture", 8, 8, CPixelColor(200, 0, 0, 255));
    CProbeWindow parent(nullptr, "parent");
    parent.SetRectXYWH(0, 0, 50, 40);
    CProbeWindow* child = new (__FILE__, __LINE__) CProbeWindow(&parent, "child");
    parent.AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    child->SetRectXYWH(30, 10, 40, 20);
    CAlphaSkinBorder border;
    border.SetPropertyFromText("Background Texture", CJString("Frames/Texture"), nullptr);
    COffsetClippedProxyFrame surface(&m_Screen);
    surface.SetOffset(-30, -10);        // the child's own coordinates
    CRect rect;
    rect.Set(0, 0, 40, 20);
    CJWindowAlphaTheme::DrawBorder(child, &surface, rect, &border, true, false, false);
    EXPECT_EQ("200,0,0,255", At(49, 15));
    EXPECT_EQ("0,0,0,0", At(50, 15)) << "outside the parent";
    CRect after;
    surface.GetBounds(after);
    EXPECT_GT(after.right, 40) << "the clip is put back";
}

} // namespace

namespace {

// A button whose pointer-inside state a test sets.
class CStateButton : public CJButton
{
public:
    using CJButton::CJButton;
    void SetPointerInside(bool inside) { m_PointerInside = inside; }
    // The pictures without the size and placement that the public setters also change.
    void SetPictures(CFrame* normal, CFrame* pressed, CFrame* hover, CFrame* disabled, bool centre = false)
    {
        m_pNormalImage = normal;
        m_pPressedImage = pressed;
        m_pHoverImage = hover;
        m_pDisabledImage = disabled;
        m_CentreImage = centre ? 1 : 0;
    }
};

// Windows made while an alpha theme is the default theme.
class JWindowAlphaSkinTest : public JWindowAlphaThemeTest
{
protected:
    void SetUp() override
    {
        JWindowAlphaThemeTest::SetUp();
        g_pDefaultSkinTheme = &m_Alpha;
    }
    CJWindowAlphaTheme  m_Alpha;
};

TEST_F(JWindowAlphaSkinTest, FrameWindowCaptionHeightAndFont)
{
    CFont heading;
    heading.SetPointSize(20.0f);
    SetCharHeight(*m_Font, 12);
    {
        CJFrameWindow untitled(nullptr, CJString(""));
        EXPECT_EQ(0, untitled.GetClientOffsetY());
    }
    CJFrameWindow window(nullptr, CJString("Title"));
    EXPECT_EQ(12 + 8 + 2, window.GetClientOffsetY()) << "-1: from the window's font";
    m_Alpha.GetOptions()->m_ContentsOffsetWhenTitle = 0;
    EXPECT_EQ(0, window.GetClientOffsetY()) << "0: no caption band even with a caption";
    m_Alpha.GetOptions()->m_ContentsOffsetWhenTitle = 31;
    EXPECT_EQ(31, window.GetClientOffsetY());
    EXPECT_EQ(g_pDefaultWindowFont, window.GetCaptionFont());
}

TEST_F(JWindowAlphaSkinTest, CaptionIsDrawnAboveTheClipWithANegativeHeadingOffset)
{
    m_Alpha.GetOptions()->m_WindowHeadingOffset = -40;
    CJFrameWindow window(nullptr, CJString("MMMM"));
    window.SetRectXYWH(0, 0, 200, 100);
    COffsetClippedProxyFrame surface(&m_Screen);
    surface.SetOffset(0, -60);                  // the window's top at screen row 60
    CRect clip;
    clip.Set(0, 0, 200, 100);
    surface.SetClipRect(clip);
    window.DrawSkinForeground(&surface);
    bool inkAbove = false;
    for (int y = 0; y < 60 && !inkAbove; ++y)
        for (int x = 0; x < 200 && !inkAbove; ++x)
            inkAbove = Pixel(x, y)[3] != 0;
    EXPECT_TRUE(inkAbove) << "the caption lies above the window and its clip";
    CRect after;
    surface.GetBounds(after);
    EXPECT_EQ(0, after.top) << "the clip is put back";
}

// A caption given after its window was sized (a long player's name over a narrow panel) is
// wider than the window: it reaches over the parent at both sides, as the border's title plate
// does, and stops at the parent's edges.
TEST_F(JWindowAlphaSkinTest, WideCaptionSpreadsOverTheParentAndStopsAtItsEdges)
{
    CProbeWindow parent(nullptr, "parent");
    parent.SetRectXYWH(0, 0, 200, 100);
    CJFrameWindow* window = new (__FILE__, __LINE__) CJFrameWindow(&parent, CJString("-"));
    parent.AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    window->SetText(CJString("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
    window->SetRectXYWH(50, 20, 100, 60);
    ASSERT_GT(m_Font->GetTextWidth(window->GetText()), 200) << "the caption is wider than the parent";
    COffsetClippedProxyFrame surface(&m_Screen);
    surface.SetOffset(-150, -80);               // the parent at screen (100, 60), the window at (150, 80)
    CRect own;
    own.Set(0, 0, 100, 60);
    surface.SetClipRect(own);
    window->DrawSkinForeground(&surface);

    // Columns of ink: left of the parent, over the parent left of the window, over the window,
    // over the parent right of it, right of the parent.
    int ink[5] = {};
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (Pixel(x, y)[3] != 0)
                ++ink[x < 100 ? 0 : x < 150 ? 1 : x < 250 ? 2 : x < 300 ? 3 : 4];
    EXPECT_EQ(0, ink[0]) << "left of the parent";
    EXPECT_GT(ink[1], 20) << "over the parent, left of the window";
    EXPECT_GT(ink[2], 20) << "over the window";
    EXPECT_GT(ink[3], 20) << "over the parent, right of the window";
    EXPECT_EQ(0, ink[4]) << "right of the parent";
    CRect after;
    surface.GetBounds(after);
    EXPECT_EQ(0, after.left) << "the clip is put back";
    EXPECT_EQ(100, after.right);
}

TEST_F(JWindowAlphaSkinTest, ButtonSpacingBorderMessageAndSize)
{
    SetCharHeight(*m_Font, 12);
    m_Alpha.GetOptions()->m_SpaceAroundText = 3;
    CJButton button(nullptr, "Go");
    EXPECT_FALSE(button.HasBorder());
    EXPECT_EQ(3 * (12 / 5), button.GetTextSpacing());
    const int p = button.GetTextSpacing();
    EXPECT_EQ(m_Font->GetMultiLineTextWidth(CJString("Go")) + 2 * p + 2, button.GetWidth());
    EXPECT_EQ(m_Font->GetTextHeight(CJString("Go"), 2) + 2 * p + 2, button.GetHeight());

    CMessage other("Some Other Message");
    EXPECT_FALSE(button.HandleSkinMessage(&other));
    CMessage remove("Remove Button Border");
    EXPECT_TRUE(button.HandleSkinMessage(&remove));
    EXPECT_TRUE(button.IsTransparent());
    EXPECT_TRUE(static_cast<CJWindowAlphaButtonSkin*>(button.GetSkin())->IsBorderRemoved());
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    button.SetText(CJString(""));
    COffsetClippedProxyFrame surface(&m_Screen);
    button.GetSkin()->Draw(&surface);
    EXPECT_EQ("0,0,0,0", At(0, 0)) << "no border after the message";
}

TEST_F(JWindowAlphaSkinTest, ButtonBordersFollowTheState)
{
    CAlphaSkinData* options = m_Alpha.GetOptions();
    auto solid = [](int red) {
        CClassicSkinBorder* border = new (__FILE__, __LINE__) CClassicSkinBorder;
        border->m_TopOuterColor = CPixelColor(uint8_t(red), 0, 0, 255);
        return border;
    };
    delete options->m_pButtonBorder;
    options->m_pButtonBorder = solid(10);
    options->m_pPressedButtonBorder = solid(20);
    options->m_pHoverButtonBorder = solid(30);
    CStateButton button(nullptr, "B");
    button.SetRectXYWH(0, 0, 40, 20);
    auto drawn = [&]() {
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
        COffsetClippedProxyFrame surface(&m_Screen);
        button.GetSkin()->Draw(&surface);
        return At(0, 0);
    };
    EXPECT_EQ("10,0,0,255", drawn());
    button.SetChecked(1);
    EXPECT_EQ("20,0,0,255", drawn()) << "checked is down";
    button.SetChecked(0);
    button.SetPointerInside(true);
    EXPECT_EQ("30,0,0,255", drawn()) << "hover";
    button.SetEnabled(false);
    EXPECT_EQ("10,0,0,255", drawn()) << "no hover border while disabled";
}

TEST_F(JWindowAlphaSkinTest, TallTextIsCentredOnTheButton)
{
    CFont big;
    big.SetPointSize(40.0f);
    CJButton button(nullptr, "H");
    button.SetFont(&big);
    button.SetRectXYWH(0, 0, 60, 10);
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    COffsetClippedProxyFrame surface(&m_Screen);
    surface.SetOffset(0, -300);
    button.GetSkin()->Draw(&surface);
    int top = -1, bottom = -1;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 60; ++x)
            if (Pixel(x, y)[3] != 0 && Pixel(x, y)[0] > 128) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    ASSERT_GE(top, 0);
    EXPECT_LT(top, 300) << "the text starts above the button";
    EXPECT_GT(bottom, 300) << "and reaches into it, not far away";
}

// Pictures: the pressed one while down, the normal one moved by a pixel while down, centred by
// its bounds; disabled or dimmed, the normal one at alpha 0.4 over the disabled one; the hover
// picture only while the pointer is over the button, and never a border with it.
TEST_F(JWindowAlphaSkinTest, ButtonImagesFollowTheState)
{
    auto solid = [](CFrame& frame, int size, const CPixelColor& color) {
        frame.Create(uint32_t(size), uint32_t(size), 32);
        frame.Fill(color);
    };
    CFrame normal, pressed, hover, disabled, big, centred;
    solid(normal, 4, CPixelColor(250, 0, 0, 255));
    solid(pressed, 4, CPixelColor(0, 250, 0, 255));
    solid(hover, 4, CPixelColor(250, 250, 0, 255));
    solid(disabled, 4, CPixelColor(0, 0, 200, 255));
    solid(big, 6, CPixelColor(250, 0, 0, 255));
    solid(centred, 5, CPixelColor(250, 0, 0, 255));
    centred.SetOffset(-4, -4);                  // bounds {-4, -4, 1, 1}

    CStateButton button(nullptr, "");
    button.SetRectXYWH(0, 0, 40, 20);
    CMessage remove("Remove Button Border");    // the pictures alone
    ASSERT_TRUE(button.HandleSkinMessage(&remove));
    const int p = button.GetTextSpacing();
    ASSERT_GT(p, 0);
    auto draw = [&]() {
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
        COffsetClippedProxyFrame surface(&m_Screen);
        button.GetSkin()->Draw(&surface);
        EXPECT_FLOAT_EQ(1.0f, CBlitTrans::SInstance().GetAlpha()) << "the picture alpha is put back";
    };
    const std::string red = "250,0,0,255", green = "0,250,0,255", none = "0,0,0,0";

    button.SetPictures(&normal, nullptr, nullptr, nullptr);
    draw();
    EXPECT_EQ(red, At(p, p));
    EXPECT_EQ(none, At(p + 4, p + 4));
    button.SetChecked(1);                       // down: moved by a pixel
    draw();
    EXPECT_EQ(none, At(p, p));
    EXPECT_EQ(red, At(p + 4, p + 4));

    button.SetPictures(&normal, &pressed, nullptr, nullptr);
    draw();
    EXPECT_EQ(green, At(p, p));
    EXPECT_EQ(none, At(p + 4, p + 4)) << "no normal picture while the pressed one shows";
    button.SetChecked(0);
    draw();
    EXPECT_EQ(red, At(p, p));
    EXPECT_EQ(red, At(p + 3, p + 3));

    // Centred: (W / 2 + d) - (left + right) / 2 with the halves truncated toward zero, so the hot
    // spot lands on (21, 11) and the picture covers x 17 to 21, y 7 to 11.
    button.SetPictures(&centred, nullptr, nullptr, nullptr, true);
    draw();
    EXPECT_EQ(red, At(17, 7));
    EXPECT_EQ(red, At(21, 11));
    EXPECT_EQ(none, At(16, 7));
    EXPECT_EQ(none, At(22, 11));
    button.SetChecked(1);
    draw();
    EXPECT_EQ(none, At(17, 7));
    EXPECT_EQ(red, At(22, 12));
    button.SetChecked(0);

    // Disabled: the disabled picture, then the normal one at alpha 0.4 over it and around it.
    auto expectFaint = [&](int x, int y, int blue, const char* what) {
        const uint8_t* px = Pixel(x, y);
        EXPECT_NEAR(100, px[0], 3) << what;
        EXPECT_NEAR(blue, px[2], 3) << what;
    };
    button.SetPictures(&big, nullptr, nullptr, &disabled);
    button.SetEnabled(false);
    draw();
    expectFaint(p, p, 120, "over the disabled picture");
    expectFaint(p + 5, p + 5, 0, "beyond the disabled picture");
    button.SetPictures(&big, nullptr, nullptr, nullptr);
    draw();
    expectFaint(p, p, 0, "no disabled picture");
    button.SetEnabled(true);
    button.SetDimmed(1);
    draw();
    expectFaint(p, p, 0, "dimmed");
    button.SetDimmed(0);
    draw();
    EXPECT_EQ(red, At(p, p));
}

TEST_F(JWindowAlphaSkinTest, HoverPictureReplacesTheBorder)
{
    CFrame normal, hover;
    normal.Create(4, 4, 32);
    normal.Fill(CPixelColor(250, 0, 0, 255));
    hover.Create(4, 4, 32);
    hover.Fill(CPixelColor(250, 250, 0, 255));
    CStateButton button(nullptr, "");
    button.SetRectXYWH(0, 0, 40, 20);
    const int p = button.GetTextSpacing();
    auto draw = [&]() {
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
        COffsetClippedProxyFrame surface(&m_Screen);
        button.GetSkin()->Draw(&surface);
    };
    button.SetPictures(&normal, nullptr, nullptr, nullptr);
    draw();
    EXPECT_NE("0,0,0,0", At(0, 0)) << "the button border";
    button.SetPictures(&normal, nullptr, &hover, nullptr);
    draw();
    EXPECT_EQ("0,0,0,0", At(0, 0)) << "no border with a hover picture";
    EXPECT_EQ("0,0,0,0", At(20, 18)) << "nor its background";
    EXPECT_EQ("250,0,0,255", At(p, p));
    button.SetPointerInside(true);
    draw();
    EXPECT_EQ("250,250,0,255", At(p, p));
    EXPECT_EQ("0,0,0,0", At(0, 0));
}

// The text moves a pixel right and down while the button is down, unless the option is off; an
// alignment other than left, centre or right draws no text.
TEST_F(JWindowAlphaSkinTest, ButtonTextOffsetWhenDown)
{
    CStateButton button(nullptr, "Ij");
    button.SetRectXYWH(0, 0, 60, 30);
    CMessage remove("Remove Button Border");
    button.HandleSkinMessage(&remove);
    struct Ink { int left = -1, top = -1; };
    auto ink = [&]() {
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
        COffsetClippedProxyFrame surface(&m_Screen);
        button.GetSkin()->Draw(&surface);
        Ink found;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                if (Pixel(x, y)[0] != 0 || Pixel(x, y)[1] != 0 || Pixel(x, y)[2] != 0) {
                    if (found.top < 0)
                        found.top = y;
                    if (found.left < 0 || x < found.left)
                        found.left = x;
                }
        return found;
    };
    for (int alignment : { 0, 1, 2 }) {
        button.SetTextAlignment(alignment);
        m_Alpha.GetOptions()->m_ApplyTextOffsetWhenPressed = 1;
        button.SetChecked(0);
        const Ink up = ink();
        ASSERT_GE(up.left, 0) << alignment;
        button.SetChecked(1);
        const Ink down = ink();
        EXPECT_EQ(up.left + 1, down.left) << alignment;
        EXPECT_EQ(up.top + 1, down.top) << alignment;
        m_Alpha.GetOptions()->m_ApplyTextOffsetWhenPressed = 0;
        const Ink still = ink();
        EXPECT_EQ(up.left, still.left) << alignment;
        EXPECT_EQ(up.top, still.top) << alignment;
    }
    button.SetTextAlignment(3);
    EXPECT_EQ(-1, ink().left);
}

TEST_F(JWindowAlphaSkinTest, StaticTextsTakeTheStaticTextFont)
{
    auto addFont = [](const char* name, float points) {
        CFont* font = new (__FILE__, __LINE__) CFont;
        font->SetPointSize(points);
        GetFontList()->AddEntry(font, name);
        return font;
    };
    addFont("Fonts/Zero", 10.0f);               // item 0 cannot be chosen
    CFont* general = addFont("Fonts/General", 9.0f);
    CFont* label = addFont("Fonts/Label", 24.0f);
    CAlphaSkinData* options = m_Alpha.GetOptions();

    CJStatic plain(nullptr, "Label");
    EXPECT_EQ(g_pDefaultWindowFont, plain.GetFont());
    options->m_GeneralFont = 1;
    CJStatic fallback(nullptr, "Label");
    EXPECT_EQ(general, fallback.GetFont());
    options->m_StaticTextFont = 2;
    CJStatic chosen(nullptr, "Label");
    ASSERT_EQ(label, chosen.GetFont());
    // Its size comes from the new font.
    const int sp = chosen.GetTextSpacing();
    EXPECT_EQ(label->GetTextWidth(CJString("Label")) + 2 * sp, chosen.GetWidth());
    EXPECT_EQ(label->GetLineHeight() + 2 * sp + 2, chosen.GetHeight());
    CJButton button(nullptr, "Go");
    EXPECT_EQ(general, button.GetFont()) << "other windows keep the general font";
}

// The button's text spacing becomes the default of windows built after it.
TEST_F(JWindowAlphaSkinTest, ButtonSpacingBecomesTheDefaultForLaterWindows)
{
    SetCharHeight(*m_Font, 12);
    m_Alpha.GetOptions()->m_SpaceAroundText = 5;
    CProbeWindow before(nullptr, "before");
    ASSERT_NE(10, before.GetTextSpacing());
    CJButton button(nullptr, "Go");
    EXPECT_EQ(5 * (12 / 5), button.GetTextSpacing());
    CProbeWindow after(nullptr, "after");
    EXPECT_EQ(10, after.GetTextSpacing());
}

} // namespace

namespace {

std::string Text(const CRect& r)
{
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
}

// A frame window that can leave its skin's background out of a picture.
class CSkippingFrameWindow : public CJFrameWindow
{
public:
    using CJFrameWindow::CJFrameWindow;
    void Draw(COffsetClippedProxyFrame* frame) override
    {
        if (m_Skip)
            CJWindow::Draw(frame);
        else
            CJFrameWindow::Draw(frame);
    }
    bool m_Skip = false;
};

// What the screen window reports, before a picture, as painted whole by the tree: the middle
// bands of the frame windows' alpha borders (and their side offsets), on the drawing frame and cut
// to the parent, once a window has painted it in a picture, never for a faded, hidden or
// transparent one or one inside a faded one. Drawn over two different scenes, the tree leaves the
// same pixels there, and different ones just outside.
TEST_F(JWindowAlphaSkinTest, OpaqueAreasAreWhatTheTreePaintsWholeOverAnyScene)
{
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    const int32_t texture = AddFrame("Frames/Texture", 8, 8, CPixelColor(0, 0, 0, 255));
    CFrame* pattern = GetFramesList()->GetItem(uint32_t(texture));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = pattern->GetPixels() + (size_t(pattern->GetPlane0RowOffsets()[y]) + size_t(x)) * 4;
            p[0] = uint8_t(30 * x);
            p[1] = uint8_t(30 * y);
            p[2] = 90;
        }
    // Corner masks half transparent, so that the corners show what lies beneath.
    AddFrame("Frames/TL", 12, 12, CPixelColor(9, 9, 9, 128), 0, 0);
    AddFrame("Frames/TR", 12, 12, CPixelColor(9, 9, 9, 128), 12, 0);
    AddFrame("Frames/BL", 12, 10, CPixelColor(9, 9, 9, 128), 0, 10);
    AddFrame("Frames/BR", 12, 10, CPixelColor(9, 9, 9, 128), 12, 10);
    CAlphaSkinBorder* border = static_cast<CAlphaSkinBorder*>(m_Alpha.GetOptions()->m_pWindowBorder);
    border->SetPropertyFromText("Background Texture", CJString("Frames/Texture"), nullptr);
    border->SetPropertyFromText("Top Left Alpha", CJString("Frames/TL"), nullptr);
    border->SetPropertyFromText("Top Right Alpha", CJString("Frames/TR"), nullptr);
    border->SetPropertyFromText("Bottom Left Alpha", CJString("Frames/BL"), nullptr);
    border->SetPropertyFromText("Bottom Right Alpha", CJString("Frames/BR"), nullptr);
    border->m_LeftSideOffset = 3;
    border->m_RightSideOffset = 2;

    CScreenWindow* screen = new (__FILE__, __LINE__) CScreenWindow(&m_Screen);
    CSkippingFrameWindow* outer = new (__FILE__, __LINE__) CSkippingFrameWindow(screen, CJString("Outer"));
    screen->AddChild(outer, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    outer->SetRectXYWH(100, 80, 300, 200);
    CJFrameWindow* inner = new (__FILE__, __LINE__) CJFrameWindow(outer, CJString("Inner"));
    outer->AddChild(inner, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    // Past the outer window's right edge: cut there.
    inner->SetRectXYWH(250, 50, 100, 60);
    screen->Update(0.0f);

    CRect areas[CScreenWindow::kOpaqueCapacity];
    const auto opaque = [&] {
        std::string text;
        const uint32_t count = screen->GetOpaqueAreas(areas, CScreenWindow::kOpaqueCapacity);
        for (uint32_t i = 0; i < count; ++i)
            text += (i ? " " : "") + Text(areas[i]);
        return text;
    };
    EXPECT_EQ("", opaque()) << "nothing painted yet";
    screen->DrawTree();
    // The outer window's middle band {-3, 12, 302, 190} at (100, 80); the inner one's
    // {-3, 12, 102, 50} at (350, 130), cut to the outer window's right edge at 400.
    const std::string both = "{97,92,402,270} {347,142,400,180}";
    ASSERT_EQ(both, opaque());

    uint32_t count = 0;
    std::vector<uint8_t> pictures[2];
    for (int scene = 0; scene < 2; ++scene) {
        count = screen->GetOpaqueAreas(areas, CScreenWindow::kOpaqueCapacity);
        ASSERT_EQ(2u, count);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                uint8_t* p = m_Screen.GetPixels() + (size_t(m_Screen.GetPlane0RowOffsets()[y]) + size_t(x)) * 4;
                p[0] = uint8_t(scene ? x * 7 : 200);
                p[1] = uint8_t(scene ? y * 3 : 10);
                p[2] = uint8_t(scene ? 40 : x + y);
                p[3] = 255;
            }
        screen->DrawTree();
        EXPECT_TRUE(screen->WereOpaqueAreasDrawn());
        pictures[scene].assign(m_Screen.GetPixels(), m_Screen.GetPixels() + size_t(m_Screen.GetStride()) * 600 * 4);
    }
    const auto same = [&](int x, int y) {
        const size_t at = (size_t(m_Screen.GetPlane0RowOffsets()[y]) + size_t(x)) * 4;
        return memcmp(&pictures[0][at], &pictures[1][at], 4) == 0;
    };
    int differing = 0;
    for (uint32_t i = 0; i < count; ++i)
        for (int y = areas[i].top; y < areas[i].bottom; ++y)
            for (int x = areas[i].left; x < areas[i].right; ++x)
                differing += !same(x, y);
    EXPECT_EQ(0, differing);
    EXPECT_FALSE(same(96, 150)) << "left of the outer band";
    EXPECT_FALSE(same(101, 91)) << "the outer window's top-left corner";
    EXPECT_FALSE(same(101, 275)) << "the outer window's bottom-left corner";

    inner->Show(false, 0);
    screen->Update(0.0f);
    EXPECT_EQ("{97,92,402,270}", opaque()) << "a hidden window paints nothing";
    inner->Show(true, 0);
    screen->Update(0.0f);
    inner->SetTransparent(1);
    EXPECT_EQ("{97,92,402,270}", opaque()) << "a transparent window paints no background";
    inner->SetTransparent(0);
    inner->SetOpacity(0.5f);
    EXPECT_EQ("{97,92,402,270}", opaque()) << "a faded window's background shows what lies beneath";
    inner->SetOpacity(1.0f);
    outer->SetOpacity(0.5f);
    EXPECT_EQ("", opaque()) << "nor does anything inside a faded window";
    outer->SetOpacity(1.0f);
    ASSERT_EQ(both, opaque());
    // A window that leaves its background out of a picture is caught, and gives no area until it
    // paints it again.
    outer->m_Skip = true;
    screen->DrawTree();
    EXPECT_FALSE(screen->WereOpaqueAreasDrawn());
    EXPECT_EQ("{347,142,400,180}", opaque());
    screen->DrawTree();
    EXPECT_TRUE(screen->WereOpaqueAreasDrawn());
    outer->m_Skip = false;
    screen->DrawTree();
    // Nor has a tree that was not drawn at all, or drawn twice.
    ASSERT_EQ(both, opaque());
    EXPECT_FALSE(screen->WereOpaqueAreasDrawn());
    screen->DrawTree();
    screen->DrawTree();
    EXPECT_FALSE(screen->WereOpaqueAreasDrawn());
    // Nor has a window deleted before the picture.
    ASSERT_EQ(both, opaque());
    delete inner;
    screen->DrawTree();
    EXPECT_FALSE(screen->WereOpaqueAreasDrawn());
    delete screen;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
