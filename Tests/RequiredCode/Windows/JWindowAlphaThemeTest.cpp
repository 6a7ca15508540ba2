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
