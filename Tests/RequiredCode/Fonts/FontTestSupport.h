// Helpers of the font tests: a working folder whose "Resources/" holds DejaVu Sans as the default
// face, the blit tables built, and a reference face opened with FreeType directly, from which
// the tests take the metrics and bitmaps they expect (never numbers of one library version).
#pragma once

#include "BlitTablesTestSupport.h"
#include "FileSystem.h"
#include "Frame.h"
#include "FreeTypeFontFace.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace FontTestSupport {

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// What FreeType itself makes of one character at one size.
struct CReferenceGlyph
{
    int32_t                 m_Advance = 0;      // whole pixels
    int32_t                 m_Left = 0;
    int32_t                 m_Top = 0;
    int32_t                 m_Width = 0;
    int32_t                 m_Rows = 0;
    std::vector<uint8_t>    m_Coverage;         // rows x width, top row first
};

class CReferenceFace
{
public:
    CReferenceFace(const char* path, float points)
    {
        EXPECT_EQ(0, FT_Init_FreeType(&m_Library));
        EXPECT_EQ(0, FT_New_Face(m_Library, path, 0, &m_Face));
        const FT_F26Dot6 size = FT_F26Dot6(int(points * 64.0f));
        FT_Set_Char_Size(m_Face, size, size, 72, 72);
        FT_Select_Charmap(m_Face, FT_ENCODING_UNICODE);
    }
    ~CReferenceFace()
    {
        FT_Done_Face(m_Face);
        FT_Done_FreeType(m_Library);
    }

    int32_t Ascent() const  { return int32_t(m_Face->size->metrics.ascender >> 6); }
    int32_t Descent() const { return int32_t((-m_Face->size->metrics.descender) >> 6); }
    bool    HasChar(uint32_t code) const { return FT_Get_Char_Index(m_Face, code) != 0; }

    CReferenceGlyph Glyph(uint32_t code)
    {
        CReferenceGlyph glyph;
        EXPECT_EQ(0, FT_Load_Glyph(m_Face, FT_Get_Char_Index(m_Face, code), FT_LOAD_NO_BITMAP));
        glyph.m_Advance = int32_t(m_Face->glyph->advance.x >> 6);
        FT_Glyph copy = nullptr;
        EXPECT_EQ(0, FT_Get_Glyph(m_Face->glyph, &copy));
        EXPECT_EQ(0, FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, 1));
        FT_BitmapGlyph bitmap = reinterpret_cast<FT_BitmapGlyph>(copy);
        glyph.m_Left = bitmap->left;
        glyph.m_Top = bitmap->top;
        glyph.m_Width = int32_t(bitmap->bitmap.width);
        glyph.m_Rows = int32_t(bitmap->bitmap.rows);
        for (int32_t y = 0; y < glyph.m_Rows; ++y)
            for (int32_t x = 0; x < glyph.m_Width; ++x)
                glyph.m_Coverage.push_back(bitmap->bitmap.buffer[y * bitmap->bitmap.pitch + x]);
        FT_Done_Glyph(copy);
        return glyph;
    }

    // The glyph frame's size as the face layer makes it.
    int32_t FrameWidth(const CReferenceGlyph& g) const  { return std::max(1, std::max(g.m_Advance, g.m_Width)); }
    int32_t FrameHeight(const CReferenceGlyph& g) const { return std::max(1, std::max(g.m_Rows, Ascent() + Descent())); }

private:
    FT_Library  m_Library = nullptr;
    FT_Face     m_Face = nullptr;
};

// The four bytes of a pixel of a plain 32-bit frame.
inline const uint8_t* Pixel32(CFrame& frame, int32_t x, int32_t y)
{
    return frame.GetPixels() + (size_t(frame.GetPlane0RowOffsets()[y]) + size_t(x)) * 4;
}

// Two plain frames of the same size and depth hold the same bytes.
inline bool SamePixels(CFrame& a, CFrame& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBitsPerPixel() != b.GetBitsPerPixel())
        return false;
    const size_t rowBytes = size_t(a.GetWidth()) * size_t(a.GetBytesPerPixel());
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        if (memcmp(a.GetPixels() + size_t(a.GetPlane0RowOffsets()[y]) * a.GetBytesPerPixel(),
                   b.GetPixels() + size_t(b.GetPlane0RowOffsets()[y]) * b.GetBytesPerPixel(), rowBytes) != 0)
            return false;
    return true;
}

// Any pixel with alpha above 0 inside the rectangle of a 32-bit frame.
inline bool AnyVisible(CFrame& frame, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            if (Pixel32(frame, x, y)[3] != 0)
                return true;
    return false;
}

inline void PutFontFile(const char* name, const char* target = kDejaVuSans)
{
    mkdir("Resources", 0700);
    const std::string path = std::string("Resources/") + name;
    ASSERT_EQ(0, symlink(target, path.c_str())) << path;
}

// Every font test starts with DejaVu Sans as "Resources/!default.ttf", the registry filled from
// it and the blit tables built; the registry and the file system are put back afterwards.
class CFontTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // At 32 bits the glyph filters leave the face's 32-bit frames as they are, so the
        // tests see the pixels the face rendered.
        SetFrameBitDepth(32);
        PutFontFile("!default.ttf");
        RegisterFontFiles();
    }

    CBlitTablesScope    m_Tables;
};

inline void ResetFontState()
{
    ForgetFontFileRegistry();
    ResetFileSystem();
    SetFrameBitDepth(8);
}

} // namespace FontTestSupport

// The font layer's fatal errors: the statement runs in a child whose standard output goes to
// "report.txt"; the child must end with status 1.
#define EXPECT_FONT_FATAL(statement)                                                         \
    do {                                                                                     \
        std::string previousStyle = GTEST_FLAG_GET(death_test_style);                        \
        GTEST_FLAG_SET(death_test_style, "fast");                                            \
        EXPECT_EXIT({ if (!freopen("report.txt", "wb", stdout)) _exit(3); statement; },      \
                    ::testing::ExitedWithCode(1), "");                                       \
        GTEST_FLAG_SET(death_test_style, previousStyle);                                     \
    } while (0)
