// The editors' own pictures: the asset browser's big folder icons (a folder, and a folder with an
// arrow back up to its parent) and the polygon editor's pointers, a fine cross-hair whose centre is
// the point the editor acts on, with a small badge in its lower right saying what a click does.
#pragma once

#include "PictureRecipe.h"

class CEditorPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CEditorPainter, CPicturePainter)
public:
                        CEditorPainter();
                        ~CEditorPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    enum EPiece {
        PIECE_PARENT_FOLDER,    // a folder with an arrow pointing up
        PIECE_LARGE_FOLDER,     // a folder
        PIECE_ADD_POINT,        // cross-hair, "+" badge
        PIECE_NEW_POLYGON,      // cross-hair, a small triangle badge
        PIECE_DELETE            // cross-hair, a red "x" badge
    };

    int32_t             m_Piece;
    CPixelColor         m_Body;             // the folder's paper, the badges' colour
    CPixelColor         m_Outline;          // every outline
};
