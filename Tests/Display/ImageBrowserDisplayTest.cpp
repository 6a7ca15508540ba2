// The asset browser on a real X display (run under Xvfb by its own ctest entry, with xdotool):
// folder icons, thumbnails with wrapped names, "Not Loaded" placeholders and the selection shade
// as the display shows them; the split bar dragged to the window's edge and restored; folders
// clicked with Control and Alt; an item double-clicked into the object editor.
#include "DisplayTestSupport.h"
#include "WindowTestSupport.h"

#include "../RequiredCode/Editors/ImageBrowserTestSupport.h"

#include "EventPump.h"
#include "FontList.h"
#include "ImageBrowserFrameWindow.h"
#include "JListBox.h"
#include "JWindowClassicTheme.h"
#include "KeyboardState.h"
#include "ObjectEditor.h"
#include "ScreenWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

using namespace DisplayTestSupport;
using namespace imagebrowsertest;

namespace {

const uint32_t kShade = 0x655B55;           // 101, 91, 85
const uint32_t kParentIcon = 0xC80000;
const uint32_t kFolderIcon = 0x0000C8;
const uint32_t kThumbnail = 0x00C800;

class ImageBrowserDisplayTest : public CEditorScreenDisplayTest
{
protected:
    void TearDown() override
    {
        CloseEditorScreen();
        m_pBrowserSettings.reset();
        CFontList* fonts = GetFontList();
        while (fonts->GetCount() > m_FontsBefore)
            fonts->RemoveEntry(fonts->GetCount() - 1);
        GetFileListList()->Unregister(&m_List);
        CloseDisplay();
    }

    void OpenScreen()
    {
        CEditorScreenDisplayTest::OpenScreen();
        if (HasFatalFailure())
            return;

        m_pBrowserSettings.reset(new CStillBrowserSettings);
        CFontList* fonts = GetFontList();
        m_FontsBefore = fonts->GetCount();
        CFont* placeholder = new (__FILE__, __LINE__) CFont;
        placeholder->SetPointSize(11.0f);
        fonts->AddEntry(placeholder, "Med Gold");
        m_List.AddPicture("Top of the reef in the morning", 40, 40, true);
        m_List.AddPicture("Fish/Cod", 40, 40);
        m_List.AddPicture("Fish/Deep/Eel", 40, 40, true);
        m_List.AddPicture("Rocks/Grey", 60, 30, true);
        m_List.AddPicture("Rocks/Slate", 30, 60, true);
        GetFileListList()->Register("Test Pictures", "", &m_List, NewBoxBridge, 0);
    }

    CImageBrowserFrameWindow* OpenBrowser()
    {
        CImageBrowserFrameWindow* browser = new (__FILE__, __LINE__)
            CImageBrowserFrameWindow(m_pScreen, CJString("Image Browser"), 1, nullptr, nullptr, &m_List);
        m_pScreen->AddChildInFront(browser);
        Passes(3);
        return browser;
    }

    // The screen point in the middle of a folder row.
    CPoint RowPoint(CJListBox* list, uint32_t node)
    {
        const int32_t row = list->FindRowOfItem(int32_t(node));
        EXPECT_GE(row, 0);
        CPoint at;
        list->GetRowPosition(row, at);
        at.x += list->GetAbsoluteRect().left + 24;
        at.y += list->GetAbsoluteRect().top + list->GetRowHeight() / 2;
        return at;
    }
    // A click at a screen point, with a modifier held around it when one is named.
    bool ClickAt(const CPoint& at, const char* modifier = nullptr)
    {
        std::vector<std::string> a = { "mousemove", "--window", m_Window, std::to_string(at.x), std::to_string(at.y),
                                       "sleep", "0.2" };
        if (modifier)
            a.insert(a.end(), { "keydown", modifier, "sleep", "0.2" });
        a.insert(a.end(), { "mousedown", "1", "sleep", "0.12", "mouseup", "1", "sleep", "0.1" });
        if (modifier)
            a.insert(a.end(), { "keyup", modifier, "sleep", "0.1" });
        return Xdotool(a);
    }
    static std::string Names(CImageBrowser* pane)
    {
        std::string names;
        for (uint32_t i = 0; i < pane->GetEntryCount(); ++i)
            names += std::string(pane->GetEntry(i)->m_Name.GetText()) + ",";
        return names;
    }
    // The screen point of an entry's cell at the given offset from its top-left corner.
    static CPoint CellPoint(CImageBrowser* pane, uint32_t index, int dx, int dy)
    {
        const CRect& cell = pane->GetEntry(index)->m_Rect;
        CPoint at;
        at.x = pane->GetAbsoluteRect().left - pane->GetScrollX() + cell.left + dx;
        at.y = pane->GetAbsoluteRect().top - pane->GetScrollY() + cell.top + dy;
        return at;
    }
    // Pixels of a rectangle that differ from the given colour by more than the tolerance.
    static int CountOther(const CShot& shot, const CRect& r, uint32_t colour)
    {
        auto near = [](uint32_t a, uint32_t b) {
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 24)
                    return false;
            return true;
        };
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                count += near(shot.At(x, y), colour) ? 0 : 1;
        return count;
    }

    std::unique_ptr<CStillBrowserSettings> m_pBrowserSettings;
    CPictureList    m_List;
    uint32_t        m_FontsBefore = 0;
};

TEST_F(ImageBrowserDisplayTest, TheBrowserAsAUserSeesAndUsesIt)
{
    OpenScreen();
    if (HasFatalFailure())
        return;
    CImageBrowserFrameWindow* browser = OpenBrowser();
    CImageBrowser* pane = browser->GetPane();
    CDirectoryTree& tree = m_List.m_Tree;
    const uint32_t root = tree.GetRoot();
    const uint32_t fish = tree.GetChild(root, 1);
    const uint32_t rocks = tree.GetChild(root, 2);

    // The root: two folder icons and a thumbnail with its long name wrapped, selected.
    ASSERT_EQ("Fish,Rocks,Top of the reef in the morning,", Names(pane));
    pane->SelectItem(2);
    CShot shot;
    DrawAndTakeShot(m_pScreen, shot);
    if (HasFatalFailure())
        return;
    const CImageBrowserEntry* top = pane->GetEntry(2);
    EXPECT_GE(top->m_Lines, 2) << "the name is wrapped";
    const CPoint folderAt = CellPoint(pane, 0, pane->GetEntry(0)->m_ImageX + 10,
                                      pane->GetEntry(0)->m_ImageY + pane->GetEntry(0)->m_RowShift + 10);
    ExpectNear(kFolderIcon, shot.At(folderAt.x, folderAt.y));
    const CPoint thumbAt = CellPoint(pane, 2, top->m_ImageX + 20, top->m_ImageY + top->m_RowShift + 20);
    ExpectNear(kThumbnail, shot.At(thumbAt.x, thumbAt.y));
    const int unit = browser->GetFont()->GetCharHeight() / 5;
    const CPoint shadeAt = CellPoint(pane, 2, unit + 1, unit + 1);
    ExpectNear(kShade, shot.At(shadeAt.x, shadeAt.y));
    CRect nameArea;
    const CPoint nameTop = CellPoint(pane, 2, 2 * unit + 1, top->m_Rect.GetHeight() - 2 * unit - 1 -
                                                                 top->m_Lines * pane->GetNameFont()->GetPointSize());
    nameArea.Set(nameTop.x, nameTop.y, nameTop.x + top->m_Width - 4 * unit - 2, CellPoint(pane, 2, 0, top->m_Rect.GetHeight() - 2 * unit).y);
    EXPECT_GT(CountOther(shot, nameArea, kShade), 10) << "the name is written in the shaded cell";

    // A sub-folder: the parent icon, a folder icon and a "Not Loaded" placeholder.
    browser->GetFolderList()->SelectItem(int32_t(fish), 0);
    ASSERT_EQ("Test Pictures,Deep,Cod,", Names(pane));
    ASSERT_TRUE(pane->GetEntry(2)->m_Pending);
    DrawAndTakeShot(m_pScreen, shot);
    const CPoint parentAt = CellPoint(pane, 0, pane->GetEntry(0)->m_ImageX + 5,
                                      pane->GetEntry(0)->m_ImageY + pane->GetEntry(0)->m_RowShift + 5);
    ExpectNear(kParentIcon, shot.At(parentAt.x, parentAt.y));
    const CImageBrowserEntry* cod = pane->GetEntry(2);
    const CPoint placeholderTop = CellPoint(pane, 2, cod->m_ImageX, cod->m_ImageY + cod->m_RowShift);
    CRect placeholder;
    CRect textBounds;
    cod->m_pBridge->GetBounds(textBounds);
    placeholder.Set(placeholderTop.x, placeholderTop.y, placeholderTop.x + textBounds.right,
                    placeholderTop.y + textBounds.bottom);
    const uint32_t background = shot.At(placeholder.right + 1, placeholderTop.y - 1);
    EXPECT_GT(CountOther(shot, placeholder, background), 10) << "\"Not Loaded\" is written";

    // The split bar dragged past the window's edge stops 20 pixels short, and stays there.
    CSplitBarVertical* bar = browser->GetSplitBar();
    const CRect& barRect = bar->GetVisibleRect();
    const int barY = (barRect.top + barRect.bottom) / 2;
    ASSERT_TRUE(Xdotool({ "mousemove", "--window", m_Window, std::to_string(barRect.left + 3), std::to_string(barY),
                          "sleep", "0.2", "mousedown", "1", "sleep", "0.2", "mousemove", "--window", m_Window,
                          std::to_string(browser->GetAbsoluteRect().right + 60), std::to_string(barY), "sleep", "0.2",
                          "mouseup", "1", "sleep", "0.1" }))
        << "xdotool is needed";
    EXPECT_TRUE(PassUntil([&] { return bar->GetRect().left == browser->GetWidth() - 20; }))
        << "the bar stands at " << bar->GetRect().left;
    delete browser;
    browser = OpenBrowser();
    pane = browser->GetPane();
    EXPECT_EQ(browser->GetWidth() - 20, browser->GetSplitBar()->GetRect().left) << "restored when reopened";
    // Back to a usable place for the clicks below.
    browser->GetSplitBar()->SetX(200);
    browser->LayoutControls();
    Passes(3);

    // A folder clicked, then a second one with Control held: both folders' entries.
    CJListBox* folders = browser->GetFolderList();
    ASSERT_TRUE(ClickAt(RowPoint(folders, fish)));
    EXPECT_TRUE(PassUntil([&] { return folders->GetSelectedItem() == int32_t(fish); }));
    EXPECT_EQ("Test Pictures,Deep,Cod,", Names(pane));
    ASSERT_TRUE(ClickAt(RowPoint(folders, rocks), "ctrl"));
    EXPECT_TRUE(PassUntil([&] { return folders->GetSelectedItem() == int32_t(rocks); }));
    EXPECT_EQ("Test Pictures,Deep,Cod,Test Pictures,Grey,Slate,", Names(pane));

    // Alt on the root: every item below it, no folders.
    ASSERT_TRUE(ClickAt(RowPoint(folders, root), "alt"));
    EXPECT_TRUE(PassUntil([&] { return folders->GetSelectedItem() == int32_t(root); }));
    EXPECT_EQ("Top of the reef in the morning,Cod,Eel,Grey,Slate,", Names(pane));

    // A double click on an item opens it in the object editor.
    const CPoint grey = CellPoint(pane, 3, pane->GetEntry(3)->m_Width / 2, 10);
    ASSERT_TRUE(Xdotool({ "mousemove", "--window", m_Window, std::to_string(grey.x), std::to_string(grey.y), "sleep",
                          "0.2", "click", "--repeat", "2", "--delay", "80", "1", "sleep", "0.2" }));
    EXPECT_TRUE(PassUntil([&] { return g_pObjectEditor != nullptr; })) << "no object editor opened";
    EXPECT_EQ(3, browser->GetSelectedItem());
    if (g_pObjectEditor) {
        EXPECT_EQ(m_List.m_Items[3].m_pObject, g_pObjectEditor->GetObject());
    }
}

} // namespace
