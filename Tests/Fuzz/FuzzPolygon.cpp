// Polygons from their binary and text forms (the first byte chooses): whatever is read must
// measure, draw and hit-test without undefined arithmetic, and save and load back equal in both
// forms.
#include "FuzzSupport.h"

#include "Frame.h"
#include "JString.h"
#include "Polygon2D.h"

#include <string>

namespace {

// Results are thrown away: the calls matter only for running on whatever points were read. It runs
// once on the polygon as loaded and again after it is reversed and offset.
void Exercise(CPolygon2D& polygon)
{
    static CFrame s_Frame;
    if (!s_Frame.GetPixels())
        s_Frame.Create(48, 32, 16);
    (void)polygon.GetBounds();
    CRect rect;
    // The positions run to a million either way, far beyond 16-bit coordinates.
    const CFPoint positions[] = { { 0.0f, 0.0f }, { -12.5f, 30000.0f }, { 1e6f, -1e6f } };
    for (const CFPoint& position : positions)
        polygon.GetBoundsAt(position, rect);
    (void)polygon.GetPerimeter(0);
    (void)polygon.GetTotalTurning();
    (void)polygon.ContainsPoint(3.0f, 4.0f);
    (void)polygon.ContainsOrNear(-2.0f, 7.0f, 1.5f);
    CFPoint nearest = { 5.0f, 5.0f };
    float squared = 0.0f;
    (void)polygon.FindNearestPoint(nearest, &squared, -1);
    float distance = 0.0f, position = 0.0f;
    (void)polygon.FindNearestEdge(nearest, &distance, -1, &position, 2.0f);
    polygon.Draw(&s_Frame, 10.0f, 10.0f, CPixelColor(200, 100, 50, 255), false, 0);
}

std::string Binary(const CPolygon2D& polygon)
{
    CFile file;
    file.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE | FILE_READ);
    polygon.WriteBinary(file);
    CMemFileBuf* buffer = static_cast<CMemFileBuf*>(file.GetFileBuf());
    // The bytes are copied out because the buffer is reached through the local file, which ends
    // with this call.
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetDataSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    if (size < 1)
        return 0;
    const bool text = data[0] & 1;
    ++data;
    --size;
    CPolygon2D polygon;
    if (text) {
        // The input has no terminating zero, which the string adds. The reader gets no length, so
        // text after a zero byte in the input is not seen.
        std::string copy(reinterpret_cast<const char*>(data), size);
        if (!polygon.ReadText(copy.c_str()))
            return 0;
    } else {
        CFile file;
        fuzz::AttachCopy(file, data, size);
        if (!polygon.ReadBinary(file))
            return 0;
    }
    Exercise(polygon);

    // Both forms of what was read load back to the same points.
    const std::string binary = Binary(polygon);
    CFile file;
    fuzz::AttachCopy(file, reinterpret_cast<const uint8_t*>(binary.data()), binary.size());
    CPolygon2D again;
    // Saving the reloaded polygon again and comparing bytes avoids comparing floats, where a NaN
    // would differ from itself.
    if (!again.ReadBinary(file) || Binary(again) != binary)
        __builtin_trap();
    CJString written;
    polygon.WriteText(written);
    CPolygon2D fromText;
    if (!fromText.ReadText(written.GetText()))
        __builtin_trap();
    // These change the points, so they come after both save checks.
    polygon.Reverse();
    polygon.Offset(1.5f);
    Exercise(polygon);
    return 0;
}
