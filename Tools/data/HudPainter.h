// The heads-up display's pictures: the panel beside the board, the escalation scale that slides
// up out of it, the frames of the time bar, the net of the clear power-up in its states and the
// net cursor. Light from the top left, brass on dark sea glass like the window theme.
#pragma once

#include "PictureRecipe.h"

class CHudPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CHudPainter, CPicturePainter)
public:
                        CHudPainter();
                        ~CHudPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    enum EPiece {
        PIECE_PANEL,            // 150 x 216: the top 60 rows clear for the scale, the panel below
        PIECE_SCALE,            // 150 x 60: a tab with eight rising steps
        PIECE_TIME_BAR,         // 150 x 216: the bar in the panel's groove, "Fraction" of it full
        PIECE_NET_EMPTY,        // 40 x 40: the dim net
        PIECE_NET_FILLING,      // 40 x 40: the net, "Fraction" of it glowing from the bottom
        PIECE_NET_CHARGED,      // 40 x 40: the bright net, a sparkle at "Fraction" of a turn
        PIECE_NET_FLASH,        // 40 x 40: the bright net in a halo pulsing with "Fraction"
        PIECE_NET_HOVER,        // 40 x 40: the bright net in a golden ring, sparkle at "Fraction"
        PIECE_NET_CURSOR        // 32 x 32: the net on its handle
    };

    int32_t             m_Piece;
    float               m_Fraction;         // 0 to 1, by piece
    CPixelColor         m_Main;             // the panel's glass
    CPixelColor         m_Second;           // brass
    CPixelColor         m_Glow;             // the net's light
};
