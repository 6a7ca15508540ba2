// The picture of a bitmap font: the glyphs of an outline font in the font's colour, each ringed
// by a dark stroke so that the text reads over bright and dark scenes alike, laid out as the
// game's bitmap fonts cut them (proportional: guides in column 0, separators in the bottom row).
#pragma once

#include "PictureRecipe.h"

#include "JString.h"
#include "PixelColor.h"

#include <stdint.h>

#include <vector>

class CFrame;

class CBitmapFontPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CBitmapFontPainter, CPicturePainter)
public:
                        CBitmapFontPainter();
                        ~CBitmapFontPainter() override;
    void                ChooseSize(CPoint& size) override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    CJString            m_FontFamily;       // a font file below "Resources", as a font names it
    float               m_PointSize;
    CPixelColor         m_Color;            // the glyphs' own colour, as the font's "Generated Color"
    CPixelColor         m_StrokeColor;
    float               m_Stroke;           // the stroke's reach beyond the glyph, pixels
    uint32_t            m_FirstCode;        // as the font's "First ASCII"
    uint32_t            m_LastCode;         // as its "Last ASCII"

private:
    // One code's glyph as the game's font face draws it, and where the picture keeps it.
    struct SGlyph
    {
        int32_t                 m_Width = 1;        // the face's glyph frame
        int32_t                 m_Height = 1;
        std::vector<uint8_t>    m_Coverage;         // its alpha, m_Width x m_Height
        int32_t                 m_Shift = 0;        // the frame's column 0 in the glyph's cell
        int32_t                 m_CellWidth = 1;
    };

    // The stroke's whole pixels around the glyph.
    int32_t             GetMargin() const;
    void                RenderGlyphs();     // once; a font that cannot be read ends the tool

    std::vector<SGlyph> m_Glyphs;           // first to last code
    int32_t             m_Ascent = 0;           // the face's: the font's character height
    int32_t             m_Descent = 0;
    int32_t             m_Height = 0;           // the tallest glyph frame
    bool                m_Rendered = false;
};
