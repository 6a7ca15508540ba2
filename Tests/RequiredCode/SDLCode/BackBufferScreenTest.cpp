// The back buffer's copy onto the real screen frame: the screen is recognised as the screen, its
// changed areas are shown, and a change of its brightness or fade resends the whole picture.
#include "ScreenTestSupport.h"

#include "DirtyRectFrame.h"

using namespace ScreenTest;

namespace {

class BackBufferScreenTest : public ScreenTestBase
{
protected:
    // Copies the current buffer to the screen and tells which areas the screen shows. The screen
    // leaves out areas whose bytes it already holds: it starts black, so that every copied area
    // differs and shows.
    std::vector<CRect> CopyAndFlip(CDirtyRectFrame& back)
    {
        m_Screen->Clear();
        m_Screen->Flip();
        back.CopyDirtyToScreen(m_Screen, GetNormalBlitType());
        const std::vector<CRect> shown = DirtyRects(m_Screen);
        m_Screen->Flip();
        return shown;
    }
};

// The rows of the screen covered by a list of areas that span its width.
int CoveredRows(const std::vector<CRect>& areas)
{
    int rows = 0;
    for (const CRect& area : areas) {
        EXPECT_EQ(0, area.left);
        EXPECT_EQ(800, area.right);
        rows += area.bottom - area.top;
    }
    return rows;
}

TEST_F(BackBufferScreenTest, TheScreenReceivesTheChangesAndABrightnessChangeResendsEverything)
{
    ASSERT_TRUE(OpenWindow(32, 32));
    ASSERT_NE(nullptr, GetNormalBlitType());
    EXPECT_EQ(static_cast<CFrameInterface*>(m_Screen), GetDirtyRectScreenFrameQuery()());

    CDirtyRectFrame back;
    back.Create(800, 600, 32);
    back.SetBackBufferCount(1);
    back.InvalidateAll();
    back.SetClearColor(0, 0, 0, 0);
    back.Fill(CPixelColor(200, 100, 40, 255));
    m_Screen->Flip();

    EXPECT_EQ(600, CoveredRows(CopyAndFlip(back)));
    EXPECT_EQ(0xC86428u, SurfaceRGB(m_Screen->GetDrawingSurface(), 799, 599));
    EXPECT_EQ(600, CoveredRows(CopyAndFlip(back)));        // the previous picture's set, once more
    EXPECT_TRUE(CopyAndFlip(back).empty());

    back.FillRect(ScreenTest::Rect(100, 100, 110, 105), CPixelColor(0, 255, 0, 255));
    const std::vector<CRect> shown = CopyAndFlip(back);
    ASSERT_EQ(1u, shown.size());
    EXPECT_TRUE(SameRect(ScreenTest::Rect(100, 100, 110, 105), shown[0]));
    EXPECT_EQ(0x00FF00u, SurfaceRGB(m_Screen->GetDrawingSurface(), 105, 102));
    EXPECT_EQ(1u, CopyAndFlip(back).size());
    EXPECT_TRUE(CopyAndFlip(back).empty());

    // Half the brightness: the whole picture again, darker.
    m_Screen->SetBrightness(0.5f);
    EXPECT_EQ(600, CoveredRows(CopyAndFlip(back)));
    const uint32_t darker = SurfaceRGB(m_Screen->GetDrawingSurface(), 10, 10);
    EXPECT_LT(darker >> 16, 200u);
    EXPECT_EQ(600, CoveredRows(CopyAndFlip(back)));
    EXPECT_TRUE(CopyAndFlip(back).empty());

    // Another frame as the target is not the screen: its brightness plays no part.
    m_Screen->SetBrightness(1.0f);
    CFrame other;
    other.Create(800, 600, 32);
    back.CopyDirtyToScreen(&other, GetNormalBlitType());
    EXPECT_EQ(600, CoveredRows(CopyAndFlip(back)));
}

TEST_F(BackBufferScreenTest, WithoutAScreenFrameNoTargetIsTheScreen)
{
    DestroyScreenFrame();
    m_Screen = nullptr;
    ASSERT_NE(nullptr, GetDirtyRectScreenFrameQuery());
    EXPECT_EQ(nullptr, GetDirtyRectScreenFrameQuery()());
}

} // namespace
