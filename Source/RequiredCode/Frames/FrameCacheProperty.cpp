/*
 * Makes a hidden object-pointer property for a given name and value class, keeps it out of text
 * and binary storage, and registers it on CFrameInterface. Each call registers another one, so a
 * cache must call it once and keep the pointer.
 */
#include "FrameCacheProperty.h"

#include "FrameInterface.h"
#include "ObjectPointerProperty.h"
#include "TrackedAllocator.h"

CPObjectProperty* RegisterFrameCacheProperty(const char* name, CClassInfo* valueClass)
{
    CPObjectProperty* property = new ("Source/RequiredCode/Frames/FrameCacheProperty", __LINE__)
        CPObjectProperty(name, 0, uint32_t(sizeof(CObject*)), valueClass, PROPERTY_HIDDEN, nullptr,
                         CPObjectProperty::Setter());
    property->SetInText(false);
    property->SetInBinary(false);
    RegisterDynamicProperty(CFrameInterface::SGetClassInfo(), property, DYNAMIC_MENU_NONE, nullptr);
    return property;
}
