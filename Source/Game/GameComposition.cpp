// The game's frame composition: layer caches, pending cells, restore and copy of changed areas.
#include "GameComposition.h"

#include "ClippedProxyFrame.h"
#include "PixelColor.h"

// Keeps two cached layers and a composition frame current by re-rendering only the cells recorded
// in m_PendingCells. InvalidateRect collects cells and raises m_RedrawPending; FlushPendingRedraw
// renders them into both layers and marks the same areas dirty in the composition. The flush
// belongs before BeginFrame, whose restore reads the scene layer. EndRestorePass then closes the
// restore, and CopyToScreen hands over the changed areas.
CGameComposition::CGameComposition()
    : m_LayerDrawer(nullptr),
      m_LayerDrawerContext(nullptr),
      m_BackgroundImageShown(true),
      m_RedrawPending(false),
      m_Ready(false),
      m_AppliedBackBufferCount(1)
{
    m_PendingCells.Init();
    m_Composition.SetBackgroundFrame(&m_BackgroundLayer);
}

CGameComposition::~CGameComposition()
{
    // Members are destroyed in reverse order, so the background layer goes before m_Composition,
    // which must not keep a pointer to it.
    m_Composition.SetBackgroundFrame(nullptr);
    m_PendingCells.Free();
}

// m_RedrawPending is not raised here, so the layers are first drawn into after a later
// InvalidateRect or InvalidateScreen.
void CGameComposition::Create(uint32_t width, uint32_t height, uint32_t depth, uint32_t backBufferCount)
{
    m_Composition.Create(width, height, depth);
    m_PendingCells.Resize(int32_t(width), int32_t(height));
    m_Ready = true;
    m_AppliedBackBufferCount = backBufferCount;
    m_Composition.SetBackBufferCount(backBufferCount);
    m_Composition.InvalidateAll();
    m_BackgroundLayer.Create(width, height, depth);
    m_SceneLayer.Create(width, height, depth);
}

// The layers and the cell grid keep their contents and size, so width and height must match those
// given to Create.
void CGameComposition::RecreateComposition(uint32_t width, uint32_t height, uint32_t depth,
                                           uint32_t backBufferCount)
{
    m_Composition.Create(width, height, depth);
    m_AppliedBackBufferCount = backBufferCount;
    m_Composition.SetBackBufferCount(backBufferCount);
    m_Composition.InvalidateAll();
}

void CGameComposition::SetLayerDrawer(CLayerDrawer drawer, void* context)
{
    m_LayerDrawer = drawer;
    m_LayerDrawerContext = context;
}

void CGameComposition::InvalidateRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_PendingCells.AddRectLTRB(left, top, right, bottom);
    m_RedrawPending = true;
}

void CGameComposition::InvalidateScreen()
{
    CRect bounds;
    m_BackgroundLayer.GetBounds(bounds);
    InvalidateRect(bounds.left, bounds.top, bounds.right, bounds.bottom);
}

void CGameComposition::ApplyBackBufferCount(uint32_t count)
{
    // An unchanged count must return here, or calling this every frame would make the whole
    // composition dirty each time.
    if (count == m_AppliedBackBufferCount)
        return;
    m_AppliedBackBufferCount = count;
    m_Composition.SetBackBufferCount(count);
    m_Composition.InvalidateAll();
}

void CGameComposition::FlushPendingRedraw()
{
    if (!m_RedrawPending)
        return;
    m_RedrawPending = false;
    if (!m_Composition.GetBackgroundFrame())
        m_Composition.SetBackgroundFrame(&m_BackgroundLayer);
    // Both passes walk the same grid, so it is cleared only after the second.
    RenderDirtyCells(&m_BackgroundLayer, kBackgroundLayer);
    RenderDirtyCells(&m_SceneLayer, kSceneLayer);
    m_PendingCells.Clear();
}

void CGameComposition::RenderDirtyCells(CFrame* layer, uint32_t layerNumber)
{
    const uint32_t columns = m_PendingCells.GetColumns();
    const uint32_t rows = m_PendingCells.GetRows();
    CClippedProxyFrame proxy(layer);
    const CPixelColor black(0, 0, 0, 255);
    for (uint32_t row = 0; row < rows; ++row) {
        for (uint32_t column = 0; column < columns; ++column) {
            if (!m_PendingCells.GetCell(column, row))
                continue;
            CRect rect;
            m_PendingCells.GetRowRun(column, row, columns, rect.left, rect.top, rect.right, rect.bottom);
            // The drawer may draw its whole layer; the clip keeps pixels outside this run
            // untouched.
            proxy.SetClipRect(rect);
            if (!m_BackgroundImageShown)
                layer->FillRect(rect, black);
            if (m_LayerDrawer)
                m_LayerDrawer(&proxy, layerNumber, m_LayerDrawerContext);
            // Marked even without a drawer, since the black fill alone may have changed the layer.
            m_Composition.AddDirtyRect(rect);
        }
    }
}

void CGameComposition::BeginFrame(bool editorOpen)
{
    // EndRestorePass must get the same editorOpen value, so that a marked restore is ended exactly
    // when one was begun.
    if (editorOpen)
        m_Composition.Clear();
    else
        m_Composition.BeginMarkedRestore(&m_SceneLayer);
}

void CGameComposition::EndRestorePass(bool editorOpen)
{
    if (!editorOpen)
        m_Composition.EndMarkedRestore();
}

void CGameComposition::CopyToScreen(CFrameInterface* screen, CBlitType* blitType)
{
    m_Composition.CopyDirtyToScreen(screen, blitType);
}

void CGameComposition::RedrawAllIfReady()
{
    if (m_Ready)
        m_Composition.InvalidateAll();
}
