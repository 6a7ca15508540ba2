// CFont, the engine's text face: glyphs rendered once through a FreeType face into frames and
// kept by character code, the measuring of characters, texts and lines, and the layout and
// drawing of texts (alignment, cells, line breaks, word wrap, paragraphs, cached measurement).
#pragma once

#include "JString.h"
#include "Object.h"
#include "PixelColor.h"
#include "PropertyTypes.h"

#include <stdint.h>

class CBlitType;
class CFrame;
class CFrameInterface;
class CFreeTypeFontFace;

// Text alignments of the drawing operations; other values draw as left.
enum ETextAlignment : int32_t
{
    TEXT_ALIGN_LEFT     = 0,    // x is the left edge of the line
    TEXT_ALIGN_CENTER   = 1,    // x is the centre
    TEXT_ALIGN_RIGHT    = 2     // x is the right edge
};

// Texts are CJStrings in their 8-bit or 16-bit form; a text ends at its first character 0.
// Character codes 0 to 19 are never drawn and have no width. Operations that take a CJString
// also take a zero-terminated string, which becomes a temporary CJString on the way in.
class CFont : public CObject
{
    DECLARE_CLASS_INFO(CFont, CObject)

public:
                        CFont();                        // every property at its default
                        ~CFont() override;

    // ---- glyphs -------------------------------------------------------------------------------
    // The glyph frame of a code, built on first use; null when the face cannot render it or the
    // code is above 65535. With "Generate All Caps", a to z share the glyphs of A to Z.
    virtual CFrame*     BuildGlyph(uint32_t code);
    virtual CFrame*     GetGlyph16(uint16_t code)       { return BuildGlyph(code); }
    virtual CFrame*     GetGlyph8(uint8_t character)    { return BuildGlyph(character); }
    // Drops every glyph frame, the face and the cached character height.
    virtual void        ReleaseGlyphs();
    CFrame*             GetGlyph(uint32_t code);        // null for codes 0 to 19

    // ---- measuring (pixels) -------------------------------------------------------------------
    int32_t             GetCharWidth(uint32_t code);
    // The first maxCount characters (-1: all); codes 0 to 19 count but add nothing.
    int32_t             GetTextWidth(const CJString& text, int32_t maxCount = -1);
    int32_t             GetTextWidthN(const char* text, int32_t maxCount);
    int32_t             GetTextWidthN(const char16_t* text, int32_t maxCount);
    int32_t             GetMultiLineTextWidth(const CJString& text);    // the widest "\n" piece
    int32_t             GetCharHeight();                // the height of "A": the face's ascent
    int32_t             GetLineHeight();                // from one line to the next
    int32_t             GetTextHeight(const CJString& text, int32_t spacing);   // lines x (line height + spacing)
    int32_t             GetPointSize();                 // rounded up
    int32_t             GetMaxGlyphBottom(const CJString& text);
    int32_t             GetMaxGlyphBottom(const char* text);
    // Scales from the size the font had before it was first scaled ("OriginalPointSize").
    void                ScalePointSize(float factor);
    bool                SetFromText(const CJString& text);  // the font's object text; true

    // ---- one line -----------------------------------------------------------------------------
    // Cell character 0 draws proportionally; a code of 20 or above puts every character in a
    // cell as wide as that character's glyph.
    void                DrawText(CFrameInterface* frame, int32_t x, int32_t y, const CJString& text,
                                 int32_t alignment = TEXT_ALIGN_LEFT, uint16_t cellCharacter = 0);
    void                DrawTextCStr(CFrameInterface* frame, int32_t x, int32_t y, const char* text,
                                     int32_t alignment = TEXT_ALIGN_LEFT, uint16_t cellCharacter = 0);
    void                DrawNumber(CFrameInterface* frame, int32_t x, int32_t y, int32_t value,
                                   int32_t alignment = TEXT_ALIGN_LEFT);
    int32_t             GetFixedCellCount(const CJString& text);    // characters above 31
    // Clear the rectangle the text or number would cover, GetPointSize tall; nothing is drawn.
    void                ClearTextArea(CFrameInterface* frame, int32_t x, int32_t y, const char* text,
                                      int32_t alignment);
    void                ClearNumberArea(CFrameInterface* frame, int32_t x, int32_t y, int32_t value,
                                        int32_t alignment);

    // ---- several lines and word wrap ----------------------------------------------------------
    // Each "\n" line with DrawText; the number of lines; the y below the last in outY.
    int32_t             DrawMultiLineText(CFrameInterface* frame, int32_t x, int32_t y, const CJString& text,
                                          int32_t spacing = 0, int32_t alignment = TEXT_ALIGN_LEFT,
                                          int32_t* outY = nullptr);
    // The number of characters of the first line of the text that fit strictly below the width
    // (words with their trailing space; a newline ends the line and belongs to it); the line,
    // trimmed, is appended to outLine. With breakLongWords a first word too wide for the line is
    // cut after the characters that fit.
    uint32_t            WrapLine(const CJString& text, int32_t width, CJString* outLine, bool breakLongWords);
    CJString            InsertLineBreaks(const CJString& text, int32_t width);
    int32_t             CountLinesToWidth(const char* text, int32_t width);
    // Frame may be null to measure only; the height used.
    int32_t             DrawWrappedText(CFrameInterface* frame, int32_t x, int32_t y, const CJString& text,
                                        int32_t width, int32_t spacing, int32_t alignment);
    // The first indentedLines lines (0: every line) wrapped to width - indent, drawn at x + indent.
    int32_t             DrawIndentedWrappedText(CFrameInterface* frame, int32_t x, int32_t y, const char* text,
                                                int32_t width, int32_t indent, int32_t indentedLines,
                                                int32_t spacing, int32_t alignment);
    // One paragraph with its own first-line alignment and margins; frame may be null. Adds the
    // height used to y; the number of lines.
    int32_t             DrawWrappedTextInRect(CFrameInterface* frame, int32_t x, int32_t& y, const CJString& text,
                                              int32_t width, int32_t spacing,
                                              int32_t firstAlignment, int32_t firstLeft, int32_t firstRight,
                                              int32_t laterAlignment, int32_t laterLeft, int32_t laterRight);
    // Every "\n" paragraph with DrawWrappedTextInRect, one below the other; the number of lines.
    int32_t             DrawMultiLineWrappedText(CFrameInterface* frame, int32_t x, int32_t y, const CJString& text,
                                                 int32_t width, int32_t spacing,
                                                 int32_t firstAlignment, int32_t firstLeft, int32_t firstRight,
                                                 int32_t laterAlignment, int32_t laterLeft, int32_t laterRight);
    // The measuring twin of DrawWrappedTextInRect. The right edges are measured from the
    // paragraph's left; the widest is raised to each line's edge (never reset here), the last is
    // the last line's. The spacing is not used.
    int32_t             CountWrappedLines(const CJString& text, int32_t width, int32_t spacing,
                                          int32_t firstAlignment, int32_t firstLeft, int32_t firstRight,
                                          int32_t laterAlignment, int32_t laterLeft, int32_t laterRight,
                                          int32_t* widestRight = nullptr, int32_t* lastRight = nullptr);

    // ---- cached paragraph measurement ---------------------------------------------------------
    // The whole text's "\n" paragraphs laid out like DrawMultiLineWrappedText. The last result is
    // kept, keyed by the text object's address, its content and the eight parameters, so the
    // same measurement again only compares.
    int32_t             GetWrappedTextHeight(const CJString& text, int32_t width, int32_t spacing,
                                             int32_t firstAlignment, int32_t firstLeft, int32_t firstRight,
                                             int32_t laterAlignment, int32_t laterLeft, int32_t laterRight);
    int32_t             GetWrappedLineCount(const CJString& text, int32_t width, int32_t spacing,
                                            int32_t firstAlignment, int32_t firstLeft, int32_t firstRight,
                                            int32_t laterAlignment, int32_t laterLeft, int32_t laterRight);
    int32_t             GetWrappedTextWidth(const CJString& text, int32_t width, int32_t spacing,
                                            int32_t firstAlignment, int32_t firstLeft, int32_t firstRight,
                                            int32_t laterAlignment, int32_t laterLeft, int32_t laterRight);
    int32_t             GetWrappedLastLineEnd(const CJString& text, int32_t width, int32_t spacing,
                                              int32_t firstAlignment, int32_t firstLeft, int32_t firstRight,
                                              int32_t laterAlignment, int32_t laterLeft, int32_t laterRight);

    // ---- properties ---------------------------------------------------------------------------
    void                SetFontFamily(int32_t index);   // releases the glyphs
    void                SetBlitType(int32_t index);     // the glyphs stay
    void                SetPointSize(float points);     // releases the glyphs
    void                SetAllCaps(uint32_t allCaps);   // releases the glyphs
    float               GetPointSizeValue() const               { return m_PointSize; }
    int32_t             GetFontFamily() const                   { return m_FamilyIndex; }
    int32_t             GetBlitTypeIndex() const                { return m_BlitTypeIndex; }
    CBlitType*          GetBlitType() const                     { return m_pBlitType; }
    bool                IsAllCaps() const                       { return m_AllCaps != 0; }
    const CPixelColor&  GetColor() const                        { return m_Color; }
    void                SetColor(const CPixelColor& color)      { m_Color = color; }

    uint32_t            GetGlyphCapacity() const                { return m_GlyphCapacity; }
    CFrame*             PeekGlyph(uint32_t code) const;         // the built glyph or null; builds nothing
    bool                IsFaceOpen() const                      { return m_pFace != nullptr; }
    static CFloatProperty* SGetOriginalPointSizeProperty();     // the dynamic "OriginalPointSize"

protected:
    // Puts a glyph frame into the table at the code, growing the table to code + 1 when needed;
    // the frame is owned from now on and one that stood there is deleted. False, with the frame
    // not taken, for a code above 65535.
    bool                SetGlyphEntry(uint32_t code, CFrame* glyph);
    // Grows the table once to hold every code up to the highest (at most 65535), so that filling
    // a range copies the table once rather than once per code.
    void                ReserveGlyphs(uint32_t highestCode);

    uint32_t            m_CharHeight;           // 0: not measured since the last release

private:
    // The eight parameters of a paragraph layout, in their order.
    struct CLayoutParameters
    {
        int32_t         m_Values[8];
        bool            operator==(const CLayoutParameters& other) const;
    };
    void                Measure(const CJString& text, const CLayoutParameters& parameters);
    void                FreeGlyphTable();
    void                EnsureGlyphCapacity(uint32_t code);     // the table holds the code; code <= 65535

    CFreeTypeFontFace*  m_pFace;                // owned; null until a glyph is built and after a release
    CFrame**            m_ppGlyphs;             // owned, m_GlyphCapacity entries; null entry: not built
    uint32_t            m_GlyphCapacity;        // 256 at first; grows to the highest code asked + 1
    CBlitType*          m_pBlitType;            // the glyphs' blend mode; not owned
    int32_t             m_BlitTypeIndex;        // "Blit Type": index into CBlitTypeList
    float               m_PointSize;            // "Point Size"
    int32_t             m_FamilyIndex;          // "Font Family": index into GetFontFileList
    uint32_t            m_AllCaps;              // "Generate All Caps"
    CPixelColor         m_Color;                // "Generated Color"; its alpha becomes 255 at each build

    // The last cached measurement. The identity is only compared, never followed.
    const CJString*     m_pMeasuredText;        // null: nothing measured yet
    CJString            m_MeasuredCopy;         // the content measured
    CLayoutParameters   m_MeasuredParameters;
    int32_t             m_MeasuredHeight;
    int32_t             m_MeasuredLines;
    int32_t             m_MeasuredWidest;       // right edge of the widest line
    int32_t             m_MeasuredLastEnd;      // right edge of the last line
};

// Draws the frame's 256 palette entries as a 16 x 16 grid of 16-pixel squares, outlines the
// square of the selected entry (below 256) in white and, with a font, writes that entry's index
// and colour below the grid. Nothing for a frame without a palette.
void DrawPaletteChart(CFrame* frame, uint32_t selectedIndex, CFont* font);
