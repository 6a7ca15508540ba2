// CFontBitmap: the class and its properties, and the cutting of the artist's picture into glyphs.
#include "FontBitmap.h"

#include "BlitType.h"
#include "CheckedCast.h"
#include "Console.h"
#include "FileListList.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "ObjectFileArray.h"
#include "ObjectNaming.h"
#include "PropertyTypes.h"
#include "TrackedAllocator.h"

namespace {

const char kSourcePlace[] = "Source/RequiredCode/FontBitmap";

// The registered name of the frame list that holds the pictures.
const char kPictureListName[] = "Frames";

// The highest code a glyph table holds.
const uint32_t kHighestGlyphCode = 0xFFFF;

bool IsSetPixel(CFrame* picture, int32_t x, int32_t y)
{
    CPixelColor color;
    picture->GetPixelColor(x, y, color);
    return color.m_Alpha != 0;
}

// The column of the first set pixel of the row at or right of the column, or the width.
int32_t FindSeparator(CFrame* picture, int32_t column, int32_t width, int32_t row)
{
    for (int32_t x = column; x < width; ++x)
        if (IsSetPixel(picture, x, row))
            return x;
    return width;
}

// The frame list registered as "Frames", or null before the start-up registered it.
CObjectFileArray* FindPictureList()
{
    CFileListList* registry = GetFileListList();
    for (uint32_t i = 0; i < registry->GetCount(); ++i) {
        CFileListListItem* entry = registry->GetEntry(i);
        CClassInfo* itemClass = entry->m_pList->GetElementClassInfo();
        if (entry->m_Name.CompareNoCase(kPictureListName) == 0 && itemClass &&
            itemClass->IsKindOf(CFrame::SGetClassInfo()))
            return entry->m_pList;
    }
    return nullptr;
}

} // namespace

// ---- class record -------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CFontBitmap, 3.0f)
{
    CLASS_PROPERTY(CUintProperty, "Bitmap/First ASCII", nullptr, m_FirstCode, PROPERTY_SUMMARY, 32u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Bitmap/Last ASCII", nullptr, m_LastCode, PROPERTY_SUMMARY, 125u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CBoolProperty, "Load/Fixed Width", nullptr, m_FixedWidth, PROPERTY_SUMMARY, 0u, nullptr);
    // The inherited character height: a stored value stands until the cut measures the picture.
    CLASS_PROPERTY(CUintProperty, "Height Without Decenders", nullptr, m_CharHeight, PROPERTY_SHOWN, 0u, nullptr,
                   0u, 0u);
}

// ---- lifetime -----------------------------------------------------------------------------------

CFontBitmap::CFontBitmap()
    : m_FirstCode(32), m_LastCode(125), m_FixedWidth(0), m_Cut(0)
{
    ResetToDefaults();
}

CFontBitmap::~CFontBitmap()
{
    // CFont's destructor releases the glyphs with its own release, cut frames included.
    DestructOwnProperties();
}

// ---- the first glyph ---------------------------------------------------------------------------

CFrame* CFontBitmap::BuildGlyph(uint32_t code)
{
    if (!m_Cut)
        CutPicture();
    return CFont::BuildGlyph(code);
}

// The picture shares the font's list item name. The flag goes up first: the cut is tried once,
// and a glyph asked for while it runs comes from the outline face.
void CFontBitmap::CutPicture()
{
    m_Cut = 1;
    CFileListList* registry = GetFileListList();
    int32_t listIndex = -1;
    int32_t itemIndex = -1;
    if (!registry->FindObject(this, listIndex, itemIndex)) {
        DebugPrint("A bitmap font that is no item of a list has no picture; "
                   "its characters come from its outline font.");
        return;
    }
    const CJString name = registry->GetEntry(uint32_t(listIndex))->m_pList->GetNameString(uint32_t(itemIndex));
    CObjectFileArray* pictures = FindPictureList();
    if (!pictures) {
        CJString text;
        text.Format("The bitmap font \"%s\" cuts its picture from the \"%s\" list, which has not been registered.",
                    name.GetText(), kPictureListName);
        ShowSystemMessage("Fatal Not Found Error", text.GetText());
        ExitFatal();
    }
    const uint32_t index = pictures->FindIndexOrDie(name, -1);
    CFrame* picture = CheckedCastOrNull<CFrame>(pictures->GetItemVirtual(index));
    if (!picture) {
        CJString text;
        text.Format("The picture \"%s\" of a bitmap font could not be loaded; "
                    "its characters come from its outline font.", name.GetText());
        DebugPrint(text.GetText());
        return;
    }
    CutGlyphs(picture);
}

// ---- cutting ------------------------------------------------------------------------------------

bool CFontBitmap::CheckCodeRange()
{
    // The codes come from the font's file: a range that wraps or reaches past the glyph table's
    // last code would divide by zero or grow the table without bound.
    if (m_FirstCode <= m_LastCode && m_LastCode <= kHighestGlyphCode)
        return true;
    CJString path;
    if (!AskObjectNameHooks(this, &path))
        path = "(a font of no list)";
    CJString text;
    text.Format("The bitmap font \"%s\" asks for the codes %u to %u, which are not a range within 0 to 65535; "
                "its picture is not cut and its characters come from its outline font.",
                path.GetText(), m_FirstCode, m_LastCode);
    DebugPrint(text.GetText());
    return false;
}

void CFontBitmap::FindGuides(CFrame* picture, uint32_t& top, uint32_t& baseline)
{
    const int32_t height = picture->GetHeight();
    const int32_t half = (height - 1) / 2;
    int32_t topRow = -1;
    for (int32_t y = 0; y <= half; ++y) {
        if (IsSetPixel(picture, 0, y)) {
            topRow = y;
            break;
        }
    }
    int32_t baselineRow = height - 1;
    for (int32_t y = topRow >= 0 ? topRow + 1 : half; y < height; ++y) {
        if (IsSetPixel(picture, 0, y)) {
            baselineRow = y;
            break;
        }
    }
    top = topRow >= 0 ? uint32_t(topRow) : 0;
    baseline = uint32_t(baselineRow);
}

void CFontBitmap::CutGlyphs(CFrame* picture)
{
    m_Cut = 1;
    if (!picture || !CheckCodeRange())
        return;
    const int32_t width = picture->GetWidth();
    const int32_t height = picture->GetHeight();
    const bool fixed = m_FixedWidth != 0;
    // A proportional picture needs a glyph row above its separator row.
    if (width < 1 || height < (fixed ? 1 : 2)) {
        CJString text;
        text.Format("The picture of a bitmap font is %d x %d pixels, too small to hold glyphs; "
                    "its characters come from its outline font.", width, height);
        DebugPrint(text.GetText());
        return;
    }

    const uint32_t count = m_LastCode - m_FirstCode + 1;
    const int32_t cellWidth = int32_t(uint32_t(width) / count);
    int32_t left = fixed ? 0 : 1;
    int32_t right = left;
    const int32_t top = 0;
    const int32_t bottom = fixed ? height : height - 1;
    uint32_t topGuide = 0;
    if (fixed)
        m_CharHeight = uint32_t(height);
    else
        FindGuides(picture, topGuide, m_CharHeight);

    ReserveGlyphs(m_LastCode);
    for (uint32_t code = m_FirstCode; code <= m_LastCode; ++code) {
        CFrame* glyph = new (kSourcePlace, __LINE__) CFrame;
        if (left >= width - 1) {
            // The picture is used up: a transparent cell.
            glyph->Create(uint32_t(cellWidth), uint32_t(bottom - top), uint32_t(picture->GetBitsPerPixel()));
        } else {
            right = fixed ? right + cellWidth : FindSeparator(picture, right, width, height - 1);
            glyph->Create(uint32_t(right - left), uint32_t(bottom - top), 32);
            // Until a blitter layer has bound "Normal" nothing can copy pixels: the glyph stays
            // transparent rather than crash a tool that runs without one.
            if (CBlitType* normal = GetNormalBlitType())
                glyph->BlitAt(picture, -left, -top, normal);
            CFrameFilter chain;
            chain.AddFilter(FRAME_FILTER_CHANGE_BIT_DEPTH);
            chain.AddFilter(FRAME_FILTER_RLE);
            chain.ApplyAll(glyph);
        }
        glyph->SetOffset(0, -int32_t(topGuide));
        SetGlyphEntry(code, glyph);
        left = right;
        // The separator column is the next glyph's first; its search begins after it.
        if (!fixed)
            right = left + 1;
    }
}
