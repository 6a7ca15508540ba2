// The tutorial cards' pictures and the arrows of the card window. A card's picture is an opaque
// panel of deep water holding what the card explains, put together from the game's own pictures:
// the tile, box, lock and stuck-tile pictures on a little board, the swap and box hints, the
// power-up's net, the fish buttons and the mouse pointer, each painted from its own recipe so that
// the card shows exactly what the board shows. A drawn mouse marks the button to press.
#pragma once

#include "PictureRecipe.h"

#include <string>

// The folder of the picture recipes ("Data/Pictures"), from which the card pictures paint the
// game's pictures they show. The data tool sets it before it paints.
void SetPictureSourceFolder(const std::string& folder);

class CTutorialPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CTutorialPainter, CPicturePainter)
public:
                        CTutorialPainter();
                        ~CTutorialPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    enum EPicture {
        PICTURE_SWAP_TO_MATCH,          // the cards, in the order of their names in the game
        PICTURE_TRY_TO_BREAK_BOXES,
        PICTURE_STUCK_SECTION,
        PICTURE_POWER_UP_READY,
        PICTURE_POWER_UP_SELECTED,
        PICTURE_SPAWN_FISH,
        PICTURE_LOCKED_TILE,
        PICTURE_UNDO_DISCOVERED,
        PICTURE_UNDO_AVOIDED,
        PICTURE_WOODEN_BOXES,
        PICTURE_BOXES_BROKEN,
        PICTURE_BREAK_THIS_BOX,
        PICTURE_POWER_UP_NOT_CHARGED,
        PICTURE_POWER_UP_SHORTCUT,
        PICTURE_TIMER,
        PICTURE_FLOCKTAP,
        PICTURE_EDITOR_INTRO,
        PICTURE_EDITOR_HELP,
        PICTURE_FISH_COLLECTION,
        PICTURE_CARD_COUNT,
        PICTURE_ARROW_DOWN = 100,       // the window's arrows: transparent, pointing from the card
        PICTURE_ARROW_UP                // edge they touch to the thing the card explains
    };

    int32_t             m_Picture;
    CPixelColor         m_Water;            // the panel at its top
    CPixelColor         m_Deep;             // the panel at its bottom
    CPixelColor         m_Accent;           // the arrows and the pressed mouse button
};
