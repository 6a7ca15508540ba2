// File enumeration: the files (or folders) of a data folder with given extensions, found on disk
// and in the mounted archives, each handed to a callback object that decides what to keep.
#pragma once

#include "JString.h"

#include <stdint.h>

// What to look for. The two texts are not copied: they must outlive the search.
class CFileSearchSpec
{
public:
    enum { kMaxExtensions = 5 };
    enum
    {
        kRecurseAll         = 0,    // every sub-folder
        kRecurseNoSource    = 1,    // every sub-folder except those whose name begins with "-"
        kRecurseNone        = 2,    // the folder itself only
    };

                        CFileSearchSpec();

    // A search for files with one extension (a leading "." dropped); recursion and options kept.
    void                SetFileSearch(const char* folderPath, const char* extension);
    // A search for folders; source folders only: their names must begin with "-".
    void                SetFolderSearch(const char* folderPath, bool sourceFoldersOnly);
    void                AddExtension(const char* extension);    // ignored once five are set
    void                SetPath(const char* folderPath)         { m_FolderPath = folderPath; }
    void                SetRecursion(uint32_t mode)             { m_Recursion = mode; }
    void                SetOptions(uint32_t options)            { m_Options = options; }

    const char*         GetPath() const                         { return m_FolderPath ? m_FolderPath : ""; }
    const char*         GetPrefix() const                       { return m_NamePrefix ? m_NamePrefix : ""; }
    uint32_t            GetExtensionCount() const               { return m_ExtensionCount; }
    const char*         GetExtension(uint32_t i) const          { return m_Extensions[i].GetText(); }
    bool                GetFoldersOnly() const                  { return m_FoldersOnly != 0; }
    uint32_t            GetRecursion() const                    { return m_Recursion; }
    uint32_t            GetOptions() const                      { return m_Options; }

private:
    uint32_t            m_Recursion;            // kRecurseAll, kRecurseNoSource or kRecurseNone
    int32_t             m_FoldersOnly;          // 1: list folders instead of files
    uint32_t            m_Options;              // 1: report bare names; 0: names with their folder path
    const char*         m_FolderPath;           // relative to the data folder, ending with "/"; null: ""
    const char*         m_NamePrefix;           // folder names must begin with it: "" or "-"
    uint32_t            m_ExtensionCount;       // 0 to kMaxExtensions
    CJString            m_Extensions[kMaxExtensions];   // without "."; an empty one matches every name
};

// What is known of a found file: its size (on disk, or uncompressed in an archive; 0 for
// folders) and its time (the entry's modification time in an archive; 0 on disk and for folders).
struct CFileInformation
{
    uint32_t            m_Size;
    int64_t             m_Time;
};

// Receives the entries of a search. Callbacks live on the stack or inside their owner and are
// never deleted through this interface.
class CEnumerateFilesCallback
{
public:
    virtual uint32_t    GetCount() = 0;                         // what EnumerateFiles answers
    virtual void        OnFile(const char* name, const CFileInformation& information) = 0;
    virtual bool        IsFull(const char* name) = 0;           // true drops the entry before OnFile

    // Hands an entry to OnFile unless IsFull drops it; true when it was taken.
    bool                ReportFile(const char* name, uint32_t size, int64_t time);

protected:
                        ~CEnumerateFilesCallback() {}
};

// Lists the files (or folders) that match the search: first on disk, in the data folder
// joined with the search's folder path (with FILE_ABSOLUTE in the flags: the folder path
// as given), names reported relative to the data folder; then in the mounted archives whatever
// the flags. Answers the callback's GetCount.
uint32_t    EnumerateFiles(CEnumerateFilesCallback* callback, const CFileSearchSpec& search, uint32_t openFlags);
// Every entry counted, duplicates included.
uint32_t    CountFiles(const CFileSearchSpec& search, uint32_t openFlags);
// Names into capacity slots of slotSize bytes each (each name once, ignoring case); sizes, when
// given, at the same byte stride. A name longer than slotSize - 1 ends the program.
uint32_t    EnumerateFilesToArray(const CFileSearchSpec& search, char* names, void* sizes, uint32_t slotSize,
                                  uint32_t capacity, uint32_t openFlags);

// The disk walk: lists the disk entries of the search's folder (a path on disk) that
// match it, in name order ignoring case, and reports each through ReportFile with its size and a
// zero time. dropExtension: names lose their extension; requiredExtension (or null): a folder is
// only reported when a search for files of that extension inside it finds one. Reported names
// are the folder path without its first skipCount characters followed by the entry's name (the
// name alone when the options are 1). Symbolic links to folders are reported but not entered,
// so a link loop cannot make the walk endless.
void        EnumerateFolder(CEnumerateFilesCallback* callback, const CFileSearchSpec& search, bool dropExtension,
                            const char* requiredExtension, uint32_t skipCount);

// ---------------------------------------------------------------------------------------------
// Ready-made callbacks
// ---------------------------------------------------------------------------------------------

// Counts every entry, duplicates included.
class CRoughFileCounter : public CEnumerateFilesCallback
{
public:
                        CRoughFileCounter() : m_Count(0) {}
    uint32_t            GetCount() override                     { return m_Count; }
    void                OnFile(const char*, const CFileInformation&) override { m_Count++; }
    bool                IsFull(const char*) override            { return false; }

private:
    uint32_t            m_Count;
};

// Names into the caller's fixed slots; each name once (ignoring case); entries beyond the
// capacity are dropped without notice.
class CEnumerateFilesToStaticArray : public CEnumerateFilesCallback
{
public:
    // names: capacity slots of slotSize bytes; sizes: null, or 32-bit values at the same stride.
    // A name limit of 0 sets none.
                        CEnumerateFilesToStaticArray(char* names, void* sizes, uint32_t slotSize,
                                                     uint32_t capacity, uint32_t nameLimit);
    uint32_t            GetCount() override                     { return m_Count; }
    void                OnFile(const char* name, const CFileInformation& information) override;
    bool                IsFull(const char* name) override;

private:
    uint32_t            m_Count;
    uint32_t            m_Capacity;
    uint32_t            m_NextSlot;
    uint32_t            m_NameLimit;            // longest name accepted; a longer one ends the program
    char*               m_Names;                // capacity x slot size bytes
    uint8_t*            m_Sizes;                // null, or the sizes at the slot stride
    uint32_t            m_SlotSize;
};

// The callback through which a list fills itself. The general form serves the object lists: the
// owner's number of entries as GetCount, every reported name added as an unloaded entry
// (AddEntryByName), nothing dropped. Owners that drop names they already hold, or that keep the
// file information (the sound list, the file-name array), specialise OnFile, IsFull or GetCount
// for their type beside their own class.
template <class T>
class CEnumerateFilesCallbackTemplate : public CEnumerateFilesCallback
{
public:
    explicit            CEnumerateFilesCallbackTemplate(T* owner) : m_Owner(owner) {}
    uint32_t            GetCount() override                     { return m_Owner->GetEntryCount(); }
    void                OnFile(const char* name, const CFileInformation&) override { m_Owner->AddEntryByName(name); }
    bool                IsFull(const char*) override            { return false; }

private:
    T*                  m_Owner;
};
