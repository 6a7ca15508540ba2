// The alpha theme: its class record, window initialisation, skin factories and the drawing of
// classic and alpha skin borders.
#include "JWindowAlphaTheme.h"

#include "BlitNormalWrapAny.h"
#include "BlitNormalWrapPow2.h"
#include "BlitTrans.h"
#include "Frame.h"
#include "FrameInterface.h"
#include "FrameList.h"
#include "JWindow.h"
#include "OffsetClippedProxyFrame.h"
#include "ObjectPointerProperty.h"

#include <algorithm>

#include <string.h>

// Draws window borders from data: a classic border becomes an inset fill with two bevel rings, and
// an alpha border becomes textured bands, masked corners, edge strips and decals. DrawBorder
// paints the background, then calls the window's empty hook, then paints the frame, so the frame
// ends on top. CAlphaBands works out the layout once for both DrawBorderBackground and
// SGetOpaqueBackground, so the area reported as opaque follows what is drawn. Alpha drawing runs
// under a CParentClip, which swaps the surface's clip for the parent's area and restores it on
// leaving. The theme itself only hands its options to windows and creates skins that point back to
// it.
IMPLEMENT_CLASS_INFO(CJWindowAlphaTheme, 0.0f)
{
    // The options pointer may be null, which is why InitWindow and GetWindowTexture test it before
    // use.
    CLASS_POINTER_PROPERTY("Options", m_pOptions, PROPERTY_SHOWN, CAlphaSkinData::SGetClassInfo(), nullptr)
        ->SetOption(false);
}

CJWindowAlphaTheme::CJWindowAlphaTheme()
{
    // The constructor has no initialiser for m_pOptions, so its first value is left to this call.
    ResetToDefaults();
}

CJWindowAlphaTheme::~CJWindowAlphaTheme()
{
    // The options are owned, yet there is no delete here: their release is left to this call.
    DestructOwnProperties();
}

// Without a window or options nothing is set, and the window keeps the values it had. The parent
// is ignored, so everything comes from the options and nothing is inherited.
void CJWindowAlphaTheme::InitWindow(CJWindow* window, CJWindow*)
{
    CAlphaSkinData* options = m_pOptions;
    if (!window || !options)
        return;
    window->SetFont(options->GetGeneralFont());
    window->SetHighlightColor(options->m_ShortcutKeyHighlightColor);
    window->SetTextColorRecord(options->m_BackgroundColor);
    window->SetShadeColor(options->m_SelectColor.m_Red, options->m_SelectColor.m_Green,
                          options->m_SelectColor.m_Blue);
    // Signed bytes of the window: a low byte of 255 is -1, which the window still fills in.
    window->SetSiblingSpacing(int8_t(uint8_t(options->m_SpaceBetweenControls & 0xFF)));
    window->SetOuterMargin(int8_t(uint8_t(options->m_Margin & 0xFF)));
}

// The answer is the same for every window, since the argument is not used. A missing options
// object and a missing border both give null.
CFrame* CJWindowAlphaTheme::GetWindowTexture(CJWindow*)
{
    if (!m_pOptions || !m_pOptions->m_pWindowBorder)
        return nullptr;
    return m_pOptions->m_pWindowBorder->GetBackgroundTexture();
}

CButtonSkin* CJWindowAlphaTheme::CreateButtonSkin(CJButton* button)
{
    // This form of new passes the source file and line to an operator new overload. The skin is
    // given this theme so that it can reach the options later.
    return new (__FILE__, __LINE__) CJWindowAlphaButtonSkin(button, this);
}

CStaticTextSkin* CJWindowAlphaTheme::CreateStaticTextSkin(CJStatic* staticText)
{
    return new (__FILE__, __LINE__) CJWindowAlphaStaticTextSkin(staticText, this);
}

CFrameWindowSkin* CJWindowAlphaTheme::CreateFrameWindowSkin(CJFrameWindow* frameWindow)
{
    return new (__FILE__, __LINE__) CJWindowAlphaFrameWindowSkin(frameWindow, this);
}

// ---- border drawing -----------------------------------------------------------------------------

namespace {

// The index is passed on without a test, and 0 is looked up like any other number. Where 0 means
// that no picture is chosen, go through OptionalFrame instead.
CFrame* FrameAt(int32_t index)
{
    return GetFramesList()->GetItem(uint32_t(index));
}

// A set frame (index not 0), else null.
CFrame* OptionalFrame(int32_t index)
{
    return index != 0 ? FrameAt(index) : nullptr;
}

// A null frame gives (0, 0, 0, 0), which IsEmptyRect treats as empty, so callers can measure a
// missing picture without a test of their own. For a real frame the edges are relative to its hot
// spot, so a right-hand corner picture can have a negative left edge.
CRect BoundsOf(CFrame* frame)
{
    CRect bounds;
    bounds.Set(0, 0, 0, 0);
    if (frame)
        frame->GetBounds(bounds);
    return bounds;
}

// The right and bottom edges are exclusive, so equal edges already mean empty. Crossed edges count
// as empty too, which is what bands and strips become in a window too small for its corners.
bool IsEmptyRect(const CRect& rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Copies sourceRect of the picture to the same rectangle shifted by (dx, dy). The source may be
// larger than the picture when the blit wraps, so one call can tile a whole band. A null picture
// or an empty rectangle draws nothing, so callers pass computed bands unchecked.
void BlitMoved(CFrameInterface* surface, CFrame* source, const CRect& sourceRect, int dx, int dy, CBlitType* blit)
{
    if (!source || IsEmptyRect(sourceRect))
        return;
    CRect from = sourceRect;
    CRect to;
    to.Set(sourceRect.left + dx, sourceRect.top + dy, sourceRect.right + dx, sourceRect.bottom + dy);
    surface->Blit(source, from, to, blit);
}

// The corner pictures of an alpha border around a window of the size given, and the three bands
// of texture between them, relative to the window's top-left corner: the middle one across the
// whole width (and the side offsets beyond it) between the top and bottom corners, and the top
// and bottom ones between the corners at each side (and the top and bottom offsets beyond them).
struct CAlphaBands
{
    // Example: a 200 by 100 window has corners of 16 by 16, with bounds such as (0, 0, 16, 16) at
    // the top left and (-16, -16, 0, 0) at the bottom right, and all side offsets 0. The middle
    // band is then (0, 16, 200, 84), the top one (16, 0, 184, 16) and the bottom one (16, 84, 184,
    // 100).
    CAlphaBands(const CAlphaSkinBorder* alpha, int w, int h)
        : m_TopLeft(OptionalFrame(alpha->m_TopLeftAlpha)), m_TopRight(OptionalFrame(alpha->m_TopRightAlpha)),
          m_BottomLeft(OptionalFrame(alpha->m_BottomLeftAlpha)), m_BottomRight(OptionalFrame(alpha->m_BottomRightAlpha))
    {
        const CRect tl = BoundsOf(m_TopLeft), tr = BoundsOf(m_TopRight), bl = BoundsOf(m_BottomLeft);
        const CRect br = BoundsOf(m_BottomRight);
        // Starts at the window's top edge, so with no top corners the middle band reaches up to
        // row 0. Otherwise the deeper of the two corners decides.
        int topBandEnd = 0;
        if (m_TopLeft)
            topBandEnd = std::max(topBandEnd, tl.bottom);
        if (m_TopRight)
            topBandEnd = std::max(topBandEnd, tr.bottom);
        // Bottom corners hang from the window's bottom edge, so their top is normally negative:
        // with h = 100 and a top of -16 the band starts at 84. The smaller value wins.
        int bottomBandStart = h;
        if (m_BottomLeft)
            bottomBandStart = std::min(bottomBandStart, h + bl.top);
        if (m_BottomRight)
            bottomBandStart = std::min(bottomBandStart, h + br.top);
        m_Middle.Set(-alpha->m_LeftSideOffset, topBandEnd, w + alpha->m_RightSideOffset, bottomBandStart);
        m_Top.Set(m_TopLeft ? tl.right : 0, -alpha->m_TopSideOffset, m_TopRight ? w + tr.left : w, topBandEnd);
        m_Bottom.Set(m_BottomLeft ? bl.right : 0, bottomBandStart, m_BottomRight ? w + br.left : w,
                     h + alpha->m_BottomSideOffset);
    }

    CFrame*             m_TopLeft;
    CFrame*             m_TopRight;
    CFrame*             m_BottomLeft;
    CFrame*             m_BottomRight;
    CRect               m_Middle;
    CRect               m_Top;
    CRect               m_Bottom;
};

// While alive, the surface is clipped to the window's parent's area as the parent's scroll
// position shows it; the clip the surface had is put back at the end.
class CParentClip
{
public:
    // On any other kind of surface the cast gives null and the object does nothing. The window may
    // be null or have no parent; the clip then stays as it was, and the destructor merely sets the
    // same one again.
    CParentClip(CJWindow* window, CFrameInterface* surface)
        : m_pSurface(dynamic_cast<COffsetClippedProxyFrame*>(surface))
    {
        if (!m_pSurface)
            return;
        // The old clip has to be read before SetClipRect replaces it, because the destructor
        // restores from this copy.
        m_pSurface->GetBounds(m_Kept);
        CRect clip;
        if (CJWindowAlphaTheme::SGetParentArea(window, clip))
            m_pSurface->SetClipRect(clip);
    }
    ~CParentClip()
    {
        if (m_pSurface)
            m_pSurface->SetClipRect(m_Kept);
    }
private:
    COffsetClippedProxyFrame* m_pSurface;
    CRect               m_Kept;
};

// The mask takes the texture as it lies where the mask lands, then shapes the corner by its
// transparency.
void DrawCornerMask(CFrameInterface* surface, CFrame* mask, CFrame* texture, int x, int y)
{
    // Neither mask nor texture may be null here. The mask's own pixels are overwritten on each
    // draw, so a mask shared by several windows holds the texture of the last one drawn and must
    // be refilled before every use.
    CRect bounds = BoundsOf(mask);
    CRect source;
    source.Set(bounds.left + x, bounds.top + y, bounds.right + x, bounds.bottom + y);
    const uint32_t runLength = FRAME_LAYOUT_RLE8 | FRAME_LAYOUT_RLE_ALPHA;
    if (mask->GetBytesPerPixel() == 4 && texture->GetBytesPerPixel() == 4 && !(mask->GetFormat() & runLength) &&
        !(texture->GetFormat() & runLength) && mask->GetPixels() && texture->GetPixels()) {
        // A plain 32-bit mask keeps its alpha bytes (a copying blit would replace them): only
        // its colour takes the texture. Like every blit, the texture is read relative to its hot
        // spot, so the corner matches the bands beside it.
        const uint32_t xMask = (uint32_t(1) << texture->GetWidthLog2()) - 1;
        // Wrapping is done with a bit mask, which relies on the texture's width and height being
        // powers of two: a width of 256 has log2 8 and gives 255.
        const uint32_t yMask = (uint32_t(1) << texture->GetHeightLog2()) - 1;
        const int left = source.left - texture->GetXOffset();
        const int top = source.top - texture->GetYOffset();
        // The alpha byte as a word mask, built from the bytes so that it holds on either byte order.
        const uint8_t alphaBytes[4] = { 0, 0, 0, 0xFF };
        // On a little-endian machine this becomes 0xFF000000. A mask pixel 0x80112233 meeting a
        // texture pixel 0xFFAABBCC then turns into 0x80AABBCC: the mask's alpha with the texture's
        // colour.
        uint32_t keep;
        memcpy(&keep, alphaBytes, sizeof(keep));
        const int width = mask->GetWidth();
        // The loop's y and x hide the parameters of the same name only inside the loops, so the
        // BlitAt at the end still gets the corner's position.
        for (int y = 0; y < mask->GetHeight(); ++y) {
            // Row offsets count pixels, so they are multiplied by the 4 bytes of a pixel.
            uint8_t* row = mask->GetPixels() + size_t(mask->GetPlane0RowOffsets()[y]) * 4;
            const uint32_t ty = uint32_t(top + y) & yMask;
            const uint8_t* textureRow = texture->GetPixels() + size_t(texture->GetPlane0RowOffsets()[ty]) * 4;
            // The row in pieces that run along the texture without wrapping.
            for (int x = 0; x < width;) {
                const uint32_t tx = uint32_t(left + x) & xMask;
                // The run ends at the mask's or the texture's right edge, whichever comes first.
                // With left = -3 and a 256-wide texture, tx starts at 253 and the first run is 3
                // pixels; the next one starts at texture column 0.
                const int run = std::min(width - x, int(xMask - tx) + 1);
                uint8_t* to = row + size_t(x) * 4;
                const uint8_t* from = textureRow + size_t(tx) * 4;
                for (int i = 0; i < run; ++i) {
                    uint32_t pixel, colour;
                    memcpy(&pixel, to + size_t(i) * 4, 4);
                    memcpy(&colour, from + size_t(i) * 4, 4);
                    pixel = (pixel & keep) | (colour & ~keep);
                    memcpy(to + size_t(i) * 4, &pixel, 4);
                }
                x += run;
            }
        }
    } else {
        // Other layouts cannot be edited byte by byte as above, so the blitter writes the texture
        // into the mask.
        CRect destination = bounds;
        mask->Blit(texture, source, destination, &CBlitNormalWrapPow2::SInstance());
    }
    surface->BlitAt(mask, x, y, &CBlitTrans::SInstance());
}

} // namespace

// Example: a window at (100, 50) in an unscrolled 640 by 480 parent gets (-100, -50, 540, 430).
// Scrolling the parent by 30 to the right moves the left edge to -70. On false the area is left
// untouched, so the caller must not read it.
bool CJWindowAlphaTheme::SGetParentArea(CJWindow* window, CRect& area)
{
    CJWindow* parent = window ? window->GetParent() : nullptr;
    if (!parent)
        return false;
    const CRect& own = window->GetRect();
    area.left = parent->GetScrollX() - own.left;
    area.top = parent->GetScrollY() - own.top;
    area.right = area.left + parent->GetWidth();
    area.bottom = area.top + parent->GetHeight();
    return true;
}

void CJWindowAlphaTheme::DrawBorder(CJWindow* window, CFrameInterface* surface, const CRect& rect,
                                    CSkinBorder* border, bool drawBackground, bool specialTopRight, bool drawFrame)
{
    // DrawBorderBackground and DrawBorderFrame use the surface and border without testing them, so
    // direct callers must make sure that neither is null. The window may be null: only the hook
    // and the parent clip need it.
    if (!surface || !border)
        return;
    if (drawBackground) {
        DrawBorderBackground(window, surface, rect, border);
        if (window)
            window->EmptyHook();
    }
    if (drawFrame)
        DrawBorderFrame(window, surface, rect, border, specialTopRight);
}

void CJWindowAlphaTheme::DrawBorderBackground(CJWindow* window, CFrameInterface* surface, const CRect& rect,
                                              CSkinBorder* border)
{
    CFrame* texture = border->GetBackgroundTexture();
    CBlitType* wrap = &CBlitNormalWrapPow2::SInstance();
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;

    if (border->IsKindOf(CClassicSkinBorder::SGetClassInfo())) {
        // The margin keeps the fill away from the edges where the bevel rings go. A margin of 2 in
        // a 100 by 40 rectangle leaves (2, 2, 98, 38); one too large for the window leaves an
        // empty area and nothing is drawn.
        const int m = static_cast<CClassicSkinBorder*>(border)->m_TextureMargin;
        CRect area;
        area.Set(rect.left + m, rect.top + m, rect.right - m, rect.bottom - m);
        if (texture)
            BlitMoved(surface, texture, area, 0, 0, wrap);
        else if (!IsEmptyRect(area))
            surface->FillRect(area, border->GetBackgroundColor());
        return;
    }
    if (!border->IsKindOf(CAlphaSkinBorder::SGetClassInfo()))
        return;
    CAlphaSkinBorder* alpha = static_cast<CAlphaSkinBorder*>(border);
    // Made before the first drawing call so that the flat fill is clipped too, and undone on each
    // return below.
    CParentClip clip(window, surface);

    if (!texture) {
        surface->FillRect(rect, border->GetBackgroundColor());
        return;
    }
    const CAlphaBands bands(alpha, w, h);
    // Without corner pictures there is nothing to shape, so one copy covers the rectangle. The
    // side offsets are not applied in this case.
    if (!bands.m_TopLeft && !bands.m_TopRight && !bands.m_BottomLeft && !bands.m_BottomRight) {
        BlitMoved(surface, texture, rect, 0, 0, wrap);
        return;
    }
    // Each corner is placed by its hot spot on the matching corner point of the rectangle, which
    // is why the right and bottom edges are passed unreduced.
    if (bands.m_TopLeft)
        DrawCornerMask(surface, bands.m_TopLeft, texture, rect.left, rect.top);
    if (bands.m_TopRight)
        DrawCornerMask(surface, bands.m_TopRight, texture, rect.right, rect.top);
    if (bands.m_BottomLeft)
        DrawCornerMask(surface, bands.m_BottomLeft, texture, rect.left, rect.bottom);
    if (bands.m_BottomRight)
        DrawCornerMask(surface, bands.m_BottomRight, texture, rect.right, rect.bottom);
    BlitMoved(surface, texture, bands.m_Middle, rect.left, rect.top, wrap);
    BlitMoved(surface, texture, bands.m_Top, rect.left, rect.top, wrap);
    BlitMoved(surface, texture, bands.m_Bottom, rect.left, rect.top, wrap);
}

bool CJWindowAlphaTheme::SGetOpaqueBackground(CJWindow* window, const CRect& rect, CSkinBorder* border, CRect& area)
{
    if (!border || !border->IsKindOf(CAlphaSkinBorder::SGetClassInfo()))
        return false;
    // The wrapping copy writes every pixel of its rectangle from a plain 32-bit picture; a
    // run-length one would be retextured through its shape instead.
    CFrame* texture = border->GetBackgroundTexture();
    if (!texture || !texture->GetPixels() || texture->GetBytesPerPixel() != 4 || texture->GetWidth() <= 0 ||
        texture->GetHeight() <= 0 || (texture->GetFormat() & (FRAME_LAYOUT_RLE8 | FRAME_LAYOUT_RLE_ALPHA)))
        return false;
    CRect parent;
    // A window without a parent reports nothing, although DrawBorderBackground still draws it.
    if (!SGetParentArea(window, parent))
        return false;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const CAlphaBands bands(static_cast<CAlphaSkinBorder*>(border), w, h);
    // Must choose its case just as DrawBorderBackground does. With any corner present only the
    // middle band is reported: the corners blend through their alpha, and a single rectangle
    // cannot also hold the narrower top and bottom bands.
    if (!bands.m_TopLeft && !bands.m_TopRight && !bands.m_BottomLeft && !bands.m_BottomRight)
        area = rect;
    else
        area.Set(rect.left + bands.m_Middle.left, rect.top + bands.m_Middle.top, rect.left + bands.m_Middle.right,
                 rect.top + bands.m_Middle.bottom);
    return area.Intersect(parent);
}

void CJWindowAlphaTheme::DrawBorderFrame(CJWindow* window, CFrameInterface* surface, const CRect& rect,
                                         CSkinBorder* border, bool specialTopRight)
{
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    if (border->IsKindOf(CClassicSkinBorder::SGetClassInfo())) {
        CClassicSkinBorder* classic = static_cast<CClassicSkinBorder*>(border);
        auto fill = [surface](int left, int top, int right, int bottom, const CPixelColor& color) {
            CRect strip;
            strip.Set(left, top, right, bottom);
            if (!IsEmptyRect(strip))
                surface->FillRect(strip, color);
        };
        // Two one-pixel rings, outer then inner. For a 10 by 10 rectangle the outer ring has light
        // strips (0, 0, 10, 1) and (0, 0, 1, 10) and dark strips (9, 1, 10, 9) and (1, 9, 10, 10).
        // The top-right and bottom-left pixels therefore stay light, and the bottom-right one is
        // dark.
        for (int inset = 0; inset < 2; ++inset) {
            const CPixelColor& light = inset == 0 ? classic->m_TopOuterColor : classic->m_TopInnerColor;
            const CPixelColor& dark = inset == 0 ? classic->m_BottomOuterColor : classic->m_BottomInnerColor;
            const int il = l + inset, it = t + inset, ir = r - inset, ib = b - inset;
            fill(il, it, ir, it + 1, light);
            fill(il, it, il + 1, ib, light);
            fill(ir - 1, it + 1, ir, ib - 1, dark);
            fill(il + 1, ib - 1, ir, ib, dark);
        }
        return;
    }
    if (!border->IsKindOf(CAlphaSkinBorder::SGetClassInfo()))
        return;
    CAlphaSkinBorder* alpha = static_cast<CAlphaSkinBorder*>(border);
    // The special picture replaces the usual one only when it is both asked for and set; with
    // index 0 the usual one stays.
    int32_t topRightIndex = alpha->m_TopRightHighlight;
    if (specialTopRight && alpha->m_SpecialTopRightHighlight != 0)
        topRightIndex = alpha->m_SpecialTopRightHighlight;
    CParentClip clip(window, surface);
    // The top-left index switches the whole alpha frame: at 0 the edges, the other corners and the
    // decals are skipped as well.
    if (alpha->m_TopLeftHighlight == 0)
        return;

    // Only the top-left picture is tested: the others draw whatever index they hold.
    CFrame* tlFrame = FrameAt(alpha->m_TopLeftHighlight);
    CFrame* trFrame = FrameAt(topRightIndex);
    CFrame* blFrame = FrameAt(alpha->m_BottomLeftHighlight);
    CFrame* brFrame = FrameAt(alpha->m_BottomRightHighlight);
    CFrame* tcFrame = FrameAt(alpha->m_TopCenterHighlight);
    CFrame* bcFrame = FrameAt(alpha->m_BottomCenterHighlight);
    CFrame* clFrame = FrameAt(alpha->m_CenterLeftHighlight);
    CFrame* crFrame = FrameAt(alpha->m_CenterRightHighlight);
    const CRect tl = BoundsOf(tlFrame), tr = BoundsOf(trFrame), bl = BoundsOf(blFrame), br = BoundsOf(brFrame);
    const CRect tc = BoundsOf(tcFrame), bc = BoundsOf(bcFrame), cl = BoundsOf(clFrame), cr = BoundsOf(crFrame);
    const int w = r - l, h = b - t;
    const int ov = alpha->m_TopOverlapAmount;
    // Separate edges run between the corners and reach a pixel under them at their start;
    // otherwise they run the window's full length beneath the corners.
    const bool separate = alpha->m_OverlapCorners == 0;
    CBlitType* wrap = &CBlitNormalWrapAny::SInstance();

    CRect s;
    // Across its thickness the strip matches the picture's bounds, so the picture repeats only
    // along its length. With w = 200, corners 16 wide and an overlap of 4, it runs from 11 to 188
    // when separate and from -4 to 204 when not.
    s.Set(separate ? tl.right - ov - 1 : -ov, tc.top, (separate ? w + tr.left : w) + ov, tc.bottom);
    BlitMoved(surface, tcFrame, s, l, t, wrap);
    s.Set(separate ? bl.right - 1 : 0, bc.top, separate ? w + br.left : w, bc.bottom);
    BlitMoved(surface, bcFrame, s, l, b, wrap);
    s.Set(cl.left, separate ? tl.bottom - 1 : 0, cl.right, separate ? b + bl.top : b);
    BlitMoved(surface, clFrame, s, l, t, wrap);
    s.Set(cr.left - 1, separate ? tr.bottom - 1 : 0, cr.right, separate ? b + br.top : b);
    BlitMoved(surface, crFrame, s, r, t, wrap);

    CBlitType* trans = &CBlitTrans::SInstance();
    // Corners come after the edges because the strips run underneath them; the other order would
    // let the strips paint over the corners.
    if (tlFrame) surface->BlitAt(tlFrame, l, t, trans);
    if (trFrame) surface->BlitAt(trFrame, r, t, trans);
    if (blFrame) surface->BlitAt(blFrame, l, b, trans);
    if (brFrame) surface->BlitAt(brFrame, r, b, trans);

    // Decals are optional, with 0 meaning none, and are placed by their hot spot at the middle of
    // each side. They come last and so lie over the edges.
    if (CFrame* decal = OptionalFrame(alpha->m_TopCenterDecal))
        surface->BlitAt(decal, l + w / 2, t, trans);
    if (CFrame* decal = OptionalFrame(alpha->m_BottomCenterDecal))
        surface->BlitAt(decal, l + w / 2, b, trans);
    if (CFrame* decal = OptionalFrame(alpha->m_LeftCenterDecal))
        surface->BlitAt(decal, l, t + h / 2, trans);
    if (CFrame* decal = OptionalFrame(alpha->m_RightCenterDecal))
        surface->BlitAt(decal, r, t + h / 2, trans);
}
