// One board (one level): a grid of owned cells, the time allowed, a few per-board options, the
// record of whether the board in its present form was ever completed, and the statistics of the
// attempt in progress. Boards are files of the board-layout list or objects inside level sets.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "Object.h"
#include "ObjectArrayTemplate.h"
#include "Point.h"

#include <assert.h>
#include <stdint.h>

class CTile;

// What the 800 x 600 screen holds in 40-pixel cells.
constexpr int32_t BOARD_MAX_COLUMNS = 20;
constexpr int32_t BOARD_MAX_ROWS = 15;
// The value of a cell that is not playable or whose tile is being cleared.
constexpr uint32_t BOARD_NO_VALUE = 65535;
// The most minutes a level may give ("Time to play"), close to a week; the least is 0, a level
// whose clock never runs out. A level set's file holding more or less is read at the limit, and
// the editor's field refuses a number beyond either.
constexpr float BOARD_MAX_MINUTES_TO_PLAY = 9999.0f;

// Whether a grid of that many columns and rows is a board (1 to 20 columns, 1 to 15 rows).
bool                    IsBoardSizeAllowed(const CPoint& size);

class CBoardLayout : public CObject
{
    DECLARE_CLASS_INFO(CBoardLayout, CObject)
public:
                        CBoardLayout();
                        ~CBoardLayout() override;       // the tiles go with the board

    // ---- the grid -------------------------------------------------------------------------------
    // Cells are addressed by signed column and row; the cell at (column, row) is element
    // row x columns + column of the tile array.
    int32_t             GetColumns() const                  { return m_Size.x; }
    int32_t             GetRows() const                     { return m_Size.y; }
    const CPoint&       GetSize() const                     { return m_Size; }
    int32_t             GetTileIndex(int32_t column, int32_t row) const { return row * m_Size.x + column; }
    // The tile of a cell, never null. Requires 0 <= column < columns and 0 <= row < rows (asserted).
    // Cells beyond the end of a short array, and empty slots, get new default tiles first. The
    // common case, a stored tile, is inline: the board's drawing and updates ask for every cell.
    // Callers that may leave the grid use GetPlayableTile.
    CTile*              GetTile(int32_t column, int32_t row)
    {
        assert(column >= 0 && column < m_Size.x && row >= 0 && row < m_Size.y);
        const uint32_t index = uint32_t(GetTileIndex(column, row));
        if (index < m_Tiles.GetCount())
            if (CTile* tile = m_Tiles[index])
                return tile;
        return MakeTile(index);
    }
    CTile*              GetTileAt(const CPoint& cell)       { return GetTile(cell.x, cell.y); }
    // Null outside the grid and on cells that are not playable.
    CTile*              GetPlayableTile(int32_t column, int32_t row);
    // GetPlayableTile, and null unless the cell holds a tile.
    CTile*              GetOccupiedTile(int32_t column, int32_t row);
    // GetPlayableTile, and null unless the stuck detection reached the tile (or is about to).
    CTile*              GetStuckCheckTile(int32_t column, int32_t row);
    // 65535 while the tile is being cleared or on a cell outside the play area; else the tile.
    uint32_t            GetTileValue(int32_t column, int32_t row);
    // Sets the tile for a style below 500 on a playable cell; otherwise nothing.
    void                SetTileValue(int32_t column, int32_t row, uint32_t style);
    bool                IsTileMatched(int32_t column, int32_t row);
    CTile*              SetTileMatched(int32_t column, int32_t row);
    CTile*              ClearTileMatched(int32_t column, int32_t row);
    // Exchanges the tile pointers of two cells; answers the index of the second cell.
    int32_t             SwapTiles(const CPoint& first, const CPoint& second);
    // The caller owns the tile; the cell holds no tile until GetTile gives it a new one.
    CTile*              TakeTile(int32_t column, int32_t row);
    // Takes over the other board's size and tile pointers, leaving its array empty. For a board
    // that holds no tiles: this board's own pointers are dropped, not destroyed (asserted empty).
    void                TakeTilesFrom(CBoardLayout& other);
    uint32_t            GetStoredTileCount() const          { return m_Tiles.GetCount(); }

    // ---- play and completion --------------------------------------------------------------------
    // At the start of a level, only while no second has been played (a resumed attempt keeps its
    // values): the checksum of the layout is taken and the fish fraction set from the rules.
    void                BeginPlay();
    // The rules' fish over the incomplete cells in single precision, at most 1; 0 for 0 / 0.
    static float        ComputeFishFraction(uint32_t fish, uint32_t incompleteCells);
    // Playable cells whose box is not broken, over columns x rows.
    uint32_t            CountIncompleteTiles();
    // The layout as last completed is the layout as play started (or, before play started, now).
    bool                IsCompleted();
    // Marks this board, and the current set's board at the playfield's level, completed in the
    // layout play started with, and saves that set's owner of the board. Nothing when this board
    // is marked so already. A failed save is said on standard error, naming the file, and answers
    // false; both boards keep their marks in memory.
    bool                RecordCompletion();
    // CRC-32 of the shape, the options that change play and every cell's layout; never 0.
    uint32_t            ComputeCRC();
    // 1 - seconds played / (minutes x 60 + extra seconds), 0 to 1; 0 without time to play.
    float               GetTimeRemainingFraction() const;
    // As above, counting the seconds the end-of-level time bonus has counted off, without the
    // extra seconds.
    float               GetCountdownTimeFraction() const;

    // ---- editing --------------------------------------------------------------------------------
    // Each moves tile pointers and never copies a tile. Insertion at n == rows (columns) appends;
    // beyond that, or beyond 15 rows (20 columns), nothing happens. Deletion needs n below the
    // count and leaves at least one row (column); the deleted tiles are destroyed.
    void                InsertRow(uint32_t n);
    void                InsertColumn(uint32_t n);
    void                DeleteRow(uint32_t n);
    void                DeleteColumn(uint32_t n);

    // ---- values -----------------------------------------------------------------------------------
    const CJString&     GetComment() const                  { return m_Comment; }
    int32_t             GetMenuPosition() const             { return m_MenuPosition; }
    bool                RequiresDoubleCompletion() const    { return m_RequiresDoubleCompletion != 0; }
    bool                HasUndoPiece() const                { return m_HasUndoPiece != 0; }
    bool                IsClearPowerupEnabled() const       { return m_ClearPowerupEnabled != 0; }
    float               GetTimeToPlay() const               { return m_TimeToPlay; }
    float               GetExtraTimeToPlay() const          { return m_ExtraTimeToPlay; }
    // Time bought with a life during the attempt.
    void                SetExtraTimeToPlay(float seconds)   { m_ExtraTimeToPlay = seconds; }
    uint32_t            GetHasBeenCompletedWithCRC() const  { return m_HasBeenCompletedWithCRC; }
    uint32_t            GetCRCWhenPlayStarted() const       { return m_CRCWhenPlayStarted; }
    float               GetFractionOfBoxesContainingFish() const { return m_FractionOfBoxesContainingFish; }

    // The attempt in progress, kept up to date by the playfield.
    float               GetSecondsPlayed() const            { return m_SecondsPlayed; }
    void                SetSecondsPlayed(float seconds)     { m_SecondsPlayed = seconds; }
    uint32_t            GetTimesStuck() const               { return m_TimesStuck; }
    void                SetTimesStuck(uint32_t count)       { m_TimesStuck = count; }
    uint32_t            GetNumberOfSwaps() const            { return m_NumberOfSwaps; }
    void                SetNumberOfSwaps(uint32_t count)    { m_NumberOfSwaps = count; }
    uint32_t            GetPowerupsUsed() const             { return m_PowerupsUsed; }
    void                SetPowerupsUsed(uint32_t count)     { m_PowerupsUsed = count; }

    // The file pattern of the board-layout list: items are "<name>.BoardLayout.txt".
    static const char*  GetFileExtensions()                 { return "BoardLayout.txt"; }

private:
    // GetTile's tile for a cell beyond the end of the array or with an empty slot: a new default one.
    CTile*              MakeTile(uint32_t index);
    // Builds the tile array of a grid of the new size from the old one: the cell (column, row)
    // takes a new default tile when isNew says so, otherwise the old tile at oldCell's answer.
    template <class TIsNew, class TOldCell>
    void                RebuildGrid(const CPoint& newSize, TIsNew isNew, TOldCell oldCell);

    CJString            m_Comment;                      // free text for the level designer
    int32_t             m_MenuPosition;                 // index into the HUD position list
    float               m_SecondsPlayed;                // seconds used in this attempt; 0: not begun
    uint32_t            m_RequiresDoubleCompletion;     // boxes are strong: two matches complete a cell
    uint32_t            m_HasUndoPiece;                 // the undo tile may come on this board
    CPoint              m_Size;                         // x columns, y rows; 1-20 by 1-15
    CArrayPOD<CTile*>   m_Tiles;                        // owned, row by row; may be shorter than the grid
    float               m_TimeToPlay;                   // minutes allowed
    float               m_ExtraTimeToPlay;              // seconds added to the time allowed
    uint32_t            m_HasBeenCompletedWithCRC;      // layout checksum when last completed; 0 never
    uint32_t            m_CRCWhenPlayStarted;           // layout checksum as this attempt began
    float               m_FractionOfBoxesContainingFish; // share of incomplete cells that release a fish
    uint32_t            m_TimesStuck;                   // statistics of the attempt
    uint32_t            m_NumberOfSwaps;
    uint32_t            m_PowerupsUsed;
    uint32_t            m_ClearPowerupEnabled;          // the power-up may be used on this board
};

// Every board file under "Resources", named by its file name, sorted by name ignoring case.
class CBoardLayoutArray : public CObjectArrayTemplate<CBoardLayout, CBoardLayout>
{
public:
                        CBoardLayoutArray();
};

// The one board-layout list, made on first use and destroyed at exit.
CBoardLayoutArray*      GetBoardLayoutArray();

