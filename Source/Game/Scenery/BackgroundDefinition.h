// Background definitions: one undersea scene behind the board each (the back, middle and front
// pictures, the tile kinds dealt in front of it, the generators that fill its sprite lists when it
// is applied, and the vertical bands of the three depth layers), kept one per file in their list.
#pragma once

#include "ArrayPOD.h"
#include "Object.h"
#include "ObjectArrayTemplate.h"

#include <stdint.h>

class CFrame;
class CSpriteAIBackground;

// The sprite list a generator fills.
enum EBackgroundSpriteLayer : int32_t
{
    kBackgroundLayerForeground = 0,     // "Foreground Sprites": the front list
    kBackgroundLayerBackground = 1      // "Background Sprites": the back list
};

// The depth layers of the scene's creatures; each has its vertical band.
enum EBackgroundDepth : uint32_t
{
    kDepthFront = 0,
    kDepthMiddle = 1,
    kDepthBack = 2
};

// The scene is this tall; a band's lower edge is measured up from it.
constexpr float kSceneHeight = 600.0f;

// One entry of a definition's generator list: count sprites of one behaviour in one list.
class CBackgroundSpriteGenerator : public CObject
{
    DECLARE_CLASS_INFO(CBackgroundSpriteGenerator, CObject)
public:
                        CBackgroundSpriteGenerator();
                        ~CBackgroundSpriteGenerator() override  { DestructOwnProperties(); }

    uint32_t            m_Count;                // "Count": sprites made each time the definition is applied
    int32_t             m_Layer;                // "Layer": EBackgroundSpriteLayer, stored as the code
    CSpriteAIBackground* m_pType;               // "Type": the behaviour prototype; owned; null makes nothing
};

// The generators of a definition, in order, held by value (the object-array property makes, grows
// and frees the storage).
typedef CArray<CBackgroundSpriteGenerator> CBackgroundSpriteGeneratorList;

class CBackgroundDefinition : public CObject
{
    DECLARE_CLASS_INFO(CBackgroundDefinition, CObject)
public:
                        CBackgroundDefinition();
                        ~CBackgroundDefinition() override       { DestructOwnProperties(); }

    // The band in which a creature of the depth layer may take its height: [top, bottom).
    void                GetDepthBand(uint32_t depth, float& top, float& bottom) const;

    // A picture of the scene: the frame list's item, null for 0 (no picture) and past the end.
    static CFrame*      SGetPicture(int32_t index);

    // The list's file pattern: items are "<name>.Background.txt".
    static const char*  GetFileExtensions()                     { return "Background.txt"; }

    int32_t             m_BackgroundImage;      // "Layers/Background Image": frame-list index, behind everything
    int32_t             m_MidGroundImage;       // between the back and the middle sprites; 0 none
    int32_t             m_ForegroundImage;      // between the middle sprites and the board; 0 none
    float               m_FrontMinDistanceFromTop;  // upper edge of the front band
    float               m_FrontDistanceFromBottom;  // its lower edge is 600 minus this
    float               m_MidMinDistanceFromTop;
    float               m_MidDistanceFromBottom;
    float               m_BackMinDistanceFromTop;
    float               m_BackDistanceFromBottom;
    CArrayPOD<int32_t>  m_TileStyles;           // "Tiles/Tile Styles": tile-sheet indexes dealt here
    CBackgroundSpriteGeneratorList m_AutomaticSpriteGenerators;   // the sprites the scene begins with
};

// Every definition under "Resources", named by its file name, sorted by name ignoring case.
class CBackgroundDefinitionList : public CObjectArrayTemplate<CBackgroundDefinition, CBackgroundDefinition>
{
};

// The one definition list, made on the first call and destroyed at exit; the game's start gives
// it its folder.
CBackgroundDefinitionList* GetBackgroundDefinitionList();
// The generator layers' names, by code.
CVirtualArray*          GetBackgroundSpriteLayerList();
