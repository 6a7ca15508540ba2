// Drawing a frame read from outside data the ways the engine draws frames: through every blit
// type, onto plain frames of the four depths, whole and cut at the edges, and through the
// pixel readers. A frame that a reader let through must survive all of it.
#pragma once

#include "BlitAmplifyLight.h"
#include "BlitAsShadow.h"
#include "BlitBlackBias.h"
#include "BlitFilterScale.h"
#include "BlitNormal.h"
#include "BlitNormalScale.h"
#include "BlitNormalTo555.h"
#include "BlitNormalWithGammaCorrection.h"
#include "BlitNormalWrapAny.h"
#include "BlitNormalWrapPow2.h"
#include "BlitTrans.h"
#include "BlitTransBlendMultColor.h"
#include "BlitType.h"
#include "ColorTables.h"
#include "Frame.h"
#include "Palette.h"

#include <stdint.h>
#include <string.h>

#include <vector>

namespace fuzz {

// The tables the 8-bit paths read, set once: a game palette of spread colours, the blend and
// colour-to-index tables filled with indices, the channel tables.
inline void SetUpDrawingTables()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    CBlitType::SInitTables();
    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);
    for (uint32_t i = 0; i < 256; ++i)
        palette.SetEntry(i, uint8_t(i * 37), uint8_t(i * 91), uint8_t(255 - i));
    SetGamePalette(palette);
    CColorTable* indexTables[] = { &GetBlendTableA(), &GetBlendTableB(), &GetColorToIndex555Table(),
                                   &GetColorToIndex565Table() };
    const uint32_t kinds[] = { COLOR_TABLE_BLEND, COLOR_TABLE_BLEND, COLOR_TABLE_555, COLOR_TABLE_565 };
    for (int t = 0; t < 4; ++t) {
        indexTables[t]->Allocate(kinds[t]);
        uint8_t* data = indexTables[t]->GetData();
        for (uint32_t i = 0; i < indexTables[t]->GetSize(); ++i)
            data[i] = uint8_t(i * 13 + (i >> 8));
    }
}

// Every blit type the engine has, once each.
inline const std::vector<CBlitType*>& AllBlitTypes()
{
    static std::vector<CBlitType*> s_Types;
    if (s_Types.empty()) {
        s_Types = { &CBlitNormal::SInstance(), &CBlitTrans::SInstance(), &CBlitAmplifyLight::SInstance(),
                    &CBlitAsShadow::SInstance(), &CBlitFilterScale::SInstance(), &CBlitNormalScale::SInstance(),
                    &CBlitNormalTo555::SInstance(), &CBlitNormalWithIncreasedGammaCorrection::SInstance(),
                    &CBlitNormalWithDecreasedGammaCorrection::SInstance(),
                    &CBlitNormalWithIncreasedGammaCorrectionTo555::SInstance(),
                    &CBlitNormalWithDecreasedGammaCorrectionTo555::SInstance(), &CBlitNormalWrapAny::SInstance(),
                    &CBlitNormalWrapPow2::SInstance(), &CBlitNormalWrapXPow2::SInstance(),
                    &CBlitNormalWrapYPow2::SInstance(), &CBlitTransBlendMultColor::SInstance(),
                    &CBlitTransBlendAddColor::SInstance(), &CBlitBlackBias::SBlackBias(),
                    &CBlitBlackBias::STestLight() };
        // A colour table for the types whose 8-bit loops read one.
        for (CBlitType* type : s_Types) {
            CColorTable* table = type->GetColorTable();
            if (table && !table->HasData()) {
                table->Allocate(COLOR_TABLE_BLEND);
                uint8_t* data = table->GetData();
                for (uint32_t i = 0; i < table->GetSize(); ++i)
                    data[i] = uint8_t(i * 7 + (i >> 9));
            }
        }
    }
    return s_Types;
}

// Draws the frame through every blit type onto destinations of the four depths: at its hot spot,
// cut on the left and top, cut on the right and bottom, and at half alpha; then reads pixels
// back and traces its outline. Frames of more than a few hundred thousand pixels are only read,
// so that one input stays quick.
inline void DrawEverywhere(CFrame& frame)
{
    SetUpDrawingTables();
    const int width = frame.GetWidth(), height = frame.GetHeight();
    if (!frame.GetPixels() || width <= 0 || height <= 0)
        return;
    CRect bounds;
    frame.GetBounds(bounds);
    CPixelColor color;
    frame.GetPixelColor(bounds.left, bounds.top, color);
    frame.GetPixelColor(bounds.right - 1, bounds.bottom - 1, color);
    frame.IsOpaqueAt(bounds.left + width / 2, bounds.top + height / 2);
    if (int64_t(width) * height > 300000)
        return;
    // The opaque bounds read every pixel, and a run-length pixel walks its row from the start.
    const bool plain = (frame.GetFormat() & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN;
    if (int64_t(width) * height * (plain ? 1 : width) <= 4000000) {
        CRect opaque;
        frame.GetOpaqueBounds(opaque);
    }

    const int destinationWidth = width < 96 ? width + 8 : 96;
    const int destinationHeight = height < 64 ? height + 8 : 64;
    const struct { int x, y; } places[] = {
        { -bounds.left, -bounds.top }, { -bounds.left - width / 2, -bounds.top - height / 3 },
        { destinationWidth - 3 - bounds.left, destinationHeight - 2 - bounds.top },
    };
    for (uint32_t depth : { 8u, 16u, 24u, 32u }) {
        CFrame destination;
        destination.Create(uint32_t(destinationWidth), uint32_t(destinationHeight), depth);
        for (CBlitType* type : AllBlitTypes()) {
            for (const auto& place : places)
                destination.BlitAt(&frame, place.x, place.y, type);
            const float alpha = type->GetAlpha();
            type->SetAlpha(0.5f);
            destination.BlitAt(&frame, places[0].x, places[0].y, type);
            type->SetAlpha(alpha);
        }
        destination.DrawFrameOutline(&frame, places[1].x, places[1].y, CPixelColor(255, 0, 0, 255));
    }

    // A run-length frame is also drawn on: the wrapping type gives its runs a texture's colours.
    if (!plain) {
        CFrame texture;
        texture.Create(8, 4, 16);
        for (uint32_t i = 0; i < 64; ++i)
            texture.GetPixels()[i] = uint8_t(i * 29);
        frame.BlitAt(&texture, bounds.left, bounds.top, &CBlitNormalWrapPow2::SInstance());
    }
}

} // namespace fuzz
