// Members of reflective classes that are whole reflective objects held by value: the embedded
// object is read, written, copied, compared and reset with its owner, nested in the owner's forms.
#pragma once

#include "Object.h"
#include "Property.h"

#include <stdint.h>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// CObjectProperty: hands every operation to the embedded object's own CObject operations. The
// embedded object is built and destroyed by its owner's constructor and destructor.
//
// Text form:   Career Totals=CPlayerTotals
//              {
//                  ...its properties...
//              }
// A property missing from the block reads back as its default. The bit form carries no value.
// ---------------------------------------------------------------------------------------------

class CObjectProperty : public CProperty
{
public:
                        CObjectProperty(const char* name, uint32_t valueOffset, uint32_t valueSize, int32_t editMode);
    // The class information is needed only to make value arrays of such objects.
                        CObjectProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                        CClassInfo* classInfo, int32_t editMode);
                        CObjectProperty(const CObjectProperty& other) = default;

    CProperty*          Clone() const override;
    bool                IsSimpleValue() const override              { return false; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    bool                HasNativeLifetime() const override          { return true; }
    void                SetToDefault(void* object) const override;
    void                PostRead(void* object, bool referencesIgnored) const override;
    void                AddEditorControls(CObjectEditor* editor, void* object) const override;  // the embedded object's
    // The embedded object's shown properties as rows of the owner's group, each labelled with the
    // given label and its own name ("Tint Red").
    void                CreateEditor(CObjectEditor* editor, void* object, const CProperty* groupProperty,
                                     const char* label) const override;
    void                ValueToText(const void* object, CJString& out) const override;     // empty
    // Reads the embedded object's block from the file; the text (a class name) is not used and
    // does not change the object's class. Without a file there is no block: false, nothing changes.
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    bool                IsDefault(const void* object) const override;   // every property of it at its default
    void                WriteTextValue(const void* object, CFile& file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;
    void                LoadReferencedItems(void* object) const override;
    void                SearchPropertyTree(void* object, CPropertyTreeSearchCallBack& callBack) const override;
    // count constructed objects made by the class record; fatal without one.
    void*               AllocateValueArray(uint32_t count, const char* file, int line) const override;
    void                FreeValueArray(void* storage) const override;  // destroys every element; null ignored

    CObject*            GetEmbedded(void* object) const             { return static_cast<CObject*>(GetValueAddress(object)); }
    const CObject*      GetEmbedded(const void* object) const       { return static_cast<const CObject*>(GetValueAddress(object)); }
    CClassInfo*         GetClassInfo() const                        { return m_pClassInfo; }

private:
    CObjectProperty&    operator=(const CObjectProperty&) = delete;

    CClassInfo*         m_pClassInfo;           // the embedded object's class; not owned; may be null
};

// ---------------------------------------------------------------------------------------------
// Declaring an embedded member:
//
//   CPlayerTotals   m_CareerTotals;
//   CLASS_EMBEDDED_PROPERTY("Career Totals", m_CareerTotals, PROPERTY_SUMMARY);
//
// The member's class must derive from CObject (as its first base: the member's address is the
// object's).
// ---------------------------------------------------------------------------------------------

template <class TOwner, class T>
CObjectProperty* AddEmbeddedObjectProperty(const char* file, int line, const char* memberName, uint32_t offset,
                                           const T*, const char* name, int32_t editMode)
{
    static_assert(std::is_base_of<CObject, T>::value, "an embedded member is an object");
    CObjectProperty* property = new (file, line) CObjectProperty(name, offset, uint32_t(sizeof(T)),
                                                                 T::SGetClassInfo(), editMode);
    property->SetMemberName(memberName);
    TOwner::SAddProperty(property, file, line);
    return property;
}

#define CLASS_EMBEDDED_PROPERTY(name, member, editMode)                                           \
    AddEmbeddedObjectProperty<ThisClass>(__FILE__, __LINE__, #member, CLASS_MEMBER_OFFSET(ThisClass, member), \
        static_cast<const decltype(ThisClass::member)*>(nullptr), name, editMode)
