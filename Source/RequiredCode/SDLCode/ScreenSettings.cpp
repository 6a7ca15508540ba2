// Screen settings at start-up and the change of resolution.
#include "ScreenSettings.h"

#include "CommandLineOption.h"
#include "Console.h"
#include "HalUnix.h"
#include "OptionsFile.h"
#include "ScreenFrame.h"
#include "TrackedAllocator.h"

#include <SDL.h>

namespace {

// The game object's default screen size: every mode the program sets is this size.
const int kDefaultScreenWidth = CScreenFrame::kScreenWidth;
const int kDefaultScreenHeight = CScreenFrame::kScreenHeight;

int g_StoredBitDepth = 32;      // the depth of pictures loaded after start-up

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
    const COptionsFile& options = GetOptionsFile();
    const int width = options.ReadInt("Screen Width", kDefaultScreenWidth);
    const int height = options.ReadInt("Screen Height", kDefaultScreenHeight);
    options.WriteInt("Screen Width", width);
    options.WriteInt("Screen Height", height);

    g_StoredBitDepth = options.ReadInt("Screen Bit Depth", 32);
    g_StoredBitDepth = GetCommandLineOptionInt("/ScreenBitDepth", g_StoredBitDepth);

    MarkScreenFrameReady();
    SetFrameBitDepth(32);
    // Running on without a surface would fail at the first drawing: a start-up that cannot set
    // any mode ends as a failed change of resolution does.
    if (!GetScreenFrame()->SetFullScreen(options.ReadInt("Full Screen", 1) != 0))
        ExitResolutionFailed();

    if (!keepModeDepth)
        SetFrameBitDepth(uint32_t(g_StoredBitDepth));
    GetScreenFrame()->SetBrightness(options.ReadFloat("Screen Brightness", 1.0f));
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
