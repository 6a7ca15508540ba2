// Named tuning objects of the general-objects list ("Brinewick Rules", "HUD Options" and the
// like): each is found by name once, and afterwards fetched by the kept index at every use, since
// the list may unload an item that has not been used for a while. Callers never keep the object.
#pragma once

#include "CheckedCast.h"

#include <stdint.h>

class CClassInfo;
class CObject;
class CVirtualArray;

// A data fault that the game cannot go on with: the list's item at the index is not an object of
// the class the game needs (another class, or a file that could not be loaded). Names the item,
// the list and the expected class; ends the program with exit code -1.
[[noreturn]] void ReportNamedItemOfWrongClass(CVirtualArray* list, uint32_t index, CObject* item,
                                              const CClassInfo* expected);

// The kept index of one named object; what every getter shares.
class CNamedGeneralObjectBase
{
public:
    explicit            CNamedGeneralObjectBase(const char* name);

    const char*         GetName() const                     { return m_pName; }
    // Forgets the kept index of every named object, so that the next use looks the names up
    // again (test seam: each test brings its own general objects).
    static void         SForgetAll();

protected:
    // The first call asks the list for the name with the find-or-stop look-up (a missing name
    // ends the program with the data-not-found report); every call fetches the item at the kept
    // index and ends the program when it is not of the expected class.
    CObject*            Fetch(const CClassInfo* expected);

private:
                        CNamedGeneralObjectBase(const CNamedGeneralObjectBase&) = delete;
    CNamedGeneralObjectBase& operator=(const CNamedGeneralObjectBase&) = delete;

    const char*         m_pName;                // not owned; a literal
    int32_t             m_Index;                // -1 until the first look-up
    CNamedGeneralObjectBase* m_pNext;           // the chain of every getter, for SForgetAll
};

// The getter of one named object of class T. Each getter function holds one as a function-local
// static:
//
//     CBrinewickRules* GetGameRules()
//     {
//         static TNamedGeneralObject<CBrinewickRules> s_Rules("Brinewick Rules");
//         return s_Rules.Get();
//     }
template <class T>
class TNamedGeneralObject : public CNamedGeneralObjectBase
{
public:
    explicit            TNamedGeneralObject(const char* name) : CNamedGeneralObjectBase(name) {}

    // Never null: anything else ends the program.
    T*                  Get()                               { return static_cast<T*>(Fetch(T::SGetClassInfo())); }
};
