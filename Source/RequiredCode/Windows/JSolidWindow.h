// A window that swallows mouse hovers and hands the editing commands to its focused child only:
// the base of frame windows, menus and every dialog.
#pragma once

#include "JWindow.h"

// The screen window (tool tips, cursors) and the buttons and labels are built alongside these
// windows; what needs them is compiled as soon as their classes are part of the toolkit.
#if __has_include("ScreenWindow.h")
#define JWINDOW_HAS_SCREEN_WINDOW 1
#else
#define JWINDOW_HAS_SCREEN_WINDOW 0
#endif
#if __has_include("JButton.h") && __has_include("JStatic.h")
#define JWINDOW_HAS_BUTTONS 1
#else
#define JWINDOW_HAS_BUTTONS 0
#endif

class CJSolidWindow : public CJWindow
{
public:
#if JWINDOW_HAS_SCREEN_WINDOW
    // Clears any tool tip on the screen and keeps the hover from the parents.
    void                OnMouseHover(const CPoint& point) override;
#endif
    // To the front child (the focused one); 0 without children.
    int                 Cut(bool perform) override;
    int                 Copy(bool perform) override;
    int                 Paste(bool perform) override;
    int                 Delete(bool perform) override;

protected:
    // Built only as the base of other windows.
    explicit            CJSolidWindow(CJWindow* parent) : CJWindow(parent) {}
                        CJSolidWindow(CJWindow* parent, const CJString& text) : CJWindow(parent, text) {}
                        CJSolidWindow(CJWindow* parent, const char* text) : CJWindow(parent, text) {}
};
