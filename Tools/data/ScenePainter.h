// Scenes the size of the screen: the seascape behind the loading screen. A sky with a low sun, the
// sea below the horizon deepening to the bottom, light shafts from the surface, kelp on both
// sides and sand dunes along the bottom that stay calm and even around the loading bar.
#pragma once

#include "PictureRecipe.h"

class CSeascapePainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CSeascapePainter, CPicturePainter)
public:
                        CSeascapePainter();
                        ~CSeascapePainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    int32_t             m_Horizon;          // pixels from the top
    CPoint              m_CalmTopLeft;      // the area kept even and plain: the loading bar lies on it
    CPoint              m_CalmBottomRight;
    CPixelColor         m_Sky;
    CPixelColor         m_Shallow;          // the sea just under the surface
    CPixelColor         m_Deep;             // the sea at the bottom of the picture
    CPixelColor         m_Sand;
    CPixelColor         m_Calm;             // the calm area's tone; alpha 0: a darkened mix of the sea and the sand
};
