// The slide show: whole-screen pictures shown while the program starts, before the main loop
// runs. Each picture is centred on a cleared screen and faded in, stays until a key, a click or
// its display time, and is faded out when the next one comes or the show finishes. The show runs
// its own small loops (pumping events, redrawing, flipping) since no game loop runs yet.
#pragma once

#include "MemoryPool.h"
#include "Rect.h"

#include <stdint.h>

class CBlitType;
class CFrame;
class CFrameInterface;
class CFrameOverlayOptions;
class CTextSubstitutionList;

// A picture of the show and whether the show owns it.
class SlideImage : public CPooledClassBase
{
public:
                        SlideImage(CFrame* frame, bool owned) : m_pFrame(frame), m_Owned(owned) {}
                        ~SlideImage()                           { Release(); }
                        SlideImage(const SlideImage&) = delete;
    SlideImage&         operator=(const SlideImage&) = delete;

    // Deletes the frame when owned; the pointer is cleared either way.
    void                Release();

    CFrame*             m_pFrame;           // null once released
    bool                m_Owned;            // the show deletes the frame
};

class CSlideShow
{
public:
                        CSlideShow();
                        ~CSlideShow();                          // the current image goes, not faded
                        CSlideShow(const CSlideShow&) = delete;
    CSlideShow&         operator=(const CSlideShow&) = delete;

    // A frame the caller keeps owning.
    void                ShowFrame(CFrame* frame, CFrameOverlayOptions* overlays, const CTextSubstitutionList* argument);
    // The frame loaded by name at the screen's depth, owned by the show; false, with nothing
    // shown, when it does not load.
    bool                ShowFrameByName(const char* folder, const char* name, CFrameOverlayOptions* overlays);
    // Every frame of the frame list whose name contains the text in any case, in list order,
    // each with the overlay set of the same name when there is one. Each waits for the one before.
    void                ShowListItem(const char* text);
    // The common path; takes the image over. Finishes the picture before, then fades this one in.
    void                Show(SlideImage* image, CFrameOverlayOptions* overlays, const CTextSubstitutionList* argument);
    // Waits for input or the display time, fades the picture out and releases it.
    void                Finish();
    // The display time counts from the end of the previous wait; a key ends the wait, and so does
    // a mouse button that was not already down when the wait began.
    void                WaitForInput();
    // Draws the current picture on the screen and shows it in every display buffer.
    void                DrawToScreen();

    float               GetDisplayTime() const                  { return m_DisplayTime; }
    uint32_t            GetLastWaitEnd() const                  { return m_LastWaitEnd; }
    void                SetUseGamePalette(bool use)             { m_UseGamePalette = use ? 1 : 0; }
    CFrame*             GetCurrentFrame() const;                // null when idle
    bool                OwnsCurrentFrame() const;
    const CRect&        GetSourceRect() const                   { return m_SourceRect; }
    const CRect&        GetDestinationRect() const              { return m_DestinationRect; }
    CBlitType*          GetBlitType() const                     { return m_pBlitType; }

private:
    // Clears the frame and draws the picture centred on it, remembering the rectangles and the
    // blit type for the palette fades.
    void                DrawPicture(CFrameInterface* frame);
    void                ReleaseCurrentImage();

    uint32_t            m_LastWaitEnd;      // tick at which the last wait ended; 0: none yet
    float               m_DisplayTime;      // seconds a picture stays without input
    CRect               m_SourceRect;       // of the last drawing
    CRect               m_DestinationRect;
    CBlitType*          m_pBlitType;        // of the last drawing; null before it
    SlideImage*         m_pCurrentImage;    // owned; null when idle
    int32_t             m_UseGamePalette;   // palette fades go to the game palette
};

// One frame shown by a slide show made for it alone: no wait before and no fade out after.
void        ShowFrameOnce(CFrame* frame);

// The millisecond clock of the waits and fades; tests drive their own. Null restores GetTickCount.
typedef uint32_t (*SlideShowClock)();
void        SetSlideShowClock(SlideShowClock clock);

// Counts a drawn frame for the game object, which installs it while it exists; null: none.
typedef void (*SlideShowFrameCounter)();
void        SetSlideShowFrameCounter(SlideShowFrameCounter counter);
