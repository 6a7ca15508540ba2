// Class records: what every reflective class says about itself (name, parent, object size,
// version value, how to create one, its ordered property descriptors), and the two macros and
// the property line with which a class declares all of it.
#pragma once

#include "ArrayPOD.h"
#include "TrackedAllocator.h"
#include "JString.h"
#include "VirtualArray.h"

#include <stddef.h>
#include <stdint.h>
#include <type_traits>

class CClassInfo;
class CDynamicPropertyRegistry;
class CObject;
class CProperty;

typedef CObject*    (*ClassCreateFunction)(const char* file, int line);
typedef CObject*    (*ClassCreateArrayFunction)(uint32_t count, const char* file, int line);
typedef void        (*ClassDeclareFunction)();
typedef CClassInfo* (*ClassInfoGetter)();

// The record of one reflective class. It is itself the indexed collection of the class's
// property descriptors: item i is descriptor i, named by the descriptor's name. The first
// GetInheritedCount() descriptors are the record's own copies of the parent's; the class's own
// follow in declaration order.
class CClassInfo : public CSimpleVirtualArray
{
public:
    // A null parent makes a root record (the record of CObject); every other class names its
    // parent's record, which learns of its new child.
                        CClassInfo(const char* name, float version, CClassInfo* parent, uint32_t objectSize);
                        ~CClassInfo() override;

    const char*         GetName(uint32_t index) override;          // descriptor's name; null past the end
    CJString            GetNameString(uint32_t index) override;    // empty past the end
    uint32_t            GetCount() override                         { return m_PropertyCount; }
    virtual CObject*    Create(const char* file, int line) = 0;
    virtual CObject*    CreateArray(uint32_t count, const char* file, int line) = 0;

    const char*         GetClassName() const                        { return m_Name; }
    const char*         GetShortName() const;                       // without the "C" of "CObject"
    // The editors' name: the custom display name, or the short name with a blank before every
    // inner capital. A text to remove is cut from the end, or else its first occurrence.
    void                GetDisplayName(CJString& out, const char* textToRemove) const;
    void                SetCustomDisplayName(const CJString& name)  { m_CustomDisplayName = name; }
    void                SetDescription(const char* text)            { m_Description = text; }
    CJString            GetDescription() const                      { return m_Description; }
    const CJString&     GetCategory() const                         { return m_Category; }
    void                SetCategory(const CJString& category);      // the path becomes the category
    void                SetCategory(const char* category)           { SetCategory(CJString(category)); }
    void                AppendCategory(const char* text);
    const CJString&     GetCategoryPath() const                     { return m_CategoryPath; }
    void                SetCategoryPath(const CJString& path)       { m_CategoryPath = path; }
    void                SetCategoryPath(const char* path)           { m_CategoryPath = path; }
    void                AppendCategoryPath(const CJString& text);   // category + "/" + text
    void                AppendCategoryPath(const char* text)        { AppendCategoryPath(CJString(text)); }

    float               GetVersion() const                          { return m_Version; }
    CClassInfo*         GetParent() const                           { return m_Parent; }
    uint32_t            GetObjectSize() const                       { return m_ObjectSize; }
    bool                IsAbstract() const                          { return m_Abstract != 0; }
    uint32_t            GetInheritedCount() const                   { return m_InheritedCount; }
    uint32_t            GetChildCount() const                       { return m_Children.GetCount(); }
    CClassInfo*         GetChild(uint32_t index) const              { return m_Children[index]; }

    // Descriptors.
    CProperty*          GetProperty(uint32_t index) const           { return index < m_PropertyCount ? m_Properties[index] : nullptr; }
    CProperty*          GetLastProperty() const;                    // null when there is none
    // Stores the declaring place in the descriptor and appends it; the record owns it from now.
    void                AddProperty(CProperty* property, const char* file, int line);
    // By name ignoring case (a shared cursor makes reading in declaration order cheap), then by
    // alternative name. Null and index -1 when not found.
    CProperty*          FindProperty(const char* name, int32_t* index = nullptr);
    CProperty*          FindPropertyMatching(const char* name);     // first whose MatchesName accepts it
    bool                CheckPropertiesUnique();                    // names and value offsets
    bool                CheckLayout();
    CProperty*          FindNextPropertyByOffset(int32_t offset);   // smallest value offset above

    void                AddAlternativeName(const char* name)        { m_AlternativeNames.Add(name); }
    bool                HasAlternativeName(const char* name) const;
    void                AddIgnoredPropertyName(const char* name)    { m_IgnoredPropertyNames.Add(name); }
    bool                IsIgnoredPropertyName(const char* name) const;  // this record or an ancestor

    // True when the record is this one or an ancestor of it; a null record matches every record.
    bool                IsKindOf(const CClassInfo* record) const;
    int32_t             GetClassListIndex() const;
    // Appends the child and hands it every dynamic property registered here so far.
    void                AddChildClass(CClassInfo* child);
    // Flags the descriptor dynamic and registers it here and in every class below, depth-first;
    // a class that holds it already (and so its subtree) is left as it is.
    void                AddDynamicPropertyToSubtree(CProperty* property, int32_t menuMode);
    CDynamicPropertyRegistry* GetDynamicPropertyRegistry() const    { return m_DynamicProperties; }
    uint32_t            CountConcreteDescendants() const;
    void                CollectConcreteDescendants(CArrayPOD<CClassInfo*>& records) const;

    // The version value: the declared version plus 7 for every descriptor the class declares,
    // plus three times the parent's version value; in single precision, as files store it.
    static float        SComputeVersion(float declared, uint32_t ownDescriptors, const CClassInfo* parent);

protected:
    // The record's own copies of the parent's descriptors become its first descriptors.
    void                InheritProperties();
    void                SetAbstract(bool isAbstract)                { m_Abstract = isAbstract ? 1 : 0; }
    // Runs once the class has declared its own descriptors.
    void                FinishVersion()                             { m_Version = SComputeVersion(m_Version, m_PropertyCount - m_InheritedCount, m_Parent); }

private:
                        CClassInfo(const CClassInfo&) = delete;
    CClassInfo&         operator=(const CClassInfo&) = delete;

    CProperty**         m_Properties;           // owned, with the descriptors; null while there are none
    const char*         m_Name;                 // "CObject", "CBoardSet"; constant, not owned
    CJString            m_CustomDisplayName;    // empty: the display name is derived from the name
    float               m_Version;              // the declared version until the class is declared
    CJString            m_Description;          // help text for the editors
    CJString            m_Category;
    CJString            m_CategoryPath;
    CClassInfo*         m_Parent;               // null only for the root
    CArrayPOD<CClassInfo*> m_Children;          // records whose parent this is, in the order built
    CDynamicPropertyRegistry* m_DynamicProperties; // owned; the dynamic descriptors of the class
    uint32_t            m_PropertyCount;
    uint32_t            m_InheritedCount;       // index of the first descriptor the class declares
    int32_t             m_Abstract;             // non-zero: no object of the class can be created
    uint32_t            m_ObjectSize;           // bytes of one object
    CArrayPOD<const char*> m_AlternativeNames;  // older class names; constant texts
    CArrayPOD<const char*> m_IgnoredPropertyNames; // property names readers skip silently
};

// The record every registered class gets: it calls the class's create functions.
class CNormalClassInfo : public CClassInfo
{
public:
    // Builds the record of a class: publishes it through *publish before the declare function
    // runs (so the declare function reaches this record through its class), copies the
    // parent's descriptors, lets the class declare its own, and computes the version value.
                        CNormalClassInfo(CClassInfo** publish, const char* name, float version,
                                         CClassInfo* parent, uint32_t objectSize, bool isAbstract,
                                         ClassCreateFunction create, ClassCreateArrayFunction createArray,
                                         ClassDeclareFunction declare);

    CObject*            Create(const char* file, int line) override;
    CObject*            CreateArray(uint32_t count, const char* file, int line) override;

private:
    ClassCreateFunction      m_Create;          // null for a class that cannot be created
    ClassCreateArrayFunction m_CreateArray;
};

// Builds a class's record through its getter and lists it in the class list. Static
// initialisers call it; the answer only gives them something to initialise.
bool RegisterClassInClassList(ClassInfoGetter getter);

// ---------------------------------------------------------------------------------------------
// Declaring a reflective class
//
//   // Board.h
//   class CBoard : public CObject
//   {
//       DECLARE_CLASS_INFO(CBoard, CObject)
//   public:
//       ...
//       int32_t     m_Width;
//   };
//
//   // Board.cpp
//   IMPLEMENT_CLASS_INFO(CBoard, 1.0f)
//   {
//       CLASS_PROPERTY(CIntProperty, "Width", "Tiles", m_Width, PROPERTY_SHOWN, 8, nullptr, 1, 16)
//           ->SetDescription("...");
//       SAddAlternativeName("CPlayfield");
//   }
//
// The block after IMPLEMENT_CLASS_INFO is the class's declare function: its one table of
// properties, one line per member, in the order files and the editor show them. A class without
// properties writes an empty block. IMPLEMENT_ABSTRACT_CLASS_INFO registers a class no object
// can be made of; the root class CObject uses DECLARE_ROOT_CLASS_INFO and IMPLEMENT_ROOT_CLASS_INFO.
// Registration runs from a static initialiser of the .cpp and does not depend on the order in
// which translation units initialise: every record is built by its class's getter on first use.
// ---------------------------------------------------------------------------------------------

#define CLASS_INFO_MEMBERS(ClassName)                                                           \
    typedef ClassName ThisClass;                                                                \
    static CClassInfo*  SGetClassInfo();                                                        \
    static CObject*     SNewObject(const char* file, int line);                                 \
    static CObject*     SCreate(const char* file, int line);                                    \
    static CObject*     SCreateArray(uint32_t count, const char* file, int line);               \
    static void         SAddProperty(CProperty* property, const char* file, int line);          \
    static CProperty*   SGetLastProperty();                                                     \
    static void         SAddAlternativeName(const char* name);                                  \
    static void         SDeclareProperties();

// The declaring macro puts one first among the members of every class level. It constructs the
// values of the descriptors the level declares as the level's members begin, so no class can
// forget to. Their release cannot wait for it: the level's members (an array that owns its
// elements) are gone by the time it ends. The level's destructor calls DestructOwnProperties,
// and this checks, as the level ends, that it did: a class whose destructor forgets it fails an
// assertion the first time one of its objects goes.
class CObject;
class CPropertyLifetime
{
public:
    explicit            CPropertyLifetime(CObject* owner);     // the owner's level constructs its values
                        ~CPropertyLifetime();                   // checks that they were destructed
                        CPropertyLifetime(const CPropertyLifetime&) = delete;
    CPropertyLifetime&  operator=(const CPropertyLifetime&) = delete;

private:
    CObject*            m_pOwner;
};

// First in the class body; what follows it is private until an access specifier says otherwise.
#define DECLARE_CLASS_INFO(ClassName, ParentName)                                               \
public:                                                                                         \
    typedef ParentName Super;                                                                   \
    CLASS_INFO_MEMBERS(ClassName)                                                               \
    CClassInfo*         GetClassInfo() const override;                                          \
private:                                                                                        \
    CPropertyLifetime   m_PropertyLifetime{this};                                               \
private:

#define DECLARE_ROOT_CLASS_INFO(ClassName)                                                      \
public:                                                                                         \
    CLASS_INFO_MEMBERS(ClassName)                                                               \
    virtual CClassInfo* GetClassInfo() const;                                                   \
private:

// The registration's variable is named after its class: two classes' registrations compiled in
// one translation unit (a unity batch of the sanitizer builds) then never share a name.
#define CLASS_INFO_CONCAT_INNER(a, b) a##b
#define CLASS_INFO_CONCAT(a, b) CLASS_INFO_CONCAT_INNER(a, b)

#define CLASS_INFO_DEFINITIONS(ClassName, Version, IsAbstract, ParentRecord)                    \
    CClassInfo* ClassName::SGetClassInfo()                                                      \
    {                                                                                           \
        static CClassInfo* s_ClassInfo = nullptr;                                               \
        if (!s_ClassInfo)                                                                       \
            new (__FILE__, __LINE__) CNormalClassInfo(&s_ClassInfo, #ClassName, Version,        \
                ParentRecord, uint32_t(sizeof(ClassName)), IsAbstract,                          \
                &ClassName::SCreate, &ClassName::SCreateArray, &ClassName::SDeclareProperties); \
        return s_ClassInfo;                                                                     \
    }                                                                                           \
    CObject* ClassName::SNewObject(const char* file, int line)                                  \
    {                                                                                           \
        return SCreate(file, line);                                                             \
    }                                                                                           \
    CObject* ClassName::SCreate(const char* file, int line)                                     \
    {                                                                                           \
        return CreateClassObject<ClassName, IsAbstract>(__FILE__, __LINE__, file, line);        \
    }                                                                                           \
    CObject* ClassName::SCreateArray(uint32_t count, const char* file, int line)                \
    {                                                                                           \
        return CreateClassObjectArray<ClassName, IsAbstract>(count, __FILE__, __LINE__, file, line); \
    }                                                                                           \
    CClassInfo* ClassName::GetClassInfo() const                                                 \
    {                                                                                           \
        return SGetClassInfo();                                                                 \
    }                                                                                           \
    void ClassName::SAddProperty(CProperty* property, const char* file, int line)               \
    {                                                                                           \
        SGetClassInfo()->AddProperty(property, file, line);                                     \
    }                                                                                           \
    CProperty* ClassName::SGetLastProperty()                                                    \
    {                                                                                           \
        return SGetClassInfo()->GetLastProperty();                                              \
    }                                                                                           \
    void ClassName::SAddAlternativeName(const char* name)                                       \
    {                                                                                           \
        SGetClassInfo()->AddAlternativeName(name);                                              \
    }                                                                                           \
    static const bool CLASS_INFO_CONCAT(g_ClassRegistered_, ClassName) =                        \
        RegisterClassInClassList(&ClassName::SGetClassInfo);                                    \
    void ClassName::SDeclareProperties()

#define IMPLEMENT_CLASS_INFO(ClassName, Version)                                                \
    CLASS_INFO_DEFINITIONS(ClassName, Version, false, ClassName::Super::SGetClassInfo())

#define IMPLEMENT_ABSTRACT_CLASS_INFO(ClassName, Version)                                       \
    CLASS_INFO_DEFINITIONS(ClassName, Version, true, ClassName::Super::SGetClassInfo())

#define IMPLEMENT_ROOT_CLASS_INFO(ClassName, Version)                                           \
    CLASS_INFO_DEFINITIONS(ClassName, Version, true, nullptr)

// The create functions behind SCreate and SCreateArray. An object comes from its class's own
// allocation (CObject's pooled one) under the class's registration place; the caller's place is
// then handed to the block. A class registered as abstract creates nothing.
template <class T, bool TIsAbstract>
CObject* CreateClassObject(const char* classFile, int classLine, const char* file, int line)
{
    if constexpr (TIsAbstract) {
        (void)classFile; (void)classLine; (void)file; (void)line;
        return nullptr;
    } else {
        static_assert(!std::is_abstract<T>::value, "a class registered as concrete must be constructible");
        T* object = new (classFile, classLine) T();
        SetAllocationPlace(object, file, line);
        return object;
    }
}

// Count objects as one tracked array block (the block records the count in front of the
// elements); answers the first element.
template <class T, bool TIsAbstract>
CObject* CreateClassObjectArray(uint32_t count, const char* classFile, int classLine, const char* file, int line)
{
    if constexpr (TIsAbstract) {
        (void)count; (void)classFile; (void)classLine; (void)file; (void)line;
        return nullptr;
    } else {
        static_assert(!std::is_abstract<T>::value, "a class registered as concrete must be constructible");
        T* objects = ::new (classFile, classLine) T[count]();
        SetAllocationPlace(objects, file, line);
        return objects;
    }
}

// ---------------------------------------------------------------------------------------------
// The property line
//
//   CLASS_PROPERTY(TProperty, "Group/Name", units, m_Member, the type's own arguments...)
//
// names the member once: its offset, its size and its name text come from it, and its C++ type
// is checked at compile time against the property type. A property type says which member type
// it describes with a ValueType typedef, or specialises TPropertyAcceptsMember when it accepts
// several. Its constructor takes (name, units, value offset, value size, own arguments...), the
// own arguments (edit mode, default, setter, limits ...) in the type's order. The line answers
// the new descriptor, typed, for adjustments.
// ---------------------------------------------------------------------------------------------

template <class TProperty, class TMember>
struct TPropertyAcceptsMember : std::is_same<typename TProperty::ValueType, TMember> {};

// Offset of a member inside its class. The classes are not standard-layout (they have virtual
// functions), for which offsetof is conditionally supported; GCC supports it for every class
// without virtual bases, and reflective classes have none.
#define CLASS_MEMBER_OFFSET(ClassName, member)                                                  \
    ([]() -> uint32_t {                                                                         \
        _Pragma("GCC diagnostic push")                                                          \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")                                \
        return uint32_t(offsetof(ClassName, member));                                           \
        _Pragma("GCC diagnostic pop")                                                           \
    }())

template <class TOwner, class TProperty, class TMember, class... TArguments>
TProperty* AddMemberProperty(const char* file, int line, const char* memberName, uint32_t offset,
                             const char* name, const char* units, TArguments... arguments)
{
    static_assert(TPropertyAcceptsMember<TProperty, TMember>::value,
                  "the member's C++ type is not the type this property describes");
    TProperty* property = new (file, line) TProperty(name, units, offset, uint32_t(sizeof(TMember)), arguments...);
    property->SetMemberName(memberName);
    TOwner::SAddProperty(property, file, line);
    return property;
}

#define CLASS_PROPERTY(TProperty, name, units, member, ...)                                     \
    AddMemberProperty<ThisClass, TProperty, decltype(ThisClass::member)>(                        \
        __FILE__, __LINE__, #member, CLASS_MEMBER_OFFSET(ThisClass, member), name, units, __VA_ARGS__)
