// The archive tree, and the archive side of the name resolution that the file system reaches
// through its archive provider.
#include "ZipArchiveTree.h"

#include "ArchiveProvider.h"
#include "TrackedAllocator.h"
#include "EnumerateFiles.h"
#include "FileFlags.h"
#include "StringParse.h"
#include "ZipFile.h"

#include <string.h>

#include <new>

namespace {

// Keeps opened zip archives in a list of folder trees and answers file lookups from them. A node
// stands for one folder name and may hold one archive, mounted at the path that leads to it. A
// lookup turns the name into a CSlashedName, walks the roots from the last added to the first, and
// in a root takes the deepest archive along the name's folder pieces. AddArchive must have built
// the roots before a lookup can find anything, and Clear drops them again. The provider object
// installed during static initialisation passes the file system's calls on to the one shared tree.
const char kSourcePlace[] = "Source/RequiredCode/ZipArchiveTree";

// ---- The provider the file system looks names up through --------------------------------------

// Collects the names of a search, each once (ignoring case), in the order found.
class CCollectNames : public CEnumerateFilesCallback
{
public:
    explicit CCollectNames(CArray<CJString>& names) : m_Names(names) {}
    uint32_t GetCount() override { return m_Names.GetCount(); }
    void     OnFile(const char* name, const CFileInformation&) override { m_Names.Add(CJString(name)); }
    bool     IsFull(const char* name) override
    {
        // The answer concerns this one name, not the room left: true means the name is already
        // held. Names the caller's array held before the search count as well.
        for (uint32_t i = 0; i < m_Names.GetCount(); i++)
            if (m_Names[i].CompareNoCase(name) == 0)
                return true;
        return false;
    }

private:
    // The caller's own array, which must outlive the collector.
    CArray<CJString>& m_Names;
};

// Holds no state of its own. The tree is fetched inside the calls, so installing the provider does
// not yet build it.
class CZipArchiveProvider : public CArchiveProvider
{
public:
    bool AddArchive(const char* archivePath, bool newRoot, bool writable, const char* mountPath, bool deferred,
                    uint32_t openFlags) override
    {
        return GetZipArchiveTree()->AddArchive(archivePath, newRoot, writable, mountPath, deferred, openFlags);
    }
    void Clear() override { GetZipArchiveTree()->Clear(); }
    CFileBuf* OpenFile(const char* name, uint32_t openFlags) override
    {
        return GetZipArchiveTree()->OpenFile(name, openFlags);
    }
    bool HasFile(const char* name) override { return GetZipArchiveTree()->HasFile(name); }
    bool FindFile(const char* name, bool& writable, CJString& archivePath, uint32_t& archiveFlags) override
    {
        // On false the three output arguments are left as they were.
        CZipFile* archive = GetZipArchiveTree()->FindArchiveHolding(name);
        if (!archive)
            return false;
        writable = archive->IsWritable();
        archivePath = archive->GetArchivePath();
        archiveFlags = archive->GetOpenFlags();
        return true;
    }
    bool GetArchivePath(const char* name, CJString& archivePath) override
    {
        const char* path = GetZipArchiveTree()->GetArchivePath(name);
        if (!path)
            return false;
        archivePath = path;
        return true;
    }
    bool IsFileNewer(const char* name, const char* otherName) override
    {
        return GetZipArchiveTree()->IsFileNewer(name, otherName);
    }
    int64_t GetFileTime(const char* name, uint32_t openFlags) override
    {
        return GetZipArchiveTree()->GetFileTime(name, openFlags);
    }
    void ListFiles(const char* folder, const char* extension, uint32_t recursionMode,
                   CArray<CJString>& names) override
    {
        CFileSearchSpec search;
        search.SetFileSearch(folder, extension);
        search.SetRecursion(recursionMode);
        CCollectNames collect(names);
        // This is the three-argument EnumerateFiles, not the tree's two-argument method of the
        // same name. The collector lives only for this call, while the names stay in the caller's
        // array.
        EnumerateFiles(&collect, search, 0);
    }
};

// Installed before main; kept in storage that is never destroyed, so the file system can reach
// it whatever runs at exit.
alignas(CZipArchiveProvider) unsigned char g_ProviderStorage[sizeof(CZipArchiveProvider)];

int InstallZipArchiveProvider()
{
    SetArchiveProvider(new (g_ProviderStorage) CZipArchiveProvider);
    return 0;
}

// The value is unused; initialising it is what runs the installation. The order of initialisers
// across source files is not fixed, so a static object elsewhere cannot count on the provider
// being there yet.
const int g_ProviderInstalled = InstallZipArchiveProvider();

} // namespace

// ---------------------------------------------------------------------------------------------
// CZipArchiveTreeNode
// ---------------------------------------------------------------------------------------------

CZipArchiveTreeNode::CZipArchiveTreeNode(CZipArchiveTreeNode* parent)
    : m_Parent(parent), m_Archive(nullptr)
{
}

// A node owns its children and its archive, so an archive pointer obtained from the tree is dead
// once its node is gone.
CZipArchiveTreeNode::~CZipArchiveTreeNode()
{
    m_Children.DeleteAll();
    delete m_Archive;
}

CZipArchiveTreeNode* CZipArchiveTreeNode::FindChild(const char* name, uint32_t length)
{
    for (uint32_t i = 0; i < m_Children.GetCount(); i++) {
        CZipArchiveTreeNode* child = m_Children[i];
        // The name is a piece of a longer path and does not end at its length, so the lengths are
        // compared first. Otherwise the piece "Data" would also match a child called "Database".
        if (child->m_Name.GetLength() == length && CompareNoCaseN(child->m_Name.GetText(), name, length) == 0)
            return child;
    }
    return nullptr;
}

// Does not look for an existing child of that name. A second one would never be reached, since
// FindChild stops at the first match; FindOrAddChild makes that check.
CZipArchiveTreeNode* CZipArchiveTreeNode::AddChild(const char* name, uint32_t length)
{
    CZipArchiveTreeNode* child = new (kSourcePlace, __LINE__) CZipArchiveTreeNode(this);
    child->m_Name.Assign(name, length);
    m_Children.Add(child);
    return child;
}

CZipArchiveTreeNode* CZipArchiveTreeNode::FindOrAddChild(const char* name, uint32_t length)
{
    // An empty piece never becomes a node: GetPath takes an empty name as the sign that it has
    // reached the root.
    if (length == 0)
        return nullptr;
    CZipArchiveTreeNode* child = FindChild(name, length);
    return child ? child : AddChild(name, length);
}

bool CZipArchiveTreeNode::OpenArchive(const char* archivePath, bool writable, const char* mountPath, bool deferred,
                                      uint32_t openFlags)
{
    // Mounting at a node that already has an archive replaces it. The old one goes before the new
    // one is tried, so after a failed open the node holds none.
    delete m_Archive;
    m_Archive = new (kSourcePlace, __LINE__) CZipFile;
    if (m_Archive->Open(archivePath, writable, mountPath, deferred, openFlags))
        return true;
    delete m_Archive;
    m_Archive = nullptr;
    return false;
}

void CZipArchiveTreeNode::GetPath(CJString& path) const
{
    path = m_Name;
    // Builds the path from the end by putting parents in front, and stops at the unnamed root. For
    // "Maps" below "Data" the path is first "Maps", then "Data/Maps", with no slash at either end.
    for (const CZipArchiveTreeNode* node = m_Parent; node && node->m_Name.IsNotEmpty(); node = node->m_Parent) {
        CJString above(node->m_Name);
        above += "/";
        above += path;
        path = above;
    }
}

CZipArchiveTreeNode* CZipArchiveTreeNode::FindPath(const char* path)
{
    CZipArchiveTreeNode* node = this;
    if (!path || !path[0] || path[0] == '/')
        return node;
    // Only pieces followed by "/" are walked: "Data/Maps/" leads to the node "Maps", but
    // "Data/Maps" stops at "Data". A piece without a node ends the loop with null.
    for (const char* slash; node && (slash = strchr(path, '/')) != nullptr; path = slash + 1)
        node = node->FindChild(path, (uint32_t)(slash - path));
    return node;
}

CZipArchiveTreeNode* CZipArchiveTreeNode::FindArchiveForPath(const char* path)
{
    // This node's own archive is the fallback. With archives here and at "Data/Maps/", the name
    // "Data/Maps/a.txt" gives the "Maps" node, while "Data/b.txt" passes "Data", which has no
    // archive, and stays with this node.
    CZipArchiveTreeNode* result = m_Archive ? this : nullptr;
    if (!path || !path[0] || path[0] == '/')
        return result;
    CZipArchiveTreeNode* node = this;
    for (const char* slash; (slash = strchr(path, '/')) != nullptr; path = slash + 1) {
        node = node->FindChild(path, (uint32_t)(slash - path));
        // A folder without a node is no failure, as it may exist inside an archive further up; the
        // deepest archive met so far stands.
        if (!node)
            break;
        if (node->m_Archive)
            result = node;
    }
    return result;
}

// Every child is visited whatever the folder path; the archives keep to the path themselves.
void CZipArchiveTreeNode::Enumerate(CEnumerateFilesCallback* callback, const CFileSearchSpec& search)
{
    const char* prefix = search.GetPrefix();
    const uint32_t prefixLength = (uint32_t)strlen(prefix);
    const uint32_t recursion = search.GetRecursion();
    for (uint32_t i = 0; i < m_Children.GetCount(); i++) {
        CZipArchiveTreeNode* child = m_Children[i];
        // Any other recursion mode does not descend. A child skipped here can still be reported as
        // a folder below.
        if (recursion == CFileSearchSpec::kRecurseAll
            || (recursion == CFileSearchSpec::kRecurseNoSource && child->m_Name[0] != '-'))
            child->Enumerate(callback, search);
        // Mount folders are reported from the tree itself, as nodes need not correspond to archive
        // entries. Only the start of the name has to match: the prefix "Ma" reports "Maps". Option
        // 1 gives the bare name, other options the path from the root.
        if (search.GetFoldersOnly() && CompareNoCaseN(child->m_Name.GetText(), prefix, prefixLength) == 0) {
            if (search.GetOptions() == 1) {
                callback->ReportFile(child->m_Name.GetText(), 0, 0);
            } else {
                CJString path;
                child->GetPath(path);
                callback->ReportFile(path.GetText(), 0, 0);
            }
        }
    }
    if (m_Archive)
        m_Archive->EnumerateEntries(callback, search);
}

// ---------------------------------------------------------------------------------------------
// CZipArchiveTree
// ---------------------------------------------------------------------------------------------

CZipArchiveTree* GetZipArchiveTree()
{
    // Built on the first call, so it is ready however early a static initialiser asks for it.
    static CZipArchiveTree tree;
    return &tree;
}

bool CZipArchiveTree::AddArchive(const char* archivePath, bool newRoot, bool writable, const char* mountPath,
                                 bool deferred, uint32_t openFlags)
{
    // The first archive gets a new root even when none was asked for. Otherwise the archive joins
    // the last root, and with no folder piece in its mount path it takes the place of that root's
    // own archive.
    const bool madeRoot = newRoot || m_Roots.GetCount() == 0;
    CZipArchiveTreeNode* root = madeRoot ? new (kSourcePlace, __LINE__) CZipArchiveTreeNode(nullptr)
                                         : m_Roots[m_Roots.GetCount() - 1];
    CSlashedName mount(mountPath);
    CZipArchiveTreeNode* node = root;
    // Empty pieces are skipped, so FindOrAddChild never returns null here. A mount text
    // "Data/Maps/" gives the nodes "Data" and "Maps", and the archive goes to "Maps".
    for (const char *piece = mount.GetText(), *slash; (slash = strchr(piece, '/')) != nullptr; piece = slash + 1)
        if (slash > piece)
            node = node->FindOrAddChild(piece, (uint32_t)(slash - piece));
    bool opened = node->OpenArchive(archivePath, writable, mount.GetText(), deferred, openFlags);
    // A new root joins the list only once its archive is open, so a failure leaves the list
    // unchanged. In an existing root, folder nodes made for the mount path remain after a failure.
    if (madeRoot) {
        if (opened)
            m_Roots.Add(root);
        else
            delete root;
    }
    return opened;
}

bool CZipArchiveTree::Clear()
{
    // Ends all archives of the tree; pointers from FindArchiveHolding and GetArchivePath must not
    // be used afterwards.
    m_Roots.DeleteAll();
    m_Roots.FreeMemory();
    return true;
}

CZipFile* CZipArchiveTree::FindArchive(const char* name, CZipArchiveTreeNode* root)
{
    // Only pieces followed by "/" take part, so the name's file-name part is passed over.
    CZipArchiveTreeNode* node = root->FindArchiveForPath(name);
    // A node returned here always has an archive; null means that no folder along the name has
    // one.
    return node ? node->GetArchive() : nullptr;
}

CFileBuf* CZipArchiveTree::OpenFile(const char* name, uint32_t openFlags)
{
    CSlashedName slashed(name);
    // The later root wins, so archives added under a new root override earlier ones. When its
    // archive cannot open the entry, the search goes on to older roots. Counting down this way
    // also copes with an empty list.
    for (uint32_t i = m_Roots.GetCount(); i-- > 0;) {
        CZipFile* archive = FindArchive(slashed.GetText(), m_Roots[i]);
        if (!archive)
            continue;
        if (CFileBuf* buffer = archive->OpenEntry(slashed.GetText(), openFlags))
            return buffer;
    }
    return nullptr;
}

bool CZipArchiveTree::HasFile(const char* name)
{
    CSlashedName slashed(name);
    // The first archive found on the name's path decides, even when it does not hold the name;
    // older roots are then not asked.
    for (uint32_t i = m_Roots.GetCount(); i-- > 0;)
        if (CZipFile* archive = FindArchive(slashed.GetText(), m_Roots[i]))
            return archive->HasEntry(slashed.GetText());
    return false;
}

bool CZipArchiveTree::FileExists(const char* name, bool* writable)
{
    CSlashedName slashed(name);
    for (uint32_t i = m_Roots.GetCount(); i-- > 0;)
        if (CZipFile* archive = FindArchive(slashed.GetText(), m_Roots[i]))
            return archive->FileExists(slashed.GetText(), writable);
    return false;
}

CZipFile* CZipArchiveTree::FindArchiveHolding(const char* name)
{
    CSlashedName slashed(name);
    // As in HasFile, one archive decides. The pointer still belongs to the tree.
    for (uint32_t i = m_Roots.GetCount(); i-- > 0;)
        if (CZipFile* archive = FindArchive(slashed.GetText(), m_Roots[i]))
            return archive->HasEntry(slashed.GetText()) ? archive : nullptr;
    return nullptr;
}

const char* CZipArchiveTree::GetArchivePath(const char* name)
{
    if (m_Roots.GetCount() == 0)
        return nullptr;
    CSlashedName slashed(name);
    // Only the last root is consulted, unlike the other lookups.
    CZipFile* archive = FindArchive(slashed.GetText(), m_Roots[m_Roots.GetCount() - 1]);
    return archive && archive->HasEntry(slashed.GetText()) ? archive->GetArchivePath() : nullptr;
}

bool CZipArchiveTree::IsFileNewer(const char* name, const char* otherName)
{
    CSlashedName slashed(name);
    for (uint32_t i = m_Roots.GetCount(); i-- > 0;) {
        CZipFile* archive = FindArchive(slashed.GetText(), m_Roots[i]);
        // Archives with an empty mount path are passed over, and the next older root is tried. The
        // other name is handed on as given, without the slash conversion.
        if (archive && archive->GetMountPath()[0])
            return archive->IsEntryNewer(slashed.GetText(), otherName);
    }
    return false;
}

int64_t CZipArchiveTree::GetFileTime(const char* name, uint32_t)
{
    CSlashedName slashed(name);
    for (uint32_t i = m_Roots.GetCount(); i-- > 0;)
        if (CZipFile* archive = FindArchive(slashed.GetText(), m_Roots[i]))
            return archive->GetEntryTime(slashed.GetText());
    // Zero stands for no archive on the name's path; the open flags play no part.
    return 0;
}

void CZipArchiveTree::EnumerateFiles(CEnumerateFilesCallback* callback, const CFileSearchSpec& search)
{
    CSlashedName folder(search.GetPath());
    for (uint32_t i = m_Roots.GetCount(); i-- > 0;) {
        // The search starts at the deepest archive on the folder's path, because the folder may
        // lie inside it. Only without one is the folder's own node used, so that archives mounted
        // below it are still reached. A root that knows neither is skipped.
        CZipArchiveTreeNode* node = m_Roots[i]->FindArchiveForPath(folder.GetText());
        if (!node)
            node = m_Roots[i]->FindPath(folder.GetText());
        if (node)
            node->Enumerate(callback, search);
    }
}
