// What the font's caches save: a 60-character line drawn from warm glyph frames against the floor
// a warm cache can reach (the line's FreeType bitmaps rendered once, only their blends timed,
// paired with the warm line), and the cached paragraph measurement on a hit against a miss.
// DejaVu Sans at 12 points onto an 800 x 600 frame of 32 bits.
#include "BenchFontFolder.h"
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "Font.h"
#include "Frame.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kLine[] = "The quick brown fox jumps over the lazy dog, twice: 01234567";   // 60 characters
const char kParagraph[] =
    "Every text of the game is measured and drawn through a font: glyphs rendered once into frames, "
    "cached by code, measured, wrapped and drawn with the font's blend mode. The toolkit measures the "
    "same paragraphs every frame, so a repeated measurement should cost a comparison only.";

// The face file in a temporary "Resources/" folder; the working folder is that folder only while
// the font's face opens (an open face keeps its file), so other benchmarks keep theirs.
class CFontBenchSetup
{
public:
    CFontBenchSetup()
    {
        static_assert(sizeof(kLine) == 61, "the line has 60 characters");
        m_Ready = m_Fonts.Open([this] {
            m_pFont = new (__FILE__, __LINE__) CFont;
            m_pFont->GetTextWidth(kLine);           // opens the face and warms every glyph of the line
            m_pFont->GetTextWidth(kParagraph);
        });
        m_Frame.Create(800, 600, 32);
    }

    ~CFontBenchSetup()
    {
        delete m_pFont;
    }

    bool                IsReady() const { return m_Ready; }
    CFont&              GetFont()       { return *m_pFont; }
    CFrame&             GetFrame()      { return m_Frame; }

private:
    CBenchFontFolder    m_Fonts;            // first made, last gone: after the face is closed
    bool                m_Ready = false;
    CFont*              m_pFont = nullptr;
    CFrame              m_Frame;
};

CFontBenchSetup& Setup()
{
    static CFontBenchSetup s_Setup;
    return s_Setup;
}

// The line's glyphs as FreeType renders them (8-bit coverage), with where each lands.
struct CRenderedLine
{
    struct CGlyph
    {
        std::vector<uint8_t>    m_Coverage;
        int32_t                 m_Left, m_Top, m_Width, m_Rows;
    };
    std::vector<CGlyph> m_Glyphs;
    bool                m_Ready = false;

    CRenderedLine()
    {
        FT_Library library;
        if (FT_Init_FreeType(&library))
            return;
        FT_Face face;
        if (FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) == 0) {
            FT_Set_Char_Size(face, 12 * 64, 12 * 64, 72, 72);
            const int32_t ascent = int32_t(face->size->metrics.ascender >> 6);
            int32_t x = 20;
            m_Ready = true;
            for (const char* c = kLine; *c; ++c) {
                if (FT_Load_Char(face, FT_ULong(uint8_t(*c)), FT_LOAD_NO_BITMAP | FT_LOAD_RENDER)) {
                    m_Ready = false;
                    break;
                }
                const FT_GlyphSlot slot = face->glyph;
                CGlyph glyph;
                glyph.m_Width = int32_t(slot->bitmap.width);
                glyph.m_Rows = int32_t(slot->bitmap.rows);
                glyph.m_Left = x + slot->bitmap_left;
                glyph.m_Top = 300 + ascent - slot->bitmap_top;
                for (int32_t y = 0; y < glyph.m_Rows; ++y)
                    glyph.m_Coverage.insert(glyph.m_Coverage.end(), slot->bitmap.buffer + y * slot->bitmap.pitch,
                                            slot->bitmap.buffer + y * slot->bitmap.pitch + glyph.m_Width);
                m_Glyphs.push_back(glyph);
                x += int32_t(slot->advance.x >> 6);
            }
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
    }

    // White through each coverage byte, by the blend "Transparent Mask" uses: 7 or less leaves
    // the pixel, 248 or more copies, between moves each colour by (S - D) x a / 256.
    void Blend(CFrame& frame) const
    {
        for (const CGlyph& glyph : m_Glyphs)
            for (int32_t y = 0; y < glyph.m_Rows; ++y) {
                uint8_t* d = frame.GetPixels() + 4 * (size_t(frame.GetPlane0RowOffsets()[glyph.m_Top + y]) +
                                                      size_t(glyph.m_Left));
                const uint8_t* a = glyph.m_Coverage.data() + size_t(y) * size_t(glyph.m_Width);
                for (int32_t x = 0; x < glyph.m_Width; ++x, d += 4) {
                    const int32_t e = a[x];
                    if (e <= 7)
                        continue;
                    if (e >= 248) {
                        d[0] = d[1] = d[2] = d[3] = 255;
                        continue;
                    }
                    for (int c = 0; c < 3; ++c)
                        d[c] = uint8_t(int32_t(d[c]) + (((255 - int32_t(d[c])) * e) >> 8));
                }
            }
    }
};

void BM_PairedFontDrawTextVsBlendsAlone(benchmark::State& state)
{
    CFontBenchSetup& setup = Setup();
    static const CRenderedLine s_Line;
    if (!setup.IsReady() || !s_Line.m_Ready) {
        state.SkipWithError("no font");
        return;
    }
    CJString line(kLine);
    CFrame floor;
    floor.Create(800, 600, 32);
    BenchPaired::Run(state, [&] { setup.GetFont().DrawText(&setup.GetFrame(), 20, 300, line, TEXT_ALIGN_LEFT, 0); },
                     [&] { s_Line.Blend(floor); });
}
BENCHMARK(BM_PairedFontDrawTextVsBlendsAlone);

void BM_FontWrappedTextHeightHit(benchmark::State& state)
{
    CFontBenchSetup& setup = Setup();
    if (!setup.IsReady()) {
        state.SkipWithError("no font");
        return;
    }
    CJString paragraph(kParagraph);
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.GetFont().GetWrappedTextHeight(paragraph, 300, 2, 0, 10, 0, 0, 0, 0));
}
BENCHMARK(BM_FontWrappedTextHeightHit);

// Two equal texts in two objects, measured in turn: every measurement misses.
void BM_FontWrappedTextHeightMiss(benchmark::State& state)
{
    CFontBenchSetup& setup = Setup();
    if (!setup.IsReady()) {
        state.SkipWithError("no font");
        return;
    }
    CJString paragraphs[2] = { CJString(kParagraph), CJString(kParagraph) };
    uint32_t turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            setup.GetFont().GetWrappedTextHeight(paragraphs[turn++ & 1], 300, 2, 0, 10, 0, 0, 0, 0));
}
BENCHMARK(BM_FontWrappedTextHeightMiss);

} // namespace

BENCH_TIME_RATIO("font: cached paragraph measurement, hit vs miss",
                 "BM_FontWrappedTextHeightHit", "BM_FontWrappedTextHeightMiss", 0.1);
BENCH_PAIRED_RATIO("font: 60-character line from warm glyphs vs FreeType bitmaps blended alone (paired)",
                   "BM_PairedFontDrawTextVsBlendsAlone", 1.25);
