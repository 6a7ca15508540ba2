// Skin themes, the theme list, the default theme and the theme specifier.
#include "SkinTheme.h"

#include "JWindowClassicTheme.h"
#include "SkinThemeBrowserItem.h"
#include "ThemeSpecifier.h"

// Supplies what skin themes share: base class defaults, the one theme list, the fallback to the
// classic theme, and the specifier window that picks its theme from that list by name or index.
IMPLEMENT_ABSTRACT_CLASS_INFO(CSkinTheme, 0.0f)
{
}

CSkinTheme*  g_pDefaultSkinTheme = nullptr;

CSkinTheme::CSkinTheme() {}
CSkinTheme::~CSkinTheme()
{
    DestructOwnProperties();
}

CFrame* CSkinTheme::GetWindowTexture(CJWindow*)
{
    return nullptr;
}

CBrowserItemFactory CSkinThemeList::GetBrowserItemFactory()
{
    return &CreateSkinThemeBrowserItem;
}

CSkinThemeList* GetSkinThemeList()
{
    // Constructed on the first call, so callers need no set-up order.
    static CSkinThemeList s_List;
    return &s_List;
}

CSkinTheme* GetDefaultSkinTheme()
{
    // Filled in only while null, so a theme assigned earlier wins.
    if (!g_pDefaultSkinTheme)
        g_pDefaultSkinTheme = GetClassicSkinTheme();
    return g_pDefaultSkinTheme;
}

CThemeSpecifier::CThemeSpecifier(const char* themeName)
    : CJWindow(nullptr)
{
    m_pSkinTheme = GetSkinThemeList()->GetItemByName(themeName);
}

CThemeSpecifier::CThemeSpecifier(int themeIndex)
    : CJWindow(nullptr)
{
    m_pSkinTheme = GetSkinThemeList()->GetItem(uint32_t(themeIndex));
}

CThemeSpecifier::~CThemeSpecifier() {}
