// The string value: buffer sharing, width rules, construction, appending, access, buffer
// control, comparison and width conversion. The text operations live in JStringText.cpp.
#include "JString.h"

#include "TrackedAllocator.h"
#include "MemoryPool.h"
#include "StringParse.h"

#include <assert.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <new>

#include <pthread.h>

namespace {

// The shared empty buffer: constant-initialised, so it exists before any static string is
// built, whatever order the translation units initialise in. It is constant and never written:
// every empty string on every thread points at it, so a count kept in it would be one cache
// line that all threads write. Its count reads as 1 plus the empty strings, which each thread
// keeps in a counter of its own (below); the last release of a string never hands it to the
// pools.
struct CJStringEmptyBuffer {
    CJStringBuffer m_Header;
    uint32_t       m_Text; // one zero 8-bit character, padded
};
const CJStringEmptyBuffer s_EmptyBuffer = {{1u, 0u, 0}, 0u};

inline CJStringBuffer* EmptyBuffer()
{
    return const_cast<CJStringBuffer*>(&s_EmptyBuffer.m_Header);
}

// Empty strings made minus empty strings released, per thread. Only the owning thread writes
// its record (a relaxed load and store, no locked instruction); readers add the records up.
struct CEmptyCount {
    std::atomic<int64_t> m_Count;
    CEmptyCount*         m_Next;
    bool                 m_Registered;
};
thread_local CEmptyCount t_EmptyCount;

pthread_mutex_t      s_EmptyCountLock = PTHREAD_MUTEX_INITIALIZER;
CEmptyCount*         s_EmptyCounts = nullptr;       // records of the running threads
int64_t              s_EndedThreadsEmptyCount = 0;  // what ended threads left behind
pthread_key_t        s_EmptyCountKey;
bool                 s_EmptyCountKeyMade = false;

// A thread ends: its balance moves to the process-wide remainder.
void RetireEmptyCount(void* record)
{
    CEmptyCount* count = static_cast<CEmptyCount*>(record);
    pthread_mutex_lock(&s_EmptyCountLock);
    for (CEmptyCount** link = &s_EmptyCounts; *link; link = &(*link)->m_Next) {
        if (*link == count) {
            *link = count->m_Next;
            break;
        }
    }
    s_EndedThreadsEmptyCount += count->m_Count.load(std::memory_order_relaxed);
    count->m_Count.store(0, std::memory_order_relaxed);
    count->m_Next = nullptr;
    count->m_Registered = false;
    pthread_mutex_unlock(&s_EmptyCountLock);
}

__attribute__((noinline)) void RegisterEmptyCount(CEmptyCount& count)
{
    pthread_mutex_lock(&s_EmptyCountLock);
    if (!s_EmptyCountKeyMade) {
        pthread_key_create(&s_EmptyCountKey, RetireEmptyCount);
        s_EmptyCountKeyMade = true;
    }
    count.m_Next = s_EmptyCounts;
    s_EmptyCounts = &count;
    count.m_Registered = true;
    pthread_mutex_unlock(&s_EmptyCountLock);
    pthread_setspecific(s_EmptyCountKey, &count);
}

inline void CountEmptyStrings(int64_t change)
{
    CEmptyCount& count = t_EmptyCount;
    if (__builtin_expect(!count.m_Registered, 0))
        RegisterEmptyCount(count);
    count.m_Count.store(count.m_Count.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
}

uint32_t EmptyBufferRefCount()
{
    pthread_mutex_lock(&s_EmptyCountLock);
    int64_t total = 1 + s_EndedThreadsEmptyCount;
    for (CEmptyCount* count = s_EmptyCounts; count; count = count->m_Next)
        total += count->m_Count.load(std::memory_order_relaxed);
    pthread_mutex_unlock(&s_EmptyCountLock);
    return (uint32_t)total;
}

inline void AddReference(CJStringBuffer* buffer)
{
    if (buffer == EmptyBuffer())
        CountEmptyStrings(1);
    else
        __atomic_fetch_add(&buffer->m_RefCount, 1u, __ATOMIC_RELAXED);
}

// The hidden record in front of a growable buffer (see CJStringBuffer).
struct CJStringGrowth {
    uint32_t m_BlockCapacity; // text bytes the block holds, less the last (as m_Capacity)
    uint32_t m_Length;        // characters of the text, or kUnknownLength
};
static_assert(sizeof(CJStringGrowth) == 8, "the record keeps the header 4-byte aligned");
const uint32_t kUnknownLength = 0xFFFFFFFFu;

inline CJStringGrowth* GrowthOf(CJStringBuffer* buffer)
{
    return reinterpret_cast<CJStringGrowth*>(buffer) - 1;
}

const char s_BufferPlace[] = "Source/RequiredCode/JString";
const int  s_BufferLine = 3730;

// Byte size of the pool block behind a buffer: header, capacity and one byte.
inline unsigned int BlockSize(uint32_t capacity)
{
    return capacity + (unsigned int)sizeof(CJStringBuffer) + 1;
}

// Copies count characters of one buffer into another at the given positions, widening 8-bit
// characters when the destination is 16-bit. The destination is never 8-bit with a 16-bit
// source: every caller widens first.
void CopyChars(CJStringBuffer* destination, unsigned int at, const CJStringBuffer* source,
               unsigned int from, unsigned int count)
{
    if (count == 0)
        return;
    if (!destination->m_Wide) {
        assert(!source->m_Wide);
        memcpy(destination->GetText() + at, source->GetText() + from, count);
    } else if (source->m_Wide) {
        memcpy(destination->GetWideText() + at, source->GetWideText() + from, count * sizeof(uint16_t));
    } else {
        uint16_t* out = destination->GetWideText() + at;
        const unsigned char* in = (const unsigned char*)source->GetText() + from;
        for (unsigned int i = 0; i < count; ++i)
            out[i] = in[i];
    }
}

void SetTerminator(CJStringBuffer* buffer, unsigned int position)
{
    if (buffer->m_Wide)
        buffer->GetWideText()[position] = 0;
    else
        buffer->GetText()[position] = 0;
}

// strnlen, without the library call's set-up cost for the short pieces appends mostly get.
inline unsigned int NarrowLengthWithin(const char* text, unsigned int maximum)
{
    if (maximum > 16)
        return (unsigned int)strnlen(text, maximum);
    unsigned int length = 0;
    while (length < maximum && text[length])
        ++length;
    return length;
}

unsigned int WideStrnlen(const uint16_t* text, unsigned int maximum)
{
    unsigned int length = 0;
    while (length < maximum && text[length])
        ++length;
    return length;
}

// Calls the function with the string's characters as unsigned 8-bit or 16-bit units.
template <class F>
auto WithUnits(const CJString& string, F function)
{
    return string.IsWide() ? function(string.GetWideText())
                           : function((const unsigned char*)string.GetText());
}

template <class A, class B, class Fold>
int CompareUnitsN(const A* a, const B* b, unsigned int n, Fold fold)
{
    for (unsigned int i = 0; i < n; ++i) {
        const int ca = (int)fold((uint32_t)a[i]);
        const int cb = (int)fold((uint32_t)b[i]);
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            break;
    }
    return 0;
}

uint32_t SameChar(uint32_t character) { return character; }

// The empty-string rule shared by every comparison: empty sorts first.
inline bool CompareEmpty(bool thisEmpty, bool otherEmpty, int& result)
{
    if (thisEmpty) {
        result = otherEmpty ? 0 : -1;
        return true;
    }
    if (otherEmpty) {
        result = 1;
        return true;
    }
    return false;
}

// At most n characters of a and b compared after folding, the empty string first.
template <class Fold>
int CompareStringsN(const CJString& a, const CJString& b, unsigned int n, Fold fold)
{
    int result;
    if (CompareEmpty(a.IsEmpty(), b.IsEmpty(), result))
        return result;
    return WithUnits(a, [&](auto x) {
        return WithUnits(b, [&](auto y) { return CompareUnitsN(x, y, n, fold); });
    });
}

// The same against an 8-bit text (null reads as empty).
template <class Fold>
int CompareStringTextN(const CJString& a, const char* text, unsigned int n, Fold fold)
{
    if (!text)
        text = "";
    int result;
    if (CompareEmpty(a.IsEmpty(), text[0] == 0, result))
        return result;
    return WithUnits(a, [&](auto x) { return CompareUnitsN(x, (const unsigned char*)text, n, fold); });
}

} // namespace

// ---- buffers -------------------------------------------------------------------------------

CJStringBuffer* CJString::GetEmptyBuffer()
{
    return EmptyBuffer();
}

uint32_t CJStringBuffer::GetRefCount() const
{
    if (this == &s_EmptyBuffer.m_Header)
        return EmptyBufferRefCount();
    return __atomic_load_n(&m_RefCount, __ATOMIC_ACQUIRE) & kCountMask;
}

bool CJString::IsShared() const
{
    return m_pBuffer == EmptyBuffer() ||
           (__atomic_load_n(&m_pBuffer->m_RefCount, __ATOMIC_ACQUIRE) & CJStringBuffer::kCountMask) > 1;
}

bool CJString::HasStoredLength() const
{
    return m_pBuffer->IsGrowable() && GrowthOf(m_pBuffer)->m_Length != kUnknownLength;
}

// Called before the text of a buffer is written by anything but an append.
void CJString::ForgetStoredLength()
{
    const uint32_t full = CJStringBuffer::kFullFlag | CJStringBuffer::kFullWideFlag;
    const uint32_t word = __atomic_load_n(&m_pBuffer->m_RefCount, __ATOMIC_RELAXED);
    if (word & full)
        __atomic_fetch_and(&m_pBuffer->m_RefCount, ~full, __ATOMIC_RELAXED);
    if (word & CJStringBuffer::kGrowableFlag)
        GrowthOf(m_pBuffer)->m_Length = kUnknownLength;
}

// Only on a buffer that no other string has seen yet.
void CJString::MarkFull(CJStringBuffer* buffer)
{
    const uint32_t flag = buffer->m_Wide ? CJStringBuffer::kFullWideFlag : CJStringBuffer::kFullFlag;
    __atomic_store_n(&buffer->m_RefCount, __atomic_load_n(&buffer->m_RefCount, __ATOMIC_RELAXED) | flag,
                     __ATOMIC_RELAXED);
}

void CJString::SetStoredLength(unsigned int length)
{
    if (m_pBuffer->IsGrowable())
        GrowthOf(m_pBuffer)->m_Length = length;
}

// Room for the given number of characters before an append writes at the end of the text:
// the visible outcome is MakeUnique's (the same capacity, exact), but a buffer made here has
// half as much room again hidden behind it, so a run of appends takes a new block only now and
// then instead of every time.
void CJString::MakeRoomToAppend(unsigned int length, unsigned int characters)
{
    CJStringBuffer* old = m_pBuffer;
    const bool wide = old->m_Wide != 0;
    if (characters < length)
        characters = length;
    const uint64_t needed = wide ? 2 * (uint64_t)characters + 1 : characters;
    if (!IsShared()) {
        if (old->m_Capacity >= needed)
            return;
        if (old->IsGrowable() && GrowthOf(old)->m_BlockCapacity >= needed) {
            old->m_Capacity = (uint32_t)needed;
            return;
        }
    }
    uint64_t roomCharacters = (uint64_t)characters + characters / 2 + 8;
    uint64_t room = wide ? 2 * roomCharacters + 1 : roomCharacters;
    if (room > 0x7FFFFFF0u)
        room = needed;
    if (needed > 0x7FFFFFF0u)
        ExitOutOfMemory();
    void* block = GetMemoryPoolArray()->Allocate(sizeof(CJStringGrowth) + BlockSize((uint32_t)room),
                                                 s_BufferPlace, s_BufferLine);
    CJStringGrowth* growth = static_cast<CJStringGrowth*>(block);
    growth->m_BlockCapacity = (uint32_t)room;
    growth->m_Length = kUnknownLength;
    CJStringBuffer* buffer = new (growth + 1) CJStringBuffer;
    __atomic_store_n(&buffer->m_RefCount, 1u | CJStringBuffer::kGrowableFlag, __ATOMIC_RELAXED);
    buffer->m_Capacity = (uint32_t)needed;
    buffer->m_Wide = wide ? 1 : 0;
    CopyChars(buffer, 0, old, 0, length);
    SetTerminator(buffer, length);
    TakeBuffer(buffer);
}

// A new buffer of the given number of characters with count 1 and a terminator at the end
// (and at the start, so that it reads as empty until the caller writes).
CJStringBuffer* CJString::AllocBuffer(unsigned int characters, bool wide)
{
    const uint64_t capacity = wide ? 2 * (uint64_t)characters + 1 : characters;
    if (capacity > 0x7FFFFFF0u)
        ExitOutOfMemory();
    void* block = GetMemoryPoolArray()->Allocate(BlockSize((uint32_t)capacity), s_BufferPlace, s_BufferLine);
    CJStringBuffer* buffer = new (block) CJStringBuffer;
    __atomic_store_n(&buffer->m_RefCount, 1u, __ATOMIC_RELAXED);
    buffer->m_Capacity = (uint32_t)capacity;
    buffer->m_Wide = wide ? 1 : 0;
    SetTerminator(buffer, 0);
    SetTerminator(buffer, characters);
    return buffer;
}

void CJString::Release()
{
    CJStringBuffer* buffer = m_pBuffer;
    if (!buffer)
        return;
    m_pBuffer = nullptr;
    if (buffer == EmptyBuffer()) {
        CountEmptyStrings(-1);
        return;
    }
    // A count of 1 seen here is this string's own: no other string can start sharing the
    // buffer while this one is being released, so the atomic decrement can be skipped.
    const uint32_t word = __atomic_load_n(&buffer->m_RefCount, __ATOMIC_ACQUIRE);
    if ((word & CJStringBuffer::kCountMask) == 1 ||
        (__atomic_fetch_sub(&buffer->m_RefCount, 1u, __ATOMIC_ACQ_REL) & CJStringBuffer::kCountMask) == 1) {
        if (word & CJStringBuffer::kGrowableFlag) {
            CJStringGrowth* growth = GrowthOf(buffer);
            GetMemoryPoolArray()->Free(growth, sizeof(CJStringGrowth) + BlockSize(growth->m_BlockCapacity));
        } else {
            GetMemoryPoolArray()->Free(buffer, BlockSize(buffer->m_Capacity));
        }
    }
}

void CJString::Attach(CJStringBuffer* buffer)
{
    AddReference(buffer);
    m_pBuffer = buffer;
}

void CJString::TakeBuffer(CJStringBuffer* buffer)
{
    Release();
    m_pBuffer = buffer;
}

// ---- construction --------------------------------------------------------------------------

CJString::CJString()
{
    Attach(GetEmptyBuffer());
}

CJString::CJString(const CJString& other)
{
    Attach(other.m_pBuffer);
}

CJString::CJString(CJString&& other) noexcept
{
    m_pBuffer = other.m_pBuffer;
    other.Attach(GetEmptyBuffer());
}

CJString::CJString(const char* text)
{
    const unsigned int length = text ? (unsigned int)strlen(text) : 0;
    if (length == 0) {
        Attach(GetEmptyBuffer());
        return;
    }
    m_pBuffer = AllocBuffer(length, false);
    memcpy(m_pBuffer->GetText(), text, length);
    MarkFull(m_pBuffer);
}

// Copies at most length bytes of the text, stopping at a zero, and zero-fills the rest (as
// strncpy does); a text that fills the length marks the buffer full.
static void CopyNarrowFilling(CJStringBuffer* buffer, const char* text, unsigned int length, bool& full)
{
    const unsigned int copied = (unsigned int)strnlen(text, length);
    memcpy(buffer->GetText(), text, copied);
    memset(buffer->GetText() + copied, 0, length - copied);
    full = copied == length;
}

CJString::CJString(const char* text, unsigned int length)
{
    if (!text || length == 0) {
        Attach(GetEmptyBuffer());
        return;
    }
    m_pBuffer = AllocBuffer(length, false);
    bool full;
    CopyNarrowFilling(m_pBuffer, text, length, full);
    if (full)
        MarkFull(m_pBuffer);
}

CJString::CJString(const uint16_t* text)
{
    Attach(GetEmptyBuffer());
    if (text)
        AssignWide(text, WideLength(text));
}

CJString::CJString(const uint16_t* text, unsigned int length)
{
    Attach(GetEmptyBuffer());
    if (text && length)
        AssignWide(text, length);
}

CJString::CJString(const char16_t* text) : CJString(reinterpret_cast<const uint16_t*>(text))
{
}

CJString::CJString(const char16_t* text, unsigned int length)
    : CJString(reinterpret_cast<const uint16_t*>(text), length)
{
}

CJString::CJString(uint16_t character, unsigned int count)
{
    Attach(GetEmptyBuffer());
    AppendRepeated(character, count);
}

CJString::CJString(const char* a, unsigned int lengthA, const char* b, unsigned int lengthB)
{
    if (lengthA + lengthB == 0) {
        Attach(GetEmptyBuffer());
        return;
    }
    m_pBuffer = AllocBuffer(lengthA + lengthB, false);
    memcpy(m_pBuffer->GetText(), a, lengthA);
    memcpy(m_pBuffer->GetText() + lengthA, b, lengthB);
}

CJString::~CJString()
{
    Release();
}

// ---- assignment ----------------------------------------------------------------------------

CJString& CJString::operator=(const CJString& other)
{
    Assign(other);
    return *this;
}

CJString& CJString::operator=(CJString&& other) noexcept
{
    if (this != &other) {
        CJStringBuffer* taken = other.m_pBuffer;
        other.Attach(GetEmptyBuffer());
        TakeBuffer(taken);
    }
    return *this;
}

CJString& CJString::operator=(const char* text)
{
    Assign(text);
    return *this;
}

void CJString::Assign(const CJString& other)
{
    if (this == &other)
        return;
    CJStringBuffer* buffer = other.m_pBuffer; // count it first: the two may share a buffer
    AddReference(buffer);
    TakeBuffer(buffer);
}

void CJString::Assign(const char* text)
{
    if (!text) {
        Empty();
    } else if (m_pBuffer->m_Wide) {
        CJString narrow(text); // the text may lie in this string's own buffer
        *this = static_cast<CJString&&>(narrow);
    } else {
        Assign(text, (unsigned int)strlen(text));
    }
}

void CJString::Assign(const char* text, unsigned int length)
{
    if (!text || length == 0) {
        Empty();
        return;
    }
    if (!m_pBuffer->m_Wide && !IsShared() && m_pBuffer->m_Capacity >= length) {
        ForgetStoredLength();
        // Reuse in place. The text may lie inside this buffer, always at or after its start,
        // so a forward copy is safe.
        char* out = m_pBuffer->GetText();
        unsigned int i = 0;
        for (; i < length && text[i]; ++i)
            out[i] = text[i];
        for (; i < length; ++i)
            out[i] = 0;
        out[length] = 0;
        return;
    }
    CJStringBuffer* buffer = AllocBuffer(length, false);
    bool full;
    CopyNarrowFilling(buffer, text, length, full);
    if (full)
        MarkFull(buffer);
    TakeBuffer(buffer);
}

void CJString::Assign(const uint16_t* text)
{
    if (!text)
        Empty();
    else
        AssignWide(text, WideLength(text));
}

void CJString::Assign(const uint16_t* text, unsigned int length)
{
    if (!text || length == 0)
        Empty();
    else
        AssignWide(text, length);
}

void CJString::AssignWide(const uint16_t* text, unsigned int length)
{
    CJStringBuffer* buffer = AllocBuffer(length, true);
    WideCopyN(buffer->GetWideText(), text, length);
    TakeBuffer(buffer);
}

void CJString::AssignLeft(const CJString& other, unsigned int count)
{
    *this = other.Mid(0, count);
}

// ---- appending -----------------------------------------------------------------------------

void CJString::Append(const char* text)
{
    if (text)
        Append(text, (unsigned int)strlen(text));
}

void CJString::Append(const char* text, unsigned int length)
{
    if (!text || length == 0)
        return;
    length = NarrowLengthWithin(text, length);
    if (length == 0)
        return;
    // The common case of a text built by appends: an unshared 8-bit buffer made by an earlier
    // append, with its length stored and the room behind its visible capacity.
    CJStringBuffer* buffer = m_pBuffer;
    if (buffer->IsGrowable() && !buffer->m_Wide &&
        (__atomic_load_n(&buffer->m_RefCount, __ATOMIC_ACQUIRE) & CJStringBuffer::kCountMask) == 1) {
        CJStringGrowth* growth = GrowthOf(buffer);
        const uint32_t stored = growth->m_Length;
        char* own = buffer->GetText();
        const bool inside = text >= own && text < own + growth->m_BlockCapacity + 1;
        if (stored != kUnknownLength && stored + (uint64_t)length <= growth->m_BlockCapacity && !inside) {
            if (buffer->m_Capacity < stored + length)
                buffer->m_Capacity = stored + length;
            memcpy(own + stored, text, length);
            own[stored + length] = 0;
            growth->m_Length = stored + length;
            return;
        }
    }
    if (buffer == EmptyBuffer()) {
        // A text begun by an append is likely to grow by more: its first buffer has room.
        MakeRoomToAppend(0, length);
        memcpy(m_pBuffer->GetText(), text, length);
        m_pBuffer->GetText()[length] = 0;
        SetStoredLength(length);
        return;
    }
    if (IsEmpty()) {
        Assign(text, length);
        return;
    }
    AppendNarrowUnits(text, length);
}

// Appends count 8-bit characters (no zero among them) to a non-empty string of either width.
void CJString::AppendNarrowUnits(const char* text, unsigned int count)
{
    const unsigned int length = GetLength();
    // The text may lie inside this string's buffer; find it again after the buffer moves.
    const char* own = m_pBuffer->GetText();
    const bool inside = text >= own && text < own + m_pBuffer->m_Capacity + 1;
    const size_t offset = inside ? (size_t)(text - own) : 0;
    MakeRoomToAppend(length, length + count);
    if (inside)
        text = m_pBuffer->GetText() + offset;
    if (!m_pBuffer->m_Wide) {
        memcpy(m_pBuffer->GetText() + length, text, count);
    } else {
        uint16_t* out = m_pBuffer->GetWideText() + length;
        for (unsigned int i = 0; i < count; ++i)
            out[i] = (unsigned char)text[i];
    }
    SetTerminator(m_pBuffer, length + count);
    SetStoredLength(length + count);
}

void CJString::Append(const uint16_t* text, unsigned int count)
{
    if (!text || count == 0)
        return;
    count = WideStrnlen(text, count);
    if (count == 0)
        return;
    bool wide = m_pBuffer->m_Wide != 0;
    for (unsigned int i = 0; i < count && !wide; ++i)
        wide = text[i] > 255;
    const unsigned int length = GetLength();
    const char* own = m_pBuffer->GetText();
    const char* source = reinterpret_cast<const char*>(text);
    const bool inside = source >= own && source < own + m_pBuffer->m_Capacity + 1;
    const size_t offset = inside ? (size_t)(source - own) : 0;
    if (wide)
        MakeWideWithRoom(length + count);
    else
        MakeRoomToAppend(length, length + count);
    if (inside)
        text = reinterpret_cast<const uint16_t*>(m_pBuffer->GetText() + offset);
    if (wide) {
        memcpy(m_pBuffer->GetWideText() + length, text, count * sizeof(uint16_t));
    } else {
        char* out = m_pBuffer->GetText() + length;
        for (unsigned int i = 0; i < count; ++i)
            out[i] = (char)text[i];
    }
    SetTerminator(m_pBuffer, length + count);
    SetStoredLength(length + count);
}

void CJString::Append(const CJString& other)
{
    Append(other, other.GetLength());
}

void CJString::Append(const CJString& other, unsigned int count)
{
    if (count == 0)
        return;
    if (IsEmpty()) {
        *this = other.Mid(0, count);
        return;
    }
    const unsigned int otherLength = other.GetLength();
    if (count > otherLength)
        count = otherLength;
    if (count == 0)
        return;
    const unsigned int length = GetLength();
    if (other.m_pBuffer->m_Wide)
        MakeWideWithRoom(length + count);
    else
        MakeRoomToAppend(length, length + count);
    // When other is this string it now reads the new buffer, whose first characters are the
    // old text; a different string sharing the old buffer still holds it.
    CopyChars(m_pBuffer, length, other.m_pBuffer, 0, count);
    SetTerminator(m_pBuffer, length + count);
    SetStoredLength(length + count);
}

void CJString::AppendRepeated(uint16_t character, unsigned int count)
{
    if (count == 0)
        return;
    const unsigned int length = GetLength();
    if (character > 255)
        MakeWideWithRoom(length + count);
    else
        MakeRoomToAppend(length, length + count);
    if (m_pBuffer->m_Wide) {
        uint16_t* out = m_pBuffer->GetWideText() + length;
        for (unsigned int i = 0; i < count; ++i)
            out[i] = character;
    } else {
        memset(m_pBuffer->GetText() + length, character, count);
    }
    SetTerminator(m_pBuffer, length + count);
    // Repeated zeros end the text where it was.
    SetStoredLength(character != 0 ? length + count : length);
}

CJString& CJString::operator+=(const CJString& other)
{
    Append(other);
    return *this;
}

CJString& CJString::operator+=(const char* text)
{
    Append(text);
    return *this;
}

CJString& CJString::operator+=(char character)
{
    // The common case of a text built a character at a time: an unshared 8-bit buffer made by
    // an earlier append, with its length stored and room left behind its visible capacity.
    CJStringBuffer* buffer = m_pBuffer;
    if (character != 0 && buffer->IsGrowable() && !buffer->m_Wide &&
        (__atomic_load_n(&buffer->m_RefCount, __ATOMIC_ACQUIRE) & CJStringBuffer::kCountMask) == 1) {
        CJStringGrowth* growth = GrowthOf(buffer);
        const uint32_t length = growth->m_Length;
        if (length != kUnknownLength && length + 1 <= growth->m_BlockCapacity) {
            if (buffer->m_Capacity < length + 1)
                buffer->m_Capacity = length + 1;
            char* text = buffer->GetText();
            text[length] = character;
            text[length + 1] = 0;
            growth->m_Length = length + 1;
            return *this;
        }
    }
    Append(&character, 1);
    return *this;
}

CJString& CJString::operator+=(uint16_t character)
{
    AppendRepeated(character, 1);
    return *this;
}

CJString& CJString::operator<<(const CJString& other)
{
    Append(other);
    return *this;
}

CJString& CJString::operator<<(const char* text)
{
    Append(text);
    return *this;
}

CJString& CJString::operator<<(char character)
{
    Append(&character, 1);
    return *this;
}

CJString& CJString::operator<<(int value)
{
    AppendFormat("%d", value);
    return *this;
}

CJString& CJString::operator<<(unsigned int value)
{
    AppendFormat("%u", value);
    return *this;
}

CJString& CJString::operator<<(double value)
{
    AppendFormat("%f", value);
    return *this;
}

// ---- access --------------------------------------------------------------------------------

unsigned int CJString::GetLengthSlowly() const
{
    const uint32_t word = __atomic_load_n(&m_pBuffer->m_RefCount, __ATOMIC_RELAXED);
    // A 16-bit buffer's capacity is 2n + 1 bytes for n characters.
    if (word & CJStringBuffer::kFullWideFlag)
        return m_pBuffer->m_Capacity >> 1;
    if (word & CJStringBuffer::kGrowableFlag) {
        const uint32_t stored = GrowthOf(m_pBuffer)->m_Length;
        if (stored != kUnknownLength)
            return stored;
    }
    return m_pBuffer->m_Wide ? WideLength(GetWideText()) : (unsigned int)strlen(GetText());
}

unsigned int CJString::GetByteLength() const
{
    return m_pBuffer->m_Wide ? 2 * GetLength() : GetLength();
}

unsigned int CJString::GetByteSize() const
{
    return m_pBuffer->m_Wide ? 2 * GetLength() + 2 : GetLength() + 1;
}

uint16_t CJString::GetAt(unsigned int index) const
{
    if (IsEmpty())
        return 0;
    return GetAtUnchecked(index);
}

uint16_t CJString::GetAtChecked(unsigned int index) const
{
    return index < GetLength() ? GetAtUnchecked(index) : 0;
}

void CJString::SetAt(unsigned int index, uint16_t character)
{
    if (character > 255 && !m_pBuffer->m_Wide)
        MakeWide();
    MakeUnique(m_pBuffer->GetCharCapacity());
    // Storing past the capacity, or over the final terminator, would leave an unterminated text.
    assert(index < m_pBuffer->GetCharCapacity() || (index == m_pBuffer->GetCharCapacity() && character == 0));
    if (m_pBuffer->m_Wide)
        m_pBuffer->GetWideText()[index] = character;
    else
        m_pBuffer->GetText()[index] = (char)character;
}

// ---- substrings ----------------------------------------------------------------------------

CJString CJString::Mid(unsigned int start) const
{
    const unsigned int length = GetLength();
    if (start >= length)
        return CJString();
    return Mid(start, length - start);
}

CJString CJString::Mid(unsigned int start, unsigned int count) const
{
    const unsigned int length = GetLength();
    if (start >= length)
        return CJString();
    if (count > length - start)
        count = length - start;
    if (start == 0 && count == length)
        return *this;
    CJString result;
    if (count == 0)
        return result;
    CJStringBuffer* buffer = AllocBuffer(count, m_pBuffer->m_Wide != 0);
    CopyChars(buffer, 0, m_pBuffer, start, count);
    MarkFull(buffer);   // the characters lie before this string's terminator
    result.TakeBuffer(buffer);
    return result;
}

CJString CJString::Right(unsigned int count) const
{
    const unsigned int length = GetLength();
    if (count > length)
        count = length;
    return Mid(length - count, count);
}

// ---- buffer control ------------------------------------------------------------------------

void CJString::Empty()
{
    Release();
    Attach(GetEmptyBuffer());
}

void CJString::SafeEmpty()
{
    if (!m_pBuffer || m_pBuffer == GetEmptyBuffer())
        return;
    Empty();
}

void CJString::ClearKeepCapacity()
{
    if (IsShared()) {
        Empty();
    } else {
        SetTerminator(m_pBuffer, 0);
        SetStoredLength(0);
    }
}

void CJString::Reserve(unsigned int characters)
{
    if (m_pBuffer->GetCharCapacity() >= characters)
        return;
    CJStringBuffer* buffer = AllocBuffer(characters, m_pBuffer->m_Wide != 0);
    const unsigned int length = GetLength();
    CopyChars(buffer, 0, m_pBuffer, 0, length);
    SetTerminator(buffer, length);
    TakeBuffer(buffer);
}

void CJString::FreeExtra()
{
    const unsigned int length = GetLength();
    if (length >= m_pBuffer->GetCharCapacity())
        return;
    CJStringBuffer* buffer = AllocBuffer(length, m_pBuffer->m_Wide != 0);
    CopyChars(buffer, 0, m_pBuffer, 0, length);
    TakeBuffer(buffer);
}

unsigned int CJString::GetSpareCapacity() const
{
    return m_pBuffer->GetCharCapacity() - GetLength();
}

bool CJString::IsBelowCapacity() const
{
    return GetLength() < m_pBuffer->GetCharCapacity();
}

// Copy on write: a shared buffer, or one too small for the given number of characters, is
// replaced by a buffer of exactly that many characters (never fewer than the length) that
// holds the whole text. Growth is exact; callers that append much reserve first.
void CJString::MakeUnique(unsigned int characters)
{
    // The caller writes next, anywhere in the text.
    ForgetStoredLength();
    if (m_pBuffer->GetCharCapacity() >= characters && !IsShared())
        return;
    const unsigned int length = GetLength();
    if (characters < length)
        characters = length;
    CJStringBuffer* buffer = AllocBuffer(characters, m_pBuffer->m_Wide != 0);
    CopyChars(buffer, 0, m_pBuffer, 0, length);
    SetTerminator(buffer, length);
    TakeBuffer(buffer);
}

void CJString::MakeUniqueDiscard(unsigned int characters)
{
    ForgetStoredLength();
    if (m_pBuffer->GetCharCapacity() >= characters && !IsShared())
        return;
    TakeBuffer(AllocBuffer(characters, m_pBuffer->m_Wide != 0));
}

char* CJString::GetBuffer(unsigned int characters)
{
    const unsigned int capacity = m_pBuffer->GetCharCapacity();
    MakeUnique(characters > capacity ? characters : capacity);
    return m_pBuffer->GetText();
}

uint16_t* CJString::GetWideBuffer(unsigned int characters)
{
    const unsigned int capacity = m_pBuffer->GetCharCapacity();
    MakeUnique(characters > capacity ? characters : capacity);
    return m_pBuffer->GetWideText();
}

char* CJString::GetBufferForOverwrite(unsigned int characters)
{
    const unsigned int capacity = m_pBuffer->GetCharCapacity();
    if (characters < capacity)
        characters = capacity;
    // With nothing to make room for, the answer would be the shared empty buffer.
    assert(characters != 0);
    if (characters != 0)
        MakeUniqueDiscard(characters);
    return m_pBuffer->GetText();
}

void CJString::ReleaseBuffer(int length)
{
    if (IsShared())
        MakeUnique(m_pBuffer->GetCharCapacity());
    ForgetStoredLength();
    const unsigned int end = length < 0 ? GetLength() : (unsigned int)length;
    assert(end <= m_pBuffer->GetCharCapacity());
    SetTerminator(m_pBuffer, end);
}

// this = the characters before position + string + the characters from position + count, in
// one new buffer that is 16-bit when either side is. Positions past the end are cut to it.
void CJString::ReplaceRange(unsigned int position, unsigned int count, const CJString& string)
{
    const unsigned int length = GetLength();
    if (position > length)
        position = length;
    if (count > length - position)
        count = length - position;
    const unsigned int insertLength = string.GetLength();
    const unsigned int newLength = length - count + insertLength;
    if (newLength == 0) {
        Empty();
        return;
    }
    CJStringBuffer* buffer = AllocBuffer(newLength, IsWide() || string.IsWide());
    CopyChars(buffer, 0, m_pBuffer, 0, position);
    CopyChars(buffer, position, string.m_pBuffer, 0, insertLength);
    CopyChars(buffer, position + insertLength, m_pBuffer, position + count, length - position - count);
    TakeBuffer(buffer);
}

// ---- comparison ----------------------------------------------------------------------------

int CJString::Compare(const CJString& other) const
{
    if (!m_pBuffer->m_Wide && !other.m_pBuffer->m_Wide && !IsEmpty() && !other.IsEmpty())
        return strcmp(GetText(), other.GetText());
    return CompareStringsN(*this, other, 0xFFFFFFFFu, SameChar);
}

int CJString::Compare(const char* text) const
{
    if (!text)
        text = "";
    if (!m_pBuffer->m_Wide)
        return strcmp(GetText(), text);
    int result;
    if (CompareEmpty(IsEmpty(), text[0] == 0, result))
        return result;
    return WideCompareNarrow(GetWideText(), text);
}

int CJString::CompareNoCase(const CJString& other) const
{
    if (!m_pBuffer->m_Wide && !other.m_pBuffer->m_Wide && !IsEmpty() && !other.IsEmpty())
        return ::CompareNoCase(GetText(), other.GetText());
    return CompareStringsN(*this, other, 0xFFFFFFFFu, FoldUpperAscii);
}

int CJString::CompareNoCase(const char* text) const
{
    if (!text)
        text = "";
    int result;
    if (CompareEmpty(IsEmpty(), text[0] == 0, result))
        return result;
    if (!m_pBuffer->m_Wide)
        return ::CompareNoCase(GetText(), text);
    return WideCompareNarrowNoCase(GetWideText(), text);
}

int CJString::CompareN(const CJString& other, unsigned int n) const
{
    return CompareStringsN(*this, other, n, SameChar);
}

int CJString::CompareN(const char* text, unsigned int n) const
{
    return CompareStringTextN(*this, text, n, SameChar);
}

int CJString::CompareNoCaseN(const CJString& other, unsigned int n) const
{
    if (n == 0)
        return 0;
    return CompareStringsN(*this, other, n, FoldUpperAscii);
}

int CJString::CompareNoCaseN(const char* text, unsigned int n) const
{
    if (n == 0)
        return 0;
    return CompareStringTextN(*this, text, n, FoldUpperAscii);
}

// ---- width conversion ----------------------------------------------------------------------

// Makes the string 16-bit with room for the given number of characters in one step: widening
// and growing share one new buffer.
void CJString::MakeWideWithRoom(unsigned int characters)
{
    if (m_pBuffer->m_Wide) {
        MakeRoomToAppend(GetLength(), characters);
        return;
    }
    const unsigned int length = GetLength();
    if (characters < length)
        characters = length;
    CJStringBuffer* buffer = AllocBuffer(characters, true);
    CopyChars(buffer, 0, m_pBuffer, 0, length);
    SetTerminator(buffer, length);
    TakeBuffer(buffer);
}

void CJString::MakeWide()
{
    if (!m_pBuffer->m_Wide)
        MakeWideWithRoom(GetLength());
}

void CJString::MakeNarrow()
{
    if (!m_pBuffer->m_Wide)
        return;
    const unsigned int length = GetLength();
    CJStringBuffer* buffer = AllocBuffer(length, false);
    const uint16_t* in = GetWideText();
    char* out = buffer->GetText();
    for (unsigned int i = 0; i < length; ++i)
        out[i] = in[i] < 256 ? (char)in[i] : '*';
    TakeBuffer(buffer);
}

bool CJString::IsNarrowable() const
{
    if (!m_pBuffer->m_Wide)
        return true;
    for (const uint16_t* p = GetWideText(); *p; ++p)
        if (*p > 255)
            return false;
    return true;
}

void CJString::MakeNarrowFirstBytes()
{
    if (!m_pBuffer->m_Wide)
        return;
    const unsigned int length = GetLength();
    CJStringBuffer* buffer = AllocBuffer(length, false);
    const uint16_t* in = GetWideText();
    char* out = buffer->GetText();
    for (unsigned int i = 0; i < length; ++i)
        out[i] = (char)(in[i] >> 8);
    TakeBuffer(buffer);
}
