// The scene's props that stand still (a timed animation's sprite between two of its plays),
// drawn once into the scene layer the back buffer restores from instead of in every picture.
//
// A prop that has shown the same picture at the same place for a while is baked: the scene layer
// is drawn again over its area with the prop among the scene's pictures, in its list's place
// (behind the middle picture for the back list, over it for the middle list). Where nothing else
// of the back and middle lists reaches its area, the restore from the scene layer then gives
// exactly the pixels the full drawing gives, and the prop is neither marked, restored nor drawn.
// In a picture where the marks of those lists reach its area, the whole area is marked: it is
// restored from the background layer, which never holds the prop, and the prop is drawn in its
// place as every other sprite is. A baked prop that moves, changes its picture or leaves its list
// gives its area back to the scene layer.
#pragma once

#include "Point.h"
#include "Rect.h"

#include <stdint.h>

class CBlitType;
class CDirtyRectFrame;
class CFrameInterface;
class CLayeredSprite;
class CSprite;
class CSpriteList;

class CStillSceneProps
{
public:
    // Updates a prop must stay the same before it is baked.
    static constexpr uint32_t kStillUpdates = 20;
    static constexpr uint32_t kSlots = 4;

    // After every update of the sprite lists: counts how long each prop has stood still, bakes
    // those still long enough and unbakes those that changed (both invalidate the prop's area).
    // With the scene's sprites not shown, nothing stays baked.
    void                Update(CSpriteList* back, CSpriteList* middle, bool spritesShown);
    // Forgets every prop, their areas invalidated (the lists were emptied).
    void                Forget();

    // Draws the list's baked props, in the list's order, into a layer of the scene being drawn
    // (a clipped proxy of it while cells are drawn again: nothing outside the clip changes).
    void                DrawBaked(CSpriteList* list, CFrameInterface* frame) const;

    // At the end of the marking pass of a picture on the back buffer: each baked prop whose area
    // the marks reach is marked whole and drawn this picture; the others are left out of it.
    void                EndMarkPass(CDirtyRectFrame* frame);
    // Whether the picture being drawn on the frame leaves the sprite out (a baked prop that
    // nothing reached). Only between EndMarkPass and EndPicture.
    bool                IsLeftOut(const CSprite* sprite, const CFrameInterface* frame) const;
    void                EndPicture()                        { m_pPictureFrame = nullptr; }

    // The baked prop's area; false when the sprite is not baked.
    bool                GetBakedArea(const CSprite* sprite, CRect& area) const;

    // What a prop's look depends on, and the box its drawing stays inside.
    struct SLook
    {
        const void*     m_pPicture = nullptr;
        float           m_X = 0.0f, m_Y = 0.0f;
        CPoint          m_Pixel;
        float           m_ScaleX = 1.0f, m_ScaleY = 1.0f;
        uint32_t        m_Flags = 0;
        const CBlitType* m_pBlitType = nullptr;
        int32_t         m_SubPixel = 0;
        bool            operator==(const SLook& other) const;
        bool            operator!=(const SLook& other) const    { return !(*this == other); }
    };
    // False when the sprite is no prop that can be baked (a timed animation's sprite of one
    // layer, unscaled, visible, with a picture).
    static bool         SLookOf(CSprite* sprite, SLook& look, CRect& area);

private:
    struct SProp
    {
        const CSprite*      m_pSprite = nullptr;
        const CSpriteList*  m_pList = nullptr;
        SLook               m_Look;
        CRect               m_Area;
        uint32_t            m_StillUpdates = 0;
        bool                m_Baked = false;
        bool                m_LeftOut = false;      // this picture
        bool                m_Seen = false;         // scratch of Update
    };
    SProp*              Find(const CSprite* sprite);
    const SProp*        Find(const CSprite* sprite) const;
    void                Unbake(SProp& prop);

    SProp               m_Props[kSlots];
    uint32_t            m_Count = 0;
    const CFrameInterface* m_pPictureFrame = nullptr;
};
