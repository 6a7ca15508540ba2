// The toolkit's vertical or horizontal scroll bar: two arrow buttons, a track and a thumb whose
// length shows the visible share and whose position shows the value. A window's automatic bars,
// the list box's bar and free bars that mirror another window's scrolling are all of this class.
#pragma once

#include "JWindow.h"

class CColorTable;

// What lies under a point of the bar, and which part the left button holds.
enum EScrollBarPart : int
{
    eScrollPartNone = 0,
    eScrollPartThumb = 1,
    eScrollPartDecrease = 2,    // the up or left arrow
    eScrollPartIncrease = 3,    // the down or right arrow
    eScrollPartPageBack = 4,    // the track before the thumb
    eScrollPartPageForward = 5  // the track after the thumb
};

enum EScrollBarOrientation : int
{
    eScrollBarHorizontal = 0,
    eScrollBarVertical = 1
};

const int kScrollBarThickness = 15;

class CJScrollBar : public CJWindow
{
public:
                        CJScrollBar(CJWindow* parent, int orientation);
                        ~CJScrollBar() override;

    // ---- operations added to the window's ---------------------------------------------------
    virtual void        DrawTrack(CFrameInterface* frame, const CRect& rect, const CPixelColor& focusColor,
                                  const CPixelColor& highlightColor, int raised);
    virtual void        DrawDecreaseArrow(CFrameInterface* frame, const CRect& rect, const CJString& glyph,
                                          int raised);
    virtual void        DrawIncreaseArrow(CFrameInterface* frame, const CRect& rect, const CJString& glyph,
                                          int raised);
    virtual void        DrawThumb(CFrameInterface* frame, const CRect& rect);
    virtual void        LayoutParts();          // track, arrows and thumb from the bar's size
    virtual void        UpdateThumb();          // the thumb and the pixels per unit from range and value

    // ---- window operations ------------------------------------------------------------------
    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 HandleMouseUp(int button, const CPoint& point) override;
    int                 HandleMouseMove(const CPoint& point, const CPoint& delta, CSequence*& cursor) override;
    int                 HandleMouseWheel(int delta, const CPoint& point) override;
    void                SetRect(const CRect& rect) override;
    void                SetSize(int width, int height) override;
    CSequence*          GetCursor(const CPoint& point) override;

    // ---- the value --------------------------------------------------------------------------
    void                SetRange(float minimum, float maximum);     // no notification
    // Unless silent, a changed request tells the parent (code 1) and scrolls the target window.
    void                SetValue(float value, int silent);
    float               GetValue() const                        { return m_Value; }
    float               GetMinimum() const                      { return m_Minimum; }
    float               GetMaximum() const                      { return m_Maximum; }
    float               GetLineStep() const                     { return m_LineStep; }
    float               GetPageStep() const                     { return m_PageStep; }
    void                SetLineStep(float step)                 { m_LineStep = step; }
    void                SetPageStep(float step)                 { m_PageStep = step; }
    float               GetPixelsPerUnit() const                { return m_PixelsPerUnit; }
    int                 GetOrientation() const                  { return m_Orientation; }
    bool                IsVertical() const                      { return m_Orientation == eScrollBarVertical; }
    int                 GetPressedPart() const                  { return m_PressedPart; }
    CJWindow*           GetTarget() const                       { return m_pTarget; }
    void                SetTarget(CJWindow* target)             { m_pTarget = target; }
    const CRect&        GetTrackRect() const                    { return m_TrackRect; }
    const CRect&        GetDecreaseRect() const                 { return m_DecreaseRect; }
    const CRect&        GetIncreaseRect() const                 { return m_IncreaseRect; }
    const CRect&        GetThumbRect() const                    { return m_ThumbRect; }

    // Range, value and steps from a window's scroll state, without notifying (except when the
    // content fits and the value returns to 0).
    void                UpdateFromWindow(CJWindow* window);
    // Pulls the rectangle's near edge out from under the bar (rectangle and bar both in screen
    // coordinates less offset); true when an edge moved.
    bool                ExcludeFromRect(CRect& rect, const CPoint& offset);
    int                 HitTestPart(const CPoint& clientPoint) const;
    // The cursor number for a point relative to the bar's top-left; -1 outside every part.
    int                 GetCursorId(const CPoint& point) const;

protected:
    void                ClampValue();
    bool                IsAutomaticBar();       // the bar its parent made for itself
    void                DrawButtonFace(CFrameInterface* frame, const CRect& rect, int alignToParent,
                                       const CJString* glyph, int raised);

    CRect               m_TrackRect;            // client rectangle between the arrows
    CRect               m_DecreaseRect;         // up or left arrow
    CRect               m_IncreaseRect;         // down or right arrow
    CRect               m_ThumbRect;            // inside the track
    int                 m_Orientation;          // eScrollBarVertical or eScrollBarHorizontal
    float               m_Minimum;
    float               m_Maximum;
    float               m_Value;                // kept in [minimum, maximum]
    float               m_LineStep;             // change per arrow press
    float               m_PageStep;             // change per press on the track
    float               m_PixelsPerUnit;        // thumb travel per unit; 0 when the range is not positive
    int                 m_PressedPart;          // EScrollBarPart held by the left button
    CJWindow*           m_pTarget;              // scrolled by the bar; not owned
};

// The brightness remaps the controls shade with on 8-bit frames (80 darkens, 200 brightens),
// built from the game palette on first use.
const CColorTable&  GetControlShadeRemap(int amount);
