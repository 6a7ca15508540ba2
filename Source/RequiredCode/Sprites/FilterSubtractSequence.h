// The subtract filter whose subtrahend is a whole sequence: applied to the frames of another
// sequence in order, it subtracts frame i of the subtrahend from the i-th frame it is given.
#pragma once

#include "FrameFilter.h"

#include <stdint.h>

class CSequence;

class CFilterSubtractSequence : public CFrameFilter
{
public:
    explicit                CFilterSubtractSequence(CSequence* subtrahend);     // not owned; may be null
    CFrameFilter*           Clone() override;               // starts again at the first frame
    // A subtrahend with fewer frames than the frames given is fatal (exit code -1).
    bool                    Apply(CFrameInterface* frame, const CRect& unfilteredBounds) override;

    uint32_t                GetNextFrameIndex() const       { return m_NextFrameIndex; }

private:
    CSequence*              m_pSubtrahendSequence;  // not owned; null: nothing is subtracted
    uint32_t                m_NextFrameIndex;       // frames of the subtrahend used so far
};
