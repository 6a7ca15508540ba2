// The engine's thin layer over FreeType: one outline font file opened as a face at a point size,
// read through the engine's own files (so faces inside the data archives work), rendering one
// character at a time into a glyph frame. Also the registry of the font files a font may name.
#pragma once

#include "PixelColor.h"

#include <stdint.h>

class CFileNameArray;
class CFrame;
struct CFreeTypeFaceRecord;
struct FT_StreamRec_;

// A handle on one open face. The font that owns it opens it when its first glyph is built and
// closes it when its glyphs are released. The FreeType library itself is started by the first
// face that opens and released when the last one closes.
class CFreeTypeFontFace
{
public:
                        CFreeTypeFontFace();
                        ~CFreeTypeFontFace();                   // closes the face
                        CFreeTypeFontFace(const CFreeTypeFontFace&) = delete;
    CFreeTypeFontFace&  operator=(const CFreeTypeFontFace&) = delete;

    // Opens "Resources/" + name at the size (one point is one pixel). A file that cannot be
    // opened or read as a face, and a library that does not start, end the program (status 1)
    // with a "FATAL ERROR" message. A face already open is closed first.
    void                Open(const char* name, float pointSize);
    void                Close();
    bool                IsOpen() const                          { return m_pRecord != nullptr; }

    // Fills the frame with the character's glyph in the colour, the coverage as alpha: a 32-bit
    // frame as wide as the advance (at least the bitmap, at least 1) and as tall as ascent plus
    // descent (at least the bitmap, at least 1), vertical offset 1 - descent. False when the
    // glyph does not load or convert, or its bitmap is not 8-bit grey; the frame is then
    // untouched. A missing character renders the face's missing-glyph glyph. The face must be
    // open.
    bool                RenderGlyph(CFrame* frame, uint16_t code, const CPixelColor& color);
    // The ascent in whole pixels, set by the first glyph the face rendered; 0 before.
    int32_t             GetHeight() const;
    float               GetPointSize() const;

    // Diagnostics for tests: the faces open in the process and whether the library runs.
    static uint32_t     SGetOpenFaceCount();
    static bool         SIsLibraryStarted();

private:
    CFreeTypeFaceRecord* m_pRecord;             // owned; null while closed
};

// The stream callbacks handed to FreeType: the stream's descriptor is the face's open CFile.
// A read of 0 bytes is FreeType's seek and succeeds at once (every real read carries its offset).
unsigned long           StreamRead(FT_StreamRec_* stream, unsigned long offset, unsigned char* buffer,
                                   unsigned long count);
void                    StreamClose(FT_StreamRec_* stream);

// ---- the font-file registry ---------------------------------------------------------------------
// The ".ttf" files directly in "Resources/", named relative to it ("!default.ttf") and sorted
// ignoring case; a font's "Font Family" stores an index into this list.

// The process-wide list, created on first use and destroyed at exit.
CFileNameArray*         GetFontFileList();
// Fills the list the first time it is called (start-up does); later calls do nothing, since
// fonts hold indices into the list.
void                    RegisterFontFiles();
// Test seam: empties the list and lets the next RegisterFontFiles search again.
void                    ForgetFontFileRegistry();
