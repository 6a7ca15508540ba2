// Memory files over one growable block.
#include "MemFile.h"

#include "ByteOrder.h"
#include "TrackedAllocator.h"

#include <string.h>

namespace {

const char kSourcePlace[] = "Source/RequiredCode/MemFile";

} // namespace

CMemFileBuf::CMemFileBuf()
    : m_Position(0), m_Size(0), m_Capacity(0), m_Data(nullptr), m_OwnsData(0)
{
}

CMemFileBuf::CMemFileBuf(uint8_t* block, uint32_t length, bool ownsBlock)
    : m_Position(0), m_Size(0), m_Capacity(0), m_Data(nullptr), m_OwnsData(0)
{
    AttachOwned(block, length);
    m_OwnsData = ownsBlock;
}

CMemFileBuf::~CMemFileBuf()
{
    Close();
}

bool CMemFileBuf::IsMemoryBuffer() const
{
    return true;
}

uint32_t CMemFileBuf::Write(const void* data, uint32_t count)
{
    // Text is written a few bytes at a time at the end: an append that fits goes straight in,
    // short ones without a call to memcpy.
    if (m_Position == m_Size && count <= m_Capacity - m_Size && count <= 16) {
        uint8_t* out = m_Data + m_Position;
        const uint8_t* in = static_cast<const uint8_t*>(data);
        // Two copies of fixed size that overlap in the middle cover every length of a range.
        if (count >= 8) {
            memcpy(out, in, 8);
            memcpy(out + count - 8, in + count - 8, 8);
        } else if (count >= 4) {
            memcpy(out, in, 4);
            memcpy(out + count - 4, in + count - 4, 4);
        } else {
            for (uint32_t i = 0; i < count; ++i)
                out[i] = in[i];
        }
        m_Position += count;
        m_Size = m_Position;
        return count;
    }
    // Everything else out of line, so that the append above saves no registers.
    auto write = [this](const void* bytes, uint32_t length) __attribute__((noinline)) -> uint32_t {
        uint64_t end = (uint64_t)m_Position + length;
        if (end > 0xFFFFFFFFu) {
            SetFailed();
            return 0;
        }
        if (end > m_Size) {
            Reserve((uint32_t)end);
            if (m_Capacity < end) {
                // A borrowed block never grows: writing past its end would run off the caller's memory.
                SetFailed();
                return 0;
            }
            // Bytes between the old end and a position that a seek moved past it read as zeros.
            if (m_Position > m_Size)
                memset(m_Data + m_Size, 0, m_Position - m_Size);
            m_Size = (uint32_t)end;
        }
        if (length)
            memcpy(m_Data + m_Position, bytes, length);
        m_Position += length;
        return length;
    };
    return write(data, count);
}

uint32_t CMemFileBuf::Read(void* data, uint32_t count)
{
    if (m_Position >= m_Size)
        return 0;
    if (count > m_Size - m_Position)
        count = m_Size - m_Position;
    memcpy(data, m_Data + m_Position, count);
    m_Position += count;
    return count;
}

bool CMemFileBuf::SeekRelative(int32_t offset)
{
    int64_t position = (int64_t)m_Position + offset;
    if (position < 0 || position > 0xFFFFFFFFll)
        return false;
    m_Position = (uint32_t)position;
    return true;
}

bool CMemFileBuf::Seek(uint32_t position)
{
    m_Position = position;
    return true;
}

int32_t CMemFileBuf::Tell()
{
    return (int32_t)m_Position;
}

uint32_t CMemFileBuf::GetSize()
{
    return m_Size;
}

void CMemFileBuf::Close()
{
    m_Position = 0;
    m_Size = 0;
    m_Capacity = 0;
    if (m_OwnsData)
        delete[] m_Data;
    m_Data = nullptr;
    m_OwnsData = 0;
}

bool CMemFileBuf::IsWritableMemory() const
{
    return true;
}

uint8_t* CMemFileBuf::MapBytes(uint32_t count)
{
    if (m_Position > m_Size || count > m_Size - m_Position)
        return nullptr;
    uint8_t* bytes = m_Data + m_Position;
    m_Position += count;
    return bytes;
}

uint8_t* CMemFileBuf::GetMemory()
{
    uint8_t* block = m_Data;
    m_Data = nullptr;
    Close();
    return block;
}

// One CR is skipped and then one LF, so CR LF, CR and LF each end a line, and LF CR ends a line
// followed by an empty one.
bool CMemFileBuf::ReadLine(CJString& line)
{
    if (m_Position >= m_Size)
        return false;
    uint32_t start = m_Position;
    uint32_t end = start;
    while (end < m_Size && m_Data[end] != '\r' && m_Data[end] != '\n')
        end++;
    if (end > start)
        line.Assign((const char*)m_Data + start, end - start);
    else
        line.Empty();
    m_Position = end;
    if (m_Position < m_Size && m_Data[m_Position] == '\r')
        m_Position++;
    if (m_Position < m_Size && m_Data[m_Position] == '\n')
        m_Position++;
    return true;
}

// UTF-16 text files are stored big-endian (they begin with FE FF), whatever the machine's order.
bool CMemFileBuf::ReadLineWide(CJString& line)
{
    if (m_Position >= m_Size || m_Size - m_Position < 2)
        return false;
    const uint32_t unitEnd = m_Position + ((m_Size - m_Position) & ~1u);
    auto unitAt = [this](uint32_t at) { return ReadBE16(m_Data + at); };

    if (unitAt(m_Position) == 0xFEFF)
        m_Position += 2;
    uint32_t start = m_Position;
    uint32_t end = start;
    while (end < unitEnd && unitAt(end) != 0x000D && unitAt(end) != 0x000A)
        end += 2;
    uint32_t count = (end - start) / 2;
    line.Empty();
    if (count) {
        line.MakeWide();
        uint16_t* units = line.GetWideBuffer(count);
        for (uint32_t i = 0; i < count; i++)
            units[i] = unitAt(start + 2 * i);
        units[count] = 0;
        line.ReleaseBuffer(-1);
    }
    m_Position = end;
    if (m_Position < unitEnd && unitAt(m_Position) == 0x000D)
        m_Position += 2;
    if (m_Position < unitEnd && unitAt(m_Position) == 0x000A)
        m_Position += 2;
    return true;
}

void CMemFileBuf::AttachOwned(uint8_t* block, uint32_t length)
{
    Close();
    m_Position = 0;
    m_Size = length;
    m_Capacity = length;
    m_Data = block;
    m_OwnsData = 1;
}

void CMemFileBuf::AttachBorrowed(uint8_t* block, uint32_t length)
{
    AttachOwned(block, length);
    m_OwnsData = 0;
}

void CMemFileBuf::Reset(uint32_t capacity)
{
    Close();
    m_OwnsData = 0;
    Reserve(capacity);
}

// Grows by at least half and by at least 4 bytes, so that writing a text costs a logarithmic
// number of copies.
void CMemFileBuf::Reserve(uint32_t size)
{
    if (m_Capacity >= size || (m_Data && !m_OwnsData))
        return;
    uint64_t capacity = size;
    uint64_t byHalf = (uint64_t)m_Capacity + m_Capacity / 2;
    uint64_t byFour = (uint64_t)m_Capacity + 4;
    if (byHalf > capacity)
        capacity = byHalf;
    if (byFour > capacity)
        capacity = byFour;
    if (capacity > 0xFFFFFFFFu)
        capacity = 0xFFFFFFFFu;
    uint8_t* block = new (kSourcePlace, 350) uint8_t[(size_t)capacity];
    if (m_Data) {
        memcpy(block, m_Data, m_Size);
        delete[] m_Data;
    }
    m_Data = block;
    m_Capacity = (uint32_t)capacity;
    m_OwnsData = 1;
}

bool CMemFileBuf::ContentsEqual(const CMemFileBuf& other) const
{
    return m_Size == other.m_Size && m_Data && other.m_Data && memcmp(m_Data, other.m_Data, m_Size) == 0;
}

void CMemFileBuf::CopyFrom(const CMemFileBuf& other)
{
    if (&other == this)
        return;
    Clear();
    Seek(0);
    Write(other.m_Data, other.m_Size);
}

CMemFileBuf* LoadFileIntoMemFileBuf(const char* path, uint32_t openFlags)
{
    CFile file;
    if (!file.Open(path, openFlags))
        return nullptr;
    return LoadFileIntoMemFileBuf(file);
}

CMemFileBuf* LoadFileIntoMemFileBuf(CFile& file)
{
    if (!file.IsOpen())
        return nullptr;
    uint32_t size = file.GetSize();
    if (!file.Seek(0))
        return nullptr;
    uint8_t* block = new (kSourcePlace, size < 2000 ? 33 : 38) uint8_t[size ? size : 1];
    if (file.Read(block, size) != size) {
        delete[] block;
        return nullptr;
    }
    return new (kSourcePlace, __LINE__) CMemFileBuf(block, size, true);
}
