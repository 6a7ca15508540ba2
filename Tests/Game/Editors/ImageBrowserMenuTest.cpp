// The level editor's "Image Browser" item: the asset browser over the frame list, with the list
// chooser, in front of the editor window.
#include "Game/Editors/LevelEditorTestSupport.h"
#include "RequiredCode/Editors/ImageBrowserTestSupport.h"

#include "FrameList.h"
#include "ImageBrowser.h"
#include "ImageBrowserFrameWindow.h"
#include "JComboBox.h"
#include "JMenuItem.h"

using namespace LevelEditorTestSupport;

namespace {

class ImageBrowserMenuTest : public CLevelEditorTest
{
};

TEST_F(ImageBrowserMenuTest, TheItemOpensTheBrowserOverTheFrameList)
{
    CLevelEditorWindow* editor = Open();
    ASSERT_NE(nullptr, editor);
    // "Frames" as the game's start makes it: registered with its folder, enumerated before the
    // folder frames join it.
    GetFramesList()->SetFolder("Frames", "Resources", 0);
    GetFramesList()->GetCount();
    imagebrowsertest::CFolderFrames folders;
    CJTextMenuItem* item = editor->GetPalette()->FindMenuItem("Image Browser");
    ASSERT_NE(nullptr, item);
    item->Activate();
    CImageBrowserFrameWindow* browser = nullptr;
    for (CJWindow* w = editor->GetFirstChild(); w && !browser; w = w->GetNextSibling())
        browser = dynamic_cast<CImageBrowserFrameWindow*>(w);
    ASSERT_NE(nullptr, browser) << "opened in the editor window";
    EXPECT_EQ(editor->GetFirstChild(), browser) << "in front";
    EXPECT_STREQ("Image Browser", browser->GetTextCString());
    ASSERT_NE(nullptr, browser->GetListChooser());
    ASSERT_NE(nullptr, browser->GetTree());
    EXPECT_EQ(GetFramesList(), browser->GetTree()->GetVirtualArray());
    EXPECT_EQ(GetFramesList(), browser->GetPane()->GetList());
    EXPECT_EQ(GetFileListList()->IndexOf(GetFramesList()), browser->GetListChooser()->GetSelectedItem());
    EXPECT_EQ(nullptr, browser->GetActionButton());
    delete browser;
}

} // namespace
