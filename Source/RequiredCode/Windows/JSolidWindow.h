// A window that swallows mouse hovers and hands the editing commands to its focused child only:
// the base of frame windows, menus and every dialog.
#pragma once

#include "JWindow.h"

class CJSolidWindow : public CJWindow
{
public:
    // Clears any tool tip on the screen and keeps the hover from the parents.
    void                OnMouseHover(const CPoint& point) override;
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
