// A window that only carries a theme: passed as the parent argument when building a window, it
// makes that window (and so its children) use the theme. It is never attached to the tree.
#pragma once

#include "JWindow.h"

class CThemeSpecifier : public CJWindow
{
public:
    // The theme of that name in the theme list; an unknown name stops the program.
    explicit            CThemeSpecifier(const char* themeName);
    // The theme at that index of the list (past the end: the first).
    explicit            CThemeSpecifier(int themeIndex);
                        ~CThemeSpecifier() override;
};
