// What the font's caches save: a 60-character line drawn from warm glyph frames against the same
// line rendered through FreeType glyph by glyph every time, and the cached paragraph measurement
// on a hit against a miss. DejaVu Sans at 12 points onto an 800 x 600 frame of 32 bits.
#include "BenchFontFolder.h"
#include "BenchRatio.h"
#include "BlitType.h"
#include "Font.h"
#include "Frame.h"
#include "FreeTypeFontFace.h"

#include <benchmark/benchmark.h>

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
// the faces open (an open face keeps its file), so other benchmarks keep theirs.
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
            m_Face.Open("!default.ttf", 12.0f);
        });
        m_Frame.Create(800, 600, 32);
    }

    ~CFontBenchSetup()
    {
        delete m_pFont;
        m_Face.Close();
    }

    bool                IsReady() const { return m_Ready; }
    CFont&              GetFont()       { return *m_pFont; }
    CFreeTypeFontFace&  GetFace()       { return m_Face; }
    CFrame&             GetFrame()      { return m_Frame; }

private:
    CBenchFontFolder    m_Fonts;            // first made, last gone: after the faces are closed
    bool                m_Ready = false;
    CFont*              m_pFont = nullptr;
    CFreeTypeFontFace   m_Face;
    CFrame              m_Frame;
};

CFontBenchSetup& Setup()
{
    static CFontBenchSetup s_Setup;
    return s_Setup;
}

void BM_FontDrawTextWarm(benchmark::State& state)
{
    CFontBenchSetup& setup = Setup();
    if (!setup.IsReady()) {
        state.SkipWithError("no font");
        return;
    }
    CJString line(kLine);
    for (auto _ : state)
        setup.GetFont().DrawText(&setup.GetFrame(), 20, 300, line, TEXT_ALIGN_LEFT, 0);
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_FontDrawTextWarm);

// The yardstick: every glyph rendered through FreeType again, then drawn the same way.
void BM_FontDrawTextRenderingEveryGlyph(benchmark::State& state)
{
    CFontBenchSetup& setup = Setup();
    if (!setup.IsReady()) {
        state.SkipWithError("no font");
        return;
    }
    CBlitType* blitType = setup.GetFont().GetBlitType();
    const CPixelColor white(255, 255, 255, 255);
    for (auto _ : state) {
        int32_t x = 20;
        for (const char* c = kLine; *c; ++c) {
            CFrame glyph;
            setup.GetFace().RenderGlyph(&glyph, uint8_t(*c), white);
            setup.GetFrame().BlitAt(&glyph, x, 300, blitType);
            x += glyph.GetWidth();
        }
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_FontDrawTextRenderingEveryGlyph);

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

BENCH_TIME_RATIO("font: 60-character line from warm glyphs vs rendered through FreeType each time",
                 "BM_FontDrawTextWarm", "BM_FontDrawTextRenderingEveryGlyph", 0.25);
BENCH_TIME_RATIO("font: cached paragraph measurement, hit vs miss",
                 "BM_FontWrappedTextHeightHit", "BM_FontWrappedTextHeightMiss", 0.1);
