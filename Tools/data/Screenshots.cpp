// Pictures of the data set as a player sees them, taken on a real X display (make screenshots
// runs it under Xvfb):
//
//   marlowind_screenshots <Data.ZIP> <output folder>
//
// "Contact Sheet.png": every frame of the "Frames" list but the board's, the tiles', the HUD's and
// the loading screen's, 1:1 with its name, on the window texture. "Brinewick Window.png": a frame window with buttons, a list box, an edit field and a
// scroll bar in the "Brinewick" theme. "Tiles On Boxes.png": every tile kind on every kind of box
// and lock. "Loading Screen.png": the start-up's picture and overlay with a loading bar. "Play
// Scene.png": a shipped board as the game places it, filled with random settled
// tiles, with the HUD at its corner. "Boards 1.png", "Boards 2.png": more shipped boards filled
// alike. "Board Effects.png": the board's animations at five moments each, the particles and the
// mouse pointer. "Spectrograms.png": the sound effects' spectrograms. All are read back from the display
// with ImageMagick's "import", started without a shell. "Sound Levels.md": every sound's length,
// peak and RMS level, as a table.
#include "DataLists.h"
#include "ZipPack.h"
#include "PictureRecipe.h"

#include "BackgroundDefinition.h"
#include "BlitNormal.h"
#include "BlitTrans.h"
#include "BoardEffects.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "FrameOverlayOptions.h"
#include "GeneralObjects.h"
#include "HudOptions.h"
#include "LoadingFeedback.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "TextSubstitutionList.h"
#include "ThemeSpecifier.h"
#include "Tile.h"
#include "TileStyleSheet.h"
#include "Tutorials.h"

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
#include <complex>
#include <math.h>
#include <string.h>
#include <strings.h>
#include <string>
#include <vector>

// Draws each picture with the game's own lists, widgets and blits, then reads it back from the X
// display. The scene functions follow one path: SetWindowSize, a background, the drawing itself,
// Show to flip, TakeShot to capture. main has to start the data, open the display and set the
// default font and theme before the first of them runs. The board scenes share DrawBoard, which
// takes its tiles from SettledFill and picks box pictures with a seeded generator. The sound
// functions work on samples decoded from the archive by ReadSounds. Errors go through Fail, which
// removes the work folder and ends the process.
extern char** environ;

namespace {

// Callback for nftw. remove deletes a file or an empty folder, so the walk has to hand over a
// folder's contents before the folder itself. A nonzero result stops the walk at that entry.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

// An array rather than a pointer to a literal, because mkdtemp writes the folder's final name over
// the X's. Fail and main then remove the folder under that name.
char g_WorkFolder[] = "/tmp/marlowind-screenshots-XXXXXX";     // made by main, removed on every way out

// Ends the run with exit code 1. FTW_DEPTH visits children before their folder, as RemoveEntry
// needs, and FTW_PHYS keeps the walk from following symbolic links out of the work folder. As it
// does not return, callers use a pointer right after checking it here.
[[noreturn]] void Fail(const std::string& message)
{
    fprintf(stderr, "marlowind_screenshots: %s\n", message.c_str());
    nftw(g_WorkFolder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    exit(1);
}

// Puts the finished drawing on the display. The whole area is marked dirty first, whatever the
// scene has touched. Call it before TakeShot, which reads the display and not the frame in memory.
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
    // For an 800 x 600 screen this is "800x600+0+0". The crop starts at the corner of the root
    // window, so the window has to lie at the display's top left.
    const std::string crop = std::to_string(screen->GetWidth()) + "x" + std::to_string(screen->GetHeight()) + "+0+0";
    // Each element reaches the program as one argument, so the spaces in a name such as "Contact
    // Sheet.png" need no quoting. "+repage" drops the page offset that cropping leaves, and the
    // null pointer ends the list.
    const char* argv[] = { "import", "-window", "root", "-crop", crop.c_str(), "+repage", path.c_str(), nullptr };
    pid_t child;
    // The p variant looks import up along PATH. It returns an error number, 0 meaning that the
    // child was started.
    if (posix_spawnp(&child, "import", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        Fail("ImageMagick's import cannot be started");
    // Waiting here keeps the next scene from drawing over the display while it is still being
    // read. A child killed by a signal fails WIFEXITED and counts as an error, as does a nonzero
    // exit code.
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("import could not read the display into " + path);
}

// Looks a font up by name and ends the run if it is missing or does not load, so callers need no
// null check. Index 0 is a valid font here, whereas the picture lookups below refuse it.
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
    // Steps by the texture's own size, so the last column and row may begin inside the screen and
    // reach past its edge.
    for (int y = 0; y < int(screen->GetHeight()); y += int(texture->GetHeight()))
        for (int x = 0; x < int(screen->GetWidth()); x += int(texture->GetWidth()))
            screen->BlitAt(texture, x, y, normal);
}

// Comes first in a scene: the backgrounds, the line breaks and TakeShot's crop take their measures
// from the screen's current size, so the size given here is also the size of the picture file.
void SetWindowSize(CScreenFrame* screen, int width, int height)
{
    int depth = 32;
    if (!screen->SetVideoMode(width, height, depth, 32))
        Fail(std::string("no window of that size: ") + SDL_GetError());
}

// Packs the pictures in rows from left to right. The first loop chooses and checks the frames, the
// sort puts the tallest in front, and the second loop keeps a cursor (x, y) and the height of the
// tallest entry in the current row.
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
    // The null check comes before the name filter, so a frame that does not load stops the run
    // even if the sheet would leave it out.
    for (uint32_t i = 0; i < frames->GetCount(); ++i) {
        if (!frames->GetItem(i))
            Fail("a frame does not load");
        // The board's, the tiles', the HUD's and the loading screen's pictures are shown in place,
        // on the boards, in the play scene and on the loading screen.
        const char* name = frames->GetNameString(i).GetText();
        // The counts 4 and 6 are the prefixes' lengths with their slash, so the first three tests
        // match whole groups and the last one a single full name. A frame outside these groups
        // appears on the sheet without further work.
        if (strncasecmp(name, "HUD/", 4) != 0 && strncasecmp(name, "Board/", 6) != 0 && strncasecmp(name, "Tiles/", 6) != 0 &&
            strcasecmp(name, "Loading Screen") != 0)
            order.push_back(i);
    }
    // The comparison has to stay strict: with >= two frames of equal height would each come before
    // the other, which the sort does not allow.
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
        // An entry is as wide as the wider of picture and name, so long names do not run into the
        // neighbour: a 40 pixel picture with a 90 pixel name takes 90.
        const int width = std::max(int(bounds.right - bounds.left), font->GetTextWidth(name));
        const int height = int(bounds.bottom - bounds.top) + line + 4;
        // Starts a new row when the entry would cross the right margin. y moves down by the
        // tallest entry of the finished row, and rowHeight restarts at 0 so that the old row does
        // not stretch the new one.
        if (x + width > int(screen->GetWidth()) - margin) {
            x = margin;
            y += rowHeight + margin;
            rowHeight = 0;
        }
        // A checkerboard under each picture shows what is transparent; a frame with its hot
        // spot inside is drawn so that its picture's top left is at (x, y).
        const int fw = int(bounds.right - bounds.left), fh = int(bounds.bottom - bounds.top);
        // The outline lies one pixel outside the picture on each side, so it hides none of the
        // picture's own pixels.
        screen->DrawRectOutlineLTRB(x - 1, y - 1, x + fw + 1, y + fh + 1, CPixelColor(60, 110, 124, 255));
        for (int cy = 0; cy < fh; cy += 8)
            for (int cx = 0; cx < fw; cx += 8) {
                // cx and cy are multiples of 8, so this is column plus row, and its lowest bit
                // alternates. The cell at (8, 0) gives 1 and is dark, the one at (8, 8) gives 2
                // and is light.
                const bool odd = ((cx + cy) / 8) & 1;
                // The squares at the right and bottom are cut to the picture: with a width of 20
                // they span 0 to 8, 8 to 16 and 16 to 20.
                screen->FillRectLTRB(x + cx, y + cy, x + std::min(fw, cx + 8), y + std::min(fh, cy + 8),
                                     odd ? CPixelColor(150, 158, 162, 255) : CPixelColor(196, 202, 206, 255));
            }
        // Taking the bounds' corner off cancels the hot spot: a frame whose bounds begin at -20 is
        // drawn at x + 20, and its first column lands on x.
        screen->BlitAt(frame, x - bounds.left, y - bounds.top, trans);
        font->DrawText(screen, x, y + fh + 3, name);
        x += width + margin;
        rowHeight = std::max(rowHeight, height);
    }
    Show(screen);
    TakeShot(screen, path);
}

// Builds a small tree of widgets by hand, puts two buttons into their hover and pressed looks by
// calling the handlers directly, and draws the tree once. No event loop runs, so what the picture
// shows is what has been set up by the time of the draw.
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
    // ePlaceNone goes with the explicit rectangle on the next line, and the widgets inside the
    // window follow the same pattern. Their rectangles are relative to the window: a button at x
    // 340, 130 wide, ends at 470 of its 500 pixels.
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

    // Static because the list box is handed this list's address and is not deleted here; a local
    // list would be gone when the function returns.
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
    // The handlers take screen positions, so the absolute rectangle is needed rather than the one
    // set above. Its centre is a point well inside the button.
    const CRect hover = moor->GetAbsoluteRect();
    CPoint point, delta;
    point.x = (hover.left + hover.right) / 2;
    point.y = (hover.top + hover.bottom) / 2;
    moor->HandleMouseMove(point, delta, cursor);
    const CRect press = chart->GetAbsoluteRect();
    point.x = (press.left + press.right) / 2;
    point.y = (press.top + press.bottom) / 2;
    // The press is not followed by a release, so the button is still held down when the tree is
    // drawn.
    chart->HandleMouseDown(0, point);

    {
        // The block ends the proxy's life with the draw, before Show flips the screen it draws on.
        COffsetClippedProxyFrame frame(screen);
        root->Draw(&frame);
    }
    Show(screen);
    TakeShot(screen, path);
}

// Finds a picture by name and ends the run if there is none. Index 0 is treated as no picture, so
// the test is > 0.
CFrame* FrameNamed(const char* name)
{
    const int32_t index = GetFramesList()->FindIndex(name, -1);
    CFrame* frame = index > 0 ? GetFramesList()->GetItem(uint32_t(index)) : nullptr;
    if (!frame)
        Fail(std::string("no picture ") + name);
    return frame;
}

// Gives the index instead of the frame, because DrawBoard adds a variant number to it. The frame
// itself is not loaded or checked here.
int32_t FrameIndexNamed(const char* name)
{
    const int32_t index = GetFramesList()->FindIndex(name, -1);
    if (index <= 0)
        Fail(std::string("no picture ") + name);
    return index;
}

// Goes from a style sheet's index to its image index and from there to the frame. An image index
// of 0 or less means the sheet has no picture, which ends the run.
CFrame* TilePicture(uint32_t sheet)
{
    CTileStyleSheet* style = GetTileStyleSheetArray()->GetItem(sheet);
    if (!style || style->GetImage() <= 0)
        Fail("a tile style sheet without a picture");
    return GetFramesList()->GetItem(uint32_t(style->GetImage()));
}

// The sheets of the seven kinds, in order, and the undo tile's.
std::vector<uint32_t> TileSheets(uint32_t* undo)
{
    std::vector<uint32_t> kinds;
    CTileStyleSheetArray* sheets = GetTileStyleSheetArray();
    // Entry 0 is passed over. The other sheets count as kinds in list order unless their last name
    // part is "Undo".
    for (uint32_t i = 1; i < sheets->GetCount(); ++i) {
        const char* name = sheets->GetNameString(i).GetText();
        // Keeps what follows the last slash, so a name in a group, such as "Group/Undo", compares
        // equal to "Undo". A name without a slash is used whole.
        const char* part = strrchr(name, '/') ? strrchr(name, '/') + 1 : name;
        // The caller's value changes only when such a sheet is found. Callers set it to 0
        // beforehand, and SettledFill reads 0 as no undo tile.
        if (strcasecmp(part, "Undo") == 0)
            *undo = i;
        else
            kinds.push_back(i);
    }
    return kinds;
}

// Covers the whole screen, so nothing of the scene before it can show through.
void DeepWater(CScreenFrame* screen)
{
    CRect all;
    all.Set(0, 0, screen->GetWidth(), screen->GetHeight());
    screen->DrawVerticalGradient(all, CPixelColor(18, 92, 116, 255), CPixelColor(6, 30, 52, 255));
}

// Draws a grid with one column for each tile sheet, the undo tile last, and one row for each box.
// Columns are 64 pixels apart from x 120 and rows 56 apart from y 48: with eight sheets the last
// cell starts at (568, 328) and its 40 pixels end inside 660 x 400.
void TilesOnBoxes(CScreenFrame* screen, const std::string& path)
{
    SetWindowSize(screen, 660, 400);
    TileTexture(screen);
    CFont* font = FontNamed("Small Blue");
    CBlitType* trans = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    uint32_t undo = 0;
    std::vector<uint32_t> sheets = TileSheets(&undo);
    sheets.push_back(undo);
    struct SRow
    {
        const char* m_Label;
        const char* m_Box;
        // Null for a box without a lock or mark; the drawing loop then leaves the third layer out.
        const char* m_Overlay;
    };
    const SRow kRows[] = { { "Wooden box", "Board/Box01", nullptr }, { "Strong box", "Board/Strong Box01", nullptr },
                           { "Broken box", "Board/Broken Box 01", nullptr }, { "Locked", "Board/Box04", "Board/lockedOverlay" },
                           { "Double lock", "Board/Box07", "Board/DoublelockedOverlay" }, { "No move", "Board/Box02", "Board/NoMove" } };
    int y = 48;
    for (size_t i = 0; i < sheets.size(); ++i) {
        // "T1 Coral Starfish" over two lines: "T1 Coral", "Starfish".
        const char* name = GetTileStyleSheetArray()->GetNameString(sheets[i]).GetText();
        const std::string part = strrchr(name, '/') ? strrchr(name, '/') + 1 : name;
        // Finds the second space. A name with fewer spaces gives npos and stays on one line. With
        // no space at all the first search gives npos, adding 1 wraps it to 0, and the second
        // search finds nothing either.
        const size_t second = part.find(' ', part.find(' ') + 1);
        font->DrawTextCStr(screen, 120 + int(i) * 64, 8, part.substr(0, second).c_str());
        if (second != std::string::npos)
            font->DrawTextCStr(screen, 120 + int(i) * 64, 24, part.substr(second + 1).c_str());
    }
    for (const SRow& row : kRows) {
        font->DrawTextCStr(screen, 14, y + 12, row.m_Label);
        for (size_t i = 0; i < sheets.size(); ++i) {
            const int x = 120 + int(i) * 64;
            // The order makes the layers: box, then tile, then overlay. The transparent blit
            // leaves the lower layers visible where a picture has holes.
            screen->BlitAt(FrameNamed(row.m_Box), x, y, trans);
            screen->BlitAt(TilePicture(sheets[i]), x, y, trans);
            if (row.m_Overlay)
                screen->BlitAt(FrameNamed(row.m_Overlay), x, y, trans);
        }
        y += 56;
    }
    Show(screen);
    TakeShot(screen, path);
}

// A board filled as the level start leaves it: random tiles of the level's kinds, every run drawn
// again until none is left.
std::vector<uint32_t> SettledFill(CBoardLayout& board, uint32_t levelIndex, uint32_t seed)
{
    uint32_t undo = 0;
    const std::vector<uint32_t> sheets = TileSheets(&undo);
    // Levels go in groups of six, the first three with six kinds and the rest with seven: index 0
    // gives 6, index 29 gives 29 % 6 = 5 and so 7. The minimum keeps the choice within the sheets
    // that exist.
    const size_t kinds = std::min(sheets.size(), size_t(levelIndex % 6 < 3 ? 6 : 7));
    const int columns = board.GetColumns(), rows = board.GetRows();
    std::vector<uint32_t> fill(size_t(columns * rows), 0);
    // The tiles follow from the seed and the order of the draws, so an extra call to Next changes
    // the tiles chosen after it and with them the pictures.
    CPaintRandom random(seed);
    // Cells beyond the edge read as 0, the value that also marks cells without a tile, so the run
    // test needs no border cases.
    auto at = [&](int c, int r) { return c < 0 || r < 0 || c >= columns || r >= rows ? 0u : fill[size_t(r * columns + c)]; };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (board.GetPlayableTile(c, r))
                fill[size_t(r * columns + c)] = sheets[random.Next() % kinds];
    // A new tile can complete a run in a part already scanned, so the scan repeats until a whole
    // pass finds none. The limit of 1000 passes ends the loop on a board that does not settle.
    for (int round = 0; round < 1000; ++round) {
        bool runs = false;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const uint32_t v = at(c, r);
                // Looks for the middle of three equal tiles, across or down. In a row 3 3 3 only
                // the centre cell matches, so one redraw breaks the run. Longer runs have several
                // middles, each tested against the tiles as they stand by then.
                if (v && ((at(c - 1, r) == v && at(c + 1, r) == v) || (at(c, r - 1) == v && at(c, r + 1) == v))) {
                    // The draw may give the same kind again. Setting the flag forces another pass,
                    // which catches that.
                    fill[size_t(r * columns + c)] = sheets[random.Next() % kinds];
                    runs = true;
                }
            }
        if (!runs)
            break;
    }
    // Now and then an undo tile, on boards that have one.
    if (board.HasUndoPiece() && undo)
        for (uint32_t& value : fill)
            if (value && random.Next() % 20 == 0)
                value = undo;
    // The undo tiles go in after the runs are gone, so they take no part in the run test; about
    // one tile in twenty becomes one. Cells holding 0 stay 0. The order is row by row, r * columns
    // + c, as DrawBoard reads it.
    return fill;
}

// The board with its top-left corner at (x, y): boxes (some broken), rims, tiles and locks.
void DrawBoard(CFrameInterface* screen, CBoardLayout& board, uint32_t levelIndex, int x0, int y0, uint32_t seed)
{
    CBlitType* trans = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    // These are the first pictures of numbered series. The drawing below adds 0 to 9 to the whole
    // boxes and 0 to 4 to the broken one, so the variants have to stay next to each other in the
    // frame list.
    const int32_t box = FrameIndexNamed("Board/Box01"), strong = FrameIndexNamed("Board/Strong Box01");
    const int32_t broken = FrameIndexNamed("Board/Broken Box 01");
    const std::vector<uint32_t> fill = SettledFill(board, levelIndex, seed);
    CHudOptions* hud = GetHudOptions();
    // A generator apart from the one in SettledFill, so picking box pictures does not change which
    // tiles appear. Seed 30 becomes 937 here.
    CPaintRandom random(seed * 31u + 7u);
    for (int r = 0; r < board.GetRows(); ++r)
        for (int c = 0; c < board.GetColumns(); ++c) {
            CTile* tile = board.GetTile(c, r);
            const int x = x0 + c * 40, y = y0 + r * 40;
            // A cell out of play gets its background art, if it has some, and no box, tile or
            // lock. It also takes no random number.
            if (!tile->IsPlayable()) {
                if (tile->GetBackgroundArt() > 0)
                    screen->BlitAt(GetFramesList()->GetItem(uint32_t(tile->GetBackgroundArt())), x, y, trans);
                continue;
            }
            // The lower left part of the board already played through.
            const bool completed = c + (board.GetRows() - 1 - r) < board.GetColumns() / 3;
            CFrame* picture;
            // The test counts steps from the bottom left corner. On a board of 9 columns the limit
            // is 3, so three cells are done in the bottom row, two in the row above and one above
            // that.
            if (completed) {
                // The colour goes down before the broken box, so that it shows where the box's
                // picture is transparent.
                screen->FillRectLTRB(x, y, x + 40, y + 40, hud->m_CompletedBoxBackgroundColor);
                picture = GetFramesList()->GetItem(uint32_t(broken) + random.Next() % 5);
            } else {
                // A board that needs two completions uses the strong boxes throughout. The choice
                // is the board's and not the single cell's.
                picture = GetFramesList()->GetItem(uint32_t(board.RequiresDoubleCompletion() ? strong : box) + random.Next() % 10);
            }
            screen->BlitAt(picture, x, y, trans);
            screen->BlitAt(TilePicture(fill[size_t(r * board.GetColumns() + c)]), x, y, trans);
            // 0 means no lock, 1 the single one, and higher values the double one. It is drawn
            // last so that it lies over the tile.
            if (tile->GetLocked() > 0)
                screen->BlitAt(FrameNamed(tile->GetLocked() > 1 ? "Board/DoublelockedOverlay" : "Board/lockedOverlay"), x, y, trans);
        }
}

// Turns an index into a sequence and ends the run if there is none. An index of 0 or less counts
// as missing, so the -1 of a failed name search can be passed straight in.
CSequence* SequenceAt(int32_t index)
{
    CSequence* sequence = index > 0 ? GetSequenceList()->GetItem(uint32_t(index)) : nullptr;
    if (!sequence)
        Fail("a sequence of \"HUD Options\" or \"Board Effects\" does not load");
    return sequence;
}

// The HUD at its place: the scale half out, the time bar at 40 %, the net filling, the numbers
// and the menu button, as the HUD's live phase draws them.
void DrawHud(CScreenFrame* screen, const CPoint& origin)
{
    CBlitType* trans = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    CHudOptions* hud = GetHudOptions();
    // Half the retract distance, rounded. Both the scale and the number on it are moved down by
    // this amount, so they stay together.
    const int retract = int(lround(hud->m_ProgressFrameRetractAmount * 0.5));
    {
        COffsetClippedProxyFrame clipped(screen);
        CRect clip;
        // The bottom edge is the one that matters, the other three lie far outside the screen.
        // Whatever part of the lowered scale passes this line is cut off.
        clip.Set(-9999, -9999, 9999, origin.y + hud->m_ProgressFrameClipY);
        clipped.SetClipRect(clip);
        clipped.BlitAt(GetFramesList()->GetItem(uint32_t(hud->m_ProgressScale)), origin.x, origin.y + retract, trans);
    }
    CFont* progressFont = GetFontList()->GetItem(uint32_t(hud->m_ProgressFont));
    const CJString points("1,250");
    // Half the text's width is taken off so that the number is centred on its position. It is
    // drawn straight to the screen and is not subject to the clip above.
    progressFont->DrawText(screen, origin.x + hud->m_ProgressPosition.x - progressFont->GetTextWidth(points) / 2,
                           origin.y + hud->m_ProgressPosition.y + retract, points);
    // Drawn after the scale and its number, so that it covers them where they overlap, and before
    // the fill and the texts that lie on it.
    screen->BlitAt(GetFramesList()->GetItem(uint32_t(hud->m_Background)), origin.x, origin.y, trans);
    screen->BlitAt(SequenceAt(hud->m_Fill)->GetFrameAtFraction(0.6f), origin.x, origin.y, trans);
    CTextSubstitutionList arguments;
    AddFrameOverlayNumberArgument(arguments, "%d[Score]", 48210);
    AddFrameOverlayNumberArgument(arguments, "%d[Level]", 30);
    AddFrameOverlayNumberArgument(arguments, "%d[Lives]", 3);
    {
        // The overlay's positions are the HUD's: the proxy moves them by the origin.
        COffsetClippedProxyFrame placed(screen);
        // The offset is subtracted from positions, hence the minus signs: with the origin at (600,
        // 400), an overlay at (10, 5) lands on (610, 405).
        placed.SetOffset(-origin.x, -origin.y);
        GetFrameOverlayOptionsList()->GetItem(uint32_t(hud->m_FrameOverlay))->DrawOverlays(&placed, &arguments);
    }
    const int netX = origin.x + hud->m_ClearPowerupPosition.x, netY = origin.y + hud->m_ClearPowerupPosition.y;
    screen->BlitAt(SequenceAt(hud->m_ClearPowerupBackground)->GetFrame(0), netX, netY, trans);
    screen->BlitAt(SequenceAt(hud->m_ClearPowerupFilling)->GetFrameAtFraction(0.6f), netX, netY, trans);

    // The menu button in the HUD's skin, drawn as a window of its own.
    CJWindow* root = new (__FILE__, __LINE__) CJWindow(nullptr);
    root->SetRectXYWH(0, 0, int(screen->GetWidth()), int(screen->GetHeight()));
    // The specifier is needed just while the button is constructed, and is deleted before the
    // button is placed or drawn.
    CThemeSpecifier* theme = new (__FILE__, __LINE__) CThemeSpecifier(hud->m_MenuButtonSkin);
    CJButton* button = new (__FILE__, __LINE__) CJButton(theme, "Menu");
    delete theme;
    root->AddChild(button, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    const int width = 80, height = 28;
    // The stored position is the middle of the button's top edge, so half the width is taken off x
    // and nothing off y.
    button->SetRectXYWH(origin.x + hud->m_MenuButtonPosition.x - width / 2, origin.y + hud->m_MenuButtonPosition.y, width, height);
    {
        COffsetClippedProxyFrame frame(screen);
        root->Draw(&frame);
    }
    delete root;
}

// Takes the level counted from 1 and pads it to two digits: 1 looks up "Standard 01". DrawBoard
// wants the same level counted from 0, so callers pass the two numbers one apart.
CBoardLayout* StandardBoard(uint32_t level)
{
    char name[32];
    snprintf(name, sizeof(name), "Standard %02u", level);
    const int32_t index = GetBoardLayoutArray()->FindIndex(name, -1);
    CBoardLayout* board = index >= 0 ? GetBoardLayoutArray()->GetItem(uint32_t(index)) : nullptr;
    if (!board)
        Fail(std::string("no board ") + name);
    return board;
}

// Draws water, board and HUD in that order, so the HUD lies over the board where they meet.
void PlayScene(CScreenFrame* screen, const std::string& path)
{
    SetWindowSize(screen, 800, 600);
    DeepWater(screen);
    // Level 30 here is index 29 in the call below. A board 9 columns wide would start at (800 -
    // 360) / 2 = 220.
    CBoardLayout* board = StandardBoard(30);
    // Where the game puts a board: centred on the 800 x 600 screen.
    DrawBoard(screen, *board, 29, (800 - 40 * board->GetColumns()) >> 1, (600 - 40 * board->GetRows()) >> 1, 30);
    const int32_t corner = GetHudPositionArray()->FindIndex("Bottom Right", -1);
    if (corner < 0)
        Fail("no HUD position \"Bottom Right\"");
    DrawHud(screen, GetHudPositionArray()->GetItem(uint32_t(corner))->GetPosition());
    Show(screen);
    TakeShot(screen, path);
}

// The six scenes in the order the levels cycle through them, each with the level's board of
// "Standard" in front of it as the game places it, at five twelfths of their size.
void Scenes(CScreenFrame* screen, const std::string& path)
{
    // Integer arithmetic makes a small scene 333 x 250. Three across and two down with gaps of 4
    // pixels give a sheet of 1007 x 504.
    const int width = 800 * 5 / 12, height = 600 * 5 / 12;
    CFrame sheet;
    sheet.Create(uint32_t(3 * width + 8), uint32_t(2 * height + 4), 32);
    sheet.Fill(CPixelColor(0, 0, 0, 255));
    CBackgroundDefinitionList* scenes = GetBackgroundDefinitionList();
    // The sheet has exactly 3 x 2 places, and the loop reads six items without further checks.
    if (scenes->GetCount() != 6)
        Fail("the data does not hold six background definitions");
    for (uint32_t i = 0; i < 6; ++i) {
        const CBackgroundDefinition* scene = scenes->GetItem(i);
        CFrame frame;
        // Each scene is composed at full size in memory first: back layer, middle layer, front
        // layer, then the board. A layer without a picture is left out.
        frame.Create(800, 600, 32);
        if (CFrame* back = CBackgroundDefinition::SGetPicture(scene->m_BackgroundImage))
            frame.BlitAt(back, 0, 0, &CBlitNormal::SInstance());
        if (CFrame* middle = CBackgroundDefinition::SGetPicture(scene->m_MidGroundImage))
            frame.BlitAt(middle, 0, 0, &CBlitTrans::SInstance());
        if (CFrame* front = CBackgroundDefinition::SGetPicture(scene->m_ForegroundImage))
            frame.BlitAt(front, 0, 0, &CBlitTrans::SInstance());
        CBoardLayout* board = StandardBoard(i + 1);
        DrawBoard(&frame, *board, i, (800 - 40 * board->GetColumns()) >> 1, (600 - 40 * board->GetRows()) >> 1, 40 + i);
        // Each pixel of the sheet is the mean of the scene's pixels it covers.
        const int left = int(i % 3) * (width + 4), top = int(i / 3) * (height + 4);
        // Rows are reached through the frame's offset table. The offsets count pixels, so they are
        // multiplied by 4 to get bytes.
        const uint32_t* from = frame.GetPlane0RowOffsets();
        const uint32_t* to = sheet.GetPlane0RowOffsets();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // A sheet pixel covers 2.4 scene pixels, rounded to whole ones: x 0 takes columns
                // 0 and 1, x 2 takes 4 to 6. The ranges join without gaps or overlap and hold two
                // or three pixels each way, so count is 4, 6 or 9 and never 0.
                const int x0 = x * 12 / 5, x1 = (x + 1) * 12 / 5, y0 = y * 12 / 5, y1 = (y + 1) * 12 / 5;
                uint32_t sum[4] = { 0, 0, 0, 0 }, count = 0;
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx, ++count)
                        for (int c = 0; c < 4; ++c)
                            sum[c] += frame.GetPixels()[(size_t(from[sy]) + size_t(sx)) * 4 + size_t(c)];
                uint8_t* out = sheet.GetPixels() + (size_t(to[top + y]) + size_t(left + x)) * 4;
                for (int c = 0; c < 3; ++c)
                    out[c] = uint8_t(sum[c] / count);
                // Alpha is set to opaque instead of averaged.
                out[3] = 255;
            }
    }
    // The display is sized last, because up to here the drawing went into frames in memory.
    SetWindowSize(screen, int(sheet.GetWidth()), int(sheet.GetHeight()));
    screen->BlitAt(&sheet, 0, 0, &CBlitNormal::SInstance());
    Show(screen);
    TakeShot(screen, path);
}

// Every animation of "Board Effects" at five moments of its run, each over a crate holding a tile
// as the board shows it; below them the particles of its generators and the mouse pointer over a
// cell.
void BoardEffects(CScreenFrame* screen, const std::string& path)
{
    SetWindowSize(screen, 1024, 700);
    DeepWater(screen);
    CFont* font = FontNamed("HUD White");
    CBlitType* trans = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    const int32_t item = GetGeneralObjectArray()->FindIndex("Board Effects", -1);
    // The list holds objects of different classes, so an entry of this name with another class
    // gives null and is reported like a missing one.
    CBoardEffects* effects = item >= 0 ? dynamic_cast<CBoardEffects*>(GetGeneralObjectArray()->GetItem(uint32_t(item))) : nullptr;
    if (!effects)
        Fail("no \"Board Effects\"");
    uint32_t undo = 0;
    const std::vector<uint32_t> sheets = TileSheets(&undo);
    const std::pair<const char*, int32_t> rows[] = {
        { "Gem Matched", effects->m_GemMatchedSequence },        { "Box Destroyed", effects->m_BoxDestroyedSequence },
        { "Strong Box Destroyed", effects->m_StrongBoxDestroyedSequence }, { "Lock Removed", effects->m_LockRemovedSequence },
        { "Gem Deleted", effects->m_GemDeletedSequence },        { "Box Restored", effects->m_BoxRestoredSequence },
        { "Strong Box Restored", effects->m_StrongBoxRestoredSequence }, { "Box Remaining Hint", effects->m_BoxRemainingHintSequence },
        { "Swap Hint Horizontal", effects->m_SwapHintHorizontalSequence }, { "Swap Hint Vertical", effects->m_SwapHintVerticalSequence },
    };
    const float moments[] = { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f };
    // Takes the centre of a 40 pixel cell, hence the 20 off each way. The effects are drawn at the
    // same centre. The modulo lets the row number run past the number of sheets.
    auto cell = [&](int x, int y, uint32_t kind) {
        screen->BlitAt(FrameNamed("Board/Box03"), x - 20, y - 20, trans);
        screen->BlitAt(TilePicture(sheets[kind % sheets.size()]), x - 20, y - 20, trans);
    };
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        // Five effects go in the left half and five in the right. Number 7 has 7 % 5 = 2 and
        // starts at (524, 220).
        const int left = i < 5 ? 12 : 524, top = 12 + int(i % 5) * 104;
        CSequence* sequence = SequenceAt(rows[i].second);
        font->DrawTextCStr(screen, left, top + 44, rows[i].first);
        for (size_t m = 0; m < sizeof(moments) / sizeof(moments[0]); ++m) {
            const int x = left + 190 + int(m) * 68, y = top + 50;
            cell(x, y, uint32_t(i));
            // Where the sequence has no frame at a moment, the plain crate and tile remain. Each
            // sequence is drawn with its own blit type instead of the transparent one used for the
            // cell.
            if (CFrame* frame = sequence->GetFrameAtFraction(moments[m]))
                screen->BlitAt(frame, x, y, sequence->GetBlitType());
        }
    }
    // The particles, each at five moments, and the pointer.
    const char* particles[] = { "Particles/Bubble", "Particles/Wood Chip", "Particles/Spark", "Particles/Glint", "Particles/Sand" };
    const int top = 540;
    font->DrawTextCStr(screen, 12, top + 14, "Particles");
    for (size_t p = 0; p < sizeof(particles) / sizeof(particles[0]); ++p) {
        // A missing name gives -1, which SequenceAt turns into an error.
        const int32_t index = GetSequenceList()->FindIndex(particles[p], -1);
        CSequence* sequence = SequenceAt(index);
        for (size_t m = 0; m < sizeof(moments) / sizeof(moments[0]); ++m)
            if (CFrame* frame = sequence->GetFrameAtFraction(moments[m]))
                screen->BlitAt(frame, 130 + int(p) * 170 + int(m) * 30, top + 20, sequence->GetBlitType());
    }
    font->DrawTextCStr(screen, 12, top + 90, "Mouse Cursor");
    cell(200, top + 100, 2);
    CSequence* pointer = SequenceAt(GetSequenceList()->FindIndex("Mouse Cursor", -1));
    // The cell's centre is (200, top + 100), so the pointer sits 4 pixels right of it and 4 above.
    screen->BlitAt(pointer->GetFrame(0), 204, top + 96, pointer->GetBlitType());
    Show(screen);
    TakeShot(screen, path);
}

// Boards side by side, each with its name above it.
void Boards(CScreenFrame* screen, const std::string& path, const std::vector<std::pair<std::string, CBoardLayout*>>& boards,
            const std::vector<uint32_t>& levels)
{
    SetWindowSize(screen, 1024, 560);
    DeepWater(screen);
    CFont* font = FontNamed("Big White");
    int x = 16;
    // boards and levels run in parallel, so levels needs an entry for each board. It holds level
    // indices counted from 0, which decide the number of tile kinds. The seed follows the place in
    // the row.
    for (size_t i = 0; i < boards.size(); ++i) {
        font->DrawTextCStr(screen, x, 8, boards[i].first.c_str());
        DrawBoard(screen, *boards[i].second, levels[i], x, 40, uint32_t(i) + 1);
        // Moves on by the board's own width and a gap: 9 columns take 360 + 24 = 384 pixels. There
        // is no second row, so the caller chooses boards that fit side by side.
        x += boards[i].second->GetColumns() * 40 + 24;
    }
    Show(screen);
    TakeShot(screen, path);
}

// The loading screen as the start-up shows it: the picture centred, its overlay set, the loading
// animation's first frame at its place and a loading bar a third of the way along at its place,
// (300, 565) to (500, 575), in the colours of "Loading Feedback Display Options".
void LoadingScreen(CScreenFrame* screen, const std::string& path)
{
    SetWindowSize(screen, 800, 600);
    CFrame* picture = FrameNamed("Loading Screen");
    CRect bounds;
    picture->GetBounds(bounds);
    // Removes the hot spot's offset, which puts the picture's top left corner at (0, 0).
    screen->BlitAt(picture, -bounds.left, -bounds.top, CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL));
    const int32_t overlay = GetFrameOverlayOptionsList()->FindIndex("Loading Screen", -1);
    if (overlay <= 0)
        Fail("no overlay set \"Loading Screen\"");
    // No substitution list is given, unlike for the HUD, which passes its numbers.
    GetFrameOverlayOptionsList()->GetItem(uint32_t(overlay))->DrawOverlays(screen, nullptr);
    CLoadingFeedbackDisplayOptions* options = GetLoadingFeedbackDisplayOptions();
    // A negative index is raised to 0 before the cast, which would otherwise make it a huge
    // number. A missing or empty sequence just leaves the animation out.
    CSequence* animation = GetSequenceList()->GetItem(uint32_t(std::max(0, options->m_SequenceToUse)));
    if (animation && animation->GetFrameCount() > 0) {
        CRect area;
        animation->GetBounds(area);
        area.Set(area.left + options->m_XPosition, area.top + options->m_YPosition, area.right + options->m_XPosition,
                 area.bottom + options->m_YPosition);
        // The rectangle is cleared before the frame is drawn, so the picture shows the background
        // replaced there, not just behind the frame's opaque parts.
        screen->ClearRect(area);
        screen->BlitAt(animation->GetFrame(0), options->m_XPosition, options->m_YPosition,
                       CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL));
    }
    // The bar is 200 pixels long, and 66 of them are filled. The outline below runs one pixel
    // outside the bar, so it does not shorten the fill.
    screen->FillRectLTRB(300, 565, 366, 575, options->m_FillColor);
    screen->DrawRectOutlineLTRB(299, 564, 501, 576, options->m_OutlineColor);
    Show(screen);
    TakeShot(screen, path);
}

// ---- the sounds -----------------------------------------------------------------------------

struct SSound
{
    std::string             m_Name;
    std::vector<double>     m_Samples;      // -1 to 1
    // In samples per second. SoundLevels divides by 1 where this is 0.
    uint32_t                m_Rate = 0;
};

// The canonical WAVs of the archive: 44-byte header, 16-bit mono samples.
std::vector<SSound> ReadSounds(const std::vector<SZipEntry>& entries)
{
    std::vector<SSound> sounds;
    for (const SZipEntry& entry : entries) {
        const std::vector<uint8_t>& b = entry.m_Data;
        // The length test stands first, because stepping back four characters needs a name at
        // least that long. Entries too short for the header are passed over without an error.
        if (entry.m_Name.size() < 4 || strcasecmp(entry.m_Name.c_str() + entry.m_Name.size() - 4, ".wav") != 0 || b.size() < 44)
            continue;
        SSound sound;
        // Sound entries have to lie under this prefix; its ten characters are cut off, so
        // "Resources/Sounds/a.wav" becomes "Sounds/a.wav".
        sound.m_Name = entry.m_Name.substr(strlen("Resources/"));
        // The header stores the rate with its lowest byte first: 44100 is hexadecimal AC44 and
        // lies there as 44 AC 00 00.
        sound.m_Rate = uint32_t(b[24]) | uint32_t(b[25]) << 8 | uint32_t(b[26]) << 16 | uint32_t(b[27]) << 24;
        // The bytes are joined low first and then read as signed: 00 80 gives -32768 and so -1.0.
        // An odd byte at the end is ignored.
        for (size_t i = 44; i + 1 < b.size(); i += 2)
            sound.m_Samples.push_back(double(int16_t(uint16_t(b[i] | b[i + 1] << 8))) / 32768.0);
        sounds.push_back(sound);
    }
    return sounds;
}

// Transforms the array in place: it reorders the elements by reversed index bits, then merges ever
// longer blocks. The size has to be a power of two. The result is not scaled, so the caller
// divides by the size.
void FFT(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // j counts with its bits reversed, carrying from the top bit downwards. For eight elements i =
    // 1, 2, 3 gives j = 4, 2, 6.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Each pair comes up twice, once from either side. Swapping just when i is the smaller
        // avoids undoing the exchange.
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Joins two finished transforms of half the length into one, until the block is the whole
    // array. step is the rotation from one output to the next.
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / double(length));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k, w *= step) {
                // Both values are read before either place is written, since the results go back
                // into the same two places.
                const std::complex<double> u = a[i + k], v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
            }
        }
    }
}

// Each effect's spectrogram: time across (up to 1.5 s), 0 to 11 kHz up, 90 dB of range from
// black through blue and teal to white.
void Spectrograms(CScreenFrame* screen, const std::string& path, const std::vector<SSound>& sounds)
{
    SetWindowSize(screen, 1024, 768);
    TileTexture(screen);
    CFont* font = FontNamed("Small Blue");
    const int width = 150, height = 58, columns = 6;
    // The window is 512 because FFT needs a power of two. A picture's 150 columns, 368 samples
    // apart, cover 55,200 samples, about 1.25 seconds at 44.1 kHz, and neighbouring windows share
    // 144 samples.
    const size_t window = 512, hop = 368;
    int index = 0;
    for (const SSound& sound : sounds) {
        // Sounds shorter than one window are left out. index does not advance for them, so they
        // leave no gap in the grid.
        if (sound.m_Samples.size() < window || sound.m_Name.find("!None") != std::string::npos)
            continue;
        const int x0 = 14 + (index % columns) * (width + 18), y0 = 8 + (index / columns) * (height + 26);
        // Stops when picture and name no longer fit. Rows are 84 pixels apart from y 8: the ninth
        // ends at 754 of 768, so at most 54 sounds are shown and later ones are dropped.
        if (y0 + height + 16 > int(screen->GetHeight()))
            break;
        ++index;
        CFrame picture;
        picture.Create(width, height, 32);
        for (int x = 0; x < width; ++x) {
            std::vector<std::complex<double>> a(window);
            const size_t start = size_t(x) * hop;
            for (size_t i = 0; i < window; ++i) {
                // Beyond the end of the sound the window is filled with silence, so the rest of a
                // short sound's picture stays black.
                const double sample = start + i < sound.m_Samples.size() ? sound.m_Samples[start + i] : 0.0;
                // A Hann window, fading each slice in and out so that its cut edges do not smear
                // energy over the spectrum.
                a[i] = sample * (0.5 - 0.5 * cos(2.0 * M_PI * double(i) / double(window)));
            }
            FFT(a);
            for (int y = 0; y < height; ++y) {
                // Linear in frequency up to half the rate's half (11 kHz at 44.1 kHz).
                const size_t bin = size_t((height - 1 - y) * int(window / 4) / height) + 1;
                // The factor 4 makes up for the window and the halves of the spectrum: a
                // full-scale sine peaks near a quarter of the window size and so reads about 0 dB.
                // The small term keeps the logarithm away from 0. The bins used run from 1 at the
                // bottom to 126 at the top, so the constant part is not shown.
                const double level = 20.0 * log10(std::abs(a[bin]) / double(window) * 4.0 + 1e-9);
                // Maps -90 dB to 0 and 0 dB to 1, with -45 dB at 0.5. Levels outside are clamped,
                // so the bytes below stay within 0 to 255.
                const double t = std::min(1.0, std::max(0.0, (level + 90.0) / 90.0));
                uint8_t* p = picture.GetPixels() + (size_t(picture.GetPlane0RowOffsets()[y]) + size_t(x)) * 4;
                // Blue rises fastest, then green, and red begins in the upper half. At t = 0.5 the
                // colour is (0, 165, 255), at 1 it is white.
                p[0] = uint8_t(255.0 * std::max(0.0, t * 2.0 - 1.0));
                p[1] = uint8_t(255.0 * std::min(1.0, t * 1.3));
                p[2] = uint8_t(255.0 * std::min(1.0, t * 2.0));
                p[3] = 255;
            }
        }
        screen->BlitAt(&picture, x0, y0, CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL));
        font->DrawTextCStr(screen, x0, y0 + height + 2, sound.m_Name.c_str());
    }
    Show(screen);
    TakeShot(screen, path);
}

// The table of every sound's length, peak and RMS level in dBFS.
void SoundLevels(const std::string& path, const std::vector<SSound>& sounds)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        Fail("cannot write " + path);
    fprintf(file, "# Sound levels\n\nEvery effect of the data set: 44.1 kHz, 16-bit mono WAV. Levels in dBFS (0 is full scale).\n\n");
    fprintf(file, "| sound | seconds | peak | RMS |\n|---|---:|---:|---:|\n");
    for (const SSound& sound : sounds) {
        double peak = 0.0, energy = 0.0;
        for (double sample : sound.m_Samples) {
            peak = std::max(peak, fabs(sample));
            energy += sample * sample;
        }
        // An empty sound gets 0 instead of a division by zero, and is then listed as silent.
        const double rms = sound.m_Samples.empty() ? 0.0 : sqrt(energy / double(sound.m_Samples.size()));
        auto db = [](double value) {
            char text[16];
            // The logarithm has no value at 0, so silence gets a word. Half of full scale, 0.5,
            // prints as -6.0.
            if (value <= 0.0)
                snprintf(text, sizeof(text), "silent");
            else
                snprintf(text, sizeof(text), "%.1f", 20.0 * log10(value));
            return std::string(text);
        };
        fprintf(file, "| %s | %.3f | %s | %s |\n", sound.m_Name.c_str(), double(sound.m_Samples.size()) / double(sound.m_Rate ? sound.m_Rate : 1),
                db(peak).c_str(), db(rms).c_str());
    }
    // Text may still be waiting in the stream's buffer, so a failed write, as on a full disk, can
    // show up first when the file is closed.
    if (fclose(file) != 0)
        Fail("cannot write " + path);
}

} // namespace

// "Tutorial Card.png": a card of the game over the board in play, pointing at a cell as the
// playfield points its cards, faded in; "Tutorial Cards.png": every card's picture with its name.
void TutorialCards(CScreenFrame* screen, const std::string& cardPath, const std::string& sheetPath)
{
    SetWindowSize(screen, 800, 600);
    DeepWater(screen);
    CBoardLayout* board = StandardBoard(1);
    const int left = (800 - 40 * board->GetColumns()) >> 1, top = (600 - 40 * board->GetRows()) >> 1;
    DrawBoard(screen, *board, 0, left, top, 7);
    const int32_t corner = GetHudPositionArray()->FindIndex("Bottom Right", -1);
    if (corner < 0)
        Fail("no HUD position \"Bottom Right\"");
    DrawHud(screen, GetHudPositionArray()->GetItem(uint32_t(corner))->GetPosition());
    // Static because the opener below is a lambda without captures and can reach the root window
    // just this way.
    static CJWindow* s_Root = nullptr;
    s_Root = new (__FILE__, __LINE__) CJWindow(nullptr);
    s_Root->SetRectXYWH(0, 0, int(screen->GetWidth()), int(screen->GetHeight()));
    // The opener has to be in place before ShowTutorialWindow, since the card is put into this
    // scene's own root window through it.
    SetTutorialWindowOpener([](CJWindow* window) { s_Root->OpenWindow(window, ePlaceNone); });
    const int32_t card = GetTutorialArray()->FindIndex("Wooden Boxes Are Special", -1);
    if (card <= 0)
        Fail("no tutorial card \"Wooden Boxes Are Special\"");
    // The middle of the cell in column 3 and row 4, counted from 0, in screen pixels: left + 140
    // and top + 180.
    const CPoint cell { left + 3 * 40 + 20, top + 4 * 40 + 20 }, size { 40, 40 };
    ShowTutorialWindow(card, &cell, &size);
    if (!g_TutorialWindow)
        Fail("the card did not open");
    // Sixty steps of a thirtieth of a second give the card two seconds of its own time without
    // waiting for them, which brings it past its fade-in before the draw.
    for (int update = 0; update < 60; ++update)
        s_Root->Update(1.0f / 30.0f);
    {
        COffsetClippedProxyFrame frame(screen);
        s_Root->Draw(&frame);
    }
    Show(screen);
    TakeShot(screen, cardPath);
    // Cleared before the root is deleted, so that a later card cannot be opened on a window that
    // is gone.
    SetTutorialWindowOpener(nullptr);
    delete s_Root;
    s_Root = nullptr;

    SetWindowSize(screen, 1024, 768);
    TileTexture(screen);
    CFont* font = FontNamed("Small Blue");
    CBlitType* normal = CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL);
    CTutorialArray* cards = GetTutorialArray();
    int x = 12, y = 10;
    for (uint32_t i = 1; i < cards->GetCount(); ++i) {
        CTutorial* tutorial = cards->GetItem(i);
        // A card without art, or whose sequence is missing or empty, ends up with no picture, and
        // the check below stops the run with the card's name.
        CSequence* art = tutorial && tutorial->m_Art > 0 ? GetSequenceList()->GetItem(uint32_t(tutorial->m_Art)) : nullptr;
        CFrame* picture = art && art->GetFrameCount() > 0 ? art->GetFrame(0) : nullptr;
        if (!picture)
            Fail(std::string("the card \"") + cards->GetNameString(i).GetText() + "\" has no picture");
        CRect bounds;
        picture->GetBounds(bounds);
        if (x + bounds.GetWidth() > int(screen->GetWidth()) - 8) {
            x = 12;
            // Moves down by the height of the picture that opens the new row, not of the tallest
            // one before it, so the layout expects cards of one height.
            y += bounds.GetHeight() + font->GetLineHeight() + 12;
        }
        screen->BlitAt(picture, x - bounds.left, y - bounds.top, normal);
        font->DrawText(screen, x, y + bounds.GetHeight() + 2, cards->GetNameString(i));
        x += bounds.GetWidth() + 12;
    }
    Show(screen);
    TakeShot(screen, sheetPath);
}

// Returns 0 on success, 2 for wrong arguments and 1 for failures. The set-up order matters: paths,
// work folder, data, display, defaults, and then the scenes.
int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: marlowind_screenshots <Data.ZIP> <output folder>\n");
        return 2;
    }
    char archive[PATH_MAX], output[PATH_MAX];
    // realpath gives absolute paths, which hold whatever the current folder is later. It fails on
    // a name that does not exist, so the output folder has to be there already.
    if (!realpath(argv[1], archive))
        Fail(std::string("no archive ") + argv[1]);
    if (!realpath(argv[2], output))
        Fail(std::string("no output folder ") + argv[2]);
    // Returns directly instead of calling Fail, as there is no folder to remove yet.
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
    // Tries up to 50 times with a tenth of a second between, so it waits about 5 seconds before
    // giving up. The first try comes without a delay.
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

    // The defaults are set before the first window is made: the widgets of BrinewickWindow are
    // built without naming a font or a theme.
    g_pDefaultWindowFont = FontNamed("Small Blue");
    CJWindow::SetResourceLists(GetFramesList(), GetUserInterfaceTextures());
    g_pDefaultSkinTheme = GetSkinThemeList()->GetItemByName("Brinewick");

    ContactSheet(screen, std::string(output) + "/Contact Sheet.png");
    BrinewickWindow(screen, std::string(output) + "/Brinewick Window.png");
    TilesOnBoxes(screen, std::string(output) + "/Tiles On Boxes.png");
    LoadingScreen(screen, std::string(output) + "/Loading Screen.png");
    PlayScene(screen, std::string(output) + "/Play Scene.png");
    Scenes(screen, std::string(output) + "/Scenes.png");
    BoardEffects(screen, std::string(output) + "/Board Effects.png");
    Boards(screen, std::string(output) + "/Boards 1.png", { { "Standard 01", StandardBoard(1) }, { "Standard 12", StandardBoard(12) } },
           { 0, 11 });
    const int32_t deep = GetBoardSetArray()->FindIndex("Deep Water", -1);
    CBoardSet* deepWater = deep >= 0 ? GetBoardSetArray()->GetItem(uint32_t(deep)) : nullptr;
    // Asks for 20 boards because the call below takes number 19 counted from 0.
    if (!deepWater || deepWater->GetBoardCount() < 20)
        Fail("no level set \"Deep Water\" of 20 boards");
    Boards(screen, std::string(output) + "/Boards 2.png", { { "Standard 55", StandardBoard(55) }, { "Deep Water 20", deepWater->GetBoard(19) } },
           { 54, 19 });
    // The archive is read a second time here, directly, because the sound functions need the WAV
    // bytes themselves.
    std::vector<SZipEntry> entries;
    if (!ReadStoredZip(archive, entries, error))
        Fail(error);
    const std::vector<SSound> sounds = ReadSounds(entries);
    Spectrograms(screen, std::string(output) + "/Spectrograms.png", sounds);
    TutorialCards(screen, std::string(output) + "/Tutorial Card.png", std::string(output) + "/Tutorial Cards.png");
    SoundLevels(std::string(output) + "/Sound Levels.md", sounds);
    SDL_Quit();
    // The same removal as in Fail, which a successful run does not pass through.
    nftw(work, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
}
