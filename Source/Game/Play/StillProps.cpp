/*
 * Picks out scene sprites that have kept the same look for long enough and lets them be drawn with
 * the scene layer instead of anew in the picture. Update watches two sprite lists and bakes or
 * unbakes entries of a fixed table, and DrawBaked draws the baked entries of one list. EndMarkPass
 * then settles, for one frame, which baked props can be left out of the picture, and IsLeftOut
 * gives that answer for that frame alone. Baking and unbaking both invalidate the prop's area, so
 * the change shows up on screen. The table holds bare sprite pointers, which must be looked up in
 * their list before they are followed.
 */
#include "StillProps.h"

#include "AnimateAtInterval.h"
#include "BlitNormal.h"
#include "ClippedProxyFrame.h"
#include "DirtyRectFrame.h"
#include "Frame.h"
#include "LayeredSprite.h"
#include "PlayfieldLinks.h"
#include "Sprite.h"
#include "SpriteAI.h"
#include "SpriteList.h"

#include <algorithm>
#include <math.h>

namespace {

// Pixels beyond the picture's bounds that a smoothed drawing at a fractional place may reach.
constexpr int32_t kSmoothingMargin = 2;

// Compares addresses and never follows the sprite pointer, so it can be asked about a sprite that
// may already be gone.
bool InList(const CSpriteList* list, const CSprite* sprite)
{
    for (CSprite* s = list->GetHead(); s; s = s->GetNext())
        if (s == sprite)
            return true;
    return false;
}

void Invalidate(const CRect& area)
{
    PlayfieldLinks::InvalidateRect(area.left, area.top, area.right, area.bottom);
}

// Whether a box of the set's dirty cells reaches the area.
bool SetReaches(const CDirtyRects& set, const CRect& area)
{
    if (!set.MayHaveDirtyCells() || set.GetColumns() == 0 || set.GetRows() == 0)
        return false;
    const int32_t cellWidth = set.GetCellWidth(), cellHeight = set.GetCellHeight();
    const int32_t firstColumn = std::max(0, area.left / cellWidth);
    // Right and bottom are exclusive, hence the -1: with cells 32 wide, an area ending at 64 stops
    // at column 1, not 2.
    const int32_t lastColumn = std::min(int32_t(set.GetColumns()) - 1, (area.right - 1) / cellWidth);
    const int32_t firstRow = std::max(0, area.top / cellHeight);
    const int32_t lastRow = std::min(int32_t(set.GetRows()) - 1, (area.bottom - 1) / cellHeight);
    for (int32_t row = firstRow; row <= lastRow; ++row)
        for (int32_t column = firstColumn; column <= lastColumn; ++column) {
            if (!set.GetCell(uint32_t(column), uint32_t(row)))
                continue;
            const CDirtyRects::CCell& cell = set.GetCellRecord(uint32_t(column), uint32_t(row));
            CRect box;
            // A cell's box is stored relative to the cell: in column 3 of 32-pixel cells, an m_X0
            // of 4 means pixel 100.
            box.Set(column * cellWidth + cell.m_X0, row * cellHeight + cell.m_Y0, column * cellWidth + cell.m_X1,
                    row * cellHeight + cell.m_Y1);
            if (box.Intersects(area))
                return true;
        }
    return false;
}

// Draws the sprite into the proxy's target, then puts back what it changed outside the clip:
// a transformed drawing clips itself to the target alone.
void DrawInsideClip(CSprite* sprite, CClippedProxyFrame* proxy, const CRect& area)
{
    CFrameInterface* target = proxy->GetTarget();
    CRect bounds, reach = area;
    target->GetBounds(bounds);
    const CRect& clip = proxy->GetClipRect();
    if (!reach.Intersect(bounds) || !reach.Intersects(clip))
        return;
    // The copy covers only the given area, so the area must hold all the sprite can paint; pixels
    // changed beyond it would not be put back.
    CFrame saved;
    saved.Create(uint32_t(reach.GetWidth()), uint32_t(reach.GetHeight()), uint32_t(target->GetBitsPerPixel()));
    CBlitType* copy = &CBlitNormal::SInstance();
    CRect from = reach, to;
    to.Set(0, 0, reach.GetWidth(), reach.GetHeight());
    saved.Blit(target, from, to, copy);
    sprite->Draw(target);
    // What it changed outside the clip goes back.
    CRect parts[4];
    const int count = reach.SplitAround(clip, parts);
    for (int i = 0; i < count; ++i) {
        CRect source;
        // The copy starts at 0,0, so places in it are relative to reach: with reach.left at 100, a
        // part starting at 130 is read from 30.
        source.Set(parts[i].left - reach.left, parts[i].top - reach.top, parts[i].right - reach.left,
                   parts[i].bottom - reach.top);
        target->Blit(&saved, source, parts[i], copy);
    }
}

} // namespace

// Exact comparison, floats included, so the smallest move makes a new look. The picture is
// compared by address, not by its pixels.
bool CStillSceneProps::SLook::operator==(const SLook& other) const
{
    return m_pPicture == other.m_pPicture && m_X == other.m_X && m_Y == other.m_Y && m_Pixel.x == other.m_Pixel.x &&
           m_Pixel.y == other.m_Pixel.y && m_ScaleX == other.m_ScaleX && m_ScaleY == other.m_ScaleY &&
           m_Flags == other.m_Flags && m_pBlitType == other.m_pBlitType && m_SubPixel == other.m_SubPixel;
}

// Fills look and area for a sprite that qualifies as a prop. On false they may be untouched or
// half filled, so use them only on true.
bool CStillSceneProps::SLookOf(CSprite* sprite, SLook& look, CRect& area)
{
    // Asked of every scene sprite at every update: the behaviour's own class first, the cheapest
    // answer for the fish, plankton and debris that are no props.
    const CSpriteAI* behaviour = sprite->GetAI();
    // The class must match exactly; a behaviour derived from CAnimateAtInterval does not qualify.
    if (!behaviour || behaviour->GetClassInfo() != CAnimateAtInterval::SGetClassInfo())
        return false;
    CLayeredSprite* layered = dynamic_cast<CLayeredSprite*>(sprite);
    if (!layered || layered->GetLayerCount() != 1 || !(sprite->GetFlags() & SPRITE_VISIBLE) ||
        layered->m_ScaleX != 1.0f || layered->m_ScaleY != 1.0f)
        return false;
    const CSpriteLayer* layer = layered->GetLayer(0);
    CFrame* picture = (layer->m_Flags & SPRITE_LAYER_DRAWN) ? layer->GetFrame() : nullptr;
    if (!picture)
        return false;
    look.m_pPicture = picture;
    look.m_X = sprite->m_Position.x;
    look.m_Y = sprite->m_Position.y;
    look.m_Pixel = sprite->m_PixelPosition;
    look.m_ScaleX = layered->m_ScaleX;
    look.m_ScaleY = layered->m_ScaleY;
    look.m_Flags = sprite->GetFlags();
    look.m_pBlitType = sprite->GetBlitType();
    look.m_SubPixel = GetSubPixelSpriteSwitch();
    const float limit = 1048576.0f;
    // Keeps the conversions to int32_t below in range. The negated form also turns away a NaN, for
    // which every comparison is false.
    if (!(fabsf(look.m_X) < limit && fabsf(look.m_Y) < limit))
        return false;
    CRect bounds;
    picture->GetBounds(bounds);
    // The smoothed drawing's box at the float place, the plain one's at the pixel place, both
    // with room to spare.
    const int32_t left = std::min(int32_t(floorf(look.m_X)), look.m_Pixel.x);
    const int32_t top = std::min(int32_t(floorf(look.m_Y)), look.m_Pixel.y);
    const int32_t right = std::max(int32_t(ceilf(look.m_X)), look.m_Pixel.x);
    const int32_t bottom = std::max(int32_t(ceilf(look.m_Y)), look.m_Pixel.y);
    // For example, x 10.4 at pixel 10 with a picture spanning 0 to 20 gives 10 + 0 - 2 = 8 to 11 +
    // 20 + 2 = 33.
    area.Set(left + bounds.left - kSmoothingMargin, top + bounds.top - kSmoothingMargin,
             right + bounds.right + kSmoothingMargin, bottom + bounds.bottom + kSmoothingMargin);
    return area.left < area.right && area.top < area.bottom;
}

CStillSceneProps::SProp* CStillSceneProps::Find(const CSprite* sprite)
{
    return const_cast<SProp*>(static_cast<const CStillSceneProps*>(this)->Find(sprite));
}

const CStillSceneProps::SProp* CStillSceneProps::Find(const CSprite* sprite) const
{
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Props[i].m_pSprite == sprite)
            return &m_Props[i];
    return nullptr;
}

// Invalidates the area the prop was baked with, so it must run before m_Area is overwritten. On a
// prop that isn't baked it invalidates nothing and can be repeated freely.
void CStillSceneProps::Unbake(SProp& prop)
{
    if (prop.m_Baked)
        Invalidate(prop.m_Area);
    prop.m_Baked = false;
    prop.m_LeftOut = false;
}

// Runs as mark and sweep: entries start unseen, both lists mark the props they still hold, and the
// rest are dropped at the end.
void CStillSceneProps::Update(CSpriteList* back, CSpriteList* middle, bool spritesShown)
{
    for (uint32_t i = 0; i < m_Count; ++i)
        m_Props[i].m_Seen = false;
    for (CSpriteList* list : { back, middle }) {
        for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->GetNext()) {
            SLook look;
            CRect area;
            if (!SLookOf(sprite, look, area))
                continue;
            SProp* prop = Find(sprite);
            // DrawBaked draws a prop only with its own list, so a change of list ends the baking
            // and restarts the count.
            if (prop && prop->m_pList != list) {
                Unbake(*prop);
                prop->m_StillUpdates = 0;
            }
            if (!prop) {
                // With the table full, the sprite simply stays unbaked; places are freed at the
                // end of an update, so it can get one at a later update.
                if (m_Count == kSlots)
                    continue;
                prop = &m_Props[m_Count++];
                *prop = SProp();
                prop->m_pSprite = sprite;
            }
            prop->m_pList = list;
            prop->m_Seen = true;
            if (look != prop->m_Look || area != prop->m_Area) {
                Unbake(*prop);
                prop->m_Look = look;
                prop->m_Area = area;
                // The update that records a look counts as 0. Were kStillUpdates 3, the prop would
                // be baked at the fourth update in a row with that look.
                prop->m_StillUpdates = 0;
            } else if (prop->m_StillUpdates < kStillUpdates) {
                ++prop->m_StillUpdates;
            }
            // Hiding the sprites unbakes them but leaves the count alone, so a prop that stayed
            // still is baked again in the first update that shows them.
            if (!spritesShown) {
                Unbake(*prop);
            } else if (!prop->m_Baked && prop->m_StillUpdates >= kStillUpdates) {
                prop->m_Baked = true;
                Invalidate(prop->m_Area);
            }
        }
    }
    // Props that left their lists, or stopped being props, give their place back.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_Count; ++i) {
        if (!m_Props[i].m_Seen) {
            Unbake(m_Props[i]);
            continue;
        }
        // Closes the gaps in place; kept never passes i, so no unread entry is overwritten. With
        // the second of three dropped, the third moves to index 1.
        m_Props[kept++] = m_Props[i];
    }
    m_Count = kept;
}

void CStillSceneProps::Forget()
{
    for (uint32_t i = 0; i < m_Count; ++i)
        Unbake(m_Props[i]);
    m_Count = 0;
    // Without a frame IsLeftOut answers false until the next EndMarkPass.
    m_pPictureFrame = nullptr;
}

void CStillSceneProps::DrawBaked(CSpriteList* list, CFrameInterface* frame) const
{
    if (!m_Count || !PlayfieldLinks::AreBackgroundFishShown())
        return;
    CClippedProxyFrame* proxy =
        frame->IsKindOf(CClippedProxyFrame::SGetClassInfo()) ? static_cast<CClippedProxyFrame*>(frame) : nullptr;
    // Follows the list rather than the table, so overlapping props keep the list's drawing order.
    for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->GetNext()) {
        const SProp* prop = Find(sprite);
        if (!prop || !prop->m_Baked || prop->m_pList != list)
            continue;
        if (proxy && proxy->GetTarget())
            DrawInsideClip(sprite, proxy, prop->m_Area);
        else
            sprite->Draw(frame);
    }
}

// A baked prop is left out only if it still looks as baked and no dirty cell reaches it. IsLeftOut
// relies on the frame remembered here.
void CStillSceneProps::EndMarkPass(CDirtyRectFrame* frame)
{
    m_pPictureFrame = frame;
    for (uint32_t i = 0; i < m_Count; ++i) {
        SProp& prop = m_Props[i];
        prop.m_LeftOut = false;
        if (!prop.m_Baked)
            continue;
        // A prop whose look changed since the update (or that left its list) is drawn this
        // picture; its old area, which the scene layer holds with the old look, is marked whole
        // too, and drawn again from the next picture on.
        CSprite* sprite = const_cast<CSprite*>(prop.m_pSprite);
        SLook look;
        CRect area;
        const bool present = InList(prop.m_pList, sprite);
        // The order of the tests matters: SLookOf follows the sprite pointer, so it may run only
        // once the list is known to hold the sprite.
        if (!present || !SLookOf(sprite, look, area) || look != prop.m_Look || area != prop.m_Area) {
            frame->FillRect(prop.m_Area, CPixelColor(0, 0, 0, 255));
            if (present)
                sprite->Draw(frame);
            Unbake(prop);
            // Clearing the pointer keeps a new sprite at the same address from being taken for
            // this prop; the next Update drops the entry as unseen.
            if (!present)
                prop.m_pSprite = nullptr;
            continue;
        }
        // Something under or over the prop is being redrawn, so its whole area is marked and it is
        // drawn in this picture. It stays baked and may be left out of the next.
        if (SetReaches(frame->GetRestoreSet(), prop.m_Area)) {
            frame->FillRect(prop.m_Area, CPixelColor(0, 0, 0, 255));
            continue;
        }
        prop.m_LeftOut = true;
    }
}

bool CStillSceneProps::IsLeftOut(const CSprite* sprite, const CFrameInterface* frame) const
{
    // The second test keeps a null frame from matching the field that Forget cleared.
    if (frame != m_pPictureFrame || !m_pPictureFrame)
        return false;
    const SProp* prop = Find(sprite);
    return prop && prop->m_Baked && prop->m_LeftOut;
}

// Leaves area untouched when the sprite has no baked entry.
bool CStillSceneProps::GetBakedArea(const CSprite* sprite, CRect& area) const
{
    const SProp* prop = Find(sprite);
    if (!prop || !prop->m_Baked)
        return false;
    area = prop->m_Area;
    return true;
}
