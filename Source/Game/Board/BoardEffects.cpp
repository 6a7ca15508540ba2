// The board's effects table and its look-up.
#include "BoardEffects.h"

#include "FrameList.h"
#include "NamedGeneralObject.h"
#include "OptionalListProperty.h"
#include "ParticleGenerator.h"
#include "PropertyTypes.h"
#include "SequenceList.h"

// The property names keep the designer's spelling "Sequecne": object files name them so.
#define EFFECT_SEQUENCE(name, member)                                                             \
    CLASS_PROPERTY(COptionalListProperty, name, nullptr, member, PROPERTY_SUMMARY, GetSequenceList(), nullptr, \
                   nullptr, 0)
#define EFFECT_PARTICLES(name, member)                                                            \
    CLASS_PROPERTY(COptionalListProperty, name, nullptr, member, PROPERTY_SUMMARY,                \
                   GetParticleGeneratorInfoArray(), nullptr, nullptr, 0)
#define EFFECT_IMAGE(name, member)                                                                \
    CLASS_PROPERTY(COptionalListProperty, name, nullptr, member, PROPERTY_SUMMARY, GetFramesList(), nullptr, \
                   nullptr, 0)

// Apart from the two delays and the box count, each member registered here is an index into one of
// three lists: sequences, particle generators or frames. A sequence and the particles of the same
// event are separate choices, so either can be set without the other.
IMPLEMENT_CLASS_INFO(CBoardEffects, 1.0f)
{
    EFFECT_SEQUENCE("Lock Removed Sequecne", m_LockRemovedSequence);
    EFFECT_PARTICLES("Lock Removed Particles", m_LockRemovedParticles);
    EFFECT_SEQUENCE("Gem Matched Sequecne", m_GemMatchedSequence);
    EFFECT_PARTICLES("Gem Matched Particles", m_GemMatchedParticles);
    EFFECT_SEQUENCE("Gem Deleted Sequecne", m_GemDeletedSequence);
    EFFECT_PARTICLES("Gem Deleted Particles", m_GemDeletedParticles);
    EFFECT_SEQUENCE("Boxes/Box Remaining Hint Sequecne", m_BoxRemainingHintSequence);
    EFFECT_PARTICLES("Boxes/Box Remaining Hint Particles", m_BoxRemainingHintParticles);
    // The defaults of this and the next two properties (10, 6 and 3) repeat the constructor's
    // values. Change both places together, or a new object and one reset to its defaults will
    // differ.
    CLASS_PROPERTY(CFloatProperty, "Boxes/Box Remaining Hint Long Delay", "Seconds", m_BoxRemainingHintLongDelay,
                   PROPERTY_SUMMARY, 10.0f, nullptr, 0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CUintProperty, "Boxes/Box Remaining Short Delay Box Count Threshold", "Boxes",
                   m_ShortDelayBoxCountThreshold, PROPERTY_SUMMARY, 6u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CFloatProperty, "Boxes/Box Remaining Hint Short Delay", "Seconds", m_BoxRemainingHintShortDelay,
                   PROPERTY_SUMMARY, 3.0f, nullptr, 0.0f, 0.0f, 0.0f);
    EFFECT_SEQUENCE("Boxes/Box Destroyed Sequecne", m_BoxDestroyedSequence);
    EFFECT_PARTICLES("Boxes/Box Destroyed Particles", m_BoxDestroyedParticles);
    EFFECT_SEQUENCE("Boxes/Strong Box Destroyed Sequecne", m_StrongBoxDestroyedSequence);
    EFFECT_PARTICLES("Boxes/Strong Box Destroyed Particles", m_StrongBoxDestroyedParticles);
    EFFECT_SEQUENCE("Boxes/Box Restored Sequecne", m_BoxRestoredSequence);
    EFFECT_PARTICLES("Boxes/Box Restored Particles", m_BoxRestoredParticles);
    EFFECT_SEQUENCE("Boxes/Strong Box Restored Sequecne", m_StrongBoxRestoredSequence);
    EFFECT_PARTICLES("Boxes/Strong Box Restored Particles", m_StrongBoxRestoredParticles);
    EFFECT_SEQUENCE("Hints/Swap Hint Vertical Sequecne", m_SwapHintVerticalSequence);
    EFFECT_PARTICLES("Hints/Swap Hint Vertical Particles", m_SwapHintVerticalParticles);
    EFFECT_SEQUENCE("Hints/Swap Hint Horizontal Sequecne", m_SwapHintHorizontalSequence);
    EFFECT_PARTICLES("Hints/Swap Hint Horizontal Particles", m_SwapHintHorizontalParticles);
    EFFECT_IMAGE("Tile Selected", m_TileSelected);
    EFFECT_IMAGE("Tile Hover", m_TileHover);
    // The two edges are the ends of one inclusive run of frames that StepBoxEdge walks, so the
    // pictures between them must lie next to each other in the frame list.
    EFFECT_IMAGE("First Box Edge", m_FirstBoxEdge);
    EFFECT_IMAGE("Last Box Edge", m_LastBoxEdge);
}

// Unset choices start at -1 because 0 is a real position in a list.
CBoardEffects::CBoardEffects()
    : m_BoxRemainingHintSequence(-1), m_BoxRemainingHintParticles(-1), m_BoxRemainingHintLongDelay(10.0f),
      m_ShortDelayBoxCountThreshold(6), m_BoxRemainingHintShortDelay(3.0f), m_BoxDestroyedSequence(-1),
      m_BoxDestroyedParticles(-1), m_StrongBoxDestroyedSequence(-1), m_StrongBoxDestroyedParticles(-1),
      m_BoxRestoredSequence(-1), m_BoxRestoredParticles(-1), m_StrongBoxRestoredSequence(-1),
      m_StrongBoxRestoredParticles(-1), m_LockRemovedSequence(-1), m_LockRemovedParticles(-1),
      m_GemMatchedSequence(-1), m_GemMatchedParticles(-1), m_GemDeletedSequence(-1), m_GemDeletedParticles(-1),
      m_SwapHintVerticalSequence(-1), m_SwapHintVerticalParticles(-1), m_SwapHintHorizontalSequence(-1),
      m_SwapHintHorizontalParticles(-1), m_TileSelected(-1), m_TileHover(-1), m_FirstBoxEdge(-1), m_LastBoxEdge(-1)
{
}

// The threshold itself counts as few: with the defaults, 6 incomplete cells give the 3 second
// delay and 7 give the 10 second one.
float CBoardEffects::GetBoxRemainingHintDelay(uint32_t incompleteCells) const
{
    return incompleteCells <= m_ShortDelayBoxCountThreshold ? m_BoxRemainingHintShortDelay
                                                            : m_BoxRemainingHintLongDelay;
}

// Walks through the edge pictures with "no picture", written 0, as one more stop between the last
// and the first. With edges 10 to 13, steps of 1 from 0 give 10, 11, 12, 13, 0 and then 10 again;
// steps of -1 give the same round backwards.
int32_t CBoardEffects::StepBoxEdge(int32_t art, int32_t step) const
{
    // Without both edges (none, or the frame list's item 0, which art cannot tell from none)
    // there is no range to step through.
    if (m_FirstBoxEdge <= 0 || m_LastBoxEdge < m_FirstBoxEdge)
        return 0;
    // From no picture the size of the step does not matter, only its direction: 1 or more enters
    // at the first edge, 0 or less at the last.
    if (art == 0)
        return step >= 1 ? m_FirstBoxEdge : m_LastBoxEdge;
    // Added in 64 bits, since a large art plus a step could overflow 32 bits before the range test
    // sees it.
    int64_t next = int64_t(art) + step;
    // A step past either end lands on 0 and drops the excess: with edges 10 to 13, a step of 3
    // from 12 gives 0, not a picture further round. Only the result is tested, so an art outside
    // the run can step into it. Passing the test also means the result fits the 32-bit return
    // type.
    if (next < m_FirstBoxEdge || next > m_LastBoxEdge)
        return 0;
    return int32_t(next);
}

CBoardEffects* GetBoardEffects()
{
    // Built on the first call, not at program start, so the table does not depend on the order in
    // which other globals are set up. Later calls share this one holder.
    static TNamedGeneralObject<CBoardEffects> s_Effects("Board Effects");
    return s_Effects.Get();
}
