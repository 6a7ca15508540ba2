// The message box: the wrapped text, the OK button and its command, the button row, the keys,
// closing after the click has returned, and the windows' own ways of showing one.
#include "WindowTestSupport.h"

#include "JMessageBox.h"
#include "JWindowClassicTheme.h"


#include "Command.h"
#include "JButton.h"
#include "JStatic.h"

using namespace WindowTestSupport;

namespace {

// Opens message boxes on an 800 by 600 owner window and checks their text, layout, keys and
// closing, with commands that count their runs in a variable of the test. Opening a box makes it
// the first child of the window it opens in, and the tests find it there. Closing has two steps: a
// click or key sets a close request, and the next Update of the root removes the box. The tests
// therefore look at both sides of that call.
class CCountingCommand : public CCommand
{
public:
    explicit CCountingCommand(int* runs) : m_pRuns(runs) {}
    void Execute() override { ++*m_pRuns; }
    // Not owned. It points to a local of the test, which has to outlive the box holding the
    // command.
    int* m_pRuns;
};

class JMessageBox : public CClassicRootTest
{
protected:
    // The base SetUp runs first because m_Root is used right after it. The root gets the focus
    // before a box opens, and a new box is then expected to hold it. The owner covers 800 by 600,
    // the size behind the centring sums.
    void SetUp() override
    {
        CClassicRootTest::SetUp();
        m_Root->SetFocus(true);
        m_Owner = new (__FILE__, __LINE__) CProbeWindow(m_Root, "owner");
        m_Root->AddChild(m_Owner, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        m_Owner->SetRectXYWH(0, 0, 800, 600);
    }
    // The fourth constructor argument makes the box open itself in m_Owner, so callers do not add
    // or delete it. A null ok text gives the caption "OK", and closeAfter decides whether OK also
    // closes the box after running a command.
    CJMessageBox* Box(const char* text, CCommand* command = nullptr, int closeAfter = 0, const CJString* ok = nullptr)
    {
        return new (__FILE__, __LINE__) CJMessageBox(m_Owner, CJString("Title"), CJString(text), m_Owner, ok,
                                                     command, closeAfter);
    }
    static CJStatic* Label(CJMessageBox* box)
    {
        return dynamic_cast<CJStatic*>(box->GetLabel());
    }
    // A text of exactly the given width in the window font: short words, then a few narrow
    // characters to make up the last pixels.
    CJString TextOfWidth(int width)
    {
        const char* const narrow[] = { "i", "l", ".", ",", "'", "j", "t", "f", "r", "!", ":", "e", "a", "o" };
        std::string words;
        // Stops while at least 40 pixels are left for the filler. For a width of 499 the words
        // take up at most 459.
        while (m_Font->GetTextWidth(CJString((words + "wave ").c_str())) <= width - 40)
            words += "wave ";
        // Tries 14 * 14 * 14 groups of three characters, each put behind an "x" and repeated 1 to
        // 6 times, until the whole text measures exactly the wanted width.
        for (const char* a : narrow)
            for (const char* b : narrow)
                for (const char* c : narrow)
                    for (int n = 1; n <= 6; ++n) {
                        std::string text = words;
                        for (int i = 0; i < n; ++i)
                            text += std::string("x") + a + b + c;
                        if (m_Font->GetTextWidth(CJString(text.c_str())) == width)
                            return CJString(text.c_str());
                    }
        // Records the failure without ending the test, so the caller goes on with an empty text.
        ADD_FAILURE() << "no text " << width << " pixels wide";
        return CJString();
    }

    CProbeWindow* m_Owner = nullptr;
};

TEST_F(JMessageBox, BuildOpensAModalBoxWithTextAndOK)
{
    CJMessageBox* box = Box("Sure?");
    EXPECT_TRUE(box->IsModal());
    EXPECT_STREQ("Title", box->GetTextCString());
    EXPECT_EQ(m_Owner, box->GetParent()) << "the owner opened it";
    EXPECT_EQ(box, m_Owner->GetFirstChild()) << "and activated it";
    EXPECT_TRUE(box->HasFocus());
    // A box 300 pixels wide would start at (800 - 300) / 2 = 250.
    EXPECT_EQ((800 - box->GetWidth()) / 2, box->GetRect().left) << "centred";
    CJButton* ok = box->GetOKButton();
    ASSERT_NE(nullptr, ok);
    EXPECT_STREQ("OK", ok->GetTextCString());
    EXPECT_EQ(13, ok->GetShortcutKey());
    EXPECT_STREQ("Sure?", Label(box)->GetTextCString());
    EXPECT_GT(ok->GetRect().top, Label(box)->GetRect().top) << "below the text";
    EXPECT_TRUE(box->HasEqualWidths());

    const CJString yes("Yes");
    // With a null owner the box is not put into any window, so the test deletes it itself. The
    // given text replaces "OK".
    CJMessageBox* unowned = new (__FILE__, __LINE__) CJMessageBox(m_Root, CJString("T"), CJString("x"), nullptr,
                                                                  &yes, nullptr, 0);
    EXPECT_EQ(nullptr, unowned->GetParent()) << "without an owner the caller opens it";
    EXPECT_STREQ("Yes", unowned->GetOKButton()->GetTextCString());
    delete unowned;

    // The short constructor opens the box too. The first box is still open, so being first child
    // shows that the new one went in front of it.
    CJMessageBox* simple = new (__FILE__, __LINE__) CJMessageBox("Simple", "Text", m_Owner);
    EXPECT_EQ(m_Owner, simple->GetParent());
    EXPECT_EQ(simple, m_Owner->GetFirstChild());
}

TEST_F(JMessageBox, TextWiderThan500PixelsIsBrokenIntoLines)
{
    // One pixel on either side of the limit, so a small shift of the wrapping width would show up
    // here. Find returns -1 when there is no line break.
    const CJString narrow = TextOfWidth(499);
    const CJString wide = TextOfWidth(501);
    CJMessageBox* one = Box(narrow.GetText());
    EXPECT_EQ(-1, Label(one)->GetText().Find(uint16_t('\n'))) << "499 pixels stay on one line";
    CJMessageBox* two = Box(wide.GetText());
    const CJString& shown = Label(two)->GetText();
    EXPECT_NE(-1, shown.Find(uint16_t('\n')));
    EXPECT_LE(m_Font->GetMultiLineTextWidth(shown), 500);
}

TEST_F(JMessageBox, ButtonsInOneCentredRowOfEqualWidths)
{
    // The text makes the box wider than the button row, which leaves space on both sides to centre
    // in.
    CJMessageBox* box = Box("A question with three answers, long enough for a wide box.");
    CJButton* ok = box->GetOKButton();
    ok->SetSize(40, ok->GetHeight());
    CJButton* second = new (__FILE__, __LINE__) CJButton(box, "Second", nullptr);
    second->SetSize(60, ok->GetHeight());
    box->AddButtonToRow(second);
    CJButton* third = new (__FILE__, __LINE__) CJButton(box, "Third", nullptr);
    third->SetSize(50, ok->GetHeight());
    box->AddButtonToRow(third);
    const int spacing = box->GetSiblingSpacing();
    // The widths 40, 60 and 50 are all raised to the largest, 60. With a spacing of 10 the row is
    // 3 * 60 + 2 * 10 = 200 wide, and in a box of 400 the buttons start at 100, 170 and 240.
    const int total = 3 * 60 + 2 * spacing;
    const int top = box->GetHeight() - ok->GetHeight() - box->GetOuterMargin();
    int x = (box->GetWidth() - total) / 2;
    for (CJButton* b : { ok, second, third }) {
        EXPECT_EQ(60, b->GetWidth()) << b->GetTextCString();
        EXPECT_EQ(x, b->GetRect().left) << b->GetTextCString();
        EXPECT_EQ(top, b->GetRect().top) << b->GetTextCString();
        x += 60 + spacing;
    }

    box->SetEqualWidths(false);
    CJButton* fourth = box->AddButton(CJString("Fourth"), nullptr);
    ASSERT_NE(nullptr, fourth);
    EXPECT_EQ(box, fourth->GetParent());
    EXPECT_EQ(fourth, box->GetLastChild());
    // Compared with the third button's current edge and not a fixed x, so the check holds even if
    // the row was centred again.
    EXPECT_EQ(third->GetRect().right + spacing, fourth->GetRect().left) << "appended to the row";
}

TEST_F(JMessageBox, CommandsAndClosing)
{
    int runs = 0;
    // Without close-after-command: the command only; Escape presses OK and the box stays.
    CJMessageBox* stays = Box("Stay", new (__FILE__, __LINE__) CCountingCommand(&runs), 0);
    EXPECT_EQ(1, stays->HandleKeyDown(27));
    EXPECT_EQ(1, runs);
    m_Root->Update(0.01f);
    EXPECT_EQ(stays, m_Owner->GetFirstChild());
    // Closed directly, because no close request was made. The checks for a null first child below
    // need an owner without other boxes.
    stays->Close();

    // With it: Enter runs the command, the box closes at its next update.
    runs = 0;
    CJMessageBox* goes = Box("Go", new (__FILE__, __LINE__) CCountingCommand(&runs), 1);
    EXPECT_EQ(1, goes->HandleKeyDown(13));
    EXPECT_EQ(1, runs);
    EXPECT_TRUE(goes->IsCloseRequested());
    m_Root->Update(0.01f);
    EXPECT_EQ(nullptr, m_Owner->GetFirstChild());

    // An added button with a command: the command, then the box closes.
    runs = 0;
    // Neither a command nor closeAfter is given for this box, yet the added button asks it to
    // close after its command. OK with a command does that only when closeAfter is set.
    CJMessageBox* row = Box("Row");
    CJButton* added = row->AddButton(CJString("Do"), new (__FILE__, __LINE__) CCountingCommand(&runs));
    added->Click();
    EXPECT_EQ(1, runs);
    EXPECT_TRUE(row->IsCloseRequested());
    m_Root->Update(0.01f);
    EXPECT_EQ(nullptr, m_Owner->GetFirstChild());
    // No button has 'q' as its shortcut, so the box reports the key as not handled.
    EXPECT_EQ(0, Box("Keys")->HandleKeyDown('q'));
}

TEST_F(JMessageBox, AButtonWithoutCommandClosesTheBoxOnlyAfterItsClickReturned)
{
    CJMessageBox* box = Box("Notice");
    CJButton* ok = box->GetOKButton();
    // Deleting the box inside the click would also free ok while its own method is still running.
    // The click therefore sets just the request, and ok can still be read afterwards.
    ok->Click();
    EXPECT_TRUE(ok->WasClicked()) << "the button is still there when its click returns";
    EXPECT_EQ(box, m_Owner->GetFirstChild());
    EXPECT_TRUE(box->IsCloseRequested());
    m_Root->Update(0.01f);
    EXPECT_EQ(nullptr, m_Owner->GetFirstChild());

    CJMessageBox* again = Box("Again");
    CJButton* extra = again->AddButton(CJString("Other"), nullptr);
    extra->Click();
    EXPECT_TRUE(again->IsCloseRequested());
    // The box acts on clicks; this other code is passed up through the owner to the root, which
    // records it. The list is checked for being empty first because back() needs an element.
    again->OnChildNotify(extra, eNotifyChanged);
    ASSERT_FALSE(m_Root->m_Notices.empty());
    EXPECT_EQ(eNotifyChanged, m_Root->m_Notices.back().second) << "other codes go up";
}

TEST_F(JMessageBox, ShowMessageBoxHereOpensInFrontOfTheParent)
{
    CProbeWindow* dialog = new (__FILE__, __LINE__) CProbeWindow(m_Owner, "dialog");
    m_Owner->AddChild(dialog, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    // The box becomes a sibling of the dialog in m_Owner, not its child. That is why it is found
    // as the owner's first child and is centred in the owner's 800 pixels.
    dialog->ShowMessageBoxHere(CJString("Error"), CJString("Disk full"));
    auto* box = dynamic_cast<CJMessageBox*>(m_Owner->GetFirstChild());
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->IsModal());
    EXPECT_STREQ("Error", box->GetTextCString());
    EXPECT_STREQ("Disk full", Label(box)->GetTextCString());
    EXPECT_EQ((800 - box->GetWidth()) / 2, box->GetRect().left);

    // The root has no parent to hold the box, so it becomes the root's own child, in front of
    // m_Owner.
    CJWindow::ShowMessageBox(m_Root, CJString("Root"), CJString("At the top"));
    auto* top = dynamic_cast<CJMessageBox*>(m_Root->GetFirstChild());
    ASSERT_NE(nullptr, top) << "a window without parent shows it in front of itself";
    EXPECT_STREQ("Root", top->GetTextCString());
}

} // namespace

