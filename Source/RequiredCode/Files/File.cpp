// The file object, the disk file buffer and the registry of buffer names.
#include "File.h"

#include "ArrayPOD.h"
#include "ByteOrder.h"
#include "Compress.h"
#include "Console.h"
#include "TrackedAllocator.h"
#include "FileSystem.h"
#include "MemFile.h"
#include "PerformanceMonitor.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>

namespace {

const char kSourcePlace[] = "Source/RequiredCode/File";

// Monitors are made on first use; the start-up registration below lists them in the monitor
// list before main, in this order, as every module's monitors are.
CPerformanceMonitor& OpenMonitor()
{
    static CPerformanceMonitor s_Monitor("CFile_Open");
    return s_Monitor;
}

const bool s_MonitorsRegistered = [] {
    OpenMonitor();
    return true;
}();

// Streamed sounds open files on their own threads, so the counters are atomic.
std::atomic<uint32_t> g_OpenFiles(0);
std::atomic<uint32_t> g_MaxOpenFiles(0);

void CountOpenFile()
{
    uint32_t open = ++g_OpenFiles;
    uint32_t highest = g_MaxOpenFiles.load();
    while (open > highest && !g_MaxOpenFiles.compare_exchange_weak(highest, open)) {
    }
}

const uint32_t kCopyChunk = 524288;
const uint32_t kCompareChunk = 65536;
const int      kImageCompressionLevel = 6;
// A stray large file in the image's place must not make every save hold that much memory.
const uint64_t kMaxImageReserve = 64u * 1024 * 1024;

// ---- Registry of named buffers -------------------------------------------------------------

const char kFileBufNamePrefix[] = "~CFileBuf 0x";

struct SNamedFileBuf {
    uint32_t  serial;
    CFileBuf* buffer;
};

// Buffers are named by any thread that opens files, so the registry has its own lock.
struct SFileBufRegistry {
    pthread_mutex_t          lock = PTHREAD_MUTEX_INITIALIZER;
    CArrayPOD<SNamedFileBuf> entries;
    uint32_t                 nextSerial = 1;
};

SFileBufRegistry& GetFileBufRegistry()
{
    static SFileBufRegistry* registry = new (kSourcePlace, __LINE__) SFileBufRegistry;
    return *registry;
}

uint32_t RegisterNamedFileBuf(CFileBuf* buffer)
{
    SFileBufRegistry& registry = GetFileBufRegistry();
    pthread_mutex_lock(&registry.lock);
    uint32_t serial = registry.nextSerial++;
    if (registry.nextSerial == 0)
        registry.nextSerial = 1;
    SNamedFileBuf entry = { serial, buffer };
    registry.entries.Add(entry);
    pthread_mutex_unlock(&registry.lock);
    return serial;
}

void UnregisterNamedFileBuf(uint32_t serial)
{
    SFileBufRegistry& registry = GetFileBufRegistry();
    pthread_mutex_lock(&registry.lock);
    for (uint32_t i = 0; i < registry.entries.m_Count; i++) {
        if (registry.entries.m_Data[i].serial == serial) {
            registry.entries.RemoveAt(i);
            break;
        }
    }
    pthread_mutex_unlock(&registry.lock);
}

CFileBuf* FindNamedFileBuf(uint32_t serial)
{
    SFileBufRegistry& registry = GetFileBufRegistry();
    CFileBuf* found = nullptr;
    pthread_mutex_lock(&registry.lock);
    for (uint32_t i = 0; i < registry.entries.m_Count; i++) {
        if (registry.entries.m_Data[i].serial == serial) {
            found = registry.entries.m_Data[i].buffer;
            break;
        }
    }
    pthread_mutex_unlock(&registry.lock);
    return found;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// ---- CFileBuf: a stream of the operating system ---------------------------------------------

CFileBuf::CFileBuf()
    : m_Stream(nullptr), m_OwnsStream(0), m_Failed(0), m_KnownSize(-1), m_Position(-1),
      m_WriteBuffer(nullptr), m_WriteCursor(0), m_WriteEnd(0), m_NameSerial(0)
{
}

CFileBuf::~CFileBuf()
{
    Close();
    delete[] m_WriteBuffer;
    if (m_NameSerial)
        UnregisterNamedFileBuf(m_NameSerial);
}

bool CFileBuf::IsMemoryBuffer() const
{
    return false;
}

uint32_t CFileBuf::Write(const void* data, uint32_t count)
{
    // An empty write (an empty text's null data among them) moves nothing.
    if (!m_Stream || count == 0)
        return 0;
    if (m_Position >= 0 && count < kWriteBufferSize) {
        if (m_WriteCursor + count > kWriteBufferSize)
            FlushWrites();
        if (!m_WriteBuffer)
            m_WriteBuffer = new (kSourcePlace, __LINE__) uint8_t[kWriteBufferSize];
        memcpy(m_WriteBuffer + m_WriteCursor, data, count);
        m_WriteCursor += count;
        if (m_WriteCursor > m_WriteEnd)
            m_WriteEnd = m_WriteCursor;
        m_Position += count;
        if (m_KnownSize >= 0 && m_Position > m_KnownSize)
            m_KnownSize = m_Position;
        return count;
    }
    FlushWrites();
    size_t written = fwrite(data, 1, count, m_Stream);
    if (written != count)
        m_Failed = 1;
    if (m_Position >= 0) {
        m_Position += (int64_t)written;
        if (m_KnownSize >= 0 && m_Position > m_KnownSize)
            m_KnownSize = m_Position;
    } else {
        m_KnownSize = -1;
    }
    return (uint32_t)written;
}

// The held bytes go to the stream; when the cursor stepped back inside them, the stream steps
// back the same way after them.
void CFileBuf::FlushWrites()
{
    if (m_WriteEnd == 0 || !m_Stream)
        return;
    const uint32_t end = m_WriteEnd;
    const uint32_t back = m_WriteEnd - m_WriteCursor;
    m_WriteEnd = 0;
    m_WriteCursor = 0;
    if (fwrite(m_WriteBuffer, 1, end, m_Stream) != end) {
        m_Failed = 1;
        m_Position = -1;
        m_KnownSize = -1;
        return;
    }
    if (back > 0 && fseeko(m_Stream, -(off_t)back, SEEK_CUR) != 0) {
        m_Failed = 1;
        m_Position = -1;
    }
}

uint32_t CFileBuf::Read(void* data, uint32_t count)
{
    if (!m_Stream)
        return 0;
    FlushWrites();
    // A stream this buffer owns is used by one thread at a time, like the buffer: no need for
    // stdio's lock on every typed value.
    if (m_OwnsStream) {
        const size_t got = fread_unlocked(data, 1, count, m_Stream);
        if (m_Position >= 0)
            m_Position += (int64_t)got;
        return (uint32_t)got;
    }
    return (uint32_t)fread(data, 1, count, m_Stream);
}

bool CFileBuf::SeekRelative(int32_t offset)
{
    if (!m_Stream)
        return false;
    if (offset <= 0 && (uint32_t)-(int64_t)offset <= m_WriteCursor && m_Position >= 0) {
        m_WriteCursor -= (uint32_t)-(int64_t)offset;
        m_Position += offset;
        return true;
    }
    FlushWrites();
    if (fseeko(m_Stream, offset, SEEK_CUR) != 0) {
        m_Position = -1;    // asked of the stream from now on
        return false;
    }
    if (m_Position >= 0)
        m_Position += offset;
    return true;
}

bool CFileBuf::Seek(uint32_t position)
{
    if (!m_Stream)
        return false;
    FlushWrites();
    if (fseeko(m_Stream, (off_t)position, SEEK_SET) != 0) {
        m_Position = -1;
        return false;
    }
    if (m_Position >= 0)
        m_Position = position;
    return true;
}

int32_t CFileBuf::Tell()
{
    if (!m_Stream)
        return -1;
    off_t position = m_Position >= 0 ? (off_t)m_Position : ftello(m_Stream);
    if (position < 0 || position > 0x7FFFFFFF)
        return -1;
    return (int32_t)position;
}

uint32_t CFileBuf::GetSize()
{
    if (!m_Stream)
        return 0;
    if (m_KnownSize >= 0)
        return m_KnownSize > 0xFFFFFFFFll ? 0xFFFFFFFFu : (uint32_t)m_KnownSize;
    FlushWrites();
    off_t position = ftello(m_Stream);
    if (position < 0 || fseeko(m_Stream, 0, SEEK_END) != 0)
        return 0;
    off_t size = ftello(m_Stream);
    fseeko(m_Stream, position, SEEK_SET);
    if (size < 0)
        return 0;
    return size > 0xFFFFFFFFll ? 0xFFFFFFFFu : (uint32_t)size;
}

void CFileBuf::SetSize(uint32_t size)
{
    if (!m_Stream)
        return;
    FlushWrites();
    if (fflush(m_Stream) != 0 || ftruncate(fileno(m_Stream), (off_t)size) != 0) {
        m_Failed = 1;
        m_KnownSize = -1;
    } else if (m_KnownSize >= 0) {
        m_KnownSize = size;
    }
}

void CFileBuf::Close()
{
    if (!m_Stream)
        return;
    FlushWrites();
    if (m_OwnsStream) {
        if (fflush(m_Stream) != 0)
            m_Failed = 1;
        if (m_TempPath.IsNotEmpty() && !m_Failed && fsync(fileno(m_Stream)) != 0)
            m_Failed = 1;
        if (fclose(m_Stream) != 0)
            m_Failed = 1;
        if (m_TempPath.IsNotEmpty())
            FinishReplacement();
    }
    m_Stream = nullptr;
    m_OwnsStream = 0;
    m_KnownSize = -1;
    m_Position = -1;
}

bool CFileBuf::IsWritableMemory() const
{
    return false;
}

uint8_t* CFileBuf::MapBytes(uint32_t)
{
    return nullptr;
}

uint8_t* CFileBuf::GetMemory()
{
    return nullptr;
}

// Reads in chunks that start at the string's spare capacity (at least 80 bytes) and double until
// a line end is found. CR CR LF and CR LF LF end one line, CR LF and LF CR one line, and a lone
// CR or LF one line, so CR CR and LF LF end two lines, the second empty.
bool CFileBuf::ReadLine(CJString& line)
{
    FlushWrites();
    if (m_Stream && m_OwnsStream)
        return ReadStreamLine(line);
    // Buffers without a disk stream (archive entries) read lines through Read like any
    // other; a closed buffer answers a negative Tell below.
    if (line.IsWide())
        line.Empty();
    else
        line.ClearKeepCapacity();
    uint32_t chunk = line.GetSpareCapacity();
    if (chunk < 80)
        chunk = 80;
    int32_t start = Tell();
    if (start < 0)
        return false;

    for (;;) {
        char* text = line.GetBufferForOverwrite(chunk - 1);
        uint32_t got = Read(text, chunk - 1);
        text[got] = 0;
        uint32_t end = 0;
        while (end < got && text[end] != '\r' && text[end] != '\n')
            end++;
        if (end < got) {
            char ending = text[end];
            uint8_t after[2] = { 0, 0 };
            uint32_t known;
            if (end + 2 < got) {
                after[0] = text[end + 1];
                after[1] = text[end + 2];
                known = 2;
            } else {
                Seek((uint32_t)start + end + 1);
                known = Read(after, 2);
            }
            uint32_t lineEnd = 1;
            bool nextIsBreak = known >= 1 && (after[0] == '\r' || after[0] == '\n');
            if (nextIsBreak && ending == '\r' && known >= 2 && after[1] == '\n')
                lineEnd = 3;
            else if (known >= 1 && after[0] == (ending == '\r' ? '\n' : '\r'))
                lineEnd = 2;
            line.ReleaseBuffer(end);
            Seek((uint32_t)start + end + lineEnd);
            return true;
        }
        if (got < chunk - 1) {
            line.ReleaseBuffer(got);
            return got > 0;
        }
        if (chunk >= 0x40000000u) {
            // A "line" of a gigabyte is no text file; stop rather than double for ever.
            line.ReleaseBuffer(got);
            return true;
        }
        Seek((uint32_t)start);
        chunk *= 2;
    }
}

// The same lines read character by character out of the stream's own buffer, without reading
// ahead and seeking back: only the one or two characters looked at after a line end are given
// back when they belong to the next line.
bool CFileBuf::ReadStreamLine(CJString& line)
{
    if (line.IsWide())
        line.Empty();
    else
        line.ClearKeepCapacity();
    FILE* stream = m_Stream;
    uint32_t chunk = line.GetSpareCapacity();
    if (chunk < 80)
        chunk = 80;
    uint32_t room = chunk - 1;
    char* text = line.GetBufferForOverwrite(room);
    uint32_t length = 0;
    int64_t consumed = 0;   // characters taken from the stream, less those given back
    int c;
    for (;;) {
        c = getc_unlocked(stream);
        consumed += c != EOF;
        if (c == EOF || c == '\r' || c == '\n')
            break;
        if (length == room) {
            if (chunk >= 0x40000000u) {
                // A "line" of a gigabyte is no text file; stop rather than grow for ever.
                ungetc(c, stream);
                line.ReleaseBuffer(length);
                AdvancePosition(consumed - 1);
                return true;
            }
            text[length] = 0;
            chunk *= 2;
            room = chunk - 1;
            // The text so far may hold zero bytes; keep it byte for byte.
            char* grown = static_cast<char*>(malloc(length));
            if (!grown)
                ExitOutOfMemory();
            memcpy(grown, text, length);
            text = line.GetBufferForOverwrite(room);
            memcpy(text, grown, length);
            free(grown);
        }
        text[length++] = (char)c;
    }
    if (c == EOF) {
        text[length] = 0;
        line.ReleaseBuffer(length);
        AdvancePosition(consumed);
        return length > 0;
    }
    line.ReleaseBuffer(length);
    // CR CR LF and CR LF LF end one line, CR LF and LF CR one line, a lone CR or LF one line.
    const int first = getc_unlocked(stream);
    if (c == '\r' && (first == '\r' || first == '\n')) {
        const int second = getc_unlocked(stream);
        if (second == '\n') {
            AdvancePosition(consumed + 2);
            return true;
        }
        if (first == '\n') {               // CR LF: the second belongs to the next line
            if (second == EOF)
                clearerr_unlocked(stream);
            else
                ungetc(second, stream);
            AdvancePosition(consumed + 1);
        } else if (second == EOF) {         // CR CR at the end
            clearerr_unlocked(stream);
            ungetc(first, stream);
            AdvancePosition(consumed);
        } else if (fseeko(stream, -2, SEEK_CUR) == 0) {   // CR CR and more: both go back
            AdvancePosition(consumed);
        } else {
            m_Position = -1;
        }
        return true;
    }
    if (first == (c == '\r' ? '\n' : '\r')) {
        AdvancePosition(consumed + 1);
        return true;
    }
    if (first == EOF)
        clearerr_unlocked(stream);
    else
        ungetc(first, stream);
    AdvancePosition(consumed);
    return true;
}

bool CFileBuf::ReadLineWide(CJString&)
{
    return false;
}

void CFileBuf::AttachStream(FILE* stream, bool ownsStream)
{
    Close();
    m_Stream = stream;
    m_OwnsStream = ownsStream;
    m_Failed = 0;
    // Only the size of a regular file stays put while it is read; a stream opened elsewhere may
    // be written by its owner.
    struct stat status;
    m_KnownSize = -1;
    m_Position = -1;
    if (ownsStream && fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode)) {
        m_KnownSize = status.st_size;
        // Writes to a file opened for appending land at its end wherever the position is.
        const int modeFlags = fcntl(fileno(stream), F_GETFL);
        const off_t position = ftello(stream);
        if (modeFlags != -1 && !(modeFlags & O_APPEND) && position >= 0)
            m_Position = position;
        else
            m_KnownSize = -1;
    }
}

// Creating a whole file writes a temporary file beside the target; Close renames it over the
// target only when every write, the flush and the close succeeded, so a failed save never
// destroys the old file. The old file's permissions are kept, and what plain "wb" would refuse
// (a folder, a file without write permission) is refused here as well.
bool CFileBuf::OpenReplacement(const char* path)
{
    Close();
    CJString target(path);
    struct stat status;
    if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode)) {
        char* real = realpath(path, nullptr);
        if (real) {
            target = real;
            free(real);
        }
    }
    bool exists = stat(target.GetText(), &status) == 0;
    if (exists && (S_ISDIR(status.st_mode) || access(target.GetText(), W_OK) != 0)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EACCES;
        return false;
    }

    CJString folder;
    CJString name;
    target.SplitPath(&folder, &name);
    static std::atomic<uint32_t> s_TempCounter(0);
    for (int attempt = 0; attempt < 100; attempt++) {
        CJString temp;
        temp.Format("%s%s.%s.%d-%u.tmp", folder.GetText(), folder.IsEmpty() ? "" : "/", name.GetText(),
                    (int)getpid(), (unsigned)++s_TempCounter);
        int fd = open(temp.GetText(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (exists)
            fchmod(fd, status.st_mode & 07777);
        FILE* stream = fdopen(fd, "wb");
        if (!stream) {
            close(fd);
            unlink(temp.GetText());
            return false;
        }
        m_Stream = stream;
        m_OwnsStream = 1;
        m_Failed = 0;
        m_KnownSize = 0;    // a new file, followed from here on
        m_Position = 0;
        m_TempPath = temp;
        m_TargetPath = target;
        return true;
    }
    errno = EEXIST;
    return false;
}

void CFileBuf::FinishReplacement()
{
    if (m_Failed || rename(m_TempPath.GetText(), m_TargetPath.GetText()) != 0) {
        m_Failed = 1;
        unlink(m_TempPath.GetText());
        CJString message;
        message.Format("Writing %s failed; the file was left unchanged", m_TargetPath.GetText());
        DebugPrint(message.GetText());
    }
    m_TempPath.Empty();
    m_TargetPath.Empty();
}

CFileBuf* CreateFileBufForStream(FILE* stream)
{
    CFileBuf* buffer = new (kSourcePlace, __LINE__) CFileBuf;
    buffer->AttachStream(stream, false);
    return buffer;
}

// ---- Buffer names ---------------------------------------------------------------------------

void MakeFileBufName(CFileBuf* buffer, CJString& name, const char* subName)
{
    if (!buffer->m_NameSerial)
        buffer->m_NameSerial = RegisterNamedFileBuf(buffer);
    name.Format("%s%08X/%s", kFileBufNamePrefix, buffer->m_NameSerial, subName ? subName : "");
}

CFileBuf* GetFileBufFromName(const char* name)
{
    const size_t prefixLength = sizeof(kFileBufNamePrefix) - 1;
    if (!name || strncmp(name, kFileBufNamePrefix, prefixLength) != 0)
        return nullptr;
    uint32_t serial = 0;
    for (int i = 0; i < 8; i++) {
        int digit = HexDigitValue(name[prefixLength + i]);
        if (digit < 0)
            return nullptr;
        serial = (serial << 4) | (uint32_t)digit;
    }
    if (!serial)
        return nullptr;
    return FindNamedFileBuf(serial);
}

void DeleteFileBufFromName(const char* name)
{
    delete GetFileBufFromName(name);
}

// ---- CFile ----------------------------------------------------------------------------------

CFile::CFile()
    : m_Buffer(nullptr), m_IndentLevel(0), m_IndentEnabled(1), m_OpenFlags(0), m_SmallReads(0),
      m_MappedBytes(0), m_MapInPlace(0), m_Wide(0), m_LineCount(0)
{
}

CFile::~CFile()
{
    CFile::Close();
}

uint32_t CFile::SGetOpenFileCount()
{
    return g_OpenFiles.load();
}

uint32_t CFile::SGetMaxOpenFileCount()
{
    return g_MaxOpenFiles.load();
}

bool CFile::Open(const char* name, uint32_t flags)
{
    // The name may be this file's own name text, which the close and the steps below replace.
    CJString fileName(name);
    Close();
    m_FileName = fileName;
    m_ImageName.Empty();
    m_LineCount = 0;
    m_MappedBytes = 0;
    m_MapInPlace = 0;
    m_Wide = 0;
    m_SmallReads = 0;

    if (CFileBuf* named = GetFileBufFromName(name)) {
        bool attached = Attach(named, flags);
        if (attached)
            ProbeByteOrder();
        return attached;
    }

    if ((flags & (FILE_COMPRESSED_IMAGE | FILE_WRITE)) == (FILE_COMPRESSED_IMAGE | FILE_WRITE)) {
        if (fileName.IsEmpty())
            return false;
        m_ImageName = fileName;
        // The image is built in memory and packed at the close. Growing it step by step copies
        // it over and over and writes every new block through once more (the allocator fills
        // it), so it starts at what the file it replaces unpacks to, with room to grow.
        CMemFileBuf* image = new (kSourcePlace, __LINE__) CMemFileBuf;
        const uint64_t expected = GetUnpackedDiskFileSize(fileName.GetText(), flags);
        if (expected != 0) {
            const uint64_t room = expected + expected / 8 + 4096;
            image->Reserve(uint32_t(room < kMaxImageReserve ? room : kMaxImageReserve));
        }
        return Attach(image, flags);
    }

    if ((flags & (FILE_COMPRESSED_IMAGE | FILE_READ)) == (FILE_COMPRESSED_IMAGE | FILE_READ)) {
        if (!Open(fileName.GetText(), flags & ~(FILE_COMPRESSED_IMAGE | FILE_LOAD_INTO_MEMORY)))
            return false;
        uint32_t size = 0;
        EReadBlockResult result;
        uint8_t* data = CZLibCompressor().ReadBlock(*this, &size, &result);
        if (result == READ_BLOCK_NO_BLOCK) {
            Seek(0);
            return true;
        }
        if (result == READ_BLOCK_DAMAGED) {
            // Serving the packed bytes as if they were the content would only move the failure
            // to a confused parser; refuse the file instead.
            Close();
            CJString message;
            message.Format("The compressed data of %s is damaged and cannot be unpacked", fileName.GetText());
            DebugPrint(message.GetText());
            return false;
        }
        return Attach(new (kSourcePlace, __LINE__) CMemFileBuf(data, size, true), flags);
    }

    if (!(flags & FILE_LOAD_INTO_MEMORY)) {
        OpenMonitor().Start();
        flags |= GetAbsolutePathFlags(name);
        if (fileName.IsEmpty()) {
            OpenMonitor().Stop();
            return false;
        }
        m_Buffer = OpenFileBuf(fileName.GetText(), flags);
        m_OpenFlags = flags;
        OpenMonitor().Stop();
        if (!m_Buffer)
            return false;
        CountOpenFile();
        ProbeByteOrder();
        return true;
    }

    CMemFileBuf* loaded = LoadFileIntoMemFileBuf(fileName.GetText(), flags & ~FILE_LOAD_INTO_MEMORY);
    bool attached = Attach(loaded, flags);
    if (attached)
        ProbeByteOrder();
    return attached;
}

bool CFile::Attach(CFileBuf* buffer, uint32_t flags)
{
    Close();
    m_SmallReads = 0;
    m_MappedBytes = 0;
    m_MapInPlace = 0;
    m_Wide = 0;
    if (!buffer)
        return false;
    m_Buffer = buffer;
    m_OpenFlags = flags;
    CountOpenFile();
    return true;
}

bool CFile::Close()
{
    if (!m_Buffer)
        return true;
    bool stored = true;
    if ((m_OpenFlags & (FILE_COMPRESSED_IMAGE | FILE_WRITE)) == (FILE_COMPRESSED_IMAGE | FILE_WRITE)
        && m_ImageName.IsNotEmpty())
        stored = WriteCompressedImage();
    --g_OpenFiles;
    CFileBuf* buffer = m_Buffer;
    m_Buffer = nullptr;
    buffer->Close();
    if (buffer->HasFailed())
        stored = false;
    delete buffer;
    return stored;
}

// Writes the memory image to the image file as one compressed block. Any failure keeps the old
// image file and is reported, never taken for a saved file.
bool CFile::WriteCompressedImage()
{
    CMemFileBuf* memory = m_Buffer->IsMemoryBuffer() ? static_cast<CMemFileBuf*>(m_Buffer) : nullptr;
    bool stored = false;
    CFile image;
    if (memory && image.Open(m_ImageName.GetText(), m_OpenFlags & ~FILE_COMPRESSED_IMAGE)) {
        if (!CZLibCompressor().WriteBlock(image, memory->GetData(), memory->GetDataSize(), kImageCompressionLevel))
            image.DiscardWrites();
        stored = image.Close();
    }
    if (!stored) {
        CJString message;
        message.Format("The compressed image %s could not be written", m_ImageName.GetText());
        DebugPrint(message.GetText());
    }
    return stored;
}

void CFile::DiscardWrites()
{
    if (m_Buffer)
        m_Buffer->SetFailed();
}

// The file is UTF-16 text exactly when it begins with FE FF. The signature stays in the data:
// a memory buffer skips it when it reads the first wide line.
void CFile::ProbeByteOrder()
{
    m_Wide = 0;
    int32_t position = m_Buffer->Tell();
    if (position < 0 || !m_Buffer->Seek(0))
        return;
    uint8_t signature[2] = { 0, 0 };
    uint32_t got = m_Buffer->Read(signature, 2);
    m_Buffer->Seek((uint32_t)position);
    m_Wide = got == 2 && signature[0] == 0xFE && signature[1] == 0xFF;
}

// ---- Raw access -----------------------------------------------------------------------------

uint32_t CFile::Read(void* data, uint32_t count)
{
    if (!m_Buffer)
        return 0;
    if (count < 2000)
        m_SmallReads++;
    return m_Buffer->Read(data, count);
}

uint32_t CFile::Write(const void* data, uint32_t count)
{
    return m_Buffer ? m_Buffer->Write(data, count) : 0;
}

void CFile::WriteByte(uint8_t value)
{
    Write(&value, 1);
}

bool CFile::Seek(uint32_t position)
{
    return m_Buffer && m_Buffer->Seek(position);
}

bool CFile::SeekRelative(int32_t offset)
{
    return m_Buffer && m_Buffer->SeekRelative(offset);
}

int32_t CFile::Tell()
{
    return m_Buffer ? m_Buffer->Tell() : -1;
}

uint32_t CFile::GetSize()
{
    return m_Buffer ? m_Buffer->GetSize() : 0;
}

void CFile::SetSize(uint32_t size)
{
    if (m_Buffer)
        m_Buffer->SetSize(size);
}

uint32_t CFile::GetRemaining()
{
    int32_t position = Tell();
    uint32_t size = GetSize();
    if (position < 0 || (uint32_t)position >= size)
        return 0;
    return size - (uint32_t)position;
}

uint8_t* CFile::MapBytes(uint32_t count)
{
    if (!m_Buffer)
        return nullptr;
    m_MappedBytes += count;
    return m_Buffer->MapBytes(count);
}

uint8_t* CFile::GetMemory()
{
    return m_Buffer ? m_Buffer->GetMemory() : nullptr;
}

bool CFile::IsWritableMemory()
{
    return m_Buffer && m_Buffer->IsWritableMemory();
}

// ---- Typed values ---------------------------------------------------------------------------

uint32_t CFile::WriteTyped(const uint8_t* bytes, uint32_t count)
{
    return m_Buffer ? m_Buffer->Write(bytes, count) : 0;
}

bool CFile::ReadTyped(uint8_t* bytes, uint32_t count)
{
    return m_Buffer && m_Buffer->Read(bytes, count) == count;
}

CFile& CFile::operator<<(float value)
{
    uint8_t bytes[4];
    WriteBE32(bytes, FloatToBits(value));
    WriteTyped(bytes, 4);
    return *this;
}

CFile& CFile::operator<<(double value)
{
    uint8_t bytes[8];
    WriteBE64(bytes, DoubleToBits(value));
    WriteTyped(bytes, 8);
    return *this;
}

CFile& CFile::operator<<(int value)
{
    return *this << (unsigned int)value;
}

CFile& CFile::operator<<(unsigned int value)
{
    uint8_t bytes[4];
    WriteBE32(bytes, value);
    WriteTyped(bytes, 4);
    return *this;
}

CFile& CFile::operator<<(long long value)
{
    return *this << (unsigned long long)value;
}

CFile& CFile::operator<<(unsigned long long value)
{
    uint8_t bytes[8];
    WriteBE64(bytes, value);
    WriteTyped(bytes, 8);
    return *this;
}

CFile& CFile::operator<<(bool value)
{
    return *this << (unsigned int)(value ? 1 : 0);
}

CFile& CFile::operator<<(char value)
{
    WriteTyped((const uint8_t*)&value, 1);
    return *this;
}

CFile& CFile::operator<<(signed char value)
{
    WriteTyped((const uint8_t*)&value, 1);
    return *this;
}

CFile& CFile::operator<<(unsigned char value)
{
    WriteTyped(&value, 1);
    return *this;
}

CFile& CFile::operator>>(float& value)
{
    uint8_t bytes[4];
    if (ReadTyped(bytes, 4))
        value = BitsToFloat(ReadBE32(bytes));
    return *this;
}

CFile& CFile::operator>>(double& value)
{
    uint8_t bytes[8];
    if (ReadTyped(bytes, 8))
        value = BitsToDouble(ReadBE64(bytes));
    return *this;
}

CFile& CFile::operator>>(int& value)
{
    uint8_t bytes[4];
    if (ReadTyped(bytes, 4))
        value = (int)ReadBE32(bytes);
    return *this;
}

CFile& CFile::operator>>(unsigned int& value)
{
    uint8_t bytes[4];
    if (ReadTyped(bytes, 4))
        value = ReadBE32(bytes);
    return *this;
}

CFile& CFile::operator>>(long long& value)
{
    uint8_t bytes[8];
    if (ReadTyped(bytes, 8))
        value = (long long)ReadBE64(bytes);
    return *this;
}

CFile& CFile::operator>>(unsigned long long& value)
{
    uint8_t bytes[8];
    if (ReadTyped(bytes, 8))
        value = ReadBE64(bytes);
    return *this;
}

CFile& CFile::operator>>(bool& value)
{
    uint8_t bytes[4];
    if (ReadTyped(bytes, 4))
        value = ReadBE32(bytes) != 0;
    return *this;
}

CFile& CFile::operator>>(char& value)
{
    uint8_t byte;
    if (ReadTyped(&byte, 1))
        value = (char)byte;
    return *this;
}

CFile& CFile::operator>>(signed char& value)
{
    uint8_t byte;
    if (ReadTyped(&byte, 1))
        value = (signed char)byte;
    return *this;
}

CFile& CFile::operator>>(unsigned char& value)
{
    uint8_t byte;
    if (ReadTyped(&byte, 1))
        value = byte;
    return *this;
}

// ---- Binary strings -------------------------------------------------------------------------

CFile& CFile::operator<<(const char* text)
{
    uint32_t length = text ? (uint32_t)strlen(text) : 0;
    *this << length;
    if (length)
        Write(text, length);
    return *this;
}

bool CFile::ReadString(char* buffer, uint32_t capacity)
{
    errno = 0;
    uint8_t bytes[4];
    if (!ReadTyped(bytes, 4)) {
        errno = ERANGE;
        return false;
    }
    uint32_t length = ReadBE32(bytes);
    if (length > GetRemaining() || (uint64_t)length + 1 > capacity) {
        errno = ERANGE;
        return false;
    }
    if (Read(buffer, length) != length) {
        errno = ERANGE;
        return false;
    }
    buffer[length] = 0;
    return true;
}

bool CFile::ReadStringAlloc(char** text)
{
    delete[] *text;
    *text = nullptr;
    uint8_t bytes[4];
    if (!ReadTyped(bytes, 4))
        return false;
    // The length comes from the file: it is trusted only as far as the file has bytes left.
    uint32_t length = ReadBE32(bytes);
    if (length > GetRemaining())
        return false;
    char* result = new (kSourcePlace, __LINE__) char[(size_t)length + 1];
    if (Read(result, length) != length) {
        delete[] result;
        return false;
    }
    result[length] = 0;
    *text = result;
    return true;
}

// ---- Text -----------------------------------------------------------------------------------

bool CFile::ReadLine(CJString& line)
{
    if (!m_Buffer)
        return false;
    bool read;
    if (m_Wide) {
        read = m_Buffer->ReadLineWide(line);
        if (read && line.IsWide() && line.IsNarrowable())
            line.MakeNarrow();
    } else {
        read = m_Buffer->ReadLine(line);
    }
    if (read)
        m_LineCount++;
    return read;
}

// A line that does not fit the buffer with its terminator answers false and is consumed.
bool CFile::ReadLine(char* buffer, uint32_t size)
{
    CJString line;
    if (!ReadLine(line))
        return false;
    uint32_t length = line.GetLength();
    if (line.IsWide() || (uint64_t)length + 1 > size)
        return false;
    memcpy(buffer, line.GetText(), length);
    buffer[length] = 0;
    return true;
}

bool CFile::ReadNonEmptyLine(CJString& line)
{
    while (ReadLine(line)) {
        if (!line.IsBlank())
            return true;
    }
    return false;
}

void CFile::WriteWideText(const CJString& text)
{
    CJString wide(text);
    wide.MakeWide();
    const uint16_t* units = wide.GetWideText();
    uint32_t length = wide.GetLength();
    uint8_t bytes[512];
    uint32_t filled = 0;
    for (uint32_t i = 0; i < length; i++) {
        WriteBE16(bytes + filled, units[i]);
        filled += 2;
        if (filled == sizeof(bytes)) {
            Write(bytes, filled);
            filled = 0;
        }
    }
    if (filled)
        Write(bytes, filled);
}

void CFile::WriteString(const CJString& text)
{
    if (!m_Buffer)
        return;
    if (m_Wide)
        WriteWideText(text);
    else if (text.IsWide())
        WriteStringEncoded(text);
    else
        Write(text.GetText(), text.GetLength());
}

void CFile::WriteText(const char* text)
{
    if (!text)
        return;
    if (m_Wide)
        WriteString(CJString(text));
    else
        Write(text, (uint32_t)strlen(text));
}

namespace {

// A line end followed by the deepest indentation written in one piece; deeper levels take more.
const char kLineEndAndTabs[] = "\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
const uint32_t kTabsInOnePiece = sizeof(kLineEndAndTabs) - 3;

} // namespace

// Object text is written a line at a time, deeply nested: tabs go out in pieces, not one by one.
void CFile::WriteTabs(uint32_t count)
{
    if (m_Wide) {
        for (uint32_t i = 0; i < count; i++)
            WriteText("\t");
        return;
    }
    while (count > 0) {
        uint32_t piece = count < kTabsInOnePiece ? count : kTabsInOnePiece;
        Write(kLineEndAndTabs + 2, piece);
        count -= piece;
    }
}

void CFile::NewLine(const char* text)
{
    if (text)
        WriteText(text);
    uint32_t tabs = m_IndentEnabled ? m_IndentLevel : 0;
    if (m_Wide || tabs > kTabsInOnePiece) {
        WriteText("\r\n");
        WriteTabs(tabs);
    } else {
        Write(kLineEndAndTabs, 2 + tabs);
    }
    m_LineCount++;
}

void CFile::WriteLine(const CJString& text)
{
    WriteString(text);
    NewLine();
}

// 16-bit text in a narrow file travels as its 8-bit carrier form ("UNICODE-HEX<...>").
void CFile::WriteStringEncoded(const CJString& text)
{
    if (text.IsWide() && !m_Wide) {
        CJString narrow;
        CJString::ToNarrowWithUnicodeHex(narrow, text);
        Write(narrow.GetText(), narrow.GetLength());
    } else {
        WriteString(text);
    }
}

void CFile::WriteLineEncoded(const CJString& text)
{
    WriteStringEncoded(text);
    NewLine();
}

void CFile::Indent()
{
    if (!m_IndentEnabled)
        return;
    m_IndentLevel++;
    WriteText("\t");
}

// Steps back over the tab that NewLine or Indent wrote last, so that the next text overwrites it.
void CFile::Unindent()
{
    if (!m_IndentEnabled || m_IndentLevel == 0)
        return;
    m_IndentLevel--;
    SeekRelative(m_Wide ? -2 : -1);
}

// ---- Whole-file operations ------------------------------------------------------------------

bool CFile::CopyFrom(CFile& target, CFileProgressCallback progress)
{
    if (!m_Buffer || !target.m_Buffer)
        return false;
    uint32_t total = GetSize();
    bool copied = Seek(0) && target.Seek(0);
    if (progress)
        progress(0.0f);
    uint8_t* chunk = new (kSourcePlace, __LINE__) uint8_t[kCopyChunk];
    uint32_t done = 0;
    while (copied && done < total) {
        uint32_t count = total - done < kCopyChunk ? total - done : kCopyChunk;
        if (progress)
            progress((float)((double)done / (double)total));
        copied = Read(chunk, count) == count && target.Write(chunk, count) == count;
        done += count;
    }
    delete[] chunk;
    if (progress)
        progress(1.0f);
    return copied;
}

bool CFile::HasSameContents(CFile& other)
{
    uint32_t size = GetSize();
    if (!m_Buffer || !other.m_Buffer || size != other.GetSize())
        return false;
    if (!Seek(0) || !other.Seek(0))
        return false;
    uint8_t* mine = new (kSourcePlace, __LINE__) uint8_t[2 * kCompareChunk];
    uint8_t* theirs = mine + kCompareChunk;
    bool same = true;
    for (uint32_t done = 0; same && done < size;) {
        uint32_t count = size - done < kCompareChunk ? size - done : kCompareChunk;
        same = Read(mine, count) == count && other.Read(theirs, count) == count
            && memcmp(mine, theirs, count) == 0;
        done += count;
    }
    delete[] mine;
    return same;
}

// Moves a block towards the start of the file (the zip writer closes gaps with it).
bool CFile::MoveBytes(uint32_t target, uint32_t source, uint32_t count)
{
    if (target == source || count == 0)
        return true;
    if (target > source || !m_Buffer)
        return false;
    uint8_t* chunk = new (kSourcePlace, __LINE__) uint8_t[kCompareChunk];
    bool moved = true;
    for (uint32_t done = 0; moved && done < count;) {
        uint32_t length = count - done < kCompareChunk ? count - done : kCompareChunk;
        moved = Seek(source + done) && Read(chunk, length) == length
             && Seek(target + done) && Write(chunk, length) == length;
        done += length;
    }
    delete[] chunk;
    return moved;
}

uint32_t ComputeFileBufCRC(CFileBuf* buffer)
{
    uint32_t size = buffer->GetSize();
    buffer->Seek(0);
    uint8_t* chunk = new (kSourcePlace, __LINE__) uint8_t[kCompareChunk];
    uLong crc = crc32(0L, Z_NULL, 0);
    for (uint32_t done = 0; done < size;) {
        uint32_t count = size - done < kCompareChunk ? size - done : kCompareChunk;
        uint32_t got = buffer->Read(chunk, count);
        crc = crc32(crc, chunk, got);
        if (got != count)
            break;
        done += count;
    }
    delete[] chunk;
    return (uint32_t)crc;
}

bool CopyFileTo(CFile& source, const char* targetName, uint32_t targetFlags, CFileProgressCallback progress)
{
    CFile target;
    if (!target.Open(targetName, targetFlags | FILE_CREATE | FILE_WRITE))
        return false;
    if (!source.CopyFrom(target, progress))
        target.DiscardWrites();
    return target.Close();
}

bool CopyFile(const char* sourceName, uint32_t sourceFlags, const char* targetName, uint32_t targetFlags,
              CFileProgressCallback progress)
{
    CFile source;
    if (!source.Open(sourceName, sourceFlags | FILE_READ))
        return false;
    return CopyFileTo(source, targetName, targetFlags, progress);
}

bool ReadWholeFileIfSize(const char* name, void* buffer, uint32_t expectedSize)
{
    CFile file;
    if (!file.Open(name, FILE_READ))
        return false;
    return file.GetSize() == expectedSize && file.Read(buffer, expectedSize) == expectedSize;
}

bool WriteWholeFile(const char* name, const void* data, uint32_t size)
{
    CFile file;
    if (!file.Open(name, FILE_CREATE | FILE_WRITE))
        return false;
    if (file.Write(data, size) != size)
        file.DiscardWrites();
    return file.Close();
}
