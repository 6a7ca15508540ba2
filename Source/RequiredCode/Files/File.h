// The file object through which everything is read and written: a CFile owns one file buffer
// (a disk file, a memory block or an archive entry) and adds big-endian typed values,
// length-prefixed strings, text lines with indentation, UTF-16 text and compressed images.
#pragma once

#include "FileFlags.h"
#include "JString.h"
#include "MemoryPool.h"

#include <stdint.h>
#include <stdio.h>

// A file buffer over a stream of the operating system. Memory blocks and archive entries derive
// from it. A buffer created for writing a whole new file ("wb") writes a temporary file beside
// the target and renames it over the target only when every write and the close succeeded.
class CFileBuf : public CPooledClassBase {
public:
                     CFileBuf();
    virtual          ~CFileBuf();

    virtual bool     IsMemoryBuffer() const;
    virtual uint32_t Write(const void* data, uint32_t count);
    virtual uint32_t Read(void* data, uint32_t count);
    virtual bool     SeekRelative(int32_t offset);
    virtual bool     Seek(uint32_t position);
    virtual int32_t  Tell();                        // -1 while closed
    virtual uint32_t GetSize();
    virtual void     SetSize(uint32_t size);
    virtual void     Close();
    virtual bool     IsWritableMemory() const;
    virtual uint8_t* MapBytes(uint32_t count);      // null: no memory behind a disk file
    virtual uint8_t* GetMemory();
    virtual bool     ReadLine(CJString& line);
    virtual bool     ReadLineWide(CJString& line);  // false: disk files read no UTF-16 lines

    // Opens the disk file of a data name (the data folder's rules and the open flags decide the
    // path and the mode). Defined with the name resolution.
    bool             Open(const char* name, uint32_t flags);
    // Wraps a stream opened elsewhere; the buffer never closes it.
    void             AttachStream(FILE* stream, bool ownsStream);

    // Write failures are sticky: a buffer that failed to write (or was told to discard what it
    // wrote) keeps the old file when it closes and reports the failure through HasFailed.
    bool             HasFailed() const { return m_Failed != 0; }
    void             SetFailed() { m_Failed = 1; }
    void             ClearFailed() { m_Failed = 0; }

    uint32_t         GetNameSerial() const { return m_NameSerial; }
    // The descriptor of the disk stream, for positioned reads that leave the stream alone; -1
    // without one.
    int              GetStreamDescriptor() { FlushWrites(); return m_Stream ? fileno(m_Stream) : -1; }

protected:
    FILE*            m_Stream;          // null while closed
    int32_t          m_OwnsStream;      // the stream is flushed and closed by Close only when set
    int32_t          m_Failed;          // a write, flush or close failed since opening
    // The size of a regular file as found when the stream was attached; -1 when unknown or once
    // something was written. Kept so that asking for the size (every bounds check of a binary
    // read does) costs no seeking.
    int64_t          m_KnownSize;
    // The stream's position, followed through every read, write and seek of this buffer, for a
    // regular file that it owns and does not append to (-1 otherwise): stdio's own answer
    // locks the stream and asks the system.
    int64_t          m_Position;
    // Written bytes not yet handed to the stream, for a buffer that follows its position: a step
    // back over the last bytes written (Unindent) moves the cursor inside them instead of
    // seeking the stream, which would flush it. Bytes past the cursor stay, as they would in
    // the file, until something overwrites them.
    uint8_t*         m_WriteBuffer;     // kWriteBufferSize bytes, made on the first small write
    uint32_t         m_WriteCursor;     // where the next byte goes
    uint32_t         m_WriteEnd;        // bytes held
    static const uint32_t kWriteBufferSize = 4096;
    void             FlushWrites();     // hands the held bytes to the stream

private:
    friend void      MakeFileBufName(CFileBuf* buffer, CJString& name, const char* subName);

    bool             OpenReplacement(const char* path); // "wb" through a temporary file
    bool             ReadStreamLine(CJString& line);    // ReadLine straight from the stream
    void             AdvancePosition(int64_t count) { if (m_Position >= 0) m_Position += count; }
    void             FinishReplacement();

    CJString         m_TargetPath;      // final path of a file written through a temporary file
    CJString         m_TempPath;        // the temporary file; empty when writing in place
    uint32_t         m_NameSerial;      // serial of the buffer name; 0 until a name is made
};

// A disk buffer over a stream that something else opened; it never closes the stream.
CFileBuf* CreateFileBufForStream(FILE* stream);

typedef void (*CFileProgressCallback)(float fraction);

class CFile : public CPooledClassBase {
public:
                     CFile();
    virtual          ~CFile();
    // Closes the file. False when something written could not be stored (the write, the flush,
    // the close or the compressed image failed); the old file on disk is then left unchanged.
    virtual bool     Close();
    // What the writers of objects ask of the stream they write to: a plain file tracks no object
    // references and omits no default values; the object stream answers for its pass.
    virtual bool     IsTrackingReferences() const { return false; }
    virtual bool     IsOmittingDefaults() const { return false; }

    bool             Open(const char* name, uint32_t flags);
    bool             Attach(CFileBuf* buffer, uint32_t flags);
    bool             IsOpen() const { return m_Buffer != nullptr; }
    // Makes the coming Close keep the old file: nothing written since opening is stored.
    void             DiscardWrites();

    const CJString&  GetFileName() const { return m_FileName; }
    uint32_t         GetLineNumber() const { return m_LineCount; }
    uint32_t         GetOpenFlags() const { return m_OpenFlags; }
    CFileBuf*        GetFileBuf() const { return m_Buffer; }
    bool             IsWide() const { return m_Wide != 0; }

    // Raw access; 0 (Tell: -1) while closed.
    uint32_t         Read(void* data, uint32_t count);
    uint32_t         Write(const void* data, uint32_t count);
    void             WriteByte(uint8_t value);
    bool             Seek(uint32_t position);
    bool             SeekRelative(int32_t offset);
    int32_t          Tell();
    uint32_t         GetSize();
    void             SetSize(uint32_t size);
    uint32_t         GetRemaining();               // bytes from the position to the end
    uint8_t*         MapBytes(uint32_t count);     // only memory files map; null past the end
    uint8_t*         GetMemory();
    bool             IsWritableMemory();
    void             SetMapInPlace(bool mapInPlace) { m_MapInPlace = mapInPlace; }
    bool             IsMapInPlace() const { return m_MapInPlace != 0; }

    // Typed values, always big-endian and of these widths: float, int and unsigned 4 bytes,
    // long long and double 8, bool 4 (0 or 1), characters 1. There are deliberately no forms
    // for long: it is 64-bit here while the stored width is 32, and int64_t is a long.
    // A read at the end of the file leaves its target unchanged.
    CFile&           operator<<(float value);
    CFile&           operator<<(double value);
    CFile&           operator<<(int value);
    CFile&           operator<<(unsigned int value);
    CFile&           operator<<(long long value);
    CFile&           operator<<(unsigned long long value);
    CFile&           operator<<(bool value);
    CFile&           operator<<(char value);
    CFile&           operator<<(signed char value);
    CFile&           operator<<(unsigned char value);
    CFile&           operator>>(float& value);
    CFile&           operator>>(double& value);
    CFile&           operator>>(int& value);
    CFile&           operator>>(unsigned int& value);
    CFile&           operator>>(long long& value);
    CFile&           operator>>(unsigned long long& value);
    CFile&           operator>>(bool& value);
    CFile&           operator>>(char& value);
    CFile&           operator>>(signed char& value);
    CFile&           operator>>(unsigned char& value);

    // Binary strings: a 32-bit big-endian length, then the characters without terminator.
    CFile&           operator<<(const char* text);
    // Reads a binary string into a buffer of capacity bytes and terminates it. Sets errno to 0,
    // or to ERANGE (34) when the length exceeds the bytes left or does not fit the buffer with
    // its terminator; the buffer is then untouched and the position just after the length.
    bool             ReadString(char* buffer, uint32_t capacity);
    template <uint32_t N>
    CFile&           operator>>(char (&buffer)[N]) { ReadString(buffer, N); return *this; }
    // Frees *text (delete[]), then reads a binary string into a new array (length + 1 bytes).
    // False when the file is closed or the length is not plausible; *text is then null.
    bool             ReadStringAlloc(char** text);

    // Text lines; CR, LF, CR LF and LF CR end a line.
    bool             ReadLine(CJString& line);
    bool             ReadLine(char* buffer, uint32_t size);   // false for a line that does not fit
    bool             ReadNonEmptyLine(CJString& line);
    void             WriteString(const CJString& text);
    void             WriteText(const char* text);
    void             WriteLine(const CJString& text);
    void             NewLine(const char* text = nullptr);
    void             WriteStringEncoded(const CJString& text);
    void             WriteLineEncoded(const CJString& text);
    void             Indent();
    void             Unindent();
    void             SetIndentEnabled(bool enabled) { m_IndentEnabled = enabled; }
    void             DisableIndent() { m_IndentEnabled = 0; }
    bool             IsIndentEnabled() const { return m_IndentEnabled != 0; }
    uint32_t         GetIndentLevel() const { return m_IndentLevel; }

    // Whole-file operations on open files.
    bool             CopyFrom(CFile& target, CFileProgressCallback progress); // false on a short read or write
    bool             HasSameContents(CFile& other);
    bool             MoveBytes(uint32_t target, uint32_t source, uint32_t count);

    // Open-file counters, for diagnostics.
    static uint32_t  SGetOpenFileCount();
    static uint32_t  SGetMaxOpenFileCount();

protected:
    void             ProbeByteOrder();
    void             WriteWideText(const CJString& text);
    void             WriteTabs(uint32_t count);
    uint32_t         WriteTyped(const uint8_t* bytes, uint32_t count);
    bool             ReadTyped(uint8_t* bytes, uint32_t count);
    bool             WriteCompressedImage();

    CFileBuf*        m_Buffer;          // the open buffer, owned; null while closed
    uint32_t         m_IndentLevel;     // tabs written after each new line
    int32_t          m_IndentEnabled;   // while 0, Indent, Unindent and NewLine write no tabs
    uint32_t         m_OpenFlags;       // flags of the last Open or Attach, with the bits Open adds
    uint32_t         m_SmallReads;      // reads of fewer than 2000 bytes since opening
    uint32_t         m_MappedBytes;     // total of the counts passed to MapBytes since opening
    int32_t          m_MapInPlace;      // frame planes may be mapped instead of read
    int32_t          m_Wide;            // the file begins with FE FF: UTF-16 big-endian text
    CJString         m_FileName;        // the name given to the last Open
    CJString         m_ImageName;       // file that receives a compressed image on Close
    uint32_t         m_LineCount;       // lines read or ended since opening
};

// CRC-32 (zip and zlib's) of the whole contents of a buffer; the buffer is left at its end.
uint32_t ComputeFileBufCRC(CFileBuf* buffer);

// Copies through CFile::CopyFrom; true when both files opened and every byte was copied and stored.
bool CopyFileTo(CFile& source, const char* targetName, uint32_t targetFlags, CFileProgressCallback progress);
bool CopyFile(const char* sourceName, uint32_t sourceFlags, const char* targetName, uint32_t targetFlags,
              CFileProgressCallback progress);
// True only when the file's size is the expected size and all of it was read into the buffer.
bool ReadWholeFileIfSize(const char* name, void* buffer, uint32_t expectedSize);
// True only when the file was created, written completely and stored.
bool WriteWholeFile(const char* name, const void* data, uint32_t size);

// Buffer names: "~CFileBuf 0x" + eight hexadecimal digits + "/" + a free sub-name, naming a live
// buffer object of this run. The digits are a serial number kept in a registry of live buffers,
// never an address, so a stale or forged name finds nothing.
void      MakeFileBufName(CFileBuf* buffer, CJString& name, const char* subName);
CFileBuf* GetFileBufFromName(const char* name);
void      DeleteFileBufFromName(const char* name);
