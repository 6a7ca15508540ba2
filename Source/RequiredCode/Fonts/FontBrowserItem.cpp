// CFontBrowserItem: the asset browser's preview of one font.
#include "FontBrowserItem.h"

#include "CheckedCast.h"
#include "DirectoryTree.h"
#include "Font.h"
#include "Frame.h"
#include "VirtualArray.h"
#include "VirtualTree.h"

namespace {

const char kSourcePlace[] = "Source/RequiredCode/FontBrowserItem";

} // namespace

CFontBrowserItem::CFontBrowserItem(CVirtualTree* tree, uint32_t index)
    : CImageBrowserItemBridge(tree, index), m_pFont(nullptr)
{
    CVirtualArray* list = tree ? tree->GetVirtualArray() : nullptr;
    if (!list)
        return;
    if (index == 0) {
        CJString name = list->GetNameString(0);
        if (name.FindNoCase("none") >= 0)
            return;
    }
    m_pFont = CheckedCastOrNull<CFont>(list->GetObject(index));
}

CFrame* CFontBrowserItem::GetPreviewGlyph()
{
    return m_pFont ? m_pFont->GetGlyph('A') : nullptr;
}

void CFontBrowserItem::Draw(CFrameInterface* target, const CPoint& origin)
{
    CFrame* glyph = GetPreviewGlyph();
    if (glyph && target)
        target->BlitAt(glyph, origin.x, origin.y, m_pFont->GetBlitType());
}

void CFontBrowserItem::GetBounds(CRect& bounds)
{
    CFrame* glyph = GetPreviewGlyph();
    if (glyph)
        glyph->GetBounds(bounds);
}

CImageBrowserItemBridge* CreateFontBrowserItem(CDirectoryTree* tree, uint32_t index)
{
    return new (kSourcePlace, __LINE__) CFontBrowserItem(tree, index);
}
