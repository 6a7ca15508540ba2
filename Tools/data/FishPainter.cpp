/*
 * Paints a fish, drifting plankton specks and the fish buttons' pictures, one animation frame at a
 * time. In each painter the phase is set first and Paint then turns it, with the properties, into
 * a canvas that is stored into the frame. The fish is not drawn from strokes: each pixel is
 * sampled at four points, each point is carried back into the fish's own measure, and a function
 * decides which part lies there. Plankton is blended speck by speck, and the button painter gives
 * each pixel a single colour. Where random numbers place spots or specks, they are drawn in a
 * fixed order, so one seed gives the same picture layout in every frame.
 */
#include "FishPainter.h"
#include "PaintKit.h"

#include "Frame.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <algorithm>
#include <math.h>

using namespace paint;

IMPLEMENT_CLASS_INFO(CFishPainter, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Motion", nullptr, m_Motion, PROPERTY_SHOWN, 0, nullptr, 0, int32_t(MOTION_HEADINGS));
    CLASS_PROPERTY(CFloatProperty, "Phase", nullptr, m_Phase, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 1.0f, 0.01f);
    CLASS_PROPERTY(CUintProperty, "Loop Frames", nullptr, m_LoopFrames, PROPERTY_SHOWN, 8u, nullptr, 1u, 1000u);
    CLASS_PROPERTY(CIntProperty, "Facing", nullptr, m_Facing, PROPERTY_SHOWN, 1, nullptr, -1, 1);
    CLASS_PROPERTY(CFloatProperty, "Length", nullptr, m_Length, PROPERTY_SHOWN, 0.9f, nullptr, 0.1f, 1.0f, 0.01f);
    CLASS_PROPERTY(CFloatProperty, "Body Height", nullptr, m_BodyHeight, PROPERTY_SHOWN, 0.35f, nullptr, 0.05f, 1.0f, 0.01f);
    CLASS_PROPERTY(CIntProperty, "Tail", nullptr, m_Tail, PROPERTY_SHOWN, 0, nullptr, 0, int32_t(TAIL_TAPERED));
    CLASS_PROPERTY(CFloatProperty, "Fin", nullptr, m_Fin, PROPERTY_SHOWN, 0.15f, nullptr, 0.0f, 1.0f, 0.01f);
    CLASS_PROPERTY(CUintProperty, "Stripes", nullptr, m_Stripes, PROPERTY_SHOWN, 0u, nullptr, 0u, 12u);
    CLASS_PROPERTY(CUintProperty, "Spots", nullptr, m_Spots, PROPERTY_SHOWN, 0u, nullptr, 0u, 40u);
    CLASS_PROPERTY(CBoolProperty, "Spines", nullptr, m_Spines, PROPERTY_SHOWN, 0u, nullptr);
    CLASS_PROPERTY(CColorProperty, "Body", nullptr, m_Body, PROPERTY_SHOWN, 230, 120, 40, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Belly", nullptr, m_Belly, PROPERTY_SHOWN, 250, 220, 170, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Fin Color", nullptr, m_FinColor, PROPERTY_SHOWN, 240, 160, 60, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Mark", nullptr, m_Mark, PROPERTY_SHOWN, 250, 250, 250, 255, CColorProperty::Setter());
}

CFishPainter::CFishPainter()    { ResetToDefaults(); }
CFishPainter::~CFishPainter()   { DestructOwnProperties(); }

bool CFishPainter::SetAnimationPhase(float phase)
{
    // Holds the phase to the range the motions are worked out for. A phase that is not a number
    // becomes 0 with this order of arguments.
    m_Phase = std::min(1.0f, std::max(0.0f, phase));
    return true;
}

namespace {

float Clamp(float v)                            { return std::min(1.0f, std::max(0.0f, v)); }
// An S-shaped ramp from 0 at e0 to 1 at e1. The edges may be given in falling order: Smooth(2.5,
// 0.5, x) is 0 at 2.5 and rises to 1 as x drops to 0.5. They must differ, as their difference is
// the divisor.
float Smooth(float e0, float e1, float x)       { const float t = Clamp((x - e0) / (e1 - e0)); return t * t * (3.0f - 2.0f * t); }

// What lies at one point of the fish, in its own measure: u from the tail tip (-1) to the nose
// (1), v across with the back negative, both over half the length.
enum EPart { PART_NONE, PART_BODY, PART_FIN, PART_EYE, PART_PUPIL };

} // namespace

void CFishPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int width = int(frame->GetWidth()), height = int(frame->GetHeight());
    const float cx = float(width) * 0.5f, cy = float(height) * 0.5f;
    // The size follows the picture's width alone, and v uses the same unit, so the height of the
    // frame never stretches the fish.
    const float half = float(width) * m_Length * 0.5f;
    // It is a divisor below, so it is kept at 1 or more.
    const float loops = float(std::max(1u, m_LoopFrames));

    // Where the fish points and how wide it shows: a turn closes it to edge-on (never to
    // nothing) and opens it the other way; a heading past the vertical mirrors the fish.
    float heading = 0.0f, facing = float(m_Facing < 0 ? -1 : 1), wag = 0.0f;
    switch (m_Motion) {
    case MOTION_TURN: {
        const float c = cosf(m_Phase * kPi);
        // The magnitude squeezes the fish and the sign mirrors it. It must not reach zero, because
        // the sampling below divides by it. At phase 0.5 the fish shows 0.15 of its length.
        facing *= (c >= 0.0f ? 1.0f : -1.0f) * std::max(0.15f, fabsf(c));
        wag = sinf(m_Phase * kPi) * 0.6f;
        break;
    }
    case MOTION_HEADINGS: {
        // Recovers the frame's number from the phase: with 8 frames, phase 1/7 gives index 1 and
        // so a heading of 1.5 steps, 67.5 degrees. This holds only if Loop Frames matches the
        // number of frames in the sequence.
        const float index = roundf(m_Phase * (loops - 1.0f));
        heading = (index + 0.5f) * 2.0f * kPi / loops;
        // A fish turned past the vertical would swim belly up. A heading of 112.5 degrees becomes
        // -67.5 with a mirrored fish, which still points the same way with its back on top. The
        // Facing property has no say in this motion.
        if (cosf(heading) < 0.0f) {
            facing = -1.0f;
            heading -= kPi;
        } else {
            facing = 1.0f;
        }
        break;
    }
    default:
        // The last frame stops one step short of the full cycle, at 7/8 of it for 8 frames, so the
        // first frame follows on without showing the same pose twice.
        wag = sinf(m_Phase * 2.0f * kPi * (loops - 1.0f) / loops);
        break;
    }
    const float ch = cosf(heading), sh = sinf(heading);

    // The spots lie where the seed puts them, the same on every frame.
    struct SSpot { float u, v, r; };
    std::vector<SSpot> spots;
    // The braces fix the order of the draws as u, v, radius. Here v is a share of the body's half
    // height, up to 0.7 either way, and not a distance yet.
    for (uint32_t i = 0; i < m_Spots; ++i)
        spots.push_back({ -0.4f + 1.1f * random.NextFloat(), (random.NextFloat() - 0.5f) * 1.4f, 0.03f + 0.04f * random.NextFloat() });

    const float H = m_BodyHeight;
    // A tapered fish is body all the way to the tail tip. The others end their body at -0.55 and
    // leave the rest to the tail fin.
    const float tailStart = m_Tail == TAIL_TAPERED ? -1.0f : -0.55f;
    auto bodyHalf = [&](float u) {
        if (u < tailStart || u > 1.0f)
            return 0.0f;
        const float t = (u - tailStart) / (1.0f - tailStart);
        // The inner power moves the thickest point towards the tail, to about 0.37 of the way from
        // tail to nose. The maximum guards the outer power: a sine that rounds to just below zero
        // at the nose would otherwise give a value that is not a number.
        return H * powf(std::max(0.0f, sinf(kPi * powf(t, 0.7f))), 0.75f);
    };
    // The order of the tests is the order of the layers: pupil over eye over body, with fins last.
    // A point that gets as far as the fin tests is therefore already outside the body.
    auto partAt = [&](float u, float v) -> EPart {
        // The rear bends with the wag.
        const float rear = Clamp((0.3f - u) / 1.3f);
        v -= wag * 0.18f * rear * rear;
        const float body = bodyHalf(u);
        // The eye grows with the body's height but keeps a smallest radius, so slim fish still
        // have one.
        const float eyeU = 0.62f, eyeV = -0.25f * H, eyeR = std::max(0.06f, 0.16f * H);
        const float eye = hypotf(u - eyeU, v - eyeV);
        if (eye < eyeR * 0.55f)
            return PART_PUPIL;
        if (eye < eyeR)
            return PART_EYE;
        if (fabsf(v) <= body)
            return PART_BODY;
        // The fin begins at -0.45, ahead of the body's end at -0.55, so no gap opens between them.
        if (m_Tail == TAIL_FORKED && u < -0.45f && u >= -1.0f) {
            const float spread = 0.06f + (-0.45f - u) * 1.1f * std::max(0.5f, H * 1.6f);
            // The notch opens behind u = -0.8; before that, -1 lets every v pass. For H = 0.35 at
            // u = -0.9, the fin fills the band of v between 0.22 and about 0.34 on both sides.
            const float notch = u < -0.8f ? (-0.8f - u) * 2.2f : -1.0f;
            if (fabsf(v) < spread && fabsf(v) > notch)
                return PART_FIN;
        }
        if (m_Tail == TAIL_FAN && u < -0.45f && u >= -1.0f) {
            // An ellipse around u = -0.72, with a least height so that a slim fish keeps a visible
            // fan.
            const float du = (u + 0.72f) / 0.3f, dv = v / std::max(0.25f, H * 1.1f);
            if (du * du + dv * dv < 1.0f)
                return PART_FIN;
        }
        // The dorsal fin along the back, the smaller belly fin under it.
        if (m_Fin > 0.0f && u > -0.4f && u < 0.45f) {
            // The arch is zero at both ends of the fin's span of 0.85, so the dorsal fin rises out
            // of the back and sinks into it again.
            const float s = sinf(kPi * (u + 0.4f) / 0.85f);
            if (v < 0.0f && -v < body + m_Fin * s * (m_Tail == TAIL_TAPERED ? 0.5f : 1.0f))
                return PART_FIN;
            if (v > 0.0f && u < 0.1f && v < body + m_Fin * 0.5f * s)
                return PART_FIN;
        }
        if (m_Spines && body > 0.0f) {
            // The angle is taken around a point slightly ahead of the middle, and the factor 11
            // gives eleven spikes around the body. Cubing the value narrows them to points.
            const float spike = std::max(0.0f, cosf(atan2f(v, u - 0.1f) * 11.0f));
            if (fabsf(v) < body + 0.14f * spike * spike * spike)
                return PART_FIN;
        }
        return PART_NONE;
    };

    const SColor back = FromPixel(m_Body), belly = FromPixel(m_Belly), fin = FromPixel(m_FinColor), mark = FromPixel(m_Mark);
    CCanvas canvas(width, height);
    // Four samples per pixel, at the centres of its quarters, smooth the outlines.
    const float offsets[4][2] = { { 0.25f, 0.25f }, { 0.75f, 0.25f }, { 0.25f, 0.75f }, { 0.75f, 0.75f } };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            SColor sum{ 0, 0, 0, 0 };
            for (const auto& o : offsets) {
                const float dx = float(x) + o[0] - cx, dy = float(y) + o[1] - cy;
                // Undoes the heading by turning the point back into the fish's axes. The squeeze
                // is undone afterwards, since it acts along the fish and not along the picture:
                // with facing 0.15, a point 3 pixels out reads as 20 pixels along the body.
                float a = dx * ch + dy * sh;
                const float b = -dx * sh + dy * ch;
                a /= facing;
                const float u = a / half, v = b / half;
                const EPart part = partAt(u, v);
                if (part == PART_NONE)
                    continue;
                SColor c;
                if (part == PART_PUPIL) {
                    c = SColor{ 0.05f, 0.05f, 0.08f, 1.0f };
                } else if (part == PART_EYE) {
                    c = SColor{ 0.95f, 0.95f, 0.9f, 1.0f };
                } else if (part == PART_FIN) {
                    c = Mix(fin, Darken(fin, 0.3f), Clamp(fabsf(v) * 1.5f));
                    c.a = 0.85f;
                } else {
                    // The body's half height is 0 at the very ends and is a divisor on the next
                    // line.
                    const float body = std::max(0.01f, bodyHalf(u));
                    const float across = v / body;                 // -1 back, 1 belly
                    c = Mix(back, belly, Smooth(-0.2f, 0.7f, across));
                    // One stripe falls in every 2/n of u for n stripes, covering a little under a
                    // third of it. Stopping at u = 0.5 keeps the head plain.
                    if (m_Stripes > 0 && sinf((u + 1.0f) * kPi * float(m_Stripes)) > 0.55f && u < 0.5f)
                        c = Mix(c, mark, 0.85f);
                    // Scaling the spot's v by the local half height keeps its centre within the
                    // body where the fish narrows.
                    for (const SSpot& s : spots)
                        if (hypotf(u - s.u, across * body - s.v * body) < s.r)
                            c = Mix(c, mark, 0.9f);
                    // Lit from above, a darker rim at the outline, the gill line.
                    c = Lighten(c, 0.25f * Smooth(0.1f, -0.8f, across));
                    c = Darken(c, 0.45f * Smooth(0.7f, 1.0f, fabsf(across)));
                    if (m_Tail != TAIL_TAPERED && fabsf(u - 0.42f) < 0.025f && fabsf(across) < 0.7f)
                        c = Darken(c, 0.3f);
                }
                // Colours are summed weighted by their opacity, so that samples that miss the fish
                // add nothing.
                sum = SColor{ sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a };
            }
            // Dividing by the summed opacity restores the plain colour, and a quarter of the sum
            // is the pixel's cover. With two opaque samples out of four, the colour is their
            // average and the alpha 0.5, so edges turn transparent without darkening.
            if (sum.a > 0.0f)
                canvas.At(x, y) = SColor{ sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a * 0.25f };
        }
    canvas.Store(frame, random);
}

IMPLEMENT_CLASS_INFO(CPlanktonPainter, 1.0f)
{
    CLASS_PROPERTY(CFloatProperty, "Phase", nullptr, m_Phase, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 1.0f, 0.01f);
    CLASS_PROPERTY(CUintProperty, "Loop Frames", nullptr, m_LoopFrames, PROPERTY_SHOWN, 8u, nullptr, 1u, 1000u);
    CLASS_PROPERTY(CUintProperty, "Specks", nullptr, m_Specks, PROPERTY_SHOWN, 5u, nullptr, 1u, 40u);
    CLASS_PROPERTY(CColorProperty, "Color", nullptr, m_Color, PROPERTY_SHOWN, 200, 240, 220, 255, CColorProperty::Setter());
}

CPlanktonPainter::CPlanktonPainter()    { ResetToDefaults(); }
CPlanktonPainter::~CPlanktonPainter()   { DestructOwnProperties(); }

bool CPlanktonPainter::SetAnimationPhase(float phase)
{
    m_Phase = std::min(1.0f, std::max(0.0f, phase));
    return true;
}

void CPlanktonPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int width = int(frame->GetWidth()), height = int(frame->GetHeight());
    const float loops = float(std::max(1u, m_LoopFrames));
    // As with the fish's wag, the last frame stops one step before the full cycle so that the loop
    // closes without a repeated frame.
    const float turn = m_Phase * 2.0f * kPi * (loops - 1.0f) / loops;
    const SColor color = FromPixel(m_Color);
    CCanvas canvas(width, height);
    for (uint32_t i = 0; i < m_Specks; ++i) {
        // Position and offset are drawn for each speck before it is painted, and none of the draws
        // depends on the phase, so a speck stays in place while it glows. The centres keep a fifth
        // of the picture free at every side.
        const float sx = float(width) * (0.2f + 0.6f * random.NextFloat());
        const float sy = float(height) * (0.2f + 0.6f * random.NextFloat());
        const float offset = random.NextFloat() * 2.0f * kPi;
        // The glow swings between 0.35 and 1, so a speck dims but never goes out. The offset keeps
        // the specks from pulsing together.
        const float glow = 0.35f + 0.65f * (0.5f + 0.5f * sinf(turn + offset));
        const float radius = 0.8f + 0.9f * glow;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float d = hypotf(float(x) + 0.5f - sx, float(y) + 0.5f - sy);
                // A solid core plus a faint halo reaching 2.5 times the radius. At full glow the
                // two can add up to 1.15, hence the clamp when blending.
                const float a = Clamp(radius + 0.5f - d) * 0.9f * glow + Clamp(1.0f - d / (radius * 2.5f)) * 0.25f * glow;
                if (a > 0.0f)
                    canvas.At(x, y) = Over(Lighten(color, 0.3f * glow), Clamp(a), canvas.At(x, y));
            }
    }
    canvas.Store(frame, random);
}

IMPLEMENT_CLASS_INFO(CFishButtonPainter, 1.0f)
{
    // The limit follows the last enum constant, so a piece added after PIECE_UNLOCKED must raise
    // it.
    CLASS_PROPERTY(CIntProperty, "Piece", nullptr, m_Piece, PROPERTY_SHOWN, 0, nullptr, 0, int32_t(PIECE_UNLOCKED));
    CLASS_PROPERTY(CFloatProperty, "Phase", nullptr, m_Phase, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 1.0f, 0.01f);
    CLASS_PROPERTY(CColorProperty, "Color", nullptr, m_Color, PROPERTY_SHOWN, 40, 110, 160, 255, CColorProperty::Setter())
        ->SetHasAlpha(true);
    CLASS_PROPERTY(CColorProperty, "Rim", nullptr, m_Rim, PROPERTY_SHOWN, 200, 230, 250, 255, CColorProperty::Setter());
}

CFishButtonPainter::CFishButtonPainter()    { ResetToDefaults(); }
CFishButtonPainter::~CFishButtonPainter()   { DestructOwnProperties(); }

bool CFishButtonPainter::SetAnimationPhase(float phase)
{
    m_Phase = std::min(1.0f, std::max(0.0f, phase));
    // The phase is stored either way, but only the spreading ring reads it, so the other pieces
    // report that they do not animate.
    return m_Piece == PIECE_UNLOCKED;
}

void CFishButtonPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int width = int(frame->GetWidth()), height = int(frame->GetHeight());
    const float cx = float(width) * 0.5f, cy = float(height) * 0.5f;
    const SColor color = FromPixel(m_Color), rim = FromPixel(m_Rim);
    CCanvas canvas(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            SColor c{ 0, 0, 0, 0 };
            if (m_Piece == PIECE_BUTTON) {
                // The distance inside a rounded square that fills the picture.
                const float r = 9.0f, hx = cx - 0.5f - r, hy = cy - 0.5f - r;
                // The straight sides are taken out first: a point beside one has one excess of
                // zero, and only near the corners do both count and round the outline. For a
                // picture 64 wide, hx is 22.5.
                const float qx = std::max(0.0f, fabsf(px - cx) - hx), qy = std::max(0.0f, fabsf(py - cy) - hy);
                const float inside = r - hypotf(qx, qy);
                // At -0.5 the edge's cover below has just reached zero, so skipping these pixels
                // leaves no visible step.
                if (inside <= -0.5f)
                    continue;
                const float t = py / float(height);
                c = Mix(Lighten(color, 0.3f), Darken(color, 0.35f), Clamp(t));
                // Full strength within half a pixel of the edge, gone 2.5 pixels in.
                const float rimWeight = Smooth(2.5f, 0.5f, inside) * 0.9f;
                c = Mix(c, rim, rimWeight);
                // The gloss fades out down to 45 percent of the height and starts inside the rim,
                // so the rim keeps its own colour.
                if (t < 0.45f && inside > 3.0f)
                    c = Lighten(c, 0.15f * (1.0f - t / 0.45f));
                // The game draws the fish's icon first and the button over it: a glassy body lets
                // the icon show, a rim of the rim colour's own cover frames it.
                c.a = (color.a + (rim.a - color.a) * rimWeight) * Clamp(inside + 0.5f);
            } else if (m_Piece == PIECE_LIGHT) {
                // The half pixel taken off the radius leaves room for the softened edge inside the
                // picture.
                const float d = hypotf(px - cx, py - cy), radius = std::min(cx, cy) - 0.5f;
                if (d >= radius + 0.5f)
                    continue;
                c = Mix(Lighten(color, 0.5f), Darken(color, 0.2f), Clamp(d / radius));
                c = Mix(c, Darken(rim, 0.3f), Smooth(radius - 1.5f, radius, d) * 0.7f);
                c.a = Clamp(radius + 0.5f - d);
            } else {
                // A ring spreading from the middle, fading out as it reaches the edge.
                const float d = hypotf(px - cx, py - cy), reach = std::min(cx, cy) - 1.0f;
                // The width declared here is the ring's thickness and hides the picture's width
                // for the rest of this branch.
                const float ring = reach * (0.2f + 0.8f * m_Phase), width = 2.0f + 3.0f * m_Phase;
                // The band falls off linearly on both sides of the ring. The fade begins at phase
                // 0.6, is half done at 0.8, and leaves the last frame empty.
                const float a = Clamp(1.0f - fabsf(d - ring) / width) * (1.0f - Smooth(0.6f, 1.0f, m_Phase));
                if (a <= 0.0f)
                    continue;
                c = Mix(rim, color, Clamp(fabsf(d - ring) / width));
                c.a = a;
            }
            // A plain assignment is enough, because each pixel is worked out once and belongs to
            // one shape.
            canvas.At(x, y) = c;
        }
    canvas.Store(frame, random);
}
