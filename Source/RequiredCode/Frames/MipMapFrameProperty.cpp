#include "MipMapFrameProperty.h"

#include "Frame.h"
#include "FrameFilter.h"
#include "FrameCacheProperty.h"
#include "ObjectPointerProperty.h"
#include "TrackedAllocator.h"

#include <string.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/Frames/MipMapFrameProperty";

} // namespace

IMPLEMENT_CLASS_INFO(CMipMapFrameProperty, 1.0f)
{
}

namespace {

CPObjectProperty* GetMipMapProperty()
{
    static CPObjectProperty* const s_pProperty =
        RegisterFrameCacheProperty("GL Mip Map Frame Texture", CMipMapFrameProperty::SGetClassInfo());
    return s_pProperty;
}

[[maybe_unused]] CPObjectProperty* const g_pMipMapRegistered = GetMipMapProperty();

CMipMapFrameProperty* StoreNewMipMap(CFrame* frame)
{
    CMipMapFrameProperty* value = new (kSourcePlace, __LINE__) CMipMapFrameProperty;
    GetMipMapProperty()->SetDynamicObject(frame, value);
    value->Build(frame);
    return value;
}

} // namespace

CMipMapFrameProperty::CMipMapFrameProperty()
    : m_pSource(nullptr)
{
    for (CFrame*& level : m_pLevels)
        level = nullptr;
}

CMipMapFrameProperty::~CMipMapFrameProperty()
{
    CFrame* previous = m_pSource;
    for (CFrame* level : m_pLevels) {
        if (level && level != previous && level != m_pSource)
            delete level;
        previous = level;
    }
    DestructOwnProperties();
}

CFrame* CMipMapFrameProperty::SHalve(CFrame* source)
{
    const uint32_t width = uint32_t(source->GetWidth()), height = uint32_t(source->GetHeight());
    const int depth = source->GetBitsPerPixel();
    const uint8_t* pixels = source->GetPixels();
    if ((width == 1 && height == 1) || (width % 2 && width != 1) || (height % 2 && height != 1))
        return nullptr;
    if ((depth != 24 && depth != 32) || !pixels || width == 0 || height == 0 ||
        (source->GetFormat() & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_PLAIN)
        return nullptr;
    const uint32_t bytes = uint32_t(depth / 8);
    const uint32_t newWidth = width == 1 ? 1 : width / 2;
    const uint32_t newHeight = height == 1 ? 1 : height / 2;
    CFrame* halved = new (kSourcePlace, __LINE__) CFrame;
    halved->Create(newWidth, newHeight, uint32_t(depth));
    uint8_t* out = halved->GetPixels();
    const uint32_t* outRows = halved->GetPlane0RowOffsets();
    const size_t rowBytes = size_t(width) * bytes;      // source rows lie one after the other
    for (uint32_t y = 0; y < newHeight; ++y) {
        uint8_t* d = out + size_t(outRows[y]) * bytes;
        for (uint32_t x = 0; x < newWidth; ++x, d += bytes) {
            if (width == 1 || height == 1) {
                // A strip: pairs along its length.
                const uint8_t* a = width == 1 ? pixels + size_t(2 * y) * rowBytes : pixels + size_t(2 * x) * bytes;
                const uint8_t* b = width == 1 ? a + rowBytes : a + bytes;
                for (uint32_t k = 0; k < bytes; ++k)
                    d[k] = uint8_t((a[k] + b[k] + 1) >> 1);
            } else {
                const uint8_t* a = pixels + size_t(2 * y) * rowBytes + size_t(2 * x) * bytes;
                const uint8_t* c = a + rowBytes;
                for (uint32_t k = 0; k < bytes; ++k)
                    d[k] = uint8_t((a[k] + a[bytes + k] + c[k] + c[bytes + k] + 2) >> 2);
            }
        }
    }
    halved->SetOffset(source->GetXOffset() / 2, source->GetYOffset() / 2);
    return halved;
}

void CMipMapFrameProperty::Build(CFrame* source)
{
    m_pSource = source;
    CFrame* previous = source;
    for (CFrame*& level : m_pLevels) {
        CFrame* halved = SHalve(previous);
        level = halved ? halved : previous;
        previous = level;
    }
    CFrameFilter chain;
    chain.AddFilter(FRAME_FILTER_CROP_COLOR0);
    chain.ApplyAll(source);
    for (CFrame* level : m_pLevels)
        chain.ApplyAll(level);
}

CFrame* CMipMapFrameProperty::SelectLevel(float& scaleX, float& scaleY)
{
    if (scaleX > 0.5f || scaleY > 0.5f || m_pLevels[0] == m_pSource)
        return m_pSource;
    for (int i = 0; i < MIP_MAP_LEVEL_COUNT; ++i) {
        scaleX *= 2.0f;
        scaleY *= 2.0f;
        if (scaleX > 0.5f || scaleY > 0.5f)
            return m_pLevels[i];
        if (i == MIP_MAP_LEVEL_COUNT - 1 || m_pLevels[i + 1] == m_pLevels[i])
            return m_pLevels[i];
    }
    return m_pLevels[MIP_MAP_LEVEL_COUNT - 1];
}

CMipMapFrameProperty* GetMipMapFrameProperty(CFrame* frame)
{
    CObject* held = FindFrameCacheObject(frame, GetMipMapProperty(), CFrameCacheMemo::kMipMap);
    if (!held)
        return StoreNewMipMap(frame);
    return AsFrameCache<CMipMapFrameProperty>(held);
}

CMipMapFrameProperty* RebuildMipMapFrameProperty(CFrame* frame)
{
    return StoreNewMipMap(frame);
}
