// Shared by the tests on a real X display (run under Xvfb by their own ctest entries): opening
// SDL's X11 window with the screen frame over it, reading back what the display shows with
// ImageMagick's "import", a user's input through SDL's queue or through the X server (xdotool),
// the main loop's passes over a screen window, and the fixtures of a window tree, a dialog and the
// editors on the display.
#pragma once

#include "BlitType.h"
#include "EventPump.h"
#include "Font.h"
#include "FontTestSupport.h"
#include "Frame.h"
#include "FreeTypeFontFace.h"
#include "JWindow.h"
#include "JWindowClassicTheme.h"
#include "KeyboardState.h"
#include "ObjectEditor.h"
#include "ObjectFileArray.h"
#include "OffsetClippedProxyFrame.h"
#include "ScreenFrame.h"
#include "ScreenWindow.h"
#include "SdlEventTestSupport.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace DisplayTestSupport {

using SdlEventTestSupport::PushKeyStroke;
using SdlEventTestSupport::PushLeftButton;
using SdlEventTestSupport::PushMouseMotion;

struct CShot
{
    int                     m_Width = 0;
    int                     m_Height = 0;
    std::vector<uint8_t>    m_Pixels;       // red, green, blue per pixel

    uint32_t At(int x, int y) const
    {
        const uint8_t* p = &m_Pixels[(size_t(y) * m_Width + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    int Red(int x, int y) const     { return m_Pixels[(size_t(y) * m_Width + x) * 3]; }
    int Green(int x, int y) const   { return m_Pixels[(size_t(y) * m_Width + x) * 3 + 1]; }
    int Blue(int x, int y) const    { return m_Pixels[(size_t(y) * m_Width + x) * 3 + 2]; }
};

inline bool RunImport(const char* path)
{
    const char* argv[] = { "import", "-window", "root", "-depth", "8", path, nullptr };
    pid_t pid;
    if (posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A binary PPM with a maximum of 255, as "import" writes it.
inline bool ReadPPM(const char* path, CShot& shot)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    int maximum = 0;
    const bool header = fscanf(file, "P6 %d %d %d", &shot.m_Width, &shot.m_Height, &maximum) == 3 &&
                        fgetc(file) != EOF && maximum == 255 && shot.m_Width > 0 && shot.m_Height > 0 &&
                        shot.m_Width <= 4096 && shot.m_Height <= 4096;
    if (header) {
        shot.m_Pixels.resize(size_t(shot.m_Width) * shot.m_Height * 3);
        const bool read = fread(shot.m_Pixels.data(), 1, shot.m_Pixels.size(), file) == shot.m_Pixels.size();
        fclose(file);
        return read;
    }
    fclose(file);
    return false;
}

// Runs xdotool with the arguments and waits for it; true when it succeeded.
inline bool RunXdotool(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    std::string name = "xdotool";
    argv.push_back(&name[0]);
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What the display shows now, through the file at path.
inline bool TakeShot(const char* path, CShot& shot)
{
    return RunImport(path) && ReadPPM(path, shot);
}

// Shows what the screen frame holds and reads the display back.
inline void FlipAndTakeShot(CShot& shot, const char* path = "shot.ppm")
{
    GetScreenFrame()->Flip();
    SDL_Delay(200);     // the server may still be drawing when the flip returns
    ASSERT_TRUE(TakeShot(path, shot)) << "ImageMagick's import is needed";
}

// Draws a window tree onto the whole screen frame, shows it and reads the display back.
inline void DrawAndTakeShot(CJWindow* root, CShot& shot, const char* path = "shot.ppm")
{
    CScreenFrame* screen = GetScreenFrame();
    {
        COffsetClippedProxyFrame frame(screen);
        root->Draw(&frame);
    }
    CRect all;
    all.Set(0, 0, screen->GetWidth(), screen->GetHeight());
    screen->AddDirtyRect(all);
    FlipAndTakeShot(shot, path);
}

// The toolkit's default font at a character height of 10, from the test font file; the caller
// deletes it.
inline CFont* NewTenPixelWindowFont()
{
    FontTestSupport::PutFontFile("!default.ttf");
    RegisterFontFiles();
    CFont* font = new (__FILE__, __LINE__) CFont;
    for (float points = 2.0f; points < 40.0f && font->GetCharHeight() != 10; points += 0.25f)
        font->SetPointSize(points);
    g_pDefaultWindowFont = font;
    return font;
}

// The display is Xvfb's, never the dummy driver of the unit tests.
inline void OpenX11Window(uint32_t depth)
{
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_NE(nullptr, getenv("DISPLAY")) << "run under Tools/with-xvfb.sh";
    // On a loaded machine the new server may not take connections at once.
    int result = -1;
    for (int attempt = 0; attempt < 50 && result != 0; ++attempt) {
        if (attempt)
            SDL_Delay(100);
        result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    ASSERT_EQ(0, result) << SDL_GetError();
    char driver[32] = "";
    SDL_VideoDriverName(driver, sizeof(driver));
    ASSERT_STREQ("x11", driver);
    // What the game base builds before anything is drawn.
    CBlitType::SInitTables();
    SetFrameBitDepth(depth);
    ASSERT_TRUE(GetScreenFrame()->SetFullScreen(false)) << SDL_GetError();
    ASSERT_EQ(int(depth), GetScreenFrame()->GetBitsPerPixel());
}

// Main-loop passes (pump, then the screen window's update) until the condition holds, at most 3 s.
inline bool PassUntil(CJWindow* screen, const std::function<bool()>& condition)
{
    for (int pass = 0; pass < 300; ++pass) {
        PumpEvents();
        screen->Update(1.0f / 60.0f);
        if (condition())
            return true;
        SDL_Delay(10);
    }
    return false;
}

// A few passes, for what was queued or what the X server has sent to arrive.
inline void Passes(CJWindow* screen, int count)
{
    for (int pass = 0; pass < count; ++pass) {
        PumpEvents();
        screen->Update(1.0f / 60.0f);
        SDL_Delay(10);
    }
}

// Runs xdotool while the program keeps passing through its loop (at most 1000 passes), so that each
// step of the user's input arrives over several passes as it does for a person; ten more passes
// after it ends let what it sent arrive. True when xdotool succeeded.
inline bool XdotoolWhilePassing(CJWindow* screen, const std::vector<std::string>& arguments)
{
    std::vector<std::string> copies = arguments;
    copies.insert(copies.begin(), "xdotool");
    std::vector<char*> argv;
    for (std::string& a : copies)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    for (int pass = 0; pass < 1000; ++pass) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            Passes(screen, 10);
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        Passes(screen, 1);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

// Each channel of a shown 0xRRGGBB within the tolerance of the expected one.
inline void ExpectNear(uint32_t expected, uint32_t shown, int tolerance = 8)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int e = int(expected >> shift & 0xFF), s = int(shown >> shift & 0xFF);
        EXPECT_NEAR(e, s, tolerance) << std::hex << "expected " << expected << ", shown " << shown;
    }
}

// The pixels of a rectangle of the shot that stand out from the colour at its top-left corner (its
// background): the drawn text. *strongest, when asked for, gets the greatest contrast seen.
inline int CountInk(const CShot& shot, const CRect& r, int* strongest = nullptr)
{
    auto sum = [](uint32_t c) { return int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF); };
    const int back = sum(shot.At(r.left, r.top));
    int count = 0, contrast = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const int difference = std::abs(sum(shot.At(x, y)) - back);
            count += difference > 90;
            contrast = std::max(contrast, difference);
        }
    if (strongest)
        *strongest = contrast;
    return count;
}
inline int CountInk(const CShot& shot, CJWindow* w, int* strongest = nullptr)
{
    return CountInk(shot, w->GetVisibleRect(), strongest);
}

// The window textures as the game's texture list would hold them.
class CTextureList : public CObjectFileArray
{
public:
    const char* GetName(uint32_t index) override            { return index < 2 ? kNames[index] : nullptr; }
    CJString    GetNameString(uint32_t index) override      { return CJString(GetName(index)); }
    uint32_t    GetCount() override                         { return 2; }
    CItemStatistics* GetItemStatistics(uint32_t index) override { return &m_Statistics[index]; }
    CObject*    GetItemVirtual(uint32_t index) override     { return m_pFrames[index]; }
    void        FreeItemObject(uint32_t) override           {}

    static constexpr const char* kNames[2] = { "Window Texture", "Window Title Tile" };
    CFrame*             m_pFrames[2] = {};
    CItemStatistics     m_Statistics[2] = {};
};

inline void Solid(CFrame& frame, int size, int r, int g, int b)
{
    frame.Create(size, size, 32);
    frame.Fill(CPixelColor(r, g, b, 255));
}

// The classic theme's window textures while it lives: a 32-pixel window texture of
// (160, 140, 120) and a 16-pixel title tile of (0, 0, 180).
class CSolidWindowTextures
{
public:
    CSolidWindowTextures()
    {
        Solid(m_Texture, 32, 160, 140, 120);
        Solid(m_Title, 16, 0, 0, 180);
        m_List.m_pFrames[0] = &m_Texture;
        m_List.m_pFrames[1] = &m_Title;
        CJWindow::SetResourceLists(nullptr, &m_List);
    }
    ~CSolidWindowTextures()     { CJWindow::SetResourceLists(nullptr, nullptr); }

private:
    CFrame          m_Texture;
    CFrame          m_Title;
    CTextureList    m_List;
};

// The window tree drawn over a screen filled with the colour, shown and read back from the display,
// which must show the whole 800 x 600 screen.
inline void DrawOverAndTakeShot(CJWindow* root, const CPixelColor& background, CShot& shot, const char* path)
{
    GetScreenFrame()->Fill(background);
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(root, shot, path));
    ASSERT_GE(shot.m_Width, 800);
}

// The editors' screen on the open X window: the classic theme with plain textures, a screen window
// the editors open on (also the level-editor window they look for), input taken; *window is the X
// window's id for xdotool.
inline void OpenEditorScreen(CScreenWindow*& screen, std::unique_ptr<CSolidWindowTextures>& textures,
                             std::string& window)
{
    g_pDefaultSkinTheme = GetClassicSkinTheme();
    textures.reset(new CSolidWindowTextures);
    screen = new (__FILE__, __LINE__) CScreenWindow(GetScreenFrame());
    SetLevelEditorWindow(screen);
    g_bAppActive = 1;
    GetKeyboardState()->SetIgnoreInput(false);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWMInfo(&info), 1) << SDL_GetError();
    window = std::to_string(info.info.x11.wmwindow);
}

// A window tree on the real display over the classic theme with its solid window textures and the
// ten-pixel font: m_pRoot is 800 x 600 and has the focus. The tree, the font, the textures, the
// screen frame and SDL's video go when the test ends.
class CClassicRootDisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        OpenX11Window(32);
        if (HasFatalFailure())
            return;
        m_pFont.reset(NewTenPixelWindowFont());
        ASSERT_EQ(10, m_pFont->GetCharHeight());
        m_pTextures.reset(new CSolidWindowTextures);
        m_pRoot = new (__FILE__, __LINE__) CJWindow(nullptr);
        m_pRoot->SetRectXYWH(0, 0, 800, 600);
        m_pRoot->SetFocus(true);
    }
    void TearDown() override
    {
        delete m_pRoot;
        m_pFont.reset();
        m_pTextures.reset();
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    std::unique_ptr<CFont>                  m_pFont;
    std::unique_ptr<CSolidWindowTextures>   m_pTextures;
    CJWindow*                               m_pRoot = nullptr;
};

// The editors on the real display: OpenScreen opens the X window and the editors' screen over it
// (see OpenEditorScreen). The editors, the screen window, its textures, the screen frame and SDL's
// video go when the test ends; a test with more to undo overrides TearDown and undoes it between
// CloseEditorScreen and CloseDisplay.
class CEditorScreenDisplayTest : public WindowTestSupport::CWindowTest
{
protected:
    void TearDown() override
    {
        CloseEditorScreen();
        CloseDisplay();
    }

    void OpenScreen()
    {
        OpenX11Window(32);
        if (HasFatalFailure())
            return;
        OpenEditorScreen(m_pScreen, m_pTextures, m_Window);
    }

    void CloseEditorScreen()
    {
        EditObject(nullptr, nullptr);
        GetRecentObjects().RemoveAll();
        SetLevelEditorWindow(nullptr);
        delete m_pScreen;
        m_pScreen = nullptr;
        m_pTextures.reset();
    }

    static void CloseDisplay()
    {
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool PassUntil(const std::function<bool()>& condition)
    {
        return DisplayTestSupport::PassUntil(m_pScreen, condition);
    }
    void Passes(int count)                  { DisplayTestSupport::Passes(m_pScreen, count); }
    bool Xdotool(const std::vector<std::string>& arguments)
    {
        return XdotoolWhilePassing(m_pScreen, arguments);
    }
    // A held click (or a double click) at a screen point.
    bool ClickAt(int x, int y, bool twice = false)
    {
        std::vector<std::string> a = { "mousemove", "--window", m_Window, std::to_string(x), std::to_string(y),
                                       "sleep", "0.2" };
        if (twice)
            a.insert(a.end(), { "click", "--repeat", "2", "--delay", "80", "1", "sleep", "0.2" });
        else
            a.insert(a.end(), { "mousedown", "1", "sleep", "0.12", "mouseup", "1", "sleep", "0.1" });
        return Xdotool(a);
    }
    // The same at the middle of the window's place on the screen.
    bool ClickOn(CJWindow* window, bool twice = false)
    {
        const CRect& r = window->GetVisibleRect();
        return ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, twice);
    }
    // Each key held for a tenth of a second.
    bool Keys(const std::vector<std::string>& keys)
    {
        std::vector<std::string> arguments;
        for (const std::string& key : keys)
            for (const std::string& a : { std::string("keydown"), key, std::string("sleep"), std::string("0.1"),
                                          std::string("keyup"), key, std::string("sleep"), std::string("0.05") })
                arguments.push_back(a);
        return Xdotool(arguments);
    }

    CScreenWindow*                          m_pScreen = nullptr;
    std::unique_ptr<CSolidWindowTextures>   m_pTextures;
    std::string                             m_Window;       // the X window's id for xdotool
};

// A window test on the real display: the test opens the X window and builds its tree under
// m_pRoot; the tree, the screen frame and SDL's video go when it ends.
class CWindowDisplayTest : public WindowTestSupport::CWindowTest
{
protected:
    void TearDown() override
    {
        delete m_pRoot;
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    WindowTestSupport::CProbeWindow* m_pRoot = nullptr;
};

// A dialog test on the real display: the classic theme's screen window of 800 x 600 over the X
// window, with input arriving as SDL events through the event pump, as a user's does. The screen
// window, the screen frame and SDL's video go when the test ends.
class CScreenWindowDisplayTest : public WindowTestSupport::CWindowTest
{
protected:
    void TearDown() override
    {
        delete m_pScreen;
        m_pScreen = nullptr;
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void OpenScreen()
    {
        OpenX11Window(32);
        if (HasFatalFailure())
            return;
        g_pDefaultSkinTheme = GetClassicSkinTheme();
        m_pScreen = new (__FILE__, __LINE__) CScreenWindow(GetScreenFrame());
        m_pScreen->SetRectXYWH(0, 0, 800, 600);
        g_bAppActive = 1;
        GetKeyboardState()->SetIgnoreInput(false);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    bool PassUntil(const std::function<bool()>& condition)
    {
        return DisplayTestSupport::PassUntil(m_pScreen, condition);
    }
    void Passes(int count)                  { DisplayTestSupport::Passes(m_pScreen, count); }

    // A click as a person makes it: the press held over a few updates.
    void Click(const CPoint& point)
    {
        PushMouseMotion(point.x, point.y);
        Passes(3);
        PushLeftButton(true, point.x, point.y);
        Passes(6);
        PushLeftButton(false, point.x, point.y);
        Passes(3);
    }

    // The screen window drawn over black and read back from the display.
    void Shoot(CShot& shot, const char* path)
    {
        GetScreenFrame()->Fill(CPixelColor(0, 0, 0, 255));
        DrawAndTakeShot(m_pScreen, shot, path);
    }

    CScreenWindow*  m_pScreen = nullptr;
};

// A channel under the dark bevel colour (black at alpha 128) and the light one (white at 24).
inline int Darkened(int c)      { return c - (c * 128 + 127) / 255; }
inline int Lightened(int c)     { return c + ((255 - c) * 24 + 127) / 255; }

} // namespace DisplayTestSupport
