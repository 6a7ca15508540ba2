// A frame window with a caption and a message box over it on a real X display (run under Xvfb by
// its own ctest entry): the title band, a separator line, the caption text and the OK button's
// bevel are read back from the root window with ImageMagick's "import".
#include "FontTestSupport.h"
#include "Font.h"
#include "Frame.h"
#include "JFrameWindow.h"
#include "JMessageBox.h"
#include "JWindowClassicTheme.h"
#include "ObjectFileArray.h"
#include "OffsetClippedProxyFrame.h"
#include "ScreenFrame.h"

#include <gtest/gtest.h>

#include "JButton.h"

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "DisplayTestSupport.h"

using namespace DisplayTestSupport;

namespace {

using FrameWindowDisplayTest = CClassicRootDisplayTest;

TEST_F(FrameWindowDisplayTest, CaptionAndMessageBoxAreShown)
{
    CJWindow* root = m_pRoot;
    ASSERT_EQ(GetClassicSkinTheme(), root->GetSkinTheme());
    CJFrameWindow* window = new (__FILE__, __LINE__) CJFrameWindow(root, CJString("Harbour"));
    root->AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    window->SetRectXYWH(200, 150, 400, 300);
    root->ActivateChild(window);
    CJMessageBox* box = new (__FILE__, __LINE__) CJMessageBox(window, CJString("Note"), CJString("The tide is in."),
                                                              nullptr, nullptr, nullptr, 0);
    root->AddChildInFront(box, ePlaceCentered, nullptr, kDefaultMargin, kDefaultMargin, 0);
    window->SetFocus(true);     // drawn active under the box

    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawOverAndTakeShot(root, CPixelColor(0, 0, 0, 255), shot, "windows.ppm"));
    // The title band {3, 3, W - 3, 18} in the title tile, clear of the caption.
    for (int x : { 204, 220, 595 })
        for (int y : { 153, 167 }) {
            EXPECT_EQ(0, shot.Red(x, y)) << x << "," << y;
            EXPECT_EQ(180, shot.Blue(x, y)) << x << "," << y;
        }
    EXPECT_NE(180, shot.Blue(204, 168)) << "the band ends at y 18";
    // The separator lines at y 19 and 20 over the texture.
    EXPECT_NEAR(Darkened(160), shot.Red(250, 169), 2);
    EXPECT_NEAR(Darkened(140), shot.Green(250, 169), 2);
    EXPECT_NEAR(Lightened(160), shot.Red(250, 170), 2);
    EXPECT_NEAR(Lightened(120), shot.Blue(250, 170), 2);
    EXPECT_EQ(160, shot.Red(250, 171));
    // The caption in the font's white, centred over the band.
    const int half = m_pFont->GetTextWidth(CJString("Harbour")) / 2;
    int caption = 0;
    int outside = 0;
    for (int y = 153; y < 168; ++y)
        for (int x = 300; x < 500; ++x) {
            const bool glyph = shot.Red(x, y) > 60;
            if (x >= 400 - half - 1 && x <= 400 + half + 1)
                caption += glyph ? 1 : 0;
            else
                outside += glyph ? 1 : 0;
        }
    EXPECT_GT(caption, 20);
    EXPECT_EQ(0, outside);
    // The OK button's raised bevel over the texture: lighter at the top left, darker at the
    // bottom right.
    const CRect ok = box->GetOKButton()->GetAbsoluteRect();
    EXPECT_NEAR(Lightened(160), shot.Red(ok.left + 3, ok.top), 2);
    EXPECT_NEAR(Lightened(140), shot.Green(ok.left, ok.top + 3), 2);
    EXPECT_NEAR(Darkened(160), shot.Red(ok.right - 1, ok.bottom - 4), 2);
    EXPECT_NEAR(Darkened(120), shot.Blue(ok.left + 4, ok.bottom - 1), 2);
}

} // namespace

