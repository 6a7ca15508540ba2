// The tool palette's margins, client offsets and grip bars, and the picture window.
#include "WindowTestSupport.h"

#include "JPictureWindow.h"
#include "JToolPalette.h"
#include "JWindowClassicTheme.h"

using namespace WindowTestSupport;

namespace {

// Checks tool palettes and picture windows by building them under a shared root window, then
// reading back either layout numbers or drawn pixels. The fixture paints the root a uniform opaque
// grey of 100, so a pixel still at 100 was left alone and a higher or lower value means something
// lighter or darker was drawn there. Pixel tests must place their windows with Add() or AddChild()
// first, then call Draw(), and only then sample the screen.
class JToolPalette : public CClassicRootTest
{
protected:
    void SetUp() override
    {
        CClassicRootTest::SetUp();
        m_Root->m_Fill = true;
        m_Root->m_FillColor = CPixelColor(100, 100, 100, 255);
    }
    void Add(CJWindow* window, int x, int y, int w, int h)
    {
        // The rectangle is set after the window joins the root, so the coordinates given here are
        // the ones that stand.
        m_Root->AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        window->SetRectXYWH(x, y, w, h);
    }
    void Draw()
    {
        // The proxy frame gets no offset, so window positions under the root can be used directly
        // as screen coordinates.
        COffsetClippedProxyFrame frame(&m_Screen);
        m_Root->Draw(&frame);
    }
    int Red(int x, int y)
    {
        CPixelColor c;
        m_Screen.GetPixelColor(x, y, c);
        return c.m_Red;
    }

};

TEST_F(JToolPalette, MarginsAndClientOffsets)
{
    SetCharHeight(*m_Font, 16);
    CJToolPalette* column = new (__FILE__, __LINE__) CJToolPalette(m_Root, eToolPaletteColumn);
    CJToolPalette* row = new (__FILE__, __LINE__) CJToolPalette(m_Root, eToolPaletteRow);
    EXPECT_EQ(24, column->GetClientOffsetY());
    EXPECT_EQ(0, column->GetClientOffsetX());
    EXPECT_EQ(24, row->GetClientOffsetX());
    EXPECT_EQ(0, row->GetClientOffsetY());
    EXPECT_EQ(6, column->GetOuterMargin());
    EXPECT_EQ(3, column->GetSiblingSpacing());
    EXPECT_TRUE(column->IsDraggable());

    column->SetText(CJString("Caption"));
    EXPECT_EQ(24, column->GetClientOffsetY()) << "no caption height";
    Add(column, 0, 0, 100, 100);
    CProbeWindow* tool = new (__FILE__, __LINE__) CProbeWindow(column, "tool");
    column->AddChild(tool, ePlaceClientTopLeft);
    // The client offset and the outer margin add up: 24 + 6 = 30 down. Across, a column has no
    // client offset, so only the 6 remains.
    EXPECT_EQ(24 + 6, tool->GetRect().top);
    EXPECT_EQ(6, tool->GetRect().left);
    // Unlike the column, the row was never added to the root, so the test deletes it itself.
    delete row;
}

TEST_F(JToolPalette, GripBarsAlongTheLeftOrTheTopEdge)
{
    SetCharHeight(*m_Font, 10);
    CJToolPalette* row = new (__FILE__, __LINE__) CJToolPalette(m_Root, eToolPaletteRow);
    CJToolPalette* column = new (__FILE__, __LINE__) CJToolPalette(m_Root, eToolPaletteColumn);
    CJToolPalette* other = new (__FILE__, __LINE__) CJToolPalette(m_Root, 2);
    Add(row, 0, 0, 60, 60);
    Add(column, 100, 0, 60, 60);
    Add(other, 200, 0, 60, 60);
    Draw();
    // Raised bars: lighter at their top-left edge, darker at their bottom-right edge.
    EXPECT_GT(Red(3, 30), 100);
    // The samples bracket two bars, x 3 to 8 and x 10 to 15, taken halfway down the 60-pixel side.
    EXPECT_LT(Red(8, 30), 100);
    EXPECT_GT(Red(10, 30), 100);
    EXPECT_LT(Red(15, 30), 100);
    EXPECT_EQ(100, Red(16, 30)) << "between the bar and the client area";
    // The column starts at x 100, so x 130 is its middle; the same offsets are now read downwards.
    EXPECT_GT(Red(130, 3), 100);
    EXPECT_LT(Red(130, 8), 100);
    EXPECT_GT(Red(130, 10), 100);
    EXPECT_LT(Red(130, 15), 100);
    EXPECT_EQ(100, Red(130, 16));
    // The row's four sample offsets, shifted by this palette's x of 200.
    for (int x : { 203, 208, 210, 215 })
        EXPECT_EQ(100, Red(x, 30)) << "no grip for another orientation";
    EXPECT_EQ(100, Red(230, 3));
}

TEST_F(JToolPalette, PictureWindowShowsItsPicture)
{
    CFrame picture;
    picture.Create(30, 20, 32);
    picture.Fill(CPixelColor(250, 0, 0, 255));
    CJPictureWindow* window = new (__FILE__, __LINE__) CJPictureWindow(m_Root, &picture, 5, 4);
    EXPECT_STREQ("CJPictureWindow", window->GetTextCString());
    // The size is the picture's alone; the (5, 4) position adds nothing to it.
    EXPECT_EQ(30, window->GetWidth());
    EXPECT_EQ(20, window->GetHeight());
    EXPECT_EQ(1, window->IsMenuWindow());
    CSequence* cursor = nullptr;
    EXPECT_EQ(0, window->OnMouseDrag(CPoint(), CPoint(), 1, cursor)) << "never dragged";
    m_Root->AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    window->MoveTo(100, 100);
    Draw();
    EXPECT_EQ(250, Red(105, 104)) << "the picture's corner at (5, 4)";
    // The last pixel inside the window: 100 + 30 - 1 and 100 + 20 - 1.
    EXPECT_EQ(250, Red(129, 119));
    EXPECT_EQ(100, Red(104, 110)) << "no skin background, no bevel";
    EXPECT_EQ(100, Red(100, 100));

    CJPictureWindow* empty = new (__FILE__, __LINE__) CJPictureWindow(m_Root, nullptr, 0, 0);
    m_Root->AddChild(empty, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    empty->SetRectXYWH(300, 300, 40, 30);
    CProbeWindow* child = new (__FILE__, __LINE__) CProbeWindow(empty, "c");
    empty->AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    child->SetRectXYWH(10, 10, 5, 5);
    child->m_Fill = true;
    child->m_FillColor = CPixelColor(0, 0, 250, 255);
    Draw();
    EXPECT_EQ(40, empty->GetWidth()) << "keeps the size it was given";
    CPixelColor c;
    // The child starts at 300 + 10 and is 5 pixels wide and high, so 312 is its centre.
    m_Screen.GetPixelColor(312, 312, c);
    EXPECT_EQ(250, c.m_Blue) << "its children are drawn";
    EXPECT_EQ(100, Red(300, 300));
}

} // namespace
