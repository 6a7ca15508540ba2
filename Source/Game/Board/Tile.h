// One cell of a board: what the level author set (play area, starting tile, locks, spawn and fill
// marks, decoration picture) as stored properties, and the state play needs (completion, clearing
// and sliding animation, stuck-tile marks, move credit) as plain members that are never stored.
#pragma once

#include "Object.h"

#include <stdint.h>

class CFrameInterface;
class CTileStyleSheet;

// Tile values from 500 up name no sheet; 65535 is the board's "no value".
constexpr uint32_t TILE_STYLE_LIMIT = 500;
// A player record index that names nobody.
constexpr uint32_t TILE_NO_PLAYER = 0xFFFFFFFFu;
// The resting age counts up to this and stays there.
constexpr uint32_t TILE_MAX_RESTING_AGE = 65535;

class CTile : public CObject
{
    DECLARE_CLASS_INFO(CTile, CObject)
public:
    // Property defaults, then the run-time members; the variant number is drawn from
    // g_RandomGeneratorA.
                        CTile();
                        ~CTile() override                   { DestructOwnProperties(); }

    // ---- the tile in the cell -------------------------------------------------------------
    uint32_t            GetTileStyle() const                { return uint32_t(m_TileStyle); }
    void                SetTileStyle(uint32_t style)        { m_TileStyle = int32_t(style); }  // unchecked
    // Ignored for a style of 500 or more and on a cell outside the play area.
    void                SetTileStyleIfPlayable(uint32_t style);
    // The sheet of "TileStyle"; a value past the end of the list gives the list's first sheet.
    CTileStyleSheet*    GetTileStyleSheet() const;

    // ---- authored marks -------------------------------------------------------------------
    bool                IsPlayable() const                  { return m_IsPlayable != 0; }
    bool                IsSpawnPoint() const                { return m_IsSpawnPoint != 0; }
    bool                IsPreFilled() const                 { return m_IsPreFilled != 0; }
    uint32_t            GetLocked() const                   { return m_Locked; }
    bool                HasBeenCompleted() const            { return m_HasBeenCompleted != 0; }
    bool                HasBeenPartiallyCompleted() const   { return m_HasBeenPartiallyCompleted != 0; }
    bool                WasOnceIncomplete() const           { return m_WasOnceIncomplete != 0; }
    int32_t             GetBackgroundArt() const            { return m_BackgroundArt; }
    void                SetPlayable(bool playable)          { m_IsPlayable = playable; }
    void                SetSpawnPoint(bool spawnPoint)      { m_IsSpawnPoint = spawnPoint; }
    void                SetPreFilled(bool preFilled)        { m_IsPreFilled = preFilled; }
    void                SetLocked(uint32_t locks)           { m_Locked = locks; }
    void                SetCompleted(bool completed)        { m_HasBeenCompleted = completed; }
    void                SetPartiallyCompleted(bool partially) { m_HasBeenPartiallyCompleted = partially; }
    void                SetBackgroundArt(int32_t frameIndex) { m_BackgroundArt = frameIndex; }

    // ---- players --------------------------------------------------------------------------
    uint32_t            GetOwningPlayer() const             { return m_OwningPlayer; }
    void                SetOwningPlayer(uint32_t player)    { m_OwningPlayer = player; }
    uint32_t            GetMovedByPlayer() const            { return m_MovedByPlayer; }
    uint32_t            GetStepsUntilClearMovedBy() const   { return m_StepsUntilClearMovedBy; }
    // Credits the tile's movement to the player, for "Extra Time for Credit" resting updates.
    void                SetMovedByPlayer(uint32_t player);

    // ---- stuck detection ------------------------------------------------------------------
    // Marks the tile for a visit of its neighbours, unless it is reachable or marked already.
    void                MarkReachable();

    // ---- queries --------------------------------------------------------------------------
    // Fading, being cleared, or drawn more than a hair (squared offset above 0.001) off its cell.
    bool                IsAnimating() const
    {
        const float squaredOffset = m_DrawOffsetX * m_DrawOffsetX + m_DrawOffsetY * m_DrawOffsetY;
        return !(m_FadeAlpha >= 1.0f && m_ClearProgress <= 0.0f && squaredOffset <= 0.001f);
    }
    // Holds a tile, is free of locks, in the play area and not being cleared. Inline: gravity
    // steps ask it several times for every empty cell.
    bool                CanBeSwapped() const
    {
        return m_TileStyle != 0 && m_Locked == 0 && m_IsPlayable && m_ClearProgress <= 0.0f;
    }
    bool                IsSettledPlayable() const;
    // Holds a tile that can take part in no run any more (after the stuck detection has run).
    bool                ShowsNoMoveMark() const;

    // ---- every play-step update -----------------------------------------------------------
    // Slides the draw offset toward its cell, ages a resting tile, notes an incomplete cell.
    void                Update();
    // Counts down the move credit of a tile at rest and ends it when the count is used up.
    void                UpdateMoveCredit();

    // ---- checksum and editor view -----------------------------------------------------------
    // The running CRC-32 fed with what makes the cell's layout: the play, spawn and fill marks
    // (one byte each), the locks (four bytes, least significant first), completion (one byte)
    // and the tile (four bytes, least significant first).
    uint32_t            AddToChecksum(uint32_t crc) const;
    // "S" for a playable spawn point, "P" for a prefilled cell, centred on the 40-pixel cell
    // whose top-left corner is (x, y), in the font of the level editor's window; nothing while
    // no level editor window is registered.
    void                DrawEditorMarks(CFrameInterface* frame, int32_t x, int32_t y) const;

    // ---- run-time state: never stored, fresh in every new or cloned tile --------------------
    uint32_t            m_FishReleased;         // a fish has left this cell (at most once)
    uint32_t            m_RestingAge;           // updates with a tile in the cell, up to 65535
    uint32_t            m_Matched;              // in a run found by the match scan, not yet resolved
    float               m_FadeAlpha;            // opacity of the whole cell; below 1 in transition
    float               m_ClearProgress;        // 0 at rest; above 0 being cleared, 1 when gone
    uint32_t            m_CanSwapRight;         // swapping with the right neighbour makes a run
    uint32_t            m_CanSwapDown;          // swapping with the tile below makes a run
    uint32_t            m_Reachable;            // the tile can still take part in a run
    uint32_t            m_ReachablePending;     // reachable, neighbours not yet visited
    uint32_t            m_DrawnAnimating;       // IsAnimating when the dirty state was last taken
    uint32_t            m_DrawnStyle;           // "TileStyle" when the dirty state was last taken
    float               m_DrawOffsetX;          // pixels the picture is drawn off its cell; slides to 0
    float               m_DrawOffsetY;
    uint32_t            m_VariantNumber;        // 0 to 4999: which of the box pictures the cell shows

private:
    // The stored properties (the order of the property table is in Tile.cpp).
    uint32_t            m_IsPlayable;           // "Is Playable": the cell belongs to the play area
    uint32_t            m_IsSpawnPoint;         // "Is Spawn Point": new tiles enter here
    uint32_t            m_IsPreFilled;          // "Is PreFilled": filled in the level's initial fill too
    uint32_t            m_Locked;               // "Locked": 0 free, 1 locked, 2 or more double-locked
    int32_t             m_TileStyle;            // "TileStyle": 0 empty, else a sheet index below 500
    uint32_t            m_HasBeenCompleted;     // "Has Been Completed": the cell's box is broken
    uint32_t            m_HasBeenPartiallyCompleted; // "Debug/Has Been Partially Completed"
    uint32_t            m_WasOnceIncomplete;    // "Debug/Was Once Incomplete"
    int32_t             m_BackgroundArt;        // "Background Art": frame index, 0 none
    uint32_t            m_OwningPlayer;         // "Debug/Owning Player": record index, all bits nobody
    uint32_t            m_MovedByPlayer;        // "Debug/Moved by Player": credited player
    uint32_t            m_StepsUntilClearMovedBy; // "Debug/Steps Until Clear Moved By"
};

// The multi-mouse rules' "Extra Time for Credit": how many resting updates a moved tile keeps its
// mover's credit.
uint32_t                GetExtraTimeForCredit();
