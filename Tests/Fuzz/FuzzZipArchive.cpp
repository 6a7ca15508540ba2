// Zip archives: the directory, every entry's bytes, and the archive tree that mounts them.
#include "FuzzSupport.h"

#include "EnumerateFiles.h"
#include "ZipArchiveTree.h"
#include "ZipFile.h"

#include <string>
#include <vector>

namespace {

// The fuzzed bytes are written to disk as an archive and walked twice: first directly, by listing
// the entries and reading each listed one through, then mounted at a node of an archive tree and
// listed from its root. Both walks hand a CNames to the enumeration, which collects names and
// answers that it is full from 64 on. The first walk needs that list, since entries are opened by
// the collected names after the enumeration is over.
class CNames : public CEnumerateFilesCallback
{
public:
    uint32_t    GetCount() override                                 { return uint32_t(m_Names.size()); }
    void        OnFile(const char* name, const CFileInformation&) override { m_Names.push_back(name); }
    bool        IsFull(const char*) override                        { return m_Names.size() >= 64; }

    std::vector<std::string> m_Names;
};

// Takes the result of OpenEntry as it comes, null included. A short read ends the loop, so an
// entry of exactly 4096 bytes takes a second read that returns 0.
void ReadWhole(CFileBuf* buffer)
{
    if (!buffer)
        return;
    CFile file;
    file.Attach(buffer, FILE_READ);
    uint8_t chunk[4096];
    while (file.Read(chunk, sizeof(chunk)) == sizeof(chunk)) {
    }
    file.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    fuzz::WriteBytes("Fuzz.zip", data, size);
    try {
        CZipFile archive;
        if (archive.Open("Fuzz.zip", false, "", false, FILE_ABSOLUTE)) {
            CNames names;
            CFileSearchSpec search;
            search.SetFileSearch("", "");
            search.SetRecursion(CFileSearchSpec::kRecurseNoSource);
            archive.EnumerateEntries(&names, search);
            for (const std::string& name : names.m_Names)
                ReadWhole(archive.OpenEntry(name.c_str(), FILE_READ));
        }
        archive.Close();

        // The same bytes mounted in a tree below a folder, found through the tree.
        CZipArchiveTreeNode root(nullptr);
        CZipArchiveTreeNode* node = root.FindOrAddChild("Levels", 6);
        if (node && node->OpenArchive("Fuzz.zip", false, "Levels/", true, FILE_ABSOLUTE)) {
            CNames names;
            CFileSearchSpec search;
            search.SetFileSearch("Levels/", "");
            search.SetRecursion(CFileSearchSpec::kRecurseNoSource);
            root.Enumerate(&names, search);
            if (CZipArchiveTreeNode* holder = root.FindArchiveForPath("Levels/a.txt"))
                (void)holder;
        }
    } catch (const CFatalExit&) {
    }
    return 0;
}
