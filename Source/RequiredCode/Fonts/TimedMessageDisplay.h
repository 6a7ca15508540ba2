// A short message drawn centred over the screen on a translucent box for a few seconds; it fades
// out over its last half second. One such display uses the font "Big White".
#pragma once

#include "JString.h"
#include "PixelColor.h"
#include "Rect.h"

#include <stdint.h>

class CFont;
class CFrameInterface;

class CTimedMessageDisplay
{
public:
                        CTimedMessageDisplay();

    // Shows the text for the seconds (-1: 4 seconds), its lines broken to the display area's
    // width and centred across it, with their middle y pixels below the area's top (-1: half the
    // area's height). An empty or blank text hides the display.
    void                Show(float seconds, const CJString& text, int32_t y);
    void                Update(float elapsedSeconds);   // hidden once the time runs out
    // Draws a shown message over the frame. The first draw makes the frame's bounds the display
    // area when none is set, and lays the message out again for it.
    void                Draw(CFrameInterface* frame);
    void                SetFont(CFont* font);           // lays a shown message out again

    CFont*              GetFont() const                 { return m_pFont; }
    bool                IsShown() const                 { return m_TimeLeft > 0.0f; }
    float               GetTimeLeft() const             { return m_TimeLeft; }
    const CJString&     GetText() const                 { return m_Text; }
    const CRect&        GetArea() const                 { return m_Area; }
    // Where the lines go; its edges are valid once the message was laid out (font and area set).
    const CRect&        GetTextRect() const             { return m_TextRect; }

private:
    void                Layout();                       // m_Text and m_TextRect from the message

    CFont*              m_pFont;                // not owned; null until set
    CJString            m_Message;              // as shown, before line breaking
    CJString            m_Text;                 // the message broken into lines; empty: hidden
    float               m_TimeLeft;             // seconds; 0: hidden
    int32_t             m_Y;                    // the y asked for; -1: the area's middle
    CRect               m_Area;                 // all 0: not set yet, the frame's bounds at a draw
    CRect               m_TextRect;             // the lines' box, without the 5-pixel margin
    bool                m_LaidOut;              // m_TextRect fits the message, font and area
    CPixelColor         m_Background;           // black at half opacity, faded with the text
};

// The process-wide display, its font set anew at every call to the item "Big White" of the
// "Fonts" list (fatal when the list has no such font).
CTimedMessageDisplay*   GetBigWhiteTextDisplay();
