// The level editor's "List Browser": every registered list with its items, in front of the
// editor window.
#include "LevelEditor.h"
#include "ListBrowserWindow.h"
#include "TrackedAllocator.h"

namespace {

void OpenListBrowser(CJWindow* editorWindow)
{
    if (!editorWindow)
        return;
    CListBrowserWindow* browser = new (__FILE__, __LINE__) CListBrowserWindow(editorWindow);
    editorWindow->AddChildInFront(browser, ePlaceNone);
}

// The opener table is constant-initialised (all empty), so registering from here is safe
// whatever order the translation units start in.
const bool s_Registered = (SetEditorBrowserOpener(eEditorBrowserList, OpenListBrowser), true);

} // namespace
