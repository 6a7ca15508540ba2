// The classic theme: its class record and theme files, the default theme it fills in, the
// parent's font, and the frame-window skin's caption height and drawing.
#include "WindowTestSupport.h"

#include "ClassInfo.h"
#include "ClassInfoList.h"
#include "JFrameWindow.h"
#include "JWindowClassicTheme.h"
#include "BlitNormal.h"
#include "JButton.h"

#include <stdio.h>
#include <sys/stat.h>

using namespace WindowTestSupport;

namespace {

// The tests draw into m_Screen, either the whole tree through Draw or one button through its skin,
// and then compare single pixels. The root's plain grey of 100 is the reference: a pixel that
// still has it was not painted by the theme, and a lighter or darker one belongs to an edge or a
// line.
class JWindowClassicTheme : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        // The default theme is global, so it is cleared before the first window is made; otherwise
        // a theme left by an earlier test would be used instead of the classic one being filled
        // in.
        g_pDefaultSkinTheme = nullptr;
        m_Root = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root");
        m_Root->SetRectXYWH(0, 0, 800, 600);
        m_Root->m_Fill = true;
        m_Root->m_FillColor = CPixelColor(100, 100, 100, 255);
    }
    void TearDown() override
    {
        delete m_Root;
        // The table holds plain pointers to frames that are local to the test bodies and already
        // gone by now. Without the reset the next test would draw from dead frames, and the tests
        // that expect no texture would find one.
        for (CFrame*& frame : g_WindowTextures)
            frame = nullptr;
    }
    static void FillFrame(CFrame& frame, int w, int h, int r, int g, int b)
    {
        frame.Create(w, h, 32);
        frame.Fill(CPixelColor(r, g, b, 255));
    }
    // The rectangle is set after AddChild, so x and y are the final place inside the root, which
    // also equals the screen position because the root sits at (0, 0). The root deletes the window
    // in TearDown.
    CJFrameWindow* Window(const char* title, int x, int y, int w, int h)
    {
        CJFrameWindow* window = new (__FILE__, __LINE__) CJFrameWindow(m_Root, CJString(title));
        m_Root->AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        window->SetRectXYWH(x, y, w, h);
        return window;
    }
    void Draw()
    {
        COffsetClippedProxyFrame frame(&m_Screen);
        m_Root->Draw(&frame);
    }
    CPixelColor At(int x, int y)
    {
        CPixelColor c;
        m_Screen.GetPixelColor(x, y, c);
        return c;
    }
    // The match is exact and ignores alpha, so even a slightly blended pixel counts as different.
    // The caption counts below depend on that to catch soft glyph edges.
    bool Is(int x, int y, int r, int g, int b)
    {
        const CPixelColor c = At(x, y);
        return c.m_Red == r && c.m_Green == g && c.m_Blue == b;
    }

    CProbeWindow* m_Root = nullptr;
};

TEST_F(JWindowClassicTheme, ClassRecordAndThemeFiles)
{
    CClassInfo* info = CJWindowClassicTheme::SGetClassInfo();
    EXPECT_STREQ("CJWindowClassicTheme", info->GetClassName());
    EXPECT_EQ(info, CClassInfoList::GetClassInfoList().Find("CJWindowClassicTheme"));
    EXPECT_EQ(CSkinTheme::SGetClassInfo(), info->GetParent());
    EXPECT_FALSE(info->IsAbstract());

    mkdir("Resources", 0700);
    mkdir("Resources/Skin Themes", 0700);
    // The theme is looked up by the file name without its extension, while the class to create is
    // named by the first line inside the file.
    FILE* file = fopen("Resources/Skin Themes/Plain.JWindowSkin", "wb");
    ASSERT_NE(nullptr, file);
    fputs("CJWindowClassicTheme\r\n{\r\n}\r\n", file);
    fclose(file);
    GetSkinThemeList()->SetFolder(nullptr, "Resources/Skin Themes", 0);
    CSkinTheme* loaded = GetSkinThemeList()->GetItemByName("Plain");
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(info, loaded->GetClassInfo());
    EXPECT_NE(GetClassicSkinTheme(), loaded) << "a theme file is its own object";
    GetSkinThemeList()->UnloadAllItems();
}

TEST_F(JWindowClassicTheme, FillsInAsTheDefaultAndHandsDownTheParentsFont)
{
    CProbeWindow* root = new (__FILE__, __LINE__) CProbeWindow(nullptr, "r");
    EXPECT_EQ(GetClassicSkinTheme(), root->GetSkinTheme());
    EXPECT_EQ(GetClassicSkinTheme(), g_pDefaultSkinTheme);
    EXPECT_EQ(GetClassicSkinTheme(), GetClassicSkinTheme()) << "one built-in instance";
    EXPECT_EQ(m_Font.get(), root->GetFont()) << "a root keeps the default window font";

    CFont other;
    root->SetFont(&other);
    // The parent's font is changed before this line because the check is on the font the child has
    // straight after construction.
    CProbeWindow* child = new (__FILE__, __LINE__) CProbeWindow(root, "c");
    EXPECT_EQ(&other, child->GetFont()) << "a child takes its parent's font";
    EXPECT_EQ(186, child->GetBackgroundColor().m_Red) << "and keeps the default colours";
    root->SetFont(m_Font.get());
    delete child;
    delete root;
}

TEST_F(JWindowClassicTheme, SkinsAreMadeForTheirWindows)
{
    CSkinTheme* theme = GetClassicSkinTheme();
    CStaticTextSkin* text = theme->CreateStaticTextSkin(nullptr);
    ASSERT_NE(nullptr, dynamic_cast<CJWindowClassicStaticSkin*>(text));
    EXPECT_FALSE(text->HandleMessage(nullptr));
    delete text;
    CJFrameWindow* window = Window("", 0, 0, 50, 50);
    auto* skin = dynamic_cast<CJWindowClassicFrameWindowSkin*>(window->GetFrameSkin());
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(window, skin->GetFrameWindow());
    // Without a title no room is reserved and the client area starts at the top edge; the title
    // "Hi" with a character height of 10 gives 20 in the next test.
    EXPECT_EQ(0, skin->GetCaptionHeight()) << "no caption text";
    EXPECT_EQ(0, window->GetClientOffsetY());
}

TEST_F(JWindowClassicTheme, CaptionBandTextAndSeparators)
{
    SetCharHeight(*m_Font, 10);
    CFrame texture;
    CFrame title;
    CFrame inactiveTitle;
    // Each frame has a colour of its own, so one pixel tells which of them was drawn. The
    // texture's channels stay well between 0 and 255, leaving room for the bevel to be both
    // lighter and darker.
    FillFrame(texture, 32, 32, 200, 180, 160);
    FillFrame(title, 16, 16, 0, 0, 200);
    FillFrame(inactiveTitle, 16, 16, 0, 150, 0);
    g_WindowTextures[eWindowTexture] = &texture;
    g_WindowTextures[eInactiveWindowTexture] = &texture;
    g_WindowTextures[eWindowTitleTile] = &title;
    g_WindowTextures[eInactiveWindowTitleTile] = &inactiveTitle;

    CJFrameWindow* w = Window("Hi", 100, 100, 120, 60);
    EXPECT_EQ(20, w->GetClientOffsetY()) << "10 + 8 + 2";
    // The window must be the active child of a focused root for the active title tile to be
    // chosen; taking the focus away further down switches to the inactive one.
    m_Root->SetFocus(true);
    m_Root->ActivateChild(w);
    Draw();
    // The band {3, 3, W - 3, 18} in the active title tile.
    EXPECT_TRUE(Is(103, 103, 0, 0, 200));
    // The window starts at (100, 100), so the band's open right end, 120 - 3, is screen x 217 and
    // its open bottom is y 118. That makes (216, 117) the last pixel inside.
    EXPECT_TRUE(Is(216, 117, 0, 0, 200));
    EXPECT_FALSE(Is(217, 117, 0, 0, 200)) << "the band ends at W - 3";
    EXPECT_FALSE(Is(103, 118, 0, 0, 200)) << "the band ends at y 18";
    // Bevel on the texture: the top-left edge lighter, the bottom-right darker.
    const CPixelColor inside = At(150, 140);
    EXPECT_TRUE(Is(150, 140, 200, 180, 160)) << "the texture";
    EXPECT_GT(At(150, 100).m_Red, 200);
    EXPECT_LT(At(150, 159).m_Red, 200);
    // Separator lines at y 19 (dark) and 20 (light) from x 1 to W.
    EXPECT_LT(At(150, 119).m_Red, inside.m_Red);
    EXPECT_GT(At(150, 120).m_Red, inside.m_Red);
    EXPECT_TRUE(Is(150, 121, 200, 180, 160));
    EXPECT_LT(At(101, 119).m_Red, inside.m_Red);
    // The caption, black, centred at x 60, from y 5 to the character height below it.
    int captionPixels = 0;
    int leftmost = 1000;
    int rightmost = -1;
    // The loops cover exactly the band, so every pixel that isn't the tile's colour belongs to the
    // caption.
    for (int y = 103; y < 118; ++y)
        for (int x = 103; x < 217; ++x)
            if (!Is(x, y, 0, 0, 200)) {
                ++captionPixels;
                EXPECT_GE(y, 105) << x << "," << y;
                leftmost = x < leftmost ? x : leftmost;
                rightmost = x > rightmost ? x : rightmost;
            }
    EXPECT_GT(captionPixels, 10);
    const int textWidth = m_Font->GetTextWidth(CJString("Hi"));
    // The centre is 100 + 120 / 2 = 160. A few pixels of tolerance are needed because the ink of
    // the glyphs need not fill the measured text width.
    EXPECT_NEAR(160 - textWidth / 2, leftmost, 2);
    EXPECT_NEAR(160 + textWidth / 2, rightmost, 3);

    // Inactive: the inactive tile.
    w->SetFocus(false);
    Draw();
    EXPECT_TRUE(Is(103, 103, 0, 150, 0));

    // Transparent: no texture, no band; the bevel and the lines stay.
    w->SetTransparent(1);
    // The root repaints its grey first, which removes the earlier drawing, so 100 in the band and
    // the middle means that the window left them alone.
    Draw();
    EXPECT_TRUE(Is(103, 103, 100, 100, 100));
    EXPECT_TRUE(Is(150, 140, 100, 100, 100));
    EXPECT_LT(At(150, 119).m_Red, 100);
    EXPECT_GT(At(150, 120).m_Red, 100);
}

TEST_F(JWindowClassicTheme, WithoutTitleTileTheCaptionAndLinesAreStillDrawn)
{
    SetCharHeight(*m_Font, 10);
    CJFrameWindow* w = Window("Hi", 0, 0, 120, 60);
    Draw();
    EXPECT_TRUE(Is(10, 10, 100, 100, 100)) << "no band, no texture";
    EXPECT_LT(At(50, 19).m_Red, 100);
    EXPECT_GT(At(50, 20).m_Red, 100);
    int captionPixels = 0;
    // The range stays clear of the bevel and of the line at y 19, and surrounds the centre at x
    // 60, so only caption pixels are counted.
    for (int y = 3; y < 18; ++y)
        for (int x = 40; x < 80; ++x)
            captionPixels += Is(x, y, 100, 100, 100) ? 0 : 1;
    EXPECT_GT(captionPixels, 10);
    (void)w;

    CJFrameWindow* untitled = Window("", 200, 0, 120, 60);
    Draw();
    EXPECT_TRUE(Is(250, 19, 100, 100, 100)) << "no caption, no separator lines";
    (void)untitled;
}


TEST_F(JWindowClassicTheme, ButtonSizeToText)
{
    SetCharHeight(*m_Font, 10);
    CJButton* ok = new (__FILE__, __LINE__) CJButton(m_Root, "OK");
    const int p = ok->GetTextSpacing();
    EXPECT_EQ(m_Font->GetTextWidth(CJString("OK")) + 2 * p + 2, ok->GetWidth());
    EXPECT_EQ(m_Font->GetLineHeight() + 2 * p + 2, ok->GetHeight());
    CJButton* empty = new (__FILE__, __LINE__) CJButton(m_Root, "");
    // An empty caption is measured as if it were "XXX", so the button still gets a usable width.
    // The spacing read from the first button is used here too, which relies on both having the
    // same default.
    EXPECT_EQ(m_Font->GetTextWidth(CJString("XXX")) + 2 * p + 2, empty->GetWidth());
    delete ok;
    delete empty;
}

TEST_F(JWindowClassicTheme, ButtonTextureBevelAndImages)
{
    SetCharHeight(*m_Font, 10);
    CFrame texture;
    // The texture has no green at all, so any green found later comes from the light edge or from
    // the text.
    FillFrame(texture, 32, 32, 200, 0, 0);
    g_WindowTextures[eWindowTexture] = &texture;
    g_WindowTextures[eInactiveWindowTexture] = &texture;
    COffsetClippedProxyFrame frame(&m_Screen);

    // A text button: texture, text, raised bevel.
    CJButton* text = new (__FILE__, __LINE__) CJButton(m_Root, "OK");
    text->SetSize(60, 24);
    // The skin is called directly, without the root, so the button lands at the screen's origin
    // and nothing paints a background behind it. That is why the screen is cleared by hand before
    // the image cases.
    text->GetSkin()->Draw(&frame);
    EXPECT_TRUE(Is(2, 2, 200, 0, 0)) << "the texture inside the bevel";
    EXPECT_GT(At(0, 0).m_Green, 0) << "the light edge at the top left";
    EXPECT_LT(At(59, 23).m_Red, 200) << "the dark edge at the bottom right";
    int glyph = 0;
    for (int y = 2; y < 22; ++y)
        for (int x = 20; x < 40; ++x)
            glyph += At(x, y).m_Green > 100 ? 1 : 0;
    EXPECT_GT(glyph, 5) << "the text, in the font's colour";
    delete text;

    // An image button with zero text spacing: no texture, the image at (0, 0), a bevel.
    CFrame normal;
    CFrame pressed;
    FillFrame(normal, 10, 10, 0, 220, 0);
    FillFrame(pressed, 10, 10, 0, 0, 220);
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    CJButton* image = new (__FILE__, __LINE__) CJButton(m_Root, "");
    image->SetSpacing(0);
    image->SetImages(&normal, nullptr, nullptr, false, 0, 0);
    // The button is larger than the 10 by 10 image, so (15, 15) is inside the button but outside
    // the image and shows whether a texture was drawn.
    image->SetSize(20, 20);
    image->GetSkin()->Draw(&frame);
    EXPECT_TRUE(Is(5, 5, 0, 220, 0));
    EXPECT_TRUE(Is(15, 15, 0, 0, 0)) << "no texture behind an image without text spacing";
    EXPECT_GT(At(0, 15).m_Red, 0) << "the bevel's light edge";

    // With a pressed image: no bevel; the normal image while not down, the pressed one when down.
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    image->SetImages(&normal, &pressed, nullptr, false, 0, 0);
    image->SetSize(20, 20);
    image->GetSkin()->Draw(&frame);
    EXPECT_TRUE(Is(5, 5, 0, 220, 0)) << "not down: the normal image";
    EXPECT_TRUE(Is(0, 15, 0, 0, 0)) << "no bevel with a pressed image";
    // Checking the button counts as holding it down, so no mouse input is needed to get the
    // pressed image.
    image->SetChecked(1);
    image->GetSkin()->Draw(&frame);
    EXPECT_TRUE(Is(5, 5, 0, 0, 220)) << "down: the pressed image";

    image->SetEnabled(false);
    image->GetSkin()->Draw(&frame);
    // The blitter is a shared instance: an alpha left over from fading a disabled button would
    // also fade whatever is drawn with it next.
    EXPECT_EQ(1.0f, CBlitNormal::SInstance().GetAlpha()) << "the faded alpha is put back";
    delete image;
}


} // namespace
