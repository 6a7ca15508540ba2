// The root of the window tree: a window without a parent that covers the game's drawing frame.
// Each frame it turns the keyboard and mouse state into calls on the tree (moves, wheel, double
// clicks, presses, held-button repeats, releases, typed keys), then updates the tree; it draws
// the tree and the tool tip, and keeps the repeat timers of held buttons.
#pragma once

#include "EventPump.h"
#include "JWindow.h"

#include <stdint.h>

class CFrame;
class CJFrameWindow;

enum : int
{
    kScreenMouseButtonCount = 5,
};

class CScreenWindow : public CJWindow
{
public:
    // The font, when given, becomes the toolkit's default window font.
                        CScreenWindow(CFrame* drawingFrame, CFont* defaultFont = nullptr);
                        ~CScreenWindow() override;

    void                Update(float seconds) override;
    // Draws the tree onto the proxy frame over the drawing frame, then the tool tip; the frame
    // argument is not used.
    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 HandleKeyDown(int key) override;
    int                 IsScreenWindow() override                   { return 1; }
    void                GrowToFitChild(CJWindow* child, int margin) override;
    void                OnMouseHover(const CPoint& point) override;
    virtual void        DrawTree();
    // Before DrawTree: the places on the drawing frame (up to capacity) that the tree's next
    // picture paints whole, with pixels that do not depend on what lies beneath: the backgrounds
    // of the frame windows that painted them so in the last picture and are drawn again at full
    // opacity. After DrawTree: false when one of those windows did not paint its place after all.
    uint32_t            GetOpaqueAreas(CRect* areas, uint32_t capacity);
    bool                WereOpaqueAreasDrawn() const;

    static CScreenWindow* GetInstance();

    static constexpr uint32_t kOpaqueCapacity = 16;

    void                SetDrawingFrame(CFrame* frame);
    CFrame*             GetDrawingFrame() const                     { return m_pDrawingFrame; }
    COffsetClippedProxyFrame* GetProxyFrame() const                 { return m_pProxyFrame; }

    void                EnableInput();
    int                 DisableInput();                             // the previous cursor visibility
    bool                IsInputEnabled() const                      { return m_InputEnabled != 0; }

    void                SetStatusWindow(CJWindow* window, int enable);
    CJWindow*           GetStatusWindow() const                     { return m_pStatusWindow; }

    // Shows, moves or hides the tip (an empty text hides it). underlineStart -1: no underline;
    // x = -1: under the mouse. Showing the text already shown changes nothing.
    void                SetToolTip(int optional, CJWindow* source, int underlineStart, const CJString& text,
                                   int x, int y, int underlineLength);
    void                SetToolTip(int optional, CJWindow* source, int underlineStart, const char* text, int x,
                                   int y, int underlineLength);
    void                SetToolTip(int optional, CJWindow* source, const CJString& text, int x, int y);
    void                SetToolTip(int optional, CJWindow* source, const char* text, int x, int y);
    void                HideToolTip();
    bool                GetToolTipRect(CRect& rect) const;          // the tip grown by 1; false without one
    const CJString&     GetToolTipText() const                      { return m_ToolTipText; }
    const CJString&     GetWrappedToolTipText() const               { return m_WrappedToolTipText; }

    void                SetMouseRepeatTarget(CJWindow* window, int delayMs, int intervalMs);
    int                 HasMouseRepeatFired() const;
    CJWindow*           GetMouseRepeatTarget(int button) const;
    int                 GetCurrentButton() const                    { return m_CurrentButton; }

    void                MarkInputTime();
    uint32_t            GetLastInputTime() const                    { return m_LastInputTime; }
    void                DispatchMouseMove();
    void                RefreshCursor();

    // A window that is being deleted leaves the repeat records, the status window and the windows
    // that GetOpaqueAreas counted on.
    void                ForgetWindow(CJWindow* window);

private:
    struct CMouseRepeat
    {
        CJWindow*       m_pTarget;
        uint32_t        m_NextTime;         // milliseconds
        uint32_t        m_Interval;         // milliseconds
        int             m_Fired;
    };

    void                ApplyCursor(CSequence* cursor);
    void                HandleTypedCharacters();
    // GetOpaqueAreas through the window's children and theirs.
    void                CollectOpaqueAreas(CJWindow* window, const CRect& bounds, CRect* areas, uint32_t capacity);

    COffsetClippedProxyFrame* m_pProxyFrame;    // owned
    CFrame*             m_pDrawingFrame;        // not owned
    CJFrameWindow*      m_pOpaqueWindows[kOpaqueCapacity];  // not owned; those GetOpaqueAreas counted on
    uint32_t            m_OpaqueCount;
    uint32_t            m_OpaquePicture;        // the tree's picture when they were counted
    int                 m_InputEnabled;
    uint32_t            m_LastInputTime;
    int                 m_SavedCursorVisible;
    CFont*              m_pToolTipFont;
    CPixelColor         m_ToolTipFillColor;
    CPixelColor         m_ToolTipOutlineColor;
    CJString            m_ToolTipText;
    CJString            m_WrappedToolTipText;
    CRect               m_ToolTipRect;          // root coordinates
    int                 m_ToolTipUnderline;
    int                 m_UnderlineOffsetY;     // from the tip's top-left
    int                 m_UnderlineStartX;
    int                 m_UnderlineEndX;
    CJWindow*           m_pStatusWindow;
    int                 m_StatusWindowEnable;
    int                 m_LastMouseX;
    int                 m_LastMouseY;
    CMouseRepeat        m_Repeats[kScreenMouseButtonCount];
    int                 m_CurrentButton;
    // The window in front when the last press had been handled; only compared, never followed.
    // A double click whose first click brought another window to the front is not for that one.
    CJWindow*           m_pFrontAtPress;
    int                 m_PressSeen;            // a press has been handled since construction
};

// The root window of the running program; set by the first root window made, cleared when it goes.
extern CScreenWindow*   g_pScreenWindow;

// The millisecond clock of the root window (input times, repeat deadlines). Tests drive their
// own; null restores GetTickCount.
void                    SetScreenWindowClock(InterfaceClock clock);
uint32_t                GetScreenWindowTime();

// The mouse cursor the windows last chose, as the mouse state holds it.
CSequence*              GetMouseCursorSequence();
void                    SetMouseCursorSequence(CSequence* cursor);

// Puts the process-wide root-window state back (test seam): the previous button mask, the clock.
void                    ResetScreenWindowState();
