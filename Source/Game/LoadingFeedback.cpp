// The loading display and its tuning object.
#include "LoadingFeedback.h"

#include "Debug.h"
#include "EventPump.h"
#include "Frame.h"
#include "FrameList.h"
#include "ListChoiceProperty.h"
#include "NamedGeneralObject.h"
#include "PropertyTypes.h"
#include "Rect.h"
#include "ScreenFrame.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "ValueProperties.h"

#include <unistd.h>

namespace {

// Shows an animation and a progress bar while lists load, driven by repeated calls to
// DrawLoadingFeedback. That function limits the rate and blocks re-entry, then DrawStep paints one
// step from the options object's sequence, position and colours. Progress is the loaded entries of
// the sequence and frame lists against the total from SetLoadingTotal. The state between calls
// lives in the globals below, which ResetLoadingFeedback puts back to their starting values.
const uint32_t kMinimumMilliseconds = 50;       // a call this soon after the last one does nothing
const int kBarLeft = 300;
const int kBarTop = 565;
const int kBarBottom = 575;
const int kBarWidth = 200;

uint32_t g_LastDrawTime = 0;
uint32_t g_ShownFrame = 0;
// 1 or less means no usable total: the outline is drawn without a fill.
uint32_t g_LoadingTotal = 1;
bool     g_Drawing = false;                     // the hook may run inside the reads this display makes
uint32_t g_SlowDownMilliseconds = 0;

uint32_t CountLoadedEntries(CVirtualArray* list)
{
    uint32_t loaded = 0;
    const uint32_t count = list->GetCount();
    for (uint32_t i = 0; i < count; ++i)
        if (list->IsItemLoaded(i))
            ++loaded;
    return loaded;
}

// Everything after the timing rule: the animation's next frame and the bar.
void DrawStep(uint32_t now)
{
    if (!IsScreenFrameReady())
        return;
    CLoadingFeedbackDisplayOptions* options = GetLoadingFeedbackDisplayOptions();
    CSequenceList* sequences = GetSequenceList();
    const uint32_t count = sequences->GetCount();
    if (count == 0)
        return;
    // An index past the end shows the first sequence, as the list answers.
    uint32_t index = options->m_SequenceToUse >= 0 ? uint32_t(options->m_SequenceToUse) : 0;
    if (index >= count)
        index = 0;
    // A sequence being read right now (the hook runs inside reads) cannot be drawn yet.
    if (!sequences->IsItemLoaded(index) && sequences->GetItemFlags(index) != 0)
        return;
    CSequence* sequence = sequences->GetItem(index);
    if (!sequence)
        return;
    const uint32_t frameCount = sequence->GetFrameCount();
    if (frameCount == 0)
        return;
    // The clock only decides whether to draw. With 8 frames at 10 per second, 2500 ms gives 25 % 8
    // = 1: if frame 1 is showing nothing happens, but if frame 5 is showing, frame 6 comes next,
    // not 1.
    const uint32_t dueFrame = uint32_t(double(now) * double(sequence->GetFramesPerSecond()) / 1000.0) % frameCount;
    if (dueFrame == g_ShownFrame)
        return;

    // Pumped before the lock, so events are not handled while the screen is locked.
    PumpEvents();
    CScreenFrame* screen = GetScreenFrame();
    screen->Lock();
    // The >= also covers a switch to a shorter sequence: 11 left from a longer one wraps to 0 when
    // there are 8 frames.
    g_ShownFrame = g_ShownFrame + 1 >= frameCount ? 0 : g_ShownFrame + 1;

    const int32_t x = options->m_XPosition;
    const int32_t y = options->m_YPosition;
    CRect bounds;
    sequence->GetBounds(bounds);
    bounds.Set(bounds.left + x, bounds.top + y, bounds.right + x, bounds.bottom + y);
    // The whole sequence's bounds are cleared, so nothing of the previous frame remains around a
    // smaller one.
    screen->ClearRect(bounds);
    if (CFrame* frame = sequence->GetFrame(g_ShownFrame))
        screen->BlitAt(frame, x, y, GetNormalBlitType());

    const uint32_t loaded = CountLoadedEntries(sequences) + CountLoadedEntries(GetFramesList());
    // This test also keeps a total of 0 out of the division.
    if (g_LoadingTotal > 1) {
        uint32_t percent = uint32_t(double(loaded) / double(g_LoadingTotal) * 100.0);
        // Lists that grew since the total was taken would run the bar past its frame.
        if (percent > 100)
            percent = 100;
        // Multiplying before dividing keeps the integer result: 150 of 400 loaded is 37 percent,
        // 37 * 200 / 100 = 74, so the fill ends at x = 374.
        screen->FillRectLTRB(kBarLeft, kBarTop, kBarLeft + int(percent) * kBarWidth / 100, kBarBottom,
                             options->m_FillColor);
    }
    // One pixel outside the fill area on each side, so the outline does not cover the bar.
    screen->DrawRectOutlineLTRB(kBarLeft - 1, kBarTop - 1, kBarLeft + kBarWidth + 1, kBarBottom + 1,
                                options->m_OutlineColor);
    screen->Unlock();
    screen->Flip();
}

} // namespace

// The position and colour values here repeat those in the constructor; change both together.
IMPLEMENT_CLASS_INFO(CLoadingFeedbackDisplayOptions, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Sequence To Use", nullptr, m_SequenceToUse, PROPERTY_SHOWN, GetSequenceList(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CIntProperty, "X Positon", "Pixels", m_XPosition, PROPERTY_SHOWN, 400, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Y Positon", "Pixels", m_YPosition, PROPERTY_SHOWN, 300, nullptr, 0, 0);
    CLASS_PROPERTY(CColorProperty, "Outline Color", nullptr, m_OutlineColor, PROPERTY_SHOWN, 25, 50, 200, 255, nullptr)
        ->SetHasAlpha(true);
    CLASS_PROPERTY(CColorProperty, "Fill Color", nullptr, m_FillColor, PROPERTY_SHOWN, 15, 15, 150, 255, nullptr)
        ->SetHasAlpha(true);
}

CLoadingFeedbackDisplayOptions::CLoadingFeedbackDisplayOptions()
    : m_SequenceToUse(0),
      m_XPosition(400),
      m_YPosition(300),
      m_FillColor(15, 15, 150, 255),
      m_OutlineColor(25, 50, 200, 255)
{
}

CLoadingFeedbackDisplayOptions* GetLoadingFeedbackDisplayOptions()
{
    static TNamedGeneralObject<CLoadingFeedbackDisplayOptions> s_Options("Loading Feedback Display Options");
    return s_Options.Get();
}

void DrawLoadingFeedback()
{
    if (g_Drawing)
        return;
    // Sleeps before the interval check, so calls that draw nothing are slowed too.
    if (g_SlowDownMilliseconds)
        usleep(useconds_t(g_SlowDownMilliseconds) * 1000);
    const uint32_t now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: last 0xFFFFFFF0 and now 10 give
    // 26. A difference of 50 is still skipped, 51 draws.
    if (now - g_LastDrawTime <= kMinimumMilliseconds)
        return;
    g_Drawing = true;
    DrawStep(now);
    // Stored even when DrawStep returned early, so a failed attempt also waits out the interval.
    // The time is from before the drawing, which therefore counts towards it.
    g_LastDrawTime = now;
    g_Drawing = false;
}

void SetLoadingTotal(uint32_t total)
{
    g_LoadingTotal = total;
}

uint32_t GetLoadingTotal()
{
    return g_LoadingTotal;
}

void SetLoadingSlowDown(uint32_t milliseconds)
{
    g_SlowDownMilliseconds = milliseconds;
}

void ResetLoadingFeedback()
{
    g_SlowDownMilliseconds = 0;
    g_LastDrawTime = 0;
    g_ShownFrame = 0;
    g_LoadingTotal = 1;
    g_Drawing = false;
}
