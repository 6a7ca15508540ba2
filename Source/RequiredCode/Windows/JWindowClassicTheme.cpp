// The classic theme, its frame-window skin and its static-text skin.
#include "JWindowClassicTheme.h"

#include "BlitNormalWrapPow2.h"
#include "ColorTables.h"
#include "Font.h"
#include "Frame.h"
#include "FrameInterface.h"
#include "JFrameWindow.h"
#include "Palette.h"

// Gives windows the plain look: fonts are inherited from the parent, and a frame window gets a
// tiled texture, a bevel and a title band closed by two separator lines. One theme object, made on
// first request, serves the program and creates skins that keep a pointer to it. The frame skin
// paints everything in DrawBackground, and its caption measures must agree with GetCaptionHeight.
// On 8-bit displays the separators use colour remaps that are built once and then shared.
IMPLEMENT_CLASS_INFO(CJWindowClassicTheme, 0.0f)
{
}

namespace {

// The separator lines' 8-bit remaps, built from the game palette when first drawn.
bool        s_RemapsBuilt = false;
CColorTable s_Remap80;
CColorTable s_Remap200;

// The tables reflect the palette at the moment of the call. The flag is never cleared here, so a
// later palette change does not rebuild them.
void BuildSeparatorRemaps()
{
    CColorTable& palette = GetGamePalette();
    BuildBrightnessRemap(s_Remap80, palette, 80, 1, 255, 1, 255, nullptr);
    BuildBrightnessRemap(s_Remap200, palette, 200, 1, 255, 1, 255, nullptr);
    s_RemapsBuilt = true;
}

} // namespace

CJWindowClassicTheme::CJWindowClassicTheme() {}

CJWindowClassicTheme::~CJWindowClassicTheme()
{
    DestructOwnProperties();
}

// The object is built on the first call and lives until the program ends, so callers must not
// delete it, and the skins' pointers to it stay valid.
CSkinTheme* GetClassicSkinTheme()
{
    static CJWindowClassicTheme s_Theme;
    return &s_Theme;
}

// Without a parent the window keeps the font it has. The window itself is not tested and must not
// be null.
void CJWindowClassicTheme::InitWindow(CJWindow* window, CJWindow* parent)
{
    if (parent)
        window->SetFont(parent->GetFont());
}

CButtonSkin* CJWindowClassicTheme::CreateButtonSkin(CJButton* button)
{
    return new (__FILE__, __LINE__) CJWindowClassicButtonSkin(button, this);
}

CStaticTextSkin* CJWindowClassicTheme::CreateStaticTextSkin(CJStatic* staticText)
{
    return new (__FILE__, __LINE__) CJWindowClassicStaticSkin(staticText, this);
}

CFrameWindowSkin* CJWindowClassicTheme::CreateFrameWindowSkin(CJFrameWindow* frameWindow)
{
    return new (__FILE__, __LINE__) CJWindowClassicFrameWindowSkin(frameWindow, this);
}

// ---- frame window skin --------------------------------------------------------------------------

CJWindowClassicFrameWindowSkin::CJWindowClassicFrameWindowSkin(CJFrameWindow* frameWindow,
                                                               CJWindowClassicTheme* theme)
    : CFrameWindowSkin(frameWindow), m_pTheme(theme)
{
}

// No text or no font means no caption. The division comes first and drops the remainder: a
// character height of 12 gives 12 + 8 + 2 = 22, and 14 gives 14 + 8 + 2 = 24.
int CJWindowClassicFrameWindowSkin::GetCaptionHeight()
{
    CFont* font = m_pWindow->GetFont();
    if (m_pWindow->GetText().IsEmpty() || !font)
        return 0;
    const int h = font->GetCharHeight();
    return h + (h / 5) * 4 + 2;
}

void CJWindowClassicFrameWindowSkin::DrawBackground(CFrameInterface* surface)
{
    CJWindow* window = m_pWindow;
    CFont* font = window->GetFont();
    const int w = window->GetContentWidth();
    const int h = window->GetContentHeight();
    const bool transparent = window->IsTransparent() != 0;
    CBlitType* wrap = &CBlitNormalWrapPow2::SInstance();

    // Transparency leaves out only this texture and the title tile; the bevel, the caption text
    // and the separators are still drawn.
    if (!transparent) {
        if (CFrame* texture = window->GetWindowTexture()) {
            CRect source;
            source.Set(0, 0, w, h);
            CRect destination = source;
            surface->Blit(texture, source, destination, wrap);
        }
    }
    CRect all;
    all.Set(0, 0, w, h);
    CJWindow::DrawBevelBox(font, surface, all, 1, 15, 0);

    if (window->GetText().IsEmpty() || !font)
        return;
    const int ch = font->GetCharHeight();
    // Same sum as in GetCaptionHeight without its final 2, so change both together. A character
    // height of 12 puts the band's end at 20, the text at y = 5 and the separators on rows 21 and
    // 22.
    const int bandBottom = ch + (ch / 5) * 4;
    if (g_WindowTextures[eWindowTitleTile]) {
        CRect band;
        band.Set(3, 3, w - 3, bandBottom);
        // A window 6 pixels wide or less leaves no room between the 3-pixel margins.
        if (band.left < band.right && band.top < band.bottom && !transparent) {
            CFrame* tile = window->IsActive() ? g_WindowTextures[eWindowTitleTile]
                                              : g_WindowTextures[eInactiveWindowTitleTile];
            // Only the active tile was tested above; the inactive one may still be missing.
            if (tile) {
                CRect source;
                // The source starts at (0, 0), so the tile's pattern begins at the band's corner
                // wherever the window stands.
                source.Set(0, 0, band.GetWidth(), band.GetHeight());
                surface->Blit(tile, source, band, wrap);
            }
        }
    }
    font->DrawText(surface, window->GetWidth() / 2, (ch / 5) * 2 + 1, window->GetText(), TEXT_ALIGN_CENTER);

    // With 8-bit pixels the lines are made by remapping the colours already there through a table;
    // other depths fill with a colour instead.
    if (GetFrameBitDepth() == 8) {
        if (!s_RemapsBuilt)
            BuildSeparatorRemaps();
        surface->FillRectBlendLTRB(1, bandBottom + 1, w, bandBottom + 2, s_Remap80);
        surface->FillRectBlendLTRB(1, bandBottom + 2, w, bandBottom + 3, s_Remap200);
    } else {
        static const CPixelColor s_Dark(0, 0, 0, 128);
        static const CPixelColor s_Light(255, 255, 255, 24);
        surface->FillRectLTRB(1, bandBottom + 1, w, bandBottom + 2, s_Dark);
        surface->FillRectLTRB(1, bandBottom + 2, w, bandBottom + 3, s_Light);
    }
}

// Nothing is left to draw here, as DrawBackground has already painted the bevel and caption.
void CJWindowClassicFrameWindowSkin::DrawForeground(CFrameInterface*)
{
}
