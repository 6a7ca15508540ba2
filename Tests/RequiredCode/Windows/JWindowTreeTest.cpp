// The window tree: construction defaults, adding and removing children with the focus rules,
// activation by rotation, showing, updating, closing and deletion.
#include "WindowTestSupport.h"

#include "OptionsFile.h"

#include <algorithm>

using namespace WindowTestSupport;

namespace {

// Each case builds its windows with Make or Tree and deletes them by hand. Deleting a root also
// deletes the children linked to it, so a window needs its own delete only while it is outside the
// tree.
class JWindowTree : public CWindowTest
{
protected:
    // The parent goes to the constructor only, and the window stays unlinked until somebody calls
    // AddChild. Until then the caller owns it and must delete it.
    CProbeWindow* Make(const char* text, std::vector<std::string>* log = nullptr, CJWindow* parent = nullptr)
    {
        return new (__FILE__, __LINE__) CProbeWindow(parent, text, log);
    }
    // A root with children named by the characters of names, added at the back in that order.
    CProbeWindow* Tree(const char* names, bool focused, std::vector<std::string>* log = nullptr)
    {
        CProbeWindow* root = Make("root", log);
        // The focus has to be set before the loop. The first child added to a focused window takes
        // the focus, so with focused true the child of the first character ends up with it, and
        // with false no child has it.
        if (focused)
            root->SetFocus(true);
        for (const char* c = names; *c; ++c) {
            // AddChild needs a terminated string, so each character gets a two-byte buffer: "ab"
            // gives one window named "a" and then one named "b".
            const char text[2] = { *c, 0 };
            root->AddChild(Make(text, log), ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        }
        return root;
    }
};

TEST_F(JWindowTree, ConstructionDefaults)
{
    CProbeWindow* parent = Make("parent");
    // Set before w is built. As w is never linked to this parent, the 1 it later returns from
    // IsTransparent can only have been picked up during construction.
    parent->SetTransparent(1);
    CProbeWindow* w = Make(nullptr, nullptr, parent);
    EXPECT_TRUE(w->GetText().IsEmpty());
    EXPECT_EQ(nullptr, w->GetParent()) << "the constructor's parent does not link the window";
    EXPECT_EQ(nullptr, parent->GetFirstChild());
    EXPECT_EQ(&m_Theme, w->GetSkinTheme());
    // The theme's record shows that the constructor hands it both the new window and the parent
    // argument, although that parent is not linked.
    EXPECT_EQ(parent, m_Theme.m_pLastParent);
    EXPECT_EQ(w, m_Theme.m_pLastWindow);
    EXPECT_EQ(1, w->IsTransparent());
    EXPECT_EQ(m_Font.get(), w->GetFont());
    EXPECT_TRUE(w->IsVisible());
    EXPECT_TRUE(w->IsEnabled());
    EXPECT_FALSE(w->HasFocus());
    EXPECT_EQ(1.0f, w->GetOpacity());
    EXPECT_EQ(kNoUnderline, w->GetUnderlineStart());
    // The integer division comes first, so the expected values must be built from the truncated
    // unit. A character height of 12 gives a unit of 2, margins of 8 and a text spacing of 4,
    // whereas 4 * 12 / 5 would give 9.
    const int unit = m_Font->GetCharHeight() / 5;
    EXPECT_EQ(4 * unit, w->GetOuterMargin());
    EXPECT_EQ(4 * unit, w->GetSiblingSpacing());
    EXPECT_EQ(2 * unit, w->GetTextSpacing());
    const CPixelColor& bg = w->GetBackgroundColor();
    EXPECT_EQ(186, bg.m_Red);
    EXPECT_EQ(186, bg.m_Blue);
    EXPECT_EQ(255, bg.m_Alpha);
    EXPECT_EQ(63, w->GetHighlightColor().m_Red);
    EXPECT_EQ(154, w->GetHighlightColor().m_Green);
    EXPECT_EQ(255, w->GetHighlightColor().m_Blue);
    EXPECT_EQ(96, w->GetFocusBorderColor().m_Red);
    EXPECT_EQ(101, w->GetShadeColor().m_Red);
    // The two windows are not linked, so deleting one does not delete the other.
    delete w;
    delete parent;
}

TEST_F(JWindowTree, ThemeSetsMarginsAndColoursButNotTheFixedMembers)
{
    // The theme is applied while a window is being constructed, so its values must be in place
    // before Make. The 7 then stands in both margins instead of the four units taken from the
    // font.
    m_Theme.m_SetMargins = 7;
    m_Theme.m_TextRed = 9;
    CProbeWindow* w = Make("w");
    EXPECT_EQ(7, w->GetOuterMargin());
    EXPECT_EQ(7, w->GetSiblingSpacing());
    EXPECT_EQ(9, w->GetTextColor().m_Red);
    delete w;
}

TEST_F(JWindowTree, TextSpacingDefaultComesFromTheFirstWindow)
{
    CProbeWindow* first = Make("a");
    // Kept from the small font, as the number the second window must repeat after the default font
    // has changed.
    const int spacing = first->GetTextSpacing();
    CFont big;
    big.SetPointSize(40.0f);
    // A spacing worked out anew for each window would follow this larger font, so the second
    // window shows whether the stored default is used instead.
    g_pDefaultWindowFont = &big;
    CProbeWindow* second = Make("b");
    EXPECT_EQ(spacing, second->GetTextSpacing()) << "later windows copy the default";
    // The call is made on an existing window, yet its effect is checked on the third one, which
    // must therefore be created afterwards. It leaves one fifth of the current font's height as
    // the default, where construction started with two fifths.
    second->SetSpacing(1);
    CProbeWindow* third = Make("c");
    EXPECT_EQ(big.GetCharHeight() / 5, third->GetTextSpacing()) << "SetSpacing sets the default too";
    delete first;
    delete second;
    delete third;
}

TEST_F(JWindowTree, ActivateChildRotates)
{
    struct Case { const char* order; char activate; bool focused; const char* expected; };
    // Activation turns the order like a ring: the windows in front of the chosen one go to the
    // back and keep their sequence. For "12345" and '3', 1 and 2 move behind 5, giving "34512".
    // Choosing the front window leaves the order as it is, and the rotation happens without focus
    // too.
    const Case cases[] = {
        { "12345", '3', true, "34512" },
        { "123", '3', true, "312" },
        { "123", '1', true, "123" },
        { "12345", '3', false, "34512" },
    };
    for (const Case& c : cases) {
        CProbeWindow* root = Tree(c.order, c.focused);
        const char text[2] = { c.activate, 0 };
        CJWindow* child = root->FindChildByText(text);
        root->ActivateChild(child);
        EXPECT_EQ(c.expected, Order(root)) << c.order << " activate " << c.activate;
        EXPECT_EQ(c.focused, child->HasFocus());
        // Counting over all the children also catches a window that kept the focus it should have
        // lost. A focused root must have exactly one focused child, an unfocused root none.
        int focused = 0;
        for (CJWindow* w = root->GetFirstChild(); w; w = w->GetNextSibling())
            focused += w->HasFocus();
        EXPECT_EQ(c.focused ? 1 : 0, focused);
        delete root;
    }
}

TEST_F(JWindowTree, ActivatingAFocusedChildChangesNothing)
{
    CProbeWindow* root = Tree("123", false);
    CJWindow* back = root->FindChildByText("3");
    // The focus is put on the back child directly, while the root has none. Activation then stops
    // early: an unfocused "3" would have been rotated to the front as "312".
    back->SetFocus(true);
    root->ActivateChild(back);
    EXPECT_EQ("123", Order(root));
    EXPECT_FALSE(root->HasFocus());
    delete root;
}

TEST_F(JWindowTree, ActivationClimbsToTheRoot)
{
    CProbeWindow* root = Tree("ab", true);
    CJWindow* b = root->FindChildByText("b");
    CProbeWindow* inner = Make("x");
    // The focus is with "a" at this point, so b is unfocused and its first child does not receive
    // the focus on being added.
    b->AddChild(inner, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    CProbeWindow* inner2 = Make("y");
    b->AddChild(inner2, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    // Only b is asked to activate a child, but b itself lies behind "a". The activation therefore
    // has to go on in the root, turning "ab" into "ba" and moving the focus to b, before inner2
    // can hold it.
    b->ActivateChild(inner2);
    EXPECT_EQ("ba", Order(root));
    EXPECT_TRUE(b->HasFocus());
    EXPECT_TRUE(inner2->HasFocus());
    EXPECT_FALSE(inner->HasFocus());
    EXPECT_FALSE(root->FindChildByText("a")->HasFocus());
    delete root;
}

TEST_F(JWindowTree, AddAndRemoveMoveTheFocus)
{
    // An empty name string makes the loop in Tree do nothing, which leaves a focused root without
    // children.
    CProbeWindow* root = Tree("", true);
    CProbeWindow* a = Make("a");
    root->AddChild(a, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    EXPECT_TRUE(a->HasFocus()) << "the first child of a focused window gets the focus";
    CProbeWindow* b = Make("b");
    root->AddChild(b, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    EXPECT_FALSE(b->HasFocus());
    CProbeWindow* c = Make("c");
    // Adding in front takes the focus away from the present holder, unlike adding at the back,
    // where b got nothing.
    root->AddChildInFront(c, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, 0);
    EXPECT_EQ("cab", Order(root));
    EXPECT_TRUE(c->HasFocus());
    EXPECT_FALSE(a->HasFocus());

    root->RemoveChild(b);     // unfocused: the focus stays
    EXPECT_TRUE(c->HasFocus());
    // A removed child has no parent and is no longer deleted with the root, which is why b and c
    // get their own deletes below.
    EXPECT_EQ(nullptr, b->GetParent());
    root->RemoveChild(c);     // focused front: the next child takes it
    EXPECT_TRUE(a->HasFocus());
    EXPECT_FALSE(c->HasFocus());
    EXPECT_EQ("a", Order(root));
    delete b;
    delete c;
    delete root;
}

TEST_F(JWindowTree, SendChildToBackKeepsRectAndSize)
{
    CProbeWindow* root = Tree("123", false);
    root->SetRectXYWH(0, 0, 50, 50);
    CJWindow* one = root->FindChildByText("1");
    // This rectangle reaches to 140 in both directions, far beyond the root's 50, so a reordering
    // that placed the child again or fitted the root around it would change one of the sizes
    // checked below.
    one->SetRectXYWH(40, 40, 100, 100);
    root->SendChildToBack(one);
    EXPECT_EQ("231", Order(root));
    EXPECT_EQ(50, root->GetWidth()) << "the window does not grow";
    EXPECT_EQ(40, one->GetRect().left);
    delete root;

    // With one child the front and the back are the same window, so the unlinking and relinking
    // must cope with an otherwise empty list.
    CProbeWindow* single = Tree("1", false);
    single->SendChildToBack(single->GetFirstChild());
    EXPECT_EQ("1", Order(single));
    delete single;
}

TEST_F(JWindowTree, ShowActivatesOnlyOnRealChanges)
{
    CProbeWindow* root = Tree("123", true);
    auto* one = static_cast<CProbeWindow*>(root->FindChildByText("1"));
    // The window is visible already, so this must neither report a change nor raise the flush of
    // the cached windows.
    one->Show(true, 1);
    EXPECT_EQ(0, one->m_VisibilityChanges);
    EXPECT_FALSE(IsFlushAllCachedWindowsRaised());

    // Window 1 is in front and focused. Hiding it activates 2, and the rotation carries the hidden
    // 1 to the back, hence "231".
    one->Show(false, 1);
    EXPECT_EQ(1, one->m_VisibilityChanges);
    EXPECT_TRUE(IsFlushAllCachedWindowsRaised());
    EXPECT_EQ("231", Order(root)) << "hiding the front window activates the one behind it";
    EXPECT_TRUE(root->FindChildByText("2")->HasFocus());

    // This is window 1 again, hidden by the step before. Showing it is a real change, so it
    // rotates back to the front.
    auto* back = static_cast<CProbeWindow*>(root->GetLastChild());
    back->Show(true, 1);
    EXPECT_EQ("123", Order(root)) << "showing activates the window";
    // Fetched again because the rotation has made window 3 the last child.
    back = static_cast<CProbeWindow*>(root->GetLastChild());
    back->Show(false, 1);     // the back window has no next sibling: nothing is activated
    EXPECT_EQ("123", Order(root));
    delete root;
}

TEST_F(JWindowTree, UpdateAsksARefusingWindowAgainAndLetsChildrenDeleteThemselves)
{
    std::vector<std::string> log;
    CProbeWindow* root = Tree("abc", false, &log);
    auto* a = static_cast<CProbeWindow*>(root->FindChildByText("a"));
    auto* c = static_cast<CProbeWindow*>(root->FindChildByText("c"));
    // A refusal does not cancel the close request: it stays pending and is put to the window once
    // in each update, so two updates give two requests.
    a->m_Refuse = true;
    a->RequestClose();
    // b agrees and is deleted in the middle of the first update's walk over the children. The walk
    // must still reach c, which is why c counts two updates.
    root->FindChildByText("b")->RequestClose();
    root->Update(0.1f);
    root->Update(0.1f);
    EXPECT_EQ(2, a->m_CloseRequests);
    EXPECT_EQ("ac", Order(root));
    EXPECT_EQ(2, c->m_Updates) << "the child after a deleted one is still updated";
    EXPECT_EQ(1u, std::count(log.begin(), log.end(), std::string("delete b")));
    a->m_Refuse = false;
    delete root;
}

TEST_F(JWindowTree, CloseChildrenStopsAtARefusal)
{
    CProbeWindow* root = Tree("abc", false);
    // Closing runs from the back: c goes, b refuses and ends the run, so "a" in front of it stays
    // open. The return value is 1 only when no child is left.
    static_cast<CProbeWindow*>(root->FindChildByText("b"))->m_Refuse = true;
    EXPECT_EQ(0, root->CloseChildren());
    EXPECT_EQ("ab", Order(root));
    static_cast<CProbeWindow*>(root->FindChildByText("b"))->m_Refuse = false;
    EXPECT_EQ(1, root->CloseChildren());
    EXPECT_EQ("", Order(root));
    delete root;
}

TEST_F(JWindowTree, CloseChildrenDoesNotLoopOnAYesThatKeepsTheChild)
{
    CProbeWindow* root = Tree("ab", false);
    auto* b = static_cast<CProbeWindow*>(root->FindChildByText("b"));
    // b answers yes but stays in the tree. A loop that trusted the answer and took the last child
    // again would never end, so the run has to stop after one request and report 0.
    b->m_KeepButAnswerYes = true;
    EXPECT_EQ(0, root->CloseChildren());
    EXPECT_EQ(1, b->m_CloseRequests);
    EXPECT_EQ("ab", Order(root));
    delete root;
}

TEST_F(JWindowTree, DeletionSavesSettingsDeletesFrontChildFirstAndUnlinks)
{
    std::vector<std::string> log;
    // The file name must be set before the dialog loads its settings, and the deletion later
    // writes to the same file.
    SetWindowSettingsFileName("MW_Editor.ini");
    CProbeWindow* root = Tree("", false, &log);
    root->SetRectXYWH(0, 0, 800, 600);
    CProbeWindow* dialog = Make("dialog", &log);
    root->AddChild(dialog, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    dialog->AddChild(Make("x", &log), ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    dialog->AddChild(Make("y", &log), ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    // This ties the dialog to its "Dialog" section. The rectangle and the transparency are changed
    // only afterwards, so the file must receive the values held at deletion, not those that were
    // loaded.
    dialog->LoadWindowSettings("Dialog", 1);
    dialog->SetRectXYWH(33, 44, 55, 66);
    dialog->SetTransparent(1);
    // Clears what has been logged so far, so that the comparison sees the deletion alone.
    log.clear();
    delete dialog;
    // The dialog's entry comes before those of its children. x was added before y, so it is in
    // front and goes first.
    const std::vector<std::string> expected = { "delete dialog", "delete x", "delete y" };
    EXPECT_EQ(expected, log);
    // The dialog took itself out of the root, so deleting the root below does not delete it a
    // second time.
    EXPECT_EQ(nullptr, root->GetFirstChild());
    // The four numbers all differ, so a position or size stored under the wrong key would show.
    EXPECT_EQ(33, ReadSettingInt("MW_Editor.ini", "Dialog", "Position X", -1));
    EXPECT_EQ(44, ReadSettingInt("MW_Editor.ini", "Dialog", "Position Y", -1));
    EXPECT_EQ(55, ReadSettingInt("MW_Editor.ini", "Dialog", "Width", -1));
    EXPECT_EQ(66, ReadSettingInt("MW_Editor.ini", "Dialog", "Height", -1));
    EXPECT_EQ(1, ReadSettingInt("MW_Editor.ini", "Dialog", "Show Window", -1));
    EXPECT_EQ(1, ReadSettingInt("MW_Editor.ini", "Dialog", "Transparent Window", -1));
    delete root;
}

TEST_F(JWindowTree, QueriesAndScale)
{
    CProbeWindow* root = Tree("abc", false);
    root->SetRectXYWH(0, 0, 300, 300);
    root->FindChildByText("a")->SetRectXYWH(0, 0, 10, 10);
    root->FindChildByText("b")->SetRectXYWH(5, 5, 10, 10);
    root->FindChildByText("c")->SetRectXYWH(100, 100, 10, 10);
    CPoint p;
    p.x = 7;
    p.y = 7;
    // The point (7, 7) lies in both a, which covers 0 to 10, and b, which covers 5 to 15. The
    // window nearer the front wins, and once a is hidden it is passed over in favour of b.
    EXPECT_EQ(root->FindChildByText("a"), root->ChildFromPoint(p));
    root->FindChildByText("a")->Show(false, 0);
    EXPECT_EQ(root->FindChildByText("b"), root->ChildFromPoint(p));
    // b starts at 5 and is 10 wide, so 15 is the first column outside it, while y is still inside.
    p.x = 15;
    EXPECT_EQ(nullptr, root->ChildFromPoint(p)) << "right edge is outside";
    EXPECT_EQ(nullptr, root->FindChildByText("A")) << "case-sensitive";
    EXPECT_FALSE(root->FindChildByText("a")->IsShown());
    EXPECT_TRUE(root->FindChildByText("b")->IsShown());
    // Only the root is hidden. IsShown also looks at the parents, so b counts as not shown
    // although its own flag is untouched.
    root->Show(false, 0);
    EXPECT_FALSE(root->FindChildByText("b")->IsShown());

    CJWindow* b = root->FindChildByText("b");
    root->SetOpacity(0.5f);
    b->SetOpacity(0.5f);
    // The opacities multiply on the way up: 0.5 for b times 0.5 for the root.
    EXPECT_FLOAT_EQ(0.25f, b->GetTotalScale());
    EXPECT_EQ(root, b->GetRootWindow());
    EXPECT_EQ(nullptr, b->GetScreenWindow());

    root->SetEnabled(false);
    // IsEnabled reads the window's own flag, while IsEnabledWithParent also needs every parent to
    // be enabled.
    EXPECT_TRUE(b->IsEnabled());
    EXPECT_FALSE(b->IsEnabledWithParent());
    root->SetTransparent(1);
    EXPECT_EQ(1, b->IsTransparent());
    delete root;
}

TEST_F(JWindowTree, ChildNoticesPassUpExceptFirstDraw)
{
    CProbeWindow* root = Tree("", false);
    CProbeWindow* mid = Make("mid");
    CProbeWindow* leaf = Make("leaf");
    root->AddChild(mid, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    mid->AddChild(leaf, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    leaf->NotifyParent(eNotifyChanged);
    // ASSERT rather than EXPECT, because the next line reads element 0 and must not run on an
    // empty list.
    ASSERT_EQ(1u, root->m_Notices.size());
    EXPECT_EQ(leaf, root->m_Notices[0].first) << "the sender stays the child that sent it";
    // Handed straight to mid, as if leaf had sent it. The root's count stays at 1, so mid kept the
    // notice to itself.
    mid->OnChildNotify(leaf, eNotifyFirstDrawn);
    EXPECT_EQ(1u, root->m_Notices.size());
    delete root;
}

TEST_F(JWindowTree, OpenWindowBelowModals)
{
    CProbeWindow* root = Tree("ab", false);
    CProbeWindow* m1 = Make("M");
    CProbeWindow* m2 = Make("N");
    // The call is made on the child a, yet the modal window lands among the root's children. Each
    // one goes in front of the last, so N followed by M gives "MN".
    root->FindChildByText("a")->OpenModalWindow(m2, ePlaceNone);
    root->FindChildByText("a")->OpenModalWindow(m1, ePlaceNone);
    EXPECT_EQ("MNab", Order(root));
    EXPECT_TRUE(m1->IsModal());
    root->OpenWindowBelowModals(Make("w"), ePlaceNone);
    EXPECT_EQ("MNwab", Order(root)) << "a normal window lands behind the modal windows";
    CProbeWindow* modal = Make("Q");
    // The flag must be set before opening, since it decides whether the window goes in front of
    // the modal ones or behind them.
    modal->SetModal(true);
    root->OpenWindowBelowModals(modal, ePlaceNone);
    EXPECT_EQ("QMNwab", Order(root)) << "a modal window goes in front of everything";
    delete root;
}

} // namespace
