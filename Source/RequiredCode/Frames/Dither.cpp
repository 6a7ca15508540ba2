// The error-diffusion dither used when true-colour pixels become palette indices or 5-6-5 values.
#include "Dither.h"

#include "Palette.h"
#include "TrackedAllocator.h"

#include <math.h>
#include <string.h>

namespace {

// Spreads each pixel's colour error over later pixels, using one ring of width + 1 floats per
// channel instead of row buffers. After Init, BeginPixel collects what earlier pixels owe the
// current one and FinishPixel hands its own error on. The caller chooses a colour between the two
// and chooses again while FinishPixel answers true; DitherToPalette runs that loop for palettes.
// Ring position and column carry over from pixel to pixel, so a skipped pixel would misplace every
// later share.
const char* const kSourcePlace = "Source/RequiredCode/Dither";

// A channel as a level from 0 to 255, a half rounded away from zero.
uint32_t ToLevel(float value)
{
    const float level = roundf(value * 255.0f);
    // Converting a negative float to an unsigned integer is undefined, so such levels become 0
    // first.
    return level > 0.0f ? uint32_t(level) : 0;
}

float ClampUnit(float value)
{
    if (value < 0.0f)
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    return value;
}

} // namespace

CDither::CDither()
    : m_Width(0), m_RingLength(0), m_Position(0), m_Column(0), m_Rings{}, m_Corrected{}, m_Input{},
      m_Limit(0.0f), m_LimitSquared(0.0f), m_Fallback(0), m_pPalette(nullptr), m_pSearchTable(nullptr)
{
}

CDither::~CDither()
{
    Free();
}

void CDither::Init(uint32_t width, CColorTable* palette, CColorTable* searchTable, float limit)
{
    Free();
    m_Width = width;
    m_RingLength = width + 1;
    m_Position = 0;
    m_Column = 0;
    for (float*& ring : m_Rings) {
        ring = new (kSourcePlace, __LINE__) float[m_RingLength];
        for (uint32_t slot = 0; slot < m_RingLength; ++slot)
            ring[slot] = 0.0f;
    }
    m_pPalette = palette;
    m_pSearchTable = searchTable;
    m_Limit = limit;
    m_LimitSquared = limit * limit;
    m_Fallback = 0;
}

void CDither::Free()
{
    for (float*& ring : m_Rings) {
        delete[] ring;
        ring = nullptr;
    }
}

void CDither::BeginPixel(float& red, float& green, float& blue)
{
    float* channels[3] = { &red, &green, &blue };
    for (int c = 0; c < 3; ++c) {
        m_Input[c] = *channels[c];
        *channels[c] -= m_Rings[c][m_Position];
        // Emptied because the slot now stands for the pixel width + 1 further on, below and to the
        // right.
        m_Rings[c][m_Position] = 0.0f;
    }
    if (++m_Position == m_RingLength)
        m_Position = 0;
    if (++m_Column >= m_Width)
        m_Column = 0;
    for (int c = 0; c < 3; ++c) {
        *channels[c] = ClampUnit(*channels[c]);
        m_Corrected[c] = *channels[c];
    }
    m_Fallback = 0;
}

bool CDither::FinishPixel(float& red, float& green, float& blue)
{
    float* channels[3] = { &red, &green, &blue };
    if (!m_Fallback) {
        float distance = 0.0f;
        for (int c = 0; c < 3; ++c) {
            const float d = m_Input[c] - *channels[c];
            distance += d * d;
        }
        // With a limit of 0.5, a choice off by 0.3 in each channel gives 0.27 against 0.25 and is
        // retried. The flag skips this test the second time, so a pixel is chosen at most twice.
        if (distance > m_LimitSquared) {
            m_Fallback = 1;
            for (int c = 0; c < 3; ++c)
                *channels[c] = m_Corrected[c] = m_Input[c];
            return true;
        }
    }
    // BeginPixel advanced the column: the pixel just finished sits one column before it.
    const bool firstColumn = m_Column == (m_Width > 1 ? 1u : 0u);
    const bool lastColumn = m_Column == 0;
    // With width 4 the ring has 5 slots. For a pixel in slot 2 the position is already 3, so below
    // is slot 1, below left slot 0 and below right slot 2 again.
    const uint32_t below = (m_Position + m_Width - 1) % m_RingLength;
    const uint32_t belowLeft = (m_Position + m_Width + m_RingLength - 2) % m_RingLength;
    const uint32_t belowRight = (m_Position + m_Width) % m_RingLength;
    for (int c = 0; c < 3; ++c) {
        // Positive when the choice came out too bright; BeginPixel subtracts it, so later pixels
        // get darker.
        const float error = (*channels[c] - m_Corrected[c]) / 16.0f;
        float* ring = m_Rings[c];
        ring[m_Position] += 7.0f * error;
        if (!firstColumn)
            ring[belowLeft] += 3.0f * error;
        ring[below] += 5.0f * error;
        if (!lastColumn)
            ring[belowRight] += 1.0f * error;
    }
    return false;
}

uint8_t CDither::DitherToPalette(float red, float green, float blue)
{
    BeginPixel(red, green, blue);
    uint8_t index;
    do {
        index = m_pSearchTable->FindNearestColor(ToLevel(red), ToLevel(green), ToLevel(blue), 1, 256);
        uint8_t r, g, b;
        m_pPalette->GetEntry(index, r, g, b);
        red = r / 255.0f;
        green = g / 255.0f;
        blue = b / 255.0f;
    } while (FinishPixel(red, green, blue));
    return index;
}
