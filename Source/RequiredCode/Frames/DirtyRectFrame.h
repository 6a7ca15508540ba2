// CDirtyRectFrame: the game's back buffer. A frame in memory into which each picture is composed
// and which records the area every drawing call changes, so that the next picture restores only
// those areas from a background, static layers are repainted only where something moved, and
// only changed areas travel to the screen, separately for each buffer of a ring.
#pragma once

#include "DirtyRects.h"
#include "Frame.h"

#include <stdint.h>

// What the drawing calls of the back buffer do with the pixels and the records.
enum EDirtyMode : uint32_t
{
    DirtyModeNormal      = 0,   // draw; record in the current buffer's set and the restore set
    DirtyModeUnderlay    = 2,   // blits and fills touch only areas already in the restore set; no record
    DirtyModePersistent  = 3,   // draw; record in every buffer's set, not in the restore set
    DirtyModeRestoreOnly = 4,   // draw without recording (direct pixel writes enter the restore set)
    DirtyModeMarkOnly    = 5    // blits and fills are not drawn; their areas enter the restore set
};

class CDirtyRectFrame : public CFrame
{
    DECLARE_CLASS_INFO(CDirtyRectFrame, CFrame)

public:
                        CDirtyRectFrame();          // opaque black clear colour, three buffers, mode 0
                        ~CDirtyRectFrame() override;

    // ---- size and buffers: the only calls that allocate grids ------------------------------
    // The frame's pixels (CFrame::Create), every grid sized to them and everything marked dirty.
    void                Create(uint32_t width, uint32_t height, uint32_t depth);
    // A fresh set of per-buffer grids, all clean, the current buffer 0 and each buffer's last
    // brightness 1; the restore set emptied. Counts below 1 are taken as 1.
    void                SetBackBufferCount(uint32_t count);
    void                NextBuffer();               // the next buffer of the ring
    uint32_t            GetBackBufferCount() const              { return m_BufferCount; }
    uint32_t            GetCurrentBuffer() const                { return m_CurrentBuffer; }

    // ---- settings ---------------------------------------------------------------------------
    // Restored areas are copied from the background (not owned; null: filled with the clear
    // colour). Setting it marks everything dirty.
    void                SetBackgroundFrame(CFrameInterface* frame);
    CFrameInterface*    GetBackgroundFrame() const              { return m_pBackground; }
    void                SetClearColor(int red, int green, int blue, int alpha);
    const CPixelColor&  GetClearColor() const                   { return m_ClearColor; }
    // GetBounds reports the rectangle (not owned) while it is set; null gives the frame's own.
    void                SetBoundsOverride(CRect* bounds)        { m_pBoundsOverride = bounds; }
    void                SetDirtyMode(uint32_t mode)             { m_DirtyMode = mode; }
    uint32_t            GetDirtyMode() const                    { return m_DirtyMode; }

    // ---- records ----------------------------------------------------------------------------
    void                AddDirtyRect(const CRect& rect);            // every buffer's set and the restore set
    void                AddDirtyRectToCurrent(const CRect& rect);   // the current buffer's set and the restore set
    void                InvalidateAll();            // every buffer's set and the restore set wholly dirty
    void                ClearCurrentBufferSets();   // forgets what the current buffer would send
    const CDirtyRects&  GetDrawnSet(uint32_t buffer) const;         // buffer below the count
    const CDirtyRects&  GetPreviousSet(uint32_t buffer) const;
    const CDirtyRects&  GetRestoreSet() const                   { return m_RestoreSet; }

    // ---- the picture cycle ------------------------------------------------------------------
    // Repaints the restore set's areas from the background frame with "Normal", or with the
    // clear colour, or with zero bytes when its alpha is 0. Records nothing; the set is kept.
    void                RestoreDirtyAreas();
    // Restores from the given frame in place of the background (the background stays), empties
    // the restore set and enters the mark-only mode.
    void                ClearAllAndMarkDirty(CFrameInterface* frame);
    void                EndFullRedraw();            // the normal mode, then the restore
    // The two calls above with the same pixels in the end, each area restored once: the areas
    // drawn last time are only noted, and restored from the given frame at EndMarkedRestore,
    // except where the marks of the pass will take the background anyway. Any drawing in
    // between (all but the marking itself) first does the noted restore in full.
    void                BeginMarkedRestore(CFrameInterface* frame);
    void                EndMarkedRestore();
    // Sends the current buffer's changes, and those it sent last time, to the target: one Blit
    // per run of cells, cut to the target's size. A change of the screen's brightness since this
    // buffer's last copy sends the whole picture.
    void                CopyDirtyToScreen(CFrameInterface* target, CBlitType* blitType);

    // ---- a kept area -------------------------------------------------------------------------
    // An area whose owner leaves its drawing in place from picture to picture: while nothing else
    // reaches it, it is neither restored nor drawn again. The owner calls KeepArea in each
    // picture in which it keeps the area, once its pixels there are in place. Anything else that
    // reaches the area (a drawing, a mark, a restore, an invalidation) releases it: before the
    // owner's call in a picture the area is first restored from the frame of this picture's
    // restore, so that its pixels are again what they would be without the owner's drawing;
    // after the call it enters the restore set, as any drawing does. Inside the exempt
    // rectangle, the owner's own place for what it draws anew every picture, restores and the
    // drawing after the owner's call leave the area kept. A picture that ends (the copy to the
    // screen) without the owner's call restores the area then and sends it.
    // Kept in parts, what reaches the area before the owner's call releases only the part it
    // reaches: that part alone is restored and sent, the rest stays kept (IsAreaKept still says
    // so), and the owner draws again exactly the released parts, its drawing clipped to each and
    // in the persistent mode (sent, and kept with the rest rather than restored), before its
    // call. Past kReleasedCapacity parts the whole area is released. After the call, what
    // reaches it enters the restore set, and so is released in the next picture, part by part.
    // Each of kKeptSlots owners keeps its own area in its own slot, by the same rules; the areas
    // may overlap (one owner's drawing reaches the other's area as anything else does).
    static constexpr uint32_t kReleasedCapacity = 32;
    static constexpr uint32_t kKeptSlots = 2;
    void                KeepArea(const CRect& area, const CRect& exempt, bool inParts = false, uint32_t slot = 0);
    bool                IsAreaKept(const CRect& area, const CRect& exempt, uint32_t slot = 0) const;
    void                ReleaseKeptArea();                  // every slot's
    void                ReleaseKeptArea(uint32_t slot);
    // The parts released since the owner's last call, disjoint, inside the kept area.
    uint32_t            GetReleasedPartCount(uint32_t slot = 0) const   { return m_Kept[slot].m_ReleasedCount; }
    const CRect&        GetReleasedPart(uint32_t index, uint32_t slot = 0) const
    {
        return m_Kept[slot].m_Released[index];
    }
    // The current buffer's set only: pixels the screen must get that need no restore.
    void                RecordForScreenOnly(const CRect& rect);

    // ---- a cover ----------------------------------------------------------------------------
    // Rectangles that a later pass of this picture paints whole, with pixels that do not depend
    // on anything beneath them (an opaque layer drawn in the underlay mode over everything the
    // restore set holds there, and whose pixels the frame already holds everywhere else, as a
    // static layer's are). While a cover is set, the drawing calls of every mode but the
    // underlay one leave its pixels as they are and record only what they change outside it, so
    // that nothing hidden is drawn, restored, painted over again or sent. Records made by
    // AddDirtyRect, InvalidateRect and the like stay whole, and the restore set is never cut:
    // whatever is restored inside the cover is painted over by that pass, and a change of that
    // layer is invalidated by its owner, as any static layer's. The owner sets the cover at the
    // start of a picture, before the restore, and ends it as its opaque pass begins; the copy to
    // the screen ends it too. Rectangles past kCoverCapacity are left out (less cover is always
    // right), and so is the cover for a call it would cut into too many pieces.
    // A lasting cover is the cover of an owner whose pass comes after the other owner's and
    // paints every pixel of it whatever they hold: it is set first (it replaces any cover),
    // outlasts the other owner's EndCover and SetCover, and ends with EndAllCover or the copy to
    // the screen. While it lasts, restores leave its pixels as they are (the areas stay in the
    // restore set all the same).
    static constexpr uint32_t kCoverCapacity = 64;
    void                SetCover(const CRect* rects, uint32_t count);
    void                EndCover();                 // all but the lasting cover
    void                SetLastingCover(const CRect* rects, uint32_t count);
    void                EndAllCover();
    bool                HasCover() const                        { return m_CoverCount != 0; }
    bool                IsCovered(int32_t x, int32_t y) const;     // the pixel lies under the cover

    // ---- the drawing interface --------------------------------------------------------------
    int                 BlitX(CBlitXParams& params) override;
    int                 RenderShape2D(CShape2D& shape, CBlitXParams& params) override;
    void                Clear() override;           // the restore, then the restore set emptied
    void                Fill(const CPixelColor& color) override;
    void                FillRect(const CRect& rect, const CPixelColor& color) override;
    uint8_t*            GetPixelsForWrite(const CRect& area) override;
    void                GetBounds(CRect& bounds) override;
    void                DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color) override;
    void                DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                            float width) override;
    void                SetPixel(int x, int y, const CPixelColor& color) override;
    void                FillRectBlend(const CRect& rect, const CColorTable& remap) override;
    int                 BlitUnclipped(CFrameInterface* source, const CRect& sourceRect, const CRect& destinationRect,
                                      CBlitType* blitType) override;

    virtual void        InvalidateRect(const CRect& rect);          // as AddDirtyRect
    virtual void        ClearRectAndRecord(const CRect& rect);      // records current, then clears to zero bytes

private:
    CDirtyRects&        GetCurrentDrawnSet()                    { return m_pDrawnSets[m_CurrentBuffer]; }
    void                RecordCurrent(const CRect& rect);
    void                RecordAll(const CRect& rect);
    // The record of a blit, fill or transformed blit that the mode let through or held back.
    void                RecordForMode(const CRect& rect);
    // Mode 2: the parts of the destination that lie in the restore set's cells.
    int                 UnderlayBlit(CFrameInterface* source, const CRect& sourceRect, const CRect& destinationRect,
                                     CBlitType* blitType);
    void                UnderlayFill(const CRect& rect, const CPixelColor& color);
    // A blit that reaches the cover: its pieces outside it, or the whole blit with the cover's
    // pixels kept when it is scaled or the pieces are too many.
    int                 CoveredBlit(CFrameInterface* source, const CRect& sourceRect, const CRect& destinationRect,
                                    CBlitType* blitType);
    void                FreeBufferSets();
    // Repaints the set's areas from the frame (null: the clear colour) as RestoreDirtyAreas does.
    void                RestoreRuns(const CDirtyRects& set, CFrameInterface* frame);
    void                RestoreRect(const CRect& rect, CFrameInterface* frame);
    void                RestorePixels(const CRect& rect, CFrameInterface* frame);  // RestoreRect's pixels only
    CFrameInterface*    GetPictureRestoreFrame() const
    {
        return m_pPictureRestoreFrame ? m_pPictureRestoreFrame : m_pBackground;
    }
    void                FlushNotedRestore();        // the noted restore in full, if one is noted
    // What is about to change the rectangle (a restore, or anything else) releases the kept area
    // it reaches, as KeepArea says.
    void                TouchKeptArea(const CRect& rect, bool restoring);
    struct SKept
    {
        CRect           m_Area;
        CRect           m_Exempt;
        bool            m_Kept = false;         // the owner's pixels lie in m_Area, unrestored
        bool            m_ThisPicture = false;  // the owner kept it in the picture being drawn
        bool            m_InParts = false;      // what reaches the area releases only that part
        CRect           m_Released[kReleasedCapacity];  // the first m_ReleasedCount: restored, to draw again
        uint32_t        m_ReleasedCount = 0;
    };
    void                TouchKeptSlot(uint32_t slot, const CRect& rect, bool restoring);
    // The kept area, but for its released parts (which hold this picture's pixels), from the frame.
    void                RestoreKeptRest(const SKept& kept, CFrameInterface* frame);
    // A transformed blit's reach: generously (the picture at any turn and its smoothing), then,
    // when that reaches the kept area, the box it will cover.
    void                TouchKeptAreaForBlitX(const CBlitXParams& params);
    void                StartPicture(CFrameInterface* restoreFrame);
    // The parts of rect outside the cover, disjoint, into pieces (kPieceCapacity); false when
    // there are more, and then the caller takes rect whole.
    bool                CutByCover(const CRect& rect, CRect* pieces, uint32_t& count) const;
    void                AppendCover(const CRect* rects, uint32_t count);    // the empty ones left out
    bool                ReachesCover(const CRect& rect) const
    {
        return m_CoverCount != 0 && rect.Intersects(m_CoverBounds);
    }
    // Records the parts of rect outside the cover as the mode says (RecordForMode), or with
    // RecordCurrent when current is set.
    void                RecordOutsideCover(const CRect& rect, bool current);
    // Draws through draw, whose pixels stay inside reach, and puts back the pixels it changed
    // inside the cover; draws nothing when the cover holds the whole reach.
    template <class TDraw>
    void                DrawKeepingCover(const CRect& reach, TDraw draw);

    CPixelColor         m_ClearColor;           // fills restored areas when there is no background
    CFrameInterface*    m_pBackground;          // not owned; null: restore with the clear colour
    uint32_t            m_CurrentBuffer;        // below m_BufferCount
    uint32_t            m_BufferCount;          // at least 1
    CDirtyRects*        m_pDrawnSets;           // owned, m_BufferCount: drawn since the buffer's last copy
    CDirtyRects*        m_pPreviousSets;        // owned, m_BufferCount: the drawn set at its last copy
    float*              m_pLastBrightness;      // owned, m_BufferCount: the screen's at its last copy
    CDirtyRects         m_RestoreSet;           // drawn since the last restore
    CDirtyRects         m_CopySet;              // scratch of CopyDirtyToScreen
    CRect*              m_pBoundsOverride;      // not owned; null: the frame's own bounds
    uint32_t            m_DirtyMode;            // an EDirtyMode; other values act as 4
    CDirtyRects         m_NotedSet;             // BeginMarkedRestore's restore set, still to restore
    CFrameInterface*    m_pNotedFrame;          // not owned; what the noted set is restored from
    bool                m_RestoreNoted;         // the noted set waits for its restore
    SKept               m_Kept[kKeptSlots];
    bool                m_PictureCopied;        // the copy to the screen ended the picture
    CFrameInterface*    m_pPictureRestoreFrame; // not owned; what this picture restores from (null: the background)
    static constexpr uint32_t kPieceCapacity = 96;
    CRect               m_Cover[kCoverCapacity];    // the first m_CoverCount are the cover
    uint32_t            m_CoverCount;           // 0: no cover
    CRect               m_CoverBounds;          // the box of the cover's rectangles
    uint32_t            m_LastingCount;         // the first m_LastingCount of the cover last
    CRect               m_LastingBounds;        // the box of those
    uint8_t*            m_pCoverSaved;          // owned; pixels kept under the cover during one call
    size_t              m_CoverSavedSize;       // bytes m_pCoverSaved holds
    bool                m_KeepingCover;         // a DrawKeepingCover call is drawing
};

// How the back buffer recognises the screen among its copy targets and reads the screen's
// brightness times its fade level. The shell's screen frame installs both; until then (or with
// either null) no target is the screen.
typedef CFrameInterface* (*DirtyRectScreenFrameQuery)();
typedef float (*DirtyRectScreenBrightnessQuery)();
void    SetDirtyRectScreenQueries(DirtyRectScreenFrameQuery frame, DirtyRectScreenBrightnessQuery brightness);
DirtyRectScreenFrameQuery       GetDirtyRectScreenFrameQuery();
DirtyRectScreenBrightnessQuery  GetDirtyRectScreenBrightnessQuery();
