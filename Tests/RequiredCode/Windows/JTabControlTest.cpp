// The tab control: pages shown one at a time, the tab layout and its overlap, clicks, Ctrl+Tab,
// the switch sound and the drawing of the strip and the page frame.
#include "JTabControl.h"
#include "ScreenWindowTestSupport.h"

using namespace WindowTestSupport;

namespace {

const char kSwitch[] = "UI/Button Switch.wav";
// The key code for Tab that HandleKeyDown receives; the probe page logs it as key 9.
const int kKeyTab = 9;

// Fixture for a tab control in the root window. The pages are input probes that write to a shared
// log, so a test can tell whether the control or a page took an input. Every audible switch leaves
// one recorded sound, and the tests use the number of sounds to tell silent selection from the
// user's.
class JTabControl : public CScreenWindowTest
{
protected:
    // A control at (50, 40) with pages of the given titles, 100 x 60 each.
    CJTabControl* Make(std::initializer_list<const char*> titles)
    {
        CJTabControl* tabs = new (__FILE__, __LINE__) CJTabControl(m_pRoot);
        m_pRoot->AddChild(tabs, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        tabs->MoveTo(50, 40);
        for (const char* title : titles) {
            CInputProbe* page = new (__FILE__, __LINE__) CInputProbe(title, &m_Log);
            page->SetRectXYWH(0, 0, 100, 60);
            // The order matches the control's own, so m_Pages[i] is the page with index i.
            m_Pages.push_back(page);
            tabs->AddPage(page);
        }
        return tabs;
    }
    // One digit per page in index order: 010 means that only the second page is shown.
    std::string Visible() const
    {
        std::string shown;
        for (CJWindow* page : m_Pages)
            shown += page->IsVisible() ? "1" : "0";
        return shown;
    }
    void PressKey(CJTabControl* tabs, int key, SDLMod mods)
    {
        // HandleKeyDown gets no modifiers, so they are set in SDL's global state for the call.
        // They are cleared afterwards, or later keys would still count as pressed with Ctrl.
        SDL_SetModState(mods);
        tabs->HandleKeyDown(key);
        SDL_SetModState(KMOD_NONE);
    }

    std::vector<CJWindow*> m_Pages;
};

TEST_F(JTabControl, PagesAddedInTurnShowOnlyTheLastUntilTheOwnerSelects)
{
    CJTabControl* tabs = Make({ "One", "Two", "Three" });
    EXPECT_STREQ("~CJTabControl", tabs->GetTextCString());
    EXPECT_TRUE(tabs->IsTabStop());
    EXPECT_EQ(0, tabs->GetOuterMargin());
    EXPECT_EQ("001", Visible());
    EXPECT_EQ(2, tabs->GetSelectedPage());
    const int strip = tabs->GetStripHeight();
    // With a character height of 12 and a spacing of 3 the strip is 12 + 6 + 2 = 20 high; each
    // page gets the whole width and the height that remains.
    EXPECT_EQ(m_Font->GetCharHeight() + 2 * tabs->GetTextSpacing() + 2, strip);
    for (CJWindow* page : m_Pages) {
        EXPECT_EQ(0, page->GetRect().left);
        EXPECT_EQ(strip, page->GetRect().top) << "below the strip";
        EXPECT_EQ(tabs->GetWidth(), page->GetWidth());
        EXPECT_EQ(tabs->GetHeight() - strip, page->GetHeight());
    }
    tabs->SelectPageSilently(0);
    EXPECT_EQ("100", Visible());
    EXPECT_EQ(m_Pages[0], tabs->GetFirstChild()) << "the selected page is brought to the front";
    EXPECT_TRUE(m_Recorder.m_Sounds.empty());
    tabs->SelectPage(0, false);
    EXPECT_TRUE(m_Recorder.m_Sounds.empty()) << "selecting the selected page changes nothing";
    tabs->SelectPage(1, false);
    EXPECT_EQ("010", Visible());
    // Comparing the whole list proves that there was exactly one sound, so the silent calls before
    // it added none.
    EXPECT_EQ(std::vector<std::string>{ kSwitch }, m_Recorder.m_Sounds);
    tabs->SelectPageWindow(m_Pages[2]);
    EXPECT_EQ("001", Visible());
    EXPECT_EQ(1u, m_Recorder.m_Sounds.size()) << "selecting by window is silent";
}

TEST_F(JTabControl, TabsThatDoNotFitOverlapEvenlyAndTheLastEndsAtTheRightEdge)
{
    CJTabControl* tabs = Make({ "Alpha", "B", "Gamma ray", "Delta" });
    // At 1000 wide all tabs fit, which gives their natural places. The left edges are copied as
    // numbers because the layout changes below.
    tabs->SetRectXYWH(50, 40, 1000, 200);
    ASSERT_EQ(0, tabs->GetOverlap());
    int natural[4];
    for (int i = 0; i < 4; ++i)
        natural[i] = tabs->GetTabRect(i).left;
    const int sum = tabs->GetTabRect(3).right;
    // The tabs are 30 pixels too wide together, shared by the three gaps between four tabs: 30 / 3
    // = 10 each. Tab 3 moves by 30 and ends at the right edge.
    tabs->SetRectXYWH(50, 40, sum - 30, 200);
    EXPECT_EQ(10, tabs->GetOverlap());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(natural[i] - 10 * i, tabs->GetTabRect(i).left) << "tab " << i;
    EXPECT_EQ(sum - 30, tabs->GetTabRect(3).right);
    // An excess that does not divide evenly: tab i moves by (i * E) / (n - 1).
    tabs->SetRectXYWH(50, 40, sum - 31, 200);
    EXPECT_EQ(10, tabs->GetOverlap());
    // With an excess of 31 the moves are 31 / 3 = 10, 62 / 3 = 20 and 93 / 3 = 31, rounded down.
    // Multiplying before dividing lets the last tab take up the remainder; three moves of 10 would
    // leave it one pixel past the edge.
    const int moved[4] = { 0, 10, 20, 31 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(natural[i] - moved[i], tabs->GetTabRect(i).left) << "tab " << i;
    EXPECT_EQ(sum - 31, tabs->GetTabRect(3).right);
    EXPECT_EQ(sum - 31, m_Pages[0]->GetWidth()) << "pages follow the control's size";
}

TEST_F(JTabControl, AClickSelectsTheTabUnderItAndTheRightOneWhereTabsOverlap)
{
    CJTabControl* tabs = Make({ "Alpha", "Beta", "Gamma" });
    tabs->SelectPageSilently(0);
    tabs->SetRectXYWH(50, 40, 1000, 200);
    const int sum = tabs->GetTabRect(2).right;
    // Three tabs have two gaps, so 20 pixels too few give an overlap of 10.
    tabs->SetRectXYWH(50, 40, sum - 20, 200);
    ASSERT_EQ(10, tabs->GetOverlap());
    const CRect& second = tabs->GetTabRect(1);
    CPoint p;
    // The point lies in both tabs, and the first is selected at this moment. The press still goes
    // to the right one, so the selected tab gets no preference.
    p.x = 50 + second.left + 1;     // under the end of the first tab too
    p.y = 40 + 2;
    ASSERT_GT(tabs->GetTabRect(0).right, second.left + 1);
    EXPECT_EQ(1, tabs->HandleMouseDown(0, p));
    EXPECT_EQ(1, tabs->GetSelectedPage());
    EXPECT_EQ(std::vector<std::string>{ kSwitch }, m_Recorder.m_Sounds);
    p.x = 50 + tabs->GetTabRect(0).left + 1;
    tabs->HandleMouseDown(1, p);
    EXPECT_EQ(1, tabs->GetSelectedPage()) << "only the left button switches";
    tabs->HandleMouseDown(0, p);
    EXPECT_EQ(0, tabs->GetSelectedPage());
}

TEST_F(JTabControl, CtrlTabWrapsForwardAndCtrlShiftTabBackward)
{
    CJTabControl* tabs = Make({ "One", "Two", "Three" });
    // Make leaves the last page selected, so the first step forward already wraps. Either Ctrl key
    // works.
    PressKey(tabs, kKeyTab, KMOD_LCTRL);
    EXPECT_EQ(0, tabs->GetSelectedPage()) << "the last page wraps to the first";
    PressKey(tabs, kKeyTab, SDLMod(KMOD_RCTRL | KMOD_LSHIFT));
    EXPECT_EQ(2, tabs->GetSelectedPage()) << "the first wraps back to the last";
    PressKey(tabs, kKeyTab, KMOD_RCTRL);
    EXPECT_EQ(0, tabs->GetSelectedPage());
    EXPECT_EQ(3u, m_Recorder.m_Sounds.size());
    // PressKey has cleared the modifiers, so this is Tab without Ctrl: the control returns 0,
    // leaving the key unhandled, and keeps its page.
    EXPECT_EQ(0, tabs->HandleKeyDown(kKeyTab)) << "Tab alone is the focus handling's";
    EXPECT_EQ(0, tabs->GetSelectedPage());
}

TEST_F(JTabControl, WithTheStripHiddenClicksAndCtrlTabReachThePage)
{
    // Built without pages, so that the strip is hidden before the first page is added and placed.
    CJTabControl* tabs = Make({});
    tabs->SetTabStripVisible(false);
    EXPECT_EQ(0, tabs->GetStripHeight());
    for (const char* title : { "One", "Two" }) {
        CInputProbe* page = new (__FILE__, __LINE__) CInputProbe(title, &m_Log);
        page->SetRectXYWH(0, 0, 100, 60);
        // The probe takes keys, so Ctrl+Tab ends there while the strip is hidden. At the end the
        // strip is back and takes the same key before the page can.
        page->m_TakeKeys = true;
        m_Pages.push_back(page);
        tabs->AddPage(page);
        EXPECT_EQ(0, page->GetRect().top) << "pages go below the hidden strip's height of 0";
    }
    tabs->SelectPageSilently(0);
    m_pRoot->ActivateChild(tabs);
    CPoint p;
    p.x = 50 + 2;
    // Two pixels below the control's top would be in the strip if it were shown; now the press
    // lands on the page.
    p.y = 40 + 2;
    EXPECT_EQ(1, tabs->HandleMouseDown(0, p)) << "the page takes the press";
    EXPECT_EQ(0, tabs->GetSelectedPage());
    PressKey(tabs, kKeyTab, KMOD_LCTRL);
    EXPECT_EQ(0, tabs->GetSelectedPage());
    EXPECT_NE(std::string::npos, Log().find("key 9 One")) << Log();
    EXPECT_TRUE(m_Recorder.m_Sounds.empty());
    tabs->SetTabStripVisible(true);
    PressKey(tabs, kKeyTab, KMOD_LCTRL);
    EXPECT_EQ(1, tabs->GetSelectedPage()) << "shown again, the strip takes Ctrl+Tab";
}

TEST_F(JTabControl, FitToPagesGrowsTheControlAroundALargerPage)
{
    CJTabControl* tabs = Make({ "One", "Two" });
    // The page grows after it was added, so FitToPages has to measure it again. The checks are
    // lower bounds and leave room for anything the control adds around the page.
    m_Pages[1]->SetSize(300, 250);
    tabs->FitToPages();
    EXPECT_GE(tabs->GetWidth(), 300);
    EXPECT_GE(tabs->GetHeight(), tabs->GetStripHeight() + 250);
}

TEST_F(JTabControl, TheSelectedTabIsJoinedToItsPageAndDrawnAboveTheOthers)
{
    CJTabControl* tabs = Make({ "One", "Two", "Three" });
    // The middle tab is selected, so that it has an unselected neighbour on either side.
    tabs->SelectPageSilently(1);
    COffsetClippedProxyFrame frame(&m_Screen);
    m_pRoot->Draw(&frame);
    const int strip = tabs->GetStripHeight();
    const CRect& selected = tabs->GetTabRect(1);
    const CRect& other = tabs->GetTabRect(0);
    // Takes coordinates within the control, which sits at 50, 40, and counts any pixel that is not
    // black as drawn.
    auto lit = [&](int x, int y) {
        const uint8_t* p = Pixel(50 + x, 40 + y);
        return p[0] || p[1] || p[2];
    };
    // Sampling 4 pixels in from a tab's left side keeps clear of its side edge. The rows tell the
    // parts apart: 0 and 1 for the tops of the tabs, strip for the top edge of the page frame.
    EXPECT_TRUE(lit(selected.left + 4, 0)) << "the selected tab's top edge is on the top row";
    EXPECT_FALSE(lit(other.left + 4, 0)) << "an unselected tab starts one pixel lower";
    EXPECT_TRUE(lit(other.left + 4, 1));
    EXPECT_TRUE(lit(other.left + 4, strip)) << "the page frame's top edge under another tab";
    EXPECT_FALSE(lit(selected.left + 4, strip)) << "the gap under the selected tab";
    // Both calls look at the same row, 4 above the bottom; the edge may be in column 0 or 1.
    EXPECT_TRUE(lit(1, tabs->GetHeight() - 1 - 3) || lit(0, tabs->GetHeight() - 4)) << "left edge of the frame";
    // The selected tab's strong bevel differs from the dimmed normal one of its neighbour.
    const uint8_t* a = Pixel(50 + selected.left + 4, 40);
    const uint8_t* b = Pixel(50 + other.left + 4, 41);
    EXPECT_TRUE(a[0] != b[0] || a[1] != b[1] || a[2] != b[2]);
}

} // namespace
