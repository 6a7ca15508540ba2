// Zip archives with stored entries: directory reading with every size and offset checked against
// the file, entry buffers, rewriting of entries, and the CRC-32.
#include "ZipFile.h"

#include "ByteOrder.h"
#include "Console.h"
#include "TrackedAllocator.h"
#include "Debug.h"
#include "EnumerateFiles.h"
#include "FileSystem.h"
#include "HalUnix.h"
#include "StringParse.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>

namespace {

const char kSourcePlace[] = "Source/RequiredCode/ZipFile";

typedef std::lock_guard<std::recursive_mutex> CZipLock;

// Bit 3 of the general-purpose flags: sizes and CRC follow the data in a descriptor. A rewritten
// entry has them in its headers and no descriptor, so the bit is cleared.
const uint16_t kZipFlagDataDescriptor = 0x0008;

// ---- CRC-32 ---------------------------------------------------------------------------------

struct CCRCTable
{
    uint32_t m_Values[256];
};

constexpr CCRCTable MakeCRCTable()
{
    CCRCTable table = {};
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t c = i;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table.m_Values[i] = c;
    }
    return table;
}

constexpr CCRCTable kCRCTable = MakeCRCTable();

// ---- Names ----------------------------------------------------------------------------------

inline bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Length of the name's folder: the name up to and including its last separator.
uint32_t GetFolderLength(const char* name)
{
    uint32_t length = 0;
    for (uint32_t i = 0; name[i]; i++)
        if (IsSeparator(name[i]))
            length = i + 1;
    return length;
}

// The mount path must be a prefix of the name's folder, ignoring case.
bool MountPathCovers(const char* mountPath, const char* name)
{
    uint32_t mountLength = (uint32_t)strlen(mountPath);
    return mountLength <= GetFolderLength(name) && CompareNoCaseN(name, mountPath, mountLength) == 0;
}

bool EndsWithExtension(const char* name, uint32_t nameLength, const char* extension)
{
    uint32_t extensionLength = (uint32_t)strlen(extension);
    if (extensionLength + 1 > nameLength)
        return false;
    const char* dot = name + nameLength - extensionLength - 1;
    return *dot == '.' && CompareNoCase(dot + 1, extension) == 0;
}

// Whether a folder name between the start of the text and its last "/" begins with "-".
bool HasSourceFolder(const char* text)
{
    const char* lastSlash = strrchr(text, '/');
    if (!lastSlash)
        return false;
    for (const char* piece = text; piece < lastSlash;) {
        if (*piece == '-')
            return true;
        const char* end = strchr(piece, '/');
        piece = end + 1;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CRC-32
// ---------------------------------------------------------------------------------------------

uint32_t CRC32Begin()
{
    return 0xFFFFFFFFu;
}

uint32_t CRC32Update(uint32_t crc, const void* data, uint32_t count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < count; i++)
        crc = kCRCTable.m_Values[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t CRC32UpdateByte(uint32_t crc, int flag)
{
    uint8_t byte = flag != 0 ? 1 : 0;
    return CRC32Update(crc, &byte, 1);
}

uint32_t CRC32UpdateWord(uint32_t crc, uint32_t value)
{
    uint8_t bytes[4];
    WriteLE32(bytes, value);
    return CRC32Update(crc, bytes, 4);
}

uint32_t CRC32UpdateWordSwapped(uint32_t crc, uint32_t value)
{
    return CRC32UpdateWord(crc, value);
}

uint32_t CRC32End(uint32_t crc)
{
    return ~crc;
}

uint32_t CRC32(const void* data, uint32_t count)
{
    return CRC32End(CRC32Update(CRC32Begin(), data, count));
}

CSlashedName::CSlashedName(const char* name)
    : m_Text(name ? name : "")
{
    if (strchr(m_Text, '\\')) {
        m_Copy = m_Text;
        m_Copy.ReplaceChar('\\', '/');
        m_Text = m_Copy.GetText();
    }
}

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

void CZipCentralFields::Decode(const uint8_t* b)
{
    m_VersionMadeBy      = ReadLE16(b + 0);
    m_VersionNeeded      = ReadLE16(b + 2);
    m_Flags              = ReadLE16(b + 4);
    m_Method             = ReadLE16(b + 6);
    m_Time               = ReadLE16(b + 8);
    m_Date               = ReadLE16(b + 10);
    m_CRC                = ReadLE32(b + 12);
    m_CompressedSize     = ReadLE32(b + 16);
    m_UncompressedSize   = ReadLE32(b + 20);
    m_NameLength         = ReadLE16(b + 24);
    m_ExtraLength        = ReadLE16(b + 26);
    m_CommentLength      = ReadLE16(b + 28);
    m_DiskNumberStart    = ReadLE16(b + 30);
    m_InternalAttributes = ReadLE16(b + 32);
    m_ExternalAttributes = ReadLE32(b + 34);
    m_LocalHeaderOffset  = ReadLE32(b + 38);
}

void CZipCentralFields::Encode(uint8_t* b) const
{
    WriteLE16(b + 0, m_VersionMadeBy);
    WriteLE16(b + 2, m_VersionNeeded);
    WriteLE16(b + 4, m_Flags);
    WriteLE16(b + 6, m_Method);
    WriteLE16(b + 8, m_Time);
    WriteLE16(b + 10, m_Date);
    WriteLE32(b + 12, m_CRC);
    WriteLE32(b + 16, m_CompressedSize);
    WriteLE32(b + 20, m_UncompressedSize);
    WriteLE16(b + 24, m_NameLength);
    WriteLE16(b + 26, m_ExtraLength);
    WriteLE16(b + 28, m_CommentLength);
    WriteLE16(b + 30, m_DiskNumberStart);
    WriteLE16(b + 32, m_InternalAttributes);
    WriteLE32(b + 34, m_ExternalAttributes);
    WriteLE32(b + 38, m_LocalHeaderOffset);
}

// ---------------------------------------------------------------------------------------------
// CZipFile: opening, closing and reading the directory
// ---------------------------------------------------------------------------------------------

CZipFile::CZipFile()
    : m_DirectoryRead(0), m_Dirty(0), m_KeepOpen(0), m_Reading(0), m_ArchiveFile(nullptr),
      m_ArchivePath(nullptr), m_MountPath(nullptr), m_Entries(nullptr), m_NameIndex(nullptr),
      m_EntryCount(0), m_StreamCount(0), m_OwnStreamCount(0), m_WriterOpen(0), m_OpenFlags(0),
      m_EndRecordSignature(kZipEndSignaturePK), m_ArchiveSize(0), m_Writable(0)
{
}

CZipFile::~CZipFile()
{
    Close();
}

bool CZipFile::Open(const char* archivePath, bool writable, const char* mountPath, bool deferred,
                    uint32_t openFlags)
{
    Close();
    m_OpenFlags = openFlags;
    m_Writable = writable;
    m_ArchivePath = DuplicateString(archivePath ? archivePath : "", kSourcePlace, __LINE__);
    CSlashedName mount(mountPath && mountPath[0] != '/' && mountPath[0] != '\\' ? mountPath : "");
    m_MountPath = DuplicateString(mount.GetText(), kSourcePlace, __LINE__);
    if (deferred)
        return true;
    m_KeepOpen = 1;
    return ReadDirectory();
}

void CZipFile::Close()
{
    delete m_ArchiveFile;
    m_ArchiveFile = nullptr;
    FreeEntries();
    delete[] m_ArchivePath;
    m_ArchivePath = nullptr;
    delete[] m_MountPath;
    m_MountPath = nullptr;
    m_KeepOpen = 0;
    m_Dirty = 0;
}

void CZipFile::FreeEntries()
{
    for (uint32_t i = 0; m_Entries && i < m_EntryCount; i++)
        delete[] m_Entries[i].m_Name;
    delete[] m_Entries;
    m_Entries = nullptr;
    delete[] m_NameIndex;
    m_NameIndex = nullptr;
    m_EntryCount = 0;
    m_DirectoryRead = 0;
}

uint32_t CZipFile::GetStoredNameOffset() const
{
    return m_MountPath ? (uint32_t)strlen(m_MountPath) : 0;
}

bool CZipFile::IsArchiveFileOpen() const
{
    return m_ArchiveFile && m_ArchiveFile->IsOpen();
}

bool CZipFile::ReopenForReading()
{
    if (!m_ArchiveFile)
        m_ArchiveFile = new (kSourcePlace, __LINE__) CFile;
    return m_ArchiveFile->Open(m_ArchivePath, m_OpenFlags | FILE_ARCHIVE_FILE | FILE_READ);
}

void CZipFile::EnsureDirectory()
{
    CZipLock lock(m_Mutex);
    if (m_DirectoryRead || ReadDirectory())
        return;
    CJString message;
    message.Format("There is something wrong with %s.  It may be an empty or damaged archive.",
                   m_ArchivePath ? m_ArchivePath : "");
    ShowSystemMessage("FATAL ERROR IN ZIP", message.GetText());
    ExitFatal();
}

void CZipFile::ReportDamage(const char* reason)
{
    CJString message;
    message.Format("%s is not a readable zip archive: %s.", m_ArchivePath ? m_ArchivePath : "", reason);
    ShowSystemMessage("Damaged Zip File", message.GetText());
}

void CZipFile::ReportWriteFailure(const char* reason)
{
    CJString message;
    message.Format("%s could not be rewritten: %s.", m_ArchivePath ? m_ArchivePath : "", reason);
    ShowSystemMessage("Zip File Not Written", message.GetText());
}

void CZipFile::ExitCompressed()
{
    CJString message;
    message.Format("%s has been created using an unsupported type of compression.  All zip archives must be "
                   "created with compression set to none or a type of compression supported by the game engine.",
                   m_ArchivePath ? m_ArchivePath : "");
    ShowSystemMessage("Compressed Zip File Found", message.GetText());
    ExitFatal();
}

// A file that cannot be opened or does not end with an end record is no archive and is refused
// without a message (the program's own file is tried as the main archive first). Anything wrong
// after that is damage: the archive is refused with a message that names the fault. Every size
// and offset is checked against the file before it is used, so nothing is read out of bounds and
// nothing larger than the file is allocated.
bool CZipFile::ReadDirectory()
{
    if (m_Reading || !m_ArchivePath)
        return false;
    m_Reading = 1;
    FreeEntries();
    EReadResult result = kReadNotArchive;
    if (ReopenForReading()) {
        uint32_t size = m_ArchiveFile->GetSize();
        uint32_t directoryOffset = 0;
        result = ReadEndRecord(size, &directoryOffset);
        if (result == kReadOK)
            result = ReadCentralRecords(directoryOffset, size - kZipEndRecordSize);
        if (result == kReadOK) {
            SortIndex();
            result = LocateEntryData(directoryOffset);
        }
        if (result == kReadOK)
            m_ArchiveSize = size;
    }
    m_Reading = 0;
    if (result != kReadOK) {
        FreeEntries();
        if (m_ArchiveFile)
            m_ArchiveFile->Close();
        return false;
    }
    m_DirectoryRead = 1;
    if (!m_KeepOpen)
        m_ArchiveFile->Close();
    return true;
}

CZipFile::EReadResult CZipFile::ReadEndRecord(uint32_t fileSize, uint32_t* directoryOffset)
{
    uint8_t record[kZipEndRecordSize];
    if (fileSize < kZipEndRecordSize || !m_ArchiveFile->Seek(fileSize - kZipEndRecordSize)
        || m_ArchiveFile->Read(record, kZipEndRecordSize) != kZipEndRecordSize)
        return kReadNotArchive;
    uint32_t signature = ReadLE32(record);
    if (signature != kZipEndSignaturePK && signature != kZipEndSignatureQK)
        return kReadNotArchive;
    m_EndRecordSignature = signature;
    uint32_t count = ReadLE16(record + 10);
    uint32_t offset = ReadLE32(record + 16);
    uint32_t end = fileSize - kZipEndRecordSize;
    if (offset == 0xFFFFFFFFu) {
        ReportDamage("its central directory offset is 0xFFFFFFFF");
        return kReadDamaged;
    }
    if (offset > end) {
        ReportDamage("its central directory would start beyond its end record");
        return kReadDamaged;
    }
    if (count > (end - offset) / kZipCentralRecordSize) {
        ReportDamage("its end record counts more entries than its central directory can hold");
        return kReadDamaged;
    }
    m_EntryCount = count;
    *directoryOffset = offset;
    return kReadOK;
}

CZipFile::EReadResult CZipFile::ReadCentralRecords(uint32_t directoryOffset, uint32_t directoryEnd)
{
    const uint32_t count = m_EntryCount;
    m_Entries = new (kSourcePlace, __LINE__) CZipEntry[count ? count : 1];
    memset(static_cast<void*>(m_Entries), 0, sizeof(CZipEntry) * (count ? count : 1));
    m_NameIndex = new (kSourcePlace, __LINE__) uint32_t[count ? count : 1];
    const uint32_t mountLength = GetStoredNameOffset();

    uint64_t position = directoryOffset;
    if (!m_ArchiveFile->Seek(directoryOffset))
        return kReadDamaged;
    for (uint32_t i = 0; i < count; i++) {
        uint8_t record[kZipCentralRecordSize];
        if (position + kZipCentralRecordSize > directoryEnd
            || m_ArchiveFile->Read(record, kZipCentralRecordSize) != kZipCentralRecordSize) {
            ReportDamage("its central directory is cut short");
            return kReadDamaged;
        }
        uint32_t signature = ReadLE32(record);
        if (signature == kZipEndSignaturePK || signature == kZipEndSignatureQK) {
            m_EntryCount = i;       // fewer records than the end record counts
            break;
        }
        if (signature != kZipCentralSignature) {
            ReportDamage("a central directory record has a wrong signature");
            return kReadDamaged;
        }
        CZipEntry& entry = m_Entries[i];
        entry.m_Fields.Decode(record + 4);
        const CZipCentralFields& fields = entry.m_Fields;
        uint64_t recordEnd = position + kZipCentralRecordSize + fields.m_NameLength + fields.m_ExtraLength
                           + fields.m_CommentLength;
        if (recordEnd > directoryEnd) {
            ReportDamage("a central directory record runs past the end record");
            return kReadDamaged;
        }
        entry.m_Name = new (kSourcePlace, __LINE__) char[mountLength + fields.m_NameLength + 1];
        memcpy(entry.m_Name, m_MountPath, mountLength);
        char* storedName = entry.m_Name + mountLength;
        if (m_ArchiveFile->Read(storedName, fields.m_NameLength) != fields.m_NameLength) {
            ReportDamage("an entry name is cut short");
            return kReadDamaged;
        }
        if (fields.m_Method != 0)
            ExitCompressed();
        storedName[fields.m_NameLength] = 0;
        if (strlen(storedName) != fields.m_NameLength) {
            ReportDamage("an entry name holds a zero byte");
            return kReadDamaged;
        }
        for (char* c = storedName; *c; c++)
            if (*c == '\\')
                *c = '/';
        if (fields.m_CompressedSize != fields.m_UncompressedSize) {
            ReportDamage("a stored entry has different compressed and uncompressed sizes");
            return kReadDamaged;
        }
        if ((uint64_t)fields.m_LocalHeaderOffset + kZipLocalHeaderSize + fields.m_CompressedSize
            > directoryOffset) {
            ReportDamage("an entry's data would lie beyond the start of the central directory");
            return kReadDamaged;
        }
        if (!m_ArchiveFile->Seek((uint32_t)recordEnd))
            return kReadDamaged;
        position = recordEnd;
    }
    return kReadOK;
}

// The data of an entry starts after its local header, whose name and extra field may differ in
// length from the central record's (ordinary zip tools write different extra fields in the two),
// so every local header is read. The entries are in offset order here: each entry's data must
// end before the next entry's header, and the last one's before the central directory.
CZipFile::EReadResult CZipFile::LocateEntryData(uint32_t directoryOffset)
{
    for (uint32_t i = 0; i < m_EntryCount; i++) {
        CZipEntry& entry = m_Entries[i];
        uint32_t limit = i + 1 < m_EntryCount ? m_Entries[i + 1].m_Fields.m_LocalHeaderOffset : directoryOffset;
        uint8_t header[kZipLocalHeaderSize];
        if (!m_ArchiveFile->Seek(entry.m_Fields.m_LocalHeaderOffset)
            || m_ArchiveFile->Read(header, kZipLocalHeaderSize) != kZipLocalHeaderSize
            || ReadLE32(header) != kZipLocalSignature) {
            ReportDamage("an entry's local header is missing");
            return kReadDamaged;
        }
        uint64_t data = (uint64_t)entry.m_Fields.m_LocalHeaderOffset + kZipLocalHeaderSize + ReadLE16(header + 26)
                      + ReadLE16(header + 28);
        if (data + entry.m_Fields.m_CompressedSize > limit) {
            ReportDamage("an entry's data overlaps the next entry or the central directory");
            return kReadDamaged;
        }
        entry.m_DataOffset = (uint32_t)data;
    }
    return kReadOK;
}

// Entries in offset order, the name index in name order ignoring case (ties in entry order, so
// the order never depends on the sort's whims).
void CZipFile::SortIndex()
{
    CZipEntry* entries = m_Entries;
    if (m_EntryCount > 1)
        std::sort(entries, entries + m_EntryCount, [](const CZipEntry& a, const CZipEntry& b) {
            return a.m_Fields.m_LocalHeaderOffset < b.m_Fields.m_LocalHeaderOffset;
        });
    for (uint32_t i = 0; i < m_EntryCount; i++)
        m_NameIndex[i] = i;
    if (m_EntryCount > 1)
        std::sort(m_NameIndex, m_NameIndex + m_EntryCount, [entries](uint32_t a, uint32_t b) {
            int order = CompareNoCase(entries[a].m_Name, entries[b].m_Name);
            return order != 0 ? order < 0 : a < b;
        });
}

// ---------------------------------------------------------------------------------------------
// CZipFile: look-ups
// ---------------------------------------------------------------------------------------------

CZipEntry* CZipFile::FindEntry(const char* name, uint32_t* insertPosition)
{
    CSlashedName slashed(name);
    const char* text = slashed.GetText();
    uint32_t low = 0;
    uint32_t high = m_EntryCount;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (CompareNoCase(GetEntryByName(middle)->m_Name, text) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (insertPosition)
        *insertPosition = low;
    if (low < m_EntryCount && CompareNoCase(GetEntryByName(low)->m_Name, text) == 0)
        return GetEntryByName(low);
    return nullptr;
}

bool CZipFile::HasEntry(const char* name)
{
    CZipLock lock(m_Mutex);
    EnsureDirectory();
    CSlashedName slashed(name);
    return MountPathCovers(GetMountPath(), slashed.GetText()) && FindEntry(slashed.GetText(), nullptr);
}

bool CZipFile::FileExists(const char* name, bool* writable)
{
    CZipLock lock(m_Mutex);
    if (!HasEntry(name))
        return false;
    if (writable)
        *writable = m_Writable && CanWriteDataFile(m_ArchivePath, m_OpenFlags);
    return true;
}

bool CZipFile::IsEntryNewer(const char* name, const char* otherName)
{
    CZipLock lock(m_Mutex);
    EnsureDirectory();
    CSlashedName slashed(name);
    if (!MountPathCovers(GetMountPath(), slashed.GetText()))
        return false;
    return IsDataFileNewer(m_ArchivePath, m_OpenFlags, otherName, 0);
}

int64_t CZipFile::GetEntryTime(const char* name)
{
    CZipLock lock(m_Mutex);
    EnsureDirectory();
    CSlashedName slashed(name);
    if (!MountPathCovers(GetMountPath(), slashed.GetText()))
        return 0;
    if (CZipEntry* entry = FindEntry(slashed.GetText(), nullptr))
        return DosDateTimeToFileTime(entry->m_Fields.m_Date, entry->m_Fields.m_Time);
    return GetFileTime(m_ArchivePath, m_OpenFlags, kFileTimeModification);
}

// ---------------------------------------------------------------------------------------------
// CZipFile: entries as files
// ---------------------------------------------------------------------------------------------

CFileBuf* CZipFile::OpenEntry(const char* name, uint32_t openFlags)
{
    CZipLock lock(m_Mutex);
    EnsureDirectory();
    CSlashedName slashed(name);
    const char* text = slashed.GetText();
    if (!MountPathCovers(GetMountPath(), text) || m_EntryCount == 0 || !text[0])
        return nullptr;
    CZipEntry* entry = FindEntry(text, nullptr);
    if (!entry)
        return nullptr;
    if ((openFlags & FILE_PRE_ENUMERATED) && !entry->m_Listed)
        return nullptr;

    const bool rewrite = (openFlags & FILE_WRITE) != 0;
    if (rewrite) {
        // An entry is only ever rewritten whole: writing into an entry in place could run into
        // the next one.
        if (!(openFlags & FILE_CREATE) || !OpenForWriting())
            return nullptr;
        if (entry != &m_Entries[m_EntryCount - 1]) {
            entry = RemoveEntryData(entry);
            if (!entry) {
                // Part of the data may have moved: the directory in memory no longer describes
                // the file, so it is read again at the next use.
                ReportWriteFailure("moving an entry to the end failed");
                Flush();
                FreeEntries();
                return nullptr;
            }
        }
        CZipCentralFields& fields = entry->m_Fields;
        fields.m_CompressedSize = 0;
        fields.m_UncompressedSize = 0;
        fields.m_CRC = 0;
        fields.m_Method = 0;
        fields.m_ExtraLength = 0;
        fields.m_Flags &= (uint16_t)~kZipFlagDataDescriptor;
        entry->m_DataOffset = fields.m_LocalHeaderOffset + kZipLocalHeaderSize + fields.m_NameLength;
        m_Dirty = 1;
        m_WriterOpen = 1;
        if (!WriteLocalHeader(entry)) {
            m_WriterOpen = 0;
            Flush();
            return nullptr;
        }
        // The rewrite goes through the archive's shared handle: it is the one opened for
        // writing, and closing the entry must write the directory back.
        openFlags &= ~(uint32_t)FILE_OWN_HANDLE;
    }

    CZipFileBuf* buffer = new (kSourcePlace, __LINE__) CZipFileBuf;
    if (!buffer->Open(entry->m_DataOffset, entry, m_ArchiveFile, m_ArchivePath, this, openFlags)) {
        delete buffer;
        if (rewrite) {
            m_WriterOpen = 0;
            Flush();
        }
        return nullptr;
    }
    return buffer;
}

bool CZipFile::AddStreamRef()
{
    CZipLock lock(m_Mutex);
    if (!IsArchiveFileOpen() && !ReopenForReading())
        return false;
    m_StreamCount++;
    return true;
}

// Readers opened after a rewrite began may still be open when the writer closes: the file is
// reopened for them once the directory is written.
bool CZipFile::ReleaseStreamRef()
{
    CZipLock lock(m_Mutex);
    if (m_StreamCount > 0)
        m_StreamCount--;
    bool stored = true;
    if (m_Dirty && !m_WriterOpen)
        stored = Flush();
    if (m_StreamCount == 0 && !m_KeepOpen && IsArchiveFileOpen())
        m_ArchiveFile->Close();
    if ((m_StreamCount > 0 || m_KeepOpen) && !IsArchiveFileOpen())
        ReopenForReading();
    return stored;
}

void CZipFile::AddOwnStream()
{
    CZipLock lock(m_Mutex);
    m_OwnStreamCount++;
}

void CZipFile::ReleaseOwnStream()
{
    CZipLock lock(m_Mutex);
    m_OwnStreamCount--;
}

// ---------------------------------------------------------------------------------------------
// CZipFile: rewriting
// ---------------------------------------------------------------------------------------------

void CZipFile::EndWriting()
{
    CZipLock lock(m_Mutex);
    m_WriterOpen = 0;
}

bool CZipFile::OpenForWriting()
{
    if (!m_Writable || m_StreamCount > 0 || m_OwnStreamCount > 0 || m_WriterOpen)
        return false;
    EnsureDirectory();
    if (IsArchiveFileOpen() && (m_ArchiveFile->GetOpenFlags() & FILE_WRITE))
        return true;
    m_ArchiveFile->Close();
    bool opened = m_ArchiveFile->Open(m_ArchivePath, m_OpenFlags | FILE_READ | FILE_WRITE);
    // The directory in memory describes the file as it was read; a file that changed since
    // then is not written into.
    if (opened && m_ArchiveFile->GetSize() == m_ArchiveSize)
        return true;
    m_ArchiveFile->Close();
    if (m_KeepOpen)
        ReopenForReading();
    return false;
}

bool CZipFile::Flush()
{
    if (!IsArchiveFileOpen() || !(m_ArchiveFile->GetOpenFlags() & FILE_WRITE))
        return true;
    bool stored = true;
    if (m_Dirty)
        stored = WriteDirectory();
    if (!m_ArchiveFile->Close())
        stored = false;
    if (!stored)
        ReportWriteFailure("its directory could not be written");
    return stored;
}

bool CZipFile::WriteDirectory()
{
    uint32_t start = m_EntryCount > 0 ? m_Entries[m_EntryCount - 1].GetDataEnd() : 0;
    bool written = m_ArchiveFile->Seek(start);
    for (uint32_t i = 0; written && i < m_EntryCount; i++)
        written = WriteDirectoryEntry(&m_Entries[i]);
    int32_t end = m_ArchiveFile->Tell();
    written = written && end >= 0 && WriteEndRecord(start, (uint32_t)end - start);
    if (!written)
        return false;
    m_ArchiveSize = (uint32_t)end + kZipEndRecordSize;
    m_ArchiveFile->SetSize(m_ArchiveSize);
    m_Dirty = 0;
    return true;
}

// The record is written with its name only: extra fields and comments of the central directory
// are not kept in memory, so their lengths are written as 0 to keep the directory consistent.
bool CZipFile::WriteDirectoryEntry(const CZipEntry* entry)
{
    CZipCentralFields fields = entry->m_Fields;
    fields.m_ExtraLength = 0;
    fields.m_CommentLength = 0;
    uint8_t record[kZipCentralRecordSize];
    WriteLE32(record, kZipCentralSignature);
    fields.Encode(record + 4);
    return m_ArchiveFile->Write(record, kZipCentralRecordSize) == kZipCentralRecordSize
        && m_ArchiveFile->Write(entry->m_Name + GetStoredNameOffset(), fields.m_NameLength) == fields.m_NameLength;
}

bool CZipFile::WriteEndRecord(uint32_t directoryOffset, uint32_t directorySize)
{
    uint8_t record[kZipEndRecordSize];
    WriteLE32(record, m_EndRecordSignature);
    WriteLE16(record + 4, 0);
    WriteLE16(record + 6, 0);
    WriteLE16(record + 8, (uint16_t)m_EntryCount);
    WriteLE16(record + 10, (uint16_t)m_EntryCount);
    WriteLE32(record + 12, directorySize);
    WriteLE32(record + 16, directoryOffset);
    WriteLE16(record + 20, 0);
    return m_ArchiveFile->Write(record, kZipEndRecordSize) == kZipEndRecordSize;
}

bool CZipFile::WriteLocalHeader(const CZipEntry* entry)
{
    const CZipCentralFields& fields = entry->m_Fields;
    uint8_t header[kZipLocalHeaderSize];
    WriteLE32(header, kZipLocalSignature);
    WriteLE16(header + 4, fields.m_VersionNeeded);
    WriteLE16(header + 6, fields.m_Flags);
    WriteLE16(header + 8, fields.m_Method);
    WriteLE16(header + 10, fields.m_Time);
    WriteLE16(header + 12, fields.m_Date);
    WriteLE32(header + 14, fields.m_CRC);
    WriteLE32(header + 18, fields.m_CompressedSize);
    WriteLE32(header + 22, fields.m_UncompressedSize);
    WriteLE16(header + 26, fields.m_NameLength);
    WriteLE16(header + 28, fields.m_ExtraLength);
    return m_ArchiveFile->Seek(fields.m_LocalHeaderOffset)
        && m_ArchiveFile->Write(header, kZipLocalHeaderSize) == kZipLocalHeaderSize
        && m_ArchiveFile->Write(entry->m_Name + GetStoredNameOffset(), fields.m_NameLength) == fields.m_NameLength;
}

// Closes the gap the entry leaves by moving everything after it down, and gives the entry the
// place after the last entry's data. Only called while no entry stream is open, so no buffer
// holds a pointer into the entries that the sort moves.
CZipEntry* CZipFile::RemoveEntryData(CZipEntry* entry)
{
    uint32_t index = (uint32_t)(entry - m_Entries);
    if (index + 1 >= m_EntryCount)
        return entry;
    uint32_t removed = entry->m_Fields.m_LocalHeaderOffset;
    uint32_t next = m_Entries[index + 1].m_Fields.m_LocalHeaderOffset;
    uint32_t end = m_Entries[m_EntryCount - 1].GetDataEnd();
    if (!m_ArchiveFile->MoveBytes(removed, next, end - next))
        return nullptr;
    uint32_t gap = next - removed;
    for (uint32_t i = index + 1; i < m_EntryCount; i++) {
        m_Entries[i].m_Fields.m_LocalHeaderOffset -= gap;
        m_Entries[i].m_DataOffset -= gap;
    }
    entry->m_Fields.m_LocalHeaderOffset = end - gap;
    SortIndex();
    return &m_Entries[m_EntryCount - 1];
}

// ---------------------------------------------------------------------------------------------
// CZipFile: listing entries for an enumeration
// ---------------------------------------------------------------------------------------------

void CZipFile::EnumerateEntries(CEnumerateFilesCallback* callback, const CFileSearchSpec& search)
{
    CZipLock lock(m_Mutex);
    EnsureDirectory();
    CSlashedName slashedFolder(search.GetPath());
    const char* folder = slashedFolder.GetText();
    const uint32_t folderLength = (uint32_t)strlen(folder);
    const char* mountPath = GetMountPath();
    const uint32_t mountLength = (uint32_t)strlen(mountPath);
    if (CompareNoCaseN(mountPath, folder, mountLength < folderLength ? mountLength : folderLength) != 0)
        return;
    const char* prefix = search.GetPrefix() ? search.GetPrefix() : "";
    const uint32_t prefixLength = (uint32_t)strlen(prefix);
    const uint32_t recursion = search.GetRecursion();

    for (uint32_t e = 0; e < search.GetExtensionCount(); e++) {
        const char* extension = search.GetExtension(e);
        uint32_t position = 0;
        FindEntry(folder, &position);
        CJString lastFolder;
        for (uint32_t k = position; k < m_EntryCount; k++) {
            CZipEntry* entry = GetEntryByName(k);
            const char* name = entry->m_Name;
            if (CompareNoCaseN(name, folder, folderLength) != 0)
                break;
            const char* rest = name + folderLength;
            const uint32_t nameLength = (uint32_t)strlen(name);

            if (!search.GetFoldersOnly()) {
                // Folder entries ("Sub/") are no files.
                if (!rest[0] || name[nameLength - 1] == '/')
                    continue;
                if (extension[0] && !EndsWithExtension(name, nameLength, extension))
                    continue;
                if (recursion == 1 && HasSourceFolder(rest))
                    continue;
                if (recursion == 2 && strchr(rest, '/'))
                    continue;
                const char* reported = search.GetOptions() == 1 ? GetFileNamePart(name) : name;
                int64_t time = DosDateTimeToFileTime(entry->m_Fields.m_Date, entry->m_Fields.m_Time);
                entry->m_Listed = callback->ReportFile(reported, entry->m_Fields.m_UncompressedSize, time);
                continue;
            }

            const char* lastSlash = strrchr(rest, '/');
            for (const char* piece = rest; lastSlash && piece < lastSlash;) {
                const char* pieceEnd = strchr(piece, '/');
                if (CompareNoCaseN(piece, prefix, prefixLength) == 0) {
                    CJString text;
                    if (search.GetOptions() == 1)
                        text.Assign(piece, (unsigned int)(pieceEnd - piece));
                    else
                        text.Assign(name, (unsigned int)(pieceEnd - name));
                    if (text.CompareNoCase(lastFolder) != 0) {
                        callback->ReportFile(text.GetText(), 0, 0);
                        lastFolder = text;
                    }
                }
                if (recursion == 2 || (recursion == 1 && piece[0] == '-'))
                    break;
                piece = pieceEnd + 1;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// CZipFileBuf
// ---------------------------------------------------------------------------------------------

CZipFileBuf::CZipFileBuf()
    : m_OwnHandle(0), m_Position(0), m_Entry(nullptr), m_File(nullptr), m_Archive(nullptr), m_Flags(0),
      m_Descriptor(-1), m_ReadBuffer(nullptr), m_BufferCapacity(0), m_BufferStart(0), m_BufferLength(0)
{
}

CZipFileBuf::~CZipFileBuf()
{
    Close();
}

bool CZipFileBuf::Open(uint32_t position, CZipEntry* entry, CFile* sharedFile, const char* archivePath,
                       CZipFile* archive, uint32_t openFlags)
{
    Close();
    m_Position = position;
    m_Flags = openFlags;
    m_OwnHandle = (openFlags & FILE_OWN_HANDLE) != 0;
    if (m_OwnHandle) {
        CFile* own = new (kSourcePlace, __LINE__) CFile;
        // The own handle must find the same archive: at least the entry's data must be there.
        if (!own->Open(archivePath, archive->GetOpenFlags() | FILE_ARCHIVE_FILE | FILE_READ)
            || own->GetSize() < entry->GetDataEnd()) {
            delete own;
            return false;
        }
        m_File = own;
        archive->AddOwnStream();
    } else {
        entry->m_InUse = 1;
        if (!archive->AddStreamRef()) {
            entry->m_InUse = 0;
            return false;
        }
        m_File = sharedFile ? sharedFile : archive->GetArchiveFile();
    }
    m_Entry = entry;
    m_Archive = archive;
    // An archive file open for writing may hold written bytes in its stream's buffer that a
    // positioned read would not see; it is read through its CFile as before.
    m_Descriptor = -1;
    m_BufferLength = 0;
    if (!(openFlags & FILE_WRITE) && !(m_File->GetOpenFlags() & FILE_WRITE) && m_File->GetFileBuf())
        m_Descriptor = m_File->GetFileBuf()->GetStreamDescriptor();
    return true;
}

bool CZipFileBuf::IsWriting() const
{
    return m_Entry && (m_Flags & FILE_WRITE) && !m_OwnHandle;
}

uint32_t CZipFileBuf::Read(void* data, uint32_t count)
{
    if (!m_Entry)
        return 0;
    uint32_t end = GetDataStart() + m_Entry->m_Fields.m_UncompressedSize;
    if (m_Position >= end)
        return 0;
    if (count > end - m_Position)
        count = end - m_Position;
    if (m_Descriptor >= 0)
        return ReadPositioned(data, count);
    // The shared file's position belongs to whichever entry seeks it: seek and read as one step.
    std::unique_lock<std::recursive_mutex> lock(m_Archive->GetMutex(), std::defer_lock);
    if (!m_OwnHandle)
        lock.lock();
    if (!m_File->Seek(m_Position))
        return 0;
    uint32_t got = m_File->Read(data, count);
    m_Position += got;
    return got;
}

// Reads the entry's bytes from the position on (count is within the entry): what the buffer
// holds first, then large reads straight into the caller's memory and small ones through the
// buffer.
uint32_t CZipFileBuf::ReadPositioned(void* data, uint32_t count)
{
    uint8_t* out = static_cast<uint8_t*>(data);
    uint32_t done = 0;
    const uint32_t end = GetDataStart() + m_Entry->m_Fields.m_UncompressedSize;
    while (done < count) {
        if (m_Position >= m_BufferStart && m_Position < m_BufferStart + m_BufferLength) {
            uint32_t available = m_BufferStart + m_BufferLength - m_Position;
            uint32_t take = count - done < available ? count - done : available;
            memcpy(out + done, m_ReadBuffer + (m_Position - m_BufferStart), take);
            done += take;
            m_Position += take;
            continue;
        }
        const uint32_t left = count - done;
        if (left >= kReadBufferSize) {
            ssize_t got = ReadLarge(out + done, left, end);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += (uint32_t)got;
            m_Position += (uint32_t)got;
            continue;
        }
        if (!FillFrom(m_Position, end))
            break;
    }
    return done;
}

// A large read straight into the caller's memory at the position. A read below kSystemReadSize
// takes the entry's next bytes after it into the buffer in the same system call, up to that
// size in all: the page cache serves a system read of 64 KB or less at a markedly higher cost
// per byte than one of 128 KB, more than the copy out of the buffer costs at the next read.
// Answers like pread: the caller's bytes read (the buffer never counts), 0 or -1 with errno.
ssize_t CZipFileBuf::ReadLarge(uint8_t* out, uint32_t count, uint32_t end)
{
    const uint32_t after = end - (m_Position + count);
    uint32_t ahead = count < kSystemReadSize ? kSystemReadSize - count : 0;
    if (ahead > after)
        ahead = after;
    if (ahead == 0)
        return pread(m_Descriptor, out, count, (off_t)m_Position);
    if (m_BufferCapacity < kSystemReadSize) {
        // Untracked: the tracked allocator would fill the block, a write of as many bytes as
        // the read-ahead brings, for every entry opened.
        free(m_ReadBuffer);
        m_ReadBuffer = static_cast<uint8_t*>(CheckedMalloc(kSystemReadSize));
        m_BufferCapacity = kSystemReadSize;
    }
    // The buffer is overwritten whatever the call brings.
    m_BufferLength = 0;
    iovec parts[2] = { { out, count }, { m_ReadBuffer, ahead } };
    ssize_t got = preadv(m_Descriptor, parts, 2, (off_t)m_Position);
    if (got > (ssize_t)count) {
        m_BufferStart = m_Position + count;
        m_BufferLength = (uint32_t)got - count;
        got = (ssize_t)count;
    }
    return got;
}

// Fills the buffer with the archive's bytes from the position up to the entry's end.
bool CZipFileBuf::FillFrom(uint32_t position, uint32_t end)
{
    if (!m_ReadBuffer) {
        m_ReadBuffer = static_cast<uint8_t*>(CheckedMalloc(kReadBufferSize));
        m_BufferCapacity = kReadBufferSize;
    }
    uint32_t want = end - position < kReadBufferSize ? end - position : kReadBufferSize;
    m_BufferStart = position;
    m_BufferLength = 0;
    while (m_BufferLength < want) {
        ssize_t got = pread(m_Descriptor, m_ReadBuffer + m_BufferLength, want - m_BufferLength,
                            (off_t)(position + m_BufferLength));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        m_BufferLength += (uint32_t)got;
    }
    return m_BufferLength > 0;
}

uint32_t CZipFileBuf::Write(const void* data, uint32_t count)
{
    if (!IsWriting())
        return 0;
    CZipLock lock(m_Archive->GetMutex());
    uint32_t written = m_File->Seek(m_Position) ? m_File->Write(data, count) : 0;
    if (written != count)
        SetFailed();
    m_Position += written;
    uint32_t size = m_Position - GetDataStart();
    if (size > m_Entry->m_Fields.m_UncompressedSize) {
        m_Entry->m_Fields.m_UncompressedSize = size;
        m_Entry->m_Fields.m_CompressedSize = size;
    }
    return written;
}

bool CZipFileBuf::Seek(uint32_t position)
{
    if (!m_Entry || position > m_Entry->m_Fields.m_UncompressedSize)
        return false;
    m_Position = GetDataStart() + position;
    return true;
}

bool CZipFileBuf::SeekRelative(int32_t offset)
{
    if (!m_Entry)
        return false;
    int64_t target = (int64_t)m_Position + offset;
    int64_t start = GetDataStart();
    if (target < start || target > start + m_Entry->m_Fields.m_UncompressedSize)
        return false;
    m_Position = (uint32_t)target;
    return true;
}

int32_t CZipFileBuf::Tell()
{
    return m_Entry ? (int32_t)(m_Position - GetDataStart()) : -1;
}

uint32_t CZipFileBuf::GetSize()
{
    return m_Entry ? m_Entry->m_Fields.m_UncompressedSize : 0;
}

// Only an entry being rewritten changes its size: any other entry would reach into its
// neighbour's data.
void CZipFileBuf::SetSize(uint32_t size)
{
    if (!IsWriting())
        return;
    m_Entry->m_Fields.m_UncompressedSize = size;
    m_Entry->m_Fields.m_CompressedSize = size;
    if (m_Position > GetDataStart() + size)
        m_Position = GetDataStart() + size;
}

void CZipFileBuf::Close()
{
    free(m_ReadBuffer);
    m_ReadBuffer = nullptr;
    m_BufferCapacity = 0;
    m_BufferLength = 0;
    m_Descriptor = -1;
    if (!m_File) {
        m_Entry = nullptr;
        return;
    }
    CZipLock lock(m_Archive->GetMutex());
    if (IsWriting()) {
        m_Entry->m_Fields.m_CRC = ComputeFileBufCRC(this);
        if (!m_Archive->WriteLocalHeader(m_Entry))
            SetFailed();
    }
    if (m_OwnHandle) {
        delete m_File;
        m_Archive->ReleaseOwnStream();
    } else {
        bool writer = IsWriting();
        m_Entry->m_InUse = 0;
        if (writer)
            m_Archive->EndWriting();
        if (!m_Archive->ReleaseStreamRef() && writer)
            SetFailed();
    }
    m_File = nullptr;
    m_Entry = nullptr;
    m_Archive = nullptr;
}
