// Dynamic properties: value containers, registries and the "Dynamic Properties" descriptor.
#include "DynamicProperty.h"

#include "ClassInfo.h"
#include "TrackedAllocator.h"
#include "File.h"
#include "NetworkMessageStream.h"
#include "Object.h"
#include "StringParse.h"

#include <assert.h>

#include <atomic>

// ---------------------------------------------------------------------------------------------
// CDynamicValueContainer
// ---------------------------------------------------------------------------------------------

std::atomic<uint64_t> CDynamicValueContainer::s_ValuesLostStamp { 1 };

// Add needs no new stamp, because a new entry leaves the storage of the others where it is; only
// the paths that release storage come here. Relaxed order keeps the count exact across threads but
// orders no other memory, so an unchanged stamp says nothing about writes another thread made to
// the entries.
void CDynamicValueContainer::TakeNewStamp()
{
    s_ValuesLostStamp.fetch_add(1, std::memory_order_relaxed);
}

// RemoveAll counts the loss: a memo of an object that ends is never taken for one made later at
// the same address.
CDynamicValueContainer::~CDynamicValueContainer()
{
    RemoveAll();
}

// Compares descriptor addresses, not names. The index holds only until the next removal.
int32_t CDynamicValueContainer::IndexOf(const CProperty* property) const
{
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i].m_Property == property)
            return int32_t(i);
    return -1;
}

// Expects the pointer that Add or Find returned, the start of the storage, not the address of the
// value at the descriptor's offset inside it.
int32_t CDynamicValueContainer::IndexOfStorage(const void* storage) const
{
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i].m_Storage == storage)
            return int32_t(i);
    return -1;
}

void* CDynamicValueContainer::Find(const CProperty* property) const
{
    int32_t index = IndexOf(property);
    return index < 0 ? nullptr : m_Entries[uint32_t(index)].m_Storage;
}

// The new value is constructed but not set to the descriptor's default; AddWithDefault does that
// as well. Each storage is a block of its own, so a growing entry array does not move the values
// and pointers handed out earlier stay good.
void* CDynamicValueContainer::Add(const CProperty* property)
{
    if (IndexOf(property) >= 0)
        return nullptr;
    CDynamicValueEntry entry;
    entry.m_Property = property;
    entry.m_Storage = property->NewValue(__FILE__, __LINE__);
    property->ConstructValue(entry.m_Storage);
    m_Entries.Add(entry);
    return entry.m_Storage;
}

// A value made here is only constructed, so a caller that wants the default must set it.
void* CDynamicValueContainer::GetOrAdd(const CProperty* property)
{
    void* storage = Find(property);
    return storage ? storage : Add(property);
}

// Null means the value was there already, and it then keeps its contents: the default is written
// only to a value made by this call.
void* CDynamicValueContainer::AddWithDefault(const CProperty* property)
{
    void* storage = Add(property);
    if (storage)
        property->SetToDefault(storage);
    return storage;
}

bool CDynamicValueContainer::RemoveAt(uint32_t index)
{
    if (index >= m_Entries.GetCount())
        return false;
    // Taken as a copy, since the array slot no longer holds this entry after the removal. The
    // entry leaves the array before its value is destructed, so a lookup made meanwhile cannot
    // return storage that is going away.
    CDynamicValueEntry entry = m_Entries[index];
    m_Entries.RemoveAt(index);
    TakeNewStamp();
    entry.m_Property->DestructValue(entry.m_Storage);
    entry.m_Property->DeleteValue(entry.m_Storage);
    return true;
}

bool CDynamicValueContainer::Remove(const CProperty* property)
{
    int32_t index = IndexOf(property);
    return index >= 0 && RemoveAt(uint32_t(index));
}

bool CDynamicValueContainer::RemoveStorage(const void* storage)
{
    int32_t index = IndexOfStorage(storage);
    return index >= 0 && RemoveAt(uint32_t(index));
}

// Values are destroyed in the order they were added. An empty container loses nothing: any memo
// of a value it once held was given up when that value went.
void CDynamicValueContainer::RemoveAll()
{
    if (m_Entries.GetCount() == 0)
        return;
    // The entries stay listed until the loop ends, so unlike in RemoveAt a value's destruction
    // must not come back to this container. One stamp covers the whole loss, because a memo only
    // asks whether the count has changed.
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i) {
        const CDynamicValueEntry& entry = m_Entries[i];
        entry.m_Property->DestructValue(entry.m_Storage);
        entry.m_Property->DeleteValue(entry.m_Storage);
    }
    m_Entries.SetCount(0);
    TakeNewStamp();
}

void CDynamicValueContainer::CopyFrom(const CDynamicValueContainer& other)
{
    // Without this test RemoveAll would destroy the source before it is read.
    if (&other == this)
        return;
    RemoveAll();
    for (uint32_t i = 0; i < other.GetCount(); ++i) {
        const CProperty* property = other.GetDescriptor(i);
        // Cannot be null here: this container was just emptied, and the other one lists a
        // descriptor at most once. Add has constructed the value, so CopyValue assigns to a live
        // one.
        void* storage = Add(property);
        property->CopyValue(storage, other.GetStorage(i), property);
    }
}

// Order matters: values added as A, B differ from the same values added as B, A. The counts are
// compared first so that every index below is valid in both containers.
bool CDynamicValueContainer::IsEqual(const CDynamicValueContainer& other) const
{
    if (GetCount() != other.GetCount())
        return false;
    for (uint32_t i = 0; i < GetCount(); ++i) {
        const CProperty* property = GetDescriptor(i);
        if (other.GetDescriptor(i) != property || !property->IsEqual(GetStorage(i), other.GetStorage(i), property))
            return false;
    }
    return true;
}

void CDynamicValueContainer::PostRead(bool referencesIgnored)
{
    for (uint32_t i = 0; i < GetCount(); ++i)
        GetDescriptor(i)->PostRead(GetStorage(i), referencesIgnored);
}

void CDynamicValueContainer::LoadReferencedItems()
{
    for (uint32_t i = 0; i < GetCount(); ++i)
        GetDescriptor(i)->LoadReferencedItems(GetStorage(i));
}

void CDynamicValueContainer::SearchPropertyTree(CPropertyTreeSearchCallBack& callBack)
{
    for (uint32_t i = 0; i < GetCount(); ++i)
        GetDescriptor(i)->SearchPropertyTree(GetStorage(i), callBack);
}

// ---------------------------------------------------------------------------------------------
// CDynamicPropertyRegistry
// ---------------------------------------------------------------------------------------------

CDynamicPropertyRegistry::CDynamicPropertyRegistry(bool ownsProperties)
    : m_OwnsProperties(ownsProperties ? 1 : 0)
{
}

// A class's registry leaves its descriptors alone, because Add has listed them in the process-wide
// registry, which deletes them. They must therefore come from new and must not be deleted by
// whoever registered them.
CDynamicPropertyRegistry::~CDynamicPropertyRegistry()
{
    if (m_OwnsProperties)
        for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
            delete m_Entries[i].m_Property;
}

// A local static exists from the first call on, so a registration made during static
// initialisation finds it whatever the order of the source files.
CDynamicPropertyRegistry& CDynamicPropertyRegistry::SGetGlobalRegistry()
{
    static CDynamicPropertyRegistry s_Registry(true);
    return s_Registry;
}

const char* CDynamicPropertyRegistry::GetName(uint32_t index)
{
    return index < m_Entries.GetCount() ? m_Entries[index].m_Property->GetName() : nullptr;
}

CJString CDynamicPropertyRegistry::GetNameString(uint32_t index)
{
    return index < m_Entries.GetCount() ? m_Entries[index].m_Property->GetNameString() : CJString();
}

void CDynamicPropertyRegistry::Add(CProperty* property, int32_t menuMode)
{
    CEntry entry;
    entry.m_Property = property;
    entry.m_MenuMode = menuMode;
    m_Entries.Add(entry);
    // The process-wide registry owns its descriptors, so the nested Add stops here instead of
    // recursing. A descriptor added to two classes gets one entry in each class's registry but a
    // single one in the process-wide list, with the menu mode of the first; a second entry there
    // would delete it twice.
    if (!m_OwnsProperties) {
        CDynamicPropertyRegistry& global = SGetGlobalRegistry();
        if (!global.Contains(property))
            global.Add(property, menuMode);
    }
}

// Every primary name is tried before any alternative one. If entry 0 has the alternative name
// "Speed" and entry 3 is called "Speed", the result is entry 3.
CProperty* CDynamicPropertyRegistry::FindByName(const char* name)
{
    int32_t index = FindIndex(name, -1);
    if (index >= 0 && uint32_t(index) < m_Entries.GetCount())
        return m_Entries[uint32_t(index)].m_Property;
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i) {
        const CJString& alternative = m_Entries[i].m_Property->GetAlternativeName();
        // Empty alternative names are passed over, or an empty name would match the first
        // descriptor that has none.
        if (alternative.IsNotEmpty() && alternative.CompareNoCase(name) == 0)
            return m_Entries[i].m_Property;
    }
    return nullptr;
}

int32_t CDynamicPropertyRegistry::IndexOf(const CProperty* property) const
{
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i].m_Property == property)
            return int32_t(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// CDynamicPropertyProperty
// ---------------------------------------------------------------------------------------------

CDynamicPropertyProperty::CDynamicPropertyProperty(const char* name, const char* units, uint32_t valueOffset,
                                                   uint32_t valueSize, int32_t editMode)
    : CProperty(name, units, valueOffset, valueSize, editMode)
{
}

// Copies the descriptor only; the containers belong to the objects.
CProperty* CDynamicPropertyProperty::Clone() const
{
    return new (__FILE__, __LINE__) CDynamicPropertyProperty(*this);
}

// The pointer is cleared because the object lives on after most calls, and null is how the other
// methods recognise an object without dynamic values. Deleting a null container does nothing.
void CDynamicPropertyProperty::DeleteContainer(void* object) const
{
    CDynamicValueContainer*& container = Container(object);
    delete container;
    container = nullptr;
}

// Each dynamic value gets its rows on the tab page of its own group.
void CDynamicPropertyProperty::CreateEditor(CObjectEditor* editor, void* object, const CProperty*, const char*) const
{
    CDynamicValueContainer* container = Container(object);
    for (uint32_t i = 0; container && i < container->GetCount(); ++i) {
        const CProperty* property = container->GetDescriptor(i);
        // The storage takes the place of the object, since the descriptor's offset applies within
        // it, and the descriptor is passed as its own group.
        if (property->IsShown())
            property->CreateEditor(editor, container->GetStorage(i), property, property->GetName());
    }
}

// The source pointer is fetched through sourceProperty, whose offset may differ from this
// descriptor's. Equal pointers mean a copy onto itself or two nulls; going on with a copy onto
// itself would delete the source. Otherwise the destination gets a container of its own, so
// storage found in it earlier is no longer valid.
void CDynamicPropertyProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    const CDynamicValueContainer* from = sourceProperty->Value<CDynamicValueContainer*>(source);
    if (from == Container(destination))
        return;
    DeleteContainer(destination);
    if (from) {
        CDynamicValueContainer* copy = new (__FILE__, __LINE__) CDynamicValueContainer;
        copy->CopyFrom(*from);
        Container(destination) = copy;
    }
}

bool CDynamicPropertyProperty::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    const CDynamicValueContainer* first = Container(a);
    const CDynamicValueContainer* second = propertyOfB->Value<CDynamicValueContainer*>(b);
    // Two missing containers are equal, but a missing one differs from an empty one, although
    // neither is saved.
    if (!first || !second)
        return first == second;
    return first->IsEqual(*second);
}

// The memory is still raw here, so the pointer is set without a look at its old contents;
// DeleteContainer would delete a garbage address.
void CDynamicPropertyProperty::ConstructValue(void* object) const
{
    Container(object) = nullptr;
}

void CDynamicPropertyProperty::DestructValue(void* object) const
{
    DeleteContainer(object);
}

// The default is to have no dynamic values at all, not to have each of them at its own default.
void CDynamicPropertyProperty::SetToDefault(void* object) const
{
    DeleteContainer(object);
}

void CDynamicPropertyProperty::PostRead(void* object, bool referencesIgnored) const
{
    if (CDynamicValueContainer* container = Container(object))
        container->PostRead(referencesIgnored);
}

void CDynamicPropertyProperty::ValueToText(const void* object, CJString& out) const
{
    const CDynamicValueContainer* container = Container(object);
    if (container && container->GetCount())
        out.Format("%u", container->GetCount());
    else
        out.Empty();
}

// A container without values counts like none.
bool CDynamicPropertyProperty::ShouldSave(const void* object) const
{
    const CDynamicValueContainer* container = Container(object);
    return container && container->GetCount() > 0;
}

bool CDynamicPropertyProperty::IsDefault(const void* object) const
{
    return !ShouldSave(object);
}

// "Dynamic Properties=2", then the values as property lines in a block of their own.
void CDynamicPropertyProperty::WriteTextValue(const void* object, CFile& file) const
{
    const CDynamicValueContainer* container = Container(object);
    if (!container || !container->GetCount()) {
        file.NewLine("0");
        return;
    }
    CJString count;
    count.Format("%u", container->GetCount());
    file.NewLine(count.GetText());
    file.NewLine("{");
    file.Indent();
    // The count written above includes values that IsWrittenInText leaves out here. Three values
    // with one left out give "3" and a block of two, which ReadText accepts because it tests the
    // count only against zero.
    for (uint32_t i = 0; i < container->GetCount(); ++i) {
        const CProperty* property = container->GetDescriptor(i);
        const void* storage = container->GetStorage(i);
        if (property->IsWrittenInText(storage, file)) {
            property->WriteTextName(storage, file);
            property->WriteTextValue(storage, file);
        }
    }
    file.Unindent();
    file.NewLine("}");
}

// Replaces the whole set. The count on the name line only says whether a block follows; the
// block runs to its "}". Names the class does not know go to the owner's custom reader.
bool CDynamicPropertyProperty::ReadText(void* object, const CJString& text, CFile* file) const
{
    // The old values go before the text is examined, so they are lost even when reading fails.
    DeleteContainer(object);
    if (text.ToInt() == 0)
        return true;
    CObject* owner = static_cast<CObject*>(object);
    // The container stays in the object on each return below, also after a failure, with whatever
    // was read until then. Without a file there is no block to read, and the container stays
    // empty.
    Container(object) = new (__FILE__, __LINE__) CDynamicValueContainer;
    if (!file)
        return true;

    // Remembered before the line is read, so that a line that opens no block can be given back.
    int32_t position = file->Tell();
    CJString line;
    if (!file->ReadNonEmptyLine(line))
        return false;
    line.TrimLeft();
    if (line.GetAt(0) != '{') {
        file->Seek(uint32_t(position));     // no block: the line belongs to whoever reads next
        return false;
    }
    while (file->ReadNonEmptyLine(line)) {
        line.TrimLeft();
        if (line.GetAt(0) == '}')
            return true;
        // "Speed=12" has its sign at 5, which gives the name "Speed" and the value "12". A line
        // without a sign is skipped. The file goes along to ReadText because a value may continue
        // in a block of its own, whose lines must be consumed before this loop reads on. The
        // result is not checked, so a value that fails to read does not end the block.
        int32_t equals = line.Find('=');
        if (equals < 0)
            continue;
        CJString name = line.Mid(0, uint32_t(equals));
        CJString value = line.Mid(uint32_t(equals) + 1);
        name.MakeNarrow();
        CProperty* property = owner->GetDynamicPropertyRegistry()->FindByName(name.GetText());
        if (property)
            property->ReadText(owner->GetOrAddDynamicValue(property), value, file);
        else
            owner->ReadCustomProperties(name.GetText(), value, *file);
    }
    return false;                           // the file ended inside the block
}

// The layout is the count, then a name and a value for each entry. No value is left out, unlike in
// text, since ReadBinary reads exactly as many entries as the count says. A missing container is
// written as 0, like an empty one.
void CDynamicPropertyProperty::WriteBinary(const void* object, CFile& file) const
{
    const CDynamicValueContainer* container = Container(object);
    uint32_t count = container ? container->GetCount() : 0;
    file << count;
    for (uint32_t i = 0; i < count; ++i) {
        const CProperty* property = container->GetDescriptor(i);
        file << property->GetName();
        property->WriteBinary(container->GetStorage(i), file);
    }
}

// Fails on a count the remaining bytes cannot hold, on a name longer than 111 bytes or unknown to
// the class, on a name given twice and on a value that does not read.
bool CDynamicPropertyProperty::ReadBinary(void* object, CFile& file) const
{
    DeleteContainer(object);
    if (file.GetRemaining() < 4)
        return false;
    uint32_t count = 0;
    file >> count;
    if (count == 0)
        return true;
    // With 40 bytes left at most 10 entries can follow. Dividing the rest avoids the overflow of
    // count * 4, which in 32 bits would turn 0x40000000 into 0 and let it pass.
    if (count > file.GetRemaining() / 4)   // every entry holds at least its name's length
        return false;

    CObject* owner = static_cast<CObject*>(object);
    CDynamicValueContainer* container = new (__FILE__, __LINE__) CDynamicValueContainer;
    // Attached before the entries are read, so that a failure halfway leaves the values to the
    // object, and the next DeleteContainer releases them.
    Container(object) = container;
    for (uint32_t i = 0; i < count; ++i) {
        // Room for 111 characters and the terminating zero.
        char name[kMaxBinaryNameLength + 1];
        if (!file.ReadString(name, sizeof(name)))
            return false;
        CProperty* property = owner->GetDynamicPropertyRegistry()->FindByName(name);
        if (!property)
            return false;
        // Add instead of GetOrAdd, because its null reveals a repeated entry. A primary and an
        // alternative name that lead to the same descriptor also count as repeated.
        void* storage = container->Add(property);
        if (!storage || !property->ReadBinary(storage, file))
            return false;
    }
    return true;
}

// Only whether the object has a container travels; the values do not.
void CDynamicPropertyProperty::WriteBits(const void* object, CNetworkMessageStream& stream, const void*) const
{
    stream.WriteBool(Container(object) != nullptr);
}

// A container already present is kept with its values when the flag is set; a missing one is made
// empty. A cleared flag drops the container and every value in it.
bool CDynamicPropertyProperty::ReadBits(void* object, CNetworkMessageStream& stream) const
{
    bool hasContainer = false;
    stream.ReadBool(hasContainer);
    if (!hasContainer)
        DeleteContainer(object);
    else if (!Container(object))
        Container(object) = new (__FILE__, __LINE__) CDynamicValueContainer;
    return true;
}

void CDynamicPropertyProperty::LoadReferencedItems(void* object) const
{
    if (CDynamicValueContainer* container = Container(object))
        container->LoadReferencedItems();
}

void CDynamicPropertyProperty::SearchPropertyTree(void* object, CPropertyTreeSearchCallBack& callBack) const
{
    if (CDynamicValueContainer* container = Container(object))
        container->SearchPropertyTree(callBack);
}
