// A window that plays one sequence in a loop at the sequence's own rate, the sequence's hot spot
// at the window's upper-left corner. A plain display element: it takes no input.
#pragma once

#include "JString.h"
#include "JWindow.h"

class CSequence;
class CSequenceList;

class CSequenceWindow : public CJWindow
{
public:
                        CSequenceWindow(CJWindow* parent, CSequence* sequence, const CJString& text);
    // With a name, the window text becomes "!DEBUG! <name>" and the sequence is that entry of the
    // list (the sequence list when none is given); a name the list lacks ends the program.
                        CSequenceWindow(CJWindow* parent, const char* name, CSequenceList* list = nullptr);
                        ~CSequenceWindow() override;

    // Disables the window, starts at position 0, takes the sequence's rate now (later changes of
    // the rate do not reach the window) and sizes the window to the right and bottom edges of the
    // sequence's bounds.
    void                SetSequence(CSequence* sequence);

    // The position advances by the rate; it wraps while its outward-rounded value reaches the
    // frame count.
    void                Update(float seconds) override;
    // The frame of the outward-rounded position with its hot spot at (0, 0).
    void                Draw(COffsetClippedProxyFrame* frame) override;
    // The window's own tool tip when it has one, else the parent's answer.
    void                OnMouseHover(const CPoint& point) override;

    CSequence*          GetSequence() const                     { return m_pSequence; }
    float               GetPosition() const                     { return m_Position; }
    void                SetPosition(float position)             { m_Position = position; }
    float               GetFramesPerSecond() const              { return m_FramesPerSecond; }
    const CJString&     GetToolTip() const                      { return m_ToolTip; }
    void                SetToolTip(const CJString& text)        { m_ToolTip = text; }
    // Halves round away from zero: 0.5 gives 1, -0.5 gives -1.
    static int64_t      SRoundOutward(float position);

private:
    CSequence*          m_pSequence;            // not owned; the sequence belongs to its list
    float               m_Position;             // frame index with a fraction
    float               m_FramesPerSecond;      // the sequence's effective rate when it was set
    CJString            m_ToolTip;              // empty: the parent's tool tip
};
