// Invisible child windows that fade their parent's opacity in or out over a given time; the
// closing kind also closes the parent when the fade is over.
#pragma once

#include "JWindow.h"

// Fades the parent in from whatever opacity it has now; gone when its time is up.
class CFadeUpOpacity : public CJWindow
{
public:
    explicit            CFadeUpOpacity(float seconds);      // 0 jumps to full at the first update
                        ~CFadeUpOpacity() override;
    void                Update(float seconds) override;

private:
    float               m_Rate;         // opacity per second, 1 / duration
    float               m_TimeLeft;     // seconds until the fade ends
};

// Fades the parent out; gone when its time is up or the opacity reached 0. The parent stays.
class CFadeDownOpacity : public CJWindow
{
public:
    explicit            CFadeDownOpacity(float seconds);
                        ~CFadeDownOpacity() override;
    void                Update(float seconds) override;

private:
    float               m_Rate;         // opacity per second, -1 / duration
    float               m_TimeLeft;
};

// Fades the parent out, then asks the parent to close (which deletes the fade with it).
class CFadeDownOpacityThenClose : public CJWindow
{
public:
    explicit            CFadeDownOpacityThenClose(float seconds);
                        ~CFadeDownOpacityThenClose() override;
    void                Update(float seconds) override;

private:
    float               m_Rate;         // opacity per second, -1 / duration
    float               m_TimeLeft;
};
