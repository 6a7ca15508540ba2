/*
 * Keeps the largest alpha byte of a frame's pixels as a property attached to that frame. The
 * getter looks for a held value and, on a miss, creates, attaches and computes one; recomputing
 * skips the lookup.
 */
#include "MaxAlphaFrameProperty.h"

#include "FrameInterface.h"
#include "FrameCacheProperty.h"
#include "ObjectPointerProperty.h"
#include "TrackedAllocator.h"

namespace {

const char* const kSourcePlace = "Source/RequiredCode/Frames/MaxAlphaFrameProperty";

} // namespace

IMPLEMENT_CLASS_INFO(CMaxAlphaFrameProperty, 1.0f)
{
}

namespace {

CPObjectProperty* GetMaxAlphaProperty()
{
    static CPObjectProperty* const s_pProperty =
        RegisterFrameCacheProperty("Max Alpha Frame Property", CMaxAlphaFrameProperty::SGetClassInfo());
    return s_pProperty;
}

// Forces registration during static initialisation; the function's local static keeps it to one
// registration whichever caller comes first.
[[maybe_unused]] CPObjectProperty* const g_pMaxAlphaRegistered = GetMaxAlphaProperty();

CMaxAlphaFrameProperty* StoreNewMaxAlpha(CFrameInterface* frame)
{
    CMaxAlphaFrameProperty* value = new (kSourcePlace, __LINE__) CMaxAlphaFrameProperty;
    GetMaxAlphaProperty()->SetDynamicObject(frame, value);
    value->Compute(frame);
    return value;
}

} // namespace

CMaxAlphaFrameProperty::CMaxAlphaFrameProperty()
    : m_MaxAlpha(255)
{
}

CMaxAlphaFrameProperty::~CMaxAlphaFrameProperty()
{
    DestructOwnProperties();
}

void CMaxAlphaFrameProperty::Compute(CFrameInterface* frame)
{
    // Other depths count as fully opaque.
    if (frame->GetBitsPerPixel() != 32) {
        m_MaxAlpha = 255;
        return;
    }
    // A 32-bit frame without pixels keeps this 0, not 255.
    m_MaxAlpha = 0;
    const uint8_t* pixels = frame->GetPixels();
    if (!pixels)
        return;
    const size_t count = size_t(frame->GetWidth()) * size_t(frame->GetHeight());
    uint32_t largest = 0;
    // Alpha is each pixel's fourth byte. The scan stops at 255, the largest a byte can hold:
    // alphas 10, 255, 40 end it after two pixels.
    for (size_t i = 0; i < count && largest < 255; ++i)
        largest = pixels[4 * i + 3] > largest ? pixels[4 * i + 3] : largest;
    m_MaxAlpha = largest;
}

CMaxAlphaFrameProperty* GetMaxAlphaFrameProperty(CFrameInterface* frame)
{
    CObject* held = FindFrameCacheObject(frame, GetMaxAlphaProperty(), CFrameCacheMemo::kMaxAlpha);
    if (!held)
        return StoreNewMaxAlpha(frame);
    return AsFrameCache<CMaxAlphaFrameProperty>(held);
}

bool RecomputeMaxAlphaFrameProperty(CFrameInterface* frame)
{
    // The result goes into a new object; one returned earlier is not updated.
    StoreNewMaxAlpha(frame);
    return true;
}
