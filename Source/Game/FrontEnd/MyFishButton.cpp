// A fish kind's button on the Zu Zode screen: its unlock state from the player's progress, the
// opening sequence after a level that raised it, its drawing and the release of a fish.
#include "MyFishButton.h"

#include "AggRenderingBufferFrameProperty.h"
#include "Audio.h"
#include "AudioArray.h"
#include "BlitTrans.h"
#include "BoardSet.h"
#include "BrinewickRules.h"
#include "FishStyleSheet.h"
#include "Frame.h"
#include "FrameList.h"
#include "MyFishOptions.h"
#include "MyFishWindow.h"
#include "OffsetClippedProxyFrame.h"
#include "PlayerStats.h"
#include "Playfield.h"
#include "ScreenWindow.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "Stats.h"
#include "TrackedAllocator.h"
#include "Tutorials.h"

#include <math.h>

namespace {

// Index of the "Standard" set, shared by all buttons; -1 means it has not been looked up yet. It
// goes stale if the sets are reordered, until SForgetStandardSetIndex is called.
int32_t g_StandardSetIndex = -1;

// The light may lie this far outside the button.
const int kLightClipMargin = 100;

// Takes the signed index as the game rules store it; the cast turns -1 into 4294967295.
void PlayRulesCue(int32_t cue)
{
    // A negative index lies past the end of the list and plays nothing.
    GetAudioArray().PlayByIndex(uint32_t(cue), CAudioPlayParams::SPlain());
}

// Returns null for an index outside the list, and the drawing code then leaves that picture out.
CFrame* OptionFrame(int32_t index)
{
    CFrameList* frames = GetFramesList();
    if (index < 0 || uint32_t(index) >= frames->GetCount())
        return nullptr;
    return frames->GetItem(uint32_t(index));
}

CSequence* OptionSequence(int32_t index)
{
    CSequenceList* sequences = GetSequenceList();
    if (index < 0 || uint32_t(index) >= sequences->GetCount())
        return nullptr;
    return sequences->GetItem(uint32_t(index));
}

// Null for an index past the last kind, so callers must test the result.
CFishStyleSheet* Kind(uint32_t index)
{
    CFishStyleSheetArray* kinds = GetFishStyleSheetArray();
    return index < kinds->GetCount() ? kinds->GetItem(index) : nullptr;
}

// Callers act only on a result above 0.
int32_t TutorialIndex(const char* name)
{
    return GetTutorialArray()->FindIndex(name, -1);
}

} // namespace

// The next UpdateUnlockStateFromStats with a current player looks the index up again.
void CMyFishButton::SForgetStandardSetIndex()
{
    g_StandardSetIndex = -1;
}

// The direction says on which side of the button the lights sit and where a fish is released. With
// progressGained the button first shows the state before the last level and Update later reveals
// the new one.
CMyFishButton::CMyFishButton(CJWindow* parent, uint32_t kindIndex, const CPoint& direction, bool progressGained)
    : CJButton(parent),
      m_KindIndex(kindIndex),
      m_Direction(direction),
      m_LightCount(0),
      m_LitCount(0),
      m_NextToUnlock(0),
      m_JustUnlocked(0),
      m_FlashCountdown(0.0f),
      m_UnlockAnimationPosition(-1.0f)
{
    CMyFishOptions* options = GetMyFishOptions();
    // One countdown covers the wait and the flashing: with a wait of 1 second and 2 seconds of
    // flashing it starts at 3, and the flashing begins once it falls below 2.
    if (progressGained)
        m_FlashCountdown = options->m_FlashNewFishAfter + options->m_FlashNewFishFor;

    CFrame* active = OptionFrame(options->m_FishButtonActive);
    SetImages(active, active, OptionFrame(options->m_FishButtonHover), false, 0, 0);
    SetDisabledImage(OptionFrame(options->m_FishButtonInactive));

    // The tooltip reads "name: information" in the translated texts.
    if (CFishStyleSheet* kind = Kind(kindIndex)) {
        CJString tip = kind->m_Name.GetTranslated();
        tip += ": ";
        tip += kind->m_Information.GetTranslated();
        SetToolTip(&tip, 0);
    }
    UpdateUnlockStateFromStats(progressGained, true);
}

CMyFishButton::~CMyFishButton() {}

// ---- the unlock state ----------------------------------------------------------------------------

void CMyFishButton::UpdateUnlockStateFromStats(bool showPrevious, bool full)
{
    // Stays 0 without a current player or without a record for the set, which counts as no
    // progress.
    uint32_t completed = 0;
    CStats& stats = GetStats();
    if (CPlayerStats* player = stats.GetCurrentPlayer()) {
        // Progress on this screen always counts the "Standard" set, whichever set is selected.
        if (g_StandardSetIndex < 0)
            g_StandardSetIndex = int32_t(GetStandardBoardSetIndex());
        if (CPlayerStatsForBoardSet* record = player->GetBoardSetStats(g_StandardSetIndex))
            completed = record->m_HighestBoardCompleted;
    }
    // Steps back one level to show the state before the last win. The test for 0 keeps the
    // unsigned count from wrapping round to a huge value.
    if (showPrevious && completed > 0)
        --completed;
    UpdateUnlockState(completed, full);
}

// Kinds unlock in list order. With 3 unlocked and a remainder of 2, kinds 0 to 2 are enabled, kind
// 3 shows its required lights with 2 lit, and later kinds show theirs all dark. Passing full as
// false gives the in-between look used while flashing.
void CMyFishButton::UpdateUnlockState(uint32_t levelsCompleted, bool full)
{
    uint32_t remainder = 0;
    const uint32_t unlocked = GetFishStyleSheetArray()->GetUnlockedCount(levelsCompleted, &remainder);
    m_LightCount = 0;
    m_LitCount = 0;
    m_NextToUnlock = (m_KindIndex == unlocked && full) ? 1 : 0;
    // A remainder of 0 means that the latest level completed the last unlocked kind. The test for
    // unlocked above 0 keeps unlocked - 1 from wrapping.
    m_JustUnlocked = (unlocked > 0 && m_KindIndex == unlocked - 1 && remainder == 0) ? 1 : 0;
    CFishStyleSheet* kind = Kind(m_KindIndex);
    const uint32_t required = kind ? kind->m_LevelsRequiredToUnlock : 0;
    if (m_KindIndex < unlocked) {
        SetEnabled(true);
    } else {
        SetEnabled(false);
        m_LightCount = required;
        if (m_KindIndex == unlocked)
            m_LitCount = remainder;
    }
    // Drawn with full lights: the step that unlocked it, not yet the unlocked button.
    if (!full && m_JustUnlocked) {
        // Overrides the enabled state set above, so this has to come after it.
        SetEnabled(false);
        m_LightCount = required;
        m_LitCount = required;
    }
}

// The next kind shows its own picture even with no light lit, but only in the full state, because
// m_NextToUnlock is 0 otherwise.
bool CMyFishButton::ShowsUnknownFish() const
{
    return !IsEnabled() && m_LitCount == 0 && !m_NextToUnlock;
}

// ---- the opening sequence ------------------------------------------------------------------------

void CMyFishButton::Update(float seconds)
{
    // Zero means that no opening sequence is running.
    if (m_FlashCountdown != 0.0f) {
        CMyFishOptions* options = GetMyFishOptions();
        m_FlashCountdown -= seconds;
        if (m_FlashCountdown >= 0.0f) {
            if (m_FlashCountdown < options->m_FlashNewFishFor) {
                // The flag is kept outside the button, so when several buttons flash together only
                // the first one plays the cue.
                if (!HasFishProgressSoundPlayed()) {
                    SetFishProgressSoundPlayed();
                    PlayRulesCue(GetGameRules()->m_FishProgressFlashingAudio);
                }
                // The phase flips every tenth of a second: 1.24 rounds to 12 and gives false, 1.14
                // rounds to 11 and gives true. True draws the previous level in full, false the
                // current level in its in-between look, so a newly lit light blinks.
                const bool phase = (lroundf(m_FlashCountdown * 10.0f) % 2) != 0;
                UpdateUnlockStateFromStats(phase, phase);
            }
        } else {
            // The exact zero ends the sequence, so the cues and the tutorial below are not
            // repeated in the next step.
            m_FlashCountdown = 0.0f;
            UpdateUnlockStateFromStats(false, true);
            // The two cues exclude each other here: in the full state a just unlocked kind is
            // enabled and has no lit lights.
            if (m_LitCount != 0)
                PlayRulesCue(GetGameRules()->m_NewFishPartialyEnabledAudio);
            if (m_JustUnlocked) {
                PlayRulesCue(GetGameRules()->m_NewFishEnabledAudio);
                if (!IsMyFishWindowClosing()) {
                    const int32_t tutorial = TutorialIndex("Spawn Zu Zode");
                    if (tutorial > 0)
                        ShowTutorialOnceForRect(tutorial, GetAbsoluteRect(), false);
                }
                // Starts the animation, which the block below already advances in this same step.
                m_UnlockAnimationPosition = 0.0f;
            }
        }
    }
    // The position counts frames, not seconds, and is negative while nothing plays. At 15 frames
    // per second a step of 0.1 seconds adds 1.5. A missing sequence, or reaching the frame count,
    // sets it back to -1.
    if (m_UnlockAnimationPosition >= 0.0f) {
        CSequence* animation = OptionSequence(GetMyFishOptions()->m_FishUnlocked);
        if (!animation) {
            m_UnlockAnimationPosition = -1.0f;
        } else {
            m_UnlockAnimationPosition += animation->GetFramesPerSecond() * seconds;
            if (m_UnlockAnimationPosition >= float(animation->GetFrameCount()))
                m_UnlockAnimationPosition = -1.0f;
        }
    }
    CJButton::Update(seconds);
}

// ---- drawing -------------------------------------------------------------------------------------

void CMyFishButton::Draw(COffsetClippedProxyFrame* frame)
{
    if (!(GetTotalScale() > 0.0f))
        return;
    // The picture goes first, so whatever the base button paints lies over it.
    DrawPicture(frame);
    CJButton::Draw(frame);
    // The old bounds are kept to be restored after the lights, which may sit outside the button. A
    // clip from 50 to 150 is widened to -50 to 250.
    CRect clip;
    frame->GetBounds(clip);
    CRect widened;
    widened.Set(clip.left - kLightClipMargin, clip.top - kLightClipMargin, clip.right + kLightClipMargin,
                clip.bottom + kLightClipMargin);
    frame->SetClipRect(widened);
    DrawLights(frame);
    frame->SetClipRect(clip);
    DrawUnlockAnimation();
}

void CMyFishButton::DrawPicture(COffsetClippedProxyFrame* frame)
{
    CMyFishOptions* options = GetMyFishOptions();
    const int w = GetWidth();
    const int h = GetHeight();
    if (ShowsUnknownFish()) {
        if (CFrame* unknown = OptionFrame(options->m_UnknownFish))
            frame->BlitAt(unknown, w / 2, h / 2, &CBlitTrans::SInstance());
        return;
    }
    CFishStyleSheet* kind = Kind(m_KindIndex);
    // Icon sequence 0 stands for no icon.
    if (!kind || kind->m_IconSequence == 0)
        return;
    CSequence* icon = OptionSequence(kind->m_IconSequence);
    CFrame* picture = icon ? icon->GetFrameAtFraction(kind->m_IconFrame) : nullptr;
    if (!picture)
        return;
    const CPixelColor tint = IsEnabled() ? CPixelColor(255, 255, 255, 255) : options->m_DisabledColor;
    CBlitXParams params(picture, float(w / 2 + kind->m_IconOffset.x), float(h / 2 + kind->m_IconOffset.y), 0.0f,
                        kind->m_IconScale, kind->m_IconScale, tint, 0, 0.0f, 0.0f, 1);
    // The icon is drawn unsmoothed; the game's smoothing setting comes back afterwards.
    const int smoothing = g_BlitXSmoothing;
    g_BlitXSmoothing = 0;
    frame->BlitX(params);
    g_BlitXSmoothing = smoothing;
}

// Lays the lights out in one line centred on the button. With a height of 100, 3 lights and a
// spacing of 10, the first centre is at (100 - 20) / 2 = 40 and the others at 50 and 60.
void CMyFishButton::DrawLights(COffsetClippedProxyFrame* frame)
{
    if (m_LightCount == 0)
        return;
    CMyFishOptions* options = GetMyFishOptions();
    CFrame* on = OptionFrame(options->m_FishLightOn);
    CFrame* off = OptionFrame(options->m_FishLightOff);
    const int w = GetWidth();
    const int h = GetHeight();
    const int d = options->m_DotYSpacing;
    const int o = options->m_DotXOffset;
    const int c = int(m_LightCount);
    int x, y, stepX, stepY;
    // A horizontal direction puts the lights in a column beside the button; otherwise they form a
    // row above or below it. If both parts are set, x wins.
    if (m_Direction.x != 0) {
        x = w / 2 + o * m_Direction.x;
        y = (h - d * (c - 1)) / 2;
        stepX = 0;
        stepY = d;
    } else {
        x = (w - d * (c - 1)) / 2;
        y = h / 2 + o * m_Direction.y;
        stepX = d;
        stepY = 0;
    }
    // The positions are the lights' centres.
    if (off) {
        // Lit lights are shifted by half the size of the dark picture too, so both pictures need
        // the same size to line up.
        x -= off->GetWidth() / 2;
        y -= off->GetHeight() / 2;
    }
    for (int i = 0; i < c; ++i) {
        // The lit lights come first, from the top or from the left.
        CFrame* light = uint32_t(i) < m_LitCount ? on : off;
        if (light)
            frame->BlitAt(light, x + i * stepX, y + i * stepY, &CBlitTrans::SInstance());
    }
}

// Draws straight into the screen's frame in absolute coordinates, so the clip of the button's own
// frame does not cut it off.
void CMyFishButton::DrawUnlockAnimation()
{
    if (m_UnlockAnimationPosition < 0.0f)
        return;
    CSequence* animation = OptionSequence(GetMyFishOptions()->m_FishUnlocked);
    CScreenWindow* screen = CScreenWindow::GetInstance();
    CFrame* target = screen ? screen->GetDrawingFrame() : nullptr;
    // The cast drops the fraction: position 2.7 shows frame 2.
    CFrame* picture = animation ? animation->GetFrame(uint32_t(m_UnlockAnimationPosition)) : nullptr;
    if (!target || !picture)
        return;
    const CRect& rect = GetAbsoluteRect();
    target->BlitAt(picture, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, animation->GetBlitType());
}

// ---- pressing ------------------------------------------------------------------------------------

CPoint CMyFishButton::GetReleasePoint() const
{
    // The direction's sign picks the side: for a button from x 100 to 160, an offset of 50 and a
    // direction of -1, the fish appears at x 80.
    CMyFishOptions* options = GetMyFishOptions();
    const CRect& rect = GetAbsoluteRect();
    CPoint point;
    point.x = (rect.left + rect.right) / 2 + options->m_SpawnXOffset * m_Direction.x;
    point.y = (rect.top + rect.bottom) / 2 + options->m_SpawnYOffset * m_Direction.y;
    return point;
}

void CMyFishButton::Activate()
{
    PlayRulesCue(GetGameRules()->m_ZuZodeSpawnPressedAudio);
    const CPoint point = GetReleasePoint();
    // Without a playfield no fish is released, though the cue has already played.
    if (CBrinewickPlayfield* playfield = GetCurrentPlayfield())
        playfield->SpawnFish(&point, int32_t(m_KindIndex));
    const int32_t spawnTutorial = TutorialIndex("Spawn Zu Zode");
    // Pressing the button is what this tutorial teaches, so it closes now; a different open
    // tutorial stays.
    if (spawnTutorial > 0 && GetOpenTutorialIndex() == spawnTutorial)
        CloseTutorialWindow();
    CJButton::Activate();
}
