// A horizontal slider over the whole numbers 0 ... count - 1: a grooved track with a bevelled
// thumb that the mouse drags and the arrow keys, Home, End and the wheel move.
#pragma once

#include "JWindow.h"

class CJSlider : public CJWindow
{
public:
                        CJSlider(CJWindow* parent, uint32_t count, uint32_t step);
                        ~CJSlider() override;

    // ---- operations added to the window's ---------------------------------------------------
    // Stores the value unchecked (the slider's own input keeps it in range); a changed value
    // tells the parent (code 1) unless silent.
    virtual void        SetValue(uint32_t value, int silent);
    virtual uint32_t    GetValue();

    // ---- window operations ------------------------------------------------------------------
    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 IsDimmed() override;
    void                DrawFocusRect(CFrameInterface* frame, const CPixelColor& color) override;
    int                 OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons,
                                    CSequence*& cursor) override;
    int                 HandleMouseWheel(int delta, const CPoint& point) override;
    int                 HandleKeyDown(int key) override;
    CSequence*          GetCursor(const CPoint& point) override;

    // A step of 0 becomes (count + 10) / 20, at least 1.
    void                SetRange(uint32_t count, uint32_t step);
    uint32_t            GetCount() const                        { return m_Count; }
    uint32_t            GetStep() const                         { return m_Step; }
    void                SetDimmed(int dimmed)                   { m_Dimmed = dimmed; }
    // The thumb inside a client area of the given size: one line height + 1 wide, full height.
    CRect               GetThumbRect(int width, int height);
    // The cursor number for a point relative to the slider's top-left; -1 outside it.
    int                 GetCursorId(const CPoint& point);

protected:
    int                 m_Dimmed;               // drawn faded; returned by IsDimmed
    uint32_t            m_Value;                // 0 ... count - 1 when set by the slider's input
    uint32_t            m_Count;                // number of positions
    uint32_t            m_Step;                 // change per arrow key or wheel notch
};
