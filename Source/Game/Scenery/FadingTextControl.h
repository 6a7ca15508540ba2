// A text box whose text cross-fades when it changes: the old text fades out while the new one
// fades in, over a box whose fill and outline follow the brighter of the two.
#pragma once

#include "JStatic.h"
#include "PixelColor.h"

class CFadingTextControl : public CJStatic
{
public:
    // Fade time 0.5 s, both texts invisible, no box (both colours transparent).
    explicit            CFadingTextControl(CJWindow* parent);
                        ~CFadingTextControl() override;

    // An unchanged text does nothing; otherwise the current text (if any) starts to fade out from
    // where it stood and the new one fades in from 0.
    void                SetText(const CJString& text) override;
    void                Update(float seconds) override;
    // The box, then the outgoing text, then the current one, each at its opacity.
    void                Draw(COffsetClippedProxyFrame* frame) override;
    virtual void        DrawBacking(COffsetClippedProxyFrame* frame);

    void                SetFadeTime(float seconds)          { m_FadeRate = 1.0f / seconds; }
    void                SetBackgroundColor(const CPixelColor& color) { m_BackgroundColor = color; }
    void                SetOutlineColor(const CPixelColor& color)    { m_OutlineColor = color; }

    const CJString&     GetOutgoingText() const             { return m_OutgoingText; }
    float               GetCurrentAlpha() const             { return m_CurrentAlpha; }
    float               GetOutgoingAlpha() const            { return m_OutgoingAlpha; }

private:
    // The static text's drawing with the font's blit alpha at the given opacity.
    void                DrawTextAt(COffsetClippedProxyFrame* frame, const CJString& text, float alpha);

    CJString            m_OutgoingText;         // the previous text while it fades; empty otherwise
    float               m_CurrentAlpha;         // 0..1
    float               m_OutgoingAlpha;
    float               m_FadeRate;             // per second: 1 / fade time
    CPixelColor         m_BackgroundColor;      // alpha 0: no fill
    CPixelColor         m_OutlineColor;         // alpha 0: no outline
};
