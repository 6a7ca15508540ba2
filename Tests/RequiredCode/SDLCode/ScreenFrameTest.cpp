// The screen frame over SDL's dummy driver: the video mode, locking on demand, which drawing
// records changed areas, the dirty list and Flip, brightness on blits, palettes and the fade.
#include "ScreenTestSupport.h"

#include "BlitNormal.h"
#include "BlitNormalTo555.h"
#include "BlitNormalWithGammaCorrection.h"
#include "BlitShared.h"
#include "BlitTrans.h"
#include "ColorPacking.h"
#include "ColorTables.h"
#include "EventPump.h"
#include "HalUnix.h"
#include "ShellEventTestSupport.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

using namespace ScreenTest;

namespace {

// Drives the screen frame through SDL video modes and checks its pixels, its list of changed
// areas, the blit types it picks, its palettes and its fades. Drawing goes to the drawing surface,
// blits and fills also record rectangles, and Flip carries the recorded areas to the video
// surface. At 32 bits these are two surfaces, so a test can look at either side of a Flip. Mode
// setters, hooks and the g_ variables are shared by the whole process, so the tests set them
// before the call that uses them and fetch m_Screen again whenever the frame is destroyed or
// reset.
class ScreenFrameTest : public ScreenTestBase
{
};

// Opaque, so FillRect takes its direct path and not the blending one. It reads back as 0xFF0000
// through SurfaceRGB and is stored as 0xF800 on a 5-6-5 surface.
const CPixelColor kRed(255, 0, 0, 255);

// ---------------------------------------------------------------------------------------------
// The video mode
// ---------------------------------------------------------------------------------------------

TEST_F(ScreenFrameTest, A32BitModeDrawsIntoItsOwnSurfaceOfTheEngineByteOrder)
{
    EXPECT_EQ(CFrame::SGetClassInfo(), CScreenFrame::SGetClassInfo()->GetParent());
    EXPECT_FALSE(CScreenFrame::SGetClassInfo()->IsAbstract());
    EXPECT_EQ(CScreenFrame::SGetClassInfo(), m_Screen->GetClassInfo());
    // Asked before and after OpenWindow, because a fresh frame must not count as ready:
    // SetFullScreenMode does nothing until it does.
    EXPECT_FALSE(IsScreenFrameReady());
    ASSERT_TRUE(OpenWindow(32, 32));
    EXPECT_TRUE(IsScreenFrameReady());

    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_STREQ("Marlowind", title);
    EXPECT_STREQ("Marlowind", icon);
    // In SDL 1.2 an argument of -1 only asks for the current state, so the check does not itself
    // switch the translation on.
    EXPECT_EQ(1, SDL_EnableUNICODE(-1));
    int delay = 0, interval = 0;
    SDL_GetKeyRepeat(&delay, &interval);
    EXPECT_EQ(500, delay);
    EXPECT_EQ(30, interval);

    SDL_Surface* drawing = m_Screen->GetDrawingSurface();
    ASSERT_NE(nullptr, drawing);
    EXPECT_EQ(SDL_GetVideoSurface(), m_Screen->GetVideoSurface());
    EXPECT_NE(m_Screen->GetVideoSurface(), drawing);
    // With these masks red is the lowest byte of a pixel, so on a little-endian machine memory
    // holds red, green, blue and an unused byte. The alpha mask of 0 tells SDL that the fourth
    // byte means nothing.
    EXPECT_EQ(0x000000FFu, drawing->format->Rmask);
    EXPECT_EQ(0x0000FF00u, drawing->format->Gmask);
    EXPECT_EQ(0x00FF0000u, drawing->format->Bmask);
    EXPECT_EQ(0u, drawing->format->Amask);
    EXPECT_EQ(800, m_Screen->GetWidth());
    EXPECT_EQ(600, m_Screen->GetHeight());
    EXPECT_EQ(32, m_Screen->GetBitsPerPixel());
    // The stride counts pixels while SDL's pitch counts bytes, so the pitch is divided by the 4
    // bytes of a pixel. Mixing the two would place each row four times too far down.
    EXPECT_EQ(drawing->pitch / 4, m_Screen->GetStride());
    EXPECT_TRUE(m_Screen->IsGreen6());
    EXPECT_EQ(0, m_Screen->GetBackBufferCount());
    EXPECT_FALSE(m_Screen->AreBuffersInVideoMemory());

    // The frame's red, green, blue bytes are the surface's channels.
    m_Screen->SetPixel(3, 4, CPixelColor(10, 20, 30, 255));
    uint8_t r, g, b;
    ReadSurface(drawing, 3, 4, r, g, b);
    EXPECT_EQ(10, r);
    EXPECT_EQ(20, g);
    EXPECT_EQ(30, b);
}

struct DepthCase
{
    // The depth the frame is opened with and must report, against the depth of the SDL surface in
    // the next field.
    int     m_FrameDepth;
    int     m_SurfaceDepth;
    bool    m_Green6;
};

TEST_F(ScreenFrameTest, ShallowerModesDrawStraightOntoTheVideoSurface)
{
    // SDL's dummy driver cannot make a 15-bit (5-5-5) surface: it sizes its buffer at one byte
    // per pixel for it.
    const DepthCase cases[] = { {24, 24, true}, {16, 16, true}, {8, 8, true} };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.m_SurfaceDepth);
        ASSERT_TRUE(OpenWindow(c.m_FrameDepth, c.m_SurfaceDepth));
        // Here both getters give one surface, unlike at 32 bits, so drawing is on the video
        // surface at once and needs no copy in between.
        EXPECT_EQ(m_Screen->GetVideoSurface(), m_Screen->GetDrawingSurface());
        EXPECT_EQ(c.m_FrameDepth, m_Screen->GetBitsPerPixel());
        EXPECT_EQ(c.m_Green6, m_Screen->IsGreen6());
        const SDL_Surface* video = m_Screen->GetVideoSurface();
        // Dividing by the surface's own pixel size keeps the check right at every depth: 3 bytes
        // at 24 bits, 2 at 16 and 1 at 8.
        EXPECT_EQ(video->pitch / video->format->BytesPerPixel, m_Screen->GetStride());
        if (c.m_FrameDepth == 8) {
            // A grey ramp until a palette is applied, and a black palette of the frame's own.
            ASSERT_NE(nullptr, video->format->palette);
            EXPECT_EQ(77, video->format->palette->colors[77].r);
            EXPECT_EQ(77, video->format->palette->colors[77].b);
            ASSERT_NE(nullptr, m_Screen->GetPalette());
            uint8_t r, g, b;
            m_Screen->GetPalette()->GetEntry(77, r, g, b);
            // The bytes are added as int and cannot wrap, so a sum of 0 proves that all three
            // channels are 0.
            EXPECT_EQ(0, r + g + b);
        }
    }
}

int ReadFullScreenSetting()
{
    // The default of -1 sets a missing entry apart from a stored 0 or 1. Tests that expect no
    // write store 7 first, which a switch of mode does not write.
    return ReadSettingInt(GetOptionsFile().GetFile(), GetOptionsFile().GetSection(), "Full Screen", -1);
}

TEST_F(ScreenFrameTest, FullScreenTogglesWriteTheSettingAndClaimFocus)
{
    // SetFullScreen takes no depth, so the depth has to be set before it is called.
    SetFrameBitDepth(32);
    ASSERT_TRUE(m_Screen->SetFullScreen(false));
    EXPECT_EQ(0, ReadFullScreenSetting());
    // Events of the first switch are taken out here, so that a focus event found below can only
    // come from the switch to full screen.
    Drain();

    ASSERT_TRUE(m_Screen->SetFullScreen(true));
    EXPECT_TRUE(m_Screen->IsFullScreen());
    EXPECT_TRUE(m_Screen->GetFullScreenFlag());
    EXPECT_NE(0u, m_Screen->GetVideoSurface()->flags & SDL_FULLSCREEN);
    EXPECT_EQ(1, ReadFullScreenSetting());
    SDL_Event event;
    bool focus = false;
    // Runs until the queue is empty and does not stop at the first match. The later loop would
    // otherwise meet this switch's focus event and blame the window for it.
    while (SDL_PollEvent(&event))
        focus |= event.type == SDL_ACTIVEEVENT && event.active.gain == 1 && event.active.state == SDL_APPINPUTFOCUS;
    EXPECT_TRUE(focus);

    ASSERT_TRUE(m_Screen->SetFullScreen(false));
    EXPECT_FALSE(m_Screen->IsFullScreen());
    EXPECT_EQ(0u, m_Screen->GetVideoSurface()->flags & SDL_FULLSCREEN);
    EXPECT_EQ(800, m_Screen->GetVideoSurface()->w);
    EXPECT_EQ(600, m_Screen->GetVideoSurface()->h);
    EXPECT_EQ(0, ReadFullScreenSetting());
    while (SDL_PollEvent(&event))
        EXPECT_FALSE(event.type == SDL_ACTIVEEVENT) << "a window claims no focus";
}

// SDL starts its video by itself when a mode is asked for; with a driver that does not exist
// no mode can be set at any depth.
class NoVideoDriver
{
public:
    // The old name is copied into a string before setenv, which may overwrite what getenv points
    // to. The video subsystem is stopped as well, because SDL picks its driver when video starts
    // and a running one would stay in use.
    NoVideoDriver()
    {
        const char* driver = getenv("SDL_VIDEODRIVER");
        m_Driver = driver ? driver : "";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    }
    // The variable is put back before video starts again, or SDL would look for the missing driver
    // once more. An empty m_Driver stands for a variable that was not set, so it is removed and
    // not set to nothing.
    ~NoVideoDriver()
    {
        if (m_Driver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", m_Driver.c_str(), 1);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }

private:
    std::string m_Driver;
};

TEST_F(ScreenFrameTest, WhenNoDepthGivesAModeFullScreenFailsAndWritesNothing)
{
    SetFrameBitDepth(32);
    // The 7 is neither the 0 nor the 1 that a successful switch stores, so finding it afterwards
    // proves that nothing was written.
    WriteSettingInt(GetOptionsFile().GetFile(), GetOptionsFile().GetSection(), "Full Screen", 7);
    {
        // Lives only as long as the inner block, so the real driver is back before the setting is
        // read and before the next test runs.
        NoVideoDriver none;
        EXPECT_FALSE(m_Screen->SetFullScreen(true));
        EXPECT_EQ(nullptr, m_Screen->GetDrawingSurface());
        // Nothing to draw on: drawing does nothing rather than crash.
        m_Screen->FillRect(Rect(0, 0, 10, 10), kRed);
        m_Screen->SetPixel(1, 1, kRed);
        m_Screen->Flip();
    }
    EXPECT_EQ(7, ReadFullScreenSetting());
}

// A screen that cannot go full screen: every full-screen mode is refused, windows are made.
SDL_Surface* RefuseFullScreen(int width, int height, int depth, uint32_t flags)
{
    // A null surface is how SDL_SetVideoMode itself reports failure, so the frame meets this
    // refusal exactly as it would meet a real one. Requests without the flag go on to SDL, which
    // lets the frame make its window again.
    if (flags & SDL_FULLSCREEN)
        return nullptr;
    return SDL_SetVideoMode(width, height, depth, flags);
}

TEST_F(ScreenFrameTest, AFailedSwitchToFullScreenKeepsTheWindowAndReportsIt)
{
    SetFrameBitDepth(32);
    ASSERT_TRUE(m_Screen->SetFullScreen(false));
    WriteSettingInt(GetOptionsFile().GetFile(), GetOptionsFile().GetSection(), "Full Screen", 7);
    // Put in only once the window stands, so that the frame has a mode to return to: the
    // full-screen request gets null, then the request for the old window succeeds.
    SetVideoModeSetter(RefuseFullScreen);
    EXPECT_FALSE(m_Screen->SetFullScreen(true));
    SetVideoModeSetter(nullptr);
    EXPECT_FALSE(m_Screen->IsFullScreen()) << "the old mode is reported";
    ASSERT_NE(nullptr, m_Screen->GetVideoSurface()) << "the window is set again";
    ASSERT_NE(nullptr, m_Screen->GetDrawingSurface());
    EXPECT_EQ(0u, m_Screen->GetVideoSurface()->flags & SDL_FULLSCREEN);
    EXPECT_EQ(800, m_Screen->GetWidth());
    EXPECT_EQ(32, m_Screen->GetBitsPerPixel());
    EXPECT_EQ(7, ReadFullScreenSetting());
}

struct FallbackCase
{
    // Each case starts from this depth. With only 16 allowed, a start at 32 asks for 32, 24 and 16
    // and ends at 16, while a start at 24 asks once and fails, because only 32 has anything to
    // fall back to.
    int                 m_FrameDepth;
    // A set of bits made with DepthBit, one for each depth that the replacement setter grants.
    uint32_t            m_Allowed;
    // Compared in order and in full, so an extra request fails the case just as a missing one
    // does.
    std::vector<int>    m_Asked;
    int                 m_Result;       // the depth set; 0: none
};

TEST_F(ScreenFrameTest, FullScreenFallsBackFrom32BitsTo24ThenTo16Only)
{
    const FallbackCase cases[] = {
        {32, DepthBit(32) | DepthBit(16), {32}, 32},
        {32, DepthBit(24), {32, 24}, 24},
        {32, DepthBit(16), {32, 24, 16}, 16},
        {32, 0, {32, 24, 16}, 0},
        {24, DepthBit(16) | DepthBit(32), {24}, 0},
        {16, DepthBit(32), {16}, 0},
    };
    SetVideoModeSetter(SetModeOfAllowedDepths);
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_FrameDepth) + " allowed " + std::to_string(c.m_Allowed));
        // Every case gets a new frame, so that no mode left by the case before can influence it.
        // The old pointer is dead after this call and has to be fetched again.
        DestroyScreenFrame();
        m_Screen = GetScreenFrame();
        WriteSettingInt(GetOptionsFile().GetFile(), GetOptionsFile().GetSection(), "Full Screen", 7);
        SetFrameBitDepth(uint32_t(c.m_FrameDepth));
        g_AllowedDepths = c.m_Allowed;
        // Cleared right before the switch, so that the list holds the requests of this case alone.
        g_AskedDepths.clear();
        EXPECT_EQ(c.m_Result != 0, m_Screen->SetFullScreen(true));
        EXPECT_EQ(c.m_Asked, g_AskedDepths);
        if (c.m_Result) {
            EXPECT_EQ(c.m_Result, m_Screen->GetBitsPerPixel());
            EXPECT_EQ(c.m_Result, m_Screen->GetVideoSurface()->format->BitsPerPixel);
            EXPECT_EQ(1, ReadFullScreenSetting());
        } else {
            EXPECT_EQ(7, ReadFullScreenSetting());
        }
    }
}

TEST_F(ScreenFrameTest, WindowedAndFullScreenModesWaitForTheScreenToBeReady)
{
    SetFrameBitDepth(32);
    // The same call is made twice, and only MarkScreenFrameReady stands between them. The first
    // must leave the frame without a video surface even though the depth is already set, which
    // shows that readiness is what holds it back.
    SetFullScreenMode();
    EXPECT_EQ(nullptr, m_Screen->GetVideoSurface());
    MarkScreenFrameReady();
    SetFullScreenMode();
    EXPECT_TRUE(m_Screen->IsFullScreen());
    ASSERT_NE(nullptr, m_Screen->GetVideoSurface());
    SetWindowedMode();
    EXPECT_FALSE(m_Screen->IsFullScreen());
    // Destroying the frame also takes back its readiness, so a new frame has to be marked ready
    // again before these mode calls act on it.
    DestroyScreenFrame();
    EXPECT_FALSE(IsScreenFrameReady());
    m_Screen = GetScreenFrame();
}

// The hook is a plain function without a context argument, so the count has to live outside the
// test. The test sets it to 0 itself before each part that counts.
int g_ModeChanges = 0;
void CountModeChange() { ++g_ModeChanges; }

TEST_F(ScreenFrameTest, AltReturnAndOpeningADocumentSwitchTheModeAndTellTheGameOnce)
{
    SetFrameBitDepth(32);
    g_ModeChanges = 0;
    SetScreenModeChangedHook(CountModeChange);
    ASSERT_TRUE(m_Screen->SetFullScreen(false));
    Drain();

    PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 0);
    PumpEvents();
    EXPECT_TRUE(m_Screen->IsFullScreen());
    EXPECT_EQ(0, g_ModeChanges) << "the event pump tells the game itself; not a second time here";

    // An opener that starts: the screen has left full screen before it is started.
    FILE* file = fopen("document.txt", "w");
    ASSERT_NE(nullptr, file);
    fclose(file);
    mkdir("bin", 0700);
    const auto writeOpener = [](const char* text) {
        FILE* opener = fopen("bin/xdg-open", "w");
        ASSERT_NE(nullptr, opener);
        fputs(text, opener);
        fclose(opener);
        chmod("bin/xdg-open", 0700);
    };
    writeOpener("#!/bin/sh\nexit 0\n");
    // Copied into a string, because setenv may overwrite the text that getenv points to and the
    // value is needed again at the end.
    const std::string path = getenv("PATH");
    // With only the local folder on the path, the test's own opener is the one that can be found,
    // never one installed on the machine.
    setenv("PATH", "bin", 1);
    EXPECT_EQ(0, OpenDocument("document.txt", true));
    EXPECT_FALSE(m_Screen->IsFullScreen());
    EXPECT_EQ(1, g_ModeChanges);
    EXPECT_EQ(0, ReadFullScreenSetting());
    EXPECT_EQ(0, OpenDocument("document.txt", true));
    EXPECT_EQ(1, g_ModeChanges) << "a window has nothing to leave";

    // No opener, or one that cannot be started: the player keeps the full screen he had, and so
    // does every later start.
    ASSERT_TRUE(m_Screen->SetFullScreen(true));
    g_ModeChanges = 0;
    // With no opener to be found the screen does not leave full screen at all, so the count stays
    // at 0. This differs from the next case, where an opener exists but fails to start.
    unlink("bin/xdg-open");
    EXPECT_EQ(-1, OpenDocument("document.txt", true));
    EXPECT_TRUE(m_Screen->IsFullScreen());
    EXPECT_EQ(0, g_ModeChanges);
    // The file is found and executable but has no interpreter line and is no program, so it fails
    // only when it is started. By then the window has been set, which gives one change for leaving
    // and one for coming back.
    writeOpener("not a program\n");
    EXPECT_EQ(-1, OpenDocument("document.txt", true));
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(m_Screen->IsFullScreen());
    EXPECT_EQ(2, g_ModeChanges) << "left for the opener, then back";
    EXPECT_EQ(1, ReadFullScreenSetting());
}

// ---------------------------------------------------------------------------------------------
// Locking and changed areas
// ---------------------------------------------------------------------------------------------

struct DrawCase
{
    const char*                         m_Name;
    // Takes the frame as an argument, so one entry can be run both with and without the caller's
    // lock.
    std::function<void(CScreenFrame*)>  m_Draw;
    // The expected list in its own order. It is empty for calls that change pixels but record
    // nothing, and their Flip must still report a changed picture.
    std::vector<CRect>                  m_Dirty;
};

TEST_F(ScreenFrameTest, BlitsAndFillsRecordWhatChangedAndWorkLockedOrUnlocked)
{
    ASSERT_TRUE(OpenWindow(32, 32));
    CFrame picture;
    picture.Create(4, 4, 32);
    // Every byte of the 64 is 0x40, so a copied pixel reads back as 0x404040 whatever the channel
    // order.
    memset(picture.GetPixels(), 0x40, 4 * 4 * 4);
    CFrame* source = &picture;
    CColorTable remap;
    remap.Allocate(COLOR_TABLE_REMAP);
    // An alpha of 128 sends FillRect through blending, which must record the same rectangle as the
    // opaque fill.
    const CPixelColor half(0, 0, 255, 128);
    // The outline is recorded as four strips that do not overlap. The top and bottom rows own the
    // corners, so for 10 to 20 the sides only run from 11 to 19. Both sides have the top edge 11,
    // and the right one comes first because the list sorts by top edge alone.
    const std::vector<DrawCase> cases = {
        {"Blit", [&](CScreenFrame* s) { s->BlitAt(source, 10, 20, &CBlitNormal::SInstance()); },
         {Rect(10, 20, 14, 24)}},
        {"opaque FillRect", [](CScreenFrame* s) { s->FillRect(Rect(1, 2, 3, 4), kRed); }, {Rect(1, 2, 3, 4)}},
        {"blended FillRect", [&](CScreenFrame* s) { s->FillRect(Rect(1, 2, 3, 4), half); }, {Rect(1, 2, 3, 4)}},
        {"Fill", [](CScreenFrame* s) { s->Fill(kRed); }, {Rect(0, 0, 800, 600)}},
        {"Clear", [](CScreenFrame* s) { s->Clear(); }, {Rect(0, 0, 800, 600)}},
        {"ClearRect", [](CScreenFrame* s) { s->ClearRect(Rect(5, 5, 9, 9)); }, {Rect(5, 5, 9, 9)}},
        {"DrawRectOutline", [](CScreenFrame* s) { s->DrawRectOutline(Rect(10, 10, 20, 20), kRed); },
         {Rect(10, 10, 20, 11), Rect(19, 11, 20, 19), Rect(10, 11, 11, 19), Rect(10, 19, 20, 20)}},
        {"SetPixel", [](CScreenFrame* s) { s->SetPixel(5, 5, kRed); }, {}},
        {"DrawLine", [](CScreenFrame* s) { s->DrawLine(0, 0, 50, 50, kRed); }, {}},
        {"DrawBevelRect", [](CScreenFrame* s) { s->DrawBevelRect(Rect(0, 0, 9, 9), kRed, kRed); }, {}},
        {"FillRectBlend", [&](CScreenFrame* s) { s->FillRectBlend(Rect(0, 0, 9, 9), remap); }, {}},
        {"GetPixelsForWrite", [](CScreenFrame* s) { s->GetPixelsForWrite(Rect(0, 0, 9, 9)); }, {}},
    };
    for (bool locked : {false, true}) {
        for (const DrawCase& c : cases) {
            SCOPED_TRACE(std::string(c.m_Name) + (locked ? " locked" : " unlocked"));
            // A blit of bytes the screen already holds records nothing: start from a clear screen.
            m_Screen->Clear();
            // Clear records the whole screen itself, so the list has to be emptied here. Otherwise
            // every case would begin with a rectangle of 800 by 600 in it.
            m_Screen->Flip();
            if (locked)
                m_Screen->Lock();
            c.m_Draw(m_Screen);
            // A call made without the lock must give back the lock it took for itself, and a call
            // made under the caller's lock must not release it. GetPixels follows the same state
            // and is null while nothing is locked.
            EXPECT_EQ(locked, m_Screen->IsLocked());
            EXPECT_EQ(locked, m_Screen->GetPixels() != nullptr);
            const std::vector<CRect> dirty = DirtyRects(m_Screen);
            ASSERT_EQ(c.m_Dirty.size(), dirty.size());
            for (size_t i = 0; i < dirty.size(); ++i)
                EXPECT_TRUE(SameRect(c.m_Dirty[i], dirty[i])) << i;
            m_Screen->Unlock();
            // Recorded or not, the drawing changed the picture the next flip leaves on the
            // display; the flip after it, with nothing drawn, changed nothing.
            m_Screen->Flip();
            EXPECT_TRUE(m_Screen->DidLastFlipChangePicture());
            m_Screen->Flip();
            EXPECT_FALSE(m_Screen->DidLastFlipChangePicture());
        }
    }
    // Whatever the lock, each drawing reached the surface.
    m_Screen->Clear();
    m_Screen->Lock();
    m_Screen->FillRect(Rect(0, 0, 2, 2), kRed);
    m_Screen->SetPixel(3, 3, kRed);
    EXPECT_TRUE(m_Screen->IsLocked());
    m_Screen->Unlock();
    m_Screen->BlitAt(source, 10, 10, &CBlitNormal::SInstance());
    EXPECT_EQ(0xFF0000u, SurfaceRGB(m_Screen->GetDrawingSurface(), 1, 1));
    EXPECT_EQ(0xFF0000u, SurfaceRGB(m_Screen->GetDrawingSurface(), 3, 3));
    EXPECT_EQ(0x404040u, SurfaceRGB(m_Screen->GetDrawingSurface(), 12, 12));
    CPixelColor read;
    // Reading needs the pixels too, so this call locks for itself when nobody holds the lock, and
    // the check two lines below proves that it unlocks again.
    EXPECT_TRUE(m_Screen->GetPixelColor(3, 3, read));
    EXPECT_EQ(255, read.m_Red);
    EXPECT_FALSE(m_Screen->IsLocked());

    // A new mode is shown whole by its first flip.
    ASSERT_TRUE(OpenWindow(16, 16));
    m_Screen->Flip();
    EXPECT_TRUE(m_Screen->DidLastFlipChangePicture());
}

TEST_F(ScreenFrameTest, OpaqueFillsMapTheColourInTheDrawingSurfacesOwnFormat)
{
    ASSERT_TRUE(OpenWindow(16, 16));
    // Starts off the screen, so only columns and rows 0 to 3 remain after clipping. Pixel 3 is the
    // last one filled and pixel 4 the first left black.
    m_Screen->FillRect(Rect(-5, -5, 4, 4), kRed);
    const SDL_Surface* video = m_Screen->GetVideoSurface();
    uint16_t pixel;
    // The offset is in bytes, 2 for each pixel. In 5-6-5 full red is 31 shifted left by 11, which
    // is 0xF800.
    memcpy(&pixel, static_cast<const uint8_t*>(video->pixels) + 3 * 2, 2);
    EXPECT_EQ(0xF800, pixel);
    memcpy(&pixel, static_cast<const uint8_t*>(video->pixels) + 4 * 2, 2);
    EXPECT_EQ(0, pixel);

    ASSERT_TRUE(OpenWindow(32, 32));
    // The right and bottom edges lie past the screen, so the fill has to stop at pixel (799, 599),
    // the very last of the surface. That pixel is read below to show that clipping does not cut
    // off too much.
    m_Screen->FillRect(Rect(796, 596, 805, 605), CPixelColor(1, 2, 3, 255));
    const uint8_t* bytes = static_cast<const uint8_t*>(m_Screen->GetDrawingSurface()->pixels) +
                           599 * m_Screen->GetDrawingSurface()->pitch + 799 * 4;
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(2, bytes[1]);
    EXPECT_EQ(3, bytes[2]);
    // Off the screen: nothing is filled and nothing recorded.
    m_Screen->Flip();
    // The list was emptied just before, so a count of 0 shows that this fill added nothing.
    m_Screen->FillRect(Rect(900, 0, 950, 10), kRed);
    EXPECT_EQ(0, m_Screen->GetDirtyRectCount());
}

struct DirtyCase
{
    const char*         m_Name;
    // Added in this order, which matters: of two overlapping rectangles the earlier stays whole
    // and the later is cut.
    std::vector<CRect>  m_Added;
    std::vector<CRect>  m_Expected;
};

TEST_F(ScreenFrameTest, TheDirtyListHoldsDisjointRectanglesSortedByTopEdge)
{
    ASSERT_TRUE(OpenWindow(32, 32));
    // In the first case the later rectangle loses the corner from (5, 5) to (10, 10), which is
    // already listed. What is left becomes a piece to the right, (10, 5) to (15, 10), and one
    // below, (5, 10) to (15, 15). The covering case leaves four pieces around the old rectangle.
    // Right and bottom edges are exclusive, so pieces that touch do not overlap.
    const std::vector<DirtyCase> cases = {
        {"overlap", {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)},
         {Rect(0, 0, 10, 10), Rect(10, 5, 15, 10), Rect(5, 10, 15, 15)}},
        {"same twice", {Rect(3, 3, 8, 8), Rect(3, 3, 8, 8)}, {Rect(3, 3, 8, 8)}},
        {"inside", {Rect(0, 0, 10, 10), Rect(2, 2, 4, 4)}, {Rect(0, 0, 10, 10)}},
        {"covering", {Rect(10, 10, 20, 20), Rect(0, 0, 30, 30)},
         {Rect(0, 0, 30, 10), Rect(20, 10, 30, 20), Rect(0, 10, 10, 20), Rect(10, 10, 20, 20),
          Rect(0, 20, 30, 30)}},
        {"same top goes first", {Rect(0, 5, 2, 6), Rect(4, 5, 6, 6), Rect(8, 1, 9, 2)},
         {Rect(8, 1, 9, 2), Rect(4, 5, 6, 6), Rect(0, 5, 2, 6)}},
        {"clipped to the screen", {Rect(-5, -5, 10, 10), Rect(790, 590, 900, 700)},
         {Rect(0, 0, 10, 10), Rect(790, 590, 800, 600)}},
        {"empty, inverted, off screen",
         {Rect(10, 10, 10, 20), Rect(10, 10, 20, 10), Rect(20, 20, 10, 10), Rect(900, 0, 950, 10),
          Rect(0, -20, 10, -5), Rect(-32768, 0, -30000, 10)},
         {}},
    };
    for (const DirtyCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        for (const CRect& rect : c.m_Added)
            m_Screen->AddDirtyRect(rect);
        const std::vector<CRect> dirty = DirtyRects(m_Screen);
        ASSERT_EQ(c.m_Expected.size(), dirty.size());
        for (size_t i = 0; i < dirty.size(); ++i)
            EXPECT_TRUE(SameRect(c.m_Expected[i], dirty[i]))
                << i << ": " << dirty[i].left << "," << dirty[i].top << "," << dirty[i].right << "," << dirty[i].bottom;
        // Empties the list as well, so that the next case does not merge with the rectangles of
        // this one.
        m_Screen->Flip();
        EXPECT_EQ(0, m_Screen->GetDirtyRectCount());
    }
}

// Pixels written without recording (SetPixel) reach the display only through a recorded area
// or a whole-screen flip.
TEST_F(ScreenFrameTest, FlipShowsOnlyTheRecordedAreasUntilThePoolOverflows)
{
    ASSERT_TRUE(OpenWindow(32, 32));
    SDL_Surface* video = m_Screen->GetVideoSurface();
    m_Screen->Flip();                                     // the new mode's first picture, shown whole
    // Two pixels that no rectangle covers yet. The one at (5, 5) falls into the area recorded
    // next, while (500, 500) stays outside every recorded area and can appear only when the whole
    // screen is sent.
    m_Screen->SetPixel(5, 5, kRed);
    m_Screen->SetPixel(500, 500, kRed);
    m_Screen->Flip();
    EXPECT_EQ(0u, SurfaceRGB(video, 5, 5)) << "an empty list touches nothing";

    m_Screen->AddDirtyRect(Rect(0, 0, 10, 10));
    m_Screen->Flip();
    EXPECT_EQ(0xFF0000u, SurfaceRGB(video, 5, 5));
    EXPECT_EQ(0u, SurfaceRGB(video, 500, 500));
    EXPECT_EQ(0, m_Screen->GetDirtyRectCount());

    // Fills the list with squares of 8 on a grid of 20, ten to a row. The gaps keep them apart, so
    // each takes exactly one entry, and the last ends at (188, 188), far from the waiting pixel at
    // (500, 500).
    for (int i = 0; i < CScreenFrame::kDirtyRectCapacity; ++i)
        m_Screen->AddDirtyRect(Rect((i % 10) * 20, (i / 10) * 20, (i % 10) * 20 + 8, (i / 10) * 20 + 8));
    ASSERT_EQ(100, m_Screen->GetDirtyRectCount());
    // One more than the list can hold. The count stays at 100, but the frame has to remember the
    // overflow, because the next Flip must not lose this area.
    m_Screen->AddDirtyRect(Rect(700, 500, 710, 510));
    EXPECT_EQ(100, m_Screen->GetDirtyRectCount());
    for (const CRect& rect : DirtyRects(m_Screen))
        EXPECT_LT(rect.left, 700) << "the 101st is dropped";
    m_Screen->Flip();
    EXPECT_EQ(0xFF0000u, SurfaceRGB(video, 500, 500)) << "an overflowed pool shows the whole screen";
    EXPECT_EQ(0, m_Screen->GetDirtyRectCount());

    // Flip also works while the caller holds the lock, and gives it back.
    m_Screen->Lock();
    m_Screen->SetPixel(600, 10, kRed);
    // The edges are exclusive, so 600 to 601 and 10 to 11 cover exactly the one pixel set above.
    m_Screen->AddDirtyRect(Rect(600, 10, 601, 11));
    m_Screen->Flip();
    EXPECT_TRUE(m_Screen->IsLocked());
    m_Screen->Unlock();
    EXPECT_EQ(0xFF0000u, SurfaceRGB(video, 600, 10));
}

// A new mode has shown nothing yet: the first Flip after it sends the whole picture, whatever
// was recorded, and only that one; a mode set again unchanged keeps what is shown.
TEST_F(ScreenFrameTest, TheFirstFlipAfterANewModeShowsTheWholePicture)
{
    for (bool recorded : { false, true }) {
        ASSERT_TRUE(OpenWindow(32, 32));
        SDL_Surface* video = m_Screen->GetVideoSurface();
        ASSERT_EQ(0u, SurfaceRGB(video, 700, 500));
        // This pixel lies outside the rectangle that the second pass records, while (3, 3) lies
        // inside it. Seeing both on the display shows that the first Flip ignores the list and
        // does not just add to it.
        m_Screen->SetPixel(700, 500, kRed);
        m_Screen->SetPixel(3, 3, kRed);
        if (recorded)
            m_Screen->AddDirtyRect(Rect(0, 0, 10, 10));
        m_Screen->Flip();
        EXPECT_EQ(0xFF0000u, SurfaceRGB(video, 700, 500)) << recorded;
        EXPECT_EQ(0xFF0000u, SurfaceRGB(video, 3, 3)) << recorded;
        EXPECT_EQ(0, m_Screen->GetDirtyRectCount());

        m_Screen->SetPixel(20, 20, kRed);
        m_Screen->Flip();
        EXPECT_EQ(0u, SurfaceRGB(video, 20, 20)) << "only the first Flip shows it all";
        // Asks for the mode already in use. If that counted as a new mode, the next Flip would
        // send everything and the unrecorded pixel at (20, 20) would appear.
        ASSERT_TRUE(OpenWindow(32, 32));
        m_Screen->Flip();
        EXPECT_EQ(0u, SurfaceRGB(video, 20, 20)) << "the same mode again is no new picture";
        // Drops the frame and its mode, so that the second pass really opens a new one and meets a
        // first Flip again. The pointer is stale from here until the next line.
        ResetScreenState();
        m_Screen = GetScreenFrame();
    }
}

// The forms the copy to the display takes: the widest the processor runs, AVX2 (where it runs),
// and the baseline for any processor.
struct RowForm
{
    const char* m_Name;
    bool        m_Avx512;
    bool        m_Avx2;
};

// Each row switches off one more form than the row before, down to the code that needs neither
// extension.
const RowForm kRowForms[] = {
    {"widest rows", true, true},
    {"AVX2 rows", false, true},
    {"baseline rows", false, false},
};

// Holds the two global switches for the copy's rows at one form while it lives. The destructor
// turns both on without looking at what they were before, so scopes must not be nested: the inner
// one would end the outer one's choice as well.
class CRowFormScope
{
public:
    explicit CRowFormScope(const RowForm& form)
    {
        g_BlitAvx512Rows = form.m_Avx512;
        g_BlitAvx2Rows = form.m_Avx2;
    }
    ~CRowFormScope()
    {
        g_BlitAvx512Rows = true;
        g_BlitAvx2Rows = true;
    }
    CRowFormScope(const CRowFormScope&) = delete;
    CRowFormScope& operator=(const CRowFormScope&) = delete;
};

// Displays of other channel orders than the drawing surface's: what Flip puts on them is byte
// for byte what SDL's own blit of the same areas puts there, the unused byte included, and
// nothing outside the areas changes, in every form of the copy's rows.
struct DisplayFormat
{
    const char* m_Name;
    // In the order in which SDL's surface functions take them. An alpha mask of 0 leaves one byte
    // of each pixel unused, and that byte is compared too.
    uint32_t    m_Masks[4];     // red, green, blue, alpha
    // Makes the pitch differ from the width, as in 800 x 4 + 12 = 3212 bytes, so that a copy which
    // steps by the width instead of the pitch goes wrong from the second row on.
    int         m_ExtraPitch;   // bytes past each row of the display
};

// The mode setter has no argument for a format, so MakeDisplay reads it here. It must be set
// before the window is opened.
DisplayFormat g_DisplayFormat;
// The memory behind the display surface. SDL does not copy pixels handed to
// SDL_CreateRGBSurfaceFrom, so this vector must not change its size while such a surface is in
// use.
std::vector<uint8_t> g_DisplayPixels;

SDL_Surface* MakeDisplay(int width, int height, int depth, uint32_t)
{
    // Any other depth is refused in SDL's own manner, with a null surface.
    if (depth != 32)
        return nullptr;
    const int pitch = width * 4 + g_DisplayFormat.m_ExtraPitch;
    // Blackens the display and may move the memory, so a surface made by an earlier call must no
    // longer be in use.
    g_DisplayPixels.assign(size_t(pitch) * height, 0);
    const uint32_t* m = g_DisplayFormat.m_Masks;
    // The frame does not own this surface. The test that opened the window frees it, after the
    // frame has let go of it.
    return SDL_CreateRGBSurfaceFrom(g_DisplayPixels.data(), width, height, 32, pitch, m[0], m[1], m[2], m[3]);
}

void FillRandom(SDL_Surface* surface, std::mt19937& random)
{
    SDL_LockSurface(surface);
    uint8_t* bytes = static_cast<uint8_t*>(surface->pixels);
    // Covers the padding of the rows too, since it runs over pitch times height. The shorter last
    // copy keeps the write inside the surface when that size is no multiple of 4.
    for (size_t i = 0, n = size_t(surface->pitch) * surface->h; i < n; i += 4) {
        const uint32_t value = random();
        memcpy(bytes + i, &value, std::min<size_t>(4, n - i));
    }
    SDL_UnlockSurface(surface);
}

// The display's bytes against the reference's, row by row (the rows' padding left out); the
// first difference is reported.
::testing::AssertionResult SameDisplayBytes(SDL_Surface* display, SDL_Surface* reference)
{
    for (int y = 0; y < display->h; ++y) {
        // Each surface steps by its own pitch, because a padded display and the reference have
        // rows of different length.
        const uint8_t* a = static_cast<const uint8_t*>(display->pixels) + y * display->pitch;
        const uint8_t* b = static_cast<const uint8_t*>(reference->pixels) + y * reference->pitch;
        // Assumes 4 bytes for each pixel, so byte 10 of a row is byte 2 of pixel 2, which is how
        // the message names the place.
        for (int i = 0; i < display->w * 4; ++i)
            if (a[i] != b[i])
                return ::testing::AssertionFailure() << "pixel (" << i / 4 << ", " << y << ") byte " << i % 4
                                                     << ": " << int(a[i]) << " against SDL's " << int(b[i]);
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ScreenFrameTest, FlipPutsOnEveryDisplayOrderWhatSDLsOwnBlitPuts)
{
    const DisplayFormat formats[] = {
        {"x-red-green-blue", {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, 0},
        {"x-red-green-blue, padded rows", {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, 12},
        {"blue-green-red-x", {0x0000FF00, 0x00FF0000, 0xFF000000, 0}, 0},
        {"red-green-blue-x", {0xFF000000, 0x00FF0000, 0x0000FF00, 0}, 4},
        {"the drawing surface's own order", {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, 0},
        {"with an alpha channel", {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 0},
    };
    // Widths from 1 to past a block of pixels, odd starts, the screen's edges, and an overlap
    // the list splits.
    const std::vector<CRect> areas = {
        Rect(0, 0, 1, 1),     Rect(3, 5, 6, 9),       Rect(17, 40, 54, 71),   Rect(790, 590, 800, 600),
        Rect(0, 300, 800, 302), Rect(40, 60, 45, 100), Rect(20, 50, 60, 65),  Rect(799, 0, 800, 600),
    };
    // A fixed seed gives the same pixels on every run, so that a failure can be repeated.
    std::mt19937 random(64);
    for (const RowForm& form : kRowForms) {
        for (const DisplayFormat& format : formats) {
            SCOPED_TRACE(testing::Message() << form.m_Name << ", " << format.m_Name);
            CRowFormScope rows(form);
            // The format and the setter have to be in place before OpenWindow, because MakeDisplay
            // reads them while the mode is being set.
            g_DisplayFormat = format;
            SetVideoModeSetter(MakeDisplay);
            ASSERT_TRUE(OpenWindow(32, 32));
            SDL_Surface* display = m_Screen->GetVideoSurface();
            SDL_Surface* drawing = m_Screen->GetDrawingSurface();
            // Even a display with the drawing surface's own masks gets a separate drawing surface,
            // so every format really goes through the copy in Flip.
            ASSERT_NE(display, drawing);
            SDL_Surface* reference = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, format.m_Masks[0],
                                                          format.m_Masks[1], format.m_Masks[2], format.m_Masks[3]);
            ASSERT_NE(nullptr, reference);

            // The first picture goes whole.
            FillRandom(display, random);
            FillRandom(drawing, random);
            // Gives the reference the display's contents before the picture is copied over both,
            // so that the comparison does not start from an unrelated surface.
            SDL_BlitSurface(display, nullptr, reference, nullptr);
            m_Screen->Flip();
            SDL_BlitSurface(drawing, nullptr, reference, nullptr);
            EXPECT_TRUE(SameDisplayBytes(display, reference)) << "whole picture";

            // Then only the recorded areas.
            FillRandom(drawing, random);
            // The drawing surface has just been filled anew and differs from the display nearly
            // everywhere, so a copy that strays outside these areas shows up in the comparison.
            for (const CRect& area : areas)
                m_Screen->AddDirtyRect(area);
            // Goes by the frame's own list, where the overlaps are already split, and has to run
            // before Flip, which empties that list.
            for (const CRect& area : DirtyRects(m_Screen)) {
                SDL_Rect from = { int16_t(area.left), int16_t(area.top), uint16_t(area.right - area.left),
                                  uint16_t(area.bottom - area.top) };
                // SDL writes the clipped result into the destination rectangle, so it gets a copy
                // of its own.
                SDL_Rect to = from;
                SDL_BlitSurface(drawing, &from, reference, &to);
            }
            m_Screen->Flip();
            EXPECT_TRUE(SameDisplayBytes(display, reference)) << "recorded areas";

            SDL_FreeSurface(reference);
            // The frame must let go of the display before that surface is freed, or it would keep
            // a pointer to freed memory. After the reset m_Screen is stale and is fetched again.
            ResetScreenState();
            SDL_FreeSurface(display);
            m_Screen = GetScreenFrame();
        }
    }
}

// A screen composed anew every step: a plain blit of bytes the drawing surface already holds is
// neither written nor recorded, so an unchanged picture costs no display update, and of a blit
// that changes some bytes only the rows from the first changed one to the last are written and
// recorded. Over random
// steps (unchanged pictures, changed areas, a single pixel, areas reaching past the screen,
// drawing straight onto the screen between blits) the display always shows exactly what SDL's
// own blit of the whole drawing surface shows, and the drawing surface what was blitted.
TEST_F(ScreenFrameTest, BlitsOfWhatTheScreenHoldsAreNotSentAgainAndTheDisplayStaysTrue)
{
    g_DisplayFormat = {"x-red-green-blue", {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, 0};
    SetVideoModeSetter(MakeDisplay);
    ASSERT_TRUE(OpenWindow(32, 32));
    SDL_Surface* display = m_Screen->GetVideoSurface();
    SDL_Surface* drawing = m_Screen->GetDrawingSurface();
    SDL_Surface* reference = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    ASSERT_NE(nullptr, reference);
    CFrame picture;
    picture.Create(800, 600, 32);
    std::mt19937 random(2026);
    // Changes only the picture in memory. The screen learns of it through the next blit, which
    // compares the picture with what the drawing surface holds.
    auto paint = [&](const CRect& area) {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const uint32_t value = random();
                memcpy(picture.GetPixels() + (size_t(y) * 800 + x) * 4, &value, 4);
            }
    };
    // Compares the picture with the drawing surface, 3200 bytes to a row of 800 pixels. This can
    // hold only at brightness 1, where a blit copies the bytes unchanged.
    auto composed = [&]() {
        for (int y = 0; y < 600; ++y)
            if (memcmp(picture.GetPixels() + size_t(y) * 3200, static_cast<uint8_t*>(drawing->pixels) + y * drawing->pitch,
                       3200) != 0)
                return ::testing::AssertionFailure() << "row " << y << " differs from the picture";
        return ::testing::AssertionSuccess();
    };
    // Flips first and then lets SDL blit the whole drawing surface, so a change that was never
    // recorded shows as a difference. The Flip also empties the list, so anything about the
    // recorded areas has to be checked before this is called.
    auto shows = [&]() {
        m_Screen->Flip();
        SDL_BlitSurface(drawing, nullptr, reference, nullptr);
        return SameDisplayBytes(display, reference);
    };
    paint(Rect(0, 0, 800, 600));

    // The first picture goes out whole, a copy of the same bytes records nothing.
    m_Screen->BlitAt(&picture, 0, 0, &CBlitNormal::SInstance());
    ASSERT_TRUE(shows());
    m_Screen->BlitAt(&picture, 0, 0, &CBlitNormal::SInstance());
    EXPECT_EQ(0, m_Screen->GetDirtyRectCount());
    ASSERT_TRUE(shows());
    EXPECT_FALSE(m_Screen->DidLastFlipChangePicture());

    struct Step
    {
        const char*         m_Name;
        std::vector<CRect>  m_Changed;  // painted anew in the picture
        bool                m_Direct;   // a pixel drawn straight onto the screen first
        CRect               m_Recorded; // what the whole-screen blit records: the changed rows
    };
    // The recorded rectangle has the width of the blit and not of the change: columns 17 to 54
    // give 0 to 800. With changes in rows 10 to 20 and 300 to 302 it runs from 10 to 302 and takes
    // in the unchanged rows between. A pixel drawn on the screen counts as well, because the
    // comparison is with the surface and not with the previous picture.
    const Step steps[] = {
        {"unchanged", {}, false, {}},
        {"one area", {Rect(17, 40, 54, 71)}, false, Rect(0, 40, 800, 71)},
        {"unchanged again", {}, false, {}},
        {"the last pixel", {Rect(799, 599, 800, 600)}, false, Rect(0, 599, 800, 600)},
        {"the first pixel", {Rect(0, 0, 1, 1)}, false, Rect(0, 0, 800, 1)},
        {"a pixel drawn on the screen", {}, true, Rect(0, 300, 800, 301)},
        {"two areas", {Rect(0, 300, 800, 302), Rect(600, 10, 640, 20)}, false, Rect(0, 10, 800, 302)},
        {"two apart on a row", {Rect(5, 500, 6, 501), Rect(700, 500, 702, 501)}, false, Rect(0, 500, 800, 501)},
        {"unchanged at last", {}, false, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.m_Name);
        for (const CRect& area : step.m_Changed)
            paint(area);
        if (step.m_Direct)
            m_Screen->SetPixel(400, 300, kRed);     // unrecorded: the blit below puts it right
        m_Screen->BlitAt(&picture, 0, 0, &CBlitNormal::SInstance());
        // Steps that record nothing carry an empty rectangle, which has no width and so gives
        // false here.
        const bool recorded = step.m_Recorded.right > step.m_Recorded.left;
        ASSERT_EQ(recorded ? 1 : 0, m_Screen->GetDirtyRectCount());
        if (recorded) {
            CRect box;
            m_Screen->GetDirtyRect(0, box);
            EXPECT_TRUE(SameRect(step.m_Recorded, box));
        }
        EXPECT_TRUE(composed());
        EXPECT_TRUE(shows());
        EXPECT_EQ(recorded, m_Screen->DidLastFlipChangePicture());
    }

    // Areas reaching past the screen leave the rectangles clipped as a copy leaves them, held or not.
    CFrame plain;
    plain.Create(800, 600, 32);
    // The first pass blits bytes that the screen already holds, the second repeats the blit after
    // the picture has changed under it.
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "changed");
        if (!held)
            paint(Rect(780, 0, 800, 30));
        // Reaches 20 pixels past the right edge and 10 past the top, so only (780, 0) to (800, 20)
        // can be copied. Blit cuts the rectangles it is given, so the plain frame gets its own
        // pair, whose result is the measure for the screen's.
        CRect from = Rect(780, -10, 820, 20), to = from;
        CRect plainFrom = from, plainTo = to;
        EXPECT_EQ(plain.Blit(&picture, plainFrom, plainTo, &CBlitNormal::SInstance()),
                  m_Screen->Blit(&picture, from, to, &CBlitNormal::SInstance()));
        EXPECT_TRUE(SameRect(plainFrom, from));
        EXPECT_TRUE(SameRect(plainTo, to));
        EXPECT_EQ(held ? 0 : 1, m_Screen->GetDirtyRectCount());
        EXPECT_TRUE(shows());
    }
    // The second pass painted down to row 30 but its blit stopped at row 20. This one brings over
    // the remaining rows, without which the picture and the surface would still differ.
    m_Screen->BlitAt(&picture, 0, 0, &CBlitNormal::SInstance());
    EXPECT_TRUE(composed());
    EXPECT_TRUE(shows());

    // Another brightness changes the bytes: the same picture is drawn and sent again.
    m_Screen->SetBrightness(1.5f);
    // The comparison has to be made with the corrected bytes. The drawing surface then no longer
    // equals the picture, while the display still equals the drawing surface.
    m_Screen->BlitAt(&picture, 0, 0, &CBlitNormal::SInstance());
    EXPECT_GT(m_Screen->GetDirtyRectCount(), 0);
    EXPECT_FALSE(composed());
    EXPECT_TRUE(shows());
    m_Screen->SetBrightness(1.0f);
    m_Screen->BlitAt(&picture, 0, 0, &CBlitNormal::SInstance());
    EXPECT_GT(m_Screen->GetDirtyRectCount(), 0);
    EXPECT_TRUE(composed());
    EXPECT_TRUE(shows());

    SDL_FreeSurface(reference);
    ResetScreenState();
    SDL_FreeSurface(display);
    m_Screen = GetScreenFrame();
}

// A window on a display of the x-red-green-blue order, a picture of the screen's size to blit
// whole or in parts, and the check that the display shows what SDL's own blit of the whole
// drawing surface shows.
class CShownPicture
{
public:
    // Takes the fixture's pointer by reference, because the destructor replaces the frame and the
    // fixture must see the new one. A constructor cannot use ASSERT, so the result is kept in
    // m_Opened for the test to check through IsOpen.
    explicit CShownPicture(CScreenFrame*& screen) : m_Screen(screen), m_Random(77)
    {
        g_DisplayFormat = {"x-red-green-blue", {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, 0};
        SetVideoModeSetter(MakeDisplay);
        int width = 800, height = 600, depth = 32;
        m_Opened = m_Screen->SetVideoMode(width, height, depth, depth);
        m_Display = m_Screen->GetVideoSurface();
        m_Reference = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
        m_Picture.Create(800, 600, 32);
        Paint(Rect(0, 0, 800, 600));
    }
    ~CShownPicture()
    {
        // The reference belongs to this class alone and can go at once. The display has to wait
        // until the reset has made the frame forget it.
        SDL_FreeSurface(m_Reference);
        ResetScreenState();
        SDL_FreeSurface(m_Display);
        m_Screen = GetScreenFrame();
    }
    // Also demands that the drawing surface is not the display, since otherwise Flip would have no
    // copy to make and the checks would prove nothing.
    bool IsOpen() const { return m_Opened && m_Reference && m_Display != m_Screen->GetDrawingSurface(); }

    void Paint(const CRect& area)
    {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                Set(x, y, uint32_t(m_Random()));
    }
    // Rows are 800 pixels of 4 bytes without padding, so (13, 41) lies at (41 x 800 + 13) x 4 =
    // 131252. Nothing checks the range, so the point must lie inside the picture.
    void Set(int x, int y, uint32_t value) { memcpy(m_Picture.GetPixels() + (size_t(y) * 800 + x) * 4, &value, 4); }
    void Blit(const CRect& area)
    {
        // Source and target are the same place, in two copies because Blit may cut the rectangles
        // it is given.
        CRect from = area, to = area;
        m_Screen->Blit(&m_Picture, from, to, &CBlitNormal::SInstance());
    }
    ::testing::AssertionResult Composed(const CRect& area)
    {
        SDL_Surface* drawing = m_Screen->GetDrawingSurface();
        // Only the given area is compared, by its width in bytes, so that a change elsewhere in
        // the picture which has not been blitted yet is no failure.
        const size_t bytes = size_t(area.right - area.left) * 4;
        for (int y = area.top; y < area.bottom; ++y)
            if (memcmp(m_Picture.GetPixels() + (size_t(y) * 800 + area.left) * 4,
                       static_cast<uint8_t*>(drawing->pixels) + y * drawing->pitch + area.left * 4, bytes) != 0)
                return ::testing::AssertionFailure() << "row " << y << " differs from the picture";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult FlipAndShows()
    {
        m_Screen->Flip();
        // The whole surface is compared and not just the last area, so a row missed by an earlier
        // blit is found as well. The Flip empties the list, so recorded areas are to be read
        // before this call.
        SDL_BlitSurface(m_Screen->GetDrawingSurface(), nullptr, m_Reference, nullptr);
        return SameDisplayBytes(m_Display, m_Reference);
    }

private:
    CScreenFrame*&  m_Screen;
    std::mt19937    m_Random;
    bool            m_Opened = false;
    SDL_Surface*    m_Display = nullptr;
    SDL_Surface*    m_Reference = nullptr;
    CFrame          m_Picture;
};

// Areas of many widths, narrow and wide: one changed pixel, first, last or in the middle of its
// row, of the area's first, middle or last row, copies and records that one row of the area, and
// the display shows it.
TEST_F(ScreenFrameTest, OneChangedPixelOfAnAreaOfAnyWidthSendsItsRowAlone)
{
    CShownPicture shown(m_Screen);
    ASSERT_TRUE(shown.IsOpen());
    // Makes the surface equal to the picture, and the Flip after it uses up the whole first
    // picture. From then on the one pixel set in each round is the only difference.
    shown.Blit(Rect(0, 0, 800, 600));
    ASSERT_TRUE(shown.FlipAndShows());
    for (int width : {1, 7, 8, 9, 15, 16, 17, 31, 37, 64, 100, 800}) {
        for (int place = 0; place < 3; ++place) {
            SCOPED_TRACE(testing::Message() << width << " wide, pixel " << place);
            // The start moves with the width, so that areas do not all begin at the same
            // alignment: a width of 37 starts at column 15 and row 77. The full width has to start
            // at 0 to fit on the screen.
            const int left = width == 800 ? 0 : 13 + width % 5, top = 40 + width % 50;
            const CRect area = Rect(left, top, left + width, top + 9);
            // Places 0, 1 and 2 are the first, last and middle pixel, and the row below moves in
            // step: first, ninth and fifth. At a width of 1 the column stays the same and only the
            // row changes.
            const int x = left + (place == 0 ? 0 : place == 1 ? width - 1 : width / 2);
            const int y = top + (place == 0 ? 0 : place == 1 ? 8 : 4);
            // The value depends on the width, 0x01020329 for 37, so a pixel that an earlier width
            // has already set still changes.
            shown.Set(x, y, 0x01020304u + uint32_t(width));
            shown.Blit(area);
            const std::vector<CRect> recorded = DirtyRects(m_Screen);
            ASSERT_EQ(1u, recorded.size());
            EXPECT_TRUE(SameRect(Rect(left, y, left + width, y + 1), recorded[0]));
            EXPECT_TRUE(shown.Composed(area));
            EXPECT_TRUE(shown.FlipAndShows());
        }
    }
}


// ---------------------------------------------------------------------------------------------
// Brightness and fade on blits
// ---------------------------------------------------------------------------------------------

struct BrightnessCase
{
    int         m_SurfaceDepth;     // 16: 5-6-5, 15: 5-5-5
    // An excess of 1.5 over 1 gives 0.5 x 128 = 64, while 0.98 gives 0.02 x 255, cut to 5.
    float       m_Brightness;
    CBlitType*  m_Expected;
    int         m_Amount;           // the amount the chosen type was set to; -1: not a corrected type
};

// Reads the amount back from the one shared instance of a type. Choosing a type sets that amount,
// so this must be asked before another choice changes it.
int AmountOf(CBlitType* type)
{
    if (type == &CBlitNormalWithIncreasedGammaCorrection::SInstance())
        return CBlitNormalWithIncreasedGammaCorrection::SInstance().GetAmount();
    if (type == &CBlitNormalWithDecreasedGammaCorrection::SInstance())
        return CBlitNormalWithDecreasedGammaCorrection::SInstance().GetAmount();
    if (type == &CBlitNormalWithIncreasedGammaCorrectionTo555::SInstance())
        return CBlitNormalWithIncreasedGammaCorrectionTo555::SInstance().GetAmount();
    if (type == &CBlitNormalWithDecreasedGammaCorrectionTo555::SInstance())
        return CBlitNormalWithDecreasedGammaCorrectionTo555::SInstance().GetAmount();
    return -1;
}

TEST_F(ScreenFrameTest, NormalBlitsTakeTheBrightnessCorrectedTypeOfTheBrightnessAndFade)
{
    CBlitType* normal = &CBlitNormal::SInstance();
    CBlitType* up = &CBlitNormalWithIncreasedGammaCorrection::SInstance();
    CBlitType* down = &CBlitNormalWithDecreasedGammaCorrection::SInstance();
    CBlitType* up555 = &CBlitNormalWithIncreasedGammaCorrectionTo555::SInstance();
    CBlitType* down555 = &CBlitNormalWithDecreasedGammaCorrectionTo555::SInstance();
    CBlitType* to555 = &CBlitNormalTo555::SInstance();
    // Positive excesses scale by 128, negative ones by 255, both truncated.
    const BrightnessCase cases[] = {
        {16, 1.5f, up, 64},       {16, 1.0f, normal, -1},   {16, 1.03f, normal, -1}, {16, 1.04f, up, 5},
        {16, 0.99f, normal, -1},  {16, 0.98f, down, 5},     {16, 0.0f, down, 255},   {16, 3.0f, up, 255},
        {15, 1.5f, up555, 64},    {15, 1.05f, to555, -1},   {15, 1.07f, up555, 8},   {15, 0.97f, to555, -1},
        {15, 0.96f, down555, 10}, {15, 1.0f, to555, -1},
    };
    for (const BrightnessCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_SurfaceDepth) + " bits, brightness " + std::to_string(c.m_Brightness));
        // Small amounts count as no correction, and the limit depends on the format. On 5-6-5,
        // 1.03 gives 3 and stays normal while 1.04 gives 5 and is corrected. On 5-5-5, 1.05 gives
        // 6 and stays uncorrected while 1.07 gives 8 and is corrected. At 3.0 the result of 256 is
        // held at 255.
        CBlitType* chosen = CScreenFrame::SChooseBlitType(normal, c.m_Brightness, c.m_SurfaceDepth == 16);
        EXPECT_EQ(c.m_Expected, chosen);
        EXPECT_EQ(c.m_Amount, AmountOf(chosen));
        // Only the normal type is replaced. Any brightness must leave a transparent blit as it is.
        EXPECT_EQ(&CBlitTrans::SInstance(),
                  CScreenFrame::SChooseBlitType(&CBlitTrans::SInstance(), c.m_Brightness, c.m_SurfaceDepth == 16));
    }
    // A 5-6-5 screen at brightness 1.5, as the screen itself chooses.
    ASSERT_TRUE(OpenWindow(16, 16));
    m_Screen->SetBrightness(1.5f);
    // Unlike the static chooser above, this one takes brightness, fade and format from the frame
    // itself.
    EXPECT_EQ(up, m_Screen->SelectBlitType(normal));
    EXPECT_EQ(64, AmountOf(up));
    m_Screen->SetBrightness(1.0f);
    EXPECT_EQ(normal, m_Screen->SelectBlitType(normal));
    // The fade level multiplies: brightness 1 half-way through a fade-out darkens by 127.
    ASSERT_TRUE(OpenWindow(32, 32));
    m_Screen->SetBrightness(1.0f);
    m_Screen->StartFadeOut(1.0f, 5.0f, false);
    // Half of a 1-second fade leaves a level of 0.5. The missing 0.5 x 255 is 127.5, which is cut
    // to 127.
    m_Screen->UpdateFade(0.5f);
    EXPECT_FLOAT_EQ(0.5f, m_Screen->GetEffectiveBrightness());
    EXPECT_EQ(down, m_Screen->SelectBlitType(normal));
    EXPECT_EQ(127, AmountOf(down));
    // Brightness below zero is held at 0, so no negative amount can reach the choice of a type.
    m_Screen->SetBrightness(-2.0f);
    EXPECT_EQ(0.0f, m_Screen->GetBrightness());
}

TEST_F(ScreenFrameTest, ABrightenedBlitReachesTheDisplayThroughTheDrawingSurface)
{
    ASSERT_TRUE(OpenWindow(32, 32));
    CFrame source;
    source.Create(8, 8, 32);
    for (int i = 0; i < 64; ++i) {
        uint8_t* p = source.GetPixels() + i * 4;
        p[0] = 100, p[1] = 50, p[2] = 220, p[3] = 255;
    }
    // Adds 64 to each channel: 100 becomes 164, 50 becomes 114, and 220 would become 284 and stops
    // at 255.
    m_Screen->SetBrightness(1.5f);
    m_Screen->BlitAt(&source, 100, 100, &CBlitNormal::SInstance());
    // The blit has changed only the drawing surface until Flip.
    EXPECT_EQ(0u, SurfaceRGB(m_Screen->GetVideoSurface(), 104, 104));
    m_Screen->Flip();
    EXPECT_EQ(uint32_t(164 << 16 | 114 << 8 | 255), SurfaceRGB(m_Screen->GetVideoSurface(), 104, 104));
    // The blit covers columns 100 to 107, so 108 is the first pixel that has to stay black.
    EXPECT_EQ(0u, SurfaceRGB(m_Screen->GetVideoSurface(), 108, 104));
}

// ---------------------------------------------------------------------------------------------
// Palettes
// ---------------------------------------------------------------------------------------------

void MakePalette(CColorTable& palette, uint8_t red, uint8_t green, uint8_t blue)
{
    // Gives all 256 entries one colour, so that any entry which looks different later was changed
    // by the frame and not by the source.
    palette.Allocate(COLOR_TABLE_PALETTE);
    for (uint32_t i = 0; i < 256; ++i)
        palette.SetEntry(i, red, green, blue);
}

TEST_F(ScreenFrameTest, ApplyPaletteForcesTheEndsAndShowsTheMiddleUnlessAllAreAsked)
{
    ASSERT_TRUE(OpenWindow(8, 8));
    CColorTable palette;
    MakePalette(palette, 100, 150, 200);
    m_Screen->ApplyPalette(palette, false);
    // Points into the video surface's live colour table, so the checks below see each change
    // without fetching it again. It holds only as long as the mode stays.
    const SDL_Color* shown = m_Screen->GetVideoSurface()->format->palette->colors;
    // Entries 9 and 245 are the neighbours of the range that is shown, 10 to 244. Checking both
    // sides of each border catches a range that is off by one.
    EXPECT_EQ(0, shown[9].r + shown[9].g + shown[9].b);
    EXPECT_EQ(100, shown[10].r);
    EXPECT_EQ(200, shown[244].b);
    EXPECT_EQ(0, shown[245].r + shown[245].g + shown[245].b);
    uint8_t r, g, b;
    // The frame keeps its own copy, in which entry 0 is black and entry 255 white although the
    // source has another colour in both.
    m_Screen->GetPalette()->GetEntry(0, r, g, b);
    EXPECT_EQ(0, r + g + b);
    m_Screen->GetPalette()->GetEntry(255, r, g, b);
    EXPECT_EQ(255 * 3, r + g + b);
    EXPECT_EQ(RGBTo565(100, 150, 200) & 0xFFFF, g_GamePalette565Table[100]);

    m_Screen->ApplyPalette(palette, true);
    EXPECT_EQ(100, shown[9].r);
    EXPECT_EQ(255, shown[255].g);

    // Brightness adds trunc((b - 1) x 128) to each channel of the shown colours only.
    m_Screen->SetBrightness(1.5f);
    // The excess of 0.5 adds 64: 100 becomes 164, 150 becomes 214, and 200 would become 264 and
    // stops at 255.
    EXPECT_EQ(164, shown[50].r);
    EXPECT_EQ(214, shown[50].g);
    EXPECT_EQ(255, shown[50].b);
    m_Screen->GetPalette()->GetEntry(50, r, g, b);
    EXPECT_EQ(100, r);
    // An excess of 0.005 x 128 is cut to 0. Getting 100 back, and not 164, shows that the colours
    // are worked out from the frame's own palette each time and not from those already brightened.
    m_Screen->SetBrightness(1.005f);
    EXPECT_EQ(100, shown[50].r);

    CColorTable empty;
    // This table was never allocated, so it has no entries to read and the call must leave the
    // frame's palette as it was.
    m_Screen->ApplyPalette(empty, true);
    m_Screen->GetPalette()->GetEntry(50, r, g, b);
    EXPECT_EQ(100, r) << "a palette without data changes nothing";
}

std::vector<int> g_FadeSteps;

void RecordFadeStep()
{
    // Called at each clock read during a fade. It looks at the red of entry 100, which lies away
    // from the two forced ends, and does nothing for a frame that has no palette yet.
    CColorTable* palette = GetScreenFrame()->GetPalette();
    if (!palette)
        return;
    uint8_t r, g, b;
    palette->GetEntry(100, r, g, b);
    g_FadeSteps.push_back(r);
}

TEST_F(ScreenFrameTest, PaletteFadesStepInFullScreenAndJumpInAWindow)
{
    SetFrameBitDepth(32);
    ASSERT_TRUE(m_Screen->SetFullScreen(true));
    CColorTable start, target;
    MakePalette(start, 0, 0, 0);
    MakePalette(target, 200, 100, 50);
    m_Screen->ApplyPalette(start, true);
    CFrame picture;
    picture.Create(10, 10, 32);
    memset(picture.GetPixels(), 0x80, 10 * 10 * 4);

    g_FadeSteps.clear();
    // Each clock read moves the time on by 100 ms, so the fade runs at once and its steps are the
    // same on every run.
    g_Step = 100;
    g_OnRead = RecordFadeStep;
    // Red goes from 0 to 200 in 500 ms, which is 40 for each 100 ms. The hook runs before the step
    // that belongs to its read, so it sees each value one read late, and the final 200 is checked
    // only after the call.
    m_Screen->FadePalette(&picture, nullptr, nullptr, nullptr, target, 500, true);
    g_OnRead = nullptr;
    // Read at 0 (start), 100 .. 400 (after the steps at 0 .. 300), 500 (the step at 400): done.
    const std::vector<int> expected = {0, 0, 40, 80, 120, 160};
    EXPECT_EQ(expected, g_FadeSteps);
    uint8_t r, g, b;
    m_Screen->GetPalette()->GetEntry(100, r, g, b);
    EXPECT_EQ(200, r);
    // The picture was redrawn at the top-left and shown.
    EXPECT_EQ(0x808080u, SurfaceRGB(m_Screen->GetVideoSurface(), 5, 5));

    ASSERT_TRUE(m_Screen->SetFullScreen(false));
    // Cleared so that any clock read by the next call would show. Without a read there is no timed
    // wait, so the target palette must be in place when the call returns.
    g_Reads.clear();
    m_Screen->FadeToPalette(nullptr, nullptr, nullptr, nullptr, 500);
    EXPECT_TRUE(g_Reads.empty()) << "a window does not wait";
    m_Screen->GetPalette()->GetEntry(100, r, g, b);
    EXPECT_EQ(0, r) << "the module's target palette is black";
}

// ---------------------------------------------------------------------------------------------
// The screen fade
// ---------------------------------------------------------------------------------------------

TEST_F(ScreenFrameTest, AFadeOutLeftAloneComesBackAfterTheBlackScreenLimit)
{
    // No mode is set here, because the state and level of a fade depend only on the seconds given
    // to UpdateFade.
    m_Screen->SetBrightness(1.5f);
    m_Screen->StartFadeOut(2.0f, 5.0f, false);
    EXPECT_EQ(CScreenFrame::kFadeOut, m_Screen->GetFadeState());
    EXPECT_FLOAT_EQ(1.0f, m_Screen->GetFadeLevel());
    m_Screen->UpdateFade(0.5f);
    // A quarter of the 2 seconds has passed, which leaves 0.75. Multiplied by the brightness of
    // 1.5 that is 1.125, still brighter than normal.
    EXPECT_FLOAT_EQ(0.75f, m_Screen->GetFadeLevel());
    EXPECT_FLOAT_EQ(1.125f, m_Screen->GetEffectiveBrightness());
    m_Screen->UpdateFade(1.5f);
    EXPECT_EQ(CScreenFrame::kFadeDone, m_Screen->GetFadeState());
    EXPECT_EQ(0.0f, m_Screen->GetFadeLevel());

    // Black from here: about 5 seconds later a 1-second fade-in starts by itself.
    for (int i = 0; i < 49; ++i)
        m_Screen->UpdateFade(0.1f);
    // The 49 steps add up to about 4.9 seconds, safely under the limit of 5 in spite of rounding.
    // The next 0.25 passes it, and that whole step counts for the fade-in, so the level is 0.25
    // and not just the part beyond the limit.
    EXPECT_EQ(CScreenFrame::kFadeDone, m_Screen->GetFadeState());
    m_Screen->UpdateFade(0.25f);
    EXPECT_EQ(CScreenFrame::kFadeIn, m_Screen->GetFadeState());
    EXPECT_NEAR(0.25f, m_Screen->GetFadeLevel(), 1e-5f);
    EXPECT_FLOAT_EQ(5.0f, m_Screen->GetBlackScreenLimit());
    m_Screen->UpdateFade(0.75f);
    EXPECT_EQ(CScreenFrame::kFadeDone, m_Screen->GetFadeState());
    EXPECT_EQ(1.0f, m_Screen->GetFadeLevel());

    // A fade-in always starts from black, whatever the level was.
    m_Screen->StartFadeIn(1.0f, false);
    // The level stood at 1 from the fade before. Reaching 0.25 after a quarter of a second shows
    // that the start set it back to 0.
    m_Screen->UpdateFade(0.25f);
    EXPECT_FLOAT_EQ(0.25f, m_Screen->GetFadeLevel());
}

TEST_F(ScreenFrameTest, RunFadeToEndRedrawsTheScreenThroughTheFade)
{
    ASSERT_TRUE(OpenWindow(32, 32));
    m_Screen->Fill(CPixelColor(100, 100, 100, 255));
    m_Screen->Flip();
    g_Step = 250;
    // The last argument makes the call run the whole fade before it returns, so the state is done
    // without any UpdateFade from the test.
    m_Screen->StartFadeOut(1.0f, 5.0f, true);
    EXPECT_EQ(CScreenFrame::kFadeDone, m_Screen->GetFadeState());
    EXPECT_EQ(0.0f, m_Screen->GetFadeLevel());
    // Reads at 0 and then once per pass: four passes of 250 ms.
    EXPECT_EQ(5u, g_Reads.size());
    // The grey picture was filled and shown only once, before the fade, so black here shows that
    // the fade redrew it and flipped by itself.
    EXPECT_EQ(0u, SurfaceRGB(m_Screen->GetVideoSurface(), 400, 300));
    EXPECT_FALSE(m_Screen->IsLocked());
}

} // namespace
