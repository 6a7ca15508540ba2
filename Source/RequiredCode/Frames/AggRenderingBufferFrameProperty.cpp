/*
 * Each frame carries one agg row-pointer buffer, stored on it as a dynamic object under a
 * registered cache property. GetFor looks that object up, creates it if absent, then compares it
 * with the frame's present pixels and geometry, so its result is only as current as the last
 * GetFor call.
 */
#include "AggRenderingBufferFrameProperty.h"

#include "FrameInterface.h"
#include "FrameCacheProperty.h"
#include "ObjectPointerProperty.h"
#include "TrackedAllocator.h"

int g_BlitXSmoothing = 0;
int g_BlitXMovedRows = 4;

namespace {
const char* const kSourcePlace = "Source/RequiredCode/Frames/AggRenderingBufferFrameProperty";
} // namespace

IMPLEMENT_CLASS_INFO(CAggRenderingBufferFrameProperty, 1.0f)
{
}

namespace {

CPObjectProperty* GetAggBufferProperty()
{
    // A function-local static, so whichever caller comes first, even during static initialisation,
    // triggers the registration.
    static CPObjectProperty* const s_pProperty =
        RegisterFrameCacheProperty("Agg Rendering Buffer Frame Property", CAggRenderingBufferFrameProperty::SGetClassInfo());
    return s_pProperty;
}

[[maybe_unused]] CPObjectProperty* const g_pAggBufferRegistered = GetAggBufferProperty();

} // namespace

CAggRenderingBufferFrameProperty::CAggRenderingBufferFrameProperty()
{
}

CAggRenderingBufferFrameProperty::~CAggRenderingBufferFrameProperty()
{
    DestructOwnProperties();
}

CAggRenderingBufferFrameProperty* CAggRenderingBufferFrameProperty::GetFor(CFrameInterface* frame)
{
    CPObjectProperty* property = GetAggBufferProperty();
    CObject* held = FindFrameCacheObject(frame, property, CFrameCacheMemo::kRenderingBuffer);
    CAggRenderingBufferFrameProperty* value = held ? AsFrameCache<CAggRenderingBufferFrameProperty>(held) : nullptr;
    if (!value) {
        value = new (kSourcePlace, __LINE__) CAggRenderingBufferFrameProperty;
        property->SetDynamicObject(frame, value);
    }
    uint8_t* pixels = frame->GetPixels();
    const unsigned width = unsigned(frame->GetWidth());
    const unsigned height = unsigned(frame->GetHeight());
    // The stride counts pixels while agg wants bytes: 640 pixels of 4 bytes give 2,560.
    const int rowBytes = frame->GetStride() * frame->GetBytesPerPixel();
    Buffer& buffer = value->m_Buffer;
    // Attaching refills the table of row pointers, one per row, so an unchanged frame skips it.
    if (buffer.buf() != pixels || buffer.width() != width || buffer.height() != height || buffer.stride() != rowBytes)
        buffer.attach(pixels, width, height, rowBytes);
    return value;
}
