// Dynamic properties: descriptors attached to a class and all classes below it after the fact,
// with values only in the objects that use them. Holds the per-object value container, the
// per-class registries and the descriptor that stores an object's whole set of values.
#pragma once

#include "ArrayPOD.h"
#include "MemoryPool.h"
#include "Property.h"
#include "VirtualArray.h"

#include <stdint.h>

#include <atomic>

// One dynamic value of an object.
struct CDynamicValueEntry
{
    const CProperty*    m_Property;             // the dynamic descriptor; not owned
    void*               m_Storage;              // from the descriptor's NewValue, constructed; owned
};

// The dynamic values of one object, in the order they were added; a descriptor appears at most
// once. The descriptor's value offset applies within the storage, which stays where it is until
// its value is removed.
class CDynamicValueContainer : public CPooledClassBase
{
public:
                        CDynamicValueContainer()                    {}
                        ~CDynamicValueContainer();                  // every value destructed and released

    void*               Find(const CProperty* property) const;      // null when none
    void*               GetOrAdd(const CProperty* property);
    void*               Add(const CProperty* property);             // null when the value exists already
    void*               AddWithDefault(const CProperty* property);
    bool                Remove(const CProperty* property);
    bool                RemoveStorage(const void* storage);
    bool                RemoveAt(uint32_t index);
    void                RemoveAll();
    // Replaces every value by a copy of the other container's, in its order.
    void                CopyFrom(const CDynamicValueContainer& other);
    // The same descriptors in the same order with equal values.
    bool                IsEqual(const CDynamicValueContainer& other) const;
    void                PostRead(bool referencesIgnored);
    void                LoadReferencedItems();
    void                SearchPropertyTree(CPropertyTreeSearchCallBack& callBack);

    uint32_t            GetCount() const                            { return m_Entries.GetCount(); }
    const CProperty*    GetDescriptor(uint32_t index) const         { return m_Entries[index].m_Property; }
    void*               GetStorage(uint32_t index) const            { return m_Entries[index].m_Storage; }
    int32_t             IndexOf(const CProperty* property) const;
    int32_t             IndexOfStorage(const void* storage) const;
    // A count that goes up whenever any container loses a value, or ends: while it stays the same,
    // every value's storage found earlier is still where it was.
    static uint64_t     SGetValuesLostStamp()               { return s_ValuesLostStamp.load(std::memory_order_relaxed); }

private:
                        CDynamicValueContainer(const CDynamicValueContainer&) = delete;
    CDynamicValueContainer& operator=(const CDynamicValueContainer&) = delete;

    static void         TakeNewStamp();

    // One count for every container: a memo checks it without reading the container itself, which
    // a draw would otherwise fetch from memory for each picture it asks about.
    static std::atomic<uint64_t> s_ValuesLostStamp;

    CArrayPOD<CDynamicValueEntry> m_Entries;
};

// The dynamic descriptors registered for one class (each class record owns one), or the
// process-wide list of all of them, which owns the descriptors.
class CDynamicPropertyRegistry : public CSimpleVirtualArray
{
public:
    explicit            CDynamicPropertyRegistry(bool ownsProperties);
                        ~CDynamicPropertyRegistry() override;       // the process-wide one deletes its descriptors

    static CDynamicPropertyRegistry& SGetGlobalRegistry();          // made on first use, destroyed at exit

    const char*         GetName(uint32_t index) override;           // descriptor's name; null past the end
    CJString            GetNameString(uint32_t index) override;
    uint32_t            GetCount() override                         { return m_Entries.GetCount(); }

    // Appends the descriptor; a class's registry also lists it in the process-wide one.
    void                Add(CProperty* property, int32_t menuMode);
    // By name, then by alternative name, ignoring case; null when none.
    CProperty*          FindByName(const char* name);
    int32_t             IndexOf(const CProperty* property) const;
    bool                Contains(const CProperty* property) const   { return IndexOf(property) >= 0; }
    CProperty*          GetPropertyAt(uint32_t index) const         { return index < m_Entries.GetCount() ? m_Entries[index].m_Property : nullptr; }
    int32_t             GetMenuModeAt(uint32_t index) const         { return m_Entries[index].m_MenuMode; }

private:
    struct CEntry
    {
        CProperty*      m_Property;
        int32_t         m_MenuMode;             // EDynamicMenuMode
    };

    CArrayPOD<CEntry>   m_Entries;
    int32_t             m_OwnsProperties;       // true only for the process-wide registry
};

// "Dynamic Properties": CObject's descriptor of its dynamic value container, through which an
// object's dynamic values are copied, compared, written and read as one value of the object.
// The owner is always a CObject.
class CDynamicPropertyProperty : public CProperty
{
public:
    typedef CDynamicValueContainer* ValueType;

                        CDynamicPropertyProperty(const char* name, const char* units, uint32_t valueOffset,
                                                 uint32_t valueSize, int32_t editMode);

    CProperty*          Clone() const override;
    bool                IsSimpleValue() const override              { return false; }
    void                CreateEditor(CObjectEditor* editor, void* object, const CProperty* groupProperty,
                                     const char* label) const override;
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    void                ConstructValue(void* object) const override;
    void                DestructValue(void* object) const override;
    void                SetToDefault(void* object) const override;
    void                PostRead(void* object, bool referencesIgnored) const override;
    void                ValueToText(const void* object, CJString& out) const override;
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    bool                ShouldSave(const void* object) const override;
    bool                IsDefault(const void* object) const override;
    void                WriteTextValue(const void* object, CFile& file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;
    void                WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const override;
    bool                ReadBits(void* object, CNetworkMessageStream& stream) const override;
    void                LoadReferencedItems(void* object) const override;
    void                SearchPropertyTree(void* object, CPropertyTreeSearchCallBack& callBack) const override;

    // The longest dynamic-property name the binary form accepts.
    static const uint32_t kMaxBinaryNameLength = 111;

private:
    CDynamicValueContainer*& Container(void* object) const          { return Value<CDynamicValueContainer*>(object); }
    CDynamicValueContainer*  Container(const void* object) const    { return Value<CDynamicValueContainer*>(object); }
    void                DeleteContainer(void* object) const;
};
