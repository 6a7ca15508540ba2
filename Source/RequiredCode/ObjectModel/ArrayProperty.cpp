// Arrays of values and arrays of owned objects.
#include "ArrayProperty.h"

#include "ByteOrder.h"
#include "Console.h"
#include "TrackedAllocator.h"
#include "File.h"
#include "MemoryPool.h"
#include "NetworkMessageStream.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "PerformanceMonitor.h"
#include "PropertyTypes.h"
#include "ReferencePatcher.h"
#include "ValueProperties.h"
#include "VirtualArray.h"

#include <assert.h>
#include <new>
#include <string.h>

namespace {

// Monitors are made on first use; the start-up registration below lists them in the monitor
// list before main, in this order, as every module's monitors are.
CPerformanceMonitor& SetCountMonitor()
{
    // A function-local static is built on the first call, so a count change made by another
    // module's static initialiser still finds its monitor constructed.
    static CPerformanceMonitor s_Monitor("ArrayProperty_SetCount", 1, 1000.0f);
    return s_Monitor;
}

CPerformanceMonitor& SetCountReallocMonitor()
{
    static CPerformanceMonitor s_Monitor("ArrayProperty_SetCount_Realloc", 0, 1000.0f);
    return s_Monitor;
}

const bool s_MonitorsRegistered = [] {
    SetCountMonitor();
    SetCountReallocMonitor();
    return true;
}();

// A reading pass may still wait to fill reference fields inside the elements: when elements move
// their pending fields follow them, and the fields of elements that are gone are never filled.
void MovePendingElements(const uint8_t* from, uint8_t* to, uint32_t count, uint32_t elementSize)
{
    // Callers pass the old and new byte ranges of elements that moved; an unchanged address or an
    // empty range leaves the patcher alone.
    if (count && from != to)
        CReferencePatcher::SMovePendingFields(from, size_t(count) * elementSize, to);
}

void DropPendingElements(const uint8_t* first, uint32_t count, uint32_t elementSize)
{
    if (count && first)
        CReferencePatcher::SDropPendingFields(first, size_t(count) * elementSize);
}

// Stored element names are read into a buffer of this size (names of at most 1023 bytes).
const uint32_t kElementNameCapacity = 1024;

// Whether count elements of elementSize bytes may be made for data that has `remaining` bytes
// left, each element taking at least minimumBytes of them.
// Whether count elements of elementSize bytes exceed what an array may hold (or a 32-bit count).
bool ExceedsArrayLimit(uint64_t count, uint32_t elementSize)
{
    // Dividing the limit by the element size avoids a product that could overflow. An element size
    // of 0 skips the byte limit and leaves only the 32-bit bound on the count.
    return count > 0xFFFFFFFFu || (elementSize && count > kMaxArrayPropertyBytes / elementSize);
}

bool IsPlausibleCount(uint64_t count, uint32_t elementSize, uint64_t remaining, uint32_t minimumBytes)
{
    // The limit test comes first because it bounds count to 32 bits, so the product below fits in
    // 64 bits. For example, 10 elements of at least 4 bytes each need 40 remaining bytes: 39 left
    // refuses the count, 40 accepts it. A count of 0 passes even with nothing left.
    if (ExceedsArrayLimit(count, elementSize))
        return false;
    return count * minimumBytes <= remaining;
}

void ReportImplausibleCount(const CProperty* property, const char* what, int64_t count)
{
    CJString text;
    text.Format("The array \"%s\" read from \"%s\" declares %lld %s, more than the data can hold; "
                "the count was ignored.", property->GetName(), GetReferencingSource().GetText(),
                (long long)count, what);
    DebugPrint(text.GetText());
}

// An array read from a file holds exactly the items the file gives: a declared count only sizes
// the storage ahead. Slots the file never filled (default values, null objects) would reach code
// that takes every element for real, so they are dropped; in a user file, where a count that
// promises more than is there means a truncated or edited file, the read is damaged as well.
void NoteMissingItems(const CProperty* property, uint32_t declared, uint32_t given)
{
    // Outside a user-file read the shortfall goes unreported. Both text readers trim the array
    // themselves after this call, whichever way it goes.
    if (!CUserFileReadScope::SGetActive())
        return;
    CJString source(GetReferencingSource());
    if (source.IsWide())
        source.MakeNarrow();
    CJString text;
    text.Format("the array \"%s\" declares %u items but holds %u", property->GetName(), declared, given);
    ReportObjectReadDamage("Fatal Error", text.GetText());
}

// The line without its leading tabs, blanks, CR and LF.
CJString TrimLeading(const CJString& line)
{
    unsigned int length = line.GetLength();
    // Two tabs followed by "Item Count=3" give first = 2 and the result "Item Count=3". The length
    // test in the loop keeps the unchecked character access in range, also for an empty line.
    unsigned int first = 0;
    while (first < length) {
        uint16_t c = line.GetAtUnchecked(first);
        if (c != '\t' && c != ' ' && c != '\r' && c != '\n')
            break;
        ++first;
    }
    return first ? line.Mid(first) : line;
}

// Compares without regard to case, against the name and then the alternative name. The alternative
// counts only when it is set; otherwise a line such as "=5", whose name part is empty, would match
// every property that has none.
bool NameMatches(const CProperty* property, const char* name)
{
    if (!name)
        return false;
    return property->GetNameString().CompareNoCase(name) == 0
        || (property->GetAlternativeName().IsNotEmpty() && property->GetAlternativeName().CompareNoCase(name) == 0);
}

bool StreamOmitsDefaults(CFile& file)
{
    return file.IsTrackingReferences() || file.IsOmittingDefaults();
}

// A stored element name: a binary string of at most 1023 bytes.
bool ReadElementName(CFile& file, char (&name)[kElementNameCapacity])
{
    return file.ReadString(name, kElementNameCapacity);
}

// The name goes out as narrow text because the reader takes it into a char buffer. A wide name is
// converted in the local copy, so the list's own string stays as it is.
void WriteElementName(CFile& file, CVirtualArray* names, uint32_t index)
{
    CJString name = names->GetNameString(index);
    if (name.IsWide())
        name.MakeNarrow();
    file << name.GetText();
}

} // namespace

// Without a capacity field the count stands in for the capacity, as such storage holds exactly its
// elements. Code that needs the old capacity must therefore read it before it changes the count.
uint32_t CArrayPropertyLayout::Capacity(const void* object) const
{
    if (!HasCapacity())
        return Count(object);
    return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(object) + m_CapacityOffset);
}

// Does nothing for a layout without a capacity field, so callers can set the capacity
// unconditionally after each change of storage.
void CArrayPropertyLayout::SetCapacity(void* object, uint32_t capacity) const
{
    if (HasCapacity())
        *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(object) + m_CapacityOffset) = capacity;
}

// Slots are found as data + index * elementSize and handed straight to the element descriptor. A
// descriptor of another size, or with an offset of its own inside the slot, would work on the
// wrong bytes, so the program ends here instead.
void CheckArrayElementSize(const CProperty* element, uint32_t elementSize, const char* arrayName)
{
    if (element && element->GetLayoutSize() == elementSize && element->GetValueOffset() == 0)
        return;
    CJString text;
    text.Format("The element descriptor of the array \"%s\" does not describe its %u-byte elements.",
                arrayName, elementSize);
    ExitPropertyProgrammingError(text.GetText());
}

// =============================================================================================
// CArrayPropertyBase
// =============================================================================================

bool CArrayPropertyBase::ReadBinaryCount(CFile& file, uint32_t plainBytes, uint32_t namedBytes,
                                         uint32_t* stored, uint32_t* count) const
{
    // Gives two numbers: stored, how many elements the data holds, and count, how many the array
    // is to have. They differ only with a names list: 3 stored elements and a list of 10 names
    // give stored = 3 and count = 10, and the slots not named in the data keep their defaults.
    uint8_t bytes[4];
    if (!ReadPropertyBytes(file, bytes, 4))
        return false;
    *stored = ReadBE32(bytes);
    *count = m_pNames ? m_pNames->GetCount() : *stored;
    // The stored count is measured against the bytes left in the file. The array's own count may
    // come from the names list instead, which the file's size says nothing about, so it is tested
    // only against the array limit.
    if (!IsPlausibleCount(*stored, m_ElementSize, file.GetRemaining(), m_pNames ? namedBytes : plainBytes)
        || !IsPlausibleCount(*count, m_ElementSize, kMaxArrayPropertyBytes, 1)) {
        ReportImplausibleCount(this, "elements", *stored);
        return false;
    }
    return true;
}

bool CArrayPropertyBase::ReadBinaryElements(void* object, CFile& file, uint32_t stored, uint32_t count) const
{
    if (!m_pNames) {
        // Without names the elements are identified by their order alone, and count equals the
        // stored number. The first element that fails ends the read; those before it keep what
        // they were given.
        for (uint32_t i = 0; i < count; ++i)
            if (!ReadBinaryElement(object, i, file))
                return false;
        return true;
    }
    char name[kElementNameCapacity];
    for (uint32_t i = 0; i < stored; ++i) {
        if (!ReadElementName(file, name))
            return false;
        // Named elements may come in any order, and a name met twice is read into the same slot
        // again. An unknown name fails the whole read: the binary form stores no element size, so
        // there is no way to step over its value. The text form, by contrast, can pass over such a
        // line.
        int32_t index = m_pNames->FindIndex(name, -1);
        if (index < 0 || uint32_t(index) >= count)
            return false;
        if (!ReadBinaryElement(object, uint32_t(index), file))
            return false;
    }
    return true;
}

// The descriptor's own value offset is that of the count field; the data and capacity are reached
// through the layout. With a names list the number of elements follows the list, so the count is
// not editable.
CArrayPropertyBase::CArrayPropertyBase(const char* name, const CArrayPropertyLayout& layout, int32_t editMode,
                                       uint32_t elementSize, CVirtualArray* names, const char* kind)
    : CProperty(name, nullptr, layout.m_CountOffset, uint32_t(sizeof(uint32_t)), editMode),
      m_Layout(layout),
      m_ElementSize(elementSize),
      m_pNames(names),
      m_EditableCount(names == nullptr),
      m_pKind(kind)
{
}

// Treats the fields as raw memory and frees nothing. On an array that still owns storage this
// would lose the block, so DestructValue has to run first.
void CArrayPropertyBase::ConstructValue(void* object) const
{
    m_Layout.Data(object) = nullptr;
    m_Layout.Count(object) = 0;
    m_Layout.SetCapacity(object, 0);
}

// The text of an array is its element count alone. SetValueFromFormulaText takes the same form
// back: it reads without a file, and text without a file is a count.
void CArrayPropertyBase::ValueToText(const void* object, CJString& out) const
{
    out.Format("%d", int(GetCount(object)));
}

bool CArrayPropertyBase::IsDefault(const void* object) const
{
    return GetCount(object) == 0;
}

void CArrayPropertyBase::ExitNotAnElement() const
{
    CJString text;
    text.Format("The %s \"%s\" cannot be the element of an array.", m_pKind, GetName());
    ExitPropertyProgrammingError(text.GetText());
}

// An array cannot itself be allocated as an element value: both storage calls end the program with
// the descriptor's kind and name. There is no return statement, so this relies on the exit not
// coming back.
void* CArrayPropertyBase::AllocateValueArray(uint32_t, const char*, int) const
{
    ExitNotAnElement();
}

void CArrayPropertyBase::FreeValueArray(void*) const
{
    ExitNotAnElement();
}

void CArrayPropertyBase::SetValueFromFormulaText(void* object, const CJString& text) const
{
    ReadText(object, text, nullptr);
}

// =============================================================================================
// CPropertyArrayProperty
// =============================================================================================

CPropertyArrayProperty::CPropertyArrayProperty(const char* name, uint32_t countOffset, uint32_t countSize,
                                               uint32_t capacityOffset, uint32_t capacitySize,
                                               uint32_t dataOffset, uint32_t dataSize,
                                               uint32_t layoutOffset, uint32_t layoutSize, const char* memberName,
                                               bool usePools, CProperty* element, int32_t editMode,
                                               CVirtualArray* names)
    : CArrayPropertyBase(name, CArrayPropertyLayout{ countOffset, capacityOffset, capacitySize, dataOffset, dataSize },
                         editMode, element->GetLayoutSize(), names, "array"),
      m_UsePools(usePools)
{
    // Slot access reads the count as a 32-bit value and the data as a plain pointer, so members of
    // other sizes cannot be described by this class.
    assert(countSize == sizeof(uint32_t) && dataSize == sizeof(void*));
    (void)countSize;                            // only the assertion reads it
    assert(!usePools || capacitySize != 0);     // pooled blocks are freed by their capacity
    SetLayout(layoutOffset, layoutSize);
    SetMemberName(memberName);
    Initialise(element);
}

// This form describes an array without a capacity member. Its storage fits exactly, so every
// change of the count moves the elements to a new block, and it does not use the pools.
CPropertyArrayProperty::CPropertyArrayProperty(const char* name, uint32_t countOffset, uint32_t countSize,
                                               uint32_t dataOffset, uint32_t dataSize, CProperty* element,
                                               int32_t editMode, CVirtualArray* names)
    : CArrayPropertyBase(name, CArrayPropertyLayout{ countOffset, 0, 0, dataOffset, dataSize },
                         editMode, element->GetLayoutSize(), names, "array"),
      m_UsePools(0)
{
    assert(countSize == sizeof(uint32_t) && dataSize == sizeof(void*));
    (void)countSize;                            // only the assertion reads it
    Initialise(element);
}

// Takes ownership of the element descriptor, which the destructor deletes. Its offset must be 0
// because it is given slot addresses. By default the text form has the "Array" block around the
// elements and a count line inside it.
void CPropertyArrayProperty::Initialise(CProperty* element)
{
    assert(element->GetValueOffset() == 0);
    m_pElement = element;
    m_pElement->SetElement(false);
    m_CountLine = 1;
    m_Wrapper = 1;
    m_pSeparator = nullptr;
}

// The element descriptor is cloned because each array descriptor deletes its own; a shared pointer
// would be deleted twice. The separator text is shared, so it must outlive both copies.
CPropertyArrayProperty::CPropertyArrayProperty(const CPropertyArrayProperty& other)
    : CArrayPropertyBase(other),
      m_pElement(other.m_pElement->Clone()),
      m_UsePools(other.m_UsePools),
      m_CountLine(other.m_CountLine),
      m_Wrapper(other.m_Wrapper),
      m_pSeparator(other.m_pSeparator)
{
}

CPropertyArrayProperty::~CPropertyArrayProperty()
{
    delete m_pElement;
}

CProperty* CPropertyArrayProperty::Clone() const
{
    return new (__FILE__, __LINE__) CPropertyArrayProperty(*this);
}

void* CPropertyArrayProperty::GetElement(void* object, uint32_t index) const
{
    // The assertion allows any slot within the capacity, but only those below the count hold
    // constructed values. Callers must keep to the count themselves.
    assert(index < GetCapacity(object));
    return m_Layout.Data(object) + size_t(index) * m_ElementSize;
}

const void* CPropertyArrayProperty::GetElement(const void* object, uint32_t index) const
{
    assert(index < GetCapacity(object));
    return m_Layout.Data(object) + size_t(index) * m_ElementSize;
}

// ---- storage --------------------------------------------------------------------------------

uint8_t* CPropertyArrayProperty::AllocateStorage(uint32_t capacity) const
{
    // An empty array has a null data pointer rather than an empty block, and ReleaseStorage
    // accepts null in return.
    if (capacity == 0)
        return nullptr;
    if (ExceedsArrayLimit(capacity, m_ElementSize))
        ExitOutOfMemory();
    uint64_t bytes = uint64_t(capacity) * m_ElementSize;
    // Storage must go back the way it came: pooled blocks by their byte size, the others through
    // the element descriptor. That is why ReleaseStorage needs the capacity the block was made
    // with, not the current count.
    if (m_UsePools)
        return static_cast<uint8_t*>(GetMemoryPoolArray()->Allocate(size_t(bytes), __FILE__, __LINE__));
    return static_cast<uint8_t*>(m_pElement->AllocateValueArray(capacity, __FILE__, __LINE__));
}

void CPropertyArrayProperty::ReleaseStorage(uint8_t* storage, uint32_t capacity) const
{
    if (!storage)
        return;
    if (m_UsePools)
        GetMemoryPoolArray()->Free(storage, size_t(capacity) * m_ElementSize);
    else
        m_pElement->FreeValueArray(storage);
}

// The slot is raw memory when this is called. ConstructValue has to come first, since SetToDefault
// works on a value that already exists and would otherwise act on leftover bytes.
void CPropertyArrayProperty::ConstructDefault(uint8_t* slot) const
{
    m_pElement->ConstructValue(slot);
    m_pElement->SetToDefault(slot);
}

// Elements move as raw bytes (MoveValue); only the removed ones are destructed and only the new
// ones constructed.
void CPropertyArrayProperty::SetCount(void* object, uint32_t n, int32_t position, bool exact) const
{
    CMonitorScope timing(SetCountMonitor());
    uint32_t c = GetCount(object);
    if (n == c)
        return;
    // The capacity is read before anything changes. For a layout without a capacity field it is
    // the old count, and the old block is released by it further down.
    uint32_t k = GetCapacity(object);
    bool growing = n > c;
    uint32_t changed = growing ? n - c : c - n;
    uint32_t limit = growing ? c : n;           // the last position an insertion or removal may start at
    // A negative or too large position means the end. Growing from 5 to 7 at position 2 opens
    // slots 2 and 3. Shrinking from 5 to 3 at position 4 is clamped to 3, so that slots 3 and 4 go
    // and the removed range never runs past the old count.
    uint32_t at = (position < 0 || uint32_t(position) > limit) ? limit : uint32_t(position);

    uint64_t wanted;
    if (!m_Layout.HasCapacity() || exact) {
        wanted = n;
    } else {
        // A sufficient capacity is kept, a short one becomes twice the new count: capacity 8 and 9
        // elements give 18. Storage shrinks only when it is above 20 and less than a sixteenth is
        // used: capacity 400 and 20 elements give 20 + 1 = 21, while capacity 20 stays even for an
        // empty array.
        wanted = k;
        if (n < k / 16 && k > 20)
            wanted = n + n / 16;
        if (k < n)
            wanted = uint64_t(n) * 2;
        if (ExceedsArrayLimit(wanted, m_ElementSize))
            wanted = n;         // no spare room near the limit
    }
    // The conversion loses nothing: wanted is either n itself or a value that passed the limit
    // test, which includes the 32-bit bound. If n itself is over the limit, AllocateStorage ends
    // the program.
    uint32_t newCapacity = uint32_t(wanted);
    uint8_t* data = m_Layout.Data(object);

    // In-place change. Without a capacity field k equals the old count, which differs from n here,
    // so such arrays take the other branch.
    if (newCapacity == k && m_Layout.HasCapacity()) {
        if (growing) {
            // Works from the last element down because the old and new ranges overlap. With 5
            // elements and 2 inserted at 2, the moves are 4 to 6, 3 to 5 and 2 to 4; ascending
            // order would overwrite element 4 before it was moved.
            for (uint32_t i = c; i-- > at;)
                m_pElement->MoveValue(data + size_t(i + changed) * m_ElementSize, data + size_t(i) * m_ElementSize);
            MovePendingElements(data + size_t(at) * m_ElementSize, data + size_t(at + changed) * m_ElementSize,
                                c - at, m_ElementSize);
            // The opened slots still hold the bytes of elements that now live further up. They are
            // constructed afresh without being destructed, since destructing them would release
            // what the moved elements own.
            for (uint32_t i = at; i < at + changed; ++i)
                ConstructDefault(data + size_t(i) * m_ElementSize);
        } else {
            for (uint32_t i = at; i < at + changed; ++i)
                m_pElement->DestructValue(data + size_t(i) * m_ElementSize);
            // Ascending order suits a move towards the front: each target slot has been destructed
            // or already moved away. The slots left behind at the end become raw spare capacity
            // and are not destructed.
            for (uint32_t i = at + changed; i < c; ++i)
                m_pElement->MoveValue(data + size_t(i - changed) * m_ElementSize, data + size_t(i) * m_ElementSize);
            // The removed slots' fields must be dropped before the tail's fields move into the
            // same addresses. In the other order the drop would also take the fields of the
            // elements just moved there.
            DropPendingElements(data + size_t(at) * m_ElementSize, changed, m_ElementSize);
            MovePendingElements(data + size_t(at + changed) * m_ElementSize, data + size_t(at) * m_ElementSize,
                                c - at - changed, m_ElementSize);
        }
    } else {
        CMonitorScope reallocTiming(SetCountReallocMonitor());
        // The new block is made while the old one still exists, because the kept elements are
        // moved straight across. A new capacity of 0 gives a null block, and then there is nothing
        // left to move.
        uint8_t* block = AllocateStorage(newCapacity);
        for (uint32_t i = 0; i < at; ++i)
            m_pElement->MoveValue(block + size_t(i) * m_ElementSize, data + size_t(i) * m_ElementSize);
        if (growing) {
            for (uint32_t i = at; i < c; ++i)
                m_pElement->MoveValue(block + size_t(i + changed) * m_ElementSize, data + size_t(i) * m_ElementSize);
            for (uint32_t i = at; i < at + changed; ++i)
                ConstructDefault(block + size_t(i) * m_ElementSize);
        } else {
            // Only the removed elements are destructed. The kept ones now live in the new block as
            // the same bytes, so destructing their old slots as well would release what they own.
            for (uint32_t i = at; i < at + changed; ++i)
                m_pElement->DestructValue(data + size_t(i) * m_ElementSize);
            for (uint32_t i = at + changed; i < c; ++i)
                m_pElement->MoveValue(block + size_t(i - changed) * m_ElementSize, data + size_t(i) * m_ElementSize);
        }
        // The kept elements' fields follow them; whatever else lay in the old storage is gone.
        MovePendingElements(data, block, at, m_ElementSize);
        // The tail starts at the insertion point when growing and behind the removed range when
        // shrinking. Going from 5 to 3 at position 1, changed is 2 and tail is 3, so the fields of
        // slots 3 and 4 follow to slots 1 and 2.
        uint32_t tail = growing ? at : at + changed;
        MovePendingElements(data + size_t(tail) * m_ElementSize, block + size_t(growing ? at + changed : at) * m_ElementSize,
                            c - tail, m_ElementSize);
        // This covers the whole old block, so it has to follow both moves and precede the release.
        // A field left pending here would later be filled in freed memory.
        DropPendingElements(data, k, m_ElementSize);
        ReleaseStorage(data, k);
        m_Layout.Data(object) = block;
    }
    m_Layout.Count(object) = n;
    m_Layout.SetCapacity(object, newCapacity);
}

// Appends one default element and returns its slot. The pointer holds only until the next change
// of the count, which may move the elements to another block.
void* CPropertyArrayProperty::AddElement(void* object) const
{
    SetCount(object, GetCount(object) + 1);
    return GetElement(object, GetCount(object) - 1);
}

// ---- the protocol ---------------------------------------------------------------------------

void CPropertyArrayProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    if (destination == source && sourceProperty == this)
        return;
    const CPropertyArrayProperty* from = static_cast<const CPropertyArrayProperty*>(sourceProperty);
    uint32_t count = from->GetCount(source);
    // Emptying first destructs the old elements, so that each element is copied into a freshly
    // made default and nothing of the previous value remains. The source count is read before
    // this.
    SetCount(destination, 0);
    SetCount(destination, count);
    for (uint32_t i = 0; i < count; ++i)
        m_pElement->CopyValue(GetElement(destination, i), from->GetElement(source, i), from->m_pElement);
}

// The other property is taken to be a value array as well; the cast does not check it. Each side
// reads its elements through its own descriptor, so the two layouts may differ.
bool CPropertyArrayProperty::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    const CPropertyArrayProperty* other = static_cast<const CPropertyArrayProperty*>(propertyOfB);
    uint32_t count = GetCount(a);
    if (count != other->GetCount(b))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!m_pElement->IsEqual(GetElement(a, i), other->GetElement(b, i), other->m_pElement))
            return false;
    return true;
}

void CPropertyArrayProperty::DestructValue(void* object) const
{
    // Count and capacity are read before they are cleared, because a layout without a capacity
    // field derives one from the other. Values exist only below the count, while the storage is
    // released by its capacity. The fields are left as a valid empty array.
    uint32_t count = GetCount(object);
    uint32_t capacity = GetCapacity(object);
    uint8_t* data = m_Layout.Data(object);
    for (uint32_t i = 0; i < count; ++i)
        m_pElement->DestructValue(data + size_t(i) * m_ElementSize);
    m_Layout.Count(object) = 0;
    m_Layout.SetCapacity(object, 0);
    DropPendingElements(data, capacity, m_ElementSize);
    ReleaseStorage(data, capacity);
    m_Layout.Data(object) = nullptr;
}

void CPropertyArrayProperty::SetToDefault(void* object) const
{
    // Going through 0 makes the elements new ones: a direct change to the same count would return
    // at once and leave the old values. With a names list the default is one default element for
    // each name.
    SetCount(object, 0);
    if (m_pNames)
        SetCount(object, m_pNames->GetCount());
}

void CPropertyArrayProperty::PostRead(void* object, bool referencesIgnored) const
{
    uint32_t count = GetCount(object);
    for (uint32_t i = 0; i < count; ++i)
        m_pElement->PostRead(GetElement(object, i), referencesIgnored);
}

bool CPropertyArrayProperty::ReadText(void* object, const CJString& text, CFile* file) const
{
    // The null name lets any array accept the "Array" value, and the position -1 switches off the
    // check in ReadLine that takes an element back.
    return ReadLine(object, nullptr, text, file, -1);
}

bool CPropertyArrayProperty::ShouldSave(const void* object) const
{
    return GetCount(object) != 0 || GetSaveWhenEmpty();
}

// ---- text form ------------------------------------------------------------------------------

void CPropertyArrayProperty::WriteTextName(const void* object, CFile& file) const
{
    // Without the wrapper no line belongs to the array itself: each element writes its own name at
    // the owner's level, and ReadLine takes such lines one by one.
    if (m_Wrapper)
        CProperty::WriteTextName(object, file);
}

void CPropertyArrayProperty::WriteTextValue(const void* object, CFile& file) const
{
    if (!m_Wrapper) {
        WriteElements(object, file);
        return;
    }
    file.NewLine("Array");
    file.NewLine("{");
    file.Indent();
    uint32_t count = GetCount(object);
    // The count line lets the reader size the storage once instead of growing it line by line. It
    // is left out below 2 elements, where it would save nothing, and with a names list, which sets
    // the size itself.
    if (!m_pNames && m_CountLine && count >= 2) {
        CJString line;
        line.Format("%s=%d", "Item Count", int(count));
        file.NewLine(line.GetText());
    }
    WriteElements(object, file);
    file.Unindent();
    file.NewLine("}");
}

void CPropertyArrayProperty::WriteElements(const void* object, CFile& file) const
{
    uint32_t count = GetCount(object);
    // Defaults are left out only with a names list, where each line says which slot it is for.
    // Without names an element is known by its order, so a missing one would shift all that
    // follow.
    bool omitDefaults = m_pNames && StreamOmitsDefaults(file);
    for (uint32_t i = 0; i < count; ++i) {
        const void* element = GetElement(object, i);
        if (omitDefaults && m_pElement->IsDefault(element))
            continue;
        if (m_pSeparator)
            file.NewLine(m_pSeparator);
        if (m_pNames) {
            file.WriteString(m_pNames->GetNameString(i));
            file.WriteText("=");
        } else {
            m_pElement->WriteTextName(element, file);
        }
        m_pElement->WriteTextValue(element, file);
    }
}

// Text from the editor or a paste (no file) is the element count.
bool CPropertyArrayProperty::SetCountFromText(void* object, const CJString& text, CFile* file) const
{
    int64_t count = text.ToInt();
    uint64_t remaining = file ? file->GetRemaining() : kMaxArrayPropertyBytes;
    // Negative values are refused before the conversion to unsigned, which would turn them into
    // huge counts. With a file, each element must have at least one byte left: "Item Count=60" is
    // refused when 50 bytes remain.
    if (count < 0 || !IsPlausibleCount(uint64_t(count), m_ElementSize, remaining, 1)) {
        ReportImplausibleCount(this, "elements", count);
        return false;
    }
    SetCount(object, uint32_t(count));
    return true;
}

bool CPropertyArrayProperty::ReadLine(void* object, const char* name, const CJString& value, CFile* file,
                                      int32_t linePosition) const
{
    if (!file)
        return SetCountFromText(object, value, nullptr);
    // With a matching name or none, the value "Array" starts a block, and the block reader takes
    // the lines that follow. Any other line is treated below as one element written at the owner's
    // level.
    if ((!name || NameMatches(this, name)) && value.CompareNoCase("Array") == 0) {
        ReadBlock(object, *file);
        return true;
    }
    // A named element met at the owner's level goes to its own slot, as inside the block: an
    // array with a names list never holds more elements than there are names.
    if (m_pNames && name) {
        int32_t index = m_pNames->FindIndex(CJString(name), -1);
        if (index < 0)
            return false;
        // The array may hold fewer elements than the list has names, so it grows just far enough
        // for this slot. The slots in between are made with default values.
        if (uint32_t(index) >= GetCount(object))
            SetCount(object, uint32_t(index) + 1);
        return m_pElement->ReadText(GetElement(object, uint32_t(index)), value, file);
    }
    // An element line at the owner's level (an array without the wrapper). An element that
    // takes nothing from the line (a held object that cannot place it) is taken back and the
    // line passed over, so that the owner never meets the same line again.
    uint32_t before = GetCount(object);
    void* element = AddElement(object);
    bool read = m_pElement->ReadLine(element, name, value, file, linePosition);
    // A file position at or before the line's start means the element consumed nothing. The
    // element just added is the last one, so returning to the former count removes exactly it;
    // then the line is read and discarded.
    if (linePosition >= 0 && file->Tell() <= linePosition) {
        SetCount(object, before);
        CJString skipped;
        file->Seek(uint32_t(linePosition));
        file->ReadLine(skipped);
        return false;
    }
    return read;
}

// The lines after "Array": the "{", then element lines up to the "}" at depth 0, an empty line
// or the end of the file. Lines the array does not understand are ignored.
void CPropertyArrayProperty::ReadBlock(void* object, CFile& file) const
{
    // Without names the block replaces the contents. With names the existing elements stay, as a
    // block may leave out names and those slots keep the values they had.
    if (!m_pNames)
        SetCount(object, 0);
    CJString line;
    // Consumes the line with the opening brace, whatever it holds, so depth 0 already means inside
    // the block.
    if (!file.ReadLine(line))
        return;
    int32_t depth = 0;
    uint32_t next = 0;
    int64_t declared = -1;      // the last count the block declared; -1 for none
    while (file.ReadLine(line)) {
        if (line.IsEmpty())
            break;
        CJString trimmed = TrimLeading(line);
        uint16_t first = trimmed.GetAt(0);
        // Counts the braces of nested blocks that no element reader consumed, so that their
        // closing brace does not end the array: an inner "{" gives depth 1, its "}" returns to 0,
        // and the next "}" ends the block.
        if (first == '{') {
            ++depth;
            continue;
        }
        if (first == '}') {
            if (depth == 0)
                break;
            --depth;
            continue;
        }
        // The line is split at its first "=", so "Name=a=b" has the value "a=b". Lines without one
        // are passed over.
        int equals = trimmed.Find(uint16_t('='));
        if (equals < 0)
            continue;
        CJString lineName = trimmed.Mid(0, unsigned(equals));
        CJString lineValue = trimmed.Mid(unsigned(equals) + 1);
        if (lineName.CompareNoCase("Item Count") == 0 || lineName.CompareNoCase("Array Count") == 0) {
            // A names list fixes the count; a declared count only pre-sizes an array without one.
            if (!m_pNames && SetCountFromText(object, lineValue, &file))
                declared = int64_t(GetCount(object));
            continue;
        }
        if (m_pNames) {
            int32_t index = m_pNames->FindIndex(lineName, -1);
            if (index < 0)
                continue;
            if (uint32_t(index) >= GetCount(object))
                SetCount(object, uint32_t(index) + 1);
            m_pElement->ReadText(GetElement(object, uint32_t(index)), lineValue, &file);
        } else if (NameMatches(m_pElement, lineName.GetText())) {
            // Elements fill the slots in order. When no count was declared, or fewer than there
            // are lines, the array grows by one for each further element.
            if (next >= GetCount(object))
                SetCount(object, next + 1);
            m_pElement->ReadText(GetElement(object, next), lineValue, &file);
            ++next;
        }
    }
    // For example, "Item Count=5" followed by 3 elements leaves 5 slots and next = 3; the
    // shortfall is noted and the two untouched slots are removed. With names the unmentioned slots
    // are meant to stay.
    if (!m_pNames && GetCount(object) > next) {
        if (declared > int64_t(next))
            NoteMissingItems(this, uint32_t(declared), next);
        SetCount(object, next);
    }
}

void CPropertyArrayProperty::WriteXml(const void* object, CFile& file) const
{
    uint32_t count = GetCount(object);
    for (uint32_t i = 0; i < count; ++i)
        m_pElement->WriteXml(GetElement(object, i), file);
}

// ---- binary form ----------------------------------------------------------------------------

void CPropertyArrayProperty::WriteBinary(const void* object, CFile& file) const
{
    uint32_t count = GetCount(object);
    file << count;
    for (uint32_t i = 0; i < count; ++i) {
        // Unlike the text form, every element is written here, defaults included, since the count
        // in front promises that many. A name precedes its value, the order in which
        // ReadBinaryElements takes them.
        if (m_pNames)
            WriteElementName(file, m_pNames, i);
        m_pElement->WriteBinary(GetElement(object, i), file);
    }
}

// Every stored element takes at least one byte, a named one at least the four of its name's
// length: a count beyond that cannot be right and fails the read before anything is allocated.
bool CPropertyArrayProperty::ReadBinary(void* object, CFile& file) const
{
    uint32_t stored, count;
    if (!ReadBinaryCount(file, 1, 4, &stored, &count))
        return false;
    SetCount(object, 0);
    // The final size is known, so exactly that much storage is asked for. The elements exist with
    // default values before any is read; if the read fails part way, the array still has count
    // valid elements.
    SetCount(object, count, -1, true);
    return ReadBinaryElements(object, file, stored, count);
}

bool CPropertyArrayProperty::ReadBinaryElement(void* object, uint32_t index, CFile& file) const
{
    return m_pElement->ReadBinary(GetElement(object, index), file);
}

// ---- bit form -------------------------------------------------------------------------------

void CPropertyArrayProperty::WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const
{
    // The value -1 for no reference equals no count, so the count is sent and no element carries
    // an equality flag. With 3 reference elements and 5 here, the count is sent, elements 0 to 2
    // have a flag and their bits only if they differ, and elements 3 and 4 are bits alone.
    int64_t referenceCount = reference ? int64_t(GetCount(reference)) : -1;
    uint32_t count = GetCount(object);
    bool countsEqual = referenceCount == int64_t(count);
    stream.WriteBool(countsEqual);
    if (!countsEqual)
        stream.WriteUint32(count);
    for (uint32_t i = 0; i < count; ++i) {
        const void* element = GetElement(object, i);
        if (int64_t(i) < referenceCount) {
            const void* referenceElement = GetElement(reference, i);
            bool equal = m_pElement->IsEqual(element, referenceElement, m_pElement);
            stream.WriteBool(equal);
            if (!equal)
                m_pElement->WriteBits(element, stream, referenceElement);
        } else {
            m_pElement->WriteBits(element, stream, nullptr);
        }
    }
}

// The receiver's own elements are the reference: it must hold what the sender's reference held.
bool CPropertyArrayProperty::ReadBits(void* object, CNetworkMessageStream& stream) const
{
    // The old count decides which elements have a flag in the stream, so it must be taken before
    // the array is resized. Data written without a reference therefore has to be read into an
    // empty array.
    uint32_t oldCount = GetCount(object);
    bool countsEqual = false;
    stream.ReadBool(countsEqual);
    if (!countsEqual) {
        uint32_t count = 0;
        if (!stream.ReadUint32(count))
            return false;
        // Every element takes at least one bit (its flag or its value): a count beyond the
        // bits left cannot be right, and nothing is allocated for it.
        if (!IsPlausibleCount(count, m_ElementSize, stream.GetBitsLeft(), 1)) {
            ReportImplausibleCount(this, "elements", count);
            return false;
        }
        // The resize happens at the end and keeps the elements both counts share. This matters
        // because an element flagged as equal sends no value: the one already here is the result.
        SetCount(object, count);
    }
    uint32_t count = GetCount(object);
    for (uint32_t i = 0; i < count; ++i) {
        bool equal = false;
        if (i < oldCount)
            stream.ReadBool(equal);
        if (!equal && !m_pElement->ReadBits(GetElement(object, i), stream))
            return false;
    }
    return true;
}

// ---- the rest -------------------------------------------------------------------------------

bool CPropertyArrayProperty::CheckSubDescriptors(CArrayPOD<CProperty*>& descriptors)
{
    // The element descriptor takes over the array's source location, so a message about it points
    // to the array's declaration. Since the array deletes this descriptor, one that is already in
    // the list fails the check.
    m_pElement->SetSourceLocation(GetSourceFile(), GetSourceLine());
    return !descriptors.Contains(m_pElement);
}

bool CPropertyArrayProperty::MatchesName(const char* name) const
{
    // With a names list the item names are what counts, otherwise the element's name. Without the
    // wrapper the element's lines stand at the owner's level, so whatever the element itself
    // recognises has to match as well.
    if (!m_pNames) {
        if (m_pElement->GetNameString().CompareNoCase(name) == 0)
            return true;
    } else if (m_pNames->FindIndex(name, -1) >= 0) {
        return true;
    }
    return !m_Wrapper && m_pElement->MatchesName(name);
}

void CPropertyArrayProperty::LoadReferencedItems(void* object) const
{
    uint32_t count = GetCount(object);
    for (uint32_t i = 0; i < count; ++i)
        m_pElement->LoadReferencedItems(GetElement(object, i));
}

void CPropertyArrayProperty::SearchPropertyTree(void* object, CPropertyTreeSearchCallBack& callBack) const
{
    uint32_t count = GetCount(object);
    for (uint32_t i = 0; i < count; ++i)
        m_pElement->SearchPropertyTree(GetElement(object, i), callBack);
}

// Only the slots below the count hold values: the spare capacity beyond it is raw storage that
// no element was ever constructed in, so nothing there may be validated.
bool CPropertyArrayProperty::Validate(void* object) const
{
    // Asks the element descriptor first, so that arrays of elements without any check are not
    // walked. The walk ends at the first element that fails, and the later ones are not validated.
    if (!m_pElement->NeedsValidate())
        return true;
    uint32_t count = GetCount(object);
    bool result = true;
    for (uint32_t i = 0; i < count && result; ++i)
        result = m_pElement->Validate(GetElement(object, i));
    return result;
}

bool CPropertyArrayProperty::NeedsValidate() const
{
    return m_pElement->NeedsValidate();
}

// =============================================================================================
// Blocks of objects
// =============================================================================================

// The class record's CreateArray makes the block with the array form of new, which keeps the
// element count in a word just in front of the first element; the block starts at that word.
void DestroyObjectArrayBlock(CObject* first, uint32_t count, uint32_t elementSize)
{
    if (!first)
        return;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(first);
    // Steps by the real element size, because plain indexing would step by the size of CObject.
    // Three elements of 40 bytes are at 0, 40 and 80. The count must be the capacity of the block,
    // since the array form of new constructed every slot.
    for (uint32_t i = 0; i < count; ++i)
        reinterpret_cast<CObject*>(bytes + size_t(i) * elementSize)->~CObject();
    operator delete[](bytes - sizeof(size_t));
}

// =============================================================================================
// CObjectArrayProperty
// =============================================================================================

CObjectArrayProperty::CObjectArrayProperty(const char* name, uint32_t countOffset, uint32_t countSize,
                                           uint32_t capacityOffset, uint32_t capacitySize,
                                           uint32_t dataOffset, uint32_t dataSize,
                                           uint32_t layoutOffset, uint32_t layoutSize, const char* memberName,
                                           CClassInfo* elementClass, int32_t editMode, CVirtualArray* names)
    : CArrayPropertyBase(name, CArrayPropertyLayout{ countOffset, capacityOffset, capacitySize, dataOffset, dataSize },
                         editMode, elementClass->GetObjectSize(), names, "object array"),
      m_pElementClass(elementClass)
{
    // The element size used for stepping comes from the class record, not from a descriptor. The
    // class record is only referred to, and copies of this property share it.
    assert(countSize == sizeof(uint32_t) && dataSize == sizeof(void*));
    (void)countSize;                            // only the assertion reads it
    SetLayout(layoutOffset, layoutSize);
    SetMemberName(memberName);
}

CObjectArrayProperty::CObjectArrayProperty(const char* name, uint32_t countOffset, uint32_t countSize,
                                           uint32_t dataOffset, uint32_t dataSize, CClassInfo* elementClass,
                                           int32_t editMode, CVirtualArray* names)
    : CArrayPropertyBase(name, CArrayPropertyLayout{ countOffset, 0, 0, dataOffset, dataSize },
                         editMode, elementClass->GetObjectSize(), names, "object array"),
      m_pElementClass(elementClass)
{
    assert(countSize == sizeof(uint32_t) && dataSize == sizeof(void*));
    (void)countSize;                            // only the assertion reads it
}

CProperty* CObjectArrayProperty::Clone() const
{
    return new (__FILE__, __LINE__) CObjectArrayProperty(*this);
}

CObject* CObjectArrayProperty::GetElement(void* object, uint32_t index) const
{
    assert(index < GetCapacity(object));
    return ElementAt(m_Layout.Data(object), index);
}

const CObject* CObjectArrayProperty::GetElement(const void* object, uint32_t index) const
{
    assert(index < GetCapacity(object));
    return reinterpret_cast<const CObject*>(m_Layout.Data(object) + size_t(index) * m_ElementSize);
}

// Returns a block in which every slot up to the capacity is a constructed object. This differs
// from the value arrays, whose spare slots are raw memory, and it is why blocks are destroyed by
// capacity and not by count.
uint8_t* CObjectArrayProperty::CreateBlock(uint32_t capacity) const
{
    if (capacity == 0)
        return nullptr;
    if (ExceedsArrayLimit(capacity, m_ElementSize))
        ExitOutOfMemory();
    CObject* first = m_pElementClass->CreateArray(capacity, __FILE__, __LINE__);
    if (!first) {
        CJString text;
        text.Format("The array \"%s\" holds objects of the class \"%s\", of which none can be made.",
                    GetName(), m_pElementClass->GetClassName());
        ExitPropertyProgrammingError(text.GetText());
    }
    return reinterpret_cast<uint8_t*>(first);
}

void CObjectArrayProperty::DestroyBlock(uint8_t* block, uint32_t capacity) const
{
    // The pending fields go first, while the addresses still belong to this block. Both calls
    // accept a null block, so an empty array needs no special case.
    DropPendingElements(block, capacity, m_ElementSize);
    DestroyObjectArrayBlock(reinterpret_cast<CObject*>(block), capacity, m_ElementSize);
}

// A fresh block of count elements, each reset to its defaults; the old elements are destroyed.
void CObjectArrayProperty::ReplaceBlock(void* object, uint32_t count) const
{
    DestroyBlock(m_Layout.Data(object), GetCapacity(object));
    // The fields describe an empty array before the new objects are made, so they do not point at
    // the destroyed block while constructors and default resets run. The new fields are set only
    // when each element is ready.
    m_Layout.Data(object) = nullptr;
    m_Layout.Count(object) = 0;
    m_Layout.SetCapacity(object, 0);
    uint8_t* block = CreateBlock(count);
    for (uint32_t i = 0; i < count; ++i)
        ElementAt(block, i)->ResetToDefaults();
    m_Layout.Data(object) = block;
    m_Layout.Count(object) = count;
    m_Layout.SetCapacity(object, count);
}

// Elements are objects: they move by CopyFrom, never as raw bytes.
void CObjectArrayProperty::SetCount(void* object, uint32_t n, int32_t position) const
{
    uint32_t c = GetCount(object);
    if (n == c)
        return;
    uint32_t k = GetCapacity(object);
    bool growing = n > c;
    uint32_t changed = growing ? n - c : c - n;
    uint32_t limit = growing ? c : n;
    uint32_t at = (position < 0 || uint32_t(position) > limit) ? limit : uint32_t(position);

    uint64_t wanted = n;
    // Unlike a value array, this one does not shrink its block while it has a capacity field:
    // capacity 10 stays for 3 elements, and 11 elements make it 22. Without that field the block
    // is remade to the exact size on every change.
    if (m_Layout.HasCapacity()) {
        wanted = k;
        if (k < n)
            wanted = uint64_t(n) * 2;
        if (ExceedsArrayLimit(wanted, m_ElementSize))
            wanted = n;
    }
    uint32_t newCapacity = uint32_t(wanted);
    uint8_t* data = m_Layout.Data(object);

    if (newCapacity == k && m_Layout.HasCapacity()) {
        if (growing) {
            // Copies from the back because the ranges overlap. With 5 elements and 2 inserted at
            // 2, slot 6 takes slot 4, 5 takes 3 and 4 takes 2.
            for (uint32_t j = c + changed; j-- > at + changed;)
                ElementAt(data, j)->CopyFrom(ElementAt(data, j - changed));
            MovePendingElements(ElementBytes(data, at), ElementBytes(data, at + changed), c - at, m_ElementSize);
        } else {
            // Closes the gap from the front: going from 5 to 3 at position 1, slot 1 takes slot 3
            // and slot 2 takes slot 4. Slots 3 and 4 remain live objects beyond the count and are
            // destroyed with the block.
            for (uint32_t j = at; j < n; ++j)
                ElementAt(data, j)->CopyFrom(ElementAt(data, j + changed));
            // As with value arrays, the removed elements' fields are dropped before the tail's
            // fields arrive at those addresses.
            DropPendingElements(ElementBytes(data, at), changed, m_ElementSize);
            MovePendingElements(ElementBytes(data, at + changed), ElementBytes(data, at), n - at, m_ElementSize);
        }
    } else {
        uint8_t* block = CreateBlock(newCapacity);
        for (uint32_t j = 0; j < at; ++j)
            ElementAt(block, j)->CopyFrom(ElementAt(data, j));
        if (growing) {
            for (uint32_t j = at; j < c; ++j)
                ElementAt(block, j + changed)->CopyFrom(ElementAt(data, j));
        } else {
            for (uint32_t j = at; j < n; ++j)
                ElementAt(block, j)->CopyFrom(ElementAt(data, j + changed));
        }
        // The kept elements' fields follow them; DestroyBlock drops whatever else lay in the old block.
        MovePendingElements(data, block, at, m_ElementSize);
        uint32_t tail = growing ? at : at + changed;
        MovePendingElements(ElementBytes(data, tail), ElementBytes(block, growing ? at + changed : at), c - tail,
                            m_ElementSize);
        // The old block can go only after the copies and the field moves, which still read from
        // it. All of its objects are destroyed, the kept ones too, since the new block holds
        // copies of them.
        DestroyBlock(data, k);
        data = block;
        m_Layout.Data(object) = block;
    }
    // The inserted slots may still hold an element that was copied elsewhere or one removed
    // earlier, so they are reset. This applies after both branches, which is why data was pointed
    // at the new block.
    if (growing)
        for (uint32_t j = at; j < at + changed; ++j)
            ElementAt(data, j)->ResetToDefaults();
    m_Layout.Count(object) = n;
    m_Layout.SetCapacity(object, newCapacity);
}

CObject* CObjectArrayProperty::InsertElementAt(void* object, uint32_t index) const
{
    // An index past the end appends. The element returned has its default values, and the pointer
    // holds only until a later count change replaces the block.
    uint32_t count = GetCount(object);
    if (index > count)
        index = count;
    SetCount(object, count + 1, int32_t(index));
    return GetElement(object, index);
}

void CObjectArrayProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    if (destination == source && sourceProperty == this)
        return;
    const CObjectArrayProperty* from = static_cast<const CObjectArrayProperty*>(sourceProperty);
    uint32_t count = from->GetCount(source);
    // Passing through 0 makes the second call reset every element to its defaults, so CopyFrom
    // starts from a known state even when the block is kept.
    SetCount(destination, 0);
    SetCount(destination, count);
    for (uint32_t i = 0; i < count; ++i)
        GetElement(destination, i)->CopyFrom(from->GetElement(source, i));
}

bool CObjectArrayProperty::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    const CObjectArrayProperty* other = static_cast<const CObjectArrayProperty*>(propertyOfB);
    uint32_t count = GetCount(a);
    if (count != other->GetCount(b))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!GetElement(a, i)->IsEqual(other->GetElement(b, i)))
            return false;
    return true;
}

void CObjectArrayProperty::DestructValue(void* object) const
{
    // Destroys the elements and their block by capacity, then ConstructValue clears the fields.
    // The array is empty and usable afterwards, which the text reader and SetToDefault rely on.
    DestroyBlock(m_Layout.Data(object), GetCapacity(object));
    ConstructValue(object);
}

void CObjectArrayProperty::SetToDefault(void* object) const
{
    DestructValue(object);
    if (m_pNames)
        SetCount(object, m_pNames->GetCount());
}

void CObjectArrayProperty::PostRead(void* object, bool referencesIgnored) const
{
    uint32_t count = GetCount(object);
    for (uint32_t i = 0; i < count; ++i) {
        // The element may not replace itself: the place accepts no object.
        CClassThatCanNotBeConstructedOrDerivedFrom* empty = nullptr;
        // The place is handed over only when references were ignored; otherwise the element gets
        // null.
        CTypedCObjectPointer<CClassThatCanNotBeConstructedOrDerivedFrom> place(&empty);
        GetElement(object, i)->PostRead(referencesIgnored ? &place : nullptr);
    }
}

// ---- text form ------------------------------------------------------------------------------

void CObjectArrayProperty::WriteTextValue(const void* object, CFile& file) const
{
    file.NewLine("Array");
    file.NewLine("{");
    file.Indent();
    uint32_t count = GetCount(object);
    CJString line;
    // The count line is written for an empty array and for a named one too, unlike the value
    // arrays. When reading with a names list the line is passed over, as the list sets the size.
    line.Format("Array Count=%u", count);
    file.NewLine(line.GetText());
    for (uint32_t i = 0; i < count; ++i) {
        if (m_pNames)
            file.WriteString(m_pNames->GetNameString(i));
        else
            file.WriteText("Array Item");
        file.WriteText("=");
        WriteObjectAscii(const_cast<CObject*>(GetElement(object, i)), file, true);
    }
    file.Unindent();
    file.NewLine("}");
}

bool CObjectArrayProperty::ReadItemBlock(CObject* target, CFile& file) const
{
    return ReadObjectAscii(target, file);
}

bool CObjectArrayProperty::ReadText(void* object, const CJString& text, CFile* file) const
{
    if (!file) {
        int64_t count = text.ToInt();
        if (count < 0 || !IsPlausibleCount(uint64_t(count), m_ElementSize, kMaxArrayPropertyBytes, 1)) {
            ReportImplausibleCount(this, "elements", count);
            return false;
        }
        SetCount(object, uint32_t(count));
        return true;
    }
    // Tells whether the slots already exist. While it is false each item is appended; once a count
    // line was accepted, index walks through the prepared slots instead. With names, slots are
    // found by name.
    bool declared = m_pNames != nullptr;
    if (!m_pNames)
        DestructValue(object);
    CJString line;
    if (!file->ReadLine(line))
        return true;
    uint32_t index = 0;
    while (file->ReadLine(line)) {
        if (line.IsEmpty())
            break;
        CJString trimmed = TrimLeading(line);
        // The first closing brace ends the array without any depth count, because the nested block
        // of each item is consumed by ReadItemBlock.
        if (trimmed.GetAt(0) == '}')
            break;
        int equals = trimmed.Find(uint16_t('='));
        CJString itemName = equals < 0 ? trimmed : trimmed.Mid(0, unsigned(equals));
        if (itemName.CompareNoCase("Array Count") == 0 || itemName.CompareNoCase("Item Count") == 0) {
            if (m_pNames)
                continue;
            int64_t count = trimmed.Mid(unsigned(equals) + 1).ToInt();
            if (count < 0 || !IsPlausibleCount(uint64_t(count), m_ElementSize, file->GetRemaining(), 1)) {
                ReportImplausibleCount(this, "elements", count);
                continue;
            }
            // The block is remade unless both count and capacity already equal the declared
            // number. Index returns to 0, so the items after a count line fill the array from its
            // first slot.
            if (uint32_t(count) != GetCount(object) || uint32_t(count) != GetCapacity(object))
                ReplaceBlock(object, uint32_t(count));
            declared = true;
            index = 0;
            continue;
        }
        if (equals < 0)
            continue;
        CObject* target = nullptr;
        if (m_pNames) {
            int32_t found = m_pNames->FindIndex(itemName, -1);
            if (found < 0) {
                // An item the list does not know: read into a stand-in so that its block is passed over.
                CObject* standIn = m_pElementClass->Create(__FILE__, __LINE__);
                if (standIn) {
                    // Nothing the stand-in registered with the pass may be filled or found after it is gone.
                    CObjectStream* stream = GetObjectStream(*file);
                    CReferencePatcher* patcher = stream ? stream->GetReferencePatcher() : nullptr;
                    // The mark is taken before the read and everything registered since is
                    // discarded before the delete. Otherwise the pass could later write into the
                    // deleted object or resolve a reference to it.
                    CPatcherMark mark = patcher ? patcher->GetMark() : CPatcherMark();
                    ReadItemBlock(standIn, *file);
                    if (patcher)
                        patcher->DiscardSince(mark);
                    delete standIn;
                }
                continue;
            }
            if (uint32_t(found) >= GetCount(object))
                SetCount(object, uint32_t(found) + 1);
            target = GetElement(object, uint32_t(found));
        } else if (!declared) {
            SetCount(object, GetCount(object) + 1);
            target = GetElement(object, GetCount(object) - 1);
        } else {
            // More items than declared: the array grows, nothing is lost.
            if (index >= GetCount(object))
                SetCount(object, index + 1);
            target = GetElement(object, index++);
        }
        ReadItemBlock(target, *file);
    }
    // Without a names list the items read are the array (a declared count only sized the block).
    if (!m_pNames && declared && GetCount(object) > index) {
        NoteMissingItems(this, GetCount(object), index);
        SetCount(object, index);
    }
    return true;
}

// ---- binary form ----------------------------------------------------------------------------

void CObjectArrayProperty::WriteBinary(const void* object, CFile& file) const
{
    uint32_t count = GetCount(object);
    file << count;
    for (uint32_t i = 0; i < count; ++i) {
        if (m_pNames)
            WriteElementName(file, m_pNames, i);
        WriteObjectBin(const_cast<CObject*>(GetElement(object, i)), file);
    }
}

// An element's binary form takes at least its format and version values (8 bytes), a named one
// also its name's length.
bool CObjectArrayProperty::ReadBinary(void* object, CFile& file) const
{
    uint32_t stored, count;
    if (!ReadBinaryCount(file, 8, 12, &stored, &count))
        return false;
    // The old elements are destroyed and count default objects are made in an exact block before
    // anything is read. Objects not named in the data keep these defaults, and a failed read still
    // leaves valid objects.
    ReplaceBlock(object, count);
    return ReadBinaryElements(object, file, stored, count);
}

bool CObjectArrayProperty::ReadBinaryElement(void* object, uint32_t index, CFile& file) const
{
    return ReadObjectBin(GetElement(object, index), file);
}

// ---- the rest -------------------------------------------------------------------------------

void CObjectArrayProperty::LoadReferencedItems(void* object) const
{
    uint32_t count = GetCount(object);
    for (uint32_t i = 0; i < count; ++i)
        GetElement(object, i)->LoadReferencedItems();
}

void CObjectArrayProperty::SearchPropertyTree(void* object, CPropertyTreeSearchCallBack& callBack) const
{
    // Only elements below the count are visited. The objects in the spare capacity are alive but
    // no longer part of the array, so a search must not find them.
    uint32_t count = GetCount(object);
    for (uint32_t i = 0; i < count; ++i)
        GetElement(object, i)->SearchPropertyTree(callBack);
}


void CObjectArrayProperty::AddEditorControls(CObjectEditor* editor, void* object) const
{
    for (uint32_t i = 0; i < GetCount(object); ++i)
        AddObjectEditorControls(GetElement(object, i), editor);
}
