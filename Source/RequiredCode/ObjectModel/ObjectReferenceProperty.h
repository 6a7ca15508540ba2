// Pointer members of reflective classes that refer to an object owned by someone else: another
// object of the same file or a list item. Files store the target's object identifier, and the
// stream's reference patcher fills the member once the target has been read.
#pragma once

#include "Object.h"
#include "Property.h"
#include "PropertyTypes.h"

#include <stdint.h>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// CPObjectReferenceProperty: a CObject pointer member, not owned; never created, copied or
// deleted through the member. Text: "0x0000002A (CTile) [Tile 3 ]" (the identifier, the class
// name and the target's description), an empty rest of line for null. Binary: the identifier as
// a 32-bit big-endian word, 0 for null. No bit form.
// ---------------------------------------------------------------------------------------------

class CPObjectReferenceProperty : public CProperty
{
public:
    typedef TPropertySetter<CObject*> Setter;

                        CPObjectReferenceProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                                  CClassInfo* requiredClass, int32_t editMode, Setter setter);
                        CPObjectReferenceProperty(const CPObjectReferenceProperty& other) = default;

    CProperty*          Clone() const override;
    bool                IsSimpleValue() const override              { return true; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    void                ConstructValue(void* object) const override { Value<CObject*>(object) = nullptr; }
    void                DestructValue(void* object) const override  { Value<CObject*>(object) = nullptr; }
    void                SetToDefault(void* object) const override   { Value<CObject*>(object) = nullptr; }
    void                ValueToText(const void* object, CJString& out) const override;     // the class name
    // Needs the object stream of a file: without one (the editor, the clipboard) the member is
    // left as it is.
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    bool                IsDefault(const void* object) const override { return Value<CObject*>(object) == nullptr; }
    void                WriteTextValue(const void* object, CFile& file) const override;
    void                WriteXmlValue(const void* object, CFile& file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;   // false: fewer than 4 bytes
    void*               AllocateValueArray(uint32_t count, const char* file, int line) const override;  // null pointers

    CObject*            GetReference(const void* object) const      { return Value<CObject*>(object); }
    void                SetReference(void* object, CObject* target) const;     // through the setter when declared
    CObject*            GetDynamicReference(const CObject* object) const;
    void                SetDynamicReference(CObject* object, CObject* target) const;
    CClassInfo*         GetRequiredClass() const                    { return m_pRequiredClass; }

private:
    CPObjectReferenceProperty& operator=(const CPObjectReferenceProperty&) = delete;

    CClassInfo*         m_pRequiredClass;       // the class of the targets, for the editor
    Setter              m_Setter;
};

template <class T>
struct TPropertyAcceptsMember<CPObjectReferenceProperty, T*> : std::is_base_of<CObject, T> {};

// ---------------------------------------------------------------------------------------------
// Declaring a reference member:
//
//   CObject*        m_pNewObject;
//   CLASS_REFERENCE_PROPERTY("New Object To Be Patched", m_pNewObject, PROPERTY_SHOWN, nullptr);
// ---------------------------------------------------------------------------------------------

template <class TOwner, class T>
CPObjectReferenceProperty* AddObjectReferenceProperty(const char* file, int line, const char* memberName,
                                                      uint32_t offset, T* const*, const char* name,
                                                      int32_t editMode, CPObjectReferenceProperty::Setter setter)
{
    static_assert(std::is_base_of<CObject, T>::value, "a reference points to an object");
    CPObjectReferenceProperty* property = new (file, line) CPObjectReferenceProperty(
        name, offset, uint32_t(sizeof(T*)), T::SGetClassInfo(), editMode, setter);
    property->SetMemberName(memberName);
    TOwner::SAddProperty(property, file, line);
    return property;
}

#define CLASS_REFERENCE_PROPERTY(name, member, editMode, setter)                                  \
    AddObjectReferenceProperty<ThisClass>(__FILE__, __LINE__, #member, CLASS_MEMBER_OFFSET(ThisClass, member), \
        static_cast<decltype(ThisClass::member) const*>(nullptr), name, editMode, setter)
