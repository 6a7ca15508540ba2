// CObject, the root of every reflective object: objects that construct, reset, copy, compare,
// validate, search and pack themselves by walking their class's property descriptors, and carry
// dynamic values. Also the typed object pointers through which an object may replace itself.
#pragma once

#include "ClassInfo.h"
#include "Subscriber.h"

#include <stddef.h>
#include <stdint.h>

class CDynamicPropertyRegistry;
class CDynamicValueContainer;
class CFile;
class CGenericTypedCObjectPointer;
class CJString;
class CJStringProperty;
class CNetworkMessageStream;
class CObjectEditor;
class CPropertyTreeSearchCallBack;

// A reflective class derives from CObject (as its first base, so that an object's address is the
// base of its members' offsets) and names itself with DECLARE_CLASS_INFO and IMPLEMENT_CLASS_INFO
// (ClassInfo.h). The declaring macro constructs the values of exactly the descriptors the level
// declares before the level's constructor body runs; the level's destructor releases them:
//
//     CTile::~CTile()  { DestructOwnProperties(); }
//
// and a destructor that forgets it fails an assertion when the first object of the class goes.
// Construction sets no defaults: a reader calls ResetToDefaults, or the class's constructor does.
// Objects come from the pools: new (__FILE__, __LINE__) CTile, or the class record's Create.
class CObject : public CSubscriber
{
    DECLARE_ROOT_CLASS_INFO(CObject)

public:
                        CObject();
                        ~CObject() override;

    static void*        operator new(size_t size, const char* file, int line);
    static void         operator delete(void* pointer, size_t size);      // size: the object's class's

    // ---- virtual hooks, in their order ------------------------------------------------------
    virtual void        AddCustomEditors(CObjectEditor* editor);        // the panels registered for the class
    virtual void        AddEditorControls(CObjectEditor* editor);       // class-specific controls; nothing
    virtual void        OnEditorClosed();                               // the object editor closed on it; nothing
    virtual void        LoadReferencedItems();                          // every descriptor's
    virtual void        SearchPropertyTree(CPropertyTreeSearchCallBack& callBack);  // Visit, then every descriptor's
    virtual uint32_t    GetSaveFlags();                                 // extra open flags for saving; 0
    virtual void        WriteCustomProperties(CFile& stream);           // extra lines at the end of the text form
    virtual bool        UsesIndentation();                              // true
    virtual bool        UsesObjectReferences();                         // false
    virtual bool        OmitDefaultValues();                            // false
    // A text line whose name is no property of the class. The default reads a dynamic property of
    // that name (unless the value is empty or "0") and otherwise skips the line together with a
    // block that may follow it.
    virtual void        ReadCustomProperties(const char* name, const CJString& value, CFile& stream);
    virtual void        WriteCustomXml(CFile& stream);
    virtual void        WriteCustomPropBin(CFile& stream);
    virtual bool        ReadCustomPropBin(CFile& stream);               // true
    // One bit per descriptor (1: equal to the reference object's value, which is then not sent),
    // the descriptor's bit form after a 0. Without a reference every value is sent.
    virtual void        WriteToBitStream(CNetworkMessageStream& stream, const CObject* reference);
    // The receiver must start from the same reference state as the sender.
    virtual void        ReadFromBitStream(CNetworkMessageStream& stream);
    virtual void        PreRead();
    // After a successful text read. The pointer (null when the stream tracks references) holds the
    // place of the object; through it an object could put another in its place.
    virtual void        PostRead(CGenericTypedCObjectPointer* place);
    virtual void        ResetToDefaults();                              // every descriptor's SetToDefault
    virtual void        ValidateProperties();                           // ValidateClass, then every descriptor's Validate
    virtual void        ValidateClass();                                // the per-class hook; empty
    // Copies the values of the nearest common base class of the two objects and resets the
    // members the other object does not have.
    virtual void        CopyFrom(const CObject* other);
    virtual uint32_t    GetMemoryUsage();                               // the class's object size
    // The display name, a blank, then the value text and a blank of each of the first two shown
    // descriptors.
    virtual void        GetDescription(CJString& out, const char* textToRemove) const;

    // ---- the class --------------------------------------------------------------------------
    bool                IsKindOf(const CClassInfo* record) const;      // a null record matches every object
    int32_t             GetClassListIndex() const;
    CObject*            CreateSameClass(const char* file, int line) const;  // null for an abstract class
    CObject*            Clone(const char* file, int line) const;       // null for an abstract class

    // ---- generic walks ----------------------------------------------------------------------
    bool                IsEqual(const CObject* other) const;           // same class and every value equal
    bool                AreAllPropertiesDefault() const;
    uint32_t            GetPropertyCount() const;
    uint32_t            CountSummaryProperties() const;
    // Reads the named property's value from text; nothing when the class has no such property.
    void                SetPropertyFromText(const char* name, const CJString& text, CFile* stream);
    void                AppendPropertyText(const CProperty* property, CJString& text, bool append) const;

    // ---- dynamic values (each takes a descriptor registered as dynamic) ----------------------
    CDynamicPropertyRegistry* GetDynamicPropertyRegistry() const;
    void*               AddDynamicValue(const CProperty* property);            // null when it exists already
    void*               AddDynamicValueWithDefault(const CProperty* property);
    bool                RemoveDynamicValue(const CProperty* property);
    void*               FindDynamicValue(const CProperty* property) const;     // null when none
    void*               GetOrAddDynamicValue(const CProperty* property);
    bool                HasDynamicValues(const CProperty* property) const;
    CDynamicValueContainer* GetDynamicValues() const                    { return m_pDynamicValues; }

protected:
    // ---- member lifetime (see above) --------------------------------------------------------
    void                DestructOwnProperties();

private:
    friend class CPropertyLifetime;
    void                ConstructOwnProperties();

                        CObject(const CObject&) = delete;
    CObject&            operator=(const CObject&) = delete;
    CDynamicValueContainer* GetOrMakeDynamicValues();

    CDynamicValueContainer* m_pDynamicValues;   // owned; null until the first dynamic value
};

// The object's own editor controls, then those of every property the editor shows; object-valued
// properties pass them on to the objects they hold.
void AddObjectEditorControls(CObject* object, CObjectEditor* editor);

// The "Comment" dynamic property: a text note that an object of any class can carry. Registered
// on CObject's record before main, so every class, built before or after, knows it by name.
CJStringProperty* GetCommentProperty();

// The class no object can be of: a typed pointer bound to it accepts only null, which is how a
// top-level object read from text is kept from replacing itself.
// No object of it is ever made, so it carries no member lifetime and is as large as CObject.
class CClassThatCanNotBeConstructedOrDerivedFrom final : public CObject
{
public:
    typedef CObject Super;
    CLASS_INFO_MEMBERS(CClassThatCanNotBeConstructedOrDerivedFrom)
    CClassInfo*         GetClassInfo() const override;
                        CClassThatCanNotBeConstructedOrDerivedFrom() = delete;
};

// ---------------------------------------------------------------------------------------------
// Typed object pointers: a place that holds an object pointer, with a class bound. Storing an
// object that is not of the bound class stores null instead.
// ---------------------------------------------------------------------------------------------

class CGenericTypedCObjectPointer
{
public:
    virtual void        Set(CObject* object) = 0;
    virtual CObject*    Get() const = 0;
    virtual CClassInfo* GetClassBound() const = 0;
    virtual             ~CGenericTypedCObjectPointer() {}
};

template <class T>
class CTypedCObjectPointer : public CGenericTypedCObjectPointer
{
public:
    explicit            CTypedCObjectPointer(T** slot) : m_pSlot(slot) {}

    void                Set(CObject* object) override
                        { *m_pSlot = object && object->IsKindOf(T::SGetClassInfo()) ? static_cast<T*>(object) : nullptr; }
    CObject*            Get() const override                    { return *m_pSlot; }
    CClassInfo*         GetClassBound() const override          { return T::SGetClassInfo(); }

private:
    T**                 m_pSlot;                // the place; not owned
};

class CUntypedCObjectPointer : public CGenericTypedCObjectPointer
{
public:
                        CUntypedCObjectPointer(CObject** slot, CClassInfo* bound) : m_pSlot(slot), m_pBound(bound) {}

    void                Set(CObject* object) override
                        { *m_pSlot = object && object->IsKindOf(m_pBound) ? object : nullptr; }
    CObject*            Get() const override                    { return *m_pSlot; }
    CClassInfo*         GetClassBound() const override          { return m_pBound; }

private:
    CObject**           m_pSlot;                // the place; not owned
    CClassInfo*         m_pBound;               // null: any object
};
