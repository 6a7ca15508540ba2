// Bitmap fonts cut from a fuzzed picture and font file. The input is a small header (picture
// depth, width and height, the glyph depth, the font text's length), the font's object text, and
// the picture's pixel bytes (repeated to fill it). The cut glyphs are then measured and drawn.
#include "FuzzSupport.h"

#include "BlitType.h"
#include "FontBitmap.h"
#include "FreeTypeFontFace.h"
#include "Frame.h"
#include "ObjectStream.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

const size_t kHeaderBytes = 7;

CFrame* MakePicture(const uint8_t* header, const uint8_t* pixels, size_t pixelBytes)
{
    const uint32_t depths[] = { 8, 16, 24, 32 };
    const uint32_t depth = depths[header[0] % 4];
    const uint32_t width = 1 + (uint32_t(header[1]) | (uint32_t(header[2] & 3) << 8));
    const uint32_t height = 1 + header[3] % 64;
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(width, height, depth);
    const size_t total = size_t(picture->GetStride()) * height * (depth / 8);
    uint8_t* bytes = picture->GetPixels();
    for (size_t i = 0; i < total; ++i)
        bytes[i] = pixelBytes ? pixels[i % pixelBytes] : 0;
    picture->SetOffset(int32_t(header[4] & 0x3F) - 32, 0);
    return picture;
}

// Every font needs the default outline face registered ("Resources/!default.ttf" below the
// working folder): DejaVu Sans, as in the font tests.
void RegisterDefaultFontFile()
{
    mkdir("Resources", 0700);
    if (symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Resources/!default.ttf") != 0 && errno != EEXIST)
        abort();
    RegisterFontFiles();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    static const int s_Tables = CBlitType::SInitTables();
    (void)s_Tables;
    static const bool s_Fonts = (RegisterDefaultFontFile(), true);
    (void)s_Fonts;
    if (size < kHeaderBytes)
        return 0;
    const uint8_t* header = data;
    const uint32_t glyphDepths[] = { 8, 16, 32, 32 };
    SetFrameBitDepth(glyphDepths[header[4] >> 6]);
    size_t textLength = size_t(header[5]) | (size_t(header[6]) << 8);
    if (textLength > size - kHeaderBytes)
        textLength = size - kHeaderBytes;
    const uint8_t* text = data + kHeaderBytes;
    const uint8_t* pixels = text + textLength;
    const size_t pixelBytes = size - kHeaderBytes - textLength;

    CFontBitmap* font = new (__FILE__, __LINE__) CFontBitmap;
    CFrame* picture = MakePicture(header, pixels, pixelBytes);
    try {
        CFile file;
        fuzz::AttachCopy(file, text, textLength);
        if (ReadObjectAscii(font, file)) {
            font->CutGlyphs(picture);
            CFrame target;
            target.Create(64, 32, 32);
            target.Clear();
            // The first and last codes of the range, and a few between: measured and drawn.
            const uint32_t first = font->GetFirstCode(), last = font->GetLastCode();
            if (font->IsCut() && first <= last && last <= 0xFFFF) {
                int32_t x = 0;
                for (uint32_t i = 0; i < 8; ++i) {
                    const uint32_t code = first + uint32_t((uint64_t(last - first) * i) / 7);
                    CFrame* glyph = font->PeekGlyph(code);
                    if (!glyph)
                        continue;
                    x += font->GetCharWidth(code);
                    target.BlitAt(glyph, x, 16, font->GetBlitType());
                }
                (void)font->GetLineHeight();
            }
        }
    } catch (const CFatalExit&) {
    }
    delete picture;
    delete font;
    return 0;
}
