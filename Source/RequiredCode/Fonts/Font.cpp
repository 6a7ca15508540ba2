// CFont: the class and its properties, glyph building and caching, and measuring.
#include "Font.h"

#include "BlitType.h"
#include "DynamicProperty.h"
#include "FileFlags.h"
#include "FileList.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "FreeTypeFontFace.h"
#include "ListChoiceProperty.h"
#include "MemFile.h"
#include "ObjectStream.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <assert.h>
#include <math.h>
#include <string.h>


namespace {

const char kSourcePlace[] = "Source/RequiredCode/Font";

// Holds every 8-bit code from the start, so GetGlyph8 never has to grow the table; only 16-bit
// codes from 256 up do.
const uint32_t kInitialGlyphCapacity = 256;
// Codes above this have no glyph, so the table never grows past 65,536 entries.
const uint32_t kHighestGlyphCode = 0xFFFF;

// Codes 0 to 19 are control codes: never drawn, no width.
inline bool IsControlCode(uint32_t code)
{
    return code < 20;
}

CFrame** NewGlyphTable(uint32_t capacity)
{
    CFrame** table = new (kSourcePlace, __LINE__) CFrame*[capacity];
    // A null entry means "not built", and ReleaseGlyphs deletes every entry, so the table must
    // never hold uninitialised pointers.
    memset(table, 0, sizeof(CFrame*) * capacity);
    return table;
}

} // namespace

// ---- class record -------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CFont, 13.0f)
{
    CLASS_PROPERTY(CListProperty, "Font Family", nullptr, m_FamilyIndex, PROPERTY_SUMMARY, GetFontFileList(),
                   "!default.ttf", &CFont::SetFontFamily, 0);
    CLASS_PROPERTY(CListProperty, "Blit Type", nullptr, m_BlitTypeIndex, PROPERTY_SUMMARY, &CBlitTypeList::Get(),
                   "Transparent Mask", &CFont::SetBlitType, 0);
    CLASS_PROPERTY(CColorProperty, "Generated Color", nullptr, m_Color, PROPERTY_SUMMARY, 255, 255, 255, 255,
                   CColorProperty::Setter())
        ->SetHasAlpha(true);
    CLASS_PROPERTY(CFloatProperty, "Point Size", nullptr, m_PointSize, PROPERTY_SUMMARY, 12.0f,
                   &CFont::SetPointSize, 3.0f, 72.0f, 1.0f);
    CLASS_PROPERTY(CBoolProperty, "Generate All Caps", nullptr, m_AllCaps, PROPERTY_SUMMARY, 0u,
                   &CFont::SetAllCaps);
}

CFloatProperty* CFont::SGetOriginalPointSizeProperty()
{
    // The function-local static creates and registers the property exactly once, on whichever call
    // comes first.
    static CFloatProperty* const s_pProperty = [] {
        CFloatProperty* property = new (kSourcePlace, __LINE__)
            CFloatProperty("OriginalPointSize", uint32_t(0), uint32_t(sizeof(float)), PROPERTY_SHOWN, 12.0f,
                           CFloatProperty::Setter(), 0.0f, 200.0f, 1.0f);
        RegisterDynamicProperty(CFont::SGetClassInfo(), property, DYNAMIC_MENU_ENABLED, "Points");
        return property;
    }();
    return s_pProperty;
}

namespace {
// Calling the getter during static initialisation registers the property even if no font is ever
// scaled.
[[maybe_unused]] CFloatProperty* const g_pOriginalPointSizeRegistered = CFont::SGetOriginalPointSizeProperty();
} // namespace

// ---- lifetime -----------------------------------------------------------------------------------

CFont::CFont()
    : m_CharHeight(0), m_pFace(nullptr), m_ppGlyphs(NewGlyphTable(kInitialGlyphCapacity)),
      m_GlyphCapacity(kInitialGlyphCapacity), m_pBlitType(CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK)),
      m_BlitTypeIndex(BLIT_TYPE_TRANSPARENT_MASK), m_PointSize(12.0f), m_FamilyIndex(0), m_AllCaps(0),
      m_Color(255, 255, 255, 255), m_pMeasuredText(nullptr), m_MeasuredParameters(),
      m_MeasuredHeight(0), m_MeasuredLines(0), m_MeasuredWidest(0), m_MeasuredLastEnd(0)
{
    // The table and the face pointer must be valid by now, because property setters such as
    // SetPointSize call ReleaseGlyphs, which walks the one and deletes the other.
    ResetToDefaults();
}

CFont::~CFont()
{
    // The frames go before the table: FreeGlyphTable deletes only the array and zeroes the
    // capacity, after which the frames could no longer be reached.
    ReleaseGlyphs();
    FreeGlyphTable();
    DestructOwnProperties();
}

void CFont::FreeGlyphTable()
{
    delete[] m_ppGlyphs;
    m_ppGlyphs = nullptr;
    m_GlyphCapacity = 0;
}

// ---- properties ---------------------------------------------------------------------------------

void CFont::SetFontFamily(int32_t index)
{
    m_FamilyIndex = index;
    // The face was opened for the old family, so it has to go along with the frames; the next
    // BuildGlyph opens one for the new index.
    ReleaseGlyphs();
}

void CFont::SetBlitType(int32_t index)
{
    m_BlitTypeIndex = index;
    CBlitTypeList& list = CBlitTypeList::Get();
    // A blend mode whose layer has not bound it yet draws nothing until it has.
    m_pBlitType = index >= 0 && uint32_t(index) < list.GetCount() ? list.GetValue(uint32_t(index)) : nullptr;
}

void CFont::SetPointSize(float points)
{
    // The size reaches the face only when it is opened, so a new size takes effect only once the
    // old face is closed.
    ReleaseGlyphs();
    m_PointSize = points;
}

void CFont::SetAllCaps(uint32_t allCaps)
{
    ReleaseGlyphs();
    m_AllCaps = allCaps;
}

// ---- glyphs -------------------------------------------------------------------------------------

CFrame* CFont::BuildGlyph(uint32_t code)
{
    // Keeps the table bounded and makes the narrowing to uint16_t in the RenderGlyph call
    // lossless.
    if (code > kHighestGlyphCode)
        return nullptr;
    // The C locale's toupper: only a to z change.
    if (m_AllCaps && code >= 'a' && code <= 'z')
        code -= 'a' - 'A';

    // Runs after the case folding, so with all caps on, "a" (97) is looked up and stored at 65,
    // the entry of "A".
    EnsureGlyphCapacity(code);
    if (m_ppGlyphs[code])
        return m_ppGlyphs[code];

    CFrame* glyph = new (kSourcePlace, __LINE__) CFrame;
    // A glyph's alpha is its coverage alone: the colour's own alpha never makes it translucent.
    m_Color.SetRGBAValid(m_Color.m_Red, m_Color.m_Green, m_Color.m_Blue, 255);
    // The face opens with the first glyph and stays open for later ones until ReleaseGlyphs; a
    // glyph already cached returns above without needing it.
    if (!m_pFace) {
        m_pFace = new (kSourcePlace, __LINE__) CFreeTypeFontFace;
        const char* name = m_FamilyIndex >= 0 ? GetFontFileList()->GetName(uint32_t(m_FamilyIndex)) : nullptr;
        m_pFace->Open(name ? name : "", m_PointSize);
    }
    if (!m_pFace->RenderGlyph(glyph, uint16_t(code), m_Color)) {
        // A failure leaves the entry null, so it is not remembered and the next request for this
        // code tries to render again.
        delete glyph;
        return nullptr;
    }
    m_ppGlyphs[code] = glyph;
    // To the screen's depth, and run-length coded while the encoder is switched on. The depth
    // filter goes in first so that the run-length filter takes its mode from the chain's target.
    CFrameFilter chain;
    chain.AddFilter(FRAME_FILTER_CHANGE_BIT_DEPTH);
    chain.AddFilter(FRAME_FILTER_RLE);
    chain.ApplyAll(glyph);
    return glyph;
}

// Grows to exactly code + 1, with no slack: from 256 entries, code 300 gives 301, and code 301
// then copies the whole table again. Call ReserveGlyphs before filling a range.
void CFont::EnsureGlyphCapacity(uint32_t code)
{
    assert(code <= kHighestGlyphCode);
    if (code < m_GlyphCapacity)
        return;
    CFrame** grown = NewGlyphTable(code + 1);
    if (m_ppGlyphs)
        memcpy(grown, m_ppGlyphs, sizeof(CFrame*) * m_GlyphCapacity);
    // The frames now belong to the new table, which received their pointers; only the old array is
    // freed here.
    delete[] m_ppGlyphs;
    m_ppGlyphs = grown;
    m_GlyphCapacity = code + 1;
}

void CFont::ReserveGlyphs(uint32_t highestCode)
{
    // A code above the limit is ignored, not clamped, so the table stays as it was.
    if (highestCode <= kHighestGlyphCode)
        EnsureGlyphCapacity(highestCode);
}

bool CFont::SetGlyphEntry(uint32_t code, CFrame* glyph)
{
    if (code > kHighestGlyphCode)
        return false;
    EnsureGlyphCapacity(code);
    // Storing the frame that already stands here must not delete it. A null glyph empties the
    // entry.
    if (m_ppGlyphs[code] != glyph)
        delete m_ppGlyphs[code];
    m_ppGlyphs[code] = glyph;
    return true;
}

CFrame* CFont::GetGlyph(uint32_t code)
{
    // The control code test sits only here: GetGlyph8, GetGlyph16 and BuildGlyph pass codes 0 to
    // 19 on to the face.
    return IsControlCode(code) ? nullptr : BuildGlyph(code);
}

CFrame* CFont::PeekGlyph(uint32_t code) const
{
    // Does no case folding: with all caps on, an "a" that was built is found under "A", not under
    // its own code.
    return code < m_GlyphCapacity ? m_ppGlyphs[code] : nullptr;
}

// Frame pointers handed out earlier dangle after this call. The table keeps its grown capacity, so
// rebuilding the same codes copies nothing.
void CFont::ReleaseGlyphs()
{
    m_CharHeight = 0;
    delete m_pFace;
    m_pFace = nullptr;
    for (uint32_t i = 0; i < m_GlyphCapacity; ++i) {
        delete m_ppGlyphs[i];
        m_ppGlyphs[i] = nullptr;
    }
}

// ---- measuring ----------------------------------------------------------------------------------

int32_t CFont::GetCharWidth(uint32_t code)
{
    CFrame* glyph = GetGlyph(code);
    return glyph ? glyph->GetWidth() : 0;
}

int32_t CFont::GetTextWidth(const CJString& text, int32_t maxCount)
{
    // A maxCount of -1 becomes 4294967295, so the length alone ends the loop.
    const uint32_t limit = uint32_t(maxCount);
    const uint32_t length = text.GetLength();
    int32_t width = 0;
    for (uint32_t i = 0; i < length && i < limit; ++i) {
        const uint16_t code = text.GetAtUnchecked(i);
        if (code == 0)
            break;
        width += GetCharWidth(code);
    }
    return width;
}

int32_t CFont::GetTextWidthN(const char* text, int32_t maxCount)
{
    const uint32_t limit = uint32_t(maxCount);
    int32_t width = 0;
    // The cast keeps characters above 127 in range: a signed char of -23 becomes code 233, where
    // sign extension would give a code beyond the highest one. Null text measures 0.
    for (uint32_t i = 0; text && text[i] && i < limit; ++i)
        width += GetCharWidth(uint8_t(text[i]));
    return width;
}

int32_t CFont::GetTextWidthN(const char16_t* text, int32_t maxCount)
{
    const uint32_t limit = uint32_t(maxCount);
    int32_t width = 0;
    for (uint32_t i = 0; text && text[i] && i < limit; ++i)
        width += GetCharWidth(uint16_t(text[i]));
    return width;
}

int32_t CFont::GetMultiLineTextWidth(const CJString& text)
{
    const uint32_t length = text.GetLength();
    int32_t widest = 0;
    int32_t line = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const uint16_t code = text.GetAtUnchecked(i);
        if (code == '\n') {
            line = 0;
            continue;
        }
        line += GetCharWidth(code);
        // Compared after every character, so the last line needs no step of its own. With glyphs
        // 10 wide, "AB\nC" reaches 20, restarts, reaches 10 and returns 20.
        if (line > widest)
            widest = line;
    }
    return widest;
}

int32_t CFont::GetCharHeight()
{
    if (m_CharHeight != 0)
        return int32_t(m_CharHeight);
    // Building "A" normally opens the face. BuildGlyph itself sets no height, so the test below
    // succeeds only if an override behind this virtual call has filled m_CharHeight.
    GetGlyph8('A');
    if (m_CharHeight != 0)
        return int32_t(m_CharHeight);
    if (!m_pFace) {
        // The face was closed while "A" stayed cached.
        m_pFace = new (kSourcePlace, __LINE__) CFreeTypeFontFace;
        const char* name = m_FamilyIndex >= 0 ? GetFontFileList()->GetName(uint32_t(m_FamilyIndex)) : nullptr;
        m_pFace->Open(name ? name : "", m_PointSize);
    }
    m_CharHeight = uint32_t(m_pFace->GetHeight());
    return int32_t(m_CharHeight);
}

int32_t CFont::GetLineHeight()
{
    // The height first: it builds "A", so the table search below finds a glyph on the first call
    // as on every later one.
    const int32_t height = GetCharHeight();
    // The offset comes from the built glyph with the lowest code, so a cached space (32) is found
    // before "A" (65).
    for (uint32_t code = 0; code < m_GlyphCapacity; ++code)
        if (m_ppGlyphs[code])
            return height + m_ppGlyphs[code]->GetYOffset();
    return height;
}

int32_t CFont::GetTextHeight(const CJString& text, int32_t spacing)
{
    // An empty text counts as one line, and a trailing newline adds one. For "a\nb" with line
    // height 14 and spacing 2 the result is 2 x 16 = 32.
    const int32_t lines = int32_t(text.Count('\n')) + 1;
    return lines * (GetLineHeight() + spacing);
}

int32_t CFont::GetPointSize()
{
    // A size of 12.25 gives 13.
    return int32_t(ceilf(m_PointSize));
}

int32_t CFont::GetMaxGlyphBottom(const CJString& text)
{
    const uint32_t length = text.GetLength();
    // Starting at 0 makes 0 the result for an empty text or one without any glyphs.
    int32_t bottom = 0;
    for (uint32_t i = 0; i < length; ++i) {
        CFrame* glyph = GetGlyph16(text.GetAtUnchecked(i));
        if (!glyph)
            continue;
        CRect bounds;
        glyph->GetOpaqueBounds(bounds);
        if (bounds.bottom > bottom)
            bottom = bounds.bottom;
    }
    return bottom;
}

int32_t CFont::GetMaxGlyphBottom(const char* text)
{
    int32_t bottom = 0;
    for (uint32_t i = 0; text && text[i]; ++i) {
        CFrame* glyph = GetGlyph8(uint8_t(text[i]));
        if (!glyph)
            continue;
        CRect bounds;
        glyph->GetOpaqueBounds(bounds);
        if (bounds.bottom > bottom)
            bottom = bounds.bottom;
    }
    return bottom;
}

void CFont::ScalePointSize(float factor)
{
    CFloatProperty* original = SGetOriginalPointSizeProperty();
    float size;
    // Later calls start from the stored size, so factors do not compound: from 12, a factor of 2
    // gives 24, and a following 0.5 gives 6, not 12. SetPointSize leaves the stored size alone.
    if (FindDynamicValue(original)) {
        size = original->GetDynamicValue(this) * factor;
    } else {
        original->SetDynamicValue(this, m_PointSize);
        size = m_PointSize * factor;
    }
    // An unchanged size keeps the glyphs and the face, which would otherwise be rebuilt for
    // nothing.
    if (size != m_PointSize) {
        ReleaseGlyphs();
        m_PointSize = size;
    }
}

bool CFont::SetFromText(const CJString& text)
{
    // The memory file owns a copy of the text's 8-bit form.
    CJString narrow(text);
    // Works on a local CJString because the caller's text is const and must keep its form.
    narrow.MakeNarrow();
    const uint32_t length = narrow.GetLength();
    // The block includes the terminating zero, but the memory file is given the length without it.
    uint8_t* block = new (kSourcePlace, __LINE__) uint8_t[length + 1];
    memcpy(block, narrow.GetText(), length + 1);
    CObjectStream stream;
    stream.Attach(new (kSourcePlace, __LINE__) CMemFileBuf(block, length, true), FILE_READ, true);
    ReadObjectAscii(this, stream);
    stream.Close();
    // Returned whatever ReadObjectAscii made of the text, so it does not tell whether any property
    // was read.
    return true;
}
