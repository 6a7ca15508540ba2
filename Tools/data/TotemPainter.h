// The competitive results' score totem: a carved driftwood pole with a fish on top, the giant clam
// it rises out of, and a white band on the clam's lip that the game tints with the player's colour.
// The pictures are drawn for centred hot spots: the pole's foot lies "Clip" pixels below the
// centre of both the pole and the clam, which is where the clam's opening lies, so that an
// overlay cutting the pole off at that line lets it rise out of the clam.
#pragma once

#include "PictureRecipe.h"

class CTotemPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CTotemPainter, CPicturePainter)
public:
                        CTotemPainter();
                        ~CTotemPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    enum EPiece {
        PIECE_POLE,             // fills the picture
        PIECE_MOUTH,            // the clam's opening "Clip" pixels below the centre, nothing above it
        PIECE_FILL              // a white band filling the picture, greyer at its rim
    };

    int32_t             m_Piece;
    int32_t             m_Clip;             // pixels from the picture's centre to the opening
    CPixelColor         m_Main;             // the wood, the shell
    CPixelColor         m_Second;           // the carvings' paint, the clam's inside
};
