// CFontBitmap, a font an artist drew in one picture: the picture is cut into one glyph frame per
// character code, in equal cells or at guide pixels, when the first glyph is needed; afterwards
// it measures and draws like any CFont, and codes the picture does not cover come from the
// outline face of its "Font Family" and "Point Size".
#pragma once

#include "Font.h"

#include <stdint.h>

class CFrame;

// The picture is W x H pixels; a pixel is set when the alpha GetPixelColor reports is not 0
// (pixels are asked for at the picture's own coordinates, offsets included).
//
// Fixed width: a row of equal cells, one per code from first to last, each
// W / (last - first + 1) pixels wide (the remainder is ignored) and H tall.
//
// Proportional: column 0 holds two height guides and the bottom row glyph separators; the glyphs
// are rows 0 to H - 2. The first glyph begins at column 1, each later one at the next set pixel
// of the bottom row. The top guide (the first set pixel of column 0 in rows 0 to (H - 1) / 2,
// row T, 0 without one) is the row that lands on the pen; the baseline guide (the next set pixel
// below it, row B, or H - 1 without one) gives the character height B, so the line height is
// B - T.
class CFontBitmap : public CFont
{
    DECLARE_CLASS_INFO(CFontBitmap, CFont)

public:
                        CFontBitmap();                  // every property at its default
                        ~CFontBitmap() override;

    // The first call cuts the picture of the font's own item name ("Fonts/Pixel" cuts the frame
    // "Fonts/Pixel") from the frame list "Frames"; a missing frame ends the program through the
    // list's report. Then as CFont: capitals, the cut glyph, or the outline face for a code the
    // picture did not give.
    CFrame*             BuildGlyph(uint32_t code) override;
    // Nothing: property changes keep every glyph, those of the outline face too, and the face.
    void                ReleaseGlyphs() override        {}

    // Fills the glyph table from first to last code from the picture and sets the character
    // height. A range that is not first <= last <= 65535 cuts nothing: a message names the font
    // file, and every code then comes from the outline face.
    void                CutGlyphs(CFrame* picture);

    uint32_t            GetFirstCode() const            { return m_FirstCode; }
    uint32_t            GetLastCode() const             { return m_LastCode; }
    bool                IsFixedWidth() const            { return m_FixedWidth != 0; }
    bool                IsCut() const                   { return m_Cut != 0; }

private:
    bool                CheckCodeRange();               // false, with the message, for a bad range
    void                CutPicture();                   // the picture of the font's own name
    void                FindGuides(CFrame* picture, uint32_t& top, uint32_t& baseline);

    uint32_t            m_FirstCode;        // "Bitmap/First ASCII"
    uint32_t            m_LastCode;         // "Bitmap/Last ASCII"
    uint32_t            m_FixedWidth;       // "Load/Fixed Width": equal cells, no guides
    uint32_t            m_Cut;              // the cut was made (or refused); never cleared
};
