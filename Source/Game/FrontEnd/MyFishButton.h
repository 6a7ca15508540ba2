// A fish kind's button on the Zu Zode screen. A locked kind shows the picture of an unknown fish
// or, when it is the next to unlock or has progress towards it, its own picture darkened, with one
// progress light per level it needs, lit for the levels already completed towards it. An unlocked
// kind shows its picture and releases a fish of the kind into the scene when pressed. After a
// level that raised the player's progress the button first shows the old state, then flashes
// between old and new, and settles on the new state with its sounds.
#pragma once

#include "JButton.h"
#include "Point.h"

#include <stdint.h>

class CMyFishButton : public CJButton
{
public:
    // direction: outward from the screen edge, (0, 1) top row, (1, 0) left column, (-1, 0) right.
                        CMyFishButton(CJWindow* parent, uint32_t kindIndex, const CPoint& direction,
                                      bool progressGained);
                        ~CMyFishButton() override;

    void                Update(float seconds) override;
    void                Draw(COffsetClippedProxyFrame* frame) override;
    void                Activate() override;

    // Takes the player's completed "Standard" levels (one less with showPrevious) into the state.
    void                UpdateUnlockStateFromStats(bool showPrevious, bool full);
    void                UpdateUnlockState(uint32_t levelsCompleted, bool full);

    uint32_t            GetKindIndex() const                { return m_KindIndex; }
    const CPoint&       GetDirection() const                { return m_Direction; }
    uint32_t            GetLightCount() const               { return m_LightCount; }
    uint32_t            GetLitCount() const                 { return m_LitCount; }
    bool                IsNextToUnlock() const              { return m_NextToUnlock != 0; }
    bool                IsJustUnlocked() const              { return m_JustUnlocked != 0; }
    float               GetFlashCountdown() const           { return m_FlashCountdown; }
    float               GetUnlockAnimationPosition() const  { return m_UnlockAnimationPosition; }
    // Whether the button shows the unknown-fish picture rather than the kind's own.
    bool                ShowsUnknownFish() const;
    // Where a press releases its fish, in screen coordinates.
    CPoint              GetReleasePoint() const;

    // The "Standard" set's index is looked up once; tests that rebuild the sets forget it.
    static void         SForgetStandardSetIndex();

private:
    void                DrawPicture(COffsetClippedProxyFrame* frame);
    void                DrawLights(COffsetClippedProxyFrame* frame);
    void                DrawUnlockAnimation();

    uint32_t            m_KindIndex;
    CPoint              m_Direction;
    uint32_t            m_LightCount;
    uint32_t            m_LitCount;
    int32_t             m_NextToUnlock;
    int32_t             m_JustUnlocked;
    float               m_FlashCountdown;           // seconds of the opening sequence left; 0: none
    float               m_UnlockAnimationPosition;  // frames; -1: not playing
};
