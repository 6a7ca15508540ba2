/*
 * Draws one frame of a short board animation, choosing the effect from m_Effect and its moment
 * from m_Phase. The owner sets the phase first, and Paint then draws the random values the effect
 * needs, lays shapes over a blank canvas and stores that canvas into the frame. Each shape boils
 * down to a function giving a pixel's coverage, which one shared loop turns into blended colour,
 * so later shapes cover earlier ones. Sizes mostly scale with half the picture's shorter side,
 * while most stroke widths are fixed in pixels. Nothing carries over between frames except the
 * properties, so a frame can be painted in any order given the same seed.
 */
#include "EffectPainter.h"
#include "PaintKit.h"

#include "PropertyTypes.h"
#include "ValueProperties.h"

using namespace paint;

IMPLEMENT_CLASS_INFO(CEffectPainter, 1.0f)
{
    // The upper limit is the last enum constant, so an effect added after PARTICLE_GLINT must
    // raise it too.
    CLASS_PROPERTY(CIntProperty, "Effect", nullptr, m_Effect, PROPERTY_SHOWN, 0, nullptr, 0, int32_t(PARTICLE_GLINT));
    CLASS_PROPERTY(CFloatProperty, "Phase", nullptr, m_Phase, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 1.0f, 0.01f);
    CLASS_PROPERTY(CBoolProperty, "Vertical", nullptr, m_Vertical, PROPERTY_SHOWN, 0u, nullptr);
    CLASS_PROPERTY(CColorProperty, "Main", nullptr, m_Main, PROPERTY_SHOWN, 150, 236, 232, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Second", nullptr, m_Second, PROPERTY_SHOWN, 255, 250, 226, 255, CColorProperty::Setter());
}

CEffectPainter::CEffectPainter()    { ResetToDefaults(); }
CEffectPainter::~CEffectPainter()   { DestructOwnProperties(); }

bool CEffectPainter::SetAnimationPhase(float phase)
{
    // Clamping matters to Paint: a phase above 1 would make fade negative, and powf of a negative
    // base with a fractional exponent is not a number. A phase that is itself not a number ends up
    // as 0 with this order of arguments.
    m_Phase = std::min(1.0f, std::max(0.0f, phase));
    return true;
}

namespace {

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Coverage of a pixel from its signed distance to a shape's edge (negative inside), over about
// one pixel.
float EdgeCoverage(float distance)
{
    // A pixel centre half a pixel inside the edge counts fully, one on the edge counts 0.5, and
    // one half a pixel outside counts nothing.
    return Clamp01(0.5f - distance);
}

float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float length2 = dx * dx + dy * dy;
    // The nearest point is the projection onto the line, held between the two ends, which is what
    // gives strokes round caps. A segment of zero length would divide by zero, so it is treated as
    // the point x0, y0.
    const float t = length2 > 0.0f ? Clamp01(((px - x0) * dx + (py - y0) * dy) / length2) : 0.0f;
    return hypotf(px - (x0 + dx * t), py - (y0 + dy * t));
}

// The shapes an effect is drawn from, each laid over the canvas with its colour and opacity.
class CEffectCanvas
{
public:
    CEffectCanvas(int width, int height) : m_Canvas(width, height) {}

    // coverageAt receives pixel centres and returns 0 to 1. Every call scans the whole canvas, so
    // the cost grows with the number of shapes as well as with the picture's area.
    template <typename F> void Lay(const SColor& colour, float opacity, F coverageAt)
    {
        // Besides saving the scan, this stops sines that round to just below zero at the end of a
        // run, and shapes whose radius reaches zero together with their opacity, before coverageAt
        // can divide by that radius.
        if (opacity <= 0.0f)
            return;
        for (int y = 0; y < m_Canvas.m_Height; ++y)
            for (int x = 0; x < m_Canvas.m_Width; ++x) {
                const float c = coverageAt(float(x) + 0.5f, float(y) + 0.5f) * opacity;
                if (c > 0.0f)
                    m_Canvas.At(x, y) = Over(colour, Clamp01(c), m_Canvas.At(x, y));
            }
    }
    void Disc(float cx, float cy, float radius, const SColor& colour, float opacity)
    {
        Lay(colour, opacity, [=](float x, float y) { return EdgeCoverage(hypotf(x - cx, y - cy) - radius); });
    }
    // A disc whose opacity falls from the centre to nothing at its rim.
    void Glow(float cx, float cy, float radius, const SColor& colour, float opacity)
    {
        Lay(colour, opacity, [=](float x, float y) {
            // The falloff is squared for a soft edge: halfway to the rim t is 0.5 and the coverage
            // 0.25.
            const float t = Clamp01(1.0f - hypotf(x - cx, y - cy) / radius);
            return t * t;
        });
    }
    void Ring(float cx, float cy, float radius, float width, const SColor& colour, float opacity)
    {
        Lay(colour, opacity, [=](float x, float y) {
            // The width straddles the radius: radius 10 and width 4 give a band from 8 to 12.
            return EdgeCoverage(fabsf(hypotf(x - cx, y - cy) - radius) - width * 0.5f);
        });
    }
    void Stroke(float x0, float y0, float x1, float y1, float width, const SColor& colour, float opacity)
    {
        Lay(colour, opacity, [=](float x, float y) { return EdgeCoverage(SegmentDistance(x, y, x0, y0, x1, y1) - width * 0.5f); });
    }
    // Four points: two crossed strokes that taper, with a soft core.
    void Star(float cx, float cy, float size, const SColor& colour, float opacity)
    {
        // The size is a divisor below, and callers may let it swing down to zero to make the star
        // vanish.
        if (size <= 0.0f)
            return;
        Lay(colour, opacity, [=](float x, float y) {
            const float dx = fabsf(x - cx), dy = fabsf(y - cy);
            // Folding the point into one eighth of the plane lets a single tapered arm stand for
            // all four.
            const float along = std::max(dx, dy), across = std::min(dx, dy);
            // The arm's half-width shrinks linearly to its tip: for size 10 it is 2.8 at the
            // centre and 1.4 at 5 pixels out.
            const float width = std::max(0.0f, 0.28f * size * (1.0f - along / size));
            // Past the tip the half-width stays at 0, which would still give pixels on the axis
            // half coverage, so the arm is cut off at size.
            return EdgeCoverage(across - width) * (along < size ? 1.0f : 0.0f);
        });
        Glow(cx, cy, size * 0.55f, colour, opacity);
    }
    void Store(CFrame* frame, CPaintRandom& random)     { m_Canvas.Store(frame, random); }

private:
    CCanvas m_Canvas;
};

// Eases a motion out: fast at first, settling at the end.
float EaseOut(float t)
{
    // Halfway through the time, three quarters of the way is done: 0.5 gives 0.75.
    return 1.0f - (1.0f - t) * (1.0f - t);
}

} // namespace

void CEffectPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int w = int(frame->GetWidth()), h = int(frame->GetHeight());
    // Half the shorter side, so that a distance of one reach from the centre still fits a picture
    // that is not square.
    const float cx = float(w) * 0.5f, cy = float(h) * 0.5f, reach = std::min(cx, cy);
    const SColor main = FromPixel(m_Main), second = FromPixel(m_Second);
    const float t = m_Phase, fade = 1.0f - t;
    CEffectCanvas canvas(w, h);
    // Every random draw happens before painting, in the same order for each frame, so that the
    // same seed places the same shards, rays and puffs in every frame of the animation.
    switch (m_Effect) {
    case EFFECT_RING_BURST: {
        float rays[8];
        for (float& ray : rays)
            ray = random.NextFloat();
        const float radius = reach * (0.25f + 0.65f * EaseOut(t));
        canvas.Glow(cx, cy, reach * 0.55f * (1.0f - 0.6f * t), second, fade * fade);
        for (int i = 0; i < 8; ++i) {
            // Rays are 45 degrees apart and the random part adds at most 22.5, so they look uneven
            // but never swap places or overlap in angle.
            const float angle = (float(i) + rays[i] * 0.5f) * kPi / 4.0f;
            const float from = radius * (0.55f + 0.2f * rays[i]), to = radius * (1.05f + 0.15f * rays[i]);
            canvas.Stroke(cx + cosf(angle) * from, cy + sinf(angle) * from, cx + cosf(angle) * to, cy + sinf(angle) * to,
                          1.6f, Mix(second, main, t), fade * 0.8f);
        }
        // The band thins from 5 pixels to 1 while it widens from 0.25 to 0.9 of the reach.
        canvas.Ring(cx, cy, radius, 1.0f + 4.0f * fade, Mix(second, main, 0.3f + 0.7f * t), powf(fade, 1.2f));
        break;
    }
    case EFFECT_SHARDS: {
        struct SShard
        {
            float m_Angle, m_Speed, m_Spin, m_Length, m_Shade;
        } shards[10];
        // Initialisers in braces are evaluated left to right, so the draws always go angle, speed,
        // spin, length, shade. Function arguments would have no such fixed order. The sparks and
        // puffs below rely on the same rule.
        for (SShard& s : shards)
            s = SShard{ random.NextFloat() * 2.0f * kPi, 0.55f + 0.45f * random.NextFloat(), (random.NextFloat() - 0.5f) * 6.0f,
                        3.5f + 3.5f * random.NextFloat(), random.NextFloat() };
        canvas.Glow(cx, cy + reach * 0.1f, reach * (0.35f + 0.5f * EaseOut(t)), second, 0.7f * fade);
        for (const SShard& s : shards) {
            const float distance = reach * 0.15f + reach * 0.75f * s.m_Speed * EaseOut(t);
            // The shards arc down a little as they fly.
            const float x = cx + cosf(s.m_Angle) * distance, y = cy + sinf(s.m_Angle) * distance + 6.0f * t * t;
            // Each shard starts out lying along its flight direction and has turned by up to 3
            // radians either way at the end.
            const float turn = s.m_Angle + s.m_Spin * t;
            const float dx = cosf(turn) * s.m_Length * 0.5f, dy = sinf(turn) * s.m_Length * 0.5f;
            const SColor wood = s.m_Shade < 0.5f ? Darken(main, 0.35f * s.m_Shade) : Lighten(main, 0.3f * (s.m_Shade - 0.5f));
            // The wider dark stroke goes first and the narrower one covers its middle, leaving an
            // outline of about 0.55 pixels on each side. The cubic fade keeps shards solid for
            // long: at half time the opacity is still 0.875.
            canvas.Stroke(x - dx, y - dy, x + dx, y + dy, 2.4f, Darken(wood, 0.45f), 1.0f - t * t * t);
            canvas.Stroke(x - dx, y - dy, x + dx, y + dy, 1.3f, wood, 1.0f - t * t * t);
        }
        break;
    }
    case EFFECT_SPARKS: {
        struct SSpark
        {
            float m_Angle, m_Speed;
        } sparks[14];
        for (SSpark& s : sparks)
            s = SSpark{ random.NextFloat() * 2.0f * kPi, 0.6f + 0.4f * random.NextFloat() };
        const float radius = reach * (0.3f + 0.6f * EaseOut(t));
        canvas.Glow(cx, cy, reach * 0.5f * fade, second, fade);
        canvas.Ring(cx, cy, radius, 1.0f + 2.0f * fade, main, fade);
        for (const SSpark& s : sparks) {
            const float head = reach * 0.9f * s.m_Speed * EaseOut(t) + reach * 0.1f;
            // The streak shortens as it fades. At the start the tail would fall at -0.25 of the
            // reach, on the far side of the centre, so it is held at 0.
            const float tail = std::max(0.0f, head - reach * 0.35f * fade);
            canvas.Stroke(cx + cosf(s.m_Angle) * tail, cy + sinf(s.m_Angle) * tail, cx + cosf(s.m_Angle) * head,
                          cy + sinf(s.m_Angle) * head, 1.4f, Mix(second, main, t), fade);
        }
        break;
    }
    case EFFECT_CONVERGE: {
        float glints[6];
        for (float& g : glints)
            g = random.NextFloat();
        const float radius = reach * (0.9f - 0.6f * EaseOut(t));
        // Zero at both ends of the run and 1 in the middle, so ring and glints appear and vanish
        // smoothly.
        const float swell = sinf(kPi * t);
        canvas.Ring(cx, cy, radius, 2.0f + 2.0f * swell, main, swell);
        for (int i = 0; i < 6; ++i) {
            // Glints sit 60 degrees apart with up to 36 degrees of scatter, and the whole set
            // turns by 1.5 radians while it closes in.
            const float angle = (float(i) + glints[i] * 0.6f) * kPi / 3.0f + t * 1.5f;
            canvas.Star(cx + cosf(angle) * radius, cy + sinf(angle) * radius, 3.0f + 2.5f * swell, second, swell);
        }
        // The product t * fade peaks at 0.25, so the factor 4 brings the strongest glow to 0.6 at
        // half time.
        canvas.Glow(cx, cy, reach * 0.4f, second, 0.6f * t * fade * 4.0f);
        break;
    }
    case EFFECT_LINKS: {
        // Two links of the chain part to either side, turning as they go; a glint where they met.
        const float apart = reach * 0.55f * EaseOut(t);
        // The squared time makes the links start level and fall faster and faster, while their
        // sideways motion slows down.
        const float drop = reach * 0.3f * t * t;
        const float opacity = 1.0f - t * t;
        canvas.Ring(cx - reach * 0.2f - apart, cy + drop, reach * 0.22f, 3.2f, Darken(main, 0.5f), opacity);
        canvas.Ring(cx - reach * 0.2f - apart, cy + drop, reach * 0.22f, 1.8f, main, opacity);
        canvas.Ring(cx + reach * 0.2f + apart, cy + drop, reach * 0.22f, 3.2f, Darken(main, 0.5f), opacity);
        canvas.Ring(cx + reach * 0.2f + apart, cy + drop, reach * 0.22f, 1.8f, main, opacity);
        // The glint ends by size, not opacity: it is largest at t = 0.3125 and has shrunk away by
        // 0.625, while the links are still visible.
        canvas.Star(cx, cy, reach * 0.6f * sinf(kPi * std::min(1.0f, t * 1.6f)), second, 1.0f);
        break;
    }
    case EFFECT_INK: {
        struct SPuff
        {
            float m_Angle, m_Distance, m_Size;
        } puffs[6];
        for (SPuff& p : puffs)
            p = SPuff{ random.NextFloat() * 2.0f * kPi, 0.15f + 0.3f * random.NextFloat(), 0.4f + 0.25f * random.NextFloat() };
        for (const SPuff& p : puffs) {
            const float distance = reach * p.m_Distance * (0.4f + EaseOut(t));
            // The opacity holds at 1 until fade drops below 0.625, at t = 0.375, so the ink swells
            // before it starts to thin.
            canvas.Glow(cx + cosf(p.m_Angle) * distance, cy + sinf(p.m_Angle) * distance,
                        reach * p.m_Size * (0.7f + 0.9f * EaseOut(t)), main, std::min(1.0f, 1.6f * fade));
        }
        canvas.Glow(cx, cy, reach * 0.3f * fade, second, fade);
        break;
    }
    case EFFECT_PULSE: {
        // Two swells in one run: the ring grows and fades, then again.
        const float beat = fmodf(t * 2.0f, 1.0f);
        const float strength = t >= 1.0f ? 0.0f : sinf(kPi * beat);
        canvas.Ring(cx, cy, reach * (0.55f + 0.3f * beat), 2.5f, main, strength);
        canvas.Ring(cx, cy, reach * (0.55f + 0.3f * beat), 1.0f, second, strength);
        break;
    }
    case EFFECT_ARROWS: {
        // A double-headed arrow across the two cells of the swap, rocking along its axis.
        const float strength = sinf(kPi * t);
        const float shift = sinf(2.0f * kPi * t) * 3.0f;
        const float half = reach * 0.8f;
        // The arrow is described once, along and across its axis, and this turns it into picture
        // coordinates for either orientation. Only the along part takes the rocking shift.
        auto at = [&](float along, float across, float& x, float& y) {
            x = m_Vertical ? cx + across : cx + along + shift;
            y = m_Vertical ? cy + along + shift : cy + across;
        };
        // The whole dark arrow is laid before the light one. Outlining stroke by stroke would draw
        // dark edges across the joints of the shaft and its barbs.
        for (int pass = 0; pass < 2; ++pass) {
            const float width = pass == 0 ? 5.0f : 2.6f;
            const SColor colour = pass == 0 ? Darken(main, 0.55f) : second;
            float x0, y0, x1, y1;
            at(-half, 0.0f, x0, y0);
            at(half, 0.0f, x1, y1);
            canvas.Stroke(x0, y0, x1, y1, width, colour, strength);
            for (float end : { -half, half }) {
                // The barbs start nearer the centre than the tip, so the step back changes sign
                // with the end.
                const float back = end < 0.0f ? end + reach * 0.3f : end - reach * 0.3f;
                for (float side : { -reach * 0.25f, reach * 0.25f }) {
                    float bx, by, ex, ey;
                    at(back, side, bx, by);
                    at(end, 0.0f, ex, ey);
                    canvas.Stroke(bx, by, ex, ey, width, colour, strength);
                }
            }
        }
        break;
    }
    case PARTICLE_BUBBLE: {
        // Whole until the last fifth, then it pops: a thinning, widening ring.
        const float pop = Clamp01((t - 0.8f) / 0.2f);
        // The bubble grows from 0.45 to 0.65 of the reach before the pop, which then stretches it
        // to 0.91.
        const float radius = reach * (0.45f + 0.25f * t) * (1.0f + 0.3f * pop);
        canvas.Disc(cx, cy, radius, SColor{ main.r, main.g, main.b, 0.25f }, 1.0f - pop);
        canvas.Ring(cx, cy, radius, 1.2f * (1.0f - 0.6f * pop), main, 1.0f - pop);
        // The highlight is kept at 0.6 pixels or more, so that it does not disappear in a small
        // picture.
        canvas.Disc(cx - radius * 0.4f, cy - radius * 0.4f, std::max(0.6f, radius * 0.22f), second, 1.0f - pop);
        break;
    }
    case PARTICLE_CHIP: {
        // Half a turn of random start covers every position, since the chip looks the same turned
        // end for end. It then spins three quarters of a turn.
        const float turn = random.NextFloat() * kPi + t * 1.5f * kPi;
        const float dx = cosf(turn) * reach * 0.6f, dy = sinf(turn) * reach * 0.6f;
        canvas.Stroke(cx - dx, cy - dy, cx + dx, cy + dy, 3.0f, Darken(main, 0.45f), 1.0f - t * t);
        canvas.Stroke(cx - dx, cy - dy, cx + dx, cy + dy, 1.6f, main, 1.0f - t * t);
        break;
    }
    case PARTICLE_SPARK:
        canvas.Star(cx, cy, reach * (0.3f + 0.7f * fade), Mix(second, main, t), fade);
        break;
    case PARTICLE_GLINT:
        canvas.Star(cx, cy, reach * (0.2f + 0.8f * sinf(kPi * t)), second, sinf(kPi * t));
        break;
    // A value outside the enum draws no shape, but the canvas is still stored below.
    default:
        break;
    }
    canvas.Store(frame, random);
}
