// The playfield's drawing: the scene's layers, the board in a static and an animated pass, the
// marks on the cells, the level editor's additions, the per-update cell dirty tracking that
// chooses a cell's pass, the depth lists of new scene sprites, the level selection's board
// preview, and the player records' mice.
#include "Playfield.h"

#include "BackgroundDefinition.h"
#include "BlitNormal.h"
#include "BlitTrans.h"
#include "BoardEffects.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "CheckedCast.h"
#include "ClippedProxyFrame.h"
#include "DirtyRectFrame.h"
#include "FishAI.h"
#include "FlocktapRules.h"
#include "FlockingSimulationAI.h"
#include "Font.h"
#include "FontList.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "Hud.h"
#include "HudOptions.h"
#include "PlayfieldFrontEndCalls.h"
#include "PlayfieldLinks.h"
#include "PlayfieldPlayer.h"
#include "Sprite.h"
#include "SpriteList.h"
#include "StandAloneFrame.h"
#include "Tile.h"
#include "TileStyleSheet.h"
#include "TrackedAllocator.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// The cell pictures, looked up on the first draw that needs each and kept for the run.
enum ECellPicture
{
    kPictureBox,
    kPictureStrongBox,
    kPictureBrokenBox,
    kPictureLocked,
    kPictureDoubleLocked,
    kPictureNoMove,
    kPictureCount
};

const char* const kCellPictureNames[kPictureCount] = { "Box01",         "Strong Box01",        "Broken Box 01",
                                                       "lockedOverlay", "DoublelockedOverlay", "NoMove" };
// How many consecutive frame-list entries each box picture has, starting at the named one.
constexpr uint32_t kWoodenBoxRun = 10;
constexpr uint32_t kStrongBoxRun = 10;
constexpr uint32_t kBrokenBoxRun = 5;

int64_t g_CellPictureIndexes[kPictureCount] = { -1, -1, -1, -1, -1, -1 };
// The level editor's title font, looked up (it must exist) on the first draw and kept as well.
int64_t g_TitleFontIndex = -1;

uint32_t CellPictureIndex(ECellPicture picture)
{
    if (g_CellPictureIndexes[picture] < 0)
        g_CellPictureIndexes[picture] = GetFramesList()->FindIndexOrDie(kCellPictureNames[picture], -1);
    return uint32_t(g_CellPictureIndexes[picture]);
}

CFrame* FramePicture(int32_t index)
{
    return index != 0 ? GetFramesList()->GetItem(uint32_t(index)) : nullptr;
}

// The pictures of one pass over the board, each fetched from its list on its first use in the
// pass and kept to the pass's end. A fetch loads the item when it must and stamps its access time
// from the clock; every cell of a pass is drawn at one moment, so one fetch per picture a pass
// touches gives the lists the same items, loaded and stamped, as a fetch per cell, without the
// clock read per cell. Past the few slots a pass needs, pictures are fetched as they come.
class CPassPictures
{
public:
    CFrame*             Frame(uint32_t index)
    {
        for (uint32_t i = 0; i < m_FrameCount; ++i)
            if (m_Frames[i].m_Index == index)
                return m_Frames[i].m_Frame;
        CFrame* picture = GetFramesList()->GetItem(index);
        if (m_FrameCount < kSlots)
            m_Frames[m_FrameCount++] = CFrameSlot { index, picture };
        return picture;
    }
    CFrame*             Cell(ECellPicture picture)          { return Frame(CellPictureIndex(picture)); }
    CFrame*             Art(int32_t index)                  { return index != 0 ? Frame(uint32_t(index)) : nullptr; }
    // The tile's style sheet's picture; null without a sheet.
    CFrame*             TileStyle(const CTile* tile)
    {
        const uint32_t style = tile->GetTileStyle();
        for (uint32_t i = 0; i < m_StyleCount; ++i)
            if (m_Styles[i].m_Style == style)
                return m_Styles[i].m_Frame;
        CTileStyleSheet* sheet = tile->GetTileStyleSheet();
        CFrame* picture = sheet ? Frame(uint32_t(sheet->GetImage())) : nullptr;
        if (m_StyleCount < kSlots)
            m_Styles[m_StyleCount++] = CStyleSlot { style, picture };
        return picture;
    }

private:
    static constexpr uint32_t kSlots = 32;
    struct CFrameSlot
    {
        uint32_t        m_Index;
        CFrame*         m_Frame;
    };
    struct CStyleSlot
    {
        uint32_t        m_Style;
        CFrame*         m_Frame;
    };
    CFrameSlot          m_Frames[kSlots];
    uint32_t            m_FrameCount = 0;
    CStyleSlot          m_Styles[kSlots];
    uint32_t            m_StyleCount = 0;
};

// Halves away from zero.
int32_t RoundToInt(float value)
{
    return int32_t(lroundf(value));
}

// The colour with its alpha scaled by the fade and rounded.
CPixelColor Faded(const CPixelColor& color, float fade)
{
    return CPixelColor(color.m_Red, color.m_Green, color.m_Blue, RoundToInt(float(color.m_Alpha) * fade));
}

void SetDirtyMode(CFrameInterface* frame, uint32_t mode)
{
    if (frame->IsKindOf(CDirtyRectFrame::SGetClassInfo()))
        static_cast<CDirtyRectFrame*>(frame)->SetDirtyMode(mode);
}

// Static content repaints only inside areas already dirty, unless the level editor is open, when
// everything is painted and marked.
void EnterStaticMode(CFrameInterface* frame)
{
    SetDirtyMode(frame, IsLevelEditorOpen() ? DirtyModeNormal : DirtyModeUnderlay);
}

// One of the scene's own pictures, when a definition is in use, the pictures are shown and it names
// one.
CFrame* ShownScenePicture(const CBackgroundDefinition* scene, int32_t CBackgroundDefinition::*picture)
{
    if (!scene || !PlayfieldLinks::IsBackgroundImageShown())
        return nullptr;
    return CBackgroundDefinition::SGetPicture(scene->*picture);
}

// Whether a static pass can change the frame: in the underlay mode only areas already dirty take
// paint, so with none (a frame at rest) there is nothing to draw and no picture need be fetched.
bool StaticPassCanDraw(CFrameInterface* frame)
{
    if (!frame->IsKindOf(CDirtyRectFrame::SGetClassInfo()))
        return true;
    CDirtyRectFrame* dirtyFrame = static_cast<CDirtyRectFrame*>(frame);
    if (dirtyFrame->GetDirtyMode() != DirtyModeUnderlay)
        return true;
    const CDirtyRects& restore = dirtyFrame->GetRestoreSet();
    if (!restore.MayHaveDirtyCells())
        return false;
    for (uint32_t row = 0; row < restore.GetRows(); ++row)
        for (uint32_t column = 0; column < restore.GetColumns(); ++column)
            if (restore.GetCell(column, row))
                return true;
    return false;
}

void Blit(CFrameInterface* frame, CFrameInterface* picture, int32_t x, int32_t y)
{
    if (picture)
        frame->BlitAt(picture, x, y, &CBlitTrans::SInstance());
}

// The back buffer's slot for the hover mark's kept area (the display keeps its own in slot 0).
constexpr uint32_t kHoverKeptSlot = 1;

// The hover mark last kept on a back buffer, with what its look depends on beside its place.
struct SKeptHover
{
    const CDirtyRectFrame*  m_pFrame = nullptr;
    const CFrameInterface*  m_pPicture = nullptr;
    float                   m_Alpha = 0.0f;
};
SKeptHover g_KeptHover;

// The hover mark. On the game's back buffer it is kept (CDirtyRectFrame::KeepArea, in parts)
// while its picture, place and strength stay the same: the resting pointer's mark is neither
// restored nor drawn again, but where something reached it (the pointer drawn over it, a fish
// under it), and only there.
void DrawHoverMark(CFrameInterface* frame, CFrameInterface* picture, int32_t x, int32_t y)
{
    if (!picture)
        return;
    CDirtyRectFrame* back = frame->IsKindOf(CDirtyRectFrame::SGetClassInfo()) ? static_cast<CDirtyRectFrame*>(frame)
                                                                               : nullptr;
    CRect bounds, area;
    picture->GetBounds(bounds);
    if (!back || back->GetDirtyMode() != DirtyModeNormal || !CFrameInterface::SMoveRect(bounds, x, y, area)) {
        Blit(frame, picture, x, y);
        return;
    }
    const float alpha = CBlitTrans::SInstance().GetAlpha();
    const bool same = g_KeptHover.m_pFrame == back && g_KeptHover.m_pPicture == picture &&
                      g_KeptHover.m_Alpha == alpha && back->IsAreaKept(area, CRect(), kHoverKeptSlot);
    // Drawn to stay: sent, not restored with the next picture.
    back->SetDirtyMode(DirtyModePersistent);
    if (same) {
        CRect released[CDirtyRectFrame::kReleasedCapacity];
        const uint32_t count = back->GetReleasedPartCount(kHoverKeptSlot);
        for (uint32_t i = 0; i < count; ++i)
            released[i] = back->GetReleasedPart(i, kHoverKeptSlot);
        CClippedProxyFrame clipped(back);
        for (uint32_t i = 0; i < count; ++i) {
            clipped.SetClipRect(released[i]);
            Blit(&clipped, picture, x, y);
        }
    } else {
        back->ReleaseKeptArea(kHoverKeptSlot);
        Blit(back, picture, x, y);
    }
    back->SetDirtyMode(DirtyModeNormal);
    back->KeepArea(area, CRect(), true, kHoverKeptSlot);
    g_KeptHover.m_pFrame = back;
    g_KeptHover.m_pPicture = picture;
    g_KeptHover.m_Alpha = alpha;
}

// The frame-list index of the box a cell's state calls for.
uint32_t BoxPictureOf(const CTile* tile, bool doubleCompletion)
{
    if (tile->HasBeenCompleted())
        return CellPictureIndex(kPictureBrokenBox) + tile->m_VariantNumber % kBrokenBoxRun;
    if (!tile->HasBeenPartiallyCompleted() && doubleCompletion)
        return CellPictureIndex(kPictureStrongBox) + tile->m_VariantNumber % kStrongBoxRun;
    return CellPictureIndex(kPictureBox) + tile->m_VariantNumber % kWoodenBoxRun;
}

// Whether the picture, drawn as the static pass draws a cell ("Transparent Mask" at full
// opacity, its hot spot on the cell's corner) into a frame of the depth, gives every pixel of the
// cell bytes that do not depend on what lay there: drawn over all-zero and over all-one bytes, it
// leaves the same cell. Every blend of the depths moves a pixel it does not copy by an amount
// that depends on it, so only a copy of the whole cell passes. Kept per list entry, item and
// depth: an entry's picture does not change while the game runs (a reloaded item is asked anew).
struct CWholeCellMemo
{
    uint32_t            m_Index;
    const CFrameInterface* m_Picture;       // the list's item when it was asked
    int                 m_Depth;
    bool                m_Whole;
};
constexpr uint32_t kWholeCellMemoSlots = 64;
CWholeCellMemo g_WholeCellMemos[kWholeCellMemoSlots];
uint32_t g_WholeCellMemoCount = 0;      // forgotten with the cell pictures
uint32_t g_WholeCellMemoNext = 0;       // the slot a new answer takes once all are used

bool PaintsWholeCell(uint32_t index, CFrameInterface* picture, int depth)
{
    for (uint32_t i = 0; i < g_WholeCellMemoCount; ++i)
        if (g_WholeCellMemos[i].m_Index == index && g_WholeCellMemos[i].m_Picture == picture &&
            g_WholeCellMemos[i].m_Depth == depth)
            return g_WholeCellMemos[i].m_Whole;
    bool whole = depth == 16 || depth == 24 || depth == 32;
    CFrame under[2];
    for (int i = 0; i < 2 && whole; ++i) {
        under[i].Create(PLAYFIELD_CELL_SIZE, PLAYFIELD_CELL_SIZE, uint32_t(depth));
        whole = under[i].GetPixels() != nullptr;
        if (whole) {
            under[i].FillBytes(i ? 0xFF : 0x00);
            CBlitTrans& blit = CBlitTrans::SInstance();
            blit.SetAlpha(1.0f);
            under[i].BlitAt(picture, 0, 0, &blit);
        }
    }
    const size_t rowBytes = size_t(PLAYFIELD_CELL_SIZE) * size_t(depth / 8);
    for (int32_t row = 0; row < PLAYFIELD_CELL_SIZE && whole; ++row) {
        const uint8_t* first = under[0].GetPixels() + size_t(under[0].GetPlane0RowOffsets()[row]) * size_t(depth / 8);
        const uint8_t* second = under[1].GetPixels() + size_t(under[1].GetPlane0RowOffsets()[row]) * size_t(depth / 8);
        whole = memcmp(first, second, rowBytes) == 0;
    }
    // Reloaded items bring new answers: once the slots are all used, the oldest gives way.
    const CWholeCellMemo memo { index, picture, depth, whole };
    if (g_WholeCellMemoCount < kWholeCellMemoSlots) {
        g_WholeCellMemos[g_WholeCellMemoCount++] = memo;
    } else {
        g_WholeCellMemos[g_WholeCellMemoNext] = memo;
        g_WholeCellMemoNext = (g_WholeCellMemoNext + 1) % kWholeCellMemoSlots;
    }
    return whole;
}

// The parts of a scene picture blended over the scene in the underlay mode that can change a
// pixel: the back buffer's 32-pixel cells in which some pixel of the picture has alpha, each
// row's runs of them joined with a run of the same columns that ends on the row above. A clear
// pixel leaves the pixel beneath it as it is in every blend onto 32 bits, so the picture blended
// piece by piece gives the same bytes, and the restored areas where it is clear (much of the
// open water) are neither read nor blended. Kept per list entry, item and bounds, as the whole-cell
// answers are: an entry's picture does not change while the game runs.
struct CScenePieces
{
    int32_t             m_Index;
    const CFrame*       m_Picture;
    CRect               m_Bounds;           // the picture's, its hot spot at the origin
    std::vector<CRect>  m_Pieces;
};
constexpr uint32_t kScenePieceSlots = 4;
constexpr int32_t kPieceCell = 32;
CScenePieces g_ScenePieces[kScenePieceSlots];
uint32_t g_ScenePieceCount = 0;         // forgotten with the cell pictures
uint32_t g_ScenePieceNext = 0;          // the slot a new picture takes once all are used

int32_t FloorDiv(int32_t value, int32_t by)
{
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

// In the coordinates the picture is blended at (its hot spot at the origin), in cells of the
// back buffer's grid.
void FindScenePieces(CFrame* picture, std::vector<CRect>& pieces)
{
    pieces.clear();
    CRect bounds;
    picture->GetBounds(bounds);
    const uint8_t* pixels = picture->GetPixels();
    const uint32_t* rows = picture->GetPlane0RowOffsets();
    const int32_t firstColumn = FloorDiv(bounds.left, kPieceCell);
    const int32_t columns = FloorDiv(bounds.right - 1, kPieceCell) - firstColumn + 1;
    std::vector<uint8_t> shown(static_cast<size_t>(columns));
    for (int32_t top = FloorDiv(bounds.top, kPieceCell) * kPieceCell; top < bounds.bottom; top += kPieceCell) {
        const int32_t from = std::max(top, bounds.top), to = std::min(top + kPieceCell, bounds.bottom);
        std::fill(shown.begin(), shown.end(), uint8_t(0));
        for (int32_t y = from; y < to; ++y) {
            const uint8_t* row = pixels + size_t(rows[y - bounds.top]) * 4;
            for (int32_t x = bounds.left; x < bounds.right; ++x)
                shown[size_t(FloorDiv(x, kPieceCell) - firstColumn)] |= row[size_t(x - bounds.left) * 4 + 3];
        }
        for (int32_t column = 0; column < columns;) {
            if (!shown[size_t(column)]) {
                ++column;
                continue;
            }
            int32_t end = column + 1;
            while (end < columns && shown[size_t(end)])
                ++end;
            CRect run;
            run.Set(std::max((firstColumn + column) * kPieceCell, bounds.left), from,
                    std::min((firstColumn + end) * kPieceCell, bounds.right), to);
            column = end;
            bool joined = false;
            for (CRect& piece : pieces)
                if (piece.left == run.left && piece.right == run.right && piece.bottom == run.top) {
                    piece.bottom = run.bottom;
                    joined = true;
                    break;
                }
            if (!joined)
                pieces.push_back(run);
        }
    }
}

// The pieces of the scene picture of the list entry when it is blended onto the frame in the
// underlay mode, 32 bits onto 32 bits; null otherwise, and then the picture is blended whole.
const std::vector<CRect>* UnderlayPieces(CFrameInterface* frame, int32_t index, CFrame* picture)
{
    if (!frame->IsKindOf(CDirtyRectFrame::SGetClassInfo()) ||
        static_cast<CDirtyRectFrame*>(frame)->GetDirtyMode() != DirtyModeUnderlay || frame->GetBitsPerPixel() != 32 ||
        picture->GetBitsPerPixel() != 32 || !picture->GetPixels() || picture->GetWidth() <= 0 ||
        picture->GetHeight() <= 0)
        return nullptr;
    CRect bounds;
    picture->GetBounds(bounds);
    for (uint32_t i = 0; i < g_ScenePieceCount; ++i) {
        const CScenePieces& kept = g_ScenePieces[i];
        if (kept.m_Index == index && kept.m_Picture == picture && kept.m_Bounds == bounds)
            return &kept.m_Pieces;
    }
    uint32_t slot = g_ScenePieceCount;
    if (g_ScenePieceCount < kScenePieceSlots) {
        ++g_ScenePieceCount;
    } else {
        slot = g_ScenePieceNext;
        g_ScenePieceNext = (g_ScenePieceNext + 1) % kScenePieceSlots;
    }
    CScenePieces& pieces = g_ScenePieces[slot];
    pieces.m_Index = index;
    pieces.m_Picture = picture;
    pieces.m_Bounds = bounds;
    FindScenePieces(picture, pieces.m_Pieces);
    return &pieces.m_Pieces;
}

// One of the scene's pictures over the whole screen with the transparent mask.
void BlendScenePicture(CFrameInterface* frame, int32_t index, CFrame* picture)
{
    CBlitType* trans = &CBlitTrans::SInstance();
    const std::vector<CRect>* pieces = UnderlayPieces(frame, index, picture);
    if (!pieces) {
        frame->BlitAt(picture, 0, 0, trans);
        return;
    }
    for (const CRect& piece : *pieces)
        frame->BlitAtClipped(picture, 0, 0, piece, trans);
}

} // namespace

void CBrinewickPlayfield::SForgetCellPictures()
{
    for (int64_t& index : g_CellPictureIndexes)
        index = -1;
    g_TitleFontIndex = -1;
    SForgetWholeCells();
}

void CBrinewickPlayfield::SForgetWholeCells()
{
    g_WholeCellMemoCount = 0;
    g_WholeCellMemoNext = 0;
    g_ScenePieceCount = 0;
    g_ScenePieceNext = 0;
}

// ---- the scene ------------------------------------------------------------------------------------

void CBrinewickPlayfield::Draw(CFrameInterface* frame)
{
    DrawScene(frame);
    m_StillProps.EndPicture();
    if (m_pBoard || m_pHud->GetPhase() == kHudEndOfLevel)
        m_pHud->Draw(frame);
}

void CBrinewickPlayfield::DrawBackgroundSprites(CFrameInterface* frame)
{
    if (!PlayfieldLinks::AreBackgroundFishShown())
        return;
    CDirtyRectFrame* back = frame->IsKindOf(CDirtyRectFrame::SGetClassInfo()) ? static_cast<CDirtyRectFrame*>(frame)
                                                                               : nullptr;
    if (!back || back->GetDirtyMode() != DirtyModeMarkOnly) {
        DrawSpriteList(m_pBackSprites, frame);
        DrawSpriteList(m_pMiddleSprites, frame);
        return;
    }
    // The marks of every sprite but the baked props; then each of those is marked whole where
    // the marks reach it, and left out of the picture where they do not.
    m_StillProps.EndPicture();
    for (CSpriteList* list : { m_pBackSprites, m_pMiddleSprites })
        for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->GetNext()) {
            CRect area;
            if (!m_StillProps.GetBakedArea(sprite, area))
                sprite->Draw(frame);
        }
    m_StillProps.EndMarkPass(back);
}

void CBrinewickPlayfield::DrawSpriteList(CSpriteList* list, CFrameInterface* frame)
{
    for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->GetNext())
        if (!m_StillProps.IsLeftOut(sprite, frame))
            sprite->Draw(frame);
}

void CBrinewickPlayfield::DrawScene(CFrameInterface* frame)
{
    const bool fishShown = PlayfieldLinks::AreBackgroundFishShown();
    if (fishShown)
        DrawSpriteList(m_pBackSprites, frame);
    if (CFrame* middle = ShownScenePicture(m_pBackgroundDefinition, &CBackgroundDefinition::m_MidGroundImage)) {
        EnterStaticMode(frame);
        BlendScenePicture(frame, m_pBackgroundDefinition->m_MidGroundImage, middle);
        SetDirtyMode(frame, DirtyModeNormal);
    }
    if (fishShown)
        DrawSpriteList(m_pMiddleSprites, frame);
    DrawBoardAndOverlays(frame);
    switch (m_State) {
    case kPlayfieldLevelStats:          DrawEndOfLevelStats(frame); break;
    case kPlayfieldCompetitiveStats:    DrawCompetitiveEndOfLevel(frame); break;
    case kPlayfieldWonSet:              DrawBeatLevelSet(frame); break;
    default:                            break;
    }
    DrawSpriteList(m_pFrontSprites, frame);
}

void CBrinewickPlayfield::DrawBoardAndOverlays(CFrameInterface* frame)
{
    const bool editorOpen = IsLevelEditorOpen();
    EnterStaticMode(frame);
    if (CFrame* front = ShownScenePicture(m_pBackgroundDefinition, &CBackgroundDefinition::m_ForegroundImage))
        BlendScenePicture(frame, m_pBackgroundDefinition->m_ForegroundImage, front);
    SetDirtyMode(frame, DirtyModeNormal);

    // The boxes under the cover are painted from here on; what is drawn now shows over them.
    if (frame->IsKindOf(CDirtyRectFrame::SGetClassInfo()))
        static_cast<CDirtyRectFrame*>(frame)->EndCover();
    EnterStaticMode(frame);
    if (StaticPassCanDraw(frame)) {
        DrawBoardCells(frame, false, true, true);
        DrawTiles(frame, false, true);
    }
    SetDirtyMode(frame, DirtyModeNormal);

    DrawBoardCells(frame, true, false, true);
    DrawTiles(frame, true, false);

    if (m_pBoard && (m_State == kPlayfieldPlay || editorOpen)) {
        CPoint origin;
        GetBoardOrigin(origin);
        for (uint32_t i = 0; i < m_Players.GetCount(); ++i) {
            const CPlayfieldPlayer* player = m_Players[i];
            if (player->HasSelection() && !(player->m_SwapProgress > 0.0f))
                Blit(frame, FramePicture(GetBoardEffects()->m_TileSelected),
                     origin.x + PLAYFIELD_CELL_SIZE * player->m_SelectedColumn,
                     origin.y + PLAYFIELD_CELL_SIZE * player->m_SelectedRow);
            if (m_State != kPlayfieldPlay)
                continue;
            // The hover marks the cell a press would take, the same look-up as the press.
            CPoint cell;
            if (!ScreenToCell(CPoint { player->m_CursorX, player->m_CursorY }, cell))
                continue;
            if (!m_pBoard->GetTile(cell.x, cell.y)->IsPlayable())
                continue;
            const int32_t x = origin.x + PLAYFIELD_CELL_SIZE * cell.x, y = origin.y + PLAYFIELD_CELL_SIZE * cell.y;
            // One pointer's mark is kept; with more, each is drawn every picture.
            if (m_Players.GetCount() == 1 && !editorOpen)
                DrawHoverMark(frame, FramePicture(GetBoardEffects()->m_TileHover), x, y);
            else
                Blit(frame, FramePicture(GetBoardEffects()->m_TileHover), x, y);
        }
    }

    CFontList* fonts = GetFontList();
    if (g_TitleFontIndex < 0)
        g_TitleFontIndex = fonts->FindIndexOrDie("BrinewickMenuTitle", -1);
    CFont* titleFont = editorOpen ? fonts->GetItem(uint32_t(g_TitleFontIndex)) : nullptr;
    if (titleFont) {
        CJString title;
        title.Format("Level %u: ", m_Level + 1);
        CBoardSet* set = GetCurrentBoardSet();
        if (set && m_Level < set->GetBoardCount())
            title += set->GetBoardName(m_Level);
        titleFont->DrawText(frame, 400, 15, title, TEXT_ALIGN_CENTER);
    }
}

// ---- the board ------------------------------------------------------------------------------------

void CBrinewickPlayfield::DrawBoardCells(CFrameInterface* frame)
{
    DrawBoardCells(frame, false, true, false);
}

void CBrinewickPlayfield::DrawTiles(CFrameInterface* frame)
{
    DrawTiles(frame, false, true);
}

void CBrinewickPlayfield::DeclareBoardCover(CFrameInterface* frame)
{
    if (!frame->IsKindOf(CDirtyRectFrame::SGetClassInfo()))
        return;
    CDirtyRectFrame* backBuffer = static_cast<CDirtyRectFrame*>(frame);
    backBuffer->EndCover();
    if (!m_pBoard || IsLevelEditorOpen())
        return;
    const bool doubleCompletion = m_pBoard->RequiresDoubleCompletion();
    const int depth = frame->GetBitsPerPixel();
    CPassPictures pictures;
    CPoint origin;
    GetBoardOrigin(origin);
    // A cell under the cover: its picture drawn in the static pass at full opacity and hiding
    // the whole cell. What the static pass draws over it (tiles, marks) is static too, and the
    // animated pass draws after the cover ends.
    const auto covered = [&](int32_t column, int32_t row) {
        const CTile* tile = m_pBoard->GetTile(column, row);
        if (tile->m_FadeAlpha != 1.0f)
            return false;
        uint32_t index;
        if (tile->IsPlayable())
            index = BoxPictureOf(tile, doubleCompletion);
        else if (tile->GetBackgroundArt() != 0)
            index = uint32_t(tile->GetBackgroundArt());
        else
            return false;
        CFrame* picture = pictures.Frame(index);
        return picture && PaintsWholeCell(index, picture, depth);
    };
    // Runs of covered cells along each row, each joined to a run of the same columns that ends
    // on the row above.
    CRect rects[CDirtyRectFrame::kCoverCapacity];
    uint32_t count = 0;
    const int32_t size = PLAYFIELD_CELL_SIZE;
    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < m_pBoard->GetColumns();) {
            if (!covered(column, row)) {
                ++column;
                continue;
            }
            int32_t end = column + 1;
            while (end < m_pBoard->GetColumns() && covered(end, row))
                ++end;
            CRect run;
            run.Set(origin.x + size * column, origin.y + size * row, origin.x + size * end, origin.y + size * (row + 1));
            column = end;
            bool joined = false;
            for (uint32_t i = 0; i < count && !joined; ++i)
                if (rects[i].left == run.left && rects[i].right == run.right && rects[i].bottom == run.top) {
                    rects[i].bottom = run.bottom;
                    joined = true;
                }
            if (!joined && count < CDirtyRectFrame::kCoverCapacity)
                rects[count++] = run;
        }
    backBuffer->SetCover(rects, count);
}

void CBrinewickPlayfield::DrawBoardCells(CFrameInterface* frame, bool animatedPass, bool staticPass, bool menuOverlay)
{
    if (staticPass && menuOverlay)
        PlayfieldFrontEndCalls::DrawMainMenuOverlay(frame);
    if (staticPass && !IsLevelEditorOpen() && m_pBoard && !m_pBoard->IsCompleted()) {
        CFrameOverlayOptionsList* overlays = GetFrameOverlayOptionsList();
        if (CFrameOverlayOptions* untested = overlays->GetItem(overlays->FindIndexOrDie("Untested Level", -1)))
            untested->DrawOverlays(frame, nullptr);
    }
    if (!m_pBoard)
        return;

    const bool competitive = IsCompetitivePlay();
    const uint32_t playerCount = m_Players.GetCount();
    const CPixelColor completedFill = GetHudOptions()->m_CompletedBoxBackgroundColor;
    const bool doubleCompletion = m_pBoard->RequiresDoubleCompletion();
    CFlocktapRules* rules = GetFlocktapRules();
    CBlitTrans& blit = CBlitTrans::SInstance();
    CPassPictures pictures;
    CPoint origin;
    GetBoardOrigin(origin);

    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column) {
            CTile* tile = m_pBoard->GetTile(column, row);
            const float fade = tile->m_FadeAlpha;
            if (!(fade > 0.0f))
                continue;
            if (!(fade < 1.0f ? animatedPass : staticPass))
                continue;
            const int32_t x = origin.x + PLAYFIELD_CELL_SIZE * column;
            const int32_t y = origin.y + PLAYFIELD_CELL_SIZE * row;
            blit.SetAlpha(fade);
            const bool owned = competitive && tile->GetOwningPlayer() < playerCount;
            if (tile->IsPlayable() || tile->GetBackgroundArt() != 0) {
                // A cell out of play fetches the box too, as it always has: the lists see the
                // same fetches.
                CFrameInterface* picture = pictures.Frame(BoxPictureOf(tile, doubleCompletion));
                if (tile->HasBeenCompleted() && !owned && completedFill.m_Alpha != 0)
                    frame->FillRectLTRB(x, y, x + 39, y + 39, Faded(completedFill, fade));
                if (!tile->IsPlayable())
                    picture = pictures.Art(tile->GetBackgroundArt());
                Blit(frame, picture, x, y);
            }
            if (tile->IsPlayable() && owned) {
                const uint32_t slot = m_Players[tile->GetOwningPlayer()]->m_PlayerSlot;
                if (tile->HasBeenCompleted()) {
                    frame->FillRectLTRB(x, y, x + 39, y + 39, Faded(rules->GetPlayerBoardColor(slot), fade));
                } else {
                    const CPixelColor& outline = rules->GetPlayerOutlineColor(slot);
                    frame->DrawRectOutlineLTRB(x + 2, y + 2, x + 37, y + 37, outline);
                    frame->DrawRectOutlineLTRB(x + 3, y + 3, x + 36, y + 36, outline);
                }
            }
        }
    blit.SetAlpha(1.0f);
}

void CBrinewickPlayfield::DrawTiles(CFrameInterface* frame, bool animatedPass, bool staticPass)
{
    if (!m_pBoard)
        return;
    const bool editorOpen = IsLevelEditorOpen();
    const uint32_t playerCount = m_Players.GetCount();
    CFlocktapRules* rules = GetFlocktapRules();
    const CPixelColor creditMarker(128, 128, 64, 192);
    CBlitTrans& blit = CBlitTrans::SInstance();
    CPassPictures pictures;
    CPoint origin;
    GetBoardOrigin(origin);

    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column) {
            CTile* tile = m_pBoard->GetTile(column, row);
            const float fade = tile->m_FadeAlpha;
            if (!(fade > 0.0f))
                continue;
            const int32_t x = origin.x + PLAYFIELD_CELL_SIZE * column;
            const int32_t y = origin.y + PLAYFIELD_CELL_SIZE * row;
            const bool drawnHere = tile->m_DrawnAnimating ? animatedPass : staticPass;
            const bool noMoveMark = animatedPass && m_AnalysisCurrent && tile->ShowsNoMoveMark();
            int32_t offsetX = 0;
            int32_t offsetY = 0;
            // The alpha and the offset matter only to the pictures; a cell of the other pass
            // draws none.
            if (drawnHere || noMoveMark) {
                blit.SetAlpha(fade);
                offsetX = RoundToInt(tile->m_DrawOffsetX);
                offsetY = RoundToInt(tile->m_DrawOffsetY);
            }
            if (drawnHere) {
                int32_t dx = 0;
                int32_t dy = 0;
                for (uint32_t i = 0; i < playerCount; ++i) {
                    const CPlayfieldPlayer* player = m_Players[i];
                    const float stepX = float(player->m_SwapDirectionX) * float(PLAYFIELD_CELL_SIZE) * player->m_SwapProgress;
                    const float stepY = float(player->m_SwapDirectionY) * float(PLAYFIELD_CELL_SIZE) * player->m_SwapProgress;
                    if (player->m_SelectedColumn == column && player->m_SelectedRow == row) {
                        dx += RoundToInt(stepX);
                        dy += RoundToInt(stepY);
                    }
                    if (player->m_TargetColumn == column && player->m_TargetRow == row) {
                        dx += RoundToInt(-stepX);
                        dy += RoundToInt(-stepY);
                    }
                }
                dx = dx < -PLAYFIELD_CELL_SIZE ? -PLAYFIELD_CELL_SIZE : (dx > PLAYFIELD_CELL_SIZE ? PLAYFIELD_CELL_SIZE : dx);
                dy = dy < -PLAYFIELD_CELL_SIZE ? -PLAYFIELD_CELL_SIZE : (dy > PLAYFIELD_CELL_SIZE ? PLAYFIELD_CELL_SIZE : dy);
                const int32_t tileX = x + dx + offsetX;
                const int32_t tileY = y + dy + offsetY;
                if (tile->IsPlayable() && tile->GetTileStyle() != 0) {
                    blit.SetAlpha((1.0f - tile->m_ClearProgress) * fade);
                    Blit(frame, pictures.TileStyle(tile), tileX, tileY);
                }
                if (tile->GetLocked() != 0)
                    Blit(frame, pictures.Cell(tile->GetLocked() > 1 ? kPictureDoubleLocked : kPictureLocked), tileX, tileY);
                if (editorOpen)
                    tile->DrawEditorMarks(frame, x + dx, y + dy);
            }
            if (noMoveMark)
                Blit(frame, pictures.Cell(kPictureNoMove), x + offsetX, y + offsetY);
            if (rules->m_ShowCreditMarkers) {
                const bool credited = tile->IsPlayable() && tile->GetMovedByPlayer() < playerCount;
                frame->DrawRectOutlineLTRB(
                    x, y, x + 39, y + 39,
                    credited ? rules->GetPlayerOutlineColor(m_Players[tile->GetMovedByPlayer()]->m_PlayerSlot)
                             : creditMarker);
            }
        }
    blit.SetAlpha(1.0f);
}

void CBrinewickPlayfield::DrawBoardPreview(CFrameInterface* frame, int32_t index)
{
    CBoardSet* set = GetCurrentBoardSet();
    const uint32_t level = index == -1 ? 0u : uint32_t(index);
    // An installed set may hold no board at the index: then nothing is drawn.
    if (!set || level >= set->GetBoardCount())
        return;
    CBoardLayout* board = set->GetBoard(level);
    if (!board)
        return;
    CBoardLayout* ownBoard = m_pBoard;
    CBackgroundDefinition* ownDefinition = m_pBackgroundDefinition;
    m_pBoard = board;
    // The index is taken as unsigned: -1 counts as 4294967295.
    const uint32_t definitions = GetBackgroundDefinitionCount();
    m_pBackgroundDefinition =
        definitions ? GetBackgroundDefinitionList()->GetItem(uint32_t(index) % definitions) : nullptr;
    if (const CBackgroundDefinition* scene = m_pBackgroundDefinition) {
        if (CFrame* back = CBackgroundDefinition::SGetPicture(scene->m_BackgroundImage))
            frame->BlitAt(back, 0, 0, &CBlitNormal::SInstance());
        for (int32_t picture : { scene->m_MidGroundImage, scene->m_ForegroundImage })
            if (CFrame* image = CBackgroundDefinition::SGetPicture(picture))
                frame->BlitAt(image, 0, 0, &CBlitTrans::SInstance());
    }
    if (index != -1)
        DrawBoardCells(frame, true, true, false);
    m_pBoard = ownBoard;
    m_pBackgroundDefinition = ownDefinition;
}

// ---- dirty tracking ---------------------------------------------------------------------------------

bool CBrinewickPlayfield::IsCellInSwap(int32_t column, int32_t row) const
{
    for (uint32_t i = 0; i < m_Players.GetCount(); ++i) {
        const CPlayfieldPlayer* player = m_Players[i];
        if (!(player->m_SwapProgress > 0.0f))
            continue;
        if ((player->m_SelectedColumn == column && player->m_SelectedRow == row) ||
            (player->m_TargetColumn == column && player->m_TargetRow == row))
            return true;
    }
    return false;
}

void CBrinewickPlayfield::UpdateDirtyCells()
{
    if (!m_pBoard)
        return;
    // Every update visits every cell: without a running swap no cell need ask the records.
    bool anySwap = false;
    for (uint32_t i = 0; i < m_Players.GetCount() && !anySwap; ++i)
        anySwap = m_Players[i]->m_SwapProgress > 0.0f;
    const int32_t rows = m_pBoard->GetRows();
    const int32_t columns = m_pBoard->GetColumns();
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            CTile* tile = m_pBoard->GetTile(column, row);
            const uint32_t animating = (tile->IsAnimating() || (anySwap && IsCellInSwap(column, row))) ? 1u : 0u;
            if (animating != tile->m_DrawnAnimating || tile->GetTileStyle() != tile->m_DrawnStyle) {
                InvalidateCell(column, row);
                tile->m_DrawnAnimating = animating;
                tile->m_DrawnStyle = tile->GetTileStyle();
            }
        }
}

void CBrinewickPlayfield::InvalidateGameScreen()
{
    PlayfieldLinks::InvalidateScreen();
}

// ---- depth lists ----------------------------------------------------------------------------------

void CBrinewickPlayfield::DistributeNewSprites(CSpriteList* source, CSpriteList* first, int32_t firstLayer,
                                               CSpriteList* second, int32_t secondLayer, uint32_t toggle)
{
    CSprite* sprite = source->GetHead();
    while (sprite) {
        if (sprite->GetFlags() & SPRITE_VISIBLE) {
            sprite = sprite->GetNext();
            continue;
        }
        source->Remove(sprite);
        // Schools always join the first list and leave the alternation of the others alone; fish
        // take the layer of the list they join.
        const bool school = CFlockingSimulationAI::SIsSchool(sprite);
        const int32_t placeFirst = GetPlacementToggle(toggle);
        CSpriteList* target = placeFirst || school ? first : second;
        target->AddToFront(sprite);
        if (CFishAI* fish = CheckedCastOrNull<CFishAI>(sprite->GetAI()))
            fish->SetLayer(sprite, target == first ? firstLayer : secondLayer);
        if (!school)
            SetPlacementToggle(toggle, placeFirst ? 0 : 1);
        sprite->SetVisible(true);
        // The sprite now at the head waits for a later call.
        sprite = source->GetHead() ? source->GetHead()->GetNext() : nullptr;
    }
}

// ---- players' mice --------------------------------------------------------------------------------

void CBrinewickPlayfield::AddPlayerMouse(int32_t mouseId, uint32_t playerSlot)
{
    PlayfieldLinks::InvalidateScreen();
    for (uint32_t i = 0; i < m_Players.GetCount(); ++i) {
        CPlayfieldPlayer* player = m_Players[i];
        if (player->m_MouseId == mouseId || player->m_MouseId == -1) {
            player->m_MouseId = mouseId;
            player->m_PlayerSlot = playerSlot;
            return;
        }
    }
    CPlayfieldPlayer* player = new (__FILE__, __LINE__) CPlayfieldPlayer(mouseId, playerSlot);
    player->Reset();
    m_Players.Add(player);
}

void CBrinewickPlayfield::RemovePlayerMouse(int32_t mouseId)
{
    for (uint32_t i = 0; i < m_Players.GetCount(); ++i) {
        CPlayfieldPlayer* player = m_Players[i];
        if (player->m_MouseId != mouseId)
            continue;
        if (m_Players.GetCount() == 1) {
            player->m_MouseId = -1;
        } else {
            delete player;
            m_Players.RemoveAt(i);
        }
        return;
    }
}

int32_t CBrinewickPlayfield::GetMouseOfPlayerSlot(uint32_t playerSlot) const
{
    for (uint32_t i = 0; i < m_Players.GetCount(); ++i)
        if (m_Players[i]->m_PlayerSlot == playerSlot)
            return m_Players[i]->m_MouseId;
    return -1;
}
