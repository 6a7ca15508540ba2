// Narrowing an object pointer to a reflective class after asking the object's class record.
// CheckedCast is for places where the class is known beforehand (a list's item after loading):
// a failed check there is a fault, and its result is the all-ones pointer value so that it can
// never be mistaken for "no object". CheckedCastOrNull is for places where the object may be of
// another class: null then means "not of that class".
#pragma once

#include "Object.h"

#include <stddef.h>
#include <stdint.h>

// The value CheckedCast gives for a failed check: every bit set.
template <class T>
inline T* GetCheckedCastFailure()
{
    return reinterpret_cast<T*>(~(uintptr_t)0);
}

// The second argument only names T for callers that have a typed null at hand; it is not read.
template <class T>
inline T* CheckedCast(CObject* object, const T* typeTag = nullptr)
{
    (void)typeTag;
    if (object && object->IsKindOf(T::SGetClassInfo()))
        return static_cast<T*>(object);
    return GetCheckedCastFailure<T>();
}

template <class T>
inline const T* CheckedCast(const CObject* object, const T* typeTag = nullptr)
{
    (void)typeTag;
    if (object && object->IsKindOf(T::SGetClassInfo()))
        return static_cast<const T*>(object);
    return GetCheckedCastFailure<T>();
}

template <class T>
inline T* CheckedCastOrNull(CObject* object, const T* typeTag = nullptr)
{
    (void)typeTag;
    if (object && object->IsKindOf(T::SGetClassInfo()))
        return static_cast<T*>(object);
    return nullptr;
}

template <class T>
inline const T* CheckedCastOrNull(const CObject* object, const T* typeTag = nullptr)
{
    (void)typeTag;
    if (object && object->IsKindOf(T::SGetClassInfo()))
        return static_cast<const T*>(object);
    return nullptr;
}

// A literal null names no object of either constness: it fails like any null object.
template <class T>
inline T* CheckedCast(std::nullptr_t, const T* typeTag = nullptr)
{
    (void)typeTag;
    return GetCheckedCastFailure<T>();
}

template <class T>
inline T* CheckedCastOrNull(std::nullptr_t, const T* typeTag = nullptr)
{
    (void)typeTag;
    return nullptr;
}
