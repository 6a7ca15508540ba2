// Level sets: the three kinds, the level-set list and its per-user folder, the current set and the
// names the player sees.
#include "BoardSet.h"

#include "ArrayProperty.h"
#include "BoardLayout.h"
#include "Debug.h"
#include "File.h"
#include "FileNameText.h"
#include "FileFlags.h"
#include "FileSystem.h"
#include "FolderFiles.h"
#include "ListChoiceProperty.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "LocalizedString.h"
#include "ObjectPointerProperty.h"
#include "OptionalListProperty.h"
#include "PrintableText.h"
#include "PropertyTypes.h"
#include "TrackedAllocator.h"
#include "ValueProperties.h"

#include <assert.h>
#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CLocalizedString s_HarrowbyStandardText("Harrowby Standard");

// The marker that asks for user-made sets in plain object text: -1 not looked for yet.
int g_PlainTextMarker = -1;

bool IsPlainTextMarkerPresent()
{
    if (g_PlainTextMarker < 0) {
        // By its bare name in the working folder only: not a data name, not in an archive.
        CJString name("Plain Text Boardsets.txt");
        ResolvePathCase(name);
        FILE* file = fopen(name.GetText(), "rb");
        g_PlainTextMarker = file ? 1 : 0;
        if (file)
            fclose(file);
    }
    return g_PlainTextMarker == 1;
}

CSelectedBoardSetQuery g_SelectedBoardSetQuery = nullptr;
int32_t g_StandardBoardSetIndex = -1;          // looked up once per run

CBoardLayout* NewTemplateCopy()
{
    CBoardLayoutArray* boards = GetBoardLayoutArray();
    CBoardLayout* pattern = boards->GetItem(boards->FindIndexOrDie("Template", -1));
    if (!pattern)
        return new (__FILE__, __LINE__) CBoardLayout;
    return static_cast<CBoardLayout*>(pattern->Clone(__FILE__, __LINE__));
}

// A per-user level set: its name carries the second folder.
bool IsPerUserItemName(const char* name)
{
    return name && name[0] == '.';
}

} // namespace

// ---- CBoardSet -----------------------------------------------------------------------------------

IMPLEMENT_ABSTRACT_CLASS_INFO(CBoardSet, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Display Name", nullptr, m_DisplayName, PROPERTY_SUMMARY, "", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Author", nullptr, m_Author, PROPERTY_SUMMARY, "", nullptr);
    CLASS_PROPERTY(CIntProperty, "Debug/Sort Rank", nullptr, m_SortRank, PROPERTY_SHOWN, 100, nullptr, 0, 0);
    CLASS_PROPERTY(CBoolProperty, "Debug/Award Trophy", nullptr, m_AwardTrophy, PROPERTY_SHOWN, 0u, nullptr);
    CLASS_PROPERTY(COptionalListProperty, "Debug/Set Required To Unlock", nullptr, m_SetRequiredToUnlock,
                   PROPERTY_SHOWN, GetBoardSetArray(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CUintProperty, "Board To Get Image From", nullptr, m_BoardToGetImageFrom, PROPERTY_SUMMARY, 0u,
                   nullptr, 0u, 9999u);
}

CBoardSet::CBoardSet()
    : m_SortRank(100),
      m_SetRequiredToUnlock(-1),
      m_Deleted(0),
      m_AwardTrophy(0),
      m_BoardToGetImageFrom(0)
{
}

CBoardSet::~CBoardSet()
{
    DestructOwnProperties();
}

void CBoardSet::PostRead(CGenericTypedCObjectPointer* place)
{
    (void)place;
}

// ---- CBoardSetAllSeparateFiles ---------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CBoardSetAllSeparateFiles, 1.0f)
{
}

CBoardSetAllSeparateFiles::CBoardSetAllSeparateFiles()
{
    ResetToDefaults();
}

CBoardSetAllSeparateFiles::~CBoardSetAllSeparateFiles()
{
    DestructOwnProperties();
}

uint32_t CBoardSetAllSeparateFiles::GetBoardCount()
{
    return GetBoardLayoutArray()->GetCount();
}

CBoardLayout* CBoardSetAllSeparateFiles::GetBoard(uint32_t n)
{
    assert(n < GetBoardCount());
    return GetBoardLayoutArray()->GetItem(n);
}

CJString CBoardSetAllSeparateFiles::GetBoardName(uint32_t n)
{
    assert(n < GetBoardCount());
    return GetBoardLayoutArray()->GetNameString(n);
}

CObject* CBoardSetAllSeparateFiles::GetBoardOwner(uint32_t n)
{
    return GetBoard(n);
}

void CBoardSetAllSeparateFiles::SwapBoards(uint32_t n, uint32_t m)
{
    (void)n;
    (void)m;
}

void CBoardSetAllSeparateFiles::InsertBoard(uint32_t n, CBoardLayout* board)
{
    (void)n;
    (void)board;
}

void CBoardSetAllSeparateFiles::RemoveBoard(uint32_t n)
{
    (void)n;
}

// ---- CBoardSetSeparateFiles ------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CBoardSetSeparateFiles, 1.0f)
{
    CListProperty* board = ELEMENT_PROPERTY(CListProperty, int32_t, "Boards/Board", PROPERTY_SUMMARY,
                                            GetBoardLayoutArray(), nullptr, nullptr, 0);
    CLASS_ARRAY_PROPERTY("Boards/Board List", m_BoardIndexArray, PROPERTY_SUMMARY, nullptr, board);
}

CBoardSetSeparateFiles::CBoardSetSeparateFiles()
{
    ResetToDefaults();
}

CBoardSetSeparateFiles::~CBoardSetSeparateFiles()
{
    DestructOwnProperties();
}

uint32_t CBoardSetSeparateFiles::GetBoardCount()
{
    return m_BoardIndexArray.GetCount();
}

CBoardLayout* CBoardSetSeparateFiles::GetBoard(uint32_t n)
{
    assert(n < GetBoardCount());
    // An index past the board list's end gives its first item.
    return GetBoardLayoutArray()->GetItem(uint32_t(m_BoardIndexArray[n]));
}

CJString CBoardSetSeparateFiles::GetBoardName(uint32_t n)
{
    assert(n < GetBoardCount());
    return GetBoardLayoutArray()->GetNameString(uint32_t(m_BoardIndexArray[n]));
}

CObject* CBoardSetSeparateFiles::GetBoardOwner(uint32_t n)
{
    return GetBoard(n);
}

void CBoardSetSeparateFiles::SwapBoards(uint32_t n, uint32_t m)
{
    assert(n < GetBoardCount() && m < GetBoardCount());
    int32_t kept = m_BoardIndexArray[n];
    m_BoardIndexArray[n] = m_BoardIndexArray[m];
    m_BoardIndexArray[m] = kept;
}

void CBoardSetSeparateFiles::InsertBoard(uint32_t n, CBoardLayout* board)
{
    (void)board;
    uint32_t count = m_BoardIndexArray.GetCount();
    if (n > count)
        n = count;
    // The first entry after the insertion is the present first entry, unless the set is empty.
    int32_t value = count > 0 ? m_BoardIndexArray[0] : 0;
    *m_BoardIndexArray.InsertAt(n) = value;
}

void CBoardSetSeparateFiles::RemoveBoard(uint32_t n)
{
    if (n < m_BoardIndexArray.GetCount())
        m_BoardIndexArray.RemoveAt(n);
}

// ---- CBoardSetUserMade -----------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CBoardSetUserMade, 1.0f)
{
    CLASS_ARRAY_PROPERTY("Boards/Board List", m_BoardArray, PROPERTY_SUMMARY, nullptr,
                         ELEMENT_POINTER_PROPERTY(CBoardLayout, "Boards/Board", PROPERTY_SUMMARY, nullptr));
}

CBoardSetUserMade::CBoardSetUserMade()
{
    ResetToDefaults();
}

// The board array's descriptor destroys the boards it still holds.
CBoardSetUserMade::~CBoardSetUserMade()
{
    DestructOwnProperties();
}

uint32_t CBoardSetUserMade::GetBoardCount()
{
    return m_BoardArray.GetCount();
}

CBoardLayout* CBoardSetUserMade::GetBoard(uint32_t n)
{
    assert(n < GetBoardCount());
    return m_BoardArray[n];
}

CJString CBoardSetUserMade::GetBoardName(uint32_t n)
{
    (void)n;
    return CJString();
}

CObject* CBoardSetUserMade::GetBoardOwner(uint32_t n)
{
    (void)n;
    return this;
}

void CBoardSetUserMade::SwapBoards(uint32_t n, uint32_t m)
{
    assert(n < GetBoardCount() && m < GetBoardCount());
    CBoardLayout* kept = m_BoardArray[n];
    m_BoardArray[n] = m_BoardArray[m];
    m_BoardArray[m] = kept;
}

void CBoardSetUserMade::InsertBoard(uint32_t n, CBoardLayout* board)
{
    uint32_t count = m_BoardArray.GetCount();
    if (n > count)
        n = count;
    if (!board)
        board = NewTemplateCopy();
    *m_BoardArray.InsertAt(n) = board;
}

void CBoardSetUserMade::RemoveBoard(uint32_t n)
{
    if (n >= m_BoardArray.GetCount())
        return;
    CBoardLayout* board = m_BoardArray[n];
    m_BoardArray.RemoveAt(n);
    delete board;
}

uint32_t CBoardSetUserMade::GetSaveFlags()
{
    return IsPlainTextMarkerPresent() ? 0u : uint32_t(FILE_COMPRESSED_IMAGE);
}

void CBoardSetUserMade::CreateDefaultBoards()
{
    for (int i = 0; i < 10; ++i)
        m_BoardArray.Add(NewTemplateCopy());
}

void CBoardSetUserMade::SForgetPlainTextMarker()
{
    g_PlainTextMarker = -1;
}

// ---- CBoardSetArray --------------------------------------------------------------------------------

CBoardSetArray::CBoardSetArray()
    : CObjectArrayTemplate<CBoardSet, CBoardSet>("Board Sets", "Resources")
{
}

void CBoardSetArray::NoteDamagedSet(const char* file, const CJString& setAside)
{
    m_UntoldFiles.Add(CJString(file));
    m_UntoldSetAsideNames.Add(setAside);
}

bool CBoardSetArray::TakeDamagedSetsNotice(CArray<CJString>& files, CArray<CJString>& setAsideNames)
{
    if (m_UntoldFiles.GetCount() == 0)
        return false;
    for (uint32_t i = 0; i < m_UntoldFiles.GetCount(); ++i) {
        files.Add(m_UntoldFiles[i]);
        setAsideNames.Add(m_UntoldSetAsideNames[i]);
    }
    m_UntoldFiles.FreeMemory();
    m_UntoldSetAsideNames.FreeMemory();
    return true;
}

CJString CBoardSetArray::GetUserFolderPath(CJString* whyUnlisted)
{
    // Without its closing "/": a file in the folder's place is then looked at, not refused.
    CJString onDisk(GetSecondFolder());
    while (onDisk.GetLength() > 1 && onDisk.GetAt(onDisk.GetLength() - 1) == '/')
        onDisk = onDisk.Mid(0, onDisk.GetLength() - 1);
    ResolvePathCase(onDisk);
    if (whyUnlisted)
        *whyUnlisted = WhyFolderCannotBeListed(onDisk.GetText());
    // Shown to the player: in full, not as the working folder (the per-user folder) sees it.
    char working[PATH_MAX];
    if (onDisk.GetLength() > 2 && onDisk.GetAt(0) == '.' && onDisk.GetAt(1) == '/' &&
        getcwd(working, sizeof(working))) {
        CJString full(working);
        full += onDisk.Mid(1);
        return full;
    }
    return onDisk;
}

// A folder under a set's file name ("Mine.QZT", made by hand or by a restore gone wrong) is no
// set the listing finds: the set it stands for was gone without a word, and no set could be made
// or installed under its name. It is set aside and said as a damaged set file is.
void CBoardSetArray::SetAsideFoldersUnderSetNames()
{
    CJString onDisk(GetSecondFolder());
    while (onDisk.GetLength() > 1 && onDisk.GetAt(onDisk.GetLength() - 1) == '/')
        onDisk = onDisk.Mid(0, onDisk.GetLength() - 1);
    ResolvePathCase(onDisk);
    DIR* listing = opendir(onDisk.GetText());
    if (!listing)
        return;
    CArray<CJString> found;
    CJString extension(".");
    extension += CBoardSet::GetFileExtensions();
    while (struct dirent* entry = readdir(listing)) {
        CJString name(entry->d_name);
        if (name.GetLength() <= extension.GetLength() ||
            name.Mid(name.GetLength() - extension.GetLength()).CompareNoCase(extension) != 0)
            continue;
        CJString path;
        path.MakePath(onDisk.GetText(), entry->d_name);
        struct stat status;
        if (stat(path.GetText(), &status) == 0 && S_ISDIR(status.st_mode))
            found.Add(path);
    }
    closedir(listing);
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
        CJString what;
        what.Format("The level set \"%s\"", found[i].GetText());
        CJString setAside;
        SetAsideDamagedUserFile(found[i].GetText(), what.GetText(), WhyUserFileIsUnreadable(found[i].GetText()),
                                "the other level sets are still there", &setAside);
        NoteDamagedSet(GetFileNamePart(found[i].GetText()), setAside);
    }
}

void CBoardSetArray::OnSecondFolderSearched(const char* folder)
{
    (void)folder;                       // GetSecondFolder
    CJString reason;
    const CJString shown = GetUserFolderPath(&reason);
    if (reason.IsEmpty()) {
        SetAsideFoldersUnderSetNames();
        return;
    }
    m_UnreadableFolder = shown;
    fprintf(stderr, "The folder of the player's own level sets \"%s\" cannot be read: %s. Its sets are left out of "
                    "the lists, and nothing in it is changed.\n",
            PrintableText(TextFromFileName(shown.GetText())).GetText(), reason.GetText());
}

bool CBoardSetArray::TakeUnreadableFolderNotice(CJString& folder)
{
    if (m_UnreadableFolder.IsEmpty() || m_UnreadableFolderTold)
        return false;
    m_UnreadableFolderTold = true;
    folder = m_UnreadableFolder;
    return true;
}

void CBoardSetArray::LoadItemFile(uint32_t index)
{
    // A set aside or missing file is gone for the run: trying it again would only repeat the
    // note, and a set made later under the same name is another set. Reading one set may read
    // another, which keeps its own finding.
    const bool outer = m_LoadFoundSetGone;
    m_LoadFoundSetGone = false;
    CObjectArrayTemplate<CBoardSet, CBoardSet>::LoadItemFile(index);
    if (m_LoadFoundSetGone)
        WithdrawEntry(index);
    m_LoadFoundSetGone = outer;
}

void CBoardSetArray::DeleteAllEntries()
{
    CObjectArrayTemplate<CBoardSet, CBoardSet>::DeleteAllEntries();
    m_LoadFoundSetGone = false;
    m_UntoldFiles.FreeMemory();
    m_UntoldSetAsideNames.FreeMemory();
    m_UnreadableFolder.Empty();
    m_UnreadableFolderTold = false;
}

CObject* CBoardSetArray::LoadObjectFile(const char* folder, const char* file, CObject** slot)
{
    typedef CObjectArrayTemplate<CBoardSet, CBoardSet> TBase;
    CJString name;
    name.MakePath(folder, file);
    // Shipped sets are data like any other: damage there stays fatal.
    if (!IsPerUserItemName(name.GetText()))
        return TBase::LoadObjectFile(folder, file, slot);

    CJString path;
    path.MakePath(folder, file, GetFirstFileNamePattern(CBoardSet::GetFileExtensions()).GetText());
    ResolvePathCase(path);
    // A folder, a pipe, a file of gigabytes or one the user may not read is no set to read.
    CJString reason = WhyUserFileIsUnreadable(path.GetText());
    if (reason.IsEmpty()) {
        FILE* probe = fopen(path.GetText(), "rb");
        if (!probe && errno == ENOENT) {
            // Listed when the run began and gone since (deleted or moved by hand): left out for
            // the run like a set set aside, not shown by the summary kept of it nor played as
            // another set in its place.
            fprintf(stderr, "The level set \"%s\" is no longer there; it is left out of the list.\n",
                    PrintableText(TextFromFileName(path.GetText())).GetText());
            m_LoadFoundSetGone = true;
            return nullptr;
        }
        if (!probe)
            return TBase::LoadObjectFile(folder, file, slot);     // the list's note
        fclose(probe);
    }

    // Read in the reader's non-fatal mode, without the list's rewrite in canonical form: a user's
    // file is not touched before it is known to be a level set.
    CObject* object = nullptr;
    if (reason.IsEmpty()) {
        CUserFileReadScope scope;
        object = LoadObjectFromFile(path.GetText(), GetLoadFlags(), false, slot, UsesObjectReferences());
        if (scope.HasFailed())
            reason = scope.GetReason();
        else if (!object)
            reason = "its object text cannot be read";
        else if (!object->IsKindOf(CBoardSet::SGetClassInfo()))
            reason.Format("it holds a \"%s\", not a level set", object->GetClassInfo()->GetClassName());
    }
    const bool damaged = reason.IsNotEmpty();
    if (damaged) {
        // Whatever the reader had made of the file so far goes with it.
        CObject* partial = slot && *slot ? *slot : object;
        if (slot)
            *slot = nullptr;
        delete partial;
        object = nullptr;
    }
    if (!damaged)
        return object;

    CJString what;
    what.Format("The level set \"%s\"", path.GetText());
    CJString setAside;
    SetAsideDamagedUserFile(path.GetText(), what.GetText(), reason, "the other level sets are still there",
                            &setAside);
    NoteDamagedSet(GetFileNamePart(path.GetText()), setAside);
    m_LoadFoundSetGone = true;
    return nullptr;
}

bool CBoardSetArray::IsFileNameInUse(const CJString& fileName, bool shippedOnly)
{
    for (uint32_t i = 0; i < GetCount(); ++i) {
        const char* name = GetName(i);
        if (name && !IsSetGone(i) && fileName.CompareNoCase(GetFileNamePart(name)) == 0 &&
            !(shippedOnly && IsSetEditable(i)))
            return true;
    }
    return false;
}

bool CBoardSetArray::IsSetEditable(uint32_t index)
{
    CJString path;
    GetItemFilePath(index, path);
    if (path.IsEmpty())
        return false;
    return !IsFileInArchive(path.GetText());
}

CBoardSetArray* GetBoardSetArray()
{
    static CBoardSetArray s_List;
    return &s_List;
}

// ---- the current set and names ---------------------------------------------------------------------

void SetSelectedBoardSetQuery(CSelectedBoardSetQuery query)
{
    g_SelectedBoardSetQuery = query;
}

CBoardSet* GetCurrentBoardSet()
{
    uint32_t selected = 0;
    if (!g_SelectedBoardSetQuery || !g_SelectedBoardSetQuery(&selected))
        return nullptr;
    CBoardSetArray* sets = GetBoardSetArray();
    uint32_t count = sets->GetCount();
    if (count == 0)
        return nullptr;
    if (selected >= count)
        selected = 0;
    CBoardSet* set = sets->GetItem(selected);
    // A damaged set reads as absent: as an index past the end.
    if (!set && selected != 0)
        set = sets->GetItem(0);
    return set;
}

bool IsStandardBoardSet()
{
    if (g_StandardBoardSetIndex < 0)
        g_StandardBoardSetIndex = int32_t(GetBoardSetArray()->FindIndexOrDie("Standard", -1));
    uint32_t selected = 0;
    if (!g_SelectedBoardSetQuery || !g_SelectedBoardSetQuery(&selected))
        return false;
    return selected == uint32_t(g_StandardBoardSetIndex);
}

uint32_t GetStandardBoardSetIndex()
{
    if (g_StandardBoardSetIndex < 0)
        g_StandardBoardSetIndex = int32_t(GetBoardSetArray()->FindIndexOrDie("Standard", -1));
    return uint32_t(g_StandardBoardSetIndex);
}

void ForgetStandardBoardSetIndex()
{
    g_StandardBoardSetIndex = -1;
}

CJString GetBoardSetDisplayName(CBoardSet* set)
{
    CJString name;
    if (set && set->GetDisplayName().IsNotEmpty()) {
        name = set->GetDisplayName();
    } else if (set) {
        CBoardSetArray* sets = GetBoardSetArray();
        int32_t index = sets->FindObject(set);
        if (index >= 0) {
            CJString item = sets->GetNameString(uint32_t(index));
            int32_t cut = -1;
            for (uint32_t i = 0; i < item.GetLength(); ++i)
                if (item.GetAt(i) == '/' || item.GetAt(i) == '\\')
                    cut = int32_t(i);
            // The file's name is UTF-8, or Latin-1 from an earlier version.
            name = TextFromFileName(item.Mid(uint32_t(cut + 1)).GetText());
        }
    }
    name.ReplaceAll("Harrowby Standard", s_HarrowbyStandardText.GetString());
    return name;
}
