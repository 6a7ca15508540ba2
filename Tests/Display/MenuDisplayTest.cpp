// A menu bar with an open pull-down menu and a highlighted item, and a tab control with three
// pages, on a real X display (run under Xvfb by its own ctest entry): the highlight, the sub-menu
// arrow and the selected tab's bevel are read back from the root window with ImageMagick's "import".
#include "FontTestSupport.h"
#include "Font.h"
#include "Frame.h"
#include "JMenu.h"
#include "JMenuItem.h"
#include "JTabControl.h"
#include "JWindowClassicTheme.h"
#include "ObjectFileArray.h"
#include "OffsetClippedProxyFrame.h"
#include "ScreenFrame.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "DisplayTestSupport.h"

using namespace DisplayTestSupport;

namespace {

using MenuDisplayTest = CClassicRootDisplayTest;

TEST_F(MenuDisplayTest, HighlightArrowAndSelectedTabAreShown)
{
    CJWindow* root = m_pRoot;
    CJTabControl* tabs = new (__FILE__, __LINE__) CJTabControl(root);
    root->AddChild(tabs, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    tabs->MoveTo(400, 300);
    for (const char* name : { "Sound", "Video", "Keys" }) {
        CJWindow* page = new (__FILE__, __LINE__) CJWindow(tabs, name);
        page->SetRectXYWH(0, 0, 200, 120);
        tabs->AddPage(page);
    }
    // Selecting activates the control: done before the menu opens, which then has the focus.
    tabs->SelectPageSilently(1);

    CJMenuBar* bar = new (__FILE__, __LINE__) CJMenuBar(root);
    root->AddChild(bar, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    CJTextMenuItem* file = new (__FILE__, __LINE__) CJTextMenuItem(bar, "File", nullptr, 0);
    bar->AddItem(file);
    CJPullDownMenu* menu = new (__FILE__, __LINE__) CJPullDownMenu(root);
    CJTextMenuItem* wide = new (__FILE__, __LINE__) CJTextMenuItem(menu, "Open the harbour gate", nullptr, 0);
    menu->AddItem(wide);
    CJTextMenuItem* more = new (__FILE__, __LINE__) CJTextMenuItem(menu, "More", nullptr, 0);
    menu->AddItem(more);
    CJTextMenuItem* close = new (__FILE__, __LINE__) CJTextMenuItem(menu, "Close", nullptr, 0);
    menu->AddItem(close);
    more->SetSubMenu(new (__FILE__, __LINE__) CJPullDownMenu(root), 1);
    file->SetSubMenu(menu, 0);
    root->ActivateChild(bar);
    file->Activate();
    ASSERT_EQ(menu, root->GetFirstChild());
    CSequence* cursor = nullptr;
    CPoint over;
    over.x = more->GetAbsoluteRect().left + 3;
    over.y = more->GetAbsoluteRect().top + 3;
    root->HandleMouseMove(over, CPoint(), cursor);
    ASSERT_TRUE(more->IsHighlighted());

    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawOverAndTakeShot(root, CPixelColor(0, 0, 0, 255), shot, "menus.ppm"));
    // The highlighted item darkened over the menu's texture, the other item not.
    const CRect m = more->GetAbsoluteRect();
    const CRect w = close->GetAbsoluteRect();
    EXPECT_NEAR(Darkened(160), shot.Red(m.left + 1, m.bottom - 1), 2);
    EXPECT_NEAR(Darkened(140), shot.Green(m.left + 1, m.bottom - 1), 2);
    EXPECT_EQ(160, shot.Red(w.left + 1, w.bottom - 1));
    // The arrow glyph at the right end of the item with a sub-menu, none on the other item.
    const int arrowWidth = m_pFont->GetTextWidth(CJString(u"\u25BA"));
    const int ts = more->GetTextSpacing();
    auto glyphs = [&](const CRect& r, int base) {
        int count = 0;
        for (int y = r.top + ts; y < r.bottom - ts; ++y)
            for (int x = r.right - ts - arrowWidth; x < r.right - ts; ++x)
                count += shot.Red(x, y) > base + 40 ? 1 : 0;
        return count;
    };
    EXPECT_GT(glyphs(m, Darkened(160)), 5);
    EXPECT_EQ(0, glyphs(w, 160));
    // The selected tab's strong bevel on the top row; an unselected tab starts a row lower.
    const CRect& selected = tabs->GetTabRect(1);
    const CRect& other = tabs->GetTabRect(0);
    const int sx = 400 + selected.left + 4;
    const int ox = 400 + other.left + 4;
    EXPECT_GT(shot.Red(sx, 300), 0);
    EXPECT_EQ(0, shot.Red(ox, 300));
    EXPECT_GT(shot.Red(ox, 301), 0);
    EXPECT_GT(shot.Red(sx, 300), shot.Red(ox, 301)) << "strong and opaque against normal at 0.8";
    // The gap in the page frame under the selected tab.
    const int strip = tabs->GetStripHeight();
    EXPECT_GT(shot.Red(ox, 300 + strip), 0);
    EXPECT_EQ(0, shot.Red(sx, 300 + strip));
}

} // namespace
