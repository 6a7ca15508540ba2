// Drawing a polygon for the developer's eye: its outline, and optionally each edge's index.
#include "Polygon2D.h"

#include "FrameInterface.h"

#include <stdint.h>
#include <stdio.h>

namespace {

CPolygonLabelFont* g_pLabelFont = nullptr;

// Halves go to the larger magnitude; held within the 32-bit range (stored points may lie near
// its ends, and the drawing offset is added).
int32_t RoundToPixel(float value)
{
    if (!(value > -2147483648.0f))
        return INT32_MIN;
    if (value > 2147483520.0f)                  // the largest float below 2^31
        return INT32_MAX;
    return value >= 0.0f ? int32_t(value + 0.5f) : int32_t(value - 0.5f);
}

int32_t Held(int64_t value)
{
    return int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

} // namespace

void CPolygon2D::SSetLabelFont(CPolygonLabelFont* font)
{
    g_pLabelFont = font;
}

CPolygonLabelFont* CPolygon2D::SGetLabelFont()
{
    return g_pLabelFont;
}

void CPolygon2D::Draw(CFrameInterface* destination, float x, float y, const CPixelColor& color, bool labels,
                      uint32_t skipLastEdges) const
{
    if (m_PointCount == 0)
        return;
    if (m_PointCount == 1) {
        const int32_t px = RoundToPixel(m_pPoints[0].x + x), py = RoundToPixel(m_pPoints[0].y + y);
        destination->SetPixel(px, py, color);
        destination->DrawRectOutlineLTRB(Held(int64_t(px) - 5), Held(int64_t(py) - 5), Held(int64_t(px) + 5),
                                         Held(int64_t(py) + 5), color);
        return;
    }
    const uint32_t edges = GetEdgeCount();
    const uint32_t drawn = skipLastEdges < edges ? edges - skipLastEdges : 0;
    CPolygonLabelFont* font = labels ? g_pLabelFont : nullptr;
    const float half = font ? font->GetPointSize() * 0.5f : 0.0f;
    for (uint32_t i = 0; i < drawn; ++i) {
        const CFPoint& a = m_pPoints[i];
        const CFPoint& b = m_pPoints[i + 1];
        destination->DrawAntiAliasedLine(a.x + x, a.y + y, b.x + x, b.y + y, color, 1.0f);
        if (!font)
            continue;
        char text[16];
        snprintf(text, sizeof(text), "%d", int(i));
        const CFPoint& normal = m_pEdges[i].m_Normal;
        const float lx = a.x + x + normal.x * half;
        const float ly = a.y + y + normal.y * half - half;
        font->DrawLabel(destination, RoundToPixel(lx), RoundToPixel(ly), text, color);
    }
}
