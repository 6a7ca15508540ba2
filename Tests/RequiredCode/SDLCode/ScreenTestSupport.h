// Shared by the screen's tests: SDL's video over the dummy driver, a screen frame made fresh for
// each test and destroyed before SDL's video goes, a millisecond clock the test drives, and
// pixel reads from the drawing and the video surface.
#pragma once

#include "BlitType.h"
#include "EventPump.h"
#include "Frame.h"
#include "HalUnix.h"
#include "OptionsFile.h"
#include "ScreenFrame.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <string.h>

#include <vector>

namespace ScreenTest {

// Advances by the step at every read, so that loops that wait for the clock end.
inline uint32_t g_Now = 1000;
inline uint32_t g_Step = 0;
inline std::vector<uint32_t> g_Reads;
inline void (*g_OnRead)() = nullptr;

inline uint32_t ReadClock()
{
    g_Reads.push_back(g_Now);
    if (g_OnRead)
        g_OnRead();
    const uint32_t now = g_Now;
    g_Now += g_Step;
    return now;
}

// SDL_SetVideoMode for the depths allowed (a mask of DepthBit), with every depth asked for noted.
inline uint32_t DepthBit(int depth)
{
    return 1u << (depth / 8);
}

inline uint32_t g_AllowedDepths = 0;
inline std::vector<int> g_AskedDepths;

inline SDL_Surface* SetModeOfAllowedDepths(int width, int height, int depth, uint32_t flags)
{
    g_AskedDepths.push_back(depth);
    if (!(g_AllowedDepths & (1u << (depth / 8))))
        return nullptr;
    return SDL_SetVideoMode(width, height, depth, flags);
}

inline CRect Rect(int left, int top, int right, int bottom)
{
    CRect rect;
    rect.Set(left, top, right, bottom);
    return rect;
}

inline bool SameRect(const CRect& a, const CRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::vector<CRect> DirtyRects(CScreenFrame* screen)
{
    std::vector<CRect> rects;
    for (int i = 0; i < screen->GetDirtyRectCount(); ++i) {
        CRect rect;
        screen->GetDirtyRect(i, rect);
        rects.push_back(rect);
    }
    return rects;
}

// A surface's pixel as red, green and blue.
inline void ReadSurface(SDL_Surface* surface, int x, int y, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch +
                       x * surface->format->BytesPerPixel;
    uint32_t value = 0;
    switch (surface->format->BytesPerPixel) {
    case 1: value = p[0]; break;
    case 2: { uint16_t v; memcpy(&v, p, 2); value = v; break; }
    case 3: value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; break;
    default: memcpy(&value, p, 4); break;
    }
    SDL_GetRGB(value, surface->format, &red, &green, &blue);
}

inline uint32_t SurfaceRGB(SDL_Surface* surface, int x, int y)
{
    uint8_t r, g, b;
    ReadSurface(surface, x, y, r, g, b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

inline void ResetScreenState()
{
    DestroyScreenFrame();
    SetScreenClock(nullptr);
    SetScreenModeChangedHook(nullptr);
    SetVideoModeSetter(nullptr);
    // Setting a mode installs the screen's hooks into the event pump and the platform layer.
    SetScreenModeHooks(nullptr, nullptr, nullptr);
    SetLeaveFullScreenHook(nullptr);
}

class ScreenTestBase : public testing::Test
{
protected:
    void SetUp() override
    {
        static const bool s_Registered = TestIsolation::AddReset(ResetScreenState);
        (void)s_Registered;
        m_FrameBitDepth = GetFrameBitDepth();
        CBlitType::SInitTables();           // as the game base does before anything is drawn
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        g_Reads.clear();
        g_Step = 0;
        g_OnRead = nullptr;
        SetScreenClock(ReadClock);
        WriteSettingInt(GetOptionsFile().GetFile(), GetOptionsFile().GetSection(), "Full Screen", 0);
        m_Screen = GetScreenFrame();
    }
    void TearDown() override
    {
        ResetScreenState();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SetFrameBitDepth(m_FrameBitDepth);
    }

    // An 800 x 600 mode in a window; the surface depth may differ from the frame's (15: 5-5-5).
    bool OpenWindow(int frameDepth, int surfaceDepth)
    {
        int width = 800, height = 600;
        return m_Screen->SetVideoMode(width, height, frameDepth, surfaceDepth);
    }
    void Drain()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    CScreenFrame*   m_Screen = nullptr;
    uint32_t        m_FrameBitDepth = 8;
};

} // namespace ScreenTest
