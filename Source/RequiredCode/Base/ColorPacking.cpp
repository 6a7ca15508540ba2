// Packing of channels into 16-bit pixels.
#include "ColorPacking.h"

namespace {

inline uint32_t Channel5(uint32_t c)
{
    const uint32_t v = (c + 4) >> 3;
    return v < 31 ? v : 31;
}

inline uint32_t Channel6(uint32_t c)
{
    const uint32_t v = (c + 2) >> 2;
    return v < 63 ? v : 63;
}

} // namespace

uint32_t RGBTo565(uint32_t red, uint32_t green, uint32_t blue)
{
    return (Channel5(red) << 11) + (Channel6(green) << 5) + Channel5(blue);
}

uint32_t RGBTo555(uint32_t red, uint32_t green, uint32_t blue)
{
    return (Channel5(red) << 10) + (Channel5(green) << 5) + Channel5(blue);
}
