// The painter of the board's own pictures, each one cell of 40 x 40 with its hot spot at the top
// left: the wooden crates that hold tiles, the iron-banded strong crates, the opened crates on
// sand, the chains of locked cells, the marks of cells without a move, the selection and hover
// rings, and the rock and coral rims of the cells that are not played.
#pragma once

#include "PictureRecipe.h"

class CBoardPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CBoardPainter, CPicturePainter)
public:
    enum EPiece
    {
        PIECE_CRATE, PIECE_STRONG_CRATE, PIECE_BROKEN_CRATE, PIECE_LOCK, PIECE_DOUBLE_LOCK, PIECE_NO_MOVE,
        PIECE_SELECTED, PIECE_HOVER, PIECE_EDGE, PIECE_COUNT
    };

                        CBoardPainter();
                        ~CBoardPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    int32_t             m_Piece;            // EPiece
    int32_t             m_Variant;          // crates: which planks, brace and knots; broken crates: the shards
    int32_t             m_Sides;            // rims: the playable side neighbours, 1 up, 2 right, 4 down, 8 left
    CPixelColor         m_Main;             // wood, iron, rock or the ring's colour
    CPixelColor         m_Second;           // bands, sand, coral or the ring's glow
};
