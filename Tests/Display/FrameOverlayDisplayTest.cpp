// An overlay set drawn over a picture on a real X display (run under Xvfb by its own ctest
// entry): a right-justified text, a picture with colour-0 pixels and, where the toolkit has frame
// windows, a window overlay, read back from the root window with ImageMagick's "import".
#include "FontTestSupport.h"

#include "Font.h"
#include "FontList.h"
#include "Frame.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "FrameOverlayTextOverlay.h"
#include "JWindow.h"
#include "ObjectFile.h"
#include "ScreenFrame.h"
#include "TextSubstitutionList.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "DisplayTestSupport.h"

using namespace DisplayTestSupport;

namespace {

const uint32_t kBackdrop = 0x008080u;   // the frame under the overlays

TEST(FrameOverlayDisplayTest, TextPictureAndWindowOverlaysShowOverTheFrame)
{
    OpenX11Window(32);
    if (HasFatalFailure())
        return;
    FontTestSupport::PutFontFile("!default.ttf");
    RegisterFontFiles();
    CFont* font = new (__FILE__, __LINE__) CFont;
    font->SetPointSize(24.0f);
    GetFontList()->AddEntry(font, "Fonts/Title");
    // A magenta picture whose middle is colour 0.
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(40, 40, 32);
    picture->Fill(CPixelColor(255, 0, 255, 255));
    for (int y = 15; y < 25; ++y)
        memset(picture->GetPixels() + (size_t(picture->GetPlane0RowOffsets()[y]) + 15) * 4, 0, 10 * 4);
    GetFramesList()->AddEntry(picture, "Shell");

    std::string overlays =
        "\t\tArray Item=CFrameOverlayTextOverlay\r\n\t\t{\r\n\t\t\tText String=%d[Score]\r\n"
        "\t\t\tText Bounds Left=100,100\r\n\t\t\tJustification=Justify Right\r\n\t\t}\r\n"
        "\t\tArray Item=CFrameOverlayFrameOverlay\r\n\t\t{\r\n\t\t\tImage=Shell\r\n\t\t\tPosition=500,300\r\n\t\t}\r\n";
    // The frame window's caption font.
    g_pDefaultWindowFont = font;
    overlays += "\t\tArray Item=CFrameOverlayJWindowOverlay\r\n\t\t{\r\n\t\t\tPosition=600,400\r\n"
                "\t\t\tSize=120,80\r\n\t\t\tTitle=%s[PlayerName]\r\n\t\t}\r\n";
    const std::string text = "CFrameOverlayOptions\r\n{\r\n\tText Overlays=Array\r\n\t{\r\n" + overlays + "\t}\r\n}\r\n";
    std::unique_ptr<CObject> object(CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()),
                                                           uint32_t(text.size())));
    CFrameOverlayOptions* set = dynamic_cast<CFrameOverlayOptions*>(object.get());
    ASSERT_NE(nullptr, set);

    CScreenFrame* screen = GetScreenFrame();
    CRect all;
    all.Set(0, 0, screen->GetWidth(), screen->GetHeight());
    screen->FillRect(all, CPixelColor(0, 128, 128, 255));
    CTextSubstitutionList arguments;
    AddFrameOverlayNumberArgument(arguments, "%d[Score]", 98765);
    AddFrameOverlayArgument(arguments, "%s[PlayerName]", CJString("Nemo"));
    set->DrawOverlays(screen, &arguments);
    screen->AddDirtyRect(all);
    CShot shot;
    ASSERT_NO_FATAL_FAILURE(FlipAndTakeShot(shot));
    ASSERT_GE(shot.m_Width, 800);
    ASSERT_GE(shot.m_Height, 600);

    // The text ends at the box's right edge, x = 100 + 350.
    int textLeft = -1, textRight = -1;
    for (int y = 90; y < 160; ++y)
        for (int x = 0; x < 800; ++x)
            if (shot.At(x, y) != kBackdrop) {
                if (textLeft < 0 || x < textLeft) textLeft = x;
                if (x > textRight) textRight = x;
            }
    ASSERT_GE(textLeft, 0) << "the text shows";
    EXPECT_LT(textRight, 450);
    EXPECT_GE(textRight, 446);
    EXPECT_GT(textLeft, 300) << "\"98,765\" is short and right-justified";

    // The picture, its colour-0 middle keeping the frame's colour.
    EXPECT_EQ(0xFF00FFu, shot.At(500, 300));
    EXPECT_EQ(0xFF00FFu, shot.At(539, 339));
    EXPECT_EQ(kBackdrop, shot.At(520, 320));
    EXPECT_EQ(kBackdrop, shot.At(540, 320));
    EXPECT_EQ(kBackdrop, shot.At(499, 300));

    // The window's frame lies on its rectangle and nothing outside it changed; its caption, the
    // title with the player's name, shows as light text in the title band.
    EXPECT_NE(kBackdrop, shot.At(600, 400));
    EXPECT_NE(kBackdrop, shot.At(719, 479));
    EXPECT_NE(kBackdrop, shot.At(660, 479));
    EXPECT_EQ(kBackdrop, shot.At(599, 440));
    EXPECT_EQ(kBackdrop, shot.At(720, 440));
    EXPECT_EQ(kBackdrop, shot.At(660, 399));
    EXPECT_EQ(kBackdrop, shot.At(660, 480));
    int light = 0;
    for (int y = 402; y < 440; ++y)
        for (int x = 602; x < 718; ++x)
            light += (shot.At(x, y) & 0xF0F0F0u) == 0xF0F0F0u ? 1 : 0;
    EXPECT_GT(light, 20) << "the caption shows";

    g_pDefaultWindowFont = nullptr;
    object.reset();
    GetFontList()->RemoveAll();
    GetFramesList()->RemoveAll();
    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
