// The skin theme's browser picture: the sample dialog built in the theme, its rebuild every
// quarter second of animation, and its drawing as a window of the root only while it is drawn.
#include "SkinThemeBrowserItem.h"
#include "SkinThemeTestSupport.h"

#include "ScreenWindowTestSupport.h"

#include "FileListList.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "JEdit.h"
#include "JFrameWindow.h"
#include "JStatic.h"
#include "TestIsolation.h"

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

using namespace WindowTestSupport;

// A registered class: outside the unnamed namespace, where its class-info members would count as
// unused. A theme whose frame skin fills the window with the theme's colour and remembers where
// the window was in the tree when it was drawn.
class CSampleTestTheme : public CTestSkinTheme
{
    DECLARE_CLASS_INFO(CSampleTestTheme, CTestSkinTheme)
public:
    ~CSampleTestTheme() override    { DestructOwnProperties(); }
    CFrameWindowSkin* CreateFrameWindowSkin(CJFrameWindow* frameWindow) override;

    // Read by the skin at each draw, not copied when the skin is made, so it can be set after the
    // theme is constructed.
    CPixelColor             m_Color { 255, 0, 0, 255 };
    std::vector<CJWindow*>  m_Parents;          // of each drawn window, when drawn
    // Filled in step with m_Parents, one element in each a draw, so an index means the same draw
    // in both.
    std::vector<CRect>      m_AbsoluteRects;
};

IMPLEMENT_CLASS_INFO(CSampleTestTheme, 0.0f)
{
}

namespace {

// Paints the whole window in one flat colour, so that pixels show exactly which area the sample
// covered, and notes the window's parent and absolute rectangle in the middle of the draw. That is
// the only moment a test can see them, because the item takes the sample out of the tree again
// before its Draw returns.
class CSampleTestSkin : public CFrameWindowSkin
{
public:
    CSampleTestSkin(CJFrameWindow* frameWindow, CSampleTestTheme* theme)
        : CFrameWindowSkin(frameWindow), m_pTheme(theme) {}
    void DrawBackground(CFrameInterface* surface) override
    {
        CRect all;
        all.Set(0, 0, m_pWindow->GetWidth(), m_pWindow->GetHeight());
        surface->FillRect(all, m_pTheme->m_Color);
        m_pTheme->m_Parents.push_back(m_pWindow->GetParent());
        m_pTheme->m_AbsoluteRects.push_back(m_pWindow->GetAbsoluteRect());
    }
    // No foreground and no caption: nothing of the frame's own goes over the flat colour that the
    // tests look for in the corners.
    void DrawForeground(CFrameInterface*) override {}
    int GetCaptionHeight() override { return 0; }

    // Not owned. The records go to the theme because the tests hold a pointer to it, while the
    // skin belongs to a sample that is thrown away at every rebuild.
    CSampleTestTheme* m_pTheme;
};

} // namespace

// Defined down here because the two classes need each other: the skin's inline code uses the
// theme's members, and this function needs the complete skin class.
CFrameWindowSkin* CSampleTestTheme::CreateFrameWindowSkin(CJFrameWindow* frameWindow)
{
    return new (__FILE__, __LINE__) CSampleTestSkin(frameWindow, this);
}

namespace {

// Each test starts with two themes in the list, "Coral" in green at index 0 and "Kelp" in red at
// index 1, so a pixel's colour or a theme's own counters tell which theme a sample was built in.
// The items come from the list's factory through MakeItem and draw into the m_Screen of the base
// fixture.
class SkinThemeBrowserItem : public CScreenWindowTest
{
protected:
    void SetUp() override
    {
        CScreenWindowTest::SetUp();
        // The results are ignored because a directory that already exists will do. mkdir makes one
        // level at a time, so the parent comes first.
        mkdir("Resources", 0700);
        mkdir("Resources/Skin Themes", 0700);
        CSkinThemeList* list = GetSkinThemeList();
        list->SetFolder("Skin Themes", "Resources/Skin Themes", 0);
        m_pFirst = AddTheme("Coral", CPixelColor(0, 255, 0, 255));
        m_pSecond = AddTheme("Kelp", CPixelColor(255, 0, 0, 255));
        // The tests address the themes by index 0 and 1, so a further entry picked up from the
        // folder has to stop them here.
        ASSERT_EQ(2u, list->GetCount());
    }
    // The list gets the theme; the pointer returned is only for changing it and reading its
    // records.
    CSampleTestTheme* AddTheme(const char* name, const CPixelColor& color)
    {
        CSampleTestTheme* theme = new (__FILE__, __LINE__) CSampleTestTheme;
        theme->m_Color = color;
        GetSkinThemeList()->AddEntry(theme, name);
        return theme;
    }
    // Goes through the list and its factory instead of constructing the item directly, so that the
    // registration is tested too. An item of another class makes the cast give null; it is deleted
    // here, since the returned pointer would not hold it, and the caller gets an empty pointer.
    // Callers therefore assert on the result before using it.
    std::unique_ptr<CSkinThemeBrowserItem> MakeItem(uint32_t index)
    {
        CImageBrowserItemBridge* item = GetSkinThemeList()->CreateBrowserItem(index);
        CSkinThemeBrowserItem* themeItem = dynamic_cast<CSkinThemeBrowserItem*>(item);
        EXPECT_NE(nullptr, themeItem) << "the theme list's factory makes theme pictures";
        if (!themeItem)
            delete item;
        return std::unique_ptr<CSkinThemeBrowserItem>(themeItem);
    }
    // Alpha is not compared, so a pixel that was never drawn counts as (0, 0, 0) whatever its
    // alpha.
    bool IsColor(int x, int y, int r, int g, int b)
    {
        CPixelColor c;
        m_Screen.GetPixelColor(x, y, c);
        return c.m_Red == r && c.m_Green == g && c.m_Blue == b;
    }

    CSampleTestTheme* m_pFirst = nullptr;
    CSampleTestTheme* m_pSecond = nullptr;
};

TEST_F(SkinThemeBrowserItem, TheFactoryBuildsTheSampleDialogInTheTheme)
{
    EXPECT_EQ(&CreateSkinThemeBrowserItem, GetSkinThemeList()->GetBrowserItemFactory());
    CFileListListItem* entry = GetFileListList()->FindItem(GetSkinThemeList());
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(&CreateSkinThemeBrowserItem, entry->m_BrowserItemFactory) << "registered with the list";

    // The second entry, not the first: an item that ignored its index would show m_pFirst and fail
    // the theme check below.
    std::unique_ptr<CSkinThemeBrowserItem> item = MakeItem(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(1u, item->GetNode());
    EXPECT_EQ(0.25f, item->GetRefreshCountdown());
    CJFrameWindow* preview = item->GetPreview();
    ASSERT_NE(nullptr, preview);
    EXPECT_STREQ("Window", preview->GetTextCString());
    EXPECT_EQ(m_pSecond, preview->GetSkinTheme());
    EXPECT_EQ(nullptr, preview->GetParent()) << "not in any tree";
    EXPECT_EQ(nullptr, m_pRoot->GetFirstChild());

    // Follows the sibling chain through the four controls in their expected order. Each step
    // asserts first because the next one dereferences the pointer, and the null after the edit
    // field shows that there is no fifth control.
    CJWindow* button = preview->GetFirstChild();
    ASSERT_NE(nullptr, button);
    CJWindow* checkBox = button->GetNextSibling();
    ASSERT_NE(nullptr, checkBox);
    CJWindow* staticText = checkBox->GetNextSibling();
    ASSERT_NE(nullptr, staticText);
    CJWindow* edit = staticText->GetNextSibling();
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(nullptr, edit->GetNextSibling());
    EXPECT_STREQ("Button", button->GetTextCString());
    EXPECT_STREQ("Check Box", checkBox->GetTextCString());
    EXPECT_STREQ("Static Text", staticText->GetTextCString());
    EXPECT_STREQ("Text Edit", edit->GetTextCString());
    EXPECT_NE(nullptr, dynamic_cast<CJButton*>(button));
    EXPECT_NE(nullptr, dynamic_cast<CJCheckBox*>(checkBox));
    EXPECT_NE(nullptr, dynamic_cast<CJStatic*>(staticText));
    EXPECT_NE(nullptr, dynamic_cast<CJEdit*>(edit));
    for (CJWindow* child : { button, checkBox, staticText, edit })
        EXPECT_EQ(m_pSecond, child->GetSkinTheme()) << child->GetTextCString();

    // The button at the client's top left, the check box beside it, the static text below the
    // button and the edit field beside the static text; the dialog grew around them.
    const CRect& b = button->GetRect();
    const CRect& c = checkBox->GetRect();
    const CRect& s = staticText->GetRect();
    const CRect& e = edit->GetRect();
    // The right and bottom edges are exclusive, so b.right - 1 is the button's last column. The
    // check box may start at b.right itself, touching the button but not overlapping it.
    EXPECT_GT(c.left, b.right - 1);
    EXPECT_EQ(b.top, c.top);
    EXPECT_GT(s.top, b.bottom - 1);
    EXPECT_EQ(b.left, s.left);
    EXPECT_GT(e.left, s.right - 1);
    EXPECT_EQ(s.top, e.top);
    EXPECT_GE(preview->GetWidth(), e.right);
    EXPECT_GE(preview->GetHeight(), e.bottom);
    EXPECT_GT(preview->GetWidth(), 0);

    CRect bounds;
    item->GetBounds(bounds);
    // The bounds leave a margin of 50 on all four sides of the dialog: a dialog of 200 x 100 would
    // give (-50, -50) - (250, 150).
    EXPECT_EQ(-50, bounds.left);
    EXPECT_EQ(-50, bounds.top);
    EXPECT_EQ(preview->GetWidth() + 50, bounds.right);
    EXPECT_EQ(preview->GetHeight() + 50, bounds.bottom);
}

TEST_F(SkinThemeBrowserItem, TheSampleIsRebuiltOnceAQuarterSecondOfAnimationHasPassed)
{
    // The theme counts the windows it initialises. The difference over one MakeItem is the cost of
    // one build, and the checks below use that measured number, so they do not depend on how many
    // windows the controls consist of.
    const int before = m_pFirst->m_InitCount;
    std::unique_ptr<CSkinThemeBrowserItem> item = MakeItem(0);
    ASSERT_TRUE(item);
    const int perBuild = m_pFirst->m_InitCount - before;
    EXPECT_GE(perBuild, 5) << "the dialog and its four controls";
    // Marks on the sample that a rebuild cannot keep (a new sample may reuse the old memory).
    item->GetPreview()->SetTextFromCString("Old");
    m_pFirst->m_TextRed = 99;       // the theme is edited: the next sample shows it
    const int builtWindows = m_pFirst->m_InitCount;

    item->Draw(&m_Screen, CPoint{ 10, 10 });
    item->Draw(&m_Screen, CPoint{ 10, 10 });
    EXPECT_STREQ("Old", item->GetPreview()->GetTextCString()) << "drawing never rebuilds";

    // The steps are powers of two and keep the countdown exact: 0.25 - 0.125 - 0.0625 leaves
    // 0.0625 and no rebuild yet. The next 0.0625 brings it to exactly 0, which is already enough
    // for one.
    item->Animate(0.125f);
    item->Animate(0.0625f);
    EXPECT_STREQ("Old", item->GetPreview()->GetTextCString());
    EXPECT_EQ(0.0625f, item->GetRefreshCountdown());
    EXPECT_EQ(builtWindows, m_pFirst->m_InitCount);

    item->Animate(0.0625f);
    EXPECT_STREQ("Window", item->GetPreview()->GetTextCString()) << "a new sample";
    EXPECT_EQ(99, item->GetPreview()->GetTextColor().m_Red);
    EXPECT_EQ(0.25f, item->GetRefreshCountdown()) << "the countdown starts again";
    EXPECT_EQ(builtWindows + perBuild, m_pFirst->m_InitCount) << "built once";
    EXPECT_EQ(nullptr, item->GetPreview()->GetParent());

    // Half a second spans two periods but causes a single rebuild, and the excess is dropped: the
    // countdown is back at the full 0.25. The total of 2 * perBuild includes the rebuild before
    // this one.
    item->Animate(0.5f);
    EXPECT_EQ(builtWindows + 2 * perBuild, m_pFirst->m_InitCount) << "one rebuild however late the call";
    EXPECT_EQ(0.25f, item->GetRefreshCountdown());
}

TEST_F(SkinThemeBrowserItem, TheSampleIsAChildOfTheRootOnlyWhileItIsDrawn)
{
    // A child the root already has, so that the test can see the root's list of children come back
    // unchanged: this window first and nothing after it.
    CInputProbe* other = Add("other", 0, 0, 10, 10);
    std::unique_ptr<CSkinThemeBrowserItem> item = MakeItem(1);
    ASSERT_TRUE(item);
    CJFrameWindow* preview = item->GetPreview();
    const int w = preview->GetWidth();
    const int h = preview->GetHeight();

    item->Draw(&m_Screen, CPoint{ 100, 80 });
    // One record means one draw of the dialog. The skin took it during Draw, so it shows the tree
    // as it was then, while the checks on preview and other below show it afterwards.
    ASSERT_EQ(1u, m_pSecond->m_Parents.size());
    EXPECT_EQ(m_pRoot, m_pSecond->m_Parents[0]) << "a child of the root while drawn";
    EXPECT_EQ(100, m_pSecond->m_AbsoluteRects[0].left) << "moved to the position";
    EXPECT_EQ(80, m_pSecond->m_AbsoluteRects[0].top);
    EXPECT_EQ(nullptr, preview->GetParent()) << "detached after the draw";
    EXPECT_EQ(other, m_pRoot->GetFirstChild());
    EXPECT_EQ(nullptr, other->GetNextSibling());

    EXPECT_TRUE(IsColor(100, 80, 255, 0, 0)) << "the sample's top-left corner at the position";
    // The sample's last pixel; 100 + w and 80 + h are the first ones outside. Together with the
    // column and row before the position, the black pixels show that the drawing covers the
    // sample's rectangle and no more.
    EXPECT_TRUE(IsColor(100 + w - 1, 80 + h - 1, 255, 0, 0));
    EXPECT_TRUE(IsColor(99, 80, 0, 0, 0));
    EXPECT_TRUE(IsColor(100, 79, 0, 0, 0));
    EXPECT_TRUE(IsColor(100 + w, 80, 0, 0, 0));
    EXPECT_TRUE(IsColor(100, 80 + h, 0, 0, 0));

    // The root gets no update, press or draw of the sample between draws.
    m_pRoot->Update(0.5f);
    EXPECT_EQ(1u, m_pSecond->m_Parents.size());
    // This point is 50 right of and 10 below the position drawn at, and outside the 10 x 10 of the
    // other child, so only a sample left in the tree could be found here.
    EXPECT_EQ(nullptr, m_pRoot->ChildFromPoint(CPoint{ 150, 90 }));
}

TEST_F(SkinThemeBrowserItem, WithoutRootWindowTheSampleIsDrawnOnItsOwn)
{
    std::unique_ptr<CSkinThemeBrowserItem> item = MakeItem(0);
    ASSERT_TRUE(item);
    // The item is made while the root still exists and drawn after it is gone. The member is set
    // to null so that no one follows the dangling pointer, and the assertion makes sure that Draw
    // finds no root to attach the sample to.
    delete m_pRoot;
    m_pRoot = nullptr;
    ASSERT_EQ(nullptr, CScreenWindow::GetInstance());
    item->Draw(&m_Screen, CPoint{ 30, 40 });
    ASSERT_EQ(1u, m_pFirst->m_Parents.size());
    // The recorded null parent shows that the sample was drawn without a tree; the pixels show
    // that it is moved to the position all the same.
    EXPECT_EQ(nullptr, m_pFirst->m_Parents[0]);
    EXPECT_TRUE(IsColor(30, 40, 0, 255, 0));
    EXPECT_TRUE(IsColor(29, 40, 0, 0, 0));
}

} // namespace
