// CFont's text layout and drawing: one line with alignment and cells, lines split at newlines,
// word wrap, paragraphs with their own first-line margins, and the cached paragraph measurement.
#include "Font.h"

#include "Frame.h"
#include "FrameInterface.h"
#include "StringParse.h"
#include "WordWrap.h"

#include <string.h>

namespace {

// x less half the width, halved as an unsigned value (rounding down), or less the whole width.
int32_t AlignX(int32_t x, int32_t width, int32_t alignment)
{
    // The shift treats the width as unsigned, so it is meant for widths of zero or more: a width
    // of 7 centred at x 100 starts at 97.
    if (alignment == TEXT_ALIGN_CENTER)
        return x - int32_t(uint32_t(width) >> 1);
    if (alignment == TEXT_ALIGN_RIGHT)
        return x - width;
    // Any other alignment value counts as left: x is already the line's left edge.
    return x;
}

// Halving that rounds down for negative values too.
int32_t HalfDown(int32_t value)
{
    // Plain division truncates toward zero and would turn -3 into -1; here (1 + 3) / 2 = 2 gives
    // -2, so an odd negative value rounds the same way as a positive one.
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

// The first "\n" line of rest, which then becomes the text after that newline (empty after the
// last line). Rest must not be empty.
CJString TakeLine(CJString& rest)
{
    // "a\n\nb" comes out as "a", "" and "b", so blank lines survive. "a\n" gives just "a" and
    // leaves rest empty, so callers looping until rest is empty see no extra line after a final
    // newline.
    const int newline = rest.Find(uint16_t('\n'));
    if (newline < 0) {
        // The copy has to be made before rest is emptied, since rest is the caller's own string.
        CJString line(rest);
        rest.Empty();
        return line;
    }
    CJString line = rest.Mid(0, uint32_t(newline));
    rest = rest.Mid(uint32_t(newline) + 1);
    return line;
}

// The position of the first character at or after start that is not a space.
uint32_t SkipSpaces(const CJString& text, uint32_t start, uint32_t length)
{
    // The bound is tested before the unchecked read. Only the space character is skipped; tabs and
    // newlines stay for the wrapping to see.
    while (start < length && text.GetAtUnchecked(start) == ' ')
        ++start;
    return start;
}

} // namespace

// ---- one line -----------------------------------------------------------------------------------

void CFont::DrawText(CFrameInterface* frame, int32_t x, int32_t y, const CJString& text, int32_t alignment,
                     uint16_t cellCharacter)
{
    // From here on a cell width of 0 means proportional spacing, so a cell character without a
    // glyph falls back to the glyphs' own widths.
    int32_t cellWidth = 0;
    if (cellCharacter != 0 && cellCharacter > 19) {
        CFrame* cell = BuildGlyph(cellCharacter);
        cellWidth = cell ? cell->GetWidth() : 0;
    }
    const uint32_t length = text.GetLength();
    if (length == 0)
        return;
    // A blend mode whose layer bound it after the font chose it is found now.
    if (!m_pBlitType)
        SetBlitType(m_BlitTypeIndex);
    if (alignment == TEXT_ALIGN_CENTER || alignment == TEXT_ALIGN_RIGHT) {
        // Right and centre alignment need the whole width before the first glyph is placed: five
        // cells of 10 pixels right-aligned at x 200 start at 150.
        const int32_t lineWidth = cellWidth ? cellWidth * GetFixedCellCount(text) : GetTextWidth(text, -1);
        x = AlignX(x, lineWidth, alignment);
    }
    // The line's glyphs share the frame and the blend: the blit is set up once for all of them.
    CFrameBlitRun run(frame, m_pBlitType);
    for (uint32_t i = 0; i < length; ++i) {
        const uint16_t code = text.GetAtUnchecked(i);
        // A zero code ends the line even when the string's length runs further; GetFixedCellCount
        // stops at the same place.
        if (code == 0)
            break;
        // Codes 1 to 19 draw nothing and take no room, not even a cell.
        if (code < 20)
            continue;
        CFrame* glyph = BuildGlyph(code);
        if (!glyph) {
            // A missing glyph still uses up its cell, which keeps the later columns in place; with
            // proportional spacing it adds 0.
            x += cellWidth;
            continue;
        }
        const int32_t glyphWidth = glyph->GetWidth();
        // The glyph is centred in its cell: a 5 pixel glyph in a 10 pixel cell moves right by 2. A
        // glyph wider than the cell gets a negative shift and sticks out on both sides, while the
        // pen still advances by one cell.
        const int32_t drawX = cellWidth ? x + (cellWidth - glyphWidth) / 2 : x;
        // The blit type can still be null after the attempt above; the glyphs are then built and
        // stepped over but not drawn.
        if (m_pBlitType)
            run.BlitAt(glyph, drawX, y);
        x += cellWidth ? cellWidth : glyphWidth;
    }
}

void CFont::DrawTextCStr(CFrameInterface* frame, int32_t x, int32_t y, const char* text, int32_t alignment,
                         uint16_t cellCharacter)
{
    DrawText(frame, x, y, CJString(text), alignment, cellCharacter);
}

void CFont::DrawNumber(CFrameInterface* frame, int32_t x, int32_t y, int32_t value, int32_t alignment)
{
    // Twelve characters hold the longest 32-bit value, "-2147483648", which is 11 characters plus
    // the terminator.
    char digits[12];
    IntToString(value, digits);
    DrawText(frame, x, y, CJString(digits), alignment, 0);
}

// The count DrawText multiplies by the cell width to align a line. Control codes up to 31 are left
// out, so "a\tb" counts 2.
int32_t CFont::GetFixedCellCount(const CJString& text)
{
    const uint32_t length = text.GetLength();
    int32_t count = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const uint16_t code = text.GetAtUnchecked(i);
        if (code == 0)
            break;
        if (code > 31)
            ++count;
    }
    return count;
}

// Clears the place of a text drawn earlier, so it needs the same text, x and alignment as that
// drawing; it uses proportional widths, not cells. The frame must not be null.
void CFont::ClearTextArea(CFrameInterface* frame, int32_t x, int32_t y, const char* text, int32_t alignment)
{
    const int32_t width = GetTextWidthN(text, -1);
    // x becomes the left edge before the rectangle is formed: a width of 40 right-aligned at 100
    // clears columns from 60 to 100. The height is the point size, not the line height.
    x = AlignX(x, width, alignment);
    frame->ClearRectLTRB(x, y, x + width, y + GetPointSize());
}

// Pass the number that is on the screen, not its replacement, because its digits decide the width
// cleared.
void CFont::ClearNumberArea(CFrameInterface* frame, int32_t x, int32_t y, int32_t value, int32_t alignment)
{
    char digits[12];
    IntToString(value, digits);
    ClearTextArea(frame, x, y, digits, alignment);
}

// ---- several lines ------------------------------------------------------------------------------

int32_t CFont::DrawMultiLineText(CFrameInterface* frame, int32_t x, int32_t y, const CJString& text, int32_t spacing,
                                 int32_t alignment, int32_t* outY)
{
    CJString rest(text);
    int32_t lines = 0;
    while (rest.IsNotEmpty()) {
        CJString line = TakeLine(rest);
        DrawText(frame, x, y, line, alignment, 0);
        y += GetLineHeight() + spacing;
        ++lines;
    }
    // y has moved past the last line, spacing included: two lines of height 12 with spacing 2 from
    // y 10 report 38. Empty text reports the y it was given.
    if (outY)
        *outY = y;
    return lines;
}

// ---- word wrap ----------------------------------------------------------------------------------

uint32_t CFont::WrapLine(const CJString& text, int32_t width, CJString* outLine, bool breakLongWords)
{
    // Returns how many characters the line uses up, measured with this font's character widths.
    // Callers must advance by this count and not by the length of outLine, which loses its
    // trailing spaces below. A result of 0 is what ends the callers' loops.
    const uint32_t taken = WrapLineLength(text, 0, uint32_t(width), breakLongWords,
                                          [this](uint16_t code) { return GetCharWidth(code); });
    if (outLine) {
        // The line is appended, so a caller that wants just this line must pass an empty string.
        outLine->Append(text.Mid(0, taken));
        outLine->TrimRight();
    }
    return taken;
}

CJString CFont::InsertLineBreaks(const CJString& text, int32_t width)
{
    CJString result;
    // The original length is only a first estimate: breaking a long word adds a newline without
    // dropping a character.
    result.Reserve(text.GetLength());
    CJString rest(text);
    for (;;) {
        const uint32_t taken = WrapLine(rest, width, nullptr, true);
        if (taken == 0)
            return result;
        // Spaces and newlines at the end of a piece are dropped because a single newline is added
        // below in their place: "one " is kept as "one" and then gets its newline. The position
        // still advances by taken, so the dropped characters do not return.
        uint32_t kept = taken;
        while (kept > 0 && (rest.GetAtUnchecked(kept - 1) == ' ' || rest.GetAtUnchecked(kept - 1) == '\n'))
            --kept;
        result.Append(rest, kept);
        rest = rest.Mid(taken);
        // The newline is added between pieces only, so the last piece gets none.
        if (rest.IsNotEmpty())
            result += "\n";
    }
}

int32_t CFont::CountLinesToWidth(const char* text, int32_t width)
{
    CJString rest(text);
    int32_t lines = 0;
    while (rest.IsNotEmpty()) {
        const uint32_t taken = WrapLine(rest, width, nullptr, true);
        // Without this stop, a wrap that takes nothing would leave rest unchanged and the loop
        // would not end.
        if (taken == 0)
            break;
        ++lines;
        rest = rest.Mid(taken);
    }
    return lines;
}

// x goes to DrawText unchanged, so for centred text it is the middle of the lines and for
// right-aligned text their right edge. A null frame only measures. The returned height includes
// the spacing after the last line: three lines of 12 with spacing 2 give 42.
int32_t CFont::DrawWrappedText(CFrameInterface* frame, int32_t x, int32_t y, const CJString& text, int32_t width,
                               int32_t spacing, int32_t alignment)
{
    const uint32_t length = text.GetLength();
    uint32_t position = 0;
    int32_t height = 0;
    for (;;) {
        // Spaces before a line are skipped, at the start of the text too, so a wrapped line does
        // not begin with the blanks it was broken at.
        position = SkipSpaces(text, position, length);
        CJString line;
        const uint32_t taken = WrapLine(text.Mid(position), width, &line, true);
        if (taken == 0)
            break;
        position += taken;
        if (frame)
            DrawText(frame, x, y + height, line, alignment, 0);
        height += GetLineHeight() + spacing;
    }
    return height;
}

int32_t CFont::DrawIndentedWrappedText(CFrameInterface* frame, int32_t x, int32_t y, const char* text, int32_t width,
                                       int32_t indent, int32_t indentedLines, int32_t spacing, int32_t alignment)
{
    const CJString whole(text);
    const uint32_t length = whole.GetLength();
    uint32_t position = 0;
    int32_t height = 0;
    for (;;) {
        position = SkipSpaces(whole, position, length);
        CJString line;
        // The indent narrows the line as well as moving it, so the right limit stays at x + width.
        const uint32_t taken = WrapLine(whole.Mid(position), width - indent, &line, true);
        if (taken == 0)
            break;
        position += taken;
        if (frame)
            DrawText(frame, x + indent, y + height, line, alignment, 0);
        height += GetLineHeight() + spacing;
        // The indent ends after indentedLines lines: with 2, the third line starts at x. A count
        // of 0 skips the decrement and keeps the indent for the whole text.
        if (indentedLines != 0 && --indentedLines == 0)
            indent = 0;
    }
    return height;
}

// ---- paragraphs ---------------------------------------------------------------------------------

// One paragraph laid out line by line; draws when there is a frame and measures right edges when
// asked. The shared body of DrawWrappedTextInRect and CountWrappedLines.
namespace {

// Selects what LayOutParagraph produces. Sharing one body keeps the line breaks of drawing and
// measuring the same.
struct CParagraphLayout
{
    CFrameInterface*    m_pFrame;               // null: measure only
    // Only ever raised, so the caller must set a starting value and can carry the maximum across
    // several paragraphs.
    int32_t*            m_pWidest;              // null: not asked for
    // Overwritten by each line, so it ends as the right edge of the last one.
    int32_t*            m_pLast;
};

} // namespace

// Wraps one paragraph, with the first margins and alignment on the first line and the later ones
// from then on. x is the left edge of the box whatever the alignment. y is moved below the
// paragraph, and the number of lines is returned.
static int32_t LayOutParagraph(CFont& font, const CParagraphLayout& out, int32_t x, int32_t& y, const CJString& text,
                               int32_t width, int32_t spacing, int32_t firstAlignment, int32_t firstLeft,
                               int32_t firstRight, int32_t laterAlignment, int32_t laterLeft, int32_t laterRight)
{
    // The margins come off the box width: 200 with margins of 10 and 20 leaves 170.
    int32_t available = width - (firstLeft + firstRight);
    int32_t left = firstLeft;
    int32_t alignment = firstAlignment;
    const int32_t laterAvailable = width - (laterLeft + laterRight);
    const uint32_t length = text.GetLength();
    uint32_t position = 0;
    int32_t lines = 0;
    int32_t height = 0;
    for (;;) {
        position = SkipSpaces(text, position, length);
        CJString line;
        // A word too long for a narrower first line moves to the next line rather than breaking.
        const uint32_t taken = font.WrapLine(text.Mid(position), available, &line, available >= laterAvailable);
        if (taken > 0) {
            position += taken;
            // DrawText takes x as the middle or right edge of aligned text, so the anchor moves
            // from the left margin to the middle or the end of the available width.
            int32_t offset = 0;
            if (alignment == TEXT_ALIGN_CENTER)
                offset = HalfDown(available);
            else if (alignment == TEXT_ALIGN_RIGHT)
                offset = available;
            if (out.m_pFrame)
                font.DrawText(out.m_pFrame, x + left + offset, y + height, line, alignment, 0);
            if (out.m_pWidest || out.m_pLast) {
                const int32_t lineWidth = font.GetTextWidth(line, -1);
                // Edges are measured from the left of the box, without x. A 40 pixel line centred
                // in 100 pixels ends at left + (100 + 40) / 2 = left + 70.
                int32_t edge = left + lineWidth;
                if (alignment == TEXT_ALIGN_CENTER)
                    edge = left + int32_t(uint32_t(available + lineWidth) >> 1);
                else if (alignment == TEXT_ALIGN_RIGHT)
                    edge = left + available;
                if (out.m_pWidest && edge > *out.m_pWidest)
                    *out.m_pWidest = edge;
                if (out.m_pLast)
                    *out.m_pLast = edge;
            }
            ++lines;
            height += font.GetLineHeight() + spacing;
        } else if (available >= laterAvailable) {
            // Nothing was taken at the full later width, so the text is used up. An empty
            // paragraph whose first line is not narrower ends here with no lines.
            break;
        } else {
            // Nothing fits on a first line narrower than the later ones: it stays empty and the
            // text starts on the next line.
            ++lines;
            height += font.GetLineHeight() + spacing;
            if (out.m_pWidest && *out.m_pWidest < 0)
                *out.m_pWidest = 0;
            // The empty line ends at 0; a following line replaces this value.
            if (out.m_pLast)
                *out.m_pLast = 0;
        }
        // After the first pass available equals laterAvailable, so the empty-line branch above can
        // run only once and the loop ends at the next wrap that takes nothing.
        left = laterLeft;
        available = laterAvailable;
        alignment = laterAlignment;
    }
    y += height;
    return lines;
}

int32_t CFont::DrawWrappedTextInRect(CFrameInterface* frame, int32_t x, int32_t& y, const CJString& text,
                                     int32_t width, int32_t spacing, int32_t firstAlignment, int32_t firstLeft,
                                     int32_t firstRight, int32_t laterAlignment, int32_t laterLeft, int32_t laterRight)
{
    // With both result pointers null, the extra width measurement per line is skipped.
    const CParagraphLayout out = { frame, nullptr, nullptr };
    return LayOutParagraph(*this, out, x, y, text, width, spacing, firstAlignment, firstLeft, firstRight,
                           laterAlignment, laterLeft, laterRight);
}

int32_t CFont::CountWrappedLines(const CJString& text, int32_t width, int32_t spacing, int32_t firstAlignment,
                                 int32_t firstLeft, int32_t firstRight, int32_t laterAlignment, int32_t laterLeft,
                                 int32_t laterRight, int32_t* widestRight, int32_t* lastRight)
{
    (void)spacing;
    // A null frame turns the shared layout into pure measuring. Spacing does not affect where
    // lines break, so 0 is passed and the local y is discarded.
    const CParagraphLayout out = { nullptr, widestRight, lastRight };
    int32_t y = 0;
    return LayOutParagraph(*this, out, 0, y, text, width, 0, firstAlignment, firstLeft, firstRight, laterAlignment,
                           laterLeft, laterRight);
}

int32_t CFont::DrawMultiLineWrappedText(CFrameInterface* frame, int32_t x, int32_t y, const CJString& text,
                                        int32_t width, int32_t spacing, int32_t firstAlignment, int32_t firstLeft,
                                        int32_t firstRight, int32_t laterAlignment, int32_t laterLeft,
                                        int32_t laterRight)
{
    CJString rest(text);
    int32_t lines = 0;
    while (rest.IsNotEmpty()) {
        CJString paragraph = TakeLine(rest);
        // The call advances this method's own y, so paragraphs stack without further arithmetic;
        // the caller's y is unchanged. The first-line margins apply again after each newline.
        lines += DrawWrappedTextInRect(frame, x, y, paragraph, width, spacing, firstAlignment, firstLeft, firstRight,
                                       laterAlignment, laterLeft, laterRight);
    }
    return lines;
}

// ---- cached measurement -------------------------------------------------------------------------

bool CFont::CLayoutParameters::operator==(const CLayoutParameters& other) const
{
    // The values are plain 32-bit integers in one array, with no padding between them, so
    // comparing bytes is the same as comparing values.
    return memcmp(m_Values, other.m_Values, sizeof(m_Values)) == 0;
}

// Keeps the result of one measurement, shared by the four getters below, so asking for height,
// line count and widths of the same text lays it out once.
void CFont::Measure(const CJString& text, const CLayoutParameters& parameters)
{
    // The address alone does not prove a match, since the string may have been edited in place, so
    // the contents are compared with the saved copy. The stored pointer is only compared here, not
    // followed. An equal text at another address is measured again.
    if (m_pMeasuredText == &text && m_MeasuredParameters == parameters && text.Compare(m_MeasuredCopy) == 0)
        return;
    m_pMeasuredText = &text;
    m_MeasuredParameters = parameters;
    m_MeasuredCopy = text;
    // The indexes follow the order in which the getters fill the parameters: width, spacing, then
    // alignment, left and right for the first line and again for the later ones. Changing that
    // order means changing all of them together.
    const int32_t* p = parameters.m_Values;
    int32_t widest = 0;
    int32_t last = 0;
    int32_t lines = 0;
    CJString rest(text);
    while (rest.IsNotEmpty()) {
        CJString paragraph = TakeLine(rest);
        // widest and last carry over between paragraphs, so widest covers the whole text, and a
        // paragraph without lines leaves the previous line's end in last.
        lines += CountWrappedLines(paragraph, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], &widest, &last);
    }
    m_MeasuredLines = lines;
    // No lines take no height (not minus the spacing).
    m_MeasuredHeight = lines > 0 ? GetLineHeight() * lines + p[1] * (lines - 1) : 0;
    m_MeasuredWidest = widest;
    m_MeasuredLastEnd = last;
}

int32_t CFont::GetWrappedTextHeight(const CJString& text, int32_t width, int32_t spacing, int32_t firstAlignment,
                                    int32_t firstLeft, int32_t firstRight, int32_t laterAlignment, int32_t laterLeft,
                                    int32_t laterRight)
{
    Measure(text, { { width, spacing, firstAlignment, firstLeft, firstRight, laterAlignment, laterLeft, laterRight } });
    // Spacing counts only between lines here: three lines of 12 with spacing 2 give 40, without
    // the trailing spacing that DrawWrappedText includes.
    return m_MeasuredHeight;
}

int32_t CFont::GetWrappedLineCount(const CJString& text, int32_t width, int32_t spacing, int32_t firstAlignment,
                                   int32_t firstLeft, int32_t firstRight, int32_t laterAlignment, int32_t laterLeft,
                                   int32_t laterRight)
{
    Measure(text, { { width, spacing, firstAlignment, firstLeft, firstRight, laterAlignment, laterLeft, laterRight } });
    return m_MeasuredLines;
}

int32_t CFont::GetWrappedTextWidth(const CJString& text, int32_t width, int32_t spacing, int32_t firstAlignment,
                                   int32_t firstLeft, int32_t firstRight, int32_t laterAlignment, int32_t laterLeft,
                                   int32_t laterRight)
{
    Measure(text, { { width, spacing, firstAlignment, firstLeft, firstRight, laterAlignment, laterLeft, laterRight } });
    // This is the furthest right edge from the left of the box, so left margins and alignment
    // offsets are part of it.
    return m_MeasuredWidest;
}

int32_t CFont::GetWrappedLastLineEnd(const CJString& text, int32_t width, int32_t spacing, int32_t firstAlignment,
                                     int32_t firstLeft, int32_t firstRight, int32_t laterAlignment, int32_t laterLeft,
                                     int32_t laterRight)
{
    Measure(text, { { width, spacing, firstAlignment, firstLeft, firstRight, laterAlignment, laterLeft, laterRight } });
    return m_MeasuredLastEnd;
}

// ---- palette chart ------------------------------------------------------------------------------

void DrawPaletteChart(CFrame* frame, uint32_t selectedIndex, CFont* font)
{
    CColorTable* palette = frame->GetPalette();
    // The chart shows the frame's own palette, so a frame without palette data is left untouched.
    if (!palette || palette->GetKind() != COLOR_TABLE_PALETTE || !palette->HasData())
        return;
    for (uint32_t i = 0; i < 256; ++i) {
        uint8_t red, green, blue;
        palette->GetEntry(i, red, green, blue);
        // Sixteen cells of 16 pixels to a row: entry 35 is column 3, row 2, with its corner at 48,
        // 32. The whole chart covers 256 x 256 pixels.
        const int32_t left = int32_t(16 * (i % 16));
        const int32_t top = int32_t(16 * (i / 16));
        frame->FillRectLTRB(left, top, left + 16, top + 16, CPixelColor(red, green, blue, 255));
    }
    // An index past the last entry means no selection: the chart stays without outline or text.
    if (selectedIndex >= 256)
        return;
    const int32_t left = int32_t(16 * (selectedIndex % 16));
    const int32_t top = int32_t(16 * (selectedIndex / 16));
    frame->DrawRectOutlineLTRB(left - 1, top - 1, left + 16, top + 16, g_ColorWhite);
    if (font) {
        uint8_t red, green, blue;
        palette->GetEntry(selectedIndex, red, green, blue);
        CJString text;
        text.Format("I:%d, R:%d, G:%d, B:%d", int(selectedIndex), int(red), int(green), int(blue));
        // Row 256 is the first below the chart, so the frame must be taller than 256 pixels for
        // the text to show.
        font->DrawTextCStr(frame, 0, 256, text.GetText());
    }
}
