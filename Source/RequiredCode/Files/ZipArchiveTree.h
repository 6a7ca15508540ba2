// The mounted archives: a list of roots, each the top of a small tree of folder nodes with
// archives hanging at nodes. It answers which archive a data name belongs to (later roots hide
// earlier ones) and walks the archives for an enumeration.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"

#include <stdint.h>

class CEnumerateFilesCallback;
class CFileBuf;
class CFileSearchSpec;
class CZipFile;

class CZipArchiveTreeNode
{
public:
    explicit            CZipArchiveTreeNode(CZipArchiveTreeNode* parent);
                        ~CZipArchiveTreeNode();         // destroys the children and the archive
                        CZipArchiveTreeNode(const CZipArchiveTreeNode&) = delete;
    CZipArchiveTreeNode& operator=(const CZipArchiveTreeNode&) = delete;

    // Children are matched by name ignoring case and over the whole length.
    CZipArchiveTreeNode* FindChild(const char* name, uint32_t length);
    CZipArchiveTreeNode* AddChild(const char* name, uint32_t length);
    CZipArchiveTreeNode* FindOrAddChild(const char* name, uint32_t length);  // null for length 0
    // Places a new archive at the node, replacing (and destroying) the one it held; when the
    // open fails the node holds none.
    bool                OpenArchive(const char* archivePath, bool writable, const char* mountPath, bool deferred,
                                    uint32_t openFlags);
    // The names from below the root down to this node, each followed by "/" except the last.
    void                GetPath(CJString& path) const;
    // Follows every "/"-terminated piece of the path; this node for a null or empty path or one
    // beginning with "/"; null when a piece has no child.
    CZipArchiveTreeNode* FindPath(const char* path);
    // The deepest node along the path (this one included) that holds an archive, or null.
    CZipArchiveTreeNode* FindArchiveForPath(const char* path);
    void                Enumerate(CEnumerateFilesCallback* callback, const CFileSearchSpec& search);

    CZipArchiveTreeNode* GetParent() const      { return m_Parent; }
    const CJString&     GetName() const         { return m_Name; }
    uint32_t            GetChildCount() const   { return m_Children.GetCount(); }
    CZipArchiveTreeNode* GetChild(uint32_t i)   { return m_Children[i]; }
    CZipFile*           GetArchive() const      { return m_Archive; }

private:
    CZipArchiveTreeNode* m_Parent;              // null for a root
    CJString            m_Name;                 // one folder name; "" for a root
    CArrayPOD<CZipArchiveTreeNode*> m_Children; // owned; in the order they were added
    CZipFile*           m_Archive;              // owned; null when no archive is mounted here
};

class CZipArchiveTree
{
public:
                        CZipArchiveTree() {}
                        ~CZipArchiveTree()      { Clear(); }
                        CZipArchiveTree(const CZipArchiveTree&) = delete;
    CZipArchiveTree&    operator=(const CZipArchiveTree&) = delete;

    // Mounts an archive at the mount path ("/" or a folder path ending with "/"), as a new root
    // or in the last one. A new root is kept only when the archive opened.
    bool                AddArchive(const char* archivePath, bool newRoot, bool writable, const char* mountPath,
                                   bool deferred, uint32_t openFlags);
    bool                Clear();                        // destroys every root, node and archive

    // The first entry buffer any root's responsible archive gives, from the last root.
    CFileBuf*           OpenFile(const char* name, uint32_t openFlags);
    // The first root (from the last) that has an archive responsible for the name decides alone.
    bool                HasFile(const char* name);
    bool                FileExists(const char* name, bool* writable);
    CZipFile*           FindArchiveHolding(const char* name);   // HasFile's archive when it holds the name
    // Only the last root: the archive file that holds the name, or null.
    const char*         GetArchivePath(const char* name);
    // Archives mounted at a root are passed over; the first below one decides.
    bool                IsFileNewer(const char* name, const char* otherName);
    int64_t             GetFileTime(const char* name, uint32_t openFlags);
    // Every root from the last: walks the node of the search's folder path.
    void                EnumerateFiles(CEnumerateFilesCallback* callback, const CFileSearchSpec& search);

    // The archive responsible for the name in one root: the archive of the deepest node along
    // the name's folder (the name up to and including its last separator).
    CZipFile*           FindArchive(const char* name, CZipArchiveTreeNode* root);

    uint32_t            GetRootCount() const    { return m_Roots.GetCount(); }
    CZipArchiveTreeNode* GetRoot(uint32_t i)    { return m_Roots[i]; }

private:
    CArrayPOD<CZipArchiveTreeNode*> m_Roots;    // owned; in mounting order, searched from the last
};

// The process's one tree, made on first use and destroyed at exit.
CZipArchiveTree*    GetZipArchiveTree();
