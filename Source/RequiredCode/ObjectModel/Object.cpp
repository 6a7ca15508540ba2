// CObject: the generic walks over an object's property descriptors, dynamic values and pooled
// allocation.
#include "Object.h"
#include "EditorRegistry.h"

#include "ClassInfoList.h"
#include "Console.h"
#include "Debug.h"
#include "DynamicProperty.h"
#include "File.h"
#include "MemoryPool.h"
#include "NetworkMessageStream.h"
#include "ObjectStream.h"
#include "Property.h"
#include "ReferencePatcher.h"
#include "ValueProperties.h"

#include <assert.h>

// ---------------------------------------------------------------------------------------------
// Start-up registrations. They run in the order written here: the "Comment" property joins
// CObject's record before CObject joins the class list, then the placeholder class joins it.
// The timing monitors of the text and binary readers live with those readers.
// ---------------------------------------------------------------------------------------------

// Built on first use, so that a module initialised earlier that asks for it still gets it. The
// process-wide dynamic-property registry owns the descriptor from then on.
CJStringProperty* GetCommentProperty()
{
    static CJStringProperty* const s_pCommentProperty = [] {
        CJStringProperty* comment = new ("Source/RequiredCode/Object", __LINE__)
            CJStringProperty("Comment", nullptr, 0, uint32_t(sizeof(CJString)), PROPERTY_SUMMARY, nullptr,
                             CJStringProperty::Setter());
        RegisterDynamicProperty(CObject::SGetClassInfo(), comment, DYNAMIC_MENU_ENABLED, nullptr);
        return comment;
    }();
    return s_pCommentProperty;
}

namespace {
[[maybe_unused]] CJStringProperty* const g_pCommentRegistered = GetCommentProperty();
} // namespace

IMPLEMENT_ROOT_CLASS_INFO(CObject, 0.0f)
{
    CLASS_PROPERTY(CDynamicPropertyProperty, "Dynamic Properties", nullptr, m_pDynamicValues, PROPERTY_SUMMARY);
}

IMPLEMENT_ABSTRACT_CLASS_INFO(CClassThatCanNotBeConstructedOrDerivedFrom, 0.0f)
{
}

// ---------------------------------------------------------------------------------------------
// Life cycle and allocation
// ---------------------------------------------------------------------------------------------

CObject::CObject()
    : m_pDynamicValues(nullptr)
{
    ConstructOwnProperties();
}

// An object that dies gives its identifier back, so that an object made later at the same
// address is never taken for it.
CObject::~CObject()
{
    ForgetObjectIdentifier(this);
    delete m_pDynamicValues;
    m_pDynamicValues = nullptr;
    DestructOwnProperties();
}

namespace {

// The levels whose destructor has called DestructOwnProperties and whose members have not ended
// yet, innermost last. Members destroyed in between (embedded objects) push and pop their own.
struct CDestructedLevel
{
    const CObject*      m_Object;
    const CClassInfo*   m_Record;
};
const uint32_t kMaxDestructedLevels = 64;
thread_local CDestructedLevel t_DestructedLevels[kMaxDestructedLevels];
thread_local uint32_t t_DestructedLevelCount = 0;
thread_local uint32_t t_DestructedLevelOverflow = 0;   // pushes beyond the room, not checked

void PushDestructedLevel(const CObject* object, const CClassInfo* record)
{
    if (t_DestructedLevelCount == kMaxDestructedLevels) {
        ++t_DestructedLevelOverflow;
        return;
    }
    t_DestructedLevels[t_DestructedLevelCount++] = { object, record };
}

// True when the innermost destructed level is the one given, which is then taken off.
bool PopDestructedLevel(const CObject* object, const CClassInfo* record)
{
    if (t_DestructedLevelOverflow) {
        --t_DestructedLevelOverflow;
        return true;
    }
    if (t_DestructedLevelCount == 0)
        return false;
    const CDestructedLevel& top = t_DestructedLevels[t_DestructedLevelCount - 1];
    if (top.m_Object != object || top.m_Record != record)
        return false;
    --t_DestructedLevelCount;
    return true;
}

} // namespace

CPropertyLifetime::CPropertyLifetime(CObject* owner)
    : m_pOwner(owner)
{
    // While a level's members are made, the object is of that level's class.
    m_pOwner->ConstructOwnProperties();
}

// While a level's members end, the object is still of that level's class.
CPropertyLifetime::~CPropertyLifetime()
{
    CClassInfo* record = m_pOwner->GetClassInfo();
    bool destructed = PopDestructedLevel(m_pOwner, record);
    if (!destructed) {
        CJString text;
        text.Format("The destructor of %s does not call DestructOwnProperties: the values it owns "
                    "are never released.", record->GetClassName());
        DebugPrint(text.GetText());
    }
    assert(destructed && "a class's destructor must call DestructOwnProperties");
}

void* CObject::operator new(size_t size, const char* file, int line)
{
    return GetMemoryPoolArray()->Allocate(size, file, line);
}

// An object that a reading pass deletes (a replaced or reset member, an emptied array) must
// leave the pass's tables at once: no reference field inside it is filled later and no
// reference names it. The size is the complete object's, so every field inside is covered.
void CObject::operator delete(void* pointer, size_t size)
{
    CReferencePatcher::SDropPendingFields(pointer, size);
    GetMemoryPoolArray()->Free(pointer, size);
}

// Called by each level's constructor (and destructor) while the object is of that level's class,
// so GetClassInfo answers that level's record: it handles exactly the descriptors the level
// declares. Members with a C++ lifetime of their own are left to the compiler.
void CObject::ConstructOwnProperties()
{
    CClassInfo* record = GetClassInfo();
    for (uint32_t i = record->GetInheritedCount(); i < record->GetCount(); ++i) {
        CProperty* property = record->GetProperty(i);
        if (!property->HasNativeLifetime())
            property->ConstructValue(this);
    }
}

void CObject::DestructOwnProperties()
{
    CClassInfo* record = GetClassInfo();
    // The root level has no lifetime member to check it.
    if (record != CObject::SGetClassInfo())
        PushDestructedLevel(this, record);
    for (uint32_t i = record->GetInheritedCount(); i < record->GetCount(); ++i) {
        CProperty* property = record->GetProperty(i);
        if (!property->HasNativeLifetime())
            property->DestructValue(this);
    }
}

// ---------------------------------------------------------------------------------------------
// Virtual hooks
// ---------------------------------------------------------------------------------------------

void CObject::AddCustomEditors(CObjectEditor* editor)
{
    if (CustomEditorFactory factory = FindCustomEditorFactory(GetClassInfo()))
        factory(this, editor);
}

void CObject::AddEditorControls(CObjectEditor*)
{
}

void CObject::OnEditorClosed()
{
}

void AddObjectEditorControls(CObject* object, CObjectEditor* editor)
{
    if (!object)
        return;
    object->AddEditorControls(editor);
    CClassInfo* record = object->GetClassInfo();
    for (uint32_t i = 0; i < record->GetCount(); ++i) {
        const CProperty* property = record->GetProperty(i);
        if (property->IsShown())
            property->AddEditorControls(editor, object);
    }
}

void CObject::LoadReferencedItems()
{
    CClassInfo* record = GetClassInfo();
    for (uint32_t i = 0; i < record->GetCount(); ++i)
        record->GetProperty(i)->LoadReferencedItems(this);
}

void CObject::SearchPropertyTree(CPropertyTreeSearchCallBack& callBack)
{
    callBack.Visit(this);
    CClassInfo* record = GetClassInfo();
    for (uint32_t i = 0; i < record->GetCount(); ++i)
        record->GetProperty(i)->SearchPropertyTree(this, callBack);
}

uint32_t CObject::GetSaveFlags()
{
    return 0;
}

void CObject::WriteCustomProperties(CFile&)
{
}

bool CObject::UsesIndentation()
{
    return true;
}

bool CObject::UsesObjectReferences()
{
    return false;
}

bool CObject::OmitDefaultValues()
{
    return false;
}

namespace {

// Skips the block that may follow a line the reader could not place: an optional class-name line
// and a "{" line open it; the block ends where the braces balance. Anything else is left unread.
void SkipBlockAfterLine(CFile& stream)
{
    int32_t position = stream.Tell();
    CJString line;
    if (!stream.ReadNonEmptyLine(line))
        return;
    line.TrimLeft();
    if (line.GetAt(0) == 'C' && line.Find('=') < 0) {
        if (!stream.ReadNonEmptyLine(line)) {
            stream.Seek(uint32_t(position));
            return;
        }
        line.TrimLeft();
    }
    if (line.GetAt(0) != '{') {
        stream.Seek(uint32_t(position));
        return;
    }
    int32_t depth = 1;
    while (depth > 0 && stream.ReadNonEmptyLine(line)) {
        line.TrimLeft();
        if (line.GetAt(0) == '{')
            ++depth;
        else if (line.GetAt(0) == '}')
            --depth;
    }
}

} // namespace

void CObject::ReadCustomProperties(const char* name, const CJString& value, CFile& stream)
{
    CProperty* dynamic = GetDynamicPropertyRegistry()->FindByName(name);
    if (dynamic && value.IsNotEmpty() && value.Compare("0") != 0) {
        // A second line for a value that exists already is read into that value.
        void* storage = GetOrAddDynamicValue(dynamic);
        dynamic->ReadText(storage, value, &stream);
        return;
    }
    // A file the user or the program wrote holds only names its classes know: any other name
    // is damage there. Elsewhere ignored names, unknown names and empty dynamic values alike
    // are passed over.
    if (!dynamic && CUserFileReadScope::SGetActive()) {
        CJString source = GetReferencingSource();
        if (source.IsWide())
            source.MakeNarrow();
        CJString value8(value);
        if (value8.IsWide())
            value8.MakeNarrow();
        CJString text;
        text.Format("Found unknown property \"%s\" with the value \"%s\" in class \"%s\" in file \"%s\"", name,
                    value8.GetText(), GetClassInfo()->GetClassName(), source.GetText());
        ReportObjectReadDamage("Fatal Error", text.GetText());
        return;
    }
    SkipBlockAfterLine(stream);
}

void CObject::WriteCustomXml(CFile&)
{
}

void CObject::WriteCustomPropBin(CFile&)
{
}

bool CObject::ReadCustomPropBin(CFile&)
{
    return true;
}

// The reference must hold the receiver's starting state, so it is of the object's own class; any
// other reference would compare members at offsets it does not have, and counts as none.
void CObject::WriteToBitStream(CNetworkMessageStream& stream, const CObject* reference)
{
    CClassInfo* record = GetClassInfo();
    assert(!reference || reference->GetClassInfo() == record);
    if (reference && reference->GetClassInfo() != record)
        reference = nullptr;
    for (uint32_t i = 0; i < record->GetCount(); ++i) {
        CProperty* property = record->GetProperty(i);
        bool equal = reference && property->IsEqual(this, reference, property);
        stream.WriteBool(equal);
        if (!equal)
            property->WriteBits(this, stream, reference);
    }
}

void CObject::ReadFromBitStream(CNetworkMessageStream& stream)
{
    CClassInfo* record = GetClassInfo();
    for (uint32_t i = 0; i < record->GetCount(); ++i) {
        bool equal = false;
        stream.ReadBool(equal);
        if (!equal)
            record->GetProperty(i)->ReadBits(this, stream);
    }
}

void CObject::PreRead()
{
}

void CObject::PostRead(CGenericTypedCObjectPointer*)
{
}

void CObject::ResetToDefaults()
{
    CClassInfo* record = GetClassInfo();
    for (uint32_t i = 0; i < record->GetCount(); ++i)
        record->GetProperty(i)->SetToDefault(this);
}

void CObject::ValidateProperties()
{
    ValidateClass();
    CClassInfo* record = GetClassInfo();
    for (uint32_t i = 0; i < record->GetCount(); ++i)
        record->GetProperty(i)->Validate(this);
}

void CObject::ValidateClass()
{
}

// Inherited descriptors keep their parent's index, so descriptors 0 to n - 1 of the nearest
// common base K are the same members in both objects.
void CObject::CopyFrom(const CObject* other)
{
    if (!other || other == this)
        return;
    CClassInfo* own = GetClassInfo();
    CClassInfo* common = other->GetClassInfo();
    while (common && !own->IsKindOf(common) && !common->IsKindOf(own))
        common = common->GetParent();
    if (!common)
        return;

    uint32_t shared = own->GetCount() < common->GetCount() ? own->GetCount() : common->GetCount();
    for (uint32_t i = 0; i < shared; ++i) {
        CProperty* property = own->GetProperty(i);
        property->CopyValue(this, other, property);
    }
    for (uint32_t i = shared; i < own->GetCount(); ++i)
        own->GetProperty(i)->SetToDefault(this);
}

uint32_t CObject::GetMemoryUsage()
{
    return GetClassInfo()->GetObjectSize();
}

void CObject::GetDescription(CJString& out, const char* textToRemove) const
{
    CClassInfo* record = GetClassInfo();
    record->GetDisplayName(out, textToRemove);
    out += " ";
    uint32_t shown = 0;
    for (uint32_t i = 0; i < record->GetCount() && shown < 2; ++i) {
        CProperty* property = record->GetProperty(i);
        if (!property->IsShown())
            continue;
        CJString value;
        property->ValueToText(this, value);
        out += value;
        out += " ";
        ++shown;
    }
}

// ---------------------------------------------------------------------------------------------
// The class
// ---------------------------------------------------------------------------------------------

bool CObject::IsKindOf(const CClassInfo* record) const
{
    return GetClassInfo()->IsKindOf(record);
}

int32_t CObject::GetClassListIndex() const
{
    return GetClassInfo()->GetClassListIndex();
}

CObject* CObject::CreateSameClass(const char* file, int line) const
{
    return GetClassInfo()->Create(file, line);
}

CObject* CObject::Clone(const char* file, int line) const
{
    CObject* copy = GetClassInfo()->Create(file, line);
    if (copy)
        copy->CopyFrom(this);
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Generic walks
// ---------------------------------------------------------------------------------------------

bool CObject::IsEqual(const CObject* other) const
{
    CClassInfo* record = GetClassInfo();
    if (!other || other->GetClassInfo() != record)
        return false;
    for (uint32_t i = 0; i < record->GetCount(); ++i) {
        CProperty* property = record->GetProperty(i);
        if (!property->IsEqual(this, other, property))
            return false;
    }
    return true;
}

bool CObject::AreAllPropertiesDefault() const
{
    CClassInfo* record = GetClassInfo();
    for (uint32_t i = 0; i < record->GetCount(); ++i)
        if (!record->GetProperty(i)->IsDefault(this))
            return false;
    return true;
}

uint32_t CObject::GetPropertyCount() const
{
    return GetClassInfo()->GetCount();
}

uint32_t CObject::CountSummaryProperties() const
{
    CClassInfo* record = GetClassInfo();
    uint32_t count = 0;
    for (uint32_t i = 0; i < record->GetCount(); ++i)
        if (record->GetProperty(i)->IsSummary())
            ++count;
    return count;
}

void CObject::SetPropertyFromText(const char* name, const CJString& text, CFile* stream)
{
    CProperty* property = GetClassInfo()->FindProperty(name);
    if (property)
        property->ReadText(this, text, stream);
}

void CObject::AppendPropertyText(const CProperty* property, CJString& text, bool append) const
{
    CJString value;
    property->ValueToText(this, value);
    if (append)
        text += value;
    else
        text = value;
}

// ---------------------------------------------------------------------------------------------
// Dynamic values
// ---------------------------------------------------------------------------------------------

CDynamicPropertyRegistry* CObject::GetDynamicPropertyRegistry() const
{
    return GetClassInfo()->GetDynamicPropertyRegistry();
}

CDynamicValueContainer* CObject::GetOrMakeDynamicValues()
{
    if (!m_pDynamicValues)
        m_pDynamicValues = new (__FILE__, __LINE__) CDynamicValueContainer;
    return m_pDynamicValues;
}

void* CObject::AddDynamicValue(const CProperty* property)
{
    assert(property->IsDynamic());
    return GetOrMakeDynamicValues()->Add(property);
}

void* CObject::AddDynamicValueWithDefault(const CProperty* property)
{
    assert(property->IsDynamic());
    return GetOrMakeDynamicValues()->AddWithDefault(property);
}

bool CObject::RemoveDynamicValue(const CProperty* property)
{
    return m_pDynamicValues && m_pDynamicValues->Remove(property);
}

void* CObject::FindDynamicValue(const CProperty* property) const
{
    return m_pDynamicValues ? m_pDynamicValues->Find(property) : nullptr;
}

void* CObject::GetOrAddDynamicValue(const CProperty* property)
{
    assert(property->IsDynamic());
    return GetOrMakeDynamicValues()->GetOrAdd(property);
}

bool CObject::HasDynamicValues(const CProperty* property) const
{
    return FindDynamicValue(property) != nullptr;
}
