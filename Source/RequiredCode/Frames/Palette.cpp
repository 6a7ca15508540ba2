// Colour tables, the nearest-colour search, colour-space conversions and table builders.
#include "Palette.h"

#include "ColorPacking.h"
#include "ColorTables.h"
#include "Debug.h"
#include "File.h"
#include "PixelColor.h"
#include "TrackedAllocator.h"

#include <assert.h>
#include <math.h>
#include <string.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/Palette";

// Squares of channel differences, so that the search multiplies only by its weights.
struct CSquareTable
{
    uint32_t m_Values[256];
    constexpr CSquareTable() : m_Values()
    {
        for (uint32_t n = 0; n < 256; ++n)
            m_Values[n] = n * n;
    }
};
constexpr CSquareTable kSquares;

inline uint32_t AbsDiff(uint32_t a, uint32_t b)
{
    return a > b ? a - b : b - a;
}

inline uint8_t FloatToByte(float value)
{
    return uint8_t(int(value * 255.0f + 0.5f));
}

inline float ClampFloat(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// Channel bytes 0..255 to a byte, truncating and clamping.
inline int TruncateChannel(float value)
{
    int v = int(value * 255.0f);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The blend builders read 256 colours; without them a table keeps the contents Allocate gave it.
inline bool PaletteUsable(const CColorTable& palette)
{
    return palette.HasData() && palette.GetKind() == COLOR_TABLE_PALETTE;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CColorTable
// ---------------------------------------------------------------------------------------------

CColorTable::CColorTable()
    : m_pData(nullptr), m_Kind(COLOR_TABLE_NONE), m_pLinkedPalette(nullptr)
{
}

CColorTable::~CColorTable()
{
    Free();
}

uint32_t CColorTable::SGetTableSize(uint32_t kind)
{
    switch (kind) {
    case COLOR_TABLE_PALETTE: return 768;
    case COLOR_TABLE_REMAP:   return 256;
    case COLOR_TABLE_QUADS:   return 1024;
    case COLOR_TABLE_BLEND:   return 65536;
    case COLOR_TABLE_555:     return 32768;
    case COLOR_TABLE_CACHE:   return 32768;
    case COLOR_TABLE_565:     return 65536;
    default:                  return 0;
    }
}

void CColorTable::Allocate(uint32_t kind)
{
    if (kind != m_Kind || kind == COLOR_TABLE_NONE)
        Free();
    m_Kind = kind;
    if (m_pData)
        return;
    const uint32_t size = SGetTableSize(kind);
    if (size == 0)
        return;
    m_pData = new (kSourcePlace, __LINE__) uint8_t[size];
    for (uint32_t n = 0; n < size; ++n)
        m_pData[n] = uint8_t(n);
}

void CColorTable::Free()
{
    delete[] m_pData;
    m_pData = nullptr;
}

void CColorTable::CopyFrom(const CColorTable& source)
{
    if (!source.m_pData || &source == this)
        return;
    Allocate(source.m_Kind);
    if (m_pData)
        memcpy(m_pData, source.m_pData, SGetTableSize(m_Kind));
}

bool CColorTable::IsDifferent(const CColorTable& other) const
{
    if (m_Kind != other.m_Kind)
        return true;
    if (!m_pData || !other.m_pData)
        return m_pData != other.m_pData;     // an empty table equals only an empty one
    return memcmp(m_pData, other.m_pData, SGetTableSize(m_Kind)) != 0;
}

void CColorTable::SetEntry(uint32_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    assert(m_pData && m_Kind == COLOR_TABLE_PALETTE && index < 256);
    uint8_t* entry = m_pData + index * 3;
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
}

void CColorTable::GetEntry(uint32_t index, uint8_t& red, uint8_t& green, uint8_t& blue) const
{
    assert(m_pData && m_Kind == COLOR_TABLE_PALETTE && index < 256);
    const uint8_t* entry = m_pData + index * 3;
    blue = entry[0];
    green = entry[1];
    red = entry[2];
}

uint8_t CColorTable::FindInPalette(uint32_t red, uint32_t green, uint32_t blue, uint32_t first, uint32_t last) const
{
    if (!m_pData || m_Kind != COLOR_TABLE_PALETTE)
        return 0;
    if (last > 256)
        last = 256;
    red &= 0xFF;
    green &= 0xFF;
    blue &= 0xFF;
    uint32_t best = 0xFFFFFFFFu;
    uint32_t bestIndex = 0;
    for (uint32_t i = first; i < last; ++i) {
        const uint8_t* entry = m_pData + i * 3;
        const uint32_t distance = 30 * kSquares.m_Values[AbsDiff(red, entry[2])] +
                                  59 * kSquares.m_Values[AbsDiff(green, entry[1])] +
                                  11 * kSquares.m_Values[AbsDiff(blue, entry[0])];
        if (distance < best) {
            best = distance;
            bestIndex = i;
            if (distance == 0)
                break;
        }
    }
    return uint8_t(bestIndex);
}

uint8_t CColorTable::FindNearestColor(uint32_t red, uint32_t green, uint32_t blue, uint32_t first, uint32_t last)
{
    if (!m_pData)
        return 0;
    switch (m_Kind) {
    case COLOR_TABLE_PALETTE:
        return FindInPalette(red, green, blue, first, last);
    case COLOR_TABLE_555:
        return m_pData[RGBTo555(red, green, blue) & 0x7FFF];
    case COLOR_TABLE_565:
        return m_pData[RGBTo565(red, green, blue) & 0xFFFF];
    case COLOR_TABLE_CACHE: {
        uint8_t& cell = m_pData[RGBTo555(red, green, blue) & 0x7FFF];
        // Without a palette to compute from there is no answer to keep: 0, and the cell stays
        // "not computed" so that it is filled once a palette is there.
        if (cell == 0 && m_pLinkedPalette && m_pLinkedPalette->HasData())
            cell = m_pLinkedPalette->FindInPalette(red, green, blue, 1, 255);
        return cell;
    }
    default:
        return 0;
    }
}

bool CColorTable::LoadRaw(const char* path, uint32_t kind)
{
    return SLoadRawArray(this, 1, path, kind);
}

bool CColorTable::SaveRaw(const char* path, uint32_t extraOpenFlags) const
{
    CFile file;
    if (!file.Open(path, FILE_CREATE | FILE_WRITE | extraOpenFlags))
        return false;
    const bool written = SWriteRawArray(this, 1, file);
    return file.Close() && written;
}

bool CColorTable::SLoadRawArray(CColorTable* tables, uint32_t count, const char* path, uint32_t kind)
{
    for (uint32_t i = 0; i < count; ++i)
        tables[i].Allocate(kind);
    CFile file;
    if (!file.Open(path, FILE_READ))
        return false;
    SReadRawArray(tables, count, file, kind);
    file.Close();
    return true;
}

bool CColorTable::SSaveRawArray(const CColorTable* tables, uint32_t count, const char* path)
{
    CFile file;
    if (!file.Open(path, FILE_CREATE | FILE_WRITE))
        return false;
    const bool written = SWriteRawArray(tables, count, file);
    return file.Close() && written;
}

// True once the file is open; how many bytes arrived is not checked, a short file leaves the
// rest of each fresh table as Allocate made it.
bool CColorTable::SReadRawArray(CColorTable* tables, uint32_t count, CFile& file, uint32_t kind)
{
    if (!file.IsOpen())
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        tables[i].Allocate(kind);
        if (tables[i].m_pData)
            file.Read(tables[i].m_pData, SGetTableSize(kind));
    }
    return true;
}

bool CColorTable::SWriteRawArray(const CColorTable* tables, uint32_t count, CFile& file)
{
    if (!file.IsOpen())
        return false;
    bool complete = true;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t size = tables[i].GetSize();
        if (size && file.Write(tables[i].m_pData, size) != size)
            complete = false;
    }
    return complete;
}

bool CColorTable::SReadRawArrayFromMemory(CColorTable* tables, uint32_t count, const uint8_t*& cursor,
                                          const uint8_t* end, uint32_t kind)
{
    const uint32_t size = SGetTableSize(kind);
    for (uint32_t i = 0; i < count; ++i) {
        tables[i].Allocate(kind);
        if (!tables[i].m_pData)
            continue;
        if (uint32_t(end - cursor) < size)
            return false;
        memcpy(tables[i].m_pData, cursor, size);
        cursor += size;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The palette index of a colour
// ---------------------------------------------------------------------------------------------

void CPixelColor::SetPaletteIndex(uint32_t index)
{
    const CColorTable& palette = GetGamePalette();
    assert(index < 256);
    // Before the game palette is loaded every index reads as opaque black.
    uint8_t red = 0, green = 0, blue = 0;
    if (palette.HasData() && palette.GetKind() == COLOR_TABLE_PALETTE)
        palette.GetEntry(index & 0xFF, red, green, blue);
    SetRGBAValid(red, green, blue, 255);
    m_PaletteIndex = uint8_t(index);
    m_Flags |= kPaletteIndexValid;
}

uint8_t CPixelColor::GetPaletteIndex() const
{
    if (m_Flags & kPaletteIndexValid)
        return m_PaletteIndex;
    CColorTable& palette = GetGamePalette();
    uint8_t index;
    if (!(m_Flags & kRGBValid) && palette.HasData())
        index = palette.FindNearestColor(m_Red, m_Green, m_Blue, 1, 256);
    else
        index = ColorLookupTable().FindNearestColor(m_Red, m_Green, m_Blue, 0, 256);
    // Before the game palette is loaded there is nothing to match against: the answer 0 is not
    // kept, so the colour finds its real index once the palette is there.
    if (palette.HasData()) {
        m_PaletteIndex = index;
        m_Flags |= kPaletteIndexValid;
    }
    return index;
}

// ---------------------------------------------------------------------------------------------
// Colour spaces
// ---------------------------------------------------------------------------------------------

void RGBToHLS(float red, float green, float blue, float& hue, float& saturation, float& lightness)
{
    const float maxC = fmaxf(red, fmaxf(green, blue));
    const float minC = fminf(red, fminf(green, blue));
    lightness = (maxC + minC) / 2.0f;
    if (maxC == minC) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    const float delta = maxC - minC;
    saturation = lightness <= 0.5f ? delta / (maxC + minC) : delta / (2.0f - maxC - minC);
    if (red == maxC)
        hue = (green - blue) / delta;
    else if (green == maxC)
        hue = 2.0f + (blue - red) / delta;
    else
        hue = 4.0f + (red - green) / delta;
    hue *= 60.0f;
    if (hue < 0.0f)
        hue += 360.0f;
}

float HueToComponent(float m1, float m2, float hue)
{
    if (hue > 360.0f)
        hue -= 360.0f;
    else if (hue < 0.0f)
        hue += 360.0f;
    if (hue < 60.0f)
        return m1 + (m2 - m1) * hue / 60.0f;
    if (hue < 180.0f)
        return m2;
    if (hue < 240.0f)
        return m1 + (m2 - m1) * (240.0f - hue) / 60.0f;
    return m1;
}

void HLSToRGB(float hue, float saturation, float lightness, float& red, float& green, float& blue)
{
    const float m2 = lightness <= 0.5f ? lightness * (1.0f + saturation)
                                       : lightness + saturation - lightness * saturation;
    const float m1 = 2.0f * lightness - m2;
    if (saturation == 0.0f) {
        red = green = blue = lightness;
        return;
    }
    red = HueToComponent(m1, m2, hue + 120.0f);
    green = HueToComponent(m1, m2, hue);
    blue = HueToComponent(m1, m2, hue - 120.0f);
}

void HLSRowToRGB(const float* hues, uint32_t count, float saturation, float lightness, float* out)
{
    // The expressions of HLSToRGB, term for term, so that every colour comes out bit for bit alike.
    const float m2 = lightness <= 0.5f ? lightness * (1.0f + saturation)
                                       : lightness + saturation - lightness * saturation;
    const float m1 = 2.0f * lightness - m2;
    if (saturation == 0.0f) {
        for (uint32_t i = 0; i < 3 * count; ++i)
            out[i] = lightness;
        return;
    }
    for (uint32_t i = 0; i < count; ++i, out += 3) {
        const float hue = hues[i];
        out[0] = HueToComponent(m1, m2, hue + 120.0f);
        out[1] = HueToComponent(m1, m2, hue);
        out[2] = HueToComponent(m1, m2, hue - 120.0f);
    }
}

void RGBToHSV(float red, float green, float blue, float& hue, float& saturation, float& value)
{
    const float maxC = fmaxf(red, fmaxf(green, blue));
    const float minC = fminf(red, fminf(green, blue));
    value = maxC;
    saturation = maxC != 0.0f ? (maxC - minC) / maxC : 0.0f;
    if (saturation == 0.0f) {
        hue = 0.0f;
        return;
    }
    const float delta = maxC - minC;
    if (red == maxC)
        hue = (green - blue) / delta;
    else if (green == maxC)
        hue = 2.0f + (blue - red) / delta;
    else
        hue = 4.0f + (red - green) / delta;
    hue *= 60.0f;
    if (hue < 0.0f)
        hue += 360.0f;
}

void HSVToRGB(float hue, float saturation, float value, float& red, float& green, float& blue)
{
    if (saturation == 0.0f) {
        red = green = blue = value;
        return;
    }
    if (hue == 360.0f)
        hue = 0.0f;
    hue /= 60.0f;
    const float sectorFloor = floorf(hue);
    const int sector = int(sectorFloor);
    const float f = hue - sectorFloor;
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - saturation * f);
    const float t = value * (1.0f - saturation * (1.0f - f));
    switch (sector) {
    case 0:  red = value; green = t;     blue = p;     break;
    case 1:  red = q;     green = value; blue = p;     break;
    case 2:  red = p;     green = value; blue = t;     break;
    case 3:  red = p;     green = q;     blue = value; break;
    case 4:  red = t;     green = p;     blue = value; break;
    default: red = value; green = p;     blue = q;     break;
    }
}

void Clamp01(float& red, float& green, float& blue)
{
    red = ClampFloat(red, 0.0f, 1.0f);
    green = ClampFloat(green, 0.0f, 1.0f);
    blue = ClampFloat(blue, 0.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Builders
// ---------------------------------------------------------------------------------------------

void BuildBrightnessRemap(CColorTable& remap, CColorTable& palette, int amount, uint32_t first, uint32_t last,
                          uint32_t searchFirst, uint32_t searchLast, CColorTable* searchTable)
{
    remap.Allocate(COLOR_TABLE_REMAP);
    uint8_t* map = remap.GetData();
    for (uint32_t i = 0; i < 256; ++i)
        map[i] = uint8_t(i);
    if (!palette.HasData() || palette.GetKind() != COLOR_TABLE_PALETTE)
        return;                         // nothing to remap from: the identity stays
    CColorTable& search = searchTable ? *searchTable : palette;
    if (last > 256)
        last = 256;
    for (uint32_t i = first; i < last; ++i) {
        if (amount == 128)
            continue;
        uint8_t r, g, b;
        palette.GetEntry(i, r, g, b);
        float hue, saturation, lightness;
        RGBToHLS(r / 255.0f, g / 255.0f, b / 255.0f, hue, saturation, lightness);
        lightness *= float(amount) / 128.0f;
        float red, green, blue;
        HLSToRGB(hue, saturation, lightness, red, green, blue);
        Clamp01(red, green, blue);
        map[i] = search.FindNearestColor(FloatToByte(red), FloatToByte(green), FloatToByte(blue),
                                         searchFirst, searchLast);
    }
}

void CreateLookupTable(CColorTable& table, CColorTable* palette, uint32_t kind, uint32_t first, uint32_t last)
{
    table.Allocate(kind);
    table.SetLinkedPalette(palette);
    uint8_t* data = table.GetData();
    if (kind == COLOR_TABLE_CACHE) {
        memset(data, 0, CColorTable::SGetTableSize(kind));
    } else if (kind == COLOR_TABLE_555 && palette) {
        for (uint32_t r5 = 0; r5 < 32; ++r5)
            for (uint32_t g5 = 0; g5 < 32; ++g5)
                for (uint32_t b5 = 0; b5 < 32; ++b5)
                    data[r5 * 1024 + g5 * 32 + b5] = palette->FindNearestColor(r5 * 8, g5 * 8, b5 * 8, first, last);
    } else if (kind == COLOR_TABLE_565 && palette) {
        for (uint32_t r5 = 0; r5 < 32; ++r5)
            for (uint32_t g6 = 0; g6 < 64; ++g6)
                for (uint32_t b5 = 0; b5 < 32; ++b5)
                    data[r5 * 2048 + g6 * 32 + b5] = palette->FindNearestColor(r5 * 8, g6 * 4, b5 * 8, first, last);
    }
}

void ScaleColor(float m, int& red, int& green, int& blue)
{
    int* channels[3] = { &red, &green, &blue };
    for (int* channel : channels) {
        if (m <= 0.0f) {
            *channel = 0;
            continue;
        }
        const int v = int(float(*channel) / m + 0.5f);
        *channel = v > 255 ? 255 : v;
    }
}

void NormaliseBrightness(float m, int& red, int& green, int& blue)
{
    const int maxChannel = red > green ? (red > blue ? red : blue) : (green > blue ? green : blue);
    const float needed = float(maxChannel) / 255.0f;
    if (m < needed)
        m = needed;
    ScaleColor(m, red, green, blue);
    if (red == 0 && green == 0 && blue == 0)
        blue = 1;
}

void BuildBlendTable(CColorTable& table, CColorTable& palette, float factor)
{
    table.Allocate(COLOR_TABLE_BLEND);
    if (!PaletteUsable(palette))
        return;
    uint8_t* cells = table.GetData();
    const uint8_t* colors = palette.GetData();
    for (uint32_t row = 0; row < 256; ++row) {
        const uint8_t* s = colors + row * 3;
        int sr = s[2], sg = s[1], sb = s[0];
        float t = factor;
        if (factor == 0.0f) {
            const int maxChannel = sr > sg ? (sr > sb ? sr : sb) : (sg > sb ? sg : sb);
            const float m = float(maxChannel) / 255.0f;
            NormaliseBrightness(m, sr, sg, sb);
            t = powf(m, 1.5f);
        }
        if (row == 0)
            sr = sg = sb = 255;
        for (uint32_t column = 0; column < 256; ++column) {
            const uint8_t* d = colors + column * 3;
            const uint32_t r = uint32_t(float(d[2]) * (1.0f - t) + float(sr) * t);
            const uint32_t g = uint32_t(float(d[1]) * (1.0f - t) + float(sg) * t);
            const uint32_t b = uint32_t(float(d[0]) * (1.0f - t) + float(sb) * t);
            cells[row * 256 + column] = palette.FindNearestColor(r, g, b, 1, 255);
        }
    }
}

void BuildAmplifyTable(CColorTable& table, CColorTable& palette)
{
    table.Allocate(COLOR_TABLE_BLEND);
    if (!PaletteUsable(palette))
        return;
    uint8_t* cells = table.GetData();
    const uint8_t* colors = palette.GetData();
    for (uint32_t row = 0; row < 256; ++row) {
        const uint8_t* s = colors + row * 3;
        for (uint32_t column = 0; column < 256; ++column) {
            const uint8_t* d = colors + column * 3;
            uint32_t channel[3];
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = d[c] + d[c] * s[c] / 255;
                channel[c] = v > 255 ? 255 : v;
            }
            cells[row * 256 + column] = palette.FindNearestColor(channel[2], channel[1], channel[0], 1, 255);
        }
    }
}

void BuildHueTintTable(CColorTable& table, CColorTable& palette)
{
    const float kCircle = 342.128f;
    const float kHalfCircle = 171.064f;
    table.Allocate(COLOR_TABLE_BLEND);
    if (!PaletteUsable(palette))
        return;
    uint8_t* cells = table.GetData();
    const uint8_t* colors = palette.GetData();
    for (uint32_t row = 0; row < 256; ++row) {
        const uint8_t* s = colors + row * 3;
        float hueS, satS, lightS;
        RGBToHLS(s[2] / 255.0f, s[1] / 255.0f, s[0] / 255.0f, hueS, satS, lightS);
        const float w = satS * ClampFloat(4.0f * lightS, 0.0f, 1.0f);
        for (uint32_t column = 0; column < 256; ++column) {
            const uint8_t* d = colors + column * 3;
            float hueD, satD, lightD;
            RGBToHLS(d[2] / 255.0f, d[1] / 255.0f, d[0] / 255.0f, hueD, satD, lightD);
            float hs = hueS;
            if (hs - hueD > kHalfCircle)
                hueD += kCircle;
            if (hueD - hs > kHalfCircle)
                hs += kCircle;
            float hue = hs * w + hueD * (1.0f - w);
            if (hue > kCircle)
                hue -= kCircle;
            const float saturation = satS > satD ? satS : satD;
            const float lightness = ClampFloat(lightD + lightS / 3.0f, 0.0f, 1.0f);
            float red, green, blue;
            HLSToRGB(hue, saturation, lightness, red, green, blue);
            cells[row * 256 + column] = palette.FindNearestColor(uint32_t(TruncateChannel(red)),
                                                                 uint32_t(TruncateChannel(green)),
                                                                 uint32_t(TruncateChannel(blue)), 1, 255);
        }
    }
}

bool ReplaceHue(float targetHue, float newHue, float tolerance, uint8_t red, uint8_t green, uint8_t blue,
                CColorTable& palette, uint8_t& index)
{
    float hue, saturation, lightness;
    RGBToHLS(red / 255.0f, green / 255.0f, blue / 255.0f, hue, saturation, lightness);
    hue = ceilf(hue * 10.0f) / 10.0f;
    if (hue < targetHue - tolerance || hue > targetHue + tolerance)
        return false;
    float r, g, b;
    HLSToRGB(newHue, saturation, lightness, r, g, b);
    index = palette.FindNearestColor(uint32_t(TruncateChannel(r)), uint32_t(TruncateChannel(g)),
                                     uint32_t(TruncateChannel(b)), 0, 256);
    return true;
}
