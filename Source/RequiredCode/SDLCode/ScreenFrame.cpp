// The screen frame over SDL 1.2: video mode, locking on demand, the dirty-rectangle pool and
// Flip, palettes, brightness and the fade.
#include "ScreenFrame.h"

#include "BlitNormal.h"
#include "BlitNormalTo555.h"
#include "BlitNormalWithGammaCorrection.h"
#include "BlitShared.h"
#include "ColorTables.h"
#include "Debug.h"
#include "DirtyRectFrame.h"
#include "EventPump.h"
#include "GameBase.h"
#include "HalUnix.h"
#include "OptionsFile.h"
#include "Processor.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <assert.h>
#include <stdlib.h>
#include <string.h>

// No stored properties of its own.
IMPLEMENT_CLASS_INFO(CScreenFrame, 1.0f)
{
}

namespace {

const char* const kSourcePlace = "Source/RequiredCode/SDLCode/ScreenFrame";

CScreenFrame*           g_pScreenFrame = nullptr;
bool                    g_ScreenFrameReady = false;
bool                    g_ExitHandlerInstalled = false;
ScreenModeChangedHook   g_ScreenModeChangedHook = nullptr;
ScreenClock             g_ScreenClock = nullptr;
VideoModeSetter         g_VideoModeSetter = nullptr;

uint32_t Now()
{
    return g_ScreenClock ? g_ScreenClock() : GetTickCount();
}

// The palettes of the palette fades; black until used.
CColorTable& MakeBlackPalette(CColorTable& table)
{
    if (!table.HasData()) {
        table.Allocate(COLOR_TABLE_PALETTE);
        memset(table.GetData(), 0, table.GetSize());
    }
    return table;
}

CColorTable& TargetPalette()
{
    static CColorTable s_Table;
    return MakeBlackPalette(s_Table);
}

CColorTable& StartPalette()
{
    static CColorTable s_Table;
    return MakeBlackPalette(s_Table);
}

CColorTable& WorkPalette()
{
    static CColorTable s_Table;
    return MakeBlackPalette(s_Table);
}

bool IsPalette(const CColorTable& table)
{
    return table.HasData() && table.GetKind() == COLOR_TABLE_PALETTE && table.GetSize() >= 768;
}

// Locks the screen for one drawing call unless the caller holds the lock already.
class CScreenLockScope
{
public:
    explicit CScreenLockScope(CScreenFrame& screen) : m_Screen(screen), m_Locked(!screen.IsLocked())
    {
        if (m_Locked)
            m_Screen.Lock();
    }
    ~CScreenLockScope()
    {
        if (m_Locked)
            m_Screen.Unlock();
    }
    CScreenLockScope(const CScreenLockScope&) = delete;
    CScreenLockScope& operator=(const CScreenLockScope&) = delete;

private:
    CScreenFrame&   m_Screen;
    bool            m_Locked;       // this scope took the lock and gives it back
};

// SDL must not see a locked surface: its own fills and blits run with the lock put down.
class CScreenUnlockScope
{
public:
    explicit CScreenUnlockScope(CScreenFrame& screen) : m_Screen(screen), m_Relock(screen.IsLocked())
    {
        if (m_Relock)
            m_Screen.Unlock();
    }
    ~CScreenUnlockScope()
    {
        if (m_Relock)
            m_Screen.Lock();
    }
    CScreenUnlockScope(const CScreenUnlockScope&) = delete;
    CScreenUnlockScope& operator=(const CScreenUnlockScope&) = delete;

private:
    CScreenFrame&   m_Screen;
    bool            m_Relock;
};

int CountBits(uint32_t mask)
{
    int count = 0;
    for (; mask; mask &= mask - 1)
        ++count;
    return count;
}

uint8_t AddClamped(uint8_t channel, int amount)
{
    return uint8_t(std::clamp(int(channel) + amount, 0, 255));
}

// The copy of the 32-bit drawing surface to a 32-bit display of another channel order. SDL
// converts such a pair pixel by pixel through its generic blitter, which is most of the cost
// of showing a changed area; each channel here is a whole byte on both sides, so the copy
// moves bytes, a block of pixels at a time. The display's unused byte is written 0, as SDL
// writes it. Any other pair of formats is left to SDL.
struct SChannelShifts
{
    int     m_From[3];      // bit position of red, green and blue in a drawing-surface pixel
    int     m_To[3];        // and in a display pixel
    int8_t  m_Order[32];    // the byte shuffle of eight pixels: each display byte's source byte,
                            // negative for the unused byte; built once, not per row
};

bool IsByteChannel(uint32_t mask, uint8_t shift, uint8_t loss)
{
    return loss == 0 && shift % 8 == 0 && mask == uint32_t(0xFF) << shift;
}

bool WorkOutChannelShifts(const SDL_Surface* from, const SDL_Surface* to, SChannelShifts& shifts)
{
    const SDL_PixelFormat* a = from->format;
    const SDL_PixelFormat* b = to->format;
    if (a->BytesPerPixel != 4 || b->BytesPerPixel != 4 || a->Amask != 0 || b->Amask != 0 || a->palette ||
        b->palette || (from->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)))
        return false;
    // The same order is a plain copy in SDL already.
    if (a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask)
        return false;
    if (!IsByteChannel(a->Rmask, a->Rshift, a->Rloss) || !IsByteChannel(a->Gmask, a->Gshift, a->Gloss) ||
        !IsByteChannel(a->Bmask, a->Bshift, a->Bloss) || !IsByteChannel(b->Rmask, b->Rshift, b->Rloss) ||
        !IsByteChannel(b->Gmask, b->Gshift, b->Gloss) || !IsByteChannel(b->Bmask, b->Bshift, b->Bloss))
        return false;
    shifts.m_From[0] = a->Rshift;
    shifts.m_From[1] = a->Gshift;
    shifts.m_From[2] = a->Bshift;
    shifts.m_To[0] = b->Rshift;
    shifts.m_To[1] = b->Gshift;
    shifts.m_To[2] = b->Bshift;
    for (int i = 0; i < 32; ++i)
        shifts.m_Order[i] = int8_t(0x80);
    // The shuffle works within each half of 16 bytes: four pixels each.
    for (int pixel = 0; pixel < 8; ++pixel)
        for (int c = 0; c < 3; ++c)
            shifts.m_Order[pixel * 4 + shifts.m_To[c] / 8] = int8_t((pixel % 4) * 4 + shifts.m_From[c] / 8);
    return true;
}

// What decides the shifts of a pair of surfaces: their formats' masks, widths, palettes and the
// source's key and alpha flags.
struct SChannelPair
{
    uint32_t    m_Masks[8];
    uint8_t     m_Bytes[2];
    bool        m_Palette[2];
    uint32_t    m_Flags;

    SChannelPair(const SDL_Surface* from, const SDL_Surface* to)
    {
        const SDL_PixelFormat* formats[2] = { from->format, to->format };
        for (int i = 0; i < 2; ++i) {
            m_Masks[i * 4] = formats[i]->Rmask;
            m_Masks[i * 4 + 1] = formats[i]->Gmask;
            m_Masks[i * 4 + 2] = formats[i]->Bmask;
            m_Masks[i * 4 + 3] = formats[i]->Amask;
            m_Bytes[i] = formats[i]->BytesPerPixel;
            m_Palette[i] = formats[i]->palette != nullptr;
        }
        m_Flags = from->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA);
    }
    bool operator==(const SChannelPair& other) const
    {
        return memcmp(m_Masks, other.m_Masks, sizeof m_Masks) == 0 && m_Bytes[0] == other.m_Bytes[0] &&
               m_Bytes[1] == other.m_Bytes[1] && m_Palette[0] == other.m_Palette[0] &&
               m_Palette[1] == other.m_Palette[1] && m_Flags == other.m_Flags;
    }
};

// The shifts from one surface's pixels to the other's, false when the pair is not one the byte
// copy handles. Flip and every blit onto the screen ask about the same pair, so the answer for
// the last pair asked about is kept (the shifts and the shuffle take longer to work out than a
// small area takes to copy).
bool FindChannelShifts(const SDL_Surface* from, const SDL_Surface* to, SChannelShifts& shifts)
{
    static SChannelPair s_Pair(from, to);
    static SChannelShifts s_Shifts;
    static bool s_Found = WorkOutChannelShifts(from, to, s_Shifts);
    const SChannelPair pair(from, to);
    if (!(pair == s_Pair)) {
        s_Pair = pair;
        s_Found = WorkOutChannelShifts(from, to, s_Shifts);
    }
    shifts = s_Shifts;
    return s_Found;
}

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels a step through a byte shuffle (each channel's byte to its place, the unused byte
// cleared); answers how many pixels it did.
__attribute__((target("avx2"))) int ConvertRowAvx2(const uint32_t* from, uint32_t* to, int width,
                                                   const SChannelShifts& shifts)
{
    const __m256i shuffle = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shifts.m_Order));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), _mm256_shuffle_epi8(p, shuffle));
    }
    return x;
}

// Sixteen pixels a step, and the pixels left over as one masked step: the dirty areas are
// narrow, so the leftovers are a good part of each row.
__attribute__((target("avx512f,avx512bw"))) void ConvertRowAvx512(const uint32_t* from, uint32_t* to, int width,
                                                                  const SChannelShifts& shifts)
{
    // The shuffle of four pixels, the same in each 16-byte lane.
    const __m512i shuffle =
        _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(shifts.m_Order)));
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m512i p = _mm512_loadu_si512(from + x);
        _mm512_storeu_si512(to + x, _mm512_shuffle_epi8(p, shuffle));
    }
    if (x < width) {
        const __mmask16 lanes = __mmask16((1u << (width - x)) - 1);
        const __m512i p = _mm512_maskz_loadu_epi32(lanes, from + x);
        _mm512_mask_storeu_epi32(to + x, lanes, _mm512_shuffle_epi8(p, shuffle));
    }
}
#endif

// The widest steps the processor and the row switches allow, asked once an area rather than
// once a row: the areas are narrow and many.
enum class ERowSteps { Portable, Avx2, Avx512 };

ERowSteps ChooseRowSteps()
{
#if defined(__x86_64__) || defined(__i386__)
    if (BlitRowsHaveAvx512())
        return ERowSteps::Avx512;
    if (BlitRowsHaveAvx2())
        return ERowSteps::Avx2;
#endif
    return ERowSteps::Portable;
}

void ConvertRow(const uint32_t* from, uint32_t* to, int width, const SChannelShifts& shifts, ERowSteps steps)
{
    int x = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (steps == ERowSteps::Avx512) {
        ConvertRowAvx512(from, to, width, shifts);
        return;
    }
    if (steps == ERowSteps::Avx2)
        x = ConvertRowAvx2(from, to, width, shifts);
#else
    (void)steps;
#endif
#if defined(__SSE2__)
    const __m128i byte = _mm_set1_epi32(0xFF);
    __m128i fromShift[3], toShift[3];
    for (int c = 0; c < 3; ++c) {
        fromShift[c] = _mm_cvtsi32_si128(shifts.m_From[c]);
        toShift[c] = _mm_cvtsi32_si128(shifts.m_To[c]);
    }
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        __m128i q = _mm_sll_epi32(_mm_and_si128(_mm_srl_epi32(p, fromShift[0]), byte), toShift[0]);
        q = _mm_or_si128(q, _mm_sll_epi32(_mm_and_si128(_mm_srl_epi32(p, fromShift[1]), byte), toShift[1]));
        q = _mm_or_si128(q, _mm_sll_epi32(_mm_and_si128(_mm_srl_epi32(p, fromShift[2]), byte), toShift[2]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), q);
    }
#endif
    for (; x < width; ++x) {
        const uint32_t p = from[x];
        to[x] = ((p >> shifts.m_From[0]) & 0xFF) << shifts.m_To[0] | ((p >> shifts.m_From[1]) & 0xFF) << shifts.m_To[1] |
                ((p >> shifts.m_From[2]) & 0xFF) << shifts.m_To[2];
    }
}

// Copies the area of the drawing surface onto the display, clipped to both; false (nothing
// done) when the pair is not one this copy handles or the display cannot be locked.
bool ConvertToDisplay(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& area)
{
    SChannelShifts shifts;
    if (!FindChannelShifts(from, to, shifts))
        return false;
    const int left = std::max<int>(area.x, 0), top = std::max<int>(area.y, 0);
    const int right = std::min({ int(area.x) + int(area.w), from->w, to->w });
    const int bottom = std::min({ int(area.y) + int(area.h), from->h, to->h });
    if (right <= left || bottom <= top)
        return true;
    if (SDL_MUSTLOCK(to) && SDL_LockSurface(to) != 0)
        return false;
    const uint8_t* source = static_cast<const uint8_t*>(from->pixels);
    uint8_t* target = static_cast<uint8_t*>(to->pixels);
    const ERowSteps steps = ChooseRowSteps();
    for (int y = top; y < bottom; ++y)
        ConvertRow(reinterpret_cast<const uint32_t*>(source + y * from->pitch) + left,
                   reinterpret_cast<uint32_t*>(target + y * to->pitch) + left, right - left, shifts, steps);
    if (SDL_MUSTLOCK(to))
        SDL_UnlockSurface(to);
    return true;
}

// The area (all of it when null) of the drawing surface onto the display.
void CopyToDisplay(SDL_Surface* from, SDL_Surface* to, const SDL_Rect* area)
{
    SDL_Rect whole;
    whole.x = 0;
    whole.y = 0;
    whole.w = uint16_t(from->w);
    whole.h = uint16_t(from->h);
    if (ConvertToDisplay(from, to, area ? *area : whole))
        return;
    if (!area) {
        SDL_BlitSurface(from, nullptr, to, nullptr);
        return;
    }
    // SDL clips the rectangles it is given in place.
    SDL_Rect source = *area, destination = *area;
    SDL_BlitSurface(from, &source, to, &destination);
}

// The hooks through which lower layers reach the screen. They never create the singleton.
bool IsScreenFullScreenHook()
{
    return g_pScreenFrame && g_pScreenFrame->IsFullScreen();
}

// The event pump's switch for Alt+Return; the pump tells the game object itself.
void SetScreenFullScreenHook(bool fullScreen)
{
    GetScreenFrame()->SetFullScreen(fullScreen);
}

// Opening a document shows another program: a full screen would hide it. When the opener then
// cannot be started, the player gets back the full screen he had.
bool LeaveFullScreenHook(bool returnToFullScreen)
{
    if (!IsScreenFrameReady() || !g_pScreenFrame || g_pScreenFrame->IsFullScreen() == returnToFullScreen)
        return false;
    if (returnToFullScreen)
        SetFullScreenMode();
    else
        SetWindowedMode();
    NotifyScreenModeChanged();
    return true;
}

// What the back buffer asks of the screen when it copies its changes; neither creates the
// singleton, so that no frame is the screen before one exists.
CFrameInterface* ScreenFrameForBackBuffer()
{
    return g_pScreenFrame;
}

float ScreenBrightnessForBackBuffer()
{
    return g_pScreenFrame ? g_pScreenFrame->GetEffectiveBrightness() : 1.0f;
}

void InstallScreenHooks()
{
    SetScreenModeHooks(IsScreenFrameReady, IsScreenFullScreenHook, SetScreenFullScreenHook);
    SetLeaveFullScreenHook(LeaveFullScreenHook);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The singleton
// ---------------------------------------------------------------------------------------------

CScreenFrame* GetScreenFrame()
{
    if (!g_pScreenFrame) {
        g_pScreenFrame = new (kSourcePlace, __LINE__) CScreenFrame;
        SetDirtyRectScreenQueries(ScreenFrameForBackBuffer, ScreenBrightnessForBackBuffer);
        // Registered after the allocator's own state exists, so it runs before that goes.
        if (!g_ExitHandlerInstalled) {
            g_ExitHandlerInstalled = true;
            atexit(DestroyScreenFrame);
        }
    }
    return g_pScreenFrame;
}

void DestroyScreenFrame()
{
    CScreenFrame* screen = g_pScreenFrame;
    g_pScreenFrame = nullptr;
    delete screen;
}

bool IsScreenFrameReady()
{
    return g_ScreenFrameReady;
}

void MarkScreenFrameReady()
{
    g_ScreenFrameReady = true;
}

void SetWindowedMode()
{
    if (IsScreenFrameReady())
        GetScreenFrame()->SetFullScreen(false);
}

void SetFullScreenMode()
{
    if (IsScreenFrameReady())
        GetScreenFrame()->SetFullScreen(true);
}

void SetScreenModeChangedHook(ScreenModeChangedHook hook)
{
    g_ScreenModeChangedHook = hook;
}

void NotifyScreenModeChanged()
{
    if (g_ScreenModeChangedHook)
        g_ScreenModeChangedHook();
    else if (g_pGame)
        g_pGame->OnScreenModeChanged();
}

void SetScreenClock(ScreenClock clock)
{
    g_ScreenClock = clock;
}

void SetVideoModeSetter(VideoModeSetter setter)
{
    g_VideoModeSetter = setter;
}

// ---------------------------------------------------------------------------------------------
// Life
// ---------------------------------------------------------------------------------------------

CScreenFrame::CScreenFrame()
    : m_pVideoSurface(nullptr), m_pDrawingSurface(nullptr), m_pRowOffsets(nullptr), m_Locked(false),
      m_FullScreen(false), m_Green6(true), m_BuffersInVideoMemory(false), m_BackBufferCount(0),
      m_Brightness(1.0f), m_FadeState(kFadeDone), m_FadeLevel(1.0f), m_FadeDuration(0.0f),
      m_FadeRemaining(0.0f), m_BlackScreenLimit(5.0f), m_FirstDirty(-1), m_FirstFree(0), m_DirtyCount(0),
      m_WholeScreenPending(false), m_UnrecordedChange(false), m_LastFlipChanged(true)
{
    // Plane 0 is the surface's memory, never the frame's to free.
    SetFormat(GetFormat() | FRAME_MAPPED_PLANES);
    for (int i = 0; i < kDirtyRectCapacity; ++i)
        m_DirtyPool[i].m_Next = int16_t(i + 1 < kDirtyRectCapacity ? i + 1 : -1);
}

CScreenFrame::~CScreenFrame()
{
    Unlock();
    FreeDrawingSurface();
    SetPlane(0, nullptr, nullptr);
    FreeAndClearPointer(m_pRowOffsets);
    g_ScreenFrameReady = false;
    DestructOwnProperties();
}

void CScreenFrame::FreeDrawingSurface()
{
    // The video surface is SDL's: it may already be gone with SDL's video, and is never ours.
    if (m_pDrawingSurface && m_pDrawingSurface != m_pVideoSurface)
        SDL_FreeSurface(m_pDrawingSurface);
    m_pDrawingSurface = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The video mode
// ---------------------------------------------------------------------------------------------

bool CScreenFrame::SetVideoMode(int& width, int& height, int& frameDepth, int surfaceDepth)
{
    g_ScreenFrameReady = true;
    m_BuffersInVideoMemory = false;
    InstallScreenHooks();
    if (m_pVideoSurface && m_pDrawingSurface && m_pVideoSurface->format->BitsPerPixel == surfaceDepth &&
        GetBitsPerPixel() == frameDepth && m_pVideoSurface->w == width && m_pVideoSurface->h == height &&
        ((m_pVideoSurface->flags & SDL_FULLSCREEN) != 0) == m_FullScreen)
        return true;

    // Asked for as the display expects; SDL 1.2 crashes on it before its video has started.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ListModes(nullptr, SDL_FULLSCREEN);
    SDL_WM_SetCaption("Marlowind", "Marlowind");
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(500, 30);

    Unlock();
    FreeDrawingSurface();
    const uint32_t flags = m_FullScreen ? SDL_FULLSCREEN : 0;
    m_pVideoSurface = g_VideoModeSetter ? g_VideoModeSetter(width, height, surfaceDepth, flags)
                                        : SDL_SetVideoMode(width, height, surfaceDepth, flags);
    if (!m_pVideoSurface)
        return false;
    if (m_FullScreen) {
        SDL_Event event;
        memset(&event, 0, sizeof(event));
        event.type = SDL_ACTIVEEVENT;
        event.active.type = SDL_ACTIVEEVENT;
        event.active.gain = 1;
        event.active.state = SDL_APPINPUTFOCUS;
        SDL_PushEvent(&event);
    }
    if (surfaceDepth == 32) {
        // The engine's 32-bit pixels are the bytes red, green, blue, alpha; the alpha byte is
        // not an alpha channel to SDL, so Flip copies rather than blends.
        m_pDrawingSurface = SDL_CreateRGBSurface(0, width, height, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0);
        if (!m_pDrawingSurface)
            return false;
    } else {
        m_pDrawingSurface = m_pVideoSurface;
    }

    m_Green6 = true;
    if (m_pDrawingSurface->format->BytesPerPixel == 2 && CountBits(m_pDrawingSurface->format->Gmask) != 6)
        m_Green6 = false;
    if (frameDepth == 8) {
        SDL_Color ramp[256];
        for (int i = 0; i < 256; ++i) {
            ramp[i].r = ramp[i].g = ramp[i].b = uint8_t(i);
            ramp[i].unused = 0;
        }
        SDL_SetPalette(m_pVideoSurface, SDL_LOGPAL | SDL_PHYSPAL, ramp, 0, 256);
    }
    ShapeFrame(frameDepth);
    // Nothing of the new surface has reached the display yet: whatever is drawn before the next
    // Flip, recorded or not, is shown whole, so the first picture is never left unsent.
    m_WholeScreenPending = true;
    return true;
}

void CScreenFrame::ShapeFrame(int frameDepth)
{
    SetSize(uint32_t(m_pDrawingSurface->w), uint32_t(m_pDrawingSurface->h));
    SetBitDepth(uint32_t(frameDepth));
    const uint32_t stride = m_pDrawingSurface->pitch / std::max<int>(1, m_pDrawingSurface->format->BytesPerPixel);
    SetPlane(0, nullptr, nullptr);
    FreeAndClearPointer(m_pRowOffsets);
    m_pRowOffsets = CreateRowOffsetTable(stride, uint32_t(m_pDrawingSurface->h));
    ResetGeometry(stride, false);
    SetPlane(0, nullptr, m_pRowOffsets);
    // An 8-bit screen always has a palette to brighten and fade; it starts black.
    if (frameDepth == 8 && !GetPalette()) {
        CColorTable black;
        SetPalette(MakeBlackPalette(black));
    }
}

bool CScreenFrame::SetFullScreen(bool on)
{
    // What a failed switch goes back to: the old flag, and the old mode when there was one.
    const bool wasFullScreen = m_FullScreen;
    const bool hadMode = m_pVideoSurface != nullptr && m_pDrawingSurface != nullptr;
    int oldWidth = 0, oldHeight = 0, oldFrameDepth = 0, oldSurfaceDepth = 0;
    if (hadMode) {
        oldWidth = m_pVideoSurface->w;
        oldHeight = m_pVideoSurface->h;
        oldFrameDepth = GetBitsPerPixel();
        oldSurfaceDepth = m_pVideoSurface->format->BitsPerPixel;
    }
    m_FullScreen = on;
    int width = kScreenWidth, height = kScreenHeight;
    const int depth = int(GetFrameBitDepth());
    int tried = depth;
    bool set = SetVideoMode(width, height, tried, tried);
    if (!set && depth == 32) {
        tried = 24;
        set = SetVideoMode(width, height, tried, tried);
        if (!set) {
            tried = 16;
            set = SetVideoMode(width, height, tried, tried);
        }
    }
    if (set) {
        GetOptionsFile().WriteInt("Full Screen", on ? 1 : 0);
    } else {
        m_FullScreen = wasFullScreen;
        if (hadMode)
            SetVideoMode(oldWidth, oldHeight, oldFrameDepth, oldSurfaceDepth);
    }
    return set;
}

// ---------------------------------------------------------------------------------------------
// Locking
// ---------------------------------------------------------------------------------------------

void CScreenFrame::Lock()
{
    if (GetPixels() || !m_pDrawingSurface)
        return;
    if (SDL_MUSTLOCK(m_pDrawingSurface) && SDL_LockSurface(m_pDrawingSurface) != 0)
        return;
    m_Locked = true;
    SetPlane(0, static_cast<uint8_t*>(m_pDrawingSurface->pixels), m_pRowOffsets);
}

void CScreenFrame::Unlock()
{
    if (!m_Locked)
        return;
    if (SDL_MUSTLOCK(m_pDrawingSurface))
        SDL_UnlockSurface(m_pDrawingSurface);
    SetPlane(0, nullptr, m_pRowOffsets);
    m_Locked = false;
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

int CScreenFrame::Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType)
{
    CBlitType* type = SelectBlitType(blitType);
    CScreenLockScope lock(*this);
    // A still screen, composed anew every step, would otherwise be copied, converted and sent
    // to the display every step although not one pixel changed; an area that changed in part
    // sends only its rows from the first changed one to the last.
    CRect from, to;
    switch (FindChangedRows(source, sourceRect, destinationRect, type, from, to)) {
    case kNothingChanged:
        return 1;
    case kRowsChanged: {
        CRect marked = to;
        marked.left += GetXOffset();
        marked.right += GetXOffset();
        marked.top += GetYOffset();
        marked.bottom += GetYOffset();
        AddDirtyRect(marked);
        CFrame::BlitUnclipped(source, from, to, type);
        return 1;
    }
    default:
        AddDirtyRect(destinationRect);
        return CFrame::Blit(source, sourceRect, destinationRect, type);
    }
}

// For a blit that would be a plain copy of bytes: the rows of the copy from the first to the last
// that the drawing surface does not hold yet (source and destination in pixel coordinates, as
// the copy would write them), or that it holds them all. The display shows the drawing surface
// wherever nothing is marked (the first Flip of a mode shows all of it), so an area left
// unmarked is already on the display. Unless the blit is no plain copy, the rectangles are left
// as the copy leaves them.
CScreenFrame::EChangedRows CScreenFrame::FindChangedRows(CFrameInterface* source, CRect& sourceRect,
                                                         CRect& destinationRect, CBlitType* type,
                                                         CRect& changedSource, CRect& changedDestination)
{
    if (!GetPixels() || type->GetBlitFunction(source, this) != &Blit32Copy)
        return kNoPlainCopy;
    CRect from = sourceRect, to = destinationRect, bounds;
    from.left -= source->GetXOffset();
    from.right -= source->GetXOffset();
    from.top -= source->GetYOffset();
    from.bottom -= source->GetYOffset();
    GetBounds(bounds);
    if (!ClipBlitRects(bounds, from, to))
        return kNoPlainCopy;
    to.left -= GetXOffset();
    to.right -= GetXOffset();
    to.top -= GetYOffset();
    to.bottom -= GetYOffset();
    CPlainRows rows;
    if (!SetUpPlainRows(source, from, this, to, rows))
        return kNoPlainCopy;
    sourceRect = from;
    destinationRect = to;
    const size_t rowBytes = size_t(rows.m_Width) * 4;
    auto sourceRow = [&](int32_t y) { return rows.m_pSource + ptrdiff_t(rows.m_SourceStep) * y; };
    auto destinationRow = [&](int32_t y) { return rows.m_pDestination + ptrdiff_t(rows.m_DestinationStep) * y; };
    int32_t top = 0;
    while (top < rows.m_Height && memcmp(sourceRow(top), destinationRow(top), rowBytes) == 0)
        ++top;
    if (top == rows.m_Height)
        return kNothingChanged;
    int32_t bottom = rows.m_Height - 1;
    while (bottom > top && memcmp(sourceRow(bottom), destinationRow(bottom), rowBytes) == 0)
        --bottom;
    // Whole rows: looking for the changed columns too costs more than sending them.
    changedSource.Set(from.left, from.top + top, from.right, from.top + bottom + 1);
    changedDestination.Set(to.left, to.top + top, to.right, to.top + bottom + 1);
    return kRowsChanged;
}

CBlitType* CScreenFrame::SelectBlitType(CBlitType* requested)
{
    return SChooseBlitType(requested, m_Brightness * m_FadeLevel, m_Green6);
}

CBlitType* CScreenFrame::SChooseBlitType(CBlitType* requested, float effectiveBrightness, bool green6)
{
    if (requested != &CBlitNormal::SInstance())
        return requested;
    // Brightening adds up to half a channel at brightness 2; darkening reaches black at 0.
    const float excess = effectiveBrightness - 1.0f;
    int32_t amount = int32_t(excess * 128.0f);
    if (amount < 0)
        amount = int32_t(excess * 255.0f);
    if (!green6) {
        if (amount >= 8) {
            CBlitNormalWithIncreasedGammaCorrectionTo555::SInstance().SetAmount(amount);
            return &CBlitNormalWithIncreasedGammaCorrectionTo555::SInstance();
        }
        if (amount <= -8) {
            CBlitNormalWithDecreasedGammaCorrectionTo555::SInstance().SetAmount(-amount);
            return &CBlitNormalWithDecreasedGammaCorrectionTo555::SInstance();
        }
        return &CBlitNormalTo555::SInstance();
    }
    if (amount >= 4) {
        CBlitNormalWithIncreasedGammaCorrection::SInstance().SetAmount(amount);
        return &CBlitNormalWithIncreasedGammaCorrection::SInstance();
    }
    if (amount <= -4) {
        CBlitNormalWithDecreasedGammaCorrection::SInstance().SetAmount(-amount);
        return &CBlitNormalWithDecreasedGammaCorrection::SInstance();
    }
    return requested;
}

void CScreenFrame::FillRect(const CRect& rect, const CPixelColor& color)
{
    AddDirtyRect(rect);
    if (color.m_Alpha == 255) {
        FillOpaque(rect, color);
        return;
    }
    CScreenLockScope lock(*this);
    CFrame::FillRect(rect, color);
}

void CScreenFrame::FillOpaque(const CRect& rect, const CPixelColor& color)
{
    if (!m_pDrawingSurface)
        return;
    CRect area = rect, bounds;
    GetBounds(bounds);
    if (!ClipRect(bounds, area) || area.right <= area.left || area.bottom <= area.top)
        return;
    SDL_Rect fill;
    fill.x = int16_t(area.left);
    fill.y = int16_t(area.top);
    fill.w = uint16_t(area.right - area.left);
    fill.h = uint16_t(area.bottom - area.top);
    CScreenUnlockScope unlock(*this);
    SDL_FillRect(m_pDrawingSurface, &fill, SDL_MapRGB(m_pDrawingSurface->format, color.m_Red, color.m_Green,
                                                      color.m_Blue));
}

void CScreenFrame::Fill(const CPixelColor& color)
{
    CRect bounds;
    GetBounds(bounds);
    FillRect(bounds, color);
}

void CScreenFrame::Clear()
{
    CRect bounds;
    GetBounds(bounds);
    ClearRect(bounds);
}

void CScreenFrame::ClearRect(const CRect& rect)
{
    FillRect(rect, g_ColorBlack);
}

void CScreenFrame::DrawRectOutline(const CRect& rect, const CPixelColor& color)
{
    CScreenLockScope lock(*this);
    CFrameInterface::DrawRectOutline(rect, color);
}

void CScreenFrame::DrawBevelRect(const CRect& rect, const CPixelColor& light, const CPixelColor& dark)
{
    CScreenLockScope lock(*this);
    CFrameInterface::DrawBevelRect(rect, light, dark);
}

void CScreenFrame::DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color)
{
    CScreenLockScope lock(*this);
    m_UnrecordedChange = true;
    CFrame::DrawLine(x0, y0, x1, y1, color);
}

void CScreenFrame::DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                       float width)
{
    CScreenLockScope lock(*this);
    m_UnrecordedChange = true;
    CFrame::DrawAntiAliasedLine(x0, y0, x1, y1, color, width);
}

uint32_t CScreenFrame::GetPixel(int x, int y)
{
    CScreenLockScope lock(*this);
    return CFrame::GetPixel(x, y);
}

bool CScreenFrame::GetPixelColor(int x, int y, CPixelColor& color)
{
    CScreenLockScope lock(*this);
    return CFrame::GetPixelColor(x, y, color);
}

void CScreenFrame::SetPixel(int x, int y, const CPixelColor& color)
{
    CScreenLockScope lock(*this);
    m_UnrecordedChange = true;
    CFrame::SetPixel(x, y, color);
}

void CScreenFrame::FillRectBlend(const CRect& rect, const CColorTable& remap)
{
    CScreenLockScope lock(*this);
    m_UnrecordedChange = true;
    CFrame::FillRectBlend(rect, remap);
}

// Whoever writes pixels directly records the area themselves, if at all; the next Flip still
// counts as a change of the picture.
uint8_t* CScreenFrame::GetPixelsForWrite(const CRect& area)
{
    m_UnrecordedChange = true;
    return CFrame::GetPixelsForWrite(area);
}

// ---------------------------------------------------------------------------------------------
// Dirty rectangles
// ---------------------------------------------------------------------------------------------

void CScreenFrame::AddDirtyRect(const CRect& rect)
{
    // SDL keeps sizes in 16-bit unsigned fields: an inverted or oversized rectangle would reach
    // SDL_UpdateRects as a huge area, so everything is cut to the screen first.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    const int right = std::min(rect.right, GetWidth()), bottom = std::min(rect.bottom, GetHeight());
    if (right <= left || bottom <= top)
        return;
    AddDirtyArea(left, top, right, bottom);
}

// The pieces of an area that overlaps a record are added one by one, so the list never holds
// two records that share a pixel.
void CScreenFrame::AddDirtyArea(int left, int top, int right, int bottom)
{
    if (m_DirtyCount >= kDirtyRectCapacity || left == right || top == bottom)
        return;
    for (int16_t i = m_FirstDirty; i >= 0; i = m_DirtyPool[i].m_Next) {
        const CDirtyRecord& record = m_DirtyPool[i];
        const int x0 = record.m_X, y0 = record.m_Y;
        // The list is sorted by top edge: no record from here on reaches up into the area.
        if (y0 >= bottom)
            break;
        const int x1 = x0 + record.m_Width, y1 = y0 + record.m_Height;
        if (!(x0 < right && left < x1 && top < y1))
            continue;
        if (left < x0)
            AddDirtyArea(left, std::max(top, y0), x0, std::min(bottom, y1));
        if (x1 < right)
            AddDirtyArea(x1, std::max(top, y0), right, std::min(bottom, y1));
        if (top < y0)
            AddDirtyArea(left, top, right, y0);
        if (y1 < bottom)
            AddDirtyArea(left, y1, right, bottom);
        return;
    }
    const int16_t index = m_FirstFree;
    CDirtyRecord& record = m_DirtyPool[index];
    m_FirstFree = record.m_Next;
    record.m_X = int16_t(left);
    record.m_Y = int16_t(top);
    record.m_Width = uint16_t(right - left);
    record.m_Height = uint16_t(bottom - top);
    int16_t* link = &m_FirstDirty;
    while (*link >= 0 && m_DirtyPool[*link].m_Y < top)
        link = &m_DirtyPool[*link].m_Next;
    record.m_Next = *link;
    *link = index;
    ++m_DirtyCount;
}

void CScreenFrame::GetDirtyRect(int index, CRect& rect) const
{
    assert(index >= 0 && index < m_DirtyCount);
    int16_t i = m_FirstDirty;
    while (index-- > 0)
        i = m_DirtyPool[i].m_Next;
    const CDirtyRecord& record = m_DirtyPool[i];
    rect.Set(record.m_X, record.m_Y, record.m_X + record.m_Width, record.m_Y + record.m_Height);
}

void CScreenFrame::ReleaseDirtyRecords()
{
    while (m_FirstDirty >= 0) {
        const int16_t index = m_FirstDirty;
        m_FirstDirty = m_DirtyPool[index].m_Next;
        m_DirtyPool[index].m_Next = m_FirstFree;
        m_FirstFree = index;
    }
    m_DirtyCount = 0;
}

void CScreenFrame::Flip()
{
    m_LastFlipChanged = m_DirtyCount > 0 || m_WholeScreenPending || m_UnrecordedChange;
    m_UnrecordedChange = false;
    if (m_DirtyCount == 0 && !m_WholeScreenPending)
        return;
    if (m_pVideoSurface) {
        CScreenUnlockScope unlock(*this);
        const bool separate = m_pDrawingSurface != m_pVideoSurface;
        if (m_DirtyCount < kDirtyRectCapacity && !m_WholeScreenPending) {
            SDL_Rect rects[kDirtyRectCapacity];
            int count = 0;
            for (int16_t i = m_FirstDirty; i >= 0; i = m_DirtyPool[i].m_Next, ++count) {
                rects[count].x = m_DirtyPool[i].m_X;
                rects[count].y = m_DirtyPool[i].m_Y;
                rects[count].w = m_DirtyPool[i].m_Width;
                rects[count].h = m_DirtyPool[i].m_Height;
                if (separate)
                    CopyToDisplay(m_pDrawingSurface, m_pVideoSurface, &rects[count]);
            }
            SDL_UpdateRects(m_pVideoSurface, count, rects);
        } else {
            if (separate)
                CopyToDisplay(m_pDrawingSurface, m_pVideoSurface, nullptr);
            SDL_Flip(m_pVideoSurface);
        }
    }
    ReleaseDirtyRecords();
    m_WholeScreenPending = false;
}

// ---------------------------------------------------------------------------------------------
// Palettes and brightness
// ---------------------------------------------------------------------------------------------

void CScreenFrame::SetBrightness(float brightness)
{
    m_Brightness = std::max(brightness, 0.0f);
    CColorTable* palette = GetPalette();
    if (GetBitsPerPixel() == 8 && palette)
        ApplyPalette(*palette, true);
}

void CScreenFrame::ApplyPalette(CColorTable& palette, bool allEntries)
{
    if (!IsPalette(palette))
        return;
    SetPalette(palette);
    CColorTable& own = *GetPalette();
    own.SetEntry(0, 0, 0, 0);
    own.SetEntry(255, 255, 255, 255);
    const float excess = m_Brightness - 1.0f;
    const int amount = excess > 0.01f ? int(excess * 128.0f) : 0;
    SDL_Color colors[256];
    memset(colors, 0, sizeof(colors));
    for (uint32_t i = 0; i < 256; ++i) {
        if (!allEntries && (i < 10 || i > 244))
            continue;
        uint8_t red, green, blue;
        own.GetEntry(i, red, green, blue);
        colors[i].r = AddClamped(red, amount);
        colors[i].g = AddClamped(green, amount);
        colors[i].b = AddClamped(blue, amount);
    }
    if (m_pDrawingSurface && m_pDrawingSurface->format->BitsPerPixel == 8)
        SDL_SetPalette(m_pDrawingSurface, SDL_LOGPAL | SDL_PHYSPAL, colors, 0, 256);
    BuildPaletteTo16BitTables(own);
}

void CScreenFrame::Redraw(CFrameInterface* frame, CRect* sourceRect, CRect* destinationRect, CBlitType* blitType)
{
    if (sourceRect && destinationRect && blitType) {
        CRect from = *sourceRect, to = *destinationRect;
        Blit(frame, from, to, blitType);
    } else {
        BlitAt(frame, 0, 0, &CBlitNormal::SInstance());
    }
}

void CScreenFrame::FadePalette(CFrameInterface* frame, CRect* sourceRect, CRect* destinationRect,
                               CBlitType* blitType, CColorTable& target, int milliseconds, bool allEntries)
{
    // Only a full screen owns the display's palette; a window jumps to the target.
    if (m_FullScreen && IsPalette(target)) {
        CColorTable& start = StartPalette();
        CColorTable& work = WorkPalette();
        const CColorTable* current = GetPalette();
        if (current && IsPalette(*current))
            start.CopyFrom(*current);
        const uint32_t began = Now();
        for (int32_t elapsed; (elapsed = int32_t(Now() - began)) < milliseconds;) {
            const float f = std::min(1.0f, float(elapsed) / float(milliseconds));
            const uint8_t* from = start.GetData();
            const uint8_t* to = target.GetData();
            uint8_t* step = work.GetData();
            for (int k = 0; k < 768; ++k)
                step[k] = uint8_t(int(float(from[k]) + float(int(to[k]) - int(from[k])) * f));
            ApplyPalette(work, allEntries);
            if (frame && GetBitsPerPixel() != 8) {
                Redraw(frame, sourceRect, destinationRect, blitType);
                Flip();
            }
        }
    }
    ApplyPalette(target, allEntries);
    if (frame && GetBitsPerPixel() != 8) {
        for (int pass = 0; pass < 4; ++pass) {
            Redraw(frame, sourceRect, destinationRect, blitType);
            Flip();
        }
    }
}

void CScreenFrame::FadeToPalette(CFrameInterface* frame, CRect* sourceRect, CRect* destinationRect,
                                 CBlitType* blitType, int milliseconds)
{
    FadePalette(frame, sourceRect, destinationRect, blitType, TargetPalette(), milliseconds, true);
}

// ---------------------------------------------------------------------------------------------
// The screen fade
// ---------------------------------------------------------------------------------------------

void CScreenFrame::StartFadeOut(float seconds, float blackScreenLimit, bool wait)
{
    m_FadeState = kFadeOut;
    m_FadeDuration = m_FadeRemaining = seconds;
    m_BlackScreenLimit = blackScreenLimit;
    if (wait)
        RunFadeToEnd();
}

void CScreenFrame::StartFadeIn(float seconds, bool wait)
{
    m_FadeState = kFadeIn;
    m_FadeDuration = m_FadeRemaining = seconds;
    m_BlackScreenLimit = 5.0f;
    if (wait)
        RunFadeToEnd();
}

void CScreenFrame::UpdateFade(float elapsedSeconds)
{
    if (m_FadeLevel <= 0.001f) {
        m_BlackScreenLimit -= elapsedSeconds;
        if (m_BlackScreenLimit < 0.0f) {
            m_FadeState = kFadeIn;
            m_FadeDuration = m_FadeRemaining = 1.0f;
            m_BlackScreenLimit = 5.0f;
        }
    }
    if (m_FadeState == kFadeDone)
        return;
    m_FadeRemaining = std::max(m_FadeRemaining - elapsedSeconds, 0.0f);
    if (m_FadeRemaining <= 0.0f) {
        m_FadeLevel = m_FadeState == kFadeIn ? 1.0f : 0.0f;
        m_FadeState = kFadeDone;
        return;
    }
    const float part = m_FadeRemaining / m_FadeDuration;
    m_FadeLevel = m_FadeState == kFadeOut ? part : 1.0f - part;
}

void CScreenFrame::TakeSnapshot()
{
    const bool wasLocked = m_Locked;
    Lock();
    if (GetPixels())
        m_Snapshot.CopyFrame(this);
    else
        m_Snapshot.FreePixels();
    if (!wasLocked)
        Unlock();
}

void CScreenFrame::RunFadeToEnd()
{
    TakeSnapshot();
    uint32_t previous = Now();
    while (m_FadeState != kFadeDone) {
        const uint32_t now = Now();
        UpdateFade(float(int32_t(now - previous)) / 1000.0f);
        previous = now;
        if (m_Snapshot.GetPixels())
            BlitAt(&m_Snapshot, 0, 0, &CBlitNormal::SInstance());
        Flip();
    }
}
