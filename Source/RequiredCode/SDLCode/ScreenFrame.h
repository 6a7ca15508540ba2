// The screen: the one frame whose pixels are SDL's video surface. It sets the 800 x 600 video
// mode in a window or in full screen, locks the surface only while pixels are touched, records
// the rectangles that changed and shows only those, and keeps the screen's palette, its
// brightness and its fade to and from black, which every plain blit onto it honours.
#pragma once

#include "Frame.h"

#include <stdint.h>

struct SDL_Surface;

class CScreenFrame : public CFrame
{
    DECLARE_CLASS_INFO(CScreenFrame, CFrame)

public:
    enum EFadeState
    {
        kFadeDone,
        kFadeIn,
        kFadeOut
    };

    static const int    kDirtyRectCapacity = 100;
    static const int    kScreenWidth = 800;         // the only mode the program asks for
    static const int    kScreenHeight = 600;

                        CScreenFrame();
                        ~CScreenFrame() override;

    // ---- drawing: each works locked or unlocked (a single call locks for itself) ------------
    // Blit and the fills record their destination as dirty; pixels, lines and blended fills
    // do not. A blit through the shared "Normal" type is brightened or darkened on the way.
    int                 Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect,
                             CBlitType* blitType) override;
    void                Clear() override;
    void                Fill(const CPixelColor& color) override;
    void                FillRect(const CRect& rect, const CPixelColor& color) override;   // opaque: SDL's fill
    void                DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color) override;
    void                DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                            float width) override;
    uint32_t            GetPixel(int x, int y) override;
    bool                GetPixelColor(int x, int y, CPixelColor& color) override;
    void                SetPixel(int x, int y, const CPixelColor& color) override;
    void                FillRectBlend(const CRect& rect, const CColorTable& remap) override;
    uint8_t*            GetPixelsForWrite(const CRect& area) override;
    void                ClearRect(const CRect& rect) override;                  // opaque black
    virtual void        DrawRectOutline(const CRect& rect, const CPixelColor& color);
    virtual void        DrawBevelRect(const CRect& rect, const CPixelColor& light, const CPixelColor& dark);

    // ---- the video mode ---------------------------------------------------------------------
    // Sets the SDL mode (full screen when the flag is set) and shapes the frame over it: the
    // frame depth is the frame's format, the surface depth what SDL is asked for; 32 bits draw
    // into a separate surface of the engine's byte order that Flip copies to the display.
    // False when SDL refuses the mode or the drawing surface; the references are only read.
    bool                SetVideoMode(int& width, int& height, int& frameDepth, int surfaceDepth);
    // 800 x 600 at the frame bit depth (from 32 falling back to 24, then 16); on success the
    // setting "Full Screen" is written. False, and nothing written, when no depth works: the
    // flag is then the old one and the old mode, when there was one, is set again.
    bool                SetFullScreen(bool on);
    bool                IsFullScreen() const                    { return m_FullScreen; }
    bool                GetFullScreenFlag() const               { return m_FullScreen; }
    bool                IsGreen6() const                        { return m_Green6; }
    int                 GetBackBufferCount() const              { return m_BackBufferCount; }
    bool                AreBuffersInVideoMemory() const         { return m_BuffersInVideoMemory; }
    SDL_Surface*        GetVideoSurface() const                 { return m_pVideoSurface; }
    SDL_Surface*        GetDrawingSurface() const               { return m_pDrawingSurface; }

    // ---- locking ----------------------------------------------------------------------------
    void                Lock();                 // plane 0 points at the drawing surface's pixels
    void                Unlock();
    bool                IsLocked() const                        { return m_Locked; }

    // ---- changed areas ----------------------------------------------------------------------
    // Records a changed area (right and bottom exclusive), clipped to the screen; empty,
    // inverted and off-screen areas are dropped, and so is anything once 100 are held.
    void                AddDirtyRect(const CRect& rect);
    // Shows the recorded areas (the whole screen when the pool overflowed, and the first time
    // after a new mode was set) and forgets them.
    void                Flip();
    // Whether the last Flip had anything to show: a recorded area, a new mode, or pixels set,
    // lines or blended fills drawn or pixels handed out for writing since the flip before (those
    // record no area). False means the picture on the display stayed exactly what it was. True
    // before the first Flip.
    bool                DidLastFlipChangePicture() const        { return m_LastFlipChanged; }
    int                 GetDirtyRectCount() const               { return m_DirtyCount; }
    // The recorded areas in list order (by top edge); index below GetDirtyRectCount.
    void                GetDirtyRect(int index, CRect& rect) const;

    // ---- brightness, palettes and the fade --------------------------------------------------
    void                SetBrightness(float brightness);        // never below 0
    float               GetBrightness() const                   { return m_Brightness; }
    float               GetEffectiveBrightness() const          { return m_Brightness * m_FadeLevel; }
    // The blit type a blit of the requested type runs with at the current brightness and fade.
    CBlitType*          SelectBlitType(CBlitType* requested);
    // The same choice for a brightness times fade level and a surface (green6 false: 5-5-5);
    // the chosen corrected type has its amount set.
    static CBlitType*   SChooseBlitType(CBlitType* requested, float effectiveBrightness, bool green6);
    // Makes the palette the screen's (entries 0 and 255 forced to black and white); only
    // entries 10 to 244 reach an 8-bit display unless all are asked for.
    void                ApplyPalette(CColorTable& palette, bool allEntries);
    // In full screen, steps the palette to the target over the milliseconds, redrawing the
    // frame (when one is given) after each step on screens deeper than 8 bits; then the target.
    void                FadePalette(CFrameInterface* frame, CRect* sourceRect, CRect* destinationRect,
                                    CBlitType* blitType, CColorTable& target, int milliseconds, bool allEntries);
    void                FadeToPalette(CFrameInterface* frame, CRect* sourceRect, CRect* destinationRect,
                                      CBlitType* blitType, int milliseconds);
    void                StartFadeOut(float seconds, float blackScreenLimit, bool wait);
    void                StartFadeIn(float seconds, bool wait);
    // Advances the fade; a screen left black longer than the limit starts fading in by itself.
    void                UpdateFade(float elapsedSeconds);
    // Redraws a snapshot of the screen through the fade until it ends (the millisecond clock).
    void                RunFadeToEnd();
    void                BeginOverlay()                          {}
    EFadeState          GetFadeState() const                    { return m_FadeState; }
    float               GetFadeLevel() const                    { return m_FadeLevel; }
    float               GetBlackScreenLimit() const             { return m_BlackScreenLimit; }

private:
    struct CDirtyRecord
    {
        int16_t         m_X, m_Y;               // SDL's rectangle: signed position
        uint16_t        m_Width, m_Height;      // unsigned size
        int16_t         m_Next;                 // next record of its list; -1 at the end
    };

    enum EChangedRows { kNoPlainCopy, kNothingChanged, kRowsChanged };

    void                AddDirtyArea(int left, int top, int right, int bottom);
    EChangedRows        FindChangedRows(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect,
                                        CBlitType* type, CRect& changedSource, CRect& changedDestination);
    void                ReleaseDirtyRecords();
    void                FillOpaque(const CRect& rect, const CPixelColor& color);
    void                FreeDrawingSurface();
    void                ShapeFrame(int frameDepth);
    void                Redraw(CFrameInterface* frame, CRect* sourceRect, CRect* destinationRect,
                               CBlitType* blitType);
    void                TakeSnapshot();

    SDL_Surface*        m_pVideoSurface;        // SDL's; null before the first mode
    SDL_Surface*        m_pDrawingSurface;      // the video surface, or our own 32-bit surface
    uint32_t*           m_pRowOffsets;          // owned; plane 0's table, kept while unlocked
    bool                m_Locked;               // plane 0 points at the drawing surface
    bool                m_FullScreen;           // the mode is (to be) full screen
    bool                m_Green6;               // false only on a 16-bit 5-5-5 surface
    bool                m_BuffersInVideoMemory; // always false here
    int                 m_BackBufferCount;      // always 0 here
    float               m_Brightness;           // the user's brightness, never below 0
    EFadeState          m_FadeState;
    float               m_FadeLevel;            // 1 the full picture, 0 black
    float               m_FadeDuration;         // seconds of the running fade
    float               m_FadeRemaining;        // seconds left of it
    float               m_BlackScreenLimit;     // seconds the screen may stay black
    CDirtyRecord        m_DirtyPool[kDirtyRectCapacity];
    int16_t             m_FirstDirty;           // sorted by top edge; -1 when empty
    int16_t             m_FirstFree;            // -1 when all 100 are dirty
    int                 m_DirtyCount;
    bool                m_WholeScreenPending;   // a new mode not yet shown: the next Flip shows it all
    bool                m_UnrecordedChange;     // pixels changed since the last Flip without a record
    bool                m_LastFlipChanged;      // the last Flip had something to show
    CFrame              m_Snapshot;             // the picture RunFadeToEnd redraws
};

// The singleton, created on first use and destroyed at exit.
CScreenFrame*   GetScreenFrame();
// Destroys the singleton now (the next GetScreenFrame makes a fresh one without a mode). Tests
// call it before they shut SDL's video down, which frees the surface the screen points at.
void            DestroyScreenFrame();
// Set once a video mode was asked for (by the mode itself or the screen settings); cleared when
// the screen frame is destroyed.
bool            IsScreenFrameReady();
void            MarkScreenFrameReady();
// When the screen is ready: SetFullScreen(false) or SetFullScreen(true); otherwise nothing.
void            SetWindowedMode();
void            SetFullScreenMode();

// Tells the game object that the mode changed (it resizes its back buffers and redraws): after
// leaving full screen to open a document and after a resolution change. Alt+Return reaches the
// game through the event pump instead. A hook replaces the game's answer (tests count the calls);
// null restores it.
typedef void (*ScreenModeChangedHook)();
void            SetScreenModeChangedHook(ScreenModeChangedHook hook);
void            NotifyScreenModeChanged();

// What sets the SDL video mode (SDL_SetVideoMode's arguments and result). Tests refuse some
// depths through it to follow the fallbacks; null restores SDL_SetVideoMode.
typedef SDL_Surface* (*VideoModeSetter)(int width, int height, int depth, uint32_t flags);
void            SetVideoModeSetter(VideoModeSetter setter);

// The millisecond clock of the palette fades and RunFadeToEnd. Tests drive their own; null
// restores GetTickCount.
typedef uint32_t (*ScreenClock)();
void            SetScreenClock(ScreenClock clock);
