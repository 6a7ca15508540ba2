/*
 * Draws a carved pole, a clam or a plain band into a frame. Paint makes a canvas of the frame's
 * size, lets the chosen piece draw on it and then stores it in the frame. Shapes are polygons in
 * pixels with y growing downwards; Coverage turns them into masks through which colour is blended.
 * The order of the calls is the stacking order: a larger dark shape goes down first, and the
 * coloured one over it leaves a rim showing as the outline.
 */
#include "TotemPainter.h"
#include "PaintKit.h"

#include "PropertyTypes.h"
#include "ValueProperties.h"

using namespace paint;

IMPLEMENT_CLASS_INFO(CTotemPainter, 1.0f)
{
    // The bound is the last enumerator, so a piece added after PIECE_FILL has to move it.
    CLASS_PROPERTY(CIntProperty, "Piece", nullptr, m_Piece, PROPERTY_SHOWN, 0, nullptr, 0, int32_t(PIECE_FILL));
    CLASS_PROPERTY(CIntProperty, "Clip", nullptr, m_Clip, PROPERTY_SHOWN, 0, nullptr, 0, 1000);
    CLASS_PROPERTY(CColorProperty, "Main", nullptr, m_Main, PROPERTY_SHOWN, 170, 120, 72, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Second", nullptr, m_Second, PROPERTY_SHOWN, 60, 170, 180, 255, CColorProperty::Setter());
}

// The fields have no initialisers of their own; their first values come from the property table
// above.
CTotemPainter::CTotemPainter()      { ResetToDefaults(); }
CTotemPainter::~CTotemPainter()     { DestructOwnProperties(); }

namespace {

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// The mask holds one value per pixel, row by row, so it must be made for this canvas's width and
// height. Pixels without coverage keep what was painted before.
void Fill(CCanvas& canvas, const std::vector<float>& mask, const SColor& colour)
{
    for (int y = 0; y < canvas.m_Height; ++y)
        for (int x = 0; x < canvas.m_Width; ++x) {
            const float m = mask[size_t(y) * size_t(canvas.m_Width) + size_t(x)];
            if (m > 0.0f)
                canvas.At(x, y) = Over(colour, m, canvas.At(x, y));
        }
}

// Steps of 5 degrees; the loop stops at 355, since 360 would repeat the first point.
std::vector<CFPoint> Ellipse(float cx, float cy, float rx, float ry)
{
    std::vector<CFPoint> points;
    for (int i = 0; i < 72; ++i) {
        const float angle = float(i) * 2.0f * kPi / 72.0f;
        points.push_back(Pt(cx + cosf(angle) * rx, cy + sinf(angle) * ry));
    }
    return points;
}

// Wood grain lit from the left: light at the left edge of the shape, dark at the right.
void FillWood(CCanvas& canvas, const std::vector<float>& mask, const SColor& wood, float left, float right,
              CPaintRandom& random)
{
    CTileNoise grain[3] = { CTileNoise(4, random), CTileNoise(8, random), CTileNoise(16, random) };
    for (int y = 0; y < canvas.m_Height; ++y)
        for (int x = 0; x < canvas.m_Width; ++x) {
            const float m = mask[size_t(y) * size_t(canvas.m_Width) + size_t(x)];
            if (m <= 0.0f)
                continue;
            // Measured at the pixel's centre. The divisor is at least 1, so a shape without width
            // cannot divide by zero.
            const float across = Clamp01((float(x) + 0.5f - left) / std::max(1.0f, right - left));
            SColor c = Mix(Lighten(wood, 0.25f), Darken(wood, 0.4f), across);
            // Streaks running up the pole.
            const float streak = TileFractal(grain, canvas.m_Width * 4, canvas.m_Height, x * 4, y);
            // Noise up to 0.25 leaves the wood as it is; 0.5 gives 0.35 of the way to the darker
            // tone.
            c = Mix(c, Darken(c, 0.3f), Clamp01(streak * 1.4f - 0.35f));
            canvas.At(x, y) = Over(c, m, canvas.At(x, y));
        }
}

// The pole: three carved bands, each a face with round eyes and a mouth, under a fish whose
// tail stands up at the top.
void PaintPole(CCanvas& canvas, const SColor& wood, const SColor& paint, CPaintRandom& random)
{
    const int w = canvas.m_Width, h = canvas.m_Height;
    const float cx = float(w) * 0.5f, half = float(w) * 0.32f, top = float(h) * 0.2f;
    const SColor outline = Darken(wood, 0.7f);
    // The body runs 4 pixels past the bottom, which pushes nearly all of its lower rounding out of
    // the picture, so the pole looks cut off and not ended.
    const std::vector<CFPoint> body = RoundedRect(cx - half, top, cx + half, float(h) + 4.0f, 5.0f);
    Fill(canvas, Coverage(w, h, RoundedRect(cx - half - 1.2f, top - 1.2f, cx + half + 1.2f, float(h) + 5.0f, 6.0f)), outline);
    FillWood(canvas, Coverage(w, h, body), wood, cx - half, cx + half, random);
    // The fish on top: a body across the pole and a tail fin standing up on the right.
    const float fy = top - 2.0f;
    Fill(canvas, Coverage(w, h, Ellipse(cx - 2.0f, fy, half + 6.0f, float(h) * 0.075f + 1.2f)), outline);
    Fill(canvas, Coverage(w, h, Ellipse(cx - 2.0f, fy, half + 5.0f, float(h) * 0.075f)), Mix(paint, wood, 0.35f));
    // The tail starts 2 pixels inside the body's right end, at cx + half + 3, and shares its
    // colour, so the two join without a gap.
    const std::vector<CFPoint> tail = { Pt(cx + half + 1.0f, fy), Pt(float(w) - 1.0f, fy - float(h) * 0.12f),
                                        Pt(float(w) - 3.0f, fy + float(h) * 0.05f) };
    Fill(canvas, Coverage(w, h, tail), Mix(paint, wood, 0.35f));
    Fill(canvas, Coverage(w, h, Circle(cx - half + 2.0f, fy - 1.5f, 2.4f)), SColor{ 0.98f, 0.97f, 0.9f, 1.0f });
    Fill(canvas, Coverage(w, h, Circle(cx - half + 2.0f, fy - 1.5f, 1.2f)), outline);
    // Three faces down the pole.
    const float band = (float(h) - top - 8.0f) / 3.0f;
    for (int i = 0; i < 3; ++i) {
        const float y0 = top + 8.0f + band * float(i);
        Fill(canvas, Coverage(w, h, RoundedRect(cx - half, y0 - 1.0f, cx + half, y0 + 1.0f, 0.8f)), outline);
        const SColor eye = i == 1 ? paint : Lighten(paint, 0.35f);
        for (int side = -1; side <= 1; side += 2) {
            const float ex = cx + float(side) * half * 0.45f, ey = y0 + band * 0.32f;
            // Rim, eye and pupil are discs painted from large to small; another order would hide
            // the smaller ones.
            Fill(canvas, Coverage(w, h, Circle(ex, ey, half * 0.3f)), outline);
            Fill(canvas, Coverage(w, h, Circle(ex, ey, half * 0.3f - 1.2f)), eye);
            Fill(canvas, Coverage(w, h, Circle(ex, ey, half * 0.11f)), outline);
        }
        Fill(canvas, Coverage(w, h, RoundedRect(cx - half * 0.5f, y0 + band * 0.62f, cx + half * 0.5f, y0 + band * 0.78f, 2.0f)),
             outline);
        Fill(canvas, Coverage(w, h, RoundedRect(cx - half * 0.4f, y0 + band * 0.65f, cx + half * 0.4f, y0 + band * 0.7f, 1.0f)),
             Lighten(paint, 0.5f));
    }
}

// The clam: its dark inside just above the opening line, the ribbed front shell below it.
void PaintMouth(CCanvas& canvas, float opening, const SColor& shell, const SColor& inside)
{
    const int w = canvas.m_Width, h = canvas.m_Height;
    // For a height of 100 and an opening at 60, depth is 39, so the shell's foot lies at 99, one
    // pixel above the bottom edge.
    const float cx = float(w) * 0.5f, rx = float(w) * 0.46f, depth = float(h) - opening - 1.0f;
    const SColor outline = Darken(shell, 0.7f);
    // A whole ellipse, though only its upper half is meant to show: the front shell, painted
    // later, covers the lower half once depth is 7 or more.
    Fill(canvas, Coverage(w, h, Ellipse(cx, opening, rx, 7.0f)), outline);
    Fill(canvas, Coverage(w, h, Ellipse(cx, opening, rx - 1.5f, 5.5f)), Darken(inside, 0.55f));
    // The front shell: a half ellipse under the opening, with ribs fanning out from its foot.
    std::vector<CFPoint> front;
    // From 0 to pi the sine is not negative, so the points run from the right end down through the
    // foot to the left end.
    for (int i = 0; i <= 36; ++i) {
        const float angle = float(i) * kPi / 36.0f;
        front.push_back(Pt(cx + cosf(angle) * (rx + 1.0f), opening + sinf(angle) * depth));
    }
    Fill(canvas, Coverage(w, h, front), outline);
    std::vector<CFPoint> face;
    // Smaller than the outline by 1.5 pixels at the sides and 0.8 at the foot, and 1.2 lower at
    // the top, which leaves a dark rim all round.
    for (int i = 0; i <= 36; ++i) {
        const float angle = float(i) * kPi / 36.0f;
        face.push_back(Pt(cx + cosf(angle) * (rx - 0.5f), opening + 1.2f + sinf(angle) * (depth - 2.0f)));
    }
    const std::vector<float> faceMask = Coverage(w, h, face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float m = faceMask[size_t(y) * size_t(w) + size_t(x)];
            if (m <= 0.0f)
                continue;
            // dy is the height above the bottom edge, at least 0.5 for each row, so the angle
            // stays between 0 and pi.
            const float dx = float(x) + 0.5f - cx, dy = float(h) - (float(y) + 0.5f);
            const float angle = atan2f(dy, dx);
            // One period is pi / 7. The value is 1, the darkest, at 0, pi / 7 and so on up to pi,
            // and 0 straight up, so a light rib stands in the middle.
            const float rib = 0.5f + 0.5f * cosf(angle * 14.0f);
            // Despite its name this grows towards the dark: 0 at the opening, 1 at the foot.
            const float lit = Clamp01((float(y) - opening) / depth);
            SColor c = Mix(Lighten(shell, 0.3f), Darken(shell, 0.25f), lit);
            c = Mix(c, Darken(c, 0.25f), rib * 0.6f);
            canvas.At(x, y) = Over(c, m, canvas.At(x, y));
        }
}

} // namespace

void CTotemPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int width = int(frame->GetWidth()), height = int(frame->GetHeight());
    CCanvas canvas(width, height);
    const SColor main = FromPixel(m_Main), second = FromPixel(m_Second);
    switch (m_Piece) {
    case PIECE_POLE:
        PaintPole(canvas, main, second, random);
        break;
    case PIECE_MOUTH:
        PaintMouth(canvas, float(height) * 0.5f + float(m_Clip), main, second);
        break;
    case PIECE_FILL: {
        const float w = float(width), h = float(height);
        // The radius is half the shape's height, which makes the ends round: at a height of 20 the
        // shape is 19 high with a radius of 9.5.
        Fill(canvas, Coverage(width, height, RoundedRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, h * 0.5f - 0.5f)),
             SColor{ 0.55f, 0.55f, 0.55f, 1.0f });
        Fill(canvas, Coverage(width, height, RoundedRect(1.8f, 1.8f, w - 1.8f, h - 1.8f, h * 0.5f - 1.8f)),
             SColor{ 1.0f, 1.0f, 1.0f, 1.0f });
        // At 0.6 opacity over the white this gives about 0.91, a faint grey strip in the upper
        // part.
        Fill(canvas, Coverage(width, height, RoundedRect(4.0f, 2.6f, w - 4.0f, h * 0.42f, 1.5f)),
             SColor{ 0.85f, 0.85f, 0.85f, 0.6f });
        break;
    }
    default:
        break;
    }
    canvas.Store(frame, random);
}
