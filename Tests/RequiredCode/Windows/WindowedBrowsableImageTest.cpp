// The window of one browser picture: sizing to the picture's bounds, centring and the fixed
// position, the background, the eased slide between two pictures, clicks, and the pictures made
// by a registered list's factory.
#include "WindowedBrowsableImage.h"
#include "SkinThemeTestSupport.h"

#include "WindowTestSupport.h"

#include "BlitType.h"
#include "Command.h"
#include "FileListList.h"
#include "ImageBrowserItemBridge.h"
#include "JFrameWindow.h"
#include "MathUtil.h"
#include "SkinThemeBrowserItem.h"
#include "TestIsolation.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace WindowTestSupport;

namespace {

// A picture that fills its bounds with its colour and logs what is done to it.
class CLoggingItem : public CImageBrowserItemBridge
{
public:
    // A null log is allowed: the picture then works the same and records nothing. A log that is
    // given must outlive the picture, because the destructor writes to it too.
    CLoggingItem(const char* name, const CRect& bounds, std::vector<std::string>* log)
        : CImageBrowserItemBridge(nullptr, 0), m_Name(name), m_Bounds(bounds), m_pLog(log) {}
    ~CLoggingItem() override                { Log("delete"); }

    // The position is where the picture's own 0,0, its hot spot, lands in the target. Bounds of
    // -10,-20,30,40 drawn at 10,20 therefore fill 0,0 to 40,60.
    void Draw(CFrameInterface* target, const CPoint& position) override
    {
        Log("draw " + std::to_string(position.x) + "," + std::to_string(position.y));
        CRect area = m_Bounds;
        area.Set(area.left + position.x, area.top + position.y, area.right + position.x, area.bottom + position.y);
        target->FillRect(area, m_Color);
    }
    void Animate(float seconds) override    { m_Animated += seconds; Log("animate"); }
    // The click is logged before the answer is given, so a refused press leaves a line in the log
    // as well. Tests can check the coordinates whether or not the picture takes the click.
    bool HandleClick(int button, const CPoint& point) override
    {
        Log("click " + std::to_string(button) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
        return m_TakeClicks;
    }
    // With m_WritesBounds off the caller's rectangle is left exactly as it was passed in, which
    // shows what the window had put there before asking.
    void GetBounds(CRect& bounds) override
    {
        if (m_WritesBounds)
            bounds = m_Bounds;
    }

    // The name is read when the line is written, so a test that changes m_Name after Make gets the
    // new name in the lines that follow, including the final "delete".
    void Log(const std::string& what)
    {
        if (m_pLog)
            m_pLog->push_back(m_Name + " " + what);
    }

    std::string                 m_Name;
    CRect                       m_Bounds;
    std::vector<std::string>*   m_pLog;
    CPixelColor                 m_Color { 255, 0, 0, 255 };
    // Sum of the seconds passed to Animate, so several small updates can be checked as one total.
    float                       m_Animated = 0.0f;
    bool                        m_TakeClicks = false;
    bool                        m_WritesBounds = true;
};

// Counts runs and deletions in integers owned by the test. The deletion count is written from the
// destructor, so those integers must still exist when the window lets go of the command.
class CCountingCommand : public CCommand
{
public:
    CCountingCommand(int* runs, int* deletions) : m_pRuns(runs), m_pDeletions(deletions) {}
    ~CCountingCommand() override            { ++*m_pDeletions; }
    void Execute() override                 { ++*m_pRuns; }

    int* m_pRuns;
    int* m_pDeletions;
};

CRect Rect(int left, int top, int right, int bottom)
{
    CRect r;
    r.Set(left, top, right, bottom);
    return r;
}

CPoint Point(int x, int y)
{
    CPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// Puts a probe window the size of the screen at the root, so that windows under test have a parent
// that records the notices sent to it. The logging pictures made by Make share m_Log, which keeps
// the order of events across several pictures.
class WindowedBrowsableImage : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        m_pRoot = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root");
        m_pRoot->SetRectXYWH(0, 0, 800, 600);
    }
    // The root is deleted here rather than with the fixture's members, while m_Log, the font and
    // the theme still exist. A logging picture that goes away at this point can still write its
    // "delete" line.
    void TearDown() override
    {
        delete m_pRoot;
        CWindowTest::TearDown();
    }

    // A window in the root at the position, showing a new logging picture of the bounds.
    CWindowedBrowsableImage* Make(int x, int y, const CRect& bounds, CLoggingItem** item = nullptr)
    {
        CWindowedBrowsableImage* window = new (__FILE__, __LINE__) CWindowedBrowsableImage(m_pRoot);
        // The 1 x 1 size is only a placeholder. SetImage below resizes the window to the picture's
        // bounds and keeps this top-left corner.
        window->SetRectXYWH(x, y, 1, 1);
        m_pRoot->AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        CLoggingItem* made = new (__FILE__, __LINE__) CLoggingItem("item", bounds, &m_Log);
        // The window takes ownership of the picture here. The pointer handed back through item is
        // only for looking at and must not be deleted by the test.
        window->SetImage(made);
        if (item)
            *item = made;
        return window;
    }
    // Neither the screen nor the log is cleared first. A second call paints over the pixels of the
    // first, and its log lines are added after those already there.
    void DrawTree()
    {
        COffsetClippedProxyFrame frame(&m_Screen);
        m_pRoot->Draw(&frame);
    }
    // Draws the window alone, in its own coordinates, and answers the log of that draw.
    std::string DrawLog(CWindowedBrowsableImage* window)
    {
        // Lines logged earlier are lost here, so a test that needs them must check them before
        // calling this. An empty answer means that no picture logged anything during the draw.
        m_Log.clear();
        COffsetClippedProxyFrame frame(&m_Screen);
        window->Draw(&frame);
        std::string all;
        // Lines are joined with a bar in the order they were logged, so the result also shows
        // which picture was drawn first and therefore lies underneath.
        for (const std::string& line : m_Log)
            all += (all.empty() ? "" : "|") + line;
        return all;
    }
    // Compares the three colour channels exactly and ignores alpha.
    bool IsColor(int x, int y, int r, int g, int b)
    {
        CPixelColor c;
        m_Screen.GetPixelColor(x, y, c);
        return c.m_Red == r && c.m_Green == g && c.m_Blue == b;
    }

    CProbeWindow*               m_pRoot = nullptr;
    std::vector<std::string>    m_Log;
};

TEST_F(WindowedBrowsableImage, StartsEmptyWithoutBackground)
{
    CWindowedBrowsableImage window(nullptr);
    EXPECT_STREQ("~CWindowedBrowsableImage", window.GetTextCString());
    EXPECT_EQ(nullptr, window.GetImage());
    EXPECT_EQ(nullptr, window.GetOutgoingImage());
    // Progress 1 is the resting state, the same value a finished slide leaves behind.
    EXPECT_EQ(1.0f, window.GetProgress());
    EXPECT_EQ(0, window.GetTextColor().m_Alpha);
    EXPECT_EQ(0, window.GetTextColor().m_Red);
    window.SetImage(nullptr);
    EXPECT_EQ(0, window.GetWidth()) << "no picture: nothing is sized";
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    EXPECT_EQ("", DrawLog(&window));
}

TEST_F(WindowedBrowsableImage, SizesToTheBoundsOrTo300SquareWithoutExtent)
{
    struct Case { CRect bounds; int width, height, drawX, drawY; };
    // The size is right minus left and bottom minus top, and the draw position is the negated
    // top-left corner. For -10,-20,30,40 that is 40 x 60 at 10,20, which puts the picture's corner
    // at 0,0 of the window. A right or bottom edge of -9999 or less gives 300 x 300 with the
    // position in the middle, 150,150.
    const Case cases[] = {
        { Rect(-10, -20, 30, 40), 40, 60, 10, 20 },
        { Rect(0, 0, 7, 5), 7, 5, 0, 0 },
        { Rect(5, 6, 9, 16), 4, 10, -5, -6 },
        { Rect(-20, -20, -9999, 40), 300, 300, 150, 150 },          // right edge: no extent
        { Rect(-20, -20, 40, -9999), 300, 300, 150, 150 },          // bottom edge
        { Rect(0, 0, -10000, -10000), 300, 300, 150, 150 },         // below it
        { Rect(-10000, -10, -9998, 10), 2, 20, 10000, 10 },         // -9998 is an extent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bounds.left) + "," + std::to_string(c.bounds.top) + "," +
                     std::to_string(c.bounds.right) + "," + std::to_string(c.bounds.bottom));
        CWindowedBrowsableImage* window = Make(100, 50, c.bounds);
        EXPECT_EQ(100, window->GetRect().left) << "the top-left corner stays";
        EXPECT_EQ(50, window->GetRect().top);
        EXPECT_EQ(c.width, window->GetWidth());
        EXPECT_EQ(c.height, window->GetHeight());
        EXPECT_EQ(c.drawX, window->GetDrawPosition().x);
        EXPECT_EQ(c.drawY, window->GetDrawPosition().y);
        EXPECT_EQ(c.bounds, window->GetImageBounds());
        // The width can stand for "no extent" only because none of the ordinary cases is 300 wide.
        // A new case with that width would need its own flag.
        const bool noExtent = c.width == 300;
        // Without extent the stored bounds still centre the picture.
        const int drawnX = c.drawX + (noExtent ? (300 - c.bounds.GetWidth()) / 2 : 0);
        // Where the size equals the bounds, centring adds nothing. For -20,-20,-9999,40 the bounds
        // are 60 high, so the vertical position is 150 + (300 - 60) / 2 = 270.
        const int drawnY = c.drawY + (noExtent ? (300 - c.bounds.GetHeight()) / 2 : 0);
        EXPECT_EQ("item draw " + std::to_string(drawnX) + "," + std::to_string(drawnY), DrawLog(window));
        delete window;
    }

    // A picture that reports nothing is not measured with the previous picture's bounds.
    CWindowedBrowsableImage* window = Make(100, 50, Rect(-10, -20, 30, 40));
    // This picture has the same rectangle as the one before it but does not report it. A window
    // that kept the old bounds would stay 40 wide instead of going to 0.
    CLoggingItem* silent = new (__FILE__, __LINE__) CLoggingItem("silent", Rect(-10, -20, 30, 40), &m_Log);
    silent->m_WritesBounds = false;
    window->SetImage(silent);
    EXPECT_EQ(CRect(), window->GetImageBounds());
    EXPECT_EQ(0, window->GetWidth());
    EXPECT_EQ(0, window->GetDrawPosition().x);
    EXPECT_EQ(0, window->GetDrawPosition().y);
    delete window;
}

TEST_F(WindowedBrowsableImage, ThePictureFillsItsWindowThroughTheTree)
{
    CWindowedBrowsableImage* window = Make(100, 50, Rect(-10, -20, 30, 40));
    DrawTree();
    EXPECT_TRUE(IsColor(100, 50, 255, 0, 0));
    // The right and bottom edges are exclusive: 40 x 60 at 100,50 ends with pixel 139,109, and the
    // checks below look one pixel beyond on either side.
    EXPECT_TRUE(IsColor(139, 109, 255, 0, 0));
    EXPECT_TRUE(IsColor(99, 50, 0, 0, 0));
    EXPECT_TRUE(IsColor(140, 109, 0, 0, 0));
    EXPECT_TRUE(IsColor(139, 110, 0, 0, 0));
    EXPECT_EQ("item draw 10,20", m_Log.back()) << "the hot spot in window coordinates";
    (void)window;
}

TEST_F(WindowedBrowsableImage, CentringAndTheFixedPosition)
{
    // Window 100 x 80 over a 41 x 21 picture whose bounds start at 0,0.
    struct Case { int width, height; bool horizontally, vertically, fixed; const char* drawn; };
    // Centring adds half the free space: (100 - 41) / 2 and (80 - 21) / 2 both give 29. In the 10
    // x 10 window the space is negative and gives -15 and -5. A fixed position replaces the whole
    // calculation, whatever the centring flags say.
    const Case cases[] = {
        { 100, 80, true, true, false, "item draw 29,29" },
        { 100, 80, false, true, false, "item draw 0,29" },
        { 100, 80, true, false, false, "item draw 29,0" },
        { 100, 80, false, false, false, "item draw 0,0" },
        { 10, 10, true, true, false, "item draw -15,-5" },      // truncated toward zero: -31 / 2
        { 100, 80, true, true, true, "item draw 7,-3" },
        { 10, 10, false, false, true, "item draw 7,-3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        CWindowedBrowsableImage* window = Make(0, 0, Rect(0, 0, 41, 21));
        // The size has to be set after Make, because SetImage has just shrunk the window to the
        // picture's 41 x 21.
        window->SetSize(c.width, c.height);
        window->SetCentering(c.horizontally, c.vertically);
        window->SetFixedPosition(c.fixed, 7, -3);
        EXPECT_EQ(c.drawn, DrawLog(window));
        delete window;
    }
}

TEST_F(WindowedBrowsableImage, TheTextColourFillsTheContentAreaWhenNotTransparent)
{
    CLoggingItem* item = nullptr;
    CWindowedBrowsableImage* window = Make(100, 50, Rect(0, 0, 10, 10), &item);
    // The 10 x 10 picture is centred in 60 x 40, at 25,15 in the window. On the screen it covers
    // 125,65 to 134,74, so 130,70 lies on it and the window's corners do not.
    window->SetSize(60, 40);
    DrawTree();
    EXPECT_TRUE(IsColor(130, 70, 255, 0, 0)) << "the centred picture";
    EXPECT_TRUE(IsColor(100, 50, 0, 0, 0)) << "transparent: nothing behind the picture";
    EXPECT_TRUE(IsColor(159, 89, 0, 0, 0));

    // The text colour starts with alpha 0, which means no background. Setting it from three
    // channels makes it visible.
    window->SetTextColor(0, 0, 255);
    DrawTree();
    EXPECT_TRUE(IsColor(100, 50, 0, 0, 255));
    EXPECT_TRUE(IsColor(159, 89, 0, 0, 255));
    EXPECT_TRUE(IsColor(130, 70, 255, 0, 0)) << "the picture over the background";
    EXPECT_TRUE(IsColor(160, 89, 0, 0, 0)) << "only the window";
    EXPECT_TRUE(IsColor(159, 90, 0, 0, 0));
    (void)item;
}

TEST_F(WindowedBrowsableImage, ChildrenAreNeitherUpdatedNorDrawn)
{
    CLoggingItem* item = nullptr;
    CWindowedBrowsableImage* window = Make(100, 50, Rect(0, 0, 40, 40), &item);
    CProbeWindow* child = new (__FILE__, __LINE__) CProbeWindow(window, "child");
    child->SetRectXYWH(0, 0, 40, 40);
    // The child would paint the whole picture green if it were drawn, so a red pixel at the end
    // proves it was skipped.
    child->m_Fill = true;
    child->m_FillColor = CPixelColor(0, 255, 0, 255);
    window->AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    // The update starts at the root, so it reaches the picture the way a running program would
    // send it.
    m_pRoot->Update(0.5f);
    EXPECT_EQ(0, child->m_Updates);
    EXPECT_EQ(0.5f, item->m_Animated) << "the picture animates with the update";
    DrawTree();
    EXPECT_TRUE(IsColor(120, 70, 255, 0, 0));
}

TEST_F(WindowedBrowsableImage, ASlideEasesTheOldPictureOutAndTheNewOneIn)
{
    for (int direction : { 1, -1 }) {
        SCOPED_TRACE(direction);
        std::vector<std::string>& log = m_Log;
        CLoggingItem* first = nullptr;
        CWindowedBrowsableImage* window = Make(0, 0, Rect(-10, -20, 90, 30), &first);   // 100 x 50
        first->m_Name = "first";
        // The current picture moves to the outgoing place and the current one stays null until
        // SetImage supplies the next. Direction 1 moves both pictures to the right, -1 to the
        // left.
        window->BeginTransition(0.5f, direction);
        EXPECT_EQ(nullptr, window->GetImage());
        EXPECT_EQ(first, window->GetOutgoingImage());
        EXPECT_EQ(0.0f, window->GetProgress());
        EXPECT_EQ("first draw 10,20", DrawLog(window)) << "progress 0: the old picture still in place";

        CLoggingItem* second = new (__FILE__, __LINE__) CLoggingItem("second", Rect(0, 0, 100, 50), &log);
        window->SetImage(second);
        // Cleared so that the first two lines checked below come from the first update.
        log.clear();
        // Eighths, quarters and halves are exact in binary floating point, so the sums and the
        // progress can be compared with plain equality. Here 0.25 of 0.5 seconds gives 0.5.
        window->Update(0.125f);
        window->Update(0.125f);
        EXPECT_EQ(0.5f, window->GetProgress());
        EXPECT_EQ(0.25f, first->m_Animated) << "both pictures animate during the slide";
        EXPECT_EQ(0.25f, second->m_Animated);
        EXPECT_EQ("second animate", log[0]) << "the current picture first";
        EXPECT_EQ("first animate", log[1]);

        // Half way through, the sine of 45 degrees is about 0.707, so the slide is about 70 of 100
        // pixels. With direction 1 the new picture is then near -30 and the old one near 10 + 70 =
        // 80; with -1 they are near 30 and -60.
        const int slide = int(100.0f * FastSin(0.5f * 1.5707964f));
        ASSERT_GT(slide, 50) << "the sine moves faster than linear at first";
        ASSERT_LT(slide, 100);
        EXPECT_EQ("second draw " + std::to_string((slide - 100) * direction) + ",0|first draw " +
                      std::to_string(10 + slide * direction) + ",20",
                  DrawLog(window));

        log.clear();
        window->Update(0.25f);
        EXPECT_EQ(1.0f, window->GetProgress()) << "exactly 1";
        EXPECT_EQ(nullptr, window->GetOutgoingImage());
        EXPECT_EQ(1, int(std::count(log.begin(), log.end(), "first delete")));
        EXPECT_EQ("second draw 0,0", DrawLog(window)) << "at rest, where the picture belongs";
        // An update after the end must leave the progress at 1 instead of running past it.
        window->Update(0.25f);
        EXPECT_EQ(1.0f, window->GetProgress());
        delete window;
        EXPECT_EQ("second delete", log.back());
        // DrawLog cleared the log after the first picture had gone, so a count of zero means it
        // was not deleted a second time with the window.
        EXPECT_EQ(0, int(std::count(log.begin(), log.end(), "first delete"))) << "deleted once";
        log.clear();
    }
}

TEST_F(WindowedBrowsableImage, TheOutgoingPictureIsDeletedWhenTheSlideEndsOrAnotherBegins)
{
    CLoggingItem* first = nullptr;
    CWindowedBrowsableImage* window = Make(0, 0, Rect(0, 0, 10, 10), &first);
    first->m_Name = "first";
    window->BeginTransition(1.0f, 1);
    window->SetImage(new (__FILE__, __LINE__) CLoggingItem("second", Rect(0, 0, 10, 10), &m_Log));
    m_Log.clear();
    // The second picture becomes the outgoing one here. The window holds only one outgoing
    // picture, so the first must go before its place is taken.
    window->BeginTransition(1.0f, -1);
    EXPECT_EQ("first delete", m_Log.at(0)) << "a new slide drops the picture still sliding out";
    ASSERT_NE(nullptr, window->GetOutgoingImage());

    // A slide of no time ends at once instead of dividing by zero.
    window->SetImage(new (__FILE__, __LINE__) CLoggingItem("third", Rect(0, 0, 10, 10), &m_Log));
    m_Log.clear();
    // Two pictures go at once: the second, still sliding out, and then the third, which had only
    // just become the outgoing one.
    window->BeginTransition(0.0f, 1);
    EXPECT_EQ("second delete", m_Log.at(0));
    EXPECT_EQ("third delete", m_Log.at(1));
    EXPECT_EQ(nullptr, window->GetOutgoingImage());
    EXPECT_EQ(1.0f, window->GetProgress());
    m_Log.clear();
    EXPECT_EQ("", DrawLog(window));

    // The picture sliding out comes back: it slides in, owned once.
    CLoggingItem* fourth = new (__FILE__, __LINE__) CLoggingItem("fourth", Rect(0, 0, 10, 10), &m_Log);
    window->SetImage(fourth);
    window->BeginTransition(1.0f, 1);
    // The pointer is already owned as the outgoing picture, so it has to be moved back and not
    // deleted or held in both places. The repeated call checks that setting the current picture
    // again does not delete it either.
    window->SetImage(fourth);
    window->SetImage(fourth);
    EXPECT_EQ(nullptr, window->GetOutgoingImage());
    EXPECT_EQ(fourth, window->GetImage());
    // Progress is still 0, so the picture stands one full width to the left: (0 - 10) * 1 = -10.
    EXPECT_EQ("fourth draw -10,0", DrawLog(window)) << "coming in from the left";
    window->Update(1.0f);
    EXPECT_EQ("fourth draw 0,0", DrawLog(window));
    delete window;
    EXPECT_EQ("fourth delete", m_Log.back());
    EXPECT_EQ(1, int(std::count(m_Log.begin(), m_Log.end(), "fourth delete")));
}

TEST_F(WindowedBrowsableImage, DrawingTheOutgoingPictureRestoresTheBlitAlphas)
{
    CBlitType* normal = CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL);
    CBlitType* mask = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    ASSERT_NE(nullptr, normal);
    ASSERT_NE(nullptr, mask);
    CWindowedBrowsableImage* window = Make(0, 0, Rect(0, 0, 10, 10));
    // The blit types come from a shared list, so an alpha left on them affects later drawing
    // elsewhere. Unusual values are set first to show whether a draw touches them.
    normal->SetAlpha(0.5f);
    mask->SetAlpha(0.25f);
    DrawLog(window);
    EXPECT_EQ(0.5f, normal->GetAlpha()) << "left alone without a slide";
    window->BeginTransition(1.0f, 1);
    DrawLog(window);
    // Restoring means full alpha: after drawing an outgoing picture both types hold 1, not the 0.5
    // and 0.25 set above.
    EXPECT_EQ(1.0f, normal->GetAlpha());
    EXPECT_EQ(1.0f, mask->GetAlpha());
}

TEST_F(WindowedBrowsableImage, APressGoesToThePictureThenTheCommandThenTheParent)
{
    struct Case { int button; bool itemTakes, command, notify; int handled, runs, notices; };
    // The press stops at the first taker. Only button 0 goes on to the command or, without a
    // command, to the parent, and the answer is 0 when nobody took it.
    const Case cases[] = {
        { 0, true, true, true, 1, 0, 0 },       // the picture takes it
        { 0, false, true, true, 1, 1, 0 },      // the command runs
        { 1, false, true, true, 0, 0, 0 },      // other buttons: neither command nor notice
        { 0, false, false, true, 1, 0, 1 },     // no command: the parent is told
        { 0, false, false, false, 0, 0, 0 },
        { 1, true, false, false, 1, 0, 0 },     // the picture may take any button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        CLoggingItem* item = nullptr;
        // Window at 100,50 showing the picture's hot spot at 10,20.
        CWindowedBrowsableImage* window = Make(100, 50, Rect(-10, -20, 30, 40), &item);
        item->m_TakeClicks = c.itemTakes;
        int runs = 0;
        int deletions = 0;
        if (c.command)
            window->SetCommand(new (__FILE__, __LINE__) CCountingCommand(&runs, &deletions));
        window->SetNotifyParentOnClick(c.notify);
        // The root and the log serve every case in the loop, so what the previous case left must
        // be cleared.
        m_pRoot->m_Notices.clear();
        m_Log.clear();
        // The press is in the parent's coordinates: 115,75 less the window's 100,50 is 15,25, and
        // less the hot spot at 10,20 is the 5,5 the picture sees.
        EXPECT_EQ(c.handled, window->HandleMouseDown(c.button, Point(115, 75)));
        EXPECT_EQ("item click " + std::to_string(c.button) + " 5,5", m_Log.at(0)) << "relative to the hot spot";
        EXPECT_EQ(c.runs, runs);
        ASSERT_EQ(size_t(c.notices), m_pRoot->m_Notices.size());
        if (c.notices) {
            EXPECT_EQ(window, m_pRoot->m_Notices[0].first);
            EXPECT_EQ(0, m_pRoot->m_Notices[0].second);
        }
        // Deleted inside the loop, while the counters the command's destructor writes to are still
        // in scope.
        delete window;
        EXPECT_EQ(c.command ? 1 : 0, deletions) << "the window owns its command";
    }
}

TEST_F(WindowedBrowsableImage, APressWithoutPictureStillRunsTheCommand)
{
    CWindowedBrowsableImage* window = Make(100, 50, Rect(0, 0, 10, 10));
    // This leaves the window with an outgoing picture but no current one, so the press has no
    // picture to go to first.
    window->BeginTransition(1.0f, 1);
    int runs = 0;
    int deletions = 0;
    window->SetCommand(new (__FILE__, __LINE__) CCountingCommand(&runs, &deletions));
    m_Log.clear();
    EXPECT_EQ(1, window->HandleMouseDown(0, Point(101, 51)));
    EXPECT_EQ(1, runs);
    for (const std::string& line : m_Log)
        EXPECT_EQ(std::string::npos, line.find("click")) << "the outgoing picture gets no clicks";

    window->SetCommand(new (__FILE__, __LINE__) CCountingCommand(&runs, &deletions));
    EXPECT_EQ(1, deletions) << "the previous command is deleted";
    window->SetCommand(nullptr);
    EXPECT_EQ(2, deletions);
    // The notice to the parent is on without being asked for, as this test never sets it. The
    // earlier press ran a command and sent none, hence exactly one notice.
    EXPECT_EQ(1, window->HandleMouseDown(0, Point(101, 51)));
    EXPECT_EQ(1u, m_pRoot->m_Notices.size()) << "no command: the parent notice";
}

TEST_F(WindowedBrowsableImage, AChildTakesThePressFirst)
{
    CLoggingItem* item = nullptr;
    CWindowedBrowsableImage* window = Make(100, 50, Rect(0, 0, 40, 40), &item);
    item->m_TakeClicks = true;
    struct CTakingChild : public CJWindow
    {
        using CJWindow::CJWindow;
        // Answering 1 takes the press. HandleMouseDown reaches a child through this method, so
        // counting here is enough to see who got it.
        int OnMouseDrag(const CPoint&, const CPoint&, unsigned, CSequence*&) override { ++m_Presses; return 1; }
        int m_Presses = 0;
    };
    CTakingChild* child = new (__FILE__, __LINE__) CTakingChild(window, "child");
    child->SetRectXYWH(0, 0, 10, 10);
    window->AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    m_Log.clear();
    EXPECT_EQ(1, window->HandleMouseDown(0, Point(105, 55)));
    EXPECT_EQ(1, child->m_Presses);
    EXPECT_TRUE(m_Log.empty());
    // 25,25 in the window is outside the 10 x 10 child, so the press falls through to the picture.
    EXPECT_EQ(1, window->HandleMouseDown(0, Point(125, 75)));
    EXPECT_EQ("item click 0 25,25", m_Log.at(0));
}

// ---- pictures made by a registered list ----------------------------------------------------------

class WindowedBrowsableImageFromList : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        // The theme files must exist before a test calls SetFolder, which reads the folder. The
        // macro leaves SetUp at once if writing them fails.
        ASSERT_NO_FATAL_FAILURE(SkinThemeTestSupport::WriteTestThemeFiles({ "Brinewick", "Coral" }));
    }
};

TEST_F(WindowedBrowsableImageFromList, TheRegisteredFactoryMakesThePicture)
{
    CSkinThemeList* list = GetSkinThemeList();
    // Giving a name as the first argument registers the list under it as well as reading the
    // folder, and the window needs that entry to find the factory.
    list->SetFolder("Skin Themes", "Resources/Skin Themes", 0);
    ASSERT_EQ(2u, list->GetCount());
    const int32_t coral = list->FindIndex("Coral", -1);
    ASSERT_GE(coral, 0);

    // The two constructors, by name and by index, must end up with the same picture, so both
    // windows go through the same checks.
    CWindowedBrowsableImage byName(nullptr, list, "Coral");
    CWindowedBrowsableImage byIndex(nullptr, list, coral);
    for (CWindowedBrowsableImage* window : { &byName, &byIndex }) {
        auto* item = dynamic_cast<CSkinThemeBrowserItem*>(window->GetImage());
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(uint32_t(coral), item->GetNode());
        EXPECT_EQ(list->GetDirectoryTree(), item->GetTree());
        EXPECT_EQ(list->GetItem(uint32_t(coral)), item->GetPreview()->GetSkinTheme());
        EXPECT_EQ(item->GetPreview()->GetWidth() + 100, window->GetWidth()) << "the sample and 50 around it";
        EXPECT_EQ(item->GetPreview()->GetHeight() + 100, window->GetHeight());
        EXPECT_EQ(Point(50, 50), window->GetDrawPosition());
    }

    // An entry with a null name is tried by index. With two themes 2 is the first index past the
    // end, and each of these must give an empty, unsized window instead of failing.
    const struct { const char* name; int32_t index; } missing[] = {
        { "Nowhere", 0 }, { nullptr, -1 }, { nullptr, 2 }, { nullptr, 1000 },
    };
    for (const auto& m : missing) {
        std::unique_ptr<CWindowedBrowsableImage> window(
            m.name ? new (__FILE__, __LINE__) CWindowedBrowsableImage(nullptr, list, m.name)
                   : new (__FILE__, __LINE__) CWindowedBrowsableImage(nullptr, list, m.index));
        EXPECT_EQ(nullptr, window->GetImage()) << (m.name ? m.name : std::to_string(m.index));
        EXPECT_EQ(0, window->GetWidth());
    }
}

TEST_F(WindowedBrowsableImageFromList, AListWithoutRegistryEntryOrFactoryGivesNoPicture)
{
    // Enumerated but never registered.
    CSkinThemeList* themes = GetSkinThemeList();
    // With a null name the folder is read but no entry is made in the list of lists. The count
    // below shows that the themes are there, so only the missing entry can explain the empty
    // window.
    themes->SetFolder(nullptr, "Resources/Skin Themes", 0);
    ASSERT_EQ(2u, themes->GetCount());
    ASSERT_EQ(nullptr, GetFileListList()->FindItem(themes));
    CWindowedBrowsableImage unregistered(nullptr, themes, "Coral");
    EXPECT_EQ(nullptr, unregistered.GetImage());

    // Registered under a list that has no factory.
    class CNoFactoryList : public CObjectArrayTemplate<CSkinTheme, CSkinTheme> {};
    CNoFactoryList plain;
    plain.SetFolder("Plain Themes", "Resources/Skin Themes", 0);
    ASSERT_EQ(2u, plain.GetCount());
    ASSERT_NE(nullptr, GetFileListList()->FindItem(&plain));
    // Index 1 is valid in a list of two, so the null picture comes from the missing factory and
    // not from a bad index. The window is declared after the list and so is destroyed before it.
    CWindowedBrowsableImage noFactory(nullptr, &plain, 1);
    EXPECT_EQ(nullptr, noFactory.GetImage());
    plain.RemoveAll();
}

} // namespace
