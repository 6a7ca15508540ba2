// The input, editing and scrolling operations of the base window as far as the tree's own
// behaviour goes. Routing through the tree (mouse, keys, shortcuts, editing commands) and the
// automatic scroll bars are added with the mouse-routing, keyboard-focus and scrolling code;
// until then the base window handles nothing itself and answers "not handled".
#include "JWindow.h"

int CJWindow::HandleMouseDoubleClick(int, const CPoint&, bool&)    { return 0; }
int CJWindow::HandleMouseDown(int, const CPoint&)                  { return 0; }
int CJWindow::HandleMouseUp(int, const CPoint&)                    { return 0; }
int CJWindow::HandleMouseMove(const CPoint&, const CPoint&, CSequence*&) { return 0; }
int CJWindow::HandleMouseWheel(int, const CPoint&)                 { return 0; }
int CJWindow::HandleKeyDown(int)                                   { return 0; }
int CJWindow::HandleShortcutKey(int)                               { return 0; }
int CJWindow::Cut(bool)                                            { return 0; }
int CJWindow::Copy(bool)                                           { return 0; }
int CJWindow::Paste(bool)                                          { return 0; }
int CJWindow::Delete(bool)                                         { return 0; }
CSequence* CJWindow::GetCursor(const CPoint&)                      { return nullptr; }
void CJWindow::OnMouseHover(const CPoint&)                         {}

void CJWindow::SetShortcutKeyShown(int key)
{
    SetShortcutKeyInText(key);
}
