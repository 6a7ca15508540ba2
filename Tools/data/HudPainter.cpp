/*
 * Paints one piece of the game's display, chosen by number: the glass panel, the tab with rising
 * steps, the time bar or a state of the net. Shapes become coverage masks, and colours are laid
 * through them onto a canvas from back to front, so the order of the calls decides what covers
 * what. The pieces share three colours and one fraction, whose meaning depends on the piece. The
 * frame is written once, when the finished canvas is stored. Most positions are fixed pixels, so
 * the pieces suit pictures of particular sizes.
 */
#include "HudPainter.h"
#include "PaintKit.h"

#include "PropertyTypes.h"
#include "ValueProperties.h"

using namespace paint;

IMPLEMENT_CLASS_INFO(CHudPainter, 1.0f)
{
    // The range ends at PIECE_NET_CURSOR, so a piece numbered after it needs this limit raised as
    // well as a case in Paint.
    CLASS_PROPERTY(CIntProperty, "Piece", nullptr, m_Piece, PROPERTY_SHOWN, 0, nullptr, 0, int32_t(PIECE_NET_CURSOR));
    CLASS_PROPERTY(CFloatProperty, "Fraction", nullptr, m_Fraction, PROPERTY_SHOWN, 1.0f, nullptr, 0.0f, 1.0f, 0.01f);
    CLASS_PROPERTY(CColorProperty, "Main", nullptr, m_Main, PROPERTY_SHOWN, 22, 72, 92, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Second", nullptr, m_Second, PROPERTY_SHOWN, 196, 156, 78, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Glow", nullptr, m_Glow, PROPERTY_SHOWN, 120, 236, 224, 255, CColorProperty::Setter());
}

CHudPainter::CHudPainter()          { ResetToDefaults(); }
CHudPainter::~CHudPainter()         { DestructOwnProperties(); }

namespace {

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Lays a colour over the canvas through a coverage mask of the canvas's size.
void Fill(CCanvas& canvas, int width, int height, const std::vector<float>& mask, const SColor& colour)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float m = mask[size_t(y) * size_t(width) + size_t(x)];
            if (m > 0.0f)
                canvas.At(x, y) = Over(colour, m, canvas.At(x, y));
        }
}

// Cuts one mask out of another of the same size, which leaves a ring when b lies inside a. Partly
// covered pixels are shared: where a is 1 and b is 0.3, the ring gets 0.7, so the two fills meet
// without a hard step.
std::vector<float> Minus(std::vector<float> a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = std::max(0.0f, a[i] - b[i]);
    return a;
}

// A round net: a rim, a diagonal mesh inside it and a short handle to the lower right. "bright"
// lights it; glow (0 to 1 of its height, from the bottom) fills the mesh with light.
// The cords are pale unless a colour of their own is given (alpha above 0): the cursor's net is dark,
// so that it shows over the light tiles it is aimed at.
void PaintNet(CCanvas& canvas, int size, const SColor& rim, const SColor& glow, float bright, float glowLevel, float offset,
              const SColor& cords = SColor{ 0, 0, 0, 0 })
{
    // The offset moves the net up and to the left, while the handle's far end stays at the
    // canvas's lower right corner, so a larger offset also lengthens the handle.
    const float cx = size * 0.5f - offset, cy = size * 0.5f - offset, radius = size * 0.36f;
    const std::vector<float> disc = Coverage(size, size, Circle(cx, cy, radius));
    const std::vector<float> inner = Coverage(size, size, Circle(cx, cy, radius - 2.6f));
    // The handle first, under the rim.
    const float hx = cx + radius * 0.7f, hy = cy + radius * 0.7f;
    const std::vector<CFPoint> handle = { Pt(hx - 1.6f, hy + 1.6f), Pt(hx + 1.6f, hy - 1.6f), Pt(size - 1.0f, size - 4.2f),
                                          Pt(size - 4.2f, size - 1.0f) };
    Fill(canvas, size, size, Coverage(size, size, handle), Darken(rim, 0.25f));
    // Light inside the net, from the bottom up to the glow level.
    const float top = cy + radius - 2.0f * radius * glowLevel;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float m = inner[size_t(y) * size_t(size) + size_t(x)];
            if (m <= 0.0f)
                continue;
            // Measured at the pixel's centre, so the light's edge fades over one row instead of
            // jumping by whole rows as the level changes.
            const float lit = Clamp01(float(y) + 0.5f - top);
            SColor water = Mix(SColor{ 0.04f, 0.10f, 0.14f, 0.55f }, SColor{ glow.r, glow.g, glow.b, 0.85f }, lit * (0.45f + 0.55f * bright));
            canvas.At(x, y) = Over(water, m, canvas.At(x, y));
            // The mesh: two families of diagonal threads.
            const float a = fmodf(float(x + y) + 0.5f, 5.0f), b = fmodf(float(x - y) + 100.5f, 5.0f);
            const float thread = std::max(Clamp01(1.0f - fabsf(a - 2.5f) * 1.1f), Clamp01(1.0f - fabsf(b - 2.5f) * 1.1f));
            const SColor cord = cords.a > 0.0f ? cords
                                               : Mix(SColor{ 0.78f, 0.82f, 0.80f, 0.9f }, SColor{ 1.0f, 1.0f, 1.0f, 1.0f }, bright);
            canvas.At(x, y) = Over(cord, m * thread * (0.35f + 0.45f * bright), canvas.At(x, y));
        }
    const SColor lit = Mix(rim, Lighten(rim, 0.45f), bright);
    const std::vector<float> ring = Minus(disc, inner);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float m = ring[size_t(y) * size_t(size) + size_t(x)];
            if (m <= 0.0f)
                continue;
            // Lit from the top left.
            const float shade = Clamp01(0.5f + ((cx - float(x)) + (cy - float(y))) / (4.0f * radius));
            canvas.At(x, y) = Over(Mix(Darken(lit, 0.35f), Lighten(lit, 0.25f), shade), m, canvas.At(x, y));
        }
}

// A four-pointed sparkle.
void PaintSparkle(CCanvas& canvas, int size, float x, float y, float length, const SColor& colour)
{
    // The inner corners sit 0.22 of the length out along both axes, which pinches the star between
    // its points; a length of 4.5 puts them about one pixel from the centre.
    const float w = length * 0.22f;
    const std::vector<CFPoint> star = { Pt(x, y - length), Pt(x + w, y - w), Pt(x + length, y), Pt(x + w, y + w),
                                        Pt(x, y + length), Pt(x - w, y + w), Pt(x - length, y), Pt(x - w, y - w) };
    Fill(canvas, size, size, Coverage(size, size, star), colour);
}

} // namespace

// The net pieces pass the width as the size of a square, so their canvas must be at least as high
// as it is wide.
void CHudPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int width = int(frame->GetWidth()), height = int(frame->GetHeight());
    CCanvas canvas(width, height);
    const SColor glass = FromPixel(m_Main), brass = FromPixel(m_Second), glow = FromPixel(m_Glow);
    // The fraction is the time left for the bar, the light's level for the filling net, and a
    // place in a repeating cycle for the charged, hovered and flashing nets. The other pieces
    // ignore it.
    const float f = Clamp01(m_Fraction);
    switch (m_Piece) {
    case PIECE_PANEL: {
        CTileNoise grain[3] = { CTileNoise(4, random), CTileNoise(8, random), CTileNoise(16, random) };
        // The shapes start at row 60, which leaves the rows above them unpainted.
        const std::vector<float> outer = Coverage(width, height, RoundedRect(2.0f, 60.0f, width - 2.0f, height - 2.0f, 14.0f));
        const std::vector<float> body = Coverage(width, height, RoundedRect(5.0f, 63.0f, width - 5.0f, height - 5.0f, 11.0f));
        Fill(canvas, width, height, Minus(outer, body), Darken(brass, 0.1f));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float m = body[size_t(y) * size_t(width) + size_t(x)];
                if (m <= 0.0f)
                    continue;
                // The body runs from row 63 to height - 5, which is height - 68 rows, so depth
                // goes from 0 at its top to 1 at its bottom. The height must be above 68.
                const float depth = Clamp01((float(y) - 63.0f) / float(height - 68));
                SColor c = Mix(Lighten(glass, 0.12f), Darken(glass, 0.45f), depth);
                c = Mix(c, Lighten(c, 0.2f), TileFractal(grain, width, height, x, y) * 0.35f);
                // Opaque: the points tab retracts behind the glass, and nothing of it may show.
                c.a = 1.0f;
                canvas.At(x, y) = Over(c, m, canvas.At(x, y));
            }
        // A brass lip under the rim, lit at the top.
        Fill(canvas, width, height, Minus(body, Coverage(width, height, RoundedRect(6.5f, 64.5f, width - 6.5f, height - 6.5f, 10.0f))),
             Lighten(brass, 0.3f));
        // The groove of the time bar and the well of the net.
        Fill(canvas, width, height, Coverage(width, height, RoundedRect(9.0f, 115.0f, width - 9.0f, 135.0f, 7.0f)),
             SColor{ 0.02f, 0.06f, 0.08f, 0.85f });
        Fill(canvas, width, height, Coverage(width, height, Circle(32.0f, 168.0f, 23.0f)), SColor{ 0.02f, 0.06f, 0.08f, 0.7f });
        Fill(canvas, width, height,
             Minus(Coverage(width, height, Circle(32.0f, 168.0f, 24.5f)), Coverage(width, height, Circle(32.0f, 168.0f, 23.0f))),
             Darken(brass, 0.2f));
        // Gloss over the top of the glass.
        Fill(canvas, width, height, Coverage(width, height, RoundedRect(10.0f, 67.0f, width - 10.0f, 84.0f, 8.0f)),
             SColor{ 1.0f, 1.0f, 1.0f, 0.10f });
        break;
    }
    case PIECE_SCALE: {
        // The tab and its inside end 12 pixels below the canvas, so their lower corners are cut
        // off and the sides run straight to the bottom edge.
        const std::vector<float> tab = Coverage(width, height, RoundedRect(24.0f, 2.0f, width - 24.0f, height + 12.0f, 10.0f));
        const std::vector<float> inside = Coverage(width, height, RoundedRect(27.0f, 5.0f, width - 27.0f, height + 12.0f, 8.0f));
        Fill(canvas, width, height, Minus(tab, inside), brass);
        Fill(canvas, width, height, inside, SColor{ glass.r * 0.7f, glass.g * 0.7f, glass.b * 0.7f, 0.95f });
        // Eight steps rising from left to right, from cool to warm: the pentatonic climb.
        for (int step = 0; step < 8; ++step) {
            // The steps share a base at row 56: the first is 6 pixels high at column 34, the last
            // 21.4 high from column 107.5 to 115.
            const float left = 34.0f + float(step) * 10.5f, bar = 6.0f + float(step) * 2.2f;
            const float t = float(step) / 7.0f;
            const SColor c = Mix(SColor{ 0.35f, 0.85f, 0.80f, 1.0f }, SColor{ 1.0f, 0.55f, 0.35f, 1.0f }, t);
            Fill(canvas, width, height, Coverage(width, height, RoundedRect(left, 56.0f - bar, left + 7.5f, 56.0f, 2.0f)), c);
        }
        break;
    }
    case PIECE_TIME_BAR: {
        if (f > 0.0f) {
            // The full bar lies two pixels inside the coordinates of the panel's groove on each
            // side, so the two must be changed together.
            const float right = 11.0f + (width - 22.0f) * f;
            // Green with time to spare, amber at the end.
            const SColor c = Mix(SColor{ 1.0f, 0.62f, 0.22f, 1.0f }, SColor{ 0.38f, 0.88f, 0.52f, 1.0f }, Clamp01(f * 1.6f - 0.2f));
            // The bar is kept at least 6 pixels wide so that its rounded ends have room. Below a
            // fraction of 1/8 it therefore fades instead of shrinking away: at 1/16 its alpha is
            // 0.5.
            Fill(canvas, width, height, Coverage(width, height, RoundedRect(11.0f, 117.0f, std::max(right, 17.0f), 133.0f, 6.0f)),
                 SColor{ c.r, c.g, c.b, std::min(1.0f, f * 8.0f) });
            Fill(canvas, width, height, Coverage(width, height, RoundedRect(13.0f, 118.5f, std::max(right - 2.0f, 15.0f), 122.5f, 2.0f)),
                 SColor{ 1.0f, 1.0f, 1.0f, 0.35f * std::min(1.0f, f * 8.0f) });
        }
        break;
    }
    case PIECE_NET_EMPTY:
        PaintNet(canvas, width, Darken(brass, 0.35f), glow, 0.0f, 0.0f, 0.0f);
        // Fading the finished picture dims the net as a whole; fainter colours in PaintNet would
        // let the handle and water show through what lies over them.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                canvas.At(x, y).a *= 0.6f;
        break;
    case PIECE_NET_FILLING:
        PaintNet(canvas, width, Darken(brass, 0.2f), glow, 0.3f, f, 0.0f);
        break;
    case PIECE_NET_CHARGED:
    case PIECE_NET_HOVER:
        // The ring goes down before the net, so that the handle crosses over it.
        if (m_Piece == PIECE_NET_HOVER)
            Fill(canvas, width, height, Minus(Coverage(width, height, Circle(20.0f, 20.0f, 19.5f)), Coverage(width, height, Circle(20.0f, 20.0f, 17.0f))),
                 SColor{ 1.0f, 0.85f, 0.35f, 0.9f });
        PaintNet(canvas, width, brass, glow, 1.0f, 1.0f, 0.0f);
        // The sparkle circles the point (20, 20) at a distance of 10: fraction 0 puts it at the
        // right, 0.25 at the bottom, and 1 back at the start, so the cycle closes.
        PaintSparkle(canvas, width, 20.0f + 10.0f * cosf(f * 2.0f * kPi), 20.0f + 10.0f * sinf(f * 2.0f * kPi), 4.5f,
                     SColor{ 1.0f, 1.0f, 0.9f, 0.95f });
        break;
    case PIECE_NET_FLASH: {
        // The pulse is 1 at fractions 0 and 1 and falls to 0 half way. The disc behind the net
        // shrinks with it from radius 19.5 to 16, and its alpha from 0.75 to 0.35.
        const float pulse = 0.5f + 0.5f * cosf(f * 2.0f * kPi);
        Fill(canvas, width, height, Coverage(width, height, Circle(20.0f, 20.0f, 16.0f + 3.5f * pulse)),
             SColor{ 1.0f, 1.0f, 0.95f, 0.35f + 0.4f * pulse });
        PaintNet(canvas, width, Lighten(brass, 0.3f * pulse), glow, 1.0f, 1.0f, 0.0f);
        break;
    }
    case PIECE_NET_CURSOR:
        // Dark as a whole, water included: it is aimed at the light tiles.
        PaintNet(canvas, width, brass, glow, 0.0f, 0.5f, 3.0f, Darken(brass, 0.3f));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                canvas.At(x, y) = Darken(canvas.At(x, y), 0.5f);
        break;
    default:
        break;
    }
    // Nothing reaches the frame before this call, so each case must break to here, not return.
    canvas.Store(frame, random);
}
