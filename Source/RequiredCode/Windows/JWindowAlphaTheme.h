// The alpha theme: a theme whose look is entirely data (its "Options", a CAlphaSkinData), with
// the border drawing its skins use and the skins themselves.
#pragma once

#include "AlphaSkinData.h"
#include "SkinTheme.h"
#include "WindowSkin.h"

struct CRect;

class CJWindowAlphaTheme : public CSkinTheme
{
    DECLARE_CLASS_INFO(CJWindowAlphaTheme, CSkinTheme)
public:
                        CJWindowAlphaTheme();
                        ~CJWindowAlphaTheme() override;

    // Font, highlight, text and shade colours, spacing and margin from the options.
    void                InitWindow(CJWindow* window, CJWindow* parent) override;
    // The window border's background texture; null when none is chosen.
    CFrame*             GetWindowTexture(CJWindow* window) override;
    CButtonSkin*        CreateButtonSkin(CJButton* button) override;
    CStaticTextSkin*    CreateStaticTextSkin(CJStatic* staticText) override;
    CFrameWindowSkin*   CreateFrameWindowSkin(CJFrameWindow* frameWindow) override;

    CAlphaSkinData*     GetOptions() const                  { return m_pOptions; }

    // Draws the border's background (and the window's empty hook after it) and its frame, each
    // when asked. The surface is the window's own, offset and clipped; the rectangle is in
    // window coordinates.
    static void         DrawBorder(CJWindow* window, CFrameInterface* surface, const CRect& rect,
                                   CSkinBorder* border, bool drawBackground, bool specialTopRight, bool drawFrame);
    static void         DrawBorderBackground(CJWindow* window, CFrameInterface* surface, const CRect& rect,
                                             CSkinBorder* border);
    static void         DrawBorderFrame(CJWindow* window, CFrameInterface* surface, const CRect& rect,
                                        CSkinBorder* border, bool specialTopRight);
    // The window's parent's area as the parent's scroll position shows it, in the window's
    // coordinates: what the border's frame and a caption may cover. False without a parent.
    static bool         SGetParentArea(CJWindow* window, CRect& area);
    // The part of DrawBorderBackground's drawing (a window's own, for its alpha border) in which
    // the texture is copied over whatever lies beneath, in window coordinates and within the
    // parent's area it is clipped to; false when there is none.
    static bool         SGetOpaqueBackground(CJWindow* window, const CRect& rect, CSkinBorder* border, CRect& area);

private:
    CAlphaSkinData*     m_pOptions;             // owned
};

class CJWindowAlphaButtonSkin : public CButtonSkin
{
public:
    // Takes the button's border away and sets its text spacing from the options.
                        CJWindowAlphaButtonSkin(CJButton* button, CJWindowAlphaTheme* theme);
    // "Remove Button Border": the button becomes transparent and is drawn without border.
    bool                HandleMessage(CMessage* message) override;
    void                Draw(CFrameInterface* surface) override;
    void                SizeToText() override;
    bool                IsBorderRemoved() const             { return m_BorderRemoved; }
protected:
    CJWindowAlphaTheme* m_pTheme;
    bool                m_BorderRemoved;
};

class CJWindowAlphaStaticTextSkin : public CStaticTextSkin
{
public:
    // Gives the static text the theme's static-text font.
                        CJWindowAlphaStaticTextSkin(CJStatic* staticText, CJWindowAlphaTheme* theme);
protected:
    CJWindowAlphaTheme* m_pTheme;
};

class CJWindowAlphaFrameWindowSkin : public CFrameWindowSkin
{
public:
                        CJWindowAlphaFrameWindowSkin(CJFrameWindow* frameWindow, CJWindowAlphaTheme* theme);
    void                DrawBackground(CFrameInterface* surface) override;
    // The border's frame and the caption, which may reach up to 100 pixels above the clip and,
    // when wider than the window, over its parent at both sides.
    void                DrawForeground(CFrameInterface* surface) override;
    CFont*              GetCaptionFont() override;
    int                 GetCaptionHeight() override;
    bool                GetOpaqueArea(CRect& area) override;
protected:
    CJWindowAlphaTheme* m_pTheme;
};

// The message type registered under "Remove Button Border".
uint32_t            GetRemoveButtonBorderMessageType();
