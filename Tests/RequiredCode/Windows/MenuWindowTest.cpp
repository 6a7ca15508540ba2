// Menu windows: replacing and sub-menus with their back chain, the menu keys, the blank menu
// window and the input capture window.
#include "WindowTestSupport.h"

#include "JWindowClassicTheme.h"
#include "KeyboardState.h"
#include "MenuWindow.h"

using namespace WindowTestSupport;

namespace {

// Logs its deletion.
class CTestMenu : public CMenuWindow
{
public:
    CTestMenu(CJWindow* parent, const char* title, std::vector<std::string>* log)
        : CMenuWindow(parent, title), m_pLog(log) {}
    // Runs before the base class destructor, so the text can still be read, and this menu's entry
    // comes before those of the held menus that the base class deletes.
    ~CTestMenu() override
    {
        if (m_pLog)
            m_pLog->push_back(std::string("delete ") + GetTextCString());
    }
    // Not owned and may be null. The destructor writes to it, so it must outlive the menu.
    std::vector<std::string>* m_pLog;
};

// A child that counts its shortcut activations and answers as told.
class CActivationProbe : public CProbeWindow
{
public:
    CActivationProbe(CJWindow* parent, const char* text, int answer) : CProbeWindow(parent, text), m_Answer(answer)
    {
        // The arrow keys move between tab stops, so without this the Keys case could not reach the
        // probes.
        SetTabStop(true);
    }
    // The answer tells the menu whether the key was used: after 1 it stops, after 0 it turns to
    // the default button.
    int OnShortcutActivate() override
    {
        ++m_Activations;
        return m_Answer;
    }
    int m_Answer;
    int m_Activations = 0;
};

class MenuWindow : public CClassicRootTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because the lines below already use the root window.
        CClassicRootTest::SetUp();
        // Focus before the first child: this makes m_Other the holder until a menu opens in front
        // of it. As the one plain child it also shows up as "other" in every order checked below.
        m_Root->SetFocus(true);
        m_Other = new (__FILE__, __LINE__) CProbeWindow(m_Root, "other");
        m_Root->AddChild(m_Other, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    }
    // The menu is not in the tree yet; a test must open, hold or delete it. All menus measure 100
    // by 80, so one at (10, 20) has the rectangle 10, 20, 110, 100.
    CTestMenu* Menu(const char* title, int x = 0, int y = 0)
    {
        CTestMenu* menu = new (__FILE__, __LINE__) CTestMenu(m_Root, title, &m_Log);
        menu->SetRectXYWH(x, y, 100, 80);
        return menu;
    }
    // M1 open in the root at (10, 20), then M2 opened from it as a sub-menu at (300, 40).
    void OpenFirstTwo()
    {
        m_M1 = Menu("M1", 10, 20);
        m_Root->AddChildInFront(m_M1, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, 0);
        // Must come before OpenSubMenu, as M2 takes its modality from its opener at that moment.
        m_M1->SetModal(true);
        m_M2 = Menu("M2", 300, 40);
        m_M1->OpenSubMenu(m_M2, false);
    }
    // Takes edges, not a width and height, so the expected right and bottom are the position plus
    // 100 and 80.
    static CRect Rect(int l, int t, int r, int b)
    {
        CRect rect;
        rect.Set(l, t, r, b);
        return rect;
    }

    std::vector<std::string> m_Log;
    CProbeWindow* m_Other = nullptr;
    CTestMenu* m_M1 = nullptr;
    CTestMenu* m_M2 = nullptr;
};

TEST_F(MenuWindow, NeverDraggableAndAMenu)
{
    CTestMenu* menu = Menu("M");
    EXPECT_FALSE(menu->IsDraggable());
    EXPECT_EQ(1, menu->IsMenuWindow());
    // A new menu holds no previous menu and has no buttons; the tests that need them set them.
    EXPECT_EQ(nullptr, menu->GetBackMenu());
    EXPECT_EQ(nullptr, menu->GetDefaultButton());
    EXPECT_EQ(nullptr, menu->GetCancelButton());
    delete menu;
}

TEST_F(MenuWindow, SubMenuBringsItsOpenerBackWhereItWas)
{
    OpenFirstTwo();
    EXPECT_EQ(m_M2, m_Root->GetFirstChild());
    EXPECT_TRUE(m_M2->HasFocus());
    EXPECT_EQ(nullptr, m_M1->GetParent()) << "the opener leaves the tree";
    EXPECT_FALSE(m_M1->IsVisible());
    // M2 now holds M1 together with the rectangle M1 had on leaving. Both are needed to put it
    // back when M2 closes.
    EXPECT_EQ(m_M1, m_M2->GetBackMenu());
    EXPECT_EQ(Rect(10, 20, 110, 100), m_M2->GetSavedBackRect());
    EXPECT_TRUE(m_M2->IsModal()) << "a sub-menu of a modal menu is modal";
    EXPECT_EQ(Rect(300, 40, 400, 120), m_M2->GetRect()) << "not centred: the caller's rectangle";

    // Close acts at once here, with no update needed: M2 is deleted and M1 returns to the tree in
    // front of m_Other.
    m_M2->Close();
    EXPECT_EQ((std::vector<std::string> { "delete M2" }), m_Log);
    EXPECT_EQ(m_M1, m_Root->GetFirstChild()) << "first among its parent's children";
    EXPECT_TRUE(m_M1->IsVisible());
    EXPECT_TRUE(m_M1->HasFocus());
    EXPECT_EQ(Rect(10, 20, 110, 100), m_M1->GetRect());
    EXPECT_EQ("M1other", Order(m_Root));
}

TEST_F(MenuWindow, ReplaceWithoutBackHandsTheChainOn)
{
    OpenFirstTwo();
    CTestMenu* m3 = Menu("M3");
    m_M2->ReplaceWithoutBack(m3, true);
    EXPECT_EQ(m3, m_Root->GetFirstChild());
    // The held menu moves on from M2 to M3. M2 must let go of it, or its own closing would bring
    // M1 back while M3 is open.
    EXPECT_EQ(m_M1, m3->GetBackMenu());
    EXPECT_EQ(nullptr, m_M2->GetBackMenu());
    EXPECT_TRUE(m_M2->IsCloseRequested());
    EXPECT_TRUE(m_Log.empty()) << "closed at its next update";
    // The replaced menu is only marked for closing, and the root's update is what deletes it.
    m_Root->Update(0.01f);
    EXPECT_EQ((std::vector<std::string> { "delete M2" }), m_Log);
    // The root is 800 wide and the menu 100, so centring puts the left edge at 350. The true
    // passed above asked for it.
    EXPECT_EQ((800 - 100) / 2, m3->GetRect().left) << "centred";

    m3->Close();
    EXPECT_EQ(m_M1, m_Root->GetFirstChild());
    // The saved rectangle was handed on along with the menu, so M1 returns to its old place
    // although M2 is gone.
    EXPECT_EQ(Rect(10, 20, 110, 100), m_M1->GetRect());
}

TEST_F(MenuWindow, ReplaceWithDeletesTheChainAtOnce)
{
    OpenFirstTwo();
    CTestMenu* m3 = Menu("M3");
    // Unlike ReplaceWithoutBack, this drops the history: M1 is deleted during the call, while M2
    // itself waits for the next update.
    m_M2->ReplaceWith(m3, false);
    EXPECT_EQ((std::vector<std::string> { "delete M1" }), m_Log);
    EXPECT_EQ(nullptr, m3->GetBackMenu());
    EXPECT_TRUE(m_M2->IsCloseRequested());
    m_Root->Update(0.01f);
    m3->Close();
    EXPECT_EQ((std::vector<std::string> { "delete M1", "delete M2", "delete M3" }), m_Log);
    EXPECT_EQ("other", Order(m_Root)) << "nothing comes back";
}

TEST_F(MenuWindow, CloseAndOpenClosesAtOnce)
{
    OpenFirstTwo();
    CTestMenu* m3 = Menu("M3");
    // M2 is deleted inside the call, after the menu it holds. It loses its parent with that, so
    // the place for M3 has to be read beforehand. No update is needed, in contrast to ReplaceWith.
    m_M2->CloseAndOpen(m3, false);
    EXPECT_EQ((std::vector<std::string> { "delete M1", "delete M2" }), m_Log);
    EXPECT_EQ("M3other", Order(m_Root)) << "opened in the parent read before the close";
    EXPECT_TRUE(m3->HasFocus());

    m_Log.clear();
    // M3 is still open in the root, and the new pair opens in front of it.
    OpenFirstTwo();
    CTestMenu* m4 = Menu("M4");
    m_M2->CloseAndOpenWithoutBack(m4, false);
    EXPECT_EQ((std::vector<std::string> { "delete M2" }), m_Log);
    // M2 is gone but M1 has survived it, so the chain was handed to M4 before the deletion.
    EXPECT_EQ(m_M1, m4->GetBackMenu());
    m4->Close();
    EXPECT_EQ(m_M1, m_Root->GetFirstChild());
}

TEST_F(MenuWindow, DiscardingAndDeletingHeldChains)
{
    OpenFirstTwo();
    CTestMenu* m3 = Menu("M3");
    // Makes a chain of three: M3 holds M2, and M2 holds M1.
    m_M2->OpenSubMenu(m3, false);
    EXPECT_EQ(m_M2, m3->GetBackMenu());
    EXPECT_EQ(m_M1, m_M2->GetBackMenu());
    // Discarding deletes from the far end, the oldest menu first, and leaves M3 open with nothing
    // behind it.
    m3->DiscardPreviousMenus();
    EXPECT_EQ((std::vector<std::string> { "delete M1", "delete M2" }), m_Log);
    EXPECT_EQ(nullptr, m3->GetBackMenu());
    m3->Close();
    EXPECT_EQ("other", Order(m_Root));

    m_Log.clear();
    OpenFirstTwo();
    m3 = Menu("M3");
    m_M2->OpenSubMenu(m3, false);
    // Taken out of the tree first, so M3 has no parent in which a held menu could reappear.
    // Deletion then starts with M3 and follows the chain to M1, the reverse of the order when
    // discarding.
    m_Root->RemoveChild(m3);
    delete m3;
    EXPECT_EQ((std::vector<std::string> { "delete M3", "delete M2", "delete M1" }), m_Log)
        << "a held chain outside the tree is deleted whole";
    EXPECT_EQ("other", Order(m_Root));

    m_Log.clear();
    OpenFirstTwo();
    m_M2->CloseDiscardingPreviousMenus();
    EXPECT_EQ((std::vector<std::string> { "delete M1", "delete M2" }), m_Log);
    EXPECT_EQ("other", Order(m_Root));
}

TEST_F(MenuWindow, SetBackMenuReplacesTheHeldMenu)
{
    CTestMenu* holder = Menu("H");
    CTestMenu* a = Menu("A", 5, 6);
    CTestMenu* b = Menu("B", 7, 8);
    // The holder owns the menu it is given and hides it. Setting another one, or null, deletes the
    // one held before, so a and b need no delete of their own.
    holder->SetBackMenu(a);
    EXPECT_FALSE(a->IsVisible());
    holder->SetBackMenu(b);
    EXPECT_EQ((std::vector<std::string> { "delete A" }), m_Log);
    // The rectangle is saved anew for each held menu: B at (7, 8) ends at 107 and 88.
    EXPECT_EQ(Rect(7, 8, 107, 88), holder->GetSavedBackRect());
    holder->SetBackMenu(nullptr);
    EXPECT_EQ((std::vector<std::string> { "delete A", "delete B" }), m_Log);
    delete holder;
}

TEST_F(MenuWindow, AMenuOutsideTheTreeHasNowhereToOpenTheNextOne)
{
    CTestMenu* lone = Menu("L");
    // The new menu is deleted even though it cannot be opened, so a caller gives it up in either
    // case. The lone menu must not close itself, or nothing would remain.
    lone->ReplaceWith(Menu("N1"), true);
    lone->OpenSubMenu(Menu("N2"), true);
    EXPECT_EQ((std::vector<std::string> { "delete N1", "delete N2" }), m_Log);
    EXPECT_FALSE(lone->IsCloseRequested());
    EXPECT_TRUE(lone->IsVisible());
    delete lone;
}

TEST_F(MenuWindow, Keys)
{
    CTestMenu* menu = Menu("M");
    EXPECT_EQ(0, menu->HandleKeyDown(13));
    // The two buttons are not children of the menu, which only points to them, so the test deletes
    // them at the end.
    CActivationProbe* def = new (__FILE__, __LINE__) CActivationProbe(nullptr, "default", 1);
    CActivationProbe* cancel = new (__FILE__, __LINE__) CActivationProbe(nullptr, "cancel", 1);
    menu->SetDefaultButton(def);
    menu->SetCancelButton(cancel);
    EXPECT_EQ(0, menu->HandleKeyDown(13)) << "a menu without children ignores Enter";
    EXPECT_EQ(0, def->m_Activations);

    // The menu takes the focus by being added in front, which in turn lets its first child get it
    // below.
    m_Root->AddChildInFront(menu, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, 0);
    CActivationProbe* first = new (__FILE__, __LINE__) CActivationProbe(menu, "1", 1);
    CActivationProbe* second = new (__FILE__, __LINE__) CActivationProbe(menu, "2", 0);
    CActivationProbe* third = new (__FILE__, __LINE__) CActivationProbe(menu, "3", 0);
    menu->AddChild(first);
    menu->AddChild(second);
    menu->AddChild(third);
    // The key checks that follow depend on the first child holding the focus, so the test ends
    // here if it does not.
    ASSERT_TRUE(first->HasFocus());

    EXPECT_EQ(1, menu->HandleKeyDown(13));
    EXPECT_EQ(1, first->m_Activations);
    EXPECT_EQ(0, def->m_Activations) << "the focused button took Enter";

    // Moving to a tab stop activates it, so the children rotate and the focused one is always
    // first: "123" becomes "231".
    EXPECT_EQ(1, menu->HandleKeyDown(10));
    EXPECT_EQ("231", Order(menu)) << "Down moves to the next tab stop";
    EXPECT_EQ(1, menu->HandleKeyDown(12));
    EXPECT_EQ("312", Order(menu)) << "Right too";
    EXPECT_EQ(1, menu->HandleKeyDown(6));
    EXPECT_EQ("231", Order(menu)) << "Up goes back";
    EXPECT_EQ(1, menu->HandleKeyDown(11));
    EXPECT_EQ("123", Order(menu)) << "Left too";
    // Puts the focus on the second probe, the one that answers 0, for the refusal below.
    menu->HandleKeyDown(10);

    EXPECT_EQ(1, menu->HandleKeyDown(13));
    EXPECT_EQ(1, second->m_Activations);
    EXPECT_EQ(1, def->m_Activations) << "the focused button refused: the default button";

    // Goes straight to the default button, so the second probe stays at one activation while the
    // default button reaches two.
    EXPECT_EQ(1, menu->HandleKeyDown(250));
    EXPECT_EQ(1, second->m_Activations) << "code 250 does not ask the focused child";
    EXPECT_EQ(2, def->m_Activations);

    EXPECT_EQ(1, menu->HandleKeyDown(27));
    EXPECT_EQ(1, cancel->m_Activations);
    EXPECT_EQ(0, menu->HandleKeyDown('a'));

    // Cleared before the buttons are deleted, so the menu is not left with pointers to them. The
    // second child still has the focus and refuses, so Enter now finds no taker and returns 0.
    menu->SetDefaultButton(nullptr);
    menu->SetCancelButton(nullptr);
    EXPECT_EQ(0, menu->HandleKeyDown(27)) << "Escape without a cancel button goes further up";
    EXPECT_EQ(0, menu->HandleKeyDown(250));
    EXPECT_EQ(0, menu->HandleKeyDown(13));
    EXPECT_EQ(1, cancel->m_Activations);
    delete def;
    delete cancel;
}

TEST_F(MenuWindow, BlankMenuWindowDrawsOnlyItsChildren)
{
    // The offset of 20 and the separator rows at 19 and 20 expected below go with a character
    // height of 10.
    SetCharHeight(*m_Font, 10);
    CBlankMenuWindow* blank = new (__FILE__, __LINE__) CBlankMenuWindow(m_Root, CJString("Blank"));
    CMenuWindow* plain = new (__FILE__, __LINE__) CMenuWindow(m_Root, CJString("Plain"));
    m_Root->AddChild(blank, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    m_Root->AddChild(plain, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    blank->SetRectXYWH(0, 0, 100, 60);
    plain->SetRectXYWH(200, 0, 100, 60);
    EXPECT_EQ(0, blank->GetClientOffsetY());
    EXPECT_EQ(20, plain->GetClientOffsetY());
    CProbeWindow* child = new (__FILE__, __LINE__) CProbeWindow(blank, "c");
    blank->AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    // The child covers x 40 to 49 and y 30 to 39. The probe at (45, 35) falls inside it, and the
    // column x 50 just beside it.
    child->SetRectXYWH(40, 30, 10, 10);
    child->m_Fill = true;
    m_Root->m_Fill = true;
    // A middle grey leaves room on both sides, so a dark line as well as a light one stands out
    // against it.
    m_Root->m_FillColor = CPixelColor(100, 100, 100, 255);
    COffsetClippedProxyFrame frame(&m_Screen);
    m_Root->Draw(&frame);
    auto red = [this](int x, int y) {
        CPixelColor c;
        m_Screen.GetPixelColor(x, y, c);
        // The cast to int makes a failed check print a number instead of a character.
        return int(c.m_Red);
    };
    EXPECT_EQ(255, red(45, 35)) << "the child is drawn";
    // The top and bottom rows would show a bevel, and the rows 19 and 20 a separator. All must
    // still have the root's 100.
    for (int y : { 0, 19, 20, 59 })
        EXPECT_EQ(100, red(50, y)) << "no bevel, no separator at y " << y;
    // The separator is a dark row at 19 with a light row below it, read at x 250, the middle of
    // the plain window.
    EXPECT_LT(red(250, 19), 100) << "the plain menu window draws its separator";
    EXPECT_GT(red(250, 20), 100);
}

TEST_F(MenuWindow, InputCaptureWindowIgnoresKeysWhileItLacksTheFocus)
{
    CKeyboardState* keyboard = GetKeyboardState();
    // Starts from a known false, so that the true found next must come from the constructor.
    keyboard->SetIgnoreInput(false);
    CInputCaptureWindow* capture = new (__FILE__, __LINE__) CInputCaptureWindow(m_Root);
    // SetIgnoreInput returns the former value, which is the test's way to read the state. Each
    // check passes in the value it expects, so reading does not change anything.
    EXPECT_TRUE(keyboard->SetIgnoreInput(true)) << "set by the constructor";
    EXPECT_FALSE(capture->IsVisible());
    EXPECT_STREQ("Input Capture Window", capture->GetTextCString());
    // m_Other already has the focus and this child goes to the back, so the window needs the
    // explicit SetFocus that follows.
    m_Root->AddChild(capture);
    capture->SetFocus(true);
    EXPECT_FALSE(keyboard->SetIgnoreInput(false)) << "with the focus keys reach the game";
    capture->SetFocus(false);
    EXPECT_TRUE(keyboard->SetIgnoreInput(true));
    capture->CaptureHook();
    // The window is deleted while unfocused, when input is being ignored, so its destructor has to
    // switch the flag off for keys to work again.
    delete capture;
    EXPECT_FALSE(keyboard->SetIgnoreInput(false)) << "cleared when the window goes";
}

} // namespace
