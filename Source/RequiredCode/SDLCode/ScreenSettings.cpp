// Screen settings at start-up and the change of resolution.
#include "ScreenSettings.h"

#include "CommandLineOption.h"
#include "Console.h"
#include "HalUnix.h"
#include "OptionsFile.h"
#include "ScreenFrame.h"
#include "TrackedAllocator.h"

#include <SDL.h>

#include <limits.h>

namespace {

// The game object's default screen size: every mode the program sets is this size.
const int kDefaultScreenWidth = CScreenFrame::kScreenWidth;
const int kDefaultScreenHeight = CScreenFrame::kScreenHeight;

int g_StoredBitDepth = 32;      // the depth of pictures loaded after start-up

// What a stored screen size may be; the mode is always the default size, the values are only kept.
const int kMinimumScreenSide = 1;
const int kMaximumScreenSide = 16384;
const float kMinimumBrightness = 1.0f;
const float kMaximumBrightness = 1.5f;

// Pictures exist in these depths only: any other stored depth gives frames nothing can draw.
int UsableBitDepth(const char* key, int depth)
{
    if (depth == 8 || depth == 16 || depth == 24 || depth == 32)
        return depth;
    CJString stored;
    stored.Format("%d", depth);
    ReportUnusableSetting(key, stored.GetText(), "32");
    return 32;
}

[[noreturn]] void ExitResolutionFailed()
{
    ShowSystemMessage("FATAL ERROR", "Couldn't set resolution");
    ExitFatal();
}

// The platform layer asks the display through this reader: SDL answers the desktop's format
// before any mode is set, once its video has started.
int ReadDesktopBitDepth()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 0;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    return (info && info->vfmt) ? info->vfmt->BitsPerPixel : 0;
}

[[maybe_unused]] const bool g_DesktopDepthReaderInstalled = (SetDesktopDepthReader(ReadDesktopBitDepth), true);

} // namespace

int GetStoredScreenBitDepth()
{
    return g_StoredBitDepth;
}

void LoadScreenSettings(bool keepModeDepth)
{
    // Every value below may have been spoilt by a hand edit or a damaged store; one that cannot
    // be used gives way to its default (said on standard error), so that no start is left black.
    const COptionsFile& options = GetOptionsFile();
    const int width = options.ReadCheckedInt("Screen Width", kDefaultScreenWidth, kMinimumScreenSide,
                                             kMaximumScreenSide);
    const int height = options.ReadCheckedInt("Screen Height", kDefaultScreenHeight, kMinimumScreenSide,
                                              kMaximumScreenSide);
    options.WriteInt("Screen Width", width);
    options.WriteInt("Screen Height", height);

    g_StoredBitDepth = UsableBitDepth("Screen Bit Depth", options.ReadCheckedInt("Screen Bit Depth", 32, 0, 64));
    g_StoredBitDepth = UsableBitDepth("/ScreenBitDepth", GetCommandLineOptionInt("/ScreenBitDepth", g_StoredBitDepth));

    MarkScreenFrameReady();
    SetFrameBitDepth(32);
    // Running on without a surface would fail at the first drawing: a start-up that cannot set
    // any mode ends as a failed change of resolution does.
    if (!GetScreenFrame()->SetFullScreen(options.ReadCheckedInt("Full Screen", 1, INT_MIN, INT_MAX) != 0))
        ExitResolutionFailed();

    if (!keepModeDepth)
        SetFrameBitDepth(uint32_t(g_StoredBitDepth));
    // The video options store 1.0 (as drawn) to 1.5; below 1.0 the screen darkens towards black.
    GetScreenFrame()->SetBrightness(
        options.ReadCheckedFloat("Screen Brightness", 1.0f, kMinimumBrightness, kMaximumBrightness, true));
}

void SetScreenResolution(int width, int height, int depth)
{
    if (depth == 0)
        depth = g_StoredBitDepth;
    CScreenFrame* screen = GetScreenFrame();
    bool set = screen->SetVideoMode(width, height, depth, depth);
    if (!set && depth == 24) {
        depth = 32;
        set = screen->SetVideoMode(width, height, depth, depth);
    }
    if (!set)
        ExitResolutionFailed();
}

void ChangeScreenResolution(int width, int height)
{
    SetScreenResolution(width, height, g_StoredBitDepth);
    NotifyScreenModeChanged();
    GetOptionsFile().WriteInt("Screen Width", GetScreenFrame()->GetWidth());
}

void EnsureMinimumResolution()
{
    CScreenFrame* screen = GetScreenFrame();
    if (screen->GetWidth() != 640 || screen->GetHeight() != 480)
        ChangeScreenResolution(640, 480);
}
