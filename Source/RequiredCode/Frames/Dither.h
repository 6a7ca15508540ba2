// Error-diffusion dithering: the difference between the colour a pixel wanted and the colour it
// got is spread over the pixels that follow (7, 3, 5 and 1 sixteenths), unless the choice lies
// so far from the pixel's own colour that the pixel is chosen again from that colour.
#pragma once

#include <stdint.h>

class CColorTable;

// One image's diffusion state, fed one pixel at a time in scan order (left to right, top to
// bottom, none skipped) between Init and Free. Channels are floats from 0 to 1.
class CDither
{
public:
                        CDither();
                        ~CDither();
                        CDither(const CDither&) = delete;
    CDither&            operator=(const CDither&) = delete;

    // The palette's entries are read back; searchTable (a palette or a look-up table) is searched.
    void                Init(uint32_t width, CColorTable* palette, CColorTable* searchTable, float limit);
    void                Free();

    // Replaces the pixel's colour by the colour with the owed error applied, clamped.
    void                BeginPixel(float& red, float& green, float& blue);
    // Takes the colour chosen for the pixel. True when the caller must choose again for the
    // colour now in the arguments (the pixel's own); false when the pixel is done.
    bool                FinishPixel(float& red, float& green, float& blue);
    // A whole pixel against the palette: the index chosen last (never 0).
    uint8_t             DitherToPalette(float red, float green, float blue);

private:
    uint32_t            m_Width;                // pixels per row
    uint32_t            m_RingLength;           // width + 1
    uint32_t            m_Position;             // ring slot of the next pixel
    uint32_t            m_Column;               // column of the next pixel, wrapped at the width
    float*              m_Rings[3];             // red, green, blue: error owed to the next width + 1 pixels
    float               m_Corrected[3];         // the pixel's colour after the owed error, clamped
    float               m_Input[3];             // the pixel's colour as handed to BeginPixel
    float               m_Limit;                // largest distance of a choice from the input colour
    float               m_LimitSquared;
    uint32_t            m_Fallback;             // the pixel is being chosen from its input colour
    CColorTable*        m_pPalette;             // not owned
    CColorTable*        m_pSearchTable;         // not owned
};
