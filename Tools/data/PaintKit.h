// The painters' kit: straight-alpha colours, a floating-point canvas that stores into a frame with
// dither, anti-aliased coverage of polygons through the engine's shape filler, and tiling noise.
// Shared by every painter of the data tool.
#pragma once

#include "PictureRecipe.h"

#include "Frame.h"
#include "FrameInterface.h"
#include "Shape2D.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace paint {

constexpr float kPi = 3.14159265f;

struct SColor
{
    float r, g, b, a;       // 0 to 1, straight
};

inline SColor FromPixel(const CPixelColor& c)
{
    return SColor{ c.m_Red / 255.0f, c.m_Green / 255.0f, c.m_Blue / 255.0f, c.m_Alpha / 255.0f };
}

inline SColor Mix(const SColor& a, const SColor& b, float t)
{
    return SColor{ a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
}

inline SColor Lighten(const SColor& c, float amount)
{
    return SColor{ c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, c.a };
}

inline SColor Darken(const SColor& c, float amount)
{
    return SColor{ c.r * (1.0f - amount), c.g * (1.0f - amount), c.b * (1.0f - amount), c.a };
}

// Straight-alpha "over": the top colour with the given coverage laid on the bottom one.
inline SColor Over(const SColor& top, float coverage, const SColor& bottom)
{
    const float ta = top.a * coverage;
    const float a = ta + bottom.a * (1.0f - ta);
    if (a <= 0.0f)
        return SColor{ 0, 0, 0, 0 };
    const float k = bottom.a * (1.0f - ta);
    return SColor{ (top.r * ta + bottom.r * k) / a, (top.g * ta + bottom.g * k) / a, (top.b * ta + bottom.b * k) / a, a };
}

// A picture being painted, in floating point.
class CCanvas
{
public:
    CCanvas(int width, int height) : m_Width(width), m_Height(height), m_Pixels(size_t(width) * size_t(height), SColor{ 0, 0, 0, 0 }) {}
    SColor&     At(int x, int y)            { return m_Pixels[size_t(y) * size_t(m_Width) + size_t(x)]; }

    // Rounds into the frame with a dither of under one step; fully transparent pixels are black.
    void Store(CFrame* frame, CPaintRandom& random)
    {
        uint8_t* pixels = frame->GetPixels();
        const uint32_t* rows = frame->GetPlane0RowOffsets();
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x) {
                const SColor& c = At(x, y);
                uint8_t* p = pixels + (size_t(rows[y]) + size_t(x)) * 4;
                const int alpha = Quantise(c.a, random);
                if (alpha == 0) {
                    p[0] = p[1] = p[2] = p[3] = 0;
                    continue;
                }
                p[0] = uint8_t(Quantise(c.r, random));
                p[1] = uint8_t(Quantise(c.g, random));
                p[2] = uint8_t(Quantise(c.b, random));
                p[3] = uint8_t(alpha);
            }
    }

    int         m_Width, m_Height;

private:
    static int Quantise(float value, CPaintRandom& random)
    {
        const float v = std::min(1.0f, std::max(0.0f, value)) * 255.0f + random.NextFloat() * 0.98f - 0.49f;
        return std::min(255, std::max(0, int(lrintf(v))));
    }

    std::vector<SColor> m_Pixels;
};

// Coverage of a closed polygon, 0 to 1 per pixel, from the engine's anti-aliased shape filler.
inline std::vector<float> Coverage(int width, int height, const std::vector<CFPoint>& polygon)
{
    CFrame mask;
    mask.Create(uint32_t(width), uint32_t(height), 32);
    memset(mask.GetPixels(), 0, size_t(mask.GetPlane0RowOffsets()[height - 1] + uint32_t(width)) * 4);
    CShape2D shape(1, uint32_t(polygon.size() + 2));
    shape.MoveTo(polygon[0].x, polygon[0].y);
    for (size_t i = 1; i < polygon.size(); ++i)
        shape.LineTo(polygon[i].x, polygon[i].y);
    shape.Close();
    CBlitXParams params;
    params.m_Tint.SetRGBAValid(255, 255, 255, 255);
    mask.RenderShape2D(shape, params);
    std::vector<float> coverage(size_t(width) * size_t(height));
    const uint32_t* rows = mask.GetPlane0RowOffsets();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            coverage[size_t(y) * size_t(width) + size_t(x)] = mask.GetPixels()[(size_t(rows[y]) + size_t(x)) * 4 + 3] / 255.0f;
    return coverage;
}

// The outline of a rounded rectangle, corners of the given radius, as a polygon.
inline std::vector<CFPoint> RoundedRect(float left, float top, float right, float bottom, float radius)
{
    std::vector<CFPoint> points;
    const float cx[4] = { right - radius, left + radius, left + radius, right - radius };
    const float cy[4] = { top + radius, top + radius, bottom - radius, bottom - radius };
    for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= 8; ++step) {
            const float angle = (float(corner) * 90.0f + float(step) * 11.25f) * kPi / 180.0f;
            CFPoint p;
            p.x = cx[corner] + cosf(angle) * radius;
            p.y = cy[corner] - sinf(angle) * radius;
            points.push_back(p);
        }
    return points;
}

inline std::vector<CFPoint> Circle(float cx, float cy, float radius, int steps = 96)
{
    std::vector<CFPoint> points;
    for (int i = 0; i < steps; ++i) {
        const float angle = float(i) * 2.0f * kPi / float(steps);
        CFPoint p;
        p.x = cx + cosf(angle) * radius;
        p.y = cy + sinf(angle) * radius;
        points.push_back(p);
    }
    return points;
}

inline CFPoint Pt(float x, float y)
{
    CFPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// Value noise on a lattice that wraps, so that a tile of the lattice's period repeats seamlessly.
class CTileNoise
{
public:
    CTileNoise(int period, CPaintRandom& random) : m_Period(period), m_Values(size_t(period) * size_t(period))
    {
        for (float& v : m_Values)
            v = random.NextFloat();
    }
    // x and y in lattice cells; smooth between lattice points.
    float At(float x, float y) const
    {
        const int x0 = int(floorf(x)), y0 = int(floorf(y));
        const float fx = Smooth(x - float(x0)), fy = Smooth(y - float(y0));
        const float a = Value(x0, y0), b = Value(x0 + 1, y0), c = Value(x0, y0 + 1), d = Value(x0 + 1, y0 + 1);
        return (a + (b - a) * fx) * (1.0f - fy) + (c + (d - c) * fx) * fy;
    }

private:
    static float Smooth(float t)        { return t * t * (3.0f - 2.0f * t); }
    float Value(int x, int y) const
    {
        x = ((x % m_Period) + m_Period) % m_Period;
        y = ((y % m_Period) + m_Period) % m_Period;
        return m_Values[size_t(y) * size_t(m_Period) + size_t(x)];
    }

    int                 m_Period;
    std::vector<float>  m_Values;
};

// Three octaves over a tile of the given size, in 0 to 1.
inline float TileFractal(const CTileNoise* octaves, int width, int height, int x, int y)
{
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int o = 0; o < 3; ++o) {
        const float cells = float(4 << o);
        sum += octaves[o].At(float(x) * cells / float(width), float(y) * cells / float(height)) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

} // namespace paint
