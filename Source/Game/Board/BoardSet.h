// Level sets: ordered lists of boards with a display name, an author and a few ordering and
// unlocking values. Three kinds share the abstract CBoardSet: every board file of the board-layout
// list, board files named by list entry, and user-made sets that carry their boards inside their
// own file. The level-set list finds set files in "Resources" and in the per-user "./Levels/".
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "Object.h"
#include "ObjectArrayTemplate.h"

#include <stdint.h>

class CBoardLayout;

// No level set holds more boards: the players' records take level 999 for "every level of a set".
// A larger count read from a file comes from damage.
const uint32_t kMaxBoardsInSet = 999;

class CBoardSet : public CObject
{
    DECLARE_CLASS_INFO(CBoardSet, CObject)
public:
                        CBoardSet();
                        ~CBoardSet() override;
    void                PostRead(CGenericTypedCObjectPointer* place) override;     // nothing

    // ---- the boards ---------------------------------------------------------------------------
    // GetBoard, GetBoardName, GetBoardOwner and SwapBoards need indexes below GetBoardCount.
    virtual uint32_t    GetBoardCount() = 0;
    virtual CBoardLayout* GetBoard(uint32_t n) = 0;
    virtual CJString    GetBoardName(uint32_t n) = 0;
    // The object to save when board n changes.
    virtual CObject*    GetBoardOwner(uint32_t n) = 0;
    virtual void        SwapBoards(uint32_t n, uint32_t m) = 0;
    // board may be null; what is inserted depends on the kind.
    virtual void        InsertBoard(uint32_t n, CBoardLayout* board) = 0;
    virtual void        RemoveBoard(uint32_t n) = 0;

    // ---- values -------------------------------------------------------------------------------
    int32_t             GetSortRank() const                 { return m_SortRank; }
    int32_t             GetSetRequiredToUnlock() const      { return m_SetRequiredToUnlock; }   // -1: none
    bool                IsDeleted() const                   { return m_Deleted != 0; }
    void                SetDeleted(bool deleted)            { m_Deleted = deleted ? 1u : 0u; }
    const CJString&     GetDisplayName() const              { return m_DisplayName; }
    const CJString&     GetAuthor() const                   { return m_Author; }
    bool                AwardsTrophy() const                { return m_AwardTrophy != 0; }
    uint32_t            GetBoardToGetImageFrom() const      { return m_BoardToGetImageFrom; }

    // The file pattern of the level-set list: items are "<name>.QZT".
    static const char*  GetFileExtensions()                 { return "QZT"; }

protected:
    int32_t             m_SortRank;                     // smaller first in ascending order
    int32_t             m_SetRequiredToUnlock;          // index into the level-set list; -1 none
    uint32_t            m_Deleted;                      // set by the selection screens on deletion
    CJString            m_DisplayName;                  // empty: the file name
    CJString            m_Author;
    uint32_t            m_AwardTrophy;                  // finishing the set awards a trophy
    uint32_t            m_BoardToGetImageFrom;          // the board whose image stands for the set
};

// Every board file of the board-layout list, in that list's order; nothing can be rearranged.
class CBoardSetAllSeparateFiles : public CBoardSet
{
    DECLARE_CLASS_INFO(CBoardSetAllSeparateFiles, CBoardSet)
public:
                        CBoardSetAllSeparateFiles();
                        ~CBoardSetAllSeparateFiles() override;

    uint32_t            GetBoardCount() override;
    CBoardLayout*       GetBoard(uint32_t n) override;
    CJString            GetBoardName(uint32_t n) override;
    CObject*            GetBoardOwner(uint32_t n) override;
    void                SwapBoards(uint32_t n, uint32_t m) override;       // nothing
    void                InsertBoard(uint32_t n, CBoardLayout* board) override;  // nothing
    void                RemoveBoard(uint32_t n) override;                   // nothing
};

// Board files named by their entries in the board-layout list.
class CBoardSetSeparateFiles : public CBoardSet
{
    DECLARE_CLASS_INFO(CBoardSetSeparateFiles, CBoardSet)
public:
                        CBoardSetSeparateFiles();
                        ~CBoardSetSeparateFiles() override;

    uint32_t            GetBoardCount() override;
    CBoardLayout*       GetBoard(uint32_t n) override;
    CJString            GetBoardName(uint32_t n) override;
    CObject*            GetBoardOwner(uint32_t n) override;                 // the board file
    void                SwapBoards(uint32_t n, uint32_t m) override;
    // n is limited to the count; the new entry names the same board file as the first entry after
    // the insertion (the board-layout list's item 0 in an empty set). The board is not used.
    void                InsertBoard(uint32_t n, CBoardLayout* board) override;
    void                RemoveBoard(uint32_t n) override;                   // the file stays
    uint32_t            GetBoardIndex(uint32_t n) const     { return m_BoardIndexArray[n]; }

private:
    CArrayPOD<int32_t>  m_BoardIndexArray;              // indexes into the board-layout list
};

// Boards carried inside the set's own file.
class CBoardSetUserMade : public CBoardSet
{
    DECLARE_CLASS_INFO(CBoardSetUserMade, CBoardSet)
public:
                        CBoardSetUserMade();
                        ~CBoardSetUserMade() override;      // the boards go with the set

    uint32_t            GetBoardCount() override;
    CBoardLayout*       GetBoard(uint32_t n) override;
    CJString            GetBoardName(uint32_t n) override;                  // empty
    CObject*            GetBoardOwner(uint32_t n) override;                 // the set
    void                SwapBoards(uint32_t n, uint32_t m) override;
    // n is limited to the count; without a board, a copy of the board-layout list's "Template".
    // The set owns the board from now on.
    void                InsertBoard(uint32_t n, CBoardLayout* board) override;
    void                RemoveBoard(uint32_t n) override;                   // destroys the board
    // 0x800 (a compressed block) unless "Plain Text Boardsets.txt" opens in the working folder.
    uint32_t            GetSaveFlags() override;

    // Appends ten copies of "Template" (a new set from the new-level-set dialog).
    void                CreateDefaultBoards();

    // The marker file is looked for once per run; tests look again.
    static void         SForgetPlainTextMarker();

private:
    CArrayPOD<CBoardLayout*> m_BoardArray;              // owned
};

// The level-set list: "<name>.QZT" below "Resources", then in the per-user "./Levels/" (those
// items keep that prefix and sort first). Level-set files may be compressed blocks.
class CBoardSetArray : public CObjectArrayTemplate<CBoardSet, CBoardSet>
{
public:
                        CBoardSetArray();

    const char*         GetSecondFolder() override              { return "./Levels/"; }
    uint32_t            GetLoadFlags() override                 { return 0x800; }
    void                LoadItemFile(uint32_t index) override;
    void                DeleteAllEntries() override;

    // True when set i's file is a loose file, not one inside a mounted archive.
    bool                IsSetEditable(uint32_t index);
    // A set gone for the run: deleted by the player, or a per-user set whose file was found
    // damaged (and set aside) or missing. It keeps its index and reads as absent; no name finds
    // it, so a set made again under its name is the new one.
    bool                IsSetGone(uint32_t index)               { return IsItemWithdrawn(index); }
    // Whether a set not gone for the run (with shippedOnly, one that is not the player's own)
    // goes by this file-name part (its list name without folder), ignoring case. Sets of one such
    // name share the players' records and the kept summary, which are found by it.
    bool                IsFileNameInUse(const CJString& fileName, bool shippedOnly = false);
    // The files of the per-user sets set aside since the last call, with the names they were
    // given (empty for one that could not be moved), each said once. False when there are none.
    bool                TakeDamagedSetsNotice(CArray<CJString>& files, CArray<CJString>& setAsideNames);
    // The per-user folder, in full, when the last listing could not read it (a file in its place,
    // a link to nothing, a folder the user may not open), so that every set of the player's own
    // is missing from the list; said once a listing (the game lists the sets once a run). False
    // when there is nothing to say.
    bool                TakeUnreadableFolderNotice(CJString& folder);
    // The per-user folder in full, as the player would look for it; with why it cannot be listed
    // (empty when it can, or is not there yet).
    CJString            GetUserFolderPath(CJString* whyUnlisted = nullptr);

protected:
    CObject*            LoadObjectFile(const char* folder, const char* file, CObject** slot) override;
    void                OnSecondFolderSearched(const char* folder) override;

private:
    void                NoteDamagedSet(const char* file, const CJString& setAside);
    void                SetAsideFoldersUnderSetNames();

    bool                m_LoadFoundSetGone = false;     // the set file being read is damaged or missing
    CArray<CJString>    m_UntoldFiles;                  // set-aside files the player was not told of yet
    CArray<CJString>    m_UntoldSetAsideNames;          // and the names they were given
    CJString            m_UnreadableFolder;             // the per-user folder in full when it was not listed
    bool                m_UnreadableFolderTold = false; // and the player was told of it
};

// The one level-set list, made on first use and destroyed at exit.
CBoardSetArray*         GetBoardSetArray();

// Where the current player's selected set comes from: true with the index when there is a current
// player. The player statistics install it; without one there is no current player.
typedef bool (*CSelectedBoardSetQuery)(uint32_t* index);
void                    SetSelectedBoardSetQuery(CSelectedBoardSetQuery query);

// The current player's selected set: an index at or past the end (or a damaged set) means set 0;
// null for an empty list or without a current player.
CBoardSet*              GetCurrentBoardSet();
// Whether the current player's selected index is that of the set "Standard" (fatal when missing).
bool                    IsStandardBoardSet();
// The "Display Name", else the file-name part of the set's item name (empty when the set is not in
// the list); "Harrowby Standard" replaced by its interface text.
CJString                GetBoardSetDisplayName(CBoardSet* set);
// The index of "Standard" in the level-set list, looked up once per run (fatal when missing).
uint32_t                GetStandardBoardSetIndex();
// Forgets the index of "Standard" looked up once per run.
void                    ForgetStandardBoardSetIndex();
