// Pointer members of reflective classes that own their object, whose class may be any concrete
// class derived from a required one (files record which), and members that point to a class
// record itself.
#pragma once

#include "Object.h"
#include "Property.h"
#include "PropertyTypes.h"

#include <stdint.h>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// CPObjectProperty: a CObject pointer member, null or owned.
//
// Text form, with the header (the default):   Tile=CTile
//                                              {
//                                                  ...the tile's properties...
//                                              }
// null gives "Tile=" and nothing more. Without the header the held object's property lines are
// written at the owner's level (the flat form). A class name that is unknown, abstract or not
// derived from the required class ends the program with "Invalid class type".
// ---------------------------------------------------------------------------------------------

class CPObjectProperty : public CProperty
{
public:
    typedef TPropertySetter<CObject*> Setter;      // takes over the new object, and the old one

                        CPObjectProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                         CClassInfo* requiredClass, int32_t editMode, CClassInfo* defaultClass,
                                         Setter setter);
    // The remembered class of a deferred read starts afresh in the copy.
                        CPObjectProperty(const CPObjectProperty& other);

    CProperty*          Clone() const override;
    bool                IsSimpleValue() const override              { return true; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    void                ConstructValue(void* object) const override;
    void                DestructValue(void* object) const override;
    void                SetToDefault(void* object) const override;
    void                PostRead(void* object, bool referencesIgnored) const override;
    // With the inline flag, the held object's; otherwise the held object has an editor of its own.
    void                AddEditorControls(CObjectEditor* editor, void* object) const override;
    void                ValueToText(const void* object, CJString& out) const override;     // the class name
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    bool                ReadLine(void* object, const char* name, const CJString& value, CFile* file,
                                 int32_t linePosition) const override;
    bool                ShouldSave(const void* object) const override;
    bool                IsDefault(const void* object) const override;
    void                WriteTextName(const void* object, CFile& file) const override;
    void                WriteTextValue(const void* object, CFile& file) const override;
    void                WriteXmlValue(const void* object, CFile& file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;
    void                WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const override;
    bool                ReadBits(void* object, CNetworkMessageStream& stream) const override;
    bool                MatchesName(const char* name) const override;
    void                LoadReferencedItems(void* object) const override;
    void                SearchPropertyTree(void* object, CPropertyTreeSearchCallBack& callBack) const override;
    void*               AllocateValueArray(uint32_t count, const char* file, int line) const override;  // null pointers

    CObject*            GetObject(const void* object) const         { return Value<CObject*>(object); }
    // Through the setter when declared; otherwise the held object is deleted and the new one kept.
    void                SetObject(void* object, CObject* held) const;
    CObject*            GetDynamicObject(const CObject* object) const;
    void                SetDynamicObject(CObject* object, CObject* held) const;
    CObject*            TakeDynamicObject(CObject* object) const;   // the caller owns it; the value becomes null

    CClassInfo*         GetRequiredClass() const                    { return m_pRequiredClass; }
    CClassInfo*         GetShortListClass() const                   { return m_pShortListClass; }
    void                SetShortListClass(CClassInfo* record)       { m_pShortListClass = record; }
    CClassInfo*         GetDefaultClass() const                     { return m_pDefaultClass; }
    CClassInfo*         GetRememberedClass() const                  { return m_pRememberedClass; }
    void                SetOption(bool deletable)                   { m_Deletable = deletable; }
    bool                IsDeletable() const                         { return m_Deletable != 0; }
    void                SetEditable(bool editable)                  { m_Editable = editable; }
    bool                IsEditable() const                          { return m_Editable != 0; }
    void                SetInline(bool isInline)                    { m_Inline = isInline; }
    bool                IsInline() const                            { return m_Inline != 0; }
    void                SetHeader(bool header)                      { m_Header = header; }
    bool                HasHeader() const                           { return m_Header != 0; }
    void                SetDeferred(bool deferred)                  { m_Deferred = deferred; }
    bool                IsDeferred() const                          { return m_Deferred != 0; }

private:
    CPObjectProperty&   operator=(const CPObjectProperty&) = delete;
    CObject*            CreateHeld(CClassInfo* record) const;       // tagged with the declaring place
    bool                ReadHeaderLine(void* object, const CJString& className, CFile* file) const;
    bool                ReadFlat(void* object, CFile& file, int32_t linePosition) const;
    void                SkipDeferredBlock(CFile& file) const;

    CClassInfo*         m_pRequiredClass;       // every held object is of it or derives from it
    CClassInfo*         m_pShortListClass;      // the editor's first, shorter class list; may be null
    CClassInfo*         m_pDefaultClass;        // the default is a new object of it; null: no object
    Setter              m_Setter;
    int32_t             m_Deletable;            // the editor offers "Delete" (with m_Editable)
    int32_t             m_Editable;             // the editor's class list is enabled
    int32_t             m_Inline;               // the editor shows the held object's rows in the owner's
    int32_t             m_Header;               // name, class-name line and braces; 0: flat form
    int32_t             m_Deferred;             // reading remembers the class and skips the block
    mutable CClassInfo* m_pRememberedClass;     // the class found by the last deferred read
};

// ---------------------------------------------------------------------------------------------
// CPClassInfoProperty: a CClassInfo pointer member (a choice of class), stored by class name.
// ---------------------------------------------------------------------------------------------

class CPClassInfoProperty : public CProperty
{
public:
    typedef CClassInfo* ValueType;

                        CPClassInfoProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                            CClassInfo* baseClass, int32_t editMode, CClassInfo* defaultClass);
                        CPClassInfoProperty(const CPClassInfoProperty& other) = default;

    CProperty*          Clone() const override;
    bool                IsSimpleValue() const override              { return true; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    void                ConstructValue(void* object) const override { Value<CClassInfo*>(object) = nullptr; }
    void                SetToDefault(void* object) const override   { Value<CClassInfo*>(object) = m_pDefaultClass; }
    void                ValueToText(const void* object, CJString& out) const override;
    // Empty text gives null; otherwise the class of that name (null when there is none).
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;   // false: a damaged name
    void*               AllocateValueArray(uint32_t count, const char* file, int line) const override;  // null pointers

    CClassInfo*         GetClass(const void* object) const          { return Value<CClassInfo*>(object); }
    CClassInfo*         GetDynamicClass(const CObject* object) const;
    void                SetDynamicClass(CObject* object, CClassInfo* record) const;
    CClassInfo*         GetBaseClass() const                        { return m_pBaseClass; }
    CClassInfo*         GetDefaultClass() const                     { return m_pDefaultClass; }

private:
    CPClassInfoProperty& operator=(const CPClassInfoProperty&) = delete;

    CClassInfo*         m_pBaseClass;           // the editor offers the concrete classes derived from it
    CClassInfo*         m_pDefaultClass;        // may be null
};

// ---------------------------------------------------------------------------------------------
// Declaring pointer members
//
//   CTile*          m_pTile;
//   CClassInfo*     m_pGeneratorClass;
//
//   CLASS_POINTER_PROPERTY("Tile", m_pTile, PROPERTY_SHOWN, nullptr, nullptr);
//   CLASS_CLASS_INFO_PROPERTY("Generator", m_pGeneratorClass, CGenerator::SGetClassInfo(),
//                             PROPERTY_SHOWN, nullptr);
//
// The required class is the member's pointee class. A pointer property may also be the element
// of an array: ELEMENT_POINTER_PROPERTY(CTile, "Tile", PROPERTY_SHOWN, nullptr).
// ---------------------------------------------------------------------------------------------

template <class T>
struct TPropertyAcceptsMember<CPObjectProperty, T*> : std::is_base_of<CObject, T> {};

template <class TOwner, class T>
CPObjectProperty* AddObjectPointerProperty(const char* file, int line, const char* memberName, uint32_t offset,
                                           T* const*, const char* name, int32_t editMode,
                                           CClassInfo* defaultClass, CPObjectProperty::Setter setter)
{
    static_assert(std::is_base_of<CObject, T>::value, "an owned pointer points to an object");
    CPObjectProperty* property = new (file, line) CPObjectProperty(name, offset, uint32_t(sizeof(T*)),
                                                                   T::SGetClassInfo(), editMode, defaultClass, setter);
    property->SetMemberName(memberName);
    TOwner::SAddProperty(property, file, line);
    return property;
}

#define CLASS_POINTER_PROPERTY(name, member, editMode, defaultClass, setter)                      \
    AddObjectPointerProperty<ThisClass>(__FILE__, __LINE__, #member, CLASS_MEMBER_OFFSET(ThisClass, member), \
        static_cast<decltype(ThisClass::member) const*>(nullptr), name, editMode, defaultClass, setter)

template <class T>
CPObjectProperty* NewObjectPointerElement(const char* file, int line, const char* name, int32_t editMode,
                                          CClassInfo* defaultClass)
{
    static_assert(std::is_base_of<CObject, T>::value, "an owned pointer points to an object");
    CPObjectProperty* property = new (file, line) CPObjectProperty(name, 0, uint32_t(sizeof(T*)),
                                                                   T::SGetClassInfo(), editMode, defaultClass, nullptr);
    property->SetSourceLocation(file, line);
    return property;
}

#define ELEMENT_POINTER_PROPERTY(T, name, editMode, defaultClass)                                 \
    NewObjectPointerElement<T>(__FILE__, __LINE__, name, editMode, defaultClass)

template <class TOwner>
CPClassInfoProperty* AddClassInfoProperty(const char* file, int line, const char* memberName, uint32_t offset,
                                          CClassInfo* const*, const char* name, CClassInfo* baseClass,
                                          int32_t editMode, CClassInfo* defaultClass)
{
    CPClassInfoProperty* property = new (file, line) CPClassInfoProperty(name, offset, uint32_t(sizeof(CClassInfo*)),
                                                                         baseClass, editMode, defaultClass);
    property->SetMemberName(memberName);
    TOwner::SAddProperty(property, file, line);
    return property;
}

#define CLASS_CLASS_INFO_PROPERTY(name, member, baseClass, editMode, defaultClass)                \
    AddClassInfoProperty<ThisClass>(__FILE__, __LINE__, #member, CLASS_MEMBER_OFFSET(ThisClass, member), \
        static_cast<decltype(ThisClass::member) const*>(nullptr), name, baseClass, editMode, defaultClass)
