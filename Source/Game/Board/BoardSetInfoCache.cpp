// The level-set summaries and their file "Boardsets.dat".
#include "BoardSetInfoCache.h"

#include "ArrayProperty.h"
#include "BoardSet.h"
#include "FileFlags.h"
#include "FolderFiles.h"
#include "HalUnix.h"
#include "ObjectFile.h"
#include "ObjectPointerProperty.h"
#include "OptionalListProperty.h"
#include "PrintableText.h"
#include "PropertyTypes.h"
#include "TrackedAllocator.h"
#include "ValueProperties.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

const char CBoardSetInfoCache::kFileName[] = "Boardsets.dat";

namespace {

// A compressed block holding the object text, named in the working folder (the per-user folder),
// never looked for in the data folders or archives; read whole into memory.
const uint32_t kCacheLoadFlags = FILE_COMPRESSED_IMAGE | FILE_LOAD_INTO_MEMORY | FILE_ABSOLUTE;
const uint32_t kCacheSaveFlags = FILE_COMPRESSED_IMAGE | FILE_ABSOLUTE;

CBoardSetInfoCache* g_pBoardSetInfoCache = nullptr;

// The set required to unlock, as the cache remembers it. The set it names may be gone since (a
// deleted user set): that reads as none rather than ending the program, until the item's own set
// is loaded and refreshes the value.
class CCachedSetProperty : public COptionalListProperty
{
public:
    using               COptionalListProperty::COptionalListProperty;

    CProperty*          Clone() const override
    {
        return new (__FILE__, __LINE__) CCachedSetProperty(*this);
    }

    bool                ReadText(void* object, const CJString& text, CFile* file) const override
    {
        const CJString narrow = Trimmed(text);
        CVirtualArray* list = GetList(object);
        if (narrow.IsNotEmpty() && list && list->FindIndex(narrow, -1) == -1) {
            Value<int32_t>(object) = -1;
            return true;
        }
        return COptionalListProperty::ReadText(object, text, file);
    }
};

void SaveAndDestroyCacheAtExit()
{
    if (!g_pBoardSetInfoCache)
        return;
    g_pBoardSetInfoCache->Save();
    DiscardBoardSetInfoCache();
}

bool IsWriteProtected(const char* name)
{
    CJString path(name);
    ResolvePathCase(path);
    struct stat info;
    return stat(path.GetText(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}

// The part of a list name after its last "/" or "\".
CJString FileNamePart(const char* listName)
{
    const char* name = listName ? listName : "";
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return CJString(name);
}

} // namespace

// ---- CBoardSetInfoCacheItem -------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CBoardSetInfoCacheItem, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "File Name", nullptr, m_FileName, PROPERTY_SUMMARY, "", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Display Name", nullptr, m_DisplayName, PROPERTY_SUMMARY, "", nullptr);
    CLASS_PROPERTY(CIntProperty, "Sort Rank", nullptr, m_SortRank, PROPERTY_SUMMARY, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CCachedSetProperty, "Set Required To Unlock", nullptr, m_SetRequiredToUnlock, PROPERTY_SUMMARY,
                   GetBoardSetArray(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CUintProperty, "Total Boards In Set", nullptr, m_TotalBoardsInSet, PROPERTY_SUMMARY, 0u, nullptr,
                   0u, 4294967295u);
}

CBoardSetInfoCacheItem::CBoardSetInfoCacheItem()
    : m_SortRank(0),
      m_TotalBoardsInSet(0),
      m_SetRequiredToUnlock(-1)
{
    ResetToDefaults();
}

// ---- CBoardSetInfoCache -----------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CBoardSetInfoCache, 1.0f)
{
    CLASS_ARRAY_PROPERTY("Board Sets", m_BoardSets, PROPERTY_SUMMARY, nullptr,
                         ELEMENT_POINTER_PROPERTY(CBoardSetInfoCacheItem, "Board Set", PROPERTY_SUMMARY, nullptr));
}

CBoardSetInfoCache::CBoardSetInfoCache()
{
    ResetToDefaults();
}

bool CBoardSetInfoCache::Load()
{
    if (LoadUserObjectFile(this, kFileName, kCacheLoadFlags, CheckCacheRead) != USER_FILE_LOADED)
        return false;
    DropImpossibleSummaries();
    return true;
}

// A count written as a negative number reads as a huge one. Shown in the set chooser until the set
// is loaded, it would list billions of levels (and unlock the sets it is required for never).
void CBoardSetInfoCache::DropImpossibleSummaries()
{
    const uint32_t read = m_BoardSets.GetCount();
    for (uint32_t n = m_BoardSets.GetCount(); n-- > 0;) {
        const CBoardSetInfoCacheItem* item = m_BoardSets[n];
        if (item->m_TotalBoardsInSet <= kMaxBoardsInSet)
            continue;
        fprintf(stderr, "The summary of the level set \"%s\" in \"%s\" counts %u levels, more than a level set "
                        "holds; it was dropped and is made again from the set.\n",
                PrintableText(item->m_FileName).GetText(), kFileName, item->m_TotalBoardsInSet);
        m_BoardSets.DeleteAt(n);
    }
    // Said once: the file no longer holds them.
    if (m_BoardSets.GetCount() != read)
        Save();
}

// No save writes an empty summary, and the look-ups take every item for real.
CJString CBoardSetInfoCache::CheckCacheRead(CObject* object)
{
    const CBoardSetInfoCache* cache = static_cast<const CBoardSetInfoCache*>(object);
    for (uint32_t n = 0; n < cache->GetItemCount(); ++n)
        if (!cache->GetItem(n))
            return CJString("a level-set summary is empty");
    return CJString();
}

bool CBoardSetInfoCache::Save()
{
    // The mode bits tell write protection apart for every user; access() lets root write anyway,
    // and the rewritten file would keep the old protection.
    if (IsReadOnly(kFileName) || IsWriteProtected(kFileName))
        ClearReadOnly(kFileName);
    if (SaveObjectToFile(this, kFileName, kCacheSaveFlags))
        return true;
    fprintf(stderr, "The level-set summaries could not be saved to \"%s\"; the file keeps what it held before.\n",
            kFileName);
    return false;
}

CBoardSetInfoCacheItem* CBoardSetInfoCache::UpdateItem(uint32_t index)
{
    CBoardSetArray* sets = GetBoardSetArray();
    const char* listName = sets->GetName(index);
    if (!listName)
        return nullptr;
    CBoardSetInfoCacheItem* item = FindOrAddItem(FileNamePart(listName), index);
    // A set that is not loaded is not loaded for this: the summary answers for it.
    if (item && sets->IsItemLoaded(index))
        RefreshItem(item, sets->GetItem(index));
    return item;
}

CBoardSetInfoCacheItem* CBoardSetInfoCache::FindOrAddItem(const CJString& fileName, uint32_t index)
{
    for (uint32_t n = 0; n < m_BoardSets.GetCount(); ++n)
        if (m_BoardSets[n]->m_FileName.CompareNoCase(fileName) == 0)
            return m_BoardSets[n];

    CBoardSetArray* sets = GetBoardSetArray();
    // The list answers an index past its end with its first set, which is not this one.
    CBoardSet* set = index < sets->GetCount() ? sets->GetItem(index) : nullptr;
    if (!set)
        return nullptr;
    CBoardSetInfoCacheItem* item = new (__FILE__, __LINE__) CBoardSetInfoCacheItem;
    item->m_FileName = fileName;
    CopySummary(item, set);
    m_BoardSets.Add(item);
    // The normal quit skips the exit-time handler: what was learnt is kept now.
    Save();
    return item;
}

void CBoardSetInfoCache::RefreshItem(CBoardSetInfoCacheItem* item, CBoardSet* set)
{
    if (item && set && CopySummary(item, set))
        Save();
}

bool CBoardSetInfoCache::CopySummary(CBoardSetInfoCacheItem* item, CBoardSet* set)
{
    const CJString displayName = GetBoardSetDisplayName(set);
    const int32_t sortRank = set->GetSortRank();
    const uint32_t boards = set->GetBoardCount();
    const int32_t required = set->GetSetRequiredToUnlock();
    const bool changed = item->m_DisplayName.Compare(displayName) != 0 || item->m_SortRank != sortRank
                         || item->m_TotalBoardsInSet != boards || item->m_SetRequiredToUnlock != required;
    item->m_DisplayName = displayName;
    item->m_SortRank = sortRank;
    item->m_TotalBoardsInSet = boards;
    item->m_SetRequiredToUnlock = required;
    return changed;
}

// ---- the one cache ----------------------------------------------------------------------------------

CBoardSetInfoCache* GetBoardSetInfoCache()
{
    if (!g_pBoardSetInfoCache) {
        g_pBoardSetInfoCache = new (__FILE__, __LINE__) CBoardSetInfoCache;
        g_pBoardSetInfoCache->Load();
        static const bool s_ExitHandlerRegistered = (atexit(SaveAndDestroyCacheAtExit), true);
        (void)s_ExitHandlerRegistered;
    }
    return g_pBoardSetInfoCache;
}

void DiscardBoardSetInfoCache()
{
    delete g_pBoardSetInfoCache;
    g_pBoardSetInfoCache = nullptr;
}
