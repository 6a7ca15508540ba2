// The embedded object property.
#include "EmbeddedObjectProperty.h"

#include "ArrayProperty.h"
#include "File.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "PropertyTypes.h"

// Without a class record AllocateValueArray cannot make elements; the other methods here work on
// the embedded object itself and do not need it.
CObjectProperty::CObjectProperty(const char* name, uint32_t valueOffset, uint32_t valueSize, int32_t editMode)
    : CProperty(name, nullptr, valueOffset, valueSize, editMode),
      m_pClassInfo(nullptr)
{
}

CObjectProperty::CObjectProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                 CClassInfo* classInfo, int32_t editMode)
    : CProperty(name, nullptr, valueOffset, valueSize, editMode),
      m_pClassInfo(classInfo)
{
}

// The clone shares the class record pointer.
CProperty* CObjectProperty::Clone() const
{
    return new (__FILE__, __LINE__) CObjectProperty(*this);
}

// The object lies inside its owner, so the value's address is the object itself and its contents
// are copied in place; no pointer changes hands. The source address comes from sourceProperty,
// whose offset may differ from this descriptor's.
void CObjectProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    const CObject* from = static_cast<const CObject*>(sourceProperty->GetValueAddress(source));
    CObject* to = GetEmbedded(destination);
    if (to != from)
        to->CopyFrom(from);
}

bool CObjectProperty::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    return GetEmbedded(a)->IsEqual(static_cast<const CObject*>(propertyOfB->GetValueAddress(b)));
}

void CObjectProperty::SetToDefault(void* object) const
{
    GetEmbedded(object)->ResetToDefaults();
}

void CObjectProperty::PostRead(void* object, bool referencesIgnored) const
{
    // The embedded object cannot be replaced: the place accepts no object.
    CClassThatCanNotBeConstructedOrDerivedFrom* empty = nullptr;
    // Passed only when references are ignored; otherwise the embedded object gets null. The place
    // points at a local variable, so it must not be kept beyond the call.
    CTypedCObjectPointer<CClassThatCanNotBeConstructedOrDerivedFrom> place(&empty);
    GetEmbedded(object)->PostRead(referencesIgnored ? &place : nullptr);
}

// An embedded object has no one-line text; its contents go through WriteTextValue.
void CObjectProperty::ValueToText(const void*, CJString& out) const
{
    out.Empty();
}

// The text after the name is ignored, since the object's contents are read from the file. Without
// a file there is nothing to read, and the call fails.
bool CObjectProperty::ReadText(void* object, const CJString&, CFile* file) const
{
    if (!file)
        return false;
    return ReadObjectAscii(GetEmbedded(object), *file);
}

bool CObjectProperty::IsDefault(const void* object) const
{
    return GetEmbedded(object)->AreAllPropertiesDefault();
}

void CObjectProperty::WriteTextValue(const void* object, CFile& file) const
{
    // The cast is needed because the writer takes a non-const pointer.
    WriteObjectAscii(const_cast<CObject*>(GetEmbedded(object)), file, true);
}

void CObjectProperty::WriteBinary(const void* object, CFile& file) const
{
    WriteObjectBin(const_cast<CObject*>(GetEmbedded(object)), file);
}

bool CObjectProperty::ReadBinary(void* object, CFile& file) const
{
    return ReadObjectBin(GetEmbedded(object), file);
}

void CObjectProperty::LoadReferencedItems(void* object) const
{
    GetEmbedded(object)->LoadReferencedItems();
}

void CObjectProperty::SearchPropertyTree(void* object, CPropertyTreeSearchCallBack& callBack) const
{
    GetEmbedded(object)->SearchPropertyTree(callBack);
}

// The caller's file and line are passed on to the array allocation. A null result is accepted only
// for a count of 0; for any other count it is reported as a programming error.
void* CObjectProperty::AllocateValueArray(uint32_t count, const char* file, int line) const
{
    CObject* first = m_pClassInfo ? m_pClassInfo->CreateArray(count, file, line) : nullptr;
    if (!first && count > 0) {
        CJString text;
        text.Format("The embedded object \"%s\" has no class that can make arrays of it.", GetName());
        ExitPropertyProgrammingError(text.GetText());
    }
    return first;
}

// The count lies in the word in front of the first element, where the array form of new put it.
void CObjectProperty::FreeValueArray(void* storage) const
{
    if (!storage)
        return;
    // With an 8-byte size_t, storage at 0x1010 has its count at 0x1008. Only the start of an array
    // made by AllocateValueArray may be passed in, since anything else has no count in front of
    // it. The value size goes along as the size of one element.
    size_t count = *reinterpret_cast<const size_t*>(static_cast<uint8_t*>(storage) - sizeof(size_t));
    DestroyObjectArrayBlock(static_cast<CObject*>(storage), uint32_t(count), GetValueSize());
}

void CObjectProperty::AddEditorControls(CObjectEditor* editor, void* object) const
{
    AddObjectEditorControls(static_cast<CObject*>(GetValueAddress(object)), editor);
}

// The embedded object gets no row of its own: each shown property of its class adds its rows under
// the group it was given. With the label "Engine", the property "Power" becomes "Engine Power"; a
// property without a name becomes "Engine", and without a label the name stays "Power". An
// embedded object inside this one receives the joined name as its label, so prefixes add up.
void CObjectProperty::CreateEditor(CObjectEditor* editor, void* object, const CProperty* groupProperty,
                                   const char* label) const
{
    CObject* embedded = static_cast<CObject*>(GetValueAddress(object));
    CClassInfo* record = embedded->GetClassInfo();
    for (uint32_t i = 0; i < record->GetCount(); ++i) {
        const CProperty* property = record->GetProperty(i);
        if (!property->IsShown())
            continue;
        CJString name(label ? label : "");
        if (name.IsNotEmpty() && *property->GetName())
            name += " ";
        name += property->GetName();
        // The embedded object is passed, not its owner, because the offsets of these properties
        // count from its start.
        property->CreateEditor(editor, embedded, groupProperty, name.GetText());
    }
}
