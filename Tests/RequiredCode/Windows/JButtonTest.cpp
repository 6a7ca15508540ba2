// Push buttons: construction and the radio ring, press, move, release, repeat, drag, the right
// and double click commands, activation, keys, shortcuts, command states, tool tips, pictures
// and hit testing; the resize grip.
#include "ButtonTestSupport.h"

#include "Font.h"
#include "JFrameWindow.h"

using namespace ButtonTestSupport;
using namespace WindowTestSupport;

namespace {

// Exercises push buttons and the resize grip inside the base fixture's dialog. Some tests call a
// handler directly (HandleMouseDown, HandleKeyDown), others feed whole input frames through the
// root window with FrameAt, which also covers the routing to the button. Outcomes are read from
// shared recorders: sounds in m_Recorder, notices and hovers on m_pDialog, skin activity in
// m_ButtonTheme. These accumulate, so a test that counts in several stages has to clear them or
// allow for earlier entries. WasClicked clears its flag when read, so reading it twice gives
// different answers.
class JButton : public CControlTest
{
protected:
    // Makes the button a child of m_pDialog and places it at (x, y). A non-null group puts the new
    // button into that button's ring. The default position is the same on each call, so tests with
    // several live buttons pass distinct positions.
    CJButton* MakeButton(const char* text, int x = 20, int y = 20, CJButton* group = nullptr)
    {
        return Put(new (__FILE__, __LINE__) CJButton(m_pDialog, text, group), x, y);
    }
    // A 16 x 12 32-bit picture with its hot spot at (hx, hy), opaque only in its left half.
    CFrame* MakeImage(int hx, int hy)
    {
        // The caller gets a plain pointer while m_Images keeps ownership, so a test must not
        // delete the picture itself.
        CFrame* image = new (__FILE__, __LINE__) CFrame;
        image->Create(16, 12, 32);
        // The whole picture is made transparent first; the fill below then makes x 0 to 7 opaque.
        // Hit tests can therefore tell a masked button from a rectangular one by trying a point on
        // either side of x = 8.
        image->Fill(CPixelColor(0, 0, 0, 0));
        CRect left;
        left.Set(0, 0, 8, 12);
        image->FillRect(left, CPixelColor(255, 0, 0, 255));
        // The offset is the negated hot spot. With (4, 6) the picture covers (-4, -6) to (12, 6),
        // so its pixel (4, 6) lies at the origin.
        image->SetOffset(-hx, -hy);
        m_Images.emplace_back(image);
        return image;
    }
    // Owns the pictures that MakeImage hands out. Buttons receive raw pointers to them.
    std::vector<std::unique_ptr<CFrame>> m_Images;
};

// A button that accepts a drag once it is pressed, as a draggable palette button does.
class CDragButton : public CJButton
{
public:
    using CJButton::CJButton;
    // Returns 1 to accept the drag and 0 to refuse it. With m_AcceptDrag off the base class
    // decides, which lets one test compare an accepting button with the default behaviour.
    int OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons, CSequence*& cursor) override
    {
        if (!m_AcceptDrag)
            return CJButton::OnMouseDrag(point, delta, buttons, cursor);
        // An unpressed button refuses before anything is counted, so m_Drags holds accepted drags
        // and nothing else.
        if (!IsPressed())
            return 0;
        ++m_Drags;
        m_DragButtons = buttons;
        return 1;
    }
    // Counts the call without passing it on to the base class.
    void OnMouseEnter() override    { ++m_Enters; }

    bool        m_AcceptDrag = true;
    int         m_Drags = 0;
    // The button mask of the last accepted drag, in which 1 stands for the left button. The mouse
    // handlers instead take an index, where left is 0.
    unsigned    m_DragButtons = 0;
    int         m_Enters = 0;
};

// The theme keeps a pointer to the skin it made last, so it is read directly after construction,
// before another button could replace it.
TEST_F(JButton, ConstructionSetsDefaultsAndAsksTheThemeSkinForItsSize)
{
    CJButton* button = MakeButton("&Open");
    CRecordingButtonSkin* skin = m_ButtonTheme.m_pLastSkin;
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(skin, button->GetSkin());
    EXPECT_EQ(button, skin->GetButton());
    EXPECT_EQ(1, skin->m_Sizings);
    // The ampersand marks the shortcut letter and is not drawn, so the width is that of "Open" and
    // not of "&Open".
    EXPECT_EQ(m_Font->GetTextWidth(CJString("Open")) + 20, button->GetWidth()) << "the skin sized it to its text";
    EXPECT_TRUE(button->HasBorder());
    EXPECT_TRUE(button->IsTabStop());
    EXPECT_EQ(1, button->GetTextAlignment());
    EXPECT_EQ(1, button->UsesHitMask());
    EXPECT_EQ(1, button->GetToolTipMode());
    EXPECT_EQ(kNoUnderline, button->GetToolTipUnderlineStart());
    EXPECT_EQ(0, button->IsChecked());
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(nullptr, button->GetGroupLink());
    EXPECT_EQ(1, button->WantsAutoShortcutKey());
    EXPECT_EQ('O', button->GetShortcutKey());

    CMessage other("Another Test Message");
    CMessage mine("Skin Test Message");
    // The two messages differ by name, and the button's answer shows whether its skin recognised
    // the one it was given.
    EXPECT_FALSE(button->HandleSkinMessage(&other));
    EXPECT_TRUE(button->HandleSkinMessage(&mine));
}

// Follows the links of a ring through insertion, checking and deletion. A new member goes in
// directly behind the button passed as group, so adding B and then C to A gives A, C, B and back
// to A, not the order of creation.
TEST_F(JButton, GroupMembersJoinTheRingDirectlyAfterTheGroupButton)
{
    CJButton* a = MakeButton("A");
    CJButton* b = MakeButton("B", 20, 60, a);
    EXPECT_EQ(b, a->GetGroupLink());
    EXPECT_EQ(a, b->GetGroupLink()) << "a ring of two is closed";
    CJButton* c = MakeButton("C", 20, 100, a);
    // Inserting C touches two links: A now points to C, and C takes over A's former link to B. B
    // still closes the ring at A.
    EXPECT_EQ(c, a->GetGroupLink());
    EXPECT_EQ(b, c->GetGroupLink());
    EXPECT_EQ(a, b->GetGroupLink());
    EXPECT_FALSE(a->IsTabStop()) << "the group button loses its tab stop";
    EXPECT_FALSE(b->IsTabStop());
    EXPECT_FALSE(c->IsTabStop());

    // Checking a member unchecks the others and makes it the ring's only tab stop.
    a->SetChecked(1);
    c->SetChecked(1);
    EXPECT_EQ(0, a->IsChecked());
    EXPECT_EQ(1, c->IsChecked());
    EXPECT_FALSE(a->IsTabStop());
    EXPECT_TRUE(c->IsTabStop());
    // Unchecking takes the tab stop away without giving it to another member, so a ring with
    // nothing checked has no tab stop.
    c->SetChecked(0);
    EXPECT_FALSE(c->IsTabStop());

    // A member deleted with its dialog still alive leaves a sound ring behind.
    delete c;
    // C stood between A and B, so its removal has to redirect A's link to B; otherwise A would
    // point at a deleted button.
    EXPECT_EQ(b, a->GetGroupLink());
    EXPECT_EQ(a, b->GetGroupLink());
    b->SetChecked(1);
    EXPECT_TRUE(b->IsTabStop());
    delete b;
    // The link becomes null and does not point back to A itself. A null link is thus the mark of a
    // button outside a ring.
    EXPECT_EQ(nullptr, a->GetGroupLink()) << "the last one left is no ring";
}

// Replays a list of moves between a press and a release and compares the clicks. The release is
// sent at the point off the button in every case, so the result can depend on nothing but the
// press and the moves.
TEST_F(JButton, AClickNeedsThePressOnTheButtonAndThePointerOverItAtTheLastMove)
{
    // One pointer path. An empty list of moves means the press itself is the last thing known
    // about the pointer.
    struct Case
    {
        const char* name;
        std::vector<CPoint> moves;      // relative to the button; (-50, -50) is off it
        int expectedClicks;
    };
    const CPoint on { 5, 5 };
    const CPoint off { -50, -50 };
    const Case cases[] = {
        { "press and release", {}, 1 },
        { "move off before the release", { off }, 0 },
        { "move off and back on", { off, on }, 1 },
        { "move within the button", { on, { 8, 6 } }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJButton* button = MakeButton("Go");
        EXPECT_EQ(1, button->HandleMouseDown(0, At(button, 4, 4)));
        EXPECT_TRUE(button->IsPressed());
        for (const CPoint& m : c.moves)
            EXPECT_EQ(0, Move(button, At(button, m.x, m.y))) << "moves of a plain button are not consumed";
        // In the first case no move follows the press, so the click counts although this release
        // point is off the button. Deciding by the release point would make all four cases fail to
        // click.
        EXPECT_EQ(1, button->HandleMouseUp(0, At(button, off.x, off.y))) << "the release of a press counts";
        EXPECT_FALSE(button->IsPressed());
        EXPECT_EQ(c.expectedClicks, button->WasClicked() ? 1 : 0);
        // The dialog must hear of exactly the clicks that WasClicked reports.
        EXPECT_EQ(size_t(c.expectedClicks), m_pDialog->m_Notices.size());
        // The notices belong to the dialog and survive the button, so they are emptied before the
        // next case counts its own.
        m_pDialog->m_Notices.clear();
        delete button;
    }

    CJButton* button = MakeButton("Go");
    // The refusals below use button indices: 0 is left, 1 is right and 2 is middle. Each one must
    // leave the pressed state as it was.
    EXPECT_EQ(0, button->HandleMouseDown(0, At(button, -3, 4))) << "a press beside the button";
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(0, button->HandleMouseUp(0, At(button, 4, 4))) << "a release without a press";
    EXPECT_FALSE(button->WasClicked());
    EXPECT_EQ(0, button->HandleMouseDown(2, At(button, 4, 4))) << "the middle button";
    EXPECT_EQ(0, button->HandleMouseDown(1, At(button, 4, 4))) << "a right press without a right-click command "
                                                                  "reaches the windows behind";
    EXPECT_FALSE(button->IsPressed());
    ASSERT_EQ(1, button->HandleMouseDown(0, At(button, 4, 4)));
    EXPECT_EQ(1, button->HandleMouseDown(0, At(button, 4, 4))) << "a second left press while pressed is eaten";
    // The press belongs to the left button, so a right release neither ends it nor is consumed.
    EXPECT_EQ(0, button->HandleMouseUp(1, At(button, 4, 4))) << "the release of another button";
    EXPECT_TRUE(button->IsPressed());
}

// Separates Click from Activate. Click plays the sound and activates; Activate sets the clicked
// flag, requests the flash, and then either runs the command or notifies the parent.
TEST_F(JButton, ClickPlaysTheActionSoundAndNotifiesTheParentOrRunsTheCommand)
{
    CJButton* button = MakeButton("Go");
    button->Click();
    EXPECT_EQ(std::vector<std::string>{ "UI/Button Action.wav" }, m_Recorder.m_Sounds);
    ASSERT_EQ(1u, m_pDialog->m_Notices.size());
    EXPECT_EQ(button, m_pDialog->m_Notices[0].first);
    EXPECT_EQ(eNotifyActivated, m_pDialog->m_Notices[0].second);
    EXPECT_TRUE(button->HasActivationFlash());
    EXPECT_TRUE(button->WasClicked());
    // The first read above returned true and reset the flag, so this second read must be false.
    EXPECT_FALSE(button->WasClicked()) << "asking clears the flag";

    // The next draw shows the flash once through the skin and clears it.
    DrawTree();
    m_pDialog->m_Notices.clear();       // the dialog's own first-draw notice
    EXPECT_EQ(1, m_ButtonTheme.m_pLastSkin->m_Draws);
    EXPECT_TRUE(m_ButtonTheme.m_pLastSkin->m_FlashSeen);
    EXPECT_FALSE(button->HasActivationFlash());

    int runs = 0;
    button->SetCommand(new (__FILE__, __LINE__) CCountingCommand(&runs));
    // The dialog is hidden before activating, to show that the command and the clicked flag do not
    // depend on visibility while the flash does.
    m_pDialog->Show(false, 0);
    button->Activate();
    EXPECT_EQ(1, runs);
    EXPECT_TRUE(m_pDialog->m_Notices.empty()) << "a button with a command does not notify";
    EXPECT_FALSE(button->HasActivationFlash()) << "no flash while a parent is hidden";
    EXPECT_TRUE(button->WasClicked());
    // The one recorded sound is still that of the Click at the start of the test.
    EXPECT_EQ(1u, m_Recorder.m_Sounds.size()) << "Activate alone plays nothing";
}

// Counts deletions to pin down ownership. Replacing the first command deletes one; deleting the
// button then deletes its click, right-click and double-click commands, which makes four.
TEST_F(JButton, CommandsAreOwnedAndReplaced)
{
    int runs = 0;
    int deleted = 0;
    CJButton* button = MakeButton("Go");
    button->SetCommand(new (__FILE__, __LINE__) CCountingCommand(&runs, &deleted));
    button->SetCommand(new (__FILE__, __LINE__) CCountingCommand(&runs, &deleted));
    EXPECT_EQ(1, deleted) << "the previous command is deleted";
    button->SetRightClickCommand(new (__FILE__, __LINE__) CCountingCommand(&runs, &deleted));
    button->SetDoubleClickCommand(new (__FILE__, __LINE__) CCountingCommand(&runs, &deleted));
    // The counter belongs to the theme and not to this button, so the test compares against its
    // value just before the deletion.
    const int skinsBefore = m_ButtonTheme.m_SkinsDestroyed;
    delete button;
    EXPECT_EQ(4, deleted);
    EXPECT_EQ(skinsBefore + 1, m_ButtonTheme.m_SkinsDestroyed);
    // Neither replacing a command nor destroying its button may execute it.
    EXPECT_EQ(0, runs);
}

// The right-click command runs at the press and not at the release, and leaves the button
// unpressed.
TEST_F(JButton, RightPressAndDoubleClickRunTheirCommands)
{
    int right = 0;
    int twice = 0;
    CJButton* button = MakeButton("Go");
    button->SetRightClickCommand(new (__FILE__, __LINE__) CCountingCommand(&right));
    button->SetDoubleClickCommand(new (__FILE__, __LINE__) CCountingCommand(&twice));
    EXPECT_EQ(1, button->HandleMouseDown(1, At(button, 3, 3)));
    EXPECT_EQ(1, right);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(m_Recorder.m_Sounds.empty()) << "the right-click command is no click";

    // An in-out flag of the double-click handler; it must still be false after the double-click
    // command has run.
    bool alsoPress = false;
    EXPECT_EQ(0, button->HandleMouseDoubleClick(1, At(button, 3, 3), alsoPress)) << "only the left button";
    EXPECT_EQ(1, button->HandleMouseDoubleClick(0, At(button, 3, 3), alsoPress));
    EXPECT_EQ(1, twice);
    EXPECT_FALSE(alsoPress);

    CJButton* plain = MakeButton("Plain", 20, 100);
    // Returning 0 tells the caller that the double click was not consumed.
    EXPECT_EQ(0, plain->HandleMouseDoubleClick(0, At(plain, 3, 3), alsoPress))
        << "without a double-click command the second press clicks as a press";
}

// Simulates time through FrameAt, whose arguments are the pointer, the mask of held buttons and
// the milliseconds to advance. The command records the time of each run, so the delay and the
// interval can be measured.
TEST_F(JButton, AnAutoRepeatButtonClicksAfterTheDelayThenEveryIntervalAndNotAtTheRelease)
{
    CJButton* button = MakeButton("More");
    button->SetAutoRepeat(1);
    int runs = 0;
    std::vector<uint32_t> times;
    CCountingCommand* command = new (__FILE__, __LINE__) CCountingCommand(&runs);
    // The command writes into this local vector, which therefore has to live as long as the
    // command can run.
    command->m_pTimes = &times;
    button->SetCommand(command);
    const CPoint inside = At(button, 5, 5);
    // A frame with no button held puts the pointer over the button first, so the next frame is a
    // fresh press.
    FrameAt(inside, 0);

    // Held for 0.2 s: the delay has not run out; the release clicks once.
    FrameAt(inside, 1, 1);
    EXPECT_EQ(button, m_pRoot->GetMouseRepeatTarget(0));
    // Twenty frames of 10 ms add up to 200 ms, well short of the 500 ms delay.
    for (int ms = 0; ms < 200; ms += 10)
        FrameAt(inside, 1, 10);
    EXPECT_EQ(0, runs);
    FrameAt(inside, 0, 1);
    EXPECT_EQ(1, runs);

    // Held for 1 s: the first click 0.5 s after the press, then about every 0.03 s, none at the
    // release.
    times.clear();
    runs = 0;
    FrameAt(inside, 1, 1);
    // Taken after the press frame, so the differences below start at the press itself.
    const uint32_t pressTime = g_InputTestNow;
    // Steps of 1 ms keep the measuring error small. A repeat can be noticed no earlier than the
    // first frame after it falls due, hence the 2 ms of slack in the limits.
    for (int ms = 0; ms < 1000; ++ms)
        FrameAt(inside, 1, 1);
    // Even at the slowest permitted pace, a first click at 502 ms and then one every 32 ms, the
    // remaining 498 ms hold 15 more, 16 in all. The limit of 15 therefore leaves a margin.
    ASSERT_GE(times.size(), 15u);
    EXPECT_GE(times[0] - pressTime, 500u);
    EXPECT_LE(times[0] - pressTime, 502u);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 30u);
        EXPECT_LE(times[i] - times[i - 1], 32u);
    }
    // The exact number of repeats depends on timing, so it is saved here and compared after the
    // release.
    const int held = runs;
    FrameAt(inside, 0, 1);
    EXPECT_EQ(held, runs) << "no click at the release";

    // Held with the pointer beside the button: neither repeats nor a click at the release.
    runs = 0;
    FrameAt(inside, 1, 1);
    // The pointer leaves 1 ms after the press, long before the first repeat is due. The 800 ms
    // that follow exceed the delay, so the missing clicks come from the pointer's position and not
    // from too short a hold.
    FrameAt(At(button, -20, 5), 1, 1);
    for (int ms = 0; ms < 800; ms += 10)
        FrameAt(At(button, -20, 5), 1, 10);
    FrameAt(At(button, -20, 5), 0, 1);
    EXPECT_EQ(0, runs);

    CJButton* plain = MakeButton("Plain", 20, 100);
    FrameAt(At(plain, 2, 2), 1);
    EXPECT_EQ(nullptr, m_pRoot->GetMouseRepeatTarget(0)) << "only auto-repeat buttons ask";
    FrameAt(At(plain, 2, 2), 0);
}

// Repeats the move-off rule with whole input frames, so the root has to keep sending moves to the
// pressed button while the pointer is beside it.
TEST_F(JButton, ThroughTheRootAClickNeedsThePointerBackOnTheButton)
{
    CJButton* button = MakeButton("Go", 20, 20);
    const CPoint on = At(button, 5, 5);
    const CPoint off = At(button, -15, 5);
    FrameAt(on, 0);
    FrameAt(on, 1);
    FrameAt(off, 1);
    FrameAt(off, 0);
    // The sound list serves as the click counter here: a click adds one entry, and the list is
    // still empty after the first sequence.
    EXPECT_TRUE(m_Recorder.m_Sounds.empty()) << "moved off before the release";
    FrameAt(on, 1);
    FrameAt(off, 1);
    FrameAt(on, 1);
    FrameAt(on, 0);
    EXPECT_EQ(std::vector<std::string>{ "UI/Button Action.wav" }, m_Recorder.m_Sounds) << "moved back on";
    EXPECT_TRUE(button->WasClicked());

    // A right press with no right-click command goes on to the window behind the button.
    CInputProbe* behind = Add("behind", 0, 0, 0, 0, m_pDialog);
    // The probe covers the area of the button, so it can receive the press once the button
    // declines it.
    behind->SetRectXYWH(0, 0, 300, 200);
    m_Log.clear();
    // The frame's mask is 2 for the right button, and the probe logs the same mask.
    FrameAt(on, 2);
    ASSERT_FALSE(m_Log.empty());
    EXPECT_EQ("drag 2 " + std::to_string(on.x) + "," + std::to_string(on.y) + " behind", m_Log[0])
        << "the window behind took the press";
    FrameAt(on, 0);
}

// Closes a dialog, as the OK button of a message box does.
class CCloseCommand : public CCommand
{
public:
    // Keeps a plain pointer to the dialog to close; the command does not own it.
    explicit CCloseCommand(CJWindow* dialog) : m_pDialog(dialog) {}
    // Closing the dialog takes the button along, and the button owns this command. The command may
    // be gone when Close returns, so nothing may follow the call that uses a member.
    void Execute() override { m_pDialog->Close(); }
    CJWindow* m_pDialog;
};

// Closes the dialog from inside the button's own click, by each way a click can arise. After the
// command has run, a handler may no longer read or write the button, not even to work out its
// return value.
TEST_F(JButton, AButtonWhoseClickClosesItsDialogIsNotTouchedAfterwards)
{
    CJWindow* dialog = Put(new (__FILE__, __LINE__) CJWindow(m_pDialog), 10, 10);
    dialog->SetSize(200, 100);
    CJButton* ok = new (__FILE__, __LINE__) CJButton(dialog, "OK");
    dialog->AddChild(ok, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    ok->MoveTo(5, 5);
    ok->SetCommand(new (__FILE__, __LINE__) CCloseCommand(dialog));
    const CPoint on = At(ok, 3, 3);
    FrameAt(on, 0);
    FrameAt(on, 1);
    FrameAt(on, 0);
    // The inner dialog was the only child of m_pDialog, so an empty child list proves that it is
    // gone.
    EXPECT_EQ(nullptr, m_pDialog->GetFirstChild()) << "the dialog closed with its button";
    EXPECT_EQ(1u, m_Recorder.m_Sounds.size());

    // The same by key, by shortcut and by repeat.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        CJWindow* again = Put(new (__FILE__, __LINE__) CJWindow(m_pDialog), 10, 10);
        CJButton* button = new (__FILE__, __LINE__) CJButton(again, "OK");
        again->AddChild(button, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        button->SetCommand(new (__FILE__, __LINE__) CCloseCommand(again));
        // Keys are ignored unless the editor is open, so without this the first way would not
        // click at all.
        SetEditorOpen(m_pDialog);
        // Way 0 is the key, way 1 the shortcut and way 2 the mouse repeat. All three must report 1
        // although their button has been closed away.
        if (way == 0)
            EXPECT_EQ(1, button->HandleKeyDown(32));
        else if (way == 1)
            EXPECT_EQ(1, button->OnShortcutActivate());
        else
            EXPECT_EQ(1, button->HandleMouseRepeat(0, At(button, 1, 1)));
        EXPECT_EQ(nullptr, m_pDialog->GetFirstChild());
    }
}

// Tests the drag threshold on the squared distance, which must exceed 16. A step of (4, 0) gives
// exactly 16 and stays a press, while (3, 4) gives 9 + 16 = 25 and starts a drag.
TEST_F(JButton, ADraggableButtonStartsADragOnlyBeyondFourPixels)
{
    struct Case
    {
        int dx, dy;
        bool accepts;
        bool drags;
    };
    const Case cases[] = {
        { 4, 0, true, false },      // dx² + dy² = 16
        { 0, -4, true, false },
        { 3, 4, true, true },       // 25
        { 5, 0, true, true },
        { 5, 0, false, false },     // the default OnMouseDrag refuses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << (c.accepts ? "" : " refusing"));
        CDragButton* button = Put(new (__FILE__, __LINE__) CDragButton(m_pDialog, "Drag"), 40, 40);
        button->SetDraggable(1);
        // Chooses between the accepting override and the base class, so the last case passes the
        // threshold and is still refused.
        button->m_AcceptDrag = c.accepts;
        const CPoint press = At(button, 10, 10);
        ASSERT_EQ(1, button->HandleMouseDown(0, press));
        const CPoint to = At(button, 10 + c.dx, 10 + c.dy);
        EXPECT_EQ(c.drags ? 1 : 0, Move(button, to));
        EXPECT_EQ(c.drags ? 1 : 0, button->m_Drags);
        // An accepted drag ends the press. That is why the release further down cannot turn into a
        // click.
        EXPECT_EQ(c.drags, !button->IsPressed());
        // An accepted drag captures the left button, mask 1; a refused one must leave no capture
        // behind.
        EXPECT_EQ(c.drags ? 1u : 0u, button->GetCaptureMask());
        if (c.drags) {
            EXPECT_EQ(1u, button->m_DragButtons);
        }
        // The handlers are called directly, so the test drops the capture itself before the
        // release and the deletion.
        button->SetCaptureMask(0);
        button->HandleMouseUp(0, to);
        // In the cases without a drag the pointer is still over the button after the move, so the
        // release completes an ordinary click.
        EXPECT_EQ(!c.drags, button->WasClicked()) << "no click follows a drag";
        delete button;
    }

    CDragButton* still = Put(new (__FILE__, __LINE__) CDragButton(m_pDialog, "Still"), 40, 40);
    ASSERT_EQ(1, still->HandleMouseDown(0, At(still, 2, 2)));
    // The move of (10, 10) gives 200, far beyond the threshold. SetDraggable was not called, and
    // that alone prevents the drag.
    EXPECT_EQ(0, Move(still, At(still, 12, 12))) << "a button that is not draggable starts no drag";
    EXPECT_EQ(0, still->m_Drags);
}

// Crossing into the button reports once; the second move inside must not report again. The inside
// flag is tracked separately and goes on changing while the parent is disabled.
TEST_F(JButton, EnteringTheButtonIsReportedOnlyWhenEnabled)
{
    CDragButton* button = Put(new (__FILE__, __LINE__) CDragButton(m_pDialog, "Hover"), 40, 40);
    Move(button, At(button, 3, 3));
    Move(button, At(button, 4, 3));
    EXPECT_EQ(1, button->m_Enters);
    EXPECT_TRUE(button->IsPointerInside());
    Move(button, At(button, -10, 3));
    EXPECT_FALSE(button->IsPointerInside());
    m_pDialog->SetEnabled(false);
    Move(button, At(button, 3, 3));
    EXPECT_EQ(1, button->m_Enters) << "a disabled parent";
    EXPECT_TRUE(button->IsPointerInside());
}

// Walks a ring by key. Because insertion puts C directly behind A, Right from A reaches C, and
// Left reaches B, whose link leads back to A.
TEST_F(JButton, KeysClickAndWalkTheRingOnlyWhileTheLevelEditorIsOpen)
{
    CJButton* a = MakeButton("A");
    CJButton* b = MakeButton("B", 20, 60, a);
    CJButton* c = MakeButton("C", 20, 100, a);      // ring a -> c -> b -> a

    EXPECT_EQ(0, a->HandleKeyDown(32));
    EXPECT_EQ(0, a->HandleKeyDown(12));
    EXPECT_TRUE(m_Recorder.m_Sounds.empty()) << "with the editor closed the keys do nothing";

    SetEditorOpen(m_pDialog);
    EXPECT_EQ(1, b->HandleKeyDown(32));
    // This read also clears B's flag, so the later check on B can succeed only through the Left
    // key.
    EXPECT_TRUE(b->WasClicked());
    EXPECT_EQ(1, a->HandleKeyDown(12));
    EXPECT_TRUE(c->WasClicked()) << "Right clicks the next member";
    // Activating a child moves it to the front of the dialog's child list, so the first child
    // tells which member became active.
    EXPECT_EQ(c, m_pDialog->GetFirstChild()) << "and activates it";
    EXPECT_EQ(1, a->HandleKeyDown(11));
    EXPECT_TRUE(b->WasClicked()) << "Left clicks the member before";
    EXPECT_EQ(b, m_pDialog->GetFirstChild());
    // The arrows click the neighbour and not the button that received the key.
    EXPECT_FALSE(a->WasClicked());
    EXPECT_EQ(0, a->HandleKeyDown('x'));

    CJButton* single = MakeButton("Single", 200, 20);
    EXPECT_EQ(0, single->HandleKeyDown(12)) << "a button in no ring does not take the arrows";
    EXPECT_FALSE(single->WasClicked());
}

// The flag was cleared by the read after the first shortcut, so the refused shortcut on the
// disabled button can be recognised by its staying false.
TEST_F(JButton, ShortcutsClickEnabledButtonsAndCommandsDecideTheEnabledState)
{
    CJButton* button = MakeButton("Go");
    EXPECT_EQ(1, button->OnShortcutActivate());
    EXPECT_TRUE(button->WasClicked());
    button->SetEnabled(false);
    EXPECT_EQ(0, button->OnShortcutActivate());
    EXPECT_FALSE(button->WasClicked());
    button->SetEnabled(true);

    int runs = 0;
    CCountingCommand* command = new (__FILE__, __LINE__) CCountingCommand(&runs);
    button->SetCommand(command);
    // The command now says it is disabled but has no check yet, so its answer must not be used.
    // Setting m_HasCheck makes the same answer count.
    command->m_Enabled = false;
    m_pRoot->UpdateCommandStates();
    EXPECT_TRUE(button->IsEnabled()) << "a command without an enable check leaves the button alone";
    command->m_HasCheck = true;
    m_pRoot->UpdateCommandStates();
    EXPECT_FALSE(button->IsEnabled()) << "reached through the tree";
    command->m_Enabled = true;
    // Asks the button directly this time, after the earlier updates went through the root.
    button->UpdateCommandStates();
    EXPECT_TRUE(button->IsEnabled());
}

// A hover is either answered by the button's own tip or handed to the parent, whose m_Hovers then
// grows by one. The count therefore shows who handled it.
TEST_F(JButton, HoverShowsTheUnderlinedToolTipOrPassesToTheParent)
{
    CJButton* button = MakeButton("Go", 20, 20);
    const CPoint on = At(button, 3, 3);
    FrameAt(on, 0);
    EXPECT_TRUE(m_pRoot->GetToolTipText().IsEmpty());
    ASSERT_EQ(1u, m_pDialog->m_Hovers.size()) << "no tool tip: the parent hears of the hover";

    button->SetToolTipUnderlined("Go there", 3, 0, 0);
    EXPECT_EQ(1, button->GetToolTipUnderlineLength()) << "a length of 0 with an underline becomes 1";
    button->SetToolTipUnderlined("Go there", 3, 0, 5);
    // The pointer moves one pixel to the right so that a new hover takes place with the tip in
    // force.
    FrameAt(At(button, 4, 3), 0);
    EXPECT_EQ("Go there", std::string(m_pRoot->GetToolTipText().GetText()));
    EXPECT_EQ(1u, m_pDialog->m_Hovers.size());
    CRect tip;
    ASSERT_TRUE(m_pRoot->GetToolTipRect(tip));
    // The last hover was at client x 4, so on.x + 1 is the pointer's x. The tip's text starts
    // there, one pixel inside its left edge.
    EXPECT_EQ(on.x + 1, tip.left + 1) << "at the pointer";
    EXPECT_EQ(on.y + 20, tip.top + 1) << "under the pointer";

    // The underline runs under "there" in the highlight colour.
    DrawTree();
    const int left = tip.left + 1;
    // The row is one pixel below the character height, counted from the top of the text.
    const int row = tip.top + 1 + m_Font->GetCharHeight() + 1;
    const int start = left + m_Font->GetTextWidthN("Go there", 3);
    // The underline starts at character 3 and is 5 long, so it ends at character 8, the end of "Go
    // there".
    const int end = left + m_Font->GetTextWidthN("Go there", 8);
    // Samples the middle of the underlined stretch, away from rounding at either end.
    const CPixelColor under = Color((start + end) / 2, row);
    EXPECT_EQ(63, under.m_Red);
    EXPECT_EQ(154, under.m_Green);
    EXPECT_EQ(255, under.m_Blue);
    EXPECT_NE(154, Color(left + 1, row).m_Green) << "\"Go \" is not underlined";

    button->OnMouseHover(At(button, -4, 3));
    EXPECT_EQ(2u, m_pDialog->m_Hovers.size()) << "a point outside the button goes to the parent";

    button->SetToolTipUnderlined(CJString("None"), kNoUnderline, 1, 0);
    // The minimum length of 1 applies only if there is an underline; without a start the length
    // stays 0.
    EXPECT_EQ(0, button->GetToolTipUnderlineLength());
    button->SetToolTipCString("Plain", 3);
    EXPECT_EQ("Plain", std::string(button->GetToolTip().GetText()));
    EXPECT_EQ(3, button->GetToolTipMode());
    EXPECT_EQ(kNoUnderline, button->GetToolTipUnderlineStart());
    button->SetToolTip(nullptr, 2);
    EXPECT_TRUE(button->GetToolTip().IsEmpty());
    // Gives the button a tip with mode 3 again, so the next call has something to clear and a mode
    // to reset to 1.
    button->SetToolTipCString("Again", 3);
    button->SetTextOverImage(1);
    EXPECT_EQ(1, button->IsTextOverImage());
    EXPECT_TRUE(button->GetToolTip().IsEmpty());
    EXPECT_EQ(1, button->GetToolTipMode());
}

// Sizes the button to the union of its pictures' bounds, so each fits without moving its hot spot.
// The union's top-left corner becomes the scroll offset, and the button is moved by the same
// amount.
TEST_F(JButton, ImagesSizeAndPlaceTheButtonAndGiveItTheTextAsToolTip)
{
    CJButton* button = MakeButton("&Hot");
    CFrame* normal = MakeImage(4, 6);
    CFrame* pressed = MakeImage(4, 6);
    CFrame* hover = MakeImage(2, 2);        // bounds (-2, -2, 14, 10)
    button->SetImages(normal, pressed, hover, true, 390, 260);
    // Union of (-4, -6, 12, 6) and (-2, -2, 14, 10): (-4, -6, 14, 10), 18 x 16.
    EXPECT_EQ(18, button->GetWidth());
    EXPECT_EQ(16, button->GetHeight());
    // The left edge is 390 - 4 = 386 and the top edge 260 - 6 = 254.
    EXPECT_EQ(386, button->GetRect().left) << "the hot spots land on (390, 260)";
    EXPECT_EQ(254, button->GetRect().top);
    EXPECT_EQ(-4, button->GetScrollX());
    EXPECT_EQ(-6, button->GetScrollY());
    EXPECT_FALSE(button->HasBorder());
    EXPECT_EQ(0, button->GetTextSpacing());
    // The button's right edge is at 386 + 18 = 404, which the parent has to contain.
    EXPECT_GT(m_pDialog->GetWidth(), 400) << "the parent grows to fit";
    EXPECT_EQ("Hot", std::string(button->GetToolTip().GetText()));
    // The ampersand stands before the H, so the tip underlines one character starting at 0.
    EXPECT_EQ(0, button->GetToolTipUnderlineStart());
    EXPECT_EQ(1, button->GetToolTipUnderlineLength());
    EXPECT_EQ(1, button->GetToolTipMode());
    EXPECT_EQ(normal, button->GetNormalImage());
    EXPECT_EQ(pressed, button->GetPressedImage());
    EXPECT_EQ(hover, button->GetHoverImage());

    // Hit testing follows the pressed image's opaque left half (image x 0..7 is client x 0..7
    // here, since the scroll offset puts the hot spot back).
    EXPECT_TRUE(button->HitTestClient(CPoint { 2, 5 }));
    EXPECT_FALSE(button->HitTestClient(CPoint { 10, 5 })) << "transparent pixel of the pressed image";
    EXPECT_FALSE(button->HitTestClient(CPoint { -1, 5 }));
    EXPECT_FALSE(button->HitTestClient(CPoint { 18, 5 }));
    // A press on a masked-out pixel is refused by the same hit test, even though it lies within
    // the button's rectangle.
    EXPECT_EQ(0, button->HandleMouseDown(0, At(button, 10, 5)));
    // Without the mask the whole rectangle counts, so the same point is now accepted.
    button->SetUseHitMask(0);
    EXPECT_TRUE(button->HitTestClient(CPoint { 10, 5 }));
    EXPECT_EQ(1, button->HandleMouseDown(0, At(button, 10, 5)));
}

// The counterpart of the placed case: the position arguments are ignored, a single picture with no
// offset gives exactly 16 x 12, and a tip set earlier is not replaced by the text.
TEST_F(JButton, ImagesWithoutPlacementKeepThePositionAndAnExistingToolTip)
{
    CJButton* button = MakeButton("Text", 30, 40);
    button->SetToolTipCString("Own tip", 1);
    CFrame* normal = MakeImage(0, 0);
    button->SetImages(normal, nullptr, nullptr, false, 0, 0);
    EXPECT_EQ(30, button->GetRect().left);
    EXPECT_EQ(16, button->GetWidth());
    EXPECT_EQ(12, button->GetHeight());
    EXPECT_TRUE(button->HasBorder()) << "no pressed image, no placement: the border stays";
    EXPECT_EQ("Own tip", std::string(button->GetToolTip().GetText()));
    // Client x 12 lies in the transparent half of the picture, so this hit shows that the mask was
    // not consulted.
    EXPECT_TRUE(button->HitTestClient(CPoint { 12, 5 })) << "no hit mask without pressed and hover images";
}

// An ordinary picture keeps the text spacing on both sides, so with a spacing of 3 the button
// would be 22 x 18. A pressed picture drops spacing and border, and the button takes the bare
// picture size.
TEST_F(JButton, SingleImageSizesWithTheTextSpacing)
{
    CJButton* button = MakeButton("&Save");
    const int sp = button->GetTextSpacing();
    // A spacing of zero would make the two size formulas indistinguishable, so the test stops here
    // in that case.
    ASSERT_GT(sp, 0);
    CFrame* image = MakeImage(0, 0);
    button->SetImage(image, false, true);
    EXPECT_EQ(16 + 2 * sp, button->GetWidth());
    EXPECT_EQ(12 + 2 * sp, button->GetHeight());
    EXPECT_EQ(1, button->IsCentreImage());
    EXPECT_TRUE(button->HasBorder());
    EXPECT_EQ("Save", std::string(button->GetToolTip().GetText()));
    EXPECT_EQ(0, button->GetToolTipUnderlineStart());
    EXPECT_EQ(1, button->GetToolTipUnderlineLength());

    CJButton* plain = MakeButton("Plain", 20, 100);
    CFrame* down = MakeImage(0, 0);
    plain->SetImage(down, true, false);
    EXPECT_EQ(down, plain->GetPressedImage());
    EXPECT_EQ(nullptr, plain->GetNormalImage());
    EXPECT_FALSE(plain->HasBorder());
    EXPECT_EQ(16, plain->GetWidth()) << "a pressed image removes the text spacing";
    EXPECT_EQ(kNoUnderline, plain->GetToolTipUnderlineStart()) << "the text has no shortcut letter";
    plain->SetDisabledImage(down);
    EXPECT_EQ(down, plain->GetDisabledImage());
}

// Compares the grip with a glyph drawn directly by the font on an equal background, pixel by
// pixel, so no reference picture is needed.
TEST_F(JButton, ResizeGripIsASquareOfItsGlyph)
{
    CJResize* grip = new (__FILE__, __LINE__) CJResize(m_pDialog);
    m_pDialog->AddChild(grip, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    grip->MoveTo(10, 10);
    const int side = m_Font->GetCharWidth(CJResize::kGripCharacter);
    ASSERT_GT(side, 0);
    EXPECT_EQ(side, grip->GetWidth());
    EXPECT_EQ(side, grip->GetHeight());
    EXPECT_EQ("Resize Control", std::string(grip->GetTextCString()));
    EXPECT_EQ(0, grip->GetEdgeMask());
    EXPECT_FALSE(grip->IsTabStop());

    // The grip draws the font's glyph at its top-left: the same pixels as the font itself.
    CFrame expected;
    expected.Create(800, 600, 32);
    expected.Fill(CPixelColor(90, 90, 90, 255));
    m_Screen.Fill(CPixelColor(90, 90, 90, 255));
    // The dialog's client origin is at (100, 50) on the screen and the grip at (10, 10) within it,
    // which gives (110, 60).
    m_Font->DrawText(&expected, 110, 60, CJString(CJResize::kGripCharacter, 1));
    DrawTree();
    int inked = 0;
    // Four rows below the square are compared as well, in case the glyph reaches beyond it.
    for (int y = 60; y < 60 + side + 4; ++y)
        for (int x = 110; x < 110 + side; ++x) {
            const CPixelColor want = [&] { CPixelColor c; expected.GetPixelColor(x, y, c); return c; }();
            const CPixelColor got = Color(x, y);
            EXPECT_EQ(want.m_Red, got.m_Red) << x << "," << y;
            inked += want.m_Red != 90;
        }
    // Two empty pictures would also match, so at least one pixel has to differ from the
    // background.
    EXPECT_GT(inked, 0) << "the glyph has pixels";
}

// The table is filled from index 0 to 12 so that entries 11 and 12, the hover and drag cursors,
// exist. The vector keeps ownership; the table is given raw pointers.
TEST_F(JButton, ResizeGripShowsItsCursorsAndTakesOnlyLeftDrags)
{
    std::vector<std::unique_ptr<CTestCursor>> cursors;
    for (int id = 0; id <= 12; ++id) {
        cursors.emplace_back(new (__FILE__, __LINE__) CTestCursor(10 + id));
        GetWindowCursorTable().Add(cursors.back().get());
    }
    CJResize* grip = Put(new (__FILE__, __LINE__) CJResize(m_pDialog), 10, 10);
    EXPECT_EQ(cursors[11].get(), grip->GetCursor(CPoint { 1, 1 }));

    const CRect before = m_pDialog->GetRect();
    CSequence* cursor = nullptr;
    CPoint delta;
    delta.x = 10;
    delta.y = 7;
    // Refusing the right button must also leave the cursor argument untouched, which the null
    // check below confirms.
    EXPECT_EQ(0, grip->OnMouseDrag(At(grip, 1, 1), delta, 2u, cursor)) << "the right button";
    EXPECT_EQ(nullptr, cursor);
    // The left drag is accepted and shows its cursor even though the parent is a plain dialog and
    // stays as it is.
    EXPECT_EQ(1, grip->OnMouseDrag(At(grip, 1, 1), delta, 1u, cursor));
    EXPECT_EQ(cursors[12].get(), cursor);
    EXPECT_EQ(before, m_pDialog->GetRect()) << "only a frame window is resized by its grip";
}

// The frame starts as (50, 40, 350, 240). A drag by (25, -15) gives a right edge of 375 and a
// bottom edge of 225, while the top-left corner stays fixed.
TEST_F(JButton, DraggingTheGripMovesTheFrameWindowsRightAndBottomEdges)
{
    CJFrameWindow* frame = new (__FILE__, __LINE__) CJFrameWindow(nullptr, CJString("Frame"));
    frame->SetRectXYWH(50, 40, 300, 200);
    m_pRoot->AddChild(frame, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    frame->AddResizeControl();
    CJResize* grip = frame->GetResizeControl();
    ASSERT_NE(nullptr, grip);
    CSequence* cursor = nullptr;
    CPoint delta;
    delta.x = 25;
    delta.y = -15;
    EXPECT_EQ(1, grip->OnMouseDrag(At(grip, 1, 1), delta, 1u, cursor));
    CRect expected;
    expected.Set(50, 40, 375, 225);
    EXPECT_EQ(expected, frame->GetRect());
}

} // namespace
