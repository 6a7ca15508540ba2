// A tutorial card of the shipped data set on a real X display (run under Xvfb by its own ctest
// entry): the packed archive mounted as the game mounts it, the card opened as the playfield opens
// one at a cell, faded in, drawn in the skin the cards name and read back from the display with
// ImageMagick's "import". Its picture stands where the card puts it and shows the card's own
// sequence, its text is written, and the window's arrow points down at the cell.
#include "DataLists.h"

#include "Display/DisplayTestSupport.h"

#include "BlitType.h"
#include "FontList.h"
#include "FrameList.h"
#include "JStatic.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "SkinTheme.h"
#include "Tutorials.h"
#include "WindowedBrowsableImage.h"

#include <gtest/gtest.h>

#include <ftw.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

using namespace DisplayTestSupport;

namespace {

const std::string kArchive = MARLOWIND_DATA_ZIP;

CJWindow* g_Root = nullptr;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

int Luminance(const CShot& shot, int x, int y)
{
    return (shot.Red(x, y) * 3 + shot.Green(x, y) * 6 + shot.Blue(x, y)) / 10;
}

TEST(TutorialCardDisplayTest, AShippedCardShowsItsPictureItsTextAndItsArrow)
{
    char work[] = "/tmp/marlowind-card-display-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(work));
    struct SCleanUp
    {
        const char* m_Folder;
        ~SCleanUp() { nftw(m_Folder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }
    } cleanUp { work };
    std::string error;
    ASSERT_TRUE(StartOverArchive(kArchive, work, error)) << error;
    OpenX11Window(32);
    ASSERT_FALSE(HasFatalFailure());

    // What the game sets up before its first window: the window font, the lists of the
    // toolkit's pictures and the game's skin.
    const int32_t font = GetFontList()->FindIndex("Small Blue", -1);
    ASSERT_GE(font, 0);
    g_pDefaultWindowFont = GetFontList()->GetItem(uint32_t(font));
    CJWindow::SetResourceLists(GetFramesList(), GetUserInterfaceTextures());
    g_pDefaultSkinTheme = GetSkinThemeList()->GetItemByName("Brinewick");
    ASSERT_NE(nullptr, g_pDefaultSkinTheme);

    g_Root = new (__FILE__, __LINE__) CJWindow(nullptr);
    g_Root->SetRectXYWH(0, 0, 800, 600);
    SetTutorialWindowOpener([](CJWindow* window) { g_Root->OpenWindow(window, ePlaceNone); });

    // A cell in the lower half of the board: the card sits above it, its arrow pointing down.
    const int32_t index = GetTutorialArray()->FindIndex("Locked Tile", -1);
    ASSERT_GT(index, 0);
    CTutorial* card = GetTutorialArray()->GetItem(uint32_t(index));
    ASSERT_NE(nullptr, card);
    const CPoint cell { 420, 400 }, size { 40, 40 };
    ShowTutorialWindow(index, &cell, &size);
    ASSERT_NE(nullptr, g_TutorialWindow);
    for (int update = 0; update < 60; ++update)
        g_Root->Update(1.0f / 30.0f);

    // A plain black screen behind the card.
    CScreenFrame* screen = GetScreenFrame();
    screen->FillRectLTRB(0, 0, int(screen->GetWidth()), int(screen->GetHeight()), CPixelColor(0, 0, 0, 255));
    CShot shot;
    DrawAndTakeShot(g_Root, shot, (std::string(work) + "/card.ppm").c_str());
    ASSERT_FALSE(HasFatalFailure());

    // The picture: the card's sequence, pixel for pixel where the card placed it.
    CWindowedBrowsableImage* picture = g_TutorialWindow->GetPicture();
    ASSERT_NE(nullptr, picture);
    CSequence* art = GetSequenceList()->GetItem(uint32_t(card->m_Art));
    ASSERT_NE(nullptr, art);
    CFrame* expected = art->GetFrame(0);
    ASSERT_NE(nullptr, expected);
    CFrame reference;
    reference.Create(expected->GetWidth(), expected->GetHeight(), 32);
    CRect bounds;
    expected->GetBounds(bounds);
    reference.BlitAt(expected, -bounds.left, -bounds.top, CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL));
    const CRect place = picture->GetAbsoluteRect();
    const int width = int(reference.GetWidth()), height = int(reference.GetHeight());
    const int left = place.left + (place.GetWidth() - width) / 2, top = place.top + (place.GetHeight() - height) / 2;
    ASSERT_GE(left, 0);
    ASSERT_GE(top, 0);
    ASSERT_LE(left + width, shot.m_Width);
    ASSERT_LE(top + height, shot.m_Height);
    // Whole: a card has no title, and no empty title plate hangs over the picture's top edge.
    uint32_t same = 0, compared = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            CPixelColor want;
            reference.GetPixelColor(x, y, want);
            const int error = std::max({ std::abs(shot.Red(left + x, top + y) - int(want.m_Red)),
                                         std::abs(shot.Green(left + x, top + y) - int(want.m_Green)),
                                         std::abs(shot.Blue(left + x, top + y) - int(want.m_Blue)) });
            same += error <= 2 ? 1 : 0;
            ++compared;
        }
    EXPECT_GT(double(same) / double(compared), 0.97) << "the picture at " << left << "," << top;

    // The text: many pixels of ink, far from the window's ground, in the text's place below the
    // picture.
    CJStatic* text = g_TutorialWindow->GetTextWindow();
    ASSERT_NE(nullptr, text);
    const CRect written = text->GetAbsoluteRect();
    EXPECT_GE(written.top, place.bottom);
    std::vector<int> levels;
    for (int y = written.top; y < written.bottom; ++y)
        for (int x = written.left; x < written.right; ++x)
            levels.push_back(Luminance(shot, x, y));
    ASSERT_FALSE(levels.empty());
    std::vector<int> sorted = levels;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int ground = sorted[sorted.size() / 2];
    const long ink = std::count_if(levels.begin(), levels.end(), [ground](int level) { return std::abs(level - ground) > 60; });
    EXPECT_GT(ink, 400) << "the text is not written";

    // The arrow: below the window, its accent at the cell's column between the window and the cell.
    const CRect window = g_TutorialWindow->GetAbsoluteRect();
    EXPECT_LT(window.bottom, cell.y - size.y / 2 + 8);
    const int arrowY = window.bottom + 12;
    ASSERT_LT(arrowY, shot.m_Height);
    EXPECT_GT(shot.Red(cell.x, arrowY), 180);
    EXPECT_GT(shot.Green(cell.x, arrowY), 140);
    EXPECT_LT(shot.Blue(cell.x, arrowY), 160);
    EXPECT_EQ(0, shot.At(cell.x + 60, arrowY)) << "the arrow is no wider than its picture";

    SetTutorialWindowOpener(nullptr);
    delete g_Root;
    g_Root = nullptr;
    g_pDefaultWindowFont = nullptr;
    g_pDefaultSkinTheme = nullptr;
    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
