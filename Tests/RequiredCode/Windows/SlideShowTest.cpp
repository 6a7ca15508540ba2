// The slide show over SDL's dummy video driver: pictures centred on the cleared screen, the
// waits counted from the previous wait's end on a clock the test drives, input pushed as SDL
// events, the fades, the private copies and the frame list's pictures.
#include "ScreenTestSupport.h"
#include "ShellEventTestSupport.h"

#include "FileListList.h"
#include "FrameFilter.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "ImageFileTestSupport.h"
#include "ObjectFile.h"
#include "Palette.h"
#include "SlideShow.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ScreenTest;

// The order matters: GetCount makes a pending enumeration run now, because it could otherwise fill
// the list again after RemoveAll. The list is unregistered last, when it is empty.
template <class TList>
void EmptyList(TList* list)
{
    list->GetCount();
    list->RemoveAll();
    GetFileListList()->Unregister(list);
}

// At namespace scope because the counting lambda has no captures and could not reach a member of
// the fixture.
int g_FramesCounted = 0;

// The constant is there only to make AddReset run during static initialisation. The reset takes
// the test's clock and counter out of the slide show, so that they do not carry over into other
// tests, and empties the two lists that tests here add to.
const bool s_Registered = TestIsolation::AddReset([] {
    SetSlideShowClock(nullptr);
    SetSlideShowFrameCounter(nullptr);
    EmptyList(GetFramesList());
    EmptyList(GetFrameOverlayOptionsList());
});

// What happens at given clock times during a test.
struct CScheduled
{
    // In milliseconds of g_Now. The action runs at the first clock reading at or after this time,
    // so it can be late by one step.
    uint32_t    m_At;
    // A plain function pointer: only functions and lambdas without captures fit.
    void        (*m_Action)();
    bool        m_Done;
};
std::vector<CScheduled> g_Schedule;

// Hooked into the clock through g_OnRead, so it runs whenever the slide show reads the time. This
// is how input arrives in the middle of a blocking wait without a second thread.
void RunSchedule()
{
    for (CScheduled& s : g_Schedule)
        if (!s.m_Done && g_Now >= s.m_At) {
            // Marked before the action runs, so that an action which itself led to a clock reading
            // could not start again.
            s.m_Done = true;
            s.m_Action();
        }
}

// These helpers only queue SDL events. The keyboard and mouse state changes when the events are
// next pumped, by the show's wait or by PumpEvents.
void PressKey() { PushKey(SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, ' '); }
void PressLeft() { PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT); }
void ReleaseLeft() { PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT); }

// Drives a slide show on an 800 x 600 screen of 32 bits with a clock that moves by g_Step whenever
// it is read, so that the durations depend on the calls made and not on the speed of the machine.
// The waits and fades run inside ShowFrame, WaitForInput and Finish; the tests measure them as
// differences of g_Now and read the result back from the screen's pixels.
class SlideShowTest : public ScreenTestBase
{
protected:
    void SetUp() override
    {
        ScreenTestBase::SetUp();
        SetFrameBitDepth(32);
        ASSERT_TRUE(m_Screen->SetFullScreen(false));
        // After the mode change and before the input state is reset, so that events left in the
        // queue do not end a test's first wait.
        Drain();
        // Far from 0 on purpose. A fresh show has 0 as the end of its last wait, so at 50000 its
        // three seconds are long over and the first picture appears at once.
        g_Now = 50000;
        g_Step = 10;
        g_Schedule.clear();
        g_OnRead = RunSchedule;
        SetSlideShowClock(ReadClock);
        g_FramesCounted = 0;
        SetSlideShowFrameCounter([] { ++g_FramesCounted; });
        CKeyboardState* keyboard = GetKeyboardState();
        keyboard->SetIgnoreInput(false);
        keyboard->Reset(true);
        // Buttons stay pressed from one test to the next otherwise: the test of held buttons ends
        // with the right one down.
        GetMouseState()->OnButtonsUp(kMouseButtonLeft | kMouseButtonRight | kMouseButtonMiddle);
    }

    // A plain 32-bit picture of one colour, owned by the test.
    static std::unique_ptr<CFrame> Picture(int width, int height, const CPixelColor& color)
    {
        std::unique_ptr<CFrame> frame(new (__FILE__, __LINE__) CFrame);
        frame->Create(uint32_t(width), uint32_t(height), 32);
        frame->Fill(color);
        return frame;
    }

    uint32_t ScreenPixel(int x, int y)
    {
        CPixelColor color;
        m_Screen->GetPixelColor(x, y, color);
        // Packed as 0xRRGGBB without alpha, so (200, 100, 50) reads as 0xC86432.
        return uint32_t(color.m_Red) << 16 | uint32_t(color.m_Green) << 8 | color.m_Blue;
    }
};

TEST_F(SlideShowTest, AFreshShowHasItsDefaults)
{
    CSlideShow show;
    EXPECT_FLOAT_EQ(3.0f, show.GetDisplayTime());
    EXPECT_EQ(0u, show.GetLastWaitEnd());
    EXPECT_EQ(nullptr, show.GetCurrentFrame());
    EXPECT_EQ(nullptr, show.GetBlitType());
}

TEST_F(SlideShowTest, TheFirstPictureShowsAtOnceCentredOnAClearedScreenAndFadedIn)
{
    CRect all = Rect(0, 0, 800, 600);
    // White first, so that the black found around the picture later can only come from the show
    // clearing the screen.
    m_Screen->FillRect(all, CPixelColor(255, 255, 255, 255));
    std::unique_ptr<CFrame> picture = Picture(640, 480, CPixelColor(200, 100, 50, 255));
    CSlideShow show;
    const uint32_t start = g_Now;
    show.ShowFrame(picture.get(), nullptr, nullptr);

    EXPECT_EQ(start, show.GetLastWaitEnd()) << "the first wait ends at once";
    EXPECT_EQ(picture.get(), show.GetCurrentFrame()) << "drawn straight from the caller's frame";
    EXPECT_FALSE(show.OwnsCurrentFrame());
    // Centred: (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60, with exclusive right and bottom
    // edges at 80 + 640 and 60 + 480. The last pixel drawn is therefore (719, 539).
    EXPECT_TRUE(SameRect(Rect(80, 60, 720, 540), show.GetDestinationRect()));
    EXPECT_TRUE(SameRect(Rect(0, 0, 640, 480), show.GetSourceRect()));
    EXPECT_EQ(CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL), show.GetBlitType());
    EXPECT_FLOAT_EQ(1.0f, m_Screen->GetFadeLevel());
    // The fade-in takes half a second of the clock.
    EXPECT_GE(g_Now - start, 500u);
    // The 40 ms on top leave room for a few clock readings of 10 ms each around the fade.
    EXPECT_LE(g_Now - start, 540u);
    EXPECT_GT(g_FramesCounted, 10);
    EXPECT_EQ(0xC86432u, ScreenPixel(80, 60));
    EXPECT_EQ(0xC86432u, ScreenPixel(719, 539));
    EXPECT_EQ(0u, ScreenPixel(79, 60));
    EXPECT_EQ(0u, ScreenPixel(720, 539));
    EXPECT_EQ(0u, ScreenPixel(0, 0)) << "the screen is cleared first";
}

// A fade sends a picture a step of the game's rate (60 a second) at most, as the main loop does,
// however often the clock can be read; the fade still takes its half second.
TEST_F(SlideShowTest, AFadeSendsAPictureAStepAtMost)
{
    std::unique_ptr<CFrame> picture = Picture(640, 480, CPixelColor(200, 100, 50, 255));
    static std::vector<uint32_t> s_PictureTimes;
    // Replaces the counter from SetUp. The vector is static because the lambda has no captures.
    SetSlideShowFrameCounter([] { s_PictureTimes.push_back(g_Now); });
    for (uint32_t step : { 1u, 10u }) {
        g_Step = step;
        s_PictureTimes.clear();
        const uint32_t start = g_Now;
        CSlideShow show;
        show.ShowFrame(picture.get(), nullptr, nullptr);
        EXPECT_FLOAT_EQ(1.0f, m_Screen->GetFadeLevel()) << step;
        EXPECT_GE(g_Now - start, 500u) << step;
        EXPECT_GT(s_PictureTimes.size(), 20u) << step << ": the fade is drawn as it goes";
        // A fade of 500 ms allows 500 * 60 / 1000 + 1 = 31 pictures; the one added is the picture
        // at the very start.
        EXPECT_LE(s_PictureTimes.size(), size_t((g_Now - start) * 60 / 1000 + 1)) << step;
        uint32_t closest = UINT32_MAX;
        for (size_t i = 1; i < s_PictureTimes.size(); ++i)
            closest = std::min(closest, s_PictureTimes[i] - s_PictureTimes[i - 1]);
        // A step of 1000 / 60 is 16.67 ms, 16 in whole milliseconds. With a clock that moves by 10
        // the gaps are multiples of 10, so there the closest possible is 20.
        EXPECT_GE(closest, 16u) << step << ": the closest two pictures, in milliseconds";
    }
}

TEST_F(SlideShowTest, DestinationsRoundTowardZeroAndLargePicturesGoNegative)
{
    struct CCase { int m_Width, m_Height, m_Left, m_Top; };
    // For 1000 x 700 the corner is (800 - 1000) / 2 = -100 and (600 - 700) / 2 = -50. For 801 x
    // 601 the exact result is -0.5, which has to become 0; a shift or rounding down would give -1.
    const CCase cases[] = { { 1000, 700, -100, -50 }, { 801, 601, 0, 0 }, { 799, 599, 0, 0 }, { 10, 20, 395, 290 } };
    for (const CCase& c : cases) {
        std::unique_ptr<CFrame> picture = Picture(c.m_Width, c.m_Height, CPixelColor(0, 255, 0, 255));
        CSlideShow show;
        show.ShowFrame(picture.get(), nullptr, nullptr);
        EXPECT_TRUE(SameRect(Rect(c.m_Left, c.m_Top, c.m_Left + c.m_Width, c.m_Top + c.m_Height),
                             show.GetDestinationRect())) << c.m_Width;
        // Where the picture's corner lies off the screen, the first visible pixel is read instead.
        EXPECT_EQ(0x00FF00u, ScreenPixel(std::max(c.m_Left, 0), std::max(c.m_Top, 0))) << c.m_Width;
    }
}

TEST_F(SlideShowTest, FinishWaitsTheDisplayTimeFromThePreviousWaitThenFadesOut)
{
    std::unique_ptr<CFrame> picture = Picture(100, 100, CPixelColor(255, 0, 0, 255));
    CSlideShow show;
    show.ShowFrame(picture.get(), nullptr, nullptr);
    const uint32_t shown = show.GetLastWaitEnd();
    // Moves the clock one second on by hand, as if the caller had been busy. The wait counts from
    // the previous one's end, so it still finishes at shown + 3000 and not a second later.
    g_Now = shown + 1000;
    show.Finish();
    // The wait ends 3.0 s after the previous one, then the fade-out takes 0.5 s.
    EXPECT_GE(show.GetLastWaitEnd(), shown + 3000);
    EXPECT_LE(show.GetLastWaitEnd(), shown + 3020);
    EXPECT_GE(g_Now - show.GetLastWaitEnd(), 500u);
    EXPECT_LE(g_Now - show.GetLastWaitEnd(), 540u);
    EXPECT_FLOAT_EQ(0.0f, m_Screen->GetFadeLevel());
    EXPECT_EQ(nullptr, show.GetCurrentFrame());
    EXPECT_NE(nullptr, picture->GetPixels()) << "the caller's frame is left alone";
}

TEST_F(SlideShowTest, AKeyEndsTheWaitAtOnce)
{
    std::unique_ptr<CFrame> picture = Picture(100, 100, CPixelColor(255, 0, 0, 255));
    CSlideShow show;
    show.ShowFrame(picture.get(), nullptr, nullptr);
    const uint32_t shown = show.GetLastWaitEnd();
    // The fade-in has already used about 500 ms since shown, so the key arrives some 1200 ms after
    // it, well before the wait would end by itself at 3000.
    g_Schedule.push_back({ g_Now + 700, PressKey, false });
    const uint32_t keyAt = g_Now + 700;
    show.WaitForInput();
    EXPECT_GE(show.GetLastWaitEnd(), keyAt);
    EXPECT_LE(show.GetLastWaitEnd(), keyAt + 30);
    EXPECT_LT(show.GetLastWaitEnd(), shown + 3000);
    EXPECT_EQ(0u, GetKeyboardState()->GetPressedKey()) << "the key is taken";
}

TEST_F(SlideShowTest, AButtonHeldWhenTheWaitBeganCountsOnlyWhenPressedAgain)
{
    std::unique_ptr<CFrame> picture = Picture(100, 100, CPixelColor(255, 0, 0, 255));
    CSlideShow show;
    show.ShowFrame(picture.get(), nullptr, nullptr);
    const uint32_t shown = show.GetLastWaitEnd();

    // Held all along: the wait runs its full time.
    PressLeft();
    // Pumped before the wait begins, so that the button is already down in the mouse state when
    // the show first looks at it.
    PumpEvents();
    ASSERT_EQ(uint32_t(kMouseButtonLeft), GetMouseState()->GetButtons());
    show.WaitForInput();
    EXPECT_GE(show.GetLastWaitEnd(), shown + 3000);

    // Released and pressed again: the wait ends at the press.
    const uint32_t previous = show.GetLastWaitEnd();
    g_Schedule.push_back({ g_Now + 400, ReleaseLeft, false });
    // The release has to be seen before this press can count as a new one. Both come well inside
    // the three seconds, so a wait that ends near 900 was ended by the press.
    g_Schedule.push_back({ g_Now + 900, PressLeft, false });
    const uint32_t pressAt = g_Now + 900;
    show.WaitForInput();
    EXPECT_GE(show.GetLastWaitEnd(), pressAt);
    EXPECT_LE(show.GetLastWaitEnd(), pressAt + 30);
    EXPECT_LT(show.GetLastWaitEnd(), previous + 3000);

    // A new press of a button that was up ends the wait too.
    ReleaseLeft();
    // The left button is up before the next wait starts, which leaves the right one as the only
    // button that can end it.
    PumpEvents();
    const uint32_t rightAt = g_Now + 200;
    g_Schedule.push_back({ rightAt, [] { PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT); }, false });
    show.WaitForInput();
    EXPECT_LE(show.GetLastWaitEnd(), rightAt + 30);
}

TEST_F(SlideShowTest, CopiesAreMadeOnlyWhenThePictureMustChangeOrCannotBeDrawn)
{
    // A run-length frame is copied to the screen's depth.
    std::unique_ptr<CFrame> coded(new (__FILE__, __LINE__) CFrame);
    coded->Create(64, 32, 16);
    coded->Fill(CPixelColor(0, 0, 255, 255));
    CFrameFilter chain;
    chain.SetDefaultDepth(16);
    ASSERT_TRUE(chain.AddFilter(FRAME_FILTER_RLE));
    chain.ApplyAll(coded.get());
    // Makes sure that the filter really changed the layout; with a plain frame the checks for a
    // copy below would not test the run-length case.
    ASSERT_NE(0u, coded->GetFormat() & FRAME_LAYOUT_MASK);
    CSlideShow show;
    show.ShowFrame(coded.get(), nullptr, nullptr);
    ASSERT_NE(nullptr, show.GetCurrentFrame());
    EXPECT_NE(coded.get(), show.GetCurrentFrame());
    EXPECT_TRUE(show.OwnsCurrentFrame());
    EXPECT_EQ(0u, show.GetCurrentFrame()->GetFormat() & FRAME_LAYOUT_MASK);
    EXPECT_EQ(32, show.GetCurrentFrame()->GetBitsPerPixel());
    // The 64 x 32 picture covers (368, 284) - (432, 316), so the middle of the screen lies inside
    // it.
    EXPECT_EQ(0x0000FFu, ScreenPixel(400, 300));

    // Another depth without overlays is shown as it is.
    std::unique_ptr<CFrame> deep = std::unique_ptr<CFrame>(new (__FILE__, __LINE__) CFrame);
    deep->Create(20, 20, 16);
    deep->Fill(CPixelColor(255, 255, 255, 255));
    show.ShowFrame(deep.get(), nullptr, nullptr);
    // The same show held a copy of its own until now; it has to change over to a frame it does not
    // own.
    EXPECT_EQ(deep.get(), show.GetCurrentFrame());

    // Overlays go onto a copy, never onto the caller's frame.
    std::unique_ptr<CFrame> dot = Picture(2, 2, CPixelColor(255, 0, 0, 255));
    // Added under the name that the overlay's Image property refers to below.
    GetFramesList()->AddEntry(dot.release(), "Dot");
    CFrameOverlayOptions overlays;
    const std::string text = "CFrameOverlayFrameOverlay\r\n{\r\n\tImage=Dot\r\n\tPosition=5,5\r\n}\r\n";
    overlays.AddOverlay(static_cast<CFrameOverlayOverlay*>(
        CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()))));
    std::unique_ptr<CFrame> plain = Picture(100, 100, CPixelColor(0, 0, 0, 255));
    show.ShowFrame(plain.get(), &overlays, nullptr);
    ASSERT_NE(plain.get(), show.GetCurrentFrame());
    EXPECT_TRUE(show.OwnsCurrentFrame());
    // The 100 x 100 picture starts at (350, 250) on the screen, and the overlay's position of 5,5
    // counts from the picture's corner.
    EXPECT_EQ(0xFF0000u, ScreenPixel(350 + 5, 250 + 5));
    CPixelColor untouched;
    plain->GetPixelColor(5, 5, untouched);
    EXPECT_EQ(0, untouched.m_Red);
}

TEST_F(SlideShowTest, PalettePicturesGoThroughThePaletteFadesNotTheScreenFade)
{
    std::unique_ptr<CFrame> picture(new (__FILE__, __LINE__) CFrame);
    picture->Create(40, 40, 8);
    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);
    picture->SetPalette(palette);
    // It is the palette that sends the picture down the other path, so the test is worth something
    // only if the frame really has one.
    ASSERT_NE(nullptr, picture->GetPalette());
    CSlideShow show;
    const uint32_t start = g_Now;
    const int counted = g_FramesCounted;
    show.ShowFrame(picture.get(), nullptr, nullptr);
    EXPECT_EQ(picture.get(), show.GetCurrentFrame());
    EXPECT_EQ(counted + 1, g_FramesCounted) << "drawn once, then the palette fade";
    // A screen fade would take 500 ms, so staying under 100 rules it out while leaving room for a
    // few clock readings.
    EXPECT_LT(g_Now - start, 100u) << "no fade-in of the screen";
    show.Finish();
    EXPECT_FLOAT_EQ(1.0f, m_Screen->GetFadeLevel()) << "no fade-out of the screen";
    EXPECT_EQ(nullptr, show.GetCurrentFrame());
}

TEST_F(SlideShowTest, AFrameLoadedByNameIsOwnedByTheShowAtTheScreensDepth)
{
    using namespace ImageFileTestSupport;
    mkdir("Resources", 0700);
    WriteBytes("Resources/Logo.TGA", SolidTga(6, 4, 255, 0, 0));
    CSlideShow show;
    ASSERT_TRUE(show.ShowFrameByName("Resources", "Logo", nullptr));
    ASSERT_NE(nullptr, show.GetCurrentFrame());
    EXPECT_TRUE(show.OwnsCurrentFrame());
    EXPECT_EQ(6, show.GetCurrentFrame()->GetWidth());
    EXPECT_EQ(32, show.GetCurrentFrame()->GetBitsPerPixel());
    // The 6 x 4 picture is centred at (800 - 6) / 2 = 397 and (600 - 4) / 2 = 298, so this is its
    // first pixel.
    EXPECT_EQ(0xFF0000u, ScreenPixel(397, 298));
    show.Finish();
    EXPECT_EQ(nullptr, show.GetCurrentFrame());
}

TEST_F(SlideShowTest, PicturesWithoutPixelsAreDroppedAndLeaveTheCurrentOne)
{
    std::unique_ptr<CFrame> picture = Picture(100, 100, CPixelColor(255, 0, 0, 255));
    CSlideShow show;
    show.ShowFrame(picture.get(), nullptr, nullptr);
    const uint32_t before = g_Now;
    // A frame on which Create was never called has no pixels. It and the null below must be turned
    // away before the show waits for the current picture, since the clock moves as soon as it is
    // read.
    CFrame empty;
    show.ShowFrame(&empty, nullptr, nullptr);
    show.Show(nullptr, nullptr, nullptr);
    EXPECT_EQ(picture.get(), show.GetCurrentFrame());
    EXPECT_EQ(before, g_Now) << "no wait, no fade";
    EXPECT_FALSE(show.ShowFrameByName("Resources", "No Such Picture", nullptr));
    EXPECT_EQ(picture.get(), show.GetCurrentFrame());
}

TEST_F(SlideShowTest, ListItemsShowEveryMatchingFrameInOrderWithItsOverlaySet)
{
    // "Other" stands between the two matching names to show that it is skipped. "Intro/Two" is
    // entry 2, the index used below, and stays so when "Dot" is added after it.
    GetFramesList()->AddEntry(Picture(10, 10, CPixelColor(255, 0, 0, 255)).release(), "Intro/One");
    GetFramesList()->AddEntry(Picture(10, 10, CPixelColor(0, 255, 0, 255)).release(), "Other");
    GetFramesList()->AddEntry(Picture(10, 10, CPixelColor(0, 0, 255, 255)).release(), "Intro/Two");
    CSlideShow show;
    std::unique_ptr<CFrame> first = Picture(10, 10, CPixelColor(9, 9, 9, 255));
    // Gives the show a current picture, so that a search without a match has something to leave in
    // place and the first match has a wait to sit out.
    show.ShowFrame(first.get(), nullptr, nullptr);

    // No name contains the text: nothing happens, the current picture stays.
    const uint32_t before = g_Now;
    show.ShowListItem("nothing");
    EXPECT_EQ(first.get(), show.GetCurrentFrame());
    EXPECT_EQ(before, g_Now);

    // Both "Intro" pictures, in list order, each waiting for the one before; the second with
    // the overlay set of its name, drawn on a copy.
    GetFramesList()->AddEntry(Picture(2, 2, CPixelColor(255, 255, 0, 255)).release(), "Dot");
    // The set is written in the text form of object files: a class name, then its properties in
    // braces, with one frame overlay as the only array item.
    const std::string text = "CFrameOverlayOptions\r\n{\r\n\tText Overlays=Array\r\n\t{\r\n"
                             "\t\tArray Item=CFrameOverlayFrameOverlay\r\n\t\t{\r\n\t\t\tImage=Dot\r\n"
                             "\t\t\tPosition=3,4\r\n\t\t}\r\n\t}\r\n}\r\n";
    GetFrameOverlayOptionsList()->AddEntry(
        CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size())), "Intro/Two");
    // The odd capitals show that the search ignores case; the text only has to occur somewhere in
    // the name.
    show.ShowListItem("iNTRO");
    ASSERT_NE(nullptr, show.GetCurrentFrame());
    EXPECT_NE(GetFramesList()->GetItem(2), show.GetCurrentFrame()) << "a copy carries the overlays";
    // One waits for the first picture and Two waits for One. About half a second of the first wait
    // had passed in the fade-in before the time was taken, and the fades along the way make up for
    // it.
    EXPECT_GE(g_Now - before, 2 * 3000u);
    EXPECT_EQ(0x0000FFu, ScreenPixel(395, 295));
    // The picture's corner is at (395, 295), and the 2 x 2 dot starts 3 right and 4 down from it.
    // The corner pixel checked above is thus clear of the dot and keeps the picture's blue.
    EXPECT_EQ(0xFFFF00u, ScreenPixel(395 + 3, 295 + 4));
    CPixelColor original;
    GetFramesList()->GetItem(2)->GetPixelColor(3, 4, original);
    EXPECT_EQ(0, original.m_Red) << "the list's frame is left alone";
}

TEST_F(SlideShowTest, ShowFrameOnceNeitherWaitsNorFadesOut)
{
    std::unique_ptr<CFrame> picture = Picture(100, 100, CPixelColor(0, 255, 0, 255));
    const uint32_t start = g_Now;
    ShowFrameOnce(picture.get());
    // Only the half second of the fade-in may pass; a wait would take three seconds. The picture
    // is still on the screen at full level after the call has returned.
    EXPECT_LE(g_Now - start, 540u);
    EXPECT_FLOAT_EQ(1.0f, m_Screen->GetFadeLevel());
    EXPECT_EQ(0x00FF00u, ScreenPixel(400, 300));
}

} // namespace
