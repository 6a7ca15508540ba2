// The summaries of the level sets the selection screens list and sort by (display name, sort rank,
// number of boards, set required to unlock), kept in "Boardsets.dat" in the per-user folder so
// that listing the sets does not load every one of them. A summary is made when a set is first met
// and refreshed whenever the set happens to be loaded.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "Object.h"

#include <stdint.h>

class CBoardSet;

// The summary of one level set, keyed by the file-name part of its list entry.
class CBoardSetInfoCacheItem : public CObject
{
    DECLARE_CLASS_INFO(CBoardSetInfoCacheItem, CObject)
public:
                        CBoardSetInfoCacheItem();
                        ~CBoardSetInfoCacheItem() override  { DestructOwnProperties(); }

    CJString            m_FileName;             // no folder; compared without regard to case
    CJString            m_DisplayName;          // GetBoardSetDisplayName of the set
    int32_t             m_SortRank;
    uint32_t            m_TotalBoardsInSet;
    int32_t             m_SetRequiredToUnlock;  // index into the level-set list; -1 none
};

class CBoardSetInfoCache : public CObject
{
    DECLARE_CLASS_INFO(CBoardSetInfoCache, CObject)
public:
                        CBoardSetInfoCache();
                        ~CBoardSetInfoCache() override      { DestructOwnProperties(); }

    // Reads "Boardsets.dat" of the per-user folder. A missing file leaves no items and answers
    // false; a damaged one (one the reader refuses, a count promising more items than there are,
    // an empty item) is set aside under a free name with a message, leaving no items and false too.
    // A summary counting more boards than a set holds is dropped with a message, the others kept:
    // the set is read again when it is next listed.
    bool                Load();
    // Writes "Boardsets.dat" (made writable first when it is write-protected) through a temporary
    // file; a failed write says so, names the file and leaves the old file whole.
    bool                Save();

    // The item of set i of the level-set list, made (loading the set once) when the set's file
    // name has none yet, and refreshed when the set is loaded. Null for an index past the list or
    // for a new set that cannot be loaded.
    CBoardSetInfoCacheItem* UpdateItem(uint32_t index);
    // The first item whose file name matches, ignoring case; else a new item made from set i
    // (loaded when needed) and appended. Null when a new item's set cannot be loaded.
    CBoardSetInfoCacheItem* FindOrAddItem(const CJString& fileName, uint32_t index);
    // Copies the set's display name, sort rank, board count and set required to unlock into the
    // item; the file is rewritten when a value changed.
    void                RefreshItem(CBoardSetInfoCacheItem* item, CBoardSet* set);

    uint32_t            GetItemCount() const                { return m_BoardSets.GetCount(); }
    CBoardSetInfoCacheItem* GetItem(uint32_t n) const       { return m_BoardSets[n]; }   // n < count

    // The file's name, relative to the per-user folder.
    static const char   kFileName[];

private:
    // True when a value changed.
    static bool         CopySummary(CBoardSetInfoCacheItem* item, CBoardSet* set);
    // Why a cache read whole cannot be used (empty items); empty when it can.
    static CJString     CheckCacheRead(CObject* object);
    // Drops the summaries whose counts no set can have, saying so.
    void                DropImpossibleSummaries();

    CArrayPOD<CBoardSetInfoCacheItem*> m_BoardSets;    // owned; in the order added
};

// The one cache, made and loaded on the first call; an exit-time handler saves and destroys it.
CBoardSetInfoCache*     GetBoardSetInfoCache();
// Destroys the cache without saving, so that the next call loads it afresh (test seam).
void                    DiscardBoardSetInfoCache();
