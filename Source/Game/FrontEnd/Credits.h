// The credits: the lines of "Credits.txt" scrolling slowly upwards over the living scene, fading
// in at the bottom and out at the top, with pictures, two-column lines and underlined headings,
// and starting again once the last line has left the top.
#pragma once

#include "JString.h"
#include "JWindow.h"
#include "List.h"
#include "MenuWindow.h"

#include <stdint.h>

class CFont;
class CFrame;
class CFrameInterface;

// One line of the credits.
struct CCreditLine
{
                        CCreditLine() : m_pFrame(nullptr), m_Height(0) {}

    // Fills the record from one line of the file: "FRAME:" and a name of the frame list is a
    // picture as high as itself; anything else (an unknown picture's name included) is a text
    // line as high as the font's point size.
    void                Set(const CJString& line, CFont* font);

    CJString            m_Text;         // the text, or the picture's name
    CFrame*             m_pFrame;       // not owned: an item of the frame list; null for text
    int32_t             m_Height;       // pixels
};

// The lines in file order and the clock reading at which they stood at offset 0.
class CCreditsScroller : public CList<CCreditLine>
{
public:
    // Reads every line of the file that is not a "//" comment; a file that cannot be opened
    // leaves the list empty.
                        CCreditsScroller(const char* fileName, CFont* font);
                        ~CCreditsScroller() override;

    void                SetSpeed(float pixelsPerSecond);
    // The first line starts again with its bottom on the bottom edge.
    void                Restart();
    // The lines that touch the frame, at the position the clock gives now.
    void                Draw(CFrameInterface* frame);

    double              GetOrigin() const                       { return m_Origin; }
    float               GetSpeed() const                        { return m_Speed; }   // pixels per microsecond
    CFont*              GetFont() const                         { return m_pFont; }

private:
    void                DrawLine(CFrameInterface* frame, const CCreditLine& line, int cx, int y, float alpha);

    double              m_Origin;       // microseconds
    CFont*              m_pFont;        // not owned
    float               m_Speed;        // pixels per microsecond
};

// A window that owns a scroller and draws it inside its client area.
class CJCreditsControl : public CJWindow
{
public:
                        CJCreditsControl(CJWindow* parent, int framed, const char* fileName);
                        ~CJCreditsControl() override;

    void                Draw(COffsetClippedProxyFrame* frame) override;
    void                BroadcastShowState() override;

    CCreditsScroller*   GetScroller() const                     { return m_pScroller; }

private:
    CCreditsScroller*   m_pScroller;    // owned
    [[maybe_unused]] int32_t m_Framed;  // always 0 in this game: no border, no background
};

// The borderless credits menu: the scene stays visible behind the text, and any key or mouse
// press closes it.
class CCreditsWindow : public CMenuWindow
{
public:
                        CCreditsWindow(CJWindow* parent, const char* fileName);
                        ~CCreditsWindow() override;

    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 HandleKeyDown(int key) override;

    CJCreditsControl*   GetCreditsControl() const               { return m_pCreditsControl; }

private:
    CJCreditsControl*   m_pCreditsControl;  // child
};

// What the options menu's "Credits" button does: the credits of "Credits.txt" opened as a
// sub-menu of the menu, centred; the menu comes back when they close.
void                    OpenCredits(CMenuWindow* menu);
