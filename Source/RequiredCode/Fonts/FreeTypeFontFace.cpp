// FreeType faces read through CFile, glyph rendering into 32-bit frames, and the font-file
// registry.
#include "FreeTypeFontFace.h"

#include "BlitType.h"
#include "Console.h"
#include "EnumerateFiles.h"
#include "File.h"
#include "FileFlags.h"
#include "FileList.h"
#include "Frame.h"
#include "JString.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <assert.h>
#include <stdlib.h>
#include <string.h>

namespace {

const char kSourcePlace[] = "Source/RequiredCode/FreeTypeFontFace";

// The folder the registered names are relative to.
const char kFontFolder[] = "Resources/";

// Read, an own handle on an archive when the face lies in one (the face keeps its file open for
// as long as it lives), and the archive-file bit the engine's readers of big binary files pass.
const uint32_t kFontOpenFlags = FILE_READ | FILE_OWN_HANDLE | FILE_ARCHIVE_FILE;

FT_Library  s_Library = nullptr;    // started by the first face that opens
uint32_t    s_OpenFaces = 0;        // the library is released when this returns to 0
bool        s_RegistryFilled = false;

// The font layer's fatal errors end the program with status 1.
[[noreturn]] void FatalFontError(const char* what, int error)
{
    CJString text;
    text.Format("%s\n  error = 0x%04x\n", what, error);
    ShowSystemMessage("FATAL ERROR", text.GetText());
    exit(1);
}

// A registered name is one file directly in the font folder: a name that could climb out of it
// or reach into a sub-folder is never opened.
bool IsPlainFileName(const char* name)
{
    return name && *name && !strchr(name, '/') && !strchr(name, '\\') && !strstr(name, "..");
}

int32_t Largest(int32_t a, int32_t b, int32_t c)
{
    int32_t m = a > b ? a : b;
    return m > c ? m : c;
}

} // namespace

// Everything an open face holds. The stream and the open arguments must stay where they are for
// as long as the face lives: FreeType keeps pointers to them.
struct CFreeTypeFaceRecord
{
    FT_Face         m_Face = nullptr;
    float           m_PointSize = 0.0f;
    int32_t         m_Height = 0;               // the ascent; set by the first rendered glyph
    CFile           m_File;                     // open on the font file while the face lives
    FT_StreamRec    m_Stream;
    FT_Open_Args    m_OpenArgs;
};

// ---- the face -----------------------------------------------------------------------------------

CFreeTypeFontFace::CFreeTypeFontFace()
    : m_pRecord(nullptr)
{
}

CFreeTypeFontFace::~CFreeTypeFontFace()
{
    Close();
}

void CFreeTypeFontFace::Open(const char* name, float pointSize)
{
    Close();
    if (!s_Library) {
        FT_Error error = FT_Init_FreeType(&s_Library);
        if (error) {
            s_Library = nullptr;
            FatalFontError("Could not initialize FreeType library", error);
        }
    }

    CJString path(kFontFolder);
    path += name;
    CFreeTypeFaceRecord* record = new (kSourcePlace, __LINE__) CFreeTypeFaceRecord;
    memset(&record->m_Stream, 0, sizeof(record->m_Stream));
    memset(&record->m_OpenArgs, 0, sizeof(record->m_OpenArgs));

    bool opened = IsPlainFileName(name) && record->m_File.Open(path.GetText(), kFontOpenFlags);
    FT_Error error = 0;
    if (opened) {
        record->m_Stream.size = record->m_File.GetSize();
        record->m_Stream.descriptor.pointer = &record->m_File;
        record->m_Stream.read = &StreamRead;
        record->m_Stream.close = &StreamClose;
        record->m_OpenArgs.flags = FT_OPEN_STREAM;
        record->m_OpenArgs.stream = &record->m_Stream;
        error = FT_Open_Face(s_Library, &record->m_OpenArgs, 0, &record->m_Face);
    }
    if (!opened || error) {
        CJString what(path);
        what += " is not a font file or could not be opened";
        FatalFontError(what.GetText(), 0);
    }

    record->m_PointSize = pointSize;
    const FT_F26Dot6 size = FT_F26Dot6(int(pointSize * 64.0f));
    FT_Set_Char_Size(record->m_Face, size, size, 72, 72);
    record->m_Height = 0;
    m_pRecord = record;
    ++s_OpenFaces;
}

void CFreeTypeFontFace::Close()
{
    if (!m_pRecord)
        return;
    // Closes the stream, and with it the file, through StreamClose.
    FT_Done_Face(m_pRecord->m_Face);
    if (s_OpenFaces > 0 && --s_OpenFaces == 0) {
        FT_Done_FreeType(s_Library);
        s_Library = nullptr;
    }
    delete m_pRecord;
    m_pRecord = nullptr;
}

int32_t CFreeTypeFontFace::GetHeight() const
{
    return m_pRecord ? m_pRecord->m_Height : 0;
}

float CFreeTypeFontFace::GetPointSize() const
{
    return m_pRecord ? m_pRecord->m_PointSize : 0.0f;
}

uint32_t CFreeTypeFontFace::SGetOpenFaceCount()
{
    return s_OpenFaces;
}

bool CFreeTypeFontFace::SIsLibraryStarted()
{
    return s_Library != nullptr;
}

bool CFreeTypeFontFace::RenderGlyph(CFrame* frame, uint16_t code, const CPixelColor& color)
{
    assert(m_pRecord && "a face renders only while it is open");
    FT_Face face = m_pRecord->m_Face;
    FT_Error error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (error)
        FatalFontError("Invalid charmap.\n", error);

    // Index 0 is the face's missing-glyph glyph: a character the face lacks still draws.
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP))
        return false;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) || !glyph)
        return false;
    const int32_t advance = int32_t(face->glyph->advance.x >> 6);
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) {
        FT_Done_Glyph(glyph);
        return false;
    }
    const FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;

    const int32_t ascent = int32_t(face->size->metrics.ascender >> 6);
    const int32_t descent = int32_t((-face->size->metrics.descender) >> 6);
    if (m_pRecord->m_Height == 0)
        m_pRecord->m_Height = ascent;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        FT_Done_Glyph(glyph);
        return false;
    }

    const int32_t width = int32_t(bitmap.width);
    const int32_t rows = int32_t(bitmap.rows);
    const bool hasPixels = width > 0 && rows > 0;
    CFrame coverage;
    if (hasPixels) {
        // The colour in every pixel, the coverage as its alpha. A negative pitch means the
        // buffer begins with the bottom row.
        coverage.Create(uint32_t(width), uint32_t(rows), 32);
        const uint32_t* rowOffsets = coverage.GetPlane0RowOffsets();
        const int32_t pitch = bitmap.pitch;
        for (int32_t y = 0; y < rows; ++y) {
            const uint8_t* in = pitch >= 0 ? bitmap.buffer + size_t(y) * size_t(pitch)
                                           : bitmap.buffer + size_t(rows - 1 - y) * size_t(-pitch);
            uint8_t* out = coverage.GetPixels() + size_t(rowOffsets[y]) * 4;
            for (int32_t x = 0; x < width; ++x, out += 4) {
                out[0] = color.m_Red;
                out[1] = color.m_Green;
                out[2] = color.m_Blue;
                out[3] = in[x];
            }
        }
    }

    frame->Create(uint32_t(Largest(1, advance, width)), uint32_t(Largest(1, rows, ascent + descent)), 32);
    if (hasPixels) {
        CBlitType* normal = CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL);
        if (normal)
            frame->BlitAt(&coverage, bitmapGlyph->left, ascent - bitmapGlyph->top, normal);
    }
    frame->SetOffset(0, 1 - descent);
    FT_Done_Glyph(glyph);
    return true;
}

// ---- the stream over CFile ----------------------------------------------------------------------

unsigned long StreamRead(FT_StreamRec_* stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    if (count == 0)
        return 0;
    CFile* file = static_cast<CFile*>(stream->descriptor.pointer);
    if (offset > 0xFFFFFFFFul || !file->Seek(uint32_t(offset)))
        return 0;
    const uint32_t wanted = count > 0xFFFFFFFFul ? 0xFFFFFFFFu : uint32_t(count);
    return file->Read(buffer, wanted);
}

void StreamClose(FT_StreamRec_* stream)
{
    static_cast<CFile*>(stream->descriptor.pointer)->Close();
}

// ---- the registry -------------------------------------------------------------------------------

CFileNameArray* GetFontFileList()
{
    static CFileNameArray s_List;
    return &s_List;
}

void RegisterFontFiles()
{
    if (s_RegistryFilled)
        return;
    CFileSearchSpec search;
    search.SetFileSearch(kFontFolder, "ttf");
    search.SetRecursion(CFileSearchSpec::kRecurseNone);
    CFileNameArray* list = GetFontFileList();
    list->Enumerate(search, 0);
    list->RemoveFolderPrefix(search);
    list->Sort(nullptr);
    s_RegistryFilled = true;
}

void ForgetFontFileRegistry()
{
    GetFontFileList()->RemoveAll();
    s_RegistryFilled = false;
}
