// Colour tables: palettes, index remaps, blend tables and look-up tables from 16-bit colours to
// palette indices; the nearest-colour search behind every conversion to 8 bits; raw table files;
// the HLS and HSV conversions and the builders of remap, look-up and blend tables.
#pragma once

#include <stdint.h>

class CFile;

// Table kinds and what their bytes hold.
enum EColorTableKind : uint32_t
{
    COLOR_TABLE_NONE    = 0,
    COLOR_TABLE_PALETTE = 1,    // 256 entries of blue, green, red
    COLOR_TABLE_REMAP   = 2,    // palette index to palette index
    COLOR_TABLE_QUADS   = 3,    // 256 entries of four bytes; only copied, loaded and saved
    COLOR_TABLE_BLEND   = 4,    // 256 x 256 indices, row = source index, column = destination index
    COLOR_TABLE_555     = 5,    // RGBTo555 to index
    COLOR_TABLE_CACHE   = 6,    // RGBTo555 to index over the linked palette, 0 = not computed yet
    COLOR_TABLE_565     = 7     // RGBTo565 to index
};

// A byte table of one kind. Plain holder: copy with CopyFrom, never by assignment.
class CColorTable
{
public:
                        CColorTable();
                        ~CColorTable();
                        CColorTable(const CColorTable&) = delete;
    CColorTable&        operator=(const CColorTable&) = delete;

    static uint32_t     SGetTableSize(uint32_t kind);              // 0 for an unknown kind

    // Frees the data first when the kind changes (or is 0); then, when no data is held, allocates
    // the kind's size with byte n = n mod 256 (an identity remap, a ramp palette). The same
    // non-zero kind again keeps the contents.
    void                Allocate(uint32_t kind);
    void                Free();                                     // the kind is kept
    void                CopyFrom(const CColorTable& source);        // nothing from an empty source or itself
    bool                IsDifferent(const CColorTable& other) const;

    uint8_t*            GetData()                                   { return m_pData; }
    const uint8_t*      GetData() const                             { return m_pData; }
    bool                HasData() const                             { return m_pData != nullptr; }
    uint32_t            GetKind() const                             { return m_Kind; }
    uint32_t            GetSize() const                             { return m_pData ? SGetTableSize(m_Kind) : 0; }
    CColorTable*        GetLinkedPalette() const                    { return m_pLinkedPalette; }
    void                SetLinkedPalette(CColorTable* palette)      { m_pLinkedPalette = palette; }

    // One palette entry; the table must be a palette holding data, the index below 256.
    void                SetEntry(uint32_t index, uint8_t red, uint8_t green, uint8_t blue);
    void                GetEntry(uint32_t index, uint8_t& red, uint8_t& green, uint8_t& blue) const;

    // The palette index for a colour, by kind: a palette is searched over entries first to
    // last - 1 (30/59/11-weighted squared distance, the lowest index among equals, stopping at
    // an exact match); the look-up kinds read their cell (a cache fills it from its linked
    // palette over entries 1 to 254 and never answers 0); anything else answers 0.
    uint8_t             FindNearestColor(uint32_t red, uint32_t green, uint32_t blue, uint32_t first, uint32_t last);

    // Raw files: the bare table bytes, the reader must know the kind. Loads allocate the kind
    // first (also when the file is missing); a short file leaves the rest of the fresh table.
    bool                LoadRaw(const char* path, uint32_t kind);
    bool                SaveRaw(const char* path, uint32_t extraOpenFlags) const;
    static bool         SLoadRawArray(CColorTable* tables, uint32_t count, const char* path, uint32_t kind);
    static bool         SSaveRawArray(const CColorTable* tables, uint32_t count, const char* path);
    static bool         SReadRawArray(CColorTable* tables, uint32_t count, CFile& file, uint32_t kind);
    static bool         SWriteRawArray(const CColorTable* tables, uint32_t count, CFile& file);
    // Copies each table from the cursor and advances it; false, with the tables allocated but
    // the cursor where the bytes ran out, when fewer bytes than the tables need lie before end.
    static bool         SReadRawArrayFromMemory(CColorTable* tables, uint32_t count, const uint8_t*& cursor,
                                                const uint8_t* end, uint32_t kind);

private:
    uint8_t             FindInPalette(uint32_t red, uint32_t green, uint32_t blue, uint32_t first, uint32_t last) const;

    uint8_t*            m_pData;            // owned tracked array of SGetTableSize(m_Kind) bytes; null when none
    uint32_t            m_Kind;             // EColorTableKind; 0 = none
    CColorTable*        m_pLinkedPalette;   // not owned; the palette a cache table is computed from
};

// Colour-space conversions; channels 0 to 1, hue in degrees.
void    RGBToHLS(float red, float green, float blue, float& hue, float& saturation, float& lightness);
void    HLSToRGB(float hue, float saturation, float lightness, float& red, float& green, float& blue);
float   HueToComponent(float m1, float m2, float hue);
// HLSToRGB of count hues at one saturation and lightness, red, green and blue of each in turn
// into out (3 x count floats): the same colours, with the work shared by the row done once.
void    HLSRowToRGB(const float* hues, uint32_t count, float saturation, float lightness, float* out);
void    RGBToHSV(float red, float green, float blue, float& hue, float& saturation, float& value);
void    HSVToRGB(float hue, float saturation, float value, float& red, float& green, float& blue);
void    Clamp01(float& red, float& green, float& blue);

// Builders. Palettes are searched through FindNearestColor.
// A remap of palette entries first to last - 1 to entries lighter or darker by amount / 128
// (128: unchanged), matched in searchTable (the palette when null) over searchFirst to
// searchLast - 1; every other index maps to itself.
void    BuildBrightnessRemap(CColorTable& remap, CColorTable& palette, int amount, uint32_t first, uint32_t last,
                             uint32_t searchFirst, uint32_t searchLast, CColorTable* searchTable);
// A look-up table of the kind linked to the palette: a cache starts all 0, the direct kinds
// are filled from the palette over first to last - 1.
void    CreateLookupTable(CColorTable& table, CColorTable* palette, uint32_t kind, uint32_t first, uint32_t last);
void    BuildBlendTable(CColorTable& table, CColorTable& palette, float factor);   // factor 0: brightness-weighted
void    BuildAmplifyTable(CColorTable& table, CColorTable& palette);
void    BuildHueTintTable(CColorTable& table, CColorTable& palette);
// The palette index of the colour with its hue replaced by newHue, when its hue lies within
// tolerance of targetHue; false otherwise.
bool    ReplaceHue(float targetHue, float newHue, float tolerance, uint8_t red, uint8_t green, uint8_t blue,
                   CColorTable& palette, uint8_t& index);
// Scales a colour (bytes) to full intensity by 1 / m, m raised so that no channel exceeds 255;
// a colour that comes out black becomes (0, 0, 1).
void    NormaliseBrightness(float m, int& red, int& green, int& blue);
void    ScaleColor(float m, int& red, int& green, int& blue);   // c / m + 0.5 truncated, capped at 255; m <= 0 gives 0
