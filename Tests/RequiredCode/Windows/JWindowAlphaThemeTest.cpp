// The alpha theme: window initialisation, classic and alpha border drawing, and its skins.
#include "WindowTestSupport.h"

#include "FileListList.h"
#include "FontList.h"
#include "FrameList.h"
#include "JButton.h"
#include "JFrameWindow.h"
#include "JWindowAlphaTheme.h"
#include "Message.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <string.h>

#include <memory>

using namespace WindowTestSupport;

namespace {

const bool s_Registered = TestIsolation::AddReset([] {
    CFrameList* frames = GetFramesList();
    frames->GetCount();
    frames->RemoveAll();
    GetFileListList()->Unregister(frames);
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

} // namespace
