// Memory files: a file buffer that keeps a file's bytes in one growable block, so that objects,
// images and texts are written and read in memory exactly as on disk.
#pragma once

#include "File.h"

// The block is owned (allocated, grown and freed here) or borrowed (the caller's memory: never
// grown nor freed, and a write that would pass its end fails).
class CMemFileBuf : public CFileBuf {
public:
                     CMemFileBuf();
                     CMemFileBuf(uint8_t* block, uint32_t length, bool ownsBlock);
    virtual          ~CMemFileBuf();

    virtual bool     IsMemoryBuffer() const override;
    virtual uint32_t Write(const void* data, uint32_t count) override;
    virtual uint32_t Read(void* data, uint32_t count) override;
    virtual bool     SeekRelative(int32_t offset) override;
    virtual bool     Seek(uint32_t position) override;
    virtual int32_t  Tell() override;
    virtual uint32_t GetSize() override;
    virtual void     Close() override;
    virtual bool     IsWritableMemory() const override;
    virtual uint8_t* MapBytes(uint32_t count) override;   // null when fewer bytes remain
    virtual uint8_t* GetMemory() override;                // hands the block over and closes
    virtual bool     ReadLine(CJString& line) override;
    virtual bool     ReadLineWide(CJString& line) override;

    void             AttachOwned(uint8_t* block, uint32_t length);   // block from new[]
    void             AttachBorrowed(uint8_t* block, uint32_t length);
    void             Reset(uint32_t capacity);
    void             Reserve(uint32_t size);
    void             Clear() { m_Size = 0; m_Position = 0; }
    bool             ContentsEqual(const CMemFileBuf& other) const;
    void             CopyFrom(const CMemFileBuf& other);

    uint8_t*         GetData() const { return m_Data; }
    uint32_t         GetDataSize() const { return m_Size; }
    uint32_t         GetCapacity() const { return m_Capacity; }
    uint32_t         GetPosition() const { return m_Position; }
    bool             OwnsData() const { return m_OwnsData != 0; }

private:
    uint32_t         m_Position;  // offset of the next read or write; may lie past the size after a seek
    uint32_t         m_Size;      // bytes the file holds; never above the capacity
    uint32_t         m_Capacity;  // bytes of the block; equal to the size for a borrowed block
    uint8_t*         m_Data;      // the block, null when there is none
    int32_t          m_OwnsData;  // non-zero when the block is ours to grow and free
};

// Reads a whole file into a new memory buffer that owns its block; null when the file does not
// open or cannot be read completely.
CMemFileBuf* LoadFileIntoMemFileBuf(const char* path, uint32_t openFlags);
CMemFileBuf* LoadFileIntoMemFileBuf(CFile& file);
