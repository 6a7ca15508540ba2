// The alpha theme on a real X display (run under Xvfb by its own ctest entry): a theme file
// written here names small generated frames (a power-of-two texture and two corner masks with a
// round alpha shape); the theme list loads it, and a frame window with a caption and two buttons,
// one of them pressed, is drawn with it. The root window read back with ImageMagick's "import"
// shows the masked corner, the texture's bands, the caption and the pressed button's border.
#include "FontTestSupport.h"
#include "Font.h"
#include "Frame.h"
#include "FrameList.h"
#include "JButton.h"
#include "JFrameWindow.h"
#include "JWindowAlphaTheme.h"
#include "OffsetClippedProxyFrame.h"
#include "ScreenFrame.h"
#include "SkinTheme.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "DisplayTestSupport.h"

using namespace DisplayTestSupport;

namespace {

const int kLeft = 200, kTop = 150, kWidth = 320, kHeight = 200;   // the frame window on the screen
const uint32_t kDesk = 0x005A00;                                    // the screen under the windows

// A checker of 4-pixel squares, so that a pixel tells where in the texture it came from.
uint32_t TextureAt(int x, int y)
{
    return ((x >> 2) + (y >> 2)) & 1 ? 0x2878A0 : 0x965A1E;
}

CFrame* NewFrame(int width, int height)
{
    CFrame* frame = new (__FILE__, __LINE__) CFrame;
    frame->Create(uint32_t(width), uint32_t(height), 32);
    frame->Fill(CPixelColor(255, 0, 255, 255));
    return frame;
}

void Put(CFrame* frame, int x, int y, uint32_t rgb, uint8_t alpha)
{
    uint8_t* p = frame->GetPixels() + (size_t(frame->GetPlane0RowOffsets()[y]) + size_t(x)) * 4;
    const CPixelColor c(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), alpha);
    p[0] = c.m_Red;
    p[1] = c.m_Green;
    p[2] = c.m_Blue;
    p[3] = c.m_Alpha;
}

// Inside a quarter disc of radius 16 around the mask's inner corner (cx, cy).
bool InDisc(int x, int y, int cx, int cy)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 16 * 16;
}

void AddFrames()
{
    CFrameList* frames = GetFramesList();
    frames->AddEntry(NewFrame(4, 4), "Skin/Unused");    // item 0 cannot be chosen
    CFrame* texture = NewFrame(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            Put(texture, x, y, TextureAt(x, y), 255);
    frames->AddEntry(texture, "Skin/Texture");
    // Masks in magenta, which the texture replaces: rounded top corners.
    CFrame* topLeft = NewFrame(16, 16);
    CFrame* topRight = NewFrame(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            Put(topLeft, x, y, 0xFF00FF, InDisc(x, y, 16, 16) ? 255 : 0);
            Put(topRight, x, y, 0xFF00FF, InDisc(x, y, -1, 16) ? 255 : 0);
        }
    topRight->SetOffset(-16, 0);                        // hot spot at its top right
    frames->AddEntry(topLeft, "Skin/Top Left");
    frames->AddEntry(topRight, "Skin/Top Right");
}

void WriteThemeFile()
{
    mkdir("Resources", 0700);
    mkdir("Resources/Skin Themes", 0700);
    FILE* file = fopen("Resources/Skin Themes/Reef.JWindowSkin", "wb");
    ASSERT_NE(nullptr, file);
    fputs("CJWindowAlphaTheme\r\n{\r\n"
          "\tOptions=CAlphaSkinData\r\n\t{\r\n"
          "\t\tWindow Heading Offset=2\r\n"
          "\t\tWindow Border=CAlphaSkinBorder\r\n\t\t{\r\n"
          "\t\t\tBackground Texture=Skin/Texture\r\n"
          "\t\t\tTop Left Alpha=Skin/Top Left\r\n"
          "\t\t\tTop Right Alpha=Skin/Top Right\r\n"
          "\t\t}\r\n"
          "\t\tButton Border=CClassicSkinBorder\r\n\t\t{\r\n"
          "\t\t\tBackground Color=60,60,200,255\r\n"
          "\t\t\tTop Outer Color=200,200,200,255\r\n"
          "\t\t\tBottom Outer Color=20,20,20,255\r\n"
          "\t\t}\r\n"
          "\t\tPressed Button Border=CClassicSkinBorder\r\n\t\t{\r\n"
          "\t\t\tBackground Color=200,60,60,255\r\n"
          "\t\t\tTop Outer Color=250,250,0,255\r\n"
          "\t\t\tBottom Outer Color=0,0,120,255\r\n"
          "\t\t}\r\n"
          "\t}\r\n}\r\n",
          file);
    fclose(file);
}

TEST(AlphaThemeDisplayTest, BorderedFrameWindowWithCaptionAndPressedButton)
{
    OpenX11Window(32);

    CFont* font = NewTenPixelWindowFont();
    ASSERT_EQ(10, font->GetCharHeight());

    AddFrames();
    WriteThemeFile();
    GetSkinThemeList()->SetFolder(nullptr, "Resources/Skin Themes", 0);
    CSkinTheme* theme = GetSkinThemeList()->GetItemByName("Reef");
    ASSERT_TRUE(theme && theme->IsKindOf(CJWindowAlphaTheme::SGetClassInfo()));
    g_pDefaultSkinTheme = theme;

    CJWindow* root = new (__FILE__, __LINE__) CJWindow(nullptr);
    ASSERT_EQ(theme, root->GetSkinTheme());
    root->SetRectXYWH(0, 0, 800, 600);
    root->SetFocus(true);
    CJFrameWindow* window = new (__FILE__, __LINE__) CJFrameWindow(root, CJString("Harbour"));
    root->AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    window->SetRectXYWH(kLeft, kTop, kWidth, kHeight);
    root->ActivateChild(window);
    CJButton* pressed = new (__FILE__, __LINE__) CJButton(window, "Hoist");
    window->AddChild(pressed, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    pressed->SetRectXYWH(40, 80, 100, 30);
    CJButton* resting = new (__FILE__, __LINE__) CJButton(window, "Lower");
    window->AddChild(resting, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    resting->SetRectXYWH(180, 80, 100, 30);
    const CRect down = pressed->GetAbsoluteRect();
    const CRect up = resting->GetAbsoluteRect();
    CPoint centre;
    centre.x = (down.left + down.right) / 2;
    centre.y = (down.top + down.bottom) / 2;
    ASSERT_EQ(1, pressed->HandleMouseDown(0, centre));
    ASSERT_TRUE(pressed->IsPressed() && pressed->IsPointerInside());

    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawOverAndTakeShot(root, CPixelColor(0, 0x5A, 0, 255), shot, "alpha.ppm"));
    auto at = [&](int x, int y) { return shot.At(kLeft + x, kTop + y); };

    // The corners: outside the discs the masks are clear and the screen shows through; inside
    // they carry the texture as it lies there.
    ExpectNear(kDesk, at(0, 0));
    ExpectNear(kDesk, at(3, 2));
    ExpectNear(kDesk, at(kWidth - 1, 0));
    ExpectNear(TextureAt(12, 12), at(12, 12));
    ExpectNear(TextureAt(kWidth - 4, 13), at(kWidth - 4, 13));
    ExpectNear(kDesk, shot.At(kLeft - 1, kTop + 50));      // nothing beside the window
    // The bands: between the masks at the top, then the whole width, the texture anchored at
    // the window's origin.
    for (int x : { 16, 17, 40, 101, 303 })
        ExpectNear(TextureAt(x, 2), at(x, 2));
    for (int y : { 16, 50, 120, 199 }) {
        ExpectNear(TextureAt(0, y), at(0, y));
        ExpectNear(TextureAt(kWidth - 1, y), at(kWidth - 1, y));
    }

    // The caption: the window font's glyphs centred on the window at y 2 + 5, over the texture.
    const int half = font->GetTextWidth(CJString("Harbour")) / 2;
    int caption = 0, outside = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 20; x < kWidth - 20; ++x) {
            const uint32_t shown = at(x, y), texture = TextureAt(x, y);
            int difference = 0;
            for (int shift = 0; shift < 24; shift += 8)
                difference += abs(int(shown >> shift & 0xFF) - int(texture >> shift & 0xFF));
            const bool glyph = difference > 60;
            const bool inside = x >= kWidth / 2 - half - 1 && x <= kWidth / 2 + half + 1 && y >= 7;
            caption += glyph && inside ? 1 : 0;
            outside += glyph && !inside ? 1 : 0;
        }
    EXPECT_GT(caption, 20);
    EXPECT_EQ(0, outside);

    // The pressed button takes the pressed border, the other the ordinary one: the fill beside
    // the text, the outer lines at the top and at the bottom.
    ExpectNear(0xC83C3C, shot.At(down.left + 4, down.top + 15));
    ExpectNear(0xFAFA00, shot.At(down.left + 50, down.top));
    ExpectNear(0x000078, shot.At(down.left + 50, down.bottom - 1));
    ExpectNear(0x3C3CC8, shot.At(up.left + 4, up.top + 15));
    ExpectNear(0xC8C8C8, shot.At(up.left + 50, up.top));
    ExpectNear(0x141414, shot.At(up.left + 50, up.bottom - 1));

    delete root;
    g_pDefaultSkinTheme = nullptr;
    GetSkinThemeList()->UnloadAllItems();
    delete font;
    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
