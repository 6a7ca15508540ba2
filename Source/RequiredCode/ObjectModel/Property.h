// Property descriptors: what a reflective class says about one member (where its value lives,
// its name, group, flags and editor details) and the protocol through which every property type
// constructs, copies, compares, resets, converts and stores that value.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"

#include <stddef.h>
#include <stdint.h>

class CClassInfo;
class CFile;
class CNetworkMessageStream;
class CObject;
class CObjectEditor;
class CProperty;

// Edit modes: whether and how the object editor shows a property.
enum EPropertyEditMode : int32_t
{
    PROPERTY_HIDDEN    = 0,     // no row, no AddEditorControls, not in the object's description
    PROPERTY_SUMMARY   = 1,     // a row, and counted as a summary property
    PROPERTY_SHOWN     = 2,     // a row
    PROPERTY_READ_ONLY = 3      // a row that is always disabled
};

// Menu modes of a dynamic property in the object editor's "Insert Property   " menu.
enum EDynamicMenuMode : int32_t
{
    DYNAMIC_MENU_ENABLED  = 0,
    DYNAMIC_MENU_DISABLED = 1,
    DYNAMIC_MENU_NONE     = 2   // any other value keeps it out of the menu
};

// The visitor that CObject::SearchPropertyTree hands down the tree of objects.
class CPropertyTreeSearchCallBack
{
public:
    virtual void        Visit(CObject* object) = 0;             // once for every object reached
    // A value that names item index of a list; nothing by default.
    virtual void        VisitListReference(uint32_t index, const CProperty* property, void* object);
    virtual             ~CPropertyTreeSearchCallBack();
};

// ---------------------------------------------------------------------------------------------
// CProperty
//
// A descriptor holds no value. Every operation that takes an "object" takes the base address to
// which the value offset is added: a CObject for a member, or the storage of a dynamic value or
// of an array element. A "file" is the CFile a form is written to or read from (the object
// stream for the text and binary forms of objects).
//
// Lifetime of values. Members are C++ members: the compiler builds and destroys them. Each class
// level's declaring macro then runs CObject::ConstructOwnProperties as the level's members begin
// and DestructOwnProperties as they end, which run ConstructValue and DestructValue on the descriptors the level
// declares. ConstructValue turns storage holding no valid value into an empty value (null
// pointers, zero counts); DestructValue releases what the value owns and leaves it empty. A type
// whose C++ value has a constructor and destructor of its own (a CJString, an embedded object)
// answers true to HasNativeLifetime: the object walks then leave its members to the compiler,
// while raw storage (dynamic values, array slots) is still built and released through
// ConstructValue and DestructValue.
// ---------------------------------------------------------------------------------------------

class CProperty
{
public:
    // name is "Group/Name" (split at the first "/"; no "/" gives an empty group); units may be
    // null. The value's offset and size are also its layout; the member name starts as the name.
                        CProperty(const char* name, const char* units, uint32_t valueOffset,
                                  uint32_t valueSize, int32_t editMode);
                        CProperty();
                        CProperty(const CProperty& other);
    virtual             ~CProperty();

    // ---- the protocol, in its order ---------------------------------------------------------
    virtual CProperty*  Clone() const = 0;                          // same type, every field copied
    virtual bool        IsSimpleValue() const = 0;                  // one self-contained value
    // Adds the property's rows to the object editor; the base runs the row builder registered for
    // the descriptor's type (EditorRegistry.h), so a type without one has no row.
    virtual void        CreateEditor(CObjectEditor* editor, void* object, const CProperty* groupProperty,
                                     const char* label) const;
    virtual void        AddEditorControls(CObjectEditor* editor, void* object) const;
    // Copies the value at the source descriptor's offset in source to this descriptor's offset.
    virtual void        CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const = 0;
    virtual bool        IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const;  // true
    virtual bool        HasNativeLifetime() const;                  // false (see above)
    virtual void        ConstructValue(void* object) const;         // nothing
    virtual void        DestructValue(void* object) const;          // nothing
    virtual void        SetToDefault(void* object) const = 0;
    // After an object was read: passed to the objects the value holds.
    virtual void        PostRead(void* object, bool referencesIgnored) const;
    virtual void        ValueToText(const void* object, CJString& out) const = 0;   // one line
    // Sets the value from text. The file is given when the text comes from a file (a type may
    // read further lines of it); null when it comes from the editor or the clipboard.
    virtual bool        ReadText(void* object, const CJString& text, CFile* file) const = 0;
    // One "name=value" line of a text file; the base hands the value to ReadText.
    virtual bool        ReadLine(void* object, const char* name, const CJString& value, CFile* file,
                                 int32_t linePosition) const;
    virtual bool        ShouldSave(const void* object) const;       // true
    virtual bool        IsDefault(const void* object) const;        // false
    virtual void        WriteTextName(const void* object, CFile& file) const;   // "name=", no line end
    virtual void        WriteTextValue(const void* object, CFile& file) const;  // the value and a line end
    virtual void        WriteXml(const void* object, CFile& file) const;
    virtual void        WriteXmlValue(const void* object, CFile& file) const;
    virtual void        WriteBinary(const void* object, CFile& file) const = 0;
    virtual bool        ReadBinary(void* object, CFile& file) const = 0;        // false: data does not fit
    // The bit-packed form; the base moves nothing (the object's flag bit is all that travels).
    virtual void        WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const;
    virtual bool        ReadBits(void* object, CNetworkMessageStream& stream) const;
    virtual uint32_t    GetBitMask() const;                         // the bits of a bit-field member; 0
    virtual bool        SkipsOffsetCheck() const;                   // false
    // A container gives its element descriptor its own source place; false when the element is
    // already among the descriptors.
    virtual bool        CheckSubDescriptors(CArrayPOD<CProperty*>& descriptors);
    virtual bool        MatchesName(const char* name) const;        // a line of another name belongs here; false
    virtual void        LoadReferencedItems(void* object) const;
    virtual void        SearchPropertyTree(void* object, CPropertyTreeSearchCallBack& callBack) const;
    // Storage for one value (value offset + value size bytes), tracked under the caller's place.
    virtual void*       NewValue(const char* file, int line) const;
    virtual void        DeleteValue(void* storage) const;
    virtual void*       AllocateValueArray(uint32_t count, const char* file, int line) const;
    virtual void        FreeValueArray(void* storage) const;        // null is ignored
    virtual void        MoveValue(void* destination, const void* source) const;  // layout-size bytes
    virtual bool        Validate(void* object) const;               // true
    virtual bool        NeedsValidate() const;                      // false

    // ---- where the value lives --------------------------------------------------------------
    uint32_t            GetValueOffset() const                  { return m_ValueOffset; }
    uint32_t            GetValueSize() const                    { return m_ValueSize; }
    uint32_t            GetLayoutOffset() const                 { return m_LayoutOffset; }
    uint32_t            GetLayoutSize() const                   { return m_LayoutSize; }
    void                SetLayout(uint32_t offset, uint32_t size) { m_LayoutOffset = offset; m_LayoutSize = size; }
    void*               GetValueAddress(void* object) const     { return static_cast<uint8_t*>(object) + m_ValueOffset; }
    const void*         GetValueAddress(const void* object) const { return static_cast<const uint8_t*>(object) + m_ValueOffset; }
    template <class T> T&       Value(void* object) const       { return *static_cast<T*>(GetValueAddress(object)); }
    template <class T> const T& Value(const void* object) const { return *static_cast<const T*>(GetValueAddress(object)); }

    // ---- names and texts --------------------------------------------------------------------
    const char*         GetName() const                         { return m_Name.GetText(); }
    const CJString&     GetNameString() const                   { return m_Name; }
    const CJString&     GetGroupName() const                    { return m_Group; }
    const char*         GetSecondText() const                   { return m_Units.GetText(); }   // the units; never null
    void                SetSecondText(const char* units)        { m_Units = units; }
    const CJString&     GetDescription() const                  { return m_Description; }
    const CJString&     SetDescription(const char* text)        { m_Description = text; return m_Description; }
    const CJString&     GetAlternativeName() const              { return m_AlternativeName; }
    void                SetAlternativeName(const char* name)    { m_AlternativeName = name; }
    const CJString&     GetMemberName() const                   { return m_MemberName; }
    void                SetMemberName(const char* name)         { m_MemberName = name; }
    const char*         GetSourceFile() const                   { return m_SourceFile; }
    int32_t             GetSourceLine() const                   { return m_SourceLine; }
    void                SetSourceLocation(const char* file, int line) { m_SourceFile = file; m_SourceLine = line; }

    // ---- flags ------------------------------------------------------------------------------
    int32_t             GetEditMode() const                     { return m_EditMode; }
    void                SetEditMode(int32_t mode)               { m_EditMode = mode; }
    bool                IsShown() const                         { return m_EditMode != PROPERTY_HIDDEN; }
    bool                IsSummary() const                       { return m_EditMode == PROPERTY_SUMMARY; }
    bool                IsReadOnly() const                      { return m_EditMode == PROPERTY_READ_ONLY; }
    bool                GetSaveWhenEmpty() const                { return m_SaveWhenEmpty != 0; }
    void                SetSaveWhenEmpty(bool save)             { m_SaveWhenEmpty = save; }
    bool                GetOmitDefault() const                  { return m_OmitDefault != 0; }
    void                SetOmitDefault(bool omit)               { m_OmitDefault = omit; }
    bool                IsInText() const                        { return m_InText != 0; }
    void                SetInText(bool inText)                  { m_InText = inText; }
    bool                IsInBinary() const                      { return m_InBinary != 0; }
    void                SetInBinary(bool inBinary)              { m_InBinary = inBinary; }
    bool                IsInPlainStreams() const                { return m_InPlainStreams != 0; }
    void                SetInPlainStreams(bool stored)          { m_InPlainStreams = stored; }
    bool                IsInReferenceStreams() const            { return m_InReferenceStreams != 0; }
    void                SetInReferenceStreams(bool stored)      { m_InReferenceStreams = stored; }
    bool                IsElement() const                       { return m_IsElement != 0; }
    void                SetElement(bool isElement)              { m_IsElement = isElement; }
    bool                IsDynamic() const                       { return m_Dynamic != 0; }
    void                SetDynamic()                            { m_Dynamic = 1; }
    bool                IsCaption() const                       { return m_Caption != 0; }
    void                SetCaption(bool caption)                { m_Caption = caption; }

    // Whether the descriptor takes part in a stream of the given reference mode.
    bool                IsInStreamMode(bool tracksReferences) const
                        { return tracksReferences ? IsInReferenceStreams() : IsInPlainStreams(); }
    // The one rule for writing a property line in the text form of an object (or of a dynamic
    // value): in text, in the stream's mode, named, ShouldSave, and either not at its default or
    // written with defaults (a stream ignoring references, with neither this descriptor nor the
    // stream omitting defaults).
    bool                IsWrittenInText(const void* object, CFile& file) const;
    // Whether the binary form holds the descriptor: in binary and in the stream's mode.
    bool                IsWrittenInBinary(CFile& file) const;

    // ---- dynamic values of an object (this descriptor registered as dynamic) ------------------
    void*               AddDynamicValue(CObject* object) const;             // null when it exists already
    void*               AddDynamicValueWithDefault(CObject* object) const;
    bool                RemoveDynamicValue(CObject* object) const;
    bool                HasDynamicValue(const CObject* object) const;
    void*               FindDynamicValue(const CObject* object) const;      // null when none
    void*               GetOrAddDynamicValue(CObject* object) const;
    void                AddToClassSubtree(CClassInfo* record, int32_t menuMode);
    bool                IsRegisteredDynamic(CClassInfo* record);

private:
    CProperty&          operator=(const CProperty&) = delete;
    void                SetDeclaredName(const char* name);

    int32_t             m_SaveWhenEmpty;        // an empty value is still written in text
    int32_t             m_OmitDefault;          // the text writer skips the default value
    CJString            m_Name;                 // after the first "/" of the declared name
    CJString            m_Description;          // help text of the editor
    CJString            m_Group;                // before the first "/"; empty: the "General" page
    uint32_t            m_ValueOffset;          // bytes from the object (or storage) to the value
    uint32_t            m_ValueSize;            // bytes of one value
    int32_t             m_InText;
    int32_t             m_InBinary;
    int32_t             m_InPlainStreams;       // stored by streams that ignore object references
    int32_t             m_InReferenceStreams;   // stored by streams that track them
    uint32_t            m_LayoutOffset;         // the member as declared; a container's whole extent
    uint32_t            m_LayoutSize;
    CJString            m_MemberName;           // "m_Tiles"
    const char*         m_SourceFile;           // where the property was declared; constant text
    int32_t             m_SourceLine;
    int32_t             m_IsElement;            // false on the element descriptor of a container
    int32_t             m_EditMode;             // EPropertyEditMode
    CJString            m_AlternativeName;      // an older name files may still carry
    CJString            m_Units;                // shown beside a number in the editor
    int32_t             m_Dynamic;              // registered as a dynamic property
    int32_t             m_Caption;              // the editor shows the name as a caption line
};

// Registers a descriptor as a dynamic property of a class and every class below it (built now or
// later), and sets its description when one is given. The process-wide dynamic-property registry
// owns the descriptor from now on.
void RegisterDynamicProperty(CClassInfo* record, CProperty* property, int32_t menuMode, const char* description);
