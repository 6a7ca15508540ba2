// Caches that frames keep about themselves (maximum alpha, mip levels, the anti-grain buffer) hang
// on a frame as hidden dynamic object properties of CFrameInterface, never stored in text or
// binary: they are rebuilt from the pixels whenever needed.
#pragma once

#include "DynamicProperty.h"
#include "FrameInterface.h"
#include "ObjectPointerProperty.h"

class CClassInfo;

// Makes and registers one such property; each cache keeps the answer in a function-local static.
CPObjectProperty* RegisterFrameCacheProperty(const char* name, CClassInfo* valueClass);

// The object the frame holds in one of those properties (null when none), found through the
// frame's memo: the slot is the property's own, always the same for the same property.
inline CObject* FindFrameCacheObject(CFrameInterface* frame, const CPObjectProperty* property,
                                     CFrameCacheMemo::ESlot slot)
{
    const CDynamicValueContainer* values = frame->GetDynamicValues();
    if (!values)
        return nullptr;
    CFrameCacheMemo& memo = frame->GetCacheMemo();
    const uint64_t stamp = CDynamicValueContainer::SGetValuesLostStamp();
    if (memo.m_pContainer != values || memo.m_Stamp != stamp) {
        memo.m_pContainer = values;
        memo.m_Stamp = stamp;
        for (CObject**& place : memo.m_pPlace)
            place = nullptr;
    }
    CObject** place = memo.m_pPlace[slot];
    if (!place) {
        void* storage = values->Find(property);
        if (!storage)
            return nullptr;
        place = &property->Value<CObject*>(storage);
        memo.m_pPlace[slot] = place;
    }
    return *place;
}

// The held object as the cache's class, or null when it is of another class.
template <class T>
inline T* AsFrameCache(CObject* held)
{
    if (held->GetClassInfo() == T::SGetClassInfo() || held->IsKindOf(T::SGetClassInfo()))
        return static_cast<T*>(held);
    return nullptr;
}
