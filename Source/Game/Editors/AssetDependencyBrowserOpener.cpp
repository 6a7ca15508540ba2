// The level editor's "Asset Dependency Browser": the dependency display, in front of the editor
// window, on the list chosen last time.
#include "AssetDependencyBrowser.h"
#include "LevelEditor.h"
#include "TrackedAllocator.h"

namespace {

void OpenDependencyBrowserWindow(CJWindow* editorWindow)
{
    if (!editorWindow)
        return;
    CAssetDependencyBrowserWindow* browser = new (__FILE__, __LINE__) CAssetDependencyBrowserWindow(editorWindow);
    editorWindow->AddChildInFront(browser, ePlaceNone);
}

// The opener table is constant-initialised (all empty), so registering from here is safe
// whatever order the translation units start in.
const bool s_Registered =
    (SetEditorBrowserOpener(eEditorBrowserAssetDependencies, OpenDependencyBrowserWindow), true);

} // namespace
