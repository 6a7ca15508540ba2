// Pictures of the data set as a player sees them, taken on a real X display (make screenshots
// runs it under Xvfb):
//
//   marlowind_screenshots <Data.ZIP> <output folder>
//
// "Contact Sheet.png": every frame of the "Frames" list 1:1 with its name, on the window
// texture. "Brinewick Window.png": a frame window with buttons, a list box, an edit field and a
// scroll bar in the "Brinewick" theme. Both are read back from the display with ImageMagick's
// "import", started without a shell.
#include "DataLists.h"

#include "Font.h"
#include "FontList.h"
#include "Frame.h"
#include "FrameList.h"
#include "BlitType.h"
#include "DynamicList.h"
#include "JButton.h"
#include "JEdit.h"
#include "JFrameWindow.h"
#include "JListBox.h"
#include "JScrollBar.h"
#include "JStatic.h"
#include "OffsetClippedProxyFrame.h"
#include "ScreenFrame.h"
#include "SkinTheme.h"

#include <SDL.h>
#include <ftw.h>
#include <limits.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

char g_WorkFolder[] = "/tmp/marlowind-screenshots-XXXXXX";     // made by main, removed on every way out

[[noreturn]] void Fail(const std::string& message)
{
    fprintf(stderr, "marlowind_screenshots: %s\n", message.c_str());
    nftw(g_WorkFolder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    exit(1);
}

void Show(CScreenFrame* screen)
{
    CRect all;
    all.Set(0, 0, screen->GetWidth(), screen->GetHeight());
    screen->AddDirtyRect(all);
    screen->Flip();
    SDL_Delay(400);     // the server may still be drawing when the flip returns
}

// The window's area of the display, read back into a picture file.
void TakeShot(CScreenFrame* screen, const std::string& path)
{
    const std::string crop = std::to_string(screen->GetWidth()) + "x" + std::to_string(screen->GetHeight()) + "+0+0";
    const char* argv[] = { "import", "-window", "root", "-crop", crop.c_str(), "+repage", path.c_str(), nullptr };
    pid_t child;
    if (posix_spawnp(&child, "import", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        Fail("ImageMagick's import cannot be started");
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("import could not read the display into " + path);
}

CFont* FontNamed(const char* name)
{
    const int32_t index = GetFontList()->FindIndex(name, -1);
    CFont* font = index >= 0 ? GetFontList()->GetItem(uint32_t(index)) : nullptr;
    if (!font)
        Fail(std::string("no font ") + name);
    return font;
}

// The window texture over the whole screen, tile by tile.
void TileTexture(CScreenFrame* screen)
{
    CFrame* texture = GetUserInterfaceTextures()->GetItem(uint32_t(GetUserInterfaceTextures()->FindIndex("Window Texture", -1)));
    if (!texture)
        Fail("no window texture");
    CBlitType* normal = CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL);
    for (int y = 0; y < int(screen->GetHeight()); y += int(texture->GetHeight()))
        for (int x = 0; x < int(screen->GetWidth()); x += int(texture->GetWidth()))
            screen->BlitAt(texture, x, y, normal);
}

void SetWindowSize(CScreenFrame* screen, int width, int height)
{
    int depth = 32;
    if (!screen->SetVideoMode(width, height, depth, 32))
        Fail(std::string("no window of that size: ") + SDL_GetError());
}

void ContactSheet(CScreenFrame* screen, const std::string& path)
{
    SetWindowSize(screen, 1024, 768);
    TileTexture(screen);
    CFont* font = FontNamed("Small Blue");
    CFrameList* frames = GetFramesList();
    CBlitType* trans = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    const int margin = 14, line = font->GetLineHeight();
    int x = margin, y = margin, rowHeight = 0;
    // Tallest first, so that the rows pack tightly; the list's order among equals.
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < frames->GetCount(); ++i) {
        if (!frames->GetItem(i))
            Fail("a frame does not load");
        order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [frames](uint32_t a, uint32_t b) {
        return frames->GetItem(a)->GetHeight() > frames->GetItem(b)->GetHeight();
    });
    for (uint32_t i : order) {
        CFrame* frame = frames->GetItem(i);
        if (!frame)
            Fail("a frame does not load");
        CRect bounds;
        frame->GetBounds(bounds);
        const CJString name = frames->GetNameString(i);
        const int width = std::max(int(bounds.right - bounds.left), font->GetTextWidth(name));
        const int height = int(bounds.bottom - bounds.top) + line + 4;
        if (x + width > int(screen->GetWidth()) - margin) {
            x = margin;
            y += rowHeight + margin;
            rowHeight = 0;
        }
        // A checkerboard under each picture shows what is transparent; a frame with its hot
        // spot inside is drawn so that its picture's top left is at (x, y).
        const int fw = int(bounds.right - bounds.left), fh = int(bounds.bottom - bounds.top);
        screen->DrawRectOutlineLTRB(x - 1, y - 1, x + fw + 1, y + fh + 1, CPixelColor(60, 110, 124, 255));
        for (int cy = 0; cy < fh; cy += 8)
            for (int cx = 0; cx < fw; cx += 8) {
                const bool odd = ((cx + cy) / 8) & 1;
                screen->FillRectLTRB(x + cx, y + cy, x + std::min(fw, cx + 8), y + std::min(fh, cy + 8),
                                     odd ? CPixelColor(150, 158, 162, 255) : CPixelColor(196, 202, 206, 255));
            }
        screen->BlitAt(frame, x - bounds.left, y - bounds.top, trans);
        font->DrawText(screen, x, y + fh + 3, name);
        x += width + margin;
        rowHeight = std::max(rowHeight, height);
    }
    Show(screen);
    TakeShot(screen, path);
}

void BrinewickWindow(CScreenFrame* screen, const std::string& path)
{
    SetWindowSize(screen, 800, 600);
    // Deep water behind the window.
    CRect all;
    all.Set(0, 0, screen->GetWidth(), screen->GetHeight());
    screen->DrawVerticalGradient(all, CPixelColor(18, 92, 116, 255), CPixelColor(6, 30, 52, 255));

    CJWindow* root = new (__FILE__, __LINE__) CJWindow(nullptr);
    root->SetRectXYWH(0, 0, int(screen->GetWidth()), int(screen->GetHeight()));
    root->SetFocus(true);
    CJFrameWindow* window = new (__FILE__, __LINE__) CJFrameWindow(root, CJString("Harbour Master"));
    root->AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    window->SetRectXYWH(150, 110, 500, 380);
    root->ActivateChild(window);
    window->SetFocus(true);

    CJStatic* label = new (__FILE__, __LINE__) CJStatic(window, "Vessel name:");
    window->AddChild(label, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    label->SetRectXYWH(24, 44, 110, 22);
    CJEdit* edit = new (__FILE__, __LINE__) CJEdit(window, CJString("Brinewick Lass"));
    window->AddChild(edit, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    edit->SetRectXYWH(140, 42, 330, 24);

    static CDynamicList berths;
    for (const char* berth : { "Coral Shelf", "Kelp Forest", "Lantern Reef", "Pearl Bank", "Sandbar Moorings",
                               "Seagrass Meadow", "Sunken Quay", "Tidewater Docks", "Whalebone Inlet" })
        berths.Add(berth);
    CJListBox* list = new (__FILE__, __LINE__) CJListBox(window, &berths, nullptr, 999999u, 0);
    window->AddChild(list, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    list->SetRectXYWH(24, 84, 300, 200);
    list->SetSelectedRow(2, 1);

    CJScrollBar* bar = new (__FILE__, __LINE__) CJScrollBar(window, 1);
    window->AddChild(bar, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    bar->SetRectXYWH(440, 84, 20, 200);
    bar->SetRange(0.0f, 100.0f);
    bar->SetPageStep(25.0f);
    bar->SetValue(30.0f, 1);

    CJButton* sail = new (__FILE__, __LINE__) CJButton(window, "Set Sail");
    window->AddChild(sail, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    sail->SetRectXYWH(24, 310, 130, 34);
    CJButton* moor = new (__FILE__, __LINE__) CJButton(window, "Moor");
    window->AddChild(moor, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    moor->SetRectXYWH(170, 310, 130, 34);
    CJButton* chart = new (__FILE__, __LINE__) CJButton(window, "Chart...");
    window->AddChild(chart, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    chart->SetRectXYWH(340, 310, 130, 34);
    // The pointer rests on the second button and presses the third.
    CSequence* cursor = nullptr;
    const CRect hover = moor->GetAbsoluteRect();
    CPoint point, delta;
    point.x = (hover.left + hover.right) / 2;
    point.y = (hover.top + hover.bottom) / 2;
    moor->HandleMouseMove(point, delta, cursor);
    const CRect press = chart->GetAbsoluteRect();
    point.x = (press.left + press.right) / 2;
    point.y = (press.top + press.bottom) / 2;
    chart->HandleMouseDown(0, point);

    {
        COffsetClippedProxyFrame frame(screen);
        root->Draw(&frame);
    }
    Show(screen);
    TakeShot(screen, path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: marlowind_screenshots <Data.ZIP> <output folder>\n");
        return 2;
    }
    char archive[PATH_MAX], output[PATH_MAX];
    if (!realpath(argv[1], archive))
        Fail(std::string("no archive ") + argv[1]);
    if (!realpath(argv[2], output))
        Fail(std::string("no output folder ") + argv[2]);
    if (!mkdtemp(g_WorkFolder)) {
        fprintf(stderr, "marlowind_screenshots: no temporary folder\n");
        return 1;
    }
    const char* work = g_WorkFolder;
    std::string error;
    if (!StartOverArchive(archive, work, error))
        Fail(error);

    // A display that has just started may not take connections at once.
    int result = -1;
    for (int attempt = 0; attempt < 50 && result != 0; ++attempt) {
        if (attempt)
            SDL_Delay(100);
        result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (result != 0)
        Fail(std::string("no display: ") + SDL_GetError());
    SetFrameBitDepth(32);
    CScreenFrame* screen = GetScreenFrame();
    if (!screen->SetFullScreen(false))
        Fail(std::string("no window: ") + SDL_GetError());

    g_pDefaultWindowFont = FontNamed("Small Blue");
    CJWindow::SetResourceLists(GetFramesList(), GetUserInterfaceTextures());
    g_pDefaultSkinTheme = GetSkinThemeList()->GetItemByName("Brinewick");

    ContactSheet(screen, std::string(output) + "/Contact Sheet.png");
    BrinewickWindow(screen, std::string(output) + "/Brinewick Window.png");
    SDL_Quit();
    nftw(work, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
}
