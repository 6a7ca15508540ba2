// The bit-packed message stream: a growable in-memory buffer into which typed values, bit fields,
// ranged integers, strings, list items (by name once, by index afterwards), files and typed
// messages are packed, and from which they are read back in the same order.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "VirtualArray.h"

#include <stdint.h>

class CNetworkMessageStream;
class CRemapListIndexManager;

// The handler of one message type. Readers are static objects of the modules that handle
// messages; each joins the process-wide reader list when it is constructed and leaves it when it
// is destroyed.
class CBlockReaderObject
{
public:
                        CBlockReaderObject(const char* name, uint32_t flags);
    virtual             ~CBlockReaderObject();
    virtual bool        ReadBlock(CNetworkMessageStream& stream) = 0;  // reads and handles the body
    virtual void        OnAddedToStream();                              // nothing

    const char*         GetName() const                         { return m_Name; }
    uint32_t            GetFlags() const                        { return m_Flags; }

    static CArrayPOD<CBlockReaderObject*>& SGetReaderList();    // made on first use

private:
    const char*         m_Name;                 // the message type's name; constant text
    uint32_t            m_Flags;                // AddBlockReaders picks readers by these bits
};

// A stream's handlers seen as a list, so that message types travel by name once and by index
// afterwards like any other list item.
class CBlockReaderVirtualArrayInterface : public CSimpleVirtualArray
{
public:
    explicit            CBlockReaderVirtualArrayInterface(CNetworkMessageStream* stream) : m_pStream(stream) {}

    const char*         GetName(uint32_t index) override;       // null past the end
    CJString            GetNameString(uint32_t index) override;
    uint32_t            GetCount() override;

private:
    CNetworkMessageStream* m_pStream;           // the stream whose handlers these are; not owned
};

// Bits fill each byte from its least significant bit up, and a value goes in least significant
// bit first. Byte-aligned values start at the next whole byte (the unused high bits of a partly
// filled byte stay 0) and are stored most significant byte first. A stream is written from the
// start and read from the start; nothing rewinds or empties it.
class CNetworkMessageStream
{
public:
                        CNetworkMessageStream();
                        ~CNetworkMessageStream();

    // ---- buffer -----------------------------------------------------------------------------
    void                Reserve(uint32_t count);                // room for count more bytes
    bool                CanRead(uint32_t count) const           { return uint64_t(m_ReadPosition) + count <= m_WritePosition; }
    bool                HasMoreData() const                     { return CanRead(1); }
    // Bits still to read: the whole bytes after the read position and the rest of the current one.
    uint64_t            GetBitsLeft() const
                        { return uint64_t(m_WritePosition - m_ReadPosition) * 8 + m_ReadBitsLeft; }
    void                SkipToEnd()                             { m_ReadPosition = m_WritePosition; m_ReadBitsLeft = 0; }
    const uint8_t*      GetData() const                         { return m_pBuffer; }
    uint32_t            GetLength() const                       { return m_WritePosition; }
    uint32_t            GetReadPosition() const                 { return m_ReadPosition; }
    bool                GetDeliveryFlag() const                 { return m_DeliveryFlag != 0; }
    // Makes both name tables forget every list: the next reference to any list starts afresh.
    void                ResetNameTables();
    void                ResetRemapTables()                      { ResetNameTables(); }
    static uint32_t     BitsNeeded(uint32_t value);             // significant bits; 0 for 0

    // ---- byte-aligned writes ----------------------------------------------------------------
    void                WriteByte(uint8_t value);
    void                WriteInt16(int16_t value)               { WriteUint16(uint16_t(value)); }
    void                WriteUint16(uint16_t value);
    void                WriteInt32(int32_t value)               { WriteUint32(uint32_t(value)); }
    void                WriteUint32(uint32_t value);
    void                WriteInt64(int64_t value)               { WriteUint64(uint64_t(value)); }
    void                WriteUint64(uint64_t value);
    void                WriteFloat(float value);
    void                WriteDouble(double value);
    void                Write8Bytes(const void* bytes)          { WriteBytes(bytes, 8); }
    void                Write16Bytes(const void* bytes)         { WriteBytes(bytes, 16); }
    void                WriteBytes(const void* bytes, uint32_t count);
    void                WriteData(const void* bytes, uint32_t count);   // nothing for null or 0
    uint8_t*            ReserveBytes(uint32_t count);           // for the caller to fill; valid until the next write
    void                WriteASCII(const char* text);           // with its 0; null writes ""
    // 8-bit text as WriteASCII; 16-bit text as FE FF, its characters and a 16-bit 0.
    void                WriteString(const CJString& text);
    // The file's size and bytes; the size 0 when it does not open or cannot be read whole.
    bool                WriteFile(const char* path, uint32_t openFlags);

    // Stores bytes inside the data written so far without moving a cursor; false (nothing
    // stored) when they would not lie inside it.
    bool                PokeByte(uint8_t value, uint32_t offset)    { return PokeBytes(&value, 1, offset); }
    bool                PokeBool(bool value, uint32_t offset)       { return PokeByte(value ? 1 : 0, offset); }
    bool                PokeInt16(int16_t value, uint32_t offset);
    bool                PokeInt32(int32_t value, uint32_t offset);
    bool                PokeFloat(float value, uint32_t offset);
    bool                Poke16Bytes(const void* bytes, uint32_t offset) { return PokeBytes(bytes, 16, offset); }
    bool                PokeBytes(const void* bytes, uint32_t count, uint32_t offset);

    // ---- byte-aligned reads (false and the target untouched when the bytes are not there) ----
    bool                ReadByte(uint8_t& value);
    bool                ReadInt16(int16_t& value);
    bool                ReadUint16(uint16_t& value);
    bool                ReadInt32(int32_t& value);
    bool                ReadUint32(uint32_t& value);
    bool                ReadInt64(int64_t& value);
    bool                ReadUint64(uint64_t& value);
    bool                ReadFloat(float& value);
    bool                ReadDouble(double& value);
    bool                Read8Bytes(void* bytes)                 { return ReadBytes(bytes, 8); }
    bool                Read16Bytes(void* bytes)                { return ReadBytes(bytes, 16); }
    bool                ReadBytes(void* bytes, uint32_t count);
    bool                SkipBytes(uint32_t count);
    const uint8_t*      ReadPointer(uint32_t count);            // null when the bytes are not there
    // The next terminated text, inside the buffer; "" without moving when no terminator follows.
    // 16-bit text here is a programming error that ends the program.
    const char*         ReadASCII();
    bool                ReadASCIICopy(char*& text, const char* file, int line);    // a tracked copy
    bool                ReadString(CJString& text);             // false for incomplete text
    // Writes the next file's bytes to path; false when the data is incomplete or the file
    // cannot be written completely.
    bool                ReadFile(const char* path, uint32_t openFlags);

    // ---- bit fields -------------------------------------------------------------------------
    void                WriteBits(uint32_t value, uint32_t count);      // the low count bits, 0 to 32
    uint32_t            ReadBits(uint32_t count);               // bytes past the data read as 0xCF
    void                WriteBool(bool value)                   { WriteBits(value ? 1 : 0, 1); }
    void                ReadBool(bool& value)                   { value = ReadBits(1) != 0; }
    // A value of [min, max] in as few bits as the range allows (nothing when min equals max); the
    // value is clamped to the range first.
    void                WriteRangedInt(int32_t value, int32_t min, int32_t max);
    int32_t             ReadRangedInt(int32_t min, int32_t max);
    // Both coordinates rounded to ranged integers; minY = maxY = 0 takes the X range for Y.
    void                WriteRangedPoint(const float point[2], int32_t minX, int32_t maxX, int32_t minY, int32_t maxY);
    void                ReadRangedPoint(float point[2], int32_t minX, int32_t maxX, int32_t minY, int32_t maxY);

    // ---- list items -------------------------------------------------------------------------
    // Item index of list: the first reference to a list sends its count, the first reference to
    // an item its name; afterwards only the index's bits travel. The reader answers the index of
    // the same-named item in its own list; a name it lacks ends the program.
    void                WriteListIndex(uint32_t index, CVirtualArray* list);
    uint32_t            ReadListIndex(CVirtualArray* list);
    bool                ReadListIndex(CVirtualArray* list, uint8_t& index);
    bool                ReadListIndex(CVirtualArray* list, uint16_t& index);
    bool                ReadListIndex(CVirtualArray* list, uint32_t& index);
    void                WriteRemappedIndex(uint32_t index, CVirtualArray* list) { WriteListIndex(index, list); }
    uint32_t            ReadRemappedIndex(CVirtualArray* list)  { return ReadListIndex(list); }

    // ---- messages ---------------------------------------------------------------------------
    void                AddBlockReader(CBlockReaderObject* reader);
    // Every process-wide reader whose flags hold all the given bits, in name order.
    void                AddBlockReaders(uint32_t flags);
    void                WriteMessageType(CBlockReaderObject* reader);   // nothing for a reader not added
    void                BeginMessage(CBlockReaderObject* reader, int32_t mode);
    CBlockReaderObject* ReadMessageType();
    bool                DispatchMessage();                      // the handler's ReadBlock; false without one
    uint32_t            GetHandlerCount() const                 { return m_Handlers.GetCount(); }
    CBlockReaderObject* GetHandler(uint32_t index) const        { return index < m_Handlers.GetCount() ? m_Handlers[index] : nullptr; }
    CBlockReaderObject* GetCurrentHandler() const               { return m_pCurrentHandler; }

    // Above this many items a list reference is taken for damage.
    static const uint32_t kMaxListCount = 50000;

private:
                        CNetworkMessageStream(const CNetworkMessageStream&) = delete;
    CNetworkMessageStream& operator=(const CNetworkMessageStream&) = delete;

    void                AppendBytes(const void* bytes, uint32_t count);
    bool                TakeBytes(void* bytes, uint32_t count);
    const char*         FindASCII(bool& complete);
    void                MakeNameTables();
    [[noreturn]] void   ReportBadListItem(CVirtualArray* list, const char* name);
    const char*         GetCurrentHandlerName() const;

    CArrayPOD<CBlockReaderObject*> m_Handlers;  // the readers this stream dispatches to; not owned
    CBlockReaderVirtualArrayInterface* m_pHandlerList;  // owned view of m_Handlers
    uint8_t*            m_pBuffer;              // owned; null while the capacity is 0
    uint32_t            m_Capacity;             // bytes allocated
    int32_t             m_DeliveryFlag;         // set by some messages and list references; never cleared
    uint32_t            m_ReadPosition;         // next byte to read; never above the write position
    uint32_t            m_ReadBitsLeft;         // 0 to 7 unread bits of the byte before the read position
    uint32_t            m_WritePosition;        // bytes written; the end of the readable data
    uint32_t            m_WriteBitsFree;        // 0 to 7 unused bits of the last written byte
    CRemapListIndexManager* m_pReadTables;      // owned; null until the first list reference or reset
    CRemapListIndexManager* m_pWriteTables;
    CBlockReaderObject* m_pCurrentHandler;      // whose message is being dispatched; null before the first
};

// The silent start-up exercise of the stream; answers the number of bytes it wrote.
int NetworkMessageStreamSelfTest(void* record);
