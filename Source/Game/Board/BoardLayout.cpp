// Boards: the property table, the grid and its growth, the layout checksum, the time fractions
// and the row and column editing of the level editor.
#include "BoardLayout.h"

#include "ArrayProperty.h"
#include "BoardLinks.h"
#include "BoardSet.h"
#include "BrinewickRules.h"
#include "Console.h"
#include "File.h"
#include "HudOptions.h"
#include "ListChoiceProperty.h"
#include "ObjectNaming.h"
#include "ObjectPointerProperty.h"
#include "ObjectStream.h"
#include "PropertyTypes.h"
#include "Tile.h"
#include "TrackedAllocator.h"
#include "ValueProperties.h"
#include "VirtualArray.h"
#include "ZipFile.h"

#include <assert.h>
#include <stdio.h>

namespace {

// "Size" read from a file that no board can have would make the grid exhaust memory (growth on
// access) or index outside the tile array: such a file fails to read, naming the file and the
// size. A value typed in an editor that no board can have is refused and the size kept.
class CBoardSizeProperty : public CPointProperty
{
public:
    using               CPointProperty::CPointProperty;

    CProperty*          Clone() const override
    {
        return new (__FILE__, __LINE__) CBoardSizeProperty(*this);
    }

    bool                ReadText(void* object, const CJString& text, CFile* file) const override
    {
        CPoint previous = GetValue(object);
        CPointProperty::ReadText(object, text, file);
        return Check(object, previous, file);
    }

    bool                ReadBinary(void* object, CFile& file) const override
    {
        CPoint previous = GetValue(object);
        if (!CPointProperty::ReadBinary(object, file))
            return false;
        return Check(object, previous, &file);
    }

private:
    // file: the file being read; null for a value typed in an editor.
    bool                Check(void* object, const CPoint& previous, CFile* file) const
    {
        const CPoint size = GetValue(object);
        if (IsBoardSizeAllowed(size))
            return true;
        if (file)
            ReportSize(size, *file);
        Value<CPoint>(object) = previous;
        return false;
    }

    // Names the file that is open, or else the one the loader says it reads. Ends the program,
    // except while a file the user or the program wrote is read (a board kept with the player
    // statistics): there the damage is recorded and that read fails.
    static void         ReportSize(const CPoint& size, CFile& file)
    {
        CJString source = file.GetFileName();
        if (source.IsEmpty())
            source = GetReferencingSource();
        if (source.IsWide())
            source.MakeNarrow();
        CJString text;
        text.Format("The board in the file \"%s\" has the size %d,%d, but a board has 1 to %d columns and 1 to %d "
                    "rows; the file cannot be read.", source.GetText(), (int)size.x, (int)size.y,
                    (int)BOARD_MAX_COLUMNS, (int)BOARD_MAX_ROWS);
        ReportObjectReadDamage("Fatal Error", text.GetText());
    }
};

CTile* NewDefaultTile()
{
    // The tile's constructor resets it to its property defaults.
    return new (__FILE__, __LINE__) CTile;
}

// Hands the storage of one array to another, leaving the first empty.
void MoveTileArray(CArrayPOD<CTile*>& to, CArrayPOD<CTile*>& from)
{
    to.FreeMemory();
    to.m_Data = from.m_Data;
    to.m_Count = from.m_Count;
    to.m_Capacity = from.m_Capacity;
    from.m_Data = nullptr;
    from.m_Count = 0;
    from.m_Capacity = 0;
}

CPoint Cell(int32_t column, int32_t row)
{
    CPoint cell;
    cell.x = column;
    cell.y = row;
    return cell;
}

// 0 to 1, and 0 for anything that is not a number.
float ClampFraction(float fraction)
{
    if (!(fraction > 0.0f))
        return 0.0f;
    return fraction < 1.0f ? fraction : 1.0f;
}

} // namespace

bool IsBoardSizeAllowed(const CPoint& size)
{
    return size.x >= 1 && size.x <= BOARD_MAX_COLUMNS && size.y >= 1 && size.y <= BOARD_MAX_ROWS;
}

// ---- class record -------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CBoardLayout, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Comment", nullptr, m_Comment, PROPERTY_SUMMARY, "", nullptr);
    // A time below zero showed an empty clock from the start that never ran out.
    CLASS_PROPERTY(CFloatProperty, "Time to play", "Minutes", m_TimeToPlay, PROPERTY_SUMMARY, 10.0f, nullptr,
                   0.0f, BOARD_MAX_MINUTES_TO_PLAY, 0.0f);
    CLASS_PROPERTY(CFloatProperty, "Debug/Extra Time To Play", "Seconds", m_ExtraTimeToPlay, PROPERTY_SHOWN, 0.0f,
                   nullptr, 0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CBoolProperty, "Clear Power-up Enabled", nullptr, m_ClearPowerupEnabled, PROPERTY_SUMMARY, 1u,
                   nullptr);
    // Making the position list here registers it before the game's start hands out folders.
    CLASS_PROPERTY(CListProperty, "Menu Position", nullptr, m_MenuPosition, PROPERTY_SHOWN, GetHudPositionArray(),
                   "Bottom Right", nullptr, 0);
    CLASS_PROPERTY(CBoolProperty, "Requires Double Completion", nullptr, m_RequiresDoubleCompletion,
                   PROPERTY_SUMMARY, 0u, nullptr);
    CLASS_PROPERTY(CBoolProperty, "Has Undo Piece", nullptr, m_HasUndoPiece, PROPERTY_SUMMARY, 0u, nullptr);
    CLASS_PROPERTY(CBoardSizeProperty, "Size", nullptr, m_Size, PROPERTY_SHOWN, 12, 12, nullptr);
    CLASS_ARRAY_PROPERTY("Tiles/Tiles", m_Tiles, PROPERTY_SHOWN, nullptr,
                         ELEMENT_POINTER_PROPERTY(CTile, "Tiles/Tile", PROPERTY_SHOWN, nullptr));
    CLASS_PROPERTY(CFloatProperty, "SecondsPlayed", "Seconds", m_SecondsPlayed, PROPERTY_SHOWN, 0.0f, nullptr,
                   0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CUintProperty, "Has Been Completed With CRC", nullptr, m_HasBeenCompletedWithCRC, PROPERTY_SHOWN,
                   0u, nullptr, 0u, 0xFFFFFFFFu);
    CLASS_PROPERTY(CUintProperty, "CRC When Play Started", nullptr, m_CRCWhenPlayStarted, PROPERTY_SHOWN, 0u,
                   nullptr, 0u, 0xFFFFFFFFu);
    CLASS_PROPERTY(CFloatProperty, "FractionOfBoxesContainingFish", nullptr, m_FractionOfBoxesContainingFish,
                   PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CUintProperty, "Times Stuck", nullptr, m_TimesStuck, PROPERTY_SHOWN, 0u, nullptr, 0u,
                   0xFFFFFFFFu);
    CLASS_PROPERTY(CUintProperty, "Number Of Swaps", nullptr, m_NumberOfSwaps, PROPERTY_SHOWN, 0u, nullptr, 0u,
                   0xFFFFFFFFu);
    CLASS_PROPERTY(CUintProperty, "Powerups Used", nullptr, m_PowerupsUsed, PROPERTY_SHOWN, 0u, nullptr, 0u,
                   0xFFFFFFFFu);
}

// ---- construction -------------------------------------------------------------------------------

CBoardLayout::CBoardLayout()
    : m_MenuPosition(0), m_SecondsPlayed(0.0f), m_RequiresDoubleCompletion(0), m_HasUndoPiece(0),
      m_TimeToPlay(10.0f), m_ExtraTimeToPlay(0.0f), m_HasBeenCompletedWithCRC(0), m_CRCWhenPlayStarted(0),
      m_FractionOfBoxesContainingFish(0.0f), m_TimesStuck(0), m_NumberOfSwaps(0), m_PowerupsUsed(0),
      m_ClearPowerupEnabled(1)
{
    m_Size.x = 12;
    m_Size.y = 12;
    ResetToDefaults();
}

// The tile array's descriptor destroys the tiles it still holds.
CBoardLayout::~CBoardLayout()
{
    DestructOwnProperties();
}

// ---- the grid -----------------------------------------------------------------------------------

CTile* CBoardLayout::MakeTile(uint32_t index)
{
    while (m_Tiles.GetCount() <= index)
        m_Tiles.Add(NewDefaultTile());
    // A slot emptied by TakeTile, or an element that a file left without its object.
    CTile*& tile = m_Tiles[index];
    if (!tile)
        tile = NewDefaultTile();
    return tile;
}

CTile* CBoardLayout::GetPlayableTile(int32_t column, int32_t row)
{
    if (column < 0 || column >= m_Size.x || row < 0 || row >= m_Size.y)
        return nullptr;
    CTile* tile = GetTile(column, row);
    return tile->IsPlayable() ? tile : nullptr;
}

CTile* CBoardLayout::GetOccupiedTile(int32_t column, int32_t row)
{
    CTile* tile = GetPlayableTile(column, row);
    return tile && tile->GetTileStyle() != 0 ? tile : nullptr;
}

CTile* CBoardLayout::GetStuckCheckTile(int32_t column, int32_t row)
{
    CTile* tile = GetPlayableTile(column, row);
    return tile && (tile->m_Reachable || tile->m_ReachablePending) ? tile : nullptr;
}

uint32_t CBoardLayout::GetTileValue(int32_t column, int32_t row)
{
    CTile* tile = GetTile(column, row);
    if (tile->m_ClearProgress > 0.0f || !tile->IsPlayable())
        return BOARD_NO_VALUE;
    return tile->GetTileStyle();
}

void CBoardLayout::SetTileValue(int32_t column, int32_t row, uint32_t style)
{
    GetTile(column, row)->SetTileStyleIfPlayable(style);
}

bool CBoardLayout::IsTileMatched(int32_t column, int32_t row)
{
    return GetTile(column, row)->m_Matched != 0;
}

CTile* CBoardLayout::SetTileMatched(int32_t column, int32_t row)
{
    CTile* tile = GetTile(column, row);
    tile->m_Matched = 1;
    return tile;
}

CTile* CBoardLayout::ClearTileMatched(int32_t column, int32_t row)
{
    CTile* tile = GetTile(column, row);
    tile->m_Matched = 0;
    return tile;
}

int32_t CBoardLayout::SwapTiles(const CPoint& first, const CPoint& second)
{
    CTile* a = GetTileAt(first);
    CTile* b = GetTileAt(second);
    int32_t firstIndex = GetTileIndex(first.x, first.y);
    int32_t secondIndex = GetTileIndex(second.x, second.y);
    m_Tiles[uint32_t(firstIndex)] = b;
    m_Tiles[uint32_t(secondIndex)] = a;
    return secondIndex;
}

CTile* CBoardLayout::TakeTile(int32_t column, int32_t row)
{
    CTile* tile = GetTile(column, row);
    m_Tiles[uint32_t(GetTileIndex(column, row))] = nullptr;
    return tile;
}

void CBoardLayout::TakeTilesFrom(CBoardLayout& other)
{
    // Meant for a board without tiles: its pointers would be dropped, not destroyed.
    assert(m_Tiles.GetCount() == 0);
    m_Size = other.m_Size;
    MoveTileArray(m_Tiles, other.m_Tiles);
}

// ---- play and completion ------------------------------------------------------------------------

void CBoardLayout::BeginPlay()
{
    if (m_SecondsPlayed != 0.0f)
        return;
    m_CRCWhenPlayStarted = ComputeCRC();
    m_FractionOfBoxesContainingFish = ComputeFishFraction(GetGameRules()->m_AvgFishToSpawnPerLevel,
                                                          CountIncompleteTiles());
}

float CBoardLayout::ComputeFishFraction(uint32_t fish, uint32_t incompleteCells)
{
    // A board without a box to break releases no fish; 0 / 0 would be no number at all.
    if (incompleteCells == 0)
        return fish == 0 ? 0.0f : 1.0f;
    float fraction = float(fish) / float(incompleteCells);
    return fraction < 1.0f ? fraction : 1.0f;
}

uint32_t CBoardLayout::CountIncompleteTiles()
{
    uint32_t count = 0;
    for (int32_t row = 0; row < m_Size.y; ++row)
        for (int32_t column = 0; column < m_Size.x; ++column) {
            const CTile* tile = GetTile(column, row);
            if (tile->IsPlayable() && !tile->HasBeenCompleted())
                ++count;
        }
    return count;
}

bool CBoardLayout::IsCompleted()
{
    // The checksum is never 0, so a board never completed (0) is never completed now.
    uint32_t layout = m_CRCWhenPlayStarted != 0 ? m_CRCWhenPlayStarted : ComputeCRC();
    return m_HasBeenCompletedWithCRC == layout;
}

bool CBoardLayout::RecordCompletion()
{
    if (m_HasBeenCompletedWithCRC == m_CRCWhenPlayStarted)
        return true;
    m_HasBeenCompletedWithCRC = m_CRCWhenPlayStarted;
    CBoardSet* set = GetCurrentBoardSet();
    uint32_t level = 0;
    if (!set || !BoardLinks::GetLevelInPlay(&level) || level >= set->GetBoardCount())
        return true;
    CBoardLayout* stored = set->GetBoard(level);
    if (stored && stored != this)
        stored->m_HasBeenCompletedWithCRC = m_CRCWhenPlayStarted;
    CObject* owner = set->GetBoardOwner(level);
    if (!owner || SaveObject(owner))
        return true;
    CJString name;
    if (!AskObjectNameHooks(owner, &name))
        name = set->GetBoardName(level);
    fprintf(stderr, "The completed level could not be saved to \"%s\"; it is marked completed for this run only.\n",
            name.GetText());
    return false;
}

uint32_t CBoardLayout::ComputeCRC()
{
    uint32_t crc = CRC32Begin();
    crc = CRC32UpdateWord(crc, uint32_t(m_Size.x));
    crc = CRC32UpdateWord(crc, uint32_t(m_Size.y));
    crc = CRC32UpdateByte(crc, int(m_RequiresDoubleCompletion));
    crc = CRC32UpdateByte(crc, int(m_HasUndoPiece));
    crc = CRC32UpdateWord(crc, uint32_t(m_Size.x * m_Size.y));
    for (int32_t row = 0; row < m_Size.y; ++row)
        for (int32_t column = 0; column < m_Size.x; ++column)
            crc = GetTile(column, row)->AddToChecksum(crc);
    crc = CRC32End(crc);
    // A stored 0 means "never completed".
    return crc != 0 ? crc : 1;
}

float CBoardLayout::GetTimeRemainingFraction() const
{
    float allowed = m_TimeToPlay * 60.0f + m_ExtraTimeToPlay;
    if (!(allowed > 0.0f))
        return 0.0f;
    return ClampFraction(1.0f - m_SecondsPlayed / allowed);
}

float CBoardLayout::GetCountdownTimeFraction() const
{
    float allowed = m_TimeToPlay * 60.0f;
    if (!(allowed > 0.0f))
        return 0.0f;
    return ClampFraction(1.0f - (m_SecondsPlayed + BoardLinks::GetSecondsCountedOffByTimeBonus()) / allowed);
}

// ---- editing ------------------------------------------------------------------------------------

template <class TIsNew, class TOldCell>
void CBoardLayout::RebuildGrid(const CPoint& newSize, TIsNew isNew, TOldCell oldCell)
{
    // Every old cell holds its tile before the pointers move.
    for (int32_t row = 0; row < m_Size.y; ++row)
        for (int32_t column = 0; column < m_Size.x; ++column)
            GetTile(column, row);
    const int32_t oldColumns = m_Size.x;
    CArrayPOD<CTile*> old;
    MoveTileArray(old, m_Tiles);
    m_Size = newSize;
    m_Tiles.EnsureCapacity(uint32_t(newSize.x * newSize.y));
    for (int32_t row = 0; row < newSize.y; ++row)
        for (int32_t column = 0; column < newSize.x; ++column) {
            if (isNew(column, row)) {
                m_Tiles.Add(NewDefaultTile());
                continue;
            }
            CPoint from = oldCell(column, row);
            uint32_t index = uint32_t(from.y * oldColumns + from.x);
            m_Tiles.Add(old[index]);
            old[index] = nullptr;
        }
    // What is left: the tiles of a deleted row or column, and any the file held past the grid.
    old.DeleteAll();
    old.FreeMemory();
}

void CBoardLayout::InsertRow(uint32_t n)
{
    if (n > uint32_t(m_Size.y) || m_Size.y >= BOARD_MAX_ROWS)
        return;
    const int32_t at = int32_t(n);
    RebuildGrid(Cell(m_Size.x, m_Size.y + 1),
                [at](int32_t, int32_t row) { return row == at; },
                [at](int32_t column, int32_t row) { return Cell(column, row > at ? row - 1 : row); });
}

void CBoardLayout::InsertColumn(uint32_t n)
{
    if (n > uint32_t(m_Size.x) || m_Size.x >= BOARD_MAX_COLUMNS)
        return;
    const int32_t at = int32_t(n);
    RebuildGrid(Cell(m_Size.x + 1, m_Size.y),
                [at](int32_t column, int32_t) { return column == at; },
                [at](int32_t column, int32_t row) { return Cell(column > at ? column - 1 : column, row); });
}

void CBoardLayout::DeleteRow(uint32_t n)
{
    if (n >= uint32_t(m_Size.y) || m_Size.y <= 1)
        return;
    const int32_t at = int32_t(n);
    RebuildGrid(Cell(m_Size.x, m_Size.y - 1),
                [](int32_t, int32_t) { return false; },
                [at](int32_t column, int32_t row) { return Cell(column, row >= at ? row + 1 : row); });
}

void CBoardLayout::DeleteColumn(uint32_t n)
{
    if (n >= uint32_t(m_Size.x) || m_Size.x <= 1)
        return;
    const int32_t at = int32_t(n);
    RebuildGrid(Cell(m_Size.x - 1, m_Size.y),
                [](int32_t, int32_t) { return false; },
                [at](int32_t column, int32_t row) { return Cell(column >= at ? column + 1 : column, row); });
}

// ---- the list -----------------------------------------------------------------------------------

CBoardLayoutArray::CBoardLayoutArray()
    : CObjectArrayTemplate<CBoardLayout, CBoardLayout>("Board Layouts", "Resources")
{
}

CBoardLayoutArray* GetBoardLayoutArray()
{
    static CBoardLayoutArray s_List;
    return &s_List;
}
