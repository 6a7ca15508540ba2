// Object references.
#include "ObjectReferenceProperty.h"

#include "ByteOrder.h"
#include "File.h"
#include "ObjectStream.h"
#include "ReferencePatcher.h"
#include "ValueProperties.h"

#include <stdlib.h>
#include <string.h>

namespace {

// The patcher of the pass, or null when the file is not an object stream.
CReferencePatcher* GetPatcher(CFile* file)
{
    CObjectStream* stream = file ? GetObjectStream(*file) : nullptr;
    return stream ? stream->GetReferencePatcher() : nullptr;
}

// Writing a reference names its target among the stream's referenced identifiers.
uint32_t NoteReferencedTarget(const CObject* target, CFile& file)
{
    // The identifier is taken before the patcher is looked up, so a plain file still gets it
    // written; only the note to the patcher is skipped there.
    uint32_t id = GetObjectIdentifier(target);
    if (CReferencePatcher* patcher = GetPatcher(&file))
        patcher->AddReferencedID(id);
    return id;
}

} // namespace

CPObjectReferenceProperty::CPObjectReferenceProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                                     CClassInfo* requiredClass, int32_t editMode, Setter setter)
    : CProperty(name, nullptr, valueOffset, valueSize, editMode),
      m_pRequiredClass(requiredClass),
      m_Setter(setter)
{
}

CProperty* CPObjectReferenceProperty::Clone() const
{
    return new (__FILE__, __LINE__) CPObjectReferenceProperty(*this);
}

// A declared setter replaces the plain store entirely, so it has to write the member itself if the
// pointer is to change.
void CPObjectReferenceProperty::SetReference(void* object, CObject* target) const
{
    if (m_Setter.IsSet())
        m_Setter.Call(object, target);
    else
        Value<CObject*>(object) = target;
}

CObject* CPObjectReferenceProperty::GetDynamicReference(const CObject* object) const
{
    // An object without a stored dynamic value yields null, the same answer as one whose stored
    // pointer is null.
    const void* storage = FindDynamicValue(object);
    return storage ? Value<CObject*>(storage) : nullptr;
}

// Writes straight into the dynamic storage; the setter is not called here, unlike in SetReference.
void CPObjectReferenceProperty::SetDynamicReference(CObject* object, CObject* target) const
{
    Value<CObject*>(GetOrAddDynamicValue(object)) = target;
}

void CPObjectReferenceProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    // The source is read through its own property, because its member may lie at another offset
    // than the destination's. Only the pointer is copied, so both objects then refer to the same
    // target.
    SetReference(destination, sourceProperty->Value<CObject*>(source));
}

bool CPObjectReferenceProperty::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    // Compares identity: two distinct targets with equal contents count as different.
    return Value<CObject*>(a) == propertyOfB->Value<CObject*>(b);
}

void CPObjectReferenceProperty::ValueToText(const void* object, CJString& out) const
{
    const CObject* target = Value<CObject*>(object);
    out = target ? target->GetClassInfo()->GetClassName() : "";
}

// The description is only there for people reading the file; a line end in it would end the
// property's line early, so it travels with blanks in their place.
void CPObjectReferenceProperty::WriteTextValue(const void* object, CFile& file) const
{
    const CObject* target = Value<CObject*>(object);
    uint32_t id = NoteReferencedTarget(target, file);
    if (!target) {
        // The line is ended even for null, leaving nothing after the name; ReadText finds no
        // digits there and restores null.
        file.NewLine();
        return;
    }
    CJString text;
    text.Format("0x%08X (%s) [", id, target->GetClassInfo()->GetClassName());
    CJString description;
    target->GetDescription(description, nullptr);
    description.ReplaceChar('\r', ' ');
    description.ReplaceChar('\n', ' ');
    text += description;
    text += "]";
    file.WriteLineEncoded(text);
}

void CPObjectReferenceProperty::WriteXmlValue(const void* object, CFile& file) const
{
    const CObject* target = Value<CObject*>(object);
    uint32_t id = NoteReferencedTarget(target, file);
    if (!target)
        return;
    CJString text;
    text.Format("0x%08X (%s)", id, target->GetClassInfo()->GetClassName());
    file.WriteString(text);
}

bool CPObjectReferenceProperty::ReadText(void* object, const CJString& text, CFile* file) const
{
    if (!file)
        return true;
    CJString narrowCopy;
    const char* chars = GetNarrowPropertyText(text, narrowCopy);
    char* end = nullptr;
    // Base 0 accepts the "0x" prefix and the parse stops at the first character that is no digit:
    // "0x0000002A (CTile) [Tile 3 ]" gives 42 with end at the blank.
    unsigned long long id = strtoull(chars, &end, 0);
    if (end == chars) {
        SetReference(object, nullptr);
        return true;
    }
    CJString className;
    // The class name precedes the description, so the first pair of parentheses is the right one
    // even if the description has its own. For "(CTile)" the distance between them less one is 5,
    // the length of the name.
    const char* open = strchr(chars, '(');
    const char* close = open ? strchr(open + 1, ')') : nullptr;
    if (close)
        className = CJString(open + 1, unsigned(close - open - 1));
    CReferencePatcher* patcher = GetPatcher(file);
    // With a plain file the identifier cannot be resolved, so the member becomes null, whereas a
    // null file leaves it untouched.
    if (!patcher) {
        SetReference(object, nullptr);
        return true;
    }
    // The patcher receives the address of the member, not the object, so the object must stay
    // where it is until the pending references are filled. Without a closed pair of parentheses
    // the class name is passed as null.
    patcher->AddPatch(uint32_t(id), close ? className.GetText() : nullptr, &Value<CObject*>(object));
    return true;
}

void CPObjectReferenceProperty::WriteBinary(const void* object, CFile& file) const
{
    uint32_t id = NoteReferencedTarget(Value<CObject*>(object), file);
    file << id;
}

bool CPObjectReferenceProperty::ReadBinary(void* object, CFile& file) const
{
    uint8_t bytes[4];
    // The four bytes are consumed before the patcher is looked up, so the file stands at the next
    // value even when the reference is dropped. A short read leaves the member unchanged.
    if (!ReadPropertyBytes(file, bytes, 4))
        return false;
    CReferencePatcher* patcher = GetPatcher(&file);
    if (!patcher) {
        SetReference(object, nullptr);
        return true;
    }
    // The binary form carries no class name, hence the null; the bytes 00 00 00 2A give identifier
    // 42.
    patcher->AddPatch(ReadBE32(bytes), nullptr, &Value<CObject*>(object));
    return true;
}

void* CPObjectReferenceProperty::AllocateValueArray(uint32_t count, const char* file, int line) const
{
    void* storage = CProperty::AllocateValueArray(count, file, line);
    // Clears every element so that none holds a stray pointer; the cast makes the byte count a
    // size_t product, 24 for three 8-byte pointers.
    memset(storage, 0, size_t(count) * GetValueSize());
    return storage;
}
