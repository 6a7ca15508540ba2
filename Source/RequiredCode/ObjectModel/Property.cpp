// Property descriptors: the base of every property type.
#include "Property.h"
#include "EditorRegistry.h"

#include "ClassInfo.h"
#include "TrackedAllocator.h"
#include "DynamicProperty.h"
#include "File.h"
#include "Object.h"
#include "TagText.h"

#include <assert.h>
#include <string.h>

// Empty rather than pure, so a visitor that only wants the objects overrides Visit alone.
void CPropertyTreeSearchCallBack::VisitListReference(uint32_t, const CProperty*, void*)
{
}

CPropertyTreeSearchCallBack::~CPropertyTreeSearchCallBack()
{
}

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

CProperty::CProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                     int32_t editMode)
    : m_SaveWhenEmpty(1),
      m_OmitDefault(0),
      m_ValueOffset(valueOffset),
      m_ValueSize(valueSize),
      m_InText(1),
      m_InBinary(1),
      m_InPlainStreams(1),
      m_InReferenceStreams(1),
      m_LayoutOffset(valueOffset),
      m_LayoutSize(valueSize),
      m_SourceFile(nullptr),
      m_SourceLine(0),
      m_IsElement(1),
      m_EditMode(editMode),
      m_Units(units),
      m_Dynamic(0),
      m_Caption(0)
{
    // The split has to run before the member name is taken: "Layers/Foreground Image" starts with
    // the member name "Foreground Image", without the group.
    SetDeclaredName(name);
    m_MemberName = m_Name;
}

CProperty::CProperty()
    : CProperty(nullptr, nullptr, 0, 0, PROPERTY_HIDDEN)
{
}

// The field-by-field copy that a derived type's copy constructor runs, and so its Clone too. A
// field added to the class must be added here as well, or clones get its default. The dynamic flag
// is copied like the rest, and the source file pointer is shared, which works because it points to
// constant text.
CProperty::CProperty(const CProperty& other)
    : m_SaveWhenEmpty(other.m_SaveWhenEmpty),
      m_OmitDefault(other.m_OmitDefault),
      m_Name(other.m_Name),
      m_Description(other.m_Description),
      m_Group(other.m_Group),
      m_ValueOffset(other.m_ValueOffset),
      m_ValueSize(other.m_ValueSize),
      m_InText(other.m_InText),
      m_InBinary(other.m_InBinary),
      m_InPlainStreams(other.m_InPlainStreams),
      m_InReferenceStreams(other.m_InReferenceStreams),
      m_LayoutOffset(other.m_LayoutOffset),
      m_LayoutSize(other.m_LayoutSize),
      m_MemberName(other.m_MemberName),
      m_SourceFile(other.m_SourceFile),
      m_SourceLine(other.m_SourceLine),
      m_IsElement(other.m_IsElement),
      m_EditMode(other.m_EditMode),
      m_AlternativeName(other.m_AlternativeName),
      m_Units(other.m_Units),
      m_Dynamic(other.m_Dynamic),
      m_Caption(other.m_Caption)
{
}

CProperty::~CProperty()
{
}

// "Layers/Foreground Image": group "Layers", name "Foreground Image". Only the first "/" splits.
void CProperty::SetDeclaredName(const char* name)
{
    // A null name, which the default constructor passes, skips the search and takes the branch
    // without a group. "A/B/C" gives group "A" and name "B/C".
    const char* slash = name ? strchr(name, '/') : nullptr;
    if (slash) {
        m_Group = CJString(name, unsigned(slash - name));
        m_Name = slash + 1;
    } else {
        m_Name = name;
    }
}

// ---------------------------------------------------------------------------------------------
// Base behaviour of the protocol
// ---------------------------------------------------------------------------------------------

void CProperty::CreateEditor(CObjectEditor* editor, void* object, const CProperty* groupProperty,
                             const char* label) const
{
    // typeid of the dereferenced object yields the most derived type, so this one base method
    // finds the row builder of whichever type it runs on. When none is found, nothing is added.
    if (PropertyEditorFactory factory = FindPropertyEditorFactory(typeid(*this)))
        factory(this, editor, object, groupProperty, label);
}

void CProperty::AddEditorControls(CObjectEditor*, void*) const
{
}

bool CProperty::IsEqual(const void*, const void*, const CProperty*) const
{
    // A type that does not override this never reports a difference between two values.
    return true;
}

bool CProperty::HasNativeLifetime() const
{
    return false;
}

void CProperty::ConstructValue(void*) const
{
}

void CProperty::DestructValue(void*) const
{
}

void CProperty::PostRead(void*, bool) const
{
}

bool CProperty::ReadLine(void* object, const char*, const CJString& value, CFile* file, int32_t) const
{
    // The name and the line position are dropped here; a type that accepts lines under several
    // names has to override this to see them.
    return ReadText(object, value, file);
}

bool CProperty::ShouldSave(const void*) const
{
    return true;
}

bool CProperty::IsDefault(const void*) const
{
    return false;
}

void CProperty::WriteTextName(const void*, CFile& file) const
{
    // In a narrow file the equals sign goes out as one raw byte. A wide file takes it through
    // WriteText instead, since a lone byte would not fit its wider characters.
    file.WriteString(m_Name);
    if (file.IsWide())
        file.WriteText("=");
    else
        file.Write("=", 1);
}

namespace {

// The text of one value on its way to a file: kept per thread, so that writing the many values
// of an object file reuses one buffer instead of making and freeing one per value. The string
// is made on first use and freed when the thread ends; the pointer and the flags have no
// destructor, so that a file written after that (an exit-time save runs after the thread's
// own objects are gone) sees the string gone and takes one of its own, as does a value written
// while another is.
thread_local CJString* t_ValueText = nullptr;
thread_local bool      t_ValueTextBusy = false;
thread_local bool      t_ValueTextGone = false;

// Exists for its destructor, which runs at the end of the thread. The string is held by a plain
// pointer, so nothing else would free it.
struct CValueTextOwner
{
    bool m_Made = false;
    ~CValueTextOwner()
    {
        delete t_ValueText;
        t_ValueText = nullptr;
        // From here on TakeValueText gives null. Without this flag a late write would make a new
        // string after its owner was destroyed, and nothing would free it.
        t_ValueTextGone = true;
    }
};
thread_local CValueTextOwner t_ValueTextOwner;

// Lends out the thread's string, or gives null when it is already lent or already freed. Whoever
// gets the string must clear t_ValueTextBusy afterwards, or every later value on this thread falls
// back to a string of its own.
CJString* TakeValueText()
{
    if (t_ValueTextBusy || t_ValueTextGone)
        return nullptr;
    if (!t_ValueText) {
        // Touching a member is what makes the thread build its owner object, and with that
        // register the destructor.
        t_ValueTextOwner.m_Made = true;     // made with the string, so that the thread's end frees it
        t_ValueText = new (__FILE__, __LINE__) CJString;
    }
    t_ValueTextBusy = true;
    return t_ValueText;
}

} // namespace

void CProperty::WriteTextValue(const void* object, CFile& file) const
{
    // Null means a value is being written from inside another value's ValueToText, or the thread
    // is ending. Sharing the buffer in the nested case would overwrite the outer text.
    CJString* shared = TakeValueText();
    if (!shared) {
        CJString text;
        ValueToText(object, text);
        file.WriteLineEncoded(text);
        return;
    }
    // Gives the buffer back on every way out of the function, an exception from ValueToText or the
    // file included.
    struct CRelease {
        ~CRelease() { t_ValueTextBusy = false; }
    } release;
    ValueToText(object, *shared);
    file.WriteLineEncoded(*shared);
}

void CProperty::WriteXml(const void* object, CFile& file) const
{
    // Converted once, so that the opening and the closing tag are built from the same name. The
    // part between them is a separate virtual call, which lets a type change its content and keep
    // the tags.
    CJString tagName = MakeTagName(m_Name);
    CJString tag;
    MakeOpenTag(tag, tagName);
    file.WriteString(tag);
    WriteXmlValue(object, file);
    MakeCloseTag(tag, tagName);
    file.WriteString(tag);
    file.NewLine();
}

void CProperty::WriteXmlValue(const void* object, CFile& file) const
{
    CJString text;
    ValueToText(object, text);
    // No line end here: the closing tag follows on the same line.
    file.WriteStringEncoded(text);
}

void CProperty::WriteBits(const void*, CNetworkMessageStream&, const void*) const
{
}

bool CProperty::ReadBits(void*, CNetworkMessageStream&) const
{
    return true;
}

uint32_t CProperty::GetBitMask() const
{
    return 0;
}

bool CProperty::SkipsOffsetCheck() const
{
    return false;
}

bool CProperty::CheckSubDescriptors(CArrayPOD<CProperty*>&)
{
    return true;
}

bool CProperty::MatchesName(const char*) const
{
    return false;
}

void CProperty::LoadReferencedItems(void*) const
{
}

void CProperty::SearchPropertyTree(void*, CPropertyTreeSearchCallBack&) const
{
}

// The value lies at the value offset inside the storage, so the storage covers the offset too.
void* CProperty::NewValue(const char* file, int line) const
{
    // Value offset 8 and size 4 take 12 bytes, so GetValueAddress works on the storage as it does
    // on an object. Only memory is obtained; ConstructValue is not run, nor does DeleteValue run
    // DestructValue.
    size_t bytes = size_t(m_ValueOffset) + m_ValueSize;
    return TrackedAllocOrExit(bytes ? bytes : 1, file, line, kAllocObject);
}

void CProperty::DeleteValue(void* storage) const
{
    if (storage)
        TrackedFree(storage, kAllocObject);
}

void* CProperty::AllocateValueArray(uint32_t count, const char* file, int line) const
{
    // Multiplied in 64 bits: 0x20000000 values of 8 bytes are 0x100000000, which would wrap to 0
    // in 32 bits and pass as a tiny array.
    uint64_t bytes = uint64_t(count) * m_ValueSize;
    if (bytes > 0xFFFFFFFFu)
        ExitOutOfMemory();
    void* storage = TrackedAllocOrExit(bytes ? size_t(bytes) : 1, __FILE__, __LINE__, kAllocArray);
    // Replaces the place recorded by the allocation above, so the array is listed under the
    // caller's file and line.
    SetAllocationPlace(storage, file, line);
    return storage;
}

void CProperty::FreeValueArray(void* storage) const
{
    if (storage)
        TrackedFree(storage, kAllocArray);
}

void CProperty::MoveValue(void* destination, const void* source) const
{
    // Works on the addresses as given, without the value offset, and on the layout size, which
    // SetLayout can make different from the value size. Whatever the bytes point to moves along:
    // nothing is constructed or released, so only one of the two places may be treated as the
    // owner afterwards. Overlapping ranges are allowed.
    memmove(destination, source, m_LayoutSize);
}

bool CProperty::Validate(void*) const
{
    return true;
}

bool CProperty::NeedsValidate() const
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// Stream rules
// ---------------------------------------------------------------------------------------------

bool CProperty::IsWrittenInText(const void* object, CFile& file) const
{
    bool tracksReferences = file.IsTrackingReferences();
    if (!IsInText() || !IsInStreamMode(tracksReferences) || m_Name.IsEmpty() || !ShouldSave(object))
        return false;
    if (!IsDefault(object))
        return true;
    // Reached only by a value at its default. Such a value is written when the stream ignores
    // references and nobody omits defaults; a stream that tracks references always leaves it out.
    return !tracksReferences && !GetOmitDefault() && !file.IsOmittingDefaults();
}

bool CProperty::IsWrittenInBinary(CFile& file) const
{
    // Takes no object, so the answer depends on flags and stream mode alone. Reader and writer
    // therefore agree on which values are present, as long as both use the same settings.
    return IsInBinary() && IsInStreamMode(file.IsTrackingReferences());
}

// ---------------------------------------------------------------------------------------------
// Dynamic values
// ---------------------------------------------------------------------------------------------

void* CProperty::AddDynamicValue(CObject* object) const
{
    return object->AddDynamicValue(this);
}

void* CProperty::AddDynamicValueWithDefault(CObject* object) const
{
    return object->AddDynamicValueWithDefault(this);
}

bool CProperty::RemoveDynamicValue(CObject* object) const
{
    return object->RemoveDynamicValue(this);
}

bool CProperty::HasDynamicValue(const CObject* object) const
{
    return object->HasDynamicValues(this);
}

void* CProperty::FindDynamicValue(const CObject* object) const
{
    return object->FindDynamicValue(this);
}

void* CProperty::GetOrAddDynamicValue(CObject* object) const
{
    return object->GetOrAddDynamicValue(this);
}

void CProperty::AddToClassSubtree(CClassInfo* record, int32_t menuMode)
{
    record->AddDynamicPropertyToSubtree(this, menuMode);
}

bool CProperty::IsRegisteredDynamic(CClassInfo* record)
{
    // Asks the registry of the class, whereas IsDynamic only reads the descriptor's own flag.
    return record->GetDynamicPropertyRegistry()->Contains(this);
}

void RegisterDynamicProperty(CClassInfo* record, CProperty* property, int32_t menuMode, const char* description)
{
    assert(record && property);
    record->AddDynamicPropertyToSubtree(property, menuMode);
    // A null description keeps the text already set; an empty one replaces it.
    if (description)
        property->SetDescription(description);
}
