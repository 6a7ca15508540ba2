// The class list: every reflective class's record, found by class name (ignoring case) so that a
// class name read from a file becomes a live object; and the tree view of the class hierarchy.
#pragma once

#include "ClassInfo.h"
#include "VirtualTree.h"

#include <stdint.h>

class CClassInfoList : public CSimpleVirtualArray
{
public:
                        CClassInfoList();
                        ~CClassInfoList() override;            // deletes every listed record

    static CClassInfoList& GetClassInfoList();                 // the process-wide list, made on first use

    const char*         GetName(uint32_t index) override;      // the class name; null past the end
    CJString            GetNameString(uint32_t index) override;
    void                RemoveAt(uint32_t index) override;     // the record is not deleted
    uint32_t            GetCount() override                     { return m_Count; }

    // Lists the record unless a record of the same name (or alternative name) with an equal or
    // higher version value is listed already; a listed record with a lower one is taken out.
    bool                Add(CClassInfo* record);
    bool                AddFromTable(uint32_t (*count)(), CClassInfo* (*getAt)(uint32_t index));
    // By name ignoring case (binary search once sorted), then by alternative name, then, for a
    // name without a leading "C", as "C" + name: "BoardSet" finds CBoardSet.
    CClassInfo*         Find(const char* name, int32_t* index = nullptr);
    CClassInfo*         FindWithMessage(const char* name, int32_t* index = nullptr) { return Find(name, index); }
    int32_t             IndexOf(const CClassInfo* record) const;
    CClassInfo*         GetAt(uint32_t index) const             { return index < m_Count ? m_Records[index] : nullptr; }
    const char*         GetNameAt(uint32_t index) const;
    void                GetDisplayNameAt(uint32_t index, CJString& out, const char* textToRemove) const;

    // A new object of the named class. An unknown or abstract class ends the program with a
    // report that says where the name came from (GetReferencingSource()); in a user-file read
    // the damage is recorded and the answer is null.
    CObject*            CreateObject(const char* className, const char* file, int line);
    CObject*            CreateObjectAt(uint32_t index, const char* file, int line);  // null past the end

    // Records that derive from the base (not the base itself), in list order. None: null, and
    // the index past the end.
    CClassInfo*         FindFirstSubclass(const CClassInfo* base, int32_t* index);
    CClassInfo*         FindNextSubclass(const CClassInfo* base, const CClassInfo* previous, int32_t* index);

    void                Sort();                                 // by name ignoring case
    // Writes the hierarchy as a tree drawn with code page 437 line characters; nothing when the
    // file cannot be created.
    bool                WriteClassListFile(const char* fileName = "Class List.txt");

private:
    CClassInfo*         FindByName(const char* name, int32_t* index);
    // Ends the program, except in a user-file read (ObjectStream.h), where it is recorded.
    void                ReportBadClass(const char* className, bool isAbstract);

    CClassInfo**        m_Records;              // owned, with the records; null while empty
    uint32_t            m_Count;
};

inline CClassInfoList& GetClassInfoList()
{
    return CClassInfoList::GetClassInfoList();
}

// The class hierarchy as a tree: below the root "All Classes" (the null record), each record's
// children are the listed records whose parent it is, in list order. A node is a record's index
// in the list; the null record is kAllClasses.
class CClassInfoTree : public CVirtualTree
{
public:
    static constexpr uint32_t kAllClasses = 0xFFFFFFFFu;

                        CClassInfoTree(CClassInfoList* list, CClassInfo* root = nullptr);

    uint32_t            GetRoot() override;
    uint32_t            GetParent(uint32_t node) override;
    CJString            GetName(uint32_t node) override;
    uint32_t            GetChildCount(uint32_t node) override;
    uint32_t            GetChild(uint32_t node, uint32_t childNumber) override;   // kAllClasses when none

private:
    CClassInfo*         GetRecord(uint32_t node) const          { return m_List->GetAt(node); }
    uint32_t            GetNode(const CClassInfo* record) const;

    CClassInfoList*     m_List;                 // the list viewed; not owned
    CClassInfo*         m_Root;                 // null: the whole hierarchy
};
