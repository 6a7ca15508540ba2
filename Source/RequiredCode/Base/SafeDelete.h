// Deleting an owned object through a pointer member and forgetting it in one step, so that an
// owner never keeps a pointer to something it already deleted.
#pragma once

// Deletes the object (through its virtual destructor where it has one) when the pointer is not
// null, and sets the pointer to null.
template <class T>
inline void SafeDeleteAndClear(T*& pointer)
{
    if (pointer) {
        T* doomed = pointer;
        pointer = nullptr;      // cleared first: the destructor may look at its owner
        delete doomed;
    }
}
