// The palette of an 8-bit screen, made by the engine's quantiser over every picture the data tool
// paints. Each picture weighs about as much as a large one, so that the small pictures (the tiles,
// the icons) keep colours of their own beside the scenes' wide gradients.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

class CFrame;

class CGamePaletteBuilder
{
public:
                        CGamePaletteBuilder();
    // Counts the pixels of a painted 32-bit frame (red, green, blue, alpha in memory) that are
    // mostly opaque.
    void                AddPicture(CFrame* frame);
    // 768 bytes, blue, green and red per entry: entry 0 black (the colour that is not drawn),
    // the quantised colours from entry 1 on, entry 255 white.
    std::vector<uint8_t> MakePalette() const;

private:
    std::vector<uint32_t> m_Histogram;      // COLOR_HISTOGRAM_CELLS counters, blue-green-red cells
};

// Writes the palette as "Palettes/GamePalette.pal" and as its cache copy below the staging
// folder; false with the reason on failure.
bool                WriteGamePalette(const std::vector<uint8_t>& palette, const std::string& staging, std::string& error);
