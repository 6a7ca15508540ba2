// Owned object pointers and class pointers.
#include "ObjectPointerProperty.h"
#include "EditorRegistry.h"

#include "ByteOrder.h"
#include "ClassInfoList.h"
#include "Console.h"
#include "TrackedAllocator.h"
#include "File.h"
#include "NetworkMessageStream.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "VirtualArray.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Stored class names are read into buffers of these sizes (names of at most 111 and 119 bytes).
const uint32_t kObjectClassNameCapacity = 112;
const uint32_t kClassInfoNameCapacity = 120;

// Ends the program, except in a user-file read, where the damage is recorded and the call returns.
void ReportInvalidClass(const CJString& text)
{
    // This can return, so the three callers in ReadHeaderLine each follow it with a false result.
    // They have already passed null to SetObject by then, so no object of a refused class is made.
    ReportObjectReadDamage("Invalid class type", text.GetText());
}

// The file a fatal report names: the stream's own name, or what the readers say they read.
CJString GetLastFileName(CFile* file)
{
    // The file may be null, when a value is read from plain text, or may have no name of its own;
    // both cases fall through to the referencing source.
    if (file && file->GetFileName().IsNotEmpty())
        return file->GetFileName();
    return GetReferencingSource();
}

// While a held object reads, the referencing source names the property inside the file.
class CReferencingSourceSuffix
{
public:
    // The whole string is saved before anything is appended, so nested objects can each add their
    // part. With the source "level.txt", a property "Tile" gives "level.txt:Tile", and a property
    // "Shape" inside that tile gives "level.txt:Tile:Shape".
    explicit CReferencingSourceSuffix(const char* name) : m_Saved(GetReferencingSource())
    {
        GetReferencingSource() += ":";
        GetReferencingSource() += name;
    }
    // Putting the saved string back in the destructor covers each way out of the scope, early
    // returns included. Nested suffixes come off in reverse order.
    ~CReferencingSourceSuffix() { GetReferencingSource() = m_Saved; }
    // A copy would put the saved string back a second time, possibly after another suffix had been
    // added.
    CReferencingSourceSuffix(const CReferencingSourceSuffix&) = delete;
    CReferencingSourceSuffix& operator=(const CReferencingSourceSuffix&) = delete;

private:
    CJString m_Saved;
};

// Compares without regard to case. The alternative name counts only when there is one; otherwise
// an empty name would match a property that has no alternative.
bool IsOwnName(const CProperty* property, const char* name)
{
    return property->GetNameString().CompareNoCase(name) == 0
        || (property->GetAlternativeName().IsNotEmpty() && property->GetAlternativeName().CompareNoCase(name) == 0);
}

// Tells whether the first character that is not a tab, space or line end is the given one. For
// '{', the line "\t\t{" gives true, "Name={" gives false, and an empty or blank line gives false.
bool IsTrimmedLineStart(const CJString& line, uint16_t character)
{
    unsigned int length = line.GetLength();
    for (unsigned int i = 0; i < length; ++i) {
        uint16_t c = line.GetAtUnchecked(i);
        if (c == '\t' || c == ' ' || c == '\r' || c == '\n')
            continue;
        // The first visible character decides, so braces further along a line, inside a value for
        // example, do not count.
        return c == character;
    }
    return false;
}

} // namespace

// =============================================================================================
// CPObjectProperty
// =============================================================================================

CPObjectProperty::CPObjectProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                   CClassInfo* requiredClass, int32_t editMode, CClassInfo* defaultClass,
                                   Setter setter)
    : CProperty(name, nullptr, valueOffset, valueSize, editMode),
      m_pRequiredClass(requiredClass),
      m_pShortListClass(nullptr),
      m_pDefaultClass(defaultClass),
      m_Setter(setter),
      m_Deletable(1),
      m_Editable(1),
      m_Inline(0),
      m_Header(1),
      m_Deferred(0),
      m_pRememberedClass(nullptr)
{
}

CPObjectProperty::CPObjectProperty(const CPObjectProperty& other)
    : CProperty(other),
      m_pRequiredClass(other.m_pRequiredClass),
      m_pShortListClass(other.m_pShortListClass),
      m_pDefaultClass(other.m_pDefaultClass),
      m_Setter(other.m_Setter),
      m_Deletable(other.m_Deletable),
      m_Editable(other.m_Editable),
      m_Inline(other.m_Inline),
      m_Header(other.m_Header),
      m_Deferred(other.m_Deferred),
      m_pRememberedClass(nullptr)
{
}

CProperty* CPObjectProperty::Clone() const
{
    return new (__FILE__, __LINE__) CPObjectProperty(*this);
}

// File and line are both chosen by whether a source file is set, so the pair always belongs
// together: the declaring place, or this one when none was recorded. Callers test the result for
// null.
CObject* CPObjectProperty::CreateHeld(CClassInfo* record) const
{
    const char* file = GetSourceFile() ? GetSourceFile() : __FILE__;
    int line = GetSourceFile() ? GetSourceLine() : __LINE__;
    return record->Create(file, line);
}

// A declared setter takes over both objects, so nothing is deleted on that path. As the setter
// decides what the member ends up holding, the reading code fetches the member again after calling
// this.
void CPObjectProperty::SetObject(void* object, CObject* held) const
{
    if (m_Setter.IsSet()) {
        m_Setter.Call(object, held);
        return;
    }
    CObject*& slot = Value<CObject*>(object);
    // Storing the pointer that is already there must not delete it, or the member would be left
    // pointing to a destroyed object.
    if (slot != held)
        delete slot;
    slot = held;
}

// Null means either that the object has no such dynamic value or that the value is a null pointer;
// the two cannot be told apart here.
CObject* CPObjectProperty::GetDynamicObject(const CObject* object) const
{
    const void* storage = FindDynamicValue(object);
    return storage ? Value<CObject*>(storage) : nullptr;
}

// Adds the dynamic value if the object lacks it, then replaces the pointer as SetObject does, but
// without calling the setter even when one is declared.
void CPObjectProperty::SetDynamicObject(CObject* object, CObject* held) const
{
    CObject*& slot = Value<CObject*>(GetOrAddDynamicValue(object));
    if (slot != held)
        delete slot;
    slot = held;
}

CObject* CPObjectProperty::TakeDynamicObject(CObject* object) const
{
    void* storage = FindDynamicValue(object);
    if (!storage)
        return nullptr;
    CObject* held = Value<CObject*>(storage);
    // The value stays on the object but no longer points to the held one, so destroying the value
    // later cannot delete what the caller now owns.
    Value<CObject*>(storage) = nullptr;
    return held;
}

// The copy is made before the old object goes, so copying a member onto itself keeps it.
void CPObjectProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    // The source is read through its own property, because the member may lie at a different
    // offset there than in the destination.
    const CObject* held = sourceProperty->Value<CObject*>(source);
    CObject* copy = nullptr;
    if (held) {
        const char* file = GetSourceFile() ? GetSourceFile() : __FILE__;
        copy = held->Clone(file, GetSourceFile() ? GetSourceLine() : __LINE__);
    }
    SetObject(destination, copy);
}

// Compares the held objects by content, not by address, so a clone made by CopyValue can equal its
// original.
bool CPObjectProperty::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    const CObject* x = Value<CObject*>(a);
    const CObject* y = propertyOfB->Value<CObject*>(b);
    // With at least one side null, comparing the pointers gives true just when both are null, and
    // IsEqual is not called through a null pointer.
    if (!x || !y)
        return x == y;
    return x->IsEqual(y);
}

// The memory may hold anything at this point, so the pointer is written directly. SetObject would
// try to delete whatever the old bytes seem to point to.
void CPObjectProperty::ConstructValue(void* object) const
{
    Value<CObject*>(object) = nullptr;
}

void CPObjectProperty::DestructValue(void* object) const
{
    CObject*& slot = Value<CObject*>(object);
    // Must come before the delete, while the pointer still refers to a live object.
    ForgetEditedObject(slot);
    delete slot;
    // Leaves null behind, so that a second destruction or a later SetObject does not delete the
    // same object again.
    slot = nullptr;
}

// The new object is stored first and reset afterwards, through the local pointer. A setter used
// with a default class must therefore keep the object it is given alive.
void CPObjectProperty::SetToDefault(void* object) const
{
    if (m_pDefaultClass) {
        CObject* held = CreateHeld(m_pDefaultClass);
        SetObject(object, held);
        if (held)
            held->ResetToDefaults();
    } else {
        SetObject(object, nullptr);
    }
}

void CPObjectProperty::PostRead(void* object, bool referencesIgnored) const
{
    // A reference to the member itself, not a copy of the pointer: the held object's PostRead is
    // given the address of the owner's slot when references are ignored, and null otherwise.
    CObject*& slot = Value<CObject*>(object);
    if (!slot)
        return;
    CUntypedCObjectPointer place(&slot, m_pRequiredClass);
    slot->PostRead(referencesIgnored ? &place : nullptr);
}

// Gives the class name alone. Passing this text back to ReadText therefore restores the kind of
// object but not its contents.
void CPObjectProperty::ValueToText(const void* object, CJString& out) const
{
    const CObject* held = Value<CObject*>(object);
    out = held ? held->GetClassInfo()->GetClassName() : "";
}

bool CPObjectProperty::ReadText(void* object, const CJString& text, CFile* file) const
{
    // The null name marks the text as this property's own value, so the flat form is ruled out and
    // the line position of -1 goes unused. Without a file, the result is an object with default
    // values.
    return ReadLine(object, nullptr, text, file, -1);
}

bool CPObjectProperty::ShouldSave(const void* object) const
{
    return Value<CObject*>(object) != nullptr || GetSaveWhenEmpty();
}

// With a default class the answer is false even for a newly made default object, since contents
// are not compared here. Without one, null is the default.
bool CPObjectProperty::IsDefault(const void* object) const
{
    return !m_pDefaultClass && !Value<CObject*>(object);
}

// ---- text form ------------------------------------------------------------------------------

void CPObjectProperty::WriteTextName(const void* object, CFile& file) const
{
    // In the flat form the name is left out, so the held object's lines stand directly among the
    // owner's.
    if (m_Header)
        CProperty::WriteTextName(object, file);
}

void CPObjectProperty::WriteTextValue(const void* object, CFile& file) const
{
    CObject* held = Value<CObject*>(object);
    // In the flat form a null pointer writes nothing at all, so the file has no trace of the
    // member.
    if (!m_Header) {
        if (held)
            WriteObjectAscii(held, file, false);
        return;
    }
    // With the header, the name has already been written on this line. A null pointer still has to
    // end that line, or the next property would run on after "Tile=".
    if (held)
        WriteObjectAscii(held, file, true);
    else
        file.NewLine();
}

void CPObjectProperty::WriteXmlValue(const void* object, CFile& file) const
{
    CObject* held = Value<CObject*>(object);
    if (held)
        WriteObjectXml(held, file);
}

// A line whose name is not this property's reached it through MatchesName: it is the first line
// of a held object written without the header.
bool CPObjectProperty::ReadLine(void* object, const char* name, const CJString& value, CFile* file,
                                int32_t linePosition) const
{
    // For a property "Tile" whose class has "Width" as its first own property, the line
    // "Tile=CTile" is a header line, while "Width=3" is flat. The flat form needs the file,
    // because the object's other lines have to be read from it.
    bool flat = name && !IsOwnName(this, name);
    if (flat)
        return file ? ReadFlat(object, *file, linePosition) : false;
    if (value.IsEmpty()) {
        SetObject(object, nullptr);
        return true;
    }
    CJString className(value);
    className.TrimLeft();
    className.TrimRight();
    return ReadHeaderLine(object, className, file);
}

bool CPObjectProperty::ReadFlat(void* object, CFile& file, int32_t linePosition) const
{
    CObject* held = Value<CObject*>(object);
    // The flat form names no class, so a missing object is made from the required class. An object
    // already held is kept and read over without being reset.
    if (!held) {
        held = CreateHeld(m_pRequiredClass);
        if (!held)
            return false;
        held->ResetToDefaults();
        SetObject(object, held);
        // Fetched again because a setter may have stored something other than the object it was
        // given, or nothing.
        held = Value<CObject*>(object);
        if (!held)
            return false;
    }
    // The first line of the object has already been consumed by the owner's reader. Going back to
    // its start lets the object read that line as its own property; a negative position means
    // reading goes on from where the file stands.
    if (linePosition >= 0)
        file.Seek(uint32_t(linePosition));
    return ReadObjectAsciiNoReset(held, file, true);
}

// The class checks come first: a name that is unknown, names a class outside the required one
// or an abstract class ends the program.
bool CPObjectProperty::ReadHeaderLine(void* object, const CJString& className, CFile* file) const
{
    CClassInfoList& classes = GetClassInfoList();
    if (m_Deferred) {
        // A deferred read leaves the member alone and reports nothing: an unknown name just makes
        // the remembered class null. The block is still passed over, so that the owner's next line
        // is the next one read.
        m_pRememberedClass = classes.Find(className.GetText());
        if (file)
            SkipDeferredBlock(*file);
        return true;
    }
    CObject* held = Value<CObject*>(object);
    // An object of the named class is reused, so pointers to it stay valid. If a CTile is held,
    // "ctile" reads into that same object, while "CDoor" removes it and makes a new one. The old
    // object goes before the checks, so a refused name does not leave it in place.
    if (!held || className.CompareNoCase(held->GetClassInfo()->GetClassName()) != 0) {
        SetObject(object, nullptr);
        CClassInfo* record = classes.Find(className.GetText());
        CJString text;
        if (!record) {
            text.Format("Tried to use an unknown class \"%s\" for a \"%s\" (%s). Last file opened = \"%s\"",
                        className.GetText(), GetName(), m_pRequiredClass->GetClassName(),
                        GetLastFileName(file).GetText());
            ReportInvalidClass(text);
            return false;
        }
        // The owner uses the pointer as one to the required class, so an object of an unrelated
        // class must not reach the member.
        if (!record->IsKindOf(m_pRequiredClass)) {
            text.Format("Tried to use a %s for a %s when a %s is expected. Last file opened = \"%s\"",
                        record->GetClassName(), GetName(), m_pRequiredClass->GetClassName(),
                        GetLastFileName(file).GetText());
            ReportInvalidClass(text);
            return false;
        }
        if (record->IsAbstract()) {
            text.Format("Tried to use the abstract class \"%s\" for a \"%s\" (%s). Last file opened = \"%s\"",
                        record->GetClassName(), GetName(), m_pRequiredClass->GetClassName(),
                        GetLastFileName(file).GetText());
            ReportInvalidClass(text);
            return false;
        }
        SetObject(object, CreateHeld(record));
        held = Value<CObject*>(object);
    }
    if (!held)
        return false;
    // A reused object still has its earlier values; the reset keeps them from surviving where the
    // file gives no new value. This also happens without a file, where the defaults are the final
    // result.
    held->PreRead();
    held->ResetToDefaults();
    if (!file)
        return true;
    bool read;
    {
        // The inner scope takes the property name off the referencing source before PostRead runs.
        CReferencingSourceSuffix source(GetName());
        read = ReadObjectAsciiNoReset(held, *file, false);
    }
    // The flag is turned round: a file that does not track references means they are ignored, and
    // PostRead then passes the slot's address on. It runs whatever the read returned, and that
    // result is still what the caller gets.
    PostRead(object, !file->IsTrackingReferences());
    return read;
}

// Passes over the block that follows the class name; a line that does not open a block is left
// for the owner.
void CPObjectProperty::SkipDeferredBlock(CFile& file) const
{
    // Remembered so that a line belonging to the owner can be handed back. A negative position is
    // not sought to.
    int32_t start = file.Tell();
    CJString line;
    if (!file.ReadNonEmptyLine(line) || !IsTrimmedLineStart(line, '{')) {
        if (start >= 0)
            file.Seek(uint32_t(start));
        return;
    }
    // The opening brace has been read, so counting starts at one. The lines "Shape=CBox", "{",
    // "}", "}" give depths 1, 2, 1, 0, and the loop stops just after the brace that closes the
    // outer block. The end of the file also stops it.
    int32_t depth = 1;
    while (depth > 0 && file.ReadLine(line)) {
        if (IsTrimmedLineStart(line, '{'))
            ++depth;
        else if (IsTrimmedLineStart(line, '}'))
            --depth;
    }
}

// ---- binary form ----------------------------------------------------------------------------

void CPObjectProperty::WriteBinary(const void* object, CFile& file) const
{
    // The class name goes first because the reader needs it to make the object. An empty name
    // stands for null, and no contents follow it.
    CObject* held = Value<CObject*>(object);
    file << (held ? held->GetClassInfo()->GetClassName() : "");
    if (held)
        WriteObjectBin(held, file);
}

// An unknown or abstract class name ends the program through the class list, as in text; a class
// outside the required one fails the read, so that the member never holds an object of a class
// its owner cannot use.
bool CPObjectProperty::ReadBinary(void* object, CFile& file) const
{
    // Cleared before anything is read, so a failure in the name or class leaves no earlier object
    // that could be taken for the one in the file.
    SetObject(object, nullptr);
    char name[kObjectClassNameCapacity];
    if (!file.ReadString(name, kObjectClassNameCapacity))
        return false;
    // An empty name is how WriteBinary records null, so this is a complete, successful read.
    if (!name[0])
        return true;
    CClassInfoList& classes = GetClassInfoList();
    // Looked up here just to check the kind of class. An unknown name gives no record and passes
    // on to CreateObject, which deals with it.
    CClassInfo* record = classes.Find(name);
    if (record && !record->IsKindOf(m_pRequiredClass))
        return false;
    CObject* held = classes.CreateObject(name, GetSourceFile() ? GetSourceFile() : __FILE__,
                                         GetSourceFile() ? GetSourceLine() : __LINE__);
    SetObject(object, held);
    held = Value<CObject*>(object);
    if (!held)
        return false;
    CReferencingSourceSuffix source(GetName());
    return ReadObjectBin(held, file);
}

// ---- bit form -------------------------------------------------------------------------------

void CPObjectProperty::WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const
{
    // The bits are: present; same class as the reference; required class; a class list index; then
    // the contents, with later parts left out when not needed. Null is the single bit 0, a
    // same-class object starts 1 1, one of the required class 1 0 1, and another class 1 0 0 and
    // the index. ReadBits must take them in the same order.
    CObject* held = Value<CObject*>(object);
    CObject* referenceHeld = reference ? Value<CObject*>(reference) : nullptr;
    stream.WriteBool(held != nullptr);
    if (!held)
        return;
    CClassInfo* record = held->GetClassInfo();
    // The reference object serves as a base for the contents only when its class is identical; for
    // a different class the object is written with no reference.
    bool sameClass = referenceHeld && referenceHeld->GetClassInfo() == record;
    stream.WriteBool(sameClass);
    if (!sameClass) {
        bool requiredClass = record == m_pRequiredClass;
        stream.WriteBool(requiredClass);
        if (!requiredClass)
            stream.WriteListIndex(uint32_t(held->GetClassListIndex()), &GetClassInfoList());
    }
    held->WriteToBitStream(stream, sameClass ? referenceHeld : nullptr);
}

bool CPObjectProperty::ReadBits(void* object, CNetworkMessageStream& stream) const
{
    bool present = false;
    stream.ReadBool(present);
    if (!present) {
        SetObject(object, nullptr);
        return true;
    }
    bool sameClass = false;
    stream.ReadBool(sameClass);
    // When the class is unchanged and an object is present, it is read over in place, so values
    // the stream does not repeat can stay as they are.
    if (!sameClass || !Value<CObject*>(object)) {
        CClassInfo* record = m_pRequiredClass;
        if (!sameClass) {
            bool requiredClass = false;
            stream.ReadBool(requiredClass);
            // The index is a position in the class list, so both ends need the same classes in the
            // same order.
            if (!requiredClass)
                record = GetClassInfoList().GetAt(stream.ReadListIndex(&GetClassInfoList()));
        }
        // A class outside the required one, or one that cannot be made, is not taken.
        if (!record || !record->IsKindOf(m_pRequiredClass) || record->IsAbstract()) {
            // The object's contents are left unread in the stream, so after a false result the
            // caller cannot go on to read the values that follow.
            SetObject(object, nullptr);
            return false;
        }
        SetObject(object, CreateHeld(record));
    }
    CObject* held = Value<CObject*>(object);
    if (!held)
        return false;
    held->ReadFromBitStream(stream);
    return true;
}

// ---- the rest -------------------------------------------------------------------------------

// Routes the lines of the flat form here: the first line of a held object is its first own
// property (the one after CObject's "Dynamic Properties").
bool CPObjectProperty::MatchesName(const char* name) const
{
    // A count of one or less means the class has no property beyond the one from CObject, so there
    // is no first line to recognise. The required class is asked, not the held object's, because
    // that is the class ReadFlat creates.
    if (!m_pRequiredClass || m_pRequiredClass->GetCount() <= 1)
        return false;
    CProperty* first = m_pRequiredClass->GetProperty(1);
    return first && first->GetNameString().CompareNoCase(name) == 0;
}

// Passes the request down to the held object, so loading reaches the whole tree of owned objects;
// a null member has nothing to load.
void CPObjectProperty::LoadReferencedItems(void* object) const
{
    if (CObject* held = Value<CObject*>(object))
        held->LoadReferencedItems();
}

void CPObjectProperty::SearchPropertyTree(void* object, CPropertyTreeSearchCallBack& callBack) const
{
    if (CObject* held = Value<CObject*>(object))
        held->SearchPropertyTree(callBack);
}

void* CPObjectProperty::AllocateValueArray(uint32_t count, const char* file, int line) const
{
    void* storage = CProperty::AllocateValueArray(count, file, line);
    // Elements must start as null, since SetObject and DestructValue delete what a slot points to.
    // The count is widened first so that the product is not cut to 32 bits where size_t is larger:
    // 2^30 elements of 8 bytes need 2^33 bytes.
    memset(storage, 0, size_t(count) * GetValueSize());
    return storage;
}

// =============================================================================================
// CPClassInfoProperty
// =============================================================================================

CPClassInfoProperty::CPClassInfoProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                         CClassInfo* baseClass, int32_t editMode, CClassInfo* defaultClass)
    : CProperty(name, nullptr, valueOffset, valueSize, editMode),
      m_pBaseClass(baseClass),
      m_pDefaultClass(defaultClass)
{
}

CProperty* CPClassInfoProperty::Clone() const
{
    return new (__FILE__, __LINE__) CPClassInfoProperty(*this);
}

// The member does not own the class record, so copying the pointer is enough and the old value is
// not deleted.
void CPClassInfoProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    Value<CClassInfo*>(destination) = sourceProperty->Value<CClassInfo*>(source);
}

// Two members are equal when they name the same class; a comparison that always answered
// "equal" would hide a changed choice.
bool CPClassInfoProperty::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    return Value<CClassInfo*>(a) == propertyOfB->Value<CClassInfo*>(b);
}

void CPClassInfoProperty::ValueToText(const void* object, CJString& out) const
{
    const CClassInfo* record = Value<CClassInfo*>(object);
    out = record ? record->GetClassName() : "";
}

bool CPClassInfoProperty::ReadText(void* object, const CJString& text, CFile*) const
{
    if (text.IsEmpty()) {
        Value<CClassInfo*>(object) = nullptr;
        return true;
    }
    CJString narrowCopy;
    // The narrow copy is declared outside the call so that it outlives the lookup, which may be
    // reading text stored in it.
    Value<CClassInfo*>(object) = GetClassInfoList().FindWithMessage(GetNarrowPropertyText(text, narrowCopy));
    return true;
}

void CPClassInfoProperty::WriteBinary(const void* object, CFile& file) const
{
    const CClassInfo* record = Value<CClassInfo*>(object);
    file << (record ? record->GetClassName() : "");
}

bool CPClassInfoProperty::ReadBinary(void* object, CFile& file) const
{
    char name[kClassInfoNameCapacity];
    // A failed read leaves the member as it was, unlike CPObjectProperty::ReadBinary, which clears
    // it first.
    if (!file.ReadString(name, kClassInfoNameCapacity))
        return false;
    // An empty name is what WriteBinary stores for null, so it is not looked up and gives no
    // message.
    Value<CClassInfo*>(object) = name[0] ? GetClassInfoList().FindWithMessage(name) : nullptr;
    return true;
}

void* CPClassInfoProperty::AllocateValueArray(uint32_t count, const char* file, int line) const
{
    void* storage = CProperty::AllocateValueArray(count, file, line);
    // Gives each element the same null start as ConstructValue, so no element is an undefined
    // pointer before it is set.
    memset(storage, 0, size_t(count) * GetValueSize());
    return storage;
}

// An object without the dynamic value gets the default class, while a stored null comes back as
// null. Choosing no class is thus different from never having chosen.
CClassInfo* CPClassInfoProperty::GetDynamicClass(const CObject* object) const
{
    const void* storage = FindDynamicValue(object);
    return storage ? Value<CClassInfo*>(storage) : m_pDefaultClass;
}

void CPClassInfoProperty::SetDynamicClass(CObject* object, CClassInfo* record) const
{
    Value<CClassInfo*>(GetOrAddDynamicValue(object)) = record;
}

void CPObjectProperty::AddEditorControls(CObjectEditor* editor, void* object) const
{
    // Without the inline flag nothing is added here. With it, the held pointer is passed on as it
    // is, null included.
    if (IsInline())
        AddObjectEditorControls(GetObject(object), editor);
}
