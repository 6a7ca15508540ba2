/*
 * Describes background definitions and their sprite generators to the property system, and hands
 * out the shared lists that go with them. The class records hold names, choices and defaults, and
 * the constructors take their values from there through ResetToDefaults. At run time the scenery
 * asks a definition for the height band of a depth layer, and fetches pictures by their index in
 * the frame list. Both lists are function statics, built on first use.
 */
#include "BackgroundDefinition.h"

#include "ArrayProperty.h"
#include "FrameList.h"
#include "ListChoiceProperty.h"
#include "ObjectPointerProperty.h"
#include "PropertyTypes.h"
#include "SpriteAIBackground.h"
#include "TileStyleSheet.h"

namespace {

// The codes are the EBackgroundSpriteLayer values that m_Layer stores, so the table and the enum
// must change together.
const CCodeTableEntry kSpriteLayers[] = {
    { kBackgroundLayerForeground, "Foreground Sprites", nullptr },
    { kBackgroundLayerBackground, "Background Sprites", nullptr },
    { 2, nullptr, nullptr },
};

// With these defaults a band runs from 40 down to 600 - 100 = 500.
constexpr float kDefaultDistanceFromTop = 40.0f;
constexpr float kDefaultDistanceFromBottom = 100.0f;

} // namespace

CVirtualArray* GetBackgroundSpriteLayerList()
{
    static CCodeTableList s_List(kSpriteLayers);
    return &s_List;
}

// ---- class records ------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CBackgroundSpriteGenerator, 1.0f)
{
    CLASS_POINTER_PROPERTY("Type", m_pType, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_PROPERTY(CUintProperty, "Count", nullptr, m_Count, PROPERTY_SHOWN, 0u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CListProperty, "Layer", nullptr, m_Layer, PROPERTY_SHOWN, GetBackgroundSpriteLayerList(), nullptr,
                   nullptr, 0);
}

// The six limits differ in name, member and default alone; the macro keeps their unit and flags
// alike.
#define LIMIT_PROPERTY(name, member, defaultValue)                                                  \
    CLASS_PROPERTY(CFloatProperty, name, "Pixels", member, PROPERTY_SHOWN, defaultValue, nullptr, 0.0f, 0.0f, 0.0f)

IMPLEMENT_CLASS_INFO(CBackgroundDefinition, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Layers/Background Image", nullptr, m_BackgroundImage, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0)
        ->SetDescription("This image is behind everything including the background sprites");
    CLASS_PROPERTY(CListProperty, "Layers/Mid Ground Image", nullptr, m_MidGroundImage, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Layers/Foreground Image", nullptr, m_ForegroundImage, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_OBJECT_ARRAY_PROPERTY("Automatic Sprites/Automatic Sprite Generators", m_AutomaticSpriteGenerators,
                                PROPERTY_SHOWN, nullptr);
    // Describes one element of m_TileStyles, an index into the tile style sheets; the array
    // property below needs it, so it is made first.
    CListProperty* style = ELEMENT_PROPERTY(CListProperty, int32_t, "Tile Style", PROPERTY_SHOWN,
                                            GetTileStyleSheetArray(), nullptr, nullptr, 0);
    CLASS_ARRAY_PROPERTY("Tiles/Tile Styles", m_TileStyles, PROPERTY_SHOWN, nullptr, style);
    LIMIT_PROPERTY("Limits/Front Min Distance From Top", m_FrontMinDistanceFromTop, kDefaultDistanceFromTop);
    LIMIT_PROPERTY("Limits/Front Distance From Bottom", m_FrontDistanceFromBottom, kDefaultDistanceFromBottom);
    LIMIT_PROPERTY("Limits/Mid Min Distance From Top", m_MidMinDistanceFromTop, kDefaultDistanceFromTop);
    LIMIT_PROPERTY("Limits/Mid Distance From Bottom", m_MidDistanceFromBottom, kDefaultDistanceFromBottom);
    LIMIT_PROPERTY("Limits/Back Min Distance From Top", m_BackMinDistanceFromTop, kDefaultDistanceFromTop);
    LIMIT_PROPERTY("Limits/Back Distance From Bottom", m_BackDistanceFromBottom, kDefaultDistanceFromBottom);
}

#undef LIMIT_PROPERTY

// ---- objects ------------------------------------------------------------------------------------

CBackgroundSpriteGenerator::CBackgroundSpriteGenerator()
{
    ResetToDefaults();
}

CBackgroundDefinition::CBackgroundDefinition()
{
    ResetToDefaults();
}

// The lower edge is stored as a distance from the bottom and turned into a scene height here: a
// distance of 100 gives 500. The upper distance and the bottom distance must add up to less than
// 600 for the band to have any height.
void CBackgroundDefinition::GetDepthBand(uint32_t depth, float& top, float& bottom) const
{
    switch (depth) {
    case kDepthFront:
        top = m_FrontMinDistanceFromTop;
        bottom = kSceneHeight - m_FrontDistanceFromBottom;
        break;
    case kDepthMiddle:
        top = m_MidMinDistanceFromTop;
        bottom = kSceneHeight - m_MidDistanceFromBottom;
        break;
    // Any depth other than front and middle takes the back band, so both outputs are set for every
    // value.
    default:
        top = m_BackMinDistanceFromTop;
        bottom = kSceneHeight - m_BackDistanceFromBottom;
        break;
    }
}

CFrame* CBackgroundDefinition::SGetPicture(int32_t index)
{
    // The sign is tested before the cast, because a negative index would become a huge unsigned
    // one; 0 stands for no picture.
    return index > 0 ? GetFramesList()->GetItem(uint32_t(index)) : nullptr;
}

// ---- the list -----------------------------------------------------------------------------------

CBackgroundDefinitionList* GetBackgroundDefinitionList()
{
    static CBackgroundDefinitionList s_List;
    return &s_List;
}
