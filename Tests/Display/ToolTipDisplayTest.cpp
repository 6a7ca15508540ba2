// A tool tip of the root window on a real X display (run under Xvfb by its own ctest entry): the
// tree and the tip are drawn into the screen frame, flipped, and read back from the root window
// with ImageMagick's "import".
#include "BlitType.h"
#include "Font.h"
#include "FontTestSupport.h"
#include "Frame.h"
#include "JWindow.h"
#include "ScreenFrame.h"
#include "ScreenWindow.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "DisplayTestSupport.h"

using namespace DisplayTestSupport;

namespace {

TEST(ToolTipDisplayTest, TheTipShowsItsFillAndOutline)
{
    OpenX11Window(32);

    FontTestSupport::PutFontFile("!default.ttf");
    RegisterFontFiles();
    CFont* font = new (__FILE__, __LINE__) CFont;
    font->SetPointSize(12.0f);
    // Dark ink, which reads on the pale fill below (a pale one would get a box it reads on).
    font->SetColor(CPixelColor(20, 30, 60, 255));

    {
        CScreenWindow root(GetScreenFrame(), font);
        CJWindow* source = new (__FILE__, __LINE__) CJWindow(nullptr, "source");
        source->SetRectXYWH(0, 0, 50, 50);
        root.AddChild(source, ePlaceNone);
        source->SetTextColor(250, 240, 120);
        source->SetHighlightColor(CPixelColor(20, 60, 200, 255));
        source->ShowToolTip(0, CJString("A tip on the screen"), 300, 200);
        CRect tip;
        ASSERT_TRUE(root.GetToolTipRect(tip));
        root.DrawTree();
        CShot shot;
        ASSERT_NO_FATAL_FAILURE(FlipAndTakeShot(shot, "tip.ppm"));
        // The rectangle is the tip grown by 1: its edge pixels are fill, one further out outline.
        EXPECT_EQ(0xFAF078u, shot.At(tip.left, tip.top));
        EXPECT_EQ(0xFAF078u, shot.At(tip.right - 1, tip.bottom - 1));
        EXPECT_EQ(0x143CC8u, shot.At(tip.left - 1, tip.top - 1));
        EXPECT_EQ(0x143CC8u, shot.At(tip.right, (tip.top + tip.bottom) / 2));
        EXPECT_EQ(0x000000u, shot.At(tip.right + 1, tip.bottom + 1));
        int glyphPixels = 0;
        for (int y = tip.top + 1; y < tip.bottom - 1; ++y)
            for (int x = tip.left + 1; x < tip.right - 1; ++x)
                glyphPixels += shot.At(x, y) != 0xFAF078u;
        EXPECT_GT(glyphPixels, 20) << "the text is drawn over the fill";
    }
    delete font;
    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
