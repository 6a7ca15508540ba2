// CSlideShow: start-up pictures with fades, waits and overlays.
#include "SlideShow.h"

#include "BlitType.h"
#include "ColorTables.h"
#include "Debug.h"
#include "EventPump.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "KeyboardState.h"
#include "MouseState.h"
#include "Palette.h"
#include "ScreenFrame.h"

#include <SDL.h>

namespace {

const char kSourcePlace[] = "Source/RequiredCode/SlideShow";

const float kDefaultDisplayTime = 3.0f;
const int   kPaletteFadeMilliseconds = 500;
const float kBlackScreenLimit = 5.0f;

SlideShowClock          g_Clock = nullptr;
SlideShowFrameCounter   g_FrameCounter = nullptr;

uint32_t Now()
{
    return g_Clock ? g_Clock() : GetTickCount();
}

// A pass of the loops lasts this long at least: under 60 a second, so that a fade sends a
// picture a step at most, as the main loop does, and a wait wakes no more often than a step.
const uint32_t kPassMilliseconds = 17;
uint32_t g_PassStart = 0;           // clock at the end of the last pause

// Between polls the loops give the processor away instead of spinning, until the pass has
// lasted its time. A test's clock moves as it is read: against it the pause only reads.
void Pause()
{
    uint32_t now = Now();
    uint32_t due = g_PassStart + kPassMilliseconds;
    // A loop that starts (the last pause long ago, or a test's clock set back) waits a whole
    // pass after the picture it drew first; a pass that ran long goes on at once.
    if (now - g_PassStart > 2 * kPassMilliseconds)
        due = now + kPassMilliseconds;
    while (int32_t(due - now) > 0) {
        if (!g_Clock)
            SDL_Delay(due - now);
        now = Now();
    }
    g_PassStart = now;
}

CBlitType* NormalBlitType()
{
    return CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL);
}

CColorTable* PaletteWithColors(CFrame* frame)
{
    CColorTable* palette = frame ? frame->GetPalette() : nullptr;
    return palette && palette->HasData() ? palette : nullptr;
}

} // namespace

void SetSlideShowClock(SlideShowClock clock)
{
    g_Clock = clock;
}

void SetSlideShowFrameCounter(SlideShowFrameCounter counter)
{
    g_FrameCounter = counter;
}

void SlideImage::Release()
{
    if (m_Owned)
        delete m_pFrame;
    m_pFrame = nullptr;
}

CSlideShow::CSlideShow()
    : m_LastWaitEnd(0), m_DisplayTime(kDefaultDisplayTime), m_SourceRect(), m_DestinationRect(),
      m_pBlitType(nullptr), m_pCurrentImage(nullptr), m_UseGamePalette(0)
{
}

CSlideShow::~CSlideShow()
{
    ReleaseCurrentImage();
}

void CSlideShow::ReleaseCurrentImage()
{
    delete m_pCurrentImage;     // releases the frame
    m_pCurrentImage = nullptr;
}

CFrame* CSlideShow::GetCurrentFrame() const
{
    return m_pCurrentImage ? m_pCurrentImage->m_pFrame : nullptr;
}

bool CSlideShow::OwnsCurrentFrame() const
{
    return m_pCurrentImage && m_pCurrentImage->m_Owned;
}

// ---- showing ------------------------------------------------------------------------------------

void CSlideShow::ShowFrame(CFrame* frame, CFrameOverlayOptions* overlays, const CTextSubstitutionList* argument)
{
    Show(new (kSourcePlace, __LINE__) SlideImage(frame, false), overlays, argument);
}

bool CSlideShow::ShowFrameByName(const char* folder, const char* name, CFrameOverlayOptions* overlays)
{
    CFrameFilter chain;
    chain.AddFilter(FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER);
    CFrame* frame = CFrame::SLoadByName(folder, name, &chain, 1, 0, nullptr);
    if (!frame)
        return false;
    Show(new (kSourcePlace, __LINE__) SlideImage(frame, true), overlays, nullptr);
    return true;
}

void CSlideShow::ShowListItem(const char* text)
{
    CFrameList* frames = GetFramesList();
    CFrameOverlayOptionsList* sets = GetFrameOverlayOptionsList();
    for (uint32_t i = 0; i < frames->GetCount(); ++i) {
        const CJString name = frames->GetNameString(i);
        if (name.FindNoCase(text ? text : "") < 0)
            continue;
        const int32_t set = sets->FindIndex(name, -1);
        CFrameOverlayOptions* overlays = set >= 0 ? sets->GetItem(uint32_t(set)) : nullptr;
        ShowFrame(frames->GetItem(i), overlays, nullptr);
    }
}

void CSlideShow::Show(SlideImage* image, CFrameOverlayOptions* overlays, const CTextSubstitutionList* argument)
{
    if (!image)
        return;
    if (!image->m_pFrame || !image->m_pFrame->GetPixels()) {
        // Nothing to show: the picture on screen stays, unfinished.
        delete image;
        return;
    }
    Finish();
    m_pCurrentImage = image;

    CFrame* frame = image->m_pFrame;
    const bool runLength = (frame->GetFormat() & FRAME_LAYOUT_MASK) != 0;
    const bool otherDepth = frame->GetBitsPerPixel() != int(GetFrameBitDepth());
    if (runLength || (overlays && (!image->m_Owned || otherDepth))) {
        // A private plain copy at the screen's depth: run-length frames cannot be drawn on
        // directly, and the caller's frame must not receive the overlays.
        CObject* clone = frame->Clone(kSourcePlace, __LINE__);
        CFrame* copy = clone ? static_cast<CFrame*>(clone) : new (kSourcePlace, __LINE__) CFrame;
        CRect bounds;
        frame->GetBounds(bounds);
        copy->Create(uint32_t(bounds.GetWidth()), uint32_t(bounds.GetHeight()), GetFrameBitDepth());
        // The whole picture lands in the copy, its top-left corner at (0, 0).
        copy->BlitAt(frame, -bounds.left, -bounds.top, NormalBlitType());
        image->Release();
        image->m_pFrame = copy;
        image->m_Owned = true;
        frame = copy;
    }
    if (overlays)
        overlays->DrawOverlays(frame, argument);

    CScreenFrame* screen = GetScreenFrame();
    if (CColorTable* palette = PaletteWithColors(frame)) {
        DrawToScreen();
        screen->FadePalette(frame, &m_SourceRect, &m_DestinationRect, m_pBlitType,
                            m_UseGamePalette ? GetGamePalette() : *palette, kPaletteFadeMilliseconds, true);
        return;
    }
    // Black at once, then the picture fades in.
    screen->StartFadeOut(1.0f, kBlackScreenLimit, false);
    screen->UpdateFade(1.0f);
    screen->StartFadeIn(0.5f, false);
    uint32_t previous = Now();
    while (screen->GetFadeLevel() < 1.0f) {
        DrawToScreen();
        Pause();
        const uint32_t now = Now();
        screen->UpdateFade(float(now - previous) / 1000.0f);
        previous = now;
    }
    DrawToScreen();
}

// ---- finishing ----------------------------------------------------------------------------------

void CSlideShow::WaitForInput()
{
    CKeyboardState* keyboard = GetKeyboardState();
    keyboard->Reset(false);
    uint32_t now = Now();
    uint32_t held = GetMouseState()->GetButtons();
    if (m_LastWaitEnd != 0) {
        const int32_t limit = int32_t(m_DisplayTime * 1000.0f);
        while (int32_t(now - m_LastWaitEnd) < limit) {
            PumpEvents();
            now = Now();
            if (keyboard->GetPressedKey() != 0) {
                keyboard->Reset(false);
                break;
            }
            const uint32_t buttons = GetMouseState()->GetButtons();
            if (buttons & ~held)
                break;
            // A button held when the wait began counts once it was released and pressed again.
            held &= buttons;
            if (int32_t(now - m_LastWaitEnd) >= limit)
                break;
            Pause();
        }
    }
    keyboard->Reset(false);
    m_LastWaitEnd = now;
}

void CSlideShow::Finish()
{
    WaitForInput();
    CScreenFrame* screen = GetScreenFrame();
    CFrame* frame = GetCurrentFrame();
    if (!frame) {
        screen->FadeToPalette(nullptr, nullptr, nullptr, nullptr, kPaletteFadeMilliseconds);
    } else if (PaletteWithColors(frame)) {
        screen->FadeToPalette(frame, &m_SourceRect, &m_DestinationRect, m_pBlitType, kPaletteFadeMilliseconds);
    } else {
        screen->StartFadeOut(0.5f, kBlackScreenLimit, false);
        uint32_t previous = Now();
        while (screen->GetFadeLevel() > 0.0f) {
            Pause();
            const uint32_t now = Now();
            screen->UpdateFade(float(now - previous) / 1000.0f);
            previous = now;
            DrawToScreen();
        }
        DrawToScreen();
    }
    ReleaseCurrentImage();
}

// ---- drawing ------------------------------------------------------------------------------------

void CSlideShow::DrawPicture(CFrameInterface* frame)
{
    frame->Clear();
    CFrame* picture = GetCurrentFrame();
    if (!picture)
        return;
    picture->GetBounds(m_SourceRect);
    // Integer division rounds toward zero, so a picture one pixel wider than the frame starts at 0.
    const int32_t dx = (frame->GetWidth() - picture->GetWidth()) / 2;
    const int32_t dy = (frame->GetHeight() - picture->GetHeight()) / 2;
    m_DestinationRect.Set(m_SourceRect.left + dx, m_SourceRect.top + dy, m_SourceRect.right + dx,
                          m_SourceRect.bottom + dy);
    m_pBlitType = NormalBlitType();
    // The blit clips its rectangles in place; the stored ones stay whole for the palette fades.
    CRect source = m_SourceRect;
    CRect destination = m_DestinationRect;
    frame->Blit(picture, source, destination, m_pBlitType);
}

void CSlideShow::DrawToScreen()
{
    CScreenFrame* screen = GetScreenFrame();
    // Every display buffer gets the picture.
    for (int i = 0; i <= screen->GetBackBufferCount(); ++i) {
        screen->Lock();
        DrawPicture(screen);
        screen->Unlock();
        screen->Flip();
    }
    if (g_FrameCounter)
        g_FrameCounter();
}

void ShowFrameOnce(CFrame* frame)
{
    CSlideShow show;
    show.ShowFrame(frame, nullptr, nullptr);
}
