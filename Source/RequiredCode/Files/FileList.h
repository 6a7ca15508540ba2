// The results of a file search as lists that browse like any other: a plain array of the names
// found with their sizes and times, and the list of one folder's files with a play order that
// hands the files out in order, shuffled or sorted.
#pragma once

#include "ArrayPOD.h"
#include "EnumerateFiles.h"
#include "List.h"
#include "VirtualArray.h"

#include <stdint.h>

class CDirectoryTree;

// ---------------------------------------------------------------------------------------------
// CFileNameArray
// ---------------------------------------------------------------------------------------------

// One name found by a search, with the file information it was reported with.
class CFileNameRecord : public CPooledClassBase
{
public:
    CJString                m_Name;         // relative to the data folder unless bare names were asked for
    uint32_t                m_Size;
    int64_t                 m_Time;         // file time
};

class CFileNameArray : public CSimpleVirtualArray
{
public:
                            CFileNameArray() {}
                            ~CFileNameArray() override;

    const char*             GetName(uint32_t index) override;       // null past the end
    CJString                GetNameString(uint32_t index) override;
    uint32_t                GetCount() override             { return m_Records.GetCount(); }
    void                    RemoveAll() override;                   // the last record first
    virtual void            AddName(const char* name, const CFileInformation& information);
    virtual bool            FindName(const char* name);             // held, ignoring case

    // Empties the array and keeps each name the search reports once. Answers the count.
    uint32_t                Enumerate(const CFileSearchSpec& search, uint32_t openFlags);
    // Drops a final "." + extension (ignoring case) from every name, for each extension in turn.
    void                    RemoveExtensions(const CFileSearchSpec& search);
    // Drops the search's folder path (ignoring case) from the start of every name.
    void                    RemoveFolderPrefix(const CFileSearchSpec& search);
    // Sorts by name with the comparison; null sorts ignoring case. Safe to run on several
    // arrays at once (the comparison travels with the sort, in no shared variable).
    void                    Sort(int (*compare)(const char* a, const char* b));
    const CFileNameRecord*  GetRecord(uint32_t index) const;        // null past the end

private:
                            CFileNameArray(const CFileNameArray&) = delete;
    CFileNameArray&         operator=(const CFileNameArray&) = delete;

    CArrayPOD<CFileNameRecord*> m_Records;  // owned, in the order found
};

// The array fills itself through the enumeration's list callback: each name once.
template <>
inline uint32_t CEnumerateFilesCallbackTemplate<CFileNameArray>::GetCount()
{
    return m_Owner->GetCount();
}

template <>
inline void CEnumerateFilesCallbackTemplate<CFileNameArray>::OnFile(const char* name,
                                                                   const CFileInformation& information)
{
    m_Owner->AddName(name, information);
}

template <>
inline bool CEnumerateFilesCallbackTemplate<CFileNameArray>::IsFull(const char* name)
{
    return m_Owner->FindName(name);
}

// ---------------------------------------------------------------------------------------------
// CFileList
// ---------------------------------------------------------------------------------------------

// One file of a file list.
class CFileListItem : public CPooledClassBase
{
public:
    CJString                m_Name;         // relative to the list's folder
    uint32_t                m_UserWord;     // the size found by the search, or the caller's value
};

// Compares two items of the list being sorted.
typedef int (*FileListCompare)(const CFileListItem* a, const CFileListItem* b);

// A round-robin over the files of one folder: NextName walks the play order and starts a new
// round at its end, reshuffled in the shuffled mode. The path functions answer strings of their
// own and the sort keeps its comparison to itself, so that different lists may be used on
// different threads (the sound thread plays music from one) at once; one list is used by one
// thread at a time.
class CFileList : public CSimpleVirtualArray
{
public:
    enum
    {
        kPlayInOrder = 0,           // the order found
        kPlayShuffled = 1,          // a new shuffle each round
        kPlaySorted = 2,            // by name, ignoring case
        kPlaySortedByCaller = 3     // by the comparison given to Load
    };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;   // no current item, no play position yet

                            CFileList();
                            ~CFileList() override;

    const char*             GetName(uint32_t index) override;       // null past the end
    CJString                GetNameString(uint32_t index) override; // empty past the end
    CDirectoryTree*         GetDirectoryTree() override     { return m_DirectoryTree; }
    uint32_t                GetCount() override             { return m_Items.GetCount(); }

    // Forgets every item, lists the files of the search (each name once), makes the names
    // relative to the search's folder, builds the play order of the mode and a new directory
    // tree. Answers the number of items.
    uint32_t                Load(const CFileSearchSpec& search, int32_t playMode, FileListCompare compare,
                                 uint32_t openFlags);
    // The next name of the play order; a preferred name in the list plays next, the rest of the
    // round keeping its order. Null for an empty list.
    const char*             NextName(const char* preferred);
    const char*             GetCurrentName();                       // handed out last; null before
    const char*             GetItemName(uint32_t index);            // null past the end
    CJString                GetNextPath(const char* preferred);     // folder + "/" + NextName; empty when none
    CJString                GetCurrentPath();                       // empty before the first name
    CJString                GetPath(const char* name);              // empty for null
    void                    Shuffle();                              // a new round, shuffled
    void                    Sort(FileListCompare compare);          // null: by name ignoring case
    void                    AddFile(const char* name, uint32_t userWord);   // played last in the round

    const CFileListItem*    GetItem(uint32_t index) const;          // null past the end
    bool                    IsLoading() const               { return m_Loading != 0; }

    static int              SCompareNames(const CFileListItem* a, const CFileListItem* b);  // names ignoring case

private:
                            CFileList(const CFileList&) = delete;
    CFileList&              operator=(const CFileList&) = delete;

    friend class CFileListEnumerateCallback;
    void                    DeleteItems();
    void                    FillPlayOrder();                        // 0, 1, 2 ...
    void                    AppendItem(const char* name, uint32_t userWord);

    CJString                m_Folder;       // the searched folder path, as the search gave it
    CList<CFileListItem*>   m_Items;        // owned, in the order found
    CArrayPOD<uint32_t>     m_PlayOrder;    // item numbers, one per item, in the order handed out
    uint32_t                m_PlayPosition; // next place in the play order; kNone after Load
    uint32_t                m_CurrentItem;  // the item handed out last; kNone after Load
    int32_t                 m_PlayMode;     // kPlayInOrder to kPlaySortedByCaller
    CDirectoryTree*         m_DirectoryTree;    // owned; made by Load over the item names
    int32_t                 m_Loading;      // set while Load enumerates
};

// Fills a file list during Load: each name once, ignoring case, with its size as user word.
class CFileListEnumerateCallback : public CEnumerateFilesCallback
{
public:
    explicit                CFileListEnumerateCallback(CFileList* owner) : m_Owner(owner) {}
    uint32_t                GetCount() override;
    void                    OnFile(const char* name, const CFileInformation& information) override;
    bool                    IsFull(const char* name) override;

private:
    CFileList*              m_Owner;
};
