// CFontBrowserItem: the asset browser's preview of one font.
#include "FontBrowserItem.h"

#include "BlitType.h"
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
    // The list answers item 0 for an index past its end; such an index names no font.
    if (!list || index >= list->GetCount())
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
    if (!glyph || !target)
        return;
    // A blend mode whose layer bound it after the font chose it is found now, as text drawing does.
    if (!m_pFont->GetBlitType())
        m_pFont->SetBlitType(m_pFont->GetBlitTypeIndex());
    if (CBlitType* blitType = m_pFont->GetBlitType())
        target->BlitAt(glyph, origin.x, origin.y, blitType);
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
