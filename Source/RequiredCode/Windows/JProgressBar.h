// A progress bar: a float value between a minimum and a maximum shown as a filled bar, with an
// optional text built from a format holding "%g" and "%d" placeholders.
#pragma once

#include "JWindow.h"

class CJProgressBar : public CJWindow
{
public:
                        CJProgressBar(CJWindow* parent, float maximum);
                        CJProgressBar(CJWindow* parent, float minimum, float maximum);
                        ~CJProgressBar() override;

    // ---- operations added to the window's ---------------------------------------------------
    // Stores the value and, with a format, rebuilds the window text from it.
    virtual void        SetValue(float value);
    virtual int         GetValueInt();          // truncated toward zero
    virtual float       GetValue();

    // ---- window operations ------------------------------------------------------------------
    void                Draw(COffsetClippedProxyFrame* frame) override;
    void                SetTextInt(int value) override;         // sets the value, not the text

    void                SetRange(float minimum, float maximum)  { m_Minimum = minimum; m_Maximum = maximum; }
    void                SetFormat(const CJString& format)       { m_Format = format; }
    const CJString&     GetFormat() const                       { return m_Format; }
    float               GetFraction() const                     { return m_Fraction; }
    float               GetMinimum() const                      { return m_Minimum; }
    float               GetMaximum() const                      { return m_Maximum; }

protected:
    void                InitSize();

    CJString            m_Format;               // template of the text; empty leaves the text alone
    float               m_Value;
    float               m_Fraction;             // (value - minimum) / (maximum - minimum); 0 without a range
    float               m_Minimum;              // shown as an empty bar
    float               m_Maximum;              // shown as a full bar
};
