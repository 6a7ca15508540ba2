#include "ScenePainter.h"
#include "PaintKit.h"

#include "PropertyTypes.h"
#include "ValueProperties.h"

using namespace paint;

IMPLEMENT_CLASS_INFO(CSeascapePainter, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Horizon", "Pixels", m_Horizon, PROPERTY_SHOWN, 150, nullptr, 0, 4096);
    CLASS_PROPERTY(CPointProperty, "Calm Top Left", nullptr, m_CalmTopLeft, PROPERTY_SHOWN, 0, 0, nullptr);
    CLASS_PROPERTY(CPointProperty, "Calm Bottom Right", nullptr, m_CalmBottomRight, PROPERTY_SHOWN, 0, 0, nullptr);
    CLASS_PROPERTY(CColorProperty, "Sky", nullptr, m_Sky, PROPERTY_SHOWN, 236, 214, 170, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Shallow", nullptr, m_Shallow, PROPERTY_SHOWN, 36, 124, 150, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Deep", nullptr, m_Deep, PROPERTY_SHOWN, 6, 26, 48, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Sand", nullptr, m_Sand, PROPERTY_SHOWN, 150, 128, 92, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Calm", nullptr, m_Calm, PROPERTY_SHOWN, 0, 0, 0, 0, CColorProperty::Setter())
        ->SetHasAlpha(true);
}

CSeascapePainter::CSeascapePainter()    { ResetToDefaults(); }
CSeascapePainter::~CSeascapePainter()   { DestructOwnProperties(); }

namespace {

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

float SmoothStep(float edge0, float edge1, float x)
{
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

void CSeascapePainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int width = int(frame->GetWidth()), height = int(frame->GetHeight());
    CCanvas canvas(width, height);
    const SColor sky = FromPixel(m_Sky), shallow = FromPixel(m_Shallow), deep = FromPixel(m_Deep), sand = FromPixel(m_Sand);
    const float horizon = float(m_Horizon);
    const float sunX = width * 0.5f, sunY = horizon - 34.0f;
    CTileNoise ripples[3] = { CTileNoise(8, random), CTileNoise(16, random), CTileNoise(32, random) };
    // Kelp: a few strands on either side, each a swaying line of leaves.
    struct SKelp
    {
        float m_X, m_Phase, m_Top;
    };
    std::vector<SKelp> kelp;
    for (int i = 0; i < 7; ++i) {
        const bool left = i % 2 == 0;
        const float x = left ? 20.0f + random.NextFloat() * 170.0f : width - 20.0f - random.NextFloat() * 170.0f;
        kelp.push_back(SKelp{ x, random.NextFloat() * 6.28f, height * (0.42f + random.NextFloat() * 0.25f) });
    }
    const CRect calm = [this] {
        CRect r;
        r.Set(m_CalmTopLeft.x, m_CalmTopLeft.y, m_CalmBottomRight.x, m_CalmBottomRight.y);
        return r;
    }();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float fx = float(x), fy = float(y);
            SColor c;
            if (fy < horizon) {
                // The sky: warm near the sun and the horizon, paler above; the sun's disc and glow.
                const float up = fy / horizon;
                c = Mix(Lighten(SColor{ 0.55f, 0.72f, 0.86f, 1.0f }, 0.1f), sky, up * up);
                const float d = hypotf(fx - sunX, fy - sunY);
                c = Mix(c, SColor{ 1.0f, 0.93f, 0.72f, 1.0f }, Clamp01(1.0f - d / 160.0f) * 0.55f);
                c = Mix(c, SColor{ 1.0f, 0.97f, 0.86f, 1.0f }, SmoothStep(31.0f, 28.0f, d));
            } else {
                const float depth = (fy - horizon) / (height - horizon);
                c = Mix(shallow, deep, powf(depth, 0.8f));
                // Ripples near the surface and the sun's glitter on them.
                const float n = TileFractal(ripples, width, height, x, y * 4);
                const float near = Clamp01(1.0f - (fy - horizon) / 70.0f);
                c = Mix(c, Lighten(c, 0.35f), near * n * 0.6f);
                const float glitter = Clamp01(1.0f - fabsf(fx - sunX) / (40.0f + (fy - horizon) * 0.8f)) * near;
                c = Mix(c, SColor{ 1.0f, 0.95f, 0.8f, 1.0f }, glitter * n * 0.7f);
                // Shafts of light fanning down from the surface, fading with depth.
                const float angle = (fx - sunX) / (fy - horizon + 120.0f);
                const float shaft = powf(0.5f + 0.5f * sinf(angle * 9.0f + sinf(angle * 3.0f) * 2.0f), 6.0f);
                c = Mix(c, Lighten(c, 0.4f), shaft * Clamp01(1.0f - depth * 1.4f) * 0.35f);
                // Dunes along the bottom; flat and even on the calm area.
                const float calmWeight = SmoothStep(60.0f, 0.0f, std::max({ float(calm.left) - fx, fx - float(calm.right), 0.0f }));
                const float dune = height - 70.0f + (14.0f * sinf(fx * 0.013f + 1.0f) + 8.0f * sinf(fx * 0.031f)) * (1.0f - calmWeight) -
                                   10.0f * calmWeight;
                if (fy > dune) {
                    const float s = Clamp01((fy - dune) / 60.0f);
                    SColor ground = Mix(Darken(sand, 0.45f), Darken(sand, 0.7f), s);
                    ground = Mix(ground, Lighten(ground, 0.2f), n * 0.3f * (1.0f - calmWeight));
                    c = Mix(c, ground, SmoothStep(dune, dune + 3.0f, fy));
                }
                // Kelp strands.
                for (const SKelp& k : kelp) {
                    if (fy < k.m_Top)
                        continue;
                    const float sway = sinf(fy * 0.02f + k.m_Phase) * 10.0f * (height - fy) / height;
                    // Leaves widen and narrow along the strand, which tapers to its tip.
                    const float leaf = (3.0f + 2.5f * (0.5f + 0.5f * sinf(fy * 0.09f + k.m_Phase))) *
                                       SmoothStep(k.m_Top, k.m_Top + 40.0f, fy);
                    const float inside = Clamp01(leaf - fabsf(fx - (k.m_X + sway)));
                    if (inside > 0.0f)
                        c = Mix(c, Mix(SColor{ 0.10f, 0.24f, 0.16f, 1.0f }, SColor{ 0.05f, 0.12f, 0.10f, 1.0f }, depth), inside * 0.9f);
                }
            }
            // The calm area: one even tone, darker than the scene so that the bar reads on it, blending
            // into the scene over 16 pixels around it. The loading display clears its animation's
            // rectangle to black before it draws a frame: a black calm area hides that rectangle.
            const float outside = std::max({ float(calm.left) - fx, fx - float(calm.right - 1), float(calm.top) - fy,
                                             fy - float(calm.bottom - 1), 0.0f });
            const SColor calmTone = m_Calm.m_Alpha ? FromPixel(m_Calm) : Darken(Mix(deep, sand, 0.15f), 0.1f);
            c = Mix(c, calmTone, SmoothStep(16.0f, 0.0f, outside));
            c.a = 1.0f;
            canvas.At(x, y) = c;
        }
    canvas.Store(frame, random);
}
