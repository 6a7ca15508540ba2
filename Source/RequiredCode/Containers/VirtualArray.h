// The one interface through which the system sees a list of named items: addressed by index,
// searched by name (hint, binary search when sorted, linear, file-name part), with a fatal report
// for an item that must exist.
#pragma once

#include "JString.h"
#include "MemoryPool.h"

#include <stdint.h>

class CClassInfo;
class CDirectoryTree;
class CNewFileOptions;
class CObject;

// Names whatever is being read while a look-up runs; loaders set it to the file they read and put
// the old text back afterwards. The report of a missing item quotes it. Each thread has its own
// (a loading thread names its own file), "Program.EXE" until a loader sets it.
CJString&       GetReferencingSource();

// Identifiers of lists, for tables that refer to a list by number. Released identifiers are reused
// last released first; releasing the newest fresh one gives it back to the counter.
int32_t     AllocateVirtualArrayId();
void        FreeVirtualArrayId(int32_t id);

// Item indexes and counts are unsigned 32-bit; a found index is signed, -1 for none. A hint is the
// index a caller found last for the name, or -1.
class CVirtualArray : public CPooledClassBase
{
public:
                            CVirtualArray();
                            CVirtualArray(const CVirtualArray& other);  // a fresh identifier
    virtual                 ~CVirtualArray();                           // releases the identifier

    virtual const char*     GetName(uint32_t index) = 0;
    virtual CJString        GetNameString(uint32_t index) = 0;
    virtual bool            IsReadOnly();
    virtual const CJString& GetDescription(uint32_t index);             // empty by default
    virtual CJString        GetDisplayName(uint32_t index);             // the name by default
    virtual void            SetDescription(uint32_t index, const CJString& text);
    // The index of the item that is this object, for collections of loaded objects; -1 here.
    virtual int32_t         IndexOfObject(const CObject* object);
    virtual int32_t         FindIndex(const char* name, int32_t hint);  // -1 here
    virtual int32_t         FindIndex(const CJString& name, int32_t hint);
    virtual uint32_t        FindIndexOrDie(const char* name, int32_t hint);
    virtual uint32_t        FindIndexOrDie(const CJString& name, int32_t hint);
    virtual CJString        GetListName();                              // empty by default
    virtual const char*     GetFolder();                                // null by default
    virtual bool            IsFileBacked();
    virtual CObject*        GetObject(uint32_t index);
    virtual CClassInfo*     GetItemClassInfo(uint32_t index);
    virtual CObject*        GetItemObject(uint32_t index);              // GetObject of the index
    virtual bool            IsItemLoaded(uint32_t index);
    virtual uint32_t        GetItemFlags(uint32_t index);
    virtual CDirectoryTree* GetDirectoryTree();
    virtual void            LoadItem(uint32_t index);
    virtual bool            UnloadItem(uint32_t index);
    virtual const char*     GetDefaultCommandName();                    // "" by default
    virtual void            RunDefaultCommand(uint32_t index);
    virtual void            RunSecondaryCommand(uint32_t index);
    virtual void            RemoveAll();
    virtual int32_t         Add(const char* name);                      // -1 by default
    virtual int32_t         Add(const CJString& name);
    virtual CNewFileOptions* CreateItem();                              // options for a new item
    virtual int32_t         AddNewItem(CNewFileOptions* options);
    virtual bool            QueryItem(uint32_t index);
    virtual void            RemoveAt(uint32_t index);
    virtual void            Swap(uint32_t a, uint32_t b);
    virtual uint32_t        GetCount() = 0;
    virtual bool            IsItemSelectable(uint32_t index);           // a list box may select it
    virtual void            SetItemSelectable(uint32_t index, bool selectable);
    virtual bool            IsItemShown(uint32_t index);                // a list box shows it
    virtual int32_t         BinarySearch(const char* name, int32_t start);
    virtual int32_t         BinarySearch(const CJString& name, int32_t start);
    virtual int32_t         Find(const char* name, int32_t hint);       // binary, then linear
    virtual int32_t         Find(const CJString& name, int32_t hint);
    virtual int32_t         LinearFind(const char* name);
    virtual int32_t         LinearFind(const CJString& name);           // by file-name part
    // LinearFind's test: the file-name parts of the item's name and of the name are the same,
    // ignoring case.
    static bool             SSameFileNamePart(const CJString& itemName, const CJString& name);
    virtual bool            IsTemporary();

    int32_t                 GetId();                                    // assigned on first call
    int32_t                 FindIndexFrom(const char* name, int32_t hint);
    int32_t                 FindIndexFrom(const CJString& name, int32_t hint);
    void                    CheckForDuplicateNames();                   // fatal on a duplicate
    uint32_t                CountNamesUntilNull();

protected:
    // The report of an item that is not in the list, then the end of the program.
    [[noreturn]] void       ReportMissingItem(const char* name);

private:
    CVirtualArray&          operator=(const CVirtualArray&) = delete;

    int32_t                 m_Id;           // list identifier; -1 until GetId is first called
};

// The interface plus a flag saying that the owner keeps the items in ascending order of the
// case-insensitive name comparison; the owner sets and clears it, nothing here sorts.
class CSimpleVirtualArray : public CVirtualArray
{
public:
                            CSimpleVirtualArray() : m_Sorted(0) {}
                            ~CSimpleVirtualArray() override;

    int32_t                 FindIndex(const char* name, int32_t hint) override;
    int32_t                 FindIndex(const CJString& name, int32_t hint) override;

    bool                    IsSorted() const            { return m_Sorted != 0; }
    void                    SetSorted(bool sorted)      { m_Sorted = sorted ? 1 : 0; }

protected:
    int32_t                 m_Sorted;       // non-zero: items ascend by CompareNoCase of names
};
