// The bitmap font painter. Each glyph is rendered by the game's own font face (the same file, size
// and colour, so the same coverage in the same frame at the same offset), then given a stroke
// under it from that coverage. The glyph's own pixels keep the font's colour exactly where its
// coverage is whole, so that text set in the bitmap font looks like the outline font's with a rim
// around it.
#include "FontPainter.h"

#include "Frame.h"
#include "FreeTypeFontFace.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <string>

IMPLEMENT_CLASS_INFO(CBitmapFontPainter, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Font Family", nullptr, m_FontFamily, PROPERTY_SHOWN, "DejaVuSans-Bold.ttf", nullptr);
    CLASS_PROPERTY(CFloatProperty, "Point Size", nullptr, m_PointSize, PROPERTY_SHOWN, 12.0f, nullptr, 3.0f, 72.0f, 1.0f);
    CLASS_PROPERTY(CColorProperty, "Color", nullptr, m_Color, PROPERTY_SHOWN, 255, 255, 255, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Stroke Color", nullptr, m_StrokeColor, PROPERTY_SHOWN, 0, 0, 0, 255,
                   CColorProperty::Setter());
    CLASS_PROPERTY(CFloatProperty, "Stroke", "Pixels", m_Stroke, PROPERTY_SHOWN, 2.0f, nullptr, 0.0f, 4.0f, 0.25f);
    CLASS_PROPERTY(CUintProperty, "First Code", nullptr, m_FirstCode, PROPERTY_SHOWN, 32u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Last Code", nullptr, m_LastCode, PROPERTY_SHOWN, 125u, nullptr, 0u, 0u);
}

CBitmapFontPainter::CBitmapFontPainter()    { ResetToDefaults(); }
CBitmapFontPainter::~CBitmapFontPainter()   { DestructOwnProperties(); }

// The stroke reaches a pixel less than its reach plus one from a covered one (see Paint).
int32_t CBitmapFontPainter::GetMargin() const
{
    return int32_t(ceilf(m_Stroke + 1.0f)) - 1;
}

void CBitmapFontPainter::RenderGlyphs()
{
    if (m_Rendered)
        return;
    m_Rendered = true;
    if (m_FirstCode > m_LastCode || m_LastCode > 0xFFFF)
        FailDataBuild("a bitmap font's codes must run upwards and stay below 65536");
    // The face reads "Resources/" + the family below the data root, where the tool has copied the
    // shipped fonts before it paints.
    CFreeTypeFontFace face;
    face.Open(m_FontFamily.GetText(), m_PointSize);
    const int32_t margin = GetMargin();
    m_Glyphs.assign(m_LastCode - m_FirstCode + 1, SGlyph());
    for (uint32_t code = m_FirstCode; code <= m_LastCode; ++code) {
        SGlyph& glyph = m_Glyphs[code - m_FirstCode];
        CFrame frame;
        if (!face.RenderGlyph(&frame, uint16_t(code), m_Color))
            FailDataBuild(std::string("the font ") + m_FontFamily.GetText() + " does not render code " + std::to_string(code));
        // Every glyph frame of a face begins the same distance above the pen: its descent less one.
        m_Descent = 1 - int32_t(frame.GetYOffset());
        glyph.m_Width = int32_t(frame.GetWidth());
        glyph.m_Height = int32_t(frame.GetHeight());
        glyph.m_Coverage.resize(size_t(glyph.m_Width) * size_t(glyph.m_Height));
        int32_t inkLeft = glyph.m_Width, inkRight = 0;
        for (int32_t y = 0; y < glyph.m_Height; ++y) {
            const uint8_t* row = frame.GetPixels() + size_t(frame.GetPlane0RowOffsets()[y]) * 4;
            for (int32_t x = 0; x < glyph.m_Width; ++x) {
                const uint8_t alpha = row[size_t(x) * 4 + 3];
                glyph.m_Coverage[size_t(y) * size_t(glyph.m_Width) + size_t(x)] = alpha;
                if (alpha) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x + 1);
                }
            }
        }
        m_Height = std::max(m_Height, glyph.m_Height);
        // The cell holds the frame and the stroke around the coverage: the frame moves right where
        // the stroke would reach left of it, and the cell widens where it would reach past it.
        const bool ink = inkLeft < inkRight;
        glyph.m_Shift = ink ? std::max(0, margin - inkLeft) : 0;
        glyph.m_CellWidth = glyph.m_Shift + std::max(glyph.m_Width, ink ? inkRight + margin : 0);
    }
    m_Ascent = face.GetHeight();
    // The cut finds the top guide only in the picture's upper half, and the baseline below it.
    const int32_t top = margin + m_Descent - 1;
    if (top < 0 || 2 * top > m_Height + 2 * margin || m_Ascent <= top)
        FailDataBuild("a bitmap font's stroke and descent leave its guides where the cut cannot find them");
}

void CBitmapFontPainter::ChooseSize(CPoint& size)
{
    RenderGlyphs();
    // Column 0 for the guides, the cells side by side; the frame's rows with the stroke above and
    // below, and the separators' row under them.
    int32_t width = 1;
    for (const SGlyph& glyph : m_Glyphs)
        width += glyph.m_CellWidth;
    size.x = width;
    size.y = m_Height + 2 * GetMargin() + 1;
}

void CBitmapFontPainter::Paint(CFrame* frame, CPaintRandom&)
{
    RenderGlyphs();
    const int32_t width = int32_t(frame->GetWidth()), height = int32_t(frame->GetHeight());
    const int32_t margin = GetMargin();
    uint8_t* pixels = frame->GetPixels();
    const uint32_t* rowOffsets = frame->GetPlane0RowOffsets();
    const auto at = [&](int32_t x, int32_t y) { return pixels + size_t(rowOffsets[y]) * 4 + size_t(x) * 4; };
    for (int32_t y = 0; y < height; ++y)
        memset(at(0, y), 0, size_t(width) * 4);
    const auto mark = [&](int32_t x, int32_t y) {
        uint8_t* p = at(x, y);
        p[0] = p[1] = p[2] = 0;
        p[3] = 255;
    };
    // The guides: the row that lands on the pen (the outline glyph's frame begins its descent less
    // one pixel above the pen, and lies one margin below the picture's top), and the baseline at
    // the ascent, the outline font's character height.
    mark(0, margin + m_Descent - 1);
    mark(0, m_Ascent);

    // The distance of each offset. A pixel's stroke is the most, over the covered pixels near it,
    // of the reach plus their coverage less their distance, within 0 to 1: whole at the reach
    // from the glyph's solid pixels, fading over the next pixel, so that the rim is as thick
    // beyond an edge however the edge's coverage falls.
    const int32_t span = 2 * margin + 1;
    std::vector<float> distance(size_t(span) * size_t(span));
    for (int32_t dy = -margin; dy <= margin; ++dy)
        for (int32_t dx = -margin; dx <= margin; ++dx)
            distance[size_t(dy + margin) * size_t(span) + size_t(dx + margin)] = sqrtf(float(dx * dx + dy * dy));

    const float red = m_Color.m_Red, green = m_Color.m_Green, blue = m_Color.m_Blue;
    const float strokeRed = m_StrokeColor.m_Red, strokeGreen = m_StrokeColor.m_Green,
                strokeBlue = m_StrokeColor.m_Blue;
    int32_t cell = 1;
    for (size_t index = 0; index < m_Glyphs.size(); ++index) {
        const SGlyph& glyph = m_Glyphs[index];
        if (index > 0)
            mark(cell, height - 1);
        const auto coverage = [&](int32_t x, int32_t y) -> float {
            if (x < 0 || y < 0 || x >= glyph.m_Width || y >= glyph.m_Height)
                return 0.0f;
            return glyph.m_Coverage[size_t(y) * size_t(glyph.m_Width) + size_t(x)] / 255.0f;
        };
        // Picture pixel (cell + column, row) shows the outline glyph's frame at
        // (column - shift, row - margin).
        for (int32_t row = 0; row < height - 1; ++row)
            for (int32_t column = 0; column < glyph.m_CellWidth; ++column) {
                const int32_t x = column - glyph.m_Shift, y = row - margin;
                const float ink = coverage(x, y);
                float stroke = 0.0f;
                for (int32_t dy = -margin; dy <= margin; ++dy)
                    for (int32_t dx = -margin; dx <= margin; ++dx) {
                        const float near = coverage(x + dx, y + dy);
                        if (near > 0.0f)
                            stroke = std::max(stroke, m_Stroke + near - distance[size_t(dy + margin) * size_t(span) +
                                                                                 size_t(dx + margin)]);
                    }
                stroke = std::min(1.0f, std::max(0.0f, stroke));
                // The glyph over its stroke, straight colours.
                const float alpha = ink + stroke * (1.0f - ink);
                if (alpha <= 0.0f)
                    continue;
                const float under = stroke * (1.0f - ink);
                uint8_t* p = at(cell + column, row);
                p[0] = uint8_t(lrintf((red * ink + strokeRed * under) / alpha));
                p[1] = uint8_t(lrintf((green * ink + strokeGreen * under) / alpha));
                p[2] = uint8_t(lrintf((blue * ink + strokeBlue * under) / alpha));
                p[3] = uint8_t(lrintf(alpha * 255.0f));
            }
        cell += glyph.m_CellWidth;
    }
}
