// File enumeration on disk and in the mounted archives, the disk walk, and the ready-made
// callbacks.
#include "EnumerateFiles.h"
#include "FolderFiles.h"

#include "ArrayPOD.h"
#include "Console.h"
#include "FileFlags.h"
#include "FileSystem.h"
#include "HalUnix.h"
#include "PerformanceMonitor.h"
#include "StringParse.h"
#include "ZipArchiveTree.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>


namespace {

// Monitors are made on first use; the start-up registration below lists them in the monitor
// list before main, in this order, as every module's monitors are.
CPerformanceMonitor& EnumerateFilesMonitor()
{
    static CPerformanceMonitor s_Monitor("EnumerateFiles");
    return s_Monitor;
}

CPerformanceMonitor& EnumerateFilesZipMonitor()
{
    static CPerformanceMonitor s_Monitor("EnumerateFilesZip");
    return s_Monitor;
}

CPerformanceMonitor& EnumerateFilesNormalMonitor()
{
    static CPerformanceMonitor s_Monitor("EnumerateFilesNormal");
    return s_Monitor;
}

const bool s_MonitorsRegistered = [] {
    EnumerateFilesMonitor();
    EnumerateFilesZipMonitor();
    EnumerateFilesNormalMonitor();
    return true;
}();

const char* SkipLeadingDot(const char* extension)
{
    if (!extension)
        return "";
    return extension[0] == '.' ? extension + 1 : extension;
}

// One entry of a disk folder.
struct CFolderEntry
{
    CJString    m_Name;
    uint32_t    m_Size;         // low 32 bits of the file size
    bool        m_IsFolder;     // a folder, or a link to one
    bool        m_IsLink;       // a symbolic link: never entered
};

// The entries of a folder (the platform's listing, sorted by name ignoring case) with what the
// walk needs to know of each. Entries that cannot be examined are left out. False when the
// folder cannot be opened.
bool ReadFolder(const CJString& folder, CArray<CFolderEntry>& entries)
{
    CArray<CJString> names;
    if (!ListFolderSorted(folder.GetText(), nullptr, names))
        return false;
    entries.EnsureCapacity(names.GetCount());
    for (uint32_t i = 0; i < names.GetCount(); i++) {
        CJString path(folder);
        path.Append(names[i]);
        struct stat status;
        if (lstat(path.GetText(), &status) != 0)
            continue;
        bool link = S_ISLNK(status.st_mode);
        if (link && stat(path.GetText(), &status) != 0)
            continue;
        CFolderEntry* entry = entries.AddNew();
        entry->m_Name = names[i];
        entry->m_Size = (uint32_t)status.st_size;
        entry->m_IsFolder = S_ISDIR(status.st_mode);
        entry->m_IsLink = link;
    }
    return true;
}

// The name ends in "." and the extension, ignoring case. For an extension without a dot that is
// the text after the name's last "."; extensions of two parts (the lists' "FONT.TXT",
// "Object.txt") match on disk as they do in the archives.
bool MatchesExtension(const CJString& name, const char* extension)
{
    if (!extension[0])
        return true;
    const size_t extensionLength = strlen(extension);
    const size_t nameLength = strlen(name.GetText());
    if (nameLength <= extensionLength)
        return false;
    const char* suffix = name.GetText() + nameLength - extensionLength;
    return suffix[-1] == '.' && CompareNoCase(suffix, extension) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CFileSearchSpec
// ---------------------------------------------------------------------------------------------

CFileSearchSpec::CFileSearchSpec()
    : m_Recursion(kRecurseNoSource), m_FoldersOnly(0), m_Options(0), m_FolderPath(nullptr), m_NamePrefix(nullptr),
      m_ExtensionCount(0)
{
}

void CFileSearchSpec::SetFileSearch(const char* folderPath, const char* extension)
{
    m_FoldersOnly = 0;
    m_FolderPath = folderPath;
    m_NamePrefix = "";
    m_ExtensionCount = 1;
    m_Extensions[0] = SkipLeadingDot(extension);
}

void CFileSearchSpec::SetFolderSearch(const char* folderPath, bool sourceFoldersOnly)
{
    m_FoldersOnly = 1;
    m_FolderPath = folderPath;
    m_NamePrefix = sourceFoldersOnly ? "-" : "";
    m_ExtensionCount = 1;
    m_Extensions[0].Empty();
}

void CFileSearchSpec::AddExtension(const char* extension)
{
    if (m_ExtensionCount < kMaxExtensions)
        m_Extensions[m_ExtensionCount++] = SkipLeadingDot(extension);
}

// ---------------------------------------------------------------------------------------------
// Enumeration
// ---------------------------------------------------------------------------------------------

bool CEnumerateFilesCallback::ReportFile(const char* name, uint32_t size, int64_t time)
{
    if (IsFull(name))
        return false;
    CFileInformation information = { size, time };
    OnFile(name, information);
    return true;
}

uint32_t EnumerateFiles(CEnumerateFilesCallback* callback, const CFileSearchSpec& search, uint32_t openFlags)
{
    CMonitorScope timing(EnumerateFilesMonitor());
    {
        CMonitorScope diskTiming(EnumerateFilesNormalMonitor());
        CJString folder;
        uint32_t skip = 0;
        if (openFlags & FILE_ABSOLUTE) {
            folder = search.GetPath();
        } else {
            // Names come out relative to the data folder: the data folder and its separator go.
            const char* dataFolder = GetDataFolder();
            uint32_t length = (uint32_t)strlen(dataFolder);
            skip = length > 0 && dataFolder[length - 1] != '/' && dataFolder[length - 1] != '\\' ? length + 1 : length;
            folder.MakePath(dataFolder, search.GetPath());
        }
        CFileSearchSpec disk(search);
        disk.SetPath(folder.GetText());
        EnumerateFolder(callback, disk, false, nullptr, skip);
    }
    if (AreArchivesPresent()) {
        CMonitorScope archiveTiming(EnumerateFilesZipMonitor());
        GetZipArchiveTree()->EnumerateFiles(callback, search);
    }
    return callback->GetCount();
}

uint32_t CountFiles(const CFileSearchSpec& search, uint32_t openFlags)
{
    CRoughFileCounter counter;
    return EnumerateFiles(&counter, search, openFlags);
}

uint32_t EnumerateFilesToArray(const CFileSearchSpec& search, char* names, void* sizes, uint32_t slotSize,
                               uint32_t capacity, uint32_t openFlags)
{
    CEnumerateFilesToStaticArray callback(names, sizes, slotSize, capacity, slotSize > 0 ? slotSize - 1 : 0);
    return EnumerateFiles(&callback, search, openFlags);
}

// ---------------------------------------------------------------------------------------------
// The disk walk
// ---------------------------------------------------------------------------------------------

void EnumerateFolder(CEnumerateFilesCallback* callback, const CFileSearchSpec& search, bool dropExtension,
                     const char* requiredExtension, uint32_t skipCount)
{
    // The base folder: the path without its file-name part, so it ends with a separator or is
    // empty. Its spelling is corrected to the disk's.
    CJString base(search.GetPath());
    base.ReplaceChar('\\', '/');
    const char* lastSlash = strrchr(base.GetText(), '/');
    base = lastSlash ? base.Mid(0, (unsigned int)(lastSlash - base.GetText()) + 1) : CJString();
    if (base.GetLength() > 1)
        ResolvePathCase(base);
    CArray<CFolderEntry> entries;
    if (!ReadFolder(base, entries))
        return;

    const char* reportedFolder = skipCount < base.GetLength() ? base.GetText() + skipCount : "";
    const char* prefix = search.GetPrefix();
    const uint32_t prefixLength = (uint32_t)strlen(prefix);
    for (uint32_t e = 0; e < search.GetExtensionCount(); e++) {
        const char* extension = search.GetExtension(e);
        for (uint32_t i = 0; i < entries.m_Count; i++) {
            const CFolderEntry& entry = entries.m_Data[i];
            // A name prefix selects the entries of the folder whose names begin with it.
            if (prefixLength && CompareNoCaseN(entry.m_Name.GetText(), prefix, prefixLength) != 0)
                continue;
            if (!MatchesExtension(entry.m_Name, extension) || entry.m_IsFolder != search.GetFoldersOnly())
                continue;
            if (entry.m_IsFolder && requiredExtension) {
                CJString inner(base);
                inner.Append(entry.m_Name);
                inner.Append("/");
                CFileSearchSpec innerSpec;
                innerSpec.SetFileSearch(inner.GetText(), requiredExtension);
                innerSpec.SetRecursion(search.GetRecursion());
                CRoughFileCounter counter;
                EnumerateFolder(&counter, innerSpec, false, nullptr, 0);
                if (counter.GetCount() == 0)
                    continue;
            }
            CJString name(entry.m_Name);
            if (dropExtension) {
                if (const char* dot = strrchr(name.GetText(), '.'))
                    name = name.Mid(0, (unsigned int)(dot - name.GetText()));
            }
            if (search.GetOptions() == 0) {
                CJString path(reportedFolder);
                path.Append(name);
                name = path;
            }
            callback->ReportFile(name.GetText(), entry.m_IsFolder ? 0 : entry.m_Size, 0);
        }
    }

    const uint32_t recursion = search.GetRecursion();
    if (recursion != CFileSearchSpec::kRecurseAll && recursion != CFileSearchSpec::kRecurseNoSource)
        return;
    // Cache folders hold built data, never archives to mount.
    const bool zipSearch = !search.GetFoldersOnly() && search.GetExtensionCount() == 1
                        && CompareNoCase(search.GetExtension(0), "ZIP") == 0;
    for (uint32_t i = 0; i < entries.m_Count; i++) {
        const CFolderEntry& entry = entries.m_Data[i];
        if (!entry.m_IsFolder || entry.m_IsLink || entry.m_Name.Find('.') >= 0)
            continue;
        if (recursion == CFileSearchSpec::kRecurseNoSource && entry.m_Name[0] == '-')
            continue;
        if (zipSearch && entry.m_Name.CompareNoCase("cache") == 0)
            continue;
        CJString inner(base);
        inner.Append(entry.m_Name);
        inner.Append("/");
        CFileSearchSpec innerSpec(search);
        innerSpec.SetPath(inner.GetText());
        EnumerateFolder(callback, innerSpec, dropExtension, requiredExtension, skipCount);
    }
}

// ---------------------------------------------------------------------------------------------
// CEnumerateFilesToStaticArray
// ---------------------------------------------------------------------------------------------

CEnumerateFilesToStaticArray::CEnumerateFilesToStaticArray(char* names, void* sizes, uint32_t slotSize,
                                                           uint32_t capacity, uint32_t nameLimit)
    : m_Count(0), m_Capacity(capacity), m_NextSlot(0), m_NameLimit(nameLimit), m_Names(names),
      m_Sizes(static_cast<uint8_t*>(sizes)), m_SlotSize(slotSize)
{
}

bool CEnumerateFilesToStaticArray::IsFull(const char* name)
{
    for (uint32_t i = 0; i < m_NextSlot; i++)
        if (CompareNoCase(m_Names + (size_t)i * m_SlotSize, name) == 0)
            return true;
    return false;
}

void CEnumerateFilesToStaticArray::OnFile(const char* name, const CFileInformation& information)
{
    if (m_Count >= m_Capacity)
        return;
    uint32_t length = (uint32_t)strlen(name);
    // Without a limit the slot still bounds the copy.
    uint32_t limit = m_NameLimit ? m_NameLimit : (m_SlotSize > 0 ? m_SlotSize - 1 : 0);
    if (length > limit) {
        CJString message;
        message.Format("\"%s\" is an illegal file name because it is more than %d characters long", name,
                       (int)limit);
        ShowSystemMessage("Illegal file name", message.GetText());
        ExitFatal();
    }
    memcpy(m_Names + (size_t)m_NextSlot * m_SlotSize, name, length + 1);
    if (m_Sizes)
        memcpy(m_Sizes + (size_t)m_NextSlot * m_SlotSize, &information.m_Size, sizeof(uint32_t));
    m_NextSlot++;
    m_Count++;
}
