// How the game composes a frame: two screen-sized layer caches re-rendered only inside the cells
// invalidated since the last frame, and a composition frame restored from the scene layer where
// the last frame drew, so that only the changed rectangles reach the screen.
#pragma once

#include "DirtyRectFrame.h"
#include "DirtyRects.h"
#include "Frame.h"
#include "Rect.h"

#include <stdint.h>

class CBlitType;
class CFrameInterface;

// Draws one layer (0: the background picture; 1: the picture, its overlays and the board) into
// the frame, which is clipped to the rectangle being re-rendered.
typedef void (*CLayerDrawer)(CFrameInterface* frame, uint32_t layer, void* context);

class CGameComposition
{
public:
    enum { kBackgroundLayer = 0, kSceneLayer = 1 };

                        CGameComposition();
                        ~CGameComposition();
                        CGameComposition(const CGameComposition&) = delete;
    CGameComposition&   operator=(const CGameComposition&) = delete;

    // The composition frame at the size and depth, ready, with the back-buffer count and wholly
    // dirty; the layers and the pending-cell grid at the same size.
    void                Create(uint32_t width, uint32_t height, uint32_t depth, uint32_t backBufferCount);
    // A full-screen toggle: only the composition frame is made anew, wholly dirty.
    void                RecreateComposition(uint32_t width, uint32_t height, uint32_t depth,
                                            uint32_t backBufferCount);
    bool                IsReady() const                         { return m_Ready; }

    void                SetLayerDrawer(CLayerDrawer drawer, void* context);
    // Without the picture, re-rendered cells are first filled opaque black.
    void                SetBackgroundImageShown(bool shown)     { m_BackgroundImageShown = shown; }

    // ---- invalidation -------------------------------------------------------------------------
    // Marks every cell the rectangle touches (clipped to the screen); drawn by the next frame.
    void                InvalidateRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void                InvalidateScreen();
    bool                IsRedrawPending() const                 { return m_RedrawPending; }

    // ---- one frame ------------------------------------------------------------------------------
    // A changed back-buffer count redraws the composition frame wholly.
    void                ApplyBackBufferCount(uint32_t count);
    // The pending cells of both layers re-rendered, the grid cleared.
    void                FlushPendingRedraw();
    // Re-renders the pending cells of one layer in row runs through a clipping proxy.
    void                RenderDirtyCells(CFrame* layer, uint32_t layerNumber);
    // The restore from the scene layer where the last frame drew, done at EndRestorePass once per
    // area (where the moving things marked in between do not take the background anyway); the
    // caller marks the moving things and calls EndRestorePass. With the level editor open the
    // frame is cleared instead.
    void                BeginFrame(bool editorOpen);
    void                EndRestorePass(bool editorOpen);
    // The changed rectangles to the screen frame ("Normal" blit type).
    void                CopyToScreen(CFrameInterface* screen, CBlitType* blitType);
    // After a flip: the composition frame's next back buffer.
    void                NextBuffer()                            { m_Composition.NextBuffer(); }
    // Focus came back: the composition frame wholly dirty once it is ready.
    void                RedrawAllIfReady();

    CDirtyRectFrame&    GetCompositionFrame()                   { return m_Composition; }
    CFrame&             GetBackgroundLayer()                    { return m_BackgroundLayer; }
    CFrame&             GetSceneLayer()                         { return m_SceneLayer; }
    CDirtyRects&        GetPendingCells()                       { return m_PendingCells; }

private:
    CDirtyRectFrame     m_Composition;
    CFrame              m_BackgroundLayer;
    CFrame              m_SceneLayer;
    CDirtyRects         m_PendingCells;
    CLayerDrawer        m_LayerDrawer;
    void*               m_LayerDrawerContext;
    bool                m_BackgroundImageShown;
    bool                m_RedrawPending;
    bool                m_Ready;
    uint32_t            m_AppliedBackBufferCount;   // the count last given to the composition frame
};
