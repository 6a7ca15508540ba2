// Array members of reflective classes: arrays of values, each described by one element
// descriptor of a simple type, and arrays of whole objects of one class stored by value. Both
// keep their data pointer, count and optional capacity in the owning object and give the array
// its text, binary and bit-packed forms and the one resizing operation everything goes through.
#pragma once

#include "ArrayPOD.h"
#include "Object.h"
#include "Property.h"

#include <stddef.h>
#include <stdint.h>
#include <type_traits>

class CVirtualArray;

// Counts read from data are trusted only this far: an array never holds more bytes of elements.
const uint64_t kMaxArrayPropertyBytes = 0x40000000u;

// Where an array's members lie in the owning object: a 32-bit unsigned count, an optional 32-bit
// unsigned capacity (none when its size is 0) and a pointer to the element storage.
struct CArrayPropertyLayout
{
    uint32_t            m_CountOffset;
    uint32_t            m_CapacityOffset;       // 0 when the array has no capacity member
    uint32_t            m_CapacitySize;         // 0 when the array has no capacity member
    uint32_t            m_DataOffset;
    uint32_t            m_DataSize;

    bool                HasCapacity() const                     { return m_CapacitySize != 0; }
    uint32_t&           Count(void* object) const               { return *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(object) + m_CountOffset); }
    uint32_t            Count(const void* object) const         { return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(object) + m_CountOffset); }
    // Without a capacity member the storage holds exactly count slots.
    uint32_t            Capacity(const void* object) const;
    void                SetCapacity(void* object, uint32_t capacity) const;
    uint8_t*&           Data(void* object) const                { return *reinterpret_cast<uint8_t**>(static_cast<uint8_t*>(object) + m_DataOffset); }
    uint8_t*            Data(const void* object) const          { return *reinterpret_cast<uint8_t* const*>(static_cast<const uint8_t*>(object) + m_DataOffset); }
};

// ---------------------------------------------------------------------------------------------
// CArrayPropertyBase: what both array properties share. The layout of the members in the owning
// object, the names list and the element size, and the parts of the protocol that look only at
// the count.
// ---------------------------------------------------------------------------------------------

class CArrayPropertyBase : public CProperty
{
public:
    bool                IsSimpleValue() const override              { return false; }
    void                ConstructValue(void* object) const override;  // no storage, no elements
    void                ValueToText(const void* object, CJString& out) const override;     // the count
    bool                IsDefault(const void* object) const override;   // no elements
    // An array cannot be the element of an array: both are fatal programming errors.
    void*               AllocateValueArray(uint32_t count, const char* file, int line) const override;
    void                FreeValueArray(void* storage) const override;
    virtual void        SetValueFromFormulaText(void* object, const CJString& text) const;

    uint32_t            GetCount(const void* object) const          { return m_Layout.Count(object); }
    uint32_t            GetCapacity(const void* object) const       { return m_Layout.Capacity(object); }
    CVirtualArray*      GetNames() const                            { return m_pNames; }
    bool                HasEditableCount() const                    { return m_EditableCount != 0; }

protected:
    // kind names the array in fatal reports ("array", "object array").
                        CArrayPropertyBase(const char* name, const CArrayPropertyLayout& layout, int32_t editMode,
                                           uint32_t elementSize, CVirtualArray* names, const char* kind);

    // Reads the stored element count of the binary form and the count to make (the names
    // list's when there is one). False, with a message, when the count cannot fit what remains
    // of the file at the least bytes an element takes (plain or named) or the size limit.
    bool                ReadBinaryCount(CFile& file, uint32_t plainBytes, uint32_t namedBytes,
                                        uint32_t* stored, uint32_t* count) const;
    // Reads the elements of the binary form after the count: in order, or, with a names list,
    // each behind its name. False when an element or a name cannot be read or found.
    bool                ReadBinaryElements(void* object, CFile& file, uint32_t stored, uint32_t count) const;
    virtual bool        ReadBinaryElement(void* object, uint32_t index, CFile& file) const = 0;

    CArrayPropertyLayout m_Layout;              // count, capacity and data members
    uint32_t            m_ElementSize;          // the size of one element in the storage
    CVirtualArray*      m_pNames;               // element i is item i; not owned; may be null
    int32_t             m_EditableCount;        // no names list: the editor may add and remove elements

private:
    [[noreturn]] void   ExitNotAnElement() const;

    const char*         m_pKind;
};

// ---------------------------------------------------------------------------------------------
// CPropertyArrayProperty: an array of values. The element descriptor (owned, value offset 0,
// no setter) is applied to every element; element i lies at data + i x element size. With a
// names list the count follows the list and files name every element.
//
// Text form (with the wrapper, the default):
//     Scores=Array
//     {
//         Item Count=3            (only without a names list and from two elements on)
//         Score=10
//         Score=20
//         Score=30
//     }
// ---------------------------------------------------------------------------------------------

class CPropertyArrayProperty : public CArrayPropertyBase
{
public:
    // The long form, for a CArrayPOD-like member (data pointer, count, capacity): storage from
    // the memory pools when usePools is set (the storage a CArrayPOD itself uses).
                        CPropertyArrayProperty(const char* name, uint32_t countOffset, uint32_t countSize,
                                               uint32_t capacityOffset, uint32_t capacitySize,
                                               uint32_t dataOffset, uint32_t dataSize,
                                               uint32_t layoutOffset, uint32_t layoutSize, const char* memberName,
                                               bool usePools, CProperty* element, int32_t editMode,
                                               CVirtualArray* names);
    // The short form: a count member and a data pointer member, no capacity, storage from the
    // element descriptor's AllocateValueArray.
                        CPropertyArrayProperty(const char* name, uint32_t countOffset, uint32_t countSize,
                                               uint32_t dataOffset, uint32_t dataSize, CProperty* element,
                                               int32_t editMode, CVirtualArray* names);
                        CPropertyArrayProperty(const CPropertyArrayProperty& other);   // clones the element
                        ~CPropertyArrayProperty() override;                           // deletes the element

    CProperty*          Clone() const override;
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    void                DestructValue(void* object) const override;
    void                SetToDefault(void* object) const override;
    void                PostRead(void* object, bool referencesIgnored) const override;
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    bool                ReadLine(void* object, const char* name, const CJString& value, CFile* file,
                                 int32_t linePosition) const override;
    bool                ShouldSave(const void* object) const override;
    void                WriteTextName(const void* object, CFile& file) const override;
    void                WriteTextValue(const void* object, CFile& file) const override;
    void                WriteXml(const void* object, CFile& file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    // False on a count the file cannot hold, an unknown or overlong element name, or a failing
    // element.
    bool                ReadBinary(void* object, CFile& file) const override;
    void                WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const override;
    bool                ReadBits(void* object, CNetworkMessageStream& stream) const override;
    bool                CheckSubDescriptors(CArrayPOD<CProperty*>& descriptors) override;
    bool                MatchesName(const char* name) const override;
    void                LoadReferencedItems(void* object) const override;
    void                SearchPropertyTree(void* object, CPropertyTreeSearchCallBack& callBack) const override;
    bool                Validate(void* object) const override;
    bool                NeedsValidate() const override;

    // The one resizing operation. Shrinking removes, growing inserts default elements at the
    // position (-1: at the end). Growth doubles the count asked for, a capacity above 20 shrinks
    // only below a sixteenth of it, and exact sizes the storage to the count.
    void                SetCount(void* object, uint32_t count, int32_t position = -1, bool exact = false) const;
    void*               AddElement(void* object) const;             // a new default last element
    void*               GetElement(void* object, uint32_t index) const;
    const void*         GetElement(const void* object, uint32_t index) const;
    CProperty*          GetElementProperty() const                  { return m_pElement; }

    void                SetCountLine(bool countLine)                { m_CountLine = countLine; }
    void                SetWrapper(bool wrapper)                    { m_Wrapper = wrapper; }
    void                SetSeparator(const char* separator)         { m_pSeparator = separator; }

    bool                ReadBinaryElement(void* object, uint32_t index, CFile& file) const override;

private:
    CPropertyArrayProperty& operator=(const CPropertyArrayProperty&) = delete;
    void                Initialise(CProperty* element);
    uint8_t*            AllocateStorage(uint32_t capacity) const;
    void                ReleaseStorage(uint8_t* storage, uint32_t capacity) const;
    void                ConstructDefault(uint8_t* slot) const;
    void                WriteElements(const void* object, CFile& file) const;
    void                ReadBlock(void* object, CFile& file) const;
    bool                SetCountFromText(void* object, const CJString& text, CFile* file) const;

    CProperty*          m_pElement;             // owned; describes one element at value offset 0
    int32_t             m_UsePools;             // storage from the memory pools (needs a capacity member)
    int32_t             m_CountLine;            // the text form carries "Item Count="
    int32_t             m_Wrapper;              // the text form wraps the elements in an "Array" block
    const char*         m_pSeparator;           // a line written before every element; null for none
};

// ---------------------------------------------------------------------------------------------
// CObjectArrayProperty: an array of whole objects of one class, held by value in one block made
// by the class record's CreateArray. Every slot of the block, also beyond the count, holds a
// constructed object.
//
// Text form:
//     Particle Types=Array
//     {
//         Array Count=2
//         Array Item=CParticleType
//         {
//             ...
//         }
//         ...
//     }
// ---------------------------------------------------------------------------------------------

class CObjectArrayProperty : public CArrayPropertyBase
{
public:
    // The long form: a CArray<T>-like member (data pointer, count, capacity).
                        CObjectArrayProperty(const char* name, uint32_t countOffset, uint32_t countSize,
                                             uint32_t capacityOffset, uint32_t capacitySize,
                                             uint32_t dataOffset, uint32_t dataSize,
                                             uint32_t layoutOffset, uint32_t layoutSize, const char* memberName,
                                             CClassInfo* elementClass, int32_t editMode, CVirtualArray* names);
    // The short form: a count member and a data pointer member, no capacity.
                        CObjectArrayProperty(const char* name, uint32_t countOffset, uint32_t countSize,
                                             uint32_t dataOffset, uint32_t dataSize, CClassInfo* elementClass,
                                             int32_t editMode, CVirtualArray* names);
                        CObjectArrayProperty(const CObjectArrayProperty& other) = default;

    CProperty*          Clone() const override;
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    void                DestructValue(void* object) const override;
    void                SetToDefault(void* object) const override;
    void                PostRead(void* object, bool referencesIgnored) const override;
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    void                WriteTextValue(const void* object, CFile& file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;
    void                LoadReferencedItems(void* object) const override;
    void                AddEditorControls(CObjectEditor* editor, void* object) const override;  // each element's
    void                SearchPropertyTree(void* object, CPropertyTreeSearchCallBack& callBack) const override;

    // Shrinking removes, growing inserts elements reset to their defaults at the position (-1: at
    // the end). The capacity only grows: to twice the count when it is too small.
    void                SetCount(void* object, uint32_t count, int32_t position = -1) const;
    // Inserts one default element at the index (clamped to the count) and answers it.
    CObject*            InsertElementAt(void* object, uint32_t index) const;
    CObject*            GetElement(void* object, uint32_t index) const;
    const CObject*      GetElement(const void* object, uint32_t index) const;
    CClassInfo*         GetElementClass() const                     { return m_pElementClass; }

    bool                ReadBinaryElement(void* object, uint32_t index, CFile& file) const override;

private:
    CObjectArrayProperty& operator=(const CObjectArrayProperty&) = delete;
    uint8_t*            CreateBlock(uint32_t capacity) const;       // constructed objects; null for 0
    void                DestroyBlock(uint8_t* block, uint32_t capacity) const;
    CObject*            ElementAt(uint8_t* block, uint32_t index) const
                        { return reinterpret_cast<CObject*>(block + size_t(index) * m_ElementSize); }
    uint8_t*            ElementBytes(uint8_t* block, uint32_t index) const
                        { return block + size_t(index) * m_ElementSize; }
    void                ReplaceBlock(void* object, uint32_t count) const;   // count fresh default elements
    bool                ReadItemBlock(CObject* target, CFile& file) const;

    CClassInfo*         m_pElementClass;        // not owned; its object size is the element size
};

// Destroys count objects laid out one after another from first (each of elementSize bytes),
// then frees the block that the class record's CreateArray made for them.
void DestroyObjectArrayBlock(CObject* first, uint32_t count, uint32_t elementSize);

// ---------------------------------------------------------------------------------------------
// Declaring array members
//
//   CArrayPOD<int32_t>          m_Scores;
//   CArray<CParticleType>       m_ParticleTypes;
//   uint32_t                    m_NameCount;   CJString* m_pNames;
//
//   CLASS_ARRAY_PROPERTY("Scores", m_Scores, PROPERTY_SHOWN, nullptr,
//                        ELEMENT_PROPERTY(CIntProperty, int32_t, "Score", PROPERTY_SHOWN, 0, nullptr, 0, 0));
//   CLASS_ARRAY_MEMBERS_PROPERTY("Names", m_NameCount, m_pNames, PROPERTY_SHOWN, nullptr,
//                        ELEMENT_PROPERTY(CJStringProperty, CJString, "Name", PROPERTY_SHOWN, "", nullptr));
//   CLASS_OBJECT_ARRAY_PROPERTY("Particle Types", m_ParticleTypes, PROPERTY_SHOWN, nullptr);
//
// ELEMENT_PROPERTY makes an element descriptor (value offset 0, no units) for elements of the
// given C++ type and checks at compile time that the property type describes it; the array lines
// check that the element type is the array's.
// ---------------------------------------------------------------------------------------------

template <class TProperty, class TElement, class... TArguments>
TProperty* NewElementProperty(const char* file, int line, const char* name, TArguments... arguments)
{
    static_assert(TPropertyAcceptsMember<TProperty, TElement>::value,
                  "the element's C++ type is not the type this property describes");
    TProperty* property = new (file, line) TProperty(name, nullptr, 0, uint32_t(sizeof(TElement)), arguments...);
    property->SetSourceLocation(file, line);
    return property;
}

#define ELEMENT_PROPERTY(TProperty, TElement, name, ...)                                          \
    NewElementProperty<TProperty, TElement>(__FILE__, __LINE__, name, __VA_ARGS__)

// An element descriptor whose size is not the element's is a programming error; it ends the program.
void CheckArrayElementSize(const CProperty* element, uint32_t elementSize, const char* arrayName);

template <class TOwner, class TElement, class TProperty>
CPropertyArrayProperty* AddArrayPODProperty(const char* file, int line, const char* memberName, uint32_t offset,
                                            const CArrayPOD<TElement>*, const char* name, int32_t editMode,
                                            CVirtualArray* names, TProperty* element)
{
    static_assert(TPropertyAcceptsMember<TProperty, TElement>::value,
                  "the element descriptor does not describe the array's element type");
    typedef CArrayPOD<TElement> TArray;
    CheckArrayElementSize(element, uint32_t(sizeof(TElement)), name);
    CPropertyArrayProperty* property = new (file, line) CPropertyArrayProperty(name,
        offset + uint32_t(offsetof(TArray, m_Count)), uint32_t(sizeof(uint32_t)),
        offset + uint32_t(offsetof(TArray, m_Capacity)), uint32_t(sizeof(uint32_t)),
        offset + uint32_t(offsetof(TArray, m_Data)), uint32_t(sizeof(TElement*)),
        offset, uint32_t(sizeof(TArray)), memberName, true, element, editMode, names);
    TOwner::SAddProperty(property, file, line);
    return property;
}

#define CLASS_ARRAY_PROPERTY(name, member, editMode, names, element)                               \
    AddArrayPODProperty<ThisClass>(__FILE__, __LINE__, #member, CLASS_MEMBER_OFFSET(ThisClass, member), \
        static_cast<const decltype(ThisClass::member)*>(nullptr), name, editMode, names, element)

template <class TOwner, class TElement, class TProperty>
CPropertyArrayProperty* AddArrayMembersProperty(const char* file, int line, uint32_t countOffset,
                                                const uint32_t*, uint32_t dataOffset, TElement* const*,
                                                const char* name, int32_t editMode, CVirtualArray* names,
                                                TProperty* element)
{
    static_assert(TPropertyAcceptsMember<TProperty, TElement>::value,
                  "the element descriptor does not describe the array's element type");
    CheckArrayElementSize(element, uint32_t(sizeof(TElement)), name);
    CPropertyArrayProperty* property = new (file, line) CPropertyArrayProperty(name,
        countOffset, uint32_t(sizeof(uint32_t)), dataOffset, uint32_t(sizeof(TElement*)), element, editMode, names);
    TOwner::SAddProperty(property, file, line);
    return property;
}

#define CLASS_ARRAY_MEMBERS_PROPERTY(name, countMember, dataMember, editMode, names, element)      \
    AddArrayMembersProperty<ThisClass>(__FILE__, __LINE__,                                        \
        CLASS_MEMBER_OFFSET(ThisClass, countMember),                                               \
        static_cast<const decltype(ThisClass::countMember)*>(nullptr),                             \
        CLASS_MEMBER_OFFSET(ThisClass, dataMember),                                                \
        static_cast<decltype(ThisClass::dataMember) const*>(nullptr),                              \
        name, editMode, names, element)

template <class TOwner, class TElement>
CObjectArrayProperty* AddObjectArrayProperty(const char* file, int line, const char* memberName, uint32_t offset,
                                             const CArray<TElement>*, const char* name, int32_t editMode,
                                             CVirtualArray* names)
{
    static_assert(std::is_base_of<CObject, TElement>::value, "the elements of an object array are objects");
    typedef CArray<TElement> TArray;
    CObjectArrayProperty* property = new (file, line) CObjectArrayProperty(name,
        offset + uint32_t(offsetof(TArray, m_Count)), uint32_t(sizeof(uint32_t)),
        offset + uint32_t(offsetof(TArray, m_Capacity)), uint32_t(sizeof(uint32_t)),
        offset + uint32_t(offsetof(TArray, m_Data)), uint32_t(sizeof(TElement*)),
        offset, uint32_t(sizeof(TArray)), memberName, TElement::SGetClassInfo(), editMode, names);
    TOwner::SAddProperty(property, file, line);
    return property;
}

#define CLASS_OBJECT_ARRAY_PROPERTY(name, member, editMode, names)                                 \
    AddObjectArrayProperty<ThisClass>(__FILE__, __LINE__, #member, CLASS_MEMBER_OFFSET(ThisClass, member), \
        static_cast<const decltype(ThisClass::member)*>(nullptr), name, editMode, names)
