// The bit-packed message stream.
#include "NetworkMessageStream.h"

#include "ByteOrder.h"
#include "Console.h"
#include "TrackedAllocator.h"
#include "Debug.h"
#include "File.h"
#include "FileFlags.h"
#include "RemapListIndexManager.h"
#include "StringParse.h"

#include <assert.h>
#include <stdlib.h>
#include <string.h>

// ---------------------------------------------------------------------------------------------
// Block readers
// ---------------------------------------------------------------------------------------------

CArrayPOD<CBlockReaderObject*>& CBlockReaderObject::SGetReaderList()
{
    // Being local to the function, the list is built by the first reader that registers, whatever
    // order the modules' static objects are constructed in. It is complete before that reader's
    // constructor ends, so at exit it outlives the static readers that remove themselves from it.
    static CArrayPOD<CBlockReaderObject*> s_Readers;
    return s_Readers;
}

CBlockReaderObject::CBlockReaderObject(const char* name, uint32_t flags)
    : m_Name(name),
      m_Flags(flags)
{
    SGetReaderList().Add(this);
}

// A reader that goes away must not stay listed: the list would hand out a dead object.
CBlockReaderObject::~CBlockReaderObject()
{
    CArrayPOD<CBlockReaderObject*>& readers = SGetReaderList();
    int32_t index = readers.Find(this, uint32_t(-1));
    if (index >= 0)
        readers.RemoveAt(uint32_t(index));
}

void CBlockReaderObject::OnAddedToStream()
{
}

const char* CBlockReaderVirtualArrayInterface::GetName(uint32_t index)
{
    // GetHandler answers null past the end, so the index needs no check of its own here.
    CBlockReaderObject* reader = m_pStream->GetHandler(index);
    return reader ? reader->GetName() : nullptr;
}

CJString CBlockReaderVirtualArrayInterface::GetNameString(uint32_t index)
{
    return CJString(GetName(index));
}

uint32_t CBlockReaderVirtualArrayInterface::GetCount()
{
    return m_pStream->GetHandlerCount();
}

// ---------------------------------------------------------------------------------------------
// Buffer
// ---------------------------------------------------------------------------------------------

CNetworkMessageStream::CNetworkMessageStream()
    : m_pHandlerList(new (__FILE__, __LINE__) CBlockReaderVirtualArrayInterface(this)),
      m_pBuffer(nullptr),
      m_Capacity(0),
      m_DeliveryFlag(0),
      m_ReadPosition(0),
      m_ReadBitsLeft(0),
      m_WritePosition(0),
      m_WriteBitsFree(0),
      m_pReadTables(nullptr),
      m_pWriteTables(nullptr),
      m_pCurrentHandler(nullptr)
{
}

CNetworkMessageStream::~CNetworkMessageStream()
{
    delete m_pHandlerList;
    delete m_pReadTables;
    delete m_pWriteTables;
    delete[] m_pBuffer;
}

// Doubling at least, so that appending stays amortised constant time.
void CNetworkMessageStream::Reserve(uint32_t count)
{
    // Summed in 64 bits, because a 32-bit sum could wrap to a small number and pass as already
    // fitting.
    uint64_t needed = uint64_t(m_WritePosition) + count;
    if (needed <= m_Capacity)
        return;
    // With capacity 100, 90 bytes written and count 20, 110 are needed: 100 + 20 = 120 loses to
    // the doubled 200. With count 150 the sum 250 wins. The sum covers the need because the write
    // position does not exceed the capacity.
    uint64_t capacity = uint64_t(m_Capacity) + count;
    if (uint64_t(m_Capacity) * 2 > capacity)
        capacity = uint64_t(m_Capacity) * 2;
    // Positions are 32-bit, so growth stops at 0xFFFFFFFF bytes. Only a need beyond that ends in
    // ExitOutOfMemory; a mere doubling beyond it is cut back.
    if (capacity > 0xFFFFFFFFu) {
        if (needed > 0xFFFFFFFFu)
            ExitOutOfMemory();
        capacity = 0xFFFFFFFFu;
    }
    uint8_t* buffer = new (__FILE__, __LINE__) uint8_t[size_t(capacity)];
    if (m_WritePosition)
        memcpy(buffer, m_pBuffer, m_WritePosition);
    // From here on, pointers into the old buffer are dead, including those handed out by
    // ReserveBytes, ReadPointer and ReadASCII.
    delete[] m_pBuffer;
    m_pBuffer = buffer;
    m_Capacity = uint32_t(capacity);
}

// The managers are plug-ins: from now on an item added to any list makes both forget their
// tables, so the next reference to a list sends its count and names again.
void CNetworkMessageStream::MakeNameTables()
{
    // Each table is made only when absent, so callers may come here before every list reference
    // without losing what was already sent or received.
    if (!m_pReadTables)
        m_pReadTables = new (__FILE__, __LINE__) CRemapListIndexManager;
    if (!m_pWriteTables)
        m_pWriteTables = new (__FILE__, __LINE__) CRemapListIndexManager;
}

// Writer and reader must reset at the same point of the stream. A writer that starts afresh sends
// a count and names which a reader with its old tables would take for index bits.
void CNetworkMessageStream::ResetNameTables()
{
    if (m_pReadTables)
        m_pReadTables->Reset();
    if (m_pWriteTables)
        m_pWriteTables->Reset();
    MakeNameTables();
}

// Counts shifts until nothing is left: 6 is 110 in binary and takes three, so the answer is 3.
uint32_t CNetworkMessageStream::BitsNeeded(uint32_t value)
{
    uint32_t bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// ---------------------------------------------------------------------------------------------
// Byte-aligned writes
// ---------------------------------------------------------------------------------------------

void CNetworkMessageStream::AppendBytes(const void* bytes, uint32_t count)
{
    // The bytes must not lie in this stream's own buffer, since Reserve may free it before they
    // are copied.
    Reserve(count);
    if (count)
        memcpy(m_pBuffer + m_WritePosition, bytes, count);
    m_WritePosition += count;
    // Closes a partly filled byte even when count is 0, so the next bit field opens a new byte.
    // TakeBytes drops the unread bits in the same way, which keeps both ends aligned.
    m_WriteBitsFree = 0;
}

void CNetworkMessageStream::WriteByte(uint8_t value)
{
    AppendBytes(&value, 1);
}

void CNetworkMessageStream::WriteUint16(uint16_t value)
{
    uint8_t bytes[2];
    // 0x1234 is stored as 12 34 on any machine.
    WriteBE16(bytes, value);
    AppendBytes(bytes, 2);
}

void CNetworkMessageStream::WriteUint32(uint32_t value)
{
    uint8_t bytes[4];
    WriteBE32(bytes, value);
    AppendBytes(bytes, 4);
}

void CNetworkMessageStream::WriteUint64(uint64_t value)
{
    uint8_t bytes[8];
    // High half first, so that the eight bytes form one big-endian number as ReadUint64 expects.
    WriteBE32(bytes, uint32_t(value >> 32));
    WriteBE32(bytes + 4, uint32_t(value));
    AppendBytes(bytes, 8);
}

void CNetworkMessageStream::WriteFloat(float value)
{
    uint32_t bits;
    // Copying the bit pattern avoids reading a float through an integer pointer. 1.0f is
    // 0x3F800000 and travels as 3F 80 00 00.
    memcpy(&bits, &value, 4);
    WriteUint32(bits);
}

void CNetworkMessageStream::WriteDouble(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, 8);
    WriteUint64(bits);
}

void CNetworkMessageStream::WriteBytes(const void* bytes, uint32_t count)
{
    AppendBytes(bytes, count);
}

void CNetworkMessageStream::WriteData(const void* bytes, uint32_t count)
{
    // Unlike WriteBytes with a count of 0, a call that writes nothing leaves an open bit field
    // open, so the reader must skip its own read in that case too.
    if (bytes && count)
        AppendBytes(bytes, count);
}

uint8_t* CNetworkMessageStream::ReserveBytes(uint32_t count)
{
    Reserve(count);
    uint8_t* bytes = m_pBuffer + m_WritePosition;
    // The space counts as written at once, although its contents are undefined until the caller
    // fills all of it.
    m_WritePosition += count;
    m_WriteBitsFree = 0;
    return bytes;
}

void CNetworkMessageStream::WriteASCII(const char* text)
{
    if (!text)
        text = "";
    AppendBytes(text, uint32_t(strlen(text)) + 1);
}

void CNetworkMessageStream::WriteString(const CJString& text)
{
    if (!text.IsWide()) {
        WriteASCII(text.GetText());
        return;
    }
    uint32_t length = text.GetLength();
    // Stored high byte first, this gives the FE FF by which ReadString tells 16-bit text from
    // 8-bit text.
    WriteUint16(0xFEFF);
    // One unit more than the length, for the terminator: three characters take 8 bytes after the
    // mark. Nothing else may be written until the loop is done, as growth would move the buffer
    // away from this pointer.
    uint8_t* bytes = ReserveBytes((length + 1) * 2);
    const uint16_t* units = text.GetWideText();
    for (uint32_t i = 0; i < length; ++i)
        WriteBE16(bytes + 2 * i, units[i]);
    WriteBE16(bytes + 2 * length, 0);
}

bool CNetworkMessageStream::WriteFile(const char* path, uint32_t openFlags)
{
    CFile file;
    if (!file.Open(path, openFlags | FILE_READ)) {
        WriteUint32(0);
        return false;
    }
    uint32_t size = file.GetSize();
    // Remembered so that a failed read can take back both the size and the reserved bytes. The 0
    // then written in their place keeps the reader in step with whatever follows.
    uint32_t start = m_WritePosition;
    WriteUint32(size);
    uint8_t* bytes = ReserveBytes(size);
    if (file.Read(bytes, size) != size) {
        // Never send bytes that were not read: the file goes as an empty one.
        m_WritePosition = start;
        WriteUint32(0);
        return false;
    }
    return true;
}

bool CNetworkMessageStream::PokeBytes(const void* bytes, uint32_t count, uint32_t offset)
{
    // The 64-bit sum matters for large offsets: 0xFFFFFFFF + 2 would wrap to 1 and pass. Bytes
    // that end exactly at the write position are accepted.
    if (uint64_t(offset) + count > m_WritePosition)
        return false;
    memcpy(m_pBuffer + offset, bytes, count);
    return true;
}

bool CNetworkMessageStream::PokeInt16(int16_t value, uint32_t offset)
{
    uint8_t bytes[2];
    // Same byte order as WriteInt16, so a placeholder written earlier can be overwritten once its
    // value is known and still be read with ReadInt16.
    WriteBE16(bytes, uint16_t(value));
    return PokeBytes(bytes, 2, offset);
}

bool CNetworkMessageStream::PokeInt32(int32_t value, uint32_t offset)
{
    uint8_t bytes[4];
    WriteBE32(bytes, uint32_t(value));
    return PokeBytes(bytes, 4, offset);
}

bool CNetworkMessageStream::PokeFloat(float value, uint32_t offset)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return PokeInt32(int32_t(bits), offset);
}

// ---------------------------------------------------------------------------------------------
// Byte-aligned reads
// ---------------------------------------------------------------------------------------------

bool CNetworkMessageStream::TakeBytes(void* bytes, uint32_t count)
{
    // All or nothing: on failure neither the position nor the unread bits change, so the caller
    // may still try a shorter read.
    if (!CanRead(count))
        return false;
    if (count)
        memcpy(bytes, m_pBuffer + m_ReadPosition, count);
    m_ReadPosition += count;
    m_ReadBitsLeft = 0;
    return true;
}

bool CNetworkMessageStream::ReadByte(uint8_t& value)
{
    return TakeBytes(&value, 1);
}

bool CNetworkMessageStream::ReadUint16(uint16_t& value)
{
    // Read into a local array first, which is what leaves the caller's value untouched on failure.
    uint8_t bytes[2];
    if (!TakeBytes(bytes, 2))
        return false;
    value = ReadBE16(bytes);
    return true;
}

bool CNetworkMessageStream::ReadInt16(int16_t& value)
{
    uint16_t bits;
    if (!ReadUint16(bits))
        return false;
    value = int16_t(bits);
    return true;
}

bool CNetworkMessageStream::ReadUint32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!TakeBytes(bytes, 4))
        return false;
    value = ReadBE32(bytes);
    return true;
}

bool CNetworkMessageStream::ReadInt32(int32_t& value)
{
    uint32_t bits;
    if (!ReadUint32(bits))
        return false;
    value = int32_t(bits);
    return true;
}

bool CNetworkMessageStream::ReadUint64(uint64_t& value)
{
    uint8_t bytes[8];
    if (!TakeBytes(bytes, 8))
        return false;
    value = ReadBE64(bytes);
    return true;
}

bool CNetworkMessageStream::ReadInt64(int64_t& value)
{
    uint64_t bits;
    if (!ReadUint64(bits))
        return false;
    value = int64_t(bits);
    return true;
}

bool CNetworkMessageStream::ReadFloat(float& value)
{
    uint32_t bits;
    if (!ReadUint32(bits))
        return false;
    memcpy(&value, &bits, 4);
    return true;
}

bool CNetworkMessageStream::ReadDouble(double& value)
{
    uint64_t bits;
    if (!ReadUint64(bits))
        return false;
    memcpy(&value, &bits, 8);
    return true;
}

bool CNetworkMessageStream::ReadBytes(void* bytes, uint32_t count)
{
    return TakeBytes(bytes, count);
}

bool CNetworkMessageStream::SkipBytes(uint32_t count)
{
    if (!CanRead(count))
        return false;
    m_ReadPosition += count;
    m_ReadBitsLeft = 0;
    return true;
}

const uint8_t* CNetworkMessageStream::ReadPointer(uint32_t count)
{
    if (!CanRead(count))
        return nullptr;
    // Points into the stream's own buffer, so it holds only until a write makes the buffer grow.
    const uint8_t* bytes = m_pBuffer + m_ReadPosition;
    m_ReadPosition += count;
    m_ReadBitsLeft = 0;
    return bytes;
}

// The next terminated text; "" without moving when no terminator lies inside the data.
const char* CNetworkMessageStream::FindASCII(bool& complete)
{
    // Text starts at a whole byte, so leftover bits are dropped, even when no terminator is found
    // afterwards.
    m_ReadBitsLeft = 0;
    const uint8_t* start = m_pBuffer + m_ReadPosition;
    // The search is bounded by the written data, and memchr is not called on an empty rest, where
    // the buffer may be null. For "ab" and its 0 at position 10 the answer points at 10 and the
    // position becomes 13.
    const void* end = m_ReadPosition < m_WritePosition
                    ? memchr(start, 0, m_WritePosition - m_ReadPosition) : nullptr;
    complete = end != nullptr;
    if (!complete)
        return "";
    m_ReadPosition += uint32_t(static_cast<const uint8_t*>(end) - start) + 1;
    return reinterpret_cast<const char*>(start);
}

const char* CNetworkMessageStream::ReadASCII()
{
    if (CanRead(2) && m_pBuffer[m_ReadPosition] == 0xFE && m_pBuffer[m_ReadPosition + 1] == 0xFF) {
        ShowSystemMessage("Programming BUG",
                          "Error 368:  A UNICODE string was found where the code was expecting an ASCII "
                          "string. This is a bug in ht e programming.");
        ExitFatal();
    }
    // The flag is ignored here, so callers get "" both for an empty text and for one without a
    // terminator; ReadString does tell them apart.
    bool complete;
    return FindASCII(complete);
}

bool CNetworkMessageStream::ReadASCIICopy(char*& text, const char* file, int line)
{
    text = DuplicateString(ReadASCII(), file, line);
    return true;
}

bool CNetworkMessageStream::ReadString(CJString& text)
{
    // Two bytes are looked at without moving. Without the FE FF mark the text is taken as 8-bit.
    if (!(CanRead(2) && m_pBuffer[m_ReadPosition] == 0xFE && m_pBuffer[m_ReadPosition + 1] == 0xFF)) {
        bool complete;
        const char* ascii = FindASCII(complete);
        if (!complete)
            return false;
        text = ascii;
        return true;
    }
    m_ReadPosition += 2;
    m_ReadBitsLeft = 0;
    uint32_t length = 0;
    // Counts units up to the 16-bit 0. The test for 2 * length + 2 bytes covers the unit about to
    // be examined, so the scan cannot run past the data.
    while (CanRead(2 * length + 2) && ReadBE16(m_pBuffer + m_ReadPosition + 2 * length) != 0)
        ++length;
    // The loop also ends when the data runs out before a 0 unit. That text is incomplete, and the
    // position stays just behind the mark.
    if (!CanRead(2 * length + 2))
        return false;
    uint16_t* units = new (__FILE__, __LINE__) uint16_t[length + 1];
    // The loop runs to length inclusive, so the terminator is carried over with the characters
    // while each unit is turned into the machine's byte order.
    for (uint32_t i = 0; i <= length; ++i)
        units[i] = ReadBE16(m_pBuffer + m_ReadPosition + 2 * i);
    text = CJString(units, length);
    delete[] units;
    m_ReadPosition += 2 * length + 2;
    return true;
}

bool CNetworkMessageStream::ReadFile(const char* path, uint32_t openFlags)
{
    uint32_t size = 0;
    ReadUint32(size);
    // A size of 0, which WriteFile also sends for a file it could not open or read, creates
    // nothing at path and counts as success.
    if (size == 0)
        return true;
    if (!CanRead(size)) {
        // A size the data cannot hold: nothing after it can be trusted, and no file is made.
        SkipToEnd();
        return false;
    }
    // The bytes are consumed before the file is opened, so a path that cannot be written still
    // leaves the stream at the next value.
    const uint8_t* bytes = ReadPointer(size);
    CFile file;
    if (!file.Open(path, openFlags | FILE_CREATE | FILE_WRITE))
        return false;
    // The result is kept aside so that Close runs even after a short write; a failure of either
    // one answers false.
    bool written = file.Write(bytes, size) == size;
    return file.Close() && written;
}

// ---------------------------------------------------------------------------------------------
// Bit fields
// ---------------------------------------------------------------------------------------------

void CNetworkMessageStream::WriteBits(uint32_t value, uint32_t count)
{
    assert(count <= 32);
    // The test for 32 is needed because shifting a 32-bit 1 by 32 is undefined.
    if (count < 32)
        value &= (1u << count) - 1;     // stray high bits would spill into later fields
    // First fill the byte left open by the previous field. Writing 5 in 3 bits opens byte 05 with
    // 5 free; writing 0x4B in 7 bits then puts its low 5 bits, 01011, above them and gives 5D. The
    // remaining 10 goes into a new byte 02, leaving 6 free.
    if (m_WriteBitsFree > 0 && count > 0) {
        uint32_t taken = count < m_WriteBitsFree ? count : m_WriteBitsFree;
        m_pBuffer[m_WritePosition - 1] |= uint8_t((value & ((1u << taken) - 1)) << (8 - m_WriteBitsFree));
        value >>= taken;
        count -= taken;
        m_WriteBitsFree -= taken;
    }
    while (count > 7) {
        Reserve(1);
        m_pBuffer[m_WritePosition++] = uint8_t(value);
        m_WriteBitsFree = 0;
        value >>= 8;
        count -= 8;
    }
    if (count > 0) {
        Reserve(1);
        // The value was masked, so the unused high bits are 0. The OR that fills them later
        // depends on that.
        m_pBuffer[m_WritePosition++] = uint8_t(value);
        m_WriteBitsFree = 8 - count;
    }
}

// A byte past the data reads as 0xCF; nothing reports it.
uint32_t CNetworkMessageStream::ReadBits(uint32_t count)
{
    assert(count <= 32);
    uint32_t result = 0;
    uint32_t shift = 0;
    // Mirror of WriteBits, gathering the value from its low end. For the bytes 5D 02, after a
    // 3-bit read gave 5, a 7-bit read takes 5D >> 3 = 11 from the open byte, then 2 from the next
    // one: 11 + (2 << 5) = 75, or 0x4B.
    if (m_ReadBitsLeft > 0 && count > 0) {
        uint32_t taken = count < m_ReadBitsLeft ? count : m_ReadBitsLeft;
        uint8_t byte = m_pBuffer[m_ReadPosition - 1];
        result = (uint32_t(byte) >> (8 - m_ReadBitsLeft)) & ((1u << taken) - 1);
        shift = taken;
        count -= taken;
        m_ReadBitsLeft -= taken;
    }
    while (count > 7) {
        uint8_t byte = 0xCF;
        if (CanRead(1))
            byte = m_pBuffer[m_ReadPosition++];
        // Shift stays below 32 here: with 5 bits left over, a 32-bit read uses shifts 5, 13 and 21
        // and puts the last 3 bits at 29.
        result |= uint32_t(byte) << shift;
        m_ReadBitsLeft = 0;
        shift += 8;
        count -= 8;
    }
    if (count > 0) {
        uint8_t byte = 0xCF;
        // Cleared first, so that a read past the end leaves no bits to take from an older byte;
        // the count is set again only when a byte was really consumed.
        m_ReadBitsLeft = 0;
        if (CanRead(1)) {
            byte = m_pBuffer[m_ReadPosition++];
            m_ReadBitsLeft = 8 - count;
        }
        result |= (uint32_t(byte) & ((1u << count) - 1)) << shift;
    }
    return result;
}

// With R = max - min and n its significant bits: a range of 2^n - 1 takes n bits. Any other
// takes n - 1 bits, plus a high bit for the values outside [R - m, m], m = 2^(n-1) - 1. The
// arithmetic is 64-bit so that a range needing 32 bits works too.
void CNetworkMessageStream::WriteRangedInt(int32_t value, int32_t min, int32_t max)
{
    assert(min <= max);
    if (min >= max)
        return;
    // Clamping comes before the subtraction, so the offset lies between 0 and the range and fits
    // its bits.
    if (value < min)
        value = min;
    if (value > max)
        value = max;
    uint32_t v = uint32_t(int64_t(value) - min);
    uint32_t range = uint32_t(int64_t(max) - min);
    uint32_t bits = BitsNeeded(range);
    // For -4 to 3 the range is 7 = 2^3 - 1: all eight patterns are used and plain 3-bit fields are
    // best.
    if (uint64_t(range) == (uint64_t(1) << bits) - 1) {
        WriteBits(v, bits);
        return;
    }
    // For -3 to 3 the range is 6, giving 3 bits and half = 3. Value 0 has offset 3 and goes in 2
    // bits. Value 2 has offset 5: the low bits 01 go first, then a 1. Value -2 has offset 1: again
    // 01, then a 0.
    uint32_t half = uint32_t((uint64_t(1) << (bits - 1)) - 1);
    WriteBits(v & half, bits - 1);
    if (!(range - half <= v && v <= half))
        WriteBits(v > half ? 1 : 0, 1);
}

int32_t CNetworkMessageStream::ReadRangedInt(int32_t min, int32_t max)
{
    if (min >= max)
        return min;
    uint32_t range = uint32_t(int64_t(max) - min);
    uint32_t bits = BitsNeeded(range);
    uint32_t v;
    if (uint64_t(range) == (uint64_t(1) << bits) - 1) {
        v = ReadBits(bits);
    } else {
        uint32_t half = uint32_t((uint64_t(1) << (bits - 1)) - 1);
        v = ReadBits(bits - 1);
        // Low bits v could also stand for v + half + 1, but only if that does not exceed the
        // range, which is the case when v < range - half. Only then did the writer add a bit. In
        // -3 to 3, low bits 1 followed by a 1 give 1 + 4 = 5, which is value 2.
        if (v < range - half && ReadBits(1))
            v += half + 1;
    }
    return int32_t(int64_t(v) + min);
}

namespace {

// Half away from zero, kept inside the 32-bit range before the conversion.
int32_t RoundCoordinate(float value)
{
    // 2.5 becomes 3.0 and -2.5 becomes -3.0; the conversion below cuts off what remains of the
    // fraction.
    double rounded = value >= 0.0f ? double(value) + 0.5 : double(value) - 0.5;
    // Written as a negation so that NaN, for which every comparison is false, also lands here
    // instead of reaching an undefined conversion.
    if (!(rounded > -2147483648.0))
        return INT32_MIN;
    if (rounded >= 2147483647.0)
        return INT32_MAX;
    return int32_t(rounded);
}

} // namespace

void CNetworkMessageStream::WriteRangedPoint(const float point[2], int32_t minX, int32_t maxX, int32_t minY, int32_t maxY)
{
    // ReadRangedPoint makes the same substitution, so both ends must be given the same four
    // bounds. A Y range of exactly 0 to 0 cannot be asked for.
    if (minY == 0 && maxY == 0) {
        minY = minX;
        maxY = maxX;
    }
    WriteRangedInt(RoundCoordinate(point[0]), minX, maxX);
    WriteRangedInt(RoundCoordinate(point[1]), minY, maxY);
}

void CNetworkMessageStream::ReadRangedPoint(float point[2], int32_t minX, int32_t maxX, int32_t minY, int32_t maxY)
{
    if (minY == 0 && maxY == 0) {
        minY = minX;
        maxY = maxX;
    }
    point[0] = float(ReadRangedInt(minX, maxX));
    point[1] = float(ReadRangedInt(minY, maxY));
}

// ---------------------------------------------------------------------------------------------
// List items
// ---------------------------------------------------------------------------------------------

// Both ends take the index range from the count sent with the first reference, so they stay in
// step even when the writer's list has grown since; an index beyond that count cannot be sent
// (the tables should have been reset) and goes as the last known item.
void CNetworkMessageStream::WriteListIndex(uint32_t index, CVirtualArray* list)
{
    MakeNameTables();
    // For a new list of 5 items and index 3, the count goes as 00 00 00 05, the index as 2 bits in
    // a byte 03, then the name from the next whole byte. A second reference to that item costs
    // just the 2 bits.
    if (!m_pWriteTables->HasTable(list)) {
        uint32_t count = list->GetCount();
        WriteUint32(count);
        m_pWriteTables->CreateTable(list, count);
        // Later references carry neither count nor name, so they can be read only by a receiver
        // that got this one.
        m_DeliveryFlag = 1;
    }
    uint32_t count = m_pWriteTables->GetCount(list);
    if (count == 0)
        return;
    assert(index < count);
    if (index >= count)
        index = count - 1;
    // A list of one item needs no index bits; ReadListIndex assumes 0 under the same condition.
    if (count > 1)
        WriteRangedInt(int32_t(index), 0, int32_t(count - 1));
    if (!m_pWriteTables->IsMapped(list, index)) {
        WriteASCII(list->GetName(index));
        m_pWriteTables->SetSent(list, index);
        m_DeliveryFlag = 1;
    }
}

// A sender's count of 0 announces an empty list: no index follows and the answer is item 0,
// without asking the (entry-less) table.
uint32_t CNetworkMessageStream::ReadListIndex(CVirtualArray* list)
{
    MakeNameTables();
    if (!m_pReadTables->HasTable(list)) {
        uint32_t count = 0;
        ReadUint32(count);
        // Checked before the table is made, so a damaged count does not get to size it.
        if (count > kMaxListCount)
            ReportBadListItem(list, "");
        m_pReadTables->CreateTable(list, count);
    }
    uint32_t count = m_pReadTables->GetCount(list);
    if (count == 0)
        return 0;
    // The range comes from the sender's count, not from the local list, which may be longer or
    // shorter; otherwise the wrong number of bits would be read.
    uint32_t index = count > 1 ? uint32_t(ReadRangedInt(0, int32_t(count - 1))) : 0;
    if (!m_pReadTables->IsMapped(list, index)) {
        const char* name = ReadASCII();
        // The name ties the sender's index to the local item. The two may differ: index 3 there
        // can be item 7 here.
        if (!m_pReadTables->MapName(list, index, name))
            ReportBadListItem(list, name);
    }
    return m_pReadTables->GetLocalIndex(list, index);
}

bool CNetworkMessageStream::ReadListIndex(CVirtualArray* list, uint8_t& index)
{
    // The local index is cut to 8 bits, so this overload suits lists of at most 256 items.
    index = uint8_t(ReadListIndex(list));
    return true;
}

bool CNetworkMessageStream::ReadListIndex(CVirtualArray* list, uint16_t& index)
{
    index = uint16_t(ReadListIndex(list));
    return true;
}

bool CNetworkMessageStream::ReadListIndex(CVirtualArray* list, uint32_t& index)
{
    index = ReadListIndex(list);
    return true;
}

const char* CNetworkMessageStream::GetCurrentHandlerName() const
{
    // Answers printable text even before the first dispatch or for a handler without a name, since
    // the result goes straight into error texts.
    return m_pCurrentHandler && m_pCurrentHandler->GetName() ? m_pCurrentHandler->GetName() : "(NULL)";
}

namespace {

// At least two characters, all printable ASCII.
bool IsPlausibleName(const char* name)
{
    // Tells a readable but unknown message type from bytes that are no name at all;
    // ReportBadListItem words its error accordingly. An empty name counts as unreadable.
    size_t length = strlen(name);
    if (length < 2)
        return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 32 || c >= 127)
            return false;
    }
    return true;
}

} // namespace

void CNetworkMessageStream::ReportBadListItem(CVirtualArray* list, const char* name)
{
    const char* handler = GetCurrentHandlerName();
    // For ordinary lists, FindIndexOrDie gets the first chance to report the missing name, with
    // the referencing source set to the handler whose message is being read.
    if (list != m_pHandlerList) {
        CJString saved = GetReferencingSource();
        GetReferencingSource() = "Networked Computer ";
        GetReferencingSource() += handler;
        list->FindIndexOrDie(name, -1);
        GetReferencingSource() = saved;
        // The name was there after all (a damaged count named ""): the stream cannot go on.
    }
    CJString text("Encountered fatal error while trying to process a message from a networked computer.  ");
    const char* title;
    if (IsPlausibleName(name)) {
        title = "Missing network message handler";
        text.AppendFormat("A message of type \"%s\" was received but no handler for such a message could be "
                          "found.  This usually means you do not have the same version of the game as the "
                          "other networked computer.  But this could also mean there is an error in the "
                          "\"%s\" message handler code.", name, handler);
    } else {
        title = "Improperly formatted network message";
        text.AppendFormat("Received an improperly formatted message of type \"%s\"  This usually means there "
                          "is a bug in the code that generates and/or handles message of that type.", handler);
    }
    text += "\r\n\r\nThis error could also be caused by a disruption in the network link.";
    ShowSystemMessage(title, text.GetText());
    // The function is declared as not returning and ReadListIndex goes on as if the name were
    // mapped, so this call must end the program.
    ExitFatal();
}

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------

void CNetworkMessageStream::AddBlockReader(CBlockReaderObject* reader)
{
    m_Handlers.Add(reader);
}

namespace {

int CompareReaderNames(const void* a, const void* b)
{
    // The sort passes the addresses of list elements, which are themselves pointers, hence the
    // double indirection.
    const CBlockReaderObject* first = *static_cast<CBlockReaderObject* const*>(a);
    const CBlockReaderObject* second = *static_cast<CBlockReaderObject* const*>(b);
    return strcmp(first->GetName(), second->GetName());
}

} // namespace

void CNetworkMessageStream::AddBlockReaders(uint32_t flags)
{
    CArrayPOD<CBlockReaderObject*>& readers = CBlockReaderObject::SGetReaderList();
    // The order in which static readers of different modules register is not fixed by the
    // language; sorting makes handler indices repeatable. The shared process-wide list itself is
    // reordered.
    readers.Sort(CompareReaderNames);
    for (uint32_t i = 0; i < readers.GetCount(); ++i) {
        // Extra flags on a reader do no harm, and a request of 0 picks every reader.
        if ((readers[i]->GetFlags() & flags) == flags) {
            AddBlockReader(readers[i]);
            readers[i]->OnAddedToStream();
        }
    }
}

void CNetworkMessageStream::WriteMessageType(CBlockReaderObject* reader)
{
    int32_t index = m_Handlers.Find(reader, uint32_t(-1));
    if (index < 0)
        return;
    // A message type starts at a whole byte; ReadMessageType drops the leftover bits at the same
    // point.
    m_WriteBitsFree = 0;
    WriteListIndex(uint32_t(index), m_pHandlerList);
}

void CNetworkMessageStream::BeginMessage(CBlockReaderObject* reader, int32_t mode)
{
    // The other modes do not set the flag themselves, but WriteMessageType still can, when the
    // type's name travels for the first time.
    if (mode == 0 || mode == 1 || mode == 4)
        m_DeliveryFlag = 1;
    WriteMessageType(reader);
}

CBlockReaderObject* CNetworkMessageStream::ReadMessageType()
{
    m_ReadBitsLeft = 0;
    return GetHandler(ReadListIndex(m_pHandlerList));
}

bool CNetworkMessageStream::DispatchMessage()
{
    CBlockReaderObject* handler = ReadMessageType();
    // Set only after the type was read, so an error while reading the type itself still names the
    // previous message's handler. It is not cleared after ReadBlock.
    m_pCurrentHandler = handler;
    return handler ? handler->ReadBlock(*this) : false;
}

// ---------------------------------------------------------------------------------------------
// Start-up exercise
// ---------------------------------------------------------------------------------------------

int NetworkMessageStreamSelfTest(void*)
{
    CNetworkMessageStream stream;
    stream.WriteInt32(4);
    stream.WriteInt16(2);
    stream.WriteByte(1);
    // The byte after each bit field forces alignment, so each round takes two bytes whatever the
    // width.
    for (uint32_t width = 1; width <= 4; ++width) {
        stream.WriteBits(width & ((1u << width) - 1), width);
        stream.WriteByte(uint8_t(width));
    }
    // These three fields make 69 bits in a row and cross byte boundaries at uneven places.
    stream.WriteBits(4321, 13);
    stream.WriteBits(118633558, 27);
    stream.WriteBits(470959463, 29);
    // Value 4 is clamped to 3. The first value takes 2 bits and the other four take 3 each.
    for (int32_t value = 0; value <= 4; ++value)
        stream.WriteRangedInt(value, -3, 3);
    // Here each value takes 3 bits, and -5 is clamped to -4.
    for (int32_t value = -1; value >= -5; --value)
        stream.WriteRangedInt(value, -4, 3);
    const float samples[4] = { 0.3f, -1.7f, 2.5f, 9.0f };
    const uint32_t widths[4] = { 16, 8, 2, 4 };
    for (uint32_t i = 0; i < 4; ++i) {
        // The largest number the width can hold stands for 1.0: 2.5 is clamped to 1 and goes as 3
        // in 2 bits, while -1.7 goes as 0 in 8 bits.
        uint32_t top = (1u << widths[i]) - 1;
        float clamped = samples[i] < 0.0f ? 0.0f : samples[i] > 1.0f ? 1.0f : samples[i];
        stream.WriteBits(uint32_t(clamped * float(top)), widths[i]);
    }

    int32_t i32 = 0;
    int16_t i16 = 0;
    uint8_t byte = 0;
    // The stream holds no type marks, so the reads must repeat the order, widths and ranges of the
    // writes exactly.
    stream.ReadInt32(i32);
    stream.ReadInt16(i16);
    stream.ReadByte(byte);
    for (uint32_t width = 1; width <= 4; ++width) {
        stream.ReadBits(width);
        stream.ReadByte(byte);
    }
    stream.ReadBits(13);
    stream.ReadBits(27);
    stream.ReadBits(29);
    for (int32_t i = 0; i < 5; ++i)
        stream.ReadRangedInt(-3, 3);
    for (int32_t i = 0; i < 5; ++i)
        stream.ReadRangedInt(-4, 3);
    for (uint32_t i = 0; i < 4; ++i)
        stream.ReadBits(widths[i]);
    // The total is 31: 7 bytes of integers, 8 from the width loop, and 69 + 14 + 15 + 30 = 128
    // bits, or 16 bytes, of packed fields.
    return int(stream.GetLength());
}

namespace {
int g_StreamSelfTestRecord = 0;
// Initialising this constant is what hands the exercise to CallFunctionPointer at start-up;
// nothing reads the result afterwards. The record is defined above it because objects in one
// source file are initialised in order.
[[maybe_unused]] const int g_StreamSelfTestResult = CallFunctionPointer(&g_StreamSelfTestRecord, NetworkMessageStreamSelfTest);
} // namespace
