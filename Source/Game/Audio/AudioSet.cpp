/*
 * Implements the cues that make no sound themselves but play other cues of the audio list. A set
 * picks one of its members, at random or in turn; a modifier multiplies the pitch or volume ratio
 * it was given and passes the result on. Since the target may be a composite too, plays nest and
 * their ratios multiply. Each Play first enters a CCompositePlay, which counts the nesting in
 * globals shared by all composites and ends a chain that runs too deep. The globals have no lock,
 * so cues have to be played from one thread.
 */
#include "AudioSet.h"

#include "ArrayProperty.h"
#include "AudioArray.h"
#include "Formula.h"
#include "ListChoiceProperty.h"
#include "PropertyTypes.h"
#include "RandomGenerator.h"

#include <stdio.h>

// Cue references are indexes of the audio list, held unsigned: an index the list lacks plays
// nothing.
template <>
struct TPropertyAcceptsMember<CListProperty, uint32_t> : std::true_type {};

namespace {

// Back at 0 once the outermost play has returned.
uint32_t g_CompositeDepth = 0;          // composites now playing, one inside the other
bool     g_DepthReported = false;       // the cut-off of the running outermost play was reported

// Counts one composite into the running play. A play nested deeper than the limit is refused,
// and the outermost play reports that once, naming the cue it refused.
class CCompositePlay
{
public:
    // Counts up even when the play is refused, so the destructor can always count down. The play
    // that brings the depth to exactly kMaxNestedCompositeCues is still allowed; the next one
    // inside it is not.
    explicit CCompositePlay(CAudio* cue) : m_Allowed(++g_CompositeDepth <= kMaxNestedCompositeCues)
    {
        if (m_Allowed || g_DepthReported)
            return;
        g_DepthReported = true;
        CAudioArray& cues = GetAudioArray();
        // A cue that is not in the list has no name there; the message then gives its class name.
        const int32_t index = cues.FindObject(cue);
        const char* name = index >= 0 ? cues.GetName(uint32_t(index)) : nullptr;
        fprintf(stderr, "The audio \"%s\" was not played: it is nested more than %u sets and modifiers deep, "
                        "so it most likely refers to itself.\n",
                name ? name : cue->GetClassInfo()->GetClassName(), kMaxNestedCompositeCues);
    }
    ~CCompositePlay()
    {
        // When the outermost play ends the report is armed again, so a later play that nests too
        // deep gets a message of its own.
        if (--g_CompositeDepth == 0)
            g_DepthReported = false;
    }
    // A copy would count down a second time for a single count up.
    CCompositePlay(const CCompositePlay&) = delete;
    CCompositePlay& operator=(const CCompositePlay&) = delete;

    bool Allowed() const { return m_Allowed; }

private:
    bool m_Allowed;
};

void PlayCue(uint32_t index, const CAudioPlayParams& params)
{
    GetAudioArray().PlayByIndex(index, params);
}

// Between the two limits in either order.
float DrawFactor(float a, float b)
{
    // The limits are sorted first, so a lower limit set above the higher one still works: 1.2 and
    // 0.8 draw between 0.8 and 1.2.
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    return GetRandomGenerator().NextFloat(lo, hi);
}

} // namespace

// ---- the sets ------------------------------------------------------------------------------------

IMPLEMENT_ABSTRACT_CLASS_INFO(CAudioSet, 0.0f)
{
    CListProperty* member = ELEMENT_PROPERTY(CListProperty, uint32_t, "Audio", PROPERTY_SHOWN, &GetAudioArray(),
                                             nullptr, nullptr, 0);
    CLASS_ARRAY_PROPERTY("Audio Set", m_AudioIndexSet, PROPERTY_SHOWN, nullptr, member)
        ->SetAlternativeName("Random List");
}

CAudioSet::~CAudioSet()
{
    // Each cue class here makes this call in its own destructor, because its members are already
    // gone when the base destructor runs.
    DestructOwnProperties();
}

IMPLEMENT_CLASS_INFO(CAudioRandomFromSet, 0.0f)
{
    SGetClassInfo()->SetCategory("Set");
    SGetClassInfo()->SetDescription(
        "Pick which audio to play at random.  Each time this audio is played it randomly decides with audio "
        "to play next.  It is posable for onc audio to be play twice in a row or more and another audio to "
        "never play.");
}

CAudioRandomFromSet::~CAudioRandomFromSet()
{
    DestructOwnProperties();
}

void CAudioRandomFromSet::Play(const CAudioPlayParams& params)
{
    // Has to be a named local: it must live until Play returns so that the plays started by
    // PlayCue are counted inside this one.
    CCompositePlay play(this);
    if (!play.Allowed())
        return;
    const uint32_t count = m_AudioIndexSet.GetCount();
    // Must come before the draw: with no members, count - 1 would wrap round instead of giving a
    // last index.
    if (count == 0)
        return;
    // For 4 members the range is 0 to 3. Nothing is remembered between plays, so the same member
    // may come up again at once.
    const int32_t chosen = GetRandomGenerator().NextInRange(0, int32_t(count - 1));
    PlayCue(m_AudioIndexSet[uint32_t(chosen)], params);
}

IMPLEMENT_CLASS_INFO(CAudioSeriesFromSet, 0.0f)
{
    SGetClassInfo()->SetCategory("Set");
    SGetClassInfo()->SetDescription(
        "Play a different audio each time this audio is executed.  The audio are played in sequential order.");
    CLASS_PROPERTY(CUintProperty, "Debug/Next Set Index", "", m_NextSetIndex, PROPERTY_SHOWN, 0u, nullptr, 0u, 0u)
        ->SetFormula(&g_OneBasedFormula, "");
}

CAudioSeriesFromSet::~CAudioSeriesFromSet()
{
    DestructOwnProperties();
}

void CAudioSeriesFromSet::Play(const CAudioPlayParams& params)
{
    CCompositePlay play(this);
    if (!play.Allowed())
        return;
    const uint32_t count = m_AudioIndexSet.GetCount();
    // The index is left at the count after the last member and goes back to 0 only here, on the
    // next play: with 3 members it runs 0, 1, 2, then 3 becomes 0. This also catches a set that
    // was shortened in the meantime.
    if (m_NextSetIndex >= count)
        m_NextSetIndex = 0;
    // Comes before the member is read, so a reordering done by OnNewPass already holds for the
    // first cue of the pass. It is called for an empty set too, so an override has to cope with no
    // members.
    if (m_NextSetIndex == 0)
        OnNewPass();
    if (count == 0)
        return;
    const uint32_t member = m_AudioIndexSet[m_NextSetIndex];
    // Moved on before the cue plays: a silent turn uses up its place as well, and if the cue leads
    // back to this set, the inner play takes the next member and not the same one.
    ++m_NextSetIndex;
    // The list's first cue stands for a silent turn.
    if (member != 0)
        PlayCue(member, params);
}

IMPLEMENT_CLASS_INFO(CAudioShuffledFromSet, 0.0f)
{
    SGetClassInfo()->SetCategory("Set");
    SGetClassInfo()->SetDescription(
        "Play a different audio each time this audio is played.  The audio are done in RANDOM order.  An audio "
        "is never played twice in a row and no audio is played a second time until all the audio have been "
        "played at least once.  This does not pick any audio at random.  Instead it does each audio in a "
        "random order.");
}

CAudioShuffledFromSet::~CAudioShuffledFromSet()
{
    DestructOwnProperties();
}

// Shuffles the member list itself, so the order the members had before is not kept. It works by
// swaps alone, so no member is lost or doubled and a pass still goes through each entry once. An
// empty set skips the loop and draws nothing.
void CAudioShuffledFromSet::OnNewPass()
{
    const uint32_t count = m_AudioIndexSet.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        // Drawn from the whole list, so j may equal i, which leaves the entry in place. With 5, 8,
        // 9 and i = 0, j = 2 the list becomes 9, 8, 5.
        const uint32_t j = g_RandomGeneratorB.NextBelow(count);
        const uint32_t held = m_AudioIndexSet[i];
        m_AudioIndexSet[i] = m_AudioIndexSet[j];
        m_AudioIndexSet[j] = held;
    }
}

// ---- the modifiers -------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CAudioRandomFrequency, 0.0f)
{
    SGetClassInfo()->SetCategory("Frequency");
    CLASS_PROPERTY(CListProperty, "Audio", nullptr, m_Audio, PROPERTY_SHOWN, &GetAudioArray(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CFloatProperty, "Lower Pitch Ratio Limit", nullptr, m_LowerPitchRatio, PROPERTY_SHOWN, 1.0f,
                   nullptr, 0.0f, 2.0f, 0.01f);
    CLASS_PROPERTY(CFloatProperty, "Higher Pitch Ratio Limit", nullptr, m_HigherPitchRatio, PROPERTY_SHOWN, 1.0f,
                   nullptr, 0.0f, 2.0f, 0.01f);
}

CAudioRandomFrequency::~CAudioRandomFrequency()
{
    DestructOwnProperties();
}

void CAudioRandomFrequency::Play(const CAudioPlayParams& params)
{
    CCompositePlay play(this);
    if (!play.Allowed())
        return;
    // Works on a copy because the parameters belong to the caller and may be the shared SPlain
    // object.
    CAudioPlayParams changed = params;
    // A new factor is drawn on each play and multiplied with the incoming ratio: 0.5 with a factor
    // of 1.2 passes on 0.6. The volume ratio goes through unchanged.
    changed.m_PitchRatio = params.m_PitchRatio * DrawFactor(m_LowerPitchRatio, m_HigherPitchRatio);
    PlayCue(m_Audio, changed);
}

IMPLEMENT_CLASS_INFO(CAudioAdjustFrequency, 0.0f)
{
    SGetClassInfo()->SetCategory("Frequency");
    CLASS_PROPERTY(CListProperty, "Audio", nullptr, m_Audio, PROPERTY_SHOWN, &GetAudioArray(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CFloatProperty, "Pitch Ratio", nullptr, m_PitchRatio, PROPERTY_SHOWN, 1.0f, nullptr, 0.0f, 2.0f,
                   0.01f);
}

CAudioAdjustFrequency::~CAudioAdjustFrequency()
{
    DestructOwnProperties();
}

void CAudioAdjustFrequency::Play(const CAudioPlayParams& params)
{
    CCompositePlay play(this);
    if (!play.Allowed())
        return;
    CAudioPlayParams changed = params;
    // Multiplying lets nested modifiers add up: two of 0.5, one inside the other, play the sound
    // at 0.25 of its base frequency.
    changed.m_PitchRatio = params.m_PitchRatio * m_PitchRatio;
    PlayCue(m_Audio, changed);
}

IMPLEMENT_CLASS_INFO(CAudioAdjustVolume, 0.0f)
{
    SGetClassInfo()->SetCategory("Volume");
    CLASS_PROPERTY(CListProperty, "Audio", nullptr, m_Audio, PROPERTY_SHOWN, &GetAudioArray(), nullptr, nullptr, 0);
    CFloatProperty* volume = CLASS_PROPERTY(CFloatProperty, "Volume", nullptr, m_Volume, PROPERTY_SHOWN, 1.0f,
                                            nullptr, 0.0f, 5.0f, 1.0f);
    volume->SetFormula(&g_PercentFormula, "Percentage");
    volume->SetDescription("Change the volume of the Audio to be played.\n"
                           "NOTE: No sound will actually play louder than its recorded volume.");
}

CAudioAdjustVolume::~CAudioAdjustVolume()
{
    DestructOwnProperties();
}

void CAudioAdjustVolume::Play(const CAudioPlayParams& params)
{
    CCompositePlay play(this);
    if (!play.Allowed())
        return;
    CAudioPlayParams changed = params;
    // The product is not limited here, so a volume of 2.0 can make up for an outer 0.5 and pass on
    // 1.0. The limit of 0 to 1 applies to the final ratio, not to each step.
    changed.m_VolumeRatio = params.m_VolumeRatio * m_Volume;
    PlayCue(m_Audio, changed);
}

// Filed with the pitch modifiers in the editor's class menu.
IMPLEMENT_CLASS_INFO(CAudioRandomVolume, 0.0f)
{
    SGetClassInfo()->SetCategory("Frequency");
    CLASS_PROPERTY(CListProperty, "Audio", nullptr, m_Audio, PROPERTY_SHOWN, &GetAudioArray(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CFloatProperty, "Lower Volume Ratio Limit", nullptr, m_LowerVolumeRatio, PROPERTY_SHOWN, 1.0f,
                   nullptr, 0.0f, 2.0f, 0.01f);
    CLASS_PROPERTY(CFloatProperty, "Higher Volume Ratio Limit", nullptr, m_HigherVolumeRatio, PROPERTY_SHOWN, 1.0f,
                   nullptr, 0.0f, 2.0f, 0.01f);
}

CAudioRandomVolume::~CAudioRandomVolume()
{
    DestructOwnProperties();
}

void CAudioRandomVolume::Play(const CAudioPlayParams& params)
{
    CCompositePlay play(this);
    if (!play.Allowed())
        return;
    CAudioPlayParams changed = params;
    // As with the random pitch, each play draws anew: an incoming 0.8 with a factor of 0.5 passes
    // on 0.4, and the pitch ratio stays as it came.
    changed.m_VolumeRatio = params.m_VolumeRatio * DrawFactor(m_LowerVolumeRatio, m_HigherVolumeRatio);
    PlayCue(m_Audio, changed);
}
