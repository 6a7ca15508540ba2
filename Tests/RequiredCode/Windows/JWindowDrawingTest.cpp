// Drawing the tree into an 800 x 600 32-bit frame: order, offsets, clips, nested opacity, marks,
// window texts with their glyphs and underline, bevel boxes and the window texture.
#include "WindowTestSupport.h"

#include "BlitBlackBias.h"
#include "BlitTrans.h"
#include "ObjectFileArray.h"

#include <string.h>

using namespace WindowTestSupport;

namespace {

// Fixture for the drawing tests. A test builds a small tree of probe windows, draws it into
// m_Screen and then reads single pixels back, so the coordinates in the checks are sums of the
// window offsets. Tests delete the top window themselves and leave its children to it.
class JWindowDrawing : public CWindowTest
{
protected:
    CProbeWindow* Make(const char* text, int x, int y, int w, int h, std::vector<std::string>* log = nullptr)
    {
        CProbeWindow* window = new (__FILE__, __LINE__) CProbeWindow(nullptr, text, log);
        window->SetRectXYWH(x, y, w, h);
        return window;
    }
    // Children added earlier lie further forward, so the order of the Add calls sets who covers
    // whom. ePlaceNone with the no-grow flag keeps the rectangles given to Make, on which the
    // pixel checks depend.
    void Add(CJWindow* parent, CJWindow* child)
    {
        parent->AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    }
    void DrawTree(CJWindow* root)
    {
        // A new proxy for each draw, so that no offset or clip from an earlier draw carries over.
        COffsetClippedProxyFrame frame(&m_Screen);
        root->Draw(&frame);
    }
    // The colour has to match exactly. A negative a, the default, leaves the alpha out of the
    // comparison.
    bool IsColor(int x, int y, int r, int g, int b, int a = -1)
    {
        CPixelColor c;
        m_Screen.GetPixelColor(x, y, c);
        return c.m_Red == r && c.m_Green == g && c.m_Blue == b && (a < 0 || c.m_Alpha == a);
    }
    // Tests the raw bytes, alpha included, so opaque black does not count as empty. It means "not
    // drawn on" only while the frame starts out filled with (0, 0, 0, 0).
    bool IsEmpty(int x, int y)
    {
        const uint8_t* p = Pixel(x, y);
        return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0;
    }
};

// Checks draw order, accumulated offsets and clipping through the probes' log and the pixels, then
// repeats the draw with the dialog hidden.
TEST_F(JWindowDrawing, ChildrenBackToFrontWithOffsetsAndClip)
{
    std::vector<std::string> log;
    CProbeWindow* root = Make("root", 0, 0, 800, 600, &log);
    CProbeWindow* dialog = Make("dialog", 200, 200, 100, 100, &log);
    CProbeWindow* back = Make("back", 10, 10, 40, 40, &log);
    // In screen terms front starts at 200 + 30 = 230 and would reach x 329, but the dialog ends at
    // 299. The checks at x 299 and 300 sit on both sides of that edge.
    CProbeWindow* front = Make("front", 30, 30, 100, 40, &log);
    back->m_Fill = true;
    back->m_FillColor = CPixelColor(255, 0, 0, 255);
    front->m_Fill = true;
    front->m_FillColor = CPixelColor(0, 0, 255, 255);
    // Lands at 700,700, wholly outside the dialog, so it must be missing from the log although it
    // is visible and has a fill.
    CProbeWindow* outside = Make("outside", 500, 500, 10, 10, &log);
    outside->m_Fill = true;
    Add(root, dialog);
    // Front is added before back on purpose: the first child is the frontmost and is drawn last.
    Add(dialog, front);
    Add(dialog, back);
    Add(dialog, outside);
    DrawTree(root);

    const std::vector<std::string> expected = { "draw root", "draw dialog", "draw back", "draw front" };
    EXPECT_EQ(expected, log);
    // back covers 210 to 249 and front starts at 230, so 215 hits back alone while 235 lies in
    // both.
    EXPECT_TRUE(IsColor(215, 215, 255, 0, 0));    // only the back child
    EXPECT_TRUE(IsColor(235, 235, 0, 0, 255));    // the front child covers the back one
    EXPECT_TRUE(IsColor(299, 240, 0, 0, 255));
    EXPECT_TRUE(IsEmpty(300, 240)) << "clipped at the parent's edge";
    ASSERT_EQ(1u, outside->m_Notices.size()) << "an undrawn child still gets its first-draw notice";
    EXPECT_EQ(eNotifyFirstDrawn, outside->m_Notices[0].second);
    EXPECT_EQ(nullptr, outside->m_Notices[0].first);
    EXPECT_TRUE(outside->WasDrawn());
    ASSERT_EQ(1u, dialog->m_Notices.size()) << "the children's first-draw notices are not passed on";
    EXPECT_EQ(nullptr, dialog->m_Notices[0].first) << "only its own";

    log.clear();
    // The first draw has already lowered the flush flag, so finding it raised here shows that
    // hiding a window raises it. The dialog's children must drop out of the next draw together
    // with it.
    dialog->Show(false, 0);
    EXPECT_TRUE(IsFlushAllCachedWindowsRaised());
    DrawTree(root);
    EXPECT_FALSE(IsFlushAllCachedWindowsRaised()) << "the root's draw lowers the flush flag";
    EXPECT_EQ(std::vector<std::string>{ "draw root" }, log);
    delete root;
}

// Opacity multiplies down the tree: 0.5 * 0.5 = 0.25, and 255 * 0.25 = 63.75 rounds to the alpha
// of 64 used for the reference.
TEST_F(JWindowDrawing, NestedOpacitiesMultiply)
{
    CProbeWindow* root = Make("root", 0, 0, 800, 600);
    CProbeWindow* parent = Make("parent", 100, 100, 100, 100);
    CProbeWindow* child = Make("child", 0, 0, 20, 20);
    child->m_Fill = true;
    child->m_FillColor = CPixelColor(255, 0, 0, 255);
    parent->SetOpacity(0.5f);
    child->SetOpacity(0.5f);
    Add(root, parent);
    Add(parent, child);
    DrawTree(root);

    CFrame reference;
    reference.Create(800, 600, 32);
    // Must be the same transparent black as the screen, since the result of a translucent fill is
    // compared byte for byte with the drawn pixel.
    reference.Fill(CPixelColor(0, 0, 0, 0));
    CRect r;
    r.Set(100, 100, 120, 120);
    reference.FillRect(r, CPixelColor(255, 0, 0, 64));
    EXPECT_EQ(0, memcmp(FontTestSupport::Pixel32(reference, 110, 110), Pixel(110, 110), 4))
        << "a quarter of the alpha";
    CPixelColor drawn;
    m_Screen.GetPixelColor(110, 110, drawn);
    // Guards the byte comparison against both sides being blank, and against only one of the two
    // opacities being applied, which would leave red near 128.
    EXPECT_GT(drawn.m_Red, 0);
    EXPECT_LT(drawn.m_Red, 100) << "not half";
    delete root;
}

// Border and focus mark lie one pixel outside the window: a window covering 100 to 119 has its
// frame at 99 and 120. The colours are set on the root, yet the children's frames show them.
TEST_F(JWindowDrawing, BorderAndFocusMarks)
{
    CProbeWindow* root = Make("root", 0, 0, 800, 600);
    root->SetBorderColor(0, 255, 0);
    root->SetFocusBorderColor(255, 0, 255);
    CProbeWindow* bordered = Make("b", 100, 100, 20, 20);
    bordered->SetBorder(true);
    CProbeWindow* stop = Make("s", 200, 100, 20, 20);
    stop->SetTabStop(true);
    Add(root, stop);
    Add(root, bordered);
    // Focus given to the root passes down to the tab stop in front, which is why stop is added
    // before bordered.
    root->SetFocus(true);
    ASSERT_TRUE(stop->HasFocus());

    DrawTree(root);
    EXPECT_TRUE(IsColor(99, 99, 0, 255, 0, 255));
    EXPECT_TRUE(IsColor(120, 120, 0, 255, 0, 255));
    EXPECT_TRUE(IsEmpty(199, 99)) << "no focus mark before a Tab move";

    // Having the focus is not enough for a mark; this global must be set as well. A Tab move sets
    // it in normal use, and here it is set by hand.
    g_bShowFocusMarks = 1;
    DrawTree(root);
    EXPECT_TRUE(IsColor(199, 99, 255, 0, 255, 255));
    EXPECT_TRUE(IsColor(220, 120, 255, 0, 255, 255));
    delete root;
}

// Certain two-character texts are drawn as small shapes instead of letters. The shapes share one
// screen without clearing, so they are kept well apart.
TEST_F(JWindowDrawing, GlyphTexts)
{
    CProbeWindow* w = Make("><", 0, 0, 100, 100);
    COffsetClippedProxyFrame frame(&m_Screen);
    w->DrawText(&frame, 50, 50, 0);
    const int r = w->GetHighlightColor().m_Red;
    const int g = w->GetHighlightColor().m_Green;
    const int b = w->GetHighlightColor().m_Blue;
    // Two diagonals, five pixels each way, crossing at 49,50. Drawing at 50,50 thus puts the
    // centre one pixel to the left, which is why 50,50 itself stays empty.
    const int cross[][2] = { { 47, 48 }, { 49, 50 }, { 51, 52 }, { 51, 48 }, { 47, 52 }, { 48, 49 }, { 50, 49 } };
    for (const auto& p : cross)
        EXPECT_TRUE(IsColor(p[0], p[1], r, g, b)) << p[0] << "," << p[1];
    EXPECT_TRUE(IsEmpty(50, 50));
    EXPECT_TRUE(IsEmpty(46, 48));

    w->SetText(CJString("/\\"));
    w->DrawText(&frame, 10, 10, 0);
    // A shaft at x 10 from row 8 to 11, with the two barbs beside it on row 9. The downward shape
    // below has its barbs on row 10 instead.
    const int up[][2] = { { 10, 8 }, { 10, 9 }, { 10, 10 }, { 10, 11 }, { 9, 9 }, { 11, 9 } };
    for (const auto& p : up)
        EXPECT_TRUE(IsColor(p[0], p[1], r, g, b)) << p[0] << "," << p[1];
    EXPECT_TRUE(IsEmpty(9, 10));

    w->SetText(CJString("\\/"));
    w->DrawText(&frame, 30, 10, 0);
    EXPECT_TRUE(IsColor(29, 10, r, g, b));
    EXPECT_TRUE(IsColor(31, 10, r, g, b));
    EXPECT_TRUE(IsEmpty(29, 9));
    delete w;
}

TEST_F(JWindowDrawing, TextUnderlineAndDimming)
{
    CProbeWindow* w = Make("&Open", 0, 0, 200, 100);
    COffsetClippedProxyFrame frame(&m_Screen);
    CBlitType& trans = CBlitTrans::SInstance();
    CBlitType& bias = CBlitBlackBias::SBlackBias();
    trans.SetAlpha(1.0f);
    // The blit types are shared objects whose alpha DrawText has to leave as it was. A value other
    // than 1.0 makes a plain reset to 1.0 show up as a failure.
    bias.SetAlpha(0.9f);
    w->DrawText(&frame, 20, 20, 0);
    const int top = 20 + m_Font->GetLineHeight() + w->GetTextSpacing() / 2;
    const int left = 20 + 1;
    // The underline leaves one pixel free at both ends of the character cell, and right is
    // exclusive. With a width of 10 the cell is 20 to 29 and the underline runs from 21 to 28.
    const int right = left + m_Font->GetCharWidth('O') - 2;
    EXPECT_TRUE(IsColor(left, top, 63, 154, 255, 255));
    EXPECT_TRUE(IsColor(right - 1, top, 63, 154, 255, 255));
    EXPECT_TRUE(IsEmpty(right, top));
    EXPECT_TRUE(IsEmpty(left, top + 1));
    EXPECT_TRUE(FontTestSupport::AnyVisible(m_Screen, 20, 20, 40, top)) << "the text itself is drawn";

    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    w->SetEnabled(false);
    w->DrawText(&frame, 20, 20, 0);
    EXPECT_TRUE(IsEmpty(left, top)) << "no underline while dimmed";
    EXPECT_EQ(1.0f, trans.GetAlpha());
    EXPECT_EQ(0.9f, bias.GetAlpha());
    // Put back because the object is shared beyond this test.
    bias.SetAlpha(1.0f);

    // A blank underlined, so that no glyph covers the underline.
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    w->SetEnabled(true);
    w->SetText(CJString("&   A"));
    // With five rows the computed underline row falls below the window, so it is moved up to row
    // 4. That row crosses the letters, hence the blank as the underlined character.
    w->SetHeight(5);
    w->DrawText(&frame, 20, 0, 0);
    EXPECT_TRUE(IsColor(left, 4, 63, 154, 255)) << "an underline below the window lands on its last row";
    delete w;
}

// The text block is moved as a whole and its lines are not aligned one by one, so a single
// DrawMultiLineText at the shifted x gives the same pixels.
TEST_F(JWindowDrawing, AlignedTextsShiftLikeTheFont)
{
    const char* text = "Wide first line\nx";
    CProbeWindow* w = Make(text, 0, 0, 800, 600);
    COffsetClippedProxyFrame frame(&m_Screen);
    CFrame reference;
    reference.Create(800, 600, 32);
    struct Case { int alignment; int shift; };
    const Case cases[] = {
        { 2, m_Font->GetTextWidth(CJString(text)) },
        { 1, int(unsigned(m_Font->GetMultiLineTextWidth(CJString(text))) >> 1) },
    };
    for (const Case& c : cases) {
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
        reference.Fill(CPixelColor(0, 0, 0, 0));
        w->DrawText(&frame, 400, 100, c.alignment);
        m_Font->DrawMultiLineText(&reference, 400 - c.shift, 100, CJString(text));
        EXPECT_TRUE(FontTestSupport::SamePixels(reference, m_Screen)) << "alignment " << c.alignment;
    }
    delete w;
}

// With a character height of 14 the bevel is two one-pixel rings, at 10 and 11 on the top and left
// and at 49 and 48 on the right and bottom. The edge mask 15 draws all four sides, 2 just the top.
TEST_F(JWindowDrawing, BevelBoxRings)
{
    CFont font;
    SetCharHeight(font, 14);
    CRect r;
    r.Set(10, 10, 50, 50);
    CJWindow::DrawBevelBox(&font, &m_Screen, r, 1, 15, 0);

    CFrame reference;
    reference.Create(800, 600, 32);
    reference.Fill(CPixelColor(0, 0, 0, 0));
    // Sample pixels made with the frame's own fill, so the comparison includes whatever blending
    // does to a translucent colour on an empty background.
    reference.FillRectLTRB(0, 0, 1, 1, CPixelColor(255, 255, 255, 24));
    reference.FillRectLTRB(1, 0, 2, 1, CPixelColor(0, 0, 0, 128));
    const uint8_t* light = FontTestSupport::Pixel32(reference, 0, 0);
    const uint8_t* dark = FontTestSupport::Pixel32(reference, 1, 0);
    EXPECT_EQ(0, memcmp(light, Pixel(30, 10), 4));
    EXPECT_EQ(0, memcmp(light, Pixel(30, 11), 4)) << "second ring";
    EXPECT_EQ(0, memcmp(light, Pixel(11, 30), 4)) << "second ring";
    EXPECT_EQ(0, memcmp(light, Pixel(10, 30), 4));
    EXPECT_EQ(0, memcmp(dark, Pixel(49, 30), 4));
    EXPECT_EQ(0, memcmp(dark, Pixel(48, 30), 4));
    EXPECT_EQ(0, memcmp(dark, Pixel(30, 49), 4));
    EXPECT_TRUE(IsEmpty(12, 12)) << "two rings only";
    EXPECT_TRUE(IsEmpty(47, 30));

    // Only the top edge; strong and sunken.
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    CJWindow::DrawBevelBox(&font, &m_Screen, r, 0, 2, 1);
    reference.FillRectLTRB(2, 0, 3, 1, CPixelColor(0, 0, 0, 160));
    EXPECT_EQ(0, memcmp(FontTestSupport::Pixel32(reference, 2, 0), Pixel(30, 10), 4));
    EXPECT_TRUE(IsEmpty(10, 30));
    EXPECT_TRUE(IsEmpty(30, 49));

    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    // The ring count is derived from the character height, and a height of 4 brings it down to 0.
    SetCharHeight(font, 4);
    CJWindow::DrawBevelBox(&font, &m_Screen, r, 1, 15, 0);
    EXPECT_FALSE(FontTestSupport::AnyVisible(m_Screen, 0, 0, 60, 60)) << "a unit of 0 draws nothing";
}

TEST_F(JWindowDrawing, WindowTextureComesFromTheThemeFirst)
{
    CProbeWindow* w = Make("w", 0, 0, 10, 10);
    EXPECT_EQ(nullptr, w->GetWindowTexture()) << "no texture list: no texture";
    CFrame texture;
    texture.Create(4, 4, 32);
    m_Theme.m_pTexture = &texture;
    EXPECT_EQ(&texture, w->GetWindowTexture());
    delete w;
}

} // namespace

namespace {

// A texture list held in memory: named frames, with the item locks it was given.
class CFakeTextureList : public CObjectFileArray
{
public:
    const char* GetName(uint32_t index) override            { return index < m_Names.size() ? m_Names[index] : nullptr; }
    CJString    GetNameString(uint32_t index) override      { return CJString(GetName(index)); }
    uint32_t    GetCount() override                         { return uint32_t(m_Names.size()); }
    // Not range-checked: a list in these tests may hold at most the four names that m_Statistics
    // has room for.
    CItemStatistics* GetItemStatistics(uint32_t index) override { return &m_Statistics[index]; }
    // Counts the calls, so a test can tell a real load from a pointer that was merely reused.
    CObject*    GetItemVirtual(uint32_t index) override     { ++m_Fetches; return m_Frames[index]; }
    void        FreeItemObject(uint32_t) override           {}

    std::vector<const char*>    m_Names;
    std::vector<CFrame*>        m_Frames;
    CItemStatistics             m_Statistics[4] = {};
    int                         m_Fetches = 0;
};

// Textures are looked up by name when the first window is constructed, so the list must be set
// before that. "Inactive Window Texture" is left out to force the fallback, and "Other" must stay
// untouched.
TEST_F(JWindowDrawing, GlobalTexturesLoadWithTheFirstWindowAndFallBack)
{
    CFrame active;
    active.Create(8, 8, 32);
    CFrame title;
    title.Create(8, 8, 32);
    CFrame inactiveTitle;
    inactiveTitle.Create(8, 8, 32);
    CFakeTextureList list;
    list.m_Names = { "Window Texture", "Window Title Tile", "Inactive Window Title Tile", "Other" };
    list.m_Frames = { &active, &title, &inactiveTitle, &active };
    CJWindow::SetResourceLists(nullptr, &list);

    CProbeWindow* first = Make("first", 0, 0, 10, 10);
    EXPECT_EQ(&active, g_WindowTextures[eWindowTexture]);
    EXPECT_EQ(&title, g_WindowTextures[eWindowTitleTile]);
    EXPECT_EQ(&active, g_WindowTextures[eInactiveWindowTexture]) << "a missing inactive texture falls back";
    EXPECT_EQ(&inactiveTitle, g_WindowTextures[eInactiveWindowTitleTile]);
    EXPECT_EQ(1u, list.m_Statistics[0].m_Lock);
    EXPECT_EQ(1u, list.m_Statistics[2].m_Lock);
    EXPECT_EQ(0u, list.m_Statistics[3].m_Lock);
    // Four slots are filled with three fetches, since the fallback reuses the frame already
    // loaded.
    EXPECT_EQ(3, list.m_Fetches);
    CProbeWindow* second = Make("second", 0, 0, 10, 10);
    EXPECT_EQ(3, list.m_Fetches) << "only the first window loads them";

    EXPECT_EQ(&active, first->GetWindowTexture());
    delete second;
    delete first;
    // The list and its frames are locals, so the static pointers to them must be cleared before
    // the test returns.
    CJWindow::SetResourceLists(nullptr, nullptr);
}

TEST_F(JWindowDrawing, WindowTextureFollowsActivation)
{
    CFrame active;
    active.Create(8, 8, 32);
    CFrame inactive;
    inactive.Create(8, 8, 32);
    CFakeTextureList list;
    // Both names are present here; with the fallback in play the two states would give the same
    // frame and the test would prove nothing.
    list.m_Names = { "Window Texture", "Inactive Window Texture" };
    list.m_Frames = { &active, &inactive };
    CJWindow::SetResourceLists(nullptr, &list);
    CProbeWindow* root = Make("root", 0, 0, 100, 100);
    CProbeWindow* child = Make("child", 0, 0, 10, 10);
    Add(root, child);
    EXPECT_EQ(&inactive, child->GetWindowTexture());
    root->SetFocus(true);
    EXPECT_EQ(&active, child->GetWindowTexture()) << "IsActive climbs to the root's focus";
    delete root;
    CJWindow::SetResourceLists(nullptr, nullptr);
}

} // namespace
