/*
 * Turns a play request into the start of one sound: the pitch ratio scales the copy's base
 * frequency, the volume ratio becomes an attenuation, and both are set on an available copy before
 * it starts.
 */
#include "AudioSound.h"

#include "ListChoiceProperty.h"
#include "Sound.h"
#include "SoundDevice.h"
#include "SoundList.h"

#include <math.h>

IMPLEMENT_CLASS_INFO(CAudioSound, 0.0f)
{
    SGetClassInfo()->SetCategory("Automatic");
    CLASS_PROPERTY(CListProperty, "Sound", nullptr, m_Sound, PROPERTY_SHOWN, &GetSoundList(), nullptr,
                   nullptr, 0);
}

CAudioSound::~CAudioSound()
{
    DestructOwnProperties();
}

int32_t CAudioSound::SFrequency(int32_t baseFrequency, float pitchRatio)
{
    return TruncateToInt32((float)baseFrequency * pitchRatio, 0);
}

int32_t CAudioSound::SAttenuation(float volumeRatio)
{
    float v = volumeRatio;
    if ((double)v < 0.0)
        v = 0.0f;
    else if ((double)v > 1.0)
        v = 1.0f;
    // A ratio of 1 gives 0 and a ratio of 0 gives -3333; 0.5 gives 1666.5 - 3333 = -1666.5,
    // truncated to -1666.
    return TruncateToInt32(3333.0f * v - 3333.0f, kSilentAttenuation);
}

void CAudioSound::Play(const CAudioPlayParams& params)
{
    // NaN would pass the clamp and has no integer; an infinite pitch has no frequency.
    if (!isfinite(params.m_PitchRatio) || !isfinite(params.m_VolumeRatio))
        return;
    CSound* sound = GetSoundList().GetSound((uint32_t)m_Sound);
    if (!sound)
        return;
    // With no copy to use, the request is dropped, not kept for later.
    CSound* copy = sound->GetAnAvailableCopy();
    if (!copy)
        return;
    copy->SetFrequency(SFrequency(copy->GetBaseFrequency(), params.m_PitchRatio));
    copy->SetAttenuation(SAttenuation(params.m_VolumeRatio));
    copy->Play(0);
}
