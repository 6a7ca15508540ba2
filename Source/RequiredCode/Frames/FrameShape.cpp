// Shapes and anti-aliased lines of frames: 32-bit frames render polygons through the anti-grain
// rasteriser (a line of any width becomes a quadrilateral); other depths draw one-pixel lines by
// the fixed-point two-pixel method.
#include "Frame.h"

#include "AggRenderingBufferFrameProperty.h"
#include "ColorPacking.h"
#include "ColorTables.h"
#include "Debug.h"
#include "MathUtil.h"
#include "PerformanceMonitor.h"
#include "Shape2D.h"

#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>

#include <assert.h>
#include <stdlib.h>

namespace {

// The rasteriser, scan line and path of shape rendering, kept between calls so that steady
// drawing allocates nothing. Shape rendering does not draw shapes, so it never nests.
struct CShapeRenderState
{
    agg::rasterizer_scanline_aa<>   m_Rasterizer;
    agg::scanline_u8                m_Scanline;
    agg::path_storage               m_Path;
    bool                            m_Busy = false;
};

CShapeRenderState& GetShapeRenderState()
{
    static CShapeRenderState s_State;
    return s_State;
}

} // namespace

int CFrame::RenderShape2D(CShape2D& shape, CBlitXParams& params)
{
    CMonitorScope monitor(GetFrameMonitors().m_RenderShape2D);
    const CArrayPOD<int32_t>& commands = shape.GetCommands();
    const CArrayPOD<CFPoint>& points = shape.GetPoints();
    if (commands.GetCount() == 0)
        return 0;

    CShapeRenderState& state = GetShapeRenderState();
    assert(!state.m_Busy);
    state.m_Busy = true;
    agg::path_storage& path = state.m_Path;
    path.remove_all();

    CRect& box = params.m_DestRect;
    box.Set(m_Width, m_Height, 0, 0);
    uint32_t next = 0;
    auto takePoint = [&](double& x, double& y) {
        const CFPoint& point = points[next++];
        box.left = std::min(box.left, FloorToInt(point.x));
        box.right = std::max(box.right, CeilToInt(point.x));
        box.top = std::min(box.top, FloorToInt(point.y));
        box.bottom = std::max(box.bottom, CeilToInt(point.y));
        x = point.x;
        y = point.y;
    };
    for (uint32_t i = 0; i < commands.GetCount(); ++i) {
        double x = 0.0, y = 0.0;
        switch (commands[i]) {
        case 0:
            if (next >= points.GetCount())
                break;
            takePoint(x, y);
            path.move_to(x, y);
            break;
        case 1:
            if (next >= points.GetCount())
                break;
            takePoint(x, y);
            path.line_to(x, y);
            break;
        case 4:
            path.close_polygon();
            break;
        case 2:         // curves are not drawn; their points are passed over
            next = std::min(points.GetCount(), next + 2);
            break;
        case 3:
            next = std::min(points.GetCount(), next + 3);
            break;
        default:
            break;
        }
    }

    // Only 32-bit pixels can take the anti-grain blends.
    if (m_Planes[0] && GetBitsPerPixel() == 32 && m_Width && m_Height) {
        CAggRenderingBufferFrameProperty* buffer = CAggRenderingBufferFrameProperty::GetFor(this);
        agg::rasterizer_scanline_aa<>& rasterizer = state.m_Rasterizer;
        rasterizer.reset();
        rasterizer.clip_box(0, 0, m_Width, m_Height);
        rasterizer.add_path(path);
        const agg::rgba8 color(params.m_Tint.m_Red, params.m_Tint.m_Green, params.m_Tint.m_Blue,
                               params.m_Tint.m_Alpha);
        if (params.m_Flags & CBlitXParams::kAdditiveTint) {
            CAggFramePixelFormat<AGG_BLEND_SOLID_ADDITIVE> format(buffer->m_Buffer);
            agg::renderer_base<CAggFramePixelFormat<AGG_BLEND_SOLID_ADDITIVE>> renderer(format);
            agg::render_scanlines_aa_solid(rasterizer, state.m_Scanline, renderer, color);
        } else {
            CAggFramePixelFormat<AGG_BLEND_SOLID_NORMAL> format(buffer->m_Buffer);
            agg::renderer_base<CAggFramePixelFormat<AGG_BLEND_SOLID_NORMAL>> renderer(format);
            agg::render_scanlines_aa_solid(rasterizer, state.m_Scanline, renderer, color);
        }
    }
    state.m_Busy = false;
    return 1;
}

void CFrame::DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color, float width)
{
    if (!m_Planes[0])
        return;
    x0 -= float(m_XOffset);
    x1 -= float(m_XOffset);
    y0 -= float(m_YOffset);
    y1 -= float(m_YOffset);
    if (GetBitsPerPixel() != 32) {
        DrawAALine(x0, y0, x1, y1, this, color);
        return;
    }
    // The line's normal, half the width long: the quadrilateral's sides through the end points
    // are perpendicular to the line, so the ends are cut square.
    float angle = FastAtan2(y1 - y0, x1 - x0) + 1.5707964f;
    if (angle < 0.0f)
        angle += 6.2831855f;
    if (angle >= 6.2831855f)
        angle -= 6.2831855f;
    float sine = 0.0f, cosine = 0.0f;
    FastSinCos(angle, sine, cosine);
    const float half = width * 0.5f;
    const float ox = cosine * half, oy = sine * half;
    CShape2D shape(1, 10);
    shape.MoveTo(x0 - ox, y0 - oy);
    shape.LineTo(x1 - ox, y1 - oy);
    shape.LineTo(x1 + ox, y1 + oy);
    shape.LineTo(x0 + ox, y0 + oy);
    shape.Close();
    CBlitXParams params;
    params.m_Tint.SetRGBAValid(color.m_Red, color.m_Green, color.m_Blue, color.m_Alpha);
    RenderShape2D(shape, params);
}

// ---------------------------------------------------------------------------------------------
// The two-pixel line of 8-, 16- and 24-bit frames
// ---------------------------------------------------------------------------------------------

namespace {

// The 5-5-5 key of a colour with each channel rounded to 5 bits: the channel tables once built,
// the same single-precision rounding before.
inline uint32_t To555Rounded(int red, int green, int blue)
{
    if (ChannelTablesBuilt())
        return g_ChannelTables.m_Red555[red] + g_ChannelTables.m_Green555[green] + g_ChannelTables.m_Blue[blue];
    const auto round5 = [](int value) { return uint32_t(float(value) / 255.0f * 31.0f + 0.5f); };
    return (round5(red) << 10) + (round5(green) << 5) + round5(blue);
}

// Puts w / 255 of the line colour into one pixel of the frame's depth.
struct CAALinePlotter
{
    uint8_t*        m_pPixels;
    const uint32_t* m_pRowOffsets;
    int             m_Width, m_Height;
    int             m_Depth;
    const CPixelColor* m_pColor;
    uint8_t         m_Index;            // 8-bit frames: the colour's palette index
    const uint8_t*  m_pPalette;         // 8-bit frames: the game palette (blue, green, red)
    const uint8_t*  m_pToIndex;         // 8-bit frames: 5-5-5 colour to index

    uint8_t* Address(int x, int y, int bytes) const
    {
        return m_pPixels + (size_t(m_pRowOffsets[y]) + size_t(x)) * size_t(bytes);
    }

    void Blend(int x, int y, int w) const
    {
        switch (m_Depth) {
        case 16: {
            uint16_t* p = reinterpret_cast<uint16_t*>(Address(x, y, 2));
            const int old = *p;
            const int value = m_pColor->m_16Bit;
            const int red = old >> 11, green = (old >> 5) & 0x3F, blue = old & 0x1F;
            const int w5 = w >> 3, w6 = w >> 2;
            const int newRed = red + ((w5 * ((value >> 11) - red)) >> 5);
            const int newGreen = green + ((w6 * (((value >> 5) & 0x3F) - green)) >> 6);
            const int newBlue = blue + ((w5 * ((value & 0x1F) - blue)) >> 5);
            *p = uint16_t((newRed << 11) | (newGreen << 5) | newBlue);
            break;
        }
        case 24: {
            uint8_t* p = Address(x, y, 3);
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(p[k] + (w * (int(m_pColor->m_24Bit[k]) - int(p[k]))) / 256);
            break;
        }
        case 8: {
            uint8_t* p = Address(x, y, 1);
            const uint8_t* oldColor = m_pPalette + 3 * *p;
            const uint8_t* lineColor = m_pPalette + 3 * m_Index;
            int channel[3];
            for (int k = 0; k < 3; ++k)
                channel[k] = oldColor[k] + (w * (int(lineColor[k]) - int(oldColor[k]))) / 256;
            // The palette's bytes are blue, green, red; each channel goes to 5 bits rounded
            // (value x 31 / 255), as the blit tables take it.
            *p = m_pToIndex[To555Rounded(channel[2], channel[1], channel[0])];
            break;
        }
        default:
            break;
        }
    }

    void BlendChecked(int x, int y, int w) const
    {
        if (x >= 0 && y >= 0 && x < m_Width && y < m_Height)
            Blend(x, y, w);
    }
};

// A 16.16 value from a float, truncated, kept within what 16.16 can hold.
int32_t ToFixed(float value)
{
    const float scaled = value * 65536.0f;
    if (!(scaled > -2147483520.0f))
        return INT32_MIN + 128;
    if (scaled > 2147483520.0f)
        return INT32_MAX - 128;
    return int32_t(scaled);
}

} // namespace

void DrawAALine(float fx0, float fy0, float fx1, float fy1, CFrame* frame, const CPixelColor& color)
{
    uint8_t* pixels = frame->GetPixels();
    const int width = frame->GetWidth(), height = frame->GetHeight();
    if (!pixels || width <= 0 || height <= 0)
        return;
    const int depth = frame->GetBitsPerPixel();
    if (depth != 8 && depth != 16 && depth != 24)
        return;
    int32_t x0 = ToFixed(fx0), y0 = ToFixed(fy0), x1 = ToFixed(fx1), y1 = ToFixed(fy1);
    CRect clip;
    clip.Set(0, 0, width >= 32768 ? INT32_MAX : width * 65536, height >= 32768 ? INT32_MAX : height * 65536);
    if (!frame->ClipLine(clip, x0, y0, x1, y1))
        return;

    CAALinePlotter plot;
    plot.m_pPixels = pixels;
    plot.m_pRowOffsets = frame->GetPlane0RowOffsets();
    plot.m_Width = width;
    plot.m_Height = height;
    plot.m_Depth = depth;
    plot.m_pColor = &color;
    plot.m_Index = 0;
    plot.m_pPalette = nullptr;
    plot.m_pToIndex = nullptr;
    if (depth == 8) {
        // The blend goes through the game palette and its 5-5-5 reverse table; without both
        // there is no colour to blend in.
        const CColorTable& palette = GetGamePalette();
        const CColorTable& toIndex = GetColorToIndex555Table();
        if (!palette.HasData() || palette.GetSize() < 768 || !toIndex.HasData() || toIndex.GetSize() < 32768)
            return;
        plot.m_Index = color.GetPaletteIndex();
        plot.m_pPalette = palette.GetData();
        plot.m_pToIndex = toIndex.GetData();
        x0 &= ~0xFFFF;
        y0 &= ~0xFFFF;
        x1 &= ~0xFFFF;
        y1 &= ~0xFFFF;
    }

    int32_t dx = x1 - x0, dy = y1 - y0;
    const bool steep = abs(dx) < abs(dy);
    int32_t majorStart = steep ? y0 : x0, majorEnd = steep ? y1 : x1;
    int32_t minorStart = steep ? x0 : y0, minorEnd = steep ? x1 : y1;
    int32_t majorDelta = steep ? dy : dx, minorDelta = steep ? dx : dy;
    if (majorDelta < 0) {
        majorDelta = -majorDelta;
        minorDelta = -minorDelta;
        std::swap(majorStart, majorEnd);
        std::swap(minorStart, minorEnd);
    }
    int32_t gradient = MulDivShift(minorDelta, majorDelta, 16);
    const int64_t reach = int64_t(gradient) * int64_t(majorDelta >> 16);
    if (llabs(reach) > llabs(int64_t(minorDelta)))
        gradient += gradient > 0 ? -1 : 1;

    const int minorSize = steep ? width : height;
    const int vStart = minorStart >> 16, vEnd = minorEnd >> 16;
    const bool inside = vStart > 0 && vStart + 2 < minorSize && vEnd > 0 && vEnd + 2 < minorSize;
    int32_t minor = minorStart;
    for (int major = majorStart >> 16; major <= (majorEnd >> 16); ++major, minor += gradient) {
        const int f = (minor >> 8) & 0xFF;
        const int v = minor >> 16;
        const int x = steep ? v : major, y = steep ? major : v;
        const int nx = steep ? v + 1 : major, ny = steep ? major : v + 1;
        if (inside) {
            plot.Blend(x, y, 255 - f);
            plot.Blend(nx, ny, f);
        } else {
            plot.BlendChecked(x, y, 255 - f);
            plot.BlendChecked(nx, ny, f);
        }
    }
}

void InitAALineTables()
{
}

void FreeAALineTables()
{
}
