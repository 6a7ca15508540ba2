// CFrameOverlayTextOverlay: drawing a text box of an overlay set.
#include "FrameOverlayTextOverlay.h"

#include "DirtyRectFrame.h"
#include "Font.h"
#include "FontList.h"
#include "FrameInterface.h"
#include "PixelColor.h"
#include "ProxyFrame.h"
#include "StandAloneFrame.h"
#include "TextSubstitutionList.h"

#include <algorithm>

namespace {

// Passes the text's drawing on unchanged and notes the area its calls cover; a call it cannot
// bound leaves the area unknown.
class CAreaNotingFrame : public CProxyFrame
{
public:
    explicit            CAreaNotingFrame(CFrameInterface* target) : CProxyFrame(target), m_Known(true) {}

    int Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType) override
    {
        Note(destinationRect);
        return CProxyFrame::Blit(source, sourceRect, destinationRect, blitType);
    }
    void FillRect(const CRect& rect, const CPixelColor& color) override
    {
        Note(rect);
        CProxyFrame::FillRect(rect, color);
    }
    void ClearRect(const CRect& rect) override
    {
        Note(rect);
        CProxyFrame::ClearRect(rect);
    }
    int BlitX(CBlitXParams& params) override
    {
        m_Known = false;
        return CProxyFrame::BlitX(params);
    }
    int RenderShape2D(CShape2D& shape, CBlitXParams& params) override
    {
        m_Known = false;
        return CProxyFrame::RenderShape2D(shape, params);
    }
    void Clear() override                                   { m_Known = false; CProxyFrame::Clear(); }
    void Fill(const CPixelColor& color) override            { m_Known = false; CProxyFrame::Fill(color); }
    void FillBytes(uint8_t value) override                  { m_Known = false; CProxyFrame::FillBytes(value); }
    uint8_t* GetPixelsForWrite(const CRect& area) override
    {
        m_Known = false;
        return CProxyFrame::GetPixelsForWrite(area);
    }
    uint8_t* GetPixels() override                           { m_Known = false; return CProxyFrame::GetPixels(); }
    void DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color) override
    {
        m_Known = false;
        CProxyFrame::DrawLine(x0, y0, x1, y1, color);
    }
    void DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color, float width) override
    {
        m_Known = false;
        CProxyFrame::DrawAntiAliasedLine(x0, y0, x1, y1, color, width);
    }
    void SetPixel(int x, int y, const CPixelColor& color) override
    {
        m_Known = false;
        CProxyFrame::SetPixel(x, y, color);
    }
    void FillRectBlend(const CRect& rect, const CColorTable& remap) override
    {
        m_Known = false;
        CProxyFrame::FillRectBlend(rect, remap);
    }

    bool                IsKnown() const                     { return m_Known; }
    const CRect&        GetArea() const                     { return m_Area; }

private:
    void Note(const CRect& rect)
    {
        if (rect.left >= rect.right || rect.top >= rect.bottom)
            return;
        if (m_Area.left >= m_Area.right) {
            m_Area = rect;
            return;
        }
        m_Area.Set(std::min(m_Area.left, rect.left), std::min(m_Area.top, rect.top), std::max(m_Area.right, rect.right),
                   std::max(m_Area.bottom, rect.bottom));
    }

    CRect               m_Area;             // the union of the calls' areas so far; empty at first
    bool                m_Known;            // every call had an area
};

// The back buffer in the mode where blits and fills take paint only inside its dirty areas, or
// null.
CDirtyRectFrame* UnderlayTarget(CFrameInterface* target)
{
    if (!target->IsKindOf(CDirtyRectFrame::SGetClassInfo()))
        return nullptr;
    CDirtyRectFrame* frame = static_cast<CDirtyRectFrame*>(target);
    return frame->GetDirtyMode() == DirtyModeUnderlay ? frame : nullptr;
}

// Whether a cell of the back buffer's restore set touches the area.
bool TouchesDirtyCell(CDirtyRectFrame* frame, const CRect& area)
{
    const CDirtyRects& cells = frame->GetRestoreSet();
    if (area.left >= area.right || area.top >= area.bottom || !cells.MayHaveDirtyCells())
        return false;
    const int32_t width = cells.GetCellWidth(), height = cells.GetCellHeight();
    const int32_t firstColumn = std::max(area.left, 0) / width, lastColumn = (area.right - 1) / width;
    const int32_t firstRow = std::max(area.top, 0) / height, lastRow = (area.bottom - 1) / height;
    for (int32_t row = firstRow; row <= lastRow; ++row)
        for (int32_t column = firstColumn; column <= lastColumn; ++column)
            if (cells.GetCell(uint32_t(column), uint32_t(row)))
                return true;
    return false;
}

} // namespace

CFrameOverlayTextOverlay::CFrameOverlayTextOverlay()
    : m_Drawn { CJString(), nullptr, CPoint { 0, 0 }, 0, 0, 0, CRect() }
{
    ResetToDefaults();
}

CFont* CFrameOverlayTextOverlay::ChooseFont(const CFrameOverlayOptions* options) const
{
    CFontList* fonts = GetFontList();
    if (m_TextFontIndex != 0 || !options)
        return fonts->GetItem(uint32_t(m_TextFontIndex));
    return fonts->GetItem(uint32_t(options->GetTextFontIndex()));
}

void CFrameOverlayTextOverlay::Draw(CFrameOverlayDrawContext& context)
{
    CFrameInterface* target = context.m_pTarget;
    CFont* font = ChooseFont(context.m_pOptions);
    // An empty font list leaves nothing to measure or draw with.
    if (!target || !font)
        return;

    CJString text(m_Text.GetTranslated());
    if (context.m_pArguments)
        text = SubstituteFrameOverlayArguments(*context.m_pArguments, text);

    const int32_t x = m_BoxTopLeft.x;
    const int32_t y = m_BoxTopLeft.y;
    // Widths above 2^31 wrap like the 32-bit sums they are.
    const int32_t width = int32_t(m_BoxWidth);
    if (IsLevelEditorOpen()) {
        // The box's corner and the right edge of its first line, under the text.
        const CPixelColor white(255, 255, 255, 255);
        const int32_t right = int32_t(uint32_t(x) + m_BoxWidth);
        target->SetPixel(x, y, white);
        target->DrawLine(right, y, right, int32_t(uint32_t(y) + uint32_t(font->GetLineHeight())), white);
    }

    CDirtyRectFrame* underlay = IsLevelEditorOpen() ? nullptr : UnderlayTarget(target);
    if (!underlay) {
        const CJString broken = font->InsertLineBreaks(text, width);
        font->DrawMultiLineWrappedText(target, x, y, broken, width, int32_t(m_LineSpacing), m_Justification,
                                       0, 0, 0, 0, 0);
        return;
    }
    // The same text in the same box makes the same calls: where its last area has no dirty cell,
    // the back buffer would take none of their paint.
    const bool same = m_Drawn.m_pFont == font && m_Drawn.m_TopLeft.x == x && m_Drawn.m_TopLeft.y == y &&
                      m_Drawn.m_Width == width && m_Drawn.m_LineSpacing == m_LineSpacing &&
                      m_Drawn.m_Justification == m_Justification && m_Drawn.m_Text.Compare(text) == 0;
    if (same && !TouchesDirtyCell(underlay, m_Drawn.m_Area))
        return;
    CAreaNotingFrame noting(target);
    const CJString broken = font->InsertLineBreaks(text, width);
    font->DrawMultiLineWrappedText(&noting, x, y, broken, width, int32_t(m_LineSpacing), m_Justification,
                                   0, 0, 0, 0, 0);
    m_Drawn.m_pFont = noting.IsKnown() ? font : nullptr;
    m_Drawn.m_Text = text;
    m_Drawn.m_TopLeft = CPoint { x, y };
    m_Drawn.m_Width = width;
    m_Drawn.m_LineSpacing = m_LineSpacing;
    m_Drawn.m_Justification = m_Justification;
    m_Drawn.m_Area = noting.GetArea();
}
