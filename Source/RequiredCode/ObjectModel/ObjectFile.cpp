// Objects in files and in memory: the binary form, loading and saving object files, object text
// in memory blocks.
#include "ObjectFile.h"
#include "Console.h"

#include "ClassInfoList.h"
#include "Debug.h"
#include "FileFlags.h"
#include "FileSystem.h"
#include "FolderFiles.h"
#include "MemFile.h"
#include "Object.h"
#include "ObjectStream.h"
#include "PerformanceMonitor.h"
#include "PrintableText.h"
#include "Property.h"
#include "ReferencePatcher.h"
#include "VirtualArray.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kObjectSourcePlace[] = "Source/RequiredCode/Object";
const char kSourcePlace[] = "Source/RequiredCode/ObjectFile";

// Monitors are made on first use; the start-up registration below lists them in the monitor
// list before main, in this order, as every module's monitors are.
CPerformanceMonitor& ReadBinMonitor()
{
    static CPerformanceMonitor s_Monitor("CObject_ReadBin", 1, 0.0f);
    return s_Monitor;
}

const bool s_MonitorsRegistered = [] {
    ReadBinMonitor();
    return true;
}();

// Puts the referencing-source text back on every way out of a loader.
class CReferencingSourceScope
{
public:
    explicit CReferencingSourceScope(const char* path) : m_Saved(GetReferencingSource()) { GetReferencingSource() = path; }
    ~CReferencingSourceScope() { GetReferencingSource() = m_Saved; }

private:
    CJString m_Saved;
};

// Reads a 32-bit value only when four bytes remain; a short file is a failed read, never a value.
bool ReadFloat(CFile& file, float& value)
{
    if (file.GetRemaining() < 4)
        return false;
    file >> value;
    return true;
}

// The class name of an object text: the first non-blank line, without surrounding white space.
CJString ReadClassNameLine(CFile& file)
{
    CJString name;
    if (!file.ReadNonEmptyLine(name))
        name.Empty();
    if (name.IsWide())
        name.MakeNarrow();
    name.TrimLeft();
    name.TrimRight();
    return name;
}

// Creates the object a text names and reads it. On a failure the patcher forgets what this read
// registered before the object (and whatever it owns) is deleted, so that finishing the pass
// touches nothing that is gone.
CObject* CreateAndReadObject(CObjectStream& stream, int line, CObject** slot)
{
    CJString className = ReadClassNameLine(stream);
    CObject* object = GetClassInfoList().CreateObject(className.GetText(), kObjectSourcePlace, line);
    if (slot)
        *slot = object;
    if (!object)
        return nullptr;
    CReferencePatcher* patcher = stream.GetReferencePatcher();
    CPatcherMark mark = patcher->GetMark();
    if (ReadObjectAscii(object, stream))
        return object;
    patcher->DiscardSince(mark);
    if (slot)
        *slot = nullptr;
    delete object;
    return nullptr;
}

void ReportUnreadableFile(const char* path)
{
    CJString message;
    message.Format("The object file %s could not be read (its block is damaged or not closed); nothing was loaded",
                   path);
    DebugPrint(message.GetText());
}

// The open flags of a whole-file write: reading, appending and loading into memory would turn
// the write into something else (an append, or a copy in memory that is never stored).
uint32_t WriteFlags(uint32_t flags)
{
    return (flags & ~(FILE_READ | FILE_APPEND | FILE_LOAD_INTO_MEMORY)) | FILE_CREATE | FILE_WRITE;
}

// The bytes of a file as they were just read, when the caller has them in memory.
struct CKnownFileBytes {
    const uint8_t* m_Bytes;
    uint32_t       m_Size;
    uint32_t       m_ReadFlags;     // the open flags they were read with, without FILE_LOAD_INTO_MEMORY
};

// The open flags with which the existing file is read to compare it.
uint32_t CompareFlags(uint32_t flags)
{
    return (flags & ~(FILE_WRITE | FILE_CREATE | FILE_APPEND)) | FILE_READ;
}

// Writes the text of a finished memory pass over the file unless the file already holds exactly
// these bytes. A pass that tracks references always writes. Bytes of the file that the caller
// read with the same flags are compared instead of reading the file again.
bool StoreIfChanged(CObjectStream& memory, const char* path, uint32_t flags, bool alwaysWrite,
                    const CKnownFileBytes* known)
{
    bool differs = true;
    CFileBuf* text = memory.GetFileBuf();
    if (!alwaysWrite && known && known->m_ReadFlags == CompareFlags(flags) && text && text->IsMemoryBuffer()) {
        const CMemFileBuf* written = static_cast<const CMemFileBuf*>(text);
        differs = written->GetDataSize() != known->m_Size
               || (known->m_Size != 0 && memcmp(written->GetData(), known->m_Bytes, known->m_Size) != 0);
    } else if (!alwaysWrite) {
        CFile existing;
        if (existing.Open(path, (flags & ~(FILE_WRITE | FILE_CREATE | FILE_APPEND)) | FILE_READ)) {
            differs = !memory.HasSameContents(existing);
            existing.Close();
        }
    }
    if (!differs)
        return true;
    CFile target;
    if (!target.Open(path, WriteFlags(flags)))
        return false;
    if (!memory.CopyFrom(target, nullptr))
        target.DiscardWrites();
    return target.Close();
}

typedef void (*CTextWriter)(CObject* object, CFile& file);

void WriteTextWithHeader(CObject* object, CFile& file)
{
    WriteObjectAscii(object, file, true);
}

// The save path shared by the text and the XML-like form.
bool SaveText(CObject* object, const char* path, uint32_t flags, CTextWriter writer,
              const CKnownFileBytes* known = nullptr)
{
    flags |= object->GetSaveFlags();
    if (!(flags & FILE_CREATE_FOLDERS) && !CanWriteDataFile(path, flags))
        return false;
    bool track = object->UsesObjectReferences();

    if (flags & FILE_COMPRESSED_IMAGE) {
        // A compressed image cannot carry a reference list; refuse before touching the file.
        if (track)
            return false;
        CObjectStream stream;
        if (!stream.Open(path, WriteFlags(flags), true))
            return false;
        if (!object->UsesIndentation())
            stream.DisableIndent();
        writer(object, stream);
        return stream.Close();
    }

    CObjectStream memory;
    memory.Attach(new (kSourcePlace, __LINE__) CMemFileBuf, WriteFlags(flags), !track);
    if (!object->UsesIndentation())
        memory.DisableIndent();
    writer(object, memory);
    memory.Finish();
    bool stored = StoreIfChanged(memory, path, flags, track, known);
    memory.Close();
    return stored;
}

} // namespace

// ---- The binary form ------------------------------------------------------------------------

void WriteObjectBin(CObject* object, CFile& file)
{
    CObjectStream* stream = GetObjectStream(file);
    if (stream)
        stream->SetBinary(true);
    file << kBinaryObjectFormat;
    if (stream && stream->GetMode()) {
        CReferencePatcher* patcher = stream->GetReferencePatcher();
        patcher->BeginBinaryReferenceList();
        patcher->RegisterSavedObject(object);
        file << GetObjectIdentifier(object);
    }
    CClassInfo* record = object->GetClassInfo();
    file << record->GetVersion();
    for (uint32_t i = 0; i < record->GetCount(); ++i) {
        CProperty* property = record->GetProperty(i);
        if (property->IsWrittenInBinary(file))
            property->WriteBinary(object, file);
    }
    object->WriteCustomPropBin(file);
}

bool ReadObjectBin(CObject* object, CFile& file)
{
    CObjectStream* stream = GetObjectStream(file);
    if (stream)
        stream->SetBinary(true);
    CObjectNestingScope nesting;
    if (nesting.IsTooDeep())
        return false;
    CMonitorScope timing(ReadBinMonitor());
    if (CObjectReadHook hook = GetObjectReadHook())
        hook();

    float format = 0.0f;
    if (!ReadFloat(file, format))
        return false;
    if (stream && stream->GetMode()) {
        CReferencePatcher* patcher = stream->GetReferencePatcher();
        patcher->ReadBinaryReferenceList();
        if (file.GetRemaining() < 4)
            return false;
        uint32_t id = 0;
        file >> id;
        patcher->RegisterLoadedObject(id, object);
    } else if (format == 24.0f) {
        file.SeekRelative(4);
    }
    if (!(format >= 4.0f))
        return false;
    CClassInfo* record = object->GetClassInfo();
    float version = 0.0f;
    if (!ReadFloat(file, version))
        return false;
    if (format != kBinaryObjectFormat || version != record->GetVersion())
        return false;
    for (uint32_t i = 0; i < record->GetCount(); ++i) {
        CProperty* property = record->GetProperty(i);
        if (property->IsWrittenInBinary(file) && !property->ReadBinary(object, file))
            return false;
    }
    return object->ReadCustomPropBin(file);
}

// ---- Files ----------------------------------------------------------------------------------

bool LoadObjectFileInto(CObject* object, const char* path, uint32_t openFlags)
{
    CObjectStream stream;
    if (!stream.Open(path, openFlags | FILE_READ, true)) {
        object->ResetToDefaults();
        return false;
    }
    bool read;
    {
        CReferencingSourceScope source(path);
        read = ReadObjectAscii(object, stream);
    }
    stream.Close();
    return read;
}

namespace {

// The user file's path on disk, its spelling as found there.
CJString UserFileOnDisk(const char* path, uint32_t openFlags)
{
    CJString onDisk;
    if (openFlags & FILE_ABSOLUTE)
        onDisk = path;
    else
        GetDataPath(onDisk, path, openFlags);
    ResolvePathCase(onDisk);
    return onDisk;
}

// Sets the damaged file aside under a free name (its spelling on disk kept) and says which.
void SetAsideAndReport(const char* path, uint32_t openFlags, const CJString& reason, CJString* setAsideName)
{
    const CJString onDisk = UserFileOnDisk(path, openFlags);
    CJString what;
    what.Format("The file \"%s\"", onDisk.GetText());
    SetAsideDamagedUserFile(onDisk.GetText(), what.GetText(), reason,
                            "defaults are used and the next save writes a new file", setAsideName);
}

// A reason quotes what it found in the file at times: a class name that is a whole line of noise,
// thousands of bytes. Each quoted piece shows at most this many characters, and the reason at
// most kShownReasonCharacters, so that the message stays one line a player can read.
const unsigned int kShownQuotedCharacters = 64;
const unsigned int kShownReasonCharacters = 600;

CJString PrintableReason(const CJString& reason)
{
    CJString shown;
    bool quoted = false;
    unsigned int start = 0;
    const unsigned int length = reason.GetLength();
    for (unsigned int i = 0; i <= length; ++i) {
        if (i < length && reason.GetAt(i) != '"')
            continue;
        shown += PrintableText(reason.Mid(start, i - start), quoted ? kShownQuotedCharacters : ~0u);
        if (i < length)
            shown += "\"";
        quoted = !quoted;
        start = i + 1;
    }
    return PrintableText(shown, kShownReasonCharacters);
}

} // namespace

bool SetAsideDamagedUserFile(const char* path, const char* what, const CJString& reason, const char* consequence,
                             CJString* setAsideName)
{
    // Reasons are sentences of their own at times; the message supplies the full stop. What
    // follows a line break is advice to the makers of shipped data, not to a player. A reason
    // quotes the file's own bytes at times (a class name in noise): they are shown printable and
    // cut short.
    CJString why(reason);
    for (unsigned int i = 0; i < why.GetLength(); ++i) {
        if (why.GetAt(i) == '\r' || why.GetAt(i) == '\n') {
            why = why.Mid(0, i);
            break;
        }
    }
    why = PrintableReason(why);
    why.TrimRight();
    while (why.GetLength() && why.GetAt(why.GetLength() - 1) == '.')
        why = why.Mid(0, why.GetLength() - 1);
    CJString setAside;
    const bool moved = SetAsideDamagedFile(path, setAside);
    const int moveError = errno;
    const CJString shownWhat = PrintableText(CJString(what));
    const CJString shownAside = PrintableText(setAside);
    if (moved)
        fprintf(stderr, "%s is damaged and was not read: %s. It was renamed \"%s\"; %s.\n", shownWhat.GetText(),
                why.GetText(), shownAside.GetText(), consequence);
    else
        fprintf(stderr, "%s is damaged and was not read: %s. It could not be renamed \"%s\" (%s); %s.\n",
                shownWhat.GetText(), why.GetText(), shownAside.GetText(), strerror(moveError), consequence);
    if (setAsideName) {
        if (moved)
            *setAsideName = GetFileNamePart(setAside.GetText());
        else
            setAsideName->Empty();
    }
    return moved;
}

CJString WhyUserFileIsUnreadable(const char* onDisk)
{
    CJString reason = WhyPathIsNoOrdinaryFile(onDisk);
    struct stat status;
    if (reason.IsNotEmpty() || stat(onDisk, &status) != 0)
        return reason;
    if (status.st_size == 0) {
        // What a crash or a full disk leaves of a file being written; the reader would only say
        // that the first line names no class.
        reason = "it is empty";
    } else if (uint64_t(status.st_size) > kMaxUserFileSize) {
        reason.Format("it is %llu bytes long, far more than any save writes",
                      (unsigned long long)status.st_size);
    } else {
        reason = WhyFileCannotBeRead(onDisk);
    }
    return reason;
}

EUserFileLoad LoadUserObjectFile(CObject* object, const char* path, uint32_t openFlags, CUserFileCheck check,
                                 CJString* setAsideName)
{
    object->ResetToDefaults();
    openFlags = (openFlags & ~(FILE_WRITE | FILE_CREATE | FILE_APPEND)) | FILE_READ;
    const CJString noFile = WhyUserFileIsUnreadable(UserFileOnDisk(path, openFlags).GetText());
    if (!noFile.IsEmpty()) {
        SetAsideAndReport(path, openFlags, noFile, setAsideName);
        return USER_FILE_DAMAGED;
    }
    {
        // What is there opens (checked above): a file that does not open is missing.
        CFile probe;
        if (!probe.Open(path, openFlags & ~(FILE_COMPRESSED_IMAGE | FILE_LOAD_INTO_MEMORY)))
            return USER_FILE_MISSING;
    }
    CJString reason;
    bool read = false;
    {
        CObjectStream stream;
        if (stream.Open(path, openFlags, true)) {
            CReferencingSourceScope source(path);
            CUserFileReadScope scope;
            read = ReadObjectAscii(object, stream) && !scope.HasFailed();
            if (!read)
                reason = scope.HasFailed() ? scope.GetReason() : CJString("its object text cannot be read");
            else if (check)
                read = (reason = check(object)).IsEmpty();
        } else {
            reason = "its compressed block is damaged and cannot be unpacked";
        }
    }
    if (read)
        return USER_FILE_LOADED;
    object->ResetToDefaults();
    SetAsideAndReport(path, openFlags, reason, setAsideName);
    return USER_FILE_DAMAGED;
}

bool SaveObjectToFile(CObject* object, const char* path, uint32_t openFlags)
{
    return SaveText(object, path, openFlags, WriteTextWithHeader);
}

bool SaveObjectAsXml(CObject* object, const char* path, uint32_t openFlags)
{
    return SaveText(object, path, openFlags, WriteObjectXml);
}

CObject* LoadObjectFromFile(const char* path, uint32_t openFlags, bool resave, CObject** slot, bool trackReferences)
{
    CObjectStream stream;
    if (!stream.Open(path, openFlags | FILE_READ | FILE_LOAD_INTO_MEMORY, !trackReferences))
        return nullptr;
    CReferencingSourceScope source(path);
    CObject* object = CreateAndReadObject(stream, 163, slot);
    if (!object) {
        stream.Close();
        ReportUnreadableFile(path);
        return nullptr;
    }
    if (resave) {
        // The file's bytes are still in memory: the canonical text is compared with them rather
        // than with the file read once more.
        CFileBuf* loaded = stream.GetFileBuf();
        if (loaded && loaded->IsMemoryBuffer()) {
            const CMemFileBuf* bytes = static_cast<const CMemFileBuf*>(loaded);
            const CKnownFileBytes known = {bytes->GetData(), bytes->GetDataSize(),
                                           (openFlags & ~FILE_LOAD_INTO_MEMORY) | FILE_READ};
            SaveText(object, path, 0, WriteTextWithHeader, &known);
        } else {
            SaveObjectToFile(object, path, 0);
        }
    }
    stream.Close();
    return object;
}

CObject* LoadObjectFromFileBuf(CFileBuf* buffer, uint32_t openFlags, CObject** slot, bool trackReferences)
{
    CObjectStream stream;
    stream.Attach(buffer, openFlags | FILE_READ, !trackReferences);
    CObject* object = CreateAndReadObject(stream, 203, slot);
    stream.Close();
    return object;
}

CObject* CreateObjectFromStream(CObjectStream& stream)
{
    return CreateAndReadObject(stream, 1088, nullptr);
}

// ---- Object text in memory ------------------------------------------------------------------

CObject* CreateObjectFromMemory(const uint8_t* text, uint32_t length)
{
    // The block is only read; the memory file borrows it and never writes, grows or frees it.
    CMemFileBuf* buffer = new (kSourcePlace, __LINE__) CMemFileBuf(const_cast<uint8_t*>(text), length, false);
    CObjectStream stream;
    stream.Attach(buffer, FILE_READ, false);
    CObject* object = CreateObjectFromStream(stream);
    stream.Close();
    return object;
}

CClassInfo* GetClassInfoOfObjectText(const uint8_t* text, uint32_t length)
{
    CObject* object = CreateObjectFromMemory(text, length);
    if (!object)
        return nullptr;
    CClassInfo* record = object->GetClassInfo();
    delete object;
    return record;
}

uint8_t* WriteObjectTextToMemory(CObject* object, uint32_t* length)
{
    CObjectStream stream;
    stream.Attach(new (kSourcePlace, __LINE__) CMemFileBuf, FILE_WRITE, false);
    WriteObjectAscii(object, stream, true);
    stream.Finish();
    int32_t end = stream.Tell();
    uint8_t* block = stream.GetMemory();
    stream.Close();
    if (length)
        *length = block && end > 0 ? uint32_t(end) : 0;
    return block;
}

bool ObjectsHaveEqualText(CObject* a, CObject* b)
{
    uint32_t lengthA = 0;
    uint32_t lengthB = 0;
    uint8_t* textA = WriteObjectTextToMemory(a, &lengthA);
    uint8_t* textB = WriteObjectTextToMemory(b, &lengthB);
    bool equal = lengthA == lengthB && (lengthA == 0 || memcmp(textA, textB, lengthA) == 0);
    delete[] textA;
    delete[] textB;
    return equal;
}

bool ObjectsHaveDifferentText(CObject* a, CObject* b)
{
    return !ObjectsHaveEqualText(a, b);
}
