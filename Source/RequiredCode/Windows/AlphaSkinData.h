// The look of the alpha theme as data: borders (classic: four coloured lines; alpha: a texture
// shaped by corner masks and framed by edge, corner and decal pictures) and the theme's option
// object. Their properties are the format of alpha "JWindowSkin" files.
#pragma once

#include "ListFilter.h"
#include "Object.h"
#include "PixelColor.h"

#include <stdint.h>

class CFont;
class CFrame;
class CFrameList;

class CSkinBorder : public CObject
{
    DECLARE_CLASS_INFO(CSkinBorder, CObject)
public:
                        CSkinBorder();
                        ~CSkinBorder() override;

    // The frame tiled over the inside; null when none is chosen (index 0).
    CFrame*             GetBackgroundTexture() const;
    int32_t             GetBackgroundTextureIndex() const   { return m_BackgroundTexture; }
    const CPixelColor&  GetBackgroundColor() const          { return m_BackgroundColor; }

protected:
    int32_t             m_BackgroundTexture;    // frame list index; 0: none
    CPixelColor         m_BackgroundColor;      // the fill without a texture
};

class CClassicSkinBorder : public CSkinBorder
{
    DECLARE_CLASS_INFO(CClassicSkinBorder, CSkinBorder)
public:
                        CClassicSkinBorder();
                        ~CClassicSkinBorder() override;

    CPixelColor         m_TopOuterColor;        // outer line of the top and left sides
    CPixelColor         m_TopInnerColor;
    CPixelColor         m_BottomInnerColor;     // inner line of the right and bottom sides
    CPixelColor         m_BottomOuterColor;
    int32_t             m_TextureMargin;        // inset of the fill from the outer edge
};

class CAlphaSkinBorder : public CSkinBorder
{
    DECLARE_CLASS_INFO(CAlphaSkinBorder, CSkinBorder)
public:
                        CAlphaSkinBorder();
                        ~CAlphaSkinBorder() override;

    // Frame list indexes; 0 is unset where the drawing tests for it.
    int32_t             m_TopLeftAlpha;         // corner masks
    int32_t             m_TopRightAlpha;
    int32_t             m_BottomLeftAlpha;
    int32_t             m_BottomRightAlpha;
    int32_t             m_LeftSideOffset;       // how far the texture reaches beyond each side
    int32_t             m_TopSideOffset;
    int32_t             m_RightSideOffset;
    int32_t             m_BottomSideOffset;
    int32_t             m_TopLeftHighlight;     // unset: no frame at all
    int32_t             m_TopCenterHighlight;
    int32_t             m_TopRightHighlight;
    int32_t             m_CenterLeftHighlight;
    int32_t             m_CenterRightHighlight;
    int32_t             m_BottomLeftHighlight;
    int32_t             m_BottomCenterHighlight;
    int32_t             m_BottomRightHighlight;
    int32_t             m_TopCenterDecal;
    int32_t             m_BottomCenterDecal;
    int32_t             m_LeftCenterDecal;
    int32_t             m_RightCenterDecal;
    int32_t             m_SpecialTopRightHighlight; // top right of frame windows with a close button
    uint32_t            m_OverlapCorners;       // edges run under the corners
    int32_t             m_TopOverlapAmount;     // the top edge is this much longer at both ends
};

class CAlphaSkinData : public CObject
{
    DECLARE_CLASS_INFO(CAlphaSkinData, CObject)
public:
                        CAlphaSkinData();
                        ~CAlphaSkinData() override;

    // The chosen font, else the toolkit's default window font.
    CFont*              GetGeneralFont() const;
    // The chosen font, else as GetGeneralFont.
    CFont*              GetStaticTextFont() const;
    CFont*              GetHeadingFont() const;

    CSkinBorder*        m_pWindowBorder;        // owned; frame windows
    int32_t             m_WindowHeadingOffset;  // the caption is drawn at this plus 5
    int32_t             m_ContentsOffsetWhenTitle; // caption height; -1: from the font
    int32_t             m_SpaceBetweenControls;
    int32_t             m_Margin;
    CSkinBorder*        m_pListBoxBorder;       // owned; kept with the theme only
    CSkinBorder*        m_pButtonBorder;        // owned
    CSkinBorder*        m_pPressedButtonBorder; // owned; may be null
    CSkinBorder*        m_pHoverButtonBorder;   // owned; may be null
    CPixelColor         m_ShortcutKeyHighlightColor;
    CPixelColor         m_BackgroundColor;      // the windows' text colour
    CPixelColor         m_SelectColor;          // the windows' shade colour
    int32_t             m_SpaceAroundText;      // fifths of the font's character height
    uint32_t            m_ApplyTextOffsetWhenPressed;
    int32_t             m_GeneralFont;          // font list indexes; 0: the fallback
    int32_t             m_StaticTextFont;
    int32_t             m_HeadingFont;
};

// Accepts the frames that the power-of-two wrapping blit can tile: present, not run-length
// coded, both sizes powers of two.
class CFilterFrameListToOnlyPowerOfTwo : public CListFilter
{
public:
    explicit            CFilterFrameListToOnlyPowerOfTwo(CFrameList* frames) : m_pFrameList(frames) {}
    // The list argument is not used: the filter tests its own frame list.
    bool                Accept(CVirtualArray* list, uint32_t index) override;

    // The filter of "Texture/Background Texture".
    static CFilterFrameListToOnlyPowerOfTwo& SInstance();

private:
    CFrameList*         m_pFrameList;           // not owned
};
