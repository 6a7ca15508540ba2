// Point balloons and their tuning object.
#include "PointBalloon.h"

#include "BlitTrans.h"
#include "Font.h"
#include "FontList.h"
#include "ListChoiceProperty.h"
#include "NamedGeneralObject.h"
#include "PropertyTypes.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "Sprite.h"
#include "SpriteList.h"
#include "TrackedAllocator.h"
#include "ValueProperties.h"

#include <assert.h>
#include <math.h>

namespace {

constexpr float kSecondsPerUpdate = 1.0f / 60.0f;

// Balloons made with a text so far.
int32_t g_BalloonCounter = 0;

} // namespace

// ---- the tuning object --------------------------------------------------------------------------

// The class registers from this unit's static initialiser; the properties in the order of the
// object's file and editor.
IMPLEMENT_CLASS_INFO(CPointBalloonDisplayOptions, 0.0f)
{
    CLASS_PROPERTY(CListProperty, "Font To Print With", nullptr, m_FontToPrintWith, PROPERTY_SHOWN, GetFontList(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CFloatProperty, "Display Time", "Seconds", m_DisplayTime, PROPERTY_SHOWN, 2.0f, nullptr, 0.0f,
                   50.0f, 0.1f);
    CLASS_PROPERTY(CFloatProperty, "Remain Opaque", "Percent", m_RemainOpaque, PROPERTY_SHOWN, 75.0f, nullptr, 0.0f,
                   100.0f, 0.1f);
    CLASS_PROPERTY(CFloatProperty, "Speed", "Pixels Per Second", m_Speed, PROPERTY_SHOWN, 10.0f, nullptr, 0.0f,
                   1000.0f, 1.0f);
    CLASS_PROPERTY(CFloatProperty, "Speed Increase Per Multiple Items", nullptr, m_SpeedIncreasePerMultipleItems,
                   PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 100.0f, 0.1f);
    CLASS_PROPERTY(CIntProperty, "Max Height To Draw At", nullptr, m_MaxHeightToDrawAt, PROPERTY_SHOWN, 600, nullptr,
                   0, 0);
}

CPointBalloonDisplayOptions::CPointBalloonDisplayOptions()
    : m_FontToPrintWith(0), m_DisplayTime(0.0f), m_RemainOpaque(0.0f), m_Speed(0.0f),
      m_SpeedIncreasePerMultipleItems(0.0f), m_MaxHeightToDrawAt(0)
{
    ResetToDefaults();
}

CPointBalloonDisplayOptions* GetPointBalloonDisplayOptions()
{
    static TNamedGeneralObject<CPointBalloonDisplayOptions> s_Options("Point Balloon Display Options");
    return s_Options.Get();
}

// ---- the behaviour ------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CPrintTextAI, 1.0f)
{
}

CPrintTextAI::CPrintTextAI()
    : CSpriteAIBackground(1, 1), m_RemainingTime(0.0f), m_SerialNumber(g_BalloonCounter)
{
    ResetToDefaults();
}

CPrintTextAI::CPrintTextAI(const CJString& text)
    : CSpriteAIBackground(1, 1), m_Text(text), m_RemainingTime(0.0f), m_SerialNumber(++g_BalloonCounter)
{
    ResetToDefaults();
}

int32_t CPrintTextAI::SGetBalloonCounter()
{
    return g_BalloonCounter;
}

void CPrintTextAI::SResetBalloonCounter()
{
    g_BalloonCounter = 0;
}

void CPrintTextAI::Init(CSprite* sprite)
{
    sprite->m_Damping = 1.0f;
    m_RemainingTime = GetPointBalloonDisplayOptions()->m_DisplayTime;
}

void CPrintTextAI::Update(CSprite* sprite, uintptr_t)
{
    const float increase = GetPointBalloonDisplayOptions()->m_SpeedIncreasePerMultipleItems;
    const float newer = float(g_BalloonCounter - m_SerialNumber);
    m_RemainingTime -= kSecondsPerUpdate * (1.0f + newer * increase);
    if (m_RemainingTime < 0.0f)
        sprite->AddFlags(SPRITE_DEAD);
}

float CPrintTextAI::GetAlpha() const
{
    const CPointBalloonDisplayOptions* options = GetPointBalloonDisplayOptions();
    // The share of the life in which the balloon fades. None at all ("Remain Opaque" 100, or a
    // "Display Time" of 0) would divide by zero, and 0 / 0 gives no number: such a balloon stays
    // opaque for as long as it lives.
    const float fading = (1.0f - options->m_RemainOpaque / 100.0f) * options->m_DisplayTime;
    if (!(fading > 0.0f))
        return 1.0f;
    const float alpha = m_RemainingTime / fading;
    if (!(alpha >= 0.0f))
        return 0.0f;
    return alpha < 1.0f ? alpha : 1.0f;
}

int32_t CPrintTextAI::GetTextTop(const CSprite* sprite, int32_t pointSize) const
{
    const CPointBalloonDisplayOptions* options = GetPointBalloonDisplayOptions();
    int32_t start = sprite->m_PixelPosition.y;
    if (start > options->m_MaxHeightToDrawAt)
        start = options->m_MaxHeightToDrawAt;
    // Wide, so that a balloon aged far past its end by many newer ones cannot overflow the sum.
    double rise = trunc((double(options->m_DisplayTime) - double(m_RemainingTime)) * double(options->m_Speed));
    const double top = double(start) - rise - double(pointSize);
    if (top < -1e9)
        return -1000000000;
    if (top > 1e9)
        return 1000000000;
    return int32_t(top);
}

void CPrintTextAI::Draw(CSprite* sprite, CFrameInterface* destination)
{
    if (m_Text.IsEmpty())
        return;
    CFont* font = GetFontList()->GetItem(uint32_t(GetPointBalloonDisplayOptions()->m_FontToPrintWith));
    if (!font)
        return;
    // The alpha lives on the one shared blit type: it goes back to opaque before anything else
    // draws with it.
    CBlitTrans& blit = CBlitTrans::SInstance();
    blit.SetAlpha(GetAlpha());
    font->DrawText(destination, sprite->m_PixelPosition.x, GetTextTop(sprite, font->GetPointSize()), m_Text,
                   TEXT_ALIGN_CENTER);
    blit.SetAlpha(1.0f);
}

// ---- spawning -----------------------------------------------------------------------------------

CSprite* SpawnPointBalloon(const CFPoint& point, const CJString& text, CSpriteList* frontList)
{
    assert(frontList && "the playfield hands in its front list");
    CSprite* sprite = new (__FILE__, __LINE__) CSprite;
    sprite->AddAI(new (__FILE__, __LINE__) CPrintTextAI(text));
    sprite->SetPosition(point.x, point.y);
    if (CSequence* sequence = GetSequenceList()->GetItem(0)) {
        sprite->SetSequence(sequence);
        sprite->SetBlitType(sequence->GetBlitType());
    }
    frontList->AddToFront(sprite);
    return sprite;
}
