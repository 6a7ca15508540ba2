// The theme that needs no data: windows keep the toolkit's default colours, take their parent's
// font, fill their backgrounds with the global window textures and get bevelled edges. It is the
// toolkit's fallback theme; theme files of this class may also stand in the theme list.
#pragma once

#include "SkinTheme.h"
#include "WindowSkin.h"

class CJWindowClassicTheme : public CSkinTheme
{
    DECLARE_CLASS_INFO(CJWindowClassicTheme, CSkinTheme)
public:
                        CJWindowClassicTheme();
                        ~CJWindowClassicTheme() override;

    // A window with a parent takes the parent's font; nothing else changes.
    void                InitWindow(CJWindow* window, CJWindow* parent) override;
    CButtonSkin*        CreateButtonSkin(CJButton* button) override;
    CStaticTextSkin*    CreateStaticTextSkin(CJStatic* staticText) override;
    CFrameWindowSkin*   CreateFrameWindowSkin(CJFrameWindow* frameWindow) override;
};

// The built-in instance: made on the first call, destroyed at exit.
CSkinTheme*         GetClassicSkinTheme();

class CJWindowClassicButtonSkin : public CButtonSkin
{
public:
                        CJWindowClassicButtonSkin(CJButton* button, CJWindowClassicTheme* theme);
    void                Draw(CFrameInterface* surface) override;
    // The text (or "XXX" for none) one line high, with the text spacing and a pixel around.
    void                SizeToText() override;
protected:
    CJWindowClassicTheme* m_pTheme;
};

class CJWindowClassicStaticSkin : public CStaticTextSkin
{
public:
                        CJWindowClassicStaticSkin(CJStatic* staticText, CJWindowClassicTheme* theme)
                            : CStaticTextSkin(staticText), m_pTheme(theme) {}
protected:
    CJWindowClassicTheme* m_pTheme;
};

class CJWindowClassicFrameWindowSkin : public CFrameWindowSkin
{
public:
                        CJWindowClassicFrameWindowSkin(CJFrameWindow* frameWindow, CJWindowClassicTheme* theme);
    // The texture, a raised bevel and, with a caption, the title band, the caption and two
    // separator lines below it.
    void                DrawBackground(CFrameInterface* surface) override;
    void                DrawForeground(CFrameInterface* surface) override;
    // The caption's character height, 4 units and 2 pixels; 0 without a caption.
    int                 GetCaptionHeight() override;
protected:
    CJWindowClassicTheme* m_pTheme;
};
