// Text layout and drawing: alignment and cells against glyphs placed by hand, word wrap at its
// edges, line breaks, paragraphs with narrower first lines, the cached measurement, clearing and
// the palette chart.
#include "FontTestSupport.h"

#include "BlitType.h"
#include "Font.h"
#include "Palette.h"

#include <gtest/gtest.h>

using namespace FontTestSupport;

namespace {

class FontLayout : public CFontTest
{
protected:
    void SetUp() override
    {
        CFontTest::SetUp();
        m_pFont = new (__FILE__, __LINE__) CFont;
        m_LineHeight = m_pFont->GetLineHeight();
    }
    void TearDown() override
    {
        delete m_pFont;
    }

    int32_t Width(const CJString& text)  { return m_pFont->GetTextWidth(text, -1); }

    // Each glyph of the text blitted by hand from x, as a line is drawn without cells.
    void DrawByHand(CFrame& frame, int32_t x, int32_t y, const char* text)
    {
        for (const char* c = text; *c; ++c) {
            CFrame* glyph = m_pFont->GetGlyph(uint8_t(*c));
            if (!glyph)
                continue;
            frame.BlitAt(glyph, x, y, m_pFont->GetBlitType());
            x += glyph->GetWidth();
        }
    }

    CFont*  m_pFont = nullptr;
    int32_t m_LineHeight = 0;
};

void MakeCanvas(CFrame& frame, uint32_t width = 320, uint32_t height = 160)
{
    frame.Create(width, height, 32);
}

} // namespace

// ---- one line -------------------------------------------------------------------------------

// Centred lines start at x less half their width rounded down, right-aligned lines at x less
// the width, any other alignment at x.
TEST_F(FontLayout, AlignmentMovesTheLineStart)
{
    const char* odd = nullptr;
    for (const char* candidate : { "Hello", "Hi there", "Text!", "abc", "Wave", "xy" })
        if (Width(candidate) % 2 == 1) {
            odd = candidate;
            break;
        }
    ASSERT_NE(nullptr, odd) << "no candidate of odd width";
    const int32_t w = Width(odd);

    CFrame byHand, centred, right, left, other;
    for (CFrame* f : { &byHand, &centred, &right, &left, &other })
        MakeCanvas(*f);
    DrawByHand(byHand, 100 - (w >> 1), 40, odd);
    ASSERT_TRUE(AnyVisible(byHand, 0, 0, 320, 160));
    m_pFont->DrawText(&centred, 100, 40, odd, TEXT_ALIGN_CENTER);
    EXPECT_TRUE(SamePixels(byHand, centred));
    m_pFont->DrawText(&right, 100 - (w >> 1) + w, 40, odd, TEXT_ALIGN_RIGHT);
    EXPECT_TRUE(SamePixels(byHand, right));
    m_pFont->DrawText(&left, 100 - (w >> 1), 40, odd, TEXT_ALIGN_LEFT);
    EXPECT_TRUE(SamePixels(byHand, left));
    m_pFont->DrawText(&other, 100 - (w >> 1), 40, odd, 7);
    EXPECT_TRUE(SamePixels(byHand, other));

    // Control codes are skipped without moving; the 8-bit form draws the same; numbers too.
    CFrame controls, cstr, number, digits;
    for (CFrame* f : { &controls, &cstr, &number, &digits })
        MakeCanvas(*f);
    CJString withControls("\x01");
    withControls << odd << "\x13";
    m_pFont->DrawText(&controls, 100 - (w >> 1), 40, withControls, TEXT_ALIGN_LEFT);
    EXPECT_TRUE(SamePixels(byHand, controls));
    m_pFont->DrawTextCStr(&cstr, 100, 40, odd, TEXT_ALIGN_CENTER);
    EXPECT_TRUE(SamePixels(byHand, cstr));
    m_pFont->DrawNumber(&number, 200, 10, -1234, TEXT_ALIGN_RIGHT);
    m_pFont->DrawText(&digits, 200 - Width("-1234"), 10, "-1234");
    EXPECT_TRUE(SamePixels(number, digits));
}

// With a cell character every character above 19 takes a cell as wide as that glyph, narrower
// glyphs centred in theirs (rounding toward zero), and alignment measures the cells.
TEST_F(FontLayout, CellsCentreGlyphsInFixedWidths)
{
    const char* text = "1:05";
    const int32_t cell = m_pFont->GetCharWidth('0');
    CFrame byHand, drawn;
    MakeCanvas(byHand);
    MakeCanvas(drawn);
    int32_t x = 150 - ((4 * cell) >> 1);
    for (const char* c = text; *c; ++c) {
        CFrame* glyph = m_pFont->GetGlyph(uint8_t(*c));
        byHand.BlitAt(glyph, x + (cell - glyph->GetWidth()) / 2, 20, m_pFont->GetBlitType());
        x += cell;
    }
    m_pFont->DrawText(&drawn, 150, 20, text, TEXT_ALIGN_CENTER, '0');
    EXPECT_TRUE(SamePixels(byHand, drawn));
    ASSERT_NE(m_pFont->GetCharWidth(':'), cell);    // the colon really is centred in a wider cell

    // A cell character below 20 means proportional spacing.
    CFrame proportional, plain;
    MakeCanvas(proportional);
    MakeCanvas(plain);
    m_pFont->DrawText(&proportional, 10, 20, text, TEXT_ALIGN_LEFT, 5);
    m_pFont->DrawText(&plain, 10, 20, text);
    EXPECT_TRUE(SamePixels(proportional, plain));

    EXPECT_EQ(3, m_pFont->GetFixedCellCount("a\xE9\tb"));   // an accented 8-bit letter is a cell
    EXPECT_EQ(2, m_pFont->GetFixedCellCount(CJString(u"\u03A9\x1F" "b")));
    EXPECT_EQ(0, m_pFont->GetFixedCellCount(""));
}

TEST_F(FontLayout, ClearingCoversWhatTheTextWouldCover)
{
    const int32_t w = Width("Hello");
    CFrame frame;
    MakeCanvas(frame);
    frame.Fill(CPixelColor(9, 9, 9, 255));
    m_pFont->ClearTextArea(&frame, 100, 10, "Hello", TEXT_ALIGN_CENTER);
    const int32_t left = 100 - (w >> 1);
    const int32_t bottom = 10 + m_pFont->GetPointSize();
    EXPECT_EQ(0, Pixel32(frame, left, 10)[3]);
    EXPECT_EQ(0, Pixel32(frame, left + w - 1, bottom - 1)[3]);
    EXPECT_EQ(255, Pixel32(frame, left - 1, 10)[3]);
    EXPECT_EQ(255, Pixel32(frame, left + w, 10)[3]);
    EXPECT_EQ(255, Pixel32(frame, left, bottom)[3]);
    EXPECT_EQ(255, Pixel32(frame, left, 9)[3]);

    const int32_t n = Width("-45");
    m_pFont->ClearNumberArea(&frame, 300, 50, -45, TEXT_ALIGN_RIGHT);
    EXPECT_EQ(0, Pixel32(frame, 300 - n, 50)[3]);
    EXPECT_EQ(255, Pixel32(frame, 300 - n - 1, 50)[3]);
    EXPECT_EQ(255, Pixel32(frame, 300, 50)[3]);
}

// ---- word wrap ------------------------------------------------------------------------------

TEST_F(FontLayout, WrapLineTakesWordsThatFitStrictlyBelowTheWidth)
{
    struct Case { CJString text; int32_t width; bool breakWords; uint32_t taken; CJString line; };
    const Case cases[] = {
        // A word fits only strictly below the width; its trailing space counts.
        { "word rest", Width("word "), false, 0, "" },
        { "word rest", Width("word "), true, 4, "word" },
        { "word rest", Width("word ") + 1, false, 5, "word" },
        { "word rest", Width("word rest"), false, 5, "word" },
        { "word rest", Width("word rest") + 1, false, 9, "word rest" },
        // A word too long is broken after the characters that fit, unless a newline follows it.
        { "longword tail", Width("long") + 1, true, 4, "long" },
        { "longword tail", Width("long") + 1, false, 0, "" },
        { "longword\ntail", Width("long") + 1, true, 0, "" },
        // A newline ends the line and belongs to it.
        { "ab cd\nef", 1000, false, 6, "ab cd" },
        { "\nab", 1000, false, 1, "" },
        // Two spaces: the second is a word of its own.
        { "ab  cd", Width("ab ") + 1, false, 3, "ab" },
        { "ab  cd", Width("ab  ") + 1, false, 4, "ab" },
        // A tab is a zero-width character inside a word.
        { "a\tb cd", Width("a\tb ") + 1, false, 4, "a\tb" },
        // Nothing to take.
        { "", 1000, true, 0, "" },
        { "ab", 0, true, 0, "" },
        { "ab", 1, true, 0, "" },
        // A negative width compares as a very wide one.
        { "ab cd ef", -1, false, 8, "ab cd ef" },
        // 16-bit text.
        { CJString(u"\u03A9x yz"), Width(CJString(u"\u03A9x ")) + 1, false, 3, CJString(u"\u03A9x") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.GetText() << " width " << c.width << " break " << c.breakWords);
        CJString line;
        EXPECT_EQ(c.taken, m_pFont->WrapLine(c.text, c.width, &line, c.breakWords));
        EXPECT_EQ(0, line.Compare(c.line)) << line.GetText();
        EXPECT_EQ(c.taken, m_pFont->WrapLine(c.text, c.width, nullptr, c.breakWords));
    }
    CJString appended("pre:");
    m_pFont->WrapLine("word   ", 1000, &appended, false);
    EXPECT_EQ(0, appended.Compare("pre:word"));
}

TEST_F(FontLayout, LineBreaksAndLineCounts)
{
    const int32_t fitsOneWord = std::max(std::max(Width("ab "), Width("cd")), Width("ef  ")) + 1;
    ASSERT_LT(fitsOneWord, Width("ab cd"));
    EXPECT_EQ(0, m_pFont->InsertLineBreaks("ab cd\n\nef  ", fitsOneWord).Compare("ab\ncd\n\nef"));
    EXPECT_EQ(0, m_pFont->InsertLineBreaks("ab cd", 1000).Compare("ab cd"));
    EXPECT_EQ(0, m_pFont->InsertLineBreaks("abcdef", Width("abc") + 1).Compare("abc\ndef"));
    EXPECT_EQ(0, m_pFont->InsertLineBreaks("ab", 1).Compare(""));
    EXPECT_EQ(0, m_pFont->InsertLineBreaks("", 100).Compare(""));

    EXPECT_EQ(3, m_pFont->CountLinesToWidth("ab cd ef", fitsOneWord));
    EXPECT_EQ(1, m_pFont->CountLinesToWidth("ab cd ef", 1000));
    EXPECT_EQ(0, m_pFont->CountLinesToWidth("", 1000));
    EXPECT_EQ(0, m_pFont->CountLinesToWidth("ab", 1));
}

// ---- several lines --------------------------------------------------------------------------

TEST_F(FontLayout, MultiLineTextDrawsEachLineBelowTheLast)
{
    const int32_t step = m_LineHeight + 3;
    CFrame drawn, byHand;
    MakeCanvas(drawn);
    MakeCanvas(byHand);
    int32_t endY = 0;
    EXPECT_EQ(2, m_pFont->DrawMultiLineText(&drawn, 20, 30, "Ab\nCd\n", 3, TEXT_ALIGN_LEFT, &endY));
    EXPECT_EQ(30 + 2 * step, endY);
    m_pFont->DrawText(&byHand, 20, 30, "Ab");
    m_pFont->DrawText(&byHand, 20, 30 + step, "Cd");
    EXPECT_TRUE(SamePixels(drawn, byHand));

    CFrame gap, gapByHand;
    MakeCanvas(gap);
    MakeCanvas(gapByHand);
    EXPECT_EQ(3, m_pFont->DrawMultiLineText(&gap, 20, 30, "Ab\n\nCd", 3, TEXT_ALIGN_CENTER, &endY));
    EXPECT_EQ(30 + 3 * step, endY);
    m_pFont->DrawText(&gapByHand, 20, 30, "Ab", TEXT_ALIGN_CENTER);
    m_pFont->DrawText(&gapByHand, 20, 30 + 2 * step, "Cd", TEXT_ALIGN_CENTER);
    EXPECT_TRUE(SamePixels(gap, gapByHand));
    EXPECT_EQ(0, m_pFont->DrawMultiLineText(&gap, 20, 30, "", 3, TEXT_ALIGN_LEFT, nullptr));
}

// Wrapped lines skip the spaces that begin them; without a frame only the height is measured.
TEST_F(FontLayout, WrappedTextDrawsLineByLine)
{
    const int32_t width = std::max(std::max(Width("ab "), Width("cd ")), Width("ef")) + 1;
    ASSERT_LT(width, Width("ab  "));
    ASSERT_LT(width, Width("cd ef"));
    const int32_t step = m_LineHeight + 2;
    CFrame drawn, byHand;
    MakeCanvas(drawn);
    MakeCanvas(byHand);
    EXPECT_EQ(3 * step, m_pFont->DrawWrappedText(&drawn, 50, 10, "ab  cd ef", width, 2, TEXT_ALIGN_RIGHT));
    m_pFont->DrawText(&byHand, 50, 10, "ab", TEXT_ALIGN_RIGHT);
    m_pFont->DrawText(&byHand, 50, 10 + step, "cd", TEXT_ALIGN_RIGHT);
    m_pFont->DrawText(&byHand, 50, 10 + 2 * step, "ef", TEXT_ALIGN_RIGHT);
    EXPECT_TRUE(SamePixels(drawn, byHand));
    EXPECT_EQ(3 * step, m_pFont->DrawWrappedText(nullptr, 50, 10, "ab  cd ef", width, 2, TEXT_ALIGN_RIGHT));
    EXPECT_EQ(0, m_pFont->DrawWrappedText(nullptr, 50, 10, "   ", width, 2, TEXT_ALIGN_LEFT));

    // The first line indented and wrapped to the narrower width, the rest not.
    const int32_t indent = 7;
    const int32_t wide = Width("ab cd ") + 1;
    CFrame indented, indentedByHand;
    MakeCanvas(indented);
    MakeCanvas(indentedByHand);
    const int32_t height =
        m_pFont->DrawIndentedWrappedText(&indented, 50, 10, "ab cd ef gh", wide, indent, 1, 0, TEXT_ALIGN_LEFT);
    CJString first;
    const uint32_t taken = m_pFont->WrapLine("ab cd ef gh", wide - indent, &first, true);
    m_pFont->DrawText(&indentedByHand, 50 + indent, 10, first);
    const int32_t rest = m_pFont->DrawWrappedText(&indentedByHand, 50, 10 + m_LineHeight,
                                                  CJString("ab cd ef gh").Mid(taken), wide, 0, TEXT_ALIGN_LEFT);
    EXPECT_EQ(m_LineHeight + rest, height);
    EXPECT_TRUE(SamePixels(indented, indentedByHand));

    // Indented lines 0 keeps the indent on every line.
    CFrame always, alwaysByHand;
    MakeCanvas(always);
    MakeCanvas(alwaysByHand);
    m_pFont->DrawIndentedWrappedText(&always, 50, 10, "ab cd ef gh", wide, indent, 0, 0, TEXT_ALIGN_LEFT);
    m_pFont->DrawWrappedText(&alwaysByHand, 50 + indent, 10, "ab cd ef gh", wide - indent, 0, TEXT_ALIGN_LEFT);
    EXPECT_TRUE(SamePixels(always, alwaysByHand));
}

// ---- paragraphs -----------------------------------------------------------------------------

TEST_F(FontLayout, ParagraphsUseTheirFirstAndLaterMargins)
{
    const int32_t step = m_LineHeight + 1;
    // First line: left 10, right 20, centred; later lines: left 4, right 0, right-aligned.
    const int32_t width = Width("ab cd ") + 31;
    CFrame drawn, byHand;
    MakeCanvas(drawn);
    MakeCanvas(byHand);
    int32_t y = 5;
    EXPECT_EQ(2, m_pFont->DrawWrappedTextInRect(&drawn, 30, y, "ab cd ef", width, 1, TEXT_ALIGN_CENTER, 10, 20,
                                                 TEXT_ALIGN_RIGHT, 4, 0));
    EXPECT_EQ(5 + 2 * step, y);
    const int32_t firstAvailable = width - 30;
    m_pFont->DrawText(&byHand, 30 + 10 + firstAvailable / 2, 5, "ab cd", TEXT_ALIGN_CENTER);
    m_pFont->DrawText(&byHand, 30 + 4 + (width - 4), 5 + step, "ef", TEXT_ALIGN_RIGHT);
    EXPECT_TRUE(SamePixels(drawn, byHand));

    // Nothing fits a first line narrower than the later ones: it stays empty, the word moves on.
    const int32_t wordWidth = Width("longword");
    int32_t y2 = 0;
    EXPECT_EQ(2, m_pFont->DrawWrappedTextInRect(nullptr, 0, y2, "longword", wordWidth + 5, 0, 0, 10, 0, 0, 0, 0));
    EXPECT_EQ(2 * m_LineHeight, y2);
    int32_t widest = 0, last = 0;
    EXPECT_EQ(2, m_pFont->CountWrappedLines("longword", wordWidth + 5, 0, 0, 10, 0, 0, 0, 0, &widest, &last));
    EXPECT_EQ(wordWidth, widest);
    EXPECT_EQ(wordWidth, last);
    // An empty paragraph takes one empty line only when its first line is the narrower one.
    int32_t y3 = 0;
    EXPECT_EQ(1, m_pFont->DrawWrappedTextInRect(nullptr, 0, y3, "", 100, 0, 0, 10, 0, 0, 0, 0));
    EXPECT_EQ(m_LineHeight, y3);
    EXPECT_EQ(0, m_pFont->DrawWrappedTextInRect(nullptr, 0, y3, "", 100, 0, 0, 0, 0, 0, 10, 0));
    // Margins wider than the paragraph: everything on one line.
    EXPECT_EQ(1, m_pFont->CountWrappedLines("ab cd ef gh ij", 10, 0, 0, 20, 20, 0, 20, 20));

    // Several paragraphs one below the other; the first-line values start every paragraph.
    CFrame paragraphs, paragraphsByHand;
    MakeCanvas(paragraphs);
    MakeCanvas(paragraphsByHand);
    EXPECT_EQ(3, m_pFont->DrawMultiLineWrappedText(&paragraphs, 30, 5, "ab cd ef\nxy", width, 1, TEXT_ALIGN_CENTER,
                                                    10, 20, TEXT_ALIGN_RIGHT, 4, 0));
    int32_t yByHand = 5;
    m_pFont->DrawWrappedTextInRect(&paragraphsByHand, 30, yByHand, "ab cd ef", width, 1, TEXT_ALIGN_CENTER, 10, 20,
                                   TEXT_ALIGN_RIGHT, 4, 0);
    m_pFont->DrawWrappedTextInRect(&paragraphsByHand, 30, yByHand, "xy", width, 1, TEXT_ALIGN_CENTER, 10, 20,
                                   TEXT_ALIGN_RIGHT, 4, 0);
    EXPECT_TRUE(SamePixels(paragraphs, paragraphsByHand));
}

// Right edges from the paragraph's left: the line's end, the middle of the available width plus
// half the line, or the available width's end; the widest is never lowered.
TEST_F(FontLayout, CountedLinesReportTheirRightEdges)
{
    const int32_t w = Width("ab cd");
    struct Case { int32_t alignment; int32_t edge; };
    for (const Case& c : { Case{ TEXT_ALIGN_LEFT, 5 + w }, Case{ TEXT_ALIGN_CENTER, 5 + (180 + w) / 2 },
                           Case{ TEXT_ALIGN_RIGHT, 5 + 180 }, Case{ 9, 5 + w } }) {
        SCOPED_TRACE(c.alignment);
        int32_t widest = 0, last = 0;
        EXPECT_EQ(1, m_pFont->CountWrappedLines("ab cd", 200, 0, c.alignment, 5, 15, 0, 0, 0, &widest, &last));
        EXPECT_EQ(c.edge, widest);
        EXPECT_EQ(c.edge, last);
        int32_t high = 1000;
        m_pFont->CountWrappedLines("ab cd", 200, 0, c.alignment, 5, 15, 0, 0, 0, &high, nullptr);
        EXPECT_EQ(1000, high);
    }
    const int32_t width = Width("abcdef ") + 1;
    int32_t widest = 0, last = 0;
    EXPECT_EQ(2, m_pFont->CountWrappedLines("abcdef x", width, 0, 0, 0, 0, 0, 0, 0, &widest, &last));
    EXPECT_EQ(Width("abcdef"), widest);
    EXPECT_EQ(Width("x"), last);
}

// ---- cached measurement ---------------------------------------------------------------------

// A repeated measurement of the same text object with the same parameters answers what was
// stored, even after the font changed; another object, another character or another parameter
// measures again.
TEST_F(FontLayout, MeasurementIsCachedByTextObjectContentAndParameters)
{
    CJString text("ab cd ef gh");
    const int32_t width = Width("ab cd ") + 1;
    const int32_t lines = m_pFont->GetWrappedLineCount(text, width, 3, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(2, lines);
    const int32_t height = m_pFont->GetWrappedTextHeight(text, width, 3, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(2 * m_LineHeight + 3, height);
    EXPECT_EQ(Width("ab cd"), m_pFont->GetWrappedTextWidth(text, width, 3, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(Width("ef gh"), m_pFont->GetWrappedLastLineEnd(text, width, 3, 0, 0, 0, 0, 0, 0));

    m_pFont->SetPointSize(30.0f);                   // every width and height changes
    EXPECT_EQ(height, m_pFont->GetWrappedTextHeight(text, width, 3, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(lines, m_pFont->GetWrappedLineCount(text, width, 3, 0, 0, 0, 0, 0, 0));

    CJString equal("ab cd ef gh");
    const int32_t remeasured = m_pFont->GetWrappedTextHeight(equal, width, 3, 0, 0, 0, 0, 0, 0);
    EXPECT_NE(height, remeasured);
    EXPECT_EQ(remeasured, m_pFont->GetWrappedTextHeight(equal, width, 3, 0, 0, 0, 0, 0, 0));
    m_pFont->SetPointSize(12.0f);
    EXPECT_EQ(remeasured, m_pFont->GetWrappedTextHeight(equal, width, 3, 0, 0, 0, 0, 0, 0));
    equal.SetAt(0, 'x');
    EXPECT_EQ(height, m_pFont->GetWrappedTextHeight(equal, width, 3, 0, 0, 0, 0, 0, 0));
    m_pFont->SetPointSize(30.0f);
    EXPECT_NE(height, m_pFont->GetWrappedTextHeight(equal, width, 4, 0, 0, 0, 0, 0, 0));
    m_pFont->SetPointSize(12.0f);

    // No lines take no height; an empty paragraph takes no line.
    CJString empty;
    EXPECT_EQ(0, m_pFont->GetWrappedTextHeight(empty, 100, 5, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, m_pFont->GetWrappedLineCount(empty, 100, 5, 0, 0, 0, 0, 0, 0));
    CJString twoParagraphs("ab\n\ncd");
    EXPECT_EQ(2, m_pFont->GetWrappedLineCount(twoParagraphs, 100, 5, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(2 * m_LineHeight + 5, m_pFont->GetWrappedTextHeight(twoParagraphs, 100, 5, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(3, m_pFont->GetWrappedLineCount(twoParagraphs, 100, 5, 0, 10, 0, 0, 0, 0));
}

// ---- palette chart --------------------------------------------------------------------------

TEST_F(FontLayout, PaletteChartShowsEveryEntryAndTheSelectedOne)
{
    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);
    for (uint32_t i = 0; i < 256; ++i)
        palette.SetEntry(i, uint8_t(i), uint8_t(255 - i), uint8_t(i / 2));
    CFrame frame;
    MakeCanvas(frame, 260, 290);
    frame.SetPalette(palette);
    DrawPaletteChart(&frame, 21, nullptr);
    for (uint32_t i : { 0u, 21u, 255u }) {
        const uint8_t* p = Pixel32(frame, int32_t(16 * (i % 16) + 8), int32_t(16 * (i / 16) + 8));
        EXPECT_EQ(i, p[0]);
        EXPECT_EQ(255 - i, p[1]);
        EXPECT_EQ(i / 2, p[2]);
        EXPECT_EQ(255, p[3]);
    }
    // Entry 21 is the square at (80, 16): a white outline of the rectangle (79, 15) to (96, 32),
    // right and bottom outside as for every rectangle.
    for (auto xy : { std::make_pair(79, 15), std::make_pair(95, 31), std::make_pair(79, 31), std::make_pair(90, 15) }) {
        const uint8_t* p = Pixel32(frame, xy.first, xy.second);
        EXPECT_EQ(0xFFFFFFFFu, uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
            << xy.first << "," << xy.second;
    }
    EXPECT_FALSE(AnyVisible(frame, 0, 256, 260, 290));

    DrawPaletteChart(&frame, 21, m_pFont);
    CFrame text;
    MakeCanvas(text, 260, 290);
    m_pFont->DrawText(&text, 0, 256, "I:21, R:21, G:234, B:10");
    int32_t differing = 0;
    for (int32_t y = 257; y < 290; ++y)
        for (int32_t x = 0; x < 260; ++x)
            differing += memcmp(Pixel32(frame, x, y), Pixel32(text, x, y), 4) != 0;
    EXPECT_EQ(0, differing);
    EXPECT_TRUE(AnyVisible(frame, 0, 257, 260, 290));

    // No palette: nothing drawn.
    CFrame plain;
    MakeCanvas(plain, 260, 290);
    DrawPaletteChart(&plain, 3, m_pFont);
    EXPECT_FALSE(AnyVisible(plain, 0, 0, 260, 290));
}
