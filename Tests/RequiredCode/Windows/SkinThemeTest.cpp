// Skin themes: the class record, the theme list of "JWindowSkin" files, the default theme, the
// theme specifier, and the skin interfaces' defaults.
#include "WindowTestSupport.h"
#include "SkinThemeTestSupport.h"

#include "ClassInfo.h"
#include "ClassInfoList.h"
#include "FileSystem.h"
#include "ThemeSpecifier.h"

#include <stdio.h>
#include <sys/stat.h>

using namespace WindowTestSupport;

namespace {

// Two theme files written to disk give the list its entries, while m_Theme of the base fixture
// stays the default theme and is not in the list. The test theme class counts the windows it
// initialises and remembers the last window and its parent, which is how the tests tell which of
// the themes did the work.
class SkinTheme : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SkinThemeTestSupport::WriteTestThemeFiles({ "Brinewick", "Coral" }));
        // The files have to exist before this, since the list takes its entries from the folder.
        GetSkinThemeList()->SetFolder(nullptr, "Resources/Skin Themes", 0);
        ASSERT_EQ(2u, GetSkinThemeList()->GetCount());
    }
    void TearDown() override
    {
        GetSkinThemeList()->UnloadAllItems();
    }
};

TEST_F(SkinTheme, ClassRecord)
{
    CClassInfo* info = CSkinTheme::SGetClassInfo();
    EXPECT_STREQ("CSkinTheme", info->GetClassName());
    EXPECT_EQ(info, CClassInfoList::GetClassInfoList().Find("CSkinTheme"));
    EXPECT_EQ(CObject::SGetClassInfo(), info->GetParent());
    EXPECT_EQ(info->GetParent()->GetVersion() * 3.0f, info->GetVersion()) << "declared 0, no properties";
    EXPECT_TRUE(info->IsAbstract());
    EXPECT_EQ(info, CTestSkinTheme::SGetClassInfo()->GetParent());
}

TEST_F(SkinTheme, SpecifierByNameThemesTheWindowsBuiltWithIt)
{
    // Marks the default theme before the specifier is built, so that the specifier's text colour
    // shows which theme initialised it.
    m_Theme.m_TextRed = 77;
    CJWindow* built = nullptr;
    CSkinTheme* named = nullptr;
    {
        CThemeSpecifier specifier("Coral");
        named = specifier.GetSkinTheme();
        ASSERT_NE(nullptr, named);
        EXPECT_NE(&m_Theme, named);
        EXPECT_EQ(named, GetSkinThemeList()->GetItemByName("Coral"));
        EXPECT_EQ(77, specifier.GetTextColor().m_Red) << "the default theme initialised the specifier";
        EXPECT_EQ(&specifier, m_Theme.m_pLastWindow);
        auto* coral = static_cast<CTestSkinTheme*>(named);
        EXPECT_EQ(0, coral->m_InitCount) << "the named theme does not initialise the specifier";

        // The theme is told that the specifier is the parent, yet the window's own parent stays
        // null: the specifier only lends its theme. The window therefore survives the end of this
        // block, and the test deletes it.
        built = new (__FILE__, __LINE__) CProbeWindow(&specifier, "w");
        EXPECT_EQ(named, built->GetSkinTheme());
        EXPECT_EQ(1, coral->m_InitCount);
        EXPECT_EQ(built, coral->m_pLastWindow);
        EXPECT_EQ(&specifier, coral->m_pLastParent);
        EXPECT_EQ(nullptr, built->GetParent());
    }
    EXPECT_EQ(named, built->GetSkinTheme()) << "the theme outlives the specifier";
    CProbeWindow* child = new (__FILE__, __LINE__) CProbeWindow(built, "c");
    EXPECT_EQ(named, child->GetSkinTheme()) << "children inherit it";
    delete child;
    delete built;
}

TEST_F(SkinTheme, SpecifierByIndex)
{
    CThemeSpecifier first(0);
    CThemeSpecifier second(1);
    CThemeSpecifier past(7);
    EXPECT_EQ(GetSkinThemeList()->GetItem(0), first.GetSkinTheme());
    EXPECT_EQ(GetSkinThemeList()->GetItem(1), second.GetSkinTheme());
    // If both indexes gave the same theme, the check of the fallback to the first entry would
    // prove nothing.
    EXPECT_NE(first.GetSkinTheme(), second.GetSkinTheme());
    EXPECT_EQ(first.GetSkinTheme(), past.GetSkinTheme()) << "past the end: the first entry";
}

TEST_F(SkinTheme, UnknownNameStops)
{
    // In this style the child process runs the test program afresh for this one test instead of
    // going on from a bare fork, so SetUp writes the theme files there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The report on standard output goes to a file. If that cannot be opened the child exits with
    // 3, which differs from the expected 255, so the test cannot pass by accident.
    EXPECT_EXIT({ if (!freopen("report.txt", "wb", stdout)) _exit(3); CThemeSpecifier s("Nowhere"); },
                testing::ExitedWithCode(255), "") << "the list's find-or-fail lookup";
}

TEST_F(SkinTheme, DefaultThemeAndWindowTexture)
{
    CProbeWindow* w = new (__FILE__, __LINE__) CProbeWindow(nullptr, "w");
    EXPECT_EQ(&m_Theme, w->GetSkinTheme());
    EXPECT_EQ(1, m_Theme.m_InitCount);
    // The default is looked up when a window is constructed, so changing the pointer between the
    // two constructions reaches the second window only.
    g_pDefaultSkinTheme = GetSkinThemeList()->GetItemByName("Brinewick");
    CProbeWindow* later = new (__FILE__, __LINE__) CProbeWindow(nullptr, "later");
    EXPECT_EQ(g_pDefaultSkinTheme, later->GetSkinTheme());
    EXPECT_EQ(&m_Theme, w->GetSkinTheme()) << "existing windows keep their theme";
    delete later;
    delete w;
}

TEST_F(SkinTheme, SkinDefaults)
{
    // Made for no button at all and called with a null message: the default handler must return
    // false without touching either. The caller deletes the skins.
    CButtonSkin* button = m_Theme.CreateButtonSkin(nullptr);
    EXPECT_FALSE(button->HandleMessage(nullptr));
    EXPECT_EQ(nullptr, button->GetButton());
    delete button;
    CStaticTextSkin* text = m_Theme.CreateStaticTextSkin(nullptr);
    EXPECT_FALSE(text->HandleMessage(nullptr));
    delete text;
}

} // namespace
