// The picture of a bitmap font: the glyphs of an outline font in the font's colour, each ringed
// by a dark stroke so that the text reads over bright and dark scenes alike, laid out as the
// game's bitmap fonts cut them (proportional: guides in column 0, separators in the bottom row).
#pragma once

#include "PictureRecipe.h"

#include "JString.h"
#include "PixelColor.h"

#include <stdint.h>

#include <string>
#include <vector>

class CFrame;

class CBitmapFontPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CBitmapFontPainter, CPicturePainter)
public:
                        CBitmapFontPainter();
                        ~CBitmapFontPainter() override;
    bool                ChooseSize(CPoint& size) override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    CJString            m_FontFamily;       // a font file the data ships, as a font names it
    float               m_PointSize;
    CPixelColor         m_Color;            // the glyphs' own colour, as the font's "Generated Color"
    CPixelColor         m_StrokeColor;
    float               m_Stroke;           // the stroke's reach beyond the glyph, pixels
    uint32_t            m_FirstCode;        // as the font's "First ASCII"
    uint32_t            m_LastCode;         // as its "Last ASCII"

private:
    // One code's glyph as the outline font draws it, and where the picture keeps it.
    struct SGlyph
    {
        int32_t                 m_Width = 1;        // the outline glyph's frame: its advance at least
        int32_t                 m_InkLeft = 0;      // the coverage's place and size in that frame
        int32_t                 m_InkTop = 0;
        int32_t                 m_InkWidth = 0;
        int32_t                 m_InkHeight = 0;
        std::vector<uint8_t>    m_Coverage;         // m_InkWidth x m_InkHeight
        int32_t                 m_Shift = 0;        // the frame's column 0 in the glyph's cell
        int32_t                 m_CellWidth = 1;
    };

    // The stroke's whole pixels around the glyph.
    int32_t             GetMargin() const;
    void                RenderGlyphs();     // once; a font that cannot be read ends the tool

    std::vector<SGlyph> m_Glyphs;           // first to last code
    int32_t             m_Ascent = 0;
    int32_t             m_Descent = 0;
    bool                m_Rendered = false;
};

// The outline fonts the data ships, from Debian's font packages: each file and the name it has
// below "Resources" in the archive (the name a font's "Font Family" gives).
struct SShippedFont
{
    const char*         m_Source;
    const char*         m_Name;
};
extern const SShippedFont kShippedFonts[3];

// The Debian file of a shipped font, by the name a font gives it; null for any other name.
const char*             ShippedFontSource(const char* name);
