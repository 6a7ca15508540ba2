// The board's pictures. Shapes come from the engine's anti-aliased shape filler (PaintKit's
// Coverage); wood grain, sand and rock from tiling noise; light always from the top left.
#include "BoardPainter.h"
#include "PaintKit.h"

#include "PropertyTypes.h"
#include "ValueProperties.h"

using namespace paint;

namespace {

// Paint turns away frames of any other size, so the helpers mix this constant with plain numbers
// such as 20, 36.5 and 39.5 that hold for 40 only; changing it means changing those as well.
const int kCell = 40;

// Coverage of one cell, one value per pixel, row by row; At gives the index.
typedef std::vector<float> CMask;

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Walks the rim in equal angle steps, scales by the radii, then turns each point by the angle and
// moves it to the centre. The first point is not repeated at the end. Since y grows downwards, a
// positive angle turns the shape clockwise on the picture.
std::vector<CFPoint> Ellipse(float cx, float cy, float rx, float ry, float angle, int steps = 32)
{
    std::vector<CFPoint> points;
    const float c = cosf(angle), s = sinf(angle);
    for (int i = 0; i < steps; ++i) {
        const float a = float(i) * 2.0f * kPi / float(steps);
        const float x = cosf(a) * rx, y = sinf(a) * ry;
        points.push_back(Pt(cx + x * c - y * s, cy + x * s + y * c));
    }
    return points;
}

// Subtracts the inner coverage from the outer, pixel by pixel, so soft edges survive: a pixel
// covered 1.0 by the outer shape and 0.3 by the hole keeps 0.7. The floor at 0 matters where the
// hole reaches past the outer shape.
CMask Ring(const std::vector<CFPoint>& outer, const std::vector<CFPoint>& inner)
{
    CMask ring = Coverage(kCell, kCell, outer);
    const CMask hole = Coverage(kCell, kCell, inner);
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i] = std::max(0.0f, ring[i] - hole[i]);
    return ring;
}

// Row-major index into a CMask, without a range check: x and y must be 0 to 39. For example, x 3
// and y 2 give 83.
size_t At(int x, int y)
{
    return size_t(y) * size_t(kCell) + size_t(x);
}

// Planks of wood across the cell: grain along x from stretched noise, a bevel on every plank,
// dark gaps between them, a border frame and a diagonal brace.
void PaintCrate(CCanvas& canvas, const SColor& wood, int variant, bool strong, const SColor& iron, CPaintRandom& random)
{
    // The noise, the tint and the knot all draw from the shared generator, so adding or moving a
    // draw here changes everything painted after it.
    CTileNoise grain[3] = { CTileNoise(4, random), CTileNoise(8, random), CTileNoise(16, random) };
    const float tint = 0.95f + 0.1f * random.NextFloat();
    // An odd variant runs the brace from top left to bottom right, where y - x is 0; an even one
    // from top right to bottom left, where x + y is 39.
    const bool braceDown = (variant & 1) != 0;
    const float knotX = 8.0f + random.NextFloat() * 24.0f, knotY = 8.0f + random.NextFloat() * 24.0f;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const bool frame = x < 5 || x >= kCell - 5 || y < 5 || y >= kCell - 5;
            // The brace runs corner to corner inside the frame.
            const float along = braceDown ? float(y - x) : float(y + x - (kCell - 1));
            // Along is a whole number, so the brace covers -4 to 4, nine pixels in a row.
            const bool brace = !frame && fabsf(along) < 4.2f;
            float local;            // position across the piece of wood, 0 to 1, for its bevel
            float stretchX, stretchY;
            if (frame) {
                // The corners count as horizontal, so the top and bottom rails run the full width
                // and the side posts fit between them.
                const bool vertical = (x < 5 || x >= kCell - 5) && !(y < 5 || y >= kCell - 5);
                // The five pixels of a rail give 0, 0.25, 0.5, 0.75 and 1, so the bevel below
                // lights just the first and shades just the last.
                local = vertical ? float(x < 5 ? x : x - (kCell - 5)) / 4.0f : float(y < 5 ? y : y - (kCell - 5)) / 4.0f;
                stretchX = vertical ? 0.2f : 1.0f;
                stretchY = vertical ? 1.0f : 0.2f;
            } else if (brace) {
                local = (along + 4.2f) / 8.4f;
                stretchX = 0.6f;
                stretchY = 0.6f;
            } else {
                const int plank = (y - 5) / 10;
                // Three planks fill rows 5 to 34, ten rows each. The bevel lights the first two
                // rows of a plank (0 and 0.11) and shades the last two (0.89 and 1).
                local = float((y - 5) - plank * 10) / 9.0f;
                stretchX = 1.0f;
                stretchY = 0.15f;
            }
            // Mind the pairing: stretchY scales x and stretchX scales y. A small stretchY makes
            // the noise change slowly along x, which draws the grain along x, as on the planks;
            // the side posts swap the two. The sample position reaches 156, past the 40 given as
            // the size, so this relies on the noise repeating.
            const float n = TileFractal(grain, kCell, kCell, int(float(x) * stretchY * 4.0f), int(float(y) * stretchX * 4.0f));
            // The sine turns the smooth noise into repeated light and dark bands, like growth
            // rings; a larger factor packs them closer.
            const float rings = 0.5f + 0.5f * sinf(n * 18.0f);
            SColor c = Mix(Darken(wood, 0.25f), Lighten(wood, 0.12f), rings * 0.6f + 0.2f);
            // The knot is darkest at its centre and gone three pixels away.
            c = Mix(c, Darken(c, 0.2f), Clamp01(1.0f - hypotf(float(x) - knotX, float(y) - knotY) / 3.0f));
            c = SColor{ c.r * tint, c.g * tint, c.b * tint, 1.0f };
            // Bevel: a lit top edge, a shaded bottom edge, a dark gap.
            if (local < 0.12f)
                c = Lighten(c, 0.25f);
            else if (local > 0.88f)
                c = Darken(c, 0.35f);
            if (frame)
                c = Darken(c, 0.12f);
            // Replaces the colour outright, so neither bevel, tint nor knot shows in a gap. The
            // gaps fall on rows 14, 24 and 34.
            if (!frame && !brace && (y - 5) % 10 == 9)
                c = Darken(wood, 0.7f);
            if (x == 0 || y == 0)
                c = Lighten(c, 0.15f);
            // Comes after the lit edge, so the top right and bottom left corners, which lie on
            // both, end up dark.
            if (x == kCell - 1 || y == kCell - 1)
                c = Darken(c, 0.5f);
            canvas.At(x, y) = c;
        }
    if (strong) {
        // Iron bands across the top and bottom of the frame and down both sides, riveted.
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                // The bands take pixels 1 to 6 and 33 to 38 both ways, which leaves the outermost
                // pixel of wood showing around them.
                const bool band = (y >= 1 && y <= 6) || (y >= kCell - 7 && y <= kCell - 2) || (x >= 1 && x <= 6) ||
                                  (x >= kCell - 7 && x <= kCell - 2);
                if (!band)
                    continue;
                const float sheen = Clamp01(1.0f - (float(x) + float(y)) / float(2 * kCell));
                SColor c = Mix(Darken(iron, 0.35f), Lighten(iron, 0.3f), sheen * 0.7f + 0.15f * random.NextFloat());
                // The line tests look at x and y separately, so the lines of one band also cross
                // the other where they meet and mark the joints in the corners.
                const bool edgeLine = y == 1 || y == kCell - 7 || x == 1 || x == kCell - 7;
                const bool shadeLine = y == 6 || y == kCell - 2 || x == 6 || x == kCell - 2;
                if (edgeLine)
                    c = Lighten(c, 0.3f);
                if (shadeLine)
                    c = Darken(c, 0.45f);
                canvas.At(x, y) = c;
            }
    }
    // Nails (or rivets) at the corners.
    for (CFPoint p : { Pt(3.5f, 3.5f), Pt(36.5f, 3.5f), Pt(3.5f, 36.5f), Pt(36.5f, 36.5f), Pt(20.0f, 3.5f), Pt(20.0f, 36.5f) }) {
        const CMask head = Coverage(kCell, kCell, Circle(p.x, p.y, strong ? 1.7f : 1.2f, 16));
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                // Light falls with the distance right of and below the head's centre: one pixel up
                // and left clamps to 1, one pixel down and right to 0, which makes the flat disc
                // look domed.
                const float light = Clamp01(0.5f - ((float(x) - p.x) + (float(y) - p.y)) * 0.35f);
                canvas.At(x, y) = Over(Mix(Darken(iron, 0.5f), Lighten(iron, 0.5f), light), head[At(x, y)], canvas.At(x, y));
            }
    }
}

// An opened crate: rippled sand with the crate's broken planks lying at its sides.
void PaintBrokenCrate(CCanvas& canvas, const SColor& wood, const SColor& sand, int variant, CPaintRandom& random)
{
    CTileNoise noise[3] = { CTileNoise(4, random), CTileNoise(8, random), CTileNoise(16, random) };
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const float n = TileFractal(noise, kCell, kCell, x, y);
            const float ripple = 0.5f + 0.5f * sinf(float(y) * 0.9f + n * 6.0f + float(x) * 0.15f);
            SColor c = Mix(Darken(sand, 0.12f), Lighten(sand, 0.1f), ripple * 0.5f + n * 0.5f);
            // Darkens about six pixels in a hundred as coarse grains. The draw happens for each
            // pixel whether or not it hits, so the count of draws stays the same.
            c = Mix(c, Darken(sand, 0.2f), (random.NextFloat() < 0.06f) ? 0.5f : 0.0f);
            // A soft hollow where the crate stood.
            const float d = hypotf(float(x) - 20.0f, float(y) - 20.0f) / 20.0f;
            c = Darken(c, 0.1f * Clamp01(1.0f - d));
            canvas.At(x, y) = c;
        }
    // Three to five shards, placed by the variant.
    CPaintRandom shards(uint32_t(variant) * 7919u + 17u);
    const int count = 3 + variant % 3;
    for (int s = 0; s < count; ++s) {
        // Sides count 0 top, 1 right, 2 bottom, 3 left, as in PaintEdge. Variant 5 gives five
        // shards on sides 1, 2, 3, 0 and 1; with at least three in a row, three sides or more are
        // littered.
        const int side = (s + variant) % 4;
        const float t = 6.0f + shards.NextFloat() * 28.0f;
        const float length = 9.0f + shards.NextFloat() * 8.0f, width = 3.0f + shards.NextFloat() * 1.5f;
        // Shards lie along their side, flat at the top and bottom and upright at the left and
        // right, then lean by up to 0.35 radians either way.
        const float angle = (side % 2 == 0 ? 0.0f : kPi * 0.5f) + (shards.NextFloat() - 0.5f) * 0.7f;
        const float cx = side == 0 ? t : side == 2 ? 40.0f - t : side == 1 ? 36.0f : 4.0f;
        const float cy = side == 1 ? t : side == 3 ? 40.0f - t : side == 0 ? 4.0f : 36.0f;
        const float c = cosf(angle), sn = sinf(angle);
        // A plank with a jagged broken end.
        std::vector<CFPoint> plank;
        const float hl = length * 0.5f, hw = width * 0.5f;
        // The outline is in the plank's own axes, x along its length. Only the end at +hl is
        // jagged, and its notch makes the polygon concave.
        const CFPoint local[] = { Pt(-hl, -hw), Pt(hl - 2.0f, -hw), Pt(hl, -hw * 0.2f), Pt(hl - 2.5f, hw * 0.3f), Pt(hl - 1.0f, hw),
                                  Pt(-hl, hw) };
        for (const CFPoint& p : local)
            plank.push_back(Pt(cx + p.x * c - p.y * sn, cy + p.x * sn + p.y * c));
        std::vector<CFPoint> shadow;
        for (const CFPoint& p : plank)
            shadow.push_back(Pt(p.x + 1.0f, p.y + 1.5f));
        const CMask shade = Coverage(kCell, kCell, shadow), body = Coverage(kCell, kCell, plank);
        const SColor tone = Mix(Darken(wood, 0.15f), Lighten(wood, 0.1f), shards.NextFloat());
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const size_t i = At(x, y);
                // Grain along the plank.
                const float u = (float(x) - cx) * c + (float(y) - cy) * sn, v = -(float(x) - cx) * sn + (float(y) - cy) * c;
                SColor w = Mix(tone, Darken(tone, 0.3f), 0.5f + 0.5f * sinf(v * 3.0f + u * 0.2f));
                w = v < -hw + 1.0f ? Lighten(w, 0.2f) : v > hw - 1.0f ? Darken(w, 0.3f) : w;
                // The shadow goes down before the body, so it shows only where the body does not
                // cover it; it also falls on shards painted earlier.
                canvas.At(x, y) = Over(SColor{ 0.1f, 0.07f, 0.02f, 0.45f }, shade[i], canvas.At(x, y));
                canvas.At(x, y) = Over(w, body[i], canvas.At(x, y));
            }
    }
}

// A chain of oval links from one point to another, drawn over the canvas, lit from the top left.
void PaintChain(CCanvas& canvas, CFPoint from, CFPoint to, const SColor& iron)
{
    const float dx = to.x - from.x, dy = to.y - from.y, length = hypotf(dx, dy), angle = atan2f(dy, dx);
    // Links sit about six pixels apart. The lock's diagonal is 48.08 long, which gives 8 steps and
    // so 9 links, both ends included. The two points must be at least six pixels apart, because t
    // divides by this count.
    const int links = int(length / 6.0f);
    for (int l = 0; l <= links; ++l) {
        const float t = float(l) / float(links);
        const float cx = from.x + dx * t, cy = from.y + dy * t;
        // Every second link is seen from its side, as a thin solid oval, between links seen flat
        // as open rings. Each is 8.4 long at a spacing of 6, so neighbours overlap and look
        // threaded.
        const bool edgeOn = (l % 2) == 1;
        const float rx = 4.2f, ry = edgeOn ? 1.3f : 2.8f;
        const CMask outer = Coverage(kCell, kCell, Ellipse(cx, cy, rx + 0.9f, ry + 0.9f, angle));
        const CMask ring = edgeOn ? Coverage(kCell, kCell, Ellipse(cx, cy, rx, ry, angle))
                                  : Ring(Ellipse(cx, cy, rx, ry, angle), Ellipse(cx, cy, rx - 1.9f, ry - 1.5f, angle));
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const size_t i = At(x, y);
                const float light = Clamp01(0.6f - ((float(x) - cx) + (float(y) - cy)) * 0.18f);
                // The dark outline is for edge-on links only. The outer oval is solid, so for a
                // flat link the difference would also fill the hole in its middle.
                canvas.At(x, y) = Over(SColor{ 0.02f, 0.03f, 0.05f, 0.8f }, std::max(0.0f, outer[i] - ring[i]) * (edgeOn ? 1.0f : 0.0f),
                                       canvas.At(x, y));
                // Dark iron keeps a dull sheen: the chains read as dark against the light tiles they hold.
                canvas.At(x, y) = Over(Mix(Darken(iron, 0.5f), Lighten(iron, 0.06f), light), ring[i], canvas.At(x, y));
            }
    }
}

// A padlock of the given metal whose shackle is of the chain's iron.
void PaintPadlock(CCanvas& canvas, float cx, float cy, const SColor& brass, const SColor& steel)
{
    // Both rounded rectangles end at the same bottom line, which leaves two legs open below; the
    // body, painted later, hides their ends.
    const CMask shackle = Ring(RoundedRect(cx - 4.5f, cy - 9.5f, cx + 4.5f, cy + 2.0f, 4.5f),
                               RoundedRect(cx - 2.7f, cy - 7.7f, cx + 2.7f, cy + 2.0f, 2.7f));
    const CMask body = Coverage(kCell, kCell, RoundedRect(cx - 6.0f, cy - 3.0f, cx + 6.0f, cy + 7.0f, 2.0f));
    const CMask rim = Coverage(kCell, kCell, RoundedRect(cx - 7.0f, cy - 4.0f, cx + 7.0f, cy + 8.0f, 2.5f));
    const CMask hole = Coverage(kCell, kCell, { Pt(cx - 1.2f, cy + 0.5f), Pt(cx + 1.2f, cy + 0.5f), Pt(cx + 0.7f, cy + 4.5f),
                                                Pt(cx - 0.7f, cy + 4.5f) });
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const size_t i = At(x, y);
            const float light = Clamp01(0.65f - ((float(x) - cx) * 0.6f + (float(y) - cy)) * 0.08f);
            SColor& c = canvas.At(x, y);
            // The order builds the lock from back to front: shackle, then a solid dark plate one
            // pixel larger than the body, then the body, which leaves that plate visible as an
            // outline, and the keyhole last.
            c = Over(Mix(Darken(steel, 0.45f), Lighten(steel, 0.06f), light), shackle[i], c);
            c = Over(Darken(brass, 0.7f), rim[i], c);
            c = Over(Mix(Darken(brass, 0.3f), Lighten(brass, 0.08f), light), body[i], c);
            c = Over(SColor{ 0.01f, 0.01f, 0.01f, 1.0f }, hole[i], c);
        }
}

// A ring around the cell's edge with a glow fading inwards.
void PaintRing(CCanvas& canvas, const SColor& ring, const SColor& glow, float width, float glowDepth)
{
    // The inner corner radius shrinks with the width, which keeps the band equally thick around
    // the corners; it stops at 1 for wide bands.
    const CMask band = Ring(RoundedRect(0.5f, 0.5f, 39.5f, 39.5f, 6.0f),
                            RoundedRect(0.5f + width, 0.5f + width, 39.5f - width, 39.5f - width, std::max(1.0f, 6.0f - width)));
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const float edge = float(std::min(std::min(x, y), std::min(kCell - 1 - x, kCell - 1 - y)));
            // Full strength up to the band's inner side, then falling to 0 over glowDepth. With
            // width 3 and depth 7, a pixel 6 from the edge gets 0.57, which squares to 0.33 and
            // gives an opacity of 0.18; from 10 inwards the cell stays clear.
            const float g = Clamp01(1.0f - (edge - width) / glowDepth);
            SColor c = Over(glow, g * g * 0.55f, SColor{ 0, 0, 0, 0 });
            // The ring is brighter where it catches the light, top and left.
            const float light = Clamp01(1.0f - (float(x) + float(y)) / 80.0f);
            c = Over(Mix(ring, Lighten(ring, 0.6f), light), band[At(x, y)], c);
            // Overwrites the pixel instead of blending with it, so the ring has to be the first
            // thing on the canvas.
            canvas.At(x, y) = c;
        }
}

// Rock and coral along the sides that face playable cells; a lone rock when none does.
void PaintEdge(CCanvas& canvas, int sides, const SColor& rock, const SColor& coral, CPaintRandom& random)
{
    CMask shape(size_t(kCell) * kCell, 0.0f);
    std::vector<CFPoint> centres;
    std::vector<float> radii;
    // Centres and radii grow together, since the lighting and the coral read both by one index.
    // Taking the maximum merges overlapping rocks without their soft edges adding up.
    auto addRock = [&](float x, float y, float r) {
        centres.push_back(Pt(x, y));
        radii.push_back(r);
        const CMask blob = Coverage(kCell, kCell, Ellipse(x, y, r, r * 0.85f, random.NextFloat() * kPi, 20));
        for (size_t i = 0; i < shape.size(); ++i)
            shape[i] = std::max(shape[i], blob[i]);
    };
    for (int side = 0; side < 4; ++side) {
        // Bit 0 is the top, bit 1 the right, bit 2 the bottom and bit 3 the left; sides 5, for
        // example, lines the top and bottom.
        if (!(sides & (1 << side)))
            continue;
        for (int k = 0; k < 5; ++k) {
            // Five rocks spread along the side, nine pixels apart with up to three of jitter.
            const float t = 2.0f + float(k) * 9.0f + random.NextFloat() * 3.0f;
            const float depth = 4.5f + random.NextFloat() * 2.5f, r = 4.0f + random.NextFloat() * 2.5f;
            const float x = side == 0 ? t : side == 1 ? 40.0f - depth : side == 2 ? t : depth;
            const float y = side == 0 ? depth : side == 1 ? t : side == 2 ? 40.0f - depth : t;
            addRock(x, y, r);
        }
    }
    if (sides == 0) {
        addRock(18.0f, 22.0f, 8.0f);
        addRock(25.0f, 25.0f, 5.5f);
        addRock(13.0f, 27.0f, 4.5f);
    }
    CTileNoise noise[3] = { CTileNoise(4, random), CTileNoise(8, random), CTileNoise(16, random) };
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const size_t i = At(x, y);
            if (shape[i] <= 0.0f)
                continue;
            // Each pixel is lit by the nearest rock it sits on, as a rounded boulder.
            float best = 1e9f, light = 0.5f;
            for (size_t r = 0; r < centres.size(); ++r) {
                const float dx = (float(x) + 0.5f - centres[r].x) / radii[r], dy = (float(y) + 0.5f - centres[r].y) / radii[r];
                // Distance is measured in radii, squared, so size counts: a pixel 4 from a rock of
                // radius 8 scores 0.25 and beats one 3 from a rock of radius 4, which scores 0.56.
                const float d = dx * dx + dy * dy;
                if (d < best) {
                    best = d;
                    // Height of a unit sphere at this point. Pixels of the soft rim can lie beyond
                    // the radius, and the floor at 0 keeps the root valid there.
                    const float z = sqrtf(std::max(0.0f, 1.0f - d));
                    // The dot product of the sphere's normal with a nearly unit light direction
                    // pointing up, left and towards the viewer; the middle of a rock gets 0.6.
                    light = Clamp01(-0.5f * dx - 0.6f * dy + 0.6f * z);
                }
            }
            const float n = TileFractal(noise, kCell, kCell, x, y);
            SColor c = Mix(Darken(rock, 0.55f), Lighten(rock, 0.25f), light * 0.8f + n * 0.3f - 0.05f);
            canvas.At(x, y) = Over(c, shape[i], SColor{ 0, 0, 0, 0 });
        }
    // Coral sprigs on the rocks: short branching capsules in the coral colour.
    for (size_t r = 0; r < centres.size(); r += 2) {
        // Sprigs start half a radius above the rock's centre and grow upwards on whichever side
        // the rock lies.
        const float baseX = centres[r].x, baseY = centres[r].y - radii[r] * 0.5f;
        for (int branch = 0; branch < 3; ++branch) {
            // Three branches fan out around straight up, 0.6 radians apart, each with a little
            // jitter.
            const float angle = -kPi * 0.5f + (float(branch) - 1.0f) * 0.6f + (random.NextFloat() - 0.5f) * 0.3f;
            const float length = 3.5f + random.NextFloat() * 2.5f;
            const CFPoint tip = Pt(baseX + cosf(angle) * length, baseY + sinf(angle) * length);
            std::vector<CFPoint> stem;
            for (int i = 0; i < 12; ++i) {
                const float a = float(i) * 2.0f * kPi / 12.0f;
                // The first six points go around the lower half of the base and the last six
                // around the upper half of the tip, which joins up as a capsule. This works
                // because the branches point mostly upwards.
                const float t = i < 6 ? 0.0f : 1.0f;
                stem.push_back(Pt(baseX + (tip.x - baseX) * t + cosf(a) * 1.1f, baseY + (tip.y - baseY) * t + sinf(a) * 1.1f));
            }
            const CMask sprig = Coverage(kCell, kCell, stem);
            const CMask bud = Coverage(kCell, kCell, Circle(tip.x, tip.y, 1.4f, 12));
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x) {
                    const size_t i = At(x, y);
                    canvas.At(x, y) = Over(Darken(coral, 0.15f), sprig[i], canvas.At(x, y));
                    canvas.At(x, y) = Over(Lighten(coral, 0.35f), bud[i], canvas.At(x, y));
                }
        }
    }
}

} // namespace

IMPLEMENT_CLASS_INFO(CBoardPainter, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Piece", nullptr, m_Piece, PROPERTY_SHOWN, 0, nullptr, 0, PIECE_COUNT - 1);
    // The remainders taken in PaintBrokenCrate count on a variant of 0 or more.
    CLASS_PROPERTY(CIntProperty, "Variant", nullptr, m_Variant, PROPERTY_SHOWN, 0, nullptr, 0, 63);
    // 15 is all four side bits of PaintEdge set.
    CLASS_PROPERTY(CIntProperty, "Sides", nullptr, m_Sides, PROPERTY_SHOWN, 0, nullptr, 0, 15);
    // What the two colours stand for depends on the piece: wood and iron for crates, wood and sand
    // for the broken crate, iron and padlock metal for locks, ring and glow for the highlights,
    // rock and coral for the edge.
    CLASS_PROPERTY(CColorProperty, "Main", nullptr, m_Main, PROPERTY_SHOWN, 168, 116, 64, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Second", nullptr, m_Second, PROPERTY_SHOWN, 96, 104, 116, 255, CColorProperty::Setter());
}

CBoardPainter::CBoardPainter()              { ResetToDefaults(); }
CBoardPainter::~CBoardPainter()             { DestructOwnProperties(); }

// Picks one helper by piece, lets it fill a canvas of its own and stores that into the frame at
// the end. The helpers share the generator, and Store receives it after them.
void CBoardPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    CCanvas canvas(int(frame->GetWidth()), int(frame->GetHeight()));
    if (canvas.m_Width != kCell || canvas.m_Height != kCell) {
        canvas.Store(frame, random);        // a board picture is one cell; any other size stays clear
        return;
    }
    const SColor main = FromPixel(m_Main), second = FromPixel(m_Second);
    switch (m_Piece) {
    case PIECE_CRATE:           PaintCrate(canvas, main, m_Variant, false, second, random); break;
    case PIECE_STRONG_CRATE:    PaintCrate(canvas, main, m_Variant, true, second, random); break;
    case PIECE_BROKEN_CRATE:    PaintBrokenCrate(canvas, main, second, m_Variant, random); break;
    case PIECE_LOCK:
        PaintChain(canvas, Pt(3.0f, 3.0f), Pt(37.0f, 37.0f), main);
        PaintPadlock(canvas, 27.0f, 28.0f, second, main);
        break;
    case PIECE_DOUBLE_LOCK:
        PaintChain(canvas, Pt(3.0f, 3.0f), Pt(37.0f, 37.0f), main);
        PaintChain(canvas, Pt(37.0f, 3.0f), Pt(3.0f, 37.0f), main);
        // Painted after both chains; its shackle loops around their crossing at the cell's centre.
        PaintPadlock(canvas, 20.0f, 26.0f, second, main);
        break;
    case PIECE_NO_MOVE: {
        // A dimming veil and a small barred circle in the corner.
        const CMask veil = Coverage(kCell, kCell, RoundedRect(1.0f, 1.0f, 39.0f, 39.0f, 5.0f));
        const CMask circle = Ring(Circle(31.5f, 8.5f, 6.0f, 32), Circle(31.5f, 8.5f, 4.0f, 32));
        // The bar is centred on the circle and reaches 5.3 pixels each way, so its ends stop
        // inside the ring, between radius 4 and 6.
        const CMask bar = Coverage(kCell, kCell, { Pt(27.0f, 11.5f), Pt(34.5f, 4.0f), Pt(36.0f, 5.5f), Pt(28.5f, 13.0f) });
        const CMask back = Coverage(kCell, kCell, Circle(31.5f, 8.5f, 7.2f, 32));
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const size_t i = At(x, y);
                SColor c = Over(SColor{ 0.03f, 0.06f, 0.12f, 0.38f }, veil[i], SColor{ 0, 0, 0, 0 });
                c = Over(SColor{ 1.0f, 0.97f, 0.92f, 0.9f }, back[i], c);
                // The larger of the two coverages joins ring and bar into one shape, so their
                // overlap is not blended twice.
                c = Over(main, std::max(circle[i], bar[i]), c);
                canvas.At(x, y) = c;
            }
        break;
    }
    case PIECE_SELECTED:        PaintRing(canvas, main, second, 3.0f, 7.0f); break;
    case PIECE_HOVER:           PaintRing(canvas, main, second, 1.6f, 4.0f); break;
    // Also catches any piece value without a case of its own.
    default:                    PaintEdge(canvas, m_Sides, main, second, random); break;
    }
    canvas.Store(frame, random);
}
