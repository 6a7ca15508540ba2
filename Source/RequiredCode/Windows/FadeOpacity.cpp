// The opacity fades: each update moves the parent's opacity by rate x seconds, in single
// precision, and keeps it within [0, 1]. Several fades on one window simply add their rates.
#include "FadeOpacity.h"

namespace {

// Moves the parent's opacity and answers the unclamped value reached.
float StepParentOpacity(CJWindow* parent, float rate, float seconds)
{
    if (!parent)
        return 0.0f;
    const float opacity = parent->GetOpacity() + rate * seconds;
    parent->SetOpacity(opacity < 0.0f ? 0.0f : opacity > 1.0f ? 1.0f : opacity);
    return opacity;
}

} // namespace

// A fade is a 0 x 0 window that draws nothing: the plain window's empty rectangle is all it needs.
// A duration of 0 gives an infinite rate on purpose: the first update jumps to the end value.
CFadeUpOpacity::CFadeUpOpacity(float seconds)
    : CJWindow(nullptr), m_Rate(1.0f / seconds), m_TimeLeft(seconds)
{
}

CFadeUpOpacity::~CFadeUpOpacity() = default;

void CFadeUpOpacity::Update(float seconds)
{
    StepParentOpacity(GetParent(), m_Rate, seconds);
    m_TimeLeft -= seconds;
    if (m_TimeLeft <= 0.0f)
        RequestClose();
    CJWindow::Update(seconds);      // performs the requested close: nothing may follow
}

CFadeDownOpacity::CFadeDownOpacity(float seconds)
    : CJWindow(nullptr), m_Rate(-1.0f / seconds), m_TimeLeft(seconds)
{
}

CFadeDownOpacity::~CFadeDownOpacity() = default;

void CFadeDownOpacity::Update(float seconds)
{
    if (StepParentOpacity(GetParent(), m_Rate, seconds) <= 0.0f)
        RequestClose();
    m_TimeLeft -= seconds;
    if (m_TimeLeft <= 0.0f)
        RequestClose();
    CJWindow::Update(seconds);
}

CFadeDownOpacityThenClose::CFadeDownOpacityThenClose(float seconds)
    : CJWindow(nullptr), m_Rate(-1.0f / seconds), m_TimeLeft(seconds)
{
}

CFadeDownOpacityThenClose::~CFadeDownOpacityThenClose() = default;

// The parent's close is only requested: it happens at the end of the parent's own update pass,
// the one running this fade, and deletes the fade with the parent.
void CFadeDownOpacityThenClose::Update(float seconds)
{
    CJWindow* parent = GetParent();
    if (StepParentOpacity(parent, m_Rate, seconds) <= 0.0f && parent)
        parent->RequestClose();
    m_TimeLeft -= seconds;
    if (m_TimeLeft <= 0.0f) {
        if (parent)
            parent->RequestClose();
        RequestClose();
    }
    CJWindow::Update(seconds);
}
