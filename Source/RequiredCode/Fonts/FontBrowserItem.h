// The asset browser's picture of a font item: the font's letter "A", drawn with the font's own
// blit type. The list's "none" entry (item 0 when its name says so) shows nothing.
#pragma once

#include "FileListList.h"
#include "ImageBrowserItemBridge.h"

#include <stdint.h>

class CDirectoryTree;
class CFont;
class CFrame;

class CFontBrowserItem : public CImageBrowserItemBridge
{
public:
    // Loads the font of entry index of the list the tree shows, unless the index is 0 and that
    // entry's name contains "none" in any case. A null tree shows no font.
                        CFontBrowserItem(CVirtualTree* tree, uint32_t index);
                        ~CFontBrowserItem() override {}    // the font stays in its list

    void                Draw(CFrameInterface* target, const CPoint& origin) override;
    void                Animate(float seconds) override     { (void)seconds; }
    // The glyph's bounds (its offsets and size); left as it was without a font or glyph.
    void                GetBounds(CRect& bounds) override;

    CFont*              GetFont() const                     { return m_pFont; }

private:
    CFrame*             GetPreviewGlyph();                  // the glyph of "A", or null

    CFont*              m_pFont;            // shown, not owned; null: none
};

// The font list's browser-item factory: a new CFontBrowserItem, owned by the caller.
CImageBrowserItemBridge* CreateFontBrowserItem(CDirectoryTree* tree, uint32_t index);
