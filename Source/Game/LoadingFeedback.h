// The loading display of the game's start: an animated sequence and a progress bar drawn straight
// onto the screen frame while the data loads. The game object calls it directly and installs it as
// the object read hook, so that it runs before every object read until loading ends.
#pragma once

#include "Object.h"
#include "PixelColor.h"

#include <stdint.h>

class CLoadingFeedbackDisplayOptions : public CObject
{
    DECLARE_CLASS_INFO(CLoadingFeedbackDisplayOptions, CObject)
public:
                        CLoadingFeedbackDisplayOptions();
                        ~CLoadingFeedbackDisplayOptions() override  { DestructOwnProperties(); }

    int32_t             m_SequenceToUse;        // index into the sequence list
    int32_t             m_XPosition;            // the animation's hot spot on the screen
    int32_t             m_YPosition;
    CPixelColor         m_FillColor;            // the progress bar
    CPixelColor         m_OutlineColor;         // the bar's frame
};

// "Loading Feedback Display Options" of the general objects, looked up once and class-checked at
// every call; a missing name, an object of another class or one that could not be loaded ends
// the program.
CLoadingFeedbackDisplayOptions* GetLoadingFeedbackDisplayOptions();

// Draws one step of the display when one is due: at most once every 50 ms, and only when the
// sequence's clock has reached another frame; the animation then advances by one frame and the bar
// shows the loaded frames and sequences against the loading total.
void                    DrawLoadingFeedback();

// The number of frames and sequences the start loads; 1 (no bar) until the game object sets it.
void                    SetLoadingTotal(uint32_t total);
uint32_t                GetLoadingTotal();

// Makes every call that much slower, so that a check on a real display can watch the loading
// display at work while the start loads (test seam; 0, the default, adds nothing).
void                    SetLoadingSlowDown(uint32_t milliseconds);

// Puts back the slow-down, the remembered draw time, shown frame and total (test seam).
void                    ResetLoadingFeedback();
