// Skin themes: how the toolkit's windows look. A theme initialises each new window, may supply
// its background texture and makes the skins that draw buttons, static texts and frame windows.
#pragma once

#include "ObjectArrayTemplate.h"
#include "Object.h"

class CButtonSkin;
class CFrame;
class CFrameWindowSkin;
class CJButton;
class CJFrameWindow;
class CJStatic;
class CJWindow;
class CStaticTextSkin;

class CSkinTheme : public CObject
{
    DECLARE_CLASS_INFO(CSkinTheme, CObject)
public:
                        CSkinTheme();
                        ~CSkinTheme() override;

    // Called once for every new window after it has taken this theme and its default colours.
    virtual void        InitWindow(CJWindow* window, CJWindow* parent) = 0;
    // The frame that fills the window's background; null for the toolkit's global texture.
    virtual CFrame*     GetWindowTexture(CJWindow* window);
    // New skins, owned by the window that asked.
    virtual CButtonSkin*        CreateButtonSkin(CJButton* button) = 0;
    virtual CStaticTextSkin*    CreateStaticTextSkin(CJStatic* staticText) = 0;
    virtual CFrameWindowSkin*   CreateFrameWindowSkin(CJFrameWindow* frameWindow) = 0;

    static const char*  GetFileExtensions()     { return "JWindowSkin"; }
};

// The list of every theme, one "JWindowSkin" object file per theme. The game gives it its folder
// ("Skin Themes" under "Resources") at start-up.
class CSkinThemeList : public CObjectArrayTemplate<CSkinTheme, CSkinTheme>
{
public:
    // CreateSkinThemeBrowserItem: the browser shows a theme by a sample dialog drawn in it.
    CBrowserItemFactory GetBrowserItemFactory() override;
};

CSkinThemeList*     GetSkinThemeList();

// The theme of windows that get none from a parent; not owned.
extern CSkinTheme*  g_pDefaultSkinTheme;

// The default theme for a new window; the classic theme fills in when none was set.
CSkinTheme*         GetDefaultSkinTheme();
