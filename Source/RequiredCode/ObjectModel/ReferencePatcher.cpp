// References between objects in object streams: identifiers, the reference list, patching.
#include "ReferencePatcher.h"
#include "Console.h"

#include "FileFlags.h"
#include "Object.h"
#include "ObjectReferenceProperty.h"
#include "ObjectStream.h"
#include "StringParse.h"

#include <stdlib.h>
#include <string.h>

const char kReferenceListLocationName[] = "Referenced Object List Location";
const char kReferenceListHeading[]      = "Referenced Objects";
const char kObjectIDName[]              = "Object ID";
const char kNotSavedErrorLine[]         = "Error=/\\is referenced but not saved in this file/\\";

namespace {

const char kSourcePlace[] = "Source/RequiredCode/ReferencePatcher";

// ---- Identifier table: object address to serial, open addressing with linear probing ------

struct SIdentifierSlot
{
    const CObject*  m_Object;       // null: the slot is free
    uint32_t        m_ID;
};

class CIdentifierTable
{
public:
    uint32_t Get(const CObject* object)
    {
        if (m_Capacity == 0 || (m_Count + 1) * 4 > m_Capacity * 3)
            Grow();
        uint32_t i = SlotOf(object);
        while (m_Slots[i].m_Object) {
            if (m_Slots[i].m_Object == object)
                return m_Slots[i].m_ID;
            i = (i + 1) & (m_Capacity - 1);
        }
        m_Slots[i].m_Object = object;
        m_Slots[i].m_ID = NextSerial();
        ++m_Count;
        return m_Slots[i].m_ID;
    }

    // Backward-shift deletion keeps every probe chain without gaps.
    void Forget(const CObject* object)
    {
        if (m_Count == 0)
            return;
        uint32_t mask = m_Capacity - 1;
        uint32_t i = SlotOf(object);
        while (m_Slots[i].m_Object != object) {
            if (!m_Slots[i].m_Object)
                return;
            i = (i + 1) & mask;
        }
        m_Slots[i].m_Object = nullptr;
        --m_Count;
        for (uint32_t j = (i + 1) & mask; m_Slots[j].m_Object; j = (j + 1) & mask) {
            uint32_t home = SlotOf(m_Slots[j].m_Object);
            // The entry at j may move to the hole at i when i lies on its way from home to j.
            if (((j - home) & mask) >= ((j - i) & mask)) {
                m_Slots[i] = m_Slots[j];
                m_Slots[j].m_Object = nullptr;
                i = j;
            }
        }
    }

    uint32_t GetCount() const { return m_Count; }

private:
    uint32_t SlotOf(const CObject* object) const
    {
        uint64_t key = uint64_t(uintptr_t(object)) >> 4;
        return uint32_t((key * 0x9E3779B97F4A7C15ull) >> 32) & (m_Capacity - 1);
    }

    // Serials count up from 1. Only after the counter has wrapped can a serial still be in use;
    // from then on each candidate is checked against the live ones.
    uint32_t NextSerial()
    {
        for (;;) {
            uint32_t candidate = ++m_LastSerial;
            if (candidate == 0) {
                m_Wrapped = true;
                continue;
            }
            if (!m_Wrapped || !IsSerialInUse(candidate))
                return candidate;
        }
    }

    bool IsSerialInUse(uint32_t serial) const
    {
        for (uint32_t i = 0; i < m_Capacity; ++i) {
            if (m_Slots[i].m_Object && m_Slots[i].m_ID == serial)
                return true;
        }
        return false;
    }

    void Grow()
    {
        uint32_t oldCapacity = m_Capacity;
        SIdentifierSlot* oldSlots = m_Slots;
        m_Capacity = oldCapacity ? oldCapacity * 2 : 64;
        m_Slots = new (kSourcePlace, __LINE__) SIdentifierSlot[m_Capacity];
        memset(static_cast<void*>(m_Slots), 0, sizeof(SIdentifierSlot) * m_Capacity);
        for (uint32_t k = 0; k < oldCapacity; ++k) {
            if (!oldSlots[k].m_Object)
                continue;
            uint32_t i = SlotOf(oldSlots[k].m_Object);
            while (m_Slots[i].m_Object)
                i = (i + 1) & (m_Capacity - 1);
            m_Slots[i] = oldSlots[k];
        }
        delete[] oldSlots;
    }

    SIdentifierSlot*    m_Slots = nullptr;      // m_Capacity slots, a power of two; null before the first use
    uint32_t            m_Capacity = 0;
    uint32_t            m_Count = 0;            // slots in use; at most three quarters of the capacity
    uint32_t            m_LastSerial = 0;       // the serial handed out last
    bool                m_Wrapped = false;      // the serials have passed 0xFFFFFFFF once
};

// Made on first use and kept to the end of the process: objects may forget their identifiers
// while static objects are destroyed.
CIdentifierTable& GetIdentifierTable()
{
    static CIdentifierTable* table = new (kSourcePlace, __LINE__) CIdentifierTable;
    return *table;
}

CProgrammingErrorHook g_ProgrammingErrorHook = nullptr;

// Patchers of reading passes that track references; few are ever active at once.
CArrayPOD<CReferencePatcher*>& GetReadingPatchers()
{
    static CArrayPOD<CReferencePatcher*>* patchers = new (kSourcePlace, __LINE__) CArrayPOD<CReferencePatcher*>;
    return *patchers;
}

// A number in the C conventions of the stored lists: "0x" for hexadecimal, else decimal; text
// without a number gives 0.
uint32_t ParseListNumber(const char* text)
{
    text = SkipWhitespace(text);
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return uint32_t(strtoul(text + 2, nullptr, 16));
    return uint32_t(strtoul(text, nullptr, 10));
}

// Stored identifiers never enter a pointer other than as the parked value of a pending field.
CObject* ParkIdentifier(uint32_t id)
{
    return reinterpret_cast<CObject*>(uintptr_t(id));
}

} // namespace

// ---- Object identifiers ---------------------------------------------------------------------

uint32_t GetObjectIdentifier(const CObject* object)
{
    return object ? GetIdentifierTable().Get(object) : 0;
}

void ForgetObjectIdentifier(const CObject* object)
{
    if (object)
        GetIdentifierTable().Forget(object);
}

uint32_t GetObjectIdentifierCount()
{
    return GetIdentifierTable().GetCount();
}

// ---- Programming errors ---------------------------------------------------------------------

void SetProgrammingErrorHook(CProgrammingErrorHook hook)
{
    g_ProgrammingErrorHook = hook;
}

void ReportProgrammingError(const char* text)
{
    CJString message(text);
    if (g_ProgrammingErrorHook)
        g_ProgrammingErrorHook(message);
    else
        DebugPrint(message.GetText());
}

// ---- CAddressOldNew -------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CAddressOldNew, 0.0f)
{
    CLASS_REFERENCE_PROPERTY("New Object To Be Patched", m_pNewObject, PROPERTY_SHOWN, nullptr);
}

CAddressOldNew::CAddressOldNew()
    : m_OldID(0), m_pNewObject(nullptr)
{
}

CAddressOldNew::~CAddressOldNew()
{
    DestructOwnProperties();
}

// ---- CReferencePatcher ----------------------------------------------------------------------

CReferencePatcher::CReferencePatcher()
    : m_Active(0), m_ListPosition(-1), m_Format(kFormatNone), m_OpenFlags(0), m_Stream(nullptr),
      m_ReferenceMode(kReferencesTracked), m_ListRead(0), m_Listed(0)
{
}

CReferencePatcher::~CReferencePatcher()
{
    SetReading(false);
}

void CReferencePatcher::Attach(CObjectStream* stream, uint32_t openFlags, bool ignoreReferences)
{
    m_Active = 1;
    m_ListPosition = -1;
    m_ListRead = 0;
    m_Stream = stream;
    m_OpenFlags = openFlags;
    m_ReferenceMode = ignoreReferences ? kReferencesIgnored : kReferencesTracked;
    SetReading(IsTracking() && (openFlags & FILE_READ));
}

void CReferencePatcher::SetReading(bool reading)
{
    CArrayPOD<CReferencePatcher*>& patchers = GetReadingPatchers();
    int32_t index = patchers.Find(this, 0);
    if (reading && index < 0)
        patchers.Add(this);
    else if (!reading && index >= 0)
        patchers.RemoveAt(uint32_t(index));
    m_Listed = reading ? 1 : 0;
}

void CReferencePatcher::Finish()
{
    if (!m_Active)
        return;
    if (IsTracking()) {
        if (m_OpenFlags & FILE_READ)
            ResolvePatches();
        else
            WriteReferenceList();
    }
    m_Active = 0;
    SetReading(false);
}

// ---- Saving ---------------------------------------------------------------------------------

void CReferencePatcher::BeginTextReferenceList()
{
    if (m_ListPosition != -1 || !m_Stream)
        return;
    m_Format = kFormatText;
    m_ListPosition = m_Stream->Tell();
    CJString line;
    line.Format("%s=0x%08X", kReferenceListLocationName, kTextListPlaceholder);
    m_Stream->NewLine(line.GetText());
}

void CReferencePatcher::BeginBinaryReferenceList()
{
    if (m_ListPosition != -1 || !m_Stream)
        return;
    m_Format = kFormatBinary;
    m_ListPosition = m_Stream->Tell();
    *m_Stream << kBinaryListPlaceholder;
}

void CReferencePatcher::RegisterSavedObject(const CObject* object)
{
    m_SavedIDs.Add(GetObjectIdentifier(object));
}

void CReferencePatcher::AddReferencedID(uint32_t id)
{
    if (id == 0 || !IsTracking())
        return;
    if (!m_ReferencedIDs.Contains(id))
        m_ReferencedIDs.Add(id);
}

void CReferencePatcher::WriteReferenceList()
{
    if (m_ListPosition == -1 || !m_Stream)
        return;
    if (m_Format == kFormatBinary)
        WriteBinaryReferenceList();
    else
        WriteTextReferenceList();
}

void CReferencePatcher::WriteTextReferenceList()
{
    CObjectStream& stream = *m_Stream;
    int32_t listStart = stream.Tell();
    stream.NewLine(kReferenceListHeading);
    stream.NewLine("{");
    stream.Indent();
    CJString line;
    line.Format("%d", int(m_ReferencedIDs.GetCount()));
    stream.NewLine(line.GetText());
    for (uint32_t i = 0; i < m_ReferencedIDs.GetCount(); ++i) {
        uint32_t id = m_ReferencedIDs[i];
        line.Format("0x%08X", id);
        stream.NewLine(line.GetText());
        if (m_SavedIDs.Contains(id))
            continue;
        CJString report("***Programming Error*** #294 Saving a reference to something that is not saved in this file."
                        "  This will not work properly when this file is loaded.  ");
        if (stream.GetFileName().IsNotEmpty())
            report.AppendFormat("Have a programmer find the reference in the file \"%s\"", stream.GetFileName().GetText());
        ReportProgrammingError(report.GetText());
        stream.NewLine(kNotSavedErrorLine);
    }
    stream.Unindent();
    stream.NewLine("}");

    // Both values have eight digits, so the rewritten line covers the placeholder exactly.
    int32_t end = stream.Tell();
    stream.Seek(uint32_t(m_ListPosition));
    line.Format("%s=0x%08X", kReferenceListLocationName, uint32_t(listStart));
    stream.WriteText(line.GetText());
    stream.Seek(uint32_t(end));
}

void CReferencePatcher::WriteBinaryReferenceList()
{
    CObjectStream& stream = *m_Stream;
    int32_t listStart = stream.Tell();
    stream << kBinaryListSignature << m_ReferencedIDs.GetCount();
    for (uint32_t i = 0; i < m_ReferencedIDs.GetCount(); ++i)
        stream << m_ReferencedIDs[i];
    int32_t end = stream.Tell();
    stream.Seek(uint32_t(m_ListPosition));
    stream << uint32_t(listStart);
    stream.Seek(uint32_t(end));
}

// ---- Loading --------------------------------------------------------------------------------

// The list is read only to refill the referenced identifiers; reading it never stops the load.
// Its count only reserves room, and no more than the lines left in the file could fill.
void CReferencePatcher::ReadTextReferenceList(const char* valueText)
{
    if (m_ListPosition != -1 || !m_Stream)
        return;
    CObjectStream& stream = *m_Stream;
    m_Format = kFormatText;
    uint32_t target = ParseListNumber(valueText ? valueText : "");
    m_ListPosition = stream.Tell();
    if (m_ListPosition < 0)
        return;

    char line[200];
    if (target < stream.GetSize() && stream.Seek(target) && stream.ReadLine(line, sizeof(line))
        && CompareNoCase(SkipWhitespace(line), kReferenceListHeading) == 0) {
        m_ListRead = 1;
        stream.ReadLine(line, sizeof(line));                    // "{"
        uint32_t count = 0;
        if (stream.ReadLine(line, sizeof(line)))
            count = uint32_t(strtoul(SkipWhitespace(line), nullptr, 10));
        uint32_t mostLines = stream.GetRemaining() / 2;         // a number and a line end at least
        m_ReferencedIDs.FreeMemory();
        m_ReferencedIDs.SetCapacity(count < mostLines ? count : mostLines);
        while (stream.ReadLine(line, sizeof(line))) {
            const char* text = SkipWhitespace(line);
            if (text[0] == '}')
                break;
            m_ReferencedIDs.Add(ParseListNumber(text));
        }
    }
    stream.Seek(uint32_t(m_ListPosition));
}

void CReferencePatcher::ReadBinaryReferenceList()
{
    if (m_ListPosition != -1 || !m_Stream)
        return;
    CObjectStream& stream = *m_Stream;
    m_Format = kFormatBinary;
    uint32_t offset = 0xFFFFFFFFu;
    stream >> offset;
    m_ListPosition = stream.Tell();
    if (m_ListPosition < 0)
        return;

    uint32_t size = stream.GetSize();
    if (offset <= size && size - offset >= 8 && stream.Seek(offset)) {
        uint32_t signature = 0;
        uint32_t count = 0;
        stream >> signature >> count;          // the signature is not tested
        // A count beyond the words that follow reads the words that are there.
        uint32_t present = stream.GetRemaining() / 4;
        if (count > present)
            count = present;
        m_ReferencedIDs.FreeMemory();
        m_ReferencedIDs.SetCapacity(count);
        m_ListRead = 1;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t id = 0;
            stream >> id;
            m_ReferencedIDs.Add(id);
        }
    }
    stream.Seek(uint32_t(m_ListPosition));
}

void CReferencePatcher::RegisterLoadedObject(uint32_t oldID, CObject* object)
{
    if (!IsTracking())
        return;
    CLoadedObject entry = { oldID, object };
    m_LoadedObjects.Add(entry);
}

CObject* CReferencePatcher::FindLoadedObject(uint32_t oldID) const
{
    for (uint32_t i = 0; i < m_LoadedObjects.GetCount(); ++i) {
        if (m_LoadedObjects[i].m_OldID == oldID && m_LoadedObjects[i].m_Object)
            return m_LoadedObjects[i].m_Object;
    }
    return nullptr;
}

void CReferencePatcher::AddPatch(uint32_t oldID, const char* className, CObject** field)
{
    (void)className;
    if (!field)
        return;
    if (oldID == 0 || !IsTracking()) {
        *field = nullptr;
        return;
    }
    CObject* target = FindLoadedObject(oldID);
    if (target) {
        target->ValidateProperties();
        *field = target;
    } else {
        *field = ParkIdentifier(oldID);
    }
    AddPendingPatch(oldID, field, target != nullptr);
}

void CReferencePatcher::AddPendingPatch(uint32_t oldID, CObject** field, bool resolved)
{
    CPatchItem item = { oldID, field, resolved ? 1 : 0 };
    m_PendingPatches.Add(item);
}

bool CReferencePatcher::IsFieldPending(CObject* const* field) const
{
    for (uint32_t i = 0; i < m_PendingPatches.GetCount(); ++i) {
        if (m_PendingPatches[i].m_Field == field && !m_PendingPatches[i].m_Resolved)
            return true;
    }
    return false;
}

CReferencePatcher* CReferencePatcher::SFindPatcherOfPendingField(CObject* const* field)
{
    CArrayPOD<CReferencePatcher*>& patchers = GetReadingPatchers();
    for (uint32_t i = 0; i < patchers.GetCount(); ++i) {
        if (patchers[i]->IsFieldPending(field))
            return patchers[i];
    }
    return nullptr;
}

namespace {

bool LiesInBlock(const void* address, const void* block, size_t bytes)
{
    uintptr_t p = uintptr_t(address);
    return p >= uintptr_t(block) && p - uintptr_t(block) < bytes;
}

} // namespace

void CReferencePatcher::SMovePendingFields(const void* oldBlock, size_t bytes, void* newBlock)
{
    CArrayPOD<CReferencePatcher*>& patchers = GetReadingPatchers();
    for (uint32_t i = 0; i < patchers.GetCount(); ++i) {
        CArrayPOD<CPatchItem>& pending = patchers[i]->m_PendingPatches;
        for (uint32_t k = 0; k < pending.GetCount(); ++k) {
            CObject** field = pending[k].m_Field;
            if (LiesInBlock(field, oldBlock, bytes)) {
                size_t offset = uintptr_t(field) - uintptr_t(oldBlock);
                pending[k].m_Field = reinterpret_cast<CObject**>(static_cast<uint8_t*>(newBlock) + offset);
            }
        }
        // Objects held by value in the storage (the elements of an object array) moved with it.
        CArrayPOD<CLoadedObject>& loaded = patchers[i]->m_LoadedObjects;
        for (uint32_t k = 0; k < loaded.GetCount(); ++k) {
            CObject* object = loaded[k].m_Object;
            if (object && LiesInBlock(object, oldBlock, bytes)) {
                size_t offset = uintptr_t(object) - uintptr_t(oldBlock);
                loaded[k].m_Object = reinterpret_cast<CObject*>(static_cast<uint8_t*>(newBlock) + offset);
            }
        }
    }
}

void CReferencePatcher::SDropPendingFields(const void* block, size_t bytes)
{
    CArrayPOD<CReferencePatcher*>& patchers = GetReadingPatchers();
    for (uint32_t i = 0; i < patchers.GetCount(); ++i) {
        CArrayPOD<CPatchItem>& pending = patchers[i]->m_PendingPatches;
        for (uint32_t k = pending.GetCount(); k-- > 0;) {
            if (LiesInBlock(pending[k].m_Field, block, bytes))
                pending.RemoveAt(k);
        }
        // A field already filled with an object that is now gone holds null instead: it is
        // neither validated at the end of the pass nor left pointing at freed storage.
        for (uint32_t k = 0; k < pending.GetCount(); ++k) {
            if (pending[k].m_Resolved && LiesInBlock(*pending[k].m_Field, block, bytes))
                *pending[k].m_Field = nullptr;
        }
        // A loaded object that is gone is never found again; its entry stays so that the marks
        // of the pass keep counting the same entries.
        CArrayPOD<CLoadedObject>& loaded = patchers[i]->m_LoadedObjects;
        for (uint32_t k = 0; k < loaded.GetCount(); ++k) {
            if (loaded[k].m_Object && LiesInBlock(loaded[k].m_Object, block, bytes))
                loaded[k].m_Object = nullptr;
        }
    }
}

void CReferencePatcher::DeferLegacyConversion(CPublisher* publisher)
{
    if (publisher && !m_DeferredPublishers.Contains(publisher))
        m_DeferredPublishers.Add(publisher);
}

CPatcherMark CReferencePatcher::GetMark() const
{
    CPatcherMark mark = { m_PendingPatches.GetCount(), m_LoadedObjects.GetCount(), m_DeferredPublishers.GetCount() };
    return mark;
}

void CReferencePatcher::DiscardSince(const CPatcherMark& mark)
{
    if (m_PendingPatches.GetCount() > mark.m_Pending)
        m_PendingPatches.SetCount(mark.m_Pending);
    if (m_LoadedObjects.GetCount() > mark.m_Loaded)
        m_LoadedObjects.SetCount(mark.m_Loaded);
    if (m_DeferredPublishers.GetCount() > mark.m_Deferred)
        m_DeferredPublishers.SetCount(mark.m_Deferred);
}

namespace {

CPublisherHook* g_pPublisherHook = nullptr;

} // namespace

void CReferencePatcher::SSetPublisherHook(CPublisherHook* hook)
{
    g_pPublisherHook = hook;
}

void CReferencePatcher::SForgetPublisher(CPublisher* publisher)
{
    CArrayPOD<CReferencePatcher*>& patchers = GetReadingPatchers();
    for (uint32_t i = 0; i < patchers.GetCount(); ++i) {
        CArrayPOD<CPublisher*>& deferred = patchers[i]->m_DeferredPublishers;
        int32_t index = deferred.Find(publisher, 0);
        if (index >= 0)
            deferred.RemoveAt(uint32_t(index));
    }
}

// Every field is filled before any target is validated: a field queued twice (resolved first,
// parked later) then never holds a parked identifier when its target is called.
void CReferencePatcher::ResolvePatches()
{
    for (uint32_t i = 0; i < m_PendingPatches.GetCount(); ++i) {
        CPatchItem& item = m_PendingPatches[i];
        if (!item.m_Resolved) {
            *item.m_Field = FindLoadedObject(item.m_OldID);
            item.m_Resolved = 1;
        }
    }
    for (uint32_t i = 0; i < m_PendingPatches.GetCount(); ++i) {
        if (CObject* target = *m_PendingPatches[i].m_Field)
            target->ValidateProperties();
    }
    m_PendingPatches.FreeMemory();

    // Legacy subscribers move into their references only now that they hold their objects.
    // Without a hook no publisher was ever made, so none can be waiting or loaded.
    if (CPublisherHook* hook = g_pPublisherHook) {
        for (uint32_t i = 0; i < m_DeferredPublishers.GetCount(); ++i)
            hook->ConvertLegacySubscribers(m_DeferredPublishers[i]);
        for (uint32_t i = 0; i < m_LoadedObjects.GetCount(); ++i) {
            CObject* object = m_LoadedObjects[i].m_Object;
            if (CPublisher* publisher = object ? hook->AsPublisher(object) : nullptr)
                hook->RefreshSubscriberNames(publisher);
        }
        for (uint32_t i = 0; i < m_DeferredPublishers.GetCount(); ++i)
            hook->RefreshSubscriberNames(m_DeferredPublishers[i]);
    }
    m_DeferredPublishers.FreeMemory();
}
