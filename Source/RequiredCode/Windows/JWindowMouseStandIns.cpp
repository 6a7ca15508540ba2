// Weak stand-ins for two mouse services of the base window that the controls call: the cursor
// table and the held-button repeat belong to the mouse-routing code and the root screen window.
// Where that code is linked its definitions replace these; without it there is no cursor table
// (every cursor is "no change") and no screen window to repeat a press. Delete this file once
// the routing code is in the same build.
#include "JWindow.h"

__attribute__((weak)) void CJWindow::StartMouseRepeat(int, int)
{
}

__attribute__((weak)) CSequence* CJWindow::GetCursorSequence(int)
{
    return nullptr;
}
