// The asset browser's picture of one skin theme: a small live sample dialog drawn in the theme,
// rebuilt every 0.25 s of animation time so that an edited or reloaded theme shows.
#pragma once

#include "ImageBrowserItemBridge.h"

#include <stdint.h>

class CDirectoryTree;
class CJFrameWindow;

class CSkinThemeBrowserItem : public CImageBrowserItemBridge
{
public:
    // Item index of the theme list; the sample is built at once.
                        CSkinThemeBrowserItem(CDirectoryTree* source, uint32_t index);
                        ~CSkinThemeBrowserItem() override;

    // Draws the sample with its top-left corner at the position. The sample joins the root
    // window for the draw only, so that it measures and clips like any window on the screen.
    void                Draw(CFrameInterface* target, const CPoint& position) override;
    // Counts down to the next rebuild, then updates the sample.
    void                Animate(float seconds) override;
    // The sample with 50 pixels around it.
    void                GetBounds(CRect& bounds) override;

    CJFrameWindow*      GetPreview() const                  { return m_pPreview; }
    float               GetRefreshCountdown() const         { return m_RefreshCountdown; }

    static const float  kRefreshSeconds;    // 0.25
    static const int    kBoundsMargin = 50;

private:
    void                BuildPreview();

    int32_t             m_ThemeIndex;       // index in the theme list
    CJFrameWindow*      m_pPreview;         // owned; null only before the first build
    float               m_RefreshCountdown; // seconds until the sample is rebuilt
};

// The theme list's browser-item factory: a new CSkinThemeBrowserItem, owned by the caller.
CImageBrowserItemBridge*    CreateSkinThemeBrowserItem(CDirectoryTree* source, uint32_t index);
