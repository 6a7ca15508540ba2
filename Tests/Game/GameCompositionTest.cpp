// The game's composition of a frame: which cells of the layers are re-rendered, what reaches the
// screen.
#include "GameComposition.h"

#include "BlitTablesTestSupport.h"
#include "BlitType.h"
#include "JString.h"
#include "PixelColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const uint32_t kWidth = 800;
const uint32_t kHeight = 600;

// Fills every pixel of the frame with one colour, bypassing any recording.
void Paint(CFrame& frame, int red, int green, int blue)
{
    frame.Fill(CPixelColor(red, green, blue, 255));
}

// The bounding box of the pixels of the frame that have the colour (right and bottom outside);
// and how many there are.
struct CArea
{
    int left = 0, top = 0, right = 0, bottom = 0, count = 0;
};

CArea FindColor(CFrame& frame, int red, int green, int blue, int alpha)
{
    CArea area;
    area.left = int(kWidth);
    area.top = int(kHeight);
    for (int y = 0; y < int(kHeight); ++y)
        for (int x = 0; x < int(kWidth); ++x) {
            CPixelColor color;
            frame.GetPixelColor(x, y, color);
            if (color.m_Red != red || color.m_Green != green || color.m_Blue != blue ||
                color.m_Alpha != alpha)
                continue;
            ++area.count;
            area.left = std::min(area.left, x);
            area.top = std::min(area.top, y);
            area.right = std::max(area.right, x + 1);
            area.bottom = std::max(area.bottom, y + 1);
        }
    return area;
}

CRect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CRect rect;
    rect.Set(left, top, right, bottom);
    return rect;
}

struct CDrawnLayer
{
    uint32_t m_Layer;
    CRect    m_Clip;
};

void RecordLayer(CFrameInterface* frame, uint32_t layer, void* context)
{
    CRect bounds;
    frame->GetBounds(bounds);
    static_cast<std::vector<CDrawnLayer>*>(context)->push_back({ layer, bounds });
}

class GameComposition : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Composition.Create(kWidth, kHeight, 32, 2);
        Paint(m_Composition.GetBackgroundLayer(), 10, 20, 30);
        Paint(m_Composition.GetSceneLayer(), 40, 50, 60);
        m_Screen.Create(kWidth, kHeight, 32);
        m_Composition.SetLayerDrawer(RecordLayer, &m_Drawn);
    }

    // One frame as the game draws it, without moving things.
    void DrawFrame()
    {
        m_Composition.FlushPendingRedraw();
        m_Composition.BeginFrame(false);
        m_Composition.EndRestorePass(false);
        m_Composition.CopyToScreen(&m_Screen, GetNormalBlitType());
        m_Composition.NextBuffer();
    }

    // Every back buffer sends what it sent last time once more: a few frames until all is quiet.
    void Settle()
    {
        for (int i = 0; i < 8; ++i)
            DrawFrame();
    }

    CBlitTablesScope         m_Tables;       // built for drawing, zeroed again afterwards
    CGameComposition         m_Composition;
    CFrame                   m_Screen;
    std::vector<CDrawnLayer> m_Drawn;
};

} // namespace

// With the picture off, the part of an invalidated rectangle on the screen turns opaque black in
// both layers, and nothing else does.
TEST_F(GameComposition, InvalidatedAreaOfBothLayersIsFilledBlackWithoutThePicture)
{
    m_Composition.SetBackgroundImageShown(false);
    Settle();                   // the first frames: the composition is wholly dirty
    m_Drawn.clear();
    m_Composition.InvalidateRect(780, 580, 900, 700);
    EXPECT_TRUE(m_Composition.IsRedrawPending());
    DrawFrame();
    EXPECT_FALSE(m_Composition.IsRedrawPending());

    for (CFrame* layer : { &m_Composition.GetBackgroundLayer(), &m_Composition.GetSceneLayer() }) {
        CArea black = FindColor(*layer, 0, 0, 0, 255);
        EXPECT_EQ(780, black.left);
        EXPECT_EQ(580, black.top);
        EXPECT_EQ(800, black.right);
        EXPECT_EQ(600, black.bottom);
        EXPECT_EQ(20 * 20, black.count);
    }
    ASSERT_EQ(2u, m_Drawn.size()) << "each layer once, in one run";
    EXPECT_EQ(0u, m_Drawn[0].m_Layer);
    EXPECT_EQ(1u, m_Drawn[1].m_Layer);
    EXPECT_EQ(MakeRect(780, 580, 800, 600), m_Drawn[1].m_Clip) << "clipped to the invalidated part";

    CArea onScreen = FindColor(m_Screen, 0, 0, 0, 255);
    EXPECT_EQ(20 * 20, onScreen.count) << "the black of the scene layer reached the screen";
}

TEST_F(GameComposition, OnlyPendingCellsAreReRenderedAndOnlyOnce)
{
    Settle();
    m_Drawn.clear();
    DrawFrame();
    EXPECT_TRUE(m_Drawn.empty()) << "at rest nothing is re-rendered";

    // Two invalidations in the same cell, one in a cell of its own further right.
    const int32_t cell = m_Composition.GetPendingCells().GetCellWidth();
    m_Composition.InvalidateRect(cell + 5, cell + 5, cell + 10, cell + 10);
    m_Composition.InvalidateRect(cell + 1, cell + 1, 2 * cell - 1, 2 * cell - 1);
    m_Composition.InvalidateRect(5 * cell, cell + 5, 5 * cell + 1, cell + 6);
    DrawFrame();
    ASSERT_EQ(4u, m_Drawn.size()) << "two runs per layer";
    EXPECT_EQ(0u, m_Drawn[0].m_Layer);
    EXPECT_EQ(0u, m_Drawn[1].m_Layer);
    EXPECT_EQ(1u, m_Drawn[2].m_Layer);
    EXPECT_EQ(MakeRect(cell + 1, cell + 1, 2 * cell - 1, 2 * cell - 1), m_Drawn[2].m_Clip);
    EXPECT_EQ(MakeRect(5 * cell, cell + 5, 5 * cell + 1, cell + 6), m_Drawn[3].m_Clip);

    Paint(m_Composition.GetSceneLayer(), 1, 2, 3);      // changes the cache behind the game's back
    DrawFrame();
    EXPECT_EQ(0, FindColor(m_Screen, 1, 2, 3, 255).count) << "what nothing invalidated is not redrawn";
    m_Composition.InvalidateScreen();
    Settle();
    EXPECT_EQ(int(kWidth * kHeight), FindColor(m_Screen, 1, 2, 3, 255).count);
}

TEST_F(GameComposition, BackBufferCountAndFocusRedrawTheCompositionWholly)
{
    Settle();
    Paint(m_Screen, 9, 9, 9);
    DrawFrame();
    EXPECT_EQ(int(kWidth * kHeight), FindColor(m_Screen, 9, 9, 9, 255).count) << "nothing changed";

    m_Composition.ApplyBackBufferCount(3);
    DrawFrame();
    EXPECT_EQ(0, FindColor(m_Screen, 9, 9, 9, 255).count);
    EXPECT_EQ(3u, m_Composition.GetCompositionFrame().GetBackBufferCount());

    Settle();
    Paint(m_Screen, 9, 9, 9);
    m_Composition.RedrawAllIfReady();
    DrawFrame();
    EXPECT_EQ(0, FindColor(m_Screen, 9, 9, 9, 255).count);

    CGameComposition notReady;
    notReady.RedrawAllIfReady();
    EXPECT_FALSE(notReady.IsReady()) << "nothing to redraw before its size is known";
}
