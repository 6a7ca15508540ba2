// The root window: construction and destruction, the per-frame dispatch of mouse and keys, the
// held-button repeats, the root's key routing with the editing shortcuts, input switched off,
// the tool tip's placement and drawing.
#include "ScreenWindowTestSupport.h"

#include "StandAloneFrame.h"

using namespace WindowTestSupport;

namespace {

class ScreenWindow : public CScreenWindowTest
{
protected:
    // The repeats logged so far, as the clock times at which they came.
    std::vector<uint32_t> m_RepeatTimes;

    // Holds button 1 at an absolute clock time: Frame gets the difference, so from 1000 a call
    // with 1016 moves on by 16. The subtraction is unsigned, so the times must not go back. The
    // log's size is taken first because only entries added by this frame and beginning with
    // "repeat" count.
    void RepeatFrame(int x, int y, uint32_t at)
    {
        const size_t before = m_Log.size();
        Frame(x, y, 1, at - g_InputTestNow);
        for (size_t i = before; i < m_Log.size(); ++i)
            if (m_Log[i].rfind("repeat", 0) == 0)
                m_RepeatTimes.push_back(g_InputTestNow);
    }
};

TEST_F(ScreenWindow, ConstructionSavesTheCursorAndEmptiesTheKeyboard)
{
    EXPECT_EQ(m_pRoot, g_pScreenWindow);
    EXPECT_EQ(m_pRoot, CScreenWindow::GetInstance());
    EXPECT_STREQ("~CScreenWindow", m_pRoot->GetTextCString());
    EXPECT_EQ(800, m_pRoot->GetRect().right);
    EXPECT_EQ(600, m_pRoot->GetRect().bottom);
    EXPECT_TRUE(m_pRoot->HasFocus());
    EXPECT_TRUE(GetMouseState()->IsCursorVisible());

    // A hidden cursor and two waiting characters make the constructor's work visible; without them
    // the cursor would be shown and the keyboard empty anyway.
    GetMouseState()->HideCursor();
    Type("ab");
    CFont* font = g_pDefaultWindowFont;
    g_pDefaultWindowFont = nullptr;
    CScreenWindow* second = new (__FILE__, __LINE__) CScreenWindow(&m_Screen, font);
    EXPECT_EQ(font, g_pDefaultWindowFont);
    EXPECT_TRUE(GetMouseState()->IsCursorVisible());
    EXPECT_EQ(0, GetKeyboardState()->GetTypedCharacter());
    EXPECT_EQ(m_pRoot, g_pScreenWindow) << "the first root window stays the instance";
    // A fresh character, since the ring was just found empty; the 0 read after the delete is then
    // the destructor's doing.
    Type("c");
    delete second;
    EXPECT_FALSE(GetMouseState()->IsCursorVisible()) << "the visibility from before is restored";
    EXPECT_EQ(0, GetKeyboardState()->GetTypedCharacter());
    EXPECT_EQ(m_pRoot, g_pScreenWindow);

    CJWindow* big = new (__FILE__, __LINE__) CJWindow(nullptr, "big");
    // Reaches to 1000 x 800, past the root's 800 x 600, and is added without ePlaceFlagNoGrow, so
    // a root that grew with its children would show it in its width.
    big->SetRectXYWH(700, 500, 300, 300);
    m_pRoot->AddChild(big, ePlaceNone);
    EXPECT_EQ(800, m_pRoot->GetRect().right) << "the root never grows";
}

TEST_F(ScreenWindow, TheRootFollowsTheSizeOfItsDrawingFrame)
{
    CProbeWindow* probe = new (__FILE__, __LINE__) CProbeWindow(nullptr, "P");
    probe->SetRectXYWH(0, 0, 100, 100);
    m_pRoot->AddChild(probe, ePlaceNone);
    m_Screen.Create(640, 480, 32);
    m_pRoot->DrawTree();
    EXPECT_EQ(640, m_pRoot->GetRect().right);
    EXPECT_EQ(480, m_pRoot->GetRect().bottom);
    EXPECT_EQ(640, m_pRoot->GetVisibleRect().right);
    EXPECT_TRUE(probe->WasDrawn());

    m_pRoot->Show(false, 0);
    m_Screen.Create(320, 200, 32);
    m_pRoot->DrawTree();
    EXPECT_EQ(640, m_pRoot->GetRect().right) << "a hidden root is not drawn at all";
}

TEST_F(ScreenWindow, PressesAndReleasesReachTheTreeOncePerChange)
{
    CInputProbe* a = Add("A", 0, 0, 100, 100);
    g_bShowFocusMarks = 1;
    // The first frame gives four entries: the hover of the move, the press, then hover and drag of
    // the refresh. The second gives a hover and a drag with delta 1,0, the third the release and a
    // hover, and the fourth, with nothing changed, gives none.
    Frame(10, 10, 1);
    EXPECT_EQ(0, g_bShowFocusMarks);
    Frame(11, 10, 1);
    Frame(11, 10, 0);
    Frame(11, 10, 0);
    // After a press or release the cursor is refreshed with a move that does not move: the
    // capturing window sees it too.
    EXPECT_EQ("hover A|drag 1 10,10 A|hover A|drag 1 10,10 A|hover A|drag 1 11,10 d1,0 A|up 11,10 A|hover A",
              Log());
    EXPECT_EQ(0u, a->GetCaptureMask());
    // The frames run at 1016, 1032, 1048 and 1064; the release came in the third, so 1048 is
    // wanted although the clock stands at 1064.
    EXPECT_EQ(g_InputTestNow - 16, m_pRoot->GetLastInputTime()) << "the release was the last input";
}

// A click quicker than one frame (a touchpad tap): down and up before the root's update. The
// tree gets the same as from a press held for one frame: the press, then the release.
TEST_F(ScreenWindow, AClickWithinOneFrameIsAPressThenARelease)
{
    Add("A", 0, 0, 100, 100);
    // Brings the mouse to its place first, so that the hover of arriving is in neither of the two
    // logs compared.
    Frame(10, 10, 0);
    m_Log.clear();
    Frame(10, 10, 1);
    Frame(10, 10, 0);
    const std::string held = Log();
    ASSERT_NE(std::string::npos, held.find("up 10,10 A"));

    m_Log.clear();
    g_InputTestNow += 1000;         // no double click
    CMouseState* mouse = GetMouseState();
    mouse->BeginInput();
    // Frame cannot do this, as it lifts buttons before it presses them; here both calls come
    // before the update, which finds the button already up again.
    mouse->OnButtonsDown(1);
    mouse->OnButtonsUp(1);
    m_pRoot->Update(1.0f / 60.0f);
    Frame(10, 10, 0);
    EXPECT_EQ(held, Log());
}

TEST_F(ScreenWindow, WheelStepsGoToTheWindowUnderTheMouse)
{
    CInputProbe* a = Add("A", 0, 0, 100, 100);
    a->m_TakeWheel = true;
    // Of the 2.5 steps the window gets the whole 2 in one call, and the 0.5 stays in the mouse
    // state.
    GetMouseState()->AddWheel(2.5f);
    Frame(10, 10, 0);
    EXPECT_EQ("hover A|wheel 2 A", Log());
    EXPECT_EQ(0.5f, GetMouseState()->GetWheel());
}

TEST_F(ScreenWindow, ADoubleClickTakenWithoutTheOutFlagIsNoPress)
{
    CInputProbe* a = Add("A", 0, 0, 100, 100);
    Frame(10, 10, 0);
    m_Log.clear();
    // The same click in three rounds. Taken with m_AlsoPress false, neither press nor release
    // follows; taken with it true, the double click comes first and the usual press, refresh and
    // release after it; not taken at all, it becomes an ordinary press.
    a->m_TakeDoubleClick = true;
    GetMouseState()->OnDoubleClicks(1);
    Frame(10, 10, 1);
    Frame(10, 10, 0);
    EXPECT_EQ("double 0 A", Log());

    m_Log.clear();
    a->m_AlsoPress = true;
    GetMouseState()->OnDoubleClicks(1);
    Frame(10, 10, 1);
    Frame(10, 10, 0);
    EXPECT_EQ("double 0 A|drag 1 10,10 A|hover A|drag 1 10,10 A|up 10,10 A|hover A", Log());

    m_Log.clear();
    a->m_TakeDoubleClick = false;
    GetMouseState()->OnDoubleClicks(1);
    Frame(10, 10, 1);
    EXPECT_EQ("drag 1 10,10 A|hover A|drag 1 10,10 A", Log()) << "a double click nobody takes is a press";
    EXPECT_EQ(1u, GetMouseState()->GetButtons() & 1);
}

// A button acts on its release; when that opens a box whose own button lies under the mouse, the
// second click of a double click must not press it. A double click on a window that was already
// in front is a double click as before.
TEST_F(ScreenWindow, TheSecondClickOfADoubleClickNeverLandsOnAWindowItsFirstClickOpened)
{
    // Opens a box of the same rectangle in front of itself on its first release, so that the next
    // click at that point lies on the box. The check of m_pOpened keeps later releases from
    // opening another.
    struct COpener : CInputProbe
    {
        COpener(std::vector<std::string>* log) : CInputProbe("Menu", log) {}
        void OnMouseUp(const CPoint& point) override
        {
            CInputProbe::OnMouseUp(point);
            if (m_pOpened)
                return;
            m_pOpened = new (__FILE__, __LINE__) CInputProbe("Box", m_pLog);
            m_pOpened->SetRectXYWH(0, 0, 100, 100);
            GetParent()->AddChildInFront(m_pOpened, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin,
                                         ePlaceFlagNoGrow);
        }
        CInputProbe* m_pOpened = nullptr;
    };
    COpener* menu = new (__FILE__, __LINE__) COpener(&m_Log);
    menu->SetRectXYWH(0, 0, 100, 100);
    m_pRoot->AddChild(menu, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    Frame(10, 10, 0);
    Frame(10, 10, 1);
    Frame(10, 10, 0);
    ASSERT_NE(nullptr, menu->m_pOpened);
    ASSERT_EQ(menu->m_pOpened, m_pRoot->GetFirstChild());
    m_Log.clear();
    GetMouseState()->OnDoubleClicks(1);
    // The box covers the point 10,10 by now. An empty log and no capture show that the whole
    // second click was dropped, not just its double-click notice.
    Frame(10, 10, 1);
    Frame(10, 10, 0);
    EXPECT_EQ("", Log()) << "neither press nor release of the second click";
    EXPECT_EQ(0u, menu->m_pOpened->GetCaptureMask());

    // The box stays in front: a double click on it now is the player's, and an untaken one a press.
    Frame(10, 10, 1);
    Frame(10, 10, 0);
    m_Log.clear();
    GetMouseState()->OnDoubleClicks(1);
    Frame(10, 10, 1);
    Frame(10, 10, 0);
    EXPECT_EQ("drag 1 10,10 Box|hover Box|drag 1 10,10 Box|up 10,10 Box|hover Box", Log());
}

TEST_F(ScreenWindow, HeldButtonsRepeatInsideTheTargetOnly)
{
    CInputProbe* a = Add("A", 0, 0, 100, 100);
    a->m_RepeatOnPress = true;
    RepeatFrame(50, 50, 1016);       // the press arms the repeat: first at 1516, then every 30 ms
    EXPECT_EQ(a, m_pRoot->GetMouseRepeatTarget(0));
    // The target is set at the press, but the window does not count as repeating until the first
    // repeat has come.
    EXPECT_EQ(0, a->IsMouseRepeating());
    // A repeat comes on the first frame later than the due time, and the next is due 30 ms after
    // that frame. So 1516 gives none and 1517 does; 1517 + 30 = 1547 gives none and 1548 does. The
    // frame at 1579 is past 1578 but outside, so it only moves the due time to 1609, and 1610
    // repeats.
    RepeatFrame(50, 50, 1516);
    RepeatFrame(50, 50, 1517);
    EXPECT_EQ(1, a->IsMouseRepeating());
    a->StartMouseRepeat(0, 0);      // asking again does not restart the delay
    RepeatFrame(50, 50, 1547);
    RepeatFrame(50, 50, 1548);
    RepeatFrame(300, 300, 1579);     // outside: the timer runs on without a repeat
    RepeatFrame(50, 50, 1609);
    RepeatFrame(50, 50, 1610);
    EXPECT_EQ((std::vector<uint32_t>{ 1517, 1548, 1610 }), m_RepeatTimes);

    Frame(50, 50, 0, 1);
    EXPECT_EQ(nullptr, m_pRoot->GetMouseRepeatTarget(0));
    a->m_RepeatOnPress = false;
    m_RepeatTimes.clear();
    // The press at 2000 and the frame at 2600 lie 600 ms apart, more than the 500 ms delay, so a
    // repeat would have had time to come.
    RepeatFrame(50, 50, 2000);
    RepeatFrame(50, 50, 2600);
    EXPECT_EQ(std::vector<uint32_t>{}, m_RepeatTimes) << "a press without a request does not repeat";
}

TEST_F(ScreenWindow, ARepeatTargetDeletedWhileTheButtonIsHeldIsForgotten)
{
    CInputProbe* a = Add("A", 0, 0, 100, 100);
    a->m_RepeatOnPress = true;
    Frame(50, 50, 1);
    delete a;
    EXPECT_EQ(nullptr, m_pRoot->GetMouseRepeatTarget(0));
    // 600 ms is past the 500 ms delay, so a root that still held the deleted window would call it
    // here; the release after it tries the same for the capture.
    Frame(50, 50, 1, 600);
    Frame(50, 50, 0);
}

TEST_F(ScreenWindow, CommandLettersAreShortcutsFirst)
{
    CInputProbe* field = Add("F", 0, 0, 10, 10);
    field->m_TakeKeys = true;
    // The '&' marks S as the shortcut letter and is gone from the window's text, as the log entry
    // shows.
    CInputProbe* save = Add("&Save", 0, 0, 10, 10);
    save->SetOwnShortcut(true);
    SDL_SetModState(KMOD_LCTRL);
    Type("s");
    Frame(500, 500, 0);
    EXPECT_EQ("shortcut Save", Log());
    m_Log.clear();
    // Now the field is the active child and Ctrl is up, so the same letter goes there as key 115,
    // the code of 's'.
    m_pRoot->ActivateChild(field);
    SDL_SetModState(KMOD_NONE);
    Type("s");
    Frame(500, 500, 0);
    EXPECT_EQ("key 115 F", Log());
}

TEST_F(ScreenWindow, CommandLetterOfADisabledButtonSoundsAndIsTaken)
{
    CInputProbe* save = Add("&Save", 0, 0, 10, 10);
    save->SetOwnShortcut(true);
    save->SetEnabled(false);
    SDL_SetModState(KMOD_RCTRL);
    Type("s");
    Frame(500, 500, 0);
    EXPECT_EQ(std::vector<std::string>{ "Player Error.wav" }, m_Recorder.m_Sounds);
    EXPECT_TRUE(m_Recorder.m_Typed.empty()) << "taken as a shortcut, never offered as a key";
}

TEST_F(ScreenWindow, EditingShortcutsOfTheRoot)
{
    CInputProbe* editor = Add("E", 0, 0, 10, 10);
    editor->m_Edits = true;
    // An empty result stands for a return of 0 and an empty log. The left Ctrl key works with
    // small and capital letters; the right one does nothing with 'c', yet makes key 16 copy. Key
    // 17 deletes when alone and cuts with Shift.
    const struct { unsigned modifiers; int key; const char* result; } cases[] = {
        { KMOD_LCTRL, 'c', "copy E" },   { KMOD_LCTRL, 'D', "copy E" },   { KMOD_LCTRL, 'v', "paste E" },
        { KMOD_LCTRL, 'X', "cut E" },    { KMOD_LSHIFT, 16, "paste E" },  { KMOD_RCTRL, 16, "copy E" },
        { KMOD_NONE, 16, "" },           { KMOD_RSHIFT, 17, "cut E" },    { KMOD_NONE, 17, "delete E" },
        { KMOD_NONE, 'c', "" },          { KMOD_RCTRL, 'c', "" },         { KMOD_LSHIFT, 'v', "" },
    };
    for (const auto& c : cases) {
        m_Log.clear();
        SDL_SetModState(SDLMod(c.modifiers));
        EXPECT_EQ(*c.result ? 1 : 0, m_pRoot->HandleKeyDown(c.key)) << c.key << " with " << c.modifiers;
        EXPECT_EQ(c.result, Log()) << c.key << " with " << c.modifiers;
    }
    m_Log.clear();
    m_Recorder.m_TakeTyped = true;
    SDL_SetModState(KMOD_NONE);
    // Key 17 without a modifier deleted in the table above; now the recorder takes the typed
    // message first, so the key is used up and the editor is not called.
    EXPECT_EQ(1, m_pRoot->HandleKeyDown(17));
    EXPECT_EQ("", Log()) << "a plug-in that takes the key comes before the editing shortcuts";
}

TEST_F(ScreenWindow, DisabledInputLeavesEverythingAlone)
{
    CProbeWindow* probe = new (__FILE__, __LINE__) CProbeWindow(nullptr, "P");
    probe->SetRectXYWH(0, 0, 100, 100);
    m_pRoot->AddChild(probe, ePlaceNone);
    Add("A", 0, 0, 100, 100);
    EXPECT_EQ(1, m_pRoot->DisableInput());
    EXPECT_FALSE(GetMouseState()->IsCursorVisible());
    Type("a");
    Frame(10, 10, 1);
    EXPECT_EQ("", Log());
    EXPECT_EQ(0, probe->m_Updates);
    EXPECT_EQ('a', GetKeyboardState()->GetTypedCharacter()) << "typed characters stay in the ring";

    // Puts a character in the ring again, so that the 0 below comes from EnableInput emptying it,
    // whatever the read above did to 'a'.
    Type("b");
    m_pRoot->EnableInput();
    EXPECT_TRUE(GetMouseState()->IsCursorVisible());
    EXPECT_EQ(0, GetKeyboardState()->GetTypedCharacter());
    Frame(10, 10, 1);
    EXPECT_EQ(1, probe->m_Updates);
}

// ---- tool tip ---------------------------------------------------------------------------------------

class ScreenToolTip : public ScreenWindow
{
protected:
    void SetUp() override
    {
        ScreenWindow::SetUp();
        m_pSource = Add("S", 0, 0, 50, 50);
    }
    // Takes one pixel off each side of the root's tip rectangle, which leaves the area of the
    // text. That pixel is filled margin and the outline lies one further out: text starting at 2
    // has its margin at 1 and its outline at 0. EXPECT_TRUE is used because gtest's ASSERT macros
    // do not compile in a function that returns a value.
    CRect Tip()
    {
        CRect r;
        EXPECT_TRUE(m_pRoot->GetToolTipRect(r));
        r.Set(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        return r;
    }

    CInputProbe* m_pSource = nullptr;
};

TEST_F(ScreenToolTip, TheTipStaysOnTheRoot)
{
    const int width = m_Font->GetTextWidth(CJString("Tip"));
    // A tip at 790 would run off the right edge, so it is moved left until its text ends at 797.
    // Right edges are exclusive: the last text column is 796, the margin is 797 and the outline
    // 798.
    m_pRoot->SetToolTip(0, m_pSource, "Tip", 790, 100);
    EXPECT_EQ(797, Tip().right);
    EXPECT_EQ(797 - width, Tip().left);
    EXPECT_EQ(100, Tip().top);
    EXPECT_EQ(m_Font->GetTextHeight(CJString("Tip"), 2), Tip().bottom - Tip().top);

    m_pRoot->SetToolTip(0, m_pSource, "Other", -50, 595);
    EXPECT_EQ(2, Tip().left);
    EXPECT_EQ(597, Tip().bottom);

    CJString words;
    for (int i = 0; i < 60; ++i)
        words += "word ";
    m_pRoot->SetToolTip(0, m_pSource, words, 700, 10);
    EXPECT_NE(-1, m_pRoot->GetWrappedToolTipText().Find(uint16_t('\n')));
    EXPECT_LE(Tip().right - Tip().left, 640) << "wrapped to 80 % of the root";
    EXPECT_EQ(m_Font->GetMultiLineTextWidth(m_pRoot->GetWrappedToolTipText()), Tip().right - Tip().left);
    EXPECT_EQ(797, Tip().right);

    m_pRoot->HideToolTip();
    CRect none;
    EXPECT_FALSE(m_pRoot->GetToolTipRect(none));
}

TEST_F(ScreenToolTip, UnderTheMouseAndTheSameTextKeepsItsPlace)
{
    GetMouseState()->OnMouseMoved(100, 100);
    m_pSource->ShowToolTip(0, CJString("Same"), -1, -1);
    EXPECT_EQ(100, Tip().left);
    EXPECT_EQ(120, Tip().top) << "20 pixels below the mouse without a drawn cursor";
    GetMouseState()->OnMouseMoved(300, 300);
    m_pSource->ShowToolTip(0, CJString("Same"), -1, -1);
    EXPECT_EQ(100, Tip().left);
    EXPECT_EQ(120, Tip().top);

    // Cursors handed to the mouse state live as long as the process.
    static CTestCursor* s_pCursor = new (__FILE__, __LINE__) CTestCursor(32);
    SetMouseCursorSequence(s_pCursor);
    // The test cursor's bounds run from -3 to 29. The tip goes down by their height, 32, not by
    // their lower edge, 29: 300 + 32 = 332. The new text is needed as well, since the old one
    // would keep its place.
    m_pSource->ShowToolTip(0, CJString("New"), -1, -1);
    EXPECT_EQ(300, Tip().left);
    EXPECT_EQ(332, Tip().top) << "below the cursor's bounding rectangle";
}

TEST_F(ScreenToolTip, TheStatusWindowTakesTipsByItsRule)
{
    CInputProbe* status = Add("status", 0, 500, 800, 600);
    // The last argument decides about optional tips, those with a first argument of 1: with 0 they
    // stay in the box, with 1 they go to the status window. Tips with a first argument of 0 go
    // there under both settings, even while the status window is hidden.
    m_pRoot->SetStatusWindow(status, 0);
    CRect r;
    m_pRoot->SetToolTip(0, m_pSource, "Plain", 10, 10);
    EXPECT_STREQ("Plain", status->GetTextCString());
    EXPECT_FALSE(m_pRoot->GetToolTipRect(r));

    m_pRoot->SetToolTip(1, m_pSource, "Optional", 10, 10);
    EXPECT_STREQ("Plain", status->GetTextCString());
    EXPECT_TRUE(m_pRoot->GetToolTipRect(r));

    m_pRoot->SetStatusWindow(status, 1);
    m_pRoot->SetToolTip(1, m_pSource, "Optional too", 10, 10);
    EXPECT_STREQ("Optional too", status->GetTextCString());
    EXPECT_FALSE(m_pRoot->GetToolTipRect(r));

    status->Show(false, 0);
    m_pRoot->SetToolTip(0, m_pSource, "Hidden status", 10, 10);
    EXPECT_STREQ("Hidden status", status->GetTextCString());
    CJWindow editor(nullptr, "editor");
    SetLevelEditorWindow(&editor);
    m_pRoot->SetToolTip(0, m_pSource, "In the editor", 10, 10);
    EXPECT_STREQ("Hidden status", status->GetTextCString());
    EXPECT_TRUE(m_pRoot->GetToolTipRect(r));
    // Must be undone before editor, a local, goes away, or the setting would point to a dead
    // window.
    SetLevelEditorWindow(nullptr);

    delete status;
    EXPECT_EQ(nullptr, m_pRoot->GetStatusWindow()) << "a deleted status window is forgotten";
}

TEST_F(ScreenToolTip, DrawnWithTheSourceColoursAndTheUnderline)
{
    CProbeWindow* back = new (__FILE__, __LINE__) CProbeWindow(nullptr, "back");
    back->SetRectXYWH(600, 0, 200, 100);
    back->m_Fill = true;
    m_pRoot->AddChild(back, ePlaceNone);
    m_pSource->SetTextColorRecord(CPixelColor(10, 20, 30, 0));
    m_pSource->SetHighlightColor(CPixelColor(200, 100, 0, 255));
    // Underlines 3 characters from character 1, the "ell" of "Hello"; hence the widths of 1 and of
    // 1 + 3 = 4 characters further down.
    m_pSource->ShowToolTipHighlighted(0, 1, CJString("Hello"), 100, 200, 3);
    m_pRoot->DrawTree();
    const CRect r = Tip();

    const auto rgb = [this](int x, int y) {
        const uint8_t* p = Pixel(x, y);
        return std::vector<int>{ p[0], p[1], p[2] };
    };
    const std::vector<int> fill { 10, 20, 30 }, outline { 200, 100, 0 }, black { 0, 0, 0 };
    EXPECT_EQ((std::vector<int>{ 255, 0, 0 }), rgb(700, 50)) << "the tree is drawn";
    EXPECT_EQ(fill, rgb(r.left - 1, r.top - 1)) << "a fill without alpha is drawn opaque";
    EXPECT_EQ(fill, rgb(r.right, r.bottom));
    EXPECT_EQ(outline, rgb(r.left - 2, r.top - 2));
    EXPECT_EQ(outline, rgb(r.right + 1, r.bottom + 1));
    EXPECT_EQ(black, rgb(r.right + 2, r.bottom + 2));

    const int y = r.top + m_Font->GetCharHeight() + 1;
    const int startX = r.left + m_Font->GetTextWidth(CJString("Hello"), 1);
    const int endX = r.left + m_Font->GetTextWidth(CJString("Hello"), 4);
    const std::vector<int> highlight { 63, 154, 255 };
    EXPECT_EQ(highlight, rgb((startX + endX) / 2, y)) << "underlined in the root's highlight colour";
    EXPECT_EQ(highlight, rgb(startX, y));
    EXPECT_NE(highlight, rgb(startX, y + 1));
}

// The box takes the window's text colour only where the font's ink reads on it: a navy font over
// the black text colour of the editor's windows would be unreadable, and gets white instead; a
// pale font over a pale text colour gets black.
TEST_F(ScreenToolTip, TheBoxIsOneTheFontsInkReadsOn)
{
    struct CCase
    {
        const char* m_What;
        CPixelColor m_Ink, m_TextColour;
        std::vector<int> m_Fill;
    };
    const CCase cases[] = {
        { "navy font, black text colour", CPixelColor(22, 52, 104, 255), CPixelColor(0, 0, 0, 255), { 255, 255, 255 } },
        { "pale font, pale text colour", CPixelColor(230, 230, 230, 255), CPixelColor(250, 244, 220, 255), { 0, 0, 0 } },
        { "pale font, dark text colour", CPixelColor(255, 255, 255, 255), CPixelColor(10, 20, 30, 255), { 10, 20, 30 } },
        { "navy font, pale text colour", CPixelColor(22, 52, 104, 255), CPixelColor(250, 244, 220, 255),
          { 250, 244, 220 } },
    };
    // The loop recolours the fixture's font, so its own colour is kept here and put back at the
    // end.
    const CPixelColor ink = m_Font->GetColor();
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        m_Font->SetColor(c.m_Ink);
        m_pSource->SetTextColorRecord(c.m_TextColour);
        m_pSource->ShowToolTip(0, CJString(c.m_What), 100, 200);
        m_pRoot->DrawTree();
        const CRect r = Tip();
        // This pixel is margin, outside the text area, so it shows the box's fill and not the ink
        // of a letter.
        const uint8_t* p = Pixel(r.left - 1, r.top - 1);
        EXPECT_EQ(c.m_Fill, (std::vector<int>{ p[0], p[1], p[2] }));
    }
    m_Font->SetColor(ink);
}

TEST_F(ScreenToolTip, MovingOverTheBareRootHidesTheTip)
{
    m_pRoot->SetToolTip(0, m_pSource, "Tip", 10, 10);
    // The point 400,400 is on no child, as the source reaches only to 50,50.
    Frame(400, 400, 0);
    CRect r;
    EXPECT_FALSE(m_pRoot->GetToolTipRect(r));

    CJWindow lone(nullptr, "lone");
    lone.ShowToolTip(0, CJString("nowhere"), 1, 1);     // outside a tree with a root: nothing
    EXPECT_FALSE(m_pRoot->GetToolTipRect(r));
}

} // namespace
