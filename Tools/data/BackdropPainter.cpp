/*
 * Paints an underwater scene from code alone, with no source images: one class fills a whole
 * picture as a back, middle or front layer, the other draws a single small animated piece.
 * Properties set the members, and Paint reads them together with a stream of random numbers.
 * Shapes are described as pairs of functions, one giving coverage and one giving colour, which
 * CLayer evaluates pixel by pixel and lays over what is already there. Order therefore matters
 * twice: later shapes cover earlier ones, and moving, adding or dropping a random draw changes
 * everything drawn after it. Both painters end by storing their canvas into the frame.
 */
#include "BackdropPainter.h"
#include "PaintKit.h"

#include "PropertyTypes.h"
#include "ValueProperties.h"

using namespace paint;

IMPLEMENT_CLASS_INFO(CBackdropPainter, 1.0f)
{
    // Paint tests for LAYER_BACK and LAYER_FRONT; a value that is neither is painted as the middle
    // layer.
    CLASS_PROPERTY(CIntProperty, "Layer", nullptr, m_Layer, PROPERTY_SHOWN, 0, nullptr, 0, int32_t(LAYER_FRONT));
    // The calm rectangle is compared directly with pixel positions, so it is in the frame's own
    // pixels and does not scale with its size. The defaults span 440 by 440 pixels. The back layer
    // dims its light there; the other layers are cleared from it.
    CLASS_PROPERTY(CPointProperty, "Calm Top Left", nullptr, m_CalmTopLeft, PROPERTY_SHOWN, 180, 80, nullptr);
    CLASS_PROPERTY(CPointProperty, "Calm Bottom Right", nullptr, m_CalmBottomRight, PROPERTY_SHOWN, 620, 520, nullptr);
    CLASS_PROPERTY(CColorProperty, "Surface", nullptr, m_Surface, PROPERTY_SHOWN, 150, 214, 220, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Shallow", nullptr, m_Shallow, PROPERTY_SHOWN, 30, 112, 140, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Deep", nullptr, m_Deep, PROPERTY_SHOWN, 8, 34, 60, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Sand", nullptr, m_Sand, PROPERTY_SHOWN, 170, 150, 110, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Growth", nullptr, m_Growth, PROPERTY_SHOWN, 40, 90, 56, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Rock", nullptr, m_Rock, PROPERTY_SHOWN, 84, 88, 92, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Coral", nullptr, m_Coral, PROPERTY_SHOWN, 200, 96, 90, 255, CColorProperty::Setter());
    // Scales the light shafts and the caustics of the back layer; at 0 both vanish, while the
    // surface band and the sand ripples stay.
    CLASS_PROPERTY(CFloatProperty, "Light", nullptr, m_Light, PROPERTY_SHOWN, 0.6f, nullptr, 0.0f, 1.0f, 0.05f);
    // Paint steps the ridge constants linearly with the range number, so they suit just these few
    // ranges: a fourth one (r = 3) would get a base of 150 - 165 = -15, below the picture's bottom
    // edge.
    CLASS_PROPERTY(CUintProperty, "Silhouettes", nullptr, m_Silhouettes, PROPERTY_SHOWN, 2u, nullptr, 0u, 2u);
    // Kelp, rocks, corals and the wreck are read by the middle and front layers alone; the back
    // layer returns before reaching them.
    CLASS_PROPERTY(CUintProperty, "Kelp", nullptr, m_Kelp, PROPERTY_SHOWN, 0u, nullptr, 0u, 40u);
    CLASS_PROPERTY(CUintProperty, "Rocks", nullptr, m_Rocks, PROPERTY_SHOWN, 0u, nullptr, 0u, 40u);
    CLASS_PROPERTY(CUintProperty, "Corals", nullptr, m_Corals, PROPERTY_SHOWN, 0u, nullptr, 0u, 40u);
    CLASS_PROPERTY(CBoolProperty, "Wreck", nullptr, m_Wreck, PROPERTY_SHOWN, 0u, nullptr);
}

CBackdropPainter::CBackdropPainter()    { ResetToDefaults(); }
CBackdropPainter::~CBackdropPainter()   { DestructOwnProperties(); }

IMPLEMENT_CLASS_INFO(CScenePiecePainter, 1.0f)
{
    // A value that has no case of its own in Paint's switch is drawn as the shell.
    CLASS_PROPERTY(CIntProperty, "Piece", nullptr, m_Piece, PROPERTY_SHOWN, 0, nullptr, 0, int32_t(PIECE_BUBBLES));
    CLASS_PROPERTY(CFloatProperty, "Phase", nullptr, m_Phase, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 1.0f, 0.01f);
    // At least 1, because Paint divides by it; Paint applies the same lower bound again before
    // dividing.
    CLASS_PROPERTY(CUintProperty, "Loop Frames", nullptr, m_LoopFrames, PROPERTY_SHOWN, 16u, nullptr, 1u, 1000u);
    CLASS_PROPERTY(CColorProperty, "Main", nullptr, m_Main, PROPERTY_SHOWN, 70, 110, 60, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Second", nullptr, m_Second, PROPERTY_SHOWN, 150, 170, 90, 255, CColorProperty::Setter());
}

CScenePiecePainter::CScenePiecePainter()    { ResetToDefaults(); }
CScenePiecePainter::~CScenePiecePainter()   { DestructOwnProperties(); }

bool CScenePiecePainter::SetAnimationPhase(float phase)
{
    // Keeps the phase in 0 to 1, the range the piece formulas are built for; a phase outside it is
    // pulled to the nearer end, not wrapped.
    m_Phase = std::min(1.0f, std::max(0.0f, phase));
    return true;
}

namespace {

float Clamp01(float v)
{
    // The argument order matters for a NaN: std::max(0.0f, v) then returns its first argument, so
    // the result is 0.
    return std::min(1.0f, std::max(0.0f, v));
}

float SmoothStep(float edge0, float edge1, float x)
{
    // The edges may be given in falling order to get a falling ramp: SmoothStep(60, 0, x) is 1 at
    // x = 0, 0.5 at 30 and 0 from 60 on. They must differ, as their difference is the divisor.
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float length2 = dx * dx + dy * dy;
    // Projects the point onto the line and clamps to the segment's ends, so that strokes get round
    // caps. For the segment (0,0)-(10,0) and the point (13,4), t is 1.3, clamped to 1, and the
    // distance is 5. A segment of no length counts as its first point.
    const float t = length2 > 0.0f ? Clamp01(((px - x0) * dx + (py - y0) * dy) / length2) : 0.0f;
    return hypotf(px - (x0 + dx * t), py - (y0 + dy * t));
}

// A canvas that lays shapes within their bounding boxes: the colour at each covered pixel comes
// from a function of the pixel, so that shading follows the shape.
class CLayer
{
public:
    CLayer(int width, int height) : m_Canvas(width, height) {}

    // The box must enclose the shape with its soft edge, or the shape is cut off straight.
    // Coverage may fall below 0 or rise above 1: nothing is drawn at 0 or less, and the rest is
    // clamped. Both functions run during the call, so they may hold references to the caller's
    // locals.
    template <typename Coverage, typename Colour>
    void Lay(float left, float top, float right, float bottom, Coverage coverageAt, Colour colourAt)
    {
        // Clipping to the canvas lets shapes hang over the picture's edge; a box wholly outside
        // gives an empty loop.
        const int x0 = std::max(0, int(floorf(left))), x1 = std::min(m_Canvas.m_Width - 1, int(ceilf(right)));
        const int y0 = std::max(0, int(floorf(top))), y1 = std::min(m_Canvas.m_Height - 1, int(ceilf(bottom)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Shapes are sampled at pixel centres, which is why many coverage functions add
                // 0.5 to a distance: an edge passing through the centre gives half coverage.
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                const float c = coverageAt(px, py);
                // The colour is asked for just where there is coverage, so colour functions
                // needn't handle points outside their shape.
                if (c > 0.0f)
                    m_Canvas.At(x, y) = Over(colourAt(px, py), Clamp01(c), m_Canvas.At(x, y));
            }
    }
    // Gives direct access to the pixels for work on the whole picture after the shapes are laid,
    // such as the backdrop's final fade and storing.
    CCanvas&    Canvas()        { return m_Canvas; }

private:
    CCanvas     m_Canvas;
};

// One value of wrapping noise along a line (a row of the lattice), three octaves, 0 to 1.
float LineNoise(const CTileNoise* octaves, float position, float row)
{
    // The weights 0.5, 0.25 and 0.125 add up to 0.875; dividing by that total keeps the result in
    // the range of a single octave. The caller must pass an array of at least three.
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int o = 0; o < 3; ++o) {
        // The position doubles with each octave, matching the sizes 8, 16 and 32 the arrays are
        // built with; the row is not scaled.
        sum += octaves[o].At(position * float(1 << o), row) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

// A thin net of bright lines, as light focused by the waves draws on what lies below: the lines
// lie where the noise crosses its middle.
float CausticAt(const CTileNoise* octaves, float x, float y)
{
    // The second octave runs at twice the frequency and is shifted by 3 and 5 so that the two
    // lattices do not line up at the origin.
    const float a = octaves[0].At(x / 46.0f, y / 30.0f), b = octaves[1].At(x / 23.0f + 3.0f, y / 15.0f + 5.0f);
    // The net is 1 where the mixed noise is exactly 0.5 and falls to 0 at either extreme.
    const float net = 1.0f - fabsf(2.0f * (a * 0.65f + b * 0.35f) - 1.0f);
    // The high power thins the lines: a net of 0.95 still gives about 0.49, but 0.8 gives only
    // about 0.04.
    return powf(net, 14.0f);
}

struct SBranch
{
    // One straight piece of coral between two points; radius is half its thickness, and level runs
    // from 0 at the foot to 3 at the tips, where the colour is lightest.
    float x0, y0, x1, y1, radius, level;
};

// A branching coral from its foot: each branch splits in two, shorter and thinner, turning apart.
void GrowCoral(std::vector<SBranch>& branches, float x, float y, float angle, float length, float radius, int level,
               CPaintRandom& random)
{
    // The y axis points down, so an angle of -pi/2 grows straight up.
    const float x1 = x + cosf(angle) * length, y1 = y + sinf(angle) * length;
    branches.push_back(SBranch{ x, y, x1, y1, radius, float(level) });
    // Ends the recursion after levels 0 to 3, which makes 1 + 2 + 4 + 8 = 15 branches for each
    // coral. The colouring divides the level by 3, so a deeper limit must be changed there too.
    if (level >= 3)
        return;
    const float spread = 0.35f + 0.25f * random.NextFloat();
    // Both children share the bend, which tilts the whole fork, while the spread parts them to
    // either side.
    const float bend = (random.NextFloat() - 0.5f) * 0.3f;
    // The first child's whole subtree is grown before the second starts, so its random draws come
    // first. The factor 0.72 thins a foot of radius 6.5 to about 2.4 at the tips.
    GrowCoral(branches, x1, y1, angle - spread + bend, length * (0.68f + 0.1f * random.NextFloat()), radius * 0.72f, level + 1, random);
    GrowCoral(branches, x1, y1, angle + spread + bend, length * (0.68f + 0.1f * random.NextFloat()), radius * 0.72f, level + 1, random);
}

} // namespace

void CBackdropPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int width = int(frame->GetWidth()), height = int(frame->GetHeight());
    const float w = float(width), h = float(height);
    const SColor surface = FromPixel(m_Surface), shallow = FromPixel(m_Shallow), deep = FromPixel(m_Deep);
    const SColor sand = FromPixel(m_Sand), growth = FromPixel(m_Growth), rock = FromPixel(m_Rock), coral = FromPixel(m_Coral);
    const float calmLeft = float(m_CalmTopLeft.x), calmTop = float(m_CalmTopLeft.y);
    const float calmRight = float(m_CalmBottomRight.x), calmBottom = float(m_CalmBottomRight.y);
    // The water's colour at a height, without light.
    auto water = [&](float y) {
        // The top tenth blends from surface to shallow, the rest from shallow to deep. Both
        // formulas give exactly shallow at t = 0.1, so no seam shows; with a height of 600 that is
        // at y = 60.
        const float t = Clamp01(y / h);
        return t < 0.1f ? Mix(surface, shallow, SmoothStep(0.0f, 0.1f, t)) : Mix(shallow, deep, powf((t - 0.1f) / 0.9f, 0.85f));
    };
    // The sea floor's upper edge.
    const float duneA = random.NextFloat() * 6.28f, duneB = random.NextFloat() * 6.28f;
    // The two waves add up to at most 14 pixels either way, so the edge lies between 42 and 70
    // pixels above the bottom.
    auto floorAt = [&](float x) { return h - 56.0f + 9.0f * sinf(x * 0.011f + duneA) + 5.0f * sinf(x * 0.029f + duneB); };
    // The dune phases and this noise are drawn before the layer is chosen, so layers painted from
    // the same random state share one floor line. Keep new draws below this point to preserve
    // that. The braces fix the order of the three draws from left to right.
    CTileNoise noise[3] = { CTileNoise(8, random), CTileNoise(16, random), CTileNoise(32, random) };

    if (m_Layer == LAYER_BACK) {
        CCanvas canvas(width, height);
        // The ridges take their own noise, so their outline does not follow the caustics and
        // ripples.
        CTileNoise ridges[3] = { CTileNoise(8, random), CTileNoise(16, random), CTileNoise(32, random) };
        // The shafts start somewhere within the middle part of the width, from 30 to 70 percent.
        const float sunX = w * (0.3f + 0.4f * random.NextFloat());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float fx = float(x) + 0.5f, fy = float(y) + 0.5f, t = fy / h;
                SColor c = water(fy);
                // How far inside the board's area: 1 inside, 0 beyond 60 pixels from it.
                const float out = std::max({ calmLeft - fx, fx - calmRight, calmTop - fy, fy - calmBottom, 0.0f });
                // The distance is 0 throughout the board's area and grows outside it. With the
                // left edge at 180, a pixel at 150 is 30 away and gets a calm of 0.5.
                const float calm = SmoothStep(60.0f, 0.0f, out);
                // Light effects keep 30 percent of their strength over the board; at a calm of 0.5
                // they keep 65 percent.
                const float quiet = 1.0f - 0.7f * calm;
                // The surface seen from below: a bright, rippled band at the very top.
                const float band = SmoothStep(24.0f, 0.0f, fy + 6.0f * TileFractal(noise, width, height, x, 0));
                // The band's noise is read from row 0 at every height, so its lower edge ripples
                // along x instead of breaking up into spots.
                c = Mix(c, Lighten(surface, 0.3f), band * 0.6f);
                // Shafts of light fanning down from a sun above the surface.
                const float angle = atan2f(fx - sunX, fy + 260.0f);
                // The inner sine spaces the rays unevenly, the sixth power narrows them, and the
                // last factor varies their brightness between 0.2 and 1. The angle is taken from a
                // point 260 pixels above the top, so the rays spread as they go down.
                const float shaft = powf(0.5f + 0.5f * sinf(angle * 19.0f + sinf(angle * 5.0f + 1.3f) * 2.2f), 6.0f) *
                                    (0.6f + 0.4f * sinf(angle * 7.0f));
                // The shafts fade with depth and are gone at t = 1 / 1.3, about 77 percent of the
                // way down.
                c = Mix(c, Lighten(c, 0.5f), Clamp01(shaft) * Clamp01(1.0f - t * 1.3f) * m_Light * 0.35f * quiet);
                // Caustics below the surface.
                const float near = Clamp01(1.0f - t / 0.32f);
                // The square makes the net fade quickly: full at the top, a quarter at t = 0.16,
                // nothing from 0.32 on.
                c = Lighten(c, CausticAt(noise, fx, fy) * near * near * m_Light * 0.35f * quiet);
                // Distant ridges of rock, veiled by the water; the nearer range is darker.
                for (uint32_t range = 0; range < m_Silhouettes; ++range) {
                    const float r = float(range);
                    // The farther range rises from 150 pixels above the bottom by up to 176 more,
                    // the nearer one from 95 by up to 128. The divisors 170 and 120 set the width
                    // of the peaks, and the rows 3 and 12 give each range its own line of noise.
                    const float crest = h - (150.0f - 55.0f * r) -
                                        (110.0f - 30.0f * r) * powf(LineNoise(ridges, fx / (170.0f - 50.0f * r), 3.0f + 9.0f * r), 1.6f) * 1.6f;
                    // Above this the blend below would be 0, so the pixel is left alone; the two
                    // pixels around the crest give a smooth edge.
                    if (fy > crest - 1.0f) {
                        // The share of the dark colour grows from 0.22 to 0.42 with the range
                        // number. As the loop goes from far to near, the nearer range covers the
                        // farther one.
                        const SColor far = Mix(water(fy), Darken(deep, 0.35f), 0.22f + 0.2f * r);
                        // Each ridge is slightly lighter at its crest, fading over the 30 pixels
                        // below it.
                        c = Mix(c, Mix(far, Lighten(far, 0.12f), SmoothStep(crest + 30.0f, crest, fy) * 0.5f),
                                SmoothStep(crest - 1.0f, crest + 1.0f, fy));
                    }
                }
                // The sandy floor: ripples, darker where it meets the water, caustics on it.
                const float floor = floorAt(fx);
                if (fy > floor - 1.0f) {
                    const float s = Clamp01((fy - floor) / 50.0f);
                    // The noise shifts the wave by up to 7 radians, a little over one full period,
                    // which bends the ripples out of straight lines.
                    const float ripple = 0.5f + 0.5f * sinf(fx * 0.16f + fy * 0.5f + TileFractal(noise, width, height, x, y) * 7.0f);
                    // At the floor's edge the sand is dark and takes on 35 percent of the water's
                    // colour, which softens the meeting; 50 pixels further down it is plain sand.
                    SColor ground = Mix(Mix(Darken(sand, 0.5f), water(fy), 0.35f), Darken(sand, 0.2f), s);
                    ground = Mix(ground, Lighten(ground, 0.12f), ripple * 0.5f);
                    ground = Lighten(ground, CausticAt(noise, fx * 1.3f, fy * 2.0f) * m_Light * 0.25f * quiet);
                    // The floor is mixed in after the ridges, so it hides their feet.
                    c = Mix(c, ground, SmoothStep(floor - 1.0f, floor + 1.5f, fy));
                }
                // A little darker over the board and in the corners, so that the eye rests on
                // the board.
                const float corner = hypotf((fx - w * 0.5f) / (w * 0.5f), (fy - h * 0.5f) / (h * 0.5f));
                // The corner measure is 1 at the middle of each side and about 1.41 in the
                // corners, so the sides darken only faintly and the corners most.
                c = Darken(c, 0.22f * calm + 0.25f * SmoothStep(0.9f, 1.45f, corner));
                // The back layer is opaque everywhere; the other layers keep an alpha so that they
                // can lie over it.
                c.a = 1.0f;
                canvas.At(x, y) = c;
            }
        canvas.Store(frame, random);
        return;
    }

    // The middle and front layers: growth and rock beside and below the board's area.
    const bool front = m_Layer == LAYER_FRONT;
    CLayer layer(width, height);
    // The strips on either side of the board's area, keeping a margin from it.
    const float margin = 6.0f;
    // leftStrip is a width measured from the left edge, but rightStrip is the x where the right
    // strip begins. With the default area and a width of 800 they are 174 and 626, so both strips
    // are 174 wide. The limit of 40 leaves a strip even when the area reaches the picture's edge.
    const float leftStrip = std::max(40.0f, calmLeft - margin), rightStrip = std::min(w - 40.0f, calmRight + margin);
    auto stripX = [&](bool left, float inset, CPaintRandom& r) {
        // The inset is kept free on both sides: a strip of 174 with an inset of 30 gives x from 30
        // to 144. When the strip is too narrow the span counts as 0 and x sits at the inset; the
        // random number is drawn either way.
        const float span = left ? leftStrip - 2.0f * inset : w - rightStrip - 2.0f * inset;
        return (left ? inset : rightStrip + inset) + r.NextFloat() * std::max(0.0f, span);
    };
    // Nearer things are darker and plainer; farther ones are veiled by the water at their height.
    auto finish = [&](const SColor& c, float y) {
        // Front pieces take a fixed dark tint; middle ones take 32 percent of the water's colour
        // at y, so they sink into the back layer at each depth.
        SColor out = front ? Mix(Darken(c, 0.25f), Darken(deep, 0.2f), 0.15f) : Mix(c, water(y), 0.32f);
        // The alpha comes from the original colour, so that veiling never changes how solid a
        // piece is.
        out.a = c.a;
        return out;
    };

    // Rocks sit on the floor first; corals grow on them or on the sand.
    struct SRock
    {
        float x, y, radius;
    };
    // Kept after drawing because the corals look up the rock of the same index to grow on.
    std::vector<SRock> rocks;
    for (uint32_t i = 0; i < m_Rocks; ++i) {
        const bool left = i % 2 == 0;
        const float radius = (front ? 55.0f : 32.0f) + random.NextFloat() * (front ? 45.0f : 30.0f);
        // In its corner: it may reach past the picture's edge, not towards the board.
        const float room = std::max(0.0f, (left ? leftStrip : w - rightStrip) - radius * 0.9f);
        // Distance of the centre from the picture's side. For a strip of 174 and a radius of 60
        // the room is 120, giving -18 to 102, so the centre stays 1.2 radii short of the strip's
        // inner end.
        const float inward = -radius * 0.3f + random.NextFloat() * room;
        const float x = left ? inward : w - inward;
        // The centre lies below the floor line, so the rock looks partly buried; front rocks sit
        // deeper.
        const float y = floorAt(x) + radius * (front ? 0.55f : 0.35f);
        rocks.push_back(SRock{ x, y, radius });
        const float seed = random.NextFloat() * 8.0f;
        const SColor body = Mix(rock, water(y), front ? 0.0f : 0.1f);
        auto edge = [=, &noise](float px, float py) {
            const float angle = atan2f(py - y, px - x);
            // A full turn maps to 0 to 8 and 0 to 16, the sizes these two noises were built with,
            // so the outline meets itself where the angle jumps from pi to -pi. The seed picks a
            // row, giving each rock a different shape.
            const float wobble = noise[0].At((angle + kPi) / (2.0f * kPi) * 8.0f, seed) * 0.45f +
                                 noise[1].At((angle + kPi) / (2.0f * kPi) * 16.0f, seed) * 0.15f;
            // Positive inside, roughly in pixels from the outline. Stretching y by 1.25 makes the
            // rock wider than it is tall.
            return radius * (0.75f + wobble) - hypotf(px - x, (py - y) * 1.25f);
        };
        layer.Lay(x - radius * 1.3f, y - radius * 1.3f, x + radius * 1.3f, y + radius * 1.3f,
                  [=](float px, float py) { return Clamp01(edge(px, py) + 0.5f); },
                  [=, &noise](float px, float py) {
                      // Lit from above and to the left, pitted, with a dark rim.
                      const float lit = Clamp01(0.5f + 0.6f * ((x - px) * 0.4f + (y - py)) / radius);
                      const float grain = TileFractal(noise, width, height, int(px * 2.0f), int(py * 2.0f));
                      SColor c = Mix(Darken(body, 0.5f), Lighten(body, 0.18f), lit);
                      // Pits appear only where the grain is above 0.5 / 1.6, about 0.31; below
                      // that the clamp leaves the colour as it was.
                      c = Mix(c, Darken(c, 0.35f), Clamp01(grain * 1.6f - 0.5f) * 0.6f);
                      c = Mix(c, Darken(c, 0.45f), SmoothStep(4.0f, 0.0f, edge(px, py)));
                      return finish(c, py);
                  });
    }

    if (m_Wreck) {
        // A hull lying on its side at the floor's left, bow up, a gash in its planking and a
        // broken mast leaning over it.
        const float baseX = std::min(leftStrip - 30.0f, 150.0f), baseY = floorAt(60.0f) + 10.0f;
        // The outline starts left of the picture and reaches 30 pixels below baseY, so the picture
        // cuts the hull off at the side.
        std::vector<CFPoint> hull = { Pt(-40.0f, baseY + 30.0f), Pt(-40.0f, baseY - 95.0f), Pt(baseX * 0.5f, baseY - 118.0f),
                                      Pt(baseX, baseY - 150.0f), Pt(baseX + 14.0f, baseY - 142.0f), Pt(baseX + 4.0f, baseY - 90.0f),
                                      Pt(baseX - 20.0f, baseY - 30.0f), Pt(baseX - 60.0f, baseY + 30.0f) };
        // A mask of one value per pixel for the whole picture, stored row by row; the lookup below
        // turns pixel centres back into indices, and Lay's clipping keeps them within it.
        const std::vector<float> inside = Coverage(width, height, hull);
        const SColor wood = Darken(Mix(sand, rock, 0.45f), 0.15f);
        const float deck = baseY - 118.0f;
        layer.Lay(-40.0f, baseY - 160.0f, baseX + 20.0f, baseY + 30.0f,
                  [&](float px, float py) { return inside[size_t(int(py)) * size_t(width) + size_t(int(px))]; },
                  [&](float px, float py) {
                      // Planks follow the deck's slope; the gash shows the dark hold and its ribs.
                      const float along = py - deck + (px - baseX * 0.5f) * 0.25f;
                      const float seam = SmoothStep(1.2f, 0.0f, fabsf(fmodf(along + 400.0f, 13.0f) - 6.5f) - 5.0f);
                      SColor c = Mix(wood, Darken(wood, 0.4f), seam);
                      c = Mix(c, Lighten(c, 0.15f), Clamp01(1.0f - (py - deck) / 120.0f) * 0.6f);
                      // An ellipse 76 pixels wide and 52 high; values below 1 are inside the hole.
                      const float gash = hypotf((px - baseX * 0.45f) / 38.0f, (py - baseY + 60.0f) / 26.0f);
                      if (gash < 1.0f) {
                          // Ribs repeat every 17 pixels: fully lit within half a pixel of the
                          // middle of each period and gone 2.5 pixels from it.
                          const float rib = SmoothStep(2.5f, 0.5f, fabsf(fmodf(px + 400.0f, 17.0f) - 8.5f));
                          c = Mix(Darken(wood, 0.8f), Darken(wood, 0.3f), rib);
                      }
                      return finish(c, py);
                  });
        // The mast rises from just below the deck line, leaning 95 pixels to the right over 215 of
        // height. It is laid after the hull and so stands in front of it.
        const float mastX = baseX * 0.55f, mastY = deck + 8.0f, topX = mastX + 95.0f, topY = mastY - 215.0f;
        layer.Lay(mastX - 8.0f, topY - 8.0f, topX + 8.0f, mastY + 8.0f,
                  [=](float px, float py) { return Clamp01(4.5f - SegmentDistance(px, py, mastX, mastY, topX, topY) + 0.5f); },
                  [=](float, float py) { return finish(Mix(Darken(wood, 0.3f), wood, 0.5f), py); });
        // The spar crosses the mast 62 percent of the way up, on a point of the mast's own line,
        // so it stays attached if the mast is moved.
        const float spar = 0.62f, sx = mastX + (topX - mastX) * spar, sy = mastY + (topY - mastY) * spar;
        layer.Lay(sx - 50.0f, sy - 30.0f, sx + 50.0f, sy + 30.0f,
                  [=](float px, float py) { return Clamp01(2.5f - SegmentDistance(px, py, sx - 40.0f, sy + 10.0f, sx + 22.0f, sy - 12.0f) + 0.5f); },
                  [=](float, float py) { return finish(Darken(wood, 0.2f), py); });
    }

    for (uint32_t i = 0; i < m_Corals; ++i) {
        // The opposite of the rocks and kelp, where even numbers go left; this matters only for
        // corals not placed on a rock.
        const bool left = i % 2 == 1;
        std::vector<SBranch> branches;
        float x, y;
        // Without a rock of this index the random number is not drawn at all, so changing the
        // number of rocks also shifts every later draw.
        if (i < rocks.size() && random.NextFloat() < 0.7f) {
            const SRock& on = rocks[i];
            x = on.x + (random.NextFloat() - 0.5f) * on.radius * 0.6f;
            // The outline's top is at least 0.75 / 1.25 = 0.6 radii above the centre, so a foot at
            // 0.62 does not float far above the rock.
            y = on.y - on.radius * 0.62f;
        } else {
            x = stripX(left, 30.0f, random);
            y = floorAt(x) + 6.0f;
        }
        const float size = front ? 38.0f : 28.0f;
        GrowCoral(branches, x, y, -kPi * 0.5f + (random.NextFloat() - 0.5f) * 0.4f, size * (0.8f + 0.4f * random.NextFloat()),
                  front ? 6.5f : 5.0f, 0, random);
        const SColor tint = Mix(coral, Lighten(coral, 0.3f), random.NextFloat() * 0.5f);
        // The branches are stored parent before child, so thinner, lighter ones lie over the ones
        // they grow from.
        for (const SBranch& b : branches) {
            // The extra pixel makes room for the soft edge, which reaches half a pixel beyond the
            // radius.
            const float reach = b.radius + 1.0f;
            layer.Lay(std::min(b.x0, b.x1) - reach, std::min(b.y0, b.y1) - reach, std::max(b.x0, b.x1) + reach,
                      std::max(b.y0, b.y1) + reach,
                      [=](float px, float py) { return Clamp01(b.radius - SegmentDistance(px, py, b.x0, b.y0, b.x1, b.y1) + 0.5f); },
                      [=](float px, float py) {
                          const float across = Clamp01(0.5f + (px - (b.x0 + b.x1) * 0.5f) / (2.0f * b.radius));
                          SColor c = Mix(Darken(tint, 0.3f), Lighten(tint, 0.25f), b.level / 3.0f);
                          return finish(Mix(Lighten(c, 0.15f), Darken(c, 0.3f), across), py);
                      });
        }
    }

    for (uint32_t i = 0; i < m_Kelp; ++i) {
        const bool left = i % 2 == 0;
        const float sway = 8.0f + 10.0f * random.NextFloat();
        // Insetting by the sway keeps the swinging centre line inside the strip, with 12 pixels to
        // spare.
        const float x0 = stripX(left, sway + 12.0f, random);
        const float top = h * (front ? 0.05f + 0.3f * random.NextFloat() : 0.2f + 0.3f * random.NextFloat());
        const float phase = random.NextFloat() * 6.28f;
        const float thick = front ? 1.5f : 1.0f;
        const SColor body = Mix(growth, Lighten(growth, 0.25f), random.NextFloat() * 0.6f);
        // The last factor is 0 at the bottom and 1 at the tip, so the root stays at x0 and the
        // blade swings wider with height.
        auto centre = [=](float y) { return x0 + sinf(y * 0.012f + phase) * sway * (h - y) / (h - top); };
        auto half = [=](float y) {
            // The half width swells between 2.5 and 6.5 times thick about every 74 pixels, which
            // reads as leaves along the stem.
            const float leaf = (2.5f + 4.0f * powf(0.5f + 0.5f * sinf(y * 0.085f + phase), 1.5f)) * thick;
            // Narrows the blade to a point over its topmost 50 pixels.
            return leaf * SmoothStep(top, top + 50.0f, y);
        };
        layer.Lay(x0 - sway - 12.0f * thick, top, x0 + sway + 12.0f * thick, h,
                  [=](float px, float py) { return Clamp01(half(py) - fabsf(px - centre(py)) + 0.5f); },
                  [=](float px, float py) {
                      // Lit on the left edge, a darker midrib.
                      const float across = (px - centre(py)) / std::max(0.5f, half(py));
                      // across runs from -1 at the left edge to 1 at the right. The lower limit of
                      // 0.5 on its divisor is needed at the tip, where the half width is 0 but the
                      // soft edge still gives coverage.
                      SColor c = Mix(Lighten(body, 0.2f), Darken(body, 0.35f), Clamp01(0.5f + 0.5f * across));
                      c = Mix(c, Darken(body, 0.45f), SmoothStep(0.25f, 0.0f, fabsf(across)) * 0.5f);
                      return finish(c, py);
                  });
    }
    // Nothing of these layers lies over the board's area: whatever reaches towards it fades out
    // in the last pixels before it.
    CCanvas& canvas = layer.Canvas();
    // This pass must come after the last shape, as it scales the alpha of everything laid so far.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            // There is no 0 in this list, unlike in the back layer, so the value is negative
            // inside the area and the alpha becomes 0 there. A pixel 3 outside keeps half its
            // alpha, and from 6 on all of it.
            const float out = std::max({ calmLeft - fx, fx - calmRight, calmTop - fy, fy - calmBottom });
            canvas.At(x, y).a *= SmoothStep(0.0f, margin, out);
        }
    canvas.Store(frame, random);
}

void CScenePiecePainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int width = int(frame->GetWidth()), height = int(frame->GetHeight());
    const float cx = float(width) * 0.5f, cy = float(height) * 0.5f;
    const SColor main = FromPixel(m_Main), second = FromPixel(m_Second);
    // A looping piece turns once over its loop: the frame after the last is the first again.
    const float loops = float(std::max(1u, m_LoopFrames));
    // When the phases run evenly from 0 to 1, the last of 16 frames is 15/16 of a turn, one step
    // short of the first, so no frame shows twice. A loop of one frame does not turn.
    const float turn = m_Phase * 2.0f * kPi * (loops - 1.0f) / loops;
    CLayer layer(width, height);
    switch (m_Piece) {
    case PIECE_LEAF: {
        // The blade turns in the picture and flips about its length: narrow when edge-on.
        const float length = std::min(cx, cy) * 0.8f;
        // Twice the turn's angle, so the leaf shows its front and its darker back twice in each
        // loop.
        const float flip = cosf(turn * 2.0f);
        // Keeps a quarter of the breadth when edge-on, so the leaf never disappears.
        const float breadth = length * 0.3f * (0.25f + 0.75f * fabsf(flip));
        const float ca = cosf(turn), sa = sinf(turn);
        const SColor face = flip >= 0.0f ? main : Darken(main, 0.3f);
        auto local = [=](float px, float py, float& u, float& v) {
            // u is measured in half lengths, -1 to 1 from tip to tip, while v stays in pixels
            // across the blade.
            u = ((px - cx) * ca + (py - cy) * sa) / length;
            v = -(px - cx) * sa + (py - cy) * ca;
        };
        layer.Lay(0.0f, 0.0f, float(width), float(height),
                  [=](float px, float py) {
                      float u, v;
                      local(px, py, u, v);
                      // The half breadth falls as 1 - u * u: full in the middle, 75 percent at u =
                      // 0.5, nothing at the tips.
                      return fabsf(u) > 1.0f ? 0.0f : Clamp01(breadth * (1.0f - u * u) - fabsf(v) + 0.5f);
                  },
                  [=](float px, float py) {
                      float u, v;
                      local(px, py, u, v);
                      const float rim = Clamp01(fabsf(v) / std::max(0.5f, breadth * (1.0f - u * u)));
                      SColor c = Mix(face, Mix(face, second, 0.5f), rim * rim);
                      // The midrib weakens with the flip, so it does not fill the blade when it is
                      // narrow.
                      return Mix(c, Darken(face, 0.4f), SmoothStep(0.9f, 0.0f, fabsf(v)) * fabsf(flip) * 0.6f);
                  });
        break;
    }
    case PIECE_WEED: {
        // Five thin curled blades from a knot, the tuft turning slowly; dim, so that it never
        // reads as a tile.
        const float reach = std::min(cx, cy) * 0.7f;
        // Drawn anew in each call: the frames of a loop show the same tuft only if each one starts
        // from the same random state. The same holds for the sand grains and the shell's bubbles.
        float curls[5];
        for (float& curl : curls)
            curl = 0.6f + 0.8f * random.NextFloat();
        for (int blade = 0; blade < 5; ++blade) {
            const float start = turn + float(blade) * 2.0f * kPi / 5.0f;
            const SColor tint = Mix(main, second, float(blade) / 4.0f);
            for (int step = 0; step < 8; ++step) {
                // The same fraction sets the distance from the centre and the added angle, so
                // eight straight pieces follow a spiral.
                const float t0 = float(step) / 8.0f, t1 = float(step + 1) / 8.0f;
                const float a0 = start + curls[blade] * t0 * 1.6f, a1 = start + curls[blade] * t1 * 1.6f;
                const float x0 = cx + cosf(a0) * reach * t0, y0 = cy + sinf(a0) * reach * t0;
                const float x1 = cx + cosf(a1) * reach * t1, y1 = cy + sinf(a1) * reach * t1;
                // Thins from 1.5 at the knot to about 0.7 on the last piece.
                const float radius = 1.5f * (1.0f - t0 * 0.6f);
                layer.Lay(std::min(x0, x1) - 4.0f, std::min(y0, y1) - 4.0f, std::max(x0, x1) + 4.0f, std::max(y0, y1) + 4.0f,
                          [=](float px, float py) { return Clamp01(radius - SegmentDistance(px, py, x0, y0, x1, y1) + 0.5f); },
                          [=](float, float) { SColor c = Mix(tint, Lighten(tint, 0.2f), t0); c.a = 0.8f; return c; });
            }
        }
        break;
    }
    case PIECE_SAND: {
        // Five grains drift apart from the centre and sink, fading.
        struct SGrain
        {
            float m_Angle, m_Speed, m_Size, m_Shade;
        } grains[5];
        for (SGrain& g : grains)
            g = SGrain{ random.NextFloat() * 2.0f * kPi, 0.3f + 0.7f * random.NextFloat(), 0.9f + 0.8f * random.NextFloat(),
                        random.NextFloat() };
        // Uses the phase itself and not the looping turn: the grains burst once, stay solid until
        // 0.3 and are gone at 1.
        const float reach = std::min(cx, cy) * 0.7f, fade = 1.0f - SmoothStep(0.3f, 1.0f, m_Phase);
        for (const SGrain& g : grains) {
            const float gx = cx + cosf(g.m_Angle) * reach * g.m_Speed * m_Phase;
            // The sideways spread is flattened to 60 percent vertically, and the squared phase
            // adds a slow fall that reaches 2 pixels at the end.
            const float gy = cy + sinf(g.m_Angle) * reach * g.m_Speed * m_Phase * 0.6f + m_Phase * m_Phase * 2.0f;
            const SColor grain = Mix(main, second, g.m_Shade);
            layer.Lay(gx - 3.0f, gy - 3.0f, gx + 3.0f, gy + 3.0f,
                      [=](float px, float py) { return Clamp01(g.m_Size - hypotf(px - gx, py - gy) + 0.5f) * fade; },
                      [=](float, float) { return grain; });
        }
        break;
    }
    case PIECE_BUBBLES: {
        // Each bubble rises from the bottom edge to the top one over the loop, a third of a loop
        // after the one before; it swells a little as it rises and fades in and out at the edges.
        const float loops = float(std::max(1u, m_LoopFrames));
        // Shortened by one frame in the same way as turn, but counted in loops, not radians.
        const float along = m_Phase * (loops - 1.0f) / loops;
        const float largest = std::min(cx, cy) * 0.75f;
        for (int b = 0; b < 3; ++b) {
            // Wraps each bubble back to the start of its climb: with along at 0.8, the second one
            // is at 1.133 - 1 = 0.133.
            const float u = fmodf(along + float(b) / 3.0f, 1.0f);
            const float radius = largest * (0.55f + 0.45f * u) * (b == 1 ? 0.8f : 1.0f);
            // At u = 0 the bubble is just below the picture and at u = 1 just above it, so the
            // jump back is out of sight.
            const float by = float(height) + radius - u * (float(height) + 2.0f * radius);
            // The swing is reduced by the radius, so a wider bubble moves less to the side.
            const float bx = cx + sinf(u * 3.0f * kPi + float(b) * 2.1f) * (cx - radius - 1.0f);
            const float fade = SmoothStep(0.0f, 0.12f, u) * SmoothStep(1.0f, 0.88f, u);
            layer.Lay(bx - radius - 1.0f, by - radius - 1.0f, bx + radius + 1.0f, by + radius + 1.0f,
                      [=](float px, float py) { return Clamp01(radius - hypotf(px - bx, py - by) + 0.5f) * fade; },
                      [=](float px, float py) {
                          // Clear in the middle, a bright film at the rim.
                          const float d = hypotf(px - bx, py - by) / radius;
                          SColor c = Mix(main, Lighten(main, 0.5f), d * d);
                          c.a = 0.25f + 0.7f * d * d * d;
                          return c;
                      });
            const float gx = bx - radius * 0.4f, gy = by - radius * 0.4f, glint = std::max(0.8f, radius * 0.28f);
            layer.Lay(gx - glint - 1.0f, gy - glint - 1.0f, gx + glint + 1.0f, gy + glint + 1.0f,
                      [=](float px, float py) { return Clamp01(glint - hypotf(px - gx, py - gy) + 0.5f) * fade; },
                      [=](float, float) { return second; });
        }
        break;
    }
    case PIECE_UNKNOWN: {
        // A glassy bubble, darker at its rim, with a glint at the top left and a question mark.
        const float radius = std::min(cx, cy) - 2.0f;
        layer.Lay(0.0f, 0.0f, float(width), float(height),
                  [=](float px, float py) { return Clamp01(radius - hypotf(px - cx, py - cy) + 0.5f); },
                  [=](float px, float py) {
                      const float d = hypotf(px - cx, py - cy) / radius;
                      SColor c = Mix(main, Darken(main, 0.45f), d * d);
                      c.a = 0.55f + 0.4f * d * d;
                      return c;
                  });
        const float gx = cx - radius * 0.45f, gy = cy - radius * 0.5f;
        layer.Lay(gx - 9.0f, gy - 9.0f, gx + 9.0f, gy + 9.0f,
                  [=](float px, float py) { return Clamp01(1.0f - hypotf((px - gx) / 1.6f, py - gy) / 6.0f) * 0.8f; },
                  [=](float, float) { return SColor{ 1.0f, 1.0f, 1.0f, 1.0f }; });
        // The mark: an open arc, a short stem and a dot.
        const float r = radius * 0.3f, stroke = radius * 0.11f, top = cy - radius * 0.18f;
        auto mark = [=](float px, float py) {
            float d = 1e9f;
            const float angle = atan2f(py - top, px - cx);
            // With y pointing down, the arc runs from the upper left over the top and the right
            // side to the bottom, leaving the lower left open.
            if (angle > -kPi * 0.85f && angle < kPi * 0.5f)
                d = fabsf(hypotf(px - cx, py - top) - r);
            // The stem starts at the arc's lowest point; taking the smaller distance joins the two
            // into one stroke.
            d = std::min(d, SegmentDistance(px, py, cx, top + r, cx, top + r + radius * 0.22f));
            // The dot is added to the stroke, so the sum can exceed 1; Lay clamps it.
            return std::min(Clamp01(stroke - d + 0.5f), 1.0f) + Clamp01(stroke * 1.2f - hypotf(px - cx, py - (cy + radius * 0.55f)) + 0.5f);
        };
        layer.Lay(0.0f, 0.0f, float(width), float(height), mark, [=](float, float) { return second; });
        break;
    }
    default: {
        // The shell's lower valve rests on the floor at the bottom of the picture; the upper one
        // lifts at its front lip, showing the mantle and a pearl, and bubbles rise while it is open.
        float bubbles[6];
        // The first three numbers place the bubbles sideways; the last three set their wobble and
        // size.
        for (float& b : bubbles)
            b = random.NextFloat();
        // Opens over the first quarter, stays open until 0.75 and closes by the end. It is 0 at
        // both ends, so the loop joins up.
        const float open = SmoothStep(0.0f, 0.25f, m_Phase) * (1.0f - SmoothStep(0.75f, 1.0f, m_Phase));
        const float halfWidth = float(width) * 0.4f, lip = float(height) - 26.0f;
        const float lift = open * 16.0f;
        const SColor shell = main, mantle = second;
        // The mantle and the pearl between the valves.
        layer.Lay(cx - halfWidth, lip - lift - 4.0f, cx + halfWidth, lip + 4.0f,
                  [=](float px, float py) {
                      const float u = (px - cx) / halfWidth;
                      // The same curve as the upper valve's lower edge in valve, so the mantle
                      // fills the opening exactly; change both together.
                      const float gap = lift * (1.0f - u * u);
                      return fabsf(u) < 1.0f && py > lip - gap - 0.5f && py < lip + 0.5f ? 1.0f : 0.0f;
                  },
                  [=](float px, float py) {
                      const float wave = 0.5f + 0.5f * sinf((px - cx) * 0.5f);
                      SColor c = Mix(Darken(mantle, 0.5f), mantle, wave * SmoothStep(lip - lift, lip, py));
                      // The pearl's radius grows with the opening, so a closed shell shows none.
                      const float pearl = hypotf(px - cx, py - (lip - lift * 0.45f)) - 5.0f * open;
                      return pearl < 0.0f ? Mix(SColor{ 0.95f, 0.95f, 1.0f, 1.0f }, SColor{ 0.7f, 0.72f, 0.85f, 1.0f },
                                                Clamp01(-pearl / 5.0f))
                                          : c;
                  });
        auto valve = [=](float px, float py, bool upper) {
            const float u = (px - cx) / halfWidth;
            // Must come before the square root, which needs u within -1 to 1.
            if (fabsf(u) >= 1.0f)
                return 0.0f;
            const float rim = sqrtf(1.0f - u * u);
            const float edge = upper ? lip - lift * (1.0f - u * u) : lip;
            const float depth = upper ? 22.0f * rim : 14.0f * rim;
            // The smaller of the distances to the two edges is positive between them, which bounds
            // the valve on both sides at once.
            return upper ? Clamp01(std::min(edge - py, py - (edge - depth)) + 0.5f)
                         : Clamp01(std::min(py - edge, edge + depth - py) + 0.5f);
        };
        auto ribbed = [=](float px, float py, bool upper) {
            // Ribs fan out from the hinge at the back; the lip is darker and scalloped.
            const float angle = atan2f(px - cx, upper ? lip + 40.0f - py : py - lip + 40.0f);
            const float rib = 0.5f + 0.5f * cosf(angle * 22.0f);
            SColor c = Mix(Darken(shell, 0.3f), Lighten(shell, 0.2f), rib);
            return upper ? c : Darken(c, 0.2f);
        };
        // Both valves are laid after the mantle, and the upper one last, so they cover its
        // borders.
        layer.Lay(cx - halfWidth, lip - 1.0f, cx + halfWidth, lip + 16.0f, [=](float px, float py) { return valve(px, py, false); },
                  [=](float px, float py) { return ribbed(px, py, false); });
        layer.Lay(cx - halfWidth, lip - lift - 24.0f, cx + halfWidth, lip + 1.0f, [=](float px, float py) { return valve(px, py, true); },
                  [=](float px, float py) { return ribbed(px, py, true); });
        for (int i = 0; i < 3; ++i) {
            // The bubbles start at 0.3, 0.42 and 0.54 and last 0.4 each, so they all set off while
            // the shell is fully open and end by 0.94, before the loop closes.
            const float start = 0.3f + 0.12f * float(i);
            const float age = (m_Phase - start) / 0.4f;
            if (age <= 0.0f || age >= 1.0f)
                continue;
            const float bx = cx + (bubbles[i] - 0.5f) * 20.0f + sinf(age * 9.0f + bubbles[i + 3] * 6.0f) * 3.0f;
            // Rises from 10 pixels above the lip to 2 pixels below the picture's top, whatever the
            // height.
            const float by = lip - 10.0f - age * (lip - 12.0f);
            const float radius = 2.0f + 2.5f * bubbles[i + 3] + age * 1.5f;
            const float fade = 1.0f - SmoothStep(0.7f, 1.0f, age);
            layer.Lay(bx - radius - 2.0f, by - radius - 2.0f, bx + radius + 2.0f, by + radius + 2.0f,
                      [=](float px, float py) {
                          const float d = hypotf(px - bx, py - by);
                          // A faint filling plus a brighter ring about a pixel wide just inside
                          // the radius.
                          return (Clamp01(radius - d + 0.5f) * 0.25f + Clamp01(1.0f - fabsf(d - radius + 0.6f)) * 0.7f) * fade;
                      },
                      [=](float, float) { return SColor{ 0.85f, 0.95f, 1.0f, 1.0f }; });
        }
        break;
    }
    }
    layer.Canvas().Store(frame, random);
}
