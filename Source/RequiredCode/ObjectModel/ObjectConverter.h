// The object converter registry: converters that turn an object into an object of another class
// (the editors' ".Convert to..." menu) link themselves into one process-wide list.
#pragma once

#include "ArrayPOD.h"

class CClassInfo;
class CObject;

// A converter links itself in at the head of the registry when it is constructed and unlinks
// itself when it is destroyed, so the list runs from the newest converter to the oldest.
class CTranslator
{
public:
                        CTranslator();
    virtual             ~CTranslator();

    // The menu text of the conversion this converter offers for the object, or null when it
    // offers none; *producedClass receives the class of the object the conversion would make.
    virtual const char* GetConversion(CObject* object, CClassInfo** producedClass) = 0;
    // Makes the converted object; the caller owns it. Null when the conversion failed.
    virtual CObject*    Convert(CObject* object) = 0;

    CTranslator*        GetNext() const                 { return m_pNext; }

    // Links the converter in at the head; a converter already listed stays where it is.
    static void         Register(CTranslator* translator);

private:
                        CTranslator(const CTranslator&) = delete;
    CTranslator&        operator=(const CTranslator&) = delete;

    CTranslator*        m_pNext;        // the converter registered before this one, or null
};

// The most recently registered converter, or null when there is none.
CTranslator*            GetFirstTranslator();

// The conversions on offer for an object whose holder accepts the required class: in list order,
// every converter that answers a text and would produce that class or a class derived from it.
// texts[i] is the menu text of translators[i]. Answers the number found.
uint32_t                FindConversions(CObject* object, const CClassInfo* requiredClass,
                                        CArrayPOD<CTranslator*>& translators,
                                        CArrayPOD<const char*>& texts);
