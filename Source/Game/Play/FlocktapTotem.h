// The score totem of a player's column on the competitive results screen: a picture that rises
// out of a mouth in proportion to the player's share of the winning score, the winner's a little
// further, beside a fill picture tinted in the player's outline colour. One element of a frame
// overlay set, made by class name from the overlay data.
//
// The set is drawn once per player, so the element does not know the player itself: the results
// screen hands the three draw parameters over just before it draws each player's column.
#pragma once

#include "FrameOverlayOptions.h"
#include "Point.h"

#include <stdint.h>

class CFrameOverlayFlocktapTotem : public CFrameOverlayOverlay
{
    DECLARE_CLASS_INFO(CFrameOverlayFlocktapTotem, CFrameOverlayOverlay)
public:
                        CFrameOverlayFlocktapTotem();
                        ~CFrameOverlayFlocktapTotem() override  { DestructOwnProperties(); }

    // The mouth at "Totem Center", the tinted fill at "Fill Position", then the totem at its
    // offset below the centre, cut off below the clip line.
    void                Draw(CFrameOverlayDrawContext& context) override;

    // The player slot of the rules whose outline colour tints the fill, the fill fraction (the
    // player's total over the winning total, 0 to 1) and the winner's progress (0 to 1; 0 while
    // the winner is not yet shown). Shared by every totem; kept between frames and levels.
    static void         SetDrawParameters(int32_t playerSlot, float fill, float winnerProgress);
    static int32_t      GetPlayerSlot();
    static float        GetFill();
    static float        GetWinnerProgress();
    // Back to the start values: slot 0, full, no winner progress (test seam).
    static void         SResetDrawParameters();

    // How far below "Totem Center" y the totem's hot spot goes for the fill and the progress.
    int32_t             GetTotemOffset(float fill, float winnerProgress) const;

    CPoint              m_TotemCenter;          // the mouth's hot spot and the totem's rest
    int32_t             m_TotemFrame;           // frame-list indexes
    int32_t             m_MouthFrame;
    CPoint              m_FillPosition;         // the fill's hot spot
    int32_t             m_FillFrame;
    int32_t             m_TotemWinnerBoost;     // pixels: the winner's extra rise
    int32_t             m_TotemRetractAmount;   // pixels: below the rest with no score at all
    int32_t             m_TotemClipY;           // pixels below the centre where the totem is cut off
    uint32_t            m_NoWinnerBoost;        // true: the winner rises no further
};
