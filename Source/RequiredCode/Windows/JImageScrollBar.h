// A scroll bar drawn from pictures: arrow pictures (normal and pressed) at its ends, a tiled
// thumb and no track, so that the background shows between the arrows. It behaves as the
// plain scroll bar; a missing picture falls back to the plain drawing.
#pragma once

#include "JScrollBar.h"

class CFrame;

class CJImageScrollBar : public CJScrollBar
{
public:
                        CJImageScrollBar(CJWindow* parent, int orientation);
                        ~CJImageScrollBar() override;

    void                DrawTrack(CFrameInterface* frame, const CRect& rect, const CPixelColor& focusColor,
                                  const CPixelColor& highlightColor, int raised) override;     // nothing
    void                DrawDecreaseArrow(CFrameInterface* frame, const CRect& rect, const CJString& glyph,
                                          int raised) override;
    void                DrawIncreaseArrow(CFrameInterface* frame, const CRect& rect, const CJString& glyph,
                                          int raised) override;
    void                DrawThumb(CFrameInterface* frame, const CRect& rect) override;
    // The arrows take their pictures' sizes once both normal arrow pictures are set.
    void                LayoutParts() override;

    // The pictures are not owned. They are only stored: the layout follows at the next size or
    // rectangle change.
    void                SetDecreaseArrowImages(CFrame* normal, CFrame* pressed);
    void                SetIncreaseArrowImages(CFrame* normal, CFrame* pressed);
    void                SetThumbImage(CFrame* picture);

private:
    void                DrawArrow(CFrameInterface* frame, const CRect& rect, const CJString& glyph, CFrame* normal,
                                  CFrame* pressed, int raised, bool increase);

    CFrame*             m_pDecreaseNormal;
    CFrame*             m_pDecreasePressed;     // the normal one shows when missing
    CFrame*             m_pIncreaseNormal;
    CFrame*             m_pIncreasePressed;     // the normal one shows when missing
    CFrame*             m_pThumb;               // tiled over the thumb
};
