// The level editor's "Image Browser": the asset browser over the frame list, with its chooser of
// every registered list, in front of the editor window.
#include "FrameList.h"
#include "ImageBrowserFrameWindow.h"
#include "LevelEditor.h"
#include "TrackedAllocator.h"

namespace {

void OpenImageBrowser(CJWindow* editorWindow)
{
    if (!editorWindow)
        return;
    CImageBrowserFrameWindow* browser = new (__FILE__, __LINE__)
        CImageBrowserFrameWindow(editorWindow, CJString("Image Browser"), 1, nullptr, nullptr, GetFramesList());
    editorWindow->AddChildInFront(browser, ePlaceNone);
}

// The opener table is constant-initialised (all empty), so registering from here is safe
// whatever order the translation units start in.
const bool s_Registered = (SetEditorBrowserOpener(eEditorBrowserImage, OpenImageBrowser), true);

} // namespace
