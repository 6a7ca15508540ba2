// The painter of the tile creatures: one of eight sea creatures, 40 x 40 with the creature about
// 34 pixels across so that the box it sits in shows around it. Each kind has its own silhouette;
// all share the same light from the top left: an outline, a bevelled body shaded from a soft
// height field of the silhouette, a specular glint and a soft shadow below and to the right.
#pragma once

#include "PictureRecipe.h"

class CTilePainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CTilePainter, CPicturePainter)
public:
    enum EKind
    {
        KIND_STAR, KIND_SCALLOP, KIND_PEARL, KIND_JELLYFISH, KIND_SEA_GLASS, KIND_SEAHORSE, KIND_ANCHOR,
        KIND_TRICKSTER, KIND_COUNT
    };

                        CTilePainter();
                        ~CTilePainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    int32_t             m_Kind;             // EKind
    CPixelColor         m_Body;             // the creature's own colour, lit
    CPixelColor         m_Accent;           // eyes, spots and glints
};
