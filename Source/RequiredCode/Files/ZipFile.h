// Zip archives with stored entries: one archive's central directory as a table of entries sorted
// by name, each entry served as a file buffer through CFile, rewritten entries stored back with
// their CRC-32. The archive tree (ZipArchiveTree.h) decides which archive a data name belongs to.
#pragma once

#include "File.h"

#include <stdint.h>
#include <sys/types.h>

#include <mutex>

class CEnumerateFilesCallback;
class CFileSearchSpec;

// ---------------------------------------------------------------------------------------------
// CRC-32 of the zip format and of zlib: reflected, initial value all ones, final inversion.
// ---------------------------------------------------------------------------------------------

uint32_t    CRC32Begin();
uint32_t    CRC32Update(uint32_t crc, const void* data, uint32_t count);
uint32_t    CRC32UpdateByte(uint32_t crc, int flag);              // one byte: 1 when flag != 0, else 0
uint32_t    CRC32UpdateWord(uint32_t crc, uint32_t value);        // four bytes, least significant first
uint32_t    CRC32UpdateWordSwapped(uint32_t crc, uint32_t value); // the same bytes as CRC32UpdateWord
uint32_t    CRC32End(uint32_t crc);
uint32_t    CRC32(const void* data, uint32_t count);

// Backslashes separate like "/" in data names, and archives store "/": a name with a backslash
// is looked up through a copy with "/" in its place.
class CSlashedName
{
public:
    explicit            CSlashedName(const char* name);
    const char*         GetText() const         { return m_Text; }

private:
    CJString            m_Copy;                 // empty unless the name held a backslash
    const char*         m_Text;                 // the name to use
};

// ---------------------------------------------------------------------------------------------
// On-disk records
// ---------------------------------------------------------------------------------------------

enum
{
    kZipEndRecordSize      = 22,    // the end record is the archive file's last 22 bytes
    kZipCentralRecordSize  = 46,    // signature + the 42 bytes of CZipCentralFields
    kZipCentralFieldsSize  = 42,
    kZipLocalHeaderSize    = 30,
};

// The signatures as little-endian 32-bit values of their four bytes.
const uint32_t kZipEndSignaturePK   = 0x06054B50;   // "PK" 05 06
const uint32_t kZipEndSignatureQK   = 0x06054B51;   // "QK" 05 06: the same record, other letters
const uint32_t kZipCentralSignature = 0x02014B50;   // "PK" 01 02
const uint32_t kZipLocalSignature   = 0x04034B50;   // "PK" 03 04

// The 42 bytes of a central record after its signature, in machine order.
struct CZipCentralFields
{
    uint16_t    m_VersionMadeBy;
    uint16_t    m_VersionNeeded;
    uint16_t    m_Flags;
    uint16_t    m_Method;               // 0 (stored) for every entry this reader accepts
    uint16_t    m_Time;                 // DOS format
    uint16_t    m_Date;                 // DOS format
    uint32_t    m_CRC;
    uint32_t    m_CompressedSize;       // equal to the uncompressed size for stored data
    uint32_t    m_UncompressedSize;
    uint16_t    m_NameLength;           // of the stored name, without the mount path
    uint16_t    m_ExtraLength;
    uint16_t    m_CommentLength;
    uint16_t    m_DiskNumberStart;
    uint16_t    m_InternalAttributes;
    uint32_t    m_ExternalAttributes;
    uint32_t    m_LocalHeaderOffset;    // from the start of the archive file

    void        Decode(const uint8_t* bytes);       // from the 42 file bytes
    void        Encode(uint8_t* bytes) const;       // into 42 file bytes
};

// One entry of an archive, kept in memory.
struct CZipEntry
{
    char*       m_Name;                 // owned: mount path + stored name, terminated
    CZipCentralFields m_Fields;
    uint32_t    m_DataOffset;           // where the data starts, found in the entry's local header
    int32_t     m_InUse;                // an entry buffer sharing the archive's handle is open on it
    int32_t     m_Listed;               // the enumeration callback's answer when last listed

    uint32_t    GetDataEnd() const      { return m_DataOffset + m_Fields.m_CompressedSize; }
};

// ---------------------------------------------------------------------------------------------
// CZipFile: one archive
// ---------------------------------------------------------------------------------------------

class CZipFile
{
public:
                        CZipFile();
                        ~CZipFile();
                        CZipFile(const CZipFile&) = delete;
    CZipFile&           operator=(const CZipFile&) = delete;

    // Closes first, then keeps the paths and flags. A mount path beginning with "/" means the
    // root (""). Deferred: answers true at once and reads the directory at the first use;
    // otherwise keeps the archive file open and answers whether the directory could be read.
    bool                Open(const char* archivePath, bool writable, const char* mountPath, bool deferred,
                             uint32_t openFlags);
    void                Close();

    // Reads the directory when it is not read yet. An archive that cannot be read at this point
    // ends the program ("FATAL ERROR IN ZIP").
    void                EnsureDirectory();

    // Binary search of the name index ignoring case; the insertion position is the first entry
    // (in name order) not below the name. Does not read the directory.
    CZipEntry*          FindEntry(const char* name, uint32_t* insertPosition);
    bool                HasEntry(const char* name);
    // Like HasEntry; when found, writable receives whether the entry may be rewritten.
    bool                FileExists(const char* name, bool* writable);
    // The entry as a file buffer, or null. See the flags of CFile: FILE_PRE_ENUMERATED serves
    // listed entries only; FILE_CREATE | FILE_WRITE rewrites the entry.
    CFileBuf*           OpenEntry(const char* name, uint32_t openFlags);
    // Lists the matching entries, each through CEnumerateFilesCallback::ReportFile, whose answer
    // becomes the entry's listed flag.
    void                EnumerateEntries(CEnumerateFilesCallback* callback, const CFileSearchSpec& search);
    bool                IsEntryNewer(const char* name, const char* otherName);
    int64_t             GetEntryTime(const char* name);

    // Entry streams on the shared archive handle.
    bool                AddStreamRef();
    bool                ReleaseStreamRef();
    void                AddOwnStream();
    void                ReleaseOwnStream();

    // Writing steps of a rewrite.
    bool                OpenForWriting();
    bool                Flush();                            // false when the directory could not be stored
    bool                WriteDirectory();
    bool                WriteDirectoryEntry(const CZipEntry* entry);
    bool                WriteEndRecord(uint32_t directoryOffset, uint32_t directorySize);
    bool                WriteLocalHeader(const CZipEntry* entry);
    CZipEntry*          RemoveEntryData(CZipEntry* entry);  // the entry, moved to the end; null on failure
    void                SortIndex();
    void                EndWriting();

    const char*         GetArchivePath() const  { return m_ArchivePath; }
    const char*         GetMountPath() const    { return m_MountPath ? m_MountPath : ""; }
    uint32_t            GetOpenFlags() const    { return m_OpenFlags; }
    bool                IsWritable() const      { return m_Writable != 0; }
    bool                IsDirectoryRead() const { return m_DirectoryRead != 0; }
    bool                IsDirty() const         { return m_Dirty != 0; }
    uint32_t            GetEntryCount() const   { return m_EntryCount; }
    uint32_t            GetStreamCount() const  { return m_StreamCount; }
    uint32_t            GetEndRecordSignature() const { return m_EndRecordSignature; }
    CZipEntry*          GetEntry(uint32_t i)    { return &m_Entries[i]; }           // offset order
    CZipEntry*          GetEntryByName(uint32_t i) { return &m_Entries[m_NameIndex[i]]; }
    CFile*              GetArchiveFile()        { return m_ArchiveFile; }
    bool                IsArchiveFileOpen() const;
    bool                ReopenForReading();
    std::recursive_mutex& GetMutex()            { return m_Mutex; }

private:
    enum EReadResult { kReadOK, kReadNotArchive, kReadDamaged };

    bool                ReadDirectory();
    EReadResult         ReadEndRecord(uint32_t fileSize, uint32_t* directoryOffset);
    EReadResult         ReadCentralRecords(uint32_t directoryOffset, uint32_t directoryEnd);
    EReadResult         LocateEntryData(uint32_t directoryOffset);
    void                ReportDamage(const char* reason);
    void                ReportWriteFailure(const char* reason);
    [[noreturn]] void   ExitCompressed();
    void                FreeEntries();
    uint32_t            GetStoredNameOffset() const;        // length of the mount path in entry names

    int32_t             m_DirectoryRead;        // the central directory is in memory
    int32_t             m_Dirty;                // the directory in the file no longer matches the entries
    int32_t             m_KeepOpen;             // the archive file stays open between uses
    int32_t             m_Reading;              // a directory read is running (guards re-entry)
    CFile*              m_ArchiveFile;          // owned; open or closed
    char*               m_ArchivePath;          // owned; the name the archive file is opened by
    char*               m_MountPath;            // owned; prefix of every entry name, "" for the root
    CZipEntry*          m_Entries;              // owned; sorted by local-header offset
    uint32_t*           m_NameIndex;            // owned; entry numbers sorted by name ignoring case
    uint32_t            m_EntryCount;
    uint32_t            m_StreamCount;          // entry buffers open on the shared handle
    uint32_t            m_OwnStreamCount;       // entry buffers open on handles of their own
    int32_t             m_WriterOpen;           // an entry buffer rewriting an entry is open
    uint32_t            m_OpenFlags;            // added to every open of the archive file
    uint32_t            m_EndRecordSignature;   // as read; "PK" 05 06 until one is read
    uint32_t            m_ArchiveSize;          // size of the archive file when last read or written
    int32_t             m_Writable;             // entries may be rewritten
    // Guards the entries, the counts and the shared archive file: streamed sounds open and read
    // entries on their own threads while the main thread reads others of the same archive.
    std::recursive_mutex m_Mutex;
};

// ---------------------------------------------------------------------------------------------
// CZipFileBuf: one entry as a file
// ---------------------------------------------------------------------------------------------

// Positions are kept as offsets in the archive file; the buffer's own positions count from the
// entry's data start D, and reads and seeks stay within D to D + size.
class CZipFileBuf : public CFileBuf
{
public:
                        CZipFileBuf();
                        ~CZipFileBuf() override;

    // Own handle (FILE_OWN_HANDLE in the flags): opens a CFile of its own on the archive;
    // otherwise shares the archive's file, counting one stream on it.
    bool                Open(uint32_t position, CZipEntry* entry, CFile* sharedFile, const char* archivePath,
                             CZipFile* archive, uint32_t openFlags);

    uint32_t            Write(const void* data, uint32_t count) override;
    uint32_t            Read(void* data, uint32_t count) override;
    bool                SeekRelative(int32_t offset) override;
    bool                Seek(uint32_t position) override;
    int32_t             Tell() override;                // -1 without an entry
    uint32_t            GetSize() override;             // 0 without an entry
    void                SetSize(uint32_t size) override;
    void                Close() override;

    const CZipEntry*    GetEntry() const        { return m_Entry; }

private:
    bool                IsWriting() const;
    uint32_t            GetDataStart() const    { return m_Entry->m_DataOffset; }

    int32_t             m_OwnHandle;            // m_File is this buffer's own CFile
    uint32_t            m_Position;             // absolute offset in the archive file
    CZipEntry*          m_Entry;                // null while closed
    CFile*              m_File;                 // the archive's shared file or the own one
    CZipFile*           m_Archive;
    uint32_t            m_Flags;                // the open flags of the entry
    // Reading an archive that nobody writes: positioned reads on the archive's descriptor, so
    // entries never share a position and need no lock; small reads go through a small buffer,
    // and large ones below kSystemReadSize read the entry's next bytes ahead into it.
    uint32_t            ReadPositioned(void* data, uint32_t count);
    ssize_t             ReadLarge(uint8_t* out, uint32_t count, uint32_t end);
    bool                FillFrom(uint32_t position, uint32_t end);
    int32_t             m_Descriptor;           // -1: reads go through the archive's CFile
    uint8_t*            m_ReadBuffer;           // made on the first small read or read-ahead
    uint32_t            m_BufferCapacity;       // kReadBufferSize, or kSystemReadSize once read ahead
    uint32_t            m_BufferStart;          // archive offset of the buffer's first byte
    uint32_t            m_BufferLength;         // bytes of the archive the buffer holds
    static const uint32_t kReadBufferSize = 4096;           // what a small read fills
    static const uint32_t kSystemReadSize = 128 * 1024;     // a large read with its read-ahead
};
