// Turning true-colour pictures into palettes: a histogram of 24-bit pixels over a 64 x 64 x 64
// grid of colour cells, and a quantiser that cuts the grid into boxes, always the box of the
// largest error at the cut of the smallest summed error, one palette colour per box.
#pragma once

#include <stdint.h>

class CColorTable;
class CFrame;

const uint32_t COLOR_HISTOGRAM_CELLS = 64 * 64 * 64;   // counters of a colour histogram

// The cell of a pixel whose memory bytes are b0, b1, b2 (blue, green, red for 24-bit frames).
inline uint32_t ColorHistogramCell(uint8_t b0, uint8_t b1, uint8_t b2)
{
    return uint32_t(b0 >> 2) * 4096 + uint32_t(b1 >> 2) * 64 + uint32_t(b2 >> 2);
}

void        ClearColorHistogram(uint32_t* histogram);
// Counts the pixels of a plain 24-bit frame; frames of other depths or layouts add nothing.
void        AddFrameToColorHistogram(uint32_t* histogram, CFrame* frame);
// Writes up to colors entries of three bytes (in the histogram's byte order) to output, in the
// order their boxes were made, and their number to produced. 0 on success; 1 when the working
// storage cannot be had, and then nothing is written. An empty histogram produces no entries.
// Only one quantisation runs at a time (main thread).
int         QuantizeHistogram(const uint32_t* histogram, uint32_t colors, uint8_t* output, uint32_t& produced);
// Makes table a palette of all 0 with entry 255 white, then writes the quantised colours from
// entry firstIndex on (as many as fit below 256).
void        CreateBestPalette(CColorTable& table, const uint32_t* histogram, uint32_t firstIndex, uint32_t colors);
