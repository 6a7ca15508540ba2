// The competitive results' score totem.
#include "FlocktapTotem.h"

#include "BlitType.h"
#include "FlocktapRules.h"
#include "Frame.h"
#include "FrameInterface.h"
#include "FrameList.h"
#include "ListChoiceProperty.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <math.h>

namespace {

// One set of values for all totems, handed over by SetDrawParameters and read by Draw. The start
// values must match those in SResetDrawParameters.
int32_t g_PlayerSlot = 0;
float   g_Fill = 1.0f;
float   g_WinnerProgress = 0.0f;

// The clip rectangle's fixed sides: far beyond any picture, so that only the bottom cuts.
const int32_t kClipReach = 9999;

// Brings a 64-bit sum of screen coordinates back into 32 bits: 2147483647 + 10 gives INT32_MAX
// instead of wrapping round to a negative position.
int32_t Saturate(int64_t value)
{
    if (value < INT32_MIN)
        return INT32_MIN;
    if (value > INT32_MAX)
        return INT32_MAX;
    return int32_t(value);
}

} // namespace

// The class registers from this unit's static initialiser, so that overlay data can name it.
IMPLEMENT_CLASS_INFO(CFrameOverlayFlocktapTotem, 0.0f)
{
    CLASS_PROPERTY(CPointProperty, "Totem Center", nullptr, m_TotemCenter, PROPERTY_SHOWN, 0, 0, nullptr);
    CLASS_PROPERTY(CListProperty, "Mouth Frame", nullptr, m_MouthFrame, PROPERTY_SHOWN, GetFramesList(), nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Totem Frame", nullptr, m_TotemFrame, PROPERTY_SHOWN, GetFramesList(), nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CPointProperty, "Fill Position", nullptr, m_FillPosition, PROPERTY_SHOWN, 0, 0, nullptr);
    CLASS_PROPERTY(CListProperty, "Fill Frame", nullptr, m_FillFrame, PROPERTY_SHOWN, GetFramesList(), nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CIntProperty, "Totem Winner Boost", "Pixels", m_TotemWinnerBoost, PROPERTY_SHOWN, 0, nullptr, 0,
                   0);
    CLASS_PROPERTY(CIntProperty, "Totem Retract Amount", "Pixels", m_TotemRetractAmount, PROPERTY_SHOWN, 0, nullptr,
                   0, 0);
    CLASS_PROPERTY(CIntProperty, "Totem Clip Y", "Pixels", m_TotemClipY, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CBoolProperty, "No Winner Boost", nullptr, m_NoWinnerBoost, PROPERTY_SHOWN, 0u, nullptr);
}

CFrameOverlayFlocktapTotem::CFrameOverlayFlocktapTotem()
    : m_TotemFrame(0), m_MouthFrame(0), m_FillFrame(0), m_TotemWinnerBoost(0), m_TotemRetractAmount(0),
      m_TotemClipY(0), m_NoWinnerBoost(0)
{
    // Also sets the two points, which the initialiser list leaves out, to their property default
    // of 0, 0.
    ResetToDefaults();
}

// Has to be called before each player's Draw, since the values stay in force and the next column
// would otherwise repeat the last player's tint and height.
void CFrameOverlayFlocktapTotem::SetDrawParameters(int32_t playerSlot, float fill, float winnerProgress)
{
    g_PlayerSlot = playerSlot;
    g_Fill = fill;
    g_WinnerProgress = winnerProgress;
}

int32_t CFrameOverlayFlocktapTotem::GetPlayerSlot()         { return g_PlayerSlot; }
float CFrameOverlayFlocktapTotem::GetFill()                 { return g_Fill; }
float CFrameOverlayFlocktapTotem::GetWinnerProgress()       { return g_WinnerProgress; }

void CFrameOverlayFlocktapTotem::SResetDrawParameters()
{
    SetDrawParameters(0, 1.0f, 0.0f);
}

// With a retract amount of 100 and a boost of 20, fill 0 gives 20 + 80 = 100, fill 0.5 gives 20 +
// 40 = 60 and fill 1 gives 20. As the winner's progress goes from 0 to 1, a full totem moves on
// from 20 to 0. With m_NoWinnerBoost set, the same fills give 100, 50 and 0.
int32_t CFrameOverlayFlocktapTotem::GetTotemOffset(float fill, float winnerProgress) const
{
    // A fill that is no number (every total 0) draws as an empty totem.
    if (isnan(fill))
        fill = 0.0f;
    // 64 bits wide because the difference of two 32-bit properties may not fit into 32.
    int64_t retract = m_TotemRetractAmount;
    int64_t boost = 0;
    if (!m_NoWinnerBoost) {
        boost = m_TotemWinnerBoost;
        // Taken off the retract amount because the boost is added back below; an empty totem thus
        // still sits exactly the retract amount under the centre.
        retract -= boost;
        // Only an exact full share (the winner and whoever ties with the winner) rises further.
        if (winnerProgress > 0.0f && fill == 1.0f)
            boost = int64_t(float(boost) * (1.0f - winnerProgress));
    }
    // Halves go to the larger magnitude.
    const double fall = round(double(retract) * double(1.0f - fill));
    const double sum = double(boost) + fall;
    // The limits are tested while the sum is still a double, as converting a value outside the
    // int32_t range is undefined.
    if (sum < double(INT32_MIN))
        return INT32_MIN;
    if (sum > double(INT32_MAX))
        return INT32_MAX;
    return int32_t(sum);
}

// The order of drawing is the stacking order: the totem comes last and covers the mouth and the
// fill where they overlap. A frame that the list does not give leaves out only its own picture.
void CFrameOverlayFlocktapTotem::Draw(CFrameOverlayDrawContext& context)
{
    CFrameInterface* target = context.m_pTarget;
    if (!target)
        return;
    CBlitType* mask = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    CFrameList* frames = GetFramesList();

    if (CFrame* mouth = frames->GetItem(uint32_t(m_MouthFrame)))
        target->BlitAt(mouth, m_TotemCenter.x, m_TotemCenter.y, mask);

    if (CFrame* fill = frames->GetItem(uint32_t(m_FillFrame))) {
        const CPixelColor& tint = GetFlocktapRules()->GetPlayerOutlineColor(uint32_t(g_PlayerSlot));
        // The share g_Fill plays no part here: this picture keeps its place and takes only the
        // player's colour, while the totem's height shows the score.
        CBlitXParams params(fill, float(m_FillPosition.x), float(m_FillPosition.y), 0.0f, 1.0f, 1.0f, tint, 0, 0.0f,
                            0.0f, 1);
        target->BlitX(params);
    }

    if (CFrame* totem = frames->GetItem(uint32_t(m_TotemFrame))) {
        const int32_t y = Saturate(int64_t(m_TotemCenter.y) + GetTotemOffset(g_Fill, g_WinnerProgress));
        CRect clip;
        // The cut is measured from the centre, not from the totem, so it stays put while the
        // picture slides. With a centre y of 300, a clip of 40 and an offset of 60, the hot spot
        // lies at 360 and the cut at 340.
        clip.Set(-kClipReach, -kClipReach, kClipReach, Saturate(int64_t(m_TotemCenter.y) + m_TotemClipY));
        target->BlitAtClipped(totem, m_TotemCenter.x, y, clip, mask);
    }
}
