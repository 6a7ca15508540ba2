// The subtract filter over a subtrahend sequence.
#include "FilterSubtractSequence.h"

#include "Console.h"
#include "FrameFilters.h"
#include "Sequence.h"
#include "TrackedAllocator.h"

CFilterSubtractSequence::CFilterSubtractSequence(CSequence* subtrahend)
    : CFrameFilter(FRAME_FILTER_SUBTRACT), m_pSubtrahendSequence(subtrahend), m_NextFrameIndex(0)
{
}

CFrameFilter* CFilterSubtractSequence::Clone()
{
    // Both filters then point at the same sequence, so it must outlive the copy as well.
    return new (__FILE__, __LINE__) CFilterSubtractSequence(m_pSubtrahendSequence);
}

bool CFilterSubtractSequence::Apply(CFrameInterface* frame, const CRect& unfilteredBounds)
{
    // An empty sequence has to leave here: at index 0 it would already meet the fatal test below,
    // since 0 >= 0.
    if (!m_pSubtrahendSequence || m_pSubtrahendSequence->GetFrameCount() == 0)
        return true;
    if (m_NextFrameIndex >= m_pSubtrahendSequence->GetFrameCount()) {
        ShowSystemMessage("Fatal Error", "There were less frames is the sequence you were subtracting than in the "
                                         "sequence you were subtracting from.");
        ExitFatal();
    }
    // The index moves on even when the frame is null, so later frames still meet the subtrahend
    // frame of their own number.
    CFrame* subtrahend = m_pSubtrahendSequence->GetFrame(m_NextFrameIndex++);
    if (!subtrahend)
        return true;
    // The frame form of the filter does the subtraction itself.
    CFilterSubtract single(subtrahend);
    return single.Apply(frame, unfilteredBounds);
}
