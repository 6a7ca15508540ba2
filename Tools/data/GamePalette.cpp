/*
 * Gathers the colours of painted pictures in one weighted histogram, has the quantiser choose a
 * palette from it and writes the result as two identical files. Pictures must be added before
 * MakePalette, which sees only the histogram. A failed quantisation travels on as an empty vector,
 * which WriteGamePalette refuses.
 */
#include "GamePalette.h"

#include "ColorQuantizer.h"
#include "Frame.h"
#include "Palette.h"

#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

// A picture of this many opaque pixels or more counts each pixel once; smaller ones count theirs
// more often, up to this many in all.
constexpr uint32_t kPictureWeight = 262144;

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Buffered bytes may fail to reach the disk until fclose, so its result counts too; it is
    // called first so that a short write still closes the file.
    return fclose(out) == 0 && written;
}

} // namespace

CGamePaletteBuilder::CGamePaletteBuilder() : m_Histogram(COLOR_HISTOGRAM_CELLS, 0)
{
}

void CGamePaletteBuilder::AddPicture(CFrame* frame)
{
    if (!frame || frame->GetBitsPerPixel() != 32 || frame->GetWidth() <= 0)
        return;
    const uint32_t width = uint32_t(frame->GetWidth()), height = uint32_t(frame->GetHeight());
    const uint32_t* rows = frame->GetPlane0RowOffsets();
    std::vector<uint32_t> cells;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = frame->GetPixels() + (size_t(rows[y]) + x) * 4;
            if (p[3] >= 128)
                cells.push_back(ColorHistogramCell(p[2], p[1], p[0]));
        }
    if (cells.empty())
        return;
    // A 32 by 32 opaque picture has 1024 cells and adds 256 for each, 262144 in all; one with
    // 300000 cells adds 1 for each.
    const uint32_t weight = std::max<uint32_t>(1, kPictureWeight / uint32_t(cells.size()));
    for (uint32_t cell : cells) {
        uint32_t& counter = m_Histogram[cell];
        // Holds at the maximum, since wrapping would turn a very common colour into a rare one.
        counter = counter > UINT32_MAX - weight ? UINT32_MAX : counter + weight;
    }
}

std::vector<uint8_t> CGamePaletteBuilder::MakePalette() const
{
    CColorTable table;
    // Entry 255 stays white: 254 colours from entry 1.
    CreateBestPalette(table, m_Histogram.data(), 1, 254);
    const uint8_t* data = table.GetData();
    return data ? std::vector<uint8_t>(data, data + 768) : std::vector<uint8_t>();
}

bool WriteGamePalette(const std::vector<uint8_t>& palette, const std::string& staging, std::string& error)
{
    if (palette.size() != 768) {
        error = "the game palette could not be made";
        return false;
    }
    // Parents come before children because mkdir makes one level. Its result is ignored: the
    // folder may exist already, and a missing one fails the write below.
    for (const char* folder : { "/Palettes", "/Cache", "/Cache/Palettes" })
        mkdir((staging + folder).c_str(), 0755);
    for (const char* file : { "/Palettes/GamePalette.pal", "/Cache/Palettes/GamePalette.pal" })
        if (!WriteBytes(staging + file, palette)) {
            error = "cannot write " + staging + file;
            return false;
        }
    return true;
}
