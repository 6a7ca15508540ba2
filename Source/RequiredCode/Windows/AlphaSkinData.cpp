// The alpha theme's data classes: their class records (the "JWindowSkin" file format), the font
// fallbacks and the power-of-two texture filter.
#include "AlphaSkinData.h"

#include "FontList.h"
#include "Frame.h"
#include "FrameList.h"
#include "JWindow.h"
#include "ListChoiceProperty.h"
#include "ObjectPointerProperty.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

// ---- class records ------------------------------------------------------------------------------

IMPLEMENT_ABSTRACT_CLASS_INFO(CSkinBorder, 0.0f)
{
    // The filter is handed over by address. It is a function-local static, so it outlives this
    // call and is shared by every user of SInstance.
    CLASS_PROPERTY(CListProperty, "Texture/Background Texture", nullptr, m_BackgroundTexture, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0)
        ->SetListFilter(&CFilterFrameListToOnlyPowerOfTwo::SInstance());
    // The default is white at alpha 24 of 255, about 9 percent, so an untextured border gets only
    // a faint tint.
    CLASS_PROPERTY(CColorProperty, "Background Color", nullptr, m_BackgroundColor, PROPERTY_SHOWN,
                   255, 255, 255, 24, CColorProperty::Setter())
        ->SetHasAlpha(true);
}

IMPLEMENT_CLASS_INFO(CClassicSkinBorder, 0.0f)
{
    CLASS_PROPERTY(CIntProperty, "Texture Margin", "Pixels", m_TextureMargin, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    // The defaults make a raised look: the two top colours, for the top and left sides, are faint
    // white, and the two bottom colours, for the right and bottom sides, are black at about half
    // strength.
    CLASS_PROPERTY(CColorProperty, "Top Outer Color", nullptr, m_TopOuterColor, PROPERTY_SHOWN,
                   255, 255, 255, 24, CColorProperty::Setter())
        ->SetHasAlpha(true);
    CLASS_PROPERTY(CColorProperty, "Top Inner Color", nullptr, m_TopInnerColor, PROPERTY_SHOWN,
                   255, 255, 255, 24, CColorProperty::Setter())
        ->SetHasAlpha(true);
    CLASS_PROPERTY(CColorProperty, "Bottom Inner Color", nullptr, m_BottomInnerColor, PROPERTY_SHOWN,
                   0, 0, 0, 128, CColorProperty::Setter())
        ->SetHasAlpha(true);
    CLASS_PROPERTY(CColorProperty, "Bottom Outer Color", nullptr, m_BottomOuterColor, PROPERTY_SHOWN,
                   0, 0, 0, 128, CColorProperty::Setter())
        ->SetHasAlpha(true);
}


// The property names, with their "Texture/", "Frame/" and "Decals/" prefixes, belong to the file
// format. Renaming one breaks the match with files that already use it, while the member behind it
// can be renamed freely.
IMPLEMENT_CLASS_INFO(CAlphaSkinBorder, 0.0f)
{
    CLASS_PROPERTY(CListProperty, "Texture/Top Left Alpha", nullptr, m_TopLeftAlpha, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Texture/Top Right Alpha", nullptr, m_TopRightAlpha, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Texture/Bottom Left Alpha", nullptr, m_BottomLeftAlpha, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Texture/Bottom Right Alpha", nullptr, m_BottomRightAlpha, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CIntProperty, "Texture/Left Side Offset", "Pixels", m_LeftSideOffset, PROPERTY_SHOWN, 0,
                   nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Texture/Top Side Offset", "Pixels", m_TopSideOffset, PROPERTY_SHOWN, 0,
                   nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Texture/Right Side Offset", "Pixels", m_RightSideOffset, PROPERTY_SHOWN, 0,
                   nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Texture/Bottom Side Offset", "Pixels", m_BottomSideOffset, PROPERTY_SHOWN, 0,
                   nullptr, 0, 0);
    // The top left picture also decides whether the frame is drawn at all, so a border that uses
    // any of the other edge or corner pictures has to set this one too.
    CLASS_PROPERTY(CListProperty, "Frame/Top Left Highlight", nullptr, m_TopLeftHighlight, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Frame/Top Center Highlight", nullptr, m_TopCenterHighlight, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Frame/Top Right Highlight", nullptr, m_TopRightHighlight, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Frame/Center Left Highlight", nullptr, m_CenterLeftHighlight, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Frame/Center Right Highlight", nullptr, m_CenterRightHighlight, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Frame/Bottom Left Highlight", nullptr, m_BottomLeftHighlight, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Frame/Bottom Center Highlight", nullptr, m_BottomCenterHighlight,
                   PROPERTY_SHOWN, GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Frame/Bottom Right Highlight", nullptr, m_BottomRightHighlight, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CBoolProperty, "Frame/Overlap Corners", nullptr, m_OverlapCorners, PROPERTY_SHOWN, 0u, nullptr);
    // The spelling of this name is part of the file format as well and has to stay as it is.
    CLASS_PROPERTY(CIntProperty, "Frame/Top Overlap Ammount", nullptr, m_TopOverlapAmount, PROPERTY_SHOWN, 0,
                   nullptr, 0, 0);
    CLASS_PROPERTY(CListProperty, "Frame/Special Top Right Highlight", nullptr, m_SpecialTopRightHighlight,
                   PROPERTY_SHOWN, GetFramesList(), nullptr, nullptr, 0);
    // The alternative name gives this decal a second name besides its path; keep both when
    // changing the property.
    CLASS_PROPERTY(CListProperty, "Decals/Top Center Decal", nullptr, m_TopCenterDecal, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0)
        ->SetAlternativeName("Title Plate");
    CLASS_PROPERTY(CListProperty, "Decals/Bottom Center Decal", nullptr, m_BottomCenterDecal, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Decals/Left Center Decal", nullptr, m_LeftCenterDecal, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Decals/Right Center Decal", nullptr, m_RightCenterDecal, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
}

IMPLEMENT_CLASS_INFO(CAlphaSkinData, 0.0f)
{
    // Default 0 means no font is chosen here, which sends GetGeneralFont to the toolkit's default
    // font. The static text and heading fonts below start at 0 too and then follow the general
    // font.
    CLASS_PROPERTY(CListProperty, "General Font", nullptr, m_GeneralFont, PROPERTY_SHOWN, GetFontList(),
                   nullptr, nullptr, 0);
    // The three theme colours have a last value of 255 and no SetHasAlpha call, unlike the border
    // colours: they are meant as opaque.
    CLASS_PROPERTY(CColorProperty, "Shortcut Key Highlight Color", nullptr, m_ShortcutKeyHighlightColor,
                   PROPERTY_SHOWN, 63, 154, 255, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Background Color", nullptr, m_BackgroundColor, PROPERTY_SHOWN,
                   0, 0, 0, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Select Color", nullptr, m_SelectColor, PROPERTY_SHOWN,
                   101, 91, 85, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CListProperty, "Static Text Control", nullptr, m_StaticTextFont, PROPERTY_SHOWN, GetFontList(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Window/Window Heading Font", nullptr, m_HeadingFont, PROPERTY_SHOWN,
                   GetFontList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CIntProperty, "Window/Window Heading Offset", nullptr, m_WindowHeadingOffset, PROPERTY_SHOWN,
                   0, nullptr, 0, 0);
    // The default is -1 and not 0 because 0 is itself a usable height; -1 asks for a height taken
    // from the font.
    CLASS_PROPERTY(CIntProperty, "Window/Window Contents Offset When Title Present", "Pixels",
                   m_ContentsOffsetWhenTitle, PROPERTY_SHOWN, -1, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Window/Space Between Controls", "Pixels", m_SpaceBetweenControls, PROPERTY_SHOWN,
                   8, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Window/Margin", "Pixels", m_Margin, PROPERTY_SHOWN, 8, nullptr, 0, 0);
    // The window, list box and button borders name a class record here. The pressed and hover
    // borders below pass nullptr in that place and may stay null, so code that uses those two has
    // to test them first.
    CLASS_POINTER_PROPERTY("Window/Window Border", m_pWindowBorder, PROPERTY_SHOWN,
                           CAlphaSkinBorder::SGetClassInfo(), nullptr);
    CLASS_POINTER_PROPERTY("ListBox/ListBox Border", m_pListBoxBorder, PROPERTY_SHOWN,
                           CClassicSkinBorder::SGetClassInfo(), nullptr);
    CLASS_POINTER_PROPERTY("Button/Button Border", m_pButtonBorder, PROPERTY_SHOWN,
                           CClassicSkinBorder::SGetClassInfo(), nullptr);
    CLASS_POINTER_PROPERTY("Button/Pressed Button Border", m_pPressedButtonBorder, PROPERTY_SHOWN, nullptr,
                           nullptr);
    CLASS_POINTER_PROPERTY("Button/Hover Button Border", m_pHoverButtonBorder, PROPERTY_SHOWN, nullptr, nullptr);
    // Counted in fifths of the character height, so the space grows with the font: the default 2
    // with a height of 20 gives 2 * 20 / 5 = 8 pixels.
    CLASS_PROPERTY(CIntProperty, "Button/Space Around Text", "Dialog Pixels", m_SpaceAroundText, PROPERTY_SHOWN,
                   2, nullptr, 0, 0);
    CLASS_PROPERTY(CBoolProperty, "Button/Apply Button Text Offset When Pressed", nullptr,
                   m_ApplyTextOffsetWhenPressed, PROPERTY_SHOWN, 1u, nullptr);
}

// ---- objects ------------------------------------------------------------------------------------

CSkinBorder::CSkinBorder() {}
CSkinBorder::~CSkinBorder()
{
    // C++ runs a derived destructor before this one, so each class level makes this call for
    // itself while its own members still exist. A new derived class with properties needs the same
    // call in its destructor.
    DestructOwnProperties();
}

CFrame* CSkinBorder::GetBackgroundTexture() const
{
    if (m_BackgroundTexture == 0)
        return nullptr;
    // Only 0 answers null. The list answers an index past the end with its first item, and a
    // negative index turns into a very large one through the cast, so a stale index shows the
    // first frame instead of none.
    return GetFramesList()->GetItem(uint32_t(m_BackgroundTexture));
}

CClassicSkinBorder::CClassicSkinBorder()
{
    // Called in the concrete class and not in the empty CSkinBorder constructor, because while a
    // base constructor runs the object does not yet count as the derived class. A new concrete
    // border needs this call too.
    ResetToDefaults();
}

CClassicSkinBorder::~CClassicSkinBorder()
{
    DestructOwnProperties();
}

CAlphaSkinBorder::CAlphaSkinBorder()
{
    ResetToDefaults();
}

CAlphaSkinBorder::~CAlphaSkinBorder()
{
    DestructOwnProperties();
}

CAlphaSkinData::CAlphaSkinData()
{
    ResetToDefaults();
}

CAlphaSkinData::~CAlphaSkinData()
{
    // The borders belong to this object, so a border pointer taken from it must not be used after
    // this point.
    DestructOwnProperties();
}

CFont* CAlphaSkinData::GetGeneralFont() const
{
    if (m_GeneralFont != 0)
        return GetFontList()->GetItem(uint32_t(m_GeneralFont));
    // Read anew at each call and not stored, so a change of the global default shows at the next
    // call.
    return g_pDefaultWindowFont;
}

CFont* CAlphaSkinData::GetStaticTextFont() const
{
    if (m_StaticTextFont != 0)
        return GetFontList()->GetItem(uint32_t(m_StaticTextFont));
    // The fallback has two stages: with static text 0 and general font 3 the answer is font 3;
    // with both 0 it is the default window font.
    return GetGeneralFont();
}

CFont* CAlphaSkinData::GetHeadingFont() const
{
    if (m_HeadingFont != 0)
        return GetFontList()->GetItem(uint32_t(m_HeadingFont));
    // Falls back to the general font directly; a chosen static text font has no effect on
    // headings.
    return GetGeneralFont();
}

// ---- the power-of-two filter --------------------------------------------------------------------

bool CFilterFrameListToOnlyPowerOfTwo::Accept(CVirtualArray*, uint32_t index)
{
    // The list's item access would answer an index past the end with its first item.
    if (!m_pFrameList || index >= m_pFrameList->GetCount())
        return false;
    CFrame* frame = m_pFrameList->GetItem(index);
    if (!frame)
        return false;
    // Either flag rejects the frame. Run-length rows have no fixed place for a pixel, while a
    // wrapping blit has to reach any column directly.
    if (frame->GetFormat() & (FRAME_LAYOUT_RLE8 | FRAME_LAYOUT_RLE_ALPHA))
        return false;
    // Shifting 1 by the stored logarithm gives back the size only for a power of two: 128 has
    // logarithm 7 and 1 << 7 is 128, but no shift gives 100. The sides are tested separately, so
    // 256 x 64 passes.
    return frame->GetWidth() == (1 << frame->GetWidthLog2()) && frame->GetHeight() == (1 << frame->GetHeightLog2());
}

CFilterFrameListToOnlyPowerOfTwo& CFilterFrameListToOnlyPowerOfTwo::SInstance()
{
    // Built at the first call, which is also the only time GetFramesList is asked. The filter
    // keeps that pointer for the rest of the program, so the list has to exist by then and stay in
    // place; with a null list Accept refuses every index.
    static CFilterFrameListToOnlyPowerOfTwo s_Filter(GetFramesList());
    return s_Filter;
}
