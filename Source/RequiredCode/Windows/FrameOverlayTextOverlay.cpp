// CFrameOverlayTextOverlay: drawing a text box of an overlay set.
#include "FrameOverlayTextOverlay.h"

#include "Font.h"
#include "FontList.h"
#include "FrameInterface.h"
#include "PixelColor.h"
#include "StandAloneFrame.h"
#include "TextSubstitutionList.h"

CFrameOverlayTextOverlay::CFrameOverlayTextOverlay()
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

    const CJString broken = font->InsertLineBreaks(text, width);
    font->DrawMultiLineWrappedText(target, x, y, broken, width, int32_t(m_LineSpacing), m_Justification,
                                   0, 0, 0, 0, 0);
}
