/*
 * Lets a reflective object hold a whole frame as a member: each operation finds the frame inside
 * the object through Value and passes the work to it. Text is the exception, since the rows are
 * turned into hex and back here. WriteTextValue and ReadText must agree on the form: a header with
 * width, height and depth, an opening brace, one line per row and a closing brace. The binary pair
 * relies on the frame's own record format instead.
 */
#include "FrameProperty.h"

#include "File.h"
#include "Frame.h"
#include "TrackedAllocator.h"

#include <stdio.h>
#include <string.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/Frames/FrameProperty";

// Returns -1 for anything that is not a hex digit, the terminating zero included, which is how
// ReadText notices a short row.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

CFrameProperty::CFrameProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                               int32_t editMode, int32_t defaultWidth, int32_t defaultHeight, int32_t defaultDepth)
    : CProperty(name, units, valueOffset, valueSize, editMode),
      m_DefaultWidth(defaultWidth), m_DefaultHeight(defaultHeight), m_DefaultDepth(defaultDepth)
{
}

CFrameProperty::~CFrameProperty()
{
}

CProperty* CFrameProperty::Clone() const
{
    return new (kSourcePlace, __LINE__) CFrameProperty(*this);
}

void CFrameProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    // The source is located through its own property, as the member may lie at another offset
    // there.
    CFrame& from = sourceProperty->Value<CFrame>(const_cast<void*>(source));
    CFrame& to = Value<CFrame>(destination);
    if (&from != &to)
        to.CopyFrame(&from);
}

void CFrameProperty::SetToDefault(void* object) const
{
    CFrame& frame = Value<CFrame>(object);
    frame.Create(uint32_t(m_DefaultWidth), uint32_t(m_DefaultHeight), uint32_t(m_DefaultDepth));
    CPixelColor black;
    black.SetBlackIndex1();
    frame.Fill(black);
}

void CFrameProperty::PostRead(void* object, bool referencesIgnored) const
{
    CGenericTypedCObjectPointer* place = nullptr;
    CObject* nothing = nullptr;
    // The empty pointer refers to a local variable, so both live just for this call.
    CTypedCObjectPointer<CObject> empty(&nothing);
    if (referencesIgnored)
        place = &empty;
    Value<CFrame>(object).PostRead(place);
}

void CFrameProperty::ValueToText(const void*, CJString& out) const
{
    out = "";
}

bool CFrameProperty::ReadText(void* object, const CJString& text, CFile* file) const
{
    const char* value = text.GetText();
    if (!value || strncmp(value, "CFrame(", 7) != 0)
        return false;
    int width = 0, height = 0, depth = 0;
    if (sscanf(value, "CFrame(%d,%d,%d)", &width, &height, &depth) != 3)
        return false;
    // Outside values would make frames no file can describe: the value is passed over.
    if ((depth != 8 && depth != 16 && depth != 24 && depth != 32) || width < 0 || width > 65535 || height < 0 ||
        height > 65535)
        return false;
    // From here on the member is replaced: Create runs before any row is read, and without a file
    // the new frame is the whole result.
    CFrame& frame = Value<CFrame>(object);
    frame.Create(uint32_t(width), uint32_t(height), uint32_t(depth));
    if (!file)
        return true;
    CJString line;
    file->ReadLine(line);                           // the opening brace
    const size_t rowBytes = size_t(width) * size_t(depth / 8);
    int row = 0;
    for (; row < height; ++row) {
        if (!file->ReadLine(line))
            break;
        const char* p = line.GetText() ? line.GetText() : "";
        while (*p == ' ' || *p == '\t')
            ++p;
        // A brace before the last row ends the value early; the remaining rows stay as Create left
        // them.
        if (*p == '}')
            return true;
        uint8_t* out = frame.GetPixels() ? frame.GetPixels() + size_t(frame.GetPlane0RowOffsets()[row]) * size_t(depth / 8)
                                         : nullptr;
        for (size_t i = 0; out && i < rowBytes; ++i) {
            const int high = HexDigit(p[0]);
            // The second digit is looked at only after a valid first one, so the read cannot pass
            // the end of the line.
            const int low = high < 0 ? -1 : HexDigit(p[1]);
            if (low < 0)
                break;
            // "80" gives 8 * 16 + 0 = 128.
            out[i] = uint8_t(high * 16 + low);
            p += 2;
        }
    }
    // The closing brace is still unread only when all the rows were taken; after a failed read
    // there is nothing to fetch.
    if (row == height)
        file->ReadLine(line);                       // the closing brace
    return true;
}

void CFrameProperty::WriteTextValue(const void* object, CFile& file) const
{
    CFrame& frame = Value<CFrame>(const_cast<void*>(object));
    char header[64];
    snprintf(header, sizeof(header), "CFrame(%d,%d,%d)", frame.GetWidth(), frame.GetHeight(), frame.GetBitsPerPixel());
    file.NewLine(header);
    file.NewLine("{");
    file.Indent();
    static const char s_Digits[] = "0123456789ABCDEF";
    const int bytes = frame.GetBytesPerPixel();
    const size_t rowBytes = size_t(frame.GetWidth()) * size_t(bytes);
    CJString text;
    // Two digits per byte and a terminator, reused for every row: a row of two 32-bit pixels has 8
    // bytes and needs 17 characters.
    char* row = new (kSourcePlace, __LINE__) char[rowBytes * 2 + 1];
    // A frame without pixels writes no rows, but the header and both braces still appear.
    for (int y = 0; y < frame.GetHeight() && frame.GetPixels(); ++y) {
        const uint8_t* p = frame.GetPixels() + size_t(frame.GetPlane0RowOffsets()[y]) * size_t(bytes);
        for (size_t i = 0; i < rowBytes; ++i) {
            row[2 * i] = s_Digits[p[i] >> 4];
            row[2 * i + 1] = s_Digits[p[i] & 15];
        }
        row[rowBytes * 2] = 0;
        file.NewLine(row);
    }
    delete[] row;
    file.Unindent();
    file.NewLine("}");
}

void CFrameProperty::WriteBinary(const void* object, CFile& file) const
{
    Value<CFrame>(const_cast<void*>(object)).WriteFrmFile(file);
}

bool CFrameProperty::ReadBinary(void* object, CFile& file) const
{
    return Value<CFrame>(object).ReadFrmFile(file);
}
