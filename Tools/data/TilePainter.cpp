// The tile creatures. Silhouettes are polygons (and chains of capsules for the curving limbs)
// filled through the engine's anti-aliased shape renderer; the shading works on their coverage.
#include "TilePainter.h"
#include "PaintKit.h"

#include "PropertyTypes.h"
#include "ValueProperties.h"

using namespace paint;

namespace {

// One value per pixel, 0 to 1, row after row at y * w + x. A mask does not carry its width or
// height, so masks used together must have been made for the same w and h.
typedef std::vector<float> CMask;

// A closed capsule around the segment from a (radius ra) to b (radius rb).
std::vector<CFPoint> Capsule(CFPoint a, float ra, CFPoint b, float rb)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float base = atan2f(dy, dx);
    std::vector<CFPoint> points;
    // Half a circle behind a, in 15 degree steps from 90 to 270 degrees off the segment's
    // direction; the loop below goes on from -90 to 90 around b. The points thus run round the
    // outline in one sense, and joining the halves gives the straight sides.
    for (int i = 0; i <= 12; ++i) {
        const float angle = base + kPi * 0.5f + float(i) * kPi / 12.0f;
        points.push_back(Pt(a.x + cosf(angle) * ra, a.y + sinf(angle) * ra));
    }
    for (int i = 0; i <= 12; ++i) {
        const float angle = base - kPi * 0.5f + float(i) * kPi / 12.0f;
        points.push_back(Pt(b.x + cosf(angle) * rb, b.y + sinf(angle) * rb));
    }
    return points;
}

void Unite(CMask& into, const CMask& other)
{
    // Takes the larger value and not the sum, so that overlapping soft edges stay within 1. The
    // other mask must be at least as long as this one.
    for (size_t i = 0; i < into.size(); ++i)
        into[i] = std::max(into[i], other[i]);
}

void Cut(CMask& from, const CMask& hole)
{
    for (size_t i = 0; i < from.size(); ++i)
        from[i] = std::max(0.0f, from[i] - hole[i]);
}

// A limb: capsules along a chain of points, each point with its own radius.
void AddChain(CMask& mask, int w, int h, const std::vector<CFPoint>& points, const std::vector<float>& radii)
{
    // Neighbouring capsules share a point and its radius, so the joints are round and without
    // gaps. The radii are read by the index of the points and need as many entries; a single point
    // draws nothing.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        Unite(mask, Coverage(w, h, Capsule(points[i], radii[i], points[i + 1], radii[i + 1])));
}

float Sample(const CMask& mask, int w, int h, int x, int y)
{
    // Positions outside the picture read the nearest border pixel, so Erode does not eat into a
    // shape merely because it touches the border.
    x = std::min(w - 1, std::max(0, x));
    y = std::min(h - 1, std::max(0, y));
    return mask[size_t(y) * size_t(w) + size_t(x)];
}

// The smallest coverage in each pixel's 3 x 3 neighbourhood: the silhouette one pixel in.
CMask Erode(const CMask& mask, int w, int h)
{
    CMask out(mask.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float lowest = 1.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    lowest = std::min(lowest, Sample(mask, w, h, x + dx, y + dy));
            out[size_t(y) * size_t(w) + size_t(x)] = lowest;
        }
    return out;
}

// A box blur of the given radius, across and then down; outside the picture counts as empty.
CMask Blur(const CMask& mask, int w, int h, int radius)
{
    CMask across(mask.size()), out(mask.size());
    // The divisor stays the full width at the borders, so shapes that touch them fade there: with
    // radius 2 the first pixel of a full row gets 3 / 5 = 0.6.
    const float scale = 1.0f / float(2 * radius + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int d = -radius; d <= radius; ++d)
                sum += (x + d >= 0 && x + d < w) ? mask[size_t(y) * size_t(w) + size_t(x + d)] : 0.0f;
            across[size_t(y) * size_t(w) + size_t(x)] = sum * scale;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int d = -radius; d <= radius; ++d)
                sum += (y + d >= 0 && y + d < h) ? across[size_t(y + d) * size_t(w) + size_t(x)] : 0.0f;
            out[size_t(y) * size_t(w) + size_t(x)] = sum * scale;
        }
    return out;
}

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// The creature's silhouette and, per pixel, a brightness factor for its markings (1: none).
struct SCreature
{
    // Paint sizes the four masks to w * h before it calls a Draw function, the markings at 1 and
    // the others at 0, so that shapes can be united into them at once.
    CMask                   m_Shape;
    std::vector<float>      m_Marking;
    CMask                   m_Accent;           // eyes, glints and spots in the accent colour
    CMask                   m_Dark;             // pupils and slits, near black
    float                   m_BodyAlpha = 1.0f;
    float                   m_Gloss = 0.6f;     // strength of the specular glint
};

// Like the other Draw functions, this one places its figure in absolute pixels around (20, 20) and
// does not scale it by w or h. The random numbers are drawn pixel by pixel in row order, so
// changing that order or adding a draw alters the grain.
void DrawStar(SCreature& c, int w, int h, CPaintRandom& random)
{
    const float cx = 20.0f, cy = 20.5f;
    std::vector<CFPoint> outline;
    for (int i = 0; i < 240; ++i) {
        const float angle = float(i) * 2.0f * kPi / 240.0f;
        // This is 1 at -90 degrees, which is up because y grows downwards, and every 72 degrees
        // from there; halfway between two arms it is 0. The power narrows the arms. The radius
        // below so runs from 7 to 17.
        const float arm = powf((1.0f + cosf(5.0f * (angle + kPi * 0.5f))) * 0.5f, 1.5f);
        const float r = 7.0f + 10.0f * arm;
        outline.push_back(Pt(cx + cosf(angle) * r, cy + sinf(angle) * r));
    }
    c.m_Shape = Coverage(w, h, outline);
    // Rows of bumps along each arm and a darker ring at the centre.
    for (int a = 0; a < 5; ++a) {
        const float angle = -kPi * 0.5f + float(a) * 2.0f * kPi / 5.0f;
        for (float r : { 5.5f, 9.0f, 12.5f })
            Unite(c.m_Accent, Coverage(w, h, Circle(cx + cosf(angle) * r, cy + sinf(angle) * r, 1.25f - r * 0.03f, 16)));
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = hypotf(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            c.m_Marking[size_t(y) * size_t(w) + size_t(x)] = 0.94f + 0.1f * random.NextFloat() - (d < 3.5f ? 0.12f : 0.0f);
        }
}

void DrawScallop(SCreature& c, int w, int h, CPaintRandom& random)
{
    const float hx = 20.0f, hy = 35.0f;      // the hinge
    const float ribs = 13.5f;
    std::vector<CFPoint> outline;
    for (int i = 0; i <= 120; ++i) {
        // From 215 degrees, the lower left, over the top to -35, the lower right; the hinge points
        // appended below run back from right to left and close the outline.
        const float a = (215.0f - float(i) * 250.0f / 120.0f) * kPi / 180.0f;
        float x = 20.0f + cosf(a) * 16.0f, y = 18.5f - sinf(a) * 16.0f;
        // The rib angle is taken at the hinge with the formula of the marking loop below, so that
        // the bumps of the edge meet the bright ribs. The point at radius 16 serves only to find
        // that angle; the radius drawn lies between 15.3 and 16.5. One rib takes 180 / 13.5 = 13.3
        // degrees.
        const float rib = atan2f(x - hx, hy - y);
        const float r = 15.3f + 1.2f * fabsf(cosf(rib * ribs));
        outline.push_back(Pt(20.0f + cosf(a) * r, 18.5f - sinf(a) * r));
    }
    for (CFPoint p : { Pt(26.5f, 31.0f), Pt(29.0f, 31.0f), Pt(29.0f, 36.5f), Pt(11.0f, 36.5f), Pt(11.0f, 31.0f),
                       Pt(13.5f, 31.0f) })
        outline.push_back(p);
    c.m_Shape = Coverage(w, h, outline);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float rib = atan2f(px - hx, hy - py);
            const float d = hypotf(px - hx, py - hy);
            float m = 0.78f + 0.26f * powf(fabsf(cosf(rib * ribs)), 0.7f);
            m *= 0.95f + 0.05f * sinf(d * 1.9f);            // growth rings
            m *= 0.97f + 0.06f * random.NextFloat();
            c.m_Marking[size_t(y) * size_t(w) + size_t(x)] = m;
        }
}

void DrawPearl(SCreature& c, int w, int h, CPaintRandom& random)
{
    // A great round pearl with two small ones nestled against it.
    c.m_Shape = Coverage(w, h, Circle(18.0f, 17.5f, 13.0f));
    Unite(c.m_Shape, Coverage(w, h, Circle(30.0f, 30.0f, 5.8f, 48)));
    Unite(c.m_Shape, Coverage(w, h, Circle(8.0f, 31.0f, 3.8f, 40)));
    Unite(c.m_Accent, Coverage(w, h, Circle(13.0f, 12.0f, 2.8f, 24)));
    Unite(c.m_Accent, Coverage(w, h, Circle(28.2f, 28.2f, 1.2f, 16)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A faint play of colour across the nacre.
            const float swirl = sinf((float(x) * 0.35f + float(y) * 0.22f)) * 0.04f;
            c.m_Marking[size_t(y) * size_t(w) + size_t(x)] = 1.0f + swirl + 0.02f * random.NextFloat();
        }
    c.m_Gloss = 1.0f;
}

void DrawJellyfish(SCreature& c, int w, int h, CPaintRandom& random)
{
    std::vector<CFPoint> outline;
    // The dome runs from right to left and the hem below comes back from left to right, so that
    // the outline does not cross itself.
    for (int i = 0; i <= 48; ++i) {
        const float a = float(i) * kPi / 48.0f;
        outline.push_back(Pt(20.0f + cosf(a) * 15.5f, 18.0f - sinf(a) * 14.0f));
    }
    for (int i = 0; i <= 30; ++i) {
        const float x = 4.5f + float(i);
        outline.push_back(Pt(x, 19.0f + 2.0f * fabsf(sinf((x - 4.5f) * kPi / 6.2f))));
    }
    c.m_Shape = Coverage(w, h, outline);
    for (int t = 0; t < 5; ++t) {
        std::vector<CFPoint> points;
        std::vector<float> radii;
        const float x0 = 9.0f + float(t) * 5.5f;
        for (int s = 0; s <= 8; ++s) {
            const float y = 19.0f + float(s) * 2.1f;
            // The phase t * 1.3 keeps the tentacles from waving in step, and the last term spreads
            // them with depth: the outermost, 11 pixels from the middle, end 11 * 8 * 0.03 = 2.6
            // pixels further out.
            points.push_back(Pt(x0 + 1.8f * sinf(y * 0.5f + float(t) * 1.3f) + (x0 - 20.0f) * float(s) * 0.03f, y));
            radii.push_back(2.3f - float(s) * 0.12f);
        }
        AddChain(c.m_Shape, w, h, points, radii);
    }
    for (int i = 0; i < 4; ++i) {
        const float a = (35.0f + float(i) * 37.0f) * kPi / 180.0f;
        Unite(c.m_Accent, Coverage(w, h, Circle(20.0f + cosf(a) * 7.0f, 15.0f - sinf(a) * 4.0f, 1.6f, 16)));
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float rim = y < 20 ? Clamp01((float(y) - 12.0f) / 8.0f) * 0.12f : 0.0f;
            c.m_Marking[size_t(y) * size_t(w) + size_t(x)] = 1.0f + rim + 0.04f * random.NextFloat();
        }
    c.m_BodyAlpha = 0.86f;
    c.m_Gloss = 0.8f;
}

void DrawSeaGlass(SCreature& c, int w, int h, CPaintRandom& random)
{
    std::vector<CFPoint> outline;
    for (int corner = 0; corner < 6; ++corner) {
        const float a = (float(corner) * 60.0f - 90.0f) * kPi / 180.0f;
        // A tall gem of worn glass, narrower than it is high.
        const float x = 20.0f + cosf(a) * 10.5f, y = 20.0f + sinf(a) * 14.5f;
        // Seven points round a corner over 60 degrees. An arc ends in the direction in which the
        // next one begins, -60 degrees between the first two, so both ends of a side stand off by
        // the same amount.
        for (int step = -3; step <= 3; ++step) {
            const float b = a + float(step) * 10.0f * kPi / 180.0f;
            outline.push_back(Pt(x + cosf(b) * 2.8f, y + sinf(b) * 2.8f));
        }
    }
    c.m_Shape = Coverage(w, h, outline);
    CTileNoise octaves[3] = { CTileNoise(4, random), CTileNoise(8, random), CTileNoise(16, random) };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            // Frosted glass: cloudy patches and a fine grain.
            c.m_Marking[size_t(y) * size_t(w) + size_t(x)] =
                0.88f + 0.22f * TileFractal(octaves, w, h, x, y) + 0.06f * random.NextFloat();
    for (CFPoint bubble : { Pt(24.0f, 14.0f), Pt(14.0f, 25.0f), Pt(26.5f, 26.0f) })
        Unite(c.m_Accent, Coverage(w, h, Circle(bubble.x, bubble.y, 1.1f, 12)));
    c.m_BodyAlpha = 0.92f;
    c.m_Gloss = 0.9f;
}

void DrawSeahorse(SCreature& c, int w, int h, CPaintRandom& random)
{
    const std::vector<CFPoint> spine = { Pt(33.5f, 11.0f), Pt(29.0f, 10.5f), Pt(24.0f, 9.0f), Pt(20.5f, 10.5f),
                                         Pt(19.0f, 15.5f), Pt(20.0f, 20.5f), Pt(21.5f, 25.0f), Pt(20.5f, 29.0f),
                                         Pt(17.5f, 32.5f), Pt(14.0f, 33.5f), Pt(11.5f, 31.0f), Pt(12.5f, 28.0f),
                                         Pt(15.0f, 27.5f), Pt(16.0f, 29.5f) };
    // One radius for each spine point, from the snout through head and belly to the tip of the
    // tail. Change both lists together: AddChain does not compare their lengths.
    const std::vector<float> radii = { 1.8f, 2.3f, 5.2f, 5.4f, 4.6f, 6.4f, 6.2f, 4.8f, 3.6f, 2.9f, 2.4f, 2.0f,
                                       1.7f, 1.4f };
    c.m_Shape = CMask(size_t(w) * size_t(h), 0.0f);
    AddChain(c.m_Shape, w, h, spine, radii);
    // The crown, the dorsal fin and the belly plates' edge.
    Unite(c.m_Shape, Coverage(w, h, { Pt(19.0f, 6.5f), Pt(21.0f, 2.5f), Pt(23.5f, 6.0f) }));
    Unite(c.m_Shape, Coverage(w, h, { Pt(15.0f, 17.0f), Pt(9.5f, 18.5f), Pt(8.5f, 22.0f), Pt(10.5f, 25.5f),
                                      Pt(15.5f, 24.0f) }));
    Unite(c.m_Accent, Coverage(w, h, Circle(23.5f, 8.5f, 1.6f, 16)));
    // Paint lays the dark mask over the accent, so the pupil shows on the eye.
    Unite(c.m_Dark, Coverage(w, h, Circle(23.8f, 8.6f, 0.8f, 12)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Ridged rings down the body and fine rays across the fin.
            float m = 0.9f + 0.12f * cosf(float(y) * 1.9f);
            // In the box around the fin, rays that fan out from (15, 21) replace the rings.
            if (x < 15 && y > 16 && y < 26)
                m = 0.85f + 0.2f * fabsf(sinf(atan2f(float(y) - 21.0f, float(x) - 15.0f) * 6.0f));
            c.m_Marking[size_t(y) * size_t(w) + size_t(x)] = m + 0.04f * random.NextFloat();
        }
}

void DrawAnchor(SCreature& c, int w, int h, CPaintRandom& random)
{
    c.m_Shape = Coverage(w, h, Circle(20.0f, 6.5f, 4.3f, 48));
    // The hole has to be cut before the shank is added: it reaches down to y = 8.5 while the
    // shank's round top begins at 7.7, so a later cut would take a bite out of it.
    Cut(c.m_Shape, Coverage(w, h, Circle(20.0f, 6.5f, 2.0f, 32)));
    Unite(c.m_Shape, Coverage(w, h, Capsule(Pt(20.0f, 10.0f), 2.3f, Pt(20.0f, 33.0f), 2.6f)));
    Unite(c.m_Shape, Coverage(w, h, Capsule(Pt(11.0f, 14.0f), 1.7f, Pt(29.0f, 14.0f), 1.7f)));
    Unite(c.m_Shape, Coverage(w, h, Circle(10.5f, 14.0f, 2.4f, 24)));
    Unite(c.m_Shape, Coverage(w, h, Circle(29.5f, 14.0f, 2.4f, 24)));
    std::vector<CFPoint> arm;
    std::vector<float> radii;
    for (int i = 0; i <= 10; ++i) {
        // From 160 to 20 degrees by way of 90, which is down here, so the arms swing from lower
        // left to lower right with the lowest point at y = 34.5.
        const float a = (160.0f - float(i) * 14.0f) * kPi / 180.0f;
        arm.push_back(Pt(20.0f + cosf(a) * 14.0f, 20.5f + sinf(a) * 14.0f));
        radii.push_back(2.0f + 0.4f * sinf(float(i) * kPi / 10.0f));
    }
    AddChain(c.m_Shape, w, h, arm, radii);
    // The flukes: barbed points at the ends of the arms.
    Unite(c.m_Shape, Coverage(w, h, { Pt(3.0f, 19.0f), Pt(10.0f, 22.0f), Pt(7.5f, 27.5f) }));
    Unite(c.m_Shape, Coverage(w, h, { Pt(37.0f, 19.0f), Pt(32.5f, 27.5f), Pt(30.0f, 22.0f) }));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.m_Marking[size_t(y) * size_t(w) + size_t(x)] = 0.92f + 0.12f * random.NextFloat();   // forged iron
    c.m_Gloss = 0.9f;
}

void DrawTrickster(SCreature& c, int w, int h, CPaintRandom& random)
{
    std::vector<CFPoint> head;
    for (int i = 0; i < 64; ++i) {
        // A negative sine is the upper half, as y grows downwards. The fourth power confines the
        // extra height to the very top, where the radius is 11.5 against 9.5 at the sides.
        const float a = float(i) * 2.0f * kPi / 64.0f;
        // A mantle that swells to a point on top.
        const float ry = 9.5f + (sinf(a) < 0.0f ? 2.0f * powf(-sinf(a), 4.0f) : 0.0f);
        head.push_back(Pt(20.0f + cosf(a) * 10.0f, 14.0f + sinf(a) * ry));
    }
    c.m_Shape = Coverage(w, h, head);
    for (int t = 0; t < 6; ++t) {
        const float side = (float(t) - 2.5f) / 2.5f;        // -1 left to 1 right
        std::vector<CFPoint> points;
        std::vector<float> radii;
        for (int s = 0; s <= 9; ++s) {
            const float u = float(s) / 9.0f;
            // Outer arms sweep out and curl back in; the rightmost curls round like a turning arrow.
            const float curl = (t == 5 ? 2.6f : 1.2f) * u * u;
            // The curl pulls an arm back towards the middle, and in y it lifts the tips of the
            // outer four. At u = 1 the rightmost arm ends near (35.4, 24.6), the leftmost near
            // (2.1, 30.2) and the inner two at y = 35.
            const float x = 20.0f + side * (6.0f + 14.0f * u) - side * curl * 3.0f * sinf(u * kPi * 0.8f);
            const float y = 21.0f + 14.0f * u - (fabsf(side) > 0.5f ? curl * 4.0f * u : 0.0f);
            points.push_back(Pt(x, std::min(36.5f, y)));
            radii.push_back(3.0f - 1.8f * u);
        }
        AddChain(c.m_Shape, w, h, points, radii);
    }
    // Sly slanted eyes glowing red, with slit pupils.
    Unite(c.m_Accent, Coverage(w, h, { Pt(12.0f, 14.0f), Pt(15.0f, 12.5f), Pt(18.5f, 15.5f), Pt(14.5f, 17.0f) }));
    Unite(c.m_Accent, Coverage(w, h, { Pt(28.0f, 14.0f), Pt(25.0f, 12.5f), Pt(21.5f, 15.5f), Pt(25.5f, 17.0f) }));
    Unite(c.m_Dark, Coverage(w, h, RoundedRect(14.6f, 13.2f, 15.8f, 16.4f, 0.5f)));
    Unite(c.m_Dark, Coverage(w, h, RoundedRect(24.2f, 13.2f, 25.4f, 16.4f, 0.5f)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Mottled skin.
            const float spot = sinf(float(x) * 1.3f) * sinf(float(y) * 1.1f + float(x) * 0.4f);
            c.m_Marking[size_t(y) * size_t(w) + size_t(x)] = 0.92f + 0.1f * spot + 0.05f * random.NextFloat();
        }
    c.m_Gloss = 1.0f;
}

} // namespace

IMPLEMENT_CLASS_INFO(CTilePainter, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Kind", nullptr, m_Kind, PROPERTY_SHOWN, 0, nullptr, 0, KIND_COUNT - 1);
    CLASS_PROPERTY(CColorProperty, "Body", nullptr, m_Body, PROPERTY_SHOWN, 230, 120, 60, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Accent", nullptr, m_Accent, PROPERTY_SHOWN, 255, 240, 200, 255, CColorProperty::Setter());
}

CTilePainter::CTilePainter()                { ResetToDefaults(); }
CTilePainter::~CTilePainter()               { DestructOwnProperties(); }

// The Draw functions only fill masks and set the opacity and gloss; colour and light are added
// here, in the same way for every kind. The frame gives its size at the start and gets the picture
// at the end, by way of the canvas.
void CTilePainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int w = int(frame->GetWidth()), h = int(frame->GetHeight());
    const size_t count = size_t(w) * size_t(h);
    SCreature c;
    c.m_Shape.assign(count, 0.0f);
    c.m_Marking.assign(count, 1.0f);
    c.m_Accent.assign(count, 0.0f);
    c.m_Dark.assign(count, 0.0f);
    // A value without a case of its own draws the trickster.
    switch (m_Kind) {
    case KIND_STAR:         DrawStar(c, w, h, random); break;
    case KIND_SCALLOP:      DrawScallop(c, w, h, random); break;
    case KIND_PEARL:        DrawPearl(c, w, h, random); break;
    case KIND_JELLYFISH:    DrawJellyfish(c, w, h, random); break;
    case KIND_SEA_GLASS:    DrawSeaGlass(c, w, h, random); break;
    case KIND_SEAHORSE:     DrawSeahorse(c, w, h, random); break;
    case KIND_ANCHOR:       DrawAnchor(c, w, h, random); break;
    default:                DrawTrickster(c, w, h, random); break;
    }

    const SColor body = FromPixel(m_Body), accent = FromPixel(m_Accent);
    // The rim is only a shade darker than the body: the tiles stand on dark boxes, and a dark rim
    // would pull the creature's colour towards the box's.
    const SColor outline = Darken(body, 0.15f), shadowColor{ 0.0f, 0.04f, 0.1f, 1.0f };
    // The body is laid through this smaller mask, which leaves a rim of about one pixel in the
    // outline colour and hides accents that lie outside it.
    const CMask inner = Erode(c.m_Shape, w, h);
    // The blurred coverage serves as a height map: two passes of radius 2 make a slope that
    // reaches up to 4 pixels to either side of an edge, and further inside the creature is flat.
    const CMask height = Blur(Blur(c.m_Shape, w, h, 2), w, h, 2);
    const CMask shadow = Blur(c.m_Shape, w, h, 1);
    // Light from the top left and in front; the viewer straight in front.
    const float lx = -0.45f, ly = -0.6f, lz = 0.66f;
    // The direction halfway between the light and the viewer, (lx, ly, lz) + (0, 0, 1). It is not
    // of unit length, so the specular term divides by hl, about 1.82.
    const float hx = lx, hy = ly, hz = lz + 1.0f, hl = sqrtf(hx * hx + hy * hy + hz * hz);
    CCanvas canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            SColor out{ 0, 0, 0, 0 };
            // Reading one pixel to the left and two up moves the shadow right and down, away from
            // the light. The layers go on from back to front: shadow, rim, body.
            out = Over(shadowColor, 0.38f * Sample(shadow, w, h, x - 1, y - 2), out);
            out = Over(outline, c.m_Shape[i], out);
            // The height rises inwards, so minus the slope points outwards: on a left edge nx is
            // negative, towards the light. The factor 5 steepens the bevel; where the height is
            // flat the normal is (0, 0, 1).
            const float nx = -(Sample(height, w, h, x + 1, y) - Sample(height, w, h, x - 1, y)) * 5.0f;
            const float ny = -(Sample(height, w, h, x, y + 1) - Sample(height, w, h, x, y - 1)) * 5.0f;
            const float nl = sqrtf(nx * nx + ny * ny + 1.0f);
            // A flat pixel gets about 0.66. In the middle of the picture, where the fall is 0.5,
            // that gives 0.66 * 0.75 + 0.5 * 0.35 = 0.67 on the way from the darkened to the
            // lightened body colour.
            const float diffuse = Clamp01((nx * lx + ny * ly + lz) / nl);
            // The high power keeps the glint small: flat pixels get only about 0.07 times the
            // gloss.
            const float specular = powf(Clamp01((nx * hx + ny * hy + hz) / (nl * hl)), 28.0f) * c.m_Gloss;
            // A broad fall of light across the creature as well as the bevel at its edges.
            const float fall = Clamp01(0.5f + (float(w - x) + float(h - y) - float(w + h) * 0.5f) / float(w + h));
            // The shading swings about the body colour, so that the creature as a whole keeps it.
            SColor lit = Mix(Darken(body, 0.2f), Lighten(body, 0.3f), Clamp01(diffuse * 0.75f + fall * 0.35f));
            // Brightening counts double: a marking of 1.05 lightens by 0.1, one of 0.9 darkens by
            // 0.1.
            lit = c.m_Marking[i] >= 1.0f ? Lighten(lit, (c.m_Marking[i] - 1.0f) * 2.0f)
                                          : Darken(lit, 1.0f - c.m_Marking[i]);
            // Accent and dark follow the markings so that they keep their own colours; the glint
            // comes last and so falls on the eyes too.
            lit = Over(accent, c.m_Accent[i], lit);
            lit = Over(SColor{ 0.02f, 0.0f, 0.04f, 1.0f }, c.m_Dark[i], lit);
            lit = Mix(lit, SColor{ 1.0f, 1.0f, 1.0f, 1.0f }, Clamp01(specular));
            // The glint is more solid than the body: a body alpha of 0.86 with a specular of 0.5
            // gives 0.93.
            lit.a = c.m_BodyAlpha + (1.0f - c.m_BodyAlpha) * Clamp01(specular);
            out = Over(lit, inner[i], out);
            canvas.At(x, y) = out;
        }
    canvas.Store(frame, random);
}
