// The sequence window.
#include "SequenceWindow.h"

#include "Frame.h"
#include "OffsetClippedProxyFrame.h"
#include "Sequence.h"
#include "SequenceList.h"

#include <math.h>

// Plays a sequence by keeping a fractional frame position, which Update advances by rate times
// seconds and Draw rounds to a frame index. Both constructors end in SetSequence, which caches the
// rate and restarts the position. Update and Draw round through the same SRoundOutward, so the
// wrap test and the picture drawn agree on the index.
CSequenceWindow::CSequenceWindow(CJWindow* parent, CSequence* sequence, const CJString& text)
    : CJWindow(parent, text), m_pSequence(nullptr), m_Position(0.0f), m_FramesPerSecond(0.0f)
{
    SetSequence(sequence);
}

CSequenceWindow::CSequenceWindow(CJWindow* parent, const char* name, CSequenceList* list)
    : CJWindow(parent), m_pSequence(nullptr), m_Position(0.0f), m_FramesPerSecond(0.0f)
{
    CSequence* sequence = nullptr;
    if (name) {
        CJString text;
        text.Format("!DEBUG! %s", name);
        SetText(text);
        if (!list)
            list = GetSequenceList();
        sequence = list->GetItem(list->FindIndexOrDie(name, -1));
    }
    SetSequence(sequence);
}

CSequenceWindow::~CSequenceWindow()
{
}

int64_t CSequenceWindow::SRoundOutward(float position)
{
    // The cast below truncates toward zero, so half is added outward first: 2.5 becomes 3.0 and
    // gives 3, while -0.4 becomes -0.9 and gives 0. NaN fails both range comparisons and gives 0.
    const float rounded = position >= 0.0f ? position + 0.5f : position - 0.5f;
    // Far outside any frame count: clamped so that the conversion stays defined.
    if (!(rounded > -9.0e18f && rounded < 9.0e18f))
        return rounded > 0.0f ? INT64_MAX : (rounded < 0.0f ? INT64_MIN : 0);
    return int64_t(rounded);
}

void CSequenceWindow::SetSequence(CSequence* sequence)
{
    SetEnabled(false);
    m_Position = 0.0f;
    m_pSequence = sequence;
    if (!sequence) {
        // Without a sequence the window keeps its former size.
        m_FramesPerSecond = 0.0f;
        return;
    }
    m_FramesPerSecond = sequence->GetFramesPerSecond();
    CRect bounds;
    sequence->GetBounds(bounds);
    SetSize(bounds.right, bounds.bottom);
}

void CSequenceWindow::Update(float seconds)
{
    m_Position = m_Position + m_FramesPerSecond * seconds;
    const uint32_t count = m_pSequence ? m_pSequence->GetFrameCount() : 0;
    if (count > 0) {
        const float length = float(count);
        // With 10 frames, 9.6 rounds to 10 and wraps to about -0.4, which still rounds to frame 0,
        // so a slightly negative position is normal here.
        while (SRoundOutward(m_Position) >= int64_t(count)) {
            const float next = m_Position - length;
            if (next == m_Position) {
                // Too large for a subtraction to change it: start the loop again.
                m_Position = 0.0f;
                break;
            }
            m_Position = next;
        }
    }
    // NaN would survive every later addition, so playback restarts instead.
    if (isnan(m_Position))
        m_Position = 0.0f;
    CJWindow::Update(seconds);      // may delete this window: nothing may follow
}

void CSequenceWindow::Draw(COffsetClippedProxyFrame* frame)
{
    if (m_pSequence && frame) {
        const int64_t index = SRoundOutward(m_Position);
        // The range is checked before the cast, since a negative index would turn into a huge
        // unsigned one.
        CFrame* picture = index >= 0 && index <= int64_t(UINT32_MAX) ? m_pSequence->GetFrame(uint32_t(index)) : nullptr;
        CBlitType* blitType = m_pSequence->GetBlitType();
        if (picture && blitType)
            frame->BlitAt(picture, 0, 0, blitType);
    }
    CJWindow::Draw(frame);
}

void CSequenceWindow::OnMouseHover(const CPoint& point)
{
    if (!m_ToolTip.IsEmpty()) {
        ShowToolTip(0, m_ToolTip, -1, -1);
        return;
    }
    CJWindow::OnMouseHover(point);
}
