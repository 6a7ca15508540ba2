// Frame lists: the list's own filter chain, loading items through the frame loader with the
// list's frame class, the "Frames" list, reference lists that share entries, and the browser
// picture of a frame.
#include "../../TestIsolation.h"
#include "BlitType.h"
#include "FileListList.h"
#include "FileSystem.h"
#include "FilterChangeBitDepth.h"
#include "FrameList.h"
#include "ImageFileTestSupport.h"
#include "StandAloneFrame.h"

#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using namespace ImageFileTestSupport;

// Loads small solid TGA images through frame lists and checks the filter chain they are loaded
// with, the frame class made, the sharing of entries between lists and the drawing of browser
// items. WriteResources writes the images and starts the file system on them, so it runs before a
// list is given its folder. Frame depth, the "Frames" list and the registry of file lists outlive
// a single test: the reset registered here puts them back, and a test with its own source list
// unregisters that list before it goes out of scope.
const bool s_Registered = TestIsolation::AddReset([] {
    SetFrameBitDepth(8);
    CFrameList* frames = GetFramesList();
    frames->GetCount();
    frames->RemoveAll();
    GetFileListList()->Unregister(frames);
});

// Starts at the filter after the head, so the object passed in is not itself reported. The dither
// output is written only when a bit depth filter is met, which is why a caller presets it to -1.
std::vector<int> ChainIds(CFrameFilter& chain, int* dither = nullptr)
{
    std::vector<int> ids;
    for (CFrameFilter* filter = chain.GetNext(); filter; filter = filter->GetNext()) {
        ids.push_back(filter->GetId());
        if (dither && filter->GetId() == FRAME_FILTER_CHANGE_BIT_DEPTH)
            *dither = int(static_cast<CFilterChangeBitDepth*>(filter)->GetDither());
    }
    return ids;
}

// Parents are made before children, and mkdir results are ignored so that existing directories do
// no harm. The two images differ in width, 2 against 3, so a test can tell which one it loaded.
void WriteResources()
{
    mkdir("Data", 0700);
    mkdir("Data/Resources", 0700);
    mkdir("Data/Resources/UI", 0700);
    WriteBytes("Data/Resources/UI/Logo.TGA", SolidTga(2, 2, 255, 255, 255));
    WriteBytes("Data/Resources/UI/Back.TGA", SolidTga(3, 1, 0, 0, 255));
    InitFileSystem("Data", true, true);
}

bool Exists(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0;
}

TEST(FrameList, ChainIsTheDefaultChainTakenAtTheFirstLoadAndKept)
{
    WriteResources();
    CFrameList list;
    list.SetFolder("Test Frames", "Resources", 0);
    EXPECT_FALSE(list.IsFilterChainSet());
    CFrame* logo = list.GetItemByName("UI/Logo");
    ASSERT_NE(nullptr, logo);
    EXPECT_EQ(CFrame::SGetClassInfo(), logo->GetClassInfo());
    EXPECT_EQ(8, logo->GetBitsPerPixel());
    EXPECT_FALSE(Exists("Data/Resources/UI/Logo.txt")) << "plain frames have no object file";
    EXPECT_TRUE(list.IsFilterChainSet());

    // A later frame depth does not change the list's chain.
    SetFrameBitDepth(16);
    CFrameFilter chain;
    int dither = -1;
    list.GetFilterChain(chain);
    EXPECT_EQ((std::vector<int>{ 3, 6, 7, 8, 11 }), ChainIds(chain, &dither));
    EXPECT_EQ(0, dither) << "the chain of depth 8, taken at the first load";

    // A chain set later applies to frames loaded afterwards only.
    CFrameFilter keep32;
    // This chain holds one filter and nothing else, so the list's ids read back below as 11 alone:
    // setting a chain replaces the old one and does not append to it.
    ASSERT_TRUE(keep32.InsertFilter(new (__FILE__, __LINE__) CFilterChangeBitDepth(0, 32)));
    list.SetFilterChain(keep32);
    CFrameFilter copy;
    list.GetFilterChain(copy);
    EXPECT_EQ((std::vector<int>{ 11 }), ChainIds(copy));
    EXPECT_EQ(8, logo->GetBitsPerPixel());
    CFrame* back = list.GetItemByName("UI/Back");
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(3, back->GetWidth());
    GetFileListList()->Unregister(&list);
}

TEST(FrameList, FramesListMakesStandAloneFrames)
{
    // The depth has to be set before the first load, because that is when the list takes its
    // chain; the 16-bit check on the logo depends on it.
    SetFrameBitDepth(16);
    WriteResources();
    CFrameList* frames = GetFramesList();
    EXPECT_EQ(CStandAloneFrame::SGetClassInfo(), frames->GetFrameClass());
    frames->SetFolder("Frames", "Resources", 0);
    ASSERT_EQ(2u, frames->GetCount());
    // The logo was written first, yet UI/Back has index 0. The browser item below is therefore
    // made from index 1 to get the logo.
    EXPECT_STREQ("UI/Back", frames->GetName(0));
    EXPECT_STREQ("UI/Logo", frames->GetName(1));
    CFrame* logo = frames->GetItemByName("UI/Logo");
    ASSERT_NE(nullptr, logo);
    EXPECT_TRUE(logo->IsKindOf(CStandAloneFrame::SGetClassInfo()));
    EXPECT_EQ(16, logo->GetBitsPerPixel());
    EXPECT_TRUE(Exists("Data/Resources/UI/Logo.txt"));
    EXPECT_TRUE(Exists("Data/Cache/Resources/UI/Logo.Frame"));
    // The browser's picture of the item shows the list's frame.
    CImageBrowserItemBridge* picture = frames->CreateBrowserItem(1);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(logo, static_cast<CFrameBrowserItem*>(picture)->GetFrame());
    delete picture;
}

TEST(FrameList, ReferenceListSharesEntriesAndDeletesNone)
{
    WriteResources();
    CFrameList source;
    source.SetFolder("Source Frames", "Resources", 0);
    {
        // The inner scope destroys both reference lists before the source is looked at again, so
        // the checks after it show that their destruction left the source's frames alone.
        CReferenceFrameList reference;
        reference.ReferenceAll(&source);
        ASSERT_EQ(2u, reference.GetCount());
        EXPECT_EQ(&source, reference.GetSourceList());
        EXPECT_EQ(source.GetEntry(0), reference.GetEntry(0));
        EXPECT_EQ(source.GetItem(1), reference.GetItem(1));
        EXPECT_TRUE(source.IsItemLoaded(0));
        EXPECT_TRUE(source.IsItemLoaded(1));
        reference.LoadAllReferenced();

        CReferenceFrameList single;
        // The arguments are the position in this list, the source list and the index there.
        // Position 0 of an empty list adds an entry; with one entry held, position 2 would leave a
        // gap and is refused, as is index 5 of a source with two.
        EXPECT_TRUE(single.SetReference(0, &source, 1));
        EXPECT_FALSE(single.SetReference(2, &source, 0)) << "past the end";
        EXPECT_FALSE(single.SetReference(0, &source, 5));
        EXPECT_EQ(source.GetItem(1), single.GetItem(0));
        single.DeleteAllEntries();
        EXPECT_EQ(0u, single.GetCount());
    }
    // The frames are still the source's, loaded and whole.
    CFrame* logo = source.GetItem(1);
    ASSERT_NE(nullptr, logo);
    EXPECT_EQ(2, logo->GetWidth());
    EXPECT_NE(nullptr, logo->GetPixels());
    GetFileListList()->Unregister(&source);
}

TEST(FrameList, BrowserItemDrawsWithTheFramesBlitType)
{
    // Two 8-bit pixels, index 0 then 5, drawn at (1, 1) onto a frame filled with 9.
    auto draw = [](CFrame* frame) {
        frame->Create(2, 1, 8);
        frame->GetPixels()[0] = 0;
        frame->GetPixels()[1] = 5;
        CFrame target;
        target.Create(4, 3, 8);
        memset(target.GetPixels(), 9, 12);
        CFrameBrowserItem item(frame);
        CRect bounds;
        item.GetBounds(bounds);
        EXPECT_EQ(2, bounds.GetWidth());
        CPoint origin;
        origin.x = 1;
        origin.y = 1;
        item.Draw(&target, origin);
        // The target is 4 bytes wide, so bytes 4 to 7 are its row 1. The frame lies on columns 1
        // and 2 there, with a 9 left on either side to show any overdrawing.
        return std::vector<uint8_t>(target.GetPixels() + 4, target.GetPixels() + 8);
    };
    CFrame plain;
    EXPECT_EQ((std::vector<uint8_t>{ 9, 9, 5, 9 }), draw(&plain)) << "transparent mask: colour 0 not drawn";
    // Made through the class information as a single object outside any list, so the test deletes
    // it itself.
    CStandAloneFrame* standAlone =
        static_cast<CStandAloneFrame*>(CStandAloneFrame::SGetClassInfo()->Create(__FILE__, __LINE__));
    standAlone->SetBlitType(BLIT_TYPE_NORMAL);
    EXPECT_EQ((std::vector<uint8_t>{ 9, 0, 5, 9 }), draw(standAlone)) << "its own blit type, \"Normal\"";
    delete standAlone;

    // Without a frame nothing is drawn.
    CFrameBrowserItem none(static_cast<CFrame*>(nullptr));
    CFrame target;
    target.Create(2, 2, 8);
    memset(target.GetPixels(), 9, 4);
    none.Draw(&target, CPoint());
    EXPECT_EQ(9, target.GetPixels()[0]);
}

} // namespace
