// The recipe classes and their painters. Painters work in floating point on straight colours and
// round once at the end with a touch of noise, so that gradients show no bands; shapes are
// filled through the engine's anti-aliased shape rendering and used as coverage.
#include "PictureRecipe.h"
#include "PaintKit.h"

#include "Frame.h"
#include "FrameInterface.h"
#include "ObjectPointerProperty.h"
#include "PropertyTypes.h"
#include "Shape2D.h"
#include "StandAloneFrame.h"
#include "ValueProperties.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

// Turns recipes into pixels. The class records tie each painter's settings to a property name and
// a range, and each Paint reads those settings, takes the frame's size, builds its shapes or noise
// and fills every pixel. Apart from the plain painter, the painters work on a canvas laid bottom
// layer first and end with Store, which is what reaches the frame. All random numbers of a Paint
// come from the one generator passed in, first for the noise tables, then for the pixels and last
// for the dither. An added, dropped or moved draw therefore changes everything drawn after it, and
// a picture repeats only if the order stays the same.
void FailDataBuild(const std::string& message)
{
    fprintf(stderr, "marlowind_data: %s\n", message.c_str());
    // Ends the whole process with status 1, so a caller needs no path for what follows. Objects on
    // the stack are not destroyed.
    exit(1);
}

using namespace paint;

// The state must start nonzero: shifts and exclusive-ors turn zero into zero, and the sequence
// would stay there. From a nonzero state it never reaches zero.
uint32_t CPaintRandom::Next()
{
    // xorshift32: small, fast and the same on every machine.
    m_State ^= m_State << 13;
    m_State ^= m_State >> 17;
    m_State ^= m_State << 5;
    // The new state is also the result. From state 1 the first step gives 8193, the second changes
    // nothing because 8193 >> 17 is 0, and the third gives 270369.
    return m_State;
}

// ---- class records ------------------------------------------------------------------------------

IMPLEMENT_ABSTRACT_CLASS_INFO(CPicturePainter, 1.0f)
{
}

IMPLEMENT_CLASS_INFO(CClearPainter, 1.0f)
{
}

IMPLEMENT_CLASS_INFO(CSeaGlassPainter, 1.0f)
{
    CLASS_PROPERTY(CColorProperty, "Light", nullptr, m_Light, PROPERTY_SHOWN, 214, 240, 236, 255, CColorProperty::Setter())
        ->SetHasAlpha(true);
    CLASS_PROPERTY(CColorProperty, "Deep", nullptr, m_Deep, PROPERTY_SHOWN, 168, 212, 214, 255, CColorProperty::Setter())
        ->SetHasAlpha(true);
    CLASS_PROPERTY(CFloatProperty, "Grain", nullptr, m_Grain, PROPERTY_SHOWN, 0.05f, nullptr, 0.0f, 1.0f, 0.01f);
    CLASS_PROPERTY(CFloatProperty, "Ripple", nullptr, m_Ripple, PROPERTY_SHOWN, 0.2f, nullptr, 0.0f, 1.0f, 0.01f);
    // A density, not a count: flecks per 4096 pixels, the area of a 64 by 64 tile.
    CLASS_PROPERTY(CUintProperty, "Flecks", nullptr, m_Flecks, PROPERTY_SHOWN, 3u, nullptr, 0u, 64u);
}

IMPLEMENT_CLASS_INFO(CTitleBandPainter, 1.0f)
{
    CLASS_PROPERTY(CColorProperty, "Top", nullptr, m_Top, PROPERTY_SHOWN, 60, 140, 160, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Bottom", nullptr, m_Bottom, PROPERTY_SHOWN, 20, 80, 110, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CFloatProperty, "Shine", nullptr, m_Shine, PROPERTY_SHOWN, 0.35f, nullptr, 0.0f, 1.0f, 0.01f);
    CLASS_PROPERTY(CFloatProperty, "Grain", nullptr, m_Grain, PROPERTY_SHOWN, 0.04f, nullptr, 0.0f, 1.0f, 0.01f);
}

IMPLEMENT_CLASS_INFO(CCornerMaskPainter, 1.0f)
{
    // Paint reads 1 and 3 as right and 2 and 3 as lower, so 0 is top left, 1 top right, 2 bottom
    // left and 3 bottom right.
    CLASS_PROPERTY(CIntProperty, "Corner", nullptr, m_Corner, PROPERTY_SHOWN, 0, nullptr, 0, 3);
}

IMPLEMENT_CLASS_INFO(CRimPainter, 1.0f)
{
    // 0 to 3 are the corners, numbered as in the corner mask; 4 is the top edge, 5 the bottom, 6
    // the left and 7 the right.
    CLASS_PROPERTY(CIntProperty, "Piece", nullptr, m_Piece, PROPERTY_SHOWN, 0, nullptr, 0, 7);
    CLASS_PROPERTY(CColorProperty, "Light", nullptr, m_Light, PROPERTY_SHOWN, 226, 250, 248, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Mid", nullptr, m_Mid, PROPERTY_SHOWN, 186, 228, 230, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Shade", nullptr, m_Shade, PROPERTY_SHOWN, 132, 182, 192, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Deep Shade", nullptr, m_DeepShade, PROPERTY_SHOWN, 92, 144, 160, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Dark", nullptr, m_Dark, PROPERTY_SHOWN, 22, 62, 82, 255, CColorProperty::Setter());
}

IMPLEMENT_CLASS_INFO(CTitlePlatePainter, 1.0f)
{
    CLASS_PROPERTY(CColorProperty, "Top", nullptr, m_Top, PROPERTY_SHOWN, 250, 236, 196, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Bottom", nullptr, m_Bottom, PROPERTY_SHOWN, 214, 178, 110, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Rim", nullptr, m_Rim, PROPERTY_SHOWN, 112, 78, 36, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CIntProperty, "Plate Height", "Pixels", m_PlateHeight, PROPERTY_SHOWN, 20, nullptr, 4, 256);
    // -1 stands for "centre the plate in the picture"; 0 is a real position, flush with the top.
    CLASS_PROPERTY(CIntProperty, "Plate Top", "Pixels", m_PlateTop, PROPERTY_SHOWN, -1, nullptr, -1, 256);
}

IMPLEMENT_CLASS_INFO(CMakersMarkPainter, 1.0f)
{
    CLASS_PROPERTY(CColorProperty, "Water", nullptr, m_Water, PROPERTY_SHOWN, 16, 70, 110, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Sun", nullptr, m_Sun, PROPERTY_SHOWN, 255, 196, 84, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Rim", nullptr, m_Rim, PROPERTY_SHOWN, 206, 164, 84, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Ground", nullptr, m_Ground, PROPERTY_SHOWN, 0, 0, 0, 0, CColorProperty::Setter())
        ->SetHasAlpha(true);
    // A request only: Paint leaves the plate out when the room below the disc is under 12 pixels
    // high.
    CLASS_PROPERTY(CBoolProperty, "Name Plate", nullptr, m_NamePlate, PROPERTY_SHOWN, 0u, nullptr);
}

IMPLEMENT_CLASS_INFO(CPlainPainter, 1.0f)
{
    CLASS_PROPERTY(CColorProperty, "Color", nullptr, m_Color, PROPERTY_SHOWN, 0, 0, 0, 255, CColorProperty::Setter())
        ->SetHasAlpha(true);
}

IMPLEMENT_CLASS_INFO(CIconPainter, 1.0f)
{
    // 0 is a closed folder, 1 an open folder, 2 a sheet with a folded corner, 3 the plain arrow
    // and 4 the undersea pointer. Paint's last branch takes whatever is not 2, 3 or 4 as a folder.
    CLASS_PROPERTY(CIntProperty, "Shape", nullptr, m_Shape, PROPERTY_SHOWN, 0, nullptr, 0, 4);
    CLASS_PROPERTY(CColorProperty, "Body", nullptr, m_Body, PROPERTY_SHOWN, 240, 196, 92, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Outline", nullptr, m_Outline, PROPERTY_SHOWN, 120, 82, 24, 255, CColorProperty::Setter());
}

IMPLEMENT_CLASS_INFO(CPictureRecipe, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Name", nullptr, m_Name, PROPERTY_SHOWN, "", nullptr);
    CLASS_PROPERTY(CPointProperty, "Size", nullptr, m_Size, PROPERTY_SHOWN, 1, 1, nullptr);
    CLASS_PROPERTY(CUintProperty, "Seed", nullptr, m_Seed, PROPERTY_SHOWN, 1u, nullptr, 0u, 0u);
    CLASS_POINTER_PROPERTY("Painter", m_pPainter, PROPERTY_SHOWN, CClearPainter::SGetClassInfo(), nullptr);
    CLASS_POINTER_PROPERTY("Frame", m_pFrame, PROPERTY_SHOWN, CStandAloneFrame::SGetClassInfo(), nullptr);
    CLASS_PROPERTY(CBoolProperty, "Sequence Image", nullptr, m_SequenceImage, PROPERTY_SHOWN, 0u, nullptr);
    CLASS_PROPERTY(CUintProperty, "Frames", nullptr, m_Frames, PROPERTY_SHOWN, 0u, nullptr, 0u, 999u);
    CLASS_PROPERTY(CBoolProperty, "In Palette", nullptr, m_InPalette, PROPERTY_SHOWN, 1u, nullptr);
}

// ---- lifetimes ----------------------------------------------------------------------------------

CPicturePainter::CPicturePainter() {}
// Each class makes this call in its own destructor, since by the time a base destructor runs the
// derived members are already gone.
CPicturePainter::~CPicturePainter()         { DestructOwnProperties(); }
// The call stands in each concrete class's constructor and not in the base's, because the derived
// members do not exist yet while the base is being built.
CClearPainter::CClearPainter()              { ResetToDefaults(); }
CClearPainter::~CClearPainter()             { DestructOwnProperties(); }
CPlainPainter::CPlainPainter()              { ResetToDefaults(); }
CPlainPainter::~CPlainPainter()             { DestructOwnProperties(); }
CSeaGlassPainter::CSeaGlassPainter()        { ResetToDefaults(); }
CSeaGlassPainter::~CSeaGlassPainter()       { DestructOwnProperties(); }
CTitleBandPainter::CTitleBandPainter()      { ResetToDefaults(); }
CTitleBandPainter::~CTitleBandPainter()     { DestructOwnProperties(); }
CCornerMaskPainter::CCornerMaskPainter()    { ResetToDefaults(); }
CCornerMaskPainter::~CCornerMaskPainter()   { DestructOwnProperties(); }
CRimPainter::CRimPainter()                  { ResetToDefaults(); }
CRimPainter::~CRimPainter()                 { DestructOwnProperties(); }
CTitlePlatePainter::CTitlePlatePainter()    { ResetToDefaults(); }
CTitlePlatePainter::~CTitlePlatePainter()   { DestructOwnProperties(); }
CMakersMarkPainter::CMakersMarkPainter()    { ResetToDefaults(); }
CMakersMarkPainter::~CMakersMarkPainter()   { DestructOwnProperties(); }
CIconPainter::CIconPainter()                { ResetToDefaults(); }
CIconPainter::~CIconPainter()               { DestructOwnProperties(); }
CPictureRecipe::CPictureRecipe()            { ResetToDefaults(); }
CPictureRecipe::~CPictureRecipe()           { DestructOwnProperties(); }

// ---- painters -----------------------------------------------------------------------------------

void CClearPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    CCanvas canvas(int(frame->GetWidth()), int(frame->GetHeight()));
    // The canvas starts fully transparent and the dither, at most 0.49 of a step, cannot lift an
    // alpha of 0 to 1, so four zero bytes go to every pixel.
    canvas.Store(frame, random);
}

void CSeaGlassPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int w = int(frame->GetWidth()), h = int(frame->GetHeight());
    CCanvas canvas(w, h);
    // The periods 4, 8 and 16 must equal the cell counts TileFractal uses for its three octaves;
    // otherwise the lattice would not wrap at the tile's edge. The braces also fix the order in
    // which the three tables draw their random numbers.
    CTileNoise octaves[3] = { CTileNoise(4, random), CTileNoise(8, random), CTileNoise(16, random) };
    CTileNoise warp(4, random);
    const SColor light = FromPixel(m_Light), deep = FromPixel(m_Deep);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Divided by w and h, not by w - 1 and h - 1: column w would be column 0 again, which
            // is what lets the tile repeat without a doubled column or row.
            const float u = float(x) / float(w), v = float(y) / float(h);
            const float cloud = TileFractal(octaves, w, h, x, y);
            // One whole wave down the tile, its phase pushed to and fro by one whole wave across,
            // so both directions meet at the edges. The result runs from 0 to 1.
            const float swell = 0.5f + 0.5f * sinf(2.0f * kPi * v + 0.8f * sinf(2.0f * kPi * u));
            // With swell and cloud both at 0.5 the share of the light colour is 0.475. The
            // extremes are -0.05 and 1.0, hence the clamp.
            SColor c = Mix(deep, light, std::min(1.0f, std::max(0.0f, 0.25f + 0.45f * swell + 0.6f * (cloud - 0.5f))));
            // Caustics: where two warped wave fronts cross, light gathers in thin bright lines.
            const float bend = warp.At(u * 4.0f, v * 4.0f) - 0.5f;
            // Two whole waves across the tile. The bend comes from noise with period 4 read over 4
            // cells, so the warped wave still closes at the edges; replacing 2.0f * u by a broken
            // multiple would leave a seam.
            const float a = sinf(2.0f * kPi * (2.0f * u + 0.45f * bend + 0.15f * sinf(2.0f * kPi * v)));
            const float b = sinf(2.0f * kPi * (2.0f * v - 0.4f * bend + 0.15f * sinf(2.0f * kPi * u)));
            // Reaches 1 where either wave passes through zero and falls off steeply: at a product
            // of 0.2 it is 0.8 to the tenth power, about 0.11. The high power is what makes the
            // lines thin.
            const float lines = powf(1.0f - fabsf(a * b), 10.0f);
            c = Lighten(c, m_Ripple * lines * 0.6f);
            // One value for all three channels, so the grain changes brightness and not hue. At
            // 0.05 it is up to 0.025 either way, about 6 steps of 255; values pushed outside 0 to
            // 1 are clamped in Store.
            const float grain = (random.NextFloat() - 0.5f) * m_Grain;
            c.r += grain;
            c.g += grain;
            c.b += grain;
            canvas.At(x, y) = c;
        }
    // Whole flecks, rounded down: 3 on a 128 by 128 tile gives 3 * 16384 / 4096 = 12, while a very
    // small tile may get none. An empty picture gives 0, so the modulo in the loop is not reached
    // with a zero size.
    const uint32_t flecks = m_Flecks * uint32_t(w) * uint32_t(h) / 4096u;
    for (uint32_t i = 0; i < flecks; ++i) {
        const int fx = int(random.Next() % uint32_t(w)), fy = int(random.Next() % uint32_t(h));
        const float strength = 0.25f + 0.35f * random.NextFloat();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // The centre gets the full strength, the four side neighbours 0.35 of it and the
                // diagonals 0.12, which makes a soft round dot.
                const float k = (dx == 0 && dy == 0) ? 1.0f : (dx == 0 || dy == 0) ? 0.35f : 0.12f;
                // Wraps round the tile so that a fleck on the border continues on the opposite
                // side. Adding w first keeps the index from going negative: for w = 64, column -1
                // becomes 63.
                SColor& p = canvas.At((fx + dx + w) % w, (fy + dy + h) % h);
                p = Lighten(p, strength * k);
            }
    }
    canvas.Store(frame, random);
}

void CTitleBandPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int w = int(frame->GetWidth()), h = int(frame->GetHeight());
    CCanvas canvas(w, h);
    // Across, the 8 cells of the period span the whole width, so the band repeats sideways.
    // Downwards the noise moves 0.7 cells a row whatever the height, and is not made to repeat.
    CTileNoise streaks(8, random);
    const SColor top = FromPixel(m_Top), bottom = FromPixel(m_Bottom);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Runs from exactly 0 in the first row to 1 in the last; the max keeps a picture of
            // one row from dividing by zero.
            const float t = float(y) / float(std::max(1, h - 1));
            SColor c = Mix(top, bottom, t);
            // Only the upper half shines, strongest at the top (0.35 * 0.6 = 21% towards white)
            // and fading to nothing in the middle. The test also keeps the base of powf positive,
            // as a negative one with a fractional power gives no number.
            if (t < 0.5f)
                c = Lighten(c, m_Shine * powf(1.0f - t * 2.0f, 1.6f) * 0.6f);
            // Faint horizontal streaks that repeat with the tile, like brushed metal under water.
            const float streak = streaks.At(float(x) * 8.0f / float(w), float(y) * 0.7f) - 0.5f;
            // The noise is centred on zero, so its sign picks lightening or darkening, by 6% at
            // most either way.
            c = streak > 0.0f ? Lighten(c, streak * 0.12f) : Darken(c, -streak * 0.12f);
            // Two lit rows and a dark last one give the band a raised edge. The chain applies one
            // of them per row, so in a picture of one row the highlight wins over the shade.
            if (y == 0)
                c = Lighten(c, 0.45f);
            else if (y == 1)
                c = Lighten(c, 0.18f);
            else if (y == h - 1)
                c = Darken(c, 0.35f);
            const float grain = (random.NextFloat() - 0.5f) * m_Grain;
            c.r += grain;
            c.g += grain;
            c.b += grain;
            canvas.At(x, y) = c;
        }
    canvas.Store(frame, random);
}

void CCornerMaskPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int w = int(frame->GetWidth()), h = int(frame->GetHeight());
    // The geometry expects a square picture, since 2r is then both the width and the height. For
    // 16 by 16 and corner 0, r is 8, the disc's centre is (16, 16) and the arc runs from (8, 16)
    // to (16, 8).
    const float r = float(std::min(w, h)) * 0.5f;
    // The quarter disc lies in the quadrant inside the window; the window's corner is the
    // picture's centre and the disc's centre the far corner of that quadrant.
    const bool right = m_Corner == 1 || m_Corner == 3, lower = m_Corner >= 2;
    const float cx = right ? 0.0f : 2.0f * r, cy = lower ? 0.0f : 2.0f * r;
    std::vector<CFPoint> shape;
    shape.push_back(Pt(cx, cy));
    // 33 points in 32 steps from the horizontal to the vertical radius. Together with the centre
    // pushed first they outline a pie slice, which Coverage closes.
    for (int step = 0; step <= 32; ++step) {
        const float angle = float(step) * (kPi * 0.5f) / 32.0f;
        const float dx = cosf(angle) * r, dy = sinf(angle) * r;
        shape.push_back(Pt(cx + (right ? dx : -dx), cy + (lower ? dy : -dy)));
    }
    const std::vector<float> coverage = Coverage(w, h, shape);
    CCanvas canvas(w, h);
    // White at every coverage, with the shape in alpha alone, so that soft edge pixels are not
    // darkened. Store still blackens those that round to alpha 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            canvas.At(x, y) = SColor{ 1.0f, 1.0f, 1.0f, coverage[size_t(y) * size_t(w) + size_t(x)] };
    canvas.Store(frame, random);
}

void CRimPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int w = int(frame->GetWidth()), h = int(frame->GetHeight());
    const SColor light = FromPixel(m_Light), mid = FromPixel(m_Mid), shade = FromPixel(m_Shade);
    const SColor deep = FromPixel(m_DeepShade), dark = FromPixel(m_Dark);
    // The colour at a signed depth below the edge (negative outside) facing a lit fraction f.
    auto band = [&](float depth, float f) -> SColor {
        // The outermost part is the same dark tone all round, whatever the light.
        if (depth < 0.0f)
            return dark;
        // The first pixel inside the edge is the crisp line, with the strongest contrast between
        // lit and unlit.
        if (depth < 1.0f)
            return Mix(deep, light, f);
        // Everything deeper gets the softer pair of colours.
        return Mix(shade, mid, f);
    };
    CCanvas canvas(w, h);
    // Straight pieces are exact to the pixel and need no sampling; every pixel takes a band colour
    // with no partial coverage.
    if (m_Piece >= 4) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                SColor c;
                switch (m_Piece) {
                // For h = 4 the depths of the rows are -2, -1, 0 and 1: two dark rows, the bright
                // line, then the mid colour.
                case 4: c = band(float(y - h / 2), 1.0f); break;            // centred on the top edge
                // The mirror image: for h = 4 the depths are 1, 0, -1 and -2, and f = 0 picks the
                // shaded colours.
                case 5: c = band(float(h / 2 - 1 - y), 0.0f); break;        // centred on the bottom edge
                case 6: c = band(float(x - w / 2), 1.0f); break;            // centred on the left edge
                default: c = dark; break;                                   // outside the right edge
                }
                canvas.At(x, y) = c;
            }
        canvas.Store(frame, random);
        return;
    }
    // A corner: the window's corner is the picture's centre, the rounded edge a quarter circle
    // of radius r around the far corner of the inside quadrant.
    const float r = float(std::min(w, h)) * 0.5f;
    const bool right = m_Piece == 1 || m_Piece == 3, lower = m_Piece >= 2;
    // Same centre and radius as in the corner mask, so for pictures of equal size the rim's depth
    // 0 lies on the mask's arc.
    const float cx = right ? 0.0f : 2.0f * r, cy = lower ? 0.0f : 2.0f * r;
    const int kSamples = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float red = 0, green = 0, blue = 0, cover = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Sixteen samples a pixel, at 0.125, 0.375, 0.625 and 0.875 in each direction,
                    // smooth the curve.
                    const float px = float(x) + (float(sx) + 0.5f) / kSamples, py = float(y) + (float(sy) + 0.5f) / kSamples;
                    const float dx = px - cx, dy = py - cy;
                    // Only the quarter towards the window's corner.
                    if ((right ? dx < 0.0f : dx > 0.0f) || (lower ? dy < 0.0f : dy > 0.0f))
                        continue;
                    const float d = sqrtf(dx * dx + dy * dy);
                    const float depth = r - d;
                    // Keeps a ring four pixels wide, two outside the edge and two inside, the same
                    // depths that a straight piece four pixels thick shows.
                    if (depth < -2.0f || depth >= 2.0f)
                        continue;
                    // The outward direction of the edge. The floor on d avoids dividing by zero in
                    // pictures so small that the ring reaches the arc's centre.
                    const float nx = dx / std::max(d, 0.001f), ny = dy / std::max(d, 0.001f);
                    // Light falls from the top left. A normal pointing straight up or left gives 1
                    // and one pointing down or right gives 0, matching the fractions given to the
                    // top, left and bottom pieces, so the shading runs on where a corner meets
                    // them. A normal towards the top right gives 0.5.
                    const float f = std::min(1.0f, std::max(0.0f, 0.5f - 0.5f * (nx + ny)));
                    const SColor c = band(depth, f);
                    red += c.r;
                    green += c.g;
                    blue += c.b;
                    cover += 1.0f;
                }
            const float total = float(kSamples * kSamples);
            // Colour is averaged over the samples that hit the ring, alpha over all 16. With 8
            // hits the pixel keeps the full band colour at alpha 0.5; dividing the colour by 16 as
            // well would darken the edge.
            canvas.At(x, y) = cover > 0.0f ? SColor{ red / cover, green / cover, blue / cover, cover / total }
                                           : SColor{ 0, 0, 0, 0 };
        }
    canvas.Store(frame, random);
}

void CTitlePlatePainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int w = int(frame->GetWidth()), h = int(frame->GetHeight());
    const float ph = float(m_PlateHeight);
    // A height of 28 with a plate of 20 puts the centred plate from 4 to 24.
    const float top = m_PlateTop < 0 ? (float(h) - ph) * 0.5f : float(m_PlateTop), bottom = top + ph;
    const float left = 3.0f, right = float(w) - 3.0f;
    // The plate's own outline moved down two pixels, so the shadow shows only beneath it. A radius
    // of half the height makes the ends half circles, which needs a picture at least ph + 6 wide.
    const std::vector<float> shadow = Coverage(w, h, RoundedRect(left, top + 2.0f, right, bottom + 2.0f, ph * 0.5f));
    const std::vector<float> rim = Coverage(w, h, RoundedRect(left, top, right, bottom, ph * 0.5f));
    // Inset and radius shrink by the same 1.5 pixels, so the rim is equally thick along the
    // straights and round the ends. The smallest plate height in the property's range, 4, still
    // leaves a radius of 0.5.
    const std::vector<float> body = Coverage(w, h, RoundedRect(left + 1.5f, top + 1.5f, right - 1.5f, bottom - 1.5f,
                                                              ph * 0.5f - 1.5f));
    const SColor topColor = FromPixel(m_Top), bottomColor = FromPixel(m_Bottom), rimColor = FromPixel(m_Rim);
    CCanvas canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            // Measured at the pixel's centre and over the plate, not the picture, so the gradient
            // moves with the plate; the clamp covers rows above and below it.
            const float t = std::min(1.0f, std::max(0.0f, (float(y) + 0.5f - top) / ph));
            SColor fill = Mix(topColor, bottomColor, t);
            // Starts at 35% towards white and reaches zero exactly at t = 0.45, so no step shows
            // where the shine ends.
            if (t < 0.45f)
                fill = Lighten(fill, 0.35f * (1.0f - t / 0.45f));
            // A narrow shine under the top edge and a warm glow towards the ends.
            const float across = fabsf((float(x) + 0.5f) / float(w) - 0.5f) * 2.0f;
            // Darkens with the square of the distance from the middle: 3% halfway out, 12% at the
            // picture's sides.
            fill = Darken(fill, 0.12f * across * across);
            // The order matters: shadow, then rim, then body. The rim is filled as a whole shape
            // and shows as a line only because the body covers its inside.
            SColor c = Over(SColor{ 0.0f, 0.05f, 0.1f, 0.35f }, shadow[i], SColor{ 0, 0, 0, 0 });
            c = Over(rimColor, rim[i], c);
            c = Over(fill, body[i], c);
            canvas.At(x, y) = c;
        }
    canvas.Store(frame, random);
}

void CMakersMarkPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int w = int(frame->GetWidth()), h = int(frame->GetHeight());
    // The mark fills the top square of the picture; a taller picture leaves room below it for
    // the maker's name, which an overlay writes.
    const float radius = float(std::min(w, h)) * 0.5f - 8.0f;
    // The disc keeps 8 pixels clear on its sides and top. For a picture of 128 by 160 the radius
    // is 56 and the centre (64, 64). The shorter side must exceed 16 for the radius to be
    // positive.
    const float cx = float(w) * 0.5f, cy = radius + 8.0f;
    // Offset and growth fit the 8-pixel margin: the shadow's lowest point is radius + 7 below the
    // centre, one pixel short of the top square's end.
    const std::vector<float> shadow = Coverage(w, h, Circle(cx + 3.0f, cy + 5.0f, radius + 2.0f));
    const std::vector<float> rim = Coverage(w, h, Circle(cx, cy, radius));
    const std::vector<float> inner = Coverage(w, h, Circle(cx, cy, radius * 0.86f));
    // Centred a little below the middle, so that the first swell, painted later, hides its lower
    // part and the sun seems to stand on the horizon.
    const std::vector<float> sun = Coverage(w, h, Circle(cx, cy + radius * 0.12f, radius * 0.34f));
    // Three swells across the lower half, each a band between two sine curves.
    std::vector<std::vector<float>> waves;
    for (int band = 0; band < 3; ++band) {
        std::vector<CFPoint> wave;
        // The swells start at 0.18, 0.38 and 0.58 of the radius below the centre.
        const float base = cy + radius * (0.18f + 0.2f * float(band));
        // Two full sine waves from left to right; adding the band's number to the phase keeps the
        // crests of the three swells from lining up.
        for (int i = 0; i <= 64; ++i) {
            const float x = cx - radius + 2.0f * radius * float(i) / 64.0f;
            wave.push_back(Pt(x, base + sinf(float(i) / 64.0f * 4.0f * kPi + float(band)) * radius * 0.05f));
        }
        // Closes the shape along the bottom, right corner first because the curve ended on the
        // right; the other order would make the outline cross itself. Both corners lie outside the
        // disc and are cut off when the layers are laid.
        wave.push_back(Pt(cx + radius, cy + radius));
        wave.push_back(Pt(cx - radius, cy + radius));
        waves.push_back(Coverage(w, h, wave));
    }
    const SColor water = FromPixel(m_Water), sunColor = FromPixel(m_Sun), rimColor = FromPixel(m_Rim);
    // The name plate spans the room below the disc, its ends half circles.
    const float plateTop = cy + radius + 6.0f, plateBottom = float(h) - 2.0f;
    // The height works out as the picture's height less its shorter side, so a square or wide
    // picture has no room for a plate. At 128 by 160 it is 32. The minimum of 12 also keeps the
    // face's corner radius at 3 or more.
    const bool plate = m_NamePlate && plateBottom - plateTop >= 12.0f;
    const float plateRadius = (plateBottom - plateTop) * 0.5f;
    const std::vector<float> plateRim = plate ? Coverage(w, h, RoundedRect(cx - radius * 0.8f, plateTop, cx + radius * 0.8f, plateBottom, plateRadius))
                                              : std::vector<float>(size_t(w) * size_t(h), 0.0f);
    // Three pixels in from the rim on all sides, with the radius reduced to match. Without a plate
    // both tables are zeros and are not read.
    const std::vector<float> plateFace = plate ? Coverage(w, h, RoundedRect(cx - radius * 0.8f + 3.0f, plateTop + 3.0f, cx + radius * 0.8f - 3.0f,
                                                                            plateBottom - 3.0f, plateRadius - 3.0f))
                                               : plateRim;
    CCanvas canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            // Position in units of the disc's radius, so the shading below is the same at every
            // size.
            const float dx = (float(x) + 0.5f - cx) / radius, dy = (float(y) + 0.5f - cy) / radius;
            SColor c = Over(SColor{ 0.0f, 0.02f, 0.05f, 0.45f }, shadow[i], FromPixel(m_Ground));
            // Brass lit from the top left.
            const float light = std::min(1.0f, std::max(0.0f, 0.5f - 0.45f * (dx + dy)));
            SColor brass = Mix(Darken(rimColor, 0.45f), Lighten(rimColor, 0.4f), light);
            const float edge = sqrtf(dx * dx + dy * dy);
            // A polished ring within the brass, which is visible from 0.86 of the radius outwards.
            // The plate shares the brass colour but lies beyond radius 1, so the ring does not
            // touch it.
            if (edge > 0.9f && edge < 0.95f)
                brass = Lighten(brass, 0.25f);
            c = Over(brass, rim[i], c);
            // The sky: warm near the sun, deep water colour at the rim.
            const float glow = std::max(0.0f, 1.0f - sqrtf(dx * dx + (dy - 0.12f) * (dy - 0.12f)) * 1.3f);
            // The glow is 1 at the sun's centre, whose offset of 0.12 it shares, and gone at about
            // 0.77 of the radius from there.
            SColor sky = Mix(Lighten(water, 0.35f), Lighten(Mix(water, sunColor, 0.6f), 0.3f), glow);
            sky = Mix(sky, Darken(water, 0.3f), std::max(0.0f, dy) * 0.2f);
            c = Over(sky, inner[i], c);
            SColor sunFill = Mix(Lighten(sunColor, 0.45f), Darken(sunColor, 0.08f), std::min(1.0f, std::max(0.0f, dy + 0.3f)));
            c = Over(sunFill, sun[i] * inner[i], c);
            for (size_t band = 0; band < waves.size(); ++band) {
                // Gives 0, 0.5 and 1 for the three swells, from light to dark; the divisor goes
                // with that number of bands.
                const float depth = float(band) / 2.0f;
                SColor sea = Mix(Lighten(water, 0.25f), Darken(water, 0.35f), depth);
                sea = Mix(sea, Darken(sea, 0.3f), std::min(1.0f, std::max(0.0f, dy)) * 0.5f);
                // Multiplying by the inner disc's coverage clips the swell to the face, as its
                // polygon reaches past the brass. Later swells cover the lower part of earlier
                // ones.
                c = Over(sea, waves[band][i] * inner[i], c);
            }
            if (plate) {
                c = Over(brass, plateRim[i], c);
                // Can leave 0 to 1 in rows off the plate, but there the face's coverage is zero
                // and the colour has no effect.
                const float depth = (float(y) - plateTop) / (plateBottom - plateTop);
                c = Over(Mix(Darken(water, 0.2f), Darken(water, 0.55f), depth), plateFace[i], c);
            }
            canvas.At(x, y) = c;
        }
    canvas.Store(frame, random);
}

// The generator is left untouched. Unlike Store, this keeps the red, green and blue of a fully
// transparent colour.
void CPlainPainter::Paint(CFrame* frame, CPaintRandom&)
{
    // Straight into the pixels: no dither, so that every pixel is the colour given.
    uint8_t* pixels = frame->GetPixels();
    const uint32_t* rows = frame->GetPlane0RowOffsets();
    const uint32_t w = frame->GetWidth(), h = frame->GetHeight();
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Row offsets count pixels, not bytes, so the factor 4 applies to the sum of offset
            // and column.
            uint8_t* p = pixels + (size_t(rows[y]) + size_t(x)) * 4;
            p[0] = m_Color.m_Red;
            p[1] = m_Color.m_Green;
            p[2] = m_Color.m_Blue;
            p[3] = m_Color.m_Alpha;
        }
}

void CIconPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int w = int(frame->GetWidth()), h = int(frame->GetHeight());
    const float W = float(w), H = float(h);
    const SColor body = FromPixel(m_Body), outline = FromPixel(m_Outline);
    CCanvas canvas(w, h);
    // Each part: an outer polygon in the outline colour and an inner one filled with a gradient.
    struct SPart
    {
        // Both polygons are in pixels from the top left of the picture; the inner one lies within
        // the outer, and the gap between them becomes the outline.
        std::vector<CFPoint> m_Outer, m_Inner;
        SColor m_Top, m_Bottom;
    };
    std::vector<SPart> parts;
    if (m_Shape == 4) {
        // The undersea pointer: a sea-glass arrowhead whose tail spreads like a fish's fin, its
        // tip at (0, 0), a dark rim around it; a bubble rises beside the fin (drawn below).
        const float s = std::min(W / 16.0f, H / 24.0f);
        // Drawn on a grid of 16 by 24 and scaled as one, so a picture of 32 by 48 has s = 2 and
        // the left edge runs down to (0, 35). The rim scales too, unlike that of the sheet and
        // folders, whose insets are fixed in pixels.
        parts.push_back(SPart{ { Pt(0, 0), Pt(0, 17.5f * s), Pt(4.4f * s, 13.9f * s), Pt(5.6f * s, 21.6f * s),
                                 Pt(8.4f * s, 18.2f * s), Pt(11.6f * s, 20.4f * s), Pt(9.2f * s, 12.4f * s),
                                 Pt(13.2f * s, 12.4f * s) },
                               { Pt(1.2f * s, 2.8f * s), Pt(1.2f * s, 14.8f * s), Pt(5.2f * s, 11.7f * s),
                                 Pt(6.3f * s, 19.0f * s), Pt(8.3f * s, 16.6f * s), Pt(10.0f * s, 17.7f * s),
                                 Pt(7.9f * s, 11.3f * s), Pt(10.4f * s, 11.3f * s) },
                               Lighten(body, 0.55f), body });
    } else if (m_Shape == 3) {
        // The pointer: a slanted arrow with a tail, its tip at (0, 0), a dark outline around a
        // light body.
        const float s = std::min(W / 12.0f, H / 19.0f);
        // The same scheme on a grid of 12 by 19; the smaller of the two ratios keeps the arrow's
        // proportions in a picture of another shape.
        parts.push_back(SPart{ { Pt(0, 0), Pt(0, 16.5f * s), Pt(4.2f * s, 12.8f * s), Pt(6.9f * s, 18.8f * s),
                                 Pt(9.6f * s, 17.6f * s), Pt(7.0f * s, 11.8f * s), Pt(12 * s, 11.8f * s) },
                               { Pt(1.1f * s, 2.6f * s), Pt(1.1f * s, 13.9f * s), Pt(4.5f * s, 10.9f * s),
                                 Pt(7.4f * s, 17.3f * s), Pt(8.2f * s, 16.9f * s), Pt(5.3f * s, 10.6f * s),
                                 Pt(9.3f * s, 10.6f * s) },
                               Lighten(body, 0.3f), body });
    } else if (m_Shape == 2) {
        // For a width of 20 the fold is 6, and the top right corner is cut from (12, 0.5) to (18,
        // 6.5).
        const float fold = W * 0.3f;
        parts.push_back(SPart{ { Pt(2, 0.5f), Pt(W - 2 - fold, 0.5f), Pt(W - 2, 0.5f + fold), Pt(W - 2, H - 0.5f), Pt(2, H - 0.5f) },
                               { Pt(3, 1.5f), Pt(W - 2.6f - fold, 1.5f), Pt(W - 3, 1.1f + fold), Pt(W - 3, H - 1.5f), Pt(3, H - 1.5f) },
                               Lighten(body, 0.6f), body });
        // The turned-down corner fills the inner side of that cut. It comes second so that it lies
        // on the sheet, and is darker to stand out from it.
        parts.push_back(SPart{ { Pt(W - 2 - fold, 0.5f), Pt(W - 2, 0.5f + fold), Pt(W - 2 - fold, 0.5f + fold) },
                               { Pt(W - 1.6f - fold, 1.9f), Pt(W - 3.4f, 0.6f + fold), Pt(W - 1.6f - fold, 0.6f + fold) },
                               Darken(body, 0.1f), Darken(body, 0.25f) });
    } else {
        const float tab = W * 0.42f;
        // The back of the folder; an open folder shows its shadowed inside above the flap.
        const float inside = m_Shape == 1 ? 0.3f : 0.0f;
        // The tab's top is at 2 and the rest of the back's at 4, joined by a slant. The inner
        // shade runs from 5% to 30% darker when closed and from 35% to 60% when open.
        parts.push_back(SPart{ { Pt(0.5f, 2), Pt(tab, 2), Pt(tab + 2, 4), Pt(W - 0.5f, 4), Pt(W - 0.5f, H - 1), Pt(0.5f, H - 1) },
                               { Pt(1.5f, 3), Pt(tab - 0.4f, 3), Pt(tab + 1.6f, 5), Pt(W - 1.5f, 5), Pt(W - 1.5f, H - 2), Pt(1.5f, H - 2) },
                               Darken(body, 0.05f + inside), Darken(body, 0.3f + inside) });
        // The open flap leans to the right, its top edge set over from its bottom edge; the closed
        // one is upright and starts at 6, leaving the tab and a strip of the back in view.
        if (m_Shape == 1)
            parts.push_back(SPart{ { Pt(4.5f, 7.0f), Pt(W + 1.0f, 7.0f), Pt(W - 3.5f, H - 1), Pt(0.5f, H - 1) },
                                   { Pt(5.3f, 8.0f), Pt(W - 0.6f, 8.0f), Pt(W - 4.2f, H - 2), Pt(1.8f, H - 2) },
                                   Lighten(body, 0.4f), body });
        else
            parts.push_back(SPart{ { Pt(0.5f, 6), Pt(W - 0.5f, 6), Pt(W - 0.5f, H - 1), Pt(0.5f, H - 1) },
                                   { Pt(1.5f, 7), Pt(W - 1.5f, 7), Pt(W - 1.5f, H - 2), Pt(1.5f, H - 2) },
                                   Lighten(body, 0.3f), body });
    }
    // The order of the list is the order of painting, so a later part hides what it overlaps.
    for (const SPart& part : parts) {
        const std::vector<float> outer = Coverage(w, h, part.m_Outer);
        const std::vector<float> inner = Coverage(w, h, part.m_Inner);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                SColor& c = canvas.At(x, y);
                c = Over(outline, outer[i], c);
                // The gradient is measured over the whole picture, not the part: a flap starting
                // at row 6 of 24 begins a quarter of the way from its top colour to its bottom
                // one.
                c = Over(Mix(part.m_Top, part.m_Bottom, float(y) / H), inner[i], c);
            }
    }
    // Runs after the parts, so the bubble and glint lie on top of the arrow.
    if (m_Shape == 4) {
        // The bubble: a thin light ring with a bright fleck, and a glint along the arrow's edge.
        const float s = std::min(W / 16.0f, H / 24.0f);
        const float bx = 13.2f * s, by = 18.0f * s, radius = 2.1f * s;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d = hypotf(float(x) + 0.5f - bx, float(y) + 0.5f - by);
                // Full strength within 0.125 pixels of the circle and zero from 0.75 on, so the
                // ring stays equally thin at every scale.
                const float ring = std::min(1.0f, std::max(0.0f, 1.2f - fabsf(d - radius) * 1.6f));
                SColor& c = canvas.At(x, y);
                c = Over(SColor{ 0.86f, 0.97f, 1.0f, 0.9f }, ring, c);
                if (hypotf(float(x) + 0.5f - (bx - radius * 0.4f), float(y) + 0.5f - (by - radius * 0.4f)) < 0.8f * s)
                    c = Over(SColor{ 1.0f, 1.0f, 1.0f, 1.0f }, 0.9f, c);
            }
        // Whitens column 2 halfway while keeping each pixel's own alpha, so the arrow's soft edge
        // does not change shape. The picture must be at least three pixels wide.
        for (int y = 3; y < int(12.0f * s) && y < h; ++y)
            canvas.At(2, y) = Mix(canvas.At(2, y), SColor{ 1.0f, 1.0f, 1.0f, canvas.At(2, y).a }, 0.5f);
    }
    if (m_Shape == 2)
        for (int line = 0; line < 3; ++line) {
            // Every second row from 45% of the height: 10, 12 and 14 for a height of 24.
            const int y = int(H * 0.45f) + line * 2;
            // The last line stops three pixels early, like the end of a paragraph.
            for (int x = 4; x < w - 4 - (line == 2 ? 3 : 0); ++x)
                if (y < h - 2)
                    canvas.At(x, y) = Mix(canvas.At(x, y), outline, 0.45f);
        }
    canvas.Store(frame, random);
}
