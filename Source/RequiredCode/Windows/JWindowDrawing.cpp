// Drawing the window tree: children back to front with their offsets, clips, opacities and
// marks; window texts with their dimmed state, glyphs and underline; bevelled boxes; the
// toolkit's global window textures.
#include "JWindow.h"

#include "BatchedProxyFrame.h"
#include "BlitBlackBias.h"
#include "BlitNormalWrapPow2.h"
#include "BlitTrans.h"
#include "CheckedCast.h"
#include "ColorTables.h"
#include "Font.h"
#include "Frame.h"
#include "ObjectFileArray.h"
#include "OffsetClippedProxyFrame.h"
#include "OpacityProxyFrame.h"
#include "Palette.h"
#include "SkinTheme.h"

#include <optional>

// Paints a window tree by recursion: Draw runs DrawChildren for layer 0 and then layer 1, and
// DrawChildren aims one shared proxy frame at each child before calling the child's Draw. Offset,
// clip and target of that frame belong to the whole recursion, so a level must put them back
// before it goes on. SetResourceLists has to run before LoadGlobalWindowTextures, which fills the
// textures GetWindowTexture falls back to. Bevel colours and, for 8-bit frames, brightness remaps
// are shared by DarkenRect and DrawBevelBox.
CObjectFileArray*   g_pWindowIconFrameList = nullptr;
CObjectFileArray*   g_pWindowTextureFrameList = nullptr;
CFrame*             g_WindowTextures[eWindowTextureCount] = {};

void LowerFlushAllCachedWindows();

namespace {

CPixelColor s_BevelLight(255, 255, 255, 24);
CPixelColor s_BevelStrongLight(255, 255, 255, 48);
CPixelColor s_BevelDark(0, 0, 0, 128);
CPixelColor s_BevelStrongDark(0, 0, 0, 160);
bool        s_RemapsBuilt = false;
CColorTable s_Remap245;
CColorTable s_Remap200;
CColorTable s_Remap80;
CColorTable s_Remap40;
int         s_SkinOrderSwitch = 1;

const char* const kTextureNames[eWindowTextureCount] = {
    "Window Texture", "Window Title Tile", "Inactive Window Texture", "Inactive Window Title Tile"
};

void BuildRemaps()
{
    CColorTable& palette = GetGamePalette();
    BuildBrightnessRemap(s_Remap245, palette, 245, 1, 255, 1, 255, nullptr);
    BuildBrightnessRemap(s_Remap200, palette, 200, 1, 255, 1, 255, nullptr);
    BuildBrightnessRemap(s_Remap80, palette, 80, 1, 255, 1, 255, nullptr);
    BuildBrightnessRemap(s_Remap40, palette, 40, 1, 255, 1, 255, nullptr);
    s_RemapsBuilt = true;
}

} // namespace

void LoadGlobalWindowTextures()
{
    for (int i = 0; i < eWindowTextureCount; ++i) {
        g_WindowTextures[i] = nullptr;
        if (!g_pWindowTextureFrameList)
            continue;
        const int32_t index = g_pWindowTextureFrameList->FindIndex(kTextureNames[i], -1);
        if (index < 0)
            continue;
        g_pWindowTextureFrameList->SetItemLock(uint32_t(index), 1);
        g_WindowTextures[i] = CheckedCastOrNull<CFrame>(g_pWindowTextureFrameList->GetItemVirtual(uint32_t(index)));
    }
    // Runs after the loop, when both slots have been looked up. If the active texture is missing
    // too, the slot stays null, which is why Draw tests the texture it gets.
    if (!g_WindowTextures[eInactiveWindowTexture])
        g_WindowTextures[eInactiveWindowTexture] = g_WindowTextures[eWindowTexture];
    if (!g_WindowTextures[eInactiveWindowTitleTile])
        g_WindowTextures[eInactiveWindowTitleTile] = g_WindowTextures[eWindowTitleTile];
    s_BevelLight.SetRGBAValid(255, 255, 255, 24);
    s_BevelStrongLight.SetRGBAValid(255, 255, 255, 48);
    s_BevelDark.SetRGBAValid(0, 0, 0, 128);
    s_BevelStrongDark.SetRGBAValid(0, 0, 0, 160);
    if (GetFrameBitDepth() == 8)
        BuildRemaps();
}

void ResetWindowDrawingState()
{
    for (int i = 0; i < eWindowTextureCount; ++i)
        g_WindowTextures[i] = nullptr;
    g_pWindowIconFrameList = nullptr;
    g_pWindowTextureFrameList = nullptr;
    // The remaps follow the palette they were built from; a new palette needs new ones.
    s_RemapsBuilt = false;
}

void CJWindow::SetResourceLists(CObjectFileArray* icons, CObjectFileArray* textures)
{
    g_pWindowIconFrameList = icons;
    g_pWindowTextureFrameList = textures;
}

bool CJWindow::IsSkinOrderReversed() const
{
    return s_SkinOrderSwitch == 0;
}

CBatchedDrawingRecord::~CBatchedDrawingRecord()
{
    delete m_pRecord;
}

void CJWindow::SetBatchedDrawing(bool on)
{
    // Turning it on twice keeps the existing record. Turning it off nulls the pointer after the
    // delete, so that the destructor of m_BatchedDrawing does not delete the record again.
    if (on) {
        if (!m_BatchedDrawing.m_pRecord)
            m_BatchedDrawing.m_pRecord = new (__FILE__, __LINE__) CBatchedProxyFrame;
        return;
    }
    delete m_BatchedDrawing.m_pRecord;
    m_BatchedDrawing.m_pRecord = nullptr;
}

CFrame* CJWindow::GetWindowTexture()
{
    if (m_pSkinTheme) {
        if (CFrame* texture = m_pSkinTheme->GetWindowTexture(this))
            return texture;
    }
    return IsActive() ? g_WindowTextures[eWindowTexture] : g_WindowTextures[eInactiveWindowTexture];
}

void CJWindow::ClipFrameToWindow(COffsetClippedProxyFrame* frame)
{
    // A window at absolute left 100, scrolled by 30, gets the x offset 30 - 100 = -70.
    frame->SetOffset(GetScrollX() - m_AbsoluteRect.left, GetScrollY() - m_AbsoluteRect.top);
    frame->SetClipRect(m_ClipRect);
}

void CJWindow::Draw(COffsetClippedProxyFrame* frame)
{
    DrawChildren(frame, 0);
    DrawChildren(frame, 1);
    if (m_pScrollState && m_pScrollState->m_pVerticalScrollBar && m_pScrollState->m_pHorizontalScrollBar) {
        if (CFrame* texture = GetWindowTexture()) {
            // The scroll is added because the frame's offset includes it. With client width 184,
            // width 200, no client offset and scroll 30, the corner is 214 to 230 in frame
            // coordinates, which is 184 to 200 in the window.
            const int sx = GetScrollX();
            const int sy = GetScrollY();
            CRect source;
            source.Set(GetClientOffsetX() + GetClientWidth() + sx, GetClientOffsetY() + GetClientHeight() + sy,
                       GetWidth() + sx, GetHeight() + sy);
            CRect destination = source;
            frame->Blit(texture, source, destination, &CBlitNormalWrapPow2::SInstance());
        }
    }
    if (!m_pParent)
        LowerFlushAllCachedWindows();
}

void CJWindow::DrawChildren(COffsetClippedProxyFrame* frame, int layer)
{
    // From last to first, so that the first child, which is asked first for input, ends up on top.
    for (CJWindow* child = m_pLastChild; child; child = child->m_pPrevSibling) {
        if (child->m_DrawLayer != layer)
            continue;
        // The flag is set before the call, so a draw started by the handler cannot send the notice
        // again. Children that are not drawn by the parent get it too.
        if (!child->m_FirstDrawn) {
            child->m_FirstDrawn = 1;
            child->OnChildNotify(nullptr, eNotifyFirstDrawn);
        }
        if (!child->IsDrawnByParent())
            continue;

        // The frame's reported offset counts the target's as well, while SetOffset takes the
        // frame's own share: 50 over a target at 20 is saved as 30.
        CFrameInterface* target = frame->GetTarget();
        const int savedX = frame->GetXOffset() - (target ? target->GetXOffset() : 0);
        const int savedY = frame->GetYOffset() - (target ? target->GetYOffset() : 0);
        CRect savedClip;
        frame->GetBounds(savedClip);

        child->ClipFrameToWindow(frame);
        // Made only for a faded child: most children of a tree are drawn at full opacity every
        // picture, and a proxy is an object with properties to make and to end.
        std::optional<COpacityProxyFrame> opacity;
        if (child->m_Opacity != 1.0f) {
            opacity.emplace(target, child->m_Opacity);
            frame->SetTarget(&*opacity);
            // Setting the target resets the clip: clip again through the proxy.
            child->ClipFrameToWindow(frame);
        }
        child->Draw(frame);
        // The proxy dies at the end of this pass, so the frame must stop pointing to it first.
        if (opacity)
            frame->SetTarget(opacity->GetTarget());

        // The marks lie one pixel outside the child and use m_Rect, which is relative to this
        // window, so the frame goes back to this window's offset and clip. Focus wins over the
        // border.
        if (child->m_TabStop || child->m_Border) {
            ClipFrameToWindow(frame);
            if (child->HasFocus() && g_bShowFocusMarks)
                child->DrawFocusRect(frame, m_FocusBorderColor);
            else if (child->m_Border)
                child->DrawFocusRect(frame, m_BorderColor);
        }
        frame->SetOffset(savedX, savedY);
        frame->SetClipRect(savedClip);
    }
}

void CJWindow::DrawFocusRect(CFrameInterface* frame, const CPixelColor& color)
{
    frame->DrawRectOutlineLTRB(m_Rect.left - 1, m_Rect.top - 1, m_Rect.right + 1, m_Rect.bottom + 1, color);
}

void CJWindow::DrawText(CFrameInterface* frame, int x, int y, int alignment)
{
    // The two blit objects are shared instances, so their alphas are saved here and restored at
    // the end; a return added in between would leave later drawing dimmed.
    const bool dimmed = !IsEnabledWithParent() || IsDimmed() != 0;
    CBlitType& trans = CBlitTrans::SInstance();
    CBlitType& blackBias = CBlitBlackBias::SBlackBias();
    const float transAlpha = trans.GetAlpha();
    const float blackBiasAlpha = blackBias.GetAlpha();
    if (dimmed) {
        trans.SetAlpha(0.4f);
        blackBias.SetAlpha(0.6f);
    }

    CFont* font = GetFont();
    if (m_Text.IsEmpty()) {
        // nothing
    } else if (m_Text.Compare("/\\") == 0) {
        // Up arrow: a shaft from y - 2 to y + 1 with its wings at y - 1, near the top; the next
        // case has them at y, nearer the lower tip.
        const int px[6][2] = { { 0, -2 }, { 0, -1 }, { 0, 0 }, { 0, 1 }, { -1, -1 }, { 1, -1 } };
        for (const auto& p : px)
            frame->SetPixel(x + p[0], y + p[1], m_HighlightColor);
    } else if (m_Text.Compare("\\/") == 0) {
        const int px[6][2] = { { 0, -2 }, { 0, -1 }, { 0, 0 }, { 0, 1 }, { -1, 0 }, { 1, 0 } };
        for (const auto& p : px)
            frame->SetPixel(x + p[0], y + p[1], m_HighlightColor);
    } else if (m_Text.Compare("><") == 0) {
        frame->DrawLine(x - 3, y - 2, x + 1, y + 2, m_HighlightColor);
        frame->DrawLine(x + 1, y - 2, x - 3, y + 2, m_HighlightColor);
    } else if (font) {
        // 1 centres on x and 2 ends at x; other values start there. A width of 41 moves a centred
        // text 20 to the left.
        if (alignment == 1)
            x -= int(unsigned(font->GetMultiLineTextWidth(m_Text)) >> 1);
        else if (alignment == 2)
            x -= font->GetTextWidth(m_Text);
        if (m_UnderlineStart != kNoUnderline && !dimmed) {
            // The line is a pixel shorter than the letters at either end: x 10, 20 pixels of text
            // before and a letter 8 wide give 31 to 37.
            const int left = x + font->GetTextWidth(m_Text, m_UnderlineStart) + 1;
            int width = 0;
            for (int i = 0; i < m_UnderlineLength; ++i)
                width += font->GetCharWidth(m_Text.GetAtChecked(unsigned(m_UnderlineStart + i)));
            width -= 2;
            int top = y + font->GetLineHeight() + m_TextSpacing / 2;
            // The unsigned compare also catches a negative top; either way the line goes to the
            // last row of the window.
            if (unsigned(top) >= unsigned(GetHeight()))
                top = GetHeight() - 1;
            CPixelColor color;
            color.SetRGBAValid(m_HighlightColor.m_Red, m_HighlightColor.m_Green, m_HighlightColor.m_Blue,
                               int(trans.GetAlpha() * 255.0f));
            frame->FillRectLTRB(left, top, left + width, top + 1, color);
        }
        font->DrawMultiLineText(frame, x, y, m_Text);
    }

    if (dimmed) {
        trans.SetAlpha(transAlpha);
        blackBias.SetAlpha(blackBiasAlpha);
    }
}

void CJWindow::DarkenRect(CFrameInterface* frame, const CRect& rect)
{
    if (frame->GetBitsPerPixel() == 8) {
        if (!s_RemapsBuilt)
            BuildRemaps();
        frame->FillRectBlendLTRB(rect.left, rect.top, rect.right, rect.bottom, s_Remap80);
    } else {
        frame->FillRect(rect, s_BevelDark);
    }
}

void CJWindow::DrawBevelBox(CFont* font, CFrameInterface* frame, const CRect& rect, int raised, int edges,
                            int strong)
{
    // A fifth of the character height is the bevel's thickness: 14 gives 2 rings, and below 5, or
    // without a font, nothing is drawn.
    const int unit = font ? font->GetCharHeight() / 5 : 0;
    if (unit <= 0)
        return;
    const bool eightBit = frame->GetBitsPerPixel() == 8;
    if (!eightBit && (rect.left >= rect.right || rect.top >= rect.bottom))
        return;
    if (eightBit && !s_RemapsBuilt)
        BuildRemaps();
    const CPixelColor& light = strong == 1 ? s_BevelStrongLight : s_BevelLight;
    const CPixelColor& dark = strong == 1 ? s_BevelStrongDark : s_BevelDark;
    const CPixelColor& topLeft = raised ? light : dark;
    const CPixelColor& bottomRight = raised ? dark : light;
    const CColorTable& lighter = strong == 1 ? s_Remap245 : s_Remap200;
    const CColorTable& darker = strong == 1 ? s_Remap40 : s_Remap80;
    const CColorTable& topLeftRemap = raised ? lighter : darker;
    const CColorTable& bottomRightRemap = raised ? darker : lighter;

    CRect r = rect;
    auto fill = [&](int l, int t, int rr, int b, bool isTopLeft) {
        if (eightBit)
            frame->FillRectBlendLTRB(l, t, rr, b, isTopLeft ? topLeftRemap : bottomRightRemap);
        else
            frame->FillRectLTRB(l, t, rr, b, isTopLeft ? topLeft : bottomRight);
    };
    // Bits of edges: 1 left, 2 top, 4 right, 8 bottom. The right edge leaves its corners to top
    // and bottom, and the bottom leaves its first pixel to the left, so those corners are not
    // blended twice.
    for (int ring = 0; ring < unit; ++ring) {
        if (edges & 2)
            fill(r.left, r.top, r.right, r.top + 1, true);
        if (edges & 1)
            fill(r.left, r.top, r.left + 1, r.bottom, true);
        if (edges & 4)
            fill(r.right - 1, r.top + 1, r.right, r.bottom - 1, false);
        if (edges & 8)
            fill(r.left + 1, r.bottom - 1, r.right, r.bottom, false);
        // Stops before the next ring would be empty: 3 pixels shrink to 1, 2 would shrink to 0.
        if (r.GetWidth() < 3 || r.GetHeight() < 3)
            break;
        r.Set(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    }
}
